#pragma once
// The list menu: the pause menu worked with keys, a gamepad, the mouse and touch alike. It shows a
// row of columns; each column is a page (a kind of `menu_instance`), a vertical list of entries.
// Confirming an entry runs its action, opens a child page in the next column, or both; leaving a
// page returns to the column on its left. Only the right-most page takes input; the pages left of
// it stay visible, greyed. The controller `menu_manager` samples the menu input every frame,
// scrolls the columns and locks the whole menu while a key is being bound.
//
// Pages take their input in their step, one action a frame, and draw what the step left: a tap is
// registered in the step of the frame it happens in and acted on in the next one.
#include <functional>
#include <string>
#include <vector>

#include "input/input_action.hpp"
#include "loca/loca_state.hpp"
#include "runtime/game.hpp"
#include "runtime/value.hpp"

namespace vk {

class menu_instance;

// A label or a tooltip: a text, a picture, or nothing.
struct MenuLabel {
    enum Kind { none, text, picture } kind = none;
    std::string str;
    SpriteId sprite = no_sprite;

    MenuLabel() = default;
    MenuLabel(std::string s) : kind(text), str(std::move(s)) {}
    MenuLabel(const char* s) : kind(text), str(s) {}
    static MenuLabel pic(SpriteId s) {
        MenuLabel l;
        l.kind = s == no_sprite ? none : picture;
        l.sprite = s;
        return l;
    }
    bool is_text() const { return kind == text; }
    bool is_picture() const { return kind == picture; }
};

// An entry's action or tooltip, called with the entry's argument, or with none (nullptr) when the
// argument is -1. An empty function stands for "none".
using MenuScript = std::function<void(menu_instance&, const Value*)>;
using MenuTooltip = std::function<MenuLabel(menu_instance&, const Value*)>;

// The argument that means "none".
inline Value menu_none() { return Value(-1); }
inline bool menu_is_none(const Value& v) { return v.is_real() && v.real() == -1; }

// The list menu's controller, one in the room `menu` beside the root page.
class menu_manager : public Instance {
public:
    bool menu_not_interactable_or_quittable = false;
    std::string level_name;
    int level_type = -1;

    void create() override;
    void begin_step() override;
    void step() override;
    void draw_gui() override;
};

// The list menu's shared scroll (`menu_offset_target`, `menu_offset`), one per game.
struct ListMenuState {
    double menu_offset_target = 0;
    double menu_offset = 0;
    // The last rebinding write failed: the rebinding page shows it (the bindings in force stay).
    bool keybinds_save_failed = false;
};

// The page base kind.
class menu_instance : public Instance {
public:
    // ---- the six parallel entry lists ----
    std::vector<MenuLabel> liMenuItemNames;
    std::vector<KindId> liMenuItemInstances;
    std::vector<MenuScript> liMenuItemScripts;
    std::vector<Value> liMenuItemScriptArguments;
    std::vector<MenuTooltip> liMenuItemTooltipScript;
    std::vector<Value> liMenuItemTooltipArgument;

    // ---- behaviour flags ----
    bool bExecuteScriptsOnSwitch = false;
    bool bExecuteScriptsOnConfirm = true;
    bool bExecuteScriptsOnExit = false;
    bool bExitSumbenuAfterConfirm = false;
    bool bAllowLoopingUpDown = true;
    std::function<void(menu_instance&)> scrExecuteScriptOnStart;
    bool bEnableUISounds = true;

    // ---- state ----
    int selectedItem = 0;
    Handle parent_menu;
    Handle child_menu;
    double startx = 0;
    double xspacing = 0;
    double yspacing = 150;
    double maxwidth_per_section = 550;
    bool frozen = false;
    bool currEnable = true;
    int cooldown = 0;
    int tooltip_cooldown = 0;
    bool tooltip_selected = false;
    int tapItemNum = -1;
    bool canCloseMenu = false;
    bool destroyed = false;
    double aalpha = 0;
    int time = 0;
    // Set by a page's first build, for pages that keep state across rebuilds.
    bool built_once = false;

    // ---- the page kind's operations ----
    // Appends the entries (user operation 0).
    virtual void build() {}
    // Computes xspacing and yspacing from the labels (user operation 1).
    virtual void measure();
    // Drawn before the entries (the difficulty markers, the unicorn), and after them in the GUI.
    virtual void draw_before_entries() {}
    virtual void draw_after_entries() {}
    // Runs at the start of each step, before input (the rebinding page listens here).
    virtual void page_step() {}

    // Appends one entry. A kind of no_kind opens nothing.
    void add(MenuLabel label, KindId child = no_kind, MenuScript script = {}, Value arg = menu_none(),
             MenuTooltip tooltip = {}, Value tooltip_arg = menu_none());
    size_t count() const { return liMenuItemNames.size(); }
    void clear_lists();
    // Clears the lists, then builds and measures.
    void rebuild();
    // Runs the selected entry's action.
    void menu_instance_execute_script();
    // Closes this page and makes its parent active; nothing on the root page.
    void exit_submenu();
    menu_instance* parent() const;
    menu_instance* child() const;
    menu_manager* manager() const;
    // The tooltip of the selected entry as it stands now.
    MenuLabel tooltip_now();

    // Where entry i stands (GUI units) and its drawn scale.
    double entry_x() const;
    double entry_y(size_t i) const;
    double label_scale(size_t i);
    // The tap rectangle of entry i.
    struct Rect {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    Rect entry_rect(size_t i);

    void create() override;
    void step() override;
    void draw_gui() override;
    void user(int n) override;
    void clean_up() override;

    void click(double pitch);

private:
    void handle_input();
    void register_taps();
    void confirm();
};

// ---- operations that pages bind to entries ----
void continue_game(Game& g);
void continue_with_unicorn_power(Game& g);
void set_difficulty_and_exit_submenu(menu_instance& page, int difficulty);
void new_game(Game& g);
void menu_play_credits(Game& g);
// Draws the column of difficulty markers.
void menu_show_difficulty_marker(Game& g);
// Leaves the menu for the level editor / the start screen.
void go_to_editor(Game& g);
void switch_save_slot(Game& g);

// Every live page of the list menu.
std::vector<menu_instance*> list_menu_pages(Game& g);
// Every page measures itself again, then five passes line each page up beside its parent.
void list_menu_relayout(Game& g);
// Every page clears its lists and builds them again (not measured).
void list_menu_rebuild_all(Game& g);

// Which root the room `menu` gets when it is entered next: the list menu's (keys and gamepads) or
// the touch menu's (the on-screen menu key, the mouse on it, and every other way in).
enum class MenuRoot { touch, list };
MenuRoot pause_menu_root(Game& g);
void set_pause_menu_root(Game& g, MenuRoot r);

// Registers the list menu's kinds, pictures and the root choice of the room `menu`. Runs at setup
// from register_pause_menu.
void register_list_menu(Game& g);
void register_list_menu_pages(Game& g);
void register_list_menu_sprites(Game& g);

// The list menu's painted pictures.
namespace list_sprite {
inline constexpr const char* arrow_up = "spr_lm_arrow_up";
inline constexpr const char* arrow_down = "spr_lm_arrow_down";
inline constexpr const char* expand = "spr_lm_expand";
inline constexpr const char* link_reserve = "spr_lm_link_reserve";       // 2 frames: lit, greyed
inline constexpr const char* link_discussion = "spr_lm_link_discussion";
inline constexpr const char* link_qq = "spr_lm_link_qq";
inline constexpr const char* badge_official = "spr_lm_badge_official";
inline constexpr const char* badge_community = "spr_lm_badge_community";
inline constexpr const char* badge_hidden = "spr_lm_badge_hidden";
inline constexpr const char* marker = "spr_lm_difficulty_marker";
inline constexpr const char* marker_water = "spr_lm_difficulty_marker_water";
inline constexpr const char* unicorn = "spr_lm_unicorn";
inline constexpr const char* question = "spr_lm_question";
}  // namespace list_sprite

}  // namespace vk
