#include "editor/editor_setup.hpp"

#include "core/services.hpp"
#include "editor/campaigns.hpp"
#include "editor/editor_console.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "editor/placeholders.hpp"
#include "editor/tools.hpp"

namespace vk {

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
    CoreServices& s = services(g);
    s.load_leveleditor_campaignlist = [](Game& game) { load_leveleditor_campaignlist(game); };
    s.editor_pause_key = [](Game& game) {
        level_editor* ed = the_level_editor(game);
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
    };
    s.editor_tools_window_open = [](Game& game) {
        level_editor* ed = the_level_editor(game);
        return ed && ed->tools_widnow_open;
    };
    s.editor_tools_window_tab = [](Game& game) {
        level_editor* ed = the_level_editor(game);
        return ed ? ed->tools_window_tab : 0;
    };
}

}  // namespace vk
