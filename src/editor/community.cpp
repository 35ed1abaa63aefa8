/*
 * Runs the rooms through which community campaigns are chosen and played. In the elevator hub a
 * cabin rides between floors, one per listed campaign, and arriving at a floor makes its campaign
 * current and builds a corridor with a sign. The corridor leads to a level select that reads the
 * campaign's record and progress and places one portal per level. A persistent fade then sets the
 * level index and starts or loads that level. The parts hand over to each other through Globals:
 * currentCampaign, campaignLevelIndex and inCustomCampaignPlayMode, which tells the level select
 * whether the snail comes from a level or from the hub.
 */
#include "editor/community.hpp"
#include "editor/mod_hosting.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "core/speedrun.hpp"
#include "editor/community_progress.hpp"
#include "editor/editor_console.hpp"
#include "editor/editor_world.hpp"
#include "editor/level_jobs.hpp"
#include "editor/play_load.hpp"
#include "editor_catalogue/database.hpp"
#include "elements/placed_lasers.hpp"
#include "loca/loca.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/wall.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"
#include "styling/wall_lines.hpp"

namespace vk {

namespace {

Globals& globals(Game& g) { return g.state<Globals>(); }

std::string text(Game& g, const char* key) { return services(g).loca_text(g, key); }

// The fallback serves when the level styler has no value under that name.
uint32_t palette(Game& g, const char* name, uint32_t fallback) {
    if (auto c = levelstyler_palette_value(g, name)) return static_cast<uint32_t>(*c);
    return fallback;
}

// Gives nullptr when the kind is not registered, so each caller has to test the result. A layer
// that the room lacks is added first.
Instance* make_on(Game& g, const char* kind, double x, double y, const char* layer) {
    KindId k = g.kinds.find(kind);
    if (k == no_kind) return nullptr;
    LayerId l = g.find_layer(layer);
    if (l < 0) l = g.add_layer(layer, 0);
    return g.create_kind(k, x, y, l, 0, true);
}

// A handle whose instance is already gone gives nullptr and is passed over, so stale handles may
// be handed in.
void destroy_handle(Game& g, Handle h) {
    if (Instance* i = g.get(h)) i->instance_destroy();
}

}  // namespace

// True when any one of the conditions holds: no campaign listed, a download under way, the hat
// test, or the inverted save pump. The elevator uses it to switch its lasers.
bool isnt_valid_state_for_editor(Game& g) {
    const Globals& gl = globals(g);
    return gl.campaignList.campaigns.empty() || gl.currentlyDownloadingCampaigns > 0 ||
           world_seam(g).wearing_weird_hat(g) || gl.save_pump_is_inverted;
}

// ---------------------------------------------------------------- the community transition

level_edit_transition::level_edit_transition() { persistent = true; }

void level_edit_transition::create() {
    Game& g = game();
    target_room = -1;
    play_instant = true;
    // The count includes this instance, so more than 1 means that another fade is already running.
    // The newcomer removes itself, and fade_to_editor notices that through removed().
    if (g.count<level_edit_transition>() > 1) {
        instance_destroy();
        return;
    }
    play_fx(g, snd_level_transition, 0.2, 1);
    blend = 0;
    steps_ = 0;
    went_to_next_room = false;
    // The timers are drawn during the fade only if a player was there when it began.
    show_speedrun_timers = exists_named(g, "player");
    const Globals& gl = globals(g);
    // Copies taken at the start, so the times on screen stand still although step resets the level
    // timer halfway through.
    sr_game = gl.save_speedrun_timer_game;
    sr_chapter = gl.save_speedrun_timer_chapter;
    sr_level = gl.save_speedrun_timer_level;
}

// Counts up to transition_steps, changes the level while the screen is fully black, then counts
// down and removes itself. The object has to be persistent to outlive the room change in between.
// Counting in whole steps makes blend reach exactly 1 and exactly 0.
void level_edit_transition::step() {
    Game& g = game();
    Globals& gl = globals(g);
    if (!went_to_next_room) {
        steps_ = std::min(steps_ + 1, transition_steps);
        blend = steps_ / double(transition_steps);
        if (steps_ < transition_steps) return;
        // A fade that starts in main_menu_dark leaves the level timer as it is.
        if (!in_room(g, "main_menu_dark")) gl.save_speedrun_timer_level = 0;
        // Must be set before the calls below, which work on the current level.
        gl.campaignLevelIndex = target_room;
        if (play_instant) leveleditor_play_current_level(g, false);
        else leveleditor_load_current_level(g);
        went_to_next_room = true;
    } else {
        steps_ = std::max(steps_ - 1, 0);
        blend = steps_ / double(transition_steps);
        if (steps_ <= 0) instance_destroy();
    }
}

void level_edit_transition::draw() {
    if (blend <= 0) return;
    Game& g = game();
    Draw& d = g.draw();
    d.set_colour(0);
    d.set_alpha(blend);
    d.rectangle(-10, -10, g.room_width() + 10, g.room_height() + 10, false);
    d.set_alpha(1);
}

void level_edit_transition::draw_gui() {
    if (!show_speedrun_timers) return;
    Game& g = game();
    const Globals& gl = globals(g);
    vk::persistent* c = controller(g);
    if (!c) return;
    // Eases the slide: it starts fast and ends slowly. At blend 0.5, a is 1 - 0.5^4 = 0.9375, so
    // the timers are nearly in place when the screen is half dark.
    const double a = 1 - std::pow(1 - blend, 4);
    double size = 1.2, y = 20;
    const struct {
        bool on;
        double width, value;
    } rows[] = {{gl.setting_speedrun_timer_game, c->speedrun_timer_game_width, sr_game},
                {gl.setting_speedrun_timer_chapter, c->speedrun_timer_chapter_width, sr_chapter},
                {gl.setting_speedrun_timer_level, c->speedrun_timer_level_width, sr_level}};
    // Switched-off timers take no space, and the first one shown gets the largest size. With all
    // three on, y is 20 + 67 = 87 at size 1.2, then 147 at size 1, then 200 at size 0.8.
    for (const auto& r : rows) {
        if (!r.on) continue;
        y += 35 * size + 25;
        draw_timer(g, 20 + (r.width + 30) * a, y, r.value, size, a, speedrun_blue);
        size -= 0.2;
    }
}

level_edit_transition* fade_to_editor(Game& g, int index, bool play_instant) {
    LayerId l = g.find_layer("FadeOutIn");
    auto* t = static_cast<level_edit_transition*>(
        g.create_kind(g.kinds.id_of<level_edit_transition>(), 0, 0, l, -1500, l >= 0));
    // With a fade already running the new object has removed itself, so the caller gets nullptr
    // and the running fade keeps its target.
    if (!t || t->removed()) return nullptr;
    // Set after creation, because create() resets both fields to -1 and true.
    t->target_room = index;
    t->play_instant = play_instant;
    return t;
}

// ---------------------------------------------------------------- the campaign level select

bool community_level_locked(Game& g, const CampaignRecord& c, int i) {
    const Globals& gl = globals(g);
    // An index outside the campaign counts as locked, so callers need no range check of their own.
    if (i < 0 || static_cast<size_t>(i) >= c.levels.size()) return true;
    const LevelRecord& L = c.levels[static_cast<size_t>(i)];
    // Tested before the rule for the first level, so neither being first nor exploration mode
    // opens a modded level while the editor is not modded.
    if (L.isModded && !editor_catalogue(g).isEditorModded) return true;
    if (i == 0 || gl.save_exploration_mode) return false;
    return !progress_flag(editor_savegames_getleveldata_index(g, gl.currentCampaign, i), "unlocked");
}

campaign_select_spawner::campaign_select_spawner() { depth = -100; }

// Sizes the room from the number of levels, builds its walls, styler and player, then places the
// portals. The record is copied twice: first to size the room, then again after it has been
// reloaded from disk, so that the portals show the stored state.
void campaign_select_spawner::create() {
    Game& g = game();
    Globals& gl = globals(g);
    // Read before the flag is set below. The elevator clears it, so true here means that the snail
    // returns from a level of this campaign.
    const bool coming_back = gl.inCustomCampaignPlayMode;
    exploration_mode_remember = gl.save_exploration_mode;
    if (CampaignRecord* c = current_campaign(g)) camp_data = *c;
    gl.inCustomCampaignPlayMode = true;

    const int levels = static_cast<int>(camp_data.levels.size());
    int width = std::max(static_cast<int>(x) + 60 * levels + 480 + 120, 1920);
    // Rounds up to a multiple of 60, so the walls span whole cells. With x = 605 and 21 levels the
    // sum is 605 + 1260 + 600 = 2465, which becomes 2520.
    width = (width + 59) / 60 * 60;
    const int height = g.room_height();
    g.set_current_room_size(width, height);

    // Scales count cells of 60: a floor 300 high, a ceiling just above the room's top edge and, at
    // the right end, a wall 120 wide that reaches down to the floor. The left edge stays open as
    // the way back.
    elevator_create_wall_at_pos(g, 0, height - 300, width / 60.0, 5);
    elevator_create_wall_at_pos(g, 0, -60, width / 60.0, 1);
    elevator_create_wall_at_pos(g, width - 120, 0, 2, (height - 300) / 60.0);
    split_walls(g);

    make_on(g, "levelstyler", 0, 0, "PostProcessing");
    Instance* p = make_on(g, "player", 120, height - 480, "Player");

    ini_leveleditor_paths(g);
    load_leveleditor_campaign(g, gl.currentCampaign);
    editor_savegames_loadall(g);
    if (CampaignRecord* c = current_campaign(g)) camp_data = *c;

    level_count = static_cast<int>(camp_data.levels.size());
    for (int i = 0; i < level_count; ++i) {
        Instance* portal = make_on(g, "level_select_portal", x + 60.0 * i, y, "Goal");
        if (!portal) continue;
        portals.push_back(portal->handle());
        if (coming_back && i == gl.campaignLevelIndex && p) {
            p->x = portal->x;
            // xlast moves along with x, so the jump to the portal does not look like a step across
            // the room.
            if (auto* snail = dynamic_cast<player*>(p)) snail->xlast = portal->x;
            // The snail comes back standing in the won level's portal: the portals wait until it
            // has stepped away, so it is not pulled straight back in.
            portals_wait_for_snail_ = true;
            return_x_ = portal->x;
        }
    }
    // All portals are switched off, not just the one the snail stands in, because neighbours are
    // only 60 apart. step() switches them on again.
    if (portals_wait_for_snail_)
        for (Handle h : portals)
            if (Instance* q = g.get(h)) set_field(*q, "enabled", false);
    derive_portals();
}

// Combines the record with the saved progress into each portal's display data and recounts the
// totals. The counters start from zero, so it can run again whenever the progress or the record
// has changed. It pairs portals and levels by index.
void campaign_select_spawner::derive_portals() {
    Game& g = game();
    Globals& gl = globals(g);
    collected_exploration_points = available_exploration_points = collected_difficulty_points = 0;
    for (int i = 0; i < static_cast<int>(portals.size()) && i < static_cast<int>(camp_data.levels.size()); ++i) {
        Instance* portal = g.get(portals[static_cast<size_t>(i)]);
        if (!portal) continue;
        const LevelRecord& L = camp_data.levels[static_cast<size_t>(i)];
        const KvStruct& prog = editor_savegames_getleveldata_index(g, gl.currentCampaign, i);
        const bool completed = progress_flag(prog, "completed");
        const bool got = progress_flag(prog, "got_exploration_point");
        CommunityPortal c;
        c.level = i;
        c.completed = completed;
        // An unknown icon name falls back to the "normal" entry, and to the bare name "normal" if
        // that entry is absent too.
        auto icon = gl.communityLevelIcons.find(L.levelIcon);
        if (icon == gl.communityLevelIcons.end()) icon = gl.communityLevelIcons.find("normal");
        c.icon = icon != gl.communityLevelIcons.end() ? icon->second : "normal";
        c.name = L.levelName;
        c.exploration_points = L.hasExplorationPoint ? 1 : 0;
        c.exploration_points_collected = got ? 1 : 0;
        c.locked = community_level_locked(g, camp_data, i);
        world_seam(g).set_up_community_portal(g, *portal, c);
        if (completed) ++collected_difficulty_points;
        if (L.hasExplorationPoint) {
            ++available_exploration_points;
            if (got) ++collected_exploration_points;
        }
    }
    // Each level is worth one difficulty point, earned by completing it.
    available_difficulty_points = level_count;
}

// Event 0 refreshes the existing portals from the record on disk. It neither adds nor removes
// portals, even if the number of levels has changed.
void campaign_select_spawner::user(int n) {
    if (n != 0) return;
    Game& g = game();
    load_leveleditor_campaign(g, globals(g).currentCampaign);
    if (CampaignRecord* c = current_campaign(g)) camp_data = *c;
    derive_portals();
}

void campaign_select_spawner::step() {
    if (!portals_wait_for_snail_) return;
    Game& g = game();
    player* p = find_player(g);
    // Waits while the snail is within 70 of the portal it came back to. Without a player there is
    // nothing to wait for, and the portals go live at once.
    if (p && std::fabs(p->x - return_x_) < 70) return;
    portals_wait_for_snail_ = false;
    for (Handle h : portals)
        if (Instance* q = g.get(h)) set_field(*q, "enabled", true);
}

void campaign_select_spawner::end_step() {
    Game& g = game();
    // Exploration mode changes which levels are locked, so the room is built anew. create() then
    // remembers the new setting, which keeps this from firing again.
    if (globals(g).save_exploration_mode != exploration_mode_remember) g.restart_room();
}

void campaign_select_spawner::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    double pivot_y = 55;
    if (Instance* t = first_named(g, "level_transition")) {
        const double b = static_cast<level_transition*>(t)->blend;
        // Slides the counters out at the top as the transition darkens: at blend 0.5 the row is at
        // 55 - 30 = 25, and at blend 1 it is at -65, above the screen.
        pivot_y -= b * b * 120;
    }
    const double px = 960;
    loca_use_font(g);
    d.set_colour(0xFFFFFF);
    d.set_alpha(1);
    d.set_halign(HAlign::right);
    d.set_valign(VAlign::middle);
    const SpriteId icons = g.sprites.find("spr_community_hud_icons");
    // A campaign without exploration points shows no such counter instead of "0/0".
    if (available_exploration_points != 0) {
        d.text(px + 200, pivot_y,
               std::to_string(collected_exploration_points) + "/" + std::to_string(available_exploration_points));
        d.sprite_ext(icons, 1, px + 240, pivot_y, 1, 1, 0, 0xFFFFFF, 1);
    }
    d.text(px - 200, pivot_y,
           std::to_string(collected_difficulty_points) + "/" + std::to_string(available_difficulty_points));
    d.sprite_ext(icons, 0, px - 160, pivot_y, 1, 1, 0, 0xFFFFFF, 1);
    // Alignment is shared drawing state, so it goes back to left and top for whatever draws next.
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

// ---------------------------------------------------------------- the elevator hub

void elevator_create_wall_at_pos(Game& g, double x, double y, double xscale, double yscale, std::vector<Handle>* into) {
    Instance* w = make_on(g, "wall", x, y, "Walls");
    if (!w) return;
    w->image_xscale = xscale;
    w->image_yscale = yscale;
    // Optional: a caller that wants to remove the wall later can collect its handle here.
    if (into) into->push_back(w->handle());
}

// Copies the campaign that is current when the sign is made, so currentCampaign has to be set
// first, as the elevator does. Later changes to the record do not show on this sign.
void campaign_sign::create() {
    Game& g = game();
    if (CampaignRecord* c = current_campaign(g)) camp_data = *c;
    completion_percentage = editor_savegames_calculate_completion(g, globals(g).currentCampaign);
}

void campaign_sign::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const uint32_t ink = palette(g, "col_snail_shell", 0xFFFFFF);
    const std::string lines = camp_data.campName + "\n" + text(g, "community_level_count") +
                              std::to_string(camp_data.levels.size()) + "\n" +
                              std::to_string(completion_percentage) + "%";
    // A plate behind the text, in the cabin's colours.
    const SpriteId plate = g.sprites.find("spr_campaign_sign");
    d.sprite_ext(plate, 0, x, y, 1, 1, 0, palette(g, "col_wall_outline", 0x404040), 1);
    loca_use_font(g);
    d.set_colour(ink);
    d.set_alpha(1);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.text_transformed(x, y, lines, 0.5, 0.5, 0);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

elevator::elevator() {
    visible = true;
    depth = -50;
}

// 1200 for each started group of three campaigns, and never less than one group: 0 to 3 campaigns
// give 1200, 4 give 2400 and 7 give 3600.
int elevator::shaft_height(size_t count) {
    return 1200 * std::max<int>(1, static_cast<int>((count + 2) / 3));
}

// Loads the campaigns first, since both the cabin's starting floor and the height of the shaft
// come from the list. Then it stretches the room's fixtures to that height and builds the cabin's
// own walls.
void elevator::create() {
    Game& g = game();
    Globals& gl = globals(g);
    sprite_index = g.sprites.find("spr_elevator_cabin");
    image_speed = 0;
    load_leveleditor_campaignlist(g);
    editor_savegames_loadall(g);
    if (!exists_named(g, "levelstyler")) make_on(g, "levelstyler", -60, -60, "PostProcessing");
    const auto& list = gl.campaignList.campaigns;
    auto it = std::find(list.begin(), list.end(), gl.currentCampaign);
    // -1 stands for a campaign that is not in the list; step() treats a negative target as the
    // ride out to level_select.
    target_campaign = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    // Equal values keep the first step from sounding the beep for a change of floor.
    old_target = target_campaign;
    y = floor_y(target_campaign);

    const int height = shaft_height(list.size());
    g.set_current_room_size(g.room_width(), height);
    // A shaft 2400 high gives a scale of 40. This has to come before the cabin's own walls are
    // made below, as they are wall_transparent too and would be stretched with the rest.
    for (const char* kind : {"wall_transparent", "go_to_room_marker", "laser_other"})
        each_named(g, kind, [height](Instance& i) { i.image_yscale = height / 60.0; });
    each_named(g, "laser_other", [&g](Instance& i) {
        auto& l = static_cast<laser_other&>(i);
        // Called after the new scale has been set, so that the ends match the stretched laser.
        l.compute_ends();
        l.image_alpha_disabled = 0;
        l.script_to_run = [&g] { return isnt_valid_state_for_editor(g); };
        l.enabled = isnt_valid_state_for_editor(g);
    });
    // Tells the level select that the snail arrives from the hub and not from a level.
    gl.inCustomCampaignPlayMode = false;

    make_on(g, "player", x + 120, y + 120, "Player");
    // The side wall closes the cabin's open right side during a ride; step() moves it away at a
    // floor.
    if (Instance* w = make_on(g, "wall_transparent", x + 240, y, "Walls")) {
        w->image_yscale = 4;
        invisible_wall = w->handle();
    }
    if (Instance* w = make_on(g, "wall_transparent", x, y - 60, "Walls")) {
        w->image_xscale = 4;
        invisible_wall_ceil = w->handle();
    }
    // The cabin's floor, riding with it.
    if (Instance* w = make_on(g, "wall_transparent", x, y + 240, "Walls")) {
        w->image_xscale = 4;
        invisible_wall_floor = w->handle();
    }
    elevator_close = -240;
    input_pressed = 0;
    // No corridor stands yet, so the first step at the starting floor counts as an arrival and
    // builds one.
    last_spawned_index = -1;
    laser_got_enabled = false;
    created_objects.clear();
    // One voice serves the cabin's whole life: set_door_gain raises and lowers it, and clean_up
    // stops it.
    opening_sound = play_fx(g, "snd_door_slide", 0, 1.5, true);
    door_gain_ = 0;
    alarm[0] = 1;
}

// Runs shortly after create(), through alarm[0]. The cabin's back colour is read just once here
// and then kept, while draw() looks up the other tints each time.
void elevator::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    cabin_colour = palette(g, "col_wall_A", 0xFFFFFF);
    if (camera_control* cam = camera(g)) cam->cam_zoom_target = 0.6;
    undo_levelstyler_decorations(g);
}

// Event 0 turns the player's keys into a ride, event 1 clears the corridor, and event 2 only
// undoes the styler's decorations. Event 1 ends with event 2, so clearing a corridor also removes
// its decorations.
void elevator::user(int n) {
    Game& g = game();
    Globals& gl = globals(g);
    if (n == 0) {
        gl.input_reset = false;
        player* p = find_player(g);
        if (!p) return;
        const Box b = p->bbox();
        const double l = x - 55, t = y - 5;
        // A plain overlap test against a 240 by 240 box, shifted 55 to the left and 5 up from the
        // cabin's corner. Outside it the keys keep their usual meaning.
        const bool inside = b.right > l && b.left < l + 240 && b.bottom > t && b.top < t + 240;
        if (!inside) return;
        // A key that answers the exchange's dialog (Enter, Space and Y are also jump) rides nowhere.
        const mod_service_manager* m = g.first<mod_service_manager>();
        // Jump rides up (-1) and down rides down (+1); with both pressed, jump wins. step() uses
        // the value once and resets it.
        input_pressed = m && m->takes_input() ? 0 : gl.input_jump_pressed ? -1 : gl.input_down_pressed ? 1 : 0;
        // The jump is used up here, so the snail does not hop inside the cabin. This also holds
        // when a dialog took the key.
        gl.input_jump = gl.input_jump_pressed = false;
    } else if (n == 1) {
        for (Handle h : created_objects) destroy_handle(g, h);
        created_objects.clear();
        user(2);
    } else if (n == 2) {
        undo_levelstyler_decorations(g);
    }
}

void elevator::set_door_gain(bool at_end) {
    const double gain = at_end ? 0 : 0.5;
    // Acts only on a change; otherwise each step would start the fade of the gain afresh.
    if (gain == door_gain_) return;
    door_gain_ = gain;
    if (opening_sound >= 0)
        if (AudioDevice* a = game().sounds().device()) a->set_gain(opening_sound, gain, 500);
}

// Takes the pending key, moves the cabin with everything in it, and then handles one of these
// cases: riding out, a change of the lasers, arriving, standing with the doors opening, or
// travelling with the doors closing.
void elevator::step() {
    Game& g = game();
    Globals& gl = globals(g);
    const int count = static_cast<int>(gl.campaignList.campaigns.size());
    // With three campaigns the target runs from -1 to 2, where -1, above the first floor, means
    // leaving. With an empty list -1 is the only value left.
    target_campaign = std::clamp(target_campaign + input_pressed, -1, std::max(count - 1, -1));
    input_pressed = 0;
    if (target_campaign != old_target) play_fx(g, "snd_order_beep", 0.4, 1.2 + g.fx_rng.random_range(-0.1, 0.1));
    old_target = target_campaign;
    // Sends the cabin one floor further up than -1. On the next step a press of down only gives -2
    // + 1 = -1 again, so a ride out cannot be called off. old_target already holds -1, so the beep
    // does not repeat.
    if (target_campaign == -1) target_campaign = -2;

    // Covers a tenth of the remaining distance per step: from 1200 away it moves 120, then 108,
    // and so on. It slows down near the floor, so arrival is tested with a tolerance below.
    const double dy = (floor_y(target_campaign) - y) / 10;
    y += dy;
    // The snail, its eyes and its hat are separate instances, so each has to move by the same
    // amount to stay together.
    if (player* p = find_player(g)) p->y += dy;
    each_named(g, "snaili_eye", [dy](Instance& i) { i.y += dy; });
    each_named(g, "hat_parent", [dy](Instance& i) { i.y += dy; });
    if (Instance* w = g.get(invisible_wall_ceil)) w->y = y - 60;
    if (Instance* w = g.get(invisible_wall_floor)) w->y = y + 240;
    // Blocks the exit until the corridor of the target floor stands; -999 puts the wall out of
    // reach.
    if (Instance* w = g.get(invisible_wall)) w->y = target_campaign != last_spawned_index ? y : -999;

    // Has to return before the code below, which uses the target as an index into the campaign
    // list.
    if (target_campaign < 0) {
        elevator_close = std::max(elevator_close - 32, -320.0);
        set_door_gain(elevator_close <= -320);
        fade_to_room(g, g.room_id("level_select"));
        return;
    }

    bool laser_on = false;
    each_named(g, "laser_other", [&laser_on](Instance& i) { laser_on = laser_on || static_cast<laser_other&>(i).enabled; });
    if (exists_named(g, "laser_other")) {
        // Remembers that a laser was on. When all are off again the room restarts, so create()
        // reads the campaign list anew, for instance after a download has finished.
        if (laser_on && !laser_got_enabled) laser_got_enabled = true;
        else if (!laser_on && laser_got_enabled) {
            g.restart_room();
            return;
        }
    }

    // For a floor at 600, a height from about 599.6 to just under 600.6 counts as arrived. The
    // second test makes this run once per arrival.
    if (std::floor(y + 0.4) == floor_y(target_campaign) && target_campaign != last_spawned_index) {
        last_spawned_index = target_campaign;
        // Clears what the previous floor left before the new corridor is built. The cabin is then
        // set to the exact floor height, so the walls placed from y line up with it.
        user(1);
        y = floor_y(target_campaign);
        gl.currentCampaign = gl.campaignList.campaigns[static_cast<size_t>(target_campaign)];
        load_leveleditor_campaign(g, gl.currentCampaign);
        if (Instance* w = g.get(invisible_wall)) w->y = -999;
        // The corridor is 30 cells, or 1800, long. Its floor starts at y + 240, and its ceiling
        // reaches from y - 300 down to y, which leaves an opening as high as the cabin.
        elevator_create_wall_at_pos(g, x + 240, y + 240, 30, 7);
        elevator_create_wall_at_pos(g, x + 240, y - 300, 30, 5);
        split_walls(g);
        const KindId wk = g.kinds.find("wall");
        // Collected after split_walls and not while placing, so the list holds the walls as they
        // stand after the split. The kind test leaves out other kinds, such as the cabin's own
        // transparent walls, which must survive when the corridor is cleared.
        each_named(g, "wall", [this, wk](Instance& i) {
            if (i.kind() == wk) created_objects.push_back(i.handle());
        });
        if (Instance* s = make_on(g, "campaign_sign", x + 700, y + 100, "MiniGames")) created_objects.push_back(s->handle());
        each_named(g, "dark_level", [&g](Instance& i) { g.user(i, 0); });
    } else if (target_campaign == last_spawned_index) {
        // Opens the doors by 23 a step. From shut at 120 to fully open at -320 is 440, which takes
        // 20 steps; closing below takes as long.
        elevator_close = std::max(elevator_close - 23, -320.0);
        set_door_gain(elevator_close <= -320);
    } else {
        elevator_close = std::min(elevator_close + 23, 120.0);
        set_door_gain(elevator_close >= 120);
        // Once the doors have shut behind a floor that is left, its corridor and sign go, so they
        // exist only while the cabin stands there; coming back builds them again.
        if (elevator_close >= 120 && !created_objects.empty()) {
            user(1);
            last_spawned_index = -1;
        }
    }
}

void elevator::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const uint32_t a = palette(g, "col_wall_A", 0xFFFFFF), b = palette(g, "col_wall_B", 0xC0C0C0),
                   o = palette(g, "col_wall_outline", 0x404040);
    d.sprite_ext(sprite_index, 0, x, y, 1, 1, 0, cabin_colour, 1);
    d.sprite_ext(sprite_index, 1, x, y, 1, 1, 0, a, 1);
    d.sprite_ext(sprite_index, 2, x, y, 1, 1, 0, a, 1);
    d.sprite_ext(sprite_index, 3, x, y, 1, 1, 0, b, 1);
    d.sprite_ext(sprite_index, 4, x, y, 1, 1, 0, o, 1);
    d.set_colour(0);
    d.set_alpha(1);
    // Two black shutters cover the shaft to the right of the cabin. At elevator_close 120 their
    // edges meet at y + 120 and the doors are shut; at 0 the gap is the cabin's full 240; at -320
    // it runs from y - 320 to y + 560.
    d.rectangle(x + 240, y + 240 - elevator_close, x + 240 + 1800, y + 240 - elevator_close + 1800, false);
    d.rectangle(x + 240, y - 1800 + elevator_close, x + 240 + 1800, y + elevator_close, false);
}

// Only forgets the handles and destroys nothing. The voice has to be stopped explicitly, and
// setting it to -1 makes a later call of this or of set_door_gain skip it.
void elevator::clean_up() {
    created_objects.clear();
    if (opening_sound >= 0) stop_voice(game(), opening_sound);
    opening_sound = -1;
}

// ---------------------------------------------------------------- art and registration

namespace {

void add_sprite(Game& g, SpriteDef s) {
    // A sprite that is already registered under the name is kept, so registering again changes
    // nothing.
    if (g.sprites.find(s.name) == no_sprite) g.sprites.add(std::move(s));
}

void register_community_sprites(Game& g) {
    {
        // The cabin, in five frames tinted apart: 0 the back wall, 1 and 2 the frame and its rails,
        // 3 the panel, 4 the outline.
        SpriteDef s;
        s.name = "spr_elevator_cabin";
        s.width = s.height = 240;
        s.frames = 5;
        s.paint = [](Canvas& c, int f) {
            // Painted in white, so that the tints chosen in draw() come out as they are.
            const uint32_t w = rgba(255, 255, 255);
            switch (f) {
            case 0: c.rect(12, 12, 228, 228, rgba(255, 255, 255, 60)); break;
            case 1:
                c.rect(0, 0, 240, 14, w);
                c.rect(0, 226, 240, 240, w);
                c.rect(0, 0, 14, 240, w);
                break;
            case 2:
                for (int i = 0; i < 4; ++i) c.rect(30 + 50.0f * i, 18, 38 + 50.0f * i, 30, w);
                c.rect(112, 14, 128, 0, w);
                break;
            case 3:
                c.round_rect(22, 70, 52, 150, 5, w);
                break;
            case 4:
                c.rect(30, 84, 44, 98, w);
                c.rect(30, 122, 44, 136, w);
                c.line(0, 2, 240, 2, 3, w);
                c.line(0, 238, 240, 238, 3, w);
                break;
            default: break;
            }
        };
        add_sprite(g, std::move(s));
    }
    {
        SpriteDef s;
        s.name = "spr_campaign_sign";
        s.width = 400;
        s.height = 150;
        // The origin is the plate's centre, so the plate and the centred text can both be drawn at
        // the sign's own position.
        s.xorigin = 200;
        s.yorigin = 75;
        s.paint = [](Canvas& c, int) {
            c.round_rect(0, 0, 400, 150, 16, rgba(255, 255, 255, 255));
            c.round_rect(6, 6, 394, 144, 12, rgba(0, 0, 0, 255));
            // Two posts that hold the sign to the corridor's ceiling.
            c.rect(60, 0, 70, 6, rgba(255, 255, 255, 255));
            c.rect(330, 0, 340, 6, rgba(255, 255, 255, 255));
        };
        add_sprite(g, std::move(s));
    }
    {
        // The head-up icons: 0 the check mark of completed levels, 1 the exploration gem.
        SpriteDef s;
        s.name = "spr_community_hud_icons";
        s.width = s.height = 48;
        s.xorigin = s.yorigin = 24;
        s.frames = 2;
        s.paint = [](Canvas& c, int f) {
            const uint32_t w = rgba(255, 255, 255);
            if (f == 0) {
                c.line(8, 26, 20, 38, 7, w);
                c.line(20, 38, 41, 11, 7, w);
            } else {
                c.line(24, 4, 44, 20, 5, w);
                c.line(44, 20, 24, 44, 5, w);
                c.line(24, 44, 4, 20, 5, w);
                c.line(4, 20, 24, 4, 5, w);
                c.circle(24, 22, 7, w);
            }
        };
        add_sprite(g, std::move(s));
    }
}

}  // namespace

void register_community(Game& g) {
    register_community_sprites(g);
    // The rooms' exits: the elevator's corridor into the chosen campaign's level select, and the
    // level select's left edge back to the elevator.
    auto exits_to = [](const char* target) {
        // Keeps the bare pointer, so the target has to be a string that lives as long as the game,
        // such as the literals below. The room is looked up when the room code runs and not at
        // registration.
        return [target](Game& game) {
            const RoomId r = game.room_id(target);
            each_named(game, "go_to_room_marker", [r](Instance& m) { set_field(m, "go_to_room", r); });
        };
    };
    g.set_room_code("the_elevator", exits_to("community_campaign_lvlselect"));
    g.set_room_code("community_campaign_lvlselect", exits_to("the_elevator"));
    g.kinds.add<level_edit_transition, Instance>("level_edit_transition");
    g.kinds.add<campaign_select_spawner, Instance>("campaign_select_spawner");
    g.kinds.add<campaign_sign, Instance>("campaign_sign");
    g.kinds.add<elevator, input_overrider_parent>("elevator");
    g.kinds.add<lvleditor_console_debug, lvleditor_console>("lvleditor_console_debug");
    // Makes these members reachable under their names, so the strings have to stay the same if a
    // member is renamed.
    g.kinds.field<elevator>("target_campaign", &elevator::target_campaign);
    g.kinds.field<elevator>("elevator_close", &elevator::elevator_close);
}

}  // namespace vk
