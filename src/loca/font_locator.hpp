#pragma once
#include <optional>
#include <string>
#include <vector>

#include "loca/loca_shaping.hpp"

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

// The faces a language's font falls back on for the scripts it needs, found like the settings
// rows' fonts: Noto Sans Arabic for the Arabic and Persian import methods, Noto Sans CJK for a
// Chinese, Japanese or Korean language code (the collection's face of that language: "ja" 0, "ko" 1,
// simplified Chinese 2, traditional 3, Hong Kong 4). Faces that cannot be found are left out.
std::vector<FontLocation> locate_fallback_fonts(Game& g, const std::string& language_code, ImportMethod method);
// The face of the CJK collection for a language code, or -1 when the code is no CJK language.
int cjk_face_for(const std::string& language_code);

// True when path, with symbolic links resolved, lies inside root.
bool path_inside(const std::string& root, const std::string& path);

}  // namespace vk
