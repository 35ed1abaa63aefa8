// The shipped rooms: every room of the order loads with the full game setup and passes the same
// check as varnok-roomcheck.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "harness.hpp"
#include "world/room_config.hpp"
#include "runtime/room_loader.hpp"
#include "styling/post_processing.hpp"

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
    // A kind still to be built stands as a placeholder; every other warning is a fault.
    for (const auto& w : c.warnings)
        if (w.find("placed as a placeholder") == std::string::npos) ADD_FAILURE() << w;
    for (const char* r : {"demo_room", "test_flat", "test_walls", "test_wide", "test_step", "test_shaft", "test_corridor",
                          "test_water", "test_conveyor", "test_pads", "test_big", "test_small", "test_mover"}) {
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
        if (r == 0) {
            g.start(0);
        } else {
            g.goto_room(r);
            h.frames(1);
        }
        ASSERT_EQ(g.room(), r);
        // Every placed instance is there at the start (kind by kind). A snail also brings the
        // singletons of a room of play (camera, styler, eyes), which the room does not place.
        std::map<std::string, int> want;
        // An entry whose configuration may remove it (a gate) is not counted.
        const auto& configs = g.state<RoomConfigs>().rooms;
        auto gated = [&](const PlacedInstance& p) {
            // A brain writing of the mended heart removes itself while the heart is broken.
            if (p.kind == "draw_text_in_brain_after") return true;
            auto room = configs.find(def.name);
            if (p.config < 0 || room == configs.end() || !room->second.entries.count(p.config)) return false;
            for (const auto& s : room->second.entries.at(p.config))
                if (s.op == RoomSetting::remove) return true;
            return false;
        };
        for (const PlacedInstance& p : def.instances)
            if (!gated(p)) ++want[g.kinds.find(p.kind) == no_kind ? std::string(placeholder_kind_name) : p.kind];
        for (const auto& [kind, n] : want)
            EXPECT_GE(g.count_exact(g.kinds.find(kind)), n) << kind;
        h.frames(30, true);
    }
    g.goto_room("demo_room");
    h.frames(1);
    EXPECT_EQ(g.count(g.kinds.find("player")), 1);
    EXPECT_EQ(g.count_exact(g.kinds.find("wall")), 82);
}

TEST(ShippedRooms, ARoomOfPlayWithoutPostProcessingIsRefused) {
    test::Harness h(true);
    Game& g = h.g();
    EXPECT_TRUE(rooms_of_play_without_post_processing(g).empty());
    RoomDef room = *g.room_def(g.room_id("T_01_first_contact"));
    EXPECT_FALSE(lacks_post_processing(g.kinds, room));
    std::erase_if(room.instances, [](const PlacedInstance& p) { return p.kind == "post_processing_draw"; });
    EXPECT_TRUE(lacks_post_processing(g.kinds, room));
    // A room without a snail (a menu, a screen of the start-up route) needs none.
    std::erase_if(room.instances, [](const PlacedInstance& p) { return p.kind == "player"; });
    EXPECT_FALSE(lacks_post_processing(g.kinds, room));
}

TEST(ShippedRooms, TheRoomCheckRefusesARoomOfPlayWithoutPostProcessing) {
    // The shipped data with one room's post-processing taken out, checked as varnok-roomcheck does.
    const std::string dir = make_temp_dir("varnok-pp-check");
    std::filesystem::copy(find_data_dir(), dir, std::filesystem::copy_options::recursive);
    const std::string file = dir + "/rooms/T_02_first_jumpies.room";
    std::string text;
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.find("post_processing_draw") == std::string::npos) text += line + "\n";
    }
    std::ofstream(file) << text;
    {
        HeadlessOptions o;
        o.data_dir = dir;
        test::Harness h(true, o);
        RoomCheck c = check_rooms(h.g());
        ASSERT_EQ(c.errors.size(), 1u);
        EXPECT_EQ(c.errors[0].rfind("rooms/T_02_first_jumpies.room: a room of play without post_processing_draw", 0), 0u)
            << c.errors[0];
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace vk
