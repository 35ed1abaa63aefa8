// The property kinds: constructors, the value row's snapping, clamping, holding and bar rules,
// and the texts the window shows.
#include "editor_catalogue/properties.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/globals.hpp"
#include "loca/loca.hpp"

namespace vk {

namespace {

// The 1e-9 tolerance matches the nine decimals `snap_and_clamp` keeps, so a value that went
// through it counts as whole despite floating-point residue.
bool whole(double v) { return std::abs(v - std::round(v)) < 1e-9; }

// Leaves `f_scroll_steps` and `multiply_for_display` empty, so `step()` and `display_factor()`
// give 1 unless the calling constructor sets them. The default is stored as passed, without a
// check against the range.
Property base(PropKind kind, std::string key, bool copy, double min, double max, std::string label, PropIcon icon,
              double def, std::string tip) {
    Property p;
    p.kind = kind;
    p.key = std::move(key);
    p.copy_property_to_placed_obj = copy;
    p.value_min = min;
    p.value_max = max;
    p.unloca_string = std::move(label);
    p.icon = icon;
    p.value = p.def_value = p.value_at_start_of_frame = def;
    p.looltip_unloca_string = std::move(tip);
    return p;
}

// Shared start of the scale kinds: neutral value 1 and never copied to placed objects.
// `TP_rotation` goes through `base` itself, because it rests at 0 and takes its copy flag from the
// caller.
Property mirror(PropKind kind, std::string key, double min, double max, double step, std::string label, PropIcon icon,
                std::string tip) {
    Property p = base(kind, std::move(key), false, min, max, std::move(label), icon, 1, std::move(tip));
    p.f_scroll_steps = step;
    return p;
}

}  // namespace

const char* prop_kind_name(PropKind k) {
    // Indexed by the enum's numeric value, so the names must stay in the order of `PropKind`. A
    // new kind needs its name at the same position and a higher `prop_kind_count`.
    static const char* const names[prop_kind_count] = {
        "TP_int",     "TP_float",   "TP_steppedint", "TP_int_as_string", "TP_path_id", "TP_flag",
        "TP_help",    "TP_rotation", "TP_xscale",    "TP_yscale",        "TP_scale",   "TP_scale_yflippable",
        "TP_sprite"};
    return names[static_cast<int>(k)];
}

bool Property::is_mirror() const {
    return kind == PropKind::TP_rotation || kind == PropKind::TP_xscale || kind == PropKind::TP_yscale ||
           kind == PropKind::TP_scale || kind == PropKind::TP_scale_yflippable;
}

bool Property::is_option_kind() const {
    return kind == PropKind::TP_int_as_string || kind == PropKind::TP_path_id || kind == PropKind::TP_flag;
}

int Property::option_index(double v) const {
    // The empty case has to leave before the clamp, whose upper bound would be -1, below the lower
    // one. With four options, 7 gives index 3, -2 gives 0 and 1.5 gives 2.
    if (array_unloca_values.empty() || !std::isfinite(v)) return 0;
    const double n = static_cast<double>(array_unloca_values.size()) - 1;
    return static_cast<int>(std::clamp(std::round(v), 0.0, n));
}

// Until this has run, the option texts are empty and `property_value_text` returns an empty string
// for the option kinds it handles. It has to run again after a language change, since the texts
// are stored, not looked up when drawn.
void Property::UpdateLocalization(Game& g) {
    loca_string = loca_text(g, unloca_string);
    if (kind == PropKind::TP_path_id) {
        std::string out;
        for (char c : loca_string) {
            if (c == '%') out += path_number;
            else out += c;
        }
        loca_string = std::move(out);
    }
    looltip_loca_string = loca_text(g, looltip_unloca_string);
    // Clearing first lets a repeated call replace the texts instead of appending. The two arrays
    // must stay parallel, because `option_index` clamps against the keys while its result indexes
    // the texts.
    array_loca_values.clear();
    for (const std::string& k : array_unloca_values) array_loca_values.push_back(loca_text(g, k));
}

// Gives `no_sprite` without pickers, and the first picker's image for a value that is not finite.
SpriteId Property::IntToPreviewSprite(Game& g, double n) const {
    if (array_sprite_picking_functions.empty()) return no_sprite;
    const double last = static_cast<double>(array_sprite_picking_functions.size()) - 1;
    const double i = std::isfinite(n) ? std::clamp(std::round(n), 0.0, last) : 0.0;
    return array_sprite_picking_functions[static_cast<size_t>(i)](g, true);
}

SpriteId Property::CurrentPreviewSprite(Game& g) const { return IntToPreviewSprite(g, value); }

// ---------------------------------------------------------------- constructors

Property TP_int(std::string key, bool copy, double min, double max, std::string label, PropIcon icon, double def,
                std::string tip) {
    return base(PropKind::TP_int, std::move(key), copy, min, max, std::move(label), icon, def, std::move(tip));
}

Property TP_float(std::string key, bool copy, double min, double max, double step, double factor, std::string label,
                  PropIcon icon, double def, std::string tip) {
    Property p = base(PropKind::TP_float, std::move(key), copy, min, max, std::move(label), icon, def, std::move(tip));
    p.f_scroll_steps = step;
    p.multiply_for_display = factor;
    return p;
}

// The divisor is stored as its reciprocal and must not be zero. It affects the shown text alone:
// with a divisor of 60, a stored 120 shows as 2, while range and step stay in stored units.
Property TP_steppedint(std::string key, bool copy, double min, double max, double step, double divisor,
                       std::string label, PropIcon icon, double def, std::string tip) {
    Property p =
        base(PropKind::TP_steppedint, std::move(key), copy, min, max, std::move(label), icon, def, std::move(tip));
    p.f_scroll_steps = step;
    p.multiply_for_display = 1.0 / divisor;
    return p;
}

Property TP_int_as_string(std::string key, bool copy, std::string label, PropIcon icon, double def, std::string tip,
                          std::vector<std::string> options) {
    // Three options give the range 0 to 2. An empty list gets 0 to 1, because size minus one would
    // put the maximum below the minimum.
    const double max = options.empty() ? 1 : static_cast<double>(options.size()) - 1;
    Property p = base(PropKind::TP_int_as_string, std::move(key), copy, 0, max, std::move(label), icon, def,
                      std::move(tip));
    p.array_unloca_values = std::move(options);
    return p;
}

Property TP_path_id(std::string key, bool copy, std::string label, PropIcon icon, double def, std::string tip,
                    std::vector<std::string> options, std::string path_number) {
    Property p = TP_int_as_string(std::move(key), copy, std::move(label), icon, def, std::move(tip), std::move(options));
    // Changing the kind afterwards keeps the range and options just built, and makes
    // `UpdateLocalization` fill the path number into the label.
    p.kind = PropKind::TP_path_id;
    p.path_number = std::move(path_number);
    return p;
}

Property TP_flag(std::string key, bool copy, std::string label, PropIcon icon, double def, std::string tip,
                 std::vector<std::string> options) {
    // One bit per option: three options give a maximum of 7, which `flag_row_edit` also uses as
    // the mask of valid bits.
    const double max = std::pow(2.0, static_cast<double>(options.size())) - 1;
    Property p = base(PropKind::TP_flag, std::move(key), copy, 0, max, std::move(label), icon, def, std::move(tip));
    p.array_unloca_values = std::move(options);
    return p;
}

Property TP_help(std::string key, std::string label, PropIcon icon, std::string help) {
    // The help text travels in the tooltip field, so it is localised like the other kinds'
    // tooltips.
    return base(PropKind::TP_help, std::move(key), false, 0, 1, std::move(label), icon, 0, std::move(help));
}

Property TP_rotation(std::string key, bool copy, double step, std::string label, PropIcon icon, std::string tip) {
    // The range stops one step short of a full turn, so that 360 is not a second form of 0. A step
    // of 15 gives 0 to 345, which is 24 positions.
    Property p = base(PropKind::TP_rotation, std::move(key), copy, 0, 360 - step, std::move(label), icon, 0,
                      std::move(tip));
    p.f_scroll_steps = step;
    return p;
}

Property TP_xscale(std::string key, double min, double max, double step, std::string label, PropIcon icon,
                   std::string tip) {
    return mirror(PropKind::TP_xscale, std::move(key), min, max, step, std::move(label), icon, std::move(tip));
}
Property TP_yscale(std::string key, double min, double max, double step, std::string label, PropIcon icon,
                   std::string tip) {
    return mirror(PropKind::TP_yscale, std::move(key), min, max, step, std::move(label), icon, std::move(tip));
}
Property TP_scale(std::string key, double min, double max, double step, std::string label, PropIcon icon,
                  std::string tip) {
    return mirror(PropKind::TP_scale, std::move(key), min, max, step, std::move(label), icon, std::move(tip));
}
Property TP_scale_yflippable(std::string key, double min, double max, double step, std::string label, PropIcon icon,
                             std::string tip) {
    return mirror(PropKind::TP_scale_yflippable, std::move(key), min, max, step, std::move(label), icon,
                  std::move(tip));
}

Property TP_sprite(std::string key, std::string label, PropIcon icon, double def, std::string tip,
                   std::vector<SpritePicker> pickers) {
    const double max = pickers.empty() ? 1 : static_cast<double>(pickers.size()) - 1;
    // The copy flag is fixed to true here, and the value is an index into the pickers.
    Property p = base(PropKind::TP_sprite, std::move(key), true, 0, max, std::move(label), icon, def, std::move(tip));
    p.array_sprite_picking_functions = std::move(pickers);
    return p;
}

// ---------------------------------------------------------------- the value row's rules

double snap_and_clamp(const Property& p, double v, double step) {
    // NaN would pass through the rounding and the clamp unchanged, so it is replaced first.
    if (!std::isfinite(v)) v = p.def_value;
    // The grid starts at the minimum, not at zero: with minimum 0.25 and step 0.5, 0.9 becomes
    // 0.75. A step of zero or less skips snapping.
    if (step > 0) v = p.value_min + std::round((v - p.value_min) / step) * step;
    // Steps like 0.01 leave a residue (0.37000000000000005); keep what the window shows exact.
    const double r = std::round(v * 1e9) / 1e9;
    // Clamping comes last because snapping can overshoot: with range 0 to 10 and step 4, 10 snaps
    // to 12 and comes back to 10. The maximum can thus be reached even when it lies off the grid.
    return std::clamp(r, p.value_min, p.value_max);
}

PropertyRowInput property_row_input(Game& g) {
    Globals& gl = g.state<Globals>();
    PropertyRowInput in;
    in.cursor_x = gl.cursor_on_gui_x;
    in.cursor_y = gl.cursor_on_gui_y;
    in.lbutton = gl.input_virtualmouse_lbutton;
    in.lbutton_pressed = gl.input_virtualmouse_lbutton_pressed;
    in.select_x = gl.input_lvledit_select_x_pressed;
    // Until the controller has built the key bindings (a room started without it) there is no
    // click or reset to read.
    if (gl.inputaction_virtualmouse_click.game())
        in.click_tick = gl.inputaction_virtualmouse_click.GetDown_WithAutoTicks(30, 3);
    if (gl.inputaction_lvled_reset.game()) in.reset_pressed = gl.inputaction_lvled_reset.GetDown();
    return in;
}

namespace {
// The edges are exclusive, so a cursor exactly on the border between an arrow and the bar hits
// neither.
bool inside(const PropertyRowInput& in, double x1, double y1, double x2, double y2) {
    return x1 < in.cursor_x && in.cursor_x < x2 && y1 < in.cursor_y && in.cursor_y < y2;
}
}  // namespace

// Applies the arrows, then the bar, then the reset, and works out the sound and fill from the
// final value. Nothing is drawn or played here; the result tells the caller what to show.
PropertyRowResult numeric_row_edit(Property& p, const PropertyRowInput& in, double x1, double y, double x2,
                                   double step) {
    PropertyRowResult r;
    // Taken before any edit, so the comparison further down sees this frame's change alone.
    p.value_at_start_of_frame = p.value;
    const double range = p.value_max - p.value_min;

    // The flag is set before the step, so an arrow that has just brought the value to its limit
    // still counts as shown this frame. A hidden arrow ignores both the click and the selection
    // step.
    r.decrease_shown = p.value > p.value_min;
    if (r.decrease_shown && ((inside(in, x1, y, x1 + 60, y + 200) && in.click_tick) || in.select_x < 0))
        p.value = snap_and_clamp(p, p.value - step, step);
    r.increase_shown = p.value < p.value_max;
    if (r.increase_shown && ((inside(in, x2 - 60, y, x2, y + 200) && in.click_tick) || in.select_x > 0))
        p.value = snap_and_clamp(p, p.value + step, step);

    const double bar_x1 = x1 + 60, bar_x2 = x2 - 60, bar_w = x2 - x1 - 120;
    if (in.lbutton && inside(in, bar_x1, y, bar_x2, y + 200) && bar_w > 0 && range > 0) {
        // With at most two positions the bar is a switch. It reacts to the press alone, since a
        // held button would flip it again on each frame.
        if (step <= 0 || range / step <= 1) {
            if (in.lbutton_pressed) p.value = p.value == p.value_max ? p.value_min : p.value_max;
        } else {
            // The cursor's share of the bar becomes the same share of the range. For a row from 0
            // to 600 the bar runs from 60 to 540, so a cursor at 204 gives 0.3, or 3 in a range of
            // 0 to 10.
            p.value = snap_and_clamp(p, p.value_min + (in.cursor_x - bar_x1) / bar_w * range, step);
        }
    }

    if (in.reset_pressed) {
        // Coming after the other edits, the reset overrides them. Setting both fields keeps the
        // change test below false, so the reset is reported without a chime.
        p.value = p.value_at_start_of_frame = p.def_value;
        r.reset = true;
    }
    if (p.value != p.value_at_start_of_frame) {
        r.chime = true;
        r.chime_pitch = range > 0 ? 1 + (p.value - p.value_min) / range : 1;
    }
    // A file value out of range still draws a bar inside the row.
    const double t = range > 0 ? std::clamp((p.value - p.value_min) / range, 0.0, 1.0) : 0.0;
    r.bar_fill_x2 = bar_x1 + bar_w * t;
    return r;
}

std::string property_number_text(double value, double step) {
    char buf[64];
    if (!std::isfinite(value)) return "0";
    if (whole(value)) {
        // A whole 2 reads "2.00" beside a step of 0.25, which keeps the decimals steady while
        // stepping, but "2" beside a step of 1.
        if (!whole(step)) std::snprintf(buf, sizeof buf, "%.0f.00", std::round(value));
        else std::snprintf(buf, sizeof buf, "%.0f", std::round(value));
        if (std::string(buf) == "-0") return "0";
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

std::string property_value_text(const Property& p, double step, double factor) {
    if (p.kind == PropKind::TP_int_as_string || p.kind == PropKind::TP_path_id) {
        // Covers an option list that is empty or not yet localised, where index 0 would be out of
        // bounds.
        if (p.array_loca_values.empty()) return std::string();
        return p.array_loca_values[static_cast<size_t>(p.option_index(p.value))];
    }
    if (factor == 1) return property_number_text(p.value, step);
    // Halfway cases (a camera offset of 30 px shown in cells of 60) go away from zero.
    const double shown = std::isfinite(p.value) ? std::round(p.value * factor) : 0;
    char buf[64];
    // Negative zero also equals 0, so -10 at a factor of 1/60 shows "0" rather than "-0".
    std::snprintf(buf, sizeof buf, "%.0f", shown == 0 ? 0.0 : shown);
    return buf;
}

double flag_row_edit(Property& p, const PropertyRowInput& in, double x1, double y, double x2, int bit) {
    const int64_t max = static_cast<int64_t>(p.value_max);
    // Clamped before the conversion, because casting a double outside the integer's range is
    // undefined.
    int64_t bits = std::isfinite(p.value) ? static_cast<int64_t>(std::clamp(std::round(p.value), 0.0, p.value_max)) : 0;
    // The tap area ends 10 px above the row's bottom, leaving a gap between stacked rows that
    // switches nothing.
    if (in.lbutton_pressed && inside(in, x1, y, x2, y + property_flag_row_px - 10)) bits ^= (int64_t{1} << bit);
    // Written back on each call, so a fractional or out-of-range value is normalised even without
    // a tap. With maximum 7, tapping bit 1 turns 5 into 7, while a bit beyond the options is
    // masked off.
    p.value = static_cast<double>(bits & max);
    return property_flag_row_px;
}

}  // namespace vk
