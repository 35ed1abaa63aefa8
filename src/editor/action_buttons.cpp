// Play, Save, Load and Upload at the editor's right edge.
#include "editor/action_buttons.hpp"

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/seams.hpp"
#include "core/sound_gain.hpp"
#include "editor/campaigns.hpp"
#include "editor/level_file.hpp"
#include "editor/tags_screen.hpp"
#include "editor/tools_window.hpp"
#include "loca/loca.hpp"
#include "runtime/game.hpp"
#include "runtime/sprites.hpp"

namespace vk {

// Lays out the column on each call and hands every shown button's action to
// ui_create_lvled_button. The table is rebuilt each time, so the labels and the shown flags follow
// the campaign that is current at that moment.
void editor_action_buttons(Game& g, level_editor& ed) {
    if (ed.level_select_window_open || ed.is_on_modded_level) return;
    const bool read_only = is_current_campaign_readonly(g);
    const CampaignRecord* c = current_campaign(g);
    struct Button {
        int frame;
        const char* label;
        bool shown;
        std::function<void()> action;
    };
    // The frame numbers are those painted in register_action_buttons, where frame 0 is the
    // background. The actions hold references to g and ed, so they must not outlive either of
    // them.
    const Button buttons[4] = {
        {1, "loca_play", true,
         [&g] {
             if (!level_job_running(g)) editor_seam(g).leveleditor_play_current_level(g, true);
         }},
        {2, "loca_save", !read_only,
         [&g] {
             if (!level_job_running(g)) leveleditor_save_current_level(g);
         }},
        {3, "loca_load", !read_only,
         [&g] {
             if (!level_job_running(g)) leveleditor_load_current_level(g);
         }},
        {4, c && c->uploadId != -1 ? "loca_update" : "loca_upload", !read_only,
         [&g, &ed] {
             if (!level_job_running(g)) editor_open_tags_screen(g, ed);
         }},
    };
    for (int k = 0; k < 4; ++k) {
        const Button& b = buttons[k];
        // A hidden button leaves a gap, because y comes from k and not from the number of buttons
        // drawn: Upload stays at 400 whether or not Save and Load are shown.
        if (!b.shown) continue;
        const double y = action_button_y(k);
        if (!ui_create_lvled_button(g, action_button_x, y, b.frame, b.action, true, &ed.mouse_is_over_button)) continue;
        // The label of the hovered button, right-aligned beside it.
        const std::string& text = ed.locas[b.label];
        loca_use_font(g);
        // The width is scaled by the same 0.8 as the text drawn below, so the plate fits it. A
        // label 100 wide at full size gives w = 80 and a plate from 1704 to 1808, which is 16 to
        // the left of the text and 8 to the right. It spans y + 16 to y + 64, centred on the text
        // at y + 40.
        const double w = loca_string_width(g, text) * 0.8;
        Draw& d = g.draw();
        d.set_alpha(0.75);
        d.set_colour(0x101010);
        d.rectangle(1800 - w - 16, y + 16, 1808, y + 64, false);
        d.set_alpha(1);
        loca_set_colour(g, 0xFFFFFF);
        loca_set_alpha(g, 1);
        loca_set_halign(g, TextHAlign::right);
        loca_set_valign(g, TextVAlign::middle);
        loca_draw_text_plain(g, 1800, y + 40, text, 0.8, 0.8);
    }
}

void register_action_buttons(Game& g) {
    // A second registration returns here, so the sprite is added once per game.
    if (g.sprites.find(spr_lvled_button) != no_sprite) return;
    SpriteDef s;
    s.name = spr_lvled_button;
    s.width = s.height = 80;
    // 0 the background; 1 Play, 2 Save, 3 Load, 4 Upload.
    s.frames = 5;
    // Paints on an 80 by 80 canvas, one picture per frame. The default branch draws frame 4, so a
    // new frame needs a case of its own as well as a higher frame count.
    s.paint = [](Canvas& c, int f) {
        const uint32_t W = rgba(255, 255, 255), G = rgba(60, 60, 60);
        switch (f) {
            case 0:
                c.round_rect(2, 2, 78, 78, 12, rgba(120, 120, 120, 240));
                c.round_rect(6, 6, 74, 74, 9, rgba(42, 42, 42, 235));
                break;
            case 1: c.triangle(29, 22, 29, 58, 58, 40, W); break;
            case 2:
                // A disc with its label and shutter.
                c.round_rect(21, 21, 59, 59, 4, W);
                c.rect(29, 21, 51, 35, G);
                c.rect(43, 24, 48, 32, W);
                c.rect(27, 44, 53, 59, G);
                break;
            case 3:
                // An open tray with an arrow into it.
                c.rect(20, 48, 26, 60, W);
                c.rect(54, 48, 60, 60, W);
                c.rect(20, 56, 60, 60, W);
                c.rect(37, 18, 43, 40, W);
                c.triangle(29, 36, 51, 36, 40, 50, W);
                break;
            default:
                // A cloud with an arrow out of it.
                c.circle(32, 46, 11, W);
                c.circle(46, 42, 14, W);
                c.rect(24, 46, 58, 57, W);
                c.rect(37, 34, 43, 52, G);
                c.triangle(31, 38, 49, 38, 40, 26, G);
                break;
        }
    };
    g.sprites.add(std::move(s));
}

}  // namespace vk
