// The in-level notes: typing and fading of the typed notes, and walking a branching note's graph.
#include <gtest/gtest.h>

#include "runtime/input_state.hpp"
#include "voice/notes.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

constexpr double note_x = 900, note_y = 950;

// Note tests move the snail directly in place of walking it, so distances are exact.
struct NoteRoom : VoiceRoom {
    // The snail at a distance from the note's origin, standing on the floor.
    void snail_at(double dx) {
        p()->x = note_x + dx;
        p()->hspeed = 0;
    }
    // Runs the press and its release, so two calls in a row count as two presses and step the
    // highlight twice.
    void press(int code) {
        const int f = h.next_frame();
        h.input->key_down(f, code);
        h.input->key_up(f + 1, code);
        h.frames(2);
    }
};

TEST(TypedNotes, TypeInHundredFramesAndRunBackInTwenty) {
    NoteRoom r;
    auto* n = static_cast<secret_file_parent*>(r.g.create_by_name("sf_2023_1", note_x, note_y, "Instances"));
    r.snail_at(600);
    r.h.frames(5);
    EXPECT_EQ(n->brrrt_percentage, 0);
    r.snail_at(0);
    // The snail stands 50 px below the origin, which is inside the 80 px at which the text opens.
    r.p()->y = note_y + 50;
    r.h.frames(50);
    // 100 frames for the whole text make 0.01 a frame; the tolerance forgives one frame more or
    // less.
    EXPECT_NEAR(n->brrrt_percentage, 0.5, 0.011);
    r.h.frames(50);
    EXPECT_DOUBLE_EQ(n->brrrt_percentage, 1);
    EXPECT_EQ(r.p()->reading_file, -1) << "a typed note never holds the snail";
    r.snail_at(700);
    r.h.frames(9);  // the last near frame's 10 counts down over the next nine
    EXPECT_DOUBLE_EQ(n->brrrt_percentage, 1);
    // Running back takes 0.05 a frame, so 20 frames bring a full note to 0 once the delay has
    // passed.
    r.h.frames(20);
    EXPECT_DOUBLE_EQ(n->brrrt_percentage, 0);
    EXPECT_EQ(n->text_date.rfind("14.April 2027, 18:23 - ", 0), 0u);
}

TEST(TypedNotes, RangesOfThePictureAndTheText) {
    struct Case {
        const char* kind;
        double range;
    } cases[] = {{"sf_2023_1", 200}, {"sf_2023_2", 200}, {"sf_2023_3", 150}, {"sf_2023_4", 200}, {"sf_2032_1", 200}};
    for (const Case& c : cases) {
        NoteRoom r;
        auto* n = static_cast<secret_file_parent*>(r.g.create_by_name(c.kind, note_x, note_y, "Instances"));
        EXPECT_EQ(n->vision_range, c.range) << c.kind;
        // The picture's range is measured from a point 30 px right of the origin and 90 px below
        // it. The alpha falls evenly with the distance: with a range of 200 it is 0.5 at 100 px
        // and 0 at 200 px. No frame has to run, as it is worked out from where the snail is now.
        r.p()->x = note_x + 30 + c.range * 0.5;
        r.p()->y = note_y + 90;
        EXPECT_NEAR(note_picture_alpha(*n, n->vision_range), 0.5, 1e-9) << c.kind;
        r.p()->x = note_x + 30 + c.range;
        EXPECT_EQ(note_picture_alpha(*n, n->vision_range), 0) << c.kind;
    }
    // The text opens within 80 px of the origin, for every kind.
    NoteRoom r;
    // This kind has the shortest picture range, 150, yet its text opens by the same 80 px: 85 px
    // away is too far, 75 px is near enough.
    auto* n = static_cast<secret_file_parent*>(r.g.create_by_name("sf_2023_3", note_x, note_y, "Instances"));
    r.p()->x = note_x + 85;
    r.p()->y = note_y;
    r.h.frames(3);
    EXPECT_EQ(n->brrrt_percentage, 0);
    r.p()->x = note_x + 75;
    r.h.frames(3);
    EXPECT_GT(n->brrrt_percentage, 0);
}

TEST(TypedNotes, TheShownTextIsCutByCodePointsWithTheReplacements) {
    // A # in the text is a line break. The typographic apostrophe and ellipsis are swapped for
    // plain characters.
    EXPECT_EQ(note_visible_text("ab#cd", 1), "ab\ncd");
    EXPECT_EQ(note_visible_text("abcd", 0.5), "ab");
    EXPECT_EQ(note_visible_text("It\xE2\x80\x99s\xE2\x80\xA6", 1), "It's...");
    // Two characters of three bytes each, cut at half, must give one whole character.
    EXPECT_EQ(note_visible_text("\xE4\xBD\xA0\xE5\xA5\xBD", 0.5), "\xE4\xBD\xA0") << "never half a character";
}

// ---------------------------------------------------------------- branching notes

struct BranchRoom : NoteRoom {
    // A room with one branching note, driven by its option labels and not by their positions,
    // since the options change as questions are answered.
    secret_file_reworked* n = nullptr;
    explicit BranchRoom(const char* kind) {
        n = static_cast<secret_file_reworked*>(g.create_by_name(kind, note_x, note_y, "Instances"));
        p()->y = 1000;
    }
    // A branching note holds the snail by putting its own id in reading_file, the same field the
    // pedestals use.
    bool open() { return p()->reading_file == static_cast<double>(n->id()); }
    // Stands the snail at the note and waits until it opens. Typing takes 50 frames, so 80 are
    // enough; a note that refuses to open uses up all of them, and the caller checks open()
    // afterwards.
    void walk_up() {
        snail_at(0);
        for (int i = 0; i < 80 && !open(); ++i) h.frames(1);
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const auto& o : n->li_player_options) out.push_back(o.first);
        return out;
    }
    // Moves the highlight to the option with this label and confirms it. Pressing right is enough
    // to reach any option because the highlight wraps. An unknown label fails before a key is
    // pressed, so a wrong option is never confirmed in its place.
    void choose(const std::string& label) {
        const auto l = labels();
        const auto it = std::find(l.begin(), l.end(), label);
        ASSERT_NE(it, l.end()) << label;
        const int want = static_cast<int>(it - l.begin());
        for (int i = 0; i < 10 && n->selected_option != want; ++i) press(vkey::right);
        ASSERT_EQ(n->selected_option, want);
        press(vkey::space);
    }
};

TEST(BranchingNotes, OpeningHoldsTheSnailAndTheHighlightWraps) {
    BranchRoom r("secret_file_U003");
    r.walk_up();
    ASSERT_TRUE(r.open()) << "typed out in 50 frames, the note holds the snail";
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"Yes", "No", "Exit"}));
    r.press(vkey::left);
    EXPECT_EQ(r.n->selected_option, 2) << "left on the first selects the last";
    r.press(vkey::right);
    EXPECT_EQ(r.n->selected_option, 0) << "right on the last selects the first";
    // The right key moves the highlight and is also a walking key, so the snail's x is compared
    // around a press.
    const double x = r.p()->x;
    r.press(vkey::right);
    r.h.frames(5);
    EXPECT_EQ(r.p()->x, x) << "the snail does not move while the note is open";
    r.choose("No");
    EXPECT_EQ(r.n->file_area, 2);
    // The check comes within a few frames of the choice, so the value can be this low only if the
    // typing started again from 0.
    EXPECT_LT(r.n->brrrt_percentage, 0.1) << "the new node types in afresh";
    EXPECT_TRUE(r.open());
    EXPECT_EQ(r.n->text_title, "UNote_003/No");
}

TEST(BranchingNotes, OnceQuestionsComeBackAfterExitAndTheNoteReopensOnlyAfterSixtyFramesAway) {
    BranchRoom r("secret_file_U004");
    r.walk_up();
    ASSERT_TRUE(r.open());
    r.choose("What about the traps?");
    // The answer needs time to type out before an option in it is chosen.
    for (int i = 0; i < 60; ++i) r.h.frames(1);
    r.choose("Back");
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"What about the exits?", "Exit"})) << "an answered question is gone";
    r.choose("Exit");
    EXPECT_FALSE(r.open());
    EXPECT_EQ(r.n->file_area, 0);
    r.h.frames(200);
    EXPECT_FALSE(r.open()) << "standing still beside it never reopens it";
    r.snail_at(400);
    // The two attempts lie on either side of the limit: 55 frames away leave the note shut, 61 let
    // it open. Leaving by Exit also set the node back to 0 and forgot the answered questions.
    r.h.frames(55);
    r.walk_up();
    EXPECT_FALSE(r.open()) << "55 frames away are not enough";
    r.snail_at(400);
    r.h.frames(61);
    r.walk_up();
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"What about the traps?", "What about the exits?", "Exit"}))
            << "the question is back after Exit";
}

TEST(BranchingNotes, TheQuizHasNoExitUntilItIsAnswered) {
    BranchRoom r("secret_file_U011");
    r.walk_up();
    ASSERT_TRUE(r.open());
    r.choose("Go ahead.");
    // Answering Yes each time leads through nodes 1, 2 and 4 to node 6, the first after the start
    // where Exit is chosen here.
    for (int node : {1, 2, 4}) {
        r.h.frames(60);
        EXPECT_EQ(r.n->file_area, node);
        const auto l = r.labels();
        EXPECT_EQ(std::count(l.begin(), l.end(), "Exit"), 0) << "node " << node;
        r.choose("Yes");
    }
    r.h.frames(60);
    EXPECT_EQ(r.n->file_area, 6);
    r.choose("Exit");
    EXPECT_FALSE(r.open());
}

TEST(BranchingNotes, TheBaseGraphOffersTheLastQuestionOnceBothWereAnswered) {
    BranchRoom r("secret_file_reworked");
    r.walk_up();
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"How do I jump twice?", "Where am I?", "Exit"}));
    r.choose("How do I jump twice?");
    r.h.frames(60);
    r.choose("Back");
    r.h.frames(60);
    r.choose("Where am I?");
    r.h.frames(60);
    r.choose("Back");
    r.h.frames(60);
    // Both answered questions are gone and the third takes their place; it was not among the
    // options at the start.
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"How do I jump higher?", "Exit"}));
}

TEST(BranchingNotes, ANodeWithoutOptionsClosesOnJumpInsteadOfHoldingTheSnail) {
    // A note whose node has a text and no options, the case in which the highlight has nothing to
    // move over and confirm nothing to choose.
    struct empty_note : secret_file_reworked {
        void build_node() override { text = "Nothing to choose."; }
    };
    BranchRoom r("secret_file_U010");
    r.g.kinds.add<empty_note, secret_file_reworked>("empty_note");
    // The room's own note is removed and n is pointed at the new one before the snail walks up,
    // because open() compares with n's id.
    r.n->instance_destroy();
    r.n = static_cast<secret_file_reworked*>(r.g.create_by_name("empty_note", note_x, note_y, "Instances"));
    r.walk_up();
    ASSERT_TRUE(r.open());
    r.press(vkey::right);
    // With no options there is nothing to wrap around, so the selection stays at 0.
    EXPECT_EQ(r.n->selected_option, 0);
    r.press(vkey::space);
    EXPECT_FALSE(r.open());
}

TEST(BranchingNotes, ASnailReplacedWhileReadingFindsTheNoteWhereItWasLeft) {
    BranchRoom r("secret_file_U009");
    r.walk_up();
    ASSERT_TRUE(r.open());
    r.choose("Next link");
    r.h.frames(60);
    EXPECT_EQ(r.n->file_area, 1);
    // The reading breaks off without Exit, so the note keeps its node; after Exit it would begin
    // at 0 again.
    r.p()->reading_file = -1;  // as a new snail after a death
    r.snail_at(600);
    // 80 frames away are more than the 60 that a closed note asks for before it opens again.
    r.h.frames(80);
    r.walk_up();
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.n->file_area, 1);
}

}  // namespace
}  // namespace vk
