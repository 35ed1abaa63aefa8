#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/backend.hpp"
#include "runtime/files.hpp"
#include "runtime/null_renderer.hpp"

namespace vk {

// Headless twins of the backends: the whole game runs on them with no window, GPU or sound card.

class NullWindow : public Window {
public:
    int width() const override { return w_; }
    int height() const override { return h_; }
    void set_size(int w, int h) override { w_ = w; h_ = h; }
    int x() const override { return x_; }
    int y() const override { return y_; }
    void set_position(int x, int y) override { x_ = x; y_ = y; }
    bool fullscreen() const override { return full_; }
    void set_fullscreen(bool on) override { full_ = on; }
    std::string caption() const override { return caption_; }
    void set_caption(const std::string& c) override { caption_ = c; }
    int display_width() const override { return dw_; }
    int display_height() const override { return dh_; }
    void set_display_size(int w, int h) { dw_ = w; dh_ = h; }
    void set_vsync(bool on) override { vsync_ = on; }
    bool vsync() const override { return vsync_; }
    void present() override {}

private:
    int w_ = 1920, h_ = 1080, x_ = 0, y_ = 0, dw_ = 1920, dh_ = 1080;
    bool full_ = false, vsync_ = true;
    std::string caption_;
};

// One line of an input script that does something.
struct InputScriptLine {
    enum Kind { room, key, touch, focus_lost } kind = key;
    int line = 0;        // counted from 1
    int frame = 0;       // 1 and up
    int code = 0;        // key: a key code or gamepad button code; touch: the point, 0 or 1
    bool down = false;
    double x = 0, y = 0; // a touch's GUI position
    std::string name;    // room: the room's name
};

// The one reader of the input script format, for the check of varnok-headless and the parser of
// scripted input alike. Words are parted by spaces, tabs and carriage returns; a line of no words,
// or whose first word begins with '#', is skipped. Lines are "FRAME KEYCODE down|up" (FRAME 1 and
// up, a key code 1 to 255 or a gamepad button's), "FRAME touch 0|1 down X Y" and "FRAME touch 0|1
// up" (X and Y finite), "FRAME focus lost" and "room NAME", each with nothing more. False, with the
// line and what was wrong, on the first bad line.
bool read_input_script(const std::string& text, std::vector<InputScriptLine>& out, std::string& error);

// An input script of a whole day at 60 frames a second with a key change every frame is about 8 MB.
inline constexpr size_t max_input_script_bytes = 16u << 20;
// The one read of an `--input` file, for the game and varnok-headless alike: a regular file or a
// pipe read to its end, at most max_input_script_bytes. False, with a line saying why ("the input
// file F is over 16 MB", "cannot read the input file F: it is a folder"), for anything else.
bool read_input_file(const std::string& path, std::string& text, std::string& error, const PipeWaits& waits = {});

// Replays keyboard, mouse and gamepad events at given frames. Keys stay held until released.
//
// A script may be cut into sections by lines "room NAME": the frames of a section count from the
// game's arrival in that room, so that recordings of single rooms join into one script however long
// the rooms before them took. Frame 1 of a section is the frame on which the room began (events on it
// happen on the next frame, the first one run in the room); in a room the run started in, frame 1 is
// the first frame run, as in a script without sections. Sections begin one after another, each when
// the game is in its room after the one before began, and each part of the script (the lines before
// the first section too) plays until the next part begins: what a room's recording does after its
// exit does not reach the next room. The room is asked of `set_room_source`.
class ScriptedInput : public InputSource {
public:
    struct Event {
        int frame;
        enum Type { key_down, key_up, mouse_down, mouse_up, mouse_move, wheel_up, wheel_down, pad_down, pad_up,
                    pad_axis, pad_analog, touch_down, touch_up, text, pad_connect, focus_lost } type;
        int code = 0;         // key code, mouse button (1..3), pad control code, touch index
        double a = 0, b = 0;  // axis value / mouse or touch position (GUI units for touch)
        int slot = 0;
        std::u32string chars;
        int section = -1;     // -1: frames counted from the start of the run
    };
    void add(Event e) { events_.push_back(std::move(e)); }
    void key_down(int frame, int code) { add({frame, Event::key_down, code}); }
    void key_up(int frame, int code) { add({frame, Event::key_up, code}); }
    // Reads a script (read_input_script): key lines, touches in GUI units (a down again on a held
    // point moves it), the window losing the keyboard focus and "room NAME" (a new section); false
    // on a bad line, with nothing taken.
    bool load_script(const std::string& text, std::string& error);
    // The room the game is in now; sections wait for theirs.
    void set_room_source(std::function<std::string()> room) { room_ = std::move(room); }
    void poll(InputState& state, int frame) override;
    // What poll does after letting the last frame's edges go: this frame's events, over whatever
    // another source already put into the state.
    void apply(InputState& state, int frame);
    // How many sections have begun, and how many the script has.
    size_t sections_begun() const { return next_section_; }
    size_t section_count() const { return sections_.size(); }
    void set_vibration(int slot, double left, double right) override {
        if (slot >= 0 && slot < gamepad_slots) vibration[static_cast<size_t>(slot)] = {left, right};
    }
    std::array<std::pair<double, double>, gamepad_slots> vibration{};

private:
    struct Section {
        std::string room;
        int64_t origin = 0;  // the run's frame before the section's frame 1
    };
    void apply_event(InputState& state, const Event& e);
    std::vector<Event> events_;
    std::vector<Section> sections_;
    size_t next_section_ = 0;
    std::function<std::string()> room_;
};

class FakeClock : public Clock {
public:
    int64_t now_us() const override { return now_; }
    void sleep_us(int64_t us) override { now_ += us; }
    void advance_us(int64_t us) { now_ += us; }

private:
    int64_t now_ = 0;
};

class NullSystem : public System {
public:
    std::string language = "en-US";
    std::string store;  // no storefront, as on the desktop
    DateTime time{2026, 12, 26, 12, 0, 0, 6, 359};
    std::vector<std::string> opened, messages;
    std::string os_language() const override { return language; }
    std::string store_language() const override { return store; }
    DateTime local_time() const override { return time; }
    bool open_url(const std::string& url) override;
    void message(const std::string& text) override { messages.push_back(text); }
};

struct HeadlessOptions {
    std::string data_dir;   // empty: the shipped data folder found beside the executable or source
    std::string user_dir;   // empty: a fresh temporary folder
    bool audio = true;      // the bookkeeping audio twin
};

// Builds the headless backend set.
Backends make_headless_backends(const HeadlessOptions& o = {});

// The shipped data folder: $VARNOK_DATA_DIR for tests, else "data" beside the executable.
std::string find_data_dir();
// A new empty folder under the system's temporary folder.
std::string make_temp_dir(const std::string& prefix);

}  // namespace vk
