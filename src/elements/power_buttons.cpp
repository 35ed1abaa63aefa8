/*
 * Turns touch, neighbour counts and elapsed time into the power flags that the grid spreads, and
 * draws the elements involved. A button polls for pressers in its step, changes its source flags
 * and updates the grid at once. During an update a gate counts its powered neighbours on user
 * operation 13, while a timer notices in its own step that it has become powered and runs another
 * update when its countdown ends. The two other buttons are not nodes: they react to collision
 * with the snail and time their release with `reset_in`.
 */
#include "elements/power_buttons.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/services.hpp"
#include "elements/power_wires.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF;

bool disco(Game& g) { return exists_named(g, "levelstyler_disco"); }
bool dark(Game& g) { return exists_named(g, "dark_level"); }

// Tinted with the instance's own `image_blend`, so the glow follows each recolouring.
void flare_over(Game& g, const Instance& i, double alpha) {
    g.draw().sprite_ext(g.sprites.find("spr_flare"), 0, i.x, i.y, 0.5, 0.5, 0, i.image_blend, alpha);
}

}  // namespace

// ---------------------------------------------------------------- button

button::button() { depth = 20; }

// A button starts as neither source nor conductor, so power arriving from a neighbour stops at it
// until it is pressed. With `connections_with_this_can_be_capped` off, check_power_grid_cons()
// leaves an antenna's wire to it alone.
void button::create() {
    sprite_index = game().sprites.find("spr_power_button");
    image_speed = 0;
    image_index = 0;
    is_antenna = false;
    power_may_flow_through = false;
    connections_with_this_can_be_capped = false;
    alarm[0] = 1;
}

void button::on_alarm(int n) {
    if (n != 0) return;
    image_blend = power_col_snail(game());
    // The disco object is looked for only when the countdown ends, so one that appears after a
    // plain recolouring does not start the 5-frame cycle.
    if (disco(game())) alarm[0] = 5;
}

// Names are looked up on each call, so a kind added or registered later counts from then on.
bool button::pressed_by_any() const {
    Game& g = game();
    for (const std::string& name : button_pressers(g)) {
        const KindId k = g.kinds.find(name);
        if (k != no_kind && g.collision().place_meeting(*this, x, y, k)) return true;
    }
    return false;
}

// Acts on the edges of contact, with `touching_player` holding the state of the step before; any
// presser kind sets it, not just the snail. A presser resting on the button therefore acts once,
// not every frame.
void button::step() {
    Game& g = game();
    const bool touched = pressed_by_any();
    if (touched && !touching_player) {
        touching_player = true;
        // Successive presses on a toggle give on, off, on; the other types end up on. Both flags
        // are set before the update because the update reads them to fill its queue.
        power_generator = btype == 2 ? !power_generator : true;
        power_may_flow_through = power_generator;
        play_fx(g, "snd_power_button", 1, 1);
        power_feedback(g, 5, 0.1);
        update_power_grid(g);
        image_index = power_generator ? 1 : 0;
    } else if (!touched && touching_player && btype != 1) {
        // A latch does not get here, so `touching_player` stays set and blocks further presses
        // until user operation 1 clears it. A toggle only re-arms for its next press; its power is
        // unchanged, so it needs no update.
        touching_player = false;
        if (btype == 0) {
            power_may_flow_through = false;
            power_generator = false;
            update_power_grid(g);
            image_index = 0;
        }
    }
}

// The caller has to update the grid afterwards. A presser still resting on the button makes a
// fresh press in the next step, since `touching_player` is cleared.
void button::user(int n) {
    if (n != 1) return;
    touching_player = false;
    power_generator = false;
    power_may_flow_through = false;
    image_index = 0;
}

void button::draw() {
    Game& g = game();
    draw_self();
    if (dark(g)) flare_over(g, *this, 0.1);
    draw_powerable_connections(*this);
}

// ---------------------------------------------------------------- and-gate

and_gate::and_gate() {
    depth = 20;
    // The grid casts a node to and_gate on the word of this flag, so a class that does not derive
    // from and_gate must not set it.
    gate_ = true;
}

void and_gate::create() {
    sprite_index = game().sprites.find("spr_and_gate");
    image_speed = 0;
    is_antenna = false;
    power_may_flow_through = false;
    connections_with_this_can_be_capped = false;
    alarm[0] = 1;
}

void and_gate::on_alarm(int n) {
    // Copied after creation, so a `visible_gate` set just after create() still counts; a later
    // change does not alter the drawing.
    if (n == 0) should_draw_wires = visible_gate;
}

// The count is only as good as the neighbours' `powered` flags at that moment, so the grid raises
// this while power spreads, and may do so several times in one update. Links have no direction: a
// powered neighbour on either side counts if it conducts or is a source.
void and_gate::user(int n) {
    if (n != 13) return;
    Game& g = game();
    require_exact = required_power == 1;
    powered_connections = 0;
    powered = false;
    for (size_t k = 0; k < li_power_connections.size();) {
        auto* o = static_cast<powerable_parent*>(g.get(li_power_connections[k]));
        if (!o) {
            // Nodes unlink themselves when removed, so this is a list edited from outside.
            g.log("and_gate: a connected object has been destroyed; its link is dropped");
            // `k` stays put after an erase because the next link has moved into its place.
            li_power_connections.erase(li_power_connections.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        if (o->powered && (o->power_may_flow_through || o->power_generator)) ++powered_connections;
        ++k;
    }
    powered = rule_met();
    // The output follows the count, so a gate that fails its rule also stops conducting.
    power_may_flow_through = powered;
}

// With a requirement of 1, one powered neighbour opens the gate and two close it; with a
// requirement of 2, two or three both open it.
bool and_gate::rule_met() const {
    return required_power == 1 ? powered_connections == required_power : powered_connections >= required_power;
}

std::string and_gate::label() const {
    return std::to_string(powered_connections) + "/" + std::to_string(required_power);
}

void and_gate::draw() {
    // This flag hides the gate itself as well as its wires.
    if (!should_draw_wires) return;
    Game& g = game();
    Draw& d = g.draw();
    const uint32_t snail = power_col_snail(g);
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle,
                 rule_met() ? merge_colour(snail, white, 0.7) : snail, image_alpha);
    const FontId old_font = d.font();
    const uint32_t old_colour = d.colour();
    d.set_font(services(g).font_aiTalk(g));
    d.set_colour(white);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    // 0.35 of a 60-px line whatever the language's font size, so the count reads on the gate.
    const double line = std::max(1.0, d.string_height("0/0"));
    const double scale = 0.35 * 60 / line;
    d.text_transformed(x + 29 * image_xscale, y, label(), scale, scale, 0);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_colour(old_colour);
    d.set_font(old_font);
    draw_powerable_connections(*this);
}

// ---------------------------------------------------------------- power timer

power_timer::power_timer() { depth = 20; }

void power_timer::create() {
    sprite_index = game().sprites.find("spr_power_timer");
    image_speed = 0;
    is_antenna = false;
    power_may_flow_through = false;
    connections_with_this_can_be_capped = false;
    yoffset = -54;
    alarm[0] = 1;
}

void power_timer::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        image_blend = power_col_snail(g);
        // With the disco object present this countdown comes round every 5 frames, and without the
        // guard the wire point would be scaled again each time. At a vertical scale of 2 it moves
        // once, from -54 to -108.
        if (!set_up_) {
            set_up_ = true;
            yoffset *= image_yscale;
            // Thresholds in frames left: a delay of 60 gives 3.75, 7.5 and so on up to 60. They
            // are taken once, so a later change of `timer_delay` alters the countdown but not the
            // indicator.
            for (int i = 0; i < 16; ++i) timer_indicator_updates[i] = timer_delay / 16 * (i + 1);
            timer_indicator_updates[15] = timer_delay;
            should_draw_wires = visible_timer;
        }
        if (disco(g)) alarm[0] = 5;
    } else if (n == 1) {
        // The timer was powered during the wait but conducted nothing; opening it needs an update
        // before its neighbours can gain power.
        power_may_flow_through = true;
        update_power_grid(g);
    }
}

void power_timer::step() {
    if (powered) {
        // The two tests keep a running countdown from restarting every frame and an open timer
        // from starting again. A delay that rounds to 0 becomes 1, as a countdown of 0 would not
        // count as running.
        if (!counting() && !power_may_flow_through) alarm[1] = std::max(1, static_cast<int>(std::lround(timer_delay)));
    } else {
        // No update is needed, since the one that left the timer unpowered sent nothing through
        // it. Closing it here makes the next power wait the full delay again.
        power_may_flow_through = false;
        alarm[1] = -1;
    }
}

// For a delay of 60, having 60 frames left lights 1 step, 30 lights 9 and 1 lights all 16.
int power_timer::lit_steps() const {
    if (power_may_flow_through) return 16;
    if (!counting()) return 0;
    int n = 0;
    for (double t : timer_indicator_updates) n += t >= alarm[1];
    return n;
}

void power_timer::draw() {
    if (!should_draw_wires) return;
    Game& g = game();
    Draw& d = g.draw();
    draw_self();
    // The thresholds rise with i, so the lit steps are the last ones.
    const SpriteId ind = g.sprites.find("spr_power_timer_indicator");
    // With 9 steps lit, `i` runs from 7 to 15: frame 1 is drawn once, frames 2 and 3 four times
    // each. Every pass has a quarter of the opacity, so a frame grows stronger as its four steps
    // light.
    for (int i = 16 - lit_steps(); i < 16; ++i) d.sprite_ext(ind, i / 4, x, y, image_xscale, image_yscale, 0, white, 0.25);
    draw_powerable_connections(*this);
}

// ---------------------------------------------------------------- puzzle reset button

void button_reset_puzzle::create() {
    sprite_index = game().sprites.find("spr_button_reset_puzzle");
    image_speed = 0;
    image_index = 0;
    image_blend = 0;
    alarm[0] = 1;
}

void button_reset_puzzle::on_alarm(int n) {
    if (n != 0) return;
    image_blend = power_col_traps(game());
    alarm[0] = 62;
}

// A press sets `reset_in` to 30, so 30 steps add 6 each to `time` and the 31st brings back frame
// 0. The drawing turns the arrow by twice `time`, which makes 360 degrees, one full turn per
// press.
void button_reset_puzzle::step() {
    reset_in -= 1;
    if (reset_in < 0) image_index = 0;
    else time += 6;
}

void button_reset_puzzle::touch(Instance& pi) {
    // Contact is ignored while the button is down. A snail that stays on it sets off another reset
    // once frame 0 is back.
    if (image_index != 0) return;
    Game& g = game();
    reset_in = 30;
    image_index = 1;
    play_fx(g, "snd_power_button", 1, 1);
    // Elements go first: this call leaves the links alone, and the set-up after it clears them and
    // updates with the elements already at rest.
    reset_powerables(g);
    set_up_or_reset_power_grid(g);
    power_feedback(g, 20, 0.3);
    // The set-up ends the drag on the antennas' side only; the snail keeps its own record of the
    // wire.
    if (auto* p = pi.as<player>()) p->dragging_power_connection = -1;
}

void button_reset_puzzle::draw() {
    Game& g = game();
    draw_self();
    if (dark(g)) flare_over(g, *this, 0.2);
    const double a = image_angle * 3.14159265358979323846 / 180;
    // The arrow sits 70 px out along the button's angle. The sine is subtracted because y grows
    // downward, so an angle of 90 puts it straight above.
    g.draw().sprite_ext(g.sprites.find("spr_power_reset_arrow"), 0, x + std::cos(a) * 70, y - std::sin(a) * 70, 1, 1,
                        2 * time, image_blend, image_alpha);
}

// ---------------------------------------------------------------- plain touch button

void button_basic_parent::create() {
    sprite_index = game().sprites.find("spr_power_button");
    image_speed = 0;
    image_index = 0;
    image_blend = 0;
    alarm[0] = 1;
}

void button_basic_parent::on_alarm(int n) {
    if (n != 0) return;
    image_blend = power_col_snail(game());
    alarm[0] = 62;
}

// Each contact puts `reset_in` back to 1, so the second step without contact reaches -1 and
// releases the button. The frame test makes user operation 2 fire once per press.
void button_basic_parent::step() {
    reset_in -= 1;
    if (reset_in < 0 && image_index != 0) {
        user(2);
        image_index = 0;
    }
}

void button_basic_parent::touch(Instance&) {
    if (image_index == 0) {
        image_index = 1;
        play_fx(game(), "snd_power_button", 1, 1);
        user(0);
    }
    // On the first frame of contact this follows user operation 0, so a derived kind handles the
    // press before the hold.
    user(1);
    reset_in = 1;
}

void button_basic_parent::draw() {
    draw_self();
    flare_over(game(), *this, 0.2);
}

// ---------------------------------------------------------------- registration

void register_button_kinds(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<button, powerable_parent>("button");
    k.field("btype", &button::btype);
    k.field("touching_player", &button::touching_player);
    k.add<and_gate, powerable_parent>("and_gate");
    k.field("required_power", &and_gate::required_power);
    k.field("require_exact", &and_gate::require_exact);
    k.field("powered_connections", &and_gate::powered_connections);
    k.field("visible", &and_gate::visible_gate);
    k.add<power_timer, powerable_parent>("power_timer");
    k.field("timer_delay", &power_timer::timer_delay);
    k.field("visible", &power_timer::visible_timer);
    k.add<button_reset_puzzle>("button_reset_puzzle");
    k.field("reset_in", &button_reset_puzzle::reset_in);
    k.field("time", &button_reset_puzzle::time);
    k.add<button_basic_parent>("button_basic_parent");
    k.field("reset_in", &button_basic_parent::reset_in);
    // The player kind must be registered before this runs, or neither touch operation is
    // installed. The power button needs none, as it looks for pressers in its step.
    if (KindId pk = k.id_of<player>(); pk != no_kind) {
        k.on_collision(k.id_of<button_reset_puzzle>(), pk,
                       [](Instance& b, Instance& p) { static_cast<button_reset_puzzle&>(b).touch(p); });
        k.on_collision(k.id_of<button_basic_parent>(), pk,
                       [](Instance& b, Instance& p) { static_cast<button_basic_parent&>(b).touch(p); });
    }
}

}  // namespace vk
