/*
 * Takes the player out of a room by touching an exit, by a timer or from the pause menu. The
 * contact operations move the snail and, for the end-game trigger, save and change room, while the
 * step operations run the countdowns. Both pause-menu exits first store their destination in
 * go_to_room_after_menu, then share leave_pause_menu, which re-enters the paused room.
 * register_exit_markers must run before register_exit_contacts, which looks up the kinds it adds.
 */
#include "core/exit_markers.hpp"

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "core/rooms_with_files.hpp"
#include "core/save_game.hpp"
#include "core/services.hpp"
#include "input/touch_controls.hpp"
#include "runtime/kind.hpp"
#include "runtime/sounds.hpp"
#include "core/room_reset_steps.hpp"

namespace vk {

namespace {

constexpr const char* spr_exit_marker = "spr_exit_marker";
constexpr const char* snd_game_start = "snd_game_start";
// Frames an exit to the level select stays shut after a room reset.
constexpr int blocking_frames = 60;

// False when the id has no room definition, so without a remembered paused room none of the name
// tests below match.
bool room_is(Game& g, RoomId r, std::string_view name) {
    const RoomDef* d = g.room_def(r);
    return d && d->name == name;
}

// Steps 4 to 7 of both pause-menu exits, run once `go_to_room_after_menu` is chosen.
void leave_pause_menu(Game& g) {
    services(g).save_settings(g);
    persistent* c = controller(g);
    // Read before the field is cleared below, as it is the sole record of the room to return to.
    RoomId back = c ? c->roomBeforeMenu : no_room;
    if (c) {
        c->inMainMenu = false;
        c->roomBeforeMenu = no_room;
    }
    // The pause-menu room itself is not kept; the paused room was set aside when the menu opened.
    g.set_room_aside(false);
    if (g.room_def(back)) g.goto_room(back);
    else g.log("a pause-menu exit found no paused room to return to");
    destroy_all_named(g, "aivl_parent");
    destroy_all_named(g, "music_parent");
    // Stopping everything comes before the start sound, which would otherwise be cut off too.
    if (AudioDevice* a = g.sounds().device()) a->stop_all();
    play_fx_with_priority(g, snd_game_start, 1, 1);
    mobile_key_menu_mode(g, false);
}

}  // namespace

ExitMarker::ExitMarker() { visible = false; }

// The marker is invisible; the sprite serves to give it a box for contacts and point tests.
void ExitMarker::create() { sprite_index = game().sprites.find(spr_exit_marker); }

void go_to_lvl_select::create() {
    ExitMarker::create();
    Game& g = game();
    go_to_room = g.room_id("level_select");
    timer = 0;
    last_solid = false;
    solid = false;
}

// When solid turns on, the timer is set to 60 and drops to 59 in the same step, so the 60th step
// reaches 0 and opens the exit. A reset during the countdown does not restart it, because
// last_solid is already true.
void go_to_lvl_select::step() {
    if (solid) {
        if (!last_solid) timer = blocking_frames;
        timer -= 1;
        if (timer <= 0) solid = false;
    }
    // Stored after the possible opening, so the next blocking counts as a fresh start.
    last_solid = solid;
}

void go_to_lvl_select::contact(Instance& snail) {
    if (solid) {
        snail.x = snail.xprevious;
        snail.y = snail.yprevious;
    }
    // The edge tests use the position after any put-back. A snail at x = -5 goes to -25, -45 and
    // -65 over three contacts if nothing else moves it, and is then out of range; at a corner both
    // axes shift.
    const double w = game().room_width();
    // Just past an edge the snail is taken further out, so it leaves the room for good; nothing
    // happens below the bottom edge.
    if (snail.x <= 0 && snail.x > -60) snail.x = snail.x - 20;
    if (snail.y <= 0 && snail.y > -60) snail.y = snail.y - 20;
    if (snail.x >= w && snail.x < w + 60) snail.x = snail.x + 20;
}

// Uses the exit marker's mask but is not an ExitMarker, so exit_marker_at does not find it.
void end_game_trigger::create() { sprite_index = game().sprites.find(spr_exit_marker); }

void end_game_trigger::contact(Instance& snail) {
    Game& g = game();
    snail.y = snail.y + 10;
    snail.hspeed = 0;
    snail.vspeed = 0;
    // Set by field name, so this code needs no knowledge of the snail's class; a kind without the
    // field is left alone.
    if (const FieldDesc* f = g.kinds.find_field(snail.kind(), "airjumps")) f->set(snail, Value(0));
    // The snail is held on every contact, but a second save and room change must not follow the
    // first.
    if (touched) return;
    save_game(g);
    backToLevelSelect();
    touched = true;
}

void end_game_trigger::backToLevelSelect() {
    Game& g = game();
    RoomId r = room_to_enter(g, g.room_id("level_select"));
    if (g.room_def(r)) g.goto_room(r);
    else g.log("the end of the game found no room level_select to return to");
}

void in_development::step() {
    Game& g = game();
    // A timer left at 0 fires in the first step; one set to 60 fires in the 60th. The request then
    // repeats every step.
    timer -= 1;
    if (vk::persistent* c = controller(g)) c->user(1);
    if (timer < 1) {
        g.input_mut().typed.clear();
        services(g).fade_to_room(g, g.room_id("T_01_first_contact"));
    }
}

ExitMarker* exit_marker_at(Game& g, double x, double y) {
    ExitMarker* found = nullptr;
    g.each<ExitMarker>([&](ExitMarker& m) {
        // The loop has no early end, so this keeps the first match. Box edges count as inside, so
        // on a shared edge the earlier marker wins.
        if (found) return;
        Instance::Box b = m.bbox();
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) found = &m;
    });
    return found;
}

// Needs roomBeforeMenu, so it must be called before leave_pause_menu clears it. The editor itself
// leads to the side select whatever the campaign flag says.
RoomId level_select_after_menu(Game& g) {
    const Globals& gl = g.state<Globals>();
    persistent* c = controller(g);
    RoomId before = c ? c->roomBeforeMenu : no_room;
    if (room_is(g, before, "level_editor")) return g.room_id("level_select_side");
    if (room_is(g, before, "level_editor_play_mode") || room_is(g, before, "empty_black_room"))
        return g.room_id(gl.inCustomCampaignPlayMode ? "community_campaign_lvlselect" : "level_select_side");
    return g.room_id("level_select");
}

void go_to_level_select(Game& g) {
    Globals& gl = g.state<Globals>();
    persistent* c = controller(g);
    RoomId before = c ? c->roomBeforeMenu : no_room;
    // Chosen before the campaign flag may be cleared below, because the choice depends on that
    // flag.
    gl.go_to_room_after_menu = level_select_after_menu(g);
    if (!room_is(g, before, "level_editor_play_mode") && !room_is(g, before, "empty_black_room"))
        gl.inCustomCampaignPlayMode = false;
    leave_pause_menu(g);
}

void go_to_frustration_room(Game& g) {
    g.state<Globals>().go_to_room_after_menu = g.room_id("AngerManagementRoom");
    leave_pause_menu(g);
}

void register_exit_markers(Game& g) {
    if (g.sprites.find(spr_exit_marker) == no_sprite) {
        // A mask only: a cell of the room grid, scaled by the room to cover the exit.
        SpriteDef d;
        d.name = spr_exit_marker;
        d.width = d.height = 60;
        g.sprites.add(std::move(d));
    }
    KindRegistry& k = g.kinds;
    k.add<ExitMarker>("exit_marker");
    k.add<go_to_room_marker, ExitMarker>("go_to_room_marker");
    k.add<go_to_room_victory, ExitMarker>("go_to_room_victory");
    k.add<go_to_lvl_select, ExitMarker>("go_to_lvl_select");
    // Registered on the base kind, so the three derived markers share these fields.
    k.field<ExitMarker>("go_to_room", &ExitMarker::go_to_room);
    k.field<ExitMarker>("is_shortcut", &ExitMarker::is_shortcut);
    k.field<go_to_lvl_select>("timer", &go_to_lvl_select::timer);
    k.add<end_game_trigger>("end_game_trigger");
    k.field<end_game_trigger>("touched", &end_game_trigger::touched);
    k.add<in_development>("in_development");
    k.field<in_development>("timer", &in_development::timer);
    // The in-place reset makes the level-select exit solid again.
    add_room_reset_each(g, 22, "go_to_lvl_select", [](Instance& i, RoomResetContext&) { i.solid = true; });
}

void register_exit_contacts(Game& g) {
    KindRegistry& k = g.kinds;
    KindId snail = k.find("player");
    // Without a player kind there is nothing to collide with, and no contact operation is
    // registered.
    if (snail == no_kind) return;
    // The exit kind comes first and the snail second; the cast of the first instance relies on
    // this order.
    k.on_collision(k.id_of<go_to_lvl_select>(), snail,
                   [](Instance& a, Instance& b) { static_cast<go_to_lvl_select&>(a).contact(b); });
    k.on_collision(k.id_of<end_game_trigger>(), snail,
                   [](Instance& a, Instance& b) { static_cast<end_game_trigger&>(a).contact(b); });
}

}  // namespace vk
