// Squid's heart: the fix question and its input rules, the fix, the reset button and its question,
// played with the whole game set up and the keys pressed as a player would.
#include <gtest/gtest.h>

#include <string>

#include "../player/snail_support.hpp"
#include "core/room_transition.hpp"
#include "runtime/by_name.hpp"
#include "runtime/input_state.hpp"
#include "voice/voice_player.hpp"
#include "world/hats.hpp"
#include "world/heart.hpp"

namespace vk {
namespace {

// Plays Squid's heart from the first touch to the repaired picture, and then the button that
// undoes the repair. The room puts the chosen hat on the snail, creates a heart away from it and
// hands over the controls; tests then call touch directly instead of walking there. Answers go in
// as key taps, and results are read from the save globals, the heart's picture and the instances
// left in the room. The reset tests build on the same room, with the fixed flag set before the
// button is created.
struct HeartRoom : test::SnailRoom {
    explicit HeartRoom(int hat = 7) : SnailRoom("test_flat") {
        gl().save_equipped_hat = hat;
        spawn_correct_hat(g);
        heart = g.create<fixable_heart>(p()->x + 700, p()->y - 200, "Goal");
        frames(2);
        unlock();
    }
    fixable_heart* heart = nullptr;
    fix_heart_decision* question() { return g.first<fix_heart_decision>(); }
    // Takes two frames: one with the key down and one with it up, so that a second tap of the same
    // key counts as a new press.
    void tap(int key) {
        down(key);
        frames(1);
        up(key);
        frames(1);
    }
    // Opens the question by touching the heart and waits until it takes input.
    fix_heart_decision* open_question() {
        // Returns null if the touch opened nothing, so callers assert the result. The 70 frames
        // get past the time in which the question ignores keys.
        heart->touch(*p());
        fix_heart_decision* q = question();
        if (q) frames(70);
        return q;
    }
};

TEST(HeartQuestion, OnlyTheHeartWornOpensItOnABrokenHeart) {
    struct Case {
        int hat;
        bool fixed;
        bool opens;
    } cases[] = {{7, false, true}, {0, false, false}, {-1, false, false}, {7, true, false}};
    for (const Case& c : cases) {
        HeartRoom r(c.hat);
        // The flag changes after the heart was created, so the refusal has to come from the state
        // at the moment of the touch.
        r.gl().save_heart_fixed = c.fixed;
        r.heart->touch(*r.p());
        EXPECT_EQ(r.question() != nullptr, c.opens) << "hat " << c.hat << " fixed " << c.fixed;
        if (c.opens) {
            // While a question is open, reading_file holds its id as a double; it goes back to -1
            // on closing.
            EXPECT_EQ(r.p()->reading_file, static_cast<double>(r.question()->id())) << "the snail reads no input";
            r.heart->touch(*r.p());
            int n = 0;
            r.g.each<fix_heart_decision>([&n](fix_heart_decision&) { ++n; });
            EXPECT_EQ(n, 1) << "one question at a time";
        }
    }
}

TEST(HeartQuestion, NoIsPreselectedPressesBefore70AreIgnoredAndBothSidesToggle) {
    HeartRoom r;
    r.heart->touch(*r.p());
    fix_heart_decision* q = r.question();
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->yes_is_selected);
    // The two taps last 4 frames, well inside the 70, so neither the toggle nor the confirming
    // jump may count.
    r.tap(vkey::left);
    r.tap(vkey::up);
    EXPECT_EQ(r.question(), q) << "a jump in the first 70 frames decides nothing";
    EXPECT_FALSE(q->yes_is_selected);
    r.frames(70);
    r.tap(vkey::left);
    EXPECT_TRUE(q->yes_is_selected);
    // The side keys do not stand for fixed answers: left goes from No to Yes and back, and right
    // toggles in the same way.
    r.tap(vkey::left);
    EXPECT_FALSE(q->yes_is_selected);
    r.tap(vkey::right);
    EXPECT_TRUE(q->yes_is_selected);
}

TEST(HeartQuestion, JumpOnNoClosesItAndTheSnailDoesNotJump) {
    HeartRoom r;
    ASSERT_NE(r.open_question(), nullptr);
    const double y0 = r.p()->y;
    // Held down rather than tapped, because a key that stays down after the question has closed
    // could still be read as a jump.
    r.down(vkey::up);
    r.frames(1);
    EXPECT_EQ(r.question(), nullptr);
    EXPECT_EQ(r.p()->reading_file, -1);
    r.frames(10);  // the key is still held
    EXPECT_DOUBLE_EQ(r.p()->y, y0) << "the closing press does not jump the snail";
    r.up(vkey::up);
    r.frames(2);
    EXPECT_FALSE(r.gl().save_heart_fixed);
    EXPECT_EQ(r.heart->image_index, 0);
    EXPECT_EQ(r.gl().save_equipped_hat, 7);
}

TEST(HeartQuestion, ThePauseKeyClosesItAsANo) {
    HeartRoom r;
    ASSERT_NE(r.open_question(), nullptr);
    r.tap(vkey::left);  // Yes selected, but the pause key answers No
    r.tap(vkey::escape);
    EXPECT_EQ(r.question(), nullptr);
    EXPECT_FALSE(r.gl().save_heart_fixed);
}

TEST(HeartFix, YesFixesTheHeartDropsTheHatOpensTheDoorsAndHeals) {
    HeartRoom r;
    // Created and read by name, as only the instance and its "open" field matter here.
    Instance* door = create_named(r.g, "manual_door", r.p()->x + 300, r.p()->y - 400, "Walls");
    ASSERT_NE(door, nullptr);
    simple_hat* worn = nullptr;
    // The worn hat is fetched before the fix, because afterwards save_equipped_hat is -1 and no
    // longer leads to it.
    r.g.each<simple_hat_heart>([&worn](simple_hat_heart& h) { worn = &h; });
    ASSERT_NE(worn, nullptr);
    ASSERT_NE(r.open_question(), nullptr);
    r.tap(vkey::right);
    r.tap(vkey::up);
    EXPECT_TRUE(r.gl().save_heart_fixed);
    EXPECT_EQ(r.gl().save_equipped_hat, -1);
    EXPECT_TRUE(worn->dead);
    EXPECT_TRUE(static_cast<simple_hat_heart*>(worn)->dramatic_death) << "the worn heart falls slowly";
    EXPECT_TRUE(field_bool(*door, "open"));
    EXPECT_TRUE(r.g.exists<heart_fixing_fx>());
    EXPECT_EQ(r.heart->image_index, 1);
    // The picture goes from 1 to 2 to 3 at 60-frame intervals; the 200 frames after that show that
    // 3 is the last step.
    r.frames(60);
    EXPECT_EQ(r.heart->image_index, 2);
    r.frames(60);
    EXPECT_EQ(r.heart->image_index, 3);
    r.frames(200);
    EXPECT_EQ(r.heart->image_index, 3);
    // Fixed: touching again does nothing, and Squid says no more.
    r.gl().save_equipped_hat = 7;
    // The hat is back on, so only the fixed flag can refuse this touch.
    r.heart->touch(*r.p());
    EXPECT_EQ(r.question(), nullptr);
    EXPECT_FALSE(aivl_play(r.g, "pump_enter", 3));
}

TEST(HeartFix, AFixedHeartIsCreatedWhole) {
    HeartRoom r;
    r.gl().save_heart_fixed = true;
    // The room's own heart was created while still broken; this one is created after the flag is
    // set and shows picture 3 at once, without the repair steps.
    auto* h = r.g.create<fixable_heart>(100, 100, "Goal");
    EXPECT_EQ(h->image_index, 3);
}

struct ResetRoom : HeartRoom {
    ResetRoom() : HeartRoom(-1) {
        // These come before the button is created, because a button made without a fixed heart is
        // not pressable from the start.
        gl().save_heart_fixed = true;
        gl().save_final_final_credits_reached = true;
        gl().save_played_locakeys = {"pump_enter", "take_squids_heart"};
        button = g.create<button_reset_squid>(p()->x + 400, p()->y + 20, "Goal");
        frames(1);
    }
    button_reset_squid* button = nullptr;
    reset_squid_decision* question() { return g.first<reset_squid_decision>(); }
};

TEST(SquidReset, TheButtonOpensTheQuestionAndRemovesTheTrapAI) {
    ResetRoom r;
    EXPECT_TRUE(r.button->pressable);
    create_named(r.g, "ai_general", 0, 0, "Player");
    // Standing at the button's x is enough to press it within one frame.
    r.p()->x = r.button->x;
    r.frames(1);
    ASSERT_NE(r.question(), nullptr);
    EXPECT_FALSE(exists_named(r.g, "ai_general"));
    // The self-destruct key does nothing while it is open.
    const int deaths = r.gl().save_deaths;
    r.tap('R');
    EXPECT_EQ(r.gl().save_deaths, deaths);
    r.frames(70);
    r.tap(vkey::up);  // No
    EXPECT_EQ(r.question(), nullptr);
    EXPECT_TRUE(r.gl().save_heart_fixed);
    EXPECT_FALSE(exists_named(r.g, "ai_general")) << "the AI stays gone for the visit";
    // The snail still stands on it: no second press until it steps off, and 30 frames of rest.
    r.frames(5);
    EXPECT_EQ(r.question(), nullptr);
    r.p()->x = r.button->x + 300;
    r.frames(2);
    r.p()->x = r.button->x;
    // About 9 frames after the closing press: 1 left of the tap, 5 standing, 2 off the button and
    // 1 back on. That is short of 30, so stepping off alone is not enough.
    r.frames(1);
    EXPECT_EQ(r.question(), nullptr) << "within 30 frames of the question closing";
    r.p()->x = r.button->x + 300;
    // These 30 frames off the button bring the total past the rest period, so the next step onto
    // it opens the question.
    r.frames(30);
    r.p()->x = r.button->x;
    r.frames(1);
    EXPECT_NE(r.question(), nullptr);
}

TEST(SquidReset, YesUnfixesForgetsTheLinesAndFadesToTheFirstRoom) {
    ResetRoom r;
    // Calls the button's event directly, with no need to move the snail.
    r.button->user(0);
    ASSERT_NE(r.question(), nullptr);
    r.frames(70);
    r.tap(vkey::right);
    r.tap(vkey::up);
    EXPECT_FALSE(r.gl().save_heart_fixed);
    EXPECT_FALSE(r.gl().save_final_final_credits_reached);
    EXPECT_TRUE(r.gl().save_played_locakeys.empty());
    EXPECT_GE(r.p()->victory, 0) << "the snail stops";
    const level_transition* t = r.g.first<level_transition>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->target_room, r.g.room_id("T_01_first_contact"));
}

TEST(SquidReset, WithoutAFixedHeartTheButtonDoesNothing) {
    HeartRoom r(-1);
    auto* b = r.g.create<button_reset_squid>(r.p()->x, r.p()->y, "Goal");
    EXPECT_FALSE(b->pressable);
    // Even a direct call opens nothing, so the refusal does not depend on how the button is
    // reached.
    b->user(0);
    EXPECT_FALSE(r.g.exists<reset_squid_decision>());
}

}  // namespace
}  // namespace vk
