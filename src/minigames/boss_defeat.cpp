// How every boss fight ends: the long explosion, the room marked beaten and the next one saved,
// Squid's victory line, and the debris of the boss.
#include <algorithm>
#include <cmath>

#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/save_game.hpp"
#include "minigames/minigames.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/player_victory.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Makes two bolts at one spot: life 1 at normal size, and life 0.5 at 1.5 times the size. A bolt
// that cannot be created is skipped.
void lightning_pair(Game& g, double x, double y) {
    for (auto [life, scale] : {std::pair{1.0, 1.0}, std::pair{0.5, 1.5}})
        if (Instance* l = create_named(g, "fx_lightning", x, y, "Fx")) {
            set_field(*l, "life", life);
            l->image_xscale = l->image_yscale = scale;
        }
}

// The full form sets the mood and opacity once. The short form, called on every step of the
// sequence, only keeps the reset timer at 60 or more so the expression does not lapse. Taking the
// maximum leaves a longer timer alone.
void face_shocked(Game& g, bool full) {
    if (ai_representation* f = squid_face(g)) {
        if (full) {
            f->mood = 14;
            f->level_based_opacity_multiplyer = 1;
        }
        f->reset_facial_expression_in = std::max(f->reset_facial_expression_in, 60);
    }
}

}  // namespace

// Returns null and changes nothing unless there is a player who is neither dead nor already
// winning, so callers must allow for null. The victory is started before the sequence instance
// exists.
destroyed_boss_parent* start_boss_defeat(Game& g, double x, double y, double victory_delay, bool glitchy,
                                         const char* jingle) {
    player* p = find_player(g);
    if (!p || p->dead != -1 || p->victory != -1) return nullptr;
    player_victory(g);
    // The "Fx" layer is tried first. If that gives no instance of the right type, depth -100 is
    // used instead.
    auto* d = dynamic_cast<destroyed_boss_parent*>(create_named(g, "destroyed_boss_parent", x, y, "Fx"));
    if (!d) d = dynamic_cast<destroyed_boss_parent*>(create_named_depth(g, "destroyed_boss_parent", x, y, -100));
    if (d) {
        // Set after creation, because create() writes its own defaults of 450 and false.
        d->victory_delay = victory_delay;
        d->glitchy = glitchy;
    }
    if (jingle) create_named_depth(g, jingle, 0, 0, 0);
    return d;
}

// Keys are in order of preference: the caller plays the first one that is accepted. A room not
// listed gets an empty list and falls through to the general lines.
std::vector<std::string> boss_victory_keys(const std::string& room) {
    if (room == "X_11_boss_P1") return {"boss_drone_victory", "boss_drone_victory_2nd_time"};
    if (room == "X_12_boss_P2") return {"boss_final_victory", "boss_final_victory_2nd_time"};
    if (room == "A_10_boss_fight") return {"boss_splitty_victory"};
    if (room == "B_11_level_disco_boss_battle") return {"boss_dance_victory"};
    if (room == "C_14_underw_boss_fight") return {"boss_water_victory"};
    if (room == "D_14_tower_BOSS") return {"boss_td_victory"};
    return {};
}

// Tries the room's own lines, then the general ones, and returns whether one was accepted. A room
// without a definition is treated as an empty name, so it gets a general line.
bool play_boss_victory_line(Game& g) {
    const std::string room = g.room_def(g.room()) ? g.room_name() : std::string();
    if (room == "D_14_ball_boss") {
        // The first call's acceptance does not end the choice: the queued lines follow it. Accepted,
        // it ends it after them even when both are refused, so no general line cuts it off.
        Instance* robot = first_named(g, "basketboss");
        // With no robot in the room this is false and the skillshot line is chosen.
        const bool battery = robot && field_real(*robot, "energy", 1) <= 0;
        const bool first = aivl_play_interrupt(g, battery ? "helpy_destroyed_battery" : "helpy_destroyed_skillshot", 3);
        // The second key is queued only when the first is refused.
        if (aivl_play_queue(g, "helpy_destroyed", 3) || aivl_play_queue(g, "helpy_destroyed_again", 3)) return true;
        if (first) return true;
    }
    for (const std::string& k : boss_victory_keys(room))
        if (aivl_play_interrupt(g, k, 3)) return true;
    for (const char* k : {"boss_victory_general_001", "boss_victory_general_002", "boss_victory_general_003"})
        if (aivl_play_interrupt(g, k, 3)) return true;
    return false;
}

// ---------------------------------------------------------------- destroyed_boss_parent

void destroyed_boss_parent::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_mg_circle");
    glitchy = false;
    victory_delay = 450;
    time = 0;
    face_shocked(g, true);
    if (underwater_global(g)) play_fx(g, "snd_mg_boss_explosion", 0.2, 0.5);
    else play_fx(g, "snd_mg_boss_explosion", 0.35, 1);
    explosion_scale = 0;
    const uint32_t traps = snail_palette(g).col_traps;
    lightning_pair(g, x, y);
    mg_flare(g, x, y, merge_colour(traps, 0xFFFFFF, 0.5), 2, 0.5, 0.99);
    mg_flare(g, x, y, traps, 1, 1, 0.99);
    // A negative id means the particle type does not exist. Rounding up keeps at least one
    // particle per burst for any multiplier above zero. The ten bursts scatter over a 400 by 400
    // square centred on the boss.
    const PartTypeId kill = shared_particles(g).part_type_bossKill;
    if (kill >= 0) {
        g.particles().type_colour3(kill, 0xFFFFFF, traps, traps);
        const int n = static_cast<int>(std::ceil(10 * particle_multiplyer(g)));
        for (int i = 0; i < 10; ++i) burst(g, kill, x - 200 + fx_random(g, 400), y - 200 + fx_random(g, 400), n);
    }
    // Steps until the victory line. step() also refuses to end the sequence before this has run
    // out.
    voice_in = in_room(g, "D_14_ball_boss") ? 30 : 300;
    const RoomId room = g.room();
    const RoomId next = level_dat_get_next_level(g, room);
    // The result is stored at the start of the sequence, not at its end. With no following level
    // (-1), the room is not marked beaten here and nothing is saved.
    if (next != -1) {
        level_dat_set_beaten_on_diff(g, room, g.state<Globals>().save_difficulty);
        level_dat_set_unlocked(g, next);
        save_game_with_level(g, next);
    }
}

void destroyed_boss_parent::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    time += 1;
    // Fires once, on the step the counter reaches zero; after that the first test fails.
    if (voice_in > 0 && --voice_in <= 0) play_boss_victory_line(g);
    // Holds 0.75 until time 275, then falls to 0 at time 350.
    gl.level_flicker = std::clamp((350 - time) / 100, 0.0, 0.75);
    // Full shake of 40 until time 290, fading to 0 at 450. The maximum keeps a stronger shake from
    // elsewhere.
    gl.screenshake = std::max(std::clamp((450 - time) / 4, 0.0, 40.0), gl.screenshake);
    if (glitchy) {
        // Fades quadratically to zero at time 600; at time 300 it is 0.25.
        const double p = std::pow(std::max(0.0, (600 - time) / 600), 2);
        gl.screenshake += fx_random(g, 5) * 0.3;
        gl.glitchA += fx_random(g, 0.04) * p;
        gl.level_flicker = std::max(gl.level_flicker, 0.5);
    }
    if (player* p = find_player(g)) {
        p->gamepad_rumble = std::max(p->gamepad_rumble, gl.screenshake / 40);
        p->gun_equipped = 0;
    }
    // Three conditions end the sequence: the delay has passed, no aivl_parent instance is left,
    // and the victory line's countdown is over. A long line therefore extends the sequence beyond
    // victory_delay.
    if (time >= victory_delay && !exists_named(g, "aivl_parent") && voice_in <= 0) {
        instance_destroy();
        return;
    }
    explosion_scale = 0.2 + time / 20;
    const uint32_t traps = snail_palette(g).col_traps;
    for (int i = 0; i < 2; ++i) {
        // Bursts thin out over time: both tries succeed before time 100, about half at 230, and
        // none after 360.
        if (!(fx_random(g, 1) > (time - 100) / 260)) continue;
        const double dir = fx_random(g, 6.283185307179586);
        // The reach grows with the circle and is capped at 750, which it meets at scale 3, or time
        // 56.
        const double dist = fx_random(g, 1) * std::min(250 * explosion_scale, 750.0);
        const double sx = x + std::cos(dir) * dist, sy = y - std::sin(dir) * dist;
        mg_burst_shooter_kill(g, sx, sy, static_cast<int>(std::ceil(10 * particle_multiplyer(g))));
        if (gl.setting_visual_details != 0) mg_flare(g, sx, sy, merge_colour(traps, 0xFFFFFF, 0.5), 0.35, 0.5, 0.9);
    }
    face_shocked(g, false);
}

void destroyed_boss_parent::draw() {
    game().draw().sprite_ext(sprite_index, 0, x, y, explosion_scale, explosion_scale, 0, 0xFFFFFF, 1);
}

// ---------------------------------------------------------------- destroyed_boss_part

void destroyed_boss_part::create() {
    Game& g = game();
    image_speed = 0;
    // Spin lies between -2 and 2 degrees a step. breakin is at most 75 and explodein at least 150,
    // so a piece that has something to break into does so before it could explode.
    rot = 2 - mg_random(g, 4);
    motion_set(mg_random(g, 360), 5 + mg_random(g, 5));
    breakin = 60 + mg_random(g, 15);
    explodein = 150 + mg_random(g, 100);
}

// Breaking and final explosion share the sparks, sound and lightning; only the final one adds
// falling bricks.
void destroyed_boss_part::burst(bool breaking) {
    Game& g = game();
    const uint32_t traps = snail_palette(g).col_traps;
    mg_burst_shooter_kill(g, x, y, static_cast<int>(std::ceil(20 * particle_multiplyer(g))));
    if (!breaking) {
        SharedParticles& sp = shared_particles(g);
        if (sp.part_typle_falling_brick >= 0) {
            // White means untinted, so such a piece sheds bricks in the trap colour instead of
            // white ones. The full qualification below is needed because this method hides the
            // free function of the same name.
            g.particles().type_colour1(sp.part_typle_falling_brick, image_blend == 0xFFFFFF ? traps : image_blend);
            ::vk::burst(g, sp.part_typle_falling_brick, x, y, static_cast<int>(std::ceil(20 * particle_multiplyer(g))));
        }
    }
    if (underwater_global(g)) play_fx(g, "snd_mg_debris_udw", 0.35, 0.7 + fx_random(g, 0.2));
    else play_fx(g, "snd_mg_debris", 0.15, 0.8 + fx_random(g, 0.4));
    lightning_pair(g, x, y);
    mg_flare(g, x, y, merge_colour(traps, 0xFFFFFF, 0.5), 1, 1, 0.9);
}

void destroyed_boss_part::step() {
    Game& g = game();
    image_angle += rot;
    // The added 0.01 makes the speed settle toward 0.5 instead of dying out: 0.5 * 0.98 + 0.01 is
    // 0.5 again.
    set_speed(speed() * 0.98 + 0.01);
    rot *= 0.99;
    // The sign is forced inward rather than flipped, so a piece that stays outside for several
    // steps does not jitter on the edge.
    if (x < 0) hspeed = std::fabs(hspeed);
    if (y < 0) vspeed = std::fabs(vspeed);
    if (x > g.room_width()) hspeed = -std::fabs(hspeed);
    if (y > g.room_height()) vspeed = -std::fabs(vspeed);
    breakin -= 1;
    // A negative spr_break_into means the piece stays whole until explodein. Otherwise it is
    // replaced by one piece per frame of that sprite, each taking over its angle, scale and tint.
    if (breakin <= 0 && spr_break_into >= 0) {
        burst(true);
        const int frames = std::max(1, g.sprites.get(spr_break_into).frames);
        for (int f = 0; f < frames; ++f)
            if (auto* p = dynamic_cast<destroyed_boss_part*>(mg_create(g, "destroyed_boss_part", x, y, layer, depth))) {
                p->sprite_index = spr_break_into;
                p->image_index = f;
                p->image_angle = image_angle;
                p->image_xscale = image_xscale;
                p->image_yscale = image_yscale;
                p->image_blend = image_blend;
            }
        instance_destroy();
        return;
    }
    explodein -= 1;
    if (explodein <= 0) {
        burst(false);
        instance_destroy();
    }
}

// Moves the running sequence onto the wreck so its explosions follow it. The caller must store the
// returned size and pass it back: it grows by 0.004 a call, from 0 to the limit of 2 in 500 calls,
// giving a shake of up to 10.
double wreck_carries_the_defeat(Game& g, Instance& wreck, double total_size) {
    if (Instance* seq = first_named(g, "destroyed_boss_parent")) {
        seq->x = wreck.x;
        seq->y = wreck.y;
    }
    total_size = std::min(2.0, total_size + 0.004);
    Globals& gl = g.state<Globals>();
    gl.screenshake = std::max(gl.screenshake, 5 * total_size);
    if (player* p = find_player(g)) p->gamepad_rumble = std::max(p->gamepad_rumble, gl.screenshake / 10);
    return total_size;
}

}  // namespace vk
