#pragma once
#include <functional>

#include "runtime/audio.hpp"
#include "runtime/game.hpp"

namespace vk {

// The lasers that rooms place: the one-shot laser trap and laser storm, the storm's charge
// display, and the beat-switched disco laser with its scripted twin. Each is lethal to the snail
// only while it fires (the player's lethal table reads `active` and `enabled`).

// A one-shot trap: armed (`active` 0), it fires when the snail overlaps its 100 x 180 px zone
// from (x - 20, y); it then counts `active` up from 1 and is spent (-1, invisible) once past 120,
// until the room reset arms it again. Flickers at random while armed and firing (cosmetic).
class lasertrap : public Instance {
public:
    double active = 0;

    void create() override;
    void step() override;
    void draw() override;

protected:
    // The zone that fires it, as (left, top, right, bottom).
    virtual void zone(double& l, double& t, double& r, double& b) const;
    virtual bool may_fire() { return true; }
    virtual void on_fire() {}
    // Idle and firing alpha pairs, the light failure while firing, and the flare.
    virtual double idle_alpha(bool bright) const { return bright ? 0.5 : 0.1; }
    virtual double fire_flicker() const { return 0.05; }
    virtual double flare_scale() const;
    virtual double flare_alpha() const;
    void pick_look();
    const char* idle_sprite_ = "spr_lasertrap";
    const char* active_sprite_ = "spr_lasertrap_active";
    double flare_x_ = 30, flare_y_ = 90;
    double sound_x_ = 30, sound_y_ = 90;
};

// A laser trap with a taller, narrow trigger strip (x + 140 to x + 160, 300 px) that fires only
// fully charged: `charge` empties when it fires and refills over 1560 frames. The room reset
// refills it, so every try after a death meets the storm as the first did.
class laserstorm : public lasertrap {
public:
    double charge = 1;

    laserstorm();
    void step() override;

protected:
    void zone(double& l, double& t, double& r, double& b) const override;
    bool may_fire() override { return charge >= 1; }
    void on_fire() override { charge = 0; }
    double idle_alpha(bool bright) const override { return bright ? 0.4 : 0.1; }
    double fire_flicker() const override { return 0.5; }
    double flare_scale() const override;
    double flare_alpha() const override;
};

// One full recharge of a laser storm in frames.
inline constexpr double laserstorm_recharge_frames = 1560;

// Shows the charge of the room's laser storm: blinking faster as it fills (frames 0 and 1), lit
// when full (frame 2); its tint breathes toward blue.
class laserstorm_display : public Instance {
public:
    uint32_t base_col = 0;
    double anim_time = 0;
    double anim_time_blink = 0;

    void create() override;
    void step() override;
};

// The hum of a disco laser, positioned at the point of its beam nearest the snail (height 50,
// falloff 150 to 2500 px, factor 1.2). Harmless without an audio device.
struct DiscoEmitter {
    Emitter emitter;
    VoiceId voice = -1;
    bool exists = false;
    void create(Game& g, double x, double y);
    void move(Game& g, double x, double y);
    void set_gain(Game& g, double gain);
    void free(Game& g);
};

// A beam from (`x1`, `y1`), 30 px from the position along the image angle, running the vertical
// scale x 60 px along image angle - 90. User operation 0 is one music beat: every `interval`
// beats it switches (`interval` 0: always on); with `skip_every_other_enable` every second
// switch-off is skipped. Lethal while `enabled`. Its narrowing after switching on (`justenabled`)
// fades in the end step, so the draw only reads it.
class disco_laser : public Instance {
public:
    bool enabled = true;
    double interval = 2;
    bool skip_every_other_enable = false;
    double wait = 0;
    double enablenr = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double justenabled = 1;
    double returnX = 0, returnY = 0;
    DiscoEmitter emitter;

    void create() override;
    void step() override;
    void end_step() override;
    void draw() override;
    void user(int n) override;
    void destroy() override;
    void room_end() override;
    void clean_up() override;

    // The beam's ends from the position, angle and vertical scale.
    void compute_ends();

protected:
    virtual double alpha_disabled() const { return 0.2; }
};

// A disco laser whose state a function decides every frame (`script_to_run`; without one the beat
// alone switches it). Starts off; `image_alpha_disabled` is its beam's alpha while off.
class laser_other : public disco_laser {
public:
    std::function<bool()> script_to_run;
    double image_alpha_disabled = 0.15;

    void create() override;
    void step() override;

protected:
    double alpha_disabled() const override { return image_alpha_disabled; }
};

}  // namespace vk
