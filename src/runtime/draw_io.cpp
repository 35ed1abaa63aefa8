#include "runtime/draw_io.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/game.hpp"

namespace vk {

namespace fs = std::filesystem;

namespace {

bool relative_inside(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos) return false;
    if (name.size() > 1 && name[1] == ':') return false;
    std::stringstream ss(name);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part == ".." || part.find('\\') != std::string::npos) return false;
    return true;
}

bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::string draw_resolve(Game& g, const std::string& name, bool allow_absolute) {
    if (allow_absolute && !name.empty() && name[0] == '/') return is_file(name) ? name : std::string();
    if (!relative_inside(name)) return {};
    for (const std::string& dir : {g.backend.user_dir, g.backend.data_dir}) {
        if (dir.empty()) continue;
        fs::path p = fs::path(dir) / name;
        if (is_file(p)) return p.string();
    }
    return {};
}

std::optional<std::string> draw_read(Game& g, const std::string& name) {
    std::string path = draw_resolve(g, name, false);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool draw_write(Game& g, const std::string& name, const std::string& bytes) {
    if (!relative_inside(name) || g.backend.user_dir.empty()) return false;
    fs::path p = fs::path(g.backend.user_dir) / name;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    // A temporary file renamed over the old one: a crash leaves the old file or the new one.
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, p, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace vk
