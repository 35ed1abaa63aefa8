/*
 * Drives the swaying disco lights and the bouncing additive one. A swaying light has two inputs:
 * step, which turns it each frame, and beat, reached from countdown 0 or user operation 0, which
 * picks visibility, colour and whether to follow the player. What beat decides holds until the
 * next beat. Variants override the virtual beat and step but share create, sway and the detail
 * test, which reads the setting afresh each time.
 */
#include "styling/disco_lights.hpp"

#include <cmath>
#include <cstdlib>

#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

int visual_detail(Game& g) { return g.state<Globals>().setting_visual_details; }

// The y difference is negated because screen y grows downward, so angles run counter-clockwise in
// 0 to 360: a target straight above gives 90, one straight below gives -90 and thus 270.
double direction_to(double x1, double y1, double x2, double y2) {
    double d = std::atan2(-(y2 - y1), x2 - x1) * 180 / pi;
    return d < 0 ? d + 360 : d;
}

}  // namespace

int light_required_visual_detail(double x, double y) {
    // At (60, 60) the sum is 64500, k is 816 and the result 1. At (0, 60) k is -935; taking the
    // absolute value first keeps the remainder at 2, not -2, and the result is 3.
    const long long k = std::llround((x * 2234 - y * 1231 + x * y * 1.2) / 79);
    return static_cast<int>(std::llabs(k) % 3) + 1;
}

// ---------------------------------------------------------------- disco_light

void disco_light::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_disco_light");
    image_speed = 0;
    image_alpha = 0;
    visible = false;
    start_angle = image_angle;
    // A random starting phase keeps neighbouring lights from swaying in step.
    time = static_cast<double>(g.fx_rng.irandom(9999));
    required_visual_detail = light_required_visual_detail(x, y);
    lookatplayer = false;
    h = 0;
    flicker = 0;
    alarm[0] = 1;
}

void disco_light::on_alarm(int n) {
    if (n == 0) beat();
}

void disco_light::user(int n) {
    if (n == 0) beat();
}

bool disco_light::detail_met() const { return visual_detail(game()) >= required_visual_detail; }

void disco_light::sway(double time_step) {
    // Time advances while the light follows the player too. Without a player it falls back to the
    // sine, whose full swing takes about 251 units of time.
    time += time_step;
    Instance* p = lookatplayer ? first_named(game(), "player") : nullptr;
    image_angle = p ? direction_to(x, y, p->x, p->y) : std::sin(time / 40) * 30 + start_angle;
}

void disco_light::step() {
    if (!detail_met()) {
        // Raising the detail setting later does not show the light at once; the next beat decides
        // that.
        visible = false;
        return;
    }
    sway(1);
}

void disco_light::beat() {
    if (!detail_met()) return;
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    const StylingGlobals& st = g.state<StylingGlobals>();
    image_alpha = st.col_disco_light_alpha;
    visible = g.fx_rng.chance(0.5);
    // While the flag is set, h keeps the hue of the last beat that read it, or 0 from creation.
    if (!gl.save_pump_is_inverted)
        if (levelstyler* s = find_levelstyler(g)) h = s->hue;
    const double spread = st.col_disco_light_hue_spread;
    // Adding 2550, ten full turns of 255, keeps the dividend positive, since fmod would return a
    // negative hue for a negative one. With h 10, spread 20, a draw of 0 and no offset, 2540 wraps
    // to 245.
    const double hue = std::fmod(h - spread + g.fx_rng.random(2 * spread) + 2550 + st.col_disco_light_hue_offset, 255);
    image_blend = make_colour_hsv(hue, st.col_disco_light_saturation, 255);
    Instance* p = first_named(g, "player");
    lookatplayer = p && std::hypot(p->x - x, p->y - y) < 400;
}

// ---------------------------------------------------------------- the other lights

void disco_light_unreactive::create() {
    disco_light::create();
    image_alpha = 0.3;
    visible = true;
    // Cancels the countdown the base create armed, so only user operation 0 triggers a beat.
    alarm[0] = -1;
}

void disco_light_unreactive::step() {
    if (!detail_met()) {
        visible = false;
        return;
    }
    sway(0.5);
    if (levelstyler* s = find_levelstyler(game())) image_blend = colour_mix(s->col_snail, c_white, 0.8);
}

void disco_light_unreactive::beat() {
    if (detail_met()) visible = game().fx_rng.chance(0.5);
}

void disco_light_performance_test::create() {
    disco_light::create();
    Game& g = game();
    image_alpha = 0.3;
    alarm[0] = -1;
    image_blend = make_colour_hsv(g.fx_rng.random(255), 100, 255);
}

// Visibility is recomputed every step, and the light keeps swaying while hidden.
void disco_light_performance_test::step() {
    visible = detail_met();
    sway(1);
}

void disco_light_performance_test::beat() { image_blend = make_colour_hsv(game().fx_rng.random(255), 155, 255); }

void disco_light_flicker::step() {
    disco_light::step();
    Game& g = game();
    if (g.fx_rng.chance(0.01)) flicker = 30;
    // Counts down in the same step that sets it, so a fresh 30 is 29 at the test below. A new hit
    // during a flicker restarts the count.
    --flicker;
    // The detail test is repeated because the base step's early return does not end this one. The
    // last flip stays until the next beat.
    if (flicker > 0 && detail_met()) visible = g.fx_rng.chance(0.5);
}

// ---------------------------------------------------------------- disco_lights

void disco_lights::create() {
    sprite_index = game().sprites.find("spr_disco_lights");
    image_speed = 0;
    image_alpha = 0.15;
    hspeed = 6;
    vspeed = 6;
}

void disco_lights::step() {
    Game& g = game();
    image_angle = image_angle + 1;
    // The sign is forced rather than flipped, so a light still outside the edge on the next step
    // keeps heading inward instead of turning back out.
    if (x < 0) hspeed = std::fabs(hspeed);
    if (x > g.room_width()) hspeed = -std::fabs(hspeed);
    if (y < 0) vspeed = std::fabs(vspeed);
    if (y > g.room_height()) vspeed = -std::fabs(vspeed);
}

void disco_lights::draw() {
    Game& g = game();
    if (visual_detail(g) < 2 || sprite_index == no_sprite) return;
    Draw& d = g.draw();
    d.set_blend_mode(BlendMode::add);
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    // The blend mode stays set on the drawer, so it is put back for whatever draws next.
    d.set_blend_mode(BlendMode::normal);
}

void register_disco_lights(Game& g) {
    g.kinds.add<disco_light>("disco_light");
    g.kinds.field<disco_light>("start_angle", &disco_light::start_angle);
    g.kinds.field<disco_light>("time", &disco_light::time);
    g.kinds.field<disco_light>("required_visual_detail", &disco_light::required_visual_detail);
    g.kinds.field<disco_light>("lookatplayer", &disco_light::lookatplayer);
    g.kinds.field<disco_light>("h", &disco_light::h);
    g.kinds.field<disco_light>("flicker", &disco_light::flicker);
    g.kinds.add<disco_light_unreactive, disco_light>("disco_light_unreactive");
    g.kinds.add<disco_light_performance_test, disco_light>("disco_light_performance_test");
    g.kinds.add<disco_light_flicker, disco_light>("disco_light_flicker");
    g.kinds.add<disco_lights>("disco_lights");
}

}  // namespace vk
