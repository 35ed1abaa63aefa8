#pragma once
#include <string>
#include <vector>

#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {

// Puts the room's frame image on screen through the colour grading, at the level of
// `setting_post_processing`:
//   0  the frame image is switched off (the room is drawn straight to the window); nothing else.
//   1  the frame image graded, at a brightness of 1 + 0.8 x `pp_bloom_strength`.
//   2  the frame image copied to a 480 x 270 target, blurred there by a horizontal and a vertical
//      pass, and added (tinted `pp_bloom_color`, at `pp_bloom_strength`) over the frame image in a
//      1920 x 1080 target, which is then graded at brightness 1.
//   3  as 2 with a second, finer blur pair.
// The grading shader is `pp_curve_underwater` while the room is under water, otherwise
// `pp_curve_glitchy` while the styler is glitchy, otherwise `pp_curve`.
//
// Runs at the start of the GUI pass (draw_gui_begin), before any other GUI drawing; its clock
// `time` advances in the step (a tenth as fast while a dialog file is read). The render targets
// are made on the first frame that needs them and made again whenever they were lost, right
// before each is drawn into; a pass whose source was lost is left out for that frame. They are
// freed at room end and clean-up.
class post_processing_draw : public Instance {
public:
    double time = 0;
    bool currently_reading_dialog_file = false;
    SurfaceId surface_blur_1 = no_surface, surface_blur_2 = no_surface, surface_combine = no_surface;
    double blurRes = 0.25;

    void create() override;
    void step() override;
    void draw() override {}
    void draw_gui_begin() override;
    void room_end() override;
    void clean_up() override;

    // The grading shader this frame would use ("pp_curve", "pp_curve_glitchy", "pp_curve_underwater").
    std::string grading_shader_name() const;
    // `u_fWaveStregth` of the underwater grading.
    double wave_strength() const;
    // `u_fBrightnessBoost` at the current level and bloom strength.
    double brightness() const;

private:
    // Makes the target again when it is missing or lost; false when it cannot be made.
    bool ensure(SurfaceId& s, int w, int h);
    // One blur pass from `from` into `into` along (sx, sy); false when a target was lost.
    bool blur_pass(SurfaceId from, SurfaceId& into, float sx, float sy);
    void free_targets();
};

// Switches alpha blending on or off, as `alpha_blending` says, when drawn at its depth. The
// persistent controller's room start makes two: off at depth 1250 and on at depth 1050, so that
// everything drawn between them is drawn opaque.
class alphablending : public Instance {
public:
    bool alpha_blending = false;
    void draw() override;
};

// The shader programs of the post-processing and the backgrounds, compiled once per game on first
// use (0 when one does not build): `blur_s`, `pp_curve`, `pp_curve_glitchy`, `pp_curve_underwater`,
// `parallax`, `tiled_from_center`.
ShaderId styling_shader(Game& g, const std::string& name);
// Asks for every program above and the walls' one to be compiled and drawn once after the first
// frame has been shown, each in the state the rooms draw with it, so no room's first frame builds
// one.
void warm_styling_shaders(Game& g);

// A room that places a snail (a `player` or a descendant) and no post_processing_draw.
bool lacks_post_processing(const KindRegistry& kinds, const RoomDef& room);
// The rooms of play (a placed snail, before the development rooms of the order) that place no
// post_processing_draw, one message each; varnok-roomcheck reports them as errors.
std::vector<std::string> rooms_of_play_without_post_processing(Game& g);

void register_post_processing(Game& g);

}  // namespace vk
