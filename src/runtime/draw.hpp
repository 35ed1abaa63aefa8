#pragma once
#include <cstdint>
#include <string>

#include "runtime/instance.hpp"
#include "runtime/room.hpp"
#include "runtime/view.hpp"

namespace vk {

class Game;

// Drawing: sprites, primitives, text and surfaces turned into the renderer's triangles, with an
// optional recorder of the calls for tests. The draw pass reads the simulation and never writes it.
class Draw {
public:
    explicit Draw(Game& g);
    ~Draw();

    // ---- the frame, called by the Game ----
    void begin_frame();
    void begin_world(const View& v);
    void draw_layer(const Layer& l);  // background colour/sprite and sprite elements
    void end_world();
    void begin_gui();
    void end_frame();

    void sprite_ext(SpriteId s, double frame, double x, double y, double xscale, double yscale,
                    double angle, uint32_t colour, double alpha);

private:
    Game& game_;
};

}  // namespace vk
