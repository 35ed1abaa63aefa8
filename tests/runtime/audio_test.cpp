#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "harness.hpp"
#include "platform/al_audio.hpp"
#include "platform/null_audio.hpp"
#include "platform/sound_file.hpp"
#include "core/core_sounds.hpp"
#include "core/music.hpp"
#include "core/music_tracks.hpp"
#include "player/player_sounds.hpp"
#include "runtime/sound_recipes.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"

namespace vk {
namespace {

// A mono sound of exactly `seconds` at 1000 Hz sampling.
std::vector<int16_t> tone(double seconds) {
    std::vector<int16_t> s(static_cast<size_t>(std::llround(seconds * 1000)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.3));
    return s;
}

// The emitter every positional game sound uses: reference 400 px, maximum 1500 px, factor 1.25.
Emitter game_emitter(double x, double y) {
    Emitter e;
    e.x = x;
    e.y = y;
    e.reference = 400;
    e.maximum = 1500;
    e.factor = 1.25;
    return e;
}

// ---------------------------------------------------------------- NullAudio

TEST(NullAudio, GainRampsAreLinearOverTheirTime) {
    NullAudio a;
    SoundId s = a.load_pcm(tone(10), 1, 1000);
    VoiceId v = a.play(s, 0.5, true, SoundGroup::fx);
    a.set_gain(v, 0, 1000);  // from 1 to 0 in one second
    a.update(0.25);
    EXPECT_NEAR(a.gain(v), 0.75, 1e-9);
    a.update(0.5);
    EXPECT_NEAR(a.gain(v), 0.25, 1e-9);
    // A new target mid-ramp starts from where the ramp stands.
    a.set_gain(v, 1, 500);
    EXPECT_NEAR(a.gain(v), 0.25, 1e-9);
    a.update(0.25);
    EXPECT_NEAR(a.gain(v), 0.625, 1e-9);
    a.update(10);
    EXPECT_DOUBLE_EQ(a.gain(v), 1);
    // No ramp: at once.
    a.set_gain(v, 0.3, 0);
    EXPECT_DOUBLE_EQ(a.gain(v), 0.3);
    // Group ramps move the same way, and the heard gain follows them.
    a.set_group_gain(SoundGroup::fx, 0, 200);
    a.update(0.1);
    EXPECT_NEAR(a.group_gain(SoundGroup::fx), 0.5, 1e-9);
    EXPECT_NEAR(a.heard_gain(v), 0.15, 1e-9);
    // Hostile values are refused; a negative gain is silence.
    a.set_gain(v, std::nan(""), 0);
    a.set_pitch(v, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(a.gain(v), 0.3);
    EXPECT_DOUBLE_EQ(a.pitch(v), 1);
    a.set_gain(v, -2, 0);
    EXPECT_DOUBLE_EQ(a.gain(v), 0);
}

TEST(NullAudio, PositionsAdvanceByPitchWrapWhenLoopingAndEndOtherwise) {
    NullAudio a;
    SoundId s = a.load_pcm(tone(1.0), 1, 1000);
    EXPECT_DOUBLE_EQ(a.length_seconds(s), 1.0);

    VoiceId loop = a.play(s, 0.5, true, SoundGroup::music);
    VoiceId once = a.play(s, 0.5, false, SoundGroup::fx);
    a.set_pitch(loop, 2);
    a.update(0.3);
    EXPECT_NEAR(a.position(loop), 0.6, 1e-9);
    EXPECT_NEAR(a.position(once), 0.3, 1e-9);
    a.update(0.3);
    EXPECT_NEAR(a.position(loop), 0.2, 1e-9);  // 1.2 wrapped
    a.update(0.39);
    EXPECT_TRUE(a.is_playing(once));
    a.update(0.02);  // 1.01 s: past the end
    EXPECT_FALSE(a.is_playing(once));
    EXPECT_EQ(a.sound_of(once), -1);
    EXPECT_EQ(a.voices_of(s), std::vector<VoiceId>{loop});
    EXPECT_TRUE(a.is_playing(loop));

    // Setting a position: looping voices wrap it, a non-looping one set past its end ends next update.
    a.set_position(loop, 2.25);
    EXPECT_NEAR(a.position(loop), 0.25, 1e-9);
    VoiceId late = a.play(s, 0.5, false, SoundGroup::fx);
    a.set_position(late, 5);
    a.update(0.01);
    EXPECT_FALSE(a.is_playing(late));
}

TEST(NullAudio, PauseKeepsThePositionAndStopAllEndsEverything) {
    NullAudio a;
    SoundId s = a.load_pcm(tone(4), 1, 1000);
    VoiceId v = a.play(s, 0.5, false, SoundGroup::fx);
    VoiceId w = a.play(s, 0.5, true, SoundGroup::music);
    a.update(0.5);
    a.pause(v);
    a.update(2);
    EXPECT_TRUE(a.is_playing(v));  // paused counts as playing
    EXPECT_TRUE(a.is_paused(v));
    EXPECT_NEAR(a.position(v), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(a.heard_gain(v), 0);
    a.resume(v);
    a.update(0.25);
    EXPECT_NEAR(a.position(v), 0.75, 1e-9);

    a.pause_all();
    EXPECT_TRUE(a.is_paused(v) && a.is_paused(w));
    a.update(1);
    EXPECT_NEAR(a.position(w), 2.75, 1e-9);  // 0.5 + 2 + 0.25, then held
    a.resume_all();
    EXPECT_FALSE(a.is_paused(v) || a.is_paused(w));

    a.stop(v);
    EXPECT_FALSE(a.is_playing(v));
    a.stop_all();
    EXPECT_FALSE(a.is_playing(w));
    EXPECT_EQ(a.voice_count(), 0u);
    // Ids are never reused: an old voice stays ended.
    VoiceId n = a.play(s, 0.5, false, SoundGroup::fx);
    EXPECT_NE(n, v);
    EXPECT_NE(n, w);
    EXPECT_FALSE(a.is_playing(v));
}

// How the game's volume settings reach the ear: the music channel asks for its gain x 0.4, the
// groups carry the settings squared, the master its setting squared, and positional sounds fall
// off past 400 px as (distance / 400) ^ -1.25, without end past the maximum of 1500 px.
TEST(NullAudio, HeardGainIsVoiceTimesGroupTimesMasterTimesDistance) {
    struct Case {
        const char* what;
        SoundGroup group;
        double voice, group_gain, master;
        bool positional;
        double distance;
        double heard;
    };
    const double music_setting = 1.5, fx_setting = 0.5, master_setting = 0.5;
    const Case cases[] = {
        {"effect at full volume", SoundGroup::fx, 1, 1, 1, false, 0, 1},
        {"music asked at 1 plays at 0.4", SoundGroup::music, 0.4, 1, 1, false, 0, 0.4},
        {"music at the largest setting", SoundGroup::music, 0.4, music_setting * music_setting, 1, false, 0, 0.9},
        {"fx and master settings squared", SoundGroup::fx, 1, fx_setting * fx_setting,
         master_setting * master_setting, false, 0, 0.0625},
        {"master 0 silences everything", SoundGroup::music, 0.4, 1, 0, false, 0, 0},
        {"800 px away: 2 ^ -1.25, about 0.42", SoundGroup::fx, 1, 1, 1, true, 800, std::pow(2.0, -1.25)},
        {"at the reference distance", SoundGroup::fx, 1, 1, 1, true, 400, 1},
        {"nearer than the reference: full gain", SoundGroup::fx, 1, 1, 1, true, 150, 1},
        {"on top of the listener", SoundGroup::fx, 1, 1, 1, true, 0, 1},
        {"past the maximum it keeps falling", SoundGroup::fx, 1, 1, 1, true, 3000, std::pow(7.5, -1.25)},
        {"every factor at once", SoundGroup::fx, 0.5, 0.25, 0.5, true, 800, 0.0625 * std::pow(2.0, -1.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NullAudio a;
        SoundId s = a.load_pcm(tone(1), 1, 1000);
        a.set_group_gain(c.group, c.group_gain, 0);
        a.set_master_gain(c.master);
        a.set_listener(100, 200);
        VoiceId v = c.positional ? a.play_at(s, game_emitter(100 + c.distance * 0.6, 200 - c.distance * 0.8), 0.5,
                                             false, c.group)
                                 : a.play(s, 0.5, false, c.group);
        a.set_gain(v, c.voice, 0);
        EXPECT_NEAR(a.heard_gain(v), c.heard, 1e-9);
    }
    EXPECT_NEAR(std::pow(2.0, -1.25), 0.42, 0.005);
}

TEST(NullAudio, MovingTheListenerOrTheVoiceChangesTheFalloff) {
    NullAudio a;
    SoundId s = a.load_pcm(tone(1), 1, 1000);
    VoiceId v = a.play_at(s, game_emitter(0, 0), 0.5, true, SoundGroup::fx);
    EXPECT_DOUBLE_EQ(a.heard_gain(v), 1);
    a.set_listener(0, 800);
    EXPECT_NEAR(a.heard_gain(v), std::pow(2.0, -1.25), 1e-9);
    a.move_voice(v, 0, 400);
    EXPECT_DOUBLE_EQ(a.heard_gain(v), 1);
    // Height counts: 640 px across and 480 px up is 800 px away.
    Emitter high = game_emitter(640, 800);
    high.z = 480;
    VoiceId h = a.play_at(s, high, 0.5, true, SoundGroup::fx);
    EXPECT_NEAR(a.heard_gain(h), std::pow(2.0, -1.25), 1e-9);
}

TEST(NullAudio, AFullDeviceStealsTheLowestPriorityVoice) {
    NullAudio a(2);
    SoundId s = a.load_pcm(tone(5), 1, 1000);
    VoiceId low = a.play(s, 0.2, true, SoundGroup::fx);
    VoiceId high = a.play(s, 0.9, true, SoundGroup::fx);
    VoiceId mid = a.play(s, 0.5, true, SoundGroup::fx);
    EXPECT_GE(mid, 0);
    EXPECT_FALSE(a.is_playing(low));
    EXPECT_EQ(a.play(s, 0.1, true, SoundGroup::fx), -1);  // every voice outranks it
    EXPECT_TRUE(a.is_playing(mid) && a.is_playing(high));
    // Among equals the oldest goes.
    VoiceId again = a.play(s, 0.9, true, SoundGroup::fx);
    EXPECT_FALSE(a.is_playing(mid));
    VoiceId last = a.play(s, 0.9, true, SoundGroup::fx);
    EXPECT_FALSE(a.is_playing(high));
    EXPECT_TRUE(a.is_playing(again) && a.is_playing(last));
}

TEST(NullAudio, ReleasingASoundStopsItsVoices) {
    NullAudio a;
    SoundId s = a.load_pcm(tone(1), 1, 1000);
    VoiceId v = a.play(s, 0.5, true, SoundGroup::fx);
    a.release(s);
    EXPECT_FALSE(a.is_playing(v));
    EXPECT_EQ(a.play(s, 0.5, true, SoundGroup::fx), -1);
    EXPECT_DOUBLE_EQ(a.length_seconds(s), 0);
    EXPECT_EQ(a.load_pcm(tone(1), 3, 1000), -1);  // only mono and stereo
}

struct TempDir {
    std::filesystem::path path = make_temp_dir("varnok-audio");
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// A real .ogg of the synthesised beep (0.15 s).
std::string write_beep(const TempDir& d, const std::string& name = "beep.ogg") {
    std::string err, path = d.file(name);
    EXPECT_TRUE(write_ogg(path, synth_effect(core_sounds::beep, 1), 0.4, err)) << err;
    return path;
}

TEST(NullAudio, StreamsOpenLazilyAndReadTheirLengthOnDemand) {
    TempDir d;
    std::string ogg = write_beep(d);
    NullAudio a;
    std::vector<SoundId> streams;
    for (int i = 0; i < 2000; ++i) streams.push_back(a.open_stream(ogg));
    for (SoundId s : streams) ASSERT_GE(s, 0);
    EXPECT_EQ(a.header_reads(), 0);
    EXPECT_NEAR(a.length_seconds(streams[7]), 0.15, 0.002);
    EXPECT_EQ(a.header_reads(), 1);
    a.length_seconds(streams[7]);
    EXPECT_EQ(a.header_reads(), 1);

    // Playing reads the header of that stream only, and the voice ends at the file's length.
    VoiceId v = a.play(streams[3], 0.99, false, SoundGroup::voice);
    EXPECT_EQ(a.header_reads(), 2);
    a.update(0.1);
    EXPECT_TRUE(a.is_playing(v));
    a.update(0.1);
    EXPECT_FALSE(a.is_playing(v));

    // What cannot be a stream is refused at once: a missing file, a text file named .ogg.
    EXPECT_EQ(a.open_stream(d.file("missing.ogg")), -1);
    std::ofstream(d.file("fake.ogg")) << "not a sound at all";
    EXPECT_EQ(a.open_stream(d.file("fake.ogg")), -1);
}

// ---------------------------------------------------------------- Sounds

TEST(Sounds, AssetsByNameAreMadeOnFirstPlay) {
    test::Harness h;
    Game& g = h.g();
    Sounds& snd = g.sounds();
    int made = 0;
    SoundAsset beep = snd.add_generated("beep", [&made] {
        ++made;
        Pcm p;
        p.samples = tone(2);
        p.rate = 1000;
        return p;
    }, SoundGroup::fx, 0.5);
    EXPECT_EQ(snd.find("beep"), beep);
    EXPECT_EQ(snd.find("nothing"), no_sound_asset);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(snd.is_playing(beep));

    VoiceId v = snd.play("beep", 0.8, false);
    VoiceId w = snd.play(beep, 0.8, true);
    EXPECT_EQ(made, 1);
    ASSERT_GE(v, 0);
    EXPECT_TRUE(snd.is_playing(beep));
    EXPECT_EQ(snd.asset_of(v), beep);
    EXPECT_EQ(snd.voices(beep), (std::vector<VoiceId>{v, w}));
    AudioDevice& dev = *snd.device();
    EXPECT_DOUBLE_EQ(dev.gain(v), 0.5);  // the asset's gain
    dev.set_gain(w, 0.2, 0);               // each voice's own from then on
    EXPECT_DOUBLE_EQ(dev.gain(v), 0.5);

    // The game's frames are the clock: 30 frames at 60 per second are half a second.
    h.frames(30);
    EXPECT_NEAR(dev.position(v), 0.5, 1e-9);
    h.frames(91);
    EXPECT_FALSE(dev.is_playing(v));  // past 2 s, not looping
    EXPECT_TRUE(snd.is_playing(beep));
    snd.stop(beep);
    EXPECT_FALSE(snd.is_playing(beep));
    EXPECT_EQ(snd.asset_of(w), no_sound_asset);

    EXPECT_EQ(snd.play("nothing", 0.5, false), -1);
    EXPECT_EQ(g.log_lines().back(), "unknown sound: nothing");
}

// Made ahead on a worker thread, an asset plays exactly as one made on first play, and its
// generator runs once; a file, an unknown asset or a second call start nothing.
TEST(Sounds, AssetsMadeAheadPlayAsIfMadeOnFirstPlay) {
    test::Harness h;
    Sounds& snd = h.g().sounds();
    auto made = std::make_shared<std::atomic<int>>(0);
    auto generator = [made] {
        ++*made;
        return synth_effect(core_sounds::ambience_underwater, 3);  // 8 s
    };
    SoundAsset ahead = snd.add_generated("ahead", generator, SoundGroup::music);
    SoundAsset later = snd.add_generated("later", generator, SoundGroup::music);
    SoundAsset file = snd.add_file("file", "sounds/none.ogg");
    snd.make_ahead(ahead);
    snd.make_ahead(ahead);
    snd.make_ahead(file);
    snd.make_ahead(no_sound_asset);
    ASSERT_GE(snd.play(ahead, 0.5, true), 0);
    EXPECT_EQ(made->load(), 1);
    ASSERT_GE(snd.play(later, 0.5, true), 0);
    EXPECT_EQ(made->load(), 2);
    EXPECT_DOUBLE_EQ(snd.length_seconds(ahead), snd.length_seconds(later));
    EXPECT_GT(snd.length_seconds(ahead), 1);
    // A loaded asset is not made again.
    snd.make_ahead(ahead);
    EXPECT_EQ(made->load(), 2);
    // Replacing an asset that is still being made waits for it and makes the new one on first play.
    SoundAsset swapped = snd.add_generated("swapped", generator, SoundGroup::music);
    snd.make_ahead(swapped);
    snd.add_generated("swapped", [] { return synth_effect(core_sounds::click, 1); });
    EXPECT_LT(snd.length_seconds(swapped), 1);
}

// Assets made ahead are made one after another, in the order asked: their mixing buffers never add
// up in memory, and the first asked (the track that plays first) is made first. Each generator stays
// busy a while, so that workers running side by side would overlap; one that throws holds up none
// after it.
TEST(Sounds, AssetsMadeAheadAreMadeOneAtATimeInTheOrderAsked) {
    test::Harness h;
    Sounds& snd = h.g().sounds();
    struct Log {
        std::mutex m;
        std::vector<int> order;
        int running = 0, most = 0;
    };
    auto log = std::make_shared<Log>();
    std::vector<SoundAsset> assets;
    for (int k = 0; k < 5; ++k) {
        assets.push_back(snd.add_generated("piece" + std::to_string(k), [log, k] {
            {
                std::lock_guard<std::mutex> lock(log->m);
                log->order.push_back(k);
                log->most = std::max(log->most, ++log->running);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::lock_guard<std::mutex> lock(log->m);
            --log->running;
            if (k == 1) throw std::runtime_error("no samples today");
            return synth_effect(core_sounds::click, 1);
        }, SoundGroup::music));
        snd.make_ahead(assets.back());
    }
    // The last asked is waited for first: it still comes after every other.
    EXPECT_TRUE(snd.load(assets.back()));
    std::lock_guard<std::mutex> lock(log->m);
    EXPECT_EQ(log->order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(log->most, 1);
}

// Told not to wait, a play of an asset still being made plays nothing and fails nothing; once made
// it plays. Told to wait (the default), the play waits.
TEST(Sounds, PlaysOfAnAssetStillBeingMadeWaitOnlyWhenTold) {
    for (bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        test::Harness h;
        Sounds& snd = h.g().sounds();
        auto release = std::make_shared<std::promise<void>>();
        std::shared_future<void> released = release->get_future().share();
        SoundAsset a = snd.add_generated("slow", [released] {
            released.wait();
            return synth_effect(core_sounds::click, 1);
        });
        snd.set_wait_for_made_ahead(wait);
        snd.make_ahead(a);
        if (!wait) {
            EXPECT_EQ(snd.play(a, 0.5, false), -1);
            EXPECT_FALSE(snd.loaded(a));
            release->set_value();
        } else {
            std::thread later([release] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                release->set_value();
            });
            EXPECT_GE(snd.play(a, 0.5, false), 0);
            later.join();
        }
        // Made by now (or soon): it plays, and it never counted as failed.
        VoiceId v = -1;
        for (int tries = 0; tries < 500 && v < 0; ++tries) {
            v = snd.play(a, 0.5, false);
            if (v < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GE(v, 0);
    }
}

// A looping track's first play makes it on a worker thread, never in the frame that plays it: not
// waiting, that play is silent and a later one plays it; waiting, the play returns with it made.
// Whatever else plays (a jingle, a looping effect) is made where it is played, as before.
TEST(Sounds, AFirstPlayOfALoopingTrackMakesItOffThePlayingThread) {
    for (bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waiting" : "not waiting");
        test::Harness h;
        Sounds& snd = h.g().sounds();
        snd.set_wait_for_made_ahead(wait);
        const std::thread::id here = std::this_thread::get_id();
        auto made_here = std::make_shared<std::atomic<int>>(0);
        auto asset = [&](const char* name, SoundGroup group) {
            return snd.add_generated(name, [made_here, here] {
                if (std::this_thread::get_id() == here) ++*made_here;
                Pcm p;
                p.samples = tone(0.5);
                p.rate = 1000;
                return p;
            }, group);
        };
        SoundAsset track = asset("track", SoundGroup::music);
        SoundAsset jingle = asset("jingle", SoundGroup::music);
        SoundAsset hum = asset("hum", SoundGroup::fx);
        VoiceId v = snd.play(track, 1, true);
        if (!wait) {
            EXPECT_EQ(v, -1);
            for (int tries = 0; tries < 500 && v < 0; ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                v = snd.play(track, 1, true);
            }
        }
        EXPECT_GE(v, 0);
        EXPECT_EQ(made_here->load(), 0);
        EXPECT_GE(snd.play(jingle, 1, false), 0);
        EXPECT_GE(snd.play(hum, 1, true), 0);
        EXPECT_EQ(made_here->load(), 2);
    }
}

// Prepared assets are made on one worker in the order given and reach the device as they are made,
// with no play; one played before its turn is made there and then, once, and the worker passes it
// by. Files, repeats and assets already made are left out.
TEST(Sounds, PreparedAssetsReachTheDeviceAsMadeAndOnePlayedEarlyIsMadeThen) {
    test::Harness h;
    Sounds& snd = h.g().sounds();
    const std::thread::id here = std::this_thread::get_id();
    struct Log {
        std::mutex m;
        std::vector<std::string> on_worker, on_main;
    };
    auto log = std::make_shared<Log>();
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto asset = [&](const std::string& name, bool gated) {
        return snd.add_generated(name, [log, here, name, gated, released] {
            if (gated && std::this_thread::get_id() != here) released.wait();
            {
                std::lock_guard<std::mutex> lock(log->m);
                (std::this_thread::get_id() == here ? log->on_main : log->on_worker).push_back(name);
            }
            return synth_effect(core_sounds::click, 1);
        });
    };
    SoundAsset first = asset("first", true), early = asset("early", false), last = asset("last", false);
    SoundAsset made = asset("made", false);
    ASSERT_TRUE(snd.load(made));
    SoundAsset file = snd.add_file("file", "sounds/none.ogg");
    snd.prepare_ahead({first, early, last, first, made, file, no_sound_asset});
    EXPECT_TRUE(snd.being_made(first));
    EXPECT_TRUE(snd.being_made(last));
    EXPECT_FALSE(snd.being_made(made));
    EXPECT_FALSE(snd.being_made(file));
    // The worker waits on the first: the second is played before its turn.
    EXPECT_GE(snd.play(early, 0.5, false), 0);
    EXPECT_FALSE(snd.being_made(early));
    release->set_value();
    for (int k = 0; k < 2000 && !(snd.loaded(first) && snd.loaded(last)); ++k) {
        h.g().frame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(snd.loaded(first));
    EXPECT_TRUE(snd.loaded(last));
    EXPECT_FALSE(snd.being_made(first));
    std::lock_guard<std::mutex> lock(log->m);
    EXPECT_EQ(log->on_worker, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(log->on_main, (std::vector<std::string>{"made", "early"}));
}

// A game that ends while its sounds are being prepared waits only for the one being made.
TEST(Sounds, AGameEndingWhileSoundsArePreparedStopsTheWorker) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    {
        test::Harness h;
        Sounds& snd = h.g().sounds();
        std::vector<SoundAsset> many;
        for (int k = 0; k < 200; ++k)
            many.push_back(snd.add_generated("slow" + std::to_string(k), [calls] {
                ++*calls;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return synth_effect(core_sounds::click, 1);
            }));
        snd.prepare_ahead(many);
        while (calls->load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_LT(calls->load(), 200);
}

// What the game's executable makes ahead at start: the start room's two tracks, and every other
// generated sound but the looping tracks and the credits.
TEST(Sounds, TheStartMakesAheadEverySoundButTheLoopingTracksAndTheCredits) {
    test::Harness h(true);
    Game& g = h.g();
    make_start_sounds_ahead(g);
    Sounds& snd = g.sounds();
    const SoundRecipes& recipes = g.state<SoundRecipes>();
    int prepared = 0;
    for (size_t i = 0; i < snd.size(); ++i) {
        const SoundAsset a = static_cast<SoundAsset>(i);
        const SoundAssetDef& d = snd.def(a);
        const SoundRecipe* r = recipes.find(d.name);
        const bool looping_track = r && r->group == SoundGroup::music && r->loop;
        bool expected = d.generate && !looping_track && d.name != track::credits_track;
        if (d.name == track::main_theme || d.name == track::underwater_ambience) expected = true;
        EXPECT_EQ(snd.being_made(a) || snd.loaded(a), expected) << d.name;
        prepared += expected;
    }
    EXPECT_GT(prepared, 100);
}

TEST(Sounds, FilesStreamAndBrokenAssetsFailOnceWithAMessage) {
    test::Harness h;
    Game& g = h.g();
    Sounds& snd = g.sounds();
    std::filesystem::create_directories(std::filesystem::path(g.files().user_dir()) / "sounds");
    std::string err;
    ASSERT_TRUE(write_ogg(g.files().user_dir() + "/sounds/snd_beep.ogg", synth_effect(core_sounds::beep, 1), 0.4, err));

    SoundAsset f = snd.add_file("from_file", "sounds/snd_beep.ogg", SoundGroup::music);
    SoundAsset missing = snd.add_file("missing", "sounds/none.ogg");
    SoundAsset escape = snd.add_file("escape", "../../etc/passwd");
    SoundAsset empty = snd.add_generated("empty", [] { return Pcm{}; });
    EXPECT_NEAR(snd.length_seconds(f), 0.15, 0.002);
    VoiceId v = snd.play(f, 0.5, true);
    ASSERT_GE(v, 0);
    snd.device()->set_group_gain(SoundGroup::music, 0.25, 0);
    EXPECT_DOUBLE_EQ(snd.device()->heard_gain(v), 0.25);  // the asset's group

    size_t before = g.log_lines().size();
    for (SoundAsset a : {missing, escape, empty}) {
        EXPECT_EQ(snd.play(a, 0.5, false), -1);
        EXPECT_EQ(snd.play(a, 0.5, false), -1);
    }
    EXPECT_EQ(g.log_lines().size(), before + 3);  // one message each

    // Replacing an asset by name stops what played under the old one.
    snd.add_generated("from_file", [] {
        Pcm p;
        p.samples = tone(1);
        p.rate = 1000;
        return p;
    });
    EXPECT_FALSE(snd.device()->is_playing(v));
    EXPECT_EQ(snd.find("from_file"), f);
    EXPECT_GE(snd.play(f, 0.5, false), 0);
}

// The sounds the game's subsystems register by recipe: a file shipped under the name is streamed,
// the rest are made in memory on first play.
TEST(Sounds, RecipesPreferShippedFilesAndSynthesiseTheRest) {
    test::Harness h;
    Game& g = h.g();
    std::filesystem::create_directories(std::filesystem::path(g.files().user_dir()) / "sounds");
    std::string err;
    ASSERT_TRUE(write_ogg(g.files().user_dir() + "/sounds/snd_jump.ogg", synth_effect(player_sounds::jump, 1), 0.4, err));
    setup_game(g);
    Sounds& snd = g.sounds();
    const SoundRecipes& recipes = g.state<SoundRecipes>();
    for (const SoundRecipe& r : recipes.all) EXPECT_NE(snd.find(r.name), no_sound_asset) << r.name;
    SoundAsset jump = snd.find("snd_jump"), land = snd.find("snd_land"), boss = snd.find("mus_mr_dance");
    ASSERT_NE(jump, no_sound_asset);
    EXPECT_EQ(snd.def(jump).path, "sounds/snd_jump.ogg");
    EXPECT_TRUE(snd.def(land).path.empty());
    EXPECT_TRUE(static_cast<bool>(snd.def(land).generate));
    EXPECT_EQ(snd.def(boss).group, SoundGroup::music);
    EXPECT_FALSE(snd.loaded(boss));
    ASSERT_TRUE(recipes.find("mus_mr_dance")->music);
    EXPECT_NEAR(snd.length_seconds(boss), recipes.find("mus_mr_dance")->music->length_s(), 1e-3);
}

TEST(Sounds, WithoutADeviceNothingPlaysAndNothingBreaks) {
    HeadlessOptions o;
    o.audio = false;
    test::Harness h(false, o);
    Sounds& snd = h.g().sounds();
    SoundAsset a = snd.add_generated("x", [] { return synth_effect(core_sounds::click, 1); });
    EXPECT_EQ(snd.play(a, 0.5, false), -1);
    EXPECT_EQ(snd.play_at(a, 0, 0, 400, 1500, 1.25, 0.5, false), -1);
    EXPECT_FALSE(snd.is_playing(a));
    snd.stop(a);
    h.frames(3);
}

// ---------------------------------------------------------------- the sound card

// Runs on whatever output OpenAL Soft opens; on a machine without one it asks for its "no output"
// driver (unless the environment chose a driver), and skips when even that cannot open.
TEST(AlAudio, PlaysStreamsAndStealsOnTheRealDevice) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    AlAudioOptions o;
    o.max_sources = 2;
    std::shared_ptr<AudioDevice> dev = make_al_audio(o);
    if (!dev) GTEST_SKIP() << "no audio output device";
    AudioDevice& a = *dev;

    Pcm p = synth_effect(player_sounds::hum, 1);  // 2 s
    SoundId s = a.load_pcm(p.samples, p.channels, p.rate);
    ASSERT_GE(s, 0);
    EXPECT_NEAR(a.length_seconds(s), 2.0, 1e-3);
    VoiceId v = a.play(s, 0.5, true, SoundGroup::fx);
    ASSERT_GE(v, 0);
    a.set_position(v, 1.5);
    EXPECT_NEAR(a.position(v), 1.5, 0.1);
    a.set_pitch(v, 0.5);
    EXPECT_DOUBLE_EQ(a.pitch(v), 0.5);
    a.set_gain(v, 0, 1000);
    a.update(0.5);
    EXPECT_NEAR(a.gain(v), 0.5, 1e-9);
    a.pause(v);
    EXPECT_TRUE(a.is_paused(v));
    a.update(0.02);
    EXPECT_TRUE(a.is_playing(v));

    // A stream, positioned and read back through its queue of buffers.
    TempDir d;
    std::string err, ogg = d.file("hum.ogg");
    ASSERT_TRUE(write_ogg(ogg, p, 0.4, err)) << err;
    SoundId st = a.open_stream(ogg);
    ASSERT_GE(st, 0);
    VoiceId sv = a.play_at(st, game_emitter(800, 0), 0.9, true, SoundGroup::music);
    ASSERT_GE(sv, 0);
    EXPECT_NEAR(a.heard_gain(sv), std::pow(2.0, -1.25), 1e-6);
    a.set_position(sv, 1.25);
    EXPECT_NEAR(a.position(sv), 1.25, 0.1);
    a.update(0.02);
    EXPECT_TRUE(a.is_playing(sv));

    // Two sources only: a third voice takes the lower-priority one, a weaker one gets none.
    VoiceId third = a.play(s, 0.6, false, SoundGroup::fx);
    EXPECT_GE(third, 0);
    EXPECT_FALSE(a.is_playing(v));
    EXPECT_EQ(a.play(s, 0.1, false, SoundGroup::fx), -1);

    // A short sound ends by itself, seen at the next update.
    a.stop_all();
    SoundId blip = a.load_pcm(tone(0.05), 1, 1000);
    VoiceId b = a.play(blip, 0.5, false, SoundGroup::fx);
    ASSERT_GE(b, 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (a.is_playing(b) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        a.update(0.02);
    }
    EXPECT_FALSE(a.is_playing(b));
    a.release(st);
    a.release(s);
}

}  // namespace
}  // namespace vk
