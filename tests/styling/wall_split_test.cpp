// Wall splitting: every large, unturned block ends up as blocks of at most 5 cells a side.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "player/wall.hpp"
#include "styling/wall_lines.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// Splits walls in throwaway rooms and compares what is left as sorted lists of blocks, with
// positions in pixels and sizes in cells. split_one builds and starts a room, which makes the
// styler split, and blocks reads the walls back. A Block holds plain copies, since the game and
// its instances are gone once split_one returns. Sorting both sides keeps the order of creation
// out of the comparison.
struct Block {
    double x, y, sx, sy;
    // The tuple refers to the fields instead of copying them, so use it only while the block
    // lives. Comparison goes by x, then y, then the sizes, and is exact.
    auto key() const { return std::tie(x, y, sx, sy); }
    bool operator<(const Block& o) const { return key() < o.key(); }
    bool operator==(const Block& o) const { return key() == o.key(); }
};

// With no kind given it collects walls together with the kinds derived from them, such as wallB.
std::vector<Block> blocks(Game& g, KindId k = no_kind) {
    std::vector<Block> out;
    for (Instance* w : g.all(k == no_kind ? g.kinds.id_of<wall>() : k))
        out.push_back({w->x, w->y, w->image_xscale, w->image_yscale});
    std::sort(out.begin(), out.end());
    return out;
}

// A room of 30 x 20 cells holding one wall of the given size at cell (1, 1), split by the styler.
std::vector<Block> split_one(double sx, double sy, const std::string& kind = "wall", double angle = 0) {
    StylingGame sg;
    RoomDef r = test::styled_room("r", 30, 20);
    test::place(r, kind, 1, 1, sx, sy, angle);
    test::place(r, "levelstyler", 0, 0);
    sg.start(r);
    return blocks(sg.g());
}

TEST(WallSplit, TableOfSizes) {
    struct Case {
        double sx, sy;
        std::vector<Block> want;  // cells relative to (1, 1), sizes in cells
    };
    // An odd side gives its smaller half first: 5 becomes 2 + 3, and 7 becomes 3 + 4, whose 4 is
    // halved again to 2 + 2. 3 x 3 stays whole, while 4 x 2 is cut.
    const Case cases[] = {
        {1, 1, {{0, 0, 1, 1}}},
        {3, 3, {{0, 0, 3, 3}}},
        {2, 3, {{0, 0, 2, 3}}},
        {3, 1, {{0, 0, 3, 1}}},
        {4, 4, {{0, 0, 2, 2}, {0, 2, 2, 2}, {2, 0, 2, 2}, {2, 2, 2, 2}}},
        {6, 6, {{0, 0, 3, 3}, {0, 3, 3, 3}, {3, 0, 3, 3}, {3, 3, 3, 3}}},
        {8, 1, {{0, 0, 2, 1}, {2, 0, 2, 1}, {4, 0, 2, 1}, {6, 0, 2, 1}}},
        {5, 1, {{0, 0, 2, 1}, {2, 0, 3, 1}}},
        {1, 5, {{0, 0, 1, 2}, {0, 2, 1, 3}}},
        {7, 2, {{0, 0, 3, 2}, {3, 0, 2, 2}, {5, 0, 2, 2}}},
        {2, 4, {{0, 0, 2, 2}, {0, 2, 2, 2}}},
        {4, 2, {{0, 0, 2, 2}, {2, 0, 2, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<Block> want;
        for (Block b : c.want) want.push_back({(b.x + 1) * 60, (b.y + 1) * 60, b.sx, b.sy});
        std::sort(want.begin(), want.end());
        EXPECT_EQ(split_one(c.sx, c.sy), want) << c.sx << " x " << c.sy;
    }
}

TEST(WallSplit, LargeBlocksEndSmallAndCoverTheSameCells) {
    for (auto [sx, sy] : {std::pair{10.0, 7.0}, {13.0, 2.0}, {1.0, 17.0}, {25.0, 18.0}, {9.0, 9.0}}) {
        std::vector<Block> got = split_one(sx, sy);
        std::set<std::pair<int, int>> cells;
        for (const Block& b : got) {
            EXPECT_LE(b.sx, 5);
            EXPECT_LE(b.sy, 5);
            EXPECT_LE(b.sx, 3 * b.sy);
            EXPECT_LE(b.sy, 3 * b.sx);
            // An area of 8 must have been cut further, but 9 is allowed for the 3 x 3 block.
            EXPECT_TRUE(b.sx * b.sy < 8 || b.sx * b.sy == 9) << b.sx << " x " << b.sy;
            for (int i = 0; i < b.sx; ++i)
                for (int j = 0; j < b.sy; ++j)
                    EXPECT_TRUE(cells.insert({static_cast<int>(b.x / 60) + i, static_cast<int>(b.y / 60) + j}).second)
                        << "cells covered twice";
        }
        // No cell is entered twice, so an equal count means none was lost: 10 x 7 must give 70.
        EXPECT_EQ(cells.size(), static_cast<size_t>(sx * sy)) << sx << " x " << sy;
    }
}

TEST(WallSplit, NegativeTurnedAndWholeKindsStay) {
    EXPECT_EQ(split_one(-4, 4), (std::vector<Block>{{60, 60, -4, 4}}));
    // A turn of 1.5 degrees is enough to keep a block whole, while one degree either way from 0
    // still counts as straight.
    EXPECT_EQ(split_one(6, 6, "wall", 1.5), (std::vector<Block>{{60, 60, 6, 6}}));
    EXPECT_EQ(split_one(6, 6, "wall", 359), (std::vector<Block>{{60, 60, 3, 3}, {60, 240, 3, 3}, {240, 60, 3, 3}, {240, 240, 3, 3}}))
        << "359 degrees is one degree from 0";
    EXPECT_EQ(split_one(6, 1, "wall_transparent"), (std::vector<Block>{{60, 60, 6, 1}}));
}

TEST(WallSplit, PiecesKeepTheirKindAndAStraightenedBlockLosesItsTurn) {
    StylingGame sg;
    RoomDef r = test::styled_room("r", 30, 20);
    test::place(r, "wallB", 1, 1, 6, 1, 0.5);
    test::place(r, "levelstyler", 0, 0);
    sg.start(r);
    std::vector<Instance*> all = sg.g().all(sg.g().kinds.id_of<wall>());
    ASSERT_EQ(all.size(), 2u);
    for (Instance* w : all) {
        EXPECT_TRUE(w->is<wallB>());
        EXPECT_EQ(w->image_angle, 0);
        EXPECT_EQ(w->layer, sg.g().find_layer("Walls"));
        EXPECT_GE(w->alarm[0], 1) << "each piece ran its own creation";
    }
}

// Half of infinity is infinity, so block size alone would never end the splitting, and 1e12 cells
// in pieces of at most 5 would take 2e11 walls. The number of walls has to be limited as well. No
// styler is placed, so split_walls is called directly.
TEST(WallSplit, HugeScalesDoNotSplitForever) {
    StylingGame sg;
    RoomDef r = test::styled_room("r", 10, 10);
    test::place(r, "wall", 0, 0, 1e12, 1);
    test::place(r, "wall", 0, 2, std::numeric_limits<double>::infinity(), 1);
    sg.start(r);
    split_walls(sg.g());
    EXPECT_LE(sg.g().count<wall>(), 100002);
}

}  // namespace
}  // namespace vk
