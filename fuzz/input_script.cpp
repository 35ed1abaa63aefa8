// The `--input` scripts of varnok-headless, through the parser the tool uses. Properties: a script
// is taken or refused the same with CRLF line ends, and a taken one plays the same frames either way.
#include <vector>

#include "fuzz_support.hpp"
#include "platform/headless.hpp"

using namespace vk;

namespace {

constexpr int frames_played = 120;

// Every line ending in CR LF (a line that already has its CR keeps just that one).
std::string with_crlf(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        out.append(text, start, end - start);
        if (end == start || text[end - 1] != '\r') out += '\r';
        if (nl == std::string::npos) break;
        out += '\n';
        start = nl + 1;
    }
    return out;
}

// What the script's events do to the keys and pads, frame by frame.
std::vector<bool> played(ScriptedInput& in) {
    std::vector<bool> out;
    InputState s;
    for (int f = 0; f <= frames_played; ++f) {
        in.poll(s, f);
        for (const ButtonState& k : s.keys) out.insert(out.end(), {k.down, k.pressed, k.released});
        for (const GamepadState& p : s.pads)
            for (const ButtonState& b : p.buttons) out.insert(out.end(), {b.down, b.pressed, b.released});
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::bytes_of(data, size);
    ScriptedInput a, b;
    std::string error_a, error_b;
    const bool ok_a = a.load_script(text, error_a);
    const bool ok_b = b.load_script(with_crlf(text), error_b);
    FUZZ_CHECK(ok_a == ok_b);
    FUZZ_CHECK(ok_a || !error_a.empty());
    if (!ok_a) return 0;
    FUZZ_CHECK(played(a) == played(b));
    return 0;
}
