/*
 * Wall blocks here act as displays: one shows the saved difficulty, the other, for the editor,
 * whether the current level is completed. The first picks its frame anew in every step, the second
 * only when its alarm runs. Both take their tint from `base_col` in that alarm and may draw a cyan
 * overlay on top, depending on a field of the room's `levelstyler`. The pictures are painted by
 * code and found by name, so registration has to come before any block is created.
 */
#include "player/difficulty_shower.hpp"

#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// Cyan only with blue in the high byte; read as red, green, blue the same number would be yellow.
constexpr uint32_t cyan = 0xFFFF00;

// The field is looked up by name at run time; the fallback covers both a room without a styler and
// a styler kind that lacks the field.
double styler_field(Game& g, const char* name, double fallback) {
    Instance* s = first_named(g, "levelstyler");
    if (!s) return fallback;
    const FieldDesc* f = g.kinds.find_field(s->kind(), name);
    return f ? f->get(*s).real() : fallback;
}

uint32_t grey(int v, int a = 255) {
    return rgba(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(a));
}

// The display's picture: a panel with four bars, the first d + 1 lit; the automatic frames add a
// ring around the bars. The underwater form has a wavy rim; the overlay is only the outline.
SpriteDef shower_sprite(const char* name, bool underwater, bool overlay) {
    SpriteDef d;
    d.name = name;
    d.width = 120;
    d.height = 240;
    d.frames = 8;
    d.paint = [underwater, overlay](Canvas& c, int f) {
        // Frames 0 to 3 are the manual ones and 4 to 7 the automatic ones: frame 6 gives
        // difficulty 2 with the ring, so bars 0, 1 and 2 are lit.
        const int diff = f % 4;
        const bool automatic = f >= 4;
        if (!overlay) c.round_rect(4, 4, 116, 236, 10, grey(150));
        for (int k = 0; k < 4; ++k) {
            // Bars stack upward from the bottom: bar 0 has its top at 186, bar 3 at 54.
            const float top = 186.f - 44.f * static_cast<float>(k);
            if (overlay) {
                c.ring(60, top + 16, 14, 2, grey(255));
                continue;
            }
            c.round_rect(22, top, 98, top + 32, 6, k <= diff ? grey(255) : grey(70));
        }
        if (automatic) c.ring(60, 28, 14, 4, grey(255));
        // The wave runs along the top edge only, its upper side between y 3 and 9. An underwater
        // overlay gets it in place of the large centre ring.
        if (underwater)
            for (int x = 4; x < 116; x += 2) {
                const float y = static_cast<float>(6 + 3 * std::sin(x / 8.0));
                c.rect(static_cast<float>(x), y, static_cast<float>(x + 2), y + 3, grey(255));
            }
        else if (overlay)
            c.ring(60, 120, 56, 2, grey(255, 120));
    };
    return d;
}

// The editor's display block: frame 0 an empty ring (not completed), frame 1 a tick (completed);
// the overlay only their outlines.
SpriteDef editor_shower_sprite(const char* name, bool overlay) {
    SpriteDef d;
    d.name = name;
    d.width = d.height = 60;
    d.frames = 2;
    d.paint = [overlay](Canvas& c, int f) {
        if (!overlay) c.round_rect(3, 3, 57, 57, 8, grey(150));
        if (f == 0) {
            c.ring(30, 30, 15, overlay ? 2 : 4, grey(255));
        } else {
            c.line(17, 31, 26, 41, overlay ? 2 : 5, grey(255));
            c.line(26, 41, 44, 19, overlay ? 2 : 5, grey(255));
        }
    };
    return d;
}

}  // namespace

void difficulty_shower_editor::create() {
    sprite_index = game().sprites.find("spr_difficulty_shower_editor");
    image_speed = 0;
    image_index = 0;
    // The tint waits for the alarm, so a `base_col` set between creation and the alarm still
    // counts.
    alarm[0] = 1;
}

void difficulty_shower_editor::on_alarm(int n) {
    if (n != 0) return;
    image_blend = base_col;
    image_index = editor_level_progress_hook(game()).current_level_completed(game()) ? 1 : 0;
}

void difficulty_shower_editor::draw() {
    Game& g = game();
    Instance::draw();
    // The overlay is left out only when the mode is off and the block is visible; a block with
    // zero alpha still gets its outline.
    if (styler_field(g, "minimalist_color_mode", 0) <= 0.5 && image_alpha > 0) return;
    SpriteId overlay = g.sprites.find("spr_difficulty_shower_editor_overlay");
    if (overlay != no_sprite) g.draw().sprite_ext(overlay, image_index, x, y, 1, 1, image_angle, cyan, 1);
}

// Automatic with difficulty 2 gives 4 + 2 = 6. The difficulty must stay within 0 to 3, as a manual
// 4 would land on the first automatic frame.
int difficulty_shower_frame(bool automatic, int difficulty) { return 4 * (automatic ? 1 : 0) + difficulty; }

void difficulty_shower::create() {
    Game& g = game();
    const bool water = g.state<Globals>().save_pump_is_inverted;
    sprite_index = g.sprites.find(water ? "spr_difficulty_shower_underwater" : "spr_difficulty_shower");
    image_speed = 0;
    image_index = 0;
    alarm[0] = 1;
}

void difficulty_shower::on_alarm(int n) {
    if (n == 0) image_blend = base_col;
}

void difficulty_shower::step() {
    const Globals& gl = game().state<Globals>();
    image_index = difficulty_shower_frame(gl.save_auto_difficulty, gl.save_difficulty);
}

void difficulty_shower::draw() {
    Game& g = game();
    Instance::draw();
    if (styler_field(g, "minimalist_color_mode", 0) <= 0.5) return;
    const bool water = g.state<Globals>().save_pump_is_inverted;
    SpriteId overlay = g.sprites.find(water ? "spr_difficulty_shower_overlay_underwater" : "spr_difficulty_shower_overlay");
    if (overlay != no_sprite) g.draw().sprite_ext(overlay, image_index, x, y, 1, 1, image_angle, cyan, 1);
}

void register_difficulty_shower(Game& g) {
    // Elements of a braced list are const, so each is copied into `d`, which can then be moved
    // from. A sprite already registered under the name is kept.
    for (SpriteDef d : {shower_sprite("spr_difficulty_shower", false, false),
                        shower_sprite("spr_difficulty_shower_underwater", true, false),
                        shower_sprite("spr_difficulty_shower_overlay", false, true),
                        shower_sprite("spr_difficulty_shower_overlay_underwater", true, true)})
        if (g.sprites.find(d.name) == no_sprite) g.sprites.add(std::move(d));
    // As a child of `wall` the block is also met by the collision grid's wall pass, which marks 60
    // by 60 px at scale 1; the grid's pass for this name extends that to 120 by 240.
    g.kinds.add<difficulty_shower, wall>("difficulty_shower");
    g.kinds.field<difficulty_shower>("base_col", &difficulty_shower::base_col);
    for (SpriteDef d : {editor_shower_sprite("spr_difficulty_shower_editor", false),
                        editor_shower_sprite("spr_difficulty_shower_editor_overlay", true)})
        if (g.sprites.find(d.name) == no_sprite) g.sprites.add(std::move(d));
    g.kinds.add<difficulty_shower_editor, wall>("difficulty_shower_editor");
    g.kinds.field<difficulty_shower_editor>("base_col", &difficulty_shower_editor::base_col);
}

}  // namespace vk
