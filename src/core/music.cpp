#include "core/music.hpp"

#include <algorithm>

#include "runtime/by_name.hpp"
#include "runtime/sound_recipes.hpp"
#include "runtime/sounds.hpp"
#include "core/music_tracks.hpp"
#include "core/progress_globals.hpp"
#include "core/sound_gain.hpp"

namespace vk {

namespace {

// Music outranks every effect in the contest for voices; the ambience comes just after it.
constexpr double track_priority = 1.0;
constexpr double ambience_priority = 0.96;

bool voice_plays(Game& g, VoiceId v) {
    AudioDevice* dev = g.sounds().device();
    return v >= 0 && dev && dev->is_playing(v);
}

void stop_voice(Game& g, VoiceId& v) {
    if (AudioDevice* dev = g.sounds().device(); dev && v >= 0) dev->stop(v);
    v = -1;
}

}  // namespace

music_parent::music_parent() {
    persistent = true;
    visible = false;
}

void music_parent::user(int n) {
    if (n == 0) configure();
}

void music_parent::configure() {
    play_music = music_track(game(), track::main_theme);
    play_music_volume_multi = 1;
}

bool music_parent::water_run() { return progress_globals(game()).save_pump_is_inverted; }

void music_parent::take_underwater_ambience() {
    play_ambience = music_track(game(), track::underwater_ambience);
    play_ambience_volume_multi = 0.4;
}

void music_parent::create() {
    Game& g = game();
    music_globals(g).music_pitch = 1;
    user(0);
    // The water run turns the underwater ambience on where there was none and off where there
    // was one, except in the rooms that stand outside the run.
    if (water_run() && !in_room(g, "SecretPump") && !in_room(g, "menu") && !in_room(g, "main_menu_dark") &&
        !in_room(g, "EndGameCredits"))
        play_underwater_ambience = !play_underwater_ambience;
    if (play_underwater_ambience) take_underwater_ambience();
    take_over_and_start();
}

bool music_parent::take_over_and_start() {
    Game& g = game();
    // Every other controller is visited, so a newcomer that keeps an identical predecessor still
    // disables all whose music differs from its own.
    g.each<music_parent>([this](music_parent& other) {
        if (&other == this) return;
        if (other.enabled && same_music(other)) enabled = false;
        else other.enabled = false;
    });
    if (!enabled) {
        instance_destroy();
        return false;
    }
    started = true;
    playing_music = g.sounds().play(play_music, track_priority, !is_jingle);
    audio_sound_gain_music(g, playing_music, 0, 0);
    playing_ambience = g.sounds().play(play_ambience, ambience_priority, !is_jingle);
    audio_sound_gain_fx(g, playing_ambience, 0, 0);
    return true;
}

void music_parent::keep_playing(VoiceId& voice, SoundAsset sound, double priority) {
    if (sound == no_sound_asset) return;
    Game& g = game();
    if (!voice_plays(g, voice)) {
        voice = g.sounds().play(sound, priority, true);
        return;
    }
    AudioDevice* dev = g.sounds().device();
    if (dev->is_paused(voice)) dev->resume(voice);
}

void music_parent::step() {
    // A manual controller waits for its start; disabled before it, it goes at once.
    if (!started && enabled) return;
    Game& g = game();
    if (enabled) {
        // In the pause-menu room the sounds stay as the menu left them (paused); back in play
        // they resume where they stopped. The menu pauses them on its way there, in a frame
        // whose room change is still pending, so that frame leaves them alone too.
        if (!is_jingle && !in_room(g, "menu") && !g.room_change_pending()) {
            keep_playing(playing_music, play_music, track_priority);
            keep_playing(playing_ambience, play_ambience, ambience_priority);
        }
        current_volume = std::min(1.0, current_volume + fade_in_speed);
    } else {
        current_volume -= fade_out_speed;
        if (current_volume <= 0) {
            instance_destroy();  // the clean-up stops both sounds
            return;
        }
    }
    if (is_jingle && play_music != no_sound_asset && !voice_plays(g, playing_music)) {
        instance_destroy();
        return;
    }
    apply_track_gain();
    audio_sound_gain_fx(g, playing_ambience, current_volume * current_volume * play_ambience_volume_multi, 0);
}

void music_parent::apply_track_gain() {
    Game& g = game();
    audio_sound_gain_music(g, playing_music, current_volume * current_volume * play_music_volume_multi, 0);
    if (AudioDevice* dev = g.sounds().device(); dev && playing_music >= 0)
        dev->set_pitch(playing_music, music_globals(g).music_pitch * music_pitch);
}

void music_parent::clean_up() {
    stop_voice(game(), playing_music);
    stop_voice(game(), playing_ambience);
}

// ---------------------------------------------------------------- helpers

music_parent* music_first(Game& g) { return g.kinds.id_of<music_parent>() == no_kind ? nullptr : g.first<music_parent>(); }

double music_track_position(Game& g) {
    music_parent* m = music_first(g);
    AudioDevice* dev = g.sounds().device();
    if (!m || !dev || !dev->is_playing(m->playing_music)) return 0;
    return dev->position(m->playing_music);
}

void music_fade_out_all(Game& g) {
    if (g.kinds.id_of<music_parent>() == no_kind) return;
    g.each<music_parent>([](music_parent& m) {
        m.enabled = false;
        m.fade_out_speed = 0.01;
    });
}

void music_destroy_all(Game& g) {
    if (g.kinds.id_of<music_parent>() == no_kind) return;
    g.each<music_parent>([](music_parent& m) { m.instance_destroy(); });
}

void make_start_sounds_ahead(Game& g) {
    Sounds& snd = g.sounds();
    // The credits are left to their first play: made beside the game they would add their mixing
    // buffers (over twice a looping track's) to its peak memory for the whole game.
    const SoundRecipes& recipes = g.state<SoundRecipes>();
    std::vector<SoundAsset> rest;
    for (size_t i = 0; i < snd.size(); ++i) {
        const SoundAssetDef& d = snd.def(static_cast<SoundAsset>(i));
        const SoundRecipe* r = recipes.find(d.name);
        const bool track = r && r->group == SoundGroup::music && (r->loop || d.name == track::credits_track);
        if (d.generate && !track) rest.push_back(static_cast<SoundAsset>(i));
    }
    for (const char* name : {track::main_theme, track::underwater_ambience})
        if (SoundAsset a = music_track(g, name); a != no_sound_asset) snd.make_ahead(a);
    snd.prepare_ahead(rest);
}

}  // namespace vk
