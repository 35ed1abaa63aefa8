#pragma once

namespace vk {

class Game;

// Particle systems and types.
class Particles {
public:
    explicit Particles(Game& g);
    ~Particles();
    void update();  // once per frame

private:
    Game& game_;
};

}  // namespace vk
