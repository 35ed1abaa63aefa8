/*
 * Stores the installation's options in one text file. A single table ties each section header to a
 * Globals member and its bounds, and writing, reading and range lookups all walk that table.
 * Saving renders the current globals to text and hands it to the file store. Loading matches each
 * header it meets against the table, lets the section reader take the value, and ends by pushing
 * the globals out to audio, window and frame timing.
 */
#include "core/settings_file.hpp"

#include <algorithm>

#include "core/globals.hpp"
#include "core/save_game.hpp"
#include "core/save_text.hpp"
#include "core/services.hpp"
#include "core/sound_gain.hpp"

namespace vk {

namespace {

// On reading, the opening lines equal no section header, so the loop in load_settings passes over
// them.
constexpr const char* comment_1 = "Hello, human. Welcome to the advanced version of the settings menu.";
constexpr const char* comment_2 = "Make sure you know what you're doing before you change anything here.";
constexpr const char* warning = "!! Edit at your own risk !!";
constexpr const char* game_version = "2.08";
// Shared by the table and the reading loop: the loop skips the section by comparing with exactly
// the text that was written.
constexpr const char* hdr_auto_difficulty = "Auto Difficulty";
// The layout offsets are GUI units of a 1920 by 1080 layer; a control further off than this is
// off every screen.
constexpr double offset_limit = 4000;
// Counted in bytes, so a name with multi-byte characters reaches the limit with fewer letters.
constexpr size_t language_name_max = 64;

// Takes 1 to 64 bytes without control characters. The cast matters: where char is signed, bytes
// from 0x80 up are negative, would count as below 0x20, and names with accented letters would be
// refused. Refusing control characters also keeps out line breaks, which would spread one value
// over two lines of a line-based file.
bool printable_line(const std::string& s) {
    if (s.empty() || s.size() > language_name_max) return false;
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The name must match a listed one byte for byte, letter case included. An empty list means there
// is nothing to check against, so any printable name passes.
bool accept_text_language(Game& g, const std::string& name) {
    if (!printable_line(name)) return false;
    std::vector<std::string> known = services(g).loca_text_languages(g);
    return known.empty() || std::find(known.begin(), known.end(), name) != known.end();
}

// The voice language names a folder of the localisation folder: only one that exists is taken.
bool accept_voice_language(Game& g, const std::string& name) {
    if (!printable_line(name)) return false;
    std::vector<std::string> known = services(g).loca_voice_languages(g);
    // Unlike the text language, an empty list refuses every name here, because find then returns
    // end() at once.
    return std::find(known.begin(), known.end(), name) != known.end();
}

using GS = GlobalSection;

// The 55 sections in file order. "Auto Difficulty" is written from the slot's value and skipped on
// reading (see read_settings_lines).
const std::vector<GS>& sections() {
    // Built on the first call and shared by reference afterwards. An entry gives the header, the
    // member, the lower and upper bound, an acceptance check for texts and a fixed text; what is
    // left out takes the defaults of GlobalSection. Headers must stay unique, since reading stops
    // at the first match. Their spelling is part of the file format: after a change, the value in
    // an existing file is no longer found.
    static const std::vector<GS> all = {
        {"Game Version", {}, 0, 0, nullptr, game_version},
        {"Gamepad Rumble", &Globals::setting_gamepad_rumble, 0, 2},
        {"Volume Master", &Globals::setting_volume_master, 0, 1.5},
        {"Volume Voice", &Globals::setting_volue_voice, 0, 1.5},
        {"Volume Music", &Globals::setting_volue_music, 0, 1.5},
        {"Volume SoundFx", &Globals::setting_volue_fx, 0, 1.5},
        {"Post Processing", &Globals::setting_post_processing, 0, 3},
        {"Visual Detail", &Globals::setting_visual_details, 0, 3},
        {"Subtitles", &Globals::setting_subtitles, 0, 3},
        {"MobileControl", &Globals::setting_mobile_control, 0, 2},
        // A mode other than 0, 1 or 3 is kept as read and changes nothing on screen.
        {"Window Mode", &Globals::setting_window_mode, -1000000, 1000000},
        {"Text Language", &Globals::setting_loca_text, 0, 0, accept_text_language},
        {"Audio Language", &Globals::setting_loca_voice, 0, 0, accept_voice_language},
        {"Screenshake", &Globals::setting_screenshake, 0, 2},
        {hdr_auto_difficulty, &Globals::save_auto_difficulty},
        {"Subtitle Size", &Globals::setting_subtitle_size, 0.5, 2},
        {"Gamepad Dead Zones", &Globals::setting_gp_dead_zones, 0.1, 3},
        {"Speedrun Timer", &Globals::setting_speedrun_timer_game},
        {"Chapter Timer", &Globals::setting_speedrun_timer_chapter},
        {"Level Timer", &Globals::setting_speedrun_timer_level},
        {"V-Sync", &Globals::setting_vsync},
        {"AI Predictions", &Globals::setting_show_ai_predictions},
        {"Timing Method", &Globals::setting_timing_method, 0, 2},
        {"Sleep Margin", &Globals::setting_sleep_margin, 0, 20},
        {"Show FPS", &Globals::setting_speedrun_show_fps},
        {"Color Scheme", &Globals::setting_color_scheme, 1, 5},
        {"Squid Opacity", &Globals::setting_squid_opacity, 0, 2},
        {"Squid Stay In Back", &Globals::setting_squid_stay_in_background},
        {"Squid Facial Expessions", &Globals::setting_squid_facial_expressions},
        {"Font Nr", &Globals::setting_font_nr, 0, 1},
        {"CustomKey Enable", &Globals::CustomKeyEnable},
        {"CustomKey FJS OffX", &Globals::CustomKey_Fixed_Joysick_OffsetX, -offset_limit, offset_limit},
        {"CustomKey FJS OffY", &Globals::CustomKey_Fixed_Joysick_OffsetY, -offset_limit, offset_limit},
        {"CustomKey FJS Trans", &Globals::CustomKey_Fixed_Joysick_Trans, 0, 1},
        {"CustomKey FJS Scale", &Globals::CustomKey_Fixed_Joysick_Scale, 0.5, 2},
        {"CustomKey MJS OffX", &Globals::CustomKey_Moved_Joysick_OffsetX, -offset_limit, offset_limit},
        {"CustomKey MJS OffY", &Globals::CustomKey_Moved_Joysick_OffsetY, -offset_limit, offset_limit},
        {"CustomKey MJS Trans", &Globals::CustomKey_Moved_Joysick_Trans, 0, 1},
        {"CustomKey MJS Scale", &Globals::CustomKey_Moved_Joysick_Scale, 0.5, 2},
        {"CustomKey LB OffX", &Globals::CustomKey_Left_Btn_OffsetX, -offset_limit, offset_limit},
        {"CustomKey LB OffY", &Globals::CustomKey_Left_Btn_OffsetY, -offset_limit, offset_limit},
        {"CustomKey LB Trans", &Globals::CustomKey_Left_Btn_Trans, 0, 1},
        {"CustomKey LB Scale", &Globals::CustomKey_Left_Btn_Scale, 0.5, 2},
        {"CustomKey RB OffX", &Globals::CustomKey_Right_Btn_OffsetX, -offset_limit, offset_limit},
        {"CustomKey RB OffY", &Globals::CustomKey_Right_Btn_OffsetY, -offset_limit, offset_limit},
        {"CustomKey RB Trans", &Globals::CustomKey_Right_Btn_Trans, 0, 1},
        {"CustomKey RB Scale", &Globals::CustomKey_Right_Btn_Scale, 0.5, 2},
        {"CustomKey Jump OffX", &Globals::CustomKey_Jump_OffsetX, -offset_limit, offset_limit},
        {"CustomKey Jump OffY", &Globals::CustomKey_Jump_OffsetY, -offset_limit, offset_limit},
        {"CustomKey Jump Trans", &Globals::CustomKey_Jump_Trans, 0, 1},
        {"CustomKey Jump Scale", &Globals::CustomKey_Jump_Scale, 0.5, 2},
        {"CustomKey BigJump OffX", &Globals::CustomKey_Big_Jump_OffsetX, -offset_limit, offset_limit},
        {"CustomKey BigJump OffY", &Globals::CustomKey_Big_Jump_OffsetY, -offset_limit, offset_limit},
        {"CustomKey BigJump Trans", &Globals::CustomKey_Big_Jump_Trans, 0, 1},
        {"CustomKey BigJump Scale", &Globals::CustomKey_Big_Jump_Scale, 0.5, 2},
    };
    return all;
}

}  // namespace

std::string settings_text(Game& g) {
    const Globals& gl = g.state<Globals>();
    SaveTextWriter w;
    w.line(comment_1);
    w.line(comment_2);
    w.blank();
    w.line(warning);
    w.blank();
    for (const GS& s : sections()) write_global_section(w, s, gl);
    return w.text();
}

// The whole text is built before the store is called, so the file is handed over in one write. A
// failure leaves the globals alone: the session goes on with its settings, and a later call can
// try again.
bool save_settings(Game& g) {
    if (g.files().write(settings_file_name, settings_text(g))) return true;
    g.log(std::string("could not write the settings file ") + settings_file_name + "; the settings are not stored");
    return false;
}

bool save_settings_exists(Game& g) { return g.files().exists(settings_file_name); }

void load_settings(Game& g) {
    if (auto lines = read_save_text_lines(g, settings_file_name, "the settings file")) {
        // The lines are moved into the reader, so only `r` may be used from here on.
        SaveTextReader r(std::move(*lines));
        while (!r.at_end()) {
            // The loop relies on header() moving forward, because a line that matches nothing
            // consumes no more than this.
            std::string h = r.header();
            // "Auto Difficulty" consumes nothing: its value line then passes as an unknown header.
            if (h == hdr_auto_difficulty) continue;
            // The whole table is searched for each header, so the sections of a file may come in
            // any order. An unknown section costs only itself: for "Foo" followed by "3", neither
            // line matches, and reading picks up again at the next known header.
            for (const GS& s : sections()) {
                if (h != s.header) continue;
                read_global_section(g, r, s);
                break;
            }
        }
    }
    // Outside the `if`, so the current globals are applied even when there was no file to read.
    apply_settings(g);
}

namespace {

// The table's member is a variant over pointer types. get_if picks the entries whose pointer has
// type M, so only pointers of the same type are compared. The master volume, for example, yields 0
// to 1.5.
template <class M>
StoredRange find_range(M member) {
    for (const GS& s : sections())
        if (const M* m = std::get_if<M>(&s.member); m && *m == member) return {s.lo, s.hi};
    // No entry matched: the default range is so wide that clamping leaves ordinary values as they
    // are.
    return {};
}

}  // namespace

StoredRange stored_range(double Globals::*member) {
    // The game speed has no entry in the table, so it is answered first; the lookup would return
    // the unlimited range.
    if (member == &Globals::save_game_speed) return {save_game_speed_min, save_game_speed_max};
    return find_range(member);
}

StoredRange stored_range(int Globals::*member) { return find_range(member); }

void apply_settings(Game& g) {
    Globals& gl = g.state<Globals>();
    audio_set_group_gains(g);
    services(g).set_window_mode(g, gl.setting_window_mode);
    // Without a window only this step drops out; the timing below is still set.
    if (Window* w = g.backend.window.get()) w->set_vsync(gl.setting_vsync);
    // The automatic method starts on vertical-sync counting; the controller's step falls back
    // to sleeping after missed frames.
    g.set_timing(gl.setting_timing_method == 0 ? FrameTiming::sleep : FrameTiming::vsync);
    // Set for every timing method, since one that starts on vertical sync may fall back to
    // sleeping and then needs the margin.
    g.set_sleep_margin_ms(gl.setting_sleep_margin);
}

}  // namespace vk
