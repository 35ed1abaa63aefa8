/*
 * Runs the two pickups of a played level, the exploration point and the victory item, which both
 * test for contact with the player in their step. The point takes its look from alarm 0, set at
 * creation and again on every point once one is taken, so all of them turn grey together. The
 * victory item is not destroyed when collected: it stops drawing, moves far away, and starts the
 * victory unless the player is already winning or dead.
 */
#include "editor/level_goals.hpp"

#include <algorithm>
#include <cmath>

#include "core/maths.hpp"
#include "editor/community_progress.hpp"
#include "editor_catalogue/database.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_victory.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/draw_util.hpp"
#include "styling/effects.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t taken_grey = 0x646464;
constexpr double two_pi_rad = 6.283185307179586;

// The member pointer lets the caller pick which colour to read; the fallback serves when there is
// no levelstyler.
uint32_t styler_col(Game& g, uint32_t levelstyler::*c, uint32_t fallback) {
    const levelstyler* s = find_levelstyler(g);
    return s ? s->*c : fallback;
}

// Sets p even when there is no contact, and to null when there is no player, so callers may use it
// only after a true result.
bool touches_snail(Instance& self, player*& p) {
    Game& g = self.game();
    p = find_player(g);
    return p && self.place_meeting(self.x, self.y, g.kinds.id_of<player>());
}

}  // namespace

// ---------------------------------------------------------------- exploration point

exploration_point_editor::exploration_point_editor() { visible = false; }

void exploration_point_editor::create() {
    sprite_index = game().sprites.find("spr_exploration_point");
    image_speed = 0;
    collectable = true;
    set_as_gone = false;
    // Until this alarm fires the point is invisible, and step() ignores invisible points, so it
    // cannot be taken before the saved progress has been looked at.
    alarm[0] = 1;
}

// The look, one frame after creation and after any point of the level is taken.
void exploration_point_editor::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    visible = true;
    collectable = true;
    image_alpha = 1;
    image_blend = styler_col(g, &levelstyler::col_exploration_point, 0x40D0FF);
    // set_as_gone covers points taken during this play even when nothing was stored; the saved
    // flag covers earlier ones.
    if (set_as_gone || progress_flag(editor_savegames_getcurrentlevel(g), "got_exploration_point")) {
        collectable = false;
        image_alpha = 0.5;
        image_blend = taken_grey;
    }
}

void exploration_point_editor::step() {
    player* p = nullptr;
    if (collectable && visible && touches_snail(*this, p)) take();
}

void exploration_point_editor::take() {
    Game& g = game();
    // Cleared at once, since the alarm that updates the look runs later and a further step could
    // otherwise take the point again.
    collectable = false;
    // Written only in campaign play: outside it the level record is a throw-away one and the save
    // does nothing.
    kv_set(editor_savegames_getcurrentlevel(g), "got_exploration_point", true);
    editor_savegames_save(g);
    g.each<exploration_point_editor>([](exploration_point_editor& e) {
        e.set_as_gone = true;
        e.alarm[0] = 1;
    });
    // Everything below is cosmetic.
    exploration_point_burst(g, x, y, image_blend);
}

// Fades the point out with distance, where range counts units of 60 pixels and 0 turns the fade
// off. With a range of 5 it is gone at 300 pixels, half visible at 250 and full from 200 inwards.
// A taken point keeps its fixed alpha at any distance.
double exploration_point_editor::opacity_at(double distance) const {
    if (!collectable || range == 0) return image_alpha;
    return image_alpha * std::min(1.0, std::max(0.0, (range * 60 - distance) / 100));
}

void exploration_point_editor::draw() {
    Game& g = game();
    const player* p = find_player(g);
    // Without a player the distance is 0, which draws the point at its nearest look.
    const double dist = p ? std::hypot(p->x - x, p->y - y) : 0;
    const double a = opacity_at(dist);
    // These offsets go only into the drawing; x and y stay put, so the contact area does not move
    // with the sprite.
    const double bob = sin_fast_plus(time * 0.05) * 13, tilt = sin_fast_plus(time * 0.043) * 3;
    if (a > 0)
        g.draw().sprite_ext(sprite_index, 0, x, y + bob, image_xscale, image_yscale, image_angle + tilt, image_blend,
                            a);
    if (!collectable) {
        time = 0;  // a taken point rests
        return;
    }
    time += 1;
    const SpriteId flare = g.sprites.find("spr_flare");
    if (flare != no_sprite && a > 0) g.draw().sprite_ext(flare, 0, x, y + bob, 0.6, 0.6, 0, image_blend, 0.1 * a);
}

// ---------------------------------------------------------------- victory item

chip_editor::chip_editor() { depth = -5; }

void chip_editor::create() {
    Game& g = game();
    const leveleditor_database_element* r = get_leveleditor_database_element(g, "victory_item");
    sprite_index = r ? r->preview_sprite_index_once_placed : no_sprite;
    image_speed = 0;
    // Its bob moves its mask, so the phase comes from the play generator.
    time = g.rng.random(1000);
}

void chip_editor::step() {
    Game& g = game();
    // Repeated each step after the pickup, so the item stays out of reach and neither moves nor
    // touches anything again.
    if (collected) {
        x = -99999;
        y = -99999;
        return;
    }
    player* p = nullptr;
    if (touches_snail(*this, p)) {
        for (int i = 0; i < 25; ++i) {
            Instance* gib = create_named(g, "fx_death", x, y, "Fx");
            // If one piece cannot be made, the others are not tried, and the pickup itself goes
            // on.
            if (!gib) break;
            const double dir = fx_random(g, two_pi_rad);
            set_field(*gib, "xspeed", Value(std::cos(dir) * 3));
            set_field(*gib, "yspeed", Value(-std::sin(dir) * 3));
            set_field(*gib, "damping", Value(0.97));
            set_field(*gib, "size_multi", Value(0.97));
            set_field(*gib, "gravityy", Value(0.0));
        }
        screenshake(g) = 150;
        collected = true;
        // Both fields are negative until their event begins. A player who is already winning or
        // dead still uses up the item, but no second victory starts.
        if (p->victory < 0 && p->dead < 0) {
            if (Instance* hold = create_named(g, "victory_delay", x, y, "Traps")) hold->alarm[0] = 620;
            if (do_fanfare != 0) create_named(g, "music_BossVictory", x, y, "Fx");
            player_victory(g);
        }
    }
    image_blend = styler_col(g, &levelstyler::col_snail, white);
    time += 1;
    image_angle = std::sin(time * 0.082 + 0.5) * 10;
    // Computed from ystart and not added to y, so the item swings 5 pixels either way without
    // drifting.
    y = ystart + std::sin(time * 0.1) * 5;
}

void chip_editor::draw() {
    if (collected) return;
    game().draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
}

void register_level_goals(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<exploration_point_editor>("exploration_point_editor");
    k.field("collectable", &exploration_point_editor::collectable);
    k.field("set_as_gone", &exploration_point_editor::set_as_gone);
    k.field("range", &exploration_point_editor::range);
    k.field("time", &exploration_point_editor::time);
    k.add<chip_editor>("chip_editor");
    k.field("collected", &chip_editor::collected);
    k.field("time", &chip_editor::time);
    k.field("do_fanfare", &chip_editor::do_fanfare);
}

}  // namespace vk
