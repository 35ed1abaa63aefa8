#pragma once
#include <cstdint>
#include <string>

namespace vk {

struct ExtractLimits {
    int64_t max_entry_bytes = 256ll << 20;
    int64_t max_total_bytes = 1ll << 30;
    int max_entries = 20000;
};

// ZIP archives. Extraction stays inside its target folder: absolute names, "..", links and entries
// over the limits are refused and nothing of a refused archive is left behind.
class Archiver {
public:
    virtual ~Archiver() = default;
    // Packs every file below folder, with names relative to it.
    virtual bool zip_folder(const std::string& folder, const std::string& zip_path, std::string& error) = 0;
    virtual bool unzip(const std::string& zip_path, const std::string& folder, std::string& error,
                       const ExtractLimits& limits = {}) = 0;
};

}  // namespace vk
