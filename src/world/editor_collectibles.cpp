/*
 * Runs the smiley power-up placed in levels and the coins it throws out. The power-up's cooldown
 * drives it: above zero it is hidden, and from zero down the same value is the phase of its
 * bobbing. Once it has grown enough, contact with the player or a ball calls burst(), which
 * creates the coins and hides it. Each coin then moves itself before running the step of an
 * ordinary smiley coin.
 */
#include "world/editor_collectibles.hpp"

#include <cmath>
#include <limits>

#include "editor_catalogue/database.hpp"
#include "elements/enemy_common.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "runtime/by_name.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "styling/effects.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF;

uint32_t styler_col(Game& g, uint32_t levelstyler::*c, uint32_t fallback) {
    const levelstyler* s = find_levelstyler(g);
    return s ? s->*c : fallback;
}

}  // namespace

// ---------------------------------------------------------------- smiley power-up

cashcow_powerup_editor::cashcow_powerup_editor() { depth = -4; }

void cashcow_powerup_editor::create() {
    const leveleditor_database_element* r = get_leveleditor_database_element(game(), "cashcow");
    sprite_index = r ? r->preview_sprite_index_once_placed : no_sprite;
    image_speed = 0;
    image_alpha = 0.7;
    scale = 0;
    cooldown = 0;
    visible = false;
    // After the hand-over and the snail's own count of the room's coins.
    alarm[0] = 2;
}

void cashcow_powerup_editor::on_alarm(int n) {
    if (n != 0) return;
    // Announces the coins before they exist; an infinite cooldown, meaning already burst, adds
    // nothing.
    if (player* p = find_player(game()); p && std::isfinite(cooldown)) p->max_smilies += smile_count;
}

void cashcow_powerup_editor::step() {
    Game& g = game();
    const bool was_shown = shown();
    cooldown -= 1;
    visible = shown();
    if (!shown()) return;
    // A cooldown that starts at 0 counts as shown from the outset, so the test for -1 is what
    // gives it its colour on the first step.
    if (!was_shown || cooldown == -1) image_blend = styler_col(g, &levelstyler::col_wall_outline, white);
    y = ystart + std::sin(cooldown / 20) * 20;
    image_angle = std::sin(cooldown / 16.6) * 20;
    scale += (1 - scale) * 0.03;
    image_xscale = image_yscale = scale;
    // Growth closes 3 % of the gap each step, so contact counts from about the 53rd step.
    if (scale <= 0.8) return;
    const KindId ball = g.kinds.find("ball");
    if (place_meeting(x, y, g.kinds.id_of<player>()) || (ball != no_kind && place_meeting(x, y, ball))) burst();
}

void cashcow_powerup_editor::burst() {
    Game& g = game();
    static constexpr const char* bounces[2] = {"snd_bounce", "snd_squasher_bounce"};
    play_fx(g, bounces[static_cast<int>(fx_random(g, 2)) % 2], 0.9, 0.8);
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = image_blend;
    f.scale = 1;
    f.alpha = 1;
    f.decay = 0.9;
    spawn_flare(g, f);
    scale = 0;
    image_xscale = image_yscale = 0;
    const int n = static_cast<int>(std::lround(smile_count));
    for (int k = 0; k < n; ++k) {
        // 21 coins stand about 17.1 degrees apart; with a count of 0 the loop, and so the
        // division, never runs.
        const double a = k * 360.0 / n;
        auto* c = static_cast<smiley_coin_scatter*>(
            create_named(g, "smiley_coin_scatter", x + lengthdir_x(40, a), y + lengthdir_y(40, a), "Traps"));
        if (c && c->alive()) c->fly_dir = a + g.rng.random(2) - 1;
    }
    // Infinity minus 1 is still infinity, so step() can never show it again.
    cooldown = std::numeric_limits<double>::infinity();
    visible = false;
}

void cashcow_powerup_editor::draw() {
    if (!shown() || sprite_index == no_sprite) return;
    game().draw().sprite_ext(sprite_index, 0, x, y, scale, scale, image_angle, image_blend, image_alpha);
}

void smiley_coin_scatter::step() {
    if (fly_speed > 0 && !collecting && !collected) {
        const double nx = x + lengthdir_x(fly_speed, fly_dir), ny = y + lengthdir_y(fly_speed, fly_dir);
        if (game().collision().place_free(*this, nx, ny)) {
            x = nx;
            y = ny;
            // From a speed of 8 a coin travels just under 80 px in 49 steps if no wall stops it.
            fly_speed *= 0.9;
        } else {
            fly_speed = 0;
        }
        if (fly_speed < 0.05) fly_speed = 0;
        // A respawn puts the coin back where it came to rest.
        xstart = x;
        ystart = y;
    }
    smiley_collectable_coin::step();
}

void smiley_coin_scatter::touch(Instance& snail) {
    // At a starting speed of 8 a coin can be collected after 14 steps.
    if (fly_speed > 2) return;
    smiley_collectable_coin::touch(snail);
}

void register_level_collectibles(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<cashcow_powerup_editor>("cashcow_powerup_editor");
    k.field("cooldown", &cashcow_powerup_editor::cooldown);
    k.field("smile_count", &cashcow_powerup_editor::smile_count);
    k.field("scale", &cashcow_powerup_editor::scale);
    k.add<smiley_coin_scatter, smiley_collectable_coin>("smiley_coin_scatter");
    k.field("fly_speed", &smiley_coin_scatter::fly_speed);
}

}  // namespace vk
