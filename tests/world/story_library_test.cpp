// The story library: its row of pedestals and the door that opens once every one of them was read.
#include <gtest/gtest.h>

#include "core/globals.hpp"
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game_setup.hpp"
#include "harness.hpp"
#include "platform/headless.hpp"
#include "runtime/state_hash.hpp"
#include "loca/loca.hpp"
#include "runtime/by_name.hpp"
#include "voice/dialog_files.hpp"
#include "world/story_library.hpp"

namespace vk {
namespace {

// Set the number of dialogs and n_read before calling build(), which uses both; changing them
// afterwards has no effect on the room. h stands before g because members are initialised in the
// order of their declaration and g is a reference into h.
struct LibraryRoom {
    test::Harness h{true};
    Game& g = h.g();
    int n_dialogs = 0;
    void dialogs(int n) { n_dialogs = n; }
    // Replaces the whole table with keys d1 to dn, whose first value is the number as text.
    // Clearing first keeps the shipped dialogs out of the count.
    void fill() {
        const int n = n_dialogs;
        auto& m = loca(g).loca_map_dialog_translations;
        m.clear();
        for (int i = 1; i <= n; ++i) m["d" + std::to_string(i)] = {std::to_string(i), "T" + std::to_string(i), "Zezevi", "x"};
    }
    Instance* door = nullptr;
    int n_read = 0;
    // The spawner comes last, so the table, the read dialogs and the door are all in place by the
    // time it exists. The reads are the first n_read keys: n_read = 3 unlocks d1, d2 and d3.
    void build(double x = 300) {
        g.start(g.room_id("test_flat"));
        fill();
        for (int i = 1; i <= n_read; ++i) g.state<Globals>().save_unlocked_dialogs.push_back("d" + std::to_string(i));
        door = g.create_by_name("manual_door", 1800, 900, "Walls");
        g.create_by_name("story_library_spawner", x, 1020, "Goal");
    }
    // Keeps only pedestals in library mode, in the order in which the game lists them; the tests
    // compare that order with the dialog numbers.
    std::vector<dialog_file_pedestal*> row() {
        std::vector<dialog_file_pedestal*> out;
        for (auto* p : g.all<dialog_file_pedestal>())
            if (p->library_mode) out.push_back(p);
        return out;
    }
};

// Twelve dialogs are enough to tell the two orders apart, since as text "d10" sorts before "d2".
// Number 12 is left out, so the last pedestal is d11 at 300 + 100 * 10 = 1300. No frame runs
// before the check: the row stands as soon as the spawner is created.
TEST(StoryLibrary, TheRowLeavesOutTheHighestNumber) {
    LibraryRoom r;
    r.dialogs(12);
    r.build(300);
    const auto row = r.row();
    ASSERT_EQ(row.size(), 11u);
    for (size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->x, 300 + 100.0 * static_cast<double>(i));
        EXPECT_EQ(row[i]->dialog_file, "d" + std::to_string(i + 1)) << "in the order of the numbers, not of the keys";
    }
}

// The highest number is not shown, so it need not be read: 5 dialogs make a row of 4, which 4
// reads complete, while 3 leave d4 unread. A single dialog makes an empty row, which counts as
// read just as an empty table does.
TEST(StoryLibrary, TheDoorOpensThreeFramesInWhenEveryShownFileWasRead) {
    struct Case {
        const char* what;
        int dialogs;
        int read;  // the first `read` dialogs are unlocked
        bool opens;
    } cases[] = {
            {"none at all", 0, 0, true},
            {"a single dialog", 1, 0, true},
            {"all of the row read", 5, 4, true},
            {"one of the row unread", 5, 3, false},
    };
    for (const Case& c : cases) {
        LibraryRoom r;
        r.dialogs(c.dialogs);
        r.n_read = c.read;
        r.build();
        r.h.frames(2);
        EXPECT_FALSE(field_bool(*r.door, "open")) << c.what << ": not before the third frame";
        r.h.frames(1);
        EXPECT_EQ(field_bool(*r.door, "open"), c.opens) << c.what;
        // The spawner is gone after its decision whether or not the door opened, so the 30 frames
        // that follow must leave the door as it is.
        EXPECT_FALSE(r.g.exists<story_library_spawner>()) << c.what;
        r.h.frames(30);
        EXPECT_EQ(field_bool(*r.door, "open"), c.opens) << c.what << ": decided once per visit";
    }
}

TEST(StoryLibrary, TheShippedTablesNumberTheirDialogsDenselyWithCollisionLast) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("test_flat"));
    const auto all = dialogs_by_number(g);
    ASSERT_FALSE(all.empty());
    // Index i must hold number i + 1, so a gap or a duplicate in the numbers fails here.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].first, static_cast<int>(i) + 1);
    EXPECT_EQ(all.back().second, "collision") << "the library's row omits the file that stands beside it";
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// The library's way to the last story file, from a save with every file read: the door stands open
// three frames in and the recorded input leaves through the ledge at the left. With one file
// unread the door keeps the same input in the room.
std::string play_library(bool every_file_read, std::string& hash) {
    test::Harness h(true);
    Game& g = h.g();
    std::ifstream in(find_data_dir() + "/inputs/rooms/story_library_all_read.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string.
    EXPECT_TRUE(h.input->load_script(text.str(), error)) << error;
    // Seeded before the run starts, so that each run draws the same numbers and ends in the same
    // hash.
    g.rng.set_seed(1);
    start_run(g, g.room_id("story_library"));
    auto& unlocked = g.state<Globals>().save_unlocked_dialogs;
    for (const auto& [number, key] : dialogs_by_number(g))
        if (every_file_read || number != 1) unlocked.push_back(key);
    // Stops on the frame that changes the room, so the hash is taken right there; a run that stays
    // inside ends after 260 frames.
    for (int f = 0; f < 260 && g.room_name() == "story_library"; ++f) g.frame(false);
    // Sixteen hex digits and the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(state_hash(g)));
    hash = buf;
    return g.room_name();
}

TEST(StoryLibrary, TheRecordedWayToTheLastFileOpensOnlyWithEveryFileRead) {
    std::string hash;
    // The last story file's room has no file yet: the way out leads on to the start screen.
    EXPECT_EQ(play_library(true, hash), "main_menu_dark");
    // The hash is checked for the winning run only; the next call overwrites it.
    EXPECT_EQ(hash, "3ad08fefb8c6aa50");
    EXPECT_EQ(play_library(false, hash), "story_library") << "the closed door holds the snail back";
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(StoryLibrary, TheRoomsConfigurationPlacesTheReturningSnailAndOpensTheDoorAfterTheSecondEnding) {
    struct Case {
        const char* what;
        bool from_story_file, final_credits;
        double x, y;
        bool open;
    } cases[] = {
            {"from the hub", false, false, 180, 1000, false},
            {"back from the last story file", true, false, 64, 608, false},
            {"after the second ending's credits", false, true, 180, 1000, true},
    };
    for (const Case& c : cases) {
        test::Harness h(true);
        Game& g = h.g();
        start_run(g, g.room_id("story_library"));
        Globals& gl = g.state<Globals>();
        if (c.from_story_file) gl.coming_from_room = g.room_id("end_of_game_story_file");
        gl.save_final_final_credits_reached = c.final_credits;
        // The flags are set after start_run, so the room is started again for its configuration to
        // see them.
        g.restart_room();
        g.frame(false);
        const Instance* p = g.first(g.kinds.find("player"));
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(p->xstart, c.x) << c.what;
        EXPECT_EQ(p->ystart, c.y) << c.what;
        bool open = false;
        each_named(g, "manual_door", [&open](Instance& d) { open = field_bool(d, "open"); });
        EXPECT_EQ(open, c.open) << c.what << ": no file read";
    }
}

}  // namespace
}  // namespace vk
