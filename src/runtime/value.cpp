/*
 * Converts a Value between number and text, with strtod reading and format_real writing.
 */
#include "runtime/value.hpp"
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vk {

double Value::real() const {
    if (auto d = std::get_if<double>(&v)) return *d;
    const std::string& s = std::get<std::string>(v);
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // Text without a leading number, and infinity or NaN, give 0; "12abc" gives 12.
    if (end == s.c_str() || !std::isfinite(d)) return 0.0;
    return d;
}

std::string format_real(double d) {
    if (!std::isfinite(d)) return "0";
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        // Negative zero prints as "-0" and is turned into "0".
        return buf[0] == '-' && buf[1] == '0' && buf[2] == 0 ? "0" : buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", d);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // Zero trimming stops at the point, so 0.250000 becomes 0.25 and whole digits survive.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string Value::text() const {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return format_real(std::get<double>(v));
}

}  // namespace vk
