/*
 * Drives a play job through its steps: `leveleditor_play` is called once per frame and picks the
 * step from the job's frame counter, while `PlayLoadState` carries the file's text, the parsed
 * level and the flags from one step to the next. The file's tool values are first written into the
 * rebuilt catalogue records, and the later steps take theme, music and level-wide values from
 * those records. Spawning fills each record's placed list in file order, which is what wires and
 * paths refer to by position. Wires end up as handle pairs on the marker, and the power grid
 * fetches them through the hook set at registration, so its set-up has to follow the wiring.
 */
#include "editor/play_load.hpp"
#include "editor/tools.hpp"
#include "editor/editor_world.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/music.hpp"
#include "core/music_tracks.hpp"
#include "editor/editor_world.hpp"
#include "editor/handover.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_objects.hpp"
#include "loca/loca.hpp"
#include "elements/movement_gadgets.hpp"
#include "elements/power_grid.hpp"
#include "player/colgrid.hpp"
#include "player/wall.hpp"
#include "runtime/by_name.hpp"
#include "styling/wall_lines.hpp"

namespace vk {

namespace {

// A wall block of editor levels: the plain wall, its image chosen by the hand-over.
class wall_editor : public wall {};

// Players created after it make no face for Squid.
class no_squid_in_this_level : public Instance {
public:
    no_squid_in_this_level() { visible = false; }
};

// A placed `spike_rusty` uses the record of `spike`; whether it becomes the rusty kind is decided
// in `spawn_level` by the level's darkness, not by its id.
std::string alias(const std::string& id) { return id == "spike_rusty" ? "spike" : id; }

// Where a game object stands against its placed object's anchor, for the kinds whose images are
// drawn from another point than the editor's: the editor anchors a conveyor at the bottom centre of
// its cell, the belt stands at its cell's top-left corner, 9 px lower, with its strip over the floor.
struct SpawnShift {
    // Compared with the record's id, not with the name of the game kind. The shift is in room
    // pixels and is added before creation, so the create operation already sees the final
    // position.
    const char* id;
    double dx, dy;
};
// For a cell whose top-left corner is (0, 0) the editor's anchor is (30, 60); adding (-30, -51)
// puts the belt at (0, 9).
constexpr SpawnShift spawn_shifts[] = {{"conveyor", -30, -51}};

// Null when the room holds no marker, so each user here tests the result first.
in_community_level* marker(Game& g) { return g.first<in_community_level>(); }

// The length test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

Instance* create_on(Game& g, const std::string& kind, double x, double y, const std::string& layer) {
    KindId k = g.kinds.find(kind);
    // Tested before the layer is looked up, so an unknown kind returns nullptr without leaving a
    // new layer behind.
    if (k == no_kind) return nullptr;
    LayerId l = g.find_layer(layer);
    if (l < 0) l = g.add_layer(layer, 0);
    return g.create_kind(k, x, y, l, 0, true);
}

// Frame 0 and the fallback: the file's text, or nothing.
void open_file(Game& g, PlayLoadState& s, const std::string& path) {
    // The size limit applies while reading, before the text reaches the parser. On failure the
    // text is emptied, so nothing from an earlier file can be parsed by mistake.
    ReadResult rr = path.empty() ? ReadResult{} : g.files().read_bounded(path, level_max_file_bytes);
    s.opened = rr.ok();
    s.text = s.opened ? std::move(rr.bytes) : std::string();
    s.played_file = path;
}

// When even "fallback.lvl" cannot be played: back to the editor with a message (the job's
// follow-up loads the current level there).
bool give_up(Game& g, lvledit_save_loader& job, const std::string& why) {
    g.message(loca_format(g, "editor_cannot_play", {why}));
    g.log("play: " + why + "; back to the editor");
    job.succeeded = true;
    // Frees the follow-up from a negative campaign index: -1 becomes level 0.
    job.levelIndexToLoadAfter = std::max(0, g.state<Globals>().campaignLevelIndex);
    return true;
}

// Frame 2. False: this step runs again next frame (the frame counter is held back).
bool read_version_and_tools(Game& g, lvledit_save_loader& job, PlayLoadState& s, bool& done) {
    // why: the text key of the reason, whose %1 is the file and %2 the detail.
    auto fall_back = [&](const char* why, const std::string& detail = std::string()) {
        // The fallback level itself has failed, so the job ends here; trying it again would loop
        // for ever.
        if (s.on_fallback) {
            done = give_up(g, job, loca_format(g, why, {fallback_level_file, detail}));
            return true;
        }
        g.log("play: " + loca_format(g, why, {s.played_file, detail}) + "; playing " + fallback_level_file);
        // Set before the file is opened, so that a failure of this second file ends in `give_up`.
        // The text is read right here because frame 0 does not run again, and the lowered counter
        // brings the next call back to this same step.
        s.on_fallback = true;
        open_file(g, s, fallback_level_file);
        --job.time;
        return false;
    };
    if (!s.opened) return fall_back("editor_play_unreadable");
    LevelParseResult pr = parse_level_text(s.text);
    // The version line first: a modded level plays the fallback however the rest reads.
    const std::string version = s.text.substr(0, s.text.find('\n'));
    // The version is cut at the line feed only, so a file with carriage returns still has one at
    // the end of this line; both endings have to be tested.
    if (ends_with(version, "_MODDED") || ends_with(version, "_MODDED\r")) return fall_back("editor_play_modded");
    if (!pr.ok) return fall_back("editor_play_damaged", pr.error);
    // The text is no longer needed once parsed; the level moves into the job's state because
    // frames 3 and 4 work from it.
    s.text.clear();
    s.level = std::move(pr.level);

    // The catalogue has to be rebuilt before the loop below writes the file's tool values, or the
    // rebuild would wipe them out.
    leveleditor_database_ini(g);
    ini_leveleditor_wires(g);
    // The room takes the level's size, never smaller than the screen (the parser bounds it above).
    const int w = static_cast<int>(std::clamp(std::ceil(s.level.width), editor_min_width, level_max_size));
    // A fractional size is rounded up before it is clamped, so 2000.5 becomes 2001 and no strip of
    // the level is cut off.
    const int h = static_cast<int>(std::clamp(std::ceil(s.level.height), editor_min_height, level_max_size));
    // Sized before the room change at the end of this step, so the room starts with the level's
    // dimensions.
    g.set_room_size(g.room_id("level_editor_play_mode"), w, h);
    for (const LevelToolData& t : s.level.tools) {
        leveleditor_database_element* r = get_leveleditor_database_element(g, alias(t.id));
        // A tool id the catalogue does not know is passed over, and the rest of the list still
        // applies. Unknown property keys below are treated alike, but logged.
        if (!r) continue;
        r->image_angle = t.angle;
        r->image_xscale = t.xscale;
        r->image_yscale = t.yscale;
        for (const auto& [key, v] : t.properties) {
            Property* p = r->property(key);
            if (!p) {
                g.log("play: " + r->custom_tool_or_object_id + " has no property " + key);
                continue;
            }
            // Both copies are written so that they agree right after loading.
            p->value = p->value_at_start_of_frame = v;
        }
    }
    g.goto_room("level_editor_play_mode");
    return true;
}

// Frame 3: the level's look and sound, from the player record.
void make_styling(Game& g, PlayLoadState& s) {
    // The level-wide settings are properties of the player record. Without that record the
    // defaults here give a bright level with the standard theme and its own background, and no
    // music is made.
    const leveleditor_database_element* pl = get_leveleditor_database_element(g, "player");
    const double ltyp = pl ? pl->value("ltyp", 0) : 0;
    const double bgvis = pl ? pl->value("bgvis", 1) : 1;
    // Kept in the state because the next step picks the rusty kinds of spikes and lava from it.
    s.dark = pl && pl->value("ldrk", 0) != 0;
    if (s.dark) create_on(g, "dark_level", 0, 0, "FadeOutIn");
    // Written as a negated range so that a NaN is caught as well. This only logs;
    // `levelstyler_of_theme` makes its own check before it chooses.
    if (!(ltyp >= 0 && ltyp <= 5 && ltyp == std::floor(ltyp)))
        g.log("play: level theme " + format_number(ltyp) + " is none of 0 to 5; the standard theme plays");
    Instance* styler = create_on(g, levelstyler_of_theme(ltyp), 0, 0, "FadeOutIn");
    // Stops the styler from spawning background particles and removes the `backdraw` objects that
    // already exist. The field is tested first, since the styler may be a kind without it.
    auto no_back = [&g, styler] {
        if (styler && has_field(*styler, "enable_back_particle_spawn")) set_field(*styler, "enable_back_particle_spawn", false);
        destroy_all_named(g, "backdraw");
    };
    // Values of `bgvis`: 0 removes the background, 2 makes it glitchy, 3 puts stars and 4 an ocean
    // in its place; 1 and other values leave the styler's own.
    if (bgvis == 0) {
        no_back();
    } else if (bgvis == 2) {
        Instance* back = first_named(g, "backdraw");
        // The winter styler is let through without a `backdraw` object, and then only the styler
        // itself is marked glitchy.
        const bool winter = styler && styler->is(g.kinds.find("levelstyler_winter"));
        if (!back && !winter) {
            // The styler draws no background to make glitchy: the standard look plays.
            g.log("play: the level styler makes no background to turn glitchy; the standard background plays");
        } else {
            if (styler) set_field(*styler, "glitchy", true);
            if (back) set_field(*back, "glitchy", true);
        }
    } else if (bgvis == 3 || bgvis == 4) {
        // The styler's own background goes first, so that the two do not draw over each other.
        no_back();
        create_on(g, bgvis == 3 ? "light_stars_background" : "light_ocean_background", 0, 0, "BackPatterns");
    }
    if (styler) set_field(*styler, "rythmic_changes_enabled", true);
    // Has to exist before the next frame's step, because the players are created there.
    if (pl && pl->value("sv", 1) == 0) create_on(g, "no_squid_in_this_level", 0, 0, "FadeOutIn");
    if (pl) leveleditor_spawn_music(g, ltyp == 2, *pl);
    create_on(g, "post_processing_draw", 0, 0, "PostProcessing");
    // In place before the belts are spawned in the next step; 0 when the catalogue has no conveyor
    // record.
    g.state<Globals>().conveyor_belt_speed = get_leveleditor_database_element(g, "conveyor")
                                                 ? get_leveleditor_database_element(g, "conveyor")->value("conveyspeed", 0)
                                                 : 0;
}

// Frame 4: every placed object, then what joins them.
void spawn_level(Game& g, PlayLoadState& s) {
    leveleditor_database_prepare(g);
    // Points are appended further down, so those of an earlier play must be cleared or its paths
    // would run on into this level's.
    ini_leveleditor_paths(g);
    s.lvlchecksum.clear();
    std::vector<std::string> placeholder_logged;
    for (const LevelPlacedRecord& pr : s.level.placed) {
        // Counts are added before unknown records are skipped, so the fingerprint depends on the
        // file alone. Records with 4, 0 and 12 objects give "4|0|12|".
        s.lvlchecksum += std::to_string(pr.objects.size()) + "|";
        leveleditor_database_element* r = get_leveleditor_database_element(g, alias(pr.id));
        if (!r || !r->placeable()) continue;
        std::string kind = r->object_index_in_game;
        if (s.dark && r->custom_tool_or_object_id == "spike") kind = "rusty_spike";
        if (s.dark && r->custom_tool_or_object_id == "lava") kind = "rusty_lava";
        KindId k = g.kinds.find(kind);
        const bool stand_in = k == no_kind;
        // A kind that is not registered is replaced by an inert object, so the level still loads.
        // It is logged once per kind, and only if the record has placed objects.
        if (stand_in) {
            k = g.kinds.id_of<lvl_play_placeholder>();
            if (!pr.objects.empty() &&
                std::find(placeholder_logged.begin(), placeholder_logged.end(), kind) == placeholder_logged.end()) {
                placeholder_logged.push_back(kind);
                g.log("play: " + r->custom_tool_or_object_id + " (" + kind +
                      ") is not in this build; it plays as an inert placeholder");
            }
        }
        LayerId layer = g.find_layer(r->preview_layer.empty() ? "Instances" : r->preview_layer);
        if (layer < 0) layer = g.add_layer(r->preview_layer, 0);
        double sx = 0, sy = 0;
        for (const SpawnShift& sh : spawn_shifts)
            if (!stand_in && r->custom_tool_or_object_id == sh.id) sx = sh.dx, sy = sh.dy;
        for (const LevelPlacedObject& o : pr.objects) {
            Instance* inst = g.create_kind(k, o.x + sx, o.y + sy, layer, 0, true, !stand_in);
            if (stand_in && inst) {
                auto* ph = static_cast<lvl_play_placeholder*>(inst);
                ph->record_id = r->custom_tool_or_object_id;
                ph->sprite_index = r->preview_sprite_index_once_placed;
                g.run_create(inst);
            }
            // An object that removed itself keeps its place in the list, so that the wires' positions
            // of the later ones stay right; it gets neither its transform nor its hand-over.
            r->li_placed_instances.push_back(inst ? inst->handle() : Handle{});
            if (!inst || inst->removed()) continue;
            inst->image_angle = o.angle;
            inst->image_xscale = o.xscale;
            inst->image_yscale = o.yscale;
            // Runs after angle and scales are set, so the hand-over sees the final transform and
            // may change it.
            run_prepforplay(g, *inst, o.properties, *r);
        }
    }
    if (!is_allowed_checksum(s.lvlchecksum)) {
        g.message(loca_text(g, "editor_level_modified"));
        g.game_end();
        return;
    }
    create_on(g, "ai_level_editor", 0, 0, "Player");
    create_wall_lines(g);
    // The filled mark is dropped right before the fill, and both come after the spawning loop so
    // that the new walls are in the grid.
    collision_grid(g).collision_grid_filled = false;
    colgrid_fill(g);
    in_community_level* m = marker(g);
    if (m) m->li_power_connections_at_start.clear();
    // The wires, by record id and position in that record's placed list.
    auto object = [&g](const std::string& id, double pos, leveleditor_database_element*& r) -> Instance* {
        r = get_leveleditor_database_element(g, id);
        // The negated comparison also rejects NaN. With three placed objects the positions 0, 1
        // and 2 pass, while -1, 1.5 and 3 give nullptr. The range test has to stand before the
        // cast to an index.
        if (!r || !(pos >= 0) || pos != std::floor(pos) || pos >= static_cast<double>(r->li_placed_instances.size()))
            return nullptr;
        Instance* i = g.get(r->li_placed_instances[static_cast<size_t>(pos)]);
        return i && i->alive() ? i : nullptr;
    };
    for (const LevelWire& w : s.level.wires) {
        leveleditor_database_element *ra = nullptr, *rb = nullptr;
        Instance* a = object(w.from_id, w.from_pos, ra);
        Instance* b = object(w.to_id, w.to_pos, rb);
        if (!a || !b || a == b) continue;  // an end that is gone or was never made
        // Both records are known to exist here, since `object` returns an instance only after
        // finding its record.
        const bool ha = !ra->custom_wire_handler.empty(), hb = !rb->custom_wire_handler.empty();
        if (!ha && !hb) {
            leveleditor_connectwires_default(g, *a, *b);
        } else {
            // The special wire handlers (the baby squid's) belong to kinds this build lacks.
            g.log("play: the wire handler of " + (ha ? ra : rb)->custom_tool_or_object_id + " is not built");
        }
    }
    // The paths: the placed points of each path id in file order, then a play path per id.
    for (const LevelPlacedRecord& pr : s.level.placed) {
        if (alias(pr.id) != "path_tool") continue;
        leveleditor_database_element* r = get_leveleditor_database_element(g, "path_tool");
        if (!r) break;
        // Points and placed handles match index by index, because the spawning loop also adds an
        // entry for an object that could not be made.
        for (size_t k = 0; k < pr.objects.size() && k < r->li_placed_instances.size(); ++k) {
            const LevelPlacedObject& o = pr.objects[k];
            // The record's value serves points that carry no path id of their own; a point's own
            // property wins.
            double id = r->value("path_id", 0);
            for (const auto& [key, v] : o.properties)
                if (key == "path_id") id = v;
            const long j = std::lround(id);
            if (j < 0 || j >= 16) continue;
            editor_world(g).lvl_paths[static_cast<int>(j)].push_back(lvlpath{o.x, o.y, r->li_placed_instances[k]});
        }
    }
    lvl_convertpaths(g);
    if (m) {
        auto val = [&g](const char* id, const char* key, double fallback) {
            const leveleditor_database_element* r = get_leveleditor_database_element(g, id);
            return r ? r->value(key, fallback) : fallback;
        };
        m->bomb_degrees = val("td_enemy_spwaner", "bomb_degrees", 0);
        m->bomb_speed = val("td_enemy_spwaner", "bomb_speed", 0);
        m->bomb_p_grav = val("bomb_spawner", "bomb_speed", 10);
        m->gun_speed_mult = val("playergun", "gun_speed", 1);
        m->gun_cooldown = val("playergun", "gun_cooldown", 1);
    }
    // Has to follow the wire loop: the set-up asks for the marker's pairs through the hook.
    set_up_or_reset_power_grid(g);
    Globals& gl = g.state<Globals>();
    const leveleditor_database_element* conveyor = get_leveleditor_database_element(g, "conveyor");
    if (conveyor && conveyor->value("conveystate", 1) == 0) gl.conveyor_belt_direction *= -1;
    update_conveyor_visuals(g);
    if (exists_named(g, "dark_level")) create_floor_lights(g);
    const leveleditor_database_element* pl = get_leveleditor_database_element(g, "player");
    bool has_player = false;
    // Looks the handles up instead of counting them, because a placed player may have removed
    // itself while it was being created.
    if (pl)
        for (Handle h : pl->li_placed_instances) has_player = has_player || g.get(h);
    if (!has_player) create_on(g, "player", 0, 0, "Player");
    if (pl && pl->value("wlvis", 1) == 0) {
        const KindId d = g.kinds.find("destructable_wall"), e = g.kinds.find("explosive_wall");
        each_named(g, "wall", [d, e](Instance& i) {
            // Destructible and explosive walls stay visible. The tests against `no_kind` keep an
            // unregistered kind from being compared at all.
            if ((d == no_kind || !i.is(d)) && (e == no_kind || !i.is(e))) i.visible = false;
        });
    }
    // Comes after the player at (0, 0) may have been made, so that one is marked too.
    each_named(g, "player", [](Instance& p) {
        if (has_field(p, "first_spawn_in_community")) set_field(p, "first_spawn_in_community", true);
    });
    g.log("play: " + s.played_file + " loaded (" + std::to_string(s.level.placed.size()) + " blocks)");
}

}  // namespace

const char* levelstyler_of_theme(double ltyp) {
    static const char* stylers[6] = {"levelstyler",        "levelstyler_disco",  "levelstyler_underwater",
                                     "levelstyler_bubblegum", "levelstyler_winter", "levelstyler_brain"};
    // Guards the array index below: 2 gives the underwater styler, while 2.5, 6 and NaN give the
    // standard one.
    if (!(ltyp >= 0 && ltyp <= 5) || ltyp != std::floor(ltyp)) return stylers[0];
    return stylers[static_cast<int>(ltyp)];
}

bool is_allowed_checksum(const std::string&) { return true; }

bool leveleditor_play(Game& g, lvledit_save_loader& job) {
    // Made on the first call and then kept by the job, so each step finds what the earlier ones
    // left.
    if (!job.play) job.play = std::make_shared<PlayLoadState>();
    PlayLoadState& s = *job.play;
    switch (job.time) {
    case 0:
        job.display_text = "LOADING";
        open_file(g, s, job.saveName);
        return false;
    case 1: g.goto_room("empty_black_room"); return false;
    case 2: {
        // Becomes true only when the job gives up; in the other cases the load goes on, with this
        // step again or with the next.
        bool done = false;
        read_version_and_tools(g, job, s, done);
        return done;
    }
    case 3: make_styling(g, s); return false;
    default:
        spawn_level(g, s);
        job.succeeded = true;
        return true;
    }
}

Instance* leveleditor_spawn_music_manual(Game& g, bool underwater, double index, double pitch) {
    auto* m = static_cast<music_manual*>(create_on(g, "music_manual", 0, 0, "FadeOutIn"));
    if (!m || m->removed()) return nullptr;
    // Target and current pitch start out equal, so there is no difference for the pitch to glide
    // across.
    m->music_pitch = pitch;
    m->music_pitch_target = pitch;
    m->play_underwater_ambience = underwater;
    // The range and whole-number tests protect the cast to an array index. An index that fails
    // them leaves the track unset, but the object is still made and returned.
    if (std::isfinite(index) && index >= 0 && index < static_cast<double>(leveleditor_music_tracks.size()) &&
        index == std::floor(index)) {
        m->play_music = music_track(g, leveleditor_music_tracks[static_cast<size_t>(index)]);
        if (index == 22) m->play_music_volume_multi = 0;
    }
    // Sent last, so that the start sees the track, pitch and volume set above.
    g.user(*m, 1);
    return m;
}

Instance* leveleditor_spawn_music(Game& g, bool underwater, const leveleditor_database_element& player) {
    return leveleditor_spawn_music_manual(g, underwater, player.value("lmsc", 1), player.value("lmsc_pitch", 1));
}

void in_community_level::step() {
    Game& g = game();
    // The job test keeps a second load from starting while one is still running.
    if (g.input().keys[114].pressed && !g.state<Globals>().inCustomCampaignPlayMode && !level_job_running(g))
        leveleditor_load_current_level(g);
}

void leveleditor_connectwires_default(Game& g, Instance& from, Instance& to) {
    in_community_level* m = marker(g);
    if (!m) return;
    // Pairs lie flat in one list: the wires A-B and C-D are stored as A, B, C, D. Both handles
    // must be added together, or the pairs after them would shift.
    m->li_power_connections_at_start.push_back(from.handle());
    m->li_power_connections_at_start.push_back(to.handle());
}

int determine_next_level_index(Game& g, int index) {
    CampaignRecord* c = current_campaign(g);
    if (!c) return -1;
    const bool modded_game = editor_catalogue(g).isEditorModded;
    // The maximum turns an index below -1 into a start at level 0. With levels plain, modded,
    // plain and index 0, an unmodded game skips 1 and returns 2.
    for (size_t k = static_cast<size_t>(std::max(index + 1, 0)); k < c->levels.size(); ++k)
        if (!c->levels[k].isModded || modded_game) return static_cast<int>(k);
    return -1;
}

void register_play_load(Game& g) {
    g.kinds.add<wall_editor, wall>("wall_editor");
    g.kinds.add<no_squid_in_this_level, Instance>("no_squid_in_this_level");
    g.kinds.add<in_community_level, Instance>("in_community_level");
    g.kinds.field<in_community_level>("bomb_degrees", &in_community_level::bomb_degrees);
    g.kinds.field<in_community_level>("bomb_speed", &in_community_level::bomb_speed);
    g.kinds.field<in_community_level>("bomb_p_grav", &in_community_level::bomb_p_grav);
    g.kinds.field<in_community_level>("gun_speed_mult", &in_community_level::gun_speed_mult);
    g.kinds.field<in_community_level>("gun_cooldown", &in_community_level::gun_cooldown);
    // The power grid lays the level's wires from the marker at its set-up.
    power_grid_hooks(g).li_power_connections_at_start = [](Game& game) {
        std::vector<std::pair<Instance*, Instance*>> out;
        in_community_level* m = marker(game);
        if (!m) return out;
        // Takes the flat list two by two; the bound on `k + 1` keeps a lone last entry from being
        // read as a pair. Handles become pointers only when the grid asks.
        for (size_t k = 0; k + 1 < m->li_power_connections_at_start.size(); k += 2)
            out.emplace_back(game.get(m->li_power_connections_at_start[k]),
                             game.get(m->li_power_connections_at_start[k + 1]));
        return out;
    };
    register_handovers(g);
    register_level_objects(g);
}

}  // namespace vk
