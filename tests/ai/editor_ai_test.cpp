// The editor levels' AI: its trigger areas, its pass count and prediction budget, and the
// exit-distance grid.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/ai_level_editor.hpp"
#include "ai/exit_distance.hpp"
#include "elements/enemy_rooms.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;
using test::wall_at;

TEST(EditorAi, EachPassSimulatesAtMostSixtyFrames) {
    struct Case {
        int frames_ahead, passes;
    };
    for (Case c : {Case{2, 1}, Case{60, 1}, Case{61, 2}, Case{120, 2}, Case{121, 3}, Case{180, 3}, Case{181, 4},
                   Case{240, 4}, Case{241, 5}, Case{250, 5}}) {
        // The expected counts are the horizon divided by 60 and rounded up: 60 still fits in one
        // pass, 61 needs two and 250 needs five.
        EXPECT_EQ(editor_ai_pass_count(c.frames_ahead), c.passes) << c.frames_ahead;
        for (int k = 0; k < c.passes; ++k) {
            const PassSlice s = ai_pass_slice(c.frames_ahead, c.passes, k);
            // A slice's end is exclusive, so end minus first is the number of frames the pass
            // simulates. 250 frames over five passes come to 50 each, and 181 over four to about
            // 45.
            EXPECT_LE(s.end - s.first, 60) << c.frames_ahead << " pass " << k;
        }
    }
}

TEST(EditorAi, ALivePredictionOfTwoHundredFiftyFramesSpreadsOverFiveEndSteps) {
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("ai_level_editor", 0, 0, 1, 1, 0, "Player")});
    auto* ai = r.first<ai_level_editor>();
    // Horizon and enabled are written by hand, so the first end step below already starts a
    // prediction instead of waiting for the snail to move.
    ai->setting_calculate_frames_ahead = 250;
    ai->enabled = true;
    r.p()->lockmovement = 0;
    int worst = 0, total = 0;
    int last = 0;
    for (int i = 0; i < 5; ++i) {
        r.frames(1);
        // simulation_time runs on across the passes of one prediction, so its growth since the
        // last frame is the work done in this end step, here 250 / 5 = 50 frames.
        const int now = ai->simulation_time;
        worst = std::max(worst, now - last);
        total = now;
        last = now;
    }
    EXPECT_EQ(ai->calc_pass_count, 5);
    EXPECT_LE(worst, 60);
    EXPECT_EQ(total, 250) << "the whole horizon in five end steps";
    EXPECT_EQ(ai->calc_pass, 0) << "finished: the next end step starts anew";
}

TEST(EditorAi, ATriggerHandsOverItsChancesSquaredAndRestartsOnlyForANewHorizon) {
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("ai_level_editor", 0, 0, 1, 1, 0, "Player"),
                 placed("lt_AI_trigger", 0, 600, 10, 10, 0, "Instances")});
    auto* ai = r.first<ai_level_editor>();
    auto* t = r.first<lt_AI_trigger>();
    struct Key {
        const char* key;
        double shown;
        double* on_ai;
        double expected;
    };
    // The spike, laser and belt chances arrive squared, so 0.3 becomes 0.09, while the jump
    // chances and the ball speed arrive as shown. The pointers reach into the adversary, which has
    // to outlive this table.
    const Key keys[] = {
        {"fsp", 0.5, &ai->setting_ground_spike_probability, 0.25},
        {"wsp", 1, &ai->setting_wall_spike_probability, 1},
        {"csp", 0.1, &ai->setting_ceiling_spike_probability, 0.01},
        {"lsr", 0.3, &ai->setting_laser_probability, 0.09},
        {"cbfp", 0.1, &ai->setting_conveyor_belt_change_probability, 0.01},
        {"jmp", 0.3, &ai->setting_jump_probability, 0.3},
        {"rjmp", 0.15, &ai->setting_jump_release_probability, 0.15},
        {"bs", 2, &ai->setting_badball_speed, 2},
    };
    // These three props are checked one by one below: ahea becomes the horizon, onoff 1 clears the
    // disabled flag, and inview 0 lets traps spawn out of view.
    std::map<std::string, double> props{{"ahea", 60}, {"onoff", 1}, {"inview", 0}};
    for (const Key& k : keys) props[k.key] = k.shown;
    prepforplay_ai_trigger(*t, props);
    ai->calc_pass = 1;
    r.frames(1);
    // The scaled area begins at (0, 600) and takes in the snail at (300, 1000), so a single frame
    // is enough to enter it. Without this assertion the checks below could fail for the wrong
    // reason.
    ASSERT_TRUE(t->player_is_in_trigger);
    for (const Key& k : keys) EXPECT_NEAR(*k.on_ai, k.expected, 1e-12) << k.key;
    EXPECT_EQ(ai->setting_calculate_frames_ahead, 60);
    EXPECT_FALSE(ai->setting_combletely_disabled);
    EXPECT_TRUE(ai->setting_traps_may_spawn_out_of_view);
    EXPECT_DOUBLE_EQ(ai->trap_rules().badball_cap, 15) << "a shown 8 caps balls at 15 px a frame";

    // Entering again with the same horizon keeps the prediction in progress; another one drops it.
    for (int ahead : {60, 90}) {
        // A pass of 1 stands for a prediction under way. The order 60, 90 matters: the adversary
        // already holds 60 from the first entry, so the first round is the unchanged horizon and
        // the second the new one.
        ai->calc_pass = 1;
        t->setting_calculate_frames_ahead = ahead;
        t->user(0);
        EXPECT_EQ(ai->calc_pass, ahead == 60 ? 1 : 0) << ahead;
    }
    // Leaving changes nothing; the reset switches Squid off until an area switches it on again.
    r.p()->x = 1500;
    r.frames(1);
    EXPECT_FALSE(t->player_is_in_trigger);
    EXPECT_EQ(ai->setting_calculate_frames_ahead, 90);
}

TEST(ExitDistance, AClosedRoomStaysUnreachedAndAnOpenOneCountsStepsToItsBorder) {
    // Closed: walls all round (the shell's floor plus three sides).
    {
        EnemyRoom r({wall_at(0, 0, 32, 1), wall_at(0, 0, 1, 18), wall_at(1860, 0, 1, 18),
                     placed("player", 300, 1000, 1, 1, 0, "Player"), placed("exitarray_manager", 0, 0, 1, 1, 0, "Fx")});
        r.frames(2);
        auto* m = r.first<exitarray_manager>();
        int open = 0;
        for (int i = 0; i < m->cells_x; ++i)
            for (int j = 0; j < m->cells_y; ++j) {
                const double v = m->at(i, j);
                if (v == exitarray_manager::wall_cell) continue;
                ++open;
                ASSERT_EQ(v, exitarray_manager::unreached) << i << "," << j;
            }
        // Guards against a loop that skipped nearly every cell as wall: inside the border of a 32
        // x 18 grid there are 30 x 16 = 480 cells.
        EXPECT_GT(open, 400);
        EXPECT_EQ(m->exitarray_dist_start, exitarray_manager::unreached);
    }
    // Open on the right: the distances fall toward it; a pocket reached only diagonally between two
    // wall corners stays unreached.
    {
        EnemyRoom r({wall_at(0, 0, 32, 1), wall_at(0, 0, 1, 18), wall_at(600, 300, 1, 1), wall_at(660, 360, 1, 1),
                     wall_at(540, 360, 1, 1), wall_at(600, 420, 1, 1), wall_at(720, 240, 1, 3), wall_at(540, 240, 3, 1),
                     wall_at(480, 240, 1, 3), wall_at(480, 420, 4, 1),
                     placed("player", 300, 1000, 1, 1, 0, "Player"), placed("exitarray_manager", 0, 0, 1, 1, 0, "Fx")});
        r.frames(2);
        auto* m = r.first<exitarray_manager>();
        // A border cell counts 1, so where no detour is needed a cell's value is 32 minus its
        // column: column 5 gives 27 and column 12 gives 20.
        EXPECT_EQ(m->at(31, 8), 1) << "the open right border";
        EXPECT_EQ(m->at(30, 8), 2);
        EXPECT_EQ(m->at(29, 9), 3) << "diagonal steps count";
        EXPECT_EQ(m->at(5, 16), 27);
        // The snail at (300, 1000) stands in cell (5, 16), as 300 / 60 is 5 and 1000 / 60 rounds
        // down to 16.
        EXPECT_EQ(m->exitarray_dist_start, 27);
        // Cell (10, 6) has walls on its four sides, and (9, 5) touches it just at a corner. A fill
        // that slipped between two wall corners would give both a distance.
        EXPECT_EQ(m->at(10, 6), exitarray_manager::unreached) << "walled in but for diagonals between corners";
        EXPECT_EQ(m->at(9, 5), exitarray_manager::unreached);
        EXPECT_EQ(m->at(12, 7), 20) << "just outside the box";
        r.p()->x = 60 * 10 + 30;
        r.frames(1);
        // At x 630 the snail is in column 10, so 32 - 10 = 22 steps are missing, and the 27 at the
        // start less 22 leaves 5 travelled.
        EXPECT_EQ(m->exitarray_dist_missing, 22);
        EXPECT_EQ(m->exitarray_dist_traveled, 5);
        // The player far outside the room counts from the nearest border cell.
        r.p()->x = -5000;
        r.frames(1);
        // The column is clamped to 0 while the row stays 16, so a far-off position still reads a
        // cell inside the grid.
        EXPECT_EQ(m->exitarray_dist_missing, m->at(0, 16));
    }
}

TEST(ExitDistance, WithoutAPlayerItBuildsAndLeavesItsCountsAlone) {
    EnemyRoom r({placed("exitarray_manager", 0, 0, 1, 1, 0, "Fx")});
    r.frames(5);
    auto* m = r.first<exitarray_manager>();
    // The corner lies on the room's border and has no wall here, so a 1 shows that the grid was
    // built although no player exists.
    EXPECT_EQ(m->at(0, 0), 1);
    EXPECT_EQ(m->exitarray_dist_missing, exitarray_manager::unreached);
    EXPECT_EQ(m->exitarray_dist_traveled, 0);
}

}  // namespace
}  // namespace vk
