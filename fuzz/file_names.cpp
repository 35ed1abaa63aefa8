// File names through FileSystem: the input is a name, a NUL, a second name, a NUL, then bytes.
// Properties: a name refused by safe_relative reaches no file; an accepted one resolves inside the
// user folder, and what is written under it reads back; copies and renames stay inside too, and
// nothing is ever made outside the user folder nor left as a temporary.
#include <filesystem>

#include "fuzz_support.hpp"
#include "runtime/files.hpp"

using namespace vk;
namespace fs = std::filesystem;

namespace {

struct Place {
    fuzz::TempFolder folder{"varnok-fuzz-names"};
    std::string root = folder.path, data = root + "/data", user = root + "/user";
    Place() {
        fs::create_directories(data);
        fs::create_directories(root + "/outside");
    }
};

Place& place() {
    static Place p;
    return p;
}

bool below(const std::string& path, const std::string& dir) { return path.rfind(dir + "/", 0) == 0; }

void check_name(FileSystem& files, const std::string& name, const std::string& user) {
    std::string p = files.user_path(name);
    if (!safe_relative(name)) {
        FUZZ_CHECK(p.empty());
        FUZZ_CHECK(files.data_path(name).empty());
        FUZZ_CHECK(!files.exists(name));
        FUZZ_CHECK(files.read_bounded(name, 1 << 20).status == ReadStatus::missing);
    } else {
        FUZZ_CHECK(below(p, user));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Place& pl = place();
    std::error_code ec;
    fs::remove_all(pl.user, ec);
    FileSystem files(pl.data, pl.user);
    auto parts = fuzz::split_parts(data, size, 3);
    const std::string a = parts[0];
    const std::string b = parts.size() > 1 ? parts[1] : std::string("b");
    const std::string bytes = parts.size() > 2 ? parts[2] : std::string();
    check_name(files, a, pl.user);
    check_name(files, b, pl.user);

    if (files.write(a, bytes)) {
        FUZZ_CHECK(safe_relative(a));
        FUZZ_CHECK(files.exists(a));
        FUZZ_CHECK(files.read(a) == bytes);
        FUZZ_CHECK(files.read_bounded(a, bytes.size()).ok());
        if (!bytes.empty()) FUZZ_CHECK(files.read_bounded(a, bytes.size() - 1).status == ReadStatus::too_large);
        if (files.copy(a, b)) FUZZ_CHECK(files.read(b) == bytes);
        if (files.rename(a, b)) FUZZ_CHECK(files.read(b) == bytes);
    } else {
        FUZZ_CHECK(!files.rename(a, b) || safe_relative(a));
    }
    files.make_dir(b);
    files.remove(a);
    files.remove_tree(b);

    // Nothing beside the two folders, nothing in the data folder, no temporaries anywhere.
    for (auto& e : fs::directory_iterator(pl.root, ec)) {
        std::string n = e.path().filename().string();
        FUZZ_CHECK(n == "data" || n == "user" || n == "outside");
    }
    FUZZ_CHECK(fs::is_empty(pl.data, ec));
    FUZZ_CHECK(fs::is_empty(pl.root + "/outside", ec));
    const bool named_like_one = a.find(".vktmp-") != std::string::npos || b.find(".vktmp-") != std::string::npos;
    for (fs::recursive_directory_iterator it(pl.user, ec), end; !named_like_one && !ec && it != end; it.increment(ec))
        FUZZ_CHECK(it->path().filename().string().find(".vktmp-") == std::string::npos);
    return 0;
}
