#pragma once
#include "runtime/backend.hpp"
#include "runtime/input_state.hpp"

namespace vk {

// Input that repeats every 120 frames: right for 60, left for 60, and a jump held for 5 frames
// every 45. The benchmarks of whole frames play with it.
class CyclingInput final : public InputSource {
public:
    void poll(InputState& s, int frame) override {
        auto set = [&s](int key, bool down) {
            ButtonState& b = s.keys[static_cast<size_t>(key)];
            b.pressed = down && !b.down;
            b.released = !down && b.down;
            b.down = down;
        };
        set(vkey::right, frame % 120 < 60);
        set(vkey::left, frame % 120 >= 60);
        set(vkey::up, frame % 45 < 5);
    }
    void set_vibration(int, double, double) override {}
};

}  // namespace vk
