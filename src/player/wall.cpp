/*
 * Gives wall blocks their random look, their pulsing colour and their changes of collision over
 * time. Creation picks a sprite and frame and arms alarms; alarm 0 then runs the flicker, which
 * re-arms itself and blends between a dark and a lit colour according to the level's flicker
 * chance. Derived kinds mostly reuse this set-up and then change colours, opacity or solidity,
 * while the brain wall has its own set-up but shares the flicker. Random draws come from the
 * game's effects generator.
 */
#include "player/wall.hpp"
#include "player/difficulty_shower.hpp"

#include <cmath>

#include "core/level_table.hpp"
#include "player/wall_brain.hpp"
#include "player/walls_setup.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk {

void register_wall_sprites(Game& g);

namespace {

constexpr int flicker_period_frames = 10;

// Period 1, from 1 at whole numbers down to 0 halfway: p = 0.25 gives |0.5 - 1| = 0.5. The floor
// keeps it periodic for negative p too.
double triangle_wave(double p) { return std::abs(2 * (p - std::floor(p)) - 1); }

SpriteId random_wall_image(Game& g, const char* prefix) {
    int n = static_cast<int>(g.fx_rng.irandom_range(1, 4));
    return g.sprites.find(prefix + std::to_string(n));
}

bool origin_outside_room(const Instance& i) {
    const Game& g = i.game();
    // Tests the origin alone, so a block reaching into the room from outside still counts as
    // outside. The right and bottom edges are outside as well.
    return i.x < 0 || i.y < 0 || i.x >= g.room_width() || i.y >= g.room_height();
}

}  // namespace

// ---------------------------------------------------------------- wall

void wall::set_up(bool hide_outside_room, bool elevator_updates_at_once) {
    Game& g = game();
    sprite_index = random_wall_image(g, "spr_wall_");
    // Must follow the sprite choice, since the frame count is that of the current sprite.
    image_index = static_cast<double>(g.fx_rng.irandom(image_number() - 1));
    image_speed = 0;
    image_blend = 0;  // black until the first flicker update
    anim_time = g.fx_rng.random(1);
    on = false;
    base_col = make_colour_rgb(255, 0, 0);
    base_col_dark = c_black;
    if (hide_outside_room && origin_outside_room(*this)) visible = false;
    // The blocks of a room update at different frames, so their pulses do not run in step.
    int first = static_cast<int>(g.fx_rng.irandom_range(1, flicker_period_frames));
    if (elevator_updates_at_once && g.room_name() == "the_elevator") first = 1;
    // Comes last, so a running test restart overrides both the random delay and the elevator's 1.
    if (g.state<Globals>().testing_restart_level_timer > 0) first = 2;
    alarm[0] = first;
    // The angle is tested when this alarm fires, so a rotation given just after creation still
    // counts.
    alarm[2] = 2;
}

void wall::create() { set_up(true, true); }

// `lit_low` is the lowest mix amount while lit: 0.95 with a wave of 0.5 gives 0.975. A lit update
// advances the phase by 0.1, so a full pulse takes ten of them; a dark update leaves the phase
// where it was.
void wall::flicker(double lit_low) {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    const StylingGlobals& st = g.state<StylingGlobals>();
    alarm[0] = flicker_period_frames;
    // With no flicker set the first test decides and no random number is drawn; otherwise
    // `level_flicker` is the chance of being dark until the next update.
    on = gl.level_flicker <= 0 || !(g.fx_rng.random(1) < gl.level_flicker);
    if (on) {
        anim_time += 0.1;
        image_blend = colour_mix(base_col_dark, base_col, lit_low + (1 - lit_low) * triangle_wave(anim_time));
    } else {
        image_blend = colour_mix(base_col_dark, base_col, st.walls_brightness_when_lights_are_out);
    }
}

void wall::on_alarm(int n) {
    if (n == 0) {
        flicker(0.95);
    } else if (n == 2) {
        // A turned block collides as the turned square.
        if (std::abs(std::remainder(static_cast<double>(image_angle), 360.0)) > 2)
            mask_index = game().sprites.find("spr_wall_mask_rotatable");
    }
}

// ---------------------------------------------------------------- wallB

void wallB::create() {
    set_up(false, false);
    // Set after set_up, which writes red and black into these two fields.
    base_col = make_colour_rgb(0, 255, 255);
    base_col_dark = make_colour_rgb(0, 0, 255);
}

// ---------------------------------------------------------------- other kinds

void wall_transparent::create() {
    wall::create();
    image_alpha = 0.3;
}

void wall_walkthrough::create() {
    wall::create();
    // Slot 1 is free for this, as the base uses 0 and 2. The block stays solid until it fires.
    alarm[1] = 10;
}

void wall_walkthrough::on_alarm(int n) {
    if (n == 1) solid = false;
    else wall::on_alarm(n);
}

// Clears solidity in its own step, without waiting for the inherited alarm.
void wall_walkthrough2::step() { solid = false; }

void wall_come_back_later::create() {
    Game& g = game();
    // Goes away once the level has a beaten difficulty of 0 or more, or in exploration mode;
    // returning here skips the set-up and its random draws.
    if (level_dat_get_beaten_on_diff(g, g.room()) >= 0 || g.state<Globals>().save_exploration_mode) {
        instance_destroy();
        return;
    }
    wall::create();
}

void testwall::create() {
    sprite_index = game().sprites.find("spr_wall_1");
    image_speed = 0;
    alarm[0] = 1;
}

void testwall::on_alarm(int n) {
    if (n != 0) return;
    if (levelstyler* s = find_levelstyler(game())) image_blend = s->col_wall_B;
    // Hidden even when no styler was found. The alarm is not re-armed, so this runs once.
    visible = false;
}

// ---------------------------------------------------------------- brain wall

void wall_brain::create() {
    Game& g = game();
    sprite_index = random_wall_image(g, "spr_wall_brain_");
    image_index = static_cast<double>(g.fx_rng.irandom(image_number() - 1));
    image_speed = 0;
    image_blend = 0;
    anim_time = g.fx_rng.random(1);
    on = false;
    if (origin_outside_room(*this)) visible = false;
    // Both colours share this blue value, so the pulse moves red and green while blue stays the
    // same.
    auto b = static_cast<uint8_t>(std::lround(g.fx_rng.random(255)));
    base_col = make_colour_rgb(255, 255, b);
    base_col_dark = make_colour_rgb(0, 0, b);
    alarm[0] = static_cast<int>(g.fx_rng.irandom_range(1, flicker_period_frames));
    if (g.state<Globals>().testing_restart_level_timer > 0) alarm[0] = 2;
}

void wall_brain::on_alarm(int n) {
    // Alarm 2 is neither armed nor handled here, so a turned brain wall keeps its mask.
    if (n != 0) return;
    // A lit room pulses deeper than one whose lights fail.
    flicker(game().state<Globals>().level_flicker <= 0 ? 0.8 : 0.95);
}

// ---------------------------------------------------------------- registration

void register_walls(Game& g) {
    register_wall_sprites(g);
    // A parent kind is added before the kinds that name it as their second template argument.
    g.kinds.add<wall>("wall");
    g.kinds.field<wall>("anim_time", &wall::anim_time);
    g.kinds.field<wall>("on", &wall::on);
    g.kinds.field<wall>("base_col", &wall::base_col);
    g.kinds.field<wall>("base_col_dark", &wall::base_col_dark);
    g.kinds.add<wallB, wall>("wallB");
    g.kinds.add<wall_transparent, wall>("wall_transparent");
    g.kinds.add<wall_walkthrough, wall>("wall_walkthrough");
    g.kinds.add<wall_walkthrough2, wall_walkthrough>("wall_walkthrough2");
    g.kinds.add<wall_come_back_later, wall>("wall_come_back_later");
    g.kinds.add<testwall>("testwall");
    g.kinds.add<wall_brain, wall>("wall_brain");
    register_difficulty_shower(g);
}

}  // namespace vk
