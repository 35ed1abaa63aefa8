#include <gtest/gtest.h>

#include <filesystem>

#include "core/globals.hpp"
#include "core/save_slots.hpp"
#include "runtime/files.hpp"
#include "../harness.hpp"

namespace vk {
namespace {

// A whole run with the game's own setup and the desktop stand-in, driven by keys only, at a steady
// 60 frames per second of fake real time. Returns the rooms in the order they were entered.
std::vector<std::string> run(const std::string& user_dir, const std::vector<std::pair<int, int>>& presses, int frames,
                             int* active_slot = nullptr) {
    HeadlessOptions o;
    o.user_dir = user_dir;
    test::Harness h(true, o);
    Game& g = h.g();
    auto clock = std::static_pointer_cast<FakeClock>(g.backend.clock);
    for (auto [frame, key] : presses) {
        h.input->key_down(frame, key);
        h.input->key_up(frame + 2, key);
    }
    g.start(g.room_id("empty_start_room"));
    std::vector<std::string> rooms{g.room_name()};
    for (int n = 0; n < frames; ++n) {
        clock->advance_us(16667);
        g.frame(false);
        if (g.room_name() != rooms.back()) rooms.push_back(g.room_name());
    }
    if (active_slot) *active_slot = g.state<Globals>().active_save_slot;
    return rooms;
}

TEST(RouteRun, AFirstStartReachesPlayInSlotTwoAndTheSecondStartGoesStraightToTheStartScreen) {
    const std::string dir = make_temp_dir("varnok-route");
    // Agree, close the notice, tick, log in, OK, enter; then slot 2 and start.
    const std::vector<std::pair<int, int>> first = {{400, vkey::enter}, {420, vkey::enter}, {440, vkey::up},
                                                    {460, vkey::enter}, {480, vkey::enter}, {500, vkey::enter},
                                                    {800, vkey::right}, {850, vkey::enter}};
    // The clock moves, so the measurement takes its two seconds per preset: the login comes later.
    std::vector<std::pair<int, int>> shifted;
    for (auto [f, k] : first) shifted.push_back({f + 600, k});
    int slot = 0;
    EXPECT_EQ(run(dir, shifted, 2300, &slot),
              (std::vector<std::string>{"empty_start_room", "performance_check", "qelt_room", "login_room",
                                        "disclaimer_photoepilepsy", "main_menu_dark", "disclaimer_playtest",
                                        "T_01_first_contact"}));
    EXPECT_EQ(slot, 2);
    // Signed in from the first run: one press enters.
    EXPECT_EQ(run(dir, {{260, vkey::enter}}, 500, &slot),
              (std::vector<std::string>{"empty_start_room", "qelt_room", "login_room", "disclaimer_photoepilepsy",
                                        "main_menu_dark"}));
    EXPECT_EQ(slot, 2);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace vk
