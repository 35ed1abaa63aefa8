// The campaign storage: the list files and campaign records. The first byte says which files
// exist (bit 0 the user's "_CampaignList.nlkvp", bit 1 the shipped "modList.nlkvp"); the rest is,
// cut at NULs, the user's list, the shipped list and the records of the campaigns "A" and "B".
// Properties: every listed campaign has a plain id, is listed once and has a record with at least
// one level whose file name is plain; what is saved loads back as the same list and records.
#include <filesystem>
#include <fstream>
#include <set>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "fuzz_support.hpp"

using namespace vk;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::FuzzGame& w = fuzz::shared_game(false, true);
    Game& g = w.g();
    w.clear_user_dir();
    std::error_code ec;
    fs::remove_all(fs::path(w.own_data_dir) / "modData", ec);
    fs::create_directories(fs::path(w.own_data_dir) / "modData", ec);
    const uint8_t flags = data[0];
    auto parts = fuzz::split_parts(data + 1, size - 1, 4);
    parts.resize(4);
    if (flags & 1) g.files().write(campaign_list_file, parts[0]);
    if (flags & 2) std::ofstream(fs::path(w.own_data_dir) / shipped_campaign_list_file, std::ios::binary) << parts[1];
    g.files().write("modData/A/_CampaignInfo.nlkvp", parts[2]);
    g.files().write("modData/B/_CampaignInfo.nlkvp", parts[3]);

    Globals& gl = g.state<Globals>();
    gl.campaignMap.clear();
    load_leveleditor_campaignlist(g);
    std::set<std::string> seen;
    for (const std::string& id : gl.campaignList.campaigns) {
        FUZZ_CHECK(valid_storage_name(id));
        FUZZ_CHECK(seen.insert(id).second);
        CampaignRecord* c = campaign_record(g, id);
        FUZZ_CHECK(c != nullptr);
        FUZZ_CHECK(!c->levels.empty());
        for (const LevelRecord& l : c->levels) FUZZ_CHECK(valid_storage_name(l.fileName));
    }
    const std::vector<std::string> list = gl.campaignList.campaigns;
    std::vector<CampaignRecord> records;
    for (const std::string& id : list) records.push_back(*campaign_record(g, id));
    bool all_saved = save_leveleditor_campaignlist(g);
    for (const std::string& id : list) all_saved = save_leveleditor_campaign(g, id) && all_saved;
    if (!all_saved) return 0;  // a text the writer refuses (a line break in a name)
    gl.campaignMap.clear();
    load_leveleditor_campaignlist(g);
    FUZZ_CHECK(gl.campaignList.campaigns == list);
    for (size_t i = 0; i < list.size(); ++i) FUZZ_CHECK(*campaign_record(g, list[i]) == records[i]);
    return 0;
}
