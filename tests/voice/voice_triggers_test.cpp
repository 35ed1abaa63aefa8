// Voice trigger regions and packages: the visit timing, one region of several rectangles, the two
// keys and the come-from-below rule of the generic trigger, the basics package and the blockers.
#include <gtest/gtest.h>

#include "player/player_death.hpp"
#include "player/player_globals.hpp"
#include "voice/voice_triggers.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

// A region that counts its operations and the frames they ran in.
struct counting_region : aivl_trigger_parent {
    // Counters for the three operations of user(): 0 is the entry, 1 the inside operation that may
    // run frame after frame, 2 the comment on a death.
    int entries = 0, insides = 0, deaths = 0;
    std::vector<int> entry_frames;
    int frame = 0;
    void begin_step() override { ++frame; }
    void user(int n) override {
        if (n == 0) {
            ++entries;
            entry_frames.push_back(frame);
        }
        if (n == 1) ++insides;
        if (n == 2) ++deaths;
    }
};

// The region is moved instead of the snail, so no walking or falling disturbs the frame counts.
// The game owns the region; the pointer here only borrows it.
struct RegionRoom : VoiceRoom {
    counting_region* region = nullptr;
    RegionRoom() {
        // The kind has to be registered before it can be created by name, and under
        // aivl_trigger_parent so that code looking for trigger regions finds it.
        g.kinds.add<counting_region, aivl_trigger_parent>("counting_region");
        region = static_cast<counting_region*>(g.create_by_name("counting_region", 0, 0, "Instances"));
        // Without this the region would stay at the origin, and a snail standing there would start
        // a visit before the test does.
        away();
    }
    // The snail stands still; the region comes to it or leaves it.
    void at_snail(aivl_trigger_parent& r) {
        // The region's corner goes 30 px up and left of the snail, which leaves the snail inside
        // it.
        r.x = p()->x - 30;
        r.y = p()->y - 30;
    }
    void at_snail() { at_snail(*region); }
    void away() {
        region->x = -5000;
        region->y = -5000;
    }
    void run(bool inside, int frames) {
        if (inside) at_snail();
        else away();
        // The region is placed once and then left alone; with 0 frames it is moved but its visit
        // times do not change.
        h.frames(frames);
    }
};

// The segments of a case run one after another in the same room, so the times inside and outside
// carry over. A short absence continues the visit; a long one makes the next entry wait its 22
// frames again.
TEST(VoiceRegions, TheVisitTiming) {
    struct Segment {
        bool inside;
        int frames;
    };
    struct Case {
        const char* what;
        std::vector<Segment> segments;
        int entries, insides;
    } cases[] = {
        {"21 frames inside: nothing", {{true, 21}, {false, 5}}, 0, 0},
        {"the 22nd frame runs the entry", {{true, 22}}, 1, 0},
        {"the 23rd the inside operation", {{true, 23}}, 1, 1},
        {"back after 50 frames out: the inside operation at once", {{true, 22}, {false, 50}, {true, 1}}, 1, 1},
        {"back after exactly 101 frames out: a new entry at once", {{true, 22}, {false, 101}, {true, 1}}, 2, 0},
        {"back after 200 frames out: 21 frames inside run nothing", {{true, 22}, {false, 200}, {true, 21}}, 1, 0},
        {"back after 200 frames out: the entry on the 22nd", {{true, 22}, {false, 200}, {true, 22}}, 2, 0},
    };
    for (const Case& c : cases) {
        RegionRoom r;
        for (const Segment& s : c.segments) r.run(s.inside, s.frames);
        EXPECT_EQ(r.region->entries, c.entries) << c.what;
        EXPECT_EQ(r.region->insides, c.insides) << c.what;
    }
}

TEST(VoiceRegions, DeathsInsideOrJustAfter) {
    struct Case {
        const char* what;
        int inside, outside;
        bool runs;
    } cases[] = {
        {"10 frames inside, before the entry", 10, 0, true},
        {"60 frames after leaving", 30, 60, true},
        {"150 frames after leaving", 30, 150, false},
        {"never inside", 0, 10, false},
    };
    for (const Case& c : cases) {
        RegionRoom r;
        if (c.inside) r.run(true, c.inside);
        // For a death while still inside, outside is 0: the region is moved away but no frame
        // runs, so it still holds the visit as it was.
        r.run(false, c.outside);
        // Asked directly, without killing the snail, so that only the region's timing decides. Ten
        // frames are enough for a death comment although the entry needs 22.
        consult_regions_on_death(r.g);
        EXPECT_EQ(r.region->deaths, c.runs ? 1 : 0) << c.what;
    }
}

TEST(VoiceRegions, TheSnailsDeathReachesTheRegionAndTheResetClearsItsVisit) {
    RegionRoom r;
    r.run(true, 30);
    ASSERT_EQ(r.region->entries, 1);
    // The cause of death is stored as the index of a kind, converted to double.
    r.gl().last_death_by = static_cast<double>(r.g.kinds.find("spike"));
    player_death(r.g, 90, 10);
    EXPECT_EQ(r.region->deaths, 1) << "the player's death runs the death comments, which consult the region";
    // Moved before the reset, or the snail would be back inside and in_trigger_time would count up
    // again from 0.
    r.away();
    r.h.frames(60);  // the in-place reset after the death
    EXPECT_EQ(r.region->in_trigger_time, 0);
    // The huge time outside makes the next visit a new one, as if the snail had never been there.
    EXPECT_GT(r.region->out_of_trigger_time, 100000) << "set by the reset, then counted on outside";
    EXPECT_EQ(r.region->entries, 1) << "no field but the visit is reset";
}

TEST(VoiceRegions, RectanglesOfOneKindAreOneRegion) {
    RegionRoom r;
    counting_region* second = static_cast<counting_region*>(r.g.create_by_name("counting_region", 0, 0, "Instances"));
    // Far from the snail and from the place that away() uses, so the two rectangles never overlap.
    second->x = -9000;
    r.run(true, 30);
    ASSERT_EQ(r.region->entries, 1);
    // The snail is now in the second rectangle only.
    r.away();
    r.at_snail(*second);
    r.h.frames(10);
    EXPECT_EQ(r.region->entries, 1) << "walking from one rectangle into the other is one visit";
    // The entry comes on frame 22 of the first 30, so frames 23 to 30 give 8; the 10 frames in the
    // second rectangle follow without a break.
    EXPECT_EQ(r.region->insides, 8 + 10);
    EXPECT_EQ(second->entries + second->insides, 0) << "the first instance runs the operations";
    // The first instance keeps the count for the whole kind but notes the id of the rectangle the
    // snail is really in.
    EXPECT_EQ(r.region->in_trigger_id, static_cast<double>(second->id()));
}

TEST(VoiceRegions, TheGenericTriggersTwoKeys) {
    VoiceRoom r;
    r.text("one");
    r.text("two");
    auto* t = static_cast<general_vl_trigger*>(r.g.create_by_name("general_vl_trigger", 0, 0, "Instances"));
    t->vl_keyword = "one";
    t->vl_keyword_2nd = "two";
    // user() is called directly, so the region's place and its visit time play no part here.
    t->user(0);
    EXPECT_TRUE(r.played("one"));
    EXPECT_FALSE(r.played("two")) << "both keys are tried in play mode: the first is now speaking";
    r.silence();
    t->user(1);
    EXPECT_EQ(r.line_count(), 0) << "the inside operation never tries the second key";
    // On this second entry the first key is refused as already heard, so no live line stands in
    // the way of the second key.
    t->user(0);
    EXPECT_TRUE(r.played("two"));
    EXPECT_TRUE(t->playedvl && t->playedvl2);
}

// The rule remembers where the snail came from, so the order of the steps matters: at 630 it says
// no after a fall from 500 but yes after a climb from 910, which is 250 below the bottom edge at
// 660.
TEST(VoiceRegions, TheComeFromBelowRule) {
    VoiceRoom r;
    r.text("below");
    auto* t = static_cast<general_vl_trigger*>(r.g.create_by_name("general_vl_trigger", 0, 0, "Instances"));
    t->vl_keyword = "below";
    t->ifplayercomesfromBot = true;
    t->x = r.p()->x - 30;
    t->y = 600;  // rows 600 to 660
    struct Step {
        const char* what;
        double snail_y;
        bool allows;
    } steps[] = {
        {"the snail above the region", 500, false},
        {"dropped into it from above", 630, false},
        {"250 px below it", 910, true},
        {"climbed back into it", 630, true},
        {"above it again", 400, false},
    };
    for (const Step& s : steps) {
        r.p()->y = s.snail_y;
        // The snail's height is read in the begin step, so the answer changes only after this
        // call.
        t->begin_step();
        EXPECT_EQ(t->come_from_below_allows(), s.allows) << s.what;
    }
    // The last step left the snail above the region, so the entry says nothing. It must not mark
    // the key as heard either, or the inside operation below could not speak it.
    t->user(0);
    EXPECT_FALSE(r.played("below"));
    // 340 px below the bottom edge; this step sets the permission again and the move to 630 keeps
    // it.
    r.p()->y = 1000;
    t->begin_step();
    r.p()->y = 630;
    t->begin_step();
    t->user(1);
    EXPECT_TRUE(r.played("below"));
}

TEST(VoicePackages, TheBasicsPackageWaitsForSilenceAndSpeaksOnce) {
    VoiceRoom r;
    r.text("busy");
    r.text("intro");
    ASSERT_TRUE(aivl_play(r.g, "busy", 3));
    auto* pk = static_cast<aivl_basics_package*>(r.g.create_by_name("aivl_basics_package", 0, 0, "Instances"));
    pk->vl_intro = "intro";
    r.h.frames(5);
    EXPECT_FALSE(pk->has_played_intro) << "the introduction waits while a line plays";
    r.until_silent();
    r.h.frames(1);
    EXPECT_TRUE(pk->has_played_intro);
    EXPECT_TRUE(r.played("intro"));
    r.silence();
    // A new package starts with its own flag unset, as on a later visit to the room. What keeps it
    // silent is the played key, and the flag stays false because nothing was spoken.
    auto* again = static_cast<aivl_basics_package*>(r.g.create_by_name("aivl_basics_package", 0, 0, "Instances"));
    again->vl_intro = "intro";
    r.h.frames(3);
    EXPECT_FALSE(again->has_played_intro) << "a key heard on an earlier visit stays silent";
    EXPECT_EQ(r.line_count(), 0);
}

TEST(VoicePackages, TheBlockersClaimTheirHooks) {
    struct Case {
        const char* kind;
        bool death, level_start, action;
    } cases[] = {{"aivl_block_vls", true, false, false},
                 {"aivl_block_glitch_vls", false, false, true},
                 {"aivl_block_vls_all", true, true, true},
                 {"aivl_basics_package", false, false, false}};
    for (const Case& c : cases) {
        VoiceRoom r;
        r.g.create_by_name(c.kind, 0, 0, "Instances");
        // The second argument picks the hook: 0 for a death, 1 for the level start, 2 for an
        // action. A true answer means that a package in the room has claimed it.
        EXPECT_EQ(consult_packages(r.g, 0), c.death) << c.kind;
        EXPECT_EQ(consult_packages(r.g, 1), c.level_start) << c.kind;
        EXPECT_EQ(consult_packages(r.g, 2), c.action) << c.kind;
    }
}

}  // namespace
}  // namespace vk
