#pragma once
#include <string>
#include <vector>

namespace vk {

// A voice key Squid speaks, or a random family of `count` numbered variants (`digits` wide).
struct VoiceKeyEntry {
    std::string key;
    int count = 0;  // 0: the key itself
    int digits = 3;
};

// Every key the voice-line player, the death, win and level-start comments, the player's own
// moments and the demo room try,
// with the random families as families.
std::vector<VoiceKeyEntry> voice_key_catalogue();
// The same with every family written out as its variant keys, without repeats, in catalogue order.
std::vector<std::string> voice_line_keys();

// The introduction lines of the demo room and of Squid's playground (`test_squid`).
inline constexpr const char* demo_room_intro_key = "demo_room_intro";
inline constexpr const char* playground_intro_key = "squid_playground_intro";

}  // namespace vk
