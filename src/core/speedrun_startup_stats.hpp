#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// A panel placed under the snail's start: automatic difficulty, difficulty and game speed, and the
// version, drawn while a speedrun timer is switched on. It is gone for good once the run's game
// timer has started, and fades out over 50 frames once the snail moves sideways.
class speedrun_startup_stats : public Instance {
public:
    void create() override;
    void step() override;
    void draw() override;
};

// The difficulty's name in the text language ("menu_difficulty-1" for difficulty 0, and so on).
std::string difficulty_as_text(Game& g, int difficulty);
// A fraction as a whole percentage: 1 gives "100%".
std::string percentage_text(double fraction);

void register_speedrun_startup_stats(Game& g);

}  // namespace vk
