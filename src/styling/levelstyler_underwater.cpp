#include "styling/levelstyler_underwater.hpp"

#include "styling/colour.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

void levelstyler_underwater::create() {
    Game& g = game();
    if (water_run_swap(g.kinds.id_of<levelstyler_underwater>(), {"SecretPump", "menu", "main_menu_dark", "EndGameCredits"},
                       g.kinds.id_of<levelstyler>(), false))
        return;
    levelstyler::create();
    g.state<StylingGlobals>().underwater = true;
    underwater = true;
    rythmic_changes_enabled = true;
}

void levelstyler_underwater::palette_defaults() {
    levelstyler::palette_defaults();
    col_back = c_black;
    col_wall = make_colour_rgb(19, 102, 236);
    col_wall_outline = make_colour_rgb(19, 102, 236);
    col_wall_outline2 = make_colour_rgb(49, 142, 255);
    col_ai = make_colour_hsv(225, 200, 200);
    col_ai2 = make_colour_hsv(245, 200, 200);
    col_snail = make_colour_rgb(19, 102, 236);
    col_traps = make_colour_rgb(69, 132, 255);
    col_spike_warning = col_wall_outline;
    col_player_trail = make_colour_hsv(150, 200, 255);
    col_back_pattern = make_colour_rgb(0, 0, 27);
    // The wall mixes take this style's own outline colour.
    col_wall_A = colour_mix(make_colour_rgb(85, 85, 85), col_wall_outline, 0.1);
    col_wall_B = colour_mix(make_colour_rgb(255, 0, 0), col_wall_outline, 0.9);
    str_load_colors = "Underwater.txt";
}

void levelstyler_underwater::create_particle_types() {
    levelstyler::create_particle_types();
    Particles& p = game().particles();
    p.type_life(own_particles_.part_type_shooterKill, 80, 120);
    p.type_speed(own_particles_.part_type_shooterKill, 5.5, 6.5, -0.15, 0);
    p.type_gravity(own_particles_.part_type_bossBrckerle, 0.005, 270);
}

void register_levelstyler_underwater(Game& g) { g.kinds.add<levelstyler_underwater, levelstyler>("levelstyler_underwater"); }

}  // namespace vk
