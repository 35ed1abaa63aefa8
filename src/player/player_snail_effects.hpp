#pragma once
#include "player/snail_move.hpp"

namespace vk {

class player;

// The player's side of the movement model (snail type 0): sounds, statistics, particles, flares
// and the gun volleys on a jump. Built on the stack for one call of move_like_a_snail.
class PlayerSnailEffects final : public SnailEffects {
public:
    explicit PlayerSnailEffects(player& p) : p_(p) {}
    void current(const SnailState& s, bool inside) override;
    void conveyor(const SnailState& s) override;
    void ground(const SnailState& s, bool conveyor_below) override;
    void bubble_left_by_jump(const SnailState& s) override;
    void jump_begins(const SnailState& s, bool air) override;
    void jump_done(const SnailState& s) override;
    void landing(const SnailState& s, double speed) override;
    void bubble_burst(const SnailState& s) override;
    void ceiling(const SnailState& s, double speed) override;

private:
    void volley(const SnailState& s);
    player& p_;
};

// The effects of the player leaving a bubble (`exit_bubble`): rumble, a burst of bubble-pop
// particles, screen shake and a pale flare at (x, y). No physics.
void exit_bubble(player& p, double x, double y);

}  // namespace vk
