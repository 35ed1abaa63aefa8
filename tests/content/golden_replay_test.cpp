// Recorded runs of rooms from their start to their exit, replayed through varnok-headless with the
// final state hash kept: a change of anything that steers play (movement, Squid's predictions and
// traps, the play generator, the play globals) shows as a changed hash.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "headless/headless_run.hpp"
#include "core/globals.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "runtime/state_hash.hpp"

namespace vk {
namespace {

TEST(GoldenReplay, RecordedRunsEndInTheirKeptState) {
    struct Case {
        const char* room;
        const char* input;  // under tests/replays
        int frames;
        const char* state_hash;
    };
    const Case cases[] = {
        // Squid arms spikes ahead of the snail; one kills it, the reset puts it back at the start and
        // it leaves through the gap on the right at frame 510.
        {"test_squid", "test_squid_to_exit.txt", 540, "7592e38c173fd627"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const std::string input = std::string(VARNOK_SOURCE_DIR) + "/tests/replays/" + c.input;
        std::ostringstream out, err;
        ASSERT_EQ(run_headless({"--room", c.room, "--frames", std::to_string(c.frames), "--input", input,
                                "--watch", "player", "--state-hash"},
                               out, err),
                  0)
            << err.str();
        const nlohmann::json last = nlohmann::json::parse(out.str());
        const auto& snail = last["instances"]["player"];
        ASSERT_EQ(snail.size(), 1u);
        EXPECT_GE(snail[0]["victory"].get<double>(), 0) << "the run reaches the exit";
        EXPECT_EQ(last["state_hash"], c.state_hash);
    }
}

TEST(GoldenReplay, TheHashCoversThePlayGlobalsButNotTheCosmeticOnes) {
    struct Case {
        const char* what;
        std::function<void(Globals&)> change;
        bool changes_hash;
    };
    const Case cases[] = {
        {"conveyor direction", [](Globals& g) { g.conveyor_belt_direction = -g.conveyor_belt_direction; }, true},
        {"conveyor speed", [](Globals& g) { g.conveyor_belt_speed += 1; }, true},
        {"difficulty", [](Globals& g) { g.save_difficulty += 1; }, true},
        {"deaths in the level", [](Globals& g) { g.deathCountInLevel += 1; }, true},
        {"screen shake", [](Globals& g) { g.screenshake += 30; }, false},
        {"glitch strength", [](Globals& g) { g.glitchA += 0.1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t hashes[2];
        for (int k = 0; k < 2; ++k) {
            test::Harness h(true);
            start_run(h.g(), h.g().room_id("test_squid"));
            h.frames(5);
            if (k == 1) c.change(h.g().state<Globals>());
            hashes[k] = state_hash(h.g());
        }
        EXPECT_EQ(hashes[0] != hashes[1], c.changes_hash);
    }
}

}  // namespace
}  // namespace vk
