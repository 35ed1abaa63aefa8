// The water pump of the secret pump room and its two voice regions.
#include "world/pump.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/maths.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_grid.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"
#include "voice/voice_player.hpp"
#include "world/story_sounds.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;

// A tank with a wheel, two pipes and a gauge, 240 x 240 from its bottom centre.
void paint_pump(Canvas& c, int) {
    c.round_rect(30, 60, 210, 236, 16, grey(200));
    c.round_rect(42, 72, 198, 224, 10, grey(120));
    c.ring(120, 148, 50, 10, grey(235));
    // The step is about 45 degrees and each line spans the full diameter, so four lines make eight
    // spokes.
    for (int k = 0; k < 4; ++k) {
        const float a = k * 0.785f;
        c.line(120 - 50 * std::cos(a), 148 - 50 * std::sin(a), 120 + 50 * std::cos(a), 148 + 50 * std::sin(a), 6,
               grey(235));
    }
    c.circle(120, 148, 12, grey(255));
    c.rect(0, 110, 30, 140, grey(170));
    c.rect(210, 110, 240, 140, grey(170));
    c.rect(100, 0, 140, 60, grey(170));
    c.circle(120, 30, 18, grey(255));
    c.line(120, 30, 130, 18, 3, grey(60));
}

// The regions count waiting time only while this holds, so a running voice line pauses their
// timers.
bool silent(Game& g) { return !exists_named(g, "aivl_parent"); }

bool water_run(Game& g) { return g.state<Globals>().save_pump_is_inverted; }

antenna* get_antenna(Game& g, Handle h) { return g.get<antenna>(h); }

}  // namespace

// Switches currents by replacing instances: on turns the placeholders of the given range into real
// currents, off turns them back. The placeholder keeps the spot so that the current can return
// later.
void pump_switch_currents(Game& g, bool on, double lo, double hi) {
    const KindId current = g.kinds.find("underwater_current");
    const KindId placeholder = g.kinds.find("underw_current_placeholder");
    // Both kinds are needed for the swap. In a game set up without one of them, the pump still
    // runs its power and voice logic.
    if (current == no_kind || placeholder == no_kind) return;
    if (on) turon_obj_into(g, placeholder, current, lo, hi);
    else turon_obj_into(g, current, placeholder, lo, hi);
}

// ---------------------------------------------------------------- waterpump

waterpump::waterpump() {
    image_speed = 0;
    depth = 20;
}

void waterpump::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_waterpump");
    aivl_play_queue(g, "pump_enter", 3);
    hum = play_loop_at(g, story_sounds::pump_thruster, x, y, 600, 2500, 1, 1, 0.3);
    g.state<Globals>().exits_in_this_level_are_available = true;
    // The wiring is put off to the alarm, so antennas created after the pump are found too.
    alarm[0] = 1;
}

void waterpump::on_alarm(int n) {
    if (n == 0) user(0);
}

void waterpump::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // 1.
    if (const levelstyler* s = find_levelstyler(g)) image_blend = s->col_wall_outline;
    // 2. One antenna per band; the last found in a band wins.
    antenna_left = antenna_middle = antenna_battery = antenna_right = Handle{};
    g.each<antenna>([&](antenna& a) {
        // The bands are below 700, 700 up to 1530, 1530 up to 2000, and from 2000 on, so an
        // antenna at exactly 1530 is the battery. Moving an antenna across a limit in the room
        // changes its role.
        Handle& slot = a.x < 700 ? antenna_left : a.x < 1530 ? antenna_middle : a.x < 2000 ? antenna_battery : antenna_right;
        slot = a.handle();
    });
    antenna* L = get_antenna(g, antenna_left);
    antenna* M = get_antenna(g, antenna_middle);
    antenna* B = get_antenna(g, antenna_battery);
    antenna* R = get_antenna(g, antenna_right);
    // Listed in the same order as the pointers below, since the index pairs them. A missing
    // antenna is only reported; the steps that follow test each pointer and go on with the rest.
    const char* names[] = {"left", "middle", "battery", "right"};
    antenna* all[] = {L, M, B, R};
    for (int k = 0; k < 4; ++k)
        if (!all[k]) g.message(std::string("waterpump: no ") + names[k] + " antenna in " + g.room_name());
    // 3. Each of the four starts from no links and no corruption.
    for (antenna* a : all) {
        if (!a) continue;
        for (powerable_parent* o : a->links()) unlink_nodes(*a, *o);
        a->corrupted = false;
    }
    // 4. Each state links the battery to its own end and corrupts the other end.
    if (!water_run(g)) {
        // The normal state is a chain from battery through middle to right, with left cut off.
        // Turning off 90 to 225 leaves the same ranges running that the step turns on for a
        // powered right end.
        if (B && M) link_nodes(*B, *M);
        if (M && R) link_nodes(*M, *R);
        if (L) L->corrupted = true;
        pump_switch_currents(g, false, 90, 225);
    } else {
        // In the water run the battery feeds left directly; middle is not linked at all and right
        // is the corrupted end.
        if (B && L) link_nodes(*B, *L);
        if (R) R->corrupted = true;
        pump_switch_currents(g, false, 0, 90);
        pump_switch_currents(g, false, 315, 360);
    }
    // 5.
    update_power_grid(g);
}

void waterpump::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    antenna* L = get_antenna(g, antenna_left);
    antenna* M = get_antenna(g, antenna_middle);
    antenna* B = get_antenna(g, antenna_battery);
    antenna* R = get_antenna(g, antenna_right);
    // 1.
    if (!gl.save_pump_is_inverted && !has_complained_about_corrupting_a_connection &&
        ((R && R->corrupted) || (M && M->corrupted) || (B && B->corrupted))) {
        // Said once per pump instance. The left antenna is not part of the test, because the
        // wiring itself corrupts it in the normal state and the remark would come unprovoked.
        has_complained_about_corrupting_a_connection = true;
        aivl_play_queue(g, "pump_messing_up_01", 3);
    }
    // 2. The water run starts.
    if (!gl.save_pump_is_inverted && L && L->powered) {
        gl.save_pump_is_inverted = true;
        if (!has_complained_about_opening_other_door) {
            has_complained_about_opening_other_door = true;
            // The flag above limits this to once per instance, while the played-line check looks
            // at whether the first remark was already heard; if so, the shorter route is the
            // "again" line.
            if (aivl_has_played(g, "pump_messing_up_02")) aivl_play_queue(g, "pump_messing_up_again", 3);
            else aivl_play_queue(g, "pump_messing_up_02", 3);
        }
    }
    // 3. And ends.
    if (gl.save_pump_is_inverted && R && R->powered) {
        gl.save_pump_is_inverted = false;
        aivl_play_queue(g, "pump_fixed", 3);
    }
    // 4. A change of either end's power re-lays the currents.
    const bool left = L && L->powered, right = R && R->powered;
    // Acts only on a change, so the instance swaps are not repeated each frame and the ranges set
    // by the wiring last until an end gains or loses power.
    if (left != antenna_left_powered_last_frame || right != antenna_right_powered_last_frame) {
        // Starts from everything off and the exits closed; each powered end then adds its own
        // ranges and opens the exits. With right alone, 90 to 225 stays off; with both, only 90 to
        // 135 does; with neither, the exits stay closed.
        gl.exits_in_this_level_are_available = false;
        pump_switch_currents(g, false, 0, 360);
        if (right) {
            pump_switch_currents(g, true, 0, 90);
            pump_switch_currents(g, true, 225, 360);
            gl.exits_in_this_level_are_available = true;
        }
        if (left) {
            pump_switch_currents(g, true, 135, 315);
            gl.exits_in_this_level_are_available = true;
        }
    }
    // 5.
    antenna_left_powered_last_frame = left;
    // Stored after the comparison above; storing it earlier would hide every change.
    antenna_right_powered_last_frame = right;
}

void waterpump::draw() { draw_self(); }

void waterpump::clean_up() {
    if (hum >= 0) stop_voice(game(), hum);
    hum = -1;
}

// ---------------------------------------------------------------- the voice regions

void trigg_pump_1::step() {
    Game& g = game();
    const player* p = find_player(g);
    // Once the snail has been left of the region, the region is off for good, as nothing here
    // clears the flag. The water run also silences it, but only for as long as it lasts.
    if (p && p->x < x) permanently_disabled = true;
    if (permanently_disabled || water_run(g)) return;
    aivl_trigger_parent::step();
}

void trigg_pump_1::end_step() {
    if (permanently_disabled || water_run(game())) return;
    aivl_trigger_parent::end_step();
}

void trigg_pump_1::user(int n) {
    Game& g = game();
    if (n != 1 || !silent(g)) return;
    // Counts only the calls made in silence. Each threshold is an equality the counter passes
    // once, so each line is tried a single time, after 100, 400 and 700 counted calls.
    stay_time += 1;
    if (stay_time == 100) aivl_play(g, "pump_cant_enter_01", 3);
    else if (stay_time == 400) aivl_play(g, "pump_cant_enter_02", 3);
    else if (stay_time == 700) aivl_play(g, "pump_cant_enter_03", 3);
}

// Taken at creation and not updated, so turning the pump while inside does not switch between the
// two sets of waiting lines below.
void trigg_pump_2::create() { pump_state_when_you_entered = water_run(game()); }

void trigg_pump_2::user(int n) {
    Game& g = game();
    if (n == 0) {
        if (has_entered) return;
        has_entered = true;
        aivl_play_interrupt(g, "pump_entering", 3);
        // Being inside makes the remarks about not getting in pointless, so all three are entered
        // as played. The search keeps a line that was already heard from being listed twice.
        auto& played = g.state<Globals>().save_played_locakeys;
        for (const char* k : {"pump_cant_enter_01", "pump_cant_enter_02", "pump_cant_enter_03"})
            if (std::find(played.begin(), played.end(), k) == played.end()) played.emplace_back(k);
        return;
    }
    if (n != 1 || !silent(g)) return;
    stay_in_trigger_time += 1;
    // The set of lines depends on the state noted at creation: these two for the normal run, the
    // fixing lines for the water run. Both use 600 and 1200 silent calls.
    if (!pump_state_when_you_entered) {
        if (stay_in_trigger_time == 600) aivl_play(g, "pump_staying_inside_01", 3);
        else if (stay_in_trigger_time == 1200) aivl_play(g, "pump_staying_inside_02", 3);
    } else {
        if (stay_in_trigger_time == 600) {
            // When the first line does not play, the third is tried in its place at the same
            // moment.
            if (!aivl_play(g, "when_fixing_pump_001", 3)) aivl_play(g, "when_fixing_pump_003", 3);
        } else if (stay_in_trigger_time == 1200) {
            aivl_play(g, "when_fixing_pump_002", 3);
        }
    }
}

void register_pump(Game& g) {
    // The origin is the middle of the tank's lower edge, so the pump's position in the room is the
    // point where it stands.
    SpriteDef s = sprite("spr_waterpump", 240, 240, 120, 236);
    s.paint = paint_pump;
    g.sprites.add(std::move(s));
    auto& k = g.kinds;
    k.add<waterpump>("waterpump");
    k.field("has_complained_about_corrupting_a_connection", &waterpump::has_complained_about_corrupting_a_connection);
    k.field("has_complained_about_opening_other_door", &waterpump::has_complained_about_opening_other_door);
    k.field("antenna_left_powered_last_frame", &waterpump::antenna_left_powered_last_frame);
    k.field("antenna_right_powered_last_frame", &waterpump::antenna_right_powered_last_frame);
    k.add<underw_current_placeholder>("underw_current_placeholder");
    const KindId trig = k.find("aivl_trigger_parent");
    // The regions derive from this kind, so it must be registered earlier; without it they are
    // left out and the pump works alone.
    if (trig != no_kind) {
        k.add<trigg_pump_1, aivl_trigger_parent>("trigg_pump_1");
        k.field("stay_time", &trigg_pump_1::stay_time);
        k.field("permanently_disabled", &trigg_pump_1::permanently_disabled);
        k.add<trigg_pump_2, aivl_trigger_parent>("trigg_pump_2");
        k.field("stay_in_trigger_time", &trigg_pump_2::stay_in_trigger_time);
        k.field("has_entered", &trigg_pump_2::has_entered);
        k.field("pump_state_when_you_entered", &trigg_pump_2::pump_state_when_you_entered);
    }
}

}  // namespace vk
