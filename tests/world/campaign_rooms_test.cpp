// The chapter-one rooms as configured by the game's own setup: their gates, and the voice regions
// of the room with two paths.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "ai/ai_general.hpp"
#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "minigames/minigames.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "runtime/kind.hpp"
#include "voice/voice_player.hpp"
#include "world/twopaths.hpp"

namespace vk {
namespace {

// The configuration numbers of the live instances placed with one.
std::set<int> entries(Game& g) {
    // Being a set, it holds a number once even if several instances share it, so count() gives 0
    // or 1. Negative configuration numbers are left out.
    std::set<int> out;
    for (Instance* i : g.instances())
        if (i->alive() && i->config >= 0) out.insert(i->config);
    return out;
}

// Reads from the first live instance with that number. The name must be a field of its kind, since
// the lookup's result is used directly.
double field(Game& g, int entry, const char* name) {
    for (Instance* i : g.instances())
        if (i->alive() && i->config == entry) return g.kinds.find_field(i->kind(), name)->get(*i).real();
    // The failure is recorded without stopping the test, so a missing entry still fails where the
    // caller happens to expect the returned 0.
    ADD_FAILURE() << "no entry " << entry;
    return 0;
}

TEST(CampaignRooms, TheConveyorTowerFollowsTheDifficultyAndTheWaterRun) {
    struct Case {
        int difficulty;
        bool water;
        bool has_hard_spikes, has_entry_3;
        double spawn_factor_1, spawn_factor_5;
    };
    // The hard spikes depend on the difficulty alone and are absent only at 0. The water run alone
    // removes entry 3 and raises the two spawn rates.
    for (Case c : {Case{2, false, true, true, 1, 1}, Case{0, false, false, true, 1, 1}, Case{3, false, true, true, 1, 1},
                   Case{1, true, true, false, 1.2, 1.5}, Case{0, true, false, false, 1.2, 1.5}}) {
        SCOPED_TRACE(std::to_string(c.difficulty) + (c.water ? " water" : ""));
        test::Harness h(true);
        Game& g = h.g();
        // The first start makes the saved state available to change; the restart then lets the
        // room's setup read the changed values.
        g.start(g.room_id("A_07_conveyor_tower"));
        progress_globals(g).save_difficulty = c.difficulty;
        progress_globals(g).save_pump_is_inverted = c.water;
        g.restart_room();
        h.frames(1);
        const std::set<int> e = entries(g);
        for (int k = 11; k <= 26; ++k) EXPECT_EQ(e.count(k), c.has_hard_spikes ? 1u : 0u) << k;
        EXPECT_EQ(e.count(3), c.has_entry_3 ? 1u : 0u);
        // The spawners' own rates depend on the difficulty: compare with a plain start at it.
        test::Harness p(true);
        // The second game has the same difficulty but leaves the pump flag alone, which isolates
        // the water run's factor. A plain rate of 100 would have to become 120 for entry 1 and 150
        // for entry 5; in the dry cases the two games must agree.
        p.g().start(p.g().room_id("A_07_conveyor_tower"));
        progress_globals(p.g()).save_difficulty = c.difficulty;
        p.g().restart_room();
        p.frames(1);
        const double plain_1 = field(p.g(), 1, "spawn_rate"), plain_5 = field(p.g(), 5, "spawn_rate");
        EXPECT_NEAR(field(g, 1, "spawn_rate"), plain_1 * c.spawn_factor_1, 1e-9);
        EXPECT_NEAR(field(g, 5, "spawn_rate"), plain_5 * c.spawn_factor_5, 1e-9);
        // A death's in-place reset leaves removed entries gone.
        if (player* s = find_player(g)) player_death(*s, 0, 0);
        // These frames give the reset after the death time to happen before the entries are
        // counted again.
        h.frames(60);
        // Entry 11 stands for the whole group from 11 to 26, which was checked one by one above.
        EXPECT_EQ(entries(g).count(11), c.has_hard_spikes ? 1u : 0u);
    }
}

TEST(CampaignRooms, TheWaterRunRaisesNoSpikesInTheShooterRooms) {
    // Three rooms at four difficulties make twelve separate games, so no state carries over from
    // one to the next.
    for (const char* room : {"A_05_parcour", "A_08_shooter", "A_09_shooter"})
        for (int d = 0; d <= 3; ++d) {
            SCOPED_TRACE(std::string(room) + " " + std::to_string(d));
            test::Harness h(true);
            Game& g = h.g();
            g.start(g.room_id(room));
            progress_globals(g).save_difficulty = d;
            progress_globals(g).save_pump_is_inverted = true;
            g.restart_room();
            h.frames(1);
            // Entry 1 is the room's adversary. The comparison is exact because scaling a chance of
            // zero by the difficulty still gives zero.
            for (const char* f : {"setting_ground_spike_probability", "setting_wall_spike_probability",
                                  "setting_ceiling_spike_probability"})
                EXPECT_EQ(field(g, 1, f), 0) << f;
        }
}

TEST(CampaignRooms, TheShooterRoomsKeepTheirAdversarysOwnSpikeChancesScaledByTheDifficulty) {
    // Outside the water run the shooter rooms set no spike chance of their own: the adversary's
    // chances are its kind's, times 0.5 at difficulty 0, 0.75 at 1, and as they are above.
    for (const char* room : {"A_08_shooter", "A_09_shooter"}) {
        double base[3] = {0, 0, 0};
        // Difficulty 2 has to come first: its factor is 1, so it supplies the base values that the
        // other three runs are compared with.
        for (int d : {2, 0, 1, 3}) {
            SCOPED_TRACE(std::string(room) + " " + std::to_string(d));
            test::Harness h(true);
            Game& g = h.g();
            g.start(g.room_id(room));
            progress_globals(g).save_difficulty = d;
            g.restart_room();
            h.frames(1);
            const char* names[3] = {"setting_ground_spike_probability", "setting_wall_spike_probability",
                                    "setting_ceiling_spike_probability"};
            // With a base chance of 0.2, difficulty 0 would have to give 0.1, difficulty 1 would
            // give 0.15, and difficulty 3 the full 0.2.
            const double factor = d == 0 ? 0.5 : d == 1 ? 0.75 : 1;
            for (int k = 0; k < 3; ++k) {
                if (d == 2) base[k] = field(g, 1, names[k]);
                else EXPECT_NEAR(field(g, 1, names[k]), base[k] * factor, 1e-12) << names[k];
            }
        }
        // The kind's own chance, with no setting of the room between.
        EXPECT_EQ(base[0], ai_general().setting_ground_spike_probability);
    }
}

TEST(CampaignRooms, TheShooterRoomsArmTheSnailAndItsGunClearsBlobsOnTheWay) {
    // The recorded solutions at difficulty 0, played from the room's start: the snail picks up
    // the upward gun, and blobs it passes under are shot out of the air before it leaves.
    // Each room's blobs, one per spawn point.
    const struct {
        const char* room;
        size_t blobs;
    } rooms[] = {{"A_08_shooter", 4}, {"A_09_shooter", 3}};
    for (const auto& [room, spawned] : rooms) {
        SCOPED_TRACE(room);
        test::Harness h(true);
        Game& g = h.g();
        // The script is found by the room's name, so each room in the table needs an input file
        // called after it.
        std::ifstream f(find_data_dir() + "/inputs/rooms/" + room + ".txt");
        std::stringstream text;
        text << f.rdbuf();
        std::string error;
        ASSERT_TRUE(h.input->load_script(text.str(), error)) << error;
        // The recorded keys only fit one course of events, so the generator is seeded before the
        // run starts.
        g.rng.set_seed(1);
        start_run(g, g.room_id(room));
        h.frames(2);
        size_t blobs = 0, fewest = 0;
        double gun = 0;
        // The limit of 1000 frames ends a run that gets stuck; the check on the room's name after
        // the loop then reports it.
        for (int n = 0; n < 1000 && g.room_name() == room; ++n) {
            h.frames(1);
            // The frame just run may have changed the room, and the next room's instances must not
            // enter the blob count, where they could pass for blobs shot down.
            if (g.room_name() != room) break;
            size_t now = 0;
            // The cast also accepts kinds derived from the blob's class.
            for (Instance* i : g.instances()) now += i->alive() && dynamic_cast<sh_enemy_normy*>(i) ? 1 : 0;
            // The first count above zero becomes the starting number, and fewest is set with it.
            // Otherwise its initial 0 would remain the minimum and the test for a shot blob would
            // prove nothing.
            if (blobs == 0) blobs = fewest = now;
            fewest = std::min(fewest, now);
            // The highest value seen is kept, so the pickup still counts if the gun is gone or the
            // player is missing in a later frame.
            if (player* p = find_player(g)) gun = std::max(gun, p->gun_equipped);
        }
        EXPECT_NE(g.room_name(), room) << "the solution leaves the room";
        EXPECT_EQ(blobs, spawned);
        EXPECT_LT(fewest, blobs) << "no blob was shot down";
        EXPECT_EQ(gun, 1) << "the upward gun was not picked up";
    }
}

TEST(CampaignRooms, TheTwoPathRegionsCommentOnDeathsInside) {
    struct Case {
        bool top;
        const char* last_line;
        bool line_playing;
        const char* expect_queued_or_played;  // "" when nothing happens
    };
    // The top region comments on a death whatever line came last; the bottom one does so only when
    // its own line was the last.
    for (Case c : {Case{true, "twopaths_top", true, "twopaths_top_death"}, Case{true, "other", false, "twopaths_top_death"},
                   Case{false, "twopaths_bot", true, "twopaths_bot_death"}, Case{false, "other", false, ""}}) {
        SCOPED_TRACE(std::string(c.top ? "top " : "bot ") + c.last_line);
        test::Harness h(true);
        Game& g = h.g();
        g.start(g.room_id("A_04_parcour"));
        h.frames(1);
        if (c.line_playing) aivl_play(g, c.last_line, 3);
        // Set after the play call, so that the region sees exactly this name whether or not a line
        // was really started.
        g.state<Globals>().last_called_voice_line = c.last_line;
        // Both branches of the conditional need a common type, hence the cast of the first one to
        // Instance*.
        Instance* region = c.top ? static_cast<Instance*>(g.first<t_twopaths_top>()) : g.first<t_twopaths_bot>();
        ASSERT_NE(region, nullptr);
        // The region's event is raised directly, which tests its reaction without having to kill
        // the snail inside it.
        region->user(2);
        // The long wait leaves room for a comment that is queued behind the line still playing.
        h.frames(600);
        // Both death lines are looked for, so the silent case also fails if the other region's
        // comment is played.
        EXPECT_EQ(aivl_has_played(g, "twopaths_top_death") || aivl_has_played(g, "twopaths_bot_death"),
                  *c.expect_queued_or_played != 0);
        if (*c.expect_queued_or_played) EXPECT_TRUE(aivl_has_played(g, c.expect_queued_or_played));
    }
}

TEST(CampaignRooms, TheParcourGreetsAPlayerBackFromTheSecretRoomUntilTheNextRoomIsReached) {
    struct Case {
        bool saw_presentation, next_room_unlocked;
        const char* intro;
        bool has_played_intro;
    };
    // Only a player who heard the presentation and has not yet unlocked the next room gets the
    // returning line. In the other three cases the intro is already marked as played.
    for (Case c : {Case{false, false, "X", true}, Case{true, false, "twopaths_returning", false},
                   Case{true, true, "X", true}, Case{false, true, "X", true}}) {
        SCOPED_TRACE(std::to_string(c.saw_presentation) + std::to_string(c.next_room_unlocked));
        test::Harness h(true);
        Game& g = h.g();
        // The history is built up in a neutral room, so it is complete before the parcour's setup
        // runs for the first time.
        g.start(g.room_id("test_flat"));
        h.frames(1);
        if (c.saw_presentation) aivl_play(g, "squids_pres_room_intro", 3);
        if (c.next_room_unlocked) level_dat_set_unlocked(g, g.room_id("A_05_parcour"));
        g.goto_room(g.room_id("A_04_parcour"));
        // The room change is given a frame to take effect, and the check below makes sure it did
        // before entry 6 is searched for.
        h.frames(1);
        ASSERT_EQ(g.room_name(), "A_04_parcour");
        Instance* package = nullptr;
        for (Instance* i : g.instances())
            if (i->alive() && i->config == 6) package = i;
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(g.kinds.find_field(package->kind(), "vl_intro")->get(*package).text(), c.intro);
        EXPECT_EQ(g.kinds.find_field(package->kind(), "has_played_intro")->get(*package).real() != 0, c.has_played_intro);
    }
}

}  // namespace
}  // namespace vk
