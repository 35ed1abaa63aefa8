// The level file, through the editor's load. The input is one level file. Properties: a file the
// reader refuses leaves an empty level at the smallest bounds; a file it takes loads into the
// editor, and the level written from it loads again and writes the very same text.
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "fuzz_support.hpp"

using namespace vk;

namespace {

std::string save_text(Game& g) {
    std::string error;
    auto t = leveleditor_level_text(g, *the_level_editor(g), &error);
    FUZZ_CHECK(t.has_value());
    return *t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Game& g = fuzz::shared_game(true).g();
    g.start(g.room_id("level_editor"));
    g.frame(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& g = fuzz::shared_game(true).g();
    level_editor* ed = the_level_editor(g);
    FUZZ_CHECK(ed != nullptr);
    clear_existing_level(g);
    g.commit();
    LevelParseResult p = parse_level_text(fuzz::bytes_of(data, size));
    if (!p.ok) {
        FUZZ_CHECK(!p.error.empty());
        return 0;
    }
    apply_level(g, *ed, p.level);
    g.commit();
    FUZZ_CHECK(ed->level_bound_x2 - ed->level_bound_x1 >= 1920);
    FUZZ_CHECK(ed->level_bound_y2 - ed->level_bound_y1 >= 1080);
    const std::string first = save_text(g);
    LevelParseResult q = parse_level_text(first);
    FUZZ_CHECK(q.ok);
    clear_existing_level(g);
    g.commit();
    apply_level(g, *ed, q.level);
    g.commit();
    FUZZ_CHECK(save_text(g) == first);
    return 0;
}
