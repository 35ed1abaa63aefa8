#include "player/player_death.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/save_game.hpp"
#include "core/auto_difficulty.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/maths.hpp"
#include "core/progress_globals.hpp"
#include "core/progress_hooks.hpp"
#include "core/seams.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "player/snaili_eye.hpp"
#include "runtime/draw.hpp"
#include "styling/effects.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

// True when the room's name is not among the "!"-separated names in which the popup's offer was
// taken (`src_check_easter_eggs_draw`).
bool src_check_easter_eggs_draw(const std::string& rooms, const std::string& name) {
    for (const std::string& r : string_split_keep_empty(rooms, "!"))
        if (r == name) return false;
    return true;
}

// The death fragments: `fx_death` gibs (styling's effect objects), which bounce through the
// collision grid, pushed along the death's direction and power.
void death_gibs(Game& g, player& p) {
    static constexpr int counts[4] = {0, 5, 25, 25};
    const int detail = std::clamp(g.state<Globals>().setting_visual_details, 0, 3);
    fx_death_burst(g, p.x, p.y, counts[detail], p.death_direction, p.death_power, p.hspeed);
}

}  // namespace

void player_death(Game& g, double direction_deg, double power) {
    if (player* p = find_player(g)) player_death(*p, direction_deg, power);
}

void player_death(player& p, double direction_deg, double power) {
    Game& g = p.game();
    Globals& gl = g.state<Globals>();
    // 1. and 2.
    if (gl.language_testing_mode) return;
    p.death_direction = direction_deg;
    p.death_power = power;
    if (p.victory >= 0 || p.dead >= 0) return;
    // 3.
    gl.deaths_per_second += 1;
    // 4. Worn hats fly off.
    each_named(g, "hat_parent", [&g, direction_deg](Instance& hat) {
        if (field_bool(hat, "dead")) return;
        set_field(hat, "dead", true);
        double a = (direction_deg + fx_range(g, -40, 40)) * deg, s = fx_range(g, 13, 19);
        set_field(hat, "xspeed", std::cos(a) * s);
        set_field(hat, "yspeed", -std::sin(a) * s);
    });
    // 5.
    p.dead = 0;
    // 6. The death particles take the palette's death colour.
    const SnailPalette pal = snail_palette(g);
    const uint32_t half = merge_colour(pal.col_snail_death, 0xFFFFFF, 0.5);
    SnailParticles& sp = snail_particles(g);
    g.particles().type_colour_mix(sp.part_type_playerSparks, pal.col_snail_death, half);
    g.particles().type_colour1(sp.part_type_deathBounce, half);
    // 7.
    for (int n = 1; n <= 2; ++n)
        if (snaili_eye* e = p.eye(n)) e->user(0);
    // 8. Counting: this life's play time is booked before the difficulty is asked for.
    gl.save_deaths += 1;
    const RoomId room = g.room();
    const auto life = static_cast<int64_t>(p.active_time) + 40;
    level_dat_add_deaths(g, room, 1);
    level_dat_add_playtime(g, room, life);
    autodiff_book_attempt(g, room, life);
    // 9.
    const bool lowered = auto_difficulty_after_death(g, room);
    // 10.
    vibrate_connected_pads(g, gl.setting_gamepad_rumble, gl.setting_gamepad_rumble);
    // 11.
    if (Instance* st = first_named(g, "levelstyler"); st && field_bool(*st, "glitchy")) glitch(g, 2);
    // 12.
    each_named(g, "d_button_prompt", [](Instance& i) { i.hspeed = i.vspeed = 0; });
    each_named(g, "d_main", [](Instance& i) { set_field(i, "paused", true); });
    // 13.
    gl.last_death_pos_x = p.x;
    gl.last_death_pos_y = p.y;
    // 14. Now and then a squeak.
    const bool wet = underwater_global(g);
    if (fx_random(g, 1) < 0.5) {
        stop_voice(g, p.snail_voice_sound);
        p.snail_voice_sound = play_fx(g, wet ? "snd_splash" : "snd_beep", wet ? 0.5 : 0.2, fx_range(g, 0.48, 0.68));
    }
    // 15.
    gl.screenshake = 75;
    // 16. The death total rises from the spot (save_deaths is already counted).
    create_named(g, "flickering_death_count", p.x, p.y, "Spots");
    // 17.
    death_gibs(g, p);
    // 18. Flashes.
    if (Instance* l = create_named(g, "fx_lightning", p.x, p.y, "Fx")) set_field(*l, "life", 1.0);
    if (Instance* l = create_named(g, "fx_lightning", p.x, p.y, "Fx")) {
        set_field(*l, "life", 0.5);
        l->image_xscale = l->image_yscale = 1.5;
    }
    const struct {
        uint32_t colour;
        double scale, alpha, decay;
    } flares[3] = {{half, 2, 0.3, 0.9}, {half, 0.35, 2, 0.95}, {0xFFFFFF, 0.15, 20, 0.9}};
    for (const auto& f : flares) {
        FlareDesc s;
        s.x = p.x;
        s.y = p.y;
        s.colour = f.colour;
        s.scale = f.scale;
        s.alpha = f.alpha;
        s.decay = f.decay;
        spawn_flare(g, s);
    }
    // 19.
    p.visible = false;
    if (wet) {
        play_fx(g, "snd_death_burst", 1, fx_range(g, 0.9, 1.1) * 0.8);
        play_fx(g, "snd_death_burst", 1, fx_range(g, 1.9, 2.1) * 0.8);
    } else {
        play_fx(g, "snd_death_burst", 1, 1);
        play_fx(g, "snd_death_burst", 1, 2);
    }
    // 20. The comment sees the death spots without this death.
    voice_lines(g).aivl_event_death(g);
    if (gl.last_death_by != death_by_self_destruct && gl.last_death_by != death_by_race_lost &&
        gl.last_death_by != death_by_core_lost && p.active_time > 150) {
        gl.last_deaths_position.push_back(p.x);
        gl.last_deaths_position.push_back(p.y);
        if (gl.last_deaths_position.size() > 10)
            gl.last_deaths_position.erase(gl.last_deaths_position.begin(), gl.last_deaths_position.begin() + 2);
    }
    // 21.
    save_game(g);
    add_stats(g, "deaths", 1);
    if (gl.save_deaths >= 100) set_achievement(g, "HUNDRET_DEATHS");
    if (gl.save_deaths >= 1000) set_achievement(g, "THOUSAND_DEATHS");
    // 22. The many-deaths counter. A counted death past the threshold while a popup is open (a
    // hazard reaching the idle snail) opens another over it; one press answers both.
    if (!gl.deathCountDisable && src_check_easter_eggs_draw(gl.easter_eggs_dialog_draw_level, g.room_name()) &&
        !lowered) {
        gl.deathCountInLevel += 1;
        g.log("KTDEFINE DEBUG::Death Count(" + std::to_string(gl.deathCountInLevel) + ")");
        static constexpr int thresholds[4] = {15, 20, 30, 40};
        int threshold = thresholds[std::clamp(progress_globals(g).save_difficulty, 0, 3)];
        if (gl.deathCountInLevel >= threshold) create_named_depth(g, "easter_eggs_dialog", p.x, p.y, 150);
    }
}

void death_feedback_for_obj(Instance& killer) {
    Game& g = killer.game();
    auto* f = static_cast<death_feedback*>(create_named(g, "death_feedback", killer.x, killer.y, "Spots"));
    if (!f) return;
    f->sprite_index = killer.sprite_index.get();
    f->image_index = killer.image_index;
    f->image_angle = killer.image_angle.get();
    f->image_xscale = killer.image_xscale.get();
    f->image_yscale = killer.image_yscale.get();
    f->color = snail_palette(g).col_traps;
}

// ---------------------------------------------------------------- death_feedback

void death_feedback::create() {
    image_speed = 0;
    image_alpha = 20;
    color = 0xFFFFFF;
    time = 0;
    // It flashes where the killer stands; it never collides.
    mask_index.set_quietly(no_sprite);
}

void death_feedback::step() {
    time += 1;
    const int m = static_cast<int>(time) % 8;
    image_blend = merge_colour(m >= 5 ? 0xFFFFFF : 0x000000, color, 0.3);
    image_alpha *= 0.8;
    if (image_alpha <= 0.01) instance_destroy();
}

// A flat silhouette in the blend colour: the sprite's alpha with the blend's colour. Compiled the
// first time it is asked for.
static ShaderId alpha_only_shader(Draw& d) {
    ShaderId s = d.shader_find("sh_alpha_only");
    if (s == 0)
        s = d.shader_compile("sh_alpha_only", "",
                             "in vec2 v_texcoord;\nin vec4 v_colour;\nuniform sampler2D u_texture;\n"
                             "out vec4 frag_colour;\nvoid main() {\n"
                             "    float a = texture(u_texture, v_texcoord).a * v_colour.a;\n"
                             "    if (a <= 0.0) discard;\n    frag_colour = vec4(v_colour.rgb, a);\n}\n");
    return s;
}

void death_feedback::draw() {
    if (sprite_index < 0) return;
    Draw& d = game().draw();
    const ShaderId s = alpha_only_shader(d);
    if (s != 0) d.shader_set(s);
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                 std::min(1.0, image_alpha));
    if (s != 0) d.shader_reset();
}

// ---------------------------------------------------------------- flickering_death_count

void flickering_death_count::create() {
    Game& g = game();
    image_angle = 20 - fx_random(g, 40);
    image_xscale = image_yscale = 0.75;
    tilt = 0.25 - fx_random(g, 0.5);
    vspeed = -3;
    mask_index.set_quietly(no_sprite);
}

void flickering_death_count::step() {
    // Drawn frame by frame: turned, grown, faded and slowed; gone once faded out. The flicker comes
    // from the cosmetic generator, chosen here so that drawing only reads it.
    Game& g = game();
    if (image_alpha <= 0.01) {
        instance_destroy();
        return;
    }
    image_angle += tilt;
    image_xscale += 0.01;
    image_yscale += 0.01;
    flicker_colour = merge_colour(snail_palette(g).col_snail, 0xFFFFFF, fx_random(g, 1));
    flicker_alpha = fx_random(g, 1);
    image_alpha *= 0.98;
    vspeed *= 0.97;
}

void flickering_death_count::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const int64_t deaths = g.state<Globals>().save_deaths;
    const double a = flicker_alpha * image_alpha;
    const uint32_t c = flicker_colour;
    d.set_font(d.default_font());
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    const std::string text = std::to_string(deaths);
    // The first death of a save stands upright and unscaled.
    if (deaths > 1) d.text_transformed_colour(x, y, text, image_xscale, image_yscale, image_angle, c, c, c, c, a);
    else d.text_transformed_colour(x, y, text, 1, 1, 0, c, c, c, c, a);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

// ---------------------------------------------------------------- spot

void spot::create() {
    image_angle = fx_random(game(), 360);
    image_alpha = 0.5;
    image_blend = 0xFFFFFF;
    sprite_index = game().sprites.find("spr_spot");
}

void register_death_kinds(Game& g) {
    g.kinds.add<death_feedback>("death_feedback");
    // Ready before the first death, whose frame would otherwise have the driver build it.
    g.draw().warm_after_first_frame({"sh_alpha_only", [&g] { return alpha_only_shader(g.draw()); }});
    g.kinds.field("color", &death_feedback::color);
    g.kinds.field("time", &death_feedback::time);
    g.kinds.add<flickering_death_count>("flickering_death_count");
    g.kinds.field("tilt", &flickering_death_count::tilt);
    g.kinds.add<spot>("spot");
    if (g.sprites.find("spr_spot") == no_sprite) {
        SpriteDef s;
        s.name = "spr_spot";
        s.width = s.height = 64;
        s.xorigin = s.yorigin = 32;
        s.paint = [](Canvas& c, int) {
            for (int r = 30; r > 0; r -= 2) c.circle(32, 32, static_cast<float>(r), rgba(255, 255, 255, 18));
        };
        g.sprites.add(s);
    }
}

}  // namespace vk
