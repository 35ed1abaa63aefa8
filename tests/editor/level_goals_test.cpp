// The goal objects of editor levels: the exploration point (kept per save slot only in campaign
// play) and the victory item that wins the level.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/community.hpp"
#include "editor/community_progress.hpp"
#include "editor/level_goals.hpp"
#include "world/editor_collectibles.hpp"
#include "editor/level_jobs.hpp"
#include "editor/play_load.hpp"
#include "editor_fixture.hpp"
#include "harness.hpp"
#include "player/difficulty_shower.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_victory.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

// Each test builds a level in the editor room of a fresh campaign, then plays it. What place()
// returns is the editor-side object, so map_properties must be set before save_and_play();
// afterwards the played object is a different one and is looked up by kind.
struct LevelGoals : ::testing::Test, test::EditorRoom {
    LevelGoals() { leveleditor_new_campaign(g(), false, false); }
    // The play load runs as a job over several frames, so up to 40 frames pass until it ends, and
    // one more follows. A failed ASSERT leaves only this helper, which is why the tests check
    // their own pointers again.
    void save_and_play() {
        ASSERT_NE(leveleditor_play_current_level(g(), true), nullptr);
        for (int i = 0; i < 40 && level_job_running(g()); ++i) h.frames(1);
        h.frames(1);
        ASSERT_EQ(g().room_name(), "level_editor_play_mode");
    }
    void floor_and_player() {
        place("player", 150, 930);
        place("wall", 0, 960)->image_xscale = 30;
    }
    // Gives null for no instance and also for two or more, so a non-null result proves that
    // exactly one exists.
    template <class K>
    K* one() {
        auto v = g().all(g().kinds.id_of<K>());
        return v.size() == 1 ? static_cast<K*>(v[0]) : nullptr;
    }
    player* snail() { return find_player(g()); }
    // Clearing the speed keeps earlier motion from carrying the snail off the spot. The single
    // frame lets a touch take effect before the caller's checks. A snail must exist, since the
    // pointer is used unchecked.
    void snail_to(double x, double y) {
        player* p = snail();
        p->x = x;
        p->y = y;
        p->hspeed = p->vspeed = 0;
        h.frames(1);
    }
    // Looks for the directory as a whole, so progress written for any slot or campaign would show.
    bool any_progress_file() { return g().files().dir_exists("Community Saves"); }
};

TEST_F(LevelGoals, APlayTestOffersThePointTakesItOnceAndWritesNothing) {
    floor_and_player();
    place("exploration_point", 690, 630);
    save_and_play();
    exploration_point_editor* e = one<exploration_point_editor>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->visible);
    EXPECT_TRUE(e->collectable);
    EXPECT_DOUBLE_EQ(e->image_alpha, 1);
    // Taking the point flips both flags within the frame of the touch; the dimmed look is checked
    // two frames later.
    snail_to(e->x, e->y);
    EXPECT_FALSE(e->collectable);
    EXPECT_TRUE(e->set_as_gone);
    h.frames(2);
    EXPECT_DOUBLE_EQ(e->image_alpha, 0.5);
    // The three channels are equal (0x64 is 100), so the tint is a dark grey whatever the channel
    // order.
    EXPECT_EQ(e->image_blend, 0x646464u);
    // A death keeps it taken for the rest of the visit.
    player_death(*snail(), 0, 0);
    // Sixty frames give the death time to end with a snail in the room again. The same object e is
    // then read, so a point merely created anew would not pass for the old one.
    h.frames(60);
    ASSERT_NE(snail(), nullptr);
    EXPECT_FALSE(e->collectable);
    EXPECT_FALSE(any_progress_file()) << "a play-test never writes progress";
}

TEST_F(LevelGoals, ARangedPointFadesInOverTheLastHundredPixels) {
    floor_and_player();
    lvlobj_parent* p = place("exploration_point", 690, 630);
    (*p->map_properties)["range"] = 3.0;
    save_and_play();
    exploration_point_editor* e = one<exploration_point_editor>();
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->range, 3);
    // The expected values follow (range * 60 - distance) / 100, held between 0 and 1. Range 3
    // reaches 180 px: at 130 px that is 50 / 100 = 0.5, at 80 px it is 1, and at 181 px the
    // negative result becomes 0.
    const struct {
        double distance, opacity;
    } cases[] = {{400, 0}, {180, 0}, {181, 0}, {130, 0.5}, {80, 1}, {0, 1}};
    for (const auto& c : cases) EXPECT_NEAR(e->opacity_at(c.distance), c.opacity, 1e-9) << c.distance;
    e->range = 0;
    EXPECT_DOUBLE_EQ(e->opacity_at(5000), 1) << "range 0 is always visible";
}

TEST_F(LevelGoals, TheChipWinsHoldingTheRoomWithTheJingle) {
    floor_and_player();
    place("victory_item", 690, 870);
    save_and_play();
    chip_editor* c = one<chip_editor>();
    ASSERT_NE(c, nullptr);
    // A negative victory means not won yet; from 0 upwards the win is running.
    EXPECT_LT(snail()->victory, 0);
    snail_to(c->x, c->y);
    EXPECT_TRUE(c->collected);
    EXPECT_GE(snail()->victory, 0);
    victory_delay* hold = g().first<victory_delay>();
    ASSERT_NE(hold, nullptr);
    // The hold is at least 600 while the test runs just 101 more frames, so the room must still be
    // the play room at the end.
    EXPECT_GE(hold->alarm[0], 600);
    EXPECT_TRUE(exists_named(g(), "music_BossVictory"));
    EXPECT_GE(g().count(g().kinds.find("fx_death")), 25);
    h.frames(1);
    // The chip is moved far outside instead of being destroyed. That keeps c valid, and it lets
    // the reset after a death put the same chip back.
    EXPECT_LT(c->x, -9999) << "a taken chip leaves the room";
    // The win's room change waits for the delay.
    h.frames(100);
    EXPECT_EQ(g().room_name(), "level_editor_play_mode");
}

TEST_F(LevelGoals, AChipWithoutFanfareWinsSilently) {
    floor_and_player();
    lvlobj_parent* p = place("victory_item", 690, 870);
    (*p->map_properties)["do_fanfare"] = 0.0;
    save_and_play();
    chip_editor* c = one<chip_editor>();
    ASSERT_NE(c, nullptr);
    snail_to(c->x, c->y);
    // The win must not hang on the fanfare: the property takes away the music and leaves the
    // victory as it is.
    EXPECT_GE(snail()->victory, 0);
    EXPECT_FALSE(exists_named(g(), "music_BossVictory"));
}

TEST_F(LevelGoals, AChipTouchedAfterADeathDoesNotWinAndIsBackAfterTheReset) {
    floor_and_player();
    place("victory_item", 690, 870);
    save_and_play();
    chip_editor* c = one<chip_editor>();
    ASSERT_NE(c, nullptr);
    // The start is noted now because a taken chip moves away, and its later position is compared
    // with this one.
    const double sx = c->xstart, sy = c->ystart;
    // The order matters: the snail dies first and touches the chip while dead. The chip then
    // counts as collected, but neither the victory nor its delay may start.
    player_death(*snail(), 0, 0);
    h.frames(1);
    snail_to(c->x, c->y);
    EXPECT_TRUE(c->collected);
    EXPECT_LT(snail()->victory, 0);
    EXPECT_FALSE(g().first<victory_delay>());
    // Runs until dead falls below 0 again, at most 60 frames. The loop also ends if there is no
    // snail, hence the ASSERT after it.
    for (int i = 0; i < 60 && snail() && snail()->dead >= 0; ++i) h.frames(1);
    ASSERT_NE(snail(), nullptr);
    EXPECT_FALSE(c->collected);
    EXPECT_DOUBLE_EQ(c->x, sx);
    // The height may differ by up to 5 px while x must match exactly, so a small vertical movement
    // of the chip does not fail the test.
    EXPECT_NEAR(c->y, sy, 5.0);
    snail_to(c->x, c->y);
    EXPECT_GE(snail()->victory, 0) << "the chip wins once the snail lives again";
}

TEST_F(LevelGoals, APowerUpGrowsInThenBurstsIntoItsRingOfCoinsOnce) {
    floor_and_player();
    lvlobj_parent* p = place("cashcow", 690, 870);
    (*p->map_properties)["smile_count"] = 13.0;
    save_and_play();
    h.frames(2);
    auto* c = one<cashcow_powerup_editor>();
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->smile_count, 13);
    EXPECT_EQ(snail()->max_smilies, 13) << "its coins count from the start";
    // This first touch comes while the power-up is still growing, so it must neither burst nor use
    // it up.
    snail_to(c->x, c->y);
    EXPECT_TRUE(c->shown());
    EXPECT_TRUE(g().all(g().kinds.id_of<smiley_coin_scatter>()).empty()) << "too small to burst yet";
    // The snail steps aside while the power-up grows; otherwise the touch would last and the burst
    // would come before the test looks for it.
    snail_to(150, 930);
    h.frames(60);
    ASSERT_GT(c->scale, 0.8);
    snail_to(c->x, c->y);
    const double cx = c->x, cy = c->y;
    EXPECT_FALSE(c->shown());
    auto coins = g().all(g().kinds.id_of<smiley_coin_scatter>());
    // The exact count is asserted because the code below indexes the list and takes its first
    // entry.
    ASSERT_EQ(coins.size(), 13u);
    for (size_t k = 0; k < coins.size(); ++k) {
        auto* coin = static_cast<smiley_coin_scatter*>(coins[k]);
        const double d = std::hypot(coin->x - cx, coin->y - cy);
        EXPECT_GE(d, 40 - 1e-6) << k;
        EXPECT_LE(d, 48 + 1e-6) << k;
        // Thirteen coins share the circle evenly: 360 / 13 = 27.6923 degrees apart. Coin 2 is due
        // at 55.38, and each may stray by one degree.
        EXPECT_NEAR(coin->fly_dir, k * 27.6923076923, 1.0 + 1e-9) << k;
    }
    // Away from the ring the snail collects none of the coins, so the pointers taken at the burst
    // can still be used 200 frames later.
    snail_to(150, 930);
    h.frames(200);
    EXPECT_FALSE(c->shown()) << "never again in this visit";
    // They fly out, slow down and rest; the snail then collects one like a placed coin.
    auto* first = static_cast<smiley_coin_scatter*>(coins[0]);
    EXPECT_DOUBLE_EQ(first->fly_speed, 0);
    EXPECT_GT(std::hypot(first->x - cx, first->y - cy), 60);
    const int before = snail()->collected_smilies;
    snail_to(first->x, first->y);
    EXPECT_EQ(snail()->collected_smilies, before + 1);
}

TEST_F(LevelGoals, AShownPowerUpAlsoBurstsAtABall) {
    floor_and_player();
    place("cashcow", 690, 870);
    save_and_play();
    auto* c = one<cashcow_powerup_editor>();
    ASSERT_NE(c, nullptr);
    // Long enough to grow to bursting size. The snail stays at its start, so the ball alone can
    // set off the burst.
    h.frames(70);
    create_named(g(), "ball", c->x, c->y, "Instances");
    h.frames(1);
    // No smile_count was set, so 21 is the default number of coins.
    EXPECT_EQ(g().all(g().kinds.id_of<smiley_coin_scatter>()).size(), 21u);
}

TEST_F(LevelGoals, TheDifficultyDisplayOfAPlayTestIsRedAtFrameZero) {
    floor_and_player();
    place("diff_display", 600, 600);
    save_and_play();
    auto* d = one<difficulty_shower_editor>();
    ASSERT_NE(d, nullptr);
    h.frames(2);
    // Red sits in the low byte of the blend colour, so 0x0000FF is pure red.
    EXPECT_EQ(d->image_blend, 0x0000FFu);
    EXPECT_EQ(d->image_index, 0);
}

// The shipped second campaign through the game's own transition: its second level holds the
// exploration point.
struct CampaignGoals : ::testing::Test {
    test::Harness h{true};
    const std::string campaign = "SnailSteps000002";
    const int level = 1;
    CampaignGoals() {
        g().start(g().room_id("demo_room"));
        h.frames(1);
        load_leveleditor_campaignlist(g());
        gl().currentCampaign = campaign;
    }
    Game& g() { return h.g(); }
    Globals& gl() { return g().state<Globals>(); }
    // Plays the level through the transition; the exploration point of the play room.
    exploration_point_editor* visit(bool campaign_play) {
        gl().inCustomCampaignPlayMode = campaign_play;
        gl().currentCampaign = campaign;
        // Progress is loaded again at each visit, after the mode and campaign are set. Tests
        // choose active_save_slot before calling visit().
        editor_savegames_loadall(g());
        // Leaving for another room first matters on a second visit: the wait below looks for the
        // play room's name and would otherwise end at once, in the old room.
        g().goto_room("demo_room");
        h.frames(1);
        if (!fade_to_editor(g(), level, true)) return nullptr;
        for (int i = 0; i < 200 && g().room_name() != "level_editor_play_mode"; ++i) h.frames(1);
        // Reaching the room is not enough; the load job and the transition object must be gone too
        // before the point is looked up.
        for (int i = 0; i < 60 && (level_job_running(g()) || exists_named(g(), "level_edit_transition")); ++i)
            h.frames(1);
        h.frames(2);
        auto v = g().all(g().kinds.id_of<exploration_point_editor>());
        return v.size() == 1 ? static_cast<exploration_point_editor*>(v[0]) : nullptr;
    }
    void take(exploration_point_editor& e) {
        player* p = find_player(g());
        ASSERT_NE(p, nullptr);
        p->x = e.x;
        p->y = e.y;
        p->hspeed = p->vspeed = 0;
        h.frames(1);
    }
    std::string file(int slot) { return editor_savegames_path(slot, campaign); }
};

TEST_F(CampaignGoals, APointTakenInCampaignPlayIsGreyAtTheNextVisitOfThatSlotOnly) {
    gl().active_save_slot = 1;
    exploration_point_editor* e = visit(true);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->collectable);
    take(*e);
    EXPECT_FALSE(e->collectable);
    // The file must exist right after the frame of the touch, without leaving the level or saving
    // by hand.
    ASSERT_TRUE(g().files().exists(file(1)));
    EXPECT_TRUE(progress_flag(editor_savegames_getleveldata_index(g(), campaign, level), "got_exploration_point"));

    // Every visit gives a new object, so e is replaced and the pointer from the earlier visit is
    // not used again.
    e = visit(true);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->collectable) << "taken in this slot";
    EXPECT_DOUBLE_EQ(e->image_alpha, 0.5);

    gl().active_save_slot = 2;
    e = visit(true);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->collectable) << "another slot";
    // A visit that takes nothing leaves no file behind for the slot.
    EXPECT_FALSE(g().files().exists(file(2)));

    // Back to the slot in which the point is taken: if it can be collected now, the mode is the
    // reason and not the slot.
    gl().active_save_slot = 1;
    e = visit(false);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->collectable) << "a play-test";
}

TEST_F(CampaignGoals, TheDifficultyDisplayOfACompletedCampaignLevelShowsItsSecondFrame) {
    gl().active_save_slot = 1;
    ASSERT_NE(visit(true), nullptr);
    gl().campaignLevelIndex = level;
    // Each state is read from a display created after the change; the older displays stay in the
    // room and are not looked at again.
    auto* d = static_cast<difficulty_shower_editor*>(create_named(g(), "difficulty_shower_editor", 600, 600, "Instances"));
    ASSERT_NE(d, nullptr);
    h.frames(1);
    EXPECT_EQ(d->image_index, 0);
    editor_savegames_mark_won(g(), level);
    d = static_cast<difficulty_shower_editor*>(create_named(g(), "difficulty_shower_editor", 600, 600, "Instances"));
    h.frames(1);
    EXPECT_EQ(d->image_index, 1) << "completed in this slot";
    EXPECT_EQ(d->image_blend, 0x0000FFu);
    // The level is still won in this slot, so the return to frame 0 comes from the mode alone.
    gl().inCustomCampaignPlayMode = false;
    d = static_cast<difficulty_shower_editor*>(create_named(g(), "difficulty_shower_editor", 600, 600, "Instances"));
    h.frames(1);
    EXPECT_EQ(d->image_index, 0) << "outside campaign play";
}

}  // namespace
}  // namespace vk
