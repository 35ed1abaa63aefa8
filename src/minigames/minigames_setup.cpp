/*
 * Puts the boss fights and one-room games into the running game: kinds with by-name fields,
 * sprites, sounds, collision handlers and the final boss's share of an in-place room reset. Kinds
 * are registered before the collision handlers, because the handlers are bound to kind ids that
 * must exist by then. The reset steps are only handed over here; they run later, when a room is
 * reset, and look up their instances by kind name. Those callbacks and the registered fields meet
 * through strings alone, so a name changed on one side has to change on the other.
 */
#include "elements/enemy_common.hpp"
#include "minigames/dance_boss.hpp"
#include "minigames/dance_prompts.hpp"
#include "minigames/mr_dance.hpp"
#include "minigames/water_boss.hpp"
#include "minigames/ball_boss.hpp"
#include "minigames/ball_game.hpp"
#include "minigames/races.hpp"
#include "minigames/anger_room.hpp"
#include "minigames/bartender.hpp"
#include "minigames/snowman_mafia.hpp"
#include "minigames/shark_chase.hpp"
#include "minigames/tower_defense.hpp"
#include "minigames/final_boss_p1.hpp"
#include "minigames/final_boss_p2.hpp"
#include "minigames/final_boss_p2_old.hpp"
#include "minigames/minigames.hpp"
#include "core/globals.hpp"
#include "core/room_reset_steps.hpp"
#include "runtime/by_name.hpp"

namespace vk {

namespace {

// A final boss phase after a death: the first one's start, every one removed, one new at that
// start on "Traps". Both phases note the health left, which the bar shows as the last try's.
void recreate_boss(RoomResetContext& c, const char* kind, bool keep_scales) {
    Game& g = c.game;
    Instance* first = first_named(g, kind);
    if (!first) return;
    // The start point, scales and health are read before destroy_all_named, since first is one of
    // the instances it removes.
    double sx = first->xstart, sy = first->ystart, xs = first->image_xscale, ys = first->image_yscale;
    double hp_max = field_real(*first, "hp_max", 0);
    // Kept in Globals so that the value outlives the boss: 30 of 120 hit points gives 0.25. A
    // maximum of zero gives 0 instead of a division by zero.
    g.state<Globals>().last_boss_hp = hp_max != 0 ? field_real(*first, "hp") / hp_max : 0;
    destroy_all_named(g, kind);
    if (Instance* b = create_named(g, kind, sx, sy, "Traps")) {
        // The top bar takes one off this timer at each draw and decides from it whether to show
        // the last try's health.
        set_field(*b, "new_try_timer", 200.0);
        if (keep_scales) {
            b->image_xscale = xs;
            b->image_yscale = ys;
        }
    }
}

// The in-place reset's steps of the final boss and its gun, at their phases.
void add_reset_steps(Game& g) {
    add_room_reset_removal(g, 8, {"stolen_gun"});
    // Guns flagged destroy_after_collection are removed at this phase, while phase 39 below puts
    // guns back to their start.
    add_room_reset_each(g, 24, "sh_gun", [](Instance& i, RoomResetContext&) {
        if (field_bool(i, "destroy_after_collection")) i.instance_destroy();
    });
    add_room_reset_step(g, 25, "boss", [](RoomResetContext& c) { recreate_boss(c, "boss", false); });
    // Unlike the first phase, this one passes true, so the new boss takes over the image scales of
    // the one it replaces.
    add_room_reset_step(g, 26, "boss_p2", [](RoomResetContext& c) { recreate_boss(c, "boss_p2", true); });
    add_room_reset_each(g, 39, "sh_gun", [](Instance& i, RoomResetContext&) { reset_to_start(i); });
}

// The strings are the names by which other code reaches the members. Here recreate_boss reads "hp"
// and "hp_max", and the reset step at phase 24 reads "destroy_after_collection".
void register_kinds(KindRegistry& k) {
    k.add<sh_projectile>("sh_projectile");
    k.field("rotated", &sh_projectile::rotated);
    k.field("underwater", &sh_projectile::underwater);
    k.field("udw_damping", &sh_projectile::udw_damping);
    k.field("stronger", &sh_projectile::stronger);

    k.add<sh_gun>("sh_gun");
    k.field("destroy_after_collection", &sh_gun::destroy_after_collection);
    k.field("dont_despawn", &sh_gun::dont_despawn);
    k.field("time", &sh_gun::time);
    // The second template argument names the parent kind, which matches the C++ base class. These
    // three differ from it only in drawn_gun, so they declare no fields of their own.
    k.add<sh_gun2, sh_gun>("sh_gun2");
    k.add<sh_gun3, sh_gun>("sh_gun3");
    k.add<sh_gun4, sh_gun>("sh_gun4");
    k.add<sh_guneditor, sh_gun>("sh_guneditor");
    k.field("guntype", &sh_guneditor::guntype);

    k.add<sh_enemy_normy>("sh_enemy_normy");
    k.field("hp", &sh_enemy_normy::hp);
    k.field("hp_max", &sh_enemy_normy::hp_max);
    k.field("total_speed", &sh_enemy_normy::total_speed);
    k.field("flash", &sh_enemy_normy::flash);
    declare_wobble_fields<sh_enemy_normy>(k);
    k.add<sh_enemy_spawnpoint_normy>("sh_enemy_spawnpoint_normy");
    k.field("hp", &sh_enemy_spawnpoint_normy::hp);
    k.field("total_speed", &sh_enemy_spawnpoint_normy::total_speed);
    k.add<sh_enemy_spawnpoint>("sh_enemy_spawnpoint");

    k.add<sh_enemy_splitty>("sh_enemy_splitty");
    k.field("hp", &sh_enemy_splitty::hp);
    k.field("hp_max", &sh_enemy_splitty::hp_max);
    k.field("hp_of_biggest", &sh_enemy_splitty::hp_of_biggest);
    k.field("portion_of_total", &sh_enemy_splitty::portion_of_total);
    k.field("total_speed", &sh_enemy_splitty::total_speed);
    k.field("flash", &sh_enemy_splitty::flash);
    declare_wobble_fields<sh_enemy_splitty>(k);

    k.add<destroyed_boss_parent>("destroyed_boss_parent");
    k.field("glitchy", &destroyed_boss_parent::glitchy);
    k.field("victory_delay", &destroyed_boss_parent::victory_delay);
    k.field("time", &destroyed_boss_parent::time);
    k.field("explosion_scale", &destroyed_boss_parent::explosion_scale);
    k.add<destroyed_boss_part>("destroyed_boss_part");
    k.field("rot", &destroyed_boss_part::rot);
    k.field("breakin", &destroyed_boss_part::breakin);
    k.field("explodein", &destroyed_boss_part::explodein);
}

// The order of each pair matters: the first kind owns the handler and arrives as the first
// argument, and the static_cast to the enemy's class relies on that.
void bind_collisions(Game& g) {
    KindRegistry& k = g.kinds;
    const KindId shot = k.id_of<sh_projectile>();
    const KindId normy = k.id_of<sh_enemy_normy>(), splitty = k.id_of<sh_enemy_splitty>();
    k.on_collision(normy, shot, [](Instance& e, Instance& s) { static_cast<sh_enemy_normy&>(e).hit_by_shot(s); });
    k.on_collision(splitty, shot, [](Instance& e, Instance& s) { static_cast<sh_enemy_splitty&>(e).hit_by_shot(s); });
    // Spikes and blocks are not registered by register_kinds, so they are looked up by name, and a
    // kind that is not found just leaves its handlers unbound.
    if (KindId spike = k.find("spike_permanent"); spike != no_kind)
        k.on_collision(splitty, spike, [](Instance& e, Instance&) { static_cast<sh_enemy_splitty&>(e).touch_spike(); });
    if (KindId block = k.find("destructable_block_drop"); block != no_kind) {
        k.on_collision(splitty, block, [](Instance& e, Instance&) { static_cast<sh_enemy_splitty&>(e).touch_block(); });
        k.on_collision(normy, block, [](Instance& e, Instance&) { static_cast<sh_enemy_normy&>(e).hit_by_block(); });
    }
}

}  // namespace

// register_kinds has to stay ahead of bind_collisions, which asks for the ids of the shot and both
// blobs.
void register_minigames(Game& g) {
    register_kinds(g.kinds);
    register_minigame_sprites(g);
    register_minigame_sounds(g);
    bind_collisions(g);
    register_final_boss_p1(g);
    register_final_boss_sprites(g);
    register_final_boss_p2(g);
    register_final_boss_p2_old(g);
    register_boss_rooms(g);
    register_dance_boss(g);
    register_water_boss(g);
    register_dance_prompts(g);
    register_mr_dance(g);
    add_reset_steps(g);
    register_ball_game(g);
    register_races(g);
    register_shark_chase(g);
    register_ball_boss(g);
    register_tower_defense(g);
    register_party_rooms_art(g);
    register_bartender(g);
    register_snowman_mafia(g);
    register_anger_room(g);
    // The hazards and enemies registered before take the shots from now on.
    bind_enemy_hit_collisions(g);
}

}  // namespace vk
