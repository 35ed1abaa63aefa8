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
#include <vector>

#include "../elements/enemy_rooms.hpp"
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

}  // namespace
}  // namespace vk
