// The rooms around and inside Squid's brain as the game's own setup starts them: the entrance that a
// snail wearing Squid's heart opens and that stands open once the brain was entered (exploration
// mode does not open it: the brain rooms are secret), the firewall that kills until the heart is
// fixed and is gone in the water run, and what the fixed heart changes in the heart's room and the
// control room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"
#include "runtime/kind.hpp"
#include "elements/power_targets.hpp"
#include "ai/ai_general.hpp"
#include "core/room_transition.hpp"
#include "runtime/input_state.hpp"
#include "styling/backgrounds.hpp"
#include "world/brain_props.hpp"
#include "world/heart.hpp"
#include "world/story_puzzles.hpp"

namespace vk {
namespace {

Instance* entry(Game& g, int n) {
    for (Instance* i : g.instances())
        if (i->alive() && i->config == n) return i;
    return nullptr;
}

Value field(Game& g, int n, const char* name) {
    Instance* i = entry(g, n);
    if (!i) {
        ADD_FAILURE() << "no entry " << n;
        return {};
    }
    const FieldDesc* f = g.kinds.find_field(i->kind(), name);
    if (!f) {
        ADD_FAILURE() << "entry " << n << " has no field " << name;
        return {};
    }
    return f->get(*i);
}

std::vector<wall_afterboss*> entrance(Game& g) {
    std::vector<wall_afterboss*> w;
    g.each<wall_afterboss>([&](wall_afterboss& x) { w.push_back(&x); });
    return w;
}

struct Brain {
    test::Harness h{true};
    Game& g = h.g();
    Globals& gl() { return g.state<Globals>(); }
    // Starts the room, lets `story` set the saved state, and starts the room again so that its gates
    // see that state (as entering it would).
    template <class F>
    void start(const char* room, F story) {
        g.start(g.room_id(room));
        h.frames(1);
        story();
        g.restart_room();
        h.frames(2);
        ASSERT_EQ(g.room_name(), room);
    }
    void start(const char* room) {
        start(room, [] {});
    }
};

TEST(BrainRooms, TheEntranceOpensOnlyForTheHeartWornNearTheLockAndSlidesAtOnePixelAFrame) {
    for (int hat : {-1, 3, 7}) {
        SCOPED_TRACE("hat " + std::to_string(hat));
        Brain b;
        b.start("S_11_brain_room", [&] { b.gl().save_equipped_hat = hat; });
        auto walls = entrance(b.g);
        ASSERT_EQ(walls.size(), 5u);
        Instance* lock = entry(b.g, 4);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(b.g.kinds.info(lock->kind()).name, "lock_to_brain");
        player* p = find_player(b.g);
        ASSERT_NE(p, nullptr);
        // Just outside the lock's reach nothing moves, whatever is worn.
        p->x = lock->x - 201;
        p->xprevious = p->x;
        const double y0 = walls[0]->y;
        b.h.frames(1);
        EXPECT_FALSE(field(b.g, 4, "open").truthy());
        EXPECT_EQ(walls[0]->y, y0);
        p->x = lock->x - 150;
        b.h.frames(1);
        if (hat != 7) {
            b.h.frames(30);
            EXPECT_FALSE(field(b.g, 4, "open").truthy());
            for (wall_afterboss* w : walls) EXPECT_EQ(w->y, y0);
            continue;
        }
        EXPECT_TRUE(field(b.g, 4, "open").truthy());
        for (wall_afterboss* w : walls) {
            EXPECT_TRUE(w->opening);
            EXPECT_EQ(w->open_speed, 1) << "instead of the default 0.3";
        }
        std::vector<double> before;
        for (wall_afterboss* w : walls) before.push_back(w->y);
        b.h.frames(10);
        for (size_t k = 0; k < walls.size(); ++k) EXPECT_NEAR(walls[k]->y, before[k] + 10, 1e-9);
        int sounding = 0;
        for (wall_afterboss* w : walls) sounding += w->can_make_sound ? 1 : 0;
        EXPECT_EQ(sounding, 1) << "one wall plays the door sound";
    }
}

TEST(BrainRooms, TheEntranceIsGoneOnceTheBrainWasEnteredButNotInExplorationMode) {
    struct Case {
        bool exploration, entered;
        size_t walls;
    };
    for (Case c : {Case{false, false, 5}, Case{true, false, 5}, Case{false, true, 0}}) {
        SCOPED_TRACE(std::string(c.exploration ? "exploration " : "") + (c.entered ? "entered" : "not entered"));
        Brain b;
        b.start("S_11_brain_room", [&] {
            b.gl().save_exploration_mode = c.exploration;
            if (c.entered) level_dat_set_unlocked(b.g, b.g.room_id("InBrain_01"));
        });
        EXPECT_EQ(entrance(b.g).size(), c.walls);
        EXPECT_EQ(entry(b.g, 4) != nullptr, c.walls != 0) << "the lock goes with its walls";
        // A death's in-place reset (on the first spike bed) does not bring a removed entrance back.
        if (player* p = find_player(b.g)) p->x = 570, p->y = 990;
        b.h.frames(120);
        EXPECT_EQ(entrance(b.g).size(), c.walls);
    }
}

// The firewall burns in the snail's way: it kills until the heart is fixed, and the water run puts
// it out (it is not there at all).
TEST(BrainRooms, TheFirewallKillsUntilTheHeartIsFixedAndIsOutInTheWaterRun) {
    struct Case {
        bool heart_fixed, water;
        bool exists, kills;
    };
    for (Case c : {Case{false, false, true, true}, Case{true, false, true, false}, Case{false, true, false, false}}) {
        SCOPED_TRACE(std::string(c.heart_fixed ? "heart fixed" : "heart broken") + (c.water ? ", water run" : ""));
        Brain b;
        b.start("test_flat", [&] {
            b.gl().save_heart_fixed = c.heart_fixed;
            b.gl().save_pump_is_inverted = c.water;
        });
        player* p = find_player(b.g);
        ASSERT_NE(p, nullptr);
        // In the water run the fire removes itself in its creation, so nothing is handed back.
        Instance* f = create_named(b.g, "firewall", p->x + 40, p->y - 150, "Traps");
        EXPECT_EQ(f != nullptr, c.exists);
        if (f) f->image_yscale = 4;
        b.h.frames(1);
        EXPECT_EQ(b.g.first<firewall>() != nullptr, c.exists);
        // The snail sets off after its start pause and walks into the fire.
        b.h.input->key_down(b.h.next_frame(), 39);
        b.h.frames(80);
        p = find_player(b.g);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->dead >= 0, c.kills);
    }
}

// A processing unit hands its label its text and state; a disabled one is dark grey and its label faint.
TEST(BrainRooms, AProcessingUnitsLabelFollowsItsTextAndState) {
    Brain b;
    b.start("test_flat");
    auto* u = static_cast<special_processing_unit*>(create_named(b.g, "special_processing_unit", 600, 300, "Goal"));
    ASSERT_NE(u, nullptr);
    u->loca_key = "in_brain_cpn";
    u->enabled = false;
    b.h.frames(2);
    auto* top = b.g.first<special_processing_unit_top>();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->txt, "CPN: cruelty and pain network");
    EXPECT_FALSE(top->enabbled);
    EXPECT_EQ(u->image_blend, 0x404040u);
    // The reset's "every unit enabled" reaches the label within one refresh.
    u->enabled = true;
    b.h.frames(71);
    EXPECT_TRUE(top->enabbled);
}

// The heart's room before and after the fix: the door to the way out of the brain starts open and
// the writings of Squid's fears are gone once the heart is fixed.
TEST(BrainRooms, TheHeartsRoomOpensItsDoorAndLosesItsWritingsOnceTheHeartIsFixed) {
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "heart fixed" : "heart broken");
        Brain b;
        b.start("InBrain_02", [&] { b.gl().save_heart_fixed = fixed; });
        EXPECT_EQ(field(b.g, 2, "open").truthy(), fixed);
        EXPECT_EQ(static_cast<RoomId>(field(b.g, 3, "go_to_room").real()), b.g.room_id("S_15_after_final_boss"));
        EXPECT_EQ(field(b.g, 1, "cam_target_offset_y").real(), -150);
        EXPECT_EQ(field(b.g, 14, "loca_key").text(), "in_brain_sem");
        int writings = 0;
        for (int n = 4; n <= 13; ++n) writings += entry(b.g, n) != nullptr ? 1 : 0;
        EXPECT_EQ(writings, fixed ? 0 : 10);
        EXPECT_NE(b.g.first<fixable_heart>(), nullptr);
    }
}

// The rooms before the brain: the second chill puzzle's entries, and the bonus puzzle's doors, each of
// which looks for its antenna from a moved point, so that it follows the antenna the puzzle means
// (without the move, the low door would follow the low generator beside it).
TEST(BrainRooms, TheSecondChillPuzzleAndTheBonusPuzzlesDoorsFollowTheirMovedSearchPoints) {
    Brain b;
    b.start("A_14_chill_puzzle");
    EXPECT_EQ(field(b.g, 1, "name").text(), "2ndPuzzleRewardInB");
    EXPECT_EQ(static_cast<RoomId>(field(b.g, 2, "go_to_room").real()), b.g.room_id("bonus_puzzle_2paths"));
    EXPECT_EQ(static_cast<RoomId>(field(b.g, 3, "go_to_room").real()), b.g.room_id("S_11_brain_room"));
    EXPECT_EQ(field(b.g, 4, "dialog_file").text(), "banned");

    b.start("bonus_puzzle_2paths");
    b.h.frames(2);
    const struct {
        int entry;
        double finder_x, finder_y, antenna_x, antenna_y;
    } doors[] = {{1, 0, 200, 1680, 1020}, {2, 0, -600, 720, 480}, {3, -200, -400, 1080, 290}};
    for (const auto& d : doors) {
        SCOPED_TRACE("door " + std::to_string(d.entry));
        Instance* e = entry(b.g, d.entry);
        ASSERT_NE(e, nullptr);
        auto* dr = dynamic_cast<door*>(e);
        ASSERT_NE(dr, nullptr) << b.g.kinds.info(e->kind()).name;
        EXPECT_EQ(field(b.g, d.entry, "connectionfinder_x").real(), d.finder_x);
        EXPECT_EQ(field(b.g, d.entry, "connectionfinder_y").real(), d.finder_y);
        const powerable_parent* a = dr->antenna_of();
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->x, d.antenna_x, 4);
        EXPECT_NEAR(a->y, d.antenna_y, 4);
    }
    EXPECT_EQ(field(b.g, 4, "name").text(), "TheDoubleLine");
    EXPECT_EQ(field(b.g, 5, "dialog_file").text(), "the_truth");
}

// The control room's table: Squid looks 10 frames further ahead than the difficulty gives and spikes
// every surface at 0.15; the prediction unit runs whatever the heart, the cruelty network goes dark
// once it is fixed; the camera zones and the room's exploration point.
TEST(BrainRooms, TheControlRoomsEntriesAndItsDarkCrueltyNetworkOnceTheHeartIsFixed) {
    for (int diff : {0, 3})
        for (bool fixed : {false, true}) {
            SCOPED_TRACE("difficulty " + std::to_string(diff) + (fixed ? ", heart fixed" : ""));
            Brain b;
            b.start("InBrain_Controlroom", [&] {
                b.gl().save_difficulty = diff;
                b.gl().save_heart_fixed = fixed;
            });
            auto* ai = dynamic_cast<ai_general*>(entry(b.g, 1));
            ASSERT_NE(ai, nullptr);
            EXPECT_EQ(ai->setting_calculate_frames_ahead, get_difficulty_reaction_time(b.g) + 10);
            for (const char* f : {"setting_ground_spike_probability", "setting_wall_spike_probability",
                                  "setting_ceiling_spike_probability"})
                EXPECT_DOUBLE_EQ(field(b.g, 1, f).real(), 0.15) << f;
            EXPECT_EQ(field(b.g, 2, "loca_key").text(), "in_brain_ppu");
            EXPECT_TRUE(field(b.g, 2, "enabled").truthy());
            EXPECT_EQ(field(b.g, 3, "loca_key").text(), "in_brain_cpn");
            EXPECT_EQ(field(b.g, 3, "enabled").truthy(), !fixed);
            const struct {
                int entry;
                double x, y;
            } zones[] = {{4, 0, 0}, {5, 200, 0}, {6, 200, 200}, {7, -200, 0}, {8, 0, 0}, {9, 0, 0}};
            for (const auto& z : zones) {
                EXPECT_EQ(field(b.g, z.entry, "cam_target_offset_x").real(), z.x) << "zone " << z.entry;
                EXPECT_EQ(field(b.g, z.entry, "cam_target_offset_y").real(), z.y) << "zone " << z.entry;
            }
            EXPECT_EQ(field(b.g, 10, "name").text(), "ResetSquid");
            auto* button = b.g.first<button_reset_squid>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->pressable, fixed);
        }
}

// The reset button as a player meets it in the control room: with the heart fixed, stepping onto it
// opens the question and sends Squid away; Yes undoes the fix, the second ending's credits and every
// played line, lights both units again and starts the story over, while the rest of the player's
// progress (unlocked rooms, collected points, the worn hat, the deaths) stays as it was.
TEST(BrainRooms, TheControlRoomsResetButtonUndoesTheFixAndKeepsTheRestOfTheProgress) {
    Brain b;
    const RoomId shooter = b.g.room_id("A_08_shooter");
    b.start("InBrain_Controlroom", [&] {
        b.gl().save_heart_fixed = true;
        b.gl().save_final_final_credits_reached = true;
        b.gl().save_played_locakeys = {"take_squids_heart", "pump_enter"};
        b.gl().save_collected_exploration_points = {"TheDoubleLine"};
        b.gl().save_equipped_hat = 3;
        level_dat_set_unlocked(b.g, shooter);
    });
    const int deaths = b.gl().save_deaths;
    auto* button = b.g.first<button_reset_squid>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->pressable);
    ASSERT_TRUE(exists_named(b.g, "ai_general"));
    player* p = find_player(b.g);
    ASSERT_NE(p, nullptr);
    p->lockmovement = 0;
    // Up on the button's ledge: the room's exploration point hangs over it.
    p->x = button->x;
    p->y = button->y - 20;
    p->xprevious = p->x;
    p->yprevious = p->y;
    b.h.frames(2);
    ASSERT_NE(b.g.first<reset_squid_decision>(), nullptr);
    EXPECT_FALSE(exists_named(b.g, "ai_general")) << "Squid's traps are gone for the visit";
    b.h.frames(70);
    for (int key : {vkey::right, vkey::up}) {
        b.h.input->key_down(b.h.next_frame(), key);
        b.h.frames(1);
        b.h.input->key_up(b.h.next_frame(), key);
        b.h.frames(1);
    }
    EXPECT_EQ(b.g.first<reset_squid_decision>(), nullptr);
    EXPECT_FALSE(b.gl().save_heart_fixed);
    EXPECT_FALSE(b.gl().save_final_final_credits_reached);
    EXPECT_TRUE(b.gl().save_played_locakeys.empty());
    EXPECT_TRUE(field(b.g, 3, "enabled").truthy()) << "the cruelty network runs again";
    b.g.each<special_processing_unit_top>([](special_processing_unit_top& t) { EXPECT_TRUE(t.enabbled); });
    const level_transition* t = b.g.first<level_transition>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->target_room, b.g.room_id("T_01_first_contact"));
    // What the reset keeps.
    EXPECT_TRUE(level_dat_get_unlocked_ignore_exploration_mode(b.g, shooter));
    const auto& points = b.gl().save_collected_exploration_points;
    EXPECT_NE(std::find(points.begin(), points.end(), "TheDoubleLine"), points.end());
    EXPECT_NE(std::find(points.begin(), points.end(), "ResetSquid"), points.end());
    EXPECT_EQ(b.gl().save_equipped_hat, 3);
    EXPECT_EQ(b.gl().save_deaths, deaths);
}

// Before the heart is fixed the button is only a plate: the snail crosses it and Squid keeps setting
// its traps.
TEST(BrainRooms, TheControlRoomsButtonIsInertWhileTheHeartIsBroken) {
    Brain b;
    b.start("InBrain_Controlroom");
    auto* button = b.g.first<button_reset_squid>();
    ASSERT_NE(button, nullptr);
    player* p = find_player(b.g);
    ASSERT_NE(p, nullptr);
    p->x = button->x;
    p->y = button->y - 20;
    b.h.frames(5);
    EXPECT_EQ(b.g.first<reset_squid_decision>(), nullptr);
    EXPECT_TRUE(exists_named(b.g, "ai_general"));
}

// The three nested simulations: the ocean behind them sinks at half speed, then twice as fast; the
// cameras look ahead, up and down with the way; the second holds the file on project Squid; and
// each has the region of its line, the third one starting the light pain when the snail walks in.
TEST(BrainRooms, TheNestedSimulationsEntriesAndTheirRegions) {
    struct Zone {
        int entry;
        double x, y;
    };
    const struct {
        const char* room;
        double zoom_speed;  // 0: no configured background
        std::vector<Zone> zones;
        const char* region;
    } rooms[] = {
        {"S_12_nested_sim", 0.5, {{1, 150, -150}, {3, 150, 200}, {4, 150, -150}}, "aivl_t_nested_sim_1"},
        {"S_12_nested_sim2", 0, {{1, 0, 200}, {2, 0, -150}}, "aivl_t_nested_sim_2"},
        {"S_12_nested_sim3", 2, {{1, 150, 0}, {3, 150, 0}, {4, 150, 0}}, "aivl_t_nested_sim_3"},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.room);
        Brain b;
        b.start(r.room);
        if (r.zoom_speed > 0) {
            Instance* bg = entry(b.g, 2);
            ASSERT_NE(bg, nullptr);
            EXPECT_EQ(b.g.kinds.info(bg->kind()).name, "light_ocean_background_zoom_out");
            EXPECT_EQ(field(b.g, 2, "zoom_speed").real(), r.zoom_speed);
        }
        for (const Zone& z : r.zones) {
            EXPECT_EQ(field(b.g, z.entry, "cam_target_offset_x").real(), z.x) << "zone " << z.entry;
            EXPECT_EQ(field(b.g, z.entry, "cam_target_offset_y").real(), z.y) << "zone " << z.entry;
        }
        int regions = 0;
        each_named(b.g, r.region, [&](Instance&) { ++regions; });
        EXPECT_EQ(regions, 1);
    }
    Brain b;
    b.start("S_12_nested_sim2");
    EXPECT_EQ(field(b.g, 3, "dialog_file").text(), "project_squid");

    b.start("S_12_nested_sim3");
    EXPECT_EQ(light_suffering(b.g), 0) << "the light background calms it at its creation";
    player* p = find_player(b.g);
    ASSERT_NE(p, nullptr);
    Instance* region = nullptr;
    each_named(b.g, "aivl_t_nested_sim_3", [&](Instance& i) { region = &i; });
    ASSERT_NE(region, nullptr);
    p->x = region->x + 120;
    b.h.frames(30);
    EXPECT_EQ(light_suffering(b.g), 1);
    EXPECT_TRUE(exists_named(b.g, "music_LightPain"));
}

}  // namespace
}  // namespace vk
