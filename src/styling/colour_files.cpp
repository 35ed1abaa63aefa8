/*
 * Reads text colour files, in which a key line is followed by its value lines, and writes the
 * values into the styler and the global settings. A table maps each key to its value format and to
 * a small function that stores it. `levelstyler::read_colour_files` reads the style file first and
 * the room's override second, so the override wins where both set a key. For each file the values
 * are applied first, then any hue shift, and last the background settings are handed on, so each
 * stage sees the results of the one before.
 */
#include "styling/colour_files.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "core/level_table.hpp"
#include "runtime/files.hpp"
#include "runtime/game.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/levelstyler_underwater.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

// The kind decides how the lines after a key are read: three number lines for `three_numbers`, one
// line for the others.
enum class ValueKind { colour, number, three_numbers, overlay_colour, hue_shift };

// One key of the colour files. `apply` receives the value: a colour as v[0], a number as v[0],
// three numbers or an overlay colour's three fractions as v[0..2].
struct KeyEntry {
    // Compared with a line whose spaces have been removed, so a key in the table must not contain
    // a space.
    const char* key;
    ValueKind kind;
    // A plain function pointer, which a lambda without captures converts to, so the table can be
    // built at compile time. It is null for the hue shift, which the reader handles itself.
    void (*apply)(levelstyler&, Globals&, const double*);
};

// The colour has travelled through a double, which holds a 24-bit value exactly.
uint32_t as_colour(double v) { return static_cast<uint32_t>(v); }

// Each macro builds one table row, and the lambda inside picks the target: the styler, the globals
// or the styling state of the styler's game.
#define COL(k, field) {k, ValueKind::colour, [](levelstyler& s, Globals&, const double* v) { s.field = as_colour(v[0]); }}
#define GCOL(k, field) {k, ValueKind::colour, [](levelstyler&, Globals& g, const double* v) { g.field = as_colour(v[0]); }}
#define NUM(k, field) {k, ValueKind::number, [](levelstyler& s, Globals&, const double* v) { s.field = v[0]; }}
#define FLAG(k, field) {k, ValueKind::number, [](levelstyler& s, Globals&, const double* v) { s.field = v[0] != 0; }}
#define GNUM(k, field) {k, ValueKind::number, [](levelstyler&, Globals& g, const double* v) { g.field = v[0]; }}
// Styling's own globals, of the styler's game.
#define SCOL(k, field) {k, ValueKind::colour, [](levelstyler& s, Globals&, const double* v) { s.game().state<StylingGlobals>().field = as_colour(v[0]); }}
#define SNUM(k, field) {k, ValueKind::number, [](levelstyler& s, Globals&, const double* v) { s.game().state<StylingGlobals>().field = v[0]; }}
// The kind is a parameter because plain triples and overlay colours both fill three numbers and
// differ only in how the file spells them.
#define GTHREE(k, kind, a, b, c) {k, kind, [](levelstyler&, Globals& g, const double* v) { g.a = v[0]; g.b = v[1]; g.c = v[2]; }}

// The keys in the order the reader tests them.
constexpr std::array<KeyEntry, 82> keys{{
    COL("Background", col_back),
    COL("BackgroundPattern", col_back_pattern),
    COL("BackgroundInDarkness", col_back_in_darkness),
    COL("BackgroundPatternInDarkness", col_back_pattern_in_darkness),
    COL("WallA", col_wall_A),
    COL("WallB", col_wall_B),
    COL("WallADark", col_wall_A_dark),
    COL("WallBDark", col_wall_B_dark),
    COL("WallOutlineA", col_wall_outline),
    COL("WallOutlineB", col_wall_outline2),
    COL("AIA", col_ai),
    COL("AIB", col_ai2),
    COL("SnailTheme", col_snail),
    COL("SnailGlow", col_snail),
    COL("SnailDeath", col_snail_death),
    COL("SnailTrail", col_player_trail),
    COL("Enemies", col_traps),
    COL("EnemyWarnings", col_spike_warning),
    COL("SnailOutline", col_snail_outline),
    COL("SnailBody", col_snail_body),
    COL("SnailShell", col_snail_shell),
    COL("SnailEye", col_snail_eye),
    COL("Zezevi", col_zezevi),
    COL("DialogFiles", col_dialog_files),
    GTHREE("PostProcessingContrast", ValueKind::three_numbers, pp_curve_strength_r, pp_curve_strength_g, pp_curve_strength_b),
    GTHREE("PostProcessingContrastOffset", ValueKind::three_numbers, pp_curve_mid_r, pp_curve_mid_g, pp_curve_mid_b),
    GTHREE("OverlayGradientColorTop", ValueKind::overlay_colour, pp_curve_ol_top_r, pp_curve_ol_top_g, pp_curve_ol_top_b),
    GTHREE("OverlayGradientColorBot", ValueKind::overlay_colour, pp_curve_ol_bot_r, pp_curve_ol_bot_g, pp_curve_ol_bot_b),
    GTHREE("OverlayVignetteColor", ValueKind::overlay_colour, pp_curve_vignette_r, pp_curve_vignette_g, pp_curve_vignette_b),
    GNUM("OverlayVignetteAlpha", pp_curve_vignette_a),
    GNUM("OverlayVignetteSize", pp_curve_vignette_size),
    GNUM("BloomAlpha", pp_bloom_strength),
    GCOL("BloomColor", pp_bloom_color),
    FLAG("ColorRotationAllowed", color_rotation_allowed),
    FLAG("MinimalistColorMode", minimalist_color_mode),
    {"HueShiftAllColors", ValueKind::hue_shift, nullptr},
    NUM("BackgroundScaleMin", background_size_min),
    NUM("BackgroundScaleMax", background_size_max),
    NUM("BackgroundStyle", background_style),
    NUM("BackgroundParallaxMin", background_parallax_min),
    NUM("BackgroundParallaxMax", background_parallax_max),
    NUM("BackgroundScrollSpeed", background_scroll_speed),
    NUM("BackgroundScrollSpeedMax", background_scroll_speed),
    NUM("BackgroundScrollSpeedMin", background_scroll_speed_min),
    SNUM("WallBrightnessWhenLightsAreOut", walls_brightness_when_lights_are_out),
    SNUM("DiscoLightHueOffset", col_disco_light_hue_offset),
    SNUM("DiscoLightHueSpread", col_disco_light_hue_spread),
    SNUM("DiscoLightSaturation", col_disco_light_saturation),
    SNUM("DiscoLightAlpha", col_disco_light_alpha),
    SCOL("LvlLockedFront", col_lvlselect_lvl_locked_front),
    SCOL("LvlLockedBack", col_lvlselect_lvl_locked_back),
    SCOL("LvlNormalFront", col_lvlselect_lvl_normal_front),
    SCOL("LvlNormalBack", col_lvlselect_lvl_normal_back),
    SCOL("LvlStoryFront", col_lvlselect_lvl_story_front),
    SCOL("LvlStoryBack", col_lvlselect_lvl_story_back),
    SCOL("LvlSecretFront", col_lvlselect_lvl_secret_front),
    SCOL("LvlSecretBack", col_lvlselect_lvl_secret_back),
    SCOL("LvlQuestionmarkIndicator", col_lvlselect_moretoexplore_arrow),
    SCOL("LvlQuestionmarkIndicatorSelected", col_lvlselect_moretoexplore_arrow_selected),
    COL("Bubbles", col_bubbles),
    COL("UnderwCurrents", col_underw_currents),
    COL("SnailFlare", col_snail_flare),
    COL("AIInBackground", col_ai_inback),
    COL("LightOcean", col_light_ocean),
    COL("ConveyorBelts", col_conveyor_belts),
    COL("FinalBoss1A", col_finalboss_1a),
    COL("FinalBoss1B", col_finalboss_1b),
    COL("FinalBoss2", col_finalboss_2),
    COL("FinalBoss3", col_finalboss_3),
    COL("TDTurret1", col_td_turret_1),
    COL("TDTurret2", col_td_turret_2),
    COL("TDTurret3", col_td_turret_3),
    COL("ExplorationPoints", col_exploration_point),
    COL("CorruptedAntenna", col_currupted_antenna),
    COL("DialogFileOverlay", col_dialog_file_overlay),
    NUM("DialogFileOverlayAlpha", col_dialog_file_overlay_alpha),
    COL("Doors", col_doors),
    COL("Unicorn", col_unicorn),
    COL("Smiley1", col_smiley_1),
    COL("Smiley2", col_smiley_2),
    COL("PlayerSpotlight", col_player_spotlight),
    COL("PlayerSpotlightDark", col_player_spotlight_dark),
}};

#undef COL
#undef GCOL
#undef NUM
#undef FLAG
#undef GNUM
#undef GTHREE
#undef SCOL
#undef SNUM

// The palette colours that a file's hue shift turns; the snail-sprite colours, the smileys, the
// spotlights, the death and trail colours and `col_wall` keep their hue.
constexpr std::array<uint32_t levelstyler::*, 35> shifted_colours{
    &levelstyler::col_back, &levelstyler::col_back_pattern, &levelstyler::col_back_in_darkness,
    &levelstyler::col_back_pattern_in_darkness, &levelstyler::col_wall_A, &levelstyler::col_wall_B,
    &levelstyler::col_wall_A_dark, &levelstyler::col_wall_B_dark, &levelstyler::col_wall_outline,
    &levelstyler::col_wall_outline2, &levelstyler::col_ai, &levelstyler::col_ai2, &levelstyler::col_snail,
    &levelstyler::col_traps, &levelstyler::col_spike_warning, &levelstyler::col_zezevi, &levelstyler::col_unicorn,
    &levelstyler::col_bubbles, &levelstyler::col_underw_currents, &levelstyler::col_snail_flare,
    &levelstyler::col_ai_inback, &levelstyler::col_light_ocean, &levelstyler::col_conveyor_belts,
    &levelstyler::col_finalboss_1a, &levelstyler::col_finalboss_1b, &levelstyler::col_finalboss_2,
    &levelstyler::col_finalboss_3, &levelstyler::col_td_turret_1, &levelstyler::col_td_turret_2,
    &levelstyler::col_td_turret_3, &levelstyler::col_exploration_point, &levelstyler::col_currupted_antenna,
    &levelstyler::col_dialog_file_overlay, &levelstyler::col_doors, &levelstyler::col_dialog_files,
};

// Only the space character is dropped. A tab stays, so a key with a tab in it is not recognised.
std::string without_spaces(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

// A whole decimal number, nothing around it; nothing for an empty text or anything else.
std::optional<double> parse_number(std::string_view s) {
    // `std::from_chars` accepts a minus sign but no plus sign, so a leading plus is removed first.
    // It also ignores the locale, so the decimal mark is always a point.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "12px" fails. `from_chars` also understands "inf" and
    // "nan", and the finite test turns those away.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The match is exact, including case. The pointer leads into the constant table and stays valid
// for the whole run.
const KeyEntry* find_key(const std::string& key) {
    for (const auto& k : keys)
        if (key == k.key) return &k;
    return nullptr;
}

// The overlay colours stand as three fractions; the hue shift turns them as whole colours.
void shift_overlay(double& r, double& g, double& b, double amount) {
    // The turn works on whole channels, so the result lands on a multiple of 1/255: 0.5 becomes
    // 128, which reads back as about 0.502 if the hue leaves that channel alone.
    uint32_t c = make_colour_rgb(std::round(r * 255), std::round(g * 255), std::round(b * 255));
    c = get_color_hueshifted(c, amount);
    r = colour_red(c) / 255.0;
    g = colour_green(c) / 255.0;
    b = colour_blue(c) / 255.0;
}

// Only the first `backdraw` instance receives the settings. With none in the room nothing happens,
// and the values stay in the styler.
void hand_background_settings(Game& game, levelstyler& s) {
    KindId backdraw = game.kinds.find("backdraw");
    if (backdraw == no_kind) return;
    Instance* b = game.first(backdraw);
    if (!b) return;
    // An installed hook takes over completely. The by-name route below is the substitute without
    // one, and it does not pass on the background style.
    if (auto& hook = game.state<StylingHooks>().hand_background_settings) {
        hook(game, s, *b);
        return;
    }
    auto set = [&](const char* name, double v) {
        // A field the kind does not have is skipped.
        if (const FieldDesc* f = game.kinds.find_field(b->kind(), name)) f->set(*b, Value(v));
    };
    set("scale_min", s.background_size_min);
    set("scale_max", s.background_size_max);
    set("background_parallax_min", s.background_parallax_min);
    set("background_parallax_max", s.background_parallax_max);
    set("background_scroll_speed", s.background_scroll_speed);
    set("background_scroll_speed_min", s.background_scroll_speed_min);
}

}  // namespace

std::vector<std::string> colour_file_keys() {
    std::vector<std::string> out;
    for (const auto& k : keys) out.emplace_back(k.key);
    return out;
}

// Expects a four-character prefix and three numbers. "RGB: 255, 0, 10" loses its spaces and splits
// at the commas in positions 7 and 9 into 255, 0 and 10.
std::optional<uint32_t> read_col(const std::string& line) {
    std::string s = without_spaces(line);
    size_t first = s.find(','), last = s.rfind(',');
    // Requires exactly two commas, the first no earlier than position 4, so that the `substr`
    // calls below have a prefix to step over.
    if (first == std::string::npos || first == last || s.find(',', first + 1) != last || first < 4)
        return std::nullopt;
    auto a = parse_number(std::string_view(s).substr(4, first - 4));
    auto b = parse_number(std::string_view(s).substr(first + 1, last - first - 1));
    auto c = parse_number(std::string_view(s).substr(last + 1));
    if (!a || !b || !c) return std::nullopt;
    std::string prefix = s.substr(0, 4);
    if (prefix == "RGB:") return make_colour_rgb(*a, *b, *c);
    if (prefix == "HSV:") return make_colour_hsv(*a, *b, *c);
    // Three good numbers behind an unknown prefix count as black and not as a failure, so the file
    // is read on. The prefix is case-sensitive: "rgb:1,2,3" gives black.
    return c_black;
}

// Walks the lines once and stores each value as soon as it has been read. When a bad value ends
// the walk, the keys before it keep their effect, and a key that appears twice ends with its later
// value.
ColourFileResult apply_colour_file_lines(const std::vector<std::string>& lines, levelstyler& s, Globals& g) {
    ColourFileResult r;
    size_t i = 0;
    // A value line that cannot be read ends the file where it stands.
    auto stop = [&](size_t at) {
        // The index counts from 0 and equals the number of lines when the file ends right after a
        // key.
        r.complete = false;
        r.stopped_at = static_cast<int>(at);
    };
    auto colour_at = [&](size_t at) -> std::optional<uint32_t> {
        if (at >= lines.size()) return std::nullopt;
        return read_col(lines[at]);
    };
    auto number_at = [&](size_t at) -> std::optional<double> {
        if (at >= lines.size()) return std::nullopt;
        return parse_number(without_spaces(lines[at]));
    };
    while (i < lines.size()) {
        const KeyEntry* k = find_key(without_spaces(lines[i]));
        ++i;
        // A line that is no key is passed over by itself, which lets blank lines and remarks stand
        // between entries. The value under an unknown key is skipped the same way.
        if (!k) continue;
        double v[3] = {0, 0, 0};
        switch (k->kind) {
            case ValueKind::colour: {
                auto c = colour_at(i);
                if (!c) { stop(i); return r; }
                v[0] = *c;
                i += 1;
                break;
            }
            case ValueKind::overlay_colour: {
                auto c = colour_at(i);
                if (!c) { stop(i); return r; }
                // The globals hold overlay colours as fractions, so a red of 255 is stored as 1.
                v[0] = colour_red(*c) / 255.0;
                v[1] = colour_green(*c) / 255.0;
                v[2] = colour_blue(*c) / 255.0;
                i += 1;
                break;
            }
            case ValueKind::number:
            case ValueKind::hue_shift: {
                auto n = number_at(i);
                if (!n) { stop(i); return r; }
                v[0] = *n;
                i += 1;
                break;
            }
            case ValueKind::three_numbers: {
                // All three numbers are gathered before `apply` runs, so a triple with a bad
                // second line changes none of its three fields.
                for (size_t n = 0; n < 3; ++n) {
                    auto num = number_at(i);
                    if (!num) { stop(i); return r; }
                    v[n] = *num;
                    i += 1;
                }
                break;
            }
        }
        // The shift is only noted here and carried out by the caller after the last line, so its
        // place in the file does not matter. If the key appears twice the later amount counts.
        // `apply` is null for this kind and must not be called.
        if (k->kind == ValueKind::hue_shift) r.hue_shift = v[0];
        else k->apply(s, g, v);
        ++r.keys_applied;
    }
    return r;
}

// Turns the colours from their present values, so calls add up: a shift of 10 in the style file
// and 20 in the override turn a colour that neither file sets in between by about 30. The bloom
// colour is not among those turned.
void apply_hue_shift(levelstyler& s, Globals& g, double amount) {
    for (auto m : shifted_colours) s.*m = get_color_hueshifted(s.*m, amount);
    shift_overlay(g.pp_curve_ol_top_r, g.pp_curve_ol_top_g, g.pp_curve_ol_top_b, amount);
    shift_overlay(g.pp_curve_ol_bot_r, g.pp_curve_ol_bot_g, g.pp_curve_ol_bot_b, amount);
    shift_overlay(g.pp_curve_vignette_r, g.pp_curve_vignette_g, g.pp_curve_vignette_b, amount);
}

// False means the file could not be read, and the styler is then unchanged. A file that stops at a
// bad line still returns true, because its earlier keys were applied.
bool read_color_file(Game& game, levelstyler& s, const std::string& path) {
    ReadResult file = game.files().read_bounded(path, colour_file_max_bytes);
    // The size limit is reported separately, since other read failures return without a message
    // from here.
    if (file.status == ReadStatus::too_large)
        game.log("colour file " + path + " is larger than any colour file; it is not read");
    if (!file.ok()) return false;
    std::vector<std::string> lines = split_lines(file.bytes);
    Globals& g = game.state<Globals>();
    ColourFileResult r = apply_colour_file_lines(lines, s, g);
    // The stored index counts from 0, and the message counts lines from 1.
    if (!r.complete) game.log("colour file " + path + ": line " + std::to_string(r.stopped_at + 1) + " ends the file");
    // The shift reaches every listed colour as it stands now, whatever set it.
    if (r.hue_shift != 0) apply_hue_shift(s, g, r.hue_shift);
    // Runs after an incomplete file too, because the settings read before the bad line are already
    // in the styler.
    hand_background_settings(game, s);
    return true;
}

// With scheme 2 the path is "Colors/2/" followed by the styler's own file name.
std::string colour_style_file_path(Game& game, const levelstyler& s) {
    int scheme = game.state<Globals>().setting_color_scheme;
    return "Colors/" + std::to_string(scheme) + "/" + s.str_load_colors;
}

std::string colour_override_file_path(Game& game, const levelstyler& s) {
    const Globals& g = game.state<Globals>();
    const std::string& room = game.room_name();
    std::string name;
    // The editor's play mode uses its own room name; other rooms go through the level table.
    if (room == "level_editor_play_mode") {
        name = room;
    } else {
        name = level_dat_get_name(game, game.room());
    }
    // The name becomes part of a path, so one that `safe_name` rejects gives an empty result,
    // which the caller must test before reading.
    if (!safe_name(name)) return {};
    // Either the global flag or an underwater styler in the editor's play mode selects the
    // inverted file. With scheme 1 that mode then reads
    // "Colors/1/Overrides/level_editor_play_mode-inv.txt".
    bool inverted = g.save_pump_is_inverted ||
                    (s.kind() == game.kinds.id_of<levelstyler_underwater>() && room == "level_editor_play_mode");
    return "Colors/" + std::to_string(g.setting_color_scheme) + "/Overrides/" + name + (inverted ? "-inv.txt" : ".txt");
}

void levelstyler::read_colour_files() {
    Game& g = game();
    // The result is ignored on purpose: a missing style file leaves the present colours, and the
    // override is still tried.
    read_color_file(g, *this, colour_style_file_path(g, *this));
    std::string override_path = colour_override_file_path(g, *this);
    if (override_path.empty()) g.log("colour files: the room's name cannot name an override file");
    else read_color_file(g, *this, override_path);
    // Armed whether or not either file could be read, so what hangs on this alarm does not depend
    // on the files being there.
    alarm[3] = 1;
}

}  // namespace vk
