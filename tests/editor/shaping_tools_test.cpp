// The editor's shaping tools through their scripts in the editor room: the wall fill and cut, stripes
// and the singleton, paths, quick rotation, the move tool, copy and paste, the property picker and
// wires; a seeded session of random edits that keeps the level's invariants and survives a save
// and load, and a scripted one saved as a golden level file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "editor/editor_world.hpp"
#include "editor/tools_window.hpp"
#include "editor_catalogue/properties.hpp"
#include "editor_fixture.hpp"
#include "elements/power_grid.hpp"
#include "runtime/paths.hpp"

namespace vk {
namespace {

struct Shaping : ::testing::Test, test::EditorRoom {
    // The live placeholders of a record.
    std::vector<lvlobj_parent*> of(const std::string& id) {
        std::vector<lvlobj_parent*> out;
        for (Handle hd : rec(id).li_placed_instances)
            if (auto* p = g().get<lvlobj_parent>(hd); p && p->alive()) out.push_back(p);
        return out;
    }
    std::vector<lvlobj_parent*> all() {
        std::vector<lvlobj_parent*> out;
        g().each<lvlobj_parent>([&](lvlobj_parent& p) {
            if (p.alive()) out.push_back(&p);
        });
        return out;
    }
    // One press, held frames at each cell given, and a release (or a cancel).
    void tool(const std::string& id, bool right, std::vector<std::pair<double, double>> points, bool cancel = false) {
        leveleditor_database_element& r = rec(id);
        const std::string& s = right ? r.deletion_script : r.placement_script;
        gl().cursor_in_level_x = points[0].first;
        gl().cursor_in_level_y = points[0].second;
        run_tool_script(g(), *ed, s, r, 0);
        for (auto [x, y] : points) {
            gl().cursor_in_level_x = x;
            gl().cursor_in_level_y = y;
            run_tool_script(g(), *ed, s, r, 1);
        }
        run_tool_script(g(), *ed, s, r, cancel ? 3 : 2);
        g().commit();
    }
    void rotate(const std::string& id, int dir) { run_quickrotation_script(g(), rec(id), dir); }
};

// ---- wall fill and cut ----

// Every wall-kind block's cells, each once, with its texture; an overlap fails.
std::map<std::pair<double, double>, double> cells_of(Game& g, const std::vector<lvlobj_parent*>& blocks, int max_side,
                                                     bool& overlap, bool& too_long) {
    std::map<std::pair<double, double>, double> out;
    overlap = too_long = false;
    for (lvlobj_parent* b : blocks) {
        if (b->image_xscale > max_side || b->image_yscale > max_side) too_long = true;
        for (int i = 0; i < b->image_xscale; ++i)
            for (int j = 0; j < b->image_yscale; ++j)
                if (!out.emplace(std::make_pair(b->x + i * 60, b->y + j * 60), b->prop("tex", -1)).second) overlap = true;
    }
    (void)g;
    return out;
}

TEST_F(Shaping, FillsAndCutsOverRandomBoxesTileExactlyWhatRemains) {
    std::mt19937 rng(51);
    for (int round = 0; round < 6; ++round) {
        clear_existing_level(g());
        g().commit();
        const int m = round;  // 0 means no limit
        rec("wall").property("blsi")->value = m;
        const int side = m == 0 ? 1000 : m;
        // What the level should hold: cell corner -> texture.
        std::map<std::pair<double, double>, double> want;
        // A block shifted off the grid by 30 px keeps its shift through every cut.
        const double shift = round % 2 ? 30 : 0;
        for (int op = 0; op < 40; ++op) {
            const int x0 = static_cast<int>(rng() % 12), y0 = static_cast<int>(rng() % 8);
            const int x1 = x0 + static_cast<int>(rng() % 5), y1 = y0 + static_cast<int>(rng() % 4);
            if (rng() % 3 != 0) {
                const double tex = rng() % 6;
                rec("wall").property("tex")->value = tex;
                drag("wall", x0, y0, x1, y1);
                for (auto it = want.begin(); it != want.end();)
                    it = (it->first.first + 60 > x0 * 60 && it->first.first < (x1 + 1) * 60 &&
                          it->first.second + 60 > y0 * 60 && it->first.second < (y1 + 1) * 60)
                             ? want.erase(it)
                             : std::next(it);
                for (int x = x0; x <= x1; ++x)
                    for (int y = y0; y <= y1; ++y) want[{x * 60.0, y * 60.0}] = tex;
            } else {
                drag("delete_tool", x0, y0, x1, y1, true);
                for (auto it = want.begin(); it != want.end();)
                    it = (it->first.first + 60 > x0 * 60 + 2 && it->first.first < (x1 + 1) * 60 - 2 &&
                          it->first.second + 60 > y0 * 60 + 2 && it->first.second < (y1 + 1) * 60 - 2)
                             ? want.erase(it)
                             : std::next(it);
            }
            bool overlap = false, too_long = false;
            const auto got = cells_of(g(), of("wall"), side, overlap, too_long);
            ASSERT_FALSE(overlap) << "round " << round << " op " << op;
            ASSERT_FALSE(too_long) << "round " << round << " op " << op;
            ASSERT_EQ(got, want) << "round " << round << " op " << op;
        }
        // An off-grid block: its pieces keep the shift, the texture and the record.
        if (shift) {
            clear_existing_level(g());
            g().commit();
            lvlobj_parent* b = place("wall_cr", 120 + shift, 120);
            b->image_xscale = 5;
            b->image_yscale = 4;
            (*b->map_properties)["tex"] = 3.0;
            drag("delete_tool", 3, 3, 4, 3, true);
            double area = 0;
            for (lvlobj_parent* p : of("wall_cr")) {
                EXPECT_EQ(std::fmod(p->x, 60.0), shift);
                EXPECT_EQ(p->prop("tex"), 3);
                area += p->image_xscale * p->image_yscale;
            }
            // The block's cells start at x 150, 210, ...: the box from x 180 to 300 and y 180 to 240
            // takes the two whose corners lie in it.
            EXPECT_EQ(area, 18);
        }
    }
}

TEST_F(Shaping, WallFillCases) {
    // A 1 x 1 box: one block whatever the maximum side.
    for (double m : {0.0, 1.0, 3.0}) {
        clear_existing_level(g());
        g().commit();
        rec("wall").property("blsi")->value = m;
        drag("wall", 2, 2, 2, 2);
        ASSERT_EQ(of("wall").size(), 1u) << m;
    }
    // "blsi" 0: a 12 x 8 box is one block; a trigger area of any size is one block.
    clear_existing_level(g());
    g().commit();
    rec("wall").property("blsi")->value = 0;
    drag("wall", 0, 0, 11, 7);
    ASSERT_EQ(of("wall").size(), 1u);
    EXPECT_EQ(of("wall")[0]->image_xscale, 12);
    EXPECT_EQ(of("wall")[0]->image_yscale, 8);
    drag("trigg_ai", 20, 0, 45, 30);
    ASSERT_EQ(of("trigg_ai").size(), 1u);
    // "blsi" 3, a 5 x 1 box: widths between 1 and 3 summing to 5, for many seeds.
    rec("wall").property("blsi")->value = 3;
    for (int k = 0; k < 20; ++k) {
        clear_existing_level(g());
        g().commit();
        drag("wall", 0, 10, 4, 10);
        double sum = 0;
        for (lvlobj_parent* p : of("wall")) {
            EXPECT_GE(p->image_xscale, 1);
            EXPECT_LE(p->image_xscale, 3);
            EXPECT_EQ(p->image_yscale, 1);
            sum += p->image_xscale;
        }
        EXPECT_EQ(sum, 5);
    }
    // The ring of a 5 x 5 block around a 3 x 3 fill keeps the old texture.
    clear_existing_level(g());
    g().commit();
    lvlobj_parent* big = place("wall", 0, 0);
    big->image_xscale = big->image_yscale = 5;
    (*big->map_properties)["tex"] = 4.0;
    rotate("wall", 1);  // texture 1, in the record's images too
    rec("wall").property("blsi")->value = 0;
    drag("wall", 1, 1, 3, 3);
    double ring = 0, inner = 0;
    for (lvlobj_parent* p : of("wall")) {
        if (p->prop("tex") == 4) ring += p->image_xscale * p->image_yscale;
        else if (p->prop("tex") == 1) inner += p->image_xscale * p->image_yscale;
        EXPECT_EQ(p->sprite_index, rec("wall").property("tex")->IntToPreviewSprite(g(), p->prop("tex")));
    }
    EXPECT_EQ(ring, 16);
    EXPECT_EQ(inner, 9);
    // Glass and triggers under a wall box stay; a brain wall under a normal one is cut and its
    // pieces stay brain walls with their texture.
    clear_existing_level(g());
    g().commit();
    lvlobj_parent* glass = place("glass", 0, 0);
    glass->image_xscale = 3;
    lvlobj_parent* trig = place("trigg_music", 0, 60);
    trig->image_xscale = 3;
    lvlobj_parent* brain = place("wall_cr", 0, 120);
    brain->image_xscale = 3;
    (*brain->map_properties)["tex"] = 2.0;
    drag("wall", 1, 0, 1, 2);
    EXPECT_EQ(of("glass").size(), 1u);
    EXPECT_EQ(of("trigg_music").size(), 1u);
    ASSERT_EQ(of("wall_cr").size(), 2u);
    for (lvlobj_parent* p : of("wall_cr")) {
        EXPECT_EQ(p->image_xscale, 1);
        EXPECT_EQ(p->prop("tex"), 2);
    }
}

TEST_F(Shaping, HugeBlocksAreCappedOnLoadAndAOneCellFillKeepsToTheDragCap) {
    // A crafted file with a 2000 x 2000 block: loaded shorter, and a cut in its middle ends.
    LevelParseResult parsed;
    {
        lvlobj_parent* b = place("wall", 0, 0);
        b->image_xscale = b->image_yscale = 2000;
        std::string err;
        const auto text = leveleditor_level_text(g(), *ed, &err);
        ASSERT_TRUE(text) << err;
        parsed = parse_level_text(*text);
        ASSERT_TRUE(parsed.ok) << parsed.error;
    }
    clear_existing_level(g());
    g().commit();
    apply_level(g(), *ed, parsed.level);
    g().commit();
    ASSERT_EQ(of("wall").size(), 1u);
    EXPECT_EQ(of("wall")[0]->image_xscale, editor_max_block_side);
    drag("delete_tool", 100, 100, 100, 100, true);
    double area = 0;
    for (lvlobj_parent* p : of("wall")) area += p->image_xscale * p->image_yscale;
    EXPECT_EQ(area, editor_max_block_side * editor_max_block_side - 1);
    // "blsi" 1 over a box of 40,000 cells: no more blocks than the fill's cap, still tiling it.
    clear_existing_level(g());
    g().commit();
    rec("wall").property("blsi")->value = 1;
    drag("wall", 0, 0, 199, 199);
    EXPECT_LE(of("wall").size(), editor_max_blocks_per_fill);
    bool overlap = false, too_long = false;
    EXPECT_EQ(cells_of(g(), of("wall"), 1000, overlap, too_long).size(), 40000u);
    EXPECT_FALSE(overlap);
}

// ---- stripes and the singleton ----

TEST_F(Shaping, StripesRunAlongTheBoxAtQuarterTurnsOnly) {
    const struct {
        double angle;
        size_t count;
        double length;
    } cases[] = {{0, 4, 3}, {180, 4, 3}, {90, 3, 4}, {270, 3, 4}, {45, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        clear_existing_level(g());
        g().commit();
        rec("laser").image_angle = c.angle;
        drag("laser", 2, 2, 5, 4);  // 4 x 3 cells
        const auto lasers = of("laser");
        ASSERT_EQ(lasers.size(), c.count);
        for (lvlobj_parent* l : lasers) {
            EXPECT_EQ(l->image_xscale, 1);
            EXPECT_EQ(l->image_yscale, c.length);
        }
        // The bounds and the particles come whatever the angle.
        EXPECT_EQ(editor_fx_last_count(g()), 42);  // 180 / 10 on the sides, 240 / 10 on top and bottom
        drag("laser", 2, 2, 5, 4);
        EXPECT_EQ(of("laser").size(), c.count) << "a repeat creates nothing";
    }
    // At 0 each upright laser is centred on the middle of the box's height.
    clear_existing_level(g());
    g().commit();
    rec("laser").image_angle = 0;
    drag("laser", 2, 2, 5, 4);
    std::set<double> xs;
    for (lvlobj_parent* l : of("laser")) {
        const Instance::Box b = l->bbox();
        EXPECT_NEAR((b.top + b.bottom) / 2, 210, 1);
        xs.insert(std::round((b.left + b.right) / 2));
    }
    EXPECT_EQ(xs, (std::set<double>{150, 210, 270, 330}));
}

TEST_F(Shaping, TheSingletonStepTakesTheCellWithoutTheOffsetAndTheGhostWithIt) {
    rec("player").property("xoff")->value = 20;
    leveleditor_database_element& r = rec("player");
    gl().cursor_in_level_x = 3 * 60 + 10;
    gl().cursor_in_level_y = 3 * 60 + 30;
    run_tool_script(g(), *ed, r.placement_script, r, 4);
    EXPECT_EQ(ed->mouse_drag_box_current_x, 2) << "the ghost takes the offset off first";
    run_tool_script(g(), *ed, r.placement_script, r, 0);
    run_tool_script(g(), *ed, r.placement_script, r, 1);
    run_tool_script(g(), *ed, r.placement_script, r, 2);
    g().commit();
    ASSERT_EQ(of("player").size(), 1u);
    double x = 0, y = 0;
    anchor_position(g(), r, r.preview_sprite_index_once_placed, 3 * 60 + 30, 3 * 60 + 30, 20, 0, x, y);
    EXPECT_EQ(of("player")[0]->x, x);
    EXPECT_EQ(of("player")[0]->y, y);
}

// ---- paths ----

TEST_F(Shaping, PathsFollowTheirPointsAndConvertToPlayPathsOfTheIdsUsed) {
    leveleditor_database_element& pt = rec("path_tool");
    pt.property("path_id")->value = 2;
    for (int cx : {2, 5, 8}) tool("path_tool", false, {{cx * 60 + 30.0, 330}});
    h.frames(2);
    auto& paths = editor_world(g()).lvl_paths;
    ASSERT_EQ(paths[2].size(), 3u);
    const Handle A = paths[2][0].obj, C = paths[2][2].obj;
    const double ax = g().get(A)->x, ay = g().get(A)->y;
    // B goes: A and C join.
    drag("path_tool", 5, 5, 5, 5, true);
    h.frames(2);
    ASSERT_EQ(paths[2].size(), 2u);
    EXPECT_EQ(paths[2][0].obj, A);
    EXPECT_EQ(paths[2][1].obj, C);
    // A single point on path 3, smooth.
    pt.property("path_id")->value = 3;
    pt.property("path_round_3")->value = 1;
    tool("path_tool", false, {{1000, 600}});
    h.frames(2);
    const PathId game_path = g().paths().add();
    lvl_convertpaths(g());
    for (int id = -1; id <= 16; ++id) {
        const PathId p = lvl_get_ingame_path(g(), id);
        if (id == 2 || id == 3) ASSERT_GE(p, 0) << id;
        else EXPECT_EQ(p, -1) << id;
    }
    EXPECT_EQ(g().paths().point_count(lvl_get_ingame_path(g(), 2)), 2);
    EXPECT_FALSE(g().paths().smooth(lvl_get_ingame_path(g(), 2)));
    EXPECT_EQ(g().paths().point_count(lvl_get_ingame_path(g(), 3)), 1);
    EXPECT_TRUE(g().paths().smooth(lvl_get_ingame_path(g(), 3)));
    // An object riding path 2 fires the anchor it stands on, not another path's anchor there.
    Instance* rider = place("spike", ax, ay);
    rider->path_index = lvl_get_ingame_path(g(), 2);
    EXPECT_TRUE(lvl_run_path_events(g(), *rider));
    rider->x = g().get(paths[3][0].obj)->x;
    rider->y = g().get(paths[3][0].obj)->y;
    EXPECT_FALSE(lvl_run_path_events(g(), *rider)) << "the anchor of path 3 is not fired";
    rider->path_index = -1;
    EXPECT_FALSE(lvl_run_path_events(g(), *rider));
    // Clearing deletes the play paths built here and no other.
    const PathId built = lvl_get_ingame_path(g(), 3);
    ini_leveleditor_paths(g());
    EXPECT_FALSE(g().paths().exists(built));
    EXPECT_TRUE(g().paths().exists(game_path));
    EXPECT_EQ(lvl_get_ingame_path(g(), 3), -1);
}

TEST(EditorPathsSeam, TheGameSetupInstallsThePlayPathLookup) {
    test::EditorRoom room;
    Game& g = room.g();
    PowerGridHooks& hooks = power_grid_hooks(g);
    room.rec("path_tool").property("path_id")->value = 4;
    room.place("path_tool", 90, 90);
    room.h.frames(2);
    lvl_convertpaths(g);
    EXPECT_GE(hooks.lvl_get_ingame_path(g, 4), 0);
    EXPECT_EQ(hooks.lvl_get_ingame_path(g, 5), -1);
}

// ---- quick rotation ----

TEST_F(Shaping, QuickRotationScripts) {
    struct Step {
        int dir;
        double want;
    };
    const struct {
        const char* id;
        const char* what;  // "angle", "xscale", or a property key
        double start;
        std::vector<Step> steps;
    } cases[] = {
        {"spike", "angle", 0, {{1, 270}, {1, 180}, {-1, 270}, {-1, 0}}},
        {"current", "angle", 45, {{1, 15}, {1, 345}}},
        {"fuse", "angle", 180, {{1, 0}, {-1, 90}, {1, 0}}},
        {"player", "xscale", 1, {{1, -1}, {-1, 1}}},
        {"battery", "yscale", 1, {{-1, -1}}},
        {"path_tool", "path_id", 15, {{1, 0}, {-1, 15}}},
        {"move_tool", "gridsnap", 6, {{1, 0}, {-1, 6}, {-1, 5.5}}},
        {"spike", "angle", 90, {{0, 90}}},  // both keys at once
        {"bubble", "angle", 0, {{1, 0}}},   // cannot be turned
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.what);
        leveleditor_database_element& r = rec(c.id);
        auto value = [&]() -> double& {
            const std::string w = c.what;
            if (w == "angle") return r.image_angle;
            if (w == "xscale") return r.image_xscale;
            if (w == "yscale") return r.image_yscale;
            return r.property(w)->value;
        };
        value() = c.start;
        for (const Step& s : c.steps) {
            rotate(c.id, s.dir);
            EXPECT_EQ(value(), s.want);
        }
    }
    // A wall on its last texture turned right shows texture 0 in its ghost and its next blocks.
    leveleditor_database_element& w = rec("wall");
    Property* tex = w.property("tex");
    tex->value = tex->value_max;
    rotate("wall", 1);
    EXPECT_EQ(tex->value, 0);
    EXPECT_EQ(w.preview_sprite_index, tex->IntToPreviewSprite(g(), 0));
    drag("wall", 0, 0, 0, 0);
    EXPECT_EQ(of("wall")[0]->sprite_index, tex->IntToPreviewSprite(g(), 0));
}

TEST_F(Shaping, TheGuiPassTurnsTheSelectedRecordEvenWhileADragIsUnderWay) {
    ed->li_quicktool_slots[2] = &rec("spike");
    ed->select_quick_slot(2);
    leveleditor_database_element& r = rec("spike");
    r.image_angle = 0;
    cursor_cell(4, 4);
    run_tool_script(g(), *ed, r.placement_script, r, 0);
    ed->currently_using_placement_tool = true;
    gl().input_tool_rotation_pressed = 1;
    editor_gui_pass(g(), *ed);
    gl().input_tool_rotation_pressed = 0;
    EXPECT_EQ(r.image_angle, 270);
    run_tool_script(g(), *ed, r.placement_script, r, 1);
    run_tool_script(g(), *ed, r.placement_script, r, 2);
    ed->currently_using_placement_tool = false;
    g().commit();
    ASSERT_EQ(of("spike").size(), 1u);
    EXPECT_EQ(of("spike")[0]->image_angle, 270);
}

// ---- the move tool ----

TEST_F(Shaping, TheMoveToolSnapsDragsEdgesAndGrowsTheBounds) {
    const struct {
        const char* id;
        double gridsnap;
        double dx, dy;  // cursor travel from the press
        double ex, ey;  // where the placeholder ends, from where it started
    } moves[] = {
        {"spike", 0, 7, 3, 7, 3},
        {"spike", 2.5, 37, 12, 45, 20},  // (367, 342) in steps of 25: (375, 350)
        {"spike", 6, 7, 3, 30, 30},      // the cell centre lands on a grid corner
        {"wall", 2.5, 67, 12, 60, 0},    // walls move in whole cells at any snap
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::string(m.id) + " " + std::to_string(m.gridsnap));
        clear_existing_level(g());
        g().commit();
        lvlobj_parent* p = m.id == std::string("wall") ? place("wall", 300, 300) : place("spike", 330, 330);
        const double x0 = p->x, y0 = p->y;
        rec("move_tool").property("gridsnap")->value = m.gridsnap;
        const double px = m.id == std::string("wall") ? 330 : 330, py = 330;
        tool("move_tool", false, {{px, py}, {px + m.dx, py + m.dy}});
        EXPECT_EQ(p->x - x0, m.ex);
        EXPECT_EQ(p->y - y0, m.ey);
    }
    rec("move_tool").property("gridsnap")->value = 0;
    // A level 1080 px tall: the top edge does not come down, but goes up.
    clear_existing_level(g());
    g().commit();
    tool("move_tool", false, {{900, 0}, {900, 300}});
    EXPECT_EQ(ed->level_bound_y1, 0);
    tool("move_tool", false, {{900, 0}, {900, -290}});
    EXPECT_EQ(ed->level_bound_y1, -300);
    // The corner belongs to the top edge.
    clear_existing_level(g());
    g().commit();
    tool("move_tool", false, {{0, 0}, {-600, -600}});
    EXPECT_EQ(ed->level_bound_x1, 0);
    EXPECT_EQ(ed->level_bound_y1, -600);
    // An edge dragged far out stops where a level file can still hold the level.
    tool("move_tool", false, {{1920, 300}, {1e6, 300}});
    EXPECT_EQ(ed->level_bound_x2 - ed->level_bound_x1, level_max_size);
    // Dropping outside grows the bounds to the cursor's grid point; a cancel leaves them.
    clear_existing_level(g());
    g().commit();
    lvlobj_parent* s = place("spike", 330, 330);
    tool("move_tool", false, {{330, 330}, {2500, 1400}});
    EXPECT_EQ(ed->level_bound_x2, 2520);
    EXPECT_EQ(ed->level_bound_y2, 1380);
    tool("move_tool", false, {{s->x, s->y}, {3500, 330}}, true);
    EXPECT_EQ(s->x, 3500);
    EXPECT_EQ(ed->level_bound_x2, 2520);
    // The conveyor cannot be picked up; the right button does nothing.
    lvlobj_parent* c = place("conveyor", 600, 600);
    const double cx = c->x;
    tool("move_tool", false, {{c->x, c->y - 10}, {c->x + 300, c->y}});
    EXPECT_EQ(c->x, cx);
    EXPECT_FALSE(run_tool_script(g(), *ed, rec("move_tool").deletion_script, rec("move_tool"), 0));
}

// ---- copy and paste ----

TEST_F(Shaping, CopyAndPaste) {
    auto copy = [&](int x0, int y0, int x1, int y1) { drag("copy_tool", x0, y0, x1, y1, true); };
    auto paste = [&](int cx, int cy) { drag("copy_tool", cx, cy, cx, cy); };
    // A mixed box: only the spikes go to the clipboard.
    place("spike", 90, 90);
    place("spike", 150, 90);
    place("player", 210, 90);
    lvlobj_parent* t = place("trigg_ai", 60, 120);
    t->image_xscale = 2;
    place("path_tool", 90, 150);
    h.frames(2);
    copy(1, 1, 3, 2);
    ASSERT_EQ(ed->clipboard.size(), 2u);
    // Started at the lower right: negative offsets, pasted above and left of the anchor.
    copy(3, 2, 1, 1);
    for (const ClipboardEntry& e : ed->clipboard) {
        EXPECT_LT(e.x, 0);
        EXPECT_LT(e.y, 0);
    }
    clear_existing_level(g());
    g().commit();

    // A 3 x 1 wall block at 90 and 180.
    const struct {
        double angle;
        double x, y, xs, ys;
    } walls[] = {{0, 600, 600, 3, 1}, {90, 600, 420, 1, 3}, {180, 420, 540, 3, 1}, {270, 540, 600, 1, 3}};
    for (const auto& w : walls) {
        SCOPED_TRACE(w.angle);
        clear_existing_level(g());
        g().commit();
        lvlobj_parent* b = place("wall", 0, 0);
        b->image_xscale = 3;
        copy(0, 0, 0, 0);
        ASSERT_EQ(ed->clipboard.size(), 1u);
        b->instance_destroy();
        g().commit();
        rec("copy_tool").image_angle = w.angle;
        paste(10, 10);
        ASSERT_EQ(of("wall").size(), 1u);
        lvlobj_parent* p = of("wall")[0];
        EXPECT_EQ(p->x, w.x);
        EXPECT_EQ(p->y, w.y);
        EXPECT_EQ(p->image_xscale, w.xs);
        EXPECT_EQ(p->image_yscale, w.ys);
    }
    // At 45 the wall is not placed.
    clear_existing_level(g());
    g().commit();
    rec("copy_tool").image_angle = 45;
    paste(10, 10);
    EXPECT_TRUE(of("wall").empty());
    rec("copy_tool").image_angle = 0;

    // "copyxoff" 90 and -90: a spike 90 px, a wall whole cells.
    const struct {
        double off;
        double spike_dx, wall_dx;
    } offs[] = {{90, 90, 60}, {-90, -90, -60}, {30, 30, 0}};
    for (const auto& o : offs) {
        SCOPED_TRACE(o.off);
        clear_existing_level(g());
        g().commit();
        place("spike", 30, 30);
        place("wall", 60, 0);
        copy(0, 0, 1, 0);
        clear_existing_level(g());
        g().commit();
        rec("copy_tool").property("copyxoff")->value = o.off;
        paste(5, 5);
        ASSERT_EQ(of("spike").size(), 1u);
        ASSERT_EQ(of("wall").size(), 1u);
        EXPECT_EQ(of("spike")[0]->x, 300 + 30 + o.spike_dx);
        EXPECT_EQ(of("wall")[0]->x, 300 + 60 + o.wall_dx);
    }
    rec("copy_tool").property("copyxoff")->value = 0;

    // A wired battery pasted over itself: the same count, its wires gone.
    clear_existing_level(g());
    g().commit();
    lvlobj_parent* bat = place("battery", 630, 630);
    lvlobj_parent* ant = place("antenna", 930, 630);
    lvlwire_create(g(), bat->handle(), ant->handle());
    copy(10, 10, 10, 10);
    ASSERT_EQ(ed->clipboard.size(), 1u);
    paste(10, 10);
    EXPECT_EQ(of("battery").size(), 1u);
    EXPECT_NE(of("battery")[0], bat);
    EXPECT_TRUE(editor_world(g()).lvl_wires.empty());

    // A spike at 30 pasted at 45: 75.
    clear_existing_level(g());
    g().commit();
    lvlobj_parent* sp = place("spike", 30, 30);
    sp->image_angle = 30;
    copy(0, 0, 0, 0);
    sp->instance_destroy();
    g().commit();
    rec("copy_tool").image_angle = 45;
    paste(3, 3);
    ASSERT_EQ(of("spike").size(), 1u);
    EXPECT_EQ(of("spike")[0]->image_angle, 75);
    rec("copy_tool").image_angle = 0;
    // A paste far out grows the bounds only to the reader's limits.
    clear_existing_level(g());
    g().commit();
    place("spike", 30, 30);
    copy(0, 0, 0, 0);
    paste(5000, 0);
    EXPECT_EQ(ed->level_bound_x2 - ed->level_bound_x1, level_max_size);
}

// ---- the property picker ----

TEST_F(Shaping, ThePickerTakesAndStampsValues) {
    leveleditor_database_element& picker = rec("property_picker_tool");
    // A spike turned to 90: the record takes its angle, not its offsets.
    lvlobj_parent* sp = place("spike", 330, 330);
    sp->image_angle = 90;
    rec("spike").property("xoff")->value = 7;
    tool("property_picker_tool", true, {{330, 330}});
    EXPECT_EQ(rec("spike").image_angle, 90);
    EXPECT_EQ(rec("spike").property("xoff")->value, 7);
    EXPECT_EQ(picker.last_tool_this_interacted_with, &rec("spike"));
    // An enemy's jump force 25: the record takes it and the property window shows the enemy.
    lvlobj_parent* en = place("enemy", 630, 330);
    (*en->map_properties)["jump_force"] = 25.0;
    tool("property_picker_tool", true, {{630, 330}});
    EXPECT_EQ(rec("enemy").property("jump_force")->value, 25);
    ed->li_quicktool_slots[5] = &picker;
    ed->select_quick_slot(5);
    EXPECT_EQ(properties_tab_record(g(), *ed), &rec("enemy"));
    // A value from a file beyond the range comes into the record clamped.
    (*en->map_properties)["jump_force"] = 1e9;
    tool("property_picker_tool", true, {{630, 330}});
    EXPECT_EQ(rec("enemy").property("jump_force")->value, 30);
    // The stamp turns about the visual centre: with the origin at the top-left corner the
    // position moves from (x, y) to (x, y + 60).
    leveleditor_database_element& s = rec("spike");
    s.placement_offset_x = s.placement_offset_y = 0;
    lvlobj_parent* q = place("spike", 900, 900);
    q->image_angle = 0;
    q->sprite_index = cell_mask_sprite(g());
    s.image_angle = 90;
    s.property("xoff")->value = 0;
    tool("property_picker_tool", false, {{930, 930}});
    EXPECT_EQ(q->image_angle, 90);
    EXPECT_NEAR(q->x, 900, 1e-9);
    EXPECT_NEAR(q->y, 960, 1e-9);
    // Over empty space nothing changes.
    picker.last_tool_this_interacted_with = nullptr;
    tool("property_picker_tool", true, {{5000, 5000}});
    EXPECT_EQ(picker.last_tool_this_interacted_with, nullptr);
}

// ---- wires ----

TEST_F(Shaping, WiresAreUndirectedKeepTheirFirstOrderAndGoWithTheirEnds) {
    lvlobj_parent* a = place("antenna", 330, 330);
    lvlobj_parent* b = place("battery", 630, 330);
    lvlobj_parent* c = place("battery", 930, 330);
    auto& wires = editor_world(g()).lvl_wires;
    tool("wire_tool", false, {{330, 330}, {630, 330}});
    tool("wire_tool", false, {{630, 330}, {330, 330}});
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_EQ(wires[0].from_obj, a->handle());
    EXPECT_EQ(wires[0].to_obj, b->handle());
    // A wire from a placeholder to itself is refused, from the maker and directly.
    tool("wire_tool", false, {{330, 330}, {330, 330}});
    EXPECT_FALSE(lvlwire_create(g(), a->handle(), a->handle()));
    EXPECT_EQ(wires.size(), 1u);
    tool("wire_tool", false, {{330, 330}, {930, 330}});
    tool("wire_tool", false, {{630, 330}, {930, 330}});
    ASSERT_EQ(wires.size(), 3u);
    // The destroyer on an unjoined pair removes nothing; on its start, every wire of the start.
    lvlobj_parent* d = place("battery", 1230, 330);
    tool("wire_tool", true, {{630, 330}, {1230, 330}});
    EXPECT_EQ(wires.size(), 3u);
    tool("wire_tool", true, {{330, 330}, {330, 330}});
    ASSERT_EQ(wires.size(), 1u);
    EXPECT_EQ(wires[0].from_obj, b->handle());
    (void)d;
    // A deleted battery's wires are gone from the file.
    tool("wire_tool", false, {{330, 330}, {930, 330}});
    tool("wire_tool", false, {{1230, 330}, {930, 330}});
    ASSERT_EQ(wires.size(), 3u);
    drag("battery", 20, 5, 20, 5, true);
    EXPECT_EQ(wires.size(), 2u);
    std::string err;
    const auto text = leveleditor_level_text(g(), *ed, &err);
    ASSERT_TRUE(text) << err;
    const LevelParseResult parsed = parse_level_text(*text);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.level.wires.size(), 2u);
    // A file naming one placeholder at both ends of a wire, or a pair twice, loads without it.
    LevelData level = parsed.level;
    level.wires.push_back(level.wires[0]);
    std::swap(level.wires[1].from_id, level.wires[1].to_id);
    std::swap(level.wires[1].from_pos, level.wires[1].to_pos);
    level.wires.push_back(level.wires[0]);
    level.wires[2].to_id = level.wires[2].from_id;
    level.wires[2].to_pos = level.wires[2].from_pos;
    clear_existing_level(g());
    g().commit();
    const LevelLoadReport rep = apply_level(g(), *ed, level);
    EXPECT_EQ(wires.size(), 2u);
    EXPECT_GE(rep.refused_wires, 1);
    (void)c;
}

// ---- sessions ----

// The invariants of an editor level: wire ends exist, the bounds are at least 1920 x 1080 and
// within what a file holds, each placeholder is in its record's list.
void expect_invariants(Game& g, level_editor& ed, const std::string& where) {
    for (const lvlwire& w : editor_world(g).lvl_wires) {
        Instance* a = g.get(w.from_obj);
        Instance* b = g.get(w.to_obj);
        ASSERT_TRUE(a && a->alive() && b && b->alive()) << where;
        ASSERT_NE(w.from_obj, w.to_obj) << where;
    }
    ASSERT_GE(ed.level_bound_x2 - ed.level_bound_x1, 1920) << where;
    ASSERT_GE(ed.level_bound_y2 - ed.level_bound_y1, 1080) << where;
    ASSERT_LE(ed.level_bound_x2 - ed.level_bound_x1, level_max_size) << where;
    ASSERT_LE(ed.level_bound_y2 - ed.level_bound_y1, level_max_size) << where;
    bool listed = true;
    g.each<lvlobj_parent>([&](lvlobj_parent& p) {
        if (!p.alive()) return;
        leveleditor_database_element* r = p.toolStruct();
        if (!r || std::find(r->li_placed_instances.begin(), r->li_placed_instances.end(), p.handle()) ==
                      r->li_placed_instances.end())
            listed = false;
    });
    ASSERT_TRUE(listed) << where;
}

std::string level_text(Game& g, level_editor& ed) {
    std::string err;
    auto t = leveleditor_level_text(g, ed, &err);
    EXPECT_TRUE(t) << err;
    return t.value_or("");
}

void expect_round_trip(Game& g, level_editor& ed) {
    const std::string before = level_text(g, ed);
    const LevelParseResult parsed = parse_level_text(before);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    clear_existing_level(g);
    g.commit();
    apply_level(g, ed, parsed.level);
    g.commit();
    EXPECT_TRUE(level_text(g, ed) == before) << "the level changed through a save and a load";
}

TEST_F(Shaping, ARandomSessionKeepsTheInvariantsAndSurvivesSaveAndLoad) {
    std::mt19937 rng(20261228);
    const std::vector<std::string> fills = {"spike", "wall", "wall_cr", "glass", "laser", "door", "battery",
                                            "antenna", "trigg_zoom", "player", "enemy", "path_tool"};
    auto cell = [&](int span) { return static_cast<int>(rng() % static_cast<unsigned>(span)) - 4; };
    auto px = [&](int c) { return c * 60.0 + 30; };
    for (int op = 0; op < 400; ++op) {
        const unsigned kind = rng() % 10;
        const int x0 = cell(40), y0 = cell(24), x1 = x0 + static_cast<int>(rng() % 4), y1 = y0 + static_cast<int>(rng() % 3);
        std::string what;
        switch (kind) {
        case 0:
        case 1: {
            const std::string& id = fills[rng() % fills.size()];
            if (rng() % 3 == 0) rotate(id, rng() % 2 ? 1 : -1);
            drag(id, x0, y0, x1, y1);
            what = "fill " + id;
            break;
        }
        case 2: drag("delete_tool", x0, y0, x1, y1, true), what = "delete"; break;
        case 3: drag(fills[rng() % fills.size()], x0, y0, x1, y1, true), what = "delete same"; break;
        case 4:
            rec("move_tool").property("gridsnap")->value = (rng() % 13) * 0.5;
            tool("move_tool", false, {{px(x0), px(y0)}, {px(x1) + rng() % 60, px(y1) + rng() % 60}}, rng() % 5 == 0);
            what = "move";
            break;
        case 5:
            if (rng() % 2) drag("copy_tool", x0, y0, x1, y1, true);
            rec("copy_tool").image_angle = (rng() % 4) * 90.0 + (rng() % 5 == 0 ? 45 : 0);
            drag("copy_tool", x1, y1, x1, y1);
            what = "copy and paste";
            break;
        case 6:
        case 7: tool("wire_tool", kind == 7, {{px(x0), px(y0)}, {px(x1), px(y1)}}), what = "wire"; break;
        case 8: tool("property_picker_tool", rng() % 2, {{px(x0), px(y0)}}), what = "picker"; break;
        default: h.frames(1), what = "frame"; break;
        }
        expect_invariants(g(), *ed, "op " + std::to_string(op) + " " + what);
        if (HasFatalFailure()) return;
    }
    h.frames(2);
    expect_round_trip(g(), *ed);
}

std::string golden_path() { return std::string(VARNOK_SOURCE_DIR) + "/tests/editor/data/shaped_level.lvl"; }

TEST_F(Shaping, AScriptedSessionWithEveryToolSavesTheGoldenLevel) {
    // Walls (split at random from the game's seeded generator), a hole cut, glass, a laser row,
    // the snail, a path of three points, spikes turned, moved, copied and pasted, an antenna and
    // two batteries wired, and a picked and stamped enemy.
    rec("wall").property("blsi")->value = 3;
    drag("wall", 0, 15, 31, 17);
    drag("wall", 10, 10, 12, 14);
    drag("delete_tool", 11, 16, 13, 16, true);
    drag("glass", 20, 12, 21, 14);
    rec("laser").image_angle = 90;
    drag("laser", 14, 12, 17, 12);
    drag("player", 2, 14, 2, 14);
    rec("path_tool").property("path_id")->value = 1;
    for (int cx : {24, 27, 30}) tool("path_tool", false, {{cx * 60 + 30.0, 8 * 60 + 30.0}});
    h.frames(2);
    rotate("spike", 1);
    rotate("spike", 1);
    drag("spike", 4, 14, 7, 14);
    rec("move_tool").property("gridsnap")->value = 0;
    tool("move_tool", false, {{7 * 60 + 30.0, 14 * 60 + 30.0}, {8 * 60 + 40.0, 13 * 60 + 30.0}});
    drag("copy_tool", 4, 14, 6, 14, true);
    rec("copy_tool").image_angle = 0;
    drag("copy_tool", 24, 14, 24, 14);
    place("antenna", 5 * 60 + 30, 5 * 60 + 30);
    place("battery", 9 * 60 + 30, 5 * 60 + 30);
    place("battery", 13 * 60 + 30, 5 * 60 + 30);
    tool("wire_tool", false, {{5 * 60 + 30.0, 5 * 60 + 30.0}, {9 * 60 + 30.0, 5 * 60 + 30.0}});
    tool("wire_tool", false, {{9 * 60 + 30.0, 5 * 60 + 30.0}, {13 * 60 + 30.0, 5 * 60 + 30.0}});
    lvlobj_parent* en = place("enemy", 18 * 60 + 30, 14 * 60 + 30);
    (*en->map_properties)["jump_force"] = 27.0;
    tool("property_picker_tool", true, {{18 * 60 + 30.0, 14 * 60 + 30.0}});
    drag("enemy", 22, 14, 22, 14);
    h.frames(2);
    expect_invariants(g(), *ed, "scripted");
    const std::string text = level_text(g(), *ed);
    std::ifstream in(golden_path(), std::ios::binary);
    if (!in || std::getenv("VARNOK_UPDATE_GOLDEN")) {
        std::ofstream(golden_path(), std::ios::binary) << text;
        GTEST_SKIP() << "golden file written: " << golden_path();
    }
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_TRUE(ss.str() == text) << "the scripted session no longer saves the golden level";
    expect_round_trip(g(), *ed);
}

}  // namespace
}  // namespace vk
