/*
 * Opens and closes the pause menu as a change of room, and runs the touch pages inside it.
 * open_close_pause_menu sets the paused room aside, remembers it in the persistent controller and
 * goes to the room `menu`; called again, it saves the settings and returns. In that room
 * newMenu_controller creates newMenu_Main, whose step works out which entries are enabled and then
 * passes the first touch to route_tap, route_hold or release. The pages write to Globals directly
 * or through the settings scripts. Taps are tested against boxes measured by layout, so layout has
 * to run before the first step.
 */
#include "menu/pause_menu.hpp"

#include <algorithm>
#include <cmath>

#include "ai/ai_general.hpp"
#include "core/auto_difficulty.hpp"
#include "core/exit_markers.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/persistent.hpp"
#include "core/rooms_with_files.hpp"
#include "core/save_game.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "core/sound_gain.hpp"
#include "frontend/frontend_setup.hpp"
#include "frontend/login_control.hpp"
#include "frontend/platform_services.hpp"
#include "input/touch_controls.hpp"
#include "loca/loca.hpp"
#include "menu/list_menu.hpp"
#include "menu/settings_scripts.hpp"
#include "player/player_fx.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "styling/quality.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

namespace {

constexpr const char* snd_click = "snd_click";
constexpr double gui_w = 1920, gui_h = 1080;

bool room_named(Game& g, RoomId r, std::string_view name) {
    // An id without a definition matches no name, so callers can pass `no_room` without a check of
    // their own.
    const RoomDef* d = g.room_def(r);
    return d && d->name == name;
}

RoomId room_before_menu(Game& g) {
    persistent* c = controller(g);
    return c ? c->roomBeforeMenu : no_room;
}

void clear_frame_input(Globals& gl) {
    // Used both on opening and on closing, so that the press that toggled the menu is not also
    // read as a jump, move or confirm by the objects of the next room. Buttons still held are
    // dealt with separately, by MakeInvalidTillReleased.
    gl.input_confirm_pressed = gl.input_cancel_pressed = false;
    gl.input_jump_pressed = gl.input_jump = false;
    gl.input_down = gl.input_down_pressed = false;
    gl.input_x = 0;
    gl.input_x_pressed = 0;
}

void ui_click(Game& g, double pitch) { play_fx(g, snd_click, 1, pitch); }

// The root of the room `menu` lets the menu close: a touch root or a list root whose flag is
// clear, and no list page that holds the menu open.
bool close_allowed(Game& g) {
    // Starts as false, so with neither root present the menu stays open. One root that allows
    // closing is enough. A list root without the flag field counts as allowing it.
    bool root_ok = false;
    if (const auto* t = g.first<newMenu_controller>(); t && !t->menu_not_interactable_or_quittable) root_ok = true;
    if (Instance* m = first_named(g, "menu_manager")) {
        const FieldDesc* f = g.kinds.find_field(m->kind(), "menu_not_interactable_or_quittable");
        if (!f || !f->get(*m).truthy()) root_ok = true;
    }
    if (!root_ok) return false;
    bool pages_ok = true;
    // The list pages are found by kind name; if that kind is not registered, they do not take
    // part. Otherwise a single page whose `canCloseMenu` is false blocks closing, while a page
    // without the field does not.
    KindId page = g.kinds.find("menu_instance");
    if (page != no_kind)
        g.each(page, [&](Instance& p) {
            const FieldDesc* f = g.kinds.find_field(p.kind(), "canCloseMenu");
            if (f && !f->get(p).truthy()) pages_ok = false;
        });
    return pages_ok;
}

// The widths and heights of texts in the menu's font.
double text_w(Game& g, const std::string& s) { return g.draw().string_width(s); }
double text_h(Game& g, const std::string& s) { return g.draw().string_height(s); }

MenuText measured(Game& g, std::string s, double x, double y, double xs, double ys) {
    MenuText t;
    // The text is measured before it is moved into the result, since `s` is empty or unspecified
    // afterwards. The two scales change only the size of the box, not the text.
    t.w = text_w(g, s) * xs;
    t.h = text_h(g, s) * ys;
    t.text = std::move(s);
    t.x = x;
    t.y = y;
    return t;
}

// The on-screen layout values of one control to their defaults.
void default_layout(double& offx, double& offy, double& trans, double& scale) {
    offx = offy = 0;
    trans = scale = 1;
}

void default_jump_layouts(Globals& gl) {
    // Both jump buttons appear in every control scheme, so choose_scheme resets them whichever
    // scheme is picked.
    default_layout(gl.CustomKey_Jump_OffsetX, gl.CustomKey_Jump_OffsetY, gl.CustomKey_Jump_Trans, gl.CustomKey_Jump_Scale);
    default_layout(gl.CustomKey_Big_Jump_OffsetX, gl.CustomKey_Big_Jump_OffsetY, gl.CustomKey_Big_Jump_Trans,
                   gl.CustomKey_Big_Jump_Scale);
}

}  // namespace

// ---------------------------------------------------------------- the toggle

void open_close_pause_menu(Game& g) {
    Globals& gl = g.state<Globals>();
    persistent* c = controller(g);
    // The controller holds the open flag and the room to return to; without it the call does
    // nothing. The audio device may also be absent, hence the check before each use.
    if (!c) return;
    AudioDevice* audio = g.sounds().device();
    // A room restart asked for in the frame the menu opened wins over the change to the menu: the
    // flag then names a menu that never came. It is cleared, so the menu opens again.
    if (c->inMainMenu && !in_room(g, "menu") && !g.room_change_pending()) {
        // With no room change pending, the menu can no longer be on its way. Flag, stored room,
        // key mode and sound go back to their closed state, and the code runs on into the branch
        // below, so this same call opens the menu.
        c->inMainMenu = false;
        c->roomBeforeMenu = no_room;
        mobile_key_menu_mode(g, false);
        if (audio) audio->resume_all();
    }
    if (!c->inMainMenu) {
        const RoomId menu = g.room_id("menu");
        // Tested before anything is changed, so a refusal leaves the game running as it was. It
        // also keeps the menu from being stored as its own room to return to.
        if (!g.room_def(menu) || g.room() == menu) {
            g.log("the pause menu found no room menu to open in");
            return;
        }
        // The pause action from a key or a gamepad button opens the list menu; the on-screen menu
        // key (touched, or clicked with the mouse) and every other way in open the touch menu.
        const KeyMap* keys = g.first<KeyMap>();
        // Without a KeyMap no on-screen key counts as touched, and the pause action alone decides
        // which root is used.
        const bool onscreen_key = keys && keys->isMenuPressed;
        set_pause_menu_root(g, !onscreen_key && gl.inputaction_pause_menu.GetPressed() ? MenuRoot::list : MenuRoot::touch);
        c->inMainMenu = true;
        // The player may be holding jump or right while pausing; the held button is ignored until
        // it is let go, so it does not act in the menu.
        gl.inputaction_jump.MakeInvalidTillReleased();
        gl.inputaction_move_right.MakeInvalidTillReleased();
        clear_frame_input(gl);
        // The order matters: the room is marked to be kept and its id stored while it is still the
        // current one, before goto_room asks for the change. The click comes after pause_all, or
        // it would be paused with the other sounds.
        g.set_room_aside(true);
        c->roomBeforeMenu = g.room();
        if (audio) audio->pause_all();
        g.goto_room(menu);
        ui_click(g, 1);
        mobile_key_menu_mode(g, true);
        return;
    }

    // The flag is cleared first and put back if closing is refused. A refused close therefore
    // changes nothing: no settings are saved, no sound resumes and the room stays.
    c->inMainMenu = false;
    if (!close_allowed(g)) {
        c->inMainMenu = true;
        return;
    }
    // Any of these may be the very button that closed the menu. Without this, a confirm that
    // shares a key with jump would make the player jump on return.
    for (InputAction* a : {&gl.inputaction_jump, &gl.inputaction_move_right, &gl.inputaction_pause_menu,
                           &gl.inputaction_move_left, &gl.inputaction_navigate_confirm, &gl.inputaction_navigate_up,
                           &gl.inputaction_navigate_down})
        a->MakeInvalidTillReleased();
    clear_frame_input(gl);
    // Many page handlers, such as the sliders and the colour scheme arrows, only write to Globals;
    // their values are saved here, on closing.
    services(g).save_settings(g);
    // A copy, because the stored room is cleared below.
    const RoomId back = c->roomBeforeMenu;
    // The menu's own room is never kept.
    g.set_room_aside(false);
    if (g.room_def(back)) g.goto_room(back);
    else g.log("the pause menu found no paused room to return to");
    // When the menu was opened from main_menu_dark, the on-screen keys stay in menu mode, since
    // that room is a menu as well.
    if (!room_named(g, back, "main_menu_dark")) mobile_key_menu_mode(g, false);
    c->roomBeforeMenu = no_room;
    if (audio) audio->resume_all();
    ui_click(g, 1);
}

// ---------------------------------------------------------------- the touch root

void newMenu_controller::create() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // The frame measures 1843.2 by 1026. It has to be set before newMenu_Main is created at the
    // end of this method, because that object's layout reads both values from here.
    bgFrameW = gui_w * 0.96;
    bgFrameH = gui_h * 0.95;
    // The room set aside no longer steps, so a rumble it started would have nothing to end it. The
    // connected pads are stopped first, then each slot of the input backend directly.
    vibrate_connected_pads(g, 0, 0);
    if (g.backend.input)
        for (int slot = 0; slot < gamepad_slots; ++slot) g.backend.input->set_vibration(slot, 0, 0);
    gl.coming_from_pause_menu = true;
    g.state<StylingGlobals>().levelstyler_colors_need_to_be_reloaded = true;
    menu_not_interactable_or_quittable = false;
    // Deeper than the 50 given to newMenu_Main below, so that backdrop and frame lie behind the
    // entries.
    depth = 100;
    g.create_depth<newMenu_Main>(0, 0, 50);
}

void newMenu_controller::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate& r = g.state<Globals>().ScreenAndGuiRate;
    const SpriteId back = g.sprites.find(menu_sprite::backdrop), frame = g.sprites.find(menu_sprite::frame);
    if (back != no_sprite) {
        const SpriteDef& s = g.sprites.get(back);
        // Scales the small picture to the whole screen: 1920 / 480 and 1080 / 270 both give 4. The
        // screen rate can only enlarge it further, as a rate below 1 would leave bare edges.
        d.sprite_ext(back, 0, gui_w / 2, gui_h / 2, gui_w / s.width * std::max(1.0, r.X), gui_h / s.height * std::max(1.0, r.Y),
                     0, 0xFFFFFF, 1);
    }
    if (frame != no_sprite)
        d.sprite_stretched(frame, 0, gui_w / 2 - bgFrameW / 2, gui_h / 2 - bgFrameH / 2, bgFrameW, bgFrameH);
}

// ---------------------------------------------------------------- the main object

double MenuSlider::value_at(double x) const {
    // The bar has a 2 pixel margin at each end. With x = 100, w = 204 and a maximum of 2, a touch
    // at 202 gives (202 - 102) / 200 = 0.5 and so the value 1. The lower limit of 1 on the divisor
    // prevents a division by zero for a bar that has no width yet, and the clamp lets a finger
    // slide past either end.
    const double f = (x - bar.x - 2) / std::max(1.0, bar.w - 4);
    return std::clamp(maximum * f, lowest, highest);
}

void newMenu_Main::create() {
    Game& g = game();
    const GuiRate& r = g.state<Globals>().ScreenAndGuiRate;
    // Both scales have to be set before layout, which multiplies the measured text sizes by them.
    fontScaleX = 2 * r.X;
    fontScaleY = 1.5 * r.Y;
    layout();
    custom_key_editor_init(g, custom_key);
}

void newMenu_Main::layout() {
    Game& g = game();
    // The font is chosen before any text is measured; widths taken in another font would give tap
    // boxes that do not match the drawn words.
    loca_use_font(g);
    const auto* root = g.first<newMenu_controller>();
    // Without a root the same factors as in newMenu_controller::create are used, so both places
    // have to change together.
    frameW = root ? root->bgFrameW : gui_w * 0.96;
    frameH = root ? root->bgFrameH : gui_h * 0.95;
    frameL = gui_w / 2 - frameW / 2;
    frameT = gui_h / 2 - frameH / 2;
    mainL = frameL + frameW * sideMenuListRate;
    mainT = frameT;
    mainW = frameW * mainMenuAreaRate;
    mainH = frameH;

    static constexpr const char* keys[4] = {"menu_continue", "menu_level_select", "menu_difficult_change",
                                            "menu_system_setting"};
    itemList.clear();
    // The list takes three quarters of the frame height, centred and split into four equal slots;
    // `posY` is the middle of a slot. With a frame height of 1026, H is 769.5, a slot is about
    // 192.4 high, and the entries sit at about 251, 444, 636 and 829.
    const double H = 0.75 * frameH;
    for (int k = 0; k < 4; ++k) {
        MenuItem it;
        it.index = k;
        it.name = loca_text(g, keys[k]);
        it.posX = frameL + 0.1 * frameW;
        it.posY = gui_h / 2 - H / 2 + H / 8 + k * H / 4;
        it.width = text_w(g, it.name) * fontScaleX;
        it.height = text_h(g, it.name) * fontScaleY;
        // A name too wide for the side column, less a margin of 40, is shrunk evenly in both
        // directions. With 320 available and a width of 400, `fit` is 0.8. The box shrinks too, so
        // the tap area keeps to the visible text.
        const double room = frameW * sideMenuListRate - 40;
        if (it.width > room) {
            it.fit = room / it.width;
            it.width *= it.fit;
            it.height *= it.fit;
        }
        // Level select starts greyed out; step decides anew in each frame whether it is enabled.
        it.isDisable = k == 1;
        itemList.push_back(std::move(it));
    }

    // The agreement links: right and bottom aligned in the frame's bottom-right corner.
    const double frameR = frameL + frameW, frameB = frameT + frameH;
    // All three texts are measured at position 0 first, because each position depends on the
    // widths of the texts to its right.
    agreement_user = measured(g, loca_text(g, "menu_user_agreement"), 0, 0, 1, 1);
    // The ideographic comma where the language's font has it; a middle dot elsewhere.
    agreement_separator = measured(g, loca_globals(g).setting_loca_text == "Simplified Chinese" ? " 、 " : " · ", 0, 0, 1, 1);
    agreement_privacy = measured(g, loca_text(g, "menu_privacy_agreement1"), 0, 0, 1, 1);
    // The row is built from right to left, with `x` as the middle of each text. For widths of 200,
    // 20 and 180, `right` is 60 inside the frame, and the middles lie 100, 210 and 310 to the left
    // of it.
    const double right = frameR - (agreement_user.w / 4 + 10);
    const double cy = frameB - (agreement_user.h + 10) - agreement_user.h / 2;
    agreement_user.x = right - agreement_user.w / 2;
    agreement_separator.x = right - agreement_user.w - agreement_separator.w / 2;
    agreement_privacy.x = right - agreement_user.w - agreement_separator.w - agreement_privacy.w / 2;
    agreement_user.y = agreement_separator.y = agreement_privacy.y = cy;

    layout_pages();
}

void newMenu_Main::run_click_sound() { ui_click(game(), 1.5); }

void newMenu_Main::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    const RoomId before = room_before_menu(g);

    // 1. Enabling.
    itemList[1].isDisable = itemList[2].isDisable = true;
    // Both entries are off at this point and are enabled only if the tests below allow it. The
    // tests look at the paused room, not the current one, which is the menu.
    allow_level_select = false;
    bool difficulty = !room_named(g, before, "S_BeforeFinalBoss") || gl.collected_light_with_unicorn_power;
    // Besides a suitable room, the player needs either the unlocked difficulty selection or
    // exploration mode.
    difficulty = difficulty && (gl.save_difficulty_selection_unlocked || gl.save_exploration_mode);
    for (const char* r : {"level_select_side", "level_editor", "level_editor_play_mode", "community_campaign_lvlselect",
                          "the_elevator"})
        if (room_named(g, before, r)) difficulty = false;
    itemList[2].isDisable = !difficulty;
    // An entry into a room whose content is not made yet stays greyed out: it would lead into an
    // empty black room.
    if (!room_named(g, before, "level_select") && !room_named(g, before, "main_menu_dark") &&
        room_has_file(g, level_select_after_menu(g))) {
        itemList[1].isDisable = false;
        allow_level_select = true;
        // In this room the entry can still be tapped, but leaving depends on the exits; an unset
        // value counts as closed. user then answers the tap with a beep instead of a room change.
        if (room_named(g, before, "SecretPump"))
            allow_level_select = gl.exits_in_this_level_are_available.value_or(false);
    }
    itemList[0].isDisable = itemList[3].isDisable = false;

    // An overlay of the platform (the notice board, a page it opened) takes the input while open,
    // the frame of a press that closes it included.
    PlatformServices& ps = platform_services(g);
    // The state is read before poll as well, because poll may be what closes the overlay. release
    // ends a slider drag that the overlay interrupted.
    const bool overlay_was_open = ps.overlay_open(g);
    ps.poll(g);
    if (overlay_was_open || ps.overlay_open(g)) {
        release();
        return;
    }

    const TouchPoint& t = g.input().touch[0];
    // 2. The layout editor takes every touch while it is open.
    if (custom_key.startCustomKeyMode) {
        // While the editor is open no tap, hold or release of the pages runs, and the menu's hold
        // flag simply follows the editor's.
        custom_key_editor_frame(g, custom_key);
        startCheckHold = custom_key.startCheckHold;
        return;
    }
    // 3. A tap; 4. a hold; 5. the release.
    if (t.pressed) route_tap(t.gui_x, t.gui_y);
    // A new press is also down, so a tap that arms a slider moves it to the finger in the same
    // frame. Without a finger release runs in each frame, which does no harm because its flags are
    // already clear.
    if (t.down) {
        if (startCheckHold) route_hold(t.gui_x, t.gui_y);
    } else {
        release();
    }
}

void newMenu_Main::route_tap(double x, double y) {
    // The links are tested on every page and do not use up the tap, which goes on to the entries
    // and the page.
    step_agreement_links(x, y);
    for (int k = 0; k < 4; ++k) {
        MenuItem& it = itemList[static_cast<size_t>(k)];
        // The selected entry is skipped, so a second tap on it neither clicks nor runs its action
        // again.
        if (it.isDisable || k == selectedIndex) continue;
        if (std::fabs(x - it.posX) > it.width / 2 || std::fabs(y - it.posY) > it.height / 2) continue;
        if (selectedIndex >= 0) itemList[static_cast<size_t>(selectedIndex)].isSelected = false;
        selectedIndex = k;
        it.isSelected = true;
        user(k);
        run_click_sound();
        break;
    }
    // `selectedIndex` may have changed just above, so the same tap is also tested against the page
    // it has opened. -1 means that nothing is selected yet; entry 0 has no page of its own.
    switch (selectedIndex) {
    case -1: step_default(x, y); break;
    case 1: step_level_select(x, y); break;
    case 2: step_diffcult_change(x, y); break;
    case 3:
        switch (systemSettingTabIndex) {
        case 0: step_system_game(x, y); break;
        case 1: step_system_graph(x, y); break;
        case 2: step_system_sound(x, y); break;
        default: step_system_other(x, y); break;
        }
        break;
    default: break;
    }
}

void newMenu_Main::route_hold(double x, double y) {
    // The selected entry needs no check: each handler acts only on its own hold flags, which are
    // set by a tap on a slider and cleared on release.
    switch (systemSettingTabIndex) {
    case 0: step_system_game_hold(x, y); break;
    case 1: step_system_graph_hold(x, y); break;
    case 2: step_system_sound_hold(x, y); break;
    default: step_system_other_hold(x, y); break;
    }
}

void newMenu_Main::release() {
    Game& g = game();
    // The test sounds have to come before the flags are cleared, as the flags tell which slider
    // was dragged. Each plays once per drag, at the volume just chosen.
    if (sysSound_step_IsCheckHoldMain) play_master_test_sounds(g);
    if (sysSound_step_IsCheckHoldMusic) play_music_test_sound(g);
    if (sysSound_step_IsCheckHoldSound) play_fx_test_sound(g);
    if (sysSound_step_IsCheckHoldVoice) play_voice_test_sound(g);
    sysGame_setting_IsCheckHoldGameSpeed = false;
    sysGrap_step_IsCheckHoldOpactiy = sysGrap_step_IsCheckHoldScreenshake = false;
    sysSound_step_IsCheckHoldMain = sysSound_step_IsCheckHoldMusic = sysSound_step_IsCheckHoldSound =
        sysSound_step_IsCheckHoldVoice = false;
    sysOther_step_IsCheckHoldSubTSize = false;
    startCheckHold = false;
}

void newMenu_Main::user(int n) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    auto clear_level_select = [this] {
        // Removes the marks of the level select page, so that they do not show when the player
        // comes back to it from another entry.
        beTouchLevelSelectAndNotAllow = lvSelect_draw_lvSelectSelected = lvSelect_draw_EasterEggsSelected = false;
    };
    switch (n) {
    case 0:
        // The menu closes ten steps later, through on_alarm, which leaves time for the click and
        // the selection to be noticed. The game is saved at once, not when the alarm runs out.
        alarm[0] = 10;
        save_game(g);
        clear_level_select();
        break;
    case 1:
        // With this flag set the entry only opens its page, where step_level_select offers two
        // destinations.
        if (gl.EasterEggsLevelEnable) break;
        if (allow_level_select) {
            alarm[1] = 10;
            save_game(g);
        } else {
            // A refused tap gives a beep and sets a flag for the page, instead of starting the
            // alarm.
            play_beep_sound(g);
            beTouchLevelSelectAndNotAllow = true;
        }
        break;
    case 2:
    case 3: clear_level_select(); break;
    default: break;
    }
}

void newMenu_Main::on_alarm(int n) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    switch (n) {
    // This goes through the same toggle as the pause key, so a root or page that holds the menu
    // open can still refuse it.
    case 0: open_close_pause_menu(g); break;
    case 1: go_to_level_select(g); break;
    case 2:
        run_click_sound();
        // These flags are set only now, right before the room change, and not when the button is
        // tapped.
        gl.coming_from_pause_menu = g.state<StylingGlobals>().levelstyler_colors_need_to_be_reloaded = true;
        gl.deathCountDisable = gl.EasterEggsLevelEnable = true;
        go_to_frustration_room(g);
        break;
    default: break;
    }
}

void newMenu_Main::step_agreement_links(double x, double y) {
    Game& g = game();
    if (agreement_user.hit(x, y)) url_to_user_agreement(g);
    else if (agreement_privacy.hit(x, y)) url_to_privacy_agreement(g);
}

// ---------------------------------------------------------------- default, level select, difficulty

void newMenu_Main::step_default(double x, double y) {
    Game& g = game();
    for (size_t k = 0; k < def_buttons.size(); ++k) {
        if (!def_buttons[k].hit(x, y)) continue;
        // The case numbers follow the order of `def_buttons`; a button moved in that array needs
        // its case moved as well.
        switch (k) {
        case 0: move_to_reserve(g); break;
        case 1: move_to_notice(g); break;
        case 2: move_to_discussion(g); break;
        default: join_qq_group(g); break;
        }
        run_click_sound();
        return;
    }
}

void newMenu_Main::step_level_select(double x, double y) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // Without the flag the tap on the entry has already done the work in user, and the page has
    // nothing to react to.
    if (!gl.EasterEggsLevelEnable) return;
    if (lvSelect_back.hit(x, y)) {
        lvSelect_draw_lvSelectSelected = true;
        lvSelect_draw_EasterEggsSelected = false;
        // The same rule as in user: leave after ten steps if allowed, otherwise beep and set the
        // flag.
        if (allow_level_select) {
            alarm[1] = 10;
            save_game(g);
            run_click_sound();
        } else {
            play_beep_sound(g);
            beTouchLevelSelectAndNotAllow = true;
        }
    } else if (lvSelect_easter.hit(x, y) && !room_named(g, room_before_menu(g), "AngerManagementRoom") &&
               room_has_file(g, g.room_id("AngerManagementRoom"))) {
        // Reached only if the paused room is not AngerManagementRoom already and that room has a
        // file; otherwise the tap is ignored without a sound.
        lvSelect_draw_lvSelectSelected = false;
        lvSelect_draw_EasterEggsSelected = true;
        alarm[2] = 10;
        save_game(g);
        run_click_sound();
    }
}

void newMenu_Main::step_diffcult_change(double x, double y) {
    Game& g = game();
    for (int i = 0; i < 4; ++i) {
        const DifficultyRow& r = difChange_draw_array[static_cast<size_t>(i)];
        if (x < r.x || x > r.x + r.w || y < r.y || y > r.y + r.h) continue;
        // The rows run from the highest difficulty down: row 0 sets 3 and row 3 sets 0. Unlike the
        // list entries, a row is stored by its top-left corner.
        set_difficulty(g, 3 - i);
        run_click_sound();
        return;
    }
}

// ---------------------------------------------------------------- settings: tab bar and game tab

bool newMenu_Main::check_system_tab_touch(double x, double y) {
    // Each settings tab asks this first and stops on true, so a tap that switches tabs cannot also
    // hit a widget of the old tab.
    for (int k = 0; k < 4; ++k) {
        if (!tabs[static_cast<size_t>(k)].hit(x, y)) continue;
        systemSettingTabIndex = k;
        run_click_sound();
        return true;
    }
    return false;
}

void newMenu_Main::choose_scheme(int scheme) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // Tapping the scheme in use changes nothing, which keeps a layout the player has customised.
    if (gl.setting_mobile_control == scheme) return;
    set_mobile_control(g, scheme);
    run_click_sound();
    // A new scheme starts from its default layout. Only its own controls and the jump buttons are
    // reset; offsets stored for the other schemes stay until they are chosen.
    gl.CustomKeyEnable = false;
    switch (scheme) {
    case 0:
        default_layout(gl.CustomKey_Fixed_Joysick_OffsetX, gl.CustomKey_Fixed_Joysick_OffsetY,
                       gl.CustomKey_Fixed_Joysick_Trans, gl.CustomKey_Fixed_Joysick_Scale);
        break;
    case 1:
        default_layout(gl.CustomKey_Moved_Joysick_OffsetX, gl.CustomKey_Moved_Joysick_OffsetY,
                       gl.CustomKey_Moved_Joysick_Trans, gl.CustomKey_Moved_Joysick_Scale);
        break;
    default:
        default_layout(gl.CustomKey_Left_Btn_OffsetX, gl.CustomKey_Left_Btn_OffsetY, gl.CustomKey_Left_Btn_Trans,
                       gl.CustomKey_Left_Btn_Scale);
        default_layout(gl.CustomKey_Right_Btn_OffsetX, gl.CustomKey_Right_Btn_OffsetY, gl.CustomKey_Right_Btn_Trans,
                       gl.CustomKey_Right_Btn_Scale);
        break;
    }
    default_jump_layouts(gl);
}

void newMenu_Main::step_system_game(double x, double y) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (check_system_tab_touch(x, y)) return;
    for (int k = 0; k < 3; ++k)
        if (sysGame_schemes[static_cast<size_t>(k)].hit(x, y)) {
            choose_scheme(k);
            return;
        }
    for (size_t k = 0; k < sysGame_switches.size(); ++k) {
        if (!sysGame_switches[k].box.hit(x, y)) continue;
        // The numbers follow the order of `sysGame_switches`. Each setter receives the opposite of
        // the current value; the last switch has no setter and is flipped in Globals.
        switch (k) {
        case 0: set_autodifficulty(g, !gl.save_auto_difficulty); break;
        case 1: set_sr_fps_counter(g, !gl.setting_speedrun_show_fps); break;
        case 2: set_sr_timer_game(g, !gl.setting_speedrun_timer_game); break;
        case 3: set_sr_training_mode(g, !gl.save_speedrun_training_mode); break;
        case 4: set_ai_predictions(g, !gl.setting_show_ai_predictions); break;
        default: gl.save_fixed_jump_height = !gl.save_fixed_jump_height; break;
        }
        run_click_sound();
        return;
    }
    if (sysGame_speed.bar.hit(x, y)) {
        // The tap only arms the drag. The value is written by step_system_game_hold, which step
        // calls in the same frame and for as long as the finger stays down.
        startCheckHold = sysGame_setting_IsCheckHoldGameSpeed = true;
        run_click_sound();
        return;
    }
    if (sysGame_reset.hit(x, y)) {
        reset_game_tab();
        run_click_sound();
        return;
    }
    if (sysGame_custom_button.hit(x, y)) {
        custom_key_editor_open(g, custom_key);
        run_click_sound();
    }
}

void newMenu_Main::step_system_game_hold(double x, double) {
    if (sysGame_setting_IsCheckHoldGameSpeed) apply_game_speed(game(), sysGame_speed.value_at(x));
}

void newMenu_Main::reset_game_tab() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // Goes back to the two buttons, scheme 2. Unlike choose_scheme, this also clears the stored
    // layouts of all the schemes.
    set_mobile_control(g, 2);
    set_autodifficulty(g, true);
    set_sr_fps_counter(g, false);
    set_sr_timer_game(g, false);
    set_sr_training_mode(g, false);
    set_ai_predictions(g, false);
    gl.save_fixed_jump_height = false;
    apply_game_speed(g, 1);
    gl.CustomKeyEnable = false;
    default_layout(gl.CustomKey_Fixed_Joysick_OffsetX, gl.CustomKey_Fixed_Joysick_OffsetY,
                   gl.CustomKey_Fixed_Joysick_Trans, gl.CustomKey_Fixed_Joysick_Scale);
    default_layout(gl.CustomKey_Moved_Joysick_OffsetX, gl.CustomKey_Moved_Joysick_OffsetY,
                   gl.CustomKey_Moved_Joysick_Trans, gl.CustomKey_Moved_Joysick_Scale);
    default_layout(gl.CustomKey_Left_Btn_OffsetX, gl.CustomKey_Left_Btn_OffsetY, gl.CustomKey_Left_Btn_Trans,
                   gl.CustomKey_Left_Btn_Scale);
    default_layout(gl.CustomKey_Right_Btn_OffsetX, gl.CustomKey_Right_Btn_OffsetY, gl.CustomKey_Right_Btn_Trans,
                   gl.CustomKey_Right_Btn_Scale);
    default_jump_layouts(gl);
}

// ---------------------------------------------------------------- graphics tab

void newMenu_Main::step_system_graph(double x, double y) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (check_system_tab_touch(x, y)) return;
    if (sysGrap_arrow_left.hit(x, y)) {
        gl.setting_color_scheme -= 1;
        // The schemes run from 1 to 5 and wrap at both ends: 1 steps back to 5, and 5 steps on to
        // 1. The range matches the five previews painted at start-up.
        if (gl.setting_color_scheme < 1) gl.setting_color_scheme = 5;
        run_click_sound();
        return;
    }
    if (sysGrap_arrow_right.hit(x, y)) {
        gl.setting_color_scheme += 1;
        if (gl.setting_color_scheme > 5) gl.setting_color_scheme = 1;
        run_click_sound();
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (sysGrap_pp_buttons[static_cast<size_t>(k)].hit(x, y)) {
            // The button's index is itself the level that is set, so the order of the buttons
            // carries meaning; the particle buttons below work alike.
            set_post_processing(g, k);
            run_click_sound();
            return;
        }
    for (int k = 0; k < 4; ++k)
        if (sysGrap_vd_buttons[static_cast<size_t>(k)].hit(x, y)) {
            set_particles(g, k);
            run_click_sound();
            return;
        }
    if (sysGrap_opacity.bar.hit(x, y)) {
        startCheckHold = sysGrap_step_IsCheckHoldOpactiy = true;
        run_click_sound();
        return;
    }
    // The two switches toggle silently.
    if (sysGrap_stay_back.box.hit(x, y)) {
        gl.setting_squid_stay_in_background = !gl.setting_squid_stay_in_background;
        return;
    }
    if (sysGrap_facial.box.hit(x, y)) {
        gl.setting_squid_facial_expressions = !gl.setting_squid_facial_expressions;
        return;
    }
    if (sysGrap_shake.bar.hit(x, y)) {
        startCheckHold = sysGrap_step_IsCheckHoldScreenshake = true;
        run_click_sound();
        return;
    }
    if (sysGrap_reset.hit(x, y)) {
        reset_graphics_tab();
        run_click_sound();
    }
}

void newMenu_Main::step_system_graph_hold(double x, double) {
    Globals& gl = game().state<Globals>();
    // Only the slider that was tapped has its flag set, so a drag that strays over the other one
    // does not change it.
    if (sysGrap_step_IsCheckHoldOpactiy) gl.setting_squid_opacity = sysGrap_opacity.value_at(x);
    if (sysGrap_step_IsCheckHoldScreenshake) gl.setting_screenshake = sysGrap_shake.value_at(x);
}

void newMenu_Main::reset_graphics_tab() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    gl.setting_color_scheme = 2;
    set_post_processing(g, 0);
    set_particles(g, 1);
    gl.setting_squid_opacity = 1;
    gl.setting_squid_stay_in_background = false;
    gl.setting_squid_facial_expressions = true;
    gl.setting_screenshake = 1;
}

// ---------------------------------------------------------------- sound tab

void newMenu_Main::step_system_sound(double x, double y) {
    if (check_system_tab_touch(x, y)) return;
    // Slider k arms flag k in the order master, music, effects, voice. step_system_sound_hold
    // lists its values and flags in the same order, and the lists have to stay in step.
    bool* flags[4] = {&sysSound_step_IsCheckHoldMain, &sysSound_step_IsCheckHoldMusic, &sysSound_step_IsCheckHoldSound,
                      &sysSound_step_IsCheckHoldVoice};
    for (size_t k = 0; k < 4; ++k)
        if (sysSound_sliders[k].bar.hit(x, y)) {
            startCheckHold = *flags[k] = true;
            run_click_sound();
            return;
        }
    if (sysSound_reset.hit(x, y)) {
        reset_sound_tab();
        run_click_sound();
    }
}

void newMenu_Main::step_system_sound_hold(double x, double) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // Pointers into Globals let one loop write whichever volume is being dragged.
    double* values[4] = {&gl.setting_volume_master, &gl.setting_volue_music, &gl.setting_volue_fx,
                         &gl.setting_volue_voice};
    const bool flags[4] = {sysSound_step_IsCheckHoldMain, sysSound_step_IsCheckHoldMusic, sysSound_step_IsCheckHoldSound,
                           sysSound_step_IsCheckHoldVoice};
    for (size_t k = 0; k < 4; ++k) {
        if (!flags[k]) continue;
        *values[k] = sysSound_sliders[k].value_at(x);
        // The voice volume acts per sound as its gain is set; the others through the group gains.
        if (k < 3) apply_volumes(g);
    }
}

void newMenu_Main::reset_sound_tab() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    gl.setting_volume_master = gl.setting_volue_music = gl.setting_volue_fx = gl.setting_volue_voice = 1;
    // The group gains do not follow the fields by themselves, so they are applied once after all
    // four are set.
    apply_volumes(g);
}

// ---------------------------------------------------------------- other tab

void newMenu_Main::step_system_other(double x, double y) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (check_system_tab_touch(x, y)) return;
    for (int k = 0; k < 4; ++k)
        if (sysOther_buttons[static_cast<size_t>(k)].hit(x, y)) {
            // As on the graphics tab, the button's index is the value that is passed on.
            set_subtitle(g, k);
            run_click_sound();
            return;
        }
    if (sysOther_size.bar.hit(x, y)) {
        startCheckHold = sysOther_step_IsCheckHoldSubTSize = true;
        run_click_sound();
        return;
    }
    if (sysOther_user_link.hit(x, y)) {
        url_to_user_agreement(g);
        run_click_sound();
        return;
    }
    if (sysOther_privacy_link.hit(x, y)) {
        url_to_privacy_agreement(g);
        run_click_sound();
        return;
    }
    if (sysOther_reset.hit(x, y)) {
        reset_other_tab();
        run_click_sound();
    }
    (void)gl;
}

void newMenu_Main::step_system_other_hold(double x, double) {
    // Written on each frame of the drag, so the stored size follows the finger.
    if (sysOther_step_IsCheckHoldSubTSize) game().state<Globals>().setting_subtitle_size = sysOther_size.value_at(x);
}

void newMenu_Main::reset_other_tab() {
    Globals& gl = game().state<Globals>();
    gl.setting_subtitles = 3;
    gl.auto_subtitle_target_pos = 2;
    gl.setting_subtitle_size = 1;
}

// ---------------------------------------------------------------- the room

namespace {

// The menus seam with the pause menu, over the start screen's part.
class PauseMenus : public FrontendMenus {
public:
    // The `vk::` is needed: inside the class the plain name means this method, which would call
    // itself without end.
    void open_close_pause_menu(Game& g) override { vk::open_close_pause_menu(g); }
    void list_menu_relayout(Game& g) override { vk::list_menu_relayout(g); }
};

}  // namespace

void register_pause_menu(Game& g) {
    // Replaces whatever menus object the seam held. Calls that PauseMenus does not override still
    // reach FrontendMenus.
    seams(g).menus = std::make_unique<PauseMenus>();
    register_pause_menu_sprites(g);
    KindRegistry& k = g.kinds;
    k.add<newMenu_controller>("newMenu_controller");
    k.add<newMenu_Main>("newMenu_Main");
    // close_allowed reads the touch root's flag as a member, but fields registered here can also
    // be found by name, as it does for the list root. The strings therefore have to stay as they
    // are.
    k.field<newMenu_controller>("menu_not_interactable_or_quittable",
                                &newMenu_controller::menu_not_interactable_or_quittable);
    k.field<newMenu_Main>("selectedIndex", &newMenu_Main::selectedIndex);
    k.field<newMenu_Main>("systemSettingTabIndex", &newMenu_Main::systemSettingTabIndex);
    k.field<newMenu_Main>("allow_level_select", &newMenu_Main::allow_level_select);
    register_settings_scripts(g);
    register_list_menu(g);
}

}  // namespace vk
