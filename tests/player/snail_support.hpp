#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "player/player_lethal.hpp"
#include "player/snail_move.hpp"
#include "runtime/room_loader.hpp"

namespace vk::test {

// Every room of the order taken as made (as it will be), for tests of ways into rooms whose files
// do not exist yet: no way of play is then turned away from them.
inline void all_rooms_made(Game& g) { g.state<RoomLoadReport>().missing.clear(); }

// The whole game set up, started in one of the shipped rooms, with scripted keys.
struct SnailRoom {
    Harness h{true};
    Game& g = h.g();

    explicit SnailRoom(const std::string& room) {
        RoomId r = g.room_id(room);
        EXPECT_NE(r, no_room) << room;
        g.start(r);
    }
    player* p() { return find_player(g); }
    Globals& gl() { return g.state<Globals>(); }
    // Key events land in the next frame run.
    void down(int key) { h.input->key_down(h.next_frame(), key); }
    void up(int key) { h.input->key_up(h.next_frame(), key); }
    void frames(int n = 1) { h.frames(n); }
    // The movement lock of a fresh room over at once (as after a respawn).
    void unlock() { p()->lockmovement = 0; }
    // Runs frames until pred holds (at most `limit`); true when it did.
    bool until(const std::function<bool()>& pred, int limit = 600) {
        for (int k = 0; k < limit; ++k) {
            if (pred()) return true;
            frames();
        }
        return pred();
    }
};

// A snail of type 1 that replays the sampled gameplay input, as the predictor and the enemy snails
// run the model: same shape, no effects.
class mimic_snail : public Instance, public SnailMotion {
public:
    void create() override {
        mask_index = game().sprites.find(spr_snail_mask);
        move_like_a_snail_ini(*this, underwater_styler_exists(game()));
    }
    void step() override {
        const Globals& gl = game().state<Globals>();
        bonus_speed_by_conveyor = 0;
        move_like_a_snail(*this, *this, gl.input_x, gl.input_jump, gl.input_jump_pressed, 1);
    }
};

inline KindId ensure_mimic(Game& g) {
    KindId k = g.kinds.id_of<mimic_snail>();
    return k != no_kind ? k : g.kinds.add<mimic_snail>("mimic_snail");
}

// A kind with a 60-px box mask: a stand-in for kinds of later subsystems that the tests place.
template <int N>
class box_thing : public Instance {
public:
    double timer = 0, active = 0, interval = 1, landed_kill = 0, kill = 0, enabled = 0, guntype = 0;
    bool dont_despawn = false, destroy_after_collection = false;
    void create() override { mask_index = game().sprites.find("spr_test_box"); }
};

inline void ensure_box_sprite(Game& g) {
    if (g.sprites.find("spr_test_box") != no_sprite) return;
    SpriteDef d;
    d.name = "spr_test_box";
    d.width = d.height = 60;
    d.xorigin = d.yorigin = 30;
    g.sprites.add(d);
}

// The kind registered under `name`, or a box stand-in registered under it when there is none.
template <int N>
KindId ensure_box_kind(Game& g, const char* name) {
    ensure_box_sprite(g);
    KindId k = g.kinds.find(name);
    if (k != no_kind) return k;
    k = g.kinds.add<box_thing<N>>(name);
    g.kinds.field("timer", &box_thing<N>::timer);
    g.kinds.field("active", &box_thing<N>::active);
    g.kinds.field("interval", &box_thing<N>::interval);
    g.kinds.field("landed_kill", &box_thing<N>::landed_kill);
    g.kinds.field("kill", &box_thing<N>::kill);
    g.kinds.field("enabled", &box_thing<N>::enabled);
    g.kinds.field("guntype", &box_thing<N>::guntype);
    g.kinds.field("dont_despawn", &box_thing<N>::dont_despawn);
    g.kinds.field("destroy_after_collection", &box_thing<N>::destroy_after_collection);
    return k;
}

}  // namespace vk::test
