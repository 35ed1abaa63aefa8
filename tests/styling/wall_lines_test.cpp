// Wall lines along the edges between walls and open cells, and floor lights in dark rooms.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/wall.hpp"
#include "styling/lights.hpp"
#include "styling/wall_lines.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

class destructable_wall : public wall {};

struct Line {
    double x, y, angle, xscale;
    auto key() const { return std::tie(angle, x, y, xscale); }
    bool operator<(const Line& o) const { return key() < o.key(); }
    bool operator==(const Line& o) const {
        return x == o.x && y == o.y && angle == o.angle && std::abs(xscale - o.xscale) < 1e-9;
    }
};
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "(" << l.x << ", " << l.y << " @" << l.angle << " x" << l.xscale << ")";
}

// Builds the room from rows of text ('#' wall, 'B' wall B, 'D' destructible, 'T' transparent,
// '.' open), runs only the passes asked for and returns the lines laid.
struct Map {
    StylingGame sg;
    explicit Map(const std::vector<std::string>& rows, const std::string& name = "r") {
        // The game's own kind once it is registered; a stand-in before that.
        if (sg.g().kinds.find("destructable_wall") == no_kind)
            sg.g().kinds.add<destructable_wall, wall>("destructable_wall");
        RoomDef r = test::styled_room(name, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for (size_t j = 0; j < rows.size(); ++j)
            for (size_t i = 0; i < rows[j].size(); ++i) {
                const char* kind = nullptr;
                switch (rows[j][i]) {
                    case '#': kind = "wall"; break;
                    case 'B': kind = "wallB"; break;
                    case 'D': kind = "destructable_wall"; break;
                    case 'T': kind = "wall_transparent"; break;
                    default: break;
                }
                if (kind) test::place(r, kind, static_cast<double>(i), static_cast<double>(j));
            }
        sg.start(r);
    }
    Game& g() { return sg.g(); }
    std::vector<Line> lines() {
        create_wall_lines(g());
        std::vector<Line> out;
        for (const LayerElement& e : g().layer("WallLines")->elements) out.push_back({e.x, e.y, e.angle, e.xscale});
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::vector<Line> sorted(std::vector<Line> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(WallLines, AFloorUnderOpenCells) {
    Map m({".....",
           ".....",
           ".....",
           "#####"});
    std::vector<Line> want;
    for (int i = 0; i < 5; ++i) want.push_back({30.0 + 60 * i, 180, 0, 1});
    EXPECT_EQ(m.lines(), sorted(want));
    const LayerElement& e = m.g().layer("WallLines")->elements.front();
    EXPECT_EQ(e.blend, 0u) << "black until the wall shader colours it";
    EXPECT_EQ(e.sprite, m.g().sprites.find("spr_wall_line"));
    EXPECT_NEAR(e.frame_speed, 4.0 / 60, 1e-12) << "4 frames a second";
    double frame = e.frame;
    m.sg.h->frames(30);
    EXPECT_NEAR(m.g().layer("WallLines")->elements.front().frame, frame + 2, 1e-6) << "the runtime plays elements";
}

TEST(WallLines, ConcaveCornersWidenFloorAndCeilingLines) {
    Map m({"####",
           "#...",
           "#...",
           "####"});
    std::vector<Line> got = m.lines();
    // The floor line of the corner cell reaches 8 px into the corner: 68 px long, shifted 4 px.
    EXPECT_NE(std::find(got.begin(), got.end(), Line{86, 180, 0, 1.13334}), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), Line{86, 60, 180, 1.13334}), got.end()) << "the ceiling line too";
    EXPECT_NE(std::find(got.begin(), got.end(), Line{150, 180, 0, 1}), got.end()) << "a straight run stays 60 px";
    EXPECT_NE(std::find(got.begin(), got.end(), Line{60, 90, -90, 1}), got.end()) << "the left wall's line";
    EXPECT_EQ(got.size(), 3u + 3u + 2u) << "floor, ceiling, left side (no lines toward the room's right edge)";
}

TEST(WallLines, BothCornersGiveSeventySixPixels) {
    Map m({"#.#",
           "###"});
    EXPECT_EQ(m.lines(), sorted({{90, 60, 0, 1.26668}, {60, 30, -90, 1}, {120, 30, 90, 1}}));
}

TEST(WallLines, NoLinesTowardWallsOutsideTheRoom) {
    StylingGame sg;
    RoomDef r = test::styled_room("r", 3, 3);
    test::place(r, "wall", -1, 0, 1, 3);  // left of the first column
    test::place(r, "wall", 3, 0, 1, 3);   // right of the last
    test::place(r, "wall", 0, -1, 3, 1);  // above the first row
    test::place(r, "wall", 0, 3, 3, 1);   // below the last
    sg.start(r);
    create_wall_lines(sg.g());
    EXPECT_TRUE(sg.g().layer("WallLines")->elements.empty());
    for (Instance* w : sg.g().all(sg.g().kinds.id_of<wall>())) {
        bool outside = w->x < 0 || w->y < 0 || w->x >= 180 || w->y >= 180;
        EXPECT_EQ(w->visible, !outside) << w->x << ", " << w->y;
    }
}

TEST(WallLines, DestructibleWallsCountAsOpen) {
    Map m({"...",
           "#D#"});
    // The destructible cell is open: lines to its solid neighbours, none on it, the floor lines
    // beside it, and none above it.
    EXPECT_EQ(m.lines(), sorted({{30, 60, 0, 1}, {150, 60, 0, 1}, {60, 90, -90, 1}, {120, 90, 90, 1}}));
}

TEST(WallLines, BWallsGetLinesWhereTheyMeetOtherKinds) {
    Map m({"BB#",
           "###"});
    std::vector<Line> got = m.lines();
    // The room is full: only pass 2 lays lines, on the B walls' edges against plain walls; the
    // line under the second B wall reaches into the corner the plain walls make.
    EXPECT_EQ(got, sorted({{120, 30, 90, 1}, {30, 60, 0, 1}, {94, 60, 0, 1.13334}}));
}

TEST(FloorLights, RunsStopAtWallsAndRowEnds) {
    Map m({".......",
           "...#...",
           "#######"});
    create_floor_lights(m.g());
    std::vector<Line> got;
    for (light_stripe* s : m.g().all<light_stripe>())
        got.push_back({s->x, s->y, s->image_angle, s->image_xscale});
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, sorted({{0, 60, 0, 3}, {240, 60, 0, 3}, {180, 0, 0, 1}}));
    for (light_stripe* s : m.g().all<light_stripe>()) EXPECT_EQ(s->layer, m.g().find_layer("BackDecoration"));
}

TEST(FloorLights, TransparentFloorsOnlyCountOutsideTheElevator) {
    for (const char* room : {"r", "the_elevator"}) {
        Map m({"...",
               "TT#"},
              room);
        create_floor_lights(m.g());
        std::vector<light_stripe*> all = m.g().all<light_stripe>();
        if (std::string(room) == "r") {
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0]->image_xscale, 3);
        } else {
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0]->x, 120);
            EXPECT_EQ(all[0]->image_xscale, 1);
        }
    }
}

TEST(FloorLights, DestructibleCellsAreNoLightCells) {
    Map m({".D.",
           "###"});
    create_floor_lights(m.g());
    EXPECT_EQ(m.g().count<light_stripe>(), 2);
}

TEST(WallLines, UndoRemovesLinesAndStripes) {
    Map m({"...",
           "###"});
    create_wall_lines(m.g());
    create_floor_lights(m.g());
    undo_levelstyler_decorations(m.g());
    EXPECT_TRUE(m.g().layer("WallLines")->elements.empty());
    EXPECT_EQ(m.g().count<light_stripe>(), 0);
}

}  // namespace
}  // namespace vk
