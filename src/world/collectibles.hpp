#pragma once
#include <string>

#include "elements/power_grid.hpp"
#include "runtime/game.hpp"

namespace vk {

// The names of the exploration points that stand in rooms outside the level table (the hub, the
// story library and the last story file), in the order they are counted.
inline constexpr const char* extra_exploration_points[] = {"LearnToFly", "FinalDialogFile", "AfterFinalEndOfGame"};

// A hidden reward of a campaign room. Its name goes into the save once, for good: collecting it
// raises the hub's total when a hub exists, reports the achievements at 15, 30 and 46 names and
// saves at once, so a death right after loses nothing. Squid comments 60 frames later.
// Countdowns: 0 the look (one frame after creation and after the touch), 1 the comment.
class exploration_point : public Instance {
public:
    exploration_point();
    std::string name;
    bool collectable = false;
    bool can_trigger_squid_vl = true;
    double time = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    void touch(Instance& snail);

    // Whether the name is in the save already.
    bool known() const;

protected:
    void draw_point(double alpha);
};

// An exploration point that shows only near the snail: invisible at `range` px or more, fully
// visible within `range` - 100 px. It draws no glow and makes Squid say nothing.
class exploration_point_ranged : public exploration_point {
public:
    exploration_point_ranged();
    double range = 400;

    void draw() override;
    // The alpha factor at the given distance from the snail while collectable.
    double visibility(double distance) const;
};

// A coin of one attempt: touched, it flies into the snail and counts in the snail's
// `collected_smilies`; the in-place reset puts it back. Countdowns: 0 the look and the room's coin
// count, 1 the end of the flight.
class smiley_collectable_coin : public Instance {
public:
    smiley_collectable_coin();
    bool collecting = false, collected = false;
    double max_smilies = 0;
    double time1 = 0, time2 = 0, size = 0.75;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    virtual void touch(Instance& snail);

private:
    void arrive();
};

// A power-grid node that turns generator once the snail holds `smiley_goal` coins of this attempt.
// Its goal is lowered to the room's coins three frames in, so a goal above them stays reachable.
// User operation 1 (the puzzle's reset) turns it off again. Countdowns: 0 its colour, 1 the goal.
class smiley_counter : public powerable_parent {
public:
    smiley_counter();
    double smiley_goal = 10;
    bool activated = false;
    double self_flash = 0;

    void create() override;
    void on_alarm(int n) override;
    void user(int n) override;
    void step() override;
    void draw() override;
};

// Adds the points outside the level table to a total: each of `extra_exploration_points` adds 1
// to `available` and, when it is in the save, 1 to `collected`.
void add_exploration_pints_that_are_not_in_main_levels(Game& g, int& available, int& collected);

void register_collectibles(Game& g);

}  // namespace vk
