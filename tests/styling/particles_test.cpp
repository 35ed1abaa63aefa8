// The shared particle systems and types: their settings in the room's palette, and their life with
// the room (created by the styler, advanced by it once a frame, frozen while the room is set aside,
// freed when it is left, none left behind after many rooms and restarts).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>

#include "runtime/particles.hpp"
#include "styling/colour.hpp"
#include "styling/dark_level.hpp"
#include "styling/levelstyler_underwater.hpp"
#include "styling/shared_particles.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::rgb;
using test::StylingGame;

// Builds a 20 by 12 room with the given styler variant at its origin. Passing nullptr leaves the
// styler out, which gives the leak tests a room that owns no particle set.
RoomDef room_with(const std::string& name, const char* styler = "levelstyler") {
    RoomDef r = test::styled_room(name, 20, 12);
    if (styler) test::place(r, styler, 0, 0);
    return r;
}

// Looks up a type's settings for the checks. An unknown id is recorded as a failure, but the
// caller still gets a static default definition, so its comparisons run on and fail one by one
// instead of dereferencing null.
const PartTypeDef& def(Game& g, PartTypeId t) {
    const PartTypeDef* d = g.particles().type(t);
    EXPECT_NE(d, nullptr);
    static const PartTypeDef none;
    return d ? *d : none;
}

// Totals for the whole game. Tests take them before a room starts and compare differences, which
// shows both a set that was not freed and one created twice.
struct Counts {
    int systems, types;
    bool operator==(const Counts&) const = default;
};
Counts counts(Game& g) { return {g.particles().system_count(), g.particles().type_count()}; }
// Lets a failed comparison print readable totals instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Counts& c) { return o << c.systems << " systems, " << c.types << " types"; }

TEST(SharedParticles, SystemsAndTypesOfTheRoom) {
    StylingGame sg;
    Counts before = counts(sg.g());
    sg.start(room_with("A_01"));
    const SharedParticles& own = sg.styler()->own_particles();
    const SharedParticles& globals = shared_particles(sg.g());
    // A room's set is two systems plus one type for each entry in the fields list.
    EXPECT_EQ(counts(sg.g()), (Counts{before.systems + 2, before.types + shared_type_count}));

    Particles& p = sg.g().particles();
    for (PartSystemId s : {own.part_sys_fxPlayer, own.part_sys_fx}) EXPECT_TRUE(p.system_exists(s));
    // The styler's own set and the shared one must hold the same ids, because emitters reach the
    // particles through the shared one.
    EXPECT_EQ(globals.part_sys_fxPlayer, own.part_sys_fxPlayer);
    EXPECT_EQ(globals.part_sys_fx, own.part_sys_fx);
    std::set<PartTypeId> ids;
    // The fields list pairs each name with a member pointer, so one loop can check every type in
    // both sets.
    for (int k = 0; k < shared_type_count; ++k) {
        const SharedTypeField& f = shared_type_fields()[static_cast<size_t>(k)];
        EXPECT_TRUE(p.type_exists(own.*f.member)) << f.name;
        EXPECT_EQ(globals.*f.member, own.*f.member) << f.name;
        ids.insert(own.*f.member);
    }
    // Collecting the ids in a set shows that no two fields were given the same type.
    EXPECT_EQ(ids.size(), static_cast<size_t>(shared_type_count));
    EXPECT_EQ(own.part_type_fire_outside, -1);  // brain rooms only

    // Each system is drawn on its layer and only once the styler's step has switched it on.
    auto drawn = [&] {
        std::map<PartSystemId, std::string> out;
        for (const auto& v : p.auto_drawn_systems()) out[v.id] = v.layer;
        return out;
    };
    // Starting the room runs creation but not yet the styler's step, so nothing is switched on for
    // drawing.
    EXPECT_TRUE(drawn().empty());
    sg.h->frames(1);
    auto after = drawn();
    // If a system is not being drawn, the map's index operator yields an empty layer name, so the
    // check fails cleanly.
    EXPECT_EQ(after[own.part_sys_fxPlayer], "Fx_Player");
    EXPECT_EQ(after[own.part_sys_fx], "Fx");
}

TEST(SharedParticles, TypeSettingsInTheRoomsPalette) {
    StylingGame sg;
    // Distinct colours for every palette field that a type reads, so that a mix-up shows.
    sg.write("Colors/2/Normal.txt",
             "SnailDeath\nRGB:200,10,10\n"
             "SnailTrail\nRGB:10,200,10\n"
             "EnemyWarnings\nRGB:10,10,200\n"
             "Enemies\nRGB:120,30,60\n"
             "SnailTheme\nRGB:30,60,120\n"
             "WallOutlineA\nRGB:60,120,30\n"
             "WallOutlineB\nRGB:90,90,10\n"
             "AIA\nRGB:10,90,90\n"
             "AIB\nRGB:90,10,90\n"
             "Background\nRGB:5,6,7\n"
             "BackgroundPattern\nRGB:40,41,42\n"
             "Bubbles\nRGB:150,160,170\n"
             "ExplorationPoints\nRGB:70,80,250\n");
    sg.start(room_with("A_01"));
    const levelstyler& s = *sg.styler();
    // Confirms that the file was read before the table is built from the palette. With the
    // defaults, several fields are equal, such as col_spike_warning and col_wall_outline, and a
    // type that read the wrong one would go unnoticed.
    ASSERT_EQ(s.col_traps, rgb(120, 30, 60));

    using C3 = std::array<uint32_t, 3>;
    const uint32_t W = c_white, K = c_black;
    auto mix = colour_mix;
    // One expected type definition. Ranges are given as min and max, and equal ends mean a fixed
    // value. The oriented flag stands for a start angle anywhere from 0 to 360; without it the
    // angle is fixed at 0.
    struct Row {
        const char* name;
        const char* sprite;
        bool random_frame, oriented;
        PartColourMode mode;
        C3 colours;  // as stored: one (c, c, c), two (birth, death, death), three, mix (a, b, b)
        std::array<double, 3> alpha;
        int life_min, life_max;
        double speed_min, speed_max, speed_incr;
        double dir_min, dir_max;
        double size_min, size_max, size_incr;
        double gravity, gravity_dir;
    };
    using M = PartColourMode;
    // Halfway from the death colour to white: the red of 200 moves to 227.5 before rounding. Both
    // playerSparks and deathBounce use it.
    const uint32_t death_light = mix(s.col_snail_death, W, 0.5);
    // Some rows are scaled from others. LvlEditCreate has half the speeds of shooterKill (9 to 11
    // becomes 4.5 to 5.5) and a quarter of its sizes (0.25 to 0.35 becomes 0.0625 to 0.0875), with
    // the increments scaled alike. Other increments are matched to the lifetime: the exploration
    // spark loses 1/300 of size over 120 frames, which takes 0.4 exactly to 0.
    const Row rows[] = {
        {"part_type_playerSparks", "spr_part_spark", true, true, M::mix, {s.col_snail_death, death_light, death_light},
         {1, 0.25, 0}, 80, 150, 0, 1, 0, 0, 360, 1, 1, 0, 0, 270},
        {"part_type_playerTrail", "spr_part_small_flare", true, true, M::one, {s.col_player_trail, s.col_player_trail, s.col_player_trail},
         {0.05, 0.03, 0}, 50, 70, 0.4, 0.6, 0, 0, 360, 1.25, 1.25, 0, 0, 270},
        {"part_type_enemyTrail", "spr_part_small_flare", true, true, M::one, {s.col_spike_warning, s.col_spike_warning, s.col_spike_warning},
         {0.05, 0.03, 0}, 50, 70, 0.4, 0.6, 0, 0, 360, 1.25, 1.25, 0, 0, 270},
        {"part_type_shooterKill", "spr_part_small_square", true, true, M::three, {W, s.col_traps, s.col_traps},
         {1, 0.25, 0}, 40, 40, 9, 11, -0.3, 0, 360, 0.25, 0.35, -0.01, 0, 270},
        {"part_type_LvlEditCreate", "spr_part_small_square", true, true, M::three, {W, s.col_snail, s.col_snail},
         {1, 0.25, 0}, 40, 40, 4.5, 5.5, -0.15, 0, 360, 0.0625, 0.0875, -0.0025, 0, 270},
        {"part_type_LvlEditDestroy", "spr_part_small_square", true, true, M::three, {mix(s.col_traps, W, 0.6), s.col_traps, s.col_traps},
         {1, 0.25, 0}, 40, 40, 4.5, 5.5, -0.15, 0, 360, 0.0625, 0.0875, -0.0025, 0, 270},
        {"part_type_smilyCollect", "spr_part_small_square", true, true, M::three, {W, s.col_snail, s.col_wall_outline},
         {1, 0.25, 0}, 40, 40, 9, 11, -0.3, 0, 360, 0.125, 0.175, -0.005, 0, 270},
        {"part_type_bossBrckerle", "spr_part_crumb", true, true, M::one, {s.col_traps, s.col_traps, s.col_traps},
         {1, 1, 0}, 600, 600, 0, 1.5, 0, 0, 360, 0.3, 1, 0, 0.02, 270},
        {"part_type_bossKill", "spr_part_small_square", true, true, M::three, {W, s.col_traps, s.col_traps},
         {1, 0.25, 0}, 60, 120, 9, 27, -0.3, 0, 360, 0.25, 1.25, -0.01, 0, 270},
        {"part_type_bubblePop", "spr_part_small_square", true, true, M::one, {W, W, W},
         {1, 0.25, 0}, 40, 40, 9, 11, -0.4, 0, 360, 0.1, 0.2, -0.008, 0, 270},
        {"part_type_deathBounce", "spr_part_circle", true, false, M::one, {death_light, death_light, death_light},
         {1, 0.25, 0}, 30, 30, 0, 0, 0, 0, 0, 1, 1, 0, 0, 270},
        {"part_typle_falling_brick", "spr_part_bg_square", true, false, M::one, {s.col_wall_outline, s.col_wall_outline, s.col_wall_outline},
         {1, 0.7, 0}, 40, 40, 1, 10, 0, 260, 280, 0.3, 0.5, -0.01, 0, 270},
        {"part_type_shot_hit", "spr_part_shot_impact", false, true, M::one,
         {mix(s.col_snail, W, 0.5), mix(s.col_snail, W, 0.5), mix(s.col_snail, W, 0.5)},
         {1, 1, 1}, 20, 25, 0, 0, 0, 0, 0, 1, 1, 0, 0, 270},
        {"part_type_human_blood", "spr_part_bg_square", true, false, M::two, {s.col_player_trail, s.col_snail, s.col_snail},
         {1, 1, 1}, 10, 40, 1, 4, 0, 0, 360, 0.05, 0.15, -0.005, 0.3, 270},
        {"part_type_fire", "spr_part_small_square", true, true, M::mix,
         {s.col_ai, mix(s.col_ai2, W, 0.2), mix(s.col_ai2, W, 0.2)},
         {1, 0.25, 0}, 200, 300, 0.1, 0.5, -0.01, 0, 360, 0.05, 0.2, 0, 0.025, 90},
        {"part_type_fire_smoke", "spr_part_small_square", true, true, M::mix, {s.col_back, s.col_back_pattern, s.col_back_pattern},
         {1, 0.25, 0}, 200, 300, 0.1, 0.5, -0.01, 0, 360, 0.05, 0.2, 0, 0.025, 90},
        {"part_type_horizon_storm", "spr_part_small_square", true, false, M::mix, {s.col_ai, K, K},
         {1, 0.25, 0}, 40, 400, 30, 30, -0.1, 177, 187, 0.05, 0.2, 0, 0, 270},
        {"part_type_aiSparks", "spr_part_small_square", true, true, M::mix,
         {s.col_ai, mix(s.col_ai2, W, 0.4), mix(s.col_ai2, W, 0.4)},
         {1, 0.25, 0}, 40, 250, 0, 4.5, -0.1, 0, 360, 0.02, 0.15, 0, 0.2, 270},
        {"part_type_puzzleActivation", "spr_part_double_flare", true, true, M::two,
         {mix(s.col_snail, W, 0.75), s.col_snail, s.col_snail},
         {1, 1, 1}, 200, 200, 0, 2.5, 0, 80, 100, 0.56, 0.7, -0.0035, 0.005, 90},
        {"part_type_showPrediction", "spr_part_small_square", true, false, M::one, {W, W, W},
         {1, 1, 1}, 2, 2, 0, 0, 0, 0, 0, 0.1, 0.1, 0, 0, 270},
        {"part_type_glowSparksExplorationPoint", "spr_part_small_flare", true, true, M::one,
         {mix(s.col_exploration_point, W, 0.4), mix(s.col_exploration_point, W, 0.4), mix(s.col_exploration_point, W, 0.4)},
         {1, 1, 1}, 120, 120, 1, 1, 0, 0, 360, 0.4, 0.4, -1.0 / 300, 0, 270},
        {"part_type_underwBubbles", "spr_part_bubble", false, false, M::one, {s.col_bubbles, s.col_bubbles, s.col_bubbles},
         {1, 1, 0}, 60, 120, 1, 3, 0.05, 80, 100, 0.1, 0.5, 0, 0, 270},
        {"part_type_zeroOne", "spr_part_zero_one", true, false, M::mix, {s.col_ai, s.col_ai2, s.col_ai2},
         {1, 1, 1}, 15, 60, 1, 2, 0, 0, 360, 1, 3, 0, 0, 270},
        {"part_type_tentacleKill", "spr_part_small_square", true, true, M::mix,
         {s.col_traps, mix(s.col_traps, W, 0.2), mix(s.col_traps, W, 0.2)},
         {1, 0.25, 0}, 80, 150, 3, 7, -0.07, 0, 360, 0.04, 0.1, 0, 0.03, 270},
        {"part_type_ceilingTouch", "spr_part_small_square", false, true, M::mix,
         {s.col_wall_outline, s.col_wall_outline2, s.col_wall_outline2},
         {1, 0.75, 0}, 10, 30, 0, 2.5, -0.1, 180, 360, 0.01, 0.04, 0, 0.2, 270},
    };
    // A new shared type needs a row here too, at the same position as in the fields list, since
    // the loop pairs the two by index.
    ASSERT_EQ(std::size(rows), static_cast<size_t>(shared_type_count));
    Game& g = sg.g();
    const SharedParticles& own = s.own_particles();
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.name);
        // The table is in creation order, the order of the fields list.
        ASSERT_STREQ(shared_type_fields()[k].name, r.name);
        const PartTypeDef& d = def(g, own.*shared_type_fields()[k].member);
        EXPECT_EQ(d.sprite, g.sprites.find(r.sprite));
        // Without this check, a sprite name that cannot be found could give the same empty result
        // on both sides and still compare equal.
        EXPECT_NE(d.sprite, no_sprite);
        EXPECT_EQ(d.sprite_random, r.random_frame);
        EXPECT_EQ(d.ang_min, 0);
        EXPECT_EQ(d.ang_max, r.oriented ? 360 : 0);
        EXPECT_EQ(d.colour_mode, r.mode);
        // All three slots are compared whatever the mode, so the rows repeat the last colour where
        // a mode uses fewer than three.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(d.colours[c], r.colours[static_cast<size_t>(c)]) << "colour " << c;
        for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(d.alphas[a], r.alpha[static_cast<size_t>(a)]) << "alpha " << a;
        EXPECT_EQ(d.life_min, r.life_min);
        EXPECT_EQ(d.life_max, r.life_max);
        EXPECT_DOUBLE_EQ(d.speed_min, r.speed_min);
        EXPECT_DOUBLE_EQ(d.speed_max, r.speed_max);
        EXPECT_DOUBLE_EQ(d.speed_incr, r.speed_incr);
        EXPECT_DOUBLE_EQ(d.dir_min, r.dir_min);
        EXPECT_DOUBLE_EQ(d.dir_max, r.dir_max);
        EXPECT_DOUBLE_EQ(d.size_min, r.size_min);
        EXPECT_DOUBLE_EQ(d.size_max, r.size_max);
        EXPECT_DOUBLE_EQ(d.size_incr, r.size_incr);
        EXPECT_DOUBLE_EQ(d.gravity, r.gravity);
        // Without gravity its direction has no effect, so the 270 in those rows is only a
        // placeholder and is not compared.
        if (r.gravity != 0) {
            EXPECT_DOUBLE_EQ(d.gravity_dir, r.gravity_dir);
        }
    }
    // The settings the table leaves out: the storm's stretch, the exploration sparks' turn, the
    // bubbles' wiggle, the shot impact's frames over its life.
    EXPECT_EQ(def(g, own.part_type_horizon_storm).xscale, 4);
    EXPECT_EQ(def(g, own.part_type_horizon_storm).yscale, 1);
    EXPECT_EQ(def(g, own.part_type_glowSparksExplorationPoint).dir_incr, 5);
    EXPECT_EQ(def(g, own.part_type_underwBubbles).dir_wiggle, 10);
    EXPECT_TRUE(def(g, own.part_type_shot_hit).sprite_animate);
    EXPECT_TRUE(def(g, own.part_type_shot_hit).sprite_stretch);
}

TEST(SharedParticles, VariantsAndDarknessChangeTheirTypes) {
    {
        StylingGame sg;
        sg.start(room_with("A_01", "levelstyler_underwater"));
        Game& g = sg.g();
        const SharedParticles& own = sg.styler()->own_particles();
        const PartTypeDef& kill = def(g, own.part_type_shooterKill);
        // In an ordinary room this type lives exactly 40 frames and starts at speeds 9 to 11.
        // Underwater it lasts longer and starts slower, and its slowdown is halved from -0.3 to
        // -0.15.
        EXPECT_EQ(kill.life_min, 80);
        EXPECT_EQ(kill.life_max, 120);
        EXPECT_DOUBLE_EQ(kill.speed_min, 5.5);
        EXPECT_DOUBLE_EQ(kill.speed_max, 6.5);
        EXPECT_DOUBLE_EQ(kill.speed_incr, -0.15);
        EXPECT_DOUBLE_EQ(kill.size_min, 0.25);  // the rest as in every room
        // A quarter of the 0.02 used in an ordinary room.
        EXPECT_DOUBLE_EQ(def(g, own.part_type_bossBrckerle).gravity, 0.005);
        // The variant changes types that are already there instead of adding its own, so the total
        // stays the same. The number is absolute, so it also relies on a fresh game having no
        // types.
        EXPECT_EQ(counts(g).types, shared_type_count);
    }
    {
        // The dark level applies its darkness one frame after the colour files: the ceiling sparks
        // turn black.
        StylingGame sg;
        RoomDef r = room_with("A_01");
        test::place(r, "dark_level", 1, 1);
        sg.start(r);
        Game& g = sg.g();
        // Only the id is kept. The definition is looked up again for each check, because the
        // darkness changes the type under the same id.
        PartTypeId touch = sg.styler()->own_particles().part_type_ceilingTouch;
        // Guards the test's premise: the sparks start in another colour, so the black found below
        // must come from the darkness.
        EXPECT_NE(def(g, touch).colours[0], c_black);
        sg.h->frames(2);
        EXPECT_EQ(def(g, touch).colours[0], c_black);
        EXPECT_EQ(def(g, touch).colours[1], c_black);
    }
}

TEST(SharedParticles, NoneInThePauseMenuRoom) {
    StylingGame sg;
    Counts before = counts(sg.g());
    // The styler exists in the room called "menu" as well, but it creates no set there. The three
    // frames show that its step does not add one later.
    sg.start(room_with("menu"));
    ASSERT_NE(sg.styler(), nullptr);
    sg.h->frames(3);
    EXPECT_EQ(counts(sg.g()), before);
    EXPECT_FALSE(shared_particles(sg.g()).holds_any());
}

TEST(SharedParticles, AdvancedOncePerFrameByTheStylerOnly) {
    StylingGame sg;
    sg.start(room_with("A_01"));
    Game& g = sg.g();
    const SharedParticles& sp = shared_particles(g);
    // A prediction mark lives 2 frames: a second advance per frame would end it after one.
    g.particles().particles_create(sp.part_sys_fx, 100, 100, sp.part_type_showPrediction, 3);
    sg.h->frames(1);
    // All three marks must survive the first frame and be gone after the second. If anything
    // besides the styler advanced the system, the count would already be 0 here.
    EXPECT_EQ(g.particles().particle_count(sp.part_sys_fx), 3);
    sg.h->frames(1);
    EXPECT_EQ(g.particles().particle_count(sp.part_sys_fx), 0);
}

TEST(SharedParticles, ABurstStandsStillWhileTheRoomIsSetAside) {
    StylingGame sg;
    // The menu room has a styler of its own, so the test also shows that the menu's styler leaves
    // the paused room's systems alone.
    sg.g().add_room(room_with("menu"));
    sg.start(room_with("A_01"));
    Game& g = sg.g();
    Particles& p = g.particles();
    // A copy, so that the ids from before the pause can be compared with those found after the
    // return.
    const SharedParticles own = sg.styler()->own_particles();
    // These particles live 600 frames and do not shrink, so none of the ten can expire during the
    // test's few dozen frames. Any difference in the snapshot is therefore movement.
    p.particles_create(own.part_sys_fx, 300, 300, own.part_type_bossBrckerle, 10);
    sg.h->frames(5);
    // Records positions only, in the order the system stores its particles.
    auto snapshot = [&] {
        std::vector<std::pair<double, double>> v;
        for (const Particle& q : p.particles(own.part_sys_fx)) v.emplace_back(q.x, q.y);
        return v;
    };
    // The mark is set before the room change, so that leaving keeps the room and its particles
    // instead of freeing them.
    g.set_room_aside(true);
    g.goto_room("menu");
    sg.h->frames(1);  // the room's last frame; the menu opens at its end
    ASSERT_EQ(g.room_name(), "menu");
    // Taken once the menu is open and not earlier, because the room's last frame still moved the
    // particles.
    auto before = snapshot();
    ASSERT_EQ(before.size(), 10u);
    sg.h->frames(30);
    EXPECT_EQ(snapshot(), before);
    for (const auto& v : p.auto_drawn_systems()) EXPECT_NE(v.id, own.part_sys_fx) << "drawn over the menu";

    g.goto_room("A_01");
    sg.h->frames(1);
    ASSERT_EQ(g.room_name(), "A_01");
    // The resumed room must come back with the same ids, in the styler and in the shared set. A
    // fresh set would have lost the burst.
    EXPECT_EQ(sg.styler()->own_particles().part_sys_fx, own.part_sys_fx);
    EXPECT_EQ(shared_particles(g).part_sys_fx, own.part_sys_fx);
    EXPECT_EQ(shared_particles(g).part_type_shooterKill, own.part_type_shooterKill);
    // The frame that led back still belonged to the menu, so the positions have not changed yet.
    EXPECT_EQ(snapshot(), before);
    sg.h->frames(1);  // the first frame back moves them on
    EXPECT_NE(snapshot(), before);
    EXPECT_EQ(p.particle_count(own.part_sys_fx), 10);
}

TEST(SharedParticles, AResumedRoomsSetIsTheOneEmittersReachAgain) {
    StylingGame sg;
    Game& g = sg.g();
    const int systems_before = g.particles().system_count();
    g.add_room(room_with("B_01"));
    sg.start(room_with("A_01"));
    // A copy, because the shared set is about to be pointed at the other room's particles.
    const SharedParticles a = sg.styler()->own_particles();
    // Set aside, then another room with its own set in between.
    g.set_room_aside(true);
    g.goto_room("B_01");
    sg.h->frames(1);
    ASSERT_EQ(g.room_name(), "B_01");
    // Both sets exist at this moment, A's frozen and B's in use, so their ids must differ, and
    // emitters must now reach B's.
    EXPECT_NE(shared_particles(g).part_sys_fx, a.part_sys_fx);
    g.goto_room("A_01");
    sg.h->frames(1);
    ASSERT_EQ(g.room_name(), "A_01");
    // No new set is created on the way back, so the styler has to point the shared ids at its old
    // set again. Otherwise emitters would go on using the ids of B's freed set.
    EXPECT_EQ(shared_particles(g).part_sys_fx, a.part_sys_fx);
    EXPECT_EQ(shared_particles(g).part_sys_fxPlayer, a.part_sys_fxPlayer);
    EXPECT_EQ(shared_particles(g).part_type_ceilingTouch, a.part_type_ceilingTouch);
    // Only A's two systems remain on top of the starting count. Four would mean that B's were not
    // freed.
    EXPECT_EQ(counts(g).systems, systems_before + 2);  // B's set went with B
}

TEST(SharedParticles, AReloadLeavesTheTypesInTheRoomsStartColours) {
    StylingGame sg;
    sg.start(room_with("A_01"));
    // A reference is enough here, since a reload changes the same styler in place.
    const levelstyler& s = *sg.styler();
    const uint32_t traps_at_start = s.col_traps;
    sg.write("Colors/2/Normal.txt", "Enemies\nRGB:1,2,3\n");
    sg.styling().levelstyler_colors_need_to_be_reloaded = true;
    sg.h->frames(1);
    ASSERT_EQ(s.col_traps, rgb(1, 2, 3));
    // Slot 1 holds the enemy colour for this type, while slot 0 is the white it is born with. The
    // palette has moved on to rgb(1, 2, 3), but the type keeps the colour it was created with.
    EXPECT_EQ(def(sg.g(), s.own_particles().part_type_shooterKill).colours[1], traps_at_start);
}

// A hundred room changes of every kind: to another room, to a room without styler, restarts, the
// pause menu and back (the resumed room then left as an ordinary room, or restarted while still set
// aside). At every step exactly the current room's set exists, or the paused room's while the menu
// shows; at the end nothing is left.
TEST(SharedParticles, NothingLeaksAcrossRoomsRestartsAndSetAsideRooms) {
    StylingGame sg;
    Game& g = sg.g();
    const Counts none = counts(g);
    // What must exist whenever a styled room is current or set aside, whichever variant it uses,
    // since variants add no types.
    const Counts one_set{none.systems + 2, none.types + shared_type_count};
    g.add_room(room_with("B_01"));
    g.add_room(room_with("C_underwater", "levelstyler_underwater"));
    g.add_room(room_with("plain", nullptr));
    g.add_room(room_with("menu"));
    sg.start(room_with("A_01"));
    sg.h->frames(2);

    const char* rooms[] = {"A_01", "B_01", "C_underwater"};
    int changes = 0;
    // The loop counts room changes, not steps. A round of six steps makes 1 + 1 + 2 + 1 + 3 + 1 =
    // 9 changes, so eleven rounds give 99 and the first step of the twelfth reaches 100.
    for (int k = 0; changes < 100; ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k << " in " << g.room_name());
        // A copy of the name, because the pause steps need it to find the way back after the
        // current room has changed.
        const std::string here = g.room_name();
        switch (k % 6) {
            case 0:
            // Both steps of a round pick the same room: k = 0 and 3 give A_01, 6 and 9 give B_01,
            // 12 and 15 give C_underwater. The first one arrives from the plain room, the second
            // leaves the room for itself.
            case 3: g.goto_room(rooms[(k / 6 + k) % 3]); break;
            case 1: g.restart_room(); break;
            case 2: {
                // Pause and resume; the persistent controller makes the resumed room ordinary again.
                g.set_room_aside(true);
                g.goto_room("menu");
                sg.h->frames(3);
                ++changes;
                // The menu adds nothing of its own, so the total is exactly what the paused room
                // holds.
                EXPECT_EQ(counts(g), here == "plain" ? none : one_set);
                g.goto_room(here);
                sg.h->frames(1);
                ASSERT_EQ(g.room_name(), here);
                // Clears the mark after the return, so that the next change frees the room's set
                // as usual.
                g.set_room_aside(false);
                break;
            }
            case 4: {
                // Resumed, then restarted while still marked set aside.
                g.set_room_aside(true);
                g.goto_room("menu");
                sg.h->frames(2);
                ++changes;
                g.goto_room(here);
                sg.h->frames(1);
                ++changes;
                // Returning does not clear the mark, which is what this case needs: the restart
                // has to free the old set even though the room still counts as set aside.
                ASSERT_TRUE(g.room_set_aside());
                g.restart_room();
                break;
            }
            default: g.goto_room("plain"); break;
        }
        // Bursts in flight at the change go with their systems.
        const SharedParticles& sp = shared_particles(g);
        // The requested change happens only at the end of the next frame, so this burst still goes
        // into the set of the room being left.
        g.particles().particles_create(sp.part_sys_fx, 50, 50, sp.part_type_shooterKill, 5);
        // The first frame is the old room's last, and the second runs in the new room, so the
        // counts are taken after its styler has taken a step.
        sg.h->frames(2);
        ++changes;
        EXPECT_EQ(counts(g), g.room_name() == "plain" ? none : one_set);
        EXPECT_EQ(shared_particles(g).holds_any(), g.room_name() != "plain");
    }
    // The loop ends in a styled room, so one more change is needed before the totals can return to
    // the starting point.
    g.goto_room("plain");
    sg.h->frames(1);
    EXPECT_EQ(counts(g), none);
    EXPECT_FALSE(shared_particles(g).holds_any());
}

TEST(SharedParticles, ASetAsideRoomDroppedByAGameRestartFreesItsSet) {
    StylingGame sg;
    Game& g = sg.g();
    const Counts none = counts(g);
    g.add_room(room_with("menu"));
    g.add_room(room_with("plain", nullptr));
    sg.start(room_with("A_01"));
    g.set_room_aside(true);
    g.goto_room("menu");
    sg.h->frames(1);
    // Guards the premise: the room really is being held, so the restart below has something to
    // drop.
    ASSERT_TRUE(g.room_is_set_aside(g.room_id("A_01")));
    g.goto_room("plain");  // never back
    sg.h->frames(1);
    // Moving on from the menu to a third room does not release the held room, so its types still
    // exist although the plain room has no styler.
    EXPECT_EQ(counts(g).types, none.types + shared_type_count);
    g.game_restart();  // the first room, A_01, afresh
    // One set again: the held one is gone and the new A_01 has made its own. If the old one had
    // stayed, there would be four extra systems and twice the types.
    EXPECT_EQ(counts(g), (Counts{none.systems + 2, none.types + shared_type_count}));
}

}  // namespace
}  // namespace vk
