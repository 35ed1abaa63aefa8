#include "editor/level_objects.hpp"

#include <algorithm>
#include <cmath>

#include "editor/level_goals.hpp"
#include "editor/play_load.hpp"
#include "core/music.hpp"
#include "core/sound_gain.hpp"
#include "editor_catalogue/database.hpp"
#include "elements/destructibles.hpp"
#include "elements/power_wires.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/draw_util.hpp"
#include "runtime/sounds.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF;

// The placed image of a catalogue record, which is also its play image.
SpriteId placed_sprite(Game& g, const char* id, SpriteId fallback = no_sprite) {
    const leveleditor_database_element* r = get_leveleditor_database_element(g, id);
    return r && r->preview_sprite_index_once_placed != no_sprite ? r->preview_sprite_index_once_placed : fallback;
}

uint32_t styler_col(Game& g, uint32_t levelstyler::*c, uint32_t fallback) {
    const levelstyler* s = find_levelstyler(g);
    return s ? s->*c : fallback;
}

bool minimalist(Game& g) {
    const levelstyler* s = find_levelstyler(g);
    return s && s->minimalist_color_mode;
}

bool snail_alive(const player& p) { return p.dead < 0 && p.victory < 0; }

}  // namespace

// ---------------------------------------------------------------- rectangle triggers

void lt_zoom_trigger::user(int n) {
    if (n != 0) return;
    camera_control* c = camera(game());
    if (!c) return;
    c->cam_zoom_target = zoom / 100;
    c->cam_target_offset_x = cam_off_x;
    c->cam_target_offset_y = cam_off_y;
    c->cam_speed = cam_speed;
    c->cam_zoom_speed = cam_zoom_speed;
    c->cam_lock_x = cam_lock_x == 1 ? x + 30 * image_xscale : -1;
    c->cam_lock_y = cam_lock_y == 1 ? y + 30 * image_yscale : -1;
}

void lt_action_trigger::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // The dance prompts stand beside the editor: reached by kind and field names.
    const KindId dk = g.kinds.find("d_main");
    if (dk == no_kind) return;
    if (enabled != 1) {
        g.each(dk, [](Instance& d) { d.instance_destroy(); });
        return;
    }
    Instance* d = nullptr;
    g.each(dk, [&d](Instance& i) {
        if (!d && !i.removed()) d = &i;
    });
    if (!d) {
        LayerId layer = g.find_layer("MiniGames");
        if (layer < 0) layer = g.add_layer("MiniGames", 0);
        d = g.create_kind(dk, 0, 0, layer, 0, true);
    }
    if (!d || d->removed()) return;
    set_field(*d, "interval", Value(interval));
    set_field(*d, "spd", Value(spd));
    set_field(*d, "generous", Value(generous));
}

void lt_music_trigger::user(int n) {
    if (n != 0) return;
    Game& g = game();
    music_manual* running = g.first<music_manual>();
    if (music_to_change == 0 && running) {
        running->music_pitch_target = music_to_pitch;
        return;
    }
    leveleditor_spawn_music_manual(g, underwater_global(g), music_to_change - 1, music_to_pitch);
}

// ---------------------------------------------------------------- player trigger

lvledtior_trigger_powerable::lvledtior_trigger_powerable() {
    visible = false;
    should_draw_wires = false;
    power_may_flow_through = false;
    connections_with_this_can_be_capped = false;
}

bool lvledtior_trigger_powerable::holds(double px, double py) const {
    const double x2 = x + 60 * image_xscale, y2 = y + 60 * image_yscale;
    return px > std::min(x.get(), x2) && px < std::max(x.get(), x2) && py > std::min(y.get(), y2) &&
           py < std::max(y.get(), y2);
}

void lvledtior_trigger_powerable::step() {
    Game& g = game();
    player* p = find_player(g);
    if (!p || !p->started_playing) {
        player_is_in_trigger = false;
        return;
    }
    const bool inside = doPlayerCollisions != 0 && holds(p->x, p->y);
    if (inside && !player_is_in_trigger) {
        player_is_in_trigger = true;
        if (!power_generator) {
            power_generator = true;
            update_power_grid(g);
        }
    } else if (!inside && player_is_in_trigger) {
        player_is_in_trigger = false;
        if (stopwhenexit && power_generator) {
            power_generator = false;
            update_power_grid(g);
        }
    }
}

// ---------------------------------------------------------------- fuse

fuse_editor::fuse_editor() {
    connections_with_this_can_be_capped = false;
    is_antenna = false;
    power_may_flow_through = false;
    should_draw_wires = false;
}

void fuse_editor::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_fuse");
    image_speed = 0;
    image_index = 0;
    image_blend = 0;
    alarm[0] = 1;
}

void fuse_editor::on_alarm(int n) {
    if (n != 0 || invert != 1) return;
    power_generator = true;
    power_may_flow_through = true;
    queue_update_power_grid(game());
}

void fuse_editor::user(int n) {
    if (n != 1) return;
    waiting_for_respawn = true;
    active = false;
}

void fuse_editor::step() {
    Game& g = game();
    player* p = find_player(g);
    if (active && p && snail_alive(*p) && place_meeting(x, y, g.kinds.id_of<player>())) {
        user(1);
        death_feedback_for_obj(*this);
        player_death(*p, 0, 0);
    }
    if (!active) {
        image_index = 1;
        redfade = std::min(1.0, redfade + 0.1);
        image_blend = merge_colour(styler_col(g, &levelstyler::col_snail, white),
                                   styler_col(g, &levelstyler::col_traps, 0x0000FF), redfade);
    } else {
        image_blend = styler_col(g, &levelstyler::col_snail, white);
    }
    if (waiting_for_respawn && p && p->dead == -1) {
        waiting_for_respawn = false;
        const bool feed = invert != 1;
        power_generator = feed;
        power_may_flow_through = feed;
        queue_update_power_grid(g);
    }
}

void fuse_editor::draw() {
    Game& g = game();
    Draw& d = g.draw();
    time += 1;
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    if (!active || (image_angle != 0 && image_angle != 90)) return;
    const double a = std::fabs(std::fmod(time, 120.0) - 60) / 60;
    const bool up = image_angle == 0;
    const uint32_t snail = styler_col(g, &levelstyler::col_snail, white);
    const uint32_t glow = merge_colour(snail, white, fx_range(g, 0.5, 1));
    d.sprite_ext(g.sprites.find("spr_fuse_overlay"), 0, x + (up ? 0 : (1 - a) * 18), y + (up ? (1 - a) * 18 : 0), 1,
                 0.8 + 0.2 * a, image_angle, glow, image_alpha);
    const SpriteId flare = g.sprites.find("spr_flare");
    if (flare == no_sprite) return;
    d.set_blend_mode(BlendMode::add);
    d.sprite_ext(flare, 0, up ? x + 30 : x + 90, up ? y + 90 : y + 30, 1.5, 1.5, 0, snail, 0.2 * image_alpha);
    d.set_blend_mode(BlendMode::normal);
}

// ---------------------------------------------------------------- basket

basket_leveleditor::basket_leveleditor() {
    connections_with_this_can_be_capped = false;
    power_may_flow_through = true;
    is_antenna = false;
    power_generator = false;
    xoffset = 60;
    yoffset = -56;
}

void basket_leveleditor::create() {
    // The ball game's basket, centred: a ball is caught in its upper part, 40 px and more above it.
    sprite_index = game().sprites.find("spr_basket");
    if (sprite_index == no_sprite) sprite_index = placed_sprite(game(), "basket");
    image_speed = 0;
    alarm[0] = 1;
}

void basket_leveleditor::on_alarm(int n) {
    Game& g = game();
    if (n != 0) return;
    image_blend = minimalist(g) ? styler_col(g, &levelstyler::col_smiley_2, white)
                                : styler_col(g, &levelstyler::col_wall_outline2, white);
    if (!started_wire_end_) {
        started_wire_end_ = true;
        xoffset = 60 * image_xscale;
    }
    if (exists_named(g, "levelstyler_disco")) alarm[0] = 5;
}

void basket_leveleditor::user(int n) {
    if (n == 1) power_generator = false;
}

void basket_leveleditor::step() {
    Game& g = game();
    // The ball stands beside the editor: reached by kind and field names.
    const KindId ball_kind = g.kinds.find("ball");
    if (ball_kind != no_kind)
        g.each(ball_kind, [&](Instance& b) {
            if (b.removed() || !place_meeting(x, y, ball_kind) || !b.place_meeting(b.x, b.y, kind())) return;
            const double timer = field_real(b, "caught_ball_timer", -1);
            const bool from_high = b.vspeed > 0 && std::fabs(b.x - x) < droprange && b.y < y - 40 &&
                                   field_real(b, "highesty", b.y) < y - 105;
            if (!from_high && !(timer >= 0)) return;
            if (timer < 0) {
                flash = 0.5;
                play_fx(g, "snd_pickup", 1, 0.5);
            }
            PlayerGlobals& pg = player_globals(g);
            pg.ball_last_touched_entity_was = 0;  // the basket
            pg.ball_distance_since_touching_sb = 0;
            pg.ball_time_since_touching_sb = 0;
            b.x = b.x + (x - b.x) * 0.2;
            b.hspeed *= 0.85;
            b.vspeed *= 0.85;
            b.vspeed += 0.2;
            set_field(b, "scale", Value(std::clamp(1 - (b.y - y + 60) * 0.002, 0.8, 1.0)));
            score_countdown = 2;
            set_field(b, "caught_ball_timer", Value(2.0));
        });
    if (score_countdown > 0 && --score_countdown == 0) {
        score_countdown = -1;
        flash = 1;
        play_fx(g, "snd_game_start", 1, 1.5);
        play_fx(g, "snd_game_start", 1, 0.5);
        const uint32_t bright = merge_colour(image_blend, white, 0.75);
        const int sparks = static_cast<int>(std::ceil(12 * particle_multiplyer(g)));
        for (int k = 0; k < sparks; ++k) {
            FlareDesc f;
            f.x = x - 50 + fx_random(g, 100);
            f.y = y - 50 + fx_random(g, 100);
            f.colour = merge_colour(bright, image_blend, fx_random(g, 1));
            f.scale = 0.1 + fx_random(g, 0.15);
            f.alpha = 1;
            f.decay = 0.9;
            spawn_flare(g, f);
        }
        FlareDesc big;
        big.x = x;
        big.y = y;
        big.colour = image_blend;
        big.scale = 1;
        big.alpha = 0.5;
        big.decay = 0.9;
        spawn_flare(g, big);
        power_generator = true;
        update_power_grid(g);
    }
}

void basket_leveleditor::draw() {
    Game& g = game();
    flash *= 0.95;
    const double s = 1 + 0.1 * flash;
    const double sx = flash * (fx_random(g, 20) - 10), sy = flash * (fx_random(g, 20) - 10);
    g.draw().sprite_ext(sprite_index, image_index, x + sx, y + sy, s, s, image_angle, image_blend, image_alpha);
    draw_powerable_connections(*this);
}

// ---------------------------------------------------------------- path anchor

path_anchor::path_anchor() {
    connections_with_this_can_be_capped = false;
    power_may_flow_through = false;
    is_antenna = false;
    should_draw_wires = false;
}

void path_anchor::create() {
    sprite_index = placed_sprite(game(), "path_tool");
    image_speed = 0;
    image_index = 0;
}

void path_anchor::user(int n) {
    // 15, the registration, is done by the play load, which lays every path from the placed
    // points in file order.
    if (n != 2 || power_generator) return;
    power_generator = true;
    power_may_flow_through = true;
    update_power_grid(game());
}

void path_anchor::draw() {
    Game& g = game();
    g.draw().sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                        image_alpha);
}

// ---------------------------------------------------------------- anchor

anchor::anchor() {
    connections_with_this_can_be_capped = false;
    is_antenna = false;
}

void anchor::create() {
    sprite_index = placed_sprite(game(), "anchor");
    image_speed = 0;
    alarm[0] = 1;
    alarm[1] = 5;
}

void anchor::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        should_draw_wires = visible;
        return;
    }
    if (n != 1) return;
    const bool mini = minimalist(g);
    const uint32_t snail = styler_col(g, &levelstyler::col_snail, white);
    const uint32_t lit = mini ? styler_col(g, &levelstyler::col_smiley_1, white) : merge_colour(snail, white, 0.7);
    const uint32_t unlit = mini ? merge_colour(styler_col(g, &levelstyler::col_smiley_1, white),
                                               styler_col(g, &levelstyler::col_back_in_darkness, 0), 0.5)
                                : snail;
    uint32_t col = snail;
    for (powerable_parent* o : links()) {
        const bool corrupt = corrupted || o->corrupted;
        const bool on = !corrupt && ((powered && passes_power()) || (o->powered && o->passes_power()));
        if (corrupt) {
            col = styler_col(g, &levelstyler::col_currupted_antenna, 0x0000FF);
            break;
        }
        if (on) {
            col = lit;
            break;
        }
        col = unlit;
    }
    image_blend = col;
    // The colour is a look only: its timing draws on the effects generator.
    alarm[1] = 30 + static_cast<int>(std::lround(g.fx_rng.random(30)));
}

void anchor::draw() {
    if (!visible) return;
    game().draw().sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                             image_alpha);
    if (should_draw_wires) draw_powerable_connections(*this);
}

// ---------------------------------------------------------------- powered door

door_leveleditor::door_leveleditor() {
    power_may_flow_through = false;
    is_antenna = false;
    connections_with_this_can_be_capped = false;
    solid = true;
}

void door_leveleditor::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_lvled_door");
    image_speed = 0;
    image_blend = col_doors(g);
    alarm[0] = 1;
    alarm[1] = 1;
}

void door_leveleditor::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        const double a = image_angle * draw_detail::deg;
        xoffset = 30 * std::cos(a) - 25 * std::sin(a);
        yoffset = -30 * std::sin(a) - 25 * std::cos(a);
        sprite_index = g.sprites.find(glass != 0 ? "spr_lvled_door_glass" : "spr_lvled_door");
        opening = invert != 0;
        power_may_flow_through = invert != 0;
        started_ = true;
        return;
    }
    if (n != 1) return;
    if ((invert == 0 && !opening) || (invert != 0 && opening)) image_blend = col_doors(g);
    alarm[1] = static_cast<int>(std::lround(15 + g.fx_rng.random(15)));
}

void door_leveleditor::kill_caught_snail() {
    Game& g = game();
    player* p = find_player(g);
    if (!p || !snail_alive(*p) || image_yscale <= 0) return;
    if (place_meeting(x, y, g.kinds.id_of<player>())) player_death(*p, 0, 0);
}

void door_leveleditor::slam() {
    Game& g = game();
    power_may_flow_through = invert != 0;
    const bool wet = underwater_global(g);
    play_fx(g, "snd_power_door_slam", wet ? 0.4 : 0.5, wet ? 0.5 : 1);
    shake = 1;
    power_feedback(g, 20, 0.75);
    image_yscale = yscale;
    opening = false;
    image_blend = invert != 0 ? white : col_doors(g);
    check_power_grid_cons(g);
    update_power_grid(g);
    kill_caught_snail();
}

void door_leveleditor::step() {
    Game& g = game();
    opening_sound_target = 0;
    if (started_) {
        const bool f = invert != 0 ? !powered : powered;
        if (f) {
            if (image_yscale > 0) {
                opening = true;
                image_blend = merge_colour(image_blend, invert != 0 ? col_doors(g) : white, 0.2);
                double s = image_yscale - door_speed;
                // Repeated steps leave a rounding rest; a door of whole steps opens in that many frames.
                if (s < 1e-9) s = 0;
                image_yscale = s;
                power_feedback(g, 5, 0.2);
                opening_sound_target = 1;
            } else {
                image_yscale = 0;
                const bool pass = invert == 0;
                if (power_may_flow_through != pass) {
                    power_may_flow_through = pass;
                    update_power_grid(g);
                }
            }
        } else if (image_yscale != yscale) {
            slam();
        }
    }
    if (opening_sound_vol < opening_sound_target) opening_sound_vol = std::min(opening_sound_target, opening_sound_vol + 0.1);
    else opening_sound_vol = std::max(opening_sound_target, opening_sound_vol - 0.1);
    if (opening_sound_vol < 1e-9) opening_sound_vol = 0;
    AudioDevice* dev = g.sounds().device();
    if (opening_sound_vol > 0) {
        if (!(dev && opening_sound >= 0 && dev->is_playing(opening_sound)))
            opening_sound = play_fx(g, "snd_door_slide", 0, 1, true);
        audio_sound_gain_fx(g, opening_sound, 0.4 * opening_sound_vol, 0);
        const double base = underwater_global(g) ? 0.3 : 0.5;
        audio_sound_pitch(g, opening_sound, base + 0.5 / (image_yscale + 6));
    } else if (opening_sound != -1) {
        stop_voice(g, opening_sound);
        opening_sound = -1;
    }
}

void door_leveleditor::reset() {
    Game& g = game();
    if (invert != 0) {
        image_yscale = 0;
        image_blend = col_doors(g);
        opening = true;
        power_may_flow_through = true;
        return;
    }
    if (image_yscale != yscale) {
        AudioDevice* dev = g.sounds().device();
        (void)dev;
        play_fx(g, "snd_power_door_slam", 0.5, 1);
        power_feedback(g, 20, 0.75);
        shake = 1;
        image_yscale = yscale;
        kill_caught_snail();
    }
    image_blend = col_doors(g);
    power_may_flow_through = false;
    opening = false;
    powered = false;
}

void door_leveleditor::clean_up() {
    if (opening_sound != -1) stop_voice(game(), opening_sound);
    opening_sound = -1;
    powerable_parent::clean_up();
}

void door_leveleditor::draw() {
    Game& g = game();
    Draw& d = g.draw();
    shake *= 0.95;
    const double ox = x + fx_range(g, -10, 10) * shake, oy = y + fx_range(g, -10, 10) * shake;
    const uint32_t col = merge_colour(image_blend, white, std::min(1.0, shake));
    if (image_yscale > 0) d.sprite_ext(sprite_index, 0, ox, oy, image_xscale, image_yscale, image_angle, col, image_alpha);
    const SpriteId top = g.sprites.find("spr_power_door_top");
    d.sprite_ext(top, 0, ox, oy, 1, 1, image_angle, col, 1);
    if (image_yscale > 0) {
        const double a = (image_angle - 90) * draw_detail::deg;
        d.sprite_ext(top, 0, ox + std::cos(a) * image_yscale * 60, oy - std::sin(a) * image_yscale * 60, 1, -1,
                     image_angle, col, 1);
    }
    draw_powerable_connections(*this);
}

// ---------------------------------------------------------------- registration

void register_level_objects(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<lt_zoom_trigger, lvledtior_trigger_parent>("lt_zoom_trigger");
    k.field("zoom", &lt_zoom_trigger::zoom);
    k.field("cam_off_x", &lt_zoom_trigger::cam_off_x);
    k.field("cam_off_y", &lt_zoom_trigger::cam_off_y);
    k.field("cam_speed", &lt_zoom_trigger::cam_speed);
    k.field("cam_zoom_speed", &lt_zoom_trigger::cam_zoom_speed);
    k.field("cam_lock_x", &lt_zoom_trigger::cam_lock_x);
    k.field("cam_lock_y", &lt_zoom_trigger::cam_lock_y);
    k.field("cam_angle_target", &lt_zoom_trigger::cam_angle_target);
    k.add<lt_action_trigger, lvledtior_trigger_parent>("lt_action_trigger");
    k.field("enabled", &lt_action_trigger::enabled);
    k.field("interval", &lt_action_trigger::interval);
    k.field("spd", &lt_action_trigger::spd);
    k.field("generous", &lt_action_trigger::generous);
    k.field("left_weight", &lt_action_trigger::left_weight);
    k.field("right_weight", &lt_action_trigger::right_weight);
    k.field("jump_weight", &lt_action_trigger::jump_weight);
    k.add<lt_music_trigger, lvledtior_trigger_parent>("lt_music_trigger");
    k.field("music_to_change", &lt_music_trigger::music_to_change);
    k.field("music_to_pitch", &lt_music_trigger::music_to_pitch);
    k.add<lvledtior_trigger_powerable, powerable_parent>("lvledtior_trigger_powerable");
    k.field("player_is_in_trigger", &lvledtior_trigger_powerable::player_is_in_trigger);
    k.field("doPlayerCollisions", &lvledtior_trigger_powerable::doPlayerCollisions);
    k.field("doPathCollisions", &lvledtior_trigger_powerable::doPathCollisions);
    k.field("doBallCollisions", &lvledtior_trigger_powerable::doBallCollisions);
    k.field("doPredictCollisions", &lvledtior_trigger_powerable::doPredictCollisions);
    k.field("stopwhenexit", &lvledtior_trigger_powerable::stopwhenexit);
    k.add<fuse_editor, powerable_parent>("fuse_editor");
    k.field("invert", &fuse_editor::invert);
    k.field("active", &fuse_editor::active);
    k.add<basket_leveleditor, powerable_parent>("basket_leveleditor");
    k.field("droprange", &basket_leveleditor::droprange);
    k.field("flash", &basket_leveleditor::flash);
    k.add<path_anchor, powerable_parent>("path_anchor");
    k.field("path_id", &path_anchor::path_id);
    k.field("index", &path_anchor::index);
    k.add<anchor, powerable_parent>("anchor");
    k.add<door_leveleditor, powerable_parent>("door_leveleditor");
    k.field("yscale", &door_leveleditor::yscale);
    k.field("door_speed", &door_leveleditor::door_speed);
    k.field("glass", &door_leveleditor::glass);
    k.field("invert", &door_leveleditor::invert);
    k.field("opening", &door_leveleditor::opening);
    power_grid_hooks(g).reset_editor_doors = [](Game& game) {
        game.each<door_leveleditor>([](door_leveleditor& d) { d.reset(); });
    };
    register_level_goals(g);
}

}  // namespace vk
