// The water boss: the mother squid's chase along its path, its tentacle chains with their
// breaking and ink, the ink clouds and broken pieces, and its room's settings.
#include "minigames/water_boss.hpp"

#include <algorithm>
#include <cmath>

#include "ai/squid_face.hpp"
#include "core/globals.hpp"
#include "core/music.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/paths.hpp"
#include "styling/colour.hpp"
#include "styling/quality.hpp"
#include "styling/styling_globals.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

// Multiplying degrees by this gives radians, and dividing radians by it gives degrees.
constexpr double deg = 3.14159265358979323846 / 180;
constexpr uint32_t grey_8421504 = 0x808080;

double lerp(double a, double b, double t) { return a + (b - a) * t; }
// Screen y grows downward, so the y difference is negated to make angles run counterclockwise: a
// point straight above gives 90, one straight below gives -90.
double dir_to(double x1, double y1, double x2, double y2) { return std::atan2(-(y2 - y1), x2 - x1) / deg; }

// The row order is shared by the roots array, the per-step placement and emitting_roots, so moving
// a row changes which chain those indices mean. The angle turns only the root segment. The bend is
// added again at each further segment, so the first row points at 90 at its root and at 90 + 5 *
// 10 = 140 at its sixth segment, before any sway.
struct RootLayout {
    double angle, bend, yoffset;  // yoffset: px above the boss (negative below)
    bool vertical;                // the two unbreakable ones
};
// tentacle_up, tentacle_down, pretect_tentacle_up, pretect_tentacle_down, attack_tentacle_up,
// attack_tentacle_down, t_decoration_up, t_decoration_down
constexpr RootLayout root_layouts[8] = {{90, 10, 40, true},   {270, -10, -40, true}, {60, -30, -20, false},
                                    {-60, 30, 20, false}, {40, -15, -20, false}, {-40, 15, 20, false},
                                    {135, 10, -20, false}, {225, -10, 20, false}};
// The four that spurt ink from their stumps: pretect up/down and attack up/down.
constexpr int emitting_roots[4] = {4, 5, 2, 3};

void remove_shot(Instance& shot) {
    if (auto* s = dynamic_cast<sh_projectile*>(&shot)) s->remove_with_hit();
    else shot.instance_destroy();
}

// Both fields must read -1: a snail that is dying or has already won does not count.
bool player_alive_not_winning(Game& g) {
    player* p = find_player(g);
    return p && p->dead == -1 && p->victory == -1;
}

// The room's boss fight: the snail faces right and Squid opens with the chase's line.
constexpr const char* boss_room = "C_14_underw_boss_fight";

// The boss's path along the tunnel's floor, from its start at the left to the end of the level.
const std::vector<PathPoint> boss_room_path = {
    {360, 930, 100},  {1600, 930, 100}, {2300, 900, 100}, {3100, 900, 100}, {3800, 950, 100},
    {4600, 950, 100}, {5300, 910, 100}, {6100, 910, 100}, {6700, 940, 100}, {7500, 940, 100},
    {8200, 910, 100}, {9100, 930, 100},
};

}  // namespace

// Out-of-range difficulties use the nearest row. The water run raises only the boss's own hp, from
// 750 to 862.5 on the lower three difficulties, and leaves speed and tentacle hp alone.
WaterBossTuning waterboss_tuning(int difficulty, bool water_run) {
    const int d = std::clamp(difficulty, 0, 3);
    static constexpr double speed[4] = {1.25, 1.625, 1.9, 2}, hp[4] = {750, 750, 750, 900},
                            tentacle_hp[4] = {150, 200, 225, 250};
    return {speed[d], hp[d] * (water_run ? 1.15 : 1), tentacle_hp[d]};
}

// The rise is linear past 0.6: at 0.8 the target is 1 + 0.2 / 0.8 = 1.25.
double waterboss_pitch_target(double t) { return 1 + std::max(0.0, t - 0.6) / 0.8; }

std::string waterboss_path_name(const std::string& room) { return "pth_waterboss_" + room; }

// ---------------------------------------------------------------- waterboss

void waterboss::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_waterboss");
    image_speed = 0;
    const WaterBossTuning t = waterboss_tuning(mg_difficulty(g), mg_water_run(g));
    movespeed = t.movespeed;
    hp = hp_max = hp_last = t.hp_max;
    tentacle_hp_ = t.tentacle_hp;
    ink_cooldown = 10;
    time = 0;
    image_blend = snail_palette(g).col_traps;
    set_squid_boss_object(g, this);
    voice_.start(g, "snd_waterboss_voice", x, y, 150, 100000, 1.5, 0, 1, 0);
    // This comes after tentacle_hp_ is set, because the build reads it for the six breakable
    // roots.
    user(0);
}

void waterboss::user(int n) {
    if (n != 0) return;
    Game& g = game();
    // On its path from the first point, waiting (speed 0) for the snail's first move.
    if (path_index < 0) {
        const PathId p = g.paths().find(waterboss_path_name(g.room_name()));
        if (p >= 0) g.paths().path_start(*this, p, 0, PathEnd::stop, true);
        else g.log("waterboss: no path named " + waterboss_path_name(g.room_name()) + "; the boss stays where it stands");
    }
    path_position = 0;
    path_speed = 0;
    // Reseeding must come before the tentacles are created, as each segment draws its starting
    // sway phase in its create().
    g.rng.set_seed(waterboss_tentacle_seed);
    for (size_t i = 0; i < 8; ++i) {
        const RootLayout& s = root_layouts[i];
        auto* t = g.create<tentacle>(x, y - s.yoffset, "Traps");
        t->image_angle = t->base_rotation = s.angle;
        t->cration_curvature = s.bend;
        // The hp has to be in place before user(0), which derives every further segment's hp from
        // it. At 10 hp a shot, a root with 10000 would need 1000 shots.
        t->hp = t->hp_max = s.vertical ? 10000 : tentacle_hp_;
        t->user(0);
        // The build creates all segments at the root's own position; this call spreads them along
        // the chain.
        t->user(1);
        roots[i] = t->handle();
    }
}

void waterboss::step() {
    Game& g = game();
    voice_.follow(g, x, y);
    // Silent while the boss waits at the start of its path, audible once it has moved.
    voice_.gain(g, path_position > 0 ? 1 : 0);
    time += 1;
    player* p = find_player(g);
    // Until started_playing is set, path_speed keeps the 0 from user(0), so the chase cannot begin
    // before the snail moves.
    if (p && p->started_playing) path_speed = movespeed;
    if (p && p->x < x - 50 && p->dead == -1 && p->victory == -1) {
        g.state<Globals>().last_death_by = kind();
        // A moving snail is thrown back against its direction of travel, a still one to the left.
        // The strength grows with its speed up to 75 and is 0 for a snail at rest.
        const double dir = p->speed() > 0 ? p->direction() + 180 : 180;
        player_death(*p, dir, 75 * std::min(p->speed(), 1.0));
    }
    if (p && p->x > x + 2000) aivl_play(g, "too_far_from_mama_squid", 2);
    MusicGlobals& m = music_globals(g);
    // Closes 5% of the remaining gap each step, so the pitch glides: from 1 toward 1.5 the first
    // step gives 1.025.
    m.music_pitch = lerp(m.music_pitch, waterboss_pitch_target(path_position), 0.05);
    // Shots can break a root off, so each handle is looked up again every step. Moving the root
    // and then calling user(1) carries the whole chain along, since the segments do not place
    // themselves in their own step.
    for (size_t i = 0; i < 8; ++i)
        if (auto* root = g.get<tentacle>(roots[i]); root && !root->removed()) {
            root->x = x;
            root->y = y - root_layouts[i].yoffset;
            root->user(1);
        }
    ink_cooldown -= 1;
    if (ink_cooldown <= 0) {
        // Runs on every tenth step. The call goes to the root, which passes it down to the last
        // segment still attached.
        for (int i : emitting_roots)
            if (auto* root = g.get<tentacle>(roots[static_cast<size_t>(i)]); root && !root->removed()) root->user(3);
        ink_cooldown = 10;
    }
    // Comparing with the previous step's hp makes the line play at the crossing rather than on
    // every step below a quarter: with hp_max 750 the mark is 187.5, passed when hp goes from 190
    // to 180.
    if (hp <= hp_max / 4 && hp_last > hp_max / 4) aivl_play_random(g, "boss_water_25_hp_left", 3, 2);
    hp_last = hp;
    StylingGlobals& st = g.state<StylingGlobals>();
    st.spotlight_alpha = lerp(st.spotlight_alpha, 1, 0.05);
    if (p) {
        bool inside = false;
        g.each<ink>([&](ink& c) {
            const Instance::Box b = c.bbox();
            if (p->x >= b.left && p->x <= b.right && p->y >= b.top && p->y <= b.bottom) inside = true;
        });
        // This pull toward 0 follows the pull toward 1 above, so the light does not go fully dark:
        // in lasting ink it settles near 0.49. Overlapping clouds dim no further, because inside
        // is a single flag.
        if (inside) st.spotlight_alpha = lerp(st.spotlight_alpha, 0, 0.05);
        // The look toward the snail, for the drawing.
        const double d = dir_to(x, y, p->x, p->y);
        looky_target = std::clamp(-std::sin(d * deg) * 20, -15.0, 15.0);
    }
    // The look turns by at most 0.1 degrees a step, so going from 0 to the limit of 15 takes 150
    // steps.
    looky += std::clamp(looky_target - looky, -0.1, 0.1);
    // After a hit sets it to 1, the flash drops below the 0.02 drawing threshold in 18 steps.
    flash *= 0.8;
}

void waterboss::hit_by_shot(Instance& shot) {
    // A shot may touch several targets in one step; once one of them has removed it, the others
    // must ignore it.
    if (removed() || shot.removed()) return;
    Game& g = game();
    g.state<Globals>().screenshake += 5;
    g.each<tentacle>([](tentacle& t) { t.shake = 0.25; });
    flash = 1;
    hp -= 10;
    remove_shot(shot);
    if (underwater_global(g)) play_fx(g, "snd_mg_shot_hit_udw_1", 1, 0.5 + fx_random(g, 0.1));
    else play_fx(g, "snd_mg_shot_hit_1", 1, 1);
    // If the snail is dead or has won, the boss stays in place even with hp at or below 0.
    if (hp <= 0 && player_alive_not_winning(g)) defeat();
}

void waterboss::defeat() {
    Game& g = game();
    // Each segment is swapped for a falling copy of its current look. It is destroyed directly
    // rather than through break_off(), which would add its own piece, sounds and screen shake for
    // every segment.
    g.each<tentacle>([&](tentacle& t) {
        if (auto* d = dynamic_cast<destroyed_boss_part*>(create_named(g, "destroyed_boss_part", t.x, t.y, "Fx"))) {
            d->sprite_index = t.sprite_index;
            d->image_index = t.image_index;
            d->image_angle = t.image_angle;
            d->image_xscale = t.image_xscale;
            d->image_yscale = t.image_yscale;
            d->image_blend = t.image_blend;
        }
        t.instance_destroy();
    });
    if (auto* d = dynamic_cast<destroyed_boss_part*>(create_named(g, "destroyed_boss_part", x, y, "Fx"))) {
        d->sprite_index = sprite_index;
        d->image_index = 0;
        // The same angle as in draw(), so the body does not jump when the part replaces it.
        d->image_angle = -90 - looky;
        d->image_blend = image_blend;
    }
    start_boss_defeat(g, x, y);
    voice_.stop(g);
    instance_destroy();
}

void waterboss::room_end() {
    // The chase's quickened music is the room's own: it is back at 1 outside it.
    if (game().room_set_aside()) return;
    music_globals(game()).music_pitch = 1;
    clean_up();
}

void waterboss::clean_up() { voice_.stop(game()); }

void waterboss::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const double a = -90 - looky;
    // A second image, 60 px to the left and 30% darker, is drawn first so that the body covers it.
    d.sprite_ext(sprite_index, 1, x - 60, y, 1, 1, a, merge_colour(image_blend, 0x000000, 0.3), 1);
    d.sprite_ext(sprite_index, 0, x, y, 1, 1, a, image_blend, 1);
    if (flash > 0.02) d.sprite_ext(sprite_index, 0, x, y, 1, 1, a, 0xFFFFFF, flash);
    const SpriteId eye = g.sprites.find("spr_waterboss_eye");
    for (int side : {-1, 1}) {
        const double wave = side < 0 ? 0 : 0.3 * 3.14159265358979;
        // Half of r is used below, so each eye drifts between 63.5 and 65.5 px from the centre;
        // the phase offset keeps the two from moving together.
        const double r = 129 + 2 * std::sin(time / 10 + wave);
        const double ea = (a + 90) + side * 14;  // the eyes sit 104 and 76 degrees off the body's angle
        const double ex = x + std::cos(ea * deg) * r * 0.5, ey = y - std::sin(ea * deg) * r * 0.5;
        d.sprite_ext(eye, 0, ex, ey, 1, 1, 0, 0xFFFFFF, 1);
        d.sprite_ext(eye, 1, ex + 6, ey - looky * 0.4, 1, 1, 0, 0x202020, 1);
    }
    draw_boss_hp_local(g, x + 70, y - 80, flash, hp, hp_max);
}

// ---------------------------------------------------------------- tentacle

void tentacle::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_tentacle");
    image_speed = 0;
    image_index = 0;
    water_run = mg_water_run(g);
    time = mg_random(g, 10000);
    image_blend = snail_palette(g).col_traps;
    // The creator fills in hp and hp_max only after create() has run, so the damage look is worked
    // out by the alarm instead of here.
    alarm[0] = 1;
}

void tentacle::on_alarm(int n) {
    if (n == 0) take_damage_look();
}

void tentacle::take_damage_look() {
    // The guard avoids dividing by a zero hp_max. With 70 of 150 hp left, lost is about 0.53,
    // which gives image 2 and a blend about 43% of the way to grey. The cap below keeps a full
    // loss at image 3.
    const double lost = hp_max > 0 ? std::clamp(1 - hp / hp_max, 0.0, 1.0) : 0;
    image_blend = merge_colour(snail_palette(game()).col_traps, grey_8421504, lost * 0.8);
    image_index = std::min(3, static_cast<int>(std::floor(lost * 4)));
}

void tentacle::user(int n) {
    switch (n) {
    case 0: build(); break;
    case 1: lay_out(); break;
    case 2: break_off(); break;
    case 3: emit(); break;
    default: break;
    }
}

// Builds the chain by recursion, one child per call, until part reaches tentacle_length. Scale,
// length and hp shrink to 0.8 of the parent's: a root with 150 hp and length 160 ends in a sixth
// segment with about 49 hp and length 52. Each child's angle is relative to its parent, so the
// same curvature at every joint curls the chain.
void tentacle::build() {
    Game& g = game();
    // lay_out() reads rotation and is called right after the build, before any step() has set it.
    rotation = image_angle;
    if (part >= tentacle_length) return;
    auto* c = g.create<tentacle>(x, y, "Traps");
    c->parent = handle();
    c->part = part + 1;
    c->image_angle = c->base_rotation = cration_curvature;
    c->image_xscale = image_xscale * 0.8;
    c->image_yscale = image_yscale * 0.8;
    c->length = length * 0.8;
    c->cration_curvature = cration_curvature;
    c->hp = c->hp_max = 0.8 * hp_max;
    child = c->handle();
    // Must stay last: the next segment copies its scale, length, hp and curvature from the values
    // just set.
    c->build();
}

void tentacle::step() {
    flash *= 0.8;
    shake *= 0.9;
    time += 1;
    // A sway of 10 degrees either way, about 314 steps per cycle, plus a random jitter of up to 8
    // degrees scaled by shake. This is the turn relative to the parent, so sways add up toward the
    // tip.
    rotation = base_rotation + 10 * std::sin(time / 50) + (mg_random(game(), 16) - 8) * shake;
}

// Works from the root outward, because a child's position and angle both depend on its parent's
// finished image_angle. A child starts where its parent's length ends.
void tentacle::lay_out() {
    Game& g = game();
    tentacle* p = g.get<tentacle>(parent);
    image_angle = p && !p->removed() ? p->image_angle + rotation : rotation;
    if (auto* c = g.get<tentacle>(child); c && !c->removed()) {
        c->x = x + std::cos(image_angle * deg) * length;
        c->y = y - std::sin(image_angle * deg) * length;
        c->lay_out();
    }
}

void tentacle::hit_by_shot(Instance& shot) {
    if (removed() || shot.removed()) return;
    Game& g = game();
    flash = 1;
    shake = 1;
    if (underwater_global(g)) {
        play_fx(g, "snd_mg_blob_hit_udw", 0.6, 2 + fx_random(g, 0.2));
        play_fx(g, "snd_mg_blob_pop", 0.6, 1 + fx_random(g, 0.2));
    } else {
        play_fx(g, "snd_mg_shot_hit_2", 0.3, 1);
    }
    hp -= 10;
    remove_shot(shot);
    // With a 150 hp root, the root takes 15 shots while the tip, with about 49 hp, takes 5.
    if (hp <= 0) {
        break_off();
        return;
    }
    take_damage_look();
}

// Removes this segment and everything beyond it, tip first as far as the pieces and effects go.
// The parent is left without a live child, which is what makes it a stump in emit().
void tentacle::break_off() {
    if (removed()) return;
    Game& g = game();
    instance_destroy();
    if (auto* c = g.get<tentacle>(child); c && !c->removed()) c->break_off();
    if (auto* piece = g.create<tentacle_destroyed>(x, y, "Fx")) {
        piece->image_angle = image_angle;
        piece->image_xscale = image_xscale;
        piece->image_yscale = image_yscale;
        // Directions from 90 to 270 send the piece up, left or down, never to the right, the way
        // the chase runs.
        piece->motion_set(90 + mg_random(g, 180), 10 + mg_random(g, 7));
    }
    if (underwater_global(g)) {
        play_fx(g, "snd_mg_boss_explosion", 0.5, 1 + fx_random(g, 0.3));
        const int n = static_cast<int>(std::ceil(10 * particle_multiplyer(g)));
        for (int i = 0; i < n; ++i) mg_flare(g, x - 30 + fx_random(g, 60), y - 30 + fx_random(g, 60), 0xFFFFFF, 0.1, 0.6, 0.9);
    } else {
        play_fx(g, "snd_mg_blob_pop", 0.6, 0.5);
    }
    mg_burst_shooter_kill(g, x, y, static_cast<int>(std::ceil(image_xscale * 30 * particle_multiplyer(g))));
    // Each broken segment adds its own share: one with 150 hp_max adds 100, and a whole chain
    // broken at that root adds about 369.
    g.state<Globals>().screenshake += hp_max / 1.5;
    mg_flare(g, x, y, 0xFFFFFF, image_xscale, 1, 0.8);
}

// Passes the call down the chain, so only the last attached segment acts.
void tentacle::emit() {
    Game& g = game();
    if (auto* c = g.get<tentacle>(child); c && !c->removed()) {
        c->emit();
        return;
    }
    // Only a chain cut short by shots spurts from its stump.
    if (part >= tentacle_length) return;
    // The far end of the stump, where the next segment used to begin.
    const double ex = x + std::cos(image_angle * deg) * length, ey = y - std::sin(image_angle * deg) * length;
    if (!water_run) {
        if (auto* cloud = g.create<ink>(ex, ey, "Fx")) {
            cloud->image_angle = image_angle;
            cloud->image_xscale = image_xscale;
            cloud->image_yscale = image_yscale;
            cloud->motion_set(image_angle, 6 + mg_random(g, 2));
        }
        return;
    }
    const int d = mg_difficulty(g);
    // The draw ranges up to part, so shorter stumps fire more often: at difficulty 3 the threshold
    // is 0.5, roughly one call in two for part 1 and one in four for part 2.
    if (mg_random(g, part) < 0.2 + 0.1 * d)
        if (Instance* b = create_named(g, "badball", ex, ey, "Spikes")) {
            b->motion_set(image_angle, 4 + d);
            play_fx_at(g, "snd_mg_shot_1", ex, ey, 150, 2500, 1.1, 0.3, 0.8 + fx_random(g, 0.4));
        }
}

void tentacle::draw() {
    Draw& d = game().draw();
    d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, 1);
    if (flash > 0.02) d.sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, 0xFFFFFF, flash);
}

// ---------------------------------------------------------------- ink and broken pieces

void ink::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_ink");
    image_speed = 0;
    image_alpha = 2;  // fully opaque until it has faded below 1
    image_blend = merge_colour(snail_palette(g).col_traps, 0x000000, 0.7);
}

void ink::step() {
    set_speed(speed() * 0.98);
    image_xscale *= 1.01;
    image_yscale *= 1.01;
    // Starting from 2, the cloud begins to turn see-through after 46 steps and is removed after
    // 305.
    image_alpha *= 0.985;
    if (image_alpha <= 0.02) instance_destroy();
}

void ink::draw() {
    game().draw().sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, image_blend,
                             std::min(1.0, image_alpha));
}

void tentacle_destroyed::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_tentacle");
    image_speed = 0;
    // The same frame and grey that a tentacle's damage look moves toward, so a piece looks fully
    // worn whatever state its segment was in.
    image_index = 3;
    image_blend = grey_8421504;
    spin = mg_random(g, 50) - 25;
}

void tentacle_destroyed::step() {
    set_speed(speed() * 0.95);
    // With the 5% drag applied first, the fall levels off at 1 px a step, so pieces sink slowly
    // instead of speeding up.
    vspeed += 0.05;
    image_angle += spin;
    // The spin dies away: a piece starting at 25 degrees a step turns a little over 400 degrees in
    // all.
    spin *= 0.94;
    image_alpha *= 0.99;
    if (image_alpha <= 0.01) instance_destroy();
}

// ---------------------------------------------------------------- setup

void register_water_boss(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<waterboss>("waterboss");
    k.field("hp", &waterboss::hp);
    k.field("hp_max", &waterboss::hp_max);
    k.field("hp_last", &waterboss::hp_last);
    k.field("movespeed", &waterboss::movespeed);
    k.field("ink_cooldown", &waterboss::ink_cooldown);
    k.field("time", &waterboss::time);
    k.field("flash", &waterboss::flash);
    k.add<tentacle>("tentacle");
    k.field("part", &tentacle::part);
    k.field("tentacle_length", &tentacle::tentacle_length);
    k.field("length", &tentacle::length);
    k.field("base_rotation", &tentacle::base_rotation);
    k.field("cration_curvature", &tentacle::cration_curvature);
    k.field("rotation", &tentacle::rotation);
    k.field("hp", &tentacle::hp);
    k.field("hp_max", &tentacle::hp_max);
    k.field("time", &tentacle::time);
    k.field("flash", &tentacle::flash);
    k.field("shake", &tentacle::shake);
    k.add<ink>("ink");
    k.add<tentacle_destroyed>("tentacle_destroyed");
    k.field("spin", &tentacle_destroyed::spin);

    const KindId shot = k.id_of<sh_projectile>();
    // The casts rely on the registration: the first instance is of the first kind named, the
    // second is the shot.
    k.on_collision(k.id_of<waterboss>(), shot, [](Instance& b, Instance& s) { static_cast<waterboss&>(b).hit_by_shot(s); });
    k.on_collision(k.id_of<tentacle>(), shot, [](Instance& t, Instance& s) { static_cast<tentacle&>(t).hit_by_shot(s); });

    register_water_boss_art(g);
    PathDef path;
    // user(0) looks the path up by this same function, so another room needs a path added under
    // its own name for the boss to move.
    path.name = waterboss_path_name(boss_room);
    path.points = boss_room_path;
    g.paths().add(path);
    g.set_room_code(boss_room, [](Game& game) {
        if (player* p = find_player(game)) p->lookdir = p->lookdir_start = 1;
    });
    g.set_room_config(boss_room, 0, [](Instance& i) {
        // Kinds without a vl_intro field are skipped, so the setting reaches only instances that
        // can hold it.
        if (i.game().kinds.find_field(i.kind(), "vl_intro"))
            set_field(i, "vl_intro", Value(std::string("levelstart_C14_underwboss")));
    });
}

}  // namespace vk
