#include "runtime/by_name.hpp"

#include <set>
#include <string>
#include <utility>

namespace vk {

namespace {

// The kind and field names already reported, so a write repeated every frame is logged once.
struct MissingFieldsLogged {
    std::set<std::pair<KindId, std::string>> seen;
};

}  // namespace

void log_missing_field(Instance& i, std::string_view name) {
    Game& g = i.game();
    auto& seen = g.state<MissingFieldsLogged>().seen;
    if (seen.emplace(i.kind(), std::string(name)).second)
        g.log("field: " + g.kinds.info(i.kind()).name + " has no field " + std::string(name) + "; the write is ignored");
}

}  // namespace vk
