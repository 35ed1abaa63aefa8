// The room file: its round trip, what a damaged or hostile file gives, the limits, and a fuzz run.
#include <gtest/gtest.h>

#include "runtime/random.hpp"
#include "runtime/room_file.hpp"
#include "game_setup.hpp"

namespace vk {
namespace {

// Both the round-trip test and the fuzz run start from this room, so whatever is set here is
// covered by both. Values are chosen to differ from the defaults or to be awkward to print, so
// that a field lost in writing or reading makes the comparison fail.
RoomFile rich_file() {
    RoomFile f;
    RoomDef& r = f.room;
    r.width = 3000;
    r.height = 1200;
    r.view_w = 1600;
    r.view_h = 900;
    r.view_enabled = false;
    r.set_aside = true;
    r.background_colour = 0x302010;  // red 0x10 in the low byte
    // The entries give five, two and three members; the rest fall back to the struct's defaults,
    // so the writer meets layers with and without optional parts. The second depth is negative and
    // has a fraction, which an integer format would lose.
    r.layers = {{"Background", 1500, true, true, 0x0000FF}, {"Walls", 300}, {"Hidden_1", -250.5, false}};
    f.legend = {{'x', "wall_special", ""}, {'W', "wall_override", "Back"}, {'~', "water", "Fx"}};
    f.grid_cols = 5;
    f.grid_rows = 3;
    // Three rows of five cells, matching grid_rows and grid_cols. The characters x, W and ~ come
    // from the legend above, while B, T and K must be known from the conventions given to the
    // reader; otherwise the read would report unknown grid characters.
    f.grid = {"WWxWW", "..~..", "B.T.K"};
    PlacedInstance p;
    p.kind = "player";
    p.x = 120.25;
    // Unlike 120.25, this value and the one-third scale below have no exact binary form. They come
    // back equal only if the writer prints enough digits to identify the same double.
    p.y = -0.1;
    p.xscale = -1;
    p.yscale = 0.3333333333333333;
    p.angle = 270;
    p.blend = 0x00FF80;
    p.layer = "Player";
    // Zero is a real configuration number, because an instance without one has -1. A writer that
    // took 0 for "not set" would fail the comparison.
    p.config = 0;
    r.instances.push_back(p);
    PlacedInstance q;
    q.kind = "go_to_room_marker";
    q.x = 1e-7;
    q.y = 99999.5;
    q.config = 17;
    r.instances.push_back(q);
    // Only the kind is set, so everything else has to come back as its default.
    PlacedInstance plain;
    plain.kind = "ai_general";
    r.instances.push_back(plain);
    return f;
}

TEST(RoomFileFormat, WrittenFilesReadBackUnchanged) {
    const RoomFile f = rich_file();
    const std::string text = write_room_file(f);
    RoomFile back;
    RoomReadResult res = read_room_file(text, "rich.room", back, game_room_conventions());
    ASSERT_TRUE(res.usable);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list. The same holds for the other checks written this way.
    EXPECT_TRUE(res.errors.empty()) << res.errors.front();
    EXPECT_EQ(back, f);
    // Comparing the text as well shows that an equal room is written identically, and would catch
    // a written field that the comparison of the structs overlooks.
    EXPECT_EQ(write_room_file(back), text);
    // A default room too.
    RoomFile empty, empty_back;
    ASSERT_TRUE(read_room_file(write_room_file(empty), "e.room", empty_back, game_room_conventions()).usable);
    EXPECT_EQ(empty_back, empty);
}

TEST(RoomFileFormat, AHandWrittenFileGivesTheRoomItDescribes) {
    // The text mixes what an editor may leave behind: a comment ahead of the header, one after it
    // on the same line, a blank line and a single CRLF ending. None of these may cause an error or
    // change a value.
    const char* text =
        "# a comment line\n"
        "varnok-room 1   # the header may carry a comment\n"
        "\n"
        "size 600 240\r\n"
        "view 600 240\n"
        "background 102030\n"
        "layer Walls 300\n"
        "layer Sky 1400 visible=no background=FF0000\n"
        "legend X crate Traps\n"
        "legend W wall_custom\n"
        "grid 4 2\n"
        "W..X\n"
        ".BW.\n"
        "place player 90 150 config=0 layer=Player\n";
    RoomFile f;
    RoomReadResult res = read_room_file(text, "hand.room", f, game_room_conventions());
    ASSERT_TRUE(res.usable);
    EXPECT_TRUE(res.errors.empty()) << res.errors.front();
    EXPECT_EQ(f.room.width, 600);
    // The file writes colours red first, while the room keeps red in the low byte: 102030 is red
    // 10, green 20, blue 30 and becomes 0x302010. In the same way the layer's FF0000 becomes
    // 0x0000FF.
    EXPECT_EQ(f.room.background_colour, 0x302010u);
    ASSERT_EQ(f.room.layers.size(), 2u);
    EXPECT_FALSE(f.room.layers[1].visible);
    // The layer line has no separate switch for this: giving background=COLOUR also turns the
    // background on.
    EXPECT_TRUE(f.room.layers[1].background);
    EXPECT_EQ(f.room.layers[1].bg_colour, 0x0000FFu);

    // RoomFile keeps the grid and the placed list apart; room_def_of turns both into one instance
    // list. Cells are 60 wide and high, so the X in column 3 of row 0 lands at x = 3 * 60 = 180,
    // and the B in column 1 of row 1 at (60, 60). Dots give nothing.
    RoomDef d = room_def_of(f, game_room_conventions());
    struct Want {
        const char* kind;
        double x, y;
        const char* layer;
        int config;
    };
    // Grid cells first, row by row, at their cells' top-left corners; the file's legend overrides
    // the built-in 'W'; then the placed list.
    const Want want[] = {{"wall_custom", 0, 0, "Walls", -1}, {"crate", 180, 0, "Traps", -1},
                         {"wallB", 60, 60, "Walls", -1},      {"wall_custom", 120, 60, "Walls", -1},
                         {"player", 90, 150, "Player", 0}};
    // This has to stop the test on a mismatch, since the loop below indexes both lists up to the
    // length of want.
    ASSERT_EQ(d.instances.size(), std::size(want));
    for (size_t k = 0; k < std::size(want); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(d.instances[k].kind, want[k].kind);
        EXPECT_EQ(d.instances[k].x, want[k].x);
        EXPECT_EQ(d.instances[k].y, want[k].y);
        EXPECT_EQ(d.instances[k].layer, want[k].layer);
        EXPECT_EQ(d.instances[k].config, want[k].config);
    }
}

// Each damaged file: whether it is used at all, the message (with its line), and what was kept.
TEST(RoomFileFormat, DamagedFilesGiveAClearMessageAndKeepTheGoodParts) {
    // The message is looked for in the first error alone; later errors of the same file are not
    // checked. The instance count covers grid cells and placed instances together.
    struct Case {
        const char* name;
        std::string text;
        bool usable;
        const char* message;  // expected within the first error
        size_t instances;     // of room_def_of, when usable
    };
    const std::string h = "varnok-room 1\n";
    // Added after a bad line to show that reading goes on: a count of 1 means the bad line gave no
    // instance and this one did.
    const std::string ok_place = "place a 1 2\n";
    // Grid counts show how much of a damaged grid survives. For the ragged row, WW keeps its 2
    // cells and WWWW is cut to 3, giving 5. A grid ended by a directive keeps its 3 cells and
    // still reads the place line, giving 4. The NUL case passes its length of 10 explicitly,
    // because a string built from the bare literal would end at the NUL.
    const Case cases[] = {
        {"unknown directive", h + "plaec a 1 2\n" + ok_place, true, "t.room:2: unknown directive 'plaec'", 1},
        {"size too large", h + "size 100001 500\n" + ok_place, true, "t.room:2: expected 'size WIDTH HEIGHT'", 1},
        {"size not a number", h + "size wide 500\n", true, "t.room:2:", 0},
        {"size twice", h + "size 100 100\nsize 200 200\n", true, "t.room:3: 'size' given twice", 0},
        {"nan position", h + "place a nan 2\n" + ok_place, true, "t.room:2: expected 'place KIND X Y", 1},
        {"infinite position", h + "place a 1e400 2\n" + ok_place, true, "t.room:2:", 1},
        {"trailing junk in number", h + "place a 12abc 2\n" + ok_place, true, "t.room:2:", 1},
        {"missing y", h + "place a 1\n" + ok_place, true, "t.room:2:", 1},
        {"unknown option", h + "place a 1 2 colour=red\n" + ok_place, true, "t.room:2: place a: bad option 'colour=red'", 1},
        {"option twice", h + "place a 1 2 angle=1 angle=2\n" + ok_place, true, "t.room:2: place a: bad option", 1},
        {"negative config", h + "place a 1 2 config=-1\n" + ok_place, true, "t.room:2:", 1},
        {"bad kind name", h + "place ../x 1 2\n" + ok_place, true, "t.room:2:", 1},
        {"huge scale", h + "place a 1 2 xscale=1e9\n" + ok_place, true, "t.room:2:", 1},
        {"layer twice", h + "layer L 100\nlayer L 200\n", true, "t.room:3: layer L given twice", 0},
        {"layer bad visibility", h + "layer L 100 visible=maybe\n", true, "t.room:2: layer L: bad option", 0},
        {"legend of two characters", h + "legend XY wall\n", true, "t.room:2: expected 'legend CHARACTER", 0},
        {"legend of the empty cell", h + "legend . wall\n", true, "t.room:2:", 0},
        {"missing grid rows", h + "grid 3 3\nWWW\nWWW\n", true, "t.room:4: file ends after 2 of 3 grid rows", 6},
        {"grid ended by a directive", h + "grid 3 3\nWWW\n" + ok_place, true, "t.room:4: grid ends after 1 of 3", 4},
        {"ragged row", h + "grid 3 2\nWW\nWWWW\n", true, "t.room:3: grid row 1 has 2 cells, expected 3", 5},
        {"unknown cell", h + "grid 3 1\nWQW\n", true, "t.room:3: unknown grid character 'Q' in column 2", 2},
        {"grid too large", h + "grid 2001 1\nWWW\n" + ok_place, true, "t.room:2: expected 'grid COLUMNS ROWS'", 1},
        {"second grid", h + "grid 1 1\nW\ngrid 1 1\nW\n", true, "t.room:4: a second grid", 1},
        {"control character", h + "size 10\x01 10\n", true, "t.room:2: control character", 0},
        {"empty file", "", false, "t.room:1: expected the header", 0},
        {"no header", "size 10 10\n", false, "t.room:1: expected the header", 0},
        {"other header", "varnok-level 1\n", false, "t.room:1: expected the header", 0},
        {"newer version", "varnok-room 2\nsize 10 10\n", false, "t.room:1: room file version 2 is newer", 0},
        {"not UTF-8", h + "size 10 10\n\n# caf\xE9\n", false, "t.room:4: not UTF-8", 0},
        {"overlong UTF-8", h + "# \xC0\xAF\n", false, "t.room:2: not UTF-8", 0},
        {"surrogate in UTF-8", h + "# \xED\xA0\x80\n", false, "t.room:2: not UTF-8", 0},
        {"cut UTF-8", h + "# \xE2\x82", false, "t.room:2: not UTF-8", 0},
        {"NUL byte", h + std::string("size 1\0 1\n", 10), false, "t.room:2: not UTF-8", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomFile f;
        f.room.name = "t";
        RoomReadResult res = read_room_file(c.text, "t.room", f, game_room_conventions());
        EXPECT_EQ(res.usable, c.usable);
        // Must stop the case here, because the next line calls front().
        ASSERT_FALSE(res.errors.empty());
        EXPECT_NE(res.errors.front().find(c.message), std::string::npos) << res.errors.front();
        if (c.usable) {
            EXPECT_EQ(room_def_of(f, game_room_conventions()).instances.size(), c.instances);
        } else {
            // The lambda is called on the spot to build the expected value: a fresh RoomFile with
            // just the name set. One of the unusable files has a valid size line before its bad
            // byte, so this also shows that nothing read earlier is left in the result.
            EXPECT_EQ(f, [] {
                RoomFile e;
                e.room.name = "t";
                return e;
            }());
        }
    }
}

TEST(RoomFileFormat, SizesAndDirectivesThatFailKeepTheirDefaults) {
    RoomFile f;
    // Each line fails in its own way: a zero width, a missing height, a word that is neither yes
    // nor no, and a G that is no hex digit. That gives the four errors expected below.
    RoomReadResult res = read_room_file("varnok-room 1\nsize 0 500\nview 10\nset_aside maybe\nbackground 12345G\n",
                                        "d.room", f, game_room_conventions());
    ASSERT_TRUE(res.usable);
    EXPECT_EQ(res.errors.size(), 4u);
    // A failed directive must not be half applied: neither the valid 500 of the size line nor the
    // digits before the G may remain.
    EXPECT_EQ(f, RoomFile{});
}

TEST(RoomFileLimits, InstanceAndGridLimitsHold) {
    std::string text = "varnok-room 1\n";
    // Three lines more than the limit. They must be summed up in one message instead of three, and
    // that message spells out 200000, so changing the constant means changing the expected text
    // too.
    for (size_t k = 0; k < room_max_instances + 3; ++k) text += "place a 1 1\n";
    RoomFile f;
    RoomReadResult res = read_room_file(text, "many.room", f, game_room_conventions());
    ASSERT_TRUE(res.usable);
    EXPECT_EQ(f.room.instances.size(), room_max_instances);
    ASSERT_EQ(res.errors.size(), 1u);
    EXPECT_NE(res.errors[0].find("3 placed instances beyond 200000 dropped"), std::string::npos) << res.errors[0];

    // The largest grid is allowed, but filling every cell exceeds the instance limit.
    std::string grid = "varnok-room 1\ngrid 2000 2000\n";
    const std::string row(2000, 'W');
    for (int k = 0; k < 2000; ++k) grid += row + "\n";
    RoomFile g;
    res = read_room_file(grid, "full.room", g, game_room_conventions());
    ASSERT_TRUE(res.usable);
    // A grid over the limit goes as a whole rather than being cut: 2000 * 2000 filled cells would
    // be 4,000,000 instances.
    EXPECT_EQ(g.grid_rows, 0);
    ASSERT_EQ(res.errors.size(), 1u);
    EXPECT_NE(res.errors[0].find("the grid is dropped"), std::string::npos);

    // A sparse grid of the largest size loads.
    std::string sparse = "varnok-room 1\ngrid 2000 2000\n";
    const std::string empty_row(2000, '.');
    // Rows 0, 100, ... 1900 are full and the others empty, so 20 * 2000 = 40,000 instances. This
    // loads although the grid has as many cells as the one above, because the limit counts filled
    // cells.
    for (int k = 0; k < 2000; ++k) sparse += (k % 100 ? empty_row : row) + "\n";
    RoomFile s;
    res = read_room_file(sparse, "sparse.room", s, game_room_conventions());
    EXPECT_TRUE(res.errors.empty());
    EXPECT_EQ(room_def_of(s, game_room_conventions()).instances.size(), 20u * 2000u);
}

TEST(RoomFileLimits, ManyBadLinesGiveACappedListOfMessages) {
    std::string text = "varnok-room 1\n";
    for (int k = 0; k < 1000; ++k) text += "nonsense\n";
    RoomFile f;
    RoomReadResult res = read_room_file(text, "noisy.room", f, game_room_conventions());
    ASSERT_TRUE(res.usable);
    // Fifty messages and one closing line that counts the rest: 1000 - 50 = 950. That closing line
    // names the file but no line number.
    ASSERT_EQ(res.errors.size(), 51u);
    EXPECT_EQ(res.errors.back(), "noisy.room: 950 more errors not shown");
}

// Random damage to a valid file never crashes the reader, and whatever it accepts writes out and
// reads back the same.
TEST(RoomFileFuzz, DamagedFilesNeverCrashAndWhatIsAcceptedRoundTrips) {
    const std::string base = write_room_file(rich_file());
    // Letters and signs of the format itself, so many edits give nearly valid lines, plus line
    // ends and two bytes that are not valid UTF-8 on their own.
    const std::string alphabet = "varnok-room 1 size grid layer place legend=.#WBx-e+9\n\r\t\x80\xFF";
    // The fixed seed makes every run produce the same files, so a failure can be repeated.
    Rng rng(12345);
    int used = 0, damaged_but_used = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string t = base;
        int edits = static_cast<int>(rng.irandom_range(1, 8));
        for (int e = 0; e < edits; ++e) {
            // The upper bound of irandom is included, so the position may equal the size. Insert,
            // erase, substr and resize accept that; indexing does not, hence the test in case 0.
            // It also keeps an emptied text valid, with position 0.
            size_t at = static_cast<size_t>(rng.irandom(static_cast<int64_t>(t.size())));
            switch (rng.irandom(4)) {
            case 0: if (at < t.size()) t[at] = alphabet[static_cast<size_t>(rng.irandom(static_cast<int64_t>(alphabet.size()) - 1))]; break;
            case 1: t.insert(at, 1, alphabet[static_cast<size_t>(rng.irandom(static_cast<int64_t>(alphabet.size()) - 1))]); break;
            case 2: t.erase(at, static_cast<size_t>(rng.irandom(20))); break;
            // Repeats up to 60 characters in place, which can double whole lines. substr makes its
            // own copy first, so inserting into the same string is fine.
            case 3: t.insert(at, t.substr(at, static_cast<size_t>(rng.irandom(60)))); break;
            case 4: t.resize(at); break;
            }
        }
        RoomFile f;
        RoomReadResult res = read_room_file(t, "fuzz.room", f, game_room_conventions());
        // For an unusable file, returning without a crash is all that is asked.
        if (!res.usable) continue;
        ++used;
        damaged_but_used += !res.errors.empty();
        RoomFile again;
        // The damaged text itself cannot be compared, as it may hold lines the reader skipped.
        // Instead, what was accepted is written out and must read back without a single error, so
        // the reader may not keep a value that its own rules would refuse.
        RoomReadResult res2 = read_room_file(write_room_file(f), "again.room", again, game_room_conventions());
        ASSERT_TRUE(res2.usable) << t;
        ASSERT_TRUE(res2.errors.empty()) << res2.errors.front() << "\n" << t;
        ASSERT_EQ(again, f) << t;
    }
    // The damage mostly hits lines inside the file, so most files stay usable with errors.
    EXPECT_GT(used, 1500);
    // These floors keep the test meaningful: if the reader began to refuse nearly everything, the
    // loop would pass without reaching the round trip.
    EXPECT_GT(damaged_but_used, 1000);
}

}  // namespace
}  // namespace vk
