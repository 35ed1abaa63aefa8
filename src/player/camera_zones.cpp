/*
 * Room areas steer the camera by writing to it: each contact with the snail copies a zone's zoom
 * and offsets into the camera's targets, and the zone keeps no record of it. Setup adds the kinds,
 * then tries to tie them to `player`; a zone's room start tries again, and a flag held per Game
 * lets only one attempt succeed.
 */
#include "player/camera_zones.hpp"

#include "player/camera.hpp"

namespace vk {

namespace {

// Which setup registered the zones' contact with the snail; kept per Game.
struct ZoneContact {
    bool registered = false;
};

}  // namespace

cam_zoom_100::cam_zoom_100() { visible = false; }

void cam_zoom_100::create() {
    // The area is the placed sprite with its scales.
    sprite_index = game().sprites.find("spr_cam_zoom");
    zoom = 1;
    cam_target_offset_x = 0;
    cam_target_offset_y = 0;
}

void cam_zoom_130::create() {
    // The base creation resets `zoom` to 1, so it has to run before this kind's own value is set;
    // in the reverse order 1.2 would be lost.
    cam_zoom_100::create();
    zoom = 1.2;
}
void cam_zoom_95::create() {
    cam_zoom_100::create();
    zoom = 0.95;
}
void cam_zoom_90::create() {
    cam_zoom_100::create();
    zoom = 0.9;
}
void cam_zoom_80::create() {
    cam_zoom_100::create();
    zoom = 0.8;
}
void cam_zoom_70::create() {
    cam_zoom_100::create();
    zoom = 0.7;
}

void cam_zoom_100::room_start() { register_zone_contact(game()); }

void cam_zoom_100::touch_player(Instance&) {
    camera_control* c = camera(game());
    if (!c) return;
    // All three targets are overwritten together, so where zones overlap the one handled last
    // decides and nothing is blended.
    c->cam_zoom_target = zoom;
    c->cam_target_offset_x = cam_target_offset_x;
    c->cam_target_offset_y = cam_target_offset_y;
}

bool register_zone_contact(Game& g) {
    ZoneContact& z = g.state<ZoneContact>();
    if (z.registered) return true;
    KindId player = g.kinds.find("player");
    KindId zone = g.kinds.id_of<cam_zoom_100>();
    // The flag stays false here, which leaves the next zone's room start free to try again.
    if (player == no_kind || zone == no_kind) return false;
    g.kinds.on_collision(zone, player, [](Instance& a, Instance& b) { static_cast<cam_zoom_100&>(a).touch_player(b); });
    // Rebuilt at once, so that no later phase rebuilds the tables while it walks them.
    g.kinds.finalise();
    z.registered = true;
    return true;
}

void register_camera_zones(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<cam_zoom_100>("cam_zoom_100");
    k.add<cam_zoom_130, cam_zoom_100>("cam_zoom_130");
    k.add<cam_zoom_95, cam_zoom_100>("cam_zoom_95");
    k.add<cam_zoom_90, cam_zoom_100>("cam_zoom_90");
    k.add<cam_zoom_80, cam_zoom_100>("cam_zoom_80");
    k.add<cam_zoom_70, cam_zoom_100>("cam_zoom_70");
    k.field("zoom", &cam_zoom_100::zoom);
    k.field("cam_target_offset_x", &cam_zoom_100::cam_target_offset_x);
    k.field("cam_target_offset_y", &cam_zoom_100::cam_target_offset_y);

    if (g.sprites.find("spr_cam_zoom") == no_sprite) {
        SpriteDef d;
        d.name = "spr_cam_zoom";
        d.width = d.height = 60;
        // Seen only where zones are shown on purpose (editors, debugging): a translucent frame.
        d.paint = [](Canvas& c, int) {
            c.rect(0, 0, 60, 60, rgba(90, 200, 255, 40));
            c.rect(0, 0, 60, 2, rgba(90, 200, 255, 160));
            c.rect(0, 58, 60, 60, rgba(90, 200, 255, 160));
            c.rect(0, 0, 2, 60, rgba(90, 200, 255, 160));
            c.rect(58, 0, 60, 60, rgba(90, 200, 255, 160));
        };
        g.sprites.add(std::move(d));
    }
    // Has to follow the additions above, since it looks up the zone's kind.
    register_zone_contact(g);
}

}  // namespace vk
