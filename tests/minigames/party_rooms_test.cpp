// The anger room, the bartender and the snowman gangs: their tables, their rules in rooms built by
// the test, and the shipped rooms they stand in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../elements/enemy_rooms.hpp"
#include "ai/ai_laser.hpp"
#include "core/globals.hpp"
#include "core/save_game.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "platform/headless.hpp"
#include "minigames/anger_room.hpp"
#include "minigames/bartender.hpp"
#include "minigames/snowman_mafia.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/voice_player.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// ---------------------------------------------------------------- the anger room

TEST(AngerRoom, TheRequirementAndTheSmileyCountFollowTheLevelWithinTheirBounds) {
    // The requirement fits 20 plus 2 per level, capped at 225: level 102 gives 224, and level 103
    // would give 226. The smileys fit 10 plus the level, capped at 20, which level 10 reaches.
    const struct {
        int level;
        double xp;
        int smileys;
    } cases[] = {{1, 22, 11}, {10, 40, 20}, {102, 224, 20}, {103, 225, 20}, {1000, 225, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(anger_required_xp(c.level), c.xp) << c.level;
        EXPECT_EQ(anger_smiley_count(c.level), c.smileys) << c.level;
    }
    EXPECT_EQ(anger_combo_row(1).experience, 1);
    EXPECT_EQ(anger_combo_row(2).experience, 1.5);
    EXPECT_EQ(anger_combo_row(10).experience, 500);
    EXPECT_STREQ(anger_combo_row(10).label, "x500");
    // Both values fit a drain of 0.02 plus 0.0075 per combo level, so a high combo runs out faster
    // than a low one.
    EXPECT_DOUBLE_EQ(anger_combo_drain(1), 0.0275);
    EXPECT_DOUBLE_EQ(anger_combo_drain(10), 0.095);
}

struct AngerRoom : EnemyRoom {
    explicit AngerRoom(int level = 1) : EnemyRoom({placed("player", 300, 1000, 1, 1, 0, "Player")}, 0) {
        // The level and experience are set before the manager is created, because it works out its
        // requirement and places its smileys during creation, before a frame has run.
        gl().save_anger_game_level = level;
        gl().save_anger_game_xp = 0;
        m = g.create<anger_room_manager>(0, 0, "Instances");
    }
    anger_room_manager* m = nullptr;
    int smileys() {
        int n = 0;
        g.each<smily_collictible>([&](smily_collictible& s) {
            // The bonus smiley derives from the ordinary one, so the loop visits it too; it has to
            // be left out of the count the manager keeps up.
            if (!s.is<smily_collictible_bonus>()) ++n;
        });
        return n;
    }
};

TEST(AngerRoom, TheManagerKeepsItsSmileysAndNeverLetsTheirCountFall) {
    AngerRoom r(1);
    EXPECT_EQ(r.smileys(), 11);
    EXPECT_EQ(r.m->required_xp_for_next_level, 22);
    r.gl().save_anger_game_level = 10;
    // User event 0 makes the manager read the level again and fill up its smileys, here from 11 to
    // 20.
    r.m->user(0);
    EXPECT_EQ(r.smileys(), 20);
    r.gl().save_anger_game_level = 1;
    r.m->user(0);
    EXPECT_EQ(r.smileys(), 20) << "a lower level removes none";
    // No frame has run yet, so each smiley still waits outside the room at x -1000, with its own
    // cooldown before it comes in.
    r.g.each<smily_collictible>([](smily_collictible& s) {
        EXPECT_GE(s.cooldown, 1);
        EXPECT_LE(s.cooldown, 181);
        EXPECT_EQ(s.x, -1000);
    });
}

TEST(AngerRoom, FiveCatchesRaiseTheComboOnlyWithoutDrainSixWithin36FramesAlways) {
    {
        AngerRoom r;
        // Without a frame between the catches nothing drains, and five are just enough. One frame
        // after each catch, as in the next block, already leaves the charge short.
        for (int k = 0; k < 5; ++k) r.m->user(1);
        EXPECT_EQ(r.m->combo_lvl, 2) << "five catches in one frame";
    }
    {
        AngerRoom r;
        for (int k = 0; k < 5; ++k) {
            r.m->user(1);
            r.frames(1);
        }
        EXPECT_EQ(r.m->combo_lvl, 1) << "the charge drained between them";
    }
    {
        AngerRoom r;
        for (int k = 0; k < 6; ++k) {
            r.m->user(1);
            // Five gaps of 7 frames put the sixth catch 35 frames after the first. No frame
            // follows it, so the level is read before more charge can drain.
            if (k < 5) r.frames(7);  // the sixth comes 35 frames after the first
        }
        EXPECT_EQ(r.m->combo_lvl, 2);
    }
}

TEST(AngerRoom, ACatchAtComboTenRisesExactlyOneLevelAndTheRestIsLost) {
    AngerRoom r(1);
    r.m->combo_lvl = 10;
    r.m->combo_lvl_charge = 9;
    auto* s = r.g.create<smily_collictible>(900, 500, "Traps");
    anger_catch(r.g, *s);
    // The catch only adds the experience; the manager turns it into a level in its next step,
    // which is why the 500 can still be read here.
    EXPECT_EQ(r.gl().save_anger_game_xp, 500);
    r.frames(1);
    EXPECT_EQ(r.gl().save_anger_game_level, 2);
    EXPECT_EQ(r.gl().save_anger_game_xp, 0);
    // A second frame shows that nothing carried over. Level 1 needs 22 of the 500, and the other
    // 478 would have paid for level 2 as well.
    r.frames(1);
    EXPECT_EQ(r.gl().save_anger_game_level, 2);
}

TEST(AngerRoom, AFullBarAtLevel1000StillLevelsUpEmptiesTheBarAndSavesButStaysAt1000) {
    AngerRoom r(1000);
    // 225 is the full requirement at this level, so the bar counts as full in the next step.
    r.gl().save_anger_game_xp = 225;
    r.frames(1);
    EXPECT_EQ(r.gl().save_anger_game_level, 1000);
    EXPECT_EQ(r.gl().save_anger_game_xp, 0);
    EXPECT_EQ(r.count("levelup_fx"), 1);
    // The save holds the level: a fresh load reads it back.
    r.gl().save_anger_game_level = 1;
    ASSERT_TRUE(save_game_exists(r.g));
    load_game(r.g);
    EXPECT_EQ(r.gl().save_anger_game_level, 1000);
}

TEST(AngerRoom, AComboEndsWithAScorePopupOnlyFromAScoreOf100) {
    for (double score : {50.0, 100.0}) {
        AngerRoom r;
        r.m->combo_lvl = 2;
        r.m->combo_score = score;
        // A charge below 0 ends the combo in the next step, without waiting for it to drain.
        r.m->combo_lvl_charge = -5;
        r.frames(1);
        EXPECT_EQ(r.m->combo_lvl, 1);
        int combos = 0;
        // The same popup kind also exists without the combo flag, so only those carrying it are
        // counted.
        r.g.each<fx_score_popup>([&](fx_score_popup& p) { combos += p.combo ? 1 : 0; });
        EXPECT_EQ(combos, score >= 100 ? 1 : 0) << score;
    }
}

TEST(AngerRoom, ABonusSmileyIsUncatchableFor60FramesGoneAt500AndBlinksFrom320) {
    AngerRoom r;
    auto* b = r.g.create<smily_collictible_bonus>(300, 600, "Traps");
    const Handle h = b->handle();
    EXPECT_EQ(b->cant_be_collected_timer, 60);
    // The touch is called directly, so the result depends on the 60 frame lock alone and not on
    // where the two stand.
    b->touch_player(*r.p());
    EXPECT_EQ(r.gl().save_anger_game_xp, 0) << "not in its first 60 frames";
    EXPECT_NE(r.g.get(h), nullptr);
    // Kept far from the snail, hanging in the air, so only its life runs.
    b->x = 1700;
    b->y = 300;
    b->gravity = 0;
    r.frames(319);
    // The handle gives null once the smiley is destroyed. This check has to pass before the
    // pointer is read on the next line.
    ASSERT_NE(r.g.get(h), nullptr);
    EXPECT_GE(b->countdown, 180) << "no blinking before frame 320";
    r.frames(1);
    EXPECT_LT(b->countdown, 181);
    // 319 + 1 + 179 makes 499 frames, the last at which it must still exist. Two more make 501,
    // past its life of 500.
    r.frames(179);
    EXPECT_NE(r.g.get(h), nullptr);
    r.frames(2);
    EXPECT_EQ(r.g.get(h), nullptr) << "gone at 500 frames";
}

TEST(AngerRoom, ASmileyInARoomWithoutFreeSpotsLooksAgainNextFrameInsteadOfHanging) {
    std::vector<PlacedInstance> walls{placed("player", 300, 1000, 1, 1, 0, "Player"),
                                      test::wall_at(0, 0, 32, 18)};
    EnemyRoom r(walls, 0, false);
    auto* s = r.g.create<smily_collictible>(-1000, -1000, "Traps");
    // A cooldown of 1 runs out in the first frame, so the search for a free spot starts at once in
    // a room filled with walls.
    s->cooldown = 1;
    r.frames(3);
    EXPECT_EQ(s->x, -1000);
    EXPECT_EQ(s->cooldown, 1) << "it tries again next frame";
}

TEST(AngerRoom, TheFirstVisitPlaysTheIntroAndLaterVisitsTheReturnLine) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("AngerManagementRoom"));
    h.frames(2);
    EXPECT_TRUE(aivl_has_played(g, "anger_management_room_intro"));
    ASSERT_NE(g.first<anger_room_manager>(), nullptr);
    // The voice lines of the first visit are removed, so the search below finds only lines started
    // after the room began again.
    destroy_all_named(g, "aivl_parent");
    g.restart_room();
    h.frames(2);
    bool returning = false;
    g.each<aivl_parent>([&](aivl_parent& a) {
        // Searching backwards from position 0 matches only at the start, so a keyword with
        // something after this prefix counts too.
        for (const std::string& k : a.li_loca_keywords) returning |= k.rfind("anger_management_return_001", 0) == 0;
    });
    EXPECT_TRUE(returning);
}

TEST(AngerRoom, TheShippedRoomGivesItsPropsTheirUnlockLevelsInPlacementOrder) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("AngerManagementRoom"));
    h.frames(1);
    std::vector<Instance*> props;
    for (const char* k : {"movement_pad", "bubble_spawner", "cashcow_powerup"})
        for (Instance* i : g.all(g.kinds.find(k)))
            if (std::find(props.begin(), props.end(), i) == props.end()) props.push_back(i);
    // The props were gathered kind by kind. Sorting by id brings back the order of placement,
    // which is the order of the unlock table.
    std::sort(props.begin(), props.end(), [](Instance* a, Instance* b) { return a->id() < b->id(); });
    ASSERT_EQ(props.size(), 33u);
    for (size_t n = 0; n < props.size(); ++n)
        EXPECT_EQ(field_real(*props[n], "unlock_at_level"), anger_room_unlock_levels[n]) << n;
    const player* p = find_player(g);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lookdir, -1);
}

// ---------------------------------------------------------------- the bartender

TEST(Bartender, TheTuningTablesByDifficultyAndRun) {
    EXPECT_EQ(jerry_spawner_tuning(0, false).cherry_rate, 20);
    EXPECT_EQ(jerry_spawner_tuning(3, false).boom_amount, 70);
    // The rate is the number of frames between cherries, so a higher one is slower: the water run
    // at difficulty 0 throws every 48 frames instead of every 20.
    EXPECT_EQ(jerry_spawner_tuning(3, true).cherry_rate, 17);
    EXPECT_EQ(jerry_spawner_tuning(3, true).boom_amount, 29);
    EXPECT_EQ(jerry_spawner_tuning(0, true).cherry_rate, 48);
    EXPECT_EQ(jerry_spawner_tuning(0, true).boom_amount, 8);
    EXPECT_EQ(laser_eyes_tuning(1).reaction_time, 100);
    EXPECT_EQ(laser_eyes_tuning(2).laser_angles, 12);
    const int stages[][2] = {{1200, 1}, {1000, 1}, {800, 2}, {600, 3}, {400, 3}, {200, 4}, {0, 5}, {-200, 5}};
    // The stage stays within 1 to 5, even for a drink below 0, and is not one per order: 600 and
    // 400 share stage 3.
    for (const auto& s : stages) EXPECT_EQ(bartender_glass_stage(s[0]), s[1]) << s[0];
    // The orders are counted from what is gone, 200 each: 600 left of 1200 means 3.
    EXPECT_EQ(bartender_orders(1200, 1200), 0);
    EXPECT_EQ(bartender_orders(600, 1200), 3);
    EXPECT_EQ(bartender_orders(0, 1200), 6);
}

// The shipped bar at a difficulty, with the snail kept where it stands.
struct Bar {
    test::Harness h{true};
    // The reference points into the harness, so the harness has to be declared first and live as
    // long.
    Game& g = h.g();
    explicit Bar(int difficulty, bool water = false) {
        g.start(g.room_id("X_04_bartender"));
        g.state<Globals>().save_difficulty = difficulty;
        g.state<Globals>().save_pump_is_inverted = water;
        // The restart builds the room's instances again, now under the difficulty and water run
        // just set.
        g.restart_room();
        h.frames(1);
    }
    bartender& b() { return *g.first<bartender>(); }
    int count(const char* k) { return g.count(g.kinds.find(k)); }
};

TEST(Bartender, SixOrdersEmptyTheDrinkBy200AndTheThirdBringsTheHalfLine) {
    Bar r(0);
    ASSERT_EQ(r.count("bartender_button"), 6);
    // The intro has finished long ago: the half line is not held back by its rate.
    destroy_all_named(r.g, "aivl_parent");
    voice_timings(r.g).clear();
    std::vector<double> seen{r.b().hp};
    bool half_at_third = false;
    for (int k = 1; k <= 6; ++k) {
        // User event 0 stands for one order, as a button would give it. Six of them take 200 each
        // from the 1200.
        r.b().user(0);
        seen.push_back(r.b().hp);
        // The check is made only right after the third order, with 600 left, so a half line played
        // later would not pass. Either of its two takes will do.
        if (k == 3) half_at_third = aivl_has_played(r.g, "bartender_half_001") || aivl_has_played(r.g, "bartender_half_002");
    }
    EXPECT_EQ(seen, (std::vector<double>{1200, 1000, 800, 600, 400, 200, 0}));
    EXPECT_TRUE(half_at_third);
}

TEST(Bartender, TheSixthOrderStillBurstsAndFiresItsFanThenNothingMore) {
    Bar r(0);
    // 200 left is the state after five orders, so the next one empties the drink.
    r.b().hp = 200;
    const int before = r.count("jerry");
    r.b().user(0);
    EXPECT_EQ(r.count("jerry") - before, 20);
    EXPECT_EQ(r.count("ai_laser_warning"), 7);
    EXPECT_EQ(r.b().lasereyes, 90);
    r.b().user(0);
    EXPECT_EQ(r.count("jerry") - before, 20) << "an empty drink answers no more";
}

TEST(Bartender, TheFanFiresCentreFirstAndTheOutermostPairLast) {
    for (int d : {0, 3}) {
        Bar r(d);
        r.b().user(0);
        // No frame runs after the order, so all seven warnings still stand and their full
        // countdowns can be compared.
        std::vector<double> countdowns;
        r.g.each<ai_laser_warning>([&](ai_laser_warning& w) { countdowns.push_back(w.countdown_max); });
        std::sort(countdowns.begin(), countdowns.end());
        // One time stands alone for the centre, then three come in pairs. The steps are 20 frames
        // from 120 at difficulty 0 and 10 from 70 at difficulty 3.
        const std::vector<double> want =
            d == 0 ? std::vector<double>{120, 140, 140, 160, 160, 180, 180} : std::vector<double>{70, 80, 80, 90, 90, 100, 100};
        EXPECT_EQ(countdowns, want) << d;
    }
}

TEST(Bartender, TheWaterRunAtDifficulty3ThrowsEvery17FramesAnd29AnOrder) {
    Bar r(3, true);
    jerry_spawner* s = r.g.first<jerry_spawner>();
    ASSERT_NE(s, nullptr);
    // These are the numbers of the tuning table, read here from the spawner in the shipped room to
    // show that the water run's setting reaches it.
    EXPECT_EQ(s->cherry_rate, 17);
    EXPECT_EQ(s->boom_amount, 29);
}

TEST(Bartender, SingleCherriesWaitForTheSnailBelowHalfTheRoomButOrdersAnswerAtOnce) {
    Bar r(0);
    r.h.frames(60);
    EXPECT_FALSE(r.b().enabled);
    EXPECT_EQ(r.count("jerry"), 0);
    player* p = find_player(r.g);
    // Both conditions are met by hand: the snail counts as having started, and y 1000 lies in the
    // lower half of the room.
    p->started_playing = true;
    p->x = 600;
    p->y = 1000;
    // 41 frames cover two full periods of the 20 frame rate, so at least one cherry must have been
    // thrown.
    r.h.frames(41);
    EXPECT_TRUE(r.b().enabled);
    EXPECT_GE(r.count("jerry"), 1);
}

TEST(Bartender, TheRoomIsWonOnlyAfterTheLastCherryAndLaserAndTheClosingLinePlaysOncePerSave) {
    Bar r(0);
    for (int k = 0; k < 6; ++k) r.b().user(0);
    bool won_early = false;
    // A negative victory means the room is not won yet; the limit ends the loop if that never
    // happens.
    for (int f = 0; f < 2000 && find_player(r.g)->victory < 0; ++f) {
        // The checks here are about the end of the fight, so nothing reaches the snail: the cherries
        // and beams near it are taken away before they could.
        const player* p = find_player(r.g);
        for (const char* k : {"jerry", "ai_laser", "ai_laser_warning"})
            each_named(r.g, k, [&](Instance& i) {
                // Beams and warnings are removed wherever they are, cherries only within 200 px of
                // the snail. The other cherries stay and keep the room from being won.
                if (std::string(k) != "jerry" || std::hypot(i.x - p->x, i.y - p->y) < 200) i.instance_destroy();
            });
        ASSERT_LT(p->dead, 0);
        // Counted after the removals and before the frame: a win in a frame that began with
        // something still in the room is too early.
        const bool busy = r.count("jerry") + r.count("ai_laser") + r.count("ai_laser_warning") > 0;
        r.h.frames(1);
        if (busy && find_player(r.g)->victory >= 0) won_early = true;
    }
    EXPECT_FALSE(won_early);
    EXPECT_GE(find_player(r.g)->victory, 0);
    EXPECT_TRUE(aivl_has_played(r.g, "bartender_empty_drink"));
}

// ---------------------------------------------------------------- the snowmen

// The room started again at a difficulty, after its first frame set the game up.
void at_difficulty(EnemyRoom& r, int d) {
    r.frames(1);
    r.gl().save_difficulty = d;
    // The restart replaces the room's instances, so pointers to them must be taken after this
    // call.
    r.g.restart_room();
    r.frames(1);
}

TEST(Snowmen, TheTuningByDifficultyAndTheWaterRun) {
    EXPECT_EQ(mafia_snowman_tuning(0, false).fire_at_player_chance, 0);
    EXPECT_EQ(mafia_snowman_tuning(1, false).fire_at_player_chance, 0.5);
    EXPECT_EQ(mafia_snowman_tuning(1, false).hp_max, 1);
    EXPECT_EQ(mafia_snowman_tuning(2, false).hp_max, 2);
    EXPECT_EQ(mafia_snowman_tuning(3, true).fire_speed, 7.5);
}

TEST(Snowmen, NoThrowAimsAtTheSnailOnDifficulty0AndThrowsGoStraightAheadWithinSpread) {
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("mafia_snowman", 900, 1020),
                 placed("mafia_snowman", 1400, 1020, -1)},
                0);
    r.g.each<mafia_snowman>([](mafia_snowman& s) {
        // The direction and the choice of target are random, so the rule is checked over 200 draws
        // without running a frame.
        for (int k = 0; k < 200; ++k) {
            s.choose_next_throw();
            ASSERT_FALSE(s.next_fire_at_player);
            if (s.gang() > 0) {
                EXPECT_GE(s.next_fire_dir, -15);
                EXPECT_LE(s.next_fire_dir, 15);
            } else {
                // The gang placed with a scale of -1 throws to the left, so its spread of 15
                // degrees lies around 180.
                EXPECT_GT(s.next_fire_dir, 165);
                EXPECT_LE(s.next_fire_dir, 195);
            }
        }
    });
}

TEST(Snowmen, ThrowsComeOnAverageEvery400FramesAtDifficulty0And100At3) {
    for (int d : {0, 3}) {
        EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player"), placed("mafia_snowman", 1700, 1020, -1)}, d);
        at_difficulty(r, d);
        auto* s = r.g.first<mafia_snowman>();
        // No trigger stands in this room, so the snowman is woken by hand.
        s->enabled = true;
        int throws = 0;
        // Both runs expect about 100 throws, 40000 / 400 and 10000 / 100, and allow a fifth either
        // way, since the throws are random.
        const int frames = d == 0 ? 40000 : 10000;
        for (int f = 0; f < frames; ++f) {
            r.frames(1);
            // Every snowball is counted in the frame it was thrown and taken away at once.
            r.g.each<snowman_shot>([&](snowman_shot& b) {
                ++throws;
                b.instance_destroy();
            });
        }
        EXPECT_NEAR(static_cast<double>(frames) / std::max(throws, 1), d == 0 ? 400 : 100, d == 0 ? 80 : 20) << d;
    }
}

TEST(Snowmen, SnowballsPassTheirGangKnockRivalsOutAfterTheirHitPointsAndParkThem) {
    for (int d : {1, 2, 3}) {
        EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player"), placed("mafia_snowman", 1000, 1020),
                     placed("mafia_snowman", 1400, 1020, -1)},
                    d);
        at_difficulty(r, d);
        auto* blue = r.g.first<mafia_snowman>();
        mafia_snowman* red = nullptr;
        r.g.each<mafia_snowman>([&](mafia_snowman& s) {
            if (s.gang() < 0) red = &s;
        });
        ASSERT_NE(red, nullptr);
        // The hits match the full hit points: 1 at difficulty 1, 2 from difficulty 2 on.
        const int hits = d >= 2 ? 2 : 1;
        for (int k = 0; k < hits; ++k) {
            auto* own = r.g.create<snowman_shot>(blue->x, blue->y - 50, "Spikes");
            own->team = 1;
            // The contact is called directly, so no ball has to fly across the room. The ball is
            // destroyed afterwards because its own gang does not use it up.
            own->touch_snowman(*blue);
            EXPECT_TRUE(own->alive()) << "its own gang lets it pass";
            own->instance_destroy();
            auto* shot = r.g.create<snowman_shot>(red->x, red->y - 50, "Spikes");
            shot->team = 1;
            const double hp_before = red->hp;
            shot->touch_snowman(*red);
            EXPECT_EQ(red->hp, hp_before - 1);
            EXPECT_FALSE(shot->alive());
        }
        // A beaten snowman is moved away, not destroyed. That keeps this pointer valid and lets
        // the reset below put the same instance back at its start.
        EXPECT_EQ(red->x, snowman_parked_x) << d;
        EXPECT_FALSE(red->enabled);
        // A death brings it back asleep at its start with full hit points.
        player_death(r.g, 0, 0);
        room_reset(r.g);
        EXPECT_EQ(red->x, red->xstart);
        EXPECT_EQ(red->hp, red->hp_max);
        EXPECT_FALSE(red->enabled);
    }
}

TEST(Snowmen, TheAimLineStartsAtZeroLengthAndReachesAtMost300PxTowardTheTarget) {
    EnemyRoom r({placed("player", 200, 1000, 1, 1, 0, "Player")}, 0, false);
    auto* s = r.g.create<snowman_shot>(100, 500, "Spikes");
    // A tiny speed gives the ball direction 0 while leaving it practically where it is; no frame
    // runs in this test.
    s->motion_set(0, 0.0001);
    EXPECT_EQ(s->xtarget, s->x);
    EXPECT_EQ(s->ytarget, s->y);
    double tx, ty;
    snowman_shot_aim(r.g, *s, 0, tx, ty);
    // The target always lies 60 px past the end of the search: 2000 + 60 with nothing in the way.
    EXPECT_NEAR(tx - s->x, 2060, 1e-9) << "no wall within 2000 px: 2060 ahead";
    EXPECT_NEAR(ty, s->y, 1e-9);
    double ex, ey;
    snowman_aim_line_end(s->x, s->y, tx, ty, ex, ey);
    // The drawn line is cut to 300 px of those 2060, in the same direction.
    EXPECT_NEAR(std::hypot(ex - s->x, ey - s->y), 300, 1e-9);
    // With a wall ahead the target lies 60 px past the contact point.
    r.g.create_by_name("wall", 700, 480, "Walls");
    snowman_shot_aim(r.g, *s, 0, tx, ty);
    EXPECT_GT(tx, 700);
    // The extra pixel leaves room for where exactly the contact with the wall is found.
    EXPECT_LT(tx, 700 + 60 + 1);
}

TEST(Snowmen, TheTriggerWakesEveryoneAgainAfterAReset) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("X_06_snowman_mafia"));
    h.frames(1);
    ASSERT_EQ(g.count(g.kinds.find("snowman_shot_renderer")), 1);
    int gangs[2] = {0, 0};
    g.each<mafia_snowman>([&](mafia_snowman& s) {
        EXPECT_FALSE(s.enabled);
        gangs[s.gang() > 0 ? 0 : 1] += 1;
    });
    EXPECT_GE(gangs[0], 1);
    EXPECT_GE(gangs[1], 1);
    auto* t = g.first<snowman_trigger>();
    ASSERT_NE(t, nullptr);
    t->touch_player(*find_player(g));
    g.each<mafia_snowman>([](mafia_snowman& s) { EXPECT_TRUE(s.enabled); });
    player_death(g, 0, 0);
    room_reset(g);
    g.each<mafia_snowman>([](mafia_snowman& s) { EXPECT_FALSE(s.enabled); });
    // The trigger is looked up again after the reset, so the test holds whether the reset keeps it
    // or makes a new one.
    t = g.first<snowman_trigger>();
    t->touch_player(*find_player(g));
    g.each<mafia_snowman>([](mafia_snowman& s) { EXPECT_TRUE(s.enabled); });
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// A shipped recording played in the game's own setup from the room's start, at difficulty 0.
std::string recording(const std::string& name) {
    // A file that can't be opened gives an empty string and no error here.
    std::ifstream in(find_data_dir() + "/inputs/rooms/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RecordedPartyRooms, TheAngerRoomsRecordingRaisesTheAngerLevelTo2) {
    test::Harness h(true);
    Game& g = h.g();
    std::string error;
    ASSERT_TRUE(h.input->load_script(recording("AngerManagementRoom_level_2.txt"), error)) << error;
    // The script asks for the current room's name through this callback. It holds a reference to
    // the game, which the harness keeps alive for the whole test.
    h.input->set_room_source([&g] { return g.room_name(); });
    start_run(g, g.room_id("AngerManagementRoom"));
    h.frames(1550, true);
    // The level must have been gained in this room; a recording that left it would fail here.
    EXPECT_EQ(g.room_name(), "AngerManagementRoom");
    EXPECT_EQ(g.state<Globals>().save_anger_game_level, 2);
}

TEST(RecordedPartyRooms, FifteenDeathsOpenThePopupAndItsYesLeadsIntoTheAngerRoom) {
    test::Harness h(true);
    Game& g = h.g();
    std::string error;
    ASSERT_TRUE(h.input->load_script(recording("X_06_snowman_mafia_popup_yes.txt"), error)) << error;
    h.input->set_room_source([&g] { return g.room_name(); });
    start_run(g, g.room_id("X_06_snowman_mafia"));
    bool opened = false;
    for (int f = 0; f < 1800; ++f) {
        h.frames(1, true);
        // The popup is open for only part of the run, so it is looked for after every frame and
        // remembered.
        opened |= g.count(g.kinds.find("easter_eggs_dialog")) > 0;
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(g.room_name(), "AngerManagementRoom");
    EXPECT_TRUE(g.state<Globals>().EasterEggsLevelEnable);
    // The name of the room the popup appeared in is kept, with an exclamation mark in front.
    EXPECT_EQ(g.state<Globals>().easter_eggs_dialog_draw_level, "!X_06_snowman_mafia");
}

}  // namespace
}  // namespace vk
