// The credits renderer, its flying background shapes and the way out of the credits room.
#include "world/credits.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/level_table.hpp"
#include "core/music.hpp"
#include "core/room_transition.hpp"
#include "core/rooms_with_files.hpp"
#include "core/speedrun.hpp"
#include "loca/font_locator.hpp"
#include "loca/loca.hpp"
#include "loca/loca_shaping.hpp"
#include "loca/utf8.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/files.hpp"
#include "runtime/kind.hpp"
#include "runtime/sprites.hpp"
#include "styling/colour.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

// Must agree with paint_backcred: the sprite is registered with this many frames, and
// backcred::create picks one from 0 to 3.
constexpr int backcred_frames = 4;

// The shapes that fly toward the viewer: a ring, a square frame, a triangle and a dot cloud.
void paint_backcred(Canvas& c, int frame) {
    using world_art::grey;
    switch (frame) {
    case 0: c.ring(64, 64, 56, 8, grey(255)); break;
    case 1:
        c.rect(8, 8, 120, 16, grey(255));
        c.rect(8, 112, 120, 120, grey(255));
        c.rect(8, 8, 16, 120, grey(255));
        c.rect(112, 8, 120, 120, grey(255));
        break;
    case 2:
        c.line(64, 8, 120, 116, 7, grey(255));
        c.line(120, 116, 8, 116, 7, grey(255));
        c.line(8, 116, 64, 8, 7, grey(255));
        break;
    default:
        for (int k = 0; k < 7; ++k) {
            // 0.8976 is 2π/7 in radians, so the seven dots are spaced evenly around the circle.
            const float a = static_cast<float>(k) * 0.8976f;
            c.circle(64 + 40 * std::cos(a), 64 + 40 * std::sin(a), 9, grey(255));
        }
        break;
    }
}

// Sixtieths of a second since the previous frame, by the real clock.
double real_frames(Game& g) { return speedrun_real_frame_seconds(g) * 60.0; }

bool valid_mode_cell(const std::string& m) { return m.empty() || m == "0" || m == "1" || m == "2"; }

// The shaping functions work on code points, so the UTF-8 text is decoded first and encoded again
// after. An unknown or empty method returns the text untouched.
std::string apply_import_method(const std::string& method, const std::string& text) {
    if (method != "Invert" && method != "Arabic" && method != "Persian") return text;
    const std::u32string u = utf8_decode(text);
    if (method == "Invert") return utf8_encode(import_method_invert(u));
    if (method == "Arabic") return utf8_encode(import_method_arabic(u));
    return utf8_encode(import_method_persian(u));
}

void remove_background(Game& g) { destroy_all_named(g, "backcred"); }

// Only flags the shapes: each one fades in its own step and destroys itself there, unlike
// remove_background, which takes them away at once.
void fade_background(Game& g) {
    for (backcred* b : g.all<backcred>()) b->fadeout = true;
}

}  // namespace

bool credits_font_path_allowed(const std::string& path) {
    if (path.empty() || path.size() > 260) return false;
    if (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    if (path.find('\\') != std::string::npos) return false;
    for (unsigned char ch : path)
        if (ch < 0x20) return false;
    // Only a whole component equal to ".." is refused: "a/../b" fails at its second component,
    // while "a..b" passes. When no further slash is found, end becomes the path's size and the
    // next start passes it, which ends the loop.
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::vector<CreditsLine> credits_keep_lines(Game& g, const std::vector<std::string>& table, int mode) {
    std::vector<CreditsLine> kept;
    // Each row is copied because text_ln_tsv takes the cells off the line one after another, so
    // these four calls must keep the order of the table's columns.
    for (std::string line : table) {
        const std::string m = text_ln_tsv(line);
        const std::string font = text_ln_tsv(line);
        const std::string method = text_ln_tsv(line);
        std::string text = text_ln_tsv(line);
        if (!valid_mode_cell(m)) continue;
        if (!m.empty() && m != std::to_string(mode)) continue;
        // The key is looked up before the import method runs, so a translated text is shaped too.
        // NEW_SECTION rows pass the same mode filter above, so a marker can end a section in one
        // mode only.
        if (font == "TRANSLATE") text = loca_text(g, text);
        kept.push_back({font, apply_import_method(method, text)});
    }
    return kept;
}

// One row of 70 px for the header, 40 px of gap and 70 px for each row of names, rounded up. With
// n = 10 and 3 columns, 9 names make 3 rows and 4 * 70 + 40 = 320. The numbers repeat the defaults
// of setting_name_height and setting_header_gap and must change with them.
double credits_section_height(int n, int columns) {
    if (n <= 1) return 70;
    const int rows = (n - 1 + columns - 1) / columns;
    return (rows + 1) * 70.0 + 40;
}

// For 30 names and a header in a room 1080 high, the limit is 880: 2 columns need 1160, 3 need
// 810, so 3 is returned. The result is at least 1 even for an empty section, which draw() relies
// on when it divides by it.
int credits_columns(int n, int room_height) {
    const int names = std::max(n - 1, 1);
    // One name per column at most: the search always ends.
    for (int c = 1; c < names; ++c)
        if (credits_section_height(n, c) <= room_height - 200) return c;
    return names;
}

// ---------------------------------------------------------------- renderer

credits_renderer::credits_renderer() { depth = -50; }

credits_renderer::~credits_renderer() { free_fonts(); }

// The renderer owns the fonts in the map and must delete them before dropping their ids. Paths
// that failed to load are stored as no_font and skipped.
void credits_renderer::free_fonts() {
    if (map_fontpath_to_font.empty()) return;
    Draw& d = game().draw();
    for (auto& [path, f] : map_fontpath_to_font)
        if (f != no_font) d.font_delete(f);
    map_fontpath_to_font.clear();
}

void credits_renderer::create() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    texttcol = 0xFFFFFF;
    const std::string name = std::string(loca_folder) + "/" + credits_table_file;
    auto lines = g.files().read_lines(name);
    if (!lines) {
        g.message("Error! '" + std::string(credits_table_file) + "' was not found here: " +
                  g.files().data_path(loca_folder));
    } else {
        table_found = true;
        for (const CreditsLine& l : credits_keep_lines(g, *lines, gl.credits_mode)) {
            li_fonts.push_back(l.font);
            li_text.push_back(l.text);
        }
        // This can already end the credits, when the kept rows hold no section marker; the check
        // of quitting below then leaves out the final music and the delay.
        prepare_section();
    }
    destroy_all_named(g, "aivl_parent");
    if (gl.credits_mode == 2 && !quitting) {
        create_named(g, "music_FINALcredits", 0, 0, "FadeOutIn");
        delaybeforestarting = 180;
    }
}

void credits_renderer::prepare_section() {
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = g.state<Globals>();
    fade_time = setting_fade_time_short;
    // Set before the font_add calls below; after them the size named by the language's texts takes
    // over.
    d.set_font_texture_page_size(1024);
    // Fonts live for one section only, so a path used in two sections in a row is loaded again.
    free_fonts();
    i_credits_draw_start = i_credits_prepare_start;
    const std::string language_font = loca_text(g, "font_path");
    marked_translate.assign(li_fonts.size(), false);
    int end = -1;
    for (int i = i_credits_draw_start; i < static_cast<int>(li_fonts.size()); ++i) {
        const std::string& f = li_fonts[static_cast<size_t>(i)];
        if (f == "NEW_SECTION") {
            end = i;
            break;
        }
        if (f == "TRANSLATE") {
            fade_time = setting_fade_time_long;
            marked_translate[static_cast<size_t>(i)] = true;
        } else if (f == language_font) {
            // A line that asks for the language's own font is drawn in the shared font, so no
            // second copy is loaded; unlike TRANSLATE it does not lengthen the section.
            marked_translate[static_cast<size_t>(i)] = true;
        } else if (!map_fontpath_to_font.count(f)) {
            FontId id = no_font;
            // Absolute paths and ".." are refused before any file access; a font that cannot
            // be found or loaded leaves its lines to the shared font.
            if (credits_font_path_allowed(f)) {
                if (auto loc = locate_font(g, f)) id = d.font_add(loc->path, 25, loc->face_index);
            }
            if (id == no_font) g.log("credits: the font " + f + " is not used; its lines take the shared font");
            // Failures are stored as well, so a bad path is tried and logged once per section and
            // not once per line.
            map_fontpath_to_font[f] = id;
        }
    }
    const std::string page = loca_text(g, "font_texture_size");
    // atoi gives 0 for text that is no number, which falls outside 256 to 8192 and so selects
    // 1024.
    const int page_px = std::atoi(page.c_str());
    d.set_font_texture_page_size(page_px >= 256 && page_px <= 8192 ? page_px : 1024);
    if (end < 0) {
        i_names_count = -1;
        quitting = true;
        quit_credits(g);
        return;
    }
    i_credits_prepare_start = end + 1;
    // Counts the header but not the marker. Two markers in a row give 0: nothing is drawn, yet the
    // section still runs its time.
    i_names_count = i_credits_prepare_start - i_credits_draw_start - 1;
    if (gl.credits_mode != 2) {
        Rng& r = g.rng;
        const double ranges[] = {40, 60, 90, 125};
        const double range = ranges[r.irandom(3)];
        const double h = r.random(255);
        // The shapes take hues from h to h + range, and the text sits in the middle of that span.
        // Hues wrap at 255: h = 230 with range 125 gives 292.5, so 37.5.
        texttcol = make_colour_hsv(std::fmod(h + range / 2, 255), 150, 255);
        // Must come before the loop below, or the new shapes would be told to fade as well.
        fade_background(g);
        const LayerId layer = g.find_layer("MiniGames");
        for (int k = 0; k < 20; ++k) {
            const double bx = r.random(g.room_width()), by = r.random(g.room_height());
            auto* b = static_cast<backcred*>(g.create_kind(g.kinds.id_of<backcred>(), bx, by, layer, 0, true));
            if (!b) continue;
            b->image_angle = r.random(360);
            // Runs from 6 for the first shape to about 2222 for the last. A larger distance means
            // slower growth in backcred::step, which gives the depth effect.
            b->zdistance = 5 + std::pow(1.5, k);
            b->image_blend = make_colour_hsv(std::fmod(h + r.random(range), 255), 155 + r.random(100), r.random(200));
        }
    }
    fade_timer = 0;
    // The next frame time includes the loading of the fonts done here; counting it would eat into
    // the fade-in.
    skip_advance = true;
}

void credits_renderer::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // Counts calls of step, not real time, unlike fade_timer.
    if (delaybeforestarting > 0) delaybeforestarting -= 1;
    if (!exists_named(g, "music_parent")) {
        create_named(g, gl.credits_mode == 2 ? "music_nothing" : "music_LightOcean", 0, 0, "FadeOutIn");
    }
    if (delaybeforestarting > 0 || !table_found || quitting) return;
    if (skip_advance) skip_advance = false;
    else fade_timer += real_frames(g);
    // No snail samples the keys here: the renderer does, as the snail would.
    if (vk::persistent* c = controller(g)) c->sample_gameplay();
    if (gl.input_jump_pressed) {
        // Far beyond any fade time, so the test at the end of this same step prepares the next
        // section at once.
        fade_timer += 100000000;
        play_fx(g, "snd_click", 1, 1.2);
        remove_background(g);
    }
    // Starts with the text's own 60-frame fade-out. It runs before prepare_section, whose new
    // shapes must not be flagged.
    if (fade_timer > fade_time - 60) fade_background(g);
    if (fade_timer >= fade_time) prepare_section();
}

void credits_renderer::draw() {
    Game& g = game();
    if (delaybeforestarting > 0 || !table_found || quitting || i_names_count < 0) return;
    Draw& d = g.draw();
    const double t = fade_timer, T = fade_time;
    // Rises over 60 frames, holds at 1 and falls over the last 60. With T = 300, t = 30 gives (150
    // - 120) / 60 = 0.5, and 60 to 240 give 1.
    const double alpha = std::clamp((T / 2 - std::fabs(t - T / 2)) / 60, 0.0, 1.0);
    const double s = 0.8 + 0.3 * std::min(t / T, 1.0);
    const int n = i_names_count;
    const int c = credits_columns(n, g.room_height());
    const double H = credits_section_height(n, c);
    const double W = g.room_width() - 2 * setting_min_space_to_borders;
    const double pitch = W / c, col_w = pitch - setting_space_between_columns;
    // Stays at texttcol for the first quarter of the time and reaches white at three quarters.
    const uint32_t colour = merge_colour(texttcol, 0xFFFFFF, std::clamp(2 * t / T - 0.5, 0.0, 1.0));
    const double cx = g.room_width() / 2.0;
    // Centres the scaled block on the room; the 35 is half a name's height, needed because text is
    // placed by its middle.
    double y = g.room_height() / 2.0 - H * s / 2 + 35;
    d.set_colour(colour);
    d.set_alpha(alpha);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    int j = 0;
    for (int i = i_credits_draw_start; i < i_credits_draw_start + n; ++i) {
        const size_t k = static_cast<size_t>(i);
        FontId f = no_font;
        if (!marked_translate[k]) {
            auto it = map_fontpath_to_font.find(li_fonts[k]);
            if (it != map_fontpath_to_font.end()) f = it->second;
        }
        if (f == no_font || !d.font_exists(f)) loca_use_font(g);
        else d.set_font(f);
        const std::string& text = li_text[k];
        if (i == i_credits_draw_start) {
            d.text_transformed(cx, y, text, setting_header_size * s, setting_header_size * s, 0);
            y += (setting_header_gap + setting_name_height) * s;
            continue;
        }
        const double w = d.string_width(text);
        // Names are only ever shrunk, to the column's width: with 543 px of room, a name 600 px
        // wide is drawn at about 0.9. The width depends on the current font, so it is measured
        // after the font is set.
        const double fit = w > 0 ? std::min(col_w / w, setting_names_size) : setting_names_size;
        // Scales the column's centre about the middle of the room. In a room 1920 wide with 3
        // columns, the first centre is 386.7; at s = 0.8 it moves to 501.3.
        const double x = (setting_min_space_to_borders + (j + 0.5) * pitch - cx) * s + cx;
        d.text_transformed(x, y, text, fit * s, fit * s, 0);
        j += 1;
        if (j >= c) {
            y += setting_name_height * s;
            j = 0;
        }
    }
    // The drawing state is shared, so what was changed above is put back.
    d.set_alpha(1);
    d.set_colour(0xFFFFFF);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

// ---------------------------------------------------------------- background

backcred::backcred() { depth = 0; }

void backcred::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_backcred");
    // Keeps the random frame chosen below from animating.
    image_speed = 0;
    image_alpha = 0;
    image_index = static_cast<double>(g.rng.irandom(backcred_frames - 1));
    image_xscale = image_yscale = 0.8 + g.rng.random(2);
}

void backcred::step() {
    Game& g = game();
    const double f = real_frames(g);
    const double in_rate = std::pow(1.02, f) - 1, out_rate = std::pow(1.04, f) - 1;
    // Growth compounds with real time, so its pace does not depend on the frame rate: at distance
    // 6 and one frame, m is 1.05^(1/6), about 1.008. The lower bound of 0.001 keeps a zero
    // distance from dividing by zero.
    double m = std::pow(std::pow(1.05, f), 1 / std::max(zdistance, 0.001));
    if (!fadeout) {
        image_alpha = std::min(1.0, image_alpha + in_rate);
    } else {
        // A fading shape rushes at the viewer with ten times the growth exponent.
        m = std::pow(m, 10);
        image_alpha = std::max(0.0, image_alpha - out_rate);
        if (image_alpha <= 0.01) {
            instance_destroy();
            return;
        }
    }
    image_xscale *= m;
    image_yscale *= m;
    // Positions spread from the fixed point 960, 540 by the factor the size grows with, so the
    // shapes seem to come closer.
    x = 960 + (x - 960) * m;
    y = 540 + (y - 540) * m;
}

void backcred::draw() { draw_self(); }

// ---------------------------------------------------------------- leaving

void quit_credits(Game& g) {
    Globals& gl = g.state<Globals>();
    // The final horizon sets music_pitch itself while a snail exists, so it is removed before the
    // pitch is reset.
    destroy_all_named(g, "event_horizon_final");
    g.state<MusicGlobals>().music_pitch = 1;
    std::string target = "level_select";
    if (gl.credits_mode == 2) {
        target = "end_of_game_story_file";
    } else {
        const RoomId first = g.room_id("T_01_first_contact");
        if (!gl.save_exploration_mode && first != no_room && level_dat_get_beaten_on_diff(g, first) < 0)
            target = "T_01_first_contact";
    }
    // A target room that does not exist falls back to the level select; without that one either,
    // no fade starts.
    RoomId room = g.room_id(target);
    if (room == no_room) room = g.room_id("level_select");
    if (room == no_room) return;
    fade_to_room(g, room_to_enter(g, room));
}

void register_credits(Game& g) {
    // The origin 64, 64 is the point around which paint_backcred draws, so shapes turn and grow
    // about their middle.
    SpriteDef s = world_art::sprite("spr_backcred", 128, 128, 64, 64, backcred_frames);
    s.paint = paint_backcred;
    g.sprites.add(std::move(s));
    auto& k = g.kinds;
    k.add<credits_renderer>("credits_renderer");
    k.field("fade_time", &credits_renderer::fade_time);
    k.field("fade_timer", &credits_renderer::fade_timer);
    k.field("i_credits_draw_start", &credits_renderer::i_credits_draw_start);
    k.field("i_credits_prepare_start", &credits_renderer::i_credits_prepare_start);
    k.field("i_names_count", &credits_renderer::i_names_count);
    k.field("delaybeforestarting", &credits_renderer::delaybeforestarting);
    k.add<backcred>("backcred");
    k.field("zdistance", &backcred::zdistance);
    k.field("fadeout", &backcred::fadeout);
}

}  // namespace vk
