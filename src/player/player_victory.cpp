#include "player/player_victory.hpp"

#include "core/auto_difficulty.hpp"
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/progress_globals.hpp"
#include "core/progress_hooks.hpp"
#include "core/rooms_with_files.hpp"
#include "core/seams.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "runtime/collision.hpp"

namespace vk {

VictoryTarget victory_target(Game& g, const Instance& snail) {
    VictoryTarget t;
    t.room = room_after_in_order(g, g.room());
    // A development room leads nowhere else: its plain exit plays it again.
    if (t.room == no_room && is_development_room(g, g.room())) t.room = g.room();
    // All three exit markers (plain, victory, level select) share the kind `exit_marker`; the
    // plain one alone where no common kind is registered.
    KindId marker = g.kinds.find("exit_marker");
    if (marker == no_kind) marker = g.kinds.find("go_to_room_marker");
    if (marker == no_kind) return t;
    Instance* m = g.collision().instance_place(snail, snail.x, snail.y, marker);
    if (!m) {
        t.room = exit_room_with_file(g, t.room);
        return t;
    }
    t.marker = m;
    Value v = field_value(*m, "go_to_room");
    t.room = v.is_string() ? g.room_id(v.text()) : static_cast<RoomId>(v.real());
    t.is_shortcut = field_bool(*m, "is_shortcut");
    // A win on the victory marker counts as a plain one.
    KindId victory_marker = g.kinds.find("go_to_room_victory");
    t.plain = victory_marker != no_kind && m->is(victory_marker);
    // A room still without its file is passed over: the exit leads on to the next one made.
    t.room = exit_room_with_file(g, t.room);
    return t;
}

void player_victory(Game& g) {
    player* p = find_player(g);
    // 1. Once, and never for a snail that is dead or already winning (or missing).
    if (!p || p->victory >= 0 || p->dead >= 0) return;
    Globals& gl = g.state<Globals>();
    Globals& pr = progress_globals(g);
    const RoomId room = g.room();

    // 2. Worn hats fly off toward the nearby edge.
    const double W = g.room_width(), H = g.room_height();
    if (p->x < 60 || p->y < 60 || p->x > W - 60 || p->y > H - 60)
        each_named(g, "hat_parent", [](Instance& hat) {
            if (!field_bool(hat, "dead")) set_field(hat, "victory", true);
        });

    // 3. Where the win leads, and whether it is a plain one.
    VictoryTarget target = victory_target(g, *p);
    if (const RoomDef* next = g.room_def(target.room); next && next->name == "level_select_side")
        gl.inCustomCampaignPlayMode = false;
    // 4.
    if (target.plain) voice_lines(g).aivl_event_win(g);
    // 5.
    const auto t = static_cast<int64_t>(p->active_time) + 50;
    level_dat_add_playtime(g, room, t);
    autodiff_book_attempt(g, room, t);
    // 6. The difficulty the level was beaten on, before any raise.
    const int beaten_on = pr.save_difficulty;
    // 7. to 9.
    WinFacts w;
    w.room = room;
    w.plain = target.plain;
    w.next_room = target.room;
    auto_difficulty_after_win(g, w);
    // 10.
    if (target.plain) {
        add_stats(g, "lvlcompletes", 1);
        if (in_room(g, "X_12_boss_P2") && level_dat_get_beaten_on_diff(g, room) < 0) add_stats(g, "playthroughs", 1);
        level_dat_set_beaten_on_diff(g, room, beaten_on);
    }
    // 11.
    p->victory = 0;
    destroy_all_named(g, "spot");
    each_named(g, "camera_control", [](Instance& cam) { set_field(cam, "cam_zoom_target", 1.0); });
}

void victory_delay::on_alarm(int n) {
    if (n == 0) instance_destroy();
}

void register_victory_kinds(Game& g) { g.kinds.add<victory_delay>("victory_delay"); }

}  // namespace vk
