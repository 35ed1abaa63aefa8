#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/globals.hpp"
#include "runtime/game.hpp"

namespace vk {

// The line-based text form that the save-game and settings files share: named sections, each a
// header line, its value lines and a blank line. Numbers are decimal text, flags 1 or 0 (a number
// above 0.5 reads as true), texts run to the end of their line, lists are a count line and one item
// per line. A reader takes every line as a possible header; a header it knows consumes its value
// lines, anything else consumes nothing, so comments, blanks and sections of other versions pass.

// Files larger than this are not read at all: a real save or settings file is a few kilobytes.
inline constexpr size_t save_text_max_bytes = 8u << 20;
// Items kept of one list; further items are still consumed, so the reading stays in step.
inline constexpr size_t save_text_max_list_items = 100000;

// A decimal number with optional blanks around it, an optional sign, fraction and exponent;
// nothing when the text is anything else or the number is not finite.
std::optional<double> parse_save_number(std::string_view text);
// The number at the start of the text (after blanks), ignoring what follows it.
std::optional<double> parse_leading_number(std::string_view text);
// Whole numbers without a fraction, others in their shortest form that reads back exactly. A value
// that is not finite is written as 0.
std::string format_save_number(double v);

// The lines of a save-area file, or nothing when it is missing, unreadable or larger than
// save_text_max_bytes (said once in game.log with `what` naming the file's role).
std::optional<std::vector<std::string>> read_save_text_lines(Game& g, const std::string& name,
                                                             const std::string& what);

// Walks the lines of a file in the shared form. Every read consumes as the format says and never
// past the last line; at the end each read answers nothing.
class SaveTextReader {
public:
    explicit SaveTextReader(std::vector<std::string> lines, size_t start = 0)
        : lines_(std::move(lines)), pos_(start) {}

    bool at_end() const { return pos_ >= lines_.size(); }
    size_t remaining() const { return at_end() ? 0 : lines_.size() - pos_; }
    // The next line taken whole as a possible header, without its trailing blanks.
    std::string header();
    // One value line: as text (exactly as written), or as a number (nothing when it is no number).
    std::optional<std::string> text();
    std::optional<double> number();
    // A list: its count line, then that many items (fewer when the file ends first). A count that
    // is no number, or below 1, reads as an empty list.
    std::vector<std::string> text_list();
    // The count line of a list, clamped to the lines that remain; nothing at the end of the file.
    std::optional<size_t> count();

private:
    std::vector<std::string> lines_;
    size_t pos_;
};

// Builds a file in the shared form.
class SaveTextWriter {
public:
    void line(const std::string& s) {
        out_ += s;
        out_ += '\n';
    }
    void blank() { out_ += '\n'; }
    // A section: its header, its value line or lines, and the blank line after it.
    void section(const std::string& header, const std::string& value);
    void section(const std::string& header, double value) { section(header, format_save_number(value)); }
    void section_flag(const std::string& header, bool value) { section(header, value ? "1" : "0"); }
    void section_list(const std::string& header, const std::vector<std::string>& items);
    void section_numbers(const std::string& header, const std::vector<double>& values);
    const std::string& text() const { return out_; }

private:
    std::string out_;
};

// One section that carries one global: a number (real or whole, clamped into [lo, hi] on reading),
// a flag, a text or a text list, chosen by the member's type. Sections without a member are read
// and not used (their value line is consumed) and written with `fixed_text`.
struct GlobalSection {
    using Member = std::variant<std::monostate, double Globals::*, int Globals::*, int64_t Globals::*,
                                bool Globals::*, std::string Globals::*, std::vector<std::string> Globals::*>;
    const char* header;
    Member member;
    double lo = -1e15, hi = 1e15;
    // A text read is taken only when this says yes (empty: any text of one line).
    bool (*accept)(Game&, const std::string&) = nullptr;
    const char* fixed_text = "";
};

// Writes the section from the globals.
void write_global_section(SaveTextWriter& w, const GlobalSection& s, const Globals& gl);
// Reads the section's value lines (the header was consumed) into the globals. A value that is no
// number, a text that is not accepted, or the end of the file leaves the global as it was.
void read_global_section(Game& g, SaveTextReader& r, const GlobalSection& s);

}  // namespace vk
