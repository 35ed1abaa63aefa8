// The settings file. Property: what the game writes after reading any file reads back to the very
// same text (every value it kept survives, in range, and nothing else creeps in).
#include "core/settings_file.hpp"
#include "fuzz_support.hpp"

using namespace vk;


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzGame& w = fuzz::shared_game(true);
    Game& g = w.g();
    w.clear_user_dir();
    g.files().write(settings_file_name, fuzz::bytes_of(data, size));
    load_settings(g);
    const std::string first = settings_text(g);
    FUZZ_CHECK(save_settings(g));
    load_settings(g);
    FUZZ_CHECK(settings_text(g) == first);
    return 0;
}
