/*
 * Chooses what is said after a win and on arrival in a room. Both events walk a list of candidates
 * from the most specific to the most general, and mostly stop at the first line the player
 * accepts, so the order of the tests is the priority. Arrival mixes queued lines, which do not
 * stop the walk in the heart and final-boss steps, with direct plays that do. Rooms are matched by
 * name, and the level editor's play mode stays silent.
 */
#include "voice/win_start_comments.hpp"

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/progress_hooks.hpp"
#include "player/player_globals.hpp"
#include "voice/aivl_parent.hpp"
#include "voice/room_facts.hpp"
#include "voice/voice_player.hpp"
#include "voice/voice_triggers.hpp"

namespace vk {

namespace {

bool in_final_room(Game& g) {
    return in_room(g, "S_15_after_final_boss") || in_room(g, "S_15_after_final_bossSecr") ||
           in_room(g, "X_11_boss_P1") || in_room(g, "X_12_boss_P2");
}

bool came_from(Game& g, const char* room) {
    // An origin room without a definition, such as none at all, simply matches nothing.
    const RoomDef* d = g.room_def(g.state<Globals>().coming_from_room);
    return d && d->name == room;
}

}  // namespace

void aivl_event_win(Game& g) {
    if (in_room(g, "level_editor_play_mode")) return;
    const Globals& gl = g.state<Globals>();
    const VoiceRoomFacts room = voice_room_facts(g);
    if (room.deaths <= 0 && !room.boss && room.type == 2) {
        if (in_room(g, "C_01_floaty_platforming") || in_room(g, "D_05_bubble_platforming"))
            if (aivl_play(g, "first_try_impossible_jump", 3)) return;
        // A played first line lets the script go on; what follows is dropped while it plays.
        if (!aivl_play(g, "level_on_first_try_001", 3) && aivl_play(g, "level_on_first_try_002", 2)) return;
    }
    if (room.boss || (room.type != 2 && room.type != 5)) return;
    if (gl.save_pump_is_inverted) {
        if (aivl_play(g, "brokenlvl_win_01", 3)) return;
        aivl_play(g, "brokenlvl_win_02", 2);
        return;
    }
    // If no line plays for a long attempt, control falls through to the ordinary win lines.
    if (room.playtime > 36000 && aivl_play_random(g, "beating_level_finally", 3, 2)) return;
    aivl_play_random(g, "beating_any_level", 1, 3);
}

void aivl_check_if_all_hats_were_seen_and_if_so_comment(Game& g) {
    for (const HatComment& h : hat_comments)
        if (!aivl_has_played(g, h.key)) return;
    aivl_play_queue(g, "hat_seen_all", 3);
}

// A hat without a row, such as 7 or -1, gives false. The achievement depends on the line really
// playing, so a refused line leaves it for a later arrival.
bool try_commenting_on_player_hats(Game& g) {
    const int worn = g.state<Globals>().save_equipped_hat;
    for (const HatComment& h : hat_comments) {
        if (h.hat != worn) continue;
        if (!aivl_play(g, h.key, 3)) return false;
        set_achievement(g, "NICE_HAT");
        aivl_check_if_all_hats_were_seen_and_if_so_comment(g);
        return true;
    }
    return false;
}

void aivl_event_level_start(Game& g) {
    if (in_room(g, "level_editor_play_mode")) return;
    const Globals& gl = g.state<Globals>();
    const bool heart_worn = gl.save_equipped_hat == 7;

    // Runs only after the heart was worn and commented on, then taken off unrepaired. Once the
    // last line of the pair has played, this block stays quiet.
    if (aivl_has_played(g, "visit_anylvl_with_heart") && !heart_worn &&
        !aivl_has_played(g, "change_heart_for_heart_missing") && !gl.save_heart_fixed) {
        aivl_play_queue(g, gl.save_equipped_hat == -1 ? "got_rit_of_heart" : "change_heart_for_hat", 3);
        aivl_play_queue(g, "change_heart_for_heart_missing", 3);
    }
    if (level_dat_get_beaten_on_diff(g, g.room_id("X_12_boss_P2")) >= 0 && !in_final_room(g))
        aivl_play_queue(g, "visit_anylvl_after_finalboss", 3);

    // The claim is stored rather than acted on at once, because the worn-heart line below is
    // queued even when a package has claimed the arrival.
    const bool claimed = consult_packages(g, 1);
    if (heart_worn && !in_final_room(g)) aivl_play_queue(g, "visit_anylvl_with_heart", 3);
    if (claimed) return;

    if ((came_from(g, "main_menu_dark") || came_from(g, "disclaimer_photoepilepsy")) &&
        !in_room(g, "T_01_first_contact")) {
        // The chain stops at the first line that plays. The last one may repeat, so it serves once
        // the earlier greetings are used up.
        if (aivl_play(g, "welcome_back_001", 3) || aivl_play(g, "welcome_back_generic", 3) ||
            aivl_play_ext(g, "squid_yo", {}, {}, 3, vl_interrupt_drop, true))
            return;
    }
    if (gl.save_pump_is_inverted) {
        const bool wet = underwater_global(g);
        if (aivl_play_queue(g, wet ? "flooded_01" : "dried_out_01", 3) ||
            aivl_play_queue(g, wet ? "flooded_02" : "dried_out_02", 3))
            return;
    }
    // A voice-line object already present ends the event here, before the hat and return comments.
    if (g.exists<aivl_parent>()) return;
    try_commenting_on_player_hats(g);
    // Importance falls from 3 to 1 along the three lines, and their results are not needed because
    // nothing follows.
    if (level_dat_get_beaten_on_diff(g, g.room()) >= 0 && came_from(g, "level_select")) {
        aivl_play(g, "any_level_returning_01", 3);
        aivl_play(g, "any_level_returning_02", 2);
        aivl_play(g, "any_level_returning_03", 1);
    }
}

}  // namespace vk
