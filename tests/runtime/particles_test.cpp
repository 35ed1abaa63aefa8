/*
 * Drives the particle runtime through a game harness and checks what it stores and what it draws.
 * Each test sets up particle types, puts particles into a system directly or through an emitter,
 * advances the system by hand, then reads either the live particles or the quads that drawing
 * hands to a sink. The fixture's system does not update itself, so frame counts in the
 * expectations are exact. Types must be configured before particles are made from them, since
 * later changes do not reach particles already born. Where values are random, the tests check
 * bounds, spreads or repeatability instead of single results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "harness.hpp"
#include "runtime/particles.hpp"

namespace vk {
namespace {

// Colours keep red in the low byte and blue in the high one, the reverse of the usual web order.
constexpr uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF;

// Members are initialised in the order declared, and each of g, p and sys is built from one before
// it, so reordering them would use a reference before it is bound. The system exists before the
// constructor body changes its settings.
struct ParticlesTest : ::testing::Test {
    test::Harness h;
    Game& g = h.g();
    Particles& p = g.particles();
    std::vector<ParticleQuad> quads;
    PartSystemId sys = p.system_create("Fx");

    ParticlesTest() {
        // With automatic updates off, only step() ages this system, even when a test runs whole
        // game frames.
        p.system_automatic_update(sys, false);
        p.set_quad_sink([this](const ParticleQuad& q) { quads.push_back(q); });
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) p.system_update(sys);
    }
    // Returns the shared quads vector, not a copy: the next call clears and refills it. Tests that
    // compare two moments copy the values out first.
    const std::vector<ParticleQuad>& draw() {
        quads.clear();
        p.draw_system(sys);
        return quads;
    }
};

TEST_F(ParticlesTest, LifeIsAWholeNumberOfFramesWithinTheRange) {
    PartTypeId t = p.type_create();
    p.type_life(t, 10, 20);
    p.particles_create(sys, 0, 0, t, 500);
    ASSERT_EQ(p.particle_count(sys), 500);
    // The starting values lie outside the opposite ends of the range, so the first particle
    // replaces both. With 500 draws over 11 possible lives, both 10 and 20 are expected to turn
    // up.
    int shortest = 99, longest = 0;
    for (const Particle& q : p.particles(sys)) {
        shortest = std::min(shortest, q.life);
        longest = std::max(longest, q.life);
    }
    EXPECT_EQ(shortest, 10);
    EXPECT_EQ(longest, 20);
    step(9);
    EXPECT_EQ(p.particle_count(sys), 500);  // nobody dies before its tenth frame
    // Fifteen frames have now passed, so lives of 10 to 15 are over while 16 to 20 go on. Five
    // more frames reach the longest life, and the system must be empty.
    step(6);
    EXPECT_GT(p.particle_count(sys), 0);
    EXPECT_LT(p.particle_count(sys), 500);
    step(5);
    EXPECT_EQ(p.particle_count(sys), 0);
}

TEST_F(ParticlesTest, MotionFollowsSpeedDirectionAndGravity) {
    PartTypeId t = p.type_create();
    p.type_speed(t, 2, 2, 0, 0);
    p.type_direction(t, 0, 0, 0, 0);
    // Gravity joins the velocity before the move: the first frame falls 0.5 to 100.5, the second
    // falls 1.0 to 101.5, while x gains 2 each frame.
    p.type_gravity(t, 0.5, 270);  // down
    p.particles_create(sys, 100, 100, t, 1);
    step(1);
    const Particle& a = p.particles(sys)[0];
    EXPECT_NEAR(a.x, 102, 1e-9);
    EXPECT_NEAR(a.y, 100.5, 1e-9);
    step(1);
    EXPECT_NEAR(p.particles(sys)[0].x, 104, 1e-9);
    EXPECT_NEAR(p.particles(sys)[0].y, 101.5, 1e-9);

    // Braking stops at 0 and never turns round; a turn per frame bends the path (90 is up).
    p.system_clear(sys);
    PartTypeId b = p.type_create();
    // Speed and direction also change before the move, so the first step already runs at 2 toward
    // 90, and up means a smaller y.
    p.type_speed(b, 3, 3, -1, 0);
    p.type_direction(b, 0, 0, 90, 0);
    p.particles_create(sys, 0, 0, b, 1);
    step(1);  // speed 2 toward 90
    EXPECT_NEAR(p.particles(sys)[0].x, 0, 1e-9);
    EXPECT_NEAR(p.particles(sys)[0].y, -2, 1e-9);
    // The fourth frame is the one that proves the stop at 0: a speed of -1 toward 360 would carry
    // x from -1 to -2.
    step(3);  // speed 1 toward 180, then 0, 0
    EXPECT_NEAR(p.particles(sys)[0].x, -1, 1e-9);
    EXPECT_NEAR(p.particles(sys)[0].y, -2, 1e-9);
    EXPECT_EQ(p.particles(sys)[0].speed, 0);

    // The system's position offsets every particle when drawn.
    p.system_position(sys, 10, 20);
    // The particle itself stays at (-1, -2); the offset (10, 20) is added in the quad, giving (9,
    // 18).
    ASSERT_EQ(draw().size(), 1u);
    EXPECT_NEAR(quads[0].x, 9, 1e-9);
    EXPECT_NEAR(quads[0].y, 18, 1e-9);
}

TEST_F(ParticlesTest, ColourAndAlphaRampsPassTheMiddleValueAtMidLife) {
    PartTypeId three = p.type_create(), two = p.type_create();
    p.type_life(three, 10, 10);
    p.type_colour3(three, red, green, blue);
    p.type_alpha3(three, 1, 0.25, 0);
    p.type_life(two, 10, 10);
    p.type_colour2(two, 0x000000, 0xC8C8C8);
    p.type_alpha2(two, 1, 0.5);
    p.type_blend(two, true);
    // Quads come out oldest first, so quads[0] belongs to the three-colour type and quads[1] to
    // the two-colour one throughout.
    p.particles_create(sys, 0, 0, three, 1);
    p.particles_create(sys, 0, 0, two, 1);

    draw();
    EXPECT_EQ(quads[0].colour, red);
    EXPECT_DOUBLE_EQ(quads[0].alpha, 1);
    EXPECT_EQ(quads[1].colour, 0x000000u);
    // Five of ten frames is exactly mid-life. The three-value ramps stand on their middle value
    // there, while the two-value ones are halfway: 0xC8 is 200, half is 100 or 0x64, and alpha
    // falls from 1 to 0.75.
    step(5);
    draw();
    EXPECT_EQ(quads[0].colour, green);
    EXPECT_DOUBLE_EQ(quads[0].alpha, 0.25);
    EXPECT_FALSE(quads[0].additive);
    EXPECT_EQ(quads[1].colour, 0x646464u);
    EXPECT_DOUBLE_EQ(quads[1].alpha, 0.75);
    EXPECT_TRUE(quads[1].additive);
    step(3);  // 0.8 of the life: 0.6 of the way from green to blue
    draw();
    // Each channel is blended by itself: blue is 0.6 * 255 = 153 or 0x99, green is 0.4 * 255 = 102
    // or 0x66. Alpha has 0.4 of its 0.25 left.
    EXPECT_EQ(quads[0].colour, 0x996600u);
    EXPECT_NEAR(quads[0].alpha, 0.25 * 0.4, 1e-9);

    // A random mix is chosen once at birth and kept; a given colour overrides the type's.
    p.system_clear(sys);
    PartTypeId mix = p.type_create();
    // Both ends of the mix differ only in the low byte, so any bit above it would betray a wrong
    // blend.
    p.type_colour_mix(mix, 0x000000, 0x0000FF);
    p.particles_create(sys, 0, 0, mix, 50);
    p.particles_create_colour(sys, 0, 0, three, 0x123456, 1);
    std::vector<uint32_t> born;
    for (const auto& q : draw()) born.push_back(q.colour);
    step(4);
    std::vector<uint32_t> later;
    for (const auto& q : draw()) later.push_back(q.colour);
    EXPECT_EQ(born, later);
    EXPECT_EQ(later.back(), 0x123456u);
    // The loop stops one short because the last particle has the given colour, which does use the
    // upper bytes.
    for (size_t i = 0; i + 1 < born.size(); ++i) EXPECT_EQ(born[i] & 0xFFFF00, 0u);
    EXPECT_GT(std::set<uint32_t>(born.begin(), born.end()).size(), 10u);
}

TEST_F(ParticlesTest, QuadsCarrySizeScaleAngleAndSpriteFrames) {
    SpriteDef sd;
    sd.name = "sp_four";
    sd.frames = 4;
    SpriteId four = g.sprites.add(sd);
    PartTypeId t = p.type_create();
    p.type_shape(t, PartShape::flare);
    p.type_size(t, 2, 2, 0.5, 0);
    p.type_scale(t, 4, 1);
    p.type_orientation(t, 30, 30, 5, 0, false);
    p.type_life(t, 8, 8);
    p.particles_create(sys, 0, 0, t, 1);
    // Two updates grow the size from 2 to 3 and turn the angle from 30 to 40. The drawn scale is
    // size times type scale, so 3 * 4 = 12 across and 3 * 1 = 3 down.
    step(2);
    draw();
    EXPECT_EQ(quads[0].shape, PartShape::flare);
    EXPECT_EQ(quads[0].sprite, no_sprite);
    EXPECT_DOUBLE_EQ(quads[0].xscale, 12);
    EXPECT_DOUBLE_EQ(quads[0].yscale, 3);
    EXPECT_DOUBLE_EQ(quads[0].angle, 40);

    // Relative orientation adds the direction of motion.
    PartTypeId rel = p.type_create();
    p.type_direction(rel, 120, 120, 0, 0);
    p.type_speed(rel, 1, 1, 0, 0);
    p.type_orientation(rel, 10, 10, 0, 0, true);
    p.system_clear(sys);
    p.particles_create(sys, 0, 0, rel, 1);
    // Drawn with no update at all, so the angle is the birth values alone: 10 + 120.
    EXPECT_DOUBLE_EQ(draw()[0].angle, 130);

    // Stretched frames span the life; animated ones play one per frame; random ones stand still.
    PartTypeId stretch = p.type_create(), anim = p.type_create(), still = p.type_create();
    // The three flags after the sprite are, in order, animate, stretch over the life, and random
    // frame at birth.
    p.type_sprite(stretch, four, true, true, false);
    p.type_sprite(anim, four, true, false, false);
    p.type_sprite(still, four, false, false, true);
    for (PartTypeId x : {stretch, anim, still}) p.type_life(x, 8, 8);
    p.system_clear(sys);
    p.particles_create(sys, 0, 0, stretch, 1);
    p.particles_create(sys, 0, 0, anim, 1);
    p.particles_create(sys, 0, 0, still, 40);
    std::vector<double> first;
    for (const auto& q : draw()) first.push_back(q.frame);
    step(5);
    draw();
    EXPECT_EQ(quads[0].sprite, four);
    // 5/8 of 4 frames is 2.5, and the frame is cut down to the whole number 2.
    EXPECT_DOUBLE_EQ(quads[0].frame, 2);  // 5/8 of the life, of 4 frames
    EXPECT_DOUBLE_EQ(quads[1].frame, 1);  // 5 frames on, wrapped
    std::set<double> still_frames;
    // The first two quads are the stretched and the animated particle, so the still ones start at
    // index 2. Forty of them are enough to expect each of the four frames at least once.
    for (size_t i = 2; i < quads.size(); ++i) {
        EXPECT_DOUBLE_EQ(quads[i].frame, first[i]);
        still_frames.insert(quads[i].frame);
    }
    EXPECT_EQ(still_frames.size(), 4u);
}

// Every emitter shape keeps its particles inside its region; gaussian emitters gather them toward
// the middle.
TEST_F(ParticlesTest, EmittersFillTheirRegions) {
    PartTypeId t = p.type_create();
    p.type_life(t, 1000, 1000);
    struct Case {
        PartRegion shape;
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing. The 1e-9 in the
        // curved and slanted shapes allows for rounding on the edge.
        bool (*inside)(double u, double v);  // u, v: -1 to 1 across the region
    };
    const Case cases[] = {
        {PartRegion::rectangle, "rectangle", [](double u, double v) { return std::abs(u) <= 1 && std::abs(v) <= 1; }},
        {PartRegion::ellipse, "ellipse", [](double u, double v) { return u * u + v * v <= 1 + 1e-9; }},
        {PartRegion::diamond, "diamond", [](double u, double v) { return std::abs(u) + std::abs(v) <= 1 + 1e-9; }},
        {PartRegion::line, "line", [](double u, double v) { return std::abs(u - v) < 1e-9; }},
    };
    for (const Case& c : cases) {
        double linear_spread = 0;
        // Linear has to run first, because the gaussian pass is judged against the spread it
        // leaves in linear_spread.
        for (PartDistribution dist : {PartDistribution::linear, PartDistribution::gaussian}) {
            SCOPED_TRACE(std::string(c.name) + (dist == PartDistribution::linear ? " linear" : " gaussian"));
            p.system_clear(sys);
            PartEmitterId e = p.emitter_create(sys);
            p.emitter_region(e, 100, 300, 50, 150, c.shape, dist);
            p.emitter_burst(e, t, 2000);
            ASSERT_EQ(p.particle_count(sys), 2000);
            double spread = 0;
            bool all_inside = true;
            for (const Particle& q : p.particles(sys)) {
                // Maps the region onto -1 to 1 from its centre (200, 100) and half sizes 100 and
                // 50, so x = 250 gives u = 0.5. A line runs from the top left corner to the bottom
                // right, which makes u and v equal.
                double u = (q.x - 200) / 100, v = (q.y - 100) / 50;
                all_inside = all_inside && c.inside(u, v);
                // Adds up squared distances from the centre; divided by the count, this measures
                // how widely the particles scatter.
                spread += u * u + v * v;
            }
            EXPECT_TRUE(all_inside);
            spread /= 2000;
            if (dist == PartDistribution::linear) linear_spread = spread;
            else EXPECT_LT(spread, 0.5 * linear_spread);
            p.emitter_destroy(e);
        }
    }
}

TEST_F(ParticlesTest, StreamsEmitEveryUpdateOrByChance) {
    PartTypeId t = p.type_create();
    // The life outlasts all the updates here, so the count is purely what was emitted.
    p.type_life(t, 10000, 10000);
    PartEmitterId e = p.emitter_create(sys);
    p.emitter_region(e, 0, 10, 0, 10, PartRegion::rectangle, PartDistribution::linear);
    p.emitter_stream(e, t, 3);
    step(4);
    EXPECT_EQ(p.particle_count(sys), 12);
    // A negative number means a chance of one particle per update, here 1 in 4. Over 400 updates
    // that averages 100 with a deviation of about 9, so the bounds of 60 and 140 leave more than
    // four deviations either way.
    p.emitter_stream(e, t, -4);  // one in four updates on average
    step(400);
    int chance = p.particle_count(sys) - 12;
    EXPECT_GT(chance, 60);
    EXPECT_LT(chance, 140);
    // Clearing takes the particles, not the stream.
    p.system_clear(sys);
    // Setting a stream replaces the one before it: one update gives exactly 2, with nothing added
    // by the earlier chance of 1 in 4. A count of 0 then turns the stream off.
    p.emitter_stream(e, t, 2);
    step(1);
    EXPECT_EQ(p.particle_count(sys), 2);
    p.emitter_stream(e, t, 0);
    step(3);
    EXPECT_EQ(p.particle_count(sys), 2);
}

TEST_F(ParticlesTest, RandomnessComesFromTheCosmeticGeneratorOnly) {
    PartTypeId t = p.type_create();
    // Nearly every property gets a range or a wiggle, so that creation, emission and updates all
    // have reason to draw random numbers.
    p.type_life(t, 5, 50);
    p.type_speed(t, 0, 4, 0, 1);
    p.type_direction(t, 0, 360, 1, 10);
    p.type_size(t, 0.5, 2, 0, 0.1);
    p.type_orientation(t, 0, 360, 2, 3, true);
    p.type_colour_rgb(t, 0, 255, 10, 20, 30, 40);
    PartEmitterId e = p.emitter_create(sys);
    p.emitter_region(e, 0, 100, 0, 100, PartRegion::ellipse, PartDistribution::gaussian);
    p.emitter_stream(e, t, -2);

    // Both generators are recorded after the set-up and before any particle exists. The gameplay
    // generator must match in all four words afterwards; for the cosmetic one, a single changed
    // word is proof that it was used.
    Rng::State play = g.rng.state();
    Rng::State fx = g.fx_rng.state();
    p.particles_create(sys, 5, 5, t, 100);
    p.emitter_burst(e, t, 100);
    step(30);
    draw();
    Rng::State after = g.rng.state();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after.s[i], play.s[i]);
    bool fx_moved = false;
    for (int i = 0; i < 4; ++i) fx_moved = fx_moved || g.fx_rng.state().s[i] != fx.s[i];
    EXPECT_TRUE(fx_moved);

    // The same cosmetic seed gives the same particles.
    auto run = [](uint64_t seed) {
        test::Harness h2;
        Particles& q = h2.g().particles();
        h2.g().fx_rng.set_seed(seed);
        PartSystemId s = q.system_create();
        PartTypeId u = q.type_create();
        q.type_speed(u, 0, 4, 0, 0);
        q.type_direction(u, 0, 360, 0, 0);
        q.particles_create(s, 0, 0, u, 20);
        q.system_update(s);
        std::vector<double> xs;
        for (const Particle& pt : q.particles(s)) xs.push_back(pt.x);
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST_F(ParticlesTest, TypeChangesReachOnlyParticlesBornAfter) {
    PartTypeId t = p.type_create();
    p.type_colour1(t, red);
    p.type_life(t, 100, 100);
    p.particles_create(sys, 0, 0, t, 1);
    p.type_colour1(t, blue);  // as the player's death recolours its burst before emitting
    p.particles_create(sys, 0, 0, t, 1);
    draw();
    EXPECT_EQ(quads[0].colour, red);
    EXPECT_EQ(quads[1].colour, blue);
    // A destroyed type's particles live out their lives; new ones of it are not made.
    p.type_destroy(t);
    EXPECT_FALSE(p.type_exists(t));
    // Creating from a destroyed type does nothing, so the count stays at the two already alive.
    p.particles_create(sys, 0, 0, t, 5);
    EXPECT_EQ(p.particle_count(sys), 2);
    step(1);
    EXPECT_EQ(draw().size(), 2u);
    // Newest first when the system draws new to old.
    p.system_draw_order(sys, false);
    EXPECT_EQ(draw()[0].colour, blue);
}

TEST_F(ParticlesTest, SystemsClearDestroyAndFollowTheFrame) {
    PartTypeId t = p.type_create();
    p.type_life(t, 3, 3);
    // This system keeps the default automatic update, which makes it the counterpart to the
    // fixture's system.
    PartSystemId automatic = p.system_create("", -100);
    PartEmitterId e = p.emitter_create(sys);
    p.particles_create(sys, 0, 0, t, 10);
    p.particles_create(automatic, 0, 0, t, 10);

    // Game::frame advances only systems left to update themselves; the other stands still, as a
    // styler's systems do while the pause menu shows.
    h.frames(2);
    EXPECT_EQ(p.particle_count(sys), 10);
    EXPECT_EQ(p.particle_count(automatic), 10);
    h.frames(1);
    EXPECT_EQ(p.particle_count(automatic), 0);
    EXPECT_EQ(p.particle_count(sys), 10);

    // Updating and drawing are switched separately: the fixture's system is still listed for
    // drawing though it does not update itself.
    auto drawn = p.auto_drawn_systems();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].layer, "Fx");
    EXPECT_EQ(drawn[1].depth, -100);
    p.system_automatic_draw(automatic, false);
    EXPECT_EQ(p.auto_drawn_systems().size(), 1u);

    p.system_clear(sys);
    EXPECT_EQ(p.particle_count(sys), 0);
    EXPECT_TRUE(p.emitter_exists(e));
    // Destroying a system takes its emitters along, whereas clearing it above left the emitter in
    // place.
    p.system_destroy(sys);
    EXPECT_FALSE(p.system_exists(sys));
    EXPECT_FALSE(p.emitter_exists(e));
    // A stale id names nothing, and a new system never takes it.
    p.particles_create(sys, 0, 0, t, 5);
    EXPECT_EQ(p.particle_count(sys), 0);
    EXPECT_TRUE(draw().empty());
    EXPECT_NE(p.system_create(), sys);
    // An emitter needs a living system; for a stale one the answer is -1.
    EXPECT_EQ(p.emitter_create(sys), -1);
}

TEST_F(ParticlesTest, HostileCountsAndValuesAreContained) {
    PartTypeId t = p.type_create();
    p.particles_create(sys, 0, 0, t, -5);
    // A position that is not a number is refused at creation, so it cannot spread through later
    // motion and drawing.
    p.particles_create(sys, std::nan(""), 0, t, 5);
    EXPECT_EQ(p.particle_count(sys), 0);
    // A request over the cap is cut down to fill the system, not refused outright; once full,
    // further requests add nothing.
    p.particles_create(sys, 0, 0, t, Particles::max_particles + 1000);
    EXPECT_EQ(p.particle_count(sys), Particles::max_particles);
    p.particles_create(sys, 0, 0, t, 10);
    EXPECT_EQ(p.particle_count(sys), Particles::max_particles);
    // Both ends are below 1 and are raised, so a particle of this type still lives for one frame.
    p.type_life(t, -5, 0);  // at least one frame
    EXPECT_EQ(p.type(t)->life_min, 1);
}

}  // namespace
}  // namespace vk
