/*
 * Moves the saved difficulty between 0 and 3 as the player struggles or does well. After a death
 * it can fall by one when the room has taken too long; after a win it can rise by one, for a quick
 * first win or ahead of a boss not yet played. Both paths rely on the time autodiff_book_attempt
 * keeps per room, so an attempt must be booked before its death or win is judged. They also share
 * the record of who last changed the difficulty and how long ago.
 */
#include "core/auto_difficulty.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/save_game.hpp"
#include "core/level_table.hpp"
#include "core/progress_globals.hpp"
#include "core/progress_hooks.hpp"
#include "core/seams.hpp"

namespace vk {

namespace {

constexpr double frames_per_second = 60;
// No automatic step down within this many seconds after any change.
constexpr double quiet_after_change_s = 90;

bool is_scored_type(int type) { return type == level_type_challenge || type == level_type_tower_defence; }

// The hook may be empty, which counts as no marker in the room.
bool room_forbids_restart(Game& g) {
    auto& f = progress_hooks(g).room_has_dont_restart_marker;
    return f && f();
}

void tell_styler_set_by_ai(Game& g, int d) {
    if (auto& f = progress_hooks(g).set_levelstyler_difficulty_set_by_ai) f(d);
}

void announce(Game& g, int direction) {
    voice_lines(g).aivl_event_auto_difficulty_change(g, direction);
}

}  // namespace

// Gives the seconds a player may struggle before an easing, from the scored rooms beaten so far
// and the difficulties they were beaten on.
double difficulty_reaction_time_calc(Game& g) {
    LevelTable& t = level_table(g);
    int n = 0;
    double s = 0;
    for (size_t i = 0; i < t.rows(); ++i) {
        int beaten = t.li_lvldat_beaten_on_difficulty[i];
        if (beaten >= 0 && is_scored_type(t.li_lvldat_types[i])) {
            ++n;
            s += beaten;
        }
    }
    // With at most two rooms beaten the sum stands in for the mean, which makes an early player who
    // beat rooms on high difficulties wait longer before the game eases off.
    double a = n > 2 ? s / n : s;
    int d = progress_globals(g).save_difficulty;
    // Each step the average lies above the present difficulty doubles the limit. Five rooms beaten
    // at an average of 2 allow 170 seconds on difficulty 2, but only 85 on difficulty 3.
    double limit = (70.0 + 20.0 * n) * std::pow(2.0, a - d);
    limit = std::clamp(limit, 45.0, 300.0);
    // Doubled after the clamp, so the two lowest difficulties range from 90 to 600 seconds.
    if (d == 0 || d == 1) limit *= 2;
    return limit;
}

// Answers with the present difficulty or one step less, never more, and changes nothing itself.
// Rooms already beaten, or of an unscored type, are never eased.
int get_target_difficulty(Game& g, RoomId room) {
    Globals& pg = progress_globals(g);
    int d = pg.save_difficulty;
    if (!pg.save_auto_difficulty) return d;
    if (level_dat_get_beaten_on_diff(g, room) != -1) return d;
    if (!is_scored_type(level_dat_get_type(g, room))) return d;
    if (pg.difficulty_was_last_changed_before < quiet_after_change_s) return d;
    double spent_s = static_cast<double>(level_dat_get_autodiff_playtime(g, room)) / frames_per_second;
    if (spent_s > pg.reduce_difficulty_after) --d;
    // At difficulty 0 the clamp undoes the step, so the caller sees no change to make.
    return std::clamp(d, 0, 3);
}

int get_target_difficulty(Game& g) { return get_target_difficulty(g, g.room()); }

void set_difficulty(Game& g, int d) {
    assert(d >= 0 && d <= 3);
    // The assert is gone in builds with NDEBUG, where the clamp alone keeps the range.
    d = std::clamp(d, 0, 3);
    Globals& pg = progress_globals(g);
    pg.save_difficulty = d;
    pg.difficulty_was_last_changed_by_human = true;
    if (auto& f = progress_hooks(g).set_levelstyler_difficulty_backup) f(d);
    save_game(g);
    if (g.room_name() == "menu") set_achievement(g, "KNOW_YOUR_LIMITS");
}

double get_difficulty_conveyor_speed(Game& g) {
    // Gives 2, 4, 6 and 8 for difficulties 0 to 3.
    return 2.0 * (std::clamp(progress_globals(g).save_difficulty, 0, 3) + 1);
}

void autodiff_book_attempt(Game& g, RoomId room, int64_t frames) {
    int d = progress_globals(g).save_difficulty;
    // The room's time counts for one difficulty only. After 3000 frames on difficulty 2, an
    // attempt of 600 frames on difficulty 1 leaves 600, not 3600.
    if (level_dat_get_autodiff_difficulty(g, room) == d) {
        level_dat_add_autodiff_playtime(g, room, frames);
    } else {
        level_dat_set_autodiff_playtime(g, room, frames);
        level_dat_set_autodiff_difficulty(g, room, d);
    }
}

// Returns true only if the difficulty was lowered.
bool auto_difficulty_after_death(Game& g, RoomId room) {
    Globals& pg = progress_globals(g);
    int target = get_target_difficulty(g, room);
    if (target == pg.save_difficulty || pg.save_pump_is_inverted || room_forbids_restart(g)) return false;
    announce(g, -1);
    pg.difficulty_was_last_changed_by_ai = true;
    pg.difficulty_was_last_changed_by_human = false;
    pg.difficulty_was_last_changed_in_direction = -1;
    pg.save_difficulty = target;
    // get_target_difficulty reads this time without asking which difficulty it belongs to, so what
    // was spent before the change must not remain.
    level_dat_set_autodiff_playtime(g, room, 0);
    level_dat_set_autodiff_difficulty(g, room, target);
    // Starts the quiet time during which get_target_difficulty refuses another step down.
    pg.difficulty_was_last_changed_before = 0;
    tell_styler_set_by_ai(g, target);
    return true;
}

void OnAtuoDifficultyChangeUp(Game& g) {
    Globals& pg = progress_globals(g);
    // Two plain wins in scored rooms must follow before a quick win can raise the difficulty
    // again.
    pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 2;
    pg.save_difficulty = std::clamp(pg.save_difficulty + 1, 0, 3);
    pg.difficulty_was_last_changed_before = 0;
    pg.difficulty_was_last_changed_by_ai = true;
    pg.difficulty_was_last_changed_by_human = false;
    pg.difficulty_was_last_changed_in_direction = 1;
    tell_styler_set_by_ai(g, pg.save_difficulty);
}

bool quick_first_win_raises(Game& g, const WinFacts& w) {
    Globals& pg = progress_globals(g);
    if (pg.save_difficulty >= 3) return false;
    if (pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again > 0) return false;
    if (pg.save_pump_is_inverted || !w.plain || !pg.save_auto_difficulty) return false;
    // The room must still be unbeaten in the save data, so this has to run before the win is
    // recorded there.
    if (level_dat_get_beaten_on_diff(g, w.room) != -1) return false;
    if (!is_scored_type(level_dat_get_type(g, w.room))) return false;
    if (room_forbids_restart(g)) return false;
    // The quiet time holds back a raise only if the last change was not an automatic one.
    if (!(pg.difficulty_was_last_changed_before > quiet_after_change_s || pg.difficulty_was_last_changed_by_ai))
        return false;
    int64_t played = level_dat_get_playtime(g, w.room);
    double played_s = static_cast<double>(played) / frames_per_second;
    // Quick: under a minute, or under three minutes with few deaths; and all of it spent on the
    // current difficulty, so a room made easier on the way does not count as a quick win.
    bool quick = (played_s < 60 || level_dat_get_deaths(g, w.room) <= 3) && played_s < 180;
    // Compares all time in the room with the time on the present difficulty: 5000 frames played
    // with 4000 of them booked here fails.
    return quick && played <= level_dat_get_autodiff_playtime(g, w.room);
}

AutoRaise auto_difficulty_after_win(Game& g, const WinFacts& w) {
    Globals& pg = progress_globals(g);
    // Counted down before the check below, so the second win after a raise can itself bring the
    // next one. The count may fall below 0, which reads the same as 0.
    if (w.plain && is_scored_type(level_dat_get_type(g, w.room)) && !pg.save_pump_is_inverted)
        --pg.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again;
    if (quick_first_win_raises(g, w)) {
        // Squid speaks before the change, while the old difficulty still stands.
        announce(g, 1);
        OnAtuoDifficultyChangeUp(g);
        return AutoRaise::quick_first_win;
    }
    // This raise ignores the countdown and the quiet time, and comes without a voice line. It
    // needs a boss room with no playtime yet, so retrying the boss does not raise again.
    if (pg.save_auto_difficulty && level_dat_is_boss(g, w.next_room) && level_dat_get_playtime(g, w.next_room) <= 0) {
        OnAtuoDifficultyChangeUp(g);
        return AutoRaise::before_boss;
    }
    return AutoRaise::none;
}

}  // namespace vk
