/*
 * Checks that the settings survive a trip through their text file, that bad values are refused or
 * brought into range, and that loading also applies the settings to the window, the audio device
 * and the frame timing. The tests change the globals or write the file's text, call save or load,
 * and then read both the globals and the headless devices. The file is a list of header lines,
 * each followed by its value. Starting a world reads the file too, so a file meant to be read at
 * start must be in the user folder first.
 */
#include "core/settings_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/save_text.hpp"
#include "progress_world.hpp"

namespace vk {
namespace {

using test::ProgressWorld;

// The room is started in the constructor, so start-up has already read any settings file in the
// given user folder. A file written later takes effect only through an explicit load.
struct SettingsWorld : ProgressWorld {
    explicit SettingsWorld(HeadlessOptions o = {}) : ProgressWorld(o) { start("T_02_first_jumpies"); }
    // The cast is unchecked and holds because the headless backend supplies a NullWindow.
    NullWindow& window() { return static_cast<NullWindow&>(*g.backend.window); }
    AudioDevice& audio() { return *g.backend.audio; }
};

// Every setting away from its first value, inside its range.
void change_every_setting(Globals& gl) {
    // The volumes all differ from one another, so two sections that were swapped when writing or
    // reading would show.
    gl.setting_gamepad_rumble = 1.7;
    gl.setting_volume_master = 0.55;
    gl.setting_volue_voice = 0.25;
    gl.setting_volue_music = 1.35;
    gl.setting_volue_fx = 0.1;
    gl.setting_post_processing = 3;
    gl.setting_visual_details = 2;
    gl.setting_subtitles = 1;
    gl.setting_mobile_control = 0;
    gl.setting_window_mode = 3;
    gl.setting_loca_text = "Portuguese (Brazil)";
    gl.setting_loca_voice = "English";
    gl.setting_screenshake = 0.3;
    gl.setting_subtitle_size = 1.9;
    gl.setting_gp_dead_zones = 2.2;
    gl.setting_speedrun_timer_game = gl.setting_speedrun_timer_chapter = gl.setting_speedrun_timer_level = true;
    gl.setting_vsync = true;
    gl.setting_show_ai_predictions = true;
    gl.setting_timing_method = 0;
    gl.setting_sleep_margin = 4;
    gl.setting_speedrun_show_fps = true;
    gl.setting_color_scheme = 5;
    gl.setting_squid_opacity = 0.4;
    gl.setting_squid_stay_in_background = true;
    gl.setting_squid_facial_expressions = false;
    gl.setting_font_nr = 1;
    gl.CustomKeyEnable = true;
    double* layout[] = {&gl.CustomKey_Fixed_Joysick_OffsetX, &gl.CustomKey_Fixed_Joysick_OffsetY,
                        &gl.CustomKey_Moved_Joysick_OffsetX, &gl.CustomKey_Moved_Joysick_OffsetY,
                        &gl.CustomKey_Left_Btn_OffsetX,      &gl.CustomKey_Left_Btn_OffsetY,
                        &gl.CustomKey_Right_Btn_OffsetX,     &gl.CustomKey_Right_Btn_OffsetY,
                        &gl.CustomKey_Jump_OffsetX,          &gl.CustomKey_Jump_OffsetY,
                        &gl.CustomKey_Big_Jump_OffsetX,      &gl.CustomKey_Big_Jump_OffsetY};
    // Gives the twelve offsets distinct values from -300.25 up to 310.25, well inside the range
    // that loading allows. The fractions and the negative start check that signs and decimals
    // survive the text. Quarters and halves are exact in binary, so they can be compared without a
    // tolerance.
    for (size_t i = 0; i < std::size(layout); ++i) *layout[i] = -300.25 + 55.5 * static_cast<double>(i);
    gl.CustomKey_Fixed_Joysick_Trans = 0.2, gl.CustomKey_Fixed_Joysick_Scale = 1.8;
    gl.CustomKey_Moved_Joysick_Trans = 0.3, gl.CustomKey_Moved_Joysick_Scale = 0.6;
    gl.CustomKey_Left_Btn_Trans = 0.4, gl.CustomKey_Left_Btn_Scale = 0.7;
    gl.CustomKey_Right_Btn_Trans = 0.5, gl.CustomKey_Right_Btn_Scale = 1.2;
    gl.CustomKey_Jump_Trans = 0.6, gl.CustomKey_Jump_Scale = 1.4;
    gl.CustomKey_Big_Jump_Trans = 0.7, gl.CustomKey_Big_Jump_Scale = 1.6;
}

void expect_every_setting(Globals& gl) {
    // The expected values come from the same function that set them, so the two cannot drift
    // apart. A setting added there also needs a line below, or its trip through the file goes
    // unchecked.
    Globals want;
    change_every_setting(want);
    // Exact comparison is deliberate: the file must hold enough digits to give back the same
    // double.
    EXPECT_EQ(gl.setting_gamepad_rumble, want.setting_gamepad_rumble);
    EXPECT_EQ(gl.setting_volume_master, want.setting_volume_master);
    EXPECT_EQ(gl.setting_volue_voice, want.setting_volue_voice);
    EXPECT_EQ(gl.setting_volue_music, want.setting_volue_music);
    EXPECT_EQ(gl.setting_volue_fx, want.setting_volue_fx);
    EXPECT_EQ(gl.setting_post_processing, 3);
    EXPECT_EQ(gl.setting_visual_details, 2);
    EXPECT_EQ(gl.setting_subtitles, 1);
    EXPECT_EQ(gl.setting_mobile_control, 0);
    EXPECT_EQ(gl.setting_window_mode, 3);
    EXPECT_EQ(gl.setting_loca_text, "Portuguese (Brazil)");
    EXPECT_EQ(gl.setting_loca_voice, "English");
    EXPECT_EQ(gl.setting_screenshake, want.setting_screenshake);
    EXPECT_EQ(gl.setting_subtitle_size, want.setting_subtitle_size);
    EXPECT_EQ(gl.setting_gp_dead_zones, want.setting_gp_dead_zones);
    EXPECT_TRUE(gl.setting_speedrun_timer_game && gl.setting_speedrun_timer_chapter && gl.setting_speedrun_timer_level);
    EXPECT_TRUE(gl.setting_vsync);
    EXPECT_TRUE(gl.setting_show_ai_predictions);
    EXPECT_EQ(gl.setting_timing_method, 0);
    EXPECT_EQ(gl.setting_sleep_margin, 4);
    EXPECT_TRUE(gl.setting_speedrun_show_fps);
    EXPECT_EQ(gl.setting_color_scheme, 5);
    EXPECT_EQ(gl.setting_squid_opacity, want.setting_squid_opacity);
    EXPECT_TRUE(gl.setting_squid_stay_in_background);
    EXPECT_FALSE(gl.setting_squid_facial_expressions);
    EXPECT_EQ(gl.setting_font_nr, 1);
    EXPECT_TRUE(gl.CustomKeyEnable);
    // The touch layout is sampled, with offsets, scales and transparencies taken from different
    // buttons.
    EXPECT_EQ(gl.CustomKey_Fixed_Joysick_OffsetX, want.CustomKey_Fixed_Joysick_OffsetX);
    EXPECT_EQ(gl.CustomKey_Big_Jump_OffsetY, want.CustomKey_Big_Jump_OffsetY);
    EXPECT_EQ(gl.CustomKey_Moved_Joysick_Scale, want.CustomKey_Moved_Joysick_Scale);
    EXPECT_EQ(gl.CustomKey_Right_Btn_Trans, want.CustomKey_Right_Btn_Trans);
    EXPECT_EQ(gl.CustomKey_Jump_Scale, want.CustomKey_Jump_Scale);
    EXPECT_EQ(gl.CustomKey_Big_Jump_Trans, want.CustomKey_Big_Jump_Trans);
}

TEST(SettingsFile, WrittenWholeAndReadBackAtTheNextStart) {
    HeadlessOptions o;
    // Both worlds share this folder. The first one goes out of scope before the second starts, so
    // the file is the only thing that carries the settings over.
    o.user_dir = make_temp_dir("varnok-settings");
    {
        SettingsWorld w(o);
        change_every_setting(w.gl());
        ASSERT_TRUE(save_settings(w.g));
        std::vector<std::string> lines = split_lines(*w.g.files().read(settings_file_name));
        // Five comment lines, then 55 sections of three lines each.
        ASSERT_EQ(lines.size(), 5u + 55 * 3);
        EXPECT_EQ(lines[0], "Hello, human. Welcome to the advanced version of the settings menu.");
        EXPECT_EQ(lines[3], "!! Edit at your own risk !!");
        EXPECT_EQ(lines[5], "Game Version");
        EXPECT_EQ(lines[6], "2.08");
        // Headers are compared letter for letter, so this spelling is part of the file format and
        // has to match in writer and reader. The index is 5 + 28 * 3 = 89.
        EXPECT_EQ(lines[5 + 28 * 3], "Squid Facial Expessions");
        EXPECT_EQ(lines[5 + 54 * 3], "CustomKey BigJump Scale");
    }
    SettingsWorld w(o);
    // No load is called here: starting the second world must have read the file by itself.
    expect_every_setting(w.gl());
    // Read at start, it was applied: the window of window mode 3, sleep-based timing, v-sync.
    EXPECT_FALSE(w.window().fullscreen());
    EXPECT_EQ(w.window().width(), 1536);
    EXPECT_EQ(w.g.timing(), FrameTiming::sleep);
    EXPECT_EQ(w.g.sleep_margin_ms(), 4);
    EXPECT_TRUE(w.window().vsync());
    // A volume setting is squared to give the gain, so 0.55 becomes 0.3025. The tolerance covers
    // rounding in the product.
    EXPECT_NEAR(w.audio().master_gain(), 0.55 * 0.55, 1e-12);
    std::error_code ec;
    std::filesystem::remove_all(o.user_dir, ec);
}

// One damaged file: its whole text, and a check that runs after loading. The name labels a failure
// in the output.
struct SettingsCase {
    const char* name;
    std::string text;
    std::function<void(SettingsWorld&)> check;
};

TEST(SettingsFile, DamagedOrHostileValuesKeepTheSettingOrAreKeptInRange) {
    const std::vector<SettingsCase> cases = {
        {"empty", "", [](SettingsWorld& w) { EXPECT_EQ(w.gl().setting_volume_master, 1); }},
        {"numbers out of range",
         "Volume Master\n9\nVolume Music\n-2\nSleep Margin\n300\nColor Scheme\n0\nSubtitle Size\n0\nTiming Method\n7\n"
         "Font Nr\n5\nCustomKey FJS Scale\n50\nCustomKey LB OffX\n1e9\nCustomKey RB Trans\n-1\nWindow Mode\n12\n",
         [](SettingsWorld& w) {
             Globals& gl = w.gl();
             // A number outside its range moves to the nearest limit and is not thrown away: 9
             // becomes 1.5 here, and the music volume of -2 becomes 0.
             EXPECT_EQ(gl.setting_volume_master, 1.5);
             EXPECT_EQ(gl.setting_volue_music, 0);
             EXPECT_EQ(gl.setting_sleep_margin, 20);
             // Colour schemes count from 1, so 0 goes up to the first one.
             EXPECT_EQ(gl.setting_color_scheme, 1);
             EXPECT_EQ(gl.setting_subtitle_size, 0.5);
             EXPECT_EQ(gl.setting_timing_method, 2);
             EXPECT_EQ(gl.setting_font_nr, 1);
             EXPECT_EQ(gl.CustomKey_Fixed_Joysick_Scale, 2);
             // Offsets are in range up to 4000, so 1e9 stops there and a button cannot be moved
             // arbitrarily far away.
             EXPECT_EQ(gl.CustomKey_Left_Btn_OffsetX, 4000);
             EXPECT_EQ(gl.CustomKey_Right_Btn_Trans, 0);
             // Kept as read; a mode other than 0, 1 or 3 leaves the window as it was.
             EXPECT_EQ(gl.setting_window_mode, 12);
             EXPECT_TRUE(w.window().fullscreen()) << "as the start-up left it";
         }},
        {"text where numbers belong", "Volume Master\nloud\nSleep Margin\nnan\nGamepad Rumble\n1e400\nV-Sync\nyes\n",
         [](SettingsWorld& w) {
             // What does not read as a finite number leaves the setting as it was. That covers
             // plain words, nan, and 1e400, which is too large for a double; limiting such values
             // to the range instead would give a different result.
             EXPECT_EQ(w.gl().setting_volume_master, 1);
             EXPECT_EQ(w.gl().setting_sleep_margin, 10);
             EXPECT_EQ(w.gl().setting_gamepad_rumble, 1);
             EXPECT_FALSE(w.gl().setting_vsync);
         }},
        {"a voice language that is a path", "Audio Language\n../../../etc\n",
         [](SettingsWorld& w) { EXPECT_EQ(w.gl().setting_loca_voice, "English"); }},
        {"a voice language the game does not have", "Audio Language\nKlingon\n",
         [](SettingsWorld& w) { EXPECT_EQ(w.gl().setting_loca_voice, "English"); }},
        {"a text language with inner blanks", "Text Language\nPortuguese (Brazil)\n",
         [](SettingsWorld& w) { EXPECT_EQ(w.gl().setting_loca_text, "Portuguese (Brazil)"); }},
        // The language chosen at start-up from the system's (English for "en-US") stays.
        {"a text language the tables do not list", "Text Language\nKlingon\n",
         [](SettingsWorld& w) { EXPECT_EQ(w.gl().setting_loca_text, "English"); }},
        {"the automatic difficulty is the slot's", "Auto Difficulty\n0\nVolume Master\n0.5\n",
         [](SettingsWorld& w) {
             // The section is skipped, so the 0 in the file does not switch the flag off, and
             // reading goes on with the volume that follows.
             EXPECT_TRUE(w.gl().save_auto_difficulty);
             EXPECT_EQ(w.gl().setting_volume_master, 0.5);
         }},
        {"truncated after a header", "Volume Voice\n0.5\nVolume Music",
         [](SettingsWorld& w) {
             EXPECT_EQ(w.gl().setting_volue_voice, 0.5);
             // The last header has no value line after it, so the music volume keeps its 1, while
             // the complete section before it still counts.
             EXPECT_EQ(w.gl().setting_volue_music, 1);
         }},
        {"windows line ends and unknown sections", "Old Section\r\n3\r\n\r\nScreenshake\r\n0.5\r\n",
         [](SettingsWorld& w) { EXPECT_EQ(w.gl().setting_screenshake, 0.5); }},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps one file's values from leaking into the next check.
        SettingsWorld w;
        w.g.files().write(settings_file_name, c.text);
        // The world started before this file existed, so it has to be loaded by hand.
        load_settings(w.g);
        c.check(w);
    }
}

TEST(SettingsFile, ReadingAppliesGainsWindowVsyncTimingAndSleepMarginEvenWithoutValues) {
    SettingsWorld w;
    w.g.files().write(settings_file_name, "Volume Master\n0.5\nVolume Music\n1.5\nVolume SoundFx\n0.2\n"
                                          "Timing Method\n2\nSleep Margin\n3\nWindow Mode\n1\n");
    // Starts from the other timing, so the change to vertical sync below must come from the load.
    w.g.set_timing(FrameTiming::sleep);
    load_settings(w.g);
    // Gains are the squares of the settings: 0.5 gives 0.25, 1.5 gives 2.25 and 0.2 gives 0.04.
    // Only the last is not exact in binary, hence its tolerance.
    EXPECT_DOUBLE_EQ(w.audio().master_gain(), 0.25);
    EXPECT_DOUBLE_EQ(w.audio().group_gain(SoundGroup::music), 2.25);
    EXPECT_NEAR(w.audio().group_gain(SoundGroup::fx), 0.04, 1e-12);
    // The automatic method starts on vertical-sync counting and stays automatic.
    EXPECT_EQ(w.g.timing(), FrameTiming::vsync);
    EXPECT_EQ(w.gl().setting_timing_method, 2);
    EXPECT_EQ(w.g.sleep_margin_ms(), 3);
    EXPECT_FALSE(w.window().fullscreen());

    // A file with only the version changes no setting, and still applies the current ones.
    w.g.files().write(settings_file_name, "Game Version\n2.08\n");
    // Changed in memory alone, so the device still has the old gain until the load applies it: 0.8
    // squared is 0.64. Window mode 0 likewise brings back the full screen that mode 1 left.
    w.gl().setting_volume_master = 0.8;
    w.gl().setting_window_mode = 0;
    load_settings(w.g);
    EXPECT_DOUBLE_EQ(w.audio().master_gain(), 0.64);
    EXPECT_TRUE(w.window().fullscreen());
}

TEST(SettingsFile, AWriteThatFailsIsReportedAndLeavesTheOldFile) {
    SettingsWorld w;
    // Starting without a settings file must not create one.
    ASSERT_FALSE(save_settings_exists(w.g));
    ASSERT_TRUE(save_settings(w.g));
    EXPECT_TRUE(save_settings_exists(w.g));
    std::string before = *w.g.files().read(settings_file_name);
    // The volume changes so that a new file would differ from the old one; otherwise the
    // comparison below could not tell whether the file had been replaced.
    w.gl().setting_volume_master = 0.1;
    w.g.files().fail_writes_after(10);
    EXPECT_FALSE(save_settings(w.g));
    w.g.files().fail_writes_after(-1);
    // A failed save must leave the old file whole, with no part of the new text in it.
    EXPECT_EQ(*w.g.files().read(settings_file_name), before);
    ASSERT_FALSE(w.g.log_lines().empty());
    // The message has to be the last line logged, and the check looks for part of it, so text
    // around it may vary.
    EXPECT_NE(w.g.log_lines().back().find("could not write the settings file"), std::string::npos);
}

}  // namespace
}  // namespace vk
