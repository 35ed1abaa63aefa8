/*
 * Lets room objects show and change the difficulty. A marker compares its own number with
 * save_difficulty at each draw, and the selection screen changes that value through
 * set_difficulty, so the markers follow without being told. The switch leaves it alone and doubles
 * difficulty_multi on the ai_general instances instead. Fields of other kinds are reached by name
 * through the kind registry, where register_difficulty_objects also enters the fields of these
 * kinds.
 */
#include "core/difficulty_objects.hpp"

#include <cmath>

#include "core/auto_difficulty.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/services.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "core/room_reset_steps.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF, black = 0, cyan = 0xFFFF00;

// Reads the first level styler only. The fallback covers both a room without one and a styler
// whose kind has no field of that name.
double styler_field(Game& g, const char* name, double fallback) {
    Instance* s = first_named(g, "levelstyler");
    if (!s) return fallback;
    const FieldDesc* f = g.kinds.find_field(s->kind(), name);
    return f ? f->get(*s).real() : fallback;
}

uint32_t col_snail(Game& g) { return static_cast<uint32_t>(styler_field(g, "col_snail", white)); }

FontId text_font(Game& g) {
    FontId f = services(g).font_aiTalk(g);
    return f == no_font ? g.draw().default_font() : f;
}

}  // namespace


// ---------------------------------------------------------------- big_diff_marker

void big_diff_marker::create() { alarm[0] = 1; }

// Alarm 0 is set again on each run, which keeps the text following the language; without that it
// would be looked up once.
void big_diff_marker::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    auto& lookup = services(g).loca_text;
    // The lookup is a hook that may be unset; missing_text then supplies the words from the key
    // and the language.
    text = lookup ? lookup(g, lloca_key) : missing_text(lloca_key, g.state<Globals>().setting_loca_text);
    alarm[0] = 60;
}

void big_diff_marker::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const uint32_t snail = col_snail(g);
    const bool current = g.state<Globals>().save_difficulty == difficulty;
    if (sprite_index != no_sprite)
        d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, snail, current ? 0.9 : 0.3);
    d.set_font(text_font(g));
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.set_alpha(1);
    d.set_colour(black);
    if (current) {
        // Eight black copies 2 pixels away form an outline. The centre is skipped because the text
        // itself goes there last.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx != 0 || dy != 0) d.text(x + 2 * dx, y + 2 * dy, text);
        d.text(x + 6, y + 6, text);
        d.set_colour(white);
    } else {
        d.text(x + 5, y + 5, text);
        d.set_colour(snail);
    }
    d.text(x, y, text);
    // Draw settings are shared, so colour and alignment are put back for whatever draws next.
    d.set_colour(white);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

// ---------------------------------------------------------------- difficulty_switch

void difficulty_switch::create() {
    sprite_index = game().sprites.find("spr_difficulty_switch");
    image_speed = 0;
}

void difficulty_switch::step() {
    Game& g = game();
    // The frame is derived from switched at every step, so the room reset needs to clear only that
    // flag to turn the picture back.
    image_index = switched ? 1 : 0;
    if (switched) return;
    KindId player = g.kinds.find("player");
    if (player == no_kind || !g.collision().place_meeting(*this, x, y, player)) return;
    // Set here and tested above, so staying on the switch doubles only once. Separate switches
    // compound: a multiplier of 1 becomes 2, then 4.
    switched = true;
    image_index = 1;
    g.each(g.kinds.find("ai_general"), [&g](Instance& ai) {
        if (const FieldDesc* f = g.kinds.find_field(ai.kind(), "difficulty_multi")) f->set(ai, Value(f->get(ai).real() * 2));
    });
}

// ---------------------------------------------------------------- difficulty_selection

void difficulty_selection::step() {
    Game& g = game();
    const InputState& in = g.input();
    auto any = [&in](std::initializer_list<int> codes) {
        for (int c : codes)
            if (in.key_pressed(c)) return true;
        return false;
    };
    if (any({vkey::up, 'W', 'T'})) selected_option -= 1;
    if (any({vkey::down, 'S', 'G'})) selected_option += 1;
    // In C++ a negative remainder stays negative: moving up from 0 gives -1, -1 % 4 is -1, and
    // adding 4 gives 3. The wrap must precede set_difficulty, which takes 0 to 3.
    selected_option = ((selected_option % 4) + 4) % 4;
    if (any({vkey::space, vkey::enter})) set_difficulty(g, selected_option);
    if (in.key_pressed(vkey::escape)) {
        RoomId r = g.room_id("main_menu_dark");
        if (r != no_room) services(g).fade_to_room(g, r);
    }
    time += 1;
}

void difficulty_selection::draw() {
    Game& g = game();
    Draw& d = g.draw();
    CoreServices& s = services(g);
    d.set_font(text_font(g));
    d.set_colour(white);
    d.set_alpha(1);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::middle);
    // The four entries' headings and descriptions are empty in this edition: the screen shows no words.
    static const std::string headings[4], descriptions[4];
    auto draw_text = [&](double tx, double ty, const std::string& t, double width) {
        if (s.arab_draw_text_ext_transformed) s.arab_draw_text_ext_transformed(g, tx, ty, t, 30, width, 1, 1, 0);
        else d.text_ext(tx, ty, t, 30, width);
    };
    for (int i = 0; i < 4; ++i) {
        // The rows stand at 35, 45, 55 and 65 percent of the height: 378, 486, 594 and 702 in a
        // room 1080 high.
        const double ey = g.room_height() * (0.35 + 0.1 * i);
        const std::string& heading = headings[i];
        draw_text(300, ey, heading, 1200);
        if (i != selected_option) continue;
        const double w = s.arab_string_width_ext ? s.arab_string_width_ext(g, heading, 30, 1200)
                                                 : d.string_width_ext(heading, 30, 1200);
        // The underline's alpha swings between 0.4 and 1, one pulse in about 63 frames, as time
        // grows by 1 a step.
        d.set_alpha(0.7 + 0.3 * std::sin(0.1 * time));
        d.rectangle(300, ey + 20, 300 + w, ey + 25, false);
        d.set_alpha(1);
        draw_text(700, g.room_height() / 2.0, descriptions[i], 1000);
    }
    d.set_valign(VAlign::top);
}

// ---------------------------------------------------------------- registration

namespace {

uint32_t grey(int v, int a = 255) {
    return rgba(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(a));
}

}  // namespace

void register_difficulty_objects(Game& g) {
    // A sprite already registered under this name is kept. In the one painted here the lever leans
    // left in frame 0 and right in frame 1, matching the image_index for off and on.
    if (g.sprites.find("spr_difficulty_switch") == no_sprite) {
        SpriteDef d;
        d.name = "spr_difficulty_switch";
        d.width = d.height = 60;
        d.frames = 2;
        d.paint = [](Canvas& c, int f) {
            c.round_rect(6, 30, 54, 58, 6, grey(120));
            c.line(30, 44, f == 0 ? 16.f : 44.f, 10, 5, grey(255));
            c.circle(f == 0 ? 16.f : 44.f, 10, 6, grey(255));
        };
        g.sprites.add(std::move(d));
    }
    auto& k = g.kinds;
    k.add<big_diff_marker>("big_diff_marker");
    k.field<big_diff_marker>("difficulty", &big_diff_marker::difficulty);
    k.field<big_diff_marker>("lloca_key", &big_diff_marker::lloca_key);
    k.field<big_diff_marker>("text", &big_diff_marker::text);
    k.add<difficulty_switch>("difficulty_switch");
    // The room reset below sets this field by its name, so the two strings must agree.
    k.field<difficulty_switch>("switched", &difficulty_switch::switched);
    k.add<difficulty_selection>("difficulty_selection");
    k.field<difficulty_selection>("selected_option", &difficulty_selection::selected_option);
    k.field<difficulty_selection>("time", &difficulty_selection::time);
    // The in-place reset turns the switches back.
    add_room_reset_each(g, 55, "difficulty_switch", [](Instance& i, RoomResetContext&) { set_field(i, "switched", false); });
}

}  // namespace vk
