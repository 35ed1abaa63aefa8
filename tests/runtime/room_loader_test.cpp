// The room loader: the room order as data, shell rooms for missing or unusable files, the
// standard layers, and the room check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "harness.hpp"
#include "runtime/room_loader.hpp"
#include "game_setup.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

// A data folder of its own, removed afterwards.
struct DataDir {
    // Initialised before the constructor body runs, which already needs the path.
    std::string path = make_temp_dir("varnok-rooms");
    // Opening an output file does not create its folder, so rooms/ has to exist before the first
    // write.
    DataDir() { fs::create_directories(fs::path(path) / "rooms"); }
    ~DataDir() { fs::remove_all(path); }
    void write(const std::string& name, const std::string& text) const {
        // Binary mode keeps CRLF endings and odd bytes exactly as the test gives them. The
        // temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(fs::path(path) / name, std::ios::binary) << text;
    }
};

class crate : public Instance {
public:
    double weight = 0;
    void create() override { weight = 1; }
};

// Write the files first, then call load(); g() may be used only after that, since the harness does
// not exist earlier. Members are destroyed in reverse order, so the harness goes before its data
// folder is removed.
struct Loaded {
    DataDir data;
    std::unique_ptr<test::Harness> h;
    const RoomLoadReport* report = nullptr;
    void load() {
        HeadlessOptions o;
        o.data_dir = data.path;
        h = std::make_unique<test::Harness>(false, o);
        // Set before loading, because the shells and the added standard layers are expected to
        // come from these conventions.
        h->g().state<RoomConventions>() = game_room_conventions();
        h->g().kinds.add<crate>("crate");
        h->g().kinds.finalise();
        // Keeps the address of the report that load_rooms returns by reference, not a copy.
        report = &load_rooms(h->g(), h->g().files());
    }
    Game& g() { return h->g(); }
};

// Counts the strings that contain the part, each at most once. Tests compare with an exact number,
// so a message given twice fails as well as one not given.
size_t count_containing(const std::vector<std::string>& v, const std::string& part) {
    size_t n = 0;
    for (const auto& s : v) n += s.find(part) != std::string::npos;
    return n;
}

TEST(RoomLoader, TheOrderGivesRoomNumbersAndRoomsWithoutAUsableFileAreShells) {
    Loaded l;
    l.data.write("rooms/order.txt",
                 "# comment\n"
                 "alpha\n"
                 "\n"
                 "  gone   # no file\n"
                 "broken\n"
                 "beta\r\n");
    l.data.write("rooms/alpha.room", "varnok-room 1\nsize 1200 600\nplace crate 10 20 config=3\n");
    l.data.write("rooms/broken.room", "not a room file\n");
    l.data.write("rooms/beta.room", "varnok-room 1\nplace crate 1 1\nbogus line\nplace crate 2 2\n");
    l.data.write("rooms/stray.room", "varnok-room 1\n");
    l.load();
    Game& g = l.g();
    ASSERT_EQ(g.rooms().size(), 4u);
    const char* names[] = {"alpha", "gone", "broken", "beta"};
    // A room's number is its place in the order. The missing and the broken room keep numbers 1
    // and 2; if they were dropped, beta would move from 3 to 1.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g.rooms()[static_cast<size_t>(k)].name, names[k]);
        EXPECT_EQ(g.room_id(names[k]), k);
    }
    EXPECT_EQ(l.report->order, (std::vector<std::string>{"alpha", "gone", "broken", "beta"}));
    EXPECT_EQ(l.report->missing, (std::vector<std::string>{"gone"}));
    EXPECT_EQ(l.report->unusable, (std::vector<std::string>{"broken"}));
    EXPECT_EQ(count_containing(l.report->errors, "rooms/gone.room: missing"), 0u);  // a shell, not an error
    EXPECT_EQ(count_containing(g.log_lines(), "rooms/gone.room: missing"), 1u);
    EXPECT_EQ(count_containing(l.report->errors, "rooms/broken.room:1: expected the header"), 1u);
    EXPECT_EQ(count_containing(l.report->errors, "rooms/beta.room:3: unknown directive 'bogus'"), 1u);

    const RoomDef* alpha = g.room_def(0);
    EXPECT_EQ(alpha->width, 1200);
    ASSERT_EQ(alpha->instances.size(), 1u);
    EXPECT_EQ(alpha->instances[0].config, 3);
    // Numbers 1 and 2 are the missing and the broken room. Both must give the same shell: the
    // default size, no instances and just the standard layers.
    for (RoomId shell : {1, 2}) {
        const RoomDef* d = g.room_def(shell);
        EXPECT_EQ(d->width, 1920);
        EXPECT_EQ(d->height, 1080);
        EXPECT_TRUE(d->instances.empty());
        EXPECT_EQ(d->layers, game_room_conventions().layers);
    }
    EXPECT_EQ(g.room_def(3)->instances.size(), 2u);  // the good lines around the bad one

    // The check repeats the load's errors and warns about the file the order does not list.
    RoomCheck c = check_rooms(g);
    EXPECT_EQ(c.errors.size(), l.report->errors.size());
    // The whole list is compared, so the listed room without a file must not give a warning here.
    EXPECT_EQ(c.warnings, (std::vector<std::string>{"rooms/stray.room: not in the room order; never loaded"}));

    // Every room starts, the shells included.
    for (RoomId r = 0; r < 4; ++r) {
        // goto_room only asks for the change, which happens at the end of a frame, so one frame
        // has to run before the room is checked.
        g.goto_room(r);
        l.h->frames(1);
        EXPECT_EQ(g.room(), r);
    }
}

TEST(RoomLoader, StandardLayersAreAddedAndAFilesOwnDepthWins) {
    Loaded l;
    l.data.write("rooms/order.txt", "r\n");
    // Walls is also a standard layer and Mine is not. The total is therefore the standard count
    // plus one: Walls must not be added a second time. The file's own layers come first, in file
    // order.
    l.data.write("rooms/r.room", "varnok-room 1\nlayer Walls 900\nlayer Mine 50\nplace crate 5 5 layer=Walls\n");
    l.load();
    const RoomDef* d = l.g().room_def(0);
    ASSERT_EQ(d->layers.size(), game_room_conventions().layers.size() + 1);
    EXPECT_EQ(d->layers[0].name, "Walls");
    EXPECT_EQ(d->layers[0].depth, 900);
    EXPECT_EQ(d->layers[1].name, "Mine");
    std::set<std::string> names;
    for (const auto& ly : d->layers) names.insert(ly.name);
    // The names are spelled out rather than taken from the conventions, so removing or renaming a
    // standard layer there fails the test.
    for (const char* want : {"Walls", "WallLines", "BackDecoration", "BackPatterns", "OutsideRoom", "PostProcessing",
                             "FadeOutIn", "Spots", "Fx", "Fx_Player", "AI_Representation", "Spikes", "Traps", "Goal",
                             "MiniGames", "Player", "Player_Eyes", "Instances"})
        EXPECT_TRUE(names.count(want)) << want;
    // The cast is there because % needs integers. Negative depths pass too: -100 % 100 is 0.
    for (const auto& s : game_room_conventions().layers) EXPECT_EQ(static_cast<int64_t>(s.depth) % 100, 0) << s.name;

    Game& g = l.g();
    g.start(0);
    ASSERT_EQ(g.count<crate>(), 1);
    // The instance takes the depth of its layer, here the file's 900. Fx is not in the file, so
    // its -100 below is the standard depth.
    EXPECT_EQ(g.first<crate>()->depth, 900);
    EXPECT_EQ(g.layer("Fx")->depth, -100);
}

TEST(RoomLoader, ADamagedOrMissingOrderIsReported) {
    {
        Loaded l;
        l.load();
        EXPECT_TRUE(l.g().rooms().empty());
        EXPECT_EQ(count_containing(l.report->errors, "rooms/order.txt: missing"), 1u);
    }
    {
        Loaded l;
        l.data.write("rooms/order.txt", "a\n../secret\na\nb c\n\xFF\xFE\nb\n");
        l.load();
        EXPECT_EQ(l.report->order, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(count_containing(l.report->errors, "rooms/order.txt:2: not a room name"), 1u);
        EXPECT_EQ(count_containing(l.report->errors, "rooms/order.txt:3: room a listed twice"), 1u);
        EXPECT_EQ(count_containing(l.report->errors, "rooms/order.txt:4: not a room name"), 1u);
        EXPECT_EQ(count_containing(l.report->errors, "rooms/order.txt:5: not a room name"), 1u);
    }
}

TEST(RoomCheckTest, ReportsUnknownKindsLayersAndInstancesOutsideTheRoom) {
    test::Harness h;
    h.g().kinds.add<crate>("crate");
    h.g().kinds.finalise();
    // The shell brings the standard layers, so Walls is known below and Nowhere is not.
    RoomDef r = shell_room("t", game_room_conventions());
    r.width = 600;
    r.height = 300;
    auto put = [&](const char* kind, double x, double y, const char* layer) {
        PlacedInstance p;
        p.kind = kind;
        p.x = x;
        p.y = y;
        p.layer = layer;
        r.instances.push_back(p);
    };
    put("crate", 0, 0, "Walls");
    put("crate", 599, 299, "");  // the last pixel is inside
    // The room covers x from 0 up to but not including 600, so this and the -1 below are the two
    // outside. The message counts them and shows the first.
    put("crate", 600, 10, "Walls");
    put("crate", -1, 10, "Walls");
    // Two instances of the same unknown kind share one message, with the count and the first
    // position.
    put("ghost", 10, 10, "Walls");
    put("ghost", 20, 10, "Walls");
    // This kind is known but cannot be placed, so it gets a message different from the one for
    // ghost.
    put("Instance", 20, 10, "Walls");
    put("crate", 20, 10, "Nowhere");
    std::vector<std::string> got = check_room(h.g().kinds, r);
    std::vector<std::string> want = {
        "rooms/t.room: unknown kind ghost (2 instances, first ghost at (10, 10))",
        "rooms/t.room: kind Instance cannot be placed (1 instance)",
        "rooms/t.room: unknown layer Nowhere (1 instance, first crate at (20, 10))",
        "rooms/t.room: 2 instances outside the room of 600 x 300 (first crate at (600, 10))",
    };
    // Compares order as well as text: unknown kinds, kinds that cannot be placed, unknown layers,
    // then positions.
    EXPECT_EQ(got, want);
    EXPECT_TRUE(check_room(h.g().kinds, shell_room("empty", game_room_conventions())).empty());
}

}  // namespace
}  // namespace vk
