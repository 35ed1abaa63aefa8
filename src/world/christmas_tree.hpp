#pragma once

#include "runtime/game.hpp"

namespace vk {

// A room goal: a tree that counts the baubles hanging on it. Once enough hang there (5 at
// difficulties 0 and 1, 2 at 2, 1 at 3) its lights come on and 360 frames later it fades to the
// next room of the order; that fade is no win of the player. While it waits it shows the count and,
// with no bauble at all, the hint "Die here!": a death of the snail on the tree's shape hangs a
// bauble where the snail burst (the tree notices the death in its next step).
class christmas_tree : public Instance {
public:
    christmas_tree();
    int required_balls_on_tree = 5;
    int balls_on_tree = 0;
    int next_level_timer = 0;
    // `save_deaths` when the tree last looked; a higher count is a death it has not seen.
    int deaths_seen = -1;
    double time = 0;  // drawing only

    void create() override;
    void step() override;
    void draw() override;
    bool complete() const { return balls_on_tree >= required_balls_on_tree; }
};

// A tree that is only drawn, always lit.
class christmas_tree_deco : public Instance {
public:
    christmas_tree_deco();
    double time = 0;  // drawing only
    void create() override;
    void draw() override;
};

// A glittering ball that swings for ever. On its first step it decides once whether it hangs on a
// tree (its origin inside a tree's shape); hanging, it counts on the room's first tree until it
// is destroyed.
class bauble : public Instance {
public:
    bauble();
    double rot_speed = 0;
    double glitter = 0;  // drawing only
    int on_tree = -1;    // -1 undecided, then 1 or 0

    void create() override;
    void step() override;
    void draw() override;
    void destroy() override;
};

void register_christmas_tree(Game& g);

}  // namespace vk
