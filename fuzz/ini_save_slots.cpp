// INI files and the save-slot index. Properties: a parsed INI written out parses to the same keys
// and values (a line break inside a value is written as a blank) and writes the same text again; the active slot read from any index file is saved and
// read back unchanged.
#include "core/globals.hpp"
#include "core/save_slots.hpp"
#include "fuzz_support.hpp"
#include "runtime/files.hpp"

using namespace vk;

namespace {

std::string flattened(std::string v) {
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v;
}

}  // namespace


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::bytes_of(data, size);
    Ini a;
    a.parse(text);
    const std::string out = a.serialise();
    Ini b;
    b.parse(out);
    FUZZ_CHECK(b.serialise() == out);
    FUZZ_CHECK(b.sections() == a.sections());
    for (const std::string& sec : a.sections()) {
        FUZZ_CHECK(b.keys(sec) == a.keys(sec));
        for (const std::string& key : a.keys(sec)) FUZZ_CHECK(b.get(sec, key) == flattened(a.get(sec, key)));
    }

    fuzz::FuzzGame& w = fuzz::shared_game(false);
    Game& g = w.g();
    w.clear_user_dir();
    g.files().write(save_slots_file, text);
    Globals& gl = g.state<Globals>();
    load_save_slot_data(g);
    const int slot = gl.active_save_slot;
    FUZZ_CHECK(save_save_slot_data(g));
    gl.active_save_slot = -12345;
    load_save_slot_data(g);
    FUZZ_CHECK(gl.active_save_slot == slot);
    return 0;
}
