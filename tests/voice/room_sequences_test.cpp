// The rooms' own voice sequences: the skill test and its results, the tutorial regions and the
// low-jump package, the opening story's pain room, the repeating-history timeline, the history
// scene's drones, the stay-with-Squid cadence after the final boss and the hat-bound regions, and
// the challenge and boss packages.
#include <gtest/gtest.h>

#include "core/level_table.hpp"
#include "elements/destructibles.hpp"
#include "runtime/by_name.hpp"
#include "styling/backgrounds.hpp"
#include "voice/room_packages.hpp"
#include "voice/story_voice.hpp"
#include "voice/tutorial_voice.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

struct SequenceRoom : VoiceRoom {
    using VoiceRoom::VoiceRoom;
    // Enters a room as a fade from `from` would.
    void enter(const std::string& room, const std::string& from) {
        gl().coming_from_room = g.room_id(from);
        g.goto_room(room);
        h.frames(1);
        if (!squid_face(g)) g.create_by_name("ai_representation", 0, 0, "Instances");
    }
    template <class K>
    K* make(double x = 0, double y = 0) {
        return static_cast<K*>(g.create_by_name(g.kinds.info(g.kinds.id_of<K>()).name, x, y, "Instances"));
    }
    // A region of kind K over the snail, of one cell.
    template <class K>
    K* region_at_snail() {
        K* r = make<K>(p()->x - 30, p()->y - 30);
        return r;
    }
    manual_door* door() { return static_cast<manual_door*>(g.create_by_name("manual_door", 1200, 600, "Instances")); }
    // Frames until `key` is recorded as played (at most limit), Squid silenced as soon as any line
    // plays, so each line's own waiting is what is counted (the frame in which the line before is
    // silenced included). -1 when it never plays.
    int frames_until_played(const std::string& key, int limit = 4000) {
        for (int n = 1; n <= limit; ++n) {
            h.frames(1);
            if (aivl_has_played(g, key)) return n;
            if (line_count() > 0) silence();
        }
        return -1;
    }
    void beaten(const std::string& room) { level_dat_set_beaten_on_diff(g, g.room_id(room), 0); }
};

// ---------------------------------------------------------------- the skill test

TEST(SkillTest, TheRaceTimeGivesTheDifficulty) {
    struct Case {
        int frames, difficulty;
    } cases[] = {{650, 3}, {699, 3}, {700, 2}, {999, 2}, {1000, 1}, {1650, 1}, {1700, 0}, {4000, 0}};
    for (const Case& c : cases) {
        SequenceRoom r;
        auto* t = r.make<aivl_p_skill_test>();
        t->race_started = true;
        r.h.frames(c.frames);
        EXPECT_EQ(r.gl().measured_difficulty, c.difficulty) << c.frames << " frames";
    }
    // Before the start line the value stands at 3.
    SequenceRoom r;
    r.make<aivl_p_skill_test>();
    r.gl().save_played_locakeys = {"tutorial_skill-test", "skill_test_after_leaving"};
    r.h.frames(1);
    EXPECT_EQ(r.gl().measured_difficulty, 3);
}

TEST(SkillTest, TheStartLineOpensTheDoorsStartsTheRaceAndPlaysOnEveryVisit) {
    SequenceRoom r;
    r.gl().save_speedrun_timer_game = 600;
    r.gl().save_played_locakeys = {"tutorial_skill-test-go", "tutorial_skill-test"};
    r.enter("T_05_skill_test", "T_04_before_test");
    auto* t = r.g.first<aivl_p_skill_test>();
    ASSERT_NE(t, nullptr);
    r.silence();
    r.h.frames(1);
    // The second visit: the opening that plays again (repeatable, so not recorded), then the start
    // line, re-enabled at creation.
    EXPECT_TRUE(t->played_opening);
    ASSERT_EQ(r.line_count(), 1);
    EXPECT_EQ(r.lines()[0]->current_keyword, "skill_test_after_leaving");
    EXPECT_FALSE(t->race_started);
    bool doors_closed = true;
    r.g.each<manual_door>([&](manual_door& d) { doors_closed = doors_closed && !d.open; });
    EXPECT_TRUE(doors_closed);
    r.silence();
    r.h.frames(1);
    EXPECT_TRUE(r.played("tutorial_skill-test-go"));
    EXPECT_TRUE(t->race_started);
    r.g.each<manual_door>([](manual_door& d) { EXPECT_TRUE(d.open); });
    EXPECT_TRUE(exists_named(r.g, "music_shooter"));
}

TEST(SkillTest, ABeatenRoomIsSkippedWithItsDoorsOpen) {
    SequenceRoom r;
    r.beaten("T_05_skill_test");
    r.gl().save_speedrun_timer_game = 600;
    r.enter("T_05_skill_test", "T_04_before_test");
    r.h.frames(1);
    EXPECT_FALSE(r.g.exists<aivl_p_skill_test>());
    EXPECT_FALSE(r.g.exists<aivl_trigger_parent>());
    EXPECT_TRUE(r.played("skill_test_level_again"));
    EXPECT_EQ(r.gl().measured_difficulty, -10);
    r.g.each<manual_door>([](manual_door& d) { EXPECT_TRUE(d.open); });
    EXPECT_TRUE(r.g.exists<manual_door>());
}

TEST(SkillTest, TheSpeedrunLineComesUnder55SecondsFromALevelOnly) {
    struct Case {
        double seconds;
        const char* from;
        bool line;
    } cases[] = {{54, "T_04_before_test", true}, {54, "level_select", false}, {55, "T_04_before_test", false}};
    for (const Case& c : cases) {
        SequenceRoom r;
        r.gl().save_speedrun_timer_game = c.seconds;
        r.enter("T_05_skill_test", c.from);
        EXPECT_EQ(r.played("speedrun_detected"), c.line) << c.seconds << " s from " << c.from;
        EXPECT_EQ(r.gl().player_seems_to_be_speedrunning, c.line) << c.seconds << " s from " << c.from;
    }
}

// ---------------------------------------------------------------- the results

TEST(TestResults, TheMeasuredDifficultyIsAppliedOnlyFromTheTestWithAutomaticDifficulty) {
    struct Case {
        const char* what;
        const char* from;
        bool automatic;
        int measured;
        int saved;            // save_difficulty afterwards (it starts at 0)
        const char* spoken;   // the first line, or nullptr for none
        bool doors_at_once;
    } cases[] = {
        {"from the test, automatic", "T_05_skill_test", true, 2, 2, "tutorial_test-difficulty:3", false},
        {"from the test, the best", "T_05_skill_test", true, 3, 3, "tutorial_test-difficulty:4", false},
        {"from the test, automatic off", "T_05_skill_test", false, 3, 0, "after_test_autodiff_off", false},
        {"from elsewhere", "S_01_lights", true, 3, 0, nullptr, true},
        {"after a manual change", "T_05_skill_test", true, -10, 0, nullptr, true},
        {"never measured", "T_05_skill_test", true, -1, 0, nullptr, true},
    };
    for (const Case& c : cases) {
        SequenceRoom r;
        r.gl().save_auto_difficulty = c.automatic;
        r.gl().measured_difficulty = c.measured;
        r.enter("T_06_test_results", c.from);
        manual_door* d = r.door();
        r.silence();
        r.gl().save_played_locakeys.clear();
        r.h.frames(2);
        EXPECT_EQ(r.gl().save_difficulty, c.saved) << c.what;
        EXPECT_EQ(d->open, c.doors_at_once) << c.what;
        if (c.spoken) EXPECT_TRUE(r.played(c.spoken)) << c.what;
        else EXPECT_EQ(r.line_count(), 0) << c.what;
        EXPECT_EQ(r.gl().save_difficulty_selection_unlocked, !c.doors_at_once) << c.what;
    }
}

TEST(TestResults, TheResultThenItsExplanationsAndTheDoorsOpen) {
    SequenceRoom r;
    r.gl().measured_difficulty = 0;
    r.enter("T_06_test_results", "T_05_skill_test");
    manual_door* d = r.door();
    r.silence();
    for (const char* k : {"tutorial_test-difficulty:1", "explaining_diff_names", "tutorial_test-difficulty-conclusion"}) {
        EXPECT_GT(r.frames_until_played(k, 50), 0) << k;
        EXPECT_FALSE(d->open) << k;
    }
    r.silence();
    r.h.frames(1);
    EXPECT_TRUE(d->open);
    EXPECT_EQ(test_result_key(3), "tutorial_test-difficulty:4");
}

// ---------------------------------------------------------------- tutorial regions

TEST(TutorialRegions, TheGetUpLinesWaitTheirThresholdsAfterEachOther) {
    SequenceRoom r;
    auto* reg = r.region_at_snail<aivl_t_intro_get_up>();
    // The entry runs on the 22nd frame inside; the inside operation counts from there.
    int at = 0;
    std::vector<int> gaps;
    for (const char* k : {"tutorialB_double-jump-01", "tutorialB_double-jump-02", "tutorialB_double-jump-03"}) {
        const int n = r.frames_until_played(k, 2000);
        ASSERT_GT(n, 0) << k;
        gaps.push_back(n);
        at += n;
    }
    // The count passes 240 on the 242nd frame inside; after each line it starts again at 0 and
    // counts every frame inside, Squid talking or not.
    EXPECT_EQ(gaps[0], 242);
    EXPECT_EQ(gaps[1], 481);
    EXPECT_EQ(gaps[2], 841);
    EXPECT_EQ(reg->in_trigger_time, 1);
}

TEST(TutorialRegions, TheImpossibleJumpTipsComeAfterSevenAndTwentyFiveDeaths) {
    struct Case {
        int deaths;
        const char* line;
        double timeout;
    } cases[] = {{7, nullptr, 0}, {8, "tutorialB_double-jump-01_B", 1800}, {26, "tutorialB_double-jump-01_B", 1800}};
    for (const Case& c : cases) {
        SequenceRoom r("T_02_first_jumpies");
        level_dat_add_deaths(r.g, r.g.room(), c.deaths);
        auto* reg = r.region_at_snail<aivl_impossible_jump1>();
        reg->tip_timeout = 0;
        r.h.frames(22);
        if (c.line) {
            // Repeatable: spoken, but not recorded as played.
            ASSERT_EQ(r.line_count(), 1) << c.deaths;
            EXPECT_EQ(r.lines()[0]->current_keyword, c.line) << c.deaths;
            EXPECT_GE(reg->tip_timeout, c.timeout - 1) << c.deaths;
        } else {
            EXPECT_EQ(r.line_count(), 0) << c.deaths;
        }
    }
    // The second tip: the first given, more than 25 deaths, the timeout run out.
    SequenceRoom r("T_02_first_jumpies");
    level_dat_add_deaths(r.g, r.g.room(), 26);
    auto* reg = r.region_at_snail<aivl_impossible_jump1>();
    reg->tip1_given = true;
    reg->tip_timeout = 0;
    r.h.frames(22);
    EXPECT_GE(reg->tip_timeout, 4199);
    ASSERT_EQ(r.line_count(), 1);
    EXPECT_EQ(r.lines()[0]->current_keyword, "tutorialB_double-jump-01_A");
}

TEST(TutorialRegions, TheLowJumpPackageSpeaksFourteenDeathLinesThenNothing) {
    SequenceRoom r;
    auto* pkg = r.make<aivl_t_low_jump>();
    r.gl().save_played_locakeys.push_back("tutorialB_goal");
    for (int d = 1; d <= 16; ++d) {
        r.silence();
        pkg->user(0);
        char key[48];
        std::snprintf(key, sizeof key, "tutorialB_death_small-jump-%02d", d);
        if (d <= 14) EXPECT_TRUE(r.played(key)) << d;
        else EXPECT_EQ(r.line_count(), 0) << d;
    }
}

TEST(TutorialRegions, TheLowJumpSuccessLineFollowsTheDeaths) {
    struct Case {
        int deaths;
        const char* line;
    } cases[] = {{0, "tutorialB_victory-small-jump-instant"}, {1, "tutorialB_victory-small-jump-early"},
                 {7, "tutorialB_victory-small-jump-early"},   {8, "tutorialB_victory-small-jump-normal"},
                 {10, "tutorialB_victory-small-jump-normal"}, {11, "tutorialB_victory-small-jump-late"}};
    for (const Case& c : cases) {
        SequenceRoom r("T_03_first_lowjump");
        r.silence();
        r.g.each<aivl_package_parent>([](aivl_package_parent& p) { p.instance_destroy(); });
        level_dat_add_deaths(r.g, r.g.room(), c.deaths);
        r.region_at_snail<aivl_t_low_jump_sucess>();
        r.h.frames(23);
        EXPECT_TRUE(r.played(c.line)) << c.deaths;
    }
}

// ---------------------------------------------------------------- story

TEST(StoryScenes, ThePainRoomEndsItselfOnAFirstPlayAndLosesItsDoorsOnAReplay) {
    {
        SequenceRoom r;
        r.enter("S_05_pain", "S_04_alive");
        std::vector<int> gaps;
        for (const char* k : {"story_intro-05", "story_intro-06", "story_intro-07", "story_intro-08", "story_intro-09",
                              "story_intro-10"})
            gaps.push_back(r.frames_until_played(k, 100));
        // 05 to 07 as soon as Squid is silent, then 30 silent frames before each (the gaps count
        // the frame in which the line before is silenced; the three first lines' frames count
        // toward the wait for 08).
        EXPECT_EQ(gaps, (std::vector<int>{1, 2, 2, 29, 32, 32}));
        EXPECT_TRUE(r.g.first<aivl_s_intro_5>()->activate_torture);
        EXPECT_TRUE(exists_named(r.g, "music_LightPain"));
        r.silence();
        r.h.frames(40);
        EXPECT_GE(level_dat_get_beaten_on_diff(r.g, r.g.room_id("S_05_pain")), 0);
        r.h.frames(200);
        EXPECT_EQ(r.g.room_name(), "S_06_can_you_stop_it");
    }
    {
        SequenceRoom r;
        r.beaten("S_05_pain");
        r.gl().save_played_locakeys = {"story_intro-05", "story_intro-06", "story_intro-07",
                                       "story_intro-08", "story_intro-09", "story_intro-10"};
        r.enter("S_05_pain", "S_04_alive");
        r.door();
        r.h.frames(40);
        EXPECT_FALSE(r.g.exists<manual_door>());
        EXPECT_EQ(r.g.room_name(), "S_05_pain");
    }
}

TEST(StoryScenes, TheTimelineSpeaksOneLinePerVisitAndTheLaterOnesThroughItsOwnExit) {
    SequenceRoom r;
    // The room places its own timeline and door; a room without them gets the test's.
    auto timeline = [&r](bool with_door) {
        if (r.g.exists<aivl_D_timeline>()) return;
        if (with_door) r.door();
        r.make<aivl_D_timeline>();
    };
    const char* expected[] = {"story_timeline_01", "story_timeline_02", "story_timeline_03", "story_timeline_04"};
    for (int visit = 0; visit < 4; ++visit) {
        r.enter("S_14_repeat_history", "S_13_history");
        timeline(true);
        r.h.frames(3);
        EXPECT_TRUE(r.played(expected[visit])) << visit;
        EXPECT_EQ(r.line_count(), 1) << visit;
        EXPECT_EQ(r.g.exists<manual_door>(), visit == 0) << visit;
        r.silence();
        r.h.frames(30);
        EXPECT_EQ(r.line_count(), 0) << "one line per visit";
    }
    r.enter("S_14_repeat_history", "S_13_history");
    timeline(false);
    r.h.frames(30);
    EXPECT_EQ(r.line_count(), 0);
    r.enter("S_14_repeat_history", "S_14_repeat_history");
    timeline(false);
    r.h.frames(3);
    EXPECT_TRUE(r.played("story_timeline_05"));
}

// Stands for the history scene's drone, which waits hidden until it is launched.
struct waiting_drone : Instance {};

TEST(StoryScenes, TheDronesAndTheLightPainStartEvenWhenTheirLinesWereSpokenBefore) {
    for (bool spoken_before : {false, true}) {
        SequenceRoom r;
        if (r.g.kinds.find("human_kill_drone") == no_kind) r.g.kinds.add<waiting_drone>("human_kill_drone");
        if (spoken_before) r.gl().save_played_locakeys = {"story_history_02", "story_history_04"};
        Instance* drone = r.g.create_by_name("human_kill_drone", 0, 0, "Instances");
        drone->visible = false;
        light_suffering(r.g) = 0;
        r.region_at_snail<aivl_t_story_history_2>();
        r.region_at_snail<aivl_t_story_history_3>();
        r.h.frames(22);
        EXPECT_TRUE(drone->visible) << spoken_before;
        EXPECT_FALSE(r.g.exists<aivl_t_story_history_2>()) << spoken_before;
        EXPECT_FALSE(r.g.exists<aivl_t_story_history_3>()) << spoken_before;
        if (spoken_before) EXPECT_EQ(light_suffering(r.g), 1);
        else {
            // The light pain waits for its line, queued behind the third history line.
            r.until_silent(3000);
            EXPECT_EQ(light_suffering(r.g), 1);
        }
    }
}

TEST(StoryScenes, StayingInFrontOfSquidAfterTheBoss) {
    SequenceRoom r;
    auto* stay = r.region_at_snail<aivl_t_story_after_boss_stay>();
    const char* lines[] = {"story_afterboss_stay_01", "story_afterboss_stay_02", "story_afterboss_stay_03",
                           "story_afterboss_stay_04"};
    std::vector<int> gaps;
    for (const char* k : lines) gaps.push_back(r.frames_until_played(k, 1000));
    // The entry on the 22nd frame, the first line on the next (the count starts above its
    // threshold), then more than 120, 180 and 240 silent frames (each gap also counts the frame in
    // which the line before is silenced).
    EXPECT_EQ(gaps, (std::vector<int>{23, 122, 182, 242}));
    EXPECT_EQ(stay->saidlines, 4);
    // With the secret room unlocked only the hat and water lines remain.
    SequenceRoom s;
    level_dat_set_unlocked(s.g, s.g.room_id("S_15_after_final_bossSecr"));
    s.region_at_snail<aivl_t_story_after_boss_stay>();
    EXPECT_EQ(s.frames_until_played("story_afterboss_stay_01", 600), -1);
}

TEST(StoryScenes, TheHeartFallsOffInTheHeartDropRegion) {
    SequenceRoom r;
    r.gl().save_equipped_hat = 7;
    auto* drop = r.region_at_snail<aivl_t_story_after_boss_leave_heart2>();
    ASSERT_NE(drop, nullptr);
    r.h.frames(23);
    EXPECT_EQ(r.gl().save_equipped_hat, -1);
    EXPECT_TRUE(r.played("leave_with_squids_heart_dropped"));
    // Without the heart worn the region removes itself at creation.
    SequenceRoom s;
    s.region_at_snail<aivl_t_story_after_boss_leave_heart2>();
    s.h.frames(1);
    EXPECT_FALSE(s.g.exists<aivl_t_story_after_boss_leave_heart2>());
}

// ---------------------------------------------------------------- packages

TEST(RoomPackages, TheBossAndHintEdgeCases) {
    // The splitting boss reduced to pieces worth 0.125: a close line.
    {
        SequenceRoom r;
        auto* pkg = r.make<aivl_bouncy_boss>();
        Instance* e = r.g.create_by_name("sh_enemy_splitty", 600, 300, "Instances");
        ASSERT_NE(e, nullptr);
        set_field(*e, "portion_of_total", Value(0.125));
        pkg->user(0);
        ASSERT_EQ(r.line_count(), 1);
        EXPECT_EQ(r.lines()[0]->current_keyword.rfind("boss_splitty_death_close_", 0), 0u);
        // Without the boss the package stays silent.
        r.silence();
        e->instance_destroy();
        r.g.commit();
        pkg->user(0);
        EXPECT_EQ(r.line_count(), 0);
    }
    // A pointless region: a line, the "again" line, then silence, claiming every time.
    {
        SequenceRoom r;
        auto* reg = r.region_at_snail<aivl_t_pointlessdeath>();
        std::vector<bool> spoke;
        for (int d = 0; d < 3; ++d) {
            r.silence();
            bool& flag = player_globals(r.g).voice_lines_override;
            flag = false;
            reg->user(2);
            EXPECT_TRUE(flag) << d;
            spoke.push_back(r.line_count() > 0);
        }
        EXPECT_EQ(spoke, (std::vector<bool>{true, true, false}));
        EXPECT_TRUE(r.played("death_pointlessarea_again"));
    }
    // The reach hint below an unread pedestal: its 101st frame inside, once.
    {
        SequenceRoom r;
        r.g.create_by_name("dialog_file_pedestal", 1500, 1020, "Instances");
        auto* reg = r.region_at_snail<aivl_t_try_to_reach>();
        r.h.frames(6 + 1 + 100);  // the entry after 5 frames inside, then 100 inside operations
        EXPECT_FALSE(r.played("try_to_reach_01"));
        r.h.frames(1);
        EXPECT_TRUE(r.played("try_to_reach_01"));
        EXPECT_TRUE(reg->hasplayed);
    }
    // The final boss package: a form with health below 10 % speaks without claiming; no form
    // claims.
    {
        SequenceRoom r;
        auto* pkg = r.make<aivl_finalboss>();
        bool& flag = player_globals(r.g).voice_lines_override;
        flag = false;
        pkg->user(0);
        EXPECT_TRUE(flag);
    }
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(StagedTutorial, EachStageHandsOverToTheNextAndTheLastOpensTheDoors) {
    test::VoiceRoom r("test_tutorial");
    ASSERT_TRUE(r.g.exists<aivl_p_tutorial_01_move>());
    r.p()->lockmovement = 0;
    // Crawling sideways: the movement sum passes 200 and the first stage hands over once Squid is
    // silent.
    r.h.input->key_down(r.h.next_frame(), 39);
    for (int n = 0; n < 400 && r.g.exists<aivl_p_tutorial_01_move>(); ++n) {
        r.h.frames(1);
        r.silence();
    }
    r.h.input->key_up(r.h.next_frame(), 39);
    EXPECT_TRUE(r.g.exists<aivl_p_tutorial_02_jump>());
    EXPECT_GT(r.g.state<TutorialSums>().tut_player_xmovement, 200);
    EXPECT_EQ(r.g.state<TutorialSums>().tut_whobble_usage, 0);
    // Enough frames in the air after the air jump: on to the high jump.
    r.g.state<TutorialSums>().tut_performed_double_jump = 21;
    r.gl().save_played_locakeys.push_back("tutorial_double-jump");
    r.h.frames(2);
    r.silence();
    r.h.frames(2);
    EXPECT_TRUE(r.g.exists<aivl_p_tutorial_03_jumphigh>());
    // The last stage opens the door once Squid is silent.
    r.g.each<aivl_tutorial_stage>([](aivl_tutorial_stage& s) { s.instance_destroy(); });
    r.g.create<aivl_p_tutorial_05_basicsdone>(0, 0, "Instances");
    r.h.frames(1);
    EXPECT_TRUE(r.played("tutorial_after-basics"));
    EXPECT_FALSE(r.g.first<manual_door>()->open);
    r.silence();
    r.h.frames(1);
    EXPECT_TRUE(r.g.first<manual_door>()->open);
}

TEST(StagedTutorial, TheLowHopIsMeasuredFromTheJumpPressToTheLanding) {
    test::VoiceRoom r("test_tutorial");
    r.g.each<aivl_tutorial_stage>([](aivl_tutorial_stage& s) { s.instance_destroy(); });
    r.gl().save_played_locakeys.push_back("tutorial_low-hight-01");
    const Handle stage = r.g.create<aivl_p_tutorial_04_jumplow>(0, 0, "Instances")->handle();
    r.p()->lockmovement = 0;
    r.h.frames(5);
    EXPECT_EQ(r.g.get<aivl_p_tutorial_04_jumplow>(stage)->jump_height_min, 10000);  // no hop yet
    // The shortest tap: the hop's rise, counted from the press, is kept once the snail lands; a
    // hop of at most 110 px hands over to the last stage.
    const double ground = r.p()->y;
    double top = ground;
    r.h.input->key_down(r.h.next_frame(), 32);
    r.h.frames(1);
    r.h.input->key_up(r.h.next_frame(), 32);
    for (int n = 0; n < 60; ++n) {
        r.h.frames(1);
        top = std::min(top, static_cast<double>(r.p()->y));
    }
    if (auto* s4 = r.g.get<aivl_p_tutorial_04_jumplow>(stage)) {
        EXPECT_NEAR(s4->jump_height_min, ground - top, 5);
        EXPECT_GT(s4->jump_height_min, 110);
        s4->jump_height_min = 110;
        r.h.frames(1);
    } else {
        EXPECT_LE(ground - top, 115);
    }
    EXPECT_FALSE(r.g.exists<aivl_p_tutorial_04_jumplow>());
    EXPECT_TRUE(r.g.exists<aivl_p_tutorial_05_basicsdone>());
}

}  // namespace
}  // namespace vk
