// The death, win and level-start comments: which rule speaks, what silences the rest, the order of
// the first-try and level-start lines.
#include <gtest/gtest.h>

#include "player/player_death.hpp"
#include "voice/death_comments.hpp"
#include "voice/room_facts.hpp"
#include "voice/voice_triggers.hpp"
#include "voice/win_start_comments.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

// A death in a development room (a challenge room to the comments) with the snail well into its
// life, no remembered spots, and the first-death lines out of the way.
struct DeathRoom : VoiceRoom {
    // The count is filed under the current room, and the snail fields need a live player, so both
    // rely on the VoiceRoom base having set the room up first.
    DeathRoom() {
        g.state<VoiceRoomCounts>().dev_room_deaths[g.room()] = 4;
        p()->active_time = 500;
        gl().last_deaths_position.clear();
    }
    // The cause of death is stored as a number: the index of the killing kind, or a special value
    // such as death_by_self_destruct or -1. A misspelt kind gives a negative index and fails here;
    // the fatal assertion leaves only this helper, so the calling test still runs on.
    void killed_by(const char* kind) {
        gl().last_death_by = static_cast<double>(g.kinds.find(kind));
        ASSERT_GE(gl().last_death_by, 0) << kind;
    }
    // Gives the keyword of the first live line, or an empty string when none is live, so a test
    // can compare it without checking for a line first.
    std::string speaking() {
        auto l = lines();
        return l.empty() ? "" : l.front()->current_keyword;
    }
};

// A region that claims every death inside it, and one that only counts.
struct claiming_region : aivl_trigger_parent {
    // Event 2 raises the override flag and plays nothing, so any silence that follows comes from
    // the flag alone. Other event numbers are ignored.
    void user(int n) override {
        if (n == 2) player_globals(game()).voice_lines_override = true;
    }
};

// The same spike death runs twice and only in_trigger_time differs: 0 stands for a snail outside
// the region, 5 for one inside.
TEST(DeathComments, ARegionThatClaimsTheDeathSilencesEveryLaterRule) {
    DeathRoom r;
    r.g.kinds.add<claiming_region, aivl_trigger_parent>("claiming_region");
    auto* region = static_cast<claiming_region*>(r.g.create_by_name("claiming_region", 0, 0, "Instances"));
    r.killed_by("spike");
    region->in_trigger_time = 0;
    aivl_event_death(r.g);
    EXPECT_FALSE(r.speaking().empty()) << "outside the region the spike comments speak";
    // Both the live line and the memory of played keys must go, or the second death could stay
    // quiet because of the first one and prove nothing about the claim.
    r.silence();
    r.gl().save_played_locakeys.clear();
    region->in_trigger_time = 5;
    aivl_event_death(r.g);
    EXPECT_EQ(r.line_count(), 0) << "the claim ends the script though the region played nothing";
}

TEST(DeathComments, APackageHookThatPlaysWithoutClaimingLeavesTheGenericComments) {
    struct chatty_package : aivl_package_parent {
        // Plays a line on event 0 but leaves voice_lines_override alone, the opposite of
        // claiming_region.
        void user(int n) override {
            if (n == 0) aivl_play(game(), "room_line", 3);
        }
    };
    DeathRoom r;
    r.text("room_line");
    r.g.kinds.add<chatty_package, aivl_package_parent>("chatty_package");
    r.g.create_by_name("chatty_package", 0, 0, "Instances");
    r.killed_by("spike");
    aivl_event_death(r.g);
    EXPECT_EQ(r.speaking(), "room_line");
    EXPECT_EQ(r.line_count(), 1) << "the generic lines in play mode are dropped while the room's line plays";
}

TEST(DeathComments, SelfDestructNeverReachesTheGenericRules) {
    DeathRoom r;
    r.gl().last_death_by = death_by_self_destruct;
    r.p()->active_time = 40;  // rule 11 would speak after a generic death this early
    // Marks the three fixed restart lines and the five numbered ones as heard, so self-destruct
    // has nothing of its own left to say. A line that still appeared would have to come from
    // another rule.
    for (const char* k : {"death_manualrestart_001", "death_manualrestart_002", "death_manualrestart_003"})
        r.gl().save_played_locakeys.push_back(k);
    for (int n = 1; n <= 5; ++n) r.gl().save_played_locakeys.push_back(voice_variant_key("death_manualrestart_gn", n, 3));
    aivl_event_death(r.g);
    EXPECT_EQ(r.line_count(), 0);
    EXPECT_FALSE(r.played("death_right_after_spawn"));
    // A snail that never moved gets the standing lines.
    r.p()->active_time = 0;
    // With active_time at 0 the standing lines are chosen. They were not marked as heard above, so
    // the first of them is free to play.
    aivl_event_death(r.g);
    EXPECT_EQ(r.speaking(), "death_manualrestart_standing_001");
}

TEST(DeathComments, TheExplanationOfRule48LetsTheScriptGoOn) {
    // A cosmetic seed whose first draw that the rules reach is below 0.1: rules 22 and 26 draw
    // first (each draw is made only when its rule is reached), then rule 48.
    uint64_t seed = 1;
    // Each seed gets a fresh generator, two draws are thrown away and the third is tested. The
    // number of discarded draws must match the draws made before rule 48; if an earlier rule gains
    // or loses one, this probe has to change with it.
    for (;; ++seed) {
        Rng probe(seed);
        probe.random(1);
        probe.random(1);
        if (probe.random(1) < 0.1) break;
    }
    DeathRoom r;
    // Set after the room is built, so that draws made during setup cannot shift the sequence the
    // probe found.
    r.g.fx_rng = Rng(seed);
    r.killed_by("spike");
    r.gl().last_death_by_image_anlge = 90;
    aivl_event_death(r.g);
    EXPECT_EQ(r.speaking(), "death_prediciton_explanation");
    for (const std::string& k : r.gl().save_played_locakeys)
        EXPECT_EQ(k, "death_prediciton_explanation") << "every later attempt was dropped by the live line";
}

TEST(DeathComments, Rule12ResetsTheDeathRateOnlyWhenItSpoke) {
    // With the lines unheard, the rule speaks and the rate drops from 4 to 0. With variants 1 and
    // 2 already heard it has nothing to say, and the rate stays at 4.
    for (bool heard_before : {false, true}) {
        DeathRoom r;
        r.gl().deaths_per_second = 4;
        if (heard_before)
            for (int n = 1; n <= 2; ++n)
                r.gl().save_played_locakeys.push_back(voice_variant_key("death_right_after_spawn_repeated", n, 3));
        r.gl().last_death_by = -1;
        aivl_event_death(r.g);
        EXPECT_EQ(r.gl().deaths_per_second, heard_before ? 4 : 0) << heard_before;
    }
}

TEST(DeathComments, WhereNothingIsSaid) {
    struct Case {
        const char* what;
        const char* room;
        double cause;
        bool live_line;
    } cases[] = {
        {"an always-on disco laser", "test_flat", death_by_always_on_disco_laser, false},
        {"a line already playing", "test_flat", -1, true},
        {"the editor's play room", "level_editor_play_mode", -1, false},
    };
    for (const Case& c : cases) {
        DeathRoom r;
        // Compared as a std::string because == on two const char* would compare addresses, not
        // text.
        if (std::string(c.room) != "test_flat") {
            // The player made by the fixture belongs to the room being left, so after one frame in
            // the new room another is created for p() to find.
            r.g.goto_room(c.room);
            r.h.frames(1);
            r.g.create<player>(300, 300, "Player");
        }
        r.text("busy");
        if (c.live_line) ASSERT_TRUE(aivl_play(r.g, "busy", 3));
        // Earlier than the 40 at which rule 11 would already speak, so the silence is not for want
        // of a fitting comment.
        r.p()->active_time = 10;
        r.gl().last_death_by = c.cause;
        // Counted after the busy line has started, so that a key recorded for it is not mistaken
        // for a death comment.
        const size_t before = r.gl().save_played_locakeys.size();
        aivl_event_death(r.g);
        EXPECT_EQ(r.gl().save_played_locakeys.size(), before) << c.what;
    }
}

TEST(WinComments, FirstTriesAndLaterWins) {
    VoiceRoom r;  // a development room: a challenge room without deaths so far
    // Plays one win from a quiet state and returns the newest key. The list of played keys is kept
    // between calls, which is what moves the first-try lines from 001 to 002 and then on to the
    // general ones.
    auto win = [&r]() {
        r.silence();
        r.ctl().time += 10000;  // out of every rate limit
        aivl_event_win(r.g);
        return r.gl().save_played_locakeys.empty() ? std::string() : r.gl().save_played_locakeys.back();
    };
    EXPECT_EQ(win(), "level_on_first_try_001");
    EXPECT_EQ(r.gl().save_played_locakeys.size(), 1u) << "the line lets the script go on, the rest are dropped";
    EXPECT_EQ(win(), "level_on_first_try_002");
    // rfind with position 0 matches only at the start, so this accepts any variant with that
    // prefix.
    EXPECT_EQ(win().rfind("beating_any_level_", 0), 0u);
    // After a death it is no first try.
    r.g.state<VoiceRoomCounts>().dev_room_deaths[r.g.room()] = 1;
    // Makes both first-try lines unheard again, leaving the recorded death as the only thing that
    // can hold them back.
    r.gl().save_played_locakeys.clear();
    EXPECT_EQ(win().rfind("beating_any_level_", 0), 0u);
}

TEST(LevelStartComments, TheOrderOfTheComments) {
    struct Case {
        const char* what;
        std::function<void(VoiceRoom&)> setup;
        std::vector<std::string> heard;  // keys of the live line's parts, in order
    } cases[] = {
        {"from the start screen: the first greeting",
         [](VoiceRoom& r) { r.gl().coming_from_room = r.g.room_id("main_menu_dark"); }, {"welcome_back_001"}},
        {"the second greeting",
         [](VoiceRoom& r) {
             r.gl().coming_from_room = r.g.room_id("main_menu_dark");
             r.gl().save_played_locakeys = {"welcome_back_001"};
         },
         {"welcome_back_generic"}},
        {"then the greeting that repeats",
         [](VoiceRoom& r) {
             r.gl().coming_from_room = r.g.room_id("disclaimer_photoepilepsy");
             r.gl().save_played_locakeys = {"welcome_back_001", "welcome_back_generic"};
         },
         {"squid_yo"}},
        {"a blocking package silences the greeting but not the heart's visit line",
         [](VoiceRoom& r) {
             r.gl().coming_from_room = r.g.room_id("main_menu_dark");
             r.gl().save_equipped_hat = 7;
             r.g.create_by_name("aivl_block_vls_all", 0, 0, "Instances");
         },
         {"visit_anylvl_with_heart"}},
        {"the heart taken off: both heart lines, then the room goes on",
         [](VoiceRoom& r) { r.gl().save_played_locakeys = {"visit_anylvl_with_heart"}; },
         {"got_rit_of_heart", "change_heart_for_heart_missing"}},
        {"the water run before the hat comment",
         [](VoiceRoom& r) {
             r.gl().save_pump_is_inverted = true;
             r.gl().save_equipped_hat = 0;
         },
         {"dried_out_01"}},
        {"a hat comment speaks the cylinder line for the popcorn hat",
         [](VoiceRoom& r) { r.gl().save_equipped_hat = 8; }, {"hat_popcorn"}},
        {"the last hat seen queues the round-up",
         [](VoiceRoom& r) {
             // Eight hat keys are already heard and hat 6 adds the ninth, so the round-up follows
             // as a second part of the same line.
             r.gl().save_equipped_hat = 6;
             r.gl().save_played_locakeys = {"hat_popcorn", "hat_star", "hat_cylinder", "hat_minisnail",
                                            "hat_unicorn", "hat_human", "hat_squid", "hat_christmas"};
         },
         {"hat_poopoo", "hat_seen_all"}},
    };
    for (const Case& c : cases) {
        // A new room for each case keeps played keys, hats and packages from leaking into the
        // next.
        VoiceRoom r;
        c.setup(r);
        aivl_event_level_start(r.g);
        r.g.commit();
        // Fatal, because front() on an empty list would be undefined.
        ASSERT_EQ(r.line_count(), 1) << c.what;
        // The whole list is compared, so a missing part, an extra one or a wrong order all fail.
        EXPECT_EQ(r.lines().front()->li_loca_keywords, c.heard) << c.what;
    }
}

}  // namespace
}  // namespace vk
