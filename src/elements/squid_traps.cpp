/*
 * Makes the hazard kinds known to a game: it registers them with their named fields, binds their
 * contacts and schedules what an in-place room reset does to some of them. Sprites and sounds go
 * in first, then the kinds, then the contacts and reset steps, because the contacts look up kinds
 * that must exist by then. The contact of bombs with shots may need a second pass later, so a flag
 * in the game's state remembers whether it is bound. The colour, flare and particle helpers read
 * the game's current state at each call and keep nothing themselves.
 */
#include "elements/squid_traps.hpp"

#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "elements/bombs.hpp"
#include "elements/destructibles.hpp"
#include "elements/fireworks.hpp"
#include "elements/ice_spike.hpp"
#include "elements/placed_lasers.hpp"
#include "player/player_fx.hpp"
#include "player/room_reset.hpp"
#include "player/snail_palette.hpp"
#include "styling/levelstyler.hpp"
#include "styling/shared_particles.hpp"

namespace vk {

uint32_t trap_col_traps(Game& g) { return snail_palette(g).col_traps; }
uint32_t trap_col_wall_outline(Game& g) { return snail_palette(g).col_wall_outline; }
// Without a level styler the second outline is derived from the palette's first one, mixed with
// white by a weight of 0.4.
uint32_t trap_col_wall_outline2(Game& g) {
    if (levelstyler* s = find_levelstyler(g)) return s->col_wall_outline2;
    return merge_colour(snail_palette(g).col_wall_outline, 0xFFFFFF, 0.4);
}

bool disco_styler_exists(Game& g) { return exists_named(g, "levelstyler_disco"); }

void trap_flare(Game& g, double x, double y, uint32_t colour, double scale, double alpha, double decay,
                double hspeed, double vspeed) {
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = colour;
    f.scale = scale;
    f.alpha = alpha;
    f.decay = decay;
    f.hspeed = hspeed;
    f.vspeed = vspeed;
    spawn_flare(g, f);
}

// The multiplier is applied to the whole count before rounding: a count of 5 at 0.5 gives 2.5 and
// so 3 particles, while 1 at 0.4 gives none. Particles are created one by one so that each gets
// its own random point.
void trap_particles(Game& g, int type, double x, double y, double dx, double dy_up, double dy_down, int count) {
    const SharedParticles& sp = shared_particles(g);
    const int n = static_cast<int>(std::lround(count * particle_multiplyer(g)));
    for (int k = 0; k < n; ++k)
        g.particles().particles_create(sp.part_sys_fx, x + fx_range(g, -dx, dx), y + fx_range(g, -dy_up, dy_down),
                                       type, 1);
}

int trap_part_falling_brick(Game& g) { return shared_particles(g).part_typle_falling_brick; }
int trap_part_bubbles(Game& g) { return shared_particles(g).part_type_underwBubbles; }

namespace {

// Held per game through g.state, so another Game starts unbound and binds its own contact.
struct TrapBindings {
    bool shot = false;
};

}  // namespace

void bind_squid_trap_collisions(Game& g) {
    bind_destructable_block_drop_collisions(g);
    TrapBindings& b = g.state<TrapBindings>();
    const KindId bk = g.kinds.id_of<bomb>();
    // Both kinds must be registered. If one is missing the flag stays false and a later call tries
    // again; once bound, further calls skip this block.
    if (KindId shot = g.kinds.find("sh_projectile"); shot != no_kind && bk != no_kind && !b.shot) {
        b.shot = true;
        // The cast relies on the order of the ids: the bomb's comes first, so the first instance
        // is the bomb.
        g.kinds.on_collision(bk, shot, [](Instance& bm, Instance& s) { static_cast<bomb&>(bm).collide_shot(s); });
    }
}

void register_squid_traps(Game& g) {
    register_trap_sprites(g);
    register_trap_sounds(g);
    KindRegistry& k = g.kinds;

    k.add<ice_spike>("ice_spike");
    k.field("has_fallen", &ice_spike::has_fallen);
    // The reset step below writes this field by its string name, so the two spellings must agree.
    k.field("hitground", &ice_spike::hitground);

    k.add<firework_explosion>("firework_explosion");
    k.field("delay", &firework_explosion::delay);
    k.field("delay_max", &firework_explosion::delay_max);
    k.field("range", &firework_explosion::range);
    k.field("time", &firework_explosion::time);

    k.add<badball>("badball");
    k.field("time", &badball::time);
    k.field("tower_defense_mode", &badball::tower_defense_mode);

    k.add<bomb>("bomb");
    k.field("setting_gravity", &bomb::setting_gravity);
    k.field("underwater", &bomb::underwater);
    k.field("age", &bomb::age);
    k.add<bomb_spawner>("bomb_spawner");
    k.field("spawn_rate", &bomb_spawner::spawn_rate);
    k.field("spawn_in", &bomb_spawner::spawn_in);
    k.field("bomb_spawn_type", &bomb_spawner::bomb_spawn_type);
    k.field("spawn_bombs", &bomb_spawner::spawn_bombs);
    k.add<bomb_explosion>("bomb_explosion");
    k.add<explosion>("explosion");
    k.field("dir", &explosion::dir);

    k.add<lasertrap>("lasertrap");
    k.field("active", &lasertrap::active);
    // The storm gets no "active" row of its own, yet the last reset step sets that name on it; it
    // relies on the row of its parent lasertrap.
    k.add<laserstorm, lasertrap>("laserstorm");
    k.field("charge", &laserstorm::charge);
    k.add<laserstorm_display>("laserstorm_display");
    k.field("base_col", &laserstorm_display::base_col);
    k.field("anim_time", &laserstorm_display::anim_time);
    k.field("anim_time_blink", &laserstorm_display::anim_time_blink);
    k.add<disco_laser>("disco_laser");
    k.field("enabled", &disco_laser::enabled);
    k.field("interval", &disco_laser::interval);
    k.field("skip_every_other_enable", &disco_laser::skip_every_other_enable);
    k.field("wait", &disco_laser::wait);
    k.field("enablenr", &disco_laser::enablenr);
    k.field("x1", &disco_laser::x1);
    k.field("y1", &disco_laser::y1);
    k.field("x2", &disco_laser::x2);
    k.field("y2", &disco_laser::y2);
    k.field("justenabled", &disco_laser::justenabled);
    k.add<laser_other, disco_laser>("laser_other");
    k.field("image_alpha_disabled", &laser_other::image_alpha_disabled);

    // Contacts among the kinds and with the breakable walls and the player's shots.
    k.on_collision<bomb, bomb>(&bomb::collide_bomb);
    k.on_collision(k.id_of<explosion>(), k.id_of<destructable_wall>(), [](Instance& e, Instance& w) {
        damage_destructable_wall_by_explosion(w, static_cast<explosion&>(e).dir);
    });
    // Has to follow the registration of bomb above, whose id it looks up.
    bind_squid_trap_collisions(g);

    // The in-place reset, at the phases of the table: explosions, icicles, fireworks and bad balls,
    // the spawners, the laser traps and the storms.
    add_room_reset_removal(g, 7, {"explosion"});
    add_room_reset_each(g, 28, "ice_spike", [](Instance& i, RoomResetContext&) { i.alarm[0] = i.alarm[1] = 1; });
    add_room_reset_removal(g, 44, {"firework_explosion", "badball"});
    add_room_reset_each(g, 48, "ice_spike", [](Instance& i, RoomResetContext&) {
        reset_to_start(i);
        reset_stop(i);
        set_field(i, "hitground", 0.0);
    });
    // A spawner of type 0 is only allowed to spawn again. The other types also lose the bomb they
    // made last and forget having made one.
    add_room_reset_step(g, 16, "bomb_spawner", [](RoomResetContext& c) {
        c.game.each<bomb_spawner>([&c](bomb_spawner& s) {
            s.spawn_bombs = true;
            if (s.bomb_spawn_type != 0) {
                // The bomb may be gone already, in which case the handle yields null and there is
                // nothing to destroy.
                if (Instance* b = c.game.get(s.last_bomb)) b->instance_destroy();
                s.last_bomb = no_handle;
                s.made_bomb = false;
            }
        });
    });
    // The hazards' test room: its belts run and its disco laser follows the music's beat.
    g.set_room_code("test_lasers", [](Game& game) {
        Globals& gl = game.state<Globals>();
        // Only a stopped or negative belt speed is replaced; a positive one stays as it was.
        if (gl.conveyor_belt_speed <= 0) gl.conveyor_belt_speed = 4;
        if (levelstyler* s = find_levelstyler(game)) s->rythmic_changes_enabled = true;
        game.each<laserstorm_display>([&game](laserstorm_display& d) { d.base_col = trap_col_traps(game); });
    });

    for (const char* k : {"lasertrap", "laserstorm"})
        add_room_reset_each(g, 54, k, [](Instance& i, RoomResetContext&) { set_field(i, "active", 0.0); });
    // The storm's charge is left as it stands: a storm spent on the try before is still recharging.
}

}  // namespace vk
