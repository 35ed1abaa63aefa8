#include <gtest/gtest.h>

#include "harness.hpp"
#include "runtime/gui.hpp"

namespace vk {
namespace {

// The GUI layer stretches over the whole window on each axis: no letterbox. A phone-shaped
// 2400 by 1080 window still puts GUI x 1920 on its right edge.
struct GuiCase {
    int ww, wh;
    double px, py;
    double gx, gy;
};
const GuiCase gui_cases[] = {
    {2400, 1080, 0, 0, 0, 0},
    {2400, 1080, 2400, 1080, 1920, 1080},
    {2400, 1080, 1200, 540, 960, 540},
    {2400, 1080, 300, 108, 240, 108},
    {1024, 768, 512, 384, 960, 540},
    {1024, 768, 1024, 768, 1920, 1080},
    {1024, 768, 100, 100, 187.5, 140.625},
    {3840, 2160, 1920, 1080, 960, 540},
    {3840, 2160, 3840, 0, 1920, 0},
    {3840, 2160, 1, 1, 0.5, 0.5},
    {1920, 1080, 123, 456, 123, 456},
    {1080, 2400, 540, 2400, 960, 1080},  // held upright
};

TEST(GuiMapping, WindowPixelsToGuiUnits) {
    for (const GuiCase& c : gui_cases) {
        GuiPoint g = window_to_gui(c.px, c.py, c.ww, c.wh);
        EXPECT_DOUBLE_EQ(g.x, c.gx) << c.ww << "x" << c.wh << " at " << c.px << "," << c.py;
        EXPECT_DOUBLE_EQ(g.y, c.gy) << c.ww << "x" << c.wh << " at " << c.px << "," << c.py;
        GuiPoint back = gui_to_window(g.x, g.y, c.ww, c.wh);
        EXPECT_NEAR(back.x, c.px, 1e-9);
        EXPECT_NEAR(back.y, c.py, 1e-9);
    }
}

TEST(GuiMapping, ScaleFactorsAndDegenerateWindows) {
    GuiScale s = gui_scale(2400, 1080);
    EXPECT_DOUBLE_EQ(s.x, 0.8);
    EXPECT_DOUBLE_EQ(s.y, 1);
    s = gui_scale(1024, 768);
    EXPECT_DOUBLE_EQ(s.x, 1.875);
    EXPECT_DOUBLE_EQ(s.y, 1.40625);
    s = gui_scale(3840, 2160);
    EXPECT_DOUBLE_EQ(s.x, 0.5);
    EXPECT_DOUBLE_EQ(s.y, 0.5);
    // A minimised window reports 0 by 0: the mapping stays finite.
    GuiPoint g = window_to_gui(5, 5, 0, -3);
    EXPECT_DOUBLE_EQ(g.x, 9600);
    EXPECT_DOUBLE_EQ(g.y, 5400);
}

TEST(GuiMapping, WindowPixelsToRoomThroughTheView) {
    View v;
    v.x = 100;
    v.y = 200;
    v.w = 1920;
    v.h = 1080;
    // Unturned: the window's corners are the view's corners at any window size.
    GuiPoint r = window_to_room(0, 0, 960, 540, v);
    EXPECT_DOUBLE_EQ(r.x, 100);
    EXPECT_DOUBLE_EQ(r.y, 200);
    r = window_to_room(960, 540, 960, 540, v);
    EXPECT_DOUBLE_EQ(r.x, 2020);
    EXPECT_DOUBLE_EQ(r.y, 1280);
    // A smaller view zooms in: half the room per window.
    View zoom = v;
    zoom.w = 960;
    zoom.h = 540;
    r = window_to_room(1920, 540, 1920, 1080, zoom);
    EXPECT_DOUBLE_EQ(r.x, 1060);
    EXPECT_DOUBLE_EQ(r.y, 470);

    // Turned 90 degrees: the camera turns counter-clockwise, so the screen's right edge looks up
    // the room (toward smaller y) and the screen's bottom looks toward larger x.
    View t = v;
    t.angle = 90;
    r = window_to_room(1920, 540, 1920, 1080, t);
    EXPECT_NEAR(r.x, t.centre_x(), 1e-9);
    EXPECT_NEAR(r.y, t.centre_y() - 960, 1e-9);
    r = window_to_room(960, 1080, 1920, 1080, t);
    EXPECT_NEAR(r.x, t.centre_x() + 540, 1e-9);
    EXPECT_NEAR(r.y, t.centre_y(), 1e-9);
    // The centre never moves.
    r = window_to_room(960, 540, 1920, 1080, t);
    EXPECT_NEAR(r.x, t.centre_x(), 1e-9);
    EXPECT_NEAR(r.y, t.centre_y(), 1e-9);

    // room_to_window undoes it at any angle and window shape.
    View odd = v;
    odd.angle = 37;
    odd.w = 1280;
    odd.h = 720;
    for (double px : {0.0, 333.0, 2400.0})
        for (double py : {0.0, 77.0, 1080.0}) {
            GuiPoint room = window_to_room(px, py, 2400, 1080, odd);
            GuiPoint back = room_to_window(room.x, room.y, 2400, 1080, odd);
            EXPECT_NEAR(back.x, px, 1e-6);
            EXPECT_NEAR(back.y, py, 1e-6);
        }
}

TEST(GuiMapping, GameDerivesMouseGuiAndRoomPositionsEachFrame) {
    test::Harness h;
    Game& g = h.g();
    RoomDef r;
    r.name = "r";
    r.width = 4000;
    r.height = 2000;
    g.add_room(r);
    g.start(0);
    std::static_pointer_cast<NullWindow>(g.backend.window)->set_size(960, 540);
    g.view().x = 500;
    g.view().y = 300;
    h.input->add({h.next_frame(), ScriptedInput::Event::mouse_move, 0, 240, 135});
    h.frames(1);
    const InputState& in = g.input();
    EXPECT_DOUBLE_EQ(in.mouse_gui_x, 480);
    EXPECT_DOUBLE_EQ(in.mouse_gui_y, 270);
    EXPECT_DOUBLE_EQ(in.mouse_room_x, 500 + 480);
    EXPECT_DOUBLE_EQ(in.mouse_room_y, 300 + 270);
    // A disabled view shows the whole room over the window.
    g.view().enabled = false;
    h.frames(1);
    EXPECT_DOUBLE_EQ(g.input().mouse_room_x, 1000);
    EXPECT_DOUBLE_EQ(g.input().mouse_room_y, 500);
    EXPECT_DOUBLE_EQ(g.input().mouse_gui_x, 480);
}

}  // namespace
}  // namespace vk
