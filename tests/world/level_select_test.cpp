// The level-select hub built from the shipped level table in test_flat: the line of portals, the
// locks, the totals, the highlight, the end door and where the snail is placed; then the portals
// themselves and the blockage of level rooms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "core/level_table.hpp"
#include "elements/destructibles.hpp"
#include "runtime/by_name.hpp"
#include "voice/dialog_files.hpp"
#include "world/level_select.hpp"

namespace vk {
namespace {

// Builds the level-select hub on a flat room and compares its portals, totals, end door and snail
// placement with the level table. The hub reads the table and the save while it is being created,
// so tests set rows and flags first and call build after that. X and Y keep the origin that the
// expected positions are worked out from. The portal tests skip the hub and place two portals by
// hand beside the snail, and the blockage test creates only the blockage.
struct Hub : test::SnailRoom {
    Hub() : SnailRoom("test_flat") {}
    LevelTable& t() { return level_table(g); }
    RoomId room(const char* n) { return g.room_id(n); }
    int row(const char* n) { return t().row_of(room(n)); }
    level_selection* hub = nullptr;
    double X = 0, Y = 0;
    // Places the line at the snail's height. The portals exist as soon as create returns, so no
    // frame has to run before they are read.
    level_selection* build(double x = 200) {
        X = x;
        Y = p()->y;
        hub = g.create<level_selection>(X, Y, "Goal");
        return hub;
    }
    std::vector<level_select_portal*> portals() { return g.all<level_select_portal>(); }
    // Returns null if no portal leads to the room; callers use the result unchecked, so the name
    // has to be one from the table.
    level_select_portal* portal_of(const char* n) {
        for (auto* q : portals())
            if (q->level == room(n)) return q;
        return nullptr;
    }
    void unlock_all() {
        for (size_t i = 0; i < t().rows(); ++i) t().li_lvldat_unlocked[i] = true;
    }
};

TEST(LevelSelect, TheLineStandsInTableOrderWithASeparatorPerChapter) {
    Hub h;
    // Stops here on a wrong size, since the loop below indexes the portals and the table side by
    // side.
    ASSERT_EQ(h.t().rows(), 127u);
    h.build(200);
    const auto ps = h.portals();
    ASSERT_EQ(ps.size(), 127u);
    for (size_t i = 0; i < ps.size(); ++i) {
        EXPECT_EQ(ps[i]->level, h.t().li_lvldat_ids[i]);
        // Each row adds 60 px and each chapter after the first 30 more. Row 25, the last of
        // chapter 1, stands at 200 + 1500 = 1700; row 26, the first of chapter 2, at 200 + 1560 +
        // 30 = 1790.
        EXPECT_DOUBLE_EQ(ps[i]->x, 200 + 60.0 * i + 30.0 * (h.t().li_lvldat_chapter[i] - 1)) << i;
        EXPECT_DOUBLE_EQ(ps[i]->y, h.Y);
    }
    const auto seps = h.g.all<level_select_seperator>();
    ASSERT_EQ(seps.size(), 5u);
    for (size_t c = 0; c < seps.size(); ++c) {
        EXPECT_EQ(seps[c]->text, std::to_string(c));
        // The reference is a handle to the first portal of the separator's chapter, the one it
        // stands 45 px in front of.
        const auto* ref = static_cast<level_select_portal*>(h.g.get(seps[c]->reference));
        ASSERT_NE(ref, nullptr);
        EXPECT_DOUBLE_EQ(seps[c]->x, ref->x - 45) << "in the middle of the 90 px between two chapters";
    }
    // With the numbers above, the separator is at 1790 - 45 = 1745, and 45 px further left is row
    // 25 at 1700.
    EXPECT_DOUBLE_EQ(seps[1]->x - 45, ps[25]->x + 0) << "chapter 1 holds 26 rows";
}

TEST(LevelSelect, TotalsOfAnEmptyAPlayedAndAWaterRunSave) {
    {
        Hub h;
        h.build();
        EXPECT_EQ(h.hub->available_difficulty_points, 244);
        EXPECT_EQ(h.hub->available_exploration_points, 46);
        EXPECT_EQ(h.hub->collected_difficulty_points, 0);
        EXPECT_EQ(h.hub->collected_difficulty_points_underw, 0);
        EXPECT_EQ(h.hub->collected_exploration_points, 0);
    }
    {
        Hub h;
        int challenges = 0;
        // Marks the first two challenge rows and then stops, so the expected sums do not depend on
        // how many the table has.
        for (size_t i = 0; i < h.t().rows() && challenges < 2; ++i)
            if (h.t().li_lvldat_types[i] == level_type_challenge) {
                // A stored difficulty d earns d + 1 points and -1 earns none. On land that gives 4
                // + 1 = 5; under water 2 + 0 = 2.
                h.t().li_lvldat_beaten_on_difficulty[i] = challenges == 0 ? 3 : 0;  // 4 + 1
                h.t().li_lvldat_beaten_on_difficulty_underwater[i] = challenges == 0 ? 1 : -1;  // 2
                ++challenges;
            }
        h.t().li_lvldat_beaten_on_difficulty[0] = 3;  // a tutorial row earns no points
        // Three names are stored but the total is 2: a name that nobody awards points for is left
        // out.
        h.gl().save_collected_exploration_points = {"SecretPassage", "LearnToFly", "nothing_of_the_table"};
        h.build();
        EXPECT_EQ(h.hub->collected_difficulty_points, 5);
        EXPECT_EQ(h.hub->collected_difficulty_points_underw, 2);
        EXPECT_EQ(h.hub->collected_exploration_points, 2) << "a row's point and one outside the table";
    }
}

TEST(LevelSelect, LocksWithAndWithoutExplorationMode) {
    for (bool explore : {false, true}) {
        Hub h;
        h.gl().save_exploration_mode = explore;
        h.t().li_lvldat_unlocked[0] = false;  // even the first row's stored flag off
        h.build();
        const auto ps = h.portals();
        EXPECT_FALSE(ps[0]->locked_level) << "the first row is always enterable";
        for (size_t i = 1; i < ps.size(); ++i) {
            const int type = h.t().li_lvldat_types[i];
            // Relies on the order of the type values: secret and the types above it are hidden.
            const bool hidden = type >= level_type_secret;
            // Exploration mode opens ordinary rows only. With it on, a normal row gives false ||
            // false, so it is open; a secret row gives false || true and stays locked.
            EXPECT_EQ(ps[i]->locked_level, !explore || hidden) << i << " explore " << explore;
            if (hidden) {
                EXPECT_EQ(ps[i]->name, "") << "a hidden row shows no number";
                EXPECT_EQ(ps[i]->exploration_points, 0) << "and no pips";
                EXPECT_EQ(ps[i]->sprite_index, h.g.sprites.find("spr_lvlicon_question"));
            } else {
                EXPECT_EQ(ps[i]->name, h.t().li_lvldat_name[i]);
            }
        }
        EXPECT_EQ(h.hub->available_exploration_points, 46) << "hidden rows' points still count";
    }
}

TEST(LevelSelect, OnlyTheLastOpenMainRowPulsesAndOnlyWithMoreToExplore) {
    {
        Hub h;  // a fresh save: only the first row is open and what it leads to is still locked
        h.build();
        const auto ps = h.portals();
        EXPECT_TRUE(ps[0]->main_story_highlight);
        int pulsing = 0;
        // Adds up the flags as 0 or 1, so the count also catches a second portal pulsing elsewhere
        // in the line.
        for (auto* q : ps) pulsing += q->main_story_highlight;
        EXPECT_EQ(pulsing, 1);
    }
    {
        Hub h;
        // Opening the second row moves the pulse there, although the first row still leads to
        // something locked.
        h.t().li_lvldat_unlocked[static_cast<size_t>(h.row("T_02_first_jumpies"))] = true;
        h.build();
        EXPECT_FALSE(h.portal_of("T_01_first_contact")->main_story_highlight)
                << "an earlier row with more to explore does not pulse";
        EXPECT_TRUE(h.portal_of("T_02_first_jumpies")->main_story_highlight);
    }
    {
        Hub h;
        // With each row open, no row leads to a locked one, so even the last main row stays still.
        h.unlock_all();
        h.build();
        for (auto* q : h.portals()) EXPECT_FALSE(q->main_story_highlight) << "nothing more to explore anywhere";
    }
}

TEST(LevelSelect, TheEndDoorsThreeRules) {
    struct Case {
        const char* what;
        bool explore, beaten_p2, after_boss_open, open;
    } cases[] = {
            {"a fresh save", false, false, false, false},
            {"exploration mode", true, false, false, true},
            {"phase 2 beaten", false, true, false, true},
            {"the room after the boss open", false, false, true, true},
    };
    for (const auto& c : cases) {
        Hub h;
        h.gl().save_exploration_mode = c.explore;
        // 0 is the lowest difficulty that counts as beaten, so it has to be enough for the door.
        if (c.beaten_p2) h.t().li_lvldat_beaten_on_difficulty[static_cast<size_t>(h.row("X_12_boss_P2"))] = 0;
        if (c.after_boss_open) h.t().li_lvldat_unlocked[static_cast<size_t>(h.row("S_15_after_final_boss"))] = true;
        h.build();
        auto* door = static_cast<manual_door*>(h.g.get(h.hub->end_door));
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->open, c.open) << c.what;
        // With the origin at 200 this is 200 + 7620 + 300 = 8120. The 30 px chapter gaps move the
        // portals but not the door.
        EXPECT_DOUBLE_EQ(door->x, h.X + 60 * 127 + 300) << "the running position leaves out the chapter gaps";
        EXPECT_DOUBLE_EQ(door->y, 780);
        bool pedestal = false;
        h.g.each<dialog_file_pedestal>([&](dialog_file_pedestal& i) {
            // The pedestal has to stand 300 px past the door, at 8420 in the example, whether the
            // door is open or shut.
            pedestal |= i.dialog_file == "finished_the_game" && i.x == door->x + 300 && i.y == 780;
        });
        EXPECT_TRUE(pedestal) << c.what;
    }
}

TEST(LevelSelect, TheSnailIsPlacedAtThePortalOfTheRoomItCameFrom) {
    struct Case {
        const char* from;
        int credits_mode;
        const char* at;  // nullptr: stays where it was placed
    } cases[] = {
            {"T_03_first_lowjump", 0, "T_03_first_lowjump"},
            {"story_library", 0, nullptr},
            {"the_elevator", 0, nullptr},
            {"EndGameCredits", 1, "S_15_after_final_boss"},
            {"EndGameCredits", 0, nullptr},
    };
    for (const auto& c : cases) {
        Hub h;
        // Read before build, because the hub moves the snail while it is being created.
        const double x0 = h.p()->x, y0 = h.p()->y;
        h.gl().coming_from_room = h.room(c.from);
        // The credits room counts as an origin only in mode 1, where it leads to the portal of the
        // room after the boss; in mode 0 the snail stays put.
        h.gl().credits_mode = c.credits_mode;
        h.build(-3000);
        const double want = c.at ? h.portal_of(c.at)->x : x0;
        EXPECT_DOUBLE_EQ(h.p()->x, want) << c.from;
        if (c.at) {
            // If only x were moved, the jump would remain as a distance between this frame and the
            // last.
            EXPECT_DOUBLE_EQ(h.p()->xlast, want) << "the previous frame's x too";
        }
        EXPECT_DOUBLE_EQ(h.p()->y, y0) << "the height is left as placed";
    }
}

TEST(LevelSelect, AChangedExplorationModeRebuildsTheRoom) {
    Hub h;
    h.build();
    h.frames(2);
    ASSERT_EQ(h.portals().size(), 127u);
    // Changed while the hub is standing, so the hub has to notice it during its own frames. The
    // test created the hub itself, so the restart does not bring it back, and h.hub must not be
    // used afterwards.
    h.gl().save_exploration_mode = true;
    h.frames(2);
    EXPECT_TRUE(h.portals().empty()) << "the room was restarted (test_flat holds no hub of its own)";
}

TEST(LevelSelect, TheFinalBossShowsSquidGoneOnceTheHeartIsFixed) {
    Hub h;
    h.gl().save_heart_fixed = true;
    h.build();
    const SpriteId gone = h.g.sprites.find("spr_lvlicon_squid_gone");
    EXPECT_EQ(h.portal_of("X_11_boss_P1")->sprite_index, gone);
    EXPECT_EQ(h.portal_of("X_12_boss_P2")->sprite_index, gone);
    EXPECT_NE(h.portal_of("S_15_after_final_boss")->sprite_index, gone);
}

// ---- portals ----

struct PortalRow : Hub {
    // Two portals 50 px apart on the snail's line, with the snail between them nearer the first.
    level_select_portal *a = nullptr, *b = nullptr;
    // With no hub to fill them in, each portal gets its picture and level here. The first stands
    // 20 px from the snail and the second 30 px, both within selection range.
    PortalRow() {
        const double px = p()->x, py = p()->y;
        Y = py;
        a = g.create<level_select_portal>(px - 20, py, "Goal");
        b = g.create<level_select_portal>(px + 30, py, "Goal");
        for (auto* q : {a, b}) {
            q->sprite_index = level_icon(g, "normal");
            q->level = room("T_02_first_jumpies");
        }
    }
};

TEST(LevelSelectPortal, OnlyTheNearestWithinSeventyPixelsIsSelected) {
    PortalRow r;
    r.a->locked_level = r.b->locked_level = true;  // selectable, never entered
    r.frames(3);
    EXPECT_TRUE(r.a->hoverover);
    EXPECT_FALSE(r.b->hoverover) << "within 70 px too, but farther";
    // 200 px from the first portal is 170 px from the second, which now is the nearest but lies
    // outside the 70.
    r.p()->x = r.a->x + 200;
    r.frames(2);
    EXPECT_FALSE(r.a->hoverover);
    EXPECT_FALSE(r.b->hoverover) << "the nearest, but 170 px away";
}

TEST(LevelSelectPortal, ALockedPortalIsSelectableButNotEnterable) {
    PortalRow r;
    // Only the nearer portal is locked. It takes the selection without being entered, and the
    // other one stays enabled because no choice was made.
    r.a->locked_level = true;
    r.frames(3);
    EXPECT_TRUE(r.a->hoverover);
    EXPECT_FALSE(r.a->active);
    EXPECT_TRUE(r.b->enabled);
}

TEST(LevelSelectPortal, ChoosingOneDisablesAllAndTheSpeedrunFlagFollowsTheTrueLock) {
    struct Case {
        bool truly_unlocked;
        bool legit_after;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        PortalRow r;
        r.gl().save_exploration_mode = true;
        // Sets the row's stored lock and leaves the portals' own locked_level alone, so both cases
        // enter and only the speedrun flag differs.
        r.t().li_lvldat_unlocked[static_cast<size_t>(r.row("T_02_first_jumpies"))] = c.truly_unlocked;
        r.frames(4);
        EXPECT_TRUE(r.a->active);
        EXPECT_FALSE(r.a->enabled);
        EXPECT_FALSE(r.b->enabled) << "one choice per visit";
        EXPECT_FALSE(r.b->active);
        EXPECT_FALSE(r.p()->allow_restarts);
        EXPECT_EQ(r.gl().save_speedrun_is_still_legit, c.legit_after) << c.truly_unlocked;
        r.frames(8);
        // y grows downward, so a smaller y means the portal has risen.
        EXPECT_LT(r.a->y, r.Y - 1) << "it rises toward the fade";
    }
}

TEST(LevelSelectPortal, OneOutOfViewKeepsItsState) {
    PortalRow r;
    r.a->locked_level = r.b->locked_level = true;
    auto* far = r.g.create<level_select_portal>(r.p()->x + 20000, r.p()->y, "Goal");
    far->sprite_index = level_icon(r.g, "normal");
    // Values that an update would change: a portal this far from the snail would lose its
    // selection.
    far->hoverover = true;
    far->scalevar = 0.7;
    r.frames(5);
    EXPECT_FALSE(far->inview);
    EXPECT_TRUE(far->hoverover) << "keeps its last selection";
    EXPECT_DOUBLE_EQ(far->scalevar, 0.7);
    // One unit per frame, so 5 after the five frames above.
    EXPECT_DOUBLE_EQ(far->time, 5) << "its clock still runs";
}

// ---- the blockage ----

TEST(LevelSelectBlockage, NeverClosesOnTheSnail) {
    Hub h;
    h.gl().save_exploration_mode = true;
    // Its corner is 30 px left of and above the snail, so the snail stands inside once the
    // blockage wants to close.
    auto* b = h.g.create<level_select_blockage>(h.p()->x - 30, h.p()->y - 30, "Walls");
    h.frames(1);
    EXPECT_FALSE(b->solid);
    EXPECT_FALSE(b->visible);
    h.gl().save_exploration_mode = false;
    h.frames(3);
    EXPECT_FALSE(b->solid) << "the snail stands inside it";
    h.p()->x += 400;
    // The previous x is moved as well, so that the jump does not look like a 400 px step.
    h.p()->xprevious = h.p()->x;
    h.frames(2);
    EXPECT_TRUE(b->solid);
    EXPECT_TRUE(b->visible);
    // Without this flag, turning exploration mode on would open the blockage again, as at the
    // start.
    b->accept_exploration_mode = false;
    h.gl().save_exploration_mode = true;
    h.frames(1);
    EXPECT_TRUE(b->solid) << "a room that does not accept exploration mode keeps it";
}

}  // namespace
}  // namespace vk
