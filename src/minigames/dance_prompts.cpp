// The dance prompts' driver, its falling arrows and their hit effects.
#include "minigames/dance_prompts.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "elements/enemy_common.hpp"
#include "minigames/sprite_paint.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"
#include "core/core_sounds.hpp"

namespace vk {

namespace {

// The driver the prompts are judged against: the room's first.
d_main* driver(Game& g) { return g.first<d_main>(); }

// Turns a prompt into its hit effect where it is drawn, and removes it.
void burst_prompt(Game& g, d_button_prompt& p, double line_y) {
    // The effect goes where the prompt was drawn, not where it is: a prompt keeps its own y beside
    // the driver, and on screen that distance from the line is measured from the snail. With the
    // line at 800, a prompt at 770 and the snail at 300, the effect appears at 270.
    player* pl = find_player(g);
    const double px = pl ? pl->x : p.x, py = pl ? pl->y : p.y;
    if (auto* fx = g.create<d_button_prompt_fx>(px, py + p.y - line_y, "Fx")) fx->image_angle = p.image_angle;
    p.instance_destroy();
}

}  // namespace

// Only a community level with spd of 0 or more uses the author's values; spd below 0 falls through
// to the difficulty table. A generous of 0.5 gives 50 px, so the window then reaches 150 px to
// each side of the line instead of 100.
PromptTuning prompt_tuning(int difficulty, bool community_level, double spd, double generous) {
    if (community_level && spd >= 0) return {spd, 100 * generous};
    switch (std::clamp(difficulty, 0, 3)) {
    case 0: return {5, 100};
    case 1: return {10, 100};
    default: return {10, 0};
    }
}

// Below difficulty 2 the odd slots stay empty, which halves the rate: with an interval of 2 beats,
// an arrow comes every 4 beats.
bool prompt_in_slot(int dodouble, int difficulty, bool community_level) {
    if (community_level || difficulty >= 2) return true;
    return dodouble % 2 == 0;
}

// ---------------------------------------------------------------- d_main

void d_main::create() {
    sprite_index = game().sprites.find("spr_d_mark");
    image_speed = 0;
    currentint = dodouble = 0;
    paused = false;
    jump_arrows_only = false;
}

void d_main::step() { image_blend = snail_palette(game()).col_snail; }

void d_main::user(int n) {
    if (n != 0) return;
    Game& g = game();
    if (interval < 1) {
        // A placed driver whose room set no interval takes the action trigger's default.
        if (!told_default_) g.log("d_main: no interval set; it takes 2 beats");
        told_default_ = true;
        interval = 2;
    }
    // The beat is counted before the checks below, and currentint is cleared only when a slot is
    // used. During a pause it keeps growing, so the first beat after the pause fills a slot at
    // once. With an interval of 2, beat one leaves 1 and waits, and beat two opens the slot.
    currentint += 1;
    player* p = find_player(g);
    if (currentint < interval || paused || !p || !p->started_playing) return;
    currentint = 0;
    const bool community = in_community_level(g);
    const int difficulty = mg_difficulty(g);
    if (prompt_in_slot(dodouble, difficulty, community)) {
        // From 600 px above the line, an arrow takes 60 steps to arrive at speed 10 and 120 steps
        // at speed 5.
        if (auto* prompt = g.create<d_button_prompt>(x, y - 600, "Fx")) {
            // This must follow the creation, because the prompt's create() has just written its
            // own speed and window.
            if (spd >= 0) {
                prompt->vspeed = spd;
                prompt->additional_reaction_space = generous * 100;
            }
            // Replaces the random left or right picked in create(); 90 is the angle that step()
            // judges against the jump input.
            if (jump_arrows_only) prompt->image_angle = 90;
        }
    }
    // Empty slots count too; otherwise an odd number would never pass and the easier difficulties
    // would stop after one arrow.
    dodouble += 1;
}

void d_main::destroy() {
    // Leaving play, the falling prompts burst harmlessly.
    Game& g = game();
    g.each<d_button_prompt>([&](d_button_prompt& p) { burst_prompt(g, p, y); });
}

void d_main::draw() {
    Game& g = game();
    if (player* p = find_player(g)) g.draw().sprite_ext(sprite_index, 0, p->x, p->y, 1, 1, 0, image_blend, 0.8);
}

// ---------------------------------------------------------------- d_button_prompt

void d_button_prompt::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_d_arrow");
    image_speed = 0;
    // The angle is both the picture and the answer: 0 asks for right, 180 for left, and step()
    // reads it back.
    image_angle = mg_random(g, 1) < 0.5 ? 0 : 180;
    // A community prompt is made with the campaign's fastest tuning; its driver then retunes it.
    const bool community = in_community_level(g);
    const PromptTuning t = community ? PromptTuning{10, 0} : prompt_tuning(mg_difficulty(g), false, -1, 0);
    vspeed = t.speed;
    additional_reaction_space = t.reaction_space;
    image_blend = merge_colour(snail_palette(g).col_wall_outline, 0xFFFFFF, 0.2);
    // Starts invisible and gains 0.02 a step, so it is opaque after 50 steps. At speed 10 that is
    // 500 px of fall, just as it reaches the plain window's upper edge.
    image_alpha = 0;
}

void d_button_prompt::step() {
    Game& g = game();
    image_alpha = std::min(1.0, image_alpha + 0.02);
    d_main* d = driver(g);
    if (!d) return;
    // The window runs from L - 100 - E to L + 100 + E. With E at 0 and speed 10 it lasts about 20
    // steps; with E at 100 and speed 5, about 80.
    const double L = d->y, E = additional_reaction_space;
    player* p = find_player(g);
    const bool alive = p && p->dead == -1 && p->victory == -1;
    // Past the lower edge the prompt goes either way, but it kills only a snail that is neither
    // dead nor victorious.
    if (y > L + 100 + E) {
        if (alive) {
            play_fx(g, "snd_d_prompt_miss", 1, 1);
            g.state<Globals>().last_death_by = kind();
            // The prompt moves to its drawn place below the snail before the death feedback reads
            // it, since its real position is beside the driver.
            x = p->x;
            y = p->y + 100 + E;
            death_feedback_for_obj(*this);
            player_death(*p, p->direction() + 180, 0);
        }
        instance_destroy();
        return;
    }
    tilt = y > L - 100 - E ? fx_random(g, 6) - 3 : 0;
    if (y <= L - 100 - E || !alive) return;
    image_blend = merge_colour(image_blend, 0xFFFFFF, 0.25);
    const Globals& gl = g.state<Globals>();
    // Above the line only a fresh press counts; from the line on, a held input is enough. Holding
    // right therefore cannot clear an arrow early, but clears it on arrival.
    const bool at_line = y >= L;
    bool hit = false;
    const int dir = static_cast<int>(std::lround(image_angle));
    if (dir == 0) hit = gl.input_x_pressed > 0 || (gl.input_x > 0 && at_line);
    else if (dir == 90) hit = gl.input_jump_pressed || (gl.input_jump && at_line);
    else hit = gl.input_x_pressed < 0 || (gl.input_x < 0 && at_line);
    if (!hit) return;
    play_fx(g, "snd_d_prompt_hit", 0.6, 1 + fx_random(g, 0.1));
    burst_prompt(g, *this, L);
}

void d_button_prompt::draw() {
    Game& g = game();
    d_main* d = driver(g);
    player* p = find_player(g);
    if (!d || !p) return;
    g.draw().sprite_ext(sprite_index, 0, p->x, p->y + y - d->y, 1, 1, image_angle + tilt, image_blend, image_alpha);
}

// ---------------------------------------------------------------- d_button_prompt_fx

void d_button_prompt_fx::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_d_arrow");
    image_speed = 0;
    image_blend = merge_colour(snail_palette(g).col_player_trail, 0xFFFFFF, 0.1);
    image_alpha = 1;
}

void d_button_prompt_fx::step() {
    image_xscale += 0.05;
    image_yscale += 0.05;
    // Alpha falls to 0.02 or less after 38 steps, by which time the scale has grown by 1.9.
    image_alpha *= 0.9;
    if (image_alpha <= 0.02) instance_destroy();
}

void d_button_prompt_fx::draw() { draw_self(); }

// ---------------------------------------------------------------- setup

void register_dance_prompts(Game& g) {
    using namespace sprite_paint;
    SpriteDef arrow = centred("spr_d_arrow", 90, 90, 1);
    arrow.paint = [](Canvas& c, int) {
        // Pointing right at angle 0: a shaft and a head, outlined in a darker grey.
        c.rect(10, 36, 52, 54, grey(150));
        c.triangle(46, 12, 84, 45, 46, 78, grey(150));
        c.rect(14, 39, 52, 51, grey(255));
        c.triangle(50, 20, 78, 45, 50, 70, grey(255));
    };
    g.sprites.add(arrow);
    SpriteDef mark = centred("spr_d_mark", 120, 120, 1, MaskShape::ellipse);
    mark.paint = [](Canvas& c, int) {
        c.ring(60, 60, 52, 4, grey(255, 200));
        c.ring(60, 60, 40, 2, grey(255, 120));
    };
    g.sprites.add(mark);

    Sounds& s = g.sounds();
    s.add_generated("snd_d_prompt_miss", [] { return synth_effect(core_sounds::beep, 4411); });
    s.add_generated("snd_d_prompt_hit", [] { return synth_effect(core_sounds::click, 4412); });

    // The prompts' own room: a prompt slot every second beat.
    g.set_room_code("test_dance_prompts", [](Game& game) { game.each<d_main>([](d_main& d) { d.interval = 2; }); });

    KindRegistry& k = g.kinds;
    k.add<d_main>("d_main");
    k.field("interval", &d_main::interval);
    k.field("currentint", &d_main::currentint);
    k.field("dodouble", &d_main::dodouble);
    k.field("paused", &d_main::paused);
    k.field("jump_arrows_only", &d_main::jump_arrows_only);
    k.field("spd", &d_main::spd);
    k.field("generous", &d_main::generous);
    k.add<d_button_prompt>("d_button_prompt");
    k.field("additional_reaction_space", &d_button_prompt::additional_reaction_space);
    k.add<d_button_prompt_fx>("d_button_prompt_fx");
}

}  // namespace vk
