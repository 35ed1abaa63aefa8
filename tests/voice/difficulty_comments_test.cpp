// Squid's comments on difficulty changes: which line answers which change, and the skill test's
// results scene.
#include <gtest/gtest.h>

#include "core/auto_difficulty.hpp"
#include "core/level_table.hpp"
#include "core/seams.hpp"
#include "voice/dialog_files.hpp"
#include "voice/difficulty_comments.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

// What the globals remember of the last change. The default is no earlier change, and its 10000
// seconds lie far outside the 30 and 40 second windows in which a manual change counts as a
// repetition or a disagreement.
struct Previous {
    bool by_ai = false, by_human = false;
    int direction = 0;
    double seconds = 10000;
};

struct Case {
    const char* what;
    bool manual;
    // Signed steps: positive is harder, and -2 is a fall of two levels at once.
    int change;
    // An automatic change is reported before the level is altered, a manual one after. So a rise
    // of 1 at level 0 speaks the line "to_1" when automatic, while a manual rise at level 2 speaks
    // "up_to_2".
    int difficulty;  // save_difficulty at the call
    Previous previous;
    std::vector<const char*> played_before;
    std::vector<const char*> expect;  // the keys heard, in order (queued ones included)
};

// Gives the keys that were played since before was taken, in the order they were recorded. A key
// that was already in before is left out even if it was spoken again.
std::vector<std::string> heard(VoiceRoom& r, const std::vector<std::string>& before) {
    std::vector<std::string> out;
    const auto& v = r.gl().save_played_locakeys;
    for (const std::string& k : v)
        if (std::find(before.begin(), before.end(), k) == before.end()) out.push_back(k);
    return out;
}

// Gives the room a text for the keys that these events choose from, so that a silent result means
// the rules refused the line and not that its text was missing.
void all_keys(VoiceRoom& r) {
    for (const char* k : {"autodiff_up_first", "autodiff_up_first_to_1", "autodiff_up_first_to_2", "autodiff_up_first_to_3",
                          "autodiff_down_first", "autodiff_down_first_to_0", "autodiff_down_first_to_1",
                          "autodiff_down_first_to_2", "autodiff_incr_after_autodec", "autodiff_decr_after_autoinc",
                          "manualdiff_up_to_1", "manualdiff_up_to_2", "manualdiff_up_to_3", "manualdiff_down_to_0",
                          "manualdiff_down_to_1", "manualdiff_down_to_2", "manualdiff_disagree-01",
                          "manualdiff_disagree-02", "manualdiff_disagree-03", "boss_lowering_difficulty_01",
                          "boss_lowering_difficulty_02", "boss_lowering_difficulty_03", "fb_difficulty_down_general",
                          "boss_increasing_difficulty_01", "boss_increasing_difficulty_02", "fb_difficulty_up_general",
                          "diff_change_while_diff_explanation"})
        r.text(k);
    for (int n = 1; n <= 6; ++n) r.text("manualdiff_repeated-0" + std::to_string(n));
    // The numbered variants have five lines each and the defaults four. Their keys are built with
    // voice_variant_key so that they match the ones built in the code under test.
    for (const char* k : {"autodiff_up", "autodiff_down", "manualdiff_up", "manualdiff_down"})
        for (int n = 1; n <= 5; ++n) r.text(voice_variant_key(k, n, 3));
    for (const char* k : {"autodiff_up_default", "autodiff_down_default"})
        for (int n = 1; n <= 4; ++n) r.text(voice_variant_key(k, n, 3));
}

TEST(DifficultyComments, WhichLinesAnswerWhichChange) {
    const Previous none{};
    // 20 seconds lie within the 40 of a disagreement, and the 10 of human_recent within the 30 of
    // a repetition. The two entries with 500 seconds are outside both, so there it is the
    // direction of the last change that picks the line.
    const Previous ai_down_recent{true, false, -1, 20};
    const Previous ai_up{true, false, 1, 500};
    const Previous ai_down{true, false, -1, 500};
    const Previous human_recent{false, true, 1, 10};
    const Case cases[] = {
            {"first automatic rise from 0", false, 1, 0, none, {}, {"autodiff_up_first", "autodiff_up_first_to_1"}},
            {"first automatic rise from 2", false, 1, 2, none, {}, {"autodiff_up_first", "autodiff_up_first_to_3"}},
            {"first automatic fall from 1", false, -1, 1, none, {}, {"autodiff_down_first", "autodiff_down_first_to_0"}},
            {"first automatic fall from 3", false, -1, 3, none, {}, {"autodiff_down_first", "autodiff_down_first_to_2"}},
            {"a rise after an automatic fall", false, 1, 1, ai_down, {"autodiff_down_first"}, {"autodiff_incr_after_autodec"}},
            {"a fall after an automatic rise", false, -1, 2, ai_up, {"autodiff_up_first"}, {"autodiff_decr_after_autoinc"}},
            {"later rises take a variant", false, 1, 1, none, {"autodiff_up_first"}, {"autodiff_up_?"}},
            {"manual rise to 2", true, 1, 2, none, {}, {"manualdiff_up_to_2"}},
            {"manual two steps down to 1", true, -2, 1, none, {}, {"manualdiff_down_to_1"}},
            {"manual rise with the level line heard", true, 1, 3, none, {"manualdiff_up_to_3"}, {"manualdiff_up_?"}},
            {"manual within 40 s of an automatic one", true, 1, 2, ai_down_recent, {}, {"manualdiff_disagree-01"}},
            {"disagreement heard out says nothing", true, 1, 2, ai_down_recent,
             {"manualdiff_disagree-01", "manualdiff_disagree-02", "manualdiff_disagree-03"}, {}},
            {"manual within 30 s of the player's own", true, -1, 1, human_recent, {}, {"manualdiff_repeated-01"}},
            {"the next repetition line", true, -1, 1, human_recent, {"manualdiff_repeated-01"}, {"manualdiff_repeated-02"}},
    };
    for (const Case& c : cases) {
        // A new room for each case, since lines already playing or queued would affect what the
        // next case is allowed to say.
        VoiceRoom r;
        all_keys(r);
        Globals& gl = r.gl();
        gl.save_difficulty = c.difficulty;
        gl.difficulty_was_last_changed_by_ai = c.previous.by_ai;
        gl.difficulty_was_last_changed_by_human = c.previous.by_human;
        gl.difficulty_was_last_changed_in_direction = c.previous.direction;
        gl.difficulty_was_last_changed_before = c.previous.seconds;
        std::vector<std::string> before(c.played_before.begin(), c.played_before.end());
        // Besides setting what was heard earlier, this clears anything the room's start may have
        // recorded, so heard sees nothing but this event's lines.
        gl.save_played_locakeys = before;
        if (c.manual) voice_lines(r.g).aivl_event_manual_difficulty_change(r.g, c.change);
        else voice_lines(r.g).aivl_event_auto_difficulty_change(r.g, c.change);
        const auto got = heard(r, before);
        // The sizes must agree before the loop, because it uses one index for both lists.
        ASSERT_EQ(got.size(), c.expect.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            std::string want = c.expect[i];
            // An expected key ending in a question mark stands for a whole group: "autodiff_up_?"
            // is cut to "autodiff_up_" and matches a key that begins so, as the variant is not
            // fixed.
            if (want.back() == '?') EXPECT_EQ(got[i].rfind(want.substr(0, want.size() - 1), 0), 0u) << c.what << ": " << got[i];
            else EXPECT_EQ(got[i], want) << c.what;
        }
    }
}

TEST(DifficultyComments, TheLevelStylerOfTheRealSetupReportsAManualChange) {
    VoiceRoom r;
    all_keys(r);
    // The styler needs to have seen the starting level before it is changed, or there would be no
    // difference for it to notice.
    r.h.frames(2);
    // Picks a target that differs from the current level whatever the room starts with: up to 3
    // from below, or down to 2 from 3.
    const bool up = r.gl().save_difficulty < 3;
    r.gl().save_difficulty = up ? 3 : 2;
    // With no recent change on record, neither the disagreement nor the repetition can step in
    // before the line for the level.
    r.gl().difficulty_was_last_changed_before = 10000;
    r.gl().difficulty_was_last_changed_by_ai = false;
    r.gl().difficulty_was_last_changed_by_human = false;
    r.h.frames(2);
    EXPECT_TRUE(r.played(up ? "manualdiff_up_to_3" : "manualdiff_down_to_2")) << "the styler's change reaches the comments through the voice seam";
    // The order matters: if the flag were set before the comment, the comment would take the
    // player's own change for the earlier one.
    EXPECT_TRUE(r.gl().difficulty_was_last_changed_by_human) << "updated after the comment";
}

TEST(DifficultyComments, RunOutVariantsGiveWayToTheRepeatableDefaults) {
    VoiceRoom r;
    all_keys(r);
    // The first-time line and all five variants are marked as heard, which leaves the defaults as
    // the last resort for a fall.
    r.gl().save_played_locakeys = {"autodiff_down_first"};
    for (int n = 1; n <= 5; ++n) r.gl().save_played_locakeys.push_back(voice_variant_key("autodiff_down", n, 3));
    r.gl().save_difficulty = 2;
    aivl_event_auto_difficulty_change(r.g, -1);
    auto l = r.lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]->current_keyword.rfind("autodiff_down_default_", 0), 0u) << l[0]->current_keyword;
}

TEST(DifficultyComments, BossRoomsAndTheFinalBoss) {
    // In a boss room of the table a rise is not commented, a fall is.
    {
        // The room's boss status is asserted first, since the silence after the rise would prove
        // nothing in an ordinary level.
        VoiceRoom r("A_10_boss_fight");
        ASSERT_TRUE(level_dat_is_boss(r.g, r.g.room()));
        all_keys(r);
        r.gl().save_difficulty = 1;
        // The rise comes first because the list of heard keys is still empty then, so any key in
        // it would be the rise's doing.
        aivl_event_auto_difficulty_change(r.g, 1);
        EXPECT_TRUE(r.gl().save_played_locakeys.empty());
        aivl_event_auto_difficulty_change(r.g, -1);
        EXPECT_TRUE(r.played("autodiff_down_first"));
        EXPECT_FALSE(r.g.exists<unicorn_decreased_diff_fx>()) << "the fly-by belongs to the final boss";
    }
    // A rise in the final boss says nothing; a fall brings the Unicorn and the boss's line.
    for (const char* room : {"X_11_boss_P1", "X_12_boss_P2"}) {
        VoiceRoom r(room);
        all_keys(r);
        aivl_event_auto_difficulty_change(r.g, 1);
        EXPECT_TRUE(r.gl().save_played_locakeys.empty()) << room;
        EXPECT_FALSE(r.g.exists<unicorn_decreased_diff_fx>());
        aivl_event_auto_difficulty_change(r.g, -1);
        EXPECT_TRUE(r.played("boss_lowering_difficulty_01")) << room;
        EXPECT_TRUE(r.g.exists<unicorn_decreased_diff_fx>());
        // Even when every line was refused the fly-by comes.
        r.g.each<unicorn_decreased_diff_fx>([](Instance& i) { i.instance_destroy(); });
        r.g.commit();
        r.silence();
        aivl_event_manual_difficulty_change(r.g, -1);
        EXPECT_FALSE(r.g.exists<unicorn_decreased_diff_fx>()) << "a manual fall brings no fly-by";
        // The first boss line has been used up by the automatic fall, so the manual one moves on
        // to the second.
        EXPECT_TRUE(r.played("boss_lowering_difficulty_02"));
    }
}

TEST(DifficultyComments, TheTestResultsExplanationDiscardsTheMeasuredResultWhenItEnds) {
    VoiceRoom r("T_06_test_results");
    all_keys(r);
    // The explanation is tried while the door still stands in the room, so the test has to make
    // one.
    Instance* door = r.g.create_by_name("manual_door", 60, 60, "Walls");
    ASSERT_NE(door, nullptr);
    // A real result of 2 is put in so that its loss can be seen; -10 is the value that marks it as
    // discarded.
    r.gl().measured_difficulty = 2;
    r.gl().save_difficulty = 1;
    aivl_event_manual_difficulty_change(r.g, 1);
    EXPECT_TRUE(r.played("diff_change_while_diff_explanation"));
    EXPECT_EQ(r.gl().measured_difficulty, 2) << "not before the line ends";
    // Discarding is tied to the end of the line, so the test has to let it play out.
    r.until_silent();
    EXPECT_EQ(r.gl().measured_difficulty, -10);
    // Once per save; with the door open it is never tried.
    r.gl().measured_difficulty = 2;
    // The line has been heard by now, so this second change does not start it again, and with no
    // line to end the new result stays at 2.
    aivl_event_manual_difficulty_change(r.g, 1);
    r.until_silent();
    EXPECT_EQ(r.gl().measured_difficulty, 2);
    EXPECT_TRUE(r.g.exists(r.g.kinds.find("dontRestartLevelOnDifficultyChange")))
            << "the room keeps the player's choice instead of restarting";
}

}  // namespace
}  // namespace vk
