#pragma once
// A room built by the test, with the whole game set up: walls and placed instances, a difficulty
// chosen before the room starts, and helpers for the shot and editor-level stand-ins.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "elements/enemy_common.hpp"
#include "harness.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "runtime/room_loader.hpp"
#include "game_setup.hpp"

namespace vk::test {

inline PlacedInstance placed(const char* kind, double x, double y, double xscale = 1, double yscale = 1,
                             double angle = 0, const char* layer = "Traps") {
    PlacedInstance p;
    p.kind = kind;
    p.x = x;
    p.y = y;
    p.xscale = xscale;
    p.yscale = yscale;
    p.angle = angle;
    p.layer = layer;
    return p;
}
inline PlacedInstance wall_at(double x, double y, double xs = 1, double ys = 1) {
    return placed("wall", x, y, xs, ys, 0, "Walls");
}

// The player's shot as far as the hazards need it: a small box with the fields they read.
class shot_standin : public Instance {
public:
    double stronger = 0;
    bool rotated = false;
    void create() override { mask_index = game().sprites.find("spr_test_shot"); }
};

struct EnemyRoom {
    Harness h{true};
    Game& g = h.g();

    // A 1920 x 1080 room: a floor with its surface at y = 1020 unless `floor` is false, the given
    // instances, and the difficulty set before the room starts.
    explicit EnemyRoom(std::vector<PlacedInstance> extra, int difficulty = 3, bool floor = true, bool water_run = false) {
        g.state<Globals>().save_difficulty = difficulty;
        g.state<Globals>().save_pump_is_inverted = water_run;
        RoomDef r = shell_room("enemy_test_room", game_room_conventions());
        if (floor) r.instances.push_back(wall_at(0, 1020, 32, 1));
        for (auto& e : extra) r.instances.push_back(e);
        g.add_room(r);
        g.start(g.room_id("enemy_test_room"));
    }
    Globals& gl() { return g.state<Globals>(); }
    player* p() { return find_player(g); }
    void frames(int n = 1) { h.frames(n); }
    bool until(const std::function<bool()>& pred, int limit = 600) {
        for (int k = 0; k < limit; ++k) {
            if (pred()) return true;
            frames();
        }
        return pred();
    }
    int count(const char* kind) { return g.count(g.kinds.find(kind)); }
    template <class K>
    K* first() { return g.first<K>(); }
    Instance* first(const char* kind) { return g.first(g.kinds.find(kind)); }

    // Registers the shot stand-in as `sh_projectile` and binds the hazards' hits against it.
    KindId shots() {
        if (KindId k = g.kinds.find("sh_projectile"); k != no_kind) return k;
        SpriteDef d;
        d.name = "spr_test_shot";
        d.width = d.height = 12;
        d.xorigin = d.yorigin = 6;
        g.sprites.add(d);
        KindId k = g.kinds.add<shot_standin>("sh_projectile");
        g.kinds.field("stronger", &shot_standin::stronger);
        bind_enemy_hit_collisions(g);
        return k;
    }
    Instance* shoot(double x, double y, double hspeed, double vspeed) {
        Instance* s = g.create_kind(shots(), x, y, g.find_layer("Player"), 0, true);
        s->hspeed = hspeed;
        s->vspeed = vspeed;
        return s;
    }
    // An editor level: the marker whose presence makes creation skip the difficulty tables.
    void community_level() {
        KindId k = g.kinds.find("in_community_level");
        if (k == no_kind) k = g.kinds.add<marker>("in_community_level");
        g.create_kind(k, -500, -500, g.find_layer("Instances"), 0, true);
    }
    class marker : public Instance {};
};

}  // namespace vk::test
