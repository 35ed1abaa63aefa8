#pragma once
#include <memory>
#include <set>
#include <string>

#include "runtime/game.hpp"

namespace vk {

// Where the lower subsystems reach a subsystem above them: one interface per providing subsystem.
// Each interface's own bodies are its null implementation: they answer the default and write one
// line per call name to game.log ("not built: voice lines: aivl_play"), so a call into a subsystem
// that is missing shows in the log instead of vanishing. The providing subsystem derives from the
// interface, overrides `built` and the calls, and installs its object at setup:
//
//     seams(g).voice = std::make_unique<SquidVoice>();
//
// Calls run synchronously inside the operation that makes them, in that operation's frame phase.
class Seam {
public:
    explicit Seam(const char* subsystem) : subsystem_(subsystem) {}
    virtual ~Seam() = default;
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    // True for a provider's implementation, false for the null one.
    virtual bool built() const { return false; }
    const char* subsystem() const { return subsystem_; }

protected:
    // The null implementation's one line per call name.
    void not_built(Game& g, const char* call);

private:
    const char* subsystem_;
    std::set<std::string> logged_;
};

// Squid's voice lines and its comments on events.
class VoiceLines : public Seam {
public:
    VoiceLines() : Seam("voice lines") {}
    // Plays a line once per save; true when it played.
    virtual bool aivl_play(Game& g, const std::string& key, int importance);
    // Tries `count` numbered variants of key.
    virtual bool aivl_play_random(Game& g, const std::string& key, int importance, int count);
    // With allow_more_than_once true a key may repeat.
    virtual bool aivl_play_ext(Game& g, const std::string& key, int importance, bool allow_more_than_once);
    // A line queued after the one that plays.
    virtual void aivl_play_queue(Game& g, const std::string& key, int importance);
    virtual bool aivl_has_played(Game& g, const std::string& key);
    // Comments on a death (reads `last_death_by` and its companions), a plain win, a level start.
    virtual void aivl_event_death(Game& g);
    virtual void aivl_event_win(Game& g);
    virtual void aivl_event_level_start(Game& g);
    // An automatic difficulty change before it happens: -1 down at a death, +1 up after a quick win.
    virtual void aivl_event_auto_difficulty_change(Game& g, int direction);
    // A change the player made (new - old), after `save_difficulty` holds the new value.
    virtual void aivl_event_manual_difficulty_change(Game& g, int change);
};

// The level editor and its community campaigns.
class EditorSeam : public Seam {
public:
    EditorSeam() : Seam("level editor") {}
    virtual void load_leveleditor_campaignlist(Game& g);
    // The fade into a community level.
    virtual void fade_to_editor(Game& g, int index, bool next);
    // The next playable level index of the current campaign after `index`; -1 past the last.
    virtual int determine_next_level_index(Game& g, int index);
    // A level of the current campaign won in campaign play: its progress is marked and saved.
    virtual void campaign_level_won(Game& g, int index);
    // The portal of a community level select chose level `index`.
    virtual void community_portal_entered(Game& g, int index);
    // True while the editor and the community campaigns may not be used.
    virtual bool isnt_valid_state_for_editor(Game& g);
    // Plays the current level again from its file (saving it first when told), and saves it.
    virtual void leveleditor_play_current_level(Game& g, bool save_first);
    virtual void leveleditor_save_current_level(Game& g);
    // The pause key in the editor room: cancels a placement or deletion under way and closes the
    // tools window. True when it did any of that (the pause menu then stays shut).
    virtual bool editor_pause_key(Game& g);
    virtual bool editor_tools_window_open(Game& g);
    virtual int editor_tools_window_tab(Game& g);
    // The name of the campaign level played in `level_editor_play_mode`; null: that room's name.
    virtual std::string editor_level_name(Game& g);
    // Reloads the catalogue's property texts after the text language changed.
    virtual void relocalize_properties(Game& g);
};

// The start screens, the menus, the hat shop and the credits.
class MenuSeam : public Seam {
public:
    MenuSeam() : Seam("menus") {}
    // Opens or closes the pause menu (toggles `inMainMenu`).
    virtual void open_close_pause_menu(Game& g);
    // The start screen has begun to start the game (`start_screen.game_starting`).
    virtual bool start_screen_game_starting(Game& g);
    virtual void quit_credits(Game& g);
    // The comment dialog, at the switch into `S_01_lights` or `B_12_after_boss`.
    virtual void openCommentDialog(Game& g);
    // After a text language was applied: every page of the list menu measures itself again and
    // the open pages line up, each beside its parent.
    virtual void list_menu_relayout(Game& g);
};

// What a community campaign's level select gives one level's portal.
struct CommunityPortal {
    int level = 0;
    bool completed = false;
    std::string name, icon;
    int exploration_points = 0, exploration_points_collected = 0;
    bool locked = false;
};

// The story world: the hats the snail wears.
class WorldSeam : public Seam {
public:
    WorldSeam() : Seam("story world") {}
    // Gives a hub portal (`level_select_portal`) the fields of a community level.
    virtual void set_up_community_portal(Game& g, Instance& portal, const CommunityPortal& p);
    // Knocks off every worn hat and creates the equipped one on "Player_Eyes".
    virtual void spawn_correct_hat(Game& g);
    // True while a hat number without a hat (10 or 11) is stored; the level editor stays closed.
    virtual bool wearing_weird_hat(Game& g);
    // Leaves the credits room (the menus' pause key in `EndGameCredits` comes here).
    virtual void quit_credits(Game& g);
};

// The text language's fonts.
class FontSeam : public Seam {
public:
    FontSeam() : Seam("fonts") {}
    // Selects the text language's font for drawing; null: the packaged default font.
    virtual void use_text_font(Game& g);
    // Reloads the text language's font (after the credits, which draw in their own).
    virtual void load_correct_font(Game& g);
};

struct Seams {
    std::unique_ptr<VoiceLines> voice = std::make_unique<VoiceLines>();
    std::unique_ptr<EditorSeam> editor = std::make_unique<EditorSeam>();
    std::unique_ptr<MenuSeam> menus = std::make_unique<MenuSeam>();
    std::unique_ptr<FontSeam> fonts = std::make_unique<FontSeam>();
    std::unique_ptr<WorldSeam> world = std::make_unique<WorldSeam>();
};

inline Seams& seams(Game& g) { return g.state<Seams>(); }
inline VoiceLines& voice_lines(Game& g) { return *seams(g).voice; }
inline EditorSeam& editor_seam(Game& g) { return *seams(g).editor; }
inline MenuSeam& menu_seam(Game& g) { return *seams(g).menus; }
inline FontSeam& font_seam(Game& g) { return *seams(g).fonts; }
inline WorldSeam& world_seam(Game& g) { return *seams(g).world; }

}  // namespace vk
