/*
 * Runs breakable walls and the blocks they release, along with glass, sliding doors, an aiming gun
 * head and a timed bonus. A damage helper lowers a wall's `hp`, sets `drop_dir` and runs its user
 * operation 0. At 0 or less the wall releases a block and is parked outside the room until the
 * reset restores it. The block traces its path once, waits, speeds up and ends itself through its
 * own user operation 1, and a wall it hits breaks in turn with the same direction. The block must
 * be released before its wall is parked, because it is created at the wall's position.
 */
#include "elements/destructibles.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/snail_move.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "styling/levelstyler.hpp"
#include "styling/shared_particles.hpp"
#include "core/room_reset_steps.hpp"

namespace vk {

namespace {

constexpr double cell = 60;
constexpr double deg = 3.14159265358979323846 / 180.0;
// Where a broken wall waits for the reset: far outside any room, so nothing meets it.
constexpr double parked_x = -10000000;
// The hit points of a broken wall: far above what an explosion still breaks (below 100).
constexpr double broken_hp = 10000;
constexpr double explosion_breaks_below_hp = 100;
constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t grey64 = 0x404040;

bool community_level(Game& g) { return exists_named(g, "in_community_level"); }

// The clamp keeps the saved value a valid index into the four-entry difficulty tables below.
int difficulty(Game& g) { return std::clamp(g.state<Globals>().save_difficulty, 0, 3); }

// Unit offsets along a direction (y down). Components that are only rounding noise are 0, so a
// block flying along a column keeps its x exact and never grazes the walls beside it.
double unit_x(double dir) {
    double c = std::cos(dir * deg);
    // The cosine of 270 degrees comes out near -1.8e-16 rather than 0; the threshold turns such
    // rests into an exact 0.
    return std::abs(c) < 1e-12 ? 0 : c;
}
double unit_y(double dir) {
    // Negated because y grows downward: 270 degrees gives +1, which is down the screen.
    double s = -std::sin(dir * deg);
    return std::abs(s) < 1e-12 ? 0 : s;
}

// Direction and speed with exact axis components (see unit_x).
void set_motion(Instance& i, double dir, double speed) {
    i.motion_set(dir, 0);
    i.hspeed = unit_x(dir) * speed;
    i.vspeed = unit_y(dir) * speed;
}

// Angle in degrees from the first point to the second, counter-clockwise with y down. From (0, 0)
// to (0, 10) atan2 yields -90, which becomes 270. Two equal points give 0.
double point_direction(double x1, double y1, double x2, double y2) {
    if (x1 == x2 && y1 == y2) return 0;
    double d = std::atan2(-(y2 - y1), x2 - x1) / deg;
    return d < 0 ? d + 360 : d;
}

// The inner fmod leaves a value between -360 and 360, adding 360 makes it positive and the outer
// one wraps it again: -90 becomes 270, and 450 becomes 90.
double normalised_angle(double a) { return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0); }

// Wall-layer kinds are drawn in their palette colours, not through the walls' gradient shader
// that brackets the "Walls" layer: the shader is set aside while they draw, then put back.
class PlainShader {
public:
    // Remembers the active shader before resetting it. A value of 0 means none was set, and then
    // neither constructor nor destructor touches the shader. The object has to live until the last
    // draw call of its scope.
    explicit PlainShader(Game& g) : d_(g.draw()), saved_(d_.shader_current()) {
        if (saved_ != 0) d_.shader_reset();
    }
    ~PlainShader() {
        if (saved_ != 0) d_.shader_set(saved_);
    }
    // Not copyable: each copy would put the shader back at the end of its own life, possibly while
    // the original is still drawing.
    PlainShader(const PlainShader&) = delete;
    PlainShader& operator=(const PlainShader&) = delete;

private:
    Draw& d_;
    ShaderId saved_;
};

// The recolouring interval of walls and doors: 15 frames and a random 0 to 15 more.
int recolour_interval(Game& g) { return static_cast<int>(std::lround(15 + g.fx_rng.random(15))); }

Instance* create_on_layer(Game& g, KindId k, double x, double y, const char* layer) {
    LayerId l = g.find_layer(layer);
    Instance* i = g.create_kind(k, x, y, l, 0, l >= 0);
    // An instance that is no longer alive after its creation counts as not made, so callers only
    // need to test for nullptr.
    return i && i->alive() ? i : nullptr;
}

bool voice_playing(Game& g, VoiceId v) {
    AudioDevice* d = g.sounds().device();
    // A negative voice means no sound was started, and without an audio device nothing counts as
    // playing.
    return d && v >= 0 && d->is_playing(v);
}

// (x, y) is the cell's top left corner; each bubble gets its own random point within the 60 by 60
// px from there.
void bubbles_over_cell(Game& g, double x, double y, int count) {
    const SharedParticles& sp = shared_particles(g);
    for (int k = 0; k < count; ++k)
        g.particles().particles_create(sp.part_sys_fx, x + fx_random(g, cell), y + fx_random(g, cell),
                                       sp.part_type_underwBubbles, 1);
}

}  // namespace

// The colour is looked up anew at each call, so callers that want to follow a changing styler must
// ask again. Red sits in the low byte of the fallback: 0xBE is 190, 0xD2 is 210.
uint32_t col_doors(Game& g) {
    if (levelstyler* s = find_levelstyler(g)) return s->col_doors;
    return 0xD2C8BE;  // (190, 200, 210)
}

// ---------------------------------------------------------------- destructible wall

void destructable_wall::create() {
    // The wall block's own creation first: its image choice is replaced below, its rotation mask
    // (countdown 2) stays.
    wall::create();
    Game& g = game();
    sprite_index = g.sprites.find("spr_door_block");
    image_speed = 0;
    image_index = 0;
    alarm[0] = -1;  // no flicker: the colour shows the hit points
    drop_dir = 270;
    only_react_to_straight_shots = false;
    // While `speedup` is below 0, has_editor_values() is false and the released block keeps the
    // speedup and delay its own creation chose.
    speedup = delay = -1;
    if (community_level(g)) {
        hp = hp_max = 1;
    } else {
        static constexpr double by_difficulty[4] = {8, 6, 4, 3};
        hp = hp_max = by_difficulty[difficulty(g)];
    }
    refresh_look();
    alarm[1] = 1;
}

// Replaces the base handler: countdown 1 recolours and re-arms itself, countdown 2 is passed on to
// the wall block, and other numbers, the flicker's 0 among them, are ignored.
void destructable_wall::on_alarm(int n) {
    if (n == 1) {
        refresh_look();
        alarm[1] = recolour_interval(game());
    } else if (n == 2) {
        wall::on_alarm(n);
    }
}

void destructable_wall::refresh_look() {
    // The share of hit points left drives frame and colour. With 6 of 8 it is 0.75, so the frame
    // is 0.25 * 11 = 2.75 and the colour lies three quarters of the way from grey to the outline
    // colour. The clamp covers `hp` below 0 and the 10000 of a broken wall; an `hp_max` of 0
    // counts as fully broken instead of dividing by zero.
    double share = hp_max != 0 ? std::clamp(hp / hp_max, 0.0, 1.0) : 0.0;
    image_index = (1 - share) * 11;
    image_blend = merge_colour(grey64, snail_palette(game()).col_wall_outline, share);
}

Instance* destructable_wall::release_block(double extra_delay) {
    Game& g = game();
    // Set before anything else: from here on `hp` is above 0, so another run of user operation 0
    // returns early and cannot release a second block.
    hp = broken_hp;
    auto* b = static_cast<destructable_block_drop*>(
        create_on_layer(g, g.kinds.id_of<destructable_block_drop>(), x, y, "Spikes"));
    if (!b) return nullptr;
    // Speed 0 but with the direction set, which the block's user operation 0 below needs to trace
    // its path.
    set_motion(*b, drop_dir, 0);
    if (has_editor_values()) {
        b->speedup = speedup;
        b->delay = delay;
        // Tests the wall's own delay, before `extra_delay` is added: an explosive wall with delay
        // 0 releases a block that waits one frame without being solid.
        b->solid = delay != 0;
    }
    // The block's step lowers the delay first and flies once it is below 0. Delay 0 therefore
    // flies in the first step, while 0 + 1 drops to 0, holds, and flies in the second.
    b->delay += extra_delay;
    b->user(0);
    return b;
}

void destructable_wall::park() {
    solid = false;
    // Only x changes, so the reset needs just the start x to bring the wall back. An x of -100 or
    // less is what marks a wall as parked.
    x = parked_x;
}

void destructable_wall::user(int n) {
    if (n != 0) return;
    // Runs before the early return, so a wall that survives the hit still shows its new damage.
    refresh_look();
    // Only a wall in play breaks; a parked one has nothing left to release.
    if (hp > 0 || x <= -100) return;
    Game& g = game();
    const double cx = x + cell / 2, cy = y + cell / 2;
    const bool wet = underwater_global(g);
    // Rounded up, so a particle multiplier just above 0 still gives a bubble: 0.1 makes 0.5, which
    // becomes 1.
    if (wet) bubbles_over_cell(g, x, y, static_cast<int>(std::ceil(5 * particle_multiplyer(g))));
    // Has to come before park(), which overwrites the x where the block is created.
    release_block(0);
    FlareDesc f;
    f.x = cx;
    f.y = cy;
    f.decay = 0.8;
    f.colour = merge_colour(snail_palette(g).col_traps, white, 0.2);
    f.scale = 0.3;
    spawn_flare(g, f);
    park();
    play_fx_at(g, wet ? "snd_block_fall_underwater" : "snd_block_fall", cx, cy, 300, 2500, 1, wet ? 0.7 : 0.35,
               fx_range(g, 0.9, 1.1));
}

void destructable_wall::collide_block(destructable_block_drop& block) {
    // Breaks the wall whatever hit points it had left. Its new block takes over the direction, so
    // a row of walls passes the break along.
    hp = -1;
    drop_dir = block.direction();
    user(0);
    // The wall's own break runs other code first, so the block is only broken if it still exists.
    if (block.alive()) block.user(1);
}

void destructable_wall::draw() {
    PlainShader plain(game());
    draw_self();
}

void explosive_wall::create() {
    destructable_wall::create();
    sprite_index = game().sprites.find("spr_explosive_block");
    explosive_scale = 1;
}

void explosive_wall::user(int n) {
    if (n != 0) return;
    refresh_look();
    if (hp > 0 || x <= -100) return;
    Game& g = game();
    // One frame later than a plain wall's block, so the explosion shows before the block moves.
    release_block(1);
    // Placed at the cell's centre, which still depends on the wall's x; park() therefore has to
    // stay last.
    if (Instance* e = create_named(g, "explosion", x + cell / 2, y + cell / 2, "Spots")) {
        set_field(*e, "dir", drop_dir);
        if (community_level(g)) {
            e->image_xscale = explosive_scale;
            e->image_yscale = explosive_scale;
        }
    }
    park();
}

// ---------------------------------------------------------------- damage

namespace {

// A destructible wall still in play (a broken one waits outside the room and takes no damage).
destructable_wall* as_destructable(Instance& i) {
    // Other kinds of instance and parked walls give nullptr, so the damage helpers do nothing for
    // them.
    destructable_wall* d = i.as<destructable_wall>();
    return d && d->x > -100 ? d : nullptr;
}

}  // namespace

void damage_destructable_wall_by_shot(Instance& w, double shot_hspeed, double shot_vspeed, bool underwater_shot) {
    destructable_wall* d = as_destructable(w);
    if (!d) return;
    const bool straight = shot_hspeed == 0 || shot_vspeed == 0;
    if (!straight && d->only_react_to_straight_shots) return;
    // Under water a wall with 4 hit points takes 6 shots instead of 4, since five only remove
    // 3.75.
    d->hp -= underwater_shot ? 0.75 : 1;
    double dir = point_direction(0, 0, shot_hspeed, shot_vspeed);
    // A shot going up (vspeed -5) has direction 90, and 90 - 180 = -90 is normalised to 270, so
    // the block falls toward the shooter. A shot going left has 180 and gives 0, to the right. An
    // exact diagonal of 45 rounds up to 90.
    d->drop_dir = normalised_angle(std::round(dir / 90) * 90 - 180);
    d->user(0);
}

void damage_destructable_wall_by_ice_spike(Instance& w) {
    destructable_wall* d = as_destructable(w);
    if (!d) return;
    d->hp -= 2;
    d->drop_dir = 270;
    d->user(0);
}

void damage_destructable_wall_by_explosion(Instance& w, double dir) {
    destructable_wall* d = as_destructable(w);
    if (!d || !(d->hp < explosion_breaks_below_hp)) return;
    d->drop_dir = dir;
    // Remaining hit points do not matter: 0 is enough for user operation 0 to break the wall.
    d->hp = 0;
    d->user(0);
}

// ---------------------------------------------------------------- falling block

void destructable_block_drop::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_falling_block");
    image_index = 10;
    image_speed = 0;
    image_blend = snail_palette(g).col_traps;
    underwater = exists_named(g, "levelstyler_underwater");
    flash = 1;
    dropwarningflash = 0;
    if (community_level(g)) {
        // The creating wall hands over the level's own values at once.
        speedup = 0.6;
        delay = 999;
        dropwarningflash_fade = 0.96;
        return;
    }
    const int d = difficulty(g);
    static constexpr double fade[4] = {0.99, 0.97, 0.95, 0.9};
    dropwarningflash_fade = fade[d];
    if (underwater) {
        static constexpr double wait[4] = {25, 10, 5, 0};
        speedup = 0.5;
        delay = wait[d];
        // The waiting block is an obstacle until its step clears this. At difficulty 3 the wait is
        // 0, so the first step already does.
        solid = true;
    } else {
        static constexpr double gain[4] = {0.1, 0.266, 0.433, 0.6};
        speedup = gain[d];
        delay = 0;
    }
}

void destructable_block_drop::step() {
    const double dir = direction();
    double s = speed();
    // The delay keeps counting down below 0 during the flight; only its sign matters then.
    delay -= 1;
    if (delay < 0) {
        solid = false;
        s += speedup;
    }
    // The cap comes before the water drag, so a block under water never exceeds 27. With a speedup
    // of 0.5 it levels off at 4.5 anyway, where (4.5 + 0.5) * 0.9 gives 4.5 again.
    s = std::min(s, 30.0);
    if (underwater) s *= 0.9;
    set_motion(*this, dir, s);
    // Tests the place where the block is now, not where its new speed would take it. User
    // operation 1 removes the block, so nothing may follow this.
    if (!place_free_walkthrough(*this, x, y)) user(1);
}

void destructable_block_drop::end_step() {
    path_shown = false;
    // Below this the flash counts as over and the path is no longer shown. Starting at 1, a fade
    // of 0.9 gets there in 51 frames, a fade of 0.99 in 528.
    if (dropwarningflash > 0.005) {
        dropwarningflash *= dropwarningflash_fade;
        // Until the block passes the end of its path, the direction to the end stays the one taken
        // when the path was computed (within a degree, against rounding); past it, it turns round.
        double now = point_direction(x, y, xendup, yendup);
        // The remainder maps the difference to -180 to 180, so 359.9 and 0 count as 0.1 degrees
        // apart.
        path_shown = std::abs(std::remainder(now - checkdir, 360.0)) < 1;
    }
    flash *= 0.9;
    Game& g = game();
    // The shake dies out with `flash`: up to 9 px either way in the first frame, then a tenth less
    // each frame.
    shake_x = fx_range(g, -10 * flash, 10 * flash);
    shake_y = fx_range(g, -10 * flash, 10 * flash);
}

void destructable_block_drop::user(int n) {
    Game& g = game();
    if (n == 0) {
        // The path flash: the first cell along the direction (at most 25 cells ahead) where the
        // block would meet a solid instance.
        const double dir = direction();
        const double ux = unit_x(dir), uy = unit_y(dir);
        double ex = x, ey = y;
        // Starts one cell ahead because the releasing wall still stands in the block's own cell at
        // this moment.
        for (int k = 1; k <= 25; ++k) {
            ex = x + ux * cell * k;
            ey = y + uy * cell * k;
            if (!g.collision().place_free(*this, ex, ey)) break;
        }
        // Half a cell back from the blocked position, so the end stays ahead of the block even
        // when the very next cell is blocked. From x = 0 flying right with a solid at 300, `ex` is
        // 300 and `xendup` 270; drawing adds 30, so the line ends at the solid's edge.
        xendup = ex - ux * cell / 2;
        yendup = ey - uy * cell / 2;
        checkdir = point_direction(x, y, xendup, yendup);
        dropwarningflash = 1;
        return;
    }
    if (n != 1) return;
    const double mult = particle_multiplyer(g);
    const SharedParticles& sp = shared_particles(g);
    const int bricks = static_cast<int>(std::lround(15 * mult));
    for (int k = 0; k < bricks; ++k)
        g.particles().particles_create(sp.part_sys_fx, x + fx_random(g, cell), y + fx_random(g, cell),
                                       sp.part_typle_falling_brick, 1);
    const int variant = static_cast<int>(g.fx_rng.irandom_range(1, 4));
    const double cx = x + cell / 2, cy = y + cell / 2;
    if (underwater) {
        play_fx_at(g, ("snd_block_break_underwater" + std::to_string(variant)).c_str(), cx, cy, 350, 2500, 1, 1,
                   fx_range(g, 0.9, 1.1));
        bubbles_over_cell(g, x, y, static_cast<int>(std::ceil(5 * mult)));
    } else {
        play_fx_at(g, ("snd_block_break" + std::to_string(variant)).c_str(), cx, cy, 150, 2500, 1, 0.5,
                   fx_range(g, 0.6, 0.9));
    }
    FlareDesc f;
    f.x = cx;
    f.y = cy;
    f.decay = 0.9;
    f.alpha = 0.5;
    f.colour = snail_palette(g).col_wall_outline;
    f.scale = 0.3;
    // The flare drifts on with a quarter of the block's speed.
    f.hspeed = hspeed / 4;
    f.vspeed = vspeed / 4;
    spawn_flare(g, f);
    // Last, since the particles, sound and flare above read the block's position and speed.
    instance_destroy();
}

void destructable_block_drop::draw() {
    Game& g = game();
    Draw& d = g.draw();
    if (path_shown) {
        const double ux = unit_x(checkdir), uy = unit_y(checkdir);
        // Colour and alpha belong to the shared drawing state, so they are put back after the
        // lines.
        const uint32_t saved_colour = d.colour();
        const double saved_alpha = d.alpha();
        d.set_colour(image_blend);
        d.set_alpha(dropwarningflash);
        for (double side : {-22.0, 22.0}) {
            // Across the flight: the direction turned by 90 degrees.
            const double ox = -uy * side, oy = ux * side;
            d.line_width(x + cell / 2 + ox, y + cell / 2 + oy, xendup + cell / 2 + ox, yendup + cell / 2 + oy, 5);
        }
        d.set_colour(saved_colour);
        d.set_alpha(saved_alpha);
    }
    d.sprite_ext(sprite_index, image_index, x + shake_x, y + shake_y, image_xscale, image_yscale, image_angle,
                 image_blend, image_alpha);
}

void destructable_block_drop::collide_enemy(Instance& enemy) {
    Game& g = game();
    // The jumping enemy shows whether it sleeps by its look: its standby sprite.
    bool standby = false;
    if (g.sprites.valid(enemy.sprite_index))
        standby = g.sprites.get(enemy.sprite_index).name.find("standby") != std::string::npos;
    // A sleeping enemy loses 5 hit points, an awake one 8. Hit points and flash are written before
    // the enemy's user operation 0 runs, so it sees the new values.
    set_field(enemy, "hp", field_real(enemy, "hp") - (standby ? 5 : 8));
    set_field(enemy, "flash", standby ? 0.2 : 0.33);
    play_fx_at(g, "snd_land", enemy.x, enemy.y, 300, 2500, 1, 1, underwater ? fx_range(g, 0.6, 0.7) : fx_range(g, 1.3, 1.5));
    enemy.user(0);
    // The enemy's operation may already have ended the block; breaking it twice would double its
    // effects.
    if (alive()) user(1);
}

void destructable_block_drop::collide_bomb(Instance& bomb) {
    Game& g = game();
    // Midway between the block's centre and the bomb: a block at x 100 has its centre at 130, and
    // with a bomb at 150 the explosion sits at 140.
    const double mx = (x + cell / 2 + bomb.x) / 2, my = (y + cell / 2 + bomb.y) / 2;
    play_fx_at(g, "snd_failure", bomb.x, bomb.y, 300, 2500, 1, underwater ? 0.1 : 0.2, fx_range(g, 2.2, 2.4));
    bomb.instance_destroy();
    if (Instance* e = create_named(g, "explosion", mx, my, "Spots")) {
        set_field(*e, "dir", direction() - 90);
        e->image_xscale = 0.5;
        e->image_yscale = 0.5;
    }
    if (alive()) user(1);
}

namespace {

// Which of the block's operations against later kinds are bound already.
struct BlockDropBindings {
    bool enemy = false;
    bool bomb = false;
};

}  // namespace

void bind_destructable_block_drop_collisions(Game& g) {
    BlockDropBindings& b = g.state<BlockDropBindings>();
    const KindId block = g.kinds.id_of<destructable_block_drop>();
    if (block == no_kind) return;
    // The flag is set only when the kind is found, so a call made too early leaves the binding to
    // a later one, and a repeated call does not bind a second handler.
    if (KindId enemy = g.kinds.find("enemy"); enemy != no_kind && !b.enemy) {
        b.enemy = true;
        g.kinds.on_collision(block, enemy, [](Instance& self, Instance& other) {
            static_cast<destructable_block_drop&>(self).collide_enemy(other);
        });
    }
    if (KindId bomb = g.kinds.find("bomb"); bomb != no_kind && !b.bomb) {
        b.bomb = true;
        g.kinds.on_collision(block, bomb, [](Instance& self, Instance& other) {
            static_cast<destructable_block_drop&>(self).collide_bomb(other);
        });
    }
}

// ---------------------------------------------------------------- glass

void glass::create() {
    sprite_index = game().sprites.find("spr_glass");
    image_speed = 0;
    image_blend = col_doors(game());
    alarm[0] = 1;
}

// Without a disco styler the countdown is not re-armed, so the colour taken here stays for good.
void glass::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    image_blend = col_doors(g);
    // The disco palette turns: follow it.
    if (exists_named(g, "levelstyler_disco")) alarm[0] = 5;
}

void glass::draw() {
    Game& g = game();
    PlainShader plain(g);
    // The frame follows the scale (2 by 1 gives 120 by 60 px), while the corner pieces are drawn
    // at scale 1 and keep their size.
    const double w = cell * image_xscale, h = cell * image_yscale;
    draw_rectangle_border_fromto(g, x, y, x + w, y + h, 3, image_blend);
    const SpriteId corner = g.sprites.find("spr_glass_corner");
    Draw& d = g.draw();
    d.sprite_ext(corner, 0, x + 10, y + 10, 1, 1, 0, image_blend, 1);
    d.sprite_ext(corner, 0, x + w - 19, y + h - 19, 1, 1, 0, image_blend, 1);
}

// ---------------------------------------------------------------- manual door

void manual_door::create() {
    // Not the wall block's creation: the door has its own image and colour and no flicker.
    Game& g = game();
    sprite_index = g.sprites.find("spr_manual_door");
    image_speed = 0;
    image_index = 0;
    open = false;
    // Remembers the closed length. `image_yscale` is the current length and shrinks as the door
    // opens.
    yscale = image_yscale;
    opening_sound = -1;
    opening_sound_vol = opening_sound_target = 0;
    image_blend = col_doors(g);
    alarm[1] = 1;
}

void manual_door::on_alarm(int n) {
    if (n != 1) return;
    image_blend = col_doors(game());
    alarm[1] = recolour_interval(game());
}

bool manual_door::snail_in_closed_extent() {
    const KindId pk = game().kinds.id_of<player>();
    if (pk == no_kind) return false;
    const double now = image_yscale;
    // The mask follows the scale, so the door is stretched to its closed length just for this
    // test. The current length must be put back before returning, or the door would shut on the
    // snail.
    image_yscale = yscale;
    const bool hit = game().collision().place_meeting(*this, x, y, pk);
    image_yscale = now;
    return hit;
}

void manual_door::step() {
    // Cleared every step and raised only while the door is still shrinking, so the sound fades
    // once it is fully open or told to close.
    opening_sound_target = 0;
    if (open) {
        // A door of scale 2 takes 20 frames to open.
        double s = std::max(0.0, image_yscale - 0.1);
        // Repeated tenths leave a rounding rest; a door of whole tenths is open after that many frames.
        if (s < 1e-9) s = 0;
        image_yscale = s;
        if (s > 0) opening_sound_target = 1;
    } else if (image_yscale != yscale && !snail_in_closed_extent()) {
        image_yscale = yscale;
    }
    step_sound();
}

void step_door_slide_sound(Game& g, VoiceId& sound, double& vol, double target, double yscale) {
    if (vol < target) vol = std::min(target, vol + 0.1);
    else vol = std::max(target, vol - 0.1);
    // Clears the rounding rest of repeated tenths; otherwise the volume might stay just above 0
    // and the voice would not be stopped.
    if (vol < 1e-9) vol = 0;
    if (vol > 0) {
        if (!voice_playing(g, sound)) sound = play_fx(g, "snd_door_slide", 0, 1, true);
        audio_sound_gain_fx(g, sound, vol * 0.4, 0.16);
        const double base = underwater_global(g) ? 0.3 : 0.5;
        // The pitch rises as the door gets shorter: on land a length of 4 gives 0.5 + 0.5 / 10 =
        // 0.55, a length of 0 about 0.58.
        audio_sound_pitch(g, sound, base + 0.5 / (yscale + 6));
    } else if (sound != -1) {
        stop_voice(g, sound);
        sound = -1;
    }
}

void manual_door::step_sound() {
    step_door_slide_sound(game(), opening_sound, opening_sound_vol, opening_sound_target, image_yscale);
}

void manual_door::clean_up() {
    // The sound loops, so it would play on after the door is gone if it were not stopped here.
    if (opening_sound != -1) stop_voice(game(), opening_sound);
    opening_sound = -1;
}

// At image_angle 0 the direction is -90, which is straight down: a length of 2 puts the end at the
// same x and 120 px lower.
double manual_door::far_end_x() const { return x + unit_x(image_angle - 90) * image_yscale * cell; }
double manual_door::far_end_y() const { return y + unit_y(image_angle - 90) * image_yscale * cell; }

void manual_door::draw() {
    Game& g = game();
    PlainShader plain(g);
    Draw& d = g.draw();
    // A fully open door has no body or bottom piece left; only the top piece at the hinge is
    // drawn.
    if (image_yscale > 0) draw_self();
    d.sprite_ext(g.sprites.find("spr_manual_door_top"), 0, x, y, image_xscale, 1, image_angle, image_blend, image_alpha);
    if (image_yscale > 0)
        d.sprite_ext(g.sprites.find("spr_manual_door_bottom"), 0, far_end_x(), far_end_y(), image_xscale, -1,
                     image_angle, image_blend, image_alpha);
}

// ---------------------------------------------------------------- gun

void gun::create() {
    sprite_index = game().sprites.find("spr_gun");
    image_speed = 0;
    override_image_angle_timer = 0;
    image_blend = snail_palette(game()).col_wall_outline;
}

void gun::step() {
    Game& g = game();
    override_image_angle_timer -= 1;
    // A timer set to 30 is lowered to 29 first and holds the angle down to 0, which makes 30
    // steps. With no override and no player the gun keeps its last angle.
    if (override_image_angle_timer >= 0) image_angle = override_image_angle;
    else if (player* p = find_player(g)) image_angle = point_direction(x, y, p->x, p->y);
    image_blend = snail_palette(g).col_wall_outline;
}

void gun::draw() {
    Game& g = game();
    // The centre piece is drawn at angle 0, so only the gun itself turns.
    g.draw().sprite_ext(g.sprites.find("spr_gun_center"), 0, x, y, 1, 1, 0, image_blend, image_alpha);
    draw_self();
}

// ---------------------------------------------------------------- cash cow

void cashcow_powerup::create() {
    sprite_index = game().sprites.find("spr_cashcow");
    image_speed = 0;
    image_alpha = 0.7;
    image_xscale = 0;
    image_yscale = 0;
    cooldown = 3000;
    visible = false;
    was_visible_ = false;
}

void cashcow_powerup::step() {
    Game& g = game();
    // Keeps falling below 0 once the bonus is out, and then serves as the clock for the sine waves
    // below.
    cooldown -= 1;
    const bool shown = cooldown <= 0 && g.state<Globals>().save_anger_game_level >= unlock_at_level;
    // The colour is taken only in the frame the bonus appears and stays the same until it is
    // hidden again.
    if (shown && !was_visible_) image_blend = snail_palette(g).col_wall_outline;
    visible = shown;
    was_visible_ = shown;
    if (!shown) return;
    // Swings 20 px either way about the start height, once in about 126 frames; the tilt takes
    // about 104, so the two drift apart.
    y = ystart + 20 * std::sin(cooldown / 20);
    image_angle = 20 * std::sin(cooldown / 16.6);
    // Covers 3 % of the remaining way to full size each frame. From 0 it passes the 0.8 that
    // touch() asks for after 53 frames.
    image_xscale = image_xscale + (1 - image_xscale) * 0.03;
    image_yscale = image_yscale + (1 - image_yscale) * 0.03;
}

void cashcow_powerup::touch(Instance&) {
    if (!visible || !(image_xscale > 0.8)) return;
    Game& g = game();
    play_fx(g, "snd_bounce", 0.9, 0.8);
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.colour = image_blend;
    f.scale = 1;
    spawn_flare(g, f);
    // Scale 0 fails the size test at once, so a snail still touching the bonus cannot collect it
    // again before it has been hidden and regrown.
    image_xscale = 0;
    image_yscale = 0;
    cooldown = cooldown_max;
    for (int k = 0; k < 21; ++k) create_named(g, "smily_collictible_bonus", x, y, "Traps");
}

// ---------------------------------------------------------------- registration

void register_destructibles(Game& g) {
    register_destructible_sprites(g);
    auto& k = g.kinds;
    k.add<destructable_wall, wall>("destructable_wall");
    // Names under which set_field and field_real reach the members; the reset below restores `hp`
    // from `hp_max` this way.
    k.field("hp", &destructable_wall::hp);
    k.field("hp_max", &destructable_wall::hp_max);
    k.field("drop_dir", &destructable_wall::drop_dir);
    k.field("only_react_to_straight_shots", &destructable_wall::only_react_to_straight_shots);
    k.field("speedup", &destructable_wall::speedup);
    k.field("delay", &destructable_wall::delay);
    k.add<explosive_wall, destructable_wall>("explosive_wall");
    k.field("explosive_scale", &explosive_wall::explosive_scale);

    k.add<destructable_block_drop>("destructable_block_drop");
    k.field("speedup", &destructable_block_drop::speedup);
    k.field("delay", &destructable_block_drop::delay);
    k.field("underwater", &destructable_block_drop::underwater);
    k.field("xendup", &destructable_block_drop::xendup);
    k.field("yendup", &destructable_block_drop::yendup);
    k.field("checkdir", &destructable_block_drop::checkdir);
    k.field("dropwarningflash", &destructable_block_drop::dropwarningflash);
    k.field("dropwarningflash_fade", &destructable_block_drop::dropwarningflash_fade);
    k.field("flash", &destructable_block_drop::flash);

    k.add<glass>("glass");

    k.add<manual_door, wall>("manual_door");
    k.field("open", &manual_door::open);
    k.field("yscale", &manual_door::yscale);
    k.field("opening_sound", &manual_door::opening_sound);
    k.field("opening_sound_vol", &manual_door::opening_sound_vol);
    k.field("opening_sound_target", &manual_door::opening_sound_target);

    k.add<gun>("gun");
    k.field("override_image_angle", &gun::override_image_angle);
    k.field("override_image_angle_timer", &gun::override_image_angle_timer);

    k.add<cashcow_powerup>("cashcow_powerup");
    k.field("cooldown_max", &cashcow_powerup::cooldown_max);
    k.field("cooldown", &cashcow_powerup::cooldown);
    k.field("unlock_at_level", &cashcow_powerup::unlock_at_level);

    k.on_collision<destructable_wall, destructable_block_drop>(&destructable_wall::collide_block);
    // Without a registered player kind there is no touch handler and the bonus cannot be
    // collected.
    if (KindId pk = k.id_of<player>(); pk != no_kind)
        k.on_collision(k.id_of<cashcow_powerup>(), pk,
                       [](Instance& cow, Instance& p) { static_cast<cashcow_powerup&>(cow).touch(p); });
    bind_destructable_block_drop_collisions(g);
    // The in-place reset: the walls whole again, the falling blocks gone.
    add_room_reset_each(g, 41, "destructable_wall", [](Instance& i, RoomResetContext&) {
        i.x = i.xstart;
        // Hit points must be back before user operation 0, which otherwise would redraw old
        // cracks, or break the wall anew if `hp` were 0 or less.
        set_field(i, "hp", field_real(i, "hp_max"));
        i.user(0);
        i.solid = true;
    });
    add_room_reset_removal(g, 42, {"destructable_block_drop"});
}

}  // namespace vk
