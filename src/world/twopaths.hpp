#pragma once
#include "voice/voice_triggers.hpp"

namespace vk {

// The two voice regions of the room with two paths: Squid comments on the upper and the lower
// path when the snail enters it, and on a death inside it.
class t_twopaths_top : public aivl_trigger_parent {
public:
    // 0 entry: "twopaths_top"; 2 death inside: "twopaths_top_death", queued behind the entry line
    // when that was the last line started, else played.
    void user(int n) override;
};

class t_twopaths_bot : public aivl_trigger_parent {
public:
    // 0 entry: "twopaths_bot"; 2 death inside: "twopaths_bot_death" queued, only when the entry
    // line was the last line started.
    void user(int n) override;
};

// Registers both kinds (needs the voice regions registered).
void register_twopaths(Game& g);

}  // namespace vk
