#pragma once
#include "runtime/game.hpp"

namespace vk {

// Input overriders rewrite the player's sampled input for one frame. In every step in which the
// player reads no file, it samples the gameplay input and then runs user operation 0 of every
// `input_overrider_parent` instance in instance order, before turning and moving the snail.
class input_overrider_parent : public Instance {
public:
    input_overrider_parent() { visible = false; }
};

// Pulls the snail toward the brain prop and leaves the room 300 frames after its creation; right
// of it the snail gets no input.
class input_override_to2ndwipe : public input_overrider_parent {
public:
    double timer = 300;
    void user(int n) override;
    void step() override;
};

// While one exists the self-destruct input does nothing.
class input_overrider_norestart : public input_overrider_parent {
public:
    void user(int n) override;
};

// Right of it the snail walks right by itself, faces where the user pushes and rises less.
class input_overrider_end : public input_overrider_parent {
public:
    void user(int n) override;
};

// Low gravity and endless air jumps once a dialog file has been opened in the room.
class decrease_gravity : public Instance {
public:
    decrease_gravity() { visible = false; }
    bool decrease_activated = false;
    void step() override;
};

void register_input_overriders(Game& g);

}  // namespace vk
