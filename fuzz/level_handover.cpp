// The level hand-over: the values a level file gives a placed object, handed to the object the
// level plays with. The first byte chooses the record; then every 9 bytes are one value, a byte
// choosing its key among the record's properties (and the keys the hand-overs read) and 8 bytes
// of a double as they stand, so that huge, infinite and NaN values come as readily as small ones.
// Property: no hand-over crashes or converts a number out of its range (the sanitizers watch).
#include <cstring>
#include <unordered_set>

#include "editor/handover.hpp"
#include "editor_catalogue/database.hpp"
#include "fuzz_support.hpp"

using namespace vk;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Game& g = fuzz::shared_game(true).g();
    g.start(g.room_id("level_editor"));
    g.frame(false);
    leveleditor_database_prepare(g);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Game& g = fuzz::shared_game(true).g();
    auto& db = editor_catalogue(g).li_level_editor_database;
    if (db.empty()) return 0;
    leveleditor_database_element& r = *db[data[0] % db.size()];
    if (!r.placeable() || r.prepforplay.empty()) return 0;
    const KindId k = g.kinds.find(r.object_index_in_game);
    const KindId kind = k == no_kind ? g.kinds.id_of<lvl_play_placeholder>() : k;
    std::vector<std::string> keys;
    for (const Property& p : r.tool_properties) keys.push_back(p.key);
    for (const char* extra : {"collideflags", "stopwhenexit", "coru", "tex", "visible"}) keys.push_back(extra);
    HandoverValues values;
    for (size_t at = 1; at + 9 <= size && values.size() < 64; at += 9) {
        double v = 0;
        std::memcpy(&v, data + at + 1, sizeof v);
        values.emplace_back(keys[data[at] % keys.size()], v);
    }
    std::unordered_set<Handle> before;
    for (Instance* i : g.all(g.kinds.root())) before.insert(i->handle());
    Instance* inst = g.create_kind(kind, 960, 540, g.find_layer("Instances"), 0, true, true);
    if (inst && !inst->removed()) run_prepforplay(g, *inst, values, r);
    // Whatever the hand-over made goes with the object, so that every input meets the same room.
    for (Instance* i : g.all(g.kinds.root()))
        if (!i->removed() && !before.count(i->handle())) i->instance_destroy();
    g.commit();
    return 0;
}
