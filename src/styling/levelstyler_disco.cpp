/*
 * Drives a palette from stored hue, saturation and value instead of from the packed colours.
 * take_components() fills the three arrays once the plain creation has set the palette;
 * begin_step() then advances the hues, lets rebuild_colours() write the results back, and
 * refreshes the copies held by the room background, two particle types and the wall shaders. The
 * components are the source, so code that changes a turning colour later must update them too, as
 * on_darkness_applied() does. A single index links the name table, the member table and the
 * arrays.
 */
#include "styling/levelstyler_disco.hpp"

#include <cmath>
#include <cstring>

#include "styling/colour.hpp"
#include "styling/levelstyler_underwater.hpp"
#include "styling/styling_globals.hpp"
#include "styling/wall_shader.hpp"

namespace vk {

namespace {

constexpr std::initializer_list<const char*> disco_never_rooms = {"SecretPump",     "menu",         "main_menu_dark",
                                                                   "EndGameCredits", "level_editor", "level_editor_play_mode"};

constexpr std::array<const char*, levelstyler_disco::stem_count> stem_names{{
    "wall_outline", "wall_outline2", "traps", "spike_warning", "wallA", "wallB", "back_pattern", "background",
    "snail", "wallA_dark", "wallB_dark", "snail_death", "vignette", "ol_top", "ol_bot", "back_pattern_in_darkness",
    "background_in_darkness", "col_bubbles", "col_underw_currents", "col_snail_flare", "col_ai_inback",
    "col_conveyor_belts", "col_currupted_antenna", "col_dialog_file_overlay", "col_doors", "col_dialog_files",
}};

// The palette colour behind each stem, in the order of stem_names; nullptr for the three
// post-processing colours, which are kept as channel values 0 to 1.
constexpr std::array<uint32_t levelstyler::*, levelstyler_disco::stem_count> stem_members{{
    &levelstyler::col_wall_outline, &levelstyler::col_wall_outline2, &levelstyler::col_traps,
    &levelstyler::col_spike_warning, &levelstyler::col_wall_A, &levelstyler::col_wall_B,
    &levelstyler::col_back_pattern, &levelstyler::col_back, &levelstyler::col_snail, &levelstyler::col_wall_A_dark,
    &levelstyler::col_wall_B_dark, &levelstyler::col_snail_death, nullptr, nullptr, nullptr,
    &levelstyler::col_back_pattern_in_darkness, &levelstyler::col_back_in_darkness, &levelstyler::col_bubbles,
    &levelstyler::col_underw_currents, &levelstyler::col_snail_flare, &levelstyler::col_ai_inback,
    &levelstyler::col_conveyor_belts, &levelstyler::col_currupted_antenna, &levelstyler::col_dialog_file_overlay,
    &levelstyler::col_doors, &levelstyler::col_dialog_files,
}};

// Positions in the two tables above, counted from 0. Inserting or reordering stems before them
// means changing these numbers too.
constexpr int vignette = 12, ol_top = 13, ol_bot = 14, pattern_dark = 15, back_dark = 16;

struct Channels {
    double* r;
    double* g;
    double* b;
};

// Meant for the stems whose entry in stem_members is nullptr: an index other than vignette or
// ol_top gets the ol_bot channels.
Channels pp_channels(Globals& gl, int stem) {
    switch (stem) {
        case vignette: return {&gl.pp_curve_vignette_r, &gl.pp_curve_vignette_g, &gl.pp_curve_vignette_b};
        case ol_top: return {&gl.pp_curve_ol_top_r, &gl.pp_curve_ol_top_g, &gl.pp_curve_ol_top_b};
        default: return {&gl.pp_curve_ol_bot_r, &gl.pp_curve_ol_bot_g, &gl.pp_curve_ol_bot_b};
    }
}

}  // namespace

// fmod keeps the sign of its first argument, hence the second step: 260 gives 5, while -10 stays
// -10 and becomes 245.
double hue_wrap(double h) {
    double r = std::fmod(h, 255.0);
    return r < 0 ? r + 255.0 : r;
}

const std::array<const char*, levelstyler_disco::stem_count>& levelstyler_disco::stems() { return stem_names; }

int levelstyler_disco::stem_index(const char* stem) {
    for (int k = 0; k < stem_count; ++k)
        if (std::strcmp(stem_names[static_cast<size_t>(k)], stem) == 0) return k;
    return -1;
}

void levelstyler_disco::take_components() {
    Globals& gl = game().state<Globals>();
    for (int k = 0; k < stem_count; ++k) {
        uint32_t c;
        if (auto m = stem_members[static_cast<size_t>(k)]) {
            c = this->*m;
        } else {
            // The globals hold 0 to 1, so they are scaled to the 0 to 255 range of the colour
            // functions; rebuild_colours() divides by 255 again.
            Channels ch = pp_channels(gl, k);
            c = make_colour_rgb(*ch.r * 255, *ch.g * 255, *ch.b * 255);
        }
        hue_[static_cast<size_t>(k)] = colour_get_hue(c);
        sat_[static_cast<size_t>(k)] = colour_get_saturation(c);
        val_[static_cast<size_t>(k)] = colour_get_value(c);
    }
}

// Works one way, from components to colours. Hues are doubles and are not read back from the
// packed result, so a step as small as 0.05 adds up instead of being lost to rounding.
void levelstyler_disco::rebuild_colours(bool all) {
    Globals& gl = game().state<Globals>();
    for (int k = 0; k < stem_count; ++k) {
        // begin_step() passes false, so the two darkness colours keep what create() gave them,
        // although their entries in hue_ go on turning.
        const bool once_only = k == pattern_dark || k == back_dark;
        if (once_only && !all) continue;
        const size_t i = static_cast<size_t>(k);
        const uint32_t c = make_colour_hsv(hue_[i], sat_[i], val_[i]);
        if (auto m = stem_members[i]) {
            this->*m = c;
        } else {
            Channels ch = pp_channels(gl, k);
            *ch.r = colour_red(c) / 255.0;
            *ch.g = colour_green(c) / 255.0;
            *ch.b = colour_blue(c) / 255.0;
        }
    }
}

void levelstyler_disco::create() {
    Game& g = game();
    if (water_run_swap(g.kinds.id_of<levelstyler_disco>(), disco_never_rooms, g.kinds.id_of<levelstyler_underwater>(),
                       true)) {
        // After a swap the settings go to the styler now found in the room, not to this one. With
        // snappto at 0.25 the beat clock delivers at most one beat per 56 x 0.25 = 14 frames.
        if (levelstyler* s = find_levelstyler(g)) {
            s->rythmic_changes_enabled = true;
            if (g.room_name() == "B_11_level_disco_boss_battle") s->snappto = 0.25;
        }
        return;
    }
    levelstyler::create();
    // Must follow the plain creation, which fills the palette these components are read from.
    take_components();
    // One turn for the whole array keeps the distances between the hues. With a turn of 200, hue
    // 150 becomes 350 and wraps to 95.
    const double turn = color_rotation_allowed ? g.fx_rng.random(255) : 0;
    for (double& h : hue_) h = hue_wrap(h + turn);
    hue = hue_[0];
    // Built here because the per-frame rebuild skips these two. The other stems show the start
    // turn from the first begin step on.
    const size_t pd = pattern_dark, bd = back_dark;
    col_back_pattern_in_darkness = make_colour_hsv(hue_[pd], sat_[pd], val_[pd]);
    col_back_in_darkness = make_colour_hsv(hue_[bd], sat_[bd], val_[bd]);
    rythmic_changes_enabled = true;
    // A full circle takes 255 / 0.05 = 5100 frames.
    hue_shift_speed = 0.05;
}

void levelstyler_disco::palette_defaults() {
    levelstyler::palette_defaults();
    // The disco defaults differ from the plain ones in the outline (the wall's own colour) and the
    // traps; the colours taken from the outline follow the new one. Black background, AI, snail,
    // second outline, trail and pattern are the plain values.
    col_wall_outline = col_wall;
    col_traps = make_colour_hsv(200, 200, 188);
    col_spike_warning = col_wall_outline;
    col_wall_A = colour_mix(make_colour_rgb(85, 85, 85), col_wall_outline, 0.1);
    col_wall_B = colour_mix(make_colour_rgb(255, 0, 0), col_wall_outline, 0.9);
    str_load_colors = "Disco.txt";
}

// The beat clock in the plain begin step comes before the early return, so beats go on when colour
// rotation is off.
void levelstyler_disco::begin_step() {
    levelstyler::begin_step();
    if (!color_rotation_allowed) return;
    Game& g = game();
    // Starts equal to hue_[0] and takes the same step, so it keeps pace with the outline.
    hue = hue_wrap(hue + hue_shift_speed);
    for (double& h : hue_) h = hue_wrap(h + hue_shift_speed);
    rebuild_colours(false);
    if (Layer* outside = g.layer("OutsideRoom")) outside->bg_colour = col_back;
    // Particle types keep the colours they were given, so they are set again after the rebuild. A
    // negative id is skipped.
    Particles& p = g.particles();
    if (own_particles_.part_type_shooterKill >= 0)
        p.type_colour_mix(own_particles_.part_type_shooterKill, col_traps, colour_mix(col_traps, c_white, 0.4));
    if (own_particles_.part_typle_falling_brick >= 0) p.type_colour1(own_particles_.part_typle_falling_brick, col_traps);
    for (wall_shader* w : g.all<wall_shader>()) {
        if (w->mode != 1) continue;
        w->col_wall_A = col_wall_A;
        w->col_wall_B = col_wall_B;
        w->col_wall_A_dark = col_wall_A_dark;
        w->col_wall_B_dark = col_wall_B_dark;
        // The shader's uniforms are floats from 0 to 1, so channel 51 becomes 0.2.
        auto split = [](uint32_t c, float& r, float& gg, float& b) {
            r = static_cast<float>(colour_red(c) / 255.0);
            gg = static_cast<float>(colour_green(c) / 255.0);
            b = static_cast<float>(colour_blue(c) / 255.0);
        };
        split(col_wall_A, w->uniform_vCol_A_r, w->uniform_vCol_A_g, w->uniform_vCol_A_b);
        split(col_wall_B, w->uniform_vCol_B_r, w->uniform_vCol_B_g, w->uniform_vCol_B_b);
        split(col_wall_A_dark, w->uniform_vCol_A_Dark_r, w->uniform_vCol_A_Dark_g, w->uniform_vCol_A_Dark_b);
        split(col_wall_B_dark, w->uniform_vCol_B_Dark_r, w->uniform_vCol_B_Dark_g, w->uniform_vCol_B_Dark_b);
    }
}

// Without this the next rebuild would overwrite the darkness colours with ones made from the old
// components. The plain handler runs first so that the new colours are there to read.
void levelstyler_disco::on_darkness_applied() {
    levelstyler::on_darkness_applied();
    // The turn goes on from the darkness colours the dark level has just put in place.
    for (int k : {stem_index("back_pattern"), stem_index("background")}) {
        const size_t i = static_cast<size_t>(k);
        const uint32_t c = this->*stem_members[i];
        hue_[i] = colour_get_hue(c);
        sat_[i] = colour_get_saturation(c);
        val_[i] = colour_get_value(c);
    }
}

void levelstyler_disco_glitchy::create() {
    Game& g = game();
    // Tried before the disco creation, which has its own swap to the plain underwater style. The
    // editor rooms are not in this list, unlike disco_never_rooms.
    if (water_run_swap(g.kinds.id_of<levelstyler_disco_glitchy>(), {"SecretPump", "menu", "main_menu_dark", "EndGameCredits"},
                       g.kinds.find("levelstyler_underwater_glitchy"), true))
        return;
    levelstyler_disco::create();
    glitchy = true;
    // Set after the disco creation, which would put it back to 0.05. The circle now takes 255
    // frames.
    hue_shift_speed = 1;
}

void register_levelstyler_disco(Game& g) {
    g.kinds.add<levelstyler_disco, levelstyler>("levelstyler_disco");
    g.kinds.field<levelstyler_disco>("hue_shift_speed", &levelstyler_disco::hue_shift_speed);
    g.kinds.add<levelstyler_disco_glitchy, levelstyler_disco>("levelstyler_disco_glitchy");
}

}  // namespace vk
