/*
 * Moves two sea creatures whose attacks are timed by the number of frames the room's AI looks
 * ahead. Each step decides whether to attack, eases speed, size and warning tint toward targets,
 * and leaves finished positions and angles for drawing to read. The swimmer advances a hidden base
 * point and derives its visible position from it, while the floater uses the engine's own motion
 * to reach a stored spot. Both take their colours from an alarm that keeps re-arming while a disco
 * styler is present. The look-up of the AI's setting is cached in game state that both share.
 */
#include "elements/fish.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/particles.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

Instance* room_ai(Game& g) {
    const KindId k = enemy_kinds(g).ai_general;
    return k == no_kind ? nullptr : g.first(k);
}

namespace {

// The horizon's field of the room's AI kind, looked up once per kind.
struct AiHorizonField {
    KindId kind = no_kind;
    const FieldDesc* field = nullptr;
};

}  // namespace

// Only the field's descriptor is cached; its value is read on each call, so a changed setting
// takes effect at once. A kind without the field caches nullptr and yields 60. The cast cuts
// fractions, so 45.9 becomes 45.
int ai_frames_ahead(Game& g) {
    Instance* ai = room_ai(g);
    if (!ai) return 60;
    AiHorizonField& f = g.state<AiHorizonField>();
    if (f.kind != ai->kind()) {
        f.kind = ai->kind();
        f.field = g.kinds.find_field(ai->kind(), "setting_calculate_frames_ahead");
    }
    return f.field ? static_cast<int>(f.field->get(*ai).real()) : 60;
}

namespace {

void bubbles_near(Game& g, double x, double y, double spread, int count) {
    const SharedParticles& sp = shared_particles(g);
    for (int i = 0; i < count; ++i)
        g.particles().particles_create(sp.part_sys_fx, x + fx_range(g, -spread, spread),
                                       y + fx_range(g, -spread, spread), sp.part_type_underwBubbles, 1);
}

void whoosh(Game& g, const char* sound, double x, double y, double pitch) {
    play_fx_at(g, sound, x, y, 50, 2500, 0.6, 0.6, pitch);
}

}  // namespace

// ---------------------------------------------------------------- fish

void fish::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_fish");
    image_speed = 0;
    basic_speed = 2;
    // In a community level `speedup_speed` keeps the value it already had, 14 by default, instead
    // of following the difficulty.
    if (!in_community_level(g)) {
        static constexpr double speeds[4] = {8, 10, 12, 14};
        speedup_speed = by_difficulty(g, speeds);
    }
    base_x = x;
    base_y = y;
    base_dir = image_angle;
    base_speed = basic_speed;
    speedup_timer = -1;
    // Both colours stay 0 until alarm 0 reads the trap colour.
    col = warncol_col = 0;
    alarm[0] = 1;
}

// step() rebuilds `x` and `y` from the base point, so a fish moved or turned after creation would
// jump back to its old line without this call.
void prepforplay_fish(fish& f) {
    f.base_speed = f.basic_speed;
    f.base_dir = f.image_angle;
    f.base_x = f.x;
    f.base_y = f.y;
}

void fish::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    col = col_traps_now(g);
    warncol_col = merge_colour(col, 0xFFFFFF, 0.5);
    image_blend = col;
    // Re-arming every 5 frames lets the colour follow a changing disco light; otherwise it is read
    // once.
    if (disco_styler(g)) alarm[0] = 5;
}

void fish::start_speedup(int frames_ahead) {
    Game& g = game();
    speedup_timer = frames_ahead;
    whoosh(g, "snd_whoosh_accelerate", x, y, fx_range(g, 0.7, 1.3));
    // Rounding up gives at least one bubble for any positive multiplier: 2 x 0.3 = 0.6 becomes 1.
    if (underwater_global(g)) bubbles_near(g, x, y, 10, static_cast<int>(std::ceil(2 * particle_multiplyer(g))));
}

void fish::hit_by_shot(Instance& shot) {
    // While the timer runs the shot is left alone and the timer is not extended.
    if (speedup_timer > 0) return;
    Game& g = game();
    play_enemy_hit(g, x, y, 0.8);
    shot.instance_destroy();
    start_speedup(ai_frames_ahead(g));
}

void fish::step() {
    Game& g = game();
    lethal = respawn_grace_holds(g) ? 0 : 1;
    // The timer keeps falling below 0 while cruising, so every value of 0 or less means "not sped
    // up". The slowing sound plays at 1, the last fast step.
    speedup_timer -= 1;
    if (speedup_timer == 1) whoosh(g, "snd_whoosh_decelerate", x, y, 0.7 + fx_random(g, 0.6));
    if (underwater_global(g) && g.fx_rng.chance(0.005 * particle_multiplyer(g))) bubbles_near(g, x, y, 20, 1);

    double target_speed = basic_speed, target_scale = 1;
    warncol_target = 0;
    if (speedup_timer > 0) {
        target_speed = speedup_speed;
        target_scale = 1.2;
        warncol_target = 1;
    } else {
        const int f = ai_frames_ahead(g);
        // The line covers what the fish could swim at full speed within the horizon: 14 x 60 = 840
        // px. It starts at the swayed position but follows `base_dir`, so the wiggle does not turn
        // it.
        const double reach = speedup_speed * f;
        const double x2 = x + lengthdir_x(reach, base_dir), y2 = y + lengthdir_y(reach, base_dir);
        Collision& c = g.collision();
        Instance* ai = room_ai(g);
        player* p = find_player(g);
        bool start = (ai && c.collision_line(x, y, x2, y2, *ai, false)) || (p && c.collision_line(x, y, x2, y2, *p, false));
        // Shots are looked for only when the line is empty, so a fish already triggered by the
        // line does not swallow one in the same step.
        if (!start) {
            const KindId shot = enemy_kinds(g).sh_projectile;
            if (Instance* s = shot == no_kind ? nullptr : instance_place(x, y, shot)) {
                play_enemy_hit(g, x, y, 0.8);
                s->instance_destroy();
                start = true;
            }
        }
        // The targets above were chosen before this call, so acceleration begins with the next
        // step.
        if (start) start_speedup(f);
    }
    // Half the gap closes each step: from 2 toward 14 the speed goes 8, 11, 12.5. Scale and tint
    // close only a tenth, so they lag behind.
    base_speed += (target_speed - base_speed) * 0.5;
    scale += (target_scale - scale) * 0.1;
    warncol += (warncol_target - warncol) * 0.1;
    base_x += lengthdir_x(base_speed, base_dir);
    base_y += lengthdir_y(base_speed, base_dir);
    // The probe runs from the base point after it has moved, not from the swayed position, so the
    // sideways swing cannot cause a turn.
    if (point_in_fish_obstacle(g, base_x + lengthdir_x(30, base_dir), base_y + lengthdir_y(30, base_dir))) {
        base_dir = std::fmod(base_dir + 180, 360);
        image_angle = std::fmod(image_angle + 180, 360);
        // Half a sway period: the sideways offset flips with the direction, so the drawn fish stays put.
        fishwhiggletime += 30 * enemy_pi;
    }
    // The phase grows with distance swum, so a faster fish also wiggles faster. One full sway
    // takes 60 pi, about 188 px.
    fishwhiggletime += base_speed;
    const double side = wiggle_strength * std::sin(fishwhiggletime / 30);
    x = base_x + lengthdir_x(side, base_dir + 90);
    y = base_y + lengthdir_y(side, base_dir + 90);
    fishwiggle = 8 * std::sin(fishwhiggletime / 5);
    wingwiggle = 8 * std::sin(fishwhiggletime / 12.5);
    image_blend = merge_colour(col, warncol_col, std::clamp(warncol, 0.0, 1.0));
}

void fish::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const uint32_t c = image_blend;
    const double a = image_angle;
    d.sprite_ext(sprite_index, 1, x + lengthdir_x(-30 * scale, a + fishwiggle),
                 y + lengthdir_y(-30 * scale, a + fishwiggle), scale, scale, a - 2 * fishwiggle, c, image_alpha);
    d.sprite_ext(sprite_index, 0, x, y, scale, scale, a + fishwiggle, c, image_alpha);
    const double fa = a + wingwiggle + 90;
    // Sub-image 2 is drawn twice, 8 px to either side, with a negative x scale mirroring the first
    // copy.
    d.sprite_ext(sprite_index, 2, x - lengthdir_x(8 * scale, fa), y - lengthdir_y(8 * scale, fa), -scale, scale,
                 a + fishwiggle - 3 * wingwiggle - 105, c, image_alpha);
    d.sprite_ext(sprite_index, 2, x + lengthdir_x(8 * scale, fa), y + lengthdir_y(8 * scale, fa), scale, scale,
                 a + fishwiggle + 3 * wingwiggle - 75, c, image_alpha);
}

// ---------------------------------------------------------------- jellyfish

void jellyfish::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_jellyfish");
    image_speed = 0;
    image_index = 0;
    attack_range = 225;
    // A random starting phase keeps several jellyfish from pulsing in unison.
    time = g.rng.random(10000);
    autowhobble_ini(*this, *this);
    aw_setting_whobble_strength = 0.02;
    col = col_traps_now(g);
    warncol_col = merge_colour(col, 0xFFFFFF, 0.5);
    prediction_line_col = 0xFFFFFF;
    alarm[0] = 1;
}

void jellyfish::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    col = col_traps_now(g);
    warncol_col = merge_colour(col, 0xFFFFFF, 0.5);
    prediction_line_col = col;
    if (disco_styler(g)) alarm[0] = 5;
}

void jellyfish::step() {
    Game& g = game();
    time += 1;
    aw_setting_whobble_strength = 0.02;
    autowhobble_update(*this, *this);
    // Fading precedes the attack check, so a new line is first drawn at the full 0.4. It falls
    // below the 0.01 drawing limit after 72 steps.
    prediction_flash *= 0.95;
    Instance* ai = room_ai(g);
    // `ready_to_attack` stays false during a dash, so the target is fixed at launch and later
    // movement of the predicted spot does not bend the path.
    if (ready_to_attack && ai && std::hypot(ai->x - x, ai->y - y) < attack_range &&
        sight_clear(g, x, y, ai->x, ai->y, SightBlockers{true, true, true, false})) {
        if (underwater_global(g)) bubbles_near(g, x, y, 30, static_cast<int>(std::ceil(4 * particle_multiplyer(g))));
        prediction_flash = 0.4;
        ready_to_attack = false;
        attack_x = ai->x + g.rng.random_range(-10, 10);
        attack_y = ai->y + g.rng.random_range(-10, 10);
        has_attack_spot = true;
        // Timed by the distance to the spot it dashes to, never slower than a crawl: a spot right
        // on top of it is reached at once instead of never.
        const double f = std::max(ai_frames_ahead(g), 1);
        // A spot 120 px away with a horizon of 60 gives 2 px per step. The floor of 1 on the
        // horizon avoids division by zero.
        attack_speed = std::max(std::hypot(attack_x - x, attack_y - y) / f, jellyfish_min_attack_speed);
        motion_set(point_direction(x, y, attack_x, attack_y), attack_speed);
        warncol_target = 1;
        size_target = 1.1;
        play_fx_at(g, "snd_whoosh_accelerate", x, y, 50, 2500, 0.6, 0.6, fx_range(g, 0.7, 1.3));
    }
    // One step covers `attack_speed`, so a radius one pixel larger catches the spot before it can
    // be overshot, and snapping removes the remainder. A spot already inside the radius at launch
    // ends the dash in this same step.
    if (!ready_to_attack && std::hypot(attack_x - x, attack_y - y) <= attack_speed + 1) {
        x = attack_x;
        y = attack_y;
        set_speed(0);
        ready_to_attack = true;
        warncol_target = 0;
        size_target = 1;
        play_fx_at(g, "snd_whoosh_decelerate", x, y, 50, 2500, 0.6, 0.6, fx_range(g, 0.7, 1.3));
    }
    warncol += (warncol_target - warncol) * 0.1;
    size += (size_target - size) * 0.1;
    // Height uses the reciprocal of width, so the body squashes without changing area: 1.1 wide
    // goes with about 0.91 high.
    const double pulse = 1 + 0.1 * std::sin(time / 20);
    image_xscale = pulse * size;
    image_yscale = (1 / pulse) * size;
    const double xs = image_xscale;
    // The outer tentacles swing in opposite directions with the pulse: at width 1.1 the first
    // loses 0.2 degrees and the third gains 0.2.
    tent1_angle += (1 - xs) * 2;
    tent3_angle -= (1 - xs) * 2;
    tent1_angle -= hspeed * 0.4;
    tent2_angle -= hspeed * 0.4;
    tent3_angle -= hspeed * 0.4;
    // Vertical speed pushes the outer tentacles only while they are within 30 degrees. The 1%
    // decay below brings all three back toward hanging straight, and the limits of the outer pair
    // mirror each other.
    if (tent1_angle > -30) tent1_angle -= vspeed * 0.2;
    if (tent3_angle < 30) tent3_angle += vspeed * 0.2;
    tent1_angle = std::clamp(tent1_angle * 0.99, -90.0, 70.0);
    tent2_angle = std::clamp(tent2_angle * 0.99, -80.0, 80.0);
    tent3_angle = std::clamp(tent3_angle * 0.99, -70.0, 90.0);
    // A resting animation starts with a chance of 1 in 120 per step; animation_end() stops it on
    // the first image again.
    if (image_speed == 0 && g.fx_rng.irandom(119) == 0) image_speed = 0.25;
    image_blend = merge_colour(col, warncol_col, std::clamp(warncol, 0.0, 1.0));
}

void jellyfish::animation_end() {
    image_speed = 0;
    image_index = 0;
}

void jellyfish::hit_by_shot(Instance& shot) {
    Game& g = game();
    // Alarm 8 on the shot marks a recent bounce. Without these 10 frames a shot still overlapping
    // the body could be turned around again and get stuck.
    if (shot.alarm[8] > 0) return;
    shot.set_direction(shot.direction() + 180);
    shot.image_xscale = -shot.image_xscale;
    play_take_at(g, "snd_evil_hop", 3, shot.x, shot.y, 150, 2500, 1, 0.8, fx_range(g, 0.9, 1.1));
    shot.alarm[8] = 10;
    const SharedParticles& sp = shared_particles(g);
    g.particles().particles_create(sp.part_sys_fx, shot.x + shot.hspeed + fx_range(g, -20, 20),
                                   shot.y + shot.vspeed + fx_range(g, -20, 20), sp.part_type_shot_hit, 1);
}

void jellyfish::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // The flag keeps a line from being drawn to the unset spot at (0, 0).
    if (has_attack_spot && prediction_flash > 0.01)
        draw_line_sprite_a(g, x, y, attack_x, attack_y, 30, prediction_line_col, prediction_flash);
    const SpriteId tent = g.sprites.find("spr_jellyfish_tentacle");
    const double xs = image_xscale, ys = image_yscale;
    const double ty = y + 20 * ys;
    // Tentacles come before the body so that it covers their roots, and their offsets scale with
    // the pulse to stay attached.
    d.sprite_ext(tent, 0, x - 26 * xs, ty, aw_OUT_xscale, aw_OUT_yscale, tent1_angle, image_blend, image_alpha);
    d.sprite_ext(tent, 0, x, ty, aw_OUT_xscale, aw_OUT_yscale, tent2_angle, image_blend, image_alpha);
    d.sprite_ext(tent, 0, x + 26 * xs, ty, aw_OUT_xscale, aw_OUT_yscale, tent3_angle, image_blend, image_alpha);
    d.sprite_ext(sprite_index, image_index, x, y, xs * aw_OUT_xscale, ys * aw_OUT_yscale, aw_OUT_angle, image_blend,
                 image_alpha);
}

}  // namespace vk
