#pragma once
// The key/value record files (".nlkvp"): a line-based text format of one record of named members
// with typed values (number, int64, bool, string), nested records and arrays, the depth of each
// line given by its leading tabs. The format knows nothing of what it stores.
//
// Reading never stops the game: an unknown type word, a file that ends inside a member, a count
// larger than the file could hold, nesting deeper than `nlkvp_max_depth` or a number that is not a
// plain decimal gives an error that the caller handles (skips the campaign, uses an empty record).
// Writing refuses, instead of writing a file that would read back as something else, a member
// name with a line break or a tab and a text value with a line break.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vk {

struct KvValue;
// Members in their own order; a later member of the same name replaces an earlier one on reading.
using KvStruct = std::vector<std::pair<std::string, KvValue>>;
using KvArray = std::vector<KvValue>;

struct KvValue {
    std::variant<double, int64_t, bool, std::string, KvStruct, KvArray> v;

    KvValue() : v(0.0) {}
    KvValue(double d) : v(d) {}
    KvValue(int i) : v(static_cast<double>(i)) {}
    KvValue(int64_t i) : v(i) {}
    KvValue(bool b) : v(b) {}
    KvValue(std::string s) : v(std::move(s)) {}
    KvValue(const char* s) : v(std::string(s)) {}
    KvValue(KvStruct s) : v(std::move(s)) {}
    KvValue(KvArray a) : v(std::move(a)) {}

    const double* number() const { return std::get_if<double>(&v); }
    const int64_t* int64() const { return std::get_if<int64_t>(&v); }
    const bool* boolean() const { return std::get_if<bool>(&v); }
    const std::string* text() const { return std::get_if<std::string>(&v); }
    const KvStruct* record() const { return std::get_if<KvStruct>(&v); }
    const KvArray* array() const { return std::get_if<KvArray>(&v); }
    KvStruct* record() { return std::get_if<KvStruct>(&v); }
    KvArray* array() { return std::get_if<KvArray>(&v); }

    bool operator==(const KvValue& o) const { return v == o.v; }
};

// The member of a record by name (the last one of that name), or nullptr.
const KvValue* kv_get(const KvStruct& s, const std::string& name);
// Sets a member, replacing one of the same name in place, else appending it.
void kv_set(KvStruct& s, const std::string& name, KvValue value);

inline constexpr int nlkvp_max_depth = 64;
// Files are read whole up to this size; a larger one is refused.
inline constexpr size_t nlkvp_max_file_bytes = 8u << 20;

struct KvReadResult {
    bool ok = false;
    KvStruct record;
    std::string error;  // what was wrong and on which line (1-based), when not ok
};

// The record a file's text holds (the top record at depth 0).
KvReadResult nlkvp_parse(const std::string& text);

struct KvWriteResult {
    bool ok = false;
    std::string text;
    std::string error;
};
// The text of a record at depth 0, with no line break after its last line.
KvWriteResult nlkvp_serialise(const KvStruct& record);

class FileSystem;
// Reads a file through the game's folders (user first, then data). A missing, oversized or
// malformed file gives an error.
KvReadResult nlkvp_read_file(const FileSystem& fs, const std::string& path);
// Writes atomically into the user folder; false (the old file untouched) when the record was
// refused or the write failed, with the reason in *error.
bool nlkvp_write_file(FileSystem& fs, const std::string& path, const KvStruct& record, std::string* error = nullptr);

// Strict decimal numbers: optional blanks or tabs before, an optional sign, digits with an optional
// fraction and exponent, nothing after but blanks, and a finite value. Shared with the level file.
std::optional<double> parse_strict_number(const std::string& s);
// The shortest text that reads back as exactly the same double (whole numbers without a fraction).
std::string format_number(double v);

}  // namespace vk
