#include "runtime/draw.hpp"

#include "runtime/game.hpp"

namespace vk {

Draw::Draw(Game& g) : game_(g) {}
Draw::~Draw() = default;
void Draw::begin_frame() {}
void Draw::begin_world(const View&) {}
void Draw::draw_layer(const Layer&) {}
void Draw::end_world() {}
void Draw::begin_gui() {}
void Draw::end_frame() {}
void Draw::sprite_ext(SpriteId, double, double, double, double, double, double, uint32_t, double) {}

}  // namespace vk
