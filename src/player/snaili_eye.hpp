#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// One of the snail's two eye stalks: a stalk from the head to an eyeball that follows the head with
// a springy lag, sways with speed and looks the way the snail faces. Created by the player on layer
// "Player_Eyes" (with `eye` 1 or 2), updated by its user operation 0 from the player's end step
// (and once by a death), destroyed with the player.
class snaili_eye : public Instance {
public:
    snaili_eye() { depth = 0; }
    double eye = 1;
    double xconnection = 0, yconnection = 0;
    double time = 0;
    double eye_wind_lerpsi = 0;
    double look_lerp_x = 0, look_lerp_y = 0;
    uint32_t col_snail_outline = 0, col_snail_body = 0, col_snail_shell = 0, col_snail_eye = 0;
    double dist = 0, dir = 0;
    Handle owner;  // the player it belongs to

    void user(int n) override;
    void draw() override;

private:
    void follow_player();
};

void register_snaili_eye(Game& g);

// The snail's sprites (shell, shells with guns, body, stalk, eye, pupil, bubble outline, air-jump
// bubble). Painted white, so that drawing tints them with the palette.
void register_snail_sprites(Game& g);

}  // namespace vk
