// The input check of varnok-headless against the scripted input's parser: one reader of the
// format serves both, so they agree on every text. The first two bytes are the run's length in
// frames. Properties: a script the check takes loads; a script that loads passes the check of a
// run long enough for all its frames; a refusal names its line.
#include <climits>

#include "fuzz_support.hpp"
#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

using namespace vk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int64_t frames = data[0] | (data[1] << 8);
    const std::string text = fuzz::bytes_of(data + 2, size - 2);
    std::string check_error, long_error, load_error;
    const bool checked = check_input_script(text, frames, check_error);
    const bool checked_long = check_input_script(text, INT_MAX, long_error);
    ScriptedInput in;
    const bool loaded = in.load_script(text, load_error);
    if (checked) FUZZ_CHECK(loaded);
    FUZZ_CHECK(loaded == checked_long);
    if (!loaded) {
        FUZZ_CHECK(load_error == long_error);
        FUZZ_CHECK(load_error.rfind("line ", 0) == 0 || load_error.rfind("more lines", 0) == 0);
    }
    if (!checked) FUZZ_CHECK(check_error.rfind("line ", 0) == 0 || check_error.rfind("more lines", 0) == 0);
    return 0;
}
