// Tower defence: the wave tables and the spawner's clock, the enemies against the core, the
// jammer, the explosion rings and the boss's shell, and the turrets' target choice, landings and
// fire rate, in rooms built by the test with the whole game set up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../elements/enemy_rooms.hpp"
#include "core/globals.hpp"
#include "harness.hpp"
#include "minigames/minigames.hpp"
#include "minigames/tower_defense.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "runtime/paths.hpp"

namespace vk {
namespace {

using test::placed;

// A test room at a difficulty and run: the start sets up a fresh game, so the room starts again
// with both in place, as varnok-headless does.
struct EnemyRoom : test::EnemyRoom {
    EnemyRoom(std::vector<PlacedInstance> extra, int difficulty, bool floor = true, bool water = false)
        : test::EnemyRoom(std::move(extra), difficulty, floor, water) {
        gl().save_difficulty = difficulty;
        gl().save_pump_is_inverted = water;
        g.restart_room();
        frames(1);
    }
};

// A test room with a player far to the left and one spawner of a kind.
struct TdRoom : EnemyRoom {
    TdRoom(const char* spawner, int difficulty, bool water = false, double px = 100)
        : EnemyRoom({placed("player", px, 1000, 1, 1, 0, "Player"), placed(spawner, 960, 60, 1, 1, 0, "MiniGames")},
                    difficulty, true, water) {
        frames(1);
    }
    // The lookup by base type also finds the other spawner kinds, which is why one accessor serves
    // every table test. It is dereferenced unchecked, so the room must hold a spawner.
    td_enemy_spawner& s() { return *g.first<td_enemy_spawner>(); }
    // Sets the flag the spawner waits for instead of pressing a key, so the player stays where the
    // test put it.
    void start_waves() { p()->started_playing = true; }
};

TEST(TowerDefenseWaves, EveryTableHasItsRowsAndLastRowByKindDifficultyAndRun) {
    const struct {
        const char* kind;
        int difficulty;
        bool water;
        size_t rows;
        double last;
    } cases[] = {
        {"td_enemy_spawner", 0, false, 55, 2040},      {"td_enemy_spawner", 3, false, 55, 2040},
        {"td_enemy_spawner", 0, true, 40, 1890},       {"td_enemy_spawner_2", 0, false, 59, 2460},
        {"td_enemy_spawner_2", 1, false, 86, 3840},    {"td_enemy_spawner_2", 2, false, 102, 4820},
        {"td_enemy_spawner_2", 3, false, 102, 4820},   {"td_enemy_spawner_3", 0, false, 72, 3260},
        {"td_enemy_spawner_3", 1, false, 75, 4350},    {"td_enemy_spawner_3", 2, false, 102, 5260},
        {"td_enemy_spawner_3", 3, false, 102, 5260},   {"td_enemy_spawner_boss", 0, false, 40, 1290},
        {"td_enemy_spawner_boss", 1, false, 55, 2240}, {"td_enemy_spawner_boss", 2, false, 70, 2240},
        {"td_enemy_spawner_boss", 3, false, 70, 2240}, {"td_bubble_spawner", 0, false, 84, 2300},
        {"td_bubble_spawner", 1, false, 126, 3472},    {"td_bubble_spawner", 3, false, 126, 3472},
        {"td_bubble_spawner", 0, true, 54, 2320},      {"td_bubble_spawner", 1, true, 66, 3432},
        {"td_bubble_spawner", 3, true, 66, 3432},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.difficulty) + (c.water ? " water" : ""));
        TdRoom r(c.kind, c.difficulty, c.water);
        td_enemy_spawner& s = r.s();
        // The three lists are parallel, one entry of each per row, so their sizes must agree. This
        // one is an assertion because back() below needs a list that is not empty.
        ASSERT_EQ(s.li_time.size(), c.rows);
        EXPECT_EQ(s.li_enemy.size(), c.rows);
        EXPECT_EQ(s.li_path.size(), c.rows);
        EXPECT_DOUBLE_EQ(s.li_time.back(), c.last);
        EXPECT_EQ(s.spawntime, 0);
        // Rows must be in order of time, and equal times are allowed, since rows may fall due
        // together.
        for (size_t i = 1; i < s.li_time.size(); ++i) ASSERT_LE(s.li_time[i - 1], s.li_time[i]);
    }
    // The settings of the kinds.
    TdRoom boss("td_enemy_spawner_boss", 2);
    EXPECT_EQ(boss.s().li_enemy.front(), "td_enemy_boss");
    EXPECT_EQ(boss.s().equip_gun, 1);
    EXPECT_EQ(boss.s().enemy_hp_multi, 1.5);
    EXPECT_TRUE(boss.s().allow_voice_lines_for_enemy_spawns);
    TdRoom plain("td_enemy_spawner", 2);
    EXPECT_EQ(plain.s().equip_gun, 2);
    EXPECT_FALSE(plain.s().allow_voice_lines_for_enemy_spawns);
}

TEST(TowerDefenseWaves, TheClockWaitsForTheFirstMoveThenReleasesTheLastRowOnItsFrame) {
    // The last row is due at 2040. At difficulty 2 the clock gains 1 a frame and gets there on
    // frame 2040; at difficulty 0 it gains 0.6, and 2040 / 0.6 = 3400.
    for (auto [difficulty, frame] : {std::pair{0, 3400}, std::pair{2, 2040}}) {
        SCOPED_TRACE(difficulty);
        TdRoom r("td_enemy_spawner", difficulty);
        r.frames(120);
        EXPECT_FALSE(r.s().enabled);
        EXPECT_EQ(r.s().timer, 0);
        EXPECT_EQ(r.count("td_enemy"), 0) << "nothing before the first sideways move";
        EXPECT_EQ(r.p()->gun_equipped, 0);
        r.start_waves();
        r.frames(1);  // the step that notices the move does nothing else
        EXPECT_TRUE(r.s().enabled);
        EXPECT_EQ(r.s().timer, 0);
        r.frames(1);
        EXPECT_EQ(r.p()->gun_equipped, 2) << "the gun is handed over when the clock starts";
        // One running frame has already passed, so this brings the count to frame - 1, where the
        // last row must still be waiting. The next frame releases it, which pins the clock to the
        // exact step.
        r.frames(frame - 2);
        EXPECT_EQ(r.s().li_time.size(), 1u) << "running frame " << frame - 1;
        r.frames(1);
        EXPECT_TRUE(r.s().li_time.empty()) << "running frame " << frame;
        EXPECT_EQ(r.s().released, 55);
    }
}

TEST(TowerDefenseWaves, RowsDueTogetherLeaveOnConsecutiveSteps) {
    TdRoom r("td_enemy_spawner", 2);
    td_enemy_spawner& s = r.s();
    // The three lists are replaced together and at the same length, because a row is read across
    // them by index.
    s.li_time = {5, 5, 5};
    s.li_enemy = {"td_enemy", "td_enemy_small", "td_enemy"};
    s.li_path = {0, 1, 2};
    r.start_waves();
    // One step to notice the move and five to bring the clock to 5. Only one row leaves per step,
    // so the other two follow on the next two frames although they were due as well.
    r.frames(1 + 5);
    EXPECT_EQ(s.released, 1);
    r.frames(1);
    EXPECT_EQ(s.released, 2);
    r.frames(1);
    EXPECT_EQ(s.released, 3);
}

TEST(TowerDefenseWaves, PreviewsShowRealSecondsForTheNextRowOfEachPath) {
    // Table units become seconds through the clock's rate: 900 / 0.6 = 1500 frames, and 1500 / 60
    // = 25 seconds. Fractions are dropped, so 59 units show as 0:00.
    EXPECT_EQ(td_preview_text(900, 0.6), "0:25");
    EXPECT_EQ(td_preview_text(59, 1), "0:00");
    EXPECT_EQ(td_preview_text(660, 1), "0:11");
    // The limit is exclusive: 1799 is drawn and 1800 is not. The boss is not drawn even when it is
    // nearly due.
    EXPECT_TRUE(td_preview_drawn("td_enemy", 1799));
    EXPECT_FALSE(td_preview_drawn("td_enemy", 1800));
    EXPECT_FALSE(td_preview_drawn("td_enemy_boss", 5));
    // One row per path, the earliest not yet due; the boss keeps its path's slot.
    TdRoom r("td_enemy_spawner_boss", 2);
    // The set holds row indices into the spawner's lists, one for each path. Its size is asserted
    // first because the lines below index it directly.
    const auto& set = r.s().li_upcoming_previews;
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(r.s().li_enemy[static_cast<size_t>(set[0])], "td_enemy_boss");
    EXPECT_EQ(set[1], 1);
    EXPECT_EQ(set[2], 2);
}

TEST(TowerDefenseWaves, ALivingEnemyHoldsTheWinAndADeathRebuildsTheTable) {
    TdRoom r("td_enemy_spawner", 2);
    td_enemy_spawner& s = r.s();
    // A single row due at 1 empties the table within the ten frames below, leaving its enemy as
    // the one thing between the player and the win.
    s.li_time = {1};
    s.li_enemy = {"td_enemy"};
    s.li_path = {0};
    r.start_waves();
    r.frames(10);
    ASSERT_TRUE(s.li_time.empty());
    ASSERT_EQ(r.count("td_enemy"), 1);
    EXPECT_EQ(r.p()->victory, -1) << "the table is empty but an enemy lives";
    // The enemy is killed by setting its hp, with no shot needed; the win must then follow within
    // three frames.
    r.first<td_enemy>()->hp = 0;
    r.frames(3);
    EXPECT_NE(r.p()->victory, -1);

    TdRoom d("td_enemy_spawner", 2);
    d.start_waves();
    // Long enough at difficulty 2 for more than five rows to leave, so a table of 55 rows after
    // the reset proves it was built anew.
    d.frames(400);
    ASSERT_GT(d.s().released, 5);
    room_reset(d.g);
    d.frames(1);
    // The spawner is fetched again after the reset, so the checks do not depend on the earlier
    // instance still being there.
    td_enemy_spawner& again = d.s();
    EXPECT_EQ(again.li_time.size(), 55u);
    EXPECT_EQ(again.timer, 0);
    EXPECT_FALSE(again.enabled);
    EXPECT_EQ(d.count("td_enemy"), 0);
}

TEST(TowerDefenseWaves, EnemyHpTakesTheTableTheWaterAndTheDifficulty) {
    for (auto [underwater, hp] : {std::pair{false, 18.0}, std::pair{true, 16.2}}) {
        TdRoom r("td_enemy_spawner_3", 3);
        td_enemy_spawner& s = r.s();
        s.li_time = {1};
        s.li_enemy = {"td_enemy"};
        // Path 6 is one of the lanes that belong to this spawner kind.
        s.li_path = {6};
        if (underwater) {
            // Only the room is put under water here; the save's water run stays off. The expected
            // hp drops from 18 to 18 * 0.9 = 16.2.
            player_globals(r.g).underwater_room = r.g.room();
            if (Instance* styler = first_named(r.g, "levelstyler")) set_field(*styler, "underwater", true);
        }
        // Confirms that the setup took effect before the enemy is released; otherwise the wrong hp
        // would be blamed on the factors.
        ASSERT_EQ(underwater_global(r.g), underwater);
        r.start_waves();
        r.frames(3);
        auto* e = r.first<td_enemy>();
        ASSERT_NE(e, nullptr);
        // The enemy needs these frames to start, which is when its hp factors are applied.
        r.frames(2);
        EXPECT_NEAR(e->hp, hp, 1e-9);
        EXPECT_EQ(e->hp, e->hp_max) << "no HP bar before the first hit";
    }
}

// ---------------------------------------------------------------- enemies and the core

struct CoreRoom : EnemyRoom {
    explicit CoreRoom(int difficulty)
        : EnemyRoom({placed("player", 1700, 1000, 1, 1, 0, "Player"), placed("td_core", 300, 540, 1, 1, 0, "MiniGames")},
                    difficulty) {
        frames(1);
    }
    td_core& core() { return *g.first<td_core>(); }
    // An enemy of the kind on path 0, started (the difficulty factor applied).
    td_enemy* enemy(const char* kind) {
        // Created far outside the room so that it touches neither the core nor the player while it
        // starts. The cast gives null for a kind that is not an enemy, so callers must name an
        // enemy kind.
        auto* e = dynamic_cast<td_enemy*>(create_named(g, kind, 10000, 10000, "Traps"));
        // The path is chosen before any frame runs, because the enemy's start uses it.
        e->pathy = 0;
        frames(2);
        return e;
    }
};

TEST(TowerDefenseEnemies, AnArrivingEnemyCostsItsHpTimesFourPlusFive) {
    CoreRoom r(2);
    td_enemy* e = r.enemy("td_enemy");
    // Set after the enemy has started, so the difficulty factor no longer changes it: the core
    // loses 3 * 4 + 5 = 17 and drops from 100 to 83.
    e->hp = 3;
    e->at_end = true;
    r.core().touch_enemy(*e);
    EXPECT_EQ(r.core().hp, 83);
    EXPECT_EQ(e->hp, 0);
    r.frames(2);
    EXPECT_EQ(r.count("td_enemy"), 0) << "it dies at the core";
    EXPECT_EQ(r.p()->dead, -1);
    // Not yet at its end: nothing happens.
    td_enemy* walking = r.enemy("td_enemy");
    r.core().touch_enemy(*walking);
    EXPECT_EQ(r.core().hp, 83);
}

TEST(TowerDefenseEnemies, ABigEnemyBreaksAFullCoreAndShotsThenDoNothing) {
    CoreRoom r(1);
    td_enemy* big = r.enemy("td_enemy_big");
    EXPECT_NEAR(big->hp, 69.28, 1e-9);
    // Made before the core breaks, to show that the break makes enemies already in the room
    // invulnerable.
    td_enemy* other = r.enemy("td_enemy");
    big->at_end = true;
    r.core().touch_enemy(*big);
    // The cost is 69.28 * 4 + 5 = 282.12, which leaves -182.12: the core's hp is not clamped at
    // zero.
    EXPECT_NEAR(r.core().hp, 100 - (69.28 * 4 + 5), 1e-9);
    EXPECT_NE(r.p()->dead, -1);
    EXPECT_EQ(r.gl().last_death_by, -47);
    EXPECT_TRUE(other->invulnerable);
    const double before = other->hp;
    auto* shot = create_named(r.g, "sh_projectile", other->x, other->y, "Player");
    other->hit_by_shot(*shot);
    EXPECT_EQ(other->hp, before) << "gun shots are harmless now";
    // The invulnerable flag stops the player's shots only. A turret projectile goes through its
    // own touch_enemy and still takes its damage of 1.
    auto* p = dynamic_cast<td_projectile_parent*>(create_named(r.g, "td_basic_projectile", other->x, other->y, "MiniGames"));
    p->damage = 1;
    p->touch_enemy(*other);
    EXPECT_EQ(other->hp, before - 1) << "turret projectiles still hurt";
}

TEST(TowerDefenseEnemies, ExplosionRingsHaveTheirDifficultysBallsFromAngleZero) {
    for (auto [difficulty, balls] : {std::pair{0, 10}, std::pair{1, 15}, std::pair{2, 20}, std::pair{3, 25}}) {
        SCOPED_TRACE(difficulty);
        CoreRoom r(difficulty);
        td_enemy* b = r.enemy("td_bubble_big");
        b->x = 1200, b->y = 300;
        // Taken off its path, the bubble stays at the position just set and the player can be
        // placed on it.
        vk::path_end(*b);
        r.p()->x = b->x, r.p()->y = b->y;  // the touch pops it
        r.frames(3);
        EXPECT_EQ(r.count("td_bubble_big"), 0);
        ASSERT_EQ(r.count("td_explosion_warning"), 1);
        // The player leaves before the balls appear, so the ring forms without him in its middle.
        r.p()->x = 1700, r.p()->y = 1000;
        const double wx = r.first("td_explosion_warning")->x;
        // No ball may exist after 58 frames and the whole ring must after 61, so the balls appear
        // together in a window of three frames. The warning's x was saved beforehand because it
        // may be gone by then.
        r.frames(58);
        EXPECT_EQ(r.count("badball"), 0);
        r.frames(3);
        ASSERT_EQ(r.count("badball"), balls);
        Instance* first = r.first("badball");
        // Direction 0 points right, so the first ball must also lie to the right of the warning's
        // centre, by more than 30 px.
        EXPECT_NEAR(first->direction(), 0, 1e-9);
        EXPECT_GT(first->x, wx + 30);
    }
}

TEST(TowerDefenseEnemies, ALevelWithoutBombDegreesLeavesNoRing) {
    CoreRoom r(3);
    Instance* m = create_named(r.g, "in_community_level", 0, 0, "Instances");
    ASSERT_NE(m, nullptr);
    set_field(*m, "bomb_degrees", 0.0);
    td_enemy* big = r.enemy("td_enemy_big");
    big->hp = 0;
    // Longer than the 61 frames a ring needs in the test above, so a missing ring is not merely a
    // late one.
    r.frames(70);
    EXPECT_EQ(r.count("td_explosion_warning"), 0);
    EXPECT_EQ(r.count("badball"), 0);
}

TEST(TowerDefenseEnemies, AJammerJamsEveryTurretInReachOnceThenRests) {
    EnemyRoom r({placed("player", 100, 1000, 1, 1, 0, "Player"), placed("td_turret_basic", 1000, 600, 1, 1, 0, "MiniGames"),
                 placed("td_turret_basic", 1200, 600, 1, 1, 0, "MiniGames"),
                 placed("td_turret_basic", 300, 1000, 1, 1, 0, "MiniGames")},
                2);
    r.frames(1);
    auto* j = dynamic_cast<td_enemy_jammer*>(create_named(r.g, "td_enemy_jammer", 1100, 600, "Traps"));
    j->pathy = 0;
    r.frames(1);
    vk::path_end(*j);
    // The position is set after the path has ended, since the path would move the jammer. It is
    // now 100 px from each of the first two turrets and about 894 px from the third.
    j->x = 1100, j->y = 600;
    r.frames(20);
    auto turrets = r.g.all<td_turret_parent>();
    ASSERT_EQ(turrets.size(), 3u);
    EXPECT_FALSE(turrets[0]->enabled);
    EXPECT_FALSE(turrets[1]->enabled);
    EXPECT_TRUE(turrets[2]->enabled) << "too far, and beside the player";
    // The rest lasts 300 frames and at most 20 have passed since the jam, so more than 250 must
    // remain.
    EXPECT_GT(j->jamcooldown, 250);
    turrets[0]->enabled = true;
    // At most 270 frames after the first jam, so the turret enabled by hand stays on. The 60
    // frames after that pass the 300 mark and it is jammed again.
    r.frames(250);
    EXPECT_TRUE(turrets[0]->enabled) << "resting";
    r.frames(60);
    EXPECT_FALSE(turrets[0]->enabled) << "jams again after 300 frames";
    // A turret within 340 px of the player is spared.
    turrets[1]->enabled = true;
    // At y 700 the turret is 300 px above the player, inside the 340 px that spares it; at 600 it
    // would be 400 px away. It stays about 141 px from the jammer, so only the player protects it.
    turrets[1]->y = 700;
    r.p()->x = 1200;
    // More than one full rest of 300 frames, so the jammer is ready again at least once in this
    // time.
    r.frames(320);
    EXPECT_TRUE(turrets[1]->enabled);
}

TEST(TowerDefenseEnemies, AShellBurstWithADeadPlayerOnlyPlaysTheJingle) {
    CoreRoom r(2);
    Instance* shell = create_named(r.g, "td_enemy_boss_waiting", 900, 400, "Traps");
    // A value other than -1 counts as dead. It is set before the burst is triggered by hand,
    // because the burst chooses between the full victory and the jingle by it.
    r.p()->dead = 5;
    shell->user(0);
    r.frames(1);
    EXPECT_EQ(r.count("td_enemy_boss_waiting"), 0);
    EXPECT_EQ(r.count("destroyed_boss_parent"), 0);
    EXPECT_EQ(r.count("destroyed_boss_part"), 0);
    EXPECT_GE(r.count("music_BossVictory"), 1);
    EXPECT_EQ(r.p()->victory, -1);
}

// ---------------------------------------------------------------- turrets

TEST(TowerDefenseTurrets, TheTargetIsTheLeastAdvancedKeyInSightWithTiesToTheFirst) {
    EnemyRoom r({placed("player", 100, 1000, 1, 1, 0, "Player"), test::wall_at(1200, 300, 1, 3)}, 2);
    r.frames(1);
    const KindId k = r.g.kinds.id_of<td_enemy>();
    auto make = [&](double x, double y, double pos) {
        auto* e = dynamic_cast<td_enemy*>(create_named(r.g, "td_enemy", x, y, "Traps"));
        // The alarm is stopped and the path started by hand at speed 0. The coordinates come last,
        // since starting the path places the enemy on it; the position on the path and the place
        // on screen are thus set separately.
        e->alarm[0] = -1;
        vk::path_start(*e, r.g.paths().find(td_path_name(1)), 0, PathEnd::stop, true);
        e->path_position = pos;
        e->x = x, e->y = y;
        return e;
    };
    td_enemy* a = make(900, 400, 0.3);
    td_enemy* b = make(1000, 400, 0.3);
    make(800, 400, 0.6);
    // The lowest path position wins, not the shortest distance: b is about 108 px from the point
    // and a about 117 px, yet a is chosen because it was made first. The third enemy loses with
    // 0.6.
    EXPECT_EQ(instance_nearest_with_line_of_sight(r.g, 960, 500, k, 500), a) << "a tie keeps the earlier one";
    // At about 451 px it is within the reach of 600 and has the lowest position, so only the wall
    // can rule it out. Moved to x 1100, in front of the wall, it is chosen at once.
    td_enemy* hidden = make(1400, 400, 0.1);
    EXPECT_EQ(instance_nearest_with_line_of_sight(r.g, 960, 500, k, 600), a) << "the wall hides the most advanced";
    hidden->x = 1100;
    EXPECT_EQ(instance_nearest_with_line_of_sight(r.g, 960, 500, k, 600), hidden);
    // The optional filter removes candidates before the choice, so the answer falls back to a.
    EXPECT_EQ(instance_nearest_with_line_of_sight(r.g, 960, 500, k, 600, [&](const Instance& i) { return &i != hidden; }), a);
    (void)b;
}

struct TurretRoom : TdRoom {
    TurretRoom(int difficulty, bool wave = true) : TdRoom("td_enemy_spawner", difficulty) {
        create_named(g, "td_turret_basic", 960, 1020, "MiniGames");
        // One row far ahead: the table is never empty, so the room is not won under the test.
        s().li_time = {1e9}, s().li_enemy = {"td_enemy"}, s().li_path = {0};
        // With wave false the clock keeps waiting for the player's first move, which lets the
        // tests check turrets before the waves.
        if (wave) start_waves();
        frames(2);
    }
    td_turret_parent* turret() { return g.first<td_turret_parent>(); }
    td_enemy* enemy_at(double x, double y) {
        auto* e = dynamic_cast<td_enemy*>(create_named(g, "td_enemy", x, y, "Traps"));
        // Without its alarm the enemy stays where it was made, and its huge hp keeps it alive as a
        // target however many shots land.
        e->alarm[0] = -1;
        e->hp = e->hp_max = 1e9;
        return e;
    }
    // The snail falls onto the turret (down = false: it walks on from the side).
    void land(bool down = true) {
        player& pl = *p();
        pl.y = turret()->y - 10;
        // A previous y 5 px higher marks a fall onto the turret; an equal one marks a sideways
        // step. The touch is called directly, so no frame has to pass.
        pl.yprevious = down ? pl.y - 5 : pl.y;
        pl.x = turret()->x;
        turret()->touch_player(pl);
    }
};

TEST(TowerDefenseTurrets, RetriesEverySixtyToSeventyUnitsAndFiresAtTheDifficultysRate) {
    {
        TurretRoom r(2);
        // About 1174 px from the turret and out of its reach, so it finds no target and sets the
        // retry delay. The lower bound allows for one unit already counted down.
        r.enemy_at(1800, 200);
        r.frames(1);
        const double c = r.turret()->cooldown;
        EXPECT_GE(c, 60 - 1);
        EXPECT_LT(c, 70);
        EXPECT_EQ(r.count("td_basic_projectile"), 0);
    }
    for (auto [difficulty, interval] : {std::pair{0, 50}, std::pair{3, 30}}) {
        SCOPED_TRACE(difficulty);
        TurretRoom r(difficulty);
        r.enemy_at(960, 800);
        int shots = 0, first = -1, last = -1;
        for (int f = 0; f < 400; ++f) {
            const int before = r.count("td_basic_projectile");
            r.frames(1);
            if (r.count("td_basic_projectile") > before) {
                if (first < 0) first = f;
                last = f;
                ++shots;
            }
            // Projectiles are removed after every frame, so the next shot always shows as a rise
            // in the count and none reaches the target.
            r.g.each(r.g.kinds.id_of<td_basic_projectile>(), [](Instance& i) { i.instance_destroy(); });
        }
        ASSERT_GT(shots, 3);
        // The average gap between shots: eight shots over 350 frames give 350 / 7 = 50. The
        // assertion above keeps the divisor from being zero.
        EXPECT_EQ((last - first) / (shots - 1), interval);
    }
}

TEST(TowerDefenseTurrets, ALandingFromAboveChangesOnceAndNeverSideways) {
    TurretRoom r(2, false);
    r.frames(25);
    r.land(false);
    EXPECT_TRUE(r.g.first<td_turret_basic>()) << "walking on sideways changes nothing";
    // Each accepted landing moves the turret one step round the cycle basic, spash, sniper, basic.
    // It also starts a 20-frame lock, which reads 19 one frame later. The turret is looked up
    // again each time because its kind changes.
    r.land();
    ASSERT_TRUE(r.g.first<td_turret_spash>()) << "landings work before the waves too";
    r.frames(1);
    EXPECT_EQ(r.turret()->canswitchin, 19);
    r.land();
    EXPECT_TRUE(r.g.first<td_turret_spash>()) << "not again within 20 frames";
    r.frames(20);
    r.land();
    EXPECT_TRUE(r.g.first<td_turret_sniper>());
    r.frames(21);
    r.land();
    EXPECT_TRUE(r.g.first<td_turret_basic>());
    // A jammed turret is re-enabled and guarded, not changed.
    r.frames(21);
    // Jammed by hand after the lock has run out, so the landing would otherwise change the kind.
    // It repairs instead, guards the turret for 600 frames and sets a shorter lock of 5.
    r.turret()->enabled = false;
    r.land();
    ASSERT_TRUE(r.g.first<td_turret_basic>());
    EXPECT_TRUE(r.turret()->enabled);
    EXPECT_EQ(r.turret()->jam_protection_timer, 600);
    EXPECT_EQ(r.turret()->canswitchin, 5);
}

TEST(TowerDefenseTurrets, TurretsWaitForTheWavesAndASplashShotIntoAWallHurtsNobody) {
    TurretRoom r(2, false);
    // The same spot at which the fire-rate test gets its shots, so the target is in reach and only
    // the waiting waves can hold the turret back.
    td_enemy* e = r.enemy_at(960, 800);
    r.frames(120);
    EXPECT_EQ(r.count("td_basic_projectile"), 0);
    EXPECT_EQ(r.turret()->cooldown, -1);

    EnemyRoom w({placed("player", 100, 1000, 1, 1, 0, "Player"), test::wall_at(1200, 0, 1, 17)}, 2);
    w.frames(1);
    auto* target = dynamic_cast<td_enemy*>(create_named(w.g, "td_enemy", 1500, 500, "Traps"));
    target->alarm[0] = -1;
    target->hp = target->hp_max = 100;
    auto* s = dynamic_cast<td_projectile_parent*>(create_named(w.g, "td_spasher_projectile", 1100, 500, "MiniGames"));
    // Flies right at 12 px a frame and meets the wall 100 px away after about nine frames. The
    // target stands behind the wall, and a hit would show plainly as 50 of its 100 hp.
    s->motion_set(0, 12);
    s->damage = 50;
    w.frames(30);
    EXPECT_EQ(w.count("td_spasher_projectile"), 0);
    EXPECT_EQ(target->hp, 100);
    (void)e;
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// The debug shortcut (read only in a debug build): every terminal, the main one too, becomes a
// basic turret where it stood.
TEST(TowerDefenseConsoles, TheShortcutTurnsEveryTerminalIntoABasicTurret) {
    test::EnemyRoom r({placed("player", 100, 1000, 1, 1, 0, "Player"), placed("td_console", 600, 1020, 1, 1, 0, "MiniGames"),
                       placed("td_console", 900, 1020, 1, 1, 0, "MiniGames"),
                       placed("td_console_main", 1500, 1020, 1, 1, 0, "MiniGames")},
                      2);
    r.frames(2);
    td_consoles_to_basic_turrets(r.g);
    r.frames(1);
    EXPECT_EQ(r.count("td_console"), 0);
    EXPECT_EQ(r.count("td_console_main"), 0);
    auto turrets = r.g.all<td_turret_basic>();
    // Asserted before indexing. The turrets come in the order of the terminals, so index 0 stands
    // at the first console's x and index 2 at the main one's.
    ASSERT_EQ(turrets.size(), 3u);
    EXPECT_EQ(turrets[0]->x, 600);
    EXPECT_EQ(turrets[2]->x, 1500);
}

}  // namespace
}  // namespace vk
