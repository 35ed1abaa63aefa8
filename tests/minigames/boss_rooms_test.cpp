// The boss rooms' own settings, as the game's setup installs them: Squid's intro line (turned by
// the heart hat in the final fight), its mean resting mood there, the snail facing right, and the
// second phase's longer look ahead.
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_general.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "harness.hpp"
#include "player/player.hpp"

namespace vk {
namespace {

struct Started {
    test::Harness h{true};
    Game& g = h.g();
    Started(const char* room, int hat = -1, bool water_run = false) {
        // The save's values as a loaded game holds them, once the run's controller exists.
        g.start(g.room_id("test_flat"));
        h.frames(1);
        g.state<Globals>().save_equipped_hat = hat;
        g.state<Globals>().save_pump_is_inverted = water_run;
        g.goto_room(g.room_id(room));
        h.frames(2);
    }
    std::string intro() {
        Instance* p = first_named(g, "aivl_basics_package");
        return p ? field_value(*p, "vl_intro").text() : std::string("(no package)");
    }
    int horizon() {
        ai_general* ai = g.first<ai_general>();
        return ai ? ai->setting_calculate_frames_ahead : -1;
    }
};

TEST(BossRooms, IntroLinesAndTheHeartHat) {
    const struct {
        const char* room;
        int hat;
        const char* key;
    } cases[] = {{"A_10_boss_fight", -1, "levelstart_A10_boss"},
                 {"A_10_boss_fight", 7, "levelstart_A10_boss"},
                 {"X_11_boss_P1", -1, "levelstart_X11_bossP1intro"},
                 {"X_11_boss_P1", 7, "enter_final_boss_with_heart"},
                 {"X_11_boss_P1", 3, "levelstart_X11_bossP1intro"},
                 {"X_12_boss_P2", -1, "levelstart_X12_bossP2intro"},
                 {"X_12_boss_P2", 7, "enter_final_boss_with_heart"}};
    for (const auto& c : cases) {
        Started s(c.room, c.hat);
        EXPECT_EQ(s.intro(), c.key) << c.room << " hat " << c.hat;
        player* p = find_player(s.g);
        ASSERT_NE(p, nullptr) << c.room;
        EXPECT_EQ(p->lookdir_start, 1) << c.room;
        if (std::string(c.room) != "A_10_boss_fight") {
            Instance* m = first_named(s.g, "override_default_mood");
            ASSERT_NE(m, nullptr) << c.room;
            EXPECT_EQ(field_real(*m, "mood"), 5) << c.room;
        }
    }
}

TEST(BossRooms, TheSecondPhaseLooksTenFramesFurtherAheadAndFifteenMoreInTheWaterRun) {
    for (const bool water : {false, true}) {
        const int first = Started("X_11_boss_P1", -1, water).horizon();
        const int second = Started("X_12_boss_P2", -1, water).horizon();
        ASSERT_GT(first, 0);
        EXPECT_EQ(second, first + (water ? 25 : 10)) << water;
    }
}

}  // namespace
}  // namespace vk
