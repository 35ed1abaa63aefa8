#include <cmath>
#include <string>

#include "core/demo_room.hpp"
#include "runtime/draw.hpp"
#include "runtime/particles.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

// The demo room's overlay: a greeting in three scripts on the GUI layer, and a burst of particles
// with a sound wherever the mouse is clicked or when Space is pressed.
class demo_showcase : public Instance {
public:
    PartSystemId system = -1;
    PartTypeId spark = -1;
    int bursts = 0;

    void create() override {
        Particles& p = game().particles();
        system = p.system_create("Fx");
        spark = p.type_create();
        p.type_shape(spark, PartShape::flare);
        p.type_size(spark, 0.15, 0.4, -0.004, 0);
        p.type_speed(spark, 2, 7, -0.08, 0);
        p.type_direction(spark, 0, 360, 0, 4);
        p.type_gravity(spark, 0.12, 270);
        p.type_colour3(spark, 0x7FE8FF, 0x40A0FF, 0xC04080);
        p.type_alpha3(spark, 1, 0.8, 0);
        p.type_blend(spark, true);
        p.type_life(spark, 35, 70);
    }

    void step() override {
        const InputState& in = game().input();
        bool click = in.mouse[0].pressed;
        bool space = in.key_pressed(vkey::space);
        if (!click && !space) return;
        double bx = x, by = y;
        if (click) {
            bx = in.mouse_room_x;
            by = in.mouse_room_y;
        } else if (Instance* m = game().first(game().kinds.find("demo_mover"))) {
            bx = m->x;
            by = m->y;
        }
        game().particles().particles_create(system, bx, by, spark, 60);
        game().sounds().play("snd_bubble_pop", 5, false);
        ++bursts;
    }

    void clean_up() override {
        if (system >= 0) game().particles().system_destroy(system);
        if (spark >= 0) game().particles().type_destroy(spark);
    }

    void draw_gui() override {
        Draw& d = game().draw();
        d.set_font(d.default_font());
        d.set_halign(HAlign::center);
        d.set_colour(0xFFFFFF);
        d.set_alpha(1);
        d.text_transformed(960, 90, "Varnok", 2.4, 2.4, 0);
        d.set_colour(0xD8C8A0);
        // Latin, then Arabic in its prepared form (presentation forms, visual order), then Chinese.
        d.text(960, 170, "Hello, snail. Squid is watching.");
        d.text(960, 215, "\xEF\xBA\x8E\xEF\xBA\x92\xEF\xBA\xA3\xEF\xBA\xAE\xEF\xBB\xA3");
        d.text(960, 260, "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE8\x9C\x97\xE7\x89\x9B");
        d.set_colour(0xA0A0A0);
        d.text(960, 320, "Arrows or WASD move  \xC2\xB7  click or Space: a burst");
        d.set_halign(HAlign::left);
    }
};

}  // namespace

void register_demo_showcase(Game& g) {
    g.kinds.add<demo_showcase>("demo_showcase");
    g.kinds.field("bursts", &demo_showcase::bursts);
}

}  // namespace vk
