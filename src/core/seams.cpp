/*
 * Gives every seam call a fallback body for when no provider has overridden it. A call arrives
 * through an accessor such as voice_lines(g), and virtual dispatch picks either the provider's
 * override or the body here, which reports through Seam::not_built and returns a fixed answer. Two
 * bodies do more: MenuSeam::quit_credits passes the call on to the world seam, and
 * FontSeam::use_text_font still selects a font.
 */
#include "core/seams.hpp"

#include "runtime/draw.hpp"

namespace vk {

// insert() reports true only for a name that is new to the set, so a call repeated every frame
// logs one line. The set belongs to the seam object, so a newly installed one starts empty.
void Seam::not_built(Game& g, const char* call) {
    if (logged_.insert(call).second) g.log(std::string("not built: ") + subsystem_ + ": " + call);
}

// False tells the caller that nothing played. A provider that overrides only some calls inherits
// the other bodies, and those still log.
bool VoiceLines::aivl_play(Game& g, const std::string&, int) {
    not_built(g, "aivl_play");
    return false;
}
bool VoiceLines::aivl_play_random(Game& g, const std::string&, int, int) {
    not_built(g, "aivl_play_random");
    return false;
}
bool VoiceLines::aivl_play_ext(Game& g, const std::string&, int, bool) {
    not_built(g, "aivl_play_ext");
    return false;
}
void VoiceLines::aivl_play_queue(Game& g, const std::string&, int) { not_built(g, "aivl_play_queue"); }
bool VoiceLines::aivl_has_played(Game& g, const std::string&) {
    not_built(g, "aivl_has_played");
    return false;
}
void VoiceLines::aivl_event_death(Game& g) { not_built(g, "aivl_event_death"); }
void VoiceLines::aivl_event_win(Game& g) { not_built(g, "aivl_event_win"); }
void VoiceLines::aivl_event_level_start(Game& g) { not_built(g, "aivl_event_level_start"); }
void VoiceLines::aivl_event_auto_difficulty_change(Game& g, int) {
    not_built(g, "aivl_event_auto_difficulty_change");
}
void VoiceLines::aivl_event_manual_difficulty_change(Game& g, int) {
    not_built(g, "aivl_event_manual_difficulty_change");
}

void WorldSeam::set_up_community_portal(Game& g, Instance&, const CommunityPortal&) {
    not_built(g, "set_up_community_portal");
}
void EditorSeam::load_leveleditor_campaignlist(Game& g) { not_built(g, "load_leveleditor_campaignlist"); }
void EditorSeam::fade_to_editor(Game& g, int, bool) { not_built(g, "fade_to_editor"); }
// -1 is the same answer as past the last level, so a caller finds no level to go on to.
int EditorSeam::determine_next_level_index(Game& g, int) {
    not_built(g, "determine_next_level_index");
    return -1;
}
void EditorSeam::campaign_level_won(Game& g, int) { not_built(g, "campaign_level_won"); }
void EditorSeam::community_portal_entered(Game& g, int) { not_built(g, "community_portal_entered"); }
// True means the editor may not be used, so the fallback keeps it closed.
bool EditorSeam::isnt_valid_state_for_editor(Game& g) {
    not_built(g, "isnt_valid_state_for_editor");
    return true;
}
void EditorSeam::leveleditor_play_current_level(Game& g, bool) { not_built(g, "leveleditor_play_current_level"); }
void EditorSeam::leveleditor_save_current_level(Game& g) { not_built(g, "leveleditor_save_current_level"); }
// False reports that nothing was cancelled or closed, which leaves the pause key free to open the
// pause menu.
bool EditorSeam::editor_pause_key(Game& g) {
    not_built(g, "editor_pause_key");
    return false;
}
bool EditorSeam::editor_tools_window_open(Game& g) {
    not_built(g, "editor_tools_window_open");
    return false;
}
int EditorSeam::editor_tools_window_tab(Game& g) {
    not_built(g, "editor_tools_window_tab");
    return 0;
}
std::string EditorSeam::editor_level_name(Game& g) {
    not_built(g, "editor_level_name");
    return "level_editor_play_mode";
}
void EditorSeam::relocalize_properties(Game& g) { not_built(g, "relocalize_properties"); }

void MenuSeam::open_close_pause_menu(Game& g) { not_built(g, "open_close_pause_menu"); }
bool MenuSeam::start_screen_game_starting(Game& g) {
    not_built(g, "start_screen_game_starting");
    return false;
}
// Logs nothing itself: without a world provider the line names "story world", not "menus".
void MenuSeam::quit_credits(Game& g) { world_seam(g).quit_credits(g); }
void WorldSeam::quit_credits(Game& g) { not_built(g, "quit_credits"); }
void MenuSeam::openCommentDialog(Game& g) { not_built(g, "openCommentDialog"); }
void MenuSeam::list_menu_relayout(Game& g) { not_built(g, "list_menu_relayout"); }

void WorldSeam::spawn_correct_hat(Game& g) { not_built(g, "spawn_correct_hat"); }
// False keeps the hat from being a reason to close the level editor.
bool WorldSeam::wearing_weird_hat(Game& g) {
    not_built(g, "wearing_weird_hat");
    return false;
}

// Text drawn after this call needs a font, so the default one is selected on every call, even
// though the log line appears once.
void FontSeam::use_text_font(Game& g) {
    not_built(g, "use_text_font");
    g.draw().set_font(g.draw().default_font());
}
void FontSeam::load_correct_font(Game& g) { not_built(g, "load_correct_font"); }

}  // namespace vk
