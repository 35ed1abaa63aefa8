/*
 * Draws localised texts that drift against the camera in rooms, and registers their kinds. Brain
 * and level writings arm an alarm at creation; when it fires, the text is looked up and measured
 * once, and each draw derives its scale from that stored width and its position from the camera
 * centre. Brain writings also swing their parallax and can fade out in step, while the timeline
 * label stores no text. All of them draw through shared font, colour and alignment state, so
 * measuring puts the previous font back and the writings reset the colour to white after drawing.
 */
#include "loca/loca_objects.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "loca/loca.hpp"
#include "loca/loca_setup.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// An installed hook decides where the camera is; otherwise the centre of the view serves.
std::pair<double, double> camera_centre(Game& g) {
    LocaState& s = loca(g);
    if (s.hooks.camera_centre) return s.hooks.camera_centre(g);
    return {g.view().centre_x(), g.view().centre_y()};
}

uint32_t col_ai(Game& g) {
    LocaState& s = loca(g);
    return s.hooks.col_ai ? s.hooks.col_ai(g) : 0xFFFFFF;
}

bool heart_fixed(Game& g) { return g.state<Globals>().save_heart_fixed; }

}  // namespace

// ---------------------------------------------------------------- brain writings

void brain_writing::create() {
    // A random starting phase keeps writings created together from swinging in step.
    time = game().fx_rng.random(10000);
    alarm[0] = 1;
    // The concrete kind decides through shown(), once, at creation: a heart fixed later does not
    // remove a writing from here.
    if (!shown(heart_fixed(game()))) instance_destroy();
}

void brain_writing::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    // A configured parallax spreads the writings once: each moves away from the room's centre by
    // that fraction of its distance from it, so that with the swing below they seem to float deep.
    x += (x - g.room_width() / 2.0) * parallax_move_with_cam;
    // For example, at y 700 in a room 1000 high, a parallax of 0.2 moves the writing to 700 + 200
    // * 0.2 = 740; a parallax of 0 leaves it in place.
    y += (y - g.room_height() / 2.0) * parallax_move_with_cam;
    text = loca_text(g, loca_key);
    // Measured in the shared font, whichever font the last draw pass left current.
    Draw& d = g.draw();
    FontId current = d.font();
    loca_use_font(g);
    text_width = loca_string_width(g, text);
    d.set_font(current);
}

void brain_writing::step() {
    time += 1;
    // Swings between 0.1 and 0.3; a full swing takes 2 * pi * 400, about 2513 steps.
    parallax_move_with_cam = 0.2 + 0.1 * std::sin(time / 400);
    // At exactly 1 nothing fades; a value below 1 set from outside starts it. Shrinking by a
    // factor never reaches zero, hence the cut at 0.01: from 0.99 that takes about 917 steps.
    if (fadeout < 1) {
        fadeout *= 0.995;
        if (fadeout <= 0.01) instance_destroy();
    }
}

void brain_writing::draw() {
    if (text.empty()) return;
    Game& g = game();
    auto [camx, camy] = camera_centre(g);
    // Moves the writing toward the camera centre by the parallax fraction: x 1000 with the camera
    // at 600 and 0.2 gives 920. It thus follows part of the camera's movement and seems to lie
    // further back.
    double dx = x + (camx - x) * parallax_move_with_cam;
    double dy = y + (camy - y) * parallax_move_with_cam;
    // Fitted to max_width, never above max_text_size, then breathing with the parallax between
    // 0.75 and 1.25 of that.
    double scale = std::min(max_text_size, max_width / text_width) * (parallax_move_with_cam / 0.2 * 0.5 + 0.5);
    loca_use_font(g);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    loca_set_colour(g, col_ai(g));
    loca_set_alpha(g, fadeout);
    loca_draw_text_plain(g, dx, dy, text, scale, scale, image_angle);
    loca_set_colour(g, 0xFFFFFF);
    // The alpha is shared too; left at the fade value, it would dim whatever is drawn next without
    // setting its own.
    loca_set_alpha(g, 1);
}

// ---------------------------------------------------------------- level text

void draw_text_in_level::create() { alarm[0] = 1; }

void draw_text_in_level::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    text = loca_text(g, loca_key);
    Draw& d = g.draw();
    FontId current = d.font();
    loca_use_font(g);
    // Measured with the same separation and wrap width as draw() passes, so the width is that of
    // the wrapped text. Change both calls together, or the scale no longer fits what is drawn.
    text_width = arab_string_width_ext(g, text, -1, line_break_after);
    d.set_font(current);
}

void draw_text_in_level::draw() {
    if (text.empty()) return;
    Game& g = game();
    auto [camx, camy] = camera_centre(g);
    double dx = x + (camx - x) * parallax_move_with_cam;
    double dy = y + (camy - y) * parallax_move_with_cam;
    // Short texts stop at double size: with max_width 1700, a width of 500 would allow 3.4 but
    // gets 2, while 1000 gets 1.7 and 3400 shrinks to 0.5.
    double scale = std::min(2.0, max_width / text_width);
    loca_use_font(g);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    loca_set_colour(g, col_ai(g));
    arab_draw_text_ext_transformed(g, dx, dy, text, -1, line_break_after, scale, scale, image_angle);
    loca_set_colour(g, 0xFFFFFF);
}

// ---------------------------------------------------------------- timeline label

void timeline_text::draw() {
    Game& g = game();
    loca_use_font(g);
    loca_set_halign(g, TextHAlign::left);
    // With left and bottom alignment, x and y mark the label's lower left corner.
    loca_set_valign(g, TextVAlign::bottom);
    loca_set_colour(g, 0xFFFFFF);
    loca_draw_text_plain(g, x, y, loca_text(g, keyword));
}

// ---------------------------------------------------------------- registration

void register_loca(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<draw_text_in_brain>("draw_text_in_brain");
    k.add<draw_text_in_brain_after>("draw_text_in_brain_after");
    k.add<draw_text_in_level>("draw_text_in_level");
    k.add<timeline_text>("timeline_text");
    // The shared base is no kind itself, so its fields are registered once for each concrete kind,
    // with the kind as the template argument.
    auto brain_fields = [&k]<class K>() {
        k.field<K, std::string>("loca_key", &K::loca_key);
        k.field<K, double>("max_width", &K::max_width);
        k.field<K, double>("max_text_size", &K::max_text_size);
        k.field<K, double>("fadeout", &K::fadeout);
        k.field<K, double>("parallax_move_with_cam", &K::parallax_move_with_cam);
        // A configured text lasts only until the alarm, which overwrites it with the lookup of
        // loca_key.
        k.field<K, std::string>("text", &K::text);
    };
    // The lambda has no parameter to deduce the kind from, so its call operator is named
    // explicitly.
    brain_fields.operator()<draw_text_in_brain>();
    brain_fields.operator()<draw_text_in_brain_after>();
    k.field<draw_text_in_level, std::string>("loca_key", &draw_text_in_level::loca_key);
    k.field<draw_text_in_level, double>("line_break_after", &draw_text_in_level::line_break_after);
    k.field<draw_text_in_level, std::string>("text", &draw_text_in_level::text);
    k.field<timeline_text, std::string>("keyword", &timeline_text::keyword);
    install_loca_services(g);
}

}  // namespace vk
