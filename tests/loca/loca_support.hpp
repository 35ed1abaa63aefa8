/*
 * Tests describe a table as rows of cells, turn it into tab-separated bytes and write it below a
 * temporary data folder, from which a headless game then loads it. The game is created on first
 * use and shared by the fixture's accessors, so tables have to be on disk before load reads them.
 * The measuring and audio fakes stand apart from this path: one gives text sizes that can be
 * worked out by hand, the other records sound handles without playing anything.
 */
#pragma once
// Helpers for the localisation tests: fixture localisation folders, a monospace measure and an
// audio device that counts what is opened and released.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness.hpp"
#include "loca/loca.hpp"
#include "loca/loca_objects.hpp"
#include "loca/utf8.hpp"

namespace vk::test {

// Each character is `advance` wide; lines are `line_height` apart.
inline TextMeasure mono_measure(double advance = 10, double line_height = 20) {
    TextMeasure m;
    m.line_height = line_height;
    // The advance is captured by value, so the measure stays valid after this function returns.
    // Width counts code points, not bytes: three characters at 10 give 30, whatever their UTF-8
    // length.
    m.width = [advance](std::u32string_view s) { return advance * static_cast<double>(s.size()); };
    return m;
}

inline std::u32string u32(const std::string& s) { return utf8_decode(s); }
inline std::string u8(const std::u32string& s) { return utf8_encode(s); }

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps line feeds as written on every platform. The temporary stream closes at
    // the end of the statement, so the file is complete when the function returns; an existing
    // file is replaced.
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Joins cells with tabs and rows with line feeds.
inline std::string tsv(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& r : rows) {
        for (size_t i = 0; i < r.size(); ++i) {
            // The tab goes in front of every cell but the first, so a row has no trailing tab.
            // Nothing is quoted or escaped, so a cell must not contain a tab or a line feed.
            if (i) out += '\t';
            out += r[i];
        }
        out += '\n';
    }
    return out;
}

// The ten head rows of a Main table for the given languages, with line 8 holding the states.
inline std::vector<std::vector<std::string>> head_rows(const std::vector<std::string>& langs,
                                                       const std::vector<std::string>& states,
                                                       const std::vector<std::string>& import_methods = {}) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header{"key", "note", "mood"};
    header.insert(header.end(), langs.begin(), langs.end());
    rows.push_back(header);
    auto setting = [&](const std::string& key, std::vector<std::string> values) {
        std::vector<std::string> r{key, "", ""};
        r.insert(r.end(), values.begin(), values.end());
        rows.push_back(r);
    };
    std::vector<std::string> methods = import_methods;
    // Missing import methods are filled with "None" and surplus ones dropped: one method for three
    // languages gives that method, "None", "None". The states get no such padding, so pass one per
    // language.
    methods.resize(langs.size(), "None");
    setting("language_code", std::vector<std::string>(langs.size(), "xx"));
    setting("import_method", methods);
    setting("font_path", std::vector<std::string>(langs.size(), "fonts/DejaVuSans.ttf"));
    setting("font_path_accessibility", std::vector<std::string>(langs.size(), ""));
    setting("font_texture_size", std::vector<std::string>(langs.size(), "1024"));
    setting("translation_credits", std::vector<std::string>(langs.size(), "test"));
    setting("language_state", states);
    setting("head_8", {});
    setting("head_9", {});
    setting("head_10", {});
    return rows;
}

// A game over a fresh shipped-data folder (the fixture) and a fresh user folder.
struct LocaFixture {
    std::filesystem::path data, user;
    std::unique_ptr<Harness> h;

    LocaFixture() {
        data = make_temp_dir("varnok-loca-data");
        user = make_temp_dir("varnok-loca-user");
    }
    ~LocaFixture() {
        // The game goes first, because it was started on these folders and must be gone before
        // they are deleted. The error_code overloads keep a failed removal from throwing out of
        // the destructor.
        h.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        std::filesystem::remove_all(user, ec);
    }
    std::filesystem::path loca_dir() const { return data / loca_folder; }
    void main_table(const std::string& bytes) { write_file(loca_dir() / loca_main_table, bytes); }
    void dialog_table(const std::string& bytes) { write_file(loca_dir() / loca_dialog_table, bytes); }
    void voice_folder(const std::string& lang, const std::vector<std::string>& files = {}) {
        // The files hold only the three bytes "ogg", enough for tests that look at names and paths
        // but not for decoding.
        write_file(loca_dir() / lang / "basic_placeholder.ogg", "ogg");
        for (const auto& f : files) write_file(loca_dir() / lang / f, "ogg");
    }
    Game& game() {
        // Creation waits until the first call, so a test can fill the folders beforehand. Since s,
        // gl and load all go through here, each of them can be the call that starts the game.
        if (!h) {
            HeadlessOptions o;
            o.data_dir = data.string();
            o.user_dir = user.string();
            h = std::make_unique<Harness>(false, o);
        }
        return h->g();
    }
    LocaState& s() { return loca(game()); }
    Globals& gl() { return loca_globals(game()); }
    // Lists the languages, chooses the text language and loads it.
    void load(const std::string& language = "English") {
        loca_find_available(game());
        gl().setting_loca_text = language;
        loca_text_load(game());
    }
};

// Audio that keeps the bookkeeping the voice tests look at.
class CountingAudio : public AudioDevice {
public:
    std::vector<std::string> opened;   // paths, in opening order
    // Streams opened and not yet released. Comparing it with the two vectors tells a leak from a
    // repeated release, since those keep duplicates.
    std::set<SoundId> live;
    std::vector<SoundId> released;
    SoundId next = 1;

    // PCM sounds draw from the same counter as streams, so ids never collide, but they are not
    // entered in live.
    SoundId load_pcm(const std::vector<int16_t>&, int, int) override { return next++; }
    SoundId open_stream(const std::string& path) override {
        opened.push_back(path);
        // The id is recorded before the increment below, so live holds the same id the caller
        // receives.
        live.insert(next);
        return next++;
    }
    void release(SoundId s) override {
        released.push_back(s);
        // Erasing an id that is not live does nothing, yet the release is still recorded above.
        live.erase(s);
    }
    double length_seconds(SoundId) override { return 1; }
    // No voice is ever started: play returns -1, and the queries below agree by reporting nothing
    // as playing.
    VoiceId play(SoundId, double, bool, SoundGroup) override { return -1; }
    VoiceId play_at(SoundId, const Emitter&, double, bool, SoundGroup) override { return -1; }
    void move_voice(VoiceId, double, double) override {}
    void set_gain(VoiceId, double, double) override {}
    double gain(VoiceId) const override { return 1; }
    void set_pitch(VoiceId, double) override {}
    double pitch(VoiceId) const override { return 1; }
    double position(VoiceId) const override { return 0; }
    void set_position(VoiceId, double) override {}
    bool is_playing(VoiceId) const override { return false; }
    bool is_paused(VoiceId) const override { return false; }
    SoundId sound_of(VoiceId) const override { return -1; }
    void pause(VoiceId) override {}
    void resume(VoiceId) override {}
    void stop(VoiceId) override {}
    void pause_all() override {}
    void resume_all() override {}
    void stop_all() override {}
    std::vector<VoiceId> voices_of(SoundId) const override { return {}; }
    void set_group_gain(SoundGroup, double, double) override {}
    double group_gain(SoundGroup) const override { return 1; }
    void set_master_gain(double) override {}
    double master_gain() const override { return 1; }
    void set_listener(double, double) override {}
    void update(double) override {}
    double heard_gain(VoiceId) const override { return 1; }
};

}  // namespace vk::test
