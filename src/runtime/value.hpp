#pragma once
#include <string>
#include <variant>
#include <cstdint>

namespace vk {

// A dynamic value as content files carry them: a real number or a text. Flags and whole numbers
// travel as reals; above 0.5 reads as true.
struct Value {
    std::variant<double, std::string> v{0.0};

    Value() = default;
    Value(double d) : v(d) {}
    Value(int i) : v(static_cast<double>(i)) {}
    Value(int64_t i) : v(static_cast<double>(i)) {}
    Value(bool b) : v(b ? 1.0 : 0.0) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}

    bool is_string() const { return std::holds_alternative<std::string>(v); }
    bool is_real() const { return std::holds_alternative<double>(v); }
    // A text reads as its leading number, or 0.
    double real() const;
    bool truthy() const { return real() > 0.5; }
    // A real is written without trailing zeros ("3", "0.25").
    std::string text() const;
    bool operator==(const Value&) const = default;
};

// Writes a real the way content and save files expect: whole numbers without decimals,
// others with up to six significant decimals.
std::string format_real(double d);

}  // namespace vk
