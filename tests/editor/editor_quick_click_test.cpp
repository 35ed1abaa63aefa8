// A mouse click quicker than a frame, through the window's own event translation, the controller's
// sampling and the editor's Save button: a player's quick click saves the level every time, and a
// slow click still does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "core/globals.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "platform/headless.hpp"
#include "platform/sdl_input.hpp"
#include "player/player.hpp"
#include "runtime/game.hpp"

namespace vk {
namespace {

// The window's input as SDL would report it: hand-made events per frame through the translator
// the window uses.
class SdlEventFeed : public InputSource {
public:
    std::map<int, std::vector<SDL_Event>> events;
    void poll(InputState& s, int frame) override {
        translator_.begin_frame(s);
        if (auto it = events.find(frame); it != events.end())
            for (const SDL_Event& e : it->second) translator_.handle(e, s);
        translator_.end_frame(s);
    }
    void set_vibration(int, double, double) override {}
    void set_window_size(int w, int h) override { translator_.set_window_size(w, h); }

private:
    SdlEventTranslator translator_;
};

SDL_Event key_event(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    return e;
}
SDL_Event mouse_button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouse_motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

struct EditorByWindowInput {
    std::string user = make_temp_dir("varnok-quick-click");
    std::shared_ptr<SdlEventFeed> feed = std::make_shared<SdlEventFeed>();
    std::unique_ptr<Game> g;

    EditorByWindowInput() {
        HeadlessOptions o;
        o.user_dir = user;
        Backends b = make_headless_backends(o);
        b.input = feed;
        g = std::make_unique<Game>(std::move(b));
        setup_game(*g);
    }
    ~EditorByWindowInput() {
        g.reset();
        std::error_code ec;
        std::filesystem::remove_all(user, ec);
    }
    int next() const { return static_cast<int>(g->frame_number()) + 1; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) g->frame(true);
    }
    // Walks the snail to the demo room's console and uses it with the jump key.
    void enter_editor() {
        g->start(g->room_id("demo_room"));
        frames(5);
        player* p = g->first<player>();
        Instance* console = g->first(g->kinds.find("lvleditor_console"));
        ASSERT_TRUE(p && console);
        p->x = console->x;
        frames(10);
        feed->events[next()].push_back(key_event(true));
        feed->events[next() + 3].push_back(key_event(false));
        for (int i = 0; i < 400 && g->room_name() != "level_editor"; ++i) frames(1);
        ASSERT_EQ(g->room_name(), "level_editor");
        frames(30);
        ASSERT_FALSE(level_job_running(*g));
    }
};

TEST(EditorQuickClick, AClickShorterThanAFrameOnSaveSavesTheLevelEveryTime) {
    EditorByWindowInput w;
    ASSERT_NO_FATAL_FAILURE(w.enter_editor());
    Game& g = *w.g;
    // The Save button, the second of the action buttons at the right edge.
    const int x = 1859, y = 240;
    w.feed->events[w.next()].push_back(mouse_motion(x, y));
    w.frames(3);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // Pressed and let go between two frames.
        w.feed->events[w.next()] = {mouse_button(true, x, y), mouse_button(false, x, y)};
        bool started = false;
        for (int f = 0; f < 3 && !started; ++f) {
            w.frames(1);
            started = level_job_running(g);
        }
        EXPECT_TRUE(started) << "the quick click reached the Save button";
        for (int f = 0; f < 20 && level_job_running(g); ++f) w.frames(1);
        ASSERT_FALSE(level_job_running(g));
        w.frames(5);
    }
    // A slow click, down in one frame and up two frames later, saves as well.
    w.feed->events[w.next()] = {mouse_button(true, x, y)};
    w.feed->events[w.next() + 2] = {mouse_button(false, x, y)};
    bool started = false;
    for (int f = 0; f < 4 && !started; ++f) {
        w.frames(1);
        started = level_job_running(g);
    }
    EXPECT_TRUE(started);
    for (int f = 0; f < 20 && level_job_running(g); ++f) w.frames(1);
    const LevelRecord* l = current_level_record(g);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(g.files().exists(leveleditor_get_filepath(g.state<Globals>().currentCampaign, l->fileName)))
        << "the level's file was written to the user folder";
}

}  // namespace
}  // namespace vk
