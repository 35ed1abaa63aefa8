// The editor object's tool dispatch, the cursor and camera, block placement with its drag box, the
// deletion tools and the bounds that shrink after them.
#include <gtest/gtest.h>

#include "editor_catalogue/properties.hpp"

#include <algorithm>
#include <set>

#include "core/seams.hpp"
#include "editor/editor_world.hpp"
#include "editor_fixture.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

// ---- the dispatch ----

struct Buttons {
    // Each button has three flags: pressed this frame, held, and released this frame. Nothing
    // derives one from another, so a press has to set both the pressed and the held flag, as
    // press_l does. Flags left out are false.
    bool lp = false, l = false, lr = false, rp = false, r = false, rr = false;
    bool window = false, over = false, drag = false;
};

// Replaces the placement and deletion scripts of two records with recorders, then runs the
// dispatch one frame at a time and compares the calls as text. In "P'4", P is placement (D is
// deletion), the apostrophe marks a record other than the spike, and the digit is the phase: 0
// start, 1 held, 2 release, 3 cancel, 4 hover.
struct Dispatch : ::testing::Test, test::EditorRoom {
    std::vector<std::string> calls;

    Dispatch() {
        auto recorder = [this](const char* tag, bool starts) {
            // tag and starts are captured by value because the script runs long after recorder has
            // returned. The recorder notes the record it was handed, which is how a test sees
            // whose script call it was.
            return [this, tag, starts](Game&, level_editor&, leveleditor_database_element& r, int phase) {
                calls.push_back(std::string(tag) + (r.custom_tool_or_object_id == "spike" ? "" : "'") + std::to_string(phase));
                return starts;
            };
        };
        editor_tools(g()).scripts["test_place"] = recorder("P", true);
        editor_tools(g()).scripts["test_delete"] = recorder("D", true);
        // Both records use the same two script names, so only the record passed to the call tells
        // slot 3 from slot 4.
        for (const char* id : {"spike", "spike_thn"}) {
            rec(id).placement_script = "test_place";
            rec(id).deletion_script = "test_delete";
        }
        ed->li_quicktool_slots[3] = &rec("spike");
        ed->li_quicktool_slots[4] = &rec("spike_thn");
        ed->select_quick_slot(3);
    }
    // Runs one dispatch with exactly these inputs and returns its calls joined by spaces. Each
    // flag is written on every call, so nothing is left over from the frame before. The running
    // tool is the state that does carry over, and it is what makes a sequence of frames
    // meaningful.
    std::string frame(const Buttons& b) {
        Globals& x = gl();
        x.input_virtualmouse_lbutton_pressed = b.lp;
        x.input_virtualmouse_lbutton = b.l;
        x.input_virtualmouse_lbutton_released = b.lr;
        x.input_virtualmouse_rbutton_pressed = b.rp;
        x.input_virtualmouse_rbutton = b.r;
        x.input_virtualmouse_rbutton_released = b.rr;
        x.input_virtualmouse_drag = b.drag;
        ed->tools_widnow_open = b.window;
        ed->mouse_is_over_button = b.over;
        // Cleared after the inputs are set and just before the dispatch, so a cancel sent between
        // two frames is not counted as part of the next one.
        calls.clear();
        ed->tool_dispatch();
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
        return s;
    }
};

TEST_F(Dispatch, PhasesInTheOrderOfTheDispatch) {
    // A press is also held in its first frame. That is why one frame gives "P4 P0 P1": the hover
    // comes first, then the start, then the first held phase.
    Buttons press_l{.lp = true, .l = true}, hold_l{.l = true}, release_l{.lr = true};
    Buttons press_r{.rp = true, .r = true}, hold_r{.r = true}, release_r{.rr = true};
    Buttons idle{};
    const struct {
        const char* name;
        std::vector<std::pair<Buttons, const char*>> frames;
    } cases[] = {
        {"a click held for one frame", {{press_l, "P4 P0 P1"}, {release_l, "P2"}, {idle, "P4"}}},
        {"a right click", {{press_r, "P4 D0 D1"}, {hold_r, "D1"}, {release_r, "D2"}}},
        {"the right button cancels a placement and starts nothing",
         {{press_l, "P4 P0 P1"}, {{.l = true, .rp = true, .r = true}, "P1 P3"}, {{.l = true, .r = true}, "P4"},
          {release_r, "P4"}, {press_r, "P4 D0 D1"}}},
        {"the left button cancels a deletion and starts nothing",
         {{press_r, "P4 D0 D1"}, {{.lp = true, .l = true, .r = true}, "D1 D3"}, {hold_l, "P4"}}},
        {"nothing while the tools window is open", {{{.lp = true, .l = true, .window = true}, ""}}},
        {"over a control: no hover, no start", {{{.lp = true, .l = true, .over = true}, ""}, {{.rp = true, .r = true, .over = true}, ""}}},
        {"while the view is dragged: no hover, no start", {{{.lp = true, .l = true, .drag = true}, ""}}},
        {"a tool dragged under the interface runs on",
         {{press_l, "P4 P0 P1"}, {{.l = true, .over = true}, "P1"}, {{.lr = true, .over = true}, "P2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may end with a tool still running, as the third one does with its last right
        // press. Without the cancel, the next case would begin in the middle of that deletion and
        // its first frame would not hover.
        ed->cancel_running_tool();
        int n = 0;
        for (const auto& [b, expected] : c.frames) EXPECT_EQ(frame(b), expected) << "frame " << n++;
    }
    // With the window open the dispatch sends nothing at all, not even a cancel; the window's own
    // pass cancels a running tool.
    ed->select_quick_slot(-1);
    EXPECT_EQ(frame(press_l), "");
}

TEST_F(Dispatch, ChangingTheSlotEndsTheToolWithItsOwnRecord) {
    EXPECT_EQ(frame({.lp = true, .l = true}), "P4 P0 P1");
    // The press above left its three calls in the list. They are dropped so that the list holds
    // just what the change of slot sends.
    calls.clear();
    // The switch itself sends the cancel, without waiting for a dispatch. P3 has no apostrophe, so
    // it went to the spike, the record that started the tool, and not to the newly chosen one.
    ed->select_quick_slot(4);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "P3");
    EXPECT_FALSE(ed->currently_using_placement_tool);
    // The new record gets no held or release phase of a press it never saw.
    EXPECT_EQ(frame({.l = true}), "P'4");
    EXPECT_EQ(frame({.lr = true}), "P'4");
    // The pause key ends a running tool the same way.
    EXPECT_EQ(frame({.rp = true, .r = true}), "P'4 D'0 D'1");
    calls.clear();
    // The key's return value tells whether there was a tool to end: true here, with the deletion
    // running, and false on the second call, when nothing is left to cancel.
    EXPECT_TRUE(editor_seam(g()).editor_pause_key(g()));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "D'3");
    EXPECT_FALSE(editor_seam(g()).editor_pause_key(g()));
}

// ---- cursor, camera and grid ----

TEST(EditorCursor, TheRoomPositionFollowsTheViewAtEveryZoom) {
    test::EditorRoom room;
    Game& g = room.g();
    auto* cam = g.first<camera_control_level_editor>();
    auto* mc = g.first<mouse_controller>();
    ASSERT_TRUE(cam && mc);
    // The room position is the camera centre plus the cursor's distance from the middle of a 1920
    // x 1080 screen, times the zoom. For zoom 0.25 and cursor 0: 960 + (0 - 960) * 0.25 = 720. For
    // zoom 4 and cursor 1920: 960 + 960 * 4 = 4800.
    const struct {
        double zoom, camx, camy, gx, gy, rx, ry;
    } cases[] = {
        {1, 960, 540, 960, 540, 960, 540},     {1, 960, 540, 0, 0, 0, 0},
        {0.25, 960, 540, 0, 0, 720, 405},     {0.25, 960, 540, 1920, 1080, 1200, 675},
        {4, 960, 540, 1920, 1080, 4800, 2700}, {2, 0, 0, 480, 270, -960, -540},
    };
    for (const auto& c : cases) {
        cam->cam_zoom = c.zoom;
        cam->camx = c.camx;
        cam->camy = c.camy;
        cam->camw = 1920 * c.zoom;
        cam->camh = 1080 * c.zoom;
        room.gl().cursor_on_gui_x = c.gx;
        room.gl().cursor_on_gui_y = c.gy;
        // The controller is stepped by hand, with no camera step in between that could move the
        // values just set.
        mc->begin_step();
        EXPECT_DOUBLE_EQ(room.gl().cursor_in_level_x, c.rx) << c.zoom;
        EXPECT_DOUBLE_EQ(room.gl().cursor_in_level_y, c.ry) << c.zoom;
    }
}

TEST(EditorCursor, TheVirtualCursorStopsShortOfTheEdgesAndSpeedsUp) {
    test::EditorRoom room;
    auto* mc = room.g().first<mouse_controller>();
    Globals& gl = room.gl();
    gl.cursor_on_gui_x = 100;
    gl.cursor_on_gui_y = 100;
    gl.input_virtualmouse_x = 0.5;
    mc->begin_step();
    // A full push is worth 6 px a step, so half a push moves the cursor from 100 to 103.
    EXPECT_DOUBLE_EQ(gl.cursor_on_gui_x, 103);
    gl.input_virtualmouse_x = 1;
    mc->begin_step();
    // The second step in a row is already faster by a factor of 1 + 1/70, which makes about 6.09
    // px instead of 6.
    EXPECT_NEAR(gl.cursor_on_gui_x, 103 + 6 * (1 + 1 / 70.0), 1e-9);
    for (int i = 0; i < 1000; ++i) mc->begin_step();
    // The cursor stops 20 px before the edge: 1920 - 20 = 1900 across and 1080 - 20 = 1060 down.
    EXPECT_DOUBLE_EQ(gl.cursor_on_gui_x, 1900);
    gl.input_virtualmouse_x = 0;
    gl.input_virtualmouse_y = 1;
    for (int i = 0; i < 1000; ++i) mc->begin_step();
    EXPECT_DOUBLE_EQ(gl.cursor_on_gui_y, 1060);
}

TEST(EditorCamera, ZoomAndCentreStayInTheirRanges) {
    test::EditorRoom room;
    auto* cam = room.g().first<camera_control_level_editor>();
    Globals& gl = room.gl();
    gl.input_camera_zoom_in = 1000;
    gl.input_camera_move_x = -1;
    // The inputs are far beyond a normal push and held for 3000 steps, so the values have settled
    // at their limits. The zoom is compared with a tolerance, the target of the centre exactly.
    for (int i = 0; i < 3000; ++i) cam->end_step();
    EXPECT_NEAR(cam->cam_zoom, 0.25, 1e-6);
    EXPECT_DOUBLE_EQ(cam->targetx, 0) << room.ed->level_bound_x1 << " " << room.ed->level_bound_x2 << " " << gl.input_camera_move_x;
    gl.input_camera_zoom_in = -1000;
    gl.input_camera_move_x = 1;
    for (int i = 0; i < 3000; ++i) cam->end_step();
    EXPECT_NEAR(cam->cam_zoom, 4, 1e-6);
    // The centre may travel as far as the level bounds, here 0 to 1920, and not just to where the
    // view would still fit inside them.
    EXPECT_DOUBLE_EQ(cam->targetx, 1920);
    EXPECT_NEAR(room.g().view().w, 1920 * 4, 1e-3);
    // Bounds all 0 (a refused level) pin the centre to the origin.
    room.ed->level_bound_x2 = room.ed->level_bound_y2 = 0;
    // The push to the right is still held here, so the empty bounds have to win against it.
    for (int i = 0; i < 3000; ++i) cam->end_step();
    EXPECT_NEAR(cam->camx, 0, 1e-6);
    EXPECT_NEAR(cam->camy, 0, 1e-6);
}

TEST(EditorGrid, EveryCellBelowZoomTwoEverySecondAboveIt) {
    // Lines are told apart by their exact width: 16 for the four border lines, and 4 or 8 for the
    // grid, depending on the zoom.
    auto count = [](const std::vector<GridLine>& v, double w) {
        return std::count_if(v.begin(), v.end(), [w](const GridLine& l) { return l.width == w; });
    };
    auto one = editor_grid_lines(0, 0, 1920, 1080, 0, 0, 1920, 1080, 1);
    // Both ends count: 1920 / 60 + 1 = 33 upright lines and 1080 / 60 + 1 = 19 level ones.
    EXPECT_EQ(count(one, 4), 33 + 19);
    EXPECT_EQ(count(one, 16), 4);
    auto two = editor_grid_lines(0, 0, 1920, 1080, -960, -540, 2880, 1620, 2);
    EXPECT_EQ(count(two, 4), 0);
    // With every second line the step is 120 px: 1920 / 120 + 1 = 17 and 1080 / 120 + 1 = 10.
    EXPECT_EQ(count(two, 8), 17 + 10);
    // A view that shows part of the level draws only that part.
    auto part = editor_grid_lines(0, 0, 3840, 1080, 1000, 0, 1480, 270, 0.25);
    // The view is widened outward to whole cells. Across, 1000 to 1480 becomes 960 to 1500, which
    // is 10 lines; down, 0 to 270 becomes 0 to 300, which is 6.
    EXPECT_EQ(count(part, 4), 10 + 6);
    auto none = editor_grid_lines(0, 0, 0, 0, -960, -540, 960, 540, 1);
    // Bounds without any size still give the four border lines and one grid line in each
    // direction.
    EXPECT_EQ(none.size(), 4u + 2u);
}

// ---- placement ----

struct Tools : ::testing::Test, test::EditorRoom {
    // Gives the places of the living instances of a record. Two objects in one spot fall together
    // in the set, so the tests check live() as well to catch a doubled cell.
    std::set<std::pair<double, double>> positions(const std::string& id) {
        std::set<std::pair<double, double>> out;
        for (Handle hd : rec(id).li_placed_instances)
            if (Instance* i = g().get(hd); i && i->alive()) out.insert({i->x, i->y});
        return out;
    }
};

TEST_F(Tools, ADragFillsItsBoxOnceAndASecondReleaseAddsNothing) {
    // Drawn from the top right to the bottom left, so the corners have to be put in order first:
    // columns 3 to 5 and rows 2 to 4 make 9 cells.
    drag("spike", 5, 2, 3, 4);
    EXPECT_EQ(live("spike"), 9);
    std::set<std::pair<double, double>> want;
    for (int x = 3; x <= 5; ++x)
        for (int y = 2; y <= 4; ++y) want.insert({x * 60 + 30.0, y * 60 + 30.0});
    EXPECT_EQ(positions("spike"), want);
    EXPECT_EQ(ed->mouse_drag_boxes_last, 5);
    drag("spike", 5, 2, 3, 4);
    EXPECT_EQ(live("spike"), 9);
    // Another angle in the same cells is another object; the bounds never shrink for placing.
    rec("spike").image_angle = 90;
    // The same nine cells again from another corner. The spikes at the old angle do not count as
    // filling them, so 9 more are added.
    drag("spike", 3, 2, 5, 4);
    EXPECT_EQ(live("spike"), 18);
    // A cell above and left of the origin grows the bounds that way.
    drag("spike", -2, -1, -2, -1);
    // The bounds go to the outer edge of the cell, not to the object's centre: -2 * 60 = -120 and
    // -1 * 60 = -60.
    EXPECT_EQ(ed->level_bound_x1, -120);
    EXPECT_EQ(ed->level_bound_y1, -60);
    EXPECT_EQ(editor_fx_last_count(g()), 12);
}

TEST_F(Tools, ADragOverTheWholeScreenAtTheWidestZoomFillsEveryCell) {
    // 7,680 by 4,320 px in view at zoom 4: 128 by 72 cells.
    drag("spike", 0, 0, 127, 71);
    EXPECT_EQ(live("spike"), 128 * 72);
    const auto p = positions("spike");
    EXPECT_EQ(p.count({30, 30}), 1u);
    EXPECT_EQ(p.count({127 * 60 + 30, 71 * 60 + 30}), 1u);
    // Dragged again over the filled box (backwards this time): no cell gets a second spike.
    drag("spike", 127, 71, 0, 0);
    EXPECT_EQ(live("spike"), 128 * 72);
}

TEST_F(Tools, PlaceholdersShowTheCoresHitPointsAndThePathsSmoothness) {
    // The tower-defence core: one frame more per quarter of its hit points lost.
    const struct {
        double hp;
        int frame;
    } cores[] = {{100, 0}, {75, 0}, {74, 1}, {50, 1}, {49, 2}, {25, 2}, {24, 3}, {0, 3}};
    // Each pair of values sits on either side of a threshold. Exactly 75, 50 and 25 still show the
    // better frame; one point less shows the next.
    for (const auto& c : cores) {
        lvlobj_parent* core = place("td_core", 300, 300);
        ASSERT_NE(core, nullptr);
        core->map_properties = PropertyMap{{"hp", c.hp}};
        h.frames(1);
        EXPECT_EQ(core->image_index, c.frame) << c.hp;
        core->instance_destroy();
        g().commit();
    }
    // A path point: frame 0 on a smooth path, 1 on a straight one, checked again every 60 frames.
    Property* round = rec("path_tool").property("path_round_2");
    ASSERT_NE(round, nullptr);
    // Smoothness is kept on the tool's record, one property for each path, and not on the point.
    // The point finds it through its path_id, here 2 for path_round_2.
    round->value = 1;
    lvlobj_parent* point = place("path_tool", 600, 300);
    ASSERT_NE(point, nullptr);
    point->map_properties = PropertyMap{{"path_id", 2.0}};
    h.frames(3);
    EXPECT_EQ(point->image_index, 0) << "smooth";
    round->value = 0;
    // 60 frames are enough for one check to fall among them, wherever the point is in its cycle.
    h.frames(60);
    EXPECT_EQ(point->image_index, 1) << "straight";
}

TEST_F(Tools, ACancelledDragLeavesNothing) {
    leveleditor_database_element& r = rec("spike");
    cursor_cell(3, 3);
    run_tool_script(g(), *ed, r.placement_script, r, 0);
    run_tool_script(g(), *ed, r.placement_script, r, 1);
    // Phase 3 stands where a release would have sent phase 2, so the drag ends without placing its
    // box.
    run_tool_script(g(), *ed, r.placement_script, r, 3);
    EXPECT_EQ(live("spike"), 0);
    EXPECT_EQ(ed->level_bound_x2, 1920);
}

TEST_F(Tools, TheToolOffsetMovesBoxAndObjects) {
    rec("spike").property("xoff")->value = 20;
    cursor_cell(3, 3, 10, 30);  // 10 px into cell 3: minus the offset it is cell 2
    leveleditor_database_element& r = rec("spike");
    run_tool_script(g(), *ed, r.placement_script, r, 0);
    run_tool_script(g(), *ed, r.placement_script, r, 1);
    run_tool_script(g(), *ed, r.placement_script, r, 2);
    // The cursor is at 3 * 60 + 10 = 190. Less the offset of 20 that is 170, in cell 2 (120 to
    // 180). The offset is then added to the cell's centre: 150 + 20 = 170.
    EXPECT_EQ(positions("spike"), (std::set<std::pair<double, double>>{{2 * 60 + 30 + 20.0, 3 * 60 + 30.0}}));
}

TEST_F(Tools, ThePlayerIsPlacedOnce) {
    drag("player", 2, 2, 2, 2);
    drag("player", 40, 20, 40, 20);
    // The second drag leaves one player in the level, yet the bounds grow to take in its cell,
    // whose far corner is 41 * 60 by 21 * 60.
    EXPECT_EQ(live("player"), 1);
    EXPECT_EQ(ed->level_bound_x2, 41 * 60);
    EXPECT_EQ(ed->level_bound_y2, 21 * 60);
}

TEST_F(Tools, WallBoxesAreSplitIntoBlocksNoLongerThanTheMaximumSide) {
    drag("wall", 0, 10, 4, 10);
    double width = 0;
    for (Handle hd : rec("wall").li_placed_instances) {
        Instance* i = g().get(hd);
        ASSERT_NE(i, nullptr);
        EXPECT_GE(i->image_xscale, 1);
        // A wall's scale counts cells. The row of five has to be split since no block may be
        // longer than 3, but the test leaves the split open: it asks for 1 to 3 cells a block and
        // a sum of 5.
        EXPECT_LE(i->image_xscale, 3);
        EXPECT_EQ(i->image_yscale, 1);
        width += i->image_xscale;
    }
    EXPECT_EQ(width, 5);
    // A value of 0 lifts the limit, so the 12 x 8 box becomes a single block. The blocks of the
    // first drag are still in the list, which is why the loop looks for that one size.
    rec("wall").property("blsi")->value = 0;
    drag("wall", 0, 0, 11, 7);
    int big = 0;
    for (Handle hd : rec("wall").li_placed_instances)
        if (Instance* i = g().get(hd); i && i->image_xscale == 12 && i->image_yscale == 8) ++big;
    EXPECT_EQ(big, 1);
}

// ---- deletion ----

TEST_F(Tools, DeletionsTakeWhatTheirScriptSelects) {
    // Antennas, range antennas and batteries share a kind; the antenna record takes only its own.
    for (int x = 0; x < 3; ++x) {
        place("antenna", x * 60 + 30, 30);
        place("rantenna", x * 60 + 30, 90);
        place("battery", x * 60 + 30, 150);
    }
    // The last argument makes this a drag with the deletion script. The box covers all nine
    // objects, so the survivors are spared by their record and not by their place.
    drag("antenna", 0, 0, 2, 2, true);
    EXPECT_EQ(live("antenna"), 0);
    EXPECT_EQ(live("rantenna"), 3);
    EXPECT_EQ(live("battery"), 3);
    // The delete tool's box over the middle of a 3 x 1 wall leaves two blocks of its record and texture.
    lvlobj_parent* w = place("wall_gl", 600, 600);
    // A wall is placed by its top left corner. From 600 with scale 3 it covers columns 10 to 12 of
    // row 10, and the box below takes column 11 out of it.
    w->image_xscale = 3;
    (*w->map_properties)["tex"] = 2.0;
    drag("delete_tool", 11, 10, 11, 10, true);
    ASSERT_EQ(live("wall_gl"), 2);
    for (Handle hd : rec("wall_gl").li_placed_instances) {
        auto* p = g().get<lvlobj_parent>(hd);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->image_xscale, 1);
        // The pieces are new objects or resized ones, so the texture and the sprite that follows
        // from it have to be carried over to both.
        EXPECT_EQ(p->prop("tex"), 2);
        EXPECT_EQ(p->sprite_index, rec("wall_gl").property("tex")->IntToPreviewSprite(g(), 2));
    }
    // The glass record's right button cuts a brain wall.
    lvlobj_parent* b = place("wall_cr", 0, 600);
    b->image_xscale = 2;
    b->image_yscale = 2;
    // Cell 0, 10 is the top left corner of the 2 x 2 block. What is left is no rectangle, so it
    // takes two blocks to cover it.
    drag("glass", 0, 10, 0, 10, true);
    EXPECT_EQ(live("wall_cr"), 2);  // the three cells left: a row and a cell
    // A deleted antenna leaves no wire naming it.
    lvlobj_parent* a = place("antenna", 1230, 30);
    lvlobj_parent* c = place("battery", 1530, 30);
    lvlwire_create(g(), a->handle(), c->handle());
    EXPECT_EQ(editor_world(g()).lvl_wires.size(), 1u);
    // The antenna stands in column 20 and the battery in column 25, outside the box. Losing one
    // end is enough for the wire to go.
    drag("antenna", 20, 0, 20, 0, true);
    EXPECT_TRUE(editor_world(g()).lvl_wires.empty());
}

TEST_F(Tools, ABoxOfTheSameTypeIsShiftedByTheToolOffset) {
    place("spike", 3 * 60 + 30 + 20, 3 * 60 + 30);
    rec("spike").property("xoff")->value = 20;
    leveleditor_database_element& r = rec("spike");
    auto release_at = [&](double dx) {
        // The spike stands at 230. With dx 10 the cursor is at 190, less 20 is 170: cell 2, whose
        // box 120 to 180 shifts to 140 to 200. With dx 50 it is 230, less 20 is 210: cell 3, whose
        // box shifts to 200 to 260.
        cursor_cell(3, 3, dx, 30);
        run_tool_script(g(), *ed, r.deletion_script, r, 0);
        run_tool_script(g(), *ed, r.deletion_script, r, 1);
        run_tool_script(g(), *ed, r.deletion_script, r, 2);
        g().commit();
    };
    // 10 px into cell 3 is cell 2 once the offset is taken off: its box, shifted 20 px right,
    // ends short of the spike.
    release_at(10);
    EXPECT_EQ(live("spike"), 1);
    // 50 px into cell 3 is cell 3: the shifted box holds the spike.
    release_at(50);
    EXPECT_EQ(live("spike"), 0);
}

TEST_F(Tools, TheBoundsShrinkTowardWhatIsLeft) {
    // Each case gives the starting bounds, the objects left, the box handed to shrink_level_bounds
    // and the bounds expected after it. An edge moves to the near side of the box if no object
    // lies beyond it, but the level keeps at least 1920 x 1080. In the third case the left edge
    // would go to 2400 and stops at 3000 - 1920 = 1080.
    const struct {
        const char* name;
        double x1, y1, x2, y2;
        std::vector<std::pair<double, double>> objects;
        double bl, bt, br, bb;
        double ex1, ey1, ex2, ey2;
    } cases[] = {
        {"right edge to the box", 0, 0, 3000, 1080, {{300, 300}}, 2340, 0, 2400, 60, 0, 0, 2340, 1080},
        {"right edge stops at the minimum width", 0, 0, 3000, 1080, {{300, 300}}, 1200, 0, 1260, 60, 0, 0, 1920, 1080},
        {"something beyond keeps the right edge; the left one moves in", 0, 0, 3000, 1080, {{2900, 300}}, 2340, 0, 2400, 60,
         1080, 0, 3000, 1080},
        {"never outward", 0, 0, 3000, 1080, {{300, 300}}, 4000, 0, 4060, 60, 0, 0, 3000, 1080},
        {"left edge", -600, 0, 1920, 1080, {{1500, 300}}, -360, 0, -300, 60, -300, 0, 1920, 1080},
        {"bottom edge", 0, 0, 1920, 2400, {{300, 300}}, 600, 1500, 660, 1560, 0, 0, 1920, 1500},
        {"top edge", 0, -900, 1920, 1080, {{300, 900}}, 600, -600, 660, -540, 0, -540, 1920, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An object left from the case before could hold an edge in place, so each case starts
        // from an empty level.
        clear_existing_level(g());
        g().commit();
        for (auto [x, y] : c.objects) place("spike", x, y);
        // Set after the objects are placed, so the case starts from exactly these bounds whatever
        // placing does to them.
        ed->level_bound_x1 = c.x1;
        ed->level_bound_y1 = c.y1;
        ed->level_bound_x2 = c.x2;
        ed->level_bound_y2 = c.y2;
        shrink_level_bounds(g(), *ed, c.bl, c.bt, c.br, c.bb);
        EXPECT_EQ(ed->level_bound_x1, c.ex1);
        EXPECT_EQ(ed->level_bound_y1, c.ey1);
        EXPECT_EQ(ed->level_bound_x2, c.ex2);
        EXPECT_EQ(ed->level_bound_y2, c.ey2);
    }
}

TEST(Placeholders, EachKindIsAPlaceholderAndDestroyedOnesLeaveTheirList) {
    test::EditorRoom room;
    Game& g = room.g();
    int made = 0;
    for (auto& r : editor_catalogue(g).li_level_editor_database) {
        if (!r->placeable()) continue;
        lvlobj_parent* p = room.place(r->custom_tool_or_object_id, 300, 300);
        ASSERT_NE(p, nullptr) << r->custom_tool_or_object_id;
        ++made;
    }
    EXPECT_EQ(made, 67);  // the 66 placeable entries and the path tool
    room.h.frames(3, true);  // every kind steps and draws
    std::set<std::string> kinds;
    for (auto& r : editor_catalogue(g).li_level_editor_database)
        if (r->placeable()) kinds.insert(r->object_index_in_editor);
    // Fewer kinds than records, since several records share one, as the antennas and batteries do.
    EXPECT_EQ(kinds.size(), 39u);
    clear_existing_level(g);
    g.commit();
    // The lists hold handles to the instances, so destroying an instance has to take its handle
    // out of the list of its record too.
    for (auto& r : editor_catalogue(g).li_level_editor_database) EXPECT_TRUE(r->li_placed_instances.empty());
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(HiddenSequence, SevenLettersInTimeSwitchThePlayerImageOnce) {
    test::EditorRoom room;
    Game& g = room.g();
    // Types each letter as a press and a release one frame later, then runs gap frames. The gap
    // therefore also sets the time between two letters.
    auto type = [&room](const std::string& letters, int gap) {
        for (char c : letters) {
            room.h.input->key_down(room.h.next_frame(), c);
            room.h.input->key_up(room.h.next_frame() + 1, c);
            room.h.frames(gap);
        }
    };
    // A gap of 60 frames starts the sequence over; other keys between the letters do not matter.
    type("QUO", 65);
    EXPECT_EQ(room.ed->hidden_key_progress, 0);
    type("QUXOR", 10);
    // The X is passed over without a reset, so Q, U, O and R count as four.
    EXPECT_EQ(room.ed->hidden_key_progress, 4);
    // Placed before the last three letters, so the test sees an object already in the level change
    // along with the record's image for later ones.
    lvlobj_parent* placed = room.place("player", 300, 300);
    type("TEB", 10);
    room.h.frames(2);
    // -1 marks the sequence as done. Typing it again below does not start a new count.
    EXPECT_EQ(room.ed->hidden_key_progress, -1);
    const SpriteId snail = g.sprites.find("spr_snail_body");
    EXPECT_EQ(room.rec("player").preview_sprite_index_once_placed, snail);
    EXPECT_EQ(placed->sprite_index, snail);
    EXPECT_EQ(placed->image_blend, 0xFFFFFFu);
    type("QUORTEB", 10);
    EXPECT_EQ(room.ed->hidden_key_progress, -1);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// The hover preview goes through the catalogue's drawers: the fish is put together from its four
// parts, where an entry without a drawer of its own shows its one placed image.
TEST(PlacementPreview, EntriesWithADrawerOfTheirOwnAreDrawnByIt) {
    test::EditorRoom room;
    Draw& d = room.g().draw();
    // Runs just the hover phase for a record and returns how many triangles it drew. The flush
    // before the first reading and end_frame before the second keep the hover's own drawing
    // between the two.
    auto hover = [&](const std::string& id) {
        leveleditor_database_element& r = room.rec(id);
        room.cursor_cell(10, 8);
        d.begin_frame();
        d.flush();
        const int64_t before = d.triangles();
        run_tool_script(room.g(), *room.ed, r.placement_script, r, 4);
        d.end_frame();
        return d.triangles() - before;
    };
    const int64_t plain = hover("bubble");
    // Were the plain preview to draw nothing, four times zero would let the fish pass whatever it
    // drew.
    ASSERT_GT(plain, 0);
    EXPECT_GE(hover("fish"), 4 * plain);
}

}  // namespace
}  // namespace vk
