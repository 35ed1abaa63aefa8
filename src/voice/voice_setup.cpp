/*
 * Wires the voice subsystem into a Game. register_voice records the voice-line object and its
 * by-name fields, runs the registration of each voice module, and places a SquidVoice in the
 * seams, where code that knows just the VoiceLines interface can call it. SquidVoice keeps no
 * state: its play, query and event methods forward to the free functions of the same name. Last,
 * two rooms get a configuration that hands their package its introduction key.
 */
#include "voice/voice_setup.hpp"

#include "core/seams.hpp"
#include "runtime/by_name.hpp"
#include "player/player_globals.hpp"
#include "styling/levelstyler.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/death_comments.hpp"
#include "voice/dialog_files.hpp"
#include "voice/difficulty_comments.hpp"
#include "voice/notes.hpp"
#include "voice/room_packages.hpp"
#include "voice/story_voice.hpp"
#include "voice/tutorial_voice.hpp"
#include "voice/voice_keys.hpp"
#include "voice/voice_player.hpp"
#include "voice/voice_sounds.hpp"
#include "voice/voice_triggers.hpp"
#include "voice/win_start_comments.hpp"

namespace vk {

namespace {

// The development rooms' placed `aivl_basics_package` (configuration entry 0) speaks their
// introduction.
constexpr int intro_config = 0;

// The voice lines as the rest of the game reaches them.
class SquidVoice : public VoiceLines {
public:
    bool built() const override { return true; }
    // The vk:: qualifier matters in these forwards: inside the class the bare name finds the
    // member first, so the call would recurse instead of reaching the free function.
    bool aivl_play(Game& g, const std::string& key, int importance) override { return vk::aivl_play(g, key, importance); }
    bool aivl_play_random(Game& g, const std::string& key, int importance, int count) override {
        return vk::aivl_play_random(g, key, importance, count);
    }
    // Callers through the interface cannot choose the interrupt mode; it is fixed to
    // vl_interrupt_drop here, and the two middle arguments are left empty.
    bool aivl_play_ext(Game& g, const std::string& key, int importance, bool allow_more_than_once) override {
        return vk::aivl_play_ext(g, key, {}, {}, importance, vl_interrupt_drop, allow_more_than_once);
    }
    // The free function reports a result that the level-start comments test; the interface drops
    // it.
    void aivl_play_queue(Game& g, const std::string& key, int importance) override {
        vk::aivl_play_queue(g, key, importance);
    }
    bool aivl_has_played(Game& g, const std::string& key) override { return vk::aivl_has_played(g, key); }
    void aivl_event_death(Game& g) override { vk::aivl_event_death(g); }
    void aivl_event_win(Game& g) override { vk::aivl_event_win(g); }
    void aivl_event_level_start(Game& g) override { vk::aivl_event_level_start(g); }
    void aivl_event_auto_difficulty_change(Game& g, int direction) override {
        vk::aivl_event_auto_difficulty_change(g, direction);
    }
    void aivl_event_manual_difficulty_change(Game& g, int change) override {
        vk::aivl_event_manual_difficulty_change(g, change);
    }
};

}  // namespace

void register_voice(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<aivl_parent>("aivl_parent");
    k.field("importance", &aivl_parent::importance);
    k.field("interrupt", &aivl_parent::interrupt);
    k.field("allow_more_than_once", &aivl_parent::allow_more_than_once);
    k.field("line_end_delay", &aivl_parent::line_end_delay);
    k.field("current_index", &aivl_parent::current_index);
    k.field("current_keyword", &aivl_parent::current_keyword);
    k.field("mood", &aivl_parent::mood);
    k.field("enddelay", &aivl_parent::enddelay);
    register_voice_triggers(g);
    register_tutorial_voice(g);
    register_staged_tutorial(g);
    register_story_voice(g);
    register_room_packages(g);
    register_dialog_files(g);
    register_notes(g);
    register_voice_sounds(g);
    seams(g).voice = std::make_unique<SquidVoice>();

    // The key replaces the package's default "X". It has to be set before the package's line
    // plays, because has_played_intro then stops further attempts.
    g.set_room_config("demo_room", intro_config, [](Instance& i) {
        set_field(i, "vl_intro", Value(std::string(demo_room_intro_key)));
    });
    g.set_room_config("test_squid", intro_config, [](Instance& i) {
        set_field(i, "vl_intro", Value(std::string(playground_intro_key)));
    });
}

}  // namespace vk
