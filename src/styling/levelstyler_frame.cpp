// The level styler's per-frame work: the step (underwater flag, glitch decay, particles, colour
// reload, difficulty change, return from the pause menu), the begin step's beat clock and the beat.
#include <algorithm>
#include <cmath>

#include "core/auto_difficulty.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/music.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

bool in_rooms(const std::string& room, std::initializer_list<const char*> rooms) {
    return std::any_of(rooms.begin(), rooms.end(), [&](const char* r) { return room == r; });
}

int64_t real_time_ms(Game& g) { return g.backend.clock ? g.backend.clock->now_us() / 1000 : 0; }

int sign(int v) { return (v > 0) - (v < 0); }

// The named field of an instance as a number, or `fallback` when its kind has no such field.
double field_or(Game& g, Instance& i, std::string_view name, double fallback) {
    const FieldDesc* f = g.kinds.find_field(i.kind(), name);
    return f ? f->get(i).real() : fallback;
}

// The player's `dead` and `victory` read -1 while it lives and has not won.
bool alive_and_not_won(Game& g, Instance& player) {
    return field_or(g, player, "dead", -1) == -1 && field_or(g, player, "victory", -1) == -1;
}

bool voice_muted(const Globals& gl) { return gl.setting_volue_voice <= 0 || gl.setting_volume_master <= 0; }

bool room_has_dont_restart_marker(Game& g) { return exists_named(g, "dontRestartLevelOnDifficultyChange"); }

// Halves go up: beat n spans the track positions from (n - 0.5) to (n + 0.5) beats.
int nearest_beat(double track_pos_s, double beat_s) { return static_cast<int>(std::floor(track_pos_s / beat_s + 0.5)); }

// The frames between two delivered beats: 56 per second of beat length.
constexpr double beat_cooldown_frames_per_s = 56;

}  // namespace

// ---------------------------------------------------------------- step

void levelstyler::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    StylingGlobals& st = g.state<StylingGlobals>();
    gl.underwater = underwater;
    gl.glitchA *= 0.9;
    // The pause-menu room's own styler only keeps the two values above, so requests raised while the
    // menu is shown wait for the paused room's styler.
    if (g.room_name() == "menu") return;
    advance_particles();
    if (st.levelstyler_colors_need_to_be_reloaded) {
        st.levelstyler_colors_need_to_be_reloaded = false;
        reload_colours();
    }
    handle_difficulty_change();
    handle_return_from_pause_menu();
}

void levelstyler::handle_difficulty_change() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    const int old_d = difficulty_backup, new_d = gl.save_difficulty;
    if (old_d == new_d) return;
    Instance* player = first_named(g, "player");
    if (!player) {
        // Nothing in the room takes its tuning from a player: only the bookkeeping follows.
        gl.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 4;
        gl.difficulty_was_last_changed_in_direction = sign(new_d - old_d);
        difficulty_backup = new_d;
        return;
    }
    // A dead or winning snail is handled once the in-place reset has made a living one.
    if (!alive_and_not_won(g, *player)) return;

    gl.reduce_difficulty_after = difficulty_reaction_time_calc(g);
    gl.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 4;
    const bool restart = !room_has_dont_restart_marker(g);
    if (new_d == difficulty_set_by_ai) {
        // The automatic difficulty's change: Squid has already said what there is to say.
        gl.difficulty_was_last_changed_by_ai = true;
        gl.difficulty_was_last_changed_by_human = false;
        gl.difficulty_was_last_changed_in_direction = sign(new_d - old_d);
        difficulty_backup = new_d;
        if (restart) g.restart_room();
        return;
    }
    // The player's change: the comment judges it by the flags of the previous change, so it comes
    // before they are overwritten.
    voice_lines(g).aivl_event_manual_difficulty_change(g, new_d - old_d);
    gl.difficulty_was_last_changed_in_direction = sign(new_d - old_d);
    difficulty_backup = new_d;
    if (restart) {
        // Changed in the pause menu: the room starts afresh rather than resuming as it was.
        g.set_room_aside(false);
        g.restart_room();
    }
    gl.difficulty_was_last_changed_before = 0;
    gl.difficulty_was_last_changed_by_ai = false;
    gl.difficulty_was_last_changed_by_human = true;
}

void levelstyler::handle_return_from_pause_menu() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (!gl.coming_from_pause_menu) return;
    gl.coming_from_pause_menu = false;
    VoiceLines& voice = voice_lines(g);
    const std::string& room = g.room_name();
    const bool boss = level_dat_is_boss(g, g.room());

    if (gl.go_to_room_after_menu != no_room) {
        RoomId target = gl.go_to_room_after_menu;
        gl.go_to_room_after_menu = no_room;
        if (room != "menu" && g.room() != target) {
            // Leave for good, from black at once: the paused room is not shown again.
            g.set_room_aside(false);
            services(g).fade_to_room(g, target);
            if (Instance* t = first_named(g, "level_transition"))
                if (const FieldDesc* f = g.kinds.find_field(t->kind(), "blend")) f->set(*t, Value(1.0));
        }
        // Whatever changed in the menu is taken as it stands; nothing else is handled.
        time_backup = real_time_ms(g);
        color_scheme_backup = gl.setting_color_scheme;
        difficulty_backup = gl.save_difficulty;
        squid_muted_backup = voice_muted(gl);
        return;
    }

    if (color_scheme_backup != gl.setting_color_scheme && room != "menu") {
        if (!in_rooms(room, {"T_01_first_contact", "S_15_after_final_boss", "level_editor_play_mode"}) && !boss)
            voice.aivl_play_random(g, "color_palette_change", 3, 2);
        // The colours were reloaded in place this frame; objects that took their tint at creation
        // need the restart. A dead or winning snail keeps the old backup, so a later return retries.
        if (Instance* player = first_named(g, "player")) {
            if (alive_and_not_won(g, *player)) {
                color_scheme_backup = gl.setting_color_scheme;
                if (room == "level_editor_play_mode") {
                    editor_seam(g).leveleditor_play_current_level(g, false);
                } else {
                    g.restart_room();
                }
            }
        } else {
            color_scheme_backup = gl.setting_color_scheme;
            if (room == "level_editor") {
                editor_seam(g).leveleditor_save_current_level(g);
            } else {
                g.restart_room();
            }
        }
    }

    const bool muted = voice_muted(gl);
    if (muted != squid_muted_backup) {
        if (muted && !in_rooms(room, {"menu", "T_01_first_contact", "S_15_after_final_boss", "AngerManagementRoom"}) &&
            !boss)
            voice.aivl_play_queue(g, "squid_when_muted", 3);
        squid_muted_backup = muted;
    }

    // Measured from the styler's creation or its previous handling of a return, play time included.
    const int64_t now = real_time_ms(g);
    const bool quiet_room =
        in_rooms(room, {"menu", "main_menu_dark", "T_01_first_contact", "S_15_after_final_boss", "AngerManagementRoom"});
    if (now - time_backup > 60000 && !quiet_room && !boss) voice.aivl_play(g, "too_much_time_in_menu", 3);
    time_backup = now;
}

// ---------------------------------------------------------------- the beat

double music_position_or_none(Game& g) { return music_first(g) ? music_track_position(g) : -1.0; }

void levelstyler::begin_step() {
    if (rythmic_changes_enabled) run_beat_clock();
}

void levelstyler::run_beat_clock() {
    Game& g = game();
    double p = g.state<StylingHooks>().music_track_position(g);
    if (p >= 0 && std::isfinite(p)) track_pos = p;
    // A beat length of 0 or less would beat every frame and divide by zero; it stands for none.
    if (!(snappto > 0)) return;
    if (last_music_beat > track_pos) {
        // The track started again: the beat count follows it, and the dance boss starts its hops anew.
        last_music_beat = 0;
        g.each(g.kinds.find("danceboss_head"), [&g](Instance& head) {
            if (const FieldDesc* f = g.kinds.find_field(head.kind(), "jumpcounter")) f->set(head, Value(0.0));
        });
        beat_nr = nearest_beat(track_pos, snappto);
    }
    if (track_pos - last_music_beat >= snappto) {
        int n = nearest_beat(track_pos, snappto);
        last_music_beat = n * snappto;
        beat_nr = n;
        laser_switch_request = true;
    }
    laser_switch_cooldown -= 1;
    // A beat inside the cool-down waits for its end: beats reach the receivers at most once per
    // 56 x snappto frames (28 at half-second beats), whatever the track does.
    if (laser_switch_request && laser_switch_cooldown <= 0) {
        user(1);
        laser_switch_cooldown = beat_cooldown_frames_per_s * snappto;
        laser_switch_request = false;
    }
}

void levelstyler::music_beat() {
    Game& g = game();
    for (const char* receiver : {"disco_light", "disco_laser", "d_main", "danceboss_head"})
        g.user_all(g.kinds.find(receiver), 0);
    // Ends the warning flash that Squid gives the conveyors before it flips them.
    for (const char* conveyor : {"conveyor_belt", "conveyor_belt_ending"})
        g.each(g.kinds.find(conveyor), [this](Instance& c) { c.image_blend = col_conveyor_belts; });
    if (exists_named(g, "in_community_level")) return;
    ++gameplay_beat_nr;
    if (gameplay_beat_nr % 2 == 0) {
        Globals& gl = g.state<Globals>();
        gl.conveyor_belt_direction *= -1;
        if (auto& f = g.state<StylingHooks>().update_conveyor_visuals) f(g);
    }
}

}  // namespace vk
