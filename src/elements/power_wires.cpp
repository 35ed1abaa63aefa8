/*
 * Finds where a power wire meets a wall or door, decides how each link looks, draws it, and spawns
 * the effects for cut wires and lightning. A ray runs from raycast_segment through
 * raycast_candidates, which gathers the blocks, to raycast, which leaves the nearest face point in
 * the grid state's RAYCAST_OUTPUT_X/Y. Each new ray overwrites that point, so read it before
 * casting again. For drawing, power_palette supplies the colours, wire_look chooses among them,
 * and draw_powerable_connections paints the link.
 */
#include "elements/power_wires.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "runtime/by_name.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

constexpr double cell = 60;
constexpr uint32_t white = 0xFFFFFF;

double ordered_lo(double a, double b) { return std::min(a, b); }
double ordered_hi(double a, double b) { return std::max(a, b); }

}  // namespace

BlockBox block_box(const Instance& b) {
    double a = std::fmod(b.image_angle.get(), 360.0);
    // fmod keeps the sign of its input, so -90 has to be lifted to 270 before the quarter turn is
    // taken.
    if (a < 0) a += 360;
    // Rounds to the nearest quarter turn; 350 rounds to 4, and the modulo brings it back to 0.
    const int q = static_cast<int>(std::lround(a / 90.0)) % 4;
    const double ox = b.x, oy = b.y, sx = b.image_xscale * cell, sy = b.image_yscale * cell;
    BlockBox r;
    auto set = [&r](double x1, double x2, double y1, double y2) {
        r.left = ordered_lo(x1, x2), r.right = ordered_hi(x1, x2);
        r.top = ordered_lo(y1, y2), r.bottom = ordered_hi(y1, y2);
    };
    switch (q) {
    case 0: set(ox, ox + sx, oy, oy + sy); break;
    case 1: set(ox, ox + sy, oy - sx, oy); break;
    case 2: set(ox - sx, ox, oy - sy, oy); break;
    // Example: origin (100, 100), scales 2 and 1, angle -90 give sx = 120 and sy = 60, so the box
    // spans x 40..100 and y 100..220.
    default: set(ox - sy, ox, oy, oy + sx); break;
    }
    return r;
}

double get_lower_bound_of_obj(const Instance& b) { return block_box(b).bottom; }
double get_upper_bound_of_obj(const Instance& b) { return block_box(b).top; }
double get_right_bound_of_obj(const Instance& b) { return block_box(b).right; }
double get_left_bound_of_obj(const Instance& b) { return block_box(b).left; }

bool raycast_check_collision_dist(Game& g, double x0, double y0, double px, double py, double& best) {
    const double d = std::hypot(px - x0, py - y0);
    // On a tie the earlier point stays, so of two equally near blocks the first in the list wins.
    if (d >= best) return false;
    best = d;
    PowerGridState& s = power_grid_state(g);
    s.RAYCAST_OUTPUT_X = px;
    s.RAYCAST_OUTPUT_Y = py;
    return true;
}

void raycast(Game& g, double x0, double y0, double x1, double y1, const std::vector<Instance*>& candidates) {
    PowerGridState& s = power_grid_state(g);
    // Reset first, so a ray that hits nothing does not leave the previous ray's point behind.
    s.RAYCAST_OUTPUT_X = -1;
    s.RAYCAST_OUTPUT_Y = -1;
    double best = 1000000;
    // A vertical ray has no slope; the flag avoids dividing by zero, and m and c then go unused.
    const bool vertical = x1 == x0;
    const double m = vertical ? 0 : (y1 - y0) / (x1 - x0);
    const double c = y1 - m * x1;
    const KindId editor_door = g.kinds.find("door_leveleditor");
    for (Instance* b : candidates) {
        if (editor_door != no_kind && b->is(editor_door) && field_bool(*b, "glass")) continue;
        const BlockBox box = block_box(*b);
        if (vertical) {
            // The box's x range is not tested here, so the candidates must already be blocks that
            // the ray's segment meets.
            raycast_check_collision_dist(g, x0, y0, x0, y0 > y1 ? box.bottom : box.top, best);
            continue;
        }
        // A level ray can enter only through a side face, and solving for x would divide by zero.
        if (m != 0) {
            const double y = y0 > y1 ? box.bottom : box.top;
            const double x = (y - c) / m;
            if (x > box.left && x < box.right) raycast_check_collision_dist(g, x0, y0, x, y, best);
        }
        // Example: a ray from (0, 0) through (100, 50) at a box spanning x 60..120, y 0..60 has m
        // = 0.5 and c = 0. Its top face gives x = 0, outside the box; its left face gives y = 30,
        // so (60, 30) is kept.
        const double x = x0 > x1 ? box.right : box.left;
        const double y = m * x + c;
        if (y > box.top && y < box.bottom) raycast_check_collision_dist(g, x0, y0, x, y, best);
    }
}

void raycast_candidates(Game& g, double x0, double y0, double x1, double y1, std::vector<Instance*>& out) {
    // The story door is a wall kind, so the walls' list holds it.
    out.clear();
    static thread_local std::vector<Instance*> part;
    for (const char* kind : {"wall", "door_leveleditor"}) {
        KindId k = g.kinds.find(kind);
        if (k == no_kind) continue;
        g.collision().collision_line_list(x0, y0, x1, y1, k, false, nullptr, part, false);
        out.insert(out.end(), part.begin(), part.end());
    }
}

void raycast_segment(Game& g, double x0, double y0, double x1, double y1) {
    // Kept between calls to reuse its storage; raycast_candidates clears it before filling it.
    static thread_local std::vector<Instance*> list;
    raycast_candidates(g, x0, y0, x1, y1, list);
    raycast(g, x0, y0, x1, y1, list);
}

// ---------------------------------------------------------------- wire colours

uint32_t power_col_snail(Game& g) {
    if (const levelstyler* s = find_levelstyler(g)) return s->col_snail;
    return SnailPalette{}.col_snail;
}

uint32_t power_col_traps(Game& g) {
    if (const levelstyler* s = find_levelstyler(g)) return s->col_traps;
    return SnailPalette{}.col_traps;
}

PowerPalette power_palette(Game& g) {
    constexpr uint32_t corrupted_default = 0xB43CA0;  // (160, 60, 180)
    const levelstyler* s = find_levelstyler(g);
    PowerPalette p;
    p.snail = s ? s->col_snail : SnailPalette{}.col_snail;
    p.wire_corrupted = s ? s->col_currupted_antenna : corrupted_default;
    // In this mode the wires take the smiley colour, and unpowered ones are mixed halfway towards
    // the darkness colour instead of using the snail's.
    if (s && s->minimalist_color_mode) {
        p.wire_powered = s->col_smiley_1;
        p.wire_unpowered = merge_colour(s->col_smiley_1, s->col_back_in_darkness, 0.5);
    } else {
        p.wire_powered = merge_colour(p.snail, white, 0.7);
        p.wire_unpowered = p.snail;
    }
    return p;
}

uint32_t wire_colour_powered(Game& g) { return power_palette(g).wire_powered; }
uint32_t wire_colour_unpowered(Game& g) { return power_palette(g).wire_unpowered; }
uint32_t wire_colour_corrupted(Game& g) { return power_palette(g).wire_corrupted; }

WireLook wire_look(Game& g, const powerable_parent& n, const powerable_parent& o) {
    WireLook w;
    w.corrupted = n.corrupted || o.corrupted;
    // Corruption overrides power. Otherwise one end is enough, but that same end must both have
    // power and let it flow through.
    w.powered = !w.corrupted && ((n.powered && n.power_may_flow_through) || (o.powered && o.power_may_flow_through));
    const PowerPalette p = power_palette(g);
    w.colour = w.corrupted ? p.wire_corrupted : w.powered ? p.wire_powered : p.wire_unpowered;
    w.width = (w.powered ? 30 : 15) + 30 * std::max(n.shaky, o.shaky);
    if (n.is_antenna && o.is_antenna) {
        // The more recently connected end sets the flash, which is gone once both timers reach 20.
        // With timers 5 and 40 it is 0.75, adding 45 px to a powered wire or 22.5 to an unpowered
        // one.
        const double flash = std::max(0.0, 20 - std::min(n.connectedtimer, o.connectedtimer)) / 20;
        w.width += flash * (w.powered ? 60 : 30);
    }
    return w;
}

void draw_powerable_connections(powerable_parent& node) {
    Game& g = node.game();
    const double key = wire_key(node);
    for (const Handle h : node.li_power_connections) {
        // The cast is unchecked, so the list may hold only handles of powerable_parent nodes;
        // handles that no longer resolve are skipped below.
        auto* o = static_cast<powerable_parent*>(g.get(h));
        if (!o) continue;
        const WireLook w = wire_look(g, node, *o);
        // Set before the key test, so a node gets its link's colour even when the other end does
        // the drawing.
        node.col_line = w.colour;
        if (!(key > wire_key(*o)) || !o->should_draw_wires) continue;
        const double alpha = w.powered ? 0.8 + fx_random(g, 0.2) : 1;
        draw_puzzle_laser(g, node.wire_x(), node.wire_y(), o->wire_x(), o->wire_y(), w.width, w.colour, alpha);
    }
}

// ---------------------------------------------------------------- effects

void spawn_broken_wire(Game& g, double x1, double y1, double x2, double y2) {
    if (Instance* fx = create_named(g, "fx_destroyed_connection", x1, y1, "Fx")) {
        set_field(*fx, "x1", x1);
        set_field(*fx, "y1", y1);
        set_field(*fx, "x2", x2);
        set_field(*fx, "y2", y2);
        return;
    }
    // Stand-in: white flares along the cut wire that drift together as they fade.
    constexpr int pieces = 5;
    // The inclusive bound gives six flares, one at each end and four between.
    for (int k = 0; k <= pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        FlareDesc f;
        f.x = x1 + (x2 - x1) * t;
        f.y = y1 + (y2 - y1) * t;
        f.colour = white;
        f.scale = 0.35;
        f.alpha = 0.9;
        f.decay = 0.93;
        // Speed is 4% of the distance to the wire's middle: on a wire from x = 0 to 100, the flare
        // at 0 starts at 2 px a step and the one at 40 at 0.4.
        f.hspeed = ((x1 + x2) / 2 - f.x) * 0.04;
        f.vspeed = ((y1 + y2) / 2 - f.y) * 0.04;
        spawn_flare(g, f);
    }
}

void spawn_lightning(Game& g, double x, double y, double life, double scale, uint32_t colour, const char* layer) {
    if (Instance* l = create_named(g, "fx_lightning", x, y, layer)) {
        set_field(*l, "life", life);
        l->image_xscale = scale;
        l->image_yscale = scale;
        l->image_blend = colour;
        return;
    }
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = colour;
    f.scale = scale;
    // The flare has no life field set here, so life serves as its starting opacity; layer is used
    // only by the registered effect.
    f.alpha = life;
    f.decay = 0.8;
    spawn_flare(g, f);
}

}  // namespace vk
