// Text lookup, moods and the voice recordings of text keys.
#include "loca/loca.hpp"

namespace vk {

namespace {

constexpr const char* placeholder_file = "basic_placeholder.ogg";

// Gate for names that become part of a path: the voice folder and, through loca_voice_file_name,
// the finished file name. A ".." is refused anywhere in the name, so "a..b" fails as well.
bool plain_language(const std::string& name) {
    if (!safe_name(name) || name.find("..") != std::string::npos) return false;
    // The bytes are read as unsigned char: where char is signed, the bytes of a UTF-8 letter would
    // be negative, fall below 0x20 and get an accented name refused here.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string voice_path(const std::string& language, const std::string& file) {
    return std::string(loca_folder) + "/" + language + "/" + file;
}

// The state field is -1 before the first attempt, -2 after a failed one and the stream's id
// otherwise; callers see both negative states as -1. Without an audio device it stays -1, so a
// later call can still try.
SoundId placeholder(Game& g) {
    LocaState& s = loca(g);
    if (s.basic_placeholder == -1 && g.backend.audio) {
        std::string path = g.files().resolve_read(voice_path("English", placeholder_file));
        SoundId id = path.empty() ? -1 : g.backend.audio->open_stream(path);
        // -2 remembers a failed attempt, so a broken installation does not retry on every line.
        s.basic_placeholder = id >= 0 ? id : -2;
    }
    return s.basic_placeholder >= 0 ? s.basic_placeholder : -1;
}

}  // namespace

std::string loca_text(Game& g, const std::string& key) {
    LocaState& s = loca(g);
    auto it = s.loca_map_text_translations.find(key);
    if (it != s.loca_map_text_translations.end()) return it->second;
    // A missing key gives a visible marker instead of an empty text: key "door" with the setting
    // "English" shows as "!!! door (English) !!!".
    return "!!! " + key + " (" + loca_globals(g).setting_loca_text + ") !!!";
}

std::string loca_format(Game& g, const std::string& key, const std::vector<std::string>& args) {
    const LocaState& s = loca(g);
    auto it = s.loca_map_text_translations.find(key);
    if (it == s.loca_map_text_translations.end()) {
        std::string out = loca_text(g, key);
        // With no text to hold the arguments, they follow the marker, so their values still show.
        for (const std::string& a : args) out += " " + a;
        return out;
    }
    const std::string& text = it->second;
    std::string out;
    out.reserve(text.size() + 32);
    for (size_t i = 0; i < text.size(); ++i) {
        // One pass over the text, so a "%2" inside an inserted argument is not expanded again.
        // Only one digit counts: "%10" is argument 1 followed by "0". A number beyond the
        // arguments inserts nothing, while "%0" and a "%" at the end are copied as they stand.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '1');
            if (n < args.size()) out += args[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string loca_text_mood(Game& g, const std::string& key) {
    LocaState& s = loca(g);
    auto it = s.loca_map_text_moods.find(key);
    return it == s.loca_map_text_moods.end() ? std::string() : it->second;
}

// The result points into the dialog table, so it must not be kept across a change of that table;
// null means the key has no dialog.
const std::vector<std::string>* loca_dialog(Game& g, const std::string& key) {
    LocaState& s = loca(g);
    auto it = s.loca_map_dialog_translations.find(key);
    return it == s.loca_map_dialog_translations.end() ? nullptr : &it->second;
}

// Names match exactly, case included. An unknown or empty mood gives 0, the same as "Neutral", so
// callers cannot tell them apart.
int loca_mood_to_macro(const std::string& mood) {
    struct Row { const char* name; int number; };
    static constexpr Row moods[] = {
        {"Neutral", 0},  {"Happy", 1},   {"Sad", 3},        {"Mean", 5},      {"Bored", 6},
        {"Annoyed", 6},  {"Angry", 7},   {"Evil", 8},       {"Sceptical", 9}, {"Pitty", 10},
        {"Pity", 10},    {"Worried", 11}, {"Crazy", 12},    {"Cheeky", 13},   {"Horrified", 14},
        {"Shocked", 14},
    };
    for (const Row& r : moods)
        if (mood == r.name) return r.number;
    return 0;
}

std::string loca_voice_file_name(const std::string& key) {
    std::string file = key;
    // Only the first colon is replaced: "intro:hello" gives "intro_hello.ogg". The key
    // "intro_hello" gives the same name, so two such keys share one recording.
    if (size_t colon = file.find(':'); colon != std::string::npos) file[colon] = '_';
    file += ".ogg";
    return plain_language(file) ? file : std::string();
}

void loca_load_all_audio_into_memory(Game& g) {
    LocaState& s = loca(g);
    Globals& gl = loca_globals(g);
    // The old streams are released before the lists that hold their ids are emptied; afterwards
    // nothing would know them.
    if (g.backend.audio)
        for (SoundId sound : s.open_voice_streams) g.backend.audio->release(sound);
    s.open_voice_streams.clear();
    gl.loca_map_all_audio_voice_lines.clear();
    s.voice_files.clear();
    // The language is remembered here because loca_sound opens files later: it must look in the
    // folder that was listed, even if the setting has changed since.
    s.voice_streams_language = gl.setting_loca_voice;
    if (!plain_language(s.voice_streams_language)) {
        g.log("loca: voice language '" + s.voice_streams_language + "' is no folder name; the placeholder serves");
        return;
    }
    // One listing of the folder; each stream is opened when its line is first asked for.
    for (std::string& name : g.files().list(std::string(loca_folder) + "/" + s.voice_streams_language, true, false))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) s.voice_files.insert(std::move(name));
    // Walks the loaded texts, so the text table must be filled before this runs. Only keys with a
    // recording get an entry, at -1 for "not opened yet"; loca_sound answers the others with the
    // placeholder.
    for (const auto& [key, text] : s.loca_map_text_translations) {
        std::string file = loca_voice_file_name(key);
        if (!file.empty() && s.voice_files.count(file)) gl.loca_map_all_audio_voice_lines.emplace(key, -1);
    }
}

SoundId loca_sound(Game& g, const std::string& key) {
    LocaState& s = loca(g);
    // A key without a text gets no sound at all, whereas a known key whose recording is absent or
    // fails to open gets the placeholder.
    if (s.loca_map_text_translations.count(key) == 0) return -1;
    auto& streams = loca_globals(g).loca_map_all_audio_voice_lines;
    auto it = streams.find(key);
    if (it != streams.end() && g.backend.audio) {
        if (it->second == -1) {
            std::string path = g.files().resolve_read(voice_path(s.voice_streams_language, loca_voice_file_name(key)));
            SoundId id = path.empty() ? -1 : g.backend.audio->open_stream(path);
            // A failure is stored as -2, so the file is tried once per load and not at each
            // request. An opened stream also goes on the list that the next load releases.
            it->second = id >= 0 ? id : -2;
            if (id >= 0) s.open_voice_streams.push_back(id);
        }
        if (it->second >= 0) return it->second;
    }
    return placeholder(g);
}

bool loca_sound_exists(Game& g, const std::string& key) {
    // Asks the folder listing only: true does not promise that the stream opens, nor that the key
    // has a text.
    std::string file = loca_voice_file_name(key);
    return !file.empty() && loca(g).voice_files.count(file) > 0;
}

}  // namespace vk
