#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// The small scripts through which the menus show and change every setting and game option, one
// family per value:
// - preselect_*: the index of the entry of a choice page that starts highlighted, from the value;
// - return_*: the text shown beside an entry;
// - change_*(step): adds a signed step, clamps to the range the files keep the value in
//   (stored_range, core/settings_file.hpp) and applies the value at once, most with a test sound;
// - set_*(value): stores a choice, applying it where it acts on the window or the frame timing.
// None of them writes a file: the menus write the settings file when they close.

// ---- texts ----
// The value times 100 to the nearest whole number, then " %".
std::string return_percentage(double value);
// The touch menu's number form: value times 100 without decimals when whole, else with exactly
// two decimals, then "%" (57.33%, 100%).
std::string menu_percent_text(double value);
std::string return_volume_master(Game& g);
std::string return_volume_music(Game& g);
std::string return_volume_fx(Game& g);
std::string return_volume_voice(Game& g);
std::string return_rumble(Game& g);
std::string return_dead_zones(Game& g);
std::string return_subtitle_size(Game& g);
// Times 100 to the nearest whole number, then "%" with no blank.
std::string return_screenshake(Game& g);
// The percentage, two line breaks and the text of "menu_gamespeed_tooltip".
std::string return_gamespeed(Game& g);
std::string return_sleep_margin(Game& g);
// Empty for a value outside the table (here and in the other texts of a choice).
std::string return_difficulty_as_text(Game& g);
std::string return_postprocessing(Game& g);
std::string return_particles(Game& g);
std::string return_subtitle(Game& g);
std::string return_mobile_control(Game& g);
std::string return_onofftext(Game& g, double value);
std::string return_input(const std::string& value);
std::string mirror_text_input(const std::string& value);
std::string return_window_mode(Game& g);
std::string return_vsync(Game& g);

// ---- preselection: the index of the highlighted entry ----
int preselect_difficulty(Game& g);
int preselect_timingmethod(Game& g);
int preselect_window_mode(Game& g);
int preselect_postprocessing(Game& g);
int preselect_partilces(Game& g);
int preselect_vsync(Game& g);
int preselect_subtitle(Game& g);
int preselect_mobile_control(Game& g);
int preselect_autodifficulty(Game& g);
int preselect_explore_mode(Game& g);
int preselect_ai_predictions(Game& g);
int preselect_sr_timer_game(Game& g);
int preselect_sr_timer_chapter(Game& g);
int preselect_sr_timer_level(Game& g);
int preselect_sr_fps_counter(Game& g);
int preselect_sr_training_mode(Game& g);

// ---- set scripts ----
// 0 sleep-based, 1 counting vertical syncs, 2 automatic (which starts by counting them).
void set_timing_method(Game& g, int value);
// 0 full screen, 1 a window of the display's size at (0, 0), 3 a window of 80 % at 10 %; any other
// value is only stored.
void set_window_mode(Game& g, int value);
void set_vsync(Game& g, bool value);
void set_particles(Game& g, int value);
void set_subtitle(Game& g, int value);
void set_mobile_control(Game& g, int value);
void set_autodifficulty(Game& g, bool value);
void set_explore_mode(Game& g, bool value);
void set_sr_timer_game(Game& g, bool value);
void set_sr_timer_chapter(Game& g, bool value);
void set_sr_timer_level(Game& g, bool value);
void set_sr_fps_counter(Game& g, bool value);
void set_sr_training_mode(Game& g, bool value);
// Only calls save_settings.
void settings_save(Game& g);

// ---- change scripts ----
void change_volume_master(Game& g, double step);
void change_volume_music(Game& g, double step);
void change_volume_fx(Game& g, double step);
void change_volume_voice(Game& g, double step);
void change_rumble(Game& g, double step);
void change_screenshake(Game& g, double step);
void change_dead_zones(Game& g, double step);
void change_subtitle_size(Game& g, double step);
// The frame rate follows at once: 60 times the speed.
void change_gamespeed(Game& g, double step);
// A tenth of the step is added (the list menu steps by 10); whole milliseconds 0 to 20.
void change_sleep_margin(Game& g, double step);

// ---- values the touch menu's sliders set, clamped and applied as the change scripts do ----
void apply_game_speed(Game& g, double value);
// The master gain and the music and effects group gains from the volumes, at once.
void apply_volumes(Game& g);

// ---- test sounds, each at gain 1 of its channel ----
// The jump sound on the voice channel, the fail sound on the effects channel and the music-check
// clip on the music channel, in this order.
void play_master_test_sounds(Game& g);
// The music-check clip at plain gain 1, without the music channel's factor.
void play_music_test_sound(Game& g);
void play_fx_test_sound(Game& g);
void play_voice_test_sound(Game& g);

// The gamepads' short test pulse: strength min(rumble, 1) on every gamepad for 10 frames; a newer
// pulse replaces an older one.
class rumble_test : public Instance {
public:
    double strength = 0;
    void create() override;
    void step() override;
    void clean_up() override;

private:
    int frames_left_ = 10;
};

// Deletes the key-bindings file and the settings file and starts the game anew from its first
// room, as if it had just been launched: every setting and binding at its default, the first-start
// graphics measurement to come. Save slots, the slot index and the login flags remain.
void reset_all_settings(Game& g);

// The sounds and kinds of the scripts. Runs at setup.
void register_settings_scripts(Game& g);

inline constexpr const char* snd_music_check = "snd_music_check";
inline constexpr const char* snd_voice_test = "snd_voice_test";

}  // namespace vk
