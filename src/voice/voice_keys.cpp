/*
 * Lists the voice keys the game can ask for and expands numbered families into the full keys that
 * playback tries. The catalogue combines keys read from the death rules and the hat table with
 * literal keys written out by hand, and it neither touches game state nor plays a sound. The
 * expansion walks that catalogue, turns each positive count into numbers from 1 up and formats
 * them with the player's own `voice_variant_key`, so both sides spell a variant alike. A key's
 * first place in the catalogue decides its place in the expanded list.
 */
#include "voice/voice_keys.hpp"

#include <algorithm>

#include "voice/death_comments.hpp"
#include "voice/voice_player.hpp"
#include "voice/win_start_comments.hpp"

namespace vk {

// Builds a new vector on each call and returns it by value. Playback does not consult this list:
// `aivl_play_random` and its relatives get the family size as an argument. A line without an entry
// here can therefore still be spoken but is absent from `voice_line_keys`, and a family size
// changed at a call has to be changed here too.
std::vector<VoiceKeyEntry> voice_key_catalogue() {
    std::vector<VoiceKeyEntry> out;
    // Reading the rules themselves keeps the death comments in step without edits here. If two
    // rules name the same key, both entries stay in this list and `voice_line_keys` drops the
    // repeat.
    for (const DeathRule& r : death_rules())
        for (const DeathAttempt& a : r.attempts) {
            // A gate attempt gets no entry, while the other attempts of the same rule are still
            // listed.
            if (a.op == VlOp::gate) continue;
            // The width has to equal the one the player uses for the same kind of draw: its short
            // forms pass 2 to `random_family`, the others 3. With the wrong width, variant 7 would
            // be listed as "_007" while the player asks for "_07".
            const bool short_form = a.op == VlOp::random_short || a.op == VlOp::automanage_short;
            // The count is copied unchanged and decides what the entry means: zero or less stands
            // for the bare key, anything above for that many numbered variants without the bare
            // key.
            out.push_back({a.key, a.count, short_form ? 2 : 3});
        }
    // Fixed lines go in with count 0, so the text is the whole key. An ending such as `_001` is
    // taken literally here: `welcome_back_001` is listed exactly as written and is not expanded
    // further. The width of 3 has no effect on these entries, since no number is formatted for
    // them.
    for (const char* k : {"squid_when_skipped", "first_try_impossible_jump", "level_on_first_try_001",
                          "level_on_first_try_002", "brokenlvl_win_01", "brokenlvl_win_02", "got_rit_of_heart",
                          "change_heart_for_heart_missing", "change_heart_for_hat", "visit_anylvl_after_finalboss",
                          "visit_anylvl_with_heart", "welcome_back_001", "welcome_back_generic", "squid_yo",
                          "flooded_01", "flooded_02", "dried_out_01", "dried_out_02", "hat_seen_all",
                          "any_level_returning_01", "any_level_returning_02", "any_level_returning_03",
                          demo_room_intro_key, playground_intro_key})
        out.push_back({k, 0, 3});
    // What the snail's own moments ask for through the player's hooks: idling, standing on a
    // corner, long silences and the glitch move.
    for (const char* k : {"idle_in_very_first_room", "filler_intro_after_silence", "using_glitch_first_time",
                          "using_glitch_2nd_time", "using_glitch_3rd_time", "using_glitch_4th_time"})
        out.push_back({k, 0, 3});
    // A positive count makes a family: this entry stands for idle_001, idle_002 and idle_003, and
    // the bare `idle` does not reach the expanded list. The count must cover the highest number a
    // caller can draw, or the variants above it would be missing there.
    out.push_back({"idle", 3, 3});
    out.push_back({"safe_on_block_corner", 2, 3});
    out.push_back({"standing_on_block_corner", 2, 3});
    out.push_back({"filler_when_no_talky", 6, 3});
    out.push_back({"filler_no_talky_crazy", 2, 3});
    out.push_back({"beating_level_finally", 2, 3});
    out.push_back({"beating_any_level", 3, 3});
    // The keys come straight from the `hat_comments` table, so a hat comment added there is listed
    // without an edit here. Each one is a fixed key, not a family.
    for (const HatComment& h : hat_comments) out.push_back({h.key, 0, 3});
    // The bosses' victory lines with their general fall-back, and the drone's gun thefts.
    for (const char* k : {"boss_splitty_victory", "boss_drone_victory", "boss_drone_victory_2nd_time", "boss_final_victory",
                          "boss_final_victory_2nd_time"})
        out.push_back({k, 0, 3});
    // Unlike the fixed victory keys above, the fall-back is a family and expands to
    // boss_victory_general_001 up to boss_victory_general_003.
    out.push_back({"boss_victory_general", 3, 3});
    out.push_back({"boss_drone_66_hp_left", 3, 3});
    out.push_back({"boss_drone_33_hp_left", 3, 3});
    // The final core's lines as it weakens, and the boss rooms' intros.
    out.push_back({"boss_final_75_hp_left", 3, 3});
    out.push_back({"boss_final_50_hp_left", 3, 3});
    // Each family has its own count, so neighbours that look alike can differ: this one runs to
    // _004, while the 75 and 50 families stop at _003. Copying a neighbour's count would lose the
    // last variant.
    out.push_back({"boss_final_25_hp_left", 4, 3});
    for (const char* k : {"levelstart_A10_boss", "levelstart_X11_bossP1intro", "levelstart_X12_bossP2intro",
                          "enter_final_boss_with_heart"})
        out.push_back({k, 0, 3});
    // The ball game: the rooms' intros, the basket's comments and the unicorn hat's pop.
    for (const char* k : {"basketball_intro", "basketball_tunnel", "basketball_tower", "hat_unicorn_ball_01",
                          "hat_unicorn_ball_02"})
        out.push_back({k, 0, 3});
    // The number follows the family name directly, so this gives basketball_basket_001 and
    // basketball_basket_002. Neither can collide with basketball_basket_again_001, although that
    // family's name begins with this one.
    out.push_back({"basketball_basket", 2, 3});
    out.push_back({"basketball_basket_trickshot", 3, 3});
    out.push_back({"basketball_basket_again", 5, 3});
    out.push_back({"basketball_wrong_direction", 3, 3});
    // The races: the rooms' intros and the popped squid.
    for (const char* k : {"levelstart_C05_racetutorial", "levelstart_C06_longrace", "levelstart_C09_dangerrace",
                          "levelstart_C12_shooterrace", "finding_the_pump"})
        out.push_back({k, 0, 3});
    out.push_back({"babysquid_dies", 2, 3});
    // The third chapter's underwater challenge rooms: their intros and triggers.
    for (const char* k : {"levelstart_C01_floatyplat", "levelstart_C02_underwaterspikes", "levelstart_C03_fishmania",
                          "levelstart_C07_bombs", "almost_there_underw_bombs", "levelstart_C10_shootdown",
                          "underw_shooter_down_secret", "underw_shooter_down_down", "levelstart_C11_piranhatower"})
        out.push_back({k, 0, 3});
    // The fourth chapter's challenge rooms: their intros.
    for (const char* k : {"levelstart_D02_jumpyjumpy", "levelstart_D05_bubbleplat", "levelstart_D08_flybubbles",
                          "levelstart_D09_bubbles", "levelstart_D10_jumpyenemies"})
        out.push_back({k, 0, 3});
    // The ball boss: its intros, the robot's charging, defending and battery comments, its defeat
    // and the room's own comments.
    for (const char* k : {"volleyball_boss", "volleyball_boss_rematch", "helpy_charging_explanation",
                          "helpy_destroyed_battery", "helpy_destroyed_skillshot", "helpy_destroyed",
                          "helpy_destroyed_again", "volleyball_death_first"})
        out.push_back({k, 0, 3});
    out.push_back({"helpy_charging", 3, 3});
    out.push_back({"helpy_fully_recharged", 4, 3});
    // The spelling is part of the key. The text table and the played list are both searched for
    // the exact string, so a spelling changed in this entry alone would list keys that no longer
    // match the ones asked for.
    out.push_back({"heply_charefending", 3, 3});
    out.push_back({"helpy_defends_shot", 3, 3});
    out.push_back({"helpy_battery_below25", 4, 3});
    out.push_back({"helpy_battery_below50", 3, 3});
    out.push_back({"helpy_batter_empty", 2, 3});
    out.push_back({"volleyball_dribbling", 3, 3});
    out.push_back({"volleyball_death_emptybat", 2, 3});
    // Stands for volleyball_death_001 to volleyball_death_004 and nothing else. The fixed key
    // `volleyball_death_first` and the `volleyball_death_emptybat` family need their own entries,
    // because a number put after this name cannot produce them.
    out.push_back({"volleyball_death", 4, 3});
    // Tower defence: the rooms' intros, the wave announcements, the turrets' changes and the boss's
    // defeat.
    for (const char* k : {"levelstart_D06_towerdefense", "levelstart_D07_towerdefense", "levelstart_D13_towerdefense",
                          "levelstart_D14_towerboss", "levelstart_X10_popthebubbles", "td_small_enemies_incoming",
                          "td_big_enemies_incoming", "td_jammer", "td_splash_turret", "td_sniper_turrent",
                          "td_normal_turret", "boss_td_victory"})
        out.push_back({k, 0, 3});
    // The rooms' own sequences: the tutorial and the skill test, the opening story scenes, the
    // first challenge room, the splitting boss, the low-jump room's secret way and the number
    // button and tip of the second room.
    for (const char* k : {"tutorialB_intro", "tutorialB_double-jump-01_A", "tutorialB_double-jump-01_B",
                          "tutorialB_double-jump-02", "tutorialB_double-jump-03", "tutorialB_goal",
                          "tutorialB_death_small-jump-01", "tutorialB_death_small-jump-02",
                          "tutorialB_death_small-jump-03", "tutorialB_death_small-jump-04",
                          "tutorialB_death_small-jump-05", "tutorialB_death_small-jump-06",
                          "tutorialB_death_small-jump-07", "tutorialB_death_small-jump-08",
                          "tutorialB_death_small-jump-09", "tutorialB_death_small-jump-10",
                          "tutorialB_death_small-jump-11", "tutorialB_death_small-jump-12",
                          "tutorialB_death_small-jump-13", "tutorialB_death_small-jump-14",
                          "tutorialB_victory-small-jump-instant", "tutorialB_victory-small-jump-early",
                          "tutorialB_victory-small-jump-normal", "tutorialB_victory-small-jump-late",
                          "tutorialB_before-skill-test", "rebooting_after_restart", "first_level_returning",
                          "first_level_secret_hunting", "speedrun_detected", "skill_test_level_again",
                          "tutorial_skill-test", "skill_test_after_leaving", "tutorial_skill-test-go",
                          "tutorial_skill-test-idle-in-start-01", "tutorial_skill-test-idle-in-start-02",
                          "tutorial_skill-test-run-01", "tutorial_skill-test-run-02", "tutorial_skill-test-run-03",
                          "tutorial_skill-test-run-04", "tutorial_skill-test-run-05", "tutorial_skill-test-run-06",
                          "tutorial_skill-test-run-07", "tutorial_skill-test-hole-01",
                          "tutorial_skill-test-hole-again-01", "tutorial_skill-test-hole-again-02",
                          "tutorial_skill-test-hole-again-03", "tutorial_skill-test-hole-02",
                          "tutorial_skill-test-hole-03", "tutorial_skill-test-double-jump",
                          "tutorial_skill-test-get-up-01", "tutorial_skill-test-get-up-02",
                          "tutorial_skill-test-percision", "tutorial_skill-test-before-goal-01",
                          "tutorial_skill-test-before-goal-02", "tutorial_test-difficulty:1",
                          "tutorial_test-difficulty:2", "tutorial_test-difficulty:3", "tutorial_test-difficulty:4",
                          "explaining_diff_names", "tutorial_test-difficulty-conclusion",
                          "tutorial_test-difficulty-conclusion-idle-01",
                          "tutorial_test-difficulty-conclusion-idle-02", "after_test_autodiff_off",
                          "story_intro-01", "story_intro-02", "story_intro-03", "story_intro-04", "story_intro-05",
                          "story_intro-06", "story_intro-07", "story_intro-08", "story_intro-09", "story_intro-10",
                          "story_after-intro-01", "story_after-intro-02", "story_after-intro-03",
                          "story_first-level-start", "death_first-level-00", "death_first-level-01",
                          "death_first-level-02", "extra_volley_tip", "secret_path_in_3rd_level",
                          "secret_path_in_3rd_level_unbeaten", "sbutton_hold", "sbutton_open_door",
                          "planless_in_2nd_level"})
        out.push_back({k, 0, 3});
    // The story rooms' lines: the evolution and history scenes, the repeating timeline, the nested
    // simulations and the brain, the room after the final boss with its stay, leave, heart and
    // after-fix lines, and the secret room after it.
    for (const char* k :
         {"story_evolution_01", "story_evolution_02", "story_evolution_03", "story_evolution_04", "story_evolution_05",
          "story_history_01", "story_history_02", "story_history_03", "story_history_04", "story_timeline_01",
          "story_timeline_02", "story_timeline_03", "story_timeline_04", "story_timeline_05", "story_timeline_06",
          "story_timeline_07", "story_timeline_08", "story_timeline_09", "story_timeline_10", "story_afterboss_teaser",
          "story_afterboss_stay_01", "story_afterboss_stay_02", "story_afterboss_stay_03", "story_afterboss_stay_04",
          "story_afterboss_stay_05", "story_afterboss_stay_06", "story_afterboss_stay_07", "story_afterboss_stay_08",
          "story_afterboss_stay_09", "stay_with_squid_reward", "stay_with_squid_reward2", "story_afterboss_leave_01",
          "story_afterboss_leave_02", "story_afterboss_leave_03", "story_afterboss_leave_04", "story_afterboss_leave_05",
          "story_afterboss_leave_06", "story_afterboss_leave_07", "afterfix_teaser", "afterfix_thankyou",
          "afterfix_thankyou_2", "afterfix_bye_01", "afterfix_bye_02", "afterfix_bye_03", "afterfix_bye_04",
          "in_front_of_squid_with_heat_01", "in_front_of_squid_with_heat_02", "destroyed_squid_underwater",
          "leave_with_squids_heart", "leave_with_squids_heart_dropped", "secafboss_01", "secafboss_afterread_01",
          "secafboss_return_w_heart", "secafboss_afterread_02", "secafboss_afterread_03", "take_squids_heart_wayup",
          "nestedsim_brain-room_01", "brainroom_underwater", "nestedsim_nested-sim_01", "nestedsim_nested-sim_02", "nestedsim_nested-sim_03"})
        out.push_back({k, 0, 3});
    // The rooms' death packages and hint regions: the bosses' near misses, the glitched chapter and
    // its bar, the final boss, spikes used as a restart, lasers, the last steps before an exit, the
    // corners that lead nowhere and the things out of reach.
    for (const char* k : {"bartender_first_death", "bartender_death", "death_pointlessarea_again",
                          "narrow_laser_path_enter", "death_narrow_laser_path_001", "death_narrow_laser_path_002",
                          "try_to_reach_01", "cant_reach_button", "cant_reach_exp_disco_water"})
        out.push_back({k, 0, 3});
    out.push_back({"boss_dance_death_close", 2, 3});
    out.push_back({"boss_dance_death", 3, 3});
    out.push_back({"boss_water_endofroad", 3, 3});
    out.push_back({"boss_water_death_endofroad", 2, 3});
    out.push_back({"boss_water_death_early", 4, 3});
    out.push_back({"boss_td_halfway_full", 2, 3});
    out.push_back({"boss_td_almostthere", 2, 3});
    // Padding keeps the width fixed past nine: number 9 gives death_chapterX_009 and number 10
    // gives death_chapterX_010, so the eleven keys have the same length and sort in number order.
    out.push_back({"death_chapterX", 11, 3});
    out.push_back({"boss_squid_low_death", 5, 3});
    out.push_back({"death_finalboss", 15, 3});
    out.push_back({"death_resetbyselfkill", 4, 3});
    out.push_back({"death_fallintolasers", 3, 3});
    out.push_back({"death_almostthere", 16, 3});
    out.push_back({"death_almostthere_again", 7, 3});
    // This is a family of four, while `death_pointlessarea_again` in the table above is a fixed
    // key. Giving that one variants would mean moving it out of the table, and its first key would
    // then end in `_001`.
    out.push_back({"death_pointlessarea", 4, 3});
    // Squid's secret presentation.
    for (const char* k : {"squids_pres_room_intro", "squids_pres_room_2nd_time", "squids_pres_room_DontMess"})
        out.push_back({k, 0, 3});
    // The only literal entry with two digits: it expands to squids_pres_room_01 up to
    // squids_pres_room_14. A width of 3 would produce squids_pres_room_001, which is a different
    // key.
    out.push_back({"squids_pres_room", 14, 2});
    // The staged movement tutorial.
    for (const char* k : {"tutorial_intro", "tutorial_input:non-so-far-01", "tutorial_input:non-so-far-02",
                          "tutorial_input:non-so-far-03", "tutorial_input:non-so-far-04",
                          "tutorial_input:whobble-stick", "tutorial_input:only-after_command",
                          "tutorial_input:non-so-far-finally", "tutorial_double-jump",
                          "tutorial_double-jump:already-done", "tutorial_double-jump:already-done-a-lot",
                          "tutorial_double-jump:not-yet", "tutorial_double-jump:waiting-01",
                          "tutorial_double-jump:waiting-02", "tutorial_vary-hight-00", "tutorial_vary-hight-01",
                          "tutorial_vary-hight-02", "tutorial_vary-hight-03", "tutorial_vary-hight-04",
                          "tutorial_vary-hight-done", "tutorial_low-hight-01", "tutorial_low-hight-02",
                          "tutorial_low-hight-03", "tutorial_low-hight-04", "tutorial_after-basics",
                          "tutorial_after-basics-wait-01", "tutorial_after-basics-wait-02"})
        out.push_back({k, 0, 3});
    // The order of these calls is the order of the result, so entries appended after the last one
    // leave the positions of the earlier keys unchanged.
    out.push_back({"boss_splitty_death_close", 3, 3});
    out.push_back({"boss_splitty_death_floor", 3, 3});
    out.push_back({"boss_splitty_death", 4, 3});
    return out;
}

// Turns the catalogue into plain keys. The entry {"babysquid_dies", 2, 3} becomes
// babysquid_dies_001 and babysquid_dies_002, while {"squid_yo", 0, 3} stays squid_yo.
std::vector<std::string> voice_line_keys() {
    std::vector<std::string> keys;
    auto add = [&keys](const std::string& k) {
        // The linear search keeps the first occurrence and the catalogue order, which a sorted set
        // would lose. It compares each new key with those already kept, so the cost grows with the
        // square of the list; hold on to the result instead of calling this every frame.
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    };
    for (const VoiceKeyEntry& e : voice_key_catalogue()) {
        if (e.count <= 0) add(e.key);
        // Numbers start at 1 and include the count, the same range `random_family` draws from.
        // With a count of zero or less the loop does not run, so an entry yields either its bare
        // key or its variants, not both.
        for (int n = 1; n <= e.count; ++n) add(voice_variant_key(e.key, n, e.digits));
    }
    return keys;
}

}  // namespace vk
