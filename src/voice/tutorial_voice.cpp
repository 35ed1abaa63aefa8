/*
 * Speaks Squid's lines in the tutorial rooms and runs the logic tied to them: region prompts, the
 * timed skill test, the results room and a staged movement lesson. The skill test turns its race
 * time into `measured_difficulty` in Globals, which the results room reads, announces and may
 * store in the save. The movement lesson is a chain of instances, each replacing itself with the
 * next, that share movement totals through TutorialSums. Much of the code asks for a line every
 * frame and relies on a key that has already been played being refused, so the return value of a
 * play call often decides what happens next.
 */
#include "voice/tutorial_voice.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/maths.hpp"
#include "core/save_game.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"
#include "styling/levelstyler.hpp"
#include "voice/sequence_support.hpp"
#include "voice/voice_player.hpp"
#include "voice/win_start_comments.hpp"

namespace vk {

namespace {

constexpr const char* squid_reset_room = "InBrain_Controlroom";

// Passes true as the last argument, where aivl_t_intro passes false, so the callers limit
// repetition themselves: the jump tips by `tip_timeout`, the skill test by `played_opening`.
bool play_repeatable(Game& g, const char* key, int mode) {
    return aivl_play_ext(g, key, {}, {}, 3, mode, true);
}

// Lines tried in order in one frame, at importance 3: the first that plays ends the list.
template <class Play>
bool first_that_plays(std::initializer_list<const char*> keys, Play play) {
    for (const char* k : keys)
        if (play(k)) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- the first room

void aivl_very_first_level::step() {
    Game& g = game();
    // One attempt per instance, made on the first silent frame; the flag is set whether or not a
    // comment comes of it. Arriving from the reset room skips it, as user() has its own line for
    // that case.
    if (tried_commenting_on_hats || came_from_room(g, squid_reset_room)) return;
    if (voice_line_playing(g)) return;
    try_commenting_on_player_hats(g);
    tried_commenting_on_hats = true;
}

void aivl_very_first_level::user(int n) {
    Game& g = game();
    if (n == 0) {
        voice_override(g) = true;
    } else if (n == 1) {
        if (came_from_room(g, squid_reset_room)) {
            aivl_play_queue(g, "rebooting_after_restart", 3);
        } else if (room_beaten(g) && aivl_has_played(g, "tutorialB_intro")) {
            // The hint about the secret is queued only behind an accepted returning line, and only
            // while the shortcut level is still locked.
            if (aivl_play_queue(g, "first_level_returning", 3) &&
                !level_dat_get_unlocked(g, g.room_id("T_01_secret_shortcut")))
                aivl_play_queue(g, "first_level_secret_hunting", 3);
        }
    }
}

// ---------------------------------------------------------------- the tutorial regions

void aivl_t_intro::user(int n) {
    if (n == 1) aivl_play_ext(game(), "tutorialB_intro", ai_rep_to_screen_center, {}, 3, vl_interrupt_replace, false);
}

void aivl_t_intro_get_up::user(int n) {
    if (n != 1) return;
    Game& g = game();
    // Each accepted line sets the timer back to 0, so the waits add up: the first comes after 240
    // frames, the second 480 frames after that, the third 840 later still. A line already played
    // is refused and the test falls through to the next.
    if ((in_trigger_time > 240 && aivl_play(g, "tutorialB_double-jump-01", 3)) ||
        (in_trigger_time > 480 && aivl_play(g, "tutorialB_double-jump-02", 3)) ||
        (in_trigger_time > 840 && aivl_play(g, "tutorialB_double-jump-03", 3)))
        in_trigger_time = 0;
}

void aivl_impossible_jump1::step() {
    // Counts down in every step, whether or not the snail is in the region, so the pause between
    // tips also runs while the player is elsewhere. The base step must still be called to keep the
    // region working.
    tip_timeout -= 1;
    aivl_trigger_parent::step();
}

void aivl_impossible_jump1::user(int n) {
    if (n != 0) return;
    Game& g = game();
    if (room_beaten(g) || tip_timeout > 0) return;
    const long long deaths = room_deaths(g);
    // The first tip needs at least 8 deaths and then blocks further tips for 1800 frames.
    // Returning here keeps the stronger tip below from following in the same entry, even when the
    // death count is already past 25.
    if (!tip1_given && deaths > 7 && play_repeatable(g, "tutorialB_double-jump-01_B", vl_interrupt_drop)) {
        tip_timeout = 1800;
        tip1_given = true;
        return;
    }
    // From 26 deaths on the tip has two parts, the second queued behind the first, and can come
    // again once 4200 frames have passed.
    if (deaths > 25 && play_repeatable(g, "tutorialB_double-jump-01_A", vl_interrupt_drop)) {
        tip_timeout = 4200;
        play_repeatable(g, "tutorialB_double-jump-01_B", vl_interrupt_queue);
    }
}

static std::string low_jump_death_key(int n) {
    // Two digits with a leading zero: 1 gives "tutorialB_death_small-jump-01" and 14 ends in
    // "-14". The longest key used here takes 29 characters, well within the buffer.
    char buf[48];
    std::snprintf(buf, sizeof buf, "tutorialB_death_small-jump-%02d", n);
    return buf;
}

void aivl_t_low_jump::step() {
    if (!voice_line_playing(game())) aivl_play(game(), "tutorialB_goal", 3);
}

void aivl_t_low_jump::user(int n) {
    if (n != 0) return;
    // Takes the first of the fourteen lines that is accepted. Played ones are refused, so repeated
    // events walk through the list in order and then fall silent.
    for (int i = 1; i <= 14; ++i)
        if (aivl_play_interrupt(game(), low_jump_death_key(i), 3)) return;
}

void aivl_t_low_jump_sucess::user(int n) {
    if (n != 1) return;
    const long long d = room_deaths(game());
    // No deaths is instant, 1 to 7 early, 8 to 10 normal, 11 or more late.
    const char* key = d == 0  ? "tutorialB_victory-small-jump-instant"
                      : d <= 7  ? "tutorialB_victory-small-jump-early"
                      : d <= 10 ? "tutorialB_victory-small-jump-normal"
                                : "tutorialB_victory-small-jump-late";
    aivl_play_interrupt(game(), key, 3);
}

void aivl_t_before_test::user(int n) {
    if (n == 1) aivl_play(game(), "tutorialB_before-skill-test", 3);
}

// ---------------------------------------------------------------- the skill test

int skill_test_difficulty(double race_frames) {
    // A faster run gives a higher difficulty. The limits are exclusive: 699 frames give 3, 700
    // give 2, 1000 give 1, and 1700 or more give 0.
    if (race_frames < 700) return 3;
    if (race_frames < 1000) return 2;
    if (race_frames < 1700) return 1;
    return 0;
}

void aivl_p_skill_test::create() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    dont_perform_skill_test = room_beaten(g);
    // The start line is spoken on every visit.
    list_remove_value(gl.save_played_locakeys, std::string("tutorial_skill-test-go"));
    // Arriving through the level select does not count as speedrunning, however low the timer is.
    // The flag is set even if the line is refused.
    if (gl.save_speedrun_timer_game < 55 && !came_from_room(g, "level_select")) {
        aivl_play_interrupt(g, "speedrun_detected", 3);
        gl.player_seems_to_be_speedrunning = true;
    }
}

void aivl_p_skill_test::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (!first_frame_done) {
        first_frame_done = true;
        // A beaten room runs no test: the doors open and the voice regions are removed so that
        // none comments on the run. The value -10 lies outside 0 to 3, which makes the results
        // room skip its announcement. The return is needed because the code below would overwrite
        // it with a measured value.
        if (dont_perform_skill_test) {
            aivl_play(g, "skill_test_level_again", 3);
            instance_destroy();
            open_manual_doors(g);
            g.each<aivl_trigger_parent>([](aivl_trigger_parent& r) { r.instance_destroy(); });
            gl.measured_difficulty = -10;
            return;
        }
    }
    // Counted before the silence check below, so the race clock keeps running while Squid talks.
    // The result is rewritten every frame, starting at 3 and dropping as time passes; whatever the
    // last frame in this room wrote is what the results room gets.
    if (race_started) measure_time += 1;
    gl.measured_difficulty = skill_test_difficulty(measure_time);

    if (voice_line_playing(g)) return;
    // Only silent frames count, and the timer is not set back here, so the limits below are total
    // silence since the room began.
    wait_timer += 1;

    // The first visit gets the full opening. When that key is refused as already played, the
    // repeatable line for a return takes its place, once per instance.
    if (aivl_play(g, "tutorial_skill-test", 3)) played_opening = true;
    else if (!played_opening && play_repeatable(g, "skill_test_after_leaving", vl_interrupt_drop)) played_opening = true;

    // The race begins in the one frame in which the go line is accepted, so music, doors, clock
    // and arrows start together. create() has taken this key off the played list, which lets it
    // happen again on a later visit.
    if (aivl_play(g, "tutorial_skill-test-go", 3)) {
        create_named(g, "music_shooter", 0, 0, "FadeOutIn");
        open_manual_doors(g);
        race_started = true;
        each_named(g, "race_arrow", [](Instance& a) { set_field(a, "enabled", Value(true)); });
    }

    player* p = g.first<player>();
    // Without a player this is false, and the running lines are used.
    const bool at_start = p && p->x < 700;
    if (at_start) {
        if (wait_timer > 300) aivl_play(g, "tutorial_skill-test-idle-in-start-01", 3);
        if (wait_timer > 600) aivl_play(g, "tutorial_skill-test-idle-in-start-02", 3);
    } else {
        if (wait_timer > 300) aivl_play(g, "tutorial_skill-test-run-01", 3);
        if (wait_timer > 600) aivl_play(g, "tutorial_skill-test-run-02", 3);
    }
    static constexpr const char* later[] = {"tutorial_skill-test-run-03", "tutorial_skill-test-run-04",
                                            "tutorial_skill-test-run-05", "tutorial_skill-test-run-06",
                                            "tutorial_skill-test-run-07"};
    // The limits are 900, 1200, 1500, 1800 and 2100 silent frames.
    for (int i = 0; i < 5; ++i)
        if (wait_timer > 900 + 300 * i) aivl_play(g, later[i], 3);
}

void aivl_t_skill_test_in_hole::user(int n) {
    Game& g = game();
    auto play = [&g](const char* k) { return aivl_play(g, k, 3); };
    if (n == 0) {
        // The first fall gets the first line, later falls the "again" lines in turn, until all
        // four have been used.
        first_that_plays({"tutorial_skill-test-hole-01", "tutorial_skill-test-hole-again-01",
                          "tutorial_skill-test-hole-again-02", "tutorial_skill-test-hole-again-03"},
                         play);
    } else if (n == 1) {
        // Asks once more for the first line in case it was refused at the entry. After that, 360
        // frames in the hole bring the second line and 360 more the third, as each accepted line
        // restarts the timer.
        if (play("tutorial_skill-test-hole-01")) in_trigger_time = 0;
        else if (in_trigger_time > 360 && (play("tutorial_skill-test-hole-02") || play("tutorial_skill-test-hole-03")))
            in_trigger_time = 0;
    }
}

void aivl_t_skill_test_double_jump::user(int n) {
    if (n == 1) aivl_play(game(), "tutorial_skill-test-double-jump", 3);
}

void aivl_t_skill_test_get_up::user(int n) {
    if (n != 1) return;
    Game& g = game();
    // The second line comes 420 frames after the first, not after the entry, because the timer
    // restarts.
    if ((in_trigger_time > 180 && aivl_play(g, "tutorial_skill-test-get-up-01", 3)) ||
        (in_trigger_time > 420 && aivl_play(g, "tutorial_skill-test-get-up-02", 3)))
        in_trigger_time = 0;
}

void aivl_t_skill_test_percision::user(int n) {
    if (n == 1) aivl_play(game(), "tutorial_skill-test-percision", 3);
}

void aivl_t_skill_test_before_goal::user(int n) {
    if (n != 1) return;
    Game& g = game();
    if ((in_trigger_time > 240 && aivl_play(g, "tutorial_skill-test-before-goal-01", 3)) ||
        (in_trigger_time > 360 && aivl_play(g, "tutorial_skill-test-before-goal-02", 3)))
        in_trigger_time = 0;
}

// ---------------------------------------------------------------- the results

std::string test_result_key(int difficulty) { return "tutorial_test-difficulty:" + std::to_string(difficulty + 1); }

// The range that skill_test_difficulty can return; the -10 of a skipped test falls outside it.
bool measured_difficulty_applies(int measured) { return measured >= 0 && measured <= 3; }

void aivl_p_test_results::create() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // Taken before the early return and kept for the whole visit, so step() does not change branch
    // if the setting is switched while the player is in the room.
    autodifficulty_when_room_was_started = gl.save_auto_difficulty;
    if (!measured_difficulty_applies(gl.measured_difficulty) || !came_from_room(g, "T_05_skill_test")) return;
    // With automatic difficulty off the player's own choice stays, yet the selection is still
    // unlocked and the game saved.
    if (gl.save_auto_difficulty) gl.save_difficulty = gl.measured_difficulty;
    // The styler must not take the new value for a difficulty change (no comment, no restart).
    if (levelstyler* s = g.first<levelstyler>()) s->difficulty_backup = gl.save_difficulty;
    gl.save_difficulty_selection_unlocked = true;
    save_game(g);
}

void aivl_p_test_results::step() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    // The same two conditions as in create(): without a fresh result from the skill test the doors
    // simply open and nothing is said.
    if (!came_from_room(g, "T_05_skill_test") || !measured_difficulty_applies(gl.measured_difficulty)) {
        open_manual_doors(g);
        return;
    }
    if (voice_line_playing(g)) return;
    wait_timer += 1;
    if (!autodifficulty_when_room_was_started) {
        aivl_play(g, "after_test_autodiff_off", 3);
        // If the line was accepted just now, the doors stay shut until it has ended; if it was
        // refused and nothing is playing, they open at once.
        if (!voice_line_playing(g)) open_manual_doors(g);
    } else {
        // The key counts from 1, so a measured 2 asks for "tutorial_test-difficulty:3". Each
        // accepted line ends the step, and the next is asked for after it falls silent. The doors
        // open in the first silent frame in which all three are done or refused.
        if (!stated_difficulty && aivl_play(g, test_result_key(gl.measured_difficulty), 3)) {
            stated_difficulty = true;
            return;
        }
        if (aivl_play(g, "explaining_diff_names", 3)) return;
        if (aivl_play(g, "tutorial_test-difficulty-conclusion", 3)) return;
        open_manual_doors(g);
    }
    if (wait_timer > 300) aivl_play(g, "tutorial_test-difficulty-conclusion-idle-01", 3);
    if (wait_timer > 720) aivl_play(g, "tutorial_test-difficulty-conclusion-idle-02", 3);
}

// ---------------------------------------------------------------- registration

void register_tutorial_voice(Game& g) {
    // Each field call names a member of the class added just before it, so a new field belongs
    // below its own class; `wait_timer` appears once for each of two classes.
    KindRegistry& k = g.kinds;
    k.add<aivl_very_first_level, aivl_package_parent>("aivl_very_first_level");
    k.field("tried_commenting_on_hats", &aivl_very_first_level::tried_commenting_on_hats);
    k.add<aivl_t_intro, aivl_trigger_parent>("aivl_t_intro");
    k.add<aivl_t_intro_get_up, aivl_trigger_parent>("aivl_t_intro_get_up");
    k.add<aivl_impossible_jump1, aivl_trigger_parent>("aivl_impossible_jump1");
    k.field("tip1_given", &aivl_impossible_jump1::tip1_given);
    k.field("tip_timeout", &aivl_impossible_jump1::tip_timeout);
    k.add<aivl_t_low_jump, aivl_package_parent>("aivl_t_low_jump");
    k.add<aivl_t_low_jump_sucess, aivl_trigger_parent>("aivl_t_low_jump_sucess");
    k.add<aivl_t_before_test, aivl_trigger_parent>("aivl_t_before_test");
    k.add<aivl_p_skill_test>("aivl_p_skill_test");
    k.field("wait_timer", &aivl_p_skill_test::wait_timer);
    k.field("measure_time", &aivl_p_skill_test::measure_time);
    k.field("race_started", &aivl_p_skill_test::race_started);
    k.field("dont_perform_skill_test", &aivl_p_skill_test::dont_perform_skill_test);
    k.field("played_opening", &aivl_p_skill_test::played_opening);
    k.add<aivl_t_skill_test_in_hole, aivl_trigger_parent>("aivl_t_skill_test_in_hole");
    k.add<aivl_t_skill_test_double_jump, aivl_trigger_parent>("aivl_t_skill_test_double_jump");
    k.add<aivl_t_skill_test_get_up, aivl_trigger_parent>("aivl_t_skill_test_get_up");
    k.add<aivl_t_skill_test_percision, aivl_trigger_parent>("aivl_t_skill_test_percision");
    k.add<aivl_t_skill_test_before_goal, aivl_trigger_parent>("aivl_t_skill_test_before_goal");
    k.add<aivl_p_test_results>("aivl_p_test_results");
    k.field("wait_timer", &aivl_p_test_results::wait_timer);
    k.field("stated_difficulty", &aivl_p_test_results::stated_difficulty);
    k.field("autodifficulty_when_room_was_started", &aivl_p_test_results::autodifficulty_when_room_was_started);
}

}  // namespace vk

namespace vk {

// ---------------------------------------------------------------- the staged movement tutorial

namespace {
// Kept in the game's state rather than in a stage, so the totals survive when one stage replaces
// another.
TutorialSums& sums(Game& g) { return g.state<TutorialSums>(); }
}  // namespace

void aivl_tutorial_stage::measure() {
    Game& g = game();
    TutorialSums& s = sums(g);
    player* p = g.first<player>();
    // The speeds are summed as absolute values, so moving back and forth adds up: 21 frames at
    // speed 10 make 210. The double jump total counts frames in the air after the air jump, not
    // jumps.
    if (p) {
        s.tut_player_xmovement += std::abs(p->hspeed);
        s.tut_player_ymovement += std::abs(p->vspeed);
        // Airborne after the air jump: no air jump left and not within the ground memory.
        if (p->airjumps <= 0 && p->groundedremember < 0) s.tut_performed_double_jump += 1;
    }
    // `tut_whobble_usage` stays 0: the input has no wobble stick, so its line never comes.
    s.tutorial_time += 1;
}

bool aivl_tutorial_stage::talking() {
    // Not a plain query: each silent call also advances `wait_timer`, so a stage calls it at most
    // once per step. Time in which Squid speaks does not bring the next reminder closer.
    if (voice_line_playing(game())) return true;
    wait_timer += 1;
    return false;
}

template <class Next>
void aivl_tutorial_stage::advance() {
    // The calling stage is destroyed here, so callers return at once or have nothing left to do.
    Game& g = game();
    g.create<Next>(x, y, "Instances");
    instance_destroy();
}

// Only the first stage clears the totals; what the player does during it still counts in the
// second.
void aivl_p_tutorial_01_move::create() { sums(game()) = TutorialSums{}; }

void aivl_p_tutorial_01_move::step() {
    Game& g = game();
    measure();
    const TutorialSums& s = sums(g);
    aivl_play(g, "tutorial_intro", 3);
    const bool moved = s.tut_player_xmovement > 200;
    const bool wobbled = s.tut_whobble_usage > 30;
    if (!aivl_has_played(g, "tutorial_input:non-so-far-01")) {
        if (moved) {
            // The player moved without being asked, so the stage ends as soon as Squid is silent,
            // without the prompt.
            if ((wobbled && aivl_play(g, "tutorial_input:whobble-stick", 3)) || !voice_line_playing(g)) {
                advance<aivl_p_tutorial_02_jump>();
                return;
            }
        } else {
            aivl_play(g, "tutorial_input:non-so-far-01", 3);
        }
    } else if (moved) {
        // Moving within the first 20 silent frames gets a remark about waiting for the command.
        // That line then keeps the silence test below false until it has ended.
        if (wait_timer < 20) aivl_play_interrupt(g, "tutorial_input:only-after_command", 3);
        if (wobbled && aivl_play(g, "tutorial_input:whobble-stick", 3)) {
            advance<aivl_p_tutorial_02_jump>();
            return;
        }
        // After more than 300 silent frames the closing remark cuts in and the stage ends with it;
        // before that, silence is enough.
        if (wait_timer > 300 ? aivl_play_interrupt(g, "tutorial_input:non-so-far-finally", 3) : !voice_line_playing(g)) {
            advance<aivl_p_tutorial_02_jump>();
            return;
        }
    }
    if (talking()) return;
    if (wait_timer > 300) aivl_play(g, "tutorial_input:non-so-far-02", 3);
    if (wait_timer > 600) aivl_play(g, "tutorial_input:non-so-far-03", 3);
    if (wait_timer > 900) aivl_play(g, "tutorial_input:non-so-far-04", 3);
}

void aivl_p_tutorial_02_jump::step() {
    Game& g = game();
    // Runs before the check for speech, so movement made while Squid is talking counts too.
    measure();
    if (talking()) return;
    const TutorialSums& s = sums(g);
    const bool jumped = s.tut_performed_double_jump > 20;
    // A double jump made before the lesson was spoken skips the stage without a word.
    if (jumped && !aivl_has_played(g, "tutorial_double-jump")) {
        advance<aivl_p_tutorial_03_jumphigh>();
        return;
    }
    aivl_play(g, "tutorial_double-jump", 3);
    if (!aivl_has_played(g, "tutorial_double-jump:not-yet") && jumped) {
        // An average vertical speed above 8 per frame earns an extra line: 5400 units over 600
        // frames make 9.
        if (s.tutorial_time > 0 && s.tut_player_ymovement / s.tutorial_time > 8)
            aivl_play_queue(g, "tutorial_double-jump:already-done-a-lot", 3);
        if (aivl_play(g, "tutorial_double-jump:already-done", 3)) {
            advance<aivl_p_tutorial_03_jumphigh>();
            return;
        }
    }
    aivl_play(g, "tutorial_double-jump:not-yet", 3);
    if (wait_timer > 360) aivl_play(g, "tutorial_double-jump:waiting-01", 3);
    if (wait_timer > 720) aivl_play(g, "tutorial_double-jump:waiting-02", 3);
    // Once the reminders are running, the double jump ends the stage at the next silence, with no
    // praise line.
    if (jumped && !voice_line_playing(g)) advance<aivl_p_tutorial_03_jumphigh>();
}

void aivl_p_tutorial_03_jumphigh::step() {
    Game& g = game();
    if (player* p = g.first<player>(); p && measure_jumping) {
        // Upward speed is negative, so its opposite adds up to the height climbed. Every press
        // starts again from 0, so an air jump is measured by itself and not added to the first.
        if (p->inputjumppress) jump_height = 0;
        if (p->vspeed < 0) jump_height += -p->vspeed;
        jump_height_max = std::max(jump_height_max, jump_height);
    }
    // Twenty frames at an upward speed of 10 make 200 and pass the limit of 190. This stands
    // before the check for speech so that success can interrupt a reminder.
    if (aivl_has_played(g, "tutorial_vary-hight-00") && jump_height_max > 190 &&
        aivl_play_interrupt(g, "tutorial_vary-hight-done", 3)) {
        advance<aivl_p_tutorial_04_jumplow>();
        return;
    }
    if (talking()) return;
    // The refusal is the signal: it comes in a silent frame once the line has been played, so
    // jumps made during the explanation do not count.
    if (!aivl_play(g, "tutorial_vary-hight-00", 3)) measure_jumping = true;
    aivl_play(g, "tutorial_vary-hight-01", 3);
    if (wait_timer > 360) aivl_play(g, "tutorial_vary-hight-02", 3);
    if (wait_timer > 720) aivl_play(g, "tutorial_vary-hight-03", 3);
    // A way out for players who never jump high enough: after 1080 silent frames the last line
    // ends the stage regardless of height.
    if (wait_timer > 1080 && aivl_play(g, "tutorial_vary-hight-04", 3)) advance<aivl_p_tutorial_04_jumplow>();
}

void aivl_p_tutorial_04_jumplow::step() {
    Game& g = game();
    // Heights from before the instruction was played are left out.
    if (player* p = g.first<player>(); p && aivl_has_played(g, "tutorial_low-hight-01")) {
        if (p->inputjumppress) jump_height = 0;
        if (p->vspeed < 0) jump_height += -p->vspeed;
        if (p->groundedremember >= 0) jump_height_min = std::min(jump_height_min, jump_height);
    }
    // Tested before the check for speech, so a low enough jump moves on even in the middle of a
    // line.
    if (jump_height_min <= 110) {
        advance<aivl_p_tutorial_05_basicsdone>();
        return;
    }
    if (talking()) return;
    aivl_play(g, "tutorial_low-hight-01", 3);
    if (wait_timer > 300) aivl_play(g, "tutorial_low-hight-02", 3);
    if (wait_timer > 600) aivl_play(g, "tutorial_low-hight-03", 3);
    // As in the stage before, the last reminder moves on without the jump having been made.
    if (wait_timer > 960 && aivl_play(g, "tutorial_low-hight-04", 3)) advance<aivl_p_tutorial_05_basicsdone>();
}

void aivl_p_tutorial_05_basicsdone::step() {
    Game& g = game();
    // One attempt only: the flag is set even if the line is refused, and the doors then open at
    // the first silent frame.
    if (!spoke) {
        aivl_play_interrupt(g, "tutorial_after-basics", 3);
        spoke = true;
    }
    if (talking()) return;
    open_manual_doors(g);
    if (wait_timer > 900) aivl_play(g, "tutorial_after-basics-wait-01", 3);
    if (wait_timer > 1800) aivl_play(g, "tutorial_after-basics-wait-02", 3);
}

void register_staged_tutorial(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<aivl_tutorial_stage>("aivl_tutorial_stage");
    // Registered once on the shared base, while the two jump stages each register their own
    // `jump_height`.
    k.field("wait_timer", &aivl_tutorial_stage::wait_timer);
    k.add<aivl_p_tutorial_01_move, aivl_tutorial_stage>("aivl_p_tutorial_01_move");
    k.add<aivl_p_tutorial_02_jump, aivl_tutorial_stage>("aivl_p_tutorial_02_jump");
    k.add<aivl_p_tutorial_03_jumphigh, aivl_tutorial_stage>("aivl_p_tutorial_03_jumphigh");
    k.field("jump_height", &aivl_p_tutorial_03_jumphigh::jump_height);
    k.field("jump_height_max", &aivl_p_tutorial_03_jumphigh::jump_height_max);
    k.field("measure_jumping", &aivl_p_tutorial_03_jumphigh::measure_jumping);
    k.add<aivl_p_tutorial_04_jumplow, aivl_tutorial_stage>("aivl_p_tutorial_04_jumplow");
    k.field("jump_height", &aivl_p_tutorial_04_jumplow::jump_height);
    k.field("jump_height_min", &aivl_p_tutorial_04_jumplow::jump_height_min);
    k.add<aivl_p_tutorial_05_basicsdone, aivl_tutorial_stage>("aivl_p_tutorial_05_basicsdone");
}

}  // namespace vk
