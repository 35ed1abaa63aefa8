// Deaths in the player's collision operations and by self-destruct, and the in-place reset.
#include <gtest/gtest.h>

#include <cmath>

#include "core/services.hpp"
#include "runtime/by_name.hpp"
#include "player/player_death.hpp"
#include "player/room_reset.hpp"
#include "player/snaili_eye.hpp"
#include "snail_support.hpp"

namespace vk {
namespace {

using test::SnailRoom;

// test_flat with a lethal stand-in kind in the table and two of them overlapping on the path.
struct HazardRoom : SnailRoom {
    KindId hazard;
    HazardRoom() : SnailRoom("test_flat") {
        hazard = test::ensure_box_kind<1>(g, "test_hazard");
        LethalRule r;
        r.kind = "test_hazard";
        r.mark_field = "landed_kill";
        add_lethal_rule(g, r);
        LayerId l = g.find_layer("Traps");
        g.create_kind(hazard, 600, 990, l, 0, true);
        g.create_kind(hazard, 620, 990, l, 0, true);
    }
    int count(const char* kind) { return g.count(g.kinds.find(kind)); }
};

TEST(PlayerDeath, ATouchKillsOnceWhateverTouchesFollow) {
    HazardRoom r;
    r.frames(2);
    r.unlock();
    r.down(vkey::right);
    ASSERT_TRUE(r.until([&] { return r.p()->dead >= 0; }, 60));
    player* p = r.p();
    EXPECT_EQ(r.gl().last_death_by, r.hazard);
    EXPECT_FALSE(p->visible);
    EXPECT_EQ(r.g.state<Globals>().save_deaths, 1);
    EXPECT_EQ(r.count("death_feedback"), 1) << "one flash: the second touch stops at the alive test";
    EXPECT_GE(r.gl().screenshake, 60) << "75 at the death, less whatever a camera let decay since";
    int marked = 0;
    r.g.each(r.hazard, [&](Instance& h) { marked += static_cast<test::box_thing<1>&>(h).landed_kill == 1; });
    EXPECT_EQ(marked, 1);
    // Lying in the hazards for the dead frames changes nothing more.
    r.frames(30);
    EXPECT_EQ(r.g.state<Globals>().save_deaths, 1);
    EXPECT_EQ(r.count("flickering_death_count"), 1);
    EXPECT_DOUBLE_EQ(p->dead, 30) << "counted from 0 in the step after the touch";
    EXPECT_DOUBLE_EQ(p->hspeed, 0);
}

TEST(PlayerDeath, SelfDestructResetsNineFramesAfterThePressAndNotDuringTheLock) {
    SnailRoom r("test_flat");
    r.down('R');
    r.up('R');
    r.frames(30);
    EXPECT_DOUBLE_EQ(r.p()->dead, -1) << "the key does nothing while the room's lock runs";
    r.frames(15);
    player* first = r.p();
    r.down('R');
    r.frames();
    EXPECT_DOUBLE_EQ(first->dead, 1);
    EXPECT_EQ(r.gl().last_death_by, death_by_self_destruct);
    r.up('R');
    r.frames(8);
    EXPECT_EQ(r.p(), first);
    r.frames();
    EXPECT_NE(r.p(), first) << "reset in the ninth frame after the press";
    EXPECT_DOUBLE_EQ(r.p()->dead, -1);
}

TEST(RoomReset, TheNewSnailStartsWhereTheOldOneStartedFacingItsStartAndTakesInputAtOnce) {
    HazardRoom r;
    r.frames(2);
    r.unlock();
    player* old = r.p();
    old->lookdir_start = -1;  // as a room's instance code sets it
    const Handle old_eye = old->eye1;
    r.down(vkey::right);
    ASSERT_TRUE(r.until([&] { return r.p()->dead >= 0; }, 60));
    while (r.p()->dead < 39) r.frames();
    // The old snail's step ends with the reset: the conveyor clock (counted late in its step) stays.
    r.gl().player_on_conveyor_timer = 5;
    r.frames();
    player* fresh = r.p();
    ASSERT_NE(fresh, old);
    EXPECT_EQ(r.g.count<player>(), 1);
    EXPECT_DOUBLE_EQ(r.gl().player_on_conveyor_timer, 5) << "nothing of the old step ran after the reset";
    EXPECT_DOUBLE_EQ(fresh->x, 300);
    EXPECT_DOUBLE_EQ(fresh->y, 1000);
    EXPECT_DOUBLE_EQ(fresh->lookdir, -1);
    EXPECT_DOUBLE_EQ(fresh->lookdir_start, -1);
    EXPECT_TRUE(fresh->visible);
    EXPECT_EQ(r.g.get(old_eye), nullptr) << "the old stalks went with the old snail";
    EXPECT_EQ(r.g.count<snaili_eye>(), 2);
    // Right is still held: the first frame of the new snail moves it.
    r.frames();
    EXPECT_DOUBLE_EQ(fresh->x, 310);
    EXPECT_DOUBLE_EQ(fresh->lookdir, 1);
}

TEST(RoomReset, StepsRunInTheirOrderAndSeeTheNewPlayerFromStep43On) {
    SnailRoom r("test_flat");
    std::vector<std::string> seen;
    add_room_reset_step(r.g, 50, "late", [&](RoomResetContext& c) { seen.push_back(c.fresh() ? "late+" : "late-"); });
    add_room_reset_step(r.g, 43.5, "after", [&](RoomResetContext& c) { seen.push_back(c.fresh() ? "after+" : "after-"); });
    add_room_reset_step(r.g, 10, "early", [&](RoomResetContext& c) { seen.push_back(c.fresh() ? "early+" : "early-"); });
    room_reset(r.g);
    EXPECT_EQ(seen, (std::vector<std::string>{"early-", "after+", "late+"}));
    // Equal orders keep the order they were added in.
    double last = -1;
    for (const RoomResetStep& s : room_reset_steps(r.g)) {
        EXPECT_GE(s.order, last) << s.name;
        last = s.order;
    }
}

TEST(RoomReset, NothingIsResetWhileAVictoryIsUnderWay) {
    SnailRoom r("test_flat");
    test::ensure_box_kind<2>(r.g, "missile");
    const Handle m = r.g.create_by_name("missile", 800, 500, "Traps")->handle();
    player* p = r.p();
    p->victory = 0;
    room_reset(r.g);
    EXPECT_EQ(r.p(), p);
    EXPECT_NE(r.g.get(m), nullptr);
    p->victory = -1;
    room_reset(r.g);
    EXPECT_NE(r.p(), p);
    EXPECT_EQ(r.g.get(m), nullptr) << "a transient kind goes";
}

TEST(PlayerDeath, TheManyDeathsPopupOpensAtTheThresholdAndEveryCountedDeathPastItOpensAnother) {
    SnailRoom r("test_flat");
    test::ensure_box_kind<3>(r.g, "easter_eggs_dialog");
    KindId popup = r.g.kinds.find("easter_eggs_dialog");
    r.gl().deathCountInLevel = 13;  // difficulty 0: the popup comes at 15
    for (int death = 14; death <= 17; ++death) {
        SCOPED_TRACE(death);
        player_death(r.g, 0, 0);
        EXPECT_EQ(r.gl().deathCountInLevel, death);
        EXPECT_EQ(r.g.count(popup), death >= 15 ? death - 14 : 0);
        room_reset(r.g);
    }
    Instance* shown = r.g.first(popup);
    ASSERT_NE(shown, nullptr);
    EXPECT_DOUBLE_EQ(shown->depth, 150);
    // Switched off by the popup's "Yes": no more counting.
    r.gl().deathCountDisable = true;
    player_death(r.g, 0, 0);
    EXPECT_EQ(r.gl().deathCountInLevel, 17);
}

TEST(PlayerDeath, ADeadlyBubbleIsHarmlessInABubbleAndThePushOutIsBounded) {
    SnailRoom r("test_flat");
    KindId deadly = test::ensure_box_kind<4>(r.g, "deadly_bubble");
    bind_player_collisions(r.g);
    r.frames(2);
    player* p = r.p();
    // A wall of deadly bubbles 1200 px wide around the snail, which floats in a bubble moving left.
    for (double x = 300 - 600; x <= 300 + 600; x += 40) r.g.create_kind(deadly, x, 900, r.g.find_layer("Traps"), 0, true);
    p->y = 900;
    p->inbubble = true;
    p->hspeed = -1;
    p->vspeed = 0;
    p->lockmovement = 1000;
    r.frames();
    EXPECT_DOUBLE_EQ(p->dead, -1);
    EXPECT_GT(p->x, 300) << "turned around";
    EXPECT_LE(p->x, 300 + 201 * 2 + 10) << "the push-out stops after its budget of steps";
    // Outside a bubble the touch kills.
    p->inbubble = false;
    p->x = 300;
    p->y = 900;
    p->hspeed = p->vspeed = 0;
    r.frames();
    EXPECT_GE(p->dead, 0);
    int killed = 0;
    r.g.each(deadly, [&](Instance& b) { killed += field_real(b, "kill") == 1; });
    EXPECT_EQ(killed, 1);
}

}  // namespace
}  // namespace vk
