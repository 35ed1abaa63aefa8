#pragma once

#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// A story fuse: touching it while it is active kills the snail once and breaks it (user operation
// 0), which clears its run-time flag for the rest of the run; the next life passes it safely.
// Its flag is read at creation, so a fuse broken once is created broken until the game restarts
// (the flags live in no file: loading a save never mends one). `active` false shows frame 1.
class fuse_parent : public Instance {
public:
    fuse_parent();
    bool active = true;
    double redfade = 0;
    uint32_t fuse_colour = 0;
    double time = 0;  // drawing only

    void create() override;
    void step() override;
    void draw() override;
    void user(int n) override;
    // The snail touched it: dies and breaks it (nothing when inactive, or the snail dead or won).
    virtual void touch(Instance& snail);

protected:
    // The flag this fuse clears; null for a fuse with no flag.
    virtual bool* flag() { return nullptr; }
    // Frame of "spr_fuse_signs": 0 light, 1 spike limits, 2 spike warnings, 3 speech.
    virtual int sign() const { return 0; }
    virtual void on_broken() {}
    void tint_and_fade();
};

// Every room of the run goes dark (the controller's room start reads the flag).
class fuse_light : public fuse_parent {
protected:
    bool* flag() override;
    int sign() const override { return 0; }
};
// Wall and air spikes stay out 10 frames instead of 30.
class fuse_spike_limits : public fuse_parent {
protected:
    bool* flag() override;
    int sign() const override { return 1; }
};
// Air-spike warnings take a random shape, and so do the spikes grown from them.
class fuse_spike_warnings : public fuse_parent {
protected:
    bool* flag() override;
    int sign() const override { return 2; }
};
// Clears `save_fuse_ai_voice`, whose only reader besides the fuse is a talk mechanism that nothing
// creates: breaking it changes nothing that can be heard.
class fuse_voice : public fuse_parent {
protected:
    bool* flag() override;
    int sign() const override { return 3; }
};

// A fuse that guards the secret after the final boss: created broken while Squid's heart is worn
// or fixed; breaking the last active one opens every manual door of the room. Upright at angle 0
// or turned at 90; full alpha, no sign. The snail's burst goes against its own motion.
class fuse_aftersecret : public fuse_parent {
public:
    void create() override;
    void step() override;
    void draw() override;
    void touch(Instance& snail) override;

protected:
    void on_broken() override;
};

// A false wall in front of the hidden passage to the fuse box: once the snail is past x 1800 it
// goes, with the floor light nearest to it, and a soft tick.
class secret_way_to_fuse_box : public Instance {
public:
    secret_way_to_fuse_box();
    void create() override;
    void step() override;
    void draw() override;
};

// How many after-secret fuses are still active, and the line each count brings.
int active_aftersecret_fuses(Game& g);

void register_fuses(Game& g);

}  // namespace vk
