// The community road through the game's own setup: the elevator's shaft and floors, the campaign
// level select's portals and locks, the community transition, the consoles and the availability of
// the editor.
#include <gtest/gtest.h>

#include <set>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/community.hpp"
#include "editor/community_progress.hpp"
#include "editor/editor_console.hpp"
#include "editor/level_jobs.hpp"
#include "editor/play_load.hpp"
#include "editor_catalogue/database.hpp"
#include "elements/placed_lasers.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "runtime/by_name.hpp"
#include "runtime/sounds.hpp"
#include "world/level_select.hpp"

namespace vk {
namespace {

// The controller's start-up runs first (the demo room's snail makes the controller), so what a test
// sets up afterwards stays.
struct Community : ::testing::Test {
    test::Harness h{true};
    Community() {
        g().start(g().room_id("demo_room"));
        h.frames(1);
    }
    void enter(const char* room) {
        g().goto_room(room);
        h.frames(1);
    }
    Game& g() { return h.g(); }
    Globals& gl() { return g().state<Globals>(); }
    // The shipped campaigns plus `extra` new ones of the user's, the shipped first one current.
    void campaigns(int extra) {
        load_leveleditor_campaignlist(g());
        const std::string first = gl().campaignList.campaigns.front();
        for (int i = 0; i < extra; ++i) leveleditor_new_campaign(g(), false, false);
        gl().currentCampaign = first;
    }
    elevator* start_elevator() {
        enter("the_elevator");
        return g().first<elevator>();
    }
    void ride(int frames) { h.frames(frames); }
    int count(const char* kind) { return g().count(g().kinds.find(kind)); }
    int plain_walls() {
        int n = 0;
        const KindId w = g().kinds.find("wall");
        each_named(g(), "wall", [&n, w](Instance& i) { n += i.kind() == w; });
        return n;
    }
};

// ---------------------------------------------------------------- the elevator

TEST_F(Community, TheShaftHasAFloorPerCampaignAndTheRoomGrowsByThrees) {
    EXPECT_EQ(elevator::shaft_height(0), 1200);
    EXPECT_EQ(elevator::shaft_height(1), 1200);
    EXPECT_EQ(elevator::shaft_height(3), 1200);
    EXPECT_EQ(elevator::shaft_height(4), 2400);
    EXPECT_EQ(elevator::shaft_height(7), 3600);
    const int shipped = [&] {
        load_leveleditor_campaignlist(g());
        return static_cast<int>(gl().campaignList.campaigns.size());
    }();
    campaigns(4 - shipped);
    elevator* e = start_elevator();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(g().room_height(), 2400);
    // The shaft's transparent walls, the exit and the laser span the whole shaft.
    each_named(g(), "go_to_room_marker", [](Instance& m) { EXPECT_EQ(m.image_yscale, 40); });
    each_named(g(), "laser_other", [](Instance& m) { EXPECT_EQ(m.image_yscale, 40); });
    EXPECT_EQ(e->target_campaign, 0);
    EXPECT_EQ(e->y, 240);
    EXPECT_FALSE(gl().inCustomCampaignPlayMode);
}

TEST_F(Community, RidingBuildsTheCorridorAndSignOnlyAtTheChosenFloor) {
    // The two shipped campaigns: two floors.
    campaigns(0);
    ASSERT_EQ(gl().campaignList.campaigns.size(), 2u);
    const std::string second = gl().campaignList.campaigns[1];
    elevator* e = start_elevator();
    ASSERT_NE(e, nullptr);
    ride(5);
    EXPECT_EQ(e->last_spawned_index, 0);
    EXPECT_EQ(count("campaign_sign"), 1);
    EXPECT_GT(plain_walls(), 0);
    // Down: the doors shut over the floor, then its walls and sign go together.
    e->input_pressed = 1;
    ride(2);
    EXPECT_EQ(e->target_campaign, 1);
    EXPECT_EQ(count("campaign_sign"), 1);
    ride(20);
    EXPECT_EQ(e->elevator_close, 120);
    EXPECT_EQ(count("campaign_sign"), 0);
    EXPECT_EQ(plain_walls(), 0);
    for (int i = 0; i < 200 && e->last_spawned_index != 1; ++i) ride(1);
    EXPECT_EQ(e->y, elevator::floor_y(1));
    EXPECT_EQ(gl().currentCampaign, second);
    ASSERT_EQ(count("campaign_sign"), 1);
    const auto* sign = static_cast<campaign_sign*>(first_named(g(), "campaign_sign"));
    EXPECT_EQ(sign->y, elevator::floor_y(1) + 100);
    EXPECT_EQ(sign->completion_percentage, 0);
    // Down at the last floor: the cabin stays.
    e->input_pressed = 1;
    ride(3);
    EXPECT_EQ(e->target_campaign, 1);
    EXPECT_EQ(e->last_spawned_index, 1);
    // Two presses during a ride move the target by one each; up past the first floor leaves.
    e->input_pressed = -1;
    ride(1);
    e->input_pressed = -1;
    ride(1);
    EXPECT_EQ(e->target_campaign, -2);
    EXPECT_TRUE(exists_named(g(), "level_transition"));
    for (int i = 0; i < 120 && g().room_name() == "the_elevator"; ++i) ride(1);
    EXPECT_EQ(g().room_name(), "level_select");
}

TEST_F(Community, EachFloorChangeBeepsOnce) {
    campaigns(1);  // three floors
    elevator* e = start_elevator();
    ASSERT_NE(e, nullptr);
    const SoundAsset beep = g().sounds().find("snd_order_beep");
    ASSERT_NE(beep, no_sound_asset);
    std::set<VoiceId> heard;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ride(1);
            for (VoiceId v : g().sounds().voices(beep)) heard.insert(v);
        }
    };
    frames(5);
    EXPECT_EQ(heard.size(), 0u) << "standing at a floor is silent";
    struct Press {
        int direction, beeps_after;
    } presses[] = {
        {1, 1},   // down to the second floor
        {1, 2},   // down to the third
        {1, 2},   // down at the last floor: no change, no beep
        {-1, 3},  // back up one
    };
    for (const Press& p : presses) {
        e->input_pressed = p.direction;
        frames(3);
        EXPECT_EQ(heard.size(), static_cast<size_t>(p.beeps_after)) << "after a press " << p.direction;
    }
    frames(120);  // the ride itself beeps no more
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Community, AMissingCurrentCampaignLeavesAtOnce) {
    campaigns(0);
    gl().currentCampaign = "NotAListedOne";
    elevator* e = start_elevator();
    ASSERT_NE(e, nullptr);
    ride(1);
    EXPECT_EQ(e->target_campaign, -2);
    EXPECT_TRUE(exists_named(g(), "level_transition"));
}

TEST_F(Community, TheLaserBarrierGoingOffAfterOnRestartsTheRoom) {
    campaigns(0);
    elevator* e = start_elevator();
    ASSERT_NE(e, nullptr);
    ride(5);
    auto* laser = static_cast<laser_other*>(first_named(g(), "laser_other"));
    ASSERT_NE(laser, nullptr);
    EXPECT_FALSE(laser->enabled);
    gl().currentlyDownloadingCampaigns = 1;
    ride(2);
    EXPECT_TRUE(laser->enabled);
    EXPECT_TRUE(e->laser_got_enabled);
    const Handle before = e->handle();
    gl().currentlyDownloadingCampaigns = 0;
    ride(3);
    elevator* again = g().first<elevator>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->handle(), before);
    EXPECT_FALSE(again->laser_got_enabled);
}

// ---------------------------------------------------------------- the level select

TEST_F(Community, TheLockTable) {
    campaigns(0);
    CampaignRecord c;
    for (int i = 0; i < 3; ++i) c.levels.push_back(leveleditor_create_level_struct("F" + std::to_string(i), "x"));
    c.levels[2].isModded = true;
    gl().campaignMap["LockCamp"] = c;
    gl().campaignList.campaigns.push_back("LockCamp");
    gl().currentCampaign = "LockCamp";
    gl().inCustomCampaignPlayMode = true;
    editor_savegames_load(g(), "LockCamp");
    const struct {
        int level;
        bool unlocked, exploration, editor_modded, locked;
    } cases[] = {
        {0, false, false, false, false},  // the first level is never locked by progress
        {1, false, false, false, true},   {1, true, false, false, false}, {1, false, true, false, false},
        {2, true, true, false, true},     // modded while the catalogue has no modded entries
        {2, true, false, true, false},
    };
    for (const auto& k : cases) {
        kv_set(editor_savegames_getleveldata_index(g(), "LockCamp", k.level), "unlocked", k.unlocked);
        gl().save_exploration_mode = k.exploration;
        editor_catalogue(g()).isEditorModded = k.editor_modded;
        EXPECT_EQ(community_level_locked(g(), c, k.level), k.locked)
            << k.level << " " << k.unlocked << k.exploration << k.editor_modded;
    }
    editor_catalogue(g()).isEditorModded = false;
    // The next-level choice skips the modded level too.
    EXPECT_EQ(determine_next_level_index(g(), 0), 1);
    EXPECT_EQ(determine_next_level_index(g(), 1), -1);
}

TEST_F(Community, TheLevelSelectLaysAPortalPerLevelAndPlacesTheSnail) {
    campaigns(0);
    // The new campaign of the user's has one level.
    leveleditor_new_campaign(g(), false, false);
    const std::string mine = gl().currentCampaign;
    enter("community_campaign_lvlselect");
    h.frames(1);
    EXPECT_EQ(g().room_name(), "community_campaign_lvlselect");
    EXPECT_EQ(gl().currentCampaign, mine);
    EXPECT_TRUE(gl().inCustomCampaignPlayMode);
    EXPECT_EQ(g().room_width(), 1920);
    EXPECT_EQ(count("level_select_portal"), 1);
    const player* p = g().first<player>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 120);
    // The shipped campaign of three levels; coming back from its second level.
    gl().currentCampaign = gl().campaignList.campaigns.front();
    gl().campaignLevelIndex = 1;
    g().restart_room();
    h.frames(2);
    ASSERT_EQ(count("level_select_portal"), 3);
    auto* spawner = g().first<campaign_select_spawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->available_difficulty_points, 3);
    const auto portals = g().all(g().kinds.find("level_select_portal"));
    EXPECT_EQ(g().first<player>()->x, 660);
    EXPECT_FALSE(static_cast<level_select_portal*>(portals[0])->locked_level);
    EXPECT_TRUE(static_cast<level_select_portal*>(portals[1])->locked_level);
    // Exploration mode from the pause menu rebuilds the room with every portal open.
    gl().save_exploration_mode = true;
    h.frames(3);
    for (Instance* i : g().all(g().kinds.find("level_select_portal")))
        EXPECT_FALSE(static_cast<level_select_portal*>(i)->locked_level);
}

TEST_F(Community, OneTransitionAtATimeAndAPlayTestWinOpensTheEditor) {
    campaigns(0);
    enter("demo_room");
    level_edit_transition* t = fade_to_editor(g(), 1, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(fade_to_editor(g(), 2, false), nullptr);
    h.frames(1);
    EXPECT_EQ(count("level_edit_transition"), 1);
    EXPECT_EQ(t->target_room, 1);
    EXPECT_TRUE(t->play_instant);
    // 50 frames to black, then the play job of level 1.
    h.frames(48);
    EXPECT_FALSE(level_job_running(g()));
    h.frames(1);
    EXPECT_EQ(gl().campaignLevelIndex, 1);
    EXPECT_TRUE(level_job_running(g()));
    for (int i = 0; i < 60 && g().room_name() != "level_editor_play_mode"; ++i) h.frames(1);
    EXPECT_EQ(g().room_name(), "level_editor_play_mode");
    // F3 in campaign play does nothing.
    gl().inCustomCampaignPlayMode = true;
    for (int i = 0; i < 60 && (level_job_running(g()) || exists_named(g(), "level_edit_transition")); ++i) h.frames(1);
    h.input->add({h.next_frame(), ScriptedInput::Event::key_down, 114});
    h.input->add({h.next_frame() + 1, ScriptedInput::Event::key_up, 114});
    h.frames(3);
    EXPECT_FALSE(level_job_running(g()));
    EXPECT_EQ(g().room_name(), "level_editor_play_mode");
}

// ---------------------------------------------------------------- the consoles

TEST_F(Community, TheEditorIsRefusedWhileItsUseIsNotValid) {
    campaigns(0);
    EXPECT_FALSE(isnt_valid_state_for_editor(g()));
    const struct {
        const char* name;
        std::function<void(Globals&)> set, undo;
    } cases[] = {
        {"an empty campaign list", [](Globals& gl) { gl.campaignList.campaigns.clear(); },
         [this](Globals&) { load_leveleditor_campaignlist(g()); }},
        {"a download running", [](Globals& gl) { gl.currentlyDownloadingCampaigns = 1; },
         [](Globals& gl) { gl.currentlyDownloadingCampaigns = 0; }},
        {"a weird hat", [](Globals& gl) { gl.save_equipped_hat = 10; }, [](Globals& gl) { gl.save_equipped_hat = -1; }},
        {"the other weird hat", [](Globals& gl) { gl.save_equipped_hat = 11; }, [](Globals& gl) { gl.save_equipped_hat = -1; }},
        {"the water run", [](Globals& gl) { gl.save_pump_is_inverted = true; },
         [](Globals& gl) { gl.save_pump_is_inverted = false; }},
    };
    for (const auto& c : cases) {
        c.set(gl());
        EXPECT_TRUE(isnt_valid_state_for_editor(g())) << c.name;
        EXPECT_TRUE(editor_seam(g()).isnt_valid_state_for_editor(g())) << c.name;
        c.undo(gl());
        EXPECT_FALSE(isnt_valid_state_for_editor(g())) << c.name;
    }
}

TEST_F(Community, TheHubConsoleLightsWithinFiftyPixelsAndLeadsToTheElevator) {
    campaigns(0);
    enter("demo_room");
    h.frames(2);
    player* p = g().first<player>();
    ASSERT_NE(p, nullptr);
    auto* console = static_cast<lvleditor_console*>(
        g().create_kind(g().kinds.find("lvleditor_console_debug"), p->x + 50, p->y + 20, g().find_layer("Goal"), 0, true));
    ASSERT_NE(console, nullptr);
    p->hspeed = 0;
    h.frames(2, true);
    // Inside the mask, but 50 px from the centre line: dark, and a jump is a jump.
    EXPECT_FALSE(console->last_draw);
    p->x = console->x - 20;
    h.frames(2, true);
    EXPECT_TRUE(console->last_draw);
    // Out of the mask without crossing the 50 px line: no leaving click, and it stays lit-remembered.
    p->x = console->x + 300;
    h.frames(2, true);
    EXPECT_TRUE(console->last_draw);
    p->x = console->x - 20;
    h.frames(2, true);
    // A jump during a room transition does nothing.
    create_named(g(), "level_transition", 0, 0, "FadeOutIn");
    const double lock_before = p->lockmovement;
    h.input->add({h.next_frame(), ScriptedInput::Event::key_down, 32});
    h.input->add({h.next_frame() + 2, ScriptedInput::Event::key_up, 32});
    h.frames(3, true);
    EXPECT_LE(p->lockmovement, lock_before);
    destroy_all_named(g(), "level_transition");
    h.frames(30, true);
    p->x = console->x - 20;
    h.input->add({h.next_frame(), ScriptedInput::Event::key_down, 32});
    h.input->add({h.next_frame() + 2, ScriptedInput::Event::key_up, 32});
    for (int i = 0; i < 200 && g().room_name() == "demo_room"; ++i) h.frames(1, true);
    EXPECT_EQ(g().room_name(), "the_elevator");
}

}  // namespace
}  // namespace vk
