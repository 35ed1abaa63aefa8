#pragma once
#include <string>
#include <vector>

#include "runtime/instance.hpp"

namespace vk {

class Game;

// One point of a path: its room position and its speed factor in percent (100 = the follower's
// own path speed, 50 = half of it).
struct PathPoint {
    double x = 0, y = 0, speed = 100;
};

// A path as built by the game or read from content.
struct PathDef {
    std::string name;  // optional; find() looks paths up by it
    std::vector<PathPoint> points;
    bool smooth = false;  // false: straight segments; true: a curve through every point
    bool closed = false;  // closed: a last segment runs from the last point back to the first
};

// Paths: numbered polylines of points, straight or smooth, open or closed, and path following.
//
// Positions along a path are fractions 0..1 of its length (0 the first point, 1 the last, or the
// first again for a closed path). A smooth path is a Catmull-Rom curve through all points (the ends
// of an open path doubled), measured along short chords; speed factors are interpolated along each
// segment. A path with one point has length 0 and sits at that point; one with none sits at (0, 0).
// Ids count up and are never reused, so the id of a deleted path stays invalid.
//
// Following. path_start sets the instance's path fields; then every frame, during built-in motion
// (after gravity and friction, before the speeds move the instance), advance() moves path_position by
// path_speed x the local speed factor (pixels per frame; negative runs backwards) and sets x and y:
//   x = path_xstart + (path x at path_position - first point x) x path_scale, likewise y,
// so path_xstart/ystart is where the path's first point lies in the room. An absolute path puts it
// where it is (the instance runs on the path's own coordinates); a relative one puts it so that the
// instance starts where it stands. Game code may set path_position, path_speed and path_scale at any
// time; they are read at the next advance. While the instance has no speed of its own, its direction
// follows its motion along the path.
//
// At an end (position reaching 1 going forwards, 0 going backwards) the end action applies and then
// the instance's path_end() operation runs:
//   stop: the instance stays at that end and stops following (path_index = -1);
//   restart: it jumps to the other end and goes on, keeping the overshoot;
//   continue_from_end: the path is shifted by (last point - first point) so the next lap starts
//     where this one ended (for a closed path nothing shifts, so it loops);
//   reverse: it turns round at the end (path_speed changes sign), keeping the overshoot.
// A deleted path stops its followers silently at their next advance.
class Paths {
public:
    explicit Paths(Game& g);
    ~Paths();

    // ---- building ----
    PathId add(PathDef def = {});
    PathId find(const std::string& name) const;  // -1 when unknown
    bool exists(PathId p) const;
    void remove(PathId p);
    void clear();  // every path
    void add_point(PathId p, double x, double y, double speed = 100);
    void insert_point(PathId p, int n, double x, double y, double speed = 100);
    void change_point(PathId p, int n, double x, double y, double speed = 100);
    void delete_point(PathId p, int n);
    void clear_points(PathId p);
    void set_smooth(PathId p, bool smooth);
    void set_closed(PathId p, bool closed);

    // ---- reading (unknown paths read as empty) ----
    bool smooth(PathId p) const;
    bool closed(PathId p) const;
    int point_count(PathId p) const;
    PathPoint point(PathId p, int n) const;  // a zero point when out of range
    double length(PathId p) const;
    // Position and speed factor (percent) at fraction t, clamped to 0..1.
    double x_at(PathId p, double t) const;
    double y_at(PathId p, double t) const;
    double speed_at(PathId p, double t) const;

    // ---- following ----
    // Starts i on path p at `speed` px per frame (negative: from the last point backwards).
    // An unknown path leaves i on no path and logs a line.
    void path_start(Instance& i, PathId p, double speed, PathEnd endaction, bool absolute);
    // i stops following its path where it stands; path_end() does not run.
    void path_end(Instance& i);
    // Moves i along its path for one frame (part of built-in motion, called by the Game).
    void advance(Instance& i);

private:
    struct Sample {
        double x, y, speed, dist;  // dist: arc length from the start
    };
    struct Path {
        bool alive = false;
        PathDef def;
        mutable bool built = false;
        mutable std::vector<Sample> samples;
        mutable double length = 0;
    };
    Path* get(PathId p);
    const Path* get(PathId p) const;
    void build(const Path& path) const;
    Sample at(const Path& path, double t) const;

    Game& game_;
    std::vector<Path> paths_;
};

// Free forms of the following operations, for game code (inside an object kind, call them as
// vk::path_end(*this), since the kind's own path_end() operation hides the name).
void path_start(Instance& i, PathId p, double speed, PathEnd endaction, bool absolute);
void path_end(Instance& i);

}  // namespace vk
