// A branching note held open and the story library's labels, drawn by the real GL renderer
// offscreen and written as pictures to look at; the note's texts and a pedestal's title must be
// among what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/globals.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "platform/egl_offscreen.hpp"
#include "platform/headless.hpp"
#include "player/player.hpp"
#include "voice/dialog_files.hpp"
#include "voice/notes.hpp"

namespace vk {
namespace {

// These tests hold a game with an offscreen renderer, bring the player to a note or a pedestal,
// take a picture and search the texts drawn in that frame. The search accepts a text inside a
// longer drawn string and sees only what the last shot recorded, so it has to follow the shot.
bool drawn(Game& g, const std::string& text) {
    return std::any_of(loca(g).drawn.begin(), loca(g).drawn.end(),
                       [&](const LocaDrawCall& d) { return d.text.find(text) != std::string::npos; });
}

struct Offscreen {
    std::shared_ptr<Renderer> renderer;
    std::unique_ptr<Game> game;
    std::string user_dir, error;
    // Returns false with the reason in error when no context can be made. The renderer and folder
    // are copied out before the backends are moved into the game.
    bool make() {
        HeadlessOptions o;
        auto b = make_offscreen_backends(o, 1920, 1080, error);
        if (!b) return false;
        renderer = b->renderer;
        user_dir = b->user_dir;
        game = std::make_unique<Game>(std::move(*b));
        setup_game(*game);
        return true;
    }
    // The game is destroyed before its user folder is deleted. The error code keeps a failed
    // deletion from throwing, and the folder name is empty if make failed.
    ~Offscreen() {
        game.reset();
        std::error_code ec;
        if (!user_dir.empty()) std::filesystem::remove_all(user_dir, ec);
    }
    // Three drawn frames settle the picture, then the list is cleared so that it holds exactly one
    // frame.
    void shot(const std::string& name) {
        Game& g = *game;
        for (int f = 0; f < 3; ++f) g.frame(true);
        loca(g).drawn.clear();
        loca(g).record_drawn = true;
        g.frame(true);
        loca(g).record_drawn = false;
        ASSERT_TRUE(save_frame_png(*renderer, test::render_output_dir() + "/" + name + ".png", error)) << error;
    }
};

TEST(NotesRender, ABranchingNoteHeldOpen) {
    Offscreen o;
    if (!o.make()) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << o.error;
    Game& g = *o.game;
    start_run(g, g.room_id("test_flat"));
    auto* n = static_cast<secret_file_reworked*>(g.create_by_name("secret_file_U005", 900, 950, "Instances"));
    for (int f = 0; f < 30; ++f) g.frame(false);
    // The player is moved onto the note's column only after 30 frames, and 70 more let the note
    // open.
    find_player(g)->x = 900;
    for (int f = 0; f < 70; ++f) g.frame(false);
    // The player stores the id of the note being read as a double, hence the cast.
    ASSERT_EQ(find_player(g)->reading_file, static_cast<double>(n->id()));
    o.shot("branching_note");
    EXPECT_TRUE(drawn(g, "UNote_005"));
    EXPECT_TRUE(drawn(g, "Exit"));
}

TEST(NotesRender, TheLibraryLabelsOfAReadFile) {
    Offscreen o;
    if (!o.make()) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << o.error;
    Game& g = *o.game;
    start_run(g, g.room_id("story_library"));
    g.state<Globals>().save_unlocked_dialogs = {"varnok", "goals", "first_secret"};
    for (int f = 0; f < 10; ++f) g.frame(false);
    player* p = find_player(g);
    p->x = 700;  // beside the second pedestal
    p->y = 1000;
    o.shot("story_library");
    // Entry 1 of the dialog is the title shown on the pedestal.
    EXPECT_TRUE(drawn(g, loca_dialog(g, "goals")->at(1)));
}

}  // namespace
}  // namespace vk
