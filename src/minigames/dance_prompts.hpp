#pragma once
// The dance prompts: a rhythm game beside ordinary play. The driver `d_main` counts the music's
// beats and every few beats drops an arrow that falls toward its line; the player presses the
// arrow's direction inside a window around the line, or the snail dies. Prompts are drawn
// relative to the snail, so the arrow seems to fall onto it.
#include "minigames/minigames.hpp"

namespace vk {

// A new prompt's fall speed (px per frame) and widening of the window on each side (px).
struct PromptTuning {
    double speed, reaction_space;
};
PromptTuning prompt_tuning(int difficulty, bool community_level, double spd, double generous);
// Whether the slot numbered `dodouble` holds a prompt.
bool prompt_in_slot(int dodouble, int difficulty, bool community_level);

class d_main : public Instance {
public:
    double interval = -1;  // beats per slot; below 1 when the room set none
    int currentint = 0, dodouble = 0;
    bool paused = false, jump_arrows_only = false;
    // Set only on a driver tuned by the editor's action trigger; spd below 0 means none.
    double spd = -1, generous = 0;

    void create() override;
    void step() override;
    void user(int n) override;  // 0 the beat
    void draw() override;
    void destroy() override;

private:
    bool told_default_ = false;
};

class d_button_prompt : public Instance {
public:
    double additional_reaction_space = 0;
    double tilt = 0;  // the shake once past the window's upper edge, for the drawing

    void create() override;
    void step() override;
    void draw() override;
};

class d_button_prompt_fx : public Instance {
public:
    void create() override;
    void step() override;
    void draw() override;
};

void register_dance_prompts(Game& g);

}  // namespace vk
