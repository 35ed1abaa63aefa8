/*
 * Records key changes by comparing the state after each poll with the last one written, and
 * replays them by applying a script over the inner source's state. In both, the inner source polls
 * first, since its result is what gets recorded or overlaid.
 */
#include "platform/recording_input.hpp"

#include <cerrno>
#include <cstring>

namespace vk {

bool RecordingInput::open(const std::string& path, std::string& error) {
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(out_, "# recorded input: FRAME KEYCODE down|up\n");
    std::fflush(out_);
    return true;
}

RecordingInput::~RecordingInput() {
    if (out_) std::fclose(out_);
}

void RecordingInput::poll(InputState& state, int frame) {
    inner_->poll(state, frame);
    if (!out_) return;
    bool wrote = false;
    for (int k = 0; k < key_count; ++k) {
        bool down = state.keys[static_cast<size_t>(k)].down;
        // A key down at frame 10 and up at 15 gives two lines, with none for the frames between.
        if (down == held_[static_cast<size_t>(k)]) continue;
        held_[static_cast<size_t>(k)] = down;
        std::fprintf(out_, "%d %d %s\n", frame, k, down ? "down" : "up");
        wrote = true;
    }
    if (wrote) std::fflush(out_);
}

bool ReplayInput::open(const std::string& path, std::string& error) {
    std::string text;
    if (!read_input_file(path, text, error)) return false;
    if (!script_.load_script(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void ReplayInput::poll(InputState& state, int frame) {
    inner_->poll(state, frame);
    script_.apply(state, frame);
}

}  // namespace vk
