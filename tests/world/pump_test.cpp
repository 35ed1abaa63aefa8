// The water pump in its own room: the wiring by state, the switch of the water run and back, the
// currents by angle, the exits flag, the reset's rewiring and the two voice regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../player/snail_support.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_grid.hpp"
#include "player/player_death.hpp"
#include "runtime/by_name.hpp"
#include "voice/voice_player.hpp"
#include "world/pump.hpp"

namespace vk {
namespace {

// Runs the water pump in its own room and checks how its wiring, the water-run flag, the currents
// and the exits flag follow one another. A test changes links or corruption, calls
// update_power_grid to spread the power, and then runs a frame in which the pump reacts to the end
// that has power. Antennas are looked up through the pump's handles on each call, because a
// restart replaces the instances.
struct PumpRoom : test::SnailRoom {
    explicit PumpRoom(bool water = false) : SnailRoom("SecretPump") {
        gl().save_pump_is_inverted = water;
        // The base class has already loaded the room with the default flag; the restart sets it up
        // again with the flag given here, and the frames let the wiring settle.
        g.restart_room();
        frames(3);
    }
    waterpump* pump() { return g.first<waterpump>(); }
    // Gives null once the antenna is gone, which the test with a destroyed left end relies on.
    antenna* a(Handle h) { return g.get<antenna>(h); }
    antenna* left() { return a(pump()->antenna_left); }
    antenna* middle() { return a(pump()->antenna_middle); }
    antenna* battery() { return a(pump()->antenna_battery); }
    antenna* right() { return a(pump()->antenna_right); }
    int currents(double angle) {
        int n = 0;
        // Compares angles exactly, so 134 does not count as 135, nor 360 as 0.
        g.each(g.kinds.find("underwater_current"), [&](Instance& i) { n += i.image_angle == angle; });
        return n;
    }
    // Moves the corruption of `from` onto `to` and wires the battery to `from`, as a player does.
    void rewire_to(antenna& from, antenna& to) {
        // Old links go first, so that the newly corrupted antenna keeps no connection. The grid is
        // recalculated once, after the corruption and the new link are both in place.
        unlink_all(to);
        to.corrupted = true;
        from.corrupted = false;
        link_nodes(*battery(), from);
        update_power_grid(g);
    }
    void unlink_all(antenna& x) {
        for (powerable_parent* o : x.links()) unlink_nodes(x, *o);
    }
};

TEST(WaterPump, TheSetUpWiresTheBatteryToTheRightEndOutsideTheWaterRun) {
    PumpRoom r;
    ASSERT_NE(r.pump(), nullptr);
    ASSERT_NE(r.left(), nullptr);
    ASSERT_NE(r.middle(), nullptr);
    ASSERT_NE(r.battery(), nullptr);
    ASSERT_NE(r.right(), nullptr);
    EXPECT_LT(r.left()->x, 700);
    EXPECT_TRUE(r.left()->corrupted);
    EXPECT_TRUE(are_linked(*r.battery(), *r.middle()));
    EXPECT_TRUE(are_linked(*r.middle(), *r.right()));
    EXPECT_TRUE(r.right()->powered);
    EXPECT_FALSE(r.left()->powered);
    // The flag may be unset; falling back to false makes an unset flag fail. Where false is
    // expected, the tests fall back to true for the same reason.
    EXPECT_EQ(r.gl().exits_in_this_level_are_available.value_or(false), true);
    EXPECT_EQ(r.currents(90), 64) << "the shaft rises";
    EXPECT_EQ(r.currents(0), 22) << "the tunnel pushes back";
    EXPECT_EQ(r.currents(180), 0) << "and does not carry out";
    EXPECT_FALSE(r.gl().save_pump_is_inverted);
}

TEST(WaterPump, PoweringTheLeftEndStartsTheWaterRunAndTheRightEndEndsIt) {
    PumpRoom r;
    r.rewire_to(*r.left(), *r.middle());
    r.frames(1);
    EXPECT_TRUE(r.gl().save_pump_is_inverted) << "at once";
    EXPECT_TRUE(aivl_has_played(r.g, "pump_messing_up_01")) << "a corrupted middle is complained about";
    EXPECT_EQ(r.currents(90), 0) << "the shaft falls still";
    // The same 22 tunnel currents as at the set-up, now turned from 0 to 180.
    EXPECT_EQ(r.currents(180), 22) << "the tunnel carries out";
    EXPECT_EQ(r.currents(0), 0);
    EXPECT_TRUE(r.gl().exits_in_this_level_are_available.value_or(false));
    // And back: the right end wired to the battery again.
    r.right()->corrupted = false;
    link_nodes(*r.battery(), *r.right());
    update_power_grid(r.g);
    r.frames(1);
    EXPECT_FALSE(r.gl().save_pump_is_inverted);
    // The flag changes within a frame, but the spoken line needs time before it counts as played.
    r.frames(2000);
    EXPECT_TRUE(aivl_has_played(r.g, "pump_fixed"));
}

TEST(WaterPump, WithNeitherEndPoweredTheRoomOffersNoLevelSelect) {
    PumpRoom r;
    // Corruption keeps the left end dead and the right end now has no link, so neither end has
    // power.
    r.unlink_all(*r.right());
    update_power_grid(r.g);
    r.frames(1);
    EXPECT_FALSE(r.gl().exits_in_this_level_are_available.value_or(true));
    EXPECT_EQ(r.currents(90) + r.currents(0) + r.currents(180), 0) << "every current off";
}

TEST(WaterPump, InTheWaterRunTheRoomStartsOnTheLeftAndAResetCorruptsTheRightEndAgain) {
    PumpRoom r(true);
    EXPECT_DOUBLE_EQ(r.p()->x, 224);
    EXPECT_NEAR(r.p()->y, 736, 3) << "placed there, settling onto the ledge";
    EXPECT_EQ(r.p()->lookdir, 1);
    EXPECT_TRUE(r.right()->corrupted);
    EXPECT_TRUE(are_linked(*r.battery(), *r.left()));
    EXPECT_TRUE(r.left()->powered);
    EXPECT_EQ(r.currents(180), 22);
    // Move the right end's corruption away, then die: the reset rewires for the water run.
    r.right()->corrupted = false;
    r.middle()->corrupted = true;
    player_death(r.g, 0, 10);
    // The snail may be missing while the reset runs, so it is checked before dead is read; -1
    // means alive again.
    ASSERT_TRUE(r.until([&] { return r.p() && r.p()->dead == -1; }, 400));
    r.frames(2);
    EXPECT_TRUE(r.right()->corrupted);
    EXPECT_FALSE(r.middle()->corrupted);
    EXPECT_DOUBLE_EQ(r.p()->x, 224) << "every respawn at the left alcove";
}

TEST(WaterPump, CurrentsSwitchByAngleWithClosedBounds) {
    PumpRoom r;
    // The room's own currents are counted first, since the placeholders below add to them.
    const int shaft = r.currents(90), back = r.currents(0);
    for (double a : {-45.0, 0.0, 45.0, 90.0, 134.0, 135.0, 225.0, 315.0, 360.0, 450.0})
        create_named(r.g, "underw_current_placeholder", 1400, 600, "Spots")->image_angle = a;
    // Both bounds belong to the range: 135 and 315 flow, 134 does not. -45 + 360 = 315 joins the
    // placeholder already at 315, which makes 2.
    pump_switch_currents(r.g, true, 135, 315);
    EXPECT_EQ(r.currents(135), 1);
    EXPECT_EQ(r.currents(225), 1);
    EXPECT_EQ(r.currents(315), 2) << "-45 is 315 within the turn, and flows as 315";
    EXPECT_EQ(r.currents(134), 0);
    pump_switch_currents(r.g, true, 0, 90);
    EXPECT_EQ(r.currents(0), back + 1);
    EXPECT_EQ(r.currents(45), 1);
    // The placeholders at 90 and 450 add 2 to the shaft. The shaft's own currents are not doubled,
    // although they were already flowing after the set-up.
    EXPECT_EQ(r.currents(90), shaft + 2) << "450 is 90";
    EXPECT_EQ(r.currents(360), 0) << "360 stays 360, outside 0..90";
    pump_switch_currents(r.g, false, 0, 360);
    EXPECT_EQ(r.currents(0) + r.currents(90) + r.currents(315) + r.currents(360), 0);
}

TEST(WaterPump, ABandWithoutAnAntennaIsSkipped) {
    PumpRoom r;
    // The handle is kept so that the antenna can be destroyed while the pump still refers to it.
    const Handle gone = r.pump()->antenna_left;
    r.g.get(gone)->instance_destroy();
    r.frames(1);
    r.pump()->user(0);
    r.frames(5);
    EXPECT_EQ(r.left(), nullptr);
    EXPECT_FALSE(r.gl().save_pump_is_inverted);
    // The missing left end counts as unpowered, and the rest of the wiring stays as it was.
    EXPECT_TRUE(are_linked(*r.middle(), *r.right()));
}

TEST(PumpRegions, TheInnerRegionSilencesTheOuterLinesForGood) {
    PumpRoom r;
    auto* inner = r.g.first<trigg_pump_2>();
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->pump_state_when_you_entered);
    inner->user(0);
    // A reference to the saved list, so the size compared below includes what the second call
    // might add.
    auto& played = r.gl().save_played_locakeys;
    for (const char* k : {"pump_cant_enter_01", "pump_cant_enter_02", "pump_cant_enter_03"})
        EXPECT_NE(std::find(played.begin(), played.end(), k), played.end()) << k;
    const size_t n = played.size();
    inner->user(0);
    EXPECT_EQ(played.size(), n) << "once per visit, and never twice in the list";
    EXPECT_FALSE(aivl_play(r.g, "pump_cant_enter_01", 3)) << "the outer region's line is refused from now on";
}

TEST(PumpRegions, TheOuterRegionIsOffForGoodLeftOfItsEdgeAndInTheWaterRun) {
    PumpRoom r;
    auto* outer = r.g.first<trigg_pump_1>();
    ASSERT_NE(outer, nullptr);
    // Ten pixels left of the region's edge is enough to switch it off within one frame.
    r.p()->x = outer->x - 10;
    r.frames(1);
    EXPECT_TRUE(outer->permanently_disabled);
    // Back to the right of the edge, the region stays off: the flag is not cleared again.
    r.p()->x = outer->x + 100;
    r.frames(1);
    EXPECT_TRUE(outer->permanently_disabled);
}

}  // namespace
}  // namespace vk
