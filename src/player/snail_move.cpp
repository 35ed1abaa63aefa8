#include "player/snail_move.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "input/touch_controls.hpp"
#include "player/player_globals.hpp"
#include "runtime/collision.hpp"

namespace vk {

namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

// The kinds the model asks about, looked up by name once (names may be registered by subsystems
// built later; the lookup is redone whenever the registry has grown).
struct SnailKinds {
    size_t registry_size = 0;
    KindId conveyor = no_kind, current = no_kind, walkthrough = no_kind;
};

const SnailKinds& snail_kinds(Game& g) {
    SnailKinds& k = g.state<SnailKinds>();
    if (k.registry_size != g.kinds.size()) {
        k.registry_size = g.kinds.size();
        k.conveyor = g.kinds.find("conveyor_belt");
        k.current = g.kinds.find("underwater_current");
        k.walkthrough = g.kinds.find("wall_walkthrough");
    }
    return k;
}

int sign_of(double v) { return (v > 0) - (v < 0); }

// Whether the snail's move by (dx, dy) from (x, y) runs into a solid. A move no longer than the
// shape is tested at its end alone. A longer one (a fall in a tall room, several shapes' height in
// one frame) is tested at even steps no longer than the shape, so the shapes along the way touch
// end to end and no floor between start and end is skipped.
bool free_along(SnailWorld& w, double x, double y, double dx, double dy) {
    const double n = std::max(std::ceil(std::fabs(dx) / snail_mask_width), std::ceil(std::fabs(dy) / snail_mask_height));
    if (!(n > 1)) return w.free(x + dx, y + dy);
    // A speed that is no number or beyond any room is tested at its end, as before.
    if (!std::isfinite(n) || n > 10000) return w.free(x + dx, y + dy);
    const int steps = static_cast<int>(n);
    for (int k = 1; k <= steps; ++k) {
        const double f = static_cast<double>(k) / steps;
        if (!w.free(x + dx * f, y + dy * f)) return false;
    }
    return true;
}

}  // namespace

void move_like_a_snail_ini(SnailMotion& m, bool underwater) {
    m.groundedremember = -1;
    m.jumpremember = -1;
    m.airjumps = 0;
    m.underwater = underwater;
    m.inbubble = false;
    m.timesincelastjump = 0;
    m.water_current = no_handle;
}

void enter_bubble(SnailState& s) {
    if (!s.inbubble) {
        s.hspeed *= 0.5;
        s.vspeed *= 0.5;
    }
    s.inbubble = true;
}

void move_like_a_snail(SnailState& s, SnailWorld& w, double inputx, bool jump_held, bool jump_pressed, int type,
                       SnailEffects* fx) {
    if (type != 0) fx = nullptr;

    // 1. The arguments.
    s.inputx = std::clamp(inputx, -1.0, 1.0);
    s.inputjump = jump_held;
    s.inputjumppress = jump_pressed;
    s.snailtype = type;

    // 2. Vertical acceleration by medium. Under water there is a cap downward only.
    if (s.underwater) {
        if (s.inbubble) s.vspeed -= 0.05;
        else s.vspeed += s.vspeed < 0 ? 0.25 : 0.5;
        s.vspeed = std::min(s.vspeed, 7.0);
    } else if (s.inbubble) {
        s.vspeed -= 0.3;
        s.vspeed *= 0.97;
    } else {
        s.vspeed += 1.5;
    }

    // 3. Current at the position point.
    double angle = 0;
    Handle which;
    bool in_current = w.current_at(s.x, s.y, angle, which);
    s.water_current = in_current ? which : no_handle;
    s.timesincelastjump += 1;
    if (in_current) {
        double c = std::cos(angle * deg), sn = std::sin(angle * deg);
        s.hspeed += 0.5 * c;
        s.vspeed -= 1.3 * sn;
        // Right after a jump a sideways current damps the rise less.
        s.vspeed *= s.timesincelastjump < 30 ? 0.95 + 0.05 * std::fabs(c) : 0.95;
    }
    if (fx) fx->current(s, in_current);

    // 4. Jump cut while rising fast and jump is not held (or the small jump button rules).
    if (s.vspeed < -3.5 && (w.rules.small_jump_switch || !s.inputjump) && !s.inbubble && !w.rules.fixed_jump_height)
        s.vspeed += s.underwater ? 0.5 : 2;

    // 5. Horizontal control; on land it replaces whatever step 3 pushed.
    if (s.underwater) {
        s.hspeed += 0.45 * s.inputx;
        s.hspeed *= 0.95;
    } else if (s.inbubble) {
        s.hspeed += 0.4 * s.inputx;
        s.hspeed *= 0.97;
        s.hspeed = std::clamp(s.hspeed, -12.0, 12.0);
    } else {
        s.hspeed = 10 * s.inputx;
    }

    // 6. Conveyor.
    if (w.on_conveyor(s.x, s.y)) {
        double push = w.rules.conveyor_push;
        s.hspeed += s.underwater ? 0.1 * push : push;
        s.bonus_speed_by_conveyor = push;
        if (fx) fx->conveyor(s);
    }

    // 7. Memories, then the ground test.
    s.groundedremember -= 1;
    s.jumpremember -= 1;
    if (!w.free(s.x, s.y + 10)) {
        s.groundedremember = 5;
        s.airjumps = 1;
        if (fx) fx->ground(s, w.on_conveyor(s.x, s.y + 5));
    }

    // 8. Press.
    if (s.inputjumppress) s.jumpremember = 10;

    // 9. A jump leaves the bubble; the jump of step 10 follows at once as an air jump.
    if (s.inbubble && s.jumpremember >= 0) {
        s.jumpremember = 1;
        s.groundedremember = -1;
        s.airjumps = 2;
        s.inbubble = false;
        if (fx) fx->bubble_left_by_jump(s);
    }

    // 10. Jump.
    if ((s.groundedremember >= 0 || s.airjumps > 0) && s.jumpremember >= 0) {
        bool air = s.groundedremember < 0;
        if (air) s.airjumps -= 1;
        else if (type == 0) s.timesincelastjump = 0;
        if (fx) fx->jump_begins(s, air);
        s.jumpremember = -1;
        s.groundedremember = -1;
        s.vspeed = s.underwater ? -11 : -25;
        if (fx) fx->jump_done(s);
    }

    // 11. Horizontal blocking, with the step-up onto ground up to 10 px higher.
    if (!free_along(w, s.x, s.y, s.hspeed, 0)) {
        bool steps_up = type == 0 || s.simulte_movements_on_ramps;
        if (steps_up && w.free(s.x + s.hspeed, s.y - 10) && !w.free(s.x, s.y + 5)) {
            s.y -= 10;
            s.x += s.hspeed;
            w.contact(s.x, s.y, 270);
            // The runtime (or the predictor) applies the horizontal speed, which stays as it was.
            s.x -= s.hspeed;
            s.vspeed = std::min(s.vspeed, 0.0);
        } else {
            w.contact(s.x, s.y, s.hspeed > 0 ? 0 : 180);
            s.hspeed = 0;
        }
    }

    // 12. Vertical blocking.
    if (!free_along(w, s.x, s.y, 0, s.vspeed)) {
        if (s.vspeed > 0) {
            if (fx && s.vspeed > 7) fx->landing(s, s.vspeed);
            w.contact(s.x, s.y, 270);
        } else if (s.inbubble) {
            // A bubble bursts at a ceiling; the snail is not moved into contact.
            if (fx) fx->bubble_burst(s);
            s.inbubble = false;
            s.airjumps = 1;
        } else {
            double speed = s.vspeed;
            w.contact(s.x, s.y, 90);
            if (fx) fx->ceiling(s, speed);
        }
        s.vspeed = 0;
    }

    // 13. Diagonal.
    if (!free_along(w, s.x, s.y, s.hspeed, s.vspeed)) s.hspeed = 0;
}

// ---------------------------------------------------------------- instances

void register_snail_mask(Game& g) {
    if (g.sprites.find(spr_snail_mask) != no_sprite) return;
    SpriteDef d;
    d.name = spr_snail_mask;
    d.width = static_cast<int>(snail_mask_width);
    d.height = static_cast<int>(snail_mask_height);
    d.xorigin = 18;
    d.yorigin = 20;
    d.mask = MaskShape::box;
    g.sprites.add(d);
}

InstanceSnailWorld::InstanceSnailWorld(Instance& self) : self_(self) {
    const SnailKinds& k = snail_kinds(self.game());
    conveyor_ = k.conveyor;
    current_ = k.current;
}

bool InstanceSnailWorld::free(double x, double y) { return self_.game().collision().place_free(self_, x, y); }

bool InstanceSnailWorld::on_conveyor(double x, double y) {
    Collision& c = self_.game().collision();
    return c.holds_kind(conveyor_) && c.place_meeting(self_, x, y, conveyor_);
}

bool InstanceSnailWorld::current_at(double x, double y, double& angle_deg, Handle& which) {
    Collision& col = self_.game().collision();
    if (!col.holds_kind(current_)) return false;
    Instance* c = col.instance_position(x, y, current_);
    if (!c) return false;
    angle_deg = c->image_angle;
    which = c->handle();
    return true;
}

void InstanceSnailWorld::contact(double& x, double& y, double dir_deg) {
    self_.x = x;
    self_.y = y;
    self_.game().collision().contact_position_solid(self_, dir_deg, 1000, x, y);
}

HeldSnailWorld::HeldSnailWorld(Instance& self) : col_(self.game().collision()) {
    Game& g = self.game();
    const SnailKinds& k = snail_kinds(g);
    conveyor_ = k.conveyor != no_kind && g.exists(k.conveyor) ? k.conveyor : no_kind;
    current_ = k.current != no_kind && g.exists(k.current) ? k.current : no_kind;
    col_.hold_mask(self, mask_);
}

bool HeldSnailWorld::free(double x, double y) { return col_.place_free(mask_, x, y); }

bool HeldSnailWorld::on_conveyor(double x, double y) {
    return conveyor_ != no_kind && col_.place_meeting(mask_, x, y, conveyor_);
}

bool HeldSnailWorld::current_at(double x, double y, double& angle_deg, Handle& which) {
    if (current_ == no_kind) return false;
    Instance* c = col_.instance_position(x, y, current_);
    if (!c) return false;
    angle_deg = c->image_angle;
    which = c->handle();
    return true;
}

void HeldSnailWorld::contact(double& x, double& y, double dir_deg) {
    col_.contact_position_solid(mask_, x, y, dir_deg, 1000, x, y);
}

SnailRules snail_rules(Game& g) {
    SnailRules r;
    const Globals& gl = g.state<Globals>();
    r.conveyor_push = gl.conveyor_belt_speed * sign_of(gl.conveyor_belt_direction);
    if (const KeyMap* km = g.first<KeyMap>())
        r.small_jump_switch = km->isJumpSwitch && !km->isBigJumpSwitch;
    r.fixed_jump_height = g.state<Globals>().save_fixed_jump_height;
    return r;
}

void move_like_a_snail(Instance& self, SnailMotion& m, double inputx, bool jump_held, bool jump_pressed, int type,
                       SnailEffects* fx) {
    SnailState s;
    static_cast<SnailMotion&>(s) = m;
    s.x = self.x;
    s.y = self.y;
    s.hspeed = self.hspeed;
    s.vspeed = self.vspeed;
    InstanceSnailWorld w(self);
    w.rules = snail_rules(self.game());
    move_like_a_snail(s, w, inputx, jump_held, jump_pressed, type, fx);
    m = static_cast<const SnailMotion&>(s);
    self.x = s.x;
    self.y = s.y;
    self.hspeed = s.hspeed;
    self.vspeed = s.vspeed;
}

void enter_bubble(Instance& self, SnailMotion& m) {
    if (!m.inbubble) {
        self.hspeed *= 0.5;
        self.vspeed *= 0.5;
    }
    m.inbubble = true;
}

void dont_move_through_solid_walls(Instance& self) {
    Collision& c = self.game().collision();
    if (!c.place_free(self, self.x + self.hspeed, self.y)) {
        c.move_contact_solid(self, self.hspeed > 0 ? 0 : 180, 1000);
        self.hspeed = 0;
    }
    if (!c.place_free(self, self.x, self.y + self.vspeed)) {
        c.move_contact_solid(self, self.vspeed > 0 ? 270 : 90, 1000);
        self.vspeed = 0;
    }
    if (!c.place_free(self, self.x + self.hspeed, self.y + self.vspeed)) self.hspeed = 0;
}

void dont_move_through_walkthrough_walls(Instance& self) {
    KindId ww = snail_kinds(self.game()).walkthrough;
    if (ww == no_kind) return;
    Collision& c = self.game().collision();
    // Each backing-off loop is bounded: at most the distance advanced plus a margin, so an instance
    // that started inside a block cannot loop without end.
    if (self.hspeed != 0 && c.place_meeting(self, self.x + self.hspeed, self.y, ww)) {
        double d = sign_of(self.hspeed);
        self.x += self.hspeed;
        int budget = static_cast<int>(std::ceil(std::fabs(self.hspeed))) + 1000;
        while (budget-- > 0 && c.place_meeting(self, self.x + d, self.y, ww)) self.x -= d;
        self.hspeed = 0;
    }
    if (self.vspeed != 0 && c.place_meeting(self, self.x, self.y + self.vspeed, ww)) {
        double d = sign_of(self.vspeed);
        self.y += self.vspeed;
        int budget = static_cast<int>(std::ceil(std::fabs(self.vspeed))) + 1000;
        while (budget-- > 0 && c.place_meeting(self, self.x, self.y + d, ww)) self.y -= d;
        self.vspeed = 0;
    }
}

void dont_move_through_walls(Instance& self) {
    dont_move_through_solid_walls(self);
    dont_move_through_walkthrough_walls(self);
}

bool place_free_walkthrough(const Instance& self, double px, double py) {
    Collision& c = self.game().collision();
    if (!c.place_free(self, px, py)) return false;
    KindId ww = snail_kinds(self.game()).walkthrough;
    return ww == no_kind || !c.place_meeting(self, px, py, ww);
}

// ---------------------------------------------------------------- the underwater flag

bool underwater_global(Game& g) {
    KindId ls = g.kinds.find("levelstyler");
    if (Instance* s = ls != no_kind ? g.first(ls) : nullptr) {
        const FieldDesc* f = g.kinds.find_field(s->kind(), "underwater");
        if (f) return f->get(*s).truthy();
    }
    return player_globals(g).underwater_room != no_room && player_globals(g).underwater_room == g.room();
}

bool underwater_styler_exists(Game& g) {
    KindId uw = g.kinds.find("levelstyler_underwater");
    if (uw != no_kind && g.exists(uw)) return true;
    KindId ls = g.kinds.find("levelstyler");
    if (ls != no_kind && g.exists(ls)) return false;
    return player_globals(g).underwater_room != no_room && player_globals(g).underwater_room == g.room();
}

}  // namespace vk
