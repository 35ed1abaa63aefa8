#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/music.hpp"
#include "core/music_tracks.hpp"
#include "core/progress_globals.hpp"
#include "core/services.hpp"
#include "harness.hpp"
#include "platform/null_audio.hpp"
#include "runtime/sounds.hpp"
#include "runtime/sound_recipes.hpp"
#include "runtime/synth.hpp"

namespace vk {
namespace {

constexpr double frame_s = 1.0 / 60;

// A room of the test world: its name, whether it is kept when left, and the controller it places.
struct TestRoom {
    std::string name;
    std::string music;  // a controller kind placed at (0, 0); empty for none
};

// A whole game over rooms of its own. Every music track is a silent stand-in as long as the
// synthesised piece: the controllers only see lengths and positions, and making sixteen-second
// loops for every test would cost more than all the rest of it.
struct MusicWorld {
    test::Harness h{false};
    Game& g = h.g();

    // A test that puts a stand-in snail of its own under "player" leaves the real one out.
    explicit MusicWorld(const std::vector<TestRoom>& rooms = default_rooms(), SetupOptions setup = {}) {
        setup_game(g, setup);
        for (const SoundRecipe& e : g.state<SoundRecipes>().all) {
            if (!e.music) continue;
            const double length_s = e.music->length_s();
            g.sounds().add_generated(
                e.name,
                [length_s] {
                    Pcm p;
                    p.rate = 1000;
                    p.samples.assign(static_cast<size_t>(std::llround(length_s * 1000)), 0);
                    return p;
                },
                SoundGroup::music);
        }
        g.set_room_order({});
        for (const TestRoom& t : rooms) {
            RoomDef r;
            r.name = t.name;
            r.layers = {{"Instances", 0}};
            if (!t.music.empty()) r.instances.push_back({t.music, 0, 0});
            g.add_room(r);
        }
    }
    static std::vector<TestRoom> default_rooms() {
        return {{"T_01_first_contact", "music_LightOcean"}, {"T_02_first_jumpies", "music_LightOcean"},
                {"A_05_challenge", "music_tension"},        {"A_12_puzzle_tutorial", "music_silent"},
                {"A_10_boss_fight", "music_BlockyBoss"},     {"B_06_disco_conveyor", "music_disco"},
                {"C_02_underwater_spikes", "music_underwater"}, {"story_room", "music_main"},
                {"quiet_room", ""},                         {"menu", ""},
                {"SecretPump", ""},                         {"main_menu_dark", ""}};
    }

    void start(const std::string& room) { g.start(g.room_id(room)); }
    void go(const std::string& room) {
        g.goto_room(room);
        h.frames(1);
    }
    void frames(int n) { h.frames(n); }
    NullAudio& dev() { return static_cast<NullAudio&>(*g.backend.audio); }
    std::vector<music_parent*> controllers() { return g.all<music_parent>(); }
    int count() { return g.count<music_parent>(); }
    // The catalogue name of what a voice plays; empty when it plays nothing.
    std::string name_of(VoiceId v) {
        SoundAsset a = g.sounds().asset_of(v);
        return a == no_sound_asset ? std::string() : g.sounds().def(a).name;
    }
    std::string name_of_asset(SoundAsset a) { return g.sounds().valid(a) ? g.sounds().def(a).name : std::string(); }
    template <class K>
    K* make() {
        return g.create_depth<K>(0, 0, 0);
    }
    void water_run(bool on) { progress_globals(g).save_pump_is_inverted = on; }
    // Every music voice currently playing.
    size_t music_voices() {
        size_t n = 0;
        for (const SoundRecipe& e : g.state<SoundRecipes>().all)
            if (e.music) n += g.sounds().voices(g.sounds().find(e.name)).size();
        return n;
    }
};

TEST(MusicTakeOver, ASecondMainKeepsTheTrackWithoutABreak) {
    MusicWorld w;
    w.start("story_room");
    w.frames(30);
    music_parent* first = w.controllers().at(0);
    VoiceId v = first->playing_music;
    ASSERT_GE(v, 0);
    double pos = w.dev().position(v);
    EXPECT_NEAR(pos, 30 * frame_s, 1e-9);

    auto* second = w.make<music_main>();
    EXPECT_TRUE(second->removed());
    EXPECT_TRUE(first->enabled);
    w.frames(1);
    ASSERT_EQ(w.count(), 1);
    EXPECT_EQ(w.controllers()[0]->playing_music, v);
    EXPECT_NEAR(w.dev().position(v), pos + frame_s, 1e-9);
    EXPECT_EQ(w.music_voices(), 1u);

    // A room that places the same controller keeps the track playing as well.
    w.go("quiet_room");
    w.go("story_room");
    ASSERT_EQ(w.count(), 1);
    EXPECT_EQ(w.controllers()[0]->playing_music, v);
    EXPECT_NEAR(w.dev().position(v), pos + 3 * frame_s, 1e-9);
}

// The newcomer fades in by 0.01 a frame while the one before fades out by 0.01 a frame; the heard
// gain follows the square of each volume.
TEST(MusicTakeOver, ADifferentNewcomerFadesInWhileTheOthersFadeOut) {
    MusicWorld w;
    w.start("story_room");
    w.frames(100);
    music_parent* main = w.controllers().at(0);
    ASSERT_DOUBLE_EQ(main->current_volume, 1);
    Handle main_handle = main->handle();
    VoiceId main_voice = main->playing_music;

    auto* disco = w.make<music_disco>();
    ASSERT_FALSE(disco->removed());
    EXPECT_FALSE(main->enabled);
    EXPECT_TRUE(disco->enabled);
    EXPECT_DOUBLE_EQ(w.dev().gain(disco->playing_music), 0);  // started silent
    for (int k : {1, 25, 50, 99}) {
        w.frames(k - static_cast<int>(std::lround(disco->current_volume * 100)));
        SCOPED_TRACE(k);
        EXPECT_NEAR(disco->current_volume, 0.01 * k, 1e-9);
        EXPECT_NEAR(main->current_volume, 1 - 0.01 * k, 1e-9);
        EXPECT_NEAR(w.dev().heard_gain(disco->playing_music), std::pow(0.01 * k, 2) * 0.95 * 0.4, 1e-9);
        EXPECT_NEAR(w.dev().heard_gain(main_voice), std::pow(1 - 0.01 * k, 2) * 0.75 * 0.4, 1e-9);
    }
    w.frames(1);
    EXPECT_EQ(w.g.get(main_handle), nullptr);
    EXPECT_FALSE(w.dev().is_playing(main_voice));
    EXPECT_DOUBLE_EQ(disco->current_volume, 1);
    EXPECT_EQ(w.count(), 1);
}

TEST(MusicTakeOver, TheSameTrackAndAmbienceAreTheSameMusicWhateverTheKind) {
    MusicWorld w;
    w.start("quiet_room");
    auto* horizon = w.make<music_WaitingForHorizon>();
    w.frames(10);
    VoiceId v = horizon->playing_music;
    auto* credits = w.make<music_FINALcredits>();
    EXPECT_TRUE(credits->removed());
    EXPECT_TRUE(horizon->enabled);
    w.frames(1);
    EXPECT_EQ(w.count(), 1);
    EXPECT_EQ(horizon->playing_music, v);

    // The same track with another ambience is other music.
    auto* brainy = w.make<music_WaitingForHorizon>();
    EXPECT_TRUE(brainy->removed());
    auto* underwater = w.make<music_underwater>();
    auto* shooter = w.make<music_underwater_shooter>();  // another track, the same ambience
    EXPECT_FALSE(underwater->removed());
    EXPECT_FALSE(shooter->removed());
    EXPECT_FALSE(underwater->enabled);
    EXPECT_FALSE(horizon->enabled);
}

// A controller that is fading out is no longer the same music: a newcomer with its track starts a
// copy of its own, which fades in while the old one fades out.
TEST(MusicTakeOver, AFadingControllerIsNotIdentical) {
    MusicWorld w;
    w.start("story_room");
    w.frames(100);
    music_parent* old_main = w.controllers().at(0);
    w.make<music_disco>();
    w.frames(40);
    auto* new_main = w.make<music_main>();
    ASSERT_FALSE(new_main->removed());
    EXPECT_NE(new_main->playing_music, old_main->playing_music);
    EXPECT_EQ(w.g.sounds().voices(w.g.sounds().find(track::main_theme)).size(), 2u);
    w.frames(100);
    EXPECT_EQ(w.count(), 1);
    EXPECT_EQ(w.controllers()[0], new_main);
    EXPECT_EQ(w.g.sounds().voices(w.g.sounds().find(track::main_theme)).size(), 1u);
    EXPECT_EQ(w.music_voices(), 1u);
}

// The take-over walk visits every other controller, so a newcomer that removes itself in favour
// of an identical one still disables those whose music differs.
TEST(MusicTakeOver, ANewcomerThatRemovesItselfStillDisablesTheOthers) {
    MusicWorld w;
    w.start("quiet_room");
    auto* disco = w.make<music_disco>();
    // A manual controller not started yet is enabled and counts for the take-over.
    auto* manual = w.make<music_manual>();
    manual->play_music = music_track(w.g, track::main_theme);
    EXPECT_TRUE(disco->enabled);
    auto* main = w.make<music_main>();
    EXPECT_TRUE(main->removed());
    EXPECT_FALSE(disco->enabled);
    EXPECT_TRUE(manual->enabled);
}

TEST(MusicFades, ADefaultFadeInTakesExactlyAHundredFramesAndTheGainFollowsTheSquare) {
    MusicWorld w;
    w.start("story_room");  // music_main, multiplier 0.75
    music_parent* m = w.controllers().at(0);
    int done = 0;
    for (int k : {1, 10, 50, 99, 100, 150}) {
        w.frames(k - done);
        done = k;
        SCOPED_TRACE(k);
        double volume = std::min(1.0, 0.01 * k);
        EXPECT_NEAR(m->current_volume, volume, 1e-9);
        EXPECT_NEAR(w.dev().heard_gain(m->playing_music), volume * volume * 0.75 * 0.4, 1e-9);
    }
    EXPECT_DOUBLE_EQ(m->current_volume, 1);
}

TEST(MusicFades, FadeOutAllAndRemoveAll) {
    MusicWorld w;
    w.start("story_room");
    w.frames(100);
    auto* start = w.make<music_GameStart>();  // halves every fade-out speed, its own 0.001
    EXPECT_DOUBLE_EQ(w.controllers()[0]->fade_out_speed, 0.005);
    EXPECT_DOUBLE_EQ(start->fade_out_speed, 0.001);

    // The persistent controller's hook: every controller fades out at 0.01 a frame.
    services(w.g).music_fade_out_all(w.g);
    for (music_parent* m : w.controllers()) {
        EXPECT_FALSE(m->enabled);
        EXPECT_DOUBLE_EQ(m->fade_out_speed, 0.01);
    }
    w.frames(101);
    EXPECT_EQ(w.count(), 0);
    EXPECT_EQ(w.music_voices(), 0u);

    w.go("A_05_challenge");
    w.frames(50);
    w.make<music_InBrainSoundscape>();
    w.frames(5);
    ASSERT_EQ(w.count(), 2);
    music_destroy_all(w.g);
    EXPECT_EQ(w.count(), 0);
    EXPECT_EQ(w.dev().voice_count(), 0u);
}

// Opening the pause menu pauses every sound and goes to the `menu` room; there the track stays
// paused, and back in the room of play the controller resumes it where it stopped.
TEST(MusicPauseMenu, ATrackPausedInTheMenuResumesOnReturn) {
    MusicWorld w;
    w.start("A_05_challenge");
    w.frames(60);
    music_parent* m = w.controllers().at(0);
    VoiceId v = m->playing_music;
    double pos = w.dev().position(v);

    w.dev().pause_all();
    w.g.set_room_aside(true);
    w.go("menu");
    w.frames(120);
    EXPECT_TRUE(w.dev().is_paused(v));
    EXPECT_DOUBLE_EQ(w.dev().position(v), pos);
    EXPECT_EQ(m->playing_music, v);

    w.go("A_05_challenge");  // the room was set aside: resumed, its controller not placed again
    EXPECT_EQ(w.count(), 1);
    EXPECT_TRUE(w.dev().is_paused(v));  // the frame that left the menu
    w.frames(1);
    EXPECT_FALSE(w.dev().is_paused(v));
    EXPECT_EQ(m->playing_music, v);
    EXPECT_NEAR(w.dev().position(v), pos + frame_s, 1e-9);

    // Outside the menu a track that was stopped under it starts again.
    w.dev().stop(v);
    w.frames(1);
    EXPECT_NE(m->playing_music, v);
    EXPECT_TRUE(w.dev().is_playing(m->playing_music));
    EXPECT_EQ(w.name_of(m->playing_music), track::tension_theme);
}

struct WaterCase {
    const char* kind;
    bool water_run;
    const char* room;
    const char* track;     // "" for none
    const char* ambience;  // "" for none
    double multi, ambience_multi, pitch;
};

// What each configuration plays with and without the water run, which switches the underwater
// ambience on where there was none and off where there was one, outside a few rooms.
TEST(MusicWaterRun, TheUnderwaterAmbienceIsInvertedAndConfigurationsChange) {
    const WaterCase cases[] = {
        {"music_main", false, "quiet_room", track::main_theme, "", 0.75, 1, 1},
        {"music_main", true, "quiet_room", track::underwater_theme, track::underwater_ambience, 0.9, 0.4, 1},
        {"music_underwater", false, "quiet_room", track::underwater_theme, track::underwater_ambience, 0.9, 0.4, 1},
        {"music_underwater", true, "quiet_room", track::main_theme, "", 0.75, 1, 1},
        {"music_nothing", false, "quiet_room", "", "", 1, 1, 1},
        {"music_nothing", true, "quiet_room", "", track::underwater_ambience, 1, 0.4, 1},
        {"music_nothing", true, "menu", "", "", 1, 1, 1},
        {"music_nothing", true, "SecretPump", "", "", 1, 1, 1},
        {"music_nothing", true, "main_menu_dark", "", "", 1, 1, 1},
        {"music_InBrainSoundscape", false, "quiet_room", "", track::in_brain_ambience, 1, 0.5, 1},
        {"music_InBrainSoundscape", true, "quiet_room", "", track::underwater_ambience, 1, 0.4, 1},
        {"music_underwater_shooter", true, "quiet_room", track::combat_theme, track::underwater_ambience, 1, 0.4, 1},
        {"music_MamaSquid", false, "quiet_room", track::mama_squid_theme, track::underwater_ambience, 1.2, 0.4, 1},
        {"music_MamaSquid", true, "quiet_room", track::mama_squid_theme, "", 1.2, 1, 1.2},
        {"music_helpy", true, "quiet_room", track::helpy_theme, track::underwater_ambience, 1.25, 0.4, 0.7},
        {"music_BlockyBoss", true, "quiet_room", track::blocky_boss_theme, track::underwater_ambience, 1, 0.4, 0.5},
        {"music_winter", true, "menu", track::winter_theme, "", 0.75, 1, 0.75},
    };
    for (const WaterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.water_run ? " in the water run" : "") << " in " << c.room);
        MusicWorld w;
        w.start(c.room);
        w.water_run(c.water_run);
        auto* m = static_cast<music_parent*>(w.g.create_by_name(c.kind, 0, 0, "Instances"));
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->removed());
        EXPECT_EQ(w.name_of_asset(m->play_music), c.track);
        EXPECT_EQ(w.name_of_asset(m->play_ambience), c.ambience);
        EXPECT_EQ(w.name_of(m->playing_music), c.track);
        EXPECT_EQ(w.name_of(m->playing_ambience), c.ambience);
        EXPECT_DOUBLE_EQ(m->play_music_volume_multi, c.multi);
        EXPECT_DOUBLE_EQ(m->play_ambience_volume_multi, c.ambience_multi);
        w.frames(100);
        if (m->playing_music >= 0) {
            EXPECT_NEAR(w.dev().pitch(m->playing_music), c.pitch, 1e-12);
            EXPECT_NEAR(w.dev().heard_gain(m->playing_music), c.multi * 0.4, 1e-9);
        }
        if (m->playing_ambience >= 0) {
            EXPECT_NEAR(w.dev().heard_gain(m->playing_ambience), c.ambience_multi, 1e-9);
            EXPECT_DOUBLE_EQ(w.dev().pitch(m->playing_ambience), 1);
        }
    }
}

TEST(MusicPitch, TheGlobalPitchTimesTheControllersOwnAndCreationResetsIt) {
    MusicWorld w;
    w.start("quiet_room");
    w.water_run(true);
    auto* squid = w.make<music_MamaSquid>();
    w.frames(50);
    music_globals(w.g).music_pitch = 0.5;
    w.frames(1);
    EXPECT_NEAR(w.dev().pitch(squid->playing_music), 0.6, 1e-12);
    w.make<music_disco>();
    EXPECT_DOUBLE_EQ(music_globals(w.g).music_pitch, 1);
    w.frames(1);
    EXPECT_NEAR(w.dev().pitch(squid->playing_music), 1.2, 1e-12);
}

// A victory jingle makes the music before it vanish within two frames, plays once at full volume
// and leaves silence until the next controller; the room's music then starts again.
TEST(MusicJingles, AVictoryJingleInterruptsAndTheNextControllerResumesTheMusic) {
    for (const char* kind : {"music_BossVictory", "music_SquidKill"}) {
        SCOPED_TRACE(kind);
        MusicWorld w;
        w.start("A_10_boss_fight");
        w.frames(100);
        music_parent* boss = w.controllers().at(0);
        Handle boss_handle = boss->handle();
        VoiceId boss_voice = boss->playing_music;
        auto* jingle = static_cast<music_parent*>(w.g.create_by_name(kind, 0, 0, "Instances"));
        ASSERT_FALSE(jingle->removed());
        EXPECT_DOUBLE_EQ(boss->fade_out_speed, 0.5);
        EXPECT_DOUBLE_EQ(jingle->fade_out_speed, 0.001);
        w.frames(1);
        EXPECT_DOUBLE_EQ(jingle->current_volume, 1);
        const double multi = jingle->play_music_volume_multi;
        EXPECT_NEAR(w.dev().heard_gain(jingle->playing_music), multi * 0.4, 1e-9);
        w.frames(1);
        EXPECT_EQ(w.g.get(boss_handle), nullptr);
        EXPECT_FALSE(w.dev().is_playing(boss_voice));

        // It plays once: the voice does not loop and, when it ends, the controller goes.
        VoiceId jv = jingle->playing_music;
        SoundAsset ja = w.g.sounds().asset_of(jv);
        const double length = w.g.sounds().length_seconds(ja);
        EXPECT_NEAR(length, 6, 1e-9);
        const double frames_left = (length - w.dev().position(jv)) * 60;
        int ran = 0;
        while (w.dev().is_playing(jv) && ran < 1000) {
            w.frames(1);
            ++ran;
        }
        EXPECT_NEAR(ran, frames_left, 1.5);
        EXPECT_EQ(w.count(), 1);  // it sees the end at its next step
        w.frames(1);
        EXPECT_EQ(w.count(), 0);
        EXPECT_EQ(w.music_voices(), 0u);
        w.frames(60);
        EXPECT_EQ(w.music_voices(), 0u);

        // The next room's controller starts its music from the top.
        w.go("A_05_challenge");
        ASSERT_EQ(w.count(), 1);
        EXPECT_EQ(w.name_of(w.controllers()[0]->playing_music), track::tension_theme);
        EXPECT_NEAR(w.dev().position(w.controllers()[0]->playing_music), 0, 1e-9);
    }
}

TEST(MusicJingles, CreditsSetTheirGainDirectlyAndKeepTheirPitch) {
    MusicWorld w;
    w.start("quiet_room");
    auto* credits = w.make<music_credits>();
    EXPECT_TRUE(credits->is_jingle);
    music_globals(w.g).music_pitch = 1.5;
    w.frames(1);
    EXPECT_NEAR(credits->current_volume, 0.76, 1e-12);
    EXPECT_NEAR(w.dev().heard_gain(credits->playing_music), std::pow(0.76 * 2.5, 2), 1e-9);
    EXPECT_DOUBLE_EQ(w.dev().pitch(credits->playing_music), 1);

    auto* final_credits = w.make<music_FINALcredits>();
    w.frames(1);
    EXPECT_NEAR(w.dev().heard_gain(final_credits->playing_music), std::pow(1.4, 2), 1e-9);
    EXPECT_EQ(w.name_of(final_credits->playing_music), track::horizon_theme);
}

// The room order's kinds of room each place their controller; walking through them changes the
// music in each, and a room with the music already playing keeps it.
TEST(MusicRooms, EachRoomKindHearsItsOwnMusicAndTheMusicChangesBetweenRooms) {
    struct Step {
        const char* room;
        const char* track;
    };
    const Step walk[] = {
        {"T_01_first_contact", track::light_ocean_theme},  {"T_02_first_jumpies", track::light_ocean_theme},
        {"A_05_challenge", track::tension_theme},          {"A_12_puzzle_tutorial", track::quiet_theme},
        {"A_10_boss_fight", track::blocky_boss_theme},     {"B_06_disco_conveyor", track::disco_theme},
        {"C_02_underwater_spikes", track::underwater_theme}, {"story_room", track::main_theme},
        {"quiet_room", track::main_theme},
    };
    MusicWorld w;
    w.start("T_01_first_contact");
    VoiceId last = -1;
    std::string last_track;
    for (const Step& s : walk) {
        SCOPED_TRACE(s.room);
        if (s.room != std::string("T_01_first_contact")) w.go(s.room);
        music_parent* newest = w.controllers().back();
        EXPECT_TRUE(newest->enabled);
        EXPECT_EQ(w.name_of(newest->playing_music), s.track);
        if (s.track == last_track) {
            EXPECT_EQ(newest->playing_music, last);
        }
        w.frames(100);
        ASSERT_EQ(w.count(), 1);
        EXPECT_DOUBLE_EQ(w.controllers()[0]->current_volume, 1);
        EXPECT_EQ(w.music_voices(), 1u);
        last = w.controllers()[0]->playing_music;
        last_track = s.track;
    }

    // The rooms' moods differ: tutorial, challenge, puzzle, boss, disco, underwater, story, seven
    // pieces that sound apart.
    std::set<std::vector<int16_t>> pieces;
    for (const Step& s : walk)
        if (const SoundRecipe* r = w.g.state<SoundRecipes>().find(s.track)) pieces.insert(r->make(synth_rate).samples);
    EXPECT_EQ(pieces.size(), 7u);
}

TEST(MusicManual, StartsOnlyThroughItsUserOperationAndTakesOverBothWays) {
    MusicWorld w;
    w.start("quiet_room");
    music_globals(w.g).music_pitch = 0.8;
    auto* manual = w.make<music_manual>();
    EXPECT_DOUBLE_EQ(music_globals(w.g).music_pitch, 1);
    manual->play_music = music_track(w.g, track::tension_theme);
    manual->music_pitch = manual->music_pitch_target = 1.5;
    w.frames(5);
    EXPECT_EQ(manual->playing_music, -1);  // nothing plays and nothing fades before it is started
    EXPECT_DOUBLE_EQ(manual->current_volume, 0);

    manual->user(1);
    ASSERT_FALSE(manual->removed());
    EXPECT_EQ(w.name_of(manual->playing_music), track::tension_theme);
    EXPECT_EQ(manual->playing_ambience, -1);
    w.frames(1);
    EXPECT_NEAR(w.dev().pitch(manual->playing_music), 1.5, 1e-12);
    manual->user(1);  // a second start changes nothing
    EXPECT_EQ(w.music_voices(), 1u);

    // The same track again: the newcomer removes itself on its start.
    auto* again = w.make<music_manual>();
    again->play_music = music_track(w.g, track::tension_theme);
    again->user(1);
    EXPECT_TRUE(again->removed());
    EXPECT_TRUE(manual->enabled);
    // A room controller with other music takes over from it.
    auto* main = w.make<music_main>();
    EXPECT_FALSE(main->removed());
    EXPECT_FALSE(manual->enabled);

    // And a manual one with other music takes over from the room's controller.
    auto* editor = w.make<music_manual>();
    editor->play_music = music_track(w.g, track::disco_theme);
    editor->play_underwater_ambience = true;
    editor->user(1);
    EXPECT_FALSE(main->enabled);
    EXPECT_EQ(w.name_of(editor->playing_ambience), track::underwater_ambience);
    EXPECT_DOUBLE_EQ(editor->play_ambience_volume_multi, 0.4);

    // One disabled before its start has nothing to fade: it goes at its next step.
    auto* waiting = w.make<music_manual>();
    Handle waiting_handle = waiting->handle();
    w.make<music_tension>();
    EXPECT_FALSE(waiting->enabled);
    w.frames(1);
    EXPECT_EQ(w.g.get(waiting_handle), nullptr);
}

TEST(MusicManual, TheWaterRunLeavesItAloneAndItsPitchBendsTowardTheTarget) {
    MusicWorld w;
    w.start("quiet_room");
    w.water_run(true);
    auto* manual = w.make<music_manual>();
    manual->play_music = music_track(w.g, track::winter_theme);
    manual->music_pitch_target = 1;
    manual->user(1);
    EXPECT_EQ(manual->playing_ambience, -1);
    w.frames(1);
    manual->music_pitch_target = 1.2;
    w.frames(5);
    EXPECT_NEAR(manual->music_pitch, 1.1, 1e-9);
    w.frames(20);
    EXPECT_NEAR(manual->music_pitch, 1.2, 1e-9);
    EXPECT_NEAR(w.dev().pitch(manual->playing_music), 1.2, 1e-9);
}

// A stand-in for the player, which the stop trigger looks for by name.
class player_stand_in : public Instance {};

TEST(StopPlayingMusicTrigger, TouchingItSilencesTheMusicOnce) {
    SetupOptions setup;
    setup.player = false;
    MusicWorld w(MusicWorld::default_rooms(), setup);
    w.g.kinds.add<player_stand_in>("player");
    SpriteDef body;
    body.name = "spr_test_player";
    body.width = body.height = 40;
    SpriteId sprite = w.g.sprites.add(body);
    w.start("story_room");
    auto* trigger = w.make<stop_playing_music_trigger>();
    trigger->x = 600;
    trigger->y = 300;
    auto* player = w.make<player_stand_in>();
    player->sprite_index = sprite;
    player->x = 100;
    player->y = 100;
    w.frames(10);
    EXPECT_FALSE(w.g.exists<music_nothing>());
    EXPECT_TRUE(w.controllers()[0]->enabled);

    player->x = 620;
    player->y = 320;
    w.frames(1);
    ASSERT_TRUE(w.g.exists<music_nothing>());
    EXPECT_FALSE(w.g.first<music_main>()->enabled);
    w.frames(5);
    EXPECT_EQ(w.g.count<music_nothing>(), 1);
    w.frames(100);
    EXPECT_EQ(w.count(), 1);
    EXPECT_EQ(w.music_voices(), 0u);
}

// What the level styler's beat clock reads: the first controller's track position, and the
// track's tempo and grid.
TEST(MusicBeat, TheTrackPositionAndGridAreThereForTheBeatClock) {
    MusicWorld w;
    w.start("quiet_room");
    EXPECT_DOUBLE_EQ(music_track_position(w.g), 0);
    auto* dance = w.make<music_MrDance>();
    w.frames(45);
    EXPECT_NEAR(music_track_position(w.g), 45 * frame_s, 1e-9);
    EXPECT_EQ(music_first(w.g), dance);
    std::optional<MusicInfo> info = music_track_info(w.g, dance->play_music);
    ASSERT_TRUE(info.has_value());
    EXPECT_DOUBLE_EQ(info->bpm, 120);
    EXPECT_DOUBLE_EQ(info->grid_s, 0.25);
    // The loop wraps at its length, so the beats start again from position 0.
    w.frames(static_cast<int>(std::lround(info->length_s() * 60)));
    EXPECT_NEAR(music_track_position(w.g), 45 * frame_s, 1e-6);

    EXPECT_DOUBLE_EQ(music_track_info(w.g, music_track(w.g, track::main_theme))->grid_s, 0.5);
    EXPECT_FALSE(music_track_info(w.g, w.g.sounds().find("snd_jump")).has_value());
    EXPECT_FALSE(music_track_info(w.g, no_sound_asset).has_value());
}

// Every kind plays a sound the game has, in the group of its channel; none asks for a missing one.
TEST(MusicKinds, EveryControllerPlaysASoundOfTheCatalogue) {
    MusicWorld w;
    w.start("quiet_room");
    const KindId base = w.g.kinds.id_of<music_parent>();
    const KindId manual = w.g.kinds.id_of<music_manual>();
    int kinds = 0;
    for (KindId k : w.g.kinds.self_and_descendants(base)) {
        if (k == manual) continue;
        const std::string name = w.g.kinds.info(k).name;
        SCOPED_TRACE(name);
        music_destroy_all(w.g);
        auto* m = static_cast<music_parent*>(w.g.create_kind(k, 0, 0, -1, 0, false));
        ASSERT_FALSE(m->removed());
        ++kinds;
        if (name == "music_nothing" || name == "music_InBrainSoundscape") {
            EXPECT_EQ(m->play_music, no_sound_asset);
        } else {
            ASSERT_NE(m->play_music, no_sound_asset);
            EXPECT_EQ(w.g.sounds().def(m->play_music).group, SoundGroup::music);
            EXPECT_TRUE(w.dev().is_playing(m->playing_music));
            EXPECT_TRUE(music_track_info(w.g, m->play_music).has_value());
        }
        if (m->play_ambience != no_sound_asset) {
            EXPECT_EQ(w.g.sounds().def(m->play_ambience).group, SoundGroup::fx);
        }
    }
    EXPECT_EQ(kinds, 33);
    for (const std::string& l : w.g.log_lines()) EXPECT_EQ(l.find("music:"), std::string::npos) << l;
    for (const char* t : leveleditor_music_tracks) EXPECT_NE(w.g.sounds().find(t), no_sound_asset) << t;
}

// The shipped demo room plays the main theme, synthesised in memory.
TEST(MusicDemoRoom, TheDemoRoomPlaysItsMusic) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("demo_room"));
    h.frames(30);
    music_parent* m = music_first(g);
    ASSERT_NE(m, nullptr);
    auto& dev = static_cast<NullAudio&>(*g.backend.audio);
    ASSERT_TRUE(dev.is_playing(m->playing_music));
    EXPECT_EQ(g.sounds().def(g.sounds().asset_of(m->playing_music)).name, track::main_theme);
    EXPECT_NEAR(dev.heard_gain(m->playing_music), 0.3 * 0.3 * 0.75 * 0.4, 1e-9);
    EXPECT_NEAR(g.sounds().length_seconds(m->play_music), 16, 1e-3);
}

}  // namespace
}  // namespace vk
