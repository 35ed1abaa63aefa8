#pragma once
#include <functional>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// A start or end script of a voice line: any callable, or empty for none.
using VoiceScript = std::function<void(Game&)>;

// Importance 0 to 3 (1 and 2 rate-limited); interrupt modes.
inline constexpr int vl_interrupt_drop = 0;     // dropped while any line object exists
inline constexpr int vl_interrupt_replace = 1;  // removes live lines of no higher importance
inline constexpr int vl_interrupt_queue = 2;    // appended to a live line that has started a recording

// Frames that must lie since the last accepted line (importance 1), and in sum since the last three
// (importance 2).
inline constexpr double vl_rate_limit_since_last = 2000;
inline constexpr double vl_rate_limit_since_last_three = 7000;

// What the voice lines ask of subsystems that are not always there. Installed by register_voice.
struct VoiceHooks {
    // Whether Squid's face exists in the room; lines are refused without it. The default asks for
    // an `ai_representation` while that kind is registered; while it is not (a game without the
    // face), the face counts as present unless the room holds `no_squid_in_this_level`.
    std::function<bool(Game&)> face_exists;
};
inline VoiceHooks& voice_hooks(Game& g) { return g.state<VoiceHooks>(); }
// Whether a line may be spoken as far as the face goes (the hook, else Squid's face).
bool voice_face_present(Game& g);

// Plays a voice line. In order: the heart gate, the repeat gate, the face gate, the rate gate; a
// refusal returns false and records nothing. Otherwise one `aivl_parent` is made with the line's
// parts (the key, or its "_A".."_G" parts), it settles with the live lines by `interrupt`, and the
// key is recorded as played (unless repeats are allowed). True when the line plays now or was
// appended to a live line. Synchronous: the first part has started before it returns.
bool aivl_play_ext(Game& g, const std::string& key, VoiceScript start_script, VoiceScript end_script, int importance,
                   int interrupt, bool allow_repeat);
bool aivl_play(Game& g, const std::string& key, int importance);
bool aivl_play_interrupt(Game& g, const std::string& key, int importance);
bool aivl_play_queue(Game& g, const std::string& key, int importance);

// The random family: a start number drawn from 1..count, then count tries with the number rising
// and wrapping to 1; the variant key is key + "_" + the number with three digits ("_007"), two in
// the short forms ("_07"). True at the first variant that plays. A count of 0 or less tries nothing.
bool aivl_play_random(Game& g, const std::string& key, int importance, int count);
bool aivl_play_random_short(Game& g, const std::string& key, int importance, int count);
bool aivl_play_random_can_repeat(Game& g, const std::string& key, int importance, int count);
bool aivl_play_random_can_repeat_queue(Game& g, const std::string& key, int importance, int count);
bool aivl_play_random_interrupt(Game& g, const std::string& key, int importance, int count);
bool aivl_play_random_queue(Game& g, const std::string& key, int importance, int count);
// First try at importance 2, later tries at importance 1.
bool aivl_play_random_automanage(Game& g, const std::string& key, int count);
bool aivl_play_random_automanage_short(Game& g, const std::string& key, int count);

// True when the played-key list holds key, or key + "_A".
bool aivl_has_played(Game& g, const std::string& key);
// Empties the played-key list and plays the game-start sound on the effects channel.
void reset_squids_voice_lines(Game& g);

// The variant key of a random family ("death_first", 2, 3 digits: "death_first_002").
std::string voice_variant_key(const std::string& key, int number, int digits);

// The start times of accepted lines (the persistent controller's `list_last_aivl_timings`, or a
// list of this subsystem's while no controller exists) and the clock they are counted in.
std::vector<double>& voice_timings(Game& g);
double voice_time(Game& g);

}  // namespace vk
