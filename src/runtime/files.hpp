#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk {

// The game's two folders: shipped data (read-only) and the user's folder. A relative name is read
// from the user folder first, then from the data; writes go to the user folder only, and every
// write is atomic (a temporary file, flushed, then renamed over the old one), so a crash leaves the
// old file or the new one, never half of one.
//
// Names must be relative and stay inside the folder: an absolute name, a ".." part, a drive or a
// NUL byte makes the call fail (safe_relative answers the same question for callers).
class FileSystem {
public:
    FileSystem(std::string data_dir, std::string user_dir);

    const std::string& data_dir() const { return data_dir_; }
    const std::string& user_dir() const { return user_dir_; }

    // Full path the name reads from (user first, then data), or empty when neither has it.
    std::string resolve_read(const std::string& name) const;
    std::string user_path(const std::string& name) const;
    std::string data_path(const std::string& name) const;

    bool exists(const std::string& name) const;         // a file, in either folder
    bool dir_exists(const std::string& name) const;     // a folder, in either folder
    std::optional<std::string> read(const std::string& name) const;        // bytes
    std::optional<std::vector<std::string>> read_lines(const std::string& name) const;  // LF or CRLF
    // Writes atomically into the user folder, making parent folders. False when it failed, and the
    // old file is then untouched.
    bool write(const std::string& name, const std::string& bytes);
    bool write_lines(const std::string& name, const std::vector<std::string>& lines);
    bool remove(const std::string& name);               // a user file
    bool remove_tree(const std::string& name);          // a user folder with its contents
    bool rename(const std::string& from, const std::string& to);  // within the user folder
    bool copy(const std::string& from, const std::string& to);    // from either folder into the user folder
    bool make_dir(const std::string& name);
    // Entry names (not paths) of a folder, merged from both folders, sorted.
    std::vector<std::string> list(const std::string& folder, bool files = true, bool dirs = false) const;

    // A test seam: when set, atomic writes fail after writing this many bytes of the temporary
    // file, as if the process died there.
    void fail_writes_after(int64_t bytes) { fail_after_ = bytes; }

private:
    std::string data_dir_, user_dir_;
    int64_t fail_after_ = -1;
};

// True when name is a relative path that stays inside its folder.
bool safe_relative(const std::string& name);
// True when name is one plain file or folder name (no separators, no "." or "..").
bool safe_name(const std::string& name);

// Writes bytes to an absolute path atomically. Returns false (old file untouched) on failure.
bool atomic_write_file(const std::string& path, const std::string& bytes, int64_t fail_after = -1);

// INI files: sections of key=value lines. Reading keeps unknown sections; writing keeps their order.
class Ini {
public:
    bool parse(const std::string& text);
    std::string serialise() const;
    std::string get(const std::string& section, const std::string& key, const std::string& def = "") const;
    double get_real(const std::string& section, const std::string& key, double def) const;
    void set(const std::string& section, const std::string& key, const std::string& value);
    void set_real(const std::string& section, const std::string& key, double value);
    bool has(const std::string& section, const std::string& key) const;

private:
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections_;
};

// Splits text into lines at LF, dropping a CR before it.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace vk
