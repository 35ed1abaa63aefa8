/*
 * Checks what the controller's start-up leaves behind: first values of the globals, the order of
 * calls to the services, the window and timing, the touch controls and the GUI scale. Tables pair
 * a global with its expected value; one helper spoils them through those tables and another
 * compares them after a start or restart. Services and window sizes have to be put in place before
 * the world starts, because start-up reads them then. The later tests cover a second controller, a
 * game started without one, and a demo room driven by key input.
 */
#include <gtest/gtest.h>

#include "controller_world.hpp"
#include "core/auto_difficulty.hpp"
#include "core/level_table.hpp"
#include "input/touch_controls.hpp"
#include "seam_fakes.hpp"

namespace vk {
namespace {

using test::ControllerWorld;

// One row of a table of globals. The pointer to member lets the same row both spoil and check the
// value in whichever Globals object is passed, and the name labels a failure. One table is needed
// per field type, since the pointer fits just that type.
template <class T>
struct FirstValue {
    const char* name;
    T Globals::*field;
    T expected;
};

// The globals of the start-up with their first values. Each is spoiled before a restart of the game
// (the settings' reset-all path), so a value the start-up forgets to set shows.
const std::vector<FirstValue<double>> first_doubles = {
    {"setting_volume_master", &Globals::setting_volume_master, 1},
    {"setting_volue_voice", &Globals::setting_volue_voice, 1},
    {"setting_volue_music", &Globals::setting_volue_music, 1},
    {"setting_volue_fx", &Globals::setting_volue_fx, 1},
    {"setting_gamepad_rumble", &Globals::setting_gamepad_rumble, 1},
    {"setting_screenshake", &Globals::setting_screenshake, 1},
    {"setting_gp_dead_zones", &Globals::setting_gp_dead_zones, 1},
    {"setting_squid_opacity", &Globals::setting_squid_opacity, 1},
    {"setting_subtitle_size", &Globals::setting_subtitle_size, 1},
    {"CustomKey_Fixed_Joysick_OffsetX", &Globals::CustomKey_Fixed_Joysick_OffsetX, 0},
    {"CustomKey_Moved_Joysick_Scale", &Globals::CustomKey_Moved_Joysick_Scale, 1},
    {"CustomKey_Left_Btn_Trans", &Globals::CustomKey_Left_Btn_Trans, 1},
    {"CustomKey_Right_Btn_OffsetY", &Globals::CustomKey_Right_Btn_OffsetY, 0},
    {"CustomKey_Jump_Scale", &Globals::CustomKey_Jump_Scale, 1},
    {"CustomKey_Big_Jump_OffsetX", &Globals::CustomKey_Big_Jump_OffsetX, 0},
    {"pp_curve_mid_g", &Globals::pp_curve_mid_g, 0.5},
    {"pp_curve_strength_b", &Globals::pp_curve_strength_b, 1.6},
    {"pp_curve_ol_top_r", &Globals::pp_curve_ol_top_r, 0},
    {"pp_curve_vignette_a", &Globals::pp_curve_vignette_a, 0},
    {"pp_bloom_strength", &Globals::pp_bloom_strength, 1},
    {"level_flicker", &Globals::level_flicker, 1},
    {"conveyor_belt_speed", &Globals::conveyor_belt_speed, 0},
    {"last_boss_hp", &Globals::last_boss_hp, 0},
    {"last_death_by", &Globals::last_death_by, -1},
    {"last_death_pos_x", &Globals::last_death_pos_x, -1},
    {"last_death_by_image_anlge", &Globals::last_death_by_image_anlge, -1},
    {"last_death_by_age", &Globals::last_death_by_age, -1},
    {"deaths_per_second", &Globals::deaths_per_second, 0},
    {"li_last_dialog_sounds_played_at", &Globals::li_last_dialog_sounds_played_at, -10000},
    {"stats_td_sniper_uptime", &Globals::stats_td_sniper_uptime, 0},
    {"difficulty_was_last_changed_before", &Globals::difficulty_was_last_changed_before, 10000},
    {"input_analysis_hectic_button_smashing", &Globals::input_analysis_hectic_button_smashing, 0},
    {"input_analysis_performing_fall_timer", &Globals::input_analysis_performing_fall_timer, 0},
    {"player_using_glitch_timer", &Globals::player_using_glitch_timer, 0},
};

// Compared exactly, unlike the doubles above, which allow for rounding in the last digits.
const std::vector<FirstValue<int>> first_ints = {
    {"setting_timing_method", &Globals::setting_timing_method, 2},
    {"setting_sleep_margin", &Globals::setting_sleep_margin, 10},
    {"setting_color_scheme", &Globals::setting_color_scheme, 2},
    {"setting_font_nr", &Globals::setting_font_nr, 0},
    {"setting_post_processing", &Globals::setting_post_processing, 0},
    {"setting_subtitles", &Globals::setting_subtitles, 3},
    {"setting_visual_details", &Globals::setting_visual_details, 1},
    {"setting_mobile_control", &Globals::setting_mobile_control, 2},
    {"deathCountInLevel", &Globals::deathCountInLevel, 0},
    {"conveyor_belt_direction", &Globals::conveyor_belt_direction, 1},
    {"last_changed_conveyor_belt_before", &Globals::last_changed_conveyor_belt_before, 10000},
    {"skipped_voice_lines_in_this_playsession", &Globals::skipped_voice_lines_in_this_playsession, 0},
    {"auto_subtitle_target_pos", &Globals::auto_subtitle_target_pos, 2},
    {"credits_mode", &Globals::credits_mode, 0},
    {"difficulty_was_last_changed_in_direction", &Globals::difficulty_was_last_changed_in_direction, 0},
    {"measured_difficulty", &Globals::measured_difficulty, -1},
    {"go_to_room_after_menu", &Globals::go_to_room_after_menu, -1},
    {"room_before", &Globals::room_before, -1},
    {"testing_restart_level_timer", &Globals::testing_restart_level_timer, -1},
    {"campaignLevelIndex", &Globals::campaignLevelIndex, 0},
    {"currentlyDownloadingCampaigns", &Globals::currentlyDownloadingCampaigns, 0},
};

// Both true and false occur as first values. Spoiling flips the flag, so one that should start
// false is caught as surely as one that should start true.
const std::vector<FirstValue<bool>> first_bools = {
    {"setting_speedrun_timer_game", &Globals::setting_speedrun_timer_game, false},
    {"setting_speedrun_timer_level", &Globals::setting_speedrun_timer_level, false},
    {"setting_speedrun_show_fps", &Globals::setting_speedrun_show_fps, false},
    {"setting_vsync", &Globals::setting_vsync, false},
    {"setting_show_ai_predictions", &Globals::setting_show_ai_predictions, false},
    {"setting_squid_facial_expressions", &Globals::setting_squid_facial_expressions, true},
    {"setting_squid_stay_in_background", &Globals::setting_squid_stay_in_background, false},
    {"save_auto_difficulty", &Globals::save_auto_difficulty, true},
    {"save_fuse_ai_voice", &Globals::save_fuse_ai_voice, true},
    {"save_fuse_spike_warnings", &Globals::save_fuse_spike_warnings, true},
    {"save_fuse_lights", &Globals::save_fuse_lights, true},
    {"save_fuse_spike_limits", &Globals::save_fuse_spike_limits, true},
    {"CustomKeyEnable", &Globals::CustomKeyEnable, false},
    {"inCustomCampaignPlayMode", &Globals::inCustomCampaignPlayMode, false},
    {"deathCountDisable", &Globals::deathCountDisable, false},
    {"EasterEggsLevelEnable", &Globals::EasterEggsLevelEnable, false},
    {"onscreen_keyboard_enabled", &Globals::onscreen_keyboard_enabled, false},
    {"editor_input_disabled", &Globals::editor_input_disabled, false},
    {"player_seems_to_be_speedrunning", &Globals::player_seems_to_be_speedrunning, false},
    {"language_testing_mode", &Globals::language_testing_mode, false},
    {"difficulty_was_last_changed_by_human", &Globals::difficulty_was_last_changed_by_human, true},
    {"difficulty_was_last_changed_by_ai", &Globals::difficulty_was_last_changed_by_ai, false},
    {"input_analysis_using_gamepad", &Globals::input_analysis_using_gamepad, false},
    {"coming_from_pause_menu", &Globals::coming_from_pause_menu, false},
    {"collected_light_with_unicorn_power", &Globals::collected_light_with_unicorn_power, false},
};

// The text language is not in this table, because start-up sets it and then lets the system's
// language decide; it is spoiled and checked by hand instead.
const std::vector<FirstValue<std::string>> first_texts = {
    {"setting_loca_voice", &Globals::setting_loca_voice, "English"},
    {"easter_eggs_dialog_draw_level", &Globals::easter_eggs_dialog_draw_level, ""},
    {"last_called_voice_line", &Globals::last_called_voice_line, ""},
    // The editor's campaign storage reads the shipped list at start-up; its first campaign is current.
    {"currentCampaign", &Globals::currentCampaign, "SnailWorkshop001"},
};

// Gives the globals values that cannot pass the later check. A new global belongs in one of the
// tables, or in the lines at the end here together with a matching line in expect_first_values.
void spoil(Globals& gl) {
    // Adding to the expected value makes a wrong one whatever that value is: 0 becomes 7.25 and
    // -10000 becomes -9992.75. Writing a fixed number could hit the right value by chance.
    for (const auto& e : first_doubles) gl.*e.field = e.expected + 7.25;
    for (const auto& e : first_ints) gl.*e.field = e.expected + 7;
    for (const auto& e : first_bools) gl.*e.field = !e.expected;
    for (const auto& e : first_texts) gl.*e.field = "spoilt";
    // These have no table row: a text that follows the system, a colour and several containers,
    // which are filled or emptied so that leftovers show.
    gl.setting_loca_text = "spoilt";
    gl.pp_bloom_color = 5;
    gl.last_deaths_position = {1, 2};
    gl.li_last_dialog_sounds_played = {"x"};
    gl.campaignList.campaigns = {"old"};
    gl.campaignList.version = 3;
    // Emptied rather than filled, because start-up has to put the icons in.
    gl.communityLevelIcons.clear();
}

// Must run straight after a start or restart, before a frame is run: the controller's time and
// alarm at the end are still at their starting figures only then.
void expect_first_values(ControllerWorld& w) {
    Globals& gl = w.gl();
    for (const auto& e : first_doubles) EXPECT_DOUBLE_EQ(gl.*e.field, e.expected) << e.name;
    for (const auto& e : first_ints) EXPECT_EQ(gl.*e.field, e.expected) << e.name;
    for (const auto& e : first_bools) EXPECT_EQ(gl.*e.field, e.expected) << e.name;
    for (const auto& e : first_texts) EXPECT_EQ(gl.*e.field, e.expected) << e.name;
    // The text language starts as English, then follows the system's language: the headless
    // system says "en-US" and, like the desktop, names no storefront.
    EXPECT_EQ(gl.setting_loca_text, "English");
    // The huge first value holds until the room start, which recomputes the limit.
    EXPECT_DOUBLE_EQ(gl.reduce_difficulty_after, difficulty_reaction_time_calc(w.g));
    EXPECT_EQ(gl.pp_bloom_color, 16777215u);
    EXPECT_TRUE(gl.last_deaths_position.empty());
    EXPECT_TRUE(gl.li_last_dialog_sounds_played.empty());
    // The order counts as well as the names, since the first campaign is the one that becomes
    // current.
    EXPECT_EQ(gl.campaignList.campaigns, (std::vector<std::string>{"SnailWorkshop001", "SnailSteps000002"}));
    EXPECT_EQ(gl.campaignList.version, 0);
    // A fatal check, so a map of the wrong size does not reach the lookups below, where at throws
    // on a missing key. It leaves only this function; the calling test carries on.
    ASSERT_EQ(gl.communityLevelIcons.size(), 17u);
    EXPECT_EQ(gl.communityLevelIcons.at("baby_squid"), "race");
    // The four names that the level table spells with an underscore.
    for (auto [key, icon] : {std::pair{"bubble", "poison_bubbles"}, std::pair{"thin_spike", "sharp_spike"},
                             std::pair{"evil_snail", "evil_snail"}, std::pair{"tower_defense", "tower_defence"}}) {
        // Key and icon are not always the same word: tower_defense leads to tower_defence, and
        // thin_spike to sharp_spike.
        EXPECT_EQ(gl.communityLevelIcons.at(key), icon) << key;
        // The icon must also be in the level table's own list, so a name changed in one place and
        // not in the other fails here.
        const auto& icons = level_table(w.g).li_lvldat_icons;
        EXPECT_NE(std::find(icons.begin(), icons.end(), icon), icons.end()) << icon << " is a level icon";
    }
    EXPECT_EQ(gl.all_input_actions.size(), 42u);

    // From here on the controller's own fields are checked, not the globals.
    persistent& c = w.ctl();
    EXPECT_FALSE(c.inMainMenu);
    EXPECT_EQ(c.roomBeforeMenu, no_room);
    EXPECT_EQ(c.time, 0);
    // Five entries, each far below a time that starts at 0.
    EXPECT_EQ(c.list_last_aivl_timings, std::vector<double>(5, -10000));
    EXPECT_FALSE(c.go_to_credits_next);
    EXPECT_DOUBLE_EQ(c.speed_run_alpha, 1);
    EXPECT_EQ(c.missed_frames, 0);
    EXPECT_EQ(c.alarm[0], 60);
}

TEST(Startup, EveryGlobalTakesItsFirstValueAndAgainAfterAGameRestart) {
    ControllerWorld w;
    // Spoiled before the first start too, so the values have to come from the start-up itself and
    // not from the defaults of a newly made Globals.
    spoil(w.gl());
    w.start("T_01_first_contact");
    expect_first_values(w);

    // A few frames put the game into a running state first, so the restart is tried on a
    // controller that has already stepped.
    w.frames(5);
    spoil(w.gl());
    w.g.game_restart();
    // No frame is run after the restart, so it has to be finished when the call returns. Exactly
    // one controller may remain, or the old one survived beside the new.
    ASSERT_EQ(w.g.count<persistent>(), 1);
    expect_first_values(w);
}

TEST(Startup, SaveAndFuseValuesAreSetAgainAfterTheEmptyGame) {
    // The empty game may put a slot's values over the save globals; the fuses and automatic
    // difficulty are set after it, so every start has them whole.
    ControllerWorld w;
    // Replaces the service before the start, as start-up is what calls it. It switches off two
    // fuses and automatic difficulty, as a stored slot might.
    w.services().load_empty_game = [](Game& g) {
        Globals& gl = g.state<Globals>();
        gl.save_fuse_lights = gl.save_fuse_ai_voice = gl.save_auto_difficulty = false;
    };
    w.start("T_01_first_contact");
    EXPECT_TRUE(w.gl().save_fuse_lights);
    EXPECT_TRUE(w.gl().save_fuse_ai_voice);
    EXPECT_TRUE(w.gl().save_auto_difficulty);
}

// Each service is replaced by one that notes its name, and the collected list is compared as a
// whole, so a missing, extra or misplaced call fails. The two passes differ in whether a settings
// file exists, which decides between loading it and setting the window mode.
TEST(Startup, CallsOutInTheStartUpOrder) {
    for (bool settings_file : {false, true}) {
        SCOPED_TRACE(settings_file ? "with a settings file" : "without a settings file");
        ControllerWorld w;
        std::vector<std::string> calls;
        CoreServices& s = w.services();
        // Makes a service that just notes its name. The list is captured by reference so that the
        // calls land in it; the name is a pointer to a string literal, which stays valid for the
        // whole program.
        auto note = [&calls](const char* what) { return [&calls, what](Game&) { calls.push_back(what); }; };
        s.LaunchFullScreen = note("LaunchFullScreen");
        s.load_save_slot_data = note("load_save_slot_data");
        s.loca_find_available = note("loca_find_available");
        s.load_empty_game = note("load_empty_game");
        s.colgrid_ini = note("colgrid_ini");
        s.load_settings = [&calls](Game& g) {
            calls.push_back("load_settings");
            g.state<Globals>().setting_loca_text = "German";  // the file's stored language
        };
        s.save_settings_exists = [settings_file](Game&) { return settings_file; };
        // Notes the call and then does the real work, because the full-screen check at the end
        // depends on the window really changing.
        s.set_window_mode = [&calls](Game& g, int mode) {
            calls.push_back("set_window_mode " + std::to_string(mode));
            apply_window_mode(g, mode);
        };
        // Notes the language it finds before changing it, which shows that pre-selection begins
        // from English. Its French survives only without a settings file, since load_settings
        // comes later and writes German over it.
        s.preselect_correct_languages = [&calls](Game& g) {
            calls.push_back("preselect " + g.state<Globals>().setting_loca_text);
            g.state<Globals>().setting_loca_text = "French";
        };
        s.loca_text_load = [&calls](Game& g) { calls.push_back("loca_text_load " + g.state<Globals>().setting_loca_text); };
        s.loca_load_all_audio_into_memory = note("loca_load_all_audio_into_memory");
        s.level_dat_ini = note("level_dat_ini");
        // The names are not in alphabetical order, so the check on currentCampaign tells the first
        // of the list from the smallest.
        test::install_fake<test::FakeEditor>(w.g).load_campaignlist = [&calls](Game& g) {
            calls.push_back("load_leveleditor_campaignlist");
            g.state<Globals>().campaignList.campaigns = {"c7", "c2"};
        };
        // Smaller than the display, so that taking over the display's size can be seen.
        w.window().set_size(1280, 720);
        w.window().set_display_size(2560, 1440);
        // Begins on the other kind of timing, so vertical sync at the end must be the start-up's
        // doing.
        w.g.set_timing(FrameTiming::sleep);
        w.start("T_01_first_contact");

        // The calls common to both passes, up to the point where the settings file makes a
        // difference.
        std::vector<std::string> want = {"LaunchFullScreen", "load_save_slot_data", "loca_find_available",
                                         "load_empty_game", "preselect English", "colgrid_ini"};
        // One or the other, not both: with a file present no window mode is set here, which is why
        // the window stays out of full screen in that pass.
        want.push_back(settings_file ? "load_settings" : "set_window_mode 0");
        // A stored text language wins over the pre-selection and is the one whose tables load.
        want.push_back(settings_file ? "loca_text_load German" : "loca_text_load French");
        for (const char* c : {"loca_load_all_audio_into_memory", "level_dat_ini", "load_leveleditor_campaignlist"})
            want.push_back(c);
        EXPECT_EQ(calls, want);
        EXPECT_EQ(w.gl().currentCampaign, "c7");
        // The window took the display's size; without a settings file it went full screen.
        EXPECT_EQ(w.window().width(), 2560);
        EXPECT_EQ(w.window().height(), 1440);
        EXPECT_EQ(w.window().fullscreen(), !settings_file);
        // Automatic timing starts on vertical-sync counting.
        EXPECT_EQ(w.g.timing(), FrameTiming::vsync);
        EXPECT_EQ(w.g.sleep_margin_ms(), 10);
    }
}

TEST(Startup, CreatesTheTouchControlsOnceAtDepthMinusOne) {
    ControllerWorld w;
    w.start("T_01_first_contact");
    // Entering a second room would show controls that are made again per room or lost with the
    // first one.
    w.g.goto_room("T_02_first_jumpies");
    w.frames(2);
    for (KindId k : {w.g.kinds.id_of<KeyMap>(), w.g.kinds.id_of<Joystick>(), w.g.kinds.id_of<UIMenuTouchCotrol>()}) {
        // Fatal, because the next line dereferences the instance.
        ASSERT_EQ(w.g.count(k), 1) << w.g.kinds.info(k).name;
        EXPECT_EQ(w.g.first(k)->depth, -1);
    }
    EXPECT_TRUE(w.g.first<KeyMap>()->bForceNotDraw);
}

// Window width and height, and the expected horizontal and vertical GUI scale.
struct RateCase {
    int w, h;
    double x, y;
};

TEST(ScreenAndGuiRate, TableOfWindowSizes) {
    // The figures compare the window with 1920 x 1080, taking the longer side as the width, so
    // 1080 x 2400 equals 2400 x 1080. For 3200 x 1440 they are 1920 / 3200 = 0.6 and 1080 / 1440 =
    // 0.75. Y does not rise above 1 for small windows, and X then corrects the shape alone: 1024 x
    // 768 gives (16 / 9) / (4 / 3) = 4 / 3. A size of zero or less gives 1 and 1.
    const RateCase cases[] = {
        {2400, 1080, 0.8, 1},        {1080, 2400, 0.8, 1},     {1280, 720, 1, 1},
        {3840, 2160, 0.5, 0.5},      {1024, 768, 4.0 / 3, 1},  {1920, 1080, 1, 1},
        {800, 600, 4.0 / 3, 1},      {2560, 1440, 0.75, 0.75}, {3200, 1440, 0.6, 0.75},
        {1080, 1920, 1, 1},          {0, 0, 1, 1},             {-5, 100, 1, 1},
    };
    for (const RateCase& c : cases) {
        GuiRate r = measure_screen_and_gui_rate(c.w, c.h);
        EXPECT_NEAR(r.X, c.x, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(r.Y, c.y, 1e-9) << c.w << "x" << c.h;
    }
}

TEST(ScreenAndGuiRate, MeasuredFromTheWindowAtStart) {
    ControllerWorld w;
    w.window().set_size(2400, 1080);
    // Measured from the display, the scale would be 0.5 and 0.5, so 0.8 and 1 can come only from
    // the window.
    w.window().set_display_size(3840, 2160);
    w.start("T_01_first_contact");
    EXPECT_NEAR(w.gl().ScreenAndGuiRate.X, 0.8, 1e-9);
    EXPECT_NEAR(w.gl().ScreenAndGuiRate.Y, 1, 1e-9);
    EXPECT_NEAR(w.g.first<KeyMap>()->lrScaleX, 0.48, 1e-9);
}

TEST(SecondController, RemovesItselfAndKeepsTheFirstOnesState) {
    ControllerWorld w;
    w.window().set_size(2400, 1080);
    persistent& first = w.start("T_01_first_contact");
    w.frames(3);
    Globals& gl = w.gl();
    // Three marks that a second start-up would wipe out: an added trigger, a flicker other than 1
    // and a music volume other than 1.
    gl.inputaction_jump.AddTrigger(Value(1), trigger_kind::mouse);
    gl.level_flicker = 0.3;
    gl.setting_volue_music = 0.5;

    // The window has changed shape since the start: the GUI scale must not follow mid-run.
    w.window().set_size(1024, 768);
    // The second controller has removed itself by the time create returns, so the pointer is used
    // for the next check and not after a frame has run.
    auto* second = w.g.create<persistent>(0, 0, "Walls");
    EXPECT_TRUE(second->removed());
    w.frames(1);
    EXPECT_EQ(w.g.count<persistent>(), 1);
    // Compares addresses: the survivor has to be the very first object, not an equal replacement.
    EXPECT_EQ(controller(w.g), &first);
    EXPECT_NEAR(gl.ScreenAndGuiRate.X, 0.8, 1e-9);
    EXPECT_NEAR(gl.ScreenAndGuiRate.Y, 1, 1e-9);
    // One step of the surviving controller takes 0.005 off. A second start-up would have put the
    // value back to 1, and a second controller still stepping could have taken off more.
    EXPECT_DOUBLE_EQ(gl.level_flicker, 0.3 - 0.005);
    EXPECT_DOUBLE_EQ(gl.setting_volue_music, 0.5);
    EXPECT_GE(gl.inputaction_jump.FindTriggerIndex(Value(1), trigger_kind::mouse), 0);
    EXPECT_EQ(w.g.count<KeyMap>(), 1);
    // Three frames before and one after, so the count went on without being reset.
    EXPECT_EQ(first.time, 4);
}

TEST(SecondController, APlayerInARoomWithoutOneCreatesIt) {
    ControllerWorld w;
    // Started through the game itself and not through the world's own start, which leaves the room
    // without a controller.
    w.g.start(w.g.room_id("T_01_first_contact"));
    EXPECT_EQ(controller(w.g), nullptr);
    persistent* c = ensure_controller(w.g);
    ASSERT_NE(c, nullptr);
    // A second call has to find the existing controller and return it, not create another.
    EXPECT_EQ(ensure_controller(w.g), c);
    EXPECT_EQ(w.g.count<persistent>(), 1);
}

TEST(DemoRoom, TheSnailStartsTheControllerAndMovesBySampledInput) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("demo_room"));
    ASSERT_EQ(g.count<persistent>(), 1);
    Instance* snail = g.first(g.kinds.find("player"));
    ASSERT_NE(snail, nullptr);
    double x0 = snail->x;
    // Pressed before the first frame and not released, so the key is already down when the hold on
    // the snail ends.
    h.input->key_down(h.next_frame(), 'D');
    // A fresh room holds the snail for its first 39 frames, then it crawls at 10 px a frame.
    h.frames(41);
    // Of the 41 frames 39 are held, which leaves 2 x 10 = 20 pixels. The start position is read
    // beforehand, so the check does not depend on where the room places the snail.
    EXPECT_DOUBLE_EQ(snail->x, x0 + 20);
}

}  // namespace
}  // namespace vk
