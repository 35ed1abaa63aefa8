// The voice-line object: interrupt modes, parts and their scripts, the tail, skips, the pause room,
// the hat substitution and the voice gain.
#include <gtest/gtest.h>

#include <cmath>

#include "core/sound_gain.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

// Frames a part's recording (the placeholder) plays in the headless device.
int recording_frames(VoiceRoom& r, aivl_parent& l) {
    // Rounding up makes a partly filled last frame count as a whole one: a recording of 0.51 s
    // gives 30.6 and so 31 frames at 60 frames a second.
    return static_cast<int>(std::ceil(r.g.backend.audio->length_seconds(l.sound_stream) * 60));
}

// A first line started with mode 0 sets the scene, then a second call with the case's mode meets
// it. The outcome is read from both sides: the call's answer and what became of the live line.
TEST(VoiceLine, InterruptModes) {
    struct Case {
        const char* what;
        bool live_speaks;  // the live line has a text, so its recording started
        int live_importance;
        int mode, importance;
        bool plays;       // the call's answer
        bool live_stays;  // the live line still exists
        int lines_after;
        bool appended;    // the new parts joined the live line
    } cases[] = {
        {"mode 0 with a speaking line: dropped", true, 1, 0, 3, false, true, 1, false},
        {"mode 0 with a silent line: dropped", false, 1, 0, 3, false, true, 1, false},
        {"mode 1, same importance: replaces", true, 2, 1, 2, true, false, 1, false},
        {"mode 1, higher importance: replaces", true, 1, 1, 3, true, false, 1, false},
        {"mode 1, lower importance: dropped", true, 3, 1, 2, false, true, 1, false},
        {"mode 2 with a speaking line: appended", true, 1, 2, 3, true, true, 1, true},
        {"mode 2 with only silent lines: both play", false, 1, 2, 3, true, true, 2, false},
    };
    for (const Case& c : cases) {
        VoiceRoom r;
        if (c.live_speaks) r.text("live");
        r.text("new", "new words");
        ASSERT_TRUE(aivl_play_ext(r.g, "live", {}, {}, c.live_importance, 0, false)) << c.what;
        // A handle is kept, not the pointer: where mode 1 replaces the live line its object is
        // destroyed, and a lookup by handle then gives nullptr instead of reading freed memory.
        const Handle live = r.lines().front()->handle();
        EXPECT_EQ(r.line(live)->sound_playing != -1, c.live_speaks) << c.what;
        // Counted after the live line has started, so its own start time is already in the
        // baseline and a difference of 1 belongs to the second call.
        const size_t timings = r.ctl().list_last_aivl_timings.size();
        EXPECT_EQ(aivl_play_ext(r.g, "new", {}, {}, c.importance, c.mode, false), c.plays) << c.what;
        r.g.commit();
        EXPECT_EQ(r.line(live) != nullptr, c.live_stays) << c.what;
        EXPECT_EQ(r.line_count(), c.lines_after) << c.what;
        EXPECT_EQ(r.played("new"), c.plays) << c.what;
        EXPECT_EQ(r.ctl().list_last_aivl_timings.size(), timings + (c.plays ? 1 : 0)) << c.what;
        if (c.live_stays) {
            // Appending puts the new key into the live line's own list, so "live" and "new" make
            // 2. A dropped line, or one that plays beside it, leaves the live line with its single
            // key.
            EXPECT_EQ(r.line(live)->li_loca_keywords.size(), c.appended ? 2u : 1u) << c.what;
        }
    }
}

TEST(VoiceLine, PartsPlayInOrderWithTheirScripts) {
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::vector<std::string> parts;
    } cases[] = {
        {"one key", {"k"}, {"k"}},
        {"the key wins over its parts", {"k", "k_A", "k_B"}, {"k"}},
        {"three parts", {"k_A", "k_B", "k_C"}, {"k_A", "k_B", "k_C"}},
        {"the chain ends at the first gap", {"k_A", "k_B", "k_D"}, {"k_A", "k_B"}},
        {"seven parts at most", {"k_A", "k_B", "k_C", "k_D", "k_E", "k_F", "k_G"},
         {"k_A", "k_B", "k_C", "k_D", "k_E", "k_F", "k_G"}},
    };
    for (const Case& c : cases) {
        VoiceRoom r;
        // The words are built from the key, so the subtitle shows which text was taken: "k_B" must
        // give "k_B said".
        for (const std::string& t : c.texts) r.text(t, t + " said");
        int starts = 0, ends = 0;
        std::vector<std::string> heard;
        ASSERT_TRUE(aivl_play_ext(
            r.g, "k", [&starts](Game&) { ++starts; }, [&ends](Game&) { ++ends; }, 3, 0, false))
            << c.what;
        const Handle hd = r.lines().front()->handle();
        EXPECT_EQ(r.line(hd)->li_loca_keywords, c.parts) << c.what;
        EXPECT_TRUE(r.played("k")) << c.what;
        // Each part: its recording, then 25 silent frames.
        while (aivl_parent* l = r.line(hd)) {
            heard.push_back(r.gl().last_called_voice_line);
            EXPECT_EQ(l->subtitle, l->current_keyword + " said") << c.what;
            const int rec = recording_frames(r, *l);
            // Copied out because l may be gone when the inner loop ends: the last part finishes
            // together with the line, which is why the loop looks the line up again each frame.
            const int before = l->current_index;
            int n = 0;
            while (r.line(hd) && r.line(hd)->current_index == before && n < 2000) {
                r.h.frames(1);
                ++n;
            }
            // A recording of 60 frames should take 85 in all, and 83 to 87 pass. The slack absorbs
            // the rounding up in recording_frames.
            EXPECT_NEAR(n, rec + 25, 2) << c.what << " part " << before;
        }
        EXPECT_EQ(heard, c.parts) << c.what;
        EXPECT_EQ(starts, 1) << c.what;
        // The start script runs once for the call, the end script once for each part: three parts
        // give 1 start and 3 ends.
        EXPECT_EQ(ends, static_cast<int>(c.parts.size())) << c.what;
        EXPECT_FALSE(r.played("k_A")) << "the played list keeps the plain key";
    }
}

TEST(VoiceLine, AQueuedLinePlaysAfterTheLiveOnesTailAndKeepsItsScripts) {
    VoiceRoom r;
    r.text("first");
    r.text("second");
    int second_ends = 0;
    ASSERT_TRUE(aivl_play(r.g, "first", 3));
    const Handle hd = r.lines().front()->handle();
    // Into the silent tail of the first line.
    for (int n = 0; n < 400 && r.line(hd)->recording_playing(); ++n) r.h.frames(1);
    // Three of the 25 silent frames are used up here, so the line still exists but its recording
    // is over.
    r.h.frames(3);
    aivl_parent* l = r.line(hd);
    ASSERT_NE(l, nullptr);
    // Mode 2 finds a line that is no longer sounding, yet the new part must still join it instead
    // of starting a second line.
    ASSERT_TRUE(aivl_play_ext(r.g, "second", {}, [&second_ends](Game&) { ++second_ends; }, 3, 2, false));
    EXPECT_EQ(r.line_count(), 1);
    // With the three frames above this makes 28, past the 25 of the tail, so the same line object
    // has moved on to its next part.
    r.h.frames(25);
    ASSERT_NE(r.line(hd), nullptr);
    EXPECT_EQ(r.line(hd)->current_keyword, "second");
    r.until_silent();
    EXPECT_EQ(second_ends, 1);
}

TEST(VoiceLine, SkipsAndTheTenthSkip) {
    VoiceRoom r;
    r.text("talk");
    r.text("squid_when_skipped", "You skip me a lot.");
    // The line is stepped directly, without a frame of the whole game, so nothing but the skip can
    // move it on. The commit then removes a line that has ended, which the counts below rely on.
    auto skip = [&r](aivl_parent& l) {
        r.gl().input_skipvoice_pressed = true;
        l.step();
        r.g.commit();
    };
    for (int k = 1; k <= 9; ++k) {
        // Repeat is on because the same key is played again and again; with it off the second
        // round would be refused as already heard.
        ASSERT_TRUE(aivl_play_ext(r.g, "talk", {}, {}, 3, 0, true));
        skip(*r.lines().front());
        EXPECT_EQ(r.line_count(), 0) << "skip " << k << " ends a one-part line";
        EXPECT_FALSE(r.gl().input_skipvoice_pressed) << "one press skips one part";
    }
    EXPECT_FALSE(r.played("squid_when_skipped"));
    ASSERT_TRUE(aivl_play_ext(r.g, "talk", {}, {}, 3, 0, true));
    Handle hd = r.lines().front()->handle();
    skip(*r.line(hd));
    EXPECT_EQ(r.gl().skipped_voice_lines_in_this_playsession, 10);
    ASSERT_NE(r.line(hd), nullptr) << "the tenth skip appends the complaint to the skipped line";
    EXPECT_EQ(r.line(hd)->current_keyword, "squid_when_skipped");
    EXPECT_TRUE(r.played("squid_when_skipped"));
    // This is the eleventh skip. The complaint is itself a part that can be skipped, and skipping
    // it must not append another.
    skip(*r.line(hd));
    EXPECT_EQ(r.line_count(), 0) << "the complaint is never made twice in a save";
    // A skip in the tail ends the part at once as well.
    ASSERT_TRUE(aivl_play_ext(r.g, "talk", {}, {}, 3, 0, true));
    hd = r.lines().front()->handle();
    for (int n = 0; n < 400 && r.line(hd)->recording_playing(); ++n) r.h.frames(1);
    // Five of the 25 tail frames have passed, so about 20 are left. A line that is gone right
    // after the skip was therefore ended by the skip, not by its tail running out.
    r.h.frames(5);
    ASSERT_NE(r.line(hd), nullptr);
    skip(*r.line(hd));
    EXPECT_EQ(r.line_count(), 0);
}

TEST(VoiceLine, ThePauseRoomHoldsTheLine) {
    VoiceRoom r;
    r.text("talk");
    ASSERT_TRUE(aivl_play(r.g, "talk", 3));
    const Handle hd = r.lines().front()->handle();
    r.h.frames(5);
    const VoiceId v = r.line(hd)->sound_playing;
    const double pos = r.g.backend.audio->position(v);
    r.g.goto_room("menu");
    // Ten seconds at 60 frames a second, during which neither the recording nor the tail may
    // advance.
    r.h.frames(600);
    aivl_parent* l = r.line(hd);
    ASSERT_NE(l, nullptr) << "the line lives on in the pause room";
    EXPECT_TRUE(r.g.backend.audio->is_paused(v));
    EXPECT_NEAR(r.g.backend.audio->position(v), pos, 0.05);
    // The countdown of the tail still has its full value, so the paused recording was not mistaken
    // for a finished one.
    EXPECT_EQ(l->enddelay, l->line_end_delay);
    r.g.goto_room("test_flat");
    r.h.frames(2);
    EXPECT_FALSE(r.g.backend.audio->is_paused(v));
    // The tail alone lasts 25 frames. A longer wait proves that the rest of the recording was
    // played after the return.
    EXPECT_GT(r.until_silent(), 25) << "after the pause the line finishes normally";
}

TEST(VoiceLine, HatCommentsOnPopcornAndStarSpeakTheCylinderLine) {
    for (const char* hat : {"hat_popcorn", "hat_star"}) {
        VoiceRoom r;
        r.text("hat_cylinder", "A fine hat.");
        // This text must never be heard; it differs from the cylinder's words so that a missing
        // substitution shows in the subtitle.
        r.text(hat, "unused");
        ASSERT_TRUE(aivl_play(r.g, hat, 3));
        aivl_parent* l = r.lines().front();
        EXPECT_EQ(l->subtitle, "A fine hat.") << hat;
        EXPECT_EQ(r.gl().last_called_voice_line, "hat_cylinder") << hat;
        // The played list takes the key that was asked for, not the one that was spoken, so
        // hearing one hat's comment does not use up the cylinder's own.
        EXPECT_TRUE(r.played(hat));
        EXPECT_FALSE(r.played("hat_cylinder"));
    }
}

TEST(VoiceLine, TheVoiceGainIsSetAgainEveryFrame) {
    VoiceRoom r;
    r.text("talk");
    ASSERT_TRUE(aivl_play(r.g, "talk", 3));
    aivl_parent* l = r.lines().front();
    // Changed while the line is already speaking: a gain worked out once at the start would keep
    // the old setting and miss the expected 0.2325.
    r.gl().setting_volue_voice = 0.5;
    r.h.frames(4);
    EXPECT_NEAR(r.g.backend.audio->gain(l->sound_playing), 0.25 * 0.93, 1e-6);
}

}  // namespace
}  // namespace vk
