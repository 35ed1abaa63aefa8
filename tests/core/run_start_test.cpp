// How a run begins and moves between rooms with the game's own setup: the start-up room, the save
// left alone until the slot is loaded, the development rooms and rooms whose files are broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/auto_difficulty.hpp"
#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/save_game.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/player_victory.hpp"
#include "runtime/room_loader.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

TEST(RunStart, TheControllerComesFirstSoAStylerPlacedBeforeTheSnailKeepsTheBeltsRunning) {
    test::Harness h(true);
    Game& g = h.g();
    start_run(g, g.room_id("test_water"));
    EXPECT_EQ(g.room_name(), "test_water");
    EXPECT_EQ(g.frame_number(), 0) << "no frame runs in the start-up room";
    ASSERT_NE(controller(g), nullptr);
    const double speed = g.state<Globals>().conveyor_belt_speed;
    EXPECT_GT(speed, 0);
    EXPECT_EQ(speed, get_difficulty_conveyor_speed(g));
    h.frames(30);
    EXPECT_EQ(g.state<Globals>().conveyor_belt_speed, speed);
    EXPECT_EQ(g.count<persistent>(), 1);
}

TEST(RunStart, ALaunchLeavesAStoredSaveAsItIsUntilTheSlotIsLoaded) {
    HeadlessOptions o;
    o.user_dir = make_temp_dir("varnok-launch");
    std::string stored;
    {
        // An earlier run that played and saved.
        test::Harness h(true, o);
        start_run(h.g(), h.g().room_id("T_02_first_jumpies"));
        load_game(h.g());
        h.g().state<Globals>().save_deaths = 41;
        ASSERT_TRUE(save_game(h.g()));
        stored = *h.g().files().read(save_file_primary(h.g()));
    }
    {
        // The next launch plays in the demo room (whose snail saves at its room start) with the
        // start-up's empty game: the file stays as it was.
        test::Harness h(true, o);
        start_run(h.g(), h.g().room_id(start_room_name()));
        h.frames(120);
        EXPECT_EQ(*h.g().files().read(save_file_primary(h.g())), stored);
        EXPECT_FALSE(h.g().files().exists(std::string(save_file_primary(h.g())) + ".tmp"));
        // Once the slot is loaded, play saves again, on top of what was stored.
        load_game(h.g());
        EXPECT_EQ(h.g().state<Globals>().save_deaths, 41);
        ASSERT_TRUE(save_game(h.g()));
        EXPECT_NE(*h.g().files().read(save_file_primary(h.g())), stored);
    }
    std::error_code ec;
    fs::remove_all(o.user_dir, ec);
}

TEST(RunStart, DevelopmentRoomsAreOutOfThePlayOrder) {
    test::Harness h(true);
    Game& g = h.g();
    struct Case {
        const char* room;
        const char* next;  // nullptr: none
    };
    for (Case c : {Case{"T_01_first_contact", "T_01_secret_shortcut"}, Case{"demo_room", nullptr},
                   Case{"test_flat", nullptr}, Case{"test_blocks", nullptr}}) {
        const RoomId r = g.room_id(c.room);
        ASSERT_NE(r, no_room) << c.room;
        EXPECT_EQ(room_after_in_order(g, r), c.next ? g.room_id(c.next) : no_room) << c.room;
    }
    // A plain win in the demo room plays it again instead of walking on into the test rooms.
    start_run(g, g.room_id("demo_room"));
    player* p = find_player(g);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(victory_target(g, *p).room, g.room_id("demo_room"));
}

TEST(RunStart, ARoomWhoseFileIsBrokenIsSaidAndTheGameGoesOnInTheStartRoom) {
    HeadlessOptions o;
    o.user_dir = make_temp_dir("varnok-broken-room");
    fs::create_directories(fs::path(o.user_dir) / "rooms");
    std::ofstream(fs::path(o.user_dir) / "rooms" / "test_flat.room") << "no room at all\n";
    {
        test::Harness h(true, o);
        Game& g = h.g();
        EXPECT_TRUE(room_failed_to_load(g, "test_flat"));
        EXPECT_FALSE(room_failed_to_load(g, "test_small"));
        start_run(g, g.room_id("test_flat"));
        h.frames(1);
        EXPECT_EQ(g.room_name(), start_room_name());
        ASSERT_FALSE(g.messages().empty());
        EXPECT_NE(g.messages().back().find("test_flat could not be loaded"), std::string::npos);
    }
    std::error_code ec;
    fs::remove_all(o.user_dir, ec);
}

TEST(RoomFiles, AFolderOrAPipeWhereARoomFileBelongsIsAnError) {
    const std::string data = make_temp_dir("varnok-room-kinds");
    fs::create_directories(fs::path(data) / "rooms" / "a_folder.room");
    ASSERT_EQ(mkfifo((fs::path(data) / "rooms" / "a_pipe.room").c_str(), 0600), 0);
    std::ofstream(fs::path(data) / "rooms" / "order.txt") << "a_folder\na_pipe\nnot_made_yet\n";
    {
        HeadlessOptions o;
        o.data_dir = data;
        test::Harness h(false, o);
        const RoomLoadReport& r = load_rooms(h.g(), h.g().files());
        EXPECT_EQ(r.unusable, (std::vector<std::string>{"a_folder", "a_pipe"}));
        EXPECT_EQ(r.missing, (std::vector<std::string>{"not_made_yet"}));
        ASSERT_EQ(r.errors.size(), 2u);
        EXPECT_EQ(r.errors[0], "rooms/a_folder.room: is a folder, not a file; a_folder is an empty room");
        EXPECT_EQ(r.errors[1], "rooms/a_pipe.room: is a FIFO, not a file; a_pipe is an empty room");
        // The content check, as the room-check tool runs it, reports them as errors.
        const RoomCheck c = check_rooms(h.g());
        EXPECT_EQ(std::count_if(c.errors.begin(), c.errors.end(),
                                [](const std::string& e) { return e.find("not a file") != std::string::npos; }),
                  2);
    }
    std::error_code ec;
    fs::remove_all(data, ec);
}

}  // namespace
}  // namespace vk
