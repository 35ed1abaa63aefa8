#pragma once
// The editor's top bar and its level and campaign side bar, and the keyboard screen through which
// levels and campaigns are renamed. The top bar names the level being edited and its campaign; a
// press on it opens the side bar with two tabs, the levels of the current campaign and all
// campaigns, 19 rows to a page. The loaded row carries the side buttons: move up and down,
// rename, new, delete (pressed twice; leaving the button disarms it) and duplicate. The file work
// is the campaign storage's (campaigns.hpp) and the level jobs' (level_file.hpp).
#include <string>

#include "editor/level_editor.hpp"

namespace vk {

inline constexpr int side_bar_rows_per_page = 19;
inline constexpr int rename_character_limit = 32;
inline constexpr int new_campaign_character_limit = 24;

// Runs the top bar and, while it is open, the side bar (the tools window is closed).
void editor_top_and_side_bar(Game& g, level_editor& ed);
// The keyboard screen, shown instead of the editor while the on-screen keyboard is open.
void editor_keyboard_screen(Game& g, level_editor& ed);

void level_editor_populate_level_list(Game& g, level_editor& ed);
void level_editor_populate_campaign_list(Game& g, level_editor& ed);

// Opens the keyboard screen for a reason ("rename_level", "rename_campaign") with a starting text.
void open_editor_keyboard(Game& g, level_editor& ed, const std::string& reason, int limit, const std::string& text);
// The rows a page shows, [first, end), and whether its arrows show, for n rows.
struct SideBarPage {
    int first = 0, end = 0;
    bool up_arrow = false, down_arrow = false;
};
SideBarPage side_bar_page(int page, int n);

// A name as typed, without its control characters (C0, DEL and C1): what a record file may hold.
std::string strip_control_characters(const std::string& text);

// Paints the side bar's button images.
void register_side_bar(Game& g);

}  // namespace vk
