#include <gtest/gtest.h>

#include <map>

#include "core/globals.hpp"
#include "core/save_slots.hpp"
#include "core/settings_file.hpp"
#include "frontend/startup_route.hpp"
#include "runtime/files.hpp"
#include "../harness.hpp"

namespace vk {
namespace {

struct RouteWorld {
    test::Harness h{true};
    Game& g = h.g();
    std::shared_ptr<FakeClock> clock = std::static_pointer_cast<FakeClock>(g.backend.clock);
    Globals& gl() { return g.state<Globals>(); }

    // Runs frames, each taking `us(pass)` microseconds of real time, where pass is the preset being
    // measured (-1 outside the passes), until the room is `until` or the frame budget is spent.
    template <class Fn>
    int run_until(const std::string& until, int budget, Fn us) {
        for (int n = 0; n < budget; ++n) {
            if (g.room_name() == until) return n;
            int pass = -1;
            if (auto* o = g.first<performance_optimizer>(); o && o->event >= 2) pass = o->event - 2;
            clock->advance_us(us(pass));
            g.frame(false);
        }
        return -1;
    }
};

int file_post_processing(Game& g) {
    // The settings file read back into a fresh state says what it holds.
    Globals& gl = g.state<Globals>();
    const int keep = gl.setting_post_processing, keep_d = gl.setting_visual_details;
    gl.setting_post_processing = gl.setting_visual_details = -7;
    load_settings(g);
    const int v = gl.setting_post_processing * 10 + gl.setting_visual_details;
    gl.setting_post_processing = keep;
    gl.setting_visual_details = keep_d;
    return v;
}

TEST(StartupRoute, FirstStartMeasuresThePresetsAndKeepsTheHighestThatHolds) {
    struct Case {
        const char* what;
        int fails_at;  // the first preset that runs below 55 frames per second; 4 none
        int post, detail;
    } cases[] = {
        {"every preset holds", 4, 3, 3},
        {"preset 0 fails", 0, 0, 0},
        {"preset 2 fails", 2, 2, 2},  // preset 1: post-processing 2, detail 2
        {"preset 3 fails", 3, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteWorld w;
        w.g.start(w.g.room_id("empty_start_room"));
        ASSERT_FALSE(save_settings_exists(w.g));
        const int frames = w.run_until("qelt_room", 3000, [&](int pass) {
            return pass >= c.fails_at ? 20000 : 16667;  // 50 or 60 frames per second
        });
        ASSERT_GT(frames, 0);
        EXPECT_EQ(w.gl().setting_post_processing, c.post);
        EXPECT_EQ(w.gl().setting_visual_details, c.detail);
        EXPECT_EQ(file_post_processing(w.g), c.post * 10 + c.detail);
    }
}

TEST(StartupRoute, AllPresetsHoldingFillsTheBarToAboutNinetyOnePercent) {
    RouteWorld w;
    w.g.start(w.g.room_id("empty_start_room"));
    performance_optimizer* seen = nullptr;
    double share = 0;
    for (int n = 0; n < 1000 && w.g.room_name() != "qelt_room"; ++n) {
        w.clock->advance_us(16667);
        w.g.frame(false);
        if (auto* o = w.g.first<performance_optimizer>()) {
            seen = o;
            share = static_cast<double>(o->time_measured_total) / static_cast<double>(o->time_measured_total_max);
        }
    }
    ASSERT_NE(seen, nullptr);
    EXPECT_NEAR(share, 0.91, 0.01);
}

TEST(StartupRoute, EachPassIsTimedWithTheDeathGibsOfItsDetailLevelUnderPostProcessing) {
    // The measuring room grades its frame and bursts a snail's death gibs from its spawners at the
    // start of each pass, as many as the preset's detail level gives; the last pass's gibs go first.
    RouteWorld w;
    w.g.start(w.g.room_id("empty_start_room"));
    const KindId gib = w.g.kinds.find("fx_death"), spawner = w.g.kinds.find("detath_particle_spawner");
    std::map<int, int> gibs_at_pass_start;  // pass -> gibs on its first frame
    int last_pass = -1, spawners = 0;
    for (int n = 0; n < 3000 && w.g.room_name() != "qelt_room"; ++n) {
        w.clock->advance_us(16667);
        w.g.frame(false);
        auto* o = w.g.first<performance_optimizer>();
        if (!o || o->event < 2 || o->event - 2 == last_pass || o->event >= 6) continue;
        last_pass = o->event - 2;
        EXPECT_EQ(w.g.count(w.g.kinds.find("post_processing_draw")), 1);
        spawners = w.g.count(spawner);
        gibs_at_pass_start[last_pass] = w.g.count(gib);
    }
    ASSERT_GE(spawners, 1);
    // Presets 0 to 3 have the detail levels 1, 2, 2 and 3: 5, 25, 25 and 75 gibs a spawner.
    EXPECT_EQ(gibs_at_pass_start,
              (std::map<int, int>{{0, 5 * spawners}, {1, 25 * spawners}, {2, 25 * spawners}, {3, 75 * spawners}}));
}

TEST(StartupRoute, LaterStartsSkipTheMeasurement) {
    RouteWorld w;
    save_settings(w.g);
    w.g.start(w.g.room_id("empty_start_room"));
    std::vector<std::string> rooms{w.g.room_name()};
    for (int n = 0; n < 900; ++n) {
        w.clock->advance_us(16667);
        w.g.frame(false);
        if (w.g.room_name() != rooms.back()) rooms.push_back(w.g.room_name());
    }
    // The login room waits for consent, so the route stops there.
    EXPECT_EQ(rooms, (std::vector<std::string>{"empty_start_room", "qelt_room", "login_room"}));
}

TEST(StartupRoute, TheSplashLeadsToTheLoginOnItsHundredAndEightySecondFrame) {
    RouteWorld w;
    w.g.start(w.g.room_id("qelt_room"));
    int n = 0;
    while (w.g.room_name() == "qelt_room" && n < 400) {
        w.g.frame(false);
        ++n;
    }
    EXPECT_EQ(n, 182);
    EXPECT_EQ(w.g.room_name(), "login_room");
}

TEST(StartupRoute, SwitchSaveSlotStampCountsOnlyWhenFreshAStampOfZeroIsTheYearsStart) {
    struct Case { int64_t stamp, now; bool fresh; } cases[] = {
        {0, 0, true},             // 0 is the stamp of the year's first second, like any other
        {0, 1, true},
        {0, 2, false},
        {0, 5000, false},
        {100, 100, true},
        {100, 101, true},
        {100, 102, false},
        {31535999, 1, false},     // stamped at the end of last year: the difference is negative
        {200, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(switch_save_slot_stamp_fresh(c.stamp, c.now), c.fresh) << c.stamp << " at " << c.now;
}

TEST(StartupRoute, AFreshStampGoesStraightToTheStartScreenAndIsReset) {
    for (bool fresh : {true, false}) {
        RouteWorld w;
        save_settings(w.g);
        Ini ini;
        ini.set_real(save_slots_section, "SwitchSaveSlotTiming", static_cast<double>(seconds_of_year(w.g) - (fresh ? 1 : 5)));
        w.g.files().write_ini(save_slots_file, ini);
        w.g.start(w.g.room_id("empty_start_room"));
        w.h.frames(4);
        EXPECT_EQ(w.g.room_name(), fresh ? "main_menu_dark" : "qelt_room");
        EXPECT_EQ(w.g.files().read_ini(save_slots_file)->get_real(save_slots_section, "SwitchSaveSlotTiming", -1), 0);
    }
}

TEST(StartupRoute, QualityPresetsTable) {
    test::Harness h(true);
    Globals& gl = h.g().state<Globals>();
    struct Case { int preset, post, detail; } cases[] = {{-1, 0, 0}, {0, 1, 1}, {1, 2, 2}, {2, 3, 2}, {3, 3, 3}};
    for (const Case& c : cases) {
        quality_setting_presets(h.g(), c.preset);
        EXPECT_EQ(gl.setting_post_processing, c.post) << c.preset;
        EXPECT_EQ(gl.setting_visual_details, c.detail) << c.preset;
    }
    quality_setting_presets(h.g(), 4);
    EXPECT_EQ(gl.setting_post_processing, 3);
    EXPECT_EQ(gl.setting_visual_details, 3);
}

TEST(StartupRoute, ThePhotosensitivityRoomFadesOnToTheStartScreen) {
    RouteWorld w;
    w.g.start(w.g.room_id("disclaimer_photoepilepsy"));
    w.h.frames(120);
    EXPECT_EQ(w.g.room_name(), "main_menu_dark");
}

}  // namespace
}  // namespace vk
