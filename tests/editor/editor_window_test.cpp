// The editor as a player meets it, through the real renderer offscreen and the whole input path
// (mouse and keys into the actions, the controller's sampling, the cursor and the dispatch): the
// console in the demo room opens the shipped level, the delete tool clears it, a level is built
// with mouse and keys and saved with the Save button; the game is ended and started again on the
// same user folder, and the console opens the level as it was saved. Frames are saved as PNGs
// beside the test executable (render/editor_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.hpp"
#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "game_setup.hpp"
#include "platform/egl_offscreen.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "runtime/files.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

std::string output_dir() { return test::render_output_dir(); }

struct Session {
    std::unique_ptr<Game> g;
    std::shared_ptr<ScriptedInput> input;
    std::shared_ptr<Renderer> renderer;

    void frames(int n, bool draw = true) {
        for (int i = 0; i < n; ++i) g->frame(draw);
    }
    int next() const { return static_cast<int>(g->frame_number()) + 1; }
    void ev(ScriptedInput::Event::Type t, int code, double a = 0, double b = 0, int delay = 0) {
        input->add({next() + delay, t, code, a, b});
    }
    void move(double x, double y) {
        ev(ScriptedInput::Event::mouse_move, 0, x, y);
        frames(2);
    }
    void key(int code) {
        ev(ScriptedInput::Event::key_down, code);
        ev(ScriptedInput::Event::key_up, code, 0, 0, 2);
        frames(4);
    }
    // A drag with a mouse button over room cells (the view stands at its start: GUI = room).
    void drag(int button, int x0, int y0, int x1, int y1) {
        move(x0 * 60 + 30, y0 * 60 + 30);
        ev(ScriptedInput::Event::mouse_down, button);
        frames(2);
        for (int k = 1; k <= 6; ++k)
            move(x0 * 60 + 30 + (x1 - x0) * 60.0 * k / 6, y0 * 60 + 30 + (y1 - y0) * 60.0 * k / 6);
        ev(ScriptedInput::Event::mouse_up, button);
        frames(3);
    }
    void shot(const std::string& name) {
        std::string error;
        ASSERT_TRUE(save_frame_png(*renderer, output_dir() + "/" + name + ".png", error)) << error;
    }
    // Walks the snail to the demo room's console and uses it.
    void enter_editor() {
        g->start(g->room_id("demo_room"));
        frames(5, false);
        player* p = g->first<player>();
        Instance* console = g->first(g->kinds.find("lvleditor_console"));
        ASSERT_TRUE(p && console);
        p->x = console->x;
        frames(10, false);
        ev(ScriptedInput::Event::key_down, 32);
        ev(ScriptedInput::Event::key_up, 32, 0, 0, 3);
        // The console is used in its draw operation.
        for (int i = 0; i < 400 && g->room_name() != "level_editor"; ++i) frames(1, true);
        ASSERT_EQ(g->room_name(), "level_editor");
        frames(30);
        ASSERT_FALSE(level_job_running(*g));
    }
    std::string level_text() {
        std::string error;
        return leveleditor_level_text(*g, *the_level_editor(*g), &error).value_or("refused: " + error);
    }
};

std::optional<Session> open_session(const std::string& user_dir, std::string& error) {
    HeadlessOptions o;
    o.user_dir = user_dir;
    auto b = make_offscreen_backends(o, 1920, 1080, error);
    if (!b) return std::nullopt;
    Session s;
    s.renderer = b->renderer;
    s.input = std::static_pointer_cast<ScriptedInput>(b->input);
    s.g = std::make_unique<Game>(std::move(*b));
    setup_game(*s.g);
    return s;
}

TEST(EditorWindow, ALevelBuiltWithMouseAndKeysIsSavedAndComesBackAfterARestart) {
    const std::string user_dir = make_temp_dir("varnok-editor-window");
    std::string error;
    std::string saved;
    {
        auto s = open_session(user_dir, error);
        if (!s) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
        s->enter_editor();
        Game& g = *s->g;
        EXPECT_GT(g.count(g.kinds.find("lvlobj_parent")), 5);
        s->move(700, 600);
        s->shot("editor_0_shipped_level");

        // The delete tool (key 0) over the whole screen: from scratch. The drag starts at the bottom
        // right, away from the quick bar along the top edge, which would take the press.
        s->key('0');
        s->drag(1, 31, 17, 0, 0);
        EXPECT_EQ(g.count(g.kinds.find("lvlobj_parent")), 0);
        // A floor of walls (key 2), the snail (key 1), spikes (key 4) with one taken away again by
        // the right button, a step of the second wall, and an antenna (key 7).
        s->key('2');
        s->drag(1, 0, 16, 31, 17);
        s->key('3');
        s->drag(1, 14, 13, 17, 15);
        s->key('1');
        s->drag(1, 3, 15, 3, 15);
        s->key('4');
        s->drag(1, 8, 15, 12, 15);
        s->drag(2, 12, 15, 12, 15);
        s->key('7');
        s->drag(1, 24, 15, 24, 15);
        s->key('4');
        s->move(20 * 60 + 30, 15 * 60 + 30);
        s->frames(10);
        s->shot("editor_1_built");
        leveleditor_database_element* spike = get_leveleditor_database_element(g, "spike");
        EXPECT_EQ(spike->li_placed_instances.size(), 4u);
        EXPECT_EQ(get_leveleditor_database_element(g, "player")->li_placed_instances.size(), 1u);
        // The wheel zooms out to show the whole level.
        for (int i = 0; i < 6; ++i) {
            s->ev(ScriptedInput::Event::wheel_down, 0);
            s->frames(2);
        }
        s->frames(40);
        s->shot("editor_2_zoomed_out");
        // The Save button.
        s->move(1859, 240);
        s->ev(ScriptedInput::Event::mouse_down, 1);
        s->ev(ScriptedInput::Event::mouse_up, 1, 0, 0, 2);
        s->frames(2);
        EXPECT_TRUE(level_job_running(g));
        s->frames(10);
        EXPECT_FALSE(level_job_running(g));
        saved = s->level_text();
        LevelRecord* l = current_level_record(g);
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(*g.files().read(leveleditor_get_filepath(g.state<Globals>().currentCampaign, l->fileName)) == saved);
    }
    {
        // The game quit and started again.
        auto s = open_session(user_dir, error);
        ASSERT_TRUE(s.has_value()) << error;
        s->enter_editor();
        EXPECT_TRUE(s->level_text() == saved);
        s->move(900, 500);
        s->frames(5);
        s->shot("editor_3_after_restart");
    }
    std::error_code ec;
    fs::remove_all(user_dir, ec);
}

}  // namespace
}  // namespace vk
