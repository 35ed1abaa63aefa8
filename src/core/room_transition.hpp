#pragma once
#include <functional>
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Room changes through a fade: the screen darkens over 50 frames, the room changes while it is
// black, and it lightens over 50 frames in the new room. The fade is the object `level_transition`,
// of which at most one exists; it lives across the room change and removes itself once the new
// room is fully visible. While one exists every further request is dropped without any effect, so
// the first request of a frame wins.

// A fade reaches the voice lines (a level start once the new room is fully visible and has a
// player), the menus (the comment dialog at the switch into `S_01_lights` or `B_12_after_boss`) and
// the fonts (the banner's font; a reload at the switch of a fade out of the credits) through their
// seams (core/seams.hpp).

// Sound names the fade plays when they exist.
inline constexpr const char* snd_level_transition = "snd_level_transition";
inline constexpr const char* snd_entering_secret = "snd_entering_secret";
inline constexpr const char* snd_shortcut = "snd_shortcut";

inline constexpr int transition_steps = 50;  // frames to black, and frames back

// The fade. Created on the layer "FadeOutIn" (at its depth when the room lacks it), persistent.
class level_transition : public Instance {
public:
    level_transition();

    RoomId target_room = no_room;
    RoomId startedin_room = no_room;
    double blend_speed = 0.02;
    // Darkness, 0 clear to 1 black. Moves by whole steps of 1/50; a caller may set it to 1 right
    // after the request, and the room then changes on the first step.
    double blend = 0;
    bool went_to_next_room = false;
    bool show_speedrun_timers = false;
    // The speedrun timers as they stood when the fade began (the split timers).
    double sr_game = 0, sr_chapter = 0, sr_level = 0;
    bool bUsingShortcut = false, bEnteringSecret = false, bEnteringBonusLvl = false;
    std::string txtUsingShortcut, txtEnteringSecret, txtEnteringBonusLvl;

    void create() override;
    void step() override;
    void draw() override;
    void draw_gui() override;

    // Steps of darkness taken, 0 to 50; `blend` is always steps / 50 after a step.
    int steps() const { return steps_; }

private:
    void switch_room();
    int steps_ = 0;
};

// The same as fade_to_room_ext(room, false).
level_transition* fade_to_room(Game& g, RoomId room);
// Requests a fade to `room`. While a transition exists the request is dropped without any effect;
// a room that does not exist is dropped too (with a line in game.log). Otherwise the current room
// becomes `coming_from_room`, and a secret room (level type 4) shows the secret banner and plays its
// sound, a tower-defence or bonus-puzzle room (5, 6) the bonus banner, `is_shortcut` the shortcut
// banner and sound. Returns the new transition, or nullptr when the request was dropped.
level_transition* fade_to_room_ext(Game& g, RoomId room, bool is_shortcut);

// The five first rooms of the chapters in the level table: entering one resets the chapter timer.
bool is_chapter_start_room(Game& g, RoomId room);

// Plays a sound by name at a priority with an effect gain (`audio_sound_gain_fx`); -1 when it did
// not play.
VoiceId play_fx_with_priority(Game& g, const std::string& name, double priority, double gain);

}  // namespace vk
