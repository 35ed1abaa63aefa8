#include "core/demo_room.hpp"

#include "core/persistent.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

class demo_wall : public Instance {
public:
    demo_wall() { solid = true; }
    void create() override { sprite_index = game().sprites.find("spr_demo_wall"); }
};

// Steered through the gameplay sampling, as the player is; like the player it brings the
// persistent controller into being when the room has none.
class demo_mover : public Instance {
public:
    void create() override {
        sprite_index = game().sprites.find("spr_demo_mover");
        ensure_controller(game());
    }
    void step() override {
        auto* ctl = controller(game());  // inside a kind, plain `persistent` names the inherited flag
        if (!ctl) return;
        ctl->user(0);
        const Globals& gl = game().state<Globals>();
        // The built-in motion moves it after the step.
        hspeed = gl.input_x * 6;
        vspeed = ((gl.input_down ? 1 : 0) - (gl.input_jump ? 1 : 0)) * 6;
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
