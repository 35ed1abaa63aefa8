// Determinism: the same seed and input give the same state hash; the hash sees every part of
// the simulation state it covers and none of the cosmetic state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "harness.hpp"
#include "headless/headless_run.hpp"
#include "runtime/state_hash.hpp"

namespace vk {
namespace {

// A non-zero exit counts as a non-fatal failure that prints the tool's error text. The output
// collected so far is still returned, so the caller's own checks run too.
std::string run_tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    EXPECT_EQ(run_headless(args, out, err), 0) << err.str();
    return out.str();
}

// The last match is taken, so when a run prints several reports the final hash counts. The
// searched text is 14 characters long, and the 16 after it are the hash. Without a match the
// result is empty, and two empty results would compare equal, so a caller should check the length
// first.
std::string hash_of(const std::string& output) {
    auto last = output.rfind("\"state_hash\":\"");
    return last == std::string::npos ? std::string() : output.substr(last + 14, 16);
}

TEST(Determinism, TwoHeadlessRunsWithTheSameSeedAndInputGiveTheSameHash) {
    std::string dir = make_temp_dir("varnok-determinism");
    auto script = [&](const std::string& name, const std::string& text) {
        std::string p = dir + "/" + name;
        std::ofstream(p) << text;
        return p;
    };
    // The scripts differ only in when key 39 is released, frame 40 against frame 41, so one frame
    // of input has to be enough to change the final hash.
    std::string in_a = script("a.txt", "1 39 down\n40 39 up\n41 38 down\n90 38 up\n95 65 down\n");
    std::string in_b = script("b.txt", "1 39 down\n41 39 up\n41 38 down\n90 38 up\n95 65 down\n");
    auto run = [&](const std::string& input, const char* seed) {
        return run_tool({"--room", "demo_room", "--frames", "120", "--every", "30", "--input", input, "--seed", seed,
                         "--watch", "player", "--state-hash"});
    };
    const std::string first = run(in_a, "7"), second = run(in_a, "7");
    ASSERT_EQ(hash_of(first).size(), 16u) << first;
    // This compares the whole output, periodic reports included, so runs that drift apart and meet
    // again by the end would still fail.
    EXPECT_EQ(first, second);
    EXPECT_NE(hash_of(run(in_b, "7")), hash_of(first));  // one frame more of holding right
    EXPECT_NE(hash_of(run(in_a, "8")), hash_of(first));  // the generator's state is part of the hash
    std::filesystem::remove_all(dir);
}

// Walks at random: its path depends on the seed.
class wanderer : public Instance {
public:
    double heat = 0;  // cosmetic, not a declared field
    double mood = 0;  // declared as the field "mood"
    void step() override {
        // Each draw is a separate statement, which fixes the order in which the generator is used.
        // The timer draws a further number only when the chance succeeds, so one differing result
        // shifts the draws that follow.
        hspeed = game().rng.random_range(-3, 3);
        vspeed = game().rng.random_range(-3, 3);
        if (game().rng.chance(0.05)) alarm[0] = static_cast<int>(game().rng.irandom_range(1, 9));
        // Cosmetic draws never reach the hash.
        heat = game().fx_rng.random(1);
    }
};

// The harness is declared before the reference into it, because members are initialised in
// declaration order.
struct World {
    test::Harness h;
    Game& g = h.g();
    explicit World(uint64_t seed) {
        g.kinds.add<wanderer>("wanderer");
        g.kinds.field("mood", &wanderer::mood);
        RoomDef r;
        r.name = "field";
        // The twenty instances start at x = 100, 140 and so on up to 860, all at y = 500. Distinct
        // positions matter to the case that swaps two of them.
        for (int k = 0; k < 20; ++k) {
            PlacedInstance p;
            p.kind = "wanderer";
            p.x = 100 + 40 * k;
            p.y = 500;
            r.instances.push_back(p);
        }
        g.add_room(r);
        // The seed is set before the room starts, so draws made while starting already follow it.
        g.rng.set_seed(seed);
        g.start(0);
    }
};

TEST(Determinism, RandomPlayFollowsTheSeed) {
    World a(42), b(42), c(43);
    for (int f = 0; f < 200; ++f) {
        a.h.frames(1);
        b.h.frames(1);
        c.h.frames(1);
        // Comparing after each frame stops the test at the first frame where the two worlds part,
        // which is where to look for the cause.
        ASSERT_EQ(state_hash(a.g), state_hash(b.g)) << "frame " << f;
    }
    EXPECT_NE(state_hash(a.g), state_hash(c.g));
    EXPECT_NE(a.g.first<wanderer>()->x, c.g.first<wanderer>()->x);
    // Another cosmetic seed changes nothing the hash sees.
    World d(42);
    d.g.fx_rng.set_seed(999);
    d.h.frames(200);
    EXPECT_EQ(state_hash(d.g), state_hash(a.g));
}

TEST(Determinism, TheHashSeesEachPartOfTheStateItCovers) {
    // Each change is applied to a new world, and seen says whether the hash must react to it.
    struct Case {
        const char* what;
        std::function<void(World&)> change;
        bool seen;
    };
    const Case cases[] = {
        {"x", [](World& w) { w.g.first<wanderer>()->x += 0.5; }, true},
        {"y", [](World& w) { w.g.all<wanderer>().back()->y = 1; }, true},
        {"hspeed", [](World& w) { w.g.first<wanderer>()->hspeed = 2; }, true},
        {"vspeed", [](World& w) { w.g.first<wanderer>()->vspeed = -2; }, true},
        {"a timer", [](World& w) { w.g.first<wanderer>()->alarm[11] = 3; }, true},
        {"a named field", [](World& w) { w.g.first<wanderer>()->mood = 3; }, true},
        {"a member that is no field", [](World& w) { w.g.first<wanderer>()->heat = 0.5; }, false},
        {"a generator draw", [](World& w) { w.g.rng.next_u64(); }, true},
        {"the frame", [](World& w) { w.h.frames(1); }, true},
        {"an instance more", [](World& w) { w.g.create<wanderer>(0, 0, "Instances"); }, true},
        {"an instance less", [](World& w) { w.g.destroy(w.g.first<wanderer>()); }, true},
        {"the order of two instances", [](World& w) {
             // The same two x values remain in the room and only their owners change, so a hash
             // that merely added positions up would miss it.
             auto v = w.g.all<wanderer>();
             double x0 = v[0]->x, x1 = v[1]->x;
             v[0]->x = x1;
             v[1]->x = x0;
         }, true},
        {"a cosmetic draw", [](World& w) { w.g.fx_rng.next_u64(); }, false},
        {"the image alpha", [](World& w) { w.g.first<wanderer>()->image_alpha = 0.5; }, false},
    };
    const uint64_t base = state_hash(World(5).g);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w(5);
        // The untouched world must match the base first; otherwise a later difference could not be
        // put down to the change.
        ASSERT_EQ(state_hash(w.g), base);
        c.change(w);
        EXPECT_EQ(state_hash(w.g) != base, c.seen);
    }
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// The window's renderer draws the same game: a run drawn with the OpenGL renderer offscreen ends
// in the same state as a headless run with the same seed and input.
TEST(Determinism, TheGlRendererRunMatchesTheHeadlessRun) {
    std::string dir = make_temp_dir("varnok-determinism-gl");
    std::string input = dir + "/in.txt";
    std::ofstream(input) << "1 39 down\n30 39 up\n31 32 down\n32 32 up\n50 40 down\n80 40 up\n";
    // Both runs share one argument list, and only the screenshot options differ, so a differing
    // hash can come only from drawing.
    auto args = [&](bool shot) {
        std::vector<std::string> a = {"--room", "demo_room", "--frames", "90", "--input", input, "--seed", "3",
                                      "--watch", "player", "--state-hash"};
        if (shot) {
            a.push_back("--screenshot");
            a.push_back(dir + "/shot.png");
        }
        return a;
    };
    std::ostringstream out_gl, err_gl;
    if (run_headless(args(true), out_gl, err_gl) != 0) {
        // The folder is removed here because the skip returns from the test at once, before the
        // removal at the end.
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "no offscreen renderer here: " << err_gl.str();
    }
    const std::string headless = run_tool(args(false));
    EXPECT_EQ(hash_of(out_gl.str()), hash_of(headless));
    EXPECT_TRUE(std::filesystem::file_size(dir + "/shot.png") > 1000);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vk
