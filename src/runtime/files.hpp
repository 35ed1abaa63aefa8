#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk {

class Ini;

// What a bounded read found.
enum class ReadStatus { ok, missing, too_large, failed };

struct ReadResult {
    ReadStatus status = ReadStatus::missing;
    std::string bytes;   // the whole file when status is ok, else empty
    std::string reason;  // what was wrong, when status is not ok ("it is a folder")
    bool ok() const { return status == ReadStatus::ok; }
};

// How long a read of a pipe waits: for a FIFO's writer to open it, and for the next bytes of a
// writer that holds it open.
struct PipeWaits {
    int writer_ms = 1000;
    int idle_ms = 10000;
};

// A file by its full path (not through the game's folders), read as FileSystem::read_bounded reads:
// a regular file or a pipe (read to its end), at most max_bytes. A folder, a device, a link that
// goes nowhere or loops, a FIFO nothing writes to and a pipe that stalls are refused (failed, with
// the reason); a file over the limit is too_large, unread.
ReadResult read_capped(const std::string& path, size_t max_bytes, const PipeWaits& waits = {});
// One line for a read that failed: "cannot read PATH: it is a folder".
std::string describe_read_failure(const std::string& path, const ReadResult& r);

// The most any plain read takes in; every reader of a particular file passes its own, smaller limit.
inline constexpr size_t default_read_limit = 64u << 20;

// The game's two folders: shipped data (read-only) and the user's folder. A relative name is read
// from the user folder first, then from the data; writes go to the user folder only, and every
// write is atomic (a temporary file, flushed, then renamed over the old one), so a crash leaves the
// old file or the new one, never half of one. The user folder is made on the first write.
//
// Names must be relative and stay inside the folder: an absolute name, a ".." part, a drive or a
// NUL byte makes the call fail (safe_relative answers the same question for callers). A backslash
// counts as a separator, so "a\b" names the file b in the folder a. A name whose path runs through
// a symbolic link that points out of its folder is refused as well.
//
// A crash in the middle of a write leaves the old file untouched and a hidden temporary beside it
// (".NAME.vktmp-XXXXXX"); list() never shows such temporaries, and the next good write of the same
// name removes them.
class FileSystem {
public:
    FileSystem(std::string data_dir, std::string user_dir);
    ~FileSystem();
    FileSystem(FileSystem&&) noexcept;

    const std::string& data_dir() const { return data_dir_; }
    const std::string& user_dir() const { return user_dir_; }

    // Full path the name reads from (user first, then data), or empty when neither has it as a file.
    std::string resolve_read(const std::string& name) const;
    // Full path of the name in one folder (whether or not it exists), or empty for a refused name.
    std::string user_path(const std::string& name) const;
    std::string data_path(const std::string& name) const;

    bool exists(const std::string& name) const;         // a file, in either folder
    bool dir_exists(const std::string& name) const;     // a folder, in either folder; "" is the root
    // The whole file, when it holds at most max_bytes. The limit is checked against the file's size
    // before any byte is read, and the read itself stops after max_bytes + 1 bytes, so a file that
    // grows meanwhile, or one whose size says nothing (a device, a pipe behind a name), is never
    // taken into memory beyond the limit either.
    ReadResult read_bounded(const std::string& name, size_t max_bytes) const;
    // As read_bounded, but a user file that is there and cannot be used (over the limit, not
    // readable) does not hide the shipped file of the name: that is read instead, and *passed_over
    // says what was wrong with the user's ("larger than N bytes"; empty when it was not passed over).
    ReadResult read_bounded_or_shipped(const std::string& name, size_t max_bytes, std::string* passed_over) const;
    // Bytes, or nothing when missing, unreadable or over the limit.
    std::optional<std::string> read(const std::string& name, size_t max_bytes = default_read_limit) const;
    // Lines split at LF, a CR before it dropped, a UTF-8 byte order mark at the start dropped.
    std::optional<std::vector<std::string>> read_lines(const std::string& name,
                                                       size_t max_bytes = default_read_limit) const;
    // Writes atomically into the user folder, making parent folders. False when it failed, and the
    // old file is then untouched.
    bool write(const std::string& name, const std::string& bytes);
    // As write, but the file is readable and writable by the user only (access tokens).
    bool write_private(const std::string& name, const std::string& bytes);
    // Each line followed by LF.
    bool write_lines(const std::string& name, const std::vector<std::string>& lines);
    // An INI file from either folder; empty when no folder has it. Malformed lines are skipped.
    std::optional<Ini> read_ini(const std::string& name, size_t max_bytes = default_read_limit) const;
    bool write_ini(const std::string& name, const Ini& ini);

    bool remove(const std::string& name);               // a user file (not a folder)
    // A user folder with its contents. Links inside are removed, never followed.
    bool remove_tree(const std::string& name);
    // Within the user folder; replaces a file of the new name.
    bool rename(const std::string& from, const std::string& to);
    // From either folder (user first) into the user folder; a folder is copied with its files. A file
    // over default_read_limit is not copied (false).
    bool copy(const std::string& from, const std::string& to);
    bool make_dir(const std::string& name);             // true when the user folder has it afterwards
    // Entry names (not paths) of a folder ("" is the root), merged from both folders, sorted, each
    // name once.
    std::vector<std::string> list(const std::string& folder, bool files = true, bool dirs = false) const;

    // Writes behind: write_behind() hands an atomic write (see write) to a writer thread and
    // returns at once, so that the frame does not wait for the disk; done(ok) runs later on the
    // calling thread, in poll() or settle(). Writes are done in the order given. Every other
    // operation sees the folders as if the writes had been done at once: one that changes the user
    // folder, lists it or copies first waits for every write still queued, and one that reads or
    // looks for a name waits for that name's. Off (the default, and for tests and tools), the write
    // is done at once and done runs before write_behind returns.
    void set_writes_behind(bool on);
    bool writes_behind() const { return writer_ != nullptr; }
    void write_behind(const std::string& name, std::string bytes, std::function<void(bool ok)> done = {});
    // Runs the done calls of the writes finished so far (once a frame, from Game::frame).
    void poll();
    // Waits for every write still queued, then runs their done calls. The destructor waits too.
    void settle();

    // A test seam: when set, atomic writes fail after writing this many bytes of the temporary
    // file, as if the process died there. The write then reports failure and removes its
    // temporary (a real crash would leave it, see above); the old file is untouched either way.
    void fail_writes_after(int64_t bytes) { fail_after_ = bytes; }

private:
    // Full path of name below root, or empty when refused (see the class comment).
    std::string inside(const std::string& root, const std::string& name) const;
    bool write_impl(const std::string& name, const std::string& bytes, bool owner_only);

    // Waits for the queued writes, or only those of one full path.
    void wait_for_writes(const std::string* path = nullptr) const;
    // The same for the writes of one name, when any are queued (a read's cheap check).
    void wait_for_writes_of(const std::string& name) const;

    std::string data_dir_, user_dir_;
    int64_t fail_after_ = -1;
    struct Writer;
    std::unique_ptr<Writer> writer_;
};

// True when name is a relative path that stays inside its folder: not empty, no NUL byte, not
// absolute, no drive (no ':'), no empty, "." or ".." part, with '/' and '\' both separators.
bool safe_relative(const std::string& name);
// True when name is one plain file or folder name (no separators, no "." or "..").
bool safe_name(const std::string& name);

// A file written in one piece: bytes go to a temporary beside the target, and commit() flushes
// them to the disk and renames the temporary over the target. Until then the target is untouched;
// a file neither committed nor kept is removed when the object goes.
class AtomicFile {
public:
    // owner_only: the file is readable and writable by the user only. Otherwise a file that is
    // replaced keeps its permissions and a new one gets rw-r--r--.
    explicit AtomicFile(std::string path, bool owner_only = false);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    bool write(const void* data, size_t n);
    bool commit();
    // Drops the temporary; the target stays as it was.
    void abort();
    // Fails writes after this many bytes (a test seam; -1 is off).
    void fail_after(int64_t bytes) { fail_after_ = bytes; }
    int64_t written() const { return written_; }
    const std::string& error() const { return error_; }

private:
    std::string path_, tmp_, error_;
    std::FILE* f_ = nullptr;
    int64_t written_ = 0, fail_after_ = -1;
    bool owner_only_;
};

// Writes bytes to a path atomically. Returns false (old file untouched) on failure.
bool atomic_write_file(const std::string& path, const std::string& bytes, int64_t fail_after = -1,
                       bool owner_only = false);

// INI files: "[NAME]" section headers and key=value lines; blanks around names, keys and values
// are trimmed and lines starting with ';' or '#' are comments. Values are kept as text; a value in
// double quotes loses one pair of them. Names and keys match exactly (case counts). A key given
// twice in a section reads as its first value; keys before the first header belong to section "".
// Writing keeps the order in which sections and keys were first seen; a CR or LF inside a value is
// written as a blank, so a value never spans lines.
class Ini {
public:
    // Keeps every line it understands; false when some line was malformed (a header without its
    // closing bracket or with an empty name, a line without '=', an empty key).
    bool parse(const std::string& text);
    std::string serialise() const;
    std::string get(const std::string& section, const std::string& key, const std::string& def = "") const;
    // The value as a decimal number (whole or with a fraction, optional sign and exponent); def when
    // missing or not a finite number.
    double get_real(const std::string& section, const std::string& key, double def) const;
    // Replaces the key's value, or appends the key (and the section) when new.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // Whole numbers are written without a fraction; others in their shortest exact form.
    void set_real(const std::string& section, const std::string& key, double value);
    bool has(const std::string& section, const std::string& key) const;
    bool remove(const std::string& section, const std::string& key);
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;

private:
    using Section = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
    const std::string* find(const std::string& section, const std::string& key) const;
    Section& section(const std::string& name);

    std::vector<Section> sections_;
};

// Splits text into lines at LF, dropping a CR before it and a UTF-8 byte order mark at the start.
// A last line without LF counts; text ending in LF has no empty line after it.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace vk
