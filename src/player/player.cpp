// The player's creation, countdown timers and step.
#include "player/player.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/progress_hooks.hpp"
#include "core/room_transition.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/player_snail_effects.hpp"
#include "player/player_victory.hpp"
#include "player/room_reset.hpp"
#include "player/snail_palette.hpp"
#include "player/snaili_eye.hpp"
#include "runtime/collision.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

int sign_of(double v) { return (v > 0) - (v < 0); }
// Covers the fraction `rate` of the remaining distance per call: from 0 toward 1 at 0.1 it gives
// 0.1, 0.19, 0.271.
double ease(double v, double goal, double rate) { return v + (goal - v) * rate; }

// The layer name an instance stands on, or "" when it was created at a depth.
std::string layer_name_of(Game& g, const Instance& i) {
    if (const Layer* l = g.layer(i.layer)) return l->name;
    return {};
}

// Creates the named kind unless an instance of it (or of a derived kind) exists. Kinds that are
// not registered are skipped.
void ensure_singleton(Game& g, const char* kind, double x, double y, const std::string& layer, double depth) {
    KindId k = g.kinds.find(kind);
    if (k == no_kind || g.exists(k)) return;
    // A negative layer id makes the last argument false, and the instance is then created at
    // `depth` instead.
    LayerId l = layer.empty() ? -1 : g.find_layer(layer);
    g.create_kind(k, x, y, l, depth, l >= 0);
}

// Asks for a room fade unless one was asked for already in this transition: the first request wins.
void request_fade(Game& g, RoomId r, bool is_shortcut = false) {
    // The victory counter asks again on every step until the room changes, so repeated calls have
    // to be harmless.
    if (g.room_change_pending() || exists_named(g, "level_transition")) return;
    fade_to_room_ext(g, r, is_shortcut);
}

}  // namespace

player::player() {
    mask_index.set_quietly(no_sprite);
    image_speed = 0;
}

// Gives null when the kind is not registered, and callers test for null before they touch the
// snail.
player* find_player(Game& g) {
    KindId k = g.kinds.id_of<player>();
    return k == no_kind ? nullptr : g.first<player>();
}

// The stalks are held as handles and looked up on each call, so callers test the result. Any n
// other than 1 means the second stalk.
snaili_eye* player::eye(int n) const { return game().get<snaili_eye>(n == 1 ? eye1 : eye2); }

void player::create() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    SpriteId mask = g.sprites.find(spr_snail_mask);
    sprite_index = mask;
    mask_index = mask;

    // 1. Squid's face, unless the room has one or asks for none.
    if (!exists_named(g, "ai_representation") && !exists_named(g, "no_squid_in_this_level"))
        create_named(g, "ai_representation", g.room_width() / 2.0, g.room_height() / 2.0, "AI_Representation");

    // 3. Fields (the constructor holds their first values) and the movement state.
    move_like_a_snail_ini(*this, underwater_styler_exists(g));
    // The smoothed facing and the last position start at the current values, so the first step has
    // no turn to ease and no stretch from a stale position to fill with trail.
    lookdir_smooth = lookdir;
    xlast = x;
    ylast = y;
    // In these rooms step_movement lets the snail build up speed, to at most 20 px a step.
    extra_speed_mode = in_room(g, "level_select") || in_room(g, "story_library") ||
                       in_room(g, "community_campaign_lvlselect");

    // 4. The singletons of a room of play.
    ensure_controller(g, "Walls");
    // The camera and the styler go on the snail's own layer, or at its depth when it stands on no
    // layer.
    const std::string own_layer = layer_name_of(g, *this);
    ensure_singleton(g, "camera_control", x, y, own_layer, depth);
    ensure_singleton(g, "levelstyler", 0, 0, own_layer, depth);
    ensure_singleton(g, "wall_shader", 0, 0, "Walls", depth);
    if (exists_named(g, "dark_level")) ensure_singleton(g, "darkFollowFlare", x, y, "AI_Representation", depth);

    // 5. The eye stalks.
    for (int n = 1; n <= 2; ++n) {
        // The depth, one less than the snail's, is used only when the room has no such layer. Each
        // stalk gets its number and a handle to its owner, and the player keeps a handle to each
        // in return.
        LayerId l = g.find_layer("Player_Eyes");
        auto* e = static_cast<snaili_eye*>(g.create_kind(g.kinds.id_of<snaili_eye>(), x, y, l, depth - 1, l >= 0));
        if (!e) continue;
        e->eye = n;
        e->owner = handle();
        (n == 1 ? eye1 : eye2) = e->handle();
    }

    // 6. The two loops, silent until the step gives them a gain.
    wind_sound_fall = play_fx(g, "snd_hum", 0, 1, true);
    wind_sound_slither = play_fx(g, "snd_hum", 0, 1.5, true);

    // Alarm 0 settles facing, underwater loops and colours one frame later; alarm 2, set below,
    // counts the coins.
    alarm[0] = 1;
    // 8. The palette is ready when the styler already holds its snail colours; without a styler
    // the default palette is, so the first frame is drawn in colour either way.
    if (styler_palette_ready(g) || !exists_named(g, "levelstyler")) take_snail_colours();

    // 9. Hats.
    world_seam(g).spawn_correct_hat(g);
    // Runs after the spawn above so that a new hat is placed too. Hats marked dead stay where they
    // are.
    each_named(g, "hat_parent", [this](Instance& hat) {
        if (!field_bool(hat, "dead")) {
            hat.x = x;
            hat.y = y - 30;
        }
    });

    // This timer is global and outlives the player, so a new life has to clear it.
    gl.player_using_glitch_timer = 0;
    alarm[2] = 1;
    alarm[1] = 300;
}

// The player and its stalks each keep a copy of the colours. A palette change therefore shows only
// after this has run again, which user operation 0 lets other code ask for.
void player::take_snail_colours() {
    SnailPalette p = snail_palette(game());
    col_snail_body = p.col_snail_body;
    col_snail_outline = p.col_snail_outline;
    col_snail_shell = p.col_snail_shell;
    col_snail_eye = p.col_snail_eye;
    for (int n = 1; n <= 2; ++n)
        if (snaili_eye* e = eye(n)) {
            e->col_snail_body = col_snail_body;
            e->col_snail_outline = col_snail_outline;
            e->col_snail_shell = col_snail_shell;
            e->col_snail_eye = col_snail_eye;
        }
}

void player::user(int n) {
    if (n == 0) take_snail_colours();
}

void player::on_alarm(int n) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (n == 0) {
        // A player placed flipped faces left and keeps an unflipped scale.
        if (lookdir == 1) {
            lookdir = image_xscale < 0 ? -1 : 1;
            image_xscale = 1;
        }
        // Snaps to the settled facing, so a snail placed flipped does not swing round in its first
        // frames.
        lookdir_smooth = lookdir;
        gl.player_on_conveyor_timer = 0;
        gl.player_underwater_current_timer = 0;
        if (underwater_global(g)) {
            // The underwater loops: the slither lower, the boost hum in place of the fall wind.
            stop_voice(g, wind_sound_slither);
            // Both old loops are stopped before their handles are overwritten below; otherwise
            // they would play on with nothing left to stop them by.
            stop_voice(g, wind_sound_fall);
            wind_sound_slither = play_fx(g, "snd_hum", 0, 0.9, true);
            wind_sound_fall = play_fx(g, "snd_hum", 0, 0.7, true);
        }
        take_snail_colours();
        snaili_eye* e1 = eye(1);
        // Only the first stalk is measured, but both are brought back to the snail when it is more
        // than 100 px away.
        if (e1 && std::hypot(e1->x - x, e1->y - y) > 100)
            for (int k = 1; k <= 2; ++k)
                if (snaili_eye* e = eye(k)) {
                    e->x = x;
                    e->y = y;
                }
    } else if (n == 1) {
        // Re-armed before any test, so the check comes round every 300 frames whatever the outcome
        // below.
        alarm[1] = 300;
        VoiceLines& h = voice_lines(g);
        vk::persistent* ctl = controller(g);
        if (ctl && !ctl->list_last_aivl_timings.empty()) {
            double last = ctl->list_last_aivl_timings.back();
            int type = level_dat_get_type(g, g.room());
            // Speaks only after 7200 ticks of silence: with the last line at 1000, the first check
            // at 8200 or later passes. A last timing of 0 does not count as a line.
            if (static_cast<double>(ctl->time) - last >= 7200 && last > 0 && !in_room(g, "T_01_first_contact") &&
                !in_room(g, "AngerManagementRoom") && type != level_type_story) {
                if (level_dat_get_chapter(g, g.room()) == 5) h.aivl_play_random(g, "filler_no_talky_crazy", 3, 2);
                // The random filler is the fallback: it is asked for only when the intro line did
                // not play and no file is being read.
                if (!h.aivl_play(g, "filler_intro_after_silence", 3) && reading_file == -1)
                    h.aivl_play_random(g, "filler_when_no_talky", 3, 6);
            }
        }
        // One chance in 1000 per check, so on average once in 300000 frames. It is drawn from the
        // effects generator, not from `rng`.
        if (g.fx_rng.random(1) < 0.001) h.aivl_play_ext(g, "squid_yo", 3, true);
    } else if (n == 2) {
        KindId coin = g.kinds.find("smiley_collectable_coin");
        // Counted once, so coins created later do not raise the maximum.
        max_smilies = coin == no_kind ? 0 : g.count(coin);
        collected_smilies = 0;
    }
}

// ---------------------------------------------------------------- the step

void player::step() {
    // The order below matters. Input is sampled and overridden before the glitch, self-destruct
    // and movement steps read it, and the trail needs the old last position, which is replaced
    // only after movement.
    Game& g = game();
    Globals& gl = g.state<Globals>();

    // 1. The listener follows the snail.
    if (AudioDevice* d = g.sounds().device()) d->set_listener(x, y);
    // 2. and 4. The wind and slither loops.
    step_sound_loops();
    // 3.
    lookdir_smooth = ease(lookdir_smooth, lookdir, 0.15);
    // 5. Input, only while no file is read.
    step_input();
    // 6. and 7. The glitch move.
    step_glitch();
    // 8. Self-destruct.
    step_self_destruct();
    // 9. A fresh room ignores movement input in its first 39 frames.
    lockmovement -= 1;
    // The count drops before the test, so a value of 40 blocks 39 steps, 39 down to 1.
    // Self-destruct has its own test of the counter, because it runs before this one.
    if (lockmovement > 0) {
        gl.input_x = 0;
        gl.input_jump = false;
        gl.input_jump_pressed = false;
    }
    // 10. Trail.
    step_trail();
    // 11. The movement step sets it again while on a conveyor.
    bonus_speed_by_conveyor = 0;
    // 12. Movement.
    step_movement();
    // 13. Death counter; after a reset this instance is gone and nothing more of it runs.
    if (!step_death_counter()) return;
    // 14. Victory counter.
    step_victory_counter();
    // 15.
    xlast = x;
    // Stored after movement and read by the next step's trail and speed build-up, which both
    // measure the distance covered since this point.
    ylast = y;
    // 16. Gun.
    step_gun();
    // 17. and 18.
    if (gl.player_on_conveyor_timer > 0) gl.player_on_conveyor_timer += 1;
    time += 1;
    // 19. Idle comments.
    step_idle_comments();
    // 20. Play time of this life.
    if (hspeed != 0) started_playing = true;
    // The clock starts with the first horizontal movement and pauses while the input has been idle
    // for 600 frames or more.
    if (started_playing && gl.input_analysis_idle_timer < 600) active_time += 1;
}

// Each loop eases a volume toward a target taken from the speed and squares it for the gain, so
// quiet values fall off faster. In air the wind starts above speed 10 and is full at 20: speed 15
// has the target 0.5, which settles at a gain of 0.25 * 0.9 = 0.225.
void player::step_sound_loops() {
    Game& g = game();
    const double sp = speed();
    if (underwater) {
        // The current's share falls from 0.9 at rest to 0.6 at speed 12.5, and speed above 12 adds
        // to it. In a full current, 12.5 gives 0.6 + 0.05 = 0.65.
        double target = in_water_current * (0.9 + (0.6 - 0.9) * std::clamp(sp * 0.08, 0.0, 1.0)) +
                        std::clamp((sp - 12) * 0.1, 0.0, 1.0);
        target = std::clamp(target, 0.0, 1.0);
        wind_sound_fall_volume = ease(wind_sound_fall_volume, target, 0.1);
        audio_sound_gain_fx(g, wind_sound_fall, wind_sound_fall_volume * wind_sound_fall_volume * 0.8, 0);
        audio_sound_pitch(g, wind_sound_fall, 1 + wind_sound_fall_volume * 0.1);
        if (sp > 10) {
            // Rises from 0 at speed 10 to one half at 14, before the particle multiplier: speed 12
            // gives 0.25.
            double chance = 0.5 * std::clamp((sp - 10) / 4, 0.0, 1.0) * particle_multiplyer(g);
            if (fx_random(g, 1) < chance) {
                double a = fx_random(g, 360) * deg, r = fx_random(g, 10);
                burst(g, snail_particles(g).part_type_underwBubbles, x + std::cos(a) * r, y - std::sin(a) * r, 1);
            }
        }
    } else {
        wind_sound_fall_volume = ease(wind_sound_fall_volume, std::clamp((sp - 10) * 0.1, 0.0, 1.0), 0.1);
        audio_sound_gain_fx(g, wind_sound_fall, wind_sound_fall_volume * wind_sound_fall_volume * 0.9, 0);
    }
    // bonus_speed_by_conveyor still holds the last movement step's value here.
    double slither = vspeed == 0 ? 0.2 * (hspeed - bonus_speed_by_conveyor) : 0;
    // The value is negative when sliding left, and the squaring below drops the sign. A reversal
    // therefore fades through silence: 5 px a step settles at 0.8 either way.
    wind_sound_slither_volume = ease(wind_sound_slither_volume, slither, 0.5);
    audio_sound_gain_fx(g, wind_sound_slither, wind_sound_slither_volume * wind_sound_slither_volume * 0.8, 0);
}

void player::step_input() {
    // Nothing is sampled while a file is open; step_movement then hands the model neutral input
    // instead of these globals.
    if (reading_file != -1) return;
    Game& g = game();
    // Cleared before the overriders run, so an override lasts only as long as one of them sets it
    // again each frame.
    override_lookdir = false;
    if (vk::persistent* ctl = ensure_controller(g, "Walls")) ctl->sample_gameplay();
    // The overriders rewrite the sampled values for this frame only.
    each_named(g, "input_overrider_parent", [](Instance& o) { o.user(0); });
}

// Holding jump with no direction for more than 120 counted frames, while wedged in on three sides,
// launches the snail at 20 px a step toward the open side. Letting go, pressing anew, steering or
// opening a file cancels it, and so does a wall that stops it.
void player::step_glitch() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    PlayerGlobals& pg = player_globals(g);
    Collision& col = g.collision();

    if (gl.input_jump && !gl.input_jump_pressed && gl.input_x == 0 && reading_file == -1) {
        // The count grows only while the ground is remembered; off the ground it pauses without
        // being lost.
        if (groundedremember > 0) holding_jump_without_moving_timer += 1;
    } else {
        glitch_mode_and_dir = -1;
        holding_jump_without_moving_timer = 0;
    }
    if (holding_jump_without_moving_timer > 120 && glitch_mode_and_dir < 0) {
        // Each side counts as blocked when the snail would hit something 25 px that way. Floor and
        // both sides give 90 (up), floor, ceiling and left give 0 (right), and the mirror case
        // gives 180 (left). With all four blocked the first case wins.
        bool right = !col.place_free(*this, x + 25, y), left = !col.place_free(*this, x - 25, y);
        bool up = !col.place_free(*this, x, y - 25), down = !col.place_free(*this, x, y + 25);
        if (right && left && down) glitch_mode_and_dir = 90;
        else if (up && down && left) glitch_mode_and_dir = 0;
        else if (up && down && right) glitch_mode_and_dir = 180;
        if (glitch_mode_and_dir >= 0) {
            set_achievement(g, "GLITCH_IT");
            // Cleared before the packages run their user operation 2, so a flag that is true
            // afterwards was raised during that round and keeps the standard lines silent.
            pg.voice_lines_override = false;
            each_named(g, "aivl_package_parent", [](Instance& p) { p.user(2); });
            if (!pg.voice_lines_override && !in_room(g, "level_editor_play_mode")) {
                VoiceLines& h = voice_lines(g);
                const char* lines[4] = {"using_glitch_first_time", "using_glitch_2nd_time", "using_glitch_3rd_time",
                                        "using_glitch_4th_time"};
                const int importance[4] = {3, 2, 1, 1};
                // Tries the lines in order and stops at the first that plays, so a later one is
                // reached only when those before it refuse.
                for (int k = 0; k < 4; ++k)
                    if (h.aivl_play(g, lines[k], importance[k])) break;
            }
        }
    }

    if (glitch_mode_and_dir >= 0) {
        // Climbs by 1 a frame to at most 120 while the move runs and drains at the same rate
        // afterwards.
        gl.player_using_glitch_timer = std::min(120.0, gl.player_using_glitch_timer + 1);
        holding_jump_without_moving_timer = 0;
        // Forgets the ground but leaves one air jump for when the move ends.
        groundedremember = -1;
        airjumps = 1;
        // Exactly along an axis (0, 90 or 180 degrees), so that a wall brings the speed to 0.
        hspeed = glitch_mode_and_dir == 0 ? 20 : glitch_mode_and_dir == 180 ? -20 : 0;
        vspeed = glitch_mode_and_dir == 90 ? -20 : 0;
        // Has to follow the assignments above: it trims the new speed against the walls, and the
        // test for speed 0 below then ends the move.
        dont_move_through_walls(*this);
        SnailParticles& sp = snail_particles(g);
        burst(g, sp.part_type_zeroOne, x - 30 + fx_random(g, 60), y + 10 + fx_random(g, 20), 1, true);
        play_fx(g, "snd_beep", 0.2, fx_range(g, 2, 4));
        if (speed() <= 0) glitch_mode_and_dir = -1;
    } else if (gl.player_using_glitch_timer > 0) {
        gl.player_using_glitch_timer -= 1;
    }
}

void player::step_self_destruct() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (!gl.input_reset || !allow_restarts) return;
    if (exists_named(g, "performance_optimizer") || exists_named(g, "fix_heart_decision") ||
        exists_named(g, "reset_squid_decision"))
        return;
    // -1 means neither won nor dying, so a second request cannot restart a death already under
    // way.
    if (victory != -1 || dead != -1 || lockmovement > 0) return;
    // Set before the death starts, because step_death_counter reads it to choose the shorter wait.
    gl.last_death_by = death_by_self_destruct;
    gl.last_death_by_hspeed = gl.last_death_by_vspeed = gl.last_death_by_image_anlge = 0;
    player_death(*this, direction() + 180, 0);
    g.state<Globals>().save_speedrun_timer_level = 0;
}

// Spends the distance travelled at one particle per 5 px and carries the rest over: 12 px gives
// two particles and leaves 2 px for the next step. Each lands at a random point on the stretch
// just covered, up to 3 px off in x and y.
void player::step_trail() {
    Game& g = game();
    double dx = x - xlast, dy = y - ylast;
    particletraveldist += std::hypot(dx, dy);
    if (particletraveldist <= 5) return;
    SnailParticles& sp = snail_particles(g);
    Particles& parts = g.particles();
    // With details off the distance is still used up, so turning them on later does not release a
    // backlog.
    const bool draw_trail = g.state<Globals>().setting_visual_details != 0;
    if (draw_trail) {
        double dir = direction(), sp_now = speed();
        parts.type_direction(sp.part_type_playerTrail, dir - 20, dir + 20, 0, 0);
        parts.type_speed(sp.part_type_playerTrail, 0, sp_now * 0.02, 0, 0);
        parts.type_colour1(sp.part_type_playerTrail, snail_palette(g).col_player_trail);
        if (speedboosted) parts.type_size(sp.part_type_deathBounce, 0.2, 0.3, -0.002, 0);
    }
    // At most a few dozen particles in one frame, whatever the distance (a teleport is no trail).
    int budget = 40;
    while (particletraveldist > 5) {
        particletraveldist -= 5;
        // A jump of 1000 px draws 40 particles; the next pass drops the remaining distance except
        // for the part below 5 px.
        if (budget-- <= 0) {
            particletraveldist = std::fmod(particletraveldist, 5.0);
            break;
        }
        double t = fx_random(g, 1);
        double px = xlast + dx * t + fx_range(g, -3, 3), py = ylast + dy * t + fx_range(g, -3, 3);
        if (!draw_trail) continue;
        burst(g, sp.part_type_playerTrail, px, py, 1, true);
        if (speedboosted) burst(g, sp.part_type_deathBounce, px, py, 1, true);
    }
}

// Chooses by state: normal play, then victory, then death. While the glitch move runs in normal
// play no branch applies, so the speed set by step_glitch stands.
void player::step_movement() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    PlayerSnailEffects fx(*this);
    if (dead < 0 && victory < 0 && glitch_mode_and_dir < 0) {
        if (reading_file == -1) {
            // Refilled every step, which makes air jumps endless in this mode.
            if (gl.language_testing_mode) airjumps = 1;
            // An overrider that forces input_x has already chosen the facing, and the forced value
            // must not replace it.
            if (!override_lookdir) {
                if (gl.input_x > 0) lookdir = 1;
                else if (gl.input_x < 0) lookdir = -1;
            }
            move_like_a_snail(*this, *this, gl.input_x, gl.input_jump, gl.input_jump_pressed, 0, &fx);
        } else {
            move_like_a_snail(*this, *this, 0, false, false, 0, &fx);
        }
        if (speedboosted) {
            // The boost survives short stops: each fast step resets the grace to 6, and the sixth
            // slow step in a row ends it.
            if (std::fabs(hspeed) < 1) {
                speedboosted_grace_period -= 1;
                if (speedboosted_grace_period <= 0) speedboosted = false;
            } else {
                speedboosted_grace_period = 6;
                if (underwater_global(g)) hspeed += gl.input_x;
                else hspeed += 12 * sign_of(hspeed);
                // The boost was added after the model had run, so the longer step needs its own
                // check against walls.
                dont_move_through_walls(*this);
            }
        }
        if (extra_speed_mode && reading_file == -1) {
            double travel = x - xlast;
            // Builds on the distance really covered, so speed the model cut is restored and a
            // blocked snail gains nothing. With a travel of 12 and hspeed 10, the result is 12.01,
            // then 12.11 because it is above 11.
            if (hspeed > 0 && travel > 0 && gl.input_x >= 0.9) {
                hspeed = std::max(hspeed, travel) + 0.01;
                if (hspeed > 11) hspeed += 0.1;
            } else if (hspeed < 0 && travel < 0 && gl.input_x <= -0.9) {
                hspeed = std::min(hspeed, travel) - 0.01;
                if (hspeed < -11) hspeed -= 0.1;
            }
            hspeed = std::clamp(hspeed, -20.0, 20.0);
            dont_move_through_walls(*this);
        }
    } else if (victory >= 0) {
        // While a boss is breaking up or a delay is set, the snail coasts without input and loses
        // a tenth of its speed each step; otherwise it stops dead.
        if (exists_named(g, "destroyed_boss_parent") || exists_named(g, "victory_delay")) {
            move_like_a_snail(*this, *this, 0, false, false, 0, &fx);
            hspeed *= 0.9;
            vspeed *= 0.9;
        } else {
            hspeed = vspeed = 0;
        }
    } else if (dead >= 0) {
        hspeed = vspeed = 0;
    }
}

// Returns false only when the reset removed this instance, and the caller must then touch no more
// members.
bool player::step_death_counter() {
    if (dead < 0) return true;
    hspeed = vspeed = 0;
    dead += 1;
    const bool self_destruct = game().state<Globals>().last_death_by == death_by_self_destruct;
    // Counted from 0, the room resets on the 10th step after a self-destruct and on the 40th after
    // other deaths. Testing for equality makes it fire once.
    if (dead == (self_destruct ? 10 : 40)) {
        room_reset(game());
        // The reset removed this instance and made the next player; this one's step ends here.
        if (removed()) return false;
    }
    return true;
}

void player::step_victory_counter() {
    if (victory < 0) return;
    Game& g = game();
    // Counts on while a boss or a delay holds the exit back, so the exit follows at once when the
    // hold ends. From 15 on the code below runs each step, so it must bear repetition.
    victory += 1;
    if (victory < 15 || exists_named(g, "destroyed_boss_parent") || exists_named(g, "victory_delay")) return;
    Globals& gl = g.state<Globals>();
    if (in_room(g, "level_editor_play_mode")) {
        if (exists_named(g, "lvledit_save_loader") || handled_custom_exit) return;
        // Latched so that the win is reported and the next level chosen only once, though this
        // step keeps running.
        handled_custom_exit = true;
        if (!gl.inCustomCampaignPlayMode) {
            editor_seam(g).fade_to_editor(g, gl.campaignLevelIndex, false);
        } else if (!exists_named(g, "level_edit_transition")) {
            // The win is reported under the old index before the next is looked up. -1 means there
            // is no next level: the old index is put back and the level select opens.
            int before = gl.campaignLevelIndex;
            editor_seam(g).campaign_level_won(g, before);
            gl.campaignLevelIndex = editor_seam(g).determine_next_level_index(g, before);
            if (gl.campaignLevelIndex == -1) {
                gl.campaignLevelIndex = before;
                request_fade(g, g.room_id("community_campaign_lvlselect"));
            } else {
                editor_seam(g).fade_to_editor(g, gl.campaignLevelIndex, true);
            }
        }
        return;
    }
    // The exit marker under the snail leads on; only the first fade request of a transition counts,
    // so in training mode the room is replayed unless the snail stands on a level-select marker.
    VictoryTarget target = victory_target(g, *this);
    if (g.state<Globals>().save_speedrun_training_mode) {
        KindId lvl = g.kinds.find("go_to_lvl_select");
        if (target.marker && lvl != no_kind && target.marker->is(lvl))
            request_fade(g, target.room, target.is_shortcut);
        request_fade(g, g.room());
    }
    request_fade(g, target.room, target.is_shortcut);
}

void player::step_gun() {
    if (gun_equipped <= 0) return;
    Game& g = game();
    // The cooldown runs on while dead, but no shot is fired. At 5 a shot leaves every fifth step;
    // a community factor of 2 makes that every tenth.
    gun_cooldown -= 1;
    Instance* community = first_named(g, "in_community_level");
    speed_mult = community ? field_real(*community, "gun_speed_mult", 1) : 1;
    if (gun_cooldown <= 0 && dead == -1) {
        gun_cooldown = community ? 5 * field_real(*community, "gun_cooldown", 1) : 5;
        fire_gun_shot();
    }
}

// The gun number sets the direction: 1 up, 2 forward, 3 down, 4 at the boss, 5 backward. Shots
// start behind the snail, except for 5, which starts 3 px ahead of it.
void player::fire_gun_shot() {
    Game& g = game();
    const int gun = static_cast<int>(gun_equipped);
    if (gun == 4) {
        // Aimed at the final boss's second phase; without it the rhythm goes on with no shot.
        Instance* boss = first_named(g, "boss_p2");
        if (!boss) return;
        Instance* shot = create_named(g, "sh_projectile", x - 13 * lookdir, y - 10, "Player");
        if (!shot) return;
        // Screen y grows downward while angles turn counterclockwise, hence the minus; dividing by
        // `deg` turns radians into degrees. A boss straight above gives 90.
        double dir = std::atan2(-(boss->y - shot->y), boss->x - shot->x) / deg;
        shot->motion_set(dir, 20);
        shot->image_angle = dir;
        shot->image_xscale = 0.2;
        shot->image_yscale = 0.2;
        return;
    }
    double sx = gun == 5 ? x + 3 * lookdir : x - 13 * lookdir;
    Instance* shot = create_named(g, "sh_projectile", sx, y - 10, "Player");
    if (!shot) return;
    // Exchanges the two scales for shots that fly sideways and marks them as rotated, if their
    // kind has that field.
    auto swap = [](Instance& s) {
        double xs = s.image_xscale, ys = s.image_yscale;
        s.image_xscale = ys;
        s.image_yscale = xs;
        set_field(s, "rotated", true);
    };
    switch (gun) {
    case 1:
        shot->vspeed -= 20 * speed_mult;
        each_named(g, "hat_parent", [](Instance& hat) { hat.user(1); });
        break;
    case 2:
        shot->hspeed = 26 * lookdir * speed_mult;
        swap(*shot);
        break;
    case 3: shot->vspeed = 20 * speed_mult; break;
    case 5:
        shot->hspeed = -26 * lookdir * speed_mult;
        swap(*shot);
        break;
    default: break;
    }
}

void player::step_idle_comments() {
    Game& g = game();
    if (in_room(g, "AngerManagementRoom") || in_room(g, "level_editor_play_mode")) return;
    const double idle = g.state<Globals>().input_analysis_idle_timer;
    // Equality lets each remark come up once per idle spell, at 120 and at 1200 frames, rather
    // than on every later step.
    if (idle != 1200 && idle != 120) return;
    VoiceLines& h = voice_lines(g);
    const int type = level_dat_get_type(g, g.room());
    const bool boss_defeat = exists_named(g, "destroyed_boss_parent");
    if (idle == 1200) {
        if (in_room(g, "T_01_first_contact")) {
            // The remark in this room waits until the intro line has been played.
            if (h.aivl_has_played(g, "tutorialB_intro")) h.aivl_play(g, "idle_in_very_first_room", 3);
        } else if (type != 0 && type != 1 && type != 3 && type != 5 && !boss_defeat) {
            h.aivl_play_random(g, "idle", 2, 3);
        }
        return;
    }
    if (type == 1 || type == 3 || boss_defeat || in_room(g, "X_11_boss_P1") || in_room(g, "X_12_boss_P2")) return;
    Collision& col = g.collision();
    // Ground 2 px below the snail but none 11 px to one side means it stands at a block's edge. A
    // wall on that side makes the place not free, so it does not count.
    bool standing = !col.place_free(*this, x, y + 2);
    bool side_open = col.place_free(*this, x - 11, y + 2) || col.place_free(*this, x + 11, y + 2);
    if (!standing || !side_open) return;
    if (Instance* ai = first_named(g, "ai_general")) {
        // A missing field reads as 0, so a hazard the AI kind does not have counts as switched
        // off. The special remark needs spikes as the only one of these hazards.
        bool spikes = field_real(*ai, "setting_ground_spike_probability") > 0 ||
                      field_real(*ai, "setting_wall_spike_probability") > 0 ||
                      field_real(*ai, "setting_ceiling_spike_probability") > 0;
        bool others = field_real(*ai, "setting_air_cat_probability") > 0 ||
                      field_real(*ai, "setting_badball_probability") > 0 ||
                      field_real(*ai, "setting_laser_probability") > 0;
        if (field_bool(*ai, "enabled") && !field_bool(*ai, "setting_combletely_disabled") && spikes && !others)
            h.aivl_play_random(g, "safe_on_block_corner", 3, 2);
    }
    h.aivl_play_random(g, "standing_on_block_corner", 3, 2);
}

}  // namespace vk
