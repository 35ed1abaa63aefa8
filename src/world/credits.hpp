#pragma once
// The credits: the table of names read from the localisation folder, the renderer that shows it
// section by section over flying shapes, and the way out of the credits room.
//
// The credits table ("VRK Credits - Main.tsv") is read line by line, each split at tabs: mode
// (empty: every credits mode; "0", "1" or "2": that mode only; anything else drops the line),
// font ("TRANSLATE": the text is a text key drawn in the shared font; "NEW_SECTION": ends a
// section; else a font file inside the game's folders), import method ("Invert", "Arabic",
// "Persian") and the text. A section's first line is its header, the others its names.
//
// All timing is real time (the clock's frame time in sixtieths of a second) and lives in the step;
// drawing only draws.
#include <map>
#include <string>
#include <vector>

#include "runtime/draw.hpp"
#include "runtime/game.hpp"

namespace vk {

inline constexpr const char* credits_table_file = "VRK Credits - Main.tsv";
// Frames a section is shown: without, and with, a translated line (both leave room for the
// 60-frame fade-in and fade-out).
inline constexpr int credits_fade_time_short = 300;
inline constexpr int credits_fade_time_long = 420;

struct CreditsLine {
    std::string font;  // "TRANSLATE", "NEW_SECTION" or a font path
    std::string text;  // prepared: looked up and shaped
};

// The lines of the table kept for a credits mode, texts looked up and prepared.
std::vector<CreditsLine> credits_keep_lines(Game& g, const std::vector<std::string>& table, int mode);
// A font path of the table that stays inside the game's folders: relative, no "..", no drive or
// backslash tricks.
bool credits_font_path_allowed(const std::string& path);
// Columns for n lines of a section (header included) in a room of the given height: the smallest
// count from 1 up whose section height fits the room less 200 px (at most one name per column).
int credits_columns(int n, int room_height);
// The section's height for n lines in c columns (70 for a lone header).
double credits_section_height(int n, int columns);

class credits_renderer : public Instance {
public:
    credits_renderer();
    ~credits_renderer() override;
    double setting_name_height = 70, setting_header_gap = 40, setting_header_size = 1.2, setting_names_size = 1;
    double setting_space_between_columns = 30, setting_min_space_to_borders = 100;
    int setting_fade_time_short = credits_fade_time_short, setting_fade_time_long = credits_fade_time_long;
    double fade_time = credits_fade_time_short, fade_timer = 0;
    std::vector<std::string> li_fonts, li_text;
    std::map<std::string, FontId> map_fontpath_to_font;
    std::vector<bool> marked_translate;  // lines drawn in the shared font for this section
    int i_credits_draw_start = 0, i_credits_prepare_start = 0, i_names_count = 0;
    uint32_t texttcol = 0xFFFFFF;
    int delaybeforestarting = 0;
    bool table_found = false;
    bool skip_advance = false;  // the first frame after a section was prepared does not advance
    bool quitting = false;

    void create() override;
    void step() override;
    void draw() override;

    void prepare_section();
    void free_fonts();
};

class backcred : public Instance {
public:
    backcred();
    double zdistance = 10;
    bool fadeout = false;
    void create() override;
    void step() override;
    void draw() override;
};

// Leaves the credits: the final horizon goes, the music pitch returns to 1, and the game fades to
// the story's end file room after the second ending, to the first room on a new game, else to
// the level select.
void quit_credits(Game& g);

void register_credits(Game& g);

}  // namespace vk
