#include "runtime/http.hpp"

#include <string_view>

namespace vk {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(s[i]) != prefix[i]) return false;
    return true;
}

bool equals_nocase(std::string_view a, std::string_view b) { return a.size() == b.size() && starts_with_nocase(a, b); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A dotted quad in its plain form: four decimal parts 0..255 without leading zeros.
bool parse_ipv4(std::string_view s, int out[4]) {
    int part = 0;
    size_t i = 0;
    while (part < 4) {
        size_t start = i;
        int v = 0;
        while (i < s.size() && is_digit(s[i]) && i - start < 3) v = v * 10 + (s[i++] - '0');
        size_t len = i - start;
        if (len == 0 || v > 255 || (len > 1 && s[start] == '0')) return false;
        out[part++] = v;
        if (part < 4) {
            if (i >= s.size() || s[i] != '.') return false;
            ++i;
        }
    }
    return i == s.size();
}

bool is_loopback_host(std::string_view host) {
    if (equals_nocase(host, "localhost") || host == "[::1]") return true;
    int q[4];
    return parse_ipv4(host, q) && q[0] == 127;
}

// A host name of letters, digits, dots and hyphens, an IPv4 address, or an IPv6 address in brackets.
bool plain_host(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 4 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!(is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.')) return false;
        return true;
    }
    if (host.front() == '.' || host.front() == '-' || host.back() == '-') return false;
    for (char c : host)
        if (!(is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || c == '.' || c == '-')) return false;
    return host.find("..") == std::string_view::npos;
}

}  // namespace

bool http_url_allowed(const std::string& url) {
    // Printable ASCII only: blanks, control bytes and non-ASCII bytes are where two URL parsers
    // disagree about where the host ends; a backslash is read as '/' by some of them.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f || c == '\\') return false;
    std::string_view u(url);
    bool secure;
    if (starts_with_nocase(u, "https://")) {
        secure = true;
        u.remove_prefix(8);
    } else if (starts_with_nocase(u, "http://")) {
        secure = false;
        u.remove_prefix(7);
    } else {
        return false;
    }
    std::string_view authority = u.substr(0, u.find_first_of("/?#"));
    // No user part: "http://127.0.0.1@elsewhere" goes to elsewhere.
    if (authority.find('@') != std::string_view::npos || authority.find('%') != std::string_view::npos) return false;
    std::string_view host = authority;
    size_t colon = authority.rfind(':');
    size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        std::string_view port = authority.substr(colon + 1);
        host = authority.substr(0, colon);
        if (port.empty() || port.size() > 5) return false;
        int p = 0;
        for (char c : port) {
            if (!is_digit(c)) return false;
            p = p * 10 + (c - '0');
        }
        if (p < 1 || p > 65535) return false;
    }
    if (!plain_host(host)) return false;
    return secure || is_loopback_host(host);
}

}  // namespace vk
