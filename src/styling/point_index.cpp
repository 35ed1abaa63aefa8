/*
 * Finds out whether a point lies in some instance's shape by testing just the instances filed
 * under the point's cell, plus the few huge ones. The constructor files each instance by its
 * bounding box, `any_at` picks the candidates, and `holds` makes the exact test. Raw pointers are
 * stored, so the index must not outlive its instances, and one that moves after the build is still
 * looked up under its old cells.
 */
#include "styling/point_index.hpp"

#include <cmath>

namespace vk {

namespace {
constexpr double cell = 60;
constexpr double deg = 3.14159265358979323846 / 180.0;
// An instance covering more cells than this is kept in a list of its own.
constexpr int64_t max_bucketed_cells = 4096;
}  // namespace

CellPointIndex::CellPointIndex(Game& g, KindId k) {
    for (Instance* i : g.all(k)) {
        Instance::Box b = i->bbox();
        // Written as negated comparisons so that a box with NaN edges is skipped along with an
        // inverted one.
        if (!(b.right >= b.left) || !(b.bottom >= b.top)) continue;
        auto x0 = static_cast<int64_t>(std::floor(b.left / cell)), x1 = static_cast<int64_t>(std::floor(b.right / cell));
        auto y0 = static_cast<int64_t>(std::floor(b.top / cell)), y1 = static_cast<int64_t>(std::floor(b.bottom / cell));
        // The limit equals 64 x 64 cells; a box from 0 to 3900 px both ways covers 66 x 66 = 4356
        // and goes to the huge list.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > max_bucketed_cells) {
            huge_.push_back(i);
            continue;
        }
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy) cells_[key(cx, cy)].push_back(i);
    }
}

bool CellPointIndex::holds(const Instance& i, double px, double py) {
    SpriteId m = i.mask_index >= 0 ? i.mask_index.get() : i.sprite_index.get();
    Game& g = i.game();
    if (!g.sprites.valid(m)) return false;
    const SpriteDef& s = g.sprites.get(m);
    double xs = i.image_xscale, ys = i.image_yscale;
    // A zero scale has no area and would divide by zero below.
    if (xs == 0 || ys == 0) return false;
    // Back into the mask's own pixels: undo the turn (counterclockwise on screen, y down), then
    // the scale, then the origin.
    double dx = px - i.x, dy = py - i.y;
    // At 90 degrees a point 10 px above the origin (dx 0, dy -10) becomes ux 10, uy 0: the mask's
    // right side points up on screen.
    double c = std::cos(i.image_angle * deg), sn = std::sin(i.image_angle * deg);
    double ux = dx * c - dy * sn, uy = dx * sn + dy * c;
    double lx = ux / xs + s.xorigin, ly = uy / ys + s.yorigin;
    // A negative edge stands for the full sprite. Edges name the last pixel included, hence the +
    // 1 below: width 32 gives right 31 and accepts lx below 32.
    int right = s.bbox_right < 0 ? s.width - 1 : s.bbox_right;
    int bottom = s.bbox_bottom < 0 ? s.height - 1 : s.bbox_bottom;
    return lx >= s.bbox_left && lx < right + 1 && ly >= s.bbox_top && ly < bottom + 1;
}

bool CellPointIndex::any_at(double px, double py, KindId of_kind) const {
    auto test = [&](const Instance* i) {
        return !i->removed() && (of_kind == no_kind || i->is(of_kind)) && holds(*i, px, py);
    };
    // The division must be floored as in the constructor: x = -1 belongs to cell -1, where plain
    // truncation would give 0.
    auto it = cells_.find(key(static_cast<int64_t>(std::floor(px / cell)), static_cast<int64_t>(std::floor(py / cell))));
    if (it != cells_.end())
        for (const Instance* i : it->second)
            if (test(i)) return true;
    for (const Instance* i : huge_)
        if (test(i)) return true;
    return false;
}

}  // namespace vk
