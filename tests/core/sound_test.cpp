/*
 * Checks the gain, pitch and lifetime of sounds on a null audio device, which can be asked for a
 * voice's own gain, the gain heard after group and master, and whether it still plays. A small
 * two-room world supplies one tone per sound group. The tests write volume settings into the
 * globals, call the audio helpers that turn them into gains, then run frames so that ramps and
 * playback advance. Settings have to be written before the helper that reads them is called. The
 * last test runs the helpers with the audio device switched off.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/globals.hpp"
#include "core/sound_gain.hpp"
#include "harness.hpp"
#include "platform/null_audio.hpp"
#include "runtime/sounds.hpp"

namespace vk {
namespace {

// A whole game in one empty room, with a plain tone in each of the three groups.
struct SoundWorld {
    // Declared before g, which refers into it: members are initialised in this order.
    test::Harness h{true};
    Game& g = h.g();
    SoundAsset music = no_sound_asset, fx = no_sound_asset, voice = no_sound_asset;

    SoundWorld() {
        g.set_room_order({});
        RoomDef r;
        r.name = "sound_room";
        r.layers = {{"Instances", 0}};
        g.add_room(r);
        // A copy under another name gives the belt test a room to leave for.
        RoomDef other = r;
        other.name = "other_room";
        g.add_room(other);
        // The tests of looping and ending depend on this length: 150 frames at 60 a second are 2.5
        // seconds, longer than one pass of the tone.
        auto tone = [] {
            Pcm p;
            p.rate = 1000;
            p.samples.assign(2000, 1000);  // two seconds
            return p;
        };
        music = g.sounds().add_generated("test_music", tone, SoundGroup::music);
        fx = g.sounds().add_generated("test_fx", tone, SoundGroup::fx);
        voice = g.sounds().add_generated("test_voice", tone, SoundGroup::voice);
        g.start(g.room_id("sound_room"));
    }
    // The cast is unchecked and relies on this harness running with its null device, so it has no
    // place in a game started without audio.
    NullAudio& dev() { return static_cast<NullAudio&>(*g.backend.audio); }
    Globals& gl() { return g.state<Globals>(); }
};

// The heard gains are the channel's own factor (0.4 for music, 1 for fx, 0.93 for voice) times the
// squared channel setting times the squared master setting. With master at 0.5 the voice is heard
// at 0.93 x 0.25 = 0.2325.
struct GainCase {
    const char* name;
    double master, music, fx, voice;  // the four volume settings
    double heard_music, heard_fx, heard_voice;
};

// A sound asked for at gain 1 on each channel, heard through the group and master gains that the
// squared volume settings give.
TEST(SoundGain, TheChainFromAskedToHeardGain) {
    const GainCase cases[] = {
        {"all volumes at 1", 1, 1, 1, 1, 0.4, 1, 0.93},
        {"master at 0 silences every channel", 0, 1, 1, 1, 0, 0, 0},
        {"voice at 0 silences only the voice", 1, 1, 1, 0, 0.4, 1, 0},
        {"the largest setting squares to 2.25", 1, 1.5, 1.5, 1.5, 0.4 * 2.25, 2.25, 0.93 * 2.25},
        {"master at half is a quarter everywhere", 0.5, 1, 1, 1, 0.1, 0.25, 0.2325},
        {"music at half touches only the music", 1, 0.5, 1, 1, 0.1, 1, 0.93},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row keeps gains and settings from carrying over.
        SoundWorld w;
        w.gl().setting_volume_master = c.master;
        w.gl().setting_volue_music = c.music;
        w.gl().setting_volue_fx = c.fx;
        w.gl().setting_volue_voice = c.voice;
        audio_set_group_gains(w.g);
        EXPECT_DOUBLE_EQ(w.dev().master_gain(), c.master * c.master);
        EXPECT_DOUBLE_EQ(w.dev().group_gain(SoundGroup::music), c.music * c.music);
        EXPECT_DOUBLE_EQ(w.dev().group_gain(SoundGroup::fx), c.fx * c.fx);
        // The voice group stays at 1 whatever the setting says. The squared voice setting goes
        // into the voice's own gain in audio_sound_gain_voice, so putting it on the group too
        // would count it twice.
        EXPECT_DOUBLE_EQ(w.dev().group_gain(SoundGroup::voice), 1);

        VoiceId m = w.g.sounds().play(w.music, 0.5, true);
        VoiceId f = w.g.sounds().play(w.fx, 0.5, true);
        VoiceId v = w.g.sounds().play(w.voice, 0.5, true);
        // A ramp time of 0 makes the new gain hold at once, so it can be read without running a
        // frame.
        audio_sound_gain_music(w.g, m, 1, 0);
        audio_sound_gain_fx(w.g, f, 1, 0);
        audio_sound_gain_voice(w.g, v, 1, 0);
        EXPECT_NEAR(w.dev().heard_gain(m), c.heard_music, 1e-12);
        EXPECT_NEAR(w.dev().heard_gain(f), c.heard_fx, 1e-12);
        EXPECT_NEAR(w.dev().heard_gain(v), c.heard_voice, 1e-12);
    }
}

TEST(SoundGain, ChannelsScaleTheAskedGainAndPassTheRampOn) {
    SoundWorld w;
    VoiceId m = w.g.sounds().play(w.music, 0.5, true);
    VoiceId v = w.g.sounds().play(w.voice, 0.5, true);
    // Needs no audio_set_group_gains: the voice helper reads this setting itself when it is
    // called, and 0.5 squares to 0.25.
    w.gl().setting_volue_voice = 0.5;
    audio_sound_gain_music(w.g, m, 0.5, 1000);
    audio_sound_gain_voice(w.g, v, 2, 1000);
    // Both ramp from 1 toward 0.2 and 2 x 0.25 x 0.93 over a second.
    w.h.frames(30);
    // Thirty frames are half of the 1000 ms ramp, and the ramp is linear: the music stands at 1 -
    // 0.8 x 0.5 = 0.6, the voice at 1 - 0.535 x 0.5 = 0.7325.
    EXPECT_NEAR(w.dev().gain(m), 1 + (0.2 - 1) * 0.5, 1e-9);
    EXPECT_NEAR(w.dev().gain(v), 1 + (0.465 - 1) * 0.5, 1e-9);
    w.h.frames(30);
    EXPECT_NEAR(w.dev().gain(m), 0.2, 1e-9);
    EXPECT_NEAR(w.dev().gain(v), 0.465, 1e-9);
    // Nothing played is no error.
    audio_sound_gain_fx(w.g, -1, 1, 0);
    audio_sound_gain_voice(w.g, -1, 1, 0);
}

// Full gain within 400 pixels, (distance / 400) ^ -1.25 beyond, with no clamp at the 1500 pixels
// of the maximum distance.
TEST(SoundGain, PositionalSoundsFallOffExponentiallyWithoutClamping) {
    struct Case {
        double dx, dy, factor;
    };
    // 480 and 640 make a distance of 800, so that row must equal the straight one. 1600 and 4000
    // lie beyond the maximum distance and still keep falling, the last to about 0.056.
    const Case cases[] = {
        {0, 0, 1},
        {400, 0, 1},
        {0, -300, 1},
        {800, 0, std::pow(2.0, -1.25)},  // about 0.42
        {480, 640, std::pow(2.0, -1.25)},
        {1600, 0, std::pow(4.0, -1.25)},
        {0, 4000, std::pow(10.0, -1.25)},
    };
    SoundWorld w;
    // Away from the origin, so a falloff measured from 0, 0 instead of from the listener would
    // fail.
    w.dev().set_listener(100, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        VoiceId v = play_sound_at(w.g, w.fx, 100 + c.dx, 200 + c.dy, false, 0.5);
        ASSERT_GE(v, 0);
        EXPECT_NEAR(w.dev().heard_gain(v), c.factor, 1e-9);
        w.dev().stop(v);
    }
    EXPECT_NEAR(std::pow(2.0, -1.25), 0.42, 0.005);

    VoiceId once = play_sound_at(w.g, w.fx, 0, 0, false, 0.5);
    VoiceId looping = play_sound_at(w.g, w.fx, 0, 0, true, 0.5);
    w.h.frames(150);  // 2.5 seconds of a two-second sound
    EXPECT_FALSE(w.dev().is_playing(once));
    EXPECT_TRUE(w.dev().is_playing(looping));
}

TEST(SoundGain, TheBeepPlaysOnceAtFullGainAndHalfPitch) {
    SoundWorld w;
    VoiceId v = play_beep_sound(w.g);
    ASSERT_GE(v, 0);
    EXPECT_EQ(w.g.sounds().def(w.g.sounds().asset_of(v)).name, snd_order_beep);
    EXPECT_DOUBLE_EQ(w.dev().heard_gain(v), 1);
    EXPECT_DOUBLE_EQ(w.dev().pitch(v), 0.5);
    // At half pitch its 0.15 seconds last 0.3: 18 frames.
    double length = w.g.sounds().length_seconds(w.g.sounds().asset_of(v));
    // The length is given at normal pitch, hence the division. Checking at frames 16 and 19 leaves
    // room for rounding around the expected end at 18.
    int frames_to_end = static_cast<int>(std::ceil(length / 0.5 * 60));
    w.h.frames(frames_to_end - 2);
    EXPECT_TRUE(w.dev().is_playing(v));
    w.h.frames(3);
    EXPECT_FALSE(w.dev().is_playing(v));
}

TEST(ConveyorBeltSound, FollowsTheBeltDirectionAndStopsWithItsHandler) {
    SoundWorld w;
    auto* h = w.g.create_depth<conveyor_belt_sound_handler>(0, 0, 0);
    VoiceId v = h->sound;
    ASSERT_GE(v, 0);
    EXPECT_DOUBLE_EQ(w.dev().gain(v), 0);  // silent until its first step
    EXPECT_EQ(w.g.sounds().def(w.g.sounds().asset_of(v)).name, snd_conveyor_loop);

    struct Case {
        int direction;
        double gain, pitch;
    };
    // Direction shifts the pitch a tenth up or down, and 0 mutes the loop without ending it. The
    // last row repeats the first to show that the same voice comes back after the silence.
    for (const Case& c : {Case{1, 0.1, 1.1}, Case{-1, 0.1, 0.9}, Case{0, 0, 1}, Case{1, 0.1, 1.1}}) {
        SCOPED_TRACE(c.direction);
        w.gl().conveyor_belt_direction = c.direction;
        w.h.frames(1);
        EXPECT_NEAR(w.dev().heard_gain(v), c.gain, 1e-12);
        EXPECT_NEAR(w.dev().pitch(v), c.pitch, 1e-12);
    }
    w.h.frames(120);  // the loop runs on
    EXPECT_TRUE(w.dev().is_playing(v));
    // The voice id was copied into v, so the device can still be asked about it once the handler
    // is gone.
    h->instance_destroy();
    EXPECT_FALSE(w.dev().is_playing(v));

    // Leaving the room ends a handler, and its loop with it.
    auto* h2 = w.g.create_depth<conveyor_belt_sound_handler>(0, 0, 0);
    VoiceId v2 = h2->sound;
    w.h.frames(1);
    EXPECT_TRUE(w.dev().is_playing(v2));
    w.g.goto_room("other_room");
    w.h.frames(1);
    EXPECT_EQ(w.g.count<conveyor_belt_sound_handler>(), 0);
    EXPECT_FALSE(w.dev().is_playing(v2));
}

TEST(SoundGain, WithoutAnAudioDeviceEveryHelperIsHarmless) {
    HeadlessOptions o;
    // With audio off the play helpers return -1, the same id that the gain helpers accept as
    // nothing played.
    o.audio = false;
    test::Harness h(true, o);
    Game& g = h.g();
    RoomDef r;
    r.name = "silent_room";
    g.set_room_order({r});
    g.start();
    audio_set_group_gains(g);
    EXPECT_EQ(play_beep_sound(g), -1);
    EXPECT_EQ(play_sound_at(g, g.sounds().find("snd_jump"), 10, 10, true, 0.5), -1);
    g.create_depth<conveyor_belt_sound_handler>(0, 0, 0);
    h.frames(3);
    EXPECT_EQ(g.count<conveyor_belt_sound_handler>(), 1);
}

}  // namespace
}  // namespace vk
