// The editor reached from the game: the console in the demo room leads, through the game's own
// setup, into the editor with the shipped campaign's first level loaded.
#include <gtest/gtest.h>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "harness.hpp"
#include "player/player.hpp"

namespace vk {
namespace {

TEST(EditorConsole, AJumpAtTheConsoleOpensTheShippedCampaignsLevel) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("demo_room"));
    h.frames(3);
    Globals& gl = g.state<Globals>();
    // The controller's start-up read the shipped list and made its campaign current.
    ASSERT_FALSE(gl.campaignList.campaigns.empty());
    EXPECT_EQ(gl.currentCampaign, "SnailWorkshop001");
    player* p = g.first<player>();
    ASSERT_NE(p, nullptr);
    Instance* console = g.first(g.kinds.find("lvleditor_console"));
    ASSERT_NE(console, nullptr);
    // Standing 60 px off its centre line the console stays dark: a jump is a jump.
    h.input->add({h.next_frame(), ScriptedInput::Event::key_down, 32});
    h.input->add({h.next_frame() + 2, ScriptedInput::Event::key_up, 32});
    h.frames(30, true);
    EXPECT_EQ(g.room_name(), "demo_room");
    p->x = console->x;
    p->hspeed = 0;
    h.frames(20, true);
    h.input->add({h.next_frame(), ScriptedInput::Event::key_down, 32});
    h.input->add({h.next_frame() + 2, ScriptedInput::Event::key_up, 32});
    // The jump that uses the console is the console's: the snail stays on the floor.
    const double floor_y = p->y;
    for (int i = 0; i < 20 && g.room_name() == "demo_room"; ++i) {
        h.frames(1, true);
        if (g.room_name() == "demo_room") EXPECT_GE(p->y, floor_y - 0.5) << "frame " << i;
    }
    for (int i = 0; i < 400 && g.room_name() != "level_editor"; ++i) h.frames(1, true);
    ASSERT_EQ(g.room_name(), "level_editor");
    for (int i = 0; i < 100 && (level_job_running(g) || g.count(g.kinds.find("lvlobj_parent")) == 0); ++i) h.frames(1, true);
    EXPECT_FALSE(level_job_running(g));
    EXPECT_GT(g.count(g.kinds.find("lvlobj_parent")), 5);
    EXPECT_EQ(get_leveleditor_database_element(g, "player")->li_placed_instances.size(), 1u);
}

}  // namespace
}  // namespace vk
