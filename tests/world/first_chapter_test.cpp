// The first chapter played through in one run from a new game: each room's recorded solution is
// played from the frame the snail arrives in that room until it leaves it through its real exit,
// and the next room's solution follows, so a room that only works when started on its own (or a
// transition that breaks the next room) fails here. The chapter ends with a golden state hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/globals.hpp"
#include "headless/headless_run.hpp"
#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "runtime/state_hash.hpp"

namespace vk {
namespace {

struct Step {
    const char* room;
    const char* input;  // under data/inputs
};

// The main road from the first room to the room after the first boss, and where it leads on.
constexpr Step chapter[] = {
    {"T_01_first_contact", "rooms/T_01_first_contact.txt"},
    {"T_02_first_jumpies", "rooms/T_02_first_jumpies.txt"},
    {"T_03_first_lowjump", "rooms/T_03_first_lowjump.txt"},
    {"T_04_before_test", "rooms/T_04_before_test.txt"},
    {"T_05_skill_test", "rooms/T_05_skill_test.txt"},
    {"T_06_test_results", "rooms/T_06_test_results.txt"},
    {"S_01_lights", "rooms/S_01_lights.txt"},
    {"S_02_consciousness", "rooms/S_02_consciousness.txt"},
    {"S_03_indifferent", "rooms/S_03_indifferent.txt"},
    {"S_04_alive", "rooms/S_04_alive.txt"},
    {"S_05_pain", "rooms/S_05_pain.txt"},
    {"S_06_can_you_stop_it", "rooms/S_06_can_you_stop_it.txt"},
    {"A_03_hello_spikes", "rooms/A_03_hello_spikes.txt"},
    {"A_04_parcour", "rooms/A_04_parcour.txt"},
    {"A_05_parcour", "rooms/A_05_parcour.txt"},
    {"A_06_conveyor_tower", "rooms/A_06_conveyor_tower.txt"},
    {"A_07_conveyor_tower", "rooms/A_07_conveyor_tower.txt"},
    {"A_08_shooter", "rooms/A_08_shooter.txt"},
    {"A_09_shooter", "rooms/A_09_shooter.txt"},
    {"A_10_boss_fight", "A_10_boss_fight.txt"},
    {"A_11_after_boss", "rooms/A_11_after_boss.txt"},
};
// The chapter's last exit leads into the next chapter's first room.
constexpr const char* chapter_end = "A_12_puzzle_tutorial";
constexpr int frames_per_room = 3000;  // far more than any solution takes

struct Key {
    int frame, code;
    bool down;
};

std::vector<Key> read_solution(const std::string& file) {
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::vector<Key> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        Key k{};
        std::string what;
        ls >> k.frame >> k.code >> what;
        k.down = what == "down";
        out.push_back(k);
    }
    return out;
}

std::string hex(uint64_t v) {
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

TEST(FirstChapter, ANewGamePlaysFromTheFirstRoomThroughTheBossToTheNextChapter) {
    test::Harness h(true);
    Game& g = h.g();
    g.rng.set_seed(1);
    start_run(g, g.room_id(chapter[0].room));
    // The player of this run keeps the difficulty where it is: with the automatic difficulty the
    // quick first wins of the challenge rooms would raise it on the way, and the solutions are
    // recorded at difficulty 0.
    progress_globals(g).save_auto_difficulty = false;
    std::map<int, bool> held;
    int64_t offset = 0;  // the frame before the room's first
    for (size_t n = 0; n < std::size(chapter); ++n) {
        const Step& s = chapter[n];
        ASSERT_EQ(g.room_name(), s.room) << "the road leads on from " << (n ? chapter[n - 1].room : "the start");
        const std::vector<Key> keys = read_solution(find_data_dir() + "/inputs/" + s.input);
        // Keys still held from the room before are let go unless this solution starts with them.
        for (auto& [code, down] : held) {
            bool kept = false;
            for (const Key& k : keys) kept = kept || (k.frame == 1 && k.code == code && k.down);
            if (down && !kept) h.input->key_up(static_cast<int>(offset + 2), code);
            down = down && kept;
        }
        size_t next = 0;
        for (int f = 0; f < frames_per_room && g.room_name() == s.room; ++f) {
            const int64_t local = g.frame_number() + 1 - offset;
            // The frame on which the room changed counts as the room's first, as in a recording
            // made through the exits; what the solution does on it happens one frame later.
            for (; next < keys.size() && keys[next].frame <= local; ++next) {
                const int at = static_cast<int>(g.frame_number() + 1);
                if (keys[next].down) h.input->key_down(at, keys[next].code);
                else h.input->key_up(at, keys[next].code);
                held[keys[next].code] = keys[next].down;
            }
            g.frame(true);
        }
        ASSERT_NE(g.room_name(), s.room) << s.room << " is not left within " << frames_per_room << " frames";
        offset = g.frame_number() - 1;
        // Squid's traps draw from the play generator: each room meets the draws its solution was
        // recorded with, as when it is started on its own.
        g.rng.set_seed(1);
    }
    EXPECT_EQ(g.room_name(), chapter_end);
    EXPECT_EQ(progress_globals(g).save_difficulty, 0);
    EXPECT_EQ(hex(state_hash(g)), "868d77e79b84598c") << "at frame " << g.frame_number();
}

// The chapter as a player meets it: a first start in a fresh user folder, through the start-up
// screens and a new game, then every room by its recording, from one input file whose sections count
// from the arrival in each room (made by scripts/make-chapter-input.py), in varnok-headless as the
// game plays it in its window with --input. The player switches the automatic difficulty off in the
// first room's pause menu (the list menu, by keys), as the recordings are made at difficulty 0.
TEST(FirstChapter, AFirstStartPlaysTheChapterFromTheStartScreensInOneInputFile) {
    std::ostringstream out, err;
    const std::string input = find_data_dir() + "/inputs/first_chapter.txt";
    ASSERT_EQ(run_headless({"--room", "empty_start_room", "--frames", "14808", "--input", input, "--every", "10",
                            "--state-hash"},
                           out, err),
              0)
        << err.str();
    std::vector<std::string> rooms;
    std::string hash;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (rooms.empty() || rooms.back() != j["room"]) rooms.push_back(j["room"]);
        if (j.contains("state_hash")) hash = j["state_hash"];
    }
    std::vector<std::string> expected = {"empty_start_room", "performance_check", "qelt_room", "login_room",
                                         "disclaimer_photoepilepsy", "main_menu_dark", "disclaimer_playtest"};
    // In the first room the player opens the pause menu to switch the automatic difficulty off.
    expected.insert(expected.end(), {chapter[0].room, "menu"});
    for (const Step& s : chapter) expected.push_back(s.room);
    expected.push_back(chapter_end);
    if (!rooms.empty() && rooms.front() != "empty_start_room") rooms.insert(rooms.begin(), "empty_start_room");
    EXPECT_EQ(rooms, expected);
    EXPECT_EQ(hash, "ae72da0f6e0f0789");
}

}  // namespace
}  // namespace vk
