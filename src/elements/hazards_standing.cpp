/*
 * Runs the hazards that act without a trigger, the zones that thin them out and a list of fading
 * pulses. Lava, bubbles and squashers set up sprite and motion in create, take their colour again
 * in alarm 0 a frame later, and re-arm that alarm every 5 frames while a disco styler is present.
 * Motion, fading and lethality are worked out in step, and draw only reads the results. In
 * ordinary levels speeds follow the difficulty at creation, while community levels supply theirs
 * afterwards through prepforplay_deadly_bubble or mspeed.
 */
#include "elements/hazards_standing.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/maths.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_move.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"

namespace vk {

// ---------------------------------------------------------------- lava

void lava::create() {
    sprite_index = game().sprites.find("spr_lava");
    image_speed = 0.1;
    image_blend = col_traps_now(game());
    alarm[0] = 1;
}

void lava::on_alarm(int n) {
    if (n != 0) return;
    image_blend = col_traps_now(game());
    if (disco_styler(game())) alarm[0] = 5;
}

// A fractional scale rounds up, because the loop runs while xx < xs: 2.5 by 1 gives three tiles,
// at x, x + 60 and x + 120. A scale of zero or less gives an empty list, so the block draws
// nothing.
std::vector<LavaTile> lava_tiles(const Instance& b) {
    const double xs = b.image_xscale, ys = b.image_yscale;
    if (xs == 1 && ys == 1) return {{b.x, b.y}};
    std::vector<LavaTile> out;
    for (int xx = 0; xx < xs; ++xx)
        for (int yy = 0; yy < ys; ++yy) out.push_back({b.x + 60.0 * xx, b.y + 60.0 * yy});
    return out;
}

void lava::draw() {
    Draw& d = game().draw();
    for (const LavaTile& t : lava_tiles(*this))
        d.sprite_ext(sprite_index, image_index, t.x, t.y, 1, 1, 0, image_blend, image_alpha);
}

void rusty_lava::create() {
    lava::create();
    image_speed = 0;
}

void rusty_lava::step() {
    Game& g = game();
    player* p = find_player(g);
    // Measured to the centre of one unscaled 60-px tile. At 400 px the opacity is (800 - 400) /
    // 800 = 0.5. With no player the huge stand-off distance clamps it to 0.
    const double d = p ? std::hypot(p->x - (x + 30), p->y - (y + 30)) : 1e9;
    image_alpha = std::clamp((800 - d) / 800, 0.0, 1.0);
    if (exists_named(g, "dark_level")) return;
    // A lit room: a dim black silhouette far off, a darkening tint near.
    if (image_alpha < 0.05) {
        image_alpha = 0.05;
        image_blend = 0x000000;
    } else {
        image_blend = merge_colour(image_blend, 0x000000, 0.45);
    }
}

// ---------------------------------------------------------------- deadly bubble

namespace {

// Negative is upward. The result lies between -0.9 and -2.1 px per frame, before the difficulty
// factor is applied.
double bubble_rise_speed(Game& g) { return (-g.rng.random(0.8) - 0.6) * 1.5; }

}  // namespace

void deadly_bubble::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_deadly_bubble");
    image_speed = 0;
    vspeed = bubble_rise_speed(g);
    wigglewuggle = 0.015;
    // Difficulty 3 keeps the speed almost unchanged (factor 0.998) and leaves the sway rate at
    // 0.015. Lower difficulties pass more of the loop's tests: 2 multiplies the rate by 0.8 once,
    // 0 does so three times, giving 0.00768. Community levels skip this, since
    // prepforplay_deadly_bubble applies their factor.
    if (!in_community_level(g)) {
        vspeed *= 0.5 + 0.166 * enemy_difficulty(g);
        for (int d = 2; d >= 0; --d)
            if (enemy_difficulty(g) <= d) wigglewuggle *= 0.8;
    }
    xbasebos = x + g.rng.random_range(-10, 10);
    // A random phase keeps neighbouring bubbles from swaying in unison.
    time = g.rng.random(100000);
    image_blend = merge_colour(col_traps_now(g), 0xFFFFFF, 0.1);
    alarm[0] = 1;
}

// Call it once, after create, because it scales the rise speed drawn there and a second call would
// scale it again. A speed of 4 gives 0.5 + 3 x 0.166 = 0.998. Storing fakediff lets step apply the
// same factor to the new speed drawn at each wrap.
void prepforplay_deadly_bubble(deadly_bubble& b, double speed) {
    if (speed == 0) {
        b.vspeed = 0;
        return;
    }
    b.vspeed *= 0.5 + (speed - 1) * 0.166;
    b.fakediff = speed - 1;
    b.has_fakediff = true;
}

void deadly_bubble::on_alarm(int n) {
    if (n != 0) return;
    image_blend = merge_colour(col_traps_now(game()), 0xFFFFFF, 0.1);
    if (disco_styler(game())) alarm[0] = 5;
}

void deadly_bubble::step() {
    Game& g = game();
    lethal = respawn_grace_holds(g) ? 0 : 1;
    // A swollen bubble wobbles faster. One shot adds 0.1 to scale_add, which over its whole decay
    // contributes about 10 extra ticks (3 x 0.1 / 0.03).
    time += 1 + 3 * scale_add;
    scale_add *= 0.97;
    kill *= 0.93;
    // The 40-px margin hides the jump from top to bottom. The new column is drawn around xstart,
    // not the current x, so repeated wraps never make the bubble drift away from its place.
    if (y < -40) {
        y = g.room_height() + 40;
        vspeed = bubble_rise_speed(g) * (0.5 + 0.166 * (has_fakediff ? fakediff : enemy_difficulty(g)));
        x = xstart + g.rng.random_range(-10, 10);
        xbasebos = x;
    }
    image_xscale = 1 + 0.1 * sin_fast_plus(0.1 * time) + scale_add;
    // The height is the reciprocal of the width, so the bubble squashes and stretches. Adding
    // scale_add again outside the reciprocal makes a hit enlarge it in both directions.
    image_yscale = 1 / (1 + 0.1 * sin_fast_plus(0.1 * time) + scale_add) + scale_add;
    if (underwater_global(g)) x = xbasebos + 100 * sin_fast_plus(wigglewuggle * time);
    else x = xbasebos + 10 * sin_fast_plus(0.06 * time);
}

void deadly_bubble::hit_by_shot(Instance& shot) {
    Game& g = game();
    scale_add += 0.1;
    play_take_at(g, "snd_spit", 2, x, y, 150, 2500, 1, 0.3, fx_range(g, 0.6, 0.8));
    g.destroy(&shot, false);
}

void deadly_bubble::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const uint32_t col = merge_colour(image_blend, 0xFFFFFF, std::clamp(kill, 0.0, 1.0));
    const double f = 1 + kill;
    d.sprite_ext(sprite_index, 0, x, y, image_xscale * f, image_yscale * f, 0, col, image_alpha);
    // The shock overlay fades with the swelling: right after one shot on a calm bubble its opacity
    // is 0.05. Below the threshold it is not drawn at all.
    if (scale_add > 0.005)
        d.sprite_ext(g.sprites.find("spr_deadly_bubble_shock"), 0, x, y, image_xscale * f, image_yscale * f, 0,
                     merge_colour(col_snail_now(g), 0xFFFFFF, 0.7), std::min(1.0, scale_add / 2));
}

// ---------------------------------------------------------------- squasher

void squasher::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_squasher");
    image_speed = 0;
    static constexpr double speeds[4] = {2, 3, 4, 5};
    motion_set(image_angle, by_difficulty(g, speeds));
    autowhobble_ini(*this, *this);
    image_blend = merge_colour(col_traps_now(g), col_wall_outline_now(g), 0.25);
    alarm[0] = 1;
}

void squasher::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    // mspeed is read here and not in create, so a value assigned just after creation takes effect.
    if (in_community_level(g)) motion_set(image_angle, mspeed);
    image_blend = merge_colour(col_traps_now(g), col_wall_outline_now(g), 0.25);
    if (disco_styler(g)) alarm[0] = 5;
}

void squasher::step() {
    lethal = respawn_grace_holds(game()) ? 0 : 1;
    autowhobble_update(*this, *this);
    if (!place_free_walkthrough(*this, x, y)) user(0);
}

// In a room 1200 by 900, speed 3 gives 2400 / 3 = 800 steps. The cap of 10000 is applied before
// the cast, so a tiny speed cannot overflow the int.
int squasher_step_out_limit(const Game& g, double speed) {
    // A squasher at rest cannot step anywhere; a moving one never needs more steps than it takes to
    // cross the room twice.
    if (!(speed > 1e-9)) return 0;
    const double span = 2.0 * std::max(g.room_width(), g.room_height());
    return static_cast<int>(std::min(10000.0, std::ceil(span / speed)));
}

void squasher::user(int n) {
    if (n != 0) return;
    Game& g = game();
    hspeed = -hspeed;
    vspeed = -vspeed;
    // Negating both components keeps the speed and turns the direction round. Only when the way
    // back is blocked too does the loop walk on, testing the current position each time, so a
    // squasher that is already free does not move here. If the limit runs out it stays where the
    // last step left it.
    if (!place_free(x + hspeed, y + vspeed)) {
        const int limit = squasher_step_out_limit(g, speed());
        for (int i = 0; i < limit && !place_free(x, y); ++i) {
            x += hspeed;
            y += vspeed;
        }
    }
    play_take_at(g, "snd_squasher_bounce", 3, x, y, 90, 2500, 1, 0.2, fx_range(g, 1.9, 2.1));
}

void squasher::draw() {
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale * aw_OUT_xscale,
                             image_yscale * aw_OUT_yscale, aw_OUT_angle, image_blend, image_alpha);
}

void squasher::hit_by_shot(Instance& shot) {
    Game& g = game();
    play_take_at(g, "snd_squish", 1, x, y, 150, 2500, 1, 1, fx_range(g, 0.9, 1.1));
    shot.instance_destroy();
}

// ---------------------------------------------------------------- difficulty zones

const std::vector<const char*>& difficulty_zone_kinds() {
    static const std::vector<const char*> kinds = {
        "ice_spike",      "enemy",        "deadly_bubble", "spike_permanent",
        "squasher",       "bomb",         "bomb_spawner",  "disco_laser",
        "sh_enemy_spawnpoint_normy",      "sh_enemy_normy", "destructable_wall",
        "fish",           "jellyfish",    "protector",     "spawn_piranhia_when_down_collected",
        "evil_snail",     "drone_piranha_spawner",         "tiny_spikes",
        "rusty_spike"};
    return kinds;
}

void only_on_4::create() {
    sprite_index = game().sprites.find("spr_difficulty_zone");
    alarm[0] = 2;
}

void only_on_4::on_alarm(int n) {
    if (n == 0) instance_destroy();
}

void only_on_4::end_step() {
    // The zone acts after the first frame's motion, as collision operations would; its countdown
    // removes it before the second frame's steps.
    Game& g = game();
    // The comparison is strict: with a threshold of 3, difficulty 2 clears the zone's area and
    // difficulty 3 leaves it alone.
    if (!(g.state<Globals>().save_difficulty < check_difficulty_below)) return;
    for (const char* name : difficulty_zone_kinds()) {
        const KindId k = g.kinds.find(name);
        // A listed name that is not registered is skipped, so the list may name kinds this game
        // does not have.
        if (k == no_kind) continue;
        g.collision().each_overlap(*this, k, [](Instance& o) { o.instance_destroy(); });
    }
}

// ---------------------------------------------------------------- lava pulses

void lava_anim_manager::create() {
    outline_muls.clear();
    outline_muls.push_back(1);
    frames_ = 0;
}

void lava_anim_manager::step() {
    // The new pulse joins before the fading, so it ends its first step at 0.99. It drops below
    // 0.02 on its 390th step, which means six or seven pulses overlap once the list has filled.
    if (++frames_ % 60 == 0) outline_muls.push_back(1);
    for (double& m : outline_muls) m *= 0.99;
    outline_muls.erase(std::remove_if(outline_muls.begin(), outline_muls.end(), [](double m) { return m < 0.02; }),
                       outline_muls.end());
}

void lava_anim_manager::clean_up() { outline_muls.clear(); }

}  // namespace vk
