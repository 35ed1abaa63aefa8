#include <gtest/gtest.h>

#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/maths.hpp"
#include "harness.hpp"
#include "runtime/kind.hpp"

namespace vk {
namespace {

// Stand-ins of the sight blockers, with their parent relations.
class wall : public Instance {};
// Derived from wall, so a search for walls finds it too. The sight cases show that ignoring walls
// still leaves it blocking.
class door : public wall {};
class destructable_wall : public wall {};
// Not derived from wall, so it has to be looked for separately. Its glass flag decides whether
// sight passes through.
class door_leveleditor : public Instance {
public:
    bool glass = false;
};
class target : public Instance {};
class current : public Instance {};
class placeholder : public Instance {};

// Each test gets its own game with these kinds and one empty room. The parent passed to add() must
// match the C++ base, because searches by kind go by the registered relation.
struct Sight : ::testing::Test {
    test::Harness h;
    Game& g = h.g();
    SpriteId block = no_sprite;

    void SetUp() override {
        g.kinds.add<wall>("wall");
        g.kinds.add<door, wall>("door");
        g.kinds.add<destructable_wall, wall>("destructable_wall");
        g.kinds.add<door_leveleditor>("door_leveleditor");
        g.kinds.field("glass", &door_leveleditor::glass);
        g.kinds.add<target>("target");
        g.kinds.add<current>("current");
        g.kinds.add<placeholder>("placeholder");
        SpriteDef s;
        s.name = "block";
        s.width = s.height = 60;
        block = g.sprites.add(s);
        RoomDef r;
        r.name = "r";
        r.layers = {{"Walls", 100}, {"Instances", 0}};
        g.add_room(r);
        g.start(0);
    }
    // The sprite gives the new instance its 60 by 60 body, reaching right and down from the given
    // position. A wall put at (100, 0) thus covers y 0 to 60, and the test line at y 30 runs
    // through its middle.
    template <class K>
    K* put(double x, double y) {
        K* i = g.create<K>(x, y, "Walls");
        i->sprite_index = block;
        return i;
    }
};

TEST_F(Sight, ValidateLineByBlockerKindAndFlags) {
    // Each case holds three answers for the same line: with default flags, with walls ignored, and
    // with glass counted as a blocker.
    struct Case {
        const char* name;
        std::function<void(Sight&)> place;
        bool clear, clear_ignoring_walls, clear_glass_blocks;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Sight&) {}, true, true, true},
        {"a wall", [](Sight& s) { s.put<wall>(100, 0); }, false, true, false},
        {"a destructible wall", [](Sight& s) { s.put<destructable_wall>(100, 0); }, false, true, false},
        {"a story door blocks even when walls are ignored", [](Sight& s) { s.put<door>(100, 0); }, false, false, false},
        {"a solid editor door", [](Sight& s) { s.put<door_leveleditor>(100, 0); }, false, false, false},
        {"a glass editor door", [](Sight& s) { s.put<door_leveleditor>(100, 0)->glass = true; }, true, true, false},
        {"a glass and a solid editor door",
         [](Sight& s) {
             // The glass door comes first on the line and the solid one behind it, so a search
             // that stopped at the first door it met would wrongly report a clear view.
             s.put<door_leveleditor>(100, 0)->glass = true;
             s.put<door_leveleditor>(200, 0);
         },
         false, false, false},
        {"a wall beside the segment", [](Sight& s) { s.put<wall>(100, 100); }, true, true, true},
        {"a wall touching the end point", [](Sight& s) { s.put<wall>(300, 0); }, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Instance* i : g.instances()) i->instance_destroy();
        // The destroyed instances have to be gone before the next case places its own, or blockers
        // from the last case could still close the line.
        g.commit();
        c.place(*this);
        EXPECT_EQ(validate_line(g, 0, 30, 300, 30), c.clear);
        EXPECT_EQ(validate_line(g, 0, 30, 300, 30, true), c.clear_ignoring_walls);
        EXPECT_EQ(validate_line(g, 0, 30, 300, 30, false, true), c.clear_glass_blocks);
    }
}

TEST_F(Sight, TheCallerNeverBlocksItsOwnLine) {
    // The line starts at (30, 30), inside this wall. It is blocked unless the wall is passed as
    // the caller, as an object looking out from its own body must do.
    wall* w = put<wall>(0, 0);
    EXPECT_FALSE(validate_line(g, 30, 30, 300, 30));
    EXPECT_TRUE(validate_line(g, 30, 30, 300, 30, false, false, w));
}

// The targets lie 500 to the right and 200 to the left. Blockers and a rival are then added step
// by step, and each check builds on what was placed before it.
TEST_F(Sight, ClosestWithLineOfSight) {
    target* far_one = put<target>(500, 0);
    target* near_one = put<target>(-200, 0);
    EXPECT_EQ(instance_closest_with_line_of_sight(g, 0, 0, g.kinds.id_of<target>(), 1000), near_one);
    EXPECT_EQ(instance_closest_with_line_of_sight(g, 0, 0, g.kinds.id_of<target>(), 100), nullptr);
    EXPECT_EQ(instance_closest_with_line_of_sight(g, 0, 0, g.kinds.id_of<target>(), 200), near_one);  // at range
    // Covers x -130 to -70 and y -30 to 30, right across the path to the near target. The farther
    // one wins because it is the nearest that can be seen, not the nearest of all.
    put<wall>(-130, -30);
    EXPECT_EQ(instance_closest_with_line_of_sight(g, 0, 0, g.kinds.id_of<target>(), 1000), far_one);
    // Editor doors are no walls here.
    put<door_leveleditor>(200, -30);
    // The door covers x 200 to 260 on the path to the far target. That target is still found,
    // unlike in validate_line, where a solid editor door blocks.
    EXPECT_EQ(instance_closest_with_line_of_sight(g, 0, 0, g.kinds.id_of<target>(), 1000), far_one);
    // On equal distances the first created wins.
    target* twin = put<target>(0, 500);
    EXPECT_EQ(instance_closest_with_line_of_sight(g, 0, 0, g.kinds.id_of<target>(), 1000), far_one);
    twin->y = 499;
    EXPECT_EQ(instance_closest_with_line_of_sight(g, 0, 0, g.kinds.id_of<target>(), 1000), twin);
    EXPECT_EQ(instance_closest_with_line_of_sight(g, 0, 0, no_kind, 1000), nullptr);
}

TEST_F(Sight, TurnObjectsIntoAnotherKindByAngle) {
    std::vector<current*> made;
    // Each instance gets its angle as its x too, so the one that is converted can be recognised by
    // its position afterwards.
    for (double a : {-90.0, 45.0, 360.0, 720.0, 100.0}) {
        current* c = g.create<current>(a, 7, "Walls");
        c->image_angle = a;
        made.push_back(c);
    }
    // Angles are brought into range before the comparison, and the result is written back even to
    // instances that are not converted. 360 itself stays 360 and does not become 0, which keeps it
    // out of 0 to 90.
    turon_obj_into(g, g.kinds.id_of<current>(), g.kinds.id_of<placeholder>(), 0, 90);
    std::vector<placeholder*> now = g.all<placeholder>();
    ASSERT_EQ(now.size(), 1u);  // only 45 lies in 0..90; -90 became 270, 720 became 360
    EXPECT_DOUBLE_EQ(now[0]->image_angle, 45);
    EXPECT_DOUBLE_EQ(now[0]->x, 45);
    EXPECT_EQ(now[0]->layer, g.find_layer("Walls"));
    EXPECT_DOUBLE_EQ(made[0]->image_angle, 270);
    EXPECT_DOUBLE_EQ(made[3]->image_angle, 360);
    EXPECT_EQ(g.count<current>(), 4);
    // The full range takes the remaining four, 270, 360, 360 and 100. With the one converted
    // earlier that makes five.
    turon_obj_into(g, g.kinds.id_of<current>(), g.kinds.id_of<placeholder>(), 0, 360);
    EXPECT_EQ(g.count<current>(), 0);
    EXPECT_EQ(g.count<placeholder>(), 5);
}

TEST(Maths, PointsOnSegmentsAndRotations) {
    // The point lies past the segment's end, so the result is held at x 100 and does not run on
    // along the line.
    ReturnXY beyond = closest_point_on_line(500, 40, 0, 0, 100, 0);
    EXPECT_DOUBLE_EQ(beyond.returnX, 100);
    EXPECT_DOUBLE_EQ(beyond.returnY, 0);
    ReturnXY middle = closest_point_on_line(30, 40, 0, 0, 100, 0);
    EXPECT_DOUBLE_EQ(middle.returnX, 30);
    // Both ends are the same point. That point is returned, where dividing by the squared length
    // of zero would give no usable number.
    ReturnXY point = closest_point_on_line(30, 40, 5, 6, 5, 6);
    EXPECT_DOUBLE_EQ(point.returnX, 5);
    EXPECT_DOUBLE_EQ(point.returnY, 6);

    auto up = rotate_pos_around_point(0, 0, 10, 0, 90);
    EXPECT_NEAR(up[0], 0, 1e-9);
    EXPECT_NEAR(up[1], -10, 1e-9);
    // The second pair is a position and not an offset: (5, 0) is 5 above the pivot (5, 5), and a
    // quarter turn puts it 5 to the left, at (0, 5).
    EXPECT_NEAR(rotate_pos_around_point_x(5, 5, 5, 0, 90), 0, 1e-9);
    EXPECT_NEAR(rotate_pos_around_point_y(5, 5, 5, 0, 90), 5, 1e-9);
}

class plain : public Instance {};

TEST(Maths, SpriteSpaceToRoom) {
    test::Harness h;
    h.g().kinds.add<plain>("plain");
    RoomDef r;
    r.name = "r";
    h.g().add_room(r);
    h.g().start(0);
    plain* p = h.g().create<plain>(100, 200, "Instances");
    p->image_xscale = 2;
    p->image_angle = 90;
    // One unit along the sprite's x axis, scaled by 2 and turned to point up the screen.
    EXPECT_NEAR(sprite_to_world_x(*p, 1, 0), 100, 1e-9);
    EXPECT_NEAR(sprite_to_world_y(*p, 1, 0), 198, 1e-9);
    // The y axis is not stretched, so one unit down the sprite stays one unit. The turn makes it
    // point right, from x 100 to 101.
    EXPECT_NEAR(sprite_to_world_x(*p, 0, 1), 101, 1e-9);
    EXPECT_NEAR(sprite_to_world_y(*p, 0, 1), 200, 1e-9);
}

TEST(Maths, WavesAndInterpolation) {
    const double pi = 3.14159265358979323846;
    EXPECT_DOUBLE_EQ(sin_fast(0), 0);
    EXPECT_NEAR(sin_fast(pi / 2), -1, 1e-6);
    // The function is an approximation with its sign turned over: the exact sine of 1 is about
    // 0.841, but the value here is -0.868. Callers must not expect the standard function's sign or
    // precision.
    EXPECT_NEAR(sin_fast(1), -0.868, 0.001);
    EXPECT_NEAR(sin_fast(-pi / 2), 1, 1e-6);
    EXPECT_NEAR(sin_fast(pi / 2 + 2 * pi), -1, 1e-6);
    EXPECT_NEAR(sin_fast_plus(0), 1, 1e-9);
    EXPECT_NEAR(sin_fast_plus(3.1416), -1, 1e-9);
    EXPECT_NEAR(sin_fast_plus(6.2832), 1, 1e-9);
    EXPECT_NEAR(sin_fast_plus(1.5708), 0, 1e-9);
    // On its range the curve matches 1 - 6t^2 + 4t^3 with t = x / 3.1416. At t = -1 that is 1 - 6
    // - 4 = -9, far outside -1 to 1, so a caller has to pass values from 0 up.
    EXPECT_NEAR(sin_fast_plus(-3.1416), -9, 1e-9);  // negative arguments are not folded
    EXPECT_DOUBLE_EQ(slerp(10, 20, 0.5), 15);
    // The eased fraction is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, which gives 11.5625. The
    // next two checks show that t is held to 0 to 1, so the result does not leave the two end
    // values.
    EXPECT_DOUBLE_EQ(slerp(10, 20, 0.25), 10 + 10 * 0.0625 * 2.5);
    EXPECT_DOUBLE_EQ(slerp(10, 20, 7), 20);
    EXPECT_DOUBLE_EQ(slerp(10, 20, -1), 10);
}

TEST(Maths, BitsNumbersAndTexts) {
    // The lowest bit comes first: 5 is binary 101, giving true, false, true and then false for the
    // fourth place.
    EXPECT_EQ(convert_bits_to_bools(5, 4), (std::vector<bool>{true, false, true, false}));
    // A count of 0 still gives one entry.
    EXPECT_EQ(convert_bits_to_bools(1, 0), (std::vector<bool>{true}));
    // The fraction is dropped and not rounded, so 6.9 is read as 6, binary 110. Rounding to 7
    // would make the first entry true.
    EXPECT_EQ(convert_bits_to_bools(6.9, 3), (std::vector<bool>{false, true, true}));
    // Far beyond any integer type, where a plain conversion would be undefined in C++. The result
    // is all false.
    EXPECT_EQ(convert_bits_to_bools(1e300, 2), (std::vector<bool>{false, false}));

    EXPECT_EQ(int_to_string(7), "007");
    EXPECT_EQ(int_to_string(12), "012");
    EXPECT_EQ(int_to_string(100), "100");
    // Three digits is a minimum width: a longer number is kept whole and not cut.
    EXPECT_EQ(int_to_string(1234), "1234");
    EXPECT_EQ(int_to_string_short(7), "07");
    EXPECT_EQ(int_to_string_short(70), "70");

    using V = std::vector<std::string>;
    struct Split {
        std::string text, sep;
        V fields;
    };
    // A separator at either end gives an empty field there, so a lone "!" yields two. An empty
    // text is the exception and yields none at all.
    const Split splits[] = {
        {"a!!b", "!", {"a", "", "b"}}, {"!a", "!", {"", "a"}}, {"a!", "!", {"a", ""}},
        {"", "!", {}},                 {"!", "!", {"", ""}},   {"abc", "!", {"abc"}},
        {"a<br>b<br>", "<br>", {"a", "b", ""}},
    };
    for (const Split& s : splits) EXPECT_EQ(string_split_keep_empty(s.text, s.sep), s.fields) << s.text;

    std::vector<int> list = {3, 1, 3};
    EXPECT_TRUE(array_has(list, 1));
    EXPECT_FALSE(array_has(list, 2));
    // Removes the first match and leaves later ones: 3, 1, 3 becomes 1, 3. A caller that wants
    // every copy gone has to repeat the call.
    list_remove_value(list, 3);
    EXPECT_EQ(list, (std::vector<int>{1, 3}));
    list_remove_value(list, 9);
    EXPECT_EQ(list.size(), 2u);
}

TEST(DrawHelpers, BordersLieInsideTheRectangleAndAreTwiceTheirValueThick) {
    // A 100 by 50 rectangle with b 3: the outer edge is the fill's edge, the inner 6 inside it.
    auto strips = rectangle_border_strips(500, 300, 100, 50, 3);
    const SpritePlacement& left = strips[0];
    // The square sprite is 2 units wide and centred on its position, so its scale equals half its
    // size. The left strip has scale 3 and spans 450 to 456, twice the value passed.
    EXPECT_DOUBLE_EQ(left.x - left.xscale, 450);
    EXPECT_DOUBLE_EQ(left.x + left.xscale, 456);
    EXPECT_DOUBLE_EQ(left.yscale * 2, 50);
    const SpritePlacement& right = strips[1];
    EXPECT_DOUBLE_EQ(right.x + right.xscale, 550);
    EXPECT_DOUBLE_EQ(right.x - right.xscale, 544);
    const SpritePlacement& top = strips[2];
    EXPECT_DOUBLE_EQ(top.y - top.yscale, 275);
    EXPECT_DOUBLE_EQ(top.y + top.yscale, 281);
    EXPECT_DOUBLE_EQ(top.xscale * 2, 100);
    const SpritePlacement& bottom = strips[3];
    EXPECT_DOUBLE_EQ(bottom.y + bottom.yscale, 325);
}

TEST(DrawHelpers, LinesAndLasersFollowTheirSegment) {
    SpritePlacement line = line_sprite_placement(0, 0, 0, -100, 4);
    EXPECT_DOUBLE_EQ(line.x, 0);
    EXPECT_DOUBLE_EQ(line.y, -50);
    // Half of the thickness 4 becomes the y scale of 2 for the same reason, and the sprite sits at
    // the segment's middle.
    EXPECT_DOUBLE_EQ(line.xscale, 50);  // the 2-unit square stretched to 100
    EXPECT_DOUBLE_EQ(line.yscale, 2);
    EXPECT_DOUBLE_EQ(line.angle, 90);  // upward on screen
    SpritePlacement none = line_sprite_placement(7, 7, 7, 7, 4);
    // A segment of no length gives a sprite of no width and not an invalid scale.
    EXPECT_DOUBLE_EQ(none.xscale, 0);
    // Unlike the line, the laser starts at its first point. Its length of 120 gives scale 2 and
    // its thickness of 30 gives 0.5, so the sprite behind it measures 60 each way.
    SpritePlacement laser = puzzle_laser_placement(10, 10, 130, 10, 30);
    EXPECT_DOUBLE_EQ(laser.x, 10);
    EXPECT_DOUBLE_EQ(laser.xscale, 2);
    EXPECT_DOUBLE_EQ(laser.yscale, 0.5);
    EXPECT_DOUBLE_EQ(laser.angle, 0);
}

TEST(DrawHelpers, EditorHitTestsExcludeTheBoundsAndButtonsCallBackOnAPress) {
    test::Harness h(true);
    Game& g = h.g();
    Globals& gl = g.state<Globals>();
    // The hit tests read the cursor from the shared globals, so these values and the press flag
    // below stand in for real input and hold for all checks that follow.
    gl.cursor_on_gui_x = 100;
    gl.cursor_on_gui_y = 50;
    EXPECT_TRUE(ui_detectvmouse(g, 99, 49, 101, 51));
    EXPECT_FALSE(ui_detectvmouse(g, 100, 0, 200, 100));  // on the left edge
    EXPECT_FALSE(ui_detectvmouse(g, 0, 0, 100, 100));    // on the right edge
    // Centred on (110, 60), the 50 by 50 square spans 85 to 135 and 35 to 85, which contains the
    // cursor.
    EXPECT_TRUE(ui_detectvmouse_square_centered(g, 110, 60, 50, 50));
    EXPECT_FALSE(ui_detectvmouse_lpress(g, 0, 0, 200, 200));

    int called = 0;
    bool over_flag = false;
    // The return value tells that the cursor is over the button, not that it was pressed. It is
    // true here although the callback has not run.
    EXPECT_TRUE(ui_create_lvled_button(g, 60, 20, 3, [&called] { ++called; }, false, &over_flag));
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(over_flag);  // not asked to mark
    gl.input_virtualmouse_lbutton_pressed = true;
    EXPECT_TRUE(ui_detectvmouse_square_lpress(g, 60, 20, 80, 80));
    EXPECT_TRUE(ui_create_lvled_button(g, 60, 20, 3, [&called] { ++called; }, false, &over_flag));
    EXPECT_EQ(called, 1);  // the callback runs without the hover flag too
    EXPECT_FALSE(over_flag);
    EXPECT_TRUE(ui_create_lvled_button(g, 60, 20, 3, [&called] { ++called; }, true, &over_flag));
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(over_flag);
    // The press flag is still set, but the cursor is not over this button, so the callback stays
    // out. As the hover flag is left alone too, a caller must clear it before testing its buttons.
    EXPECT_FALSE(ui_create_lvled_button(g, 300, 300, 3, [&called] { ++called; }, true, &over_flag));
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(over_flag);  // never set back to false here
}

}  // namespace
}  // namespace vk
