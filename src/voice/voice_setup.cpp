#include "voice/voice_setup.hpp"

#include "core/room_transition.hpp"
#include "player/named_fields.hpp"
#include "player/player_globals.hpp"
#include "styling/levelstyler.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/death_comments.hpp"
#include "voice/voice_keys.hpp"
#include "voice/voice_player.hpp"
#include "voice/voice_triggers.hpp"
#include "voice/win_start_comments.hpp"

namespace vk {

namespace {

// The development rooms' placed `aivl_basics_package` (configuration entry 0) speaks their
// introduction.
constexpr int intro_config = 0;

void install_hooks(Game& g) {
    PlayerHooks& p = player_hooks(g);
    p.aivl_play = [](Game& game, const std::string& k, int i) { return aivl_play(game, k, i); };
    p.aivl_play_random = [](Game& game, const std::string& k, int i, int n) {
        return aivl_play_random(game, k, i, n);
    };
    p.aivl_play_repeatable = [](Game& game, const std::string& k, int i, bool repeat) {
        return aivl_play_ext(game, k, {}, {}, i, vl_interrupt_drop, repeat);
    };
    p.aivl_has_played = [](Game& game, const std::string& k) { return aivl_has_played(game, k); };
    p.aivl_event_death = [](Game& game) { aivl_event_death(game); };
    p.aivl_event_win = [](Game& game) { aivl_event_win(game); };

    transition_hooks(g).aivl_event_level_start = [](Game& game) { aivl_event_level_start(game); };

    StylingHooks& s = g.state<StylingHooks>();
    s.aivl_play_random = [](Game& game, const std::string& k, int i, int n) { aivl_play_random(game, k, i, n); };
    s.aivl_play_queue = [](Game& game, const std::string& k, int i) { aivl_play_queue(game, k, i); };
    s.aivl_play = [](Game& game, const std::string& k, int i) { aivl_play(game, k, i); };
}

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
    install_hooks(g);

    g.set_room_config("demo_room", intro_config, [](Instance& i) {
        set_field(i, "vl_intro", Value(std::string(demo_room_intro_key)));
    });
    g.set_room_config("test_squid", intro_config, [](Instance& i) {
        set_field(i, "vl_intro", Value(std::string(playground_intro_key)));
    });
}

}  // namespace vk
