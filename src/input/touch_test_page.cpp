/*
 * Hosts the layout editor and the on-screen keyboard as two panels of one instance. step() decides
 * which of them takes the frame and draw_gui() draws it, both going by editor.startCustomKeyMode
 * first and keyboard_open second. The keyboard takes its touch while it is drawn, so its result
 * arrives in draw_gui() and not in step().
 */
#include "input/touch_test_page.hpp"

#include "input/input_globals.hpp"
#include "input/touch_controls.hpp"
#include "input/input_text.hpp"
#include "runtime/draw.hpp"

namespace vk {

TouchTestPage::TouchTestPage() { depth = -100; }

void TouchTestPage::create() {
    custom_key_editor_init(game(), editor);
    onscreen_keyboard_init(game(), keyboard);
}

void TouchTestPage::step() {
    Game& g = game();
    const InputState& in = g.input();
    if (editor.startCustomKeyMode) {
        custom_key_editor_frame(g, editor);
        // The editor's frame may have just ended the mode, so the flag is read again; on that one
        // frame the controls hidden at opening come back.
        if (!editor.startCustomKeyMode) mobile_key_draw_off(g, false);
        return;
    }
    if (keyboard_open) return;  // keys type; the page's own keys wait until it closes
    // Codes 48 to 50 are the digit keys; with several pressed in one frame the highest scheme
    // stays.
    for (int scheme = 0; scheme <= 2; ++scheme)
        if (in.key_pressed('0' + scheme)) g.state<InputGlobals>().setting_mobile_control = scheme;
    if (in.key_pressed('L')) {
        custom_key_editor_open(g, editor);
        mobile_key_draw_off(g, true);
    }
    if (in.key_pressed('K')) {
        onscreen_keyboard_init(g, keyboard, 32, "");
        keyboard_open = true;
    }
}

void TouchTestPage::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    input_use_talk_font(g);
    if (editor.startCustomKeyMode) {
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        draw_custom_key(g, editor);
        return;
    }
    if (!keyboard_open) return;
    const InputState& in = g.input();
    // Only the first touch slot works the keyboard.
    const KeyboardPointer p{in.touch[0].gui_x, in.touch[0].gui_y, in.touch[0].pressed};
    d.set_colour(0x2A0A0A);
    d.rectangle(300, 560, 1620, 1040, false);
    d.set_colour(0xFFFFFF);
    auto [entered, text] = onscreen_keyboard_draw(g, keyboard, p, 475, 664);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.text_transformed(475, 590, text + "_", 1.5, 1.5, 0);
    if (entered) {
        keyboard_result = text;
        keyboard_open = false;
    }
}

}  // namespace vk
