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
    g.sprites.add(wall);
    SpriteDef mover;
    mover.name = "spr_demo_mover";
    mover.width = mover.height = 40;
    mover.xorigin = mover.yorigin = 20;
    g.sprites.add(mover);
}

}  // namespace vk
