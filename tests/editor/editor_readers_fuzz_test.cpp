// The editor's readers under a seeded random-mutation run over the committed fuzz seeds
// (fuzz/seeds/nlkvp_records, level_files, campaign_storage), with the properties of their fuzz
// targets: nothing stops the game, and what reads back is what was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "editor/nlkvp.hpp"
#include "editor_fixture.hpp"
#include "runtime/files.hpp"
#include "runtime/random.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> seeds(const std::string& target) {
    std::vector<std::string> out;
    const fs::path dir = fs::path(VARNOK_SOURCE_DIR) / "fuzz" / "seeds" / target;
    // The iterator is opened without an error_code, so a missing seed folder throws and fails the
    // test instead of letting it run over no seeds.
    for (const auto& e : fs::directory_iterator(dir)) {
        // Binary mode keeps NUL bytes and line ends as stored, which the campaign seeds need
        // because they are cut at NULs.
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(ss.str());
    }
    return out;
}

// One random change of a text: a byte replaced, a line dropped, doubled or cut, a number changed.
std::string mutate(Rng& rng, std::string s) {
    // The line cases below need a line to work on, so an empty text, which the cut in case 3 can
    // leave behind, becomes one random byte.
    if (s.empty()) return std::string(1, static_cast<char>(rng.irandom(255)));
    std::vector<std::string> lines = split_lines(s);
    // irandom includes its upper bound: kind runs from 0 to 5, and both 4 and 5 land in the
    // default case, so overwriting a line comes up twice as often as each other change.
    const int kind = static_cast<int>(rng.irandom(5));
    const size_t at = static_cast<size_t>(rng.irandom(static_cast<int64_t>(lines.size()) - 1));
    static const char* const words[] = {"-1", "0", "1e9", "99999999", "struct", "array", "nan", "", "\t", "3.5", "spike_rusty"};
    switch (kind) {
    // Returns at once, past the join below, so the other bytes and the line ends stay exactly as
    // they were.
    case 0: s[static_cast<size_t>(rng.irandom(static_cast<int64_t>(s.size()) - 1))] = static_cast<char>(rng.irandom(255)); return s;
    case 1: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
    case 2: lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]); break;
    // Keeps the lines before at and drops the rest. With at 0 the whole text goes.
    case 3: lines.resize(at); break;
    // irandom(10) reaches index 10, the last of the eleven words; the list and this bound must
    // change together.
    default: lines[at] = words[rng.irandom(10)]; break;
    }
    std::string out;
    // Each line gets a newline, so a text that had none at its end gains one here.
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(EditorReadersFuzz, RecordFilesReadBackAsWritten) {
    // A fixed seed gives the same sequence of random draws on every run.
    Rng rng(26);
    int read = 0;
    for (const std::string& seed : seeds("nlkvp_records")) {
        for (int i = 0; i < 400; ++i) {
            std::string t = seed;
            // Stacks one to four changes on a fresh copy of the seed; n is drawn once, in the
            // loop's first clause.
            for (int k = 0, n = 1 + static_cast<int>(rng.irandom(3)); k < n; ++k) t = mutate(rng, t);
            KvReadResult r = nlkvp_parse(t);
            if (!r.ok) {
                EXPECT_FALSE(r.error.empty());
                continue;
            }
            ++read;
            KvWriteResult w = nlkvp_serialise(r.record);
            // The writer may refuse a record the reader took. Only what it did write has to read
            // back equal.
            if (!w.ok) continue;
            KvReadResult again = nlkvp_parse(w.text);
            ASSERT_TRUE(again.ok) << again.error << "\n" << t;
            ASSERT_TRUE(again.record == r.record) << t;
        }
    }
    // Keeps the test from passing on nothing: if nearly every changed text were refused, the round
    // trip would hardly have run.
    EXPECT_GT(read, 100);
}

TEST(EditorReadersFuzz, LevelFilesLoadAndWriteTheSameTextTwice) {
    test::EditorRoom room;
    Game& g = room.g();
    Rng rng(2026);
    int loaded = 0;
    for (const std::string& seed : seeds("level_files")) {
        for (int i = 0; i < 60; ++i) {
            std::string t = seed;
            for (int k = 0, n = 1 + static_cast<int>(rng.irandom(2)); k < n; ++k) t = mutate(rng, t);
            // Empties the room left by the previous round before this text is applied, so the
            // level written below comes from this text alone.
            clear_existing_level(g);
            g.commit();
            LevelParseResult p = parse_level_text(t);
            if (!p.ok) continue;
            ++loaded;
            apply_level(g, *room.ed, p.level);
            g.commit();
            std::string error;
            // The reference is the first written text, not t: a changed text may be accepted and
            // still be written differently. From here on, writing, reading, applying and writing
            // again must change nothing.
            const std::string first = leveleditor_level_text(g, *room.ed, &error).value_or("");
            LevelParseResult q = parse_level_text(first);
            ASSERT_TRUE(q.ok) << q.error;
            clear_existing_level(g);
            g.commit();
            apply_level(g, *room.ed, q.level);
            g.commit();
            ASSERT_EQ(leveleditor_level_text(g, *room.ed, &error).value_or(""), first);
        }
    }
    EXPECT_GT(loaded, 20);
}

TEST(EditorReadersFuzz, CampaignStorageListsOnlyWhatItCanUse) {
    const std::string data_dir = make_temp_dir("varnok-campaign-fuzz");
    {
        // The harness lives in this inner block so that it is gone before its data folder is
        // removed at the end.
        HeadlessOptions o;
        o.data_dir = data_dir;
        test::Harness h(false, o);
        Game& g = h.g();
        Globals& gl = g.state<Globals>();
        Rng rng(19);
        for (const std::string& seed : seeds("campaign_storage")) {
            for (int i = 0; i < 50; ++i) {
                std::string t = seed;
                t = mutate(rng, t);
                // Files as the fuzz target lays them out: a flags byte, then four parts cut at NULs.
                std::vector<std::string> parts(4);
                // Bit 0 of the first byte writes the user's list and bit 1 the shipped one: 3
                // gives both, 0 neither. An empty text counts as 0.
                const uint8_t flags = t.empty() ? 0 : static_cast<uint8_t>(t[0]);
                size_t part = 0;
                for (size_t c = 1; c < t.size(); ++c) {
                    // The part number stops at 3, so NULs after the third separator stay in the
                    // fourth part as data.
                    if (t[c] == '\0' && part < 3) ++part;
                    else parts[part] += t[c];
                }
                std::error_code ec;
                // Both modData trees go first, so campaign folders from the round before cannot be
                // found again.
                fs::remove_all(fs::path(g.files().user_dir()) / "modData", ec);
                fs::remove_all(fs::path(data_dir) / "modData", ec);
                fs::create_directories(fs::path(data_dir) / "modData");
                if (flags & 1) g.files().write(campaign_list_file, parts[0]);
                // The stream is a temporary, closed at the end of this statement, so the list is
                // on disk before the load reads it.
                if (flags & 2) std::ofstream(fs::path(data_dir) / shipped_campaign_list_file, std::ios::binary) << parts[1];
                g.files().write("modData/A/_CampaignInfo.nlkvp", parts[2]);
                g.files().write("modData/B/_CampaignInfo.nlkvp", parts[3]);
                // Emptied before the load, so the records checked below cannot be left over from
                // the previous round.
                gl.campaignMap.clear();
                load_leveleditor_campaignlist(g);
                std::set<std::string> seen;
                for (const std::string& id : gl.campaignList.campaigns) {
                    ASSERT_TRUE(valid_storage_name(id));
                    // insert reports false for an id already seen, so a campaign listed twice
                    // fails here.
                    ASSERT_TRUE(seen.insert(id).second);
                    CampaignRecord* c = campaign_record(g, id);
                    ASSERT_NE(c, nullptr);
                    ASSERT_FALSE(c->levels.empty());
                }
                // A copy, because the second load below refills the list it is compared with.
                const auto list = gl.campaignList.campaigns;
                save_leveleditor_campaignlist(g);
                gl.campaignMap.clear();
                load_leveleditor_campaignlist(g);
                ASSERT_EQ(gl.campaignList.campaigns, list);
            }
        }
    }
    std::error_code ec;
    fs::remove_all(data_dir, ec);
}

}  // namespace
}  // namespace vk
