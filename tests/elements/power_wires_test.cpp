// The ray cast over blocks, the look of wires, and the cut of antenna wires by a closing door.
#include "runtime/by_name.hpp"
#include "player/wall.hpp"
#include "power_support.hpp"
#include <algorithm>

#include "core/draw_helpers.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

using test::chain;
using test::PowerRoom;

// An editor door stand-in with the glass flag the ray cast reads.
class editor_door_standin : public Instance {
public:
    bool glass = false;
};

KindId ensure_editor_door(Game& g) {
    KindId k = g.kinds.find("door_leveleditor");
    if (k != no_kind) return k;
    k = g.kinds.add<editor_door_standin>("door_leveleditor");
    // Registering the member as a field lets set_field and other access by name reach the flag; a
    // plain C++ member would not be found that way.
    g.kinds.field("glass", &editor_door_standin::glass);
    return k;
}

// A block from (x1, y1) to (x2, y2) as its kind's box: origin and scales of 60 px.
Instance* block(Game& g, KindId k, double x1, double y1, double x2, double y2, double angle = 0) {
    // Scales are in units of 60 px, so x from 200 to 260 gives 1 and x from 60 to 140 gives 1.33.
    // An angle turns the box about (x1, y1), so the given corners describe it only at angle 0.
    Instance* b = g.create_kind(k, x1, y1, g.find_layer("Walls"), 0, true);
    b->image_xscale = (x2 - x1) / 60;
    b->image_yscale = (y2 - y1) / 60;
    b->image_angle = angle;
    return b;
}

TEST(PowerRaycast, EntryPointsTable) {
    PowerRoom r;
    Game& g = r.g;
    const KindId wk = g.kinds.id_of<wall>();
    const KindId ed = ensure_editor_door(g);
    // All four blocks stand in the room during every row, and several overlap. That does no harm,
    // because the cast looks only at the list it is handed.
    Instance* a = block(g, wk, 200, 450, 260, 560);   // across the horizontal ray
    Instance* v = block(g, wk, 60, 300, 140, 360);     // across the vertical ray at x 100
    Instance* near = block(g, wk, 150, 470, 170, 530);
    // The glass door has the same box as the first wall, so the row that passes through it differs
    // from the first row only in the block's kind and flag.
    Instance* glass = block(g, ed, 200, 450, 260, 560);
    set_field(*glass, "glass", true);
    // A row holds the ray's start and end, the blocks to test and the expected entry point, with
    // (-1, -1) standing for no hit.
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        std::vector<Instance*> list;
        double ex, ey;
    } cases[] = {
        {"a horizontal ray enters the near face", 100, 500, 400, 500, {a}, 200, 500},
        {"rising, the ray meets the block's lower face", 100, 800, 100, 100, {v}, 100, 360},
        {"falling, its upper face", 100, 100, 100, 800, {v}, 100, 300},
        {"an empty list finds nothing", 100, 500, 400, 500, {}, -1, -1},
        {"glass editor doors are passed", 100, 500, 400, 500, {glass}, -1, -1},
        {"the nearer face wins, listed last", 100, 500, 400, 500, {a, near}, 150, 500},
        {"the nearer face wins, listed first", 100, 500, 400, 500, {near, a}, 150, 500},
        {"from the right the right face", 400, 500, 100, 500, {a}, 260, 500},
        {"a slanted ray enters the top face", 120, 350, 320, 550, {a}, 220, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result comes back through the shared grid state, so it must be read before the next
        // cast. The empty list runs right after a hit at (100, 300), which shows that a miss
        // resets the outputs. For the slanted ray y is x + 230: at the left face, x 200, it is at
        // 430, still above the block, and it reaches the top at (220, 450).
        raycast(g, c.x0, c.y0, c.x1, c.y1, c.list);
        EXPECT_NEAR(r.grid().RAYCAST_OUTPUT_X, c.ex, 1e-9);
        EXPECT_NEAR(r.grid().RAYCAST_OUTPUT_Y, c.ey, 1e-9);
    }
}

TEST(PowerRaycast, BoxesTurnByQuartersAndNegativeAnglesAreWholeTurnsAway) {
    PowerRoom r;
    const KindId wk = r.g.kinds.id_of<wall>();
    // The turn is about the origin at (600, 300). At 90 degrees the 120 px side points up, giving
    // 600 to 660 by 180 to 300; -270 gives the same box. 380 is 20 past a whole turn and gives the
    // unturned one.
    Instance* b = block(r.g, wk, 600, 300, 720, 360);  // 2 by 1 cells
    struct Case {
        double angle, left, top, right, bottom;
    } cases[] = {
        {0, 600, 300, 720, 360},   {90, 600, 180, 660, 300}, {180, 480, 240, 600, 300},
        {270, 540, 300, 600, 420}, {-90, 540, 300, 600, 420}, {-270, 600, 180, 660, 300},
        {380, 600, 300, 720, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        b->image_angle = c.angle;
        EXPECT_DOUBLE_EQ(get_left_bound_of_obj(*b), c.left);
        EXPECT_DOUBLE_EQ(get_upper_bound_of_obj(*b), c.top);
        EXPECT_DOUBLE_EQ(get_right_bound_of_obj(*b), c.right);
        EXPECT_DOUBLE_EQ(get_lower_bound_of_obj(*b), c.bottom);
    }
    // Negative scales still make a proper box.
    b->image_angle = 0;
    // With a scale of -1 the box reaches 60 px to the left of the origin, so the bounds are 540
    // and 600 and left stays below right.
    b->image_xscale = -1;
    EXPECT_DOUBLE_EQ(get_left_bound_of_obj(*b), 540);
    EXPECT_DOUBLE_EQ(get_right_bound_of_obj(*b), 600);
}

TEST(PowerWires, LookOfALink) {
    PowerRoom r;
    auto* a = r.make<antenna>(100, 300);
    auto* b = r.make<antenna>(300, 300);
    auto* gate = r.gate(200, 200, 2);
    chain({a, b});
    // Width falls in a straight line over 20 frames and then holds. Powered wires go from 90 to
    // 30, so timer 10 gives 60; unpowered ones go from 45 to 15, so timer 25 still gives 15. A
    // shake of 1 adds 30 to the settled 15.
    struct Case {
        const char* name;
        bool powered, corrupted;
        double timer, shaky, width;
    } cases[] = {
        {"powered, fresh", true, false, 0, 0, 90},     {"powered, half", true, false, 10, 0, 60},
        {"powered, settled", true, false, 20, 0, 30},  {"unpowered, fresh", false, false, 0, 0, 45},
        {"unpowered, half", false, false, 10, 0, 30},  {"unpowered, settled", false, false, 25, 0, 15},
        {"corrupted, settled", true, true, 20, 0, 15}, {"shaking", false, false, 20, 1, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->powered = c.powered;
        a->power_may_flow_through = true;
        b->corrupted = c.corrupted;
        a->connectedtimer = c.timer;
        // This end stays past the 20 frames of the flash, so the width follows the younger timer
        // of a.
        b->connectedtimer = 30;
        a->shaky = c.shaky;
        const WireLook w = wire_look(r.g, *b, *a);
        EXPECT_DOUBLE_EQ(w.width, c.width);
        // One corrupted end is enough to make the whole wire unpowered, in its look and in its
        // width.
        EXPECT_EQ(w.powered, c.powered && !c.corrupted);
        if (c.corrupted) {
            EXPECT_EQ(w.colour, wire_colour_corrupted(r.g));
        }
    }
    // Only one of two antennas flashes: with a gate at one end there is no flash.
    a->shaky = 0;
    b->corrupted = false;
    a->powered = false;
    a->connectedtimer = 0;
    // The same timer of 0 gave 45 between two antennas; here the wire is at its settled 15 at
    // once.
    EXPECT_DOUBLE_EQ(wire_look(r.g, *gate, *a).width, 15);

    // The drawing leaves the last link's colour in col_line, drawn or not.
    auto* c = r.make<antenna>(500, 300);
    auto* bad = r.make<antenna>(400, 300);
    bad->corrupted = true;
    chain({c, bad});
    draw_powerable_connections(*c);
    EXPECT_EQ(c->col_line, wire_colour_corrupted(r.g));
    gate->should_draw_wires = false;
    // This link is added after the one to the corrupted antenna, so it is the last one handled. If
    // a hidden link were skipped before its colour was worked out, col_line would keep the
    // corrupted colour.
    chain({c, gate});
    draw_powerable_connections(*c);
    EXPECT_EQ(c->col_line, wire_colour_unpowered(r.g)) << "the hidden gate's link is the last";
}

TEST(PowerWires, EachLinkIsDrawnOnceByItsGreaterKeyEnd) {
    PowerRoom r;
    Draw& d = r.g.draw();
    // Each end is drawn on its own with the records cleared in between, so the pair tells which
    // end drew the wire. Only laser strips are counted, which leaves out the nodes' own sprites.
    auto strips = [&](powerable_parent& a, powerable_parent& b) {
        d.clear_records();
        d.record(true);
        a.draw();
        const size_t from_a = std::count_if(d.records().begin(), d.records().end(),
                                            [](const DrawRecord& rec) { return rec.name == spr_puzzle_laser; });
        d.clear_records();
        b.draw();
        const size_t from_b = std::count_if(d.records().begin(), d.records().end(),
                                            [](const DrawRecord& rec) { return rec.name == spr_puzzle_laser; });
        d.record(false);
        return std::make_pair(from_a, from_b);
    };
    auto* left = r.make<antenna>(100, 300);
    auto* right = r.make<antenna>(500, 300);
    chain({left, right});
    EXPECT_EQ(strips(*left, *right), std::make_pair(size_t{0}, size_t{1})) << "the right end has the greater key";
    // A hidden gate's links are drawn by neither end (through each node's own drawing).
    auto* hidden = r.gate(900, 300, 2);
    hidden->should_draw_wires = false;
    // The right antenna now has two links but still draws one strip, so the link to the hidden
    // gate adds none.
    chain({right, hidden});
    EXPECT_EQ(strips(*right, *hidden), std::make_pair(size_t{1}, size_t{0})) << "only the right-left link";
    // Ends with equal keys draw nothing.
    auto* twin_a = r.make<antenna>(700, 600);
    auto* twin_b = r.make<antenna>(700, 600);
    chain({twin_a, twin_b});
    EXPECT_EQ(strips(*twin_a, *twin_b), std::make_pair(size_t{0}, size_t{0}));
}

TEST(PowerWires, ASlammingDoorCutsOnlyAntennaToAntennaWires) {
    PowerRoom r;
    auto* a = r.make<antenna>(300, 500);
    auto* b = r.make<antenna>(700, 500);
    auto* btn = r.make<button>(700, 390);
    auto* side = r.make<antenna>(300, 200);  // a wire that passes above the door
    chain({a, b});
    // This wire falls from y 500 to 390 and is at 450.5 where x is 480, between the door's top at
    // 300 and the antenna wire at 500 that the door does cut. It is in the door's way too, so what
    // saves it is the button at its end.
    chain({a, btn});
    chain({a, side});
    // A door of full height between them, as it stands once slammed.
    door* d = r.g.create<door>(480, 300, "Walls");
    d->image_yscale = 2;
    check_power_grid_cons(r.g);
    EXPECT_FALSE(are_linked(*a, *b));
    EXPECT_TRUE(are_linked(*a, *btn)) << "buttons' links may not be cut";
    EXPECT_TRUE(are_linked(*a, *side));
    // An open door cuts nothing.
    chain({a, b});
    d->image_yscale = 0;
    check_power_grid_cons(r.g);
    EXPECT_TRUE(are_linked(*a, *b));
}

TEST(PowerRaycast, CandidatesAreTheWallsAndDoorsOnTheSegment) {
    PowerRoom r;
    const KindId wk = r.g.kinds.id_of<wall>();
    Instance* on = block(r.g, wk, 600, 200, 660, 260);
    // This block shares the x range of the first but spans y 400 to 460, while the segment runs at
    // y 230.
    block(r.g, wk, 600, 400, 660, 460);  // off the segment
    door* d = r.g.create<door>(900, 180, "Walls");
    std::vector<Instance*> list;
    raycast_candidates(r.g, 500, 230, 1000, 230, list);
    ASSERT_EQ(list.size(), 2u);
    // The order of the candidates is not promised, so either one is accepted.
    EXPECT_TRUE((list[0] == on && list[1] == d) || (list[0] == d && list[1] == on));
    // No list is passed here. Of the two candidates the wall's left face at 600 is nearer than the
    // door at 900, so it is the entry point.
    raycast_segment(r.g, 500, 230, 1000, 230);
    EXPECT_DOUBLE_EQ(r.grid().RAYCAST_OUTPUT_X, 600);
}

}  // namespace
}  // namespace vk
