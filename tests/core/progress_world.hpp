#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/exit_markers.hpp"
#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "core/save_game.hpp"
#include "core/services.hpp"
#include "harness.hpp"
#include "platform/headless.hpp"
#include "runtime/kind.hpp"
#include "runtime/room_loader.hpp"

namespace vk::test {

// The snail as far as the fades, exits and timers see it: a kind named "player" with air jumps,
// moved by hand (its speed is set by the test; the built-in motion moves it).
class test_snail : public Instance {
public:
    int airjumps = 1;
    // Does what the player's room start does: unlocks the room and saves the game.
    bool saves_at_room_start = false;
    // A 40-pixel box, so exits see it by its mask.
    void create() override { sprite_index = game().sprites.find("spr_test_snail"); }
    void room_start() override {
        if (!saves_at_room_start) return;
        level_dat_set_unlocked(game(), game().room());
        save_game(game());
    }
};

// The whole game's setup with the shipped room order, a stand-in snail kind and the persistent
// controller created in the first room entered. The clock is the headless one: tests move it.
struct ProgressWorld {
    Harness h;
    Game& g;

    explicit ProgressWorld(HeadlessOptions o = {}) : h(false, o), g(h.g()) {
        SetupOptions setup;
        setup.player = false;
        setup_game(g, setup);
        if (g.kinds.find("player") == no_kind) {
            SpriteDef d;
            d.name = "spr_test_snail";
            d.width = d.height = 40;
            d.xorigin = d.yorigin = 20;
            g.sprites.add(d);
            g.kinds.add<test_snail>("player");
            g.kinds.field<test_snail>("airjumps", &test_snail::airjumps);
            register_exit_contacts(g);
        }
    }

    RoomId id(const std::string& name) {
        RoomId r = g.room_id(name);
        EXPECT_NE(r, no_room) << name;
        return r;
    }
    // Starts in the named room with the controller created there (as the start-up room does).
    persistent& start(const std::string& room) {
        g.set_room_code(room, [](Game& game) { ensure_controller(game); });
        g.start(id(room));
        persistent* c = controller(g);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Removes what the room placed (its own snail, Squid, hazards), keeping the persistent
    // controller, for tests that want a campaign room's place in the order but not its layout.
    void empty_room() {
        const std::vector<Instance*> all = g.instances();
        for (Instance* i : all)
            if (!i->persistent) g.destroy(i, false);
    }
    // Every room of the order taken as made (as it will be), for tests of fades into rooms whose
    // files do not exist yet: no way of play is then turned away from them.
    void all_rooms_made() { g.state<RoomLoadReport>().missing.clear(); }
    Globals& gl() { return g.state<Globals>(); }
    CoreServices& services() { return g.state<CoreServices>(); }
    FakeClock& clock() { return static_cast<FakeClock&>(*g.backend.clock); }
    test_snail* snail(double x = 300, double y = 300) { return g.create<test_snail>(x, y, "Instances"); }
    level_transition* fade() { return g.first<level_transition>(); }
    // Runs n frames, each taking `us` microseconds of real time on the clock.
    void frames(int n, int64_t us = 16667) {
        for (int i = 0; i < n; ++i) {
            clock().advance_us(us);
            g.frame(false);
        }
    }
    // Runs frames until no fade is left (at most `limit`); returns how many ran.
    int run_fade(int limit = 200) {
        int n = 0;
        while (fade() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
};

}  // namespace vk::test
