/*
 * Simulates particle systems frame by frame and turns their particles into quads for a sink. Each
 * system holds its live particles in order of birth, and each particle shares ownership of the
 * type definition it was born with. update() runs system_update() on the automatic systems, which
 * ages, moves and sweeps the particles and then lets streaming emitters add new ones through
 * emit_from() and emit(). The type setters go through edit(), which copies a definition that is
 * still in use. Calls with an unknown id do nothing or return an empty result, and the random
 * draws come from the game's fx_rng.
 */
#include "runtime/particles.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/game.hpp"

namespace vk {
namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;
constexpr double two_pi = 6.283185307179586;

uint32_t lerp_colour(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
        auto c = static_cast<uint32_t>(std::lround(ca + (cb - ca) * t));
        out |= std::min<uint32_t>(c, 255) << sh;
    }
    return out;
}

// Birth-to-death ramps of one, two or three values; three pass the middle one at half the life.
template <class T, class Lerp>
T ramp(const T* v, int count, double t, Lerp lerp) {
    if (count <= 1) return v[0];
    if (count == 2) return lerp(v[0], v[1], t);
    // The halves meet at v[1]: t = 0.5 gives the second lerp a 0, and t = 0.75 gives it 0.5,
    // midway between v[1] and v[2].
    return t < 0.5 ? lerp(v[0], v[1], t * 2) : lerp(v[1], v[2], t * 2 - 1);
}

double lerp_real(double a, double b, double t) { return a + (b - a) * std::clamp(t, 0.0, 1.0); }

bool finite(double v) { return std::isfinite(v); }

}  // namespace

// ---------------------------------------------------------------- one particle

static double life_fraction(const Particle& p) { return p.life > 0 ? static_cast<double>(p.age) / p.life : 1; }

// Returns an offset between -amount and amount that the *_now() methods add when read. It is not
// stored in the particle, so it never accumulates. The phase, a fraction of a full turn drawn at
// birth, keeps particles of one type from swinging in step.
static double wiggle(const Particle& p, double amount) {
    if (amount == 0) return 0;
    return amount * std::sin(two_pi * (p.age / PartTypeDef::wiggle_period_frames + p.wiggle_phase));
}

uint32_t Particle::colour_now() const {
    const PartTypeDef& t = *type;
    // These colours were settled in emit() and hold for the whole life; the other modes are worked
    // out from the age each time.
    if (fixed_colour || t.colour_mode == PartColourMode::mix || t.colour_mode == PartColourMode::rgb) return colour;
    int n = t.colour_mode == PartColourMode::one ? 1 : t.colour_mode == PartColourMode::two ? 2 : 3;
    return ramp(t.colours, n, life_fraction(*this), lerp_colour);
}

double Particle::alpha_now() const {
    const PartTypeDef& t = *type;
    return ramp(t.alphas, std::clamp(t.alpha_count, 1, 3), life_fraction(*this), lerp_real);
}

// A wiggle larger than the speed stops the particle for a moment instead of sending it backwards.
double Particle::speed_now() const { return std::max(0.0, speed + wiggle(*this, type->speed_wiggle)); }
double Particle::direction_now() const { return direction + wiggle(*this, type->dir_wiggle); }
double Particle::size_now() const { return std::max(0.0, size + wiggle(*this, type->size_wiggle)); }
double Particle::angle_now() const {
    double a = angle + wiggle(*this, type->ang_wiggle);
    // The relative angle follows the current direction with its wiggle included, so the particle
    // turns along with its path.
    return type->ang_relative ? a + direction_now() : a;
}

// ---------------------------------------------------------------- systems

Particles::Particles(Game& g) : game_(g) {}
Particles::~Particles() = default;

Particles::System* Particles::sys(PartSystemId s) {
    auto it = systems_.find(s);
    return it == systems_.end() ? nullptr : &it->second;
}

const Particles::System* Particles::sys(PartSystemId s) const {
    auto it = systems_.find(s);
    return it == systems_.end() ? nullptr : &it->second;
}

PartSystemId Particles::system_create(const std::string& layer, double depth) {
    PartSystemId id = next_id_++;
    System& s = systems_[id];
    s.layer = layer;
    // A depth that is not finite becomes 0 here, since a new system has no earlier value to keep;
    // system_depth() ignores such a value instead.
    s.depth = finite(depth) ? depth : 0;
    return id;
}

// Emitters belong to their system and go with it, so that no emitter is left naming a system that
// is gone. Types are independent of systems and stay.
void Particles::system_destroy(PartSystemId s) {
    if (!systems_.erase(s)) return;
    for (auto it = emitters_.begin(); it != emitters_.end();)
        it = it->second.system == s ? emitters_.erase(it) : std::next(it);
}

bool Particles::system_exists(PartSystemId s) const { return sys(s) != nullptr; }

void Particles::system_position(PartSystemId s, double x, double y) {
    System* p = sys(s);
    if (!p || !finite(x) || !finite(y)) return;
    p->x = x;
    p->y = y;
}

void Particles::system_layer(PartSystemId s, const std::string& layer) {
    if (System* p = sys(s)) p->layer = layer;
}

// Setting a depth clears the layer name, while system_layer() leaves the depth as it is. A system
// with a layer name can therefore still carry a depth set before.
void Particles::system_depth(PartSystemId s, double depth) {
    System* p = sys(s);
    if (p && finite(depth)) {
        p->depth = depth;
        p->layer.clear();
    }
}

// Turning this off only takes the system out of update(); a direct call to system_update() still
// advances it.
void Particles::system_automatic_update(PartSystemId s, bool on) {
    if (System* p = sys(s)) p->automatic_update = on;
}

void Particles::system_automatic_draw(PartSystemId s, bool on) {
    if (System* p = sys(s)) p->automatic_draw = on;
}

void Particles::system_draw_order(PartSystemId s, bool old_to_new) {
    if (System* p = sys(s)) p->old_to_new = old_to_new;
}

// Removes the particles only: the system's emitters stay, and their streams go on at the next
// update.
void Particles::system_clear(PartSystemId s) {
    if (System* p = sys(s)) p->particles.clear();
}

int Particles::particle_count(PartSystemId s) const {
    const System* p = sys(s);
    return p ? static_cast<int>(p->particles.size()) : 0;
}

const std::vector<Particle>& Particles::particles(PartSystemId s) const {
    static const std::vector<Particle> none;
    const System* p = sys(s);
    return p ? p->particles : none;
}

void Particles::system_update(PartSystemId id) {
    System* s = sys(id);
    if (!s) return;
    for (Particle& p : s->particles) {
        // Ageing comes first, so with a life of 3 a particle moves at ages 1 and 2 and is removed
        // at 3, and one with a life of 1 goes at its first update without moving.
        if (++p.age >= p.life) continue;  // dies now; swept below
        const PartTypeDef& t = *p.type;
        p.speed = std::max(0.0, p.speed + t.speed_incr);
        p.direction += t.dir_incr;
        if (t.gravity != 0) {
            // Gravity adds to the velocity; speed and direction follow from the sum.
            double vx = p.speed * std::cos(p.direction * deg) + t.gravity * std::cos(t.gravity_dir * deg);
            // The y axis points down while angles turn upwards, so the sine is negated here and
            // again in atan2. Speed 3 at direction 0 with gravity 4 towards 270 gives vx = 3 and
            // vy = 4, hence speed 5 and a direction of about -53 degrees.
            double vy = -p.speed * std::sin(p.direction * deg) - t.gravity * std::sin(t.gravity_dir * deg);
            p.speed = std::hypot(vx, vy);
            // With no speed left there is no angle to take from the velocity, so the last
            // direction is kept.
            if (p.speed > 0) p.direction = std::atan2(-vy, vx) / deg;
        }
        // The wiggle affects this frame's movement only; the stored speed and direction remain the
        // base for the next frame.
        double sp = p.speed_now(), dir = p.direction_now() * deg;
        p.x += sp * std::cos(dir);
        p.y -= sp * std::sin(dir);
        // Shrinking stops at zero, but the particle lives on until its age reaches its life.
        p.size = std::max(0.0, p.size + t.size_incr);
        p.angle += t.ang_incr;
    }
    // remove_if keeps the survivors in order and new particles are appended, so the vector stays
    // oldest first, which draw_system() depends on.
    auto& v = s->particles;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Particle& p) { return p.age >= p.life; }), v.end());
    // Streams emit after the others moved, so a new particle is first drawn where it was born.
    for (const auto& [eid, e] : emitters_) {
        // A positive stream count is the number of particles per update, and a negative one is a
        // chance: -4 multiplies a draw from [0, 1) by 4 and emits one particle when the result is
        // below 1, about once in four updates.
        if (e.system != id || e.stream_count == 0) continue;
        if (e.stream_count > 0) {
            emit_from(e, e.stream_type, e.stream_count);
        } else if (game_.fx_rng.random(1.0) * -e.stream_count < 1.0) {
            emit_from(e, e.stream_type, 1);
        }
    }
}

void Particles::quad_of(const System& s, const Particle& p, ParticleQuad& q) const {
    const PartTypeDef& t = *p.type;
    q.shape = t.shape;
    q.sprite = t.sprite;
    q.frame = 0;
    if (t.sprite != no_sprite && game_.sprites.valid(t.sprite)) {
        int frames = std::max(1, game_.sprites.get(t.sprite).frames);
        // Stretching spreads the frames over the life and wins over animating: 8 frames at age 15
        // of 30 give frame 4. The min() holds the last frame when the fraction reaches 1.
        // Animating moves on one frame per update and wraps: start 3 at age 6 gives 9 % 8 = 1.
        if (t.sprite_stretch)
            q.frame = std::min(frames - 1, static_cast<int>(life_fraction(p) * frames));
        else if (t.sprite_animate)
            q.frame = (p.frame_start + p.age) % frames;
        else
            q.frame = p.frame_start % frames;
    }
    // Particle positions are relative to the system, so system_position() shifts those already
    // flying as well.
    q.x = s.x + p.x;
    q.y = s.y + p.y;
    double size = p.size_now();
    q.xscale = size * t.xscale;
    q.yscale = size * t.yscale;
    q.angle = p.angle_now();
    q.colour = p.colour_now();
    q.alpha = p.alpha_now();
    q.additive = t.additive;
}

void Particles::draw_system(PartSystemId id) const {
    const System* s = sys(id);
    if (!s || !sink_) return;
    ParticleQuad q;
    // Birth order is the order of the vector, so old to new walks it forwards and new to old
    // backwards; the sink gets the quads in that order.
    if (s->old_to_new) {
        for (const Particle& p : s->particles) {
            quad_of(*s, p, q);
            sink_(q);
        }
    } else {
        for (auto it = s->particles.rbegin(); it != s->particles.rend(); ++it) {
            quad_of(*s, *it, q);
            sink_(q);
        }
    }
}

std::vector<Particles::SystemView> Particles::auto_drawn_systems() const {
    std::vector<SystemView> out;
    for (const auto& [id, s] : systems_)
        if (s.automatic_draw) out.push_back({id, s.layer, s.depth, true});
    return out;
}

void Particles::update() {
    // Systems created during the walk start next frame; ids grow, so they sort after.
    std::vector<PartSystemId> ids;
    for (const auto& [id, s] : systems_)
        if (s.automatic_update) ids.push_back(id);
    // system_update() looks each id up again, so a system that has gone since the list was made is
    // skipped.
    for (PartSystemId id : ids) system_update(id);
}

// ---------------------------------------------------------------- types

PartTypeId Particles::type_create() {
    // Systems, types and emitters take their ids from the same counter, so a number given to one
    // kind of object is not also given to another.
    PartTypeId id = next_id_++;
    types_[id] = std::make_shared<PartTypeDef>();
    return id;
}

// Flying particles share ownership of the definition and finish their lives with it. A stream of
// this type stays set but emits nothing, because emit_from() no longer finds the type.
void Particles::type_destroy(PartTypeId t) { types_.erase(t); }

bool Particles::type_exists(PartTypeId t) const { return types_.count(t) > 0; }

const PartTypeDef* Particles::type(PartTypeId t) const {
    auto it = types_.find(t);
    return it == types_.end() ? nullptr : it->second.get();
}

// Copies on write. With 50 particles flying the definition has 51 owners, so the first setter
// replaces the table's entry with a private copy; further setters change that copy in place until
// a particle is born with it. Use the pointer at once, since a later emission makes particles
// share what it points to.
PartTypeDef* Particles::edit(PartTypeId t) {
    auto it = types_.find(t);
    if (it == types_.end()) return nullptr;
    // Flying particles hold the settings they were born with.
    if (it->second.use_count() > 1) it->second = std::make_shared<PartTypeDef>(*it->second);
    return it->second.get();
}

// Takes the definition whole, without the sorting and clamping that type_life() and
// type_colour_rgb() do; emit() still raises each life to at least 1.
void Particles::type_set(PartTypeId t, const PartTypeDef& def) {
    if (PartTypeDef* d = edit(t)) *d = def;
}

void Particles::type_shape(PartTypeId t, PartShape shape) {
    if (PartTypeDef* d = edit(t)) {
        // Dropping the sprite makes quad_of() pass on no_sprite with the shape; type_sprite() in
        // turn leaves the shape set.
        d->shape = shape;
        d->sprite = no_sprite;
    }
}

void Particles::type_sprite(PartTypeId t, SpriteId sprite, bool animate, bool stretch, bool random) {
    if (PartTypeDef* d = edit(t)) {
        d->sprite = sprite;
        d->sprite_animate = animate;
        d->sprite_stretch = stretch;
        d->sprite_random = random;
    }
}

void Particles::type_size(PartTypeId t, double min, double max, double incr, double wiggle_amount) {
    if (PartTypeDef* d = edit(t)) {
        d->size_min = min;
        d->size_max = max;
        d->size_incr = incr;
        d->size_wiggle = wiggle_amount;
    }
}

void Particles::type_scale(PartTypeId t, double xscale, double yscale) {
    if (PartTypeDef* d = edit(t)) {
        d->xscale = xscale;
        d->yscale = yscale;
    }
}

void Particles::type_speed(PartTypeId t, double min, double max, double incr, double wiggle_amount) {
    if (PartTypeDef* d = edit(t)) {
        d->speed_min = min;
        d->speed_max = max;
        d->speed_incr = incr;
        d->speed_wiggle = wiggle_amount;
    }
}

void Particles::type_direction(PartTypeId t, double min, double max, double incr, double wiggle_amount) {
    if (PartTypeDef* d = edit(t)) {
        d->dir_min = min;
        d->dir_max = max;
        d->dir_incr = incr;
        d->dir_wiggle = wiggle_amount;
    }
}

void Particles::type_gravity(PartTypeId t, double amount, double direction) {
    if (PartTypeDef* d = edit(t)) {
        d->gravity = amount;
        d->gravity_dir = direction;
    }
}

void Particles::type_orientation(PartTypeId t, double min, double max, double incr, double wiggle_amount,
                                 bool relative) {
    if (PartTypeDef* d = edit(t)) {
        d->ang_min = min;
        d->ang_max = max;
        d->ang_incr = incr;
        d->ang_wiggle = wiggle_amount;
        d->ang_relative = relative;
    }
}

void Particles::type_colour1(PartTypeId t, uint32_t c) {
    if (PartTypeDef* d = edit(t)) {
        d->colour_mode = PartColourMode::one;
        // The entries a mode does not need repeat its last colour, so nothing from an earlier
        // setting stays in the array.
        d->colours[0] = d->colours[1] = d->colours[2] = c;
    }
}

void Particles::type_colour2(PartTypeId t, uint32_t birth, uint32_t death) {
    if (PartTypeDef* d = edit(t)) {
        d->colour_mode = PartColourMode::two;
        d->colours[0] = birth;
        d->colours[1] = d->colours[2] = death;
    }
}

void Particles::type_colour3(PartTypeId t, uint32_t birth, uint32_t mid, uint32_t death) {
    if (PartTypeDef* d = edit(t)) {
        d->colour_mode = PartColourMode::three;
        d->colours[0] = birth;
        d->colours[1] = mid;
        d->colours[2] = death;
    }
}

// Uses the same entries as type_colour2(), but here a and b are the ends of a blend picked once
// for each particle at birth, not a fade over its life.
void Particles::type_colour_mix(PartTypeId t, uint32_t a, uint32_t b) {
    if (PartTypeDef* d = edit(t)) {
        d->colour_mode = PartColourMode::mix;
        d->colours[0] = a;
        d->colours[1] = d->colours[2] = b;
    }
}

void Particles::type_colour_rgb(PartTypeId t, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax) {
    if (PartTypeDef* d = edit(t)) {
        // Limits may come in either order and outside a byte: 300 and 20 become a range from 20 to
        // 255.
        auto c = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
        d->colour_mode = PartColourMode::rgb;
        d->rgb_min[0] = c(std::min(rmin, rmax));
        d->rgb_max[0] = c(std::max(rmin, rmax));
        d->rgb_min[1] = c(std::min(gmin, gmax));
        d->rgb_max[1] = c(std::max(gmin, gmax));
        d->rgb_min[2] = c(std::min(bmin, bmax));
        d->rgb_max[2] = c(std::max(bmin, bmax));
    }
}

void Particles::type_alpha1(PartTypeId t, double a) {
    if (PartTypeDef* d = edit(t)) {
        d->alpha_count = 1;
        d->alphas[0] = d->alphas[1] = d->alphas[2] = a;
    }
}

void Particles::type_alpha2(PartTypeId t, double birth, double death) {
    if (PartTypeDef* d = edit(t)) {
        d->alpha_count = 2;
        d->alphas[0] = birth;
        d->alphas[1] = d->alphas[2] = death;
    }
}

void Particles::type_alpha3(PartTypeId t, double birth, double mid, double death) {
    if (PartTypeDef* d = edit(t)) {
        d->alpha_count = 3;
        d->alphas[0] = birth;
        d->alphas[1] = mid;
        d->alphas[2] = death;
    }
}

void Particles::type_blend(PartTypeId t, bool additive) {
    if (PartTypeDef* d = edit(t)) d->additive = additive;
}

void Particles::type_life(PartTypeId t, int min, int max) {
    if (PartTypeDef* d = edit(t)) {
        // Sorted and raised to at least 1: 60 and 30 give 30 to 60, and 0 and -5 give 1 to 1.
        d->life_min = std::max(1, std::min(min, max));
        d->life_max = std::max(1, std::max(min, max));
    }
}

// ---------------------------------------------------------------- particles

void Particles::emit(System& s, double x, double y, const std::shared_ptr<const PartTypeDef>& type,
                     const uint32_t* colour, int count) {
    if (count <= 0 || !finite(x) || !finite(y)) return;
    // A full system drops the excess and keeps its older particles: with room for 5, a request for
    // 20 adds 5. When there is no room the count falls to zero and the next line returns before
    // any random draw.
    count = std::min<int>(count, max_particles - static_cast<int>(s.particles.size()));
    if (count <= 0) return;
    const PartTypeDef& t = *type;
    Rng& r = game_.fx_rng;
    // At least 1 even without a valid sprite, so that frames - 1 below is never negative.
    int frames = 1;
    if (t.sprite != no_sprite && game_.sprites.valid(t.sprite)) frames = std::max(1, game_.sprites.get(t.sprite).frames);
    s.particles.reserve(s.particles.size() + static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Every particle takes the same draws in the same order, whatever its type asks for.
        Particle p;
        p.type = type;
        p.x = x;
        p.y = y;
        p.life = static_cast<int>(r.irandom_range(t.life_min, t.life_max));
        p.life = std::max(1, p.life);
        p.size = std::max(0.0, r.random_range(t.size_min, t.size_max));
        p.speed = std::max(0.0, r.random_range(t.speed_min, t.speed_max));
        p.direction = r.random_range(t.dir_min, t.dir_max);
        p.angle = r.random_range(t.ang_min, t.ang_max);
        // mix and rgb are both drawn whether or not the colour mode uses them, so changing the
        // mode does not shift the draws that follow.
        double mix = r.random(1.0);
        uint32_t rgb = 0;
        // Channel 0 goes into the lowest byte: draws of 10, 20 and 30 give 0x1E140A.
        for (int c = 0; c < 3; ++c)
            rgb |= static_cast<uint32_t>(r.irandom_range(t.rgb_min[c], t.rgb_max[c])) << (8 * c);
        p.frame_start = t.sprite_random ? static_cast<int>(r.irandom(frames - 1)) : 0;
        p.wiggle_phase = r.random(1.0);
        // A colour from the caller outranks the type's mode, and fixed_colour makes colour_now()
        // return it for the whole life. In the one, two and three colour modes nothing is stored,
        // because the colour follows from the age.
        if (colour) {
            p.colour = *colour;
            p.fixed_colour = true;
        } else if (t.colour_mode == PartColourMode::mix) {
            p.colour = lerp_colour(t.colours[0], t.colours[1], mix);
        } else if (t.colour_mode == PartColourMode::rgb) {
            p.colour = rgb;
        }
        s.particles.push_back(std::move(p));
    }
}

void Particles::particles_create(PartSystemId s, double x, double y, PartTypeId t, int count) {
    System* p = sys(s);
    auto it = types_.find(t);
    if (!p || it == types_.end()) return;
    emit(*p, x, y, it->second, nullptr, count);
}

void Particles::particles_create_colour(PartSystemId s, double x, double y, PartTypeId t, uint32_t colour,
                                        int count) {
    System* p = sys(s);
    auto it = types_.find(t);
    if (!p || it == types_.end()) return;
    emit(*p, x, y, it->second, &colour, count);
}

// ---------------------------------------------------------------- emitters

PartEmitterId Particles::emitter_create(PartSystemId s) {
    // -1 tells the caller that there is no such system, and no emitter is made.
    if (!sys(s)) return -1;
    PartEmitterId id = next_id_++;
    emitters_[id].system = s;
    return id;
}

void Particles::emitter_destroy(PartEmitterId e) { emitters_.erase(e); }

bool Particles::emitter_exists(PartEmitterId e) const { return emitters_.count(e) > 0; }

void Particles::emitter_region(PartEmitterId e, double xmin, double xmax, double ymin, double ymax, PartRegion shape,
                               PartDistribution distribution) {
    auto it = emitters_.find(e);
    // One coordinate that is not finite rejects the whole call, so the previous region stays
    // intact.
    if (it == emitters_.end() || !finite(xmin) || !finite(xmax) || !finite(ymin) || !finite(ymax)) return;
    EmitterState& em = it->second;
    em.xmin = xmin;
    em.xmax = xmax;
    em.ymin = ymin;
    em.ymax = ymax;
    em.shape = shape;
    em.distribution = distribution;
}

void Particles::emitter_burst(PartEmitterId e, PartTypeId t, int count) {
    auto it = emitters_.find(e);
    if (it != emitters_.end()) emit_from(it->second, t, count);
}

// Only records the request; system_update() does the emitting. An emitter has one stream, so a new
// call replaces the old one, and a count of 0 stops it.
void Particles::emitter_stream(PartEmitterId e, PartTypeId t, int count) {
    auto it = emitters_.find(e);
    if (it == emitters_.end()) return;
    it->second.stream_type = t;
    it->second.stream_count = count;
}

void Particles::emit_from(const EmitterState& e, PartTypeId t, int count) {
    System* s = sys(e.system);
    auto ti = types_.find(t);
    if (!s || ti == types_.end() || count <= 0) return;
    // A system holds no more than max_particles, so a larger count would only run the loop for
    // particles that emit() refuses.
    count = std::min(count, max_particles);
    Rng& r = game_.fx_rng;
    // A value in [0, 1): uniform, or the mean of three uniform draws, which gathers near the middle
    // like a bell curve but never leaves the region.
    auto u = [&] {
        if (e.distribution == PartDistribution::linear) return r.random(1.0);
        return (r.random(1.0) + r.random(1.0) + r.random(1.0)) / 3;
    };
    double cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2;
    double rx = (e.xmax - e.xmin) / 2, ry = (e.ymax - e.ymin) / 2;
    for (int k = 0; k < count; ++k) {
        double x = cx, y = cy;
        switch (e.shape) {
            case PartRegion::rectangle:
                // Separate statements fix the order of the draws, x before y. From 100 to 200 a
                // draw of 0.25 gives 125; reversed limits work too, counting down from xmin.
                x = e.xmin + u() * (e.xmax - e.xmin);
                y = e.ymin + u() * (e.ymax - e.ymin);
                break;
            case PartRegion::ellipse: {
                // The square root evens out the area: a draw of 0.25 gives radius 0.5, so a
                // quarter of the points fall in the inner half, which covers a quarter of the
                // ellipse. Otherwise u() is folded around its middle, where 0.5 means the centre
                // and values near 0 or 1 the edge.
                double a = r.random(two_pi);
                // Uniform over the area, or (gaussian) a radius gathered toward the centre.
                double rad = e.distribution == PartDistribution::linear ? std::sqrt(r.random(1.0)) : std::abs(u() * 2 - 1);
                x = cx + std::cos(a) * rad * rx;
                y = cy + std::sin(a) * rad * ry;
                break;
            }
            case PartRegion::diamond: {
                // A square turned by 45 degrees is the diamond, filled evenly.
                double s1 = u(), s2 = u();
                // Equal values of 0.5 give the centre; s1 near 1 with s2 near 0 approaches the
                // right corner, and both near 1 the corner at cy + ry.
                x = cx + (s1 - s2) * rx;
                y = cy + (s1 + s2 - 1) * ry;
                break;
            }
            case PartRegion::line: {
                // One draw serves both axes, which keeps the point on the line from (xmin, ymin)
                // to (xmax, ymax); two draws would fill the rectangle.
                double f = u();
                x = e.xmin + f * (e.xmax - e.xmin);
                y = e.ymin + f * (e.ymax - e.ymin);
                break;
            }
        }
        // Emitted one at a time because each particle has its own position; the null colour leaves
        // the choice to the type.
        emit(*s, x, y, ti->second, nullptr, 1);
    }
}

}  // namespace vk
