/*
 * Turns input script text into timed events and replays them onto an InputState, so a run can be
 * driven without a window or devices. Text is parsed into checked lines, lines become events
 * tagged with a section, and each frame's call applies the events due then. Loading has to come
 * before the frames it describes, and sections begin only once a room source is set and names
 * their room. The remaining functions record opened addresses and find or make the folders a
 * headless run works in.
 */
#include "platform/headless.hpp"
#include "platform/system_desktop.hpp"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <filesystem>
#include <sstream>

namespace vk {

namespace fs = std::filesystem;

namespace {

// The whole string must be used up: "12x" fails because parsing stops at the x. A value too large
// for T fails through ec.
template <class T>
bool whole_number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// from_chars also accepts "inf" and "nan", hence the extra isfinite test.
bool finite_number(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

}  // namespace

// Clears out first, then stops at the first bad line, so after a failure out still holds the good
// lines before it. Empty text succeeds with no lines.
bool read_input_script(const std::string& text, std::vector<InputScriptLine>& out, std::string& error) {
    out.clear();
    int n = 0;
    size_t start = 0;
    // The bound is inclusive so that text without a final newline still gets its last line read;
    // start then becomes size + 1 and ends the loop.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        const std::string_view line(text.data() + start, nl - start);
        start = nl + 1;
        // Tested before the increment, since overflowing a signed int is undefined.
        if (n == std::numeric_limits<int>::max()) {
            error = "more lines than a script may have";
            return false;
        }
        ++n;
        std::vector<std::string> w;
        for (size_t i = 0; i < line.size();) {
            auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
            while (i < line.size() && blank(line[i])) ++i;
            size_t j = i;
            while (j < line.size() && !blank(line[j])) ++j;
            // Trailing blanks leave i equal to j at the end of the line. Without this test an
            // empty word would be added, and "5 65 down " would count as four words.
            if (j > i) w.emplace_back(line.substr(i, j - i));
            i = j;
        }
        if (w.empty() || w[0][0] == '#') continue;
        const std::string where = "line " + std::to_string(n) + ": ";
        InputScriptLine l;
        l.line = n;
        if (w[0] == "room") {
            if (w.size() != 2) {
                error = where + "expected room NAME and nothing more";
                return false;
            }
            l.kind = InputScriptLine::room;
            l.name = w[1];
            out.push_back(std::move(l));
            continue;
        }
        // The second word picks the form, and the word count is checked before the frame number,
        // so a line wrong in both ways reports its shape.
        const bool touch = w.size() >= 2 && w[1] == "touch";
        const bool focus = w.size() >= 2 && w[1] == "focus";
        if (touch) {
            // "5 touch 0 down 100 200" has six words and "9 touch 0 up" has four. The size tests
            // come first so that w[3] is read only when it exists.
            const bool shape = (w.size() == 4 && w[3] == "up") || (w.size() == 6 && w[3] == "down");
            if (!shape || (w[2] != "0" && w[2] != "1") ||
                (w.size() == 6 && (!finite_number(w[4], l.x) || !finite_number(w[5], l.y)))) {
                error = where + "expected FRAME touch 0|1 down X Y | FRAME touch 0|1 up and nothing more";
                return false;
            }
            l.kind = InputScriptLine::touch;
            l.code = w[2] == "1" ? 1 : 0;
            l.down = w[3] == "down";
        } else if (focus) {
            if (w.size() != 3 || w[2] != "lost") {
                error = where + "expected FRAME focus lost and nothing more";
                return false;
            }
            l.kind = InputScriptLine::focus_lost;
        } else if (w.size() != 3 || (w[2] != "down" && w[2] != "up")) {
            error = where + "expected FRAME KEYCODE down|up and nothing more";
            return false;
        }
        // Parsed as 64 bits and then checked against int, so the cast below cannot change the
        // value.
        int64_t frame = 0;
        if (!whole_number(w[0], frame) || frame < 1 || frame > std::numeric_limits<int>::max()) {
            error = where + "the frame '" + w[0] + "' is not one of 1 to " + std::to_string(std::numeric_limits<int>::max());
            return false;
        }
        l.frame = static_cast<int>(frame);
        if (!touch && !focus) {
            int64_t code = 0;
            const bool number = whole_number(w[1], code);
            // Key codes and gamepad codes are two separate ranges, and a number outside both is
            // refused. Zero is refused too, although apply_event would take it as a key.
            const bool key = number && code >= 1 && code < key_count;
            const bool pad = number && code >= gamepad_code_base && code < gamepad_code_base + gamepad_button_count;
            if (!key && !pad) {
                error = where + "'" + w[1] + "' is not a key code (1 to " + std::to_string(key_count - 1) +
                        ") or a gamepad button's (" + std::to_string(gamepad_code_base) + " to " +
                        std::to_string(gamepad_code_base + gamepad_button_count - 1) + ")";
                return false;
            }
            l.kind = InputScriptLine::key;
            l.code = static_cast<int>(code);
            l.down = w[2] == "down";
        }
        out.push_back(std::move(l));
    }
    return true;
}

bool read_input_file(const std::string& path, std::string& text, std::string& error, const PipeWaits& waits) {
    ReadResult r = read_capped(path, max_input_script_bytes, waits);
    if (r.ok()) {
        // The caller's text is replaced only on success.
        text = std::move(r.bytes);
        return true;
    }
    // The size in this message is written out by hand and must change together with
    // max_input_script_bytes.
    if (r.status == ReadStatus::too_large) error = "the input file is over 16 MB: " + path;
    else error = "cannot read the input file " + path + (r.reason.empty() ? "" : ": " + r.reason);
    return false;
}

// The whole script is parsed before anything is stored, which is why a bad line leaves the
// existing events and sections alone.
bool ScriptedInput::load_script(const std::string& text, std::string& error) {
    std::vector<InputScriptLine> lines;
    if (!read_input_script(text, lines, error)) return false;
    // Starts at the last section already loaded, or -1 when there is none. Lines of a further
    // script that come before its first room line therefore join that last section.
    int section = static_cast<int>(sections_.size()) - 1;
    for (const InputScriptLine& l : lines) {
        Event e{l.frame, Event::key_down};
        switch (l.kind) {
        case InputScriptLine::room:
            sections_.push_back({l.name});
            ++section;
            continue;
        case InputScriptLine::focus_lost: e.type = Event::focus_lost; break;
        case InputScriptLine::touch:
            e.type = l.down ? Event::touch_down : Event::touch_up;
            e.code = l.code;
            e.a = l.x;
            e.b = l.y;
            break;
        case InputScriptLine::key:
            e.code = l.code;
            if (l.code >= gamepad_code_base) e.type = l.down ? Event::pad_down : Event::pad_up;
            else e.type = l.down ? Event::key_down : Event::key_up;
            break;
        }
        e.section = section;
        add(std::move(e));
    }
    return true;
}

// Both flags are rewritten on every call, so the last event for a button in a frame decides them.
// A down on a button already held gives no new press.
static void edge(ButtonState& b, bool down) {
    b.pressed = down && !b.down;
    b.released = !down && b.down;
    b.down = down;
}

void ScriptedInput::poll(InputState& s, int frame) {
    // Edges last one frame; held state carries over.
    s.clear_edges();
    // Must follow the clearing, which would otherwise wipe the edges these events set.
    apply(s, frame);
}

void ScriptedInput::apply(InputState& s, int frame) {
    // A section begins on the first frame run in its room: the room began on the frame before,
    // which is the section's frame 1 (in the room the run started in, frame 1 is this frame).
    int begun = -1;
    // At most one section begins per call, so two successive sections for the same room begin on
    // successive frames.
    if (next_section_ < sections_.size() && room_ && room_() == sections_[next_section_].room) {
        // If the first frame run in the room is 100, origin is 98: the section's frame 1 falls on
        // 99 and its frame 2 on 100. Both are applied on 100, and frame 3 follows on 101.
        sections_[next_section_].origin = frame <= 1 ? 0 : frame - 2;
        begun = static_cast<int>(next_section_++);
    }
    // Each part of the script plays until the next part begins.
    const int current = static_cast<int>(next_section_) - 1;
    // Events are scanned in the order they were added, not sorted by frame, so those applied in
    // the same call take effect in that order.
    for (const Event& e : events_) {
        if (e.section != current) continue;
        if (e.section < 0) {
            if (e.frame != frame) continue;
        } else {
            // The sum is 64-bit because origin is, so a large script frame added to a late origin
            // does not overflow.
            const int64_t at = sections_[static_cast<size_t>(e.section)].origin + e.frame;
            // What a section does on frames already gone when it began happens as it begins.
            if (at != frame && !(e.section == begun && at < frame)) continue;
        }
        apply_event(s, e);
    }
}

void ScriptedInput::apply_event(InputState& s, const Event& e) {
    {
        auto pad_button = [&](bool down) {
            int idx = e.code - gamepad_code_base;
            if (idx < 0 || idx >= gamepad_button_count) return;
            // A non-negative slot past the last pad wraps round to the first ones.
            auto& pad = s.pads[static_cast<size_t>(e.slot % gamepad_slots)];
            pad.connected = true;
            edge(pad.buttons[static_cast<size_t>(idx)], down);
            pad.analog[static_cast<size_t>(idx)] = down ? 1.f : 0.f;
        };
        switch (e.type) {
        case Event::key_down:
        case Event::key_up:
            if (e.code >= 0 && e.code < key_count) {
                bool down = e.type == Event::key_down;
                edge(s.keys[static_cast<size_t>(e.code)], down);
                if (down) {
                    s.last_key = e.code;
                    s.any_key_pressed = true;
                } else if (s.last_key == e.code) {
                    // Only releasing the latest key clears last_key. With 65 held and then 66
                    // pressed, releasing 65 leaves it at 66; releasing 66 sets it to 0 even if 65
                    // is still held.
                    s.last_key = 0;
                }
            }
            break;
        case Event::mouse_down:
        case Event::mouse_up:
            if (e.code >= 1 && e.code <= 3) edge(s.mouse[static_cast<size_t>(e.code - 1)], e.type == Event::mouse_down);
            break;
        case Event::mouse_move:
            s.mouse_window_x = e.a;
            s.mouse_window_y = e.b;
            break;
        case Event::wheel_up: ++s.wheel_up; break;
        case Event::wheel_down: ++s.wheel_down; break;
        case Event::pad_down: pad_button(true); break;
        case Event::pad_up: pad_button(false); break;
        case Event::pad_axis: {
            auto& pad = s.pads[static_cast<size_t>(e.slot % gamepad_slots)];
            pad.connected = true;
            int idx = e.code - gp::axislh;
            if (idx >= 0 && idx < 4) pad.axes[static_cast<size_t>(idx)] = static_cast<float>(e.a);
            break;
        }
        case Event::pad_analog: {
            auto& pad = s.pads[static_cast<size_t>(e.slot % gamepad_slots)];
            pad.connected = true;
            int idx = e.code - gamepad_code_base;
            if (idx >= 0 && idx < gamepad_button_count) {
                pad.analog[static_cast<size_t>(idx)] = static_cast<float>(e.a);
                // The button state follows the analog value here: above 0.5 is down, and exactly
                // 0.5 is up.
                edge(pad.buttons[static_cast<size_t>(idx)], e.a > 0.5);
            }
            break;
        }
        case Event::touch_down:
        case Event::touch_up:
            if (e.code >= 0 && e.code < 2) {
                auto& t = s.touch[static_cast<size_t>(e.code)];
                bool down = e.type == Event::touch_down;
                // A second down on a held point sets no new press but still updates the position
                // below, which is how a script drags a touch.
                t.pressed = down && !t.down;
                t.released = !down && t.down;
                t.down = down;
                t.gui_x = e.a;
                t.gui_y = e.b;
                s.real_touch = true;
            }
            break;
        case Event::text: s.typed += e.chars; break;
        // Only keys and mouse buttons are let go; pads and touches keep their state. The down
        // tests matter, because calling edge on a key already released this frame would erase its
        // released flag.
        case Event::focus_lost:
            // As in a window: every held key and button counts as let go.
            for (auto& k : s.keys)
                if (k.down) edge(k, false);
            for (auto& m : s.mouse)
                if (m.down) edge(m, false);
            s.last_key = 0;
            s.focus_lost = true;
            break;
        case Event::pad_connect: s.pads[static_cast<size_t>(e.slot % gamepad_slots)].connected = e.code != 0; break;
        }
    }
}

// Records the address instead of opening it; anything that is neither a web nor a file address is
// refused and not recorded.
bool NullSystem::open_url(const std::string& url) {
    if (!is_web_url(url) && !is_file_url(url)) return false;
    opened.push_back(url);
    return true;
}

std::string find_data_dir() {
    // The variable wins without a check that the folder exists; an empty value counts as unset.
    if (const char* e = std::getenv("VARNOK_DATA_DIR"); e && *e) return e;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder towards the root, so a program in a build subfolder
        // finds the data folder of a parent. Requiring "rooms" inside avoids stopping at an
        // unrelated "data" folder.
        for (fs::path p = exe.parent_path(); !p.empty(); p = p.parent_path()) {
            if (fs::is_directory(p / "data" / "rooms", ec)) return (p / "data").string();
            // The root's parent is the root itself, so without this break the loop would not end.
            if (p == p.root_path()) break;
        }
    }
    return "data";
}

std::string make_temp_dir(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable, zero-terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    char* r = mkdtemp(buf.data());
    // r points into buf, so the path is copied out before buf goes away. An empty string means the
    // folder could not be made.
    return r ? std::string(r) : std::string();
}

}  // namespace vk
