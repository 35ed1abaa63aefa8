// The dance boss: its head, four limbs, two eyes and mouth, its missiles and drones, the zone that
// starts the fight with its laser, and the older head kind. The head's jumps, poses and attacks
// come from the level styler's beat (user operation 0), never from its own clock, so a replay
// meets the same beats as the recording did.
#include "minigames/dance_boss.hpp"

#include <algorithm>
#include <cmath>

#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "core/room_reset_steps.hpp"
#include "elements/placed_lasers.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_move.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180;

// Degrees, with y negated because screen y grows downward: a target straight above gives 90.
double dir_to(double x1, double y1, double x2, double y2) { return std::atan2(-(y2 - y1), x2 - x1) / deg; }

// The unit vector from (x1, y1) toward (x2, y2); zero when they meet.
std::pair<double, double> unit_to(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1, l = std::hypot(dx, dy);
    // Avoids dividing by zero when the head is exactly on its target; the pull is then nothing.
    if (l <= 0) return {0, 0};
    return {dx / l, dy / l};
}

uint32_t traps_colour(Game& g) { return snail_palette(g).col_traps; }

// Both fields hold -1 until the event begins. Tested before a defeat and before the fight is
// enabled, so a dead or winning snail triggers neither.
bool player_alive_not_winning(Game& g) {
    player* p = find_player(g);
    return p && p->dead == -1 && p->victory == -1;
}

// The head's sounds come from where it is, heard with its distance model.
void play_at_head(Game& g, const char* sound, double x, double y, double gain, double pitch) {
    play_fx_at(g, sound, x, y, 250, 2500, 1.1, gain, pitch);
}

// A debris piece copying what it replaces, breaking into `into` (none when -1).
void debris_of(Game& g, const Instance& of, SpriteId into, int frame) {
    // A frame below zero keeps the source's current frame. If the debris cannot be created the
    // part simply leaves no piece.
    auto* d = dynamic_cast<destroyed_boss_part*>(create_named(g, "destroyed_boss_part", of.x, of.y, "Fx"));
    if (!d) return;
    d->sprite_index = of.sprite_index;
    d->image_index = frame >= 0 ? frame : of.image_index;
    d->image_angle = of.image_angle;
    d->image_xscale = of.image_xscale;
    d->image_yscale = of.image_yscale;
    d->image_blend = of.image_blend;
    d->spr_break_into = into;
}

// Projectiles go through their own hit removal; anything else is just destroyed.
void remove_shot(Instance& shot) {
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
}

// The head a part follows: the one that made it. The current head's phase and the older head's
// mode 3 (its helicopter) spin the limbs.
struct HeadView {
    Instance* head = nullptr;
    bool spinning = false;
};
// A part may outlive its head, so a stale handle and a head already removed both come back as
// null. The parts then stay where they are.
HeadView head_of(Game& g, Handle h) {
    HeadView v;
    v.head = g.get(h);
    if (!v.head || v.head->removed()) {
        v.head = nullptr;
        return v;
    }
    if (auto* d = dynamic_cast<danceboss_head*>(v.head)) v.spinning = d->phase == 2;
    else if (auto* o = dynamic_cast<danceboss_head_old*>(v.head)) v.spinning = o->mode == 3;
    return v;
}

// The seven parts of a head, in the order the head moves and poses them.
template <class H>
std::array<Handle, 7> parts_of(const H& h) {
    return {h.mouth, h.eye1, h.eye2, h.leg1, h.leg2, h.arm1, h.arm2};
}

// Passes one operation to the live parts: 0 moves them to the head, 1 gives them a new pose.
// Missing or removed parts are skipped, which matters while a defeat is taking them away.
template <class H>
void each_part(Game& g, const H& h, int op) {
    for (Handle p : parts_of(h))
        if (Instance* i = g.get(p); i && !i->removed()) i->user(op);
}

// Removes every part of the room and makes a new set at the head.
template <class H>
void rebuild_parts(Game& g, H& h) {
    for (const char* k : {"danceboss_eyes", "danceboss_leg", "danceboss_mouth"}) destroy_all_named(g, k);
    // The drawn angle starts equal to the image angle, so a new limb shows no motion trail.
    auto limb = [&](int side, double default_angle, double yoffset, double target) {
        auto* l = g.create<danceboss_leg>(h.x, h.y, "Traps");
        l->side = side;
        l->default_angle = default_angle;
        l->yoffset = yoffset;
        l->target_angle = target;
        l->image_angle = l->drawn_angle = default_angle;
        l->head = h.handle();
        return l->handle();
    };
    h.leg1 = limb(-1, 0, 0, 0);
    h.leg2 = limb(1, 0, 0, 0);
    h.arm1 = limb(-1, -100, -80, -20);
    h.arm2 = limb(1, 100, -80, 20);
    for (int side : {-1, 1}) {
        auto* e = g.create<danceboss_eyes>(h.x, h.y, "Traps");
        e->side = side;
        e->head = h.handle();
        (side < 0 ? h.eye1 : h.eye2) = e->handle();
    }
    auto* m = g.create<danceboss_mouth>(h.x, h.y, "Traps");
    m->head = h.handle();
    h.mouth = m->handle();
    // Must come last: a part finds its place through its head handle, and each_part reaches it
    // through the handles stored above.
    each_part(g, h, 0);
}

template <class H>
void set_mouth_frame(Game& g, const H& h, int frame) {
    if (Instance* m = g.get(h.mouth); m && !m->removed()) m->image_index = frame;
}

// Each limb throws a bad ball along the direction it is turning to.
template <class H>
void limbs_fire(Game& g, const H& h, double speed) {
    for (Handle l : {h.leg1, h.leg2, h.arm1, h.arm2}) {
        auto* limb = g.get<danceboss_leg>(l);
        if (!limb || limb->removed()) continue;
        // A limb hangs straight down at angle 0, while direction 0 points right; subtracting 90
        // turns one into the other. The shot follows target_angle, not the angle the limb has
        // reached so far.
        if (Instance* b = create_named(g, "badball", limb->x, limb->y, "Spikes")) b->motion_set(limb->target_angle - 90, speed);
    }
}

// The defeat common to both heads: debris for every part and the head, the victory under way and
// the defeat sequence; the parts and the head leave the room.
template <class H>
void scatter_and_win(Game& g, H& h, bool jingle) {
    // The order matters: debris copies its look and position from parts that still exist, and the
    // defeat starts at the head's position, before anything is destroyed. Limbs and the head break
    // into smaller pieces later; eyes and mouth get -1 and stay whole until they explode.
    const SpriteId broken_limb = g.sprites.find("spr_danceboss_leg_broken");
    for (Handle p : parts_of(h)) {
        Instance* i = g.get(p);
        if (!i || i->removed()) continue;
        debris_of(g, *i, dynamic_cast<danceboss_leg*>(i) ? broken_limb : -1, -1);
    }
    debris_of(g, h, g.sprites.find("spr_danceboss_head_broken"), 0);
    start_boss_defeat(g, h.x, h.y, 450, false, jingle ? "music_BossVictory" : nullptr);
    for (Handle p : parts_of(h))
        if (Instance* i = g.get(p); i && !i->removed()) i->instance_destroy();
    h.instance_destroy();
}

}  // namespace

// ---------------------------------------------------------------- tuning

DanceBossTuning danceboss_tuning(int difficulty, bool water_run) {
    // A difficulty outside 0 to 3 uses the nearest row.
    const int d = std::clamp(difficulty, 0, 3);
    static constexpr DanceBossTuning normal[4] = {{600, 0.25, 5, 0.3, 0.45, 0.75, 6},
                                                  {700, 0.5, 6.66, 0.55, 0.55, 0.83, 8},
                                                  {800, 0.75, 8.33, 0.8, 0.65, 0.92, 10},
                                                  {800, 1, 10, 1, 0.75, 1, 10}};
    static constexpr DanceBossTuning water[4] = {{400, 0.0625, 3, 0.35, 0.25, 0.5, 6},
                                                 {500, 0.0625, 3, 0.5, 0.25, 0.5, 8},
                                                 {550, 0.125, 3, 0.6, 0.25, 0.5, 8},
                                                 {600, 0.125, 3, 0.7, 0.25, 0.5, 10}};
    return water_run ? water[d] : normal[d];
}

// Shots weaken as the boss does. With 600 hit points, 30 hits of 10 reach 300, 20 of 7.5 reach
// 150, and 30 of 5 finish it: 80 hits.
double danceboss_damage(double hp, double hp_max) {
    if (hp <= hp_max / 4) return 5;
    if (hp <= hp_max / 2) return 7.5;
    return 10;
}

// The tests chain, so one call can pass several lines: phase 1 at ratio 0.4 returns 3. The phase
// does not go back when the ratio rises.
int danceboss_next_phase(int phase, double ratio) {
    if (phase == 1 && ratio <= 0.75) phase = 2;
    if (phase == 2 && ratio <= 0.5) phase = 3;
    if (phase == 3 && ratio <= 0.25) phase = 4;
    return phase;
}

// Shots fall in the first part of each period. With a chance of 0.5 on land, remainders 0 and 1
// fire and 2 and 3 rest. The second modulo keeps a negative counter in range.
bool danceboss_firing_beat(int jumpcounter, double projectile_chance, bool water_run) {
    const int period = water_run ? 16 : 4;
    const int m = ((jumpcounter % period) + period) % period;
    return static_cast<double>(m) / period < projectile_chance;
}

// ---------------------------------------------------------------- danceboss_head

void danceboss_head::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_danceboss_head");
    image_speed = 0;
    water_run = mg_water_run(g);
    const DanceBossTuning t = danceboss_tuning(mg_difficulty(g), water_run);
    hp_max = t.hp_max;
    projectile_chance = t.projectile_chance;
    projectile_speed = t.projectile_speed;
    movespeed = t.movespeed;
    gravvity = t.gravvity;
    jumpheight = t.jumpheight;
    max_missile_count = t.max_missile_count;
    image_blend = traps_colour(g);
    set_squid_boss_object(g, this);
    // Last, because reset() fills hp from hp_max and builds the parts.
    reset();
}

void danceboss_head::user(int n) {
    if (n == 0) beat();
    else if (n == 1) reset();
}

// Puts the fight back to its start at the placed position, with the head disabled until the zone
// is touched. The parts are made anew rather than moved, so no pose or handle from the last
// attempt survives.
void danceboss_head::reset() {
    Game& g = game();
    phase = 1;
    jumpcounter = 6;  // the second beat after the fight starts is a big jump
    hp = hp_max;
    x = xstart;
    y = ystart;
    hspeed = vspeed = 0;
    enabled = false;
    flash = 0;
    autowhobble_ini(*this, *this);
    rebuild_parts(g, *this);
    // Counts down only in phase 3, so the first limb shots come at least 60 steps after that phase
    // begins.
    shootdelay = 60;
    killerkopter_.stop(g);
}

void danceboss_head::step() {
    Game& g = game();
    repulse_squid_visuals(g, x, y + 100, 600, 40);
    killerkopter_.follow(g, x, y);
    vspeed += gravvity;
    hspeed *= 0.95;
    player* p = find_player(g);
    // Without a player the head becomes its own target, so phases 1 and 2 pull it nowhere.
    const double px = p ? p->x : x, py = p ? p->y : y;
    if (enabled) {
        switch (phase) {
        // The distance counts up to 200 pixels; beyond that the pull stays at about 0.62 times
        // movespeed.
        case 1: hspeed += std::clamp(px - x, -200.0, 200.0) / 325 * movespeed; break;
        case 2: {
            // Flies straight at the snail. The additional drag below holds its sideways speed
            // down, and the loop is started only when it is not already playing.
            const auto [ux, uy] = unit_to(x, y, px, py);
            hspeed += ux * 0.9 * movespeed;
            vspeed += uy * (0.5 + 0.4 * movespeed);
            hspeed *= 0.96;
            if (!killerkopter_.playing(g)) killerkopter_.start(g, "snd_danceboss_kopter", x, y, 250, 2500, 1.1, 0.15, 0.5, 0);
            break;
        }
        case 3: {
            shootdelay -= 1;
            // Keeps to the other side of the middle: a snail at x 500 sends the head toward 1160,
            // one at 1200 toward 760.
            const double tx = px < 960 ? 1160 : 760, ty = 850;
            const auto [ux, uy] = unit_to(x, y, tx, ty);
            const double pull = (water_run ? 0.5 : 2) * movespeed;
            hspeed += ux * pull;
            vspeed += uy * pull;
            break;
        }
        case 4: {
            // Hovers 200 above the snail and 550 away from the side walls. The inner maximum keeps
            // the clamp's bounds in order in a room narrower than 1100.
            const double tx = std::clamp(px, 550.0, std::max(550.0, g.room_width() - 550.0)), ty = py - 200;
            const auto [ux, uy] = unit_to(x, y, tx, ty);
            hspeed += ux * 0.2 * movespeed;
            vspeed += uy * (0.4 + 0.4 * movespeed);
            break;
        }
        default: break;
        }
    }
    // Covers leaving phase 2 as well as a head that is not enabled, so the loop cannot outlast the
    // helicopter.
    if (!enabled || phase != 2) killerkopter_.stop(g);
    // Out of the corners: a snail below the head near a side wall pushes it back to the middle.
    if (p && py > y) {
        if (x > 1620 && px < 1680) hspeed -= 1.5;
        if (x < 300 && px > 240) hspeed += 1.5;
    }
    // Runs after the pulls above have changed the speed, and before the landing test, which reads
    // what is left of it.
    dont_move_through_walls(*this);
    // Lands when falling with ground within 120 pixels below. The leg that straightens alternates
    // with the beat counter's parity.
    if (vspeed > 0 && !place_free(x, y + 120)) {
        vspeed = 0;
        if (phase != 2) hspeed *= 0.94;
        if (auto* leg = g.get<danceboss_leg>(jumpcounter % 2 == 0 ? leg1 : leg2)) leg->target_angle = 0;
    }
    autowhobble_update(*this, *this);
}

void danceboss_head::end_step() {
    // The white flash drops from 1 to 0.7 to 0.49 and passes below the 0.02 drawing limit after 11
    // steps.
    flash *= 0.7;
    // The parts are placed here, after the head has moved, so they do not trail a step behind it.
    each_part(game(), *this, 0);
}

// Called by the styler through user(0). Before the fight it only makes the head bob; afterwards it
// counts the beat, poses the parts and runs the current phase's jump and attack.
void danceboss_head::beat() {
    Game& g = game();
    image_blend = traps_colour(g);
    // Beats before the fight do not advance jumpcounter, so the opening stays the same however
    // long the snail waits.
    if (!enabled) {
        if (!place_free(x, y + 125)) vspeed = (water_run ? -2 : -4) * jumpheight;
        return;
    }
    jumpcounter += 1;
    // Must precede the attacks below: the limbs draw their new target angles here, and the shots
    // and missiles leave along those.
    each_part(g, *this, 1);
    switch (phase) {
    case 1:
        // The big jump on each eighth beat needs no ground under the head, whereas the small hops
        // between do.
        if (jumpcounter % 8 == 0) {
            vspeed = -24 * jumpheight;
            play_at_head(g, mg_random(g, 1) < 0.5 ? "snd_danceboss_jump_1" : "snd_danceboss_jump_2", x, y, 1, 1);
        } else if (!place_free(x, y + 122)) {
            vspeed = -5 * jumpheight;
        }
        break;
    // No ground test here: in the air this is a lift on the beat against gravity.
    case 2: vspeed = -5 * jumpheight; break;
    case 3:
        vspeed = -5 * jumpheight;
        // The beat pattern and the delay must both allow it; while the delay runs, firing beats
        // pass without a shot.
        if (danceboss_firing_beat(jumpcounter, projectile_chance, water_run) && shootdelay <= 0) {
            limbs_fire(g, *this, projectile_speed);
            play_at_head(g, "snd_mg_shot_1", x, y, 1, water_run ? 0.7 + fx_random(g, 0.2) : 0.9 + fx_random(g, 0.2));
        }
        break;
    case 4:
        // The count can go past the cap: with a cap of 6 and five missiles in flight, four more
        // leave and make nine.
        vspeed = -5 * jumpheight;
        // The cap is tested once per launch: the four leave together or not at all.
        if (jumpcounter % 4 == 0 && g.count<missile>() < max_missile_count)
            for (Handle l : {leg1, leg2, arm1, arm2})
                if (auto* limb = g.get<danceboss_leg>(l))
                    if (auto* m = g.create<missile>(limb->x, limb->y, "Traps"))
                        m->motion_set(limb->target_angle - 90, projectile_speed / 2);
        break;
    default: break;
    }
}

void danceboss_head::say_phase(int reached) {
    Game& g = game();
    // The mouth's frame number equals the phase reached, from 2 to 4; frame 1 is set when the zone
    // starts the fight.
    set_mouth_frame(g, *this, reached);
    if (reached == 2) aivl_play_random(g, "boss_dance_helicopter", 2, 2);
    else if (reached == 3) aivl_play(g, "boss_dance_shooting", 2);
    else if (reached == 4) aivl_play_random(g, "boss_dance_25_hp_left", 3, 3);
}

void danceboss_head::hit_by_shot(Instance& shot) {
    // Several contacts can be reported for the same pair or shot, so a head or shot that is
    // already gone must not count again.
    if (removed() || shot.removed()) return;
    Game& g = game();
    // Kept before the shot is removed, since the sparks belong where it struck.
    const double sx = shot.x, sy = shot.y;
    remove_shot(shot);
    // The damage depends on the hit points before this hit, so a shot that crosses a half or a
    // quarter still deals the larger amount.
    hp -= danceboss_damage(hp, hp_max);
    play_at_head(g, "snd_mg_shot_hit_1", x, y, 1, 0.9 + fx_random(g, 0.2));
    mg_burst_shooter_kill(g, sx, sy, static_cast<int>(std::ceil(3 * particle_multiplyer(g))));
    g.state<Globals>().screenshake += 5;
    flash = 1;
    const double ratio = hp / std::max(1e-9, hp_max);
    // Checked in order, each on the new hit points, so one hit may pass more than one line.
    for (int line = 1; line <= 3; ++line) {
        // With no change due, the line is skipped. Otherwise the phase moves on by one, so a phase
        // passed over by a single hit still gets its mouth and voice line.
        if (phase != line || danceboss_next_phase(phase, ratio) == phase) continue;
        phase = line + 1;
        say_phase(phase);
    }
    // With the player dead or already winning, the hit points may sit at or below zero without a
    // defeat; a later hit tests again.
    if (hp <= 0 && player_alive_not_winning(g)) defeat();
}

void danceboss_head::defeat() {
    Game& g = game();
    // Missiles go first, so none is left chasing the snail during the victory.
    destroy_all_named(g, "missile");
    killerkopter_.stop(g);
    scatter_and_win(g, *this, true);
}

void danceboss_head::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // The head shows half of the wobble its parts would: a scale of 1.2 becomes 1.1, and the angle
    // is halved too.
    const double sx = (aw_OUT_xscale + 1) / 2 * image_xscale, sy = (aw_OUT_yscale + 1) / 2 * image_yscale;
    d.sprite_ext(sprite_index, 0, x, y, sx, sy, aw_OUT_angle / 2, image_blend, 1);
    // Frame 1 is the flat silhouette, laid over in white with the flash as its opacity.
    if (flash >= 0.02) d.sprite_ext(sprite_index, 1, x, y, sx, sy, aw_OUT_angle / 2, 0xFFFFFF, flash);
    draw_boss_hp_local(g, x, y - 105, flash, hp, hp_max);
}

void danceboss_head::clean_up() { killerkopter_.stop(game()); }

void danceboss_head::room_end() {
    // A room merely set aside keeps the head, so its loop is not stopped here.
    if (!game().room_set_aside()) clean_up();
}

// ---------------------------------------------------------------- danceboss_head_old

void danceboss_head_old::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_danceboss_head");
    image_speed = 0;
    // Used directly as an index into the four-entry tables, so it must lie between 0 and 3. Hit
    // points fall with difficulty here, while ball speed and the share of firing beats do not.
    const int d = mg_difficulty(g);
    static constexpr double hp_t[4] = {1100, 1000, 900, 800}, ball[4] = {6, 9, 9, 11}, share[4] = {0.25, 0.5, 0.75, 1},
                            side[4] = {0.6, 0.4, 0.7, 1}, grav[4] = {0.3, 1, 1, 1}, force[4] = {0.5, 1, 1, 1};
    hp_max = hp_t[d];
    bad_ball_speed = ball[d];
    fire_share = share[d];
    sideways = side[d];
    gravity_old = grav[d];
    jump_force = force[d];
    image_blend = traps_colour(g);
    // The first alarm comes one step later, to take over the styler's beat number; user(1) below
    // needs hp_max already set.
    alarm[0] = 1;
    user(1);
}

void danceboss_head_old::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    image_blend = traps_colour(g);
    // Aligns the counter with the styler's beat number every 60 steps, so the jump pattern stays
    // with the music. Without that styler the head goes on counting for itself.
    if (Instance* s = first_named(g, "levelstyler_disco")) jumpcounter = static_cast<int>(field_real(*s, "beat_nr"));
    alarm[0] = 60;
}

void danceboss_head_old::user(int n) {
    // Operations 0 and 2 both count as a beat. Operation 1 resets the fight but leaves jumpcounter
    // alone, as it belongs to the music.
    if (n == 0 || n == 2) {
        beat();
        return;
    }
    if (n != 1) return;
    hp = hp_max;
    mode = 0;
    x = xstart;
    y = ystart;
    hspeed = vspeed = 0;
    enabled = false;
    flash = 0;
    autowhobble_ini(*this, *this);
    rebuild_parts(game(), *this);
}

void danceboss_head_old::step() {
    hspeed *= 0.97;
    // Mode 1 has no gravity, so the head hangs in the air while it shoots.
    if (mode != 1) vspeed += gravity_old;
    dont_move_through_walls(*this);
    if (vspeed > 0 && !place_free(x, y + 120)) {
        vspeed = 0;
        hspeed *= 0.9;
    }
    autowhobble_update(*this, *this);
}

void danceboss_head_old::end_step() {
    flash *= 0.7;
    each_part(game(), *this, 0);
}

// Unlike the current head, this one counts beats before the fight too. An enabled beat sets the
// jump from the counter, may change mode on a sixteenth, and then applies that mode's movement or
// shots.
void danceboss_head_old::beat() {
    Game& g = game();
    jumpcounter += 1;
    const bool standing = !place_free(x, y + 125);
    if (!enabled) {
        if (jumpcounter % 2 == 0 && standing) vspeed = -5;
        return;
    }
    int c = jumpcounter;
    if (mg_difficulty(g) == 0) {
        // Only every second beat counts; the counter is halved for this beat's rules.
        if (c % 2 != 0) return;
        // At the lowest difficulty everything takes twice as long: beat 32 becomes 16, so the mode
        // can change once in 32 beats.
        c /= 2;
    }
    // Opens the mouth on the first counted beat of the fight, and leaves a mouth that already
    // shows a mode.
    if (Instance* m = g.get(mouth); m && m->image_index == 0) m->image_index = 1;
    const bool sixteenth = c % 16 == 0;
    // The fraction of a four-beat bar that fires: a share of 0.5 fires on remainders 0 and 1.
    const bool firing = static_cast<double>(((c % 4) + 4) % 4) / 4 < fire_share;
    for (Handle p : {mouth, eye1, eye2})
        if (Instance* i = g.get(p)) i->user(1);
    // While mode 1 rests between shots the limbs hold their pose; eyes and mouth above still
    // change.
    if (!(mode == 1 && !sixteenth && !firing))
        for (Handle p : {leg1, leg2, arm1, arm2})
            if (Instance* i = g.get(p)) i->user(1);
    // Later lines build on or replace earlier ones. Before jump_force, count 2 gives -14, count 4
    // gives -18, count 8 gives -22 and count 16 gives -26.
    if (c % 2 == 0) vspeed = -14 * jump_force;
    if (c % 4 == 0) vspeed -= 4 * jump_force;
    if (c % 8 == 0) vspeed = -22 * jump_force;
    if (sixteenth) {
        vspeed = -26 * jump_force;
        // Above 80 percent of the hit points the mode stays 0. Below that, each sixteenth count
        // steps through 0, 1, 2, 3 and back to 0.
        mode = hp > 0.8 * hp_max ? 0 : (mode + 1) % 4;
        set_mouth_frame(g, *this, mode + 1);
        if (mode == 1) aivl_play(g, "boss_dance_shooting", 1);
        if (mode == 3) aivl_play_random(g, "boss_dance_helicopter", 1, 2);
    }
    player* p = find_player(g);
    const double px = p ? p->x : x, py = p ? p->y : y;
    if (mode == 1 && !sixteenth) {
        // Cancels the jump set above, so the head hovers. The sixteenth beat is excluded, which
        // lets it leap up as the mode begins.
        vspeed = 0;
        hspeed += std::clamp(px - x, -2.0, 2.0) * sideways;
        if (firing) {
            limbs_fire(g, *this, bad_ball_speed);
            play_at_head(g, "snd_mg_shot_1", x, y, 1, 0.9 + fx_random(g, 0.2));
        }
    } else if (mode == 0 || mode == 2) {
        // Dashes on even counts, alternating right and left. The base is 7 to 12, with 7 more when
        // the snail is on that side, all scaled by sideways.
        if (c % 2 == 0) {
            const int dir = c % 4 == 0 ? 1 : -1;
            double dash = (7 + mg_random(g, 5)) * sideways;
            if ((px - x) * dir > 0) dash += 7 * sideways;
            hspeed += dir * dash;
        }
    } else if (mode == 3) {
        // Assigned, not added: the head homes in at up to 8 times sideways, and slows within the
        // last 8 pixels. It rises harder when the snail is above it.
        hspeed = std::clamp(px - x, -8.0, 8.0) * sideways;
        if (c % 2 == 0) vspeed = py < y ? -(18 + (mg_difficulty(g) == 0 ? 2 : 0)) * jump_force : -10 * jump_force;
    }
}

void danceboss_head_old::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    remove_shot(shot);
    // Remembered before the damage, so the voice line is requested only by the hit that crosses
    // the quarter: with 1100 hit points, the one from 280 to 270.
    const bool above_quarter = hp > hp_max / 4;
    hp -= 10;
    flash = 1;
    play_at_head(g, "snd_mg_shot_hit_1", x, y, 1, 0.9 + fx_random(g, 0.2));
    g.state<Globals>().screenshake += 5;
    if (above_quarter && hp <= hp_max / 4) aivl_play_random(g, "boss_dance_25_hp_left", 3, 3);
    if (hp <= 0 && player_alive_not_winning(g)) defeat();
}

// Same ending as the current head, but without the victory jingle.
void danceboss_head_old::defeat() { scatter_and_win(game(), *this, false); }

void danceboss_head_old::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const double sx = (aw_OUT_xscale + 1) / 2, sy = (aw_OUT_yscale + 1) / 2;
    d.sprite_ext(sprite_index, 0, x, y, sx, sy, aw_OUT_angle / 2, image_blend, 1);
    if (flash >= 0.02) d.sprite_ext(sprite_index, 1, x, y, sx, sy, aw_OUT_angle / 2, 0xFFFFFF, flash);
    draw_boss_hp_local(g, x, y - 105, flash, hp, hp_max);
}

// ---------------------------------------------------------------- the parts

void danceboss_leg::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_danceboss_leg");
    image_speed = 0;
    // A random frame from 0 to 2, so the four limbs need not look alike.
    image_index = static_cast<int>(fx_random(g, 3));
    image_blend = traps_colour(g);
    alarm[0] = 1;
}

void danceboss_leg::on_alarm(int n) {
    if (n != 0) return;
    image_blend = traps_colour(game());
    // The tint is read again every 60 steps, so the limb follows a change of palette during the
    // room.
    alarm[0] = 60;
}

// Operation 1 picks a new target angle within 70 degrees of the resting one. Operation 0, sent at
// the end of the head's step, turns the limb toward it and fixes it to the head.
void danceboss_leg::user(int n) {
    Game& g = game();
    const HeadView h = head_of(g, head);
    if (n == 1) {
        target_angle = default_angle + 70 - mg_random(g, 140);
        return;
    }
    if (n != 0 || !h.head) return;
    // Keeps the angle from before this turn; draw() fills the gap between the two with a trail.
    drawn_angle = image_angle;
    if (h.spinning) {
        // Left and right limbs spin in opposite directions, and target_angle is ignored meanwhile.
        image_angle += side * 15;
    } else {
        // Brings the angle into -180 up to 180, since spinning leaves it unbounded: 270 becomes
        // -90. Targets stay within 170 either way, so a plain difference is enough, turned by at
        // most 20 degrees a step.
        double a = std::fmod(image_angle + 180, 360);
        if (a < 0) a += 360;
        a -= 180;
        const double diff = std::clamp(target_angle - a, -20.0, 20.0);
        image_angle = a + diff;
    }
    x = h.head->x + side * 35;
    y = h.head->y + 55 + yoffset;
}

void danceboss_leg::draw() {
    Draw& d = game().draw();
    if (drawn_angle != image_angle) {
        const double alphas[3] = {0.4, 0.5, 0.6};
        for (int i = 0; i < 3; ++i) {
            // Three fainter copies at a quarter, half and three quarters of the turn: from 0 to 20
            // degrees they sit at 5, 10 and 15, growing more opaque toward the new angle.
            const double a = drawn_angle + (image_angle - drawn_angle) * (i + 1) * 0.25;
            d.sprite_ext(sprite_index, image_index, x, y, 1, 1, a, image_blend, alphas[i]);
        }
    }
    d.sprite_ext(sprite_index, image_index, x, y, 1, 1, image_angle, image_blend, 1);
}

void danceboss_eyes::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_danceboss_eyes");
    image_speed = 0;
    image_blend = traps_colour(g);
    autowhobble_ini(*this, *this);
    alarm[0] = 1;
}

void danceboss_eyes::on_alarm(int n) {
    if (n != 0) return;
    image_blend = traps_colour(game());
    alarm[0] = 60;
}

void danceboss_eyes::step() { autowhobble_update(*this, *this); }

// Operation 1 picks a new look and an offset of up to 20 pixels each way. Operation 0 applies that
// offset to the head's position, so the eye holds its place between beats.
void danceboss_eyes::user(int n) {
    Game& g = game();
    if (n == 1) {
        image_index = static_cast<int>(fx_random(g, 4));
        xoffset = 20 - mg_random(g, 40);
        yoffset = 20 - mg_random(g, 40);
        return;
    }
    const HeadView h = head_of(g, head);
    if (n != 0 || !h.head) return;
    x = h.head->x + side * 35 + xoffset;
    y = h.head->y - 40 + yoffset;
}

void danceboss_eyes::draw() {
    // Multiplying the scale by side mirrors the left eye.
    game().draw().sprite_ext(sprite_index, image_index, x, y, aw_OUT_xscale * side, aw_OUT_yscale, aw_OUT_angle,
                             image_blend, 1);
}

void danceboss_mouth::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_danceboss_mouth");
    image_speed = 0;
    image_index = 0;
    image_blend = traps_colour(g);
    autowhobble_ini(*this, *this);
    alarm[0] = 1;
}

void danceboss_mouth::on_alarm(int n) {
    if (n != 0) return;
    image_blend = traps_colour(game());
    alarm[0] = 60;
}

void danceboss_mouth::step() { autowhobble_update(*this, *this); }

void danceboss_mouth::user(int n) {
    Game& g = game();
    if (n == 1) {
        // Only the height jitters with the beat, by up to 5 pixels. The frame is left alone
        // because the head uses it to show its phase or mode.
        yoffset = 5 - mg_random(g, 10);
        return;
    }
    const HeadView h = head_of(g, head);
    if (n != 0 || !h.head) return;
    x = h.head->x + xoffset;
    y = h.head->y + 20 + yoffset;
}

void danceboss_mouth::draw() {
    game().draw().sprite_ext(sprite_index, image_index, x, y, aw_OUT_xscale, aw_OUT_yscale, aw_OUT_angle, image_blend, 1);
}

// ---------------------------------------------------------------- missile

void missile::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_dance_missile");
    image_speed = 0;
    // Random drag, aim and thrust pull apart missiles launched together. On a straight course the
    // speed settles near thrust / (1 - damping): with 0.06 and 0.97 that is 2.
    damping = 0.96 + mg_random(g, 0.03);
    diroffset = 30 - mg_random(g, 60);
    static constexpr double by_difficulty[4] = {0.9, 1, 1.1, 1.2};
    randspeed = (0.01 + mg_random(g, 0.1)) * by_difficulty[mg_difficulty(g)] * (underwater_global(g) ? 0.6 : 1);
    image_blend = traps_colour(g);
    alarm[0] = 15 + static_cast<int>(fx_random(g, 16));
}

void missile::on_alarm(int n) {
    if (n != 0) return;
    image_blend = traps_colour(game());
    // A random wait of 15 to 30 steps, so the missiles do not all change tint at the same moment.
    alarm[0] = 15 + static_cast<int>(fx_random(game(), 16));
}

void missile::step() {
    Game& g = game();
    hspeed *= damping;
    vspeed *= damping;
    // Steers up to 30 degrees beside the snail, by the offset fixed at creation, so it curves in
    // instead of flying straight. Without a player it slows down and drifts.
    if (player* p = find_player(g)) motion_add(dir_to(x, y, p->x, p->y) + diroffset, randspeed);
    image_angle = direction();
}

void missile::end_step() {
    // After the frame's motion, so that a missile pushed against an edge stays on it.
    Game& g = game();
    x = std::clamp(x.get(), 0.0, static_cast<double>(g.room_width()));
    y = std::clamp(y.get(), 0.0, static_cast<double>(g.room_height()));
}

// One hit destroys it. The sound, sparks and flare are made before the missile leaves, as they use
// its position and tint.
void missile::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    remove_shot(shot);
    play_fx_at(g, "snd_mg_blob_pop", x, y, 250, 2500, 1.1, 0.5, 0.5);
    mg_burst_shooter_kill(g, x, y, static_cast<int>(std::ceil(10 * particle_multiplyer(g))));
    mg_flare(g, x, y, merge_colour(image_blend, 0xFFFFFF, 0.2), 0.4, 1, 0.9);
    instance_destroy();
}

void missile::draw() {
    Game& g = game();
    Draw& d = g.draw();
    // A half-transparent disc behind the body, in the same tint.
    d.sprite_ext(g.sprites.find("spr_mg_circle"), 0, x, y, 2 * 0.25, 2 * 0.25, 0, image_blend, 0.5);
    d.sprite_ext(sprite_index, 0, x, y, 1, 1, image_angle, image_blend, 1);
}

// ---------------------------------------------------------------- dance_drone

void dance_drone::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_dance_drone");
    image_speed = 0;
    attspeed = 0.0047 - mg_random(g, 0.004);
    damping = 0.94 - mg_random(g, 0.02);
    xtarget = -200 + mg_random(g, 400);
    image_blend = traps_colour(g);
}

void dance_drone::step() {
    Game& g = game();
    hspeed *= damping;
    // A weak spring toward the point where the snail will be in four steps at its present speed,
    // shifted by this drone's own offset of up to 200 pixels, so several spread out.
    if (player* p = find_player(g)) hspeed += (p->x + xtarget + 4 * p->hspeed - x) * attspeed;
    // Falls ever faster with no test for ground, and is removed once below the room.
    vspeed += 0.5;
    if (y > g.room_height()) instance_destroy();
}

void dance_drone::draw() { game().draw().sprite_ext(sprite_index, 0, x, y, 1, 1, hspeed * 2, image_blend, 1); }

// ---------------------------------------------------------------- trigger zone and laser anchor

// The zone's area is its 60 px cell with its scales, from the placed corner.
void enable_danceboss::create() { sprite_index = game().sprites.find("spr_danceboss_zone"); }

// Starts the fight: enables the heads of both kinds, puts a laser at each anchor, and then takes
// the zones away so that the start happens once.
void enable_danceboss::touch_player(Instance&) {
    Game& g = game();
    if (!player_alive_not_winning(g) || removed()) return;
    g.each<danceboss_head>([&](danceboss_head& h) {
        h.enabled = true;
        set_mouth_frame(g, h, 1);
    });
    g.each<danceboss_head_old>([](danceboss_head_old& h) { h.enabled = true; });
    g.each<danceboss_laser>([&](danceboss_laser& a) {
        auto* l = g.create<disco_laser>(a.x, a.y, "Traps");
        if (!l) return;
        l->image_yscale = a.image_yscale;
        l->interval = 0;
        l->enabled = true;
        // Must follow the scale copied from the anchor. The handle stored next lets the room reset
        // find this laser again.
        l->compute_ends();
        a.laser = l->handle();
    });
    // Every zone is moved far out of reach instead of being destroyed, so the room reset still has
    // them to put back.
    g.each<enable_danceboss>([](enable_danceboss& z) { z.x = -100000; });
}

void danceboss_laser::step() {
    Game& g = game();
    player* p = find_player(g);
    if (!p || !g.exists<disco_laser>()) return;
    // Once the snail is to the left of the anchor and below it, every disco laser in the room
    // goes, not just the one this anchor made.
    if (p->x < x && p->y > y) {
        g.each<disco_laser>([](disco_laser& l) { l.instance_destroy(); });
        laser = Handle{};
    }
}

// ---------------------------------------------------------------- setup

void register_dance_boss(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<danceboss_head>("danceboss_head");
    k.field("hp", &danceboss_head::hp);
    k.field("hp_max", &danceboss_head::hp_max);
    k.field("phase", &danceboss_head::phase);
    k.field("enabled", &danceboss_head::enabled);
    k.field("jumpcounter", &danceboss_head::jumpcounter);
    k.field("shootdelay", &danceboss_head::shootdelay);
    k.field("flash", &danceboss_head::flash);
    k.field("projectile_chance", &danceboss_head::projectile_chance);
    k.field("projectile_speed", &danceboss_head::projectile_speed);
    k.field("movespeed", &danceboss_head::movespeed);
    k.field("gravvity", &danceboss_head::gravvity);
    k.field("jumpheight", &danceboss_head::jumpheight);
    k.field("max_missile_count", &danceboss_head::max_missile_count);
    declare_wobble_fields<danceboss_head>(k);

    k.add<danceboss_head_old>("danceboss_head_old");
    k.field("hp", &danceboss_head_old::hp);
    k.field("hp_max", &danceboss_head_old::hp_max);
    k.field("mode", &danceboss_head_old::mode);
    k.field("enabled", &danceboss_head_old::enabled);
    k.field("jumpcounter", &danceboss_head_old::jumpcounter);
    k.field("flash", &danceboss_head_old::flash);
    declare_wobble_fields<danceboss_head_old>(k);

    k.add<danceboss_leg>("danceboss_leg");
    k.field("side", &danceboss_leg::side);
    k.field("default_angle", &danceboss_leg::default_angle);
    k.field("yoffset", &danceboss_leg::yoffset);
    k.field("target_angle", &danceboss_leg::target_angle);
    k.add<danceboss_eyes>("danceboss_eyes");
    k.field("side", &danceboss_eyes::side);
    k.field("xoffset", &danceboss_eyes::xoffset);
    k.field("yoffset", &danceboss_eyes::yoffset);
    declare_wobble_fields<danceboss_eyes>(k);
    k.add<danceboss_mouth>("danceboss_mouth");
    k.field("xoffset", &danceboss_mouth::xoffset);
    k.field("yoffset", &danceboss_mouth::yoffset);
    declare_wobble_fields<danceboss_mouth>(k);

    k.add<missile>("missile");
    k.field("damping", &missile::damping);
    k.field("diroffset", &missile::diroffset);
    k.field("randspeed", &missile::randspeed);
    k.add<dance_drone>("dance_drone");
    k.field("attspeed", &dance_drone::attspeed);
    k.field("damping", &dance_drone::damping);
    k.field("xtarget", &dance_drone::xtarget);
    k.add<enable_danceboss>("enable_danceboss");
    k.add<danceboss_laser>("danceboss_laser");

    const KindId shot = k.id_of<sh_projectile>();
    // The lookups by type come after the kinds have been added above. Each handler may cast
    // directly, because it is registered for exactly that kind.
    k.on_collision(k.id_of<danceboss_head>(), shot,
                   [](Instance& b, Instance& s) { static_cast<danceboss_head&>(b).hit_by_shot(s); });
    k.on_collision(k.id_of<danceboss_head_old>(), shot,
                   [](Instance& b, Instance& s) { static_cast<danceboss_head_old&>(b).hit_by_shot(s); });
    k.on_collision(k.id_of<missile>(), shot, [](Instance& m, Instance& s) { static_cast<missile&>(m).hit_by_shot(s); });
    // The player is looked up by name and may be absent, in which case the zone gets no collision
    // handler.
    if (KindId p = k.find("player"); p != no_kind)
        k.on_collision(k.id_of<enable_danceboss>(), p,
                       [](Instance& z, Instance& pl) { static_cast<enable_danceboss&>(z).touch_player(pl); });

    // The in-place reset: the fight's laser goes with the rest of the fight (the head, the zones,
    // the missiles and the beat's cool-down have their steps in the player's and the styler's table).
    add_room_reset_each(g, 19, "danceboss_laser", [](Instance& a, RoomResetContext& c) {
        auto& anchor = static_cast<danceboss_laser&>(a);
        // The laser may already be gone through the anchor's own step, so the handle is checked
        // before use and then cleared.
        if (Instance* l = c.game.get(anchor.laser)) l->instance_destroy();
        anchor.laser = Handle{};
    });
    register_dance_boss_art(g);
}

}  // namespace vk
