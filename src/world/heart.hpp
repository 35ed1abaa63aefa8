#pragma once

#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// Squid's broken heart in a story room. Touched by a snail that wears Squid's own heart (hat 7)
// while broken (frame 0), it opens the fix question. User operation 0 is the fix, raised only by
// the question's Yes: the flag, the falling heart hat, the open doors, the effects, and the image
// healing through frames 1 and 2 to 3 (one frame every 60).
class fixable_heart : public Instance {
public:
    fixable_heart();
    double time = 0;
    double start_angle = 0;
    VoiceId hum = -1;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void user(int n) override;
    void clean_up() override;
    void touch(Instance& snail);
};

// A full-screen yes/no question. No is preselected; input is taken from frame 70 on; any sideways
// press toggles; jump or confirm decides, and the jump stays invalid until released, so the
// closing press does not also make the snail jump. While it exists the snail reads no gameplay
// input (`reading_file`). `fix_heart_decision` is closed by the pause key as a No (the controller
// removes it); `reset_squid_decision` is not.
class yes_no_decision : public Instance {
public:
    yes_no_decision();
    std::string txt_header, txt_subheader, txt_yes, txt_no;
    bool yes_is_selected = false;
    int time = 0;

    void create() override;
    void step() override;
    void draw() override;
    void destroy() override;

protected:
    virtual const char* header_key() const { return "before_fixing_heart_prompt_h"; }
    virtual const char* subheader_key() const { return "before_fixing_heart_prompt_sub"; }
    virtual void on_yes() {}
};

class fix_heart_decision : public yes_no_decision {
protected:
    const char* header_key() const override { return "before_fixing_heart_prompt_h"; }
    const char* subheader_key() const override { return "before_fixing_heart_prompt_sub"; }
    // Fades Squid's writing in the brain and fixes the heart.
    void on_yes() override;
};

class reset_squid_decision : public yes_no_decision {
protected:
    const char* header_key() const override { return "before_resetting_prompt_h"; }
    const char* subheader_key() const override { return "before_resetting_prompt_sub"; }
    // Unfixes the heart, forgets the final credits and every played line, and starts the story
    // again in `T_01_first_contact`.
    void on_yes() override;
};

// The long burst of the fix: zero-one particles, rumble, shake and light flicker at full strength
// to frame 450, fading out by 550; AI sparks around the snail for the first 120 frames.
class heart_fixing_fx : public Instance {
public:
    heart_fixing_fx();
    int time = 0;
    void create() override;
    void step() override;
};

// A floor button that, once the heart is fixed, opens the reset question (and removes the room's
// trap-placing AI for the rest of the visit). It cannot reopen the question within 30 frames after
// the question closed.
class button_reset_squid : public Instance {
public:
    button_reset_squid();
    bool pressable = false;
    int coolidowndown = 0;
    bool touching_player = false;

    void create() override;
    void end_step() override;
    void draw() override;
    void user(int n) override;
};

void register_heart(Game& g);

}  // namespace vk
