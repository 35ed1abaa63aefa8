#include "editor/level_jobs.hpp"

#include "core/globals.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "editor/play_load.hpp"
#include "editor_catalogue/database.hpp"
#include "loca/loca.hpp"
#include "runtime/by_name.hpp"

namespace vk {

namespace {

lvledit_save_loader* new_job(Game& g, LevelJobScript script, const std::string& campaign,
                             const std::string& file_name) {
    if (level_job_running(g)) return nullptr;
    auto* j = g.create_depth<lvledit_save_loader>(0, 0, -10000);
    j->scrypt = script;
    j->saveName = leveleditor_get_filepath(campaign, file_name);
    j->info_campaign = campaign;
    j->info_level = -1;
    if (CampaignRecord* c = campaign_record(g, campaign))
        for (size_t k = 0; k < c->levels.size(); ++k)
            if (c->levels[k].fileName == file_name) {
                j->info_level = static_cast<int>(k);
                break;
            }
    return j;
}

std::string current_file_name(Game& g) {
    LevelRecord* L = current_level_record(g);
    return L ? L->fileName : std::string();
}

}  // namespace

bool lvledit_save_loader::run_script() {
    Game& g = game();
    switch (scrypt) {
    case LevelJobScript::save:
        // Frame 0 shows the box; frame 1 writes.
        if (time == 0) {
            display_text = "SAVING";
            return false;
        } else {
            // A modded level cannot be changed here (its tools are off), so there is nothing to
            // save: the job goes on to its follow-up as after a save (switching level or
            // campaign, adding a level), instead of stopping at the refusal.
            if (const CampaignRecord* c = campaign_record(g, info_campaign);
                c && info_level >= 0 && static_cast<size_t>(info_level) < c->levels.size() &&
                c->levels[static_cast<size_t>(info_level)].isModded && !editor_catalogue(g).isEditorModded) {
                g.log("a modded level is not saved; going on");
                succeeded = true;
                return true;
            }
            std::string why;
            succeeded = leveleditor_save_level_now(g, info_campaign, info_level, &why);
            if (!succeeded) {
                // A text value has shown its own message already.
                if (why.rfind("string where number should be!", 0) != 0) g.message(loca_format(g, "editor_not_saved", {why}));
                error = why;
            }
            return true;
        }
    case LevelJobScript::load:
        // Frame 0 goes to the editor room, frames 1 and 2 wait for its objects, frame 3 reads.
        if (time == 0) {
            display_text = "LOADING";
            if (g.room_name() != "level_editor") g.goto_room("level_editor");
            return false;
        }
        if (time < 3) return false;
        {
            LevelLoadOutcome o = leveleditor_load_level_now(g, info_campaign, info_level);
            succeeded = o.parsed;
            error = o.error;
        }
        return true;
    case LevelJobScript::play: return leveleditor_play(g, *this);
    }
    return true;
}

void lvledit_save_loader::run_follow_up() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (follow_up) follow_up(g);
    if (loadlevelafter) {
        g.restart_room();
        leveleditor_load_current_level(g);
    } else if (enterPlayModeAfter) {
        leveleditor_play_current_level(g, false);
    } else if (levelIndexToLoadAfter >= 0) {
        gl.campaignLevelIndex = levelIndexToLoadAfter;
        leveleditor_load_current_level(g);
    } else if (AfterPost == 1 || AfterPost == 2) {
        start_level_job(g, create_leveleditor_level(g, AfterPost == 1));
        level_job_hooks(g).level_editor_populate_level_list(g);
    } else if (AfterPost == 3) {
        if (level_editor* ed = the_level_editor(g)) g.user(*ed, 0);
    } else if (AfterPost == 4) {
        const auto& list = gl.campaignList.campaigns;
        if (AfterPostParam >= 0 && static_cast<size_t>(AfterPostParam) < list.size())
            start_level_job(g, duplicate_leveleditor_campaign(g, list[static_cast<size_t>(AfterPostParam)]));
        level_job_hooks(g).level_editor_populate_campaign_list(g);
    }
}

void lvledit_save_loader::step() {
    Game& g = game();
    if (finished && shouldUploadToSteam) {
        CampaignRecord* c = current_campaign(g);
        level_job_hooks(g).workshop_call(g, c ? static_cast<long long>(c->uploadId) : -1);
        instance_destroy();
        return;
    }
    if (!finished) {
        finished = run_script();
        ++time;
    }
    if (!finished) return;
    const bool upload_follows = succeeded && uploadLevelTosteamworksAfter && !loadlevelafter && !enterPlayModeAfter &&
                                levelIndexToLoadAfter < 0 && (AfterPost < 1 || AfterPost > 4);
    if (upload_follows) {
        // The workshop call waits one frame for the main render target.
        shouldUploadToSteam = true;
        return;
    }
    // The job is gone before its follow-up starts the next one.
    instance_destroy();
    if (succeeded) run_follow_up();
}

void lvledit_save_loader::draw_gui() {
    Game& g = game();
    if (display_text.empty() || exists_named(g, "level_edit_transition")) return;
    Draw& d = g.draw();
    const FontId before = d.font();
    if (loca(g).font_aiTalk.font != no_font) d.set_font(loca(g).font_aiTalk.font);
    const double w = d.string_width(display_text) + 50, h = d.string_height(display_text) + 50;
    const double x1 = 960 - w / 2, y1 = 540 - h / 2, x2 = 960 + w / 2, y2 = 540 + h / 2;
    d.set_alpha(1);
    d.set_colour(0);
    d.rectangle(x1, y1, x2, y2, false);
    d.set_colour(0xFFFFFF);
    // The border: four strips 6 px thick inside the edges.
    d.rectangle(x1, y1, x2, y1 + 6, false);
    d.rectangle(x1, y2 - 6, x2, y2, false);
    d.rectangle(x1, y1, x1 + 6, y2, false);
    d.rectangle(x2 - 6, y1, x2, y2, false);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.text(960, 540, display_text);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_font(before);
}

bool level_job_running(Game& g) { return exists_named(g, "lvledit_save_loader"); }

lvledit_save_loader* call_leveleditor_save(Game& g, const std::string& campaign, const std::string& file_name,
                                           bool enter_play_after, int level_index_to_load_after, int after_post,
                                           bool upload_after, bool load_level_after) {
    lvledit_save_loader* j = new_job(g, LevelJobScript::save, campaign, file_name);
    if (!j) return nullptr;
    j->enterPlayModeAfter = enter_play_after;
    j->levelIndexToLoadAfter = level_index_to_load_after;
    j->AfterPost = after_post;
    j->uploadLevelTosteamworksAfter = upload_after && workshop_enabled;
    j->loadlevelafter = load_level_after;
    return j;
}

lvledit_save_loader* call_leveleditor_load(Game& g, const std::string& campaign, const std::string& file_name,
                                           bool enter_play_after, int after_post, int after_post_param) {
    lvledit_save_loader* j = new_job(g, LevelJobScript::load, campaign, file_name);
    if (!j) return nullptr;
    j->enterPlayModeAfter = enter_play_after;
    j->AfterPost = after_post;
    j->AfterPostParam = after_post_param;
    return j;
}

lvledit_save_loader* call_leveleditor_play(Game& g, const std::string& campaign, const std::string& file_name) {
    lvledit_save_loader* j = new_job(g, LevelJobScript::play, campaign, file_name);
    if (j) j->info_level = -1;  // a play job has no `info`
    return j;
}

lvledit_save_loader* leveleditor_save_current_level(Game& g, int level_index_to_load_after, int after_post) {
    Globals& gl = g.state<Globals>();
    return call_leveleditor_save(g, gl.currentCampaign, current_file_name(g), false, level_index_to_load_after,
                                 after_post);
}

lvledit_save_loader* leveleditor_save_current_level(Game& g, std::function<void(Game&)> follow_up) {
    lvledit_save_loader* j = leveleditor_save_current_level(g, -1, 0);
    if (j) j->follow_up = std::move(follow_up);
    return j;
}

lvledit_save_loader* leveleditor_load_current_level(Game& g, int after_post, int after_post_param) {
    Globals& gl = g.state<Globals>();
    return call_leveleditor_load(g, gl.currentCampaign, current_file_name(g), false, after_post, after_post_param);
}

lvledit_save_loader* leveleditor_play_current_level(Game& g, bool save_first) {
    Globals& gl = g.state<Globals>();
    if (save_first) return call_leveleditor_save(g, gl.currentCampaign, current_file_name(g), true);
    return call_leveleditor_play(g, gl.currentCampaign, current_file_name(g));
}

lvledit_save_loader* start_level_job(Game& g, LevelJobRequest r) {
    switch (r) {
    case LevelJobRequest::save_current: return leveleditor_save_current_level(g);
    case LevelJobRequest::load_current: return leveleditor_load_current_level(g);
    default: return nullptr;
    }
}

void register_level_jobs(Game& g) { g.kinds.add<lvledit_save_loader, Instance>("lvledit_save_loader"); }

}  // namespace vk
