#pragma once
#include "runtime/game.hpp"
#include "runtime/sounds.hpp"

namespace vk {

// Game-wide music values. Every controller's creation sets `music_pitch` to 1; bosses and the
// credits move it during play. Each controller's track plays at `music_pitch` times its own.
struct MusicGlobals {
    double music_pitch = 1;
};
inline MusicGlobals& music_globals(Game& g) { return g.state<MusicGlobals>(); }

// A music controller: plays at most one track and one ambience loop, fades them in and out, and
// lives across rooms (it is persistent) until it has faded out after being disabled, until its
// jingle ends, or until music_destroy_all. Every controller kind derives from this one; most only
// configure it in user operation 0 (configure()).
//
// Creation, in this order: the global `music_pitch` becomes 1; the kind's configuration runs;
// during the water run (outside `SecretPump`, `menu`, `main_menu_dark` and `EndGameCredits`)
// `play_underwater_ambience` is inverted, and when it is set the ambience becomes the underwater
// ambience loop at multiplier 0.4; then the take-over: every other controller is visited, and one
// that plays the same music (same track and ambience) and is enabled disables the newcomer, every
// other is disabled. A disabled newcomer removes itself at once; an enabled one starts its track
// and ambience at gain 0 (looping unless it is a jingle).
//
// Step, every frame, in creation order with every other instance: while enabled, outside the
// pause-menu room `menu`, a non-jingle track or ambience that ended is started again and a paused
// one resumed (in `menu` they are left as they are: a track paused by the pause menu stays
// paused there and resumes where it stopped when play goes on), and `current_volume` rises by
// `fade_in_speed` to at most 1. While disabled it falls by `fade_out_speed`; at 0 or below the
// sounds stop and the controller removes itself. A jingle whose track ended removes itself. Then
// the track's music-channel gain becomes `current_volume`^2 x `play_music_volume_multi` and its
// pitch the global `music_pitch` x `music_pitch`; the ambience's effects-channel gain becomes
// `current_volume`^2 x `play_ambience_volume_multi`. Removal at any time stops both sounds.
class music_parent : public Instance {
public:
    music_parent();

    bool enabled = true;
    double current_volume = 0;
    SoundAsset play_music = no_sound_asset;
    SoundAsset play_ambience = no_sound_asset;
    double play_music_volume_multi = 1;
    double play_ambience_volume_multi = 1;
    double fade_in_speed = 0.01;   // volume per frame: a default fade lasts 100 frames
    double fade_out_speed = 0.01;
    bool is_jingle = false;
    double music_pitch = 1;
    bool play_underwater_ambience = false;
    // The playing sounds, -1 while none. The level styler follows the beat of the first
    // controller's `playing_music` (music_track_position).
    VoiceId playing_music = -1;
    VoiceId playing_ambience = -1;

    // Two controllers play the same music when their track and ambience are the same, whatever
    // their kinds.
    bool same_music(const music_parent& o) const {
        return play_music == o.play_music && play_ambience == o.play_ambience;
    }

    void create() override;
    void step() override;
    void clean_up() override;
    // 0: the kind's configuration (runs once, during creation).
    void user(int n) override;

protected:
    // The kind's track, ambience and settings. The base plays the main theme at multiplier 1, so
    // that it can stand in a room by itself.
    virtual void configure();
    // Step 4: the track's gain and pitch, every frame.
    virtual void apply_track_gain();
    // The take-over and the start (creation steps 4 to 6). False when this controller removed itself.
    bool take_over_and_start();
    // The underwater ambience loop at multiplier 0.4, in place of any other ambience.
    void take_underwater_ambience();
    bool water_run();
    // False for a manual controller until its user operation 1 starts it: it neither plays nor
    // fades in before that, and removes itself when disabled.
    bool started = false;

private:
    void keep_playing(VoiceId& voice, SoundAsset sound, double priority);
};

// The controller kinds, each with its configuration (music_kinds.cpp). Multipliers are
// `play_music_volume_multi`; the water run (`save_pump_is_inverted`) changes some of them.
class music_main : public music_parent { void configure() override; };  // main theme 0.75; water run: underwater theme 0.9
class music_underwater : public music_parent { void configure() override; };  // underwater theme 0.9, underwater ambience; water run: main theme 0.75
class music_underwater_dark : public music_parent { void configure() override; };  // quiet theme 0.6, underwater ambience
class music_underwater_NoHope : public music_parent { void configure() override; };  // no-hope theme 1, underwater ambience
class music_underwater_shooter : public music_parent { void configure() override; };  // combat theme 1, the underwater ambience loop at 0.4
class music_LightOceanUnderw : public music_parent { void configure() override; };  // light-ocean theme 1, underwater ambience
class music_MamaSquid : public music_parent { void configure() override; };  // Mama Squid theme 1.2, underwater ambience; water run: pitch 1.2
class music_helpy : public music_parent { void configure() override; };  // Helpy theme 1.25; water run: pitch 0.7
class music_MrDance : public music_parent { void configure() override; };  // Mr Dance theme 1.4
class music_BlockyBoss : public music_parent { void configure() override; };  // blocky-boss theme 1; water run: pitch 0.5
class music_final_boss : public music_parent { void configure() override; };  // final-boss theme 1; water run: pitch 0.85
class music_silent : public music_parent { void configure() override; };  // quiet theme 0.6
class music_crazy : public music_parent { void configure() override; };  // light-suffering theme 1
class music_LightOcean : public music_parent { void configure() override; };  // light-ocean theme 1
class music_NoHope : public music_parent { void configure() override; };  // no-hope theme 0.7
class music_disco : public music_parent { void configure() override; };  // disco theme 0.95
class music_disco_silent : public music_parent { void configure() override; };  // quiet disco theme 0.7
class music_bubble_gum : public music_parent { void configure() override; };  // nanobot theme 0.9; water run: pitch 0.85
class music_shooter : public music_parent { void configure() override; };  // combat theme 1; water run: pitch 0.85
class music_WaitingForHorizon : public music_parent { void configure() override; };  // horizon theme 1.2
class music_winter : public music_parent { void configure() override; };  // winter theme 0.75; water run: pitch 0.75
class music_tension : public music_parent { void configure() override; };  // tension theme 1
class music_level_editor : public music_parent { void configure() override; };  // level-editor theme 1
class music_ArtificialFun : public music_parent { void configure() override; };  // artificial-fun theme 1, starts at volume 1
class music_InBrainSoundscape : public music_parent { void configure() override; };  // no track; the in-brain ambience loop at 0.5
class music_nothing : public music_parent { void configure() override; };  // nothing: its arrival fades every other controller out
// Jingles: they play once, fade in within a frame and end by themselves. The victory jingles
// first set every controller's fade-out speed to 0.5 (the music before them is gone within two
// frames), then their own to 0.001; the start-up jingle halves every fade-out speed instead.
class music_BossVictory : public music_parent { void configure() override; };  // boss-victory jingle 1.6
class music_SquidKill : public music_parent { void configure() override; };  // Squid-kill jingle 1.89
class music_GameStart : public music_parent { void configure() override; };  // logo theme 1.15, the logo effect as ambience

// The light-suffering scenes' controller: the light-suffering theme of music_crazy.
class music_LightPain : public music_crazy {};

// What the two credits kinds share: their track's gain is (`current_volume` x multiplier)^2,
// set directly rather than through the music channel, and its pitch is left alone. Not a kind
// of its own: both credits kinds extend `music_parent`.
class CreditsMusicController : public music_parent {
protected:
    void apply_track_gain() override;
};
class music_credits : public CreditsMusicController { void configure() override; };       // credits track 2.5, plays once, starts at volume 0.75
class music_FINALcredits : public CreditsMusicController { void configure() override; };  // horizon theme 1.4, plays once, starts at volume 1

// The editor levels' controller, configured by its creator at run time. Its creation only sets
// the global `music_pitch` to 1; the creator then sets `play_music`, `music_pitch` (and
// `music_pitch_target`, `play_underwater_ambience`, `play_music_volume_multi`) and runs user
// operation 1, which takes the underwater ambience loop at 0.4 when asked for or when the room's
// styler is the underwater one (the water-run inversion does not apply), then takes over and
// starts as every controller does. Until then it plays nothing, though it counts as a controller
// for every newcomer's take-over (and one that disables it removes it).
//
// Once started, its pitch follows `music_pitch_target` (when above 0) by 0.02 per frame, so a
// music trigger that keeps the running track can still bend its pitch.
class music_manual : public music_parent {
public:
    double music_pitch_target = 0;  // 0: none

    void create() override;
    void step() override;
    void user(int n) override;
};

// Placed in rooms: when the player touches it and no `music_nothing` exists, it creates one,
// which fades every other controller out.
class stop_playing_music_trigger : public Instance {
public:
    stop_playing_music_trigger() { visible = false; }
    void create() override;
    void step() override;
};

// The first controller in creation order, or nullptr.
music_parent* music_first(Game& g);
// The position in seconds of the first controller's playing track; 0 when none plays. The level
// styler's beat clock reads it once per begin step.
double music_track_position(Game& g);
// Every controller fades out (disabled, fade-out speed 0.01).
void music_fade_out_all(Game& g);
// Every controller is removed at once, without fading (leaving for the level select, the
// frustration room or the credits from a menu); their sounds stop with them.
void music_destroy_all(Game& g);

// Registers the sound helpers' and music controllers' kinds and sprite, and installs
// music_fade_out_all as the persistent controller's hook. Runs once per Game, after register_input.
void register_sound(Game& g);
// Starts making the start room's tracks on worker threads, so that the first frame finds them made,
// then every other generated sound but the looping tracks (effects, ambiences, jingles: from under
// a millisecond to a quarter of a second each to make, first played at a room's start or in the
// middle of play), so that no frame makes one at its first play. Looping tracks are made ahead at
// their first play. For the game's executables; tests and tools that never play leave every sound
// to its first play.
void make_start_sounds_ahead(Game& g);

}  // namespace vk
