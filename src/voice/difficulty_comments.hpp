#pragma once
#include "runtime/game.hpp"

namespace vk {

// Squid's comments on changes of the difficulty. Both read the globals of the previous change as
// they stood before this one: their callers update them only after the comment.
//
// The automatic change (called before it happens, `save_difficulty` still the old value; +1 after
// a quick first win, -1 after too long a struggle) is queued behind the win or death comment: the
// first rise and the first fall of a save explain themselves in two lines, a change against the
// previous automatic one says so once, later ones take random variants and then the repeatable
// defaults. Rises are not commented in boss rooms; in the final boss a fall brings the Unicorn's
// fly-by and the boss's own lines.
void aivl_event_auto_difficulty_change(Game& g, int change);
// The player's change (new minus old, called after `save_difficulty` holds the new value)
// interrupts whatever plays: in the skill test's results before the door opened the explanation
// line whose end discards the measured result; the final boss's lines; nothing in rooms with the
// no-restart marker; disagreement within 40 s of an automatic change; repetition within 30 s of a
// change of the player's; else the line that names the new level, or a random one.
void aivl_event_manual_difficulty_change(Game& g, int change);
// The end script of "diff_change_while_diff_explanation": the measured result is not applied.
void interrupt_difficulty_test_results(Game& g);

}  // namespace vk
