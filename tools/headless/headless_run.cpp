/*
 * Runs the game without a window from command-line options and reports its state as JSON lines.
 * run_headless parses the options, checks the input script, builds the backends and the game, then
 * starts the room and steps it frame by frame. Snapshots go out during the run and once at its
 * end. Option and script mistakes are caught before a game is built; names of rooms and kinds can
 * only be checked once the setup has registered them. The order of seeding, starting and changing
 * progress decides what the run plays.
 */
#include "headless/headless_run.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "game_setup.hpp"
#include "platform/egl_offscreen.hpp"
#include "platform/headless.hpp"
#include "core/progress_globals.hpp"
#include "platform/recording_input.hpp"
#include "runtime/files.hpp"
#include "runtime/input_state.hpp"
#include "runtime/room_loader.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "runtime/state_hash.hpp"

namespace vk {

namespace {

// Accepts a string only when all of it is one number of at least lo. from_chars skips no blanks
// and takes no plus sign, and the end pointer must reach the end, so "12x" and " 12" fail.
// Overflow fails too. out is written only on success, so a default survives a bad value.
template <class T>
bool parse_number(const std::string& s, T lo, T& out) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < lo) return false;
    out = v;
    return true;
}

// Always 16 digits with leading zeros, so 255 gives 00000000000000ff; the buffer's 17th byte is
// for the terminator. The cast matches the format, as uint64_t may be a different type of the same
// size.
std::string hex64(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

// Printed to the output for --help, and to the error stream after a bad option. The options are
// parsed by hand in parse_headless_args, so a change there has to be repeated in this text.
const char* headless_usage() {
    return "usage: varnok-headless --room NAME --frames N [--seed S] [--input FILE] [--user-dir DIR]\n"
           "                       [--every K] [--watch KIND]... [--state-hash]\n"
           "  --room NAME      the room to start (a name of the room order)\n"
           "  --frames N       frames to run (0 and up)\n"
           "  --seed S         seed of the play generator (default 1)\n"
           "  --input FILE     scripted input: lines 'FRAME KEYCODE down' / 'FRAME KEYCODE up',\n"
           "                   virtual-key codes, FRAME 1 being the first frame run; touches\n"
           "                   'FRAME touch N down X Y' / 'FRAME touch N up', N 0 or 1, GUI units;\n"
           "                   after a line 'room NAME' frames count from the arrival in NAME\n"
           "  --user-dir DIR   the user folder (made when missing; default a fresh temporary one)\n"
           "  --every K        also print a line after every K-th frame\n"
           "  --watch KIND     list the instances of KIND and its descendants (repeatable)\n"
           "  --state-hash     add \"state_hash\" (16 hex digits) to the last line\n"
           "  --record FILE    write the input played to FILE, in the --input format\n"
           "  --difficulty D   play at difficulty D (0 to 3): the room starts again after frame 1\n"
           "  --water-run      play in the water run: the room starts again after frame 1\n"
           "  --hat N          wear hat N (0 to 11; 7 is Squid's heart): the room starts again after frame 1\n"
           "  --heart-fixed    play with Squid's heart fixed: the room starts again after frame 1\n"
           "  --list-kinds     print every kind a room may name, one a line with its parent ('-' for none)\n"
           "Prints one JSON line per report: {\"frame\":F,\"room\":\"NAME\",\"instances\":{\"KIND\":[...]}}\n";
}

// Parses the script first and then compares its frames with the length of the run. With 100
// frames, a line for frame 101 is refused, but the same line after a 'room' line passes.
bool check_input_script(const std::string& text, int64_t frames, std::string& error) {
    std::vector<InputScriptLine> lines;
    if (!read_input_script(text, lines, error)) return false;
    // Never goes back to false: once a room line was met, all later lines belong to some room's
    // section.
    bool in_section = false;
    for (const InputScriptLine& l : lines) {
        if (l.kind == InputScriptLine::room) {
            in_section = true;
            continue;
        }
        // A room's frames count from its arrival, which the run may reach late or never.
        if (l.frame > frames && !in_section) {
            error = "line " + std::to_string(l.line) + ": the frame '" + std::to_string(l.frame) + "' is not one of 1 to " +
                    std::to_string(frames);
            return false;
        }
    }
    return true;
}

// Goes through the options once, left to right, so for an option given twice the last value
// counts, except --watch, which collects. On failure run may already hold the options before the
// bad one and should not be used.
bool parse_headless_args(const std::vector<std::string>& args, HeadlessRun& run, std::string& error) {
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Takes the next argument and moves k past it, so the loop does not read it as an option.
        // It is taken whatever it looks like: "--room --frames" names a room "--frames".
        auto value = [&](std::string& out) {
            if (k + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++k];
            return true;
        };
        std::string v;
        if (a == "--room") {
            if (!value(run.room)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!parse_number<int64_t>(v, 0, run.frames)) {
                error = "--frames takes a whole number 0 or more, not '" + v + "'";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!parse_number<uint64_t>(v, 0, run.seed)) {
                error = "--seed takes a whole number 0 or more, not '" + v + "'";
                return false;
            }
        } else if (a == "--input") {
            if (!value(run.input_file)) return false;
        } else if (a == "--user-dir") {
            if (!value(run.user_dir)) return false;
        } else if (a == "--every") {
            if (!value(v)) return false;
            if (!parse_number<int64_t>(v, 1, run.every)) {
                error = "--every takes a whole number 1 or more, not '" + v + "'";
                return false;
            }
        } else if (a == "--watch") {
            if (!value(v)) return false;
            bool seen = false;
            // A kind named twice is kept once, at its first place, because the names become the
            // keys of the JSON object.
            for (const auto& w : run.watch) seen = seen || w == v;
            if (!seen) run.watch.push_back(v);
        } else if (a == "--state-hash") {
            run.state_hash = true;
        } else if (a == "--list-kinds") {
            run.list_kinds = true;
        } else if (a == "--help" || a == "-h") {
            run.help = true;
        } else if (a == "--screenshot") {
            if (!value(run.screenshot)) return false;
        } else if (a == "--record") {
            if (!value(run.record)) return false;
        } else if (a == "--difficulty") {
            if (!value(v)) return false;
            // parse_number knows only a lower bound, so the upper one is tested on the stored
            // value. A 4 is therefore already in run when the parse fails.
            if (!parse_number<int>(v, 0, run.difficulty) || run.difficulty > 3) {
                error = "--difficulty takes 0, 1, 2 or 3, not '" + v + "'";
                return false;
            }
        } else if (a == "--water-run") {
            run.water_run = true;
        } else if (a == "--hat") {
            if (!value(v)) return false;
            if (!parse_number<int>(v, 0, run.hat) || run.hat > 11) {
                error = "--hat takes a hat from 0 to 11, not '" + v + "'";
                return false;
            }
            // A flag of its own tells run_headless that a hat was asked for, so that hat 0 can be
            // chosen as well.
            run.hat_set = true;
        } else if (a == "--heart-fixed") {
            run.heart_fixed = true;
        // Options of later additions go here, each with its field in HeadlessRun.
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Help and the kind list need neither room nor frames. This comes after the loop, so an
    // unknown option is still an error beside them.
    if (run.help || run.list_kinds) return true;
    if (run.room.empty()) {
        error = "--room is required";
        return false;
    }
    // -1 is the default and the parser accepts nothing below 0, so a negative value means the
    // option was not given.
    if (run.frames < 0) {
        error = "--frames is required";
        return false;
    }
    return true;
}

// Reads the game's state into one object. The ordered type keeps keys as they were inserted, so
// the fields of a line come in the same order each time.
nlohmann::ordered_json headless_snapshot(Game& g, const std::vector<std::string>& watch) {
    nlohmann::ordered_json line;
    line["frame"] = g.frame_number();
    line["room"] = g.room_name();
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    // The two named fields, looked up once per kind met.
    std::map<KindId, std::pair<const FieldDesc*, const FieldDesc*>> fields;
    // A kind without the field gets no key at all, which readers can tell apart from a value of 0.
    auto put = [](nlohmann::ordered_json& o, const char* key, const FieldDesc* f, const Instance& i) {
        if (!f) return;
        Value v = f->get(i);
        // Whole-number and flag fields print as whole numbers, so "dead":-1 reads as declared.
        if (v.is_string()) o[key] = v.text();
        else if (f->type == FieldType::integer || f->type == FieldType::boolean) o[key] = static_cast<int64_t>(v.real());
        else o[key] = v.real();
    };
    for (const std::string& name : watch) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        KindId k = g.kinds.find(name);
        // An unknown kind still gets its key, with an empty list. run_headless refuses such names
        // before the first frame.
        if (k != no_kind) {
            for (Instance* i : g.all(k)) {
                // The instance's own kind is used, not k, because a descendant may have fields its
                // ancestor lacks. Missing fields are stored as null pointers, so they too are
                // searched once per kind.
                auto it = fields.find(i->kind());
                if (it == fields.end())
                    it = fields.emplace(i->kind(), std::make_pair(g.kinds.find_field(i->kind(), "dead"),
                                                                  g.kinds.find_field(i->kind(), "victory")))
                             .first;
                nlohmann::ordered_json o;
                o["x"] = i->x.get();
                o["y"] = i->y.get();
                // The JSON library writes NaN and infinite numbers as null, so a reader of these
                // values has to expect that.
                o["hspeed"] = i->hspeed;
                o["vspeed"] = i->vspeed;
                put(o, "dead", it->second.first, *i);
                put(o, "victory", it->second.second, *i);
                list.push_back(std::move(o));
            }
        }
        kinds[name] = std::move(list);
    }
    line["instances"] = std::move(kinds);
    return line;
}

// Works in stages: options, script, user folder, backends, then the game. Until the game exists an
// error returns at once; after that it is noted in code, so that the clean-up at the end is
// reached.
int run_headless(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    HeadlessRun run;
    std::string error;
    if (!parse_headless_args(args, run, error)) {
        err << "varnok-headless: " << error << "\n" << headless_usage();
        return 2;
    }
    if (run.help) {
        out << headless_usage();
        return 0;
    }

    // Stays empty without --input, and an empty script is not loaded further down.
    std::string script;
    if (!run.input_file.empty()) {
        if (!read_input_file(run.input_file, script, error)) {
            err << "varnok-headless: " << error << "\n";
            return 2;
        }
        // Needs only the text and the frame count, so a bad script is reported without paying for
        // the game's setup.
        if (!check_input_script(script, run.frames, error)) {
            err << "varnok-headless: " << run.input_file << ": " << error << "\n";
            return 2;
        }
    }

    HeadlessOptions o;
    // An empty option means the backends choose the folder, and this run then removes it at the
    // end. A folder the caller named is kept with all the game wrote.
    bool own_user_dir = run.user_dir.empty();
    if (!own_user_dir) {
        std::error_code ec;
        std::filesystem::create_directories(run.user_dir, ec);
        // This test decides, not the error of the creation: a folder that exists already is fine,
        // while a plain file of that name is refused.
        if (!std::filesystem::is_directory(run.user_dir, ec)) {
            err << "varnok-headless: cannot make the user folder " << run.user_dir << "\n";
            return 2;
        }
        o.user_dir = run.user_dir;
    }
    Backends b;
    if (!run.screenshot.empty()) {
        // The real renderer on an offscreen context, so the picture is what the window shows.
        std::optional<Backends> off = make_offscreen_backends(o, 1920, 1080, error);
        if (!off) {
            err << "varnok-headless: no offscreen renderer: " << error << "\n";
            return 2;
        }
        b = std::move(*off);
    } else {
        b = make_headless_backends(o);
    }
    // Copied before b is moved into the game, since the clean-up needs it after the game is gone.
    std::string user_dir = b.user_dir;
    // Taken before a recorder may wrap the input, because the script and the room source are set
    // on the scripted input itself. The cast is unchecked: both ways of making the backends must
    // supply a ScriptedInput.
    auto input = std::static_pointer_cast<ScriptedInput>(b.input);
    if (!run.record.empty()) {
        auto rec = std::make_shared<RecordingInput>(b.input);
        if (!rec->open(run.record, error)) {
            err << "varnok-headless: " << error << "\n";
            return 2;
        }
        // The game now reads through the recorder, which holds the scripted input and so sees what
        // is played.
        b.input = rec;
    }
    int code = 0;
    {
        // The inner block ends the game's life before its user folder is removed below.
        Game g(std::move(b));
        setup_game(g);
        // Lets the script see which room the game is in, which the frames after a 'room' line are
        // counted by. The lambda holds a reference to g, while input outlives it, so it must not
        // be called after this block.
        input->set_room_source([&g] { return g.room_name(); });
        if (run.list_kinds) {
            const KindRegistry& k = g.kinds;
            for (size_t i = 0; i < k.size(); ++i) {
                const KindInfo& info = k.info(static_cast<KindId>(i));
                // The root kind is left out of the list, and kinds directly below it count as
                // having no parent, so they print "-".
                if (info.id == k.root()) continue;
                const bool top = info.parent == no_kind || info.parent == k.root();
                out << info.name << " " << (top ? "-" : k.info(info.parent).name) << "\n";
            }
            out << std::flush;
        } else if (!script.empty() && !input->load_script(script, error)) {
            err << "varnok-headless: " << run.input_file << ": " << error << "\n";
            code = 2;
        }
        RoomId room = g.room_id(run.room);
        // The tests from here on look at code first, so the first error sets the exit code and
        // later stages do not run.
        if (code == 0 && !run.list_kinds && room == no_room) {
            err << "varnok-headless: unknown room '" << run.room << "'\n";
            code = 2;
        }
        // The room's name can be known although its file failed to load, and this case has its own
        // exit code 3.
        if (code == 0 && !run.list_kinds && room_failed_to_load(g, run.room)) {
            // The report may hold errors of other rooms as well; only those that begin with this
            // room's file name are printed.
            for (const std::string& e : g.state<RoomLoadReport>().errors)
                if (e.rfind(room_file_name(run.room), 0) == 0) err << "varnok-headless: " << e << "\n";
            err << "varnok-headless: the room '" << run.room << "' could not be loaded\n";
            code = 3;
        }
        for (const auto& w : run.watch)
            if (code == 0 && g.kinds.find(w) == no_kind) {
                // Setting code ends the search in effect, so only the first unknown kind is
                // reported.
                err << "varnok-headless: unknown kind '" << w << "'\n";
                code = 2;
            }
        if (code == 0 && !run.list_kinds) {
            // Seeded before the run starts: creation operations may already draw from it.
            g.rng.set_seed(run.seed);
            // As in the game: each room makes ahead what its kinds can play and paints what they
            // draw; the first room's are ready before the first frame, which waits for none.
            g.sounds().set_make_room_sounds_ahead(true);
            // Comes before the progress options, because the start sets up an empty game and would
            // wipe values set earlier.
            start_run(g, room);
            g.sounds().finish_made_ahead();
            g.draw().prepare_room_sprites();
            if (run.water_run) progress_globals(g).save_pump_is_inverted = true;
            if (run.hat_set) progress_globals(g).save_equipped_hat = run.hat;
            if (run.heart_fixed) progress_globals(g).save_heart_fixed = true;
            // One restart serves all four options together. Without any of them the room is not
            // started again, so a plain run is left as it began.
            if (run.difficulty >= 0 || run.water_run || run.hat_set || run.heart_fixed) {
                // The start set up an empty game; the room starts again, at the end of frame 1, at
                // the difficulty asked for, so that its gates follow it.
                if (run.difficulty >= 0) progress_globals(g).save_difficulty = run.difficulty;
                g.restart_room();
            }
            // Stops early when the game ends. With 0 frames nothing is stepped, and the closing
            // line shows the room as just started.
            for (int64_t f = 0; f < run.frames && !g.ended(); ++f) {
                g.frame(true);
                // The run's last frame is reported once, by the closing line below.
                bool last = f + 1 == run.frames || g.ended();
                // Counts by the game's own frame number. With --every 2 and 6 frames, lines come
                // after frames 2 and 4, and frame 6 is left to the closing line.
                if (run.every > 0 && g.frame_number() % run.every == 0 && !last)
                    out << headless_snapshot(g, run.watch).dump() << "\n" << std::flush;
            }
            // Saved after the loop, so the picture is of the last frame run. A failed save changes
            // the exit code, but the closing line is still printed.
            if (!run.screenshot.empty() && !save_frame_png(*g.backend.renderer, run.screenshot, error)) {
                err << "varnok-headless: " << run.screenshot << ": " << error << "\n";
                code = 2;
            }
            nlohmann::ordered_json line = headless_snapshot(g, run.watch);
            // Added after the snapshot's own keys, so it stands last, and only on the closing
            // line; the lines of --every do not carry it.
            if (run.state_hash) line["state_hash"] = hex64(state_hash(g));
            out << line.dump() << "\n" << std::flush;
        }
    }
    // Only a folder the run got for itself is deleted. The result is ignored, so a failed removal
    // leaves the exit code as the run set it.
    if (own_user_dir && !user_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(user_dir, ec);
    }
    return code;
}

}  // namespace vk
