/*
 * Feeds the menus' settings pages from Globals and carries the player's changes back into it. The
 * text and preselect functions read the stored value on each call, so nothing is cached between a
 * change and the next drawing of the page. The change scripts add a step, clamp the sum, store it
 * and then hand the stored value to the sound, timing or gamepad code, often followed by a sample
 * to judge it by. That order matters for the volumes: the value has to be stored before the group
 * gains are taken from it, and the gains set before the sample starts. Two of the samples are
 * synthesised here and need register_settings_scripts to have run.
 */
#include "menu/settings_scripts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ai/ai_general.hpp"
#include "core/globals.hpp"
#include "core/services.hpp"
#include "core/settings_file.hpp"
#include "core/sound_gain.hpp"
#include "input/keybindings.hpp"
#include "player/player_fx.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth_parts.hpp"
#include "runtime/window.hpp"
#include "styling/quality.hpp"

namespace vk {

namespace {

Globals& globals(Game& g) { return g.state<Globals>(); }

std::string text(Game& g, const std::string& key) { return services(g).loca_text(g, key); }

// The text of keys[value], or nothing outside the table.
std::string choice_text(Game& g, int value, std::initializer_list<const char*> keys) {
    // The check has to come before the indexing, as begin() + value has no bounds of its own. With
    // four keys a stored 4 gives an empty text; the cast keeps the comparison signed, so a
    // negative value is caught by the first test.
    if (value < 0 || value >= static_cast<int>(keys.size())) return {};
    return text(g, *(keys.begin() + value));
}

// Adds a step to a number setting and keeps it within the range the files keep it in.
void step_clamped(Globals& gl, double Globals::*member, double step) {
    // The sum is clamped rather than the step, so a step past an end lands on that end: with a
    // range up to 1, 0.95 plus 0.1 is stored as 1. The same member pointer picks the range and the
    // field, so the two cannot be mixed up.
    gl.*member = stored_range(member).clamp(gl.*member + step);
}

constexpr const char* snd_jump = "snd_jump";
constexpr const char* snd_fail = "snd_failure";
constexpr const char* snd_click = "snd_click";

// Hands back the voice so that the caller can set its gain. A negative id means there is no voice,
// which is why the callers test for v >= 0 first.
VoiceId play_once(Game& g, const char* name) { return g.sounds().play(name, 1, false); }

void click(Game& g) { play_fx(g, snd_click, 1, 1); }

constexpr double pi = 3.14159265358979323846;

// The 44100 has to match the rate by which both clips turn a sample index into seconds; otherwise
// their pitch and length would shift.
Pcm to_pcm(const std::vector<double>& s) { return synth::clipped(s, 44100, 30000); }

// A bar of the music: a rising major arpeggio over a soft bass, half a second a chord.
Pcm music_check_clip() {
    // The notes are C, E, G and the C above, in hertz. The bass of 130.81 Hz below is the C an
    // octave under the first note.
    const double notes[4] = {261.63, 329.63, 392.0, 523.25};
    std::vector<double> s(static_cast<size_t>(44100 * 1.2));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / 44100;
        // Each note lasts 0.3 seconds: t = 0.75 gives n = 2 and local = 0.15. The min keeps the
        // index inside the four notes, whatever rounding does at the end of the clip.
        const int n = std::min(3, static_cast<int>(t / 0.3));
        const double local = t - n * 0.3;
        // Each note decays exponentially, to about 0.17 after 0.3 seconds. The second factor ramps
        // it up over the first 5 ms, because a note starting at full level in the middle of a wave
        // would click.
        const double env = std::exp(-local * 6) * std::min(1.0, local * 200);
        // The last tenth of a second fades to silence: at t = 1.15 the factor is 0.5.
        const double fade = std::min(1.0, (1.2 - t) * 10);
        // The two weights add up to 0.5, so the mix stays within half of full scale.
        s[i] = fade * (0.35 * env * std::sin(2 * pi * notes[n] * t) + 0.15 * std::sin(2 * pi * 130.81 * t));
    }
    return to_pcm(s);
}

// A short spoken-like chirp: a formant sweep in two syllables.
Pcm voice_test_clip() {
    std::vector<double> s(static_cast<size_t>(44100 * 0.7));
    // The pitch moves all the time, so the phase is summed sample by sample. Computing it as
    // frequency times t would make the pitch jump whenever the frequency changes.
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / 44100;
        const bool second = t > 0.35;
        const double local = second ? t - 0.35 : t;
        // local * 9 runs through about half a sine wave per syllable, so the pitch rises and falls
        // once: 220 to 280 and back in the first syllable, 180 to 240 and back in the second.
        const double f = (second ? 180 : 220) + 60 * std::sin(local * 9);
        phase += 2 * pi * f / 44100;
        // A half sine swells and fades each syllable within 0.33 seconds. The min then holds it at
        // zero until 0.35, which leaves a short gap between the two.
        const double env = std::sin(std::min(1.0, local / 0.33) * pi);
        // Overtones make the tone buzz like a voice. The syllables differ in the last one, the
        // fourth harmonic against the fifth, which changes their colour as a vowel would.
        const double buzz = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase) +
                            0.2 * std::sin((second ? 5 : 4) * phase);
        s[i] = 0.3 * env * buzz;
    }
    return to_pcm(s);
}

}  // namespace

// ---------------------------------------------------------------- texts

std::string return_percentage(double value) { return std::to_string(std::lround(value * 100)) + " %"; }

std::string menu_percent_text(double value) {
    const double v = value * 100;
    const double r = std::round(v);
    char buf[64];
    // Products such as 0.57 * 100 come out as 56.99999999999999, so a value this close to a whole
    // number counts as whole and shows as 57%, not 57.00%.
    if (std::fabs(v - r) < 1e-9) std::snprintf(buf, sizeof buf, "%.0f%%", r);
    else std::snprintf(buf, sizeof buf, "%.2f%%", v);
    return buf;
}

std::string return_volume_master(Game& g) { return return_percentage(globals(g).setting_volume_master); }
std::string return_volume_music(Game& g) { return return_percentage(globals(g).setting_volue_music); }
std::string return_volume_fx(Game& g) { return return_percentage(globals(g).setting_volue_fx); }
std::string return_volume_voice(Game& g) { return return_percentage(globals(g).setting_volue_voice); }
std::string return_rumble(Game& g) { return return_percentage(globals(g).setting_gamepad_rumble); }
std::string return_dead_zones(Game& g) { return return_percentage(globals(g).setting_gp_dead_zones); }
std::string return_subtitle_size(Game& g) { return return_percentage(globals(g).setting_subtitle_size); }
std::string return_screenshake(Game& g) {
    return std::to_string(std::lround(globals(g).setting_screenshake * 100)) + "%";
}
std::string return_gamespeed(Game& g) {
    return return_percentage(globals(g).save_game_speed) + "\n\n" + text(g, "menu_gamespeed_tooltip");
}
std::string return_sleep_margin(Game& g) { return std::to_string(globals(g).setting_sleep_margin); }
std::string return_difficulty_as_text(Game& g) {
    return choice_text(g, globals(g).save_difficulty,
                       {"menu_difficulty-1", "menu_difficulty-2", "menu_difficulty-3", "menu_difficulty-4"});
}
std::string return_postprocessing(Game& g) {
    return choice_text(g, globals(g).setting_post_processing, {"menu_off", "menu_low", "menu_medium", "menu_ultra"});
}
std::string return_particles(Game& g) {
    return choice_text(g, globals(g).setting_visual_details, {"menu_off", "menu_low", "menu_medium", "menu_ultra"});
}
std::string return_subtitle(Game& g) {
    return choice_text(g, globals(g).setting_subtitles,
                       {"menu_off", "menu_show-at-bottom", "menu_show-at-top", "menu_show-automatic"});
}
std::string return_mobile_control(Game& g) {
    return choice_text(g, globals(g).setting_mobile_control,
                       {"menu_mobile_controls_fixed_joystick", "menu_mobile_controls_move_joystick"});
}
std::string return_onofftext(Game& g, double value) { return text(g, value >= 1 ? "menu_on" : "menu_off"); }
std::string return_input(const std::string& value) { return value; }
std::string mirror_text_input(const std::string& value) { return value; }
// A switch instead of choice_text, because the modes are not consecutive: 2 has no text and gives
// an empty one, like any other unknown value.
std::string return_window_mode(Game& g) {
    switch (globals(g).setting_window_mode) {
    case 0: return text(g, "menu_fullscreen");
    case 1: return text(g, "menu_windowed-fullscreen");
    case 3: return text(g, "menu_windowed");
    default: return {};
    }
}
std::string return_vsync(Game& g) { return return_onofftext(g, globals(g).setting_vsync ? 1 : 0); }

// ---------------------------------------------------------------- preselection

int preselect_difficulty(Game& g) { return 3 - globals(g).save_difficulty; }
// The entries are not in the order of the stored values: method 1 is entry 0, method 0 is entry 1,
// and the rest fall to entry 2.
int preselect_timingmethod(Game& g) {
    const int m = globals(g).setting_timing_method;
    return m == 1 ? 0 : (m == 0 ? 1 : 2);
}
int preselect_window_mode(Game& g) { return std::clamp(globals(g).setting_window_mode, 0, 1); }
int preselect_postprocessing(Game& g) { return globals(g).setting_post_processing; }
int preselect_partilces(Game& g) { return globals(g).setting_visual_details; }
int preselect_vsync(Game& g) { return globals(g).setting_vsync ? 1 : 0; }
int preselect_subtitle(Game& g) { return globals(g).setting_subtitles; }
int preselect_mobile_control(Game& g) { return globals(g).setting_mobile_control; }
int preselect_autodifficulty(Game& g) { return globals(g).save_auto_difficulty ? 1 : 0; }
int preselect_explore_mode(Game& g) { return globals(g).save_exploration_mode ? 1 : 0; }
int preselect_ai_predictions(Game& g) { return globals(g).setting_show_ai_predictions ? 1 : 0; }
int preselect_sr_timer_game(Game& g) { return globals(g).setting_speedrun_timer_game ? 1 : 0; }
int preselect_sr_timer_chapter(Game& g) { return globals(g).setting_speedrun_timer_chapter ? 1 : 0; }
int preselect_sr_timer_level(Game& g) { return globals(g).setting_speedrun_timer_level ? 1 : 0; }
int preselect_sr_fps_counter(Game& g) { return globals(g).setting_speedrun_show_fps ? 1 : 0; }
int preselect_sr_training_mode(Game& g) { return globals(g).save_speedrun_training_mode ? 1 : 0; }

// ---------------------------------------------------------------- set scripts

void set_timing_method(Game& g, int value) {
    // Methods 1 and 2 both select FrameTiming::vsync here, so afterwards only the stored value
    // tells them apart.
    globals(g).setting_timing_method = value;
    g.set_timing(value == 0 ? FrameTiming::sleep : FrameTiming::vsync);
}
void set_window_mode(Game& g, int value) { services(g).set_window_mode(g, value); }
void set_vsync(Game& g, bool value) {
    globals(g).setting_vsync = value;
    // The setting is stored even when there is no window to apply it to.
    if (Window* w = g.backend.window.get()) w->set_vsync(value);
}
// The particles choice lives in setting_visual_details, the field that return_particles and
// preselect_partilces read back.
void set_particles(Game& g, int value) { globals(g).setting_visual_details = value; }
void set_subtitle(Game& g, int value) { globals(g).setting_subtitles = value; }
void set_mobile_control(Game& g, int value) { globals(g).setting_mobile_control = value; }
void set_autodifficulty(Game& g, bool value) { globals(g).save_auto_difficulty = value; }
void set_explore_mode(Game& g, bool value) { globals(g).save_exploration_mode = value; }
void set_sr_timer_game(Game& g, bool value) { globals(g).setting_speedrun_timer_game = value; }
void set_sr_timer_chapter(Game& g, bool value) { globals(g).setting_speedrun_timer_chapter = value; }
void set_sr_timer_level(Game& g, bool value) { globals(g).setting_speedrun_timer_level = value; }
void set_sr_fps_counter(Game& g, bool value) { globals(g).setting_speedrun_show_fps = value; }
void set_sr_training_mode(Game& g, bool value) { globals(g).save_speedrun_training_mode = value; }
void settings_save(Game& g) { services(g).save_settings(g); }

// ---------------------------------------------------------------- change scripts

void apply_volumes(Game& g) { audio_set_group_gains(g); }

void apply_game_speed(Game& g, double value) {
    Globals& gl = globals(g);
    gl.save_game_speed = stored_range(&Globals::save_game_speed).clamp(value);
    // The clamped value is passed on, not the argument, so the running speed and the stored one
    // agree.
    g.set_game_speed(gl.save_game_speed);
}

void change_volume_master(Game& g, double step) {
    step_clamped(globals(g), &Globals::setting_volume_master, step);
    apply_volumes(g);
    play_master_test_sounds(g);
}
void change_volume_music(Game& g, double step) {
    step_clamped(globals(g), &Globals::setting_volue_music, step);
    apply_volumes(g);
    VoiceId v = play_once(g, snd_music_check);
    if (v >= 0) audio_sound_gain_music(g, v, 1, 0);
}
void change_volume_fx(Game& g, double step) {
    step_clamped(globals(g), &Globals::setting_volue_fx, step);
    apply_volumes(g);
    play_fx_test_sound(g);
}
void change_volume_voice(Game& g, double step) {
    step_clamped(globals(g), &Globals::setting_volue_voice, step);
    // No apply_volumes here, as the voice volume is not among the gains it sets;
    // audio_sound_gain_voice handles it for the sample itself.
    play_voice_test_sound(g);
}
void change_rumble(Game& g, double step) {
    Globals& gl = globals(g);
    step_clamped(gl, &Globals::setting_gamepad_rumble, step);
    // Older pulses go first, or quick steps would leave several of them driving the gamepads at
    // different strengths.
    g.each<rumble_test>([&](rumble_test& r) { g.destroy(&r); });
    // The strength is filled in after creation, in time for the pulse's first step. A rumble
    // setting of 1.5 would still pulse at 1.
    if (rumble_test* r = g.create_depth<rumble_test>(0, 0, 0)) r->strength = std::min(gl.setting_gamepad_rumble, 1.0);
    click(g);
}
void change_screenshake(Game& g, double step) {
    step_clamped(globals(g), &Globals::setting_screenshake, step);
    click(g);
}
void change_dead_zones(Game& g, double step) {
    step_clamped(globals(g), &Globals::setting_gp_dead_zones, step);
    click(g);
}
void change_subtitle_size(Game& g, double step) {
    step_clamped(globals(g), &Globals::setting_subtitle_size, step);
}
void change_gamespeed(Game& g, double step) { apply_game_speed(g, globals(g).save_game_speed + step); }
void change_sleep_margin(Game& g, double step) {
    Globals& gl = globals(g);
    const StoredRange r = stored_range(&Globals::setting_sleep_margin);
    // The field is an int, so step_clamped does not fit. From 5, a step of 10 gives 6, while a
    // step of 4 gives 5.4 and rounds back to 5.
    gl.setting_sleep_margin = static_cast<int>(std::lround(r.clamp(gl.setting_sleep_margin + step / 10)));
    g.set_sleep_margin_ms(gl.setting_sleep_margin);
}

// ---------------------------------------------------------------- test sounds

void play_master_test_sounds(Game& g) {
    // Each sound is tested on its own, so one that does not start leaves the other two unaffected.
    if (VoiceId v = play_once(g, snd_jump); v >= 0) audio_sound_gain_voice(g, v, 1, 0);
    if (VoiceId v = play_once(g, snd_fail); v >= 0) audio_sound_gain_fx(g, v, 1, 0);
    if (VoiceId v = play_once(g, snd_music_check); v >= 0) audio_sound_gain_music(g, v, 1, 0);
}
void play_music_test_sound(Game& g) {
    VoiceId v = play_once(g, snd_music_check);
    // The gain goes straight to the device, which may be absent, hence the extra test.
    if (AudioDevice* a = g.sounds().device(); a && v >= 0) a->set_gain(v, 1, 0);
}
void play_fx_test_sound(Game& g) {
    if (VoiceId v = play_once(g, snd_fail); v >= 0) audio_sound_gain_fx(g, v, 1, 0);
}
void play_voice_test_sound(Game& g) {
    if (VoiceId v = play_once(g, snd_voice_test); v >= 0) audio_sound_gain_voice(g, v, 1, 0);
}

// ---------------------------------------------------------------- the rumble pulse

void rumble_test::create() {
    persistent = true;
    visible = false;
}
void rumble_test::step() {
    Game& g = game();
    // The test comes before the decrement, so ten steps vibrate, with the counter at 10 down to 1,
    // and the eleventh destroys the pulse.
    if (frames_left_-- > 0) vibrate_connected_pads(g, strength, strength);
    else g.destroy(this);
}
// Sends zero strength whether the pulse ran out in step or was replaced by change_rumble, so that
// the gamepads are not left at the last strength sent.
void rumble_test::clean_up() { vibrate_connected_pads(game(), 0, 0); }

// ---------------------------------------------------------------- reset

void reset_all_settings(Game& g) {
    FileSystem& f = g.files();
    // A file that is not there is skipped silently; one that cannot be deleted is logged, and the
    // restart goes ahead all the same.
    for (const char* name : {keybindings_file, settings_file_name})
        if (f.exists(name) && !f.remove(name)) g.log(std::string("could not delete ") + name);
    // Has to come last: the defaults return only if the files are gone when the game starts again.
    g.game_restart();
}

void register_settings_scripts(Game& g) {
    g.kinds.add<rumble_test>("rumble_test");
    Sounds& s = g.sounds();
    // Each clip is handed over as the function that builds it. Its group matches the gain function
    // its tests use, music for the one and voice for the other.
    s.add_generated(snd_music_check, [] { return music_check_clip(); }, SoundGroup::music);
    s.add_generated(snd_voice_test, [] { return voice_test_clip(); }, SoundGroup::voice);
}

}  // namespace vk
