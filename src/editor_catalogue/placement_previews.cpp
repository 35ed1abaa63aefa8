// The placement previews that entries draw in place of their plain preview image: the fish, the
// jellyfish, the target and the path tool (the antennas' is in database.cpp). The editor's
// placement preview calls them through `leveleditor_database_custom_draw` in its draw pass, in room
// units; they read the record and the preview context and change nothing.
#include <cmath>
#include <string>

#include "core/draw_helpers.hpp"
#include "editor_catalogue/database.hpp"
#include "loca/loca.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180;
constexpr double cell_px = 60;

// A point `dist` px from (x, y) toward angle a (degrees, counterclockwise on screen, y down).
std::pair<double, double> toward(double x, double y, double a, double dist) {
    return {x + dist * std::cos(a * deg), y - dist * std::sin(a * deg)};
}

uint32_t palette(Game& g, const char* field, uint32_t fallback) {
    return static_cast<uint32_t>(levelstyler_palette_value(g, field).value_or(fallback));
}

}  // namespace

void leveleditor_database_fish_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc) {
    Draw& d = g.draw();
    const SpriteId s = r.preview_sprite_index_once_placed;
    const double a = r.image_angle, alpha = 0.25 * pc.alpha;
    const uint32_t c = record_colour(r);
    // The body sits 3 px behind the preview point, so that the fish with its tail looks centred.
    const auto [qx, qy] = toward(pc.x, pc.y, a, -3);
    const auto [tx, ty] = toward(qx, qy, a, -30);
    d.sprite_ext(s, 1, tx, ty, 1, 1, a, c, alpha);
    d.sprite_ext(s, 0, qx, qy, 1, 1, a, c, alpha);
    const auto [ax, ay] = toward(qx, qy, a - 90, 8);
    d.sprite_ext(s, 2, ax, ay, -1, 1, a - 105, c, alpha);
    const auto [bx, by] = toward(qx, qy, a + 90, 8);
    d.sprite_ext(s, 2, bx, by, 1, 1, a - 75, c, alpha);
}

void leveleditor_database_jellyfish_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc) {
    g.draw().sprite_ext(get_tool_sprite(g, r), get_tool_image_index(r), pc.x, pc.y + 28, r.image_xscale,
                        r.image_yscale, r.image_angle, record_colour(r), 0.25 * pc.alpha);
}

void leveleditor_database_target_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc) {
    Draw& d = g.draw();
    const double alpha = 0.25 * pc.alpha;
    const uint32_t back = record_colour(r);
    const uint32_t rotor = colour_mix(back, 0x000000, 0.71);
    const SpriteId propeller = g.sprites.find("spr_lvled_target_propeller");
    d.sprite_ext(propeller, 0, pc.x - 30, pc.y - 50, 1, 1, 0, rotor, alpha);
    d.sprite_ext(propeller, 0, pc.x + 30, pc.y - 50, -1, 1, 0, rotor, alpha);
    const SpriteId s = r.preview_sprite_index_once_placed;
    d.sprite_ext(s, 0, pc.x, pc.y, 1, 1, 0, back, alpha);
    d.sprite_ext(s, 1, pc.x, pc.y, 1, 1, 0, colour_mix(palette(g, "col_ai", back), 0xFFFFFF, 0.4), alpha);
    d.sprite_ext(s, 2, pc.x, pc.y, 1, 1, 0, palette(g, "col_snail", back), alpha);
}

void leveleditor_database_path_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc) {
    Draw& d = g.draw();
    const double alpha = 0.25 * pc.alpha;
    const uint32_t c = record_colour(r);
    const double cx = (std::floor(pc.cursor_x / cell_px) + 0.5) * cell_px;
    const double cy = (std::floor(pc.cursor_y / cell_px) + 0.5) * cell_px;
    const double x = cx + r.value("xoff"), y = cy + r.value("yoff");
    d.sprite_ext(r.preview_sprite_index_once_placed, 1, x, y, 2 * r.image_xscale, 2 * r.image_yscale, r.image_angle, c,
                 alpha);
    if (pc.path_last_point)
        draw_puzzle_laser(g, pc.path_last_point->first, pc.path_last_point->second, x, y, 16, c, alpha);
    // The number of the path being laid, over the cell itself whatever the offsets.
    const double id = r.value("path_id");
    const std::string text = std::isfinite(id) ? std::to_string(static_cast<long long>(std::round(id))) : "0";
    loca_use_font(g);
    loca_set_colour(g, 0xFFFFFF);
    loca_set_alpha(g, alpha);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    loca_draw_text_plain(g, cx, cy - 24, text, 0.5, 0.5);
    loca_set_alpha(g, 1);
}

bool leveleditor_database_custom_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc) {
    using Drawer = void (*)(Game&, const leveleditor_database_element&, const PreviewContext&);
    static const std::pair<const char*, Drawer> drawers[] = {
        {"leveleditor_database_antenna_draw", leveleditor_database_antenna_draw},
        {"leveleditor_database_fish_draw", leveleditor_database_fish_draw},
        {"leveleditor_database_jellyfish_draw", leveleditor_database_jellyfish_draw},
        {"leveleditor_database_target_draw", leveleditor_database_target_draw},
        {"leveleditor_database_path_draw", leveleditor_database_path_draw},
    };
    for (const auto& [name, drawer] : drawers)
        if (r.custom_draw == name) {
            drawer(g, r, pc);
            return true;
        }
    return false;
}

}  // namespace vk
