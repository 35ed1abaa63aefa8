// The many-deaths popup and the save slot's list of levels in which its offer was taken.
#include "frontend/easter_eggs_dialog.hpp"

#include <algorithm>
#include <cmath>

#include "core/exit_markers.hpp"
#include "core/globals.hpp"
#include "core/maths.hpp"
#include "core/persistent.hpp"
#include "input/touch_controls.hpp"
#include "loca/loca.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

// The index is the speaker number. It also selects the portrait, the text, the tint and, at
// registration, the painter, so all of these must keep the same order.
constexpr const char* speaker_keys[3] = {"dialog_text_easter_eggs_1", "dialog_text_easter_eggs_2",
                                         "dialog_text_easter_eggs_3"};
constexpr const char* portraits[3] = {"spr_popup_squid", "spr_popup_zezevi", "spr_popup_unicorn"};
// The sample whose height sets the box's, so the box does not follow the speaker's text.
constexpr const char* height_sample = "中文";

// The box and text layout of the popup for a subtitle size, shared by its drawing and its hits.
struct PopupLayout {
    double w, t, h;  // width share, text scale, height share
    double left, right, top, bottom;
};

PopupLayout layout(Game& g) {
    const Globals& gl = g.state<Globals>();
    PopupLayout l{};
    const double s = gl.setting_subtitle_size;
    // The share grows from 0.7 at size 1 to 0.9 at size 2 and stays there. Size 1.5 gives 0.8, a
    // box 1536 pixels wide from x 192 to 1728, with a text scale of 1.65.
    l.w = 0.7 + 0.2 * std::clamp(s - 1, 0.0, 1.0);
    l.t = 1.1 * std::clamp(s, 1.0, 2.0);
    // Divided by the text scale because wrapping is measured on unscaled text, which is enlarged
    // afterwards.
    const double wrap = (1920 * l.w - 356.4) / l.t;
    // The font has to be chosen before measuring, since the sample's height depends on it.
    loca_use_font(g);
    const double sample = arab_string_height_ext(g, height_sample, 9 * l.t + 29, wrap) * l.t;
    // The height never falls below 0.3 of the screen, however small the sample is.
    l.h = std::max(0.3, sample / 1080 + 0.027);
    // With the minimum of 0.3 and a rate of 1 the height is 324 + 80 = 404, so the box runs from y
    // 338 to 742.
    const double bw = 1920 * l.w, bh = 1080 * l.h + 80 * gl.ScreenAndGuiRate.Y;
    l.left = 960 - bw / 2;
    l.right = 960 + bw / 2;
    l.top = 540 - bh / 2;
    l.bottom = 540 + bh / 2;
    return l;
}

void box_with_border(Draw& d, double x1, double y1, double x2, double y2, uint32_t border, double half) {
    d.set_alpha(1);
    d.set_colour(border);
    d.rectangle(x1 - half, y1 - half, x2 + half, y2 + half, false);
    d.set_colour(0x000000);
    d.rectangle(x1 + half, y1 + half, x2 - half, y2 - half, false);
}

void click(Game& g) { play_fx(g, "snd_click", 1, 1.5); }

}  // namespace

// True means that the room is not on the list yet. Whole entries are compared, so a name that is
// merely the beginning of another does not match.
bool src_check_easter_eggs_draw(Game& g, const std::string& room) {
    for (const std::string& r : string_split_keep_empty(g.state<Globals>().easter_eggs_dialog_draw_level, "!"))
        if (r == room) return false;
    return true;
}

void src_add_easter_eggs_draw(Game& g, const std::string& room) {
    // The separator goes in front, so splitting the list gives an empty first piece. It would
    // match only an empty room name.
    g.state<Globals>().easter_eggs_dialog_draw_level += "!" + room;
}

// Speakers 1 and 2 take the styler's colours when there is one, while the remaining case is fixed.
// Colour values hold red in the lowest byte, as the last one shows.
uint32_t easter_eggs_speaker_colour(Game& g, int speaker) {
    const levelstyler* st = find_levelstyler(g);
    if (speaker == 1) return st ? st->col_zezevi : 0x60D0A0;
    if (speaker == 2) return st ? st->col_unicorn : 0xF0A0FF;
    return 0x7E00DA;  // (218, 0, 126)
}

void easter_eggs_dialog::create() {
    Game& g = game();
    visible = true;  // an overrider, but one that draws
    Globals& gl = g.state<Globals>();
    // Keys still held down from play must be let go before they count again; otherwise the press
    // that was under way could answer the popup.
    for (InputAction* a : {&gl.inputaction_jump, &gl.inputaction_move_right, &gl.inputaction_pause_menu,
                           &gl.inputaction_move_left, &gl.inputaction_navigate_confirm, &gl.inputaction_navigate_up,
                           &gl.inputaction_navigate_down})
        a->MakeInvalidTillReleased();
    // The values already read for this frame are cleared as well, because invalidating the actions
    // does not undo them.
    gl.input_confirm_pressed = gl.input_cancel_pressed = gl.input_jump_pressed = gl.input_jump = false;
    gl.input_down = gl.input_down_pressed = false;
    gl.input_x = 0;
    gl.input_x_pressed = 0;
    for (int k = 0; k < 3; ++k) texts[k] = loca_text(g, speaker_keys[k]);
    yes_text = loca_text(g, "dialog_text_easter_eggs_yes");
    no_text = loca_text(g, "dialog_text_easter_eggs_no");
    // These stay at -1 until draw_gui has measured the two answers; step and user do nothing while
    // buttons_known() is false.
    yes_x = yes_y = yes_w = yes_h = no_x = no_y = no_w = no_h = -1;
    // The cast cuts off the fraction, so 2.7 gives 2. The clamp keeps the index within the three
    // arrays even if the draw yields exactly 3.
    speaker = std::clamp(static_cast<int>(g.rng.random(3)), 0, 2);
    gl.coming_from_pause_menu = true;
    g.state<StylingGlobals>().levelstyler_colors_need_to_be_reloaded = true;
    if (vk::persistent* c = controller(g)) c->roomBeforeMenu = g.room();
    // Undone in destroy by the last open popup, or at once by answer_yes.
    mobile_key_draw_off(g, true);
}

void easter_eggs_dialog::user(int n) {
    if (n != 0) return;
    Globals& gl = game().state<Globals>();
    // Copied first, because the shared input is cleared below before the popup acts on it.
    const int x_pressed = gl.input_x_pressed;
    const bool confirm = gl.input_confirm_pressed;
    // The snail gets none of what the popup reads.
    gl.input_x = 0;
    gl.input_x_pressed = 0;
    gl.input_confirm_pressed = gl.input_jump = gl.input_jump_pressed = false;
    // Stands after the clearing, so the input is withheld from the snail even before the first
    // drawing.
    if (!buttons_known()) return;
    // A press that changes the selection uses up the call: a confirm in the same frame is not
    // acted on. Pressing towards the answer already selected falls through, so confirm still
    // works.
    if (x_pressed < 0 && selected != 0) {
        selected = 0;
        play_fx(game(), "snd_click", 0.5, 1);
    } else if (x_pressed > 0 && selected != 1) {
        selected = 1;
        play_fx(game(), "snd_click", 0.5, 1);
    } else if (confirm && selected == 0) {
        answer_yes();
    } else if (confirm && selected == 1) {
        answer_no();
    }
}

void easter_eggs_dialog::step() {
    if (!buttons_known()) return;
    Game& g = game();
    const InputState& in = g.input();
    double px = 0, py = 0;
    // The first touch goes before the mouse, and only a fresh press counts, not a held one. Both
    // are read in GUI coordinates, the space in which draw_gui stores the answers.
    if (in.touch[0].pressed) {
        px = in.touch[0].gui_x;
        py = in.touch[0].gui_y;
    } else if (in.mouse[0].pressed) {
        px = in.mouse_gui_x;
        py = in.mouse_gui_y;
    } else {
        return;
    }
    // The stored rectangles are given by centre and size, and their edges belong to them.
    auto inside = [&](double cx, double cy, double w, double h) {
        return px >= cx - w / 2 && px <= cx + w / 2 && py >= cy - h / 2 && py <= cy + h / 2;
    };
    if (inside(yes_x, yes_y, yes_w, yes_h)) answer_yes();
    else if (inside(no_x, no_y, no_w, no_h)) answer_no();
}

void easter_eggs_dialog::answer_yes() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // The check against no_room below matters if the room does not exist: otherwise an unset
    // target would equal it and the answer would be swallowed.
    const RoomId anger = g.room_id("AngerManagementRoom");
    // A sibling popup answered in this frame already: the way to the anger room is taken once.
    if (anger != no_room && gl.go_to_room_after_menu == anger) return;
    click(g);
    gl.coming_from_pause_menu = true;
    g.state<StylingGlobals>().levelstyler_colors_need_to_be_reloaded = true;
    gl.deathCountDisable = true;
    gl.EasterEggsLevelEnable = true;
    // From now on src_check_easter_eggs_draw returns false for this room.
    src_add_easter_eggs_draw(g, g.room_name());
    mobile_key_draw_off(g, false);
    // The pause menu, or another popup's answer, may have left no paused room: this one is it.
    if (vk::persistent* c = controller(g); c && c->roomBeforeMenu == no_room) c->roomBeforeMenu = g.room();
    // Comes last, because the steps before it still need the current room, for the list and as the
    // room to return to.
    go_to_frustration_room(g);
}

// The death count starts again from zero. The room is not put on the list, so
// src_check_easter_eggs_draw does not change its answer for it.
void easter_eggs_dialog::answer_no() {
    Game& g = game();
    click(g);
    g.state<Globals>().deathCountInLevel = 0;
    // Every popup open at this spot takes the same press.
    destroy_all_named(g, "easter_eggs_dialog");
}

void easter_eggs_dialog::destroy() {
    Game& g = game();
    bool others = false;
    g.each<easter_eggs_dialog>([&](easter_eggs_dialog& o) {
        // The search can also find this popup itself, which must not count as another one.
        if (&o != this) others = true;
    });
    // With several popups open, the call is left to the last one, so closing one does not bring
    // the keys back under the rest.
    if (!others) mobile_key_draw_off(g, false);
}

void easter_eggs_dialog::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = g.state<Globals>();
    const levelstyler* st = find_levelstyler(g);
    // Worked out anew at each drawing, so a changed subtitle size takes effect at once, also for
    // the hit areas stored below.
    const PopupLayout l = layout(g);
    const double t = l.t;

    d.set_colour(st ? st->col_dialog_file_overlay : 0x000000);
    d.set_alpha(st ? st->col_dialog_file_overlay_alpha : 0.25);
    d.rectangle(0, 0, 1920, 1080, false);

    d.set_alpha(1);
    d.set_colour(0x000000);
    // Eight outlines, from 10 to 3 pixels outside the box, form a black frame that ends where the
    // grey border begins.
    for (int b = 0; b < 8; ++b) d.rectangle(l.left - 10 + b, l.top - 10 + b, l.right + 10 - b, l.bottom + 10 - b, true);
    box_with_border(d, l.left, l.top, l.right, l.bottom, 0xC0C0C0, 2);

    const double mid_y = (l.top + l.bottom) / 2, pcx = l.left + 162;
    box_with_border(d, pcx - 135, mid_y - 135, pcx + 135, mid_y + 135, 0xC0C0C0, 2);
    const SpriteId pic = g.sprites.find(portraits[speaker]);
    d.sprite_ext(pic, 0, pcx, mid_y, 2, 2, 2, easter_eggs_speaker_colour(g, speaker), 1);

    // The portrait's column is 324 wide, twice the 162 of its centre. For a box from 288 to 1632
    // the text runs from 612 and is centred at 1122.
    const double text_left = l.left + 324, text_right = l.right;
    const double text_cx = (text_left + text_right) / 2;
    loca_use_font(g);
    d.set_colour(0xFFFFFF);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::top);
    // Must equal the wrap width in layout, and likewise the line separation below, or the box
    // height no longer suits the text.
    const double wrap = (1920 * l.w - 356.4) / t;
    // With a height share of 0.3 and a scale of 1.1 this is 540 - 56.3 - 88, about 395.7.
    const double text_top = 540 - 1080 * (l.h / 2 - 0.033 - 0.059 * t) - 80 * t;
    // The lines stand as far apart as the sample that sized the box: a separation of 10 would lay
    // the wrapped lines over each other.
    arab_draw_text_ext_transformed_2(g, text_cx, text_top, texts[speaker], 9 * t + 29, wrap, t, t, 0);

    const double part = text_right - text_left;
    // Tied to the lower edge of the portrait's frame at 675; at a rate of 1 the answers are
    // centred at 660.
    const double ay = 540 + 135 - 15 * gl.ScreenAndGuiRate.Y;
    d.set_valign(VAlign::middle);
    // Draws one answer and writes its hit area through the references, so what step tests is what
    // was last drawn.
    auto answer = [&](const std::string& s, double cx, bool chosen, double& bx, double& by, double& bw, double& bh) {
        const double w = loca_string_width(g, s) * t;
        // The huge wrap width keeps the answer on a single line while its height is measured.
        const double h = arab_string_height_ext(g, s, -1, 100000) * t;
        if (chosen) {
            d.set_colour(0xC0C0C0);
            d.rectangle(cx - w / 2 - 16, ay + h / 2 + 4, cx + w / 2 + 16, ay + h / 2 + 10, false);
        }
        d.set_colour(0xFFFFFF);
        d.text_transformed(cx, ay, s, t, t, 0);
        bx = cx;
        by = ay;
        bw = w;
        // Makes the hit area taller than the text, 30 pixels at a rate of 1, so that it is easier
        // to touch.
        bh = h + 30 * gl.ScreenAndGuiRate.Y;
    };
    // The answers sit at a quarter and three quarters of the text area: 867 and 1377 when it runs
    // from 612 to 1632.
    answer(yes_text, text_left + part / 4, selected == 0, yes_x, yes_y, yes_w, yes_h);
    answer(no_text, text_right - part / 4, selected == 1, no_x, no_y, no_w, no_h);
    // Puts the alignment back to left and top for whatever is drawn next.
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

namespace {

// Clamps before narrowing, since a value such as 300 would otherwise wrap round to 44.
uint32_t grey_a(int v, int a = 255) {
    const auto t = static_cast<uint8_t>(std::clamp(v, 0, 255));
    return rgba(t, t, t, static_cast<uint8_t>(std::clamp(a, 0, 255)));
}

// The three portraits, painted in greys for their speaker's tint: Squid's round head with its
// tentacles, Zezevi's shell and stalk eyes, the unicorn's head with its horn and mane.
void paint_squid(Canvas& c, int) {
    c.ellipse(56, 46, 36, 32, grey_a(255));
    // The tentacles fan out: they start 14 pixels apart and end 17 apart, so the outer two run
    // from x 28 to 22 and from 84 to 90.
    for (int k = 0; k < 5; ++k) c.line(28 + k * 14, 70, 22 + k * 17, 104, 8, grey_a(235));
    c.circle(42, 44, 10, grey_a(255));
    c.circle(70, 44, 10, grey_a(255));
    c.circle(44, 46, 6, grey_a(20));
    c.circle(72, 46, 6, grey_a(20));
    c.line(46, 62, 66, 62, 4, grey_a(40));
}

void paint_zezevi(Canvas& c, int) {
    c.circle(62, 64, 34, grey_a(230));
    c.ring(62, 64, 22, 6, grey_a(170));
    c.ring(62, 64, 9, 5, grey_a(170));
    // Painted after the shell so that the body covers its lower edge; the stalks and eyes follow
    // on top.
    c.round_rect(10, 80, 70, 100, 10, grey_a(255));
    c.line(22, 84, 16, 50, 5, grey_a(255));
    c.line(32, 84, 34, 46, 5, grey_a(255));
    c.circle(16, 46, 8, grey_a(255));
    c.circle(34, 42, 8, grey_a(255));
    c.circle(17, 47, 4, grey_a(20));
    c.circle(35, 43, 4, grey_a(20));
}

void paint_unicorn(Canvas& c, int) {
    c.ellipse(58, 64, 30, 34, grey_a(255));
    c.ellipse(76, 90, 22, 16, grey_a(240));
    c.triangle(50, 34, 62, 34, 60, 2, grey_a(210));
    c.triangle(36, 40, 44, 24, 50, 40, grey_a(250));
    // Each tuft of the mane lies 3 pixels further left and 14 lower than the one before, from (32,
    // 46) to (23, 88).
    for (int k = 0; k < 4; ++k) c.ellipse(32 - k * 3, 46 + k * 14, 10, 9, grey_a(190));
    c.circle(64, 58, 6, grey_a(20));
    c.circle(84, 92, 3, grey_a(60));
}

}  // namespace

void register_easter_eggs_dialog(Game& g) {
    // In the order of `portraits`, since both are read with the same index.
    void (*paints[3])(Canvas&, int) = {paint_squid, paint_zezevi, paint_unicorn};
    for (int k = 0; k < 3; ++k) {
        SpriteDef d;
        d.name = portraits[k];
        d.width = d.height = 112;
        // The middle of the image, so draw_gui can place the portrait by the centre of its frame.
        d.xorigin = d.yorigin = 56;
        d.paint = paints[k];
        g.sprites.add(d);
    }
    KindRegistry& k = g.kinds;
    k.add<easter_eggs_dialog, input_overrider_parent>("easter_eggs_dialog");
    k.field("speaker", &easter_eggs_dialog::speaker);
    k.field("selected", &easter_eggs_dialog::selected);
}

}  // namespace vk
