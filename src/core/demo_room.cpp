#include "core/demo_room.hpp"

#include "runtime/draw.hpp"

namespace vk {

namespace {

class demo_wall : public Instance {
public:
    demo_wall() { solid = true; }
    void create() override { sprite_index = game().sprites.find("spr_demo_wall"); }
};

class demo_mover : public Instance {
public:
    void create() override { sprite_index = game().sprites.find("spr_demo_mover"); }
    void step() override {
        const InputState& in = game().input();
        double dx = (in.key(vkey::right) || in.key('D')) - (in.key(vkey::left) || in.key('A'));
        double dy = (in.key(vkey::down) || in.key('S')) - (in.key(vkey::up) || in.key('W'));
        // The built-in motion moves it after the step.
        hspeed = dx * 6;
        vspeed = dy * 6;
    }
};

}  // namespace

void register_demo(Game& g) {
    g.kinds.add<demo_wall>("demo_wall");
    g.kinds.add<demo_mover>("demo_mover");
    SpriteDef wall;
    wall.name = "spr_demo_wall";
    wall.width = wall.height = 60;
    wall.paint = [](Canvas& c, int) {
        c.vgradient(0, 0, 60, 60, rgba(70, 86, 120), rgba(40, 48, 72));
        c.rect(0, 0, 60, 3, rgba(140, 170, 220));
        c.rect(0, 57, 60, 60, rgba(24, 28, 44));
    };
    g.sprites.add(wall);
    SpriteDef mover;
    mover.name = "spr_demo_mover";
    mover.width = mover.height = 40;
    mover.xorigin = mover.yorigin = 20;
    mover.mask = MaskShape::ellipse;
    mover.paint = [](Canvas& c, int) {
        c.circle(20, 20, 19, rgba(250, 190, 90));
        c.ring(20, 20, 12, 3, rgba(190, 110, 50));
        c.circle(20, 20, 5, rgba(255, 230, 170));
    };
    g.sprites.add(mover);
    register_demo_showcase(g);
}

}  // namespace vk
