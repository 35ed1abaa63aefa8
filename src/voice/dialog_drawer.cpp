// The dialog reader, the babble clips and the Unicorn's fly-by.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/sound_gain.hpp"
#include "loca/loca.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "styling/levelstyler.hpp"
#include "voice/dialog_files.hpp"
#include "voice/dialog_sprites.hpp"

namespace vk {

namespace {

// All three values read the same in RGB and BGR order, since their channels are equal.
constexpr uint32_t white = 0xFFFFFF, black = 0, border_grey = 0xC0C0C0;
// Frames of spr_dialog_arrows.
constexpr int arrow_back = 0, arrow_next = 1, arrow_last = 2;

// Clock for the babble throttle. It reads the controller's own time while a controller exists and
// otherwise falls back to the game's frame number.
double controller_time(Game& g) {
    const vk::persistent* c = controller(g);
    return c ? static_cast<double>(c->time) : static_cast<double>(g.frame_number());
}

// Scales the three 8-bit channels separately by 1 - t and rounds each, so 200 with t = 0.3 becomes
// 140. t has to stay within 0..1, because a channel pushed past 255 would spill into its
// neighbour.
uint32_t darken(uint32_t c, double t) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) out |= static_cast<uint32_t>(std::lround(((c >> s) & 0xFF) * (1 - t))) << s;
    return out;
}

}  // namespace

// ---------------------------------------------------------------- tables

const std::vector<BabbleRow>& babble_rows() {
    // Built once on the first call. babble_for_mood picks rows by position, so reordering or
    // inserting a row means changing its indices too. The number in a row is the highest clip
    // number that may be drawn.
    static const std::vector<BabbleRow> rows = {
            {"SFX_Unicorn", "Unicorn_Neutral", 8},  {"SFX_Unicorn", "Unicorn_Happy", 12},
            {"SFX_Unicorn", "Unicorn_Kawai", 13},   {"SFX_Unicorn", "Unicorn_Sad", 11},
            {"SFX_Unicorn", "Unicorn_Angry", 8},    {"SFX_Unicorn", "Unicorn_Cheeky", 6},
            {"SFX_Unicorn", "Unicorn_Broken", 4},   {"SFX_Zezevi", "Zezevi_Neutral", 18},
            {"SFX_Zezevi", "Zezevi_Annoyed", 16},   {"SFX_Zezevi", "Zezevi_Cheeky", 12},
            {"SFX_Zezevi", "Zezevi_Happy", 18},     {"SFX_Zezevi", "Zezevi_Laughing", 3},
            {"SFX_Zezevi", "Zezevi_Shocked", 11},
    };
    return rows;
}

// Matches whole mood names, with two spellings accepted for some of them. A mood without a row
// gives an empty row, which play_dialog_babble recognises by its missing folder;
// Unicorn_Difficulty and Unicorn_Exploration have a portrait but end up silent this way.
BabbleRow babble_for_mood(const std::string& m) {
    const auto& r = babble_rows();
    if (m == "Unicorn") return r[0];
    if (m == "Unicorn_Happy") return r[1];
    if (m == "Unicorn_Kawaii" || m == "Unicorn_Kawai") return r[2];
    if (m == "Unicorn_Sad") return r[3];
    if (m == "Unicorn_Angry" || m == "Unicorn_Annoyed") return r[4];
    if (m == "Unicorn_Cheeky") return r[5];
    if (m == "Unicorn_Glitchy" || m == "Unicorn_Broken") return r[6];
    if (m == "Zezevi") return r[7];
    if (m == "Zezevi_Annoyed" || m == "Zezevi_Angry") return r[8];
    if (m == "Zezevi_Cheeky") return r[9];
    if (m == "Zezevi_Happy") return r[10];
    if (m == "Zezevi_Laughing") return r[11];
    if (m == "Zezevi_Shocked") return r[12];
    return {};
}

// The speaker is found by substring and the expression by the whole name, so an unknown variant
// such as "Unicorn_Foo" still shows the unicorn's neutral frame 0. Frames 0 to 8 belong to the
// unicorn and 9 to 14 to Zezevi, in one shared sprite.
PortraitChoice portrait_for_mood(const std::string& m) {
    PortraitChoice c;
    if (m.find("Unicorn") != std::string::npos) {
        c.speaker = Speaker::unicorn;
        c.frame = 0;
        if (m == "Unicorn_Happy") c.frame = 1;
        else if (m == "Unicorn_Kawaii" || m == "Unicorn_Kawai") c.frame = 2;
        else if (m == "Unicorn_Sad") c.frame = 3;
        else if (m == "Unicorn_Angry" || m == "Unicorn_Annoyed") c.frame = 4;
        else if (m == "Unicorn_Cheeky") c.frame = 5;
        else if (m == "Unicorn_Difficulty") c.frame = 6;
        else if (m == "Unicorn_Exploration") c.frame = 7;
        else if (m == "Unicorn_Glitchy" || m == "Unicorn_Broken") c.frame = 8, c.glitchy = true;
    } else if (m.find("Zezevi") != std::string::npos) {
        c.speaker = Speaker::zezevi;
        c.frame = 9;
        if (m == "Zezevi_Annoyed" || m == "Zezevi_Angry") c.frame = 10;
        else if (m == "Zezevi_Cheeky") c.frame = 11;
        else if (m == "Zezevi_Happy") c.frame = 12;
        else if (m == "Zezevi_Laughing") c.frame = 13;
        else if (m == "Zezevi_Shocked") c.frame = 14;
    }
    return c;
}

// ---------------------------------------------------------------- babble

std::string babble_clip_path(const std::string& folder, const std::string& base, int clip) {
    // Clip numbers are padded to two digits to match the file names: clip 3 of Unicorn_Sad ends in
    // "Unicorn_Sad_03.ogg".
    char num[16];
    std::snprintf(num, sizeof num, "%02d", clip);
    return std::string(loca_folder) + "/" + folder + "/" + base + "_" + num + ".ogg";
}

// Picks a clip that was not heard lately and opens it as a stream. It returns -1 when nothing
// should or can play; a returned stream belongs to the caller, who has to release it.
SoundId get_dialog_audiostream_sound(Game& g, const std::string& folder, const std::string& base, int clips) {
    DialogBabbleState& s = g.state<DialogBabbleState>();
    const double now = controller_time(g);
    // Clips start at least 30 ticks apart, whoever asks, because the time is kept in the shared
    // DialogBabbleState. Quick page turning therefore skips clips instead of stacking them.
    if (now - s.li_last_dialog_sounds_played_at < 30 || clips < 1) return -1;
    auto recent = [&s](const std::string& key) {
        return std::find(s.li_last_dialog_sounds_played.begin(), s.li_last_dialog_sounds_played.end(), key) !=
               s.li_last_dialog_sounds_played.end();
    };
    int clip = static_cast<int>(g.fx_rng.irandom_range(1, clips));
    // At most ten redraws, so the loop ends even when every clip of a short family is in the
    // recent list.
    for (int tries = 0; tries < 10 && recent(base + std::to_string(clip)); ++tries)
        clip = static_cast<int>(g.fx_rng.irandom_range(1, clips));
    const std::string key = base + std::to_string(clip);
    if (recent(key)) return -1;

    const std::string path = babble_clip_path(folder, base, clip);
    const std::string full = g.files().resolve_read(path);
    SoundId stream = -1;
    if (!full.empty() && g.backend.audio) stream = g.backend.audio->open_stream(full);
    // Without an audio backend only a missing file counts as an error, since no stream could have
    // been opened anyway. Returning here leaves the clock and the recent list untouched, so a
    // failed clip does not hold back the next one.
    if (full.empty() || (g.backend.audio && stream < 0)) {
        g.message("Error: Missing sound file: " + (full.empty() ? g.files().data_path(path) : full));
        return -1;
    }
    s.li_last_dialog_sounds_played_at = now;
    s.li_last_dialog_sounds_played.push_back(key);
    // Keeps the five newest keys, oldest first, across all moods.
    while (s.li_last_dialog_sounds_played.size() > 5)
        s.li_last_dialog_sounds_played.erase(s.li_last_dialog_sounds_played.begin());
    return stream;
}

// Event 0 starts the clip, once. The creator has to fill in the folder, base name, clip count,
// volume and pitch before calling it, because they are read here.
void dialog_file_audio::user(int n) {
    if (n != 0 || started) return;
    // Set before the attempt, so a throttled or missing clip is not tried again by a second call.
    started = true;
    Game& g = game();
    stream = get_dialog_audiostream_sound(g, locaSubfolder, baseName, numberOfAudioClips);
    if (stream < 0 || !g.backend.audio) return;
    sound = g.backend.audio->play(stream, 0.96, false, SoundGroup::fx);
    if (sound < 0) return;
    // Gain and pitch act on the playing sound, so they can only be applied once play() has
    // returned a valid handle.
    audio_sound_gain_fx(g, sound, volume, 0);
    audio_sound_pitch(g, sound, ppitch);
}

// The instance lives only as long as its sound. One whose clip never started goes away here as
// well.
void dialog_file_audio::step() {
    Game& g = game();
    if (sound < 0 || !g.backend.audio || !g.backend.audio->is_playing(sound)) instance_destroy();
}

void dialog_file_audio::clean_up() {
    Game& g = game();
    if (!g.backend.audio) return;
    // The sound is stopped before the stream it reads from is released. Both handles are then
    // reset, which makes a second call harmless.
    if (sound >= 0 && g.backend.audio->is_playing(sound)) g.backend.audio->stop(sound);
    if (stream >= 0) g.backend.audio->release(stream);
    sound = stream = -1;
}

// Returns nullptr only for a mood without a row. A returned instance may still be silent, when the
// throttle or a missing file held the clip back, and it destroys itself when the clip is over, so
// the pointer should not be kept.
dialog_file_audio* play_dialog_babble(Game& g, const std::string& mood, double pitch) {
    const BabbleRow row = babble_for_mood(mood);
    if (!row.folder) return nullptr;
    auto* a = g.create<dialog_file_audio>(0, 0, "Fx");
    a->locaSubfolder = row.folder;
    a->baseName = row.base;
    a->numberOfAudioClips = row.clips;
    a->ppitch = pitch;
    a->user(0);
    return a;
}

// ---------------------------------------------------------------- unicorn_decreased_diff_fx

void unicorn_decreased_diff_fx::create() {
    // The name and count repeat the Unicorn_Kawai row of babble_rows and have to change along with
    // it. The clip goes through the same throttle as the dialog babble, so it stays silent if
    // another one started just before.
    Game& g = game();
    auto* a = g.create<dialog_file_audio>(0, 0, "Fx");
    a->locaSubfolder = "SFX_Unicorn";
    a->baseName = "Unicorn_Kawai";
    a->numberOfAudioClips = 13;
    a->volume = 1.3;
    a->user(0);
}

// Moves 20 px a step, so 1200 px take 60 steps.
void unicorn_decreased_diff_fx::step() {
    gx += 20;
    if (gx >= 2340) instance_destroy();
}

// The negative x scale mirrors the portrait. When the sprite is missing nothing is drawn, but step
// still moves the instance on and ends it.
void unicorn_decreased_diff_fx::draw_gui() {
    Game& g = game();
    const SpriteId s = g.sprites.find("spr_dialog_portraits");
    if (s == no_sprite) return;
    const levelstyler* st = find_levelstyler(g);
    // The portrait is 128 px; the fly-by fills about half the screen's height.
    g.draw().sprite_ext(s, portrait_unicorn_happy, gx, 540, -3.75, 3.75, 0, st ? st->col_unicorn : white, 0.9);
}

// ---------------------------------------------------------------- dialog_drawer

dialog_drawer::dialog_drawer() { depth = 150; }

// The speaker names are looked up once and kept for draw().
void dialog_drawer::create() {
    Game& g = game();
    name_unicorn = loca_text(g, "name_unicorn");
    name_zezevi = loca_text(g, "name_zezevi");
}

// Takes the number from the first item. Text that does not start with a number gives -1, which
// makes step() and draw() try again each time. Numbers from 40 on select the other unicorn, who
// gets a lower babble pitch and a tilted portrait.
void dialog_drawer::read_number() {
    if (items.empty()) return;
    char* end = nullptr;
    const long n = std::strtol(items[0].c_str(), &end, 10);
    dialog_number = end != items[0].c_str() ? static_cast<int>(n) : -1;
    is_other_unicorn = dialog_number >= 40;
}

// Items hold the number, the title, then a mood and a text for each page: page 0 uses items 2 and
// 3, page 2 uses items 6 and 7. Position -1 is the title page and gives an empty string; the max()
// keeps it from turning into a huge unsigned index.
std::string dialog_drawer::page_mood() const {
    const size_t i = 2 + 2 * static_cast<size_t>(std::max(iDialogPos, 0));
    return iDialogPos >= 0 && i < items.size() ? items[i] : std::string();
}
std::string dialog_drawer::page_text() const {
    const size_t i = 3 + 2 * static_cast<size_t>(std::max(iDialogPos, 0));
    return iDialogPos >= 0 && i < items.size() ? items[i] : std::string();
}

void dialog_drawer::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (dialog_number < 0) read_number();
    // Has to run before the input flags below are read.
    if (vk::persistent* c = controller(g)) c->sample_menu();
    // Sideways presses count only after 60 steps, so a direction pressed just after opening does
    // not turn the page. Down, confirm and jump work at once, and forward wins when both
    // directions are pressed.
    const bool grown = time >= 60;
    if (gl.input_down_pressed || gl.input_confirm_pressed || (grown && gl.input_x_pressed == 1)) {
        next();
    } else if (gl.input_jump_pressed || (grown && gl.input_x_pressed == -1)) {
        back();
    }
    time += 1;
    frames_since_change += 1;
}

void dialog_drawer::next() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    frames_since_change = 0;
    iDialogPos += 1;
    scroll = 1;
    last_change = 1;
    // A page is shown only if its text item exists. With 6 items, page 1 needs item 5 and is
    // shown, while page 2 would need item 7, so the reader closes.
    if (2 * iDialogPos + 3 >= static_cast<int>(items.size())) {
        if (auto* p = g.get<dialog_file_pedestal>(dialog_file_parent)) p->discovered_fx = 1;
        // The press that closes the reader must not also make the snail jump or move, or open the
        // pause menu. The actions stay invalid until released, and the flags already sampled for
        // this step are cleared as well.
        gl.inputaction_jump.MakeInvalidTillReleased();
        gl.inputaction_move_right.MakeInvalidTillReleased();
        gl.inputaction_pause_menu.MakeInvalidTillReleased();
        gl.input_confirm_pressed = gl.input_cancel_pressed = gl.input_jump_pressed = gl.input_jump = false;
        gl.input_x = 0;
        gl.input_x_pressed = 0;
        instance_destroy();
        return;
    }
    // Runs after the position moved, so the mood is that of the new page.
    play_dialog_babble(g, page_mood(), is_other_unicorn ? 0.933 : 1);
    play_fx(g, "snd_click", 0.6, 2);
}

// Does nothing on the title page; from page 0 it returns to the title. Going back plays a lower
// click and no babble.
void dialog_drawer::back() {
    if (iDialogPos < 0) return;
    iDialogPos -= 1;
    play_fx(game(), "snd_click", 0.6, 1.5);
    scroll = -1;
    last_change = -1;
    frames_since_change = 0;
}

void dialog_drawer::clean_up() {
    // Runs however the drawer ends, so the player never stays marked as reading.
    if (player* p = find_player(game()); p && p->reading_file != -1) p->reading_file = -1;
}

void dialog_drawer::draw() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    Draw& d = g.draw();
    const View& v = g.view();
    const levelstyler* st = find_levelstyler(g);
    // Pixel sizes below are meant for a view 1080 high and are multiplied by s.
    const double s = v.h / 1080;
    const double vx = v.x, vy = v.y, vw = v.w, vh = v.h;
    // Repeated from step() so that the portrait's tilt is right even if a draw comes before the
    // first step.
    if (dialog_number < 0) read_number();

    // The wash over the room.
    d.set_colour(st ? st->col_dialog_file_overlay : black);
    d.set_alpha(st ? st->col_dialog_file_overlay_alpha : 0.25);
    d.rectangle(vx - 10, vy - 10, vx + vw + 10, vy + vh + 10, false);

    // Text scale: size 1 gives a box 70% of the view wide and a line distance of 38, size 2 gives
    // 90% and 47.
    const double t = std::clamp(gl.setting_subtitle_size, 1.0, 2.0);
    const double wfrac = 0.7 + 0.2 * std::clamp(gl.setting_subtitle_size - 1, 0.0, 1.0);
    const double sep = 9 * t + 29;
    const bool title = iDialogPos < 0;
    // The wrap width is in unscaled text units, hence the division by t. For pages 356.4 is 0.33 *
    // 1080: 0.3 for the portrait column on the left and 0.03 for the right margin. At t = 1 that
    // leaves 1344 - 356.4 = 987.6.
    const double wrap = title ? (1920 * wfrac - 324) / t : (1920 * wfrac - 356.4) / t;
    const std::string text = title ? (items.size() > 1 ? items[1] : std::string()) : page_text();
    const PortraitChoice pc = title ? PortraitChoice{} : portrait_for_mood(page_mood());

    // The font has to be chosen before the text is measured.
    loca_use_font(g);
    double th = arab_string_height_ext(g, text, sep, wrap);
    // Room for the speaker's name above the text, built from the same 0.033 and 0.059 that place
    // text_y below.
    if (!title) th += 1080 * (0.033 + 0.059 * t);
    // The box is never lower than 30% of the view. At t = 1 a title 200 high needs only 0.212 and
    // gets 0.3, while a page text of the same height comes to about 0.304.
    const double hfrac = std::max(0.3, th * t / 1080 + 0.027);
    const double bw = vw * wfrac, bh = vh * hfrac;
    const double cx = vx + vw / 2, cy = vy + vh / 2 + scroll * 0.02 * vh;
    const double l = cx - bw / 2, r = cx + bw / 2, top = cy - bh / 2, bot = cy + bh / 2;
    // A page turn sets scroll to 1 or -1, which shifts the box by 2% of the view height, and each
    // draw takes 15% off. The title text and the arrows further down already use the reduced
    // value.
    scroll *= 0.85;

    // The frame, the border and the box.
    d.set_alpha(1);
    d.set_colour(black);
    // The rectangles are painted from the outside in, each covering the middle of the one before,
    // so only thin black and grey edges remain. Their order matters.
    d.rectangle(l - 10 * s, top - 10 * s, r + 10 * s, bot + 10 * s, false);
    d.set_colour(border_grey);
    d.rectangle(l - 6 * s, top - 6 * s, r + 6 * s, bot + 6 * s, false);
    d.set_colour(black);
    d.rectangle(l - 4 * s, top - 4 * s, r + 4 * s, bot + 4 * s, false);
    d.set_colour(border_grey);
    d.rectangle(l - 2 * s, top - 2 * s, r + 2 * s, bot + 2 * s, false);
    d.set_colour(black);
    d.rectangle(l, top, r, bot, false);

    const uint32_t text_col = gl.setting_post_processing > 1 ? darken(white, 0.3) : white;
    // A glitchy mood gets a new offset on every draw, up to 2% of the view height. It moves only
    // the faint second copies of portrait, name and text; the main copies stay still and readable.
    const double jx = pc.glitchy ? fx_range(g, -0.02, 0.02) * vh : 0, jy = pc.glitchy ? fx_range(g, -0.02, 0.02) * vh : 0;

    if (title) {
        loca_set_colour(g, text_col);
        loca_set_alpha(g, 1);
        loca_set_halign(g, HAlign::center);
        loca_set_valign(g, VAlign::middle);
        const double ty = vy + vh / 2 + 23 * s * t + scroll * 0.02 * vh;
        arab_draw_text_ext_transformed(g, cx, ty, text, sep, wrap, s * t, s * t, 0);
        loca_set_valign(g, VAlign::bottom);
        const double title_h = arab_string_height_ext(g, text, sep, wrap) * t;
        // The number sits 20 px above the top edge of the title: the title is centred on ty, so
        // half its scaled height is subtracted, and the bottom alignment set above makes the line
        // grow upwards.
        loca_draw_text_plain(g, cx, ty - (title_h / 2 + 20) * s, items.empty() ? "" : items[0], 1.2 * s * t, 1.2 * s * t);
    } else {
        // Without a speaker these fall through to Zezevi's values, but they are used only inside
        // the speaker check below.
        const uint32_t speaker_col = pc.speaker == Speaker::unicorn ? (st ? st->col_unicorn : white)
                                                                    : (st ? st->col_zezevi : white);
        const std::string& name = pc.speaker == Speaker::unicorn ? name_unicorn : name_zezevi;
        if (pc.speaker != Speaker::none) {
            // The portrait square is a quarter of the view high and centred 0.15 from the box's
            // left edge, so it ends at 0.275, just before the text column at 0.3.
            const double q = vh * 0.25, px = l + 0.15 * vh, py = top + (bot - top) / 2;
            d.set_colour(border_grey);
            d.rectangle(px - q / 2 - 2 * s, py - q / 2 - 2 * s, px + q / 2 + 2 * s, py + q / 2 + 2 * s, false);
            d.set_colour(black);
            d.rectangle(px - q / 2, py - q / 2, px + q / 2, py + q / 2, false);
            const SpriteId spr = g.sprites.find("spr_dialog_portraits");
            if (spr != no_sprite) {
                const double sc = q / 128, ang = is_other_unicorn ? 2 : 0;
                d.sprite_ext(spr, pc.frame, px, py, sc, sc, ang, speaker_col, 1);
                if (pc.glitchy) d.sprite_ext(spr, pc.frame, px + jx, py + jy, sc, sc, ang, speaker_col, 0.4);
            }
            loca_set_halign(g, HAlign::left);
            loca_set_valign(g, VAlign::top);
            loca_set_colour(g, speaker_col);
            loca_set_alpha(g, 1);
            loca_draw_text_plain(g, l + 0.3 * vh, top + 0.033 * vh, name, 1.2 * s * t, 1.2 * s * t);
            if (pc.glitchy) {
                loca_set_alpha(g, 0.4);
                loca_draw_text_plain(g, l + 0.3 * vh + jx, top + 0.033 * vh + jy, name, 1.2 * s * t, 1.2 * s * t);
            }
        }
        loca_set_colour(g, text_col);
        loca_set_alpha(g, 1);
        loca_set_valign(g, VAlign::top);
        const double text_y = top + 0.033 * vh + 0.059 * t * vh;
        double text_x = l + 0.3 * vh;
        // Right-to-left text is anchored at the right margin and grows towards the portrait, which
        // stays on the left.
        if (loca(g).arabLineBreakModeEnabled) {
            loca_set_halign(g, HAlign::right);
            text_x = r - 0.03 * vh;
        } else {
            loca_set_halign(g, HAlign::left);
        }
        arab_draw_text_ext_transformed(g, text_x, text_y, text, sep, wrap, s * t, s * t, 0);
        if (pc.glitchy) {
            loca_set_alpha(g, 0.4);
            arab_draw_text_ext_transformed(g, text_x + jx, text_y + jy, text, sep, wrap, s * t, s * t, 0);
        }
    }
    // The text settings outlast this call, and the title branch leaves them centred and
    // bottom-aligned, so they are put back for whatever draws next.
    loca_set_halign(g, HAlign::left);
    loca_set_valign(g, VAlign::top);
    loca_set_alpha(g, 1);

    // The arrows above and below the box.
    const SpriteId arrows = g.sprites.find("spr_dialog_arrows");
    if (arrows == no_sprite) return;
    // Measured from the middle of the view, not from the shifted box, so the arrows do not slide
    // on a page turn. The sine lets them bob by 0.5% of the view height.
    const double off = (hfrac / 2 + 0.055 + 0.005 * std::sin(time / 10)) * vh;
    const double shadow = std::min(time / 120, 1.0) * 0.4;
    auto arrow = [&](int frame, double ay, bool enlarged) {
        // The arrow of the last direction taken swells on a page turn and shrinks back as scroll
        // fades.
        const double sc = s * (1 + (enlarged ? std::fabs(scroll) : 0));
        d.sprite_ext(arrows, frame, cx, ay, sc * 2, sc * 2, 0, black, shadow);
        d.sprite_ext(arrows, frame, cx, ay, sc, sc, 0, white, 1);
    };
    if (!title) arrow(arrow_back, vy + vh / 2 - off, last_change == -1);
    // The same test next() would make for the following page: with 6 items, page 0 still shows the
    // next arrow and page 1 the closing one.
    const bool last = 2 * iDialogPos + 5 >= static_cast<int>(items.size());
    const int next_frame = last ? arrow_last : arrow_next;
    arrow(next_frame, vy + vh / 2 + off, last_change == 1);
    // After 300 steps without a page turn a pulsing copy fades in over the arrow during 120 steps,
    // up to 0.4 opacity, its scale swinging between 0.8 and 1.6.
    if (frames_since_change > 300) {
        const double a = std::min((frames_since_change - 300) / 120, 1.0) * 0.4;
        const double ps = s * (1.2 + 0.4 * std::sin(time / 15));
        d.sprite_ext(arrows, next_frame, cx, vy + vh / 2 + off, ps, ps, 0, white, a);
    }
}

void register_dialog_pedestal_kinds(Game& g);

// Each field() names a member of the kind added just above it, so a new field belongs under its
// own add().
void register_dialog_files(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<dialog_drawer>("dialog_drawer");
    k.field("iDialogPos", &dialog_drawer::iDialogPos);
    k.field("dialog_number", &dialog_drawer::dialog_number);
    k.field("is_other_unicorn", &dialog_drawer::is_other_unicorn);
    k.add<dialog_file_audio>("dialog_file_audio");
    k.field("ppitch", &dialog_file_audio::ppitch);
    k.field("volume", &dialog_file_audio::volume);
    k.add<unicorn_decreased_diff_fx>("unicorn_decreased_diff_fx");
    register_dialog_pedestal_kinds(g);
    register_dialog_sprites(g);
}

}  // namespace vk
