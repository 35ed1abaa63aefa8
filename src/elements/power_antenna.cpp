/*
 * Runs the antennas and generators between which the player carries a power wire. Touching one
 * compares it with the antenna the wire comes from, links them, moves corruption or drops the
 * wire, and then makes the touched one the new source. The source's id is kept in the player's
 * `dragging_power_connection` and mirrored by `dragging_connection`, and the two must change
 * together. The step runs the hums, snaps an overlong wire and reacts to power arriving; the draw
 * tests whether the wire is blocked and leaves the answer for the hums of the next step.
 */
#include "elements/power_antenna.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/maths.hpp"
#include "elements/power_wires.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF;

// False without an audio device or a voice, so the hum code then tries to start its loop again on
// the next step.
bool voice_playing(Game& g, VoiceId v) {
    AudioDevice* d = g.sounds().device();
    return d && v >= 0 && d->is_playing(v);
}

// The activation sound, or under water its hiss.
void activation_sound(Game& g, double gain, double lo, double hi, double wet_gain, double wet_lo, double wet_hi) {
    if (underwater_global(g)) play_fx(g, "snd_power_hiss_underwater", wet_gain, fx_range(g, wet_lo, wet_hi));
    else play_fx(g, "snd_puzzle_activation", gain, fx_range(g, lo, hi));
}

void small_flare(Game& g, double x, double y, uint32_t colour) {
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.decay = 0.96;
    f.colour = colour;
    f.scale = 0.7 * 0.25;  // the small flare is a quarter of the full one
    spawn_flare(g, f);
}

}  // namespace

// Takes the unsmoothed facing, whereas the drawn and the snapped wire use `lookdir_smooth`; while
// the snail turns, the two ends can differ.
double snail_wire_end_x(const player& p) { return p.x - 10 * p.lookdir; }
double snail_wire_end_y(const player& p) { return p.y; }

// A negative value means no wire is carried. The result is also null when no antenna has the
// stored id any more, so callers must check it.
antenna* dragged_antenna(Game& g, const player& p) {
    if (p.dragging_power_connection < 0) return nullptr;
    const auto id = static_cast<int64_t>(p.dragging_power_connection);
    antenna* found = nullptr;
    g.each<antenna>([&](antenna& a) {
        if (!found && a.id() == id) found = &a;
    });
    return found;
}

antenna::antenna() { depth = 10; }

// Derived kinds call this first and then replace the sprite and `yoffset`. They must give
// `yoffset` unscaled, since alarm 1 multiplies it by the vertical scale afterwards: -110 at scale
// 0.5 becomes -55.
void antenna::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_antenna");
    image_speed = 0;
    is_antenna = true;
    yoffset = -110;
    alarm[0] = 1;
    alarm[1] = 1;
}

void antenna_floaty::create() {
    antenna::create();
    sprite_index = game().sprites.find("spr_antenna_floaty");
    yoffset = 0;
}

void power_generator::create() {
    antenna::create();
    sprite_index = game().sprites.find("spr_power_generator");
    // The kind's own name hides the field here.
    powerable_parent::power_generator = true;
    powered = true;
    // Keeps the first step from taking the generator for newly powered and playing the activation
    // effects.
    powered_last = true;
}

void power_generator_far::create() {
    power_generator::create();
    sprite_index = game().sprites.find("spr_power_generator_far");
    dragging_range = 9001;
}

void antenna::on_alarm(int n) {
    if (n == 1) {
        // Read on the alarm rather than in create, so a `corrupted` value set in between is
        // recorded.
        corrupted_at_start = corrupted;
        yoffset *= image_yscale;
    } else if (n == 0) {
        // The colours are cached, so this repeated refresh picks up a changed palette or power
        // state even if nobody calls user operation 0.
        recolour();
        // Only the look changes on this timer: the effects generator keeps play untouched.
        alarm[0] = 30 + static_cast<int>(game().fx_rng.random(30));
    }
}

void antenna::user(int n) {
    if (n == 0) recolour();
}

void antenna::recolour() {
    Game& g = game();
    const PowerPalette p = power_palette(g);
    antenna_colour = corrupted ? p.wire_corrupted : p.snail;
    // Corruption outranks power: a corrupted antenna shows the corrupted wire colour whether or
    // not it is powered.
    col_line = corrupted ? p.wire_corrupted : powered ? p.wire_powered : p.wire_unpowered;
}

void antenna::clean_up() {
    stop_voice(game(), drag_hum);
    stop_voice(game(), blocked_hum);
    drag_hum = blocked_hum = -1;
    powerable_parent::clean_up();
}

// ---------------------------------------------------------------- touch

void antenna::lose_wire_toward(double tx, double ty, uint32_t flare_colour) {
    // Stores the remnant of a dropped wire as an offset from the wire point, which the draw adds
    // back. With a clear line it reaches the target; otherwise it ends at the obstacle with a
    // flare. For a wire point at (100, 200) and a hit at (160, 200) the offset is (60, 0).
    Game& g = game();
    if (validate_line(g, wire_x(), wire_y(), tx, ty)) {
        lost_connection_x = tx - wire_x();
        lost_connection_y = ty - wire_y();
        return;
    }
    raycast_segment(g, wire_x(), wire_y(), tx, ty);
    const PowerGridState& s = power_grid_state(g);
    if (s.RAYCAST_OUTPUT_X == -1 && s.RAYCAST_OUTPUT_Y == -1) {
        // Blocked by a box the faces miss (a corner exactly on the line): the wire ends where it is.
        lost_connection_x = lost_connection_y = 0;
        return;
    }
    lost_connection_x = s.RAYCAST_OUTPUT_X - wire_x();
    lost_connection_y = s.RAYCAST_OUTPUT_Y - wire_y();
    small_flare(g, s.RAYCAST_OUTPUT_X, s.RAYCAST_OUTPUT_Y, flare_colour);
}

// Once this antenna is the source, touching it again finds `d == this` and changes nothing, so
// standing on it repeats no sound, flash or shake. For any other source, `link_failed` decides
// whether the old wire is left as a remnant, and `corruption_failed` records that a corrupted wire
// could not pass its corruption on.
void antenna::touch(player& p) {
    Game& g = game();
    bool link_failed = true, corruption_failed = false, wire_corrupted = false;
    // Kept because the corruption may move here below; the remnant test needs the state from
    // before the touch.
    const bool was_corrupted = corrupted;
    antenna* d = dragged_antenna(g, p);
    if (d) {
        wire_corrupted = d->corrupted;
        if (are_linked(*d, *this)) {
            link_failed = false;
        } else if (d == this) {
        } else if (std::hypot(d->wire_x() - wire_x(), d->wire_y() - wire_y()) < d->dragging_range &&
                   validate_line(g, d->wire_x(), d->wire_y(), wire_x(), wire_y())) {
            if (!d->corrupted) {
                if (!corrupted) {
                    link_nodes(*d, *this);
                    link_failed = false;
                    // Tested before the grid is updated, so power at either end counts; joining
                    // two unpowered antennas plays the link sound alone.
                    if (powered || d->powered) activation_sound(g, 1, 0.95, 1.05, 1, 2.9, 3.1);
                    play_fx(g, "snd_power_link", 1, 1.5);
                    connectedtimer = 0;
                }
            } else {
                if (!corrupted) {
                    // Corruption moves instead of spreading: the source is cleaned as this antenna
                    // takes it. No link is made, so `link_failed` stays true and the source keeps
                    // a fading corrupted remnant.
                    d->corrupted = false;
                    corrupted = true;
                    const uint32_t cc = wire_colour_corrupted(g);
                    spawn_lightning(g, wire_x(), wire_y(), 1, 1, merge_colour(cc, white, 0.5), "MiniGames");
                    FlareDesc f;
                    f.x = wire_x();
                    f.y = wire_y();
                    f.colour = merge_colour(cc, white, 0.3);
                    f.scale = 1;
                    f.alpha = 0.5;
                    f.decay = 0.9;
                    spawn_flare(g, f);
                    power_feedback(g, 10, 0.2);
                    shaky = 3;
                    const bool wet = underwater_global(g);
                    play_fx(g, wet ? "snd_power_pop_underwater" : "snd_power_plop", 1, fx_range(g, 2, 2.2));
                    play_fx(g, wet ? "snd_power_pop_underwater" : "snd_power_plop", 1, fx_range(g, 0.5, 0.7));
                } else {
                    corruption_failed = true;
                }
                // Runs for a corrupted wire even if this antenna was corrupted already. Both ends
                // must allow capping for a connection to be cut.
                if (connections_with_this_can_be_capped)
                    for (size_t k = li_power_connections.size(); k-- > 0;) {
                        // Walking from the back keeps the indexes still to come valid while
                        // unlinking shortens the list; with three entries, dropping index 2 leaves
                        // 0 and 1 in place. Ids that no longer resolve are skipped.
                        auto* o = static_cast<powerable_parent*>(g.get(li_power_connections[k]));
                        if (!o || !o->connections_with_this_can_be_capped) continue;
                        spawn_broken_wire(g, wire_x(), wire_y(), o->x, o->y + o->yoffset);
                        unlink_nodes(*this, *o);
                    }
            }
            // Comes after all linking, corrupting and cutting, so the grid is worked out once from
            // the final connections.
            update_power_grid(g);
        } else if (d->corrupted) {
            corruption_failed = true;
        }
    }
    // Clearing the flag everywhere before setting it here leaves one antenna at most dragging.
    g.each<antenna>([](antenna& a) { a.dragging_connection = false; });
    if (d != this) {
        if (d && link_failed && !was_corrupted) {
            d->lose_wire_toward(wire_x(), wire_y(), col_line);
            d->lost_connection_flash = 1;
            d->last_connection_corrupted = corrupted;
        }
        powerflash = 0.5;
        if (corrupted) {
            // Silent when a corrupted wire arrived and nothing failed, as after a transfer, whose
            // own two sounds have already played.
            if (!(wire_corrupted && !corruption_failed)) activation_sound(g, 1, 0.7, 0.8, 1, 0.7, 0.8);
        } else {
            activation_sound(g, 1, 1.9, 2.1, 0.5, 0.55, 0.65);
        }
        // Keeps the stronger shake of 3 that a corruption transfer has just set.
        shaky = std::max(shaky, 1.0);
    }
    p.dragging_power_connection = static_cast<double>(id());
    dragging_connection = true;
}

// ---------------------------------------------------------------- step

void antenna::snap_wire(player& p) {
    Game& g = game();
    dragging_connection = false;
    // Clears the player's id only if it still names this antenna, so a wire since taken over by
    // another one survives.
    if (p.dragging_power_connection == static_cast<double>(id())) p.dragging_power_connection = -1;
    play_fx(g, "snd_power_snap", 0.75, fx_range(g, 4, 4.1));
    // A dragged wire's clear-line tests take the eased facing, as its drawing does.
    lose_wire_toward(p.x - 10 * p.lookdir_smooth, snail_wire_end_y(p), col_line);
    const double len = std::hypot(lost_connection_x, lost_connection_y);
    if (len > 0) {
        // Shortens the remnant to the range: 400 px with a range of 300 gives a factor of 0.75. A
        // remnant already cut short by an obstacle is left as it is, and the length test avoids
        // dividing by zero.
        const double k = std::min(1.0, dragging_range / len);
        lost_connection_x *= k;
        lost_connection_y *= k;
    }
    lost_connection_flash = 1;
    last_connection_corrupted = corrupted;
}

void antenna::step_hums(player* p) {
    Game& g = game();
    // Set by the previous draw, so this hum lags the picture by a frame. Its pitch rises with the
    // distance from the wire point to the obstacle: 0.8 at 300 px.
    if (connection_interrupted) {
        const double pitch = 0.5 + std::hypot(connection_interrupted_x - wire_x(), connection_interrupted_y - wire_y()) / 1000;
        if (!voice_playing(g, blocked_hum)) {
            SoundAsset a = g.sounds().find("snd_power_blocked_hum");
            blocked_hum = a == no_sound_asset ? -1
                                              : g.sounds().play_at(a, connection_interrupted_x, connection_interrupted_y,
                                                                   150, 100000, 0.4, 0.5, true);
        }
        if (AudioDevice* dev = g.sounds().device(); dev && blocked_hum >= 0)
            dev->move_voice(blocked_hum, connection_interrupted_x, connection_interrupted_y);
        audio_sound_gain_fx(g, blocked_hum, 0.2, 0);
        audio_sound_pitch(g, blocked_hum, pitch);
    } else if (blocked_hum != -1) {
        stop_voice(g, blocked_hum);
        blocked_hum = -1;
    }

    if (dragging_connection && p) {
        if (!voice_playing(g, drag_hum)) {
            drag_hum = play_fx(g, corrupted ? "snd_power_drag_hum_corrupted" : "snd_power_drag_hum", 0, 1, true);
            connection_loudness = 1;
        }
        const double dist = std::hypot(p->x - wire_x(), p->y - wire_y());
        // A blocked wire mutes the drag hum without stopping it, so the loop carries on when the
        // line clears.
        const double gain = connection_interrupted ? 0 : (corrupted ? 0.07 : 0.15) * connection_loudness;
        audio_sound_gain_fx(g, drag_hum, gain, 0);
        audio_sound_pitch(g, drag_hum, 0.35 + dist / 1000);
        const double target = std::clamp(p->speed() / 10, 0.33, 1.0);
        // Loudness closes 5% of the gap each step toward a tenth of the snail's speed, held
        // between 0.33 and 1; a speed of 5 aims at 0.5.
        connection_loudness += (target - connection_loudness) * 0.05;
        // Snapping clears `dragging_connection`, so the drag hum is stopped by the branch below on
        // the next step.
        if (dist > dragging_range) snap_wire(*p);
    } else if (drag_hum != -1) {
        stop_voice(g, drag_hum);
        drag_hum = -1;
    }
}

void antenna::step() {
    Game& g = game();
    player* p = find_player(g);
    time += 1;
    step_hums(p);
    connectedtimer += 1;
    powerflash *= 0.9;
    // Fires once on the change from unpowered to powered. It follows the decay and the timer's
    // increment, so the flash is drawn at full strength and the timer starts at exactly 0.
    if (powered && !powered_last) {
        power_feedback(g, 20, 0.3);
        connectedtimer = 0;
        powerflash = 1;
        const SharedParticles& sp = shared_particles(g);
        const int n = static_cast<int>(std::ceil(6 * particle_multiplyer(g)));
        // The particle type is shared, so its colours are set again right before each burst.
        g.particles().type_colour2(sp.part_type_puzzleActivation, merge_colour(antenna_colour, white, 0.75), antenna_colour);
        // Particles start within 10 px either side of the antenna and from 110 px above to 30 px
        // below the wire point.
        for (int k = 0; k < n; ++k)
            g.particles().particles_create(sp.part_sys_fx, x - 10 + fx_random(g, 20),
                                           wire_y() - 30 + fx_random(g, 60) - fx_random(g, 80),
                                           sp.part_type_puzzleActivation, 1);
    }
    powered_last = powered;
    lost_connection_flash *= 0.96;
    // A corrupted remnant fades faster, by 0.912 a step instead of 0.96: after 20 steps about 0.16
    // is left rather than 0.44.
    if (last_connection_corrupted) lost_connection_flash *= 0.95;
    shaky *= 0.9;
    // Cutting the tail off lets the antenna return exactly to its start position and ends the
    // draws from the play generator; a shake of 1 gets there after 88 steps.
    if (shaky < 1e-4) shaky = 0;
    if (shaky == 0) {
        x = xstart;
        y = ystart;
    } else {
        // The jitter moves the antenna's mask, so it draws from the play generator.
        x = xstart + (5 - g.rng.random(10)) * shaky;
        y = ystart + (5 - g.rng.random(10)) * shaky;
    }
}

// ---------------------------------------------------------------- drawing

void antenna::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, antenna_colour, image_alpha);

    // Eases by a fifth of the gap per draw, so the range circle grows on pick-up and shrinks after
    // release.
    dragging_connection_blend += ((dragging_connection ? 1.0 : 0.0) - dragging_connection_blend) * 0.2;
    if (dragging_connection_blend >= 0.01) {
        const double scale = std::min(dragging_range / 1000, 1.0) * dragging_connection_blend;
        // A range of 800 keeps alpha 0.25 when fully grown, while a range of 1000 or more fades to
        // 0 as the circle fills out and is then not drawn.
        const double alpha = 0.25 - std::max(0.0, scale - 0.8) * 1.25;
        if (alpha > 0.01)
        {
            // The range image's radius is 256 px; at scale 1 the circle is 1000 px round the wire point.
            const double s = scale * 1000 / 256;
            d.sprite_ext(g.sprites.find("spr_power_range"), 0, wire_x(), wire_y(), s, s, 0, antenna_colour, alpha);
        }
    }
    // Cleared on each draw and set again below only if the wire is blocked, which is what ends the
    // blocked hum.
    connection_interrupted = false;

    player* p = find_player(g);
    if (dragging_connection && p) {
        const double ex = p->x - 10 * p->lookdir_smooth, ey = p->y;
        if (validate_line(g, ex, ey, wire_x(), wire_y())) {
            draw_puzzle_laser(g, wire_x(), wire_y(), ex, ey, 15, col_line, 0.7 + fx_random(g, 0.3));
        } else {
            raycast_segment(g, wire_x(), wire_y(), ex, ey);
            const PowerGridState& s = power_grid_state(g);
            // An output of -1 means the ray found no face; the wire then collapses onto the wire
            // point.
            const double bx = s.RAYCAST_OUTPUT_X == -1 ? wire_x() : s.RAYCAST_OUTPUT_X;
            const double by = s.RAYCAST_OUTPUT_Y == -1 ? wire_y() : s.RAYCAST_OUTPUT_Y;
            draw_puzzle_laser(g, wire_x(), wire_y(), bx, by, 15, col_line, 0.8);
            d.sprite_ext(g.sprites.find("spr_part_small_flare"), 0, bx, by, 1, 1, 0, col_line, 1);
            const double dist = std::hypot(ex - wire_x(), ey - wire_y());
            if (dist > 0) {
                const double ux = (wire_x() - ex) / dist, uy = (wire_y() - ey) / dist;
                // Negating y turns the screen direction into a counter-clockwise angle. The arrow
                // sits 60 px from the snail's wire end and points back to the antenna.
                const double dir = std::atan2(-uy, ux) * 180 / 3.14159265358979323846;
                // Invisible up to 200 px from the wire point, 0.375 at 350 px and at most 0.75
                // from 500 px on.
                const double a = std::clamp((std::hypot(p->x - wire_x(), p->y - wire_y()) - 200) / 300, 0.0, 1.0) * 0.75;
                d.sprite_ext(g.sprites.find("spr_power_arrow"), 0, ex + ux * 60, ey + uy * 60, 1, 1, dir, col_line, a);
            }
            connection_interrupted = true;
            connection_interrupted_x = bx;
            connection_interrupted_y = by;
        }
    } else if (std::abs(lost_connection_x) > 5) {
        if (last_connection_corrupted)
            draw_puzzle_laser(g, wire_x(), wire_y(), wire_x() + lost_connection_x, wire_y() + lost_connection_y, 60,
                              wire_colour_corrupted(g), lost_connection_flash);
        else
            draw_puzzle_laser(g, wire_x(), wire_y(), wire_x() + lost_connection_x, wire_y() + lost_connection_y, 15,
                              col_line, lost_connection_flash);
    }

    draw_powerable_connections(*this);

    if (corrupted)
        d.sprite_ext(g.sprites.find("spr_power_corruption"), std::floor(time / 6), wire_x(), wire_y(), 1, 1, 0,
                     wire_colour_corrupted(g), 1);
    if (powered) {
        const double s = fx_range(g, 1, 1.2);
        d.sprite_ext(g.sprites.find("spr_part_double_flare"), 0, wire_x(), wire_y(), s, s, 0, col_line, 1);
    }
    if (powerflash > 0.01) {
        const double s = (0.5 + 0.5 * powerflash) * 0.6 * 0.5;  // the full flare is twice the wire point's glow
        d.sprite_ext(g.sprites.find("spr_flare"), 0, wire_x(), wire_y(), s, s, 0, col_line, powerflash);
    }
}

// ---------------------------------------------------------------- registration

void register_antenna_kinds(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<antenna, powerable_parent>("antenna");
    k.field("dragging_connection", &antenna::dragging_connection);
    k.field("dragging_range", &antenna::dragging_range);
    k.field("corrupted_at_start", &antenna::corrupted_at_start);
    k.field("powered_last", &antenna::powered_last);
    k.field("powerflash", &antenna::powerflash);
    k.field("lost_connection_x", &antenna::lost_connection_x);
    k.field("lost_connection_y", &antenna::lost_connection_y);
    k.field("lost_connection_flash", &antenna::lost_connection_flash);
    k.field("last_connection_corrupted", &antenna::last_connection_corrupted);
    k.field("time", &antenna::time);
    k.field("connection_loudness", &antenna::connection_loudness);
    k.add<antenna_big_range, antenna>("antenna_big_range");
    k.add<antenna_floaty, antenna>("antenna_floaty");
    k.add<power_generator, antenna>("power_generator");
    k.add<power_generator_far, power_generator>("power_generator_far");
    // The player kind must be registered before this runs; otherwise no collision operation is
    // added and touching an antenna does nothing.
    if (KindId pk = k.id_of<player>(); pk != no_kind)
        k.on_collision(k.id_of<antenna>(), pk,
                       [](Instance& a, Instance& p) { static_cast<antenna&>(a).touch(static_cast<player&>(p)); });
}

}  // namespace vk
