#pragma once

#include <string>

#include "elements/enemy_common.hpp"
#include "runtime/game.hpp"

namespace vk {

// The props of Squid's brain: the lock before its entrance, the firewall and the control room's
// processing units.

// The lock before the brain's entrance. While the snail wears Squid's heart (hat 7) and has come
// within 200 px of its left, every `wall_afterboss` of the room slides open (user operation 0); the
// first such frame also sets `open` and Squid remarks on it, and from then on the lock sinks 1 px
// a frame for good. Its colour is the palette's wall outline, taken one frame after creation.
class lock_to_brain : public Instance {
public:
    bool open = false;
    void create() override;
    void on_alarm(int n) override;
    void step() override;
};

// A wall of fire from (x, y) down 60 px per unit of vertical scale. It kills the snail until the
// heart is fixed (the player's lethal rows), does not exist in the water run, and roars from the
// point of its line nearest the snail.
class firewall : public Instance {
public:
    int age = 0;
    LoopVoice roar;
    void create() override;
    void step() override;
    void draw() override;
    void clean_up() override;
};

// A processing unit of the brain's control room: 360 px square, its label drawn at its centre by
// `special_processing_unit_top`. One frame after creation, and every 70 frames, it hands the label
// the text of `loca_key` and its `enabled`; a disabled unit is dark grey and its label faint.
class special_processing_unit : public Instance {
public:
    std::string loca_key;
    bool enabled = true;
    int64_t top_id = -1;  // the label's instance id
    void create() override;
    void on_alarm(int n) override;
};

class special_processing_unit_top : public Instance {
public:
    std::string txt;
    bool enabbled = true;
    void draw() override;
};

void register_brain_props(Game& g);

}  // namespace vk
