// The first rooms of the third chapter as the game's own setup starts them: the first disco puzzle's
// exits, texts and wiring, and the evolution rooms' voice regions.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/progress_globals.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_targets.hpp"
#include "harness.hpp"
#include "world/room_entries.hpp"
#include "player/player.hpp"
#include "runtime/kind.hpp"
#include "voice/voice_player.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {
namespace {

using test::antenna_at;
using test::entry;
using test::field;
using test::wire_fits;

void start(test::Harness& h, const char* room, int difficulty = 0, bool water = false) {
    Game& g = h.g();
    g.start(g.room_id(room));
    progress_globals(g).save_difficulty = difficulty;
    progress_globals(g).save_pump_is_inverted = water;
    g.restart_room();
    h.frames(2);
}

TEST(Chapter3Rooms, TheFirstDiscoPuzzlesExitsAndTexts) {
    test::Harness h(true);
    Game& g = h.g();
    start(h, "B_13_disco_puzzle_01");
    EXPECT_EQ(find_player(g)->lookdir, 1);
    EXPECT_EQ(field(g, 1, "name").text(), "StretchTheLine");
    EXPECT_EQ(static_cast<RoomId>(field(g, 2, "go_to_room").real()), g.room_id("S_13_evolution1"));
    EXPECT_TRUE(field(g, 2, "is_shortcut").truthy());
    EXPECT_EQ(static_cast<RoomId>(field(g, 6, "go_to_room").real()), g.room_id("B_14_disco_puzzle_02"));
    EXPECT_FALSE(field(g, 6, "is_shortcut").truthy());
    EXPECT_EQ(field(g, 3, "cam_target_offset_y").real(), -400);
    EXPECT_EQ(field(g, 5, "dialog_file").text(), "politics");
    h.frames(2);
    const std::string sign = field(g, 4, "text").text();
    EXPECT_FALSE(sign.empty());
    EXPECT_NE(sign, "skip_puzzles") << "the sign's key has its text";
}

// The doors follow the antennas the puzzle means them to (a door binds to the antenna nearest its
// top cell, so a moved part silently rewires the puzzle), and nothing is wired at the start.
TEST(Chapter3Rooms, TheFirstDiscoPuzzlesDoorsFollowTheAntennasBesideThem) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "water run" : "dry");
        test::Harness h(true);
        Game& g = h.g();
        start(h, "B_13_disco_puzzle_01", 0, water);
        const std::pair<double, double> wiring[] = {{1560, 1320}, {1440, 915}};  // door x, antenna x
        std::vector<door*> doors;
        g.each<door>([&](door& d) { doors.push_back(&d); });
        ASSERT_EQ(doors.size(), std::size(wiring));
        for (size_t k = 0; k < doors.size(); ++k) {
            EXPECT_EQ(doors[k]->x, wiring[k].first);
            powerable_parent* a = doors[k]->antenna_of();
            ASSERT_NE(a, nullptr);
            EXPECT_NEAR(a->x, wiring[k].second, 4);
            EXPECT_FALSE(a->powered) << "nothing is wired at the start";
            EXPECT_FALSE(doors[k]->fully_open());
        }
    }
}

// Each evolution room speaks its line of the evolution from the region the snail starts in.
TEST(Chapter3Rooms, EachEvolutionRoomSpeaksItsLineFromTheStart) {
    const struct {
        const char *room, *region, *line;
    } rooms[] = {{"S_13_evolution1", "aivl_t_story_evolution_1", "story_evolution_01"},
                 {"S_13_evolution2", "aivl_t_story_evolution_2", "story_evolution_02"},
                 {"S_13_evolution3", "aivl_t_story_evolution_3", "story_evolution_03"},
                 {"S_13_evolution4", "aivl_t_story_evolution_4", "story_evolution_04"}};
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        test::Harness h(true);
        Game& g = h.g();
        start(h, r.room);
        const KindId k = g.kinds.find(r.region);
        ASSERT_NE(k, no_kind);
        auto* region = dynamic_cast<aivl_trigger_parent*>(g.first(k));
        ASSERT_NE(region, nullptr);
        player* p = find_player(g);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(region->holds_player(p->x, p->y));
        EXPECT_FALSE(aivl_has_played(g, r.line));
        h.frames(300);
        EXPECT_TRUE(aivl_has_played(g, r.line));
    }
}

// The fourth evolution room faces the snail to the right and leans the camera of each half screen the
// way the road goes there: ahead on the flats, up on the climbs, down on the ways down. The zones are
// numbered left to right, so a zone placed out of order would lean the wrong way on its screen.
TEST(Chapter3Rooms, TheFourthEvolutionRoomsCameraLeansAlongTheRoad) {
    test::Harness h(true);
    Game& g = h.g();
    start(h, "S_13_evolution4");
    player* p = find_player(g);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lookdir, 1);
    const std::pair<double, double> offsets[] = {{100, 0}, {0, -150}, {100, 150}, {0, -200}, {0, -120}, {100, 200}};
    double last_x = -1;
    for (int e = 1; e <= 6; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(field(g, e, "cam_target_offset_x").real(), offsets[e - 1].first);
        EXPECT_EQ(field(g, e, "cam_target_offset_y").real(), offsets[e - 1].second);
        Instance* zone = entry(g, e);
        ASSERT_NE(zone, nullptr);
        EXPECT_GT(zone->x, last_x);
        last_x = zone->x;
    }
}

}  // namespace
}  // namespace vk
