#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// Builds the story library's row when the room starts: one library pedestal per dialog of the
// tables in the order of their numbers, the first at its own position and each further one 100 px
// to the right; the highest-numbered dialog gets none. Three frames later it opens every
// `manual_door` of the room when every library pedestal has been read before, and goes.
class story_library_spawner : public Instance {
public:
    story_library_spawner() { visible = false; }
    // Dialog keys by number, smallest first, taken out as the row is built.
    std::vector<std::pair<int, std::string>> queue;
    double countdown = 3;

    void create() override;
    void step() override;
};

// The dialog keys of the tables in the order of their numbers (element 0 of each item list).
std::vector<std::pair<int, std::string>> dialogs_by_number(Game& g);

void register_story_library(Game& g);

}  // namespace vk
