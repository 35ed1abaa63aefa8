// The key/value record files: a reader over a list of lines with a cursor, and a writer that builds
// the same lines. See nlkvp.hpp for what either refuses.
//
// The cursor model: every member occupies a key line, a type line and its value lines; after a
// member the cursor moves one line on. A nested record ends at the first line with fewer tabs than
// its depth (its end line, which the parent's move then steps over) or at the end of the file. An
// empty nested record writes one empty line as its value, which ends it at once.
#include "editor/nlkvp.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "runtime/files.hpp"

namespace vk {

// Searches from the back, so where a name occurs twice the later member answers; null when the
// name is absent. The pointer aims into the record itself, so don't keep it across a change to
// that record.
const KvValue* kv_get(const KvStruct& s, const std::string& name) {
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

// Replaces an existing member in place, so it keeps its position and with it its place in the
// written file; a new name goes to the end.
void kv_set(KvStruct& s, const std::string& name, KvValue value) {
    for (auto& [k, v] : s)
        if (k == name) {
            v = std::move(value);
            return;
        }
    s.emplace_back(name, std::move(value));
}

// Accepts a decimal only if the whole trimmed text is one: "1.5.2" stops at the second dot and is
// refused, as is "1e999", which is out of range. Trimming takes leading tabs too, so the reader
// can pass an indented line as it stands.
std::optional<double> parse_strict_number(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    // std::from_chars does not take a leading plus sign, so it is skipped here.
    if (a < b && s[a] == '+') ++a;
    if (a == b) return std::nullopt;
    // Only the characters of a plain decimal: no "inf", "nan" or hexadecimal forms.
    bool digit = false;
    for (size_t i = a; i < b; ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+') return std::nullopt;
    }
    // Refuses text made of permitted characters alone, such as "-" or "e".
    if (!digit) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data() + a, s.data() + b, v, std::chars_format::general);
    if (ec != std::errc() || p != s.data() + b || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Without a precision, std::to_chars gives the shortest text that reads back as the same double:
// 0.1 becomes "0.1" and 1e21 becomes "1e+21", both of which parse_strict_number accepts. Negative
// zero is written as "0" and loses its sign.
std::string format_number(double v) {
    if (v == 0) return "0";
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

namespace {

// Counts tabs anywhere in the line, not just the leading ones; read_record uses it to find a
// record's end, and strip then checks that the tabs really lead.
int count_tabs(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\t';
    return n;
}

// More than d tabs also pass; the extra ones stay in the stripped text, so a string value may
// itself begin with tabs.
bool leading_tabs(const std::string& s, int d) {
    if (static_cast<int>(s.size()) < d) return false;
    for (int i = 0; i < d; ++i)
        if (s[static_cast<size_t>(i)] != '\t') return false;
    return true;
}

// Keeps the empty piece after a final line break, because it can be a value: "name\nstring\n"
// gives three lines, the last being the empty string of "name". Empty text gives no lines at all.
// One carriage return is dropped per line, so files with Windows line ends read the same.
std::vector<std::string> split_keep_last(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Thrown inside the reader only and turned into a result; never leaves this file.
struct ParseError {
    std::string what;
};

// Holds the cursor i shared by all read methods. Each leaves it on the last line it used, and its
// caller moves it on; a record that runs to the end of the file leaves it at n(), so check it
// before using lines[i].
struct Reader {
    std::vector<std::string> lines;
    size_t i = 0;
    // Counts open records and arrays together. It is not lowered when a ParseError passes through,
    // so a reader is of no further use after a failure.
    int nesting = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw ParseError{what + " (line " + std::to_string(i + 1) + ")"};
    }
    size_t n() const { return lines.size(); }
    // The line at the cursor with its first d characters (tabs) removed.
    std::string strip(int d) {
        const std::string& s = lines[i];
        if (!leading_tabs(s, d)) fail("a line lacks its " + std::to_string(d) + " leading tabs");
        return s.substr(static_cast<size_t>(d));
    }
    // Bounds the recursion of read_record and read_value, so a deeply nested file ends in an error
    // instead of using up the stack.
    void enter() {
        if (++nesting > nlkvp_max_depth) fail("nesting deeper than " + std::to_string(nlkvp_max_depth));
    }
    void advance_to_value_line(const char* what) {
        ++i;
        if (i >= n()) fail(std::string("the file ends before ") + what);
    }
    // The whole line must be the number, so "3x" and "-1" both fail. The check against the
    // remaining lines comes before the callers reserve space, which keeps a short file with a huge
    // count from asking for huge memory. The cursor stays on the count line.
    size_t read_count(int d) {
        const std::string t = strip(d);
        int64_t c = -1;
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), c);
        if (ec != std::errc() || p != t.data() + t.size() || c < 0) fail("a count is no whole number: \"" + t + "\"");
        // Every element takes at least one further line, so a larger count cannot be honoured.
        if (static_cast<uint64_t>(c) > n() - i) fail("a count of " + t + " is more than the file holds");
        return static_cast<size_t>(c);
    }

    // For the lines "a", "struct", "\tb", "\tnumber", "\t5", "", "c", the inner call at depth 1
    // reads b and stops on the empty line, which has 0 tabs. The outer call stores a, steps over
    // that line and goes on with c.
    void read_record(int d, KvStruct& out) {
        enter();
        while (i < n()) {
            const std::string& line = lines[i];
            if (count_tabs(line) < d) break;
            // An empty last line (a final line break) ends the file's records.
            if (line.empty() && i + 1 == n()) break;
            std::string name = strip(d);
            advance_to_value_line("a member's type");
            std::string type = strip(d);
            KvValue v;
            ++i;
            if (i >= n()) {
                // An empty record as the very last member may lose its empty value line.
                if (type != "struct") fail("the file ends before the value of \"" + name + "\"");
                v = KvStruct{};
            } else {
                read_value(type, d, v);
            }
            // A repeated name overwrites the earlier value but keeps the first position, so a
            // record read here has unique names.
            bool replaced = false;
            for (auto& [k, old] : out)
                if (k == name) {
                    old = std::move(v);
                    replaced = true;
                    break;
                }
            if (!replaced) out.emplace_back(std::move(name), std::move(v));
            // A nested record may already have taken the cursor to n(); it must not go beyond,
            // since read_count subtracts it from n() unsigned.
            if (i < n()) ++i;
        }
        --nesting;
    }

    // Reads the value of a type whose first value line is at the cursor; the cursor ends on its
    // last line.
    void read_value(const std::string& type, int d, KvValue& out) {
        if (type == "number") {
            auto v = parse_strict_number(lines[i]);
            if (!v) fail("not a number: \"" + lines[i] + "\"");
            out = *v;
        } else if (type == "int64") {
            const std::string t = strip(d);
            int64_t v = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (ec != std::errc() || p != t.data() + t.size()) fail("not a 64-bit integer: \"" + t + "\"");
            out = v;
        } else if (type == "bool") {
            // Any word other than "true" reads as false, without an error.
            out = strip(d) == "true";
        } else if (type == "string") {
            out = strip(d);
        } else if (type == "struct") {
            KvStruct s;
            read_record(d + 1, s);
            out = std::move(s);
        } else if (type == "array") {
            // Each element has its own type line, at the array's own depth: the lines "2",
            // "number", "1", "string", "x" give the number 1 and the text "x". With a count of 0
            // the cursor just stays on the count line.
            enter();
            const size_t count = read_count(d);
            KvArray a;
            a.reserve(count);
            for (size_t k = 0; k < count; ++k) {
                advance_to_value_line("an array element's type");
                const std::string et = strip(d);
                KvValue e;
                ++i;
                if (i >= n()) {
                    // Only an empty record in last place can do without its value line; any other
                    // gap means the file was cut short.
                    if (et != "struct" || k + 1 != count) fail("the file ends inside an array");
                    e = KvStruct{};
                } else {
                    read_value(et, d, e);
                }
                a.push_back(std::move(e));
            }
            out = std::move(a);
            --nesting;
        } else if (type == "fixed_array") {
            // The element type stands once, before the count, and the elements follow without type
            // lines: "number", "2", "7", "8". The result is an ordinary KvArray, so the writer
            // puts it out again as "array".
            enter();
            const std::string et = strip(d);
            advance_to_value_line("a fixed array's count");
            const size_t count = read_count(d);
            KvArray a;
            a.reserve(count);
            for (size_t k = 0; k < count; ++k) {
                advance_to_value_line("a fixed array's element");
                KvValue e;
                if (et == "struct") {
                    KvStruct s;
                    read_record(d + 1, s);
                    e = std::move(s);
                } else {
                    read_value(et, d, e);
                }
                a.push_back(std::move(e));
            }
            out = std::move(a);
            --nesting;
        } else {
            // Without knowing the type there is no telling how many lines its value takes, so the
            // reader cannot skip it and go on.
            fail("Unknown Type:" + type);
        }
    }
};

// Collects lines until the first refusal. The lines gathered by then are incomplete, so they may
// be used only when write_record returned true.
struct Writer {
    std::vector<std::string> lines;
    std::string error;

    static std::string tabs(int d) { return std::string(static_cast<size_t>(d), '\t'); }

    bool write_record(const KvStruct& s, int d) {
        if (d > nlkvp_max_depth) return refuse("nesting deeper than " + std::to_string(nlkvp_max_depth));
        for (const auto& [name, v] : s) {
            // A line break would shift every following line, and a tab would upset the tab count
            // by which the reader finds a record's end.
            if (name.empty() || name.find_first_of("\n\r\t") != std::string::npos)
                return refuse("a member name is empty or holds a line break or a tab");
            lines.push_back(tabs(d) + name);
            if (!write_typed(v, d)) return false;
        }
        return true;
    }
    bool write_typed(const KvValue& v, int d) {
        lines.push_back(tabs(d) + type_word(v));
        return write_value(v, d);
    }
    // The cases follow the order of the alternatives in the KvValue variant; a change there must
    // be made here too.
    static const char* type_word(const KvValue& v) {
        switch (v.v.index()) {
        case 0: return "number";
        case 1: return "int64";
        case 2: return "bool";
        case 3: return "string";
        case 4: return "struct";
        default: return "array";
        }
    }
    bool write_value(const KvValue& v, int d) {
        if (const double* x = v.number()) {
            // The reader takes no "inf" or "nan", so writing one would make a file that cannot be
            // read back.
            if (!std::isfinite(*x)) return refuse("a number is not finite");
            lines.push_back(tabs(d) + format_number(*x));
        } else if (const int64_t* n = v.int64()) {
            lines.push_back(tabs(d) + std::to_string(*n));
        } else if (const bool* b = v.boolean()) {
            lines.push_back(tabs(d) + (*b ? "true" : "false"));
        } else if (const std::string* t = v.text()) {
            // Tabs are allowed here, unlike in names, because the reader removes exactly d of them
            // from a value line and keeps the rest.
            if (t->find_first_of("\n\r") != std::string::npos) return refuse("a text value holds a line break");
            lines.push_back(tabs(d) + *t);
        } else if (const KvStruct* s = v.record()) {
            if (s->empty()) {
                lines.emplace_back();
            } else {
                if (!write_record(*s, d + 1)) return false;
                // The end line has d tabs, one fewer than the members at d + 1, which is what
                // stops the reader.
                lines.push_back(tabs(d));
            }
        } else if (const KvArray* a = v.array()) {
            lines.push_back(tabs(d) + std::to_string(a->size()));
            for (const KvValue& e : *a)
                if (!write_typed(e, d)) return false;
        }
        return true;
    }
    bool refuse(std::string why) {
        error = std::move(why);
        return false;
    }
};

// Puts no break after the last line, so split_keep_last gets back the same lines, even when the
// last one is an empty value.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k) out += '\n';
        out += lines[k];
    }
    return out;
}

}  // namespace

// Empty text is a valid, empty record. On failure the members read so far are dropped, so a caller
// never sees half a record.
KvReadResult nlkvp_parse(const std::string& text) {
    KvReadResult r;
    Reader rd;
    rd.lines = split_keep_last(text);
    try {
        rd.read_record(0, r.record);
        r.ok = true;
    } catch (const ParseError& e) {
        r.record.clear();
        r.error = e.what;
    }
    return r;
}

KvWriteResult nlkvp_serialise(const KvStruct& record) {
    KvWriteResult r;
    Writer w;
    if (!w.write_record(record, 0)) {
        r.error = w.error;
        return r;
    }
    r.ok = true;
    r.text = join(w.lines);
    return r;
}

// The size limit applies before parsing. Parse errors get the path in front; read errors do not.
KvReadResult nlkvp_read_file(const FileSystem& fs, const std::string& path) {
    ReadResult rr = fs.read_bounded(path, nlkvp_max_file_bytes);
    if (!rr.ok()) {
        KvReadResult r;
        r.error = rr.status == ReadStatus::too_large ? "the file is too large" : "the file cannot be read";
        return r;
    }
    KvReadResult r = nlkvp_parse(rr.bytes);
    if (!r.ok) r.error = path + ": " + r.error;
    return r;
}

// Serialises first, so a refused record leaves an existing file untouched. The error pointer may
// be null and is written only on failure.
bool nlkvp_write_file(FileSystem& fs, const std::string& path, const KvStruct& record, std::string* error) {
    KvWriteResult w = nlkvp_serialise(record);
    if (!w.ok) {
        if (error) *error = w.error;
        return false;
    }
    if (!fs.write(path, w.text)) {
        if (error) *error = "the file cannot be written";
        return false;
    }
    return true;
}

}  // namespace vk
