// The anger room: its manager with the experience bar and the combo, the smileys and the bonus
// smileys of the cash cow, and their effects.
#include "minigames/anger_room.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/globals.hpp"
#include "core/maths.hpp"
#include "core/progress_hooks.hpp"
#include "core/save_game.hpp"
#include "loca/loca.hpp"
#include "minigames/minigames.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Where smileys wait between catches, on both axes. It has to stay at or below 0, since step,
// touch_player and draw take x <= 0 to mean that the smiley is not in the room.
constexpr double hidden_at = -1000;

// Row n - 1 belongs to combo level n. The fourth column picks the combo sound, with 0 for none,
// and the empty label of the first row is not drawn because draw_gui shows labels only above level
// 1.
const ComboRow combo_table[10] = {
    {1, 10, 0, 0, ""},           {1.5, 15, 15, 1, "x1.5"},       {2.5, 25, 25, 3, "x2.5"},
    {5, 50, 50, 5, "x5"},        {10, 100, 100, 7, "x10"},       {25, 250, 250, 9, "x25"},
    {50, 500, 500, 9, "x50"},    {100, 1000, 1000, 9, "x100"},   {250, 2500, 2500, 9, "x250"},
    {500, 5000, 5000, 9, "x500"},
};

// Anything unlisted gets the top sound, 0 included, so a caller has to filter out the rows without
// a sound, as anger_catch does.
const char* combo_sound_name(int n) {
    switch (n) {
        case 1: return "snd_anger_combo_1";
        case 3: return "snd_anger_combo_3";
        case 5: return "snd_anger_combo_5";
        case 7: return "snd_anger_combo_7";
        default: return "snd_anger_combo_9";
    }
}

// May be null; anger_catch copes with that and pays by the first row.
anger_room_manager* manager(Game& g) { return g.first<anger_room_manager>(); }

// Reads the colour through a member pointer, so one function serves all palette fields; the
// fallback applies when there is no levelstyler.
uint32_t palette_colour(Game& g, uint32_t levelstyler::*field, uint32_t fallback) {
    levelstyler* st = find_levelstyler(g);
    return st ? st->*field : fallback;
}

// A smiley's look: two eyes and a smile in its spin, scaled by its size.
void draw_smiley(Game& g, const Instance& s, double size, double angle) {
    g.draw().sprite_ext(g.sprites.find("spr_smily_collictible"), 0, s.x, s.y, size, size, angle, s.image_blend,
                        s.image_alpha);
}

}  // namespace

// Level 0 needs 20, level 10 needs 40, and from level 103 on the cap of 225 holds.
double anger_required_xp(int level) { return std::clamp(20.0 + 2.0 * level, 20.0, 225.0); }
// Ten smileys at level 0, one more per level, and 20 from level 10 on.
int anger_smiley_count(int level) { return std::clamp(10 + level, 10, 20); }
// The clamp makes any level safe to look up: 0 reads the first row, 12 the last.
const ComboRow& anger_combo_row(int combo_lvl) { return combo_table[std::clamp(combo_lvl, 1, 10) - 1]; }
// Charge lost per step, rising with the combo: 0.035 at level 2, 0.095 at level 10. There a fall
// from 0 to the lower limit of -10 takes about 105 steps.
double anger_combo_drain(int combo_lvl) { return 0.02 + 0.0075 * combo_lvl; }

// Thirty at the top, then what a rising level opens bit by bit: speed pads at 5, jump pads at 15,
// bubbles and cows at 20 and 30.
const int anger_room_unlock_levels[33] = {30, 30, 30, 5,  5,  5,  5,  5,  5,  5,  20, 20, 20, 20, 20, 20, 30,
                                          30, 30, 20, 20, 5,  15, 15, 20, 20, 20, 20, 20, 20, 20, 20, 20};

// ---------------------------------------------------------------- the manager

void anger_room_manager::create() {
    Game& g = game();
    visible = true;
    // The greeting for a returning player is tried only when the intro call reports false.
    if (!aivl_play_interrupt(g, "anger_management_room_intro", 3))
        aivl_play_ext(g, "anger_management_return_001", {}, {}, 3, 1, true);
    level_text = loca_text(g, "level_for_leveling");
    // Sets the experience requirement, which step compares against and draw_gui divides by, so it
    // has to run before either of them.
    user(0);
    set_achievement(g, "FRUSTRATION_ROOM");
    combo_lvl = 1;
    combo_lvl_charge = 0;
    combo_up_down_limit = 5;
    combo_score = 0;
}

// Event 0 fits the requirement and the number of smileys to the current level, at creation and
// after each level gained. Event 1 counts one catch towards the combo.
void anger_room_manager::user(int n) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    if (n == 0) {
        required_xp_for_next_level = anger_required_xp(gl.save_anger_game_level);
        smily_collectibles = anger_smiley_count(gl.save_anger_game_level);
        int have = 0;
        // The walk over smily_collictible also reaches the bonus smileys, which are a kind of
        // their own below it. They are temporary and must not take the place of a regular one.
        g.each<smily_collictible>([&](smily_collictible& s) {
            if (!s.is(g.kinds.id_of<smily_collictible_bonus>())) ++have;
        });
        // Only tops up the number and removes none. Going from level 4 to 5 raises the target from
        // 14 to 15, so one smiley is added.
        for (; have < smily_collectibles; ++have) {
            auto* s = g.create<smily_collictible>(hidden_at, hidden_at, "Traps");
            // The wait has to be a whole number of at least 1: the smiley's step subtracts 1 and
            // tests for exactly 0, which a fraction or a start at 0 would miss. The random part
            // spreads the arrivals.
            if (s && s->alive()) s->cooldown = 1 + std::floor(mg_random(g, 181));
        }
    } else if (n == 1) {
        // At the top level the charge is not reset, so this test is what bounds it: with a limit
        // of 10, a catch at 9.9 gives 10.9 and the next one adds nothing until the charge has
        // drained below 10.
        if (combo_lvl_charge < combo_up_down_limit) combo_lvl_charge += 1;
        if (combo_lvl < 10 && combo_lvl_charge >= combo_up_down_limit) {
            combo_lvl_charge = 0;
            combo_lvl += 1;
            if (combo_lvl >= 3) {
                if (auto* fx = g.create<combo_levelup_fx>(0, 0, "Fx")) {
                    fx->combo_level = combo_lvl;
                    // Called from here and not from the effect's create, because the sound depends
                    // on combo_level, which is set only after creation.
                    fx->sound();
                }
            }
        }
    }
}

void anger_room_manager::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // The limit is 5 up to level 5 and then equals the level, so higher combos need more catches
    // to climb.
    combo_up_down_limit = std::max(5.0, combo_lvl);
    if (gl.save_anger_game_xp >= required_xp_for_next_level) {
        static const char* level_ups[] = {"snd_level_up_D", "snd_level_up_A", "snd_level_up_B", "snd_level_up_C"};
        // Chosen by the level before it rises, so the four sounds take turns: level 0 plays the
        // first, level 5 the second.
        play_fx(g, level_ups[gl.save_anger_game_level % 4], 0.8, 1);
        // What exceeded the requirement is lost.
        gl.save_anger_game_xp = 0;
        // At the maximum the level stays put, but the bar still empties and the celebration runs
        // again.
        gl.save_anger_game_level = std::min(anger_max_level, gl.save_anger_game_level + 1);
        g.create<levelup_fx>(0, 0, "Fx");
        const int level = gl.save_anger_game_level;
        if (level >= 100) set_achievement(g, "SMILE_LEVEL_100");
        // The explanation has precedence; the milestone lines and the random ones are tried only
        // when its call reports false.
        if (!aivl_play(g, "anger_man_levelup_explanation", 3)) {
            if (level == 10) aivl_play_interrupt(g, "anger_man_level_10", 3);
            else if (level == 100) aivl_play_interrupt(g, "anger_man_level_100", 3);
            else if (level == anger_max_level) aivl_play_interrupt(g, "anger_man_level_1000", 3);
            else aivl_play_random_can_repeat(g, "anger_management", 1, 10);
        }
        // Needs the new level in place, as the requirement and the number of smileys are taken
        // from it. The save below then stores the new level with the emptied bar.
        user(0);
        play_fx(g, "snd_game_start", 0.8, fx_range(g, 0.8, 1.2));
        save_game(g);
    }
    // At level 1 the drain stops once the charge is no longer positive: 0.01 becomes -0.0175 and
    // stays there. So only a combo above level 1 can sink to the lower limit.
    if (combo_lvl > 1 || combo_lvl_charge > 0) combo_lvl_charge -= anger_combo_drain(static_cast<int>(combo_lvl));
    // A combo that runs out falls straight back to level 1, not one level down. Its summed score
    // pops up only from 100 on, above the player or, without one, at the manager's position.
    if (combo_lvl_charge < -combo_up_down_limit) {
        if (combo_score >= 100) {
            player* p = find_player(g);
            if (auto* pop = g.create<fx_score_popup>(p ? p->x : x, p ? p->y - 40 : y, "Fx")) {
                pop->number = combo_score;
                pop->combo = true;
            }
            play_fx(g, "snd_pickup", 0.7, combo_score >= 1000 ? 2 : 1);
        }
        combo_lvl_charge = 0;
        combo_lvl = 1;
        combo_score = 0;
    }
}

void anger_room_manager::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = g.state<Globals>();
    const uint32_t snail = col_snail_now(g);
    d.set_alpha(1);
    d.set_colour(0x000000);
    d.rectangle(185, 25, 1725, 65, false);
    d.set_colour(snail);
    d.rectangle(190, 20, 1730, 60, false);
    // A catch adds experience before the next step checks for a level, so the value can exceed the
    // requirement for a moment; the clamp keeps the bar inside its frame. 30 of 40 fills it to 75
    // percent.
    const double share = std::clamp(gl.save_anger_game_xp / required_xp_for_next_level, 0.0, 1.0);
    d.healthbar(195, 25, 1725, 55, share * 100, 0x000000, snail, snail, 0, true, false);
    loca_use_font(g);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    const std::string label = level_text + " " + std::to_string(gl.save_anger_game_level);
    d.set_colour(0x000000);
    d.text(964, 44, label);
    d.set_colour(0xFFFFFF);
    d.text(960, 40, label);
    if (combo_lvl > 1) {
        const uint32_t flare = palette_colour(g, &levelstyler::col_snail_flare, 0x80E0FF);
        // Maps the charge from -limit..limit to a half width of 0..760 around the centre. With a
        // limit of 5, a charge of 0 gives 380 and 2.5 gives 570; an empty bar means the combo is
        // about to end.
        const double half = (combo_lvl_charge / combo_up_down_limit * 0.5 + 0.5) * 760;
        d.set_colour(0x000000);
        d.rectangle(960 - half - 5, 75, 960 + half - 5, 83, false);
        d.set_colour(flare);
        d.rectangle(960 - half, 70, 960 + half, 78, false);
        const std::string c = anger_combo_row(static_cast<int>(combo_lvl)).label;
        d.set_colour(0x000000);
        d.text_transformed(955, 102, c, 0.8, 0.8, 0);
        d.set_colour(flare);
        d.text_transformed(960, 97, c, 0.8, 0.8, 0);
    }
    // The alignment is put back so that text drawn later does not inherit the centring.
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

// ---------------------------------------------------------------- the catch

void anger_catch(Game& g, Instance& s) {
    Globals& gl = g.state<Globals>();
    const SharedParticles& sp = shared_particles(g);
    // The particle count follows the quality setting's factor, and a result of 0 skips the burst.
    const int n = static_cast<int>(std::lround(10 * particle_multiplyer(g)));
    if (n > 0 && sp.part_type_smilyCollect >= 0)
        g.particles().particles_create(sp.part_sys_fx, s.x, s.y, sp.part_type_smilyCollect, n);
    anger_room_manager* m = manager(g);
    // Counts the catch before the row is looked up, so the catch that raises the combo is already
    // paid at the new level: at level 1 with a charge of 4.5, it pays from the second row.
    if (m) m->user(1);
    const ComboRow& row = anger_combo_row(m ? static_cast<int>(m->combo_lvl) : 1);
    // Only adds the experience; the manager's next step turns a full bar into a level.
    gl.save_anger_game_xp += row.experience;
    if (m) m->combo_score += row.combo_score;
    if (auto* pop = g.create<fx_score_popup>(s.x, s.y, "Fx")) pop->number = row.score;
    if (row.sound) play_fx(g, combo_sound_name(row.sound), 0.5, 1);
    const double req = m ? m->required_xp_for_next_level : anger_required_xp(gl.save_anger_game_level);
    // The pitch climbs with the bar, from 0.5 when empty to 1.5 when full, so the player hears the
    // next level coming.
    play_fx(g, "snd_smiley_boink", 0.8, 0.5 + gl.save_anger_game_xp / req);
}

// ---------------------------------------------------------------- the smileys

void smily_collictible::create() {
    sprite_index = game().sprites.find("spr_smily_collictible");
    image_speed = 0;
    size = 0;
}

// Tries random spots up to smiley_spot_tries times. The position is written only on success, so
// after a failure the smiley is still hidden and step can try again.
bool smily_collictible::enter_room() {
    Game& g = game();
    Collision& c = g.collision();
    const double rw = g.room_width(), rh = g.room_height();
    const KindId wall = g.kinds.find("wall");
    for (int k = 0; k < smiley_spot_tries; ++k) {
        const double px = mg_random(g, rw), py = mg_random(g, rh);
        // Rules out only the corner where both limits are exceeded; a spot beyond just one of them
        // is allowed.
        if (px > 1980 && py > 1260) continue;
        if (wall != no_kind && c.place_meeting(*this, px, py, wall)) continue;
        x = px;
        y = py;
        return true;
    }
    return false;
}

void smily_collictible::step() {
    Game& g = game();
    cooldown -= 1;
    // True for a single step per wait: afterwards the counter runs on below zero until
    // touch_player sets a new wait.
    if (cooldown == 0) {
        if (enter_room()) {
            spin = mg_random(g, 360);
            image_blend = merge_colour(palette_colour(g, &levelstyler::col_smiley_1, 0x40E0FF),
                                       palette_colour(g, &levelstyler::col_smiley_2, 0x40A0FF), mg_random(g, 1));
            spin_speed = (1 + mg_random(g, 1)) * (mg_random(g, 1) < 0.5 ? -1 : 1);
            size = 0;
            hspeed = vspeed = 0;
        } else {
            cooldown = 1;  // no free spot this frame: look again next frame
        }
    }
    if (x > 0) {
        // Also gives a smiley its first direction, since the arrival above sets both speeds to 0.
        // The speed lies between 0.5 and 1.5.
        if (hspeed == 0 && vspeed == 0) motion_set(mg_random(g, 360), 0.5 + mg_random(g, 1));
        const KindId wall = g.kinds.find("wall");
        // Turns it straight back before it would enter a wall. A collected smiley skips this, so
        // walls cannot keep it from the player.
        if (!collected && wall != no_kind && g.collision().place_meeting(*this, x + hspeed, y + vspeed, wall)) {
            hspeed = -hspeed;
            vspeed = -vspeed;
        }
        spin += spin_speed;
        player* p = find_player(g);
        if (!collected && p && std::hypot(p->x - x, p->y - y) < collection_range) {
            collected = true;
            image_blend = 0xFFFFFF;
            play_fx(g, "snd_smiley_arrive", 0.5, fx_range(g, 1.5, 2));
        }
        if (collected && p) {
            // The share of the remaining distance covered per step grows by 0.01: 1 percent in the
            // first step, 10 percent in the tenth. Capped at 1, it closes in without overshooting.
            collected_speed += 0.01;
            x = x + (p->x - x) * std::min(1.0, collected_speed);
            y = y + (p->y - y) * std::min(1.0, collected_speed);
        }
    }
    // Covers a quarter of the missing size per step: 0, 0.25, 0.4375 and so on towards 1. It runs
    // while hidden too, which is why an arrival sets the size back to 0.
    size += (1 - size) / 4;
}

// A caught smiley is hidden and given a new wait instead of being destroyed, so the number of
// regular smileys stays as user(0) set it.
void smily_collictible::touch_player(Instance&) {
    if (x <= 0) return;
    Game& g = game();
    anger_catch(g, *this);
    collected = false;
    // Without this reset the next pull would start at the speed the last one had reached.
    collected_speed = 0;
    hspeed = vspeed = 0;
    x = hidden_at;
    y = hidden_at;
    cooldown = 1 + std::floor(mg_random(g, 31));
}

void smily_collictible::draw() {
    if (x <= 0) return;
    draw_smiley(game(), *this, size, spin);
}

void smily_collictible_bonus::create() {
    Game& g = game();
    // The base runs first, for the sprite and the starting size. The bonus has its own step
    // without the arrival countdown, so it is in play from the start, wherever it was created.
    smily_collictible::create();
    cant_be_collected_timer = 60;
    countdown = 500;
    collection_range = 160;
    cooldown = -1;
    spin_speed = mg_random(g, 20) - 10;
    motion_set(mg_random(g, 360), 6 + mg_random(g, 6));
}

void smily_collictible_bonus::step() {
    Game& g = game();
    // Constant gravity: the bonus flies out in a random direction and falls in an arc.
    vspeed += 0.15;
    cant_be_collected_timer -= 1;
    // The sine of the countdown swings the mix between the two smiley colours, so the colour
    // pulses while it lives.
    image_blend = merge_colour(palette_colour(g, &levelstyler::col_smiley_1, 0x40E0FF),
                               palette_colour(g, &levelstyler::col_smiley_2, 0x40A0FF),
                               sin_fast(countdown / 10) * 0.5 + 0.5);
    spin += spin_speed;
    player* p = find_player(g);
    if (!collected && cant_be_collected_timer <= 0 && p && std::hypot(p->x - x, p->y - y) < collection_range) {
        collected = true;
        play_fx(g, "snd_smiley_arrive", 0.5, fx_range(g, 1.5, 2));
    }
    if (collected && p) {
        // Its own motion dies away by a tenth per step while the pull grows, so it does not circle
        // the player. Only an uncollected one bounces off solids.
        hspeed *= 0.9;
        vspeed *= 0.9;
        collected_speed += 0.01;
        x = x + (p->x - x) * std::min(1.0, collected_speed);
        y = y + (p->y - y) * std::min(1.0, collected_speed);
    } else {
        mg_bounce_solid(*this);
    }
    size += (1 - size) / 4;
    countdown -= 1;
    // One already on its way to the player is spared, so it is not lost at the last moment.
    if (countdown <= 0 && !collected) instance_destroy();
}

void smily_collictible_bonus::touch_player(Instance&) {
    // A bonus cannot be caught in its first steps, so one that appears on top of the player is
    // seen before it counts.
    if (cant_be_collected_timer > 0) return;
    anger_catch(game(), *this);
    instance_destroy();
}

// Within each ten counts of that phase it is hidden for the four with a remainder of 6 to 9.
void smily_collictible_bonus::draw() {
    // It blinks through its last 180 frames.
    if (countdown < 180 && std::fmod(countdown, 10) >= 6) return;
    draw_smiley(game(), *this, size * 0.8, spin);
}

// ---------------------------------------------------------------- effects

void fx_score_popup::create() {
    tilt = fx_random(game(), 30) - 15;
    life = 0;
}

void fx_score_popup::step() {
    y -= 0.5;
    life += 1;
    // A normal number lives 70 steps and rises 35 pixels, a combo total twice as long and as far.
    if (life >= (combo ? 140 : 70)) instance_destroy();
}

void fx_score_popup::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const std::string s = std::to_string(static_cast<long long>(std::lround(number)));
    double scale = 0.8;
    uint32_t col = 0xFFFFFF;
    if (combo) {
        // The limits themselves belong to the smaller size: 1000 is drawn at 1.2, 1001 at 1.3.
        scale = number > 5000 ? 1.4 : number > 1000 ? 1.3 : 1.2;
        col = palette_colour(g, &levelstyler::col_snail_flare, 0x80E0FF);
    }
    loca_use_font(g);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.set_alpha(1);
    d.set_colour(0x000000);
    d.text_transformed(x + 4, y + 4, s, scale, scale, tilt);
    d.text_transformed(x + 2, y + 2, s, scale, scale, tilt);
    d.set_colour(col);
    d.text_transformed(x, y, s, scale, scale, tilt);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

void levelup_fx::create() {
    // The max keeps a stronger rumble that is already running.
    if (player* p = find_player(game())) p->gamepad_rumble = std::max(p->gamepad_rumble, 1.0);
}

void levelup_fx::step() {
    e += 0.5;
    // At 2 percent per step the fade passes 0.01 after 228 steps, which ends the effect.
    image_alpha *= 0.98;
    if (image_alpha <= 0.01) instance_destroy();
}

void levelup_fx::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    d.set_alpha(image_alpha);
    d.set_colour(merge_colour(col_snail_now(g), 0xFFFFFF, 1 - image_alpha));
    // Two frames start on the outline of the experience bar, 1540 by 40 around (960, 40), and
    // spread at different speeds.
    for (double grow : {e, 2 * e}) {
        const double hw = (1540 + grow) / 2, hh = (40 + grow) / 2;
        // Five outlines, each one pixel further in, make a frame five pixels thick.
        for (int b = 0; b < 5; ++b) d.rectangle(960 - hw + b, 40 - hh + b, 960 + hw - b, 40 + hh - b, true);
    }
    d.set_alpha(1);
}

// Empty because combo_level is not known yet; the manager sets it and then calls sound.
void combo_levelup_fx::create() {}

void combo_levelup_fx::sound() {
    Game& g = game();
    const int lvl = static_cast<int>(combo_level);
    // Levels 3 to 7 take the five sounds in turn: level 5 reads index 2, sound 5. From 8 on the
    // top sound is kept and only the pitch changes, with the min holding the index within the
    // three pitches.
    if (lvl >= 3 && lvl <= 7) {
        static constexpr int sounds[] = {1, 3, 5, 7, 9};
        play_fx(g, combo_sound_name(sounds[lvl - 3]), 0.5, 0.5);
    } else if (lvl >= 8) {
        static constexpr double pitches[] = {0.25, 0.5, 0.25};
        play_fx(g, combo_sound_name(9), 0.5, pitches[std::min(lvl, 10) - 8]);
    }
}

void combo_levelup_fx::step() {
    e += 0.5;
    image_alpha *= 0.95;
    if (image_alpha <= 0.01) instance_destroy();
}

void combo_levelup_fx::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    d.set_alpha(image_alpha);
    d.set_colour(palette_colour(g, &levelstyler::col_snail_flare, 0x80E0FF));
    // Starts as the full combo bar, 760 to either side of 960, and grows outwards as it fades.
    d.rectangle(200 - e, 70 - e, 1720 + e, 78 + e, false);
    d.set_alpha(1);
}

// ---------------------------------------------------------------- setup

void register_anger_room(Game& g) {
    KindRegistry& k = g.kinds;
    // The field calls after each add name the members of that kind, so the two belong together.
    // The bonus kind names smily_collictible as its parent and comes after it.
    k.add<anger_room_manager>("anger_room_manager");
    k.field("required_xp_for_next_level", &anger_room_manager::required_xp_for_next_level);
    k.field("smily_collectibles", &anger_room_manager::smily_collectibles);
    k.field("combo_lvl", &anger_room_manager::combo_lvl);
    k.field("combo_lvl_charge", &anger_room_manager::combo_lvl_charge);
    k.field("combo_up_down_limit", &anger_room_manager::combo_up_down_limit);
    k.field("combo_score", &anger_room_manager::combo_score);
    k.add<smily_collictible>("smily_collictible");
    k.field("cooldown", &smily_collictible::cooldown);
    k.field("collected", &smily_collictible::collected);
    k.field("collected_speed", &smily_collictible::collected_speed);
    k.field("collection_range", &smily_collictible::collection_range);
    k.field("size", &smily_collictible::size);
    k.add<smily_collictible_bonus, smily_collictible>("smily_collictible_bonus");
    k.field("cant_be_collected_timer", &smily_collictible_bonus::cant_be_collected_timer);
    k.field("countdown", &smily_collictible_bonus::countdown);
    k.add<fx_score_popup>("fx_score_popup");
    k.add<levelup_fx>("levelup_fx");
    k.add<combo_levelup_fx>("combo_levelup_fx");
    // The cast also holds for a bonus smiley, as its class derives from smily_collictible.
    k.on_collision(k.id_of<smily_collictible>(), k.id_of<player>(),
                   [](Instance& s, Instance& p) { static_cast<smily_collictible&>(s).touch_player(p); });

    // The room's code: the snail looks left, and the props open with the anger level.
    g.set_room_code("AngerManagementRoom", [](Game& game) {
        if (player* p = find_player(game)) p->lookdir = p->lookdir_start = -1;
        std::vector<Instance*> props;
        for (const char* kind : {"movement_pad", "bubble_spawner", "cashcow_powerup"})
            each_named(game, kind, [&](Instance& i) {
                // The search keeps an instance that turns up under more than one of the names from
                // being listed twice, which would shift the levels of those after it.
                if (std::find(props.begin(), props.end(), &i) == props.end()) props.push_back(&i);
            });
        // The table is matched by position, so the props need a fixed order, and the ids give one
        // that does not depend on the order of the names. The third prop by id gets 30, the fourth
        // 5.
        std::sort(props.begin(), props.end(), [](const Instance* a, const Instance* b) { return a->id() < b->id(); });
        // 33 is the length of the table; props beyond it keep the level they have.
        for (size_t n = 0; n < props.size() && n < 33; ++n)
            set_field(*props[n], "unlock_at_level", static_cast<double>(anger_room_unlock_levels[n]));
    });
}

}  // namespace vk
