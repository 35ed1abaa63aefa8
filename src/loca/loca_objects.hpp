#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Localised texts placed in rooms. The room's creation code sets the text key after creation and
// before the first frame; the text is looked up (and measured) when the one-frame countdown armed
// at creation runs out, so a later change of language shows from the next room entry on.

// The shared body of the two floating writings of the brain rooms (not a kind of its own, so that
// the heart confirmation's "every draw_text_in_brain" never reaches the after-kind).
class brain_writing : public Instance {
public:
    std::string loca_key;
    double max_width = 700, max_text_size = 2;
    std::string text;
    double text_width = 100;
    double time = 0;
    double parallax_move_with_cam = 0;
    double fadeout = 1;  // below 1 the writing fades out and then removes itself

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;

protected:
    // True when this kind shows in the current state of the adversary's heart.
    virtual bool shown(bool heart_fixed) const = 0;
};

// Shown only before the heart is fixed; the heart confirmation starts its fade-out.
class draw_text_in_brain : public brain_writing {
protected:
    bool shown(bool heart_fixed) const override { return !heart_fixed; }
};

// Shown only after the heart is fixed.
class draw_text_in_brain_after : public brain_writing {
protected:
    bool shown(bool heart_fixed) const override { return heart_fixed; }
};

// A text placed in a level: wrapped at `line_break_after`, scaled to at most `max_width`, drifting
// with a fixed parallax; right-to-left mode and "@#@" are honoured.
class draw_text_in_level : public Instance {
public:
    std::string loca_key;
    double max_width = 1700;
    double line_break_after = 1000;
    double parallax_move_with_cam = 0.2;
    std::string text;
    double text_width = 100;

    void create() override;
    void on_alarm(int n) override;
    void draw() override;
};

// A plain label that looks its text up every frame (the history room's timeline).
class timeline_text : public Instance {
public:
    std::string keyword;
    void draw() override;
};

// Registers the kinds above with their configurable fields and installs the localisation into the
// persistent controller's hooks (install_loca_services). Runs once from setup_game, after
// register_core.
void register_loca(Game& g);

}  // namespace vk
