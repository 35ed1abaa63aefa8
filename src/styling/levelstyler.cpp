#include "styling/levelstyler.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/progress_hooks.hpp"
#include "styling/colour.hpp"
#include "styling/dark_level.hpp"
#include "styling/level_start_sound.hpp"
#include "styling/levelstyler_underwater.hpp"
#include "styling/styling_globals.hpp"
#include "styling/wall_lines.hpp"

namespace vk {

namespace {

struct PaletteColour {
    const char* name;
    uint32_t levelstyler::*member;
};

// The 46 palette colours in the palette's order; `col_dialog_file_overlay_alpha`, the one number
// of the palette, follows `col_dialog_file_overlay` in the names list.
constexpr std::array<PaletteColour, 46> palette_colours{{
    {"col_back", &levelstyler::col_back},
    {"col_back_pattern", &levelstyler::col_back_pattern},
    {"col_back_in_darkness", &levelstyler::col_back_in_darkness},
    {"col_back_pattern_in_darkness", &levelstyler::col_back_pattern_in_darkness},
    {"col_wall", &levelstyler::col_wall},
    {"col_wall_A", &levelstyler::col_wall_A},
    {"col_wall_B", &levelstyler::col_wall_B},
    {"col_wall_A_dark", &levelstyler::col_wall_A_dark},
    {"col_wall_B_dark", &levelstyler::col_wall_B_dark},
    {"col_wall_outline", &levelstyler::col_wall_outline},
    {"col_wall_outline2", &levelstyler::col_wall_outline2},
    {"col_ai", &levelstyler::col_ai},
    {"col_ai2", &levelstyler::col_ai2},
    {"col_ai_inback", &levelstyler::col_ai_inback},
    {"col_snail", &levelstyler::col_snail},
    {"col_snail_death", &levelstyler::col_snail_death},
    {"col_snail_outline", &levelstyler::col_snail_outline},
    {"col_snail_body", &levelstyler::col_snail_body},
    {"col_snail_shell", &levelstyler::col_snail_shell},
    {"col_snail_eye", &levelstyler::col_snail_eye},
    {"col_snail_flare", &levelstyler::col_snail_flare},
    {"col_player_trail", &levelstyler::col_player_trail},
    {"col_player_spotlight", &levelstyler::col_player_spotlight},
    {"col_player_spotlight_dark", &levelstyler::col_player_spotlight_dark},
    {"col_traps", &levelstyler::col_traps},
    {"col_spike_warning", &levelstyler::col_spike_warning},
    {"col_zezevi", &levelstyler::col_zezevi},
    {"col_unicorn", &levelstyler::col_unicorn},
    {"col_dialog_files", &levelstyler::col_dialog_files},
    {"col_dialog_file_overlay", &levelstyler::col_dialog_file_overlay},
    {"col_bubbles", &levelstyler::col_bubbles},
    {"col_underw_currents", &levelstyler::col_underw_currents},
    {"col_light_ocean", &levelstyler::col_light_ocean},
    {"col_conveyor_belts", &levelstyler::col_conveyor_belts},
    {"col_doors", &levelstyler::col_doors},
    {"col_exploration_point", &levelstyler::col_exploration_point},
    {"col_currupted_antenna", &levelstyler::col_currupted_antenna},
    {"col_smiley_1", &levelstyler::col_smiley_1},
    {"col_smiley_2", &levelstyler::col_smiley_2},
    {"col_finalboss_1a", &levelstyler::col_finalboss_1a},
    {"col_finalboss_1b", &levelstyler::col_finalboss_1b},
    {"col_finalboss_2", &levelstyler::col_finalboss_2},
    {"col_finalboss_3", &levelstyler::col_finalboss_3},
    {"col_td_turret_1", &levelstyler::col_td_turret_1},
    {"col_td_turret_2", &levelstyler::col_td_turret_2},
    {"col_td_turret_3", &levelstyler::col_td_turret_3},
}};

constexpr const char* alpha_field = "col_dialog_file_overlay_alpha";

bool in_rooms(const std::string& room, std::initializer_list<const char*> rooms) {
    return std::any_of(rooms.begin(), rooms.end(), [&](const char* r) { return room == r; });
}

// User operation 0 of every dark level. Instances are collected first (here and elsewhere in
// styling) so that the loops stay safe when they run inside another iteration over instances.
void apply_darkness(Game& g) {
    for (dark_level* d : g.all<dark_level>()) g.user(*d, 0);
}

// Conveyor speed in px per frame for the difficulties 0 to 3.
double get_difficulty_conveyor_speed(int difficulty) {
    static constexpr double speeds[4] = {2, 4, 6, 8};
    return speeds[std::clamp(difficulty, 0, 3)];
}

}  // namespace

levelstyler* find_levelstyler(Game& g) { return g.first<levelstyler>(); }

std::vector<std::string> levelstyler_palette_names() {
    std::vector<std::string> out;
    for (const auto& p : palette_colours) {
        out.emplace_back(p.name);
        if (p.member == &levelstyler::col_dialog_file_overlay) out.emplace_back(alpha_field);
    }
    return out;
}

std::optional<double> levelstyler_palette_value(Game& g, std::string_view name) {
    levelstyler* s = find_levelstyler(g);
    if (!s || name.substr(0, 4) != "col_") return std::nullopt;
    const FieldDesc* f = g.kinds.find_field(s->kind(), name);
    if (!f) return std::nullopt;
    return f->get(*s).real();
}

// ---------------------------------------------------------------- creation

bool levelstyler::water_run_swap(KindId exact, std::initializer_list<const char*> never_rooms, KindId into,
                                 bool into_underwater) {
    Game& g = game();
    if (!g.state<Globals>().save_pump_is_inverted || kind() != exact || !(x > -1000) ||
        in_rooms(g.room_name(), never_rooms))
        return false;
    // The snail and Squid may have been created before the styler; they swim (or walk) from now on.
    for (const char* k : {"player", "ai_general"}) {
        KindId id = g.kinds.find(k);
        if (id == no_kind) continue;
        for (Instance* i : g.all(id))
            if (const FieldDesc* f = g.kinds.find_field(i->kind(), "underwater")) f->set(*i, Value(into_underwater));
    }
    // Gone before its successor's creation runs, so that every reader there finds the new styler.
    instance_destroy();
    g.create_kind(into, -10000, 0, g.find_layer("Fx"), 0, true);
    return true;
}

void levelstyler::creation_values() {
    col_snail_outline = make_colour_rgb(18, 20, 66);
    col_snail_body = make_colour_rgb(60, 92, 153);
    col_snail_shell = make_colour_rgb(70, 108, 178);
    col_snail_eye = make_colour_rgb(183, 184, 229);
    col_player_spotlight = make_colour_rgb(0, 5, 20);
    col_player_spotlight_dark = c_black;
    col_smiley_1 = make_colour_rgb(0, 128, 0);
    col_smiley_2 = make_colour_rgb(0, 128, 0);
    background_size_min = 1;
    background_size_max = 1;
    background_style = 0;
    background_parallax_min = 0.25;
    background_parallax_max = 0.5;
    background_scroll_speed = 1;
    background_scroll_speed_min = 0.5;
    StylingGlobals& gl = game().state<StylingGlobals>();
    StylingGlobals fresh;
    gl.walls_brightness_when_lights_are_out = fresh.walls_brightness_when_lights_are_out;
    gl.col_disco_light_hue_offset = fresh.col_disco_light_hue_offset;
    gl.col_disco_light_hue_spread = fresh.col_disco_light_hue_spread;
    gl.col_disco_light_saturation = fresh.col_disco_light_saturation;
    gl.col_disco_light_alpha = fresh.col_disco_light_alpha;
    gl.col_lvlselect_lvl_locked_front = fresh.col_lvlselect_lvl_locked_front;
    gl.col_lvlselect_lvl_locked_back = fresh.col_lvlselect_lvl_locked_back;
    gl.col_lvlselect_lvl_normal_front = fresh.col_lvlselect_lvl_normal_front;
    gl.col_lvlselect_lvl_normal_back = fresh.col_lvlselect_lvl_normal_back;
    gl.col_lvlselect_lvl_story_front = fresh.col_lvlselect_lvl_story_front;
    gl.col_lvlselect_lvl_story_back = fresh.col_lvlselect_lvl_story_back;
    gl.col_lvlselect_lvl_secret_front = fresh.col_lvlselect_lvl_secret_front;
    gl.col_lvlselect_lvl_secret_back = fresh.col_lvlselect_lvl_secret_back;
    gl.col_lvlselect_moretoexplore_arrow = fresh.col_lvlselect_moretoexplore_arrow;
    gl.col_lvlselect_moretoexplore_arrow_selected = fresh.col_lvlselect_moretoexplore_arrow_selected;
    color_rotation_allowed = true;
    minimalist_color_mode = false;
}

void levelstyler::create() {
    Game& g = game();
    if (water_run_swap(g.kinds.id_of<levelstyler>(),
                       {"SecretPump", "menu", "main_menu_dark", "EndGameCredits", "disclaimer_photoepilepsy",
                        "disclaimer_playtest", "level_editor", "level_editor_play_mode"},
                       g.kinds.id_of<levelstyler_underwater>(), true))
        return;
    Globals& gl = g.state<Globals>();
    StylingGlobals& st = g.state<StylingGlobals>();
    const std::string& room = g.room_name();

    gl.last_deaths_position.clear();
    laser_switch_cooldown = 0;
    gl.underwater = false;
    underwater = false;

    // Remembered so that the per-frame work notices changes made later (pause menu, difficulty).
    color_scheme_backup = gl.setting_color_scheme;
    difficulty_backup = gl.save_difficulty;
    difficulty_set_by_ai = gl.save_difficulty;
    squid_muted_backup = gl.setting_volue_voice <= 0 || gl.setting_volume_master <= 0;
    time_backup = g.backend.clock ? g.backend.clock->now_us() / 1000 : 0;
    alarm[0] = 1;
    alarm[1] = 1;
    glitchy = false;

    // Every room starts its play randomness afresh from the run's generator.
    g.rng.set_seed(static_cast<uint64_t>(std::floor(g.rng.random(100000))));

    // A winter styler in the middle of its own creation is already listed, so it counts here.
    Layer* patterns = g.layer("BackPatterns");
    KindId winter = g.kinds.find("levelstyler_winter");
    KindId backdraw = g.kinds.find("backdraw");
    if (patterns && patterns->visible && !(winter != no_kind && g.exists(winter)) && backdraw != no_kind)
        g.create_kind(backdraw, 0, 0, patterns->id, 0, true);

    creation_values();
    user(0);
    user(2);

    split_walls(g);
    create_wall_lines(g);

    if (Layer* outside = g.layer("OutsideRoom")) outside->bg_colour = col_back;
    gl.glitchA = 0;

    if (room != "menu") {
        gl.conveyor_belt_speed = get_difficulty_conveyor_speed(gl.save_difficulty);
        create_particle_types();
    }

    // A reload asked for before the room began is dropped: this styler has just read the files.
    st.levelstyler_colors_need_to_be_reloaded = false;
    hue = colour_get_hue(col_wall_outline);
    rythmic_changes_enabled = false;
    snappto = 0.5;
    last_music_beat = 0;
    beat_nr = 0;
    gameplay_beat_nr = 0;
    track_pos = 0;
    laser_switch_request = true;
    laser_switch_cooldown = 0;
}

void levelstyler::palette_defaults() {
    Globals& gl = game().state<Globals>();
    // Each derived value takes the value set earlier in the same run, so the order matters.
    col_back = c_black;
    col_wall = make_colour_rgb(243, 2, 79);
    col_wall_outline = make_colour_rgb(255, 160, 0);
    col_ai = make_colour_hsv(225, 200, 200);
    col_ai2 = make_colour_hsv(245, 200, 200);
    col_snail = make_colour_rgb(19, 102, 236);
    col_snail_death = make_colour_rgb(19, 102, 236);
    col_traps = make_colour_hsv(4, 200, 188);
    col_wall_outline2 = make_colour_rgb(255, 200, 90);
    col_spike_warning = col_wall_outline;
    col_player_trail = make_colour_hsv(150, 200, 255);
    col_back_pattern = make_colour_rgb(27, 0, 0);
    col_wall_A = colour_mix(make_colour_rgb(85, 85, 85), col_wall_outline, 0.1);
    col_wall_B = colour_mix(make_colour_rgb(255, 0, 0), col_wall_outline, 0.9);
    col_wall_A_dark = c_black;
    col_wall_B_dark = c_black;
    col_zezevi = make_colour_rgb(19, 102, 236);
    col_unicorn = col_ai;
    col_bubbles = c_white;
    col_underw_currents = col_wall_outline;
    col_snail_flare = col_snail;
    col_ai_inback = col_ai;
    col_light_ocean = colour_mix(col_snail, c_white, 0.8);
    col_conveyor_belts = col_wall_outline;
    col_finalboss_1a = make_colour_rgb(80, 20, 100);
    col_finalboss_1b = make_colour_rgb(40, 0, 120);
    col_finalboss_2 = c_black;
    col_finalboss_3 = make_colour_rgb(255, 255, 0);
    col_td_turret_1 = make_colour_rgb(128, 0, 128);
    col_td_turret_2 = make_colour_rgb(0, 0, 255);
    col_td_turret_3 = make_colour_rgb(0, 128, 0);
    col_exploration_point = make_colour_rgb(19, 102, 236);
    col_currupted_antenna = make_colour_rgb(255, 0, 0);
    col_dialog_file_overlay = colour_mix(col_snail, c_black, 0.5);
    col_dialog_file_overlay_alpha = 0.25;
    col_doors = col_snail;
    col_dialog_files = col_snail;
    col_back_in_darkness = col_back;
    col_back_pattern_in_darkness = col_back_pattern;

    background_size_min = 10;
    background_size_max = 10;
    background_style = 0;
    str_load_colors = "Normal.txt";
    gl.pp_bloom_color = c_white;
    gl.pp_bloom_strength = 1;

    // The defaults run again at every reload; the shuffle happens once per styler.
    try_aprilfools();
}

void levelstyler::try_aprilfools() {
    if (game().state<Globals>().save_equipped_hat != 11 || ran_aprilfools) return;
    if (auto& shuffle = game().state<StylingHooks>().aprilfools_randomizer) ran_aprilfools = shuffle(game());
}

void levelstyler::reload_colours() {
    user(0);
    user(2);
    apply_darkness(game());
}

// ---------------------------------------------------------------- per frame

void levelstyler::user(int n) {
    switch (n) {
        case 0: palette_defaults(); break;
        case 1: music_beat(); break;
        case 2: read_colour_files(); break;
        default: break;
    }
}

void levelstyler::on_alarm(int n) {
    Game& g = game();
    switch (n) {
        case 0: {
            KindId player = g.kinds.find("player");
            if (player != no_kind && g.exists(player) && !g.exists<dark_level>())
                play_level_start_sound(g);
            break;
        }
        case 1: {
            // The snail makes the room's camera after a styler placed before it: a scramble the
            // creation could not run (no camera yet) runs now, before the first step of play.
            try_aprilfools();
            // Runs after a variant's own creation steps have set `glitchy`.
            KindId backdraw = g.kinds.find("backdraw");
            Layer* patterns = g.layer("BackPatterns");
            if (glitchy && backdraw != no_kind && patterns && patterns->visible)
                if (Instance* b = g.first(backdraw))
                    if (const FieldDesc* f = g.kinds.find_field(b->kind(), "glitchy")) f->set(*b, Value(true));
            break;
        }
        case 3: apply_darkness(g); break;
        default: break;
    }
}

// ---------------------------------------------------------------- shared particles

void levelstyler::create_particle_types() {
    Game& g = game();
    // A second creation in the same styler would orphan the first set.
    free_shared_particles(g, own_particles_);
    own_particles_ = create_shared_particles(g, *this);
    publish_shared_particles(g, own_particles_);
}

void levelstyler::advance_particles() {
    Particles& p = game().particles();
    for (PartSystemId s : {own_particles_.part_sys_fxPlayer, own_particles_.part_sys_fx}) {
        p.system_update(s);
        p.system_automatic_draw(s, true);
    }
}

void levelstyler::free_particle_types(bool free_all) {
    Particles& p = game().particles();
    // Off first, so that the next room (the pause menu among them) never shows this room's bursts.
    for (PartSystemId s : {own_particles_.part_sys_fxPlayer, own_particles_.part_sys_fx})
        p.system_automatic_draw(s, false);
    if (free_all) free_shared_particles(game(), own_particles_);
}

void levelstyler::on_darkness_applied() {
    if (own_particles_.part_type_ceilingTouch >= 0)
        game().particles().type_colour_mix(own_particles_.part_type_ceilingTouch, c_black, c_black);
}

void levelstyler::room_start() {
    // A room resumed after being set aside: its styler's systems, still holding their particles, are
    // the ones the emitters reach again.
    if (own_particles_.holds_any()) publish_shared_particles(game(), own_particles_);
}

void levelstyler::room_end() {
    Game& g = game();
    // A room set aside under the pause menu keeps its particles for the return.
    free_particle_types(!g.room_set_aside() && g.room_name() != "menu");
}

void levelstyler::clean_up() {
    // The styler goes without a room end that freed its particles: a restart of a room still marked
    // set aside, a set-aside room dropped at a game restart, the game's end.
    if (own_particles_.holds_any()) free_shared_particles(game(), own_particles_);
}

// ---------------------------------------------------------------- registration

void register_levelstyler(Game& g) {
    g.kinds.add<levelstyler>("levelstyler");
    for (const auto& p : palette_colours) g.kinds.field<levelstyler>(p.name, p.member);
    g.kinds.field<levelstyler>(alpha_field, &levelstyler::col_dialog_file_overlay_alpha);
    g.kinds.field<levelstyler>("str_load_colors", &levelstyler::str_load_colors);
    g.kinds.field<levelstyler>("background_size_min", &levelstyler::background_size_min);
    g.kinds.field<levelstyler>("background_size_max", &levelstyler::background_size_max);
    g.kinds.field<levelstyler>("background_style", &levelstyler::background_style);
    g.kinds.field<levelstyler>("background_parallax_min", &levelstyler::background_parallax_min);
    g.kinds.field<levelstyler>("background_parallax_max", &levelstyler::background_parallax_max);
    g.kinds.field<levelstyler>("background_scroll_speed", &levelstyler::background_scroll_speed);
    g.kinds.field<levelstyler>("background_scroll_speed_min", &levelstyler::background_scroll_speed_min);
    g.kinds.field<levelstyler>("color_rotation_allowed", &levelstyler::color_rotation_allowed);
    g.kinds.field<levelstyler>("minimalist_color_mode", &levelstyler::minimalist_color_mode);
    g.kinds.field<levelstyler>("glitchy", &levelstyler::glitchy);
    g.kinds.field<levelstyler>("underwater", &levelstyler::underwater);
    g.kinds.field<levelstyler>("hue", &levelstyler::hue);
    g.kinds.field<levelstyler>("difficulty_backup", &levelstyler::difficulty_backup);
    g.kinds.field<levelstyler>("difficulty_set_by_ai", &levelstyler::difficulty_set_by_ai);
    g.kinds.field<levelstyler>("rythmic_changes_enabled", &levelstyler::rythmic_changes_enabled);
    g.kinds.field<levelstyler>("snappto", &levelstyler::snappto);
    g.kinds.field<levelstyler>("laser_switch_cooldown", &levelstyler::laser_switch_cooldown);
    g.kinds.field<levelstyler>("beat_nr", &levelstyler::beat_nr);
    g.kinds.field<levelstyler>("gameplay_beat_nr", &levelstyler::gameplay_beat_nr);
    register_levelstyler_underwater(g);
    if (g.kinds.find("dontRestartLevelOnDifficultyChange") == no_kind)
        g.kinds.add<dontRestartLevelOnDifficultyChange>("dontRestartLevelOnDifficultyChange");

    // The difficulty operations reach the current room's styler (the variants included) through these.
    ProgressHooks& k = progress_hooks(g);
    k.set_levelstyler_difficulty_backup = [&g](int d) {
        if (levelstyler* s = find_levelstyler(g)) s->difficulty_backup = d;
    };
    k.set_levelstyler_difficulty_set_by_ai = [&g](int d) {
        if (levelstyler* s = find_levelstyler(g)) s->difficulty_set_by_ai = d;
    };
    k.room_has_dont_restart_marker = [&g] { return g.exists(g.kinds.find("dontRestartLevelOnDifficultyChange")); };
}

}  // namespace vk
