// The pause menu's layout (computed once, when its main object is created) and its drawing.
#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "frontend/platform_services.hpp"
#include "loca/loca.hpp"
#include "menu/pause_menu.hpp"
#include "menu/settings_scripts.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

// Dimensions in the sprite's own pixels, before the screen scale is applied. The zero defaults are
// what a sprite that cannot be found yields.
struct Size {
    double w = 0, h = 0;
};

// Gives a zero size when the name has no sprite, so the layout goes on with boxes of no width or
// height instead of failing. The result is in doubles so that halving an odd width later does not
// truncate.
Size sprite_size(Game& g, const char* name) {
    const SpriteId s = g.sprites.find(name);
    if (s == no_sprite) return {};
    const SpriteDef& d = g.sprites.get(s);
    return {static_cast<double>(d.width), static_cast<double>(d.height)};
}

// Packs red into the low byte and blue into the third: rgb(31, 0, 84) gives 0x54001F. Nothing is
// masked, so a channel above 255 would spill into the next one.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
constexpr uint32_t band_colour = rgb(31, 0, 84);
constexpr uint32_t caption_colour = rgb(130, 97, 230);
constexpr uint32_t on_colour = rgb(255, 192, 197);
constexpr uint32_t off_colour = rgb(55, 20, 150);

// Alignment and colour stay set on the shared Draw object after the call. Code that then draws a
// shape or a text of its own must set them again; alpha is left as the caller had it.
void text_at(Game& g, double x, double y, const std::string& s, double xs, double ys, HAlign h, VAlign v,
             uint32_t colour) {
    Draw& d = g.draw();
    d.set_halign(h);
    d.set_valign(v);
    d.set_colour(colour);
    loca_draw_text_plain(g, x, y, s, xs, ys, 0);
}

// Paints the text nine times: eight copies in the outline colour, shifted by 2 in the axis and
// diagonal directions, then the real one. The fill colour has to come last or the copies would
// cover it. The shift of 2 is not multiplied by the screen scale, so the rim keeps its thickness
// at other scales.
void outlined_at(Game& g, double x, double y, const std::string& s, double xs, double ys, HAlign h, VAlign v,
                 uint32_t outline, uint32_t colour) {
    static constexpr double offsets[8][2] = {{2, 2}, {-2, -2}, {0, 2}, {2, 0}, {0, -2}, {-2, 0}, {-2, 2}, {2, -2}};
    for (const auto& o : offsets) text_at(g, x + o[0], y + o[1], s, xs, ys, h, v, outline);
    text_at(g, x, y, s, xs, ys, h, v, colour);
}

// The text broken at the space nearest its middle; empty when it has no space.
std::string in_two_lines(const std::string& t) {
    size_t best = std::string::npos;
    // Distances are taken larger minus smaller because size_t would wrap below zero. The strict
    // comparison keeps the earlier space on a tie: "a b c" has its middle at 2 and spaces at 1 and
    // 3, both 1 away, so it breaks after "a".
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == ' ' && (best == std::string::npos || (i > t.size() / 2 ? i - t.size() / 2 : t.size() / 2 - i) <
                                                             (best > t.size() / 2 ? best - t.size() / 2 : t.size() / 2 - best)))
            best = i;
    if (best == std::string::npos) return {};
    // The newline takes the place of the space, so neither line starts or ends with the space that
    // was cut.
    return t.substr(0, best) + "\n" + t.substr(best + 1);
}

// Converts position and size to the two corners that rectangle takes. Alpha goes back to 1
// afterwards, not to its earlier value, while the colour stays changed.
void fill(Game& g, const MenuRect& r, uint32_t colour, double alpha = 1) {
    Draw& d = g.draw();
    d.set_colour(colour);
    d.set_alpha(alpha);
    d.rectangle(r.x, r.y, r.x + r.w, r.y + r.h, false);
    d.set_alpha(1);
}

// Turns a centre point into the top-left corner form that MenuRect holds.
MenuRect centred(double cx, double cy, double w, double h) { return {cx - w / 2, cy - h / 2, w, h}; }

}  // namespace

// ---------------------------------------------------------------- layout

void newMenu_Main::layout_pages() {
    // The main area, the frame, the font scales and the side entries' positions must be set before
    // this runs, since the coordinates below derive from them. Texts are measured with whatever
    // font is current at that moment; drawing with another font would make the stored widths and
    // fits wrong.
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate& R = g.state<Globals>().ScreenAndGuiRate;
    const double fx = fontScaleX, fy = fontScaleY;
    auto tw = [&](const std::string& s) { return d.string_width(s); };
    auto th = [&](const std::string& s) { return d.string_height(s); };
    auto text = [&](const char* key) { return loca_text(g, key); };
    const double mainCx = mainL + mainW / 2, mainCy = mainT + mainH / 2;

    // Default page.
    static constexpr const char* def_keys[4] = {"menu_reserve", "menu_notice", "menu_discussion", "menu_joinQQGroup"};
    for (size_t k = 0; k < 4; ++k) {
        MenuText& b = def_buttons[k];
        b.text = text(def_keys[k]);
        // Puts the text's centre in the middle of its quarter: the factors are 1/8, 3/8, 5/8 and
        // 7/8, so a main area 800 wide from 0 gives 100, 300, 500 and 700.
        b.x = mainL + mainW * (1 + 2 * static_cast<double>(k)) / 8;
        b.y = mainT + 0.75 * frameH;
        b.w = tw(b.text) * fx;
        b.h = th(b.text) * fy;
        // A caption may fill its quarter less the icon drawn to its left and 30 units of space.
        // draw_default multiplies the font scale by the resulting fit.
        b.fit_to(mainW / 4 - sprite_size(g, menu_sprite::icons).w * R.X - 30 * R.X);
    }

    // Level-select page.
    const double off = mainW / 4;
    lvSelect_back.text = text("menu_back_to_level_select");
    lvSelect_back.w = tw(lvSelect_back.text) * fx * 0.8;
    lvSelect_back.h = th(lvSelect_back.text) * fy * 0.8;
    // The two buttons sit a quarter of the width either side of the centre, each moved 30 units
    // inwards; these are centre positions, as the drawing aligns to the middle.
    lvSelect_back.x = mainCx - off + 30 * R.X;
    lvSelect_back.y = mainCy;
    lvSelect_easter = lvSelect_back;
    lvSelect_easter.text = text("menu_easter_eggs_level");
    lvSelect_easter.x = mainCx + off - 30 * R.X;
    lvSelect_note = text("menu_option_no_exit_tooltip");

    // Difficulty page: row i holds difficulty 3 - i, level with side entry i.
    static constexpr const char* dif_keys[4][2] = {{"menu_difficulty-4", "menu_difficulty-4-description"},
                                                   {"menu_difficulty-3", "menu_difficulty-3-description"},
                                                   {"menu_difficulty-2", "menu_difficulty-2-description"},
                                                   {"menu_difficulty-1", "menu_difficulty-1-description"}};
    for (size_t i = 0; i < 4; ++i) {
        DifficultyRow& r = difChange_draw_array[i];
        r.text = text(dif_keys[i][0]);
        r.description = text(dif_keys[i][1]);
        r.x = mainL + 0.1 * mainW;
        // Takes its height from the side entry with the same index, so itemList needs at least
        // four entries that are already placed. The value is the top of the text, unlike the
        // middle positions used on the other pages.
        r.y = itemList[i].posY + 15 * R.Y;
        r.w = tw(r.text) * fx * 0.8;
        r.h = th(r.text) * fy * 0.8;
    }
    difChange_draw_text_des_X = mainL + 0.2 * mainW + 100 * R.X;
    difChange_draw_text_des_Y = frameT + frameH / 2;

    // The tab bar and the two panels.
    static constexpr const char* tab_keys[4] = {"menu_gameplay", "menu_graphics", "menu_sound", "menu_system_other"};
    for (size_t k = 0; k < 4; ++k) {
        MenuText& t = tabs[k];
        t.text = text(tab_keys[k]);
        t.x = mainL + mainW * (1 + 2 * static_cast<double>(k)) / 8;
        t.y = frameT + 0.1 * frameH;
        t.w = tw(t.text) * fx * 0.8;
        t.h = th(t.text) * fy * 0.8;
        // The limit is wider than for the default page's buttons because a tab has no icon beside
        // it.
        t.fit_to(mainW / 4 - 30 * R.X);
    }
    // The panels share the frame below its top fifth, which is left to the tab bar; the tab
    // captions are centred in that fifth, at 0.1 of the frame's height.
    panelL = {mainL, frameT + 0.2 * frameH, mainW / 2, 0.8 * frameH};
    panelR = {mainL + mainW / 2, panelL.y, mainW / 2, panelL.h};
    const double pLcx = panelL.x + panelL.w / 2, pRcx = panelR.x + panelR.w / 2;

    const Size sw = sprite_size(g, menu_sprite::switch_), btn = sprite_size(g, menu_button_sprite),
               radio = sprite_size(g, menu_sprite::radio), arrow = sprite_size(g, menu_sprite::arrow),
               scheme = sprite_size(g, menu_sprite::schemes);
    // The factor 0.8 must match the scale draw_switch gives the sprite, because the state text is
    // placed after switch_w.
    switch_w = sw.w * 0.8 * R.X;
    switch_h = sw.h * 0.8 * R.Y;
    button_w = btn.w * R.X;
    button_h = btn.h * R.Y;
    radio_w = radio.w * R.X;
    radio_h = radio.h * R.Y;
    switch_text_on = text("menu_switch_on");
    switch_text_off = text("menu_switch_off");
    // Height of one line at half scale. It doubles as the thickness of several slider bars and as
    // part of the row pitch, so changing it moves much more than the switch texts.
    row_h = th(switch_text_on) * fy * 0.5;
    on_text_w = tw(switch_text_on) * fx * 0.5;
    const double small_x = fx * 0.5, small_y = fy * 0.5;

    // ---- game tab ----
    sysGame_title = text("menu_joystick_settings");
    sysGame_title_x = pLcx;
    sysGame_title_y = panelL.y + 0.1 * panelL.h - 50 * R.Y;
    const double pic_w = scheme.w * R.X, pic_h = scheme.h * R.Y;
    const double pic_top = sysGame_title_y + th(sysGame_title) + 50 * R.Y;
    // Three pictures side by side with the middle one on the panel's centre. With the centre at
    // 500 and a picture width of 200, the left edges are 200, 400 and 600.
    for (size_t k = 0; k < 3; ++k)
        sysGame_schemes[k] = {pLcx - pic_w / 2 + (static_cast<double>(k) - 1) * pic_w, pic_top, pic_w, pic_h};
    // Leaves 15 units around the pictures on the left, right and top; the remaining 50 of the 65
    // extra units of height lie below them, where the captions are drawn.
    sysGame_band = {sysGame_schemes[0].x - 15 * R.X, pic_top - 15 * R.Y, 3 * pic_w + 30 * R.X, pic_h + 65 * R.Y};
    sysGame_scheme_captions = {text("menu_fixed_joystick"), text("menu_move_joystick"), text("menu_left_right_btn")};
    sysComm_custom_key_text = text("menu_custom_btn");
    sysGame_custom_button = centred(pLcx, sysGame_title_y + 0.7 * panelL.h, button_w, button_h);

    const std::string jump_label = text("menu_fixed_jump_height");
    // Left edge of the left column's switches, far enough left of the panel's centre to hold the
    // switch and its "on" text with 80 units for gaps.
    const double left_col = pRcx - (80 * R.X + switch_w + on_text_w);
    // The right column keeps its switch and its state text clear of the frame's inner border, which
    // is drawn about 16 units inside the panel's edge.
    const double state_w = std::max(tw(switch_text_on), tw(switch_text_off)) * small_x;
    // The column would like to stand one jump label right of the panel's centre, but is held back
    // so that switch, gap, state text and margin still fit. With the centre at 1400, the panel's
    // right edge at 1800, a switch of 80, a state text of 40 and scale 1, the cap is 1610: a label
    // of 150 gives 1550, one of 250 would give 1650 and is cut to 1610.
    const double right_col = std::min(pRcx + tw(jump_label) * small_x,
                                      panelR.x + panelR.w - switch_w - 25 * R.X - state_w - 45 * R.X);
    // Room for the labels: left of the left column up to the schemes' band, and between the left
    // column's state texts and the right column.
    const double left_room = left_col - 10 * R.X - (sysGame_band.x + sysGame_band.w + 15 * R.X);
    const double right_room = right_col - 10 * R.X - (left_col + switch_w + 25 * R.X + state_w + 20 * R.X);
    static constexpr const char* switch_keys[6] = {"menu_auto-difficulty", "menu_speedrun_fps_counter",
                                                   "menu_speedrun_game_timer", "menu_speedrun_tm",
                                                   "menu_ai_predictions", "menu_fixed_jump_height"};
    // Even indexes go to the left column and odd ones to the right, two to a row: index 3 is the
    // right switch of row 1. The key order is also the order of the states in draw_system_game,
    // which relies on index 3 being the training switch.
    for (size_t k = 0; k < 6; ++k) {
        Switch& s = sysGame_switches[k];
        const bool right = k % 2 == 1;
        const double row = static_cast<double>(k / 2);
        s.label = text(switch_keys[k]);
        const double label_w = tw(s.label) * small_x, room = right ? right_room : left_room;
        // With no positive room the label keeps its full text and its existing fit, since dividing
        // would give a zero or negative scale that hides or mirrors it.
        if (label_w > room && room > 0) {
            // A long label takes two lines (their height within the row's pitch) before it is
            // narrowed, so that it stays readable in the long languages.
            const std::string two = in_two_lines(s.label);
            // A label without a space cannot be broken; giving it the one-line width makes the
            // next test fail, so it falls through to plain narrowing.
            const double two_w = two.empty() ? label_w : tw(two) * small_x;
            if (two_w < label_w) {
                s.label = two;
                // The cap of 0.85 holds even when the broken text would fit at full size, because
                // two full lines would be too tall for the row. With room 300, a broken width of
                // 220 gives 1.36 and is cut to 0.85, while a width of 400 gives 0.75.
                s.label_fit = std::min(0.85, room / two_w);
            } else {
                s.label_fit = room / label_w;
            }
        }
        s.x = right ? right_col : left_col;
        // This is the vertical middle of the row, which is why the boxes below subtract half their
        // height.
        s.y = sysGame_title_y + 80 * R.Y + row * (row_h + 80 * R.Y);
        if (right) {
            // The right column's box takes its size from the button sprite, the left column's from
            // the switch sprite. draw_switch does not read the box but works from x and y, so
            // moving a switch means changing both.
            const double bw = btn.w * 0.8 * R.X / 2, bh = btn.h * 0.8 * R.Y;
            s.box = {s.x, s.y - bh / 2, bw, bh};
        } else {
            s.box = {s.x, s.y - switch_h / 2, switch_w, switch_h};
        }
    }
    sysGame_training_note = text("menu_speedrun_tm_tooltip_2");
    // Row number 3 of the same pitch, directly under the three rows of switches, so a further row
    // of switches would land on the speed slider.
    const double speed_y = sysGame_title_y + 80 * R.Y + 3 * (row_h + 80 * R.Y);
    sysGame_speed.bar = {left_col + 15 * R.X, speed_y - row_h / 2, right_col - (left_col + 15 * R.X), row_h};
    // maximum is the value at which draw_slider shows a full bar: speed 1 fills half of it, and
    // the lowest speed of 0.5 a quarter. The drawing does not use lowest and highest.
    sysGame_speed.maximum = 2;
    sysGame_speed.lowest = 0.5;
    sysGame_speed.highest = 2;
    sysGame_speed_label = text("menu_gamespeed");
    // Adding half the height turns the custom button's top edge back into its centre, so the two
    // buttons line up across the panels.
    sysGame_reset = centred(pRcx, sysGame_custom_button.y + button_h / 2, button_w, button_h);

    // ---- graphics tab ----
    sysGrap_colors_title = text("menu_colors");
    sysGrap_title_x = pLcx;
    sysGrap_title_y = panelL.y + 0.1 * panelL.h - 50 * R.Y;
    const double area_w = 768 * R.X, area_h = 512 * R.Y;
    // The title is centred on its y, so half its drawn height plus 10 units leads to the area's
    // top edge.
    sysGrap_preview = {pLcx - area_w / 2, sysGrap_title_y + th(sysGrap_colors_title) * fy * 0.6 / 2 + 10 * R.Y, area_w,
                       area_h};
    sysGrap_number_x = pLcx;
    sysGrap_number_y = sysGrap_preview.y + area_h + 20 * R.Y + row_h;
    // The boxes use the arrow's full size, while draw_system_graph paints the sprite at half that,
    // centred on the box horizontally.
    sysGrap_arrow_left = centred(pLcx - 100 * R.X, sysGrap_number_y, arrow.w * R.X, arrow.h * R.Y);
    sysGrap_arrow_right = centred(pLcx + 100 * R.X, sysGrap_number_y, arrow.w * R.X, arrow.h * R.Y);
    sysGrap_level_captions = {text("menu_off"), text("menu_low"), text("menu_medium"), text("menu_ultra")};
    sysGrap_pp_title = text("menu_post-processing");
    sysGrap_vd_title = text("menu_visual_detail");
    // Centre of the first radio button in a row. The other three follow at 100 units each, so a
    // row runs from 100 left of the panel's centre to 200 right of it.
    const double col = pRcx - 100 * R.X;
    const double caption_h = th(sysGrap_level_captions[0]) * fy * 0.4;
    // A running top edge for the right panel. The helpers below capture it by reference and push
    // it down past what they place, so the order of their calls is the order on screen.
    double y = panelR.y + 40 * R.Y;
    auto radio_row = [&](std::array<MenuRect, 4>& row) {
        for (size_t k = 0; k < 4; ++k)
            row[k] = centred(col + static_cast<double>(k) * 100 * R.X, y + radio_h / 2, radio_w, radio_h);
        // Leaves space for the captions under the buttons as well as the gap to the next row.
        y += radio_h + caption_h + 40 * R.Y;
    };
    radio_row(sysGrap_pp_buttons);
    radio_row(sysGrap_vd_buttons);
    auto slider = [&](MenuSlider& s) {
        s.bar = {col, y, 300 * R.X, row_h};
        s.maximum = 2;
        s.lowest = 0;
        s.highest = 2;
        y += row_h + 50 * R.Y;
    };
    slider(sysGrap_opacity);
    sysGrap_opacity_label = text("menu_opacity");
    auto graph_switch = [&](Switch& s, const char* key) {
        s.label = text(key);
        // Lines the switch's left edge up with the left edge of the first radio button, as col is
        // that button's centre. Its y is the middle of the switch, half a switch below the running
        // edge.
        s.x = col - radio_w / 2;
        s.y = y + switch_h / 2;
        const double bw = btn.w * 0.8 * R.X / 2, bh = btn.h * 0.8 * R.Y;
        s.box = {s.x, s.y - switch_h / 2, bw, bh};
        y += switch_h + 40 * R.Y;
    };
    graph_switch(sysGrap_stay_back, "menu_stay_in_back");
    graph_switch(sysGrap_facial, "menu_facial_express");
    slider(sysGrap_shake);
    sysGrap_shake_label = text("menu_screenshake");
    // Has to follow the last slider, since it stands at whatever y the calls above have reached.
    sysGrap_reset = centred(pRcx, y + button_h / 2, button_w, button_h);

    // ---- sound tab ----
    static constexpr const char* sound_keys[4] = {"menu_master", "menu_music", "menu_sound-fx", "menu_voice"};
    for (size_t n = 0; n < 4; ++n) {
        sysSound_titles[n] = text(sound_keys[n]);
        MenuSlider& s = sysSound_sliders[n];
        const double k = static_cast<double>(n + 1);
        // Both terms grow with k, so the bars are evenly spaced at a fifth of the panel's height
        // less 50 units. For a panel 1000 high at scale 1 they start 150, 300, 450 and 600 below
        // its top.
        s.bar = {pLcx, panelL.y + k * 0.2 * panelL.h - k * 50 * R.Y, pRcx - pLcx, th(sysSound_titles[n]) * fy * 0.6};
        // With a full bar at 1.5, a volume of 1 fills two thirds of it.
        s.maximum = s.highest = 1.5;
        s.lowest = 0;
    }
    const MenuRect& voice = sysSound_sliders[3].bar;
    // The right panel's left edge is the middle of the main area, so the button is centred between
    // the two panels.
    sysSound_reset = centred(panelR.x, voice.y + voice.h + 150 * R.Y, button_w, button_h);

    // ---- other tab ----
    sysOther_title = text("menu_subtitles");
    sysOther_captions = {text("menu_off"), text("menu_show-at-bottom"), text("menu_show-at-top"),
                         text("menu_show-automatic")};
    const double oy = panelL.y + 0.2 * panelL.h - 50 * R.Y;
    const double step = (pRcx - pLcx) / 3 * R.X;
    for (size_t k = 0; k < 4; ++k) sysOther_buttons[k] = centred(pLcx + static_cast<double>(k) * step, oy, radio_w, radio_h);
    sysOther_size_label = text("menu_subtitle-size");
    // Clears the lower half of the radio buttons and their captions. caption_h comes from the
    // graphics tab's first caption, which uses the same "menu_off" text and the same 0.4 scale.
    const double size_y = oy + radio_h / 2 + caption_h + 80 * R.Y;
    sysOther_size.bar = {pLcx + 10 * R.X, size_y, pRcx - (pLcx + 10 * R.X), row_h};
    sysOther_size.maximum = 1.5;
    sysOther_size.lowest = 0.5;
    sysOther_size.highest = 1.5;
    const double links_y = size_y + row_h + 200 * R.Y;
    sysOther_user_link = measured_link(text("menu_user_agreement"), pLcx + 100 * R.X, links_y);
    sysOther_privacy_link = measured_link(text("menu_privacy_agreement"), pRcx - 100 * R.X, links_y);
    // In a long language the two links would run into each other: each is narrowed to keep a gap.
    const double link_room = sysOther_privacy_link.x - sysOther_user_link.x - 40 * R.X;
    // One limit serves both because the texts are centred on their x: with centres 500 apart and
    // scale 1 the limit is 460, each reaches at most 230 towards the other, and 40 stay free.
    sysOther_user_link.fit_to(link_room);
    sysOther_privacy_link.fit_to(link_room);
    sysOther_reset = centred(panelR.x, links_y + 139 * R.Y, button_w, button_h);
}

// Measures before moving the string into the result, since a moved-from string could no longer be
// measured. The factor 0.8 is the one draw_system_other draws the links with, so a fit worked out
// from this width holds on screen.
MenuText newMenu_Main::measured_link(std::string s, double x, double y) {
    Draw& d = game().draw();
    MenuText t;
    t.w = d.string_width(s) * fontScaleX * 0.8;
    t.h = d.string_height(s) * fontScaleY * 0.8;
    t.text = std::move(s);
    t.x = x;
    t.y = y;
    return t;
}

// ---------------------------------------------------------------- the frame's drawing

void newMenu_Main::draw_gui() {
    // Runs the whole frame from back to front: side entries, the open page, the agreement line,
    // then the platform's overlays. The pages change the shared drawing state freely, and the end
    // of the function puts it back.
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate& R = g.state<Globals>().ScreenAndGuiRate;
    // Must come before the drawing below, because several widgets also measure strings and need
    // the same font for both.
    loca_use_font(g);
    d.set_alpha(1);
    // Custom key mode takes over the frame: it returns before the entries, the pages and the
    // platform's overlays are drawn.
    if (custom_key.startCustomKeyMode) {
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        draw_custom_key(g, custom_key);
        return;
    }
    for (const MenuItem& it : itemList) {
        if (it.isSelected) {
            outlined_at(g, it.posX, it.posY, it.name, fontScaleX * it.fit, fontScaleY * it.fit, HAlign::center,
                        VAlign::middle, outlineColorSelected, fontColor);
            // The underline starts 10 units below the text's lower edge; posX and posY are the
            // text's centre, hence the halves.
            fill(g, {it.posX - it.width / 2, it.posY + it.height / 2 + 10 * R.Y, it.width, 10 * R.Y},
                 outlineColorSelected);
        } else {
            text_at(g, it.posX, it.posY, it.name, fontScaleX * it.fit, fontScaleY * it.fit, HAlign::center,
                    VAlign::middle, it.isDisable ? fontDisabledColor : fontColor);
        }
    }
    // -1 stands for no page chosen and shows the default page. An index without a case draws no
    // page, leaving the side entries and the agreement line.
    switch (selectedIndex) {
    case -1: draw_default(); break;
    case 1: draw_level_select(); break;
    case 2: draw_diffcult_change(); break;
    case 3:
        switch (systemSettingTabIndex) {
        case 0: draw_system_game(); break;
        case 1: draw_system_graph(); break;
        case 2: draw_system_sound(); break;
        // Tab 3 comes here, and so does a tab index outside the range.
        default: draw_system_other(); break;
        }
        break;
    default: break;
    }
    draw_UserAgreementAndPrivacyAgreement();
    // The platform's own overlays (the notice board, its pages) lie over the menu while open.
    platform_services(g).draw_gui(g);
    // Leaves left and top alignment, opaque white, so that whatever draws next does not inherit
    // the last page's settings.
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_colour(0xFFFFFF);
    d.set_alpha(1);
}

// The privacy text, the separator and the user text are drawn at scale 1, not at the font scales
// used for the menu's other texts, so their positions must be worked out for that size.
void newMenu_Main::draw_UserAgreementAndPrivacyAgreement() {
    Game& g = game();
    for (const MenuText* t : {&agreement_privacy, &agreement_separator, &agreement_user})
        text_at(g, t->x, t->y, t->text, 1, 1, HAlign::center, VAlign::middle, 0xFFFFFF);
}

// ---------------------------------------------------------------- default, level select, difficulty

void newMenu_Main::draw_default() {
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate& R = g.state<Globals>().ScreenAndGuiRate;
    const SpriteId logo = g.sprites.find(menu_sprite::logo), icons = g.sprites.find(menu_sprite::icons);
    // The emblem is painted at 0.4 of its size on a phone's screen, so it is drawn at 2.5 times that.
    const double logo_y = mainT + mainH * 0.75 / 2 - 40 * R.Y;
    if (logo != no_sprite)
        d.sprite_ext(logo, 0, mainL + mainW / 2, logo_y, def_draw_iconScale * 2.5 * R.X, def_draw_iconScale * 2.5 * R.Y,
                     0, 0xFFFFFF, 1);
    outlined_at(g, mainL + mainW / 2, logo_y + 200 * R.Y, "VARNOK", fontScaleX * 1.2, fontScaleY * 1.2, HAlign::center,
                VAlign::middle, outlineColorSelected, fontColor);
    const bool unread = platform_services(g).isBBUnread(g);
    const Size icon = sprite_size(g, menu_sprite::icons);
    for (size_t k = 0; k < def_buttons.size(); ++k) {
        const MenuText& b = def_buttons[k];
        if (icons != no_sprite) {
            // The second icon has two frames, 1 when the notices are read and 2 when some are
            // unread, which shifts the later ones by one: buttons 0, 1, 2 and 3 use frames 0, 1 or
            // 2, 3 and 4.
            const double frame = k == 0 ? 0 : (k == 1 ? (unread ? 2 : 1) : static_cast<double>(k + 1));
            // The icon's centre goes half an icon and 5 units left of the caption's left edge,
            // which is half the stored width from its centre.
            d.sprite_ext(icons, frame, b.x - b.w / 2 - icon.w * R.X / 2 - 5, b.y, R.X, R.Y, 0, 0xFFFFFF, 1);
        }
        text_at(g, b.x, b.y, b.text, fontScaleX * b.fit, fontScaleY * b.fit, HAlign::center, VAlign::middle,
                0xFFFFFF);
    }
}

// Has two forms. Without EasterEggsLevelEnable there are no buttons, and the page stays empty
// until beTouchLevelSelectAndNotAllow brings up the note in the centre. Otherwise the two buttons
// hold the centre line and the note moves 150 units below it.
void newMenu_Main::draw_level_select() {
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate& R = g.state<Globals>().ScreenAndGuiRate;
    const double xs = fontScaleX * 0.8, ys = fontScaleY * 0.8;
    const double cx = mainL + mainW / 2, cy = mainT + mainH / 2;
    if (!g.state<Globals>().EasterEggsLevelEnable) {
        if (beTouchLevelSelectAndNotAllow)
            text_at(g, cx, cy, lvSelect_note, xs, ys, HAlign::center, VAlign::middle, 0xFFFFFF);
        return;
    }
    // Disabled is tested first, so a button that is both disabled and selected is drawn grey
    // without an outline.
    auto button = [&](const MenuText& b, bool selected, bool disabled) {
        if (disabled) text_at(g, b.x, b.y, b.text, xs, ys, HAlign::center, VAlign::middle, fontDisabledColor);
        else if (selected)
            outlined_at(g, b.x, b.y, b.text, xs, ys, HAlign::center, VAlign::middle, outlineColorSelected, fontColor);
        else text_at(g, b.x, b.y, b.text, xs, ys, HAlign::center, VAlign::middle, 0xFFFFFF);
    };
    button(lvSelect_back, lvSelect_draw_lvSelectSelected, false);
    const SpriteId icons = g.sprites.find(menu_sprite::icons);
    if (icons != no_sprite) {
        const double tw = d.string_width(lvSelect_back.text) * xs;
        const Size icon = sprite_size(g, menu_sprite::icons);
        // Frame 3 is the picture the third button of the default page also uses.
        d.sprite_ext(icons, 3, lvSelect_back.x - tw / 2 - icon.w * R.X / 2 - 5, lvSelect_back.y, R.X, R.Y, 0, 0xFFFFFF, 1);
    }
    vk::persistent* c = controller(g);
    // Both the controller and the room definition can be null; in either case the second button
    // counts as enabled.
    const RoomDef* before = c ? g.room_def(c->roomBeforeMenu) : nullptr;
    const bool from_anger = before && before->name == "AngerManagementRoom";
    button(lvSelect_easter, lvSelect_draw_EasterEggsSelected, from_anger);
    if (beTouchLevelSelectAndNotAllow)
        text_at(g, cx, cy + 150 * R.Y, lvSelect_note, xs, ys, HAlign::center, VAlign::middle, 0xFFFFFF);
}

void newMenu_Main::draw_diffcult_change() {
    Game& g = game();
    const GuiRate& R = g.state<Globals>().ScreenAndGuiRate;
    const double xs = fontScaleX * 0.8, ys = fontScaleY * 0.8;
    // The rows run from the highest difficulty down: a saved 3 is row 0 and a saved 1 is row 2. A
    // saved value outside 0 to 3 matches no row, so nothing is highlighted.
    const int selected = 3 - g.state<Globals>().save_difficulty;
    for (int i = 0; i < 4; ++i) {
        const DifficultyRow& r = difChange_draw_array[static_cast<size_t>(i)];
        if (i == selected) {
            outlined_at(g, r.x, r.y, r.text, xs, ys, HAlign::left, VAlign::top, outlineColorSelected, fontColor);
            // The text is aligned to its top, so y plus the full height is its lower edge; the
            // line goes 5 units under it.
            fill(g, {r.x, r.y + r.h + 5 * R.Y, r.w, 5 * R.Y}, outlineColorSelected);
        } else {
            text_at(g, r.x, r.y, r.text, xs, ys, HAlign::left, VAlign::top, 0xFFFFFF);
        }
    }
    // Guards the array access below, where a negative index cast to size_t would become huge.
    if (selected < 0 || selected > 3) return;
    // The description wraps within the main area.
    Draw& d = g.draw();
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_colour(0xFFFFFF);
    const double scale = 0.7 * fontScaleX;
    // The room up to 40 units before the main area's right edge, divided by the scale because the
    // width is given in unscaled text units: 700 on screen at a scale of 0.7 is a width of 1000.
    const double width = (mainL + mainW - 40 * R.X - difChange_draw_text_des_X) / scale;
    arab_draw_text_ext_transformed(g, difChange_draw_text_des_X, difChange_draw_text_des_Y,
                                   difChange_draw_array[static_cast<size_t>(selected)].description, -1, width, scale,
                                   0.7 * fontScaleY, 0);
}

// ---------------------------------------------------------------- settings widgets

void newMenu_Main::draw_tab_bar(int active) {
    Game& g = game();
    for (int k = 0; k < 4; ++k) {
        const MenuText& t = tabs[static_cast<size_t>(k)];
        const double xs = fontScaleX * 0.8 * t.fit, ys = fontScaleY * 0.8 * t.fit;
        if (k == active)
            outlined_at(g, t.x, t.y, t.text, xs, ys, HAlign::center, VAlign::middle, outlineColorSelected, fontColor);
        else text_at(g, t.x, t.y, t.text, xs, ys, HAlign::center, VAlign::middle, 0xFFFFFF);
    }
}

// x is the switch's left edge and y its vertical middle. The label ends 10 units to the left of it
// and the state text begins 25 units to the right, so neither position depends on the label's
// length.
void newMenu_Main::draw_switch(const Switch& s, bool on) {
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate& R = g.state<Globals>().ScreenAndGuiRate;
    const SpriteId spr = g.sprites.find(menu_sprite::switch_);
    const Size sz = sprite_size(g, menu_sprite::switch_);
    if (spr != no_sprite)
        d.sprite_ext(spr, on ? 1 : 0, s.x + sz.w * 0.8 * R.X / 2, s.y, 0.8 * R.X, 0.8 * R.Y, 0, 0xFFFFFF, 1);
    const double xs = fontScaleX * 0.5, ys = fontScaleY * 0.5;
    text_at(g, s.x - 10 * R.X, s.y, s.label, xs * s.label_fit, ys * s.label_fit, HAlign::right, VAlign::middle,
            0xFFFFFF);
    const std::string& state = on ? switch_text_on : switch_text_off;
    // The text is right-aligned, but its own width is added to the position, so "on" and "off"
    // begin at the same place. With x 100, a switch of 80, scale 1 and a text 40 wide, the right
    // edge is 245 and the left edge 205.
    const double state_right = s.x + switch_w + 25 * R.X + d.string_width(state) * xs;
    // The dark "off" colour gets a pale rim so that it reads on the dark panel.
    if (on) text_at(g, state_right, s.y, state, xs, ys, HAlign::right, VAlign::middle, on_colour);
    else outlined_at(g, state_right, s.y, state, xs, ys, HAlign::right, VAlign::middle, rgb(190, 170, 240), off_colour);
}

// The label goes left of the bar and the percentage right of it, so a bar needs free space at both
// ends. Colour is set first because the rectangles use whatever is current.
void newMenu_Main::draw_slider(const MenuSlider& s, double value, const std::string& label, double label_scale) {
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate& R = g.state<Globals>().ScreenAndGuiRate;
    const MenuRect& b = s.bar;
    d.set_colour(0xFFFFFF);
    d.rectangle(b.x, b.y, b.x + b.w, b.y + b.h, true);
    // The fill stays 2 units inside the outline, hence the 4. A bar of 304 with maximum 1.5 and
    // value 1 fills 200. Values outside the range are held to an empty or full bar, though the
    // percentage text still gets the real value. The maximum must not be zero, and the bar must be
    // at least 4 wide for the clamp's bounds to be in order.
    const double fillw = std::clamp((b.w - 4) * value / s.maximum, 0.0, b.w - 4);
    d.rectangle(b.x + 2, b.y + 2, b.x + 2 + fillw, b.y + b.h - 2, false);
    text_at(g, b.x - 15 * R.X, b.y + b.h / 2, label, fontScaleX * label_scale, fontScaleY * label_scale, HAlign::right,
            VAlign::middle, 0xFFFFFF);
    text_at(g, b.x + b.w + 10 * R.X, b.y + b.h / 2, menu_percent_text(value), fontScaleX * 0.5, fontScaleY * 0.5,
            HAlign::left, VAlign::middle, 0xFFFFFF);
}

// The picture is stretched to the rectangle, and without the sprite the caption is still drawn.
// The outline marks a button whose option is on, as with CustomKeyEnable.
void newMenu_Main::draw_button(const MenuRect& r, const std::string& text, bool outlined) {
    Game& g = game();
    const SpriteId spr = g.sprites.find(menu_button_sprite);
    if (spr != no_sprite) g.draw().sprite_stretched(spr, 0, r.x, r.y, r.w, r.h);
    const double xs = fontScaleX * 0.5, ys = fontScaleY * 0.5;
    if (outlined)
        outlined_at(g, r.x + r.w / 2, r.y + r.h / 2, text, xs, ys, HAlign::center, VAlign::middle, outlineColorSelected,
                    fontColor);
    else text_at(g, r.x + r.w / 2, r.y + r.h / 2, text, xs, ys, HAlign::center, VAlign::middle, 0xFFFFFF);
}

// The buttons must be in order from left to right on one line, since the band is spanned from the
// first to the last. A value outside 0 to 3 leaves all four unlit.
void newMenu_Main::draw_radio_row(const std::string& title, const std::array<MenuRect, 4>& buttons,
                                  const std::array<std::string, 4>& captions, int value, double title_scale) {
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate& R = g.state<Globals>().ScreenAndGuiRate;
    const double cap_h = d.string_height(captions[0]) * fontScaleY * 0.4;
    const MenuRect& first = buttons[0];
    const MenuRect& last = buttons[3];
    // The band reaches 20 units past the buttons on both sides and starts 8 above them. Of its 24
    // extra units of height, 16 remain below, enough for the caption's 4 unit gap and a margin of
    // 12.
    fill(g, {first.x - 20 * R.X, first.y - 8 * R.Y, last.x + last.w - first.x + 40 * R.X, first.h + cap_h + 24 * R.Y},
         band_colour);
    text_at(g, first.x - 30 * R.X, first.y + first.h / 2, title, fontScaleX * title_scale, fontScaleY * title_scale,
            HAlign::right, VAlign::middle, 0xFFFFFF);
    const SpriteId spr = g.sprites.find(menu_sprite::radio);
    for (size_t k = 0; k < 4; ++k) {
        const MenuRect& b = buttons[k];
        if (spr != no_sprite) d.sprite_stretched(spr, static_cast<int>(k) == value ? 1 : 0, b.x, b.y, b.w, b.h);
        text_at(g, b.x + b.w / 2, b.y + b.h + 4 * R.Y, captions[k], fontScaleX * 0.4, fontScaleY * 0.4, HAlign::center,
                VAlign::top, caption_colour);
    }
}

// ---------------------------------------------------------------- the four tabs

void newMenu_Main::draw_system_game() {
    // Draws from the positions layout_pages stored and reads the settings afresh each frame, so a
    // changed option shows without a new layout.
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = g.state<Globals>();
    const GuiRate& R = gl.ScreenAndGuiRate;
    draw_tab_bar(0);
    text_at(g, sysGame_title_x, sysGame_title_y, sysGame_title, fontScaleX * 0.6, fontScaleY * 0.6, HAlign::center,
            VAlign::middle, 0xFFFFFF);
    fill(g, sysGame_band, band_colour);
    const SpriteId pics = g.sprites.find(menu_sprite::schemes);
    for (size_t k = 0; k < 3; ++k) {
        const MenuRect& p = sysGame_schemes[k];
        // The sprite holds the three plain pictures first and their lit versions three frames
        // later: with scheme 1 chosen the frames are 0, 4 and 2.
        const int lit = gl.setting_mobile_control == static_cast<int>(k) ? 3 : 0;
        if (pics != no_sprite) d.sprite_stretched(pics, static_cast<double>(k) + lit, p.x, p.y, p.w, p.h);
        text_at(g, p.x + p.w / 2, p.y + p.h + 8 * R.Y, sysGame_scheme_captions[k], fontScaleX * 0.4, fontScaleY * 0.4,
                HAlign::center, VAlign::top, caption_colour);
    }
    draw_button(sysGame_custom_button, sysComm_custom_key_text, gl.CustomKeyEnable);
    // The order must match switch_keys in layout_pages, because label and state are paired by
    // index alone.
    const bool states[6] = {gl.save_auto_difficulty,     gl.setting_speedrun_show_fps, gl.setting_speedrun_timer_game,
                            gl.save_speedrun_training_mode, gl.setting_show_ai_predictions, gl.save_fixed_jump_height};
    for (size_t k = 0; k < 6; ++k) draw_switch(sysGame_switches[k], states[k]);
    const Switch& training = sysGame_switches[3];
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::top);
    d.set_colour(0xC8C8C8);
    const double note_scale = fontScaleX * 0.4;
    // The note is centred on the training switch's left edge, so its width is twice the distance
    // from there to 45 units before the panel's right edge; its right half then ends at that
    // margin. With the edge at 1800, the switch at 1555 and scale 1, that is 400 on screen, or
    // 1000 in text units at a note scale of 0.4.
    const double width = (panelR.x + panelR.w - 45 * R.X - training.x) * 2 / note_scale;
    arab_draw_text_ext_transformed(g, training.x, training.y + row_h, sysGame_training_note, -1, width, note_scale,
                                   fontScaleY * 0.4, 0);
    draw_slider(sysGame_speed, gl.save_game_speed, sysGame_speed_label, 0.5);
    draw_button(sysGame_reset, loca_text(g, "menu_reset"), false);
}

void newMenu_Main::draw_system_graph() {
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = g.state<Globals>();
    const GuiRate& R = gl.ScreenAndGuiRate;
    draw_tab_bar(1);
    text_at(g, sysGrap_title_x, sysGrap_title_y, sysGrap_colors_title, fontScaleX * 0.6, fontScaleY * 0.6,
            HAlign::center, VAlign::middle, 0xFFFFFF);
    const SpriteId previews = g.sprites.find(menu_sprite::previews);
    if (previews != no_sprite) {
        // Scheme n shows the n-th picture; a number outside 1 to 5 shows the first.
        const int scheme = gl.setting_color_scheme >= 1 && gl.setting_color_scheme <= 5 ? gl.setting_color_scheme : 1;
        // The picture takes 0.8 of the area in both directions and is centred, which leaves a
        // tenth free on each side.
        const double w = sysGrap_preview.w * 0.8, h = sysGrap_preview.h * 0.8;
        d.sprite_stretched(previews, scheme - 1, sysGrap_preview.x + (sysGrap_preview.w - w) / 2,
                           sysGrap_preview.y + (sysGrap_preview.h - h) / 2, w, h);
    }
    // Shows the setting as stored, so a number outside 1 to 5 appears here even though the picture
    // falls back to the first.
    text_at(g, sysGrap_number_x, sysGrap_number_y, std::to_string(gl.setting_color_scheme), fontScaleX * 0.6,
            fontScaleY * 0.6, HAlign::center, VAlign::middle, 0xFFFFFF);
    const SpriteId arrow = g.sprites.find(menu_sprite::arrow);
    if (arrow != no_sprite) {
        d.sprite_ext(arrow, 0, sysGrap_arrow_left.x + sysGrap_arrow_left.w / 2, sysGrap_number_y, 0.5 * R.X, 0.5 * R.Y,
                     0, 0xFFFFFF, 1);
        d.sprite_ext(arrow, 1, sysGrap_arrow_right.x + sysGrap_arrow_right.w / 2, sysGrap_number_y, 0.5 * R.X,
                     0.5 * R.Y, 0, 0xFFFFFF, 1);
    }
    // Both rows share the captions off, low, medium and ultra, so a setting of 0 to 3 lights the
    // button of the same position.
    draw_radio_row(sysGrap_pp_title, sysGrap_pp_buttons, sysGrap_level_captions, gl.setting_post_processing, 0.5);
    draw_radio_row(sysGrap_vd_title, sysGrap_vd_buttons, sysGrap_level_captions, gl.setting_visual_details, 0.5);
    draw_slider(sysGrap_opacity, gl.setting_squid_opacity, sysGrap_opacity_label, 0.5);
    draw_switch(sysGrap_stay_back, gl.setting_squid_stay_in_background);
    draw_switch(sysGrap_facial, gl.setting_squid_facial_expressions);
    draw_slider(sysGrap_shake, gl.setting_screenshake, sysGrap_shake_label, 0.5);
    draw_button(sysGrap_reset, loca_text(g, "menu_reset"), false);
}

void newMenu_Main::draw_system_sound() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    draw_tab_bar(2);
    // Paired by index with the titles and sliders, so the order must stay master, music, effects,
    // voice as in layout_pages.
    const double values[4] = {gl.setting_volume_master, gl.setting_volue_music, gl.setting_volue_fx,
                              gl.setting_volue_voice};
    for (size_t k = 0; k < 4; ++k) draw_slider(sysSound_sliders[k], values[k], sysSound_titles[k], 0.6);
    draw_button(sysSound_reset, loca_text(g, "menu_reset"), false);
}

void newMenu_Main::draw_system_other() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    draw_tab_bar(3);
    // The setting counts in the captions' order: 0 is off, 1 bottom, 2 top and 3 automatic.
    draw_radio_row(sysOther_title, sysOther_buttons, sysOther_captions, gl.setting_subtitles, 0.5);
    draw_slider(sysOther_size, gl.setting_subtitle_size, sysOther_size_label, 0.5);
    for (const MenuText* t : {&sysOther_user_link, &sysOther_privacy_link})
        text_at(g, t->x, t->y, t->text, fontScaleX * 0.8 * t->fit, fontScaleY * 0.8 * t->fit, HAlign::center,
                VAlign::middle, 0xFFFFFF);
    draw_button(sysOther_reset, loca_text(g, "menu_reset"), false);
}

}  // namespace vk
