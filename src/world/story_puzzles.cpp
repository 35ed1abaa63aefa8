/*
 * Runs a set of room props: buttons that react to touching or holding, tinted texts and signs, a
 * hint timer, a jump to the next room and a sliding wall. The order button and its text depend on
 * each other: the text reads the press count that the button raises in Globals, and the button
 * copies the text's colour and alpha. The number button is driven by user events, with 0 starting
 * a hold, 1 running for each held frame and 2 on release. Registration adds the sprites, the beep
 * and the kinds by name; the create methods look the sprites up, so it has to come before any
 * instance.
 */
#include "world/story_puzzles.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/core_sounds.hpp"
#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/rooms_with_files.hpp"
#include "core/sound_gain.hpp"
#include "elements/destructibles.hpp"
#include "loca/loca.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/sound_recipes.hpp"
#include "styling/levelstyler.hpp"
#include "voice/dialog_files.hpp"
#include "voice/sequence_support.hpp"
#include "voice/voice_player.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;

constexpr uint32_t black = 0x000000;

// Takes the colour as a pointer to member, so one lookup serves each palette entry. The fallback
// covers a room without a levelstyler.
uint32_t palette(Game& g, uint32_t levelstyler::*col, uint32_t fallback) {
    if (levelstyler* s = find_levelstyler(g)) return s->*col;
    return fallback;
}

double distance_to_player(Game& g, const Instance& i) {
    player* p = g.first<player>();
    // Without a player the distance is huge, so nearness tests fail and the number button fades
    // out.
    if (!p) return 1e9;
    return std::hypot(p->x - i.x, p->y - i.y);
}

bool voice_playing(Game& g, VoiceId v) {
    AudioDevice* d = g.sounds().device();
    return d && v >= 0 && d->is_playing(v);
}

// The order button: a red dome on a grey base, pressed down in frame 1.
void paint_order_button(Canvas& c, int frame) {
    c.round_rect(4, 44, 116, 60, 4, grey(150));
    // In frame 1 the top of the dome drops 16 px while the lower strip and the base stay, which
    // reads as pressed.
    const float top = frame == 0 ? 14.0f : 30.0f;
    c.round_rect(18, top, 102, 48, 10, grey(255));
    c.rect(18, 40, 102, 48, grey(220));
}

// The control prompt: a key cap with two arrows, left and right.
void paint_prompt(Canvas& c, int) {
    // Painted in white and grey so that the image_blend given at drawing tints it; the inset grey
    // leaves a 6 px bright rim.
    c.round_rect(2, 2, 118, 58, 10, grey(255));
    c.round_rect(8, 8, 112, 52, 7, grey(90));
    c.triangle(20, 30, 44, 16, 44, 44, grey(255));
    c.triangle(100, 30, 76, 16, 76, 44, grey(255));
    c.rect(44, 26, 76, 34, grey(255));
}

// The signpost: a post with a small board on top (the text board is drawn beside it).
void paint_signpost(Canvas& c, int) {
    c.rect(14, 24, 22, 90, grey(200));
    c.round_rect(0, 0, 36, 30, 4, grey(255));
    c.rect(4, 10, 32, 14, grey(120));
    c.rect(4, 18, 26, 21, grey(120));
}

}  // namespace

// ---------------------------------------------------------------- number button

bool numbersecret_counts_at(double holdtime) {
    // Frame 0 counts at once. From 0, a single hold makes 10 steps by frame 90, 30 by frame 195
    // and reaches 42 at frame 222.
    const long t = static_cast<long>(holdtime);
    if (t < 100) return t % 10 == 0;
    if (t < 200) return t % 5 == 0;
    return t % 2 == 0;
}

void button_numbersecret::create() {
    button_basic_parent::create();
    image_blend = col_doors(game());
}

void button_numbersecret::on_alarm(int n) {
    // The door colour stays: the basic button's colour timer is not re-armed.
    if (n == 0) image_blend = col_doors(game());
}

void button_numbersecret::step() {
    // Done in the first step because room settings run after create, which would still see the
    // flag unset. Clearing it lets later holds count on from the code.
    if (preset_door_code) {
        mynumber = numbersecret_door_code;
        preset_door_code = false;
    }
    button_basic_parent::step();
    // Full strength within 140 px of the player, half at 940 px and invisible from 1740 px on.
    alpha = std::clamp((1740 - distance_to_player(game(), *this)) / 1600, 0.0, 1.0);
}

void button_numbersecret::user(int n) {
    Game& g = game();
    if (n == 0) {
        // Only the hold time restarts; mynumber stays, so a new hold goes on from the number
        // shown, slowly at first.
        holdtime = 0;
    } else if (n == 1) {
        if (numbersecret_counts_at(holdtime)) {
            mynumber += 1;
            // The pitch climbs with the number, from 2.01 at 1 to 2.42 at the door code.
            play_fx(g, "snd_click", 0.5, 2 + mynumber / 100.0);
            // Tested inside the counting branch, so the line is asked for once as the number
            // passes 45 and not in each frame it stays there.
            if (mynumber == 45) aivl_play(g, "sbutton_hold", 3);
        }
        holdtime += 1;
        // 200 itself is still shown; 201 turns into 0 within the same event and is never drawn.
        if (mynumber > 200) mynumber = 0;
    } else if (n == 2) {
        if (mynumber != numbersecret_door_code) return;
        g.each<manual_door>([&g](manual_door& d) {
            // Checked before the door is marked open, so a further release on the code stays
            // silent for doors that are already open.
            if (!d.open) aivl_play_queue(g, "sbutton_open_door", 3);
            d.open = true;
        });
    }
}

void button_numbersecret::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, alpha);
    d.sprite_ext(g.sprites.find("spr_flare"), 0, x, y, 0.5, 0.5, 0, image_blend, 0.2 * alpha);
    draw_rectangle_with_border(g, x + 129, y - 5, 220, 80, black, 1, 2, merge_colour(black, image_blend, 0.7 * alpha));
    d.set_font(d.default_font());
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::middle);
    d.set_colour(image_blend);
    d.set_alpha(alpha);
    d.text_transformed(x + 30, y, std::to_string(mynumber), 2, 2, 0);
    // Alpha and vertical alignment are shared drawing state; left changed, they would carry over
    // into whatever draws next.
    d.set_alpha(1);
    d.set_valign(VAlign::top);
}

// ---------------------------------------------------------------- order button

std::string order_button_text(Game& g, int count) {
    // Each text serves a range of counts: 2 and 3 share one, and 12 takes the text that begins at
    // 10. Zero and negative counts take the first.
    const char* key = count <= 0   ? "tutorialbutton_text_0"
                      : count == 1 ? "tutorialbutton_text_1"
                      : count <= 3 ? "tutorialbutton_text_2"
                      : count <= 9 ? "tutorialbutton_text_4"
                      : count <= 14 ? "tutorialbutton_text_10"
                      : count <= 19 ? "tutorialbutton_text_15"
                      : count <= 29 ? "tutorialbutton_text_20"
                                    : "tutorialbutton_text_30";
    std::string text = loca_text(g, key);
    const std::string n = std::to_string(count);
    // The search resumes behind the inserted digits, so the loop moves forward through the text
    // and replaces each %n once.
    for (size_t at = text.find("%n"); at != std::string::npos; at = text.find("%n", at + n.size()))
        text.replace(at, 2, n);
    return text;
}

void button_order::create() {
    sprite_index = game().sprites.find("spr_order_button");
    image_speed = 0;
    image_index = 0;
}

void button_order::step() {
    Game& g = game();
    // Colour and alpha come from the text, so the button lights up together with it. Without a
    // text in the room it keeps its own.
    if (tutorialbutton_text* t = g.first<tutorialbutton_text>()) {
        image_blend = t->drawn_colour;
        image_alpha = t->image_alpha;
    }
    // Decays by a tenth per step after contact ends: 1, 0.9, 0.81. While touched, it is set back
    // to 1 below.
    flash *= 0.9;
    player* p = g.first<player>();
    const bool touching = p && g.collision().place_meeting(*this, x, y, *p);
    if (touching) {
        flash = 1;
        image_index = 1;
        // Counts on the first step of a contact only. Standing on the button adds nothing until
        // the player has left it for at least one step.
        if (!last_collided) {
            int& count = g.state<Globals>().save_button_presses_in_tutorial;
            count += 1;
            // The count is raised first, so the first press beeps at pitch 0.9 and the tenth at
            // 1.8.
            play_fx(g, "snd_order_beep", 1, 0.8 + 0.1 * count);
            play_fx(g, "snd_click", 0.5, 1);
        }
    } else {
        image_index = 0;
    }
    // Must come after the test above, which needs the state of the previous step.
    last_collided = touching;
}

void button_order::draw() {
    Game& g = game();
    draw_self();
    g.draw().sprite_ext(g.sprites.find("spr_flare"), 0, x + 60, y + 30, 0.25, 0.25, 0, image_blend, 0.5 * flash);
}

void tutorialbutton_text::create() {
    image_blend_real = palette(game(), &levelstyler::col_snail, 0xFFFFFF);
    drawn_colour = black;
}

void tutorialbutton_text::step() {
    Game& g = game();
    // Takes 100 steps within 700 px to reach full brightness. It never falls, so the text stays
    // lit once the player walks away.
    if (distance_to_player(g, *this) < 700) active = std::min(1.0, active + 0.01);
    // Before the first press the colour follows the palette directly. Afterwards it moves 5% of
    // the remaining way towards the trap colour in each step, a quick change that slows as it
    // nears.
    if (g.state<Globals>().save_button_presses_in_tutorial == 0)
        image_blend_real = palette(g, &levelstyler::col_snail, 0xFFFFFF);
    else
        image_blend_real = merge_colour(image_blend_real, palette(g, &levelstyler::col_traps, 0x3030FF), 0.05);
    // The random share is drawn anew in each step, which makes the text flicker. At active 0 the
    // result is plain black.
    drawn_colour = merge_colour(black, image_blend_real, active * (0.8 + fx_random(g, 0.2)));
}

void tutorialbutton_text::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.set_font(d.default_font());
    loca_set_halign(g, TextHAlign::left);
    loca_set_valign(g, TextVAlign::middle);
    loca_set_colour(g, drawn_colour);
    loca_set_alpha(g, image_alpha);
    arab_draw_text_ext_transformed(g, x, y, order_button_text(g, g.state<Globals>().save_button_presses_in_tutorial),
                                   -1, 400, 0.6, 0.6, 0);
    loca_set_valign(g, TextVAlign::top);
    loca_set_alpha(g, 1);
}

// ---------------------------------------------------------------- control prompt

void button_prompts::create() { sprite_index = game().sprites.find("spr_button_prompt"); }

void button_prompts::end_step() {
    Game& g = game();
    image_blend = palette(g, &levelstyler::col_dialog_files, 0xFFFFFF);
    // Exactly 1 marks the waiting state; any other value means the prompt is fading and does not
    // return.
    if (fadeout == 1) {
        // Swings between 0.5 and 0.9, one pulse in about 50 frames.
        image_alpha = 0.7 + 0.2 * std::sin(time / 8);
        player* p = g.first<player>();
        // Starting from the current alpha avoids a jump in brightness. As that is at most 0.9, the
        // waiting branch is not entered again.
        if (p && p->x != p->xprevious) fadeout = image_alpha;
    } else {
        // Loses 1% per frame; from 0.7 it takes 423 frames to get down to 0.01, where the instance
        // goes.
        fadeout *= 0.99;
        image_alpha = fadeout;
        if (fadeout <= 0.01) instance_destroy();
    }
    time += 1;
}

void button_prompts::draw() {
    game().draw().sprite_ext(sprite_index, 0, xstart, y, 1.5, 1.5, 0, image_blend, image_alpha);
}

// ---------------------------------------------------------------- signpost

void signpost::create() {
    sprite_index = game().sprites.find("spr_signpost");
    // Colour and text are read one step after creation, when the settings have filled loca_key and
    // the colour flags.
    alarm[0] = 1;
}

void signpost::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    image_blend = palette(g, &levelstyler::col_snail, 0xFFFFFF);
    if (use_shortcut_col) image_blend = 0x008000;  // (0, 128, 0)
    // Comes last, so the wall outline colour wins when both flags are set.
    if (use_wall_outline_col) image_blend = palette(g, &levelstyler::col_wall_outline, 0xFFFFFF);
    text = loca_text(g, loca_key);
    // Re-arming reads text and palette again every 55 steps, so a change of either shows up
    // without a restart.
    alarm[0] = 55;
}

void signpost::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.set_font(d.default_font());
    const double scale = 0.8 * g.state<Globals>().setting_subtitle_size;
    // Measured after the font is set, since the box has to fit the text as it is drawn.
    const double w = loca_string_width(g, text) * scale;
    d.set_colour(black);
    // image_xscale mirrors the box around the post: for a text 100 px wide it runs from x - 118 to
    // x + 17 at scale 1, and from x + 118 to x - 17 at -1. The alignment below flips to match.
    d.rectangle(x - (w + 18) * image_xscale, y - 32, x + 17 * image_xscale, y + 32, false);
    d.set_colour(0xFFFFFF);
    draw_self();
    loca_set_halign(g, image_xscale > 0 ? TextHAlign::right : TextHAlign::left);
    loca_set_valign(g, TextVAlign::middle);
    loca_set_colour(g, image_blend);
    loca_draw_text_plain(g, x, y, text, scale, scale, image_angle);
    loca_set_halign(g, TextHAlign::left);
    loca_set_valign(g, TextVAlign::top);
}

// ---------------------------------------------------------------- the second room's tip

void second_room_tip::step() {
    Game& g = game();
    time_since_sth_happened += 1;
    // What counts is silence, not standing still: a playing voice line or a dialog drawer restarts
    // the wait, while walking does not.
    if (voice_line_playing(g) || g.exists<dialog_drawer>()) time_since_sth_happened = 0;
    if (time_since_sth_happened > 1800) aivl_play(g, "planless_in_2nd_level", 3);
}

// ---------------------------------------------------------------- glitch into the next room

void glitch_to_next_level::create() { glitch(game(), 10); }

void glitch_to_next_level::step() {
    Game& g = game();
    // Destroying itself first keeps the jump to a single step. The glitch was already started in
    // create, so it shows before the room changes.
    instance_destroy();
    g.goto_room(exit_room_with_file(g, g.room() + 1));
}

// ---------------------------------------------------------------- wall after a boss

void wall_afterboss::user(int n) {
    if (n == 0) opening = true;
}

void wall_afterboss::step() {
    Game& g = game();
    if (opening) {
        // There is no end position; the wall goes on sinking below the room.
        y += open_speed;
        if (can_make_sound) opening_sound_target = 1;
        // Comes after the line above so that it wins: 60 px below the room's bottom edge the sound
        // is told to fade although the wall still moves.
        if (y > g.room_height() + 60) opening_sound_target = 0;
    }
    // Called while closed as well, with target 0. Only can_make_sound ever raises the target.
    step_door_slide_sound(g, opening_sound, opening_sound_vol, opening_sound_target, image_yscale);
}

void wall_afterboss::clean_up() {
    // The voice belongs to this instance, so it is stopped here; otherwise it could outlast the
    // wall. Resetting to -1 makes a second call harmless.
    if (opening_sound != -1) stop_voice(game(), opening_sound);
    opening_sound = -1;
}

// ---------------------------------------------------------------- registration

void register_story_puzzles(Game& g) {
    // Two frames, as button_order switches to frame 1 when touched. The origin is the top left
    // corner, which is why its flare is drawn at x + 60, y + 30.
    SpriteDef ob = sprite("spr_order_button", 120, 60, 0, 0, 2);
    ob.paint = paint_order_button;
    g.sprites.add(std::move(ob));
    SpriteDef pr = sprite("spr_button_prompt", 120, 60, 60, 30, 1);
    pr.paint = paint_prompt;
    g.sprites.add(std::move(pr));
    SpriteDef sp = sprite("spr_signpost", 36, 90, 18, 12, 1);
    sp.paint = paint_signpost;
    g.sprites.add(std::move(sp));
    add_effect_sound(g, "snd_order_beep", core_sounds::beep, 41);

    KindRegistry& k = g.kinds;
    k.add<button_numbersecret, button_basic_parent>("button_numbersecret");
    k.field("mynumber", &button_numbersecret::mynumber);
    k.field("holdtime", &button_numbersecret::holdtime);
    k.field("preset_door_code", &button_numbersecret::preset_door_code);
    k.add<button_order>("button_order");
    k.field("last_collided", &button_order::last_collided);
    k.field("flash", &button_order::flash);
    k.add<tutorialbutton_text>("tutorialbutton_text");
    k.field("active", &tutorialbutton_text::active);
    k.add<button_prompts>("button_prompts");
    k.field("fadeout", &button_prompts::fadeout);
    k.field("time", &button_prompts::time);
    k.add<signpost>("signpost");
    k.field("loca_key", &signpost::loca_key);
    k.field("use_shortcut_col", &signpost::use_shortcut_col);
    k.field("use_wall_outline_col", &signpost::use_wall_outline_col);
    // The kind's name starts with a digit, which a C++ class name cannot.
    k.add<second_room_tip>("2nd_room_tip");
    k.field("time_since_sth_happened", &second_room_tip::time_since_sth_happened);
    k.add<glitch_to_next_level>("glitch_to_next_level");
    k.add<wall_afterboss, wall>("wall_afterboss");
    k.field("opening", &wall_afterboss::opening);
    k.field("open_speed", &wall_afterboss::open_speed);
    k.field("can_make_sound", &wall_afterboss::can_make_sound);
}

}  // namespace vk
