// The layout page of the on-screen controls: selecting, dragging, the two bars, back and save.
#include <gtest/gtest.h>

#include "../player/snail_support.hpp"
#include "input/custom_key_editor.hpp"
#include "input/touch_controls.hpp"
#include "input/touch_test_page.hpp"

namespace vk {
namespace {

// Calls the editor's step functions directly, without the page that normally routes touches to
// them. The tests therefore play the page's part: they clear the hold flags when the finger would
// lift and call refresh() before reading drawn positions.
struct Editor : ::testing::Test {
    test::SnailRoom r{"test_flat"};
    Globals& gl = r.gl();
    KeyMap* keys = r.g.first<KeyMap>();
    Joystick* stick = r.g.first<Joystick>();
    CustomKeyEditor e;

    // A failed assertion here keeps the test body from running, so the bodies use keys and stick
    // without checking them again.
    void SetUp() override {
        ASSERT_NE(keys, nullptr);
        ASSERT_NE(stick, nullptr);
        r.frames(1);
        custom_key_editor_init(r.g, e);
        custom_key_editor_open(r.g, e);
        refresh();
    }
    // Dragging changes the offsets in Globals; the drawn positions follow only when recomputed,
    // and no frame runs here to do it.
    void refresh() {
        keys->compute_drawn();
        stick->compute_drawn();
    }
    // The bar's x is its centre, so the left edge is half a width away: 648 for the width of 1296.
    double bar_left() const { return e.sysCustomKey_scale_bar_x - e.sysCustomKey_bar_w / 2; }
};

TEST_F(Editor, TheFirstTapSelectsAndTheSecondDrags) {
    const double x = keys->drawBigJumpPosX, y = keys->drawBigJumpPosY;
    // The same point is tapped twice. The first tap sets the selection and the second, finding the
    // control already selected, starts the hold that step_custom_key_hold needs.
    step_custom_key(r.g, e, x, y);
    EXPECT_EQ(e.customKeyModeSelected, "BigJump");
    EXPECT_FALSE(e.startCheckHold);
    EXPECT_DOUBLE_EQ(gl.CustomKey_Big_Jump_OffsetX, 0) << "nothing moves on the first tap";
    step_custom_key(r.g, e, x, y);
    ASSERT_TRUE(e.startCheckHold);
    step_custom_key_hold(r.g, e, 1400, 500);
    refresh();
    EXPECT_DOUBLE_EQ(keys->drawBigJumpPosX, 1400) << "the drawn centre is under the finger";
    EXPECT_DOUBLE_EQ(keys->drawBigJumpPosY, 500);

    // Stands for lifting the finger. The next control then needs its own two taps, one to move the
    // selection and one to start the hold.
    e.startCheckHold = false;
    step_custom_key(r.g, e, keys->drawJumpPosX, keys->drawJumpPosY);
    step_custom_key(r.g, e, keys->drawJumpPosX, keys->drawJumpPosY);
    EXPECT_EQ(e.customKeyModeSelected, "Jump");
    step_custom_key_hold(r.g, e, 900, 400);
    refresh();
    EXPECT_DOUBLE_EQ(keys->drawJumpPosX, 870) << "the jump button is drawn 30 left of the finger";
}

TEST_F(Editor, TheBarsShowOnlyForASelectionAndFollowTheFingersX) {
    const double mid = e.sysCustomKey_scale_bar_x;
    step_custom_key(r.g, e, mid, e.sysCustomKey_scale_bar_y);
    EXPECT_FALSE(e.startCheckHold) << "nothing selected: no bar";
    gl.setting_mobile_control = 0;
    refresh();
    step_custom_key(r.g, e, stick->drawJoyStickPosX, stick->drawJoyStickPosY);
    ASSERT_EQ(e.customKeyModeSelected, "Fixed");
    // The expected sizes fit twice the share of the bar left of the finger, less 2 units, kept
    // within 0.5 and 2. In the middle that is 2 * (648 - 2) / 1296 = 0.9969; at the left edge it
    // would be below 0.5, so 0.5 holds.
    struct Case {
        double x;
        double scale;
    } cases[] = {
        {mid, 1 - 4 / e.sysCustomKey_bar_w},
        {bar_left(), 0.5},
        {bar_left() - 300, 0.5},
        {bar_left() + e.sysCustomKey_bar_w + 2, 2},
        {bar_left() + e.sysCustomKey_bar_w + 500, 2},
    };
    EXPECT_NEAR(e.sysCustomKey_bar_w, 1296, 1e-9);
    for (const Case& c : cases) {
        // Cleared so that the tap on the bar counts as a new press in each round.
        e.startCheckHold = false;
        step_custom_key(r.g, e, mid, e.sysCustomKey_scale_bar_y);
        ASSERT_TRUE(e.sysCustomKey_HoldCheck_scale);
        step_custom_key_hold(r.g, e, c.x, 900);  // the finger may leave the bar downwards
        EXPECT_DOUBLE_EQ(gl.CustomKey_Fixed_Joysick_Scale, c.scale) << c.x;
        e.sysCustomKey_HoldCheck_scale = false;
    }
    e.startCheckHold = false;
    step_custom_key(r.g, e, mid, e.sysCustomKey_scale_bar_y);
    step_custom_key_hold(r.g, e, mid, e.sysCustomKey_scale_bar_y);
    EXPECT_NEAR(gl.CustomKey_Fixed_Joysick_Scale * 100, 99.69, 0.005) << "the middle is not quite 100 %";
    e.sysCustomKey_HoldCheck_scale = false;
    // Set to a value the next drag would visibly disturb if the second bar also wrote the size.
    gl.CustomKey_Fixed_Joysick_Scale = 2;
    step_custom_key(r.g, e, mid, e.sysCustomKey_trans_bar_y);
    ASSERT_TRUE(e.sysCustomKey_HoldCheck_trans);
    // A quarter of the width plus the same 2 units: (324 + 2 - 2) / 1296 = 0.25. The y of 0 is far
    // from the bar, as only x counts once the hold has begun.
    step_custom_key_hold(r.g, e, bar_left() + 2 + e.sysCustomKey_bar_w / 4, 0);
    EXPECT_DOUBLE_EQ(gl.CustomKey_Fixed_Joysick_Trans, 0.25);
    EXPECT_DOUBLE_EQ(gl.CustomKey_Fixed_Joysick_Scale, 2) << "the size stays";
}

TEST_F(Editor, BackRestoresEverySchemeAndSaveKeepsAndMarks) {
    // Values of every control changed while the page is open, also those of other schemes.
    for (const char* s : {"Fixed", "Move", "Left", "Right", "BigJump", "Jump"}) {
        // Receives pointers into gl, so the writes below change the live settings themselves. The
        // call reports whether the name is known.
        CustomKeyValues v{};
        ASSERT_TRUE(custom_key_values(gl, s, v));
        *v.offx = 11;
        *v.offy = -7;
        *v.trans = 0.3;
        *v.scale = 1.7;
    }
    // Back has to undo all six controls, not just a selected one; nothing is selected at this
    // point.
    step_custom_key(r.g, e, e.sysCustomKey_back_key_X, e.sysCustomKey_back_key_Y);
    EXPECT_FALSE(e.startCustomKeyMode);
    for (const char* s : {"Fixed", "Move", "Left", "Right", "BigJump", "Jump"}) {
        CustomKeyValues v{};
        custom_key_values(gl, s, v);
        EXPECT_EQ(*v.offx, 0) << s;
        EXPECT_EQ(*v.offy, 0) << s;
        EXPECT_EQ(*v.trans, 1) << s;
        EXPECT_EQ(*v.scale, 1) << s;
    }
    EXPECT_FALSE(gl.CustomKeyEnable);

    // Back closed the page, so it is opened again before the change that save is to keep.
    custom_key_editor_open(r.g, e);
    gl.CustomKey_Left_Btn_OffsetX = 25;
    step_custom_key(r.g, e, e.sysCustomKey_save_key_X, e.sysCustomKey_save_key_Y);
    EXPECT_FALSE(e.startCustomKeyMode);
    EXPECT_TRUE(gl.CustomKeyEnable);
    EXPECT_EQ(gl.CustomKey_Left_Btn_OffsetX, 25);
}

TEST_F(Editor, ATapOnNothingKeepsTheSelection) {
    step_custom_key(r.g, e, keys->drawJumpPosX, keys->drawJumpPosY);
    // This point hits no control and no bar. The miss neither clears the selection nor starts a
    // hold.
    step_custom_key(r.g, e, 900, 600);
    EXPECT_EQ(e.customKeyModeSelected, "Jump");
    EXPECT_FALSE(e.startCheckHold);
}

// The test room's page routes touch 0 to the layout page: a press that starts a hold gets its first
// update in the same frame, and lifting the finger ends the hold.
TEST(EditorPage, TouchesReachTheLayoutPageInTheTestRoom) {
    test::SnailRoom r("test_touch");
    auto* page = r.g.first<TouchTestPage>();
    ASSERT_NE(page, nullptr);
    r.h.frames(2, true);
    KeyMap* keys = r.g.first<KeyMap>();
    const double x = keys->drawBigJumpPosX, y = keys->drawBigJumpPosY;
    using E = ScriptedInput::Event;
    // The frame is counted from the next one to run. All events are queued before any frame runs,
    // so the offsets share one starting point.
    auto at = [&](int in, E e) {
        e.frame = r.h.next_frame() + in;
        r.h.input->add(e);
    };
    // The key opens the layout page, which has to happen before the touches can select anything.
    at(0, {0, E::key_down, 'L'});
    at(1, {0, E::key_up, 'L'});
    at(2, {0, E::touch_down, 0, x, y});
    at(3, {0, E::touch_up, 0});
    at(4, {0, E::touch_down, 0, x, y});
    // A second touch_down without a release in between moves the finger that is already down.
    at(5, {0, E::touch_down, 0, x - 100, y - 50});
    at(6, {0, E::touch_up, 0});
    // Consumes offsets 0 to 4, stopping right after the second press and before the move.
    r.h.frames(5, true);
    EXPECT_TRUE(page->editor.startCustomKeyMode);
    EXPECT_EQ(page->editor.customKeyModeSelected, "BigJump");
    EXPECT_TRUE(page->editor.startCheckHold);
    EXPECT_DOUBLE_EQ(r.gl().CustomKey_Big_Jump_OffsetX, x - keys->bigJumpPosX) << "updated in the press frame";
    // Runs the move and then the release. The finger went 100 left and 50 up, and these offsets
    // must survive the end of the hold.
    r.h.frames(2, true);
    EXPECT_DOUBLE_EQ(r.gl().CustomKey_Big_Jump_OffsetX, -100);
    EXPECT_DOUBLE_EQ(r.gl().CustomKey_Big_Jump_OffsetY, -50);
    EXPECT_FALSE(page->editor.startCheckHold);
    EXPECT_TRUE(keys->bForceNotDraw) << "the controls themselves are hidden under the page";
}

}  // namespace
}  // namespace vk
