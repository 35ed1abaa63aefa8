/*
 * Defines further styles as small changes to the plain or underwater styler. Their create()
 * methods first try the water-run swap and stop if it happened; otherwise the parent's creation
 * runs, and settings that must outlast it follow. Palette and particle overrides likewise build on
 * the parent's result, except that the disclaimer style assigns fixed colours in place of reading
 * files. The winter style also owns two particle systems and two particle types, which it advances
 * by hand in its step and releases in clean_up().
 */
#include "styling/levelstyler_variants.hpp"

#include <cmath>

#include "runtime/by_name.hpp"
#include "styling/colour.hpp"
#include "styling/dark_level.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

// The rooms where a style never swaps in the water run: the dry styles also keep theirs in the
// editor rooms.
constexpr std::initializer_list<const char*> dry_never_rooms = {"SecretPump",     "menu",         "main_menu_dark",
                                                                 "EndGameCredits", "level_editor", "level_editor_play_mode"};
// Used by the glitchy forms, which may therefore swap in the editor rooms as well.
constexpr std::initializer_list<const char*> four_never_rooms = {"SecretPump", "menu", "main_menu_dark",
                                                                  "EndGameCredits"};

KindId kind_of(Game& g, const char* name) { return g.kinds.find(name); }

}  // namespace

// ---------------------------------------------------------------- winter

void levelstyler_winter::create() {
    Game& g = game();
    Particles& p = g.particles();
    // Created before the swap is tried, so they exist even if create() returns early; clean_up()
    // destroys them by id.
    partsys_snow_front = p.system_create("Spots");
    partsys_snow_back = p.system_create("BackDecoration");
    for (PartSystemId s : {partsys_snow_front, partsys_snow_back}) {
        // advance_snow() moves the flakes. Automatic updates on top of it would make them fall
        // faster than intended.
        p.system_automatic_update(s, false);
        p.system_automatic_draw(s, true);
    }
    if (water_run_swap(g.kinds.id_of<levelstyler_winter>(), dry_never_rooms,
                       g.kinds.id_of<levelstyler_underwater>(), true))
        return;
    // Has to come before the flake types, which take their tint from col_back_pattern.
    levelstyler::create();

    const SpriteId flake = g.sprites.find("spr_snowflake");
    // Builds a flake type falling within 10 degrees of straight down (270), with one fixed life
    // for its particles. If the sprite is missing, a plain disk stands in.
    auto flake_type = [&](double speed_min, double speed_max, double size_min, double size_max, int life) {
        PartTypeId t = p.type_create();
        if (flake != no_sprite) p.type_sprite(t, flake, false, false, false);
        else p.type_shape(t, PartShape::disk);
        p.type_colour1(t, col_back_pattern);
        p.type_direction(t, 260, 280, 0, 0);
        p.type_speed(t, speed_min, speed_max, 0, 0);
        p.type_size(t, size_min, size_max, 0, 0);
        p.type_life(t, life, life);
        return t;
    };
    // Life counts updates, and two updates run per step outside the menu. A front flake covers 0.6
    // x 2000 = 1200 to 2000 pixels in its life, a back flake 0.2 x 4600 = 920 to 1840, so slow
    // flakes need the longer life to get as far.
    part_type_snow_front = flake_type(0.6, 1, 0.5, 0.6, 2000);
    part_type_snow_back = flake_type(0.2, 0.4, 0.1, 0.4, 4600);
    p.type_alpha1(part_type_snow_back, 0.4);
    const double w = g.room_width(), h = g.room_height();
    // Scatters flakes over the whole room so that it opens with snow already in the air; step()
    // adds later ones from above the top edge.
    for (int k = 0; k < 20; ++k)
        p.particles_create(partsys_snow_front, g.fx_rng.random(w), g.fx_rng.random(h), part_type_snow_front, 1);
    for (int k = 0; k < 130; ++k)
        p.particles_create(partsys_snow_back, g.fx_rng.random(w), g.fx_rng.random(h), part_type_snow_back, 1);
    last_music_beat = 0;
    rythmic_changes_enabled = true;
}

void levelstyler_winter::palette_defaults() {
    levelstyler::palette_defaults();
    // The white passed as the pattern colour also tints the flakes, unless the colour file
    // replaces it.
    cold_palette(*this, make_colour_rgb(200, 200, 236), make_colour_rgb(200, 200, 255), make_colour_rgb(59, 102, 236),
                 c_white);
    str_load_colors = "Winter.txt";
}

void levelstyler_winter::advance_snow() {
    Particles& p = game().particles();
    p.system_update(partsys_snow_front);
    p.system_update(partsys_snow_back);
}

void levelstyler_winter::step() {
    levelstyler::step();
    // The plain step can restart the room or leave for another. If this styler is gone afterwards,
    // its particle ids must not be used any more.
    if (removed()) return;
    Game& g = game();
    Particles& p = g.particles();
    // Dims both layers in dark levels: the back one drops from 0.4 to 0.2. Nothing in this step
    // raises them again.
    if (g.exists<dark_level>()) {
        p.type_alpha1(part_type_snow_front, 0.2);
        p.type_alpha1(part_type_snow_back, 0.2);
    }
    // About one front flake in 17 steps and, below, one back flake in 10. They start 50 above the
    // room so that they drift into view instead of popping up.
    if (g.fx_rng.chance(0.06))
        p.particles_create(partsys_snow_front, g.fx_rng.random(g.room_width()), -50, part_type_snow_front, 1);
    if (g.fx_rng.chance(0.1))
        p.particles_create(partsys_snow_back, g.fx_rng.random(g.room_width()), -50, part_type_snow_back, 1);
    advance_snow();
    // A negative position means no music and leaves track_pos as it was. A position behind the
    // last beat means the track began again, so the beat mark returns to 0.
    if (auto& position = g.state<StylingHooks>().music_track_position) {
        double pos = position(g);
        if (pos >= 0) {
            track_pos = pos;
            if (last_music_beat > track_pos) last_music_beat = 0;
        }
    }
    // Set again each step, so a different beat length given elsewhere does not last. The beat
    // clock runs in the begin step and uses it from the next frame on: at most one beat per 56 x
    // 0.5 = 28 frames.
    snappto = 0.5;
    // The snow falls at twice its speed, except under the pause menu.
    if (g.room_name() != "menu") advance_snow();
}

// Stops the drawing but keeps the systems; destroying them is left to clean_up().
void levelstyler_winter::room_end() {
    levelstyler::room_end();
    Particles& p = game().particles();
    p.system_automatic_draw(partsys_snow_front, false);
    p.system_automatic_draw(partsys_snow_back, false);
}

// An id is set to -1 once released, so a repeated call skips it. The same test passes over ids
// that were never assigned when create() stopped at the swap, as long as they start out negative.
void levelstyler_winter::clean_up() {
    levelstyler::clean_up();
    Particles& p = game().particles();
    for (PartSystemId* s : {&partsys_snow_front, &partsys_snow_back})
        if (*s >= 0) {
            p.system_destroy(*s);
            *s = -1;
        }
    for (PartTypeId* t : {&part_type_snow_front, &part_type_snow_back})
        if (*t >= 0) {
            p.type_destroy(*t);
            *t = -1;
        }
}

// ---------------------------------------------------------------- bubblegum

void levelstyler_bubblegum::create() {
    Game& g = game();
    if (water_run_swap(g.kinds.id_of<levelstyler_bubblegum>(), dry_never_rooms,
                       g.kinds.id_of<levelstyler_underwater>(), true))
        return;
    levelstyler::create();
}

void levelstyler_bubblegum::palette_defaults() {
    levelstyler::palette_defaults();
    constexpr double base = 217;
    // Offsets are counted from the base hue and wrap at 255: 235 gives 452 - 255 = 197, and 50
    // gives 12. An offset of 255 is a full circle, so the second outline has the base hue itself.
    auto hsv = [](double offset, double s, double v) { return make_colour_hsv(std::fmod(base + offset, 255), s, v); };
    col_back = hsv(235, 200, 80);
    col_wall = hsv(25, 200, 255);
    col_wall_outline = hsv(225, 120, 255);
    col_wall_outline2 = hsv(255, 120, 255);
    col_ai = make_colour_hsv(225, 200, 200);
    col_ai2 = make_colour_hsv(245, 200, 200);
    col_snail = make_colour_rgb(19, 102, 236);
    col_traps = hsv(50, 200, 188);
    // Copies the outline just assigned above, so it must stay below that line.
    col_spike_warning = col_wall_outline;
    col_player_trail = c_white;
    col_back_pattern = hsv(245, 200, 120);
    col_wall_A = hsv(235, 100, 150);
    col_wall_B = hsv(30, 100, 255);
    str_load_colors = "Bubblegum.txt";
    hue = base;
}

// Alarm 1 is replaced outright and does not reach the plain handler; other alarms are passed on.
void levelstyler_bubblegum::on_alarm(int n) {
    if (n != 1) {
        levelstyler::on_alarm(n);
        return;
    }
    Game& g = game();
    Layer* patterns = g.layer("BackPatterns");
    if (!patterns || !patterns->visible) return;
    // The field is looked up by name, so a room without the instance, or a kind without the field,
    // is left alone.
    if (Instance* b = first_named(g, "backdraw"))
        if (const FieldDesc* f = g.kinds.find_field(b->kind(), "time_speed")) f->set(*b, Value(0.6));
}

// ---------------------------------------------------------------- brain

void levelstyler_brain::create() {
    Game& g = game();
    if (water_run_swap(g.kinds.id_of<levelstyler_brain>(), dry_never_rooms,
                       g.kinds.id_of<levelstyler_underwater>(), true))
        return;
    levelstyler::create();
}

void levelstyler_brain::palette_defaults() {
    // Keeps the plain colours as they are; the style differs in the file it names and in the fire
    // particles below.
    levelstyler::palette_defaults();
    str_load_colors = "Brain.txt";
}

void levelstyler_brain::create_particle_types() {
    levelstyler::create_particle_types();
    Game& g = game();
    Particles& p = g.particles();
    // Adds a type of its own instead of altering a plain one. It rises within 3 degrees of
    // straight up (90) and fades in and out; at speeds of 3 to 8 and lives of 20 to 60 it travels
    // between 60 and 480 pixels.
    PartTypeId t = p.type_create();
    const SpriteId fire = g.sprites.find("spr_fire");
    if (fire != no_sprite) p.type_sprite(t, fire, false, false, true);
    else p.type_shape(t, PartShape::flare);
    // The colours are fixed in the type here, so the palette has to be in place before the
    // particle types are created.
    p.type_colour_mix(t, col_traps, col_ai);
    p.type_life(t, 20, 60);
    p.type_direction(t, 87, 93, 0, 0.1);
    p.type_speed(t, 3, 8, 0, 0);
    p.type_size(t, 0.5, 1.5, 0, 0);
    p.type_orientation(t, -10, 10, 0, 0.1, false);
    p.type_alpha3(t, 0, 1, 0);
    own_particles_.part_type_fire_outside = t;
    // Comes after the id is stored, so that the published set includes the fire type.
    publish_shared_particles(g, own_particles_);
}

// ---------------------------------------------------------------- glitchy forms

void levelstyler_glitchy::create() {
    Game& g = game();
    if (water_run_swap(g.kinds.id_of<levelstyler_glitchy>(), four_never_rooms,
                       kind_of(g, "levelstyler_underwater_glitchy"), true))
        return;
    levelstyler::create();
    glitchy = true;
}

void levelstyler_bubblegum_glitchy::create() {
    Game& g = game();
    // Tried ahead of the parent's create(), whose own swap leads to the underwater style that is
    // not glitchy.
    if (water_run_swap(g.kinds.id_of<levelstyler_bubblegum_glitchy>(), four_never_rooms,
                       kind_of(g, "levelstyler_underwater_glitchy"), true))
        return;
    levelstyler_bubblegum::create();
    glitchy = true;
}

void levelstyler_underwater_glitchy::create() {
    Game& g = game();
    // The counterpart of the swap in levelstyler_glitchy: here the wet form gives way to the dry
    // one, with false as the last argument as in the plain underwater style.
    if (water_run_swap(g.kinds.id_of<levelstyler_underwater_glitchy>(), four_never_rooms,
                       g.kinds.id_of<levelstyler_glitchy>(), false))
        return;
    levelstyler_underwater::create();
    glitchy = true;
}

// Runs after the underwater version and overrides its burst settings, for example life 80 to 120
// becomes 80 to 150. The gentler gravity of the boss crumbs stays.
void levelstyler_underwater_glitchy::create_particle_types() {
    levelstyler_underwater::create_particle_types();
    Particles& p = game().particles();
    const PartTypeId t = own_particles_.part_type_shooterKill;
    p.type_colour_mix(t, col_traps, colour_mix(col_traps, c_white, 0.4));
    p.type_life(t, 80, 150);
    p.type_alpha3(t, 1, 0.25, 0);
    p.type_speed(t, 3, 7, -0.07, 0);
    p.type_direction(t, 0, 360, 0, 0);
    p.type_orientation(t, 0, 360, 0, 0, false);
    p.type_size(t, 0.05, 0.3, 0, 0);
    p.type_gravity(t, 0.03, 270);
}

// ---------------------------------------------------------------- fixed colours

void levelstyler_disclaimer::read_colour_files() {
    // Does not call the plain version, so no file is read on this path. The four palette colours
    // belong to this styler, while the pp_curve values are shared through Globals.
    Globals& gl = game().state<Globals>();
    col_traps = make_colour_rgb(231, 160, 120);
    col_snail = make_colour_rgb(255, 80, 90);
    col_back = make_colour_rgb(30, 0, 10);
    col_back_pattern = make_colour_rgb(30, 0, 10);
    gl.pp_curve_strength_r = gl.pp_curve_strength_g = gl.pp_curve_strength_b = 2;
    gl.pp_curve_mid_r = gl.pp_curve_mid_g = gl.pp_curve_mid_b = 0.4;
    // Written as 20.0 because 20 / 255 in integers would be 0; the channel needs about 0.078.
    gl.pp_curve_ol_top_r = 20.0 / 255;
    gl.pp_curve_ol_top_g = 0;
    gl.pp_curve_ol_top_b = 0;
    gl.pp_curve_ol_bot_r = 10.0 / 255;
    gl.pp_curve_ol_bot_g = 0;
    gl.pp_curve_ol_bot_b = 30.0 / 255;
    gl.pp_curve_vignette_r = 0;
    gl.pp_curve_vignette_g = 0;
    gl.pp_curve_vignette_b = 75.0 / 255;
    gl.pp_curve_vignette_a = 1;
    gl.pp_curve_vignette_size = 0.2;
}

// ---------------------------------------------------------------- registration

void register_levelstyler_variants(Game& g) {
    // The second type names the parent kind. The two glitchy forms with a styled parent are
    // registered under that parent, matching their C++ base class.
    g.kinds.add<levelstyler_winter, levelstyler>("levelstyler_winter");
    g.kinds.field<levelstyler_winter>("partsys_snow_front", &levelstyler_winter::partsys_snow_front);
    g.kinds.field<levelstyler_winter>("partsys_snow_back", &levelstyler_winter::partsys_snow_back);
    g.kinds.field<levelstyler_winter>("part_type_snow_front", &levelstyler_winter::part_type_snow_front);
    g.kinds.field<levelstyler_winter>("part_type_snow_back", &levelstyler_winter::part_type_snow_back);
    g.kinds.add<levelstyler_bubblegum, levelstyler>("levelstyler_bubblegum");
    g.kinds.add<levelstyler_brain, levelstyler>("levelstyler_brain");
    g.kinds.add<levelstyler_glitchy, levelstyler>("levelstyler_glitchy");
    g.kinds.add<levelstyler_bubblegum_glitchy, levelstyler_bubblegum>("levelstyler_bubblegum_glitchy");
    g.kinds.add<levelstyler_underwater_glitchy, levelstyler_underwater>("levelstyler_underwater_glitchy");
    g.kinds.add<levelstyler_disclaimer, levelstyler>("levelstyler_disclaimer");
}

}  // namespace vk
