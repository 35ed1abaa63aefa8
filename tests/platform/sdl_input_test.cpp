/*
 * Builds SDL events by hand, runs them through SdlEventTranslator one frame at a time, and checks
 * the InputState that comes out. The small builders fill in one event each, and Feed keeps a
 * translator and its state together so that what is held in one frame carries into the next. Each
 * Feed::frame call opens a frame, handles the events in order and closes the frame, and the checks
 * then read the state. Pressed and released edges last for one frame, so the order and number of
 * frame calls in a test matter, including the empty ones. Gamepads are attached and detached by
 * direct calls on the translator, not by events.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl_input.hpp"

namespace vk {
namespace {

// Builds SDL events by hand; SDL itself is never started.
SDL_Event key_event(bool down, SDL_Keycode sym, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// The last argument tells who made the event: 0 stands for an ordinary mouse here, and
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a finger.
SDL_Event mouse_button(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event mouse_motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// Finger positions are fractions of the window from 0 to 1, not pixels. SDL_MOUSE_TOUCHID as the
// device marks a touch that SDL made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// A positive y scrolls up. The flipped flag says that the sign has been reversed, so the
// translator has to read direction as well as y.
SDL_Event wheel(int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}
// The two numbers are the new width and height for a size change; the focus and close events leave
// them at 0.
SDL_Event window_event(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}
// The id is SDL's instance id of the pad, not a slot number. Only attach_pad ties an id to a slot,
// so a test must call it before these events count.
SDL_Event pad_button(SDL_JoystickID id, Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = id;
    e.cbutton.button = button;
    return e;
}
// Stick values run from -32768 to 32767, while a trigger rests at 0 and goes up to 32767.
SDL_Event pad_axis(SDL_JoystickID id, Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = id;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Text beyond the event's fixed buffer is cut at a byte, which could split a UTF-8 character,
    // so pass only short strings.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

// One translator and one state, fed frame by frame.
struct Feed {
    SdlEventTranslator tr;
    InputState s;
    // Half of the 1920 by 1080 GUI in both directions, so a GUI coordinate is the window pixel
    // times two and the checks can use exact numbers.
    Feed() { tr.set_window_size(960, 540); }
    // An empty list is still a full frame. Tests use one to see edges run out, or to receive a
    // release that was put off from the frame before.
    void frame(const std::vector<SDL_Event>& events) {
        tr.begin_frame(s);
        for (const SDL_Event& e : events) tr.handle(e, s);
        tr.end_frame(s);
    }
    // The index is the key code the state uses, without a range check. Letters go by their
    // capital, so SDLK_a is read back as 'A'.
    const ButtonState& key(int code) const { return s.keys[static_cast<size_t>(code)]; }
};

// Compares all three flags, so an edge left over from an earlier frame fails a check just as a
// missing one does.
bool same(const ButtonState& b, bool down, bool pressed, bool released) {
    return b.down == down && b.pressed == pressed && b.released == released;
}

TEST(SdlInputKeys, HeldWentDownWentUpPerFrame) {
    Feed f;
    f.frame({key_event(true, SDLK_a, SDL_SCANCODE_A)});
    EXPECT_TRUE(same(f.key('A'), true, true, false));
    EXPECT_TRUE(f.s.any_key_pressed);
    // Auto-repeat while held is no new press.
    f.frame({key_event(true, SDLK_a, SDL_SCANCODE_A, true)});
    EXPECT_TRUE(same(f.key('A'), true, false, false));
    EXPECT_FALSE(f.s.any_key_pressed);
    f.frame({key_event(false, SDLK_a, SDL_SCANCODE_A)});
    EXPECT_TRUE(same(f.key('A'), false, false, true));
    f.frame({});
    EXPECT_TRUE(same(f.key('A'), false, false, false));
    // A tap inside one frame still shows both edges.
    f.frame({key_event(true, SDLK_SPACE, SDL_SCANCODE_SPACE), key_event(false, SDLK_SPACE, SDL_SCANCODE_SPACE)});
    // A key tapped within one frame reads as up with both edges set. Mouse buttons differ: their
    // release waits for the next frame.
    EXPECT_TRUE(same(f.key(32), false, true, true));
}

// Each side has its own code and shares a generic one: 160 and 161 go with 16 for Shift, 162 and
// 163 with 17 for Ctrl, 164 and 165 with 18 for Alt.
TEST(SdlInputKeys, GenericModifierHeldWhileEitherSideIs) {
    Feed f;
    f.frame({key_event(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT)});
    EXPECT_TRUE(same(f.key(160), true, true, false));
    EXPECT_TRUE(same(f.key(16), true, true, false));
    f.frame({key_event(true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT)});
    EXPECT_TRUE(same(f.key(161), true, true, false));
    EXPECT_TRUE(same(f.key(16), true, false, false)) << "the second side is no new press of Shift";
    f.frame({key_event(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT)});
    EXPECT_TRUE(same(f.key(160), false, false, true));
    // Right Shift is still down, so the generic code stays held without an edge. Its release comes
    // only when the last held side goes up.
    EXPECT_TRUE(same(f.key(16), true, false, false));
    f.frame({key_event(false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT)});
    EXPECT_TRUE(same(f.key(16), false, false, true));

    f.frame({key_event(true, SDLK_RCTRL, SDL_SCANCODE_RCTRL), key_event(true, SDLK_LALT, SDL_SCANCODE_LALT)});
    // The right Ctrl must not set the left one's code, nor the left Alt the right one's, though
    // both set their generic code.
    EXPECT_TRUE(f.s.key(17) && f.s.key(163) && !f.s.key(162));
    EXPECT_TRUE(f.s.key(18) && f.s.key(164) && !f.s.key(165));
}

TEST(SdlInputKeys, LastKeyIsTheMostRecentKeyStillHeld) {
    Feed f;
    f.frame({key_event(true, SDLK_a, SDL_SCANCODE_A)});
    EXPECT_EQ(f.s.last_key, 'A');
    f.frame({key_event(true, SDLK_b, SDL_SCANCODE_B)});
    EXPECT_EQ(f.s.last_key, 'B');
    f.frame({key_event(false, SDLK_b, SDL_SCANCODE_B)});
    // Letting go of B brings A back without a new event for A, so remembering only the latest
    // press would not be enough.
    EXPECT_EQ(f.s.last_key, 'A');
    // A modifier reads as its generic code.
    f.frame({key_event(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL)});
    EXPECT_EQ(f.s.last_key, 17);
    f.frame({key_event(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL), key_event(false, SDLK_a, SDL_SCANCODE_A)});
    // Both keys go up in one frame, and 0 means that no key is held.
    EXPECT_EQ(f.s.last_key, 0);
}

TEST(SdlInputKeys, FocusLossLetsGoOfEverything) {
    Feed f;
    f.frame({key_event(true, SDLK_d, SDL_SCANCODE_D), key_event(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT),
             mouse_button(true, SDL_BUTTON_LEFT, 10, 10)});
    f.frame({window_event(SDL_WINDOWEVENT_FOCUS_LOST)});
    // The keys get a real release edge, not just a cleared state, so code that waits for a release
    // still sees one.
    EXPECT_TRUE(same(f.key('D'), false, false, true));
    EXPECT_TRUE(same(f.key(16), false, false, true));
    EXPECT_TRUE(same(f.key(160), false, false, true));
    // The left button also drives touch point 0, so both have to be let go together.
    EXPECT_FALSE(f.s.mouse[0].down);
    EXPECT_FALSE(f.s.touch[0].down);
    EXPECT_EQ(f.s.last_key, 0);
    // The key-up that arrives after the focus comes back changes nothing.
    f.frame({key_event(false, SDLK_d, SDL_SCANCODE_D)});
    // D is already up, so the late event must not give a second release edge.
    EXPECT_TRUE(same(f.key('D'), false, false, false));
}

TEST(SdlInputKeys, TypedTextIsCollectedPerFrame) {
    Feed f;
    // The first event holds h and a two-byte character, the second a three-byte one. They are
    // decoded from UTF-8 and joined in order into three code points.
    f.frame({text("h\xC3\xA9"), text("\xE2\x82\xAC")});
    EXPECT_EQ(f.s.typed, U"h\u00E9\u20AC");
    f.frame({});
    EXPECT_TRUE(f.s.typed.empty());
}

TEST(SdlInputWindow, CloseAsksToQuitAndResizeMovesTheGuiMapping) {
    Feed f;
    f.frame({window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080)});
    EXPECT_EQ(f.tr.window_width(), 1920);
    f.frame({mouse_button(true, SDL_BUTTON_LEFT, 960, 540)});
    // At 1920 by 1080 one pixel is one GUI unit, so 960 stays 960. With the size Feed started
    // with, the same click would land at 1920.
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_x, 960);
    EXPECT_FALSE(f.s.quit_requested);
    f.frame({window_event(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_TRUE(f.s.quit_requested);
    f.frame({});
    EXPECT_TRUE(f.s.quit_requested) << "a request to quit stays until the loop ends";
    // A new Feed is needed because the quit request in the first one is still set and would hide
    // whether SDL_QUIT works by itself.
    Feed g;
    SDL_Event q{};
    q.type = SDL_QUIT;
    g.frame({q});
    EXPECT_TRUE(g.s.quit_requested);
}

TEST(SdlInputMouse, ButtonsPositionAndWheel) {
    Feed f;
    f.frame({mouse_motion(100, 50), mouse_button(true, SDL_BUTTON_RIGHT, 101, 51),
             mouse_button(true, SDL_BUTTON_MIDDLE, 101, 51), wheel(2), wheel(-1)});
    // The button events carry a position too, so the pointer ends at 101, 51 and not at the 100,
    // 50 of the motion event before them.
    EXPECT_DOUBLE_EQ(f.s.mouse_window_x, 101);
    EXPECT_DOUBLE_EQ(f.s.mouse_window_y, 51);
    EXPECT_TRUE(same(f.s.mouse[1], true, true, false));  // right
    EXPECT_TRUE(same(f.s.mouse[2], true, true, false));  // middle
    EXPECT_FALSE(f.s.mouse[0].down);
    // Steps up and down are counted apart: 2 and -1 give two up and one down, not a sum of one up.
    EXPECT_EQ(f.s.wheel_up, 2);
    EXPECT_EQ(f.s.wheel_down, 1);
    f.frame({wheel(1, true)});
    // The two steps up of the last frame are gone, so the counters start again from 0 in each
    // frame.
    EXPECT_EQ(f.s.wheel_up, 0);
    EXPECT_EQ(f.s.wheel_down, 1) << "a flipped wheel turns the other way";
    // Right and middle buttons are no touch.
    EXPECT_FALSE(f.s.touch[0].down);
}

// The left button fills touch point 0, so code that reads only touches also works with a mouse.
// The real_touch flag stays false, which tells the two apart.
TEST(SdlInputTouch, MouseLeftButtonIsTouchZeroOnTheDesktop) {
    Feed f;  // 960 by 540: one window pixel is two GUI units
    f.frame({mouse_button(true, SDL_BUTTON_LEFT, 480, 135)});
    EXPECT_TRUE(same(f.s.mouse[0], true, true, false));
    EXPECT_TRUE(f.s.touch[0].pressed && f.s.touch[0].down);
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_x, 960);
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_y, 270);
    EXPECT_FALSE(f.s.real_touch);
    f.frame({mouse_motion(0, 540)});
    EXPECT_TRUE(f.s.touch[0].down && !f.s.touch[0].pressed);
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_x, 0);
    // 540 is the bottom edge of the window and maps to 1080, the full GUI height, without being
    // held back at 1079.
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_y, 1080);
    f.frame({mouse_button(false, SDL_BUTTON_LEFT, 0, 540)});
    EXPECT_TRUE(f.s.touch[0].released && !f.s.touch[0].down);
    f.frame({mouse_motion(10, 10)});
    // Pixel 10 would be GUI 20, so a value of 0 shows that motion no longer moves the point once
    // the button is up.
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_x, 0) << "a released touch point stays where it was let go";
}

TEST(SdlInputTouch, AClickShorterThanAFrameIsAPressThenAReleaseInTwoFrames) {
    Feed f;
    f.frame({mouse_button(true, SDL_BUTTON_LEFT, 100, 100), mouse_button(false, SDL_BUTTON_LEFT, 120, 110)});
    // Held through the frame it went down in, at the point where it was let go.
    EXPECT_TRUE(f.s.touch[0].pressed && f.s.touch[0].down && !f.s.touch[0].released);
    // The release at 120, 110 gives 240, 220. The press at 100, 100 would have given 200, 200.
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_x, 240);
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_y, 220);
    // The button itself too, for what reads it as held (the editor's click action).
    EXPECT_TRUE(f.s.mouse[0].pressed && f.s.mouse[0].down && !f.s.mouse[0].released);
    // This frame has no events; the release seen in it was held back from the frame before.
    f.frame({});
    EXPECT_TRUE(f.s.touch[0].released && !f.s.touch[0].down && !f.s.touch[0].pressed);
    EXPECT_TRUE(f.s.mouse[0].released && !f.s.mouse[0].down && !f.s.mouse[0].pressed);
    // The right button the same way.
    f.frame({mouse_button(true, SDL_BUTTON_RIGHT, 100, 100), mouse_button(false, SDL_BUTTON_RIGHT, 100, 100)});
    EXPECT_TRUE(f.s.mouse[1].pressed && f.s.mouse[1].down);
    f.frame({});
    EXPECT_TRUE(f.s.mouse[1].released && !f.s.mouse[1].down);
    f.frame({});
    // One more empty frame shows that the held-back release is given once, and that the right
    // click never reached touch point 0.
    EXPECT_FALSE(f.s.touch[0].released || f.s.touch[0].down || f.s.touch[0].pressed);
    // A slower click is as before: down in one frame, up in the next.
    f.frame({mouse_button(true, SDL_BUTTON_LEFT, 100, 100)});
    f.frame({mouse_button(false, SDL_BUTTON_LEFT, 100, 100)});
    EXPECT_TRUE(f.s.touch[0].released && !f.s.touch[0].down);
    // Two quick clicks in a row each count.
    int presses = 0, releases = 0;
    // The second pass carries the release of the first click together with its own press. Releases
    // therefore add up as 0, then 1, and the last one needs the empty frame after the loop.
    for (int k = 0; k < 2; ++k) {
        f.frame({mouse_button(true, SDL_BUTTON_LEFT, 100, 100), mouse_button(false, SDL_BUTTON_LEFT, 100, 100)});
        presses += f.s.touch[0].pressed;
        releases += f.s.touch[0].released;
    }
    f.frame({});
    releases += f.s.touch[0].released;
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
}

TEST(SdlInputTouch, RealTouchCountsOnceAndSyntheticCopiesAreDropped) {
    Feed f;
    // SDL reports one finger as a finger event plus a mouse event made from it.
    f.frame({finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f), mouse_button(true, SDL_BUTTON_LEFT, 240, 270, SDL_TOUCH_MOUSEID),
             mouse_motion(240, 270, SDL_TOUCH_MOUSEID)});
    EXPECT_TRUE(f.s.touch[0].pressed && f.s.touch[0].down);
    // A quarter of 1920 is 480 and half of 1080 is 540. The mouse copy at pixel 240, 270 maps to
    // the same point, so this check alone can't tell the two sources apart; the ones below do.
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_x, 480);
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_y, 540);
    EXPECT_FALSE(f.s.touch[1].down);
    EXPECT_FALSE(f.s.mouse[0].down) << "the finger is no mouse press";
    // The pointer stays at its starting 0, so the copied motion event was dropped along with the
    // copied click.
    EXPECT_DOUBLE_EQ(f.s.mouse_window_x, 0);
    EXPECT_TRUE(f.s.real_touch);
    f.frame({finger(SDL_FINGERMOTION, 11, 0.5f, 0.5f)});
    EXPECT_DOUBLE_EQ(f.s.touch[0].gui_x, 960);
    EXPECT_TRUE(f.s.real_touch) << "a finger still down keeps the frame a touch frame";
    f.frame({finger(SDL_FINGERUP, 11, 0.5f, 0.5f), mouse_button(false, SDL_BUTTON_LEFT, 480, 270, SDL_TOUCH_MOUSEID)});
    EXPECT_TRUE(f.s.touch[0].released);
    f.frame({});
    EXPECT_FALSE(f.s.real_touch);

    // The mouse's own click, with the touch event SDL may make from it.
    Feed g;
    // Here the mouse is the source and the finger event is the copy, known by its device id.
    // Taking it as real would fill point 1 and set real_touch.
    g.frame({mouse_button(true, SDL_BUTTON_LEFT, 480, 270), finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)});
    EXPECT_TRUE(g.s.touch[0].pressed);
    EXPECT_FALSE(g.s.touch[1].down) << "the mouse's click is no second touch";
    EXPECT_FALSE(g.s.real_touch);
}

TEST(SdlInputTouch, TwoFingersTakeTwoPointsAndAThirdIsIgnored) {
    Feed f;
    f.frame({finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 6, 0.9f, 0.9f),
             finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)});
    EXPECT_TRUE(f.s.touch[0].down && f.s.touch[1].down);
    // 0.9 has no exact float value, so the result is slightly off 1728 and needs a tolerance. The
    // tests with 0.25 and 0.5 can compare exactly.
    EXPECT_NEAR(f.s.touch[1].gui_x, 0.9 * 1920, 1e-3);
    // Lifting the first finger frees point 0 only; the third finger stays unseen.
    f.frame({finger(SDL_FINGERUP, 5, 0.1f, 0.1f), finger(SDL_FINGERMOTION, 7, 0.2f, 0.2f)});
    EXPECT_TRUE(f.s.touch[0].released && !f.s.touch[0].down);
    EXPECT_TRUE(f.s.touch[1].down);
    // Point 0 stays at 192, where finger 5 left it. Finger 7 moved to 0.2, which would be 384, but
    // a finger ignored when it went down isn't picked up later by its motion.
    EXPECT_NEAR(f.s.touch[0].gui_x, 0.1 * 1920, 1e-3);
    // A new finger takes the free point 0.
    f.frame({finger(SDL_FINGERDOWN, 8, 0.3f, 0.3f)});
    EXPECT_TRUE(f.s.touch[0].pressed);
    EXPECT_NEAR(f.s.touch[0].gui_x, 0.3 * 1920, 1e-3);
    // Finger 6 keeps point 1 throughout. Points are not renumbered when another one becomes free,
    // so a drag stays on its index.
    EXPECT_FALSE(f.s.touch[1].pressed);

    // While the mouse holds point 0, a finger goes to point 1 and the mouse's release leaves it.
    Feed g;
    // Touch points are shared between the mouse and the fingers, so each release has to free only
    // the point its own source took.
    g.frame({mouse_button(true, SDL_BUTTON_LEFT, 0, 0), finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f)});
    EXPECT_TRUE(g.s.touch[0].down && g.s.touch[1].down);
    g.frame({mouse_button(false, SDL_BUTTON_LEFT, 0, 0)});
    EXPECT_FALSE(g.s.touch[0].down);
    EXPECT_TRUE(g.s.touch[1].down);
}

TEST(SdlInputGamepad, ButtonsAxesTriggersAndHotPlug) {
    Feed f;
    const SDL_JoystickID pad = 42;
    // Returns the slot, which is the index into pads. A second call with the same id must give the
    // same slot and not use up another.
    EXPECT_EQ(f.tr.attach_pad(pad, "Test Pad", f.s), 0);
    EXPECT_EQ(f.tr.attach_pad(pad, "Test Pad", f.s), 0) << "a pad announced twice keeps its slot";
    EXPECT_TRUE(f.s.pads[0].connected);
    EXPECT_EQ(f.s.pads[0].description, "Test Pad");
    // Button codes start at gamepad_code_base, so taking it off gives the array index. The result
    // is a copy, so call this again after each frame.
    auto button = [&](int code) { return f.s.pads[0].buttons[static_cast<size_t>(code - gamepad_code_base)]; };

    struct { Uint8 sdl; int code; } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, gp::face1}, {SDL_CONTROLLER_BUTTON_B, gp::face2},
        {SDL_CONTROLLER_BUTTON_X, gp::face3}, {SDL_CONTROLLER_BUTTON_Y, gp::face4},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, gp::shoulderl}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, gp::shoulderr},
        {SDL_CONTROLLER_BUTTON_BACK, gp::select}, {SDL_CONTROLLER_BUTTON_START, gp::start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, gp::stickl}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, gp::stickr},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, gp::padu}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, gp::padd},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, gp::padl}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, gp::padr},
    };
    for (auto b : buttons) {
        f.frame({pad_button(pad, b.sdl, true)});
        EXPECT_TRUE(same(button(b.code), true, true, false)) << b.code;
        // A plain button has an analog value too, and it is 1 while the button is held.
        EXPECT_FLOAT_EQ(f.s.pads[0].analog[static_cast<size_t>(b.code - gamepad_code_base)], 1.f);
        f.frame({pad_button(pad, b.sdl, false)});
        EXPECT_TRUE(same(button(b.code), false, false, true)) << b.code;
    }

    f.frame({pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768), pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767),
             pad_axis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 16384), pad_axis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -8192),
             pad_axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767),
             pad_axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 9830)});
    const GamepadState& p = f.s.pads[0];
    // Both ends reach exactly -1 and 1, although the raw range is one step longer on the negative
    // side.
    EXPECT_FLOAT_EQ(p.axes[0], -1.f);
    EXPECT_FLOAT_EQ(p.axes[1], 1.f);  // plus is down
    EXPECT_NEAR(p.axes[2], 0.5, 1e-3);
    EXPECT_NEAR(p.axes[3], -0.25, 1e-3);
    EXPECT_FLOAT_EQ(p.analog[static_cast<size_t>(gp::shoulderlb - gamepad_code_base)], 1.f);
    // 9830 of 32767 is about 0.3. The analog value reports that light pull, but it is below one
    // half, so the trigger doesn't count as a held button.
    EXPECT_NEAR(p.analog[static_cast<size_t>(gp::shoulderrb - gamepad_code_base)], 0.3, 1e-3);
    EXPECT_TRUE(same(button(gp::shoulderlb), true, true, false));
    EXPECT_FALSE(button(gp::shoulderrb).down) << "a trigger is held as a button past half way";

    // Events of a pad that was never attached change nothing.
    f.frame({pad_button(77, SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_FALSE(button(gp::face1).down);

    f.frame({pad_button(pad, SDL_CONTROLLER_BUTTON_A, true)});
    // The frame is opened by hand because unplugging is a call, not an event. It has to come after
    // begin_frame for the release edge to belong to this frame.
    f.tr.begin_frame(f.s);
    EXPECT_EQ(f.tr.detach_pad(pad, f.s), 0);
    f.tr.end_frame(f.s);
    EXPECT_FALSE(f.s.pads[0].connected);
    EXPECT_TRUE(same(button(gp::face1), false, false, true)) << "unplugging lets go of what the pad held";
    // The stick was last reported at -1 and no event brought it back, so detaching itself has to
    // centre it.
    EXPECT_FLOAT_EQ(f.s.pads[0].axes[0], 0.f);
    // The id no longer has a slot, and -1 says so.
    EXPECT_EQ(f.tr.detach_pad(pad, f.s), -1);
}

TEST(SdlInputGamepad, SlotsFillInOrderAndAFifthPadIsRefused) {
    Feed f;
    EXPECT_EQ(f.tr.attach_pad(10, "a", f.s), 0);
    EXPECT_EQ(f.tr.attach_pad(11, "b", f.s), 1);
    EXPECT_EQ(f.tr.attach_pad(12, "c", f.s), 2);
    EXPECT_EQ(f.tr.attach_pad(13, "d", f.s), 3);
    // All four slots are taken, so -1 reports the refusal.
    EXPECT_EQ(f.tr.attach_pad(14, "e", f.s), -1);
    f.tr.detach_pad(11, f.s);
    EXPECT_EQ(f.tr.attach_pad(14, "e", f.s), 1) << "a new pad takes the first free slot";
    EXPECT_EQ(f.s.pads[1].description, "e");
    // Pad 12 keeps slot 2 although slot 1 was emptied and filled again, so a pad's index holds for
    // as long as it is attached.
    EXPECT_EQ(f.tr.pad_slot(12), 2);
}

}  // namespace
}  // namespace vk
