// The laser-room adversary: the placement without the view test and with a laser always going.
#include <gtest/gtest.h>

#include "../player/snail_support.hpp"
#include "ai/ai_general.hpp"
#include "ai/trap_placement.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

// Puts a single adversary of the given kind into the room, so that both kinds can be run through
// the same placement calls.
struct LaserRoomAi : test::SnailRoom {
    ai_general* ai = nullptr;
    explicit LaserRoomAi(const char* kind) : SnailRoom("test_squid") {
        // An adversary the room brings along could place lasers of its own and spoil the count.
        each_named(g, "ai_general", [](Instance& i) { i.instance_destroy(); });
        ai = static_cast<ai_general*>(g.create_by_name(kind, 100, 100, "Player"));
        // The tests call the placement directly and not through a prediction, so the pass count is
        // filled in by hand.
        ai->calc_pass_count = ai->pass_count_for_difficulty();
        frames(1);
    }
    // A laser starts as a warning and turns into a beam, so both kinds are counted.
    int lasers() { return g.count(g.kinds.find("ai_laser_warning")) + g.count(g.kinds.find("ai_laser")); }
};

TEST(LaserRoomAi, KeepsOneLaserGoingWhereverTheSpotLies) {
    struct Case {
        const char* what;
        const char* kind;
        double chance;
        bool spot_in_view;
        int lasers_after_two;
    };
    const Case cases[] = {
        {"laser room, a tiny chance: one at once, no second", "ai_laser_room", 1e-12, true, 1},
        {"laser room, the spot far outside the view", "ai_laser_room", 1e-12, false, 1},
        {"laser room, no chance: never", "ai_laser_room", 0, true, 0},
        {"the general adversary, a tiny chance", "ai_general", 1e-12, true, 0},
        {"the general adversary, a sure chance outside the view", "ai_general", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaserRoomAi r(c.kind);
        r.ai->setting_laser_probability = c.chance;
        if (!c.spot_in_view) r.g.view().x = 5000;
        ai_place_traps(*r.ai, 900, 950);
        // The second call finds the first call's laser still going and must not add another. With
        // a chance of 1e-12 a laser practically cannot come from the roll.
        ai_place_traps(*r.ai, 900, 950);
        EXPECT_EQ(r.lasers(), c.lasers_after_two);
    }
}

TEST(LaserRoomAi, DrawsItsRollEvenWhenTheLaserIsForced) {
    // The forced laser does not change how many play random numbers a prediction draws.
    LaserRoomAi room("ai_laser_room");
    LaserRoomAi plain("ai_general");
    room.ai->setting_laser_probability = plain.ai->setting_laser_probability = 1e-12;
    room.g.rng.set_seed(7);
    plain.g.rng.set_seed(7);
    ai_place_traps(*room.ai, 900, 950);
    ai_place_traps(*plain.ai, 900, 950);
    // With equal seeds, the next numbers agree when both placements have drawn equally often.
    EXPECT_EQ(room.g.rng.next_u64(), plain.g.rng.next_u64());
}

}  // namespace
}  // namespace vk
