// The voice-line player: its gates in order, what a call records, the random family.
#include "ai/squid_face.hpp"
#include <gtest/gtest.h>

#include <functional>

#include "core/save_game.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

// Each case gets a fresh room, and its setup closes or opens one gate before a single call in mode
// 0. The times in the setups sit right at the limits, so a changed comparison or constant flips a
// case.
TEST(VoicePlayer, TheGatesInOrder) {
    struct Case {
        const char* what;
        const char* room;
        std::function<void(VoiceRoom&)> setup;
        int importance;
        bool allow_repeat;
        bool plays;
    } cases[] = {
        {"a run's first line passes at importance 2", "test_flat", [](VoiceRoom&) {}, 2, false, true},
        {"heart fixed: refused in an ordinary room", "test_flat",
         [](VoiceRoom& r) { r.gl().save_heart_fixed = true; }, 3, false, false},
        {"heart fixed: the room after the final boss lets it pass", "S_15_after_final_boss",
         [](VoiceRoom& r) { r.gl().save_heart_fixed = true; }, 3, false, true},
        {"heart fixed: not once the final credits were reached", "S_15_after_final_boss",
         [](VoiceRoom& r) {
             r.gl().save_heart_fixed = true;
             r.gl().save_final_final_credits_reached = true;
         },
         3, false, false},
        {"heart fixed: not in the secret twin of that room", "S_15_after_final_bossSecr",
         [](VoiceRoom& r) { r.gl().save_heart_fixed = true; }, 3, false, false},
        {"repeat off: a played key is refused", "test_flat",
         [](VoiceRoom& r) { r.gl().save_played_locakeys.push_back("line"); }, 3, false, false},
        {"repeat on: a played key plays again", "test_flat",
         [](VoiceRoom& r) { r.gl().save_played_locakeys.push_back("line"); }, 3, true, true},
        {"no face: refused", "test_flat",
         [](VoiceRoom& r) { voice_hooks(r.g).face_exists = [](Game&) { return false; }; }, 3, false, false},
        {"importance 1, 1999 frames after the last line", "test_flat",
         [](VoiceRoom& r) {
             // The newest start time is the last entry. 2999 - 1000 = 1999 falls one frame short
             // of the 2000 that importance 1 needs; the old entries in front do not help.
             r.ctl().list_last_aivl_timings = {-10000, -10000, -10000, -10000, 1000};
             r.ctl().time = 2999;
         },
         1, false, false},
        {"importance 1, 2000 frames after the last line", "test_flat",
         [](VoiceRoom& r) {
             // The limit itself passes: 3000 - 1000 = 2000.
             r.ctl().list_last_aivl_timings = {-10000, -10000, -10000, -10000, 1000};
             r.ctl().time = 3000;
         },
         1, false, true},
        {"importance 2, three lines 2333 frames ago: 6999 in sum", "test_flat",
         [](VoiceRoom& r) {
             // Importance 2 adds up the distances to the last three starts: 3 * (2833 - 500) =
             // 6999, just under 7000.
             r.ctl().list_last_aivl_timings = {-10000, -10000, 500, 500, 500};
             r.ctl().time = 2833;
         },
         2, false, false},
        {"importance 2, three lines 2334 frames ago: 7002 in sum", "test_flat",
         [](VoiceRoom& r) {
             // One frame later each of the three distances grows by one, so the sum jumps by 3 to
             // 7002 and no case can hit 7000 exactly with equal times.
             r.ctl().list_last_aivl_timings = {-10000, -10000, 500, 500, 500};
             r.ctl().time = 2834;
         },
         2, false, true},
        {"importance 2 reads only the last three times", "test_flat",
         [](VoiceRoom& r) {
             // The last three starts are one frame old and sum to 3. Had the entry at -90000 been
             // counted too, the sum would be far above 7000 and the line would pass.
             r.ctl().list_last_aivl_timings = {-10000, -90000, 6000, 6000, 6000};
             r.ctl().time = 6001;
         },
         2, false, false},
        {"importance 3 is never rate-limited", "test_flat",
         [](VoiceRoom& r) {
             // Each distance is 0, the worst case for both rate rules, and the line still plays.
             r.ctl().list_last_aivl_timings = {5, 5, 5, 5, 5};
             r.ctl().time = 5;
         },
         3, false, true},
        {"importance 0 is never rate-limited", "test_flat",
         [](VoiceRoom& r) {
             r.ctl().list_last_aivl_timings = {5, 5, 5, 5, 5};
             r.ctl().time = 5;
         },
         0, false, true},
    };
    for (const Case& c : cases) {
        VoiceRoom r(c.room);
        r.text("line");
        c.setup(r);
        // Both sizes are taken after the setup, because several setups replace or extend these
        // very lists.
        const size_t timings = r.ctl().list_last_aivl_timings.size();
        const size_t played = r.gl().save_played_locakeys.size();
        EXPECT_EQ(aivl_play_ext(r.g, "line", {}, {}, c.importance, 0, c.allow_repeat), c.plays) << c.what;
        EXPECT_EQ(r.line_count(), c.plays ? 1 : 0) << c.what;
        // A refusal records nothing: no start time, no played key.
        EXPECT_EQ(r.ctl().list_last_aivl_timings.size(), timings + (c.plays ? 1 : 0)) << c.what;
        // A line played with repeat on leaves its start time, so it still counts for the rate
        // rules, but it adds no played key.
        const bool records = c.plays && !c.allow_repeat;
        EXPECT_EQ(r.gl().save_played_locakeys.size(), played + (records ? 1 : 0)) << c.what;
    }
}

TEST(VoicePlayer, LinesStartedInOneFrameSeeEachOther) {
    VoiceRoom r;
    for (const char* k : {"a", "b", "c", "d", "e"}) r.text(k);
    // The clock is set by hand and no frame is run until the end of the test, so the start times
    // are known exactly.
    r.ctl().time = 50000;
    // Three lines in one frame, each replacing the last: three start times of 50000.
    EXPECT_TRUE(aivl_play_interrupt(r.g, "a", 3));
    EXPECT_TRUE(aivl_play_interrupt(r.g, "b", 3));
    EXPECT_TRUE(aivl_play_interrupt(r.g, "c", 3));
    r.g.commit();
    EXPECT_EQ(r.line_count(), 1);
    // A second line of mode 0 in the same frame is dropped by the live one and stays unplayed.
    EXPECT_FALSE(aivl_play(r.g, "d", 3));
    EXPECT_FALSE(r.played("d"));
    // The live line is removed first; otherwise mode 0 would drop the next calls and the rate
    // rules would not be what refuses them.
    r.silence();
    // Importance 1 right after an accepted line: refused by the rate gate.
    EXPECT_FALSE(aivl_play(r.g, "d", 1));
    // Importance 2 needs three times the distance to reach 7000.
    r.ctl().time = 50000 + 2333;
    // 3 * 2333 = 6999 is refused. The refused calls in between recorded no start time, so the last
    // three are still a, b and c at 50000.
    EXPECT_FALSE(aivl_play(r.g, "e", 2));
    r.ctl().time = 50000 + 2334;
    EXPECT_TRUE(aivl_play(r.g, "e", 2));
}

TEST(VoicePlayer, TheFaceGateFollowsTheFaceOnceItsKindExists) {
    VoiceRoom r;
    r.text("hello", "Hello.", "Cheeky");
    // The test room makes sure that a face exists, so it has to be taken away again. The commit
    // that follows completes the removal before the gate is asked.
    r.g.each<ai_representation>([](ai_representation& f) { f.instance_destroy(); });
    r.g.commit();
    EXPECT_FALSE(aivl_play(r.g, "hello", 3)) << "the face's kind exists, the face does not";
    auto* face = static_cast<ai_representation*>(r.g.create_by_name("ai_representation", 0, 0, "Instances"));
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(aivl_play(r.g, "hello", 3));
    // The mood arrives within the play call itself, as no frame has run since.
    EXPECT_EQ(face->mood, 13) << "the line's mood reaches the face";
}

TEST(VoicePlayer, TheRandomFamily) {
    VoiceRoom r;
    // These keys are built with width 3, while the short family below asks for the two-digit
    // "fam_01", so using up the five leaves the short one unheard.
    for (int n = 1; n <= 5; ++n) r.text(voice_variant_key("fam", n, 3));
    r.text("fam_01");
    // Nothing to choose from.
    EXPECT_FALSE(aivl_play_random(r.g, "fam", 3, 0));
    EXPECT_FALSE(aivl_play_random(r.g, "fam", 3, -2));
    EXPECT_EQ(r.line_count(), 0);
    // Five plays use up the five variants, each once; the sixth finds none.
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(aivl_play_random(r.g, "fam", 3, 5)) << k;
        // Without this the line of the previous round would still be alive and the next call, in
        // mode 0, would be dropped.
        r.silence();
    }
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(r.played(voice_variant_key("fam", n, 3))) << n;
    // With all five in the played list there is no candidate left, so the answer is false although
    // no line is speaking.
    EXPECT_FALSE(aivl_play_random(r.g, "fam", 3, 5));
    EXPECT_TRUE(aivl_play_random_can_repeat(r.g, "fam", 3, 5)) << "repeats keep playing";
    r.silence();
    EXPECT_TRUE(aivl_play_random_short(r.g, "fam", 3, 1));
    EXPECT_TRUE(r.played("fam_01"));
    r.silence();
    // Automanage: the first try at importance 2, the later ones at importance 1.
    r.gl().save_played_locakeys.clear();
    r.ctl().list_last_aivl_timings = {-10000, -10000, 100, 100, 100};
    r.ctl().time = 2200;  // importance 2 refused (6300 in sum), importance 1 allowed (2100 since)
    EXPECT_TRUE(aivl_play_random_automanage(r.g, "fam", 5));
    r.silence();
    EXPECT_FALSE(aivl_play_random_automanage(r.g, "fam", 1)) << "a single try runs at importance 2 only";
    r.ctl().list_last_aivl_timings = {-10000, -10000, -10000, -10000, 1000};
    // Importance 2 sums 11500 + 11500 + 500 = 23500, well over 7000. At most one variant was used
    // up since the list was cleared, so at least two of the first three can still be chosen.
    r.ctl().time = 1500;  // importance 1 refused (500 since), importance 2 allowed
    EXPECT_TRUE(aivl_play_random_automanage(r.g, "fam", 3));
}

TEST(VoicePlayer, HasPlayedAndTheReset) {
    VoiceRoom r;
    r.gl().save_played_locakeys = {"intro_A", "other"};
    EXPECT_TRUE(aivl_has_played(r.g, "intro")) << "a line in parts is listed by its plain key or its first part";
    EXPECT_TRUE(aivl_has_played(r.g, "other"));
    // The query tries the key as given or with "_A" behind it. Hearing the first part of "intro"
    // says nothing about "intro_B" as a key of its own.
    EXPECT_FALSE(aivl_has_played(r.g, "intro_B"));
    reset_squids_voice_lines(r.g);
    EXPECT_TRUE(r.gl().save_played_locakeys.empty());
    EXPECT_FALSE(aivl_has_played(r.g, "other"));
}

TEST(VoicePlayer, ThePlayedKeysGoWithTheSave) {
    VoiceRoom r;
    r.text("intro_A");
    r.text("fam_002");
    // Only "intro_A" has a text, so the line has one part, yet the list must later show the plain
    // "intro".
    ASSERT_TRUE(aivl_play(r.g, "intro", 3));
    r.silence();
    ASSERT_TRUE(aivl_play_ext(r.g, "fam_002", {}, {}, 3, 0, false));
    // The second line is still speaking at this moment. Its key is saved all the same, because it
    // is recorded when the line starts, not when it ends.
    ASSERT_TRUE(save_game(r.g));
    // Emptying the state first proves that the keys compared below come out of the save and were
    // not just left in memory.
    load_empty_game(r.g);
    EXPECT_FALSE(aivl_has_played(r.g, "intro")) << "a new game starts with none";
    load_game(r.g);
    EXPECT_EQ(r.gl().save_played_locakeys, (std::vector<std::string>{"intro", "fam_002"}));
    // A line that is still alive would also make the next call fail, so it is cleared and only the
    // played key can cause the refusal.
    r.silence();
    EXPECT_FALSE(aivl_play(r.g, "intro", 3)) << "heard in this save before";
}

TEST(VoicePlayer, AKeyWithoutTextIsASilentLineOf25Frames) {
    VoiceRoom r;
    EXPECT_TRUE(aivl_play(r.g, "no_such_line", 3));
    EXPECT_TRUE(r.played("no_such_line"));
    aivl_parent* l = r.lines().front();
    EXPECT_EQ(l->li_moods.front(), 0);
    EXPECT_EQ(l->sound_stream, -1);
    // With no recording to wait for, the silent tail begins at once and is the line's whole
    // length.
    EXPECT_EQ(r.until_silent(), 25);
}

}  // namespace
}  // namespace vk
