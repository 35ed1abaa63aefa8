// Runs a room as the game does and reports every voice-line part as it starts (frame, key,
// subtitle, edge), for checking Squid's voice by ear and by eye: optionally through the real
// audio device (with OpenAL Soft's wave writer set up through ALSOFT_CONF this records the game's
// sound into a file), at the real frame rate, with screenshots at chosen frames.
//
//   varnok-voicecheck --room NAME --frames N [--input FILE] [--text LANGUAGE] [--voice LANGUAGE]
//                     [--subtitles 0..3] [--audio] [--realtime] [--shot FRAME:FILE]...
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/globals.hpp"
#include "game_setup.hpp"
#include "loca/loca.hpp"
#include "platform/al_audio.hpp"
#include "platform/egl_offscreen.hpp"
#include "platform/headless.hpp"
#include "voice/aivl_parent.hpp"

using namespace vk;

// Exit code 2 covers bad options and failed setup. Once the frame loop has started the run ends
// with 0, even when a screenshot could not be saved.
int main(int argc, char** argv) {
    std::string room, input_file, text, voice;
    int64_t frames = 0;
    // -1 stands for an option that was not given, so that `--subtitles 0` still counts as a
    // choice.
    int subtitles = -1;
    bool audio = false, realtime = false;
    std::map<int64_t, std::string> shots;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument by moving i on, whatever that argument looks like. At the end of
        // the list it gives an empty string, so a trailing `--frames` becomes 0 and is turned down
        // by the check after the loop.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--room") room = value();
        else if (a == "--frames") frames = std::atoll(value().c_str());
        else if (a == "--input") input_file = value();
        else if (a == "--text") text = value();
        else if (a == "--voice") voice = value();
        else if (a == "--subtitles") subtitles = std::atoi(value().c_str());
        else if (a == "--audio") audio = true;
        else if (a == "--realtime") realtime = true;
        else if (a == "--shot") {
            std::string s = value();
            // Split at the first colon, so the file name may hold more of them: `120:a.png` stores
            // a.png under frame 120. A second shot for the same frame replaces the first.
            size_t c = s.find(':');
            if (c == std::string::npos) return 2;
            shots[std::atoll(s.substr(0, c).c_str())] = s.substr(c + 1);
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (room.empty() || frames <= 0) {
        std::fprintf(stderr, "usage: varnok-voicecheck --room NAME --frames N [options]\n");
        return 2;
    }
    HeadlessOptions o;
    std::string error;
    Backends b;
    // The offscreen renderer is made only when there are shots to save; otherwise the headless
    // backends are enough.
    if (!shots.empty()) {
        std::optional<Backends> off = make_offscreen_backends(o, 1920, 1080, error);
        if (!off) {
            std::fprintf(stderr, "no offscreen renderer: %s\n", error.c_str());
            return 2;
        }
        b = std::move(*off);
    } else {
        b = make_headless_backends(o);
    }
    if (audio) {
        b.audio = make_al_audio();
        if (!b.audio) {
            std::fprintf(stderr, "no audio device\n");
            return 2;
        }
    }
    // Taken before b is moved into the game, as the script is loaded through it later. The cast is
    // not checked at run time, so b.input has to be a ScriptedInput whichever branch made the
    // backends.
    auto input = std::static_pointer_cast<ScriptedInput>(b.input);
    Game g(std::move(b));
    setup_game(g);
    if (!input_file.empty()) {
        std::ifstream f(input_file);
        std::stringstream ss;
        ss << f.rdbuf();
        if (!input->load_script(ss.str(), error)) {
            std::fprintf(stderr, "%s: %s\n", input_file.c_str(), error.c_str());
            return 2;
        }
    }
    g.start(g.room_id(room));
    Globals& gl = g.state<Globals>();
    // Both settings are stored before the languages are applied once. A language not named on the
    // command line keeps the setting it has.
    if (!text.empty() || !voice.empty()) {
        if (!text.empty()) gl.setting_loca_text = text;
        if (!voice.empty()) gl.setting_loca_voice = voice;
        loca_apply_languages(g);
    }
    if (subtitles >= 0) gl.setting_subtitles = subtitles;

    // Pairs of line id and part index already reported. A part that stays up for 60 frames is
    // printed on the first of them only, and the same line moving from index 0 to 1 is printed
    // again.
    std::set<std::pair<int64_t, int>> seen;
    auto next = std::chrono::steady_clock::now();
    for (int64_t f = 1; f <= frames; ++f) {
        g.frame(true);
        g.each<aivl_parent>([&](aivl_parent& l) {
            if (!seen.insert({l.id(), l.current_index}).second) return;
            std::printf("{\"frame\":%lld,\"room\":\"%s\",\"key\":\"%s\",\"subtitle\":\"%s\",\"recording\":%s}\n",
                        static_cast<long long>(f), g.room_name().c_str(), l.current_keyword.c_str(),
                        l.subtitle.c_str(), l.sound_playing >= 0 && l.sound_stream >= 0 ? "true" : "false");
            // Flushed per part, so a reader on a pipe sees each one as it starts.
            std::fflush(stdout);
        });
        // Looked up after the frame has run, so the picture and the printed parts belong to the
        // same frame number. Shots past the last frame are not taken.
        if (auto it = shots.find(f); it != shots.end()) {
            if (!save_frame_png(*g.backend.renderer, it->second, error))
                std::fprintf(stderr, "%s: %s\n", it->second.c_str(), error.c_str());
            else
                std::printf("{\"frame\":%lld,\"screenshot\":\"%s\",\"subtitle_edge\":%d}\n", static_cast<long long>(f),
                            it->second.c_str(), gl.auto_subtitle_target_pos);
        }
        if (realtime) {
            // The deadline advances by a fixed step from the last deadline, not from the present
            // time, so small delays do not add up. After a slow frame sleep_until returns at once
            // until the run has caught up.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}
