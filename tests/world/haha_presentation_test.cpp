// Squid's secret presentation in the shipped RoomOfHaha: the cycle's timing and holds, the slides
// loaded from the files beside the game (and from the player's own folder, where a replaced or
// broken file is what it finds), the second visit and the heart-fixed screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/globals.hpp"
#include "core/progress_hooks.hpp"
#include "harness.hpp"
#include "runtime/game.hpp"
#include "voice/aivl_parent.hpp"
#include "world/haha_presentation.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

struct Presentation {
    test::Harness h{true};
    Game& g = h.g();
    std::vector<std::string> achievements;

    explicit Presentation(bool heart_fixed = false, const std::vector<std::string>& played = {}) {
        g.start(g.room_id("RoomOfHaha"));
        h.frames(1);
        // The start set up an empty game: the room starts again with the story state asked for.
        silence();
        g.state<Globals>().save_heart_fixed = heart_fixed;
        g.state<Globals>().save_played_locakeys = played;
        progress_hooks(g).set_achievement = [this](const std::string& id) { achievements.push_back(id); };
        g.restart_room();
        h.frames(1);
    }
    aivl_p_roomofhaha* p() { return g.first<aivl_p_roomofhaha>(); }
    room_of_haha_screen* screen() { return g.first<room_of_haha_screen>(); }
    std::string line() {
        aivl_parent* l = g.first<aivl_parent>();
        return l ? l->current_keyword : std::string();
    }
    void silence() {
        g.each<aivl_parent>([](aivl_parent& l) { l.instance_destroy(); });
        g.commit();
    }
    // Frames with every line cut as soon as it exists, until the progress reaches `step`.
    int frames_until_step(double step, int limit = 3000) {
        for (int n = 1; n <= limit; ++n) {
            silence();
            h.frames(1);
            if (p()->iPresentationProgress == step) return n;
        }
        return -1;
    }
    int messed_up() { return static_cast<int>(std::count(achievements.begin(), achievements.end(), "MESSED_UP")); }
    void put_user_file(const std::string& name, const std::string& bytes) {
        const fs::path f = fs::path(h.temp_user_dir) / haha_slide_folder / name;
        fs::create_directories(f.parent_path());
        std::ofstream(f, std::ios::binary) << bytes;
    }
};

TEST(SecretPresentation, TheCycleWaitsForSilenceAndHoldsOnDownAtTheTitle) {
    Presentation r;
    ASSERT_NE(r.p(), nullptr);
    ASSERT_NE(r.screen(), nullptr);
    EXPECT_EQ(r.line(), "squids_pres_room_intro");
    EXPECT_EQ(r.p()->iPresentationProgress, -1);
    // The introduction holds the cycle while it plays.
    for (int i = 0; i < 200; ++i) r.h.frames(1);
    EXPECT_EQ(r.p()->iPresentationProgress, -1) << "no step while Squid talks";
    // 91 silent frames to the title step; its lines start once 31 silent frames have passed.
    EXPECT_EQ(r.frames_until_step(0), 91);
    for (int i = 0; i < 31; ++i) r.h.frames(1);
    EXPECT_EQ(r.line(), "");
    r.h.frames(1);
    EXPECT_EQ(r.line(), "squids_pres_room_01");
    EXPECT_TRUE(r.p()->bMainVLPlaying);
    // Down held on the title step: the count stops while it is held.
    r.silence();
    r.g.state<Globals>().input_down = true;
    const double held = r.p()->iPresentationTimer;
    for (int i = 0; i < 300; ++i) {
        r.silence();
        r.h.frames(1);
        r.g.state<Globals>().input_down = true;
    }
    EXPECT_EQ(r.p()->iPresentationProgress, 0);
    EXPECT_EQ(r.p()->iPresentationTimer, held);
    r.g.state<Globals>().input_down = false;
    EXPECT_GT(r.frames_until_step(1), 0);
    // Elsewhere down changes nothing: 31 silent frames, the line's frame, 60 more.
    r.g.state<Globals>().input_down = true;
    EXPECT_EQ(r.frames_until_step(2), 92);
}

TEST(SecretPresentation, EveryStepLoadsItsSlideAndTheShippedSlidesAreIntact) {
    Presentation r;
    const SpriteId none = no_sprite;
    std::vector<SpriteId> shown;
    for (int step = 0; step <= haha_last_step; ++step) {
        ASSERT_GT(r.frames_until_step(step), 0) << step;
        r.h.frames(1);
        shown.push_back(r.p()->loaded_sprite);
        EXPECT_EQ(r.screen()->drawself, r.p()->loaded_sprite != none) << step;
    }
    EXPECT_EQ(shown[0], none) << "the title step shows the frame";
    for (int step = 1; step <= haha_last_step; ++step) EXPECT_NE(shown[static_cast<size_t>(step)], none) << step;
    EXPECT_EQ(shown[6], shown[5]) << "step 6 keeps slide 5";
    EXPECT_EQ(shown[13], shown[12]) << "step 13 keeps slide 11";
    EXPECT_EQ(r.messed_up(), 0) << "the shipped files have their lengths";
    // And round again: the title frees the slide.
    ASSERT_GT(r.frames_until_step(0), 0);
    EXPECT_EQ(r.p()->loaded_sprite, none);
    for (int s = 1; s <= haha_last_step; ++s) EXPECT_EQ(haha_slide_of_step(s) == 0, s == 6 || s == 13) << s;
}

TEST(SecretPresentation, AReplacedSlideIsShownAndReportedABrokenOrHugeOneIsMissing) {
    struct Case {
        const char* what;
        int slide;
        bool shown;
    } cases[] = {{"another picture", 1, true}, {"no picture", 2, false}, {"huge", 3, false}};
    for (const Case& c : cases) {
        Presentation r;
        const std::string name = "Slide-" + std::to_string(c.slide) + ".png";
        if (std::string(c.what) == "another picture") {
            std::ifstream in(fs::path(VARNOK_SOURCE_DIR) / "data" / haha_slide_folder / "Slide-5.png", std::ios::binary);
            r.put_user_file(name, std::string(std::istreambuf_iterator<char>(in), {}));
        } else if (std::string(c.what) == "no picture") {
            r.put_user_file(name, "this is not a picture at all");
        } else {
            r.put_user_file(name, "");
            fs::resize_file(fs::path(r.h.temp_user_dir) / haha_slide_folder / name, haha_slide_max_bytes + 1);
        }
        ASSERT_GT(r.frames_until_step(c.slide), 0) << c.what;
        EXPECT_EQ(r.p()->loaded_sprite != no_sprite, c.shown) << c.what;
        EXPECT_EQ(r.messed_up(), 1) << c.what;
        r.h.frames(32);
        EXPECT_EQ(r.line(), "squids_pres_room_0" + std::to_string(c.slide + 1)) << c.what << ": the line plays all the same";
    }
}

TEST(SecretPresentation, ASecondVisitAndTheHeartFixedScreen) {
    {
        Presentation r(false, {"squids_pres_room_intro"});
        EXPECT_EQ(r.line(), "squids_pres_room_2nd_time");
    }
    Presentation r(true);
    EXPECT_EQ(r.p()->iPresentationProgress, haha_heart_mode);
    EXPECT_EQ(r.line(), "") << "Squid is silent once its heart is fixed";
    for (int k = 1; k <= 5; ++k) {
        int n = 0;
        while (r.p()->iPresentationProgress < haha_heart_mode + k && n < 200) {
            r.h.frames(1);
            ++n;
            EXPECT_EQ(r.line(), "") << k;
        }
        EXPECT_EQ(n, 91) << k;
        EXPECT_EQ(r.p()->loaded_sprite, no_sprite);
    }
    // The four strings: groups of eight bits, 240, 240, 240 and 205 of them, each a character.
    const size_t groups[4] = {240, 240, 240, 205};
    for (int n = 0; n < 4; ++n) {
        const std::string& s = haha_bit_string(n);
        EXPECT_EQ(s.size(), groups[n] * 9 - 1) << n;
        std::string text;
        for (size_t k = 0; k < groups[n]; ++k) {
            const std::string g = s.substr(k * 9, 8);
            ASSERT_EQ(g.find_first_not_of("01"), std::string::npos) << n;
            if (k + 1 < groups[n]) ASSERT_EQ(s[k * 9 + 8], ' ');
            text += static_cast<char>(std::stoi(g, nullptr, 2));
        }
        EXPECT_NE(text.find(' '), std::string::npos);
        EXPECT_GT(text.find_last_not_of(' '), groups[n] - 12) << n << ": the message fills its string";
    }
    EXPECT_EQ(haha_bit_string(4), haha_bit_string(0));
}

}  // namespace
}  // namespace vk
