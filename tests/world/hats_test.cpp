// Hats: which object each hat number makes, how a worn hat follows the snail through its cases
// (worn, glued, tucked, dead, won), the heart's slow fall, and the pickups, played with the whole
// game set up so that the player's own calls drive every follow update.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../player/snail_support.hpp"
#include "core/seams.hpp"
#include "player/player_death.hpp"
#include "runtime/by_name.hpp"
#include "world/hats.hpp"

namespace vk {
namespace {

// A test stores a hat number in the saved globals, has spawn_correct_hat make the object for it,
// and steps frames in which the hat follows the snail. The number must be stored first, since the
// spawn reads it. A replaced or knocked-off hat is not removed at once: it is marked dead and
// falls, so several hat objects can exist together, and the tests tell the worn one by its `dead`
// flag being false. Pickups lead to the same result, from their touch to the saved number to a new
// hat.
struct HatRoom : test::SnailRoom {
    explicit HatRoom(int hat = -1, const char* room = "test_flat") : SnailRoom(room) {
        gl().save_equipped_hat = hat;
        spawn_correct_hat(g);
        frames(1);
    }
    int count(const char* kind) {
        int n = 0;
        each_named(g, kind, [&n](Instance&) { ++n; });
        return n;
    }
    // The one hat that is still worn, or nullptr.
    simple_hat* worn() {
        // The loop does not stop at a match, so this relies on at most one hat not being dead.
        simple_hat* w = nullptr;
        g.each<simple_hat>([&w](simple_hat& h) {
            if (!h.dead) w = &h;
        });
        return w;
    }
    hat_collectible_parent* pickup(int hat, double dx = 600) {
        auto* c = g.create<hat_collectible_parent>(p()->x + dx, p()->y, "Goal");
        // The number is set after creation, so the pickup's creation code runs without it; `touch`
        // and later frames see it.
        c->hat = hat;
        return c;
    }
};

TEST(Hats, EachHatNumberMakesItsObjectOrNone) {
    struct Case {
        int hat;
        const char* kind;  // nullptr: nothing worn
        bool glued;
    } cases[] = {
        {-1, nullptr, false}, {0, "simple_hat", false}, {1, "simple_hat", false}, {2, "simple_hat", true},
        {3, "simple_hat_rider", false}, {4, "simple_hat", false}, {5, "simple_hat", true},
        {6, "simple_hat", false}, {7, "simple_hat_heart", false}, {8, "simple_hat", false},
        {9, "simple_hat", false}, {10, nullptr, false}, {11, nullptr, false}, {42, nullptr, false},
    };
    for (const Case& c : cases) {
        HatRoom r(c.hat);
        simple_hat* h = r.worn();
        if (!c.kind) {
            EXPECT_EQ(h, nullptr) << "hat " << c.hat;
            // Numbers 10 and 11 are worn without a hat object and wearing_weird_hat reports them;
            // -1 and 42 give neither.
            EXPECT_EQ(wearing_weird_hat(r.g), c.hat == 10 || c.hat == 11) << "hat " << c.hat;
            continue;
        }
        ASSERT_NE(h, nullptr) << "hat " << c.hat;
        EXPECT_EQ(r.g.kinds.info(h->kind()).name, c.kind) << "hat " << c.hat;
        EXPECT_EQ(h->glued_to_hat, c.glued) << "hat " << c.hat;
        EXPECT_EQ(h->hat_number, c.hat);
        EXPECT_EQ(h->layer, r.g.find_layer("Player_Eyes"));
        EXPECT_FALSE(wearing_weird_hat(r.g));
    }
}

TEST(Hats, TheGamesSetupGivesEveryNewSnailItsSavedHat) {
    test::SnailRoom r("RoomOfHats");
    ASSERT_TRUE(world_seam(r.g).built());
    r.gl().save_equipped_hat = 4;
    r.g.restart_room();
    r.frames(2);
    int worn = 0;
    r.g.each<simple_hat>([&worn](simple_hat& h) { worn += !h.dead && h.hat_number == 4; });
    EXPECT_EQ(worn, 1) << "the player's creation calls spawn_correct_hat through the world seam";
}

TEST(Hats, AWornHatLagsOntoItsAnchorAndAGluedOneSitsOnIt) {
    for (int hat : {0, 2}) {
        HatRoom r(hat);
        simple_hat* h = r.worn();
        ASSERT_NE(h, nullptr);
        // The anchor lies 15 px behind the snail: at a smooth_lookdir of 1 it is x - 15, at 0.5,
        // partway through a turn, x - 7.5.
        const double ax = r.p()->x - 15 * h->smooth_lookdir;
        // The anchor sinks as the house gets lower: at house_height 1 it is y - 23, at 0.5 it is y
        // - 3.5.
        EXPECT_DOUBLE_EQ(h->hat_anchor_y, r.p()->y + 16 - 39 * r.p()->house_height);
        EXPECT_NEAR(h->x, ax, 1e-9);
        if (hat == 2) {
            EXPECT_DOUBLE_EQ(h->y, h->hat_anchor_y) << "glued from the first update on";
        } else {
            EXPECT_LT(h->y, h->hat_anchor_y - 5) << "dropped from 30 px above, still on its way";
            r.frames(30);
            EXPECT_DOUBLE_EQ(h->y, h->hat_anchor_y) << "it lands on the anchor and stays";
        }
    }
}

TEST(Hats, AnUpwardShotTucksTheHatForTwelveUpdates) {
    HatRoom r(0);
    r.frames(30);
    simple_hat* h = r.worn();
    ASSERT_NE(h, nullptr);
    h->user(1);
    // Counting 11 down to 0 makes twelve tucked updates; the twelfth still sets the tucked pose
    // and leaves the mode at -1.
    EXPECT_EQ(h->backpack_mode, 11);
    for (int k = 0; k < 12; ++k) {
        r.frames(1);
        EXPECT_DOUBLE_EQ(h->image_angle, r.p()->house_tilt + 90) << "update " << k;
        EXPECT_NEAR(h->x, r.p()->x - 26 * r.p()->lookdir, 1e-9);
        EXPECT_EQ(h->yspeed, 0);
    }
    EXPECT_EQ(h->backpack_mode, -1);
    r.frames(1);
    EXPECT_DOUBLE_EQ(h->image_angle, r.p()->house_tilt) << "worn again";
    // Dead or won hats do not tuck.
    h->dead = true;
    h->user(1);
    EXPECT_EQ(h->backpack_mode, -1);
}

TEST(Hats, AKnockedOffHatTurnsAwayFromZeroAndGoesOnceOutOfTheRoom) {
    struct Case {
        // The turn is 1 degree a frame in the direction of the angle's sign: 5 goes to 6, -5 to
        // -6, and 0 stays upright.
        double angle, turn;
    } cases[] = {{5, 1}, {-5, -1}, {0, 0}};
    for (const Case& c : cases) {
        HatRoom r(0);
        simple_hat* h = r.worn();
        ASSERT_NE(h, nullptr);
        h->dead = true;
        h->image_angle = c.angle;
        h->xspeed = 0;
        h->yspeed = 0;
        // Inside the room: the snail of this room starts above its top edge, where a knocked-off
        // hat is already out and goes at once.
        h->x = r.g.room_width() / 2.0;
        h->y = r.g.room_height() / 2.0;
        const double y0 = h->y;
        const Handle hid = h->handle();
        r.frames(1);
        ASSERT_NE(r.g.get(hid), nullptr) << "angle " << c.angle;
        EXPECT_DOUBLE_EQ(h->image_angle, c.angle + c.turn) << "angle " << c.angle;
        // From rest the speed first becomes 0.4 and then moves the hat, so the first frame already
        // shows 0.4 px.
        EXPECT_NEAR(h->y - y0, 0.4, 1e-9) << "gravity 0.4 a frame";
    }
    HatRoom r(0);
    simple_hat* h = r.worn();
    const Handle id = h->handle();
    player_death(r.g, 90, 10);
    EXPECT_TRUE(h->dead);
    r.frames(300);
    EXPECT_EQ(r.g.get(id), nullptr) << "a plain hat goes when it has left the room";
}

TEST(Hats, AHeartKnockedOffByAHatChangeFallsSlowlyAndStaysTo300PxOut) {
    HatRoom r(7);
    auto* heart = dynamic_cast<simple_hat_heart*>(r.worn());
    ASSERT_NE(heart, nullptr);
    r.gl().save_equipped_hat = 0;
    // A change of hat, not a death: the spawn marks the worn heart dead, with dramatic_death set.
    spawn_correct_hat(r.g);
    EXPECT_TRUE(heart->dead);
    EXPECT_TRUE(heart->dramatic_death);
    EXPECT_EQ(heart->yspeed, -8);
    const double y0 = heart->y;
    r.frames(1);
    // -8 + 0.2 = -7.8, halved to a rise of 3.9 px in the first frame.
    EXPECT_NEAR(heart->y - y0, 0.5 * (-8 + 0.2), 1e-9) << "half its velocity, a fifth of the gravity";
    heart->y = r.g.room_height() + 290;
    // With the speed cleared the next frame moves it only 0.1 px, so 290 px out stays inside the
    // margin.
    heart->yspeed = 0;
    r.frames(1);
    EXPECT_TRUE(heart->alive()) << "inside the 300 px margin";
    heart->y = r.g.room_height() + 301;
    r.frames(1);
    EXPECT_FALSE(r.g.exists<simple_hat_heart>());

    HatRoom d(7);
    auto* h2 = dynamic_cast<simple_hat_heart*>(d.worn());
    ASSERT_NE(h2, nullptr);
    player_death(d.g, 90, 10);
    EXPECT_TRUE(h2->dead);
    EXPECT_FALSE(h2->dramatic_death) << "a death knocks the heart off like any hat";
}

TEST(Hats, AfterAWinAtAnEdgeTheHatSlidesOutThroughIt) {
    struct Case {
        // The snail stands 30 px from the right edge, and in the second case also 30 px from the
        // bottom; the hat moves 10 px a frame toward each edge that is near.
        bool right, bottom;
        double dx, dy;
    } cases[] = {{true, false, 10, 0}, {true, true, 10, 10}};
    for (const Case& c : cases) {
        HatRoom r(0);
        simple_hat* h = r.worn();
        ASSERT_NE(h, nullptr);
        h->victory = true;
        r.p()->x = r.g.room_width() - 30;
        if (c.bottom) r.p()->y = r.g.room_height() - 30;
        r.p()->lockmovement = 1000;
        const double x0 = h->x, y0 = h->y;
        r.frames(1);
        EXPECT_NEAR(h->x - x0, c.dx, 1e-9);
        EXPECT_NEAR(h->y - y0, c.dy, 1e-9);
    }
}

TEST(Hats, ThePopcornLookFollowsThePostProcessingAtOnce) {
    HatRoom r(8);
    hat_collectible_parent* pick = r.pickup(8);
    // The order ends with a drop from 3 to 0, so the look is also checked on its way back from
    // image 10 to 8.
    for (int pp : {1, 2, 3, 0}) {
        r.gl().setting_post_processing = pp;
        r.frames(1);
        const double want = pp >= 2 ? 10 : 8;
        EXPECT_EQ(r.worn()->image_index, want) << "worn, post-processing " << pp;
        EXPECT_EQ(pick->image_index, want) << "pickup, post-processing " << pp;
    }
}

TEST(HatPickups, TheSameHatChangesNothingAndTheNoHatPickupTakesItOff) {
    HatRoom r(0);
    r.frames(20);
    simple_hat* before = r.worn();
    hat_collectible_parent* same = r.pickup(0);
    same->touch(*r.p());
    EXPECT_EQ(r.worn(), before) << "no new hat";
    EXPECT_FALSE(before->dead);
    // The count includes dead hats, so 1 shows that nothing was knocked off or made.
    EXPECT_EQ(r.count("hat_parent"), 1);

    hat_collectible_parent* off = r.pickup(-1, 900);
    off->touch(*r.p());
    EXPECT_EQ(r.gl().save_equipped_hat, -1);
    // No frame runs between the touch and this check, so the knocked-off hat still exists and
    // `before` can be read.
    EXPECT_TRUE(before->dead) << "knocked off";
    EXPECT_EQ(r.worn(), nullptr) << "and nothing made";
    EXPECT_TRUE(off->alive()) << "a pickup stays where it is";
}

TEST(HatPickups, WalkingIntoAPickupOfTheHatRoomPutsItsHatOn) {
    test::SnailRoom r("RoomOfHats");
    r.frames(2);
    hat_collectible_parent* unicorn = nullptr;
    r.g.each<hat_collectible_parent>([&unicorn](hat_collectible_parent& c) {
        if (c.hat == 2) unicorn = &c;
    });
    ASSERT_NE(unicorn, nullptr) << "the room's configuration numbers its pickups";
    r.p()->x = unicorn->x;
    r.p()->y = unicorn->y;
    r.frames(1);
    EXPECT_EQ(r.gl().save_equipped_hat, 2);
    int worn = 0;
    r.g.each<simple_hat>([&worn](simple_hat& h) { worn += !h.dead && h.hat_number == 2; });
    EXPECT_EQ(worn, 1);
}

TEST(HeartPickup, TakingItPutsOnTheHeartAndSquidSpeaksAfter120Frames) {
    HatRoom r(0);
    // At 600 px away, and with no heart worn or fixed, the pickup must stay uncollected through a
    // frame until `touch` is called directly.
    auto* heart = r.g.create<hat_collectible_heart>(r.p()->x + 600, r.p()->y - 60, "Goal");
    r.frames(1);
    EXPECT_FALSE(heart->collected);
    heart->touch(*r.p());
    EXPECT_EQ(r.gl().save_equipped_hat, 7);
    EXPECT_TRUE(heart->collected);
    EXPECT_TRUE(r.g.exists<heart_collection_fx>());
    EXPECT_NE(dynamic_cast<simple_hat_heart*>(r.worn()), nullptr);
    r.frames(120);
    EXPECT_FALSE(r.g.exists<heart_collection_fx>());
    EXPECT_FALSE(r.g.exists<hat_collectible_heart>()) << "it shrank away";
}

TEST(HeartPickup, WithTheHeartWornOrFixedItShrinksAwayAtOnce) {
    for (bool fixed : {false, true}) {
        // Each round meets one condition alone: the heart worn (7) but not fixed, or the heart
        // fixed with no hat.
        HatRoom r(fixed ? -1 : 7);
        // Set before the pickup is made, as `collected` is checked straight after creation.
        r.gl().save_heart_fixed = fixed;
        auto* heart = r.g.create<hat_collectible_heart>(r.p()->x + 600, r.p()->y, "Goal");
        EXPECT_TRUE(heart->collected);
        heart->touch(*r.p());
        EXPECT_FALSE(r.g.exists<heart_collection_fx>());
        r.frames(60);
        EXPECT_FALSE(r.g.exists<hat_collectible_heart>());
    }
}

}  // namespace
}  // namespace vk
