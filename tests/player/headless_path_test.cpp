// varnok-headless runs the snail's rooms and prints its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

// Parses every non-empty line as a JSON document of its own, in print order. Malformed output
// makes the parser throw, which fails the calling test.
std::vector<nlohmann::json> lines_of(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) v.push_back(nlohmann::json::parse(l));
    return v;
}

TEST(SnailHeadless, TheFlatRoomPrintsTheSnailsPath) {
    std::ostringstream out, err;
    ASSERT_EQ(run_headless({"--room", "test_flat", "--frames", "120", "--watch", "player"}, out, err), 0) << err.str();
    auto lines = lines_of(out.str());
    // Without --every the whole run yields a single line. The size is asserted first because
    // lines[0] would be out of range on empty output.
    ASSERT_EQ(lines.size(), 1u);
    const auto& snail = lines[0]["instances"]["player"];
    ASSERT_EQ(snail.size(), 1u);
    EXPECT_EQ(snail[0]["x"], 300);
    EXPECT_EQ(snail[0]["y"], 1000);
    EXPECT_EQ(snail[0]["dead"], -1);
    EXPECT_EQ(snail[0]["victory"], -1);

    // With right held from the start and a jump at frame 60: still for the lock, then 10 px a frame
    // and up and down again.
    std::string dir = make_temp_dir("varnok-snail-path");
    std::string input = dir + "/in.txt";
    // Each line holds frame, key code and state; 39 is right, 38 is up. The temporary stream
    // closes with this statement, so the text is written before the run reads it.
    std::ofstream(input) << "1 39 down\n60 38 down\n61 38 up\n";
    std::ostringstream path, err2;
    ASSERT_EQ(run_headless({"--room", "test_flat", "--frames", "120", "--every", "10", "--watch", "player", "--input", input},
                           path, err2),
              0)
        << err2.str();
    auto steps = lines_of(path.str());
    // 120 frames at every tenth give 12 lines, so index i holds frame 10 * (i + 1).
    ASSERT_EQ(steps.size(), 12u);
    std::vector<double> xs, ys;
    for (const auto& l : steps) {
        xs.push_back(l["instances"]["player"][0]["x"].get<double>());
        ys.push_back(l["instances"]["player"][0]["y"].get<double>());
    }
    EXPECT_EQ(xs[2], 300) << "frame 30: still locked";
    EXPECT_EQ(xs[4], 410) << "frame 50: eleven frames of crawling";
    // Frames 40 to 120 are 81 moves: 300 + 81 * 10, with no speed lost to the jump.
    EXPECT_EQ(xs[11], 1110);
    EXPECT_LT(ys[6], 1000) << "frame 70: in the air";
    EXPECT_EQ(ys[11], 1000) << "landed again";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vk
