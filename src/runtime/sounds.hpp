#pragma once
#include <string>

#include "runtime/audio.hpp"

namespace vk {

class Game;

// The game's sounds by name over the audio device.
class Sounds {
public:
    explicit Sounds(Game& g);
    ~Sounds();
    void update(double seconds);  // once per frame

private:
    Game& game_;
};

}  // namespace vk
