/*
 * Tests the objects that take the snail out of a room, and the pause menu's ways out. Most tests
 * start a room in a ProgressWorld, place a marker and a snail, run a counted number of frames and
 * then read positions, the pending or current room and the save. Timing matters throughout: a room
 * change is asked for in one step and takes effect as frames run, so checks made before and after
 * a frame see different states. The pause menu cases also depend on the paused room being set
 * aside before the menu room is entered.
 */
#include "core/exit_markers.hpp"

#include <gtest/gtest.h>

#include "core/save_game.hpp"
#include "core/settings_file.hpp"
#include "input/touch_controls.hpp"
#include "progress_world.hpp"

namespace vk {
namespace {

using test::ProgressWorld;

TEST(ExitMarkers, APointTestFindsAllThreeKindsWithTheirFirstTargets) {
    ProgressWorld w;
    w.start("A_04_parcour");
    auto* plain = w.g.create<go_to_room_marker>(0, 0, "Instances");
    auto* victory = w.g.create<go_to_room_victory>(600, 0, "Instances");
    auto* select = w.g.create<go_to_lvl_select>(1200, 0, "Instances");
    // Stretched to twice its width, the marker is hit at x 100 but no longer at x 130. The hit
    // test therefore follows the instance's scale and not just the sprite's own size.
    plain->image_xscale = 2;  // rooms stretch a marker over their exit
    EXPECT_EQ(exit_marker_at(w.g, 100, 30), plain);
    EXPECT_EQ(exit_marker_at(w.g, 630, 59), victory);
    EXPECT_EQ(exit_marker_at(w.g, 1200, 0), select);
    EXPECT_EQ(exit_marker_at(w.g, 300, 300), nullptr);
    EXPECT_EQ(exit_marker_at(w.g, 130, 30), nullptr);
    EXPECT_EQ(plain->go_to_room, 0);  // empty_start_room
    EXPECT_FALSE(victory->is_shortcut);
    EXPECT_EQ(select->go_to_room, w.id("level_select"));
    // Rooms set the fields by name.
    const FieldDesc* f = w.g.kinds.find_field(w.g.kinds.id_of<go_to_room_victory>(), "go_to_room");
    ASSERT_NE(f, nullptr);
    // Writing through the field description must reach the C++ member, since a room sets the
    // target without knowing the type.
    f->set(*victory, Value(w.id("A_05_parcour")));
    EXPECT_EQ(victory->go_to_room, w.id("A_05_parcour"));
}

TEST(ExitMarkers, AfterARoomResetTheExitToTheLevelSelectBlocksForSixtyFrames) {
    ProgressWorld w;
    w.start("A_04_parcour");
    auto* exit = w.g.create<go_to_lvl_select>(600, 300, "Instances");
    test::test_snail* s = w.snail(540, 330);
    s->hspeed = 4;
    // The exit is solid from here until the 60th frame. At 4 a frame the snail would otherwise
    // cover 236 in 59 frames and end near x 776, far past the exit.
    exit->block();
    w.frames(59);
    // Stopped at the exit's edge: its box may touch, its centre never got in.
    EXPECT_LT(s->x, 585);
    EXPECT_TRUE(exit->solid);
    w.frames(1);
    EXPECT_FALSE(exit->solid);
    // The snail has kept its speed while it was held, so 20 free frames carry it up to 80 further,
    // enough to pass x 640.
    w.frames(20);
    EXPECT_GT(s->x, 640);
    // A second reset blocks again for the full time.
    exit->block();
    // The snail is put back on the near side, since it has already gone through and would not meet
    // the exit again by itself.
    s->x = 540;
    w.frames(59);
    EXPECT_LT(s->x, 585);
}

// Outside the left, top or right edge the snail is moved 60 further out, for example from x -10 to
// -70. Below the bottom edge, and inside the room, it stays where it is. Six frames are run to
// show that the move is not repeated: a second one would give -130.
TEST(ExitMarkers, JustOutsideTheLeftTopOrRightEdgeTheSnailIsTakenFurtherOut) {
    // Positions on the right and at the bottom count from the room's far edges (`from_w`, `from_h`).
    struct Case {
        const char* name;
        bool from_w, from_h;
        double mx, my, sx, sy;
        double want_x, want_y;
    } cases[] = {
        {"left", false, false, -60, 300, -10, 330, -70, 330},
        {"top", false, false, 300, -60, 330, -10, 330, -70},
        {"right", true, false, 0, 300, 10, 330, 70, 330},
        {"bottom: nothing", false, true, 300, 0, 330, 10, 330, 10},
        {"inside the room: nothing", false, false, 300, 300, 330, 330, 330, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressWorld w;
        w.start("A_04_parcour");
        // The far-edge offsets are read from the running room, so the table holds for a room of
        // any size. Marker, snail and expected position are all shifted by the same amount.
        const double dx = c.from_w ? w.g.room_width() : 0, dy = c.from_h ? w.g.room_height() : 0;
        w.g.create<go_to_lvl_select>(c.mx + dx, c.my + dy, "Instances");
        test::test_snail* s = w.snail(c.sx + dx, c.sy + dy);
        w.frames(6);
        EXPECT_EQ(s->x, c.want_x + dx);
        EXPECT_EQ(s->y, c.want_y + dy);
    }
}

TEST(ExitMarkers, TheEndGameTriggerSavesAndLeavesOnceHoweverLongItIsTouched) {
    ProgressWorld w;
    w.start("S_15_after_final_boss");
    auto* trigger = w.g.create<end_game_trigger>(300, 300, "Instances");
    test::test_snail* s = w.snail(330, 330);
    s->hspeed = 3;
    s->vspeed = -2;
    // Both kept across the room change, so they can meet again there.
    trigger->persistent = true;
    s->persistent = true;
    // Contact, the save and the room change all fall within this one frame, so the checks below
    // already see the new room.
    w.frames(1);
    EXPECT_TRUE(trigger->touched);
    EXPECT_EQ(s->hspeed, 0);
    EXPECT_EQ(s->vspeed, 0);
    EXPECT_EQ(s->airjumps, 0);
    EXPECT_EQ(w.g.room_name(), "level_select");
    EXPECT_EQ(w.gl().save_id, 1);
    // Touched again: pushed down, but no second save or exit.
    double y = s->y;
    // The contact is called directly, so the result does not depend on where the two stand after
    // the room change. The push of 10 still happens, while the save number stays at 1.
    trigger->contact(*s);
    EXPECT_EQ(s->y, y + 10);
    EXPECT_EQ(w.gl().save_id, 1);
    EXPECT_FALSE(w.g.room_change_pending());
    // The save records the room of the trigger.
    std::string text = *w.g.files().read(save_file_name);
    EXPECT_NE(text.find("Room\n" + std::to_string(w.id("S_15_after_final_boss")) + "\n"), std::string::npos);
}

TEST(ExitMarkers, ThePassThroughObjectLeadsOnToTheFirstLevel) {
    ProgressWorld w;
    w.start("disclaimer_playtest");
    w.g.create<in_development>(0, 0, "Instances");
    ScriptedInput::Event typed{w.h.next_frame(), ScriptedInput::Event::text};
    typed.chars = U"abc";
    w.h.input->add(typed);
    w.frames(1);
    EXPECT_TRUE(w.g.input().typed.empty());
    ASSERT_NE(w.fade(), nullptr);
    // The fade is kept by pointer so that the later check can tell the same fade from a new one
    // with the same target. A request that replaced it on each frame would start it over and the
    // room would not be reached.
    level_transition* t = w.fade();
    EXPECT_EQ(t->target_room, w.id("T_01_first_contact"));
    w.frames(10);
    EXPECT_EQ(w.fade(), t);  // the later requests were dropped
    w.run_fade();
    EXPECT_EQ(w.g.room_name(), "T_01_first_contact");
}

// One way out of the pause menu: the room that was paused, the campaign mode going in, which of
// the two exits is taken, and the next room and campaign mode expected afterwards.
struct PauseExitCase {
    const char* name;
    const char* paused_room;
    bool campaign_before;
    bool frustration;
    const char* after_menu;
    bool campaign_after;
};

TEST(ExitMarkers, ThePauseMenuExitsReturnToThePausedRoomAndNameWhereToGoNext) {
    const PauseExitCase cases[] = {
        {"a campaign room", "A_04_parcour", true, false, "level_select", false},
        {"editor play of a community campaign", "level_editor_play_mode", true, false, "community_campaign_lvlselect",
         true},
        {"editor play of one's own level", "level_editor_play_mode", false, false, "level_select_side", false},
        {"the black room of editor play", "empty_black_room", true, false, "community_campaign_lvlselect", true},
        {"the level editor", "level_editor", true, false, "level_select_side", false},
        {"the frustration room keeps the campaign mode", "A_04_parcour", true, true, "AngerManagementRoom", true},
    };
    for (const PauseExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressWorld w;
        persistent& ctl = w.start(c.paused_room);
        w.frames(1);
        // The pause menu as it opens: the room set aside, its number kept, the menu room entered.
        ctl.inMainMenu = true;
        ctl.roomBeforeMenu = w.g.room();
        // This acts on the room that is current, so it has to come before the change to the menu
        // room. Otherwise the menu would be the room set aside and the paused one would be lost.
        w.g.set_room_aside(true);
        w.g.goto_room(w.id("menu"));
        mobile_key_menu_mode(w.g, true);
        w.frames(1);
        w.gl().inCustomCampaignPlayMode = c.campaign_before;
        // No settings file may exist yet, or its presence after the exit would not prove that the
        // exit wrote it.
        ASSERT_FALSE(save_settings_exists(w.g));
        if (c.frustration) go_to_frustration_room(w.g);
        else go_to_level_select(w.g);
        // These are checked before another frame runs: the exit itself sets the next target and
        // clears the menu state, while the return to the paused room happens in the frame below.
        EXPECT_EQ(w.gl().go_to_room_after_menu, w.id(c.after_menu));
        EXPECT_EQ(w.gl().inCustomCampaignPlayMode, c.campaign_after);
        EXPECT_FALSE(ctl.inMainMenu);
        EXPECT_EQ(ctl.roomBeforeMenu, no_room);
        EXPECT_TRUE(save_settings_exists(w.g));
        EXPECT_FALSE(w.g.first<KeyMap>()->bMenuMode);
        w.frames(1);
        EXPECT_EQ(w.g.room_name(), c.paused_room);
        // The menu room was not kept; the paused room is an ordinary one again.
        EXPECT_FALSE(w.g.room_is_set_aside(w.id("menu")));
        EXPECT_FALSE(w.g.room_set_aside());
    }
}

}  // namespace
}  // namespace vk
