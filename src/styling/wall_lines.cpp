#include "styling/wall_lines.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "runtime/game.hpp"
#include "styling/lights.hpp"
#include "styling/point_index.hpp"

namespace vk {

namespace {

constexpr double cell = 60;
// Bad content (a wall scaled by millions) must not split forever.
constexpr int max_split_blocks = 100000;
// The wall-line image plays at 4 frames a second.
constexpr double wall_line_frame_speed = 4.0 / 60.0;
// A floor or ceiling line grows by 8 px into each concave corner at its ends.
constexpr double corner_xscale = 0.13334;
constexpr double corner_shift_px = 4;

KindId kind_or_none(Game& g, const char* name) { return g.kinds.find(name); }

// State of one run of create_wall_lines: the element's image, layer and frame choice.
struct LinePass {
    Game& g;
    LayerId layer;
    SpriteId sprite;
    bool whole_frames;

    // Finishes and places the element that the pass has just decided on (create_wall_line_sprite).
    void create_wall_line_sprite(double x, double y, double xscale, double angle) {
        LayerElement e;
        e.sprite = sprite;
        e.x = x;
        e.y = y;
        e.xscale = xscale;
        e.angle = angle;
        e.blend = 0;  // black until the wall shader colours it
        double f = g.fx_rng.random(1000000);
        e.frame = whole_frames ? std::round(f) : f;
        e.frame_speed = wall_line_frame_speed;
        g.add_layer_element(layer, e);
    }

    // The four edges of the open (or B wall) cell at (cx, cy) against solid neighbours.
    template <class Solid>
    void edges(double cx, double cy, Solid&& solid, bool room_edges) {
        double w = g.room_width(), h = g.room_height();
        if ((!room_edges || cx > cell) && solid(cx - cell, cy)) create_wall_line_sprite(cx - 30, cy, 1, -90);
        if ((!room_edges || cx < w - cell) && solid(cx + cell, cy)) create_wall_line_sprite(cx + 30, cy, 1, 90);
        if ((!room_edges || cy < h - cell) && solid(cx, cy + cell)) widened(cx, cy, cy + 30, cell, 0, solid);
        if ((!room_edges || cy > cell) && solid(cx, cy - cell)) widened(cx, cy, cy - 30, -cell, 180, solid);
    }

    // A floor (dy = +60) or ceiling (dy = -60) line reaches into each concave corner at its ends.
    template <class Solid>
    void widened(double cx, double cy, double ly, double dy, double angle, Solid&& solid) {
        double xscale = 1, x = cx;
        if (solid(cx + cell, cy) && solid(cx + cell, cy + dy)) {
            xscale += corner_xscale;
            x += corner_shift_px;
        }
        if (solid(cx - cell, cy) && solid(cx - cell, cy + dy)) {
            xscale += corner_xscale;
            x -= corner_shift_px;
        }
        create_wall_line_sprite(x, ly, xscale, angle);
    }
};

}  // namespace

void split_walls(Game& g) {
    KindId wall = kind_or_none(g, "wall");
    if (wall == no_kind) return;
    std::vector<KindId> whole;
    for (const char* k : {"door", "wall_afterboss", "manual_door", "difficulty_shower", "wall_transparent"})
        if (KindId id = kind_or_none(g, k); id != no_kind) whole.push_back(id);
    LayerId walls_layer = g.find_layer("Walls");

    std::deque<Handle> queue;
    for (Instance* i : g.all(wall)) queue.push_back(i->handle());
    int made = 0;
    while (!queue.empty()) {
        Instance* w = g.get(queue.front());
        queue.pop_front();
        if (!w) continue;
        if (std::find(whole.begin(), whole.end(), w->kind()) != whole.end()) continue;
        double sx = w->image_xscale, sy = w->image_yscale;
        if (!std::isfinite(sx) || !std::isfinite(sy)) continue;
        double area = std::abs(sx) * std::abs(sy);
        bool too_big = area >= 8 && area != 9;
        bool wide = sx > sy;
        if (sx <= 0 || sy <= 0) continue;
        double turn = std::remainder(static_cast<double>(w->image_angle), 360.0);
        if (std::abs(turn) > 1) continue;
        w->image_angle = 0;

        bool split_x = sx > 3 * sy || sx > 5 || (sx > 1 && too_big && wide);
        bool split_y = !split_x && (sy > 3 * sx || sy > 5 || (sy > 1 && too_big && !wide));
        if (!split_x && !split_y) continue;
        if (made >= max_split_blocks) {
            g.log("split_walls: too many blocks; the rest stay whole");
            return;
        }
        ++made;
        LayerId layer = walls_layer >= 0 ? walls_layer : w->layer;
        double nx = w->x, ny = w->y;
        if (split_x) nx += std::floor(sx / 2) * cell;
        else ny += std::floor(sy / 2) * cell;
        Instance* n = g.create_kind(w->kind(), nx, ny, layer, w->depth, layer >= 0, false);
        if (split_x) {
            w->image_xscale = std::floor(sx / 2);
            n->image_xscale = std::ceil(sx / 2);
            n->image_yscale = sy;
        } else {
            w->image_yscale = std::floor(sy / 2);
            n->image_yscale = std::ceil(sy / 2);
            n->image_xscale = sx;
        }
        // The new block runs its own creation (wall image, flicker timing) with its size in place.
        g.run_create(n);
        if (!n->removed()) queue.push_back(n->handle());
        queue.push_back(w->handle());
    }
}

void create_wall_lines(Game& g) {
    KindId wall = kind_or_none(g, "wall");
    if (wall == no_kind) return;
    LayerId layer = g.find_layer("WallLines");
    if (layer < 0) {
        // Lines belong just above the walls; a room without the layer gets one there.
        const Layer* walls = g.layer("Walls");
        layer = g.add_layer("WallLines", walls ? walls->depth - 50 : -50);
    }
    LinePass pass{g, layer, g.sprites.find("spr_wall_line"), g.fx_rng.irandom(1) == 1};
    CellPointIndex walls(g, wall);
    KindId destructible = kind_or_none(g, "destructable_wall");
    KindId wall_b = kind_or_none(g, "wallB");
    double w = g.room_width(), h = g.room_height();

    auto solid = [&](double px, double py) {
        return walls.any_at(px, py) && !(destructible != no_kind && walls.any_at(px, py, destructible));
    };
    for (double i = 0; cell * i < w; ++i)
        for (double j = 0; cell * j < h; ++j) {
            double cx = cell * i + 30, cy = cell * j + 30;
            if (!solid(cx, cy)) pass.edges(cx, cy, solid, true);
        }

    if (wall_b == no_kind) return;
    // B walls get lines where they meet other wall kinds; two B walls side by side get none.
    auto other_wall = [&](double px, double py) { return walls.any_at(px, py) && !walls.any_at(px, py, wall_b); };
    for (double i = 0; cell * i < w; ++i)
        for (double j = 0; cell * j < h; ++j) {
            double cx = cell * i + 30, cy = cell * j + 30;
            if (walls.any_at(cx, cy, wall_b)) pass.edges(cx, cy, other_wall, false);
        }
}

void create_floor_lights(Game& g) {
    KindId wall = kind_or_none(g, "wall");
    if (wall == no_kind) return;
    KindId transparent = kind_or_none(g, "wall_transparent");
    bool elevator = g.room_name() == "the_elevator";
    CellPointIndex walls(g, wall);
    double w = g.room_width(), h = g.room_height();
    for (double j = 0; j < h / cell; ++j) {
        light_stripe* run = nullptr;
        for (double i = 0; i < w / cell; ++i) {
            double cx = cell * i + 30, cy = cell * j + 30;
            bool light = !walls.any_at(cx, cy) && walls.any_at(cx, cy + cell) &&
                         !(elevator && transparent != no_kind && walls.any_at(cx, cy + cell, transparent));
            if (!light) {
                run = nullptr;
            } else if (run) {
                run->image_xscale += 1;
            } else {
                run = g.create<light_stripe>(cell * i, cell * j, "BackDecoration");
            }
        }
    }
}

void undo_levelstyler_decorations(Game& g) {
    if (Layer* l = g.layer("WallLines")) l->elements.clear();
    for (light_stripe* s : g.all<light_stripe>()) s->instance_destroy();
}

}  // namespace vk
