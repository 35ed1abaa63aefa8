// The shaping tools as a player uses them: through the real renderer offscreen and the whole input
// path (mouse and keys, the quick slots' number keys, the rotation keys), a level is shaped with
// the wall fill and cut, a laser row turned with the rotation key, a path, spikes moved, copied
// and pasted, two antennas wired, the picker and the snail; saved with the Save button, opened
// again after a restart and played. Frames are saved as PNGs beside the test executable
// (render/shaping_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/globals.hpp"
#include "editor/action_buttons.hpp"
#include "editor/campaigns.hpp"
#include "editor/editor_world.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "editor/level_jobs.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "platform/egl_offscreen.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "runtime/files.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;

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
    void drag(int button, int x0, int y0, int x1, int y1) {
        move(x0 * 60 + 30, y0 * 60 + 30);
        ev(ScriptedInput::Event::mouse_down, button);
        frames(2);
        for (int k = 1; k <= 6; ++k)
            move(x0 * 60 + 30 + (x1 - x0) * 60.0 * k / 6, y0 * 60 + 30 + (y1 - y0) * 60.0 * k / 6);
        ev(ScriptedInput::Event::mouse_up, button);
        frames(3);
    }
    void click_gui(double x, double y) {
        move(x, y);
        ev(ScriptedInput::Event::mouse_down, 1);
        ev(ScriptedInput::Event::mouse_up, 1, 0, 0, 2);
        frames(2);
    }
    void shot(const std::string& name) {
        std::string error;
        ASSERT_TRUE(save_frame_png(*renderer, test::render_output_dir() + "/" + name + ".png", error)) << error;
    }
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
        for (int i = 0; i < 400 && g->room_name() != "level_editor"; ++i) frames(1, true);
        ASSERT_EQ(g->room_name(), "level_editor");
        frames(30);
        ASSERT_FALSE(level_job_running(*g));
    }
    std::string level_text() {
        std::string error;
        return leveleditor_level_text(*g, *the_level_editor(*g), &error).value_or("refused: " + error);
    }
    size_t live(const std::string& id) {
        size_t n = 0;
        for (Handle h : get_leveleditor_database_element(*g, id)->li_placed_instances)
            if (Instance* i = g->get(h); i && i->alive()) ++n;
        return n;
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

TEST(ShapingWindow, ALevelShapedWithEveryToolIsSavedReloadedAndPlayed) {
    const std::string user_dir = make_temp_dir("varnok-shaping-window");
    std::string error;
    std::string saved;
    {
        auto s = open_session(user_dir, error);
        if (!s) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
        s->enter_editor();
        Game& g = *s->g;
        level_editor* ed = the_level_editor(g);
        // From scratch with the delete tool (key 0), then the shaping tools on the number keys.
        s->key('0');
        s->drag(1, 31, 17, 0, 0);
        ASSERT_EQ(g.count(g.kinds.find("lvlobj_parent")), 0);
        const char* slots[10] = {"wall",     "laser",     "path_tool", "spike",  "move_tool",
                                 "copy_tool", "antenna", "wire_tool", "property_picker_tool", "player"};
        for (int i = 0; i < 10; ++i) ed->li_quicktool_slots[static_cast<size_t>(i)] = get_leveleditor_database_element(g, slots[i]);

        // Walls: a floor and a pillar, a hole cut into the floor with the right button.
        s->key('1');
        s->drag(1, 0, 16, 31, 17);
        s->drag(1, 12, 11, 13, 15);
        s->drag(2, 20, 16, 22, 16);
        EXPECT_GT(s->live("wall"), 2u);
        // A row of lying lasers: the rotation key turns the laser while its slot is selected.
        s->key('2');
        s->key('E');
        EXPECT_EQ(get_leveleditor_database_element(g, "laser")->image_angle, 270);
        // Both rotation keys in the same frame turn nothing.
        s->ev(ScriptedInput::Event::key_down, 'Q');
        s->ev(ScriptedInput::Event::key_down, 'E');
        s->ev(ScriptedInput::Event::key_up, 'Q', 0, 0, 2);
        s->ev(ScriptedInput::Event::key_up, 'E', 0, 0, 2);
        s->frames(4);
        EXPECT_EQ(get_leveleditor_database_element(g, "laser")->image_angle, 270);
        s->drag(1, 15, 9, 18, 9);
        EXPECT_EQ(s->live("laser"), 1u);
        // A path of three points.
        s->key('3');
        for (int cx : {24, 27, 30}) s->drag(1, cx, 6, cx, 6);
        s->frames(2);
        EXPECT_EQ(editor_world(g).lvl_paths[0].size(), 3u);
        // Spikes, one moved a cell up and right.
        s->key('4');
        s->drag(1, 4, 15, 7, 15);
        s->key('5');
        s->drag(1, 7, 15, 8, 14);
        EXPECT_EQ(s->live("spike"), 4u);
        // Copied and pasted beyond the hole.
        s->key('6');
        s->drag(2, 4, 15, 6, 15);
        EXPECT_EQ(ed->clipboard.size(), 3u);
        s->move(25 * 60 + 30, 15 * 60 + 30);
        s->frames(6);
        s->shot("shaping_0_paste_preview");
        s->drag(1, 25, 15, 25, 15);
        EXPECT_EQ(s->live("spike"), 7u);
        // Two antennas wired.
        s->key('7');
        s->drag(1, 9, 12, 9, 12);
        s->drag(1, 17, 12, 17, 12);
        s->key('8');
        s->drag(1, 9, 12, 17, 12);
        EXPECT_EQ(editor_world(g).lvl_wires.size(), 1u);
        // The picker takes a pasted spike's angle onto the spike record.
        s->key('9');
        s->drag(2, 25, 15, 25, 15);
        EXPECT_EQ(get_leveleditor_database_element(g, "property_picker_tool")->last_tool_this_interacted_with,
                  get_leveleditor_database_element(g, "spike"));
        // The snail.
        s->key('0');
        s->drag(1, 2, 15, 2, 15);
        EXPECT_EQ(s->live("player"), 1u);
        // The move tool's hover over the right edge, for the picture.
        s->key('5');
        s->move(1915, 700);
        s->frames(8);
        s->shot("shaping_1_shaped");
        // The Save button.
        s->click_gui(action_button_x + 40, action_button_y(1) + 40);
        s->frames(10);
        EXPECT_FALSE(level_job_running(g));
        saved = s->level_text();
        const LevelParseResult parsed = parse_level_text(saved);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.level.wires.size(), 1u);
    }
    {
        auto s = open_session(user_dir, error);
        ASSERT_TRUE(s.has_value()) << error;
        s->enter_editor();
        EXPECT_TRUE(s->level_text() == saved);
        s->move(900, 300);
        s->frames(5);
        s->shot("shaping_2_after_restart");
        // Played with the Play button: the level stands in its room with the snail in it.
        s->click_gui(action_button_x + 40, action_button_y(0) + 40);
        for (int i = 0; i < 400 && s->g->room_name() != "level_editor_play_mode"; ++i) s->frames(1);
        ASSERT_EQ(s->g->room_name(), "level_editor_play_mode");
        s->frames(60);
        EXPECT_NE(s->g->first<player>(), nullptr);
        s->shot("shaping_3_played");
    }
    std::error_code ec;
    fs::remove_all(user_dir, ec);
}

}  // namespace
}  // namespace vk
