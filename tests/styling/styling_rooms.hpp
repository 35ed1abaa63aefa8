#pragma once
// Rooms built in code for the styling and wall tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game_setup.hpp"
#include "harness.hpp"
#include "styling/levelstyler.hpp"
#include "styling/styling_globals.hpp"

namespace vk::test {

// A room of w x h cells with the layers the styler and the walls use.
inline RoomDef styled_room(const std::string& name, int w_cells, int h_cells) {
    RoomDef r;
    r.name = name;
    r.width = w_cells * 60;
    r.height = h_cells * 60;
    r.layers = {{"OutsideRoom", 1000, true, true, 0x102030},
                {"BackPatterns", 900},
                {"BackDecoration", 800},
                {"Walls", 300},
                {"WallLines", 200},
                {"Instances", 0},
                {"Fx_Player", -50},
                {"Fx", -100},
                {"Spots", -200},
                {"PostProcessing", -1000}};
    return r;
}

// A block of kind at cell (i, j), sx by sy cells.
inline void place(RoomDef& r, const std::string& kind, double i, double j, double sx = 1, double sy = 1,
                  double angle = 0) {
    PlacedInstance p;
    p.kind = kind;
    p.x = i * 60;
    p.y = j * 60;
    p.xscale = sx;
    p.yscale = sy;
    p.angle = angle;
    p.layer = kind.rfind("wall", 0) == 0 || kind == "destructable_wall" ? "Walls" : "Instances";
    r.instances.push_back(p);
}

// A fully set-up headless game whose shipped data folder is empty (unless `shipped_data`), so that
// only the colour files a test writes into the user folder exist. The real snail is left out: a
// test that needs a "player" registers its own stand-in (see styler_fakes.hpp), so that no camera,
// controller or difficulty bookkeeping of the real one runs beside the styler under test.
struct StylingGame {
    std::unique_ptr<Harness> h;
    std::string empty_data;
    explicit StylingGame(bool shipped_data = false) {
        HeadlessOptions o;
        if (!shipped_data) o.data_dir = empty_data = make_temp_dir("varnok-nodata");
        h = std::make_unique<Harness>(false, o);
        SetupOptions setup;
        setup.player = false;
        setup_game(h->g(), setup);
    }
    ~StylingGame() {
        h.reset();
        std::error_code ec;
        if (!empty_data.empty()) std::filesystem::remove_all(empty_data, ec);
    }
    StylingGame(const StylingGame&) = delete;
    StylingGame& operator=(const StylingGame&) = delete;
    Game& g() { return h->g(); }
    Globals& globals() { return g().state<Globals>(); }
    StylingGlobals& styling() { return g().state<StylingGlobals>(); }
    levelstyler* styler() { return find_levelstyler(g()); }
    void write(const std::string& name, const std::string& text) { ASSERT_TRUE(g().files().write(name, text)); }
    // Adds the room and starts it.
    void start(const RoomDef& r) {
        g().add_room(r);
        g().start(g().room_id(r.name));
    }
};

inline uint32_t rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

}  // namespace vk::test
