// The shipped rooms: every room of the order loads with the full game setup and passes the same
// check as varnok-roomcheck.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.hpp"
#include "runtime/room_loader.hpp"

namespace vk {
namespace {

TEST(ShippedRooms, EveryRoomOfTheOrderLoadsAndPassesTheCheck) {
    test::Harness h(true);
    Game& g = h.g();
    const RoomLoadReport& rep = g.state<RoomLoadReport>();
    ASSERT_FALSE(rep.order.empty());
    EXPECT_EQ(g.rooms().size(), rep.order.size());
    RoomCheck c = check_rooms(g);
    // Rooms of the order that have no file yet are empty shells; every file that exists is clean.
    for (const auto& e : c.errors) ADD_FAILURE() << e;
    for (const auto& w : c.warnings) ADD_FAILURE() << w;
    for (const char* r : {"demo_room", "test_flat", "test_walls", "test_wide"}) {
        EXPECT_NE(g.room_id(r), no_room) << r;
        EXPECT_EQ(std::count(rep.missing.begin(), rep.missing.end(), r), 0) << r;
    }
}

TEST(ShippedRooms, EachRoomStartsWithWhatItPlacesAndRuns) {
    test::Harness h(true);
    Game& g = h.g();
    for (RoomId r = 0; r < static_cast<RoomId>(g.rooms().size()); ++r) {
        const RoomDef& def = g.rooms()[static_cast<size_t>(r)];
        SCOPED_TRACE(def.name);
        int64_t newest_before = 0;
        for (Instance* i : g.instances()) newest_before = std::max(newest_before, i->id());
        if (r == 0) {
            g.start(0);
        } else {
            g.goto_room(r);
            h.frames(1);
        }
        ASSERT_EQ(g.room(), r);
        // What the room places; the controller and its helpers live across rooms, and so do the
        // persistent kinds a room places (its music), which count only when made in this room.
        auto placed_here = [&](Instance* i) {
            if (!i->persistent) return true;
            if (i->id() <= newest_before) return false;
            const std::string& kind = g.kinds.info(i->kind()).name;
            return std::any_of(def.instances.begin(), def.instances.end(),
                               [&](const PlacedInstance& p) { return p.kind == kind; });
        };
        auto placed = std::count_if(g.instances().begin(), g.instances().end(), placed_here);
        EXPECT_EQ(static_cast<size_t>(placed), def.instances.size());
        h.frames(30, true);
    }
    g.goto_room("demo_room");
    h.frames(1);
    EXPECT_EQ(g.count(g.kinds.find("demo_mover")), 1);
    EXPECT_EQ(g.count(g.kinds.find("demo_wall")), 44);
}

}  // namespace
}  // namespace vk
