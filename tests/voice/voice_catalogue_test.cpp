// Every key Squid speaks has its text in all eight languages with a mood, and its recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "loca/loca.hpp"
#include "voice/voice_keys.hpp"

namespace vk {
namespace {

// The environment variable wins when it is set; otherwise the data folder of the source tree is
// used.
std::string data_dir() {
    const char* d = std::getenv("VARNOK_DATA_DIR");
    return d ? d : std::string(VARNOK_SOURCE_DIR) + "/data";
}

// One table line without its key. Text k belongs to language k of the header, since both are cut
// from column 3 onwards.
struct Row {
    std::string mood;
    std::vector<std::string> texts;
};

TEST(VoiceCatalogue, EveryKeyIsWrittenInEightLanguagesAndRecordedInEnglish) {
    const std::filesystem::path loca_dir = std::filesystem::path(data_dir()) / loca_folder;
    std::ifstream table(loca_dir / loca_main_table, std::ios::binary);
    ASSERT_TRUE(table);
    std::string line;
    std::getline(table, line);
    std::vector<std::string> header;
    // Each call must take the cell it returns off the front of the line, or the loop would not
    // end.
    do header.push_back(text_ln_tsv(line));
    while (!line.empty());
    // Three leading columns plus eight languages; with fewer, the iterators below would run past
    // the end.
    ASSERT_GE(header.size(), 11u);
    const std::vector<std::string> languages(header.begin() + 3, header.begin() + 11);
    EXPECT_EQ(languages.front(), "English");
    EXPECT_EQ(languages[1], "Simplified Chinese");

    std::map<std::string, Row> rows;
    while (std::getline(table, line)) {
        std::vector<std::string> c;
        do c.push_back(text_ln_tsv(line));
        while (!line.empty());
        // Column 2 and the start of the texts need at least three cells. A key repeated further
        // down replaces the earlier row.
        if (c.size() < 3) continue;
        Row& r = rows[c[0]];
        r.mood = c[2];
        r.texts.assign(c.begin() + 3, c.end());
    }

    const std::vector<std::string> keys = voice_line_keys();
    EXPECT_GT(keys.size(), 300u);
    for (const std::string& key : keys) {
        // Looked up with find, because indexing would add an empty row for a missing key.
        auto it = rows.find(key);
        ASSERT_NE(it, rows.end()) << key << " has no row";
        // A result of 0 is accepted for Neutral alone; with another mood it counts as unknown.
        EXPECT_TRUE(loca_mood_to_macro(it->second.mood) != 0 || it->second.mood == "Neutral")
            << key << ": unknown mood " << it->second.mood;
        // A row may hold fewer texts than there are languages, so the index is checked before the
        // text is read.
        for (size_t k = 0; k < languages.size(); ++k)
            EXPECT_TRUE(k < it->second.texts.size() && !it->second.texts[k].empty()) << key << " in " << languages[k];
        const std::string file = loca_voice_file_name(key);
        ASSERT_FALSE(file.empty()) << key;
        EXPECT_TRUE(std::filesystem::exists(loca_dir / "English" / file)) << key << ": no English recording";
    }
}

}  // namespace
}  // namespace vk
