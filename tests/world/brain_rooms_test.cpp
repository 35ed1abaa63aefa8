// The rooms around and inside Squid's brain as the game's own setup starts them: the entrance that a
// snail wearing Squid's heart opens and that stands open once the brain was entered (exploration
// mode does not open it: the brain rooms are secret), the firewall that kills until the heart is
// fixed and is gone in the water run, and what the fixed heart changes in the heart's room and the
// control room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"
#include "runtime/kind.hpp"
#include "elements/power_targets.hpp"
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

}  // namespace
}  // namespace vk
