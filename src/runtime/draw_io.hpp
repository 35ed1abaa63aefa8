#pragma once
#include <optional>
#include <string>

namespace vk {

class Game;

// The few file accesses of drawing: font and picture files read by relative name (user folder
// first, then the shipped data) and pictures written atomically into the user folder. Names that
// are absolute or climb out of their folder are refused; absolute paths are only taken where the
// caller says so (system fonts).
std::string draw_resolve(Game& g, const std::string& name, bool allow_absolute);
std::optional<std::string> draw_read(Game& g, const std::string& name);
bool draw_write(Game& g, const std::string& name, const std::string& bytes);

}  // namespace vk
