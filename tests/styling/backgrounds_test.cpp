// The pattern background, the light-ocean family, the light motes and the pain they follow.
#include <gtest/gtest.h>

#include "runtime/draw.hpp"
#include "styling/backgrounds.hpp"
#include "styling/colour.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// The snail as far as the light-ocean backgrounds touch it; the camera is the real one.
class rumble_player : public Instance {
public:
    double gamepad_rumble = 0;
};

void register_snail(Game& g) {
    // The kind must be known before a room that places "player" starts. The field is registered by
    // name as well, so code that does not know this class can still reach the member.
    g.kinds.add<rumble_player>("player");
    g.kinds.field<rumble_player>("gamepad_rumble", &rumble_player::gamepad_rumble);
}

// Checks the values twice, first as created and then as handed over by a style file, and after
// that measures the scrolling and counts the draws.
TEST(Backdraw, ScrollsByItsSpeedsAndDrawsNothingInOneColour) {
    StylingGame sg;
    // Without any colour file the values at creation stay.
    RoomDef r = test::styled_room("A_01", 8, 6);
    test::place(r, "levelstyler", 0, 0);
    sg.start(r);
    EXPECT_EQ(sg.g().first<backdraw>()->scale_min, 30);
    EXPECT_EQ(sg.g().first<backdraw>()->background_scroll_speed_min, 1);
    // A style file that names none of the background keys hands over speeds 1 and 0.5.
    sg.write("Colors/2/Normal.txt", "Background\nRGB: 1, 2, 3\n");
    // The file was written after the room had started, so the room is restarted to have it read.
    // The backdraw is looked up again afterwards, since the restart makes new instances.
    sg.g().restart_room();
    sg.h->frames(1);
    auto* b = sg.g().first<backdraw>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->background_scroll_speed_min, 0.5);
    EXPECT_EQ(b->scale_min, 10);
    EXPECT_EQ(b->background_parallax_max, 0.5);
    // Clears what the frame above has already added, so the next 100 frames give round numbers: 1
    // a frame makes 100, 0.5 makes 50, and the middle layer's 0.75, halfway between the two
    // speeds, makes 75.
    b->time1 = b->time2 = b->time3 = 0;
    sg.h->frames(100);
    EXPECT_DOUBLE_EQ(b->time1, 100);
    EXPECT_DOUBLE_EQ(b->time2, 75);
    EXPECT_DOUBLE_EQ(b->time3, 50);

    Draw& d = sg.g().draw();
    // Counts the pattern's draws in a single drawn frame. The records are cleared first and
    // recording is switched off again afterwards, so a second call does not count the draws of the
    // first.
    auto pattern_draws = [&] {
        d.clear_records();
        d.record(true);
        sg.h->frames(1, true);
        d.record(false);
        int n = 0;
        for (const DrawRecord& rec : d.records()) n += rec.name == "spr_backdraw_textures";
        return n;
    };
    // The three layers go in one pass over the view.
    EXPECT_EQ(pattern_draws(), 1);
    // A pattern in the background's own colour could not be seen, and the draw is then left out
    // altogether. The change counts from the next frame, without a restart.
    sg.styler()->col_back_pattern = sg.styler()->col_back;
    EXPECT_EQ(pattern_draws(), 0);
}

TEST(Backdraw, TheStyleNamesTheTexture) {
    struct Case {
        double style;
        int texture;
    };
    // Whole styles from 1 to 19 name the texture of the same number. Values outside the range,
    // such as 20 and -1, and fractions such as 2.5 give texture 0 instead of being clamped or
    // rounded.
    const Case cases[] = {{0, 0}, {20, 0}, {-1, 0}, {1, 1}, {13, 13}, {19, 19}, {2.5, 0}};
    for (const Case& c : cases) EXPECT_EQ(background_texture_for_style(c.style, 0), c.texture) << c.style;
    StylingGame sg;
    // Written before the room starts, so the style already applies to the first backdraw and no
    // restart is needed.
    sg.write("Colors/2/Normal.txt", "BackgroundStyle\n14\n");
    RoomDef r = test::styled_room("A_01", 4, 4);
    test::place(r, "levelstyler", 0, 0);
    sg.start(r);
    EXPECT_EQ(sg.g().first<backdraw>()->texture, 14);
}

TEST(Backdraw, TheBubblegumStyleSlowsItAndTheGlitchyStyleStreaksIt) {
    struct Case {
        const char* styler;
        double time_speed;
        bool glitchy;
    };
    // The middle row keeps the two effects apart: the glitchy bubblegum styler slows the pattern
    // like the plain one but does not set `glitchy`.
    const Case cases[] = {{"levelstyler_bubblegum", 0.6, false},
                          {"levelstyler_bubblegum_glitchy", 0.6, false},
                          {"levelstyler_glitchy", 1, true}};
    for (const Case& c : cases) {
        StylingGame sg;
        RoomDef r = test::styled_room("A_01", 4, 4);
        test::place(r, c.styler, 0, 0);
        sg.start(r);
        sg.h->frames(2);
        auto* b = sg.g().first<backdraw>();
        ASSERT_NE(b, nullptr) << c.styler;
        EXPECT_EQ(b->time_speed, c.time_speed) << c.styler;
        EXPECT_EQ(b->glitchy, c.glitchy) << c.styler;
    }
}

// A room with one light-ocean background of the given kind, along with the styler, camera and
// snail it works with. The suffering is set to 0.7 before the start, so that a background which
// failed to reset it would be noticed.
struct OceanRoom {
    StylingGame sg;
    explicit OceanRoom(const char* kind) {
        register_snail(sg.g());
        RoomDef r = test::styled_room("A_01", 8, 6);
        test::place(r, "levelstyler", 0, 0);
        test::place(r, "camera_control", 0, 0);
        test::place(r, "player", 2, 2);
        test::place(r, kind, 0, 0);
        // Moves the background just placed to its layer; this relies on `kind` being the last one
        // placed.
        r.instances.back().layer = "BackPatterns";
        light_suffering(sg.g()) = 0.7;
        sg.start(r);
    }
    // Looks up by the base class, so the same accessor serves the derived kinds too. It
    // dereferences without a check and needs the room to hold a background.
    light_ocean_background& ocean() { return *sg.g().first<light_ocean_background>(); }
};

TEST(LightOcean, TheBaseColourComesFromThePaletteAFrameLater) {
    // The zoom-out form starts black like the others' first colour, and takes the light-ocean
    // colour from the same one-frame timer.
    for (const char* kind : {"light_ocean_background", "light_stars_background", "light_ocean_background_zoom_out",
                             "light_ocean_background_evolution"}) {
        OceanRoom w(kind);
        EXPECT_EQ(light_suffering(w.sg.g()), 0) << kind;  // each light-ocean background starts calm
        w.sg.h->frames(1);
        EXPECT_EQ(w.ocean().base_colour, w.sg.styler()->col_light_ocean) << kind;
        EXPECT_EQ(w.ocean().tint, w.sg.styler()->col_light_ocean) << kind;
    }
}

// Full pain is set only after two calm frames, when the base colour has already arrived from its
// timer, so the tint seen here is the pain's doing. One frame at pain 1 moves the time on by 4.
TEST(LightOcean, PainTintsSpeedsAndShakes) {
    OceanRoom w("light_ocean_background");
    w.sg.h->frames(2);
    light_suffering(w.sg.g()) = 1;
    const double t0 = w.ocean().time;
    w.sg.h->frames(1);
    EXPECT_EQ(w.ocean().tint, make_colour_rgb(255, 155, 155));
    EXPECT_DOUBLE_EQ(w.ocean().time - t0, 4);
    // Set to 20 in the step; the camera shakes by it in its end step, then lets it decay once.
    EXPECT_GE(w.sg.globals().screenshake, 20 * 0.9 - 1e-9);
    // Shows that the shake is renewed while the pain lasts: with decay alone, 18 would fall to
    // about 10.6 in five frames (18 * 0.9^5).
    w.sg.h->frames(5);
    EXPECT_GE(w.sg.globals().screenshake, 20 * 0.9 - 1e-9);
    EXPECT_DOUBLE_EQ(w.sg.g().first<rumble_player>()->gamepad_rumble, 0.5);
    for (size_t k = 0; k < 4; ++k) EXPECT_LE(std::fabs(w.ocean().xshake[k]), 20);
}

TEST(LightOcean, TheZoomOutLoopIsTransparentAtItsWrap) {
    // A layer runs from 0 to 14 and fades over 0.7 at either end. It is invisible at both 0 and
    // 14, so its jump from one end to the other does not show.
    EXPECT_DOUBLE_EQ(light_ocean_background_zoom_out::layer_alpha(0), 0);
    EXPECT_NEAR(light_ocean_background_zoom_out::layer_alpha(14), 0, 1e-12);
    EXPECT_NEAR(light_ocean_background_zoom_out::layer_alpha(0.7), 1, 1e-12);
    EXPECT_NEAR(light_ocean_background_zoom_out::layer_alpha(14 - 0.7), 1, 1e-12);
    EXPECT_LT(light_ocean_background_zoom_out::layer_alpha(0.35), 1);
    OceanRoom w("light_ocean_background_zoom_out");
    // The cast holds because the room was built with the zoom-out kind.
    auto& z = static_cast<light_ocean_background_zoom_out&>(w.ocean());
    const double t0 = z.time;
    w.sg.h->frames(10);
    EXPECT_DOUBLE_EQ(z.time, t0 - 10);  // it counts down
}

TEST(LightOcean, TheEvolutionLetsThePainFadeToTheHopelessMusic) {
    OceanRoom w("light_ocean_background_evolution");
    // Ten frames without the music come first, to show that the pain does not fade by itself. With
    // the music present the next ten take off 0.05, which is 0.005 a frame.
    light_suffering(w.sg.g()) = 0.5;
    w.sg.h->frames(10);
    EXPECT_DOUBLE_EQ(light_suffering(w.sg.g()), 0.5);  // no hopeless music
    // Creation by name below depends on this kind being registered, so the test stops here if it
    // is not.
    ASSERT_NE(w.sg.g().kinds.find("music_NoHope"), no_kind);
    w.sg.g().create_by_name("music_NoHope", 0, 0, "Instances");
    w.sg.h->frames(10);
    EXPECT_NEAR(light_suffering(w.sg.g()), 0.45, 1e-9);
}

TEST(LightMotes, BelowTheirDetailTheyNeitherMoveNorDraw) {
    StylingGame sg;
    register_snail(sg.g());
    sg.globals().setting_visual_details = 1;
    RoomDef r = test::styled_room("A_01", 30, 20);
    test::place(r, "camera_control", 0, 0);
    for (int k = 0; k < 30; ++k) test::place(r, "light", k, 3 + k % 7);
    sg.start(r);
    sg.h->frames(5);
    // The motes are sorted by the detail they require against the setting of 1. At least one of
    // those shown must have left its starting place, while none of the others may have moved at
    // all.
    int moving = 0, resting = 0;
    for (light* l : sg.g().all<light>()) {
        const bool shown = l->required_visual_detail <= 1;
        EXPECT_EQ(l->active, shown);
        (shown ? moving : resting) += (l->x != l->xstart || l->y != l->ystart);
    }
    EXPECT_GT(moving, 0);
    EXPECT_EQ(resting, 0);
}

TEST(BackPattern, DriftsUpAndRightAndWraps) {
    StylingGame sg;
    RoomDef r = test::styled_room("A_01", 4, 4);
    // Placed on the top edge, so the first upward step already crosses it. At 0.4 a frame straight
    // up, three frames without wrapping would leave y at -1.2.
    test::place(r, "backpattern", 0, 0);
    sg.start(r);
    auto* b = sg.g().first<backpattern>();
    // y grows downwards, so a vspeed of zero or less means upwards. The drift's total speed lies
    // between 0.2 and 0.4, whatever its direction.
    EXPECT_GE(b->hspeed, 0);
    EXPECT_LE(b->vspeed, 0);
    EXPECT_GE(b->speed(), 0.2);
    EXPECT_LT(b->speed(), 0.4 + 1e-9);
    sg.h->frames(3);
    EXPECT_GE(b->y, 0);  // from the top edge it came back at the bottom
}

}  // namespace
}  // namespace vk
