#include "player/camera.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "loca/loca.hpp"
#include "player/camera_variants.hpp"
#include "player/camera_zones.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

double ease(double value, double goal, double f) { return value + (goal - value) * f; }

// v kept within [half, len - half]; when the view is larger than the room on that axis the bounds
// cross, and the view is centred on the room on that axis instead.
double clamp_or_centre(double v, double half, double len) {
    double lo = half, hi = len - half;
    if (lo > hi) return len / 2;
    return std::clamp(v, lo, hi);
}

bool named_flag(const Instance& i, const char* field) {
    const FieldDesc* f = i.game().kinds.find_field(i.kind(), field);
    return f && f->get(i).truthy();
}

}  // namespace

camera_control::camera_control() { visible = false; }

double camera_control::room_w() const { return game().room_width(); }
double camera_control::room_h() const { return game().room_height(); }

void camera_control::create() {
    screenshake(game()) = 0;
    // In a room no larger than the view the followed point lies halfway between the snail and the
    // room's centre; from 750 px wider (500 px taller) on, the camera follows the snail itself.
    smoothityx = 0.5 * (1 - std::clamp((room_w() - 1920) / 750, 0.0, 1.0));
    smoothityy = 0.5 * (1 - std::clamp((room_h() - 1080) / 500, 0.0, 1.0));
}

Instance* camera_control::find_player() const { return first_named(game(), "player"); }

void camera_control::follow_point(double px, double py) {
    targetx = ease(px, room_w() / 2, smoothityx);
    targety = ease(py, room_h() / 2, smoothityy);
}

void camera_control::bubble_look_ahead(const Instance& p) {
    if (named_flag(p, "inbubble")) targety += p.vspeed * 50 * cam_zoom;
}

void camera_control::pull_toward_dance(const Instance& p) {
    Instance* d = first_named(game(), "mr_dance");
    if (d && std::abs(d->y - p.y) < 800) {
        targetx = ease(targetx, d->x, 0.4);
        targety = ease(targety, d->y, 0.4);
    }
}

void camera_control::first_setup() {
    if (firstSetupDone) return;
    cam_zoom = cam_zoom_linear = cam_zoom_target;
    camx = targetx;
    camy = targety;
    firstSetupDone = true;
}

void camera_control::clamp_target() {
    targetx = clamp_or_centre(targetx, camw / 2, room_w());
    targety = clamp_or_centre(targety, camh / 2, room_h());
}

void camera_control::zoom_toward_target(double walk, double ease_rate) {
    double d = cam_zoom_target - cam_zoom_linear;
    // Stops on the target: the last step is shortened, and a remainder left by rounding is taken
    // with it rather than as one more step.
    if (std::abs(d) <= walk + 1e-9) cam_zoom_linear = cam_zoom_target;
    else cam_zoom_linear += d > 0 ? walk : -walk;
    cam_zoom = ease(cam_zoom, cam_zoom_linear, ease_rate);
}

void camera_control::follow(double rate) {
    camx = ease(camx, targetx, rate);
    camy = ease(camy, targety, rate);
}

void camera_control::catch_up(const Instance& p) {
    // The new centre with the previous frame's size.
    if (p.x < camx - camw / 2 || p.x > camx + camw / 2 || p.y < camy - camh / 2 || p.y > camy + camh / 2)
        follow(0.1);
}

void camera_control::size_from_zoom() {
    camw = cam_base_width * cam_zoom;
    camh = cam_base_height * cam_zoom;
}

void camera_control::clamp_centre() {
    camx = clamp_or_centre(camx, camw / 2, room_w());
    camy = clamp_or_centre(camy, camh / 2, room_h());
}

void camera_control::centre_when_zoomed_out() {
    if (cam_zoom > 1) {
        camx = room_w() / 2;
        camy = room_h() / 2;
    }
}

void camera_control::roll_shake(double S) {
    Rng& r = game().fx_rng;
    double u1 = r.random(1), u2 = r.random(1), u3 = r.random(1);
    cam_off_x = (u1 - 0.5) * S / cam_zoom;
    cam_off_y = (u2 - 0.5) * S / cam_zoom;
    cam_off_rot = (u3 - 0.5) * S * 0.015;
}

void camera_control::apply_view() {
    View& v = game().view();
    v.x = camx - camw / 2 + cam_off_x;
    v.y = camy - camh / 2 + cam_off_y;
    v.w = camw;
    v.h = camh;
    v.angle = cam_angle + cam_off_rot;
    screenshake(game()) *= 0.9;
}

void camera_control::end_step() {
    Game& g = game();
    Instance* p = find_player();
    if (!p) return;  // the view stays as it was and the shake does not decay

    cam_offset_x = ease(cam_offset_x, cam_target_offset_x, cam_speed);
    cam_offset_y = ease(cam_offset_y, cam_target_offset_y, cam_speed);

    if (Instance* defeat = first_named(g, "destroyed_boss_parent")) {
        follow_point(defeat->x + cam_offset_x, defeat->y + cam_offset_y);
        bossbode = true;
    } else if (!bossbode) {
        follow_point(p->x + cam_offset_x, p->y + cam_offset_y);
        bubble_look_ahead(*p);
    }
    // After a defeat sequence has gone, the point of the previous frame stays.

    pull_toward_dance(*p);
    first_setup();

    // A lock takes the target offset itself, not the eased one, and no pull toward the centre.
    if (cam_lock_x != -1) targetx = cam_lock_x + cam_target_offset_x;
    if (cam_lock_y != -1) targety = cam_lock_y + cam_target_offset_y;

    clamp_target();
    zoom_toward_target(cam_zoom_speed / 4, cam_zoom_speed);
    follow(std::max(0.01, cam_speed - 0.01));
    catch_up(*p);
    size_from_zoom();
    clamp_centre();
    centre_when_zoomed_out();
    roll_shake(screenshake(g) * g.state<Globals>().setting_screenshake);
    apply_view();
}

bool camera_control::is_point_in_view(double px, double py, double margin) const {
    return camx - camw / 2 - margin < px && px < camx + camw / 2 + margin && camy - camh / 2 - margin < py &&
           py < camy + camh / 2 + margin;
}

double& screenshake(Game& g) { return g.state<Globals>().screenshake; }

camera_control* camera(Game& g) { return g.first<camera_control>(); }

camera_control* ensure_camera(Game& g, const std::string& layer) {
    if (camera_control* c = camera(g)) return c;
    camera_control* c = g.create<camera_control>(0, 0, layer);
    return c && c->alive() ? c : nullptr;
}

void glitch(Game& g, double s) {
    Globals& gl = g.state<Globals>();
    Rng& r = g.fx_rng;
    gl.screenshake += r.random(120) * s;
    gl.glitchA = r.random(0.2) - 0.1 * s;
    if (r.random(1) < 0.5 * s) gl.level_flicker = r.random(1);
    camera_control* c = camera(g);
    if (!c) return;
    // The view jumps closer (by a factor of about 0.694 to 1) and the end step eases it back.
    double f = std::pow(1.2, -r.random(2));
    c->cam_zoom *= f;
    c->cam_zoom_linear *= f;
    c->camx += (100 - r.random(200)) * s;
    c->camy += (100 - r.random(200)) * s;
}

namespace {

void register_camera_fields(Game& g) {
    KindRegistry& k = g.kinds;
    using C = camera_control;
    k.field("cam_base_width", &C::cam_base_width);
    k.field("cam_base_height", &C::cam_base_height);
    k.field("camx", &C::camx);
    k.field("camy", &C::camy);
    k.field("camw", &C::camw);
    k.field("camh", &C::camh);
    k.field("cam_zoom", &C::cam_zoom);
    k.field("cam_zoom_linear", &C::cam_zoom_linear);
    k.field("cam_zoom_target", &C::cam_zoom_target);
    k.field("cam_offset_x", &C::cam_offset_x);
    k.field("cam_offset_y", &C::cam_offset_y);
    k.field("cam_target_offset_x", &C::cam_target_offset_x);
    k.field("cam_target_offset_y", &C::cam_target_offset_y);
    k.field("cam_speed", &C::cam_speed);
    k.field("cam_zoom_speed", &C::cam_zoom_speed);
    k.field("cam_lock_x", &C::cam_lock_x);
    k.field("cam_lock_y", &C::cam_lock_y);
    k.field("cam_angle", &C::cam_angle);
    k.field("targetx", &C::targetx);
    k.field("targety", &C::targety);
    k.field("smoothityx", &C::smoothityx);
    k.field("smoothityy", &C::smoothityy);
    k.field("firstSetupDone", &C::firstSetupDone);
    k.field("bossbode", &C::bossbode);
    k.field("cam_off_x", &C::cam_off_x);
    k.field("cam_off_y", &C::cam_off_y);
    k.field("cam_off_rot", &C::cam_off_rot);
}

}  // namespace

void register_camera(Game& g) {
    g.kinds.add<camera_control>("camera_control");
    // The styler's reset step jolts through it.
    g.state<StylingHooks>().glitch = glitch;
    register_camera_fields(g);
    register_camera_variants(g);
    register_camera_zones(g);
    // Text objects that drift with the camera follow its unshaken centre.
    loca(g).hooks.camera_centre = [](Game& game) -> std::pair<double, double> {
        if (camera_control* c = camera(game)) return {c->camx, c->camy};
        return {game.view().centre_x(), game.view().centre_y()};
    };
}

}  // namespace vk
