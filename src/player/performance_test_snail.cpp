/*
 * Drives a snail through the shared movement model with random input in place of a user's. A
 * direction is drawn at creation and now and then redrawn in the step, which feeds it to the model
 * with a random jump and then turns the picture.
 */
#include "player/performance_test_snail.hpp"

#include "player/player_globals.hpp"
#include "runtime/draw.hpp"

namespace vk {

void performance_test_snail::draw_direction() { direction = static_cast<int>(game().rng.irandom(2)) - 1; }

void performance_test_snail::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_snail_body");
    mask_index = g.sprites.find(spr_snail_mask);
    move_like_a_snail_ini(*this, underwater_styler_exists(g));
    facing = image_xscale;
    image_speed = 0;
    draw_direction();
    simulte_movements_on_ramps = false;
}

void performance_test_snail::step() {
    Game& g = game();
    // About one step in 20 redraws, and a third of the draws repeat the old direction.
    if (g.rng.random(1) < 0.05) draw_direction();
    const bool hold = g.rng.random(1) < 0.07;
    bonus_speed_by_conveyor = 0;
    move_like_a_snail(*this, *this, direction, hold, true, 1);
    // A direction of 0 keeps the last facing.
    if (direction > 0) facing = 1;
    if (direction < 0) facing = -1;
    image_speed = hspeed != 0 ? -1 : 0;
}

void performance_test_snail::draw() {
    if (sprite_index < 0) return;
    game().draw().sprite_ext(sprite_index, image_index, x, y, facing, image_yscale, image_angle, image_blend,
                             image_alpha);
}

void register_performance_test_snail(Game& g) {
    g.kinds.add<performance_test_snail>("performance_test_snail");
    g.kinds.field("direction", &performance_test_snail::direction);
}

}  // namespace vk
