// The story props: the number button and its door, the order button's count and texts, the
// control prompt, the second room's tip and the after-boss wall, in test_flat with the whole game
// set up (the button is touched by the snail standing on it, so its collision wiring takes part),
// and the second tutorial room's preset through the shared door code.
#include <gtest/gtest.h>

#include "../player/snail_support.hpp"
#include "core/level_table.hpp"
#include "core/save_game.hpp"
#include "elements/destructibles.hpp"
#include "voice/aivl_parent.hpp"
#include "world/story_puzzles.hpp"

namespace vk {
namespace {

struct PuzzleRoom : test::SnailRoom {
    PuzzleRoom() : SnailRoom("test_flat") { unlock(); }
    // The button under the snail (held) or far away (released).
    void hold(Instance& b) {
        b.x = p()->x;
        b.y = p()->y;
    }
    void release(Instance& b) { b.x = p()->x + 3000; }
    void silence() {
        g.each<aivl_parent>([](aivl_parent& l) { l.instance_destroy(); });
        g.commit();
    }
};

TEST(NumberButton, HoldingCountsFasterAndWrapsAfter200) {
    struct Case {
        int frames_held;
        int shown;
    } cases[] = {
        {1, 1},      // at once
        {10, 1},     {11, 2},    // then every 10 frames
        {100, 10},   {101, 11},  {106, 12},  // every 5 from 100 frames on
        {200, 30},   {201, 31},  {203, 32},  // every 2 from 200 frames on
        {539, 200},  {541, 0},   // past 200 back to 0
    };
    for (const Case& c : cases) {
        PuzzleRoom r;
        auto* b = r.g.create<button_numbersecret>(0, 0, "Instances");
        r.hold(*b);
        r.frames(c.frames_held);
        EXPECT_EQ(b->mynumber, c.shown) << c.frames_held << " frames held";
    }
}

TEST(NumberButton, ReleasingOnTheDoorCodeOpensTheDoorsOnce) {
    PuzzleRoom r;
    auto* b = r.g.create<button_numbersecret>(0, 0, "Instances");
    auto* d = r.g.create<manual_door>(1200, 600, "Instances");
    r.gl().save_played_locakeys.clear();
    // Off the code: nothing; pressing again goes on from the shown number.
    b->mynumber = numbersecret_door_code - 2;
    r.hold(*b);
    r.frames(1);
    r.release(*b);
    r.frames(3);
    EXPECT_EQ(b->mynumber, numbersecret_door_code - 1);
    EXPECT_FALSE(d->open);
    r.hold(*b);
    r.frames(1);
    r.release(*b);
    r.frames(3);
    EXPECT_EQ(b->mynumber, numbersecret_door_code);
    EXPECT_TRUE(d->open);
    EXPECT_TRUE(aivl_has_played(r.g, "sbutton_open_door"));
    // A second release on the code queues nothing more.
    r.silence();
    b->mynumber = numbersecret_door_code - 1;
    r.hold(*b);
    r.frames(1);
    r.release(*b);
    r.frames(3);
    EXPECT_FALSE(r.g.exists<aivl_parent>());
}

TEST(NumberButton, TheSecondTutorialRoomPresetsTheDoorCodeOnceTheHatsAreFound) {
    for (bool found : {false, true}) {
        test::SnailRoom r("test_flat");
        if (found) level_dat_set_unlocked(r.g, r.g.room_id("RoomOfHats"));
        r.g.goto_room("T_02_first_jumpies");
        r.frames(2);
        auto* b = r.g.first<button_numbersecret>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->mynumber, found ? numbersecret_door_code : 0) << found;
    }
}

TEST(OrderButton, EachTouchCountsAndTheTextFollowsTheCount) {
    PuzzleRoom r;
    auto* b = r.g.create<button_order>(0, 0, "Instances");
    r.g.create<tutorialbutton_text>(0, 0, "Instances");
    r.gl().save_button_presses_in_tutorial = 0;
    r.hold(*b);
    r.frames(5);
    EXPECT_EQ(r.gl().save_button_presses_in_tutorial, 1);  // standing on it is one press
    r.release(*b);
    r.frames(1);
    r.hold(*b);
    r.frames(1);
    EXPECT_EQ(r.gl().save_button_presses_in_tutorial, 2);
    struct Band {
        int count;
        const char* text;
    } bands[] = {{0, "Don't press the order button!"},
                 {1, "1 package ordered."},
                 {2, "2 packages ordered."},
                 {3, "3 packages ordered."},
                 {4, "Better stop now. (4)"},
                 {9, "Better stop now. (9)"},
                 {10, "Seriously? (10)"},
                 {15, "Oh no... (15)"},
                 {20, "Good luck. (20)"},
                 {29, "Good luck. (29)"},
                 {30, "You are really pushing it. (30)"},
                 {300, "You are really pushing it. (300)"}};
    for (const Band& band : bands) EXPECT_EQ(order_button_text(r.g, band.count), band.text) << band.count;
    // Loading a game starts the count again.
    load_game(r.g);
    EXPECT_EQ(r.gl().save_button_presses_in_tutorial, 0);
}

TEST(OrderButton, TheTextBrightensOnlyOnceTheSnailHasComeNear) {
    PuzzleRoom r;
    auto* t = r.g.create<tutorialbutton_text>(r.p()->x + 900, r.p()->y, "Instances");
    r.frames(50);
    EXPECT_EQ(t->active, 0);
    t->x = r.p()->x + 600;
    r.frames(100);
    EXPECT_NEAR(t->active, 1, 1e-9);
    t->x = r.p()->x + 2000;
    r.frames(10);
    EXPECT_NEAR(t->active, 1, 1e-9);
}

TEST(StoryProps, ThePromptWaitsForASidewaysMoveAndTheTipForThirtyQuietSeconds) {
    PuzzleRoom r;
    auto* prompt = r.g.create<button_prompts>(r.p()->x, r.p()->y - 200, "Instances");
    r.frames(300);
    EXPECT_EQ(prompt->fadeout, 1);
    r.down(39);
    r.frames(30);
    r.up(39);
    r.frames(600);
    EXPECT_FALSE(r.g.exists<button_prompts>());

    PuzzleRoom s;
    s.gl().save_played_locakeys.clear();
    // Without a snail no idle comment of its own interrupts the quiet.
    s.p()->instance_destroy();
    auto* tip = s.g.create<second_room_tip>(0, 0, "Instances");
    s.frames(1000);
    // Squid talking starts the wait again.
    aivl_play(s.g, "tutorialB_goal", 3);
    s.frames(1);
    EXPECT_EQ(tip->time_since_sth_happened, 0);
    s.silence();
    s.frames(1800);
    EXPECT_FALSE(aivl_has_played(s.g, "planless_in_2nd_level"));
    s.frames(1);
    EXPECT_TRUE(aivl_has_played(s.g, "planless_in_2nd_level"));
}

TEST(StoryProps, TheAfterBossWallSlidesAtItsSpeedEvenWhenOpenedTwice) {
    PuzzleRoom r;
    auto* w = r.g.create<wall_afterboss>(1200, 300, "Instances");
    w->user(0);
    r.frames(10);
    w->user(0);
    r.frames(10);
    EXPECT_NEAR(w->y, 300 + 20 * 0.3, 1e-9);
    EXPECT_EQ(w->opening_sound, -1);  // without can_make_sound it slides silently
}

}  // namespace
}  // namespace vk
