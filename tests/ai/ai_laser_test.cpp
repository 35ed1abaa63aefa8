// Squid's laser trap: the warning's span and veto, its countdown into the beam, the beam's kill,
// the hum, the drawing, and what a death does to both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../player/snail_support.hpp"
#include "ai/ai_laser.hpp"
#include "core/maths.hpp"
#include "player/player_death.hpp"
#include "player/room_reset.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/room_loader.hpp"
#include "runtime/sounds.hpp"
#include "game_setup.hpp"

namespace vk {
namespace {

// 32 x 18 cells; 'W' is a `wall` block. Horizontal test lines run through the middle of a cell
// row: along a cell border the grid's ray creeps on in steps of 0.1 px.
using Map = std::vector<std::string>;

Map closed_box() {
    Map m(18, "W..............................W");
    m.front() = m.back() = std::string(32, 'W');
    return m;
}

// The closed box with a corridor from the middle of the room out through the right edge, rows 7
// to 9 (the corridor itself is row 8, y 480 to 540).
Map corridor_open_right() {
    Map m = closed_box();
    m[7] = "W...............WWWWWWWWWWWWWWWW";
    m[8] = "W...............................";
    m[9] = "W...............WWWWWWWWWWWWWWWW";
    return m;
}

// The whole game in a room of real walls, with the snail standing on the floor at (300, 1000).
// One frame has run, so the collision grid holds the room.
struct LaserRoom {
    test::Harness h{true};
    Game& g = h.g();

    explicit LaserRoom(const Map& map, double px = 300, double py = 1000) {
        RoomDef r = shell_room("laser_test_room", game_room_conventions());
        r.width = 1920;
        r.height = 1080;
        for (size_t row = 0; row < map.size(); ++row)
            for (size_t col = 0; col < map[row].size(); ++col) {
                if (map[row][col] != 'W') continue;
                PlacedInstance w;
                w.kind = "wall";
                w.x = static_cast<double>(col) * 60;
                w.y = static_cast<double>(row) * 60;
                w.layer = "Walls";
                r.instances.push_back(w);
            }
        PlacedInstance p;
        p.kind = "player";
        p.x = px;
        p.y = py;
        p.layer = "Player";
        r.instances.push_back(p);
        g.add_room(r);
        g.start(g.room_id(r.name));
        frames(1);
    }
    void frames(int n = 1, bool draw = false) { h.frames(n, draw); }
    player* p() { return find_player(g); }
    Globals& gl() { return g.state<Globals>(); }
    int warnings() { return g.count<ai_laser_warning>(); }
    int beams() { return g.count<ai_laser>(); }
    ai_laser_warning* warning() { return g.first<ai_laser_warning>(); }
    ai_laser* beam() { return g.first<ai_laser>(); }
    AudioDevice& audio() { return *g.sounds().device(); }
    // Voices of the hum still playing.
    size_t hums() { return g.sounds().voices(g.sounds().find("snd_laser_loop")).size(); }
};

// Where the strip's far end lies: its local (0, 60) in the room.
std::pair<double, double> strip_end(const Instance& i) {
    return {sprite_to_world_x(i, 0, ai_laser_strip_length), sprite_to_world_y(i, 0, ai_laser_strip_length)};
}

TEST(AiLaserVeto, BothEndsMustLieAtLeastFortyPixelsInsideEveryEdge) {
    struct Case {
        double x, y;
        bool outside;
    } cases[] = {
        {40, 500, false},     {39.9, 500, true},    {1880, 500, false},   {1880.1, 500, true},
        {900, 40, false},     {900, 39.9, true},    {900, 1040, false},   {900, 1040.1, true},
        {-60, 500, true},     {1980, 500, true},    {960, 540, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ai_laser_end_outside_margin(c.x, c.y, 1920, 1080), c.outside) << c.x << ", " << c.y;
}

TEST(AiLaserSpan, ALineBetweenTwoWallsSpansTheWholeLineBehindAndInFrontOfThePoint) {
    LaserRoom r(closed_box());
    r.gl().destroy_this_obj = true;  // a stale answer from an earlier creator
    Instance* made = create_ai_laser_trap(r.g, 900, 630, 0, 60, true);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(r.gl().destroy_this_obj);
    auto* w = static_cast<ai_laser_warning*>(made);
    // Ahead to the right wall's face, then back through the point to the left wall's face.
    EXPECT_NEAR(w->x1, 1860, 0.01);
    EXPECT_NEAR(w->y1, 630, 1e-9);
    EXPECT_NEAR(w->x2, 60, 0.01);
    EXPECT_NEAR(w->y2, 630, 1e-9);
    EXPECT_DOUBLE_EQ(w->x, w->x2);
    EXPECT_DOUBLE_EQ(w->y, w->y2);
    EXPECT_DOUBLE_EQ(w->image_angle, 90);
    EXPECT_NEAR(w->image_yscale, 1800.0 / 60, 1e-3);
    EXPECT_EQ(w->layer, r.g.find_layer("Spikes"));
    // The turned strip covers the line, far behind the point as well as ahead of it.
    Collision& col = r.g.collision();
    for (double x : {70.0, 500.0, 899.0, 1400.0, 1850.0})
        EXPECT_TRUE(col.collision_point(x, 630, *w, true)) << x;
    EXPECT_FALSE(col.collision_point(900, 650, *w, true)) << "6 px either side of the line";

    // A slanted line: the strip's far end is (x1, y1).
    ai_laser_warning* s = static_cast<ai_laser_warning*>(create_ai_laser_trap(r.g, 900, 630, 35, 60, true));
    ASSERT_NE(s, nullptr);
    auto [ex, ey] = strip_end(*s);
    // (The casts' nudges across cell borders keep the ends a hair off the aimed line.)
    EXPECT_NEAR(ex, s->x1, 0.01);
    EXPECT_NEAR(ey, s->y1, 0.01);
    EXPECT_TRUE(s->y1 < 61 || s->x1 > 1859) << "the first wall up and to the right";
    EXPECT_TRUE(s->y2 > 1019 || s->x2 < 61) << "the wall behind, down and to the left";
    EXPECT_NEAR(closest_point_on_line(900, 630, s->x1, s->y1, s->x2, s->y2).returnX, 900, 0.01)
        << "the point lies on the line";
}

TEST(AiLaserSpan, ACorridorOpenToTheRoomEdgeIsVetoedWhicheverWayItIsAimed) {
    for (double aim : {0.0, 180.0}) {
        SCOPED_TRACE(aim);
        LaserRoom r(corridor_open_right());
        EXPECT_EQ(create_ai_laser_trap(r.g, 1500, 510, aim, 60, true), nullptr);
        EXPECT_TRUE(r.gl().destroy_this_obj);
        EXPECT_EQ(r.warnings(), 0) << "removed by its creator at once";
        r.frames(80);
        EXPECT_EQ(r.beams(), 0);
        EXPECT_EQ(r.hums(), 0u);
    }
    // The refused warning stays where the second cast left it, unturned, until its creator acts.
    LaserRoom r(corridor_open_right());
    ai_laser_warning* w = r.g.create<ai_laser_warning>(1500, 510, "Spikes");
    w->image_angle = 0;
    EXPECT_TRUE(ai_laser_warning_span_both(*w));
    EXPECT_GE(w->x1, 1920 + 60) << "out through the edge";
    EXPECT_DOUBLE_EQ(w->x, w->x2);
    EXPECT_DOUBLE_EQ(w->image_angle, 0);
    EXPECT_DOUBLE_EQ(w->image_yscale, 1);
    // A line elsewhere in the same room is accepted.
    EXPECT_NE(create_ai_laser_trap(r.g, 900, 330, 0, 60, true), nullptr);
}

TEST(AiLaserSpan, SpanningOneWayNeverVetoesAndLeavesTheAnswerAlone) {
    LaserRoom r(corridor_open_right());
    for (bool before : {false, true}) {
        r.gl().destroy_this_obj = before;
        Instance* made = create_ai_laser_trap(r.g, 1500, 510, 0, 60, false);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(r.gl().destroy_this_obj, before);
        auto* w = static_cast<ai_laser_warning*>(made);
        EXPECT_DOUBLE_EQ(w->x2, 1500) << "from its own position";
        EXPECT_DOUBLE_EQ(w->x, 1500);
        EXPECT_GE(w->x1, 1920 + 60);
        EXPECT_NEAR(w->image_yscale, (w->x1 - 1500) / 60, 1e-9);
        EXPECT_DOUBLE_EQ(w->image_angle, 90);
    }
    // Toward a wall it stops at the wall's face and covers only the part ahead of the point.
    auto* w = static_cast<ai_laser_warning*>(create_ai_laser_trap(r.g, 910, 330, 180, 60, false));
    EXPECT_NEAR(w->x1, 60, 0.01);
    EXPECT_FALSE(r.g.collision().collision_point(1000, 330, *w, true));
    EXPECT_EQ(r.warnings(), 3);
}

TEST(AiLaserCountdown, TheWarningThickensAndBrightensAndTheBeamComesInTheCountdownsFrame) {
    LaserRoom r(closed_box());
    ai_laser_warning* w = static_cast<ai_laser_warning*>(create_ai_laser_trap(r.g, 900, 330, 0, 30, true));
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->image_alpha, 0.2);
    EXPECT_EQ(w->image_blend, snail_palette(r.g).col_traps);
    const Handle wh = w->handle();
    for (int k = 1; k < 30; ++k) {
        r.frames();
        ASSERT_NE(r.g.get(wh), nullptr) << k;
        EXPECT_DOUBLE_EQ(w->countdown, 30 - k);
        EXPECT_NEAR(w->progress, k / 30.0, 1e-12);
        EXPECT_NEAR(w->image_xscale, 0.5 + 0.5 * k / 30.0, 1e-12);
        EXPECT_NEAR(w->image_alpha, 0.2 + 0.2 * k / 30.0, 1e-12);
        EXPECT_EQ(r.beams(), 0);
    }
    const double yscale = w->image_yscale, x1 = w->x1, x2 = w->x2;
    r.frames();
    EXPECT_EQ(r.g.get(wh), nullptr);
    ai_laser* b = r.beam();
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->image_xscale, 1);
    EXPECT_DOUBLE_EQ(b->image_yscale, yscale);
    EXPECT_DOUBLE_EQ(b->image_angle, 90);
    EXPECT_DOUBLE_EQ(b->x1, x1);
    EXPECT_DOUBLE_EQ(b->x2, x2);
    EXPECT_DOUBLE_EQ(b->x, x2);
    EXPECT_EQ(b->layer, r.g.find_layer("Spikes"));
    EXPECT_EQ(b->image_blend, snail_palette(r.g).col_traps);
}

TEST(AiLaserCountdown, ACountdownOfOneGivesAFullThicknessBeamThatLastsFifteenFrames) {
    struct Case {
        const char* what;
        int countdown;
        double countdown_max;  // as a creator may overwrite it; -1 keeps the countdown
    } cases[] = {
        {"countdown 1", 1, -1},
        {"countdown 0", 0, -1},
        {"a creator that wrote no start value", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaserRoom r(closed_box());
        Instance* w = create_ai_laser_trap(r.g, 900, 330, 0, c.countdown, true);
        ASSERT_NE(w, nullptr);
        if (c.countdown_max >= 0) static_cast<ai_laser_warning*>(w)->countdown_max = c.countdown_max;
        r.frames();
        EXPECT_EQ(r.warnings(), 0);
        ai_laser* b = r.beam();
        ASSERT_NE(b, nullptr);
        EXPECT_DOUBLE_EQ(b->image_xscale, 1);
        const Handle bh = b->handle();
        r.frames(14);
        EXPECT_NE(r.g.get(bh), nullptr) << "lit in the frame it came and 14 more";
        r.frames();
        EXPECT_EQ(r.g.get(bh), nullptr);
        EXPECT_EQ(r.hums(), 0u) << "both hums stopped";
    }
    // A creator's countdown left at 0 with a countdown of its own counts from that countdown.
    LaserRoom r(closed_box());
    auto* w = static_cast<ai_laser_warning*>(create_ai_laser_trap(r.g, 900, 330, 0, 20, true));
    w->countdown_max = 0;
    r.frames();
    EXPECT_DOUBLE_EQ(w->countdown_max, 20);
    EXPECT_NEAR(w->progress, 1.0 / 20, 1e-12);
}

TEST(AiLaserKill, TheBeamKillsTheSnailOnItsLineAndTheWarningBeforeItDoesNot) {
    LaserRoom r(closed_box());
    // Straight up from above the snail: the line runs from the floor to the ceiling through it.
    ai_laser_warning* w = static_cast<ai_laser_warning*>(create_ai_laser_trap(r.g, 300, 500, 90, 20, true));
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->y2, 1020, 0.01) << "the wall behind the point, below the snail";
    EXPECT_NEAR(w->y1, 60, 0.01);
    ASSERT_TRUE(r.g.collision().collision_point(300, 1000, *w, true)) << "the warning lies over the snail";
    for (int k = 1; k < 20; ++k) {
        r.frames();
        ASSERT_DOUBLE_EQ(r.p()->dead, -1) << "harmless in frame " << k;
    }
    r.frames();
    ai_laser* b = r.beam();
    ASSERT_NE(b, nullptr);
    player* p = r.p();
    EXPECT_GE(p->dead, 0) << "killed in the frame the beam came";
    EXPECT_DOUBLE_EQ(r.gl().last_death_by, b->kind());
    EXPECT_DOUBLE_EQ(r.gl().last_death_by_image_anlge, 180);
    EXPECT_DOUBLE_EQ(b->image_angle, 180);
}

TEST(AiLaserKill, ABeamBesideTheSnailLeavesItAlive) {
    LaserRoom r(closed_box());
    // 28 px right of the snail's middle: the snail's 36 px ends 4 px before the beam's 12 px begin
    // (the strip's outer glow, 24 px wide, would reach it).
    ASSERT_NE(create_ai_laser_trap(r.g, 328, 500, 90, 1, true), nullptr);
    r.frames(16);
    EXPECT_EQ(r.beams(), 0);
    EXPECT_DOUBLE_EQ(r.p()->dead, -1);
}

TEST(AiLaserReset, ADeathDuringTheCountdownRemovesTheWarningAndNoBeamFollows) {
    LaserRoom r(closed_box());
    ASSERT_NE(create_ai_laser_trap(r.g, 900, 330, 0, 100, true), nullptr);
    r.frames(10);
    player* dying = r.p();
    player_death(r.g, 0, 0);
    for (int k = 0; k < 60 && r.p() == dying; ++k) r.frames();
    ASSERT_NE(r.p(), dying) << "the reset came";
    EXPECT_EQ(r.warnings(), 0);
    EXPECT_EQ(r.hums(), 0u) << "the warning's hum went with it";
    // Past the frame the removed warning would have fired in.
    r.frames(80);
    EXPECT_EQ(r.beams(), 0);
    EXPECT_DOUBLE_EQ(r.p()->dead, -1);
}

TEST(AiLaserReset, TheResetRemovesALitBeamAndStopsItsHum) {
    LaserRoom r(closed_box());
    ASSERT_NE(create_ai_laser_trap(r.g, 900, 330, 0, 1, true), nullptr);
    ASSERT_NE(create_ai_laser_trap(r.g, 900, 630, 0, 50, true), nullptr);
    r.frames();
    ASSERT_EQ(r.beams(), 1);
    ASSERT_EQ(r.warnings(), 1);
    ASSERT_EQ(r.hums(), 2u);
    room_reset(r.g);
    EXPECT_EQ(r.beams(), 0);
    EXPECT_EQ(r.warnings(), 0);
    EXPECT_EQ(r.hums(), 0u);
}

TEST(AiLaserSound, TheWarningsHumRisesFromHalfPitchAtAConstantGainAndTheBeamsIsLouder) {
    LaserRoom r(closed_box());
    auto* w = static_cast<ai_laser_warning*>(create_ai_laser_trap(r.g, 900, 630, 0, 40, true));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->emitter.exists);
    const VoiceId v = w->emitter.voice;
    ASSERT_GE(v, 0) << "the headless device plays it";
    EXPECT_EQ(r.hums(), 1u);
    EXPECT_DOUBLE_EQ(r.audio().gain(v), 0) << "silent until its first step";
    EXPECT_GE(r.audio().pitch(v), 1);
    EXPECT_LE(r.audio().pitch(v), 1.05);
    EXPECT_DOUBLE_EQ(w->emitter.emitter.z, 50);
    EXPECT_DOUBLE_EQ(w->emitter.emitter.reference, 150);
    EXPECT_DOUBLE_EQ(w->emitter.emitter.maximum, 2500);
    EXPECT_DOUBLE_EQ(w->emitter.emitter.factor, 0.4);
    double last_pitch = 0;
    for (int k = 1; k < 40; ++k) {
        r.frames();
        EXPECT_DOUBLE_EQ(r.audio().gain(v), ai_laser_warning_gain) << k;
        const double pitch = r.audio().pitch(v);
        EXPECT_NEAR(pitch, 0.5 + 0.5 * k / 40.0, 1e-12);
        EXPECT_GT(pitch, last_pitch);
        last_pitch = pitch;
    }
    EXPECT_GT(last_pitch, 0.98);
    // The hum sits on the point of the line nearest the snail, at (300, 630).
    EXPECT_NEAR(w->returnX, 300, 1e-6);
    EXPECT_NEAR(w->returnY, 630, 1e-6);
    EXPECT_DOUBLE_EQ(w->emitter.emitter.x, w->returnX);
    EXPECT_DOUBLE_EQ(w->emitter.emitter.y, w->returnY);

    r.frames();  // the beam comes; the warning's hum stops
    EXPECT_FALSE(r.audio().is_playing(v));
    ai_laser* b = r.beam();
    ASSERT_NE(b, nullptr);
    const VoiceId bv = b->emitter.voice;
    ASSERT_GE(bv, 0);
    EXPECT_DOUBLE_EQ(r.audio().gain(bv), 0);
    r.frames();
    EXPECT_DOUBLE_EQ(r.audio().gain(bv), ai_laser_beam_gain);
    EXPECT_GE(r.audio().pitch(bv), 1) << "the beam keeps its start pitch";
    EXPECT_LE(r.audio().pitch(bv), 1.05);
    EXPECT_NEAR(b->emitter.emitter.x, 300, 1e-6);
    r.frames(14);
    EXPECT_EQ(r.hums(), 0u);
}

TEST(AiLaserSound, WithoutAnAudioDeviceEverythingStillRuns) {
    HeadlessOptions o;
    o.audio = false;
    test::Harness h(true, o);
    Game& g = h.g();
    RoomDef room = shell_room("quiet_room", game_room_conventions());
    g.add_room(room);
    g.start(g.room_id("quiet_room"));
    h.frames(1);
    auto* w = static_cast<ai_laser_warning*>(create_ai_laser_trap(g, 900, 630, 0, 5, false));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->emitter.exists);
    EXPECT_EQ(w->emitter.voice, -1);
    h.frames(5, true);
    ASSERT_NE(g.first<ai_laser>(), nullptr);
    h.frames(20, true);
    EXPECT_EQ(g.count<ai_laser>(), 0);
}

TEST(AiLaserDraw, TheStripAndItsFlaresAtBothEnds) {
    LaserRoom r(closed_box());
    auto* w = static_cast<ai_laser_warning*>(create_ai_laser_trap(r.g, 900, 630, 0, 3, true));
    ASSERT_NE(w, nullptr);
    Draw& d = r.g.draw();
    d.record(true);
    auto of = [&](const char* sprite) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& rec : d.records())
            if (rec.name == sprite) out.push_back(rec);
        return out;
    };
    d.clear_records();
    r.frames(1, true);
    auto strip = of("spr_ai_laser");
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_DOUBLE_EQ(strip[0].xscale, w->image_xscale);
    EXPECT_DOUBLE_EQ(strip[0].yscale, w->image_yscale);
    EXPECT_DOUBLE_EQ(strip[0].angle, 90);
    EXPECT_DOUBLE_EQ(strip[0].alpha, w->image_alpha);
    EXPECT_EQ(strip[0].colour, w->image_blend);
    auto flares = of("spr_ai_laser_flare");
    ASSERT_EQ(flares.size(), 2u);
    for (const DrawRecord& f : flares) {
        EXPECT_GE(f.xscale, 1);
        EXPECT_LT(f.xscale, 1.5);
        EXPECT_DOUBLE_EQ(f.alpha, 1);
    }
    EXPECT_NEAR(flares[0].x, w->x1, 1e-9);
    EXPECT_NEAR(flares[1].x, w->x2, 1e-9);

    r.frames(2, true);
    ASSERT_NE(r.beam(), nullptr);
    // The beam flickers in thickness from frame to frame.
    std::vector<double> widths;
    for (int k = 0; k < 6; ++k) {
        d.clear_records();
        r.frames(1, true);
        strip = of("spr_ai_laser");
        ASSERT_EQ(strip.size(), 1u);
        EXPECT_DOUBLE_EQ(strip[0].alpha, 1);
        EXPECT_GE(strip[0].xscale, 0.5);
        EXPECT_LT(strip[0].xscale, 1.5);
        widths.push_back(strip[0].xscale);
        flares = of("spr_ai_laser_flare");
        ASSERT_EQ(flares.size(), 2u);
        for (const DrawRecord& f : flares) {
            EXPECT_GE(f.xscale, 1.5);
            EXPECT_LT(f.xscale, 2);
            EXPECT_DOUBLE_EQ(f.alpha, 1);
        }
        auto large = of("spr_ai_laser_flare_large");
        ASSERT_EQ(large.size(), 2u);
        for (const DrawRecord& f : large) {
            EXPECT_GE(f.xscale, 0.8);
            EXPECT_LT(f.xscale, 1.2);
            EXPECT_DOUBLE_EQ(f.alpha, 0.2);
        }
    }
    EXPECT_NE(widths.front(), widths.back());
    d.record(false);
}

}  // namespace
}  // namespace vk
