// Exploration points and smiley coins: the collectibles of the campaign and of editor levels.
#include "world/collectibles.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/maths.hpp"
#include "core/progress_globals.hpp"
#include "core/progress_hooks.hpp"
#include "core/save_game.hpp"
#include "elements/power_wires.hpp"
#include "loca/loca.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/sounds.hpp"
#include "runtime/sprites.hpp"
#include "runtime/synth.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "voice/voice_player.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;

constexpr double two_pi = 6.283185307179586;
constexpr uint32_t white = 0xFFFFFF;

// The match is exact and scans the whole list, which is short enough for that; touch uses it to
// keep each name in the save once.
bool has_name(const Globals& gl, const std::string& n) {
    return std::find(gl.save_collected_exploration_points.begin(), gl.save_collected_exploration_points.end(), n) !=
           gl.save_collected_exploration_points.end();
}

// The member pointer lets one function serve every styler colour; the fallback is used when the
// room has no styler.
uint32_t styler_or(Game& g, uint32_t levelstyler::*field, uint32_t fallback) {
    if (const levelstyler* s = find_levelstyler(g)) return s->*field;
    return fallback;
}

// ---- sprites (white and greys, tinted by the instance's colour) ----



// A cut gem with a highlight: the exploration point.
void paint_point(Canvas& c, int) {
    c.triangle(32, 4, 58, 26, 6, 26, grey(235));
    c.triangle(6, 26, 58, 26, 32, 62, grey(190));
    c.triangle(32, 4, 44, 26, 20, 26, grey(255));
    c.triangle(20, 26, 44, 26, 32, 62, grey(225));
    c.line(6, 26, 58, 26, 2, grey(150));
    c.circle(24, 16, 3, grey(255));
}

// A round smiling face.
void paint_coin(Canvas& c, int) {
    c.circle(24, 24, 22, grey(255));
    c.ring(24, 24, 22, 3, grey(200));
    c.circle(17, 19, 3.5f, grey(60));
    c.circle(31, 19, 3.5f, grey(60));
    c.line(14, 29, 24, 36, 3, grey(60));
    c.line(24, 36, 34, 29, 3, grey(60));
}

// A post with a display box on top and the wire socket at its foot.
void paint_counter(Canvas& c, int) {
    c.round_rect(2, 2, 134, 46, 8, grey(150));
    c.round_rect(6, 6, 130, 42, 6, grey(60));
    c.rect(62, 46, 74, 94, grey(200));
    c.circle(68, 100, 9, grey(235));
}

// ---- sounds ----

using Samples = std::vector<double>;


// A decaying tone from f0 to f1 (Hz), with a touch of its octave.
void add_tone(Samples& s, double t0, double dur, double f0, double f1, double amp, double decay) {
    // Start and length are turned into sample counts. The loop also stops at the end of the
    // buffer, so a tone that is too long is cut off instead of writing past it.
    const size_t a = static_cast<size_t>(t0 * synth_rate), n = static_cast<size_t>(dur * synth_rate);
    double ph = 0;
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / synth_rate, k = t / dur;
        // The phase is summed up sample by sample, so the pitch can slide without clicks. For a
        // slide from 660 to 990 Hz the frequency halfway is 825.
        ph += two_pi * (f0 + (f1 - f0) * k) / synth_rate;
        // Adds to what is already there, which lets the callers below overlap several notes in one
        // buffer.
        s[a + i] += amp * std::exp(-decay * t) * (std::sin(ph) + 0.3 * std::sin(2 * ph));
    }
}

Pcm boink(double f0, double f1) {
    Samples s(static_cast<size_t>(0.18 * synth_rate), 0.0);
    // A decay of 22 leaves about 2 percent of the level after 0.18 s, so the sound ends without an
    // audible cut.
    add_tone(s, 0, 0.18, f0, f1, 1, 22);
    return samples_to_pcm(std::move(s));
}

// A bright chime of rising notes.
Pcm collect_chime() {
    Samples s(static_cast<size_t>(1.1 * synth_rate), 0.0);
    const double notes[] = {784, 988, 1175, 1568};
    // Notes start 0.07 s apart and each is shortened by its own delay, so all end with the buffer:
    // the last starts at 0.21 s and lasts 0.89 s.
    for (int i = 0; i < 4; ++i) add_tone(s, i * 0.07, 1.1 - i * 0.07, notes[i], notes[i], 0.7, 4);
    return samples_to_pcm(std::move(s));
}

// A short rising arpeggio ending on the root (Hz).
Pcm level_up(double root) {
    Samples s(static_cast<size_t>(0.7 * synth_rate), 0.0);
    const double steps[] = {1.0, 1.25, 1.5, 2.0};
    // The steps are a major chord closed by the octave: a root of 880 gives 880, 1100, 1320 and
    // 1760 Hz.
    for (int i = 0; i < 4; ++i) add_tone(s, i * 0.06, 0.7 - i * 0.06, root * steps[i], root * steps[i], 0.6, 6);
    return samples_to_pcm(std::move(s));
}

// The order is the order of play, and it must match `roots` in register_collectibles, which pairs
// the two by index.
constexpr const char* level_up_sounds[] = {"snd_level_up_D", "snd_level_up_A", "snd_level_up_B", "snd_level_up_C"};

}  // namespace

// ---------------------------------------------------------------- exploration points

exploration_point::exploration_point() {
    // Hidden until alarm 0 has chosen the look, so the point does not flash up in the wrong one.
    // `collectable` is false until then too, so an early touch is ignored.
    visible = false;
    depth = -10;
}

void exploration_point::create() {
    sprite_index = game().sprites.find("spr_exploration_point");
    image_speed = 0;
    // Waiting a frame lets a `name` that is set after creation count when the save is searched.
    alarm[0] = 1;
}

bool exploration_point::known() const { return has_name(progress_globals(game()), name); }

void exploration_point::on_alarm(int n) {
    Game& g = game();
    // Runs at creation and again after a touch. By the second run touch has put the name in the
    // save, so the point takes the dim look of a known one.
    if (n == 0) {
        visible = true;
        if (known()) {
            collectable = false;
            image_alpha = 0.5;
            image_blend = 0x646464;
        } else {
            collectable = true;
            image_alpha = 1;
            image_blend = styler_or(g, &levelstyler::col_exploration_point, 0x40D0FF);
        }
    } else if (n == 1) {
        if (!can_trigger_squid_vl) return;
        // The short random line is only the substitute for when the first call reports that it
        // played nothing.
        if (!aivl_play(g, "collect_explo_point_first", 3)) aivl_play_random_short(g, "collect_explo_point", 2, 3);
    }
}

// Held at 0 once collected, which freezes the bob and the tilt.
void exploration_point::step() { time = collectable ? time + 1 : 0; }

// Called by the collision rule while the snail overlaps, so `collectable` is cleared at once to
// make a longer overlap count one time. The alarms then bring the dim look and the comment.
void exploration_point::touch(Instance&) {
    if (!collectable) return;
    Game& g = game();
    Globals& gl = progress_globals(g);
    collectable = false;
    alarm[0] = 1;
    alarm[1] = 60;
    // Needed besides `collectable`: two points with the same name may both be on show, and the
    // second must not raise the total again.
    if (!has_name(gl, name)) {
        // The hub is reached by name and may be absent, in which case nothing is raised. Its total
        // moves together with the saved list so that the two agree.
        each_named(g, "level_selection", [](Instance& hub) {
            set_field(hub, "collected_exploration_points", field_real(hub, "collected_exploration_points") + 1);
        });
        gl.save_collected_exploration_points.push_back(name);
        const size_t n = gl.save_collected_exploration_points.size();
        // Testing with >= instead of == reports the lower goals again at each new name, so a save
        // that is already past one still gets it: 31 names report the first two.
        if (n >= 15) set_achievement(g, "EXPLORATION_POINTS_1");
        if (n >= 30) set_achievement(g, "EXPLORATION_POINTS_2");
        if (n >= 46) set_achievement(g, "EXPLORATION_POINTS_3");
        // Comes after the push, so the file written holds the new name.
        save_game(g);
    }
    // Everything below is cosmetic.
    exploration_point_burst(g, x, y, image_blend);
}

void exploration_point::draw_point(double alpha) {
    Game& g = game();
    // The two speeds differ slightly, so height and tilt drift apart and the motion does not look
    // like a short loop.
    const double bob = sin_fast_plus(time * 0.05) * 13, tilt = sin_fast_plus(time * 0.043) * 3;
    g.draw().sprite_ext(sprite_index, image_index, x, y + bob, image_xscale, image_yscale, image_angle + tilt,
                        image_blend, alpha);
}

void exploration_point::draw() {
    Game& g = game();
    draw_point(image_alpha);
    if (!collectable) return;
    const SpriteId flare = g.sprites.find("spr_flare");
    // Repeats the bob of draw_point; change both together or the glow leaves the gem.
    if (flare != no_sprite)
        g.draw().sprite_ext(flare, 0, x, y + sin_fast_plus(time * 0.05) * 13, 0.6, 0.6, 0, image_blend, 0.1);
}

exploration_point_ranged::exploration_point_ranged() { can_trigger_squid_vl = false; }

double exploration_point_ranged::visibility(double distance) const {
    // With a range of 400 the factor is 0 at 400 px, 0.5 at 350 and 1 from 300 inwards; the clamp
    // holds it there on both sides.
    return std::clamp((range - distance) / 100, 0.0, 1.0);
}

void exploration_point_ranged::draw() {
    // A collected point ignores the distance and shows its dim look from anywhere.
    if (!collectable) {
        draw_point(image_alpha);
        return;
    }
    const player* p = find_player(game());
    // Without a snail the distance is taken as `range`, which gives a factor of 0 and hides the
    // point.
    const double dist = p ? std::hypot(p->x - x, p->y - y) : range;
    const double a = image_alpha * visibility(dist);
    if (a > 0) draw_point(a);
}

// ---------------------------------------------------------------- smiley coins

smiley_collectable_coin::smiley_collectable_coin() { depth = -5; }

void smiley_collectable_coin::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_smiley_coin");
    image_speed = 0;
    // Random starting times keep neighbouring coins from bobbing and swinging in step.
    time1 = fx_random(g, 1000);
    time2 = fx_random(g, 1000);
    size = 0.7 + fx_random(g, 0.1);
    alarm[0] = 1;
}

void smiley_collectable_coin::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        image_blend = merge_colour(styler_or(g, &levelstyler::col_smiley_1, 0xFFE040),
                                   styler_or(g, &levelstyler::col_smiley_2, 0xFF9020), fx_random(g, 1));
        // Counted a frame after creation, when the other coins of the room exist as well.
        max_smilies = g.count(kind());
    } else if (n == 1 && collecting) {
        arrive();
    }
}

void smiley_collectable_coin::touch(Instance&) {
    // `collected` stays true after landing, so the coin cannot count twice in one attempt.
    if (collecting || collected) return;
    Game& g = game();
    collecting = collected = true;
    alarm[1] = 10;
    play_fx(g, "snd_smiley_boink", 0.5, 1.5 + fx_random(g, 0.5));
    g.each<smiley_counter>([](smiley_counter& c) { c.self_flash = 0.2; });
    // Counts at the touch and not at the landing, so a counter may turn on while the coin is still
    // in flight.
    if (player* p = find_player(g)) p->collected_smilies += 1;
}

void smiley_collectable_coin::arrive() {
    Game& g = game();
    // The coin is parked far off instead of destroyed, so that a reset can bring back the same
    // instance and counts of this kind still include it.
    x = -1000;
    y = -1000;
    collecting = false;
    // Disarms the flight limit, so a coin that landed by itself does not arrive a second time.
    alarm[1] = -1;
    const player* p = find_player(g);
    // With no snail or a maximum of 0 the share is 1, which also avoids dividing by zero. The last
    // argument of the sound climbs from 0.5 towards 1.5 as the room's coins are gathered.
    const double share = p && p->max_smilies > 0 ? p->collected_smilies / p->max_smilies : 1;
    play_fx(g, "snd_smiley_arrive", 0.8, 0.5 + share);
}

void smiley_collectable_coin::step() {
    time1 += 1;
    time2 += 1;
    if (!collecting) return;
    const player* p = find_player(game());
    if (!p) return;
    // Halves the gap each step: 100 px becomes 50, 25, 12.5, 6.25 and 3.125, which is under 4, so
    // the coin lands in the fifth step. A fast snail can keep the gap open; alarm 1 then ends the
    // flight.
    x += (p->x - x) / 2;
    y += (p->y - y) / 2;
    if (std::hypot(p->x - x, p->y - y) < 4) arrive();
}

void smiley_collectable_coin::draw() {
    if (collected && !collecting) return;
    game().draw().sprite_ext(sprite_index, 0, x, y + std::sin(time1 / 120) * 10, size, size,
                             std::sin(time2 / 50) * 30, collecting ? white : image_blend, image_alpha);
}

// ---------------------------------------------------------------- smiley counter

smiley_counter::smiley_counter() { depth = 10; }

void smiley_counter::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_smiley_counter");
    image_speed = 0;
    is_antenna = false;
    connections_with_this_can_be_capped = false;
    power_may_flow_through = false;
    // The socket is painted at y = 100 and the sprite's origin is at 34, so the wires attach 66 px
    // below the origin. Move them together.
    yoffset = 66;
    alarm[0] = 1;
    // Later than the coins' own alarm 0, which counts them in the first frame.
    alarm[1] = 3;
    user(0);
}

void smiley_counter::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        // The wires take their colours from the grid's own look; only the body is tinted here.
        image_blend = styler_or(g, &levelstyler::col_snail, SnailPalette{}.col_snail);
        // The random wait spreads the colour lookups of several counters over different frames.
        alarm[0] = 30 + static_cast<int>(fx_random(g, 30));
    } else if (n == 1) {
        // Only ever lowers the goal: 10 with six coins becomes 6. With no coins it becomes 0,
        // which step takes as reached at once.
        if (const player* p = find_player(g); p && smiley_goal > p->max_smilies) smiley_goal = p->max_smilies;
    }
}

void smiley_counter::user(int n) {
    // Clearing `activated` lets step fire again when the goal is met anew; the lowered goal is
    // kept.
    if (n == 1) {
        power_generator = false;
        activated = false;
    }
}

void smiley_counter::step() {
    Game& g = game();
    // Placed before the return so that the flash also fades on a counter that is already on; after
    // ten steps about 35 percent is left.
    self_flash *= 0.9;
    player* p = find_player(g);
    if (!p || activated || p->collected_smilies < smiley_goal) return;
    activated = true;
    power_generator = true;
    self_flash = 1;
    // The number of counters already turned on lives in the snail, so successive counters play
    // successive sounds and the fifth starts over. The 4 must match the length of
    // `level_up_sounds`.
    const int k = static_cast<int>(p->smilie_counters_played) % 4;
    play_fx(g, level_up_sounds[k], 1, 1);
    p->smilie_counters_played += 1;
    // Must follow the change of `power_generator`, or the grid would be worked out from the old
    // state.
    update_power_grid(g);
}

void smiley_counter::draw() {
    Game& g = game();
    Draw& d = g.draw();
    d.sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, merge_colour(image_blend, white, self_flash),
                 image_alpha);
    if (const player* p = find_player(g)) {
        d.set_font(d.default_font());
        d.set_colour(white);
        d.set_alpha(1);
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        const std::string t = format_real(p->collected_smilies) + "/" + format_real(smiley_goal);
        // The display box is centred at y = 24 in the sprite and the origin is at 34, hence the 10
        // px upwards.
        draw_text_in_box(g, t, 126, 34, 1, -1, x, y - 10, false);
        d.set_halign(HAlign::left);
        d.set_valign(VAlign::top);
    }
    // Outside the test for the snail, so the wires are drawn even when there is no number to show.
    draw_powerable_connections(*this);
}

// ---------------------------------------------------------------- the extra points

void add_exploration_pints_that_are_not_in_main_levels(Game& g, int& available, int& collected) {
    // Both totals are added to and not reset, so the caller must have set them beforehand.
    const Globals& gl = progress_globals(g);
    for (const char* n : extra_exploration_points) {
        available += 1;
        if (has_name(gl, n)) collected += 1;
    }
}

void register_collectibles(Game& g) {
    g.sprites.add([] {
        SpriteDef d = sprite("spr_exploration_point", 64, 66, 32, 33);
        d.mask = MaskShape::ellipse;
        d.paint = paint_point;
        return d;
    }());
    g.sprites.add([] {
        SpriteDef d = sprite("spr_smiley_coin", 48, 48, 24, 24);
        d.mask = MaskShape::ellipse;
        d.paint = paint_coin;
        return d;
    }());
    g.sprites.add([] {
        SpriteDef d = sprite("spr_smiley_counter", 136, 110, 68, 34);
        d.paint = paint_counter;
        return d;
    }());
    Sounds& s = g.sounds();
    s.add_generated("snd_exploration_point", collect_chime);
    s.add_generated("snd_smiley_boink", [] { return boink(660, 990); });
    s.add_generated("snd_smiley_arrive", [] { return boink(520, 520); });
    const double roots[] = {587.33, 880.0, 987.77, 523.25};  // D, A, B, C
    for (int i = 0; i < 4; ++i) {
        const double r = roots[i];
        // The lambda copies `r`, as the loop variable is gone if the sound is generated later.
        s.add_generated(level_up_sounds[i], [r] { return level_up(r); });
    }

    auto& k = g.kinds;
    k.add<exploration_point>("exploration_point");
    k.field("name", &exploration_point::name);
    k.field("collectable", &exploration_point::collectable);
    k.field("can_trigger_squid_vl", &exploration_point::can_trigger_squid_vl);
    k.field("time", &exploration_point::time);
    // The parent matters: the collision rule below names only `exploration_point`, and the ranged
    // kind depends on it through this link.
    k.add<exploration_point_ranged, exploration_point>("exploration_point_ranged");
    k.field("range", &exploration_point_ranged::range);
    k.add<smiley_collectable_coin>("smiley_collectable_coin");
    k.field("collecting", &smiley_collectable_coin::collecting);
    k.field("collected", &smiley_collectable_coin::collected);
    k.field("max_smilies", &smiley_collectable_coin::max_smilies);
    k.add<smiley_counter, powerable_parent>("smiley_counter");
    k.field("smiley_goal", &smiley_counter::smiley_goal);
    k.field("activated", &smiley_counter::activated);
    k.field("self_flash", &smiley_counter::self_flash);
    // The player kind must be registered before this runs; otherwise no rule is added and touching
    // a point or a coin does nothing.
    if (KindId pk = k.id_of<player>(); pk != no_kind) {
        k.on_collision(k.id_of<exploration_point>(), pk,
                       [](Instance& e, Instance& p) { static_cast<exploration_point&>(e).touch(p); });
        k.on_collision(k.id_of<smiley_collectable_coin>(), pk,
                       [](Instance& c, Instance& p) { static_cast<smiley_collectable_coin&>(c).touch(p); });
    }
}

}  // namespace vk
