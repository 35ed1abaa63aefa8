// The April-fools scramble: one swap per styler, drawn from the play generator, exact kinds only,
// the angle rules, and nothing at all without a camera.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "player/camera.hpp"
#include "runtime/by_name.hpp"
#include "runtime/kind.hpp"
#include "world/aprilfools.hpp"

namespace vk {
namespace {

// Builds a flat room with eight instances of swappable kinds, runs the scramble on it and compares
// what a census of kind names and angles shows before and after. The fixture fixes the generator's
// seed, so each test can repeat a scramble or sweep many seeds. It also destroys the room's
// ai_general, which lets a later one be put down to the scramble. Most tests call the scramble
// directly; the last one reaches it through a room's own setup with a hat equipped.
struct FoolRoom : test::SnailRoom {
    explicit FoolRoom(bool with_camera = true, uint64_t seed = 7) : SnailRoom("test_flat") {
        frames(1);
        if (with_camera) ensure_camera(g, "Player");
        destroy_all_named(g, "ai_general");
        // Four enemies, two fish facing up, a squasher and a jellyfish.
        for (int k = 0; k < 4; ++k) create_named(g, "enemy", 200 + 100 * k, 300, "Traps");
        for (int k = 0; k < 2; ++k) create_named(g, "fish", 800 + 100 * k, 400, "Traps")->image_angle = 90;
        create_named(g, "squasher", 1200, 400, "Traps")->image_angle = 270;
        // 33 is no quarter turn, so a kept jellyfish angle cannot be mistaken for a drawn 0, 90,
        // 180 or 270.
        create_named(g, "jellyfish", 1400, 400, "Traps")->image_angle = 33;
        // Seeding comes last: draws made while the room is being filled cannot shift the sequence
        // the scramble starts from.
        g.rng.set_seed(seed);
    }
    // Kind names and angles of the taking part instances, in creation order.
    std::vector<std::pair<std::string, double>> census() {
        std::vector<std::pair<std::string, double>> out;
        for (Instance* i : g.instances()) {
            // Without this, a swapped-out instance still in the list would be counted beside its
            // replacement.
            if (i->removed()) continue;
            const std::string n = g.kinds.info(i->kind()).name;
            // Names are compared whole, so an instance of a derived kind is not counted under its
            // parent's name.
            for (const char* k : aprilfools_kinds)
                if (n == k) out.emplace_back(n, i->image_angle);
        }
        return out;
    }
};

TEST(AprilFools, AFixedSeedScramblesTheSameWayTwice) {
    FoolRoom a, b;
    ASSERT_TRUE(aprilfools_randomizer(a.g));
    ASSERT_TRUE(aprilfools_randomizer(b.g));
    EXPECT_EQ(a.census(), b.census());
    EXPECT_EQ(camera(a.g)->cam_zoom_target, camera(b.g)->cam_zoom_target);
    EXPECT_EQ(camera(a.g)->cam_angle, camera(b.g)->cam_angle);
    EXPECT_EQ(a.census().size(), 8u) << "one new instance for each old one";
}

TEST(AprilFools, TheCameraTakesAZoomAndATiltInTheirRanges) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        FoolRoom r(true, seed);
        aprilfools_randomizer(r.g);
        const camera_control* c = camera(r.g);
        EXPECT_GE(c->cam_zoom_target, 0.8);
        EXPECT_LE(c->cam_zoom_target, 1.25);
        EXPECT_GE(c->cam_angle, -12);
        EXPECT_LE(c->cam_angle, 12);
        // The cast drops any fraction, so this holds only for whole degrees: -7 passes, while 7.5
        // becomes 7 and fails.
        EXPECT_EQ(c->cam_angle, static_cast<int>(c->cam_angle));
    }
}

TEST(AprilFools, AnglesFollowWhetherTheOldAndNewKindsMoveAlongThem) {
    int checked = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        FoolRoom r(true, seed);
        aprilfools_randomizer(r.g);
        // The new instances come in the order of the kinds' list: four enemies (angle 0), the
        // squasher (270), two fish (90), the jellyfish (33).
        const double old_angle[] = {0, 0, 0, 0, 270, 90, 90, 33};
        // Runs parallel to old_angle: index 4 is the squasher, 5 and 6 are the fish.
        const bool old_moves[] = {false, false, false, false, true, true, true, false};
        auto now = r.census();
        // Fatal, because the loop below indexes the census and both arrays up to 7.
        ASSERT_EQ(now.size(), 8u);
        for (size_t k = 0; k < 8; ++k) {
            const bool moves = now[k].first == "fish" || now[k].first == "squasher";
            const double a = now[k].second;
            // An enemy at 0 that becomes a fish may face any quarter turn; a squasher at 270 that
            // becomes an enemy goes to 0; a fish at 90 that becomes a squasher stays at 90, and a
            // jellyfish that becomes an enemy stays at 33.
            if (!old_moves[k] && moves) {
                EXPECT_TRUE(a == 0 || a == 90 || a == 180 || a == 270) << "seed " << seed << " #" << k;
            } else if (old_moves[k] && !moves) {
                EXPECT_EQ(a, 0) << "seed " << seed << " #" << k;
            } else {
                EXPECT_EQ(a, old_angle[k]) << "seed " << seed << " #" << k;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 320);
}

TEST(AprilFools, OnlyExactKindsAreSwappedAndADisabledAIIsAdded) {
    FoolRoom r;
    // A kind derived from one of the eleven keeps its own kind.
    KindId derived = no_kind;
    const KindId base = r.g.kinds.find("enemy");
    // Only direct children of enemy match, and the last one found wins. If there is none, derived
    // stays no_kind and the checks on it are skipped.
    for (KindId k = 0; static_cast<size_t>(k) < r.g.kinds.size(); ++k)
        if (k != base && r.g.kinds.info(k).parent == base) derived = k;
    // A handle is kept instead of a pointer, so that after the scramble the lookup can tell
    // whether the instance still exists.
    Handle kept;
    if (derived != no_kind) kept = r.g.create_kind(derived, 500, 500, r.g.find_layer("Traps"), 0, true)->handle();
    aprilfools_randomizer(r.g);
    if (derived != no_kind) EXPECT_NE(r.g.get(kept), nullptr);
    Instance* ai = first_named(r.g, "ai_general");
    ASSERT_NE(ai, nullptr);
    EXPECT_FALSE(field_bool(*ai, "enabled"));
}

TEST(AprilFools, ARoomWithoutACameraIsLeftAlone) {
    // Passing false only skips the fixture's own ensure_camera call, so the camera still has to be
    // destroyed by hand.
    FoolRoom r(false);
    destroy_all_named(r.g, "camera_control");  // the snail made one
    r.frames(1);
    ASSERT_EQ(camera(r.g), nullptr);
    const auto before = r.census();
    EXPECT_FALSE(aprilfools_randomizer(r.g));
    EXPECT_EQ(r.census(), before);
    EXPECT_FALSE(exists_named(r.g, "ai_general"));
}

TEST(AprilFools, TheStylerOfARoomRunsItOnceWithHatEleven) {
    test::SnailRoom r("RoomOfHats");
    // The hat and the seed are set before the restart, because the room's setup has to see them
    // when it runs again.
    r.gl().save_equipped_hat = 11;
    r.g.rng.set_seed(3);
    r.g.restart_room();
    r.frames(2);
    ASSERT_NE(camera(r.g), nullptr);
    EXPECT_NE(camera(r.g)->cam_zoom_target, 1.0) << "or the draw was exactly 100";
    EXPECT_TRUE(exists_named(r.g, "ai_general")) << "the setup installs the scramble";
}

}  // namespace
}  // namespace vk
