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

void register_level_goals(Game& g);


}  // namespace vk
