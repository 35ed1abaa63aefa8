// Squid's heart: the fix question, the fix and its burst, and the reset button with its question.
#include "world/heart.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "core/seams.hpp"
#include "loca/loca.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/sprites.hpp"
#include "styling/colour.hpp"
#include "styling/quality.hpp"
#include "styling/shared_particles.hpp"
#include "voice/voice_player.hpp"
#include "world/hats.hpp"
#include "world/story_sounds.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;

constexpr double two_pi = 6.283185307179586;
constexpr uint32_t white = 0xFFFFFF;

// Four frames: 0 broken in two halves with a crack, 1 and 2 healing, 3 whole.
void paint_big_heart(Canvas& c, int frame) {
    // Each half moves by `gap`, so the opening is twice that: 28 px in frame 0, 14 in frame 1, 5
    // in frame 2. In frame 3 the halves meet at x = 100. At the widest they just fit the 200 px
    // picture: 62 - 14 - 48 = 0 on the left, 138 + 14 + 48 = 200 on the right.
    const float gap = frame == 0 ? 14.0f : (frame == 1 ? 7.0f : (frame == 2 ? 2.5f : 0.0f));
    // Left half and right half of a heart 200 px wide, pushed apart by `gap`.
    c.circle(62 - gap, 70, 48, grey(255));
    c.triangle(14 - gap, 86, 100 - gap, 86, 100 - gap, 190, grey(255));
    c.rect(62 - gap, 40, 100 - gap, 120, grey(255));
    c.circle(138 + gap, 70, 48, grey(255));
    c.triangle(100 + gap, 86, 186 + gap, 86, 100 + gap, 190, grey(255));
    c.rect(100 + gap, 40, 138 + gap, 120, grey(255));
    // The zigzag goes on after the halves so that it lies over them; it thins and fades with
    // healing, and the whole heart has none.
    if (frame < 3) {
        const uint32_t crack = grey(40, frame == 0 ? 255 : (frame == 1 ? 180 : 90));
        const float xs[] = {100, 90, 110, 94, 106, 100};
        const float ys[] = {30, 70, 100, 130, 160, 190};
        for (int k = 0; k < 5; ++k) c.line(xs[k], ys[k], xs[k + 1], ys[k + 1], frame == 0 ? 5.0f : 3.0f, crack);
    }
    c.circle(50, 52, 10, grey(225));
}

// Frame 0 up, frame 1 pressed: a round red cap on a grey base.
void paint_reset_button(Canvas& c, int frame) {
    c.rect(4, 44, 116, 60, grey(120));
    // Only the top edge moves; the cap's bottom stays at 48, over the base's edge at 44. The cap
    // therefore shows 28 px when up and 12 px when pressed.
    const float top = frame == 0 ? 20.0f : 36.0f;
    c.round_rect(20, top, 100, 48, 10, rgba(220, 50, 50, 255));
    c.rect(24, top + 4, 96, top + 8, rgba(255, 140, 140, 255));
}

uint32_t snail_colour(Game& g) { return snail_palette(g).col_snail; }

}  // namespace

// ---------------------------------------------------------------- fixable_heart

fixable_heart::fixable_heart() {
    // The frame is the state of healing, so it must change through `user` and `on_alarm` alone and
    // not by animation.
    image_speed = 0;
    image_blend = 0;
    depth = 10;
}

void fixable_heart::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_fixable_heart");
    start_angle = image_angle;
    // A heart fixed earlier starts whole. Frame 3 also makes `touch` and `on_alarm` return early.
    image_index = g.state<Globals>().save_heart_fixed ? 3 : 0;
    hum = play_loop_at(g, story_sounds::electric_hum, x, y, 200, 2500, 2, 0.3, 0.2);
}

// Position and angle are computed afresh from `xstart`, `ystart` and `start_angle`, so the sway
// can't drift; to move the heart, change those, as a write to `x` or `y` is lost on the next step.
// The different divisors (28.2 and 26.2, about 177 and 165 steps a round) keep the path from being
// a plain repeated line.
void fixable_heart::step() {
    image_blend = heart_colour(game(), time);
    image_angle = start_angle + 5 * std::sin(time / 30);
    x = xstart + 8 * std::sin(time / 28.2);
    y = ystart + 12 * std::sin(time / 26.2);
    time += 1;
}

void fixable_heart::on_alarm(int n) {
    // `user` sets frame 1 and the first alarm. That alarm gives frame 2 and arms the next, which
    // gives frame 3 and arms nothing, 120 frames after the start.
    if (n != 0 || image_index >= 3) return;
    image_index += 1;
    if (image_index < 3) alarm[0] = 60;
}

void fixable_heart::draw() {
    Game& g = game();
    const SpriteId flare = g.sprites.find("spr_flare");
    if (flare != no_sprite)
        g.draw().sprite_ext(flare, 0, x, y, 4 * image_xscale, 4 * image_xscale, 0, image_blend, 0.2);
    draw_self();
}

void fixable_heart::touch(Instance&) {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    // The question needs the heart worn as a hat and this one still broken. Answering no changes
    // none of these conditions, so a later touch asks again.
    if (gl.save_heart_fixed || gl.save_equipped_hat != hat_heart || image_index != 0) return;
    if (!exists_named(g, "fix_heart_decision")) create_named(g, "fix_heart_decision", 0, 0, "Spots");
}

void fixable_heart::user(int n) {
    if (n != 0) return;
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // 1. The flag, and the worn heart falls away in its slow glowing fall.
    gl.save_heart_fixed = true;
    // Must come before `spawn_correct_hat`, which drops the worn hat and then creates the one
    // stored here; with hat 7 still stored, the snail would get a new heart at once.
    gl.save_equipped_hat = hat_none;
    spawn_correct_hat(g);
    // 2. The image heals over two seconds.
    image_index = 1;
    alarm[0] = 60;
    // 3.
    each_named(g, "manual_door", [](Instance& d) { set_field(d, "open", true); });
    // 4.
    create_named(g, "heart_fixing_fx", x, y, "Fx");
    play_fx(g, story_sounds::heart_fix, 1, 1);
    create_named(g, "music_SquidKill", 0, 0, "Fx");
    heart_flares_at_snail(g);
}

void fixable_heart::clean_up() {
    // The hum is a loop and has to be stopped by its handle; resetting the handle to -1 makes a
    // second call harmless.
    if (hum >= 0) stop_voice(game(), hum);
    hum = -1;
}

// ---------------------------------------------------------------- the questions

yes_no_decision::yes_no_decision() { depth = -100000; }

void yes_no_decision::create() {
    Game& g = game();
    // Over everything else of the room, whatever layer it was made on.
    depth = -100000;
    // The question's own id marks the player as reading; `destroy` uses the same id to tell
    // whether the mark is still its own.
    if (player* p = find_player(g)) p->reading_file = static_cast<double>(id());
    play_fx(g, story_sounds::big_decision, 1, 1);
    txt_header = loca_text(g, header_key());
    txt_subheader = loca_text(g, subheader_key());
    txt_yes = loca_text(g, "before_fixing_heart_prompt_yes");
    txt_no = loca_text(g, "before_fixing_heart_prompt_no");
}

void yes_no_decision::step() {
    Game& g = game();
    time += 1;
    // Presses in the first 69 steps are not read, so a jump made while touching the heart or
    // button can't answer by accident. The fade-in in `draw` is complete at step 60, before any
    // answer counts.
    if (time < 70) return;
    Globals& gl = g.state<Globals>();
    if (vk::persistent* c = controller(g)) c->sample_gameplay_menu_dead_zones();
    // There are just two answers, so a press in either direction swaps them.
    if (gl.input_x_pressed != 0) {
        yes_is_selected = !yes_is_selected;
        play_fx(g, "snd_click", 0.5, 2);
    }
    if (gl.input_jump_pressed || gl.input_confirm_pressed) {
        // The press is used up here, and the jump action stays invalid until released, so that the
        // key that answers doesn't also make the snail jump once the question closes.
        gl.input_jump = gl.input_jump_pressed = false;
        gl.input_confirm_pressed = false;
        gl.inputaction_jump.MakeInvalidTillReleased();
        play_fx(g, "snd_click", 1, 0.5);
        // Answering no has no action of its own: the question just goes away, and `destroy` frees
        // the player in both cases.
        if (yes_is_selected) on_yes();
        instance_destroy();
    }
}

void yes_no_decision::destroy() {
    Game& g = game();
    play_fx(g, "snd_click", 0.5, 1);
    // Clears the mark only while it still holds this id, so a reader that took over in the
    // meantime keeps its own.
    if (player* p = find_player(g); p && p->reading_file == static_cast<double>(id())) p->reading_file = -1;
}

void yes_no_decision::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const camera_control* cam = camera(g);
    const double cx = cam ? cam->camx : g.view().centre_x(), cy = cam ? cam->camy : g.view().centre_y();
    d.set_colour(0);
    d.set_alpha(0.8);
    d.rectangle(0, 0, g.room_width(), g.room_height(), false);
    const double b = std::clamp(time / 60.0, 0.0, 1.0);
    // The text slides down 30 px while it fades in, slowing towards the end: 290 px above the
    // centre at step 0, 267.5 at step 30 (b = 0.5), 260 from step 60 on.
    const double y0 = cy - 260 - 30 * (1 - b) * (1 - b);
    font_seam(g).use_text_font(g);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::top);
    d.set_alpha(b);
    d.set_colour(white);
    draw_text_in_box(g, txt_header, 1600, 200, 2.2, -1, cx, y0 - 50, false);
    const uint32_t snail = snail_colour(g);
    d.set_colour(snail);
    draw_text_in_box(g, txt_subheader, 1600, 200, 1.2, 40, cx, y0 + 200, false);
    const uint32_t dim = merge_colour(snail, 0, 0.65);
    for (int k = 0; k < 2; ++k) {
        // The first pass is yes, on the left, the second no, on the right; comparing the two flags
        // picks exactly one of them as selected.
        const bool yes = k == 0, selected = yes == yes_is_selected;
        const double ox = cx + (yes ? -300 : 300);
        d.set_colour(selected ? white : dim);
        d.text_transformed(ox, y0 + 520, yes ? txt_yes : txt_no, 2, 2, 0);
        if (selected) draw_rectangle_centered(g, ox, y0 + 620, 150, 20, white, b);
    }
    // Alpha and alignment belong to the shared draw state and would otherwise carry over to
    // whatever is drawn next.
    d.set_alpha(1);
    d.set_halign(HAlign::left);
}

void fix_heart_decision::on_yes() {
    Game& g = game();
    each_named(g, "draw_text_in_brain", [](Instance& t) { set_field(t, "fadeout", 0.999); });
    // The fix itself lives in the heart's user operation 0. Hearts are found by name, so every one
    // in the room is healed, not just the one touched.
    each_named(g, "fixable_heart", [](Instance& h) { h.user(0); });
}

void reset_squid_decision::on_yes() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    gl.save_heart_fixed = false;
    gl.save_final_final_credits_reached = false;
    reset_squids_voice_lines(g);
    if (player* p = find_player(g)) p->victory = 0;
    fade_to_room(g, g.room_id("T_01_first_contact"));
    each_named(g, "special_processing_unit", [](Instance& u) { set_field(u, "enabled", true); });
    each_named(g, "special_processing_unit_top", [](Instance& u) { set_field(u, "enabbled", true); });
    gl.level_flicker = 0.5;
}

// ---------------------------------------------------------------- heart_fixing_fx

heart_fixing_fx::heart_fixing_fx() { visible = false; }

void heart_fixing_fx::create() { heart_sparkles(game(), x, y); }

void heart_fixing_fx::step() {
    Game& g = game();
    time += 1;
    // By now `p` has long been 0, so the last writes left rumble and flicker at 0; afterwards only
    // `time` goes on.
    if (time >= 950) return;
    const SharedParticles& sp = shared_particles(g);
    // Rounding up keeps at least one spark a step for any multiplier above 0: 0.1 gives 1, 1 gives
    // 3.
    const int n = static_cast<int>(std::ceil(3 * particle_multiplyer(g)));
    for (int i = 0; i < n; ++i)
        g.particles().particles_create(sp.part_sys_fx, x + fx_range(g, -500, 500), y + fx_range(g, -500, 500),
                                       sp.part_type_zeroOne, 1);
    // Full strength up to step 450, then a linear fade over 100 steps: 0.5 at step 500, 0 from
    // step 550.
    const double p = std::clamp(1 + (450.0 - time) / 100, 0.0, 1.0);
    if (player* pl = find_player(g)) pl->gamepad_rumble = p;
    // Taking the maximum lets a stronger shake from elsewhere stand, while rumble and flicker are
    // simply overwritten.
    screenshake(g) = std::max(screenshake(g), 20 * p);
    g.state<Globals>().level_flicker = 0.5 * p;
    if (time < 120) heart_sparks_around_snail(g);
}

// ---------------------------------------------------------------- button_reset_squid

button_reset_squid::button_reset_squid() {
    image_speed = 0;
    depth = 20;
}

void button_reset_squid::create() {
    sprite_index = game().sprites.find("spr_button_reset_squid");
    // Read once, at creation: fixing the heart later doesn't enable a button that already exists.
    pressable = game().state<Globals>().save_heart_fixed;
}

void button_reset_squid::end_step() {
    Game& g = game();
    coolidowndown -= 1;
    // Held at 30 while the question is open. After it closes the count runs down, and the
    // thirtieth frame, which reaches 0, is the first that can press again.
    if (exists_named(g, "reset_squid_decision")) coolidowndown = 30;
    // A first touch presses; the snail has to step off before it presses again.
    const KindId pk = g.kinds.find("player");
    const bool touching = pk != no_kind && place_meeting(x, y, pk);
    if (touching && !touching_player) user(0);
    // Stored even when `user` refused the press, so a touch during the cooldown is spent and the
    // snail must step off and on again.
    touching_player = touching;
    image_index = touching || !pressable ? 1 : 0;
}

void button_reset_squid::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // The checks sit here and not in `end_step`, so raising the operation from elsewhere obeys
    // them too.
    if (!pressable || coolidowndown > 0 || exists_named(g, "reset_squid_decision")) return;
    create_named(g, "reset_squid_decision", 0, 0, "Spots");
    // Happens as soon as the question opens, whatever the answer will be.
    destroy_all_named(g, "ai_general");
}

void button_reset_squid::draw() {
    Game& g = game();
    if (!pressable) {
        // The mask drops the alpha byte of `grey`, as the blend takes a plain 24-bit colour;
        // opacity is the separate last argument.
        g.draw().sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, image_angle, grey(160) & 0xFFFFFF, 1);
        return;
    }
    draw_self();
    const SpriteId flare = g.sprites.find("spr_flare");
    if (flare != no_sprite) g.draw().sprite_ext(flare, 0, x, y - 20, 1, 1, 0, 0x5050FF, 0.25);
}

void register_heart(Game& g) {
    SpriteDef h = sprite("spr_fixable_heart", 200, 200, 100, 110, 4);
    h.paint = paint_big_heart;
    // One box serves all four frames. It is narrower than the broken heart, whose halves reach the
    // picture's edges, so the outer 20 px on each side don't count as a touch.
    h.bbox_left = 20;
    h.bbox_top = 25;
    h.bbox_right = 180;
    h.bbox_bottom = 185;
    g.sprites.add(std::move(h));
    SpriteDef b = sprite("spr_button_reset_squid", 120, 60, 60, 60, 2);
    b.paint = paint_reset_button;
    // Matches the top of the raised cap, leaving the empty strip above it out of the box.
    b.bbox_top = 20;
    g.sprites.add(std::move(b));

    auto& k = g.kinds;
    k.add<fixable_heart>("fixable_heart");
    k.field("time", &fixable_heart::time);
    k.add<yes_no_decision>("yes_no_decision");
    k.field("yes_is_selected", &yes_no_decision::yes_is_selected);
    k.field("time", &yes_no_decision::time);
    k.add<fix_heart_decision, yes_no_decision>("fix_heart_decision");
    k.add<reset_squid_decision, yes_no_decision>("reset_squid_decision");
    k.add<heart_fixing_fx>("heart_fixing_fx");
    k.field("time", &heart_fixing_fx::time);
    k.add<button_reset_squid>("button_reset_squid");
    k.field("pressable", &button_reset_squid::pressable);
    k.field("coolidowndown", &button_reset_squid::coolidowndown);
    // The player's kind must be registered before this runs; otherwise no collision is set up and
    // the heart never asks its question.
    if (KindId pk = k.id_of<player>(); pk != no_kind)
        k.on_collision(k.id_of<fixable_heart>(), pk,
                       [](Instance& h, Instance& p) { static_cast<fixable_heart&>(h).touch(p); });
}

}  // namespace vk
