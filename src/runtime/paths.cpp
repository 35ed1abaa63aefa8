/*
 * Stores paths in a vector indexed by id and moves instances along them. Edits change only a
 * path's definition and mark its samples stale; the first read that needs geometry has build()
 * turn the points into a table of samples with running arc length. at() then maps a fraction of
 * the length to a position and speed factor, and both the read functions and the followers go
 * through it. A follower's progress lives in the instance's own path fields, so path_start() sets
 * them up and advance() updates them frame by frame.
 */
#include "runtime/paths.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/game.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;
// Chords of a smooth segment are about this long, within the bounds below.
constexpr double smooth_chord_px = 4;
constexpr int smooth_min_steps = 8, smooth_max_steps = 256;

// Evaluates one coordinate of the curve between p1 (t = 0) and p2 (t = 1); p0 and p3 only bend it.
// Neighbouring segments therefore meet exactly at the shared point.
double catmull_rom(double p0, double p1, double p2, double p3, double t) {
    double t2 = t * t, t3 = t2 * t;
    return 0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

// NaN and both infinities become 0, so even a positive infinite position reads as the start, not
// the end.
double clamp01(double t) { return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0; }

}  // namespace

Paths::Paths(Game& g) : game_(g) {}
Paths::~Paths() = default;

Paths::Path* Paths::get(PathId p) {
    // Removed paths keep their slot with alive false, so a valid index alone does not prove that
    // the path exists.
    if (p < 0 || static_cast<size_t>(p) >= paths_.size() || !paths_[static_cast<size_t>(p)].alive) return nullptr;
    return &paths_[static_cast<size_t>(p)];
}

const Paths::Path* Paths::get(PathId p) const {
    if (p < 0 || static_cast<size_t>(p) >= paths_.size() || !paths_[static_cast<size_t>(p)].alive) return nullptr;
    return &paths_[static_cast<size_t>(p)];
}

// ---------------------------------------------------------------- building

PathId Paths::add(PathDef def) {
    Path path;
    path.alive = true;
    path.def = std::move(def);
    // The id is the slot's index, which holds only because slots are never erased. Growing the
    // vector can move the paths, so a Path pointer must not be kept across this call.
    paths_.push_back(std::move(path));
    return static_cast<PathId>(paths_.size() - 1);
}

PathId Paths::find(const std::string& name) const {
    for (size_t k = 0; k < paths_.size(); ++k)
        if (paths_[k].alive && paths_[k].def.name == name) return static_cast<PathId>(k);
    return -1;
}

bool Paths::exists(PathId p) const { return get(p) != nullptr; }

void Paths::remove(PathId p) {
    if (Path* path = get(p)) *path = Path{};
}

void Paths::clear() {
    // Slots are blanked, not dropped: shrinking the vector would hand old ids out again.
    for (auto& p : paths_) p = Path{};
}

void Paths::add_point(PathId p, double x, double y, double speed) {
    if (Path* path = get(p)) {
        path->def.points.push_back({x, y, speed});
        path->built = false;
    }
}

void Paths::insert_point(PathId p, int n, double x, double y, double speed) {
    Path* path = get(p);
    if (!path) return;
    auto& pts = path->def.points;
    // An index out of range is clamped here, so a negative n inserts at the front and a large one
    // appends; change_point() and delete_point() ignore such an index instead.
    size_t at = static_cast<size_t>(std::clamp(n, 0, static_cast<int>(pts.size())));
    pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(at), PathPoint{x, y, speed});
    path->built = false;
}

void Paths::change_point(PathId p, int n, double x, double y, double speed) {
    Path* path = get(p);
    if (!path || n < 0 || static_cast<size_t>(n) >= path->def.points.size()) return;
    path->def.points[static_cast<size_t>(n)] = {x, y, speed};
    path->built = false;
}

void Paths::delete_point(PathId p, int n) {
    Path* path = get(p);
    if (!path || n < 0 || static_cast<size_t>(n) >= path->def.points.size()) return;
    path->def.points.erase(path->def.points.begin() + n);
    path->built = false;
}

void Paths::clear_points(PathId p) {
    if (Path* path = get(p)) {
        path->def.points.clear();
        path->built = false;
    }
}

void Paths::set_smooth(PathId p, bool smooth) {
    if (Path* path = get(p)) {
        path->def.smooth = smooth;
        path->built = false;
    }
}

void Paths::set_closed(PathId p, bool closed) {
    if (Path* path = get(p)) {
        path->def.closed = closed;
        path->built = false;
    }
}

// Samples the path into chords with their arc lengths; runs on the first read after a change.
void Paths::build(const Path& path) const {
    // Works on a const path because the samples, length and built flag are mutable caches.
    if (path.built) return;
    path.built = true;
    auto& s = path.samples;
    s.clear();
    const auto& pts = path.def.points;
    const size_t n = pts.size();
    if (n == 0) {
        path.length = 0;
        return;
    }
    s.push_back({pts[0].x, pts[0].y, pts[0].speed, 0});
    // n is at least 1 here, so n - 1 cannot wrap. Three points give two segments when open and
    // three when closed; a single point gives none either way.
    const size_t segments = path.def.closed ? (n > 1 ? n : 0) : n - 1;
    auto push = [&s](double x, double y, double speed) {
        const Sample& prev = s.back();
        s.push_back({x, y, speed, prev.dist + std::hypot(x - prev.x, y - prev.y)});
    };
    for (size_t i = 0; i < segments; ++i) {
        const PathPoint& a = pts[i];
        const PathPoint& b = pts[(i + 1) % n];
        if (!path.def.smooth) {
            push(b.x, b.y, b.speed);
            continue;
        }
        // The neighbours that shape the curve: wrapped when closed, the end points doubled when open.
        const PathPoint& p0 = path.def.closed ? pts[(i + n - 1) % n] : pts[i == 0 ? 0 : i - 1];
        const PathPoint& p3 = path.def.closed ? pts[(i + 2) % n] : pts[std::min(i + 2, n - 1)];
        double chord = std::hypot(b.x - a.x, b.y - a.y);
        // A 100 px segment gets 25 steps, a 10 px one is raised to 8, and a 2000 px one is held at
        // 256, so beyond 1024 px the chords grow longer than 4 px.
        int steps = static_cast<int>(
            std::clamp(std::ceil(chord / smooth_chord_px), double(smooth_min_steps), double(smooth_max_steps)));
        // Starts at 1 because the point at t = 0 is already the last sample pushed.
        for (int k = 1; k <= steps; ++k) {
            double t = double(k) / steps;
            push(catmull_rom(p0.x, a.x, b.x, p3.x, t), catmull_rom(p0.y, a.y, b.y, p3.y, t),
                 a.speed + (b.speed - a.speed) * t);
        }
    }
    path.length = s.back().dist;
}

Paths::Sample Paths::at(const Path& path, double t) const {
    build(path);
    const auto& s = path.samples;
    if (s.empty()) return {0, 0, 100, 0};
    if (path.length <= 0) return s.front();
    double d = clamp01(t) * path.length;
    // Finds the first sample at or beyond distance d. For straight points (0,0), (100,0), (100,50)
    // the length is 150; t = 0.8 gives d = 120, which falls between the samples at 100 and 150, so
    // f = 0.4 and the result is (100, 20).
    auto it = std::lower_bound(s.begin(), s.end(), d, [](const Sample& a, double v) { return a.dist < v; });
    if (it == s.begin()) return s.front();
    if (it == s.end()) return s.back();
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    double span = b.dist - a.dist;
    double f = span > 0 ? (d - a.dist) / span : 0;
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.speed + (b.speed - a.speed) * f, d};
}

// ---------------------------------------------------------------- reading

bool Paths::smooth(PathId p) const {
    const Path* path = get(p);
    return path && path->def.smooth;
}

bool Paths::closed(PathId p) const {
    const Path* path = get(p);
    return path && path->def.closed;
}

int Paths::point_count(PathId p) const {
    const Path* path = get(p);
    return path ? static_cast<int>(path->def.points.size()) : 0;
}

PathPoint Paths::point(PathId p, int n) const {
    const Path* path = get(p);
    // The zero point also has speed 0, unlike a default PathPoint, whose speed is 100.
    if (!path || n < 0 || static_cast<size_t>(n) >= path->def.points.size()) return {0, 0, 0};
    return path->def.points[static_cast<size_t>(n)];
}

double Paths::length(PathId p) const {
    const Path* path = get(p);
    if (!path) return 0;
    build(*path);
    return path->length;
}

double Paths::x_at(PathId p, double t) const {
    const Path* path = get(p);
    return path ? at(*path, t).x : 0;
}

double Paths::y_at(PathId p, double t) const {
    const Path* path = get(p);
    return path ? at(*path, t).y : 0;
}

double Paths::speed_at(PathId p, double t) const {
    const Path* path = get(p);
    // An unknown path reads as 0, but an existing path without points reads as 100, from at().
    return path ? at(*path, t).speed : 0;
}

// ---------------------------------------------------------------- following

void Paths::path_start(Instance& i, PathId p, double speed, PathEnd endaction, bool absolute) {
    const Path* path = get(p);
    if (!path) {
        i.path_index = -1;
        game_.log("path_start: no path " + std::to_string(p));
        return;
    }
    i.path_index = p;
    i.path_speed = speed;
    i.path_endaction = endaction;
    i.path_absolute = absolute;
    // Running backwards starts at the far end.
    i.path_position = i.path_positionprevious = speed < 0 ? 1 : 0;
    Sample first = at(*path, 0), here = at(*path, i.path_position);
    if (absolute) {
        i.path_xstart = first.x;
        i.path_ystart = first.y;
        i.x = first.x + (here.x - first.x) * i.path_scale;
        i.y = first.y + (here.y - first.y) * i.path_scale;
    } else {
        // Solves the position formula for the start, so the first advance continues from where the
        // instance stands. On a path from x = 0 to 100, run backwards at scale 1 by an instance at
        // x = 300, path_xstart becomes 200.
        i.path_xstart = i.x - (here.x - first.x) * i.path_scale;
        i.path_ystart = i.y - (here.y - first.y) * i.path_scale;
    }
}

void Paths::path_end(Instance& i) { i.path_index = -1; }

void Paths::advance(Instance& i) {
    const Path* path = get(i.path_index);
    if (!path) {
        i.path_index = -1;
        return;
    }
    // The length is read directly below, so the samples must be up to date first.
    build(*path);
    const double scale = i.path_scale;
    // The absolute value lets a negative scale mirror the path without reversing travel along it.
    const double len = path->length * std::abs(scale);
    double pos = clamp01(i.path_position);
    const double step = i.path_speed * at(*path, pos).speed / 100.0;  // px this frame
    double npos = pos;
    // Pixels become a fraction of the scaled length: 10 px on a 150 px path adds about 0.067. With
    // no length to cover, any movement reaches an end at once.
    if (len > 0) npos = pos + step / len;
    else if (step != 0) npos = step > 0 ? 1 : 0;
    if (!std::isfinite(npos)) npos = pos;
    // Fractions add up with rounding: a path of 150 px at 10 px per frame must end on frame 15,
    // not a hair before it.
    constexpr double end_slack = 1e-9;
    if (step > 0 && npos > 1 - end_slack && npos < 1) npos = 1;
    if (step < 0 && npos < end_slack && npos > 0) npos = 0;

    // Both tests need a nonzero step, so an instance resting at an end does not trigger the end
    // action again.
    const bool forward = step > 0 && npos >= 1;
    const bool backward = step < 0 && npos <= 0;
    const bool ended = forward || backward;
    if (ended) {
        switch (i.path_endaction) {
            case PathEnd::stop: npos = forward ? 1 : 0; break;
            case PathEnd::restart:
            case PathEnd::continue_from_end: {
                // Whole laps covered this frame (1 unless the speed exceeds the path's length).
                double laps = forward ? std::floor(npos) : std::floor(1 - npos);
                // Keeps the overshoot: forwards 1.25 becomes 0.25, backwards -0.25 becomes 0.75.
                npos += forward ? -laps : laps;
                if (i.path_endaction == PathEnd::continue_from_end) {
                    Sample first = at(*path, 0), last = at(*path, 1);
                    double sign = forward ? laps : -laps;
                    i.path_xstart += (last.x - first.x) * scale * sign;
                    i.path_ystart += (last.y - first.y) * scale * sign;
                }
                break;
            }
            case PathEnd::reverse:
                // Reflects the overshoot, 1.2 to 0.8 or -0.2 to 0.2. The clamp covers a step so
                // long that the reflection would itself leave the range: 2.5 gives -0.5, then 0.
                npos = forward ? 2 - npos : -npos;
                npos = clamp01(npos);
                i.path_speed = -i.path_speed;
                break;
        }
    }
    i.path_position = npos;
    Sample first = at(*path, 0), here = at(*path, npos);
    double nx = i.path_xstart + (here.x - first.x) * scale;
    double ny = i.path_ystart + (here.y - first.y) * scale;
    double dx = nx - i.x, dy = ny - i.y;
    // A restart jumps back to the start; that jump is no motion to face.
    bool jumped = ended && i.path_endaction == PathEnd::restart;
    if (!jumped && i.hspeed == 0 && i.vspeed == 0 && (dx != 0 || dy != 0)) {
        // Room y grows downwards, hence -dy: moving up gives 90, and moving down gives -90, stored
        // as 270.
        double d = std::atan2(-dy, dx) * 180.0 / pi;
        i.set_direction(d < 0 ? d + 360 : d);
    }
    i.x = nx;
    i.y = ny;
    if (ended) {
        if (i.path_endaction == PathEnd::stop) i.path_index = -1;
        // Runs last, once position and path_index are final, so a path started inside the
        // operation is not overwritten. The operation may also add paths and move the storage, so
        // path must not be used after it.
        i.path_end();
    }
}

void path_start(Instance& i, PathId p, double speed, PathEnd endaction, bool absolute) {
    i.game().paths().path_start(i, p, speed, endaction, absolute);
}

void path_end(Instance& i) { i.game().paths().path_end(i); }

}  // namespace vk
