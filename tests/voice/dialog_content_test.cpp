// The shipped dialog files: every dialog has its title and its pages in all eight languages, and
// every babble clip the reader may choose is in the localisation folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless.hpp"
#include "voice/dialog_files.hpp"

namespace vk {
namespace {

// Splits a line at its tabs and keeps empty cells, so a cell's index stays its column. An empty
// line gives no cells at all.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) out.push_back(cell);
    // getline reports nothing after a final tab, so the empty last cell is added by hand: "a\tb\t"
    // gives three cells, not two. Without this a row lacking its last language would come out one
    // cell short.
    if (!line.empty() && line.back() == '\t') out.emplace_back();
    return out;
}

TEST(DialogContent, EveryDialogHasItsTitleAndPagesInEveryLanguage) {
    std::ifstream in(find_data_dir() + "/VARNOK LOCA/Legal VRK Loca - Story_Dialogs.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    const auto header = cells(line);
    ASSERT_EQ(header.size(), 11u) << "key, note, mood and eight languages";
    bool inside = false;
    std::string key;
    int dialogs = 0, pages = 0;
    auto finish = [&] {
        if (!key.empty()) EXPECT_GE(pages, 1) << key << " has no pages";
    };
    while (std::getline(in, line)) {
        const auto c = cells(line);
        if (c.empty()) continue;
        if (c[0] == "DIALOGS_START") { inside = true; continue; }
        if (c[0] == "DIALOGS_END") break;
        if (!inside) continue;
        if (!c[0].empty()) {
            // A filled first cell begins the next dialog, so the one before is checked while key
            // and pages still belong to it.
            finish();
            key = c[0];
            pages = 0;
            ++dialogs;
        } else {
            ++pages;
            ASSERT_GE(c.size(), 3u);
            EXPECT_TRUE(c[2].find("Unicorn") != std::string::npos || c[2].find("Zezevi") != std::string::npos)
                    << key << ": page " << pages << " has the mood '" << c[2] << "'";
        }
        // The count is asserted before the loop, because header[i] holds 11 cells and a longer row
        // would read past its end.
        ASSERT_EQ(c.size(), 11u) << key << ": " << line;
        for (size_t i = 3; i < c.size(); ++i) EXPECT_FALSE(c[i].empty()) << key << " lacks its " << header[i];
    }
    // No title row follows the last dialog, so its page count is checked here.
    finish();
    EXPECT_EQ(dialogs, 56);
}

TEST(DialogContent, EveryBabbleClipIsShipped) {
    const std::string data = find_data_dir();
    int found = 0;
    for (const BabbleRow& row : babble_rows())
        for (int clip = 1; clip <= row.clips; ++clip) {
            const std::string path = data + "/" + babble_clip_path(row.folder, row.base, clip);
            EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
            if (std::filesystem::is_regular_file(path)) ++found;
        }
    EXPECT_EQ(found, 140);
}

}  // namespace
}  // namespace vk
