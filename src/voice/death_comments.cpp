/*
 * Picks what the voice says when the player dies. aivl_event_death collects the facts of the death
 * in a DeathContext and walks one ordered table of rules with it. A rule whose condition holds
 * offers its attempts in turn, and an attempt that returns false passes the chance to the next
 * one. Position in the table is therefore priority: special causes stand before general remarks,
 * and moving a row changes which line is heard. The conditions mostly read shared globals, which
 * must still describe this death when the event runs.
 */
#include "voice/death_comments.hpp"

#include <cmath>

#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_globals.hpp"
#include "voice/voice_player.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {

namespace {

using C = DeathContext;
using A = DeathAttempt;

// These builders keep the table rows short: k is the key, i the importance, n the number passed on
// as count, and w the condition. A null condition lets the attempt through.
A play(const char* k, int i, DeathCond w = nullptr) { return {VlOp::play, k, i, 0, w}; }
A queue(const char* k, int i, DeathCond w = nullptr) { return {VlOp::queue, k, i, 0, w}; }
A rnd(const char* k, int n, int i, DeathCond w = nullptr) { return {VlOp::random, k, i, n, w}; }
A rnd_short(const char* k, int n, int i, DeathCond w = nullptr) { return {VlOp::random_short, k, i, n, w}; }
A rnd_repeat(const char* k, int n, int i) { return {VlOp::random_repeat, k, i, n, nullptr}; }
// Takes no importance, because run_voice_attempt hands none to the automanaged calls; the 0 stored
// in its place is not read there.
A autom(const char* k, int n, DeathCond w = nullptr) { return {VlOp::automanage, k, 0, n, w}; }
A autom_short(const char* k, int n) { return {VlOp::automanage_short, k, 0, n, nullptr}; }
// Plays nothing. If its condition fails, the attempts behind it in the same rule are dropped.
A gate(DeathCond w) { return {VlOp::gate, "", 0, 0, w}; }

// For rules whose decision lies elsewhere: in the consult step (5 and 6) or in the conditions of
// the single attempts (14).
bool always(C&) { return true; }
// A value of -1 matches none of the hats tested here. Rule 27 excludes it along with hat 7, which
// has rule 9 to itself.
bool hat(const C& c, int h) { return c.gl.save_equipped_hat == h; }
bool underwater_styler(C& c) { return exists_named(c.g, "levelstyler_underwater"); }
// Keeps its sign. Rule 47 offers its "down" lines above 0 and the other pair for 0 and below,
// while rule 45 takes the absolute value under water, so that either direction counts.
double vspeed(const C& c) { return c.gl.last_death_by_vspeed; }
// Rule 48 compares this exactly with 90, 180 and 270, whereas rule 50 accepts everything between
// 170 and 190. An angle of 179.5 therefore counts as a ceiling only in rule 50.
double rotation(const C& c) { return c.gl.last_death_by_image_anlge; }
const PlayerGlobals& pg(C& c) { return player_globals(c.g); }

// The list is flat, x and y in turn, so the loop goes in steps of two and ignores an odd value at
// the end. With the player at (200, 200), a death at (100, 100) is about 141 px away and counts;
// one at (0, 200) is 200 px away and does not. Without a player the answer is 0.
int remembered_deaths_near(C& c) {
    if (!c.p) return 0;
    const std::vector<double>& v = c.gl.last_deaths_position;
    int near = 0;
    for (size_t k = 0; k + 1 < v.size(); k += 2)
        if (std::hypot(v[k] - c.p->x, v[k + 1] - c.p->y) < 180) ++near;
    return near;
}

// Needs at least one door, so a room without any gives false. Two doors with one open also give
// false.
bool all_doors_open(C& c) {
    int doors = 0, open = 0;
    each_named(c.g, "manual_door", [&](Instance& d) {
        ++doors;
        open += field_bool(d, "open");
    });
    return doors > 0 && open == doors;
}

bool td_spawner_announces(C& c) {
    Instance* s = first_named(c.g, "td_enemy_spawner");
    return s && field_bool(*s, "allow_voice_lines_for_enemy_spawns");
}

// Each row holds its number, its condition, its attempts and then, where needed, the stop flag, a
// consult step and an action after playing. Conditions may overlap: a bomb death with age 15 or
// less meets rule 36 first and still reaches rule 45 if nothing there plays. The same holds inside
// a row, where attempts with narrow conditions stand before the unconditional ones. A new row must
// go above every broader row that could speak first.
const std::vector<DeathRule> rules = {
    {1, [](C& c) {
         // The tests must hold together. The clock test is strict, so exactly 180 is still too
         // early, and a death in either named room falls through to the later rules.
         return c.gl.save_deaths == 1 && c.gl.save_speedrun_timer_game > 180 &&
                aivl_has_played(c.g, "story_first-level-start") && !in_room(c.g, "A_03_hello_spikes") &&
                !in_room(c.g, "A_04_parcour");
     },
     {play("death_zero_deaths", 3)}},
    {2, [](C& c) { return c.gl.player_seems_to_be_speedrunning; },
     {play("speedrun_death_001", 3), play("speedrun_death_002", 2)}},
    {3, [](C& c) { return c.cause == death_by_self_destruct; },
     {play("death_manualrestart_heart_002", 3, [](C& c) { return hat(c, 7); }),
      play("death_manualrestart_heart_001", 2, [](C& c) { return hat(c, 7); }),
      play("death_manualrestart_001", 3),
      play("death_manualrestart_standing_001", 3, [](C& c) { return c.active_time <= 0; }),
      play("death_manualrestart_standing_002", 2, [](C& c) { return c.active_time <= 0; }),
      play("self_destruct_during_race", 2, [](C& c) { return c.active_time > 0 && exists_named(c.g, "r_squid"); }),
      rnd_short("self_destruct_during_race_add", 2, 1,
                [](C& c) { return c.active_time > 0 && exists_named(c.g, "r_squid"); }),
      play("death_manualrestart_002", 2), play("death_manualrestart_003", 2),
      rnd("death_manualrestart_gn", 5, 1, [](C& c) { return c.active_time > 0; })},
     true},
    {4, [](C& c) { return (c.killed_by("rusty_spike") || c.killed_by("spike_permanent")) && c.room.type == 1; },
     {play("death_story_spikes_001", 2), play("death_story_spikes_002", 1)}},
    {5, always, {}, false, DeathConsult::regions},
    {6, always, {}, false, DeathConsult::packages},
    {7, [](C& c) {
         // Difficulty is compared as a number: at difficulty 1, a room beaten at 2 qualifies and
         // one beaten at 0 does not. A beaten value of 3 is left out at every difficulty.
         return (c.room.type == 2 || c.room.type == 5) && c.room.beaten >= c.gl.save_difficulty && c.room.beaten != 3;
     },
     {play("already_beaten_this_level", 2)}},
    {8, [](C& c) { return c.gl.save_pump_is_inverted; },
     {play("brokenlvl_death_01", 3), play("brokenlvl_death_04", 2), play("brokenlvl_death_02", 1),
      play("brokenlvl_death_03", 1)}},
    {9, [](C& c) { return hat(c, 7); }, {play("death_with_heat_01", 3), play("death_with_heat_02", 3)}},
    {10, [](C& c) { return c.killed_by("nanobots"); },
     {play("basketball_intro_first_death", 3, [](C& c) { return c.gl.last_called_voice_line == "basketball_intro"; }),
      play("basketball_tunnel_first_death", 3, [](C& c) { return c.gl.last_called_voice_line == "basketball_tunnel"; }),
      queue("basketball_death_explanation", 3),
      rnd("basketball_death_afterbasket", 2, 3, [](C& c) { return pg(c).ball_last_touched_entity_was == 0; }),
      rnd("basketball_death_togoal", 3, 3, all_doors_open),
      rnd("basketball_death_dumb", 4, 2,
          [](C& c) { return pg(c).ball_last_touched_entity_was == 1 && pg(c).ball_time_since_touching_sb <= 60; }),
      rnd("basketball_death_wide", 4, 2,
          [](C& c) { return pg(c).ball_last_touched_entity_was == 1 && pg(c).ball_distance_since_touching_sb >= 2000; }),
      rnd("basketball_death", 6, 1)},
     true},
    {11, [](C& c) { return c.active_time < 70; }, {play("death_right_after_spawn", 3)}},
    {12, [](C& c) { return c.gl.deaths_per_second > 3; }, {rnd("death_right_after_spawn_repeated", 2, 3)}, false,
     DeathConsult::none, [](C& c) { c.gl.deaths_per_second = 0; }},
    {13, [](C& c) { return c.gl.save_deaths == 1000; }, {play("deaths_1000", 3)}},
    {14, always,
     {autom("death_first", 5, [](C& c) { return c.room.deaths == 1; }),
      autom("death_10th", 3, [](C& c) { return c.room.deaths == 10; }),
      autom("death_50th", 3, [](C& c) { return c.room.deaths == 50; }),
      rnd("death_100th", 2, 2, [](C& c) { return c.room.deaths == 100; })}},
    {15, [](C& c) { return c.gl.player_using_glitch_timer > 0; }, {autom_short("death_after_glitch", 3)}},
    {16, [](C& c) { return c.killed_by("basketboss"); },
     {play("volleyball_death_linecross_first", 3), autom("volleyball_death_linecross", 4)}},
    {17, [](C& c) { return c.cause == death_by_core_lost; },
     {play("td_first_loss", 3, td_spawner_announces), rnd("death_towerdefense", 8, 1)}, true},
    {18, [](C& c) { return c.cause == death_by_race_lost; },
     {play("death_racelost_002", 2), rnd("death_racelost", 6, 1)}, true},
    {19, [](C& c) {
         // The scan through the remembered deaths runs only once the room tests have passed. A
         // life of 150 or less is excluded even with three deaths close by.
         return !c.room.boss && c.room.type != 0 && c.room.type != 1 && remembered_deaths_near(c) >= 3 &&
                c.active_time > 150 && !exists_named(c.g, "td_console");
     },
     {autom("death_in_same_spot", 5)}},
    {20, [](C& c) { return c.gl.player_underwater_current_timer >= 30 && c.draw() < 0.2; },
     {autom("death_afterundercurrent", 7)}},
    {21, [](C& c) { return c.killed_by("d_button_prompt"); },
     {play("death_dancearrowmiss_first_01", 2), play("death_dancearrowmiss_first_02", 2),
      autom("death_dancearrowmiss", 6)},
     true},
    {22, [](C& c) {
         // The operands run from left to right, so draw() is called even when the fall timer is
         // too low. Rule 20 does it the other way round and draws only after its timer has passed;
         // swapping operands changes how often a death draws.
         return c.draw() < 0.5 && c.gl.input_analysis_performing_fall_timer >= 15 && !c.killed_by("basketboss");
     },
     {autom("death_fallinto", 8)}},
    {23, [](C& c) { return c.gl.input_analysis_idle_timer > 90; }, {autom("death_idle", 8)}},
    {24, [](C& c) { return c.gl.input_analysis_one_button_timer > 90; }, {autom("death_onebutton", 5)}},
    {25, [](C& c) { return c.gl.input_analysis_hectic_button_smashing > 10; }, {autom("death_hectic", 5)}},
    {26, [](C& c) {
         // With the underwater styler present, draw() is asked a second time and must pass again.
         // Without it the || is settled before that second call.
         return c.draw() < 0.5 && c.gl.input_analysis_performing_jump_timer >= 40 &&
                (!underwater_styler(c) || c.draw() < 0.5) && !c.killed_by("basketboss");
     },
     {autom("death_jumpinto", 12)}},
    {27, [](C& c) { return c.gl.save_equipped_hat != -1 && !hat(c, 7); },
     {play("hat_minisnail_death", 1, [](C& c) { return hat(c, 1); }),
      play("hat_human_death", 1, [](C& c) { return hat(c, 3); }),
      play("hat_poopoo_death", 1, [](C& c) { return hat(c, 6); }), gate([](C& c) { return c.draw() < 0.2; }),
      play("hat_death_general_01", 1), play("hat_death_general_02", 1)}},
    {28, [](C& c) { return c.killed_by("waterboss") || c.killed_by("tentacle"); }, {rnd("death_underwboss", 7, 1)}},
    {29, [](C& c) { return c.killed_by("enemy_piranha"); }, {autom("death_piranha", 6)}},
    {30, [](C& c) { return c.killed_by("enemy_drone"); },
     {play("basketball_tunnel_first_death", 3,
           [](C& c) { return c.gl.last_called_voice_line == "basketball_tunnel"; }),
      autom("death_drone", 5)}},
    {31, [](C& c) { return c.killed_by("cat"); }, {autom("death_airspike", 4)}},
    {32, [](C& c) { return c.killed_by("fish"); }, {autom("death_fish", 5)}},
    {33, [](C& c) { return c.killed_by("jellyfish"); }, {autom("death_jellyfish", 5)}},
    {34, [](C& c) { return c.killed_by("ai_laser"); }, {autom("death_predictedlaser", 8)}},
    {35, [](C& c) { return c.killed_by("badball"); },
     {autom("death_towerdefense_slowprojectile", 4, [](C& c) { return c.gl.last_death_by_age > 0; }),
      autom("death_badball", 8, [](C& c) { return !(c.gl.last_death_by_age > 0); })}},
    {36, [](C& c) { return c.killed_by("bomb") && c.gl.last_death_by_age <= 15; }, {rnd("death_bombspawn", 3, 2)}},
    {37, [](C& c) { return c.killed_by("disco_laser"); }, {autom("death_onofflaser", 9)}},
    {38, [](C& c) { return c.gl.player_on_conveyor_timer > 20; },
     {autom("death_onconveyor_change", 6,
            [](C& c) {
                // The belt must have changed less than 70 ago and longer ago than the jump timer
                // shows. A change 50 ago with a jump timer of 20 passes; with a jump timer of 60
                // it fails, and the general conveyor lines are offered.
                return c.gl.last_changed_conveyor_belt_before < 70 &&
                       c.gl.last_changed_conveyor_belt_before > c.gl.input_analysis_performing_jump_timer;
            }),
      rnd("death_onconveyor", 6, 1)}},
    {39, [](C& c) { return c.killed_by("firework_explosion"); }, {autom("death_fireworks", 7)}},
    {40, [](C& c) { return c.killed_by("snowman_shot") || c.killed_by("mafia_snowman"); },
     {rnd("death_snowmanmafia", 4, 1)}},
    {41, [](C& c) { return c.killed_by("evil_snail"); }, {rnd("death_evilsnail", 5, 1)}},
    {42, [](C& c) { return c.killed_by("protector"); }, {autom("death_protector", 6)}},
    {43, [](C& c) { return c.killed_by("bubble"); }, {autom("death_slowbubble", 4)}},
    {44, [](C& c) { return c.killed_by("enemy"); }, {autom("death_jumpyenemy", 8)}},
    {45, [](C& c) { return c.killed_by("bomb"); },
     {rnd("death_bombunderw", 2, 2, [](C& c) { return underwater_styler(c) && std::abs(vspeed(c)) > 1; }),
      rnd("death_bombairborn", 4, 2, [](C& c) { return !underwater_styler(c) && vspeed(c) > 2; }),
      rnd("death_bombgrounded", 5, 2)}},
    {46, [](C& c) { return c.killed_by("sh_enemy_normy"); }, {autom("death_shooternormy", 3)}},
    {47, [](C& c) { return c.killed_by("destructable_block_drop"); },
     {play("death_fallingblock_down_first", 2, [](C& c) { return vspeed(c) > 0; }),
      autom("death_fallingblock_down", 4, [](C& c) { return vspeed(c) > 0; }),
      play("death_fallingblock_other_first", 2, [](C& c) { return !(vspeed(c) > 0); }),
      autom("death_fallingblock_other", 4, [](C& c) { return !(vspeed(c) > 0); })}},
    {48, [](C& c) { return c.killed_by("spike"); },
     {{VlOp::play, "death_prediciton_explanation", 3, 0, [](C& c) { return c.draw() < 0.1; }, false},
      rnd("death_spikes_wall", 4, 2, [](C& c) { return rotation(c) == 90 || rotation(c) == 270; }),
      rnd("death_spikes_ceiling", 4, 2, [](C& c) { return rotation(c) == 180; }), rnd("death_spikes", 8, 1)}},
    {49, [](C& c) { return c.killed_by("squasher"); }, {autom("death_patrollingtrap", 10)}},
    {50, [](C& c) { return c.killed_by("spike_permanent") || c.killed_by("ice_spike"); },
     {autom("death_fallingspike", 6, [](C& c) { return vspeed(c) > 0; }),
      rnd("death_staticspike_ceiling", 3, 2,
          [](C& c) { return !(vspeed(c) > 0) && rotation(c) > 170 && rotation(c) < 190; }),
      rnd("death_staticspike", 6, 1, [](C& c) { return !(vspeed(c) > 0); })}},
    {51, underwater_styler, {play("impossible_jump_first_death", 3), rnd("death_underwater", 4, 1)}},
    {52, [](C& c) { return c.room.beaten < 0 && c.room.chapter != 5; },
     {rnd("death_attempts:little", 6, 1, [](C& c) { return c.room.playtime <= 10800; }),
      rnd("death_attempts:med", 6, 1, [](C& c) { return c.room.playtime > 10800 && c.room.playtime < 25200; }),
      rnd("death_attempts:high", 4, 1, [](C& c) { return c.room.playtime >= 25200; })}},
    {53, [](C& c) { return c.draw() < 0.1; }, {rnd_repeat("death_reusable_laugnther", 5, 1)}},
};

}  // namespace

// Hands out the table itself, not a copy. It is filled during static initialisation, so
// initialisers in other source files must not rely on it.
const std::vector<DeathRule>& death_rules() { return rules; }

// The result decides whether aivl_event_death goes on searching. Importance reaches only the
// operations that accept one.
bool run_voice_attempt(Game& g, VlOp op, const std::string& key, int importance, int count) {
    switch (op) {
        case VlOp::play: return aivl_play(g, key, importance);
        case VlOp::queue: return aivl_play_queue(g, key, importance);
        case VlOp::random: return aivl_play_random(g, key, importance, count);
        case VlOp::random_short: return aivl_play_random_short(g, key, importance, count);
        case VlOp::automanage: return aivl_play_random_automanage(g, key, count);
        case VlOp::automanage_short: return aivl_play_random_automanage_short(g, key, count);
        case VlOp::random_repeat: return aivl_play_random_can_repeat(g, key, importance, count);
        // The caller deals with gates before it gets here; false keeps a gate from counting as a
        // played line.
        case VlOp::gate: return false;
    }
    return false;
}

void aivl_event_death(Game& g) {
    // Stands before the early returns, so a death that gets no comment is passed on as well, and
    // before voice_room_facts reads the room.
    count_development_room_death(g);
    Globals& gl = g.state<Globals>();
    if (in_room(g, "level_editor_play_mode") || gl.last_death_by == death_by_always_on_disco_laser) return;
    DeathContext c{g, gl, g.first<player>(), voice_room_facts(g), "", gl.last_death_by, 0};
    if (c.room.type == 6) return;
    // last_death_by holds either a special cause or a kind id, so the range is checked before it
    // is used as an index. A value outside the range leaves the killer's name empty.
    if (gl.last_death_by >= 0 && static_cast<size_t>(gl.last_death_by) < g.kinds.size())
        c.killer = g.kinds.info(static_cast<KindId>(gl.last_death_by)).name;
    // Without a player the time is 0. Rule 11 then holds because 0 is below 70, and rule 3 offers
    // its "standing" lines.
    c.active_time = c.p ? c.p->active_time : 0;

    for (const DeathRule& r : rules) {
        if (!r.when(c)) continue;
        // A consult that returns true has dealt with the death and ends the walk. Otherwise the
        // rule's own attempts follow; rules 5 and 6 have none, so the next rule is tried.
        if (r.consult == DeathConsult::regions && consult_regions_on_death(g)) return;
        if (r.consult == DeathConsult::packages && consult_packages(g, 0)) return;
        for (const DeathAttempt& a : r.attempts) {
            const bool allowed = !a.when || a.when(c);
            if (a.op == VlOp::gate) {
                // Leaves only the attempt loop. In rule 27 a failed gate drops the two general hat
                // lines, after the lines for single hats have had their turn, and the walk goes on
                // with rule 28.
                if (!allowed) break;
                continue;
            }
            if (!allowed) continue;
            if (run_voice_attempt(g, a.op, a.key, a.importance, a.count)) {
                // Runs only after a line has played. Rule 12 resets deaths_per_second here, so its
                // condition needs the value to climb above 3 again; had nothing played, the value
                // would stay.
                if (r.after_played) r.after_played(c);
                // The first attempt of rule 48 carries false here, so after its explanation the
                // spike lines behind it are still offered for the same death.
                if (a.ends_script) return;
            }
        }
        // Reached when no attempt has ended the walk. A stop rule then keeps the general remarks
        // out: a self-destruct whose lines are all turned down stays silent and does not go on to
        // rules 4 to 53.
        if (r.stop) return;
    }
}

}  // namespace vk
