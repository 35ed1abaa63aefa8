// The key bindings file. Properties: reading any file leaves the pause and confirm actions with a
// trigger, and the file written from what was read reads back to the same bindings.
#include "core/globals.hpp"
#include "fuzz_support.hpp"
#include "input/keybindings.hpp"

using namespace vk;


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& g = fuzz::shared_game(true).g();
    keybinding_ini_defaults(g);
    keybinding_read_text(g, fuzz::bytes_of(data, size));
    const Globals& gl = g.state<Globals>();
    FUZZ_CHECK(!gl.inputaction_pause_menu.li_triggers.empty());
    FUZZ_CHECK(!gl.inputaction_navigate_confirm.li_triggers.empty());
    const std::string first = keybinding_serialise(gl);
    keybinding_ini_defaults(g);
    keybinding_read_text(g, first);
    FUZZ_CHECK(keybinding_serialise(gl) == first);
    return 0;
}
