// Lava, deadly bubbles, squashers and the difficulty zones; what the snail meets of them.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/enemy_rooms.hpp"
#include "elements/hazards_standing.hpp"
#include "player/room_reset.hpp"
#include "player/player_lethal.hpp"
#include "runtime/draw.hpp"

#include <algorithm>

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;
using test::wall_at;

// A part cell still gets a full tile: 2.5 x 1 expects 3 tiles and 1 x 0.5 expects 1. Both the tile
// list and the sprites really drawn are counted, so the two must agree.
TEST(Lava, DrawsOneUnscaledTilePerWholeCellOfItsScale) {
    struct Case {
        double xs, ys;
        size_t tiles;
    };
    for (Case c : {Case{1, 1, 1}, Case{3, 2, 6}, Case{2.5, 1, 3}, Case{1, 0.5, 1}, Case{0.5, 0.5, 1}}) {
        EnemyRoom r({placed("lava", 600, 600, c.xs, c.ys)});
        r.frames(2);
        Instance* l = r.first("lava");
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(lava_tiles(*l).size(), c.tiles) << c.xs << " x " << c.ys;
        Draw& d = r.g.draw();
        d.record(true);
        // Clearing just before the one recorded frame keeps earlier draws out of the count, which
        // would otherwise exceed the tile number.
        d.clear_records();
        r.h.frames(1, true);
        size_t drawn = 0;
        for (const DrawRecord& rec : d.records())
            if (rec.kind == DrawCall::sprite && rec.name == "spr_lava") {
                ++drawn;
                EXPECT_DOUBLE_EQ(rec.xscale, 1) << "tiles are never stretched";
            }
        EXPECT_EQ(drawn, c.tiles) << c.xs << " x " << c.ys;
    }
}

TEST(Lava, KillsTheSnailAsItsOwnCause) {
    for (const char* kind : {"lava", "rusty_lava"}) {
        EnemyRoom r({placed(kind, 240, 960, 3, 1), placed("player", 300, 1000, 1, 1, 0, "Player")});
        r.frames(2);
        ASSERT_NE(r.p(), nullptr);
        // dead is -1 while the snail lives and 0 or more from its death on, so this asks only that
        // the death has begun.
        EXPECT_GE(r.p()->dead, 0) << kind;
        EXPECT_EQ(r.gl().last_death_by, r.g.kinds.find(kind)) << kind;
    }
}

// A zone only_on_N empties its area when the difficulty is below N - 1: only_on_3 removes at 1 and
// leaves 2 and 3 alone, only_on_2 removes at 0 only.
TEST(DifficultyZone, RemovesWhatItCoversBelowItsDifficultyAndThenItself) {
    struct Case {
        const char* zone;
        int difficulty;
        bool removes;
    };
    const Case cases[] = {
        {"only_on_3", 1, true}, {"only_on_3", 2, false}, {"only_on_3", 3, false}, {"only_on_4", 2, true},
        {"only_on_4", 3, false}, {"only_on_2", 0, true}, {"only_on_2", 1, false},
    };
    for (const Case& c : cases) {
        EnemyRoom r({placed(c.zone, 540, 540, 6, 6, 0, "Instances"), placed("squasher", 660, 660),
                     placed("deadly_bubble", 800, 800), placed("fish", 700, 700), placed("enemy", 720, 600),
                     placed("spike_permanent", 900, 840), placed("squasher", 1500, 300)},
                    c.difficulty);
        r.frames(1);
        // Squashers are left out of this sum because one stands inside the zone and one far
        // outside; their own count drops from 2 to 1, not to 0.
        const int inside = r.count("deadly_bubble") + r.count("fish") + r.count("enemy") + r.count("spike_permanent");
        EXPECT_EQ(inside, c.removes ? 0 : 4) << c.zone << " at " << c.difficulty;
        EXPECT_EQ(r.count("squasher"), c.removes ? 1 : 2) << "the squasher outside stays";
        EXPECT_EQ(r.count(c.zone), 1) << "it acts in the first frame";
        r.frames(1);
        EXPECT_EQ(r.count("only_on_4"), 0) << "and is gone in the second";
    }
}

TEST(DeadlyBubble, RisesByDifficultyAndAnEditorSpeedOfZeroOnlySways) {
    for (int diff : {0, 3}) {
        EnemyRoom r({placed("deadly_bubble", 900, 900)}, diff);
        auto* b = r.first<deadly_bubble>();
        // The base rise lies between -2.1 and -0.9 px a frame.
        const double f = 0.5 + 0.166 * diff;
        // vspeed is negative upwards, so the slowest rise is the upper bound. At difficulty 0 the
        // factor is 0.5 and the range -1.05 to -0.45; at 3 it is 0.998 and the range about -2.096
        // to -0.898.
        EXPECT_LE(b->vspeed, -0.9 * f + 1e-9);
        EXPECT_GE(b->vspeed, -2.1 * f - 1e-9);
    }
    EnemyRoom r({placed("deadly_bubble", 900, 100)}, 3, false);
    r.community_level();
    auto* b = r.first<deadly_bubble>();
    // An editor speed of 0 stops the rise altogether, even on difficulty 3; the sway in x does not
    // depend on it.
    prepforplay_deadly_bubble(*b, 0);
    double xmin = 1e9, xmax = -1e9;
    for (int i = 0; i < 600; ++i) {
        r.frames();
        EXPECT_DOUBLE_EQ(b->y, 100) << "never rises, never wraps";
        xmin = std::min(xmin, b->x.get());
        xmax = std::max(xmax, b->x.get());
    }
    EXPECT_GT(xmax - xmin, 5) << "it still sways";

    EnemyRoom w({placed("deadly_bubble", 900, 100)}, 0, false);
    w.community_level();
    auto* fast = w.first<deadly_bubble>();
    const double v0 = fast->vspeed;
    prepforplay_deadly_bubble(*fast, 3);
    // An editor speed n above 0 scales the speed by 0.5 + (n - 1) * 0.166, so 3 gives 0.832, the
    // same factor as difficulty 2.
    EXPECT_NEAR(fast->vspeed, v0 * (0.5 + 2 * 0.166), 1e-12);
    EXPECT_TRUE(w.until([&] { return fast->y > 1000; }, 400)) << "it wraps to the bottom";
    // The wrap puts the bubble 40 px below the 1080 px view, and one frame of rise is already
    // included: with a vspeed of -0.5 it stands at 1119.5.
    EXPECT_NEAR(fast->y, 1080 + 40 + fast->vspeed, 0.01);
}

TEST(DeadlyBubble, AShotSwellsItAndIsSwallowed) {
    EnemyRoom r({placed("deadly_bubble", 900, 500)}, 3, false);
    auto* b = r.first<deadly_bubble>();
    // Without its rise the bubble stays on the point where the shot is placed.
    b->vspeed = 0;
    Instance* s = r.shoot(b->x, b->y, 0, 0);
    // The handle is taken while the shot still exists; looking it up later gives null once the
    // shot is gone, where the raw pointer would dangle.
    const Handle sh = s->handle();
    r.frames(1);
    EXPECT_EQ(r.g.get(sh), nullptr);
    // The hit adds 0.1 and the swelling shrinks by 3% a step; two steps leave about 0.094. The
    // tolerance of 0.02 leaves room for one step more or less.
    EXPECT_NEAR(b->scale_add, 0.1 * 0.97 * 0.97, 0.02);
}

TEST(Squasher, ReversesAtWallsAndAtRestEndsItsStepOut) {
    // Between two walls: it shuttles and never leaves the gap.
    EnemyRoom r({wall_at(300, 480), wall_at(900, 480), placed("squasher", 600, 510)});
    auto* q = r.first<squasher>();
    EXPECT_DOUBLE_EQ(q->hspeed, 5) << "5 px a frame on difficulty 3";
    bool reversed = false;
    // The walls are 60 px wide, so the gap runs from 360 to 900, and a squasher reaching 30 px to
    // each side keeps its x between 390 and 870. At 5 px a frame, 400 frames cover 2000 px, enough
    // for several turns.
    for (int i = 0; i < 400; ++i) {
        r.frames();
        reversed |= q->hspeed < 0;
        // It may overlap a wall by one step before it turns.
        ASSERT_GE(q->x, 360 + 30 - 5);
        ASSERT_LE(q->x, 900 - 30 + 5);
    }
    EXPECT_TRUE(reversed);

    // Caught inside a wall at speed 0: the reversal takes no step and ends.
    EnemyRoom s({wall_at(600, 480, 3, 1), placed("squasher", 660, 510)});
    auto* z = s.first<squasher>();
    z->hspeed = z->vspeed = 0;
    z->user(0);
    EXPECT_DOUBLE_EQ(z->x, 660);
    // The limit bounds the stepping out of a wall. At speed 0 a step changes nothing, so a limit
    // above 0 would be wasted and an unbounded loop would not end.
    EXPECT_EQ(squasher_step_out_limit(s.g, 0), 0);
    EXPECT_GT(squasher_step_out_limit(s.g, 5), 0);
    // Caught inside at speed: it steps out along its new velocity.
    z->hspeed = -5;
    // The reversal turns -5 into +5 and steps right within this single call: the wall ends at 780,
    // so the centre must go from 660 to at least 810, which takes 30 steps of 5 px.
    z->user(0);
    EXPECT_GE(z->x, 600 + 180 + 30) << "clear of the wall on its right";
}

TEST(RespawnGrace, HazardsOnTheRespawnPointSpareTheFreshSnailThenKill) {
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("deadly_bubble", 1500, 500)});
    r.frames(2);
    // A death, then the reset: the snail is back at (300, 1000) with a bubble parked on it.
    auto* b = r.first<deadly_bubble>();
    // The reset works in place and keeps the bubble's instance, which is why b, fetched before it,
    // is still used afterwards.
    room_reset(r.g);
    b->vspeed = 0;
    // The sway is laid around xbasebos, so moving x alone would let the bubble swing back to its
    // old column.
    b->xbasebos = 300;
    b->y = 995;
    b->x = 300;
    // Stopping two frames short of the grace keeps its exact last frame out of the test; the wait
    // below allows 10 frames for the kill.
    for (int i = 0; i < respawn_grace_frames - 2; ++i) {
        r.frames();
        b->xbasebos = r.p()->x;
        b->y = r.p()->y;
        ASSERT_EQ(r.p()->dead, -1) << "frame " << i << " of the grace";
    }
    // The condition also moves the bubble back onto the snail before each look at dead, so the
    // contact holds until the kill.
    EXPECT_TRUE(r.until([&] {
        b->xbasebos = r.p()->x;
        b->y = r.p()->y;
        return r.p()->dead >= 0;
    }, 10)) << "after the grace it kills";
    EXPECT_EQ(r.gl().last_death_by, r.g.kinds.find("deadly_bubble"));
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(EnemySetup, TheGamesOwnSetupAddsTheLethalRowsAndResetStepsOfTheseKinds) {
    test::Harness h(true);
    Game& g = h.g();
    // Gives the first rule for a kind, or null if there is none. The pointer leads into the game's
    // own rule table, so it should not be kept across a change to that table.
    auto row = [&](const char* kind) -> const LethalRule* {
        for (const LethalRule& r : lethal_rules(g))
            if (r.kind == kind) return &r;
        return nullptr;
    };
    ASSERT_NE(row("lava"), nullptr);
    EXPECT_EQ(row("lava")->burst, LethalRule::Burst::rotation_plus_90) << "as a standing spike";
    for (const char* k : {"squasher", "deadly_bubble", "fish", "enemy_piranha"}) {
        ASSERT_NE(row(k), nullptr) << k;
        // The guard field names the instance variable that the rule consults before it kills; a
        // row without it would kill a snail that respawns on the hazard.
        EXPECT_EQ(row(k)->guard_field, "lethal") << k << " spares the fresh snail on its respawn point";
    }
    for (const char* k : {"enemy", "evil_snail", "jellyfish", "enemy_drone", "protector", "glitchy_projectile",
                          "glitchy_thing", "destroyed_wall"})
        EXPECT_NE(row(k), nullptr) << k;
    std::vector<std::string> names;
    for (const RoomResetStep& s : room_reset_steps(g)) names.push_back(s.name);
    for (const char* step : {"respawn grace", "enemy wobble", "jellyfish wobble", "evil_snail wobble"})
        EXPECT_NE(std::find(names.begin(), names.end(), step), names.end()) << step;
    // These kinds need not have a lethal row; the check is only that their names are registered,
    // as find gives no_kind for an unknown name.
    for (const char* k : {"enemy_gritchy", "rusty_lava", "only_on_2", "ai_level_editor", "lt_AI_trigger",
                          "exitarray_manager", "spawn_piranhia_when_down_collected", "lava_anim_manager"})
        EXPECT_NE(g.kinds.find(k), no_kind) << k;
    EXPECT_TRUE(g.kinds.is_a(g.kinds.find("enemy_gritchy"), g.kinds.find("enemy")))
        << "buttons, blocks and zones find the glitchy variant as an enemy";
}

}  // namespace
}  // namespace vk
