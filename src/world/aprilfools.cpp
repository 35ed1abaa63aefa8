/*
 * Scrambles a room in two passes over its enemies and spawners. The first draws the swap table and
 * collects handles; the second creates each replacement at the old position and destroys the
 * original. Draws share one generator, so adding, removing or reordering one changes the result
 * for a given seed.
 */
#include "world/aprilfools.hpp"

#include <array>
#include <vector>

#include "player/camera.hpp"
#include "runtime/by_name.hpp"
#include "runtime/kind.hpp"

namespace vk {

namespace {

constexpr int kind_count = static_cast<int>(std::size(aprilfools_kinds));

// Fish and squashers move along their angle; the others ignore it.
bool moves_along_angle(int k) {
    const std::string_view n = aprilfools_kinds[k];
    return n == "fish" || n == "squasher";
}

}  // namespace

bool aprilfools_randomizer(Game& g) {
    camera_control* cam = camera(g);
    if (!cam) return false;
    Rng& r = g.rng;
    cam->cam_zoom_target = static_cast<double>(r.irandom_range(80, 125)) / 100;
    // Three draws of -4 to 4 add up to -12 to 12, with small tilts likelier than large ones.
    cam->cam_angle = static_cast<double>(r.irandom_range(-4, 4) + r.irandom_range(-4, 4) + r.irandom_range(-4, 4));

    // The swap table, and every instance of exactly each kind (a derived kind keeps its own).
    std::array<int, kind_count> swap{};
    struct Victim {
        Handle h;
        int from;
    };
    // Collecting first keeps replacements from being swapped again in the same pass.
    std::vector<Victim> victims;
    for (int k = 0; k < kind_count; ++k) {
        swap[static_cast<size_t>(k)] = static_cast<int>(r.irandom(kind_count - 1));
        const KindId id = g.kinds.find(aprilfools_kinds[k]);
        if (id == no_kind) continue;
        g.each(id, [&](Instance& i) {
            if (i.kind() == id) victims.push_back({i.handle(), k});
        });
    }
    for (const Victim& v : victims) {
        Instance* old = g.get(v.h);
        if (!old) continue;
        int to = swap[static_cast<size_t>(v.from)];
        if (r.chance(0.22)) to = static_cast<int>(r.irandom(kind_count - 1));
        double angle = old->image_angle;
        // A kind that starts to use its angle gets 0, 90, 180 or 270; one that stops using it is
        // set upright.
        if (!moves_along_angle(v.from) && moves_along_angle(to)) angle = 90.0 * static_cast<double>(r.irandom(3));
        else if (moves_along_angle(v.from) && !moves_along_angle(to)) angle = 0;
        const KindId new_kind = g.kinds.find(aprilfools_kinds[to]);
        if (new_kind == no_kind) continue;
        Instance* i = g.create_kind(new_kind, old->x, old->y, old->layer, old->depth, old->layer >= 0, false);
        if (i) {
            // The angle is set before run_create so that the create code already sees it.
            i->image_angle = angle;
            g.run_create(i);
        }
        old->instance_destroy();
    }

    if (!exists_named(g, "ai_general"))
        if (Instance* ai = create_named(g, "ai_general", 0, 0, "Player")) set_field(*ai, "enabled", false);
    return true;
}

}  // namespace vk
