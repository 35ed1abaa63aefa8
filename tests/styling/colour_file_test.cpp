// Colour files: the line format, damaged files, duplicate keys, hue shifts and which override file
// a room reads.
#include <gtest/gtest.h>

#include <functional>

#include "styling/colour.hpp"
#include "core/level_table.hpp"
#include "styling/colour_files.hpp"
#include "styling/levelstyler_underwater.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::rgb;
using test::StylingGame;

// A styler with its palette defaults, created without its creation sequence so that tests can
// feed it lines directly.
struct LineFixture : ::testing::Test {
    StylingGame sg;
    levelstyler* s = nullptr;
    void SetUp() override {
        // The game has to be running before the styler is made, because the styler belongs to it
        // and the tests also look at the globals that colour keys write to.
        sg.start(test::styled_room("r", 4, 4));
        s = static_cast<levelstyler*>(sg.g().create_kind(sg.g().kinds.id_of<levelstyler>(), 0, 0, -1, 0, false, false));
        // No creation sequence has run, so this call alone fills the palette. Tests can then
        // compare against defaults instead of unset values.
        s->palette_defaults();
    }
    // Only reads the lines into the styler and the globals. A hue shift found on the way comes
    // back in the result and is not carried out here; that takes a separate call to
    // apply_hue_shift.
    ColourFileResult apply(std::vector<std::string> lines) { return apply_colour_file_lines(lines, *s, sg.globals()); }
};

// Separates two outcomes that are easy to mix up. Black is a valid colour and reading goes on
// after it, while an empty optional marks a damaged line, which ends the whole file.
TEST(ColourLine, PrefixesNumbersAndDamage) {
    struct Case {
        const char* line;
        std::optional<uint32_t> want;
    };
    // The order is readable lines, then unknown prefixes, then damage. Fractions are rounded, so
    // 1.4 gives 1 and 2.6 gives 3. Hue runs on a scale of 255, so 85 is a third of a turn and
    // gives green. "RG,1,2" has the right two commas and still fails, so the comma count alone
    // does not make a line valid.
    const Case cases[] = {
        {"RGB:1,2,3", rgb(1, 2, 3)},
        {"  RGB : 10 , 20 , 30  ", rgb(10, 20, 30)},  // spaces are removed
        {"RGB:1.4,2.6,3", rgb(1, 3, 3)},
        {"RGB:300,-5,255", rgb(255, 0, 255)},        // brought into range
        {"HSV:0,255,255", rgb(255, 0, 0)},
        {"HSV:85,255,255", rgb(0, 255, 0)},
        {"HSV:170,0,128", rgb(128, 128, 128)},
        {"rgb:1,2,3", 0u},                           // other prefixes give black
        {"XYZ:9,9,9", 0u},
        {"RGB;1,2,3", 0u},
        {"RGB:1,2", std::nullopt},                   // fewer than two commas
        {"RGB:1,2,3,4", std::nullopt},               // more than two
        {"RGB:,2,3", std::nullopt},                  // an empty number
        {"RGB:1,,3", std::nullopt},
        {"RGB:1,2,", std::nullopt},
        {"RGB:one,2,3", std::nullopt},               // text for a number
        {"RGB:1,2,3x", std::nullopt},
        {"RGB:1,2,nan", std::nullopt},
        {"", std::nullopt},
        {",,", std::nullopt},
        {"RG,1,2", std::nullopt},
        {"RGB:\t1,2,3", std::nullopt},               // tabs are not spaces
    };
    // The failing text is printed in quotes, since some cases are empty or differ only in spaces
    // and tabs.
    for (const Case& c : cases) EXPECT_EQ(read_col(c.line), c.want) << '"' << c.line << '"';
}

// Pins the size of the key list and both of its ends. Adding or removing a key changes the count,
// and a new first or last key also changes the name checked there.
TEST(ColourLine, EightyTwoKeys) {
    std::vector<std::string> keys = colour_file_keys();
    EXPECT_EQ(keys.size(), 82u);
    EXPECT_EQ(keys.front(), "Background");
    EXPECT_EQ(keys.back(), "PlayerSpotlightDark");
}

// Sends one file through the different kinds of value: whole colours, colours split into channels,
// plain numbers, switches and a group of three numbers. The targets are spread over the styler,
// Globals and StylingGlobals.
TEST_F(LineFixture, EachValueKindReachesItsTarget) {
    // Lines come as a key followed by its value. Where a key is expected, a blank line or one
    // starting with # is passed over. PostProcessingContrast takes three value lines, one each for
    // red, green and blue.
    auto r = apply({"Background", "RGB: 1, 2, 3", "# a note", "", "Wall A", "HSV: 0, 0, 255", "SnailEye", "RGB:4,5,6",
                    "PostProcessingContrast", "1", "2.5", "-3", "OverlayGradientColorTop", "RGB: 255, 0, 51",
                    "OverlayVignetteAlpha", " 0.5 ", "BloomColor", "RGB:9,8,7", "ColorRotationAllowed", "0",
                    "MinimalistColorMode", "2", "BackgroundStyle", "14", "DialogFileOverlayAlpha", "0.125",
                    "LvlStoryFront", "RGB:3,3,3", "WallBrightnessWhenLightsAreOut", "0.4", "DiscoLightHueSpread", "70"});
    EXPECT_TRUE(r.complete);
    // Counts keys, not value lines: the three numbers of PostProcessingContrast add one, and the
    // note and the blank line add nothing.
    EXPECT_EQ(r.keys_applied, 14);
    Globals& g = sg.globals();
    StylingGlobals& st = sg.styling();
    EXPECT_EQ(s->col_back, rgb(1, 2, 3));
    EXPECT_EQ(s->col_wall_A, rgb(255, 255, 255)) << "spaces in a key line are removed";
    EXPECT_EQ(s->col_snail_eye, rgb(4, 5, 6));
    EXPECT_EQ(g.pp_curve_strength_r, 1);
    EXPECT_EQ(g.pp_curve_strength_g, 2.5);
    EXPECT_EQ(g.pp_curve_strength_b, -3);
    EXPECT_EQ(g.pp_curve_ol_top_r, 1);
    EXPECT_EQ(g.pp_curve_ol_top_g, 0);
    // Overlay colours are kept as channels from 0 to 1, so the blue of 51 becomes 51 / 255 = 0.2.
    EXPECT_DOUBLE_EQ(g.pp_curve_ol_top_b, 0.2);
    EXPECT_EQ(g.pp_curve_vignette_a, 0.5);
    EXPECT_EQ(g.pp_bloom_color, rgb(9, 8, 7));
    EXPECT_FALSE(s->color_rotation_allowed);
    // The file gives 2 here, so a switch is on for a number other than 1 as well; the 0 given to
    // ColorRotationAllowed turns that one off.
    EXPECT_TRUE(s->minimalist_color_mode);
    EXPECT_EQ(s->background_style, 14);
    EXPECT_EQ(s->col_dialog_file_overlay_alpha, 0.125);
    EXPECT_EQ(st.col_lvlselect_lvl_story_front, rgb(3, 3, 3));
    EXPECT_EQ(st.walls_brightness_when_lights_are_out, 0.4);
    EXPECT_EQ(st.col_disco_light_hue_spread, 70);
}

// Key names must match in their capitals, and only spaces are removed from them, not tabs. An
// unknown key does not end the file, unlike a damaged value.
TEST_F(LineFixture, UnknownKeysOtherCapitalsAndTabsAreSkipped) {
    uint32_t wall = s->col_wall, a = s->col_wall_A;
    // Three near misses come before the real key. "wallA" is skipped, then "RGB:1,1,1" is tried as
    // a key and skipped too, and so on until "WallA" takes "RGB:4,4,4". Each miss has its own
    // colour, so a wrong match would show which line caused it.
    auto r = apply({"wallA", "RGB:1,1,1", "Wall\tA", "RGB:2,2,2", "Wall", "RGB:3,3,3", "WallA", "RGB:4,4,4"});
    EXPECT_TRUE(r.complete);
    // A skipped key line is followed by a key line again: its "value" is read as a key and skipped.
    EXPECT_EQ(s->col_wall_A, rgb(4, 4, 4));
    // Guards the check above: if the default were already this colour, it would pass without
    // anything being read.
    EXPECT_NE(a, s->col_wall_A);
    EXPECT_EQ(s->col_wall, wall) << "no key sets col_wall";
}

// Values are stored as they are read, so the last line wins, both for a repeated key and for two
// keys that write to the same field.
TEST_F(LineFixture, LaterDuplicatesWinAndPairedKeysShareTheirTarget) {
    apply({"SnailTheme", "RGB:1,0,0", "SnailGlow", "RGB:2,0,0"});
    EXPECT_EQ(s->col_snail, rgb(2, 0, 0));
    // The same pair in the opposite order. Together with the first call this shows that the
    // position in the file decides, not a fixed rank between SnailTheme and SnailGlow.
    apply({"SnailGlow", "RGB:3,0,0", "SnailTheme", "RGB:4,0,0"});
    EXPECT_EQ(s->col_snail, rgb(4, 0, 0));
    apply({"BackgroundScrollSpeed", "3", "BackgroundScrollSpeedMax", "4"});
    EXPECT_EQ(s->background_scroll_speed, 4);
    apply({"BackgroundScrollSpeedMax", "5", "BackgroundScrollSpeed", "6"});
    EXPECT_EQ(s->background_scroll_speed, 6);
    apply({"Enemies", "RGB:1,1,1", "Enemies", "RGB:8,8,8"});
    EXPECT_EQ(s->col_traps, rgb(8, 8, 8));
    // Shifts replace each other and do not add up: 10 and then 30 leaves 30, not 40.
    auto r = apply({"HueShiftAllColors", "10", "HueShiftAllColors", "30"});
    EXPECT_EQ(r.hue_shift, 30);
}

// There is no rollback and no skipping ahead. Keys read before the damage keep their new values,
// and the rest of the file is ignored even where it is well formed.
TEST_F(LineFixture, ADamagedValueLineEndsTheFileAndKeepsWhatCameBefore) {
    struct Case {
        std::vector<std::string> bad;  // a key and its damaged value lines
    };
    // A blank line is passed over only where a key is expected. After BloomAlpha it stands in the
    // place of a number and counts as damage. In the contrast case the first of three numbers is
    // good and the second is not.
    const Case cases[] = {
        {{"WallA", "RGB:1,2"}},
        {{"WallA", "RGB:1,2,3,4"}},
        {{"WallA", "RGB: , 2, 3"}},
        {{"WallA", "RGB:red,2,3"}},
        {{"WallA"}},  // no value line before the end of the file
        {{"BloomAlpha", "lots"}},
        {{"BloomAlpha", ""}},
        {{"PostProcessingContrast", "1", "x", "3"}},
        {{"OverlayVignetteColor", "RGB:1"}},
        {{"HueShiftAllColors", "?"}},
    };
    for (const Case& c : cases) {
        // All cases share one styler, so the palette is reset first; otherwise the colour set by
        // one case could hide a failure in the next.
        s->palette_defaults();
        uint32_t outline = s->col_wall_outline;
        std::vector<std::string> lines = {"Background", "RGB:5,5,5"};
        lines.insert(lines.end(), c.bad.begin(), c.bad.end());
        // The good key at the end must stay unread. In the case of the lone WallA, this
        // WallOutlineA line lands where the value belongs and is read as a colour; it has no
        // commas, so reading stops there.
        lines.insert(lines.end(), {"WallOutlineA", "RGB:6,6,6"});
        auto r = apply(lines);
        EXPECT_FALSE(r.complete) << c.bad[0];
        EXPECT_EQ(s->col_back, rgb(5, 5, 5)) << c.bad[0];
        EXPECT_EQ(s->col_wall_outline, outline) << c.bad[0] << ": nothing after the damage is read";
        // Counted from zero, the good pair is 0 and 1, the damaged key is 2 and its first value
        // line is 3. In the contrast case the damage sits one line later, hence a lower bound and
        // not an exact number.
        EXPECT_GE(r.stopped_at, 3) << c.bad[0] << ": the first value line after the good key";
    }
}

TEST_F(LineFixture, RandomGarbageNeverCrashes) {
    // The seed is fixed, so a failing run can be repeated with the same files.
    Rng rng(99);
    const std::vector<std::string> keys = colour_file_keys();
    const char* pieces[] = {"RGB:", "HSV:", ",", "1", "255", "-7", ".", "e9", " ", "\t", "x", "\xff", "1e400", "0x10"};
    for (int file = 0; file < 300; ++file) {
        std::vector<std::string> lines;
        // The upper bound of irandom is included, so a file has 0 to 30 lines and the empty file
        // is covered too.
        int n = static_cast<int>(rng.irandom(30));
        for (int l = 0; l < n; ++l) {
            // About four lines in ten are real keys. With garbage alone nearly every line would be
            // skipped as an unknown key and the value readers would hardly run.
            if (rng.chance(0.4)) {
                lines.push_back(keys[static_cast<size_t>(rng.irandom(static_cast<int64_t>(keys.size()) - 1))]);
                continue;
            }
            std::string line;
            int parts = static_cast<int>(rng.irandom(8));
            // Picks from 0 to 13, which covers all 14 pieces. They include numbers too large for a
            // double, hexadecimal text and a byte that is not valid UTF-8.
            for (int p = 0; p < parts; ++p) line += pieces[rng.irandom(13)];
            lines.push_back(line);
        }
        apply(lines);
        // The palette is not reset between files, so the shift runs on whatever mixture the
        // garbage has left, by amounts of up to more than a hundred turns either way.
        apply_hue_shift(*s, sg.globals(), rng.random_range(-30000, 30000));
    }
    // There is nothing to compare: the test passes by getting this far.
    SUCCEED();
}

// ---------------------------------------------------------------- files, hue shifts, overrides

RoomDef styler_room(const std::string& name, const std::string& kind = "levelstyler") {
    // The styler is placed in the room, so starting the room runs its full creation, including the
    // reading of the colour files. LineFixture leaves that part out.
    RoomDef r = test::styled_room(name, 4, 4);
    test::place(r, kind, 0, 0);
    return r;
}

// Fixes the order of work: read the style file, turn the palette by its shift, read the override,
// turn the palette again. A colour therefore gets the turns that come after it was set.
TEST(ColourFiles, TheHueShiftRunsOncePerFileOverEveryListedColour) {
    // The defaults as they stand without files, for comparison.
    StylingGame plain;
    plain.start(styler_room("r"));
    struct {
        uint32_t col_traps;
    } d{plain.styler()->col_traps};

    StylingGame sg;
    // Files must be written before the room starts, because the styler reads them while it is
    // created. The two shifts of 5 and 20 in one file are there to show that only the last one
    // counts.
    sg.write("Colors/2/Normal.txt", "HueShiftAllColors\n5\nHueShiftAllColors\n20\nWallOutlineA\nRGB: 0, 0, 255\n"
                                    "SnailBody\nRGB: 255, 0, 0\nSnailDeath\nRGB: 255, 0, 0\n"
                                    "OverlayGradientColorTop\nRGB: 255, 0, 0\n");
    sg.write("Colors/2/Overrides/r.txt", "HueShiftAllColors\n30\nAIA\nRGB: 0, 255, 0\n");
    sg.start(styler_room("r"));
    levelstyler* s = sg.styler();
    // Named by neither file: turned by the style file's last shift, then by the override's.
    EXPECT_EQ(s->col_traps, get_color_hueshifted(get_color_hueshifted(d.col_traps, 20), 30));
    // Rules out adding up the shifts within a file, which would give 5 + 20 = 25.
    EXPECT_NE(s->col_traps, get_color_hueshifted(get_color_hueshifted(d.col_traps, 25), 30));
    // Set by the style file: both shifts; set by the override: only its own.
    EXPECT_EQ(s->col_wall_outline, get_color_hueshifted(get_color_hueshifted(rgb(0, 0, 255), 20), 30));
    // The override sets this colour after the style file's turn is over, so only the turn of 30
    // reaches it.
    EXPECT_EQ(s->col_ai, get_color_hueshifted(rgb(0, 255, 0), 30));
    // Never shifted.
    EXPECT_EQ(s->col_snail_body, rgb(255, 0, 0));
    // The file sets pure red for both snail colours, so even a small turn would be visible here.
    EXPECT_EQ(s->col_snail_death, rgb(255, 0, 0));
    EXPECT_EQ(s->col_wall, rgb(243, 2, 79));
    EXPECT_EQ(s->col_smiley_1, rgb(0, 128, 0));
    EXPECT_EQ(s->col_player_trail, plain.styler()->col_player_trail);
    EXPECT_EQ(s->col_dialog_file_overlay_alpha, 0.25);
    EXPECT_EQ(sg.globals().pp_bloom_color, 0xFFFFFFu);
    // The overlay colour turns as a whole colour, twice.
    uint32_t top = get_color_hueshifted(get_color_hueshifted(rgb(255, 0, 0), 20), 30);
    // The three channels are put together into one colour before turning, since a hue cannot be
    // turned channel by channel, and are then split again into values from 0 to 1.
    EXPECT_NEAR(sg.globals().pp_curve_ol_top_r, colour_red(top) / 255.0, 1e-9);
    EXPECT_NEAR(sg.globals().pp_curve_ol_top_g, colour_green(top) / 255.0, 1e-9);
    EXPECT_NEAR(sg.globals().pp_curve_ol_top_b, colour_blue(top) / 255.0, 1e-9);
}

TEST(ColourFiles, HueShiftWrapsOnTheFileScale) {
    // A shift of 256 is a whole turn on the files' scale; -25600 also wraps.
    for (uint32_t c : {rgb(255, 0, 0), rgb(20, 200, 90), rgb(10, 10, 200)}) {
        // The comparison is exact, so a whole turn must not lose even one step in a channel. The
        // shift of -25600 is 100 whole turns backwards.
        EXPECT_EQ(get_color_hueshifted(c, 256), c);
        EXPECT_EQ(get_color_hueshifted(c, -25600), c);
        EXPECT_EQ(get_color_hueshifted(c, 0), c);
    }
    // Grey has no saturation, so every hue gives the same grey.
    EXPECT_EQ(get_color_hueshifted(rgb(128, 128, 128), 77), rgb(128, 128, 128)) << "grey has no hue";
}

// Damage ends only the file it is in. WallA has one comma too few, so WallB is never reached, but
// Background keeps its value and the override is still read.
TEST(ColourFiles, ADamagedStyleFileStillHandsOnToTheOverride) {
    StylingGame sg;
    sg.write("Colors/2/Normal.txt", "Background\nRGB: 1, 1, 1\nHueShiftAllColors\n0\nWallA\nRGB: 1, 1\nWallB\nRGB:9,9,9\n");
    sg.write("Colors/2/Overrides/r.txt", "Enemies\nRGB: 2, 2, 2\n");
    sg.start(styler_room("r"));
    levelstyler* s = sg.styler();
    EXPECT_EQ(s->col_back, rgb(1, 1, 1));
    EXPECT_NE(s->col_wall_B, rgb(9, 9, 9));
    EXPECT_EQ(s->col_traps, rgb(2, 2, 2));
    EXPECT_TRUE(sg.g().messages().empty()) << "no message is shown";
}

TEST(ColourFiles, MissingFilesLeaveTheDefaults) {
    StylingGame sg;
    // The setting picks the numbered folder. Scheme 4 has no files here, so the styler must
    // neither borrow the file of scheme 2 nor fail.
    sg.globals().setting_color_scheme = 4;
    sg.write("Colors/2/Normal.txt", "Background\nRGB: 1, 1, 1\n");  // another scheme's file
    sg.start(styler_room("r"));
    EXPECT_EQ(sg.styler()->col_back, 0u);
    EXPECT_EQ(sg.styler()->background_size_min, 10);
}

// The name is the room's display number if the level table has one, otherwise the room's own name;
// the editor's play room keeps its own name even with a number. The water run adds "-inv". An
// underwater styler placed by the room adds it only in the editor's play room.
TEST(ColourFiles, TheOverrideNameByRoomRunAndStyle) {
    struct Case {
        const char* room;
        const char* kind;
        bool water_run;
        const char* display_number;  // the room's row in the level table; nullptr: none
        const char* read;            // the override file that must be read, nullptr for none
    };
    const Case cases[] = {
        {"r", "levelstyler", false, nullptr, "r.txt"},
        {"r", "levelstyler", true, nullptr, "r-inv.txt"},  // swapped to underwater, still "-inv"
        {"T_01", "levelstyler", false, "001", "001.txt"},
        {"T_02", "levelstyler", false, "010.1", "010.1.txt"},
        {"T_02", "levelstyler", true, "010.1", "010.1-inv.txt"},
        {"level_editor_play_mode", "levelstyler", false, "999", "level_editor_play_mode.txt"},
        {"level_editor_play_mode", "levelstyler_underwater", false, nullptr, "level_editor_play_mode-inv.txt"},
        {"level_editor_play_mode", "levelstyler", true, nullptr, "level_editor_play_mode-inv.txt"},
        {"r", "levelstyler_underwater", false, nullptr, "r.txt"},
        {"r", "levelstyler", false, "../evil", nullptr},  // a name that cannot name a file
    };
    // T_01.txt and T_02.txt are never expected. They would be picked up if a room with a display
    // number were looked up by its own name.
    const char* candidates[] = {"r.txt", "r-inv.txt", "001.txt", "010.1.txt", "010.1-inv.txt", "level_editor_play_mode.txt",
                                "level_editor_play_mode-inv.txt", "T_01.txt", "T_02.txt"};
    for (const Case& c : cases) {
        // Each case needs its own game, because files, level rows and the water run setting would
        // otherwise carry over.
        StylingGame sg;
        // Each candidate names itself in the background colour's red channel.
        for (size_t k = 0; k < std::size(candidates); ++k)
            sg.write(std::string("Colors/2/Overrides/") + candidates[k],
                     "Background\nRGB: " + std::to_string(k + 1) + ", 0, 0\n");
        // Set before the room starts, since the styler picks its file while it is created.
        sg.globals().save_pump_is_inverted = c.water_run;
        sg.g().add_room(styler_room(c.room, c.kind));
        const RoomId id = sg.g().room_id(c.room);
        // The row refers to the room by its id, so the room has to be added first.
        if (c.display_number) level_dat_add(sg.g(), id, 1, "", c.display_number, {}, false, 1, {});
        sg.g().start(id);
        levelstyler* s = sg.styler();
        ASSERT_NE(s, nullptr);
        int red = colour_red(s->col_back);
        // Red 0 is the default background and means that no override was read. Otherwise red minus
        // 1 is the place in the list: red 3 leads to candidates[2], which is 001.txt.
        std::string got = red >= 1 && red <= static_cast<int>(std::size(candidates)) ? candidates[red - 1] : "";
        EXPECT_EQ(got, c.read ? c.read : "") << c.room << " " << c.kind << " water run " << c.water_run;
    }
}

TEST(ColourFiles, ScheduleTheDarkLevelOneFrameAfterReading) {
    StylingGame sg;
    sg.write("Colors/2/Normal.txt", "BackgroundInDarkness\nRGB: 3, 4, 5\n");
    RoomDef r = styler_room("r");
    test::place(r, "dark_level", 0, 0);
    sg.start(r);
    // The darkness colour has been read by now, but the background still has its default; the
    // change comes with the first frame.
    EXPECT_EQ(sg.styler()->col_back, 0u);
    sg.h->frames(1);
    EXPECT_EQ(sg.styler()->col_back, rgb(3, 4, 5));
    // The colour must reach the room's background layer in the same frame, not only the styler's
    // field.
    EXPECT_EQ(sg.g().layer("OutsideRoom")->bg_colour, rgb(3, 4, 5));
}

}  // namespace
}  // namespace vk
