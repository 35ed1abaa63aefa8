// The text tables and their cache. The first byte chooses: even, the rest is the main table, a NUL,
// then the dialog table (none without the NUL), and bits 1-3 pick the language; odd, the rest is an
// English cache shipped beside the real tables. Properties: the cache a load writes gives back exactly the
// texts, moods and dialogs that the tables gave, and a shipped cache loads whatever it holds.
#include <filesystem>
#include <fstream>

#include "fuzz_support.hpp"
#include "loca/loca.hpp"
#include "loca/loca_state.hpp"

using namespace vk;
namespace fs = std::filesystem;

namespace {

// The tables the game ships, for the cache inputs.
const std::string& shipped_main_table() {
    static const std::string bytes = [] {
        std::ifstream in(fs::path(find_data_dir()) / loca_folder / loca_main_table, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::FuzzGame& w = fuzz::shared_game(false, true);
    Game& g = w.g();
    w.clear_user_dir();
    std::error_code ec;
    fs::remove_all(w.own_data_dir + "/" + loca_folder, ec);
    const fs::path dir = fs::path(w.own_data_dir) / loca_folder;
    const uint8_t flags = data[0];
    const bool shipped_cache = flags & 1;
    auto parts = fuzz::split_parts(data + 1, size - 1, 2);
    if (shipped_cache) {
        put(dir / loca_main_table, shipped_main_table());
        put(dir / "Cache" / "English-Cache.txt", fuzz::bytes_of(data + 1, size - 1));
    } else {
        put(dir / loca_main_table, parts[0]);
        if (parts.size() > 1) put(dir / loca_dialog_table, parts[1]);
    }

    LocaState& s = loca(g);
    loca_find_available(g);
    const auto& langs = s.loca_list_available_text;
    std::string& language = loca_globals(g).setting_loca_text;
    // The shipped cache is the English one.
    language = shipped_cache || langs.empty() ? "English" : langs[((flags >> 1) & 7) % langs.size()];
    loca_text_load(g);
    if (shipped_cache) {
        FUZZ_CHECK(s.loaded_from_cache);
        return 0;
    }
    FUZZ_CHECK(!s.loaded_from_cache);
    const auto texts = s.loca_map_text_translations;
    const auto moods = s.loca_map_text_moods;
    const auto dialogs = s.loca_map_dialog_translations;
    const std::string chosen = language;

    loca_text_load(g);
    // A language whose name cannot name a file has no cache; the tables serve again.
    FUZZ_CHECK(loca_globals(g).setting_loca_text == chosen);
    FUZZ_CHECK(s.loca_map_text_translations == texts);
    FUZZ_CHECK(s.loca_map_text_moods == moods);
    FUZZ_CHECK(s.loca_map_dialog_translations == dialogs);
    return 0;
}
