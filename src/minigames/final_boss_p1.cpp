// The final fight's first phase: Squid's drone, its missiles, the guns it steals and the wreck
// out of which the second phase grows.
#include "minigames/final_boss_p1.hpp"

#include <algorithm>
#include <cmath>

#include "ai/ai_laser.hpp"
#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/music.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "styling/levelstyler.hpp"
#include "styling/colour.hpp"
#include "styling/quality.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Runs the first half of the last fight. The drone works out its movement, attacks, sounds and gun
// steals in step from its hit points and a pattern counter, while shots lower those hit points
// through collision handlers set up at registration. Its missiles and the stolen gun steer
// themselves once spawned. When the hit points run out, the drone scatters debris, starts the
// defeat sequence and leaves a wreck that drifts to the room's centre and draws the growing core.
// Drone and wreck share the global music pitch, so whichever is present at room end sets it back
// to 1.
constexpr double deg = 3.14159265358979323846 / 180;

// Angles are in degrees with 0 to the right and 90 up. Room y grows downward, so the vertical
// difference is negated: a target straight above gives 90. Two equal points give 0.
double dir_to(double x1, double y1, double x2, double y2) { return std::atan2(-(y2 - y1), x2 - x1) / deg; }

// Adds to the present velocity instead of replacing it. The sine is subtracted for the same
// downward y, so the directions match those of dir_to.
void accelerate(Instance& i, double dir, double amount) {
    i.hspeed += std::cos(dir * deg) * amount;
    i.vspeed -= std::sin(dir * deg) * amount;
}

// The AI's own flag decides when there is an AI; only a room without one falls back to whether the
// player has started. With neither, the drone stays idle.
bool ai_enabled(Game& g) {
    if (Instance* ai = first_named(g, "ai_general")) return field_bool(*ai, "enabled");
    player* p = find_player(g);
    return p && p->started_playing;
}

// The marker's position, or a fixed spot near the top of the room when the room lacks it.
std::pair<double, double> marker_or_fallback(Game& g, const char* name, double fx, double fy) {
    if (Instance* m = first_named(g, name)) return {m->x, m->y};
    g.log(std::string("minigames: the room has no ") + name + "; the gun drops at a fixed spot");
    return {fx, fy};
}

}  // namespace

// Out-of-range difficulties are clamped to the nearest row. A water run cuts only the hit points,
// to a fifth: the hardest 2500 become 500, which is 50 hits at 10 each.
FinalBossP1Tuning final_boss_p1_tuning(int d, bool water_run) {
    static constexpr FinalBossP1Tuning t[4] = {
        {1000, 120, 0.3, 0.5}, {1250, 90, 0.5, 0.7}, {1500, 60, 0.7, 0.8}, {2500, 30, 0.9, 0.9}};
    FinalBossP1Tuning r = t[std::clamp(d, 0, 3)];
    if (water_run) r.hp /= 5;
    return r;
}

int final_boss_p1_next_pattern(int p) { return p == 4 ? 0 : p + 1; }
double final_boss_p1_pattern_length(int p) {
    static constexpr double len[5] = {300, 180, 420, 240, 420};
    return len[std::clamp(p, 0, 4)];
}
// Scaling by 4 before the clamp keeps the pitch flat until the last quarter. At an eighth of the
// hit points, 4 x 0.125 = 0.5, which gives 1.25.
double final_boss_music_pitch_target(double hp, double hp_max) {
    return 1 + (1 - std::clamp(4 * hp / std::max(1e-9, hp_max), 0.0, 1.0)) * 0.5;
}

// ---------------------------------------------------------------- boss

void boss::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_final_boss_drone");
    image_speed = 0;
    enabled = false;
    set_squid_boss_object(g, this);
    // Starting at 4 opens the fight with missiles, and the cycle then wraps to 0.
    attack_pattern = 4;
    pattern_active_for = 0;
    const FinalBossP1Tuning t = final_boss_p1_tuning(mg_difficulty(g), mg_water_run(g));
    hp = t.hp;
    laser_reaction_time = t.laser_reaction_time;
    projectile_amount = t.projectile_amount;
    chase_speed_multi = t.chase_speed_multi;
    // Taken after the tuning, since every later threshold (steals, music pitch, health bar) is a
    // fraction of this value.
    hp_max = hp;
    flash = 0;
    new_try_timer = 0;
    for (LoopVoice* t : {&thruster_left_, &thruster_right_})
        t->start(g, "snd_mg_drone_thruster", x, y, 150, 2500, 1.1, 0, 1, 10);
    // The body colour and the flame's hue are set in on_alarm, not here, so until then boost_hue
    // keeps its 0.
    alarm[0] = 1;
}

void boss::on_alarm(int n) {
    if (n != 0) return;
    const uint32_t c = get_color_hueshifted(merge_colour(snail_palette(game()).col_traps, 0x808080, 0.2), -5);
    image_blend = c;
    boost_hue = colour_get_hue(c);
}

// Takes the gun numbered `gun` from the player and puts the next one at the marker. Setting
// gun_equipped to -1 is also what makes each steal happen once: step compares against the exact
// gun number, so the test fails on the next step and until another gun is picked up.
void boss::steal(int gun, const char* next_kind, const char* marker, const char* line) {
    Game& g = game();
    player* p = find_player(g);
    if (!p) return;
    // The gun number doubles as the frame of the flying sprite.
    if (Instance* s = create_named(g, "stolen_gun", p->x, p->y, "Fx")) s->image_index = gun;
    p->gun_equipped = -1;
    const auto [mx, my] = marker_or_fallback(g, marker, g.room_width() / 2.0, 200);
    if (Instance* pick = create_named(g, next_kind, mx, my, "Instances")) set_field(*pick, "destroy_after_collection", true);
    aivl_play_random(g, line, 3, 3);
    play_fx(g, "snd_pickup", 1, 0.7);
}

// Sound, music pitch and tilt are updated before the enabled check, so the idle drone already hums
// and eases into place. Patterns, steals and defeat come after it and wait for the AI.
void boss::step() {
    Game& g = game();
    thrust_power += (std::clamp(speed() / 10, 0.0, 1.0) - thrust_power) * 0.1;
    // The two thruster voices sit 300 to either side along the tilted body, so the sound follows
    // the wing tips as the drone banks.
    const double ca = std::cos(image_angle * deg) * 300, sa = std::sin(image_angle * deg) * 300;
    thruster_left_.follow(g, x + ca, y - sa);
    thruster_right_.follow(g, x - ca, y + sa);
    for (LoopVoice* t : {&thruster_left_, &thruster_right_}) {
        t->gain(g, 0.5 + 0.5 * thrust_power);
        t->pitch(g, 0.7 + 0.6 * thrust_power);
    }
    MusicGlobals& m = music_globals(g);
    m.music_pitch += (final_boss_music_pitch_target(hp, hp_max) - m.music_pitch) * 0.1;
    // Banks into sideways movement: an hspeed of 10 aims at -15 degrees. Below 1 the target is
    // level, which stops small drifts from rocking the body.
    const double target = std::fabs(hspeed) < 1 ? 0 : -1.5 * hspeed;
    image_angle += (target - image_angle) * 0.2;
    // Positive while rising and full at a vspeed of -2 or faster; draw uses it to lengthen the
    // flame.
    boost_power += (std::clamp(-0.5 * vspeed, -1.0, 1.0) - boost_power) * 0.2;
    if (ai_representation* f = squid_face(g)) f->mode = 2;
    // A one-way latch: once the fight has begun, the AI being switched off later no longer pauses
    // the drone.
    if (!enabled) {
        if (!ai_enabled(g)) return;
        enabled = true;
    }
    pattern_active_for += 1;
    player* p = find_player(g);
    const double px = p ? p->x : x, py = p ? p->y : y;
    // Pulls back to the starting point. With a push of 0.5 and a damping of 0.95 the speed levels
    // off at 9.5, since (9.5 + 0.5) x 0.95 = 9.5.
    auto home = [&] {
        accelerate(*this, dir_to(x, y, xstart, ystart), 0.5);
        set_speed(speed() * 0.95);
    };
    // The shooting patterns spend their first 120 steps only flying home, which gives the player a
    // pause between attacks.
    const bool attacking = pattern_active_for > 120;
    switch (attack_pattern) {
    case 4:
        home();
        // A roll per step, not a timer. At the easiest setting the chance is 0.1 x 0.3 = 0.03, so
        // about 9 missiles come out of the roughly 300 attacking steps.
        if (attacking && mg_random(g, 1) < 0.1 * projectile_amount)
            if (Instance* mi = create_named(g, "boss_missle", x, y, "Traps")) mi->motion_set(mg_random(g, 360), 10 * projectile_amount);
        break;
    case 0:
    case 1:
        // Both chase patterns differ only in push. At the easiest setting they level off at speeds
        // of 1.9 and 4.75, as the push is 0.1 and then 0.25 under the same damping.
        accelerate(*this, dir_to(x, y, px, py), (attack_pattern == 0 ? 0.2 : 0.5) * chase_speed_multi);
        set_speed(speed() * 0.95);
        break;
    case 2:
        home();
        if (attacking && mg_random(g, 1) < 0.5 * projectile_amount)
            if (Instance* b = create_named(g, "badball", x, y, "Spikes")) {
                b->motion_set(mg_random(g, 360), 8);
                play_fx(g, "snd_mg_shot_1", 0.3, 0.6);
            }
        break;
    case 3:
        home();
        if (attacking && mg_random(g, 1) < 0.3) {
            // The laser aims at the AI's position when there is one, and at the player otherwise.
            double tx = px, ty = py;
            if (Instance* ai = first_named(g, "ai_general")) {
                tx = ai->x;
                ty = ai->y;
            }
            // The veto removes a warning whose end lies within the room's margin: it never fires.
            create_ai_laser_trap(g, x, y, dir_to(x, y, tx, ty), static_cast<int>(laser_reaction_time), true);
        }
        break;
    default: break;
    }
    // Checked after the pattern has acted, and strictly greater, so a length of 300 gives 301
    // steps.
    if (pattern_active_for > final_boss_p1_pattern_length(attack_pattern)) {
        attack_pattern = final_boss_p1_next_pattern(attack_pattern);
        pattern_active_for = 0;
    }
    if (p) {
        // Each steal needs both the hit point threshold and the matching gun in hand. With 1000
        // hit points the first comes on the 35th hit, at 650, because 660 is not below 0.66. The
        // second cannot follow in the same step, since steal has just set the gun to -1.
        if (hp / hp_max < 0.66 && p->gun_equipped == 1) steal(1, "sh_gun2", "boss_gun_spawn_1", "boss_drone_66_hp_left");
        if (hp / hp_max < 0.33 && p->gun_equipped == 2) steal(2, "sh_gun3", "boss_gun_spawn_2", "boss_drone_33_hp_left");
    }
    if (hp <= 0) defeat();
}

// Does nothing while the player is missing, dead or already victorious. The drone then stays at
// zero or less and step asks again each time, so a dying player does not also win.
void boss::defeat() {
    Game& g = game();
    player* p = find_player(g);
    if (!p || p->dead != -1 || p->victory != -1) return;
    const SpriteId broken = g.sprites.find("spr_final_boss_broken"), small = g.sprites.find("spr_splitty_broken_small");
    // One piece for each of twelve sprite frames, scattered over the body's area. The first six
    // also get a smaller sprite to break into.
    for (int f = 0; f < 12; ++f)
        if (auto* d = dynamic_cast<destroyed_boss_part*>(create_named(
                g, "destroyed_boss_part", x - 300 + mg_random(g, 600), y - 200 + mg_random(g, 400), "Fx"))) {
            d->sprite_index = broken;
            d->image_index = f;
            d->image_angle = mg_random(g, 360);
            d->image_blend = image_blend;
            if (f < 6) d->spr_break_into = small;
        }
    // The two thrusters fly off separately, one from each side, with the side's sign also
    // mirroring the sprite.
    for (int side : {-1, 1})
        if (auto* d = dynamic_cast<destroyed_boss_part*>(create_named(g, "destroyed_boss_part", x + 400 * side, y, "Fx"))) {
            d->sprite_index = g.sprites.find("spr_final_boss_thruster");
            d->image_xscale = side;
            d->image_blend = image_blend;
        }
    start_boss_defeat(g, x, y, 600, true);
    create_named(g, "endboss_transition_1", x, y, "Fx");
    instance_destroy();
}

// Both removed checks matter when several collisions land in one step: a spent shot must not count
// twice. Defeat is left to the next step, so hit points may reach zero or less here.
void boss::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    flash = 1;
    play_fx(g, "snd_mg_shot_hit_1", 1, 1);
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
    hp -= 10;
    Globals& gl = g.state<Globals>();
    gl.screenshake += 3;
    gl.glitchA += fx_random(g, 0.02);
}

// After a hit the flash needs 38 steps to fall below 0.02, the level under which draw drops the
// white overlay.
void boss::end_step() { flash *= 0.9; }

void boss::room_end() {
    // Under the pause menu the room is kept as it stands, thrusters and music pitch included.
    if (game().room_set_aside()) return;
    music_globals(game()).music_pitch = 1;
    clean_up();
}

void boss::clean_up() {
    thruster_left_.stop(game());
    thruster_right_.stop(game());
}

void boss::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // Shakes the picture by up to 10 either way right after a hit; the drone's real position and
    // collisions do not move.
    const double sx = flash * (10 - fx_random(g, 20)), sy = flash * (10 - fx_random(g, 20));
    const double a = image_angle * deg;
    // The flame hangs 80 below the centre and swings with the tilt. It is drawn first so that the
    // body covers its root.
    const double fx = x + sx + std::sin(a) * 80, fy = y + sy + std::cos(a) * 80;
    // Flickers between 0.8 and 1.2 and up to doubles while rising. Sinking gives a negative boost,
    // which is cut to 0 so the flame never shrinks for it.
    const double len = (0.8 + fx_random(g, 0.4)) * (1 + std::max(0.0, boost_power));
    const uint32_t flame = make_colour_hsv(boost_hue, 100 + fx_random(g, 25), 230 + fx_random(g, 25));
    d.sprite_ext(g.sprites.find("spr_final_boss_flame"), 0, fx, fy, 1, len, image_angle, flame, 0.9);
    d.sprite_ext(sprite_index, 0, x + sx, y + sy, image_xscale, image_yscale, image_angle, image_blend, 1);
    if (flash > 0.02) d.sprite_ext(sprite_index, 0, x + sx, y + sy, image_xscale, image_yscale, image_angle, 0xFFFFFF, flash * 0.6);
}

void boss::draw_gui() {
    draw_boss_hp(game(), hp / std::max(1e-9, hp_max), BossBar{hp, hp_max, flash, &new_try_timer});
}

// ---------------------------------------------------------------- boss_missle

void boss_missle::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_boss_missle");
    // Each missile starts off aim by up to 40 degrees either way, so several launched together fan
    // out.
    diroffset = mg_random(g, 80) - 40;
    static constexpr double sm[4] = {0.25, 0.45, 0.65, 1};
    const int d = mg_difficulty(g);
    speed_multi = sm[d] * (underwater_global(g) ? 0.7 : 1);
    // Runs from 0.99 at the easiest to 0.97 at the hardest. Out of water the top speeds are about
    // 9.9 and 12.9, and the stronger damping lets the hard missile turn more tightly.
    damping = 0.97 + 0.02 * (1 - d / 3.0);
    image_blend = snail_palette(g).col_traps;
}

void boss_missle::step() {
    Game& g = game();
    if (player* p = find_player(g)) accelerate(*this, dir_to(x, y, p->x, p->y) + diroffset, 0.4 * speed_multi);
    set_speed(speed() * damping);
    image_angle = direction();
    // The aiming error shrinks toward 0 and the max and min stop it from crossing over. From 40
    // degrees out of water this takes 320 steps at the easiest setting and 80 at the hardest,
    // after which the missile homes exactly.
    if (diroffset > 0) diroffset = std::max(0.0, diroffset - 0.5 * speed_multi);
    else diroffset = std::min(0.0, diroffset + 0.5 * speed_multi);
    if (!place_free(x, y)) pop();
}

void boss_missle::pop() {
    // Both a blocked position and a shot lead here, so a missile already removed must not burst a
    // second time.
    if (removed()) return;
    Game& g = game();
    const bool wet = underwater_global(g);
    play_fx(g, "snd_mg_blob_pop", wet ? 0.25 : 0.5, wet ? 0.25 : 0.5);
    mg_burst_shooter_kill(g, x, y, static_cast<int>(std::ceil(10 * particle_multiplyer(g))));
    mg_flare(g, x, y, merge_colour(image_blend, 0xFFFFFF, 0.2), 0.3, 1, 0.9);
    instance_destroy();
}

void boss_missle::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
    pop();
}

void boss_missle::draw() {
    Draw& d = game().draw();
    d.sprite_ext(game().sprites.find("spr_mg_circle"), 0, x, y, 0.5, 0.5, 0, image_blend, 0.2);
    d.sprite_ext(sprite_index, 0, x, y, 2, 2, image_angle, image_blend, 1);
}

// ---------------------------------------------------------------- stolen_gun

void stolen_gun::create() {
    sprite_index = game().sprites.find("spr_stolen_gun");
    image_speed = 0;
}

// Turns toward the drone each step and gains 0.1 speed, so it starts slowly and is swallowed
// within 40 of the centre. If the drone is gone, it keeps spinning on its last course.
void stolen_gun::step() {
    Game& g = game();
    image_angle += 15;
    if (Instance* b = first_named(g, "boss")) {
        const double sp = speed() + 0.1;
        motion_set(dir_to(x, y, b->x, b->y), sp);
        if (std::hypot(b->x - x, b->y - y) < 40) instance_destroy();
    }
}

void stolen_gun::draw() {
    Draw& d = game().draw();
    d.sprite_ext(game().sprites.find("spr_mg_circle"), 0, x, y, 0.8, 0.8, 0, 0x800080, 0.3);
    d.sprite_ext(sprite_index, image_index, x, y, 1, 1, image_angle, 0xFFFFFF, 1);
}

// ---------------------------------------------------------------- endboss_transition_1

void endboss_transition_1::create() {
    total_size = 0;
    time = 0;
    delay = 300;
}

void endboss_transition_1::step() {
    Game& g = game();
    // The countdown from 300 lets the debris play out first. Meanwhile the wreck already stands in
    // as Squid's boss object and its animation clock runs.
    delay -= 1;
    time += 0.5;
    set_squid_boss_object(g, this);
    if (delay > 0) return;
    const double cx = g.room_width() / 2.0, cy = g.room_height() / 2.0;
    const double dist = std::hypot(cx - x, cy - y);
    // The guard avoids dividing by zero at the centre, and the min makes the last move land on it
    // exactly instead of jittering around it.
    if (dist > 0) {
        const double step = std::min(dist, 2.0);
        x += (cx - x) / dist * step;
        y += (cy - y) / dist * step;
    }
    // The returned size is stored and handed back on the next step, so this field carries the
    // growth that draw shows.
    total_size = wreck_carries_the_defeat(g, *this, total_size);
}

void endboss_transition_1::room_end() {
    if (!game().room_set_aside()) music_globals(game()).music_pitch = 1;
}

void endboss_transition_1::draw() {
    if (total_size <= 0) return;
    Game& g = game();
    // Pulses between 0.85 and 1.05 of the current size, about once every 100 steps.
    const double s = (0.95 + 0.1 * std::sin((time / 10 + 1.5) * 1.25)) * total_size;
    draw_final_boss_core(g, x - 20 + fx_random(g, 40), y - 20 + fx_random(g, 40), s, s, time);
}

// Drawn back to front. The second ring of the lower two pairs is mirrored by a negative x scale,
// so paired rings do not look alike while they turn against each other.
void draw_final_boss_core(Game& g, double x, double y, double pulse, double scale, double time, double flash) {
    // Without a styler, Squid's warm colours.
    uint32_t c1a = 0x3CC8E6, c1b = 0x508CFF, c2 = 0x5A3CFF, c3 = 0xFFFFFF;
    // A zero first colour marks the styler's set as unfilled, and then all four fallbacks are kept
    // together.
    if (const levelstyler* s = find_levelstyler(g); s && s->col_finalboss_1a != 0) {
        c1a = s->col_finalboss_1a;
        c1b = s->col_finalboss_1b;
        c2 = s->col_finalboss_2;
        c3 = s->col_finalboss_3;
    }
    Draw& d = g.draw();
    const SpriteId ring = g.sprites.find("spr_final_boss_core");
    const uint32_t mid = merge_colour(c2, 0xFFFFFF, std::clamp(flash, 0.0, 1.0));
    d.sprite_ext(ring, 3, x, y, pulse, pulse, -5 * time, c1a, 1);
    d.sprite_ext(ring, 3, x, y, pulse, pulse, 5 * time, c1b, 1);
    d.sprite_ext(ring, 0, x, y, pulse, pulse, -4 * time, mid, 1);
    d.sprite_ext(ring, 0, x, y, -pulse, pulse, 4 * time, mid, 1);
    d.sprite_ext(ring, 1, x, y, scale, scale, -3 * time, c3, 1);
    d.sprite_ext(ring, 2, x, y, -scale, scale, 3.5 * time, c3, 1);
}

// ---------------------------------------------------------------- setup

void register_final_boss_p1(Game& g) {
    // Each field call belongs to the kind added just before it, so fields must stay under their
    // own add. That is also why hp can be registered for both the drone and the missile.
    KindRegistry& k = g.kinds;
    k.add<boss>("boss");
    k.field("hp", &boss::hp);
    k.field("hp_max", &boss::hp_max);
    k.field("flash", &boss::flash);
    k.field("new_try_timer", &boss::new_try_timer);
    k.field("enabled", &boss::enabled);
    k.field("attack_pattern", &boss::attack_pattern);
    k.field("pattern_active_for", &boss::pattern_active_for);
    k.field("laser_reaction_time", &boss::laser_reaction_time);
    k.field("projectile_amount", &boss::projectile_amount);
    k.field("chase_speed_multi", &boss::chase_speed_multi);
    k.add<boss_missle>("boss_missle");
    k.field("diroffset", &boss_missle::diroffset);
    k.field("speed_multi", &boss_missle::speed_multi);
    k.field("damping", &boss_missle::damping);
    k.field("hp", &boss_missle::hp);
    k.add<stolen_gun>("stolen_gun");
    k.add<endboss_transition_1>("endboss_transition_1");
    k.field("total_size", &endboss_transition_1::total_size);
    k.field("time", &endboss_transition_1::time);
    k.field("delay", &endboss_transition_1::delay);
    k.add<boss_gun_spawn_1>("boss_gun_spawn_1");
    k.add<boss_gun_spawn_2>("boss_gun_spawn_2");

    const KindId shot = k.id_of<sh_projectile>();
    // The handler receives the instances in the order of the two kinds given, which is what makes
    // the static casts valid.
    k.on_collision(k.id_of<boss>(), shot, [](Instance& b, Instance& s) { static_cast<boss&>(b).hit_by_shot(s); });
    k.on_collision(k.id_of<boss_missle>(), shot,
                   [](Instance& m, Instance& s) { static_cast<boss_missle&>(m).hit_by_shot(s); });

    // The in-place reset recreates the drone at its start with the ghost of its hit points and
    // removes its missiles, stolen guns and dropped pickups (the player's reset table holds those steps).
}

}  // namespace vk
