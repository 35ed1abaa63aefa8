/*
 * Turns JSON text into a tree of JsonValue and back. json_parse checks the size, then runs a
 * Reader, a recursive descent over one text with a single cursor, pos, which each parsing step
 * moves forward. A failing step records its reason through fail and returns false, and its callers
 * pass that false straight up, so json_parse can judge the outcome by the error text alone. The
 * serialise functions walk a tree the same way and append to one output string.
 */
#include "runtime/json.hpp"

#include <charconv>
#include <cmath>

namespace vk {

namespace {

// Holds a view of the text and a reference to the limits, so both must outlive it. One Reader
// serves one parse: pos, the value count and the error are never reset.
struct Reader {
    std::string_view s;
    const JsonLimits& lim;
    size_t pos = 0;
    size_t values = 0;
    std::string error;

    // Only the first reason is kept, with the byte where the cursor stood. Returning false lets
    // callers write "return fail(...)".
    bool fail(const std::string& why) {
        if (error.empty()) error = why + " at byte " + std::to_string(pos);
        return false;
    }
    void blanks() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
    }
    // substr is cut short at the end of the text, so a truncated "tru" simply fails to match. What
    // follows the word is left to the caller: in "truex" the x is refused there.
    bool word(std::string_view w) {
        if (s.substr(pos, w.size()) != w) return fail("unknown word");
        pos += w.size();
        return true;
    }

    // Expects a code point already checked by string(): no surrogate, at most U+10FFFF. U+20AC
    // takes the three-byte branch and becomes E2 82 AC.
    static void put_utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(uint32_t& v) {
        if (pos + 4 > s.size()) return fail("short \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s[pos++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }

    // One UTF-8 sequence copied as it stands, checked: no overlong form, no surrogate, at most U+10FFFF.
    bool utf8(std::string& out) {
        const auto b0 = static_cast<unsigned char>(s[pos]);
        int n;
        uint32_t cp;
        // C0 and C1 are left out because they could only start overlong two-byte forms, and F5
        // upward because they would pass U+10FFFF. That is why the range test further down needs
        // no case for n == 1.
        if (b0 >= 0xC2 && b0 <= 0xDF) n = 1, cp = b0 & 0x1F;
        else if (b0 >= 0xE0 && b0 <= 0xEF) n = 2, cp = b0 & 0x0F;
        else if (b0 >= 0xF0 && b0 <= 0xF4) n = 3, cp = b0 & 0x07;
        else return fail("text that is not UTF-8");
        // n counts the continuation bytes, so the last one sits at pos + n and must lie inside the
        // text.
        if (pos + static_cast<size_t>(n) >= s.size()) return fail("text that is not UTF-8");
        for (int i = 1; i <= n; ++i) {
            const auto b = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
            if ((b & 0xC0) != 0x80) return fail("text that is not UTF-8");
            cp = (cp << 6) | (b & 0x3F);
        }
        // Needs the finished code point: E0 80 80 decodes to 0 (overlong) and ED A0 80 to 0xD800
        // (a surrogate). Nothing has been appended to out yet when this refuses.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail("text that is not UTF-8");
        out.append(s.substr(pos, static_cast<size_t>(n) + 1));
        pos += static_cast<size_t>(n) + 1;
        return true;
    }

    // The caller has already seen the opening quote at pos. Decoded text is appended to out, which
    // may hold a partial string after a failure; json_parse then discards the whole tree.
    bool string(std::string& out) {
        ++pos;  // the opening quote
        while (true) {
            if (pos >= s.size()) return fail("unterminated string");
            const auto c = static_cast<unsigned char>(s[pos]);
            if (c == '"') {
                ++pos;
                return true;
            }
            if (c < 0x20) return fail("control byte in a string");
            if (c >= 0x80) {
                if (!utf8(out)) return false;
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                ++pos;
                continue;
            }
            if (++pos >= s.size()) return fail("unterminated string");
            const char e = s[pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp;
                if (!hex4(cp)) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("lone surrogate");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t lo;
                    if (s.substr(pos, 2) != "\\u") return fail("lone surrogate");
                    pos += 2;
                    if (!hex4(lo)) return false;
                    if (lo < 0xDC00 || lo > 0xDFFF) return fail("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                }
                put_utf8(out, cp);
                break;
            }
            default: return fail("bad escape");
            }
        }
    }

    // Walks the JSON grammar by hand first, because from_chars also takes forms JSON forbids, such
    // as "inf" or leading zeros. Only the span that passed is converted.
    bool number(double& out) {
        const size_t start = pos;
        auto digit = [&] { return pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; };
        if (pos < s.size() && s[pos] == '-') ++pos;
        if (!digit()) return fail("bad number");
        // A leading zero ends the whole part, so "012" reads as 0 and the caller then trips over
        // "12".
        if (s[pos] == '0') ++pos;
        else while (digit()) ++pos;
        if (pos < s.size() && s[pos] == '.') {
            ++pos;
            if (!digit()) return fail("bad number");
            while (digit()) ++pos;
        }
        if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
            ++pos;
            if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
            if (!digit()) return fail("bad number");
            while (digit()) ++pos;
        }
        const char* b = s.data() + start;
        auto [end, ec] = std::from_chars(b, s.data() + pos, out);
        // The grammar has passed by now, so this catches magnitudes a double cannot hold, such as
        // 1e400.
        if (ec != std::errc() || end != s.data() + pos || !std::isfinite(out)) return fail("number out of range");
        return true;
    }

    // Expects v freshly constructed: null sets no type and false sets no boolean, both relying on
    // the defaults. The depth limit bounds the recursion.
    bool value(JsonValue& v, int depth) {
        // Containers count as well as their contents, while keys do not: [1,2] makes three values.
        if (++values > lim.max_values) return fail("too many values");
        // The outermost value has depth 0, and scalars are tested too: the 1 in [[1]] sits at
        // depth 2 and needs max_depth of at least 3.
        if (depth >= lim.max_depth) return fail("nested too deeply");
        blanks();
        if (pos >= s.size()) return fail("value missing");
        const char c = s[pos];
        if (c == '{') {
            v.type = JsonValue::Type::object;
            ++pos;
            blanks();
            // The empty object is settled before the loop. Inside it a key is required after each
            // comma, so {"a":1,} is refused.
            if (pos < s.size() && s[pos] == '}') return ++pos, true;
            while (true) {
                blanks();
                if (pos >= s.size() || s[pos] != '"') return fail("key missing");
                std::string key;
                if (!string(key)) return false;
                for (const auto& m : v.members)
                    if (m.first == key) return fail("key given twice");
                blanks();
                if (pos >= s.size() || s[pos] != ':') return fail("':' missing");
                ++pos;
                JsonValue member;
                if (!value(member, depth + 1)) return false;
                v.members.emplace_back(std::move(key), std::move(member));
                blanks();
                if (pos < s.size() && s[pos] == ',') { ++pos; continue; }
                if (pos < s.size() && s[pos] == '}') return ++pos, true;
                return fail("',' or '}' missing");
            }
        }
        if (c == '[') {
            v.type = JsonValue::Type::array;
            ++pos;
            blanks();
            // As with objects, only an empty array may close here. In [1,] the bracket after the
            // comma is read as a value and reported as a bad number.
            if (pos < s.size() && s[pos] == ']') return ++pos, true;
            while (true) {
                JsonValue item;
                if (!value(item, depth + 1)) return false;
                v.items.push_back(std::move(item));
                blanks();
                if (pos < s.size() && s[pos] == ',') { ++pos; continue; }
                if (pos < s.size() && s[pos] == ']') return ++pos, true;
                return fail("',' or ']' missing");
            }
        }
        if (c == '"') {
            v.type = JsonValue::Type::string;
            return string(v.text);
        }
        // The comma operator sets the fields first and returns the result of word, so a misspelt
        // word leaves them set but still fails.
        if (c == 't') return v.type = JsonValue::Type::boolean, v.boolean = true, word("true");
        if (c == 'f') return v.type = JsonValue::Type::boolean, word("false");
        if (c == 'n') return word("null");
        // Whatever started no other value lands here, so a stray character is reported as a bad
        // number.
        v.type = JsonValue::Type::number;
        return number(v.number);
    }
};

void serialise_string(std::string& out, const std::string& t) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : t) {
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20) out += std::string("\\u00") + hex[c >> 4] + hex[c & 15];
        else out += static_cast<char>(c);
    }
    out += '"';
}

void serialise(std::string& out, const JsonValue& v) {
    switch (v.type) {
    case JsonValue::Type::null: out += "null"; break;
    case JsonValue::Type::boolean: out += v.boolean ? "true" : "false"; break;
    case JsonValue::Type::number: {
        char buf[40];
        // to_chars picks the shortest text that reads back to the same double, regardless of
        // locale: 3.0 gives "3". On an error nothing is appended.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.number);
        out.append(buf, ec == std::errc() ? end : buf);
        break;
    }
    case JsonValue::Type::string: serialise_string(out, v.text); break;
    case JsonValue::Type::array:
        out += '[';
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i) out += ',';
            serialise(out, v.items[i]);
        }
        out += ']';
        break;
    case JsonValue::Type::object:
        out += '{';
        for (size_t i = 0; i < v.members.size(); ++i) {
            if (i) out += ',';
            serialise_string(out, v.members[i].first);
            out += ':';
            serialise(out, v.members[i].second);
        }
        out += '}';
        break;
    }
}

}  // namespace

// The pointer leads into members and holds only until that vector changes or the value goes away.
const JsonValue* JsonValue::get(std::string_view key) const {
    if (type != Type::object) return nullptr;
    for (const auto& m : members)
        if (m.first == key) return &m.second;
    return nullptr;
}

// A missing member and one of another type give the same empty result; a found string is copied.
std::optional<std::string> JsonValue::string_at(std::string_view key) const {
    const JsonValue* v = get(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->text;
}

// The test is on the value, not its spelling: 1e2 counts as 100, while 2.5 gives nothing.
std::optional<int64_t> JsonValue::integer_at(std::string_view key, int64_t lo, int64_t hi) const {
    const JsonValue* v = get(key);
    if (!v || !v->is_number() || std::floor(v->number) != v->number) return std::nullopt;
    if (v->number < static_cast<double>(lo) || v->number > static_cast<double>(hi)) return std::nullopt;
    return static_cast<int64_t>(v->number);
}

JsonReadResult json_parse(std::string_view text, const JsonLimits& limits) {
    JsonReadResult r;
    // Tested before any byte is read, so oversized text costs no parsing.
    if (text.size() > limits.max_bytes) {
        r.error = "larger than " + std::to_string(limits.max_bytes) + " bytes";
        return r;
    }
    Reader rd{text, limits};
    JsonValue v;
    if (rd.value(v, 0)) {
        rd.blanks();
        // value stops right after the first value, so leftovers such as the 2 in "1 2" are caught
        // here.
        if (rd.pos != text.size()) rd.fail("text after the value");
    }
    // On failure r.value stays null; the partly built tree is dropped with v.
    if (!rd.error.empty()) {
        r.error = rd.error;
        return r;
    }
    r.ok = true;
    r.value = std::move(v);
    return r;
}

std::string json_serialise(const JsonValue& v) {
    std::string out;
    serialise(out, v);
    return out;
}

}  // namespace vk
