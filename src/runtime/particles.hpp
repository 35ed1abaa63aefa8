#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/instance.hpp"

namespace vk {

class Game;

using PartSystemId = int32_t;   // -1 none; ids are never reused, so a stale id names nothing
using PartTypeId = int32_t;
using PartEmitterId = int32_t;

// The built-in particle shapes; the drawing side paints one image for each.
enum class PartShape { pixel, disk, square, line, star, circle, ring, sphere, flare, spark, explosion, cloud, smoke, snow };

enum class PartColourMode {
    one,    // one colour for the whole life
    two,    // blended from the first (birth) to the second (death)
    three,  // birth, mid-life, death
    mix,    // a random blend of two colours chosen once at birth
    rgb,    // red, green and blue each random in a range, chosen once at birth
};

// A particle type's settings. A setting not given is neutral: size 1, scale 1 by 1, no motion,
// no turning, no gravity, full opacity, white. Angles are degrees, 0 to the right and 90 up (toward
// negative y); speeds are pixels per frame, gravity pixels per frame per frame, life frames.
//
// Wiggles swing a value to and fro around where it would be, by up to the wiggle amount, once
// every `wiggle_period_frames` (each particle at its own phase); they never accumulate.
struct PartTypeDef {
    PartShape shape = PartShape::pixel;
    SpriteId sprite = no_sprite;  // drawn in place of the shape when set
    bool sprite_animate = false;  // plays its frames, one per frame
    bool sprite_stretch = false;  // the frames span the particle's life
    bool sprite_random = false;   // starts at a random frame (shown still unless animated)

    double size_min = 1, size_max = 1, size_incr = 0, size_wiggle = 0;
    double xscale = 1, yscale = 1;
    double speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
    double dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;
    double gravity = 0, gravity_dir = 270;
    double ang_min = 0, ang_max = 0, ang_incr = 0, ang_wiggle = 0;
    bool ang_relative = false;  // the drawn angle adds the direction of motion

    PartColourMode colour_mode = PartColourMode::one;
    uint32_t colours[3] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};  // 0xBBGGRR, red in the low byte
    uint8_t rgb_min[3] = {255, 255, 255}, rgb_max[3] = {255, 255, 255};
    int alpha_count = 1;  // 1, 2 or 3 values over the life, like the colours
    double alphas[3] = {1, 1, 1};
    bool additive = false;

    int life_min = 100, life_max = 100;

    static constexpr double wiggle_period_frames = 20;
};

// What drawing needs of one particle: the shape or sprite, where, how big, turned how far, in what
// colour and opacity and blend. Positions include the system's offset.
struct ParticleQuad {
    PartShape shape = PartShape::pixel;
    SpriteId sprite = no_sprite;
    double frame = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0;
    uint32_t colour = 0xFFFFFF;
    double alpha = 1;
    bool additive = false;
};

// One live particle. Its type's settings are shared as they were at its birth: changing a type
// later changes the particles created after, not those already flying.
struct Particle {
    std::shared_ptr<const PartTypeDef> type;
    double x = 0, y = 0;           // relative to the system's position
    double speed = 0, direction = 0, angle = 0, size = 1;
    int age = 0, life = 1;
    uint32_t colour = 0xFFFFFF;    // the colour chosen at birth (mix, rgb, a given colour)
    bool fixed_colour = false;     // born with a given colour, which it keeps
    int frame_start = 0;
    double wiggle_phase = 0;       // 0 to 1

    uint32_t colour_now() const;
    double alpha_now() const;
    double speed_now() const;      // with the wiggle
    double direction_now() const;
    double size_now() const;
    double angle_now() const;
};

enum class PartRegion { rectangle, ellipse, diamond, line };
enum class PartDistribution { linear, gaussian };

// Particle systems, types and emitters. Particles are cosmetic: every random draw comes from the
// game's `fx_rng`, so effects never shift play. Systems outlive room changes until destroyed.
//
// Frame order: Game::frame calls update() once, after the instances' phases and before drawing;
// it advances every system whose automatic update is on (a system advanced by hand is left to its
// owner's system_update()). Drawing goes through a sink: draw_system() hands each particle's
// quad to the sink set by the drawing side (nothing is drawn without one), and never changes the
// particles.
class Particles {
public:
    explicit Particles(Game& g);
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // ---- systems ----
    // A system drawn on the named layer (when automatic drawing is on), or at `depth` without one.
    PartSystemId system_create(const std::string& layer = "", double depth = 0);
    void system_destroy(PartSystemId s);  // with its particles and emitters
    bool system_exists(PartSystemId s) const;
    int system_count() const { return static_cast<int>(systems_.size()); }  // systems that exist now
    void system_position(PartSystemId s, double x, double y);
    void system_layer(PartSystemId s, const std::string& layer);
    void system_depth(PartSystemId s, double depth);
    void system_automatic_update(PartSystemId s, bool on);
    void system_automatic_draw(PartSystemId s, bool on);
    void system_draw_order(PartSystemId s, bool old_to_new);
    void system_clear(PartSystemId s);  // its particles go; emitters stay
    int particle_count(PartSystemId s) const;
    const std::vector<Particle>& particles(PartSystemId s) const;  // oldest first
    // One frame of a system: particles age, move and die; then its streaming emitters emit.
    void system_update(PartSystemId s);
    void draw_system(PartSystemId s) const;

    struct SystemView {
        PartSystemId id;
        std::string layer;
        double depth;
        bool automatic_draw;
    };
    // Systems with automatic drawing on, in creation order, for the drawing side.
    std::vector<SystemView> auto_drawn_systems() const;

    using QuadSink = std::function<void(const ParticleQuad&)>;
    void set_quad_sink(QuadSink sink) { sink_ = std::move(sink); }

    // ---- types ----
    PartTypeId type_create();
    void type_destroy(PartTypeId t);  // particles already flying live out their lives
    bool type_exists(PartTypeId t) const;
    int type_count() const { return static_cast<int>(types_.size()); }  // types that exist now
    const PartTypeDef* type(PartTypeId t) const;
    void type_set(PartTypeId t, const PartTypeDef& def);
    void type_shape(PartTypeId t, PartShape shape);
    void type_sprite(PartTypeId t, SpriteId sprite, bool animate, bool stretch, bool random);
    void type_size(PartTypeId t, double min, double max, double incr, double wiggle);
    void type_scale(PartTypeId t, double xscale, double yscale);
    void type_speed(PartTypeId t, double min, double max, double incr, double wiggle);
    void type_direction(PartTypeId t, double min, double max, double incr, double wiggle);
    void type_gravity(PartTypeId t, double amount, double direction);
    void type_orientation(PartTypeId t, double min, double max, double incr, double wiggle, bool relative);
    void type_colour1(PartTypeId t, uint32_t c);
    void type_colour2(PartTypeId t, uint32_t birth, uint32_t death);
    void type_colour3(PartTypeId t, uint32_t birth, uint32_t mid, uint32_t death);
    void type_colour_mix(PartTypeId t, uint32_t a, uint32_t b);
    void type_colour_rgb(PartTypeId t, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax);
    void type_alpha1(PartTypeId t, double a);
    void type_alpha2(PartTypeId t, double birth, double death);
    void type_alpha3(PartTypeId t, double birth, double mid, double death);
    void type_blend(PartTypeId t, bool additive);
    void type_life(PartTypeId t, int min, int max);

    // ---- particles ----
    // Creates `count` particles of a type at (x, y) of the system's space. Unknown ids, counts of
    // 0 or less do nothing; a system holds at most `max_particles`.
    void particles_create(PartSystemId s, double x, double y, PartTypeId t, int count);
    // The same, each particle keeping the given colour for its whole life.
    void particles_create_colour(PartSystemId s, double x, double y, PartTypeId t, uint32_t colour, int count);
    static constexpr int max_particles = 200000;

    // ---- emitters ----
    PartEmitterId emitter_create(PartSystemId s);
    void emitter_destroy(PartEmitterId e);
    bool emitter_exists(PartEmitterId e) const;
    void emitter_region(PartEmitterId e, double xmin, double xmax, double ymin, double ymax, PartRegion shape,
                        PartDistribution distribution);
    // Emits `count` particles at once at random points of the region.
    void emitter_burst(PartEmitterId e, PartTypeId t, int count);
    // Emits `count` particles every update of its system; a negative count -n emits one with a
    // chance of 1/n per update. 0 stops the stream.
    void emitter_stream(PartEmitterId e, PartTypeId t, int count);

    // Once per frame, from Game::frame.
    void update();

private:
    struct System {
        std::string layer;
        double depth = 0;
        double x = 0, y = 0;
        bool automatic_update = true, automatic_draw = true, old_to_new = true;
        std::vector<Particle> particles;
    };
    struct EmitterState {
        PartSystemId system = -1;
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        PartRegion shape = PartRegion::rectangle;
        PartDistribution distribution = PartDistribution::linear;
        PartTypeId stream_type = -1;
        int stream_count = 0;
    };

    System* sys(PartSystemId s);
    const System* sys(PartSystemId s) const;
    // The type's settings for editing: copied first when particles still share them.
    PartTypeDef* edit(PartTypeId t);
    void emit(System& s, double x, double y, const std::shared_ptr<const PartTypeDef>& type, const uint32_t* colour,
              int count);
    void emit_from(const EmitterState& e, PartTypeId t, int count);
    void quad_of(const System& s, const Particle& p, ParticleQuad& q) const;

    Game& game_;
    std::map<PartSystemId, System> systems_;
    std::map<PartTypeId, std::shared_ptr<PartTypeDef>> types_;
    std::map<PartEmitterId, EmitterState> emitters_;
    int32_t next_id_ = 1;
    QuadSink sink_;
};

}  // namespace vk
