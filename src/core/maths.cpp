/*
 * Geometry and number helpers that keep no state between calls. The sight queries share one walk
 * over the instances of a kind, which clips the line against each bounding box and then asks a
 * caller-supplied test whether that instance blocks. Turning and sprite placement negate the y
 * part, since y grows downward while angles run counterclockwise. The last function combines angle
 * folding with the instance list to swap one kind for another.
 */
#include "core/maths.hpp"

#include <cmath>

#include "runtime/kind.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg = pi / 180.0;

// Whether any live instance of kind k (descendants included) other than self lies on the segment
// and passes `blocks`.
template <class Pred>
bool any_on_segment(Game& g, KindId k, double x1, double y1, double x2, double y2, const Instance* self,
                    Pred&& blocks) {
    if (k == no_kind) return false;
    bool found = false;
    g.each(k, [&](Instance& i) {
        // The walk visits the remaining instances even after a hit, so this check spares them the
        // box and predicate work.
        if (found || &i == self) return;
        if (segment_meets_box(x1, y1, x2, y2, i.bbox()) && blocks(i)) found = true;
    });
    return found;
}

}  // namespace

bool segment_meets_box(double x1, double y1, double x2, double y2, const Instance::Box& b) {
    // Clip the segment's parameter range against each slab of the box.
    double t0 = 0, t1 = 1;
    // For (0,0) to (10,0) and a box spanning x 4..6, y -1..1, the x axis narrows the range to
    // 0.4..0.6 and the y axis leaves it alone, so they meet.
    const double d[2] = {x2 - x1, y2 - y1};
    const double p0[2] = {x1, y1};
    const double lo[2] = {b.left, b.top};
    const double hi[2] = {b.right, b.bottom};
    for (int a = 0; a < 2; ++a) {
        // A segment parallel to this axis cannot be divided by its zero extent; it only has to
        // start between the two edges. A zero-length segment takes this path on both axes and
        // becomes a point-in-box test.
        if (d[a] == 0) {
            if (p0[a] < lo[a] || p0[a] > hi[a]) return false;
            continue;
        }
        double ta = (lo[a] - p0[a]) / d[a], tb = (hi[a] - p0[a]) / d[a];
        // A segment running towards smaller coordinates reaches the high edge first, so the entry
        // and exit values are put in order.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

bool validate_line(Game& g, double x1, double y1, double x2, double y2, bool ignore_walls, bool glass_blocks,
                   const Instance* self) {
    auto always = [](Instance&) { return true; };
    if (any_on_segment(g, g.kinds.find("door"), x1, y1, x2, y2, self, always)) return false;
    const KindId editor_door = g.kinds.find("door_leveleditor");
    const FieldDesc* glass = editor_door == no_kind ? nullptr : g.kinds.find_field(editor_door, "glass");
    // An editor door without a glass field counts as solid.
    auto door_blocks = [&](Instance& i) { return glass_blocks || !glass || !glass->get(i).truthy(); };
    if (any_on_segment(g, editor_door, x1, y1, x2, y2, self, door_blocks)) return false;
    if (ignore_walls) return true;
    return !any_on_segment(g, g.kinds.find("wall"), x1, y1, x2, y2, self, always) &&
           !any_on_segment(g, g.kinds.find("destructable_wall"), x1, y1, x2, y2, self, always);
}

Instance* instance_closest_with_line_of_sight(Game& g, double x, double y, KindId k, double range) {
    if (k == no_kind) return nullptr;
    const KindId wall = g.kinds.find("wall");
    Instance* best = nullptr;
    // This starts as the range limit and shrinks to the nearest visible instance so far. A
    // candidate hidden by a wall does not shrink it, so a farther visible one can still win.
    double best_d = std::min(range, 1000000.0);
    bool have = false;
    for (Instance* i : g.all(k)) {
        double d = std::hypot(i->x - x, i->y - y);
        // Strictly nearer replaces: on a tie the first in instance order stays.
        if (d > best_d || (have && d == best_d) || d >= 1000000.0) continue;
        // The candidate is passed as self, so a target that is itself a wall does not hide itself.
        // This costlier test comes after the distance check.
        if (any_on_segment(g, wall, x, y, i->x, i->y, i, [](Instance&) { return true; })) continue;
        best = i;
        best_d = d;
        have = true;
    }
    return best;
}

ReturnXY closest_point_on_line(double px, double py, double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    double len = std::hypot(dx, dy);
    if (len == 0) return {x1, y1};
    double ux = dx / len, uy = dy / len;
    // The projection is clamped to the segment: for (0,0) to (10,0) and p (14,3), 14 becomes 10
    // and the result is (10,0).
    double d = std::clamp((px - x1) * ux + (py - y1) * uy, 0.0, len);
    return {x1 + d * ux, y1 + d * uy};
}

std::array<double, 2> rotate_pos_around_point(double cx, double cy, double px, double py, double angle) {
    double r = std::hypot(px - cx, py - cy);
    // Negating the y difference gives the counterclockwise screen angle. Turning (10,0) about
    // (0,0) by 90 therefore gives (0,-10), straight up.
    double d = std::atan2(-(py - cy), px - cx) / deg;
    return {cx + r * std::cos((d + angle) * deg), cy - r * std::sin((d + angle) * deg)};
}

double rotate_pos_around_point_x(double cx, double cy, double px, double py, double angle) {
    return rotate_pos_around_point(cx, cy, px, py, angle)[0];
}

double rotate_pos_around_point_y(double cx, double cy, double px, double py, double angle) {
    return rotate_pos_around_point(cx, cy, px, py, angle)[1];
}

double sprite_to_world_x(const Instance& i, double lx, double ly) {
    double a = i.image_angle * deg;
    return i.x + lx * i.image_xscale * std::cos(a) + ly * i.image_yscale * std::sin(a);
}

double sprite_to_world_y(const Instance& i, double lx, double ly) {
    double a = i.image_angle * deg;
    return i.y - lx * i.image_xscale * std::sin(a) + ly * i.image_yscale * std::cos(a);
}

double slerp(double a, double b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return a + (b - a) * t * t * (3 - 2 * t);
}

double sin_fast(double x) {
    if (x == 0) return 0;
    // The remainder keeps the sign of x; the constants are 4/pi and 4/pi squared.
    double r = std::fmod(x, pi);
    // A parabola stands in for each half wave: at r = pi/2 the terms are about 2 and 1, giving -1.
    return -(1.27323954474 * r - 0.40528473456 * r * std::fabs(r));
}

double sin_fast_plus(double x) {
    double s = std::fabs(std::fmod(x / 3.1416, 2.0) - 1);
    return -4 * s * s * s + 6 * s * s - 1;
}

std::vector<bool> convert_bits_to_bools(double value, int n) {
    std::vector<bool> out(static_cast<size_t>(std::max(n, 1)));
    double whole = std::trunc(value);
    // Bits past the 63rd of a real that large are all clear.
    if (!(std::fabs(whole) < 9.2e18)) return out;
    auto bits = static_cast<uint64_t>(static_cast<int64_t>(whole));
    // Shifting a 64-bit value by 64 or more is undefined, so later elements stay false. The value
    // 5 with n = 4 gives true, false, true, false.
    for (size_t i = 0; i < out.size() && i < 64; ++i) out[i] = (bits >> i) & 1u;
    return out;
}

static std::string zero_padded(long long n, size_t width) {
    std::string s = std::to_string(n);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

std::string int_to_string(long long n) { return zero_padded(n, 3); }
std::string int_to_string_short(long long n) { return zero_padded(n, 2); }

std::vector<std::string> string_split_keep_empty(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    // An empty separator would match at every position without advancing, and the loop would never
    // end.
    if (separator.empty()) return {text};
    std::string field;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, separator.size(), separator) == 0) {
            out.push_back(std::move(field));
            field.clear();
            i += separator.size();
        } else {
            field += text[i++];
        }
    }
    // The last field has no separator after it, so it is added here; "a," gives "a" and an empty
    // field.
    out.push_back(std::move(field));
    return out;
}

double angle_into_turn(double a) {
    if (a > 360) {
        double r = std::fmod(a, 360.0);
        // Positive whole turns end at 360 and negative ones at 0: 720 gives 360, -360 gives 0, and
        // -90 gives 270.
        return r == 0 ? 360 : r;
    }
    if (a < 0) {
        double r = std::fmod(a, 360.0);
        return r < 0 ? r + 360 : 0;
    }
    return a;
}

void turon_obj_into(Game& g, KindId from, KindId to, double min_angle, double max_angle) {
    if (from == no_kind || to == no_kind) return;
    std::vector<Instance*> list = g.all(from);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Instance* old = *it;
        // Creating or destroying instances in earlier passes may already have removed this one
        // from play.
        if (old->removed()) continue;
        double a = angle_into_turn(old->image_angle);
        // The folded angle is stored even when the instance falls outside the range and is kept.
        old->image_angle = a;
        // Both bounds are inclusive, and a range across zero such as 350 to 10 matches nothing.
        if (a < min_angle || a > max_angle) continue;
        Instance* made = g.create_kind(to, old->x, old->y, old->layer, old->depth, old->layer >= 0);
        // The angle is set only after creation has finished, and the old instance is destroyed
        // even if no living replacement came out.
        if (made && made->alive()) made->image_angle = a;
        old->instance_destroy();
    }
}

}  // namespace vk
