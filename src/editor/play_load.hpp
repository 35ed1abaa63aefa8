#pragma once
// Playing an editor level: the play load `leveleditor_play` (the script of a play job, one step per
// frame), the music table of editor levels, the marker `in_community_level` of the play room and
// the ways back into the editor.
//
// Frames of the load: 0 reads the level file; 1 goes to the black room `empty_black_room`; 2 reads
// the version (a missing, modded or unreadable file plays "fallback.lvl" instead), rebuilds the
// catalogue, sizes the room `level_editor_play_mode` and goes there; 3 makes the darkness, the
// styler of the level's theme, the background, the music and the post-processing; 4 spawns every
// placed object with its hand-over, the editor AI, wall lines, the collision grid, the wires, the
// marker's level-wide values, the power grid and, when the level has none, a player at (0, 0).
//
// What the file may hold beyond what the editor writes is made safe: a theme outside 0..5 plays
// the standard theme, a glitchy background where the styler draws none plays the standard
// background, a size below the screen plays at the screen's size, and when "fallback.lvl" itself
// cannot be played the game goes back to the editor with a message.
#include <string>
#include <vector>

#include "editor/level_file.hpp"
#include "editor/level_jobs.hpp"
#include "runtime/instance.hpp"

namespace vk {

// The level played in place of one that cannot be played, from the game's data.
inline constexpr const char* fallback_level_file = "levels/fallback.lvl";

// The play load's working values, kept in the job between its frames.
struct PlayLoadState {
    std::string text;         // the file read at frame 0
    bool opened = false;      // the file could be read
    bool on_fallback = false; // "fallback.lvl" is being played
    LevelData level;
    bool dark = false;
    std::string lvlchecksum;
    // What was played, for the log and the tests: the file's path.
    std::string played_file;
};

// The play job's script: true when done.
bool leveleditor_play(Game& g, lvledit_save_loader& job);

// The level fingerprint check: every fingerprint is accepted.
bool is_allowed_checksum(const std::string& fingerprint);

// The editor levels' music: a `music_manual` with the track of the table index (22: silence at
// multiplier 0; outside 0..22 no track), started. Returns it (nullptr when it could not be made).
Instance* leveleditor_spawn_music_manual(Game& g, bool underwater, double index, double pitch);
Instance* leveleditor_spawn_music(Game& g, bool underwater, const leveleditor_database_element& player);

// The level styler kind of a theme ("ltyp"); outside 0..5 the standard one.
const char* levelstyler_of_theme(double ltyp);

// The marker of a played editor level: level-wide values for the game objects and the start wiring.
// F3 during a play-test (campaign play off) goes back to the editor.
class in_community_level : public Instance {
public:
    double bomb_degrees = 0, bomb_speed = 0, bomb_p_grav = 10, gun_speed_mult = 1, gun_cooldown = 1;
    std::vector<Handle> li_power_connections_at_start;
    in_community_level() { visible = false; }
    void step() override;
};

// Appends the two objects to the marker's start wiring.
void leveleditor_connectwires_default(Game& g, Instance& from, Instance& to);

// The next level of the current campaign after `index` that may be played; -1 after the last.
int determine_next_level_index(Game& g, int index);

void register_play_load(Game& g);

}  // namespace vk
