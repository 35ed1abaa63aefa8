// Colour files. Properties: every colour line reads as a colour of three 8-bit channels or as
// nothing, and after any file (and its hue shift) every palette colour still is one; the reader
// stops at a line of the file or, when the file ends before a key's value, just past its end.
#include "core/persistent.hpp"
#include "fuzz_support.hpp"
#include "runtime/files.hpp"
#include "styling/colour_files.hpp"
#include "styling/levelstyler.hpp"

using namespace vk;

namespace {

levelstyler* styler = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Game& g = fuzz::shared_game(true).g();
    g.start(g.room_id("T_02_first_jumpies"));
    // Made without its creation, so only the file decides what changes.
    styler = static_cast<levelstyler*>(g.create_kind(g.kinds.id_of<levelstyler>(), 0, 0, -1, 0, false, false));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& g = fuzz::shared_game(true).g();
    const std::string text = fuzz::bytes_of(data, size);
    const std::vector<std::string> lines = split_lines(text);
    for (const std::string& l : lines)
        if (auto c = read_col(l)) FUZZ_CHECK(*c <= 0xFFFFFFu);

    styler->palette_defaults();
    ColourFileResult r = apply_colour_file_lines(lines, *styler, g.state<Globals>());
    FUZZ_CHECK(r.complete == (r.stopped_at < 0));
    FUZZ_CHECK(r.stopped_at <= static_cast<int>(lines.size()));
    FUZZ_CHECK(r.keys_applied <= static_cast<int>(lines.size()));
    apply_hue_shift(*styler, g.state<Globals>(), r.hue_shift);

    // The whole reader, through the file in the user folder.
    g.files().write("Colors/1/Normal.txt", text);
    FUZZ_CHECK(read_color_file(g, *styler, "Colors/1/Normal.txt"));
    for (uint32_t c : {styler->col_back, styler->col_back_pattern, styler->col_wall_A, styler->col_wall_B,
                       styler->col_wall_outline, styler->col_ai, styler->col_snail, styler->col_traps,
                       styler->col_zezevi, styler->col_unicorn})
        FUZZ_CHECK(c <= 0xFFFFFFu);
    return 0;
}
