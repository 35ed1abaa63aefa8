/*
 * Turns one predicted spot into spikes, fireworks, bad balls, icicles and lasers timed to the
 * snail's arrival there. ai_place_traps drops spots outside the view unless a setting lifts that
 * test, then works out the pass count, lead times and multiplier its rolls draw on. A kind that
 * wins its roll must still pass its own test of the surroundings. The bad ball and icicle helpers
 * search the room for guns or hanging spikes and derive a speed from distance over frames. The
 * rolls share g.rng, so adding or moving one shifts the random sequence for those after it.
 */
#include "ai/trap_placement.hpp"

#include <algorithm>
#include <cmath>

#include "ai/ai_general.hpp"
#include "ai/ai_laser.hpp"
#include "elements/fireworks.hpp"
#include "elements/spikes.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/maths.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "runtime/collision.hpp"
#include "runtime/particles.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

// Degrees from 0 up to 360, counter-clockwise with y growing downward: a point straight above
// gives 90, and one straight below gives -90, returned as 270.
double direction_to(double x1, double y1, double x2, double y2) {
    double d = std::atan2(-(y2 - y1), x2 - x1) * 180.0 / pi;
    return d < 0 ? d + 360 : d;
}

void place_badball(ai_general& ai, double x, double y, const TrapLeads& leads, const TrapRules& rules) {
    Game& g = ai.game();
    KindId gun = g.kinds.find("gun");
    if (gun == no_kind) return;
    // The gun whose distance to the spot is nearest 350 px; the first one met wins a tie.
    Instance* best = nullptr;
    double best_score = 0;
    g.each(gun, [&](Instance& i) {
        // The score is minus the distance's deviation from 350, so higher is better: a gun 300 px
        // away scores -50 and beats one 420 px away at -70.
        const double score = -std::abs(350 - std::hypot(i.x - x, i.y - y));
        if (!best || score > best_score) {
            best = &i;
            best_score = score;
        }
    });
    if (!best) return;
    const double gx = best->x, gy = best->y;
    const double dir = direction_to(gx, gy, x, y);
    // Turns the chosen gun towards the spot and hands it a timer of 30 along with the angle, so
    // the shot matches the barrel.
    set_field(*best, "override_image_angle_timer", 30.0);
    set_field(*best, "override_image_angle", dir);
    Instance* ball = create_named(g, "badball", gx, gy, "Spikes");
    if (!ball) return;
    const Globals& gl = g.state<Globals>();
    // Without a cap in the rules the limit runs from 7 at difficulty 0 to 19 at difficulty 3. A
    // ball with 600 px to cover in 20 frames would need 30 px per frame; at difficulty 2 it gets
    // 15 and arrives later than the prediction.
    const double cap = rules.badball_cap >= 0 ? rules.badball_cap : 7 + 4 * gl.save_difficulty;
    ball->set_direction(dir);
    ball->set_speed(std::min(std::hypot(x - gx, y - gy) / std::max(leads.arrival, 1), cap));
    const bool wet = underwater_global(g);
    play_fx_at(g, "snd_badball_shot", ball->x, ball->y, 50, 2500, 0.8, 0.3,
               (wet ? 0.8 : 1.8) + fx_random(g, 0.4));
}

// Sends down every hanging ice spike that qualifies, not just the nearest. A return inside the
// loop's lambda skips that one spike and the search goes on.
void drop_ice_spikes(ai_general& ai, double x, double y, const TrapLeads& leads, const TrapRules& rules) {
    Game& g = ai.game();
    KindId ice = g.kinds.find("ice_spike");
    if (ice == no_kind) return;
    KindId wall = g.kinds.find("wall");
    const bool wet = underwater_global(g);
    g.each(ice, [&](Instance& i) {
        // Takes only spikes that point down and are at rest, so one already falling is not given a
        // new speed.
        if (std::abs(i.image_angle - 180) > 1e-9 || i.speed() != 0) return;
        if (!(std::abs(i.x - x) < 17)) return;
        // Measured downward from the spike to the spot; heights of 150 px or less and 500 px or
        // more are left out.
        const double below = y - i.y;
        if (!(below > 150 && below < 500)) return;
        if (rules.ice_needs_clear_line) {
            if (!validate_line(g, i.x, y, i.x, i.y + 10, false, true, &i)) return;
        } else if (wall != no_kind && g.collision().collision_line(i.x, y, i.x, i.y + 10, wall, false)) {
            return;
        }
        // The speed spreads the drop over the lead time: 300 px with 30 frames to go gives 10 px
        // per frame.
        i.vspeed = below / std::max(leads.arrival, 1);
        if (rules.ice_needs_clear_line) set_field(i, "has_fallen", true);
        static constexpr const char* falls[] = {"snd_icicle_fall_1", "snd_icicle_fall_2", "snd_icicle_fall_3"};
        play_fx_at(g, falls[static_cast<int>(fx_random(g, 3)) % 3], x, y, 500, 8000, 0.01, 0.4,
                   wet ? 0.5 + fx_random(g, 0.2) : 1 + fx_random(g, 0.4));
        const SharedParticles& sp = shared_particles(g);
        const int n = static_cast<int>(std::lround(10 * particle_multiplyer(g)));
        for (int k = 0; k < n; ++k)
            g.particles().particles_create(sp.part_sys_fx, i.x + fx_range(g, -10, 10), i.y + fx_range(g, -15, 15),
                                           sp.part_typle_falling_brick, 1);
    });
}

}  // namespace

// With 40 frames ahead and 4 passes, due is 37 and the leads are 34, 37 and 36. With 2 ahead and 3
// passes due is 0, and all three become 1, which also keeps them usable as divisors.
TrapLeads trap_leads(int frames_ahead, int passes) {
    const int due = frames_ahead - (passes - 1);
    // A warning needs at least one frame of countdown.
    return {std::max(due - 3, 1), std::max(due, 1), std::max(due - 1, 1)};
}

// A chance of 0.02 with multiplier 1.5 and 4 passes gives 0.12.
double trap_roll_chance(double chance, double multiplier, int passes) { return chance * multiplier * passes; }

void ai_place_traps(ai_general& ai, double x, double y, const TrapRules& rules) {
    Game& g = ai.game();
    Collision& col = g.collision();
    const View& v = g.view();
    const bool in_view = x >= v.x && x <= v.x + v.w && y >= v.y && y <= v.y + v.h;
    if (!in_view && !ai.setting_traps_may_spawn_out_of_view && !ai.traps_ignore_view) return;

    // A pass count of 0 is read as 1; otherwise it would wipe out every chance below.
    const int passes = std::max(ai.calc_pass_count, 1);
    const TrapLeads leads = trap_leads(ai.setting_calculate_frames_ahead, passes);
    // A multiplier of 0 in the rules counts as set; only a negative one falls back to the
    // adversary's own.
    const double multi = rules.multiplier >= 0 ? rules.multiplier : ai.difficulty_multi;
    // Each kind is rolled only when its chance is above 0, so a room without a kind draws nothing
    // for it.
    auto roll = [&](double chance, double m) {
        return chance > 0 && g.rng.chance(trap_roll_chance(chance, m, passes));
    };
    // The offsets count from the predicted spot, not from where the adversary stands.
    auto blocked = [&](double dx, double dy) { return !col.place_free(ai, x + dx, y + dy); };

    // Spikes on the surfaces around the spot.
    if (roll(ai.setting_ground_spike_probability, multi) && blocked(0, 1))
        create_spike_warning(g, x, std::ceil(y / 60) * 60, 0, leads.warning);
    // The roll stands before the wall test, so a random number is drawn whether or not a wall is
    // there. The spike snaps to the 60 px grid line on the wall's side: x = 130 gives 120 here and
    // 180 for the right wall.
    if (roll(ai.setting_wall_spike_probability, multi) && blocked(-20, 0))
        create_spike_warning(g, std::floor(x / 60) * 60, y, -90, leads.warning);
    if (roll(ai.setting_wall_spike_probability, multi) && blocked(20, 0))
        create_spike_warning(g, std::ceil(x / 60) * 60, y, 90, leads.warning);
    if (roll(ai.setting_ceiling_spike_probability, multi) && blocked(0, -30))
        create_spike_warning(g, x, std::floor(y / 60) * 60, 180, leads.warning);
    // An air spike in open space.
    if (roll(ai.setting_air_cat_probability, multi) && !blocked(0, 0) && !blocked(0, 30) && !blocked(30, 0) &&
        !blocked(-30, 0))
        create_cat_warning(g, x, y, leads.warning);

    // A firework, unless another one bursts within 50 px.
    if (roll(ai.setting_fireworks_probability, multi)) {
        KindId fw = g.kinds.find("firework_explosion");
        // Finds the nearest burst to the spot; with none in the room the pointer is null and the
        // distance test is skipped.
        Instance* near = fw == no_kind ? nullptr : col.instance_nearest(x, y, fw);
        if (fw != no_kind && (!near || std::hypot(near->x - x, near->y - y) > 50)) {
            // Its removal comes 60 frames after the burst whatever the lead, so a long horizon
            // never cuts the burst short.
            plant_firework(g, x, y, leads.arrival);
        }
    }
    // A bad ball from the gun best placed for it.
    if (ai.setting_badball_probability > 0) {
        KindId gun = g.kinds.find("gun");
        // The gun is looked for before the roll, so a room without guns draws no random number
        // here.
        if (gun != no_kind && g.exists(gun) && roll(ai.setting_badball_probability, multi))
            place_badball(ai, x, y, leads, rules);
    }
    // Icicles above the spot fall to arrive with the snail (the chance takes no multiplier).
    if (roll(ai.setting_ice_spike_down_probability, 1)) drop_ice_spikes(ai, x, y, leads, rules);
    // A laser through the spot and the snail.
    if (ai.setting_laser_probability > 0) {
        bool place = roll(ai.setting_laser_probability, multi);
        // Keeps a laser in play: when neither a beam nor a warning exists, one is placed even
        // though the roll failed. The roll has already been made by then, so this setting does not
        // change how many numbers are drawn.
        if (ai.keep_laser_armed && !exists_named(g, "ai_laser") && !exists_named(g, "ai_laser_warning")) place = true;
        if (place) {
            if (player* p = find_player(g))
                create_ai_laser_trap(g, x, y, direction_to(x, y, p->x, p->y), leads.laser, true);
        }
    }
}

}  // namespace vk
