// Tower defence: the wave spawners and their tables, the enemies on their paths, the core they
// attack, the explosion warnings and the boss's shell.
#include "minigames/tower_defense.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/globals.hpp"
#include "core/services.hpp"
#include "elements/enemy_common.hpp"
#include "elements/power_grid.hpp"
#include "minigames/minigames.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/player_victory.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/paths.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180;
double lerp(double a, double b, double t) { return a + (b - a) * t; }

uint32_t palette(Game& g, const char* name, uint32_t fallback) {
    auto v = levelstyler_palette_value(g, name);
    return v ? static_cast<uint32_t>(*v) : fallback;
}

// "Live" here means not removed. A player who has died or won can still be returned, so callers
// that care check dead and victory themselves.
player* live_player(Game& g) {
    player* p = find_player(g);
    return p && !p->removed() ? p : nullptr;
}

constexpr const char* plops[4] = {"snd_td_plop_1", "snd_td_plop_2", "snd_td_plop_3", "snd_td_plop_4"};
constexpr const char* hits[3] = {"snd_mg_shot_hit_1", "snd_mg_shot_hit_2", "snd_mg_shot_hit_3"};

bool any_td_enemy(Game& g) { return g.exists(g.kinds.id_of<td_enemy>()); }

}  // namespace

// Difficulties 2 and 3 share speed 1; the table below sets them apart by enemy hp instead.
double td_speed_for_difficulty(int d) {
    static constexpr double s[4] = {0.6, 0.8, 1, 1};
    return s[std::clamp(d, 0, 3)];
}
double td_difficulty_hp_factor(int d) {
    static constexpr double f[4] = {0.7, 0.866, 1.033, 1.2};
    return f[std::clamp(d, 0, 3)];
}
// The shared pace of the mode, written by the spawner's create(). It scales the spawn timer, the
// enemies' path speed and the damage of a shot together: at 0.6 an enemy takes longer to pass, but
// a shot removes 1.5 hp instead of 2.5.
double& tower_defense_speed(Game& g) { return g.state<TowerDefenseGlobals>().tower_defense_speed; }

// Pads to two digits, so 5 gives td_path_05 and 12 gives td_path_12. Spawning and previews both
// look paths up by this name.
std::string td_path_name(int number) {
    char b[32];
    std::snprintf(b, sizeof b, "td_path_%02d", number);
    return b;
}

// ---------------------------------------------------------------- spawners

void td_enemy_spawner::create() {
    Game& g = game();
    visible = true;
    equip_gun = 0;
    enemy_hp_multi = 1;
    enemy_hp_underw_multi = 0.75;
    tower_defense_speed(g) = td_speed_for_difficulty(mg_difficulty(g));
    allow_voice_lines_for_enemy_spawns = false;
    // Builds the table, which may replace the gun, the hp multipliers and the voice setting
    // assigned above. It has to run before the previews, which read the filled lists.
    user(0);
    calculate_upcoming_previews();
}

// Event 0 resets the spawner to its waiting state and refills the queue. spawntime is a running
// cursor used while the table is built, so it starts from zero.
void td_enemy_spawner::user(int n) {
    if (n != 0) return;
    Game& g = game();
    enabled = false;
    timer = 0;
    released = 0;
    li_time.clear();
    li_enemy.clear();
    li_path.clear();
    spawntime = 0;
    build_table(mg_difficulty(g), mg_water_run(g));
    spawntime = 0;
}

// Delays are relative to the previous entry: three calls with 40 store 40, 80 and 120. The three
// lists share one index and must grow and shrink together; as long as delays are not negative the
// front entry is the next one due.
void td_enemy_spawner::td_spawn_enemy(double delay, const std::string& kind, int path) {
    li_time.push_back(spawntime + delay);
    li_enemy.push_back(kind);
    li_path.push_back(path);
    spawntime += delay;
}

// The default table ignores difficulty. The delay given to n also comes before the first enemy of
// a group, so a group of three at 40 starts 40 units after the one before it.
void td_enemy_spawner::build_table(int, bool water) {
    equip_gun = 2;
    auto n = [this](int count, double d, const char* kind, int p) {
        for (int i = 0; i < count; ++i) td_spawn_enemy(d, kind, p);
    };
    n(3, 40, "td_enemy", 0), n(3, 40, "td_enemy", 1), n(3, 40, "td_enemy", 2);
    pause(150);
    n(15, 10, "td_enemy_small", 0);
    n(1, 10, "td_enemy_big", 1);
    pause(300);
    n(3, 40, "td_enemy", 0), n(3, 40, "td_enemy", 1), n(3, 40, "td_enemy", 2);
    pause(350);
    // A water run leaves out this second swarm, but the big enemy and the last group still come.
    if (!water) n(15, 10, "td_enemy_small", 1);
    n(1, 10, "td_enemy_big", 2);
    n(5, 40, "td_enemy", 0);
}

// Difficulty 0 stops after the three big enemies. Difficulty 1 adds 27 standard ones in three
// rounds of nine, and higher settings add another swarm and a last big enemy.
void td_enemy_spawner_2::build_table(int d, bool) {
    equip_gun = 0;
    enemy_hp_underw_multi = 0.9;
    allow_voice_lines_for_enemy_spawns = true;
    auto n = [this](int count, double dl, const char* kind, int p) {
        for (int i = 0; i < count; ++i) td_spawn_enemy(dl, kind, p);
    };
    n(3, 40, "td_enemy", 5), n(3, 40, "td_enemy", 3), n(3, 40, "td_enemy", 5);
    n(15, 10, "td_enemy_small", 4);
    pause(100);
    n(9, 10, "td_enemy_small", 3), n(14, 10, "td_enemy_small", 5), n(9, 10, "td_enemy_small", 4);
    pause(900);
    n(1, 10, "td_enemy_big", 5);
    pause(300);
    n(1, 10, "td_enemy_big", 3);
    pause(300);
    n(1, 10, "td_enemy_big", 4);
    if (d == 0) return;
    pause(300);
    for (int k = 0; k < 3; ++k) n(3, 40, "td_enemy", 5), n(3, 40, "td_enemy", 3), n(3, 40, "td_enemy", 5);
    if (d == 1) return;
    pause(400);
    n(15, 10, "td_enemy_small", 4);
    pause(420);
    n(1, 10, "td_enemy_big", 3);
}

void td_enemy_spawner_3::build_table(int d, bool) {
    equip_gun = 2;
    // Multiplies with the underwater factor below, so an enemy here starts with 1.5 times its hp,
    // or 1.35 times under water.
    enemy_hp_multi = 1.5;
    enemy_hp_underw_multi = 0.9;
    allow_voice_lines_for_enemy_spawns = true;
    auto n = [this](int count, double dl, const char* kind, int p) {
        for (int i = 0; i < count; ++i) td_spawn_enemy(dl, kind, p);
    };
    n(10, 10, "td_enemy_small", 7), n(10, 10, "td_enemy_small", 8);
    pause(200);
    n(1, 40, "td_enemy_jammer", 6);
    pause(500);
    n(7, 40, "td_enemy", 6);
    pause(100);
    n(1, 50, "td_enemy_jammer", 7);
    pause(100);
    n(7, 40, "td_enemy", 8);
    n(1, 10, "td_enemy_jammer", 6);
    pause(400);
    n(20, 10, "td_enemy_small", 6);
    pause(450);
    n(5, 30, "td_enemy", 6), n(5, 30, "td_enemy", 7), n(5, 30, "td_enemy", 8);
    // The returns cut the table by difficulty: 0 ends here, 1 also gets a jammer on each of the
    // three paths, and 2 and 3 get the closing groups as well.
    if (d == 0) return;
    pause(660);
    n(1, 10, "td_enemy_jammer", 6);
    pause(200);
    n(1, 10, "td_enemy_jammer", 7);
    pause(200);
    n(1, 10, "td_enemy_jammer", 8);
    if (d == 1) return;
    pause(400);
    n(15, 10, "td_enemy_small", 6);
    n(6, 30, "td_enemy", 7);
    n(6, 30, "td_enemy", 8);
}

void td_enemy_spawner_boss::build_table(int d, bool) {
    equip_gun = 1;
    enemy_hp_multi = 1.5;
    allow_voice_lines_for_enemy_spawns = true;
    // The boss comes first and alone on path 9; the swarms that follow alternate between paths 10
    // and 11.
    td_spawn_enemy(10, "td_enemy_boss", 9);
    for (int i = 0; i < 15; ++i) td_spawn_enemy(5, "td_enemy_small", 10), td_spawn_enemy(5, "td_enemy_small", 11);
    pause(800);
    td_spawn_enemy(10, "td_enemy_big", 10);
    for (int i = 0; i < 8; ++i) td_spawn_enemy(40, "td_enemy", 11);
    if (d == 0) return;
    pause(800);
    for (int i = 0; i < 15; ++i) {
        // Below difficulty 2 a pause takes the place of the path 10 enemy, so those on path 11
        // keep their spacing and only half the swarm appears.
        if (d >= 2) td_spawn_enemy(5, "td_enemy_small", 10);
        else pause(5);
        td_spawn_enemy(5, "td_enemy_small", 11);
    }
}

void td_bubble_spawner::build_table(int d, bool water) {
    equip_gun = 0;
    enemy_hp_multi = 2;
    auto n = [this](int count, double dl, const char* kind, int p) {
        for (int i = 0; i < count; ++i) td_spawn_enemy(dl, kind, p);
    };
    // The number of pairs in the two long streams on the middle paths: 5 pairs in a water run, 20
    // otherwise. Water runs also get longer pauses between the groups.
    const int r = water ? 5 : 20;
    for (int p = 12; p <= 15; ++p) n(5, 20, "td_bubble_small", p);
    pause(100);
    for (int p = 12; p <= 15; ++p) n(1, 100, "td_bubble_big", p);
    pause(water ? 600 : 400);
    for (int p = 15; p >= 12; --p) n(5, 20, "td_bubble_small", p);
    pause(water ? 320 : 200);
    for (int i = 0; i < r; ++i) td_spawn_enemy(10, "td_bubble_small", 13), td_spawn_enemy(10, "td_bubble_small", 14);
    if (d == 0) return;
    pause(water ? 320 : 200);
    // With delays of 1 the two big bubbles enter almost together on the outer paths.
    td_spawn_enemy(1, "td_bubble_big", 12);
    td_spawn_enemy(1, "td_bubble_big", 15);
    pause(water ? 690 : 570);
    for (int i = 0; i < r; ++i) td_spawn_enemy(10, "td_bubble_small", 13), td_spawn_enemy(10, "td_bubble_small", 14);
}

// Keeps the index of the first pending entry for each path; because times never go down, that is
// also the earliest. Queued paths 5, 5, 3 give indexes 0 and 2. The indexes point into the lists,
// so this must run again after an entry is erased.
void td_enemy_spawner::calculate_upcoming_previews() {
    li_upcoming_previews.clear();
    for (size_t i = 0; i < li_time.size(); ++i) {
        if (li_time[i] <= timer) continue;
        bool taken = false;
        for (int j : li_upcoming_previews)
            if (li_path[static_cast<size_t>(j)] == li_path[i]) taken = true;
        if (!taken) li_upcoming_previews.push_back(static_cast<int>(i));
    }
}

void td_enemy_spawner::step() {
    Game& g = game();
    player* p = live_player(g);
    // The clock stands still until the player starts playing. The step that enables the spawner
    // also returns, so the timer first moves on the next one.
    if (!enabled) {
        if (p && p->started_playing) enabled = true;
        return;
    }
    // True on the first enabled step, before the timer moves, so the gun is handed out once and a
    // later change of weapon is not undone.
    if (timer == 0 && p) p->gun_equipped = equip_gun;
    timer += tower_defense_speed(g);
    // The small margin absorbs rounding from adding fractions such as 0.6 many times. At most one
    // entry is released per step, so entries due together come out on successive steps.
    if (!li_time.empty() && timer + 0.00001 >= li_time.front()) {
        const std::string kind = li_enemy.front();
        if (allow_voice_lines_for_enemy_spawns) {
            if (kind == "td_enemy_small") aivl_play(g, "td_small_enemies_incoming", 2);
            else if (kind == "td_enemy_big") aivl_play(g, "td_big_enemies_incoming", 2);
            else if (kind == "td_enemy_jammer") aivl_play(g, "td_jammer", 3);
        }
        // The enemy is created far outside the room and waits there for its own alarm 0, which
        // puts it on the path. Path number and multipliers must be written before that alarm
        // fires.
        if (auto* e = dynamic_cast<td_enemy*>(create_named(g, kind.c_str(), 10000, 10000, "Traps"))) {
            e->pathy = li_path.front();
            double f = enemy_hp_multi;
            if (underwater_global(g)) f *= enemy_hp_underw_multi;
            e->hp *= f;
            // Both values are scaled so the hp bar and damage frames still start from full. The
            // difficulty factor follows in on_alarm: a big enemy at 1.5 on difficulty 3 has 80 *
            // 1.5 * 1.2 = 144 hp.
            e->hp_max *= f;
        }
        // The entry goes even if creation failed, so an unknown kind cannot block the queue.
        li_time.erase(li_time.begin());
        li_enemy.erase(li_enemy.begin());
        li_path.erase(li_path.begin());
        released += 1;
        calculate_upcoming_previews();
    }
    // Checked after the release above, so an enemy spawned in this step still counts. The boss's
    // shell is told first because its user(0) picks its ending by whether the player's victory has
    // already begun.
    if (li_time.empty() && !any_td_enemy(g)) {
        g.each(g.kinds.id_of<td_enemy_boss_waiting>(), [](Instance& s) { s.user(0); });
        player_victory(g);
    }
}

// Turns timer units into seconds at the current pace: 300 units at speed 0.6 give 8.33, shown as
// 0:08. The fixed zero for minutes holds because previews are drawn below 1800 units, which is
// under 50 seconds even at 0.6.
std::string td_preview_text(double units_left, double speed) {
    const long s = static_cast<long>(std::floor(units_left / 60 / speed));
    return (s < 10 && s >= 0 ? "0:0" : "0:") + std::to_string(s);
}

// The boss's arrival is never announced, and other kinds show up only within the last 1800 units.
bool td_preview_drawn(const std::string& kind, double units_left) {
    return kind != "td_enemy_boss" && units_left < 1800;
}

void td_enemy_spawner::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const double w = g.room_width(), h = g.room_height();
    double cx = w / 2, cy = h / 2;
    // The box follows a quarter of the camera's offset from the room centre, which gives it a
    // slight parallax.
    if (camera_control* c = camera(g)) cx = c->camx, cy = c->camy;
    const uint32_t outline = palette(g, "col_wall_outline", snail_palette(g).col_wall_outline);
    const uint32_t back = palette(g, "col_back", 0x000000);
    const FontId font = services(g).font_aiTalk(g);
    for (int idx : li_upcoming_previews) {
        const size_t i = static_cast<size_t>(idx);
        if (i >= li_time.size()) continue;
        const double r = li_time[i] - timer;
        if (!td_preview_drawn(li_enemy[i], r)) continue;
        const PathId pid = g.paths().find(td_path_name(li_path[i]));
        if (pid < 0) continue;
        // Outside community levels enemies travel their path backwards, so its last point is where
        // they come in. The box is clamped 110 pixels inside the room to stay visible for
        // entrances beyond the edge.
        const int last = g.paths().point_count(pid) - 1;
        const PathPoint pt = g.paths().point(pid, last);
        const double px = std::clamp(pt.x, 110.0, w - 110) + (cx - w / 2) * 0.25;
        const double py = std::clamp(pt.y, 110.0, h - 110) + (cy - h / 2) * 0.25;
        // Fades the box in from the background colour: nothing stands out at 600 units or more, it
        // is halfway at 300, and it reaches the full outline colour at zero.
        const uint32_t c = merge_colour(outline, back, std::clamp(r / 600, 0.0, 1.0));
        d.set_colour(c);
        d.rectangle(px - 53.5 - 2, py + 20 - 70 - 2, px + 53.5 + 2, py + 20 + 70 + 2, false);
        d.set_colour(0);
        d.rectangle(px - 53.5, py + 20 - 70, px + 53.5, py + 20 + 70, false);
        const SpriteId s = g.sprites.find(("spr_" + li_enemy[i]).c_str());
        if (s != no_sprite) d.sprite_ext(s, 0, px, py, 1, 1, 0, c, 1);
        if (font != no_font) d.set_font(font);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::top);
        d.set_colour(c);
        d.text_transformed(px, py + 50, td_preview_text(r, tower_defense_speed(g)), 0.7, 0.7, 0);
        d.set_halign(HAlign::left);
    }
    d.set_colour(0xFFFFFF);
}

// ---------------------------------------------------------------- enemies

void td_enemy::create() {
    Game& g = game();
    image_speed = 0;
    image_angle = mg_random(g, 360);
    spin = mg_random(g, 1) < 0.5 ? -1 : 1;
    // Each kind's setup() supplies its starting hp, so hp_max can be copied only afterwards.
    setup();
    sprite_index = g.sprites.find(("spr_" + g.kinds.info(kind()).name).c_str());
    hp_max = hp;
    // Leaves the path start to the alarm, so the creator has time to fill in pathy, play_path or
    // the hp multipliers.
    alarm[0] = 1;
}

void td_enemy_small::setup() {
    hp = 7, movespeed = 1.5, screenshake_destroy = 10, particle_count_death = 5, mysize = 10, destroy_sound_volume = 0.5;
}
void td_enemy_big::setup() {
    hp = 80, movespeed = 2.5, screenshake_destroy = 120, particle_count_death = 50, mysize = 30;
}
void td_enemy_jammer::setup() {
    hp = 80, movespeed = 2.5, screenshake_destroy = 120, particle_count_death = 50, mysize = 30;
    // A cooldown below zero with an alarm of 1 lets the jammer try its first jam right away
    // instead of after a full wait.
    jamcooldown = -1;
    alarm[1] = 1;
}
void td_bubble_small::setup() {
    // Bubble speed rises with difficulty on top of the shared pace, so difficulty 0 moves at 1.75
    // * 0.6 = 1.05 and difficulty 3 at 2.5.
    static constexpr double s[4] = {1.75, 2, 2.25, 2.5};
    hp = 7, movespeed = s[mg_difficulty(game())], screenshake_destroy = 10, particle_count_death = 5, mysize = 10,
    destroy_sound_volume = 0.5;
}
void td_bubble_big::setup() {
    static constexpr double s[4] = {1.75, 2, 2.25, 2.5};
    hp = 80, movespeed = s[mg_difficulty(game())], screenshake_destroy = 120, particle_count_death = 50, mysize = 30;
}

void td_enemy::on_alarm(int n) {
    if (n == 2) hp = 0;  // community levels: the end of the path reached 60 frames ago
    if (n != 0) return;
    Game& g = game();
    const uint32_t ai2 = palette(g, "col_ai2", 0x508CFF);
    base_col = merge_colour(ai2, 0xFFFFFF, 0.1);
    col_hpbar = merge_colour(ai2, 0xFFFFFF, 0.2);
    // A path given directly wins over the numbered one.
    const PathId p = play_path >= 0 ? play_path : g.paths().find(td_path_name(static_cast<int>(pathy)));
    if (p < 0 || !g.paths().exists(p)) {
        g.log("td_enemy: no path " + td_path_name(static_cast<int>(pathy)) + "; the enemy is removed");
        // Without a path the enemy could never reach the core, and as long as it existed the
        // spawner would not declare the win.
        instance_destroy();
        return;
    }
    started = true;
    // Community levels run the path forwards at plain movespeed and skip the pace and the
    // difficulty hp factor.
    if (in_community_level(g)) {
        vk::path_start(*this, p, movespeed, PathEnd::stop, true);
        return;
    }
    // The negative speed runs the path from position 1 down to 0, so the position and coordinates
    // are set to the far end by hand right after the start.
    vk::path_start(*this, p, -movespeed * tower_defense_speed(g), PathEnd::stop, true);
    path_position = 1;
    const PathPoint last = g.paths().point(p, g.paths().point_count(p) - 1);
    x = last.x;
    y = last.y;
    const double f = td_difficulty_hp_factor(mg_difficulty(g));
    hp *= f;
    hp_max *= f;
}

// started guards the time before alarm 0, when a path position of 0 would look like an arrival.
// The finish is position 1 in community levels and 0 elsewhere, matching the direction chosen in
// on_alarm.
bool td_enemy::arrived() const {
    if (!started) return false;
    if (at_end) return true;
    if (in_community_level(const_cast<td_enemy*>(this)->game())) return path_index >= 0 && path_position >= 1;
    return path_index >= 0 && path_position <= 0;
}

void td_enemy::step() {
    Game& g = game();
    // The one place where an enemy dies. Shots, the core, alarm 2 and user(2) just lower hp, and
    // the next step does the effects, calls death_addition through user(1) and then removes the
    // instance.
    if (hp <= 0) {
        play_fx_at(g, plops[static_cast<int>(fx_random(g, 4)) % 4], x, y, 300, 3000, 1, destroy_sound_volume, 0.5);
        g.state<Globals>().screenshake += screenshake_destroy;
        mg_burst_shooter_kill(g, x, y, static_cast<int>(std::lround(particle_count_death * particle_multiplyer(g))));
        const double sw = sprite_index != no_sprite ? g.sprites.get(sprite_index).width : 60;
        mg_flare(g, x, y, base_col, sw / 200, 1, 0.9);
        user(1);
        instance_destroy();
        return;
    }
    // Testing alarm[2] keeps the 60-frame countdown from being restarted on every step after
    // arrival. Jammers are left out and stay at the end of their path.
    if (in_community_level(g) && arrived() && alarm[2] < 0 && !dynamic_cast<td_enemy_jammer*>(this)) alarm[2] = 60;
    // An editor path fires the path points this enemy passes.
    if (play_path >= 0 && path_index >= 0) power_grid_hooks(g).lvl_run_path_events(g, *this);
    // Six damage frames: an enemy at 40 of 80 hp shows frame 3, and the clamp keeps a nearly dead
    // one at 5.
    image_index = std::clamp(std::floor((1 - hp / std::max(hp_max, 1e-9)) * 6), 0.0, 5.0);
    image_angle += spin;
    flash *= 0.8;
}

void td_enemy::user(int n) {
    if (n == 0) flash = 1;
    else if (n == 1) death_addition();
    else if (n == 2) hp = 0;
}

void td_enemy::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    flash = 1;
    // Damage follows the pace, so slower enemies on low difficulty do not become easier merely by
    // staying in range longer. An invulnerable enemy still flashes and uses up the shot.
    if (!invulnerable) hp -= in_community_level(g) ? 2.5 : 2.5 * tower_defense_speed(g);
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
    play_fx_at(g, hits[static_cast<int>(fx_random(g, 3)) % 3], x, y, 300, 3000, 1, 0.6, 1);
}

void td_enemy::draw_body(double scale, uint32_t tint) {
    Game& g = game();
    Draw& d = g.draw();
    const double jx = (fx_random(g, 20) - 10) * flash, jy = (fx_random(g, 20) - 10) * flash;
    const uint32_t c = merge_colour(tint, 0xFFFFFF, std::clamp(flash, 0.0, 1.0));
    if (sprite_index != no_sprite)
        d.sprite_ext(sprite_index, image_index, x + jx, y + jy, scale, scale, image_angle, c, image_alpha);
}

void td_enemy::draw() {
    draw_body(1, base_col);
    draw_hp_bar();
}

void td_enemy::draw_hp_bar() {
    // Hidden at full hp. The coloured part covers the black one from the left: with mysize 30 and
    // a quarter of the hp it is 15 of 60 pixels wide.
    if (hp < hp_max && hp > 0) {
        Draw& d = game().draw();
        d.set_colour(0);
        d.rectangle(x - mysize, y - 1.4 * mysize, x + mysize, y - 1.1 * mysize, false);
        d.set_colour(col_hpbar);
        d.rectangle(x - mysize, y - 1.4 * mysize, x - mysize + 2 * mysize * std::clamp(hp / hp_max, 0.0, 1.0),
                    y - 1.1 * mysize, false);
        d.set_colour(0xFFFFFF);
    }
}

// The warning left behind turns into a ring of balls after its countdown, so killing a big enemy
// has a delayed cost.
void td_enemy_big::death_addition() { create_named(game(), "td_explosion_warning", x, y, "Spikes"); }
void td_enemy_jammer::death_addition() {
    create_named(game(), "td_explosion_warning", x, y, "Spikes");
    li_turrets_in_range.clear();
}
void td_bubble_big::death_addition() { create_named(game(), "td_explosion_warning", x, y, "Spikes"); }

// The jam tick: every 15 frames, not paced by the game's tower-defence speed.
void td_enemy_jammer::on_alarm(int n) {
    // Alarm 0 must still reach the base class, which starts the path.
    if (n != 1) {
        td_enemy::on_alarm(n);
        return;
    }
    Game& g = game();
    alarm[1] = 15;
    // Counts in steps of 15 to match the alarm, so a cooldown of 300 ends on the 20th tick.
    jamcooldown -= 15;
    // Emptied on each tick, so the beams to jammed turrets show for 15 frames at most.
    li_turrets_in_range.clear();
    piu_fx = 1;
    if (jamcooldown > 0) return;
    player* p = live_player(g);
    bool jammed = false;
    g.each(g.kinds.id_of<td_turret_parent>(), [&](Instance& i) {
        auto& t = static_cast<td_turret_parent&>(i);
        if (std::hypot(t.x - x, t.y - y) >= 240) return;
        // Standing within 340 pixels of a turret shields it from the jam, even when the jammer is
        // well inside its own 240 pixel range.
        if (p && std::hypot(t.x - p->x, t.y - p->y) <= 340) return;
        if (!t.enabled || t.jam_protection_timer >= 0) return;
        t.enabled = false;
        t.cooldown = -1;
        play_fx_at(g, "snd_td_jam", t.x, t.y, 300, 3000, 1, 1, 0.5);
        mg_flare(g, t.x, t.y - 30, base_col, 1, 1, 0.9);
        // A handle instead of a pointer, because the turret may be gone by the time draw() looks
        // it up.
        li_turrets_in_range.push_back(t.handle());
        jammed = true;
    });
    // The long cooldown starts only after a successful jam; with no turret to hit, the next try
    // comes 15 frames later.
    if (jammed) jamcooldown = 300;
}

void td_enemy_jammer::draw() {
    Game& g = game();
    Draw& d = g.draw();
    td_enemy::draw();
    const SpriteId overlay = g.sprites.find("spr_td_jam_overlay");
    if (overlay != no_sprite) d.sprite_ext(overlay, std::floor(g.frame_number() / 4.0), x, y, 1, 1, 0, base_col, 1);
    const uint32_t beam = merge_colour(base_col, 0xFFFFFF, 0.7 * piu_fx);
    for (Handle h : li_turrets_in_range)
        if (Instance* t = g.get(h)) {
            d.set_alpha(piu_fx);
            d.line_width_colour(x, y, t->x, t->y - 30, 60 * piu_fx, beam, beam);
            d.set_alpha(1);
            d.set_colour(0xFFFFFF);
            d.circle(t->x, t->y - 30, 12 * piu_fx, false);
        }
    // Fades the beams once per draw, so their width and alpha fall to about a fifth before the
    // next tick restores them.
    piu_fx *= 0.9;
}

// ---------------------------------------------------------------- the boss

TdBossTuning td_boss_tuning(int d) {
    static constexpr double step[4] = {20, 20, 10, 5}, low[4] = {600, 300, 200, 200}, warn[4] = {120, 80, 60, 60};
    const int i = std::clamp(d, 0, 3);
    return {step[i], 20, low[i], 600, warn[i]};
}

void td_enemy_boss::setup() {
    // movespeed stays 0 because end_step sets the boss's path speed itself.
    hp = 550, movespeed = 0, screenshake_destroy = 200, particle_count_death = 200, mysize = 20;
    const TdBossTuning t = td_boss_tuning(mg_difficulty(game()));
    angle_step = t.angle_step;
    reload_low = t.reload_at_no_hp;
    warning_time = t.warning_time;
    fire_reload = 0;
}

void td_enemy_boss::begin_step() {
    Game& g = game();
    fire_reload -= 1;
    if (fire_reload >= 0) return;
    // The wait shrinks as the boss loses hp: on difficulty 2 it is 600 frames at full hp, 400 at
    // half and close to 200 near death.
    fire_reload = lerp(reload_low, 600, hp / std::max(hp_max, 1e-9));
    player* p = live_player(g);
    // y is negated because screen y grows downward while angles turn counterclockwise. Without a
    // player the volley goes left.
    const double to = p ? std::atan2(-(p->y - y), p->x - x) / deg : 180;
    // Covers 20 degrees to either side of the aim: a step of 20 gives 3 balls, 10 gives 5 and 5
    // gives 9. The tiny margin keeps rounding from dropping the last one.
    for (double a = -20; a <= 20 + 1e-9; a += angle_step)
        if (Instance* b = create_named(g, "badball", x, y, "Spikes")) {
            b->motion_set(to + a, 2);
            set_field(*b, "tower_defense_mode", true);
        }
}

void td_enemy_boss::end_step() {
    if (path_index >= 0) path_speed = -lerp(0.3, 0.7, path_position) * tower_defense_speed(game());
}

void td_enemy_boss::step() {
    time += 1;
    td_enemy::step();
    // The base step may just have destroyed the boss.
    if (removed()) return;
    // Rises from 0 to 1 over the last warning_time frames before a volley: with 120, it is 0.5
    // when 60 frames remain. After firing it drops by at most 0.2 per step, so the glow fades
    // instead of snapping off.
    const double target = std::clamp(1 - fire_reload / warning_time, 0.0, 1.0);
    attkwarning = target > attkwarning ? target : std::max(target, attkwarning - 0.2);
}

namespace {

void draw_boss_face(Game& g, double x, double y, double time, double flash, uint32_t col, double alpha) {
    Draw& d = g.draw();
    player* p = live_player(g);
    const double bob = 3 * std::sin(time / 20);
    for (double side : {-26.0, 26.0}) {
        const double ex = x + side, ey = y - 10 + bob;
        d.set_alpha(alpha);
        d.set_colour(0xFFFFFF);
        d.circle(ex, ey, 20, false);
        double dx = 0, dy = 0;
        // The pupils shift 7 pixels toward the player, or sit in the middle of the eyes when there
        // is none.
        if (p) {
            const double a = std::atan2(p->y - ey, p->x - ex);
            dx = std::cos(a) * 7, dy = std::sin(a) * 7;
        }
        d.set_colour(merge_colour(col, 0, 0.6));
        d.circle(ex + dx, ey + dy, 9, false);
    }
    d.set_alpha(1);
    d.set_colour(0xFFFFFF);
    const SpriteId face = g.sprites.find("spr_td_boss_face");
    if (face != no_sprite) d.sprite_ext(face, flash > 0.01 ? 1 : 0, x, y + 22, 1, 1, 8 * std::sin(time / 15), col, alpha);
}

}  // namespace

void td_enemy_boss::draw() {
    Game& g = game();
    const uint32_t tint = merge_colour(base_col, 0x0000FF, attkwarning);
    draw_body(1 + 0.2 * attkwarning, tint);
    draw_boss_face(g, x, y, time, flash, base_col, 1);
    draw_boss_hp_local_color(g, x, y - 100, flash, hp, hp_max, base_col);
    draw_hp_bar();
}

// Leaves a shell where the boss died, which stays until the spawner reports the win. Passing on
// time lets the face's swaying continue without a jump.
void td_enemy_boss::death_addition() {
    if (auto* s = dynamic_cast<td_enemy_boss_waiting*>(create_named(game(), "td_enemy_boss_waiting", x, y, "Traps")))
        s->time = time;
}

// ---------------------------------------------------------------- the boss's shell

void td_enemy_boss_waiting::create() {
    sprite_index = game().sprites.find("spr_td_enemy_boss");
    image_speed = 0;
    // The most damaged of the frames that td_enemy::step picks.
    image_index = 5;
}

void td_enemy_boss_waiting::step() {
    time += 1;
    image_angle += 5;
}

void td_enemy_boss_waiting::draw() {
    Game& g = game();
    const uint32_t c = merge_colour(palette(g, "col_ai2", 0x508CFF), 0xFFFFFF, 0.1);
    const double jx = fx_random(g, 10) - 5, jy = fx_random(g, 10) - 5;
    if (sprite_index != no_sprite) g.draw().sprite_ext(sprite_index, 5, x + jx, y + jy, 1, 1, image_angle, c, 0.5);
    draw_boss_face(g, x + jx, y + jy, time, 0, c, 0.5);
}

void td_enemy_boss_waiting::user(int n) {
    if (n != 0) return;
    Game& g = game();
    player* p = live_player(g);
    // The boss defeat sequence runs only for a player who has neither died nor won already;
    // otherwise the victory music is all that starts.
    if (p && p->dead == -1 && p->victory == -1) {
        const uint32_t c = merge_colour(palette(g, "col_ai2", 0x508CFF), 0xFFFFFF, 0.1);
        for (int i = 0; i < 12; ++i)
            if (Instance* d = create_named(g, "destroyed_boss_part", x + mg_random(g, 100) - 50,
                                           y + mg_random(g, 100) - 50, "Fx")) {
                d->image_angle = mg_random(g, 360);
                d->image_xscale = d->image_yscale = 2;
                d->image_blend = c;
            }
        start_boss_defeat(g, x, y, 450, false, "music_BossVictory");
    } else {
        create_named_depth(g, "music_BossVictory", 0, 0, 0);
    }
    instance_destroy();
}

// ---------------------------------------------------------------- the core

int td_core_frame(double hp) {
    // Frames 0 to 3 are the body by remaining hp. draw() adds 4 for the matching glowing layer,
    // which it leaves out once hp is gone.
    if (hp >= 75) return 0;
    if (hp >= 50) return 1;
    if (hp >= 25) return 2;
    return 3;
}

void td_core::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_td_core");
    image_speed = 0;
    hp = 100;
    player_globals(g).mini_game_money = 0;
    col = snail_palette(g).col_snail;
    hum.start(g, "snd_td_core_hum", x, y, 200, 2500, 1, 0.07, 0.5, 10);
    alarm[0] = 5;
}

void td_core::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    col = snail_palette(g).col_snail;
    // The colour is read once after creation, and keeps being refreshed every 5 frames only with
    // the disco styler.
    if (disco_styler(g)) alarm[0] = 5;
}

void td_core::step() {
    Game& g = game();
    t += 1;
    // Pulses between 0.8 and 1.2, one cycle in about 89 steps. The hum's gain uses the square, so
    // it swings from about 0.045 to 0.1.
    size = 1 + 0.2 * std::sin(2 * t / 28.2);
    hum.gain(g, 0.07 * size * size);
    image_index = td_core_frame(hp);
}

void td_core::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const SpriteId flare = g.sprites.find("spr_td_flare");
    if (flare != no_sprite && hp > 0) d.sprite_ext(flare, 0, x, y, size * 0.5 + 0.5, size * 0.5 + 0.5, 0, col, 0.5);
    const int f = td_core_frame(hp);
    if (sprite_index == no_sprite) return;
    d.sprite_ext(sprite_index, f, x, y, 1, 1, 0, col, 1);
    if (hp > 0) d.sprite_ext(sprite_index, f + 4, x, y, size, size, 0, merge_colour(col, 0xFFFFFF, 0.5), 1);
}

// The hum must be stopped by hand when the core goes away.
void td_core::clean_up() { hum.stop(game()); }

// Damage counts only once an enemy has finished its path, so one that merely brushes past the core
// does nothing. After the player has won, contact is ignored.
void td_core::touch_enemy(td_enemy& e) {
    Game& g = game();
    player* p = live_player(g);
    if (p && p->victory != -1) return;
    if (!e.arrived() || e.removed()) return;
    if (hp > 0) play_fx_at(g, "snd_mg_blob_hit", x, y, 300, 3000, 1, 0.7, 0.5 + fx_random(g, 0.1));
    // Healthier enemies hurt more: one with 7 hp left costs 33, so the fourth of these brings down
    // a full core of 100.
    hp -= e.hp * 4 + 5;
    if (hp > 0) {
        // The enemy dies in its own next step, with its usual effects and death_addition.
        e.hp = 0;
        return;
    }
    if (!p) return;
    // Further contacts keep coming after the core falls, so this keeps the death from running
    // again. The player is moved onto the core first, so that the death plays there.
    if (p->dead == -1) {
        p->x = x;
        p->y = y;
        g.state<Globals>().last_death_by = -47;
        player_death(*p, p->image_angle + 90, 75);
    }
    // Keeps shots from clearing the remaining enemies, and so from setting off the spawner's win
    // check, after the core is lost.
    g.each(g.kinds.id_of<td_enemy>(), [](Instance& i) { static_cast<td_enemy&>(i).invulnerable = true; });
}

// ---------------------------------------------------------------- the explosion warning

int td_ring_count(Game& g) {
    // Community levels give the ring size through the marker's bomb_degrees field, used here as a
    // number of balls and not as an angle.
    if (Instance* m = first_named(g, "in_community_level")) return static_cast<int>(field_real(*m, "bomb_degrees", 0));
    static constexpr int n[4] = {10, 15, 20, 25};
    return n[mg_difficulty(g)];
}

void td_explosion_warning::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_td_warning");
    image_blend = 0xC8C8FF;
    // A community level with no balls in the ring gets no warning either.
    if (in_community_level(g) && td_ring_count(g) <= 0) instance_destroy();
}

void td_explosion_warning::step() {
    Game& g = game();
    time += 1;
    // Blinks, showing 7 of every 10 frames until the ring is released at 60.
    visible = static_cast<int>(time) % 10 < 7;
    if (time < 60) return;
    const int n = td_ring_count(g);
    double speed = 2;
    if (Instance* m = first_named(g, "in_community_level")) speed = field_real(*m, "bomb_speed", 2);
    for (int i = 0; i < n; ++i) {
        // Spreads the balls evenly around the circle, 36 degrees apart for 10 of them. Each starts
        // 40 pixels out and flies on in the same direction.
        const double a = 360.0 * i / n;
        if (Instance* b = create_named(g, "badball", x + std::cos(a * deg) * 40, y - std::sin(a * deg) * 40, "Spikes")) {
            b->motion_set(a, speed);
            set_field(*b, "tower_defense_mode", true);
        }
    }
    instance_destroy();
}

void td_explosion_warning::draw() {
    if (sprite_index != no_sprite) game().draw().sprite_ext(sprite_index, 0, x, y, 1, 1, 0, image_blend, 0.8);
}

}  // namespace vk
