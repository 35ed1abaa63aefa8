// Laser traps, laser storms and their display, disco lasers and the scripted laser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "runtime/by_name.hpp"
#include "elements/placed_lasers.hpp"
#include "player/player_death.hpp"
#include "player/room_reset.hpp"

namespace vk {
namespace {

using test::SnailRoom;

struct LaserRoom : SnailRoom {
    LaserRoom() : SnailRoom("test_flat") {
        each_named(g, "ai_general", [](Instance& i) { i.instance_destroy(); });
        frames(2);
    }
};

TEST(DiscoLasers, SwitchOnTheBeatByTheirInterval) {
    struct Case {
        const char* what;
        double interval;
        bool skip;
        std::vector<bool> enabled_after_beat;  // beats 1, 2, ...
    };
    const Case cases[] = {
        {"every beat", 1, false, {false, true, false, true}},
        {"every second beat", 2, false, {true, false, false, true, true, false}},
        {"always on", 0, false, {true, true, true, true}},
        {"on for two, off for one", 1, true, {false, true, true, false, true, true}},
        {"every fourth beat, skipping", 4, true, {true, true, true, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaserRoom r;
        disco_laser* l = r.g.create<disco_laser>(1200, 200, "Traps");
        l->interval = c.interval;
        l->skip_every_other_enable = c.skip;
        std::vector<bool> seen;
        for (size_t b = 0; b < c.enabled_after_beat.size(); ++b) {
            l->user(0);
            seen.push_back(l->enabled);
        }
        EXPECT_EQ(seen, c.enabled_after_beat);
    }
}

TEST(DiscoLasers, TheMusicsBeatReachesThemInTheGame) {
    // The hazards' test room plays the disco music with the styler's rhythmic changes on.
    SnailRoom r("test_lasers");
    disco_laser* l = r.g.first<disco_laser>();
    ASSERT_NE(l, nullptr);
    std::vector<bool> states;
    for (int f = 0; f < 240; ++f) {
        r.frames();
        if (states.empty() || states.back() != l->enabled) states.push_back(l->enabled);
    }
    // Half-second beats, 2 beats a switch: on, off, on, off ... over four seconds.
    EXPECT_GE(states.size(), 3u);
    EXPECT_GE(l->enablenr, 1);
}

TEST(DiscoLasers, KillOnlyWhileOnAndNameTheAlwaysOnOne) {
    struct Case {
        const char* what;
        bool enabled;
        double interval;
        bool dies;
        double cause;  // -1000: the laser's kind
    };
    const Case cases[] = {
        {"switching, on", true, 2, true, -1000},
        {"switching, off", false, 2, false, 0},
        {"always on", true, 0, true, death_by_always_on_disco_laser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaserRoom r;
        player* p = r.p();
        // The beam runs straight down through the snail.
        disco_laser* l = r.g.create<disco_laser>(p->x - 30, p->y - 30, "Traps");
        l->enabled = c.enabled;
        l->interval = c.interval;
        EXPECT_DOUBLE_EQ(l->x1, p->x);
        EXPECT_DOUBLE_EQ(l->y2, p->y + 30);
        r.frames();
        EXPECT_EQ(r.p()->dead >= 0, c.dies);
        if (c.dies) EXPECT_DOUBLE_EQ(r.gl().last_death_by, c.cause == -1000 ? l->kind() : c.cause);
    }
}

TEST(DiscoLasers, TheBeamWidensAfterSwitchingOnWithoutDrawing) {
    LaserRoom r;
    disco_laser* l = r.g.create<disco_laser>(1200, 200, "Traps");
    l->interval = 1;
    l->user(0);
    l->user(0);
    ASSERT_TRUE(l->enabled);
    EXPECT_DOUBLE_EQ(l->justenabled, 1);
    r.h.frames(10, false);
    EXPECT_LT(l->justenabled, 0.03);
}

TEST(ScriptedLasers, FollowTheirFunctionOverTheBeat) {
    LaserRoom r;
    laser_other* l = r.g.create<laser_other>(1200, 200, "Traps");
    EXPECT_FALSE(l->enabled);
    bool on = false;
    l->script_to_run = [&on] { return on; };
    l->interval = 1;
    l->user(0);  // the beat would switch it on
    r.frames();
    EXPECT_FALSE(l->enabled) << "the function wins";
    on = true;
    r.frames();
    EXPECT_TRUE(l->enabled);
    EXPECT_GT(l->justenabled, 0.5) << "switched on this frame";
}

TEST(LaserTraps, FireOncePerLifeForTheirTwoSeconds) {
    LaserRoom r;
    player* p = r.p();
    // The snail stands in the trap's zone but beside its beam, so it lives to see it spent.
    lasertrap* t = r.g.create<lasertrap>(p->x - 75, p->y - 90, "Traps");
    r.frames();
    EXPECT_EQ(t->active, 2) << "fired and counted in the same step";
    EXPECT_EQ(r.p()->dead, -1);
    r.frames(118);
    EXPECT_EQ(t->active, 120);
    r.frames();
    EXPECT_EQ(t->active, -1) << "spent";
    EXPECT_FALSE(t->visible);
    r.frames(5);
    EXPECT_EQ(t->active, -1) << "the spent trap ignores the snail in its zone";
    room_reset(r.g);
    EXPECT_EQ(t->active, 0);
    r.frames();
    EXPECT_GT(t->active, 0) << "armed again after the reset";
    // In its beam the snail dies.
    t->x = r.p()->x - 30;
    r.frames();
    EXPECT_GE(r.p()->dead, 0);
}

TEST(LaserStorms, FireOnlyChargedAndRechargeAcrossADeath) {
    LaserRoom r;
    player* p = r.p();
    laserstorm* s = r.g.create<laserstorm>(p->x - 150, p->y - 150, "Traps");
    laserstorm_display* d = r.g.create<laserstorm_display>(900, 200, "Traps");
    r.frames();
    EXPECT_GT(s->active, 0);
    EXPECT_DOUBLE_EQ(s->charge, 0);
    EXPECT_GE(r.p()->dead, 0);
    r.frames(40);
    // The in-place reset stops the storm but leaves its charge: the next try meets it recharging,
    // and the snail in its strip does not set it off.
    const double spent = s->charge;
    EXPECT_GT(spent, 0);
    EXPECT_LT(spent, 1);
    room_reset(r.g);
    EXPECT_DOUBLE_EQ(s->charge, spent);
    EXPECT_EQ(s->active, 0);
    r.frames();
    EXPECT_EQ(s->active, 0);
    EXPECT_LT(r.p()->dead, 0);

    // Away from the snail it refills in 1560 frames, and the display shows it.
    LaserRoom q;
    laserstorm* far = q.g.create<laserstorm>(1400, 100, "Traps");
    laserstorm_display* show = q.g.create<laserstorm_display>(900, 200, "Traps");
    far->charge = 0;
    q.frames(1559);
    EXPECT_LT(far->charge, 1);
    EXPECT_NE(show->image_index, 2);
    q.frames();
    EXPECT_DOUBLE_EQ(far->charge, 1);
    EXPECT_EQ(show->image_index, 2);
    (void)d;
}

TEST(LaserStorms, TheDisplayBlinksFasterAsTheChargeGrows) {
    struct Case {
        double charge;
    };
    // Lit while the blink count mod 10 is above 4: 6 frames in 10, in blinks whose length shrinks
    // with the charge squared.
    for (const Case& c : {Case{0.5}, Case{0.9}}) {
        LaserRoom r;
        laserstorm* s = r.g.create<laserstorm>(1400, 100, "Traps");
        laserstorm_display* d = r.g.create<laserstorm_display>(900, 200, "Traps");
        int lit = 0, changes = 0;
        double last = -1;
        for (int f = 0; f < 100; ++f) {
            s->charge = c.charge;
            r.frames();
            lit += d->image_index == 1;
            changes += d->image_index != last;
            last = d->image_index;
        }
        EXPECT_NEAR(lit, 60, 10) << c.charge;
        // Blinks per 100 frames: 100 x charge^2 / 10 on-off cycles.
        EXPECT_NEAR(changes, 2 * 100 * c.charge * c.charge / 10, 3) << c.charge;
    }
}

}  // namespace
}  // namespace vk
