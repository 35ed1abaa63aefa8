/*
 * Builds, publishes and frees the particle systems and types that a room's effects share. One
 * table of member pointers drives creation, the check for live ids and destruction, so these walk
 * the same fields. Creation first makes the ids and then configures each type through a chain of
 * setters, with colours taken from the styler's palette. The finished set is returned to the
 * caller, and emitters see it once it is published into the game state. Freeing destroys what the
 * given set holds and clears the published ids that still match it.
 */
#include "styling/shared_particles.hpp"

#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

// Row order matters: the creation loop takes the first shared_type_count rows and stops before the
// last one, while the loops that check and free run over the whole table. Raising the count
// without adding a row would leave a null member pointer at the end, which those loops would then
// follow.
constexpr std::array<SharedTypeField, shared_type_count + 1> type_fields{{
    {"part_type_playerSparks", &SharedParticles::part_type_playerSparks},
    {"part_type_playerTrail", &SharedParticles::part_type_playerTrail},
    {"part_type_enemyTrail", &SharedParticles::part_type_enemyTrail},
    {"part_type_shooterKill", &SharedParticles::part_type_shooterKill},
    {"part_type_LvlEditCreate", &SharedParticles::part_type_LvlEditCreate},
    {"part_type_LvlEditDestroy", &SharedParticles::part_type_LvlEditDestroy},
    {"part_type_smilyCollect", &SharedParticles::part_type_smilyCollect},
    {"part_type_bossBrckerle", &SharedParticles::part_type_bossBrckerle},
    {"part_type_bossKill", &SharedParticles::part_type_bossKill},
    {"part_type_bubblePop", &SharedParticles::part_type_bubblePop},
    {"part_type_deathBounce", &SharedParticles::part_type_deathBounce},
    {"part_typle_falling_brick", &SharedParticles::part_typle_falling_brick},
    {"part_type_shot_hit", &SharedParticles::part_type_shot_hit},
    {"part_type_human_blood", &SharedParticles::part_type_human_blood},
    {"part_type_fire", &SharedParticles::part_type_fire},
    {"part_type_fire_smoke", &SharedParticles::part_type_fire_smoke},
    {"part_type_horizon_storm", &SharedParticles::part_type_horizon_storm},
    {"part_type_aiSparks", &SharedParticles::part_type_aiSparks},
    {"part_type_puzzleActivation", &SharedParticles::part_type_puzzleActivation},
    {"part_type_showPrediction", &SharedParticles::part_type_showPrediction},
    {"part_type_glowSparksExplorationPoint", &SharedParticles::part_type_glowSparksExplorationPoint},
    {"part_type_underwBubbles", &SharedParticles::part_type_underwBubbles},
    {"part_type_zeroOne", &SharedParticles::part_type_zeroOne},
    {"part_type_tentacleKill", &SharedParticles::part_type_tentacleKill},
    {"part_type_ceilingTouch", &SharedParticles::part_type_ceilingTouch},
    {"part_type_fire_outside", &SharedParticles::part_type_fire_outside},
}};

// Angles: 0 to the right, 90 up, 270 down.
constexpr double down = 270, up = 90;

// Builds one type through the runtime's setters; a setting left out stays neutral.
class TypeMaker {
public:
    // Holds references and an id that must already exist; it neither creates nor destroys the
    // type. Each setter writes to the runtime at once and returns the maker, so a chain needs no
    // closing call.
    TypeMaker(Game& g, PartTypeId t) : g_(g), p_(g.particles()), t_(t) {}
    // A sprite by name; the built-in square stands in when the image is not registered.
    TypeMaker& sprite(const char* name, bool animate, bool stretch, bool random) {
        // The name is looked up while the type is being built, so the images have to be registered
        // before the shared set is created. Otherwise the type gets the square, and the three
        // frame flags go unused.
        SpriteId s = g_.sprites.find(name);
        if (s == no_sprite) p_.type_shape(t_, PartShape::square);
        else p_.type_sprite(t_, s, animate, stretch, random);
        return *this;
    }
    // Picks one frame at random for each particle and does not animate it, which gives variety
    // from a sheet of still shapes.
    TypeMaker& random_frame(const char* name) { return sprite(name, false, false, true); }
    TypeMaker& first_frame(const char* name) { return sprite(name, false, false, false); }
    // A random drawn angle 0 to 360 at birth.
    TypeMaker& orientation() {
        p_.type_orientation(t_, 0, 360, 0, 0, false);
        return *this;
    }
    TypeMaker& colour(uint32_t c) {
        p_.type_colour1(t_, c);
        return *this;
    }
    TypeMaker& colour(uint32_t birth, uint32_t death) {
        p_.type_colour2(t_, birth, death);
        return *this;
    }
    // Passing the same colour for mid and death confines the change to the first part of the life:
    // white, traps, traps starts as a white flash and then stays in the trap colour.
    TypeMaker& colour(uint32_t birth, uint32_t mid, uint32_t death) {
        p_.type_colour3(t_, birth, mid, death);
        return *this;
    }
    // Sets the type's colour range. Inside the chains this is the member with two colours; the
    // calls with a third number in the arguments are the free function that blends two colours
    // into one.
    TypeMaker& colour_mix(uint32_t a, uint32_t b) {
        p_.type_colour_mix(t_, a, b);
        return *this;
    }
    TypeMaker& alpha(double a) {
        p_.type_alpha1(t_, a);
        return *this;
    }
    // The common 1, 0.25, 0 loses three quarters of the opacity by mid-life and fades slowly after
    // that, while 1, 1, 0 stays solid until mid-life.
    TypeMaker& alpha(double birth, double mid, double death) {
        p_.type_alpha3(t_, birth, mid, death);
        return *this;
    }
    TypeMaker& life(int min, int max) {
        p_.type_life(t_, min, max);
        return *this;
    }
    // The increment is a change per step, so it has to be chosen together with the life: 0.05 over
    // 60 to 120 steps adds 3 to 6 to the speed.
    TypeMaker& speed(double min, double max, double incr = 0, double wiggle = 0) {
        p_.type_speed(t_, min, max, incr, wiggle);
        return *this;
    }
    TypeMaker& direction(double min, double max, double incr = 0, double wiggle = 0) {
        p_.type_direction(t_, min, max, incr, wiggle);
        return *this;
    }
    // The runtime's last size argument is fixed at 0 here. A negative increment can end a particle
    // visually before its life does: 0.25 shrinking by 0.01 reaches nothing after 25 steps, even
    // with a life of 40.
    TypeMaker& size(double min, double max, double incr = 0) {
        p_.type_size(t_, min, max, incr, 0);
        return *this;
    }
    TypeMaker& scale(double x, double y) {
        p_.type_scale(t_, x, y);
        return *this;
    }
    TypeMaker& gravity(double amount, double dir) {
        p_.type_gravity(t_, amount, dir);
        return *this;
    }

private:
    Game& g_;
    Particles& p_;
    PartTypeId t_;
};

}  // namespace

// Ids count from 0, so the test is for not negative rather than for non-zero. The table's extra
// last row is included, so a set holding just part_type_fire_outside also counts.
bool SharedParticles::holds_any() const {
    if (part_sys_fxPlayer >= 0 || part_sys_fx >= 0) return true;
    for (const auto& f : type_fields)
        if (this->*f.member >= 0) return true;
    return false;
}

const std::array<SharedTypeField, shared_type_count + 1>& shared_type_fields() { return type_fields; }

SharedParticles create_shared_particles(Game& g, const levelstyler& s) {
    Particles& p = g.particles();
    SharedParticles out;
    out.part_sys_fxPlayer = p.system_create("Fx_Player");
    out.part_sys_fx = p.system_create("Fx");
    for (PartSystemId sys : {out.part_sys_fxPlayer, out.part_sys_fx}) {
        // Only the styler's step moves and shows them, so they stand still while the room is set aside.
        p.system_automatic_update(sys, false);
        p.system_automatic_draw(sys, false);
    }
    // In the order of the table of shared types, each with the palette as the colour files left it.
    for (int k = 0; k < shared_type_count; ++k) out.*type_fields[static_cast<size_t>(k)].member = p.type_create();
    // The chains configure ids that the loop above has filled in; run before it, they would
    // address type -1.
    auto make = [&](PartTypeId t) { return TypeMaker(g, t); };

    // Halfway between the death colour and white, shared by the death sparks and the bounce ring
    // so that the two match.
    const uint32_t snail_death_light = colour_mix(s.col_snail_death, c_white, 0.5);

    make(out.part_type_playerSparks).random_frame("spr_part_spark").orientation()
        .colour_mix(s.col_snail_death, snail_death_light).alpha(1, 0.25, 0).life(80, 150)
        .speed(0, 1).direction(0, 360).size(1, 1);
    // At an opacity of 0.05 a single flare is barely visible; the trail shows where many of them
    // overlap. The enemy trail below differs in colour alone, so a change to the shape of one
    // usually belongs in both.
    make(out.part_type_playerTrail).random_frame("spr_part_small_flare").orientation()
        .colour(s.col_player_trail).alpha(0.05, 0.03, 0).life(50, 70)
        .speed(0.4, 0.6).direction(0, 360).size(1.25, 1.25);
    make(out.part_type_enemyTrail).random_frame("spr_part_small_flare").orientation()
        .colour(s.col_spike_warning).alpha(0.05, 0.03, 0).life(50, 70)
        .speed(0.4, 0.6).direction(0, 360).size(1.25, 1.25);
    make(out.part_type_shooterKill).random_frame("spr_part_small_square").orientation()
        .colour(c_white, s.col_traps, s.col_traps).alpha(1, 0.25, 0).life(40, 40)
        .speed(9, 11, -0.3).direction(0, 360).size(0.25, 0.35, -0.01);
    // Half the speed and a quarter of the size of the shooter burst, with the increments scaled
    // alike, so it plays out over the same 25 to 35 steps of shrinking.
    make(out.part_type_LvlEditCreate).random_frame("spr_part_small_square").orientation()
        .colour(c_white, s.col_snail, s.col_snail).alpha(1, 0.25, 0).life(40, 40)
        .speed(4.5, 5.5, -0.15).direction(0, 360).size(0.0625, 0.0875, -0.0025);
    make(out.part_type_LvlEditDestroy).random_frame("spr_part_small_square").orientation()
        .colour(colour_mix(s.col_traps, c_white, 0.6), s.col_traps, s.col_traps).alpha(1, 0.25, 0).life(40, 40)
        .speed(4.5, 5.5, -0.15).direction(0, 360).size(0.0625, 0.0875, -0.0025);
    make(out.part_type_smilyCollect).random_frame("spr_part_small_square").orientation()
        .colour(c_white, s.col_snail, s.col_wall_outline).alpha(1, 0.25, 0).life(40, 40)
        .speed(9, 11, -0.3).direction(0, 360).size(0.125, 0.175, -0.005);
    make(out.part_type_bossBrckerle).random_frame("spr_part_crumb").orientation()
        .colour(s.col_traps).alpha(1, 1, 0).life(600, 600)
        .speed(0, 1.5).direction(0, 360).size(0.3, 1).gravity(0.02, down);
    make(out.part_type_bossKill).random_frame("spr_part_small_square").orientation()
        .colour(c_white, s.col_traps, s.col_traps).alpha(1, 0.25, 0).life(60, 120)
        .speed(9, 27, -0.3).direction(0, 360).size(0.25, 1.25, -0.01);
    make(out.part_type_bubblePop).random_frame("spr_part_small_square").orientation()
        .colour(c_white).alpha(1, 0.25, 0).life(40, 40)
        .speed(9, 11, -0.4).direction(0, 360).size(0.1, 0.2, -0.008);
    // No speed or direction is set, so it stays where it is emitted and just fades.
    make(out.part_type_deathBounce).random_frame("spr_part_circle")
        .colour(snail_death_light).alpha(1, 0.25, 0).life(30, 30).size(1, 1);
    // Directions 260 to 280 keep the bricks within 10 degrees of straight down.
    make(out.part_typle_falling_brick).random_frame("spr_part_bg_square")
        .colour(s.col_wall_outline).alpha(1, 0.7, 0).life(40, 40)
        .speed(1, 10).direction(260, 280).size(0.3, 0.5, -0.01);
    make(out.part_type_shot_hit).sprite("spr_part_shot_impact", true, true, false).orientation()
        .colour(colour_mix(s.col_snail, c_white, 0.5)).alpha(1).life(20, 25).size(1, 1);
    make(out.part_type_human_blood).random_frame("spr_part_bg_square")
        .colour(s.col_player_trail, s.col_snail).alpha(1).life(10, 40)
        .speed(1, 4).direction(0, 360).size(0.05, 0.15, -0.005).gravity(0.3, down);
    // Gravity points up, so the flames rise. The smoke type below has the same motion, life and
    // size and differs in its colours, which keeps the two moving together.
    make(out.part_type_fire).random_frame("spr_part_small_square").orientation()
        .colour_mix(s.col_ai, colour_mix(s.col_ai2, c_white, 0.2)).alpha(1, 0.25, 0).life(200, 300)
        .speed(0.1, 0.5, -0.01).direction(0, 360).size(0.05, 0.2).gravity(0.025, up);
    make(out.part_type_fire_smoke).random_frame("spr_part_small_square").orientation()
        .colour_mix(s.col_back, s.col_back_pattern).alpha(1, 0.25, 0).life(200, 300)
        .speed(0.1, 0.5, -0.01).direction(0, 360).size(0.05, 0.2).gravity(0.025, up);
    // Directions around 180 drive these to the left. The scale makes each square four times as
    // wide as it is high, and with no random angle set the streaks stay level.
    make(out.part_type_horizon_storm).random_frame("spr_part_small_square")
        .colour_mix(s.col_ai, c_black).alpha(1, 0.25, 0).life(40, 400)
        .speed(30, 30, -0.1).direction(177, 187).size(0.05, 0.2).scale(4, 1);
    make(out.part_type_aiSparks).random_frame("spr_part_small_square").orientation()
        .colour_mix(s.col_ai, colour_mix(s.col_ai2, c_white, 0.4)).alpha(1, 0.25, 0).life(40, 250)
        .speed(0, 4.5, -0.1).direction(0, 360).size(0.02, 0.15).gravity(0.2, down);
    // The largest, 0.7 shrinking by 0.0035, reach zero exactly at the end of the 200 steps; the
    // smallest, at 0.56, are gone after 160.
    make(out.part_type_puzzleActivation).random_frame("spr_part_double_flare").orientation()
        .colour(colour_mix(s.col_snail, c_white, 0.75), s.col_snail).alpha(1).life(200, 200)
        .speed(0, 2.5).direction(80, 100).size(0.56, 0.7, -0.0035).gravity(0.005, up);
    // With a life of 2 steps, a mark lasts just as long as its emitter keeps renewing it.
    make(out.part_type_showPrediction).random_frame("spr_part_small_square")
        .colour(c_white).alpha(1).life(2, 2).size(0.1, 0.1);
    // Turning 5 degrees per step at speed 1 makes a small circle every 72 steps, and 0.4 shrinking
    // by 1/300 reaches zero exactly at step 120.
    make(out.part_type_glowSparksExplorationPoint).random_frame("spr_part_small_flare").orientation()
        .colour(colour_mix(s.col_exploration_point, c_white, 0.4)).alpha(1).life(120, 120)
        .speed(1, 1).direction(0, 360, 5).size(0.4, 0.4, -1.0 / 300);
    make(out.part_type_underwBubbles).first_frame("spr_part_bubble")
        .colour(s.col_bubbles).alpha(1, 1, 0).life(60, 120)
        .speed(1, 3, 0.05).direction(80, 100, 0, 10).size(0.1, 0.5);
    // No random angle is set, so the digits stay upright.
    make(out.part_type_zeroOne).random_frame("spr_part_zero_one")
        .colour_mix(s.col_ai, s.col_ai2).alpha(1).life(15, 60)
        .speed(1, 2).direction(0, 360).size(1, 3);
    make(out.part_type_tentacleKill).random_frame("spr_part_small_square").orientation()
        .colour_mix(s.col_traps, colour_mix(s.col_traps, c_white, 0.2)).alpha(1, 0.25, 0).life(80, 150)
        .speed(3, 7, -0.07).direction(0, 360).size(0.04, 0.1).gravity(0.03, down);
    // Black in dark rooms: the dark level recolours it once it applies its darkness.
    make(out.part_type_ceilingTouch).first_frame("spr_part_small_square").orientation()
        .colour_mix(s.col_wall_outline, s.col_wall_outline2).alpha(1, 0.75, 0).life(10, 30)
        .speed(0, 2.5, -0.1).direction(180, 360).size(0.01, 0.04).gravity(0.2, down);
    // At this point part_type_fire_outside is still -1 and the room's globals are untouched; the
    // caller has to keep the set and publish it.
    return out;
}

// Another room's set may already be published when this one is freed. If this set holds type 12
// and the globals hold 40, then 12 is destroyed and 40 stays in place.
void free_shared_particles(Game& g, SharedParticles& own) {
    Particles& p = g.particles();
    SharedParticles& globals = shared_particles(g);
    for (PartSystemId SharedParticles::*m : {&SharedParticles::part_sys_fxPlayer, &SharedParticles::part_sys_fx}) {
        if (own.*m < 0) continue;
        p.system_destroy(own.*m);
        // Clearing a matching id keeps emitters from using a system that no longer exists, since
        // emitting into -1 does nothing.
        if (globals.*m == own.*m) globals.*m = -1;
    }
    for (const auto& f : type_fields) {
        PartTypeId t = own.*f.member;
        if (t < 0) continue;
        p.type_destroy(t);
        if (globals.*f.member == t) globals.*f.member = -1;
    }
    // With every id back at -1, a second call skips both loops and destroys nothing twice.
    own = SharedParticles{};
}

// Copies ids, not particles, so ownership stays with `own`. The set that was published before is
// overwritten without being destroyed, and its owner must still free it. An id added to `own`
// afterwards reaches the emitters once the set is published again.
void publish_shared_particles(Game& g, const SharedParticles& own) { shared_particles(g) = own; }

}  // namespace vk
