// Primitives: points, rectangles, lines, circles and ellipses, triangles, arrows, rounded
// rectangles and bars, all in the current colour and alpha unless given colours.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "runtime/draw.hpp"
#include "runtime/draw_util.hpp"
#include "runtime/game.hpp"

namespace vk {

using draw_detail::deg;
using draw_detail::mix_rgb;
using draw_detail::pack;

// Rounds to the nearest multiple of 4, halves upwards, then limits to 4..128: 9 gives 8 and 10
// gives 12. A multiple of 4 puts a point on each end of both axes, so a circle reaches its full
// width and height, and roundrect_ext can give each corner a whole quarter of the steps.
void Draw::set_circle_precision(int n) { circle_precision_ = std::clamp((n + 2) / 4 * 4, 4, 128); }

void Draw::clear(uint32_t colour) { clear_alpha(colour, 1); }

void Draw::clear_alpha(uint32_t colour, double alpha) {
    if (recording_) {
        add_record(DrawCall::clear, "", 0, 0);
        last_record().colour = colour & 0xFFFFFF;
        last_record().alpha = alpha;
    }
    // Triangles still waiting were asked for before the clear; sent later, they would appear on
    // top of it.
    flush();
    r_->clear(colour & 0xFFFFFF, static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
}

// A point is a one-pixel square with its top-left corner at x, y.
void Draw::point(double x, double y) {
    if (recording_) add_record(DrawCall::point, "", x, y);
    uint32_t c = rgba_now();
    uint32_t c4[4] = {c, c, c, c};
    float xy[8] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 1), static_cast<float>(y),
                   static_cast<float>(x + 1), static_cast<float>(y + 1), static_cast<float>(x), static_cast<float>(y + 1)};
    solid_quad(xy, c4);
}

void Draw::rectangle(double x1, double y1, double x2, double y2, bool outline) {
    rectangle_colour(x1, y1, x2, y2, colour_, colour_, colour_, colour_, outline);
    // rectangle_colour has already added and filled the record, so only its kind is changed.
    if (recording_) last_record().kind = DrawCall::rectangle;
}

// The colours run clockwise from the top-left: c1 top-left, c2 top-right, c3 bottom-right, c4
// bottom-left. They belong to the sides of the finished box, so swapping reversed corners below
// does not move them. The record keeps the corners as passed, and c1 alone of the colours.
void Draw::rectangle_colour(double x1, double y1, double x2, double y2, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, bool outline) {
    if (recording_) {
        add_record(DrawCall::rectangle_colour, outline ? "outline" : "", x1, y1);
        last_record().x2 = x2;
        last_record().y2 = y2;
        last_record().colour = c1 & 0xFFFFFF;
    }
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    uint32_t c[4] = {pack(c1, alpha_), pack(c2, alpha_), pack(c3, alpha_), pack(c4, alpha_)};
    auto box = [&](double a, double b, double cx, double d, const uint32_t* col) {
        float xy[8] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(cx), static_cast<float>(b),
                       static_cast<float>(cx), static_cast<float>(d), static_cast<float>(a), static_cast<float>(d)};
        solid_quad(xy, col);
    };
    if (!outline) {
        box(x1, y1, x2, y2, c);
        return;
    }
    // One-pixel edges inside the box; the side edges stop short of the top and bottom ones.
    uint32_t top[4] = {c[0], c[1], c[1], c[0]}, bottom[4] = {c[3], c[2], c[2], c[3]};
    uint32_t left[4] = {c[0], c[0], c[3], c[3]}, right[4] = {c[1], c[1], c[2], c[2]};
    // A box thinner than a pixel gets edges as thin as itself, so they do not stick out of it.
    double w = std::min(1.0, x2 - x1), h = std::min(1.0, y2 - y1);
    box(x1, y1, x2, y1 + h, top);
    // A 10 by 5 box at 0, 0 gets a top edge over y 0 to 1, a bottom edge over 4 to 5 and sides
    // over 1 to 4. The corners are thus covered once, which matters when alpha is below 1, as a
    // second layer would show. Up to one pixel high, the top edge is the whole box; up to two, no
    // room is left for sides.
    if (y2 - y1 > 1) box(x1, y2 - h, x2, y2, bottom);
    if (y2 - y1 > 2) {
        box(x1, y1 + 1, x1 + w, y2 - 1, left);
        if (x2 - x1 > 1) box(x2 - w, y1 + 1, x2, y2 - 1, right);
    }
}

// Draws a thick line as one quad. The line's direction, turned a quarter and scaled to half the
// width, is added to and taken from both ends: from 0, 0 to 10, 0 with w 2 the offset is 0, 1,
// giving corners 0, 1 then 10, 1 then 10, -1 then 0, -1. The ends are cut square at the given
// points. c1 colours the two starting corners and c2 the two far ones.
void Draw::band(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2) {
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // This also keeps the division by len below from dividing by zero.
    if (len <= 0 || w <= 0) return;
    double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    float xy[8] = {static_cast<float>(x1 + nx), static_cast<float>(y1 + ny), static_cast<float>(x2 + nx),
                   static_cast<float>(y2 + ny), static_cast<float>(x2 - nx), static_cast<float>(y2 - ny),
                   static_cast<float>(x1 - nx), static_cast<float>(y1 - ny)};
    uint32_t c[4] = {c1, c2, c2, c1};
    solid_quad(xy, c);
}

void Draw::line_width(double x1, double y1, double x2, double y2, double w) {
    line_width_colour(x1, y1, x2, y2, w, colour_, colour_);
    if (recording_) last_record().kind = DrawCall::line;
}

void Draw::line_width_colour(double x1, double y1, double x2, double y2, double w, uint32_t c1, uint32_t c2) {
    if (recording_) {
        add_record(DrawCall::line, "", x1, y1);
        last_record().x2 = x2;
        last_record().y2 = y2;
        // In a line's record xscale carries the width.
        last_record().xscale = w;
        last_record().colour = c1 & 0xFFFFFF;
    }
    band(x1, y1, x2, y2, w, pack(c1, alpha_), pack(c2, alpha_));
}

// Goes round in circle_precision_ equal slices. A filled shape is a fan of triangles from the
// centre, c1 in the middle shading to c2 at the edge; an outline is a ring of quads in c2 alone.
// Both colours arrive already packed with alpha.
void Draw::ellipse_shape(double cx, double cy, double rx, double ry, uint32_t c1, uint32_t c2, bool outline) {
    if (rx <= 0 || ry <= 0) return;
    int n = circle_precision_;
    double step = 2 * 3.14159265358979323846 / n;
    for (int k = 0; k < n; ++k) {
        // A slice's end angle is worked out just as the next one's start, so neighbours share an
        // edge point and leave no gap.
        double a0 = k * step, a1 = (k + 1) * step;
        double ax = std::cos(a0), ay = std::sin(a0), bx = std::cos(a1), by = std::sin(a1);
        if (outline) {
            // A one-pixel rim centred on the edge.
            double o = 0.5, i = 0.5;
            // Radius 10 gives a ring from 9.5 to 10.5. The inner radius stops at 0, since a
            // negative one would put points on the far side of the centre.
            float xy[8] = {static_cast<float>(cx + ax * (rx + o)), static_cast<float>(cy + ay * (ry + o)),
                           static_cast<float>(cx + bx * (rx + o)), static_cast<float>(cy + by * (ry + o)),
                           static_cast<float>(cx + bx * std::max(0.0, rx - i)), static_cast<float>(cy + by * std::max(0.0, ry - i)),
                           static_cast<float>(cx + ax * std::max(0.0, rx - i)), static_cast<float>(cy + ay * std::max(0.0, ry - i))};
            uint32_t c[4] = {c2, c2, c2, c2};
            solid_quad(xy, c);
        } else {
            solid_triangle(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cx + ax * rx),
                           static_cast<float>(cy + ay * ry), static_cast<float>(cx + bx * rx),
                           static_cast<float>(cy + by * ry), c1, c2, c2);
        }
    }
}

void Draw::circle(double x, double y, double r, bool outline) {
    circle_colour(x, y, r, colour_, colour_, outline);
    if (recording_) last_record().kind = DrawCall::circle;
}

void Draw::circle_colour(double x, double y, double r, uint32_t c1, uint32_t c2, bool outline) {
    if (recording_) {
        add_record(DrawCall::circle, outline ? "outline" : "", x, y);
        // For a circle x2 holds the radius, not a coordinate.
        last_record().x2 = r;
        last_record().colour = c1 & 0xFFFFFF;
    }
    ellipse_shape(x, y, r, r, pack(c1, alpha_), pack(c2, alpha_), outline);
}

void Draw::ellipse(double x1, double y1, double x2, double y2, bool outline) {
    if (recording_) {
        add_record(DrawCall::ellipse, outline ? "outline" : "", x1, y1);
        last_record().x2 = x2;
        last_record().y2 = y2;
    }
    uint32_t c = rgba_now();
    // The corners may come in any order: 30, 10 and 10, 20 give centre 20, 15 and radii 10 and 5.
    // A box without width or height is recorded but draws nothing.
    ellipse_shape((x1 + x2) / 2, (y1 + y2) / 2, std::fabs(x2 - x1) / 2, std::fabs(y2 - y1) / 2, c, c, outline);
}

void Draw::triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
    if (recording_) {
        add_record(DrawCall::triangle, outline ? "outline" : "", x1, y1);
        last_record().x2 = x2;
        last_record().y2 = y2;
    }
    uint32_t c = rgba_now();
    if (outline) {
        // Each side is a one-pixel line centred on the edge, so the outline reaches half a pixel
        // outside the filled shape.
        band(x1, y1, x2, y2, 1, c, c);
        band(x2, y2, x3, y3, 1, c, c);
        band(x3, y3, x1, y1, 1, c, c);
        return;
    }
    solid_triangle(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                   static_cast<float>(x3), static_cast<float>(y3), c, c, c);
}

void Draw::arrow(double x1, double y1, double x2, double y2, double size) {
    if (recording_) {
        add_record(DrawCall::arrow, "", x1, y1);
        last_record().x2 = x2;
        last_record().y2 = y2;
        last_record().xscale = size;
    }
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (len <= 0) return;
    double ux = dx / len, uy = dy / len;
    // The head never reaches back past the start.
    double hs = std::min(size, len);
    uint32_t c = rgba_now();
    // The shaft ends where the head begins, so the two do not overlap and blend twice. From 0, 0
    // to 10, 0 with size 4 the shaft runs to 6, 0 and the head has its tip at 10, 0 and its base
    // from 6, 2 to 6, -2, as wide as the head is long.
    band(x1, y1, x2 - ux * hs, y2 - uy * hs, 1, c, c);
    double bx = x2 - ux * hs, by = y2 - uy * hs, px = -uy * hs / 2, py = ux * hs / 2;
    solid_triangle(static_cast<float>(x2), static_cast<float>(y2), static_cast<float>(bx + px),
                   static_cast<float>(by + py), static_cast<float>(bx - px), static_cast<float>(by - py), c, c, c);
}

void Draw::roundrect_ext(double x1, double y1, double x2, double y2, double xrad, double yrad, bool outline) {
    if (recording_) {
        add_record(DrawCall::roundrect, outline ? "outline" : "", x1, y1);
        last_record().x2 = x2;
        last_record().y2 = y2;
    }
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Radii stop at half a side, where opposite corners meet: a box 20 wide with xrad 15 uses 10.
    // The swaps above must come first, as clamp needs an upper limit that is not negative.
    double rx = std::clamp(xrad, 0.0, (x2 - x1) / 2), ry = std::clamp(yrad, 0.0, (y2 - y1) / 2);
    // The outline: each corner's quarter turn, corners in clockwise order from the top-right.
    int seg = std::max(1, circle_precision_ / 4);
    std::vector<std::pair<double, double>> pts;
    const double cxs[4] = {x2 - rx, x2 - rx, x1 + rx, x1 + rx}, cys[4] = {y1 + ry, y2 - ry, y2 - ry, y1 + ry};
    // In degrees, with y pointing down, so -90 is straight up and growing angles turn clockwise.
    // The first corner runs from the top edge at x2 - rx to the right edge at y1 + ry.
    const double start[4] = {-90, 0, 90, 180};
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s <= seg; ++s) {
            double a = (start[k] + 90.0 * s / seg) * deg;
            pts.emplace_back(cxs[k] + std::cos(a) * rx, cys[k] + std::sin(a) * ry);
        }
    uint32_t c = rgba_now();
    double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    // Joins each point to the next and the last back to the first. The straight sides come from
    // the step between one corner's last point and the next corner's first. A filled shape is a
    // fan from the middle, which works because the shape is convex.
    for (size_t k = 0; k < pts.size(); ++k) {
        const auto& a = pts[k];
        const auto& b = pts[(k + 1) % pts.size()];
        if (outline)
            band(a.first, a.second, b.first, b.second, 1, c, c);
        else
            solid_triangle(static_cast<float>(mx), static_cast<float>(my), static_cast<float>(a.first),
                           static_cast<float>(a.second), static_cast<float>(b.first), static_cast<float>(b.second), c,
                           c, c);
    }
}

void Draw::healthbar(double x1, double y1, double x2, double y2, double amount, uint32_t backcol, uint32_t mincol,
                     uint32_t maxcol, int direction, bool showback, bool showborder) {
    if (recording_) {
        add_record(DrawCall::healthbar, "", x1, y1);
        last_record().x2 = x2;
        last_record().y2 = y2;
        last_record().xscale = amount;
    }
    bool rec = recording_;
    // The bar is recorded once, above; with recording left on, each rectangle below would add a
    // record of its own.
    recording_ = false;
    // amount is a percentage: 25 fills a quarter, so a bar 200 wide gets a filled part 50 wide.
    // Values outside 0 to 100 count as the nearer end.
    double t = std::clamp(amount, 0.0, 100.0) / 100.0;
    uint32_t keep = colour_;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (showback) {
        colour_ = backcol & 0xFFFFFF;
        rectangle(x1, y1, x2, y2, false);
    }
    double w = (x2 - x1) * t, h = (y2 - y1) * t;
    colour_ = mix_rgb(mincol, maxcol, t);
    // The direction names the side the bar grows from: 1 right, 2 top, 3 bottom, and anything else
    // left.
    switch (direction) {
    case 1: rectangle(x2 - w, y1, x2, y2, false); break;
    case 2: rectangle(x1, y1, x2, y1 + h, false); break;
    case 3: rectangle(x1, y2 - h, x2, y2, false); break;
    default: rectangle(x1, y1, x1 + w, y2, false); break;
    }
    if (showborder) {
        colour_ = 0;
        rectangle(x1, y1, x2, y2, true);
    }
    // The caller's colour and recording state must come back on every path, so an early return
    // added above would have to restore them too.
    colour_ = keep;
    recording_ = rec;
}

}  // namespace vk
