#pragma once
#include <functional>
#include <string>

#include "runtime/game.hpp"

namespace vk {

// What input's pages and trigger names ask of the text subsystem above it, installed by that
// subsystem at setup (register_loca). The defaults let input run alone: a key reads as itself and
// the talk font leaves the current font in place.
struct InputTextHooks {
    // The text of a key in the text language.
    std::function<std::string(Game&, const std::string&)> text;
    // Makes the font of Squid's talk the current font (the on-screen editors' labels).
    std::function<void(Game&)> use_talk_font;
    // True while the text language runs right to left, its texts prepared in visual order.
    std::function<bool(Game&)> right_to_left;
};

inline std::string input_text(Game& g, const std::string& key) {
    const InputTextHooks& h = g.state<InputTextHooks>();
    return h.text ? h.text(g, key) : key;
}
inline bool input_text_right_to_left(Game& g) {
    const InputTextHooks& h = g.state<InputTextHooks>();
    return h.right_to_left && h.right_to_left(g);
}
inline void input_use_talk_font(Game& g) {
    const InputTextHooks& h = g.state<InputTextHooks>();
    if (h.use_talk_font) h.use_talk_font(g);
}

}  // namespace vk
