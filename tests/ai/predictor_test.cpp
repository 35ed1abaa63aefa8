/*
 * Checks how the adversary predicts where the snail will be, how its horizon and odds follow from
 * difficulty and preset, and when it waits, stops or starts over. Most tests run real game frames
 * in a small room: they unlock the snail, hold a key until the adversary is enabled, and read its
 * position once calc_pass is back at 0, which marks a finished prediction. The room fixture
 * silences the imagined inputs, so a test turns on just those it needs. The plan's timing is
 * tested apart from the game loop, by stepping simulate_frame against a small made-up world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "../player/snail_support.hpp"
#include "ai/ai_general.hpp"
#include "ai/ai_presets.hpp"
#include "ai/trap_placement.hpp"
#include "elements/movement_gadgets.hpp"
#include "runtime/by_name.hpp"
#include "player/player_death.hpp"
#include "styling/levelstyler.hpp"

namespace vk::test {
namespace {

constexpr int key_right = vkey::right, key_jump = vkey::up;

// A room with a snail and an adversary placed in code at the snail's start, every imagined input
// and trap off unless a test turns it on.
struct SquidRoom : SnailRoom {
    ai_general* ai = nullptr;
    explicit SquidRoom(const std::string& room, int difficulty = 0) : SnailRoom(room) {
        // Chosen as the difficulty menu does, so the styler does not restart the room for it.
        gl().save_difficulty = difficulty;
        if (levelstyler* s = find_levelstyler(g)) s->difficulty_backup = difficulty;
        // The room may hold an adversary already; the tests use their own.
        each_named(g, "ai_general", [](Instance& i) { i.instance_destroy(); });
        // Created after the difficulty is set, because a new adversary takes its horizon and
        // multiplier from it. It stands on the snail's start, which the death test later expects
        // it to return to.
        ai = g.create<ai_general>(p()->x, p()->y, "Player");
        quiet();
    }
    // Clears the imagined inputs and the belt flip. The spike and laser chances are not touched
    // here, so a test that wants those traps sets them itself.
    void quiet() {
        ai->setting_jump_probability = 0;
        ai->setting_release_jumps = 0;
        ai->setting_stop_probability = 0;
        ai->setting_start_probability = 0;
        ai->setting_turnaround_probability = 0;
        ai->setting_conveyor_belt_change_probability = 0;
    }
};

TEST(Predictor, PassSlicesCoverTheHorizonOnceInOrder) {
    struct Case {
        int f, p;
        std::vector<std::pair<int, int>> slices;  // first and last frame of each
    };
    // Pass k begins at F * k / P rounded down. For 90 frames in 4 passes the borders are 0, 22,
    // 45, 67 and 90, so the passes take 22, 23, 22 and 23 frames.
    const Case cases[] = {
        {90, 4, {{0, 21}, {22, 44}, {45, 66}, {67, 89}}},
        {40, 3, {{0, 12}, {13, 25}, {26, 39}}},
        {30, 2, {{0, 14}, {15, 29}}},
        {45, 2, {{0, 21}, {22, 44}}},
        {60, 4, {{0, 14}, {15, 29}, {30, 44}, {45, 59}}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < c.p; ++k) {
            PassSlice s = ai_pass_slice(c.f, c.p, k);
            EXPECT_EQ(s.first, c.slices[static_cast<size_t>(k)].first) << c.f << "/" << c.p << " pass " << k;
            // The slice's end is exclusive while the table lists the last frame, hence the minus
            // one.
            EXPECT_EQ(s.end - 1, c.slices[static_cast<size_t>(k)].second) << c.f << "/" << c.p << " pass " << k;
        }
    }
}

TEST(Predictor, DifficultyGivesHorizonPassesAndMultiplier) {
    struct Case {
        int difficulty, frames, passes;
        double multi;
        int warning, arrival, laser;
    };
    // The leads follow from F and P: arrival is F - (P - 1), because the last pass runs P - 1
    // frames after the first. The laser's lead is one less and the warning's three less, so 90
    // frames in 4 passes give 87, 86 and 84.
    const Case cases[] = {{0, 90, 4, 0.33, 84, 87, 86},
                          {1, 60, 4, 0.66, 54, 57, 56},
                          {2, 40, 3, 1.0, 35, 38, 37},
                          {3, 30, 2, 1.3, 26, 29, 28}};
    for (const Case& c : cases) {
        SquidRoom r("test_flat", c.difficulty);
        // A second adversary is made because the fixture has already changed settings on its own;
        // this one still has the values it was created with.
        auto* fresh = r.g.create<ai_general>(0, 0, "Player");
        EXPECT_EQ(fresh->setting_calculate_frames_ahead, c.frames);
        EXPECT_EQ(fresh->pass_count_for_difficulty(), c.passes);
        EXPECT_DOUBLE_EQ(fresh->difficulty_multi, c.multi);
        TrapLeads l = trap_leads(c.frames, c.passes);
        EXPECT_EQ(std::make_tuple(l.warning, l.arrival, l.laser), std::make_tuple(c.warning, c.arrival, c.laser));
        // A forced pass count leaves the multiplier alone.
        fresh->setting_override_calc_pass_amount = 5;
        // No difficulty has a multiplier of 7, so finding it again after the call proves that the
        // call wrote nothing.
        fresh->difficulty_multi = 7;
        fresh->ai_set_difficulty_multi();
        EXPECT_EQ(fresh->difficulty_multi, 7);
        EXPECT_EQ(fresh->pass_count_for_difficulty(), 5);
    }
}

// The plan's timing rules, frame by frame on a plain floor: one action per simulated frame in the
// order of their timings, a clash pushed one frame on, nothing at or past the horizon.
TEST(Predictor, PlanActionsApplyOnePerFrameInTimingOrder) {
    // A world with one endless floor: everything down to y 980 is free whatever x is, and no belt
    // or current adds movement. That leaves the plan as the one thing that can change the virtual
    // input.
    struct World : SnailWorld {
        bool free(double, double y) override { return y <= 980; }
        bool on_conveyor(double, double) override { return false; }
        bool current_at(double, double, double&, Handle&) override { return false; }
        void contact(double& x, double& y, double dir) override {
            // Room y grows downward, so the sine is negated and direction 90 moves up. The walk
            // goes in steps of one pixel and gives up after 1000, since sideways nothing would
            // ever stop it.
            const double dx = std::cos(dir * M_PI / 180), dy = -std::sin(dir * M_PI / 180);
            for (int k = 0; k < 1000 && free(x + dx, y + dy); ++k) x += dx, y += dy;
        }
    };
    using A = PlannedAction;
    struct Case {
        const char* what;
        double start_x;
        std::vector<A> plan;
        int frames;
        std::vector<double> x_after;  // virtual input after each simulated frame
    };
    // Entry t is the input after frame t. In the first case frames 0 and 1 keep 1, frame 2 turns
    // it to -1, and the second turn, pushed to frame 3, brings back 1. In the last case the turn
    // is pushed from 5 to 6, which a run of frames 0 to 5 does not reach.
    const Case cases[] = {
        {"two turn-arounds at 2 apply at 2 and 3", 1, {{A::turn_around, 2}, {A::turn_around, 2}}, 5, {1, 1, -1, 1, 1}},
        {"stop then turn: the turn waits and finds nothing to turn", 1, {{A::stop, 1}, {A::turn_around, 1}}, 4, {1, 0, 0, 0}},
        {"a start while moving changes nothing", 1, {{A::start, 0, -1}}, 2, {1, 1}},
        {"a start while standing takes its side", 0, {{A::start, 1, -1}}, 3, {0, -1, -1}},
        {"a turn-around while standing changes nothing", 0, {{A::turn_around, 0}}, 2, {0, 0}},
        {"an action timed at the horizon never applies", 1, {{A::stop, 6}}, 6, {1, 1, 1, 1, 1, 1}},
        {"an action pushed past the last frame never applies", 1, {{A::stop, 5}, {A::turn_around, 5}}, 6,
         {1, 1, 1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SquidRoom r("test_flat");
        World w;
        SnailState s;
        move_like_a_snail_ini(s, false);
        s.x = 500;
        s.y = 980;
        r.ai->plan().clear();
        for (const A& a : c.plan) r.ai->plan().push(a);
        // The start of a prediction would normally set these three. They are reset by hand so that
        // each case begins at frame 0 with nothing carried over.
        r.ai->virtual_key_x = c.start_x;
        r.ai->simulation_time = 0;
        r.ai->next_action = -1;
        for (int t = 0; t < c.frames; ++t) {
            r.ai->simulate_frame(s, w);
            EXPECT_EQ(r.ai->virtual_key_x, c.x_after[static_cast<size_t>(t)]) << c.what << ", frame " << t;
        }
    }
}

TEST(Predictor, AJumpHeldAtTheFirstPassStaysHeldWithoutARelease) {
    SquidRoom r("test_flat");
    // Running comes first, because the adversary waits for the snail to move; the jump is pressed
    // a frame later, and the assertion makes sure that it is enabled by then.
    r.unlock();
    r.down(key_right);
    r.frames(1);
    r.down(key_jump);
    r.frames(1);
    ASSERT_TRUE(r.ai->enabled);
    // The prediction that starts now copies the held jump; no release is planned.
    r.until([&] { return r.ai->calc_pass == 1; }, 8);
    // The fixture sets release_jumps to 0, so a planned release could not come from chance. The
    // held key has to come from the snail's real input.
    EXPECT_TRUE(r.ai->virtual_key_jump);
    EXPECT_TRUE(r.ai->plan().empty());
}

// With no imagined input, the prediction is where the snail really is F - (P - 1) frames later: the
// first pass copies the state after this frame's move and the model is the snail's own.
TEST(Predictor, APredictionWithoutActionsIsWhereTheSnailArrives) {
    for (int difficulty : {0, 1, 2, 3}) {
        SquidRoom r("test_squid", difficulty);
        r.unlock();
        r.down(key_right);
        const int passes = r.ai->pass_count_for_difficulty();
        // The first pass copies the snail and the last runs P - 1 frames later, so the finished
        // prediction is that much less far ahead: 90 - 3 = 87 frames at difficulty 0.
        const int lead = r.ai->setting_calculate_frames_ahead - (passes - 1);
        std::vector<std::pair<double, double>> snail;
        std::vector<std::pair<int, std::pair<double, double>>> finished;
        for (int f = 0; f < 130; ++f) {
            r.frames(1);
            snail.emplace_back(r.p()->x, r.p()->y);
            // calc_pass is also 0 before the first prediction, so the enabled flag and a pass
            // count above 0 rule out frames in which nothing has finished.
            if (r.ai->enabled && r.ai->calc_pass == 0 && r.ai->calc_pass_count > 0)
                finished.push_back({f, {r.ai->x, r.ai->y}});
        }
        int compared = 0;
        for (auto& [f, at] : finished) {
            // snail[f] is the position after frame f, so a prediction finished in frame f is
            // compared with entry f + lead. Predictions due after the 130 recorded frames have
            // nothing to be compared with and end the loop.
            const size_t due = static_cast<size_t>(f + lead);
            if (due >= snail.size()) break;
            EXPECT_NEAR(at.first, snail[due].first, 1e-6) << "difficulty " << difficulty << ", frame " << f;
            EXPECT_NEAR(at.second, snail[due].second, 1e-6) << "difficulty " << difficulty << ", frame " << f;
            ++compared;
        }
        // Keeps the test from passing on an empty comparison. With a lead of 87 the predictions
        // finished in frames 0 to 42 can be checked, about one in every four frames.
        EXPECT_GT(compared, 3) << difficulty;
    }
}

TEST(Predictor, TheSameSeedGivesTheSamePredictionsAmongWalls) {
    auto run = [](uint64_t seed) {
        SquidRoom r("test_squid", 1);
        r.g.rng.set_seed(seed);
        r.ai->setting_jump_probability = 0.6;
        r.ai->setting_release_jumps = 1;
        r.ai->setting_stop_probability = 0.1;
        r.ai->setting_start_probability = 0.5;
        r.ai->setting_turnaround_probability = 0.1;
        r.unlock();
        r.down(key_right);
        std::vector<std::pair<double, double>> out;
        for (int f = 0; f < 240; ++f) {
            // The real jumps follow a fixed pattern, pressed every 37 frames and let go 9 frames
            // later, so both runs get the same input and the seed alone decides the imagined one.
            if (f % 37 == 0) r.down(key_jump);
            if (f % 37 == 9) r.up(key_jump);
            r.frames(1);
            if (r.ai->calc_pass == 0) out.emplace_back(r.ai->x, r.ai->y);
        }
        return out;
    };
    const auto a = run(7), b = run(7);
    // Two empty or very short lists would also be equal. With four passes to a prediction, 240
    // frames should give about 60 entries.
    ASSERT_GT(a.size(), 40u);
    EXPECT_EQ(a, b);
    // The imagined jumps and turns move the prediction off the floor line at some point.
    bool off_floor = false;
    // The snail's floor line is y 1000. A prediction more than a pixel off it shows that the
    // imagined inputs took effect, so the equality above covers random choices too.
    for (auto& p : a) off_floor |= std::abs(p.second - 1000) > 1;
    EXPECT_TRUE(off_floor);
}

// The passes that neither start nor finish a prediction only replay the model: no random draw, no
// instance made, the shared conveyor state as it was.
TEST(Predictor, TheMiddlePassesDrawNothingAndMakeNothing) {
    SquidRoom r("test_squid", 0);
    r.ai->setting_jump_probability = 0.6;
    r.ai->setting_release_jumps = 1;
    r.ai->setting_start_probability = 0.5;
    r.ai->setting_conveyor_belt_change_probability = 1;
    r.unlock();
    r.down(key_right);
    // Stops right after the first pass. Of the four passes at difficulty 0 that leaves 1 and 2 as
    // the middle ones, which is why the loop runs twice.
    ASSERT_TRUE(r.until([&] { return r.ai->enabled && r.ai->calc_pass == 1; }, 10));
    for (int k = 0; k < 2; ++k) {
        const Rng::State before = r.g.rng.state();
        const size_t count = r.g.instances().size();
        const int direction = r.gl().conveyor_belt_direction;
        // Called directly and not through a frame, so nothing but the adversary's own step can
        // draw a number or make an instance between the two snapshots.
        r.ai->end_step();
        const Rng::State after = r.g.rng.state();
        EXPECT_TRUE(std::equal(std::begin(before.s), std::end(before.s), std::begin(after.s))) << "pass " << k + 1;
        EXPECT_EQ(r.g.instances().size(), count);
        // A pass may flip the belts inside its simulation, but it has to put the shared direction
        // back before it returns, because the real belts read the same value.
        EXPECT_EQ(r.gl().conveyor_belt_direction, direction);
    }
}

TEST(Predictor, WaitsUntilTheSnailMovesAndAfterEveryDeath) {
    SquidRoom r("test_squid");
    // With both chances at 1, a prediction made during the wait would show itself by a scheduled
    // flip or a spike warning.
    r.ai->setting_conveyor_belt_change_probability = 1;
    r.ai->setting_ground_spike_probability = 1;
    const double sx = r.ai->x, sy = r.ai->y;
    r.unlock();
    // 120 frames are longer than the whole 90-frame horizon, so the wait does not simply run out.
    r.frames(120);
    EXPECT_FALSE(r.ai->enabled);
    EXPECT_EQ(std::make_pair(double(r.ai->x), double(r.ai->y)), std::make_pair(sx, sy));
    EXPECT_LT(r.ai->change_conveyor_belt_in, 0) << "no flip is scheduled while waiting";
    EXPECT_EQ(r.g.count(r.g.kinds.find("spikewarning")), 0);

    r.down(key_right);
    ASSERT_TRUE(r.until([&] { return r.ai->enabled; }, 5));
    ASSERT_TRUE(r.until([&] { return r.ai->x != sx; }, 8));
    // The position jumps to the finished prediction, 87 frames ahead of the snail, which is why it
    // is already far to the right.
    EXPECT_GT(r.ai->x, sx + 200);
    EXPECT_GE(r.ai->change_conveyor_belt_in, 0);

    // A death: the reset puts the adversary back at its start, waiting again, its multiplier from the
    // difficulty's table.
    r.ai->difficulty_multi = 0.8;
    // The key has to be up before the reset, or the new snail would run off at once and enable the
    // adversary again.
    r.up(key_right);
    r.frames(1);
    player_death(*r.p(), 0, 0);
    // dead is -1 while the snail lives, so together with the cleared enabled flag this waits for
    // the end of the reset and not just for the death.
    ASSERT_TRUE(r.until([&] { return r.p()->dead == -1 && !r.ai->enabled; }, 60));
    EXPECT_EQ(std::make_pair(double(r.ai->x), double(r.ai->y)), std::make_pair(sx, sy));
    EXPECT_EQ(r.ai->calc_pass, 0);
    EXPECT_DOUBLE_EQ(r.ai->difficulty_multi, 0.33);
    r.frames(20);
    EXPECT_FALSE(r.ai->enabled) << "waits for the new snail's first move";
}

TEST(Predictor, ADisabledAdversaryHoldsItsLastPredictionAndResumesWhereItStopped) {
    SquidRoom r("test_squid", 1);
    r.unlock();
    r.down(key_right);
    // Stops in the middle of a prediction, with two of the four passes done, so that holding and
    // resuming can be told apart from starting over.
    ASSERT_TRUE(r.until([&] { return r.ai->enabled && r.ai->calc_pass == 2; }, 20));
    r.ai->setting_combletely_disabled = true;
    const double hx = r.ai->x, hy = r.ai->y;
    // Thirty frames would be enough for several predictions of four passes each, so an unchanged
    // position and pass show that the work has really stopped.
    r.frames(30);
    EXPECT_EQ(std::make_pair(double(r.ai->x), double(r.ai->y)), std::make_pair(hx, hy));
    EXPECT_EQ(r.ai->calc_pass, 2);
    r.ai->setting_combletely_disabled = false;
    r.frames(1);
    // Pass 2 runs in this frame and moves the count to 3; a restarted prediction would show 1.
    EXPECT_EQ(r.ai->calc_pass, 3);
}

TEST(Predictor, ConveyorFlipIsWarnedAtHalfTheHorizonAndSimulatedAhead) {
    SquidRoom r("test_conveyor", 1);  // F 60
    r.ai->setting_conveyor_belt_change_probability = 1;  // x P: certain
    Globals& gl = r.gl();
    r.unlock();
    r.down(key_right);
    ASSERT_TRUE(r.until([&] { return r.ai->change_conveyor_belt_in >= 0; }, 10));
    // The flip is scheduled a full horizon ahead, 60 frames at difficulty 1, which gives the
    // simulation time to include it.
    EXPECT_EQ(r.ai->change_conveyor_belt_in, 60);
    const int direction = gl.conveyor_belt_direction;
    // Taken before the countdown reaches 30, so it is the belt's untinted colour and can serve for
    // both comparisons below.
    const uint32_t normal = r.g.first(r.g.kinds.find("conveyor_belt"))->image_blend;
    r.frames(30);  // the countdown reaches 30 in this frame's end step
    EXPECT_EQ(r.ai->change_conveyor_belt_in, 30);
    EXPECT_NE(r.g.first(r.g.kinds.find("conveyor_belt"))->image_blend, normal) << "warning tint";
    EXPECT_EQ(gl.conveyor_belt_direction, direction) << "the simulated flip never shows outside the end step";
    r.frames(30);
    // 30 + 30 frames have used up the countdown of 60, so the real direction is now reversed and
    // the tint is gone.
    EXPECT_EQ(gl.conveyor_belt_direction, -direction);
    EXPECT_LE(gl.last_changed_conveyor_belt_before, 1);
    EXPECT_EQ(r.g.first(r.g.kinds.find("conveyor_belt"))->image_blend, normal);
}

TEST(Predictor, ASnailCarriedByABeltEnablesIt) {
    SquidRoom r("test_conveyor");
    r.unlock();
    // Put the snail on a belt without any input.
    Instance* belt = r.g.first(r.g.kinds.find("conveyor_belt"));
    ASSERT_NE(belt, nullptr);
    // Moves the snail sideways only, which relies on the room's belt lying at the height where the
    // snail already stands.
    r.p()->x = belt->x + 30;
    r.frames(5);
    // No key is down, so any speed comes from the belt. This makes sure the snail is really
    // carried before the adversary is blamed for waiting.
    ASSERT_NE(r.p()->hspeed, 0);
    EXPECT_TRUE(r.ai->enabled);
}

TEST(Presets, EveryPresetIsAnAdversaryWithItsTuning) {
    SnailRoom r("test_flat");
    // Set before the presets are created, since they read their horizon and multiplier at
    // creation; the numbers below are those of difficulty 3.
    r.gl().save_difficulty = 3;
    const auto names = ai_preset_names();
    ASSERT_EQ(names.size(), 19u);
    for (const auto& n : names) {
        Instance* i = create_named(r.g, n, 0, 0, "Player");
        ASSERT_NE(i, nullptr) << n;
        EXPECT_TRUE(i->is<ai_general>()) << n;
    }
    auto get = [&](const char* n) { return static_cast<ai_general*>(r.g.first(r.g.kinds.find(n))); };
    EXPECT_EQ(get("ai_level_02")->setting_ceiling_spike_probability, 1);
    // 1 * 0.33 * 4 = 1.32 is the smallest product of the four difficulties; the others give 2.64,
    // 3 and 2.6.
    EXPECT_GE(trap_roll_chance(1, 0.33, 4), 1) << "certain on every difficulty";
    EXPECT_EQ(get("ai_level_winter")->setting_start_probability, 0);
    EXPECT_EQ(get("ai_level_winter")->setting_stop_probability, 0.4);
    EXPECT_EQ(get("ai_level_conveyor_tower")->setting_release_jumps, 2);
    EXPECT_EQ(get("ai_level_underwater")->setting_calculate_frames_ahead, 40);
    EXPECT_EQ(get("ai_level_laser_balls")->setting_calculate_frames_ahead, 45);
    EXPECT_EQ(get("ai_dodge_underwater")->setting_calculate_frames_ahead, 40);
    EXPECT_DOUBLE_EQ(get("ai_dodge_underwater")->difficulty_multi, 0.8);
    EXPECT_DOUBLE_EQ(get("ai_spikes")->difficulty_multi, 1.3);
    EXPECT_EQ(get("ai_level_underwater")->setting_conveyor_belt_change_probability, 0.01);
}

TEST(Presets, HorizonAndMultiplierFollowTheDifficulty) {
    struct Case {
        const char* preset;
        int horizon[4];
        double multi[4];
    };
    // ai_spikes has the general horizons and multipliers and serves as the reference row.
    // ai_level_underwater and ai_level_laser_balls change the horizon alone, while
    // ai_dodge_underwater changes both.
    const Case cases[] = {
        {"ai_dodge_underwater", {100, 75, 55, 40}, {0.6, 0.65, 0.75, 0.8}},
        {"ai_level_underwater", {100, 70, 50, 40}, {0.33, 0.66, 1, 1.3}},
        {"ai_level_laser_balls", {105, 75, 55, 45}, {0.33, 0.66, 1, 1.3}},
        {"ai_spikes", {90, 60, 40, 30}, {0.33, 0.66, 1, 1.3}},
    };
    for (const Case& c : cases)
        for (int d = 0; d < 4; ++d) {
            // Each pair gets its own room, because the difficulty has to be in place before the
            // preset is created.
            SnailRoom r("test_flat");
            r.gl().save_difficulty = d;
            auto* ai = static_cast<ai_general*>(create_named(r.g, c.preset, 0, 0, "Player"));
            ASSERT_NE(ai, nullptr);
            EXPECT_EQ(ai->setting_calculate_frames_ahead, c.horizon[d]) << c.preset << " " << d;
            EXPECT_DOUBLE_EQ(ai->difficulty_multi, c.multi[d]) << c.preset << " " << d;
        }
}

TEST(TrapChance, TheProductIsPerPredictionAndOneOrMoreAlwaysFires) {
    // 0.06 * 0.33 * 4 = 0.0792. A prediction rolls once in P frames, so the factor P makes up for
    // the frames without a roll.
    EXPECT_NEAR(trap_roll_chance(0.06, 0.33, 4), 0.0792, 1e-12);
    EXPECT_NEAR(trap_roll_chance(1, 0.33, 4), 1.32, 1e-12);
    Rng rng(3);
    for (int k = 0; k < 1000; ++k) ASSERT_TRUE(rng.chance(trap_roll_chance(1, 0.33, 4)));
    // The rate per frame is the chance times the multiplier, whatever the pass count.
    int hits = 0;
    const int n = 200000;
    for (int k = 0; k < n; ++k) hits += rng.chance(trap_roll_chance(0.06, 0.33, 4));
    // Over 200000 rolls the standard deviation of the rate is about 0.0006, so 0.003 allows
    // roughly five of them, and the fixed seed makes the result repeatable.
    EXPECT_NEAR(hits / double(n), 0.0792, 0.003);
}

}  // namespace
}  // namespace vk::test
