// The speedrun start-up panel and the self-driven test snail, in rooms of the game's own setup.
#include <gtest/gtest.h>

#include "core/globals.hpp"
#include "core/speedrun_startup_stats.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "player/performance_test_snail.hpp"
#include "player/player.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

// The constructor registers the room's code first and starts the run afterwards, because that code
// sets the globals and creates the panel. The arguments are the game time already run, in seconds,
// and whether the level timer is shown.
struct PanelRoom {
    test::Harness h{true};
    Game& g = h.g();
    explicit PanelRoom(double game_timer = 0, bool timer_shown = true) {
        // Captured by value, since the stored room code can outlive the constructor's arguments.
        g.set_room_code("test_flat", [game_timer, timer_shown](Game& game) {
            Globals& gl = game.state<Globals>();
            gl.save_speedrun_timer_game = game_timer;
            gl.setting_speedrun_timer_level = timer_shown;
            game.create_by_name("speedrun_startup_stats", 400, 700, "Instances");
        });
        start_run(g, g.room_id("test_flat"));
    }
    // Looked up anew at each call, because the panel disappears during the tests; null means there
    // is none.
    speedrun_startup_stats* panel() { return g.first<speedrun_startup_stats>(); }
    // Runs one drawn frame, so calling it also moves the game on by a frame. Records are cleared
    // first to keep earlier drawing out of the result.
    std::vector<std::string> texts() {
        Draw& d = g.draw();
        d.record(true);
        d.clear_records();
        h.frames(1, true);
        std::vector<std::string> out;
        for (const DrawRecord& r : d.records())
            if (r.kind == DrawCall::text && !r.gui) out.push_back(r.name);
        d.record(false);
        return out;
    }
};

TEST(SpeedrunPanel, ShowsTheRunsSettingsUntilTheSnailMovesOff) {
    PanelRoom r;
    ASSERT_NE(r.panel(), nullptr);
    const std::vector<std::string> shown = r.texts();
    for (const char* want : {"Auto difficulty", "On", "Difficulty", "Easy", "Game speed", "100%", "V 2.08"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << want;
    r.h.frames(20);
    EXPECT_EQ(r.panel()->image_alpha, 1) << "it waits while the snail stands";
    // A tap of the right key sets the snail going; once the panel has begun to fade it goes on
    // fading, 50 frames in all, whatever the snail does.
    find_player(r.g)->lockmovement = 0;
    r.h.input->key_down(r.h.next_frame(), 39);
    r.h.input->key_up(r.h.next_frame() + 3, 39);
    // Counts up to the first frame that dims the panel. The limit of 60 ends the loop if the fade
    // does not come.
    int frames = 0;
    while (r.panel() && r.panel()->image_alpha == 1 && frames < 60) r.h.frames(1), ++frames;
    ASSERT_LT(frames, 60) << "the snail's move starts the fade";
    // Starts at 1 because the loop above has already run the first fading frame; 49 more make the
    // 50.
    int fading = 1;
    while (r.panel() && fading < 100) r.h.frames(1), ++fading;
    EXPECT_EQ(fading, 50);
}

TEST(SpeedrunPanel, GoneOnceTheRunHasStartedAndBlankWithNoTimerShown) {
    // Half a second on the game timer already counts as a started run.
    EXPECT_EQ(PanelRoom(0.5).panel(), nullptr);
    PanelRoom hidden(0, false);
    ASSERT_NE(hidden.panel(), nullptr);
    EXPECT_TRUE(hidden.texts().empty());
}

TEST(PerformanceTestSnail, WandersThroughTheMovementModelAndRepeatsWithTheSeed) {
    // Builds a new game for each call and seeds it before the room starts, so nothing but the seed
    // is handed in. Positions are taken after 600 frames, ten seconds, in the order the snails are
    // visited.
    auto run = [](uint64_t seed) {
        test::Harness h(true);
        Game& g = h.g();
        g.rng.set_seed(seed);
        // A closed box: every snail stays inside whatever it does.
        g.set_room_code("test_walls", [](Game& game) {
            for (int k = 0; k < 5; ++k) game.create_by_name("performance_test_snail", 300 + 250 * k, 500, "Instances");
        });
        start_run(g, g.room_id("test_walls"));
        h.frames(600);
        std::vector<double> xs;
        g.each<performance_test_snail>([&](performance_test_snail& s) {
            EXPECT_GT(s.x, 0);
            EXPECT_LT(s.x, g.room_width());
            EXPECT_LT(s.y, g.room_height() - 60) << "it stands on the floor";
            xs.push_back(s.x);
        });
        return xs;
    };
    const std::vector<double> a = run(7);
    ASSERT_EQ(a.size(), 5u);
    // Compared without tolerance: the same seed has to replay the run exactly.
    EXPECT_EQ(run(7), a);
    int moved = 0;
    // Snail k began at 300 + 250 x k, so at 300, 550, 800, 1050 and 1300. Asking for three of five
    // leaves room for a snail that ends where it began.
    for (int k = 0; k < 5; ++k) moved += a[static_cast<size_t>(k)] != 300 + 250 * k;
    EXPECT_GE(moved, 3);
}

}  // namespace
}  // namespace vk
