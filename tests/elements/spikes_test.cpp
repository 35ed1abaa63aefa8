// Spike warnings fitting and refusing their places, timed spikes and air spikes, the standing
// spikes, the trailer trigger, and what the room reset does to them all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "elements/spikes.hpp"
#include "harness.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "player/room_reset.hpp"
#include "player/snail_palette.hpp"
#include "player/wall.hpp"
#include "runtime/room_loader.hpp"
#include "runtime/sounds.hpp"
#include "game_setup.hpp"

namespace vk {
namespace {

// A destructible block for rooms whose game has none of its own.
class stand_in_destructable_wall : public wall {};

// Every channel within tol of the other's.
bool near_colour(uint32_t a, uint32_t b, int tol) {
    for (int sh = 0; sh < 24; sh += 8)
        if (std::abs(static_cast<int>((a >> sh) & 0xFF) - static_cast<int>((b >> sh) & 0xFF)) > tol) return false;
    return true;
}

PlacedInstance place(const char* kind, double x, double y, double xscale = 1, double yscale = 1,
                     const char* layer = "Walls") {
    PlacedInstance p;
    p.kind = kind;
    p.x = x;
    p.y = y;
    p.xscale = xscale;
    p.yscale = yscale;
    p.layer = layer;
    return p;
}

// A 1920 x 1080 room built here:
// - a floor over the whole width, its surface at y = 1020;
// - a ledge from x 600 to 840, its top at y = 600 and its underside at y = 660;
// - a pillar from y 300 to 660, its left face at x = 1200 and its right face at x = 1260;
// - a block only 40 px wide, x 1500 to 1540, its top at y = 840;
// and, when asked, the snail standing on the floor at (300, 1000).
struct SpikeRoom {
    test::Harness h{true};
    Game& g = h.g();

    explicit SpikeRoom(bool with_player = false, std::vector<PlacedInstance> extra = {}) {
        RoomDef r = shell_room("spike_test_room", game_room_conventions());
        r.instances.push_back(place("wall", 0, 1020, 32, 1));
        r.instances.push_back(place("wall", 600, 600, 4, 1));
        r.instances.push_back(place("wall", 1200, 300, 1, 6));
        r.instances.push_back(place("wall", 1500, 840, 40.0 / 60, 1));
        if (with_player) r.instances.push_back(place("player", 300, 1000, 1, 1, "Player"));
        for (auto& e : extra) r.instances.push_back(e);
        g.add_room(r);
        g.start(g.room_id("spike_test_room"));
    }
    Globals& gl() { return g.state<Globals>(); }
    player* p() { return find_player(g); }
    void frames(int n = 1) { h.frames(n); }
    int count(const char* kind) { return g.count(g.kinds.find(kind)); }
    bool sound_playing(const char* name) { return g.sounds().is_playing(g.sounds().find(name)); }
    // A spike warning made by hand (not through the creator's protocol), validated once.
    spikewarning* warning(double x, double y, double angle) {
        spikewarning* w = g.create<spikewarning>(x, y, "Spikes");
        w->image_angle = angle;
        return w;
    }
};

TEST(SpikeWarning, SlidesOntoItsSurfaceUntilBothProbesAreInsideAWall) {
    struct Case {
        const char* what;
        double x, y, angle;
        double want_x, want_y;
    } cases[] = {
        {"floor, the middle of a long surface", 960, 1020, 0, 960, 1020},
        {"ledge top, hanging over its right end", 830, 600, 0, 810, 600},
        {"ledge top, hanging over its left end", 610, 600, 0, 630, 600},
        {"ceiling under the ledge, over its right end", 830, 660, 180, 810, 660},
        {"wall to its left, over the pillar's top end", 1260, 310, -90, 1260, 330},
        {"wall to its right, over the pillar's bottom end", 1200, 650, 90, 1200, 630},
        // Too narrow for both probes: the second loop wins and the first probe hangs over again.
        {"a block narrower than the probes", 1535, 840, 0, 1529, 840},
        // Nothing to find: 100 steps of 2 px away from the open side, then judged where it is.
        {"in the air, the budget runs out", 300, 300, 0, 100, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpikeRoom r;
        spikewarning* w = r.warning(c.x, c.y, c.angle);
        EXPECT_FALSE(validate_spike_warning(*w));
        EXPECT_FALSE(r.gl().destroy_this_obj);
        EXPECT_NEAR(w->x, c.want_x, 1e-9);
        EXPECT_NEAR(w->y, c.want_y, 1e-9);
        EXPECT_TRUE(r.sound_playing("snd_spike_warning"));
    }
}

TEST(SpikeWarning, RefusesCrowdedUnstableOrEdgePlacesWithoutASound) {
    struct Case {
        const char* what;
        const char* other;  // placed first; nullptr for none
        double ox, oy;
        double x, y;  // the warning, angle 0 on the floor unless y is elsewhere
        bool refused;
    } cases[] = {
        {"a free spot on the floor", nullptr, 0, 0, 960, 1020, false},
        {"another spike warning 40 px away", "spikewarning", 1000, 1020, 960, 1020, true},
        {"another spike warning 60 px away", "spikewarning", 1020, 1020, 960, 1020, false},
        {"a timed spike beside it", "spike", 1000, 1020, 960, 1020, true},
        {"a permanent spike beside it", "spike_permanent", 1000, 1020, 960, 1020, true},
        {"a no-spike zone ending at its left edge", "no_spike_spawning_zone", 900, 960, 960, 1020, true},
        {"an air spike right above it", "cat", 960, 990, 960, 1020, false},
        {"an air-spike warning right above it", "catwarning", 960, 990, 960, 1020, false},
        {"a destructible block as its support", "destructable_wall", 930, 1020, 960, 1020, true},
        {"a destructible block beside its support", "destructable_wall", 1010, 1020, 960, 1020, false},
        // 20 px from a spike 60 px away once it has slid back from the ledge's end.
        {"crowded only at the slid position", "spikewarning", 770, 600, 830, 600, true},
        {"40 px from the left edge", nullptr, 0, 0, 40, 1020, false},
        {"39.9 px from the left edge", nullptr, 0, 0, 39.9, 1020, true},
        {"40 px from the right edge", nullptr, 0, 0, 1880, 1020, false},
        {"39.9 px from the right edge", nullptr, 0, 0, 1880.1, 1020, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpikeRoom r;
        if (c.other && std::string(c.other) == "destructable_wall" && r.g.kinds.find("destructable_wall") == no_kind)
            r.g.kinds.add<stand_in_destructable_wall, wall>("destructable_wall");
        if (c.other) {
            ASSERT_NE(r.g.create_by_name(c.other, c.ox, c.oy, c.other[0] == 'd' ? "Walls" : "Spikes"), nullptr);
        }
        Instance* w = create_spike_warning(r.g, c.x, c.y, 0, 30);
        EXPECT_EQ(w == nullptr, c.refused);
        EXPECT_EQ(r.gl().destroy_this_obj, c.refused);
        EXPECT_EQ(r.count("spikewarning"), (c.refused ? 0 : 1) + (c.other && std::string(c.other) == "spikewarning"));
        EXPECT_EQ(r.sound_playing("snd_spike_warning"), !c.refused);
        if (w) {
            EXPECT_EQ(w->alarm[0], 30);
            EXPECT_DOUBLE_EQ(field_real(*w, "delay"), 30);
        }
    }
}

TEST(CatWarning, RefusesOnlyWithinFortyPixelsOfARoomEdge) {
    struct Case {
        double x, y;
        bool refused;
    } cases[] = {
        {960, 1010, false},  // in the floor's way: air-spike warnings neither slide nor look at walls
        {40, 500, false},    {39.9, 500, true},   {1880, 500, false}, {1880.1, 500, true},
        {960, 40, false},    {960, 39.9, true},   {960, 1040, false}, {960, 1040.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SpikeRoom r;
        // Crowding does not matter to it either.
        r.g.create_by_name("spikewarning", c.x, c.y, "Spikes");
        Instance* w = create_cat_warning(r.g, c.x, c.y, 20);
        EXPECT_EQ(w == nullptr, c.refused);
        EXPECT_EQ(r.gl().destroy_this_obj, c.refused);
        if (w) {
            EXPECT_DOUBLE_EQ(w->x, c.x);
        }
        EXPECT_EQ(r.sound_playing("snd_spike_warning"), !c.refused);
    }
}

TEST(SpikeWarning, FramesFollowTheStageAndBlink) {
    // Frames left on the countdown of 40 -> frame (spike warning, air-spike warning).
    struct Row {
        int left, spike_frame, cat_frame;
    } rows[] = {
        {39, 0, 1}, {35, 0, 1}, {34, 1, 0}, {30, 3, 1}, {25, 2, 2}, {21, 3, 1},
        {19, 4, 3}, {11, 5, 2}, {9, 6, 4}, {4, 7, 3}, {1, 7, 3},
    };
    SpikeRoom r;
    Instance* sw = create_spike_warning(r.g, 960, 1020, 0, 40);
    Instance* cw = create_cat_warning(r.g, 960, 500, 40);
    ASSERT_TRUE(sw && cw);
    std::vector<int> spike_frames(41, -1), cat_frames(41, -1);
    for (int k = 0; k < 39; ++k) {
        r.frames();
        spike_frames[static_cast<size_t>(sw->alarm[0])] = static_cast<int>(sw->image_index);
        cat_frames[static_cast<size_t>(cw->alarm[0])] = static_cast<int>(cw->image_index);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        EXPECT_EQ(spike_frames[static_cast<size_t>(row.left)], row.spike_frame);
        EXPECT_EQ(cat_frames[static_cast<size_t>(row.left)], row.cat_frame);
    }
}

// The warning images get fuller stage by stage: more ink in each lit frame of the spike warning and
// in each frame of the air-spike warning, and every lit frame holds more than its unlit twin.
TEST(SpikeWarning, ImagesGetFullerByStage) {
    test::Harness h(true);
    auto ink = [&](const char* name, int frame) {
        const SpriteDef& d = h.g().sprites.get(h.g().sprites.find(name));
        Canvas c(d.width, d.height);
        d.paint(c, frame);
        double sum = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) sum += c.get(x, y) >> 24;
        return sum;
    };
    ASSERT_EQ(h.g().sprites.get(h.g().sprites.find("spr_spikewarning")).frames, 8);
    ASSERT_EQ(h.g().sprites.get(h.g().sprites.find("spr_catwarning")).frames, 5);
    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_GT(ink("spr_spikewarning", 2 * stage + 1), ink("spr_spikewarning", 2 * stage));
        if (stage > 0) {
            EXPECT_GT(ink("spr_spikewarning", 2 * stage), ink("spr_spikewarning", 2 * stage - 2));
            EXPECT_GT(ink("spr_spikewarning", 2 * stage + 1), ink("spr_spikewarning", 2 * stage - 1));
        }
    }
    for (int f = 1; f < 5; ++f) EXPECT_GT(ink("spr_catwarning", f), ink("spr_catwarning", f - 1)) << f;
}

TEST(SpikeWarning, BecomesItsSpikeOnTrapsWithItsAngleAndScale) {
    SpikeRoom r;
    Instance* w = create_spike_warning(r.g, 1260, 450, -90, 5);
    ASSERT_NE(w, nullptr);
    r.frames(4);
    EXPECT_EQ(r.count("spike"), 0);
    r.frames();
    EXPECT_EQ(r.count("spikewarning"), 0);
    spike* s = r.g.first<spike>();
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->x, 1260);
    EXPECT_DOUBLE_EQ(s->y, 450);
    EXPECT_DOUBLE_EQ(s->image_angle, -90);
    EXPECT_DOUBLE_EQ(s->image_xscale, 1);
    EXPECT_DOUBLE_EQ(s->image_yscale, 1) << "the warning's scale, not the spike's own start length";
    EXPECT_EQ(s->layer, r.g.find_layer("Traps"));
    // The spike sticks out of the pillar's right face: its tip is right of the face, inside the air.
    const Instance::Box b = s->bbox();
    EXPECT_NEAR(b.left, 1260, 1e-6);
    EXPECT_GT(b.right, 1300);
}

TEST(CatWarning, ABrokenFuseScramblesTheAirSpikeAndTheCatKeepsIt) {
    SpikeRoom r;
    r.gl().save_fuse_spike_warnings = false;
    std::vector<catwarning*> ws;
    for (int k = 0; k < 12; ++k) {
        Instance* w = create_cat_warning(r.g, 200 + 120 * k, 400, 3);
        ASSERT_NE(w, nullptr);
        ws.push_back(static_cast<catwarning*>(w));
    }
    bool any_negative = false;
    std::vector<double> angles, yscales;
    for (catwarning* w : ws) {
        EXPECT_GE(w->image_xscale, -2);
        EXPECT_LT(w->image_xscale, 2);
        EXPECT_GE(w->image_yscale, -2);
        EXPECT_LT(w->image_yscale, 2);
        EXPECT_GE(w->image_angle, 0);
        EXPECT_LT(w->image_angle, 360);
        any_negative = any_negative || w->image_yscale < 0;
        angles.push_back(w->image_angle);
        yscales.push_back(w->image_yscale);
    }
    EXPECT_TRUE(any_negative) << "twelve draws in [-2, 2)";
    // A spike warning is never scrambled.
    Instance* sw = create_spike_warning(r.g, 960, 1020, 0, 3);
    ASSERT_NE(sw, nullptr);
    EXPECT_DOUBLE_EQ(sw->image_xscale, 1);
    EXPECT_DOUBLE_EQ(sw->image_angle, 0);
    r.frames(3);
    std::vector<cat*> cats = r.g.all<cat>();
    ASSERT_EQ(cats.size(), ws.size());
    for (size_t k = 0; k < cats.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(cats[k]->image_angle, angles[k]);
        // The turn's own frame already ran the cat's step: a length below 1 grew by 0.1.
        const double want = yscales[k] < 1 ? yscales[k] + 0.1 : yscales[k];
        ASSERT_TRUE(cats[k]->alive());
        EXPECT_NEAR(cats[k]->image_yscale, want, 1e-9);
        EXPECT_DOUBLE_EQ(cats[k]->image_xscale, cats[k]->image_yscale) << "the width follows the length";
    }
}

TEST(TimedSpike, StaysOutThirtyFramesOrTenWithTheLimitFuseBrokenThenRetracts) {
    for (bool fuse_whole : {true, false}) {
        SCOPED_TRACE(fuse_whole);
        SpikeRoom r;
        r.gl().save_fuse_spike_limits = fuse_whole;
        const int want = fuse_whole ? 30 : 10;
        ASSERT_NE(create_spike_warning(r.g, 960, 1020, 0, 1), nullptr);
        r.frames();
        spike* s = r.g.first<spike>();
        ASSERT_NE(s, nullptr);
        bool sound = false;
        for (int k = 1; k <= 5; ++k) sound = sound || r.sound_playing(("snd_spike_" + std::to_string(k)).c_str());
        EXPECT_TRUE(sound);
        // Count the frames it ends out and lethal, then the frames it takes to go.
        int out = 0, retracting = 0;
        double last_scale = s->image_yscale;
        uint32_t last_blend = s->image_blend;
        while (s->alive() && s->timer > 0 && out < 100) {
            EXPECT_DOUBLE_EQ(s->image_yscale, 1);
            ++out;
            r.frames();
        }
        while (r.g.first<spike>() && retracting < 100) {
            EXPECT_LT(s->image_yscale, last_scale);
            last_scale = s->image_yscale;
            last_blend = s->image_blend;
            ++retracting;
            r.frames();
        }
        // The frame of its creation already counted once.
        EXPECT_EQ(out, want - 1);
        EXPECT_EQ(retracting, 9) << "from full length in 10 steps of 0.1, the last one removes it";
        EXPECT_TRUE(near_colour(last_blend, snail_palette(r.g).col_traps, 4)) << "the flash has faded into the trap colour";

        // Made directly: its own start length, white, and the same timer; an air spike likewise.
        spike* direct = r.g.create<spike>(500, 1020, "Traps");
        EXPECT_EQ(direct->timer, want);
        EXPECT_DOUBLE_EQ(direct->image_yscale, 0.5);
        EXPECT_EQ(direct->image_blend, 0xFFFFFFu);
        cat* c = r.g.create<cat>(700, 500, "Traps");
        EXPECT_EQ(c->timer, want);
        EXPECT_DOUBLE_EQ(c->image_xscale, 0.5);
        EXPECT_EQ(c->image_blend, snail_palette(r.g).col_traps);
    }
}

TEST(TimedSpike, TheKillerStaysOutUntilTheResetWhileTheOthersRetract) {
    SpikeRoom r(true);
    r.frames(2);
    ASSERT_NE(r.p(), nullptr);
    const double snail_x = r.p()->x;
    Instance* killer_warning = create_spike_warning(r.g, snail_x, std::ceil(r.p()->y / 60) * 60, 0, 10);
    ASSERT_NE(killer_warning, nullptr);
    ASSERT_NE(create_spike_warning(r.g, 960, 1020, 0, 10), nullptr);
    ASSERT_NE(create_cat_warning(r.g, 1500, 400, 10), nullptr);
    r.frames(10);
    std::vector<spike*> spikes = r.g.all<spike>();
    ASSERT_EQ(spikes.size(), 2u);
    spike* killer = spikes[0]->x == snail_x ? spikes[0] : spikes[1];
    spike* other = killer == spikes[0] ? spikes[1] : spikes[0];
    cat* air = r.g.first<cat>();
    ASSERT_NE(air, nullptr);
    player* snail = r.p();
    EXPECT_GE(snail->dead, 0) << "killed by the spike that rose under it";
    EXPECT_EQ(r.gl().last_death_by, r.g.kinds.id_of<spike>());
    EXPECT_TRUE(killer->landed_kill);
    EXPECT_FALSE(other->landed_kill);
    const int frozen = killer->timer;
    EXPECT_GT(frozen, 0);
    const Handle other_h = other->handle(), air_h = air->handle();
    // Until the respawn the killer stays out and lethal; the others have gone on their own timers.
    r.frames(38);
    ASSERT_EQ(r.p(), snail) << "not reset yet";
    EXPECT_EQ(r.g.get(other_h), nullptr);
    EXPECT_EQ(r.g.get(air_h), nullptr);
    ASSERT_TRUE(killer->alive());
    EXPECT_EQ(killer->timer, frozen);
    EXPECT_DOUBLE_EQ(killer->image_yscale, 1);
    // The reset sends it back too; the new snail comes back to life beside it and is not killed.
    const Handle killer_h = killer->handle();
    r.frames(2);
    ASSERT_NE(r.p(), snail) << "reset";
    ASSERT_NE(r.g.get(killer_h), nullptr);
    EXPECT_FALSE(killer->landed_kill);
    EXPECT_LE(killer->timer, 0);
    r.frames(10);
    EXPECT_EQ(r.g.get(killer_h), nullptr);
    EXPECT_DOUBLE_EQ(r.p()->dead, -1);
}

TEST(TimedSpike, TheResetRetractsEverySpikeAndAirSpikeAndDropsEveryWarning) {
    SpikeRoom r;
    ASSERT_NE(create_spike_warning(r.g, 400, 1020, 0, 1), nullptr);
    ASSERT_NE(create_cat_warning(r.g, 800, 400, 1), nullptr);
    r.frames();
    ASSERT_EQ(r.count("spike"), 1);
    ASSERT_EQ(r.count("cat"), 1);
    r.g.first<spike>()->landed_kill = true;
    ASSERT_NE(create_spike_warning(r.g, 1000, 1020, 0, 5), nullptr);
    ASSERT_NE(create_cat_warning(r.g, 1400, 400, 5), nullptr);
    room_reset(r.g);
    EXPECT_EQ(r.count("spikewarning"), 0);
    EXPECT_EQ(r.count("catwarning"), 0);
    for (Instance* s : r.g.all(r.g.kinds.find("spike"))) EXPECT_FALSE(static_cast<spike*>(s)->landed_kill);
    r.frames(10);
    EXPECT_EQ(r.count("spike"), 0);
    EXPECT_EQ(r.count("cat"), 0);
    r.frames(10);
    EXPECT_EQ(r.count("spike") + r.count("cat"), 0) << "no warning was left to turn";
}

TEST(TimedSpike, UnderWaterItTakesItsUnderwaterImageAndSounds) {
    SpikeRoom r;
    player_globals(r.g).underwater_room = r.g.room();
    ASSERT_NE(create_spike_warning(r.g, 960, 1020, 0, 1), nullptr);
    EXPECT_TRUE(r.sound_playing("snd_spike_warning_underwater"));
    EXPECT_FALSE(r.sound_playing("snd_spike_warning"));
    r.frames();
    spike* s = r.g.first<spike>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sprite_index, r.g.sprites.find("spr_spike_underwater"));
    bool wet = false;
    for (int k = 1; k <= 5; ++k) wet = wet || r.sound_playing(("snd_spike_underwater_" + std::to_string(k)).c_str());
    EXPECT_TRUE(wet);
    spike_permanent* standing = r.g.create<spike_permanent>(500, 1020, "Traps");
    r.frames();
    EXPECT_EQ(standing->sprite_index, r.g.sprites.find("spr_spike_permanent_underwater"));
}

TEST(StandingSpikes, WhichKillTheSnailAndWhatTheDeathRecords) {
    struct Case {
        const char* kind;
        bool kills;
    } cases[] = {
        {"spike_permanent", true}, {"rusty_spike", true},         {"rusty_spike_lowjump", true},
        {"tiny_spikes", true},     {"tiny_spikes_player", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SpikeRoom r(true);
        r.frames(2);
        Instance* k = r.g.create_by_name(c.kind, r.p()->x, 1020, "Traps");
        ASSERT_NE(k, nullptr);
        r.frames(2);
        EXPECT_EQ(r.p()->dead >= 0, c.kills);
        if (c.kills) {
            EXPECT_EQ(r.gl().last_death_by, k->kind()) << "the killer's own kind";
        }
    }
}

TEST(StandingSpikes, TheLowJumpRustySpikeLeavesTheRoomWhileJumpHeightIsFixed) {
    SpikeRoom r(true);
    r.frames(2);
    r.gl().save_fixed_jump_height = true;
    Instance* k = r.g.create_by_name("rusty_spike_lowjump", r.p()->x, 1020, "Traps");
    r.frames(5);
    EXPECT_DOUBLE_EQ(k->x, -10000);
    EXPECT_DOUBLE_EQ(r.p()->dead, -1) << "out of reach, under the snail's own start";
    r.gl().save_fixed_jump_height = false;
    r.frames();
    EXPECT_DOUBLE_EQ(k->x, k->xstart);
    EXPECT_GE(r.p()->dead, 0);
}

TEST(StandingSpikes, ColoursAndFading) {
    SpikeRoom r(true);
    r.frames(2);
    const SnailPalette pal = snail_palette(r.g);
    Instance* perm = r.g.create_by_name("spike_permanent", 900, 1020, "Traps");
    Instance* tiny = r.g.create_by_name("tiny_spikes", 1000, 1020, "Traps");
    Instance* mine = r.g.create_by_name("tiny_spikes_player", 1100, 1020, "Traps");
    Instance* near_rust = r.g.create_by_name("rusty_spike", 700, 1020, "Traps");
    Instance* far_rust = r.g.create_by_name("rusty_spike", 1800, 1020, "Traps");
    r.frames();
    EXPECT_EQ(perm->image_blend, merge_colour(pal.col_traps, pal.col_wall_outline, 0.15));
    EXPECT_GE(perm->alarm[0], 15) << "re-armed for 15 to 30 frames";
    EXPECT_LE(perm->alarm[0], 30);
    EXPECT_EQ(tiny->image_blend, pal.col_traps);
    EXPECT_EQ(mine->image_blend, pal.col_snail);
    // 400 px from the snail: half faded. Beyond 800 px in a lit room: a dim black silhouette.
    const double d = std::hypot(700 - r.p()->x, 1020 - r.p()->y);
    EXPECT_NEAR(near_rust->image_alpha, (800 - d) / 800, 1e-9);
    EXPECT_EQ(near_rust->image_blend, merge_colour(pal.col_traps, 0x000000, 0.45));
    EXPECT_DOUBLE_EQ(far_rust->image_alpha, 0.05);
    EXPECT_EQ(far_rust->image_blend, 0x000000u);
}

TEST(SpikeTrailerTrigger, FiresOnceEvenWhereRefusedAndTheResetArmsItAgain) {
    // The marker stands near the right edge, where any validation refuses a warning.
    SpikeRoom r(true, {place("spike_trigger_trailer", 240, 900, 2, 2, "Traps"),
                       place("spike_spawn_pos_trailer", 1900, 1020, 1, 1, "Traps")});
    r.frames(2);
    Instance* trigger = r.g.first(r.g.kinds.find("spike_trigger_trailer"));
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(field_bool(*trigger, "enabled"));
    ASSERT_EQ(r.count("spikewarning"), 1) << "kept although refused";
    EXPECT_TRUE(r.gl().destroy_this_obj);
    Instance* w = r.g.first(r.g.kinds.find("spikewarning"));
    EXPECT_EQ(w->layer, r.g.find_layer("Traps"));
    EXPECT_DOUBLE_EQ(field_real(*w, "delay"), 65);
    EXPECT_EQ(w->alarm[0], 64) << "65, counted once since";
    r.frames(10);
    EXPECT_EQ(r.count("spikewarning"), 1) << "further touches do nothing";
    room_reset(r.g);
    EXPECT_FALSE(field_bool(*trigger, "enabled"));
    EXPECT_EQ(r.count("spikewarning"), 0);
    r.frames();
    EXPECT_EQ(r.count("spikewarning"), 1) << "the new snail at its start touches it again";
}

}  // namespace
}  // namespace vk
