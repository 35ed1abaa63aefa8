// The fuses: a deadly first touch, then a broken fuse for the rest of the run, whatever is loaded;
// the after-secret fuses with their lines by count and height and the doors at none.
#include <gtest/gtest.h>

#include <string>

#include "../player/snail_support.hpp"
#include "core/save_game.hpp"
#include "runtime/by_name.hpp"
#include "runtime/input_state.hpp"
#include "voice/voice_player.hpp"
#include "world/fuses.hpp"

namespace vk {
namespace {

// Most tests move the snail onto a fuse and let one frame's collision kill it, then read the death
// count, the fuse and its flag in the globals. That flag is the shared state of a fuse family: it
// starts true, the touch clears it, and a fuse created later takes its own state from it. The
// order of the after-secret fuses is tested through their user event instead, so no death and
// respawn comes between.
struct FuseRoom : test::SnailRoom {
    FuseRoom() : SnailRoom("test_flat") {
        frames(2);
        unlock();
    }
    // A fuse standing on the floor 400 px right of the snail (its top-left at the position).
    template <class F>
    F* fuse(double dx = 400) {
        return g.create<F>(p()->x + dx, p()->y - 160, "Traps");
    }
    // Walks the snail into the fuse from the left.
    void walk_into(Instance& f) {
        // The snail's position goes 10 px inside the fuse's left side and 120 px below its top,
        // and the frame that follows finds the overlap.
        p()->x = f.x + 10;
        p()->y = f.y + 120;
        frames(1);
    }
};

TEST(Fuses, EachFamilyFuseKillsOnceBreaksAndClearsItsFlag) {
    struct Case {
        const char* kind;
        // A pointer to member, so that one loop can read a different flag from each new room's
        // globals.
        bool Globals::*flag;
    } cases[] = {
        {"fuse_light", &Globals::save_fuse_lights},
        {"fuse_spike_limits", &Globals::save_fuse_spike_limits},
        {"fuse_spike_warnings", &Globals::save_fuse_spike_warnings},
        {"fuse_voice", &Globals::save_fuse_ai_voice},
    };
    for (const Case& c : cases) {
        FuseRoom r;
        Instance* i = create_named(r.g, c.kind, r.p()->x + 400, r.p()->y - 160, "Traps");
        ASSERT_NE(i, nullptr) << c.kind;
        auto* f = static_cast<fuse_parent*>(i);
        EXPECT_TRUE(f->active);
        const int deaths = r.gl().save_deaths;
        r.walk_into(*f);
        EXPECT_EQ(r.gl().save_deaths, deaths + 1) << c.kind;
        EXPECT_EQ(r.gl().last_death_by, static_cast<double>(f->kind()));
        EXPECT_FALSE(f->active);
        EXPECT_FALSE(r.gl().*c.flag) << c.kind;
        r.frames(2);
        EXPECT_EQ(f->image_index, 1) << "it shows broken";
        // The next life walks through it.
        ASSERT_TRUE(r.until([&] { return r.p() && r.p()->dead == -1 && r.p()->lockmovement <= 0; }, 400));
        // The wait above matters: only a living snail whose movement lock has run out shows by an
        // unchanged death count that the fuse is harmless.
        r.walk_into(*f);
        r.frames(5);
        EXPECT_EQ(r.gl().save_deaths, deaths + 1) << c.kind << ": harmless once broken";
    }
}

TEST(Fuses, ABrokenFuseStaysBrokenThroughASaveLoadAndTheLightFuseDarkensEveryRoom) {
    FuseRoom r;
    auto* f = r.fuse<fuse_light>();
    r.walk_into(*f);
    ASSERT_FALSE(r.gl().save_fuse_lights);
    save_game(r.g);
    load_game(r.g);
    EXPECT_FALSE(r.gl().save_fuse_lights) << "the flags live in no file: a load never mends a fuse";
    auto* again = r.fuse<fuse_light>(800);
    EXPECT_FALSE(again->active) << "a fuse made later in the run is made broken";
    r.g.goto_room(r.g.room_id("RoomOfHats"));
    r.frames(3);
    EXPECT_TRUE(exists_named(r.g, "dark_level")) << "every room of the run is dark";
}

TEST(Fuses, AfterSecretFusesSpeakByCountAndHeightAndOpenTheDoorsAtNone) {
    struct Case {
        // When the second line is due, the third fuse is the only one left, so its height decides:
        // at y 5400 the line plays, at 5200 it does not.
        double third_y;
        bool line_for_one;
    } cases[] = {{5400, true}, {5200, false}};
    for (const Case& c : cases) {
        FuseRoom r;
        Instance* door = create_named(r.g, "manual_door", 1500, 200, "Walls");
        std::vector<fuse_aftersecret*> f;
        for (double y : {100.0, 300.0, c.third_y}) f.push_back(r.g.create<fuse_aftersecret>(1200, y, "Traps"));
        // The fuses are broken out of order (middle, first, last), so the count goes 3, 2, 1, 0
        // and only the last step may open the door.
        f[1]->user(0);
        EXPECT_EQ(active_aftersecret_fuses(r.g), 2);
        EXPECT_TRUE(aivl_has_played(r.g, "secafboss_break_fuse_01"));
        f[0]->user(0);
        EXPECT_EQ(aivl_has_played(r.g, "secafboss_break_fuse_02"), c.line_for_one) << "third fuse at y " << c.third_y;
        EXPECT_FALSE(field_bool(*door, "open"));
        f[2]->user(0);
        EXPECT_TRUE(aivl_has_played(r.g, "secafboss_break_fuse_03"));
        EXPECT_TRUE(field_bool(*door, "open")) << "whatever the order";
    }
}

TEST(Fuses, AfterSecretFusesAreBrokenWhileTheHeartIsWornOrFixed) {
    for (int k = 0; k < 3; ++k) {
        FuseRoom r;
        // Case 0 wears the heart (hat 7), case 1 has it fixed and case 2 has neither. Both values
        // are set before the fuse is made because `active` is read with no frame in between.
        r.gl().save_equipped_hat = k == 0 ? 7 : -1;
        r.gl().save_heart_fixed = k == 1;
        auto* f = r.fuse<fuse_aftersecret>();
        EXPECT_EQ(f->active, k == 2) << "case " << k;
        const int deaths = r.gl().save_deaths;
        r.walk_into(*f);
        EXPECT_EQ(r.gl().save_deaths, deaths + (k == 2 ? 1 : 0));
    }
}

TEST(Fuses, TheSecretWayGoesWithItsNearestLightOnceTheSnailIsPastX1800) {
    FuseRoom r;
    auto* way = r.g.create<secret_way_to_fuse_box>(1700, 900, "Walls");
    Instance* near_light = create_named(r.g, "light_stripe", 1720, 960, "Spots");
    Instance* far_light = create_named(r.g, "light_stripe", 200, 960, "Spots");
    ASSERT_NE(near_light, nullptr);
    ASSERT_NE(far_light, nullptr);
    // Handles are kept because the near light is destroyed with the wall: looking up its handle
    // then gives nullptr, while the raw pointer could not be used. The near light is about 63 px
    // from the wall, the far one about 1500.
    const Handle near = near_light->handle(), far = far_light->handle();
    r.p()->x = 1790;
    r.frames(1);
    EXPECT_TRUE(way->alive());
    r.p()->x = 1801;
    r.frames(1);
    EXPECT_FALSE(r.g.exists<secret_way_to_fuse_box>());
    EXPECT_EQ(r.g.get(near), nullptr);
    EXPECT_NE(r.g.get(far), nullptr);
}

TEST(Fuses, InTheSwitchRoomTheSnailWalksThroughTheFalseWallIntoTheFirstFuse) {
    test::SnailRoom r("test_story_switches");
    r.frames(2);
    r.unlock();
    ASSERT_TRUE(r.g.exists<secret_way_to_fuse_box>());
    // This is 100 px short of x 1800, so the held key carries the snail past the point where the
    // wall goes and on into the fuse.
    r.p()->x = 1700;
    const int deaths = r.gl().save_deaths;
    r.down(vkey::right);
    ASSERT_TRUE(r.until([&] { return r.gl().save_deaths > deaths; }, 200)) << "the first fuse kills";
    EXPECT_FALSE(r.g.exists<secret_way_to_fuse_box>()) << "the false wall went as the snail passed";
    EXPECT_FALSE(r.gl().save_fuse_lights);
    EXPECT_TRUE(r.gl().save_fuse_spike_limits) << "only the fuse touched breaks";
}

}  // namespace
}  // namespace vk
