#pragma once
// The goal objects of editor levels: the exploration point and the victory item (the chip).
//
// The exploration point is taken once per save slot in campaign play: taking it writes
// `got_exploration_point` into the current level's progress and saves, and a later visit in the
// same slot shows it grey. Outside campaign play the progress it reads and writes is a throw-away
// record, so a play-test always offers it and never touches the disk. A death does not bring a
// taken point back for the rest of the room visit.
//
// Touching the chip while the snail is neither dead nor winning wins the level: the win's room
// change is held 620 frames by a `victory_delay` while the victory jingle plays, and then the
// campaign's win rules lead on. The room reset puts a touched chip back (`collected` false, at its
// start), so a chip touched by a dying snail wins nothing and is there again after the respawn.
#include "runtime/game.hpp"
#include "world/collectibles.hpp"

namespace vk {

class exploration_point_editor : public Instance {
public:
    exploration_point_editor();
    bool collectable = true;
    bool set_as_gone = false;  // a point of this level was taken during this room visit
    double range = 0;          // cells; 0 always fully visible
    double time = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    // The drawn opacity with the snail at `distance` px.
    double opacity_at(double distance) const;

private:
    void take();
};

class chip_editor : public Instance {
public:
    chip_editor();
    bool collected = false;
    double time = 0;
    double do_fanfare = 1;

    void create() override;
    void step() override;
    void draw() override;
};

// The smiley power-up: it grows in, bobs, and bursts at the touch of the snail or a ball into a
// ring of `smile_count` coins, once per room visit (a respawn does not bring it back). Its coins
// count toward the level's coins from the start, so a smiley counter can wait for them.
class cashcow_powerup_editor : public Instance {
public:
    cashcow_powerup_editor();
    double cooldown = 0;
    double smile_count = 21;
    double scale = 0;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override;
    bool shown() const { return cooldown <= 0; }
    void burst();
};

// A coin of a power-up's burst: it flies out along its direction, slows to a stop (or stops at a
// wall) and is from then on a smiley coin like a placed one: collected by the snail, counted by
// the smiley counters, and back where it came to rest after a respawn.
class smiley_coin_scatter : public smiley_collectable_coin {
public:
    double fly_speed = 8, fly_dir = 0;
    void step() override;
    // Not while it still flies fast out of the burst.
    void touch(Instance& snail) override;
};

void register_level_goals(Game& g);
// The power-up and its coins; registered after every other editor kind.
void register_level_collectibles(Game& g);

}  // namespace vk
