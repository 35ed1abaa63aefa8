/*
 * Builds the default trigger lists of the input actions and carries the player's own lists to and
 * from a line-based text file. Defaults come first: keybinding_ini_defaults fills the action list
 * that saving walks and that reading searches by name, so it has to run before either. Reading
 * then replaces the lists of those actions the text names, dropping damaged pairs one at a time.
 * Two repairs close the reading: the level editor's two tool actions must differ, and pause and
 * confirm must each have a trigger.
 */
#include "input/keybindings.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "input/input_globals.hpp"
#include "runtime/game.hpp"

namespace vk {

namespace {

using Trigger = DefaultTrigger;

Trigger key(int code) { return {code, nullptr, trigger_kind::key}; }
Trigger mouse(int b) { return {b, nullptr, trigger_kind::mouse}; }
Trigger pad(int code) { return {code, nullptr, trigger_kind::pad_button}; }
Trigger axis_plus(int code) { return {code, nullptr, trigger_kind::axis_plus}; }
Trigger axis_minus(int code) { return {code, nullptr, trigger_kind::axis_minus}; }
Trigger analog(int code) { return {code, nullptr, trigger_kind::analog}; }
Trigger wheel_up() { return {0, nullptr, trigger_kind::wheel_up}; }
Trigger wheel_down() { return {0, nullptr, trigger_kind::wheel_down}; }
Trigger onscreen(const char* name) { return {0, name, trigger_kind::onscreen}; }

constexpr int numpad_plus = 107, numpad_minus = 109;

// The control names an on-screen trigger may carry.
bool is_control_name(const std::string& s) {
    // The file reader uses these names to tell a trigger line from an action name. A control bound
    // in default_bindings but absent here would be taken for an action name when the saved file is
    // read back, ending the block and losing the triggers after it.
    return s == "BigJump" || s == "Jump" || s == "Menu" || s == "Left" || s == "Right" || s == "Up" || s == "Down";
}

// A number line: all characters decimal digits, or all but exactly one.
bool is_number_line(const std::string& s) {
    // One odd character is allowed so that a sign or a decimal point passes, as in -5 or 1.5. A
    // line such as 1e5 passes as well and is then refused by parse_number, which keeps it in its
    // place as a damaged number instead of ending the action's block.
    int other = 0;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) ++other;
    return other <= 1;
}

// The number of a number line: plain digits, a minus sign before digits, or digits around one
// decimal point. Anything else (a stray letter, a lone sign) holds no number.
bool parse_number(const std::string& s, double& out) {
    bool digit = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
        else if (c == '-' && i == 0) continue;
        else if (c != '.') return false;
    }
    // At least one digit is required, so a lone minus or point is refused. The loop does not count
    // decimal points; it relies on is_number_line, which lets through only one character that is
    // no digit.
    if (!digit || s.size() > 32) return false;
    out = std::strtod(s.c_str(), nullptr);
    return std::isfinite(out);
}

// Whether a stored (value, kind) pair names a trigger a device can have.
bool valid_trigger(const Value& v, int kind) {
    // On-screen triggers are the one kind whose value is text; the other kinds need a number, so a
    // control name paired with a key kind is refused.
    if (kind == trigger_kind::onscreen) return v.is_string() && is_control_name(std::get<std::string>(v.v));
    if (!v.is_real()) return false;
    double d = std::get<double>(v.v);
    // Refuses fractions, and NaN too, since NaN differs from itself. Without this, code_of would
    // cut 65.5 down to 65 and bind a key the file never named.
    if (d != std::floor(d)) return false;
    switch (kind) {
    case trigger_kind::key: return d >= 0 && d < key_count;
    case trigger_kind::mouse: return d >= 1 && d <= 16;
    case trigger_kind::wheel_up:
    case trigger_kind::wheel_down: return d >= 0 && d <= 65535;
    case trigger_kind::pad_button:
    case trigger_kind::analog: return d >= gp::face1 && d <= gp::axisrv;
    case trigger_kind::axis_plus:
    case trigger_kind::axis_minus: return d >= gp::axislh && d <= gp::axisrv;
    // The reader passes -1 for a kind line it could not use, and that ends here.
    default: return false;
    }
}

// A stored action holds at most this many triggers; more only comes from a hostile file.
constexpr size_t max_triggers = 64;
// A bindings file of the defaults is about 1.5 kB; a larger one than this is not read at all.
constexpr size_t max_file_bytes = 1 << 20;

void set_triggers(InputAction& a, const std::vector<Trigger>& triggers) {
    // Clears the lists directly instead of through RemoveTrigger, so keep_last_trigger cannot
    // block a reset. Adding through AddTrigger keeps the two lists equally long and drops a pair
    // listed twice.
    a.li_triggers.clear();
    a.li_trigger_types.clear();
    for (const Trigger& t : triggers) a.AddTrigger(t.value(), t.kind);
}

std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // A byte order mark at the start belongs to no line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    // The bound includes the end of the text, so a final newline yields one last empty line and an
    // empty text yields a single empty line. The reader skips empty lines, so neither matters to
    // it.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        // Without this break, text with no final newline would still stop, but text ending in one
        // depends on it to give exactly one trailing line.
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

std::vector<DefaultBinding> default_bindings() {
    using G = InputGlobals;
    // The order here becomes the order of all_input_actions and so of the saved file. The name
    // strings are the keys by which a saved file finds its action: after renaming one, older files
    // no longer match it and the action keeps its defaults. One trigger may serve several actions,
    // as W does for jump, navigate up and camera up, because duplicates are refused only within an
    // action.
    return {
        {&G::inputaction_jump, "input_action_jump",
         {key('W'), key('T'), key('X'), key('Y'), key('Z'), key('C'), key(vkey::up), key(vkey::space), key(vkey::enter),
          key(vkey::shift), pad(gp::face1), pad(gp::face2), pad(gp::padu), onscreen("BigJump"), onscreen("Jump")}},
        {&G::inputaction_move_right, "input_action_move_right",
         {key('D'), key('H'), key(vkey::right), axis_plus(gp::axislh), axis_plus(gp::axisrh), pad(gp::padr),
          analog(gp::shoulderrb), pad(gp::shoulderr), onscreen("Right")}},
        {&G::inputaction_move_left, "input_action_move_left",
         {key('A'), key('F'), key(vkey::left), axis_minus(gp::axislh), axis_minus(gp::axisrh), pad(gp::padl),
          analog(gp::shoulderlb), pad(gp::shoulderl), onscreen("Left")}},
        {&G::inputaction_self_destruct, "input_action_restart", {key('R'), pad(gp::face3)}},
        {&G::inputaction_skip_voiceline, "input_action_skip_voice_line", {key('Q'), pad(gp::face4)}},
        {&G::inputaction_navigate_down, "input_action_navigate_down",
         {key('S'), key('G'), key(vkey::down), pad(gp::padd), axis_plus(gp::axislv), axis_plus(gp::axisrv),
          onscreen("Down")}},
        {&G::inputaction_navigate_up, "input_action_navigate_up",
         {key('W'), key('T'), key(vkey::up), pad(gp::padu), axis_minus(gp::axislv), axis_minus(gp::axisrv),
          onscreen("Up")}},
        {&G::inputaction_navigate_confirm, "input_action_navigate_confirm",
         {key(vkey::enter), key(vkey::space), pad(gp::face1), pad(gp::face2), onscreen("BigJump")}},
        {&G::inputaction_navigate_cancel, "input_action_navigate_cancel", {onscreen("Jump")}},
        {&G::inputaction_pause_menu, "input_action_pause",
         {key(vkey::escape), key(vkey::tab), key(vkey::backspace), key('M'), key('P'), pad(gp::select), pad(gp::start),
          onscreen("Menu")}},
        {&G::inputaction_virtualmouse_right, "input_action_virtualmouse_right", {axis_plus(gp::axislh)}},
        {&G::inputaction_virtualmouse_left, "input_action_virtualmouse_left", {axis_minus(gp::axislh)}},
        {&G::inputaction_virtualmouse_up, "input_action_virtualmouse_up", {axis_minus(gp::axislv)}},
        {&G::inputaction_virtualmouse_down, "input_action_virtualmouse_down", {axis_plus(gp::axislv)}},
        {&G::inputaction_virtualmouse_click, "input_action_virtualmouse_click", {mouse(1), pad(gp::face1)}},
        {&G::inputaction_virtualmouse_rclick, "input_action_virtualmouse_rclick", {mouse(2), pad(gp::face2)}},
        {&G::inputaction_virtualmouse_drag, "input_action_virtualmouse_drag",
         {mouse(3), key(vkey::space), pad(gp::stickl)}},
        {&G::inputaction_camera_move_right, "input_action_camera_move_right",
         {key(vkey::right), key('D'), axis_plus(gp::axisrh)}},
        {&G::inputaction_camera_move_left, "input_action_camera_move_left",
         {key(vkey::left), key('A'), axis_minus(gp::axisrh)}},
        {&G::inputaction_camera_move_up, "input_action_camera_move_up", {key(vkey::up), key('W'), axis_minus(gp::axisrv)}},
        {&G::inputaction_camera_move_down, "input_action_camera_move_down",
         {key(vkey::down), key('S'), axis_plus(gp::axisrv)}},
        {&G::inputaction_camera_zoom_in, "input_action_camera_zoom_in",
         {key(numpad_plus), wheel_up(), analog(gp::shoulderrb)}},
        {&G::inputaction_camera_zoom_out, "input_action_camera_zoom_out",
         {key(numpad_minus), wheel_down(), analog(gp::shoulderlb)}},
        {&G::inputaction_lvled_select_right, "input_action_lvled_select_right", {pad(gp::padr)}},
        {&G::inputaction_lvled_select_left, "input_action_lvled_select_left", {pad(gp::padl)}},
        {&G::inputaction_lvled_select_up, "input_action_lvled_select_up", {pad(gp::padu)}},
        {&G::inputaction_lvled_select_down, "input_action_lvled_select_down", {pad(gp::padd)}},
        {&G::inputaction_lvled_reset, "input_action_lvled_reset_value", {key('R')}},
        {&G::inputaction_lvled_select_1, "input_action_lvled_select_1", {key('1')}},
        {&G::inputaction_lvled_select_2, "input_action_lvled_select_2", {key('2')}},
        {&G::inputaction_lvled_select_3, "input_action_lvled_select_3", {key('3')}},
        {&G::inputaction_lvled_select_4, "input_action_lvled_select_4", {key('4')}},
        {&G::inputaction_lvled_select_5, "input_action_lvled_select_5", {key('5')}},
        {&G::inputaction_lvled_select_6, "input_action_lvled_select_6", {key('6')}},
        {&G::inputaction_lvled_select_7, "input_action_lvled_select_7", {key('7')}},
        {&G::inputaction_lvled_select_8, "input_action_lvled_select_8", {key('8')}},
        {&G::inputaction_lvled_select_9, "input_action_lvled_select_9", {key('9')}},
        {&G::inputaction_lvled_select_10, "input_action_lvled_select_10", {key('0')}},
        {&G::inputaction_lvled_tool_selection, "input_action_lvled_tool_selection",
         {key(vkey::lshift), pad(gp::face3)}},
        {&G::inputaction_lvled_tool_settings, "input_action_lvled_tool_settings", {key(vkey::lcontrol), pad(gp::face4)}},
        {&G::inputaction_lvled_rotate_left, "input_action_lvled_rotate_left", {key('Q'), pad(gp::shoulderl)}},
        {&G::inputaction_lvled_rotate_right, "input_action_lvled_rotate_right", {key('E'), pad(gp::shoulderr)}},
    };
}

void keybinding_ini_defaults(Game& g) {
    InputGlobals& gl = g.state<InputGlobals>();
    // Emptied first, so that a second call does not list each action twice.
    gl.all_input_actions.clear();
    // Restarting at 0 is fine for sampling because the fresh actions below start with -1 as their
    // last sampled frame, so their first query still computes a value.
    gl.current_frame = 0;
    gl.inputsystem_is_player_using_gamepad = false;
    for (const DefaultBinding& d : default_bindings()) {
        InputAction& a = gl.*d.global;
        // Assigning a fresh action also resets its cached value, its lock and keep_last_trigger.
        // That is why the two flags are set after the loop; set earlier, they would be lost here.
        a = InputAction(g, d.name, gl);
        set_triggers(a, d.triggers);
        // The pointer refers to a member of the globals object, which can be neither copied nor
        // moved, so it stays valid as long as that object lives.
        gl.all_input_actions.push_back(&a);
    }
    gl.inputaction_pause_menu.keep_last_trigger = true;
    gl.inputaction_navigate_confirm.keep_last_trigger = true;
}

bool keybinding_restore_default(Game& g, InputAction& a) {
    // Matches by name and replaces only the trigger lists; the cached value, the lock and
    // keep_last_trigger stay as they are. An action whose name is not in the table is left
    // untouched and gives false.
    for (const DefaultBinding& d : default_bindings())
        if (a.locaString == d.name) {
            set_triggers(a, d.triggers);
            return true;
        }
    return false;
}

std::string keybinding_serialise(const InputGlobals& gl) {
    std::string out;
    // Each action becomes a block: its name, then two lines per trigger (value, then kind), then
    // an empty line. The level editor's reset action with its default R key gives its name, the
    // value 82 and the kind 0. An action without triggers still writes its name, so that reading
    // the file back empties its list instead of leaving the defaults.
    for (const InputAction* a : gl.all_input_actions) {
        out += a->locaString;
        out += '\n';
        for (size_t i = 0; i < a->li_triggers.size(); ++i) {
            out += a->li_triggers[i].text();
            out += '\n';
            out += std::to_string(a->li_trigger_types[i]);
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

bool keybinding_save(Game& g) {
    // A failed write changes nothing in memory, so the player's bindings go on working for this
    // run and the caller learns of the failure from the result.
    if (!g.files().write(keybindings_file, keybinding_serialise(g.state<InputGlobals>()))) {
        g.log("Keybinds.sav could not be written; the bindings stay as they are");
        return false;
    }
    return true;
}

void keybinding_read_text(Game& g, const std::string& text) {
    InputGlobals& gl = g.state<InputGlobals>();
    InputAction* current = nullptr;
    bool value_expected = true;
    Value pending;  // a value read, waiting for its kind line
    bool pending_ok = false;
    std::vector<std::string> names_read;
    int line_no = 0, complaints = 0;
    // A damaged file is reported line by line, up to a point: a hostile one could fill the log.
    auto complain = [&](const std::string& what) {
        if (++complaints <= 20) g.log("Keybinds.sav line " + std::to_string(line_no) + ": " + what);
        else if (complaints == 21) g.log("Keybinds.sav: further damaged lines are skipped silently");
    };

    for (const std::string& line : text_lines(text)) {
        ++line_no;
        // An empty line changes no state: a block lasts until the next name line, and a value may
        // even be parted from its kind by empty lines.
        if (line.empty()) continue;
        if (is_number_line(line)) {
            // Numbers before the first name, or under an unknown or repeated one, belong to no
            // action and are passed over without a complaint.
            if (!current) continue;
            // A line without a valid number still takes its place as a value or a kind, so the pairs
            // after it stay aligned; the pair it belongs to is dropped.
            double n = 0;
            bool number = parse_number(line, n);
            if (!number) complain("no number in \"" + line + "\"");
            if (value_expected) {
                pending = Value(number ? n : 0.0);
                pending_ok = number;
            } else {
                // A kind must be a whole number from 0 to 8. Anything else becomes -1, because
                // converting an arbitrary double to int first could be undefined.
                int kind = number && n == std::floor(n) && n >= 0 && n < trigger_kind::count ? static_cast<int>(n) : -1;
                if (!pending_ok || !valid_trigger(pending, kind)) complain("trigger ignored");
                else if (current->li_triggers.size() >= max_triggers) complain("too many triggers, the rest ignored");
                else current->AddTrigger(pending, kind);
            }
            // Flips even when the line was damaged or the pair refused; this is what keeps later
            // pairs aligned.
            value_expected = !value_expected;
            continue;
        }
        // A control name counts as a value only where a value is due. Where a kind is due, it
        // falls through and is treated as a name line, which ends the block.
        if (current && value_expected && is_control_name(line)) {
            pending = Value(line);
            pending_ok = true;
            value_expected = false;
            continue;
        }
        // A name line ends the block before it; a value whose kind is missing is dropped with it.
        current = nullptr;
        value_expected = true;
        // The first block of a name wins. A repeated one leaves current null, so its triggers are
        // skipped instead of emptying or extending the list already read.
        if (std::find(names_read.begin(), names_read.end(), line) != names_read.end()) continue;
        for (InputAction* a : gl.all_input_actions)
            if (a->locaString == line) {
                names_read.push_back(line);
                current = a;
                // The old triggers go only once the action's name has turned up, so an action the
                // file does not mention keeps its defaults.
                a->li_triggers.clear();
                a->li_trigger_types.clear();
                break;
            }
    }

    // The two tool actions must stay apart: stored identical (or both empty), both get their
    // defaults back.
    InputAction& sel = gl.inputaction_lvled_tool_selection;
    InputAction& set = gl.inputaction_lvled_tool_settings;
    // The comparison goes element by element, so the same triggers in a different order count as
    // different and are left alone.
    if (sel.li_triggers == set.li_triggers && sel.li_trigger_types == set.li_trigger_types) {
        keybinding_restore_default(g, sel);
        keybinding_restore_default(g, set);
    }
    // Runs last because the blocks read above may have emptied either essential action.
    keybinding_guard_essential(g);
}

void keybinding_load(Game& g) {
    // The size limit is given to the read itself, so an oversized file is reported by its status
    // and never reaches the parser.
    ReadResult r = g.files().read_bounded(keybindings_file, max_file_bytes);
    if (r.status == ReadStatus::too_large) {
        g.log("Keybinds.sav is larger than any bindings file; the default bindings stay");
        return;
    }
    if (!r.ok()) return;  // missing, or exists but cannot be opened: as if there were none
    keybinding_read_text(g, r.bytes);
}

void keybinding_guard_essential(Game& g) {
    InputGlobals& gl = g.state<InputGlobals>();
    // RemoveTrigger protects these two actions only against rebinding. The file reader clears
    // lists directly, so a block with no usable trigger could leave one empty, and this check
    // restores it.
    for (InputAction* a : {&gl.inputaction_pause_menu, &gl.inputaction_navigate_confirm})
        if (a->li_triggers.empty()) {
            keybinding_restore_default(g, *a);
            g.log("input: " + a->locaString + " had no trigger left; its default triggers are back");
        }
}

}  // namespace vk
