// The play-start hand-over: the conversions of the scripts (seconds to frames, defaults of missing
// keys, the door's inversion, the laser's end points, the bits of a trigger), the automatic one
// dropping keys its record lacks, and the gun pickups' scripts as the game's setup installs them.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/handover.hpp"
#include "editor_fixture.hpp"
#include "elements/hazards_standing.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

// Tests create an instance, give a record's script some values through run_prepforplay, then read
// what arrived in the instance's handed map or in its own fields.
struct Handover : ::testing::Test, test::EditorRoom {
    // The default position matters to nothing but the laser test, which passes it explicitly
    // because its end points are measured from it.
    lvl_play_placeholder* stand_in(double x = 300, double y = 600) {
        return g().create<lvl_play_placeholder>(x, y, "Instances");
    }
};

TEST_F(Handover, ScriptsConvertWhatTheyHandOver) {
    // Worked values: 2.5 seconds times 60 frames gives 150, a cooldown of 3 gives 180, and a jump
    // probability of 30 arrives as 100 - 30 = 70. Collide flags of 5 are binary 101, so the player
    // bit (1) and the ball bit (4) are set while the path bit (2) is clear. An empty value list
    // checks the defaults.
    const struct {
        const char* record;
        HandoverValues values;
        const char* field;
        double expected;
    } cases[] = {
        {"door", {}, "door_speed", 0.05},
        {"door", {}, "glass", 0},
        {"door", {{"door_speed", 0.2}, {"glass", 1}}, "door_speed", 0.2},
        {"power_timer", {{"time", 2.5}}, "timer_delay", 150},
        {"power_timer", {{"time", 1}, {"visible", 0}}, "visible", 0},
        {"speed_booster", {{"s_cooldown", 3}}, "s_cooldown", 180},
        {"basket", {{"forgive", 2}}, "droprange", 60},
        {"race_arrow", {}, "decal_sprite", 0},
        {"ball", {{"bouncefactorother", 0.95}}, "bouncefactor", 0.95 * 0.73684210526},
        {"target", {{"hp", 12}}, "hp_max", 12},
        {"enemy", {{"jump_probability", 30}, {"move_timer", 1.2}}, "jump_probability", 70},
        {"enemy", {{"jump_probability", 30}, {"move_timer", 1.2}}, "move_timer", 72},
        {"enemy", {{"move_timer", 0.5}}, "move_timer_base", 30},
        {"trigg_player", {{"collideflags", 5}, {"stopwhenexit", 2}}, "doPlayerCollisions", 1},
        {"trigg_player", {{"collideflags", 5}, {"stopwhenexit", 2}}, "doPathCollisions", 0},
        {"trigg_player", {{"collideflags", 5}, {"stopwhenexit", 2}}, "doBallCollisions", 1},
        {"trigg_player", {{"collideflags", 5}, {"stopwhenexit", 2}}, "stopwhenexit", 1},
        // Flags no integer holds (a hacked level) set none, with nothing undefined on the way.
        {"trigg_player", {{"collideflags", 1e300}}, "doPlayerCollisions", 0},
        {"trigg_player", {{"collideflags", -1e300}}, "doBallCollisions", 0},
        {"trigg_player", {{"collideflags", NAN}}, "doPathCollisions", 0},
        {"trigg_player", {{"collideflags", -1}}, "doPlayerCollisions", 0},
        {"antenna", {{"coru", 1}}, "corrupted_at_start", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.field);
        lvl_play_placeholder* o = stand_in();
        run_prepforplay(g(), *o, c.values, rec(c.record));
        // Checked first because at() throws on a missing key. A failed ASSERT also leaves the
        // test, so the cases after it do not run.
        ASSERT_TRUE(o->handed.count(c.field));
        EXPECT_NEAR(o->handed.at(c.field), c.expected, 1e-9);
    }
}

TEST_F(Handover, ADeadlyBubbleSavedWithoutItsSpeedRisesAtTheEntrysDefault) {
    // The expected factor is 0.5 + 0.166 * fakediff, with fakediff two steps up at speed 3 and
    // zero at speed 1. A missing speed must equal speed 3: -4 * 0.832 = -3.328.
    const struct {
        HandoverValues values;
        double factor, fakediff;
    } cases[] = {{{}, 0.5 + 2 * 0.166, 2}, {{{"speed", 1}}, 0.5, 0}, {{{"speed", 3}}, 0.5 + 2 * 0.166, 2}};
    for (const auto& c : cases) {
        auto* b = dynamic_cast<deadly_bubble*>(g().create_by_name("deadly_bubble", 300, 600, "Instances"));
        ASSERT_NE(b, nullptr);
        // Set before the script runs, because the script scales the speed the bubble already has.
        b->vspeed = -4;
        run_prepforplay(g(), *b, c.values, rec("deadly_bubble"));
        EXPECT_NEAR(b->vspeed, -4 * c.factor, 1e-9);
        EXPECT_NEAR(b->fakediff, c.fakediff, 1e-9);
    }
}

TEST_F(Handover, AnInvertedDoorStartsOpen) {
    lvl_play_placeholder* o = stand_in();
    // A scale other than 1 shows that the placed height is handed over as yscale before the
    // instance's own scale is flattened to 0.
    o->image_yscale = 3;
    run_prepforplay(g(), *o, {{"invert", 1}}, rec("door"));
    EXPECT_EQ(o->handed.at("yscale"), 3);
    EXPECT_EQ(o->image_yscale, 0);
}

TEST_F(Handover, TheLaserBeamRunsAcrossItsAngle) {
    // The beam starts 30 from the placeholder along its angle and runs 60 * yscale at a right
    // angle to that. At angle 0 and yscale 2 it starts at (330, 600) and ends 120 further down at
    // (330, 720); at 90 it starts above and runs right, since y grows downwards.
    const struct {
        double angle, yscale, x1, y1, x2, y2;
    } cases[] = {{0, 2, 330, 600, 330, 720}, {90, 1, 300, 570, 360, 570}, {180, 1, 270, 600, 270, 540}};
    for (const auto& c : cases) {
        lvl_play_placeholder* o = stand_in(300, 600);
        o->image_angle = c.angle;
        o->image_yscale = c.yscale;
        run_prepforplay(g(), *o, {{"interval", 4}, {"enabled", 1}}, rec("laser"));
        EXPECT_NEAR(o->handed.at("x1"), c.x1, 1e-9) << c.angle;
        EXPECT_NEAR(o->handed.at("y1"), c.y1, 1e-9) << c.angle;
        EXPECT_NEAR(o->handed.at("x2"), c.x2, 1e-9) << c.angle;
        EXPECT_NEAR(o->handed.at("y2"), c.y2, 1e-9) << c.angle;
    }
}

TEST_F(Handover, TheAutomaticOneSetsOnlyTheRecordsOwnKeys) {
    lvl_play_placeholder* o = stand_in();
    // One key belongs to the record and one does not, so a single run shows both the copying and
    // the dropping.
    run_prepforplay(g(), *o, {{"copy_distance", 250}, {"no_such_key", 7}}, rec("evil_snail"));
    EXPECT_EQ(o->handed.at("copy_distance"), 250);
    EXPECT_EQ(o->handed.count("no_such_key"), 0u);
}

TEST_F(Handover, BreakableBlocksTakeTheLevelWideValues) {
    // These values are set on the records, not on an instance, and so apply to each block of the
    // kind.
    rec("destruct_wall").property("destructhp")->value = 4;
    rec("explode_wall").property("explodesize")->value = 2.5;
    lvl_play_placeholder* plain = stand_in();
    run_prepforplay(g(), *plain, {{"strs", 1}}, rec("destruct_wall"));
    EXPECT_EQ(plain->handed.at("hp"), 4);
    EXPECT_EQ(plain->handed.at("hp_max"), 4);
    EXPECT_EQ(plain->handed.at("only_react_to_straight_shots"), 1);
    lvl_play_placeholder* bomb = stand_in();
    // The instance's own explodesize of 9 must lose to the record's 2.5.
    run_prepforplay(g(), *bomb, {{"explodesize", 9}}, rec("explode_wall"));
    EXPECT_EQ(bomb->handed.at("explosive_scale"), 2.5);
    EXPECT_EQ(bomb->handed.count("only_react_to_straight_shots"), 0u);
}

// The gun pickups' hand-overs live with the mini games; the game's setup installs them.
TEST_F(Handover, TheGunPickupsGetTheirGunFromTheSetupsScripts) {
    // A guntype of 3 arrives as 4 while 1 stays 1, and the record without a gun gives -1 with no
    // guntype key at all. dont_despawn is the inverse of the despawn value.
    const struct {
        const char* record;
        HandoverValues values;
        double guntype;
        bool dont_despawn;
    } cases[] = {{"playergun", {{"guntype", 3}, {"despawn", 1}}, 4, false},
                 {"playergun", {{"guntype", 1}, {"despawn", 0}}, 1, true},
                 {"playergun_none", {{"despawn", 1}}, -1, false}};
    for (const auto& c : cases) {
        Instance* gun = create_named(g(), "sh_guneditor", 600, 600, "Player");
        ASSERT_NE(gun, nullptr);
        // The script writes to the pickup's own fields here, so the results are read by field name
        // and not from a handed map.
        run_prepforplay(g(), *gun, c.values, rec(c.record));
        EXPECT_EQ(field_real(*gun, "guntype"), c.guntype) << c.record;
        EXPECT_EQ(field_bool(*gun, "dont_despawn"), c.dont_despawn) << c.record;
    }
}

}  // namespace
}  // namespace vk
