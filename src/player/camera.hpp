#pragma once
#include <string>

#include "runtime/game.hpp"

namespace vk {

// The game camera of a room of play: one instance per room, created by the player when the room has
// none (ensure_camera), living until the room ends. Its end step moves the runtime's view toward the
// snail (or toward a boss defeat once one happens), eases its zoom and an offset of the followed
// point toward the targets other objects write, keeps the view inside the room and shakes it by the
// global `screenshake`, which it then lets decay.
//
// It works in the end step, after every step and collision operation, so targets written during a
// frame (zoom zones in their collision operations included) act in that frame's end step; objects
// that read the view in their step see the previous frame's view, draw operations this frame's.
//
// The variants (camera_variants.hpp) derive from this kind, so every lookup of `camera_control`
// finds the one camera a room holds, whichever kind it is.
//
// Other kinds are known by name only: `player` (position, speeds and `inbubble`), the boss defeat
// sequence `destroyed_boss_parent` and the dance puppet `mr_dance`. A kind that is not registered
// reads as absent.
class camera_control : public Instance {
public:
    camera_control();

    double cam_base_width = 1920, cam_base_height = 1080;  // view size at zoom 1
    double camx = 960, camy = 540;                          // view centre without shake
    double camw = 1920, camh = 1080;                        // view size: base size x cam_zoom
    // Above 1 shows more of the room (zoomed out), below 1 less.
    double cam_zoom = 1;
    // Walks toward cam_zoom_target at a fixed rate; cam_zoom eases toward it.
    double cam_zoom_linear = 1;
    double cam_zoom_target = 1;
    // Offset added to the followed point (eased) and the offset asked for.
    double cam_offset_x = 0, cam_offset_y = 0;
    double cam_target_offset_x = 0, cam_target_offset_y = 0;
    double cam_speed = 0.05;       // fraction per frame of the offsets and of following
    double cam_zoom_speed = 0.04;  // fraction per frame of zooming
    double cam_lock_x = -1, cam_lock_y = -1;  // lock coordinate per axis; -1: not locked
    double cam_angle = 0;                     // degrees
    double targetx = 960, targety = 540;      // the point the centre follows this frame
    // Share of the room's centre in the followed point, per axis; fixed at creation.
    double smoothityx = 0, smoothityy = 0;
    bool firstSetupDone = false;  // the first end step with a player has run
    bool bossbode = false;        // turned to a boss defeat; never cleared within the room
    // This frame's shake: pixels, pixels, degrees. Backgrounds that shake with the view read them.
    double cam_off_x = 0, cam_off_y = 0, cam_off_rot = 0;

    // Sets `screenshake` to 0 and the smoothity shares from the room's size.
    void create() override;
    void end_step() override;

    // True when (x, y) lies strictly inside the view of the last end step (without shake) grown by
    // margin on every side.
    bool is_point_in_view(double x, double y, double margin) const;

protected:
    // The player, or nullptr when no player exists (or the kind is not registered).
    Instance* find_player() const;
    // (px, py) eased toward the room's centre by the smoothity shares, into targetx and targety.
    void follow_point(double px, double py);
    // The bubble look-ahead: while the player drifts in a bubble the view leads its vertical flight.
    void bubble_look_ahead(const Instance& p);
    // The followed point pulled 40 % toward a `mr_dance` within 800 px vertically of the snail.
    void pull_toward_dance(const Instance& p);
    // First end step with a player: zoom and centre jump to their targets.
    void first_setup();
    // targetx and targety kept inside the room for the previous frame's view size.
    void clamp_target();
    // cam_zoom_linear walks toward cam_zoom_target by `walk` per frame and stops on it; cam_zoom
    // then eases toward cam_zoom_linear by `ease`.
    void zoom_toward_target(double walk, double ease);
    // The centre eased toward the followed point by `rate`.
    void follow(double rate);
    // When the player lies outside the view (new centre, previous size), a second easing by 0.1.
    void catch_up(const Instance& p);
    // camw and camh from cam_zoom.
    void size_from_zoom();
    // The centre kept inside the room for the current view size.
    void clamp_centre();
    // A zoomed-out view shows the room's middle.
    void centre_when_zoomed_out();
    // This frame's shake from amount S (pixels): offsets within +-S/2 over the zoom, rotation within
    // +-0.0075 S degrees. Cosmetic: drawn from fx_rng.
    void roll_shake(double S);
    // Writes the view from the centre, size, shake and cam_angle, and lets `screenshake` decay.
    void apply_view();

    double room_w() const;
    double room_h() const;
};

// The global shake amount in pixels (`screenshake`), 0 at rest; any object raises it.
double& screenshake(Game& g);

// The room's camera (a variant included), or nullptr.
camera_control* camera(Game& g);

// Creates a `camera_control` on the named layer when no camera (of any variant) exists; returns the
// room's camera. The player's creation calls it with its own layer.
camera_control* ensure_camera(Game& g, const std::string& layer);

// A short jolt: shake, shader glitch, maybe a light failure, and, when a camera exists, a jump of
// its zoom and centre that the end step eases back. Strength s scales every part. Without a camera
// only the shake, shader and light parts happen. Cosmetic: drawn from fx_rng.
void glitch(Game& g, double strength);

// Registers `camera_control`, the zoom zones and the camera variants with their sprites and named
// fields, and points the text objects' camera lookup at the camera. Runs once per Game, after the
// `player` kind is registered when there is one (else the zones find the player at their room start).
void register_camera(Game& g);

}  // namespace vk
