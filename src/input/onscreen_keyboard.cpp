/*
 * Turns taps and hardware key presses into one edited text. Each frame onscreen_keyboard_draw adds
 * the newly typed characters to typed_buffer, then passes its keys through
 * onscreen_keyboard_createbutton, which decides whether a key acts and calls its action; the
 * actions change only the OnscreenKeyboard they are handed. Character keys come from two 36-entry
 * pages filled by onscreen_keyboard_init, which has to run first, as empty entries make no key.
 * The length limit is applied after the keys, and ENTER ends the frame's work early.
 */
#include "input/onscreen_keyboard.hpp"

#include <algorithm>

#include "runtime/audio.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/input_state.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

// Both strings are read by index, so position is key place: 0 to 9 the top row, 10 to 18 the
// middle, 19 to 25 the bottom. onscreen_keyboard_init reads exactly 36 letters and 26 symbols, so
// neither may be shorter.
constexpr const char* letters = "qwertyuiopasdfghjklzxcvbnm1234567890";
constexpr const char* symbols = "1234567890.,!@#$%^&()[]-_'";

void play(Game& g, const char* name, double gain, double pitch, double priority) {
    VoiceId v = g.sounds().play(name, priority, false);
    AudioDevice* d = g.sounds().device();
    // Without a voice or a device there is nothing to set gain and pitch on.
    if (v < 0 || !d) return;
    d->set_gain(v, gain, 0);
    d->set_pitch(v, pitch);
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The editor's key look: three nested squares, darker inwards.
void stylized_square(Draw& d, double x, double y, double w, double h, double inset) {
    const uint32_t greys[] = {0x707070, 0x555555, 0x363636};
    for (int k = 0; k < 3; ++k) {
        d.set_colour(greys[k]);
        const double i = inset * k;
        d.rectangle(x + i, y + i, x + w - i, y + h - i, false);
    }
    d.set_colour(0xFFFFFF);
}

using Result = std::optional<std::pair<bool, std::string>>;

Result type_caption(OnscreenKeyboard& k, const std::string& c) {
    k.onscreen_keyboard_text += c;
    return std::nullopt;
}
Result type_space(OnscreenKeyboard& k, const std::string&) {
    k.onscreen_keyboard_text += ' ';
    return std::nullopt;
}
// Byte length of the first `n` characters of UTF-8 text (all of it when it is shorter).
size_t utf8_prefix(const std::string& s, size_t n) {
    // Each round takes one lead byte and then its continuation bytes (10xxxxxx), so a cut never
    // splits a character. A two-byte letter followed by a digit gives 2 for n = 1.
    size_t i = 0;
    for (size_t chars = 0; i < s.size() && chars < n; ++chars) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

Result back(OnscreenKeyboard& k, const std::string&) {
    std::string& t = k.onscreen_keyboard_text;
    // A whole character goes, also one of several bytes from the starting text.
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    if (!t.empty()) t.pop_back();
    return std::nullopt;
}
Result shift(OnscreenKeyboard& k, const std::string&) {
    k.onscreen_keyboard_uppercase_state = 1 - k.onscreen_keyboard_uppercase_state;
    return std::nullopt;
}
Result symbol(OnscreenKeyboard& k, const std::string&) {
    k.onscreen_keyboard_symbols_mode = !k.onscreen_keyboard_symbols_mode;
    return std::nullopt;
}
Result enter(OnscreenKeyboard& k, const std::string&) { return std::pair{true, k.onscreen_keyboard_text}; }

const std::array<std::string, 36>& page(const OnscreenKeyboard& k, bool symbols_page) {
    return symbols_page ? k.onscreen_keyboard_characters_symbol : k.onscreen_keyboard_characters;
}

void draw_row_of(Game& g, OnscreenKeyboard& k, const KeyboardPointer& p, bool symbols_page, double x, double y,
                 int first, int end, bool drawn) {
    const double s = k.onscreen_keyboard_size;
    for (int i = first; i < end && i < 36; ++i) {
        const std::string caption = page(k, symbols_page)[static_cast<size_t>(i)];
        // Symbol entries 26 to 35 are empty and give no key.
        if (caption.empty()) continue;
        onscreen_keyboard_createbutton(g, k, p, x + (i - first) * s, y, s, s, caption, type_caption, drawn);
    }
}

void draw_rows(Game& g, OnscreenKeyboard& k, const KeyboardPointer& p, bool symbols_page, double x, double y,
               bool drawn) {
    // Rows of 10, 9 and 7 keys, indented by 0, 0.5 and 1.5 keys. The wide keys of
    // onscreen_keyboard_draw fill the ends: SHIFT stops at 1.5 keys, where the third row starts,
    // and BACK begins at 8.5, where it ends.
    const double s = k.onscreen_keyboard_size;
    draw_row_of(g, k, p, symbols_page, x, y, 0, 10, drawn);
    draw_row_of(g, k, p, symbols_page, x + 0.5 * s, y + s, 10, 19, drawn);
    draw_row_of(g, k, p, symbols_page, x + 1.5 * s, y + 2 * s, 19, 26, drawn);
}

}  // namespace

void onscreen_keyboard_init(Game& g, OnscreenKeyboard& k, int limit, const std::string& text) {
    k.onscreen_keyboard_text = text;
    k.onscreen_keyboard_character_limit = limit;
    k.onscreen_keyboard_symbols_mode = false;
    k.onscreen_keyboard_uppercase_state = 0;
    k.onscreen_keyboard_size = 90;
    for (size_t i = 0; i < 36; ++i) {
        k.onscreen_keyboard_characters[i] = std::string(1, letters[i]);
        k.onscreen_keyboard_characters_symbol[i] = i < 26 ? std::string(1, symbols[i]) : std::string();
    }
    k.typed_buffer.clear();
    (void)g;
}

Result onscreen_keyboard_createbutton(Game& g, OnscreenKeyboard& k, const KeyboardPointer& p, double x, double y,
                                      double w, double h, std::string caption, KeyboardAction action, bool drawn) {
    const InputState& in = g.input();
    const bool one_char = caption.size() == 1;
    // The caption is raised before the action gets it, so the same string is both shown and typed.
    if (one_char && k.onscreen_keyboard_uppercase_state == 1) caption[0] = upper(caption[0]);

    bool hardware = false;
    // Letters are matched by key code, which is the capital for both cases. Other characters have
    // to come from the typed text, since the key that yields them depends on the keyboard layout.
    if (one_char && is_letter(caption[0])) {
        hardware = in.key_pressed(upper(caption[0]));
    } else if (one_char) {
        // Only the newest typed character is compared. Emptying the buffer on a match makes one
        // keystroke act once, not again on the next frame.
        if (!k.typed_buffer.empty() && k.typed_buffer.back() == static_cast<char32_t>(static_cast<unsigned char>(caption[0]))) {
            hardware = true;
            k.typed_buffer.clear();
        }
    } else if (caption == "SPACE") {
        // The word captions double as the choice of hardware key, so a changed label loses its
        // key. SYMBOL matches none and answers to taps only.
        hardware = in.key_pressed(vkey::space);
    } else if (caption == "BACK") {
        hardware = in.key_pressed(vkey::backspace);
    } else if (caption == "ENTER") {
        hardware = in.key_pressed(vkey::enter);
    } else if (caption == "SHIFT") {
        // The hardware Shift gives capitals while it is held down.
        hardware = k.onscreen_keyboard_uppercase_state == 0 ? in.key_pressed(vkey::shift) : in.key_released(vkey::shift);
    }

    // Strict bounds: a pointer exactly on the edge shared by two keys taps neither.
    const bool inside = p.x > x && p.x < x + w && p.y > y && p.y < y + h;
    if (drawn) {
        Draw& d = g.draw();
        stylized_square(d, x, y, w, h, inside ? 4 : 3);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.text(x + w / 2, y + h / 2, caption);
        d.set_halign(HAlign::left);
        d.set_valign(VAlign::top);
    }
    if (!(hardware || (p.left_pressed && inside))) return std::nullopt;
    Result r = action(k, caption);
    // A tapped SHIFT lasts for one character: state 1 turns q into Q, and this sets 0 again.
    // SHIFT's own caption is longer than one character, so it does not undo itself.
    if (k.onscreen_keyboard_uppercase_state == 1 && one_char && !in.key(vkey::shift))
        k.onscreen_keyboard_uppercase_state = 0;
    play(g, "snd_click", 0.7, 1.2, 0.5);
    return r;
}

void onscreen_keyboard_draw_row(Game& g, OnscreenKeyboard& k, const KeyboardPointer& p, double x, double y,
                                int first, int end, bool drawn) {
    draw_row_of(g, k, p, k.onscreen_keyboard_symbols_mode, x, y, first, end, drawn);
}

std::pair<bool, std::string> onscreen_keyboard_draw(Game& g, OnscreenKeyboard& k, const KeyboardPointer& p,
                                                    double x, double y) {
    k.typed_buffer += g.input().typed;
    Draw& d = g.draw();
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_colour(0xFFFFFF);
    const double s = k.onscreen_keyboard_size;
    // Read once, so the two passes below take opposite pages; SYMBOL flips the mode after them and
    // shows from the next frame.
    const bool symbols_page = k.onscreen_keyboard_symbols_mode;
    draw_rows(g, k, p, symbols_page, x, y, true);
    // The other page far off screen and not drawn: taps cannot reach it, but its hardware keys act,
    // so digits and symbols typed on a hardware keyboard arrive on the letter page and letters on
    // the symbol page.
    draw_rows(g, k, p, !symbols_page, -9999, -9999, false);
    onscreen_keyboard_createbutton(g, k, p, x - 0.5 * s, y + 2 * s, 2 * s, s, "SHIFT", shift);
    onscreen_keyboard_createbutton(g, k, p, x + 8.5 * s, y + 2 * s, 2 * s, s, "BACK", back);
    const Result entered = onscreen_keyboard_createbutton(g, k, p, x + 9.5 * s, y + s, 2 * s, s, "ENTER", enter);
    onscreen_keyboard_createbutton(g, k, p, x - 1.5 * s, y + s, 2 * s, s, "SYMBOL", symbol);
    if (entered) return *entered;
    onscreen_keyboard_createbutton(g, k, p, x, y + 3 * s, 10 * s, s, "SPACE", type_space);
    // The limit counts characters, the resize bytes. A negative limit counts as 0 and empties the
    // text.
    const size_t limit = utf8_prefix(k.onscreen_keyboard_text,
                                     static_cast<size_t>(std::max(0, k.onscreen_keyboard_character_limit)));
    if (limit < k.onscreen_keyboard_text.size()) {
        k.onscreen_keyboard_text.resize(limit);
        play(g, "snd_beep", 0.5, 1, 0.8);
    }
    return {false, k.onscreen_keyboard_text};
}

}  // namespace vk
