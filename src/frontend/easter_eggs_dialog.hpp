#pragma once
#include <string>

#include "player/input_overriders.hpp"
#include "runtime/game.hpp"

namespace vk {

// The many-deaths popup: after many deaths in one level one of three speakers offers the anger
// room. Yes leads there (and the level never counts deaths toward the offer again in this save
// slot); No closes the popup and starts the count anew. The room keeps running under it.
//
// A tap or a left click answers. On the desktop the keys and pads answer too: once the actions
// locked at the popup's opening are released, left and right choose an answer and the confirm
// action gives it; while the popup is open those inputs are taken from the snail, which is why the
// popup is an input overrider (the player runs its user operation 0 after sampling its input).
class easter_eggs_dialog : public input_overrider_parent {
public:
    int speaker = 0;  // 0 Squid, 1 Zezevi, 2 the unicorn
    std::string texts[3];
    std::string yes_text, no_text;
    // The answers' hit rectangles (centre, size), known after the first GUI draw; -1 until then.
    double yes_x = -1, yes_y = -1, yes_w = -1, yes_h = -1;
    double no_x = -1, no_y = -1, no_w = -1, no_h = -1;
    int selected = -1;  // the answer chosen by keys: 0 Yes, 1 No, -1 none yet

    void create() override;
    void step() override;
    void draw_gui() override;
    void destroy() override;
    void user(int n) override;  // 0: the keys' answer, and the snail's input taken away

    bool buttons_known() const { return yes_w >= 0 && no_w >= 0; }
    void answer_yes();
    void answer_no();
};

// The speaker's tint: Squid's pink, Zezevi's and the unicorn's colours of the level styler.
uint32_t easter_eggs_speaker_colour(Game& g, int speaker);

// Whether the room's name is not on the "!"-separated list of rooms where the offer was taken.
bool src_check_easter_eggs_draw(Game& g, const std::string& room);
// Appends "!" and the room's name to the list.
void src_add_easter_eggs_draw(Game& g, const std::string& room);

void register_easter_eggs_dialog(Game& g);

}  // namespace vk
