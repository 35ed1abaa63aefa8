// The key/value record files (".nlkvp"). The input is one file's text. Properties: reading never
// stops the game (a malformed file gives an error); a record that reads and that the writer accepts
// reads back as the same record, and writing that gives the very same text again.
#include "editor/nlkvp.hpp"
#include "fuzz_support.hpp"

using namespace vk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::bytes_of(data, size);
    KvReadResult r = nlkvp_parse(text);
    if (!r.ok) {
        FUZZ_CHECK(!r.error.empty());
        FUZZ_CHECK(r.record.empty());
        return 0;
    }
    KvWriteResult w = nlkvp_serialise(r.record);
    if (!w.ok) return 0;
    KvReadResult again = nlkvp_parse(w.text);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.record == r.record);
    FUZZ_CHECK(nlkvp_serialise(again.record).text == w.text);
    return 0;
}
