// The on-screen keyboard, typed on with taps and with a hardware keyboard.
#include <gtest/gtest.h>

#include "../player/snail_support.hpp"
#include "input/onscreen_keyboard.hpp"
#include "runtime/sounds.hpp"

namespace vk {
namespace {

// Drives the keyboard one frame at a time. ox and oy are the top left corner of the first letter
// row, and s is the side of a letter key.
struct Keyboard : ::testing::Test {
    test::SnailRoom r{"test_flat"};
    OnscreenKeyboard k;
    static constexpr double ox = 475, oy = 664, s = 90;

    void SetUp() override { onscreen_keyboard_init(r.g, k); }
    InputState& in() { return r.g.input_mut(); }
    // One frame of the keyboard; the edges set before it count in it, then they are cleared.
    std::pair<bool, std::string> frame(KeyboardPointer p = {}) {
        auto out = onscreen_keyboard_draw(r.g, k, p, ox, oy);
        in().clear_edges();
        return out;
    }
    // A tap in the middle of a key at (column, row) of the key grid.
    std::pair<bool, std::string> tap(double left, double top, double w = s) {
        return frame({left + w / 2, top + s / 2, true});
    }
    std::pair<bool, std::string> tap_letter(int row, int col) {
        // Rows are staggered by these parts of a key. Row 2, column 4 starts at 475 + 5.5 * 90 =
        // 970 across and 664 + 180 = 844 down, so the tap lands at 1015, 889.
        const double shift[] = {0, 0.5, 1.5};
        return tap(ox + (shift[row] + col) * s, oy + row * s);
    }
    void press(int code) {
        // The pressed edge counts for one frame, while down stays set until release(), so a key
        // can be held over several frames.
        in().keys[static_cast<size_t>(code)].pressed = true;
        in().keys[static_cast<size_t>(code)].down = true;
    }
    void release(int code) {
        in().keys[static_cast<size_t>(code)].released = true;
        in().keys[static_cast<size_t>(code)].down = false;
    }
    int beeps() { return static_cast<int>(r.g.sounds().voices(r.g.sounds().find("snd_beep")).size()); }
};

TEST_F(Keyboard, ShiftTappedIsOneShot) {
    // The key spans 430 to 610, ending where the first letter of row 2 begins.
    tap(ox - 0.5 * s, oy + 2 * s, 2 * s);  // SHIFT
    EXPECT_EQ(k.onscreen_keyboard_uppercase_state, 1);
    tap_letter(1, 0);  // a
    tap_letter(2, 4);  // b
    EXPECT_EQ(k.onscreen_keyboard_text, "Ab");
}

TEST_F(Keyboard, HardwareShiftGivesCapitalsWhileHeld) {
    press(vkey::shift);
    frame();
    press('A');
    frame();
    press('B');
    // A was never released and is still down here, yet it is not typed again: a letter follows the
    // pressed edge.
    frame();
    EXPECT_EQ(k.onscreen_keyboard_text, "AB");
    release(vkey::shift);
    frame();
    EXPECT_EQ(k.onscreen_keyboard_uppercase_state, 0);
    press('C');
    frame();
    EXPECT_EQ(k.onscreen_keyboard_text, "ABc");
}

TEST_F(Keyboard, HiddenRowsLetHardwareKeysTypeTheOtherPage) {
    in().typed = U"7";
    frame();
    EXPECT_EQ(k.onscreen_keyboard_text, "7") << "a digit on the letter page";
    in().typed = U"12";
    frame();
    EXPECT_EQ(k.onscreen_keyboard_text, "72") << "two digits in one frame: the second";
    in().typed = U"*";
    frame();
    EXPECT_EQ(k.onscreen_keyboard_text, "72") << "no key has an asterisk";
    // The typed text is kept in the buffer even when no key matches it.
    EXPECT_EQ(k.typed_buffer, U"*");
    tap(ox - 1.5 * s, oy + s, 2 * s);  // SYMBOL
    ASSERT_TRUE(k.onscreen_keyboard_symbols_mode);
    // The key edge and the typed character arrive together for one keystroke and must give a
    // single q.
    press('Q');
    in().typed = U"q";
    frame();
    EXPECT_EQ(k.onscreen_keyboard_text, "72q") << "a letter on the symbol page";
    tap_letter(1, 2);  // "!" on the symbol page
    EXPECT_EQ(k.onscreen_keyboard_text, "72q!");
    tap(-9999 + s / 2, -9999 + s / 2);  // the hidden rows cannot be tapped
    EXPECT_EQ(k.onscreen_keyboard_text, "72q!");
}

TEST_F(Keyboard, TheLimitCutsWithABeepInTheSameFrame) {
    onscreen_keyboard_init(r.g, k, 32, std::string(32, 'x'));
    EXPECT_EQ(beeps(), 0);
    // The text is already full, so this letter would be the 33rd. The returned text must be cut
    // already, not one frame later.
    auto out = tap_letter(0, 0);
    EXPECT_EQ(out.second, std::string(32, 'x'));
    EXPECT_EQ(k.onscreen_keyboard_text.size(), 32u);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(Keyboard, BackSpaceAndEnter) {
    tap(ox + 8.5 * s, oy + 2 * s, 2 * s);  // BACK on an empty text
    EXPECT_EQ(k.onscreen_keyboard_text, "");
    tap(ox, oy + 3 * s, 10 * s);  // SPACE
    // Only the key edge is set, with no typed text, and it must add the second space.
    press(vkey::space);
    frame();
    EXPECT_EQ(k.onscreen_keyboard_text, "  ");
    press(vkey::backspace);
    frame();
    EXPECT_EQ(k.onscreen_keyboard_text, " ");
    auto out = tap(ox + 9.5 * s, oy + s, 2 * s);  // ENTER
    EXPECT_TRUE(out.first);
    EXPECT_EQ(out.second, " ");
    // Enter is reported only in the frame of the tap, so a caller does not see it twice.
    EXPECT_FALSE(frame().first);
}

}  // namespace
}  // namespace vk
