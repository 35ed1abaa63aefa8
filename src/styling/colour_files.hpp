#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vk {

class Game;
class levelstyler;
struct Globals;

// Colour files: a colour scheme is the folder "Colors/<scheme>/" with one style file per style
// ("Normal.txt", "Disco.txt", "Underwater.txt", "Winter.txt", "Bubblegum.txt", "Brain.txt") and a
// folder "Overrides" of per-room files. A file is read line by line: a key line (spaces removed,
// compared exactly with the known keys) is followed by its value lines; any other line is skipped.
// Colour values are "RGB:r,g,b" or "HSV:h,s,v" on 0..255 scales; any other prefix gives black.
// A colour or number line that cannot be read ends the file: what was read before it stays.

struct ColourFileResult {
    double hue_shift = 0;  // the file's "HueShiftAllColors", the last one read
    bool complete = true;  // false when an unreadable value line ended the file
    int stopped_at = -1;   // index of the line that ended it
    int keys_applied = 0;
};

// Reads one colour value line: spaces removed, "RGB:" or "HSV:" and three numbers separated by
// exactly two commas. Nothing when the numbers cannot be read; black for any other prefix.
std::optional<uint32_t> read_col(const std::string& line);

// Applies the lines of one colour file to the styler, the run's globals (the post-processing
// curves) and styling's own (StylingGlobals, of the styler's game), as the reader does, and
// reports the file's hue shift without applying it.
ColourFileResult apply_colour_file_lines(const std::vector<std::string>& lines, levelstyler& s, Globals& g);

// Turns the hue of the 35 shifted palette colours and of the three overlay colours by amount.
void apply_hue_shift(levelstyler& s, Globals& g, double amount);

// A colour file lists some hundred keys; one larger than this is damaged and is not read.
inline constexpr size_t colour_file_max_bytes = 1u << 20;

// Reads one colour file (a name relative to the user folder, then the shipped data) into the
// styler: its keys, then its hue shift, then the background settings go to the background object.
// False, with nothing changed, when no file exists at path or it is over colour_file_max_bytes
// (said in game.log).
bool read_color_file(Game& game, levelstyler& s, const std::string& path);

// The names the styler reads for the current room and colour scheme.
std::string colour_style_file_path(Game& game, const levelstyler& s);
// Empty when the room's name cannot name a file.
std::string colour_override_file_path(Game& game, const levelstyler& s);

// Every key of the colour files, in the order the reader tests them (82).
std::vector<std::string> colour_file_keys();

}  // namespace vk
