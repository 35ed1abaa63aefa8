#pragma once
// The level jobs: every file action of the editor (save, load, play, new level, duplicates,
// deletion with reload) runs as one `lvledit_save_loader`, which calls its script once per frame
// until the script reports that it is done and then starts at most one follow-up. The editor starts
// a job only when none exists; a follow-up starts the next job in the frame in which the finished
// one removes itself.
//
// A script that fails (a refused save, a level that could not be loaded) runs no follow-up, so a
// "Play" whose save was refused never plays the older file as if it had been saved.
#include <functional>
#include <memory>
#include <string>

#include "editor/campaigns.hpp"
#include "runtime/instance.hpp"

namespace vk {

struct PlayLoadState;

enum class LevelJobScript { save, load, play };

// Whether this build hands campaigns to a workshop. No workshop is built in, so no job uploads.
inline constexpr bool workshop_enabled = false;

class lvledit_save_loader : public Instance {
public:
    LevelJobScript scrypt = LevelJobScript::save;
    std::string saveName;       // the level file's path
    std::string display_text;   // "SAVING" or "LOADING", set by the script
    int time = 0;               // earlier calls of the script
    // Follow-ups, by priority: loadlevelafter, enterPlayModeAfter, levelIndexToLoadAfter >= 0,
    // AfterPost 1 to 4, the upload.
    bool enterPlayModeAfter = false;
    int levelIndexToLoadAfter = -1;
    int AfterPost = 0;
    int AfterPostParam = 0;
    bool uploadLevelTosteamworksAfter = false;
    bool loadlevelafter = false;
    bool shouldUploadToSteam = false;
    bool finished = false;
    // `info`: the campaign and the index of the level record in its levels (-1: none).
    std::string info_campaign;
    int info_level = -1;

    // What the script found: false for a refused save or a load that read no level.
    bool succeeded = false;
    std::string error;
    // An extra follow-up of the caller's, run after a successful job (before the listed ones).
    std::function<void(Game&)> follow_up;
    // The play load's working values.
    std::shared_ptr<PlayLoadState> play;

    lvledit_save_loader() { persistent = true; }
    void step() override;
    void draw_gui() override;

private:
    bool run_script();
    void run_follow_up();
};

bool level_job_running(Game& g);

// ---- the factories (each returns the new job, or nullptr while a job exists) ----
lvledit_save_loader* call_leveleditor_save(Game& g, const std::string& campaign, const std::string& file_name,
                                           bool enter_play_after, int level_index_to_load_after = -1,
                                           int after_post = 0, bool upload_after = false,
                                           bool load_level_after = false);
lvledit_save_loader* call_leveleditor_load(Game& g, const std::string& campaign, const std::string& file_name,
                                           bool enter_play_after = false, int after_post = 0,
                                           int after_post_param = 0);
lvledit_save_loader* call_leveleditor_play(Game& g, const std::string& campaign, const std::string& file_name);

// Jobs for the current level (`campaignLevelIndex` of `currentCampaign`).
lvledit_save_loader* leveleditor_save_current_level(Game& g, int level_index_to_load_after = -1, int after_post = 0);
lvledit_save_loader* leveleditor_save_current_level(Game& g, std::function<void(Game&)> follow_up);
lvledit_save_loader* leveleditor_load_current_level(Game& g, int after_post = 0, int after_post_param = 0);
// With save_first, a save job whose follow-up plays the file just written; without, a play job
// of the file as it stands.
lvledit_save_loader* leveleditor_play_current_level(Game& g, bool save_first = true);
// The job a campaign operation asked for, if any.
lvledit_save_loader* start_level_job(Game& g, LevelJobRequest r);

// What the job's follow-ups reach of the editor's interface (the level and campaign lists), set by
// whoever draws them; the defaults do nothing.
struct LevelJobHooks {
    std::function<void(Game&)> level_editor_populate_level_list = [](Game&) {};
    std::function<void(Game&)> level_editor_populate_campaign_list = [](Game&) {};
    // The workshop's upload (upload id -1) or update call; none is built in.
    std::function<void(Game&, long long upload_id)> workshop_call = [](Game&, long long) {};
};
inline LevelJobHooks& level_job_hooks(Game& g) { return g.state<LevelJobHooks>(); }

void register_level_jobs(Game& g);

}  // namespace vk
