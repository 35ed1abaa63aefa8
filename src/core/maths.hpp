#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// Small shared geometry and maths operations. They keep no state. Angles are degrees,
// counterclockwise on screen with y growing downward: a direction d and a length l give the offset
// (l cos d, -l sin d).

// True when the segment meets none of the sight blockers: no story `door` (derived kinds included),
// no blocking `door_leveleditor` (a glass one, by its `glass` field, blocks only when glass_blocks),
// and, unless ignore_walls, no `wall` and no `destructable_wall`. Bounding boxes are tested; `self`
// (the caller) never blocks. Kinds not registered block nothing.
bool validate_line(Game& g, double x1, double y1, double x2, double y2, bool ignore_walls = false,
                   bool glass_blocks = false, const Instance* self = nullptr);

// The instance of kind k nearest to (x, y) by its position, within range and below 1,000,000, whose
// segment to (x, y) meets no `wall` (derived kinds included); the first in instance order on a tie.
// nullptr when there is none.
Instance* instance_closest_with_line_of_sight(Game& g, double x, double y, KindId k, double range);

// True when the segment from (x1, y1) to (x2, y2) meets the box (edges included).
bool segment_meets_box(double x1, double y1, double x2, double y2, const Instance::Box& b);

// The point of the segment nearest to p, in the fields the callers read.
struct ReturnXY {
    double returnX = 0, returnY = 0;
};
ReturnXY closest_point_on_line(double px, double py, double x1, double y1, double x2, double y2);

// The point p turned about c by angle degrees.
std::array<double, 2> rotate_pos_around_point(double cx, double cy, double px, double py, double angle);
double rotate_pos_around_point_x(double cx, double cy, double px, double py, double angle);
double rotate_pos_around_point_y(double cx, double cy, double px, double py, double angle);

// A point given in an instance's sprite space (scaled and turned with it) in room coordinates.
double sprite_to_world_x(const Instance& i, double lx, double ly);
double sprite_to_world_y(const Instance& i, double lx, double ly);

// Smoothstep interpolation from a to b; t is clamped to 0..1.
double slerp(double a, double b, double t);
// A cheap sine-like wave of x radians: -1..0 for positive x, 0..1 for negative x.
double sin_fast(double x);
// A cheap cosine-like wave for x >= 0: 1 at multiples of 2 pi, -1 at odd multiples of pi. Negative
// arguments are not folded (the result drops below -1).
double sin_fast_plus(double x);

// Bit i of the whole value as element i; n elements, at least one.
std::vector<bool> convert_bits_to_bools(double value, int n);
// Decimal text with leading zeros to at least 3 (int_to_string) or 2 (int_to_string_short) characters.
std::string int_to_string(long long n);
std::string int_to_string_short(long long n);
// Fields between separators, empty ones included; an empty text gives no field.
std::vector<std::string> string_split_keep_empty(const std::string& text, const std::string& separator);

template <class T, class V>
bool array_has(const std::vector<T>& a, const V& value) {
    return std::find(a.begin(), a.end(), value) != a.end();
}
template <class T, class V>
void list_remove_value(std::vector<T>& list, const V& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// An angle brought into 0..360 by whole turns (an angle of exactly 360 stays 360).
double angle_into_turn(double a);
// Replaces every instance of `from` whose angle (brought into 0..360) lies within min..max by a new
// instance of `to` at its position, layer and angle; visits from the last to the first created.
void turon_obj_into(Game& g, KindId from, KindId to, double min_angle, double max_angle);

}  // namespace vk
