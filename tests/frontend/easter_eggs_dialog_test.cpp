// The many-deaths popup with the game's own setup: the deaths that count and open it, its answers
// by tap, click and keys, and the list of levels in which the offer was taken.
#include <gtest/gtest.h>

#include <string>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "frontend/easter_eggs_dialog.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "styling/styling_globals.hpp"

namespace vk {
namespace {

constexpr int key_left = 37, key_right = 39, key_enter = 13;

struct PopupRoom {
    test::Harness h{true};
    Game& g = h.g();
    explicit PopupRoom(const char* room = "X_06_snowman_mafia", int difficulty = 0) {
        g.start(g.room_id(room));
        g.state<Globals>().save_difficulty = difficulty;
        h.frames(2, true);
    }
    Globals& gl() { return g.state<Globals>(); }
    int popups() { return g.count(g.kinds.find("easter_eggs_dialog")); }
    easter_eggs_dialog* popup() { return g.first<easter_eggs_dialog>(); }
    // One death of the snail through the player's own road, then the in-place reset.
    void die() {
        player_death(g, 0, 0);
        room_reset(g);
        h.frames(1, true);
    }
    void die(int n) {
        for (int k = 0; k < n; ++k) die();
    }
    // A tap of the first touch point at a GUI point in the next frame.
    void click(double x, double y) {
        h.input->add({h.next_frame(), ScriptedInput::Event::touch_down, 0, x, y});
        h.frames(1, true);
        h.input->add({h.next_frame(), ScriptedInput::Event::touch_up, 0, x, y});
        h.frames(1, true);
    }
    void key(int code) {
        h.input->key_down(h.next_frame(), code);
        h.frames(1, true);
        h.input->key_up(h.next_frame(), code);
        h.frames(1, true);
    }
};

TEST(ManyDeathsPopup, TheFifteenthCountedDeathOpensItAtDifficulty0AndAgainFifteenAfterNo) {
    PopupRoom r;
    r.die(14);
    EXPECT_EQ(r.popups(), 0);
    r.die();
    ASSERT_EQ(r.popups(), 1);
    EXPECT_EQ(r.gl().deathCountInLevel, 15);
    ASSERT_NE(controller(r.g), nullptr);
    EXPECT_EQ(controller(r.g)->roomBeforeMenu, r.g.room());
    easter_eggs_dialog* p = r.popup();
    ASSERT_TRUE(p->buttons_known());
    r.click(p->no_x, p->no_y);
    EXPECT_EQ(r.popups(), 0);
    EXPECT_EQ(r.gl().deathCountInLevel, 0);
    r.die(14);
    EXPECT_EQ(r.popups(), 0);
    r.die();
    EXPECT_EQ(r.popups(), 1);
}

TEST(ManyDeathsPopup, TheThresholdFollowsTheDifficulty) {
    const int thresholds[4] = {15, 20, 30, 40};
    for (int d = 1; d <= 3; ++d) {
        PopupRoom r("X_06_snowman_mafia", d);
        r.gl().save_auto_difficulty = false;
        r.die(thresholds[d] - 1);
        EXPECT_EQ(r.popups(), 0) << d;
        r.die();
        EXPECT_EQ(r.popups(), 1) << d;
    }
}

TEST(ManyDeathsPopup, DeathsInAnAcceptedRoomAreNeverCounted) {
    PopupRoom r;
    src_add_easter_eggs_draw(r.g, "A_03_hello_spikes");
    EXPECT_TRUE(src_check_easter_eggs_draw(r.g, "X_06_snowman"));
    src_add_easter_eggs_draw(r.g, "X_06_snowman_mafia");
    EXPECT_EQ(r.gl().easter_eggs_dialog_draw_level, "!A_03_hello_spikes!X_06_snowman_mafia");
    EXPECT_FALSE(src_check_easter_eggs_draw(r.g, "X_06_snowman_mafia"));
    r.die(20);
    EXPECT_EQ(r.gl().deathCountInLevel, 0);
    EXPECT_EQ(r.popups(), 0);
}

TEST(ManyDeathsPopup, APressBeforeTheFirstDrawIsIgnored) {
    PopupRoom r;
    r.g.create_by_name("easter_eggs_dialog", 0, 0, "Instances");
    // Opening asks the running room's styler for its after-menu checks, as the pause menu does.
    EXPECT_TRUE(r.gl().coming_from_pause_menu);
    EXPECT_TRUE(r.g.state<StylingGlobals>().levelstyler_colors_need_to_be_reloaded);
    easter_eggs_dialog* p = r.popup();
    EXPECT_FALSE(p->buttons_known());
    p->step();  // a press now finds no buttons
    EXPECT_EQ(r.popups(), 1);
    EXPECT_EQ(p->yes_w, -1);
}

TEST(ManyDeathsPopup, OnePressAnswersTwoPopupsAndYesLeadsToTheAngerRoomOnce) {
    // No: both go, the count starts again.
    {
        PopupRoom r;
        r.die(16);
        ASSERT_EQ(r.popups(), 2) << "the death after the fifteenth opened a second one over it";
        easter_eggs_dialog* p = r.popup();
        r.click(p->no_x, p->no_y);
        EXPECT_EQ(r.popups(), 0);
        EXPECT_EQ(r.gl().deathCountInLevel, 0);
    }
    // Yes with the paused room forgotten (the pause menu was opened and closed meanwhile).
    {
        PopupRoom r;
        r.die(16);
        ASSERT_EQ(r.popups(), 2);
        controller(r.g)->roomBeforeMenu = no_room;
        easter_eggs_dialog* p = r.popup();
        r.click(p->yes_x, p->yes_y);
        EXPECT_TRUE(r.gl().deathCountDisable);
        EXPECT_TRUE(r.gl().EasterEggsLevelEnable);
        EXPECT_EQ(r.gl().easter_eggs_dialog_draw_level, "!X_06_snowman_mafia") << "recorded once";
        bool arrived = false;
        for (int f = 0; f < 400 && !arrived; ++f) {
            r.h.frames(1, true);
            arrived = r.g.room_name() == "AngerManagementRoom";
        }
        EXPECT_TRUE(arrived);
    }
}

TEST(ManyDeathsPopup, KeysChooseAnAnswerOnceReleasedAndTheSnailDoesNotMove) {
    PopupRoom r;
    r.die(15);
    ASSERT_EQ(r.popups(), 1);
    player* p = find_player(r.g);
    const double x0 = p->x;
    r.key(key_right);
    EXPECT_EQ(r.popup()->selected, 1);
    r.key(key_left);
    EXPECT_EQ(r.popup()->selected, 0);
    EXPECT_EQ(find_player(r.g)->x, x0) << "the keys went to the popup";
    r.key(key_right);
    r.key(key_enter);
    EXPECT_EQ(r.popups(), 0);
    EXPECT_EQ(r.gl().deathCountInLevel, 0);
}

}  // namespace
}  // namespace vk
