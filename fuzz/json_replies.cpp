// The JSON reader of web service replies. The input is one reply body. Properties: reading never
// stops the game (a malformed reply gives an error and no value); a value that reads is written
// back as text that reads as the same value, and writing that gives the very same text again.
#include "fuzz_support.hpp"
#include "runtime/json.hpp"

using namespace vk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::bytes_of(data, size);
    JsonReadResult r = json_parse(text);
    if (!r.ok) {
        FUZZ_CHECK(!r.error.empty());
        FUZZ_CHECK(r.value == JsonValue{});
        return 0;
    }
    const std::string out = json_serialise(r.value);
    JsonReadResult again = json_parse(out);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.value == r.value);
    FUZZ_CHECK(json_serialise(again.value) == out);
    return 0;
}
