// The settings value scripts: their clamps (the files' own ranges), what they apply at once, and
// the texts and preselections of the menus.
#include <gtest/gtest.h>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/services.hpp"
#include "core/settings_file.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "input/keybindings.hpp"
#include "menu/settings_scripts.hpp"
#include "platform/headless.hpp"
#include "runtime/sounds.hpp"
#include "runtime/window.hpp"

namespace vk {
namespace {

// Fixture for the scripts that need a running room. The members initialise in declaration order,
// each from the one before, so h must stay first and g must stay ahead of gl. The tests write
// settings through gl and the scripts act on that same Globals, so a value set here is what the
// next call sees.
struct Scripts : ::testing::Test {
    test::Harness h{true};
    Game& g = h.g();
    Globals& gl = g.state<Globals>();
    void SetUp() override {
        start_run(g, g.room_id("demo_room"));
        h.frames(1);
    }
};

TEST_F(Scripts, VolumeStepsStopAtTheTopAndApplyTheSquaredGainAtOnce) {
    // Paired by index with change below: entry k of both arrays must mean the same volume, or the
    // loop checks a field its script does not touch.
    double Globals::*volumes[4] = {&Globals::setting_volume_master, &Globals::setting_volue_music,
                                   &Globals::setting_volue_fx, &Globals::setting_volue_voice};
    void (*change[4])(Game&, double) = {change_volume_master, change_volume_music, change_volume_fx,
                                        change_volume_voice};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        gl.*volumes[k] = 1;
        // Ten steps of 0.05 lead from 1 to 1.5, with rounding on the way, hence the tolerance. The
        // eleventh would reach 1.55 and is held at 1.5.
        for (int i = 0; i < 10; ++i) change[k](g, 0.05);
        EXPECT_NEAR(gl.*volumes[k], 1.5, 1e-9);
        change[k](g, 0.05);
        EXPECT_DOUBLE_EQ(gl.*volumes[k], 1.5);
        // Forty steps take off 2 in total, more than the 1.5 there is, so the last ones push
        // against the floor of 0.
        for (int i = 0; i < 40; ++i) change[k](g, -0.05);
        EXPECT_DOUBLE_EQ(gl.*volumes[k], 0);
        // The loop leaves the volume at 0; the text check after it needs 1.5 to read 150 %.
        gl.*volumes[k] = 1.5;
    }
    EXPECT_EQ(return_volume_master(g), "150 %");
    AudioDevice* a = g.sounds().device();
    ASSERT_NE(a, nullptr);
    gl.setting_volume_master = 1;
    // 1 - 0.5 leaves 0.5, and 0.5 squared is the 0.25 expected. No frame runs in between, so the
    // script itself must have reached the device.
    change_volume_master(g, -0.5);
    EXPECT_DOUBLE_EQ(a->master_gain(), 0.25);
}

TEST_F(Scripts, NumberScriptsClampToTheRangesTheSettingsFileKeeps) {
    struct Row {
        void (*change)(Game&, double);
        double Globals::*value;
        double step;
    };
    const Row rows[] = {{change_rumble, &Globals::setting_gamepad_rumble, 0.1},
                        {change_screenshake, &Globals::setting_screenshake, 0.1},
                        {change_dead_zones, &Globals::setting_gp_dead_zones, 0.1},
                        {change_subtitle_size, &Globals::setting_subtitle_size, 0.1},
                        {change_gamespeed, &Globals::save_game_speed, 0.1}};
    for (const Row& r : rows) {
        const StoredRange range = stored_range(r.value);
        // A hundred steps of 0.1 move by 10, more than these ranges are wide, so the start value
        // does not matter.
        for (int i = 0; i < 100; ++i) r.change(g, r.step);
        EXPECT_DOUBLE_EQ(gl.*r.value, range.hi);
        for (int i = 0; i < 100; ++i) r.change(g, -r.step);
        EXPECT_DOUBLE_EQ(gl.*r.value, range.lo);
    }
    // The loop compares the scripts with the table only; these fixed numbers also catch a change
    // to the table itself.
    EXPECT_DOUBLE_EQ(stored_range(&Globals::setting_gamepad_rumble).hi, 2);
    EXPECT_DOUBLE_EQ(stored_range(&Globals::setting_gp_dead_zones).lo, 0.1);
    EXPECT_DOUBLE_EQ(stored_range(&Globals::setting_subtitle_size).hi, 2);
}

TEST_F(Scripts, GameSpeedSetsTheFrameRate) {
    gl.save_game_speed = 1;
    // Five steps down give speed 0.5 and 30 frames a second, so speed 1 stands for 60. Twenty
    // steps up would reach 2.5, but the rate stops at 120, which is speed 2.
    for (int i = 0; i < 5; ++i) change_gamespeed(g, -0.1);
    EXPECT_DOUBLE_EQ(g.frame_rate(), 30);
    for (int i = 0; i < 20; ++i) change_gamespeed(g, 0.1);
    EXPECT_DOUBLE_EQ(g.frame_rate(), 120);
}

TEST_F(Scripts, TheSleepMarginStepsByATenthOfTheStepInWholeMilliseconds) {
    gl.setting_sleep_margin = 10;
    // A step of 10 adds 10 / 10 = 1 ms, so 10 becomes 11, and the game's own margin follows
    // without a frame. At 20 the same step changes nothing.
    change_sleep_margin(g, 10);
    EXPECT_EQ(gl.setting_sleep_margin, 11);
    EXPECT_EQ(g.sleep_margin_ms(), 11);
    gl.setting_sleep_margin = 20;
    change_sleep_margin(g, 10);
    EXPECT_EQ(gl.setting_sleep_margin, 20);
    EXPECT_EQ(return_sleep_margin(g), "20");
}

TEST_F(Scripts, TheRumbleTestNeverVibratesAboveOne) {
    gl.setting_gamepad_rumble = 1.9;
    gl.input_analysis_using_gamepad = true;
    gl.inputsystem_is_player_using_gamepad = true;
    change_rumble(g, 0.1);
    EXPECT_DOUBLE_EQ(gl.setting_gamepad_rumble, 2);
    // Valid only until the next change_rumble, which replaces this pulse; the setting is 2 here
    // while the strength is held at 1.
    rumble_test* r = g.first<rumble_test>();
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->strength, 1);
    // A step of 0 keeps the setting but still starts a pulse.
    change_rumble(g, 0);
    EXPECT_EQ(g.count<rumble_test>(), 1) << "a newer pulse replaces the older";
    h.frames(12);
    EXPECT_FALSE(g.exists<rumble_test>());
}

TEST_F(Scripts, PreselectionsAndTextsFollowTheirTables) {
    for (int d = 0; d < 4; ++d) {
        gl.save_difficulty = d;
        EXPECT_EQ(preselect_difficulty(g), 3 - d);
    }
    // Pairs of stored setting and menu entry: 0 and 1 trade places, 2 keeps its own.
    const int timing[3][2] = {{1, 0}, {0, 1}, {2, 2}};
    for (const auto& t : timing) {
        gl.setting_timing_method = t[0];
        EXPECT_EQ(preselect_timingmethod(g), t[1]);
    }
    // Modes 1 and 3 share entry 1.
    const int windows[3][2] = {{0, 0}, {1, 1}, {3, 1}};
    for (const auto& w : windows) {
        gl.setting_window_mode = w[0];
        EXPECT_EQ(preselect_window_mode(g), w[1]);
    }
    // 0.5 still reads as off, so the text does not treat every nonzero value as on.
    EXPECT_EQ(return_onofftext(g, 0.5), services(g).loca_text(g, "menu_off"));
    EXPECT_EQ(return_onofftext(g, 1), services(g).loca_text(g, "menu_on"));
    EXPECT_EQ(return_onofftext(g, 2), services(g).loca_text(g, "menu_on"));
    gl.setting_screenshake = 1.234;
    EXPECT_EQ(return_screenshake(g), "123%");
    // A value without a text gives an empty string, yet the preselection passes it through.
    gl.setting_mobile_control = 2;
    EXPECT_EQ(return_mobile_control(g), "");
    EXPECT_EQ(preselect_mobile_control(g), 2);
    gl.setting_post_processing = 7;
    EXPECT_EQ(return_postprocessing(g), "");
}

TEST_F(Scripts, AutomaticTimingStartsByCountingVerticalSyncs) {
    // Starting from sleep makes the later switch to vsync visible. The setting stays 2 while the
    // timing in use is vsync, so the two must be read separately.
    set_timing_method(g, 0);
    EXPECT_EQ(g.timing(), FrameTiming::sleep);
    set_timing_method(g, 2);
    EXPECT_EQ(gl.setting_timing_method, 2);
    EXPECT_EQ(g.timing(), FrameTiming::vsync);
}

TEST(SettingsScripts, WindowModesActOnTheRealWindow) {
    HeadlessOptions o;
    test::Harness h(true, o);
    Game& g = h.g();
    auto window = std::make_shared<NullWindow>();
    window->set_display_size(2000, 1000);
    // The test keeps its own pointer to the window, so it can read what the scripts did to it.
    g.backend.window = window;
    set_window_mode(g, 0);
    EXPECT_TRUE(window->fullscreen());
    set_window_mode(g, 1);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->width(), 2000);
    EXPECT_EQ(window->height(), 1000);
    EXPECT_EQ(window->x(), 0);
    EXPECT_EQ(window->y(), 0);
    // Mode 3 takes 80 % of the display, 1600 by 800 of 2000 by 1000, and centres it: (2000 - 1600)
    // / 2 = 200 and (1000 - 800) / 2 = 100.
    set_window_mode(g, 3);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->width(), 1600);
    EXPECT_EQ(window->height(), 800);
    EXPECT_EQ(window->x(), 200);
    EXPECT_EQ(window->y(), 100);
    EXPECT_EQ(g.state<Globals>().setting_window_mode, 3);
    set_window_mode(g, 7);
    EXPECT_EQ(g.state<Globals>().setting_window_mode, 7);
    EXPECT_EQ(window->width(), 1600) << "another mode is only stored";
    set_vsync(g, false);
    EXPECT_FALSE(window->vsync());
    set_vsync(g, true);
    EXPECT_TRUE(window->vsync());
}

TEST(SettingsScripts, OutOfRangeValuesFromTheSettingsFileAreClampedOnLoad) {
    test::Harness h(true);
    Game& g = h.g();
    // Names and values alternate line by line. Each value lies outside its range, three above and
    // one below, so both ends are tried.
    ASSERT_TRUE(g.files().write(settings_file_name,
                                "Color Scheme\n9\nPost Processing\n7\nVisual Detail\n-2\nVolume Master\n4\n"));
    load_settings(g);
    const Globals& gl = g.state<Globals>();
    EXPECT_EQ(gl.setting_color_scheme, 5);
    EXPECT_EQ(gl.setting_post_processing, 3);
    EXPECT_EQ(gl.setting_visual_details, 0);
    EXPECT_DOUBLE_EQ(gl.setting_volume_master, 1.5);
}

TEST(SettingsScripts, ResettingAllSettingsDeletesBothFilesAndStartsTheGameAnew) {
    test::Harness h(true);
    Game& g = h.g();
    start_run(g, g.room_id("demo_room"));
    h.frames(2);
    Globals& gl = g.state<Globals>();
    // Both values differ from the 1 and 2 expected after the reset, and they are saved too, so
    // merely reloading the file would fail the test.
    gl.setting_volume_master = 0.3;
    gl.setting_color_scheme = 4;
    ASSERT_TRUE(save_settings(g));
    keybinding_save(g);
    // Without this the later check that the file is gone would prove nothing.
    ASSERT_TRUE(g.files().exists(keybindings_file));
    ASSERT_TRUE(g.files().write("AllSaveSlots.ini", "[MAIN]\nActiveSaveSlot=2\n"));
    reset_all_settings(g);
    EXPECT_FALSE(g.files().exists(settings_file_name));
    EXPECT_FALSE(g.files().exists(keybindings_file));
    EXPECT_TRUE(g.files().exists("AllSaveSlots.ini")) << "the slots stay";
    EXPECT_EQ(g.room_name(), start_up_room);
    // gl was taken before the reset, so these reads rely on the restart refilling the same Globals
    // object.
    EXPECT_DOUBLE_EQ(gl.setting_volume_master, 1);
    EXPECT_EQ(gl.setting_color_scheme, 2);
}

}  // namespace
}  // namespace vk
