/*
 * Converts between UTF-8 bytes and code points, with decode_one as the single judge of what is
 * well-formed. Decoding and sanitising both step through the bytes with it, while encoding goes
 * through utf8_append, which puts U+FFFD in place of values that UTF-8 cannot hold. No state is
 * kept between calls.
 */
#include "loca/utf8.hpp"

namespace vk {

namespace {

// Decodes one character at s[i]; returns its length in bytes, or 0 when the bytes there are no
// well-formed character.
size_t decode_one(std::string_view s, size_t i, char32_t& out) {
    // Plain char may be signed, so the byte is made unsigned before it is compared and masked.
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        out = b;
        return 1;
    }
    size_t len;
    char32_t cp, min;
    // min is the smallest value that needs this length. It exposes overlong forms later: C0 80
    // decodes to 0, which is below 0x80, and is refused.
    if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

}  // namespace

void utf8_append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string utf8_decode(std::string_view s) {
    std::u32string out;
    // Each byte yields at most one code point, so this is enough room for any input.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t c;
        size_t n = decode_one(s, i, c);
        if (n == 0) {
            out += U'\uFFFD';
            // Moves on by one byte only, so the next byte gets its own chance: E2 82 41 gives two
            // U+FFFD and then the letter A.
            ++i;
        } else {
            out += c;
            i += n;
        }
    }
    return out;
}

std::string utf8_encode(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) utf8_append(out, c);
    return out;
}

std::string utf8_sanitise(std::string_view s) {
    size_t i = 0;
    for (char32_t c; i < s.size();) {
        size_t n = decode_one(s, i, c);
        if (n == 0) break;
        i += n;
    }
    if (i == s.size()) return std::string(s);
    return utf8_encode(utf8_decode(s));
}

std::string_view utf8_truncate(std::string_view s, size_t max_bytes) {
    if (s.size() <= max_bytes) return s;
    // s[end] is the first byte left out, and it exists because s is longer than max_bytes. Cutting
    // C3 A9 at 1 finds the continuation byte A9 and steps back to an empty result.
    size_t end = max_bytes;
    // Step back over continuation bytes so that no character is cut.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

}  // namespace vk
