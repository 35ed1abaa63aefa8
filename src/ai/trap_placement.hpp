#pragma once

namespace vk {

class ai_general;

// The lead times of the traps, in frames after the placing end step, for horizon F and P passes:
// a prediction started P - 1 frames before its last pass, so its moment lies F - (P - 1) frames
// ahead. Warnings turn into spikes 3 frames before it, the laser fires 1 frame before it.
struct TrapLeads {
    int warning = 0;     // spike and air-spike warnings
    int arrival = 0;     // fireworks, bad balls, ice spikes
    int laser = 0;       // laser warnings
};
TrapLeads trap_leads(int frames_ahead, int passes);

// The chance per prediction that a trap kind is tried: chance x multiplier x P (a product of 1 or
// more always succeeds).
double trap_roll_chance(double chance, double multiplier, int passes);

// Where an adversary's placement differs from the campaign rooms' (the editor levels' AI).
struct TrapRules {
    // Replaces `difficulty_multi` as the chances' multiplier when 0 or more.
    double multiplier = -1;
    // The bad ball's speed cap; below 0 it follows the difficulty (7 + 4 x difficulty).
    double badball_cap = -1;
    // An ice spike drops only with a clear line (walls, destructible walls, doors, editor doors,
    // glass ones included) from the spot up to it, and is marked `has_fallen`.
    bool ice_needs_clear_line = false;
};

// Squid's traps at the finished prediction (x, y), run by the predictor after its last pass: the
// view test, then each kind rolled once (wall spikes once per side) in a fixed order, its place
// tested against the walls, its warning or projectile timed to the predicted moment, and the
// warning's own validation run at once (a refused warning is removed before anything else sees it).
void ai_place_traps(ai_general& ai, double x, double y, const TrapRules& rules = {});

}  // namespace vk
