// The water boss: the wait for the first move, the 50 px rule, the hit points by difficulty and
// water run, the tentacles' breaking and emitting, the music's pitch, the same waves after every
// reset, and the pitch given back on leaving the room.
#include <gtest/gtest.h>

#include <vector>

#include "../elements/enemy_rooms.hpp"
#include "core/music.hpp"
#include "minigames/water_boss.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "runtime/paths.hpp"
#include "styling/styling_globals.hpp"
#include "voice/voice_player.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// A flat room with the boss on a straight path of its own and the snail ahead of it.
struct ChaseRoom : EnemyRoom {
    explicit ChaseRoom(int difficulty = 0, bool water = false, double snail_x = 1200)
        : EnemyRoom({placed("waterboss", 300, 200), placed("player", snail_x, 1000, 1, 1, 0, "Player")}, difficulty, true,
                    water) {}
    // Puts the boss on a straight path to the right, waiting, as its room's path does.
    void give_path() {
        PathDef d;
        d.points = {{300, 200, 100}, {1900, 200, 100}};
        const PathId id = g.paths().add(d);
        g.paths().path_start(boss(), id, 0, PathEnd::stop, true);
    }
    waterboss& boss() { return *g.first<waterboss>(); }
    tentacle* root(int i) { return g.get<tentacle>(boss().roots[static_cast<size_t>(i)]); }
    // The segment `depth` steps down the chain from root i (0 the root itself).
    tentacle* segment(int i, int depth) {
        tentacle* t = root(i);
        for (int k = 0; k < depth && t; ++k) t = g.get<tentacle>(t->child);
        return t;
    }
    void hit_boss() { boss().hit_by_shot(*shoot(-500, -500, -20, 0)); }
};

TEST(WaterBoss, TuningByDifficultyAndWaterRun) {
    const struct {
        int d;
        bool water;
        double speed, hp, hits;
    } cases[] = {{0, false, 1.25, 750, 75}, {1, false, 1.625, 750, 75}, {2, false, 1.9, 750, 75},
                 {3, false, 2, 900, 90},    {0, true, 1.25, 862.5, 87},  {3, true, 2, 1035, 104}};
    for (const auto& c : cases) {
        const WaterBossTuning t = waterboss_tuning(c.d, c.water);
        EXPECT_EQ(t.movespeed, c.speed);
        EXPECT_DOUBLE_EQ(t.hp_max, c.hp);
        EXPECT_EQ(std::ceil(t.hp_max / 10), c.hits) << "hits to fall, difficulty " << c.d;
    }
    EXPECT_EQ(waterboss_tuning(0, false).tentacle_hp, 150);
    EXPECT_EQ(waterboss_tuning(3, false).tentacle_hp, 250);
}

TEST(WaterBoss, FallsAfterItsHitsInBothRuns) {
    for (bool water : {false, true}) {
        ChaseRoom r(3, water);
        const int needed = water ? 104 : 90;
        for (int i = 0; i < needed - 1; ++i) r.hit_boss();
        ASSERT_EQ(r.count("waterboss"), 1);
        EXPECT_GT(r.boss().hp, 0);
        r.hit_boss();
        EXPECT_EQ(r.count("waterboss"), 0) << (water ? "water run" : "normal run");
        EXPECT_EQ(r.count("tentacle"), 0);
        EXPECT_EQ(r.count("destroyed_boss_parent"), 1);
        EXPECT_GE(r.p()->victory, 0);
    }
}

TEST(WaterBoss, WaitsForTheFirstMoveAndAgainAfterAReset) {
    ChaseRoom r(0);
    r.give_path();
    r.frames(30);
    EXPECT_EQ(r.boss().path_speed, 0);
    EXPECT_DOUBLE_EQ(r.boss().x, 300);
    r.p()->started_playing = true;
    r.frames(10);
    EXPECT_EQ(r.boss().path_speed, 1.25);
    EXPECT_GT(r.boss().x, 300);
    r.p()->dead = 0;
    room_reset(r.g);
    r.frames(5);
    EXPECT_EQ(r.boss().path_speed, 0) << "the new snail has not moved";
    EXPECT_EQ(r.boss().path_position, 0);
}

TEST(WaterBoss, ASnailFiftyPixelsBehindLivesOneMoreDies) {
    for (double behind : {50.0, 51.0}) {
        ChaseRoom r(0, false, 300 - behind);
        r.frames(1);
        EXPECT_EQ(r.p()->dead == -1, behind == 50) << behind;
    }
}

TEST(WaterBoss, OnlyACutTentacleEmitsAndItsStumpSpurtsEveryTenFrames) {
    ChaseRoom r(0);
    r.frames(40);
    EXPECT_EQ(r.count("ink"), 0) << "whole tentacles emit nothing";
    // Cut the tip of the attack tentacle: its fifth segment is the stump.
    tentacle* tip = r.segment(4, 5);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->part, 6);
    tip->user(2);
    r.frames(1);
    int spurts = 0;
    for (int f = 0; f < 50; ++f) {
        const int before = r.count("ink");
        r.frames(1);
        if (r.count("ink") > before) ++spurts;
    }
    EXPECT_EQ(spurts, 5);
    // Breaking the root takes the whole chain, which then emits nothing.
    ChaseRoom r2(0);
    r2.root(4)->user(2);
    EXPECT_EQ(r2.count("tentacle"), 42);
    r2.frames(40);
    EXPECT_EQ(r2.count("ink"), 0);
}

TEST(WaterBoss, ShotsBreakASegmentWithEverythingBeyondIt) {
    ChaseRoom r(0);
    tentacle* third = r.segment(2, 2);
    ASSERT_NE(third, nullptr);
    const double hp = third->hp_max;
    EXPECT_DOUBLE_EQ(hp, 150 * 0.8 * 0.8);
    const int hits = static_cast<int>(std::ceil(hp / 10));
    for (int i = 0; i < hits; ++i) third->hit_by_shot(*r.shoot(-500, -500, 0, 0));
    EXPECT_EQ(r.count("tentacle"), 44) << "the third segment and the three beyond it";
    EXPECT_EQ(r.count("tentacle_destroyed"), 4);
    EXPECT_EQ(r.root(0)->hp_max, 10000) << "the vertical ones";
}

TEST(WaterBoss, TheMusicHurriesAfterSixtyPercentOfThePath) {
    EXPECT_EQ(waterboss_pitch_target(0), 1);
    EXPECT_EQ(waterboss_pitch_target(0.6), 1);
    EXPECT_DOUBLE_EQ(waterboss_pitch_target(0.8), 1.25);
    EXPECT_DOUBLE_EQ(waterboss_pitch_target(1), 1.5);
}

TEST(WaterBoss, EveryBuildWavesTheSameWay) {
    ChaseRoom r(0);
    auto rotations = [&] {
        std::vector<double> v;
        r.g.each<tentacle>([&](tentacle& t) { v.push_back(t.time); });
        return v;
    };
    const auto first = rotations();
    r.frames(20);
    r.p()->dead = 0;
    room_reset(r.g);
    EXPECT_EQ(rotations(), first) << "the build reseeds the play generator";
    EXPECT_EQ(r.count("tentacle"), 48);
}

TEST(WaterBoss, InkDimsTheLightAroundTheSnailAndItComesBackOutside) {
    ChaseRoom r(0);
    StylingGlobals& st = r.g.state<StylingGlobals>();
    st.spotlight_alpha = 1;
    auto* cloud = r.g.create<ink>(r.p()->x, r.p()->y, "Fx");
    for (int i = 0; i < 200; ++i) {
        cloud->x = r.p()->x;
        cloud->y = r.p()->y;
        cloud->image_alpha = 2;
        r.frames(1);
    }
    EXPECT_NEAR(st.spotlight_alpha, 0.487, 0.01) << "settles near half the light inside ink";
    cloud->instance_destroy();
    r.frames(200);
    EXPECT_GT(st.spotlight_alpha, 0.99);
}

TEST(WaterBoss, LeavingTheRoomGivesTheMusicItsPitchBack) {
    ChaseRoom r(0);
    music_globals(r.g).music_pitch = 1.4;
    r.g.goto_room(r.g.room_id("test_flat"));
    r.frames(2);
    EXPECT_EQ(music_globals(r.g).music_pitch, 1);
}

}  // namespace
}  // namespace vk
