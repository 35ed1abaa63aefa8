// Antennas and generators: linking by touch, its range and sight, lost wires, snapping, and the
// corruption that a wire carries.
#include "player/wall.hpp"
#include "power_support.hpp"

namespace vk {
namespace {

using test::chain;
using test::PowerRoom;

struct AntennaRoom : PowerRoom {
    player& snail() { return *p(); }
    // The snail drags the wire of `a`, as after touching it.
    void drag_from(antenna& a) {
        // A drag is recorded on both sides: the snail holds the antenna's id as a double, with -1
        // for no wire, and the antenna holds a flag. Both must be set together. Setting them
        // directly skips the first touch, so a test can start with the snail anywhere.
        snail().dragging_power_connection = static_cast<double>(a.id());
        a.dragging_connection = true;
    }
};

// The range is exclusive: 499 px links and 500 px does not. Whatever becomes of the link, the
// snail leaves with b's wire, so a failed attempt still starts a new drag.
TEST(PowerAntenna, LinksWithinRangeAndSightOnly) {
    struct Case {
        const char* name;
        double distance;
        bool wall_between;
        bool linked;
    } cases[] = {
        {"499 px in clear sight", 499, false, true},
        {"500 px is out of range", 500, false, false},
        {"a wall between", 300, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AntennaRoom r;
        auto* a = r.make<antenna>(400, 500);
        auto* b = r.make<antenna>(400 + c.distance, 500);
        if (c.wall_between) {
            Instance* w = r.g.create<wall>(520, 300, "Walls");
            w->image_yscale = 3;
        }
        r.drag_from(*a);
        // The touch is called directly and no frame runs after it, so the flash of a lost wire can
        // be compared with its full value of 1 before any step fades it.
        b->touch(r.snail());
        EXPECT_EQ(are_linked(*a, *b), c.linked);
        EXPECT_EQ(r.snail().dragging_power_connection, static_cast<double>(b->id())) << "the wire is handed over";
        EXPECT_TRUE(b->dragging_connection);
        EXPECT_FALSE(a->dragging_connection);
        if (c.linked) {
            EXPECT_EQ(a->lost_connection_flash, 0);
            continue;
        }
        // The lost wire points at b, or ends at the wall's face nearest a.
        EXPECT_EQ(a->lost_connection_flash, 1);
        // The end of a lost wire is stored relative to a. The wall's face gives 520 - 400 = 120,
        // and the antenna out of range gives its full distance of 500.
        EXPECT_DOUBLE_EQ(a->lost_connection_x, c.wall_between ? 120 : c.distance);
        EXPECT_DOUBLE_EQ(a->lost_connection_y, 0);
        EXPECT_FALSE(a->last_connection_corrupted);
    }
}

TEST(PowerAntenna, TouchingLinkedOrOwnAntennaOnlyHandsTheWireOver) {
    AntennaRoom r;
    auto* a = r.make<antenna>(400, 500);
    auto* b = r.make<antenna>(700, 500);
    chain({a, b});
    r.drag_from(*a);
    b->touch(r.snail());
    // One entry means that the touch did not add the existing link a second time.
    EXPECT_EQ(b->li_power_connections.size(), 1u);
    EXPECT_EQ(a->lost_connection_flash, 0);
    EXPECT_DOUBLE_EQ(b->powerflash, 0.5) << "the first frame of contact";
    // Staying on it: nothing more.
    b->powerflash = 0.2;
    b->shaky = 0;
    // No frame has passed and the snail already drags b's own wire, so this is continued contact.
    // The two values were changed by hand just before, so that a second reaction would show.
    b->touch(r.snail());
    EXPECT_DOUBLE_EQ(b->powerflash, 0.2);
    EXPECT_DOUBLE_EQ(b->shaky, 0);
}

TEST(PowerAntenna, ACleanWireMakesNoLinkWithACorruptedAntenna) {
    AntennaRoom r;
    auto* a = r.make<antenna>(400, 500);
    auto* c = r.make<antenna>(700, 500);
    c->corrupted = true;
    r.drag_from(*a);
    c->touch(r.snail());
    // Corruption does not travel backwards along a clean wire: both antennas keep their state, and
    // only the drag passes to c.
    EXPECT_FALSE(are_linked(*a, *c));
    EXPECT_EQ(a->lost_connection_flash, 0) << "no lost wire toward a corrupted antenna";
    EXPECT_TRUE(c->dragging_connection);
    EXPECT_TRUE(c->corrupted);
    EXPECT_FALSE(a->corrupted);
}

TEST(PowerAntenna, ACorruptedWireMovesTheCorruptionAndCutsTheAntennasWires) {
    AntennaRoom r;
    auto* src = r.make<antenna>(400, 500);
    src->corrupted = true;
    auto* t = r.make<antenna>(700, 500);
    auto* other = r.make<antenna>(1000, 500);
    auto* btn = r.make<button>(700, 300);
    chain({t, other});
    chain({t, btn});
    r.drag_from(*src);
    t->touch(r.snail());
    EXPECT_FALSE(src->corrupted);
    EXPECT_TRUE(t->corrupted);
    EXPECT_DOUBLE_EQ(t->shaky, 3);
    EXPECT_FALSE(are_linked(*t, *other));
    EXPECT_TRUE(are_linked(*t, *btn)) << "a button's wire stays";
    EXPECT_FALSE(are_linked(*src, *t));
    EXPECT_TRUE(src->last_connection_corrupted) << "a thick corrupted lost wire toward t";
    // Relative to src again: 700 - 400 = 300.
    EXPECT_DOUBLE_EQ(src->lost_connection_x, 300);
    EXPECT_GE(r.g.state<Globals>().screenshake, 10);

    // Corrupted again onto a corrupted antenna: nothing moves, its cuttable wires still go.
    auto* u = r.make<antenna>(900, 300);
    chain({t, u});
    r.drag_from(*src);
    // The first touch moved the corruption from src to t, so src has to be corrupted again by hand
    // for the case where both ends are corrupted.
    src->corrupted = true;
    t->touch(r.snail());
    EXPECT_TRUE(src->corrupted);
    EXPECT_TRUE(t->corrupted);
    EXPECT_FALSE(are_linked(*t, *u));
}

TEST(PowerAntenna, StrayingBeyondTheRangeSnapsTheWire) {
    AntennaRoom r;
    player& s = r.snail();
    s.lookdir = 1;
    for (double gap : {500.0, 501.0}) {
        SCOPED_TRACE(gap);
        auto* a = r.make<antenna>(s.x + gap, s.y);
        r.frames(1);  // countdown 1: the wire point follows the scale
        // With the wire point level with the snail, the horizontal gap is the whole distance to be
        // measured.
        a->yoffset = 0;
        r.drag_from(*a);
        // A single direct step keeps the snail where it is. A gap of 500 still holds and 501
        // snaps, so here the limit itself is allowed, unlike when linking.
        a->step();
        const bool snapped = gap > 500;
        EXPECT_EQ(a->dragging_connection, !snapped);
        EXPECT_EQ(s.dragging_power_connection, snapped ? -1 : static_cast<double>(a->id()));
        if (snapped) {
            // Toward the snail's end, 10 px behind it, and at most the range long.
            EXPECT_DOUBLE_EQ(a->lost_connection_x, -500);
            EXPECT_DOUBLE_EQ(a->lost_connection_y, 0);
            EXPECT_DOUBLE_EQ(a->lost_connection_flash, 0.96) << "set, then faded once in the same step";
        }
        // Both sides of the drag are cleared so that the antenna of the first pass cannot affect
        // the second.
        a->dragging_connection = false;
        s.dragging_power_connection = -1;
    }
}

TEST(PowerAntenna, GeneratorsArePoweredFromCreationAndNeverBurst) {
    AntennaRoom r;
    auto* gen = r.make<power_generator>(400, 500);
    auto* far = r.make<power_generator_far>(800, 500);
    auto* a = r.make<antenna>(600, 500);
    // Since powered_last is true from the start too, the first step sees no change from unpowered
    // to powered and so makes no burst.
    EXPECT_TRUE(gen->powered && gen->powered_last);
    EXPECT_DOUBLE_EQ(far->dragging_range, 9001);
    EXPECT_DOUBLE_EQ(r.make<antenna_big_range>(900, 500)->dragging_range, 9001);
    r.frames(2);
    EXPECT_DOUBLE_EQ(gen->yoffset, -110);
    chain({gen, a});
    gen->corrupted = true;
    r.update();
    EXPECT_TRUE(gen->powered);
    r.frames(1);
    EXPECT_EQ(gen->powerflash, 0);
    // A clean generator powers the antenna, whose gaining power is a burst.
    gen->corrupted = false;
    // The update spreads the power, and the antenna's next step notices the gain. Both are needed,
    // in this order, before the burst can be seen.
    r.update();
    r.frames(1);
    EXPECT_DOUBLE_EQ(a->powerflash, 1);
    EXPECT_DOUBLE_EQ(a->connectedtimer, 0);
}

}  // namespace
}  // namespace vk
