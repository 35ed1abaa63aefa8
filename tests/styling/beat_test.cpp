// The level styler's beat: the clock that turns the music's track position into beats (with its
// reset when the track starts again and its cool-down), and what one beat does.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "elements/placed_lasers.hpp"
#include "runtime/by_name.hpp"
#include "styler_fakes.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// A room with a styler whose rhythmic changes are on, the beat receivers and the conveyors.
struct BeatRoom {
    StylingGame sg;
    double track = -1;  // the fake music's position in seconds; below 0 while none plays
    int conveyor_refreshes = 0;

    Game& g() { return sg.g(); }
    levelstyler& styler() { return *sg.styler(); }

    void start(double snappto = 0.5, bool community_level = false) {
        test::register_styler_fakes(g());
        StylingHooks& hooks = g().state<StylingHooks>();
        hooks.music_track_position = [this](Game&) { return track; };
        hooks.update_conveyor_visuals = [this](Game&) { ++conveyor_refreshes; };
        RoomDef r = test::styled_room("A_01", 10, 10);
        test::place(r, "levelstyler", 0, 0);
        for (const char* k : {"disco_light", "disco_laser", "d_main", "danceboss_head", "conveyor_belt",
                              "conveyor_belt_ending"})
            test::place(r, k, 2, 2);
        if (community_level) test::place(r, "in_community_level", 3, 3);
        sg.start(r);
        // As a style variant or the editor's play loader does at creation.
        styler().rythmic_changes_enabled = true;
        styler().snappto = snappto;
    }

    // Runs frames 1..n with the track at position(frame) and answers the frames on which a beat
    // reached the receivers.
    // The beat receivers and the community marker are still stand-ins (their counters can be read);
    // the conveyors may be the real ones, which are read by name. The disco lights are real (their
    // own tests cover their beat); a stand-in's count is checked when there is one.
    // How many beats the receiver of this kind has taken: a stand-in counts them; the real disco
    // laser, set to always on, counts them in `wait`.
    int beats_of(const char* kind) {
        Instance* i = first_named(g(), kind);
        if (!i) return -1;
        if (auto* l = dynamic_cast<disco_laser*>(i)) return static_cast<int>(l->wait);
        if (auto* f = dynamic_cast<test::fake_disco_laser*>(i)) return f->beats;
        if (auto* f = dynamic_cast<test::fake_dance_driver*>(i)) return f->beats;
        if (auto* f = dynamic_cast<test::fake_danceboss_head*>(i)) return f->beats;
        return -2;
    }
    // The dance driver and the dance boss count their beats in their own tests, through this styler.
    // The real laser counts beats only while it never switches.
    void laser_counts_beats() {
        if (auto* l = g().first<disco_laser>()) {
            l->interval = 0;
            l->wait = 0;
        }
    }
    void expect_disco_light_beats(int n) {
        if (auto* light = g().first<test::fake_disco_light>()) EXPECT_EQ(light->beats, n);
    }
    Instance* conveyor() { return first_named(g(), "conveyor_belt"); }
    Instance* conveyor_end() { return first_named(g(), "conveyor_belt_ending"); }

    std::vector<int> beat_frames(int n, const std::function<double(int)>& position) {
        std::vector<int> out;
        int delivered = styler().gameplay_beat_nr;
        for (int f = 1; f <= n; ++f) {
            track = position(f);
            sg.h->frames(1);
            if (styler().gameplay_beat_nr != delivered) out.push_back(f);
            delivered = styler().gameplay_beat_nr;
        }
        return out;
    }
};

struct Beat : ::testing::Test, BeatRoom {};

TEST(BeatClock, BeatsFromTheTrackPositionHeldToTheCoolDown) {
    struct Case {
        const char* what;
        double snappto;
        int frames;
        std::function<double(int)> track;
        std::vector<int> beats;
    };
    const Case cases[] = {
        // The request starts raised, so the first begin step beats; then one beat per half second.
        {"steady track, half-second beats", 0.5, 125, [](int f) { return f / 60.0; }, {1, 30, 60, 90, 120}},
        {"steady track, quarter-second beats", 0.25, 50, [](int f) { return f / 60.0; }, {1, 15, 30, 45}},
        // A beat asked for on every frame waits out 56 x snappto frames each time.
        {"a beat every frame, half-second grid", 0.5, 120, [](int f) { return f * 0.5; }, {1, 29, 57, 85, 113}},
        {"a beat every frame, quarter-second grid", 0.25, 50, [](int f) { return f * 0.25; }, {1, 15, 29, 43}},
        {"no music controller", 0.5, 120, [](int) { return -1.0; }, {1}},
        {"a track that stands still", 0.5, 120, [](int) { return 0.2; }, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeatRoom t;
        t.start(c.snappto);
        EXPECT_EQ(t.beat_frames(c.frames, c.track), c.beats);
    }
}

TEST_F(Beat, BeatNumberFollowsTheTrackAndResetsWhenItStartsAgain) {
    start();
    beat_frames(180, [](int f) { return f / 60.0; });  // three seconds in
    EXPECT_EQ(styler().beat_nr, 6);
    EXPECT_DOUBLE_EQ(styler().last_music_beat, 3.0);
    EXPECT_DOUBLE_EQ(styler().track_pos, 3.0);
    Instance* head = first_named(g(), "danceboss_head");
    ASSERT_NE(head, nullptr);
    test::set_field(g(), *head, "jumpcounter", 7);

    // The track loops back to 0.2 s: the clock starts over there, and the dance boss hops anew.
    const int delivered = styler().gameplay_beat_nr;
    track = 0.2;
    sg.h->frames(1);
    EXPECT_DOUBLE_EQ(styler().last_music_beat, 0);
    EXPECT_EQ(styler().beat_nr, 0);
    EXPECT_EQ(test::get_field(g(), *head, "jumpcounter"), 0);
    EXPECT_EQ(styler().gameplay_beat_nr, delivered);  // the loop itself is no beat

    // The next beat falls at 0.5 s of the new run (frame 18), not at 3.5 s; it reaches the receivers
    // once the cool-down of the beat at 3.0 s has run out (28 frames after it, frame 27 here).
    auto beats = beat_frames(40, [this](int f) {
        if (f == 19) {
            EXPECT_EQ(styler().beat_nr, 1);  // counted on frame 18, not yet delivered
        }
        return 0.2 + f / 60.0;
    });
    EXPECT_EQ(beats, std::vector<int>{27});
    EXPECT_EQ(styler().beat_nr, 1);
    EXPECT_DOUBLE_EQ(styler().last_music_beat, 0.5);
}

TEST_F(Beat, NothingWithoutRhythmicChanges) {
    start();
    styler().rythmic_changes_enabled = false;
    EXPECT_TRUE(beat_frames(90, [](int f) { return f / 60.0; }).empty());
    EXPECT_EQ(styler().track_pos, 0);
}

TEST_F(Beat, OneBeatRaisesTheReceiversAndTurnsTheConveyorsOnEverySecondBeat) {
    start();
    laser_counts_beats();
    Instance* conveyor = this->conveyor();
    Instance* conveyor_end = this->conveyor_end();
    ASSERT_TRUE(conveyor && conveyor_end);
    const int direction = sg.globals().conveyor_belt_direction;
    // Frame 1 delivers the first beat.
    conveyor->image_blend = conveyor_end->image_blend = 0x123456;  // Squid's warning flash
    track = -1;
    sg.h->frames(1);
    expect_disco_light_beats(1);
    for (const char* k : {"disco_laser"}) EXPECT_EQ(beats_of(k), 1) << k;
    EXPECT_EQ(conveyor->image_blend, styler().col_conveyor_belts);
    EXPECT_EQ(conveyor_end->image_blend, styler().col_conveyor_belts);
    EXPECT_EQ(sg.globals().conveyor_belt_direction, direction);
    EXPECT_EQ(conveyor_refreshes, 0);

    const int expected_direction[] = {-direction, -direction, direction, direction};
    for (int beat = 2; beat <= 5; ++beat) {
        styler().user(1);
        EXPECT_EQ(styler().gameplay_beat_nr, beat);
        EXPECT_EQ(sg.globals().conveyor_belt_direction, expected_direction[beat - 2]) << "beat " << beat;
    }
    EXPECT_EQ(conveyor_refreshes, 2);
    expect_disco_light_beats(5);
    for (const char* k : {"disco_laser"}) EXPECT_EQ(beats_of(k), 5) << k;
}

TEST_F(Beat, CommunityLevelsKeepTheirConveyorsRunningOneWay) {
    start(0.5, true);
    laser_counts_beats();
    ASSERT_NE(first_named(g(), "in_community_level"), nullptr);
    const int direction = sg.globals().conveyor_belt_direction;
    ASSERT_NE(conveyor(), nullptr);
    conveyor()->image_blend = 0x123456;
    for (int beat = 0; beat < 4; ++beat) styler().user(1);
    EXPECT_EQ(sg.globals().conveyor_belt_direction, direction);
    EXPECT_EQ(styler().gameplay_beat_nr, 0);
    EXPECT_EQ(conveyor_refreshes, 0);
    expect_disco_light_beats(4);
    for (const char* k : {"disco_laser"}) EXPECT_EQ(beats_of(k), 4) << k;
    EXPECT_EQ(conveyor()->image_blend, styler().col_conveyor_belts);
}

}  // namespace
}  // namespace vk
