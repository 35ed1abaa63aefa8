#pragma once
// The column of action buttons at the editor's right edge: Play, Save, Load and Upload. Each
// starts a level job (level_file.hpp) when none runs; Upload opens the upload tags screen
// (tags_screen.hpp). Shown while the tools window and the side bar are closed and the level is
// not a modded one; a hovered button keeps the level tools from starting and shows its label.
#include "editor/level_editor.hpp"

namespace vk {

inline constexpr double action_button_x = 1819;
// The top of button k (0 Play, 1 Save, 2 Load, 3 Upload).
inline double action_button_y(int k) { return 100 + 100.0 * k; }

void editor_action_buttons(Game& g, level_editor& ed);

// Paints the buttons' images.
void register_action_buttons(Game& g);

}  // namespace vk
