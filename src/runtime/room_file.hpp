#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/room.hpp"

namespace vk {

// The room file: one text file per room (docs/rooms.md describes the format). It knows kinds and
// layers by name only; whether a kind exists is for the loader's caller to check.
inline constexpr int room_file_version = 1;
inline constexpr int room_cell_px = 60;
inline constexpr int room_max_side_px = 100000;
inline constexpr int room_max_grid_side = 2000;       // cells per side
inline constexpr size_t room_max_instances = 200000;  // grid cells and placed instances together
inline constexpr size_t room_max_layers = 1000;
inline constexpr char room_empty_cell = '.';

// What one grid character places at its cell's top-left corner.
struct LegendEntry {
    char symbol = 0;
    std::string kind;
    std::string layer;  // empty: the conventions' grid layer
    bool operator==(const LegendEntry&) const = default;
};

// A room file as written. `room` holds the settings, the layers and the placed list (its name is
// the file's name, not part of the text); the grid stays as characters so that a file written
// back reads the same.
struct RoomFile {
    RoomDef room;
    std::vector<LegendEntry> legend;  // the file's own lines, in file order; they win over the game's
    int grid_cols = 0, grid_rows = 0;
    std::vector<std::string> grid;    // grid_rows rows of exactly grid_cols characters
    bool operator==(const RoomFile&) const = default;
};

// What the game gives every room file: the legend each file starts from, the layer where a legend
// entry without a layer places, and the layers every room of play provides (at their default
// depths, greater depth drawn earlier). The game's setup registers them
// (game.state<RoomConventions>()); the runtime knows none of its kinds or layers.
struct RoomConventions {
    std::vector<LegendEntry> legend;
    std::string grid_layer;
    std::vector<LayerDef> layers;
};
// What `symbol` places in this file: its own legend first, then the conventions'; nullptr for none.
const LegendEntry* legend_lookup(const RoomFile& f, char symbol, const RoomConventions& conv);

struct RoomReadResult {
    // False when nothing of the file can be trusted (no or wrong header, a newer version, bytes
    // that are not UTF-8): the caller then uses a shell room. True otherwise, even with errors:
    // a bad line is skipped and the rest of the file is kept.
    bool usable = false;
    // Every problem as "LABEL:LINE: what", in file order; capped, with a last line counting the rest.
    std::vector<std::string> errors;
};

// Reads `text` into `out` (which starts from defaults). `label` names the file in messages.
RoomReadResult read_room_file(std::string_view text, const std::string& label, RoomFile& out,
                              const RoomConventions& conv);
// Writes the file so that read_room_file gives it back unchanged. Names must be valid (asserted).
std::string write_room_file(const RoomFile& f);

// The room as the runtime takes it: first the grid cells (row by row, left to right), then the
// placed list in file order. The name is left as `f.room.name`.
RoomDef room_def_of(const RoomFile& f, const RoomConventions& conv);

// A kind or layer name as files may write it: 1 to 64 of A-Z a-z 0-9 _.
bool valid_room_name(std::string_view name);
// True when every byte sequence of text is valid UTF-8 (and no NUL); else the byte offset of the first bad one.
bool valid_utf8(std::string_view text, size_t* bad_offset = nullptr);

}  // namespace vk
