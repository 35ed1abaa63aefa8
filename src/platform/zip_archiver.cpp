/*
 * Packs a folder into a zip archive and unpacks one through libzip, reporting each failure as
 * false plus a message in `error`. Packing lists and sorts the files first, hands them to libzip
 * as sources, and the archive appears on disk at zip_close. Unpacking runs in a fixed order:
 * check_entries turns the archive's directory into a list of Entry, extract_entry writes these
 * into a temporary folder beside the target, and that folder is then renamed to the target or
 * merged into it. The byte total is shared by all extractions, so the limit holds for the archive
 * as a whole. Owners on the stack close libzip handles and delete the temporary folder on early
 * returns.
 */
#include "platform/zip_archiver.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "runtime/files.hpp"

namespace vk {

namespace fs = std::filesystem;

namespace {

// 1980-01-01 00:00, the earliest date the format holds: every packed file carries it.
constexpr zip_uint16_t dos_date = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t dos_time = 0;

// zip_discard frees the handle without writing, so an early return while packing drops the pending
// changes and leaves the file at that path as it was.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Removes the extraction folder unless the archive was moved into place.
struct TempDir {
    // Empty means there is nothing to remove; unzip clears it once the folder has become the
    // target.
    fs::path path;
    ~TempDir() {
        if (!path.empty()) {
            std::error_code ec;
            // The error_code form does not throw on a file system error, which matters in a
            // destructor.
            fs::remove_all(path, ec);
        }
    }
};

// What check_entries passes on to extract_entry. `name` has lost its trailing slash, `dir`
// remembers it, and `size` is the declared size that the bytes really read are compared with.
struct Entry {
    zip_uint64_t index;
    std::string name;
    bool dir;
    zip_uint64_t size;
};

// write may take fewer bytes than asked, so the loop advances by what was taken until nothing is
// left; zero bytes succeed at once.
bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            // A signal came before anything was written: the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// An entry name as it can be shown in a message: control bytes become '?'.
std::string printable(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

// A failed zip_open gives no archive to ask for a message, only a code. The text is copied before
// zip_error_fini, as it may belong to the error object.
std::string libzip_error(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string s = zip_error_strerror(&e);
    zip_error_fini(&e);
    return s;
}

// The first entry name that comes twice in the archive, or empty.
std::string duplicate_name(zip_t* za) {
    std::set<std::string> seen;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    // Names are compared as stored, slash included: "a" and "a/" differ here, while check_entries
    // treats them as the same name. A count of -1 skips the loop and gives an empty result.
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (raw && !seen.insert(raw).second) return raw;
    }
    return {};
}

// Checks every entry of the archive against the name rules and the limits; fills entries.
bool check_entries(zip_t* za, const ExtractLimits& limits, std::vector<Entry>& entries, std::string& error) {
    zip_int64_t n = zip_get_num_entries(za, 0);
    if (n < 0 || n > limits.max_entries) {
        error = "archive holds " + std::to_string(n) + " entries, at most " + std::to_string(limits.max_entries) +
                " are allowed";
        return false;
    }
    std::set<std::string> seen;
    int64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(n); ++i) {
        const char* raw = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
        if (!raw) {
            error = "entry " + std::to_string(i) + " has no readable name";
            return false;
        }
        std::string name = raw;
        bool dir = !name.empty() && name.back() == '/';
        // Only one slash goes: "docs/" is checked as "docs", while "docs//" keeps an empty last
        // part for the name check to see.
        if (dir) name.pop_back();
        if (name.find('\\') != std::string::npos || !safe_relative(name)) {
            error = "entry name \"" + printable(name) + "\" would leave the target folder";
            return false;
        }
        // The slash is already gone, so a file "a" and a folder "a/" count as one name given
        // twice.
        if (!seen.insert(name).second) {
            error = "the archive holds two entries named \"" + printable(name) + "\"";
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        // The upper 16 bits hold a Unix mode only when the entry says it was made on Unix. For
        // example 0x81A40000 gives 0100644, whose type bits are S_IFREG. A type of 0 means none
        // was recorded and is accepted.
        if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX) {
            mode_t type = (attr >> 16) & S_IFMT;
            if (type == S_IFLNK) {
                error = "entry \"" + name + "\" is a link";
                return false;
            }
            if (type != 0 && type != S_IFREG && type != S_IFDIR) {
                error = "entry \"" + name + "\" is a special file";
                return false;
            }
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip marks in `valid` which fields it filled; without the size bit st.size means
        // nothing.
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = "entry \"" + name + "\" has no size";
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = "entry \"" + name + "\" is encrypted";
            return false;
        }
        // Compared unsigned, before the cast to int64_t below, so a huge declared size cannot turn
        // negative and slip under the total.
        if (st.size > static_cast<zip_uint64_t>(limits.max_entry_bytes)) {
            error = "entry \"" + name + "\" is larger than " + std::to_string(limits.max_entry_bytes) + " bytes";
            return false;
        }
        total += static_cast<int64_t>(st.size);
        // Tested after each addition, so the sum passes the limit by one entry at most before the
        // archive is refused.
        if (total > limits.max_total_bytes) {
            error = "archive unpacks to more than " + std::to_string(limits.max_total_bytes) + " bytes";
            return false;
        }
        entries.push_back({i, name, dir, st.size});
    }
    return true;
}

// Writes one checked entry below the temporary folder. `total` runs on from call to call. A partly
// written file is left where it is on failure, since the caller's TempDir removes the whole tree.
bool extract_entry(zip_t* za, const Entry& e, const fs::path& dest, const ExtractLimits& limits, int64_t& total,
                   std::string& error) {
    std::error_code ec;
    if (e.dir) {
        fs::create_directories(dest, ec);
        if (ec) error = "cannot make folder " + e.name;
        return !ec;
    }
    // An archive may hold "a/b.txt" without an entry for "a/", or list the folder later; making a
    // folder that exists is no error, so the order of entries does not matter.
    fs::create_directories(dest.parent_path(), ec);
    if (ec) {
        error = "cannot make the folder of " + e.name;
        return false;
    }
    std::unique_ptr<zip_file_t, ZipFileCloser> zf(zip_fopen_index(za, e.index, 0));
    if (!zf) {
        error = "cannot read entry \"" + e.name + "\": " + zip_strerror(za);
        return false;
    }
    // O_EXCL refuses a file that is already there, such as one from an entry whose name the file
    // system takes for the same. The mode is fixed: permissions stored in the archive are not
    // applied.
    int fd = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + e.name;
        return false;
    }
    char buf[1 << 16];
    int64_t count = 0;
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(zf.get(), buf, sizeof buf);
        if (n < 0) {
            error = "entry \"" + e.name + "\" is damaged: " + zip_file_strerror(zf.get());
            ok = false;
            break;
        }
        if (n == 0) break;
        count += n;
        total += n;
        // The declared size was checked already; the count guards against an archive that lies.
        if (count > static_cast<int64_t>(e.size) || count > limits.max_entry_bytes || total > limits.max_total_bytes) {
            error = "entry \"" + e.name + "\" unpacks to more than its declared size";
            ok = false;
            break;
        }
        // Written only after the counts passed, so the chunk that exceeds a limit does not reach
        // the disk.
        if (!write_all(fd, buf, static_cast<size_t>(n))) {
            error = "cannot write " + e.name;
            ok = false;
            break;
        }
    }
    // close stands first in the condition so that it runs after a failure too; `ok` keeps the
    // earlier message from being replaced. A delayed write error can first show up here.
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + e.name;
        ok = false;
    }
    if (ok && count != static_cast<int64_t>(e.size)) {
        error = "entry \"" + e.name + "\" is shorter than its declared size";
        ok = false;
    }
    return ok;
}

// Moves the extracted tree into an existing folder. Every clash is found before anything moves.
bool merge_into(const fs::path& from, const fs::path& to, std::string& error) {
    std::vector<std::pair<fs::path, bool>> items;  // relative path, is folder
    std::error_code ec;
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        items.emplace_back(it->path().lexically_relative(from), it->is_directory());
    if (ec) {
        error = "cannot read the unpacked files";
        return false;
    }
    std::sort(items.begin(), items.end());  // a folder before what it holds
    for (const auto& [rel, is_dir] : items) {
        // The link itself is examined, not what it points to: a link in the target counts as no
        // folder, so it clashes with an unpacked folder but can be replaced by an unpacked file.
        fs::file_status st = fs::symlink_status(to / rel, ec);
        if (!fs::exists(st)) continue;
        if (is_dir ? !fs::is_directory(st) : fs::is_directory(st)) {
            error = "\"" + rel.generic_string() + "\" clashes with what the target folder holds";
            return false;
        }
    }
    for (const auto& [rel, is_dir] : items) {
        fs::path d = to / rel;
        if (is_dir) {
            // The status call may leave ec set when the folder is missing; create_directory then
            // overwrites it, so the test below sees the result that counts.
            if (!fs::is_directory(fs::symlink_status(d, ec))) fs::create_directory(d, ec);
        } else {
            // rename replaces a file of the same name in one step.
            fs::rename(from / rel, d, ec);
        }
        if (ec) {
            error = "cannot move \"" + rel.generic_string() + "\" into place";
            return false;
        }
    }
    return true;
}

}  // namespace

bool ZipArchiver::zip_folder(const std::string& folder, const std::string& zip_path, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "no folder " + folder;
        return false;
    }
    // The archive may not exist yet, which weakly_canonical allows. Resolving both sides lets the
    // loop recognise the file however the two paths were spelled.
    fs::path self = fs::weakly_canonical(zip_path, ec);
    std::vector<std::pair<std::string, fs::path>> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        // symlink_status does not follow links, so a link to a plain file is passed over as well.
        if (!fs::is_regular_file(it->symlink_status(ec2))) continue;
        if (fs::weakly_canonical(it->path(), ec2) == self) continue;  // an old archive inside the folder
        files.emplace_back(it->path().lexically_relative(folder).generic_string(), it->path());
    }
    if (ec) {
        error = "cannot list " + folder;
        return false;
    }
    // Directory order is up to the file system; sorting makes the order of entries repeatable.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        // libzip writes no file for an archive without entries: the end record alone is a valid,
        // empty archive.
        std::string eocd("PK\x05\x06", 4);
        // The 4-byte signature and 18 zero bytes make the 22-byte end record: no entries, no
        // directory and no comment.
        eocd.append(18, '\0');
        if (!atomic_write_file(zip_path, eocd)) {
            error = "cannot write " + zip_path;
            return false;
        }
        return true;
    }
    int zerr = 0;
    ZipPtr za(zip_open(zip_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr));
    if (!za) {
        error = "cannot create " + zip_path + ": " + libzip_error(zerr);
        return false;
    }
    std::set<std::string> added;
    for (const auto& [name, path] : files) {
        if (!added.insert(name).second) {
            error = "cannot write " + zip_path + ": the archive would hold two entries named \"" + printable(name) + "\"";
            return false;
        }
        // Offset 0 and length -1 mean the whole file. The contents are read at zip_close, so the
        // files must stay in place until then.
        zip_source_t* src = zip_source_file(za.get(), path.c_str(), 0, -1);
        zip_int64_t idx = src ? zip_file_add(za.get(), name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // zip_file_add takes over the source only when it succeeds; after a failure it still
            // has to be freed here.
            if (src) zip_source_free(src);
            error = "cannot add " + name + ": " + zip_strerror(za.get());
            return false;
        }
        auto i = static_cast<zip_uint64_t>(idx);
        zip_file_set_dostime(za.get(), i, dos_time, dos_date, 0);
        // The Unix mode goes in the upper half: 0100644 is 0x81A4, stored as 0x81A40000, the same
        // layout check_entries reads.
        zip_file_set_external_attributes(za.get(), i, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
    }
    // libzip writes the archive to a temporary beside zip_path and renames it into place here.
    if (zip_close(za.get()) != 0) {
        error = "cannot write " + zip_path + ": " + zip_strerror(za.get());
        return false;
    }
    // A successful zip_close has already freed the handle, so the owner must let go or it would be
    // freed twice. After a failed close the handle is still alive and ZipCloser discards it.
    za.release();
    return true;
}

bool ZipArchiver::unzip(const std::string& zip_path, const std::string& folder, std::string& error,
                        const ExtractLimits& limits) {
    int zerr = 0;
    ZipPtr za(zip_open(zip_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
    if (!za && zerr == ZIP_ER_EXISTS) {
        // The consistency check stops at a name that comes twice, and says only "File already
        // exists": the archive is opened again, unchecked, to name it.
        int again = 0;
        ZipPtr loose(zip_open(zip_path.c_str(), ZIP_RDONLY, &again));
        // If the second opening fails too, or no name repeats, control falls through to the
        // general message with the first error code.
        if (std::string twice = loose ? duplicate_name(loose.get()) : std::string(); !twice.empty()) {
            error = "cannot open " + zip_path + ": the archive holds two entries named \"" + printable(twice) + "\"";
            return false;
        }
    }
    if (!za) {
        error = "cannot open " + zip_path + ": " + libzip_error(zerr);
        return false;
    }
    std::vector<Entry> entries;
    if (!check_entries(za.get(), limits, entries, error)) return false;

    fs::path target(folder);
    if (target.filename().empty()) target = target.parent_path();  // "dir/" names dir
    std::error_code ec;
    // Links are not followed, so a target that is itself a link is refused, even one that leads to
    // a folder.
    fs::file_status target_st = fs::symlink_status(target, ec);
    if (fs::exists(target_st) && !fs::is_directory(target_st)) {
        error = folder + " is not a folder";
        return false;
    }
    fs::path parent = target.parent_path();
    if (parent.empty()) parent = ".";
    fs::create_directories(parent, ec);
    // Sharing the target's parent lets the final rename stay within one file system. With the
    // folder "out" the template is "./.out.unzip-XXXXXX", and mkdtemp replaces the X's in this
    // very string.
    std::string tmpl = (parent / ("." + target.filename().string() + ".unzip-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) {
        error = "cannot make a temporary folder beside " + folder;
        return false;
    }
    // From here on, a return deletes the temporary folder unless its path has been cleared.
    TempDir tmp{tmpl};
    fs::permissions(tmp.path, fs::perms(0755), ec);  // mkdtemp makes it private
    int64_t total = 0;
    for (const Entry& e : entries)
        if (!extract_entry(za.get(), e, tmp.path / e.name, limits, total, error)) return false;

    if (!fs::exists(target_st)) {
        fs::rename(tmp.path, target, ec);
        if (ec) {
            error = "cannot move the unpacked files to " + folder;
            return false;
        }
        // The folder now lives under the target's name; clearing the path leaves the destructor
        // nothing to do.
        tmp.path.clear();
        return true;
    }
    // The path stays set here: after a merge TempDir removes the emptied folders, and after a
    // clash the whole unpacked tree.
    return merge_into(tmp.path, target, error);
}

std::shared_ptr<Archiver> make_zip_archiver() { return std::make_shared<ZipArchiver>(); }

}  // namespace vk
