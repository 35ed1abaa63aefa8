#include "runtime/draw_io.hpp"

#include <filesystem>

#include "runtime/files.hpp"
#include "runtime/game.hpp"

namespace vk {

// Drawing reads and writes through the game's FileSystem, like everything else: the same name
// checks, the same user-first order, the same atomic writes.

std::string draw_resolve(Game& g, const std::string& name, bool allow_absolute) {
    if (allow_absolute && !name.empty() && name[0] == '/') {
        std::error_code ec;
        return std::filesystem::is_regular_file(name, ec) ? name : std::string();
    }
    return g.files().resolve_read(name);
}

std::optional<std::string> draw_read(Game& g, const std::string& name) { return g.files().read(name); }

bool draw_write(Game& g, const std::string& name, const std::string& bytes) { return g.files().write(name, bytes); }

}  // namespace vk
