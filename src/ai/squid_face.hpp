#pragma once
#include <cstdint>

#include "runtime/game.hpp"

namespace vk {

// Squid's face. The body `ai_representation` is an invisible anchor that floats near the snail;
// it owns two eyes and a mouth (`ai_eye`, `ai_mouth`) that ease toward points it sets around
// itself every step, and holds the colour, alpha, angle and mood they copy. The player creates it
// when a room of play starts (not where a `no_squid_in_this_level` marker stands); it lives until
// the room ends and the in-place reset leaves it alone. Voice lines play only while one exists and
// set its `mood`; bosses pin it to themselves (mode 2), three `destroyed_AI` markers pin it to
// themselves (mode 1).
//
// Everything here is cosmetic: its random draws come from the effects generator, so a room plays
// the same with and without a face; the parts advance their drawing state in their end step, so
// drawing only reads it.

// Moods (the text tables' mood names): 0 neutral, 1 happy, 3 sad, 5 mean, 6 bored, 7 angry,
// 8 evil, 9 sceptical, 10 pity, 11 worried, 12 crazy, 13 cheeky, 14 shocked; 2 and 4 have no name.
// What a mood relaxes to once Squid has been quiet for a while (a mood without a rule stays).
int squid_mood_relaxed(int mood);

// A body closer than 375 px to the snail at (px, py) goes out to exactly 375 px on the line from
// the snail through it (straight up when it stands on the snail).
void squid_keep_away(double& x, double& y, double px, double py);

// Triangle wave: 1 at t = 0, 0 at t = p, 1 again at 2p.
double squid_tri(double t, double p);

class ai_representation : public Instance {
public:
    ai_representation();

    int mode = 0;  // 0 normal, 1 destroyed, 2 boss fight; any other value leaves the body unmoved
    int mood = 0;
    int mood_last = -1;
    bool talking = false;
    int reset_facial_expression_in = 0;
    double time = 0;
    bool visiblus = true;
    int level_type = -1;
    double level_based_opacity_multiplyer = 1;
    bool stay_in_view_mode = true;
    int go_completely_dark_when_not_talking = -1;  // -1 undecided until the first step
    uint32_t colour = 0;
    double talkyblend = 0;
    double target_x = 0, target_y = 0;
    double target_eye_01_x = 0, target_eye_01_y = 0, target_eye_02_x = 0, target_eye_02_y = 0;
    double target_mouth_x = 0, target_mouth_y = 0;
    bool has_been_centered_in_this_room = false;
    LayerId layer_ai_rep = -1, layer_ai_rep_back = -1;
    // Read by the room reset.
    double exitarray_dist_traveled_best_this_run = 0, no_progress_timer = 0;
    Handle eye1, eye2, mouth;

    void create() override;
    void on_alarm(int n) override;
    void step() override;
    void draw() override {}

    // The three mode operations (public for tests).
    void airep_normal();
    void airep_bossfight();
    void airep_destroyed();

private:
    // Where the parts head: each at its distance along its direction + the face's angle.
    void part_targets(double t);
    void place_parts_on(LayerId layer);
};

// One eye: an upper and a lower brow stroke framing a pupil that looks at the snail, straight out,
// away or around by mood. User operation 0 re-picks the brows for the face's mood.
class ai_eye : public Instance {
public:
    int eye = 1;  // 1 sits up and to the right of the face's centre, 2 up and to the left
    Handle airef;
    double time = 0;
    double browT_YOff = 0, browT_XOff = 0, browT_angle = 0;
    double browB_YOff = 0, browB_XOff = 0, browB_angle = 0;
    double browT_YOff_target = 0, browT_XOff_target = 0, browT_angle_target = 0;
    double browB_YOff_target = 0, browB_XOff_target = 0, browB_angle_target = 0;
    double lookX = 0.5, lookY = 0.5;
    double lookX_pxOffset = 0, lookY_pxOffset = 0;
    double pupil_x = 0, pupil_y = 0;
    double xbrowT = 0, ybrowT = 0, xbrowB = 0, ybrowB = 0;
    double eyeCenterX = 0, eyeCenterY = 0;
    uint32_t colour = 0;
    double alpha = 0;

    void create() override;
    void step() override;
    void end_step() override;
    void draw() override;
    void user(int n) override;

    // The pupil toward the snail: each axis (snail - eye centre) / 300, the pair limited to 1 by
    // its larger part, mapped into 0.2 .. 0.8.
    void ai_look_at_snail();
};

// The mouth: a talking mouth that moves only while Squid speaks, or a smile or a frown, tilted
// for some moods. User operation 0 re-picks it for the face's mood.
class ai_mouth : public Instance {
public:
    Handle airef;
    double time = 0;
    double rotOffset = 0, rotOffset_target = 0;
    uint32_t colour = 0;
    double alpha = 0;

    void create() override;
    void step() override;
    void end_step() override;
    void draw() override;
    void user(int n) override;
};

// A placed marker whose `mood` wins over the relaxed mood while Squid is quiet (user operation 0).
class override_default_mood : public Instance {
public:
    override_default_mood() { visible = false; }
    int mood = 7;
    void user(int n) override;
};

// A placed marker that pushes the face away from a point beside the snail every step.
class sqrepulsor_next_to_player : public Instance {
public:
    sqrepulsor_next_to_player() { visible = false; }
    double repulsex_offset = 400, repulsey_offset = 0, repulse_radius = 400, repulse_strength = 40;
    void step() override;
};

// A placed marker of the destroyed-AI scenes: three of them hold the face (mode 1).
class destroyed_AI : public Instance {
public:
    destroyed_AI() { visible = false; }
    void step() override;
};

// The start screen's flashing face: nothing while `flash_time` is 0; once the start screen sets it
// to 1 it fades in over about two seconds, pulsing between the two speaking colours.
class SQ_face_flash : public Instance {
public:
    double flash_time = 0;
    void create() override;
    void step() override;
    void draw() override;
};

// The room's face, or nullptr. Voice lines test it before they play.
ai_representation* squid_face(Game& g);
bool squid_face_exists(Game& g);

// The face of a not yet centred room jumps to the camera's centre (once per room).
void ai_rep_to_screen_center(Game& g);
// A mode-0 face, its eyes and its mouth at once at the camera's centre.
void ai_rep_to_screen_center_at_levelstart(Game& g);
// Pushes the face away from (x, y) by clamp((radius - d) / radius, 0, 1) x strength px; nothing
// while no face exists or it is fainter than 0.3. A face exactly on the point goes straight up.
void repulse_squid_visuals(Game& g, double x, double y, double radius, double strength);

// The current final boss form that a mode-2 face follows (none by default); bosses set it.
struct SquidFaceState {
    Handle boss_object;
};
inline void set_squid_boss_object(Game& g, const Instance* boss) {
    g.state<SquidFaceState>().boss_object = boss ? boss->handle() : Handle{};
}

// The room code of Squid's test rooms (`test_traps`).
void register_squid_dev_rooms(Game& g);

// Registers the face, its parts and companions with their named fields and painted sprites.
void register_squid_face(Game& g);
void register_squid_face_sprites(Game& g);

}  // namespace vk
