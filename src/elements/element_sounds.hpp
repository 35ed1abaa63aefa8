#pragma once
// The sounds of the room's hazards and gadgets: lasers, conveyors, destructible walls and their
// blocks, doors, springs, spike traps and icicles.
#include "runtime/synth.hpp"

namespace vk {

class Game;

namespace element_sounds {
extern const Effect spike_rise, laser;
// One-second loops: a belt's rumble and clatter, an armed laser's buzz and whine, a door grinding
// in its frame.
extern const Effect conveyor, laser_hum, door_slide;
// A block torn loose (a grinding crack and a drop) and a block shattering into bricks, each with
// an underwater take (dull, muffled, bubbling).
extern const Effect block_fall, block_fall_underwater, block_break, block_break_underwater;
extern const Effect bounce;  // a springy boing
// The spike traps: the warning's rising double chirp and the spike's metallic stab, each with an
// underwater take (lower, muffled, with bubbles).
extern const Effect spike_warning, spike_warning_underwater, spike_stab, spike_stab_underwater;
extern const Effect icicle_fall;  // ice cracking loose and a falling whistle
}  // namespace element_sounds

// Registers the sounds above under their names. Runs at the start of the game's setup, with the
// other owners' sounds.
void register_element_sounds(Game& g);

}  // namespace vk
