#include "elements/spikes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/player_globals.hpp"
#include "player/player_lethal.hpp"
#include "player/snail_palette.hpp"
#include "player/wall.hpp"
#include "runtime/collision.hpp"
#include "styling/levelstyler.hpp"
#include "core/room_reset_steps.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

// Offsets of a length along a direction (degrees counterclockwise, y down). Exact along the four
// axes, so warnings that slide along a level surface keep their other coordinate unchanged.
double len_x(double len, double dir) {
    double c = std::cos(dir * pi / 180);
    return std::fabs(c) < 1e-12 ? 0 : len * c;
}
double len_y(double len, double dir) {
    double s = std::sin(dir * pi / 180);
    return std::fabs(s) < 1e-12 ? 0 : -len * s;
}

// Scale steps of 0.1 gather rounding error; a length within this of a bound counts as on it.
constexpr double scale_eps = 1e-9;

uint32_t col_traps(Game& g) { return snail_palette(g).col_traps; }

uint32_t col_spike_warning(Game& g) {
    if (levelstyler* s = find_levelstyler(g)) return s->col_spike_warning;
    // Without a styler, the colour a styler derives its warning colour from.
    return snail_palette(g).col_wall_outline;
}

// The four room-edge tests every warning makes: within 40 px of an edge refuses.
bool near_room_edge(Game& g, double x, double y) {
    return x < 40 || x > g.room_width() - 40 || y < 40 || y > g.room_height() - 40;
}

bool box_overlaps(const Instance::Box& b, double l, double t, double r, double bt) {
    return b.left < r && b.right > l && b.top < bt && b.bottom > t;
}

// Alpha of a faded rusty spike: 1 at the snail, 0 from 800 px on (and with no snail at all).
double alpha_by_distance(Game& g, const Instance& self) {
    player* p = find_player(g);
    if (!p) return 0;
    double d = std::hypot(p->x - self.x, p->y - self.y);
    return std::clamp((800 - d) / 800, 0.0, 1.0);
}

constexpr double fx_reference_px = 50, fx_maximum_px = 2500, fx_factor = 0.4;

}  // namespace

// ---------------------------------------------------------------- sounds

void play_spike_warning_sound(Game& g, double x, double y) {
    const char* name = underwater_global(g) ? "snd_spike_warning_underwater" : "snd_spike_warning";
    play_fx_at(g, name, x, y, fx_reference_px, fx_maximum_px, fx_factor, 0.3, fx_range(g, 0.9, 1.1));
}

void play_spike_sound(Game& g, double x, double y) {
    const int take = 1 + static_cast<int>(g.fx_rng.irandom(4));
    const std::string name =
        (underwater_global(g) ? "snd_spike_underwater_" : "snd_spike_") + std::to_string(take);
    play_fx_at(g, name.c_str(), x, y, fx_reference_px, fx_maximum_px, fx_factor, 0.6, 1);
}

// ---------------------------------------------------------------- warnings

int timed_warning::stage() const {
    const double left = std::max(0, alarm[0]);
    const double d = delay > 0 ? delay : 1;
    return std::clamp(static_cast<int>(std::floor((1 - left / d) * 4)), 0, 3);
}

void timed_warning::step() { image_index = frame_for(std::max(0, alarm[0])); }

void timed_warning::on_alarm(int n) {
    if (n != 0) return;
    // Removed first: the spike takes the warning's place in the same timer phase.
    instance_destroy();
    if (Instance* s = make_spike()) {
        s->image_angle = image_angle.get();
        s->image_xscale = image_xscale.get();
        s->image_yscale = image_yscale.get();
    }
}

void spikewarning::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_spikewarning");
    image_speed = 0;
    image_index = 0;
    image_blend = col_spike_warning(g);
    delay = 1;
}

void spikewarning::user(int n) {
    if (n == 0) validate_spike_warning(*this);
}

int spikewarning::frame_for(int left) const { return 2 * stage() + (left % 10 < 5 ? 1 : 0); }

Instance* spikewarning::make_spike() { return game().create<spike>(x, y, "Traps"); }

void catwarning::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_catwarning");
    image_speed = 0;
    image_index = 0;
    image_blend = col_spike_warning(g);
    delay = 1;
    if (!g.state<Globals>().save_fuse_spike_warnings) {
        // The broken fuse: the air spike comes out in any size, mirrored and turned at random.
        image_xscale = g.rng.random_range(-2, 2);
        image_yscale = g.rng.random_range(-2, 2);
        image_angle = g.rng.random(360);
        image_index = std::floor(g.fx_rng.random(5));
    }
}

void catwarning::user(int n) {
    if (n == 0) validate_cat_warning(*this);
}

int catwarning::frame_for(int left) const { return stage() + (left % 10 >= 5 ? 1 : 0); }

Instance* catwarning::make_spike() { return game().create<cat>(x, y, "Traps"); }

bool validate_spike_warning(Instance& w) {
    Game& g = w.game();
    Globals& gl = g.state<Globals>();
    Collision& col = g.collision();
    gl.destroy_this_obj = false;
    const double a = w.image_angle;
    const KindId wall_kind = g.kinds.id_of<wall>();
    auto probe_in_wall = [&](double dir) {
        return col.collision_point(w.x + len_x(30, dir), w.y + len_y(30, dir), wall_kind, true) != nullptr;
    };
    // The probes lie 30 px away, 20 degrees into the support on either side: about 28 px along the
    // surface and 10 px deep. Each loop slides the warning away from the open side until its probe
    // is inside a wall; both share one budget, so it slides at most 200 px in all and, when the
    // budget runs out, is judged where it stands.
    int budget = 100;
    while (!probe_in_wall(a - 20) && budget > 0) {
        w.x += len_x(2, a + 180);
        w.y += len_y(2, a + 180);
        --budget;
    }
    while (!probe_in_wall(a + 200) && budget > 0) {
        w.x += len_x(2, a);
        w.y += len_y(2, a);
        --budget;
    }

    const double x = w.x, y = w.y;
    bool refused = false;
    for (KindId k : {g.kinds.id_of<spikewarning>(), g.kinds.id_of<spike>(), g.kinds.id_of<spike_permanent>(),
                     g.kinds.id_of<no_spike_spawning_zone>()}) {
        g.each(k, [&](Instance& o) {
            if (!refused && &o != &w && box_overlaps(o.bbox(), x - 20, y - 20, x + 20, y + 20)) refused = true;
        });
        if (refused) break;
    }
    if (!refused) {
        // A support that can be shot away would leave the spike standing in the air.
        const KindId destructable = g.kinds.find("destructable_wall");
        refused = destructable != no_kind &&
                  col.collision_point(x + len_x(30, a + 270), y + len_y(30, a + 270), destructable, true) != nullptr;
    }
    if (!refused) refused = near_room_edge(g, x, y);
    if (refused) {
        gl.destroy_this_obj = true;
        return true;
    }
    play_spike_warning_sound(g, x, y);
    return false;
}

bool validate_cat_warning(Instance& w) {
    Game& g = w.game();
    Globals& gl = g.state<Globals>();
    gl.destroy_this_obj = near_room_edge(g, w.x, w.y);
    if (!gl.destroy_this_obj) play_spike_warning_sound(g, w.x, w.y);
    return gl.destroy_this_obj;
}

namespace {

Instance* finish_warning(Game& g, Instance* w, int lead_frames) {
    if (!w || w->removed()) return nullptr;
    const int lead = std::max(1, lead_frames);
    w->alarm[0] = lead;
    set_field(*w, "delay", lead);
    w->user(0);
    // Read at once, before any other validation can overwrite the shared answer.
    if (g.state<Globals>().destroy_this_obj) {
        w->instance_destroy();
        return nullptr;
    }
    return w;
}

}  // namespace

Instance* create_spike_warning(Game& g, double x, double y, double angle, int lead_frames, const std::string& layer) {
    spikewarning* w = g.create<spikewarning>(x, y, layer);
    if (w && w->alive()) w->image_angle = angle;
    return finish_warning(g, w, lead_frames);
}

Instance* create_cat_warning(Game& g, double x, double y, int lead_frames, const std::string& layer) {
    return finish_warning(g, g.create<catwarning>(x, y, layer), lead_frames);
}

// ---------------------------------------------------------------- timed spikes

void timed_spike::start_timer() { timer = game().state<Globals>().save_fuse_spike_limits ? 30 : 10; }

bool timed_spike::advance() {
    // The spike that killed the snail stays out until the room reset.
    if (!landed_kill) timer -= 1;
    if (timer > 0) {
        if (image_yscale < 1 - scale_eps) image_yscale += 0.1;
        return true;
    }
    image_yscale -= 0.1;
    if (image_yscale <= scale_eps) {
        instance_destroy();
        return false;
    }
    return true;
}

void spike::create() {
    Game& g = game();
    start_timer();
    landed_kill = false;
    shine = 1;
    // The warning that makes it replaces this start length with its own scale.
    image_yscale = 0.5;
    sprite_index = g.sprites.find(underwater_global(g) ? "spr_spike_underwater" : "spr_spike");
    image_speed = 1;
    user(0);
    play_spike_sound(g, x, y);
}

void spike::user(int n) {
    if (n == 0) image_blend = merge_colour(col_traps(game()), 0xFFFFFF, std::clamp(shine, 0.0, 1.0));
}

void spike::step() {
    user(0);
    shine *= 0.8;
    advance();
}

void cat::create() {
    Game& g = game();
    start_timer();
    landed_kill = false;
    image_xscale = 0.5;
    image_yscale = 0.5;
    sprite_index = g.sprites.find("spr_cat");
    image_speed = 0;
    image_blend = col_traps(g);
    play_spike_sound(g, x, y);
}

void cat::step() {
    if (advance()) image_xscale = image_yscale.get();
}

// ---------------------------------------------------------------- standing spikes

void spike_permanent::create() {
    sprite_index = game().sprites.find("spr_spike_permanent");
    image_speed = 0;
    alarm[0] = 1;
    alarm[1] = 1;
}

void spike_permanent::on_alarm(int n) {
    Game& g = game();
    if (n == 0) {
        const SnailPalette pal = snail_palette(g);
        image_blend = merge_colour(pal.col_traps, pal.col_wall_outline, 0.15);
        // Follows palette changes; the period is cosmetic.
        alarm[0] = static_cast<int>(g.fx_rng.irandom_range(15, 30));
    } else if (n == 1) {
        if (underwater_global(g)) sprite_index = g.sprites.find("spr_spike_permanent_underwater");
    }
}

void rusty_spike::create() {
    sprite_index = game().sprites.find("spr_rusty_spike");
    image_speed = 0;
    image_blend = col_traps(game());
}

void rusty_spike::step() {
    Game& g = game();
    image_blend = col_traps(g);
    image_alpha = alpha_by_distance(g, *this);
    if (!exists_named(g, "dark_level")) {
        // A lit room keeps a dim black silhouette in sight however far the snail is.
        if (image_alpha < 0.05) {
            image_alpha = 0.05;
            image_blend = 0x000000;
        } else {
            image_blend = merge_colour(image_blend, 0x000000, 0.45);
        }
    }
}

void rusty_spike_lowjump::create() {
    sprite_index = game().sprites.find("spr_rusty_spike");
    image_speed = 0;
    image_blend = col_traps(game());
}

void rusty_spike_lowjump::step() {
    Game& g = game();
    x = g.state<Globals>().save_fixed_jump_height ? -10000.0 : xstart;
    image_blend = col_traps(g);
    image_alpha = alpha_by_distance(g, *this);
}

void tiny_spikes::create() {
    sprite_index = game().sprites.find("spr_tiny_spikes");
    image_speed = 0;
    alarm[0] = 1;
}

void tiny_spikes::on_alarm(int n) {
    if (n != 0) return;
    Game& g = game();
    image_blend = col_traps(g);
    // The disco styler's palette moves with the music.
    if (exists_named(g, "levelstyler_disco")) alarm[0] = 5;
}

void tiny_spikes_player::create() {
    sprite_index = game().sprites.find("spr_tiny_spikes");
    image_speed = 0;
    alarm[0] = 1;
}

void tiny_spikes_player::on_alarm(int n) {
    if (n == 0) image_blend = snail_palette(game()).col_snail;
}

void no_spike_spawning_zone::create() { sprite_index = game().sprites.find("spr_spike_zone"); }

// ---------------------------------------------------------------- trailer trigger

void spike_trigger_trailer::create() { sprite_index = game().sprites.find("spr_spike_zone"); }

void spike_trigger_trailer::touch(Instance&) {
    if (enabled) return;
    enabled = true;
    Game& g = game();
    spike_spawn_pos_trailer* at = g.first<spike_spawn_pos_trailer>();
    if (!at) return;
    spikewarning* w = g.create<spikewarning>(at->x, at->y, "Traps");
    if (!w || w->removed()) return;
    w->delay = 65;
    w->alarm[0] = 65;
    // The scene needs its spike: the answer is not read, a refused warning stays.
    w->user(0);
}

// ---------------------------------------------------------------- registration

namespace {

// A standing spike that kills the snail exactly as a permanent spike does, recording its own kind
// as the cause.
void add_permanent_like_rule(Game& g, const char* kind) {
    LethalRule r;
    bool found = false;
    for (const LethalRule& row : lethal_rules(g))
        if (row.kind == "spike_permanent") {
            r = row;
            found = true;
        }
    if (!found) {
        r.burst = LethalRule::Burst::rotation_plus_90;
        r.store_rotation = true;
    }
    r.kind = kind;
    add_lethal_rule(g, r);
}

}  // namespace

void register_spikes(Game& g) {
    register_spike_sprites(g);
    KindRegistry& k = g.kinds;
    // Fields of the shared bases are declared on each kind (the template arguments name the kind,
    // not the base that holds the member).

    k.add<spikewarning>("spikewarning");
    k.field<spikewarning, double>("delay", &spikewarning::delay);
    k.add<catwarning>("catwarning");
    k.field<catwarning, double>("delay", &catwarning::delay);

    k.add<spike>("spike");
    k.field<spike, int>("timer", &spike::timer);
    k.field<spike, bool>("landed_kill", &spike::landed_kill);
    k.field("shine", &spike::shine);
    k.add<cat>("cat");
    k.field<cat, int>("timer", &cat::timer);
    k.field<cat, bool>("landed_kill", &cat::landed_kill);

    k.add<spike_permanent>("spike_permanent");
    k.add<rusty_spike>("rusty_spike");
    k.add<rusty_spike_lowjump>("rusty_spike_lowjump");
    k.add<tiny_spikes>("tiny_spikes");
    k.add<tiny_spikes_player>("tiny_spikes_player");
    k.add<no_spike_spawning_zone>("no_spike_spawning_zone");

    k.add<spike_spawn_pos_trailer>("spike_spawn_pos_trailer");
    k.add<spike_trigger_trailer>("spike_trigger_trailer");
    k.field("enabled", &spike_trigger_trailer::enabled);
    const KindId pk = k.id_of<player>();
    if (pk != no_kind)
        k.on_collision(k.id_of<spike_trigger_trailer>(), pk,
                       [](Instance& t, Instance& p) { static_cast<spike_trigger_trailer&>(t).touch(p); });

    // `spike`, `cat`, `spike_permanent` and `rusty_spike` have rows in the player's own table.
    add_permanent_like_rule(g, "rusty_spike_lowjump");
    add_permanent_like_rule(g, "tiny_spikes");
    // The in-place reset: the trailers off, the spikes and cats back to waiting, warnings gone.
    add_room_reset_each(g, 10, "spike_trigger_trailer", [](Instance& i, RoomResetContext&) { set_field(i, "enabled", false); });
    for (const char* k : {"spike", "cat"})
        add_room_reset_each(g, 53, k, [](Instance& i, RoomResetContext&) {
            set_field(i, "timer", 0.0);
            set_field(i, "landed_kill", false);
        });
    add_room_reset_removal(g, 53, {"spikewarning", "catwarning"});
}

}  // namespace vk
