#include "platform/headless.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace vk {

namespace fs = std::filesystem;

bool ScriptedInput::load_script(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        if (line.rfind("room ", 0) == 0) {
            std::string word, name, rest;
            if (!(ls >> word >> name) || ls >> rest) {
                error = "line " + std::to_string(n) + ": expected room NAME";
                return false;
            }
            sections_.push_back({name});
            continue;
        }
        const int section = static_cast<int>(sections_.size()) - 1;
        long frame = -1, code = -1;
        std::string what;
        if (line.find(" focus ") != std::string::npos) {
            std::string word, state;
            if (!(ls >> frame >> word >> state) || frame < 0 || word != "focus" || state != "lost") {
                error = "line " + std::to_string(n) + ": expected FRAME focus lost";
                return false;
            }
            add({static_cast<int>(frame), Event::focus_lost});
            events_.back().section = section;
            continue;
        }
        if (line.find(" touch ") != std::string::npos) {
            // "FRAME touch N down X Y" (a held point moves) or "FRAME touch N up", GUI units.
            std::string word;
            double x = 0, y = 0;
            bool ok = static_cast<bool>(ls >> frame >> word >> code >> what) && frame >= 0 && (code == 0 || code == 1) &&
                      (what == "up" || (what == "down" && ls >> x >> y));
            if (!ok) {
                error = "line " + std::to_string(n) + ": expected FRAME touch 0|1 down X Y | FRAME touch 0|1 up";
                return false;
            }
            add({static_cast<int>(frame), what == "down" ? Event::touch_down : Event::touch_up, static_cast<int>(code), x, y});
            events_.back().section = section;
            continue;
        }
        if (!(ls >> frame >> code >> what) || frame < 0 || code < 0 || (what != "down" && what != "up")) {
            error = "line " + std::to_string(n) + ": expected FRAME KEYCODE down|up";
            return false;
        }
        Event e{static_cast<int>(frame), what == "down" ? Event::key_down : Event::key_up, static_cast<int>(code)};
        if (code >= gamepad_code_base) e.type = what == "down" ? Event::pad_down : Event::pad_up;
        e.section = section;
        add(e);
    }
    return true;
}

static void edge(ButtonState& b, bool down) {
    b.pressed = down && !b.down;
    b.released = !down && b.down;
    b.down = down;
}

void ScriptedInput::poll(InputState& s, int frame) {
    // Edges last one frame; held state carries over.
    s.clear_edges();
    apply(s, frame);
}

void ScriptedInput::apply(InputState& s, int frame) {
    // A section begins on the first frame run in its room: the room began on the frame before,
    // which is the section's frame 1 (in the room the run started in, frame 1 is this frame).
    int begun = -1;
    if (next_section_ < sections_.size() && room_ && room_() == sections_[next_section_].room) {
        sections_[next_section_].origin = frame <= 1 ? 0 : frame - 2;
        begun = static_cast<int>(next_section_++);
    }
    // Each part of the script plays until the next part begins.
    const int current = static_cast<int>(next_section_) - 1;
    for (const Event& e : events_) {
        if (e.section != current) continue;
        if (e.section < 0) {
            if (e.frame != frame) continue;
        } else {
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
                edge(pad.buttons[static_cast<size_t>(idx)], e.a > 0.5);
            }
            break;
        }
        case Event::touch_down:
        case Event::touch_up:
            if (e.code >= 0 && e.code < 2) {
                auto& t = s.touch[static_cast<size_t>(e.code)];
                bool down = e.type == Event::touch_down;
                t.pressed = down && !t.down;
                t.released = !down && t.down;
                t.down = down;
                t.gui_x = e.a;
                t.gui_y = e.b;
                s.real_touch = true;
            }
            break;
        case Event::text: s.typed += e.chars; break;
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

bool NullSystem::open_url(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    opened.push_back(url);
    return true;
}

std::string find_data_dir() {
    if (const char* e = std::getenv("VARNOK_DATA_DIR"); e && *e) return e;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p = exe.parent_path(); !p.empty(); p = p.parent_path()) {
            if (fs::is_directory(p / "data" / "rooms", ec)) return (p / "data").string();
            if (p == p.root_path()) break;
        }
    }
    return "data";
}

std::string make_temp_dir(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    char* r = mkdtemp(buf.data());
    return r ? std::string(r) : std::string();
}

}  // namespace vk
