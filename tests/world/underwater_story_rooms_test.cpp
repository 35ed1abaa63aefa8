// The story rooms around the mother squid as the game's own setup starts them: each holds its
// dialog, camera and exploration point, the room before the boss keeps its loft shut under water
// (the shaft up to it is all current) and opens it when the water run dries the room.
#include <gtest/gtest.h>

#include <string>

#include "core/progress_globals.hpp"
#include "harness.hpp"
#include "player/player.hpp"
#include "player/player_globals.hpp"
#include "runtime/kind.hpp"

namespace vk {
namespace {

Instance* entry(Game& g, int n) {
    for (Instance* i : g.instances())
        if (i->alive() && i->config == n) return i;
    return nullptr;
}

std::string text_field(Game& g, int n, const char* name) {
    Instance* i = entry(g, n);
    if (!i) return "<no entry " + std::to_string(n) + ">";
    const FieldDesc* f = g.kinds.find_field(i->kind(), name);
    if (!f) return "<no field " + std::string(name) + ">";
    return f->get(*i).text();
}

void start(test::Harness& h, const char* room, bool water) {
    Game& g = h.g();
    g.start(g.room_id(room));
    progress_globals(g).save_pump_is_inverted = water;
    g.restart_room();
    h.frames(3);
}

TEST(UnderwaterStoryRooms, EachHoldsItsDialogCameraAndExplorationPointDryAndFlooded) {
    const struct {
        const char* room;
        int dialog_entry;
        const char* dialog;
        int point_entry;  // -1: none
        const char* point;
        int camera_entry;  // -1: none
        double camera_x;
    } rooms[] = {
        {"C_13_before_boss", 2, "squids_factory", 3, "BlockedByUnderwCurrents", 1, 250},
        {"C_15_after_boss", 1, "bad_news", -1, "", -1, 0},
    };
    for (const auto& r : rooms)
        for (bool water : {false, true}) {
            SCOPED_TRACE(std::string(r.room) + (water ? " in the water run" : " flooded"));
            test::Harness h(true);
            Game& g = h.g();
            start(h, r.room, water);
            ASSERT_EQ(g.room_name(), r.room);
            // The chapter's rooms are flooded; the water run dries them.
            EXPECT_EQ(underwater_global(g), !water);
            EXPECT_EQ(text_field(g, r.dialog_entry, "dialog_file"), r.dialog);
            if (r.point_entry >= 0) {
                EXPECT_EQ(text_field(g, r.point_entry, "name"), r.point);
            }
            if (r.camera_entry >= 0) {
                Instance* cam = entry(g, r.camera_entry);
                ASSERT_NE(cam, nullptr);
                EXPECT_DOUBLE_EQ(g.kinds.find_field(cam->kind(), "cam_target_offset_x")->get(*cam).real(),
                                 r.camera_x);
            }
            player* snail = find_player(g);
            ASSERT_NE(snail, nullptr);
            EXPECT_EQ(snail->lookdir, 1) << "faces right";
        }
}

TEST(UnderwaterStoryRooms, TheLoftBeforeTheBossIsShutByCurrentsUnderWaterOnly) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "water run" : "flooded");
        test::Harness h(true);
        Game& g = h.g();
        start(h, "C_13_before_boss", water);
        // The shaft (x 2820 to 3000, y 60 to 780) is the only way up to the loft: under water every
        // open cell of it pushes down; dry, none of it is left.
        KindId current = g.kinds.find("underwater_current");
        int in_shaft = 0, pushing_down = 0;
        for (Instance* c : g.all(current)) {
            if (c->x < 2820 || c->x > 3000 || c->y < 60 || c->y > 780) continue;
            ++in_shaft;
            if (c->image_angle == 270) ++pushing_down;
        }
        EXPECT_EQ(in_shaft, water ? 0 : 34);
        EXPECT_EQ(pushing_down, in_shaft);
    }
}

}  // namespace
}  // namespace vk
