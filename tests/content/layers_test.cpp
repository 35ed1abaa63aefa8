// The layer rule of the source tree: a file includes only its own folder and the folders below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace vk {
namespace {

namespace fs = std::filesystem;

// Every folder of src/ with the folders it may include (besides itself). The game's folders form
// one ladder: input < core < loca < styling < player < elements < ai < the subsystems on top (the
// voice, the start-up route, the editor's catalogue), which do not include each other; above them
// the rooms' configuration, the level editor and the mini games, which speak through the voice or
// build on the catalogue. The runtime is below all of them and the platform's adapters beside them,
// so no game folder includes the platform and the platform includes only the runtime.
const std::map<std::string, int>& ranks() {
    static const std::map<std::string, int> r = {
        {"runtime", 0},  {"input", 2},    {"core", 3},     {"loca", 4},   {"styling", 5},
        {"player", 6},   {"elements", 7}, {"ai", 8},       {"voice", 9},  {"frontend", 9},
        {"editor_catalogue", 9},
        {"world", 10},   {"editor", 10},  {"minigames", 10},
        // The pause menu opens the start-up route's agreement pages and platform services.
        {"menu", 10},
        {"(setup)", 11},
    };
    return r;
}

// Whether a file of folder `from` may include one of folder `to`.
bool allowed(const std::string& from, const std::string& to) {
    if (from == to) return true;
    if (from == "platform") return to == "runtime";
    if (to == "platform") return from == "(setup)";
    const auto f = ranks().find(from), t = ranks().find(to);
    if (f == ranks().end() || t == ranks().end()) return false;
    return t->second < f->second;
}

struct Include {
    std::string file;
    int line;
    std::string target;
};

// The project includes (`#include "folder/..."`) of every file under src/, with the folder of each.
std::vector<std::pair<std::string, Include>> all_includes(std::vector<std::string>& unknown_folders) {
    const fs::path src = fs::path(VARNOK_SOURCE_DIR) / "src";
    const std::regex inc(R"re(^\s*#\s*include\s*"([a-z_]+)/[^"]+")re");
    std::vector<std::pair<std::string, Include>> out;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".hpp") continue;
        const fs::path rel = fs::relative(e.path(), src);
        const std::string folder = rel.has_parent_path() ? rel.begin()->string() : "(setup)";
        if (folder != "platform" && !ranks().count(folder)) unknown_folders.push_back(folder);
        std::ifstream in(e.path());
        std::string text;
        int n = 0;
        while (std::getline(in, text)) {
            ++n;
            std::smatch m;
            if (std::regex_search(text, m, inc)) out.push_back({folder, {rel.string(), n, m[1].str()}});
        }
    }
    return out;
}

TEST(Layers, TheRuleItselfReadsAsTheLadder) {
    struct Case {
        const char* from;
        const char* to;
        bool ok;
    } cases[] = {
        {"core", "input", true},      {"input", "core", false},       {"runtime", "core", false},
        {"runtime", "platform", false}, {"platform", "runtime", true}, {"platform", "core", false},
        {"elements", "player", true}, {"player", "elements", false},  {"ai", "elements", true},
        {"voice", "ai", true},        {"voice", "frontend", false},   {"core", "platform", false},
        {"(setup)", "platform", true}, {"(setup)", "voice", true},    {"loca", "styling", false},
        {"styling", "loca", true},
    };
    for (const Case& c : cases) EXPECT_EQ(allowed(c.from, c.to), c.ok) << c.from << " -> " << c.to;
}

TEST(Layers, NoFileIncludesAFolderAboveItsOwn) {
    std::vector<std::string> unknown;
    const auto includes = all_includes(unknown);
    ASSERT_GT(includes.size(), 1000u) << "the source tree was not found";
    EXPECT_TRUE(unknown.empty()) << "a folder of src/ without a place in the layers: " << unknown.front();
    for (const auto& [folder, inc] : includes)
        EXPECT_TRUE(allowed(folder, inc.target)) << inc.file << ":" << inc.line << " includes " << inc.target << "/";
}

}  // namespace
}  // namespace vk
