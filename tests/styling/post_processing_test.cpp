// Post-processing: which passes each level runs, the brightness, the shader choice, the waves, the
// quality presets, and render targets that are lost and made again.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/headless.hpp"
#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/lights.hpp"
#include "styling/post_processing.hpp"
#include "styling/quality.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// Each PostProcessed owns a started one-room game. `pp` is only borrowed from that game, so after
// a room restart it has to be looked up again, as the shader test does.
struct PostProcessed {
    StylingGame sg;
    post_processing_draw* pp = nullptr;

    // place() appends to the room's instances, so back() is the drawer just placed. Another
    // place() slipped in between would move the wrong instance to the PostProcessing layer. `pp`
    // can be looked up only after start(), when the room's instances exist.
    explicit PostProcessed(const char* styler = "levelstyler", const char* room = "A_01") {
        RoomDef r = test::styled_room(room, 8, 6);
        test::place(r, styler, 0, 0);
        test::place(r, "post_processing_draw", 0, 0);
        r.instances.back().layer = "PostProcessing";
        sg.start(r);
        pp = sg.g().first<post_processing_draw>();
    }
    Game& g() { return sg.g(); }
    // Draws one frame with the recorder on and answers its records of the GUI pass.
    std::vector<DrawRecord> draw_frame() {
        Draw& d = g().draw();
        // Clearing first and switching the recorder off after the frame limits the records to
        // exactly one frame. Without that, the exact counts in EachLevelRunsItsPasses would
        // include earlier frames.
        d.clear_records();
        d.record(true);
        g().frame(true);
        d.record(false);
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : d.records())
            if (r.gui) out.push_back(r);
        return out;
    }
};

std::vector<std::string> shaders_of(const std::vector<DrawRecord>& recs) {
    std::vector<std::string> out;
    for (const DrawRecord& r : recs)
        if (r.kind == DrawCall::shader_set) out.push_back(r.name);
    return out;
}

int count_of(const std::vector<DrawRecord>& recs, DrawCall k) {
    return static_cast<int>(std::count_if(recs.begin(), recs.end(), [k](const DrawRecord& r) { return r.kind == k; }));
}

// Each case starts a game of its own, so surfaces made at a higher level cannot linger into the
// checks of a lower one.
TEST(PostProcessing, EachLevelRunsItsPasses) {
    struct Case {
        int level;
        double bloom;
        std::vector<std::string> shaders;
        int targets;     // surfaces drawn into
        int surfaces;    // surfaces drawn
        double brightness;
        bool frame_image;
    };
    // Level 2 with bloom draws one surface for the copy, two for the blur passes, two for the
    // combine and one for the result: 1 + 2 + 2 + 1 = 6. Only the first four passes set a target,
    // since the result goes to the screen. With bloom 0 the combine draws the frame image alone,
    // which gives 5. Level 3 adds two to both counts. At level 1 the bloom shows up as brightness
    // instead, 1.8 against 1.
    const Case cases[] = {
        {0, 1, {}, 0, 0, 1, false},
        {1, 1, {"pp_curve"}, 0, 1, 1.8, true},
        {1, 0, {"pp_curve"}, 0, 1, 1, true},
        // Copy, two blur passes, the combine (frame image plus the bloom), the graded result.
        {2, 1, {"blur_s", "pp_curve"}, 4, 6, 1, true},
        {2, 0, {"blur_s", "pp_curve"}, 4, 5, 1, true},
        {3, 0.5, {"blur_s", "pp_curve"}, 6, 8, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " bloom " + std::to_string(c.bloom));
        PostProcessed w;
        w.sg.globals().setting_post_processing = c.level;
        w.sg.h->frames(2, true);  // the frame image comes into being a frame after it is switched on
        // Set only after the warm-up frames, so the recorded frame is the one that has to react to
        // this strength.
        w.sg.globals().pp_bloom_strength = c.bloom;
        auto recs = w.draw_frame();
        EXPECT_EQ(shaders_of(recs), c.shaders);
        EXPECT_EQ(count_of(recs, DrawCall::set_target), c.targets);
        EXPECT_EQ(count_of(recs, DrawCall::surface), c.surfaces);
        EXPECT_DOUBLE_EQ(w.pp->brightness(), c.brightness);
        EXPECT_EQ(w.g().draw().application_surface_is_enabled(), c.frame_image);
        // The two flags are opposites: once the frame goes into an image, the passes put it on the
        // screen themselves, and the automatic drawing has to be off or the frame would appear
        // twice.
        EXPECT_EQ(w.g().draw().application_surface_draw_enabled(), !c.frame_image);
        // Each comparison adds 0 or 1, so 3 means the blur pair and the combine target all exist.
        // Below level 2 none of them may be made.
        const int made = (w.pp->surface_blur_1 != no_surface) + (w.pp->surface_blur_2 != no_surface) +
                         (w.pp->surface_combine != no_surface);
        EXPECT_EQ(made, c.level >= 2 ? 3 : 0);
        if (c.level >= 2) {
            // The blur targets are a quarter of the combine target along each side: 1920 / 4 = 480
            // wide. One blur surface is checked for width and the other for height.
            EXPECT_EQ(w.g().draw().surface_get_width(w.pp->surface_blur_1), 480);
            EXPECT_EQ(w.g().draw().surface_get_height(w.pp->surface_blur_2), 270);
            EXPECT_EQ(w.g().draw().surface_get_width(w.pp->surface_combine), 1920);
        }
    }
}

// Being underwater wins over the glitch: a glitchy styler with the flag set by hand gets the
// underwater shader. Its waves stay at 0.002, though, so the flag alone does not strengthen them.
// The stronger values belong to the underwater glitchy styler, 0.02 normally and 0.005 in the
// water run.
TEST(PostProcessing, ShaderPrecedenceAndWaves) {
    struct Case {
        const char* styler;
        bool pump_inverted;
        bool underwater;  // set by hand, as a dark underwater level does
        const char* shader;
        double waves;
    };
    const Case cases[] = {
        {"levelstyler", false, false, "pp_curve", 0.002},
        {"levelstyler_glitchy", false, false, "pp_curve_glitchy", 0.002},
        {"levelstyler_underwater", false, false, "pp_curve_underwater", 0.002},
        {"levelstyler_glitchy", false, true, "pp_curve_underwater", 0.002},
        {"levelstyler_underwater_glitchy", false, false, "pp_curve_underwater", 0.02},
        // In the water run the underwater glitchy styler comes from a dry glitchy one.
        {"levelstyler_glitchy", true, false, "pp_curve_underwater", 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styler);
        PostProcessed w(c.styler);
        if (c.pump_inverted) {
            w.sg.globals().save_pump_is_inverted = true;
            w.g().restart_room();
            w.sg.h->frames(1);
            // The restart replaced the room's instances, so the pointer taken by the constructor
            // no longer refers to a living drawer.
            w.pp = w.g().first<post_processing_draw>();
        }
        w.sg.globals().setting_post_processing = 1;
        w.sg.h->frames(2);
        // The flag is set on the styler after the room has settled, and the frame that follows
        // gives the drawer a chance to pick it up before its shader is asked for.
        if (c.underwater) w.g().first<levelstyler>()->underwater = true;
        w.sg.h->frames(1);
        EXPECT_EQ(w.pp->grading_shader_name(), c.shader);
        EXPECT_DOUBLE_EQ(w.pp->wave_strength(), c.waves);
    }
    // No styler: never the glitch shader.
    StylingGame sg;
    RoomDef r = test::styled_room("A_01", 4, 4);
    test::place(r, "post_processing_draw", 0, 0);
    sg.start(r);
    EXPECT_EQ(sg.g().first<post_processing_draw>()->grading_shader_name(), "pp_curve");
}

// Ten normal frames bring the clock to 10, and ten more at 0.1 each add 1, which makes 11. The
// second check allows a small error because 0.1 has no exact binary form and the sum gathers
// rounding.
TEST(PostProcessing, TheClockRunsAtATenthWhileADialogFileIsRead) {
    PostProcessed w;
    w.sg.h->frames(10);
    EXPECT_DOUBLE_EQ(w.pp->time, 10);
    w.pp->currently_reading_dialog_file = true;
    w.sg.h->frames(10);
    EXPECT_NEAR(w.pp->time, 11, 1e-9);
}

// PostProcessed places no spotlight_drawer itself. The count must be exactly 1, and the instance
// must sit on the Spots layer rather than on the layer of the post-processing drawer.
TEST(PostProcessing, ItMakesSureASpotlightDrawerExists) {
    PostProcessed w;
    EXPECT_EQ(w.g().count<spotlight_drawer>(), 1);
    EXPECT_EQ(w.g().first<spotlight_drawer>()->layer, w.g().find_layer("Spots"));
}

// A renderer that loses one render target when another one becomes the target, as a device reset
// in the middle of a frame would.
class LosingRenderer : public NullRenderer {
public:
    // Both are texture ids, and 0 means not armed. A test sets the pair between frames, and the
    // loss happens inside the next frame that targets `when_target`.
    TextureId lose = 0, when_target = 0;
    // The texture is destroyed before the base class switches targets, so the loss falls between
    // two passes. Resetting `lose` makes it happen once, so a target that is made again is left
    // alone.
    void set_target(TextureId t) override {
        if (t != 0 && t == when_target && lose) {
            destroy_texture(lose);
            lose = 0;
        }
        NullRenderer::set_target(t);
    }
};

// The game is put together by hand here because the renderer has to be swapped in the backends
// before the Game takes them over.
TEST(PostProcessing, LostTargetsAreMadeAgainBeforeUseAndNeverReadWhileLost) {
    HeadlessOptions o;
    o.data_dir = make_temp_dir("varnok-nodata");
    Backends b = make_headless_backends(o);
    auto losing = std::make_shared<LosingRenderer>();
    // The test keeps its own shared pointer, since `b` is moved into the game and the renderer is
    // still needed later to lose textures on demand.
    b.renderer = losing;
    Game g(std::move(b));
    SetupOptions setup;
    setup.player = false;
    setup_game(g, setup);
    RoomDef r = test::styled_room("A_01", 8, 6);
    test::place(r, "levelstyler", 0, 0);
    test::place(r, "post_processing_draw", 0, 0);
    g.add_room(r);
    g.start(g.room_id("A_01"));
    g.state<Globals>().setting_post_processing = 3;
    // The frames are drawn, because the targets are made by the passes and must exist before one
    // can be lost.
    for (int k = 0; k < 3; ++k) g.frame(true);
    auto* pp = g.first<post_processing_draw>();
    Draw& d = g.draw();
    ASSERT_TRUE(d.surface_exists(pp->surface_blur_1));

    // Lost between frames: made again at the next frame, before it is drawn into.
    losing->destroy_texture(d.surface_texture(pp->surface_combine));
    EXPECT_FALSE(d.surface_exists(pp->surface_combine));
    // Marks where the log stands before the first repairing frame, so that messages from the start
    // of the game do not count in the check below.
    const size_t logs = g.log_lines().size();
    g.frame(true);
    EXPECT_TRUE(d.surface_exists(pp->surface_combine));

    // Lost in the middle of the frame: blur 2 goes while blur 1 is being drawn into.
    losing->lose = d.surface_texture(pp->surface_blur_2);
    losing->when_target = d.surface_texture(pp->surface_blur_1);
    // Blur 2 disappears within this frame and has to exist again by the end of it. The next frame
    // then runs without a loss, and its log lines are checked as well.
    g.frame(true);
    EXPECT_TRUE(d.surface_exists(pp->surface_blur_2));
    g.frame(true);
    // A read of a lost target would be noticed through the log, by the words "does not exist". A
    // change to that message has to be made here too, or this check passes without proving
    // anything.
    for (size_t k = logs; k < g.log_lines().size(); ++k)
        EXPECT_EQ(g.log_lines()[k].find("does not exist"), std::string::npos) << g.log_lines()[k];

    // Room end frees them all.
    const SurfaceId blur = pp->surface_blur_1;
    // The surface id was copied out beforehand because `pp` dies with the room. The following
    // frame carries out the restart without drawing, which keeps the new drawer's passes out of
    // the check.
    g.restart_room();
    g.frame(false);
    EXPECT_FALSE(d.surface_exists(blur));
    std::error_code ec;
    std::filesystem::remove_all(o.data_dir, ec);
}

TEST(QualitySettings, PresetsAndTheParticleMultiplier) {
    struct Preset {
        int preset, post_processing, detail;
    };
    // Presets run from -1 to 3. The values 4 and -2 lie outside and must leave the settings as
    // they were, at 2 and 1, a pair that none of the real presets produces.
    const Preset presets[] = {{-1, 0, 0}, {0, 1, 1}, {1, 2, 2}, {2, 3, 2}, {3, 3, 3}, {4, 2, 1}, {-2, 2, 1}};
    for (const Preset& p : presets) {
        StylingGame sg;
        sg.globals().setting_post_processing = 2;
        sg.globals().setting_visual_details = 1;
        quality_setting_presets(sg.g(), p.preset);
        EXPECT_EQ(sg.globals().setting_post_processing, p.post_processing) << p.preset;
        EXPECT_EQ(sg.globals().setting_visual_details, p.detail) << p.preset;
    }
    // Indexed by the detail level. A burst of 30 particles becomes 0, 15, 30 and 30, so level 3
    // brings no more particles than level 2.
    const double multipliers[4] = {0, 0.5, 1, 1};
    StylingGame sg;
    for (int detail = 0; detail < 4; ++detail) {
        sg.globals().setting_visual_details = detail;
        EXPECT_DOUBLE_EQ(particle_multiplyer(sg.g()), multipliers[detail]);
        EXPECT_EQ(static_cast<int>(std::lround(30 * particle_multiplyer(sg.g()))), detail == 0 ? 0 : detail == 1 ? 15 : 30);
    }
    set_post_processing(sg.g(), 3);
    EXPECT_EQ(sg.globals().setting_post_processing, 3);
}

// Saturation rises from 200 to the top of the range, value drops slightly from 50 to 47, and the
// hue stays. The tolerances absorb the rounding of a trip through 8-bit channels.
TEST(QualitySettings, ColourWithoutPostProcessing) {
    const uint32_t c = make_colour_hsv(100, 200, 50);
    const uint32_t out = col_to_without_pp(c);
    EXPECT_NEAR(colour_get_saturation(out), 255, 1);
    EXPECT_NEAR(colour_get_value(out), 47, 1);
    EXPECT_NEAR(colour_get_hue(out), colour_get_hue(c), 1.5);
}

}  // namespace
}  // namespace vk
