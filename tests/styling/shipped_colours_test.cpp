// The shipped colour schemes: every file reads to its end, the schemes differ, lines stand out
// from the background, and the colour-blind-friendly scheme keeps hazards orange and safe things blue.
#include <gtest/gtest.h>

#include <cmath>

#include "styling/colour.hpp"
#include "styling/colour_files.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// The style files that must exist in the folder of each scheme. Leaving one out here removes it
// from every check below that loops over the styles.
const char* const styles[] = {"Normal.txt", "Disco.txt", "Underwater.txt", "Winter.txt", "Bubblegum.txt", "Brain.txt"};

// Reads one shipped file into a fresh palette.
struct Reader {
    StylingGame sg{true};
    levelstyler* s = nullptr;
    Reader() {
        sg.start(test::styled_room("r", 4, 4));
        s = static_cast<levelstyler*>(sg.g().create_kind(sg.g().kinds.id_of<levelstyler>(), 0, 0, -1, 0, false, false));
    }
    // One styler serves for many files, so its values and palette are reset before each read.
    // Otherwise a key missing from this file would keep the colour of the previous one and hide
    // the gap. A missing file fails the test and returns an empty result, because the optional
    // holds no lines to apply.
    ColourFileResult read(const std::string& path) {
        s->creation_values();
        s->palette_defaults();
        auto lines = sg.g().files().read_lines(path);
        EXPECT_TRUE(lines.has_value()) << path;
        if (!lines) return {};
        return apply_colour_file_lines(*lines, *s, sg.globals());
    }
};

// Hues are stored on a scale of 0 to 255. A stored 28 is 28 / 255 * 360, about 39.5 degrees, which
// is orange.
double hue_degrees(uint32_t c) { return colour_get_hue(c) / 255.0 * 360.0; }

TEST(ShippedColours, EverySchemeHasEveryStyleAndEveryFileReadsToItsEnd) {
    Reader r;
    for (int scheme = 1; scheme <= 5; ++scheme) {
        std::string folder = "Colors/" + std::to_string(scheme) + "/";
        for (const char* style : styles) {
            ColourFileResult res = r.read(folder + style);
            EXPECT_TRUE(res.complete) << folder << style << " stops at line " << res.stopped_at + 1;
            // Reaching the end is not enough, as an almost empty file would do that too. A style
            // file has to set at least 75 keys, while an override changes only part of a palette
            // and needs just one.
            EXPECT_GE(res.keys_applied, 75) << folder << style;
        }
        std::vector<std::string> overrides = r.sg.g().files().list(folder + "Overrides");
        EXPECT_GE(overrides.size(), 3u) << folder;
        for (const std::string& o : overrides) {
            EXPECT_EQ(o.substr(o.size() - 4), ".txt") << o;
            ColourFileResult res = r.read(folder + "Overrides/" + o);
            EXPECT_TRUE(res.complete) << folder << o;
            EXPECT_GE(res.keys_applied, 1) << folder << o;
        }
    }
}

// Absolute differences are used, so light on dark and dark on light both pass. With a background
// of 0.8, an outline has to be below 0.5 or above 1.1. Walls need the smallest gap, and a dark
// wall colour may equal its normal one but not be brighter.
TEST(ShippedColours, LinesStandOutFromBackgroundAndWalls) {
    Reader r;
    for (int scheme = 1; scheme <= 5; ++scheme)
        for (const char* style : styles) {
            std::string f = "Colors/" + std::to_string(scheme) + "/" + style;
            r.read(f);
            double back = get_color_value_avg(r.s->col_back);
            EXPECT_GT(std::abs(get_color_value_avg(r.s->col_wall_outline) - back), 0.3) << f;
            EXPECT_GT(std::abs(get_color_value_avg(r.s->col_wall_A) - back), 0.12) << f << ": walls against background";
            EXPECT_GT(std::abs(get_color_value_avg(r.s->col_traps) - back), 0.2) << f << ": hazards against background";
            EXPECT_GE(get_color_value_avg(r.s->col_wall_A), get_color_value_avg(r.s->col_wall_A_dark)) << f;
            EXPECT_GE(get_color_value_avg(r.s->col_wall_B), get_color_value_avg(r.s->col_wall_B_dark)) << f;
        }
}

// Only the Normal style is compared. Five schemes make ten pairs, and in each pair the background,
// wall and outline colours must all differ, not just one of them.
TEST(ShippedColours, SchemesDifferFromEachOther) {
    Reader r;
    std::vector<std::array<uint32_t, 3>> seen;
    for (int scheme = 1; scheme <= 5; ++scheme) {
        r.read("Colors/" + std::to_string(scheme) + "/Normal.txt");
        seen.push_back({r.s->col_back, r.s->col_wall_A, r.s->col_wall_outline});
    }
    for (size_t a = 0; a < seen.size(); ++a)
        for (size_t b = a + 1; b < seen.size(); ++b)
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NE(seen[a][k], seen[b][k]) << "schemes " << a + 1 << " and " << b + 1 << ", colour " << k;
}

TEST(ShippedColours, TheClearSchemeKeepsHazardsOrangeAndSafeThingsBlue) {
    Reader r;
    for (const char* style : styles) {
        std::string f = std::string("Colors/3/") + style;
        r.read(f);
        for (uint32_t hazard : {r.s->col_traps, r.s->col_spike_warning, r.s->col_currupted_antenna}) {
            EXPECT_GE(hue_degrees(hazard), 20) << f;
            EXPECT_LE(hue_degrees(hazard), 55) << f;
            EXPECT_GT(colour_get_saturation(hazard), 200) << f;
        }
        for (uint32_t safe : {r.s->col_snail, r.s->col_doors, r.s->col_dialog_files, r.s->col_exploration_point}) {
            EXPECT_GE(hue_degrees(safe), 200) << f;
            EXPECT_LE(hue_degrees(safe), 235) << f;
        }
        // Walls, lines and the background never take the hazards' orange.
        for (uint32_t c : {r.s->col_wall_A, r.s->col_wall_B, r.s->col_wall_outline, r.s->col_wall_outline2, r.s->col_back,
                           r.s->col_back_pattern}) {
            // This band is wider than the 20 to 55 degrees allowed for hazards, which leaves a
            // margin on both sides. A weakly saturated colour does not count: hue 40 with
            // saturation 60 is closer to grey and passes.
            bool orange = hue_degrees(c) >= 15 && hue_degrees(c) <= 60 && colour_get_saturation(c) > 90;
            EXPECT_FALSE(orange) << f;
        }
    }
}

}  // namespace
}  // namespace vk
