#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/services.hpp"
#include "harness.hpp"

namespace vk::test {

// A headless game with the whole setup, a set of named empty rooms and the persistent controller
// brought into being in the first room entered (as the start-up room does).
struct ControllerWorld {
    Harness h;
    Game& g;

    explicit ControllerWorld(const std::vector<std::string>& rooms = default_rooms(), HeadlessOptions o = {})
        : h(true, o), g(h.g()) {
        // Exactly the rooms given, in that order.
        g.set_room_order({});
        for (const std::string& name : rooms) {
            RoomDef r;
            r.name = name;
            r.layers = {{"BackPatterns", 1100}, {"Walls", 100}, {"Instances", 0}, {"PostProcessing", -100}};
            g.add_room(r);
        }
    }

    static std::vector<std::string> default_rooms() {
        return {"T_01_first_contact", "menu", "main_menu_dark", "EndGameCredits", "level_editor", "login_room",
                "disclaimer_playtest", "performance_check", "T_02_first_jumpies"};
    }

    // Starts the game in the named room, with the controller created there.
    persistent& start(const std::string& room) {
        g.set_room_code(room, [](Game& game) { ensure_controller(game); });
        g.start(g.room_id(room));
        persistent* c = controller(g);
        EXPECT_NE(c, nullptr);
        return *c;
    }

    Globals& gl() { return g.state<Globals>(); }
    CoreServices& services() { return g.state<CoreServices>(); }
    persistent& ctl() { return *controller(g); }
    NullWindow& window() { return static_cast<NullWindow&>(*g.backend.window); }

    // Input events land in the next frame run.
    void key_down(int code) { h.input->key_down(h.next_frame(), code); }
    void key_up(int code) { h.input->key_up(h.next_frame(), code); }
    void axis(int code, double v, int slot = 0) {
        ScriptedInput::Event e{h.next_frame(), ScriptedInput::Event::pad_axis, code, v};
        e.slot = slot;
        h.input->add(e);
    }
    void pad_down(int code, int slot = 0) {
        ScriptedInput::Event e{h.next_frame(), ScriptedInput::Event::pad_down, code};
        e.slot = slot;
        h.input->add(e);
    }
    void pad_up(int code, int slot = 0) {
        ScriptedInput::Event e{h.next_frame(), ScriptedInput::Event::pad_up, code};
        e.slot = slot;
        h.input->add(e);
    }
    void wheel_up() { h.input->add({h.next_frame(), ScriptedInput::Event::wheel_up}); }
    void frames(int n = 1) { h.frames(n); }
};

// A kind with no behaviour, registered under a name that a higher subsystem will own.
template <int N>
class stand_in : public Instance {};

}  // namespace vk::test
