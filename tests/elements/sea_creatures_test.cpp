// Fish and jellyfish: their lines, speed-ups, dashes and what stops them.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/enemy_rooms.hpp"
#include "elements/fish.hpp"
#include "harness.hpp"
#include "player/snail_support.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;
using test::wall_at;

TEST(Fish, BetweenTwoWallsThirtyPixelsApartItTurnsEveryFrameOnTheSpot) {
    // The gap runs from x 600 to 630; the fish faces right in its middle.
    EnemyRoom r({wall_at(540, 480), wall_at(630, 480), placed("fish", 615, 510)}, 3, false);
    auto* f = r.first<fish>();
    double last_dir = f->base_dir;
    for (int i = 0; i < 100; ++i) {
        r.frames();
        ASSERT_NE(f->base_dir, last_dir) << "frame " << i << ": it turns every frame";
        last_dir = f->base_dir;
        // Checked over 100 frames, this also catches a small push per turn, which would add up and
        // carry the fish out of the gap.
        ASSERT_NEAR(f->base_x, 615, 4);
    }
    EXPECT_DOUBLE_EQ(f->image_angle, f->base_dir);
}

TEST(Fish, SpeedsUpForWhatComesOntoItsLineWithinReach) {
    // F = 60 without an AI and 14 px a frame on difficulty 3: it looks 840 px ahead.
    struct Case {
        double snail_x;
        bool starts;
    };
    // From the fish at x 600 the snail is 400 and 700 px ahead, both within 840, then 1000 px
    // ahead, which is too far, and last 300 px behind it.
    for (Case c : {Case{1000, true}, Case{1300, true}, Case{1600, false}, Case{300, false}}) {
        EnemyRoom r({placed("fish", 600, 500), placed("player", c.snail_x, 500, 1, 1, 0, "Player")}, 3, false);
        auto* f = r.first<fish>();
        // Without gravity the snail stays on the fish's line during the frame in which the fish
        // looks.
        r.p()->gravity = 0;
        r.frames(1);
        r.p()->y = 500;
        EXPECT_EQ(f->speedup_timer > 0, c.starts) << c.snail_x;
    }
}

TEST(Fish, ACruisingFishSwallowsAShotAndASpedUpOneLetsItBy) {
    for (bool sped_up : {false, true}) {
        EnemyRoom r({placed("fish", 600, 500)}, 3, false);
        auto* f = r.first<fish>();
        r.frames(1);
        if (sped_up) f->speedup_timer = 30;
        Instance* s = r.shoot(f->x, f->y, 0, 0);
        // The shot may be gone after the frame, so it is looked up by handle instead of through
        // the pointer.
        const Handle sh = s->handle();
        r.frames(1);
        EXPECT_EQ(r.g.get(sh) == nullptr, !sped_up) << (sped_up ? "sped up" : "cruising");
        if (!sped_up) EXPECT_EQ(f->speedup_timer, 60) << "a speed-up of F frames starts";
        else EXPECT_EQ(f->speedup_timer, 29) << "the running speed-up just goes on";
    }
}

TEST(Jellyfish, AttacksTheSpotInRangeUnlessAWallAnEditorDoorOrGlassStandsBetween) {
    struct Case {
        const char* blocker;
        bool attacks;
    };
    // The manual door is put across the line as well, yet the attack is expected: it does not
    // count as a blocker.
    const Case cases[] = {{"", true}, {"wall", false}, {"glass", false}, {"door_leveleditor", false},
                          {"manual_door", true}};
    for (const Case& c : cases) {
        EnemyRoom r({placed("jellyfish", 800, 500), placed("ai_general", 1000, 500, 1, 1, 0, "Player")}, 3, false);
        const std::string b = c.blocker;
        if (b == "door_leveleditor") {
            KindId k = test::ensure_box_kind<11>(r.g, "door_leveleditor");
            r.g.create_kind(k, 900, 500, r.g.find_layer("Walls"), 0, true);
        } else if (b == "manual_door") {
            Instance* d = create_named(r.g, b, 900, 440, "Walls");
            d->image_yscale = 2;
            set_field(*d, "yscale", 2.0);
        } else if (!b.empty()) {
            create_named(r.g, b, 870, 470, "Walls");
        }
        auto* j = r.first<jellyfish>();
        r.frames(1);
        EXPECT_EQ(!j->ready_to_attack, c.attacks) << (b.empty() ? "nothing" : b);
        if (c.attacks) {
            EXPECT_NEAR(j->attack_x, 1000, 10);
            // For the spot 200 px away this is about 6.7 px a frame over 30 frames.
            EXPECT_NEAR(j->attack_speed, std::hypot(j->attack_x - 800, j->attack_y - 500) / 30, 1e-9)
                << "it arrives in F frames";
            EXPECT_TRUE(j->has_attack_spot);
        }
    }
}

TEST(Jellyfish, ASpotRightOnItIsReachedAndTheResetPutsItBack) {
    EnemyRoom r({placed("jellyfish", 800, 500), placed("ai_general", 800, 500, 1, 1, 0, "Player")}, 3, false);
    auto* j = r.first<jellyfish>();
    int attacks = 0;
    bool was_ready = true;
    for (int i = 0; i < 200; ++i) {
        r.frames();
        // An attack is counted when readiness goes from true to false, so a second one needs the
        // first to have ended.
        if (was_ready && !j->ready_to_attack) ++attacks;
        was_ready = j->ready_to_attack;
        // The distance to the spot is zero here, so distance over time alone would give no speed;
        // the lower limit keeps the dash moving.
        ASSERT_GE(j->attack_speed, jellyfish_min_attack_speed - 1e-12);
    }
    EXPECT_GE(attacks, 3) << "each dash ends, so it attacks again";
}

}  // namespace
}  // namespace vk
