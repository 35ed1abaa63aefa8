#include "editor/editor_setup.hpp"

#include "core/globals.hpp"
#include "core/seams.hpp"
#include "editor/campaigns.hpp"
#include "editor/community.hpp"
#include "editor/community_progress.hpp"
#include "editor/action_buttons.hpp"
#include "editor/editor_console.hpp"
#include "editor/level_editor.hpp"
#include "player/difficulty_shower.hpp"
#include "editor/level_file.hpp"
#include "editor/mod_hosting.hpp"
#include "editor/placeholders.hpp"
#include "editor/side_bar.hpp"
#include "editor/play_load.hpp"
#include "editor/tools.hpp"

namespace vk {

namespace {

// The editor's answers to the lower subsystems: playing the current level, the way back from the
// play room through the community transition, the next level, a campaign win's progress, the
// portals of the campaign level select and the editor's availability. The play room's level name
// keeps the null answer and its log line.
class LevelEditorSeam : public CatalogueEditorSeam {
public:
    bool built() const override { return true; }
    void load_leveleditor_campaignlist(Game& g) override { vk::load_leveleditor_campaignlist(g); }
    void leveleditor_save_current_level(Game& g) override { vk::leveleditor_save_current_level(g); }
    void leveleditor_play_current_level(Game& g, bool save_first) override {
        vk::leveleditor_play_current_level(g, save_first);
    }
    void fade_to_editor(Game& g, int index, bool next) override { vk::fade_to_editor(g, index, next); }
    int determine_next_level_index(Game& g, int index) override { return vk::determine_next_level_index(g, index); }
    void campaign_level_won(Game& g, int index) override { editor_savegames_mark_won(g, index); }
    void community_portal_entered(Game& g, int index) override {
        g.state<Globals>().currentCampaignLevelIndex = index;
        vk::fade_to_editor(g, index);
    }
    bool isnt_valid_state_for_editor(Game& g) override { return vk::isnt_valid_state_for_editor(g); }
    bool editor_pause_key(Game& g) override {
        level_editor* ed = the_level_editor(g);
        if (!ed) return false;
        if (ed->currently_using_placement_tool || ed->currently_using_deletion_tool) {
            ed->cancel_running_tool();
            return true;
        }
        if (ed->tools_widnow_open) {
            ed->tools_widnow_open = false;
            ed->play_full_tools_openclose_sound = true;
            return true;
        }
        return false;
    }
    bool editor_tools_window_open(Game& g) override {
        level_editor* ed = the_level_editor(g);
        return ed && ed->tools_widnow_open;
    }
    int editor_tools_window_tab(Game& g) override {
        level_editor* ed = the_level_editor(g);
        return ed ? ed->tools_window_tab : 0;
    }
};

}  // namespace

void register_level_editor(Game& g) {
    g.kinds.add<level_editor, Instance>("level_editor");
    g.kinds.add<mouse_controller, Instance>("mouse_controller");
    g.kinds.add<camera_control_level_editor, Instance>("camera_control_level_editor");
    g.kinds.add<level_editor_background, Instance>("level_editor_background");
}

void register_editor(Game& g) {
    register_placeholders(g);
    register_level_editor(g);
    register_level_file(g);
    register_editor_tools(g);
    register_editor_console(g);
    register_action_buttons(g);
    register_side_bar(g);
    register_play_load(g);
    register_community(g);
    register_mod_hosting(g);
    seams(g).editor = std::make_unique<LevelEditorSeam>();
    // The difficulty display of a played level shows whether this slot has completed it.
    editor_level_progress_hook(g).current_level_completed = [](Game& game) {
        return progress_flag(editor_savegames_getcurrentlevel(game), "completed");
    };
}

}  // namespace vk
