// Tower defence: the rooms' files against the enemies' paths. Each story spawner kind owns its
// lanes; an enemy enters at the last point of its lane and ends at the first, where the room's
// core must stand, or it flies past the core and the room can never be lost or won as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "../elements/enemy_rooms.hpp"
#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "minigames/tower_defense.hpp"
#include "runtime/paths.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

TEST(TowerDefenseRooms, EveryLaneOfARoomsSpawnerEndsAtItsCoreAndStartsInsideTheRoom) {
    const std::map<std::string, std::vector<int>> lanes = {
        {"td_enemy_spawner", {0, 1, 2}},         {"td_enemy_spawner_2", {3, 4, 5}},
        {"td_enemy_spawner_3", {6, 7, 8}},       {"td_enemy_spawner_boss", {9, 10, 11}},
        {"td_bubble_spawner", {12, 13, 14, 15}},
    };
    test::EnemyRoom room({});
    Game& g = room.g;
    int rooms = 0;
    for (const auto& e : fs::directory_iterator(fs::path(VARNOK_SOURCE_DIR) / "data" / "rooms")) {
        if (e.path().extension() != ".room") continue;
        std::ifstream in(e.path());
        std::string line, spawner;
        double cx = -1, cy = -1, w = 1920, h = 1080;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string word, kind;
            ls >> word;
            if (word == "size") ls >> w >> h;
            if (word != "place") continue;
            ls >> kind;
            if (kind == "td_core") ls >> cx >> cy;
            if (lanes.count(kind)) spawner = kind;
        }
        if (spawner.empty()) continue;
        ++rooms;
        const std::string name = e.path().stem().string();
        ASSERT_GE(cx, 0) << name << " has a spawner and no core";
        for (int n : lanes.at(spawner)) {
            SCOPED_TRACE(name + " lane " + std::to_string(n));
            const PathId p = g.paths().find(td_path_name(n));
            ASSERT_GE(p, 0);
            const PathPoint first = g.paths().point(p, 0);
            EXPECT_LT(std::hypot(first.x - cx, first.y - cy), 1.0) << "the lane ends away from the core";
            const PathPoint last = g.paths().point(p, g.paths().point_count(p) - 1);
            EXPECT_TRUE(last.x > 0 && last.x < w && last.y > 0 && last.y < h) << "the lane starts outside the room";
        }
    }
    EXPECT_GE(rooms, 3);  // D_06, D_07 and D_13 at least
}

// The rooms of the tower-defence roads as the game's own setup starts them, dry and in the water
// run: each configured entry is placed, of a kind with the field it sets, and holds its value.
TEST(TowerDefenseRooms, EachConfiguredEntryHoldsItsValue) {
    const struct {
        const char* room;
        int entry;
        const char* field;
        std::variant<double, const char*> value;
    } settings[] = {
        {"x_10_pop_the_bubbles", 0, "lookdir", 1.0},
        {"x_10_pop_the_bubbles", 1, "vl_intro", "levelstart_X10_popthebubbles"},
        {"D_TowerDefReward", 0, "lookdir", 1.0},
        {"D_TowerDefReward", 1, "name", "TDReward"},
        {"x_BubbleDefReward", 0, "lookdir", 1.0},
        {"x_BubbleDefReward", 1, "name", "BubbleDReward"},
    };
    for (bool water : {false, true})
        for (const auto& s : settings) {
            SCOPED_TRACE(std::string(s.room) + " entry " + std::to_string(s.entry) + (water ? " in the water run" : ""));
            test::Harness h(true);
            Game& g = h.g();
            g.start(g.room_id(s.room));
            progress_globals(g).save_pump_is_inverted = water;
            g.restart_room();
            h.frames(2);
            ASSERT_EQ(g.room_name(), s.room);
            Instance* found = nullptr;
            for (Instance* i : g.instances())
                if (i->alive() && i->config == s.entry) found = i;
            ASSERT_NE(found, nullptr) << "not placed";
            const FieldDesc* f = g.kinds.find_field(found->kind(), s.field);
            ASSERT_NE(f, nullptr) << "its kind has no such field";
            const Value v = f->get(*found);
            if (const double* d = std::get_if<double>(&s.value))
                EXPECT_EQ(v.real(), *d);
            else
                EXPECT_EQ(v.text(), std::get<const char*>(s.value));
        }
}

}  // namespace
}  // namespace vk
