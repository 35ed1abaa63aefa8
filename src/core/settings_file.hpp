#pragma once
#include <string>

#include "core/globals.hpp"
#include "runtime/game.hpp"

namespace vk {

// The settings file: the options of the installation rather than of a save slot (volumes,
// graphics, subtitles, languages, speedrun timers, display timing, Squid's presence on screen,
// colour scheme, font, the on-screen control layout). One file for all slots, in the line-based
// form of the save-game file: five comment lines, then 55 sections of one value each.
//
// Values read are kept within the ranges the settings pages allow (volumes 0 to 1.5, screen shake
// 0 to 2, sleep margin 0 to 20...); a value that is no number keeps the setting as it was. The
// voice language is taken only when it names a voice language the game has, since it becomes part
// of a folder name; the text language only when it is one the text tables list (any one-line text
// of up to 64 bytes while no list is known).

inline constexpr const char* settings_file_name = "SettoIngs23-2.set";

// Writes the whole file from the current globals. False (and a line in game.log) when the write
// failed; the old file is then untouched.
bool save_settings(Game& g);
// True when the settings file exists; its absence marks the very first start.
bool save_settings_exists(Game& g);
// Reads the file over the settings and then applies them (apply_settings). Sections that are
// missing, damaged or unknown leave their settings as they were. "Auto Difficulty" is written but
// never read back: the save slot decides it.
void load_settings(Game& g);
// What a read of the file applies, in this order: master gain = master volume squared, effects
// and music group gains = their volumes squared (at once), the window mode, vertical sync, the
// frame timing (vertical-sync counting for the automatic method 2) and the sleep margin.
void apply_settings(Game& g);
// The whole text the writer produces from the current globals.
std::string settings_text(Game& g);

// The range in which the files keep a number setting: the settings file's sections, and the save
// game's game speed. The menus' change scripts and sliders clamp to the same range, so a value
// reads back as it was set. The whole line of numbers for a value that no file limits.
struct StoredRange {
    double lo = -1e15, hi = 1e15;
    double clamp(double v) const { return v < lo ? lo : (v > hi ? hi : v); }
};
StoredRange stored_range(double Globals::*member);
StoredRange stored_range(int Globals::*member);

}  // namespace vk
