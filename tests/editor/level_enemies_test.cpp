// The enemies and tower-defence pieces of editor levels, each built in the editor, saved and played
// through the play load: the powered snowman and its snowballs, the wave spawner and the turret.
#include <gtest/gtest.h>

#include <cmath>

#include "core/globals.hpp"
#include "editor/editor_world.hpp"
#include "minigames/editor_enemies.hpp"
#include "editor/play_load.hpp"
#include "editor_fixture.hpp"
#include "elements/enemy_common.hpp"
#include "minigames/minigames.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

// The constructor starts a new campaign first, so the level that the tests build has a campaign to
// be saved in and played from.
struct LevelEnemies : ::testing::Test, test::EditorRoom {
    LevelEnemies() { leveleditor_new_campaign(g(), false, false); }
    // Steps frames until the load job ends, at most 40, so a stuck job fails the room check
    // instead of hanging. A failed ASSERT in here leaves only this helper and the test goes on,
    // which is why tests check the objects they fetch afterwards.
    void save_and_play() {
        ASSERT_NE(leveleditor_play_current_level(g(), true), nullptr);
        for (int i = 0; i < 40 && level_job_running(g()); ++i) h.frames(1);
        h.frames(1);
        ASSERT_EQ(g().room_name(), "level_editor_play_mode");
    }
    // One wall stretched 32 times serves as the floor. Its origin is at y 960, so the player
    // placed at 930 starts just above it.
    void floor_and_player(double px = 150) {
        place("player", px, 930);
        place("wall", 0, 960)->image_xscale = 32;
    }
    // Gives null when there is no instance and also when there are several, so a non-null result
    // proves there is exactly one.
    template <class K>
    K* one() {
        auto v = g().all(g().kinds.id_of<K>());
        return v.size() == 1 ? static_cast<K*>(v[0]) : nullptr;
    }
    // Keeps the order in which the game lists the instances. Tests index the result and count on
    // that matching the order of placement.
    template <class K>
    std::vector<K*> all() {
        std::vector<K*> out;
        for (Instance* i : g().all(g().kinds.id_of<K>())) out.push_back(static_cast<K*>(i));
        return out;
    }
    // Looked up afresh on each call instead of being kept, because the waits for a respawn allow
    // for a moment with no player.
    player* snail() { return find_player(g()); }
    // A generator wired to the placeholder, so the object is powered from the start.
    void power(lvlobj_parent* p) {
        // The generator is an anchor in the same column near the top of the level, marked through
        // its power_generator property. The wire runs from it to the given object, and both must
        // exist before the level is saved.
        lvlobj_parent* gen = place("anchor", p->x, 120);
        (*gen->map_properties)["power_generator"] = 1.0;
        ASSERT_TRUE(lvlwire_create(g(), gen->handle(), p->handle()));
    }
    // An editor path of id 0 through the points given.
    void path(std::initializer_list<std::pair<double, double>> pts) {
        // Each point is a path_tool object of its own; the shared path_id joins them, and they are
        // placed in the order given.
        for (const auto& [px, py] : pts) (*place("path_tool", px, py)->map_properties)["path_id"] = 0.0;
    }
};

// ---------------------------------------------------------------- the snowman

TEST_F(LevelEnemies, TheSnowmanTakesAQuarterPerPlainGunShotAndIsOutAfterTheEighth) {
    floor_and_player();
    place("snowman_mafia", 900, 900);
    save_and_play();
    auto* s = one<mafia_snowman_editor>();
    ASSERT_NE(s, nullptr);
    // Eight shots for 2 hit points make 0.25 a shot: after the seventh 0.25 is left, and the
    // eighth brings it to 0.
    EXPECT_DOUBLE_EQ(s->hp, 2);
    EXPECT_DOUBLE_EQ(s->hp_max, 2);
    h.frames(30);  // standing on the floor
    for (int shot = 1; shot <= 8; ++shot) {
        // Checked before each shot, so the test also fails if the snowman goes down earlier than
        // the eighth.
        ASSERT_FALSE(s->dead) << shot;
        // The shot is created on the snowman itself, so one frame is enough for it to hit.
        create_named(g(), "sh_projectile", s->x, s->y - 40, "Player");
        h.frames(1);
    }
    // The defeated snowman is moved away and not destroyed, so the pointer stays valid here and
    // after the respawn below.
    EXPECT_TRUE(s->dead);
    EXPECT_LT(s->x, -1000000) << "moved out of the level";
    EXPECT_GT(g().state<Globals>().screenshake, 10);
    // A respawn brings it back whole at its place.
    player_death(*snail(), 0, 0);
    // Waits for the respawn, at most 90 frames. A dead value of 0 or more means the snail is dead,
    // and the null check covers frames in which there is no player.
    for (int i = 0; i < 90 && (!snail() || snail()->dead >= 0); ++i) h.frames(1);
    EXPECT_FALSE(s->dead);
    EXPECT_DOUBLE_EQ(s->hp, 2);
    EXPECT_NEAR(s->x, s->xstart, 1e-9);
}

TEST_F(LevelEnemies, AnUnpoweredSnowmanNeverThrowsAPoweredOneAimsByItsChance) {
    floor_and_player(1500);
    // Placed first and left without a wire, so it is index 0 below; the two powered ones follow as
    // 1 and 2.
    lvlobj_parent* idle = place("snowman_mafia", 300, 900);
    (*idle->map_properties)["fire_chance"] = 0.025;
    const struct {
        double x, chance;
    } cases[] = {{600, 0.0}, {900, 1.0}};
    for (const auto& c : cases) {
        lvlobj_parent* p = place("snowman_mafia", c.x, 900);
        (*p->map_properties)["fire_chance"] = 0.025;
        (*p->map_properties)["fire_at_player_chance"] = c.chance;
        power(p);
    }
    save_and_play();
    auto men = all<mafia_snowman_editor>();
    ASSERT_EQ(men.size(), 3u);
    int thrown[3] = {0, 0, 0};
    for (int f = 0; f < 1500; ++f) {
        h.frames(1);
        // The snail is put back after each frame, so the aimed throws have a fixed target at
        // (1500, 700) to be compared with.
        snail()->x = 1500;
        snail()->y = 700;
        g().each<snowman_shot_editor>([&](snowman_shot_editor& b) {
            for (int k = 0; k < 3; ++k) {
                // A shot belongs to the snowman whose arm is within 1 pixel of where the shot
                // started. The snowmen stand 300 apart, so no shot can match two of them.
                if (std::fabs(b.xstart - men[k]->arm_x) > 1) continue;
                ++thrown[k];
                const double d = b.direction();
                if (k == 1) {
                    // Unaimed throws stay within 15 degrees of 0, and directions wrap at 360, so
                    // the range has two parts: up to 15 and from 345.
                    EXPECT_TRUE(d <= 15 + 1e-9 || d >= 345 - 1e-9) << d;
                } else if (k == 2) {
                    const double at = point_direction(b.xstart, b.ystart, 1500, 700);
                    // remainder folds the difference into -180 to 180, so directions on both sides
                    // of 0 compare properly: 359 against 2 gives -3, not 357.
                    EXPECT_LE(std::fabs(std::remainder(d - at, 360.0)), 5 + 1e-6) << d;
                }
            }
        });
        // Removed once counted, so that a shot is not counted again in the next frame and does not
        // fly on to the snail.
        g().each<snowman_shot_editor>([](snowman_shot_editor& b) { b.instance_destroy(); });
    }
    EXPECT_EQ(thrown[0], 0) << "not powered";
    EXPECT_GT(thrown[1], 5);
    EXPECT_GT(thrown[2], 5);
    EXPECT_TRUE(exists_named(g(), "snowman_shot_renderer"));
}

TEST_F(LevelEnemies, ASnowmanRidesABeltAtItsSpeedAndUnderWaterAtAFractionOfIt) {
    for (double theme : {0.0, 2.0}) {
        // Each theme gets a room of its own, so that nothing from the first run, such as the belt
        // speed or the level's theme, reaches the second. The fixture's own room is not used.
        test::EditorRoom room;
        leveleditor_new_campaign(room.g(), false, false);
        room.rec("player").property("ltyp")->value = theme;
        room.place("player", 150, 930);
        room.place("wall", 0, 960)->image_xscale = 32;
        room.place("conveyor", 600, 900)->image_xscale = 10;
        room.place("snowman_mafia", 700, 860);
        ASSERT_NE(leveleditor_play_current_level(room.g(), true), nullptr);
        for (int i = 0; i < 40 && level_job_running(room.g()); ++i) room.h.frames(1);
        auto v = room.g().all(room.g().kinds.id_of<mafia_snowman_editor>());
        ASSERT_EQ(v.size(), 1u);
        auto* s = static_cast<mafia_snowman_editor*>(v[0]);
        // The belts' speed as the level styler leaves it may be none at the test's difficulty.
        Globals& gl = room.g().state<Globals>();
        // Set after the load has finished, because the load could overwrite an earlier value. A
        // speed of 0 would also make the ratio below a division by zero.
        gl.conveyor_belt_speed = 8;
        const double belt = gl.conveyor_belt_speed * gl.conveyor_belt_direction;
        room.h.frames(theme == 0 ? 30 : 100);
        // A ratio includes the belt's direction, so the test holds whichever way the belt runs.
        // With a belt speed of 8 the snowman moves at 8 in theme 0 and at about 5.04 in theme 2.
        EXPECT_NEAR(s->hspeed / belt, theme == 0 ? 1.0 : 0.63, 0.01) << "theme " << theme;
    }
}

TEST_F(LevelEnemies, AnEditorSnowballKillsTheSnailAndEndsAtAWall) {
    floor_and_player();
    place("snowman_mafia", 900, 900);
    save_and_play();
    Instance* ball = create_named(g(), "snowman_shot_editor", 600, 500, "Spikes");
    ASSERT_NE(ball, nullptr);
    // From y 500 at 10 a frame the ball covers the 460 pixels to the floor in about 46 frames,
    // well within the 60 given.
    ball->motion_set(270, 10);  // down into the floor
    // The handle is kept because the pointer must not be used once the ball is destroyed; looking
    // up the handle then gives null.
    const Handle hb = ball->handle();
    h.frames(60);
    EXPECT_EQ(g().get(hb), nullptr);
    Instance* hit = create_named(g(), "snowman_shot_editor", snail()->x, snail()->y, "Spikes");
    ASSERT_NE(hit, nullptr);
    h.frames(1);
    EXPECT_GE(snail()->dead, 0);
}

// ---------------------------------------------------------------- the spawner

TEST_F(LevelEnemies, TheSpawnerCountsFromItsFirstPoweredStepAndShowsTheSecondsLeft) {
    floor_and_player();
    const struct {
        // The text is read after one counted step and rounds down: 59 of 60 frames left show as
        // 0:00, and 599 of 600, just under ten seconds, as 0:09.
        double seconds;
        const char* first;
    } cases[] = {{1, "0:00"}, {10, "0:09"}};
    for (const auto& c : cases) {
        lvlobj_parent* p = place("td_enemy_spwaner", 600 + 300 * c.seconds / 10, 600);
        (*p->map_properties)["act_time"] = c.seconds;
    }
    path({{300, 300}, {1500, 300}});
    save_and_play();
    auto sp = all<editor_enemy_spawner>();
    ASSERT_EQ(sp.size(), 2u);
    h.frames(5);
    for (auto* s : sp) EXPECT_FALSE(s->timer_started) << "waits for power";
    // Power for a single step only: the countdown goes on.
    for (auto* s : sp) s->powered = true;
    h.frames(1);
    for (auto* s : sp) s->powered = false;
    EXPECT_EQ(sp[0]->countdown_text(), "0:00");
    EXPECT_EQ(sp[1]->countdown_text(), "0:09");
    // With the powered step above, these 58 frames make 59 counted steps, one short of the full
    // second.
    h.frames(58);
    EXPECT_FALSE(sp[0]->has_activated) << "59 steps counted";
    h.frames(1);
    EXPECT_TRUE(sp[0]->has_activated) << "the 60th step";
    EXPECT_EQ(g().count(g().kinds.id_of<td_enemy>()), 0);
    h.frames(1);
    // Exactly one, since the ten-second spawner is still counting down at this point.
    EXPECT_EQ(g().count(g().kinds.id_of<td_enemy>()), 1) << "the first enemy a frame later";
    EXPECT_EQ(sp[0]->countdown_text(), "0:00");
}

TEST_F(LevelEnemies, AWaveLeavesEveryDelayAndItsSpawnerFeedsPowerOnceTheLastHasLeftPlay) {
    floor_and_player();
    lvlobj_parent* p = place("td_enemy_spwaner", 600, 600);
    (*p->map_properties)["act_time"] = 1.0;
    (*p->map_properties)["enemies_to_spawn"] = 3.0;
    (*p->map_properties)["spawn_delay"] = 20.0;
    (*p->map_properties)["enemy_hp_multi"] = 2.0;
    power(p);
    // An anchor wired behind the spawner, to see whether the power that the spawner gives at the
    // end reaches the next object.
    lvlobj_parent* lamp = place("anchor", 1200, 300);
    ASSERT_TRUE(lvlwire_create(g(), p->handle(), lamp->handle()));
    path({{300, 300}, {1500, 300}});
    save_and_play();
    auto* s = one<editor_enemy_spawner>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->powered);
    // One second is 60 steps, so 80 frames leave some room for the start without hiding a spawner
    // that does not activate.
    for (int i = 0; i < 80 && !s->has_activated; ++i) h.frames(1);
    ASSERT_TRUE(s->has_activated);
    std::vector<int> born;
    const KindId enemy = g().kinds.id_of<td_enemy>();
    for (int f = 1; f <= 60; ++f) {
        // Comparing the count around a single frame gives the frame of each birth: the first
        // directly after activation, then one every 20 frames, so 1, 21 and 41.
        const int before = g().count(enemy);
        h.frames(1);
        if (g().count(enemy) > before) born.push_back(f);
    }
    EXPECT_EQ(born, (std::vector<int>{1, 21, 41}));
    EXPECT_EQ(s->spawned_enemies.size(), 3u);
    auto enemies = g().all(enemy);
    ASSERT_EQ(enemies.size(), 3u);
    // The multiplier is 2, so 20 here means 10 hit points without it.
    EXPECT_DOUBLE_EQ(static_cast<td_enemy*>(enemies[0])->hp_max, 20) << "hit points times the multiplier";
    EXPECT_GE(static_cast<td_enemy*>(enemies[0])->path_index, 0) << "on the editor path";
    EXPECT_FALSE(s->power_generator);
    // Two of the three go first, so the check that follows shows that a partly cleared wave does
    // not yet give power.
    enemies[0]->instance_destroy();
    enemies[1]->instance_destroy();
    h.frames(2);
    EXPECT_FALSE(s->power_generator) << "one still in play";
    enemies[2]->instance_destroy();
    h.frames(2);
    EXPECT_TRUE(s->power_generator);
    // The lamp is the last anchor in the list because power() placed the generator's anchor before
    // it.
    auto* a = static_cast<powerable_parent*>(g().get(rec("anchor").li_placed_instances.back()));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->powered) << "the next link of the chain";
    // The respawn puts it back to waiting.
    player_death(*snail(), 0, 0);
    for (int i = 0; i < 90 && (!snail() || snail()->dead >= 0); ++i) h.frames(1);
    EXPECT_FALSE(s->power_generator);
    EXPECT_FALSE(s->has_activated);
    EXPECT_DOUBLE_EQ(s->enemies_to_spawn, 3);
}

TEST_F(LevelEnemies, EachEnemyTypeSpawnsItsKindAndAMissingPathEndsTheWaveAtOnce) {
    floor_and_player();
    const char* kinds[] = {"td_enemy", "td_enemy_small", "td_enemy_big", "td_enemy_jammer", "td_bubble_small",
                           "td_bubble_big"};
    for (int t = 0; t < 6; ++t) EXPECT_STREQ(editor_enemy_spawner::kind_of_type(t), kinds[t]) << t;
    // A number outside the six known types falls back to the plain enemy.
    EXPECT_STREQ(editor_enemy_spawner::kind_of_type(9), "td_enemy");
    lvlobj_parent* p = place("td_enemy_spwaner", 600, 600);
    (*p->map_properties)["act_time"] = 1.0;
    (*p->map_properties)["enemy_type"] = 5.0;
    (*p->map_properties)["enemies_to_spawn"] = 2.0;
    (*p->map_properties)["path_id"] = 7.0;  // no path of that id
    power(p);
    save_and_play();
    auto* s = one<editor_enemy_spawner>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->enemy_type_to_spawn, "td_bubble_big");
    // Power can come only after the countdown of 60 steps, so the limit of 120 frames covers that
    // and the two spawns after it.
    for (int i = 0; i < 120 && !s->power_generator; ++i) h.frames(1);
    EXPECT_TRUE(s->power_generator) << "every enemy went at once";
    EXPECT_EQ(g().count(g().kinds.id_of<td_enemy>()), 0);
}

// ---------------------------------------------------------------- the turret

struct TurretLanding : LevelEnemies {
    // Null until play_turret has loaded the level; land() uses it without a check, so play_turret
    // must come first.
    td_turret_editor* t = nullptr;
    // Sets the properties on the placeholder before the save, so the type and the lock reach the
    // turret through the level file, as they would in a real level.
    void play_turret(double type, double changeable) {
        floor_and_player();
        lvlobj_parent* p = place("td_turret", 900, 930);
        (*p->map_properties)["turret_type"] = type;
        (*p->map_properties)["can_be_changed"] = changeable;
        save_and_play();
        t = one<td_turret_editor>();
        ASSERT_NE(t, nullptr);
        h.frames(3);
    }
    // The snail falling onto the turret's top.
    void land() {
        player* p = snail();
        p->x = t->x;
        p->y = t->y - 30;
        // A previous position 5 higher makes this contact a fall from above. touch_player is
        // called directly, so landing takes no frame and the turret's timers do not advance.
        p->yprevious = p->y - 5;
        t->touch_player(*p);
        // Away again, so that the frames after do not touch it.
        p->x = 150;
        p->y = 930;
        p->hspeed = p->vspeed = 0;
    }
};

TEST_F(TurretLanding, LandingCyclesBasicSplashSniperAtMostEveryTwentyFrames) {
    play_turret(0, 1);
    EXPECT_EQ(t->projectile, "td_basic_projectile");
    EXPECT_DOUBLE_EQ(t->default_turret_type, 0);
    const struct {
        double type, range, cooldown_max;
        const char* projectile;
    } cycle[] = {{1, 500, 60, "td_spasher_projectile"}, {2, 50000, 360, "td_sniper_projectile"},
                 {0, 500, 20, "td_basic_projectile"}};
    for (const auto& c : cycle) {
        // Twenty frames must pass between switches. The second land() of each round follows with
        // no frame in between, so it must change nothing.
        h.frames(20);
        land();
        EXPECT_DOUBLE_EQ(t->turret_type, c.type);
        EXPECT_DOUBLE_EQ(t->range, c.range);
        EXPECT_DOUBLE_EQ(t->cooldown_max, c.cooldown_max);
        EXPECT_EQ(t->projectile, c.projectile);
        if (c.type == 2) {
            // The sniper starts with a cooldown of 150, less than its full 360, so it neither
            // fires at once nor waits a whole cycle.
            EXPECT_DOUBLE_EQ(t->cooldown, 150) << "the sniper's first shot waits";
        }
        land();
        EXPECT_DOUBLE_EQ(t->turret_type, c.type) << "too soon after the last switch";
    }
    // The room reset returns it to its placed type.
    h.frames(20);
    // The cycle above ended at type 0, so this landing moves the turret to 1 and gives the reset
    // something to undo.
    land();
    ASSERT_DOUBLE_EQ(t->turret_type, 1);
    player_death(*snail(), 0, 0);
    for (int i = 0; i < 90 && (!snail() || snail()->dead >= 0); ++i) h.frames(1);
    EXPECT_DOUBLE_EQ(t->turret_type, 0);
    EXPECT_EQ(t->projectile, "td_basic_projectile");
}

TEST_F(TurretLanding, ALockedTurretNeitherCyclesNorWakesFromAJam) {
    play_turret(2, 0);
    EXPECT_EQ(t->projectile, "td_sniper_projectile");
    // Longer than the 20 frames between switches, so that it is the lock and not the waiting time
    // that keeps the type.
    h.frames(25);
    land();
    EXPECT_DOUBLE_EQ(t->turret_type, 2);
    EXPECT_GE(t->drawrange, 2) << "it still shows its range";
    // Set directly in place of a jamming enemy, which keeps the test down to the turret's own
    // reaction.
    t->enabled = false;  // jammed
    h.frames(25);
    land();
    EXPECT_FALSE(t->enabled);
    player_death(*snail(), 0, 0);
    for (int i = 0; i < 90 && (!snail() || snail()->dead >= 0); ++i) h.frames(1);
    EXPECT_TRUE(t->enabled) << "only the room reset enables it";
}

TEST_F(TurretLanding, AJammedChangeableTurretIsWokenByALandingAndProtected) {
    play_turret(0, 1);
    h.frames(25);
    t->enabled = false;
    land();
    EXPECT_TRUE(t->enabled);
    // The landing is used up by the waking: the turret comes back as it was, and a later landing
    // is needed to switch it.
    EXPECT_DOUBLE_EQ(t->turret_type, 0) << "waking is not a switch";
    // 600 frames are ten seconds at 60 frames a second.
    EXPECT_DOUBLE_EQ(t->jam_protection_timer, 600);
}

}  // namespace
}  // namespace vk
