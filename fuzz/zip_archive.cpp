// The ZIP adapter's extraction. Properties: an archive is taken whole or not at all; nothing is
// ever written outside the target folder; what was extracted, packed again and extracted again,
// gives the same files with the same bytes (packing takes files only, so empty folders may go).
#include <filesystem>
#include <fstream>
#include <map>

#include "fuzz_support.hpp"
#include "platform/zip_archiver.hpp"

using namespace vk;
namespace fs = std::filesystem;

namespace {

const std::string& place() {
    static fuzz::TempFolder p("varnok-fuzz-zip");
    return p.path;
}

// Every entry below dir with its bytes (folders as "/"), links included as they are.
std::map<std::string, std::string> tree(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string rel = it->path().lexically_relative(dir).generic_string();
        fs::file_status st = it->symlink_status(ec);
        if (fs::is_directory(st)) {
            out[rel] = "/";
        } else if (fs::is_regular_file(st)) {
            std::ifstream in(it->path(), std::ios::binary);
            out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            out[rel] = "?";
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path root = place();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(root, ec)) fs::remove_all(e.path(), ec);
    const fs::path zip = root / "in.zip", out = root / "out", zip2 = root / "again.zip", out2 = root / "again";
    std::ofstream(zip, std::ios::binary) << fuzz::bytes_of(data, size);

    ZipArchiver z;
    ExtractLimits limits;
    limits.max_entry_bytes = 1 << 20;
    limits.max_total_bytes = 4 << 20;
    limits.max_entries = 200;
    std::string error;
    bool ok = z.unzip(zip.string(), out.string(), error, limits);
    // Only the archive and, when taken, the target folder: no temporary, nothing beside them.
    auto top = tree(root);
    for (const auto& [name, bytes] : top) {
        bool allowed = name == "in.zip" || (ok && (name == "out" || name.rfind("out/", 0) == 0));
        FUZZ_CHECK(allowed);
    }
    if (!ok) return 0;
    FUZZ_CHECK(fs::is_directory(out));
    auto first = tree(out);
    for (const auto& [name, bytes] : first) FUZZ_CHECK(bytes != "?");

    FUZZ_CHECK(z.zip_folder(out.string(), zip2.string(), error));
    FUZZ_CHECK(z.unzip(zip2.string(), out2.string(), error, limits));
    auto files_of = [](std::map<std::string, std::string> t) {
        std::erase_if(t, [](const auto& kv) { return kv.second == "/"; });
        return t;
    };
    FUZZ_CHECK(files_of(tree(out2)) == files_of(first));
    return 0;
}
