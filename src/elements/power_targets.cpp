/*
 * Runs the breakable target, the pieces it leaves behind and the door that power opens. Hits reach
 * a target through the collision handlers and lower its hit points; its step later finds none
 * left, breaks it and makes it a generator, so the power grid must be updated at once. A broken
 * target with visible wires keeps a handle to its flying tip, and its wire point follows that tip.
 * The door polls one antenna: it shrinks a little each step while that is powered and slams shut
 * in a single step when power goes, which updates the grid again.
 */
#include "elements/power_targets.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "elements/destructibles.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_wires.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/draw.hpp"
#include "runtime/paths.hpp"
#include "runtime/sounds.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0x000000;
constexpr double deg = 3.14159265358979323846 / 180.0;

uint32_t col_ai_inback(Game& g) {
    if (const levelstyler* s = find_levelstyler(g)) return s->col_ai_inback;
    // Colours keep red in the lowest byte: 0x3C is red 60, 0x4A green 74 and 0x6E blue 110. This
    // value stands in when the room has no levelstyler.
    return 0x6E4A3C;  // (60, 74, 110)
}
// The target's second colour: `col_ai`, or `col_wall_A` while a disco styler exists.
uint32_t target_second_colour(Game& g) {
    const levelstyler* s = find_levelstyler(g);
    if (!s) return 0xE6B48C;  // (140, 180, 230)
    return exists_named(g, "levelstyler_disco") ? s->col_wall_A : s->col_ai;
}

void falling_block_sound(Game& g, double gain, double lo, double hi, double wet_gain, double wet_lo, double wet_hi) {
    if (underwater_global(g)) play_fx(g, "snd_block_fall_underwater", wet_gain, fx_range(g, wet_lo, wet_hi));
    else play_fx(g, "snd_block_fall", gain, fx_range(g, lo, hi));
}

// The cast holds because target_tip derives from target_shard; a kind outside that family must not
// be passed. Callers test the result for null before using it.
target_shard* make_piece(Game& g, KindId k, double x, double y) {
    return static_cast<target_shard*>(create_named(g, g.kinds.info(k).name, x, y, "Goal"));
}

}  // namespace

// ---------------------------------------------------------------- target

target::target() { depth = 20; }

// Starts whole and blocking: neither a source nor a conductor until break_apart sets both flags.
// The wire point is 100 px above the centre, at the ball of the rod.
void target::create() {
    sprite_index = game().sprites.find("spr_target");
    image_speed = 0;
    is_antenna = false;
    power_generator = false;
    power_may_flow_through = false;
    connections_with_this_can_be_capped = false;
    yoffset = -100;
    hp = hp_max;
    // The path lookup and the wire check wait for alarms, one and two steps on, instead of running
    // during creation.
    alarm[0] = 1;
    alarm[1] = 2;
}

void target::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        // A negative path_id means the target stands still; the -1 stored here makes step skip
        // path_start.
        path = path_id < 0 ? -1 : power_grid_hooks(g).lvl_get_ingame_path(g, path_id);
    } else if (n == 1) {
        // One link that draws its wires is enough. break_apart reads the result to decide whether
        // the tip must stay to hold those wires.
        has_a_visible_connection = false;
        for (powerable_parent* o : links()) has_a_visible_connection |= o->should_draw_wires;
    }
}

// Lowers the hit points but leaves the breaking to step, so several hits before that step still
// cause one break. A destroyed target returns at once, which also spares the hitter.
void target::target_damage(double amount, bool remove_hitter, Instance* hitter) {
    if (destroyed) return;
    Game& g = game();
    hp -= amount;
    flash = 0.33;
    // random(3) stays below 3, so the truncated value is 0, 1 or 2 and the take is 1 to 3,
    // matching the three registered sounds for air and for water.
    const int take = 1 + static_cast<int>(g.fx_rng.random(3));
    play_fx(g, (std::string(underwater_global(g) ? "snd_target_hit_underwater_" : "snd_target_hit_") + std::to_string(take)).c_str(),
            1, 1);
    if (remove_hitter && hitter) hitter->instance_destroy();
}

// An instance that is not a target fails the cast and counts as invalid, as a destroyed target
// does.
bool td_see_if_target_target_valid(const Instance& t) {
    const auto* tg = dynamic_cast<const target*>(&t);
    return tg && !tg->destroyed;
}

void target::break_apart() {
    Game& g = game();
    destroyed = true;
    // From here the target feeds the grid itself and lets power through; the update at the end of
    // this method spreads the change to its links.
    power_generator = true;
    power_may_flow_through = true;
    falling_block_sound(g, 0.35, 0.7, 0.9, 0.7, 0.7, 0.9);
    const KindId shard = g.kinds.id_of<target_shard>(), tip = g.kinds.id_of<target_tip>();
    static constexpr double signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    // The shard image is the upper left quarter with its origin at the target's centre, so
    // mirroring it by the four sign pairs rebuilds the whole body. Signs 1, 1 give upper left and
    // -1, -1 lower right.
    for (int q = 0; q < 4; ++q)
        if (target_shard* s = make_piece(g, shard, x, y)) {
            s->sprite_index = g.sprites.find("spr_target_shard");
            s->image_index = q;
            s->image_xscale = signs[q][0];
            s->image_yscale = signs[q][1];
        }
    const uint32_t prop = merge_colour(image_blend, black, 0.71);
    for (int side : {-1, 1})
        if (target_shard* s = make_piece(g, shard, x + 30 * side, y - 50)) {
            s->piece = 1;
            s->sprite_index = g.sprites.find("spr_target_propeller");
            s->image_index = g.fx_rng.irandom(100);
            s->image_xscale = side;
            s->image_blend = prop;
        }
    // A tip that carries visible wires has no vanish alarm and stays until the reset destroys it.
    // Otherwise alarm 2 starts its countdown, and with my_tip left empty the broken target draws
    // no wires.
    if (target_shard* t = make_piece(g, tip, x, y - 58)) {
        if (has_a_visible_connection) my_tip = t->handle();
        else t->alarm[2] = 1;
    }
    update_power_grid(g);
}

void target::step() {
    Game& g = game();
    player* p = find_player(g);
    // Runs once per life, when play has begun. on_path is set even if there is no path, so the
    // start is not tried again until the reset clears it.
    if (!on_path && p && p->started_playing) {
        on_path = true;
        kill_player_at_end = end_action == 3;
        // End action 0 stops, 2 restarts, 3 stops and kills the snail, and other values reverse.
        PathEnd end = PathEnd::reverse;
        if (end_action == 0 || end_action == 3) end = PathEnd::stop;
        else if (end_action == 2) end = PathEnd::restart;
        if (path >= 0 && g.paths().exists(path)) vk::path_start(*this, path, pspeed, end, true);
    }
    // Breaking comes before the check for the path's end, so a target shot down in the very step
    // it arrives does not kill the snail.
    if (hp <= 0 && !destroyed) break_apart();
    // A hit sets 0.33, which falls to 0.18, 0.03 and then 0, so the white flash and the shaking
    // fade in three steps.
    flash = std::max(0.0, flash - 0.15);
    // The snail dies once: only a living snail, and only while the target is whole.
    if (path_position >= 1 && !destroyed && kill_player_at_end && p && p->dead < 0 && p->victory < 0) {
        // The snail is moved to the target first, so the death happens there.
        p->x = x;
        p->y = y;
        g.state<Globals>().last_death_by = -1;
        player_death(*p, 0, 0);
    }
    if (exists_named(g, "in_community_level")) power_grid_hooks(g).lvl_run_path_events(g, *this);
}

// User event 1 restores the unbroken state. The old tip has to go along with its handle, or draw
// would keep pulling the wire point to it in place of the fixed -100.
void target::user(int n) {
    if (n != 1) return;
    Game& g = game();
    hp = hp_max;
    destroyed = false;
    power_generator = false;
    power_may_flow_through = false;
    on_path = false;
    if (Instance* t = g.get(my_tip)) t->instance_destroy();
    my_tip = {};
    // The path is ended before the position is put back; clearing on_path above lets step start it
    // afresh from the beginning.
    vk::path_end(*this);
    x = xstart;
    y = ystart;
    path_position = 0;
    alarm[0] = 1;
    xoffset = 0;
    yoffset = -100;
}

namespace {

// The small hit-point bar: 180 by 10 px over a 190 by 20 px plate centred on cx, its bottom at
// `bottom`, in the trap colour (the bar whitened by 0.2, the plate darkened by half).
void draw_target_hp_bar(Game& g, const target& t, double cx, double bottom) {
    const uint32_t col = power_col_traps(g);
    // Clamping covers hit points below zero after a strong last hit, and a maximum of zero gives
    // an empty bar. With 5 of 20 left the share is 0.25 and the bar is 45 px wide.
    const double share = t.hp_max > 0 ? std::clamp(t.hp / t.hp_max, 0.0, 1.0) : 0;
    draw_rectangle_centered(g, cx, bottom - 10, 190, 20, merge_colour(col, black, 0.5), 1);
    Draw& d = g.draw();
    d.set_colour(merge_colour(col, white, 0.2));
    d.set_alpha(1);
    draw_square(g, cx - 90, bottom - 15, 180 * share, 10);
    d.set_colour(white);
}

}  // namespace

void target::draw() {
    Game& g = game();
    Draw& d = g.draw();
    Instance* tip = g.get(my_tip);
    if (!destroyed) {
        const double sx = x + fx_range(g, -6, 6) * flash, sy = y + fx_range(g, -6, 6) * flash;
        image_blend = col_ai_inback(g);
        const uint32_t second = target_second_colour(g);
        const uint32_t prop = merge_colour(merge_colour(image_blend, black, 0.71), white, flash);
        // One propeller image lasts 25 ms at 60 steps a second: frame 4 is 66.7 ms in, which gives
        // image 2.
        const double spin = std::floor(static_cast<double>(g.frame_number()) * (1000.0 / 60.0) / 25.0);
        const SpriteId propeller = g.sprites.find("spr_target_propeller");
        d.sprite_ext(propeller, spin, sx - 30, sy - 50, 1, 1, 0, prop, 1);
        d.sprite_ext(propeller, spin, sx + 30, sy - 50, -1, 1, 0, prop, 1);
        d.sprite_ext(sprite_index, 0, sx, sy, 1, 1, 0, merge_colour(image_blend, white, flash), 1);
        d.sprite_ext(sprite_index, 1, sx, sy, 1, 1, 0, merge_colour(second, white, std::min(1.0, flash + 0.4)), 1);
        d.sprite_ext(sprite_index, 2, sx, sy, 1, 1, 0, merge_colour(power_col_snail(g), white, flash), 1);
        if (hp_max > 10) draw_target_hp_bar(g, *this, x, y + 77);
    }
    if (!destroyed || tip) {
        if (tip) {
            // The wire point sits 40 px from the tip's origin along its turned rod. At angle 0 and
            // 58 px above the centre, yoffset becomes -58 - 40 = -98, close to the -100 of the
            // whole target, so the wire hardly jumps at the break. This must precede the drawing
            // of the connections.
            const double a = (tip->image_angle + 90) * deg;
            xoffset = tip->x - x + 40 * std::cos(a);
            yoffset = tip->y - y - 40 * std::sin(a);
        }
        draw_powerable_connections(*this);
    }
}

// ---------------------------------------------------------------- pieces

void target_shard::create() {
    image_speed = 0;
    image_blend = col_ai_inback(game());
    // The launch waits a step because its direction depends on the image scales, which break_apart
    // sets after the piece has been created.
    alarm[0] = 1;
    // The pieces are debris that nothing meets: their motion draws from the effects generator.
    alarm[1] = 100 + game().fx_rng.irandom(40);
}

// Does not run the shard's creation, so alarm 1, the vanishing, stays unset until alarm 2 asks for
// it.
void target_tip::create() {
    sprite_index = game().sprites.find("spr_target_tip");
    image_speed = 0;
    image_blend = power_col_snail(game());
    alarm[0] = 1;
}

void target_shard::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        angle_speed = g.fx_rng.random_range(-2, 2);
        // The minus sign sends each body quarter away from the centre: the upper left one has
        // scales 1, 1 and moves left and up.
        hspeed = -g.fx_rng.random_range(1, 2) * image_xscale;
        vspeed = -g.fx_rng.random_range(1, 2) * image_yscale;
    } else if (n == 1) {
        vanish();
    }
}

void target_tip::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        // Takes the shard's launch first, then turns more slowly and replaces the sideways speed
        // with one that may go either way.
        target_shard::on_alarm(0);
        angle_speed *= 0.8;
        hspeed = g.fx_rng.random_range(-1.5, 1.5);
    } else if (n == 2) {
        alarm[1] = 80 + g.fx_rng.irandom(15);
    } else {
        target_shard::on_alarm(n);
    }
}

void target_shard::step() {
    // Losing 5% a step bounds the drift: a starting speed of 2 carries a piece about 40 px in all.
    hspeed *= 0.95;
    vspeed *= 0.95;
    image_angle = image_angle + angle_speed;
    angle_speed *= 0.95;
}

void target_shard::vanish() {
    Game& g = game();
    visible = false;
    double px = x, py = y;
    // A body quarter has its origin at the target's centre, so the flash is moved 30 px out along
    // both axes, about 42 px diagonally, which is the body's radius. The tip keeps its own
    // position.
    if (piece == 0 && !is<target_tip>()) {
        px = x - 30 * image_xscale;
        py = y - 30 * image_yscale;
    } else if (piece == 1) {
        py = y - 30;
    }
    spawn_lightning(g, px, py, 0.8, 0.4, white, "Fx");
    FlareDesc f;
    f.x = px;
    f.y = py;
    f.colour = merge_colour(image_blend, white, 0.5);
    f.scale = 0.3;
    f.alpha = 0.6;
    f.decay = 0.9;
    spawn_flare(g, f);
    falling_block_sound(g, 0.1, 1.7, 1.9, 0.5, 1.5, 1.7);
    instance_destroy();
}

void target_shard::draw() {
    Game& g = game();
    Draw& d = g.draw();
    if (piece == 1) {
        draw_self();
        return;
    }
    draw_self();
    const uint32_t inside = merge_colour(target_second_colour(g), white, 0.4);
    d.sprite_ext(g.sprites.find("spr_target_shard_insides"), image_index, x, y, image_xscale, image_yscale, image_angle,
                 inside, image_alpha);
}

void target_tip::draw() {
    Game& g = game();
    // Reads the snail colour afresh at each draw, so the tip follows a change of colour after the
    // break.
    g.draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, power_col_snail(g),
                        image_alpha);
}

// ---------------------------------------------------------------- door

void door::create() {
    // Not the wall block's creation: the door has its own image and colour and no flicker.
    Game& g = game();
    sprite_index = g.sprites.find("spr_power_door");
    image_speed = 0;
    image_index = 0;
    // yscale remembers the closed height, since image_yscale shrinks as the door opens. slam and
    // the room reset both restore from it.
    yscale = image_yscale;
    opening = false;
    image_blend = col_doors(g);
    alarm[1] = 1;
}

// The cast is unchecked, so connected_to must refer to a powerable. Callers handle a null result,
// which leaves the door as it stands.
powerable_parent* door::antenna_of() const { return static_cast<powerable_parent*>(game().get(connected_to)); }

void door::on_alarm(int n) {
    if (n != 1) return;
    Game& g = game();
    // The search for the nearest antenna is made once, even if it finds none, and a connection
    // that is already set is kept. It measures from near the leaf's middle: with scales 1 and 3
    // that is 31 px right and 87 px down, plus the finder offsets.
    if (!looked_for_antenna_ && connected_to.none()) {
        looked_for_antenna_ = true;
        const double px = x + 31 * image_xscale + connectionfinder_x, py = y + 29 * image_yscale + connectionfinder_y;
        antenna* best = nullptr;
        double best_d = 0;
        g.each<antenna>([&](antenna& a) {
            const double dd = std::hypot(a.x - px, a.y - py);
            if (!best || dd < best_d) best = &a, best_d = dd;
        });
        if (best) connected_to = best->handle();
    }
    const double a = image_angle * deg;
    // The wire meets the door at the middle of its top edge, 25 px outside it, turned with the
    // door. At angle 0 this is x + 30, y - 25; at 90 it is x - 25, y - 30.
    xxconnect = x + 30 * std::cos(a) - 25 * std::sin(a);
    yyconnect = y - 30 * std::sin(a) - 25 * std::cos(a);
    // Skipped while opening, so the brighter tint set by step is not overwritten.
    if (!opening) image_blend = col_doors(g);
    // The timer only recolours the door: the effects generator keeps play untouched.
    alarm[1] = static_cast<int>(std::lround(15 + g.fx_rng.random(15)));
}

void door::slam() {
    Game& g = game();
    const bool wet = underwater_global(g);
    play_fx(g, "snd_power_door_slam", wet ? 0.4 : 0.5, wet ? 0.5 : 1);
    shake = 1;
    power_feedback(g, 20, 0.75);
    // The full height comes back before the grid's connections are checked and power is updated,
    // so both see the closed door.
    image_yscale = yscale;
    opening = false;
    image_blend = col_doors(g);
    check_power_grid_cons(g);
    update_power_grid(g);
}

void door::step() {
    Game& g = game();
    opening_sound_target = 0;
    powerable_parent* a = antenna_of();
    if (a && a->powered) {
        if (image_yscale > 0) {
            opening = true;
            image_blend = merge_colour(col_doors(g), white, 0.2);
            // The leaf loses a twentieth of a unit each step, so a door of height scale 3 needs 60
            // steps to open.
            double s = image_yscale - 0.05;
            // Repeated twentieths leave a rounding rest; a door of whole twentieths opens in that many steps.
            if (s < 1e-9) s = 0;
            image_yscale = s;
            power_feedback(g, 5, 0.2);
            opening_sound_target = 1;
        } else {
            image_yscale = 0;
        }
    } else if (a && image_yscale != yscale) {
        // Any height other than the closed one counts, so a half open door slams too. The room
        // reset restores image_yscale itself and therefore causes no slam.
        slam();
    }
    step_sound();
}

void door::step_sound() {
    Game& g = game();
    // The volume moves toward its target by 0.1 a step, a fade of ten steps either way, without
    // passing it.
    if (opening_sound_vol < opening_sound_target) opening_sound_vol = std::min(opening_sound_target, opening_sound_vol + 0.1);
    else opening_sound_vol = std::max(opening_sound_target, opening_sound_vol - 0.1);
    // Clears the rounding rest of repeated tenths; otherwise the voice would not be stopped below.
    if (opening_sound_vol < 1e-9) opening_sound_vol = 0;
    AudioDevice* dev = g.sounds().device();
    if (opening_sound_vol > 0) {
        if (!(dev && opening_sound >= 0 && dev->is_playing(opening_sound))) opening_sound = play_fx(g, "snd_door_slide", 0, 1, true);
        audio_sound_gain_fx(g, opening_sound, 0.4 * opening_sound_vol, 0);
        const double base = underwater_global(g) ? 0.3 : 0.5;
        // The pitch creeps up as the leaf shrinks: out of water it is about 0.556 at height 3 and
        // 0.583 at 0.
        audio_sound_pitch(g, opening_sound, base + 0.5 / (image_yscale + 6));
    } else if (opening_sound != -1) {
        stop_voice(g, opening_sound);
        opening_sound = -1;
    }
}

void door::clean_up() {
    if (opening_sound != -1) stop_voice(game(), opening_sound);
    opening_sound = -1;
}

void door::draw() {
    Game& g = game();
    Draw& d = g.draw();
    shake *= 0.95;
    const double ox = x + fx_range(g, -10, 10) * shake, oy = y + fx_range(g, -10, 10) * shake;
    const uint32_t col = merge_colour(image_blend, white, std::min(1.0, shake));
    // The door is drawn without a shader, and the one that was active is put back at the end for
    // whatever is drawn next.
    const ShaderId saved = d.shader_current();
    if (saved != 0) d.shader_reset();
    if (image_yscale > 0) d.sprite_ext(sprite_index, 0, ox, oy, image_xscale, image_yscale, image_angle, col, image_alpha);
    if (auto* a = dynamic_cast<powerable_parent*>(antenna_of())) {
        const bool on = a->powered;
        // A powered wire is 30 px wide and flickers up to 20 px wider until the door is fully
        // open; an unpowered one is a steady 15.
        const double width = on ? 30 + (fully_open() ? 0 : fx_random(g, 20)) : 15;
        const double alpha = on ? fx_range(g, 0.8, 1) : 1;
        draw_puzzle_laser(g, xxconnect + (ox - x), yyconnect + (oy - y), a->wire_x(), a->wire_y(), width, a->col_line, alpha);
    }
    const SpriteId top = g.sprites.find("spr_power_door_top");
    d.sprite_ext(top, 0, ox, oy, image_xscale, 1, image_angle, col, image_alpha);
    if (!fully_open()) {
        // The foot lies 60 px per unit of height down the door's own axis, so it rises with the
        // leaf: at angle 0 and height 2 it is 120 px below the top.
        const double a = (image_angle - 90) * deg;
        d.sprite_ext(top, 0, ox + std::cos(a) * image_yscale * 60,
                     oy - std::sin(a) * image_yscale * 60, image_xscale, -1, image_angle, col, image_alpha);
    }
    if (saved != 0) d.shader_set(saved);
}

// ---------------------------------------------------------------- registration

void register_target_kinds(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<target, powerable_parent>("target");
    k.field("hp_max", &target::hp_max);
    k.field("hp", &target::hp);
    k.field("destroyed", &target::destroyed);
    k.field("flash", &target::flash);
    k.field("path_id", &target::path_id);
    k.field("pspeed", &target::pspeed);
    k.field("end_action", &target::end_action);
    k.field("kill_player_at_end", &target::kill_player_at_end);
    k.field("on_path", &target::on_path);
    k.field("has_a_visible_connection", &target::has_a_visible_connection);
    k.add<target_shard>("target_shard");
    k.field("angle_speed", &target_shard::angle_speed);
    k.add<target_tip, target_shard>("target_tip");
    // The room reset reads and writes yscale and opening by these names, so a renamed field must
    // be changed there too.
    k.add<door, wall>("door");
    k.field("connectionfinder_x", &door::connectionfinder_x);
    k.field("connectionfinder_y", &door::connectionfinder_y);
    k.field("yscale", &door::yscale);
    k.field("opening", &door::opening);
    k.field("opening_sound_vol", &door::opening_sound_vol);
    bind_target_collisions(g);
}

namespace {

// Kept in the game's state, so each game remembers which hitter kinds already have a handler.
struct TargetHitters {
    std::set<std::string> bound;
};

void bind_hit(Game& g, const char* kind, std::function<void(target&, Instance&)> fn) {
    auto& bound = g.state<TargetHitters>().bound;
    const KindId k = g.kinds.find(kind);
    // A kind that is not registered yet is skipped without being recorded, so a later call can
    // still bind it. A kind already bound is passed over, which keeps one hit from counting twice.
    if (k == no_kind || bound.count(kind)) return;
    bound.insert(kind);
    g.kinds.on_collision(g.kinds.id_of<target>(), k,
                         [fn](Instance& t, Instance& o) { fn(static_cast<target&>(t), o); });
}

}  // namespace

void bind_target_collisions(Game& g) {
    bind_hit(g, "sh_projectile", [](target& t, Instance& shot) { t.target_damage(1, true, &shot); });
    bind_hit(g, "td_basic_projectile", [](target& t, Instance& p) {
        // Tested here as well as in target_damage, because user event 5 would otherwise run on a
        // shot that meets a broken target.
        if (t.destroyed) return;
        // The bonus grows with the hit points lost: damage 2 and bonus 4 against 5 of 20 left give
        // 2 + 4 * 0.75 = 5.
        const double dmg = field_real(p, "damage") + field_real(p, "bonus_damage_vs_low_hp") * (1 - t.hp / t.hp_max);
        p.user(5);
        t.target_damage(dmg, true, &p);
    });
    bind_hit(g, "td_sniper_projectile", [](target& t, Instance& p) {
        if (t.destroyed) return;
        p.user(5);
        t.target_damage(field_real(p, "damage") / 5, true, &p);
    });
    bind_hit(g, "td_spasher_projectile", [](target& t, Instance& p) {
        if (t.destroyed) return;
        p.user(5);
        // Unlike the other projectiles, this one is not removed by the hit.
        t.target_damage(field_real(p, "damage"), false, &p);
    });
    bind_hit(g, "destructable_block_drop", [](target& t, Instance& b) {
        t.target_damage(2, false);
        // The block gets its event even when the target is already broken, provided it is still
        // alive.
        if (b.alive()) b.user(1);
    });
    bind_hit(g, "ice_spike", [](target& t, Instance& s) {
        t.target_damage(1, false);
        set_field(s, "hitground", 5.0);
    });
}

}  // namespace vk
