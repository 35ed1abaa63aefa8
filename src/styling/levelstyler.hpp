#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/game.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

class levelstyler;

// Position in seconds of the track that the music controller plays; -1 while none exists.
double music_position_or_none(Game& g);

// Seams to the subsystems that stand above styling (the voice lines and the editor are reached
// through core/seams.hpp). Each has a safe default, so styling runs alone in tests; the higher
// subsystem installs its own at setup.
struct StylingHooks {
    // Hands the styler's background settings to the background object after each colour file that
    // exists. Empty: the scale, parallax and scroll values go to the object's fields of the same
    // meaning by name, when it has them.
    std::function<void(Game&, levelstyler&, Instance& background)> hand_background_settings;
    // Shuffles the room's enemies and tilts the camera once per styler while hat 11 is worn; false
    // when it could not (no camera yet), so a later palette set-up of the styler tries again.
    std::function<bool(Game&)> aprilfools_randomizer;
    // Position in seconds of the track that the music controller plays; below 0 while no music
    // controller exists. Read by the beat clock at every begin step while rhythmic changes are on.
    // The default reads the music controller; tests put a track of their own here.
    std::function<double(Game&)> music_track_position = music_position_or_none;
    // Refreshes every conveyor's speed, direction image and tint after the shared direction changed.
    std::function<void(Game&)> update_conveyor_visuals;
    // The glitch jolt at a strength (0 to 1): the screen shakes and glitches and the camera jumps.
    // The camera installs it; empty, the styler's reset step jolts nothing.
    std::function<void(Game&, double strength)> glitch;
};

// The level styler: one per room. It owns the room's palette (the 47 `col_` fields, read directly
// by nearly every drawing object), the background settings, the styling modes and the bookkeeping
// of its per-frame work. Variants extend it; every variant is a `levelstyler` to every reader.
//
// Creation (create), in this order: the water-run swap (a replaced styler does nothing more), the
// bookkeeping, the RNG reseed, the background object, the creation-only values, user operation 0
// (palette defaults), user operation 2 (colour files), the wall split and the wall lines, the tint
// of "OutsideRoom", the conveyor speed and the shared particles, the beat fields. A variant runs
// this whole sequence through levelstyler::create() and then its own steps.
//
// Every frame: the begin step runs the beat clock (while rhythmic changes are on); the step keeps
// the underwater flag and the glitch strength, and outside `menu` advances the shared particles,
// reloads the palette when asked, reacts to a difficulty change and to the return from the pause
// menu, in that order. Room start makes its particles the room's again (a resumed room); room end
// switches their drawing off and frees them unless the room is set aside; clean-up frees what is
// left (a set-aside room dropped, a restart of a room still marked set aside, the game's end).
//
// User operations: 0 palette defaults, 1 one music beat, 2 read the colour files.
// Countdown timers: 0 level-start sound, 1 glitchy background, 3 dark levels apply their darkness
// (one frame after each read of the colour files).
class levelstyler : public Instance {
public:
    levelstyler() { visible = false; }

    // ---- the palette (defaults: palette_defaults; the eight creation-only fields: creation) ----
    uint32_t col_back = 0;
    uint32_t col_back_pattern = 0;
    uint32_t col_back_in_darkness = 0;
    uint32_t col_back_pattern_in_darkness = 0;
    uint32_t col_wall = 0;
    uint32_t col_wall_A = 0;
    uint32_t col_wall_B = 0;
    uint32_t col_wall_A_dark = 0;
    uint32_t col_wall_B_dark = 0;
    uint32_t col_wall_outline = 0;
    uint32_t col_wall_outline2 = 0;
    uint32_t col_ai = 0;
    uint32_t col_ai2 = 0;
    uint32_t col_ai_inback = 0;
    uint32_t col_snail = 0;
    uint32_t col_snail_death = 0;
    uint32_t col_snail_outline = 0;  // creation only
    uint32_t col_snail_body = 0;     // creation only
    uint32_t col_snail_shell = 0;    // creation only
    uint32_t col_snail_eye = 0;      // creation only
    uint32_t col_snail_flare = 0;
    uint32_t col_player_trail = 0;
    uint32_t col_player_spotlight = 0;       // creation only
    uint32_t col_player_spotlight_dark = 0;  // creation only
    uint32_t col_traps = 0;
    uint32_t col_spike_warning = 0;
    uint32_t col_zezevi = 0;
    uint32_t col_unicorn = 0;
    uint32_t col_dialog_files = 0;
    uint32_t col_dialog_file_overlay = 0;
    double col_dialog_file_overlay_alpha = 0.25;  // an opacity 0..1, not a colour
    uint32_t col_bubbles = 0;
    uint32_t col_underw_currents = 0;
    uint32_t col_light_ocean = 0;
    uint32_t col_conveyor_belts = 0;
    uint32_t col_doors = 0;
    uint32_t col_exploration_point = 0;
    uint32_t col_currupted_antenna = 0;
    uint32_t col_smiley_1 = 0;  // creation only
    uint32_t col_smiley_2 = 0;  // creation only
    uint32_t col_finalboss_1a = 0;
    uint32_t col_finalboss_1b = 0;
    uint32_t col_finalboss_2 = 0;
    uint32_t col_finalboss_3 = 0;
    uint32_t col_td_turret_1 = 0;
    uint32_t col_td_turret_2 = 0;
    uint32_t col_td_turret_3 = 0;

    // ---- style file and background settings ----
    std::string str_load_colors = "Normal.txt";
    double background_size_min = 10, background_size_max = 10;
    double background_style = 0;
    double background_parallax_min = 0.25, background_parallax_max = 0.5;  // creation only
    double background_scroll_speed = 1, background_scroll_speed_min = 0.5;  // creation only
    bool color_rotation_allowed = true;
    bool minimalist_color_mode = false;

    // ---- styling modes ----
    bool glitchy = false;
    bool underwater = false;
    double hue = 0;  // hue of col_wall_outline at the end of creation

    // ---- bookkeeping of the per-frame work ----
    int color_scheme_backup = 0;
    int difficulty_backup = 0;
    int difficulty_set_by_ai = 0;
    bool squid_muted_backup = false;
    int64_t time_backup = 0;  // real time in ms
    bool rythmic_changes_enabled = false;
    double snappto = 0.5;
    double last_music_beat = 0;
    int beat_nr = 0;
    int gameplay_beat_nr = 0;
    double track_pos = 0;
    bool laser_switch_request = true;
    double laser_switch_cooldown = 0;
    bool ran_aprilfools = false;
    // The April-fools scramble while hat 11 is worn, once per styler (see StylingHooks).
    void try_aprilfools();

    void create() override;
    void begin_step() override;
    void step() override;
    void on_alarm(int n) override;
    void room_start() override;
    void room_end() override;
    void clean_up() override;
    void user(int n) override;

    // User operation 0: the palette defaults. A variant runs the plain defaults first, then its own.
    virtual void palette_defaults();
    // User operation 2: the style file, then the room's override file; then countdown timer 3.
    virtual void read_colour_files();
    // User operation 1: one beat of the music. Raises user operation 0 of every disco light, disco
    // laser, dance-prompt driver and dance-boss head, tints the conveyors with `col_conveyor_belts`
    // again and, outside community levels, reverses the conveyors on every second beat.
    virtual void music_beat();

    // ---- the shared particle systems and types ----
    // Creation step 13 (not in `menu`): the two systems and the 25 shared types, in the palette the
    // colour files left, made the room's. A variant that changes or adds types calls this first, then
    // edits `own_particles_` and publishes again.
    virtual void create_particle_types();
    // Step 4 of every frame (not in `menu`): advance both systems one frame, drawing switched on.
    virtual void advance_particles();
    // Room end: automatic drawing off; `free_all` also frees the systems and every shared type.
    virtual void free_particle_types(bool free_all);
    // Run by the dark level after it switched the palette to its darkness colours: the ceiling-touch
    // sparks turn black (the disco variant also takes its hues anew from the darkness colours).
    virtual void on_darkness_applied();
    // The systems and types this styler created and still holds (all -1 once freed).
    const SharedParticles& own_particles() const { return own_particles_; }

    // A colour reload on the living styler: palette defaults, colour files, then every dark level
    // applies its darkness again. The creation-only values keep what the colour files gave them.
    void reload_colours();

    // Creation-only values (creation step 7).
    void creation_values();

protected:
    // Step 6: a difficulty change since the room began (or since the last one handled) restarts the
    // room once a living player stands in it.
    void handle_difficulty_change();
    // Step 7: the return from the pause menu (a pending room, a new colour scheme, a muted voice, a
    // long absence).
    void handle_return_from_pause_menu();
    // The begin step's beat clock: beats of `snappto` seconds from the track position, delivered
    // through user operation 1 at most once per 56 x `snappto` frames.
    void run_beat_clock();

    SharedParticles own_particles_;

    // The water-run swap, the first creation step of every kind that has one. Fires only when the
    // run is inverted, this instance is exactly `exact`, its x is above -1000 and the room is none of
    // `never_rooms`: sets `underwater` on every player and adversary AI, removes this instance and
    // creates `into` at (-10000, 0) on the layer "Fx". True when it fired.
    bool water_run_swap(KindId exact, std::initializer_list<const char*> never_rooms, KindId into,
                        bool into_underwater);
};

// The marker `dontRestartLevelOnDifficultyChange`: while one stands in the room, a difficulty change
// never restarts it, the automatic difficulty never lowers the difficulty at a death, and Squid's
// comments on manual changes take their marker lines. No operations, no fields.
class dontRestartLevelOnDifficultyChange : public Instance {
public:
    dontRestartLevelOnDifficultyChange() { visible = false; }
};

// The room's styler (any variant), or nullptr.
levelstyler* find_levelstyler(Game& g);

// The palette lookup by field name, as the editor's catalogue resolves preview colours: the value
// of the styler's palette field `name` (any of the 47 `col_` fields), or nothing when no styler
// exists or it has no palette field of that name.
std::optional<double> levelstyler_palette_value(Game& g, std::string_view name);

// Every palette field name, in the palette's order (47 names).
std::vector<std::string> levelstyler_palette_names();

// Registers `levelstyler` and its variants with their named palette fields and the difficulty
// marker, and installs the level table's seams to the styler (the difficulty backups and the marker
// query).
void register_levelstyler(Game& g);

}  // namespace vk
