// Icicles, fireworks, bad balls, bombs and their spawners, as the game sets them up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "ai/ai_general.hpp"
#include "ai/trap_placement.hpp"
#include "elements/bombs.hpp"
#include "elements/destructibles.hpp"
#include "elements/fireworks.hpp"
#include "elements/ice_spike.hpp"
#include "elements/squid_traps.hpp"
#include "runtime/by_name.hpp"
#include "player/room_reset.hpp"
#include "styling/levelstyler.hpp"

namespace vk {
namespace {

using test::SnailRoom;

// Extends SnailRoom for trap tests: it picks a difficulty, removes the room's adversary and lets
// the room run briefly, so what a test creates is not mixed with traps placed by an ai_general.
// Tests that need one create their own afterwards and set it up by hand.
struct TrapRoom : SnailRoom {
    explicit TrapRoom(const char* room = "test_flat", int difficulty = 0) : SnailRoom(room) {
        gl().save_difficulty = difficulty;
        // The styler holds its own copy of the difficulty, so both copies are set to the same
        // value before a frame runs. A room without a styler gets just the global one.
        if (levelstyler* s = find_levelstyler(g)) s->difficulty_backup = difficulty;
        // No adversary: the tests place what it would.
        each_named(g, "ai_general", [](Instance& i) { i.instance_destroy(); });
        // These two frames pass before the test body starts, so frame counts in the tests begin at
        // the objects they create, not at the room's start.
        frames(2);
    }
    template <class K>
    int count() {
        return g.count<K>();
    }
};

// ---------------------------------------------------------------- fireworks

TEST(Fireworks, KillWithinTheirRangeOnlyDuringTheTenBurstFrames) {
    // A firework due in 5 frames waits 400 px away; after `at` frames it is put `distance` px
    // above the snail and one more frame runs.
    struct Case {
        const char* what;
        double distance;
        // The frame being judged is at + 1. With a delay of 5 the burst covers frames 5 to 14, so
        // 4 leads to the first burst frame, 13 to the tenth, 14 to the one after, and 3 to the
        // last warning frame.
        int at;
        bool dies;
    };
    const Case cases[] = {
        {"89 px, first burst frame", 89, 4, true},
        {"89 px, tenth burst frame", 89, 13, true},
        {"89 px, after the tenth burst frame", 89, 14, false},
        {"90 px, first burst frame", 90, 4, false},
        {"on the snail, last warning frame", 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrapRoom r;
        player* p = r.p();
        // The 400 px gap matters for the late cases: with at = 13, nine burst frames have already
        // passed before the move, and they must not kill the snail early.
        firework_explosion* f = plant_firework(r.g, p->x + 400, p->y, 5);
        ASSERT_NE(f, nullptr);
        r.frames(c.at);
        ASSERT_EQ(r.p()->dead, -1);
        // With the same x as the snail, the vertical offset is the whole distance. That makes 89
        // and 90 an exact test of the limit: 89 kills and 90 does not.
        f->x = p->x;
        f->y = p->y - c.distance;
        r.frames();
        EXPECT_EQ(r.p()->dead >= 0, c.dies);
        if (c.dies) EXPECT_DOUBLE_EQ(r.gl().last_death_by, r.g.kinds.id_of<firework_explosion>());
    }
}

TEST(Fireworks, LongLeadsStillBurstAndTheCountRunsWithoutDrawing) {
    for (int lead : {29, 111, 119, 150}) {
        SCOPED_TRACE(lead);
        TrapRoom r;
        firework_explosion* f = plant_firework(r.g, 900, 300, lead);
        ASSERT_NE(f, nullptr);
        // The firework removes itself at the end, so its existence is asked through the handle;
        // the raw pointer is read just while the handle still resolves.
        const Handle h = f->handle();
        // Not drawn: play must not depend on drawing.
        r.h.frames(lead - 1, false);
        // The checks walk through the whole life. For a lead of 29: frame 28 is still a warning,
        // 29 is the first lethal frame, 38 the tenth, 88 still shows the glow, and at 89 (29 + 60)
        // the instance is gone.
        ASSERT_NE(r.g.get(h), nullptr);
        EXPECT_FALSE(f->lethal());
        r.h.frames(1, false);
        EXPECT_TRUE(f->lethal()) << "bursts at the predicted moment";
        r.h.frames(9, false);
        ASSERT_NE(r.g.get(h), nullptr) << "the whole burst";
        EXPECT_TRUE(f->lethal());
        r.h.frames(50, false);
        ASSERT_NE(r.g.get(h), nullptr) << "its glow fades for 60 frames";
        r.h.frames(1, false);
        EXPECT_EQ(r.g.get(h), nullptr);
    }
}

TEST(Fireworks, NearTheRoomEdgeTheyVanishAndSquidSetsNothing) {
    TrapRoom r;
    EXPECT_EQ(plant_firework(r.g, 19, 500, 30), nullptr);
    EXPECT_EQ(plant_firework(r.g, 900, 1061, 30), nullptr);
    EXPECT_NE(plant_firework(r.g, 20, 500, 30), nullptr);
    // The two refused calls must leave no instance behind, so the accepted one at x = 20 is all
    // that is counted. Together with the refusal at 19 this fixes the left margin as 20 px,
    // inclusive.
    EXPECT_EQ(r.count<firework_explosion>(), 1);
}

TEST(Fireworks, SquidsFireworksOutliveTheirBurst) {
    TrapRoom r;
    ai_general* ai = r.g.create<ai_general>(100, 100, "Player");
    ai->setting_calculate_frames_ahead = 130;
    ai->calc_pass_count = 4;
    ai->setting_traps_may_spawn_out_of_view = true;
    ai->setting_fireworks_probability = 1;
    ai_place_traps(*ai, 900, 300);
    firework_explosion* f = r.g.first<firework_explosion>();
    ASSERT_NE(f, nullptr);
    // The lead matches the horizon less the passes plus one: 130 - 4 + 1 = 127.
    EXPECT_EQ(f->delay, 127);
    // The alarm that ends the firework must run 60 frames past the burst moment, here 187. Were it
    // set to the lead alone, the firework would be removed just as it should become lethal.
    EXPECT_EQ(f->alarm[0], 127 + 60);
}

// ---------------------------------------------------------------- bad balls

TEST(BadBalls, FlyStraightPulseAndLeaveWithTheRoom) {
    TrapRoom r;
    badball* b = r.g.create<badball>(960, 300, "Spikes");
    b->motion_set(0, 10);
    const Handle h = b->handle();
    r.frames(5);
    // Direction 0 at speed 10 moves it 50 px right in 5 frames, from 960 to 1010, with no gravity
    // pulling y away from 300.
    EXPECT_DOUBLE_EQ(b->x, 1010);
    EXPECT_DOUBLE_EQ(b->y, 300);
    EXPECT_EQ(b->time, 5);
    EXPECT_NE(b->image_blend, b->base_colour) << "half way to white in its pulse";
    r.frames(5);
    EXPECT_EQ(b->image_blend, b->base_colour) << "a 10-frame pulse";
    // Another 100 frames carry it 1000 px further, out of the room, where it has to remove itself.
    r.frames(100);
    EXPECT_EQ(r.g.get(h), nullptr);
}

TEST(SquidsTraps, EachKillsTheSnailOnTouchAndTheResetClearsTheTransientOnes) {
    struct Case {
        const char* kind;
        bool transient;
    };
    const Case cases[] = {{"badball", true}, {"bomb", false}, {"ice_spike", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TrapRoom r;
        player* p = r.p();
        Instance* k = r.g.create_by_name(c.kind, p->x, p->y, "Traps");
        ASSERT_NE(k, nullptr);
        // The handle is taken before the reset because a transient trap is destroyed there and its
        // pointer must not be used afterwards.
        const Handle kh = k->handle();
        r.frames();
        ASSERT_GE(r.p()->dead, 0);
        EXPECT_DOUBLE_EQ(r.gl().last_death_by, k->kind());
        room_reset(r.g);
        // Checked in both directions: the bad ball must be gone, while a bomb or icicle created
        // without a spawner must still exist.
        EXPECT_EQ(r.g.get(kh) == nullptr, c.transient);
    }
}

// ---------------------------------------------------------------- icicles

TEST(Icicles, DroppedOnesLandShatterAndComeBackWithTheReset) {
    struct Case {
        const char* what;
        bool breakable;  // a destructible wall under it instead of the floor
    };
    for (const Case& c : {Case{"onto the floor", false}, Case{"onto a breakable wall", true}}) {
        SCOPED_TRACE(c.what);
        TrapRoom r;
        destructable_wall* w = c.breakable ? r.g.create<destructable_wall>(1200, 600, "Walls") : nullptr;
        r.frames();
        ice_spike* i = r.g.create<ice_spike>(1230, 120, "Traps");
        i->image_angle = 180;
        // Read before the fall, since the impact takes 2 from the wall's hp.
        const double hp = w ? w->hp : 0;
        i->vspeed = 20;
        int frames_to_hit = 0;
        // The cap of 200 frames turns an icicle that never lands into a failed assertion instead
        // of an endless loop.
        while (i->hitground == 0 && frames_to_hit < 200) {
            r.frames();
            ++frames_to_hit;
        }
        ASSERT_EQ(i->hitground, 1);
        if (w) EXPECT_DOUBLE_EQ(w->hp, hp - 2);
        const double hit_y = i->y;
        r.frames(3);
        EXPECT_GT(i->y, hit_y) << "it sinks on for four frames";
        EXPECT_LT(i->x, 100000);
        r.frames();
        EXPECT_DOUBLE_EQ(i->x, 100000) << "shattered and parked";
        EXPECT_EQ(i->vspeed, 0);
        // A shattered icicle is parked, not destroyed, so the same instance can be put back at its
        // starting place with its landing state cleared. This is also why the pointer stays usable
        // throughout.
        room_reset(r.g);
        EXPECT_DOUBLE_EQ(i->x, 1230);
        EXPECT_DOUBLE_EQ(i->y, 120);
        EXPECT_EQ(i->hitground, 0);
    }
}

// The rotation decides the direction of flight: 180 hangs from a ceiling and drops, 0 stands on a
// floor and flies up, 90 goes left and -90 goes right. The speed comes from the adversary's
// horizon and passes: 240 / (60 - 4 + 1) = 240 / 57, about 4.2 px a frame.
TEST(Icicles, FallByThemselvesAwayFromTheirSupport) {
    struct Case {
        double angle, hspeed, vspeed;
    };
    const Case cases[] = {{180, 0, 1}, {0, 0, -1}, {90, -1, 0}, {-90, 1, 0}};
    TrapRoom r;
    ai_general* ai = r.g.create<ai_general>(100, 100, "Player");
    ai->setting_calculate_frames_ahead = 60;
    ai->calc_pass_count = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ice_spike* i = r.g.create<ice_spike>(900, 500, "Traps");
        i->image_angle = c.angle;
        i->user(1);
        EXPECT_NEAR(i->hspeed, c.hspeed * 240.0 / 57, 1e-9);
        EXPECT_NEAR(i->vspeed, c.vspeed * 240.0 / 57, 1e-9);
        i->instance_destroy();
    }
    // A horizon no longer than its passes would divide by zero or fly backwards.
    EXPECT_DOUBLE_EQ(ice_spike_fall_speed(3, 4), 240);
    // Here the divisor is 2 - 1 + 1 = 2, giving 120. In the case above it would be 3 - 4 + 1 = 0,
    // and is held at 1 instead.
    EXPECT_DOUBLE_EQ(ice_spike_fall_speed(2, 1), 120);
}

TEST(Icicles, InEditorLevelsFallOnceTheirSupportIsGone) {
    TrapRoom r;
    test::ensure_box_kind<41>(r.g, "in_community_level");
    // An instance of this kind marks the room as an editor level, so it has to exist before the
    // icicles run their first frame.
    r.g.create_by_name("in_community_level", 0, 0, "Instances");
    // One under a wall, one hanging in the air.
    destructable_wall* support = r.g.create<destructable_wall>(870, 240, "Walls");
    ice_spike* held = r.g.create<ice_spike>(900, 300, "Traps");
    ice_spike* loose = r.g.create<ice_spike>(1500, 300, "Traps");
    held->image_angle = loose->image_angle = 180;
    r.frames();
    EXPECT_EQ(held->vspeed, 0);
    EXPECT_TRUE(loose->has_fallen);
    EXPECT_GT(loose->vspeed, 0);
    // The wall breaks: the icicle under it falls, once.
    support->x = -10000000;
    // The support was moved far away rather than destroyed, which is also how a broken wall ends
    // up in the explosion test below.
    r.frames();
    EXPECT_TRUE(held->has_fallen);
    EXPECT_GT(held->vspeed, 0);
}

TEST(Icicles, LookTheSameOnEveryVisitAndDrawNoPlayRandomNumber) {
    // Two separate rooms stand for two visits. The same position must give the same image and
    // scales in both, so the look cannot depend on anything that differs between them.
    TrapRoom a, b;
    // All four words of the generator's state are compared around the creations. A single draw
    // would change the state and shift every later random result in play.
    const auto before = a.g.rng.state();
    ice_spike* i = a.g.create<ice_spike>(840, 120, "Traps");
    ice_spike* j = b.g.create<ice_spike>(840, 120, "Traps");
    const auto after = a.g.rng.state();
    EXPECT_EQ(std::vector<uint64_t>(before.s, before.s + 4), std::vector<uint64_t>(after.s, after.s + 4));
    EXPECT_EQ(i->image_index, j->image_index);
    EXPECT_DOUBLE_EQ(i->image_yscale, j->image_yscale);
    EXPECT_DOUBLE_EQ(i->image_xscale, j->image_xscale);
    EXPECT_GE(i->image_yscale, 0.6);
    EXPECT_LT(i->image_yscale, 1.1);
}

// ---------------------------------------------------------------- bombs

TEST(Bombs, FallByDifficultyAndRideConveyorsDryAndUnderWater) {
    for (int d = 0; d <= 3; ++d) {
        TrapRoom r("test_flat", d);
        bomb* b = r.g.create<bomb>(900, 300, "Traps");
        r.frames();
        // One frame from rest shows the gravity itself: 0.4 at difficulty 0, up to 1.0 at
        // difficulty 3.
        EXPECT_NEAR(b->vspeed, 0.4 + 0.2 * d, 1e-9) << "difficulty " << d;
    }
    TrapRoom r("test_conveyor");
    r.gl().conveyor_belt_speed = 6;
    r.gl().conveyor_belt_direction = -1;
    bomb* dry = r.g.create<bomb>(700, 990, "Traps");
    bomb* wet = r.g.create<bomb>(840, 990, "Traps");
    wet->underwater = true;
    r.frames();
    EXPECT_NEAR(wet->hspeed, -6 * 0.07 * 0.95, 1e-9) << "7 % of the belt, damped by 5 %";
    r.frames(3);
    EXPECT_DOUBLE_EQ(dry->hspeed, -6) << "exactly the belt's speed on land";
    EXPECT_LT(dry->x, 700);
    EXPECT_GT(dry->bbox().bottom, 1000);
    EXPECT_LE(dry->bbox().bottom, 1021) << "resting on the floor";
    // Under water the push settles where 7 % in balances the damping (kept on the belt).
    for (int k = 0; k < 150; ++k) {
        wet->x = 800;
        r.frames(1);
    }
    // Each frame keeps 0.97 * 0.95 = 0.9215 of the speed and adds -6 * 0.07 * 0.95 = -0.399, so it
    // settles at -0.399 / 0.0785, about -5.08. After 150 frames the remaining difference is far
    // below the tolerance.
    EXPECT_NEAR(wet->hspeed, -6 * 0.07 * 0.95 / (1 - 0.97 * 0.95), 1e-3);
}

TEST(Bombs, TwoBombsThatMeetBurstOnceAndBothGo) {
    TrapRoom r;
    bomb* a = r.g.create<bomb>(900, 500, "Traps");
    bomb* b = r.g.create<bomb>(910, 500, "Traps");
    bomb* c = r.g.create<bomb>(920, 500, "Traps");
    const Handle ha = a->handle(), hb = b->handle(), hc = c->handle();
    r.frames();
    // All three overlap, so the middle bomb could pair with either neighbour. The sum does not
    // care which pair goes, but a bomb used in two pairs would show up as three gone or a second
    // explosion.
    const int gone = (r.g.get(ha) == nullptr) + (r.g.get(hb) == nullptr) + (r.g.get(hc) == nullptr);
    EXPECT_EQ(gone, 2) << "one pair burst; the third bomb lives on";
    EXPECT_EQ(r.g.count<bomb_explosion>(), 1);
}

TEST(Bombs, AShotPushesABombAndIsSpent) {
    TrapRoom r;
    // The player's shot kind comes with a later subsystem; binding again picks it up.
    const KindId shot_kind = test::ensure_box_kind<40>(r.g, "sh_projectile");
    bind_squid_trap_collisions(r.g);
    // Binding repeatedly must not repeat the effect: a push applied twice would give 0.2 below
    // instead of 2.6 / 26 = 0.1.
    bind_squid_trap_collisions(r.g);
    bomb* b = r.g.create<bomb>(900, 300, "Traps");
    // Without this, the bomb's own gravity would be added to vspeed and hide the small push from
    // the shot.
    b->setting_gravity = 0;
    Instance* shot = r.g.create_kind(shot_kind, 900, 300, r.g.find_layer("Traps"), 0, true);
    shot->hspeed = 2.6;
    shot->vspeed = -1;
    const Handle sh = shot->handle();
    r.frames();
    EXPECT_EQ(r.g.get(sh), nullptr);
    EXPECT_NEAR(b->hspeed, 0.1, 1e-9) << "a 26th of the shot's horizontal speed";
    EXPECT_NEAR(b->vspeed, -0.1, 1e-9) << "a tenth of its vertical speed";
}

TEST(BombSpawners, EachKindDropsItsBombs) {
    struct Case {
        const char* what;
        int type;
        bool remove_bombs;  // each bomb is taken away as soon as it exists
        // The first bomb is due at frame 20 and later ones every 80, so 180 frames have room for
        // three (20, 100, 180) and 260 for four. The cases expecting one bomb in 260 frames
        // therefore show that three further chances were passed over.
        int frames;
        int made;           // bombs made in that time at spawn rate 80 (difficulty 3)
    };
    const Case cases[] = {
        {"repeat", 0, false, 20 + 80 * 2, 3},
        {"once", 1, true, 20 + 80 * 3, 1},
        {"one at a time, the last kept", 2, false, 20 + 80 * 3, 1},
        {"one at a time, the last gone", 2, true, 20 + 80 * 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrapRoom r("test_flat", 3);
        bomb_spawner* s = r.g.create<bomb_spawner>(900, 100, "Traps");
        s->bomb_spawn_type = c.type;
        int made = 0;
        for (int f = 0; f < c.frames; ++f) {
            r.frames();
            r.g.each<bomb>([&](bomb& b) {
                // Each new one moved aside and all held in the air, so bombs never meet.
                if (b.age == 0) b.x = 100 + 100.0 * ++made;
                b.vspeed = 0;
                // Removing the bomb in the frame it appears means the spawner finds none left at
                // its next turn. That separates type 2, which then makes another, from type 1,
                // which stays at one either way.
                if (c.remove_bombs) b.instance_destroy();
            });
        }
        EXPECT_EQ(made, c.made);
    }
}

TEST(BombSpawners, TheResetLetsASpawnerOfOneBombDropItsNext) {
    TrapRoom r("test_flat", 3);
    bomb_spawner* s = r.g.create<bomb_spawner>(900, 100, "Traps");
    s->bomb_spawn_type = 1;
    // One frame more than the 20 the first bomb needs.
    r.frames(21);
    ASSERT_EQ(r.g.count<bomb>(), 1);
    r.frames(200);
    EXPECT_FALSE(s->spawn_bombs);
    room_reset(r.g);
    // Unlike a bomb created without a spawner, which survives the reset in the touch test above,
    // this one must go.
    EXPECT_EQ(r.g.count<bomb>(), 0) << "its last bomb goes";
    EXPECT_TRUE(s->spawn_bombs);
    // After a reset the wait is the full spawn rate of 80, not the 20 frames used at creation, so
    // frame 79 must still be empty.
    r.frames(79);
    EXPECT_EQ(r.g.count<bomb>(), 0);
    r.frames(1);
    EXPECT_EQ(r.g.count<bomb>(), 1) << "spawn_rate frames after the respawn";
}

TEST(Explosions, BreakTouchingBreakableWallsAlongTheirDirection) {
    TrapRoom r;
    destructable_wall* w = r.g.create<destructable_wall>(900, 600, "Walls");
    destructable_wall* far = r.g.create<destructable_wall>(1500, 600, "Walls");
    r.frames();
    // It is placed to touch the near wall while the other stands 600 px further right, which shows
    // that contact is needed. The explosion's direction must reach the wall as its drop_dir.
    explosion* e = r.g.create<explosion>(930, 700, "Spots");
    e->dir = 90;
    r.frames();
    EXPECT_LT(w->x, -1000) << "broken and out of play";
    EXPECT_DOUBLE_EQ(w->drop_dir, 90);
    EXPECT_DOUBLE_EQ(far->x, 1500);
}

}  // namespace
}  // namespace vk
