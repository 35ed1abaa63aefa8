#include "runtime/files.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace vk {

namespace fs = std::filesystem;

FileSystem::FileSystem(std::string data_dir, std::string user_dir)
    : data_dir_(std::move(data_dir)), user_dir_(std::move(user_dir)) {}

// A plain implementation of the file operations the game uses so far: reads look in the user
// folder first, then in the shipped data; writes go to the user folder, atomically.

bool safe_relative(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool safe_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string FileSystem::user_path(const std::string& name) const {
    return safe_relative(name) ? (fs::path(user_dir_) / name).string() : std::string();
}

std::string FileSystem::data_path(const std::string& name) const {
    return safe_relative(name) ? (fs::path(data_dir_) / name).string() : std::string();
}

std::string FileSystem::resolve_read(const std::string& name) const {
    if (!safe_relative(name)) return {};
    std::error_code ec;
    for (const std::string* dir : {&user_dir_, &data_dir_}) {
        if (dir->empty()) continue;
        fs::path p = fs::path(*dir) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

bool FileSystem::exists(const std::string& name) const { return !resolve_read(name).empty(); }

bool FileSystem::dir_exists(const std::string& name) const {
    if (!safe_relative(name)) return false;
    std::error_code ec;
    for (const std::string* dir : {&user_dir_, &data_dir_})
        if (!dir->empty() && fs::is_directory(fs::path(*dir) / name, ec)) return true;
    return false;
}

std::optional<std::string> FileSystem::read(const std::string& name) const {
    std::string path = resolve_read(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::vector<std::string>> FileSystem::read_lines(const std::string& name) const {
    auto bytes = read(name);
    if (!bytes) return std::nullopt;
    return split_lines(*bytes);
}

bool FileSystem::write(const std::string& name, const std::string& bytes) {
    std::string path = user_path(name);
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    return atomic_write_file(path, bytes, fail_after_);
}

bool FileSystem::write_lines(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) {
        bytes += l;
        bytes += '\n';
    }
    return write(name, bytes);
}

bool FileSystem::remove(const std::string& name) {
    std::string path = user_path(name);
    std::error_code ec;
    return !path.empty() && fs::remove(path, ec);
}

bool FileSystem::make_dir(const std::string& name) {
    std::string path = user_path(name);
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::vector<std::string> FileSystem::list(const std::string& folder, bool files, bool dirs) const {
    std::set<std::string> names;
    if (!safe_relative(folder)) return {};
    std::error_code ec;
    for (const std::string* dir : {&user_dir_, &data_dir_}) {
        if (dir->empty()) continue;
        fs::path p = fs::path(*dir) / folder;
        if (!fs::is_directory(p, ec)) continue;
        for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
            bool is_dir = it->is_directory(ec);
            bool is_file = it->is_regular_file(ec);
            if ((dirs && is_dir) || (files && is_file)) names.insert(it->path().filename().string());
        }
    }
    return {names.begin(), names.end()};
}

bool atomic_write_file(const std::string& path, const std::string& bytes, int64_t fail_after) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    size_t n = bytes.size();
    if (fail_after >= 0 && static_cast<uint64_t>(fail_after) < n) n = static_cast<size_t>(fail_after);
    bool ok = std::fwrite(bytes.data(), 1, n, f) == n && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || n != bytes.size()) {
        std::remove(tmp.c_str());
        return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace vk
