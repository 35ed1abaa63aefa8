// Community campaign progress: the files per save slot, nothing written by a play-test, the
// completion percentage, the version update, a campaign win marking and unlocking, and a damaged
// progress file set aside instead of being overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/community_progress.hpp"
#include "editor/nlkvp.hpp"
#include "editor_catalogue/database.hpp"
#include "harness.hpp"
#include "runtime/files.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

struct Progress : ::testing::Test {
    std::string data_dir = make_temp_dir("varnok-progress-data");
    std::unique_ptr<test::Harness> h;

    Progress() {
        HeadlessOptions o;
        o.data_dir = data_dir;
        h = std::make_unique<test::Harness>(false, o);
        // Four levels; the first and the third have an exploration point, the second is modded.
        ship_campaign("CampA", {{"L0", true, false}, {"L1", false, true}, {"L2", true, false}, {"L3", false, false}});
        ship_campaign("CampB", {{"M0", false, false}});
        ship("modData/modList.nlkvp", "CampA\nCampB\n");
        load_leveleditor_campaignlist(g());
        gl().currentCampaign = "CampA";
        gl().campaignLevelIndex = 0;
    }
    ~Progress() override {
        h.reset();
        std::error_code ec;
        fs::remove_all(data_dir, ec);
    }
    Game& g() { return h->g(); }
    Globals& gl() { return g().state<Globals>(); }
    void ship(const std::string& name, const std::string& text) {
        fs::path p = fs::path(data_dir) / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    struct L {
        const char* file;
        bool exploration, modded;
    };
    void ship_campaign(const std::string& id, std::vector<L> levels) {
        CampaignRecord c;
        c.campName = id;
        for (const L& l : levels) {
            LevelRecord r = leveleditor_create_level_struct(l.file, l.file);
            r.hasExplorationPoint = l.exploration;
            r.isModded = l.modded;
            c.levels.push_back(r);
        }
        ship("modData/" + id + "/_CampaignInfo.nlkvp", nlkvp_serialise(campaign_to_kv(c)).text);
    }
    bool user_file(const std::string& name) { return fs::exists(fs::path(g().files().user_dir()) / name); }
    KvStruct read_back(const std::string& name) {
        KvReadResult r = nlkvp_read_file(g().files(), name);
        EXPECT_TRUE(r.ok) << r.error;
        return r.record;
    }
    const KvStruct* level_in(const KvStruct& rec, const std::string& file) {
        const KvValue* s = kv_get(rec, "level_stats");
        const KvValue* l = s && s->record() ? kv_get(*s->record(), file) : nullptr;
        return l ? l->record() : nullptr;
    }
};

TEST_F(Progress, EachSlotHasItsFolderAndOnlyPlainIdsReachAPath) {
    EXPECT_EQ(editor_savegames_path(1, "CampA"), "Community Saves/Data/CampA.nlkvp");
    EXPECT_EQ(editor_savegames_path(2, "CampA"), "Community Saves/S2-Data/CampA.nlkvp");
    EXPECT_EQ(editor_savegames_path(3, "CampA"), "Community Saves/S3-Data/CampA.nlkvp");
    for (const char* bad : {"", "../CampA", "a/b", "a.b"}) EXPECT_EQ(editor_savegames_path(1, bad), "") << bad;
    gl().inCustomCampaignPlayMode = true;
    EXPECT_FALSE(editor_savegames_save(g(), "../escape"));
    EXPECT_FALSE(user_file("Community Saves/escape.nlkvp"));
}

TEST_F(Progress, APlayTestReadsThrowAwayRecordsAndWritesNothing) {
    gl().inCustomCampaignPlayMode = true;
    editor_savegames_loadall(g());
    gl().inCustomCampaignPlayMode = false;
    kv_set(editor_savegames_getcurrentlevel(g()), "got_exploration_point", true);
    EXPECT_FALSE(editor_savegames_save(g()));
    EXPECT_FALSE(user_file("Community Saves/Data/CampA.nlkvp"));
    // The flag went into a record stored nowhere: campaign play sees none of it.
    gl().inCustomCampaignPlayMode = true;
    EXPECT_FALSE(progress_flag(editor_savegames_getcurrentlevel(g()), "got_exploration_point"));
}

TEST_F(Progress, AnExplorationPointInCampaignPlayWritesTheActiveSlotsFile) {
    gl().active_save_slot = 2;
    gl().inCustomCampaignPlayMode = true;
    editor_savegames_loadall(g());
    gl().campaignLevelIndex = 2;
    kv_set(editor_savegames_getcurrentlevel(g()), "got_exploration_point", true);
    ASSERT_TRUE(editor_savegames_save(g()));
    EXPECT_FALSE(user_file("Community Saves/Data/CampA.nlkvp"));
    const KvStruct rec = read_back("Community Saves/S2-Data/CampA.nlkvp");
    const KvStruct* l2 = level_in(rec, "L2");
    ASSERT_NE(l2, nullptr);
    EXPECT_TRUE(progress_flag(*l2, "got_exploration_point"));
    EXPECT_FALSE(progress_flag(*l2, "completed"));
    EXPECT_EQ(*kv_get(rec, "version")->number(), 2);
    // Read again after a restart of the game: the slot's map holds it, slot 1's does not.
    gl().campaignSaveArray = {};
    editor_savegames_loadall(g());
    EXPECT_TRUE(progress_flag(editor_savegames_getcurrentlevel(g()), "got_exploration_point"));
    gl().active_save_slot = 1;
    editor_savegames_loadall(g());
    EXPECT_FALSE(progress_flag(editor_savegames_getcurrentlevel(g()), "got_exploration_point"));
}

TEST_F(Progress, TheCompletionWeighsALevelThreeTimesAPoint) {
    auto level = [](bool completed, bool point) {
        return KvValue(KvStruct{{"unlocked", true}, {"completed", completed}, {"got_exploration_point", point}});
    };
    const struct {
        const char* name;
        std::optional<KvStruct> stats;  // none: no record in the map
        int expected;
    } cases[] = {
        // Four levels with records, two with a point, one level completed and one point taken.
        {"the worked example", KvStruct{{"L0", level(false, true)}, {"L1", level(true, false)}, {"L2", level(false, false)}, {"L3", level(false, false)}}, 28},
        {"no record", std::nullopt, 0},
        {"a record without levels", KvStruct{}, 0},
        // Levels without a record count toward L only, their points not toward E: 3 / 12.
        {"only one record", KvStruct{{"L3", level(true, false)}}, 25},
        {"everything", KvStruct{{"L0", level(true, true)}, {"L1", level(true, false)}, {"L2", level(true, true)}, {"L3", level(true, false)}}, 100},
    };
    for (const auto& c : cases) {
        gl().campaignSaveArray = {};
        if (c.stats) {
            KvStruct rec = editor_savegames_create_empty(g());
            kv_set(rec, "level_stats", *c.stats);
            gl().campaignSaveArray[0]["CampA"] = rec;
        }
        EXPECT_EQ(editor_savegames_calculate_completion(g(), "CampA"), c.expected) << c.name;
    }
}

TEST_F(Progress, ACampaignWithoutLevelsAndAMissingCompletedGiveNoFault) {
    KvStruct rec = editor_savegames_create_empty(g());
    kv_set(rec, "level_stats", KvStruct{{"L0", KvStruct{{"got_exploration_point", true}}}});
    gl().campaignSaveArray[0]["CampA"] = rec;
    // The record's level lacked `completed`: it counts as not completed and gets the member.
    EXPECT_EQ(editor_savegames_calculate_completion(g(), "CampA"), 7);  // 1 / 13
    const KvStruct* l0 = level_in(std::any_cast<KvStruct&>(gl().campaignSaveArray[0]["CampA"]), "L0");
    ASSERT_NE(l0, nullptr);
    ASSERT_NE(kv_get(*l0, "completed"), nullptr);
    EXPECT_EQ(*kv_get(*l0, "completed")->boolean(), false);
    // The campaign lost its levels while its progress still lists one: 0, not a division by zero.
    campaign_record(g(), "CampA")->levels.clear();
    EXPECT_EQ(editor_savegames_calculate_completion(g(), "CampA"), 0);
}

TEST_F(Progress, AnOldRecordIsRaisedToVersionTwoInOneCall) {
    KvStruct rec{{"level_stats", KvStruct{}}, {"deaths", 0.0}, {"timestamp", 3.0}};
    EXPECT_TRUE(editor_savegames_update(g(), rec));
    EXPECT_EQ(*kv_get(rec, "version")->number(), 2);
    EXPECT_FALSE(editor_savegames_update(g(), rec));
    KvStruct one{{"version", 1.0}};
    EXPECT_TRUE(editor_savegames_update(g(), one, false));
    EXPECT_EQ(*kv_get(one, "version")->number(), 2);
    // Days since 6 September 2023.
    EXPECT_EQ(vrk_timestamp_days(2023, 9, 6), 0);
    EXPECT_EQ(vrk_timestamp_days(2023, 9, 7), 1);
    EXPECT_EQ(vrk_timestamp_days(2024, 9, 6), 366);
}

TEST_F(Progress, ACampaignWinCompletesTheLevelUnlocksTheNextPlayableAndSaves) {
    gl().inCustomCampaignPlayMode = true;
    editor_savegames_loadall(g());
    // L1 is modded (and the catalogue has no modded entries): the next playable level is L2.
    editor_savegames_mark_won(g(), 0);
    const KvStruct rec = read_back("Community Saves/Data/CampA.nlkvp");
    ASSERT_NE(level_in(rec, "L0"), nullptr);
    EXPECT_TRUE(progress_flag(*level_in(rec, "L0"), "completed"));
    ASSERT_NE(level_in(rec, "L2"), nullptr);
    EXPECT_TRUE(progress_flag(*level_in(rec, "L2"), "unlocked"));
    EXPECT_EQ(level_in(rec, "L1"), nullptr);
    // The last level unlocks nothing; a play-test win marks nothing.
    editor_savegames_mark_won(g(), 3);
    EXPECT_TRUE(progress_flag(editor_savegames_getleveldata_index(g(), "CampA", 3), "completed"));
    gl().inCustomCampaignPlayMode = false;
    gl().currentCampaign = "CampB";
    editor_savegames_mark_won(g(), 0);
    EXPECT_FALSE(user_file("Community Saves/Data/CampB.nlkvp"));
}

TEST_F(Progress, ADamagedFileIsSetAsideAndAnEmptyRecordUsed) {
    ASSERT_TRUE(g().files().make_dir("Community Saves/Data"));
    const std::string damaged = "deaths\nnumber\nnot a number\n";
    ASSERT_TRUE(g().files().write("Community Saves/Data/CampA.nlkvp", damaged));
    gl().inCustomCampaignPlayMode = true;
    editor_savegames_loadall(g());
    EXPECT_FALSE(user_file("Community Saves/Data/CampA.nlkvp"));
    EXPECT_EQ(g().files().read("Community Saves/Data/CampA.nlkvp.damaged").value_or(""), damaged);
    EXPECT_EQ(editor_savegames_calculate_completion(g(), "CampA"), 0);
    // The next save writes the fresh record; the damaged one stays beside it, and a second damaged
    // file takes the next name.
    kv_set(editor_savegames_getcurrentlevel(g()), "completed", true);
    ASSERT_TRUE(editor_savegames_save(g()));
    EXPECT_TRUE(progress_flag(*level_in(read_back("Community Saves/Data/CampA.nlkvp"), "L0"), "completed"));
    ASSERT_TRUE(g().files().write("Community Saves/Data/CampA.nlkvp", damaged));
    editor_savegames_load(g(), "CampA");
    EXPECT_TRUE(user_file("Community Saves/Data/CampA.nlkvp.damaged"));
    EXPECT_TRUE(user_file("Community Saves/Data/CampA.nlkvp.damaged2"));
}

TEST_F(Progress, DeletingASlotOrACampaignRemovesItsFilesAndRecords) {
    gl().inCustomCampaignPlayMode = true;
    editor_savegames_loadall(g());
    ASSERT_TRUE(editor_savegames_save(g(), "CampA"));
    ASSERT_TRUE(editor_savegames_save(g(), "CampB"));
    editor_savegames_delete_campaign(g(), "CampA");
    EXPECT_FALSE(user_file("Community Saves/Data/CampA.nlkvp"));
    EXPECT_TRUE(user_file("Community Saves/Data/CampB.nlkvp"));
    EXPECT_EQ(gl().campaignSaveArray[0].count("CampA"), 0u);
    editor_savegames_delete_file(g());
    EXPECT_FALSE(user_file("Community Saves/Data/CampB.nlkvp"));
    EXPECT_TRUE(gl().campaignSaveArray[0].empty());
}

}  // namespace
}  // namespace vk
