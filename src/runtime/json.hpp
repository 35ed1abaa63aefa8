#pragma once
// A strict JSON reader for replies of web services (RFC 8259): one value, with white space around
// it and nothing else. Text that is not valid UTF-8, an escape that names a lone surrogate, a
// control byte inside a string, a number beyond the range of a double, a key given twice in one
// object, and input over the limits (bytes, nesting depth, values in all) are refused with a
// reason, never half read. Member order is kept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vk {

struct JsonValue {
    enum class Type { null, boolean, number, string, array, object };
    Type type = Type::null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    bool is_null() const { return type == Type::null; }
    bool is_number() const { return type == Type::number; }
    bool is_string() const { return type == Type::string; }
    bool is_array() const { return type == Type::array; }
    bool is_object() const { return type == Type::object; }
    // The member of an object, or nullptr (also when this is no object).
    const JsonValue* get(std::string_view key) const;
    // A member that is a string, or nothing.
    std::optional<std::string> string_at(std::string_view key) const;
    // A member that is a whole number within [lo, hi], or nothing.
    std::optional<int64_t> integer_at(std::string_view key, int64_t lo, int64_t hi) const;
    bool operator==(const JsonValue&) const = default;
};

struct JsonLimits {
    size_t max_bytes = 8u << 20;
    int max_depth = 64;
    size_t max_values = 200000;
};

struct JsonReadResult {
    bool ok = false;
    JsonValue value;
    std::string error;  // where and why, when not ok
};

JsonReadResult json_parse(std::string_view text, const JsonLimits& limits = {});
// Compact JSON text of a value (strings escaped, numbers in their shortest exact form).
std::string json_serialise(const JsonValue& v);

}  // namespace vk
