// The puzzle room test_power: played from start to exit by its recorded input in varnok-headless,
// and put back by the in-place reset after a death.
#include <sstream>

#include <nlohmann/json.hpp>

#include "headless/headless_run.hpp"
#include "platform/headless.hpp"
#include "player/player_death.hpp"
#include "player/room_reset.hpp"
#include "power_support.hpp"

namespace vk {
namespace {

TEST(PowerRoom, TheRecordedInputSolvesTheRoomToItsExit) {
    std::ostringstream out, err;
    const std::string input = find_data_dir() + "/inputs/test_power.txt";
    ASSERT_EQ(run_headless({"--room", "test_power", "--frames", "320", "--input", input, "--watch", "player", "--watch",
                            "door", "--state-hash"},
                           out, err),
              0)
        << err.str();
    const auto line = nlohmann::json::parse(out.str());
    EXPECT_EQ(line["room"], "test_power");
    const auto& snail = line["instances"]["player"][0];
    EXPECT_GE(snail["victory"].get<double>(), 0) << "the snail left through the open door";
    EXPECT_GT(snail["x"].get<double>(), 1920);
    // Re-blessed when the antennas' and doors' recolour timers moved to the effects generator.
    EXPECT_EQ(line["state_hash"], "945f56b78d41721f");
}

// What the puzzle's nodes hold: kind, power, pass-through, generator, corruption and links. A
// gate's pass-through is left out: it is decided anew whenever the gate is counted, and a gate
// that no power reaches is not counted.
std::vector<std::string> grid_signature(Game& g) {
    std::vector<std::string> out;
    g.each<powerable_parent>([&](powerable_parent& n) {
        std::ostringstream s;
        s << g.kinds.info(n.kind()).name << " " << n.powered << (n.is_gate() ? 0 : n.power_may_flow_through)
          << n.power_generator << n.corrupted << " links " << n.li_power_connections.size();
        out.push_back(s.str());
    });
    return out;
}

TEST(PowerRoom, TheInPlaceResetRestoresThePuzzle) {
    test::PowerRoom r("test_power");
    const std::vector<std::string> at_start = grid_signature(r.g);
    auto* gate = r.g.first<and_gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->li_power_connections.size(), 4u) << "the room's own wiring";

    // Solve it, up to the door opening.
    r.down(39);
    door* d = r.g.first<door>();
    ASSERT_TRUE(r.until([&] { return d->image_yscale < 2; }, 400));
    EXPECT_TRUE(r.g.first<button>()->power_generator);
    EXPECT_NE(grid_signature(r.g), at_start);

    player_death(*r.p(), 0, 0);
    r.up(39);
    ASSERT_TRUE(r.until([&] { return r.p()->dead == -1; }, 60)) << "reset 40 frames after the death";
    EXPECT_EQ(grid_signature(r.g), at_start);
    EXPECT_DOUBLE_EQ(d->image_yscale, 2);
    EXPECT_FALSE(d->opening);
    EXPECT_EQ(r.p()->dragging_power_connection, -1);
    EXPECT_FALSE(r.g.first<power_timer>()->counting());

    // And it is solved again from the respawn.
    r.down(39);
    EXPECT_TRUE(r.until([&] { return r.p()->victory >= 0; }, 500));
}

}  // namespace
}  // namespace vk
