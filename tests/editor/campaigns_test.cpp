// Campaign records and their storage: the list that survives its own reload, the record of a new
// campaign, the current level after deletions, and names from files checked before they reach a
// path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/nlkvp.hpp"
#include "harness.hpp"
#include "runtime/files.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

// A game whose data folder is its own, so that the shipped campaign does not take part.
struct CampaignWorld : ::testing::Test {
    std::string data_dir = make_temp_dir("varnok-campaign-data");
    // Held by pointer so that the game can be built after its options are set and destroyed before
    // its data folder is removed.
    std::unique_ptr<test::Harness> h;

    CampaignWorld() {
        HeadlessOptions o;
        o.data_dir = data_dir;
        h = std::make_unique<test::Harness>(false, o);
    }
    ~CampaignWorld() override {
        // The game goes first, so that it no longer uses the folder when it is deleted. The error
        // code overload keeps a failed removal from throwing out of the destructor.
        h.reset();
        std::error_code ec;
        fs::remove_all(data_dir, ec);
    }
    Game& g() { return h->g(); }
    Globals& gl() { return g().state<Globals>(); }
    void ship(const std::string& name, const std::string& text) {
        fs::path p = fs::path(data_dir) / name;
        fs::create_directories(p.parent_path());
        // Binary mode keeps line ends as given, which matters for the list with a carriage return
        // in it. The temporary stream closes at the end of the statement, so the file is complete
        // when ship returns.
        std::ofstream(p, std::ios::binary) << text;
    }
    // A shipped campaign with n levels named L0, L1, ...
    void ship_campaign(const std::string& id, int levels) {
        CampaignRecord c;
        c.campName = "Shipped " + id;
        // File names count from 0 and display names from 1: the first level is L0, shown as Level
        // 1.
        for (int i = 0; i < levels; ++i) c.levels.push_back(leveleditor_create_level_struct("L" + std::to_string(i), "Level " + std::to_string(i + 1)));
        ship("modData/" + id + "/_CampaignInfo.nlkvp", nlkvp_serialise(campaign_to_kv(c)).text);
        // Each level file holds its own number, so a copied file can be recognised by its content.
        for (int i = 0; i < levels; ++i) ship("modData/" + id + "/L" + std::to_string(i) + ".lvl", "level " + std::to_string(i));
    }
    // A reference into the game's state, so each call shows the list as the last load or edit left
    // it.
    std::vector<std::string>& list() { return gl().campaignList.campaigns; }
};

TEST(CampaignNames, OnlyPlainNamesPass) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {{"abcXYZ019_-", true}, {"a", true}, {"", false}, {"..", false}, {"../x", false}, {"a/b", false},
                 {"a\\b", false}, {"a b", false}, {"a.b", false}, {"a\r", false}, {"ä", false},
                 {"0123456789012345678901234567890123456789012345678901234567890123", true},
                 {"01234567890123456789012345678901234567890123456789012345678901234", false}};
    // The last two names differ by one digit and mark the length limit: 64 characters pass, 65 do
    // not.
    for (const auto& c : cases) EXPECT_EQ(valid_storage_name(c.name), c.ok) << c.name;
    EXPECT_EQ(leveleditor_get_filepath("camp", "lvl"), "modData/camp/lvl.lvl");
    // A bad campaign or level name gives an empty path, so callers have to treat the empty string
    // as a refusal.
    EXPECT_EQ(leveleditor_get_filepath("../camp", "lvl"), "");
    EXPECT_EQ(leveleditor_get_filepath("camp", "../../settings"), "");
    test::Harness h;
    const std::string n = createcampaignname(h.g());
    EXPECT_EQ(n.size(), 16u);
    // Generated names must pass the same check as names read from files, or a new campaign could
    // not be stored.
    EXPECT_TRUE(valid_storage_name(n));
}

TEST_F(CampaignWorld, IdsAndFileNamesFromFilesAreCheckedBeforeTheyReachAPath) {
    ship_campaign("good", 1);
    // A record whose level names a file outside its folder.
    CampaignRecord bad;
    bad.levels.push_back(leveleditor_create_level_struct("../../escape", "Level 1"));
    ship("modData/bad/_CampaignInfo.nlkvp", nlkvp_serialise(campaign_to_kv(bad)).text);
    // The list mixes names that leave the folder, an absolute path, a blank line, a campaign
    // without a record and one with a bad level name. The name good comes twice, once with a
    // carriage return, and may be listed only once.
    ship("modData/modList.nlkvp", "../good\ngood\r\n/abs\nbad\ngood\n\nmissing\n");
    load_leveleditor_campaignlist(g());
    EXPECT_EQ(list(), std::vector<std::string>{"good"});
    // One bad level name rejects the whole record, so nothing of it is kept in memory either.
    EXPECT_EQ(campaign_record(g(), "bad"), nullptr);
    EXPECT_FALSE(load_leveleditor_campaign(g(), "../good"));
    EXPECT_FALSE(save_leveleditor_campaign(g(), "../good"));
}

TEST_F(CampaignWorld, DamagedRecordsAreSkippedAndADamagedListFallsBackToTheShippedOne) {
    ship_campaign("one", 1);
    ship_campaign("two", 1);
    // Replaces the valid record just shipped with one naming an unknown value type. The campaign
    // is still in the list file, so it is the record that keeps it out.
    ship("modData/two/_CampaignInfo.nlkvp", "levels\nquaternion\n1");
    ship("modData/modList.nlkvp", "one\ntwo\n");
    load_leveleditor_campaignlist(g());
    EXPECT_EQ(list(), std::vector<std::string>{"one"});
    // A list file of the user's that does not read.
    ASSERT_TRUE(g().files().write(campaign_list_file, "campaigns\narray\n5\nstring"));
    load_leveleditor_campaignlist(g());
    EXPECT_EQ(list(), std::vector<std::string>{"one"});
    EXPECT_FALSE(g().log_lines().empty());
}

TEST_F(CampaignWorld, NewDuplicatedAndReorderedCampaignsSurviveTheListReload) {
    ship_campaign("shipped", 2);
    ship("modData/modList.nlkvp", "shipped\n");
    load_leveleditor_campaignlist(g());
    ASSERT_EQ(list(), std::vector<std::string>{"shipped"});
    gl().currentCampaign = "shipped";

    // Nothing here acts on the returned request, so the reload below shows that the call itself
    // stores the new list.
    EXPECT_EQ(leveleditor_new_campaign(g(), true, true), LevelJobRequest::save_current);
    const std::string made = gl().currentCampaign;
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[1], made);
    // The shipped list still names one campaign, so finding two means that the user's stored list
    // takes precedence.
    load_leveleditor_campaignlist(g());
    EXPECT_EQ(list(), (std::vector<std::string>{"shipped", made}));

    swap_leveleditor_campaign(g(), 0, 1);
    load_leveleditor_campaignlist(g());
    EXPECT_EQ(list(), (std::vector<std::string>{made, "shipped"}));

    EXPECT_EQ(duplicate_leveleditor_campaign(g(), "shipped"), LevelJobRequest::load_current);
    const std::string dup = gl().currentCampaign;
    load_leveleditor_campaignlist(g());
    ASSERT_EQ(list().size(), 3u);
    EXPECT_EQ(list()[2], dup);
    // The copy gets a marked name and the uploadId of a fresh campaign, while its level file names
    // stay the same; the files are told apart by the folder alone.
    CampaignRecord* d = campaign_record(g(), dup);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->campName, "DUP Shipped shipped");
    EXPECT_EQ(d->uploadId, -1);
    ASSERT_EQ(d->levels.size(), 2u);
    EXPECT_EQ(d->levels[1].fileName, "L1");
    EXPECT_EQ(*g().files().read("modData/" + dup + "/L1.lvl"), "level 1");
    EXPECT_EQ(gl().campaignLevelIndex, 0);

    // A fresh game reads the same list back.
    HeadlessOptions o;
    o.data_dir = data_dir;
    // Sharing the user folder gives the second game the stored list, while its own state starts
    // empty.
    o.user_dir = g().files().user_dir();
    test::Harness again(false, o);
    load_leveleditor_campaignlist(again.g());
    EXPECT_EQ(again.g().state<Globals>().campaignList.campaigns, (std::vector<std::string>{made, "shipped", dup}));
}

TEST_F(CampaignWorld, ANewCampaignHasARecordOfItsOwnWrittenAtOnce) {
    leveleditor_new_campaign(g(), false, false);
    const std::string id = gl().currentCampaign;
    EXPECT_TRUE(valid_storage_name(id));
    CampaignRecord* c = campaign_record(g(), id);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->levels.size(), 1u);
    EXPECT_TRUE(valid_storage_name(c->levels[0].fileName));
    EXPECT_EQ(c->levels[0].levelIcon, "normal");
    EXPECT_EQ(c->uploadId, -1);
    for (const std::string& t : c->tags) EXPECT_EQ(t, "");
    EXPECT_EQ(gl().campaignLevelIndex, 0);
    // Reads the file instead of the record in memory, and no save was asked for in between, so the
    // creating call must have written it.
    KvReadResult r = nlkvp_read_file(g().files(), campaign_info_path(id));
    ASSERT_TRUE(r.ok) << r.error;
    auto back = campaign_from_kv(r.record);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == *c);
    // The loop above would also pass with no tags at all; this makes sure that five empty ones are
    // stored.
    EXPECT_EQ(kv_get(r.record, "tags")->array()->size(), 5u);
}

TEST_F(CampaignWorld, DeletingALevelKeepsTheRightLevelCurrent) {
    ship_campaign("c", 6);
    ship("modData/modList.nlkvp", "c\n");
    const struct {
        const char* name;
        int current, deleted;
        // A deletion before the current level lowers its index by one, as 5 becomes 4 with L5
        // still current. Deleting the current level also steps back by one, but not below 0, where
        // the following level moves in.
        int index_after;
        LevelJobRequest job;
        const char* current_file_after;
    } cases[] = {
        {"level 2 while level 5 is current", 5, 2, 4, LevelJobRequest::none, "L5"},
        {"the current level 3", 3, 3, 2, LevelJobRequest::load_current, "L2"},
        {"the current level 0", 0, 0, 0, LevelJobRequest::load_current, "L1"},
        {"a level after the current one", 1, 4, 1, LevelJobRequest::none, "L1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Removes what the previous case stored, so that the reload finds the six shipped levels
        // again and not the five left by the deletion.
        fs::remove_all(fs::path(g().files().user_dir()) / "modData", ec);
        load_leveleditor_campaignlist(g());
        gl().currentCampaign = "c";
        gl().campaignLevelIndex = c.current;
        // A load is requested only if the current level itself was deleted; in the other cases the
        // same level stays open under its new or old index.
        EXPECT_EQ(delete_leveleditor_level(g(), c.deleted), c.job);
        EXPECT_EQ(gl().campaignLevelIndex, c.index_after);
        ASSERT_NE(current_level_record(g()), nullptr);
        EXPECT_EQ(current_level_record(g())->fileName, c.current_file_after);
        EXPECT_EQ(campaign_record(g(), "c")->levels.size(), 5u);
        // The stored record says the same.
        load_leveleditor_campaign(g(), "c");
        EXPECT_EQ(campaign_record(g(), "c")->levels.size(), 5u);
    }
    // The last level stays.
    CampaignRecord* r = campaign_record(g(), "c");
    // Cuts the record in memory down to one level to reach the limit: the deletion must then be
    // refused and request nothing.
    r->levels.resize(1);
    EXPECT_EQ(delete_leveleditor_level(g(), 0), LevelJobRequest::none);
    EXPECT_EQ(r->levels.size(), 1u);
}

TEST_F(CampaignWorld, DeletingACampaignRemovesOnlyItsFolder) {
    leveleditor_new_campaign(g(), false, false);
    const std::string a = gl().currentCampaign;
    leveleditor_new_campaign(g(), false, false);
    const std::string b = gl().currentCampaign;
    ASSERT_TRUE(g().files().write("modData/" + a + "x/keep.txt", "neighbour"));
    // Puts a level file beside the record, so the deletion has to remove a folder with more than
    // the record in it.
    ASSERT_TRUE(g().files().write("modData/" + b + "/" + campaign_record(g(), b)->levels[0].fileName + ".lvl", "x"));
    EXPECT_EQ(delete_leveleditor_campaign(g(), 1), LevelJobRequest::load_current);
    EXPECT_FALSE(g().files().dir_exists("modData/" + b));
    EXPECT_TRUE(g().files().exists("modData/" + a + "x/keep.txt"));
    EXPECT_TRUE(g().files().exists(campaign_info_path(a)));
    // The last of the list was deleted, so the one before it is current.
    EXPECT_EQ(gl().currentCampaign, a);
    EXPECT_EQ(list(), std::vector<std::string>{a});
    // The last campaign stays.
    EXPECT_EQ(delete_leveleditor_campaign(g(), 0), LevelJobRequest::none);
    EXPECT_TRUE(g().files().exists(campaign_info_path(a)));
    load_leveleditor_campaignlist(g());
    EXPECT_EQ(list(), std::vector<std::string>{a});
}

TEST_F(CampaignWorld, SwapsFollowTheCurrentLevelAndIgnoreBadIndices) {
    ship_campaign("c", 3);
    ship("modData/modList.nlkvp", "c\n");
    load_leveleditor_campaignlist(g());
    gl().currentCampaign = "c";
    gl().campaignLevelIndex = 2;
    // Level 2 is current and moves to place 0, so the index follows it and L2 stays current.
    swap_leveleditor_level(g(), 0, 2);
    EXPECT_EQ(gl().campaignLevelIndex, 0);
    EXPECT_EQ(current_level_record(g())->fileName, "L2");
    // With three levels, index 3 is one past the end and -1 lies before the start. Either bad
    // index must leave the order as it was.
    swap_leveleditor_level(g(), 0, 3);
    swap_leveleditor_level(g(), -1, 0);
    EXPECT_EQ(current_level_record(g())->fileName, "L2");
    // A record that lacks the saved values gets false, false and "normal".
    ship("modData/d/_CampaignInfo.nlkvp", "levels\narray\n1\nstruct\n\tfileName\n\tstring\n\tf\n");
    // The campaign d is not in the list file; a record can be loaded by its id alone.
    ASSERT_TRUE(load_leveleditor_campaign(g(), "d"));
    const LevelRecord& l = campaign_record(g(), "d")->levels[0];
    EXPECT_FALSE(l.hasExplorationPoint);
    EXPECT_FALSE(l.isModded);
    EXPECT_EQ(l.levelIcon, "normal");
}

}  // namespace
}  // namespace vk
