/*
 * Picks the spoken comment for a death, a boss fight or a stay in a region. The user(n) handlers
 * filter on the operation number, look at boss, killer and room state, and then try lines; the
 * boolean from each try decides whether the next candidate gets a turn. Step handlers follow the
 * bosses and the snail between deaths and keep their own counters or last positions. Some handlers
 * also raise the shared override flag before trying a line. Bosses are found by kind name and read
 * by field name, so those strings must match what is registered elsewhere.
 */
#include "voice/room_packages.hpp"

#include <cmath>

#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"
#include "voice/dialog_files.hpp"
#include "voice/sequence_support.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Sets the flag and returns true; the handlers here use it for the effect and nothing in this file
// lowers it again.
bool claim(Game& g) { return voice_override(g) = true; }

dialog_file_pedestal* first_pedestal(Game& g) { return g.first<dialog_file_pedestal>(); }

bool killed_by(Game& g, const char* kind) { return last_killer_name(g) == kind; }

}  // namespace

std::string last_killer_name(Game& g) {
    const double by = g.state<Globals>().last_death_by;
    // The index is kept as a double, so its range is checked before the cast. A negative or too
    // large value gives "", which makes killed_by false for every kind name asked about here.
    if (by < 0 || static_cast<size_t>(by) >= g.kinds.size()) return "";
    return g.kinds.info(static_cast<KindId>(by)).name;
}

// ---------------------------------------------------------------- room packages

void aivl_A03_hello_spikes::step() {
    // The flag is set only when the line was accepted, so a refused line is tried again on the
    // next step.
    if (!has_played_intro && aivl_play(game(), "story_first-level-start", 3)) has_played_intro = true;
}

void aivl_A03_hello_spikes::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // A chain of fallbacks: a later key is tried only after the earlier ones returned false. The
    // final result is not needed.
    aivl_play(g, "death_first-level-00", 3) || aivl_play(g, "death_first-level-01", 2) ||
            aivl_play(g, "death_first-level-02", 1);
}

double splitting_boss_share(Game& g) {
    double sum = 0;
    // Adds up the pieces that exist now. With no piece left the sum is 0, so callers that need a
    // living boss must test for one separately.
    each_named(g, "sh_enemy_splitty", [&sum](Instance& e) { sum += field_real(e, "portion_of_total"); });
    return sum;
}

// Takes over the voice record, so a tip that has been played is not tried again by a new instance.
void aivl_bouncy_boss::create() { has_played_tip = aivl_has_played(game(), "extra_volley_tip"); }

void aivl_bouncy_boss::step() {
    if (has_played_tip) return;
    Game& g = game();
    player* p = g.first<player>();
    if (!p) return;
    // The count begins once active_time is past 60. The reset stands after the increment, so a
    // step with a jump press ends at 0, not 1.
    if (p->active_time > 60) input_analysis_time_since_last_jump += 1;
    if (p->inputjumppress) input_analysis_time_since_last_jump = 0;
    // Needs more than 600 counted steps without a jump press, at least two deaths, an unbeaten
    // room and no victory under way. aivl_play stands last so that the line is not tried before
    // all of these hold.
    if (input_analysis_time_since_last_jump > 600 && room_deaths(g) > 1 && !room_beaten(g) && p->victory < 0 &&
        aivl_play(g, "extra_volley_tip", 3))
        has_played_tip = true;
}

void aivl_bouncy_boss::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // Without this test an absent boss would have a share of 0 and pass the check for a nearly won
    // fight below.
    if (!exists_named(g, "sh_enemy_splitty")) return;
    // One piece of an eighth (0.125) counts as close; an eighth and a sixteenth together (0.1875)
    // do not. If the close line is refused, the floor spikes and then the general lines are tried.
    if (splitting_boss_share(g) <= 0.15 && aivl_play_random(g, "boss_splitty_death_close", 3, 3)) return;
    if (killed_by(g, "spike_permanent") && aivl_play_random(g, "boss_splitty_death_floor", 2, 3)) return;
    aivl_play_random(g, "boss_splitty_death", 1, 4);
}

void aivl_dance_boss::user(int n) {
    if (n != 0) return;
    Game& g = game();
    Instance* b = first_named(g, "danceboss_head");
    if (!b) return;
    // Strictly below a tenth: with hp_max 200, 19 hp counts as close and 30 does not. A refused
    // close line falls through to the general ones.
    if (field_real(*b, "hp") < 0.1 * field_real(*b, "hp_max") && aivl_play_random(g, "boss_dance_death_close", 3, 2))
        return;
    aivl_play_random(g, "boss_dance_death", 1, 3);
}

void aivl_water_boss::step() {
    Game& g = game();
    Instance* b = first_named(g, "waterboss");
    if (!b) return;
    const double pos = b->path_position;
    // Fires on the step that crosses 0.7, for example from 0.69 to 0.71. If the line is refused,
    // the new position is stored below and this crossing is not tried again.
    if (pos >= 0.7 && last_path_pos < 0.7 && aivl_play_random(g, "boss_water_endofroad", 3, 3)) return;
    last_path_pos = pos;
}

void aivl_water_boss::user(int n) {
    if (n != 0) return;
    Game& g = game();
    Instance* b = first_named(g, "waterboss");
    if (!b) return;
    // The same 0.7 mark as in step, so death lines and the fight comment agree on where the end of
    // the road begins.
    if (b->path_position >= 0.7) aivl_play_random(g, "boss_water_death_endofroad", 2, 2);
    else aivl_play_random(g, "boss_water_death_early", 1, 4);
}

void aivl_td_boss::step() {
    Game& g = game();
    Instance* b = first_named(g, "td_enemy_boss");
    if (!b) return;
    // This boss is followed as its position falls, so both crossings below look for a value
    // dropping under a mark.
    const double pos = b->path_position;
    // A jump of the position (a reset) is no crossing.
    if (std::abs(pos - last_path_pos) > 0.05) last_path_pos = pos;
    // For example from 0.51 to 0.49 with 80 of 100 hp left; at 70 hp the halfway line stays out.
    // After a jump both positions are equal, so neither crossing can match.
    if (pos < 0.5 && last_path_pos >= 0.5 && field_real(*b, "hp") >= 0.75 * field_real(*b, "hp_max") &&
        aivl_play_random(g, "boss_td_halfway_full", 3, 2))
        return;
    if (pos < 0.15 && last_path_pos >= 0.15 && aivl_play_random(g, "boss_td_almostthere", 3, 2)) return;
    last_path_pos = pos;
}

void aivl_chapterX::user(int n) {
    if (n != 0) return;
    // Raised before the try, so the flag is set even if no line gets played.
    claim(game());
    aivl_play_random(game(), "death_chapterX", 1, 11);
}

void aivl_chapterX_bartender::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // When one of the bartender lines plays, the handler ends with the override flag untouched;
    // the flag is raised only for the general chapter lines.
    if (aivl_play(g, "bartender_first_death", 3)) return;
    if (aivl_play(g, "bartender_death", 1)) return;
    claim(g);
    aivl_play_random(g, "death_chapterX", 1, 11);
}

void aivl_finalboss::user(int n) {
    if (n != 0) return;
    Game& g = game();
    Instance* form = g.get(g.state<SquidFaceState>().boss_object);
    // The stored object may be gone or may be a form without health, so life and both fields are
    // checked before anything is read.
    if (form && form->alive() && has_field(*form, "hp") && has_field(*form, "hp_max")) {
        const double max = field_real(*form, "hp_max");
        // A zero maximum is ruled out before the division. With a maximum of 50, 5 hp or less
        // gives a low-health line.
        if (max > 0 && field_real(*form, "hp") / max <= 0.1) aivl_play_random(g, "boss_squid_low_death", 2, 5);
        // A living form with health ends the handler here, even above a tenth and without a line.
        // The general lines are for deaths when no such form exists.
        return;
    }
    claim(g);
    aivl_play_random(g, "death_finalboss", 1, 15);
}

void aivl_spikes_for_reset::user(int n) {
    // Deaths by any other kind are left alone, with the flag untouched.
    if (n != 0 || !killed_by(game(), "spike_permanent")) return;
    claim(game());
    aivl_play_random(game(), "death_resetbyselfkill", 2, 4);
}

// ---------------------------------------------------------------- death and hint regions

void aivl_t_fallintolasers::user(int n) {
    // The regions in this file use operation 0 for lines on entering, 1 for time spent inside and
    // 2 for deaths.
    if (n != 2) return;
    claim(game());
    aivl_play_random(game(), "death_fallintolasers", 2, 3);
}

void aivl_t_endoflevel::user(int n) {
    if (n != 2) return;
    if (deaths_in_this_trigger == 0) aivl_play_random(game(), "death_almostthere", 2, 16);
    else aivl_play_random(game(), "death_almostthere_again", 2, 7);
    // Counts every death here, whether or not a line played, so the first set is used for a single
    // death per region instance.
    deaths_in_this_trigger += 1;
}

void aivl_t_pointlessdeath::user(int n) {
    if (n != 2) return;
    Game& g = game();
    claim(g);
    // Unlike in aivl_t_endoflevel, the count moves on only when a line was played. It goes 0, 1,
    // 2; from 2 on the region stays silent, though the flag is still raised for each death.
    if (deaths_in_this_trigger == 0) {
        if (aivl_play_random(g, "death_pointlessarea", 2, 4)) deaths_in_this_trigger += 1;
    } else if (deaths_in_this_trigger == 1) {
        if (aivl_play(g, "death_pointlessarea_again", 2)) deaths_in_this_trigger += 1;
    }
}

void aivlt_narrow_laser_path::user(int n) {
    Game& g = game();
    if (n == 0) aivl_play(g, "narrow_laser_path_enter", 3);
    else if (n == 2) aivl_play(g, "death_narrow_laser_path_001", 3) || aivl_play(g, "death_narrow_laser_path_002", 2);
}

void aivl_t_secret_path_lvl3::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // The first line cuts in, the second waits its turn behind it, and a room already beaten gets
    // only the first.
    aivl_play_interrupt(g, "secret_path_in_3rd_level", 3);
    if (!room_beaten(g)) aivl_play_queue(g, "secret_path_in_3rd_level_unbeaten", 3);
}

void aivl_t_try_to_reach::user(int n) {
    if (n != 1 || hasplayed) return;
    Game& g = game();
    dialog_file_pedestal* ped = first_pedestal(g);
    // The hint is about a pedestal still to be found, so without one, or once it is discovered,
    // the time does not count.
    if (!ped || ped->discovered) return;
    // Reset and then incremented, so the timer stands at 1 while the glitch is in use and the wait
    // starts over afterwards.
    if (g.state<Globals>().player_using_glitch_timer > 0) try_to_reach_timer = 0;
    try_to_reach_timer += 1;
    // Passes from the 101st count on. A snail whose glitch line has already been played gets no
    // hint, and a refused hint is tried again on the next count.
    if (try_to_reach_timer > 100 && !room_beaten(g) && !aivl_has_played(g, "using_glitch_first_time") &&
        aivl_play(g, "try_to_reach_01", 3))
        hasplayed = true;
}

void aivl_t_try_to_reach_button::user(int n) {
    if (n != 1 || hasplayed) return;
    Game& g = game();
    dialog_file_pedestal* ped = first_pedestal(g);
    // This variant also asks for simply_missing on the pedestal, and its wait is shorter: more
    // than 70 counts instead of 100.
    if (!ped || !ped->simply_missing || ped->discovered) return;
    if (g.state<Globals>().player_using_glitch_timer > 0) try_to_reach_timer = 0;
    try_to_reach_timer += 1;
    if (try_to_reach_timer > 70 && !room_beaten(g) && !aivl_has_played(g, "using_glitch_first_time") &&
        aivl_play(g, "cant_reach_button", 3))
        hasplayed = true;
}

void aivl_t_try_to_reach_disco::user(int n) {
    if (n != 1 || hasplayed) return;
    Game& g = game();
    // Leaving here pauses the timer without clearing it, so the wait resumes where it stopped.
    // Glitch use plays no part in this region.
    if (g.state<Globals>().save_pump_is_inverted) return;
    try_to_reach_timer += 1;
    if (try_to_reach_timer > 80 && !room_beaten(g) && aivl_play(g, "cant_reach_exp_disco_water", 3)) hasplayed = true;
}

// ---------------------------------------------------------------- registration

void register_room_packages(Game& g) {
    // Each field line follows the add of the kind that owns it. Names such as last_path_pos and
    // hasplayed recur because each kind registers its own member.
    KindRegistry& k = g.kinds;
    k.add<aivl_A03_hello_spikes, aivl_package_parent>("aivl_A03_hello_spikes");
    k.field("has_played_intro", &aivl_A03_hello_spikes::has_played_intro);
    k.add<aivl_bouncy_boss, aivl_package_parent>("aivl_bouncy_boss");
    k.field("has_played_tip", &aivl_bouncy_boss::has_played_tip);
    k.field("input_analysis_time_since_last_jump", &aivl_bouncy_boss::input_analysis_time_since_last_jump);
    k.add<aivl_dance_boss, aivl_package_parent>("aivl_dance_boss");
    k.add<aivl_water_boss, aivl_package_parent>("aivl_water_boss");
    k.field("last_path_pos", &aivl_water_boss::last_path_pos);
    k.add<aivl_td_boss, aivl_package_parent>("aivl_td_boss");
    k.field("last_path_pos", &aivl_td_boss::last_path_pos);
    k.add<aivl_chapterX, aivl_package_parent>("aivl_chapterX");
    k.add<aivl_chapterX_bartender, aivl_package_parent>("aivl_chapterX_bartender");
    k.add<aivl_finalboss, aivl_package_parent>("aivl_finalboss");
    k.add<aivl_spikes_for_reset, aivl_package_parent>("aivl_spikes_for_reset");
    k.add<aivl_t_fallintolasers, aivl_trigger_parent>("aivl_t_fallintolasers");
    k.add<aivl_t_endoflevel, aivl_trigger_parent>("aivl_t_endoflevel");
    k.field("deaths_in_this_trigger", &aivl_t_endoflevel::deaths_in_this_trigger);
    k.add<aivl_t_pointlessdeath, aivl_trigger_parent>("aivl_t_pointlessdeath");
    k.field("deaths_in_this_trigger", &aivl_t_pointlessdeath::deaths_in_this_trigger);
    k.add<aivlt_narrow_laser_path, aivl_trigger_parent>("aivlt_narrow_laser_path");
    k.add<aivl_t_secret_path_lvl3, aivl_trigger_parent>("aivl_t_secret_path_lvl3");
    k.add<aivl_t_try_to_reach, aivl_trigger_parent>("aivl_t_try_to_reach");
    k.field("try_to_reach_timer", &aivl_t_try_to_reach::try_to_reach_timer);
    k.field("hasplayed", &aivl_t_try_to_reach::hasplayed);
    k.add<aivl_t_try_to_reach_button, aivl_trigger_parent>("aivl_t_try_to_reach_button");
    k.field("try_to_reach_timer", &aivl_t_try_to_reach_button::try_to_reach_timer);
    k.field("hasplayed", &aivl_t_try_to_reach_button::hasplayed);
    k.add<aivl_t_try_to_reach_disco, aivl_trigger_parent>("aivl_t_try_to_reach_disco");
    k.field("try_to_reach_timer", &aivl_t_try_to_reach_disco::try_to_reach_timer);
    k.field("hasplayed", &aivl_t_try_to_reach_disco::hasplayed);
}

}  // namespace vk
