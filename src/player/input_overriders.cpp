/*
 * Rewrites the sampled input and the snail's motion for scripted stretches of a room. The player
 * samples its input and then runs user operation 0 here, so what these write is what its
 * self-destruct and movement steps read in the same frame. The gravity helper stands outside that
 * family and works from its own step alone.
 */
#include "player/input_overriders.hpp"

#include <algorithm>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/services.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "runtime/collision.hpp"

namespace vk {

void input_override_to2ndwipe::user(int n) {
    if (n != 0) return;
    player* p = find_player(game());
    if (!p || p->x <= x) return;
    Globals& gl = game().state<Globals>();
    gl.input_x = 0;
    gl.input_jump = gl.input_jump_pressed = false;
    gl.input_reset = false;
}

void input_override_to2ndwipe::step() {
    Game& g = game();
    each_named(g, "camera_control", [](Instance& cam) {
        // Shrinks the target by 0.4% a step, to about 0.30 of its start after 300 steps if nothing
        // else writes it.
        set_field(cam, "cam_zoom_target", field_real(cam, "cam_zoom_target", 1) * 0.996);
    });
    timer -= 1;
    // The pull needs both ends; without the snail or the brain there is nothing to pull.
    if (player* p = find_player(g)) {
        p->hspeed = p->vspeed = 0;
        if (Instance* brain = first_named(g, "brain")) {
            // The clamp caps the pull and lands exactly on the brain once it is nearer than the
            // cap: 50 px away moves 2, 1.5 px away moves 1.5.
            p->x += std::clamp(brain->x - p->x, -2.0, 2.0);
            p->y += std::clamp(brain->y - p->y, -3.0, 2.0);
        }
    }
    if (timer <= 0 && !g.room_change_pending() && !exists_named(g, "level_transition")) {
        RoomId r = g.room_id("S_13b_2ndWipe");
        if (r != no_room) services(g).fade_to_room(g, r);
    }
}

void input_overrider_norestart::user(int n) {
    if (n == 0) game().state<Globals>().input_reset = false;
}

void input_overrider_end::user(int n) {
    if (n != 0) return;
    player* p = find_player(game());
    if (!p || p->x <= x) return;
    Globals& gl = game().state<Globals>();
    if (p->vspeed < 0) p->vspeed *= 0.95;
    p->override_lookdir = true;
    if (gl.input_x != 0) p->lookdir = gl.input_x > 0 ? 1 : -1;
    // Must come after the facing is read above, or the user's own push would be lost.
    gl.input_x = 1;
    gl.input_reset = false;
}

void decrease_gravity::step() {
    Game& g = game();
    if (exists_named(g, "dialog_drawer")) decrease_activated = true;
    if (!decrease_activated) return;
    player* p = find_player(g);
    if (!p) return;
    p->airjumps = 1;
    Collision& c = g.collision();
    // A free pixel both above and below means airborne, so a snail resting on a floor is not
    // lifted.
    if (c.place_free(*p, p->x, p->y - 1) && c.place_free(*p, p->x, p->y + 1))
        p->vspeed -= underwater_global(g) ? 0.2 : 0.95;
}

void register_input_overriders(Game& g) {
    g.kinds.add<input_overrider_parent>("input_overrider_parent");
    g.kinds.add<input_override_to2ndwipe, input_overrider_parent>("input_override_to2ndwipe");
    g.kinds.field("timer", &input_override_to2ndwipe::timer);
    g.kinds.add<input_overrider_norestart, input_overrider_parent>("input_overrider_norestart");
    g.kinds.add<input_overrider_end, input_overrider_parent>("input_overrider_end");
    g.kinds.add<decrease_gravity>("decrease_gravity");
    g.kinds.field("decrease_activated", &decrease_gravity::decrease_activated);
}

}  // namespace vk
