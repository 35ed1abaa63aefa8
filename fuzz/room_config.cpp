// The rooms' configuration files: parsed, checked against the room the file is named for, and
// every entry's settings run on an instance of a kind the first byte chooses. Properties: a bad
// line is reported with its file and line; no setting converts a number out of its field's range
// (the sanitizers watch); settings that make or remove instances are parsed but not run, so that
// the shared game stays the same from one input to the next.
#include "fuzz_support.hpp"
#include "world/room_config.hpp"

using namespace vk;

namespace {

const char* const kinds[] = {"player", "go_to_room_marker", "go_to_room_victory", "wall", "spike", "demo_mover"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Game& g = fuzz::shared_game(true).g();
    g.start(g.room_id("demo_room"));
    g.frame(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Game& g = fuzz::shared_game(true).g();
    std::vector<std::string> errors;
    RoomConfig cfg = parse_room_config(fuzz::bytes_of(data + 1, size - 1), "rooms/fuzz.cfg", errors);
    for (const std::string& e : errors) FUZZ_CHECK(e.rfind("rooms/fuzz.cfg:", 0) == 0);
    const KindId k = g.kinds.find(kinds[data[0] % (sizeof kinds / sizeof kinds[0])]);
    if (k == no_kind) return 0;
    size_t runs = 0;
    for (const auto& [entry, settings] : cfg.entries) {
        FUZZ_CHECK(entry >= 0);
        if (++runs > 8) break;
        std::vector<RoomSetting> safe;
        for (const RoomSetting& s : settings)
            if (s.op != RoomSetting::create && s.op != RoomSetting::remove && s.op != RoomSetting::achievement)
                safe.push_back(s);
        Instance* i = g.create_kind(k, 960, 540, g.find_layer("Instances"), 0, true, true);
        if (!i) continue;
        apply_room_config(g, *i, safe);
        i->instance_destroy();
        g.commit();
    }
    return 0;
}
