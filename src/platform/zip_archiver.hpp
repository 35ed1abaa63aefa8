#pragma once
#include <memory>

#include "runtime/archive.hpp"

namespace vk {

// Archiver on libzip.
//
// zip_folder packs every plain file below the folder (links and special files are passed over)
// under its name relative to the folder with '/' separators, sorted by name, each with the same
// fixed date and rw-r--r-- permissions, so the same folder always gives the same archive.
//
// unzip checks every entry before it writes anything: a name that is absolute, holds a "..",
// "." or empty part, a backslash, a drive or a control byte, a name given twice, an entry marked as
// a link or a special file, an encrypted entry, one declared larger than the limits, or more
// entries than allowed make it refuse the whole archive. The entries are then written into a
// temporary folder beside the target, counting the bytes as they come (an entry that turns out
// longer or shorter than declared refuses the archive too), and only a wholly good archive is moved
// into place: renamed to the target when that does not exist, else merged into it (its files of
// the same names replaced, its other files kept; a clash of a file with a folder refuses the
// archive before anything is moved). A refused archive leaves nothing behind.
class ZipArchiver : public Archiver {
public:
    bool zip_folder(const std::string& folder, const std::string& zip_path, std::string& error) override;
    bool unzip(const std::string& zip_path, const std::string& folder, std::string& error,
               const ExtractLimits& limits = {}) override;
};

std::shared_ptr<Archiver> make_zip_archiver();

}  // namespace vk
