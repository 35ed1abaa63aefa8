// The property window: the title row, the value row (or a TP_flag's option rows) and the tooltip,
// stacked from the box's top. It runs in the editor's GUI pass, once a frame for the selected
// property of the shown record, and edits that property (and, for the mirror kinds and TP_sprite,
// the record) as it draws.
#include <algorithm>
#include <cmath>

#include "editor_catalogue/database.hpp"
#include "editor_catalogue/properties.hpp"
#include "loca/loca.hpp"
#include "player/player_fx.hpp"

namespace vk {

namespace {

// All three greys have equal red, green and blue, so they read the same whichever channel order
// the drawing calls use.
constexpr uint32_t dark_grey = 0x404040;  // (64, 64, 64)
constexpr uint32_t mid_grey = 0x808080;   // (128, 128, 128)
constexpr uint32_t white = 0xFFFFFF;

// Lays out three columns from x1: the record's picture at +50, the property's icon at +160, and
// the name from +230 to x2. The record is drawn before this frame's edit is written back to it.
void draw_title_row(Game& g, const Property& p, const leveleditor_database_element& r, double x1, double y1,
                    double x2) {
    draw_tool_with_size(g, r, x1 + 50, y1 + 50, 100);
    const EditorCatalogue& cat = editor_catalogue(g);
    draw_sprite_with_size(g, cat.property_icons[static_cast<int>(p.icon)], white, x1 + 160, y1 + 50, 100);
    loca_use_font(g);
    loca_set_colour(g, white);
    loca_set_alpha(g, 1);
    loca_set_halign(g, TextHAlign::left);
    loca_set_valign(g, TextVAlign::middle);
    draw_text_in_box(g, p.loca_string, x2 - x1 - 230, 100, 1.5, -1, x1 + 230, y1 + 50, false);
}

// The edit comes first and its result drives the drawing, so the bar, arrows and text all show the
// new value in the same frame. Only the text receives `factor`; the edit works on the stored value
// in units of `step`.
void draw_value_row(Game& g, Property& p, double x1, double y, double x2, double step, double factor) {
    PropertyRowResult res = numeric_row_edit(p, property_row_input(g), x1, y, x2, step);
    Draw& d = g.draw();
    d.set_alpha(1);
    d.set_colour(dark_grey);
    // Two 50-px end buttons with 10-px gaps around the bar: with x1 = 0 and x2 = 600 they cover 0
    // to 50 and 550 to 600, and the bar covers 60 to 540.
    d.rectangle(x1, y, x1 + 50, y + 200, false);
    d.rectangle(x2 - 50, y, x2, y + 200, false);
    d.rectangle(x1 + 60, y, x2 - 60, y + 200, false);
    if (res.bar_fill_x2 > x1 + 60)
        d.rectangle_colour(x1 + 60, y, res.bar_fill_x2, y + 200, mid_grey, mid_grey, dark_grey, dark_grey, false);
    d.set_colour(white);
    // The arrows are read after the edit, so one that the edit has just reached a bound with hides.
    if (p.value > p.value_min) d.triangle(x1 + 10, y + 100, x1 + 42, y + 70, x1 + 42, y + 130, false);
    if (p.value < p.value_max) d.triangle(x2 - 10, y + 100, x2 - 42, y + 70, x2 - 42, y + 130, false);

    loca_use_font(g);
    loca_set_colour(g, white);
    loca_set_alpha(g, 1);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    draw_text_in_box(g, property_value_text(p, step, factor), x2 - x1 - 120, 100, 2, -1, (x1 + x2) / 2, y + 100,
                     false);

    // A reset takes precedence over the chime, so one frame plays at most one of the two sounds.
    if (res.reset) play_fx(g, "snd_bounce", 0.16, 1.2);
    else if (res.chime) play_fx(g, "snd_editor_chime", 0.06, res.chime_pitch);
}

// Edits and draws one option, then returns the row's height, which the caller adds to its y to
// place the next row.
double draw_flag_row(Game& g, Property& p, double x1, double y, double x2, size_t option) {
    const int bit = static_cast<int>(option);
    const double h = flag_row_edit(p, property_row_input(g), x1, y, x2, bit);
    // The flags are packed into a double, which has no bit operators, hence the cast. A value of 5
    // (binary 101) has options 0 and 2 set and option 1 clear.
    const bool set = (static_cast<int64_t>(p.value) >> bit) & 1;
    Draw& d = g.draw();
    d.set_alpha(1);
    d.set_colour(dark_grey);
    // The last 10 px of h stay empty as the gap to the next row.
    d.rectangle(x1, y, x2, y + h - 10, false);
    d.set_colour(set ? mid_grey : dark_grey);
    d.rectangle(x1 + 15, y + 15, x1 + h - 25, y + h - 25, false);
    d.set_colour(white);
    d.rectangle(x1 + 15, y + 15, x1 + h - 25, y + h - 25, true);
    if (set) {
        // The tick's offsets are fixed while its box grows with h (side h - 40), so another row
        // height needs new offsets here.
        d.line_width(x1 + 27, y + 50, x1 + 42, y + 68, 8);
        d.line_width(x1 + 42, y + 68, x1 + 72, y + 30, 8);
    }
    loca_use_font(g);
    loca_set_colour(g, white);
    loca_set_halign(g, TextHAlign::left);
    loca_set_valign(g, TextVAlign::middle);
    // Rows are counted by the unlocalised values, so an option without a localised text gets a
    // blank label. The conditional yields a temporary, which the const reference keeps alive until
    // the function returns.
    const std::string& text = option < p.array_loca_values.size() ? p.array_loca_values[option] : std::string();
    draw_text_in_box(g, text, x2 - x1 - h - 10, h - 30, 1.25, -1, x1 + h, y + (h - 10) / 2, false);
    return h;
}

void draw_tooltip(Game& g, const Property& p, double x1, double y, double x2, double y2) {
    // The rows above may have used up the whole height; then there is no room left and the tooltip
    // is dropped.
    if (y2 <= y) return;
    loca_use_font(g);
    loca_set_colour(g, white);
    loca_set_alpha(g, 1);
    loca_set_halign(g, TextHAlign::left);
    loca_set_valign(g, TextVAlign::top);
    draw_text_in_box(g, p.looltip_loca_string, x2 - x1, y2 - y, 1, 38, x1, y, false);
}

}  // namespace

// For the mirror kinds the record holds the real value: it is loaded into `value`, edited by the
// row, and stored back afterwards. Whatever `value` held before the call is lost for those kinds.
void Property::DrawPropertyWindow(Game& g, leveleditor_database_element& r, double x1, double y1, double x2,
                                  double y2) {
    // The uniform scale kinds read the vertical scale alone but later write both. A record scaled
    // 2 by 3 shows 3 and, unless the row edit changes it, leaves as 3 by 3 even when nothing was
    // pressed.
    switch (kind) {
        case PropKind::TP_rotation: value = r.image_angle; break;
        case PropKind::TP_xscale: value = r.image_xscale; break;
        case PropKind::TP_yscale:
        case PropKind::TP_scale:
        case PropKind::TP_scale_yflippable: value = r.image_yscale; break;
        default: break;
    }
    draw_title_row(g, *this, r, x1, y1, x2);
    double y = y1 + property_title_row_px;
    switch (kind) {
        case PropKind::TP_help: break;
        case PropKind::TP_flag:
            for (size_t i = 0; i < array_unloca_values.size(); ++i) y += draw_flag_row(g, *this, x1, y, x2, i);
            break;
        // These kinds move in whole units and ignore step() and display_factor().
        case PropKind::TP_int:
        case PropKind::TP_int_as_string:
        case PropKind::TP_path_id:
        case PropKind::TP_sprite:
            draw_value_row(g, *this, x1, y, x2, 1, 1);
            y += property_value_row_px;
            break;
        case PropKind::TP_float:
        case PropKind::TP_steppedint:
            draw_value_row(g, *this, x1, y, x2, step(), display_factor());
            y += property_value_row_px;
            break;
        // A new kind lands here and gets a value row, but it reaches the record only if it is also
        // added to the switches before and after this one.
        default:  // the mirror kinds
            draw_value_row(g, *this, x1, y, x2, step(), 1);
            y += property_value_row_px;
            break;
    }
    // This must follow the rows, or the record would get the value from before the edit. The
    // preview sprite is likewise looked up after the edit, and stored every frame.
    switch (kind) {
        case PropKind::TP_rotation: r.image_angle = value; break;
        case PropKind::TP_xscale: r.image_xscale = value; break;
        case PropKind::TP_yscale: r.image_yscale = value; break;
        case PropKind::TP_scale:
        case PropKind::TP_scale_yflippable: r.image_xscale = r.image_yscale = value; break;
        case PropKind::TP_sprite:
            r.preview_sprite_index = r.preview_sprite_index_once_placed = CurrentPreviewSprite(g);
            break;
        default: break;
    }
    draw_tooltip(g, *this, x1, y, x2, y2);
}

}  // namespace vk
