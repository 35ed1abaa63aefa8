// The dance boss: its damage table and phases, its beat (from a fake track position through the
// real level styler), its firing beats and missiles, the trigger zone with its laser, the defeat,
// the reset after a death, and the older head whose parts follow the head that made them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../elements/enemy_rooms.hpp"
#include "elements/placed_lasers.hpp"
#include "minigames/dance_boss.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "styling/levelstyler.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// A flat arena with the head standing on its legs in the middle and the snail on the left.
struct DanceRoom : EnemyRoom {
    explicit DanceRoom(int difficulty = 0, bool water = false, std::vector<PlacedInstance> extra = {})
        : EnemyRoom(with_boss(std::move(extra)), difficulty, true, water) {}
    // Static because it runs to make the base class's argument, before this object exists. The
    // head comes first, then the snail, then the extras in the order given.
    static std::vector<PlacedInstance> with_boss(std::vector<PlacedInstance> extra) {
        std::vector<PlacedInstance> v = {placed("danceboss_head", 960, 840), placed("player", 150, 1000, 1, 1, 0, "Player")};
        for (auto& e : extra) v.push_back(e);
        return v;
    }
    // Looks the head up on each call, so it also serves after a reset. The result is dereferenced
    // unchecked: call it only while a head is in the room.
    danceboss_head& head() { return *g.first<danceboss_head>(); }
    // One shot hits the head where it stands.
    void hit() { head().hit_by_shot(*shoot(-200, -200, 0, -20)); }
    std::vector<double> target_angles() {
        std::vector<double> v;
        g.each<danceboss_leg>([&](danceboss_leg& l) { v.push_back(l.target_angle); });
        return v;
    }
};

// The values are compared exactly, not within a tolerance, so a change in how a number is computed
// can fail here even if it moves only the last bit.
TEST(DanceBoss, TuningByDifficultyAndWaterRun) {
    const struct {
        int d;
        bool water;
        DanceBossTuning t;
    } cases[] = {{0, false, {600, 0.25, 5, 0.3, 0.45, 0.75, 6}},      {1, false, {700, 0.5, 6.66, 0.55, 0.55, 0.83, 8}},
                 {2, false, {800, 0.75, 8.33, 0.8, 0.65, 0.92, 10}},  {3, false, {800, 1, 10, 1, 0.75, 1, 10}},
                 {0, true, {400, 0.0625, 3, 0.35, 0.25, 0.5, 6}},     {2, true, {550, 0.125, 3, 0.6, 0.25, 0.5, 8}},
                 {3, true, {600, 0.125, 3, 0.7, 0.25, 0.5, 10}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.d << (c.water ? " water run" : ""));
        const DanceBossTuning t = danceboss_tuning(c.d, c.water);
        EXPECT_EQ(t.hp_max, c.t.hp_max);
        EXPECT_EQ(t.projectile_chance, c.t.projectile_chance);
        EXPECT_EQ(t.projectile_speed, c.t.projectile_speed);
        EXPECT_EQ(t.movespeed, c.t.movespeed);
        EXPECT_EQ(t.gravvity, c.t.gravvity);
        EXPECT_EQ(t.jumpheight, c.t.jumpheight);
        EXPECT_EQ(t.max_missile_count, c.t.max_missile_count);
    }
}

// Every hit on a placed head until it falls: the damages in order and the phase after each hit.
struct Fight {
    std::vector<double> damages;
    std::vector<int> phases;
};
// Keeps a handle instead of a pointer because the last hit removes the head. Hit points and phase
// are read before each shot, since after that shot there may be no head to read them from.
Fight fight_to_the_end(DanceRoom& r) {
    Fight f;
    const Handle h = r.head().handle();
    while (danceboss_head* head = r.g.get<danceboss_head>(h)) {
        const double before = head->hp;
        const int phase = head->phase;
        head->hit_by_shot(*r.shoot(-200, -200, 0, -20));
        if (danceboss_head* after = r.g.get<danceboss_head>(h); after && !after->removed()) {
            f.damages.push_back(before - after->hp);
            f.phases.push_back(after->phase);
        } else {
            // The final entry is the points that were left, not the full damage of the shot, so
            // the list adds up to the starting hit points: 30 × 10 + 20 × 7.5 + 30 × 5 = 600 on
            // difficulty 0.
            f.damages.push_back(before);  // the last hit
            f.phases.push_back(phase);
            break;
        }
        if (f.damages.size() > 500) break;
    }
    return f;
}

// The counts follow from 10 damage above half, 7.5 from half down to just above a quarter, and 5
// from there. With 800 points, 40 hits reach 400, 27 more reach 197.5 and 40 more finish it, the
// last one taking only 2.5: 107 in all. With 400 points it is 20 + 14 + 19 = 53.
TEST(DanceBoss, TheDamageFollowsTheHitPointsBeforeEachHit) {
    const struct {
        int d;
        bool water;
        size_t hits;
    } cases[] = {{0, false, 80}, {2, false, 107}, {3, false, 107}, {0, true, 53}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.d << (c.water ? " water run" : ""));
        DanceRoom r(c.d, c.water);
        const Fight f = fight_to_the_end(r);
        EXPECT_EQ(f.damages.size(), c.hits);
        EXPECT_EQ(r.count("danceboss_head"), 0) << "defeated";
        EXPECT_EQ(r.count("destroyed_boss_parent"), 1);
    }
    DanceRoom r(0);
    const Fight f = fight_to_the_end(r);
    ASSERT_EQ(f.damages.size(), 80u);
    EXPECT_EQ(std::count(f.damages.begin(), f.damages.begin() + 30, 10.0), 30);
    EXPECT_EQ(std::count(f.damages.begin() + 30, f.damages.begin() + 50, 7.5), 20);
    EXPECT_EQ(std::count(f.damages.begin() + 50, f.damages.end(), 5.0), 30);
    // Hit 15 brings 600 to exactly 450, three quarters: phase 2 on that hit; hit 30 makes 300,
    // hit 50 makes 150.
    EXPECT_EQ(f.phases[13], 1);
    EXPECT_EQ(f.phases[14], 2);
    EXPECT_EQ(f.phases[28], 2);
    EXPECT_EQ(f.phases[29], 3);
    EXPECT_EQ(f.phases[48], 3);
    EXPECT_EQ(f.phases[49], 4);
    EXPECT_EQ(danceboss_damage(300, 600), 7.5) << "exactly half";
    EXPECT_EQ(danceboss_damage(300.01, 600), 10);
    EXPECT_EQ(danceboss_damage(150, 600), 5);
}

// The number of firing beats in a period is the chance times the period: 0.75 × 4 = 3 on
// difficulty 2, and 0.125 × 16 = 2 there in the water run.
TEST(DanceBoss, FiringBeatsOfPhaseThree) {
    const struct {
        int d;
        bool water;
        int period, firing;
    } cases[] = {{0, false, 4, 1}, {1, false, 4, 2}, {2, false, 4, 3}, {3, false, 4, 4},
                 {0, true, 16, 1}, {1, true, 16, 1}, {2, true, 16, 2}, {3, true, 16, 2}};
    for (const auto& c : cases) {
        const double chance = danceboss_tuning(c.d, c.water).projectile_chance;
        std::vector<int> fires;
        // Two whole periods, so the pattern must also repeat. As the total is twice the firing
        // count and no remainder may reach that count, exactly the first values of both periods
        // are left.
        for (int k = 0; k < 2 * c.period; ++k)
            if (danceboss_firing_beat(k, chance, c.water)) fires.push_back(k % c.period);
        EXPECT_EQ(static_cast<int>(fires.size()), 2 * c.firing) << c.d << " " << c.water;
        for (int m : fires) EXPECT_LT(m, c.firing) << "the first counter values of each period fire";
    }
}

TEST(DanceBoss, NoBadBallBeforeSixtyFramesOfPhaseThree) {
    DanceRoom r(3);
    danceboss_head& h = r.head();
    h.enabled = true;
    // Frames outside phase 3 do not count down.
    r.frames(30);
    EXPECT_EQ(h.shootdelay, 60);
    h.phase = 3;
    int first_ball_frame = -1;
    for (int f = 1; f <= 80 && first_ball_frame < 0; ++f) {
        // The frame runs before the beat, so the beat in round 60 is the first to find 60 frames
        // of phase 3 behind it; in round 59 it still makes nothing.
        r.frames(1);
        h.user(0);  // a beat on every frame; on difficulty 3 every beat fires
        if (r.count("badball") > 0) first_ball_frame = f;
    }
    EXPECT_EQ(first_ball_frame, 60);
    EXPECT_EQ(r.count("badball"), 4) << "one from each limb";
}

// The cap is 6 on difficulty 0 and is compared with the missiles already there, not with the total
// after firing: 5 present let a full four go, giving 9, while 6 present let none go.
TEST(DanceBoss, MissilesLeaveInFoursUnderTheCap) {
    for (int present : {5, 6}) {
        DanceRoom r(0);
        danceboss_head& h = r.head();
        h.enabled = true;
        h.phase = 4;
        h.jumpcounter = 3;  // the next beat counts 4
        for (int i = 0; i < present; ++i) r.g.create<missile>(100 + 50 * i, 100, "Traps");
        h.user(0);
        EXPECT_EQ(r.count("missile"), present == 5 ? 9 : 6) << present << " present";
    }
}

TEST(DanceBoss, AMissileIsHeldOnTheRoomsEdgeAndFliesThroughWalls) {
    DanceRoom r(0, false, {test::wall_at(300, 300, 2, 2)});
    missile* m = r.g.create<missile>(5, 500, "Traps");
    // Unheld, one frame at this speed would carry it from 5 to -35.
    m->hspeed = -40;
    r.frames(2);
    EXPECT_GE(m->x, 0);
    EXPECT_LE(m->x, 1);
    missile* w = r.g.create<missile>(280, 330, "Traps");
    w->hspeed = 30;
    r.frames(8);
    EXPECT_GT(w->x, 420) << "walls do not stop it";
}

// A real styler in the room whose track position the test drives.
struct BeatDanceRoom : DanceRoom {
    double track = 0;
    BeatDanceRoom() : DanceRoom(0, false, {placed("levelstyler", 0, 0, 1, 1, 0, "Player")}) {
        // The hook reads the member each time it is called, so a test moves the music just by
        // writing track. It captures this, so the room must not be copied or moved while the hook
        // is in use.
        g.state<StylingHooks>().music_track_position = [this](Game&) { return track; };
        levelstyler* s = find_levelstyler(g);
        s->rythmic_changes_enabled = true;
        s->snappto = 0.25;
    }
    // Frames 1..n with the track at position(frame); the frames on which the head counted a beat.
    std::vector<int> counted(int n, const std::function<double(int)>& position) {
        std::vector<int> out;
        for (int f = 1; f <= n; ++f) {
            // Set before the frame runs, so the styler already sees the new position in that
            // frame.
            track = position(f);
            const int before = head().jumpcounter;
            frames(1);
            // Only a rise by one is a counted beat; a counter that falls back to 0 when the track
            // loops is left out.
            if (head().jumpcounter == before + 1) out.push_back(f);
        }
        return out;
    }
};

TEST(DanceBoss, TheBeatOfAQuarterSecondDrivesTheFightAndNothingBeforeIt) {
    BeatDanceRoom r;
    // Before the fight: the beats only make it hop; no count, no new pose.
    const auto poses = r.target_angles();
    EXPECT_TRUE(r.counted(120, [](int f) { return f / 60.0; }).empty());
    EXPECT_EQ(r.head().jumpcounter, 6);
    EXPECT_EQ(r.target_angles(), poses);

    r.head().enabled = true;
    // Goes on from the 2 seconds where the last run ended; starting near 0 again would look like
    // the track looping and reset the counter.
    const auto beats = r.counted(120, [](int f) { return 2 + f / 60.0; });
    ASSERT_GE(beats.size(), 7u);
    for (size_t i = 1; i < beats.size(); ++i) EXPECT_EQ(beats[i] - beats[i - 1], 15) << "a beat every quarter second";
    // A track that races ahead still beats no more than once in 14 frames.
    const auto fast = r.counted(60, [](int f) { return 10 + f * 0.25; });
    // The track moves a whole quarter second per frame here, so the spacing comes from the
    // 14-frame limit alone.
    for (size_t i = 1; i < fast.size(); ++i) EXPECT_EQ(fast[i] - fast[i - 1], 14);

    // The track loops: the counter starts over, so the next big jump comes eight beats later.
    r.track = 0.01;
    // The last position was 25 seconds, so 0.01 is a step backwards, which is read as the loop.
    r.frames(1);
    EXPECT_EQ(r.head().jumpcounter, 0);
}

TEST(DanceBoss, TheTriggerZoneStartsTheFightWithItsLaserAndTheResetTakesItBack) {
    DanceRoom r(0, false, {placed("enable_danceboss", 100, 940, 3, 3, 0, "Instances"),
                           placed("danceboss_laser", 60, 600, 1, 5, 0, "Instances")});
    r.frames(2);
    ASSERT_TRUE(r.head().enabled) << "the snail stands in the zone";
    EXPECT_EQ(r.count("disco_laser"), 1);
    auto* laser = r.g.first<disco_laser>();
    EXPECT_DOUBLE_EQ(laser->x1, 90);
    EXPECT_DOUBLE_EQ(laser->y2, 900);
    EXPECT_EQ(laser->interval, 0);
    // The used zone is parked far outside the room instead of being destroyed, which lets the
    // reset put it back at 100.
    EXPECT_EQ(r.first("enable_danceboss")->x, -100000);
    auto* mouth = r.g.first<danceboss_mouth>();
    EXPECT_EQ(mouth->image_index, 1);

    for (int i = 0; i < 20; ++i) r.hit();
    r.head().enabled = true;
    r.g.create<missile>(500, 500, "Traps");
    r.p()->dead = 0;
    room_reset(r.g);
    danceboss_head& h = r.head();
    EXPECT_EQ(h.hp, 600);
    EXPECT_EQ(h.phase, 1);
    EXPECT_EQ(h.jumpcounter, 6);
    EXPECT_EQ(h.shootdelay, 60);
    EXPECT_FALSE(h.enabled);
    EXPECT_DOUBLE_EQ(h.x, h.xstart);
    EXPECT_EQ(r.count("disco_laser"), 0);
    EXPECT_EQ(r.count("missile"), 0);
    EXPECT_EQ(r.count("danceboss_leg"), 4);
    EXPECT_EQ(r.count("danceboss_eyes"), 2);
    EXPECT_EQ(r.count("danceboss_mouth"), 1);
    EXPECT_EQ(r.first("enable_danceboss")->x, 100) << "the zones are back";
}

// The snail at 150, 1000 is left of the anchor's 400 and below its 600, as y grows downwards. The
// two lasers stand far from the anchor to show that it clears more than a beam of its own.
TEST(DanceBoss, TheAnchorRemovesEveryLaserOnceTheSnailIsLeftOfAndBelowIt) {
    DanceRoom r(0, false, {placed("danceboss_laser", 400, 600, 1, 5, 0, "Instances")});
    r.g.create<disco_laser>(1500, 200, "Traps");
    r.g.create<disco_laser>(1700, 200, "Traps");
    r.frames(1);
    EXPECT_EQ(r.count("disco_laser"), 0);
}

TEST(DanceBoss, TheDefeatLeavesDebrisForEveryPartAndTheVictory) {
    DanceRoom r(0);
    r.g.create<missile>(500, 500, "Traps");
    // With 5 points left even the smallest damage, 5, brings them to exactly 0, which already
    // counts as defeat.
    r.head().hp = 5;
    r.hit();
    EXPECT_EQ(r.count("danceboss_head"), 0);
    EXPECT_EQ(r.count("danceboss_leg") + r.count("danceboss_eyes") + r.count("danceboss_mouth"), 0);
    // One piece each for the head, the four legs, the two eyes and the mouth.
    EXPECT_EQ(r.count("destroyed_boss_part"), 8);
    EXPECT_EQ(r.count("missile"), 0);
    EXPECT_EQ(r.count("destroyed_boss_parent"), 1);
    EXPECT_GE(r.p()->victory, 0);
}

// The same shot that ends the fight in the test above takes the points to 0 here as well, yet the
// head stays in the room, and the reset restores its full 600.
TEST(DanceBoss, AHitWhileTheSnailIsDeadOnlyLowersTheHitPoints) {
    DanceRoom r(0);
    r.p()->dead = 0;
    r.head().hp = 5;
    r.hit();
    ASSERT_EQ(r.count("danceboss_head"), 1);
    EXPECT_LE(r.head().hp, 0);
    room_reset(r.g);
    EXPECT_EQ(r.head().hp, 600);
}

TEST(DanceBoss, TheOlderHeadsPartsFollowTheHeadThatMadeThem) {
    EnemyRoom r({placed("danceboss_head_old", 700, 800), placed("player", 150, 1000, 1, 1, 0, "Player")}, 0);
    r.frames(3);
    auto* head = r.g.first<danceboss_head_old>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->hp_max, 1100);
    auto* mouth = r.g.first<danceboss_mouth>();
    ASSERT_NE(mouth, nullptr);
    EXPECT_NEAR(mouth->x, head->x, 1e-9);
    r.g.each<danceboss_leg>([&](danceboss_leg& l) { EXPECT_NEAR(l.x, head->x + l.side * 35, 1e-9); });
    head->enabled = true;
    head->mode = 1;
    head->jumpcounter = 1;  // 2, halved 1: no firing beat on difficulty 0
    // Low enough for the ten shots at the end of the test to finish it.
    head->hp = 100;
    head->user(0);
    EXPECT_EQ(r.count("badball"), 0);
    head->jumpcounter = 7;  // 8, halved 4: a firing beat of mode 1
    head->user(0);
    EXPECT_EQ(r.count("badball"), 4);
    for (int i = 0; i < 10; ++i) head->hit_by_shot(*r.shoot(-200, -200, 0, -20));
    EXPECT_EQ(r.count("danceboss_head_old"), 0);
    EXPECT_EQ(r.count("destroyed_boss_parent"), 1);
}

}  // namespace
}  // namespace vk
