/*
 * Lets a test replace the voice lines, the editor, the menus or the fonts of a game with an object
 * whose answers it chooses. The test calls install_fake for one of the structs, which puts the
 * object into the game's Seams, and then assigns lambdas to the function members of the reference
 * it gets back. From then on a virtual call made through the seam lands in an override, which
 * hands its arguments to the matching member. Members can be set, changed or emptied between
 * calls, because the override looks at them anew on every call.
 */
#pragma once
// Stand-ins of the subsystems that are reached through core/seams.hpp, for tests that watch the
// calls: each call goes to the test's function when one is set, else to the null implementation.
#include <functional>
#include <memory>
#include <string>

#include "core/seams.hpp"

namespace vk::test {

// The expansion stops after `Base::`, so the call written behind the macro completes the false
// branch: `return play ? play(g, k, i) : Base::aivl_play(g, k, i);`. The qualified name switches
// off virtual dispatch; without it the override would call itself endlessly. A struct that uses
// the macro must therefore define Base, and the member must return what the seam's method returns.
// For the void methods both branches are void expressions, which a void function may return.
#define VK_FAKE_CALL(fn, ...) return fn ? fn(__VA_ARGS__) : Base::
struct FakeVoice : VoiceLines {
    using Base = VoiceLines;
    std::function<bool(Game&, const std::string&, int)> play;
    std::function<bool(Game&, const std::string&, int, int)> play_random;
    std::function<void(Game&, const std::string&, int)> play_queue;
    std::function<void(Game&)> event_death, event_win, event_level_start;
    std::function<void(Game&, int)> event_auto_difficulty_change, event_manual_difficulty_change;

    // True even while no function is set, so code that asks sees the subsystem as present although
    // its calls still end in the base class.
    bool built() const override { return true; }
    bool aivl_play(Game& g, const std::string& k, int i) override {
        VK_FAKE_CALL(play, g, k, i) aivl_play(g, k, i);
    }
    bool aivl_play_random(Game& g, const std::string& k, int i, int n) override {
        VK_FAKE_CALL(play_random, g, k, i, n) aivl_play_random(g, k, i, n);
    }
    void aivl_play_queue(Game& g, const std::string& k, int i) override {
        VK_FAKE_CALL(play_queue, g, k, i) aivl_play_queue(g, k, i);
    }
    void aivl_event_death(Game& g) override { VK_FAKE_CALL(event_death, g) aivl_event_death(g); }
    void aivl_event_win(Game& g) override { VK_FAKE_CALL(event_win, g) aivl_event_win(g); }
    void aivl_event_level_start(Game& g) override { VK_FAKE_CALL(event_level_start, g) aivl_event_level_start(g); }
    void aivl_event_auto_difficulty_change(Game& g, int d) override {
        VK_FAKE_CALL(event_auto_difficulty_change, g, d) aivl_event_auto_difficulty_change(g, d);
    }
    void aivl_event_manual_difficulty_change(Game& g, int d) override {
        VK_FAKE_CALL(event_manual_difficulty_change, g, d) aivl_event_manual_difficulty_change(g, d);
    }
};

struct FakeEditor : EditorSeam {
    using Base = EditorSeam;
    std::function<void(Game&)> load_campaignlist, save_current_level, relocalize;
    std::function<void(Game&, bool)> play_current_level;
    std::function<bool(Game&)> pause_key, tools_window_open;
    std::function<int(Game&)> tools_window_tab;
    std::function<std::string(Game&)> level_name;

    bool built() const override { return true; }
    void load_leveleditor_campaignlist(Game& g) override {
        VK_FAKE_CALL(load_campaignlist, g) load_leveleditor_campaignlist(g);
    }
    void leveleditor_play_current_level(Game& g, bool s) override {
        VK_FAKE_CALL(play_current_level, g, s) leveleditor_play_current_level(g, s);
    }
    void leveleditor_save_current_level(Game& g) override {
        VK_FAKE_CALL(save_current_level, g) leveleditor_save_current_level(g);
    }
    bool editor_pause_key(Game& g) override { VK_FAKE_CALL(pause_key, g) editor_pause_key(g); }
    // The window's state and its tab are separate functions, so a test that needs an open window
    // on a given tab sets both.
    bool editor_tools_window_open(Game& g) override { VK_FAKE_CALL(tools_window_open, g) editor_tools_window_open(g); }
    int editor_tools_window_tab(Game& g) override { VK_FAKE_CALL(tools_window_tab, g) editor_tools_window_tab(g); }
    std::string editor_level_name(Game& g) override { VK_FAKE_CALL(level_name, g) editor_level_name(g); }
    void relocalize_properties(Game& g) override { VK_FAKE_CALL(relocalize, g) relocalize_properties(g); }
};

struct FakeMenus : MenuSeam {
    using Base = MenuSeam;
    std::function<void(Game&)> pause_menu, credits_quit;
    std::function<bool(Game&)> game_starting;

    bool built() const override { return true; }
    void open_close_pause_menu(Game& g) override { VK_FAKE_CALL(pause_menu, g) open_close_pause_menu(g); }
    bool start_screen_game_starting(Game& g) override {
        VK_FAKE_CALL(game_starting, g) start_screen_game_starting(g);
    }
    void quit_credits(Game& g) override { VK_FAKE_CALL(credits_quit, g) quit_credits(g); }
};

struct FakeFonts : FontSeam {
    using Base = FontSeam;
    std::function<void(Game&)> use, load;

    bool built() const override { return true; }
    void use_text_font(Game& g) override { VK_FAKE_CALL(use, g) use_text_font(g); }
    void load_correct_font(Game& g) override { VK_FAKE_CALL(load, g) load_correct_font(g); }
};
#undef VK_FAKE_CALL

// Installs a fresh stand-in and answers it, for the test to set its functions.
template <class Fake>
Fake& install_fake(Game& g) {
    auto f = std::make_unique<Fake>();
    // Taken before the move, since `f` is empty afterwards. The reference stays good only as long
    // as the seam keeps this object.
    Fake& out = *f;
    Seams& s = seams(g);
    // The slot is chosen by base class at compile time, and the branches not taken are discarded,
    // so assignments to slots of another type are never compiled. A type that derives from none of
    // the three named bases goes to the fonts slot.
    if constexpr (std::is_base_of_v<VoiceLines, Fake>) s.voice = std::move(f);
    else if constexpr (std::is_base_of_v<EditorSeam, Fake>) s.editor = std::move(f);
    else if constexpr (std::is_base_of_v<MenuSeam, Fake>) s.menus = std::move(f);
    else s.fonts = std::move(f);
    return out;
}

}  // namespace vk::test
