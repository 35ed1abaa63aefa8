/*
 * Reads and writes files by relative name over two folders: reads try the user folder before the
 * data folder, and writes go to the user folder alone. Names are checked as text by
 * safe_relative() and on the disk by resolves_inside() before a file is opened or changed. A write
 * fills a temporary and renames it over the target, at once or on the Writer thread, whose queue
 * and finished list share a mutex. Operations that depend on queued writes wait for them first,
 * and the callbacks of those writes run in poll(). Ini turns sectioned key and value text into
 * lookups and back.
 */
#include "runtime/files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace vk {

namespace fs = std::filesystem;

namespace {

// Stands between the file's name and the letters mkstemp() fills in: a.ini is written through
// .a.ini.vktmp-XXXXXX. AtomicFile::open(), is_temporary() and sweep_temporaries() have to agree on
// this form, or leftovers would stay on the disk and show up in list().
constexpr const char* tmp_marker = ".vktmp-";

// A backslash counts as well, although POSIX treats it as an ordinary character: without that,
// "..\x" would pass safe_relative() as one harmless part and become "../x" in with_slashes().
bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string with_slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// True for the temporaries AtomicFile leaves behind when a process dies mid-write.
bool is_temporary(const std::string& file_name) {
    return !file_name.empty() && file_name[0] == '.' && file_name.find(tmp_marker) != std::string::npos;
}

// True when p, with every link in it resolved, lies below root (also resolved).
bool resolves_inside(const fs::path& root, const fs::path& p) {
    std::error_code ec;
    // weakly_canonical() resolves the part of a path that exists and appends the rest, so a file
    // that is yet to be made can be checked too.
    fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    fs::path q = fs::weakly_canonical(p, ec);
    if (ec) return false;
    // With the root /u/save, /u/save/a/b gives a/b and is accepted. /u/saved/x gives ../saved/x
    // and is refused, where a comparison of string prefixes would accept it. The root itself gives
    // "." and is refused as well.
    fs::path rel = q.lexically_relative(r);
    if (rel.empty()) return false;
    auto first = rel.begin();
    return *first != ".." && *first != ".";
}

}  // namespace

namespace {

ReadResult read_refused(ReadStatus status, std::string reason) {
    ReadResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

// The events of fd within ms milliseconds (0 when none came).
short wait_for(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    int k = 0;
    do {
        // A signal restarts the wait with the full ms. POLLHUP is reported without being asked
        // for, and read_capped() relies on that to notice a writer that has left.
        k = ::poll(&p, 1, ms);
    } while (k < 0 && errno == EINTR);
    // A time-out and a failed poll() both give 0, so callers treat either as silence.
    return k > 0 ? p.revents : 0;
}

}  // namespace

// Reads at most max_bytes + 1 bytes, so "over the limit" is known without holding more. Only a
// regular file or a pipe is read: a folder or a device (a link to /dev/zero would never end) is
// refused before it is opened, and a pipe is read to its end, within the limit and as long as its
// writer keeps sending.
ReadResult read_capped(const std::string& path, size_t max_bytes, const PipeWaits& waits) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return read_refused(errno == ENOENT ? ReadStatus::missing : ReadStatus::failed, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return read_refused(ReadStatus::failed, "it is a folder");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return read_refused(ReadStatus::failed, "it is a device, neither a file nor a pipe");
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        return read_refused(ReadStatus::failed, "it is neither a file nor a pipe");
    // Refuses a file known to be too large before opening it. A pipe has no size to check, so its
    // limit is enforced only while reading.
    if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > max_bytes)
        return read_refused(ReadStatus::too_large, "it is larger than " + std::to_string(max_bytes) + " bytes");
    // Without blocking: a FIFO that nothing writes to would hold the open for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return read_refused(errno == ENOENT ? ReadStatus::missing : ReadStatus::failed, std::strerror(errno));
    // What was opened is checked again: the name may have been swapped since.
    if (::fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) ||
        (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > max_bytes)) {
        ::close(fd);
        return read_refused(S_ISREG(st.st_mode) ? ReadStatus::too_large : ReadStatus::failed,
                            S_ISREG(st.st_mode) ? "it is larger than " + std::to_string(max_bytes) + " bytes"
                                                : std::string("it is neither a file nor a pipe"));
    }
    const bool pipe = S_ISFIFO(st.st_mode);
    ReadResult r;
    // Only a regular file's size is worth reserving for; it was just checked against the limit.
    if (!pipe) r.bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    r.status = ReadStatus::ok;
    // read() returns 0 on a FIFO both before a first writer comes and after the last one has gone.
    // This flag tells the two apart.
    bool writer_seen = false;
    for (;;) {
        // One byte past the limit is enough to know the file is over it.
        size_t left = max_bytes - std::min(max_bytes, r.bytes.size());
        ssize_t n = ::read(fd, buf, left >= sizeof buf ? sizeof buf : left + 1);
        if (n > 0) {
            writer_seen = true;
            r.bytes.append(buf, static_cast<size_t>(n));
            if (r.bytes.size() > max_bytes) {
                r.status = ReadStatus::too_large;
                r.reason = "it holds more than " + std::to_string(max_bytes) + " bytes";
                break;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && pipe && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A writer holds the pipe open and has sent nothing yet.
            writer_seen = true;
            // idle_ms bounds each silent gap, not the whole read, so a slow writer that keeps
            // sending is read to its end.
            if (!wait_for(fd, waits.idle_ms)) {
                r.status = ReadStatus::failed;
                r.reason = "its writer sent nothing for " + std::to_string(waits.idle_ms) + " ms";
                break;
            }
            continue;
        }
        if (n < 0) {
            r.status = ReadStatus::failed;
            r.reason = std::strerror(errno);
            break;
        }
        // The end, unless this is a FIFO no writer has opened yet: one that opened and closed
        // hangs the pipe up, one that is opening sends soon; one that never comes is refused.
        if (!pipe || writer_seen || (wait_for(fd, 0) & POLLHUP)) break;
        // Nothing has shown a writer so far, so one gets writer_ms to turn up. Once it has,
        // writer_seen makes the next 0 from read() the true end.
        const short ev = wait_for(fd, waits.writer_ms);
        if (!ev) {
            r.status = ReadStatus::failed;
            r.reason = "it is a pipe that nothing writes to";
            break;
        }
        if (!(ev & POLLIN)) break;  // a writer came and went without sending: empty
        writer_seen = true;
    }
    ::close(fd);
    // A read that failed or went over the limit gives no bytes at all, so a caller cannot take a
    // part for the whole.
    if (!r.ok()) r.bytes.clear();
    return r;
}

// Empty for a read that succeeded. The reason is added only when there is one, so the message
// never ends in a bare colon.
std::string describe_read_failure(const std::string& path, const ReadResult& r) {
    switch (r.status) {
    case ReadStatus::ok: return {};
    case ReadStatus::missing: return path + " does not exist";
    case ReadStatus::too_large: return path + " is too large (" + r.reason + ")";
    case ReadStatus::failed: break;
    }
    return "cannot read " + path + (r.reason.empty() ? std::string() : ": " + r.reason);
}

namespace {

// Ini::serialise() calls this to decide which values need quotes and Ini::parse() to strip them of
// blanks, so both must keep using the same set of blanks.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
    return s.substr(a, b - a);
}

// Removes temporaries of earlier writes of path that a crash left behind.
void sweep_temporaries(const fs::path& path) {
    std::error_code ec;
    // The marker follows the full file name, so sweeping for "a" matches .a.vktmp-XXXXXX but not
    // .a.ini.vktmp-XXXXXX.
    std::string prefix = "." + path.filename().string() + tmp_marker;
    fs::directory_iterator it(path.parent_path(), ec), end;
    // Gathered first and removed afterwards, because what an iterator shows of a folder that
    // changes under it is unspecified.
    std::vector<fs::path> stale;
    for (; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n.compare(0, prefix.size(), prefix) == 0) stale.push_back(it->path());
    }
    for (const auto& p : stale) fs::remove(p, ec);
}

}  // namespace

// ---------------------------------------------------------------- names

bool safe_relative(const std::string& name) {
    // Accepts "maps/a.txt"; refuses "/a", "a//b" and "a/" for their empty parts, and "a/../b" for
    // its "..". This looks at the text alone; links are the business of resolves_inside().
    if (name.empty()) return false;
    // Unsigned, so that the bytes of UTF-8 text above 0x7f are not taken for negative numbers and
    // refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == ':') return false;
    size_t start = 0;
    // The test is <= so that a separator at the end counts: for "a/" start reaches 2, the size,
    // and the empty last part refuses the name.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// For a name that must be a single part, without folders.
bool safe_name(const std::string& name) {
    return safe_relative(name) && std::none_of(name.begin(), name.end(), is_separator);
}

// Cuts at \n, dropping one \r before it and a byte order mark at the start. "a\r\nb\n" gives "a"
// and "b": a final newline ends the last line and does not begin an empty one, while empty lines
// in between are kept. A \r at the very end without a \n stays.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        size_t len = end - start;
        if (nl != std::string::npos && len > 0 && text[end - 1] == '\r') --len;
        lines.emplace_back(text, start, len);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// ---------------------------------------------------------------- atomic files

AtomicFile::AtomicFile(std::string path, bool owner_only) : path_(std::move(path)), owner_only_(owner_only) {}

// Removes the temporary of a file that was never committed; after a successful commit() there is
// nothing left for it to do.
AtomicFile::~AtomicFile() { abort(); }

// Prepares a temporary to collect the bytes; the target itself is not touched before commit(). It
// may be called only while no file is open.
bool AtomicFile::open() {
    assert(!f_ && tmp_.empty());
    fs::path target(path_);
    fs::path dir = target.parent_path();
    // The temporary has to be in the target's own folder, since rename() cannot cross file
    // systems. A bare file name has no parent, hence ".".
    if (dir.empty()) dir = ".";
    std::string tmpl = (dir / ("." + target.filename().string() + tmp_marker + "XXXXXX")).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        error_ = "cannot make a temporary file beside " + path_;
        return false;
    }
    // Noted as soon as the file exists, so that abort() can remove it whichever later step fails.
    tmp_ = tmpl;
    // mkstemp() makes the file with mode 0600. It gets 0644 unless it replaces a regular file,
    // whose permissions are kept, or owner_only_ is set. fchmod() is not subject to the umask, so
    // the mode is exactly this one.
    mode_t mode = 0644;
    struct stat st;
    if (owner_only_) mode = 0600;
    else if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 0777;
    fchmod(fd, mode);
    f_ = fdopen(fd, "wb");
    if (!f_) {
        ::close(fd);
        error_ = "cannot open the temporary file of " + path_;
        abort();
        return false;
    }
    return true;
}

bool AtomicFile::write(const void* data, size_t n) {
    if (!f_) return false;
    // Breaks a write off at a chosen byte count, which a negative fail_after_ switches off. With a
    // limit of 10 and 8 bytes written, a write of 5 puts down 2 more and then returns false.
    if (fail_after_ >= 0 && written_ + static_cast<int64_t>(n) > fail_after_) {
        size_t part = static_cast<size_t>(fail_after_ - written_);
        std::fwrite(data, 1, part, f_);
        written_ += static_cast<int64_t>(part);
        error_ = "write of " + path_ + " broke off after " + std::to_string(written_) + " bytes";
        return false;
    }
    if (n > 0 && std::fwrite(data, 1, n, f_) != n) {
        error_ = "cannot write " + path_;
        return false;
    }
    written_ += static_cast<int64_t>(n);
    return true;
}

bool AtomicFile::commit() {
    if (!f_) return false;
    // The bytes reach the disk before the rename makes them the file, so a crash between the two
    // leaves the old file.
    bool ok = std::fflush(f_) == 0 && fsync(fileno(f_)) == 0;
    // fclose() stands before && so that the file is closed even when the flush failed. Its own
    // result counts as well, as it can report a write error.
    ok = std::fclose(f_) == 0 && ok;
    f_ = nullptr;
    // f_ is already null here, so abort() only has to unlink the temporary. The old target stays
    // as it was.
    if (!ok || std::rename(tmp_.c_str(), path_.c_str()) != 0) {
        error_ = "cannot replace " + path_;
        abort();
        return false;
    }
    // The temporary's name is gone after the rename; forgetting it keeps abort() from unlinking
    // whatever might bear that name later.
    tmp_.clear();
    // The rename itself is made durable by syncing the folder; a file system that refuses to sync
    // a folder still has the new file in place, so that is no failure.
    fs::path dir = fs::path(path_).parent_path();
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void AtomicFile::abort() {
    if (f_) {
        std::fclose(f_);
        f_ = nullptr;
    }
    if (!tmp_.empty()) {
        ::unlink(tmp_.c_str());
        tmp_.clear();
    }
}

bool atomic_write_file(const std::string& path, const std::string& bytes, int64_t fail_after, bool owner_only) {
    // The chain stops at the first step that fails, and the destructor of f then clears the
    // temporary away. Until the rename in commit() succeeds, the target keeps its old contents.
    AtomicFile f(path, owner_only);
    f.fail_after(fail_after);
    return f.open() && f.write(bytes.data(), bytes.size()) && f.commit();
}

// ---------------------------------------------------------------- the two folders

FileSystem::FileSystem(std::string data_dir, std::string user_dir)
    : data_dir_(std::move(data_dir)), user_dir_(std::move(user_dir)) {}

// ---------------------------------------------------------------- writes behind

namespace {

// An atomic write of a full path in the user folder, its folders made, the temporaries of earlier
// broken writes swept after it.
bool write_user_file(const std::string& p, const std::string& bytes, int64_t fail_after, bool owner_only) {
    std::error_code ec;
    // The error is not looked at, because a folder that could not be made causes
    // AtomicFile::open() to fail just after.
    fs::create_directories(fs::path(p).parent_path(), ec);
    if (!atomic_write_file(p, bytes, fail_after, owner_only)) return false;
    // Comes after the commit, when this write's own temporary has already been renamed and the
    // prefix matches only leftovers.
    sweep_temporaries(p);
    return true;
}

}  // namespace

// One thread that writes queued jobs in the order they came. The mutex m guards queue, finished
// and stop; a job moves from queue to finished only after its write has ended, whether or not it
// succeeded.
struct FileSystem::Writer {
    struct Job {
        std::string path;
        std::string bytes;
        int64_t fail_after = -1;
        std::function<void(bool)> done;
        bool ok = false;
    };
    std::mutex m;
    // work wakes the thread when a job or the stop comes; written wakes those in wait_for_writes()
    // after each job.
    std::condition_variable work, written;
    std::deque<Job> queue;  // the front is being written
    std::vector<Job> finished;
    bool stop = false;
    // Declared last, so that the mutex, the conditions and the queue exist before run() starts to
    // use them.
    std::thread thread;

    Writer() : thread([this] { run(); }) {}
    ~Writer() {
        // Whatever is queued is still written: a save handed over is never dropped.
        {
            std::lock_guard<std::mutex> lock(m);
            stop = true;
        }
        work.notify_all();
        thread.join();
    }
    void run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            work.wait(lock, [this] { return stop || !queue.empty(); });
            // Tested after the wait in place of stop, so that a stop ends the thread only once the
            // queue has been written out.
            if (queue.empty()) return;
            // Adding to the end of a deque leaves references to its elements valid, and only this
            // thread removes any, so j can be used without the lock.
            Job& j = queue.front();  // stays in place while others are queued behind it
            // The lock is released during the disk work, so write_behind() and poll() are not held
            // up by a slow write.
            lock.unlock();
            const bool ok = write_user_file(j.path, j.bytes, j.fail_after, false);
            lock.lock();
            j.ok = ok;
            j.bytes.clear();
            finished.push_back(std::move(j));
            queue.pop_front();
            // All waiters are woken, as each may be waiting for a different path.
            written.notify_all();
        }
    }
    // To be called with m held. The job being written is still at the front of the queue and so
    // counts as pending; with a null path, any job does.
    bool pending(const std::string* path) const {
        if (!path) return !queue.empty();
        for (const Job& j : queue)
            if (j.path == *path) return true;
        return false;
    }
};

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// Writer.
FileSystem::~FileSystem() = default;
FileSystem::FileSystem(FileSystem&&) noexcept = default;

void FileSystem::set_writes_behind(bool on) {
    if (on && !writer_) writer_ = std::make_unique<Writer>();
    if (!on && writer_) {
        // Runs the callbacks of finished writes before the Writer goes, since its finished list
        // goes with it.
        settle();
        writer_.reset();
    }
}

// Queues a write and returns; done is called later from poll() with the outcome. The name is
// checked now, on the caller's thread.
void FileSystem::write_behind(const std::string& name, std::string bytes, std::function<void(bool)> done) {
    std::string p = user_path(name);
    if (p.empty() || !writer_) {
        // Without a Writer the write happens at once, and for a refused name not at all. In both
        // cases done is called before this returns, so a caller must be ready for that.
        const bool ok = !p.empty() && write_user_file(p, bytes, fail_after_, false);
        if (done) done(ok);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(writer_->m);
        Writer::Job j;
        j.path = std::move(p);
        j.bytes = std::move(bytes);
        // The setting of this moment travels with the job, so later changes to fail_after_ do not
        // touch writes already queued.
        j.fail_after = fail_after_;
        j.done = std::move(done);
        writer_->queue.push_back(std::move(j));
    }
    writer_->work.notify_one();
}

// Waits for the writes of one full path, or for the whole queue when path is null. It says nothing
// of their success; that reaches the caller through done.
void FileSystem::wait_for_writes(const std::string* path) const {
    if (!writer_) return;
    std::unique_lock<std::mutex> lock(writer_->m);
    writer_->written.wait(lock, [&] { return !writer_->pending(path); });
}

// To be called only with a Writer in place, as resolve_read() does. An empty queue, the usual
// case, costs one lock and no path building.
void FileSystem::wait_for_writes_of(const std::string& name) const {
    {
        std::lock_guard<std::mutex> lock(writer_->m);
        if (writer_->queue.empty()) return;
    }
    // The path as user_path() gives it for a name it accepts, without its checks on the disk.
    const std::string mine = (fs::path(user_dir_) / with_slashes(name)).string();
    wait_for_writes(&mine);
}

void FileSystem::poll() {
    if (!writer_) return;
    std::vector<Writer::Job> finished;
    {
        std::lock_guard<std::mutex> lock(writer_->m);
        // The list is taken out under the lock and its callbacks run after it is released, so a
        // callback may queue further writes without a deadlock.
        finished.swap(writer_->finished);
    }
    for (Writer::Job& j : finished)
        if (j.done) j.done(j.ok);
}

// Waiting comes first, so that the poll finds every write queued before this call and runs its
// callback.
void FileSystem::settle() {
    wait_for_writes();
    poll();
}

// The full path of name below root, or an empty string when the root is not set, the name is not a
// plain relative one, or a link on the way leads out of the root.
std::string FileSystem::inside(const std::string& root, const std::string& name) const {
    if (root.empty() || !safe_relative(name)) return {};
    fs::path p = fs::path(root) / with_slashes(name);
    if (!resolves_inside(root, p)) return {};
    return p.string();
}

std::string FileSystem::user_path(const std::string& name) const { return inside(user_dir_, name); }
std::string FileSystem::data_path(const std::string& name) const { return inside(data_dir_, name); }

std::string FileSystem::resolve_read(const std::string& name) const {
    if (!safe_relative(name)) return {};
    // A write still queued for this name is let through first, so a read after a save sees what
    // was saved. Writes to other names are not waited for.
    if (writer_) wait_for_writes_of(name);
    std::error_code ec;
    // The order gives a file in the user folder precedence over a shipped one of the same name.
    for (const std::string* root : {&user_dir_, &data_dir_}) {
        if (root->empty()) continue;
        // The file's presence first (one look-up), its place under the root only for a file that
        // is there: most names asked for at start-up are of files that are not.
        fs::path p = fs::path(*root) / with_slashes(name);
        if (fs::is_regular_file(p, ec) && resolves_inside(*root, p)) return p.string();
    }
    return {};
}

bool FileSystem::exists(const std::string& name) const { return !resolve_read(name).empty(); }

bool FileSystem::dir_exists(const std::string& name) const {
    wait_for_writes();
    std::error_code ec;
    for (const std::string* root : {&user_dir_, &data_dir_}) {
        // An empty name stands for the roots themselves, which inside() would refuse.
        std::string p = name.empty() ? *root : inside(*root, name);
        if (!p.empty() && fs::is_directory(p, ec)) return true;
    }
    return false;
}

ReadResult FileSystem::read_bounded(const std::string& name, size_t max_bytes) const {
    std::string p = resolve_read(name);
    if (p.empty()) return {};
    return read_capped(p, max_bytes);
}

// Like read_bounded(), but a user file that cannot be read or is over the limit gives way to the
// shipped one. passed_over, when given, receives the reason, also when there is no shipped copy to
// fall back on, and is empty when nothing was passed over.
ReadResult FileSystem::read_bounded_or_shipped(const std::string& name, size_t max_bytes, std::string* passed_over) const {
    if (passed_over) passed_over->clear();
    std::string p = resolve_read(name);
    const bool from_user = !p.empty() && p == user_path(name);
    std::string why;
    if (from_user) {
        ReadResult r = read_capped(p, max_bytes);
        if (r.ok()) return r;
        why = r.status == ReadStatus::too_large ? "larger than " + std::to_string(max_bytes) + " bytes"
                                                : "not readable" + (r.reason.empty() ? "" : " (" + r.reason + ")");
    } else if (safe_relative(name) && !user_dir_.empty()) {
        // Something the user folder holds under the name that is no file (a folder, a FIFO, a
        // device, a link that loops or goes nowhere) is passed over too, and said.
        std::error_code ec;
        const fs::path u = fs::path(user_dir_) / with_slashes(name);
        // symlink_status() looks at the link itself, so a link that leads nowhere still counts as
        // something present; status() below then follows it to tell what it leads to.
        const fs::file_status link = fs::symlink_status(u, ec);
        if (fs::exists(link)) {
            const fs::file_status st = fs::status(u, ec);
            why = fs::is_directory(st)                 ? "a folder"
                  : st.type() == fs::file_type::fifo   ? "a FIFO"
                  : fs::is_character_file(st) || fs::is_block_file(st) ? "a device"
                  : !fs::exists(st)                    ? "a link that leads to no file"
                                                       : "not a file";
        }
    }
    // Nothing was passed over, so p is either the shipped file or empty.
    if (why.empty()) return p.empty() ? ReadResult{} : read_capped(p, max_bytes);
    if (passed_over) *passed_over = why;
    std::string shipped = data_path(name);
    std::error_code ec;
    // data_path() also accepts names of files that do not exist and of folders, so the shipped
    // copy is checked to be a regular file before it is read.
    if (shipped.empty() || !fs::is_regular_file(shipped, ec) || !resolves_inside(data_dir_, shipped)) return {};
    return read_capped(shipped, max_bytes);
}

std::optional<std::string> FileSystem::read(const std::string& name, size_t max_bytes) const {
    ReadResult r = read_bounded(name, max_bytes);
    if (!r.ok()) return std::nullopt;
    // A member is not moved by a plain return, so without std::move the whole contents would be
    // copied.
    return std::move(r.bytes);
}

std::optional<std::vector<std::string>> FileSystem::read_lines(const std::string& name, size_t max_bytes) const {
    auto bytes = read(name, max_bytes);
    if (!bytes) return std::nullopt;
    return split_lines(*bytes);
}

bool FileSystem::write_impl(const std::string& name, const std::string& bytes, bool owner_only) {
    std::string p = user_path(name);
    if (p.empty()) return false;
    // An older write still queued for the same file would otherwise land after this one and
    // replace it.
    wait_for_writes();  // in the order given
    return write_user_file(p, bytes, fail_after_, owner_only);
}

bool FileSystem::write(const std::string& name, const std::string& bytes) { return write_impl(name, bytes, false); }

bool FileSystem::write_private(const std::string& name, const std::string& bytes) {
    // Gives the file mode 0600, even when the one it replaces was open to others.
    return write_impl(name, bytes, true);
}

// Ends every line with \n, the last one included. split_lines() gives the same list back as long
// as no line holds a \n or ends in \r and the first does not begin with a byte order mark.
bool FileSystem::write_lines(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += '\n';
    }
    return write(name, text);
}

std::optional<Ini> FileSystem::read_ini(const std::string& name, size_t max_bytes) const {
    auto bytes = read(name, max_bytes);
    if (!bytes) return std::nullopt;
    Ini ini;
    // The result of parse() is not passed on: damaged lines are left out and the rest is returned.
    // nullopt means only that the file could not be read.
    ini.parse(*bytes);
    return ini;
}

bool FileSystem::write_ini(const std::string& name, const Ini& ini) { return write(name, ini.serialise()); }

bool FileSystem::remove(const std::string& name) {
    wait_for_writes();
    std::string p = user_path(name);
    std::error_code ec;
    // The status is that of the entry itself, so a link to a folder is removed as a link, while a
    // real folder is refused even when empty and left to remove_tree().
    if (p.empty() || fs::is_directory(fs::symlink_status(p, ec))) return false;
    return fs::remove(p, ec);
}

bool FileSystem::remove_tree(const std::string& name) {
    // A write still queued for a file below this folder would make the folder anew after it was
    // removed.
    wait_for_writes();
    std::string p = user_path(name);
    std::error_code ec;
    // The folder itself must be a real folder; below it remove_all deletes links as links and
    // never walks into what they point to.
    if (p.empty() || !fs::is_directory(fs::symlink_status(p, ec))) return false;
    fs::remove_all(p, ec);
    return !ec;
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
    wait_for_writes();
    std::string a = user_path(from), b = user_path(to);
    std::error_code ec;
    // Only something in the user folder can be renamed; a shipped file is not found here, unlike
    // in copy().
    if (a.empty() || b.empty() || !fs::exists(fs::symlink_status(a, ec))) return false;
    fs::create_directories(fs::path(b).parent_path(), ec);
    fs::rename(a, b, ec);
    return !ec;
}

// Copies a file, or a folder with all below it, from either folder into the user folder. When a
// step fails, what was copied before it stays.
bool FileSystem::copy(const std::string& from, const std::string& to) {
    wait_for_writes();
    std::error_code ec;
    if (std::string src = resolve_read(from); !src.empty()) {
        // The file is held in memory as a whole, so one above default_read_limit makes the copy
        // fail.
        ReadResult r = read_capped(src, default_read_limit);
        return r.ok() && write(to, r.bytes);
    }
    for (const std::string* root : {&user_dir_, &data_dir_}) {
        std::string src = inside(*root, from);
        // The first root that holds the folder is the only one copied; the user's and the shipped
        // folder of one name are not merged as they are in list().
        if (src.empty() || !fs::is_directory(src, ec)) continue;
        if (!make_dir(to)) return false;
        // Plain files and folders only; links are passed over so a copy never pulls in
        // something from outside the folder.
        std::vector<std::pair<fs::path, bool>> entries;
        fs::recursive_directory_iterator it(src, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            fs::file_status st = it->symlink_status(ec);
            if (fs::is_directory(st) || fs::is_regular_file(st))
                entries.emplace_back(it->path().lexically_relative(src), fs::is_directory(st));
        }
        if (ec) return false;
        // The entries are complete before the first write, so a target inside the source does not
        // feed its own copies back in. Sorting puts a folder ahead of what it holds.
        std::sort(entries.begin(), entries.end());
        std::string base = with_slashes(to);
        for (const auto& [rel, is_dir] : entries) {
            std::string dst = base + "/" + rel.generic_string();
            if (is_dir) {
                if (!make_dir(dst)) return false;
            } else {
                ReadResult r = read_capped((fs::path(src) / rel).string(), default_read_limit);
                if (!r.ok() || !write(dst, r.bytes)) return false;
            }
        }
        return true;
    }
    return false;
}

bool FileSystem::make_dir(const std::string& name) {
    wait_for_writes();
    std::string p = user_path(name);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(p, ec);
    // The outcome is judged by what is there now, not by the error code, so a folder that existed
    // before counts as success. A link to a folder does not.
    return fs::is_directory(fs::symlink_status(p, ec)) && resolves_inside(user_dir_, p);
}

std::vector<std::string> FileSystem::list(const std::string& folder, bool files, bool dirs) const {
    wait_for_writes();
    // A set, so a name found in both folders is listed once, and the result comes out sorted.
    std::set<std::string> names;
    for (const std::string* root : {&user_dir_, &data_dir_}) {
        std::string dir = folder.empty() ? *root : inside(*root, folder);
        std::error_code ec;
        if (dir.empty() || !fs::is_directory(dir, ec)) continue;
        fs::directory_iterator it(dir, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            std::string n = it->path().filename().string();
            if (is_temporary(n)) continue;
            std::error_code ec2;
            // A link that leads out of its root is left out, matching resolve_read(), which would
            // refuse to open it.
            if (it->is_symlink(ec2) && !resolves_inside(*root, it->path())) continue;
            fs::file_status st = it->status(ec2);
            if ((files && fs::is_regular_file(st)) || (dirs && fs::is_directory(st))) names.insert(n);
        }
    }
    return {names.begin(), names.end()};
}

// ---------------------------------------------------------------- INI

bool Ini::parse(const std::string& text) {
    // False means that at least one line was broken; the good lines are taken all the same.
    // Sections and keys already in this Ini stay, and their values win over those in the text.
    bool ok = true;
    Section* current = nullptr;
    bool skipping = false;  // after a broken header, its keys belong nowhere
    for (const std::string& raw : split_lines(text)) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // "[ a ]" names the section a. "[a" and "[]" count as broken, because filing the keys
            // that follow under the section before would put them in the wrong place.
            std::string name = line.size() >= 2 && line.back() == ']' ? trim(line.substr(1, line.size() - 2)) : "";
            if (name.empty()) {
                ok = false;
                skipping = true;
                continue;
            }
            current = &section(name);
            skipping = false;
            continue;
        }
        size_t eq = line.find('=');
        std::string key = eq == std::string::npos ? "" : trim(line.substr(0, eq));
        if (key.empty()) {
            ok = false;
            continue;
        }
        // Comes after the test of the key, so a broken line under a broken header is still
        // reported.
        if (skipping) continue;
        std::string value = trim(line.substr(eq + 1));
        // One pair of quotes is taken off after trimming, so x = " a " keeps its inner blanks.
        // This is the counterpart of the quoting in serialise().
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Keys ahead of the first header belong to the section with the empty name.
        if (!current) current = &section("");
        auto& kv = current->second;
        // The first of two equal keys is the one that counts.
        if (std::none_of(kv.begin(), kv.end(), [&](const auto& p) { return p.first == key; }))
            kv.emplace_back(std::move(key), std::move(value));
    }
    return ok;
}

std::string Ini::serialise() const {
    auto value_text = [](std::string v) {
        // A value has to fit on one line, so line breaks become spaces and do not come back when
        // the text is parsed.
        std::replace(v.begin(), v.end(), '\n', ' ');
        std::replace(v.begin(), v.end(), '\r', ' ');
        // Quotes keep blanks at the ends and a value that is itself in quotes.
        bool quote = !v.empty() && (v != trim(v) || (v.size() >= 2 && v.front() == '"' && v.back() == '"'));
        return quote ? "\"" + v + "\"" : v;
    };
    std::string out;
    // The nameless section goes first wherever it stands in sections_: it has no header, so after
    // another section its keys would be read as part of that one.
    for (const auto& [name, kv] : sections_)
        if (name.empty())
            for (const auto& [k, v] : kv) out += k + "=" + value_text(v) + "\n";
    for (const auto& [name, kv] : sections_) {
        if (name.empty()) continue;
        if (!out.empty()) out += "\n";
        out += "[" + name + "]\n";
        for (const auto& [k, v] : kv) out += k + "=" + value_text(v) + "\n";
    }
    // A first key that starts like a byte order mark would lose those bytes when read back.
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.insert(0, "\n");
    return out;
}

// Null when the section or the key is missing. The pointer leads into this Ini, so it should not
// be kept across a set() or remove().
const std::string* Ini::find(const std::string& section, const std::string& key) const {
    for (const auto& [name, kv] : sections_) {
        if (name != section) continue;
        for (const auto& [k, v] : kv)
            if (k == key) return &v;
    }
    return nullptr;
}

// Adds the section when there is none of that name. Lookups go through find() instead, so that
// asking for a value does not create sections.
Ini::Section& Ini::section(const std::string& name) {
    for (auto& s : sections_)
        if (s.first == name) return s;
    return sections_.emplace_back(name, std::vector<std::pair<std::string, std::string>>{});
}

std::string Ini::get(const std::string& section, const std::string& key, const std::string& def) const {
    const std::string* v = find(section, key);
    // A key that is present with an empty value gives the empty string, not def.
    return v ? *v : def;
}

double Ini::get_real(const std::string& section, const std::string& key, double def) const {
    const std::string* v = find(section, key);
    if (!v) return def;
    std::string t = trim(*v);
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars() does not accept a leading plus sign, so it is skipped here and "+5" reads as 5.
    if (b != e && *b == '+') ++b;
    double out = 0;
    auto [ptr, err] = std::from_chars(b, e, out);
    // The whole text must be one finite number: "12px" stops before the end and gives def, as do
    // an empty value, "inf" and "nan".
    if (err != std::errc() || ptr != e || b == e || !std::isfinite(out)) return def;
    return out;
}

void Ini::set(const std::string& sec, const std::string& key, const std::string& value) {
    // Names and keys come from code; one that the file form cannot carry is a programmer error.
    assert(!key.empty() && key == trim(key) && key.find_first_of("=\r\n") == std::string::npos &&
           key[0] != '[' && key[0] != ';' && key[0] != '#');
    assert(sec == trim(sec) && sec.find_first_of("]\r\n") == std::string::npos);
    auto& kv = section(sec).second;
    // An existing key is changed in place, which keeps its position in the written file; a new one
    // goes to the end of its section.
    for (auto& [k, v] : kv)
        if (k == key) {
            v = value;
            return;
        }
    kv.emplace_back(key, value);
}

void Ini::set_real(const std::string& sec, const std::string& key, double value) {
    char buf[64];
    // Whole numbers are written out as such: 100000 gives "100000", where the shortest form of the
    // double would be "1e+05". Below 1e15 a double holds whole numbers exactly and the cast cannot
    // overflow.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        set(sec, key, std::string(buf, r.ptr));
    } else {
        // Without a precision, to_chars() writes the shortest text that from_chars() in get_real()
        // turns back into the same value, independent of the locale.
        auto r = std::to_chars(buf, buf + sizeof buf, value);
        set(sec, key, std::string(buf, r.ptr));
    }
}

bool Ini::has(const std::string& section, const std::string& key) const { return find(section, key) != nullptr; }

bool Ini::remove(const std::string& sec, const std::string& key) {
    for (auto& [name, kv] : sections_) {
        if (name != sec) continue;
        auto it = std::find_if(kv.begin(), kv.end(), [&](const auto& p) { return p.first == key; });
        if (it == kv.end()) return false;
        // The section stays even when this was its last key, so sections() still lists it and
        // serialise() still writes its header.
        kv.erase(it);
        return true;
    }
    return false;
}

std::vector<std::string> Ini::sections() const {
    std::vector<std::string> out;
    for (const auto& s : sections_) out.push_back(s.first);
    return out;
}

// In the order they were added; an unknown section gives an empty list, just as an empty one does.
std::vector<std::string> Ini::keys(const std::string& sec) const {
    std::vector<std::string> out;
    for (const auto& [name, kv] : sections_)
        if (name == sec)
            for (const auto& p : kv) out.push_back(p.first);
    return out;
}

}  // namespace vk
