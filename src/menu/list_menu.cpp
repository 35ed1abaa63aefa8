// The list menu's machinery: pages with their six entry lists and flags, navigation by keys and
// taps, columns, tooltips, the controller, and the exits from the menu.
#include "menu/list_menu.hpp"

#include <algorithm>
#include <cmath>

#include "core/auto_difficulty.hpp"
#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/save_game.hpp"
#include "core/services.hpp"
#include "core/sound_gain.hpp"
#include "input/touch_controls.hpp"
#include "loca/loca.hpp"
#include "menu/pause_menu.hpp"
#include "player/player_fx.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

constexpr double room_w = 1920, room_h = 1080;
constexpr uint32_t dark_grey = 0x404040;  // red, green and blue 64

ListMenuState& lm(Game& g) { return g.state<ListMenuState>(); }

bool is_link(Game& g, const MenuLabel& l) {
    if (!l.is_picture()) return false;
    return l.sprite == g.sprites.find(list_sprite::link_reserve) ||
           l.sprite == g.sprites.find(list_sprite::link_discussion) || l.sprite == g.sprites.find(list_sprite::link_qq);
}

// Meant for labels that passed is_link: a sprite that is neither of the first two gets the QQ
// group text.
std::string link_text(Game& g, const MenuLabel& l) {
    if (l.sprite == g.sprites.find(list_sprite::link_reserve)) return loca_text(g, "menu_reserve");
    if (l.sprite == g.sprites.find(list_sprite::link_discussion)) return loca_text(g, "menu_discussion");
    return loca_text(g, "menu_joinQQGroup");
}

// Selects the text font as a side effect and leaves it selected, as text_height does.
double text_width(Game& g, const std::string& s) {
    loca_use_font(g);
    return g.draw().string_width(s);
}
double text_height(Game& g, const std::string& s) {
    loca_use_font(g);
    // An empty string is measured as a single letter, so that it still has the height of a line.
    return g.draw().string_height(s.empty() ? std::string("A") : s);
}

// Runs an entry's action, if it has one. An argument of none reaches the script as a null pointer,
// so scripts must be ready for null.
void call(const MenuScript& s, menu_instance& page, const Value& arg) {
    if (!s) return;
    if (menu_is_none(arg)) s(page, nullptr);
    else s(page, &arg);
}

}  // namespace

// ---------------------------------------------------------------- the page

void menu_instance::add(MenuLabel label, KindId child, MenuScript script, Value arg, MenuTooltip tooltip,
                        Value tooltip_arg) {
    // The six lists run in parallel: index i means the same entry in each. Entries must be added
    // here and removed together, or labels, actions and tooltips drift apart.
    liMenuItemNames.push_back(std::move(label));
    liMenuItemInstances.push_back(child);
    liMenuItemScripts.push_back(std::move(script));
    liMenuItemScriptArguments.push_back(std::move(arg));
    liMenuItemTooltipScript.push_back(std::move(tooltip));
    liMenuItemTooltipArgument.push_back(std::move(tooltip_arg));
}

void menu_instance::clear_lists() {
    liMenuItemNames.clear();
    liMenuItemInstances.clear();
    liMenuItemScripts.clear();
    liMenuItemScriptArguments.clear();
    liMenuItemTooltipScript.clear();
    liMenuItemTooltipArgument.clear();
}

// Clears before it builds, since add only appends and the entries would otherwise double.
// Measuring comes last because it reads the new labels. The selection is left alone, so the
// readers of selectedItem check it against the new count.
void menu_instance::rebuild() {
    if (destroyed) return;
    clear_lists();
    build();
    built_once = true;
    measure();
}

// Sets the column width that places the next page to the right. A text 200 wide, below the section
// limit, counts 200 * 1.7 + 60 = 400, and a link adds 27 more. With no entries the width is 0.
void menu_instance::measure() {
    Game& g = game();
    double widest = 0;
    for (const MenuLabel& l : liMenuItemNames) {
        double candidate = 0;
        if (l.is_text()) {
            // Capped in the same way as label_scale shrinks long labels, so the column is as wide
            // as what is really drawn.
            candidate = std::min(text_width(g, l.str), maxwidth_per_section) * 1.7 + 60;
        } else if (is_link(g, l)) {
            candidate = std::min(text_width(g, link_text(g, l)), maxwidth_per_section) * 1.7 + 60 + 27;
        } else if (l.is_picture()) {
            // A picture that stands alone counts with its own width.
            candidate = g.sprites.get(l.sprite).width + 60;
        }
        widest = std::max(widest, candidate);
    }
    xspacing = widest;
    yspacing = 150;
}

// Numbered events: 0 builds and 1 measures. Unlike rebuild, event 0 does not clear the lists
// first.
void menu_instance::user(int n) {
    if (n == 0) build();
    else if (n == 1) measure();
}

void menu_instance::create() {
    // The flags and fields keep their member defaults; the derived kind set what it must before.
    selectedItem = 0;
    currEnable = true;
    tapItemNum = -1;
    canCloseMenu = false;
    depth = -100;
    // The lists are filled and measured before the start script runs, so that script can read or
    // change the entries.
    rebuild();
    if (scrExecuteScriptOnStart) scrExecuteScriptOnStart(*this);
}

// The destroyed flag makes step, draw_gui and rebuild return at once and keeps the page out of
// list_menu_pages.
void menu_instance::clean_up() {
    clear_lists();
    destroyed = true;
}

// Looked up by handle on each call and null for a root page, so callers test the result.
menu_instance* menu_instance::parent() const { return game().get<menu_instance>(parent_menu); }
// A page already marked as destroyed counts as no child, even while its handle can still be found.
menu_instance* menu_instance::child() const {
    menu_instance* c = game().get<menu_instance>(child_menu);
    return c && !c->destroyed ? c : nullptr;
}
menu_manager* menu_instance::manager() const { return game().first<menu_manager>(); }

void menu_instance::click(double pitch) { play_fx(game(), "snd_click", 1, pitch); }

// Runs the action of the selected entry, or nothing when the selection lies outside the list. The
// action may close this page, so callers check destroyed before they go on.
void menu_instance::menu_instance_execute_script() {
    if (selectedItem < 0 || static_cast<size_t>(selectedItem) >= count()) return;
    const size_t i = static_cast<size_t>(selectedItem);
    // Copied: the action may rebuild the lists it comes from.
    MenuScript s = liMenuItemScripts[i];
    Value arg = liMenuItemScriptArguments[i];
    call(s, *this, arg);
}

// Closes this page and hands control back to its parent. A page without a parent stays open, so
// the root cannot be closed this way.
void menu_instance::exit_submenu() {
    menu_instance* p = parent();
    if (!p || destroyed) return;
    child_menu = no_handle;
    click(0.75);
    currEnable = false;
    p->currEnable = true;
    p->frozen = false;
    // The parent's step counts this down before it tests it, so the parent takes input again on
    // its third step. The press that closed this page therefore cannot act on the parent too.
    p->cooldown = 3;
    // The grandparent goes first: its rebuilt labels may change its column width, and the parent's
    // startx is derived from that width.
    if (menu_instance* gp = p->parent()) {
        gp->rebuild();
        p->startx = gp->startx + gp->xspacing;
    }
    p->rebuild();
    clear_lists();
    // Set before the destroy call, so that code further up the call chain, such as step and
    // confirm, sees that the page is gone and stops.
    destroyed = true;
    game().destroy(this);
}

// Asks the selected entry for its tooltip. The label is empty when the selection is out of range
// or the entry has no tooltip script.
MenuLabel menu_instance::tooltip_now() {
    if (selectedItem < 0 || static_cast<size_t>(selectedItem) >= count()) return {};
    const size_t i = static_cast<size_t>(selectedItem);
    MenuTooltip t = liMenuItemTooltipScript[i];
    if (!t) return {};
    Value arg = liMenuItemTooltipArgument[i];
    return menu_is_none(arg) ? t(*this, nullptr) : t(*this, &arg);
}

// The page's own column plus the shared scroll offset. aalpha moves the page up to 20 units left
// as it nears 1.
double menu_instance::entry_x() const { return startx + game().state<ListMenuState>().menu_offset - 20 * aalpha + 300; }

double menu_instance::entry_y(size_t i) const {
    // With 5 entries the step stays 150 and the first row is at 240. With 11 it becomes 920 / 10 =
    // 92, which puts the first row at 80 and the last at 1000.
    const double n = static_cast<double>(count());
    // A list too long for the screen at 150 units a row closes up to fit between the margins.
    const double step = n > 1 ? std::min(yspacing, (room_h - 2 * 80) / (n - 1)) : yspacing;
    const double starty = (room_h - (n - 1) * step) / 2;
    return starty + step * static_cast<double>(i);
}

// Gives 1.7 for labels within the section limit and less for longer ones, so that no label is
// drawn wider than 1.7 times the limit. A text twice the limit gets 0.85.
double menu_instance::label_scale(size_t i) {
    const MenuLabel& l = liMenuItemNames[i];
    Game& g = game();
    const double w = l.is_text() ? text_width(g, l.str) : is_link(g, l) ? text_width(g, link_text(g, l)) : 0;
    return maxwidth_per_section / std::max(w, maxwidth_per_section) * 1.7;
}

// The area that takes taps. It starts at x and is centred on y because draw_gui draws with left
// and middle alignment; a change to either must be made in both.
menu_instance::Rect menu_instance::entry_rect(size_t i) {
    Game& g = game();
    const MenuLabel& l = liMenuItemNames[i];
    const double x = entry_x(), y = entry_y(i);
    Rect r;
    if (l.is_text() || is_link(g, l)) {
        const std::string s = l.is_text() ? l.str : link_text(g, l);
        const double sc = label_scale(i);
        const double w = text_width(g, s) * sc, h = text_height(g, s) * sc;
        r = {x, y - h / 2, x + w, y + h / 2};
    } else if (l.is_picture()) {
        const SpriteDef& d = g.sprites.get(l.sprite);
        r = {x, y - d.height / 2.0, x + d.width, y + d.height / 2.0};
    }
    return r;
}

// One frame of the page: animation, the page's own step, input, then taps. Both page_step and
// handle_input can close the page, so the flags are tested again after each.
void menu_instance::step() {
    if (destroyed) return;
    Game& g = game();
    time += 1;
    menu_instance* c = child();
    // The target is 1 once the child has a child of its own, that is, when this page is two levels
    // back. aalpha covers a tenth of the remaining way each step: 0, 0.1, 0.19.
    const double target = c && c->child() ? 1 : 0;
    aalpha += (target - aalpha) / 10;
    cooldown -= 1;
    page_step();
    if (destroyed) return;
    if (!frozen && cooldown <= 0) handle_input();
    if (destroyed || removed()) return;
    canCloseMenu = parent_menu.none() || !parent();
    // Held at 2 while the page is frozen, so after the page is released the tooltip returns on the
    // second step and not at once.
    if (frozen) tooltip_cooldown = 2;
    else tooltip_cooldown -= 1;
    // Runs after handle_input, so a tap noted here is acted on in a later step. Only the enabled
    // page listens for taps.
    if (currEnable) register_taps();
    (void)g;
}

// Performs at most one action per step, in a fixed order: a tap on another entry, down, up,
// confirm, then cancel.
void menu_instance::handle_input() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    ListMenuState& s = lm(g);
    menu_instance* p = parent();
    // Scrolls so that the parent's column comes to rest in the same place at any depth. A parent
    // at 400 gives -320, and 400 - 320 + 300 puts its entries at 380 before the aalpha shift.
    s.menu_offset_target = 80 - (p ? p->startx : 0);
    const menu_manager* m = manager();
    if (m && m->menu_not_interactable_or_quittable) {
        // A tap made while the menu is locked is dropped, so that it does not fire when the lock
        // ends.
        tapItemNum = -1;
        return;
    }
    const int n = static_cast<int>(count());

    // A tap on another entry first only selects it. tapItemNum is kept, so the next step that
    // takes input finds it equal to the selection and confirms. With bExecuteScriptsOnSwitch the
    // tap is used up here and runs the script without confirming.
    if (tapItemNum != -1 && tapItemNum != selectedItem && tapItemNum < n) {
        selectedItem = tapItemNum;
        if (bEnableUISounds) click(1);
        if (bExecuteScriptsOnSwitch) {
            tapItemNum = -1;
            menu_instance_execute_script();
        }
        return;
    }
    if (gl.input_down_pressed) {
        selectedItem += 1;
        // With looping the selection wraps to the first entry, otherwise it stays on the last. In
        // an empty list both give 0, which the range checks elsewhere refuse.
        if (selectedItem >= n) selectedItem = bAllowLoopingUpDown ? 0 : std::max(0, n - 1);
        if (bEnableUISounds) click(1);
        if (bExecuteScriptsOnSwitch) menu_instance_execute_script();
        return;
    }
    if (gl.input_jump_pressed) {
        // The jump input serves as up in this menu.
        selectedItem -= 1;
        if (selectedItem < 0) selectedItem = bAllowLoopingUpDown ? std::max(0, n - 1) : 0;
        if (bEnableUISounds) click(1);
        if (bExecuteScriptsOnSwitch) menu_instance_execute_script();
        return;
    }
    if (gl.input_confirm_pressed || (tapItemNum != -1 && tapItemNum == selectedItem)) {
        confirm();
        return;
    }
    const bool pause = gl.inputaction_pause_menu.GetDown();
    // Cancel and pause do something only on a page with a parent. On the root both are left alone
    // here.
    if ((gl.input_cancel_pressed || pause) && p) {
        if (bExecuteScriptsOnExit) {
            click(1.5);
            menu_instance_execute_script();
            // The exit script may already have closed the page, in which case there is nothing
            // left to exit.
            if (destroyed) return;
        }
        exit_submenu();
    }
}

// Carries out the selected entry in order: its script, then either leaving the page or opening the
// child page. A page with bExitSumbenuAfterConfirm never opens a child, since it returns first.
void menu_instance::confirm() {
    Game& g = game();
    // Cleared first, or the same tap would confirm again on later steps.
    tapItemNum = -1;
    if (bEnableUISounds) click(1.5);
    if (bExecuteScriptsOnConfirm) {
        menu_instance_execute_script();
        if (destroyed || removed()) return;
    }
    if (bExitSumbenuAfterConfirm) {
        exit_submenu();
        return;
    }
    // Checked only now because the script may have rebuilt the lists with fewer entries. The child
    // kind is likewise read from the lists as the script left them.
    if (selectedItem < 0 || static_cast<size_t>(selectedItem) >= count()) return;
    const KindId k = liMenuItemInstances[static_cast<size_t>(selectedItem)];
    if (k == no_kind) return;
    frozen = true;
    Instance* made = g.create_kind(k, 0, 0, layer, depth, layer >= 0);
    auto* page = dynamic_cast<menu_instance*>(made);
    if (!page || page->removed()) return;
    // The two pages are linked both ways by handle, and the child's column begins where this one
    // ends: startx 400 with xspacing 350 puts the child at 750.
    page->parent_menu = handle();
    page->startx = startx + xspacing;
    child_menu = page->handle();
    page->currEnable = true;
    // This page stops listening for taps until exit_submenu turns it on again.
    currEnable = false;
}

// Looks at the first two touches and only at those that have just gone down. When rectangles
// overlap or both touches hit, the last match wins, because each match overwrites tapItemNum.
void menu_instance::register_taps() {
    Game& g = game();
    const auto& touch = g.input().touch;
    for (size_t t = 0; t < touch.size() && t < 2; ++t) {
        if (!touch[t].pressed) continue;
        const double px = touch[t].gui_x, py = touch[t].gui_y;
        for (size_t i = 0; i < count(); ++i) {
            const Rect r = entry_rect(i);
            if (px >= r.x1 && px <= r.x2 && py >= r.y1 && py <= r.y2) tapItemNum = static_cast<int>(i);
        }
    }
}

void menu_instance::draw_gui() {
    if (destroyed) return;
    Game& g = game();
    Draw& d = g.draw();
    const ListMenuState& s = lm(g);
    draw_before_entries();
    loca_use_font(g);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::middle);
    // The entries turn grey when a child page has the focus or when the tooltip itself is
    // selected.
    const bool grey = frozen || tooltip_selected;
    const uint32_t colour = grey ? dark_grey : 0xFFFFFF;
    const double x = entry_x();
    for (size_t i = 0; i < count(); ++i) {
        const MenuLabel& l = liMenuItemNames[i];
        const double y = entry_y(i);
        const bool selected = static_cast<int>(i) == selectedItem;
        double drawn_w = 0;
        d.set_colour(colour);
        d.set_alpha(1);
        if (l.is_text()) {
            const double sc = label_scale(i);
            loca_draw_text_plain(g, x, y, l.str, sc, sc);
            drawn_w = text_width(g, l.str) * sc;
            if (selected) d.rectangle(x, y + 25, x + drawn_w, y + 30, false);
        } else if (is_link(g, l)) {
            const SpriteDef& sd = g.sprites.get(l.sprite);
            double px = x - sd.width / 2.0 - 15;
            if (l.sprite == g.sprites.find(list_sprite::link_qq)) px -= 3.5;
            // Link icons have a grey picture of their own as image 1, whereas plain pictures below
            // are tinted.
            d.sprite_ext(l.sprite, grey ? 1 : 0, px, y, 1, 1, 0, 0xFFFFFF, 1);
            const std::string t = link_text(g, l);
            const double sc = label_scale(i);
            loca_use_font(g);
            d.set_halign(HAlign::left);
            d.set_valign(VAlign::middle);
            d.set_colour(colour);
            loca_draw_text_plain(g, x, y, t, sc, sc);
            drawn_w = text_width(g, t) * sc;
            // The underline begins at the icon's left edge, not at the text, so that it covers
            // both.
            if (selected) d.rectangle(x - sd.width / 2.0 - 15, y + 25, x + drawn_w + sd.width / 2.0, y + 30, false);
        } else if (l.is_picture()) {
            d.sprite_ext(l.sprite, 0, x, y, 1, 1, 0, grey ? dark_grey : 0xFFFFFF, 1);
            drawn_w = g.sprites.get(l.sprite).width;
        }
        // The arrow marks a selected entry that opens a child page. It swings 4 units either way,
        // once in about 31 steps.
        if (selected && !frozen && liMenuItemInstances[i] != no_kind) {
            const SpriteId e = g.sprites.find(list_sprite::expand);
            if (e != no_sprite) d.sprite_ext(e, 0, x + drawn_w + 13 + 4 * std::sin(0.2 * time), y, 1, 1, 0, colour, 1);
        }
    }

    if (!frozen && tooltip_cooldown <= 0) {
        const MenuLabel tip = tooltip_now();
        const double tx = startx + s.menu_offset + xspacing + 360;
        // Uses the target offset where tx uses the moving one, so the line breaks do not change
        // while the menu slides. With startx 0, xspacing 400 and a target of 80, W is 1920 - 840 -
        // 70 = 1010.
        const double W = room_w - (startx + xspacing + s.menu_offset_target + 360) - 70;
        if (tip.is_text() && W > 0) {
            loca_use_font(g);
            d.set_halign(HAlign::left);
            d.set_valign(VAlign::middle);
            d.set_colour(0xFFFFFF);
            // Lines are broken at the width that the scale of 1.5 brings to W, so the drawn
            // tooltip keeps within the screen; a word longer than that shrinks it further.
            const double wrap = W / 1.5;
            const double mw = arab_string_width_ext(g, tip.str, -1, wrap);
            // A text that fits keeps the scale 1.5. If one word makes it twice as wide as wrap,
            // the scale falls to 0.75 and the drawn width is again W.
            const double sc = wrap / std::max(mw, wrap) * 1.5;
            arab_draw_text_ext_transformed(g, tx, room_h / 2, tip.str, 55, wrap, sc, sc, 0);
        } else if (tip.is_picture()) {
            d.sprite_ext(tip.sprite, 0, tx, room_h / 2, 1, 1, 0, 0xFFFFFF, 1);
        }
        // A selected tooltip gets a frame made of four bars, each 4 units thick.
        if (tooltip_selected) {
            d.set_colour(0xFFFFFF);
            const double x1 = tx - 40, y1 = 20, x2 = room_w - 20, y2 = room_h - 20;
            d.rectangle(x1, y1, x2, y1 + 4, false);
            d.rectangle(x1, y2 - 4, x2, y2, false);
            d.rectangle(x1, y1, x1 + 4, y2, false);
            d.rectangle(x2 - 4, y1, x2, y2, false);
        }
    }
    draw_after_entries();
    // Colour and alpha go back to white and opaque for whatever is drawn next, but the font and
    // alignment stay as the page left them.
    d.set_colour(0xFFFFFF);
    d.set_alpha(1);
}

// ---------------------------------------------------------------- the controller

void menu_manager::create() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    ListMenuState& s = lm(g);
    // Both offsets start at 0 together, so a newly opened menu does not slide in from where the
    // last one stood.
    s.menu_offset_target = s.menu_offset = 0;
    const vk::persistent* c = controller(g);
    const RoomId before = c ? c->roomBeforeMenu : no_room;
    // Taken from the room the menu was opened over. Without such a room the name is empty and the
    // type is -1, and draw_gui then leaves out the level name.
    level_name = g.room_def(before) ? level_dat_get_name(g, before) : std::string();
    level_type = g.room_def(before) ? level_dat_get_type(g, before) : -1;
    vibrate_connected_pads(g, 0, 0);
    gl.coming_from_pause_menu = true;
    g.state<StylingGlobals>().levelstyler_colors_need_to_be_reloaded = true;
    menu_not_interactable_or_quittable = false;
    depth = -90;
}

void menu_manager::begin_step() {
    if (vk::persistent* c = controller(game())) c->user(1);
}

void menu_manager::step() {
    ListMenuState& s = lm(game());
    // Covers a tenth of the remaining distance each step: towards 80 it goes 0, 8, 15.2. The pages
    // read the result in entry_x, so all columns slide together.
    s.menu_offset += (s.menu_offset_target - s.menu_offset) / 10;
}

void menu_manager::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    d.set_font(d.default_font());
    d.set_halign(HAlign::right);
    d.set_valign(VAlign::bottom);
    d.set_colour(dark_grey);
    d.set_alpha(1);
    d.text_transformed(room_w - 20, room_h - 20, save_game_version, 0.5, 0.5, 0);
    if (level_type != -1 && !level_name.empty()) {
        loca_use_font(g);
        const double w = g.draw().string_width(level_name);
        d.set_colour(dark_grey);
        // The plate is sized from the text and runs on to the screen edge. A name 200 wide gives a
        // left edge of 1920 - 20 - 200 - 8 = 1692.
        d.rectangle(room_w - 20 - w - 8, 30, room_w, 70, false);
        d.set_colour(0x000000);
        d.set_halign(HAlign::right);
        d.set_valign(VAlign::bottom);
        d.text(room_w - 20, 70, level_name);
    }
    d.set_colour(0xFFFFFF);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

// ---------------------------------------------------------------- shared operations

std::vector<menu_instance*> list_menu_pages(Game& g) {
    // Collected first and returned as a list, so callers can rebuild or measure pages without
    // working inside the walk over the game's instances.
    std::vector<menu_instance*> out;
    g.each<menu_instance>([&](menu_instance& p) {
        if (!p.destroyed) out.push_back(&p);
    });
    return out;
}

// Measures all pages before it moves any, since each startx depends on the parent's width. Pages
// may come in any order, but each pass settles at least one more level, so five passes are enough
// for five levels below the root.
void list_menu_relayout(Game& g) {
    const auto pages = list_menu_pages(g);
    for (menu_instance* p : pages) p->measure();
    for (int pass = 0; pass < 5; ++pass)
        for (menu_instance* p : pages)
            if (menu_instance* par = p->parent()) p->startx = par->startx + par->xspacing;
}

// Refills the entries but keeps the old column widths. Follow it with list_menu_relayout when the
// new labels may differ in width.
void list_menu_rebuild_all(Game& g) {
    for (menu_instance* p : list_menu_pages(g)) {
        p->clear_lists();
        p->build();
    }
}

// The difficulty is set first because leaving the page rebuilds the parent, whose labels can then
// show the new value.
void set_difficulty_and_exit_submenu(menu_instance& page, int difficulty) {
    set_difficulty(page.game(), difficulty);
    page.exit_submenu();
}

// Goes back to the paused room and lets its sounds run on. Without a controller there is no record
// of that room, and nothing happens.
void continue_game(Game& g) {
    Globals& gl = g.state<Globals>();
    vk::persistent* c = controller(g);
    if (!c) return;
    // Keys still held from the menu must be let go before they count again, or confirming here
    // would make the player jump or open the menu again.
    for (InputAction* a : {&gl.inputaction_jump, &gl.inputaction_move_right, &gl.inputaction_pause_menu})
        a->MakeInvalidTillReleased();
    // The values already read for this frame are cleared as well, since invalidating the actions
    // does not change these globals.
    gl.input_confirm_pressed = gl.input_cancel_pressed = gl.input_jump_pressed = gl.input_jump = false;
    gl.input_x = 0;
    gl.input_x_pressed = 0;
    services(g).save_settings(g);
    c->inMainMenu = false;
    const RoomId back = c->roomBeforeMenu;
    g.set_room_aside(false);
    if (g.room_def(back)) g.goto_room(back);
    const RoomDef* d = g.room_def(back);
    // Key menu mode ends for a return to any room but main_menu_dark, and also when there is no
    // room to return to.
    if (!d || d->name != "main_menu_dark") mobile_key_menu_mode(g, false);
    c->roomBeforeMenu = no_room;
    if (AudioDevice* a = g.sounds().device()) a->resume_all();
}

void continue_with_unicorn_power(Game& g) {
    g.state<Globals>().collected_light_with_unicorn_power = true;
    continue_game(g);
}

namespace {
// The exits that leave the menu for another room through the paused room's fade.
void leave_for(Game& g, RoomId target) {
    Globals& gl = g.state<Globals>();
    vk::persistent* c = controller(g);
    if (!c) return;
    gl.go_to_room_after_menu = target;
    services(g).save_settings(g);
    c->inMainMenu = false;
    const RoomId back = c->roomBeforeMenu;
    g.set_room_aside(false);
    if (g.room_def(back)) g.goto_room(back);
    c->roomBeforeMenu = no_room;
    destroy_all_named(g, "aivl_parent");
    destroy_all_named(g, "music_parent");
    // The paused sounds are stopped, not resumed, and this comes before the start sound, which
    // would otherwise be cut off too.
    if (AudioDevice* a = g.sounds().device()) a->stop_all();
    play_fx(g, "snd_game_start", 1, 1);
}
}  // namespace

void go_to_editor(Game& g) {
    Globals& gl = g.state<Globals>();
    // Entering the editor room loads the current level into it.
    gl.inCustomCampaignPlayMode = false;
    leave_for(g, g.room_id("level_editor"));
}

void switch_save_slot(Game& g) { leave_for(g, g.room_id("main_menu_dark")); }

void new_game(Game& g) {
    services(g).save_settings(g);
    g.log("new game: the active slot is kept; the game starts again");
    g.game_restart();
}

// Returns to the paused room like continue_game, but first sets a flag on the controller that asks
// for the credits. The sounds are resumed, not stopped as in leave_for.
void menu_play_credits(Game& g) {
    vk::persistent* c = controller(g);
    if (!c) return;
    play_fx(g, "snd_game_start", 1, 1);
    services(g).save_settings(g);
    c->inMainMenu = false;
    c->go_to_credits_next = true;
    const RoomId back = c->roomBeforeMenu;
    g.set_room_aside(false);
    if (g.room_def(back)) g.goto_room(back);
    c->roomBeforeMenu = no_room;
    if (AudioDevice* a = g.sounds().device()) a->resume_all();
}

// Draws one marker more than the difficulty, so the lowest setting still shows one. The colours
// come from the level's styler if there is one, otherwise from fixed values.
void menu_show_difficulty_marker(Game& g) {
    Globals& gl = g.state<Globals>();
    const levelstyler* st = g.first<levelstyler>();
    const uint32_t a = st ? st->col_snail : 0x64FF64, b = st ? st->col_traps : 0x3232FF;
    // Blends the three colour bytes one by one. For the fixed colours the lowest byte goes from
    // 100 towards 255, and a third of the way gives 100 + 155 * 0.33, rounded to 151.
    auto mix = [](uint32_t x, uint32_t y, double t) {
        uint32_t out = 0;
        for (int sh = 0; sh <= 16; sh += 8) {
            const double cx = (x >> sh) & 0xFF, cy = (y >> sh) & 0xFF;
            out |= static_cast<uint32_t>(std::lround(cx + (cy - cx) * t)) << sh;
        }
        return out;
    };
    const SpriteId s = g.sprites.find(gl.save_pump_is_inverted ? list_sprite::marker_water : list_sprite::marker);
    if (s == no_sprite) return;
    // A saved value outside 0 to 3 is brought into range. The column stays centred on the screen:
    // difficulty 0 puts its marker at 540, and difficulty 3 puts them at 840, 640, 440 and 240.
    const int d = std::clamp(gl.save_difficulty, 0, 3);
    for (int k = 0; k <= d; ++k)
        g.draw().sprite_ext(s, 0, room_w - 200, room_h / 2 + 300 - 200 * k - 100 * (3 - d), 1, 1, 0, mix(a, b, 0.33),
                            0.3);
}

// ---------------------------------------------------------------- the root of the room `menu`

MenuRoot pause_menu_root(Game& g) {
    // Without a controller the answer is the touch root.
    const vk::persistent* c = controller(g);
    return c && c->pause_menu_list_root ? MenuRoot::list : MenuRoot::touch;
}

void set_pause_menu_root(Game& g, MenuRoot r) {
    if (vk::persistent* c = controller(g)) c->pause_menu_list_root = r == MenuRoot::list;
}

// Makes the menu kinds, their named fields, sprites and pages known to the game, and sets the code
// that fills the room `menu` when it starts.
void register_list_menu(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<menu_manager>("menu_manager");
    k.add<menu_instance>("menu_instance");
    k.field<menu_manager>("menu_not_interactable_or_quittable", &menu_manager::menu_not_interactable_or_quittable);
    k.field<menu_instance>("canCloseMenu", &menu_instance::canCloseMenu);
    k.field<menu_instance>("selectedItem", &menu_instance::selectedItem);
    register_list_menu_sprites(g);
    register_list_menu_pages(g);
    // Exactly one root stands in the room `menu`: the one the way in asked for.
    g.set_room_code("menu", [](Game& game) {
        if (pause_menu_root(game) == MenuRoot::list) {
            // The styler starts a room's play randomness afresh; the menu is no room of play, so the
            // paused room's generator goes on as it stood.
            const Rng play = game.rng;
            game.create_by_name("levelstyler", -10000, -10000, "Instances");
            game.rng = play;
            // The manager is created before the first page, so that page can already find it
            // through manager().
            game.create_depth<menu_manager>(0, 0, -90);
            game.create_by_name("menu_MAIN", 0, 0, "Instances");
        } else {
            game.create_depth<newMenu_controller>(0, 0, 100);
        }
        // The request holds for one visit. It is reset after it has been read, so the next way in
        // gets the touch root unless it asks for the list.
        set_pause_menu_root(game, MenuRoot::touch);
    });
}

}  // namespace vk
