/*
 * Checks how SDL key events and text become the numbers and characters the input layer works with.
 * A key press carries a layout character and a physical position, and the table fixes which of the
 * two decides the code for each kind of key. A second step maps the left and right modifier codes
 * from that table to one shared code. Text takes a separate path through a UTF-8 decoder that must
 * carry on after malformed bytes.
 */
#include <gtest/gtest.h>

#include "platform/sdl_input.hpp"

namespace vk {
namespace {

// Neither input is enough alone. SDLK_a on the Q position gives 65, so the character wins for
// letters, but SDLK_MINUS on the 6 position gives 54, so the position wins on the digit row.
// SDLK_PAGEUP gives 33 from its own key and 105 from numpad 9.
struct KeyCase {
    const char* what;
    // May lie outside ASCII: 0xFC on the left bracket position gives 186 through the character,
    // while 0xE9 has no code of its own and falls back to the position.
    SDL_Keycode sym;
    SDL_Scancode sc;
    // 0 means that the key has no code. Codes need not be unique, as both enter keys give 13.
    int want;
};

// Layout characters come from sym, positions from sc; the cases pair them as real layouts do.
const KeyCase key_cases[] = {
    {"letter a", SDLK_a, SDL_SCANCODE_A, 65},
    {"letter z", SDLK_z, SDL_SCANCODE_Z, 90},
    {"azerty a on the q key", SDLK_a, SDL_SCANCODE_Q, 65},
    {"azerty q on the a key", SDLK_q, SDL_SCANCODE_A, 81},
    {"azerty comma on the m key", SDLK_COMMA, SDL_SCANCODE_M, 188},
    {"azerty & on the 1 key", SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
    {"azerty - on the 6 key", SDLK_MINUS, SDL_SCANCODE_6, 54},
    {"cyrillic letter on the a key", 0x0444, SDL_SCANCODE_A, 65},
    {"dvorak quote on the q key", SDLK_QUOTE, SDL_SCANCODE_Q, 222},
    {"digit 0", SDLK_0, SDL_SCANCODE_0, 48},
    {"digit 9", SDLK_9, SDL_SCANCODE_9, 57},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
    {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
    {"numpad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
    {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 9},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
    {"up", SDLK_UP, SDL_SCANCODE_UP, 38},
    {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 112},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, 122},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 123},
    {"F13", SDLK_F13, SDL_SCANCODE_F13, 124},
    {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 160},
    {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 161},
    {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 162},
    {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 163},
    {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, 164},
    {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, 165},
    {"numpad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
    {"numpad 1", SDLK_KP_1, SDL_SCANCODE_KP_1, 97},
    {"numpad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
    {"numpad 9 without num lock", SDLK_PAGEUP, SDL_SCANCODE_KP_9, 105},
    {"numpad multiply", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
    {"numpad add", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
    {"numpad subtract", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 109},
    {"numpad decimal", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 110},
    {"numpad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
    {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
    {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 187},
    {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
    {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
    {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, 191},
    {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
    {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 220},
    {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
    {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
    {"german u umlaut on the [ key", 0xFC, SDL_SCANCODE_LEFTBRACKET, 186},
    {"german sharp s on the - key", 0xDF, SDL_SCANCODE_MINUS, 219},
    {"german plus on the ] key", SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, 187},
    {"german hash on the non-US hash key", SDLK_HASH, SDL_SCANCODE_NONUSHASH, 191},
    {"unknown punctuation falls back to its position", 0xE9, SDL_SCANCODE_SEMICOLON, 186},
    {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
    {"home", SDLK_HOME, SDL_SCANCODE_HOME, 36},
    {"end", SDLK_END, SDL_SCANCODE_END, 35},
    {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
    {"pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19},
    {"print screen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 44},
    {"media key has no code", SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},
    {"nothing", SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
};

// The loop uses EXPECT and prints the case's description, so one run lists every key that is
// wrong.
TEST(SdlKeyTranslation, TableOfKeys) {
    for (const KeyCase& c : key_cases) EXPECT_EQ(translate_key(c.sym, c.sc), c.want) << c.what;
}

// Left and right share a code: 160 and 161 give 16, 162 and 163 give 17, 164 and 165 give 18.
// Anything else gives 0, including 16, which is already generic.
TEST(SdlKeyTranslation, EverySideModifierHasItsGenericCode) {
    EXPECT_EQ(generic_modifier(160), 16);
    EXPECT_EQ(generic_modifier(161), 16);
    EXPECT_EQ(generic_modifier(162), 17);
    EXPECT_EQ(generic_modifier(163), 17);
    EXPECT_EQ(generic_modifier(164), 18);
    EXPECT_EQ(generic_modifier(165), 18);
    EXPECT_EQ(generic_modifier(16), 0);
    EXPECT_EQ(generic_modifier(65), 0);
}

TEST(SdlKeyTranslation, Utf8Decoding) {
    // One character of each length from one to four bytes. For C3 A9 the low bits 3 and 0x29 join
    // as 3 * 64 + 41 = 233, which is U+00E9.
    EXPECT_EQ(decode_utf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(decode_utf8(""), U"");
    // A null pointer is accepted and gives empty text.
    EXPECT_EQ(decode_utf8(nullptr), U"");
    // A stray continuation byte, a cut sequence before an ASCII letter, an overlong slash and an
    // encoded surrogate each give one replacement and decoding goes on.
    EXPECT_EQ(decode_utf8("\x80z"), U"\uFFFDz");
    // The lead byte E2 asks for two more bytes but only one follows. Both are replaced together,
    // and the z that cut them short must survive.
    EXPECT_EQ(decode_utf8("\xE2\x82z"), U"\uFFFDz");
    // C0 AF would decode to 0x2F, a slash that fits in one byte, so the longer form is refused as
    // a unit.
    EXPECT_EQ(decode_utf8("\xC0\xAFz"), U"\uFFFDz");
    // These three bytes spell 0xD800, which is reserved for UTF-16 pairs and is no character by
    // itself.
    EXPECT_EQ(decode_utf8("\xED\xA0\x80z"), U"\uFFFDz");
    // F8 cannot start any UTF-8 sequence, so it is replaced alone and no following byte is taken
    // with it.
    EXPECT_EQ(decode_utf8("\xF8z"), U"\uFFFDz");
}

}  // namespace
}  // namespace vk
