// The style variants: each one's water-run swap and the rooms where it never swaps, the palettes,
// the winter snow, the glitchy forms and the fixed colours.
#include <gtest/gtest.h>

#include "styling/backgrounds.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler_disco.hpp"
#include "styling/levelstyler_variants.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// Registered under the kind name "player", since StylingGame leaves the real snail out. It carries
// just the one field that a styler swap has to keep in step with the new style.
class swap_player : public Instance {
public:
    // Starts false, so after a swap to a styler whose own underwater is true, the comparison
    // passes only if the swap really wrote this field.
    bool underwater = false;
};

// Gives the registered kind name, which tells the variants apart even though styler() returns
// every one of them as a plain levelstyler pointer.
std::string kind_name(Game& g, const Instance& i) { return g.kinds.info(i.kind()).name; }

// Places each variant in a named room twice, once with the water run on and once without, and
// compares the kind of the styler left after the start. No frame is run in between, so the swap
// has to be complete by the time start returns.
TEST(StyleVariants, EachVariantsWaterRunSwap) {
    struct Case {
        const char* placed;
        const char* room;
        const char* result;
    };
    const Case cases[] = {
        {"levelstyler_winter", "A_01", "levelstyler_underwater"},
        {"levelstyler_bubblegum", "A_01", "levelstyler_underwater"},
        {"levelstyler_brain", "A_01", "levelstyler_underwater"},
        {"levelstyler_disco", "A_01", "levelstyler_underwater"},
        {"levelstyler_glitchy", "A_01", "levelstyler_underwater_glitchy"},
        {"levelstyler_disco_glitchy", "A_01", "levelstyler_underwater_glitchy"},
        {"levelstyler_bubblegum_glitchy", "A_01", "levelstyler_underwater_glitchy"},
        {"levelstyler_underwater_glitchy", "A_01", "levelstyler_glitchy"},
        {"levelstyler_disclaimer", "A_01", "levelstyler_disclaimer"},
        // The dry styles keep theirs in the editor rooms; the glitchy ones swap there.
        {"levelstyler_winter", "level_editor", "levelstyler_winter"},
        {"levelstyler_disco", "level_editor_play_mode", "levelstyler_disco"},
        {"levelstyler_brain", "level_editor_play_mode", "levelstyler_brain"},
        {"levelstyler_glitchy", "level_editor", "levelstyler_underwater_glitchy"},
        {"levelstyler_underwater_glitchy", "level_editor_play_mode", "levelstyler_glitchy"},
        // No style swaps in these four.
        {"levelstyler_bubblegum", "SecretPump", "levelstyler_bubblegum"},
        {"levelstyler_disco_glitchy", "menu", "levelstyler_disco_glitchy"},
        {"levelstyler_underwater_glitchy", "main_menu_dark", "levelstyler_underwater_glitchy"},
        {"levelstyler_winter", "EndGameCredits", "levelstyler_winter"},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.placed) + " in " + c.room;
        StylingGame sg;
        // The kind and its field must be registered before the start, because the room refers to
        // "player" by name and the field is bound by name as well.
        sg.g().kinds.add<swap_player>("player");
        sg.g().kinds.field<swap_player>("underwater", &swap_player::underwater);
        // This switch turns the water run on. It is set before the start because the swap happens
        // during it.
        sg.globals().save_pump_is_inverted = true;
        RoomDef r = test::styled_room(c.room, 4, 4);
        test::place(r, "player", 2, 2);
        test::place(r, c.placed, 1, 1);
        sg.start(r);
        // Exactly one styler may remain: a swap has to remove the placed one as well as create its
        // replacement.
        ASSERT_EQ(sg.g().count<levelstyler>(), 1) << where;
        levelstyler* s = sg.styler();
        EXPECT_EQ(kind_name(sg.g(), *s), c.result) << where;
        const bool swapped = std::string(c.placed) != c.result;
        // A replacement is created far outside the room at x = -10000, while a styler that stays
        // keeps its placed position, cell 1 * 60 = 60.
        EXPECT_EQ(s->x, swapped ? -10000.0 : 60.0) << where;
        if (swapped) {
            EXPECT_EQ(sg.g().first<swap_player>()->underwater, s->underwater) << where;
        }
        // The flag must agree with the resulting kind's name, so levelstyler_glitchy swapped to
        // levelstyler_underwater_glitchy is still glitchy, and winter swapped to
        // levelstyler_underwater is not.
        EXPECT_EQ(s->glitchy, std::string(c.result).find("glitchy") != std::string::npos) << where;
        // Without the water run nothing swaps.
        StylingGame dry;
        // The second game leaves the water run switch alone and has no player, so this also covers
        // a styler starting in a room without one.
        RoomDef r2 = test::styled_room(c.room, 4, 4);
        test::place(r2, c.placed, 1, 1);
        dry.start(r2);
        EXPECT_EQ(kind_name(dry.g(), *dry.styler()), c.placed) << where;
    }
}

TEST(StyleVariants, PalettesAndStyleFiles) {
    struct Case {
        const char* styler;
        uint32_t col_wall, col_back, col_back_pattern, col_traps;
        const char* file;
    };
    const Case cases[] = {
        {"levelstyler_winter", make_colour_rgb(200, 200, 236), c_black, c_white, make_colour_rgb(59, 102, 236), "Winter.txt"},
        {"levelstyler_bubblegum", make_colour_hsv(242, 200, 255), make_colour_hsv(197, 200, 80),
         make_colour_hsv(207, 200, 120), make_colour_hsv(12, 200, 188), "Bubblegum.txt"},
        {"levelstyler_underwater", make_colour_rgb(19, 102, 236), c_black, make_colour_rgb(0, 0, 27),
         make_colour_rgb(69, 132, 255), "Underwater.txt"},
        {"levelstyler_disco", make_colour_rgb(243, 2, 79), c_black, make_colour_rgb(27, 0, 0),
         make_colour_hsv(200, 200, 188), "Disco.txt"},
    };
    for (const Case& c : cases) {
        StylingGame sg;
        RoomDef r = test::styled_room("A_01", 4, 4);
        test::place(r, c.styler, 1, 1);
        sg.start(r);
        levelstyler* s = sg.styler();
        // The start has already given the styler its colours. They are set again with rotation
        // off, so that the exact comparisons below read what palette_defaults produces.
        s->color_rotation_allowed = false;
        s->palette_defaults();
        EXPECT_EQ(s->col_wall, c.col_wall) << c.styler;
        EXPECT_EQ(s->col_back, c.col_back) << c.styler;
        EXPECT_EQ(s->col_back_pattern, c.col_back_pattern) << c.styler;
        EXPECT_EQ(s->col_traps, c.col_traps) << c.styler;
        EXPECT_EQ(s->col_spike_warning, s->col_wall_outline) << c.styler;
        // Bubblegum has a B-wall colour of its own; the other three derive it by mixing pure red
        // with their own wall outline, using a factor of 0.9.
        EXPECT_EQ(s->col_wall_B, std::string(c.styler) == "levelstyler_bubblegum"
                                     ? make_colour_hsv(247, 100, 255)
                                     : colour_mix(make_colour_rgb(255, 0, 0), s->col_wall_outline, 0.9))
            << c.styler;
        // Only the file name is checked. The data folder of this game is empty, so no shipped
        // colour file can replace the palette.
        EXPECT_EQ(s->str_load_colors, c.file) << c.styler;
    }
    // The bubblegum hue: 217 after its palette step, the outline's hue once its creation ended.
    StylingGame sg;
    RoomDef r = test::styled_room("A_01", 4, 4);
    test::place(r, "levelstyler_bubblegum", 1, 1);
    sg.start(r);
    // This has to be read before reload_colours below, which runs the palette step again and puts
    // the hue back to 217.
    EXPECT_NEAR(sg.styler()->hue, colour_get_hue(sg.styler()->col_wall_outline), 1e-9);
    sg.styler()->reload_colours();
    EXPECT_EQ(sg.styler()->hue, 217);
}

TEST(StyleVariants, WinterSnowHasNoBackgroundAndDimsInTheDark) {
    StylingGame sg;
    // Taken before the start, so that the count after the restart can be compared with a game that
    // holds no styler yet.
    const int systems_before = sg.g().particles().system_count();
    RoomDef r = test::styled_room("A_01", 10, 8);
    test::place(r, "levelstyler_winter", 1, 1);
    sg.start(r);
    auto* w = sg.g().first<levelstyler_winter>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(sg.g().exists<backdraw>());
    Particles& p = sg.g().particles();
    EXPECT_EQ(p.particle_count(w->partsys_snow_front), 20);
    EXPECT_EQ(p.particle_count(w->partsys_snow_back), 130);
    EXPECT_EQ(p.type(w->part_type_snow_front)->colours[0], w->col_back_pattern);
    EXPECT_TRUE(w->rythmic_changes_enabled);
    sg.h->frames(3);
    EXPECT_EQ(w->snappto, 0.5);
    EXPECT_DOUBLE_EQ(p.type(w->part_type_snow_back)->alphas[0], 0.4);
    // The dark level is added while the room runs, and one frame is enough for the styler to lower
    // the flakes' alphas, the back ones from 0.4 to 0.2.
    sg.g().create_by_name("dark_level", 0, 0, "PostProcessing");
    sg.h->frames(1);
    EXPECT_DOUBLE_EQ(p.type(w->part_type_snow_front)->alphas[0], 0.2);
    EXPECT_DOUBLE_EQ(p.type(w->part_type_snow_back)->alphas[0], 0.2);
    // The flakes fall two frames per frame: a front flake of speed 0.6 to 1 falls 1.18 to 2 px
    // (its direction lies within 10 degrees of straight down).
    const Particle& first = p.particles(w->partsys_snow_front).front();
    // The height is copied because first refers into the live particle list, which the next frame
    // changes. The comparison relies on the same flake still being at the front afterwards.
    const double y0 = first.y;
    sg.h->frames(1);
    const double fall = p.particles(w->partsys_snow_front).front().y - y0;
    // The slowest case is 0.6 * 2 * cos(10 degrees) = 1.2 * 0.985, about 1.182, just above this
    // bound.
    EXPECT_GE(fall, 1.18);
    EXPECT_LE(fall, 2.0 + 1e-9);
    // Leaving the room frees both snow systems with the shared ones.
    sg.g().restart_room();
    // After the restart the styler is looked up afresh, because w belongs to the room that was
    // left.
    sg.h->frames(1);
    auto* again = sg.g().first<levelstyler_winter>();
    ASSERT_NE(again, nullptr);
    // Four systems are the two shared ones and the two of snow. If the first room's snow were not
    // freed, the difference would be 6.
    EXPECT_EQ(p.system_count(), systems_before + 4);
}

TEST(StyleVariants, AWinterStylerSwappedAwayFreesItsSnow) {
    StylingGame sg;
    sg.globals().save_pump_is_inverted = true;
    // Both baselines are taken before the start, since the winter styler is created and replaced
    // within it.
    const int systems_before = sg.g().particles().system_count();
    const int types_before = sg.g().particles().type_count();
    RoomDef r = test::styled_room("A_01", 6, 4);
    test::place(r, "levelstyler_winter", 1, 1);
    sg.start(r);
    ASSERT_NE(sg.g().first<levelstyler_underwater>(), nullptr);
    EXPECT_EQ(sg.g().first<levelstyler_winter>(), nullptr);
    // Only the underwater styler's two shared systems and its 25 types are left.
    EXPECT_EQ(sg.g().particles().system_count(), systems_before + 2);
    // Any snow particle type that outlived the winter styler would push the count above 25.
    EXPECT_EQ(sg.g().particles().type_count(), types_before + 25);
}

TEST(StyleVariants, GlitchyDiscoTurnsFastAndTheDisclaimerShowsNoPattern) {
    StylingGame sg;
    RoomDef r = test::styled_room("A_01", 4, 4);
    test::place(r, "levelstyler_disco_glitchy", 1, 1);
    sg.start(r);
    // The lookup goes by C++ type, so the glitchy kind is found as a levelstyler_disco and its
    // speed can be read.
    auto* d = sg.g().first<levelstyler_disco>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->glitchy);
    EXPECT_EQ(d->hue_shift_speed, 1);

    StylingGame sg2;
    RoomDef r2 = test::styled_room("disclaimer_photoepilepsy", 4, 4);
    test::place(r2, "levelstyler_disclaimer", 1, 1);
    sg2.start(r2);
    levelstyler* s = sg2.styler();
    // With both colours equal, a pattern drawn over the background cannot be seen.
    EXPECT_EQ(s->col_back, s->col_back_pattern);
    EXPECT_EQ(s->col_snail, make_colour_rgb(255, 80, 90));
    EXPECT_EQ(sg2.globals().pp_curve_strength_g, 2);
    // The vignette colour is kept as a fraction of 1, so a channel value of 75 becomes 75 / 255,
    // about 0.294.
    EXPECT_DOUBLE_EQ(sg2.globals().pp_curve_vignette_b, 75.0 / 255);
    EXPECT_EQ(sg2.globals().pp_curve_vignette_size, 0.2);
    EXPECT_EQ(s->alarm[3], -1);  // no colour file read, no darkness pass after it
}

TEST(StyleVariants, UnderwaterBubblesRiseFromWallsUnlessDetailIsZero) {
    for (int detail : {0, 3}) {
        StylingGame sg;
        // Set before the start, so that the styler sees the detail level from its creation on.
        sg.globals().setting_visual_details = detail;
        // A big room, so that the chance per frame is high: 600 x 400 cells.
        RoomDef r = test::styled_room("A_01", 600, 400);
        test::place(r, "levelstyler_underwater", 1, 1);
        test::place(r, "wall", 3, 10, 5, 1);
        sg.start(r);
        sg.h->frames(60);
        // This counts whatever is alive in the shared effects system. With nothing but a styler
        // and one wall in the room, the bubbles are what fills it.
        const int bubbles = sg.g().particles().particle_count(shared_particles(sg.g()).part_sys_fx);
        // Zero detail must give exactly none, while the other case only asks for more than 10
        // because bubbles appear by chance.
        if (detail == 0) EXPECT_EQ(bubbles, 0);
        else EXPECT_GT(bubbles, 10);
    }
}

}  // namespace
}  // namespace vk
