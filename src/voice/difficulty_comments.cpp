/*
 * Chooses the voice lines that answer a changed difficulty, by room, by direction and by who
 * changed it last. Both entry points are ladders of early returns, from the special rooms down to
 * random variants, and use the result of a play call to decide whether to try the next line. The
 * automatic path queues its lines except in the final boss, while the manual path interrupts. The
 * history in Globals is read and left as it is; the one field written is measured_difficulty, by
 * the callback handed over with the explanation line.
 */
#include "voice/difficulty_comments.hpp"

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "runtime/by_name.hpp"
#include "voice/dialog_files.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

constexpr int imp = 3;

bool repeatable_interrupt(Game& g, const char* key) {
    return aivl_play_ext(g, key, {}, {}, imp, vl_interrupt_replace, true);
}

// The final boss made easier: its own lines, the first that plays ends the chain.
void final_boss_lowering(Game& g) {
    aivl_play_interrupt(g, "boss_lowering_difficulty_01", imp) ||
            aivl_play_interrupt(g, "boss_lowering_difficulty_02", imp) ||
            aivl_play_interrupt(g, "boss_lowering_difficulty_03", imp) ||
            repeatable_interrupt(g, "fb_difficulty_down_general");
}

bool in_final_boss(Game& g) { return in_room(g, "X_11_boss_P1") || in_room(g, "X_12_boss_P2"); }

// One door that is not open is enough. A room without such doors gives false.
bool manual_door_closed(Game& g) {
    bool closed = false;
    each_named(g, "manual_door", [&closed](Instance& d) {
        if (!field_bool(d, "open")) closed = true;
    });
    return closed;
}

}  // namespace

void interrupt_difficulty_test_results(Game& g) { g.state<Globals>().measured_difficulty = -10; }

void aivl_event_auto_difficulty_change(Game& g, int change) {
    Globals& gl = g.state<Globals>();
    if (in_room(g, "x_09_bubble_glitches") || in_room(g, "S_15_after_final_boss") || in_room(g, "level_editor_play_mode"))
        return;
    // The return below covers both directions, so a rise in the final boss passes without a line.
    if (in_final_boss(g)) {
        if (change < 0) {
            g.create<unicorn_decreased_diff_fx>(0, 0, "Spots");
            final_boss_lowering(g);
        }
        return;
    }
    const int old_d = gl.save_difficulty;
    if (change > 0) {
        // This test stands inside the branch for rises, so falls in boss rooms are still
        // commented.
        if (level_dat_is_boss(g, g.room())) return;
        // Needs an automatic fall as the previous change and its explanation already heard. If the
        // queue call returns false, the ordinary lines for a rise follow.
        if (gl.difficulty_was_last_changed_by_ai && gl.difficulty_was_last_changed_in_direction < 0 &&
            aivl_has_played(g, "autodiff_down_first")) {
            if (aivl_play_queue(g, "autodiff_incr_after_autodec", imp)) return;
        }
        if (!aivl_has_played(g, "autodiff_up_first")) {
            aivl_play_queue(g, "autodiff_up_first", imp);
            static const char* to[] = {"autodiff_up_first_to_1", "autodiff_up_first_to_2", "autodiff_up_first_to_3"};
            // The old value is the index, because the rise is still to come: old 0 picks
            // "..._to_1". An old value of 3 gets the first line alone.
            if (old_d >= 0 && old_d <= 2) aivl_play_queue(g, to[old_d], imp);
            return;
        }
        // The repeatable defaults are the fallback for when no random variant was queued.
        if (!aivl_play_random_queue(g, "autodiff_up", imp, 5))
            aivl_play_random_can_repeat_queue(g, "autodiff_up_default", imp, 4);
        return;
    }
    if (change < 0) {
        if (gl.difficulty_was_last_changed_by_ai && gl.difficulty_was_last_changed_in_direction > 0 &&
            aivl_has_played(g, "autodiff_up_first")) {
            if (aivl_play_queue(g, "autodiff_decr_after_autoinc", imp)) return;
        }
        if (!aivl_has_played(g, "autodiff_down_first")) {
            aivl_play_queue(g, "autodiff_down_first", imp);
            static const char* to[] = {"autodiff_down_first_to_0", "autodiff_down_first_to_1", "autodiff_down_first_to_2"};
            // Old 1 to 3 is shifted to index 0 to 2, so a fall from 3 picks "..._to_2".
            if (old_d >= 1 && old_d <= 3) aivl_play_queue(g, to[old_d - 1], imp);
            return;
        }
        if (!aivl_play_random_queue(g, "autodiff_down", imp, 5))
            aivl_play_random_can_repeat_queue(g, "autodiff_down_default", imp, 4);
    }
}

void aivl_event_manual_difficulty_change(Game& g, int change) {
    Globals& gl = g.state<Globals>();
    if (in_room(g, "level_editor_play_mode") || in_room(g, "S_15_after_final_boss") || in_room(g, "AngerManagementRoom"))
        return;
    if (in_room(g, "T_06_test_results") && manual_door_closed(g))
        aivl_play_ext(g, "diff_change_while_diff_explanation", {}, interrupt_difficulty_test_results, imp,
                      vl_interrupt_replace, false);
    if (in_final_boss(g)) {
        if (change > 0) {
            aivl_play_interrupt(g, "boss_increasing_difficulty_01", imp) ||
                    aivl_play_interrupt(g, "boss_increasing_difficulty_02", imp) ||
                    repeatable_interrupt(g, "fb_difficulty_up_general");
        } else if (change < 0) {
            final_boss_lowering(g);
        }
        return;
    }
    if (exists_named(g, "dontRestartLevelOnDifficultyChange")) return;
    const double since = gl.difficulty_was_last_changed_before;
    if (gl.difficulty_was_last_changed_by_ai && since < 40) {
        // The return follows even if none of the three plays: within this time the change is then
        // left without a line.
        aivl_play_interrupt(g, "manualdiff_disagree-01", imp) || aivl_play_interrupt(g, "manualdiff_disagree-02", imp) ||
                aivl_play_interrupt(g, "manualdiff_disagree-03", imp);
        return;
    }
    if (gl.difficulty_was_last_changed_by_human && since < 30) {
        // Tries the keys -01 to -06 in order and stops at the first that plays; once all are
        // refused, nothing is said.
        for (int n = 1; n <= 6; ++n)
            if (aivl_play_interrupt(g, "manualdiff_repeated-0" + std::to_string(n), imp)) break;
        return;
    }
    const int d = gl.save_difficulty;
    if (change > 0) {
        static const char* to[] = {"manualdiff_up_to_1", "manualdiff_up_to_2", "manualdiff_up_to_3"};
        // Here d is already the new level: a rise to 1 reads index 0. The range test also guards
        // the array, and a refused line leads on to the random ones.
        if (d >= 1 && d <= 3 && aivl_play_interrupt(g, to[d - 1], imp)) return;
        aivl_play_random_interrupt(g, "manualdiff_up", imp, 5);
    } else if (change < 0) {
        static const char* to[] = {"manualdiff_down_to_0", "manualdiff_down_to_1", "manualdiff_down_to_2"};
        // No shift is needed for falls, since the lowest level reached is 0: a fall to 2 reads
        // index 2.
        if (d >= 0 && d <= 2 && aivl_play_interrupt(g, to[d], imp)) return;
        aivl_play_random_interrupt(g, "manualdiff_down", imp, 5);
    }
}

}  // namespace vk
