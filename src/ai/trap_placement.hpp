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

// Squid's traps at the finished prediction (x, y), run by the predictor after its last pass: the
// view test, then each kind rolled once (wall spikes once per side) in a fixed order, its place
// tested against the walls, its warning or projectile timed to the predicted moment, and the
// warning's own validation run at once (a refused warning is removed before anything else sees it).
void ai_place_traps(ai_general& ai, double x, double y);

}  // namespace vk
