#pragma once
// The level editor's property kinds: one typed, bounded setting of a catalogue record, and the
// property window that shows and edits the selected one.
//
// A property is built with its record by the catalogue build and lives until the next build. Its
// `value` changes only through the window, the quick rotation, the property picker and the level
// loaders. The mirror kinds (TP_rotation, TP_xscale, TP_yscale, TP_scale, TP_scale_yflippable)
// hold no value of their own: the window refreshes them from the record's angle or scales before
// the value row and writes them back after it, every frame it shows them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

struct leveleditor_database_element;

enum class PropKind {
    TP_int,
    TP_float,
    TP_steppedint,
    TP_int_as_string,
    TP_path_id,
    TP_flag,
    TP_help,
    TP_rotation,
    TP_xscale,
    TP_yscale,
    TP_scale,
    TP_scale_yflippable,
    TP_sprite,
};
inline constexpr int prop_kind_count = 13;
const char* prop_kind_name(PropKind k);

// Which of the four property icons stands beside the title: a value of each placed object, of the
// placement tool, of the whole level, or a help text.
enum class PropIcon { instance, tool, level, help };

// A wall style: called with true it gives the editor image, with false the image of the game
// object in play (one of four variants at random where the style has four, from the play generator).
using SpritePicker = std::function<SpriteId(Game&, bool editor)>;

struct Property {
    PropKind kind = PropKind::TP_int;
    std::string key;
    double value = 0;
    double def_value = 0;
    double value_min = 0, value_max = 1;
    PropIcon icon = PropIcon::instance;
    std::string unloca_string, loca_string;                  // label key and text
    std::string looltip_unloca_string, looltip_loca_string;  // tooltip (help) key and text
    bool copy_property_to_placed_obj = false;
    double value_at_start_of_frame = 0;
    // Present only in the kinds that step by something other than 1 or show a factor.
    std::optional<double> f_scroll_steps;
    std::optional<double> multiply_for_display;
    // Option kinds (TP_int_as_string, TP_path_id, TP_flag).
    std::vector<std::string> array_unloca_values, array_loca_values;
    std::string path_number;  // TP_path_id
    std::vector<SpritePicker> array_sprite_picking_functions;  // TP_sprite

    bool is_mirror() const;
    bool is_option_kind() const;
    // The step of the window's arrows and bar.
    double step() const { return f_scroll_steps.value_or(1.0); }
    double display_factor() const { return multiply_for_display.value_or(1.0); }

    // Label, tooltip and option texts from the text keys in the current language; the path kind
    // puts its path number into every "%" of the label.
    void UpdateLocalization(Game& g);
    // TP_sprite: the editor image of the current value and of variant n. A value from a file that
    // is no whole number in range is rounded and clamped first, so it never picks past the list.
    SpriteId CurrentPreviewSprite(Game& g) const;
    SpriteId IntToPreviewSprite(Game& g, double n) const;
    // The option index a value stands for, rounded and clamped into the options (0 when none).
    int option_index(double v) const;
    // Draws the property's window into the GUI box and applies this frame's edits (see the .cpp).
    void DrawPropertyWindow(Game& g, leveleditor_database_element& record, double x1, double y1, double x2,
                            double y2);
};

// ---- constructors, arguments in the order the catalogue passes them ----
Property TP_int(std::string key, bool copy, double min, double max, std::string label, PropIcon icon, double def,
                std::string tip);
Property TP_float(std::string key, bool copy, double min, double max, double step, double factor, std::string label,
                  PropIcon icon, double def, std::string tip);
Property TP_steppedint(std::string key, bool copy, double min, double max, double step, double divisor,
                       std::string label, PropIcon icon, double def, std::string tip);
Property TP_int_as_string(std::string key, bool copy, std::string label, PropIcon icon, double def, std::string tip,
                          std::vector<std::string> options);
Property TP_path_id(std::string key, bool copy, std::string label, PropIcon icon, double def, std::string tip,
                    std::vector<std::string> options, std::string path_number);
Property TP_flag(std::string key, bool copy, std::string label, PropIcon icon, double def, std::string tip,
                 std::vector<std::string> options);
Property TP_help(std::string key, std::string label, PropIcon icon, std::string help);
Property TP_rotation(std::string key, bool copy, double step, std::string label, PropIcon icon, std::string tip);
Property TP_xscale(std::string key, double min, double max, double step, std::string label, PropIcon icon,
                   std::string tip);
Property TP_yscale(std::string key, double min, double max, double step, std::string label, PropIcon icon,
                   std::string tip);
Property TP_scale(std::string key, double min, double max, double step, std::string label, PropIcon icon,
                  std::string tip);
Property TP_scale_yflippable(std::string key, double min, double max, double step, std::string label, PropIcon icon,
                             std::string tip);
Property TP_sprite(std::string key, std::string label, PropIcon icon, double def, std::string tip,
                   std::vector<SpritePicker> pickers);

// ---- the value row's rules, apart from drawing so that they can be driven directly ----

// `value` moved to the nearest value_min + k * step and clamped into the range.
double snap_and_clamp(const Property& p, double v, double step);

// What the value row reads of this frame's input, in GUI units.
struct PropertyRowInput {
    double cursor_x = 0, cursor_y = 0;
    bool click_tick = false;      // the click action's press or auto-repeat tick (delay 30, period 3)
    bool lbutton = false;         // the click action held
    bool lbutton_pressed = false; // the click action went down this frame
    int select_x = 0;             // the editor's horizontal selection step of this frame
    bool reset_pressed = false;   // the reset action went down this frame
};
// The input as the persistent controller sampled it for the editor this frame.
PropertyRowInput property_row_input(Game& g);

struct PropertyRowResult {
    bool reset = false;             // the bounce sound plays (gain 0.16, pitch 1.2)
    bool chime = false;             // the change chime plays (gain 0.06)
    double chime_pitch = 1;         // 1 at the minimum to 2 at the maximum
    bool decrease_shown = false, increase_shown = false;
    double bar_fill_x2 = 0;         // right end of the bar's fill
};
// One frame of the numeric value row whose top is y (the row is 200 px high in a 220 px slot).
PropertyRowResult numeric_row_edit(Property& p, const PropertyRowInput& in, double x1, double y, double x2,
                                   double step);

// The value text of the row: the option's text, or the number in the window's form.
std::string property_value_text(const Property& p, double step, double factor);
// A number as the window shows it without a factor: whole numbers bare, others with two decimals,
// and a whole value of a fractional step with ".00".
std::string property_number_text(double value, double step);

// A TP_flag option row: the option's text and whether its bit is set; a tap on the row switches
// that bit alone. Returns the row's height.
double flag_row_edit(Property& p, const PropertyRowInput& in, double x1, double y, double x2, int bit);

inline constexpr double property_title_row_px = 120;
inline constexpr double property_value_row_px = 220;
inline constexpr double property_flag_row_px = 110;

}  // namespace vk
