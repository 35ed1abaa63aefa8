// The final event horizon into the credits and the quiet horizon of the repeated history.
#include "world/event_horizon.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/music.hpp"
#include "core/room_transition.hpp"
#include "core/save_game.hpp"
#include "player/camera.hpp"
#include "player/colgrid.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/particles.hpp"
#include "player/snail_palette.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

// 0 at 4000 px or more left of the line, 1 at the line and beyond; 3000 px away gives 0.25.
double horizon_closeness(double line_x, double snail_x) {
    return std::clamp((4000 - (line_x - snail_x)) / 4000, 0.0, 1.0);
}

event_horizon_final::event_horizon_final() { depth = -50; }

void event_horizon_final::create() {
    Game& g = game();
    if (g.state<Globals>().save_final_final_credits_reached) {
        // Once the final credits were reached, the gradient and the input overrider go together
        // with the horizon.
        destroy_all_named(g, "goal_gradient");
        destroy_all_named(g, "input_overrider_end");
        instance_destroy();
    }
}

void event_horizon_final::room_end() {
    // An uncrossed horizon ends with its room; a crossed one is persistent and goes on into the
    // next.
    if (!crossed) instance_destroy();
}

void event_horizon_final::end_step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    MusicGlobals& mg = g.state<MusicGlobals>();
    // A crossed horizon may live on only in these three rooms; anywhere else it removes itself.
    if (crossed && !in_room(g, "menu") && !in_room(g, "S_15_after_final_boss") && !in_room(g, "EndGameCredits")) {
        instance_destroy();
        return;
    }
    player* pl = find_player(g);
    if (!pl) {
        // Without a snail only this counter runs: from 0 it reaches 1 after about 200 steps in
        // mode 2 and 500 otherwise.
        closetoend += gl.credits_mode == 2 ? 0.005 : 0.002;
        visible = false;
        return;
    }
    {   // the storm along the line
        const SharedParticles& sp = shared_particles(g);
        // Carries the fraction over between steps, so a low multiplier still emits: at 0.25 one
        // particle appears every second step.
        particle_accumulator += 2 * particle_multiplyer(g);
        const int n = static_cast<int>(std::floor(particle_accumulator));
        particle_accumulator -= n;
        for (int i = 0; i < n; ++i)
            g.particles().particles_create(sp.part_sys_fx, x + 30, fx_random(g, g.room_height()), sp.part_type_horizon_storm, 1);
    }
    const double line = x + 30;
    double c = horizon_closeness(line, pl->x);
    gl.screenshake = 40 * c;
    pl->gamepad_rumble = 1.5 * c;
    // The square keeps the change small at a distance: c = 0.5 gives a pitch of about 1.5, c = 1
    // gives 5.
    mg.music_pitch = std::pow(5.0, c * c);
    if (!exists_named(g, "level_transition")) {
        // The wind blows the snail left, away from the line. It reaches its limit of 9 px a step
        // at c of about 0.88, and water doubles it to 18.
        const double push = std::clamp(10.2 * c, 0.0, 9.0) * (gl.underwater ? 2 : 1);
        pl->x -= push;
        // Out of any wall toward the right, by up to 100 px.
        const auto b = pl->bbox();
        // The box is taken after the push. The first free offset to the right wins; if none is
        // free within 100 px, the snail stays where it is.
        if (colgrid_collision_box(g, b.left, b.top, b.right, b.bottom)) {
            for (int k = 1; k <= 100; ++k)
                if (!colgrid_collision_box(g, b.left + k, b.top, b.right + k, b.bottom)) {
                    pl->x += k;
                    break;
                }
        }
    }
    if (pl->x > line) {
        // 10 px a step beats the strongest push outside water, 9, so a snail past the line is not
        // blown back over it.
        if (pl->x < line + 100) pl->x += 10;
        // crossed makes this happen once; without it the save and the fade would be repeated on
        // each step beyond the line.
        if (pl->victory == -1 && !crossed) {
            gl.credits_mode = 1;
            if (gl.save_heart_fixed) {
                gl.credits_mode = 2;
                // Set before the save below so that the saved state can include it.
                gl.save_final_final_credits_reached = true;
            }
            const RoomId select = g.room_id("level_select");
            if (select != no_room) save_game_with_level(g, select);
            crossed = true;
            // Lets the horizon outlive the room change; room_end spares it because crossed is set.
            persistent = true;
            const RoomId credits = g.room_id("EndGameCredits");
            if (credits != no_room) fade_to_room(g, credits);
        }
    }
    if (c > 0.7) {
        // Stretches the last quarter of the approach to 0 to 1: a closeness of 0.875 becomes 0.5,
        // which gives a zoom of 0.75 and an offset of 300.
        c = std::clamp((c - 0.75) * 4, 0.0, 1.0);
        if (camera_control* cam = camera(g)) {
            cam->cam_zoom_target = 1 - 0.5 * c;
            cam->cam_target_offset_x = 400 * cam->cam_zoom_target;
        }
    }
    // The two existence checks keep a new music object from being created on each step past 6700.
    if (!exists_named(g, "music_credits") && !exists_named(g, "music_nothing") && pl->x > 6700)
        create_named(g, gl.save_heart_fixed ? "music_nothing" : "music_credits", 0, 0, "FadeOutIn");
    each_named(g, "snaili_eye", [c](Instance& e) { e.x -= 15 * c; });
    // Rolled here and only read by draw(), which uses it as the width of the soft edge.
    flicker = 10 + fx_random(g, 20);
    const double glow = std::clamp((pl->x - x + 1000) / 1000, 0.0, 1.0);
    gl.glitchA = fx_random(g, 0.2 * glow);
}

void event_horizon_final::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const double right = g.room_width() + 4000;
    d.set_colour(0);
    d.set_alpha(1);
    // Reaches well past the room's edges, so a view that looks beyond them still sees black.
    d.rectangle(x, -1000, right, g.room_height() + 1000, false);
    d.set_alpha(0.5);
    d.rectangle(x - flicker, -1000, x, g.room_height() + 1000, false);
    d.set_alpha(0.25);
    // Twice as wide as the strip before it and drawn over it: the inner half ends up 62.5 % black,
    // the outer half 25 %.
    d.rectangle(x - 2 * flicker, -1000, x, g.room_height() + 1000, false);
    d.set_alpha(1);
    d.set_colour(0xFFFFFF);
}

event_horizon::event_horizon() { depth = -50; }

void event_horizon::step() {
    // A negative time marks the reward as already given, so the pedestal and the point are created
    // once.
    if (player_on_horizon_time < 0) return;
    Game& g = game();
    player* pl = find_player(g);
    // The snail must stay within 70 px of the line without a break; one step outside starts the
    // count again, and the 351st step in a row triggers the reward.
    if (pl && std::fabs(pl->x - x) <= 70) player_on_horizon_time += 1;
    else player_on_horizon_time = 0;
    if (player_on_horizon_time <= 350) return;
    if (Instance* p = create_named(g, "dialog_file_pedestal", 5940, 960, "Goal")) set_field(*p, "dialog_file", Value(std::string("mixed_news")));
    play_fx(g, "snd_puzzle_activate", 0.8, 1.5);
    if (Instance* e = create_named(g, "exploration_point", 5940, 660, "MiniGames")) set_field(*e, "name", Value(std::string("OnTheHorizon")));
    player_on_horizon_time = -1;
}

void event_horizon::draw() {
    Game& g = game();
    player* pl = find_player(g);
    // Fades as the snail passes: full at 100 px or more to the left, half at the line, gone 100 px
    // to the right.
    const double a = pl ? std::clamp((x - pl->x + 100) / 200, 0.0, 1.0) : 1.0;
    Draw& d = g.draw();
    const double bottom = g.room_height() + 1000, right = g.room_width() + 4000;
    d.set_colour(0);
    d.set_alpha(a);
    d.rectangle(x, -1000, right, bottom, false);
    d.set_alpha(a * 0.5);
    d.rectangle(x - 20, -1000, x, bottom, false);
    d.set_alpha(a * 0.25);
    d.rectangle(x - 40, -1000, x, bottom, false);
    d.set_alpha(1);
    d.set_colour(0xFFFFFF);
}

end_flame::end_flame() { depth = 10; }

void end_flame::create() {
    if (game().state<Globals>().save_final_final_credits_reached) instance_destroy();
}

void end_flame::step() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    // Water is checked in the second step alone, so a later change of it does not remove the
    // flame.
    if (++age == 2 && gl.underwater) {
        instance_destroy();
        return;
    }
    const SharedParticles& sp = shared_particles(g);
    const double m = particle_multiplyer(g);
    // m scales the chance per step, so quality changes how often a particle appears; at most one
    // is made in a step.
    if (gl.save_heart_fixed) {
        if (fx_random(g, 1) < 0.1 * m)
            g.particles().particles_create(sp.part_sys_fx, x + fx_range(g, -50, 50), y + fx_range(g, -20, 20),
                                           sp.part_type_fire_smoke, 1);
    } else if (fx_random(g, 1) < 0.5 * m) {
        g.particles().particles_create(sp.part_sys_fx, x, y, sp.part_type_fire, 1);
    }
}

end_sparkly::end_sparkly() { depth = 10; }

void end_sparkly::create() {
    const Globals& gl = game().state<Globals>();
    if (gl.save_final_final_credits_reached || gl.save_heart_fixed) instance_destroy();
}

void end_sparkly::step() {
    Game& g = game();
    if (++age == 2 && g.state<Globals>().underwater) {
        instance_destroy();
        return;
    }
    // Decays before the roll below, so a new flash is drawn at full strength; it drops under the
    // drawing limit of 0.01 after about 152 steps.
    flash *= 0.97;
    // A chance of 1 in 1800 on each step.
    if (fx_random(g, 1800) < 1) {
        const SharedParticles& sp = shared_particles(g);
        g.particles().particles_create(sp.part_sys_fx, x, y, sp.part_type_aiSparks,
                                       static_cast<int>(std::round(30 * particle_multiplyer(g))));
        flash = 1;
    }
}

void end_sparkly::draw() {
    if (flash <= 0.01) return;
    Game& g = game();
    const auto* st = g.first<levelstyler>();
    // Half styler colour, half white; the fixed colour stands in when the room has no levelstyler.
    const uint32_t col = merge_colour(st ? st->col_ai : 0xC040FF, 0xFFFFFF, 0.5);
    Draw& d = g.draw();
    d.set_colour(col);
    d.set_alpha(flash);
    d.circle(x, y, 24 * 2, false);
    d.set_alpha(1);
    d.set_colour(0xFFFFFF);
}

void register_event_horizons(Game& g) {
    auto& k = g.kinds;
    k.add<event_horizon_final>("event_horizon_final");
    k.field("closetoend", &event_horizon_final::closetoend);
    k.field("crossed", &event_horizon_final::crossed);
    k.add<end_flame>("end_flame");
    k.add<end_sparkly>("end_sparkly");
    k.field("flash", &end_sparkly::flash);
    k.add<event_horizon>("event_horizon");
    k.field("player_on_horizon_time", &event_horizon::player_on_horizon_time);
}

}  // namespace vk
