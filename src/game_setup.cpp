#include "game_setup.hpp"
#include "core/kind_assets.hpp"

#include <algorithm>

#include "ai/ai_sounds.hpp"
#include "core/core_sounds.hpp"
#include "core/demo_room.hpp"
#include "core/music_pieces.hpp"
#include "elements/element_sounds.hpp"
#include "player/player_sounds.hpp"
#include "core/difficulty_objects.hpp"
#include "core/globals.hpp"
#include "core/music.hpp"
#include "core/exit_markers.hpp"
#include "core/services.hpp"
#include "loca/loca.hpp"
#include "runtime/room_loader.hpp"
#include "runtime/sounds.hpp"
#include "core/persistent.hpp"
#include "editor/mod_hosting.hpp"
#include "input/register_input.hpp"
#include "menu/pause_menu.hpp"
#include "loca/loca_objects.hpp"
#include "player/walls_setup.hpp"
#include "styling/styling_setup.hpp"
#include "player/camera.hpp"
#include "player/colgrid.hpp"
#include "styling/effects.hpp"
#include "elements/dev_rooms.hpp"
#include "elements/destructibles.hpp"
#include "elements/movement_gadgets.hpp"
#include "elements/power_grid.hpp"
#include "elements/power_targets.hpp"
#include "ai/ai_general.hpp"
#include "ai/ai_laser.hpp"
#include "ai/squid_face.hpp"
#include "elements/spikes.hpp"
#include "frontend/frontend_setup.hpp"
#include "elements/squid_traps.hpp"
#include "editor_catalogue/database.hpp"
#include "editor/editor_setup.hpp"
#include "minigames/editor_enemies.hpp"
#include "world/editor_collectibles.hpp"
#include "elements/enemies.hpp"
#include "player/player_lethal.hpp"
#include "player/player_setup.hpp"
#include "voice/voice_setup.hpp"
#include "minigames/minigames.hpp"
#include "editor/handover.hpp"
#include "world/world_setup.hpp"

namespace vk {

const RoomConventions& game_room_conventions() {
    static const RoomConventions conventions = {
        // The wall kinds and the common blocks of play.
        {
            {'W', "wall", ""},
            {'B', "wallB", ""},
            {'T', "wall_transparent", ""},
            {'K', "wall_walkthrough", ""},
            {'D', "destructable_wall", ""},
        },
        "Walls",
        // Back to front. Spikes and traps sit behind the walls, so they rise out of the surfaces;
        // the wall outlines go over the walls; the eyes over the player; the fades over everything.
        {
            {"BackPatterns", 1400},   {"BackDecoration", 1300}, {"OutsideRoom", 1200}, {"Spots", 800},
            {"Goal", 700},            {"Spikes", 600},          {"Traps", 500},        {"MiniGames", 400},
            {"Walls", 300},           {"WallLines", 200},       {"Player", 100},       {"Player_Eyes", 0},
            {"Instances", 0},         {"Fx", -100},             {"Fx_Player", -200},   {"AI_Representation", -300},
            {"PostProcessing", -1000}, {"FadeOutIn", -1500},
        },
    };
    return conventions;
}

void setup_game(Game& g, const SetupOptions& o) {
    // The controller's globals first: input's own part of them (`InputGlobals`) is theirs, so
    // nothing that setup writes there is left in a part of its own.
    g.state<Globals>();
    // The room files' legend and the standard layers, before anything makes a room.
    g.state<RoomConventions>() = game_room_conventions();
    // The game's own sounds and music, each registered by its owner: from files where shipped,
    // else made in memory on first play. Every owner's, whatever else the options leave out.
    register_core_sounds(g);
    register_music_pieces(g);
    register_player_sounds(g);
    register_element_sounds(g);
    register_ai_sounds(g);
    // In the order of building: core, then input, then the subsystems above them.
    register_core(g);
    register_difficulty_objects(g);
    register_input(g);
    register_sound(g);
    register_demo(g);
    register_loca(g);
    register_styling(g);
    register_walls(g);
    // The gibs and other effects bounce through the walls' collision grid.
    g.state<EffectHooks>().point_move_contact = colgrid_point_move_contact;
    g.state<EffectHooks>().wall_at = [](Game& game, double x, double y) { return colgrid_collision_box(game, x, y, x, y); };
    // The player before the camera: the zoom zones' contacts name the player's kind.
    if (o.player) register_player(g);
    register_camera(g);
    register_movement_gadgets(g);
    register_ai_lasers(g);
    register_destructibles(g);
    // The story door is a wall kind and takes the doors' colour; the antennas' touch names the player.
    register_power_grid(g);
    // Squid copies the snail, so it comes with the player; it reaches the traps it arms by name.
    if (o.player) register_ai(g);
    register_squid_face(g);
    register_spikes(g);
    register_squid_traps(g);
    // Enemies and standing hazards join the player's lethal table and the reset.
    if (o.player) register_enemies(g);
    // Squid's voice: its lines, regions and packages, and its comments through the player's hooks.
    if (o.player) register_voice(g);
    // The bosses, the gun and the one-room games; the targets and traps below bind their shots.
    register_minigames(g);
    // The story rooms' placeholder kind and their configuration check.
    register_world(g);
    register_frontend(g);
    register_pause_menu(g);
    // The level editor's catalogue: its images, chime, showcase and the relocalisation of
    // its properties. Its kind comes after the play kinds, so their numbers (and state hashes) stay.
    register_editor_catalogue(g);
    // The level editor: its objects, placeholders, level job and the campaign storage; it replaces
    // the catalogue as the provider of the editor seam.
    register_editor(g);
    // The enemies, turret and smiley power-up of editor levels: after every other kind, so the kinds
    // before them keep their numbers.
    register_level_enemies(g);
    register_level_collectibles(g);
    // The gun pickups' hand-overs belong to the mini games, beside the editor.
    for (const char* name : {"prepforplay_gun", "prepforplay_gun_none"}) {
        const bool none = std::string(name) == "prepforplay_gun_none";
        play_handovers(g).scripts[name] = [none](Game&, Instance& o, const HandoverValues& v,
                                                 leveleditor_database_element&) {
            if (auto* gun = dynamic_cast<sh_guneditor*>(&o)) {
                if (none) prepforplay_gun_none(*gun, handover_map(v));
                else prepforplay_gun(*gun, handover_map(v));
            }
        };
    }
    // The exits' contacts name the snail's kind, so they are registered once every kind is.
    register_exit_contacts(g);
    // The targets' hits by the kinds registered after the grid.
    bind_target_collisions(g);
    // The player's collision operations against the lethal kinds, pickups and bubbles registered
    // by now (after every subsystem).
    bind_squid_trap_collisions(g);
    if (o.player) {
        bind_player_collisions(g);
        register_snail_dev_rooms(g);
        register_squid_dev_rooms(g);
    }
    // The settings file takes only a voice language the localisation folder has.
    services(g).loca_voice_languages = [](Game& game) {
        LocaState& l = loca(game);
        if (!l.listed) loca_find_available(game);
        return l.loca_list_available_audio;
    };
    services(g).loca_text_languages = [](Game& game) {
        LocaState& l = loca(game);
        if (!l.listed) loca_find_available(game);
        return l.loca_list_available_text;
    };
    g.kinds.finalise();
    // Rooms name their kinds as text, so they load after every kind is registered.
    load_rooms(g, g.files());
    // Each room's configuration ties to its layout's entry numbers.
    load_world_rooms(g);
    g.set_room_code(start_up_room, [](Game& game) { ensure_controller(game); });
    // A room whose file could not be used is an empty shell with no way on: entering it, the game
    // says so and goes on in the start room.
    for (const std::string& name : g.state<RoomLoadReport>().unusable)
        g.set_room_code(name, [name](Game& game) {
            game.message("The room " + name + " could not be loaded; going on in " + start_room_name() + ".");
            if (name != start_room_name() && game.room_id(start_room_name()) != no_room)
                game.goto_room(start_room_name());
        });
    // The mod hosting exchange starts with the editor room and the elevator hub, after their own codes.
    install_mod_hosting_rooms(g);
    // What each kind can play and draw, made and painted ahead as its rooms start.
    declare_kind_assets(g);
}

std::string start_room_name() { return "empty_start_room"; }

void start_run(Game& g, RoomId room) {
    const RoomId first = g.room_id(start_up_room);
    if (first == no_room) {
        g.start(room);
        return;
    }
    g.start(first);
    if (room == first) return;
    g.goto_room(room);
    g.apply_room_change();
}

bool room_failed_to_load(Game& g, const std::string& room) {
    const auto& u = g.state<RoomLoadReport>().unusable;
    return std::find(u.begin(), u.end(), room) != u.end();
}

}  // namespace vk
