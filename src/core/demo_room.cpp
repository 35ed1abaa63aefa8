#include "core/demo_room.hpp"

#include "core/persistent.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

class demo_wall : public Instance {
public:
    demo_wall() { solid = true; }
};

// Steered through the gameplay sampling, as the player is; like the player it brings the
// persistent controller into being when the room has none.
class demo_mover : public Instance {
public:
    void create() override { ensure_controller(game()); }
    void step() override {
        auto* ctl = controller(game());  // inside a kind, plain `persistent` names the inherited flag
        if (!ctl) return;
        ctl->user(0);
        const Globals& gl = game().state<Globals>();
        x += gl.input_x * 6;
        y += ((gl.input_down ? 1 : 0) - (gl.input_jump ? 1 : 0)) * 6;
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

    RoomDef r;
    r.name = "demo_room";
    r.layers = {{"Background", 1000, true, true, 0x302018}, {"Walls", 100}, {"Instances", 0}};
    for (int i = 0; i < 32; ++i) {
        r.instances.push_back({"demo_wall", i * 60.0, 1020.0, 1, 1, 0, 0xFFFFFF, "Walls", 0});
    }
    r.instances.push_back({"demo_mover", 960, 540, 1, 1, 0, 0xFFFFFF, "Instances", 0});
    g.add_room(r);
}

}  // namespace vk
