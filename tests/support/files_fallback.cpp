// Weak stand-ins for the three FileSystem operations the input and core tests use (exists, read,
// write), so that the tests link while the runtime's file layer is still being written. They are
// weak symbols: as soon as the runtime defines these operations, the runtime's definitions are the
// ones linked and this file has no effect (it can then be deleted).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/files.hpp"

namespace vk {

namespace {

namespace fs = std::filesystem;

bool stays_inside(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::string find_file(const FileSystem& f, const std::string& name) {
    if (!stays_inside(name)) return {};
    std::error_code ec;
    for (const std::string& dir : {f.user_dir(), f.data_dir()}) {
        if (dir.empty()) continue;
        fs::path p = fs::path(dir) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

}  // namespace

__attribute__((weak)) bool FileSystem::exists(const std::string& name) const { return !find_file(*this, name).empty(); }

__attribute__((weak)) std::optional<std::string> FileSystem::read(const std::string& name) const {
    std::string path = find_file(*this, name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

__attribute__((weak)) bool FileSystem::write(const std::string& name, const std::string& bytes) {
    if (!stays_inside(name) || user_dir().empty()) return false;
    std::error_code ec;
    fs::path target = fs::path(user_dir()) / name;
    fs::create_directories(target.parent_path(), ec);
    fs::path tmp = target.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    fs::rename(tmp, target, ec);
    return !ec;
}

}  // namespace vk
