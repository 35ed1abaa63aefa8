#include "runtime/files.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vk {

namespace fs = std::filesystem;

FileSystem::FileSystem(std::string data_dir, std::string user_dir)
    : data_dir_(std::move(data_dir)), user_dir_(std::move(user_dir)) {}

// ---- the read side: what the room loader needs ----

bool safe_relative(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    std::string part;
    for (size_t k = 0; k <= name.size(); ++k) {
        char c = k < name.size() ? name[k] : '/';
        if (c == '/' || c == '\\') {
            if (part == "..") return false;
            part.clear();
        } else {
            part += c;
        }
    }
    return true;
}

std::string FileSystem::user_path(const std::string& name) const {
    if (!safe_relative(name)) return {};
    return (fs::path(user_dir_) / name).string();
}

std::string FileSystem::data_path(const std::string& name) const {
    if (!safe_relative(name)) return {};
    return (fs::path(data_dir_) / name).string();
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

std::optional<std::string> FileSystem::read(const std::string& name) const {
    std::string path = resolve_read(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(buf).str();
}

std::optional<std::vector<std::string>> FileSystem::read_lines(const std::string& name) const {
    auto text = read(name);
    if (!text) return std::nullopt;
    return split_lines(*text);
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text, start, stop - start);
        start = end + 1;
    }
    return lines;
}

}  // namespace vk
