// The dance prompts: which beats make a prompt, the tuning and timing of a prompt, the window rule
// (a fresh press anywhere in it, a held direction from the line on), deaths and pauses, and the
// driver's removal.
#include <gtest/gtest.h>

#include "../elements/enemy_rooms.hpp"
#include "minigames/dance_prompts.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "styling/levelstyler.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// A flat room with the driver at the snail's height; the snail has made its first move.
struct PromptRoom : EnemyRoom {
    explicit PromptRoom(int difficulty) : EnemyRoom({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("d_main", 0, 0)}, difficulty) {
        drv().interval = 2;
        p()->started_playing = true;
        gl().save_difficulty = difficulty;  // as the save holds it while the room is played
    }
    d_main& drv() { return *g.first<d_main>(); }
    int prompts() { return count("d_button_prompt"); }
    // A prompt placed `above` px above the line, judged once with the given input.
    d_button_prompt* prompt_at(double above, double angle = 0) {
        // y grows downwards, so a negative `above` puts the prompt past the line. With no speed it
        // stays at exactly that distance until a test calls step(), which does the judging.
        auto* pr = g.create<d_button_prompt>(0, drv().y - above, "Fx");
        pr->image_angle = angle;
        pr->vspeed = 0;
        return pr;
    }
    // Writes all four fields on every call, so a jump from an earlier call is cleared by the
    // defaults. A held direction is x without x_pressed.
    void input(double x, int x_pressed, bool jump = false, bool jump_pressed = false) {
        Globals& gl = g.state<Globals>();
        gl.input_x = x;
        gl.input_x_pressed = x_pressed;
        gl.input_jump = jump;
        gl.input_jump_pressed = jump_pressed;
    }
};

TEST(DancePrompts, BeatsPerPromptByDifficulty) {
    for (int d : {0, 1, 2, 3}) {
        PromptRoom r(d);
        std::vector<int> made;
        // No frames run between the beats, so prompts pile up unjudged and a higher count means
        // this beat made one. With an interval of 2, difficulties 0 and 1 fill every other slot,
        // starting with the first at beat 2.
        for (int beat = 1; beat <= 16; ++beat) {
            const int before = r.prompts();
            r.drv().user(0);
            if (r.prompts() > before) made.push_back(beat);
        }
        const std::vector<int> every4 = {2, 6, 10, 14}, every2 = {2, 4, 6, 8, 10, 12, 14, 16};
        EXPECT_EQ(made, d <= 1 ? every4 : every2) << "difficulty " << d;
    }
}

TEST(DancePrompts, NoPromptBeforeTheFirstMoveOrWhilePausedAndTheSlotWaitsForTheNextAllowedBeat) {
    PromptRoom r(3);
    r.p()->started_playing = false;
    for (int i = 0; i < 5; ++i) r.drv().user(0);
    EXPECT_EQ(r.prompts(), 0);
    // The counter runs on past the interval of 2 while prompts are barred, so the due slot stays
    // open and the sixth beat fills it at once.
    EXPECT_EQ(r.drv().currentint, 5);
    r.p()->started_playing = true;
    r.drv().user(0);
    EXPECT_EQ(r.prompts(), 1) << "the first beat that is allowed";
    r.drv().paused = true;
    for (int i = 0; i < 4; ++i) r.drv().user(0);
    EXPECT_EQ(r.prompts(), 1);
}

TEST(DancePrompts, TuningAndTiming) {
    const struct {
        int d;
        double speed, space, reach, cross;
    } cases[] = {{0, 5, 100, 80, 80}, {1, 10, 100, 40, 40}, {2, 10, 0, 50, 20}, {3, 10, 0, 50, 20}};
    for (const auto& c : cases) {
        const PromptTuning t = prompt_tuning(c.d, false, -1, 0);
        EXPECT_EQ(t.speed, c.speed);
        EXPECT_EQ(t.reaction_space, c.space);
        // A prompt starts 600 px above the line and the window begins 100 px plus the extra space
        // above it, leaving 500 minus the space to fall. On difficulty 0 that is 400 / 5 = 80
        // frames to reach the window, and its 200 + 2 × 100 = 400 px take another 80 to cross.
        EXPECT_EQ((500 - t.reaction_space) / t.speed, c.reach) << c.d;
        EXPECT_EQ((200 + 2 * t.reaction_space) / t.speed, c.cross) << c.d;
        // The same tuning on a prompt the driver makes.
        PromptRoom r(c.d);
        r.drv().user(0);
        r.drv().user(0);
        auto* pr = r.g.first<d_button_prompt>();
        ASSERT_NE(pr, nullptr);
        EXPECT_EQ(pr->vspeed, c.speed);
        EXPECT_EQ(pr->additional_reaction_space, c.space);
        EXPECT_DOUBLE_EQ(pr->y, r.drv().y - 600);
    }
    // Here the speed comes from the arguments, 7 instead of the usual 5, while the space stays at
    // 100.
    EXPECT_EQ(prompt_tuning(0, true, 7, 1).speed, 7);
    EXPECT_EQ(prompt_tuning(0, true, 7, 1).reaction_space, 100);
}

TEST(DancePrompts, AFreshPressCountsAnywhereInTheWindowAHeldOneFromTheLineOn) {
    // 150 px above the line: inside the window only when it is widened by 100.
    for (int d : {1, 3}) {
        PromptRoom r(d);
        auto* pr = r.prompt_at(150);
        // The driver sets this on the prompts it makes; one placed by hand needs it set, or
        // difficulty 1 would not widen the window.
        pr->additional_reaction_space = prompt_tuning(d, false, -1, 0).reaction_space;
        r.input(1, 1);
        pr->step();
        EXPECT_EQ(pr->removed(), d == 1) << "difficulty " << d;
        EXPECT_EQ(r.count("d_button_prompt_fx"), d == 1 ? 1 : 0);
    }
    PromptRoom r(3);
    auto* held = r.prompt_at(1);
    r.input(1, 0);
    held->step();
    EXPECT_FALSE(held->removed()) << "a held direction does not clear it above the line";
    held->y = r.drv().y;
    held->step();
    EXPECT_TRUE(held->removed()) << "on the line it does";
    // On the line and with a fresh press, so the direction is the one thing that can keep it from
    // being cleared.
    auto* wrong = r.prompt_at(0, 180);
    r.input(1, 1);
    wrong->step();
    EXPECT_FALSE(wrong->removed()) << "the other direction does nothing";
    auto* jump = r.prompt_at(50, 90);
    r.input(0, 0, true, true);
    jump->step();
    EXPECT_TRUE(jump->removed());
}

// Both prompts lie within 100 px of the line, one above and one below. Clearing the first must not
// use up the press, or the second would stay.
TEST(DancePrompts, OneFreshPressClearsTwoPromptsOfOneDirection) {
    PromptRoom r(3);
    auto* a = r.prompt_at(60);
    auto* b = r.prompt_at(-40);
    r.input(1, 1);
    a->step();
    b->step();
    EXPECT_TRUE(a->removed());
    EXPECT_TRUE(b->removed());
    EXPECT_EQ(r.count("d_button_prompt_fx"), 2);
}

TEST(DancePrompts, AMissKillsOnceAndTheDeathStopsAndPausesEverything) {
    PromptRoom r(3);
    // One pixel past the lower edge of the window, which ends 100 px below the line when there is
    // no extra space.
    auto* miss = r.prompt_at(-101);
    auto* falling = r.prompt_at(300);
    falling->vspeed = 10;
    r.input(0, 0);
    miss->step();
    EXPECT_TRUE(miss->removed());
    EXPECT_NE(r.p()->dead, -1);
    EXPECT_EQ(r.gl().last_death_by, r.g.kinds.find("d_button_prompt"));
    EXPECT_TRUE(r.drv().paused);
    EXPECT_EQ(falling->vspeed, 0) << "the death stops every prompt";
    // A second prompt past the window while the snail is dead goes without a second death.
    const int64_t deaths = r.gl().save_deaths;
    auto* late = r.prompt_at(-150);
    late->step();
    EXPECT_TRUE(late->removed());
    EXPECT_EQ(r.gl().save_deaths, deaths);
    room_reset(r.g);
    EXPECT_FALSE(r.drv().paused);
    EXPECT_EQ(r.prompts(), 0);
}

// One prompt is still above the window and one is inside it, yet both leave an effect: removing
// the driver does not judge them by position.
TEST(DancePrompts, RemovingTheDriverBurstsEveryPromptWithoutADeath) {
    PromptRoom r(3);
    r.prompt_at(300);
    r.prompt_at(-50);
    r.drv().instance_destroy();
    EXPECT_EQ(r.prompts(), 0);
    EXPECT_EQ(r.count("d_button_prompt_fx"), 2);
    EXPECT_EQ(r.p()->dead, -1);
}

TEST(DancePrompts, ADriverWithoutAnIntervalTakesTwo) {
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("d_main", 0, 0)}, 3);
    auto* d = r.g.first<d_main>();
    r.p()->started_playing = true;
    // This beat both sets the missing interval and counts as the first of the two, so the prompt
    // comes on the next one.
    d->user(0);
    EXPECT_EQ(d->interval, 2);
    EXPECT_EQ(r.count("d_button_prompt"), 0);
    d->user(0);
    EXPECT_EQ(r.count("d_button_prompt"), 1);
}

TEST(DancePrompts, TheStylersBeatDrivesTheDriver) {
    EnemyRoom r({placed("player", 300, 1000, 1, 1, 0, "Player"), placed("d_main", 0, 0),
                 placed("levelstyler", 0, 0, 1, 1, 0, "Player")},
                3);
    double track = 0;
    r.g.state<StylingHooks>().music_track_position = [&track](Game&) { return track; };
    levelstyler* s = find_levelstyler(r.g);
    ASSERT_NE(s, nullptr);
    s->rythmic_changes_enabled = true;
    auto* d = r.g.first<d_main>();
    d->interval = 2;
    for (int f = 1; f <= 120; ++f) {
        track = f / 60.0;
        r.frames(1);
    }
    // The track ends at 2 seconds, so the five beats are frame 1 and then 0.5, 1, 1.5 and 2
    // seconds.
    EXPECT_EQ(d->currentint + 2 * d->dodouble, 5) << "a beat on the first frame and every half second";
}

}  // namespace
}  // namespace vk
