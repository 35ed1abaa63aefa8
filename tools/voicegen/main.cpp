// Makes Squid's voice recordings from the text tables: every row of the Main table whose note is
// "Squid voice line" is spoken by espeak-ng, turned into Squid's voice (voice_dsp.cpp) and written
// as Ogg Vorbis under the line's voice file name into "VARNOK LOCA/<voice language>/". A cache file
// beside the recordings keeps a hash of each line's text and settings, so an unchanged line is not
// made again; lines are made on several threads. Without espeak-ng it says so and changes nothing
// (the game then plays the placeholder recording).
//
//   varnok-voicegen --data DIR [--jobs N] [--language "English"]...
//
// Texts never reach a shell: espeak-ng is started with an argument list and reads the text from a
// file of this tool's own.
#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loca/loca.hpp"
#include "voice_dsp.hpp"

// Handed to posix_spawnp so that the child gets this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Raised whenever the speaking or the processing changes, so every line is made again.
constexpr const char* recipe = "squid-voice-3";
constexpr const char* cache_name = "squid_voice.cache";

// All fields but language go into each line's hash, so changing a voice, speed or pitch here
// remakes the recordings of that language and leaves the others alone.
struct Voice {
    std::string language;  // the table's column and the voice folder
    std::string espeak;    // espeak-ng voice
    int speed, pitch;
};

const Voice voices[] = {
    {"English", "en-us", 150, 32},
    {"Simplified Chinese", "cmn", 175, 35},
};

// file names both the recording in the voice folder and the line's entry in the cache.
struct Line {
    std::string key, text, file;
    uint64_t hash = 0;
};

// Mixes in one byte at a time, with the product wrapping at 64 bits. The results are kept in the
// cache files between runs, so a change to either constant makes every line be spoken again.
uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// Works on its own copy of the line, because text_ln_tsv takes each cell off the front until
// nothing is left. The carriage return goes first, since the table is opened in binary mode and it
// would otherwise stick to the last cell. An empty line still yields one cell.
std::vector<std::string> cells(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> out;
    do out.push_back(vk::text_ln_tsv(line));
    while (!line.empty());
    return out;
}

// Runs a program, waits for it and returns true only when it exits with 0; a failed start or an
// end by signal counts as failure. The pointers in argv point into args, which outlives the call.
bool run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Finds the program through PATH. A missing program shows up either as an error here or as a
    // child that exits with a non-zero code, and both give false.
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Returns false for a file that cannot be opened or holds no frames. On success rate is the file's
// own rate, which the later steps must use.
bool read_wav(const std::string& path, std::vector<float>& out, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return false;
    std::vector<float> all(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    out.resize(static_cast<size_t>(info.frames));
    // Samples of the channels are interleaved, so this keeps the first channel: with two channels,
    // frame 3 is read from all[6].
    for (size_t n = 0; n < out.size(); ++n) out[n] = all[n * static_cast<size_t>(info.channels)];
    rate = info.samplerate;
    return !out.empty();
}

// Writes beside the target and renames at the end, so an interrupted run leaves no half-written
// recording under the final name, where main would take it as present.
bool write_ogg(const std::string& path, const std::vector<float>& samples, int rate) {
    const std::string tmp = path + ".part";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    double quality = 0.25;
    // Has to be set before the first samples are written, as the encoder starts with them.
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const sf_count_t n = sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    std::error_code ec;
    if (n != static_cast<sf_count_t>(samples.size())) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

// Makes one recording: text file, espeak-ng, voice processing, then the Ogg file. It runs on
// several threads at once, and the temporary names come from l.file, so lines in progress together
// need different file names.
bool make_line(const Voice& v, const Line& l, const fs::path& folder, const fs::path& work) {
    const std::string stem = (work / l.file).string();
    {
        // The inner scope closes the stream, so the text is on disk before espeak-ng opens it.
        std::ofstream t(stem + ".txt", std::ios::binary);
        t << l.text << "\n";
    }
    const std::string wav = stem + ".wav";
    bool ok = run({"espeak-ng", "-v", v.espeak, "-s", std::to_string(v.speed), "-p", std::to_string(v.pitch), "-b",
                   "1", "-f", stem + ".txt", "-w", wav});
    std::vector<float> samples;
    int rate = 22050;
    // Each step runs only if the ones before it succeeded, while the temporary files below are
    // removed either way.
    ok = ok && read_wav(wav, samples, rate);
    ok = ok && write_ogg((folder / l.file).string(), vk::voicegen::squid_voice(samples, rate), rate);
    std::error_code ec;
    fs::remove(stem + ".txt", ec);
    fs::remove(wav, ec);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = "data";
    // hardware_concurrency may return 0 when it cannot tell, hence the lower bound: 0 gives 1 job,
    // 2 gives 2, and 16 gives 4.
    unsigned jobs = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::string> languages;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) data = argv[++i];
        else if (a == "--jobs" && i + 1 < argc) jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (a == "--language" && i + 1 < argc) languages.push_back(argv[++i]);
        else {
            std::fprintf(stderr, "usage: varnok-voicegen --data DIR [--jobs N] [--language NAME]...\n");
            return 2;
        }
    }
    if (languages.empty()) languages = {"English", "Simplified Chinese"};
    const fs::path loca = fs::path(data) / vk::loca_folder;
    std::ifstream table(loca / vk::loca_main_table, std::ios::binary);
    if (!table) {
        std::fprintf(stderr, "voicegen: no text table in %s\n", loca.string().c_str());
        return 1;
    }
    // Tried before any folder or file is touched. The exit code is 0, so a caller does not take a
    // missing espeak-ng for a failure.
    if (!run({"espeak-ng", "--version"})) {
        std::printf("voicegen: espeak-ng is not installed; lines keep the placeholder recording\n");
        return 0;
    }

    std::string line;
    // The first row names the columns; the language columns are found by it.
    std::getline(table, line);
    const std::vector<std::string> header = cells(line);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(table, line)) {
        std::vector<std::string> c = cells(line);
        // The size test comes first because it guards the access to c[1].
        if (c.size() > 3 && c[1] == "Squid voice line") rows.push_back(std::move(c));
    }

    int failed = 0;
    for (const Voice& v : voices) {
        if (std::find(languages.begin(), languages.end(), v.language) == languages.end()) continue;
        // 0 means not found, which works because the first column holds the keys and is no
        // language.
        size_t column = 0;
        for (size_t k = 0; k < header.size(); ++k)
            if (header[k] == v.language) column = k;
        if (column == 0) continue;
        const fs::path folder = loca / v.language;
        // The process id keeps two runs at the same time out of each other's temporary files.
        const fs::path work = fs::temp_directory_path() / ("varnok-voicegen-" + std::to_string(getpid()));
        std::error_code ec;
        fs::create_directories(folder, ec);
        fs::create_directories(work, ec);
        // A voice language is listed by its placeholder recording.
        if (!fs::exists(folder / "basic_placeholder.ogg"))
            fs::copy_file(loca / "English" / "basic_placeholder.ogg", folder / "basic_placeholder.ogg", ec);

        std::map<std::string, uint64_t> cache;
        {
            // Without a cache file the map stays empty and every line is made.
            std::ifstream in(folder / cache_name);
            std::string file;
            uint64_t h;
            while (in >> std::quoted(file) >> h) cache[file] = h;
        }
        std::vector<Line> todo, all;
        for (const auto& r : rows) {
            if (column >= r.size() || r[column].empty()) continue;
            Line l;
            l.key = r[0];
            // A forced line break of the subtitle is a pause in speech.
            const std::string& raw = r[column];
            // For example, "Stop@#@now" is spoken as "Stop now".
            for (size_t i = 0; i < raw.size();) {
                if (raw.compare(i, 3, "@#@") == 0) {
                    l.text += ' ';
                    i += 3;
                } else {
                    l.text += raw[i++];
                }
            }
            l.file = vk::loca_voice_file_name(l.key);
            if (l.file.empty()) continue;
            // The line breaks keep neighbouring fields apart, so speed 15 with pitch 0 cannot read
            // the same as speed 1 with pitch 50.
            l.hash = fnv1a(std::string(recipe) + "\n" + v.espeak + "\n" + std::to_string(v.speed) + "\n" +
                           std::to_string(v.pitch) + "\n" + l.text);
            all.push_back(l);
            auto it = cache.find(l.file);
            // The file itself is checked too, so deleting a recording is enough to have it made
            // again.
            if (it == cache.end() || it->second != l.hash || !fs::exists(folder / l.file)) todo.push_back(l);
        }

        std::atomic<size_t> next{0};
        std::atomic<int> bad{0};
        std::mutex done_lock;
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < jobs; ++t)
            pool.emplace_back([&] {
                for (size_t k; (k = next++) < todo.size();) {
                    if (make_line(v, todo[k], folder, work)) {
                        // The workers share the cache map, so inserting needs the lock; it is
                        // taken after the slow work, which therefore runs in parallel.
                        std::lock_guard<std::mutex> g(done_lock);
                        cache[todo[k].file] = todo[k].hash;
                    } else {
                        ++bad;
                    }
                }
            });
        // After the joins only this thread is left, so the work folder can go and the cache be
        // read without the lock.
        for (std::thread& t : pool) t.join();
        fs::remove_all(work, ec);

        std::ofstream out(folder / (std::string(cache_name) + ".part"));
        // Built from the present table, so entries of removed lines drop out. A changed line that
        // failed still has its old hash or none, is left out here, and is tried again next run.
        for (const Line& l : all)
            if (auto it = cache.find(l.file); it != cache.end() && it->second == l.hash)
                out << std::quoted(l.file) << ' ' << l.hash << '\n';
        // Closed before the rename, so the complete file takes the place of the old cache.
        out.close();
        fs::rename(folder / (std::string(cache_name) + ".part"), folder / cache_name, ec);
        std::printf("voicegen: %s: %zu lines, %zu made, %d failed\n", v.language.c_str(), all.size(),
                    todo.size() - static_cast<size_t>(bad.load()), bad.load());
        failed += bad.load();
    }
    return failed == 0 ? 0 : 1;
}
