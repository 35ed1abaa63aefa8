#pragma once
#include <array>
#include <optional>
#include <string>

#include "runtime/game.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {

// The game's tracks, ambience loops and jingles by role: each is a sound of the catalogue
// (data/sounds/<name>.ogg when shipped, else synthesised on first play). The moods differ by the
// kind of room they serve: tutorial, story, challenge, puzzle, boss, menu, underwater, disco.
namespace track {
inline constexpr const char* main_theme = "mus_main";                // story rooms
inline constexpr const char* underwater_theme = "mus_underwater";
inline constexpr const char* quiet_theme = "mus_quiet";              // puzzles, quiet rooms
inline constexpr const char* no_hope_theme = "mus_no_hope";
inline constexpr const char* combat_theme = "mus_combat";            // the shooter
inline constexpr const char* light_ocean_theme = "mus_light_ocean";  // tutorials, calm rooms
inline constexpr const char* mama_squid_theme = "mus_mama_squid";
inline constexpr const char* helpy_theme = "mus_helpy";
inline constexpr const char* mr_dance_theme = "mus_mr_dance";        // beats every 0.25 s
inline constexpr const char* blocky_boss_theme = "mus_blocky_boss";
inline constexpr const char* final_boss_theme = "mus_final_boss";
inline constexpr const char* light_suffering_theme = "mus_light_pain";
inline constexpr const char* disco_theme = "mus_disco";
inline constexpr const char* quiet_disco_theme = "mus_disco_quiet";
inline constexpr const char* nanobot_theme = "mus_nanobots";
inline constexpr const char* horizon_theme = "mus_horizon";
inline constexpr const char* winter_theme = "mus_winter";
inline constexpr const char* artificial_winter_theme = "mus_artificial_winter";
inline constexpr const char* tension_theme = "mus_tension";          // challenges
inline constexpr const char* level_editor_theme = "mus_level_editor"; // the editor, menus
inline constexpr const char* artificial_fun_theme = "mus_artificial_fun";
inline constexpr const char* credits_track = "mus_credits";          // plays once
inline constexpr const char* boss_victory_jingle = "mus_boss_victory";
inline constexpr const char* squid_kill_jingle = "mus_squid_kill";
inline constexpr const char* logo_theme = "mus_logo";                // a jingle
// Ambience loops and the logo's effect, in the effects group.
inline constexpr const char* underwater_ambience = "amb_underwater";
inline constexpr const char* in_brain_ambience = "amb_in_brain";
inline constexpr const char* logo_effect = "snd_logo_effect";
// The editor's "no music": a sound the editor plays at music multiplier 0.
inline constexpr const char* failure_sound = "snd_failure";
}  // namespace track

// The sound of a role's name; no_sound_asset (no track) when the game has no such sound.
SoundAsset music_track(Game& g, const std::string& name);

// The 23 tracks an editor level can choose (the level-music property), by index. Index 22 is the
// editor's silence: the failure sound, which its caller plays at music multiplier 0.
inline constexpr std::array<const char*, 23> leveleditor_music_tracks = {
    track::main_theme,           track::light_ocean_theme,  track::quiet_theme,
    track::light_suffering_theme, track::no_hope_theme,     track::combat_theme,
    track::blocky_boss_theme,    track::disco_theme,        track::quiet_disco_theme,
    track::mr_dance_theme,       track::underwater_theme,   track::mama_squid_theme,
    track::nanobot_theme,        track::helpy_theme,        track::winter_theme,
    track::artificial_fun_theme, track::tension_theme,      track::final_boss_theme,
    track::horizon_theme,        track::credits_track,      track::in_brain_ambience,
    track::artificial_winter_theme, track::failure_sound,
};

// The tempo, beat grid and length of a synthesised track, for objects that follow its beat;
// nothing for a sound that is no synthesised piece of music (an effect, a file of another name).
std::optional<MusicInfo> music_track_info(Game& g, SoundAsset track);

}  // namespace vk
