// The in-place reset's table as the game's setup leaves it: every owner adds its steps at their
// phases, and the table runs them in the order of the reset; a by-name write that misses is logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "harness.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"

namespace vk {
namespace {

struct Row {
    double order;
    const char* name;
};

// Every step of the table after the real setup, in the order they run. A subsystem that adds its
// steps at another phase, or a setup that registers the owners in another order, changes this.
const Row expected_order[] = {
        {2, "aivl_trigger_parent"},
        {3, "community level camera"},
        {4, "chip_editor"},
        {5, "lvledtior_trigger_parent"},
        {6, "levelstyler"},
        {7, "remove explosion"},
        {8, "basket"},
        {8, "bartender_button"},
        {8, "remove stolen_gun"},
        {9, "door"},
        {10, "spike_trigger_trailer"},
        {11, "ball"},
        {12, "basket doors"},
        {13, "td_core"},
        {13, "remove nanobots boss_mortar"},
        {13, "basketboss"},
        {14, "power grid"},
        {15, "remove td_sniper_projectile td_spasher_projectile td_basic_projectile"},
        {16, "bomb_spawner"},
        {17, "smiley_collectable_coin"},
        {18, "pads in community levels"},
        {19, "danceboss_head"},
        {19, "enable_danceboss"},
        {19, "danceboss_laser"},
        {20, "remove glitchy_thing badball_boss_p2 boss_missle enemy_snail"},
        {20, "remove glitchy_projectile"},
        {21, "enemy"},
        {22, "go_to_lvl_select"},
        {23, "destroyed_wall"},
        {24, "sh_gun"},
        {25, "boss"},
        {26, "boss_p2"},
        {27, "race_ended"},
        {28, "ice_spike"},
        {29, "remove td_explosion_warning"},
        {29, "d_main"},
        {29, "remove missile dance_drone"},
        {30, "mr_dance"},
        {31, "evil_snail"},
        {31, "evil_snail wobble"},
        {32, "remove torpedo"},
        {32, "shark_submarine"},
        {32, "remove baby_shark"},
        {33, "protector"},
        {34, "mafia_snowman"},
        {34, "remove snowman_shot"},
        {34.5, "editor snowmen"},
        {35, "bartender"},
        {36, "remove jerry tentacle ink"},
        {37, "waterboss"},
        {38, "r_squid"},
        {39, "sh_gun"},
        {40, "remove ai_laser ai_laser_warning"},
        {40, "remove enemy_drone"},
        {40, "drone_spawner"},
        {41, "destructable_wall"},
        {42, "remove sh_projectile sh_enemy_normy sh_enemy_splitty"},
        {42, "sh_enemy_spawnpoint"},
        {42, "sh_enemy_spawnpoint_normy"},
        {42, "remove destructable_block_drop"},
        {43, "player"},
        {43.5, "respawn grace"},
        {44, "remove firework_explosion badball"},
        {45, "respawn sound"},
        {46, "mini_game_money"},
        {47, "ai_general"},
        {47, "ai_general multiplier"},
        {48, "ice_spike"},
        {49, "jellyfish"},
        {49, "jellyfish wobble"},
        {50, "remove d_button_prompt td_enemy"},
        {50, "td_enemy_spawner"},
        {50, "remove td_enemy_boss_waiting"},
        {51, "turrets"},
        {51.5, "editor turrets"},
        {52, "enemy"},
        {52, "enemy wobble"},
        {53, "spike"},
        {53, "cat"},
        {53, "remove spikewarning catwarning"},
        {54, "lasertrap"},
        {54, "laserstorm"},
        {55, "difficulty_switch"},
        {56, "respawn effects"},
        {57, "ai_representation"},
        {58, "sd_player"},
        {58, "sd_enemie_spawner"},
        {58, "remove sd_enemy"},
        {59, "waterpump"},
        {59, "test_power wiring"},
        {60, "ai_level_editor"},
};

TEST(ResetOrder, TheRealSetupGivesTheTablesOrder) {
    test::Harness h{true};
    const std::vector<RoomResetStep>& steps = room_reset_steps(h.g());
    ASSERT_EQ(steps.size(), std::size(expected_order));
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(steps[k].order, expected_order[k].order);
        EXPECT_EQ(steps[k].name, expected_order[k].name);
    }
    // The phases never go down.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end(),
                               [](const RoomResetStep& a, const RoomResetStep& b) { return a.order < b.order; }));
}

TEST(ResetOrder, AWriteByNameToAKindWithoutTheFieldIsLoggedOnce) {
    test::Harness h{true};
    Game& g = h.g();
    Instance* w = create_named(g, "wall", 0, 0, "Walls");
    ASSERT_NE(w, nullptr);
    auto count = [&g] {
        return std::count_if(g.log_lines().begin(), g.log_lines().end(), [](const std::string& l) {
            return l == "field: wall has no field no_such_field; the write is ignored";
        });
    };
    EXPECT_FALSE(set_field(*w, "no_such_field", 1.0));
    EXPECT_FALSE(set_field(*w, "no_such_field", 2.0));
    EXPECT_EQ(count(), 1);
    // A field the kind has is written and logs nothing.
    const size_t before = g.log_lines().size();
    EXPECT_TRUE(set_field(*w, "anim_time", 3.0));
    EXPECT_EQ(field_real(*w, "anim_time"), 3.0);
    EXPECT_EQ(g.log_lines().size(), before);
}

// The styler's step, registered by styling, jolts a glitchy room through the camera's hook that
// the real setup installs: about a third of the resets shake the screen; a plain styler's never
// do. Both have their laser switch ready again.
TEST(ResetOrder, TheStylersStepJoltsAGlitchyRoomThroughTheSetupsCameraHook) {
    struct Case {
        const char* styler;
        bool jolts;
    } cases[] = {{"levelstyler_glitchy", true}, {"levelstyler", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.styler);
        test::Harness h{true};
        Game& g = h.g();
        Instance* s = create_named(g, c.styler, 0, 0, "Instances");
        ASSERT_NE(s, nullptr);
        int jolted = 0;
        const int resets = 30;
        for (int k = 0; k < resets; ++k) {
            g.state<Globals>().screenshake = 0;
            set_field(*s, "laser_switch_cooldown", 50.0);
            room_reset(g);
            EXPECT_EQ(field_real(*s, "laser_switch_cooldown"), 0.0);
            jolted += g.state<Globals>().screenshake > 0;
        }
        if (c.jolts) {
            EXPECT_GT(jolted, resets / 8);
            EXPECT_LT(jolted, resets * 2 / 3);
        } else {
            EXPECT_EQ(jolted, 0);
        }
    }
}

}  // namespace
}  // namespace vk
