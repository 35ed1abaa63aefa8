#pragma once
#include "runtime/game.hpp"

namespace vk {

// Installs the localisation's operations into the persistent controller's hooks (CoreServices):
// listing the languages, the language preselection, loading the tables and the voice streams,
// text lookup, the shared font and the text drawers; and points the localisation's own settings
// hook at the core's settings writer. Runs once from register_loca, after register_core, so the
// controller's creation (and every start-up after it) uses them.
void install_loca_services(Game& g);

}  // namespace vk
