#include "player/colgrid.hpp"

#include <algorithm>
#include <cmath>

#include "core/services.hpp"
#include "runtime/collision.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

int cell_of(double v) { return static_cast<int>(std::floor(v / colgrid_cell_px)) + 1; }

bool marked(const CollisionGrid& g, int col, int row) {
    if (col < 0 || row < 0 || col >= g.collision_array_w || row >= g.collision_array_h) return false;
    if (static_cast<size_t>(col) >= g.collision_array.size()) return false;
    const auto& column = g.collision_array[static_cast<size_t>(col)];
    return static_cast<size_t>(row) < column.size() && column[static_cast<size_t>(row)] != 0;
}

}  // namespace

void colgrid_ini(Game& g) {
    CollisionGrid& c = collision_grid(g);
    c.collision_grid_filled = false;
    c.collision_array.assign(1, std::vector<uint8_t>(1, 0));
    c.collision_array_w = c.collision_array_h = 0;
}

void colgrid_fill_area(Game& g, double x1, double y1, double x2, double y2) {
    CollisionGrid& c = collision_grid(g);
    int c0 = std::max(1, cell_of(x1)), c1 = std::min(c.collision_array_w - 1, cell_of(x2));
    int r0 = std::max(1, cell_of(y1)), r1 = std::min(c.collision_array_h - 1, cell_of(y2));
    for (int col = c0; col <= c1; ++col)
        for (int row = r0; row <= r1; ++row)
            c.collision_array[static_cast<size_t>(col)][static_cast<size_t>(row)] = 1;
}

void colgrid_fill(Game& g) {
    CollisionGrid& c = collision_grid(g);
    if (c.collision_grid_filled) return;
    int w = static_cast<int>(std::ceil(g.room_width() / colgrid_cell_px + 2));
    int h = static_cast<int>(std::ceil(g.room_height() / colgrid_cell_px + 2));
    c.collision_array_w = w;
    c.collision_array_h = h;
    if (c.collision_array.size() < static_cast<size_t>(w)) c.collision_array.resize(static_cast<size_t>(w));
    for (int col = 0; col < w; ++col) {
        auto& column = c.collision_array[static_cast<size_t>(col)];
        if (column.size() < static_cast<size_t>(h)) column.resize(static_cast<size_t>(h));
        std::fill(column.begin(), column.begin() + h, 0);
    }
    c.collision_grid_filled = true;

    // A turned block marks the cells of its unturned square; a negative scale marks nothing.
    KindId wall = g.kinds.find("wall");
    if (wall != no_kind)
        g.each(wall, [&g](Instance& i) {
            colgrid_fill_area(g, i.x, i.y, i.x + 60 * i.image_xscale - 1, i.y + 60 * i.image_yscale - 1);
        });
    KindId shower = g.kinds.find("difficulty_shower");
    if (shower != no_kind)
        g.each(shower, [&g](Instance& i) {
            colgrid_fill_area(g, i.x, i.y, i.x + 120 * i.image_xscale - 1, i.y + 240 * i.image_yscale - 1);
        });
}

void colgrid_destroy(Game& g) { collision_grid(g).collision_grid_filled = false; }

bool colgrid_collision_box(Game& g, double x1, double y1, double x2, double y2) {
    const CollisionGrid& c = collision_grid(g);
    for (int col = cell_of(x1); col <= cell_of(x2); ++col)
        for (int row = cell_of(y1); row <= cell_of(y2); ++row)
            if (marked(c, col, row)) return true;
    return false;
}

void colgrid_ray(const CollisionGrid& grid, int room_w, int room_h, double& x, double& y, double dir_deg,
                 double maxdist) {
    if (!(maxdist > 0)) return;
    double ux = std::cos(dir_deg * deg), uy = -std::sin(dir_deg * deg);
    // The axis directions give a component of about 1e-16 instead of 0 (sin 180); taken as is, a
    // start on a border of the other axis would step the whole length through every cell.
    if (std::fabs(ux) < 1e-12) ux = 0;
    if (std::fabs(uy) < 1e-12) uy = 0;
    const double c = std::fabs(ux), s = std::fabs(uy);
    double remaining = maxdist;
    for (int it = 0; it < colgrid_ray_iterations; ++it) {
        // Distances to the next cell border along each axis, and the travel to reach them.
        double mx = ux > 0 ? std::ceil(x / colgrid_cell_px) * colgrid_cell_px - x
                           : x - std::floor(x / colgrid_cell_px) * colgrid_cell_px;
        double my = uy > 0 ? std::ceil(y / colgrid_cell_px) * colgrid_cell_px - y
                           : y - std::floor(y / colgrid_cell_px) * colgrid_cell_px;
        double tx = ux == 0 ? 1000000 : mx / c;
        double ty = uy == 0 ? 1000000 : my / s;
        double l;
        int axis;  // 0: reaches an x border, 1: a y border, -1: the small fallback step
        if (tx < ty && mx != 0) {
            l = mx / c;
            axis = 0;
        } else if (my != 0 && uy != 0) {
            l = my / s;
            axis = 1;
        } else {
            // On a border in both axes (or on an x border of a ray that never meets a y border): a
            // tenth of a pixel gets the point off it, where a step toward the unreachable border
            // would shoot the whole remaining length through every cell.
            l = 0.1;
            axis = -1;
        }
        if (l >= remaining) {
            l = remaining;
            axis = -1;
        }
        x += l * ux;
        y += l * uy;
        // Just inside the next cell, so that its flag is the one read.
        if (axis == 0) x += ux > 0 ? 0.0005 : -0.0005;
        if (axis == 1) y += uy > 0 ? 0.0005 : -0.0005;
        remaining -= l;
        if (remaining <= 0) return;
        if (x <= -60 || y <= -60 || x >= room_w + 60 || y >= room_h + 60) return;
        if (marked(grid, cell_of(x), cell_of(y))) {
            x -= 0.001 * ux;
            y -= 0.001 * uy;
            return;
        }
    }
}

void colgrid_point_move_contact(Instance& self, double dir_deg, double maxdist) {
    Game& g = self.game();
    double x = self.x, y = self.y;
    colgrid_ray(collision_grid(g), g.room_width(), g.room_height(), x, y, dir_deg, maxdist);
    self.x = x;
    self.y = y;
}

void colgrid_not_through_walls(Instance& self, double left, double top, double right, double bottom) {
    Game& g = self.game();
    Collision& col = g.collision();
    auto hit = [&](double dx, double dy) {
        return colgrid_collision_box(g, self.x + left + dx, self.y + top + dy, self.x + right + dx,
                                     self.y + bottom + dy);
    };
    if (hit(self.hspeed, 0)) {
        col.move_contact_solid(self, self.hspeed > 0 ? 0 : 180, 1000);
        self.hspeed = 0;
    }
    if (hit(0, self.vspeed)) {
        col.move_contact_solid(self, self.vspeed > 0 ? 270 : 90, 1000);
        self.vspeed = 0;
    }
    if (hit(self.hspeed, self.vspeed)) self.hspeed = 0;
}

void install_colgrid_services(Game& g) {
    CoreServices& s = services(g);
    s.colgrid_ini = colgrid_ini;
    s.colgrid_fill = colgrid_fill;
    s.colgrid_destroy = colgrid_destroy;
}

}  // namespace vk
