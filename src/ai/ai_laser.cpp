#include "ai/ai_laser.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/maths.hpp"
#include "core/sound_gain.hpp"
#include "player/colgrid.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "core/room_reset_steps.hpp"
#include "runtime/by_name.hpp"

namespace vk {

namespace {

constexpr const char* spr_strip = "spr_ai_laser";
constexpr const char* spr_flare_small = "spr_ai_laser_flare";
constexpr const char* spr_flare_large = "spr_ai_laser_flare_large";
constexpr const char* snd_hum = "snd_laser_loop";

// The emitter's falloff and height, and the hum's priority.
constexpr double hum_reference_px = 150;
constexpr double hum_maximum_px = 2500;
constexpr double hum_factor = 0.4;
constexpr double hum_height = 50;
constexpr double hum_priority = 0.75;

// The point of the line (x1, y1)-(x2, y2) nearest the snail into returnX, returnY; kept as it was
// while the room has no snail.
template <class K>
void track_snail(K& k) {
    if (player* p = find_player(k.game())) {
        const ReturnXY r = closest_point_on_line(p->x, p->y, k.x1, k.y1, k.x2, k.y2);
        k.returnX = r.returnX;
        k.returnY = r.returnY;
    }
}

}  // namespace

// ---------------------------------------------------------------- the emitter

void LaserEmitter::create(Game& g, double x, double y) {
    emitter = Emitter{x, y, hum_height, hum_reference_px, hum_maximum_px, hum_factor};
    exists = true;
    // Drawn whether or not anything plays, so that a game without sound draws the same effects.
    const double pitch = 1 + g.fx_rng.random(0.05);
    const SoundAsset a = g.sounds().find(snd_hum);
    voice = a == no_sound_asset ? -1 : g.sounds().play_at(a, emitter, hum_priority, true);
    audio_sound_gain_fx(g, voice, 0, 0);
    audio_sound_pitch(g, voice, pitch);
}

void LaserEmitter::move(Game& g, double x, double y) {
    emitter.x = x;
    emitter.y = y;
    if (AudioDevice* d = g.sounds().device(); d && voice >= 0) d->move_voice(voice, x, y);
}

void LaserEmitter::set_gain(Game& g, double gain) { audio_sound_gain_fx(g, voice, gain, 0); }

void LaserEmitter::set_pitch(Game& g, double pitch) { audio_sound_pitch(g, voice, pitch); }

void LaserEmitter::free(Game& g) {
    if (!exists) return;
    stop_voice(g, voice);
    voice = -1;
    exists = false;
}

// ---------------------------------------------------------------- spanning

bool ai_laser_end_outside_margin(double x, double y, double room_w, double room_h) {
    const double m = ai_laser_edge_margin;
    return x < m || x > room_w - m || y < m || y > room_h - m;
}

namespace {

// Runs the grid cast on the warning's position; a room whose grid was not built yet builds it
// first (it is built once per room in any case).
void cast(ai_laser_warning& w, double dir) {
    colgrid_fill(w.game());
    colgrid_point_move_contact(w, dir, ai_laser_cast_distance);
}

// Stands the warning at (x2, y2) along the line to (x1, y1).
void span(ai_laser_warning& w) {
    w.x = w.x2;
    w.y = w.y2;
    w.image_yscale = std::hypot(w.x1 - w.x2, w.y1 - w.y2) / ai_laser_strip_length;
    w.image_angle = w.image_angle + 90;
}

}  // namespace

bool ai_laser_warning_span_both(ai_laser_warning& w) {
    Game& g = w.game();
    bool& refused = g.state<Globals>().destroy_this_obj;
    refused = false;
    cast(w, w.image_angle);
    w.x1 = w.x;
    w.y1 = w.y;
    // Back through the starting point to the wall behind it.
    cast(w, w.image_angle + 180);
    w.x2 = w.x;
    w.y2 = w.y;
    // A cast that found no wall left the room by 60 px, beyond the margin.
    const double rw = g.room_width(), rh = g.room_height();
    if (ai_laser_end_outside_margin(w.x1, w.y1, rw, rh) || ai_laser_end_outside_margin(w.x2, w.y2, rw, rh)) {
        refused = true;
        return true;
    }
    span(w);
    return false;
}

void ai_laser_warning_span_one_way(ai_laser_warning& w) {
    w.x2 = w.x;
    w.y2 = w.y;
    cast(w, w.image_angle);
    w.x1 = w.x;
    w.y1 = w.y;
    span(w);
}

Instance* create_ai_laser_trap(Game& g, double x, double y, double aim_angle_deg, int countdown, bool veto) {
    ai_laser_warning* w = g.create<ai_laser_warning>(x, y, "Spikes");
    if (!w || w->removed()) return nullptr;
    w->image_angle = aim_angle_deg;
    w->countdown = countdown;
    w->countdown_max = countdown;
    if (!veto) {
        w->user(1);
        return w;
    }
    w->user(0);
    if (g.state<Globals>().destroy_this_obj) {
        g.destroy(w);
        return nullptr;
    }
    return w;
}

// ---------------------------------------------------------------- the warning

void ai_laser_warning::create() {
    Game& g = game();
    sprite_index = g.sprites.find(spr_strip);
    countdown = 90;
    countdown_max = 90;
    progress = 0;
    image_alpha = 0.2;
    image_blend = snail_palette(g).col_traps;
    emitter.create(g, x, y);
}

void ai_laser_warning::user(int n) {
    if (n == 0) ai_laser_warning_span_both(*this);
    else if (n == 1) ai_laser_warning_span_one_way(*this);
}

void ai_laser_warning::step() {
    Game& g = game();
    // A creator that left the start value at 0 counts from the countdown it gave.
    if (!(countdown_max > 0)) countdown_max = std::max(1.0, countdown);
    countdown -= 1;
    progress = std::clamp(1 - countdown / countdown_max, 0.0, 1.0);
    image_xscale = 0.5 + 0.5 * progress;
    image_alpha = 0.2 + 0.2 * progress;
    if (countdown <= 0) {
        ai_laser* beam = g.create<ai_laser>(x, y, "Spikes");
        if (beam && beam->alive()) {
            beam->image_xscale = image_xscale.get();
            beam->image_yscale = image_yscale.get();
            beam->image_angle = image_angle.get();
            beam->x1 = x1;
            beam->y1 = y1;
            beam->x2 = x2;
            beam->y2 = y2;
            laser = beam->handle();
        }
        // Frees the emitter, so the hum below is left alone.
        instance_destroy();
    }
    track_snail(*this);
    if (emitter.exists) {
        emitter.move(g, returnX, returnY);
        emitter.set_gain(g, ai_laser_warning_gain);
        emitter.set_pitch(g, 0.5 + 0.5 * progress);
    }
}

void ai_laser_warning::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    const SpriteId flare = g.sprites.find(spr_flare_small);
    for (const auto& [ex, ey] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        const double s = g.fx_rng.random_range(1, 1.5);
        d.sprite_ext(flare, 0, ex, ey, s, s, 0, image_blend, 1);
    }
}

void ai_laser_line::destroy() { emitter.free(game()); }

void ai_laser_line::room_end() {
    if (!game().room_set_aside()) emitter.free(game());
}

void ai_laser_line::clean_up() { emitter.free(game()); }

// ---------------------------------------------------------------- the beam

void ai_laser::create() {
    Game& g = game();
    sprite_index = g.sprites.find(spr_strip);
    image_blend = snail_palette(g).col_traps;
    alarm[0] = ai_laser_beam_frames;
    emitter.create(g, x, y);
}

void ai_laser::on_alarm(int n) {
    if (n == 0) instance_destroy();
}

void ai_laser::step() {
    Game& g = game();
    track_snail(*this);
    if (emitter.exists) {
        emitter.move(g, returnX, returnY);
        emitter.set_gain(g, ai_laser_beam_gain);
    }
}

void ai_laser::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const double thickness = g.fx_rng.random_range(0.5, 1.5);
    d.sprite_ext(sprite_index, 0, x, y, thickness, image_yscale, image_angle, image_blend, 1);
    const SpriteId small = g.sprites.find(spr_flare_small);
    const SpriteId large = g.sprites.find(spr_flare_large);
    for (const auto& [ex, ey] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        const double s = g.fx_rng.random_range(1.5, 2);
        d.sprite_ext(small, 0, ex, ey, s, s, 0, image_blend, 1);
        const double l = g.fx_rng.random_range(0.8, 1.2);
        d.sprite_ext(large, 0, ex, ey, l, l, 0, image_blend, 0.2);
    }
}

// ---------------------------------------------------------------- registration

namespace {

uint32_t white(double a) { return rgba(255, 255, 255, static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255))); }

// A soft round light with a hot core, centred in a square of `size` px.
void paint_flare(Canvas& c, double core, double falloff) {
    const double m = c.width() / 2.0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const double r = std::hypot(x + 0.5 - m, y + 0.5 - m) / m;
            if (r >= 1) continue;
            const double glow = std::pow(1 - r, falloff);
            const double hot = r < core ? 1 : std::exp(-(r - core) * 9);
            c.set(x, y, white(std::max(glow, hot)));
        }
}

void register_laser_sprites(Game& g) {
    if (g.sprites.find(spr_strip) != no_sprite) return;
    // The strip: anchored at the middle of its top edge, 60 px down its local vertical axis. Every
    // row is the same, so it stretches along any length without seams: a hot core that fades out
    // into a glow on both sides. The mask is the middle 12 px; the outer glow harms nothing.
    SpriteDef strip;
    strip.name = spr_strip;
    strip.width = 24;
    strip.height = static_cast<int>(ai_laser_strip_length);
    strip.xorigin = 12;
    strip.yorigin = 0;
    const int half_mask = static_cast<int>(ai_laser_strip_width / 2);
    strip.bbox_left = 12 - half_mask;
    strip.bbox_right = 12 + half_mask - 1;
    strip.bbox_top = 0;
    strip.bbox_bottom = strip.height - 1;
    strip.paint = [](Canvas& c, int) {
        for (int x = 0; x < c.width(); ++x) {
            const double off = std::fabs(x + 0.5 - c.width() / 2.0);
            const double a = off <= 2.5 ? 1 : std::exp(-(off - 2.5) * 0.45);
            for (int y = 0; y < c.height(); ++y) c.set(x, y, white(a));
        }
    };
    g.sprites.add(strip);

    SpriteDef small;
    small.name = spr_flare_small;
    small.width = small.height = 24;
    small.xorigin = small.yorigin = 12;
    small.paint = [](Canvas& c, int) { paint_flare(c, 0.22, 1.6); };
    g.sprites.add(small);

    SpriteDef large;
    large.name = spr_flare_large;
    large.width = large.height = 160;
    large.xorigin = large.yorigin = 80;
    large.paint = [](Canvas& c, int) { paint_flare(c, 0.04, 2.4); };
    g.sprites.add(large);
}

}  // namespace

void register_ai_lasers(Game& g) {
    register_laser_sprites(g);
    // Both kinds declare the line's fields.
    auto line_fields = [&g](auto* kind) {
        using K = std::remove_pointer_t<decltype(kind)>;
        g.kinds.field<K, double>("x1", &K::x1);
        g.kinds.field<K, double>("y1", &K::y1);
        g.kinds.field<K, double>("x2", &K::x2);
        g.kinds.field<K, double>("y2", &K::y2);
        g.kinds.field<K, double>("returnX", &K::returnX);
        g.kinds.field<K, double>("returnY", &K::returnY);
    };
    g.kinds.add<ai_laser_warning>("ai_laser_warning");
    line_fields(static_cast<ai_laser_warning*>(nullptr));
    g.kinds.field("countdown", &ai_laser_warning::countdown);
    g.kinds.field("countdown_max", &ai_laser_warning::countdown_max);
    g.kinds.field("progress", &ai_laser_warning::progress);
    g.kinds.add<ai_laser>("ai_laser");
    line_fields(static_cast<ai_laser*>(nullptr));
    // The in-place reset removes the lasers and their warnings.
    add_room_reset_removal(g, 40, {"ai_laser", "ai_laser_warning"});
}

}  // namespace vk
