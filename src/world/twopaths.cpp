/*
 * Starts Squid's lines for the two path regions, using the last called line to decide whether a
 * death comment is queued, played or dropped.
 */
#include "world/twopaths.hpp"

#include "core/globals.hpp"
#include "runtime/kind.hpp"
#include "voice/voice_player.hpp"

namespace vk {

void t_twopaths_top::user(int n) {
    Game& g = game();
    if (n == 0) {
        aivl_play(g, "twopaths_top", 3);
    } else if (n == 2) {
        if (g.state<Globals>().last_called_voice_line == "twopaths_top") aivl_play_queue(g, "twopaths_top_death", 3);
        else aivl_play(g, "twopaths_top_death", 3);
    }
}

void t_twopaths_bot::user(int n) {
    Game& g = game();
    if (n == 0) aivl_play(g, "twopaths_bot", 3);
    else if (n == 2 && g.state<Globals>().last_called_voice_line == "twopaths_bot")
        aivl_play_queue(g, "twopaths_bot_death", 3);
}

void register_twopaths(Game& g) {
    // Both kinds name the voice region as their parent, so without it neither is registered and
    // the function returns quietly.
    if (g.kinds.id_of<aivl_trigger_parent>() == no_kind) return;
    g.kinds.add<t_twopaths_top, aivl_trigger_parent>("t_twopaths_top");
    g.kinds.add<t_twopaths_bot, aivl_trigger_parent>("t_twopaths_bot");
}

}  // namespace vk
