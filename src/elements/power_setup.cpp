// Registration of the power grid: kinds, sprites, sounds, the reset's step and the controller's
// queued update; and the wiring of the development room test_power.
#include <algorithm>

#include "runtime/by_name.hpp"
#include "core/services.hpp"
#include "elements/power_antenna.hpp"
#include "elements/power_buttons.hpp"
#include "elements/power_grid.hpp"
#include "elements/power_targets.hpp"
#include "player/room_reset.hpp"

namespace vk {

void register_power_sprites(Game& g);
void register_power_sounds(Game& g);

namespace {

// test_power's fixed wiring, as the water pump rewires its room: the second antenna (by x), the
// button and the target feed the and-gate; the gate feeds the timer; the timer feeds the third
// antenna, which the exit door follows. The snail wires the generator to the first two antennas.
void wire_test_power(Game& g) {
    std::vector<antenna*> ants;
    g.each<antenna>([&ants](antenna& a) {
        if (!a.power_generator) ants.push_back(&a);
    });
    std::stable_sort(ants.begin(), ants.end(), [](const antenna* a, const antenna* b) { return a->xstart < b->xstart; });
    auto* gate = g.first<and_gate>();
    auto* timer = g.first<power_timer>();
    if (ants.size() < 3 || !gate || !timer) return;
    link_nodes(*ants[1], *gate);
    if (auto* b = g.first<button>()) link_nodes(*b, *gate);
    if (auto* t = g.first<target>()) link_nodes(*t, *gate);
    link_nodes(*gate, *timer);
    link_nodes(*timer, *ants[2]);
    update_power_grid(g);
}

}  // namespace

void register_power_grid(Game& g) {
    register_power_sprites(g);
    register_power_sounds(g);
    KindRegistry& k = g.kinds;
    k.add<powerable_parent>("powerable_parent");
    k.field("power_generator", &powerable_parent::power_generator);
    k.field("powered", &powerable_parent::powered);
    k.field("powered_prev", &powerable_parent::powered_prev);
    k.field("power_may_flow_through", &powerable_parent::power_may_flow_through);
    k.field("corrupted", &powerable_parent::corrupted);
    k.field("connections_with_this_can_be_capped", &powerable_parent::connections_with_this_can_be_capped);
    k.field("is_antenna", &powerable_parent::is_antenna);
    k.field("should_draw_wires", &powerable_parent::should_draw_wires);
    k.field("distance_to_generator", &powerable_parent::distance_to_generator);
    k.field("xoffset", &powerable_parent::xoffset);
    k.field("yoffset", &powerable_parent::yoffset);
    k.field("shaky", &powerable_parent::shaky);
    k.field("connectedtimer", &powerable_parent::connectedtimer);
    register_antenna_kinds(g);
    register_button_kinds(g);
    register_target_kinds(g);

    add_room_reset_step(g, 9, "door", [](RoomResetContext& c) {
        if (in_room(c.game, "SecretPump")) return;
        each_named(c.game, "door", [](Instance& d) {
            if (has_field(d, "yscale")) d.image_yscale = field_real(d, "yscale", 1);
            set_field(d, "opening", false);
        });
    });
    add_room_reset_step(g, 14, "power grid", [](RoomResetContext& c) {
        reset_powerables(c.game);
        each_named(c.game, "path_anchor", [](Instance& a) {
            set_field(a, "power_generator", false);
            set_field(a, "power_may_flow_through", false);
        });
        set_up_or_reset_power_grid(c.game);
    });
    services(g).run_queued_power_grid_update = run_queued_power_grid_update;

    g.set_room_code("test_power", wire_test_power);
    // The room's button latches.
    g.set_room_config("test_power", 0, [](Instance& b) { set_field(b, "btype", 1.0); });
    add_room_reset_step(g, 59, "test_power wiring", [](RoomResetContext& c) {
        if (in_room(c.game, "test_power")) wire_test_power(c.game);
    });
}

}  // namespace vk
