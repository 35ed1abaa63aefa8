#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>

#include "core/demo_room.hpp"
#include "core/globals.hpp"
#include "core/services.hpp"
#include "runtime/draw.hpp"
#include "runtime/particles.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

// The languages L steps through, so that every script of the tables can be seen.
constexpr const char* demo_languages[] = {"English", "Simplified Chinese", "Arabic", "Persian", "Russian", "French",
                                          "Portuguese (Brazil)", "Spanish (Spain)"};
constexpr int key_l = 'L';

// Faces tried for the title, which is drawn large and so gets a font of its own size.
constexpr const char* title_faces[] = {"fonts/NotoSans-Regular.ttf",
                                       "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr int title_size_px = 60;

// The overlay's column, in GUI units: everything stays within it.
constexpr double column_left = 510, column_right = 1410, column_centre = 960;
// Below the band at the top where Squid's subtitles stand while the snail is low in the room.
constexpr double title_y = 110;
constexpr double panel_pad = 28;

// The demo room's overlay: a title, the text language's greeting, hint and a wrapped paragraph in
// a panel (right-aligned when the language reads right to left), on the GUI layer; L steps the text
// language. A burst of particles with a sound wherever the mouse is clicked (Space jumps).
class demo_showcase : public Instance {
public:
    PartSystemId system = -1;
    PartTypeId spark = -1;
    int bursts = 0;
    FontId title_font = no_font;
    bool title_font_tried = false;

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
        if (in.key_pressed(key_l)) next_language();
        // Space jumps in the demo room, so only a click bursts.
        if (!in.mouse[0].pressed) return;
        game().particles().particles_create(system, in.mouse_room_x, in.mouse_room_y, spark, 60);
        game().sounds().play("snd_bubble_pop", 5, false);
        ++bursts;
    }

    void clean_up() override {
        if (system >= 0) game().particles().system_destroy(system);
        if (spark >= 0) game().particles().type_destroy(spark);
        if (title_font != no_font) game().draw().font_delete(title_font);
    }

    void draw_gui() override {
        Game& g = game();
        CoreServices& cs = services(g);
        Draw& d = g.draw();
        FontId font_before = d.font();
        d.set_alpha(1);
        d.set_valign(VAlign::top);

        d.set_font(title());
        d.set_halign(HAlign::center);
        d.set_colour(0xFFFFFF);
        d.text(column_centre, title_y, "Varnok");

        // The language's own lines, in its font, each below the one before however many lines it
        // wraps into. They are prepared texts: right-to-left ones are already in visual order, so
        // they are drawn as they are.
        const bool rtl = cs.arabLineBreakModeEnabled(g);
        const double width = column_right - column_left;
        d.set_font(cs.font_aiTalk(g));
        d.set_colour(0xD8C8A0);
        // One line, shrunk should a language's greeting be wider than the column.
        cs.draw_text_in_box(g, cs.loca_text(g, "demo_greeting"), width, 44, 1, -1, column_centre, title_y + 92, false);
        const std::string hint = cs.loca_text(g, "demo_hint");
        const double hint_y = title_y + 148;
        d.set_colour(0xA0A0A0);
        cs.arab_draw_text_ext_transformed(g, column_centre, hint_y, hint, -1, width, 1, 1, 0);

        // The panel: the language's name, then a paragraph wrapped inside it. Right-to-left texts
        // stand against the panel's right edge.
        const double inner = width - 2 * panel_pad;
        const std::string label = cs.loca_text(g, "demo_language");
        const std::string story = cs.loca_text(g, "demo_story");
        const double label_h = cs.arab_string_height_ext(g, label, -1, inner);
        const double story_h = cs.arab_string_height_ext(g, story, -1, inner);
        const double top = hint_y + cs.arab_string_height_ext(g, hint, -1, width) + 30;
        const double bottom = top + panel_pad + label_h + 14 + story_h + panel_pad;
        d.set_colour(0x221410);  // colours are red in the low byte
        d.set_alpha(0.75);
        d.rectangle(column_left, top, column_right, bottom, false);
        d.set_alpha(1);
        d.set_colour(0x7A5646);
        d.rectangle(column_left, top, column_right, bottom, true);
        const double tx = rtl ? column_right - panel_pad : column_left + panel_pad;
        d.set_halign(rtl ? HAlign::right : HAlign::left);
        d.set_colour(0xFFE87F);
        cs.arab_draw_text_ext_transformed(g, tx, top + panel_pad, label, -1, inner, 1, 1, 0);
        d.set_colour(0xE8E8E8);
        cs.arab_draw_text_ext_transformed(g, tx, top + panel_pad + label_h + 14, story, -1, inner, 1, 1, 0);

        d.set_halign(HAlign::left);
        d.set_colour(0xFFFFFF);
        d.set_font(font_before);
    }

private:
    // The next language of the cycle after the one in force (the first when it is none of them);
    // the tables load at once, so the next draw shows it.
    void next_language() {
        Game& g = game();
        std::string& language = g.state<Globals>().setting_loca_text;
        size_t n = std::size(demo_languages), next = 0;
        for (size_t i = 0; i < n; ++i)
            if (language == demo_languages[i]) next = (i + 1) % n;
        language = demo_languages[next];
        services(g).loca_text_load(g);
    }

    FontId title() {
        Draw& d = game().draw();
        if (!title_font_tried) {
            title_font_tried = true;
            for (const char* face : title_faces) {
                // Only faces that are there, so a missing one leaves no message.
                if (face[0] == '/' ? !std::filesystem::exists(face) : game().files().resolve_read(face).empty()) continue;
                if ((title_font = d.font_add(face, title_size_px)) != no_font) break;
            }
        }
        return title_font != no_font ? title_font : d.default_font();
    }
};

}  // namespace

void register_demo_showcase(Game& g) {
    g.kinds.add<demo_showcase>("demo_showcase");
    g.kinds.field("bursts", &demo_showcase::bursts);
}

}  // namespace vk
