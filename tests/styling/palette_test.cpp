// The level styler's palette: defaults, the values only creation sets, reloads, the lookup by
// name and the other creation steps.
#include <gtest/gtest.h>

#include <set>

#include "styling/colour.hpp"
#include "styling/dark_level.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::rgb;
using test::StylingGame;

// Builds the 8 by 6 room these tests start in, with a levelstyler at its origin. The name matters
// in one test: a room called "menu" keeps the conveyor speed that was already set.
RoomDef room_with_styler(const std::string& name = "r") {
    RoomDef r = test::styled_room(name, 8, 6);
    test::place(r, "levelstyler", 0, 0);
    return r;
}

// No colour file is written before the start, so what the palette holds here comes from the
// styler's own defaults.
TEST(LevelstylerPalette, DefaultsWithoutColourFiles) {
    StylingGame sg;
    sg.start(room_with_styler());
    levelstyler* s = sg.styler();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* field;
        uint32_t want;
    };
    // Derived defaults take the values set earlier in the same palette step.
    const Case cases[] = {
        {"col_back", 0},
        {"col_back_pattern", rgb(27, 0, 0)},
        {"col_back_in_darkness", 0},
        {"col_back_pattern_in_darkness", rgb(27, 0, 0)},
        {"col_wall", rgb(243, 2, 79)},
        {"col_wall_A", rgb(102, 93, 77)},   // grey 85 blended 0.1 toward the outline
        {"col_wall_B", rgb(255, 144, 0)},   // red blended 0.9 toward the outline
        {"col_wall_outline", rgb(255, 160, 0)},
        {"col_wall_outline2", rgb(255, 200, 90)},
        {"col_ai", rgb(200, 43, 154)},      // HSV 225, 200, 200
        {"col_ai2", rgb(200, 43, 80)},      // HSV 245, 200, 200
        {"col_ai_inback", rgb(200, 43, 154)},
        {"col_snail", rgb(19, 102, 236)},
        {"col_snail_flare", rgb(19, 102, 236)},
        {"col_traps", rgb(188, 54, 41)},    // HSV 4, 200, 188
        {"col_spike_warning", rgb(255, 160, 0)},
        {"col_unicorn", rgb(200, 43, 154)},
        {"col_light_ocean", rgb(208, 224, 251)},
        {"col_dialog_file_overlay", rgb(10, 51, 118)},
        {"col_bubbles", 0xFFFFFF},
        {"col_underw_currents", rgb(255, 160, 0)},
        {"col_conveyor_belts", rgb(255, 160, 0)},
        {"col_doors", rgb(19, 102, 236)},
        {"col_dialog_files", rgb(19, 102, 236)},
        {"col_currupted_antenna", rgb(255, 0, 0)},
        {"col_finalboss_3", rgb(255, 255, 0)},
        {"col_td_turret_3", rgb(0, 128, 0)},
        {"col_snail_outline", rgb(18, 20, 66)},
        {"col_snail_eye", rgb(183, 184, 229)},
        {"col_player_spotlight", rgb(0, 5, 20)},
        {"col_smiley_1", rgb(0, 128, 0)},
    };
    for (const Case& c : cases) {
        auto v = levelstyler_palette_value(sg.g(), c.field);
        // The assertion ends the test at the first name that does not resolve, so the dereference
        // below never meets an empty optional.
        ASSERT_TRUE(v.has_value()) << c.field;
        EXPECT_EQ(static_cast<uint32_t>(*v), c.want) << c.field;
    }
    // The alpha is read from the field because the loop above casts to an integer, which would
    // turn 0.25 into 0.
    EXPECT_DOUBLE_EQ(s->col_dialog_file_overlay_alpha, 0.25);
    EXPECT_EQ(s->str_load_colors, "Normal.txt");
    EXPECT_EQ(s->background_size_min, 10);
    EXPECT_EQ(s->background_parallax_max, 0.5);
    // The hue is derived from rgb(255, 160, 0), the default of col_wall_outline. It is a computed
    // double, so it is compared with a tolerance.
    EXPECT_NEAR(s->hue, colour_get_hue(rgb(255, 160, 0)), 1e-9);
    // The tint of the area outside the room.
    EXPECT_EQ(sg.g().layer("OutsideRoom")->bg_colour, 0u);
}

TEST(LevelstylerPalette, ReloadKeepsTheCreationOnlyValuesAndANewRoomStartsFresh) {
    StylingGame sg;
    // Must be written before the start, because creation reads it. It mixes fields a reload resets
    // (Background, BackgroundScaleMin) with fields only creation sets, so the second half of the
    // test can tell the two groups apart.
    sg.write("Colors/2/Normal.txt",
             "SnailBody\nRGB: 1, 2, 3\nSmiley1\nRGB: 4, 5, 6\nPlayerSpotlight\nRGB: 7, 8, 9\n"
             "BackgroundParallaxMin\n0.75\nBackground\nRGB: 9, 9, 9\nBackgroundScaleMin\n4\n");
    sg.start(room_with_styler());
    levelstyler* s = sg.styler();
    EXPECT_EQ(s->col_snail_body, rgb(1, 2, 3));
    EXPECT_EQ(s->col_back, rgb(9, 9, 9));
    EXPECT_EQ(s->background_size_min, 4);

    // The file changes; a reload runs the palette defaults and the files again.
    sg.write("Colors/2/Normal.txt", "Enemies\nRGB: 7, 7, 7\n");
    // The flag is a request: the next frame carries out the reload and clears it.
    sg.styling().levelstyler_colors_need_to_be_reloaded = true;
    sg.h->frames(1);
    EXPECT_FALSE(sg.styling().levelstyler_colors_need_to_be_reloaded);
    // The second file names only Enemies, so every other value checked below is either a default
    // put back or a value kept from creation.
    EXPECT_EQ(s->col_traps, rgb(7, 7, 7));
    EXPECT_EQ(s->col_back, 0u) << "palette defaults run again";
    EXPECT_EQ(s->background_size_min, 10) << "the palette step resets the scale";
    EXPECT_EQ(s->col_snail_body, rgb(1, 2, 3)) << "creation only";
    EXPECT_EQ(s->col_smiley_1, rgb(4, 5, 6)) << "creation only";
    EXPECT_EQ(s->col_player_spotlight, rgb(7, 8, 9)) << "creation only";
    EXPECT_EQ(s->background_parallax_min, 0.75) << "creation only";

    // The restart creates a new styler, which reads the second file. That file has no SnailBody,
    // Smiley1 or BackgroundParallaxMin, so those fields fall back to their creation defaults.
    sg.g().restart_room();
    sg.h->frames(1);
    // The old pointer belongs to the styler of the room before the restart, so it has to be
    // fetched again.
    s = sg.styler();
    EXPECT_EQ(s->col_snail_body, rgb(60, 92, 153));
    EXPECT_EQ(s->col_smiley_1, rgb(0, 128, 0));
    EXPECT_EQ(s->background_parallax_min, 0.25);
}

// No frame is run after the start, so it is the start itself that has to clear the request.
TEST(LevelstylerPalette, ReloadAskedBeforeTheRoomBeganIsDropped) {
    StylingGame sg;
    sg.styling().levelstyler_colors_need_to_be_reloaded = true;
    sg.start(room_with_styler());
    EXPECT_FALSE(sg.styling().levelstyler_colors_need_to_be_reloaded);
}

TEST(LevelstylerPalette, LookupByNameResolvesEveryPaletteFieldAndNothingElse) {
    StylingGame sg;
    EXPECT_FALSE(levelstyler_palette_value(sg.g(), "col_snail").has_value()) << "no styler yet";
    RoomDef r = test::styled_room("r", 4, 4);
    test::place(r, "levelstyler_underwater", 0, 0);  // a variant answers for the styler
    sg.start(r);
    std::vector<std::string> names = levelstyler_palette_names();
    // The list and the set of its names have the same size, which rules out duplicates. A new
    // palette field changes both numbers.
    EXPECT_EQ(names.size(), 47u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 47u);
    levelstyler* s = sg.styler();
    // Changing the fields directly shows that the lookup reads the live styler and not a table of
    // defaults.
    s->col_doors = rgb(1, 2, 3);
    s->col_dialog_file_overlay_alpha = 0.6;
    for (const std::string& n : names) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(n.rfind("col_", 0), 0u) << n;
        EXPECT_TRUE(levelstyler_palette_value(sg.g(), n).has_value()) << n;
    }
    EXPECT_EQ(*levelstyler_palette_value(sg.g(), "col_doors"), rgb(1, 2, 3));
    EXPECT_DOUBLE_EQ(*levelstyler_palette_value(sg.g(), "col_dialog_file_overlay_alpha"), 0.6);
    EXPECT_EQ(*levelstyler_palette_value(sg.g(), "col_wall_outline"), s->col_wall_outline);
    // The editor catalogue's preview colours.
    for (const char* n : {"col_snail", "col_traps", "col_wall_outline", "col_wall_A", "col_wall_B", "col_wall_outline2",
                          "col_ai", "col_ai_inback", "col_snail_shell", "col_snail_eye", "col_doors", "col_bubbles",
                          "col_underw_currents", "col_conveyor_belts", "col_exploration_point", "col_smiley_1",
                          "col_td_turret_3"})
        EXPECT_TRUE(levelstyler_palette_value(sg.g(), n).has_value()) << n;
    // str_load_colors and hue are real members of the styler but not palette fields. The empty
    // name and the bare prefix check that a partial match is not enough.
    for (const char* n : {"col_nothing", "str_load_colors", "hue", "", "col_"})
        EXPECT_FALSE(levelstyler_palette_value(sg.g(), n).has_value()) << n;
}

TEST(LevelstylerCreation, ReseedsThePlayGeneratorFromItself) {
    StylingGame sg;
    sg.g().rng.set_seed(77);
    // A twin generator with the same seed predicts the draw the styler makes at creation. The test
    // passes only if that draw is the first one taken from the play generator, and if nothing else
    // draws after the reseed.
    Rng expect(77);
    auto seed = static_cast<uint64_t>(std::floor(expect.random(100000)));
    sg.start(room_with_styler());
    Rng after(seed);
    EXPECT_EQ(sg.g().rng.next_u64(), after.next_u64()) << "the generator runs on from the new seed";
}

TEST(LevelstylerCreation, ConveyorSpeedByDifficultyExceptInTheMenuRoom) {
    for (int d = 0; d < 4; ++d) {
        StylingGame sg;
        // Has to be set before the start, since creation reads it. Difficulties 0 to 3 give speeds
        // 2, 4, 6 and 8.
        sg.globals().save_difficulty = d;
        sg.start(room_with_styler());
        EXPECT_EQ(sg.globals().conveyor_belt_speed, 2.0 * (d + 1)) << d;
        EXPECT_EQ(sg.styler()->difficulty_backup, d);
    }
    StylingGame menu;
    // 5 is not a speed that any of the four difficulties gives, so a write by the styler would
    // show.
    menu.globals().conveyor_belt_speed = 5;
    menu.start(room_with_styler("menu"));
    EXPECT_EQ(menu.globals().conveyor_belt_speed, 5);
}

TEST(LevelstylerCreation, CreationOnlyGlobalsAreResetInEveryRoom) {
    StylingGame sg;
    // Each value set here differs from the one expected after the start, so a global that creation
    // leaves alone fails its check. For pp_curve_mid_r it is the reverse: 0.9 has to survive.
    sg.styling().walls_brightness_when_lights_are_out = 0.1;
    sg.styling().col_disco_light_alpha = 0.9;
    sg.styling().col_lvlselect_lvl_story_front = 1;
    sg.globals().pp_bloom_strength = 3;
    sg.globals().pp_curve_mid_r = 0.9;  // curve values keep what was last set
    sg.globals().glitchA = 4;
    sg.start(room_with_styler());
    EXPECT_EQ(sg.styling().walls_brightness_when_lights_are_out, 0.7);
    EXPECT_EQ(sg.styling().col_disco_light_alpha, 0.3);
    EXPECT_EQ(sg.styling().col_lvlselect_lvl_story_front, rgb(0, 0, 255));
    EXPECT_EQ(sg.globals().pp_bloom_strength, 1);
    EXPECT_EQ(sg.globals().pp_curve_mid_r, 0.9);
    EXPECT_EQ(sg.globals().glitchA, 0);
}

TEST(LevelstylerCreation, HatElevenShufflesOncePerStyler) {
    StylingGame sg;
    int shuffles = 0;
    // Replaces the hook with a counter, before the start because the styler calls it while it is
    // being created.
    sg.g().state<StylingHooks>().aprilfools_randomizer = [&](Game&) {
        ++shuffles;
        return true;
    };
    sg.globals().save_equipped_hat = 11;
    sg.start(room_with_styler());
    EXPECT_EQ(shuffles, 1);
    sg.styling().levelstyler_colors_need_to_be_reloaded = true;
    sg.h->frames(2);
    EXPECT_EQ(shuffles, 1) << "a reload runs the palette step again but not the shuffle";
    // A new styler is created with the room, and the hat is still 11, so the hook runs a second
    // time.
    sg.g().restart_room();
    sg.h->frames(1);
    EXPECT_EQ(shuffles, 2);
}

TEST(LevelstylerFrame, CopiesUnderwaterAndLetsTheGlitchDecay) {
    StylingGame sg;
    sg.start(room_with_styler());
    sg.globals().glitchA = 1;
    sg.styler()->underwater = true;
    // Each frame multiplies glitchA by 0.9, so two frames take it from 1 to 0.9 and then to 0.81.
    sg.h->frames(2);
    EXPECT_TRUE(sg.globals().underwater);
    EXPECT_NEAR(sg.globals().glitchA, 0.81, 1e-12);
}

}  // namespace
}  // namespace vk
