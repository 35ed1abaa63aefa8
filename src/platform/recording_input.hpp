#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/headless.hpp"
#include "runtime/input_state.hpp"

namespace vk {

// Passes another input source through and writes every key change it reports as the lines
// "FRAME KEYCODE down" / "FRAME KEYCODE up" that scripted input reads back, so that one
// play-through becomes a replayable input file. Lines are flushed as they are written, so a
// window closed mid-room keeps what was played.
class RecordingInput : public InputSource {
public:
    // False, with a message, when the file cannot be written.
    bool open(const std::string& path, std::string& error);
    explicit RecordingInput(std::shared_ptr<InputSource> inner) : inner_(std::move(inner)) {}
    ~RecordingInput() override;
    void poll(InputState& state, int frame) override;
    void set_vibration(int slot, double left, double right) override { inner_->set_vibration(slot, left, right); }
    void set_window_size(int w, int h) override { inner_->set_window_size(w, h); }

private:
    std::shared_ptr<InputSource> inner_;
    std::FILE* out_ = nullptr;
    std::array<bool, key_count> held_{};
};

// Plays an input file over another source: the game in its window replays a recording frame by
// frame as varnok-headless does, while the window's own events (closing it, a key pressed) still
// arrive.
class ReplayInput : public InputSource {
public:
    explicit ReplayInput(std::shared_ptr<InputSource> inner) : inner_(std::move(inner)) {}
    // The source played over, when it exists only after the file was read.
    void set_inner(std::shared_ptr<InputSource> inner) { inner_ = std::move(inner); }
    // False, with a message, when the file cannot be read (read_input_file) or has a bad line.
    bool open(const std::string& path, std::string& error);
    ScriptedInput& script() { return script_; }
    void poll(InputState& state, int frame) override;
    void set_vibration(int slot, double left, double right) override { inner_->set_vibration(slot, left, right); }
    void set_window_size(int w, int h) override { inner_->set_window_size(w, h); }

private:
    std::shared_ptr<InputSource> inner_;
    ScriptedInput script_;
};

}  // namespace vk
