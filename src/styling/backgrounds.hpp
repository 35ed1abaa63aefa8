#pragma once
#include <array>
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// The light-pain level `light_suffering` (0 calm to 1 full pain), raised by story events and read
// every frame by the light-ocean family and `light`: their colour turns pink, their time runs up
// to four times faster, they shake, and the screen shake and the pad rumble follow it.
struct LightSuffering {
    double light_suffering = 0;
};
inline double& light_suffering(Game& g) { return g.state<LightSuffering>().light_suffering; }

// The pattern background of ordinary rooms: one tiled texture (frame `texture` of the pattern
// images: 0 the default, 1 to 19 the background styles) in three layers that scroll slowly and
// follow the camera at different parallax shares. The glitchy form streaks the texture. The
// styler hands it its scale, parallax, scroll speeds and texture after each colour file. Its
// clocks advance in the step; the draw pass only reads them. Draws nothing while the pattern
// colour equals the background colour.
class backdraw : public Instance {
public:
    int texture = 0;
    double scale_min = 30, scale_max = 60;
    double background_parallax_min = 0.25, background_parallax_max = 0.25;
    double background_scroll_speed = 1, background_scroll_speed_min = 1;
    double time_speed = 1;
    bool glitchy = false;
    double time1 = 0, time2 = 0, time3 = 0;
    double time = 0;

    void create() override;
    void step() override;
    void draw() override;
};

// The texture frame of a background style: 1 to 19 name one; any other value keeps `current`.
int background_texture_for_style(double style, int current);

// The light-ocean background: up to four drifting light layers (one plain image at visual detail 0,
// two, three and four at 1, 2 and 3), drawn through the `parallax` shader over the view. Its base
// colour becomes the styler's `col_light_ocean` when countdown 0, armed for one frame at creation,
// runs out. Creation sets `light_suffering` to 0. The step advances the clock and draws the
// per-layer shake; the draw pass reads them. Nothing is drawn without a camera.
class light_ocean_background : public Instance {
public:
    double time = 0;
    uint32_t base_colour = 0xFFC8C8;  // RGB 200, 200, 255
    double rotation = 0;
    double zoom_speed = 1;
    // This frame's tint and view, taken in the step.
    uint32_t tint = 0xFFC8C8;
    double camx = 0, camy = 0, cam_zoom = 1;
    bool has_camera = false;
    std::array<double, 4> xshake{}, yshake{};

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;

protected:
    // The clock's advance this frame (the zoom-out form counts down).
    virtual void advance_time(double amount) { time += amount; }
    // The view's centre: the camera's, with its shake offsets unless told otherwise.
    virtual bool centre_with_shake() const { return true; }
    void take_view();
    void draw_layers(const std::array<double, 4>& layer_rotation, double layer_scale, double alpha);
};

// One star layer, drifting a third as fast, at every visual detail.
class light_stars_background : public light_ocean_background {
public:
    void draw() override;
};

// The endlessly zooming form: the layers grow by 1.5 per second of its clock, looping every 14,
// turning at random more often the greater the pain, with the universe square in the snail colour
// in front. Its clock starts at 1000000 and counts down.
class light_ocean_background_zoom_out : public light_ocean_background {
public:
    void create() override;
    void step() override;
    void draw() override;

    // The loop phase p in [0, 14) and the layers' opacity at that phase.
    double phase() const;
    static double layer_alpha(double p);

protected:
    void advance_time(double amount) override { time -= amount; }
    bool centre_with_shake() const override { return false; }
};

// The light-ocean background that lets the pain fade: while no voice line plays and the hopeless
// music plays, `light_suffering` falls by 0.005 a frame.
class light_ocean_background_evolution : public light_ocean_background {
public:
    void step() override;
};

// A floating light mote of the light-ocean rooms, thinned by the same position hash as the disco
// lights; below its detail requirement it neither moves nor draws.
class light : public Instance {
public:
    double totalsize = 1;
    int required_visual_detail = 1;
    // This frame's drawn size and jitter, drawn in the step.
    double drawn_size = 1, jitter_x = 0, jitter_y = 0;
    bool active = true;

    void create() override;
    void step() override;
    void draw() override;
};

// A single pattern sprite drifting up and right, wrapping around the room.
class backpattern : public Instance {
public:
    void create() override;
    void step() override;
};

// Registers the backgrounds, their images and the styler's hand-over of background settings.
void register_backgrounds(Game& g);

}  // namespace vk
