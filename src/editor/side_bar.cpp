// The top bar, the level and campaign side bar and the keyboard screen.
#include "editor/side_bar.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/level_file.hpp"
#include "editor/level_jobs.hpp"
#include "loca/loca.hpp"
#include "runtime/game.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

// Draws the name strip at the top right and turns presses on it, on tabs, rows, arrows and side
// buttons into saves, loads and level jobs. The rows come from list_to_display, which holds level
// names or campaign ids depending on level_select_tab, so tab and list must change together.
// loaded_row_buttons draws the buttons and reports presses; handle_presses acts on them, passing
// work that replaces the edited level as a follow-up to its save. Renaming goes through
// keyboard_open_reason, which editor_keyboard_screen reads once a name is entered.
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t pale = 0xE0D0E8;  // pale pink-grey
constexpr const char* spr_side_button = "spr_lvled_sidebar_button";

Globals& gl_of(Game& g) { return g.state<Globals>(); }

// Alpha is put back to 1 at the end so that a faded label does not dim what is drawn next. Font,
// colour and alignment stay as set here, so other text code has to set its own.
void text_in_box(Game& g, const std::string& t, double w, double h, double scale, double x, double y, TextHAlign ha,
                 uint32_t colour, double alpha) {
    loca_use_font(g);
    loca_set_colour(g, colour);
    loca_set_alpha(g, alpha);
    loca_set_halign(g, ha);
    loca_set_valign(g, TextVAlign::middle);
    draw_text_in_box(g, t, w, h, scale, -1, x, y, false);
    loca_set_alpha(g, 1);
}

void draw_topbar(Game& g) {
    Draw& d = g.draw();
    d.set_alpha(0.8);
    d.set_colour(0x161616);
    d.rectangle(1014, 0, 1910, 80, false);
    d.set_alpha(1);
    draw_rectangle_border_fromto(g, 1014, -8, 1910, 80, 2, 0x5A5A5A);
    // Either record may be null, for instance when no campaign is loaded; the strip is then drawn
    // with an empty name.
    const CampaignRecord* c = current_campaign(g);
    const LevelRecord* l = current_level_record(g);
    text_in_box(g, l ? l->levelName : std::string(), 872, 42, 1, 1462, 50, TextHAlign::center, white, 1);
    text_in_box(g, c ? c->campName : std::string(), 872, 20, 0.6, 1462, 15, TextHAlign::center, 0xB8B8B8, 1);
}

// Rebuilds the list for the tab being shown: 0 is the levels tab, any other value the campaigns
// tab.
void refill(Game& g, level_editor& ed) {
    if (ed.level_select_tab == 0) level_editor_populate_level_list(g, ed);
    else level_editor_populate_campaign_list(g, ed);
}

// The flag is flipped first, so the branches below test the new state. Closing writes what the
// shown tab may have changed: the current campaign for levels, the campaign list for campaigns.
// Opening reads the campaign list again before the rows are rebuilt from it.
void toggle_side_bar(Game& g, level_editor& ed) {
    ed.level_select_window_open = !ed.level_select_window_open;
    ed.play_level_select_window_openclose_sound = true;
    Globals& gl = gl_of(g);
    if (!ed.level_select_window_open) {
        if (ed.level_select_tab == 0) {
            save_leveleditor_campaign(g, gl.currentCampaign);
        } else {
            level_editor_populate_campaign_list(g, ed);
            save_leveleditor_campaignlist(g);
        }
    } else {
        load_leveleditor_campaignlist(g, false);
    }
    refill(g, ed);
}

// s mirrors the triangle around cy. With up set and cy at 160.5, the base lies at 168.5 and the
// tip at 151.5. A hovered arrow swings 3 pixels either way, one swing taking about 63 frames of t.
void list_arrow(Game& g, double cx, double cy, bool up, bool hovered, double t) {
    Draw& d = g.draw();
    const double bob = hovered ? std::sin(t / 60.0 * 6.0) * 3 : 0;
    d.set_colour(hovered ? white : 0x8A8A8A);
    const double s = up ? -1 : 1;
    d.triangle(cx - 26, cy - 8 * s + bob, cx + 26, cy - 8 * s + bob, cx, cy + 9 * s + bob, false);
}

// One side button at (1000, y); true while hovered.
bool side_button(Game& g, level_editor& ed, double y, int frame, const std::string& hover_text, bool can_hover,
                 bool grey) {
    // With can_hover false the button is still drawn but cannot return true, so a press on it has
    // no effect.
    const bool over = can_hover && ui_detectvmouse_square_centered(g, 1000, y, 50, 50);
    const SpriteId s = g.sprites.find(spr_side_button);
    Draw& d = g.draw();
    const uint32_t tint = grey ? 0x707070 : white;
    d.sprite_ext(s, 0, 1000, y, 1, 1, 0, tint, 1);
    // The icon grows to 1.1 under the mouse while the background keeps its size. The sprite's
    // origin is its centre, so the icon grows evenly around (1000, y).
    d.sprite_ext(s, frame, 1000, y, over ? 1.1 : 1, over ? 1.1 : 1, 0, tint, 1);
    if (over) {
        ed.mouse_is_over_button = true;
        Draw& dd = g.draw();
        dd.set_alpha(0.75);
        dd.set_colour(0x101010);
        dd.rectangle(780, y - 24, 972, y + 24, false);
        dd.set_alpha(1);
        text_in_box(g, hover_text, 180, 42, 0.8, 966, y, TextHAlign::right, white, 1);
    }
    return over;
}

// What the side buttons report for one row in one frame. Rows other than the loaded one keep the
// defaults, so for them handle_presses sees at most the row press. delete_hovered is separate from
// del because hovering without a press is what keeps the delete confirmation armed.
struct RowPress {
    bool row = false, up = false, down = false, rename = false, fresh = false, del = false, dup = false;
    bool delete_hovered = false;
};

RowPress loaded_row_buttons(Game& g, level_editor& ed, bool read_only, bool modded_level) {
    Globals& gl = gl_of(g);
    RowPress p;
    const bool lp = gl.input_virtualmouse_lbutton_pressed;
    // The number of entries that count for deletion. Workshop campaigns are left out on the
    // campaigns tab, so one local campaign beside five workshop ones gives 1 and its delete button
    // is greyed out.
    const int counted = ed.level_select_tab == 0 ? static_cast<int>(ed.list_to_display.size()) : ed.current_nonsteam_items;
    double y = 165.5;
    // Hands out the next button position, 57 lower each time: 165.5, 222.5, 279.5 and so on. A
    // button that is left out does not call it, so the ones below move up without a gap.
    auto next = [&y] {
        const double at = y;
        y += 57;
        return at;
    };
    // side_button stands before lp because it also draws: with the operands swapped, the button
    // would vanish in frames without a press.
    p.up = side_button(g, ed, next(), 1, ed.locas["loca_sb_up"], true, false) && lp;
    p.down = side_button(g, ed, next(), 2, ed.locas["loca_sb_down"], true, false) && lp;
    if (!read_only && !modded_level) p.rename = side_button(g, ed, next(), 3, ed.locas["loca_sb_rename"], true, false) && lp;
    p.fresh = side_button(g, ed, next(), 4, ed.locas["loca_sb_new"], true, false) && lp;
    if (!read_only) {
        // Delete reacts while more than one entry counts, which keeps the last one from being
        // removed. Frame 7 replaces 5 once the first press has armed it.
        p.delete_hovered = side_button(g, ed, next(), ed.waiting_for_delete_confirmation ? 7 : 5,
                                       ed.locas["loca_sb_delete"], counted > 1, counted == 1);
        p.del = p.delete_hovered && lp;
    }
    if (!modded_level)
        p.dup = side_button(g, ed, next(), 6, ed.locas[read_only ? "loca_sb_local" : "loca_sb_dup"], true, false) && lp;
    return p;
}

void start_job(Game& g, LevelJobRequest r) { start_level_job(g, r); }

// Runs `then` once the current level is saved, so no unsaved edit is lost by what follows. A level
// of a read-only campaign cannot be saved (and keeps no edits of its own): `then` runs at once.
void after_saving(Game& g, std::function<void(Game&)> then) {
    // With no level record there is nothing to save either, so that case also goes straight to the
    // follow-up.
    if (!current_level_record(g) || is_current_campaign_readonly(g)) {
        then(g);
        return;
    }
    leveleditor_save_current_level(g, std::move(then));
}

// What the presses of row i do; true when one was handled.
bool handle_presses(Game& g, level_editor& ed, int i, const RowPress& p, bool row_pressed) {
    Globals& gl = gl_of(g);
    const bool levels = ed.level_select_tab == 0;
    // A copy, not a reference: the refills below clear list_to_display, and the duplicate
    // follow-up needs the id later. On the levels tab the entry holds a name, so id stays empty
    // and rows are addressed by index.
    const std::string id = levels ? std::string() : ed.list_to_display[static_cast<size_t>(i)].first;
    if (row_pressed) {
        if (levels) {
            // The index changes inside the follow-up, after the save, so the edits are stored
            // under the level they belong to. Setting it earlier would aim the save at the level
            // just picked. i is captured by value because this call may have returned by then.
            leveleditor_save_current_level(g, [i](Game& gg) {
                gg.state<Globals>().campaignLevelIndex = i;
                leveleditor_load_current_level(gg);
            });
            level_editor_populate_level_list(g, ed);
        } else {
            // The id is stored before the save starts, so it is in place when the follow-up calls
            // user(0). The editor is looked up again there and may be null by that time.
            ed.temp_camptoload = id;
            leveleditor_save_current_level(g, [](Game& gg) {
                if (level_editor* e = the_level_editor(gg)) e->user(0);
            });
        }
        return true;
    }
    if (p.up || p.down) {
        const int other = p.up ? i - 1 : i + 1;
        if (levels) swap_leveleditor_level(g, other, i);
        else swap_leveleditor_campaign(g, other, i);
        refill(g, ed);
        return true;
    }
    if (p.rename) {
        // Level entries already hold the name to edit. Campaign entries hold an id, so the name
        // comes from the record, with the id itself as the starting text when there is no record.
        const std::string shown = levels ? ed.list_to_display[static_cast<size_t>(i)].first
                                         : (campaign_record(g, id) ? campaign_record(g, id)->campName : id);
        open_editor_keyboard(g, ed, levels ? "rename_level" : "rename_campaign", rename_character_limit, shown);
        return true;
    }
    if (p.del) {
        // The first press arms the button and the second deletes. The mouse is over the button at
        // the first press, so delete_hovered is true and side_bar does not disarm it in the same
        // frame.
        if (!ed.waiting_for_delete_confirmation) {
            ed.waiting_for_delete_confirmation = true;
        } else {
            ed.waiting_for_delete_confirmation = false;
            start_job(g, levels ? delete_leveleditor_level(g, i) : delete_leveleditor_campaign(g, i));
            refill(g, ed);
        }
        return true;
    }
    if (p.fresh) {
        if (levels) {
            leveleditor_save_current_level(g, [](Game& gg) {
                // The flag is true for a new level; the duplicate branch passes false to the same
                // function.
                start_job(gg, create_leveleditor_level(gg, true));
                if (level_editor* e = the_level_editor(gg)) level_editor_populate_level_list(gg, *e);
            });
        } else {
            after_saving(g, [](Game& gg) {
                // The old level is cleared here, inside the follow-up, because clearing it before
                // the save would lose its edits.
                clear_existing_level(gg);
                // The new campaign's record exists (and is written) before anything reads it.
                start_job(gg, leveleditor_new_campaign(gg, true));
                if (level_editor* e = the_level_editor(gg)) {
                    level_editor_populate_campaign_list(gg, *e);
                    // The keyboard opens last, when the new campaign has its record, so that the
                    // name entered has something to be written to.
                    open_editor_keyboard(gg, *e, "rename_campaign", new_campaign_character_limit, new_campaign_name);
                }
            });
        }
        return true;
    }
    if (p.dup) {
        // The stored level (or campaign) is what is duplicated: the level is saved first, so the copy
        // holds its edits; then it is loaded, and the copy made after that.
        std::function<void(Game&)> copy;
        if (levels) {
            copy = [](Game& gg) {
                start_job(gg, create_leveleditor_level(gg, false));
                if (level_editor* e = the_level_editor(gg)) level_editor_populate_level_list(gg, *e);
            };
        } else {
            // id is captured by value, since this runs after handle_presses has returned and the
            // list may have been rebuilt.
            copy = [id](Game& gg) {
                start_job(gg, duplicate_leveleditor_campaign(gg, id));
                if (level_editor* e = the_level_editor(gg)) level_editor_populate_campaign_list(gg, *e);
            };
        }
        after_saving(g, [copy](Game& gg) {
            // The copy is parked in after_level_job rather than run here. If the load returns
            // false, nothing is parked and no copy is made.
            if (!leveleditor_load_current_level(gg)) return;
            if (level_editor* e = the_level_editor(gg)) e->after_level_job = copy;
        });
        return true;
    }
    (void)gl;
    return false;
}

void side_bar(Game& g, level_editor& ed) {
    Globals& gl = gl_of(g);
    Draw& d = g.draw();
    // Read once for the whole pass, so the hit tests that use these values agree with one another.
    const double cx = gl.cursor_on_gui_x, cy = gl.cursor_on_gui_y;
    const bool lp = gl.input_virtualmouse_lbutton_pressed;
    // The art: the cable, the bar and the two tab headers, then the top bar over them.
    d.set_colour(0x5A5A5A);
    d.rectangle(1045, 80, 1053, 104, false);
    d.set_alpha(0.92);
    d.set_colour(0x1C1C1C);
    d.rectangle(1026, 74, 1910, 1080, false);
    d.set_alpha(1);
    draw_rectangle_border_fromto(g, 1026, 74, 1910, 1086, 2, 0x6A6A6A);
    const double hx1[2] = {1026, 1462}, hx2[2] = {1462, 1898};
    for (int t = 0; t < 2; ++t) {
        const bool shown = ed.level_select_tab == t;
        d.set_colour(shown ? 0x4A4A4A : 0x262626);
        d.rectangle(hx1[t] + 4, 89, hx2[t] - 4, 137, false);
        if (shown) {
            d.set_colour(white);
            d.rectangle(hx1[t] + 4, 133, hx2[t] - 4, 137, false);
        }
    }
    draw_topbar(g);
    text_in_box(g, ed.locas["loca_levels"], 396, 52, 1, 1051, 111, TextHAlign::left, white,
                ed.level_select_tab == 0 ? 1 : 0.6);
    text_in_box(g, ed.locas["loca_campaigns"], 415, 52, 1, 1868, 111, TextHAlign::right, white,
                ed.level_select_tab == 1 ? 1 : 0.6);
    // The tabs are handled before the rows are counted, so a press shows the new tab's rows in the
    // same frame. Tab and list change together: level names read as campaign ids, or the reverse,
    // would match the wrong records.
    if (ui_detectvmouse(g, 1026, 85, 1462, 137)) {
        ed.mouse_is_over_button = true;
        if (lp) {
            ed.level_select_tab = 0;
            level_editor_populate_level_list(g, ed);
            ed.current_campaign_scroll = 0;
        }
    } else if (ui_detectvmouse(g, 1462, 85, 1898, 137)) {
        ed.mouse_is_over_button = true;
        if (lp) {
            ed.level_select_tab = 1;
            ed.current_campaign_scroll = 0;
            level_editor_populate_campaign_list(g, ed);
        }
    }
    if (cx > 1026 && cy > 147) ed.mouse_is_over_button = true;

    const int n = static_cast<int>(ed.list_to_display.size());
    // The index of the last page: 19 rows give 0, 20 give 1 and 38 give 1. An empty list gives -1
    // / 19, which truncates to 0.
    const int last_page = std::max(0, (n - 1) / side_bar_rows_per_page);
    // The list may have shrunk since the last frame. With 20 rows and page 1 shown, a deletion
    // leaves 19 rows, and the page falls back to 0 instead of showing nothing.
    ed.current_campaign_scroll = std::clamp(ed.current_campaign_scroll, 0, last_page);
    const SideBarPage pg = side_bar_page(ed.current_campaign_scroll, n);
    const double t = static_cast<double>(g.frame_number());
    double top = 158;
    bool handled = false;
    if (pg.up_arrow) {
        const bool over = ui_detectvmouse(g, 1060, 143, 1902, 178);
        list_arrow(g, 1481, 160.5, true, over, t);
        if (over && lp) {
            ed.current_campaign_scroll = std::clamp(ed.current_campaign_scroll - 1, 0, last_page);
            // Marks the press as used, so that no row or button drawn below acts on it too. This
            // frame still shows the old page, as pg is already worked out.
            handled = true;
        }
        // The arrow takes the place above the rows, so the first one starts at 198 instead of 158.
        top += 40;
    }
    const bool levels = ed.level_select_tab == 0;
    const bool editor_modded = editor_catalogue(g).isEditorModded;
    for (int i = pg.first; i < pg.end; ++i, top += 45) {
        // These are references into list_to_display, which handle_presses may rebuild. Nothing in
        // this pass may read text or flag after that call.
        const auto& [text, flag] = ed.list_to_display[static_cast<size_t>(i)];
        // Levels are matched by index, because two levels may carry the same name; campaigns are
        // matched by their id.
        const bool loaded = levels ? i == gl.campaignLevelIndex : text == gl.currentCampaign;
        const bool hovered = ui_detectvmouse(g, 1060, top, 1836, top + 35);
        const double alpha = loaded ? 1 : (hovered ? 0.8 : 0.5);
        std::string shown = text;
        if (!levels)
            if (const CampaignRecord* c = campaign_record(g, text)) shown = c->campName;
        if (loaded) {
            d.set_alpha(0.12);
            d.set_colour(white);
            d.rectangle(1060, top, 1836, top + 35, false);
            d.set_alpha(1);
        }
        text_in_box(g, shown, 768, 27, 0.8, 1064, top + 17.5, TextHAlign::left, white, alpha);
        // The flag means modded on the levels tab and workshop on the campaigns tab, hence the two
        // frames.
        if (flag) {
            d.set_alpha(alpha);
            d.sprite_ext(g.sprites.find(spr_side_button), levels ? 8 : 9, 1854, top + 13, 0.5, 0.5, 0, white, alpha);
            d.set_alpha(1);
        }
        const bool modded_level = levels && flag && !editor_modded;
        RowPress p;
        // The levels of a read-only campaign get no side buttons. On the campaigns tab a read-only
        // campaign keeps them, without rename and delete, so that it can be duplicated.
        if (loaded && !(levels && is_current_campaign_readonly(g))) {
            const bool read_only = !levels && campaign_is_readonly(g, text);
            p = loaded_row_buttons(g, ed, read_only, modded_level);
        }
        // One press does one thing: once a row has handled it, later rows are still drawn but no
        // longer asked.
        if (!handled) handled = handle_presses(g, ed, i, p, hovered && lp);
        // Leaving the delete button disarms it.
        if (loaded && !p.delete_hovered) ed.waiting_for_delete_confirmation = false;
        // pg was worked out for n rows, so going on after a deletion could index past the end of
        // the shorter list. A swap keeps the size, and the loop goes on with the rebuilt entries.
        if (handled && static_cast<int>(ed.list_to_display.size()) != n) break;  // the rows changed under us
    }
    // Left out after a change in size, because the loop stopped early and top is not below the
    // last row.
    if (pg.down_arrow && !(handled && static_cast<int>(ed.list_to_display.size()) != n)) {
        const bool over = ui_detectvmouse(g, 1060, top, 1902, top + 35);
        list_arrow(g, 1481, top + 17.5, false, over, t);
        // The clamp matters on a full last page, which has an arrow but no next page: with 38 rows
        // and page 1 shown, the result stays 1.
        if (over && lp && !handled) ed.current_campaign_scroll = std::clamp(ed.current_campaign_scroll + 1, 0, last_page);
    }
}

}  // namespace

SideBarPage side_bar_page(int page, int n) {
    SideBarPage p;
    // Both ends are capped at n, so a page past the end is empty rather than out of range. Page 1
    // of 30 rows gives [19, 30) with an up arrow and no down arrow, as 30 % 19 is 11.
    p.first = std::min(page * side_bar_rows_per_page, n);
    p.end = std::min(p.first + side_bar_rows_per_page, n);
    p.up_arrow = n > side_bar_rows_per_page && page != 0;
    // A full page has a down arrow, also the last page when it holds exactly 19 rows.
    p.down_arrow = p.end > p.first && p.end % side_bar_rows_per_page == 0;
    return p;
}

std::string strip_control_characters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a plain char may be signed: UTF-8 bytes from 0x80 up would then be
        // negative, pass the test below 0x20 and be dropped.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) continue;
        // U+0080..U+009F in UTF-8: C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto n = static_cast<unsigned char>(text[i + 1]);
            if (n >= 0x80 && n <= 0x9F) {
                // Steps over the second byte as well; left behind, it would be a stray
                // continuation byte and the text invalid UTF-8.
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

void level_editor_populate_level_list(Game& g, level_editor& ed) {
    // With no current campaign the list stays empty. Names are copied in, so a renamed level shows
    // once this has run again.
    ed.list_to_display.clear();
    if (const CampaignRecord* c = current_campaign(g))
        for (const LevelRecord& l : c->levels) ed.list_to_display.emplace_back(l.levelName, l.isModded);
    ed.current_nonsteam_items = static_cast<int>(ed.list_to_display.size());
}

void level_editor_populate_campaign_list(Game& g, level_editor& ed) {
    ed.list_to_display.clear();
    ed.current_nonsteam_items = 0;
    // Entries hold the id, not the name; side_bar looks the name up while drawing. The count
    // leaves out workshop campaigns, and the delete button relies on it.
    for (const std::string& id : gl_of(g).campaignList.campaigns) {
        const bool steam = is_campaign_steam(g, id);
        ed.list_to_display.emplace_back(id, steam);
        if (!steam) ++ed.current_nonsteam_items;
    }
}

// The reason does two jobs later: it picks the prompt from keyboard_locas and decides which record
// the entered name goes to. A reason the screen does not know shows an empty prompt and changes
// nothing.
void open_editor_keyboard(Game& g, level_editor& ed, const std::string& reason, int limit, const std::string& text) {
    onscreen_keyboard_init(g, ed.keyboard, limit, text);
    ed.keyboard_open_reason = reason;
    gl_of(g).onscreen_keyboard_enabled = true;
}

void editor_top_and_side_bar(Game& g, level_editor& ed) {
    Globals& gl = gl_of(g);
    const bool over_name = gl.cursor_on_gui_x > 1014 && gl.cursor_on_gui_y < 80;
    if (over_name) ed.mouse_is_over_button = true;
    // An open side bar draws the strip itself, over its own panel, so it is drawn here when the
    // bar is closed.
    if (!ed.level_select_window_open) draw_topbar(g);
    if (over_name && gl.input_virtualmouse_lbutton_pressed) toggle_side_bar(g, ed);
    if (ed.level_select_window_open) side_bar(g, ed);
    // Looked up after the bars have run, since a press there may have changed the current level.
    // Without a level the flag is false.
    const LevelRecord* l = current_level_record(g);
    ed.is_on_modded_level = l && l->isModded && !editor_catalogue(g).isEditorModded;
}

void editor_keyboard_screen(Game& g, level_editor& ed) {
    Globals& gl = gl_of(g);
    ed.mouse_is_over_button = true;
    Draw& d = g.draw();
    d.set_alpha(1);
    d.rectangle_colour(0, 0, 1920, 1080, 0x2A1620, 0x2A1620, 0x120A0E, 0x120A0E, false);
    loca_use_font(g);
    const KeyboardPointer p{gl.cursor_on_gui_x, gl.cursor_on_gui_y, gl.input_virtualmouse_lbutton_pressed};
    d.set_colour(white);
    auto [entered, text] = onscreen_keyboard_draw(g, ed.keyboard, p, 475, 664);
    // Draws the text twice, first in black 5 pixels left and 5 down, then in its colour, which
    // gives the shadow.
    auto shadowed = [&](const std::string& s, double y, uint32_t colour, double alpha) {
        loca_use_font(g);
        loca_set_halign(g, TextHAlign::center);
        loca_set_valign(g, TextVAlign::middle);
        loca_set_alpha(g, alpha);
        loca_set_colour(g, 0x000000);
        arab_draw_text_ext(g, 955, y + 5, s, -1, 1920);
        loca_set_colour(g, colour);
        arab_draw_text_ext(g, 960, y, s, -1, 1920);
        loca_set_alpha(g, 1);
    };
    shadowed(text, 528, white, 1);
    auto prompt = ed.keyboard_locas.find(ed.keyboard_open_reason);
    shadowed(prompt != ed.keyboard_locas.end() ? prompt->second : std::string(), 429, pale, 1);
    // The alarm sets the opacity: 60 or more, such as the 240 set below, is fully opaque, 30 is
    // half and 0 hides the message.
    shadowed(ed.keyboard_last_error, 390, pale, std::clamp(ed.alarm[1], 0, 60) / 60.0);
    if (!entered) return;
    // What reaches a record file: no control characters; a name of blanks only is no name.
    const std::string name = strip_control_characters(text);
    // The test runs on the stripped text, so a name of control characters and blanks is refused
    // too. Blanks around other characters are kept. A refusal returns with the keyboard still
    // open.
    const size_t a = name.find_first_not_of(' ');
    if (a == std::string::npos) {
        ed.keyboard_last_error = ed.locas["loca_kb_empty"];
        ed.alarm[1] = 240;
        return;
    }
    gl.onscreen_keyboard_enabled = false;
    if (ed.keyboard_open_reason == "rename_level") {
        // The record changes first, then the campaign is written and the list rebuilt; saving
        // before the change would store the old name.
        if (LevelRecord* l = current_level_record(g)) l->levelName = name;
        save_leveleditor_campaign(g, gl.currentCampaign);
        level_editor_populate_level_list(g, ed);
    } else if (ed.keyboard_open_reason == "rename_campaign") {
        if (CampaignRecord* c = current_campaign(g)) c->campName = name;
        save_leveleditor_campaign(g, gl.currentCampaign);
        level_editor_populate_campaign_list(g, ed);
    }
}

void register_side_bar(Game& g) {
    // The level jobs' follow-ups (a new level, a duplicated campaign) refill the lists shown here.
    LevelJobHooks& hooks = level_job_hooks(g);
    // The hooks are set ahead of the early return below, so a repeated call renews them without
    // adding the sprite twice. They look the editor up when called and do nothing if there is
    // none.
    hooks.level_editor_populate_level_list = [](Game& game) {
        if (level_editor* ed = the_level_editor(game)) level_editor_populate_level_list(game, *ed);
    };
    hooks.level_editor_populate_campaign_list = [](Game& game) {
        if (level_editor* ed = the_level_editor(game)) level_editor_populate_campaign_list(game, *ed);
    };
    if (g.sprites.find(spr_side_button) != no_sprite) return;
    SpriteDef s;
    // The frame numbers are used directly by loaded_row_buttons and side_bar, so a change of order
    // here has to be made there as well.
    s.name = spr_side_button;
    s.width = s.height = 50;
    s.xorigin = s.yorigin = 25;
    // 0 the background; 1 up, 2 down, 3 rename, 4 new, 5 delete, 6 duplicate, 7 delete armed;
    // 8 the modded mark, 9 the workshop mark.
    s.frames = 10;
    s.paint = [](Canvas& c, int f) {
        const uint32_t W = rgba(255, 255, 255), INK = rgba(20, 20, 20), G = rgba(70, 70, 70);
        switch (f) {
            case 0:
                c.round_rect(1, 1, 49, 49, 8, rgba(110, 110, 110));
                c.round_rect(4, 4, 46, 46, 6, G);
                break;
            case 1: c.triangle(13, 31, 37, 31, 25, 15, W); break;
            case 2: c.triangle(13, 19, 37, 19, 25, 35, W); break;
            case 3:
                c.line(16, 34, 33, 17, 6, W);
                c.triangle(12, 38, 14, 31, 19, 36, W);
                break;
            case 4:
                c.rect(22, 13, 28, 37, W);
                c.rect(13, 22, 37, 28, W);
                break;
            case 5:
            case 7: {
                const uint32_t col = f == 7 ? rgba(255, 90, 90) : W;
                c.line(16, 16, 34, 34, 6, col);
                c.line(34, 16, 16, 34, 6, col);
                if (f == 7) c.ring(25, 25, 17, 3, col);
                break;
            }
            // Two overlapping sheets: the first is hollowed out with G, the inner colour of frame
            // 0, so it looks like an outline on the button, and the second covers its corner.
            case 6:
                c.round_rect(12, 12, 31, 31, 3, W);
                c.round_rect(15, 15, 28, 28, 2, G);
                c.round_rect(19, 19, 38, 38, 3, W);
                break;
            case 8:
                c.circle(25, 25, 22, rgba(230, 150, 40));
                c.rect(14, 16, 18, 34, INK);
                c.rect(32, 16, 36, 34, INK);
                c.line(16, 17, 25, 28, 4, INK);
                c.line(34, 17, 25, 28, 4, INK);
                break;
            default:
                c.circle(25, 25, 22, rgba(90, 150, 230));
                c.ring(25, 25, 12, 4, INK);
                break;
        }
    };
    g.sprites.add(std::move(s));
}

}  // namespace vk
