/*
 * Turns the lines of save-game and settings files into values and back. Reading starts with
 * read_save_text_lines, whose lines a SaveTextReader walks with one shared position: header()
 * takes a line, then the value reads take the lines that belong to it, so calls must follow the
 * order of the file. SaveTextWriter goes the other way and appends sections to one string.
 * read_global_section and write_global_section sit on top and let the type of a Globals member
 * pick the matching read or write.
 */
#include "core/save_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace vk {

namespace {

// Compares the characters directly because std::isspace depends on the locale and is undefined for
// negative char values, which UTF-8 bytes can be.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The result points into the caller's text, so it must not outlive that text.
std::string_view trim_view(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Parses a number at the start of s; `used` tells how many characters it took. Only the plain
// decimal form: no hexadecimal, no "inf" or "nan".
std::optional<double> number_prefix(std::string_view s, size_t& used) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // from_chars takes no '+' and would read "inf", "nan" and "0x..." forms: look before handing over.
    if (i >= s.size()) return std::nullopt;
    // "0x10" passes this test on its first 0, but the conversion stops at the x:
    // parse_leading_number then gives 0 and parse_save_number nothing.
    bool digit_first = s[i] >= '0' && s[i] <= '9';
    bool point_then_digit = s[i] == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9';
    if (!digit_first && !point_then_digit) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    // A number too large for a double, such as 1e999, ends here too, with `used` left unchanged.
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    // Counted from the start of s, so a sign is included: "-2.5e3" gives 6 and the value -2500.
    used = static_cast<size_t>(r.ptr - s.data());
    return negative ? -v : v;
}

}  // namespace

std::optional<double> parse_save_number(std::string_view text) {
    std::string_view s = trim_view(text);
    size_t used = 0;
    auto v = number_prefix(s, used);
    // The trimmed text must be used up: "12 " gives 12, while "12px" uses 2 of its 4 characters
    // and gives nothing.
    if (!v || used != s.size()) return std::nullopt;
    return v;
}

std::optional<double> parse_leading_number(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    size_t used = 0;
    return number_prefix(s, used);
}

std::string format_save_number(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == 0) return "0";  // also for -0
    // The bound keeps the cast inside int64_t. 3.0 becomes "3", while 1e15 goes to to_chars and
    // becomes "1e+15"; parse_save_number reads both forms.
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::optional<std::vector<std::string>> read_save_text_lines(Game& g, const std::string& name,
                                                             const std::string& what) {
    ReadResult r = g.files().read_bounded(name, save_text_max_bytes);
    switch (r.status) {
    case ReadStatus::ok: return split_lines(r.bytes);
    // A missing file gives the same empty answer as a failed read, but no log line.
    case ReadStatus::missing: return std::nullopt;
    case ReadStatus::too_large:
        g.log(what + " " + name + " is too large to be a real one; it is left alone and not read");
        return std::nullopt;
    case ReadStatus::failed: break;
    }
    g.log(what + " " + name + " cannot be read");
    return std::nullopt;
}

// ---------------------------------------------------------------- reader

std::string SaveTextReader::header() {
    // The end of the file and a blank line both give an empty text, so a caller needs at_end() to
    // tell them apart.
    if (at_end()) return {};
    std::string_view s = lines_[pos_++];
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::optional<std::string> SaveTextReader::text() {
    if (at_end()) return std::nullopt;
    return lines_[pos_++];
}

std::optional<double> SaveTextReader::number() {
    if (at_end()) return std::nullopt;
    // The position moves on before the parse, so a line that is no number is consumed as well.
    return parse_save_number(lines_[pos_++]);
}

std::optional<size_t> SaveTextReader::count() {
    if (at_end()) return std::nullopt;
    auto n = number();
    if (!n || *n < 1) return size_t{0};
    // A count larger than the file can hold reads what is there.
    double left = static_cast<double>(remaining());
    // Rounds to the nearest whole number, so 2.5 gives 3; a count of 500 with 20 lines left gives
    // 20. Taking the minimum before the cast also keeps a huge count from overflowing size_t.
    return static_cast<size_t>(std::min(std::floor(*n + 0.5), left));
}

std::vector<std::string> SaveTextReader::text_list() {
    std::vector<std::string> out;
    auto n = count();
    if (!n) return out;
    for (size_t k = 0; k < *n; ++k) {
        auto item = text();
        if (!item) break;
        if (out.size() < save_text_max_list_items) out.push_back(std::move(*item));
    }
    return out;
}

// ---------------------------------------------------------------- writer

namespace {

// A text never holds a line break in the file: one would shift every line after it.
std::string one_line(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

// Only the value is cleaned, so the header itself must not hold a line break. An empty value still
// gets its own line, which keeps the reader in step.
void SaveTextWriter::section(const std::string& header, const std::string& value) {
    line(header);
    line(one_line(value));
    blank();
}

void SaveTextWriter::section_list(const std::string& header, const std::vector<std::string>& items) {
    line(header);
    line(std::to_string(items.size()));
    for (const std::string& s : items) line(one_line(s));
    blank();
}

void SaveTextWriter::section_numbers(const std::string& header, const std::vector<double>& values) {
    line(header);
    line(std::to_string(values.size()));
    for (double v : values) line(format_save_number(v));
    blank();
}

// ---------------------------------------------------------------- sections of globals

void write_global_section(SaveTextWriter& w, const GlobalSection& s, const Globals& gl) {
    std::visit(
        [&](auto m) {
            using M = decltype(m);
            // `m` is a copy, so M has no const or reference and these exact type tests can match.
            // The last branch takes double, int and int64_t members.
            if constexpr (std::is_same_v<M, std::monostate>) w.section(s.header, std::string(s.fixed_text));
            else if constexpr (std::is_same_v<M, bool Globals::*>) w.section_flag(s.header, gl.*m);
            else if constexpr (std::is_same_v<M, std::string Globals::*>) w.section(s.header, gl.*m);
            else if constexpr (std::is_same_v<M, std::vector<std::string> Globals::*>) w.section_list(s.header, gl.*m);
            else w.section(s.header, static_cast<double>(gl.*m));
        },
        s.member);
}

void read_global_section(Game& g, SaveTextReader& r, const GlobalSection& s) {
    Globals& gl = g.state<Globals>();
    std::visit(
        [&](auto m) {
            using M = decltype(m);
            if constexpr (std::is_same_v<M, std::monostate>) {
                r.text();
            } else if constexpr (std::is_same_v<M, std::string Globals::*>) {
                auto t = r.text();
                // A refused text has been consumed all the same, so the next section still starts
                // at the right line.
                if (t && (!s.accept || s.accept(g, *t))) gl.*m = std::move(*t);
            } else if constexpr (std::is_same_v<M, std::vector<std::string> Globals::*>) {
                // The list is assigned whatever was read, so an unusable count line leaves it
                // empty.
                gl.*m = r.text_list();
            } else if constexpr (std::is_same_v<M, bool Globals::*>) {
                if (auto v = r.number()) gl.*m = *v > 0.5;
            } else if constexpr (std::is_same_v<M, double Globals::*>) {
                if (auto v = r.number()) gl.*m = std::clamp(*v, s.lo, s.hi);
            } else {
                using T = std::remove_reference_t<decltype(gl.*m)>;
                // Whole numbers also stay inside what their type holds.
                double lo = std::max(s.lo, static_cast<double>(std::numeric_limits<T>::min()));
                // The int64_t maximum rounds up to 2^63 as a double, which no longer fits the
                // type; half of it does. An int is therefore capped at 1073741823.
                double hi = std::min(s.hi, static_cast<double>(std::numeric_limits<T>::max() / 2));
                // Clamping comes first because llround needs a value its result type can hold.
                // Halves round away from zero: 2.5 gives 3.
                if (auto v = r.number()) gl.*m = static_cast<T>(std::llround(std::clamp(*v, lo, hi)));
            }
        },
        s.member);
}

}  // namespace vk
