/*
 * Connects the enemies and hazards to the rest of the game: it names their kinds and fields,
 * decides how some of them kill the player, says how the room reset restores them, and routes hits
 * from shots and balls to the right class. The kinds come first, because the lethal rows, reset
 * steps and collisions refer to them by name or id. The reset steps mostly work on a plain
 * Instance through field names, and switch to the concrete type where they need the wobble or a
 * member without a name. Whether the shot and ball hits are bound yet is kept in the game's state.
 */
#include "elements/enemies.hpp"

#include <string>
#include <vector>

#include "elements/destructibles.hpp"
#include "elements/drones.hpp"
#include "elements/enemies_jumping.hpp"
#include "elements/fish.hpp"
#include "elements/glitch_hazards.hpp"
#include "elements/hazards_standing.hpp"
#include "player/player.hpp"
#include "player/player_lethal.hpp"
#include "player/room_reset.hpp"
#include "runtime/by_name.hpp"
#include "player/snail_move.hpp"

namespace vk {

namespace {

// The strings are what other code looks kinds and fields up by, so renaming one means changing its
// users too, and the compiler will not notice a miss. In this file the reset steps use names such
// as "hp_max", "dead" and "move_timer_base", and the lethal rows use "lethal" on squasher,
// deadly_bubble, fish and enemy_piranha. A second template argument to add names the parent kind,
// and parents are added before the kinds built on them.
void register_kinds(KindRegistry& k) {
    k.add<lava>("lava");
    k.add<rusty_lava, lava>("rusty_lava");
    k.add<lava_anim_manager>("lava_anim_manager");

    k.add<deadly_bubble>("deadly_bubble");
    k.field("fakediff", &deadly_bubble::fakediff);
    k.field("xbasebos", &deadly_bubble::xbasebos);
    k.field("time", &deadly_bubble::time);
    k.field("wigglewuggle", &deadly_bubble::wigglewuggle);
    k.field("scale_add", &deadly_bubble::scale_add);
    k.field("kill", &deadly_bubble::kill);
    k.field("lethal", &deadly_bubble::lethal);

    k.add<squasher>("squasher");
    k.field("mspeed", &squasher::mspeed);
    k.field("lethal", &squasher::lethal);
    declare_wobble_fields<squasher>(k);

    k.add<only_on_4>("only_on_4");
    k.field("check_difficulty_below", &only_on_4::check_difficulty_below);
    k.add<only_on_3, only_on_4>("only_on_3");
    k.add<only_on_2, only_on_4>("only_on_2");

    k.add<glitchy_projectile>("glitchy_projectile");
    k.field("hp", &glitchy_projectile::hp);
    k.add<glitchy_thing>("glitchy_thing");
    k.field("timer", &glitchy_thing::timer);
    k.field("difficulty", &glitchy_thing::difficulty);
    k.field("landed_kill", &glitchy_thing::landed_kill);
    k.add<glitchy_thing_destroy_walls, glitchy_thing>("glitchy_thing_destroy_walls");
    k.add<destroyed_wall>("destroyed_wall");
    k.field("hp", &destroyed_wall::hp);
    k.field("alpha", &destroyed_wall::alpha);

    k.add<enemy>("enemy");
    k.field("activation_range", &enemy::activation_range);
    k.field("jump_force", &enemy::jump_force);
    k.field("jump_probability", &enemy::jump_probability);
    k.field("gravityy", &enemy::gravityy);
    k.field("movespeed", &enemy::movespeed);
    k.field("hp", &enemy::hp);
    k.field("hp_max", &enemy::hp_max);
    k.field("dead", &enemy::dead);
    k.field("flash", &enemy::flash);
    k.field("last_active", &enemy::last_active);
    k.field("move_timer_base", &enemy::move_timer_base);
    k.field("move_timer", &enemy::move_timer);
    k.field("winter_mode", &enemy::winter_mode);
    k.field("wrapped_in_present_paper", &enemy::wrapped_in_present_paper);
    k.field("landed_kill", &enemy::landed_kill);
    declare_wobble_fields<enemy>(k);
    k.add<enemy_gritchy, enemy>("enemy_gritchy");

    k.add<evil_snail>("evil_snail");
    k.field("lookdir", &evil_snail::lookdir);
    k.field("copy_distance", &evil_snail::copy_distance);
    k.field("copyjumpalw", &evil_snail::copyjumpalw);
    k.field("vspeedprev", &evil_snail::vspeedprev);
    // These members are inherited, so a pointer to one has the base class's type; naming
    // evil_snail and the value type explicitly makes it convert to a member pointer of evil_snail.
    k.field<evil_snail, double>("bonus_speed_by_conveyor", &evil_snail::bonus_speed_by_conveyor);
    k.field<evil_snail, bool>("simulte_movements_on_ramps", &evil_snail::simulte_movements_on_ramps);
    k.field<evil_snail, bool>("underwater", &evil_snail::underwater);
    k.field<evil_snail, bool>("inbubble", &evil_snail::inbubble);
    declare_wobble_fields<evil_snail>(k);

    k.add<fish>("fish");
    k.field("basic_speed", &fish::basic_speed);
    k.field("speedup_speed", &fish::speedup_speed);
    k.field("wiggle_strength", &fish::wiggle_strength);
    k.field("base_x", &fish::base_x);
    k.field("base_y", &fish::base_y);
    k.field("base_dir", &fish::base_dir);
    k.field("base_speed", &fish::base_speed);
    k.field("speedup_timer", &fish::speedup_timer);
    k.field("fishwhiggletime", &fish::fishwhiggletime);
    k.field("scale", &fish::scale);
    k.field("warncol", &fish::warncol);
    k.field("landed_kill", &fish::landed_kill);
    k.field("lethal", &fish::lethal);

    k.add<jellyfish>("jellyfish");
    k.field("attack_range", &jellyfish::attack_range);
    k.field("ready_to_attack", &jellyfish::ready_to_attack);
    k.field("attack_x", &jellyfish::attack_x);
    k.field("attack_y", &jellyfish::attack_y);
    k.field("attack_speed", &jellyfish::attack_speed);
    k.field("size", &jellyfish::size);
    k.field("size_target", &jellyfish::size_target);
    k.field("warncol", &jellyfish::warncol);
    k.field("warncol_target", &jellyfish::warncol_target);
    k.field("prediction_flash", &jellyfish::prediction_flash);
    k.field("time", &jellyfish::time);
    k.field("landed_kill", &jellyfish::landed_kill);
    declare_wobble_fields<jellyfish>(k);

    k.add<enemy_drone>("enemy_drone");
    k.field<enemy_drone, double>("acceleration", &enemy_drone::acceleration);
    k.field<enemy_drone, double>("damping", &enemy_drone::damping);
    k.field<enemy_drone, double>("hp", &enemy_drone::hp);
    k.field<enemy_drone, double>("hp_max", &enemy_drone::hp_max);
    k.field<enemy_drone, double>("target_x", &enemy_drone::target_x);
    k.field<enemy_drone, double>("target_y", &enemy_drone::target_y);
    k.field<enemy_drone, bool>("target_player", &enemy_drone::target_player);
    k.add<drone_spawner>("drone_spawner");
    k.field("spawn_rate", &drone_spawner::spawn_rate);
    k.field("spawn_in", &drone_spawner::spawn_in);
    k.field("paussed", &drone_spawner::paussed);
    k.field("drone_acceleration_multi", &drone_spawner::drone_acceleration_multi);
    k.field("acceleration", &drone_spawner::acceleration);

    k.add<enemy_piranha>("enemy_piranha");
    k.field<enemy_piranha, double>("acceleration", &enemy_piranha::acceleration);
    k.field<enemy_piranha, double>("damping", &enemy_piranha::damping);
    k.field<enemy_piranha, double>("hp", &enemy_piranha::hp);
    k.field<enemy_piranha, double>("hp_max", &enemy_piranha::hp_max);
    k.field<enemy_piranha, double>("target_x", &enemy_piranha::target_x);
    k.field<enemy_piranha, double>("target_y", &enemy_piranha::target_y);
    k.field<enemy_piranha, bool>("target_player", &enemy_piranha::target_player);
    k.field("enabled", &enemy_piranha::enabled);
    k.field("flip", &enemy_piranha::flip);
    k.field("flash", &enemy_piranha::flash);
    k.field("lethal", &enemy_piranha::lethal);
    k.add<drone_piranha_spawner>("drone_piranha_spawner");
    k.field("spawn_rate", &drone_piranha_spawner::spawn_rate);
    k.field("spawn_in", &drone_piranha_spawner::spawn_in);
    k.field("paussed", &drone_piranha_spawner::paussed);
    k.field("hp", &drone_piranha_spawner::hp);
    k.field("acceleration", &drone_piranha_spawner::acceleration);
    k.add<spawn_piranhia_when_down_collected>("spawn_piranhia_when_down_collected");
    k.field("player_weapon_prev", &spawn_piranhia_when_down_collected::player_weapon_prev);

    k.add<protector>("protector");
    k.field("acceleration", &protector::acceleration);
    k.field("damping", &protector::damping);
    k.field("acceleration_home", &protector::acceleration_home);
    k.field("detection_range", &protector::detection_range);
    k.field("following", &protector::following);
    k.field("eye_dir", &protector::eye_dir);
    k.field("booster_power", &protector::booster_power);
    k.field("time", &protector::time);
}

// The player's rows: lava kills as a standing spike does (recorded as lava itself), and the
// killers that may sit on the respawn point spare a fresh snail near it (their `lethal` field).
void add_lethal_rows(Game& g) {
    // These two settings count only when the table has no "spike_permanent" row; if it has one,
    // the loop replaces the whole row with a copy of it.
    LethalRule lava_row;
    lava_row.burst = LethalRule::Burst::rotation_plus_90;
    lava_row.store_rotation = true;
    for (const LethalRule& row : lethal_rules(g))
        if (row.kind == "spike_permanent") lava_row = row;
    // Must follow the loop, because the copied row brings the spike's own kind along.
    lava_row.kind = "lava";
    add_lethal_rule(g, lava_row);

    for (const char* kind : {"squasher", "deadly_bubble", "fish", "enemy_piranha"}) {
        LethalRule r;
        r.power = LethalRule::Power::speed_scaled;
        // Starts from the kind's existing row, if there is one, so that its other settings survive
        // and only the guard is new. The row is added after the loop has ended, so the table does
        // not change while it is being walked.
        for (const LethalRule& row : lethal_rules(g))
            if (row.kind == kind) r = row;
        r.kind = kind;
        r.guard = LethalRule::Guard::positive;
        r.guard_field = "lethal";
        add_lethal_rule(g, r);
    }
}

void add_reset_steps(Game& g) {
    // Each kind back field by field at its phase of the table; the wobble restarts with it.
    add_room_reset_removal(g, 20, {"glitchy_projectile"});
    // Brings back dead enemies too: they wait at (-99, -99) with hp at 0 or less, and get their
    // start position, a cleared dead flag and full health here. Health comes from hp_max, so a
    // level that changes hp has to keep hp_max in step, as prepforplay_enemy does.
    add_room_reset_each(g, 21, "enemy", [](Instance& i, RoomResetContext&) {
        reset_to_start(i);
        reset_stop(i);
        set_field(i, "dead", false);
        set_field(i, "hp", field_real(i, "hp_max"));
        set_field(i, "wrapped_in_present_paper", true);
    });
    // Puts a wall back where each destroyed one stands, with the same scale, so a stretched wall
    // returns at its full size. The remnant is removed last because its position and scale are
    // read first, and it goes even if no wall could be created.
    add_room_reset_step(g, 23, "destroyed_wall", [](RoomResetContext& c) {
        each_named(c.game, "destroyed_wall", [&c](Instance& d) {
            if (Instance* w = create_named(c.game, "wall", d.x, d.y, "Walls")) {
                w->image_xscale = d.image_xscale.get();
                w->image_yscale = d.image_yscale.get();
            }
            d.instance_destroy();
        });
    });
    add_room_reset_each(g, 31, "evil_snail", [](Instance& i, RoomResetContext&) {
        reset_to_start(i);
        reset_stop(i);
    });
    // A separate step at the same phase, because autowhobble_ini needs the concrete type, while
    // the step above only gets a plain Instance.
    add_room_reset_step(g, 31, "evil_snail wobble", [](RoomResetContext& c) {
        c.game.each<evil_snail>([](evil_snail& e) { autowhobble_ini(e, e); });
    });
    add_room_reset_each(g, 33, "protector", [](Instance& i, RoomResetContext&) {
        reset_to_start(i);
        reset_stop(i);
    });
    add_room_reset_removal(g, 40, {"enemy_drone"});
    add_room_reset_each(g, 40, "drone_spawner", [](Instance& i, RoomResetContext&) {
        set_field(i, "paussed", false);
        set_field(i, "spawn_in", 0.0);
    });
    // Stores the frame at which the grace ends rather than a countdown, so nothing has to tick it
    // down, and another reset simply sets a later end. A reset at frame 1000 gives 1000 +
    // respawn_grace_frames.
    add_room_reset_step(g, 43.5, "respawn grace", [](RoomResetContext& c) {
        c.game.state<RespawnGrace>().until_frame = c.game.frame_number() + respawn_grace_frames;
    });
    add_room_reset_each(g, 49, "jellyfish", [](Instance& i, RoomResetContext&) {
        set_field(i, "ready_to_attack", true);
        for (const char* f : {"attack_x", "attack_y", "attack_speed", "warncol", "warncol_target"}) set_field(i, f, 0.0);
        reset_to_start(i);
        reset_stop(i);
        set_field(i, "size", 1.0);
        set_field(i, "size_target", 1.0);
    });
    // has_attack_spot is not among the registered fields, so it can only be cleared through the
    // real type. The wobble strength is set after autowhobble_ini so that 0.02 is the value that
    // remains.
    add_room_reset_step(g, 49, "jellyfish wobble", [](RoomResetContext& c) {
        c.game.each<jellyfish>([](jellyfish& j) {
            j.has_attack_spot = false;
            autowhobble_ini(j, j);
            j.aw_setting_whobble_strength = 0.02;
        });
    });
    // The second pass over the jumping enemies: phase 21 restores their life, this one their
    // walking delay. walk_toward only ever counts move_timer down, so without this an enemy that
    // had used up its delay would walk at the snail at once after a reset.
    add_room_reset_each(g, 52, "enemy", [](Instance& i, RoomResetContext&) {
        reset_to_start(i);
        reset_stop(i);
        set_field(i, "move_timer", field_real(i, "move_timer_base"));
        set_field(i, "wrapped_in_present_paper", true);
    });
    add_room_reset_step(g, 52, "enemy wobble", [](RoomResetContext& c) {
        c.game.each<enemy>([](enemy& e) { autowhobble_ini(e, e); });
    });
}

}  // namespace

// The order matters: the kinds must exist before id_of and the collision bindings can use them.
// The lethal rows copy whatever rows are in the table at this moment, so rows for the same kinds
// have to be there already if their settings are to carry over.
void register_enemies(Game& g) {
    register_enemy_sprites(g);
    register_enemy_sounds(g);
    register_snail_mask(g);
    register_kinds(g.kinds);
    add_lethal_rows(g);
    add_reset_steps(g);
    KindRegistry& k = g.kinds;
    k.on_collision(k.id_of<glitchy_thing_destroy_walls>(), k.find("wall"), [](Instance& t, Instance& w) {
        static_cast<glitchy_thing_destroy_walls&>(t).touch_wall(w);
    });
    // Bound only if the falling block's kind has been registered; otherwise piranhas simply get no
    // reaction to blocks.
    if (KindId block = k.find("destructable_block_drop"); block != no_kind)
        k.on_collision(k.id_of<enemy_piranha>(), block,
                       [](Instance& p, Instance& b) { static_cast<enemy_piranha&>(p).hit_by_block(b); });
    // The falling block's own operation against the jumping enemy, now that the enemy exists.
    bind_destructable_block_drop_collisions(g);
    bind_enemy_hit_collisions(g);
}

// ---------------------------------------------------------------- hits

void hit_by_shot(Instance& target, Instance& shot) {
    // A shot can touch several targets in one frame, and the first hit may already have destroyed
    // it. Without this test the same shot could count twice, or hit a target that is already gone.
    if (target.removed() || shot.removed()) return;
    // The casts match derived classes as well, so a glitchy enemy takes its hits through enemy.
    // The first match wins, and a target of none of these types leaves the shot untouched.
    if (auto* e = dynamic_cast<enemy*>(&target)) e->hit_by_shot(shot);
    else if (auto* s = dynamic_cast<evil_snail*>(&target)) s->hit_by_shot(shot);
    else if (auto* f = dynamic_cast<fish*>(&target)) f->hit_by_shot(shot);
    else if (auto* j = dynamic_cast<jellyfish*>(&target)) j->hit_by_shot(shot);
    else if (auto* d = dynamic_cast<enemy_drone*>(&target)) d->hit_by_shot(shot);
    else if (auto* p = dynamic_cast<enemy_piranha*>(&target)) p->hit_by_shot(shot);
    else if (auto* pr = dynamic_cast<protector*>(&target)) pr->hit_by_shot(shot);
    else if (auto* b = dynamic_cast<deadly_bubble*>(&target)) b->hit_by_shot(shot);
    else if (auto* q = dynamic_cast<squasher*>(&target)) q->hit_by_shot(shot);
    else if (auto* gp = dynamic_cast<glitchy_projectile*>(&target)) gp->hit_by_shot(shot);
    else if (auto* h = dynamic_cast<destroyed_wall*>(&target)) h->hit_by_shot(shot);
}

// Only drones react to balls; other targets, and drones already removed, are ignored.
void hit_by_ball(Instance& target, Instance& ball) {
    if (auto* d = dynamic_cast<enemy_drone*>(&target); d && !d->removed()) d->hit_by_ball(ball);
}

namespace {

// One flag for each kind of projectile, kept in the game's state, so that each Game remembers its
// own bindings.
struct EnemyHitBindings {
    bool shot = false, ball = false;
};

}  // namespace

// Can be called more than once: a projectile kind that is not registered yet is passed over and
// its flag stays false, so a later call can still bind it. Once set, the flag prevents a second
// binding, which could make one ball hit a drone twice. The enemy kinds must be registered before
// the first call that finds a projectile, because their names are looked up only then.
void bind_enemy_hit_collisions(Game& g) {
    EnemyHitBindings& b = g.state<EnemyHitBindings>();
    KindRegistry& k = g.kinds;
    if (KindId shot = k.find("sh_projectile"); shot != no_kind && !b.shot) {
        b.shot = true;
        // The fish looks for shots in its own step (only while it cruises), so it has no operation.
        for (const char* kind : {"enemy", "evil_snail", "jellyfish", "enemy_drone", "enemy_piranha", "protector",
                                 "deadly_bubble", "squasher", "glitchy_projectile", "destroyed_wall"})
            k.on_collision(k.find(kind), shot, [](Instance& t, Instance& s) { hit_by_shot(t, s); });
    }
    if (KindId ball = k.find("ball"); ball != no_kind && !b.ball) {
        b.ball = true;
        k.on_collision(k.id_of<enemy_drone>(), ball, [](Instance& t, Instance& o) { hit_by_ball(t, o); });
    }
}

}  // namespace vk
