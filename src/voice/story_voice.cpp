/*
 * Runs the spoken scenes of the story rooms and ties them to doors, drones, music and the level of
 * light suffering. Scenes work from step: most wait for silence, count wait_timer and then try
 * their keys, while regions answer numbered operations. Progress through a list of lines is not
 * kept as an index; the keys are tried in order and the first one accepted wins. The heart, the
 * equipped hat and the room's beaten state choose between sets of lines or remove a region
 * altogether. Plain regions with a single line come from a table.
 */
#include "voice/story_voice.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/music.hpp"
#include "core/room_transition.hpp"
#include "core/seams.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"
#include "styling/backgrounds.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/sequence_support.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

constexpr int heart_hat = 7;

bool heart_worn(Game& g) { return g.state<Globals>().save_equipped_hat == heart_hat; }
bool heart_fixed(Game& g) { return g.state<Globals>().save_heart_fixed; }

template <class Play>
bool first_that_plays(std::initializer_list<const char*> keys, Play play) {
    // The order in the braces is the order of the story. If the first key returns false the second
    // is tried, and nothing after the first success is touched; false means that every key was
    // refused.
    for (const char* k : keys)
        if (play(k)) return true;
    return false;
}

bool play3(Game& g, const char* k) { return aivl_play(g, k, 3); }
// Same level as play3, but through the queue call; the regions use it where a line may have to
// follow another.
bool queue3(Game& g, const char* k) { return aivl_play_queue(g, k, 3); }

void light_pain_music(Game& g) { create_named(g, "music_LightPain", 0, 0, "FadeOutIn"); }

// The plain regions of the story rooms.
constexpr StoryKeyRegion key_regions[] = {
    {"aivl_t_nested_sim_1", "nestedsim_nested-sim_01", 1, 20},
    {"aivl_t_nested_sim_2", "nestedsim_nested-sim_02", 0, 20},
    {"aivl_t_story_evolution_1", "story_evolution_01", 0, 20},
    {"aivl_t_story_evolution_2", "story_evolution_02", 0, 20},
    {"aivl_t_story_evolution_3", "story_evolution_03", 0, 20},
    {"aivl_t_story_evolution_4", "story_evolution_04", 0, 2},
    {"aivl_t_story_history_1", "story_history_01", 0, 20},
};

// One class for each table row, so each row can be registered as a kind of its own. The pointer
// into the constant table stays valid for the whole run.
template <int N>
class keyed_story_region : public aivl_story_key_region {
public:
    keyed_story_region() {
        spec = &key_regions[N];
        // Set in the constructor, so the row's delay is in place before the instance's first step.
        into_trigger_delay = spec->into_delay;
    }
};

// Expands to one add call for each index, so a new table row is registered without any change
// here.
template <int... N>
void register_key_regions(KindRegistry& k, std::integer_sequence<int, N...>) {
    (k.add<keyed_story_region<N>, aivl_story_key_region>(key_regions[N].kind), ...);
}

}  // namespace

// ---------------------------------------------------------------- start scripts

void start_light_suffering(Game& g) {
    // In a room of another type neither the suffering nor the music changes. The silent variant
    // below skips this test.
    if (level_dat_get_type(g, g.room()) != 1) return;
    start_light_suffering_silent(g);
}

void start_light_suffering_silent(Game& g) {
    // Goes to the full value at once, while aivl_s_intro_5 raises it by 0.01 a step.
    light_suffering(g) = 1;
    light_pain_music(g);
}

void story_launch_drones(Game& g) {
    each_named(g, "human_kill_drone", [](Instance& d) { d.visible = true; });
}

// ---------------------------------------------------------------- the opening scenes

void aivl_s_intro_1::create() {
    // Ends lines still alive when the scene begins; otherwise step would wait for them before
    // counting.
    game().each<aivl_parent>([](aivl_parent& l) { l.instance_destroy(); });
}

void aivl_s_intro_1::step() {
    Game& g = game();
    if (voice_line_playing(g)) return;
    // Counts silent steps in total: a line pauses the count but does not clear it. Once past 240,
    // the line is tried on every silent step.
    wait_timer += 1;
    if (wait_timer > 240) play3(g, "story_intro-01");
}

void aivl_s_intro_2::step() {
    // This scene only counts; its own step plays nothing.
    if (!voice_line_playing(game())) wait_timer += 1;
}

void aivl_s_intro_3::step() {
    Game& g = game();
    if (voice_line_playing(g)) {
        // Any line clears the count, so more than 120 silent steps in a row are needed before the
        // key is tried.
        wait_timer = 0;
        return;
    }
    wait_timer += 1;
    if (wait_timer > 120) play3(g, "story_intro-03");
}

void aivl_s_intro_4::step() {
    Game& g = game();
    if (voice_line_playing(g)) {
        wait_timer = 0;
        return;
    }
    wait_timer += 1;
    // As each line resets the count, more than 60 silent steps lie before every one of the three,
    // not just before the first.
    if (wait_timer > 60)
        first_that_plays({"story_intro-05", "story_intro-06", "story_intro-07"}, [&g](const char* k) { return play3(g, k); });
}

void aivl_s_intro_5::step() {
    Game& g = game();
    // Done once, on the first step: a room beaten before has its doors removed at once, without
    // waiting for the lines.
    if (!looked_at_room) {
        looked_at_room = true;
        if (room_beaten(g)) remove_manual_doors(g);
    }
    // Stands before the check for a playing line, so the suffering keeps rising while Squid talks.
    // From 0 it takes about 100 steps to reach the cap of 1.
    if (activate_torture) light_suffering(g) = std::min(1.0, light_suffering(g) + 0.01);
    if (voice_line_playing(g)) return;
    // The same keys as in aivl_s_intro_4, tried here without a wait, so any of them still accepted
    // comes before the later lines.
    first_that_plays({"story_intro-05", "story_intro-06", "story_intro-07"}, [&g](const char* k) { return play3(g, k); });
    wait_timer += 1;
    if (wait_timer <= 30) return;
    play3(g, "story_intro-08");
    // The ramp and the music start only if this very line is accepted, which keeps them together
    // with it.
    if (play3(g, "story_intro-09")) {
        activate_torture = true;
        light_pain_music(g);
    }
    play3(g, "story_intro-10");
    // Tells whether one of the tries above has started a line. If so, the wait begins anew; if all
    // is still silent, the lines are used up and the scene can end.
    if (voice_line_playing(g)) {
        wait_timer = 0;
    } else if (!room_beaten(g)) {
        // Marked as beaten before the fade is asked for. On later steps room_beaten is then true,
        // so they remove the doors instead of starting the fade again.
        level_dat_set_beaten_on_diff(g, g.room(), g.state<Globals>().save_difficulty);
        fade_to_room(g, g.room_id("S_06_can_you_stop_it"));
    } else {
        remove_manual_doors(g);
    }
}

void aivl_s_after_intro::step() {
    Game& g = game();
    // Once past its wait each line follows as soon as the one before has ended.
    if (voice_line_playing(g)) return;
    // With the heart fixed the doors open on the first silent step, without the wait or the three
    // lines.
    if (heart_fixed(g)) open_manual_doors(g);
    wait_timer += 1;
    if (wait_timer > 30)
        first_that_plays({"story_after-intro-01", "story_after-intro-02", "story_after-intro-03"},
                         [&g](const char* k) { return play3(g, k); });
    // Otherwise the doors open once the last of the three lines is on record. Repeating this on
    // later steps changes nothing.
    if (aivl_has_played(g, "story_after-intro-03")) open_manual_doors(g);
}

void aivl_t_intro_2::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // The answer is not used: the figures below change even when the line is refused.
    play3(g, "story_intro-02");
    // The human figures take on the AI's colours.
    each_named(g, "humanoid", [](Instance& h) { set_field(h, "a2", Value(0.001)); });
}

void aivl_t_intro_3::user(int n) {
    if (n == 0) play3(game(), "story_intro-04");
}

// ---------------------------------------------------------------- brain, simulations, evolution, history

void aivl_story_key_region::user(int n) {
    // The checks for a missing row and an empty key come first, so a plain aivl_story_key_region
    // without a row does nothing.
    if (spec && n == spec->operation && *spec->key) queue3(game(), spec->key);
}

void aivl_t_nested_sim_brain_room::user(int n) {
    if (n != 0) return;
    Game& g = game();
    queue3(g, g.state<Globals>().underwater ? "brainroom_underwater" : "nestedsim_brain-room_01");
}

void aivl_t_nested_sim_3::user(int n) {
    if (n != 0) return;
    Game& g = game();
    queue3(g, "nestedsim_nested-sim_03");
    // Not tied to the line: suffering and music start on entering, even if the line is refused and
    // whatever the room's type.
    light_suffering(g) = 1;
    light_pain_music(g);
}

void aivl_t_story_evolution_5::step() {
    Game& g = game();
    // The rumble fades by a tenth each step but not below half the suffering. At suffering 1 a
    // rumble of 1 goes 0.9, 0.81, 0.729 and so on, and then holds at 0.5.
    if (player* p = g.first<player>()) p->gamepad_rumble = std::max(p->gamepad_rumble * 0.9, light_suffering(g) * 0.5);
    // This override replaces the parent's step, so it has to call it to keep the region itself
    // working.
    aivl_trigger_parent::step();
}

void aivl_t_story_evolution_5::user(int n) {
    // The start script is handed over with the line. It does nothing outside rooms of type 1, and
    // a refused line has no fallback here.
    if (n == 0) aivl_play_ext(game(), "story_evolution_05", start_light_suffering, {}, 3, vl_interrupt_queue, false);
}

void aivl_t_story_history_2::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // The drones are handed over as the line's script; if the line is refused they are shown
    // directly, so the scene goes on either way.
    if (!aivl_play_ext(g, "story_history_02", story_launch_drones, {}, 3, vl_interrupt_queue, false))
        story_launch_drones(g);
    // Removes the region after its first use, so the drones are launched once per instance.
    instance_destroy();
}

void aivl_t_story_history_3::user(int n) {
    if (n != 0) return;
    Game& g = game();
    queue3(g, "story_history_03");
    // The suffering belongs to the second of the two queued lines, with the same direct start if
    // that line is refused.
    if (!aivl_play_ext(g, "story_history_04", start_light_suffering_silent, {}, 3, vl_interrupt_queue, false))
        start_light_suffering_silent(g);
    instance_destroy();
}

// ---------------------------------------------------------------- the timeline

void aivl_D_timeline::create() {
    // In a beaten room the timeline has nothing left to tell and takes its manual doors no
    // further.
    if (room_beaten(game())) instance_destroy();
}

void aivl_D_timeline::step() {
    Game& g = game();
    if (has_played_intro) return;
    auto queue = [&g](const char* k) { return queue3(g, k); };
    // One instance queues at most one line, so the story moves on by a line per visit. While this
    // first line is accepted, the doors stay as they are.
    if (queue("story_timeline_01")) {
        has_played_intro = true;
        return;
    }
    // Reached only when the opening line was refused; from then on the way is free, whether or not
    // another line follows.
    remove_manual_doors(g);
    if (first_that_plays({"story_timeline_02", "story_timeline_03", "story_timeline_04"}, queue)) {
        has_played_intro = true;
        return;
    }
    // The later lines belong to a return from that room and wait for the transition to finish.
    // has_played_intro stays false here, so the test is repeated on the next step.
    if (!came_from_room(g, "S_14_repeat_history") || g.exists<level_transition>()) return;
    if (first_that_plays({"story_timeline_05", "story_timeline_06", "story_timeline_07", "story_timeline_08",
                          "story_timeline_09", "story_timeline_10"},
                         queue))
        has_played_intro = true;
}

// ---------------------------------------------------------------- after the final boss

namespace {

void open_afterboss_walls(Game& g) {
    each_named(g, "wall_afterboss", [](Instance& w) { w.user(0); });
}

bool first_afterboss_wall_opening(Game& g) {
    Instance* w = first_named(g, "wall_afterboss");
    // With no wall in the room the answer is false, and the field is not read.
    return w && field_bool(*w, "opening");
}

bool secret_after_boss_unlocked(Game& g) { return level_dat_get_unlocked(g, g.room_id("S_15_after_final_bossSecr")); }

}  // namespace

void aivl_t_story_after_boss_teaser::user(int n) {
    if (n != 0) return;
    Game& g = game();
    aivl_play_interrupt(g, heart_fixed(g) ? "afterfix_teaser" : "story_afterboss_teaser", 3);
}

void aivl_t_story_after_boss_stay::user(int n) {
    Game& g = game();
    if (n == 0) {
        // On entering, the walls open again for a snail that has had the reward line or has
        // unlocked the secret room, unless the heart is fixed.
        if ((aivl_has_played(g, "stay_with_squid_reward") || secret_after_boss_unlocked(g)) && !heart_fixed(g))
            open_afterboss_walls(g);
        return;
    }
    if (n != 1) return;
    if (voice_line_playing(g)) return;
    // Counts only operations during silence, so the length of a line does not shorten the wait for
    // the next.
    saytimer += 1;
    if (heart_fixed(g)) {
        play3(g, "afterfix_thankyou");
        // saytimer is not cleared on this branch, so it measures the whole silent stay; the second
        // thanks needs more than 180.
        if (saytimer > 180) play3(g, "afterfix_thankyou_2");
        return;
    }
    // The pauses grow by 60 each time: the first try comes at count 61, the next at 121, then at
    // 181.
    if (saytimer <= (1 + saidlines) * 60) return;
    // Counts the tries, not the lines: the pause grows even when everything below is refused.
    saidlines += 1;
    saytimer = 0;
    auto play = [&g](const char* k) { return play3(g, k); };
    // Lines for the worn heart come first; once both are refused, the ordinary ones below get
    // their turn.
    if (heart_worn(g) && first_that_plays({"in_front_of_squid_with_heat_01", "in_front_of_squid_with_heat_02"}, play))
        return;
    if (g.state<Globals>().underwater && play("destroyed_squid_underwater")) return;
    // Once the secret room is unlocked, the persuading lines and the reward are left out.
    if (secret_after_boss_unlocked(g)) return;
    if (first_that_plays({"story_afterboss_stay_01", "story_afterboss_stay_02", "story_afterboss_stay_03",
                          "story_afterboss_stay_04", "story_afterboss_stay_05", "story_afterboss_stay_06",
                          "story_afterboss_stay_07", "story_afterboss_stay_08", "story_afterboss_stay_09"},
                         play))
        return;
    // Reached when all nine stay lines are refused. The walls open only together with an accepted
    // reward line; if the first wall is already opening, or the line is refused, the closing line
    // below is tried instead.
    if (!first_afterboss_wall_opening(g) && play("stay_with_squid_reward")) {
        open_afterboss_walls(g);
        return;
    }
    play("stay_with_squid_reward2");
}

void aivl_t_story_after_boss_leave::create() {
    // Splits the leave regions: this one goes when the heart is worn, the two heart regions go
    // when it is not. The choice is made at creation, so a later change of hat does not bring the
    // others back.
    if (heart_worn(game())) instance_destroy();
}

void aivl_t_story_after_boss_leave::user(int n) {
    Game& g = game();
    // Operation 1 can repeat, so each silent moment moves on to the next accepted line.
    if (n != 1 || voice_line_playing(g)) return;
    auto play = [&g](const char* k) { return play3(g, k); };
    if (!heart_fixed(g))
        first_that_plays({"story_afterboss_leave_01", "story_afterboss_leave_02", "story_afterboss_leave_03",
                          "story_afterboss_leave_04", "story_afterboss_leave_05", "story_afterboss_leave_06",
                          "story_afterboss_leave_07"},
                         play);
    else
        first_that_plays({"afterfix_bye_01", "afterfix_bye_02", "afterfix_bye_03", "afterfix_bye_04"}, play);
}

void aivl_t_story_after_boss_leave_heart1::create() {
    if (!heart_worn(game())) instance_destroy();
}

void aivl_t_story_after_boss_leave_heart1::user(int n) {
    if (n == 1) aivl_play_interrupt(game(), "leave_with_squids_heart", 3);
}

void aivl_t_story_after_boss_leave_heart2::create() {
    if (!heart_worn(game())) instance_destroy();
}

void aivl_t_story_after_boss_leave_heart2::user(int n) {
    if (n != 1) return;
    Game& g = game();
    // Cleared before the spawn, which receives only the game and can learn of the change only from
    // its state. From here on heart_worn is false.
    g.state<Globals>().save_equipped_hat = -1;
    world_seam(g).spawn_correct_hat(g);
    queue3(g, "leave_with_squids_heart_dropped");
}

void aivlt_secafboss_01::user(int n) {
    // The key is a registered field of the instance, so several regions of this kind can carry
    // different lines.
    if (n == 0 && !heart_worn(game())) aivl_play_queue(game(), vl_keyword, 3);
}

void aivlt_secafboss_02::user(int n) {
    Game& g = game();
    if (n == 0) {
        if (!heart_worn(g)) queue3(g, "secafboss_afterread_02");
    } else if (n == 1 && !voice_line_playing(g)) {
        // Counts down only while no line plays. Once it reaches 0 it stays there or below, so the
        // line is tried on every further silent operation, except while the heart is worn.
        delay -= 1;
        if (delay <= 0 && !heart_worn(g)) queue3(g, "secafboss_afterread_03");
    }
}

void aivlt_secafboss_03::user(int n) {
    if (n == 0 && heart_worn(game())) queue3(game(), "take_squids_heart_wayup");
}

// ---------------------------------------------------------------- registration

void register_story_voice(Game& g) {
    // Parent kinds come before the kinds that name them: aivl_story_scene before the scenes,
    // aivl_story_key_region before its table rows. wait_timer is registered once, on the common
    // scene parent.
    KindRegistry& k = g.kinds;
    k.add<aivl_story_scene>("aivl_story_scene");
    k.field("wait_timer", &aivl_story_scene::wait_timer);
    k.add<aivl_s_intro_1, aivl_story_scene>("aivl_s_intro_1");
    k.add<aivl_s_intro_2, aivl_story_scene>("aivl_s_intro_2");
    k.add<aivl_s_intro_3, aivl_story_scene>("aivl_s_intro_3");
    k.add<aivl_s_intro_4, aivl_story_scene>("aivl_s_intro_4");
    k.add<aivl_s_intro_5, aivl_story_scene>("aivl_s_intro_5");
    k.field("activate_torture", &aivl_s_intro_5::activate_torture);
    k.add<aivl_s_after_intro, aivl_story_scene>("aivl_s_after_intro");
    k.add<aivl_t_intro_2, aivl_trigger_parent>("aivl_t_intro_2");
    k.add<aivl_t_intro_3, aivl_trigger_parent>("aivl_t_intro_3");
    k.add<aivl_story_key_region, aivl_trigger_parent>("aivl_story_key_region");
    // The count is taken from the table itself, so indices and rows cannot get out of step.
    register_key_regions(k, std::make_integer_sequence<int, static_cast<int>(std::size(key_regions))>());
    k.add<aivl_t_nested_sim_brain_room, aivl_trigger_parent>("aivl_t_nested_sim_brain_room");
    k.add<aivl_t_nested_sim_3, aivl_trigger_parent>("aivl_t_nested_sim_3");
    k.add<aivl_t_story_evolution_5, aivl_trigger_parent>("aivl_t_story_evolution_5");
    k.add<aivl_t_story_history_2, aivl_trigger_parent>("aivl_t_story_history_2");
    k.add<aivl_t_story_history_3, aivl_trigger_parent>("aivl_t_story_history_3");
    k.add<aivl_D_timeline>("aivl_D_timeline");
    k.field("has_played_intro", &aivl_D_timeline::has_played_intro);
    k.add<aivl_t_story_after_boss_teaser, aivl_trigger_parent>("aivl_t_story_after_boss_teaser");
    k.add<aivl_t_story_after_boss_stay, aivl_trigger_parent>("aivl_t_story_after_boss_stay");
    k.field("saytimer", &aivl_t_story_after_boss_stay::saytimer);
    k.field("saidlines", &aivl_t_story_after_boss_stay::saidlines);
    k.add<aivl_t_story_after_boss_leave, aivl_trigger_parent>("aivl_t_story_after_boss_leave");
    k.add<aivl_t_story_after_boss_leave_heart1, aivl_trigger_parent>("aivl_t_story_after_boss_leave_heart1");
    k.add<aivl_t_story_after_boss_leave_heart2, aivl_trigger_parent>("aivl_t_story_after_boss_leave_heart2");
    k.add<aivlt_secafboss_01, aivl_trigger_parent>("aivlt_secafboss_01");
    k.field("vl_keyword", &aivlt_secafboss_01::vl_keyword);
    k.add<aivlt_secafboss_02, aivl_trigger_parent>("aivlt_secafboss_02");
    k.field("delay", &aivlt_secafboss_02::delay);
    k.add<aivlt_secafboss_03, aivl_trigger_parent>("aivlt_secafboss_03");
}

}  // namespace vk
