// The save file and the choice between a slot's two files. The first byte says which files exist
// (bit 0 the primary, bit 1 the alternate) and how the run stands (bit 2: a save was already made,
// bit 3: it went to the alternate); the rest is the primary's text, a NUL, then the alternate's.
// Properties: whatever the files hold, the save made after loading them is the one loaded next,
// with its id, and loading what was written gives back the very same text.
#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "core/save_game.hpp"
#include "fuzz_support.hpp"

using namespace vk;

namespace {

void load_without_fade(Game& g) {
    load_game(g);
    // The load fades to the stored room; the next load must not meet that fade.
    for (level_transition* t = g.first<level_transition>(); t; t = g.first<level_transition>()) {
        t->instance_destroy();
        g.commit();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Game& g = fuzz::shared_game(true).g();
    g.set_room_code("T_02_first_jumpies", [](Game& game) { ensure_controller(game); });
    g.start(g.room_id("T_02_first_jumpies"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::FuzzGame& w = fuzz::shared_game(true);
    Game& g = w.g();
    const uint8_t flags = data[0];
    auto parts = fuzz::split_parts(data + 1, size - 1, 2);
    w.clear_user_dir();
    Globals& gl = g.state<Globals>();
    gl.active_save_slot = 1;
    if (flags & 1) g.files().write(save_file_primary(g), parts[0]);
    if ((flags & 2) && parts.size() > 1) g.files().write(save_file_alternate(g), parts[1]);
    gl.altsave = (flags & 4) ? std::optional<bool>((flags & 8) != 0) : std::nullopt;
    save_file_state(g) = SaveFileState{};

    load_without_fade(g);
    const RoomId room = g.room();
    FUZZ_CHECK(save_game_with_level(g, room));
    const int64_t id = gl.save_id;
    FUZZ_CHECK(id >= 1 && id <= save_id_max);
    const std::string name = *gl.altsave ? save_file_alternate(g) : save_file_primary(g);
    auto written = g.files().read(name);
    FUZZ_CHECK(written.has_value());

    load_without_fade(g);
    FUZZ_CHECK(gl.save_id == id);
    FUZZ_CHECK(save_game_text(g, room, id) == *written);
    return 0;
}
