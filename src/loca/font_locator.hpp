#pragma once
#include <optional>
#include <string>

namespace vk {

class Game;

struct FontLocation {
    std::string path;    // absolute path of a regular file inside an allowed folder
    int face_index = 0;
};

// Finds the font file a language's settings row names. The name may end in "#N" to pick face N of a
// font collection. Accepted forms, each confined to its folders:
//   "fonts/<path>"      under one of the font folders (LocaState::font_roots, /usr/share/fonts by
//                       default); a bare "fonts/<file>" is also searched for below them;
//   "/abs/path"         only when it lies inside one of the font folders;
//   "<relative path>"   among the game's own files (user folder first, then the shipped data).
// A name with a ".." part, a backslash or a control character is refused before any file access,
// and so is a path whose real location (symbolic links followed) leaves its folder.
std::optional<FontLocation> locate_font(Game& g, const std::string& setting);

// True when path, with symbolic links resolved, lies inside root.
bool path_inside(const std::string& root, const std::string& path);

}  // namespace vk
