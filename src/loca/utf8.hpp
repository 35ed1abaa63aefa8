#pragma once
#include <string>
#include <string_view>

namespace vk {

// UTF-8 to code points and back. Every malformed sequence (a stray continuation byte, a cut or
// overlong sequence, a surrogate, a value above U+10FFFF) decodes as one U+FFFD per bad byte, so
// text from files of any quality becomes well-formed before the shapers and drawers see it.
std::u32string utf8_decode(std::string_view s);
std::string utf8_encode(std::u32string_view s);
void utf8_append(std::string& out, char32_t c);
// The same bytes when s is well-formed UTF-8, otherwise s with each bad byte replaced by U+FFFD.
std::string utf8_sanitise(std::string_view s);
// The longest prefix of s of at most max_bytes that does not cut a character in two.
std::string_view utf8_truncate(std::string_view s, size_t max_bytes);

}  // namespace vk
