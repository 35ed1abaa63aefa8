// varnok-headless: its options, its JSON lines and its errors, run through the same function as
// the tool's main.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "harness.hpp"
#include "headless/headless_run.hpp"
#include "platform/headless.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

// Calls run_headless in this process with an argument list and two string streams, then judges the
// exit code, the output and the error text. run gathers these in a ToolRun and parses the JSON
// lines, while TempDir supplies input files and user folders and removes them afterwards. The
// codes expected are 0 for success, 2 for bad options, names or input, and 3 for a room file that
// cannot be used. Other tests call the snapshot, the script check and the script parser directly,
// without the tool around them.
struct ToolRun {
    // Starts at a value that no test expects, so a result that was never filled in cannot pass for
    // an exit code.
    int code = -1;
    std::string out, err;
    // This JSON type sorts its keys, so the order in which the tool wrote them can only be checked
    // on out.
    std::vector<nlohmann::json> lines;
};

// Output that does not start with a brace, such as the help text or the list of kinds, stays in
// out only. A malformed JSON line makes the parser throw, which fails the test.
ToolRun run(const std::vector<std::string>& args) {
    std::ostringstream o, e;
    ToolRun r;
    r.code = run_headless(args, o, e);
    r.out = o.str();
    r.err = e.str();
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') r.lines.push_back(nlohmann::json::parse(line));
    return r;
}

// Keep the object alive for as long as the tool needs the files: its destructor deletes the folder
// with everything in it.
struct TempDir {
    std::string path = make_temp_dir("varnok-headless-test");
    ~TempDir() { fs::remove_all(path); }
    // Returns the full path, so a call can stand directly in an argument list. It makes no
    // subfolders; a caller that names one must create it first.
    std::string write(const std::string& name, const std::string& text) const {
        std::string p = (fs::path(path) / name).string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tool opens it.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

TEST(HeadlessTool, RunsARoomWithScriptedInputAndReportsTheWatchedInstances) {
    TempDir t;
    // Right held from frame 1 to 9, down from frame 12 on.
    std::string input = t.write("in.txt", "# right, then down\n1 39 down\n10 39 up\n12 40 down\n");
    ToolRun r = run({"--room", "test_mover", "--frames", "20", "--every", "5", "--watch", "demo_mover", "--input", input});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 4u) << r.out;
    const int64_t frames[] = {5, 10, 15, 20};
    // The mover starts at (960, 540) and goes 6 px per frame. Right is held for frames 1 to 9: 960
    // + 5 * 6 = 990 at frame 5 and 960 + 54 = 1014 from then on. Down acts from frame 12, so frame
    // 15 has 4 steps, 540 + 24 = 564, and frame 20 has 9, 540 + 54 = 594.
    const double xs[] = {990, 1014, 1014, 1014}, ys[] = {540, 540, 564, 594}, hs[] = {6, 0, 0, 0}, vs[] = {0, 0, 6, 6};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto& l = r.lines[k];
        EXPECT_EQ(l["frame"], frames[k]);
        EXPECT_EQ(l["room"], "test_mover");
        const auto& m = l["instances"]["demo_mover"];
        ASSERT_EQ(m.size(), 1u);
        EXPECT_TRUE(m[0]["x"].is_number());
        EXPECT_EQ(m[0]["x"], xs[k]);
        EXPECT_EQ(m[0]["y"], ys[k]);
        EXPECT_EQ(m[0]["hspeed"], hs[k]);
        EXPECT_EQ(m[0]["vspeed"], vs[k]);
        EXPECT_FALSE(m[0].contains("dead"));  // the demo kinds have no such fields
        EXPECT_FALSE(l.contains("state_hash"));
    }
    // The keys come in the documented order.
    EXPECT_EQ(r.out.rfind("{\"frame\":5,\"room\":\"test_mover\",\"instances\":{\"demo_mover\":[{\"x\":990", 0), 0u) << r.out;
}

TEST(HeadlessTool, TheClosingLineComesOnceAndWatchingAParentListsItsDescendants) {
    // 7 frames, every 3: lines after frames 3 and 6, and the closing one after 7.
    ToolRun r = run({"--room", "test_walls", "--frames", "7", "--every", "3", "--watch", "Instance", "--watch", "demo_mover",
                 "--watch", "Instance"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[2]["frame"], 7);
    const auto& inst = r.lines[2]["instances"];
    EXPECT_EQ(inst.size(), 2u);  // a kind watched twice is listed once
    const auto& all = inst["Instance"];
    const auto& movers = inst["demo_mover"];
    ASSERT_EQ(movers.size(), 2u);
    ASSERT_GT(all.size(), 2u);
    // Everything lists the two movers too, in creation order (the first one creates the
    // controller, which stands between them).
    size_t k = 0;
    while (k < all.size() && all[k] != movers[0]) ++k;
    while (k < all.size() && all[k] != movers[1]) ++k;
    // k is not reset between the two searches, so ending inside the list proves both that the two
    // movers are present and that the second comes after the first.
    EXPECT_LT(k, all.size());
    EXPECT_EQ(movers[1]["x"], 1650);

    // Frame 6 of 6 with every 3: the closing line is not doubled.
    ToolRun s = run({"--room", "test_flat", "--frames", "6", "--every", "3", "--state-hash"});
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[1]["frame"], 6);
    // The hash belongs to the closing line alone, even when that line falls on a regular reporting
    // frame.
    EXPECT_TRUE(s.lines[1].contains("state_hash"));
    EXPECT_FALSE(s.lines[0].contains("state_hash"));

    // Running no frames still gives one closing line, for frame 0. With nothing watched, instances
    // is an empty object and not null.
    ToolRun z = run({"--frames", "0", "--room", "demo_room"});
    ASSERT_EQ(z.lines.size(), 1u);
    EXPECT_EQ(z.lines[0]["frame"], 0);
    EXPECT_TRUE(z.lines[0]["instances"].is_object());
}

TEST(HeadlessTool, BadOptionsAndUnknownNamesExitWithTwo) {
    TempDir t;
    std::string bad_input = t.write("bad.txt", "1 39 down\n2 39 sideways\n");
    // A sparse file that says it holds 3 GB: refused by its size, before any byte is read.
    std::string huge_input = t.write("huge.txt", "1 39 down\n");
    // The suffix makes the shift 64 bits wide; 3 GB does not fit a 32-bit int.
    std::filesystem::resize_file(huge_input, 3ull << 30);
    struct Case {
        std::vector<std::string> args;
        const char* message;
        // Mistakes in the options themselves also print the usage text. An unknown name or an
        // unusable file gives its message alone.
        bool usage;
    };
    const Case cases[] = {
        {{}, "--room is required", true},
        {{"--room", "demo_room"}, "--frames is required", true},
        {{"--frames", "5"}, "--room is required", true},
        {{"--room", "demo_room", "--frames", "-1"}, "--frames takes a whole number", true},
        {{"--room", "demo_room", "--frames", "12x"}, "--frames takes a whole number", true},
        {{"--room", "demo_room", "--frames", "1", "--every", "0"}, "--every takes", true},
        {{"--room", "demo_room", "--frames", "1", "--seed", "-3"}, "--seed takes", true},
        {{"--room", "demo_room", "--frames", "1", "--bogus"}, "unknown option '--bogus'", true},
        {{"--room", "demo_room", "--frames"}, "--frames needs a value", true},
        {{"--room", "no_such_room", "--frames", "1"}, "unknown room 'no_such_room'", false},
        {{"--room", "demo_room", "--frames", "1", "--watch", "no_kind"}, "unknown kind 'no_kind'", false},
        {{"--room", "demo_room", "--frames", "1", "--input", t.path + "/none.txt"}, "cannot read the input file", false},
        {{"--room", "demo_room", "--frames", "1", "--input", bad_input}, "bad.txt: line 2", false},
        {{"--room", "demo_room", "--frames", "1", "--input", huge_input}, "the input file is over 16 MB", false},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        ToolRun r = run(c.args);
        EXPECT_EQ(r.code, 2);
        // Nothing may reach the output on failure, so whoever reads the JSON lines never gets part
        // of a refused run.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Compares two truth values: the usage text must be there when expected and absent when
        // not.
        EXPECT_EQ(r.err.find("usage:") != std::string::npos, c.usage) << r.err;
    }
    ToolRun help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: varnok-headless --room NAME --frames N"), std::string::npos);
}

TEST(HeadlessTool, TheUserFolderIsMadeWhenMissing) {
    TempDir t;
    std::string dir = t.path + "/deep/user";
    ToolRun r = run({"--room", "demo_room", "--frames", "1", "--user-dir", dir});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(dir));
    // A plain file already stands at this path, so no folder can be made there.
    ToolRun bad = run({"--room", "demo_room", "--frames", "1", "--user-dir", t.write("file", "x")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("cannot make the user folder"), std::string::npos);
}

// "dead" and "victory" appear where the kind (or a parent) has fields of those names.
class snail_like : public Instance {
public:
    // One field is an int and the other a double, which shows in the JSON below as 30 against
    // 12.0.
    int dead = -1;
    double victory = 12;
};
// Has no fields of its own: dead and victory must be found through the parent kind, where they are
// registered.
class snail_child : public snail_like {};
class pebble : public Instance {};

TEST(HeadlessTool, ALineCarriesDeadAndVictoryOnlyWhereTheKindHasThem) {
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<snail_like>("snail_like");
    g.kinds.add<snail_child, snail_like>("snail_child");
    g.kinds.add<pebble>("pebble");
    g.kinds.field("dead", &snail_like::dead);
    g.kinds.field("victory", &snail_like::victory);
    RoomDef r;
    r.name = "r";
    g.add_room(r);
    g.start(0);
    g.create<snail_child>(1, 2, "Instances")->dead = 30;
    auto* s = g.create<snail_like>(3, 4, "Instances");
    s->hspeed = -1.5;
    g.create<pebble>(5, 6, "Instances");
    // Asked directly, the snapshot gives an unknown kind an empty list; the tool refuses such a
    // name before it runs.
    nlohmann::ordered_json line = headless_snapshot(g, {"snail_like", "pebble", "unknown"});
    // Compared as text, because key order and number format are part of what is checked. The child
    // is listed under its parent's name, and first, as it was created first.
    EXPECT_EQ(line.dump(),
              "{\"frame\":0,\"room\":\"r\",\"instances\":{"
              "\"snail_like\":[{\"x\":1.0,\"y\":2.0,\"hspeed\":0.0,\"vspeed\":0.0,\"dead\":30,\"victory\":12.0},"
              "{\"x\":3.0,\"y\":4.0,\"hspeed\":-1.5,\"vspeed\":0.0,\"dead\":-1,\"victory\":12.0}],"
              "\"pebble\":[{\"x\":5.0,\"y\":6.0,\"hspeed\":0.0,\"vspeed\":0.0}],"
              "\"unknown\":[]}}");
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(HeadlessTool, TheInputIsReadStrictly) {
    struct Case {
        const char* text;
        const char* message;  // nullptr: accepted
    };
    // Numbers must be checked at full width before they are narrowed: 2^64 + 1 would wrap to frame
    // 1, and 2^32 + 39 to key 39, both of them valid. Accepted lines need not be in frame order,
    // as the last touch of the long case shows by going back to frame 3.
    const Case cases[] = {
        {"1 39 down\n\n   \n# a comment\n10 39 up\r\n12 32769 down\n", nullptr},  // blanks skipped, pad codes
        {"0 39 down\n", "line 1: the frame '0'"},
        {"-4 39 down\n", "line 1: the frame '-4'"},
        {"1 39 down\n40 39 up\n", "line 2: the frame '40' is not one of 1 to 32"},
        {"18446744073709551617 39 down\n", "the frame '18446744073709551617'"},  // would wrap
        {"1 0 down\n", "'0' is not a key code"},
        {"1 256 down\n", "'256' is not a key code"},
        {"1 4294967335 down\n", "'4294967335' is not a key code"},  // 39 after a 32-bit wrap
        {"1 32789 down\n", "'32789' is not a key code"},
        {"1 39 down now\n", "line 1: expected FRAME KEYCODE down|up and nothing more"},
        {"1 39\n", "line 1: expected"},
        {"1 39 held\n", "line 1: expected"},
        {"1x 39 down\n", "the frame '1x'"},
        {"1 touch 0 down 960 540.5\n5 touch 0 down 970 540\n9 touch 0 up\n3 touch 1 down -4 1e3\n", nullptr},
        {"1 touch 2 down 960 540\n", "line 1: expected FRAME touch 0|1 down X Y"},
        {"1 touch 0 down 960\n", "line 1: expected FRAME touch"},
        {"1 touch 0 down 960 540 7\n", "line 1: expected FRAME touch"},
        {"1 touch 0 up 960\n", "line 1: expected FRAME touch"},
        {"1 touch 0 down nan 540\n", "line 1: expected FRAME touch"},
        {"1 touch 0 down 960 5x\n", "line 1: expected FRAME touch"},
        {"40 touch 0 up\n", "line 1: the frame '40' is not one of 1 to 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        // The 32 is the length of the run, and the last frame is included. A script must be
        // accepted exactly when the case has no message.
        EXPECT_EQ(check_input_script(c.text, 32, error), c.message == nullptr) << error;
        if (c.message) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
    // The tool refuses such a file before it runs a frame.
    TempDir t;
    // The limit comes from --frames, so an event at frame 9 is an error in a run of 5 and is not
    // silently dropped.
    ToolRun r = run({"--room", "demo_room", "--frames", "5", "--input", t.write("late.txt", "9 39 down\n")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("late.txt: line 1: the frame '9' is not one of 1 to 5"), std::string::npos) << r.err;
}

// The check and the parser read with one reader: what the one takes the other takes, and plays.
TEST(HeadlessTool, TheCheckAndTheParserAgreeOnEveryForm) {
    // Tabs and carriage returns separate words, but a vertical tab does not. A comment needs a
    // line of its own, and a room line needs a separator after its first word.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"   # an indented comment\n1 39 down\n", true},
        {" \t \n1 39 down\n", true},
        {"room\tdemo_room\n1 39 down\n", true},
        {"1 39\rdown\n", true},
        {"1 39 down\r\r\n", true},
        {"\t1\t39\tdown\n", true},
        {"5 focus lost\n", true},
        {"5 focus lost now\n", false},
        {"1 39 down # a note\n", false},
        {"2147483647 39 down\n", true},
        {"2147483648 39 down\n", false},
        {"room demo_room\n0 39 down\n", false},
        {"roomdemo_room\n", false},
        {"1 39 down\x0b\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string check_error, load_error;
        // load_script is given no run length, so the check gets the largest int as its limit. Both
        // then draw the line at the same place: 2147483647 passes and 2147483648 does not.
        EXPECT_EQ(check_input_script(c.text, std::numeric_limits<int>::max(), check_error), c.ok) << check_error;
        ScriptedInput in;
        EXPECT_EQ(in.load_script(c.text, load_error), c.ok) << load_error;
        // The messages must match too, not just the verdicts.
        EXPECT_EQ(check_error, load_error);
    }
    // The forms once refused by the parser play as written.
    ScriptedInput in;
    std::string error;
    ASSERT_TRUE(in.load_script("  # note\n \t \n1 39\rdown\n3 39 up\n", error)) << error;
    InputState st;
    // One state is carried through both polls, so the release at frame 3 is seen against the press
    // made at frame 1.
    in.poll(st, 1);
    EXPECT_TRUE(st.keys[39].pressed);
    in.poll(st, 3);
    EXPECT_TRUE(st.keys[39].released);
}

TEST(HeadlessTool, ListsEveryKindWithItsParent) {
    ToolRun r = run({"--list-kinds"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::map<std::string, std::string> parent;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, of, extra;
        // Each line holds exactly two words, the kind and its parent, with "-" standing for no
        // parent.
        ASSERT_TRUE(words >> kind >> of) << line;
        EXPECT_FALSE(words >> extra) << line;
        // emplace refuses a key that is already there, which exposes a kind listed twice.
        EXPECT_TRUE(parent.emplace(kind, of).second) << "listed twice: " << kind;
    }
    EXPECT_EQ(parent["wall"], "-");
    EXPECT_EQ(parent["wallB"], "wall");
    EXPECT_EQ(parent["persistent"], "-");
    EXPECT_TRUE(parent.count("player"));
    // Every parent named is itself listed.
    for (const auto& [kind, of] : parent) {
        if (of != "-") {
            EXPECT_TRUE(parent.count(of)) << kind << " " << of;
        }
    }
}

TEST(HeadlessTool, ARoomWhoseFileCannotBeUsedIsReportedAndNotRun) {
    TempDir user;
    // The user folder comes before the shipped data: a damaged copy of a room stands in for it.
    fs::create_directories(fs::path(user.path) / "rooms");
    // The file only has to exist under the room's name: the damaged copy must lead to an error,
    // not to a silent return to the shipped room.
    user.write("rooms/test_flat.room", "this is no room file\n");
    ToolRun r = run({"--room", "test_flat", "--frames", "5", "--user-dir", user.path});
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("rooms/test_flat.room"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the room 'test_flat' could not be loaded"), std::string::npos) << r.err;
    // Another room still runs.
    EXPECT_EQ(run({"--room", "test_small", "--frames", "2", "--user-dir", user.path}).code, 0);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(HeadlessTool, TheBeltsOfAStyledRoomCarryTheSnailWithNoKeyPressed) {
    // test_water places its styler before its snail; the run starts as the game does, with the
    // controller first, so the styler's belt speed holds.
    ToolRun r = run({"--room", "test_water", "--frames", "60", "--every", "30", "--watch", "player"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 2u);
    const double x30 = r.lines[0]["instances"]["player"][0]["x"], x60 = r.lines[1]["instances"]["player"][0]["x"];
    EXPECT_GT(x30, 200);
    // More than 30 px in 30 frames means over 1 px per frame on average, so the snail is still
    // being carried and did not just get one push early on.
    EXPECT_GT(x60, x30 + 30);
}

}  // namespace
}  // namespace vk
