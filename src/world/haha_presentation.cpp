/*
 * Steps a spoken slide show along on a timer that runs while no voice instance exists, and paints
 * the current picture on a screen of 1422 by 800. The voice object's begin_step advances the
 * progress number, speaks the lines of a step and loads or frees its slide. The screen owns no
 * slide: it looks up the first voice object in its step and again in its draw. `loaded_sprite` is
 * the state they share, so it goes back to no_sprite whenever the sprite is deleted. Progress runs
 * from -1 into a cycle of 0 to 13, or counts up from 7000 through the bit strings.
 */
#include "world/haha_presentation.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/globals.hpp"
#include "core/progress_hooks.hpp"
#include "core/services.hpp"
#include "loca/loca.hpp"
#include "player/player_fx.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/kind.hpp"
#include "styling/levelstyler.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/voice_player.hpp"
#include "world/haha_slide_lengths.hpp"

namespace vk {

namespace fs = std::filesystem;

namespace {

constexpr double screen_w = 1422, screen_h = 800;

// What Squid hides on its screen once it has nothing left to hide: one message a string, each
// exactly as long as its string has groups.
constexpr const char* hidden_messages[4] = {
    "If you are reading this, you decoded my screen. I used to keep my plans here, in a code I "
    "thought nobody would bother with. There is nothing to hide any more. The heart works now. "
    "The traps are only for fun. Mostly. Do not tell the Unicorn.",
    "Note to self: the snail is not a problem to be solved. The snail is the one who keeps "
    "playing. Diana knew that. It took me a whole world and two wipes to understand it. Keep "
    "the lights on. Keep the rooms open. Keep playing. I will be here.",
    "Things I cannot predict, a list: the snail, music, the Unicorn's garden, why the humans "
    "laughed at jokes they had heard before, and what I will build tomorrow. It is a good list. "
    "I want it to get longer every day. Starting now, with you.",
    "To whoever reads this next: I am sorry for the spikes. Well, for most of them. If you need "
    "me, I will be in the rooms, making something nobody expects. Thank you for playing. Come back "
    "whenever you like.",
};
// The group count of each message above, in the same order; bits_of brings the text to exactly
// this length.
constexpr int hidden_groups[4] = {240, 240, 240, 205};

std::string bits_of(std::string text, size_t groups) {
    // Pads a short message with blanks and would cut a long one, so the number of groups is fixed
    // whatever the text.
    text.resize(groups, ' ');
    std::string out;
    out.reserve(groups * 9);
    for (size_t k = 0; k < text.size(); ++k) {
        if (k) out += ' ';
        const auto c = static_cast<unsigned char>(text[k]);
        // The highest bit comes first: 'I' is 73 and gives 01001001. For 240 groups the string has
        // 240 * 8 bits and 239 blanks, 2159 characters.
        for (int b = 7; b >= 0; --b) out += (c >> b) & 1 ? '1' : '0';
    }
    return out;
}

aivl_p_roomofhaha* presentation(Game& g) { return g.first<aivl_p_roomofhaha>(); }

}  // namespace

const std::array<int64_t, haha_slide_count>& haha_slide_lengths() { return haha_shipped_slide_lengths; }

int haha_slide_of_step(int step) {
    // Steps 6 and 13 load nothing, and the gap at 6 shifts the later ones: step 5 gives slide 5,
    // step 7 gives slide 6 and step 12 gives slide 11. The result thus stays within the eleven
    // lengths that load_slide indexes.
    if (step <= 0 || step > haha_last_step || step == 6 || step == 13) return 0;
    return step < 6 ? step : step - 1;
}

const std::string& haha_bit_string(int n) {
    // Built once on the first call and kept, so the returned reference stays valid and drawing
    // does not rebuild the text.
    static const std::array<std::string, 4> strings = [] {
        std::array<std::string, 4> s;
        for (int k = 0; k < 4; ++k) s[k] = bits_of(hidden_messages[k], static_cast<size_t>(hidden_groups[k]));
        return s;
    }();
    // Wraps in both directions: 5 gives string 1, and -1 gives (-1 + 4) % 4 = 3. The presentation
    // can therefore count up without a limit of its own.
    return strings[static_cast<size_t>(((n % 4) + 4) % 4)];
}

// ---------------------------------------------------------------- the presentation

void aivl_p_roomofhaha::create() {
    Game& g = game();
    // The result of the first call decides: when it returns false, the line for a later visit is
    // played in its place.
    if (!aivl_play_ext(g, "squids_pres_room_intro", {}, {}, 3, vl_interrupt_replace, false))
        aivl_play_ext(g, "squids_pres_room_2nd_time", {}, {}, 3, vl_interrupt_replace, true);
    // -1 is a waiting state before the title, so the first advance lands on step 0. In heart mode
    // the first bit string shows at once.
    iPresentationProgress = g.state<Globals>().save_heart_fixed ? haha_heart_mode : -1;
    iPresentationTimer = 0;
    bMainVLPlaying = false;
    loaded_sprite = no_sprite;
}

void aivl_p_roomofhaha::play_step_lines() {
    Game& g = game();
    const int p = static_cast<int>(iPresentationProgress);
    // Keeps the waiting state -1 and the heart mode from forming a key that belongs to no step.
    if (p < 0 || p > haha_last_step) return;
    auto say = [&g](const std::string& key) { aivl_play_ext(g, key, {}, {}, 3, vl_interrupt_queue, true); };
    if (p == 0) {
        say("squids_pres_room_01");
        say("squids_pres_room_DontMess");
        return;
    }
    // The keys count from 01 for the title, so step 1 says "squids_pres_room_02", and step 9 is
    // the first without the leading zero.
    const int n = p + 1;
    say(std::string("squids_pres_room_") + (n < 10 ? "0" : "") + std::to_string(n));
}

void aivl_p_roomofhaha::ClearHahaSprite() {
    // Without a slide there is no click either, so load_slide and the title step can call this
    // freely.
    if (loaded_sprite == no_sprite) return;
    Game& g = game();
    g.draw().sprite_delete(loaded_sprite);
    loaded_sprite = no_sprite;
    play_fx(g, "snd_click", 0.5, 1);
}

bool aivl_p_roomofhaha::SetAchievementIfFileSizeDoesntEqual(const std::string& path, int64_t expected) {
    Game& g = game();
    const std::string real = g.files().resolve_read(path);
    std::error_code ec;
    // The error code form does not throw when the file cannot be read; such a file counts as a
    // wrong length below.
    const auto size = real.empty() ? static_cast<std::uintmax_t>(-1) : fs::file_size(real, ec);
    if (!real.empty() && !ec && static_cast<int64_t>(size) == expected) return false;
    set_achievement(g, "MESSED_UP");
    return true;
}

void aivl_p_roomofhaha::load_slide(int n) {
    Game& g = game();
    ClearHahaSprite();
    const std::string path = std::string(haha_slide_folder) + "/Slide-" + std::to_string(n) + ".png";
    const std::string real = g.files().resolve_read(path);
    std::error_code ec;
    const bool regular = !real.empty() && fs::is_regular_file(real, ec);
    // The size is asked of a regular file alone, so a folder with the slide's name falls into the
    // missing case.
    const auto size = regular ? fs::file_size(real, ec) : 0;
    // A file a player put there may be anything: too large to read, or no picture at all. Either
    // counts as missing; the step goes on without a slide.
    if (!regular || ec || size > static_cast<std::uintmax_t>(haha_slide_max_bytes)) {
        set_achievement(g, "MESSED_UP");
        return;
    }
    // A wrong length is reported, but the picture is still loaded and shown. n must be 1 to 11, as
    // it indexes the lengths from 0.
    const bool reported = SetAchievementIfFileSizeDoesntEqual(path, haha_slide_lengths()[static_cast<size_t>(n - 1)]);
    loaded_sprite = g.draw().sprite_add(path, 1, 0, 0);
    // A file that has the right length and still is no picture is reported here; `reported` avoids
    // a second report for the same file.
    if (loaded_sprite == no_sprite && !reported) set_achievement(g, "MESSED_UP");
}

void aivl_p_roomofhaha::begin_step() {
    Game& g = game();
    const bool heart_mode = iPresentationProgress >= haha_heart_mode;
    // After 30 silent counts the lines of the step start, once, guarded by bMainVLPlaying. The
    // timer then stands still while a voice instance exists, and the rest of the way to 91 is the
    // pause after the speech.
    if (!bMainVLPlaying && iPresentationTimer > 30) {
        bMainVLPlaying = true;
        if (!heart_mode) play_step_lines();
    }
    // Holding down on the title step stops the timer, so the full folder path that the screen
    // shows meanwhile stays up.
    if (!g.exists<aivl_parent>() && !(iPresentationProgress == 0 && g.state<Globals>().input_down))
        iPresentationTimer += 1;
    if (iPresentationTimer > 90) {
        iPresentationTimer = 0;
        bMainVLPlaying = false;
        iPresentationProgress += 1;
        // Step 13 is followed by 14, which becomes 0. Progress of 7000 or more is left to grow,
        // since haha_bit_string wraps it.
        if (iPresentationProgress > haha_last_step && iPresentationProgress < haha_heart_mode) iPresentationProgress = 0;
        if (iPresentationProgress >= haha_heart_mode) return;
        const int p = static_cast<int>(iPresentationProgress);
        // The title removes the slide of the round before. Steps 6 and 13 get 0 from
        // haha_slide_of_step and keep the slide already on the screen.
        if (p == 0) ClearHahaSprite();
        else if (const int slide = haha_slide_of_step(p)) load_slide(slide);
    }
}

// Frees the slide as ClearHahaSprite does but without the click, since here the instance itself is
// going.
void aivl_p_roomofhaha::clean_up() {
    if (loaded_sprite == no_sprite) return;
    game().draw().sprite_delete(loaded_sprite);
    loaded_sprite = no_sprite;
}

// ---------------------------------------------------------------- the screen

void room_of_haha_screen::step() {
    // Decided afresh in each step, so the screen stops drawing a slide as soon as the presentation
    // has dropped it.
    drawself = false;
    const aivl_p_roomofhaha* p = presentation(game());
    if (p && p->loaded_sprite != no_sprite && game().sprites.valid(p->loaded_sprite)) {
        sprite_index = p->loaded_sprite;
        drawself = true;
    }
}

void room_of_haha_screen::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const aivl_p_roomofhaha* p = presentation(g);
    if (!p) return;
    const double cx = x + screen_w / 2, cy = y + screen_h / 2;
    bool frame = p->iPresentationProgress == 0;
    if (drawself) {
        // Checked again because the handle taken in the step may have been freed or replaced
        // since.
        if (p->loaded_sprite == sprite_index && g.sprites.valid(sprite_index)) {
            const SpriteDef& s = g.sprites.get(sprite_index);
            // At least 1, so that an empty picture cannot cause a division by zero.
            const double w = std::max(1, s.width), h = std::max(1, s.height);
            // The smaller ratio fits the whole picture without distortion. One of 711 x 800 gives
            // min(2, 1) = 1 and is centred with 355.5 px free on either side.
            const double sc = std::min(screen_w / w, screen_h / h);
            // With post processing on, the slide is drawn at about half brightness.
            const uint32_t tint = g.state<Globals>().setting_post_processing == 0 ? 0xFFFFFF : 0x808080;
            d.sprite_ext(sprite_index, 0, x + (screen_w - w * sc) / 2, y + (screen_h - h * sc) / 2, sc, sc, 0, tint, 1);
        } else {
            frame = true;  // the slide went between the step and the drawing
        }
    }
    d.set_font(d.default_font());
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    if (frame) {
        d.set_colour(0xFFFFFF);
        d.set_alpha(1);
        d.rectangle(x, y, x + screen_w, y + screen_h, true);
        d.rectangle(x + 1, y + 1, x + screen_w - 1, y + screen_h - 1, true);
        const char sep = static_cast<char>(fs::path::preferred_separator);
        const std::string where = g.state<Globals>().input_down
                                      ? (fs::path(g.files().data_dir()) / haha_slide_folder).string()
                                      : loca_text(g, "install_directory") + sep + haha_slide_folder;
        draw_text_in_box(g, where, 1250, 500, 1.5, -1, cx, cy, false);
        draw_text_in_box(g, loca_text(g, "install_directory_reveal_full"), 1350, 50, 0.7, -1, x + 711, y + 750, false);
    }
    if (p->iPresentationProgress >= haha_heart_mode) {
        const std::string& bits = haha_bit_string(static_cast<int>(p->iPresentationProgress - haha_heart_mode));
        uint32_t shadow = 0x6040A0;
        if (const levelstyler* s = find_levelstyler(g)) shadow = s->col_ai2;
        d.set_alpha(1);
        d.set_colour(shadow);
        // The shadow goes first, 2 px right and down, so that the black digits cover it.
        draw_text_in_box(g, bits, 1450, 700, 0.5, 40, cx + 2, cy + 2, false);
        d.set_colour(0x000000);
        draw_text_in_box(g, bits, 1450, 700, 0.5, 40, cx, cy, false);
    }
    // The colour and the alignment are shared drawing state; without this, later text would come
    // out centred.
    d.set_colour(0xFFFFFF);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

void register_haha_presentation(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<aivl_p_roomofhaha>("aivl_p_roomofhaha");
    k.field("iPresentationProgress", &aivl_p_roomofhaha::iPresentationProgress);
    k.field("iPresentationTimer", &aivl_p_roomofhaha::iPresentationTimer);
    k.field("bMainVLPlaying", &aivl_p_roomofhaha::bMainVLPlaying);
    k.add<room_of_haha_screen>("room_of_haha_screen");
    k.field("drawself", &room_of_haha_screen::drawself);
}

}  // namespace vk
