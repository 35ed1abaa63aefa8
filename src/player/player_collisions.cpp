// The player's collision operations: the lethal table, the gun pickups, bubbles and deadly bubbles.
#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_death.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/player_lethal.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"

namespace vk {

namespace {

using Guard = LethalRule::Guard;
using Burst = LethalRule::Burst;
using Power = LethalRule::Power;

// Shared per game through g.state: bind_player_collisions fills it and rule_for reads it. Index i
// of rule_kinds belongs to index i of the table's rules, so a rule must not be inserted or removed
// in the middle without binding again.
struct LethalBinding {
    std::vector<KindId> rule_kinds;  // parallel to the rules: the kind each was bound against
    std::vector<KindId> bound;       // every kind with a player operation of ours
};

// The defaults go in on first use, so a rule added before any binding still joins the full default
// table instead of replacing it. An empty table counts as not yet filled.
LethalTable& table(Game& g) {
    LethalTable& t = g.state<LethalTable>();
    if (t.rules.empty()) t.rules = default_lethal_rules();
    return t;
}

// Searched at the moment of the touch, because a pointer kept from binding time could dangle once
// the vector grows. The double bound covers rules not yet given a kind. Returns nullptr when no
// rule was bound to k.
const LethalRule* rule_for(Game& g, KindId k) {
    LethalTable& t = table(g);
    const LethalBinding& b = g.state<LethalBinding>();
    for (size_t i = 0; i < t.rules.size() && i < b.rule_kinds.size(); ++i)
        if (b.rule_kinds[i] == k) return &t.rules[i];
    return nullptr;
}

// The burst follows the spike's own rotation: image_angle 0 gives direction 90, which is up. With
// `mark` the killer gets landed_kill = 1, and with `speeds` its velocity is kept with the cause of
// death.
LethalRule spike(const char* kind, Guard guard = Guard::none, bool mark = true, bool speeds = false) {
    LethalRule r;
    r.kind = kind;
    r.guard = guard;
    // The other guards passed here need no field, so guard_field stays as LethalRule leaves it.
    if (guard == Guard::positive) r.guard_field = "timer";
    r.burst = Burst::rotation_plus_90;
    r.store_rotation = true;
    r.store_speeds = speeds;
    if (mark) r.mark_field = "landed_kill";
    return r;
}

// The burst goes against the snail's own motion: travelling in direction 0, it is thrown towards
// 180.
LethalRule beside(const char* kind, Power power = Power::full) {
    LethalRule r;
    r.kind = kind;
    r.burst = Burst::motion_back;
    r.power = power;
    return r;
}

// Every gun pickup kind and the gun it gives (`sh_guneditor`: its `guntype` + 1).
struct GunKind {
    const char* kind;
    // -1 is a marker, not a gun: collide_gun then reads the number from the pickup itself.
    int gun;
};
constexpr GunKind gun_kinds[] = {{"sh_gun", 1}, {"sh_gun2", 2}, {"sh_gun3", 3}, {"sh_gun4", 4}, {"sh_guneditor", -1}};

// Both counters start at 0 on the very frame of a death or win, so the test is against -1 and not
// against being above 0.
bool snail_alive(const player& p) { return p.victory == -1 && p.dead == -1; }

}  // namespace

// Kinds are given by name and resolved later in bind_player_collisions, so a name with no
// registered kind may stand here without effect. Should two rules name one kind, the earlier one
// wins in rule_for.
std::vector<LethalRule> default_lethal_rules() {
    std::vector<LethalRule> t;
    // Spikes: burst along the spike's point, power 75.
    t.push_back(spike("spike", Guard::positive));
    t.push_back(spike("rusty_spike"));
    t.push_back(spike("spike_permanent", Guard::none, false));
    t.push_back(spike("ice_spike", Guard::none, true, true));

    // Traps beside the snail.
    LethalRule laser;
    laser.kind = "lasertrap";
    laser.guard = Guard::positive;
    laser.guard_field = "active";
    laser.burst = Burst::laser_side;
    t.push_back(laser);
    // A copy of the laser rule: the guard field `active` and the sideways burst carry over, and
    // just the kind, the guard's test and the hooks differ.
    LethalRule fuse = laser;
    fuse.kind = "fuse_voice";
    fuse.guard = Guard::truthy;
    fuse.before_death = [](player& p, Instance&) {
        play_fx(p.game(), "snd_click", 0.5, fx_range(p.game(), 0.8, 1.2));
    };
    fuse.after_death = [](player&, Instance& k) { k.user(0); };
    t.push_back(fuse);
    LethalRule storm;
    storm.kind = "laserstorm";
    storm.guard = Guard::positive;
    storm.guard_field = "active";
    // With power 0 the burst direction carries no push, so the burst keeps its default.
    storm.power = Power::none;
    t.push_back(storm);

    // Fixed power 75.
    for (const char* k : {"enemy_drone", "enemy_piranha", "baby_shark", "evil_snail", "shark_submarine"})
        t.push_back(beside(k));
    LethalRule after_secret = beside("fuse_aftersecret");
    after_secret.guard = Guard::truthy;
    after_secret.guard_field = "active";
    after_secret.store_rotation = true;
    after_secret.after_death = [](player&, Instance& k) { k.user(0); };
    t.push_back(after_secret);

    // Power scaled by the snail's speed.
    for (const char* k : {"missile", "dance_drone", "sh_enemy_splitty", "protector", "sh_enemy_normy", "waterboss",
                          "tentacle", "jerry", "snowman_shot", "mafia_snowman", "torpedo", "boss", "boss_missle",
                          "boss_p2", "badball_boss_p2", "glitchy_projectile", "enemy_snail", "destroyed_wall",
                          "danceboss_head_old", "danceboss_leg", "danceboss_head"})
        t.push_back(beside(k, Power::speed_scaled));
    LethalRule cat = beside("cat", Power::speed_scaled);
    cat.guard = Guard::positive;
    cat.guard_field = "timer";
    cat.mark_field = "landed_kill";
    t.push_back(cat);
    for (const char* k : {"enemy", "fish", "jellyfish", "glitchy_thing"}) {
        LethalRule r = beside(k, Power::speed_scaled);
        r.mark_field = "landed_kill";
        t.push_back(r);
    }
    for (const char* k : {"squasher", "ai_laser"}) {
        LethalRule r = beside(k, Power::speed_scaled);
        r.store_rotation = true;
        t.push_back(r);
    }
    LethalRule disco = beside("disco_laser", Power::speed_scaled);
    disco.guard = Guard::truthy;
    disco.guard_field = "enabled";
    disco.store_rotation = true;
    // An always-on laser silences the death comment.
    disco.after_cause = [](player& p, Instance& k) {
        // This hook runs after the killer's kind was stored as the cause, so the special cause
        // replaces it. The fallback 1 keeps a laser without an `interval` from counting as always
        // on.
        if (field_real(k, "interval", 1) == 0) p.game().state<Globals>().last_death_by = death_by_always_on_disco_laser;
    };
    t.push_back(disco);
    LethalRule badball = beside("badball", Power::speed_scaled);
    // The age slot carries this flag instead of an age.
    badball.age_field = "tower_defense_mode";
    t.push_back(badball);
    LethalRule bomb = beside("bomb", Power::speed_scaled);
    bomb.store_speeds = true;
    bomb.age_field = "age";
    t.push_back(bomb);
    LethalRule drop = beside("destructable_block_drop", Power::speed_scaled);
    drop.store_speeds = true;
    t.push_back(drop);
    LethalRule firewall = beside("firewall", Power::speed_scaled);
    // This guard reads the global save_heart_fixed, not a field of the wall, so no guard_field is
    // set.
    firewall.guard = Guard::heart_not_fixed;
    firewall.store_rotation = true;
    firewall.feedback = false;
    t.push_back(firewall);
    LethalRule deadly = beside("deadly_bubble", Power::speed_scaled);
    deadly.mark_field = "kill";
    t.push_back(deadly);
    return t;
}

// Guards and the alive test come before any write, so a harmless touch leaves the record of the
// last death alone. The cause must be complete before player_death, which reads it while choosing
// its comment and recording the death spot.
void lethal_touch(player& p, Instance& k, const LethalRule& r) {
    Game& g = p.game();
    Globals& gl = g.state<Globals>();
    // 1. The kind's own guard.
    switch (r.guard) {
    case Guard::none: break;
    case Guard::positive:
        // Written as a negation so that NaN also counts as unarmed.
        if (!(field_real(k, r.guard_field) > 0)) return;
        break;
    case Guard::truthy:
        if (!field_bool(k, r.guard_field)) return;
        break;
    case Guard::heart_not_fixed:
        if (g.state<Globals>().save_heart_fixed) return;
        break;
    }
    // 2. One death per life.
    if (!snail_alive(p)) return;
    // 3.
    gl.last_death_by_hspeed = gl.last_death_by_vspeed = gl.last_death_by_image_anlge = 0;
    gl.last_death_by = death_by_none;
    // 4.
    if (r.feedback) death_feedback_for_obj(k);
    // 5.
    if (r.store_rotation) gl.last_death_by_image_anlge = k.image_angle;
    if (r.store_speeds) {
        gl.last_death_by_hspeed = k.hspeed;
        gl.last_death_by_vspeed = k.vspeed;
    }
    if (!r.age_field.empty()) gl.last_death_by_age = field_real(k, r.age_field);
    // 6.
    gl.last_death_by = k.kind();
    if (r.after_cause) r.after_cause(p, k);
    // 7.
    if (!r.mark_field.empty()) set_field(k, r.mark_field, 1.0);
    // Here the snail still counts as alive, while after_death below runs once player_death has
    // returned.
    if (r.before_death) r.before_death(p, k);
    // 8.
    double dir = 0, power = 75;
    switch (r.burst) {
    case Burst::rotation_plus_90: dir = k.image_angle + 90; break;
    // The side is judged 30 pixels right of the trap's origin: with the trap at x 100, a snail at
    // 131 is thrown right (0) and one at 130 left (180).
    case Burst::laser_side: dir = p.x > k.x + 30 ? 0 : 180; break;
    case Burst::motion_back: dir = p.direction() + 180; break;
    }
    switch (r.power) {
    case Power::full: power = 75; break;
    case Power::none: power = 0; break;
    // Speeds of 1 and more give the full 75, a speed of 0.4 gives 30, and a resting snail gets no
    // push.
    case Power::speed_scaled: power = 75 * std::clamp(p.speed(), 0.0, 1.0); break;
    }
    // This sets `dead` to 0, unless language_testing_mode ends it early, so a second hazard
    // touched in the same frame stops at the alive test.
    player_death(p, dir, power);
    // 9.
    if (r.after_death) r.after_death(p, k);
}

namespace {

// A deadly bubble is harmless to a snail in a bubble: it turns around, speeds up by 1 and is pushed
// along its velocity until it is clear of every deadly bubble.
void deadly_bubble_touch(player& p, Instance& bubble, KindId deadly) {
    Collision& col = p.game().collision();
    // An earlier touch of this frame may have pushed the snail clear of this one already.
    if (!col.overlaps(p, bubble)) return;
    if (snail_alive(p) && p.inbubble) {
        p.set_direction(p.direction() + 180);
        // The added 1 also gives a resting snail a velocity, without which the loop below could
        // not move it. A snail going right at 3 leaves to the left at 4, so each step shifts it 4
        // pixels.
        p.set_speed(p.speed() + 1);
        // Bounded: a snail wedged between bubbles is left where the budget ends.
        for (int step = 0; step < 200 && col.place_meeting(p, p.x, p.y, deadly); ++step) {
            p.x += p.hspeed;
            p.y += p.vspeed;
        }
        return;
    }
    // A dead or winning snail gets here too, and lethal_touch turns it away.
    if (const LethalRule* r = rule_for(p.game(), deadly)) lethal_touch(p, bubble, *r);
}

}  // namespace

void player::collide_gun(Instance& pickup) {
    if (!snail_alive(*this)) return;
    Game& g = game();
    // The nearest kind of the table up the touched instance's parents decides the gun; the editor
    // pickup gives its `guntype` + 1, so that -1 takes the gun away.
    bool found = false;
    int gun = 0;
    // Walking up the parents lets a kind derived from a pickup give its ancestor's gun. The walk
    // ends at the root, where nothing is found and the pickup stays untouched.
    for (KindId k = pickup.kind(); k >= 0 && k != g.kinds.root() && !found; k = g.kinds.info(k).parent)
        for (const GunKind& gk : gun_kinds)
            if (g.kinds.info(k).name == gk.kind) {
                // A `guntype` of 2 gives gun 3; a missing one falls back to -1 and so gives 0, no
                // gun.
                gun = gk.gun == -1 ? static_cast<int>(field_real(pickup, "guntype", -1)) + 1 : gk.gun;
                found = true;
                break;
            }
    if (!found) return;
    // Touching the gun already held leaves the pickup in place, with no sound.
    if (gun_equipped == gun) return;
    gun_equipped = gun;
    // Moved far out of reach instead of destroyed, so the instance lives on unless
    // destroy_after_collection is set.
    if (!field_bool(pickup, "dont_despawn")) pickup.x = 100000;
    if (field_bool(pickup, "destroy_after_collection")) pickup.instance_destroy();
    if (underwater_global(g)) play_fx(g, "snd_pickup", 1, 1);
    else play_fx(g, "snd_pickup", 0.5, fx_range(g, 0.9, 1.1));
}

void player::collide_bubble(Instance& b) {
    // Bubbles catch the snail also while it is dead or winning.
    if (field_real(b, "cooldown") > 0 || inbubble) return;
    Game& g = game();
    // Set before the snail enters, so this bubble cannot catch it again while the cooldown is
    // above 0.
    set_field(b, "cooldown", 60.0);
    set_field(b, "collectedFx", 1.0);
    play_fx(g, "snd_bubble_pop", 0.75, fx_range(g, 0.9, 1.1));
    // The player is passed twice because it is both the Instance and the SnailMotion.
    enter_bubble(*this, *this);
    gamepad_rumble += 0.15;
    inbubble_flash = 1;
    FlareDesc f;
    f.x = x;
    f.y = y;
    f.decay = 0.92;
    f.alpha = 0.25;
    f.colour = merge_colour(0xFFFFFF, snail_palette(g).col_snail, 0.25);
    f.follow = this;
    spawn_flare(g, f);
}

// Replaces the rule of the same kind in place, keeping its index, or appends a new one. Before the
// player kind is registered the binding does nothing, and the rule waits in the table for a later
// call.
void add_lethal_rule(Game& g, LethalRule rule) {
    LethalTable& t = table(g);
    auto it = std::find_if(t.rules.begin(), t.rules.end(), [&](const LethalRule& r) { return r.kind == rule.kind; });
    if (it != t.rules.end()) *it = std::move(rule);
    else t.rules.push_back(std::move(rule));
    bind_player_collisions(g);
}

// The reference stays tied to the live table: adding a rule can move the elements, so keep no
// pointers into it.
const std::vector<LethalRule>& lethal_rules(Game& g) { return table(g).rules; }

// Can be called repeatedly, for instance after more kinds are registered: rule kinds are resolved
// afresh, while `bound` prevents a second handler for the same kind.
void bind_player_collisions(Game& g) {
    KindId pk = g.kinds.id_of<player>();
    if (pk == no_kind) return;
    LethalTable& t = table(g);
    LethalBinding& b = g.state<LethalBinding>();
    auto is_bound = [&b](KindId k) { return std::find(b.bound.begin(), b.bound.end(), k) != b.bound.end(); };
    b.rule_kinds.resize(t.rules.size(), no_kind);

    for (size_t i = 0; i < t.rules.size(); ++i) {
        KindId k = g.kinds.find(t.rules[i].kind);
        b.rule_kinds[i] = k;
        // The index above is refreshed even for a bound kind, since rule_for depends on it; just
        // the registration is skipped.
        if (k == no_kind || is_bound(k)) continue;
        b.bound.push_back(k);
        if (t.rules[i].kind == "deadly_bubble") {
            g.kinds.on_collision(pk, k, [k](Instance& a, Instance& o) {
                deadly_bubble_touch(static_cast<player&>(a), o, k);
            });
        } else {
            // The handler keeps the kind, not the rule, so a rule replaced through add_lethal_rule
            // applies from the next touch without a new handler.
            g.kinds.on_collision(pk, k, [k](Instance& a, Instance& o) {
                player& p = static_cast<player&>(a);
                if (const LethalRule* r = rule_for(p.game(), k)) lethal_touch(p, o, *r);
            });
        }
    }
    // Lethal rules were bound first, so a kind already holding a lethal handler keeps it and gets
    // no pickup operation.
    for (const GunKind& gk : gun_kinds) {
        KindId k = g.kinds.find(gk.kind);
        if (k == no_kind || is_bound(k)) continue;
        b.bound.push_back(k);
        g.kinds.on_collision(pk, k, [](Instance& a, Instance& o) { static_cast<player&>(a).collide_gun(o); });
    }
    KindId bubble = g.kinds.find("bubble");
    if (bubble != no_kind && !is_bound(bubble)) {
        b.bound.push_back(bubble);
        g.kinds.on_collision(pk, bubble, [](Instance& a, Instance& o) { static_cast<player&>(a).collide_bubble(o); });
    }
}

}  // namespace vk
