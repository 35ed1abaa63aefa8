// The prompts' room played by recorded input in varnok-headless for 64 beats of its half-second
// music: every prompt is cleared, the snail never dies, and the last frame is in its recorded state.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

TEST(DancePromptsReplay, SixtyFourBeatsSurvivedAtDifficultiesZeroAndThree) {
    const struct {
        const char* difficulty;
        const char* input;
        int cleared;  // a prompt every fourth beat on difficulty 0, every second on 3
        const char* state_hash;
    } runs[] = {{"0", "data/inputs/test_dance_prompts_d0.txt", 15, "0ae1937d6ba3f98c"},
                {"3", "data/inputs/test_dance_prompts_d3.txt", 30, "4250a697691aaa0a"}};
    const std::string frames = std::to_string(64 * 30 + 21);  // 64 beats of 30 frames, and the first
    for (const auto& r : runs) {
        SCOPED_TRACE(r.difficulty);
        const std::string input = std::string(VARNOK_SOURCE_DIR) + "/" + r.input;
        std::ostringstream out, err;
        ASSERT_EQ(run_headless({"--room", "test_dance_prompts", "--frames", frames, "--difficulty", r.difficulty, "--input",
                                input, "--every", "1", "--watch", "player", "--watch", "d_button_prompt_fx",
                                "--state-hash"},
                               out, err),
                  0)
            << err.str();
        std::istringstream lines(out.str());
        int cleared = 0;
        size_t effects = 0;
        std::string last;
        for (std::string l; std::getline(lines, l);) {
            if (l.empty()) continue;
            const auto j = nlohmann::json::parse(l);
            ASSERT_EQ(j["room"], "test_dance_prompts");
            for (const auto& p : j["instances"]["player"]) ASSERT_EQ(p["dead"].get<double>(), -1) << j["frame"];
            const size_t n = j["instances"]["d_button_prompt_fx"].size();
            if (n > effects) ++cleared;
            effects = n;
            last = l;
        }
        EXPECT_EQ(cleared, r.cleared);
        EXPECT_EQ(nlohmann::json::parse(last)["state_hash"].get<std::string>(), r.state_hash);
    }
}

}  // namespace
}  // namespace vk
