// The JSON reader of service replies: what it takes, what it refuses, and a seeded mutation run
// over the committed fuzz seeds (fuzz/seeds/json_replies) with the fuzz target's properties.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/json.hpp"
#include "runtime/random.hpp"

namespace vk {
namespace {

TEST(JsonReader, ReadsRepliesAndTheirMembers) {
    JsonReadResult r = json_parse(R"( {"data":[{"id":41,"name":"A\u00e9\ud83d\ude00","modfile":{"download":{"binary_url":"https://x/y"}}}],
                                    "n":-1.5e2, "t":true, "z":null} )");
    ASSERT_TRUE(r.ok) << r.error;
    const JsonValue* data = r.value.get("data");
    ASSERT_TRUE(data && data->is_array());
    const JsonValue& mod = data->items.at(0);
    EXPECT_EQ(mod.integer_at("id", 1, 1000), 41);
    EXPECT_EQ(mod.string_at("name"), "A\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(mod.get("modfile")->get("download")->string_at("binary_url"), "https://x/y");
    EXPECT_EQ(r.value.get("n")->number, -150);
    // A member that is there but unusable reads as false, just as a wrong type does: n is -150,
    // outside 0 to 10.
    EXPECT_FALSE(r.value.integer_at("n", 0, 10)) << "out of the range asked";
    EXPECT_FALSE(mod.integer_at("name", 0, 10)) << "not a number";
    EXPECT_TRUE(r.value.get("z")->is_null());
    EXPECT_EQ(r.value.get("missing"), nullptr);
    EXPECT_EQ(data->get("x"), nullptr) << "an array has no members";
}

TEST(JsonReader, RefusesWhatIsNotStrictJson) {
    // The last entry gives its length, 5, because a plain literal would end at the embedded zero
    // byte and test an unclosed string instead.
    const std::vector<std::string> bad = {
        "", " ", "{", "}", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "'x'", "01", "1.", ".5", "-", "1e", "+1",
        "NaN", "Infinity", "1e999", "tru", "nul", "[1] 2", "\"a\nb\"", "\"\\x\"", "\"\\ud800\"", "\"\\udc00x\"",
        "\"\\ud800\\u0041\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xff\"", "\"abc", "{\"a\":1,\"a\":2}", "[\"\\u12\"]",
        std::string("\"a\0b\"", 5)};
    for (const std::string& t : bad) {
        JsonReadResult r = json_parse(t);
        EXPECT_FALSE(r.ok) << "took: " << t;
        EXPECT_FALSE(r.error.empty());
        // A refusal must leave the value as a default one, so no half-read tree reaches a caller
        // who skips the ok check.
        EXPECT_EQ(r.value, JsonValue{});
    }
}

TEST(JsonReader, KeepsToItsLimits) {
    // The two depths sit on either side of the default nesting limit: 64 open brackets pass, 65 do
    // not.
    std::string deep(65, '[');
    deep += std::string(65, ']');
    EXPECT_FALSE(json_parse(deep).ok);
    EXPECT_TRUE(json_parse(std::string(64, '[') + std::string(64, ']')).ok);
    JsonLimits small;
    // The text is 13 bytes long, three over this limit.
    small.max_bytes = 10;
    EXPECT_FALSE(json_parse("[1,2,3,4,5,6]", small).ok);
    small.max_bytes = 1000;
    // The array counts as a value itself, so [1,2,3] makes exactly 4 and [1,2,3,4] makes 5.
    small.max_values = 4;
    EXPECT_FALSE(json_parse("[1,2,3,4]", small).ok);
    EXPECT_TRUE(json_parse("[1,2,3]", small).ok);
}

std::vector<std::string> seeds() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VARNOK_SOURCE_DIR) / "fuzz/seeds/json_replies")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(ss.str());
    }
    return out;
}

TEST(JsonReader, MutatedRepliesReadBackAsWritten) {
    Rng rng(54);
    static const char* const bits[] = {"{", "}", "[", "]", ",", ":", "\"", "\\u", "\\ud83d", "-", "e9", "0", "null", "\xc3", " "};
    int read = 0;
    const std::vector<std::string> all = seeds();
    ASSERT_GE(all.size(), 5u);
    for (const std::string& seed : all) {
        ASSERT_TRUE(json_parse(seed).ok) << seed;
        for (int i = 0; i < 2000; ++i) {
            std::string t = seed;
            // The count n is drawn once, before the loop. An erase can empty the text, and the
            // check for that keeps the index draw from getting an upper bound of -1.
            for (int k = 0, n = 1 + static_cast<int>(rng.irandom(3)); k < n && !t.empty(); ++k) {
                const size_t at = static_cast<size_t>(rng.irandom(static_cast<int64_t>(t.size()) - 1));
                switch (rng.irandom(3)) {
                case 0: t[at] = static_cast<char>(rng.irandom(255)); break;
                case 1: t.erase(at, 1 + static_cast<size_t>(rng.irandom(5))); break;
                // The bound given to irandom is itself a possible result, so 14 reaches the last
                // of the 15 bits; a change to the list must change this number too.
                default: t.insert(at, bits[rng.irandom(14)]); break;
                }
            }
            JsonReadResult r = json_parse(t);
            if (!r.ok) {
                EXPECT_FALSE(r.error.empty());
                continue;
            }
            ++read;
            // Two properties are checked: the written text reads back to an equal value, and
            // writing that value again gives the same text byte for byte.
            const std::string out = json_serialise(r.value);
            JsonReadResult again = json_parse(out);
            ASSERT_TRUE(again.ok) << out;
            EXPECT_EQ(again.value, r.value);
            EXPECT_EQ(json_serialise(again.value), out);
        }
    }
    // Without this floor the test would pass even if every mutation were refused and the round
    // trip never ran.
    EXPECT_GT(read, 100) << "the mutations keep some replies readable";
}

}  // namespace
}  // namespace vk
