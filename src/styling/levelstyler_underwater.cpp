/*
 * Runs the plain styler with the water flag on, a blue palette and altered particles, and adds
 * bubbles after the beat clock in the begin step. The overrides call the plain version first and
 * then replace parts of its result. cold_palette() works on a styler passed in, so the winter
 * style can use it too.
 */
#include "styling/levelstyler_underwater.hpp"

#include "runtime/by_name.hpp"
#include "styling/colour.hpp"
#include "styling/quality.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

void levelstyler_underwater::create() {
    Game& g = game();
    if (water_run_swap(g.kinds.id_of<levelstyler_underwater>(), {"SecretPump", "menu", "main_menu_dark", "EndGameCredits"},
                       g.kinds.id_of<levelstyler>(), false))
        return;
    levelstyler::create();
    // Both flags are needed: the plain step copies the member into the global each frame, and
    // setting the global here covers the time before the first step.
    g.state<Globals>().underwater = true;
    underwater = true;
    rythmic_changes_enabled = true;
}

void levelstyler_underwater::begin_step() {
    levelstyler::begin_step();
    Game& g = game();
    KindId wall = g.kinds.find("wall");
    // Also guarantees that the wall list below is not empty when an index is drawn from it.
    if (wall == no_kind || !g.exists(wall)) return;
    // A room of 2000 x 1000 gives 0.05, about one pair of bubbles in 20 frames at a multiplier of
    // 1. A multiplier of 0 gives none.
    const double p = static_cast<double>(g.room_width()) * g.room_height() / 40000000.0;
    if (!(g.fx_rng.random(1) < p * particle_multiplyer(g))) return;
    const SharedParticles& sp = shared_particles(g);
    std::vector<Instance*> walls = g.all(wall);
    for (int k = 0; k < 2; ++k) {
        Instance* w = walls[static_cast<size_t>(g.fx_rng.irandom(static_cast<int64_t>(walls.size()) - 1))];
        // A wall is taken as 60 wide before stretching: at image_xscale 3 the bubble starts up to
        // 180 right of w->x. Both draws may pick the same wall.
        double bx = w->x + g.fx_rng.random(60 * w->image_xscale);
        g.particles().particles_create(sp.part_sys_fx, bx, w->y, sp.part_type_underwBubbles, 1);
    }
}

void cold_palette(levelstyler& s, uint32_t wall, uint32_t outline2, uint32_t traps, uint32_t pattern) {
    s.col_back = c_black;
    s.col_wall = wall;
    // Assigned before the warning and wall mixes below, which read it.
    s.col_wall_outline = wall;
    s.col_wall_outline2 = outline2;
    s.col_ai = make_colour_hsv(225, 200, 200);
    s.col_ai2 = make_colour_hsv(245, 200, 200);
    s.col_snail = make_colour_rgb(19, 102, 236);
    s.col_traps = traps;
    s.col_spike_warning = s.col_wall_outline;
    s.col_player_trail = make_colour_hsv(150, 200, 255);
    s.col_back_pattern = pattern;
    // The wall mixes take this style's own outline colour.
    s.col_wall_A = colour_mix(make_colour_rgb(85, 85, 85), s.col_wall_outline, 0.1);
    s.col_wall_B = colour_mix(make_colour_rgb(255, 0, 0), s.col_wall_outline, 0.9);
}

void levelstyler_underwater::palette_defaults() {
    levelstyler::palette_defaults();
    cold_palette(*this, make_colour_rgb(19, 102, 236), make_colour_rgb(49, 142, 255), make_colour_rgb(69, 132, 255),
                 make_colour_rgb(0, 0, 27));
    str_load_colors = "Underwater.txt";
}

// Changes types the plain version has just created, so their ids must already be in
// own_particles_.
void levelstyler_underwater::create_particle_types() {
    levelstyler::create_particle_types();
    Particles& p = game().particles();
    p.type_life(own_particles_.part_type_shooterKill, 80, 120);
    p.type_speed(own_particles_.part_type_shooterKill, 5.5, 6.5, -0.15, 0);
    p.type_gravity(own_particles_.part_type_bossBrckerle, 0.005, 270);
}

void register_levelstyler_underwater(Game& g) { g.kinds.add<levelstyler_underwater, levelstyler>("levelstyler_underwater"); }

}  // namespace vk
