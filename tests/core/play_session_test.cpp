#include <gtest/gtest.h>

#include <filesystem>

#include "core/auto_difficulty.hpp"
#include "core/save_game.hpp"
#include "core/settings_file.hpp"
#include "progress_world.hpp"

namespace vk {
namespace {

using test::ProgressWorld;

// What the first run left, to compare the second run with.
struct Left {
    double game_timer = 0, level_timer = 0;
    int64_t deaths_T02 = 0;
    RoomId room = no_room;
};

// A room of play as the campaign has it: a snail that unlocks and saves at its room start, and an
// exit at the right edge that leads on to `next`.
void lay_out_room(ProgressWorld& w, const std::string& room, const std::string& next) {
    w.g.set_room_code(room, [&w, next](Game& g) {
        ensure_controller(g);
        test::test_snail* s = w.snail(200, 900);
        s->saves_at_room_start = true;
        auto* exit = g.create<go_to_room_marker>(1860, 840, "Instances");
        exit->image_yscale = 4;
        exit->go_to_room = g.room_id(next);
    });
}

TEST(PlaySession, AfterPlayingALittleANewGameOnTheSameFolderHasProgressAndSettingsBack) {
    HeadlessOptions o;
    o.user_dir = make_temp_dir("varnok-session");
    Left left;
    {
        ProgressWorld w(o);
        lay_out_room(w, "T_01_first_contact", "T_02_first_jumpies");
        lay_out_room(w, "T_02_first_jumpies", "T_03_first_lowjump");
        w.g.start(w.id("T_01_first_contact"));
        ASSERT_NE(controller(w.g), nullptr);
        EXPECT_FALSE(save_settings_exists(w.g));

        // The window key switches to a window, and that is written at once.
        w.h.input->key_down(w.h.next_frame(), vkey::f11);
        w.frames(1);
        w.h.input->key_up(w.h.next_frame(), vkey::f11);
        EXPECT_EQ(w.gl().setting_window_mode, 3);
        EXPECT_TRUE(save_settings_exists(w.g));

        // The snail runs right; the run's timers start with its first sideways move.
        test::test_snail* s = w.g.first<test::test_snail>();
        s->hspeed = 8;
        int frames = 0;
        ExitMarker* exit = nullptr;
        while (!(exit = exit_marker_at(w.g, s->x, s->y)) && frames < 600) {
            w.frames(1);
            ++frames;
        }
        ASSERT_NE(exit, nullptr);
        EXPECT_GT(w.gl().save_speedrun_timer_game, 2.0);
        // The win on the marker fades to its target (the player's part).
        s->hspeed = 0;
        fade_to_room_ext(w.g, exit->go_to_room, exit->is_shortcut);
        w.run_fade();
        ASSERT_EQ(w.g.room_name(), "T_02_first_jumpies");

        // A death and a change of difficulty, each saved as they happen.
        level_dat_add_deaths(w.g, w.g.room(), 1);
        save_game(w.g);
        set_difficulty(w.g, 2);
        w.frames(30);
        save_game(w.g);

        left.game_timer = w.gl().save_speedrun_timer_game;
        left.level_timer = w.gl().save_speedrun_timer_level;
        left.deaths_T02 = level_dat_get_deaths(w.g, w.g.room());
        left.room = w.g.room();
        EXPECT_TRUE(level_dat_get_unlocked(w.g, left.room));
        EXPECT_LT(left.level_timer, left.game_timer);
    }

    ProgressWorld w(o);
    w.start("level_select");
    // The settings are read at start, the window shape among them.
    EXPECT_EQ(w.gl().setting_window_mode, 3);
    EXPECT_FALSE(static_cast<NullWindow&>(*w.g.backend.window).fullscreen());
    // Until the slot is loaded the game is a new one.
    EXPECT_EQ(w.gl().save_speedrun_timer_game, 0);
    EXPECT_FALSE(level_dat_get_unlocked(w.g, left.room));

    // The start screen loads the active slot; without one, play resumes at once through a fade.
    load_game(w.g);
    EXPECT_EQ(w.gl().save_difficulty, 2);
    EXPECT_EQ(level_dat_get_deaths(w.g, left.room), left.deaths_T02);
    EXPECT_TRUE(level_dat_get_unlocked(w.g, left.room));
    EXPECT_TRUE(level_dat_get_unlocked(w.g, w.id("T_01_first_contact")));
    EXPECT_FALSE(level_dat_get_unlocked(w.g, w.id("T_03_first_lowjump")));
    EXPECT_EQ(w.gl().save_speedrun_timer_game, left.game_timer);
    EXPECT_EQ(w.gl().save_speedrun_timer_level, left.level_timer);
    EXPECT_EQ(w.gl().save_speedrun_current_chapter, 1);
    w.run_fade();
    EXPECT_EQ(w.g.room(), left.room);

    std::error_code ec;
    std::filesystem::remove_all(o.user_dir, ec);
}

}  // namespace
}  // namespace vk
