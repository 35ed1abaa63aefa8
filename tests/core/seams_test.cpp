// The seams between the subsystems as the game's own setup leaves them, and what the game does
// through them.
#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/progress_hooks.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "loca/loca_objects.hpp"
#include "player/player_death.hpp"
#include "player/wall.hpp"
#include "runtime/draw.hpp"
#include "runtime/room_loader.hpp"
#include "runtime/sounds.hpp"
#include "styling/effects.hpp"
#include "styling/level_start_sound.hpp"
#include "styling/levelstyler.hpp"

namespace vk {
namespace {

// True when the hook holds something other than what a fresh table holds.
template <class Table, class F>
bool replaced(Game& g, F Table::*hook) {
    // One default-built table per hook type serves as the reference for what a hook holds before
    // any setup.
    static const Table fresh{};
    const F& now = g.state<Table>().*hook;
    // std::function objects cannot be compared with each other, so the types of the stored
    // callables are compared instead. Each lambda has a type of its own, while plain functions of
    // one signature share theirs. An empty hook counts as not replaced, and anything placed in a
    // hook that is empty by default counts as replaced.
    return now && (!(fresh.*hook) || now.target_type() != (fresh.*hook).target_type());
}

TEST(Seams, TheGamesSetupInstallsEverySeamWhoseProviderIsRegistered) {
    test::Harness h(true);
    Game& g = h.g();
    // A row pairs a seam with the state expected after setup. The seam objects answer through
    // built(), the hook tables are compared with a fresh table, and the loca hooks need only be
    // non-empty. The name is printed when a row fails, so it should point to one hook.
    struct Row {
        const char* seam;
        bool provider_registered;
        std::function<bool(Game&)> installed;
    };
    const Row rows[] = {
        // Providers that are built.
        {"fonts", true, [](Game& g) { return font_seam(g).built(); }},
        {"voice lines", true, [](Game& g) { return voice_lines(g).built(); }},
        {"menus", true, [](Game& g) { return menu_seam(g).built(); }},
        {"story world", true, [](Game& g) { return world_seam(g).built(); }},
        {"level editor", true, [](Game& g) { return editor_seam(g).built(); }},
        {"core: LaunchFullScreen", true, [](Game& g) { return replaced(g, &CoreServices::LaunchFullScreen); }},
        {"core: run_queued_power_grid_update", true,
         [](Game& g) { return replaced(g, &CoreServices::run_queued_power_grid_update); }},
        {"effects: point_move_contact", true, [](Game& g) { return replaced(g, &EffectHooks::point_move_contact); }},
        {"effects: wall_at", true, [](Game& g) { return replaced(g, &EffectHooks::wall_at); }},
        {"core: colgrid_ini", true, [](Game& g) { return replaced(g, &CoreServices::colgrid_ini); }},
        {"core: colgrid_fill", true, [](Game& g) { return replaced(g, &CoreServices::colgrid_fill); }},
        {"core: colgrid_destroy", true, [](Game& g) { return replaced(g, &CoreServices::colgrid_destroy); }},
        {"core: load_save_slot_data", true, [](Game& g) { return replaced(g, &CoreServices::load_save_slot_data); }},
        {"core: load_empty_game", true, [](Game& g) { return replaced(g, &CoreServices::load_empty_game); }},
        {"core: save_settings_exists", true, [](Game& g) { return replaced(g, &CoreServices::save_settings_exists); }},
        {"core: load_settings", true, [](Game& g) { return replaced(g, &CoreServices::load_settings); }},
        {"core: save_settings", true, [](Game& g) { return replaced(g, &CoreServices::save_settings); }},
        {"core: level_dat_ini", true, [](Game& g) { return replaced(g, &CoreServices::level_dat_ini); }},
        {"core: difficulty_reaction_time_calc", true,
         [](Game& g) { return replaced(g, &CoreServices::difficulty_reaction_time_calc); }},
        {"core: speedrun_advance", true, [](Game& g) { return replaced(g, &CoreServices::speedrun_advance); }},
        {"core: speedrun_draw_gui", true, [](Game& g) { return replaced(g, &CoreServices::speedrun_draw_gui); }},
        {"core: fade_to_room", true, [](Game& g) { return replaced(g, &CoreServices::fade_to_room); }},
        {"core: music_fade_out_all", true, [](Game& g) { return replaced(g, &CoreServices::music_fade_out_all); }},
        {"core: loca_find_available", true, [](Game& g) { return replaced(g, &CoreServices::loca_find_available); }},
        {"core: preselect_correct_languages", true,
         [](Game& g) { return replaced(g, &CoreServices::preselect_correct_languages); }},
        {"core: loca_text_load", true, [](Game& g) { return replaced(g, &CoreServices::loca_text_load); }},
        {"core: loca_load_all_audio_into_memory", true,
         [](Game& g) { return replaced(g, &CoreServices::loca_load_all_audio_into_memory); }},
        {"core: loca_text", true, [](Game& g) { return replaced(g, &CoreServices::loca_text); }},
        {"core: loca_voice_languages", true, [](Game& g) { return replaced(g, &CoreServices::loca_voice_languages); }},
        {"core: loca_text_languages", true, [](Game& g) { return replaced(g, &CoreServices::loca_text_languages); }},
        {"core: font_aiTalk", true, [](Game& g) { return replaced(g, &CoreServices::font_aiTalk); }},
        {"core: arabLineBreakModeEnabled", true,
         [](Game& g) { return replaced(g, &CoreServices::arabLineBreakModeEnabled); }},
        {"core: arab_draw_text_ext_transformed", true,
         [](Game& g) { return replaced(g, &CoreServices::arab_draw_text_ext_transformed); }},
        {"core: arab_string_width_ext", true, [](Game& g) { return replaced(g, &CoreServices::arab_string_width_ext); }},
        {"core: arab_string_height_ext", true,
         [](Game& g) { return replaced(g, &CoreServices::arab_string_height_ext); }},
        {"core: draw_text_in_box", true, [](Game& g) { return replaced(g, &CoreServices::draw_text_in_box); }},
        {"progress: set_levelstyler_difficulty_backup", true,
         [](Game& g) { return replaced(g, &ProgressHooks::set_levelstyler_difficulty_backup); }},
        {"progress: set_levelstyler_difficulty_set_by_ai", true,
         [](Game& g) { return replaced(g, &ProgressHooks::set_levelstyler_difficulty_set_by_ai); }},
        {"progress: room_has_dont_restart_marker", true,
         [](Game& g) { return replaced(g, &ProgressHooks::room_has_dont_restart_marker); }},
        {"styling: update_conveyor_visuals", true,
         [](Game& g) { return replaced(g, &StylingHooks::update_conveyor_visuals); }},
        {"loca: save_settings", true, [](Game& g) { return bool(loca(g).hooks.save_settings); }},
        {"loca: unlock_sound", true, [](Game& g) { return bool(loca(g).hooks.unlock_sound); }},
        {"loca: camera_centre", true, [](Game& g) { return bool(loca(g).hooks.camera_centre); }},
        {"loca: col_ai", true, [](Game& g) { return bool(loca(g).hooks.col_ai); }},
        {"styling: aprilfools_randomizer", true,
         [](Game& g) { return replaced(g, &StylingHooks::aprilfools_randomizer); }},
    };
    // Comparing with the flag, instead of expecting true, lets a row with false state that a seam
    // must still hold its default.
    for (const Row& r : rows) EXPECT_EQ(r.installed(g), r.provider_registered) << r.seam;
}

// Input keeps its part of the controller's globals in a struct of its own; after the game's setup
// that part is the controller's, so what input writes is what the controller reads.
TEST(Seams, TheSetupMakesInputsGlobalsThePartOfTheControllers) {
    // The game is built by hand here, so setup_game is the one step between the bare backends and
    // the checks.
    HeadlessOptions o;
    Game g(make_headless_backends(o));
    setup_game(g);
    ASSERT_TRUE(g.has_state<Globals>());
    // The addresses are compared, not the values: two separate structs could hold equal values and
    // still drift apart later. The cast gives the InputGlobals part inside Globals, and the state
    // lookup must return that same object.
    EXPECT_EQ(&g.state<InputGlobals>(), static_cast<InputGlobals*>(&g.state<Globals>()));
    for (const std::string& line : g.log_lines()) EXPECT_EQ(line.find("shared base part"), std::string::npos) << line;
}

TEST(Seams, ACallIntoASubsystemThatIsNotBuiltIsLoggedOncePerCall) {
    test::Harness h(true);
    Game& g = h.g();
    auto count = [&g](const std::string& line) {
        // Counts whole lines that match exactly, so the expected text has to include the subsystem
        // and the function name.
        return std::count(g.log_lines().begin(), g.log_lines().end(), line);
    };
    // The voice is built in the game; its null implementation still answers where none is installed.
    VoiceLines null_voice;
    // These null objects are local and are called directly, because the seams installed in the
    // game are built and would not log.
    MenuSeam null_menus;
    EditorSeam null_editor;
    // Three rounds must leave one line per function, so a call made every frame does not flood the
    // log. The null answers are checked as well: false for a voice line and -1 for a level index.
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(null_voice.aivl_play(g, "idle", 2));
        null_menus.open_close_pause_menu(g);
        EXPECT_EQ(null_editor.determine_next_level_index(g, 4), -1);
    }
    // A second function of the same null object still gets its own line, so the log is limited by
    // function and not by subsystem.
    null_voice.aivl_event_win(g);
    EXPECT_EQ(count("not built: voice lines: aivl_play"), 1);
    EXPECT_EQ(count("not built: voice lines: aivl_event_win"), 1);
    EXPECT_EQ(count("not built: menus: open_close_pause_menu"), 1);
    EXPECT_EQ(count("not built: level editor: determine_next_level_index"), 1);
}

// ---------------------------------------------------------------- through the real setup

struct SetUpGame {
    // The harness must stay declared before the reference: members are initialised in declaration
    // order, and g is taken from h.
    test::Harness h{true};
    Game& g = h.g();
    // The controller comes first, in a room of its own, so that the snail a campaign room places
    // finds it there and starts no empty game over the values a test sets.
    SetUpGame() {
        // The room has to exist before the game can start in it, and the controller is made once
        // that room is running. The level data comes last, ready for tests that mark levels as
        // beaten before they enter a room.
        g.add_room(shell_room(g, "seams_start_room"));
        g.start(id("seams_start_room"));
        ensure_controller(g);
        level_dat_ini(g);
    }
    RoomId id(const std::string& name) { return g.room_id(name); }
    // Goes to the named room, its code placing what `place` makes in place of what the room's
    // layout placed (only the room's name and place in the order count).
    void start(const std::string& room, std::function<void(Game&)> place) {
        // The code is set before the room change so that it is there when the room is entered. The
        // function is moved into the lambda because it runs later, when the caller's argument may
        // be gone.
        g.set_room_code(room, [place = std::move(place)](Game& game) {
            // Works on a copy of the list, since destroying instances while walking the game's own
            // list could disturb the walk. Persistent instances stay, because the controller must
            // survive the change of room.
            const std::vector<Instance*> placed = game.instances();
            for (Instance* i : placed)
                if (!i->persistent) game.destroy(i, false);
            place(game);
        });
        g.goto_room(id(room));
        // The frame lets the requested room change take place.
        h.frames(1);
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_EQ(g.room(), id(room));
    }
};

TEST(SeamsInTheGame, AComeBackLaterWallGoesOnceTheRoomWasBeatenOnAnyDifficulty) {
    // -1 stands for a level that was not beaten; 0 and 2 are two different difficulties, and
    // either one must remove the wall.
    for (int beaten : {-1, 0, 2}) {
        SetUpGame s;
        // The result is stored before the room starts, so the wall finds it when it is created.
        if (beaten >= 0) level_dat_set_beaten_on_diff(s.g, s.id("T_03_first_lowjump"), beaten);
        s.start("T_03_first_lowjump", [](Game& g) { g.create_by_name("wall_come_back_later", 600, 600, "Instances"); });
        EXPECT_EQ(s.g.exists<wall_come_back_later>(), beaten < 0) << "beaten on " << beaten;
    }
}

TEST(SeamsInTheGame, TheFirstRoomReadsItsOverrideByItsDisplayNumber) {
    SetUpGame s;
    // The path uses the scheme that is set now, so the test does not depend on which scheme is the
    // default.
    const int scheme = s.g.state<Globals>().setting_color_scheme;
    // The file must be there before the styler is created. Its name is the display number padded
    // to three digits, 001 for the first room.
    ASSERT_TRUE(s.g.files().write("Colors/" + std::to_string(scheme) + "/Overrides/001.txt",
                                  "Background\nRGB: 12, 34, 56\n"));
    s.start("T_01_first_contact", [](Game& g) { g.create_by_name("levelstyler", 0, 0, "Instances"); });
    levelstyler* st = find_levelstyler(s.g);
    ASSERT_NE(st, nullptr);
    // Colours are packed with red in the lowest byte: 12, 34, 56 becomes 0x38220C.
    EXPECT_EQ(st->col_back, 12u | (34u << 8) | (56u << 16));
}

TEST(SeamsInTheGame, BrainWritingsFollowTheSavedHeartInThePalettesAIColour) {
    // Both writings are placed in each round, and the saved flag decides which one remains: the
    // first while the heart is broken, the second once it is fixed.
    for (bool fixed : {false, true}) {
        SetUpGame s;
        s.g.state<Globals>().save_heart_fixed = fixed;
        s.start("T_02_first_jumpies", [](Game& g) {
            g.create_by_name("levelstyler", 0, 0, "Instances");
            g.create_by_name("draw_text_in_brain", 300, 300, "Instances");
            g.create_by_name("draw_text_in_brain_after", 600, 300, "Instances");
        });
        EXPECT_EQ(s.g.exists<draw_text_in_brain>(), !fixed);
        EXPECT_EQ(s.g.exists<draw_text_in_brain_after>(), fixed);
        levelstyler* st = find_levelstyler(s.g);
        ASSERT_NE(st, nullptr);
        // The colour changes after the writing was created, so the check passes only if drawing
        // reads the palette at that moment and not a copy taken earlier.
        st->col_ai = 0x3366CC;
        // Recording must be on before the frames run, or the list of drawn texts stays empty.
        loca(s.g).record_drawn = true;
        s.h.frames(3, true);
        ASSERT_FALSE(loca(s.g).drawn.empty());
        EXPECT_EQ(loca(s.g).drawn.back().colour, 0x3366CCu);
    }
}

TEST(SeamsInTheGame, TheFadeBannerDrawsInTheLanguagesFont) {
    SetUpGame s;
    Draw& d = s.g.draw();
    // If both fonts were the same, the last check would hold even when the seam did nothing.
    ASSERT_NE(loca_font(s.g), d.default_font()) << "the text tables loaded a font of their own";
    // Starts from the default font so that the change can only come from the seam call.
    d.set_font(d.default_font());
    font_seam(s.g).use_text_font(s.g);
    EXPECT_EQ(d.font(), loca_font(s.g));
}

TEST(SeamsInTheGame, ARoomWithASnailAndAStylerSoundsItsStartOnceAtThreeQuarterGain) {
    // The round without a snail shows that a styler alone does not sound the start.
    for (bool with_snail : {true, false}) {
        SCOPED_TRACE(with_snail);
        SetUpGame s;
        s.start("T_02_first_jumpies", [with_snail](Game& g) {
            g.create_by_name("levelstyler", 0, 0, "Instances");
            if (with_snail) g.create_by_name("player", 300, 900, "Player");
        });
        const SoundAsset start = s.g.sounds().find(snd_level_start);
        // A missing asset would make the silent round pass for the wrong reason, so it is ruled
        // out first.
        ASSERT_NE(start, no_sound_asset);
        s.h.frames(3);
        const std::vector<VoiceId> v = s.g.sounds().voices(start);
        ASSERT_EQ(v.size(), with_snail ? 1u : 0u);
        // The gain is read from the audio device, so this covers what is really played.
        if (with_snail) EXPECT_DOUBLE_EQ(s.g.sounds().device()->gain(v[0]), 0.75);
        s.h.frames(20);
        // The sound may have ended by now, so zero voices are fine; two would mean that it was
        // started again.
        EXPECT_LE(s.g.sounds().voices(start).size(), 1u) << "once";
    }
}

TEST(SeamsInTheGame, TheStylersBeatFlipsTheBeltsAndTheyShowIt) {
    SetUpGame s;
    s.start("T_02_first_jumpies", [](Game& g) {
        g.create_by_name("levelstyler", 0, 0, "Instances");
        g.create_by_name("conveyor_belt", 300, 960, "Instances");
    });
    // The belt gets its first frames before its sprite is read, and it must begin with the one for
    // the right.
    s.h.frames(2);
    Instance* belt = first_named(s.g, "conveyor_belt");
    levelstyler* st = find_levelstyler(s.g);
    // Both pointers are used below, so a missing instance has to end the test here.
    ASSERT_TRUE(belt && st);
    ASSERT_EQ(belt->sprite_index, s.g.sprites.find("spr_conveyor_belt_r"));
    // Every second beat flips the shared direction.
    st->user(1);
    // Two beats make one flip, so the direction ends at -1. The belt's sprite is checked right
    // after, with no frame in between, so the beat itself must update it.
    st->user(1);
    EXPECT_EQ(s.g.state<Globals>().conveyor_belt_direction, -1);
    EXPECT_EQ(belt->sprite_index, s.g.sprites.find("spr_conveyor_belt_l"));
}

TEST(SeamsInTheGame, ADeathInAGlitchyStyleJoltsTheCamera) {
    for (bool glitchy : {false, true}) {
        SCOPED_TRACE(glitchy);
        SetUpGame s;
        s.start("T_02_first_jumpies", [](Game& g) {
            g.create_by_name("levelstyler", 0, 0, "Instances");
            g.create_by_name("player", 300, 900, "Player");
        });
        s.h.frames(2);
        Instance* st = first_named(s.g, "levelstyler");
        ASSERT_NE(st, nullptr);
        // The field is looked up by name through the kind, the way generic code reaches it,
        // because the pointer here is a plain Instance. Both values are set explicitly, so the
        // style's own choice does not matter.
        s.g.kinds.find_field(st->kind(), "glitchy")->set(*st, Value(glitchy));
        Globals& gl = s.g.state<Globals>();
        // Cleared first, so a non-zero strength afterwards can only come from this death.
        gl.glitchA = 0;
        player_death(s.g, 90, 1);
        // The jolt sets the glitch shader's strength; a plain death only shakes.
        EXPECT_EQ(gl.glitchA != 0, glitchy);
    }
}

}  // namespace
}  // namespace vk
