/*
 * Keeps the links between nodes and works out which nodes are powered. An update measures
 * distances from the generators, then works through a queue that starts at the generators and
 * grows along the links of nodes that pass power, counting gates on the way. Exact gates wait
 * until the queue runs dry, and the nodes still alive react at the end. The working lists are
 * shared state, so updates must not overlap. Changing links or flags does not move power by
 * itself: whoever changes them has to run or queue an update.
 */
#include "elements/power_grid.hpp"

#include <algorithm>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/maths.hpp"
#include "core/persistent.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_buttons.hpp"
#include "elements/power_targets.hpp"
#include "elements/power_wires.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"

namespace vk {

// ---------------------------------------------------------------- the node

void powerable_parent::clean_up() {
    // Takes this node's handle out of each neighbour's list. An override has to call this too, or
    // the neighbours keep a handle that resolves to nothing until the next update drops it.
    Game& g = game();
    const Handle me = handle();
    for (const Handle h : li_power_connections)
        if (auto* o = static_cast<powerable_parent*>(g.get(h))) list_remove_value(o->li_power_connections, me);
    li_power_connections.clear();
}

std::vector<powerable_parent*> powerable_parent::links() const {
    std::vector<powerable_parent*> out;
    // The cast relies on a rule of the lists: only handles of nodes may be put in them.
    for (const Handle h : li_power_connections)
        if (auto* o = static_cast<powerable_parent*>(game().get(h))) out.push_back(o);
    return out;
}

bool are_linked(const powerable_parent& a, const powerable_parent& b) {
    // One list is enough to look at, because link_nodes() and unlink_nodes() change both ends
    // together.
    return array_has(a.li_power_connections, b.handle());
}

void link_nodes(powerable_parent& a, powerable_parent& b) {
    // A double entry would make a gate count the same neighbour twice, so a repeated link is
    // refused.
    if (&a == &b || are_linked(a, b)) return;
    a.li_power_connections.push_back(b.handle());
    b.li_power_connections.push_back(a.handle());
}

void unlink_nodes(powerable_parent& a, powerable_parent& b) {
    list_remove_value(a.li_power_connections, b.handle());
    list_remove_value(b.li_power_connections, a.handle());
}

bool is_corrupted(const Instance& i) { return field_bool(i, "corrupted"); }

// ---------------------------------------------------------------- the update

namespace {

// Every node in creation order, into the state's list.
std::vector<powerable_parent*>& enumerate_nodes(Game& g) {
    PowerGridState& s = power_grid_state(g);
    // The list holds raw pointers, so its content must not be used between updates: nodes may have
    // been removed since.
    s.nodes.clear();
    g.each<powerable_parent>([&s](powerable_parent& n) { s.nodes.push_back(&n); });
    return s.nodes;
}

// Drops links that name a node no longer there, from both ends, with a log line for each: a list
// edited from outside must not stop the game.
void drop_dangling_links(Game& g, powerable_parent& n) {
    // Only this node's own list is cleaned; the caller visits every node, so each list gets its
    // turn.
    auto& l = n.li_power_connections;
    for (size_t k = 0; k < l.size();) {
        if (g.get(l[k])) {
            ++k;
            continue;
        }
        g.log("power grid: a link of " + g.kinds.info(n.kind()).name + " named a removed node; dropped");
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

powerable_parent* node_of(Game& g, Handle h) { return static_cast<powerable_parent*>(g.get(h)); }

}  // namespace

void update_distances_to_generators(Game& g) {
    PowerGridState& s = power_grid_state(g);
    std::vector<powerable_parent*>& nodes = enumerate_nodes(g);
    // A fresh stamp marks the nodes seen in this walk, which saves clearing a flag on each. Nodes
    // start at 0 and the first stamp is 1, so a new node counts as unseen.
    const uint32_t stamp = ++s.stamp;
    s.walk.clear();
    for (powerable_parent* n : nodes) {
        n->distance_to_generator = 0;
        drop_dangling_links(g, *n);
        if (n->power_generator) {
            n->walk_stamp_ = stamp;
            s.walk.push_back(n);
        }
    }
    // Breadth first from all generators at once, so the first visit to a node comes by a shortest
    // way: in a chain of generator, a, b the distances are 0, 1, 2. The loop goes by index because
    // the list grows while it is read.
    for (size_t k = 0; k < s.walk.size(); ++k) {
        powerable_parent* n = s.walk[k];
        for (const Handle h : n->li_power_connections) {
            powerable_parent* o = node_of(g, h);
            if (!o || o->walk_stamp_ == stamp) continue;
            o->walk_stamp_ = stamp;
            o->distance_to_generator = n->distance_to_generator + 1;
            s.walk.push_back(o);
        }
    }
}

// Builds the powered set from nothing on each call, so power cut off from its source disappears
// without an undo step. Source and conduction flags have to be set before the call.
void update_power_grid(Game& g) {
    PowerGridState& s = power_grid_state(g);
    ++s.updates;
    // 1. Distances (this also fills s.nodes in creation order).
    update_distances_to_generators(g);
    // 2.
    bool sound = false;
    std::vector<powerable_parent*>& queue = s.queue;
    std::vector<powerable_parent*>& exact = s.exact_gates;
    queue.clear();
    exact.clear();
    auto enqueue = [&queue](powerable_parent* n) {
        queue.push_back(n);
        // A count and not a flag, because two generators can both queue the same neighbour in the
        // first pass. A rejected gate then gives back one entry and keeps the other.
        ++n->queued_;
    };
    for (powerable_parent* n : s.nodes) n->queued_ = 0;
    // 3. First pass.
    for (powerable_parent* n : s.nodes) {
        // The old state is saved before it is cleared; it later tells a node that has just gained
        // power from one that was on already.
        n->powered_prev = n->powered;
        n->powered = false;
        if (n->is_gate()) {
            auto* gate = static_cast<and_gate*>(n);
            gate->powered_connections = 0;
            // Cleared before the generator test below, so a gate cannot act as a source and has to
            // earn its power through its count.
            gate->power_generator = false;
            if (gate->required_power == 1) exact.push_back(n);
        }
        if (!n->power_generator) continue;
        n->powered = true;
        if (n->should_draw_wires && !n->powered_prev) sound = true;
        enqueue(n);
        // A neighbour still marked from the last update, and not yet cleared by this loop, is
        // passed over here. The main pass reaches it through this generator all the same.
        if (n->power_may_flow_through && !n->corrupted)
            for (const Handle h : n->li_power_connections)
                if (powerable_parent* o = node_of(g, h); o && !o->powered) enqueue(o);
    }
    // 4. Nearest first, then fewer links; the sort is stable, so creation order breaks what is left.
    std::stable_sort(exact.begin(), exact.end(), [](const powerable_parent* a, const powerable_parent* b) {
        // A gate 2 hops away settles before one 4 hops away even if it has more links; the link
        // count matters only between equal distances.
        if (a->distance_to_generator != b->distance_to_generator)
            return a->distance_to_generator < b->distance_to_generator;
        return a->li_power_connections.size() < b->li_power_connections.size();
    });
    // 5. Main pass.
    size_t cursor = 0, next_exact = 0;
    for (;;) {
        // Power has spread as far as it can for now, so the next exact gate can be counted.
        // Counted earlier, it might see one powered neighbour while a second is still on its way.
        // Gates are taken one at a time, and what one of them powers spreads before the next is
        // counted.
        if (cursor >= queue.size()) {
            if (next_exact >= exact.size()) break;
            auto* gate = static_cast<and_gate*>(exact[next_exact++]);
            gate->user(13);
            if (gate->powered)
                for (const Handle h : gate->li_power_connections)
                    if (powerable_parent* o = node_of(g, h); o && !o->powered && o->queued_ == 0) enqueue(o);
            continue;
        }
        powerable_parent* n = queue[cursor];
        // Marked on leaving the queue, not on entering it, so a gate does not count a neighbour
        // that is still waiting its turn.
        n->powered = true;
        if (n->is_gate()) {
            auto* gate = static_cast<and_gate*>(n);
            // The count decides whether a gate is powered, not its arrival in the queue.
            gate->powered = false;
            if (gate->required_power != 1) gate->user(13);
            if (!gate->powered) {
                // Lets a neighbour powered later queue the gate again. With a requirement of 2 and
                // a queue of a, gate, b, the gate counts 1 and is taken out; b then queues it anew
                // and it counts 2. The cursor stays where it is, since the erase moves the next
                // node under it.
                --n->queued_;
                queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(cursor));
                continue;
            }
        }
        if (n->should_draw_wires && !n->powered_prev) sound = true;
        // A node that passes nothing is still powered: a corrupted antenna or a waiting timer
        // lights up, and the spread stops there.
        if (n->passes_power())
            for (const Handle h : n->li_power_connections)
                if (powerable_parent* o = node_of(g, h); o && o->queued_ == 0) enqueue(o);
        ++cursor;
    }
    // 6. Every node reacts, in creation order. A reaction may remove nodes; those are skipped.
    for (powerable_parent* n : s.nodes)
        if (n->alive()) n->user(0);
    // 7.
    if (sound) {
        // One sound per update, however many nodes came on.
        ++s.activation_sounds;
        play_fx(g, "snd_puzzle_activation", 0.2, 5 + fx_random(g, 1));
    }
}

// ---------------------------------------------------------------- set-up, cuts, reset

void set_up_or_reset_power_grid(Game& g) {
    g.each<powerable_parent>([](powerable_parent& n) { n.li_power_connections.clear(); });
    g.each<antenna>([](antenna& a) {
        a.dragging_connection = false;
        a.corrupted = a.corrupted_at_start;
    });
    if (in_room(g, "level_editor_play_mode") && exists_named(g, "in_community_level"))
        for (auto [from, to] : power_grid_hooks(g).li_power_connections_at_start(g)) {
            auto* a = dynamic_cast<powerable_parent*>(from);
            auto* b = dynamic_cast<powerable_parent*>(to);
            // The hook hands over plain instances, so a pair is skipped when an end is null, dead
            // or not a node.
            if (!a || !b || !a->alive() || !b->alive()) continue;
            a->li_power_connections.push_back(b->handle());
            b->li_power_connections.push_back(a->handle());
        }
    update_power_grid(g);
}

void check_power_grid_cons(Game& g) {
    g.each<antenna>([&g](antenna& a) {
        // Runs backwards because a cut shifts only the later entries, which have been dealt with.
        // The size is tested again inside in case the list has shrunk by more than one.
        for (size_t k = a.li_power_connections.size(); k-- > 0;) {
            if (k >= a.li_power_connections.size()) continue;
            powerable_parent* o = node_of(g, a.li_power_connections[k]);
            if (!o || !o->connections_with_this_can_be_capped) continue;
            if (validate_line(g, a.wire_x(), a.wire_y(), o->wire_x(), o->wire_y(), true)) continue;
            spawn_broken_wire(g, a.wire_x(), a.wire_y(), o->wire_x(), o->wire_y());
            // Takes the link out of both lists, so a wire between two antennas is not met again
            // from the other end and gets one broken-wire effect.
            unlink_nodes(a, *o);
        }
    });
}

void reset_powerables(Game& g) {
    each_named(g, "basket_leveleditor", [](Instance& i) { i.user(1); });
    each_named(g, "smiley_counter", [](Instance& i) { i.user(1); });
    g.each<button>([](button& b) { b.user(1); });
    g.each<target>([](target& t) { t.user(1); });
    g.each<target_shard>([](target_shard& s) { s.instance_destroy(); });
    power_grid_hooks(g).reset_editor_doors(g);
    g.each<power_timer>([](power_timer& t) {
        // Stopping the countdown is not enough: a timer that had already run out would still
        // conduct, and would pass power in the next update without waiting its delay.
        t.alarm[1] = -1;
        t.power_may_flow_through = false;
    });
    // This kind and the next are reached by name and field, since the code here uses no type for
    // them.
    each_named(g, "editor_enemy_spawner", [](Instance& i) {
        i.user(15);
        i.alarm[1] = -1;
        set_field(i, "power_may_flow_through", false);
        set_field(i, "power_generator", false);
    });
    each_named(g, "lvledtior_trigger_powerable", [](Instance& i) {
        set_field(i, "power_generator", false);
        set_field(i, "player_is_in_trigger", false);
    });
}

// Only sets a flag, so several requests in one frame make one update. A reaction to user operation
// 0 has to ask this way, because a direct call would refill the node list while
// update_power_grid() is still walking it. Without a controller the request is dropped.
void queue_update_power_grid(Game& g) {
    if (auto* p = g.first<persistent>()) p->power_grid_queued = true;
}

void run_queued_power_grid_update(Game& g) {
    auto* p = g.first<persistent>();
    if (!p || !p->power_grid_queued) return;
    // Cleared before the update, so a request made by a reaction during it is kept for the next
    // run.
    p->power_grid_queued = false;
    update_power_grid(g);
}

void power_feedback(Game& g, double shake, double rumble) {
    double& s = g.state<Globals>().screenshake;
    // The larger value wins, so a weak press does not cut down a strong shake: at 8, a request for
    // 5 leaves 8. The rumble follows the same rule, and is left out when there is no snail.
    s = std::max(s, shake);
    if (player* p = find_player(g)) p->gamepad_rumble = std::max(p->gamepad_rumble, rumble);
}

// ---------------------------------------------------------------- pressers

void add_button_presser(Game& g, const std::string& kind) {
    auto& kinds = g.state<ButtonPressers>().kinds;
    // A name is stored once however often it is added, and need not belong to a registered kind
    // yet, as the button looks names up when it tests for contact.
    if (!array_has(kinds, kind)) kinds.push_back(kind);
}

const std::vector<std::string>& button_pressers(Game& g) { return g.state<ButtonPressers>().kinds; }

}  // namespace vk
