// No way of the shipped game leads a player into a room whose content is not made yet: every exit
// of every room with a file, the pause menu's entries from every such room, and the room every
// stored save resumes in.
#include <gtest/gtest.h>

#include <string>

#include "core/exit_markers.hpp"
#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "core/rooms_with_files.hpp"
#include "core/save_game.hpp"
#include "core/seams.hpp"
#include "harness.hpp"
#include "menu/pause_menu.hpp"
#include "player/player.hpp"
#include "player/player_victory.hpp"
#include "runtime/room_loader.hpp"

namespace vk {
namespace {

std::string name_of(const Game& g, RoomId r) {
    const RoomDef* d = g.room_def(r);
    return d ? d->name : "no room";
}

// The rooms of play and of the start-up route that have their file.
std::vector<RoomId> rooms_with_files(const Game& g) {
    std::vector<RoomId> out;
    const RoomId last = g.room_id(last_play_room);
    for (RoomId r = 0; r <= last; ++r)
        if (room_has_file(g, r)) out.push_back(r);
    return out;
}

TEST(NoDeadEnds, TheShippedOrderHasRoomsWithoutFilesAndTheRuleKnowsThem) {
    test::Harness h(true);
    Game& g = h.g();
    start_run(g, g.room_id("T_02_first_jumpies"));  // the level table of a new game
    h.frames(1);
    // The fixture of this whole file: rooms still to be made stand in the order.
    const std::vector<std::string>& missing = g.state<RoomLoadReport>().missing;
    ASSERT_FALSE(missing.empty());
    // A shell of the campaign and the next room made after it in the order, as rooms get their files.
    const RoomId shell = g.room_id(missing.front());
    RoomId made = shell + 1;
    while (!room_has_file(g, made)) ++made;
    EXPECT_FALSE(room_has_file(g, shell));
    EXPECT_TRUE(room_has_file(g, g.room_id("A_11_after_boss")));
    EXPECT_FALSE(room_has_file(g, no_room));
    // Exits go on past the shells to the next room of play made; saves fall back to one reached.
    EXPECT_EQ(exit_room_with_file(g, shell), made) << missing.front();
    EXPECT_EQ(exit_room_with_file(g, g.room_id("A_11_after_boss")), g.room_id("A_11_after_boss"));
    EXPECT_EQ(resume_room_with_file(g, shell), g.room_id("T_02_first_jumpies")) << "the furthest room reached";
    // Past the last room made, an exit leads back to the start screen.
    EXPECT_EQ(exit_room_with_file(g, g.room_id("S_15_after_final_boss")), g.room_id("main_menu_dark"));
    level_dat_set_unlocked(g, g.room_id("A_05_parcour"));
    EXPECT_EQ(resume_room_with_file(g, g.room_id("C_03_fish_mania")), g.room_id("A_05_parcour"));
}

TEST(NoDeadEnds, EveryExitOfEveryRoomWithAFileLeadsIntoARoomWithAFile) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(0);
    int exits = 0, rooms_of_play = 0;
    for (RoomId r : rooms_with_files(g)) {
        SCOPED_TRACE(name_of(g, r));
        g.goto_room(r);
        g.apply_room_change();
        if (g.room() != r) continue;
        player* p = find_player(g);
        if (!p) continue;
        ++rooms_of_play;
        // The plain exit, with the snail on no marker.
        p->x = -100000;
        p->y = -100000;
        VictoryTarget plain = victory_target(g, *p);
        EXPECT_TRUE(room_has_file(g, plain.room)) << "the plain exit leads to " << name_of(g, plain.room);
        std::vector<Instance*> markers;
        g.each<ExitMarker>([&](ExitMarker& m) { markers.push_back(&m); });
        for (Instance* m : markers) {
            const Instance::Box b = m->bbox();
            p->x = (b.left + b.right) / 2;
            p->y = (b.top + b.bottom) / 2;
            VictoryTarget t = victory_target(g, *p);
            if (t.marker != m) continue;
            ++exits;
            EXPECT_TRUE(room_has_file(g, t.room)) << "the exit at " << p->x << "," << p->y << " leads to "
                                                  << name_of(g, t.room);
        }
    }
    EXPECT_GT(rooms_of_play, 20);
    EXPECT_GT(exits, 5);
}

TEST(NoDeadEnds, AFadeAskedForIntoARoomWithoutAFileGoesOnToOneWithAFile) {
    test::Harness h(true);
    Game& g = h.g();
    start_run(g, g.room_id("A_11_after_boss"));
    h.frames(2);
    for (const char* to : {"A_12_puzzle_tutorial", "level_select", "level_select_side", "community_campaign_lvlselect",
                           "EndGameCredits", "AngerManagementRoom", "S_15_after_final_boss"}) {
        SCOPED_TRACE(to);
        for (level_transition* t = g.first<level_transition>(); t; t = g.first<level_transition>()) {
            t->instance_destroy();
            g.commit();
        }
        level_transition* t = fade_to_room(g, g.room_id(to));
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(room_has_file(g, t->target_room)) << name_of(g, t->target_room);
    }
}

TEST(NoDeadEnds, ThePauseMenuOffersNoEntryIntoARoomWithoutAFile) {
    test::Harness h(true);
    Game& g = h.g();
    start_run(g, g.room_id("demo_room"));
    h.frames(3);
    menu_seam(g).open_close_pause_menu(g);
    h.frames(2);
    newMenu_Main* menu = g.first<newMenu_Main>();
    ASSERT_NE(menu, nullptr);
    persistent& ctl = *controller(g);
    for (RoomId r : rooms_with_files(g)) {
        SCOPED_TRACE(name_of(g, r));
        ctl.roomBeforeMenu = r;
        h.frames(1);
        if (!menu->itemList[1].isDisable)
            EXPECT_TRUE(room_has_file(g, level_select_after_menu(g))) << name_of(g, level_select_after_menu(g));
        // Tapped anyway while greyed out: no way out of the menu is taken.
        EXPECT_FALSE(menu->allow_level_select && !room_has_file(g, level_select_after_menu(g)));
    }
}

TEST(NoDeadEnds, ASaveNamingAnyRoomOfTheOrderResumesInARoomWithAFile) {
    test::Harness h(true);
    Game& g = h.g();
    start_run(g, g.room_id("T_02_first_jumpies"));
    h.frames(2);
    level_dat_set_unlocked(g, g.room_id("A_04_parcour"));
    g.create_by_name("start_screen", 0, 0, "Instances");
    ASSERT_TRUE(g.exists(g.kinds.find("start_screen")));
    for (RoomId r = 0; r < static_cast<RoomId>(g.rooms().size()); ++r) {
        SCOPED_TRACE(name_of(g, r));
        ASSERT_TRUE(save_game_with_level(g, r));
        load_game(g);
        const RoomId resumed = g.state<Globals>().gotolevel_after_start_screen;
        EXPECT_TRUE(room_has_file(g, resumed)) << name_of(g, resumed);
        // A room with its file resumes as stored (rooms the loader always maps elsewhere aside).
        if (room_has_file(g, r) && name_of(g, r) != "level_editor_play_mode" && name_of(g, r) != "AngerManagementRoom")
            EXPECT_EQ(resumed, r);
    }
}

}  // namespace
}  // namespace vk
