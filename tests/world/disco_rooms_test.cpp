// The disco rooms of the second chapter as the game's own setup configures them: the beat lasers'
// start states and intervals by difficulty, and what the water run changes.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "ai/ai_general.hpp"
#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "runtime/kind.hpp"

namespace vk {
namespace {

// Finds the live instance that the room setup gave configured entry number n, or nullptr. Null is
// an ordinary answer here: the gate tests compare it with nullptr to prove that an entry is left
// out at some difficulty or in one of the runs.
Instance* entry(Game& g, int n) {
    for (Instance* i : g.instances())
        if (i->alive() && i->config == n) return i;
    return nullptr;
}

// Reads a configured value as a number by looking the field name up in the entry's kind, so a flag
// comes back as a number and callers test it with != 0. A missing entry or field records a failure
// and returns 0. The test then goes on, but it cannot pass even where 0 was the expected value.
// Text fields go through find_field and text() instead.
double field(Game& g, int n, const char* name) {
    Instance* i = entry(g, n);
    if (!i) {
        ADD_FAILURE() << "no entry " << n;
        return 0;
    }
    const FieldDesc* f = g.kinds.find_field(i->kind(), name);
    if (!f) {
        ADD_FAILURE() << "entry " << n << " has no " << name;
        return 0;
    }
    return f->get(*i).real();
}

// Starts `room` at the difficulty, in or out of the water run, as a room change would.
void start_at(test::Harness& h, const char* room, int difficulty, bool water) {
    Game& g = h.g();
    // The order matters: the room is started first, then the difficulty and the water flag are
    // written, then the room restarts so that its setup runs with those values. Without the
    // restart the entries would still show the settings of the first start. One frame runs before
    // a test reads anything.
    g.start(g.room_id(room));
    progress_globals(g).save_difficulty = difficulty;
    progress_globals(g).save_pump_is_inverted = water;
    g.restart_room();
    h.frames(1);
}

// One beat of the music, as the disco styler hands it to every beat laser.
void beat(Game& g) { g.user_all(g.kinds.find("disco_laser"), 0); }

// One row of the laser intro's table. Both arrays are indexed by difficulty, 0 to 3, so the last
// interval in a row belongs to difficulty 3.
struct Laser {
    int entry;
    std::array<bool, 4> on;       // at the start, by difficulty
    std::array<int, 4> interval;  // in beats, by difficulty
};

TEST(DiscoRooms, TheLaserIntroSetsEachBeamsStartAndBeatByDifficulty) {
    // The same rows are checked dry and in the water run, so the water must not change the beams.
    // For example, entry 8 starts on at difficulties 0 and 1 and off at 2 and 3, while its
    // interval goes 4, 4, 2, 1. Entry 9 has no row because it is Squid's, checked separately
    // below.
    const Laser table[] = {
        {1, {true, true, true, true}, {4, 4, 2, 2}},     {2, {false, false, false, false}, {4, 2, 2, 1}},
        {3, {true, true, true, true}, {4, 2, 1, 1}},     {4, {false, false, false, false}, {8, 4, 2, 1}},
        {5, {false, false, false, false}, {4, 4, 2, 1}}, {6, {false, false, false, false}, {2, 2, 2, 2}},
        {7, {false, false, true, true}, {4, 4, 2, 1}},   {8, {true, true, false, false}, {4, 4, 2, 1}},
        {10, {false, false, false, false}, {2, 2, 2, 1}}, {11, {false, false, false, false}, {2, 2, 2, 1}},
        {13, {false, false, false, true}, {4, 4, 4, 2}},
    };
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_01_laser_intro", d, water);
            Game& g = h.g();
            for (const Laser& l : table) {
                EXPECT_EQ(field(g, l.entry, "enabled") != 0, l.on[static_cast<size_t>(d)]) << l.entry;
                EXPECT_EQ(field(g, l.entry, "interval"), l.interval[static_cast<size_t>(d)]) << l.entry;
            }
            // Squid sets no spikes in the flooded room.
            if (water)
                for (const char* f : {"setting_ground_spike_probability", "setting_wall_spike_probability",
                                      "setting_ceiling_spike_probability"})
                    EXPECT_EQ(field(g, 9, f), 0) << f;
        }
}

// Drives the beams by hand-sent beats instead of music, so the count of beats is exact and no
// frames pass between them.
TEST(DiscoRooms, TheLaserIntrosSlowBeamSwitchesEveryEightBeatsAtDifficulty0AndTheLastEveryTwoAt3) {
    struct Case {
        int difficulty, entry;
        bool starts_on;
        int beats_per_switch;
    };
    // The start states and intervals repeat the table of the previous test: entry 4 at difficulty
    // 0 is off with interval 8, entry 8 is on with 4, and entry 13 at difficulty 3 is on with 2. A
    // change to one of these rows must be made in both places.
    for (Case c : {Case{0, 4, false, 8}, Case{0, 8, true, 4}, Case{3, 13, true, 2}}) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + " entry " + std::to_string(c.entry));
        test::Harness h(true);
        start_at(h, "B_01_laser_intro", c.difficulty, false);
        Game& g = h.g();
        bool on = c.starts_on;
        // Three whole intervals, so each beam switches three times. Entry 4 runs for 24 beats and
        // flips after beats 8, 16 and 24. The state is checked after every beat, so a switch that
        // comes early fails as well as one that comes late.
        for (int b = 1; b <= 3 * c.beats_per_switch; ++b) {
            beat(g);
            if (b % c.beats_per_switch == 0) on = !on;
            ASSERT_EQ(field(g, c.entry, "enabled") != 0, on) << "after beat " << b;
        }
    }
}

TEST(DiscoRooms, TheDanceIntrosDriverDropsAnArrowEverySecondBeatUnderCameraZonesThatLookUpAndDown) {
    struct Zone {
        int entry;
        double x, y;
    };
    // The y offsets follow the test's name: negative looks up and positive looks down, as y grows
    // downwards. Entry 7 has both offsets at 0.
    const Zone zones[] = {{3, 0, -150}, {4, 0, 200}, {5, 0, -150}, {6, 0, 200}, {7, 0, 0}};
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_02_dance_intro", d, water);
            Game& g = h.g();
            ASSERT_EQ(entry(g, 1)->kind(), g.kinds.find("d_main"));
            EXPECT_EQ(field(g, 1, "interval"), 2);
            EXPECT_EQ(field(g, 0, "lookdir"), 1);
            for (const Zone& z : zones) {
                EXPECT_EQ(field(g, z.entry, "cam_target_offset_x"), z.x) << z.entry;
                EXPECT_EQ(field(g, z.entry, "cam_target_offset_y"), z.y) << z.entry;
            }
            // These two values are text, which field() cannot return, so the descriptors are
            // fetched here and checked for null before they are used.
            const FieldDesc* intro = g.kinds.find_field(entry(g, 2)->kind(), "vl_intro");
            const FieldDesc* half = g.kinds.find_field(entry(g, 8)->kind(), "vl_keyword");
            ASSERT_TRUE(intro && half);
            EXPECT_EQ(intro->get(*entry(g, 2)).text(), "levelstart_B2_danceintro");
            EXPECT_EQ(half->get(*entry(g, 8)).text(), "dance_intro_half_way");
        }
}

TEST(DiscoRooms, TheDanceIntrosArrowsComeEveryFourthBeatOnTheLowDifficultiesAndEverySecondAbove) {
    for (int d : {0, 1, 2, 3}) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        test::Harness h(true);
        start_at(h, "B_02_dance_intro", d, false);
        Game& g = h.g();
        // The flag is set by hand because the test sends the driver its beats directly and never
        // plays the room through input.
        g.first<player>()->started_playing = true;
        const KindId driver = g.kinds.find("d_main"), arrow = g.kinds.find("d_button_prompt");
        // All 16 beats go out without a frame between them, so no step can move or remove a prompt
        // before the count. One arrow every fourth beat gives 16 / 4 = 4, every second beat 16 / 2
        // = 8. The driver's interval field reads 2 at every difficulty in the test above, so that
        // field alone does not show the slower pace.
        for (int b = 0; b < 16; ++b) g.user_all(driver, 0);
        EXPECT_EQ(g.count(arrow), d <= 1 ? 4 : 8);
    }
}

// The horizon an adversary of the plain kind takes from the difficulty, before any room setting.
double plain_horizon(int difficulty) {
    // A harness of its own with no room started, so that no room's setting is mixed in. The tests
    // add their room's extra frames to this value, which keeps them valid if the reaction times by
    // difficulty are retuned.
    test::Harness h(true);
    Game& g = h.g();
    progress_globals(g).save_difficulty = difficulty;
    return get_difficulty_reaction_time(g);
}

TEST(DiscoRooms, TheLaserBallsRoomClosesTheUpperWaterOnlyInTheWaterRunAndTunesSquidsBalls) {
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_03_laser_balls", d, water);
            Game& g = h.g();
            for (int n = 5; n <= 10; ++n) {
                // Dry, none of the six entries stands. In the water run entry 7 needs difficulty 2
                // and entry 10 needs difficulty 1: at 0 entries 5, 6, 8 and 9 stand, at 1 entry 10
                // joins them, and from 2 on all six are there.
                const bool present = water && !(n == 7 && d <= 1) && !(n == 10 && d == 0);
                EXPECT_EQ(entry(g, n) != nullptr, present) << n;
            }
            EXPECT_EQ(field(g, 3, "interval"), d == 3 ? 1 : 4);
            EXPECT_EQ(field(g, 4, "setting_badball_probability"), water ? 0.01 : 0.05);
            EXPECT_EQ(field(g, 4, "setting_ground_spike_probability"), 0);
            // The room adds its frames on top of the difficulty's own horizon: 15 dry and 20 in
            // the water run.
            EXPECT_EQ(field(g, 4, "setting_calculate_frames_ahead"), plain_horizon(d) + (water ? 20 : 15));
        }
}

TEST(DiscoRooms, SquidFiresTheAiLasersRoomsBeamsWithALongerLookAheadAndTheLastBeatLaserStandsFromDifficulty2) {
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_04_ai_lasers", d, water);
            Game& g = h.g();
            // This gate depends on the difficulty alone, so the water run must not change it.
            EXPECT_EQ(entry(g, 1) != nullptr, d >= 2);
            // Stops the test if the entry is of another kind, since the settings read below are
            // looked up in that kind's fields.
            ASSERT_EQ(entry(g, 4)->kind(), g.kinds.find("ai_level_lasers"));
            EXPECT_EQ(field(g, 4, "setting_laser_probability"), water ? 0.005 : 0.014);
            EXPECT_EQ(field(g, 4, "setting_air_cat_probability"), water ? 0.017 : 0);
            EXPECT_EQ(field(g, 4, "setting_calculate_frames_ahead"), plain_horizon(d) + (water ? 25 : 10));
            EXPECT_EQ(field(g, 3, "cam_target_offset_x"), 200);
            EXPECT_EQ(field(g, 3, "cam_target_offset_y"), 0);
        }
}

TEST(DiscoRooms, TheBombManiasBeatLasersAndSquidFollowTheTableByDifficultyAndInTheWaterRun) {
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_05_bomb_mania", d, water);
            Game& g = h.g();
            // The four beams start in alternation, 4 and 6 on while 3 and 5 are off, and all of
            // them skip every other switch-off. The next test follows what that does over time.
            for (int n = 3; n <= 6; ++n) {
                EXPECT_EQ(field(g, n, "enabled") != 0, n == 4 || n == 6) << n;
                EXPECT_EQ(field(g, n, "interval"), d == 0 ? 2 : 1) << n;
                EXPECT_EQ(field(g, n, "skip_every_other_enable"), 1) << n;
            }
            // Unlike the four above, these beams are the same at every difficulty and in both
            // runs: on at the start, one beat per interval, nothing skipped.
            for (int n = 7; n <= 10; ++n) {
                EXPECT_EQ(field(g, n, "enabled"), 1) << n;
                EXPECT_EQ(field(g, n, "interval"), 1) << n;
                EXPECT_EQ(field(g, n, "skip_every_other_enable"), 0) << n;
            }
            EXPECT_EQ(field(g, 1, "setting_laser_probability"), water ? 0.005 : 0.015);
            EXPECT_EQ(field(g, 1, "setting_badball_probability"), water ? 0.005 : 0.011);
            for (const char* f : {"setting_ground_spike_probability", "setting_wall_spike_probability",
                                  "setting_ceiling_spike_probability"})
                EXPECT_EQ(field(g, 1, f), water ? 0.01 : 0) << f;
            EXPECT_EQ(field(g, 1, "setting_calculate_frames_ahead"), plain_horizon(d) + (water ? 25 : 10));
            EXPECT_EQ(field(g, 2, "cam_target_offset_x"), 0);
            EXPECT_EQ(field(g, 2, "cam_target_offset_y"), 150);
            // Squid's bad balls need a gun to come from, and the bombs their spawners.
            EXPECT_GE(g.count(g.kinds.find("gun")), 1);
            EXPECT_GE(g.count(g.kinds.find("bomb_spawner")), 4);
        }
}

TEST(DiscoRooms, ABombManiaLaserThatSkipsEverySecondSwitchOffIsOnForTwoIntervalsThenOffForOne) {
    for (int d : {0, 3}) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        test::Harness h(true);
        start_at(h, "B_05_bomb_mania", d, false);
        Game& g = h.g();
        // Must match the intervals of entries 3 and 4 in the previous test: 2 beats at difficulty
        // 0 and 1 at difficulty 3.
        const int beats_per_interval = d == 0 ? 2 : 1;
        // Entry 4 starts on, entry 3 off; each then follows on, on, off in intervals.
        for (int n : {3, 4}) {
            std::string seen;
            // Each interval adds one digit, read before its first beat is sent, so the first digit
            // is the state before this loop has sent a beat. At difficulty 0 that means 18 beats
            // for nine digits, at difficulty 3 nine beats.
            for (int i = 0; i < 9 * beats_per_interval; ++i) {
                if (i % beats_per_interval == 0) seen += field(g, n, "enabled") != 0 ? '1' : '0';
                beat(g);
            }
            SCOPED_TRACE("entry " + std::to_string(n));
            // Nine intervals read at their starts: from the first switch-off on, two on and one off.
            EXPECT_NE(seen.find("0110110"), std::string::npos) << seen;
            // Together with the search above, these rule out two intervals off in a row and three
            // on in a row anywhere in the record. A beam that starts off may read 011011011, for
            // example, which passes all three checks.
            EXPECT_EQ(seen.find("00"), std::string::npos) << seen;
            EXPECT_EQ(seen.find("111"), std::string::npos) << seen;
            // Both entries share one room, and a beat reaches every laser, so entry 4 has already
            // been through entry 3's nine intervals when its record begins. Nine intervals are
            // three full rounds of on, on, off, which bring it back to its starting state. Another
            // loop length must stay a multiple of three intervals, or this check no longer holds.
            EXPECT_EQ(seen[0], n == 4 ? '1' : '0');
        }
    }
}

TEST(DiscoRooms, TheBallDanceStartsFacingLeftAndSwapsSquidsGunsForBeamsInTheWaterRun) {
    const double bad_balls[] = {0.014, 0.016, 0.018, 0.02};
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_07_ball_dance", d, water);
            Game& g = h.g();
            EXPECT_EQ(field(g, 0, "lookdir"), -1);
            EXPECT_EQ(field(g, 0, "lookdir_start"), -1);
            ASSERT_EQ(entry(g, 7)->kind(), g.kinds.find("d_main"));
            EXPECT_EQ(field(g, 7, "interval"), 2);
            // The two lists are opposites: these ten entries stand only dry, and 16 to 20 only in
            // the water run, so no entry of either list is there in both.
            for (int n : {1, 2, 3, 4, 5, 6, 12, 13, 14, 15}) EXPECT_EQ(entry(g, n) != nullptr, !water) << n;
            for (int n = 16; n <= 20; ++n) EXPECT_EQ(entry(g, n) != nullptr, water) << n;
            // Dry, the probability climbs by 0.002 with each difficulty, from 0.014 to 0.02. In
            // the water run it is 0 at every difficulty.
            EXPECT_DOUBLE_EQ(field(g, 11, "setting_badball_probability"), water ? 0 : bad_balls[d]);
            EXPECT_EQ(field(g, 11, "setting_ground_spike_probability"), 0);
            EXPECT_EQ(field(g, 11, "setting_calculate_frames_ahead"), plain_horizon(d) + (water ? 25 : 15));
            const struct {
                int entry;
                double x;
            } zones[] = {{8, -150}, {9, 150}, {10, 150}};
            for (const auto& z : zones) {
                EXPECT_EQ(field(g, z.entry, "cam_target_offset_x"), z.x) << z.entry;
                EXPECT_EQ(field(g, z.entry, "cam_target_offset_y"), 0) << z.entry;
            }
        }
}

TEST(DiscoRooms, AfterTheBossThePedestalHoldsSquidsJealousy) {
    test::Harness h(true);
    start_at(h, "B_12_after_boss", 0, false);
    Game& g = h.g();
    Instance* pedestal = entry(g, 1);
    ASSERT_NE(pedestal, nullptr);
    EXPECT_EQ(g.kinds.find_field(pedestal->kind(), "dialog_file")->get(*pedestal).text(), "jealous");
}

TEST(DiscoRooms, TheDiscoConveyorsBeamSwitchesEverySecondBeatOverBelts) {
    for (bool water : {false, true})
        for (int d : {0, 3}) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_06_disco_conveyor", d, water);
            Game& g = h.g();
            EXPECT_EQ(field(g, 3, "interval"), 2);
            EXPECT_EQ(field(g, 1, "cam_target_offset_x"), 250);
            EXPECT_EQ(field(g, 1, "cam_target_offset_y"), -100);
            // A lower bound, not the exact number, so belts can be added to the layout without
            // touching the test.
            EXPECT_GT(g.count(g.kinds.find("conveyor_belt")), 20);
        }
}

TEST(DiscoRooms, TheShootersSpikeBedsLieBehindTheWallsOnlyInTheWaterRun) {
    for (bool water : {false, true})
        for (int d : {0, 3}) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_08_shooter", d, water);
            Game& g = h.g();
            for (int n = 3; n <= 11; ++n) EXPECT_EQ(entry(g, n) != nullptr, water) << n;
            EXPECT_EQ(field(g, 1, "cam_target_offset_x"), 150);
            EXPECT_EQ(field(g, 1, "cam_target_offset_y"), -100);
        }
}

// The gates of the room without its own shots, by difficulty and water run: which entries stand.
bool dont_shoot_ground_stands(int n, int d, bool water) {
    // Entries not listed stand in every case, so a new gate in the room needs a case here. At
    // difficulty 0 dry, entries 19, 20, 22, 23, 25, 26 and 27 are missing. At difficulty 3 in the
    // water run, 1, 13, 15, 16, 17 and 18 are missing instead.
    switch (n) {
    case 1: case 13: case 15: return !water;
    case 16: case 17: case 18: return d <= 1;
    case 22: case 23: return water;
    case 19: case 25: return d >= 2;
    case 20: case 26: return d >= 1;
    case 27: return d == 3;
    default: return true;
    }
}

TEST(DiscoRooms, TheGlassFloorsRoomFollowsItsGatesBeamsAndFloatingSpikeByDifficultyAndWaterRun) {
    constexpr double spike_y = 660;  // entry 23's place in the layout
    for (bool water : {false, true})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + (water ? " water run" : ""));
            test::Harness h(true);
            start_at(h, "B_09_dont_shoot_ground", d, water);
            Game& g = h.g();
            for (int n = 1; n <= 27; ++n) EXPECT_EQ(entry(g, n) != nullptr, dont_shoot_ground_stands(n, d, water)) << n;
            // Entries 16 to 18 are gone from difficulty 2 on, and field() would record a failure
            // for them, so only standing entries are read. Whether they should stand is settled by
            // the loop above.
            for (int n : {4, 5, 6, 7, 8, 9, 10, 16, 17, 18})
                if (entry(g, n)) EXPECT_EQ(field(g, n, "only_react_to_straight_shots"), 1) << n;
            EXPECT_EQ(field(g, 2, "enabled"), 1);
            EXPECT_EQ(field(g, 3, "enabled"), 0);
            EXPECT_EQ(field(g, 24, "enabled"), 0);
            for (int n : {2, 3, 24}) EXPECT_EQ(field(g, n, "interval"), 1) << n;
            // The two factors multiply: dry the interval is 2 beats, or 1 at difficulty 3, and the
            // water run doubles it to 4, or 2 at difficulty 3.
            EXPECT_EQ(field(g, 12, "interval"), (d == 3 ? 1 : 2) * (water ? 2 : 1));
            EXPECT_EQ(field(g, 11, "cam_target_offset_x"), 200);
            EXPECT_EQ(field(g, 11, "cam_target_offset_y"), 0);
            EXPECT_EQ(g.kinds.find_field(entry(g, 14)->kind(), "vl_intro")->get(*entry(g, 14)).text(),
                      "levelstart_B9_dontshootground");
            EXPECT_EQ(g.kinds.find_field(entry(g, 21)->kind(), "name")->get(*entry(g, 21)).text(),
                      "CanOnlyReachWithWater");
            // The spike stands only in the water run, so the dry run skips this block. If it were
            // missing in the water run, the gate loop above would already have reported it.
            if (Instance* spike = water ? entry(g, 23) : nullptr) {
                // The lift is subtracted because y grows downwards: the spike sits at 560 at
                // difficulty 0, at 620 at difficulty 1 and at its layout height of 660 from
                // difficulty 2 on. Both y and ystart must carry the shift.
                const double lift = d == 0 ? 100 : d == 1 ? 40 : 0;
                EXPECT_EQ(spike->y, spike_y - lift);
                EXPECT_EQ(spike->ystart, spike_y - lift);
            }
            // The gun by the start fires straight down, onto the glass.
            EXPECT_EQ(g.count(g.kinds.find("sh_gun3")), 1);
        }
}

}  // namespace
}  // namespace vk
