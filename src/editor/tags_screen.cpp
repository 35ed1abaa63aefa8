// The upload tags screen.
#include "editor/tags_screen.hpp"

#include <algorithm>

#include "core/globals.hpp"
#include "editor/level_file.hpp"
#include "editor/mod_hosting.hpp"
#include "loca/loca.hpp"
#include "runtime/game.hpp"

namespace vk {

namespace {

// Shows the upload tags as columns of buttons, one column per group, and starts the campaign
// upload once each group has a tag. editor_open_tags_screen fills the shared UploadTags state from
// the current campaign and switches menu_mode to 1; editor_tags_screen then draws from that state
// and updates it on presses. A tag belongs to its group by position, so the order of
// upload_tag_groups must match the order of the tags in the campaign record. Confirming stores the
// tags, saves the level and uploads as the follow-up to that save.
constexpr uint32_t white = 0xFFFFFF;

void text_in_box(Game& g, const std::string& t, double w, double h, double scale, double cx, double cy, double alpha) {
    loca_use_font(g);
    loca_set_colour(g, white);
    loca_set_alpha(g, alpha);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    draw_text_in_box(g, t, w, h, scale, -1, cx, cy, false);
    loca_set_alpha(g, 1);
}

// The edges do not count as inside, so a cursor exactly on the border shared by two adjoining
// areas hits neither.
bool inside(const Globals& gl, double x, double y, double w, double h) {
    return gl.cursor_on_gui_x > x && gl.cursor_on_gui_x < x + w && gl.cursor_on_gui_y > y && gl.cursor_on_gui_y < y + h;
}

// A filled rectangle with a smaller one on top leaves a frame 5 pixels wide. The 4 pixel inset
// keeps neighbours apart while the whole w by h area still reacts to the mouse.
void tag_button(Game& g, double x, double y, double w, double h, bool chosen, bool hovered) {
    Draw& d = g.draw();
    d.set_colour(chosen ? 0xE8E8E8 : (hovered ? 0x707070 : 0x505050));
    d.rectangle(x + 4, y + 4, x + w - 4, y + h - 4, false);
    d.set_colour(chosen ? 0x5A3A2A : 0x262626);
    d.rectangle(x + 9, y + 9, x + w - 9, y + h - 9, false);
}

// The campaign's tags are stored once the upload goes ahead; the upload itself follows the save,
// through the mod hosting exchange (an update when the campaign was uploaded before).
void upload_after_save(Game& g) { start_campaign_upload(g); }

}  // namespace

// The first two lists hold the English texts, and the tags among them are what is compared and
// stored; the keys are for display. Tags and tag_keys run in parallel, so an entry added to one
// needs its partner at the same place in the other.
std::vector<UploadTagGroup> upload_tag_groups() {
    return {
        {"Most Suitable For",
         {"Beginners", "Casual Players", "Experienced Players", "Experts"},
         "upload_tag_group_suitable",
         {"upload_tag_beginners", "upload_tag_casual", "upload_tag_experienced", "upload_tag_experts"}},
        {"Most Required Skill",
         {"Platforming & Reflexes", "Puzzle Solving", "All Skills", "No Skills"},
         "upload_tag_group_skill",
         {"upload_tag_platforming", "upload_tag_puzzles", "upload_tag_all_skills", "upload_tag_no_skills"}},
        {"Average Level Size",
         {"Small (1-3 Screens)", "Medium (4-8 Screens)", "Large (9 Screens+)", "It May Roast Your PC"},
         "upload_tag_group_size",
         {"upload_tag_small", "upload_tag_medium", "upload_tag_large", "upload_tag_huge"}},
        {"Total Expected Playtime",
         {"Short (20 Min or Less)", "Medium (20 Min - 3 Hours)", "Long (3 Hours or More)"},
         "upload_tag_group_playtime",
         {"upload_tag_short", "upload_tag_middling", "upload_tag_long"}},
        {"Main Purpose",
         {"Fun", "Challenge", "Surprise", "Exploration", "Speed Running", "Experimental"},
         "upload_tag_group_purpose",
         {"upload_tag_fun", "upload_tag_challenge", "upload_tag_surprise", "upload_tag_exploration",
          "upload_tag_speedrun", "upload_tag_experimental"}},
    };
}

// Gives one entry per group, empty where the record has no tag or one its group does not know. A
// record holding "Experts" and then an unknown text gives "Experts" followed by four empty
// entries, so those columns must be chosen again.
std::vector<std::string> upload_tags_from_record(const std::vector<std::string>& record_tags) {
    const std::vector<UploadTagGroup> groups = upload_tag_groups();
    std::vector<std::string> out(groups.size());
    for (size_t i = 0; i < groups.size() && i < record_tags.size(); ++i) {
        const auto& tags = groups[i].tags;
        if (std::find(tags.begin(), tags.end(), record_tags[i]) != tags.end()) out[i] = record_tags[i];
    }
    return out;
}

void editor_open_tags_screen(Game& g, level_editor& ed) {
    UploadTags& u = upload_tags(g);
    u.current_upload_tags.clear();
    u.campaignUploadTags = upload_tag_groups();
    std::vector<std::string> stored;
    // Without a current campaign stored stays empty, and so the screen opens with nothing chosen.
    if (const CampaignRecord* c = current_campaign(g)) stored.assign(c->tags.begin(), c->tags.end());
    u.current_upload_tags = upload_tags_from_record(stored);
    ed.menu_mode = 1;
}

void editor_tags_screen(Game& g, level_editor& ed) {
    Globals& gl = g.state<Globals>();
    UploadTags& u = upload_tags(g);
    ed.mouse_is_over_button = true;
    // Set again on each pass and cleared on the two ways out, upload and cancel. A new way out has
    // to clear it too, or the editor would stay without input.
    gl.editor_input_disabled = true;
    Draw& d = g.draw();
    d.set_alpha(1);
    d.rectangle_colour(0, 0, 1920, 1080, 0x1E1E26, 0x1E1E26, 0x0C0C10, 0x0C0C10, false);
    text_in_box(g, ed.keyboard_last_error, 1200, 60, 1, 960, 720, std::clamp(ed.alarm[1], 0, 60) / 60.0);

    const bool lp = gl.input_virtualmouse_lbutton_pressed;
    const bool rtl = loca(g).arabLineBreakModeEnabled;
    // Makes indexing by column valid below; entries added here are empty, which counts as not
    // chosen.
    u.current_upload_tags.resize(u.campaignUploadTags.size());
    for (size_t c = 0; c < u.campaignUploadTags.size(); ++c) {
        const UploadTagGroup& grp = u.campaignUploadTags[c];
        const double x = tag_column_x(static_cast<int>(c), rtl);
        text_in_box(g, loca_text(g, grp.group_key), 229, 80, 0.9, x + 114.5, 234.6, 1);
        // Counts from 1 because tag_button_y is given a number starting at 1, while the two lists
        // are read at n - 1.
        for (size_t n = 1; n <= grp.tags.size(); ++n) {
            const double y = tag_button_y(static_cast<int>(n));
            const std::string& tag = grp.tags[n - 1];
            const bool chosen = u.current_upload_tags[c] == tag;
            const bool over = inside(gl, x, y, tag_button_w, tag_button_h);
            tag_button(g, x, y, tag_button_w, tag_button_h, chosen, over);
            text_in_box(g, loca_text(g, grp.tag_keys[n - 1]), 229 - 24, 80, 0.5, x + 114.5, y + 51, chosen ? 1 : 0.8);
            // Overwrites the column's entry, so a group holds one tag at a time and pressing the
            // chosen one again changes nothing. The highlight follows on the next pass, as chosen
            // was worked out before the press.
            if (over && lp) u.current_upload_tags[c] = tag;
        }
    }
    const double bx = confirm_button_x(rtl), bcx = bx + confirm_button_w / 2;
    const bool over_upload = inside(gl, bx, upload_button_y, confirm_button_w, confirm_button_h);
    const bool over_cancel = inside(gl, bx, cancel_button_y, confirm_button_w, confirm_button_h);
    tag_button(g, bx, upload_button_y, confirm_button_w, confirm_button_h, false, over_upload);
    tag_button(g, bx, cancel_button_y, confirm_button_w, confirm_button_h, false, over_cancel);
    text_in_box(g, ed.locas["loca_upload_confirm"], confirm_button_w - 30, 100, 1, bcx, 512, 1);
    text_in_box(g, ed.locas["loca_cancel"], confirm_button_w - 30, 100, 1, bcx, 682, 1);
    if (lp && over_upload) {
        // One empty entry is enough to refuse. The return leaves menu_mode and the input lock as
        // they are, so the screen stays up with the message.
        const bool incomplete = std::any_of(u.current_upload_tags.begin(), u.current_upload_tags.end(),
                                            [](const std::string& t) { return t.empty(); });
        if (incomplete) {
            ed.keyboard_last_error = loca_text(g, incomplete_tags_key);
            ed.alarm[1] = 120;
            return;
        }
        ed.menu_mode = 0;
        if (CampaignRecord* c = current_campaign(g)) {
            // Bounded by both sizes, as the record's tags and the chosen ones are separate
            // containers whose lengths need not agree.
            for (size_t i = 0; i < c->tags.size() && i < u.current_upload_tags.size(); ++i) c->tags[i] = u.current_upload_tags[i];
            save_leveleditor_campaign(g, gl.currentCampaign);
        }
        // The tags are in the record and the campaign is saved before this call, so the upload
        // that follows the level save finds them stored.
        leveleditor_save_current_level(g, upload_after_save);
        gl.editor_input_disabled = false;
    } else if (lp && over_cancel) {
        // Leaves without touching the record: choices made here live in UploadTags and are
        // replaced from the record at the next opening.
        ed.menu_mode = 0;
        gl.editor_input_disabled = false;
    }
}

}  // namespace vk
