/*
 * Places a room's library pedestals in one go on creation, then counts on the instance's third
 * step how many have been read, and opens the doors accordingly.
 */
#include "world/story_library.hpp"

#include <algorithm>
#include <cstdlib>

#include "loca/loca.hpp"
#include "runtime/by_name.hpp"
#include "voice/dialog_files.hpp"

namespace vk {

std::vector<std::pair<int, std::string>> dialogs_by_number(Game& g) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& [key, items] : loca(g).loca_map_dialog_translations) {
        if (items.empty()) continue;
        out.emplace_back(std::atoi(items[0].c_str()), key);
    }
    // Pairs compare by number first and by key on equal numbers, so the order is fixed. Text that
    // atoi cannot read counts as 0 and comes first.
    std::sort(out.begin(), out.end());
    return out;
}

void story_library_spawner::create() {
    Game& g = game();
    queue = dialogs_by_number(g);
    double px = x;
    size_t taken = 0;
    // Stopping with one entry left keeps the last dialog without a pedestal; an empty queue gives
    // 0 > 1 and builds nothing.
    while (queue.size() - taken > 1) {
        const std::string& key = queue[taken++].second;
        auto* p = g.create<dialog_file_pedestal>(px, y, "Goal");
        p->dialog_file = key;
        p->library_mode = true;
        px += 100;
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<long>(taken));
    countdown = 3;
}

void story_library_spawner::step() {
    countdown -= 1;
    if (countdown > 0) return;
    Game& g = game();
    int total = 0, read = 0;
    g.each<dialog_file_pedestal>([&](dialog_file_pedestal& p) {
        if (!p.library_mode) return;
        ++total;
        if (p.discovered) ++read;
    });
    // With no library pedestal in the room, 0 >= 0 holds and the doors open too.
    if (read >= total) each_named(g, "manual_door", [](Instance& d) { set_field(d, "open", true); });
    queue.clear();
    instance_destroy();
}

void register_story_library(Game& g) {
    g.kinds.add<story_library_spawner>("story_library_spawner");
    g.kinds.field("countdown", &story_library_spawner::countdown);
}

}  // namespace vk
