/*
 * Runs the table of reset steps after a death and adds the player's share of that table. The steps
 * receive one shared context: it starts with the dying player's handle, the step at 43 stores the
 * new player's handle in it, and the later sound and effect steps reach the new snail through
 * c.fresh(). The numbers set the order between phases, and within a phase the order of the calls
 * below decides, so moving a line can change what a reset does.
 */
#include "player/room_reset.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"

namespace vk {


void room_reset(Game& g) {
    player* p = find_player(g);
    // Nothing is reset once a victory is under way.
    if (p && p->victory != -1) return;
    // The context holds handles because the step at 43 destroys the player, after which a pointer
    // would dangle. With no player in the room the steps still run, with no_handle in its place.
    RoomResetContext ctx{g, p ? p->handle() : no_handle, no_handle};
    // By index: a step may add steps (the vector may grow), never remove them.
    auto& steps = g.state<RoomResetRegistry>().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        // Copied out of the table first: if the step adds another and the vector reallocates, the
        // function being run must not be destroyed along with the old storage.
        auto run = steps[i].run;
        run(ctx);
    }
}

namespace {

void to_start(Instance& i) { reset_to_start(i); }
void stop(Instance& i) { reset_stop(i); }

// A step over every instance of one named kind.
void each_step(Game& g, double order, const char* kind, std::function<void(Instance&, RoomResetContext&)> fn) {
    add_room_reset_each(g, order, kind, std::move(fn));
}

// Asked when a step runs, not at registration, since the answer depends on what the current room
// holds.
bool community_level(Game& g) { return exists_named(g, "in_community_level"); }

// Whether the player's steps are in the table (setup may register the player twice in tests).
struct PlayerResetStepsAdded {
    // Kept in the Game's state, so a second Game gets its own flag and its own steps.
    bool added = false;
};

}  // namespace

void register_room_reset_steps(Game& g) {
    // A reference into the Game's state, so the assignment below is remembered. Without this guard
    // a second call would double the table, and one reset would replace the player twice.
    bool& added = g.state<PlayerResetStepsAdded>().added;
    if (added) return;
    added = true;
    // The styler's step (6) is styling's, the final boss's and its gun's (8, 24 to 26, 39) the
    // mini games'. The removals at 13 and 20 and the gun mini game's steps at 42 stay here: they
    // share their phase with other owners' steps, and steps of one phase run in the order added.
    add_room_reset_step(g, 3, "community level camera", [](RoomResetContext& c) {
        if (!community_level(c.game)) return;
        each_named(c.game, "camera_control", [](Instance& cam) {
            set_field(cam, "cam_zoom_target", 1.0);
            set_field(cam, "cam_target_offset_x", 0.0);
            set_field(cam, "cam_target_offset_y", 0.0);
        });
        destroy_all_named(c.game, "d_main");
    });
    each_step(g, 4, "chip_editor", [](Instance& i, RoomResetContext&) {
        set_field(i, "collected", false);
        to_start(i);
    });
    each_step(g, 8, "basket",
              [](Instance& i, RoomResetContext&) { set_field(i, "track_vertical_distance_to_ball", 1000000.0); });
    each_step(g, 8, "bartender_button", [](Instance& i, RoomResetContext&) { i.image_index = 0; });
    each_step(g, 11, "ball", [](Instance& i, RoomResetContext& c) {
        stop(i);
        to_start(i);
        set_field(i, "aw_setting_whobble_strength", 0.002);
        set_field(i, "playervictory", false);
        PlayerGlobals& pg = player_globals(c.game);
        pg.ball_distance_since_touching_sb = pg.ball_time_since_touching_sb = pg.ball_last_touched_entity_was = 0;
        // Taken after to_start, so both remembered positions equal the start. Copied earlier, they
        // would still hold the place where the ball was when the player died.
        for (const char* f : {"ballx_prev1", "ballx_prev2"}) set_field(i, f, i.x.get());
        for (const char* f : {"bally_prev1", "bally_prev2"}) set_field(i, f, i.y.get());
    });
    add_room_reset_step(g, 12, "basket doors", [](RoomResetContext& c) {
        // In a room without a basket, manual doors keep whatever state they had.
        if (!exists_named(c.game, "basket")) return;
        each_named(c.game, "manual_door", [](Instance& d) { set_field(d, "open", false); });
        // Countdown 1 at 0 is off: the scoring effect stops without running.
        each_named(c.game, "basket", [](Instance& b) { b.alarm[1] = 0; });
    });
    each_step(g, 13, "td_core", [](Instance& i, RoomResetContext&) { set_field(i, "hp", 100.0); });
    add_room_reset_removal(g, 13, {"nanobots", "boss_mortar"});
    // Added after the removal of the same phase, so whatever this event of the boss creates is not
    // swept away by it.
    each_step(g, 13, "basketboss", [](Instance& i, RoomResetContext&) { i.user(1); });
    // 14 (the power grid) and 16 (the bomb spawners) belong to their own subsystems.
    add_room_reset_removal(g, 15, {"td_sniper_projectile", "td_spasher_projectile", "td_basic_projectile"});
    each_step(g, 17, "smiley_collectable_coin", [](Instance& i, RoomResetContext&) {
        set_field(i, "collected", false);
        set_field(i, "collecting", false);
        // A countdown of 1 is about to run out, so the coin's own timer 0 code follows soon after
        // the reset.
        i.alarm[0] = 1;
        to_start(i);
    });
    add_room_reset_step(g, 18, "pads in community levels", [](RoomResetContext& c) {
        // Outside community levels the pads keep the cooldown they had at the death.
        if (!community_level(c.game)) return;
        for (const char* k : {"speedbooster", "uplifter"})
            each_named(c.game, k, [](Instance& pad) { set_field(pad, "cooldown", 10.0); });
    });
    each_step(g, 19, "danceboss_head", [](Instance& i, RoomResetContext&) { i.user(1); });
    // Only x goes back; y stays where it is.
    each_step(g, 19, "enable_danceboss", [](Instance& i, RoomResetContext&) { i.x = i.xstart; });
    add_room_reset_removal(g, 20, {"glitchy_thing", "badball_boss_p2", "boss_missle", "enemy_snail"});
    add_room_reset_step(g, 27, "race_ended", [](RoomResetContext& c) { player_globals(c.game).race_ended = false; });
    add_room_reset_removal(g, 29, {"td_explosion_warning"});
    each_step(g, 29, "d_main", [](Instance& i, RoomResetContext&) { set_field(i, "paused", false); });
    add_room_reset_removal(g, 29, {"missile", "dance_drone"});
    each_step(g, 30, "mr_dance", [](Instance& i, RoomResetContext&) {
        to_start(i);
        set_field(i, "shoot_cooldown", 0.0);
        set_field(i, "drone_spawn_cooldown", 0.0);
    });
    add_room_reset_removal(g, 32, {"torpedo"});
    each_step(g, 32, "shark_submarine", [](Instance& i, RoomResetContext&) {
        set_field(i, "enabled", false);
        to_start(i);
    });
    add_room_reset_removal(g, 32, {"baby_shark"});
    each_step(g, 34, "mafia_snowman", [](Instance& i, RoomResetContext&) {
        set_field(i, "hp", field_real(i, "hp_max"));
        set_field(i, "enabled", false);
        to_start(i);
    });
    add_room_reset_removal(g, 34, {"snowman_shot"});
    each_step(g, 35, "bartender", [](Instance& i, RoomResetContext&) {
        set_field(i, "enabled", false);
        // Minus one switches both countdowns off, so an action pending at the death does not go
        // off after the reset.
        i.alarm[0] = i.alarm[1] = -1;
        // A fixed number, unlike mafia_snowman and waterboss, which refill from their own hp_max;
        // it does not follow a change of the bartender's health made elsewhere.
        set_field(i, "hp", 1200.0);
    });
    add_room_reset_removal(g, 36, {"jerry", "tentacle", "ink"});
    each_step(g, 37, "waterboss", [](Instance& i, RoomResetContext&) {
        to_start(i);
        set_field(i, "hp", field_real(i, "hp_max"));
        i.path_position = 0;
        i.path_speed = 0;
        // Comes last, so the boss's own event already finds it at its start, with full hp and its
        // path rewound and halted.
        i.user(0);
    });
    each_step(g, 38, "r_squid", [](Instance& i, RoomResetContext&) {
        set_field(i, "enabled", false);
        i.image_angle = 0;
        // Takes the squid off its path before it is moved, so the path cannot carry it away from
        // its start again.
        i.path_index = -1;
        to_start(i);
        i.visible = true;
    });
    // Shots and enemies go before the spawn points run their event below, so anything that event
    // creates survives. The old player is still in the room at this point.
    add_room_reset_removal(g, 42, {"sh_projectile", "sh_enemy_normy", "sh_enemy_splitty"});
    for (const char* k : {"sh_enemy_spawnpoint", "sh_enemy_spawnpoint_normy"})
        each_step(g, 42, k, [](Instance& i, RoomResetContext&) { i.user(0); });

    // 43. The player anew at the first player's start, facing its start facing, input unlocked.
    add_room_reset_step(g, 43, "player", [](RoomResetContext& c) {
        Game& game = c.game;
        player* old = find_player(game);
        if (!old) return;
        // Read before the destroy, after which the old player must not be touched.
        const double sx = old->xstart, sy = old->ystart, look = old->lookdir_start;
        game.destroy(old);
        player* fresh = game.create<player>(sx, sy, "Player");
        // If the creation fails or the new player removes itself at once, new_player stays
        // no_handle and the steps that depend on the new snail have nothing to work on.
        if (!fresh || fresh->removed()) return;
        fresh->lookdir = look;
        // The start facing is handed on as well, because the next death reads it from this player.
        fresh->lookdir_start = look;
        fresh->lockmovement = -1;
        c.new_player = fresh->handle();
    });
    add_room_reset_step(g, 45, "respawn sound", [](RoomResetContext& c) {
        // Depends on the step at 43 having stored the new player.
        if (Instance* p = c.fresh())
            play_fx_at(c.game, "snd_pickup", p->x, p->y, 100, 600, 1, 0.2, fx_range(c.game, 1.3, 1.7));
    });
    add_room_reset_step(g, 46, "mini_game_money", [](RoomResetContext& c) {
        player_globals(c.game).mini_game_money = 0;
        destroy_all_named(c.game, "td_money");
    });
    // Enemies are cleared before the spawners' event. The waiting bosses are cleared after it, so
    // any that the event leaves behind go too.
    add_room_reset_removal(g, 50, {"d_button_prompt", "td_enemy"});
    each_step(g, 50, "td_enemy_spawner", [](Instance& i, RoomResetContext&) { i.user(0); });
    add_room_reset_removal(g, 50, {"td_enemy_boss_waiting"});
    add_room_reset_step(g, 51, "turrets", [](RoomResetContext& c) {
        // Upgraded turrets are swapped for basic ones at the same spot. This comes before the loop
        // over td_turret_parent, which therefore works on the turrets as they stand after the
        // swap.
        for (const char* k : {"td_turret_sniper", "td_turret_spash"})
            each_named(c.game, k, [&c](Instance& t) {
                create_named(c.game, "td_turret_basic", t.x, t.y, "MiniGames");
                t.instance_destroy();
            });
        each_named(c.game, "td_turret_parent", [](Instance& t) {
            t.image_index = 0;
            set_field(t, "level", 1.0);
            set_field(t, "levelup_progress", 0.0);
            set_field(t, "cooldown", -1.0);
            set_field(t, "enabled", true);
            set_field(t, "jam_protection_timer", -1.0);
        });
    });

    // 56. The respawn effects: two flares following the new snail and a ring of 35 sparks.
    add_room_reset_step(g, 56, "respawn effects", [](RoomResetContext& c) {
        Game& game = c.game;
        Instance* p = c.fresh();
        if (!p) return;
        const uint32_t col = snail_palette(game).col_snail;
        FlareDesc a;
        a.x = p->x;
        a.y = p->y;
        a.colour = col;
        a.scale = 1;
        a.alpha = 0.2;
        a.decay = 0.95;
        a.follow = p;
        spawn_flare(game, a);
        // The copy keeps position, colour and the snail to follow; only size, strength and decay
        // differ, giving a small bright flare inside a large faint one.
        FlareDesc b = a;
        b.scale = 0.25;
        b.alpha = 1;
        b.decay = 0.9;
        spawn_flare(game, b);
        for (int k = 0; k < 35; ++k) {
            if (Instance* s = create_named(game, "fx_respawn_sparks", p->x, p->y, "Fx")) {
                // Sparks leave 10 degrees apart, from 0 to 340, with a random part added to a base
                // speed of 1 so that none stands still.
                s->motion_set(k * 10, 1 + fx_random(game, 5));
                s->image_blend = 0xFFFFFF;
            }
        }
    });
    each_step(g, 58, "sd_player", [](Instance& i, RoomResetContext&) {
        to_start(i);
        i.visible = true;
    });
    // The spawner's clock restarts at zero, and the enemies already out are removed by the next
    // step of the same phase.
    each_step(g, 58, "sd_enemie_spawner", [](Instance& i, RoomResetContext&) { set_field(i, "time", 0.0); });
    add_room_reset_removal(g, 58, {"sd_enemy"});
    each_step(g, 59, "waterpump", [](Instance& i, RoomResetContext&) { i.user(0); });
}

}  // namespace vk
