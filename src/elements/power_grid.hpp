#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// The power grid of the puzzle rooms: an undirected graph of nodes (instances of
// `powerable_parent` and of its descendants). Generators feed power through links to every node
// they reach; a node passes it on when (`power_may_flow_through` or `power_generator`) and not
// `corrupted`; and-gates pass it only when enough neighbours are powered.
//
// Order. Nodes are enumerated in creation order (the runtime's order of "all instances of a
// kind"); that order fills the queue and raises user operation 0. Exact gates (`required_power`
// 1) settle nearest first (smallest `distance_to_generator`), then with fewer links, then in
// creation order. The same room therefore always settles the same way.
//
// Links are handles, kept in the lists of both ends in the order they were made. A node removed
// from the room unlinks itself from every other node in its clean-up, so no list ever names a gone
// node; should one still meet a link that resolves to nothing (a list edited from outside), the
// update drops that link from both ends, logs it and goes on.
class powerable_parent : public Instance {
public:
    std::vector<Handle> li_power_connections;
    bool power_generator = false;
    bool powered = false;
    bool powered_prev = false;
    bool power_may_flow_through = true;
    bool corrupted = false;
    bool connections_with_this_can_be_capped = true;
    bool is_antenna = true;
    bool should_draw_wires = true;
    double distance_to_generator = 0;
    double xoffset = 0, yoffset = 0;
    double shaky = 0;
    double connectedtimer = 0;
    // The colour of the wires this node draws; the wire drawing leaves the colour of its last link
    // here. Drawing state only: read by other drawings, never by the simulation.
    uint32_t col_line = 0;

    void clean_up() override;

    // The wire point in the room.
    double wire_x() const { return x + xoffset; }
    double wire_y() const { return y + yoffset; }
    bool passes_power() const { return (power_may_flow_through || power_generator) && !corrupted; }
    bool is_gate() const { return gate_; }
    // The linked nodes that exist, in link order.
    std::vector<powerable_parent*> links() const;

    // Grid bookkeeping of one update (not fields of the record).
    int queued_ = 0;
    uint32_t walk_stamp_ = 0;

protected:
    bool gate_ = false;
};

// ---- links ----
bool are_linked(const powerable_parent& a, const powerable_parent& b);
// Appends each to the other's list (nothing when linked already or a is b).
void link_nodes(powerable_parent& a, powerable_parent& b);
// Removes the link from both lists.
void unlink_nodes(powerable_parent& a, powerable_parent& b);

// ---- the grid ----
// Recomputes `distance_to_generator` of every node (hops from the nearest generator, 0 for
// generators and unreached nodes), over every link whatever the nodes' state.
void update_distances_to_generators(Game& g);
// Recomputes which nodes are powered, counts the gates, raises user operation 0 on every node and
// plays the activation sound when a drawn node newly gained power.
void update_power_grid(Game& g);
// True when the instance has a `corrupted` field and it is true.
bool is_corrupted(const Instance& i);
// Empties every link list, ends every antenna's drag, restores the antennas' corruption from
// `corrupted_at_start`, lays the community level's start wiring (in `level_editor_play_mode`)
// and updates.
void set_up_or_reset_power_grid(Game& g);
// Cuts every antenna link that a door now blocks (a broken-wire effect at each); no update.
void check_power_grid_cons(Game& g);
// Puts the puzzle elements back to their start state; links and powers stay for the caller's set-up.
void reset_powerables(Game& g);
// Sets the controller's `power_grid_queued`; its end step runs one update and clears it.
void queue_update_power_grid(Game& g);
// The controller's end-step part: one update when one is queued, and the flag cleared.
void run_queued_power_grid_update(Game& g);

// What the grid keeps between calls.
struct PowerGridState {
    // The entry point of the last ray cast, -1, -1 when it found none.
    double RAYCAST_OUTPUT_X = -1, RAYCAST_OUTPUT_Y = -1;
    // Updates run, and activation sounds played (for tests and the benchmark).
    int64_t updates = 0, activation_sounds = 0;
    // Scratch lists of the update, kept to allocate nothing in steady state.
    std::vector<powerable_parent*> nodes, queue, exact_gates, walk;
    uint32_t stamp = 0;
};
inline PowerGridState& power_grid_state(Game& g) { return g.state<PowerGridState>(); }

// Where the grid reaches the level editor, which stands above it. Defaults: no start wiring, no
// editor doors.
struct PowerGridHooks {
    // The community level's start wiring (`li_power_connections_at_start` of its marker), as node
    // pairs (from, to); read by the set-up in `level_editor_play_mode` only.
    std::function<std::vector<std::pair<Instance*, Instance*>>(Game&)> li_power_connections_at_start =
        [](Game&) { return std::vector<std::pair<Instance*, Instance*>>{}; };
    // Step 6 of reset_powerables: every editor door back to its start (closing, killing a snail
    // caught inside).
    std::function<void(Game&)> reset_editor_doors = [](Game&) {};
    // The play path built for an editor path id (-1 when there is none), and the path events of an
    // instance riding one (the path anchors it passes fire).
    std::function<PathId(Game&, int)> lvl_get_ingame_path = [](Game&, int) { return PathId{-1}; };
    std::function<void(Game&, Instance&)> lvl_run_path_events = [](Game&, Instance&) {};
};
inline PowerGridHooks& power_grid_hooks(Game& g) { return g.state<PowerGridHooks>(); }

// Raises `screenshake` and the snail's `gamepad_rumble` to at least the given values.
void power_feedback(Game& g, double screenshake, double rumble);

// ---- button pressers ----
// The kinds whose instances press buttons: `player`, `evil_snail`, `ball`, `ice_spike`, `enemy`,
// `squasher`, `fish` and `bomb` (descendants included), and any kind added later; kinds not
// registered are skipped.
struct ButtonPressers {
    std::vector<std::string> kinds{"player", "evil_snail", "ball", "ice_spike", "enemy", "squasher", "fish", "bomb"};
};
void add_button_presser(Game& g, const std::string& kind);
const std::vector<std::string>& button_pressers(Game& g);

// Registers every kind of the power grid (nodes, targets and their pieces, the door, the buttons),
// their sprites and sounds, their collision operations, the steps of the in-place reset, and the
// controller's queued update.
void register_power_grid(Game& g);

}  // namespace vk
