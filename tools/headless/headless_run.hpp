#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/game.hpp"

namespace vk {

// What one run of varnok-headless does. The options and the output lines are relied on by
// benchmarks and acceptance checks: add to them, never change them.
struct HeadlessRun {
    std::string room;                // --room NAME (required)
    int64_t frames = -1;             // --frames N (required, 0 and up)
    uint64_t seed = 1;               // --seed S: the play generator's seed
    std::string input_file;          // --input FILE: lines "FRAME KEYCODE down|up", FRAME 1 the first frame
    std::string user_dir;            // --user-dir DIR: the user folder (made when missing); default a fresh one
    int64_t every = 0;               // --every K: also a line after every K-th frame
    std::vector<std::string> watch;  // --watch KIND, repeatable: kinds whose instances the lines list
    bool state_hash = false;         // --state-hash: the last line also carries the state hash
    std::string screenshot;          // --screenshot FILE: renders offscreen and saves the last frame as PNG
    std::string record;              // --record FILE: writes the input played, in the --input format
    int difficulty = -1;             // --difficulty D: `save_difficulty` 0 to 3 before the room starts
    bool water_run = false;          // --water-run: `save_pump_is_inverted` before the room starts
    int hat = -1;                    // --hat N: `save_equipped_hat` before the room starts (7: Squid's heart)
    bool hat_set = false;
    bool heart_fixed = false;        // --heart-fixed: `save_heart_fixed` before the room starts
    bool help = false;               // --help
    bool list_kinds = false;         // --list-kinds: prints "KIND PARENT" lines ("-" for none) and ends
};

// Checks a scripted input against a run of `frames` frames: each line "FRAME KEYCODE down|up" with
// FRAME 1 to frames, KEYCODE a keyboard code (1 to 255) or a gamepad button's (32769 to 32788) and
// nothing after the word; blank lines and lines starting with '#' are skipped. False, with the line
// and what is wrong, otherwise.
bool check_input_script(const std::string& text, int64_t frames, std::string& error);

// Parses the options (without the program name). False, with a message, on a bad or missing one.
bool parse_headless_args(const std::vector<std::string>& args, HeadlessRun& run, std::string& error);
const char* headless_usage();

// One output line as JSON:
// {"frame":F,"room":"NAME","instances":{"KIND":[{"x":..,"y":..,"hspeed":..,"vspeed":..,"dead":..,"victory":..}]}}
// For each watched kind every live instance of it or a descendant, in creation order; "dead" and
// "victory" only for instances whose kind has fields of those names.
nlohmann::ordered_json headless_snapshot(Game& g, const std::vector<std::string>& watch);

// The whole tool: builds a headless game with the full setup, seeds it, starts the room, feeds the
// input and runs the frames, writing JSON lines to out and messages to err. Returns the exit code:
// 0 when it ran, 2 on bad options, an unknown room or kind, or an unreadable input file, 3 when the
// room's file could not be loaded (the messages go to err; no frame runs).
int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vk
