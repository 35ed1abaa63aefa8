// The snail's drawing in the palette's colours, its eye stalks and the gun volleys of its jumps.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/by_name.hpp"
#include "player/snail_palette.hpp"
#include "player/snaili_eye.hpp"
#include "runtime/draw.hpp"
#include "harness.hpp"
#include "snail_support.hpp"

namespace vk {
namespace {

using test::SnailRoom;

// A level styler stand-in that holds only the snail's palette fields.
class styler_stub : public Instance {
public:
    // The six values all differ, so a colour read from the wrong field cannot pass for the right
    // one.
    double col_snail = 0x00FF00, col_snail_body = 0x112233, col_snail_outline = 0x010203, col_snail_shell = 0x445566,
           col_snail_eye = 0xEEDDCC, col_bubbles = 0x778899;
};

TEST(SnailLook, ShellBodyAndEyesInThePalettesColoursTheStylersWhenOneExists) {
    for (bool styler : {false, true}) {
        SCOPED_TRACE(styler ? "styler" : "defaults");
        SnailRoom r("test_flat");
        if (styler) {
            // A kind already registered under this name is used as it is, with its own colours.
            // The check below therefore compares with the field's value and not with the stub's
            // constants.
            if (r.g.kinds.find("levelstyler") == no_kind) {
                r.g.kinds.add<styler_stub>("levelstyler");
                // The palette finds its colours by field name, so a member of the stub counts only
                // once it is declared here.
                for (auto [n, m] : {std::pair{"col_snail", &styler_stub::col_snail},
                                    std::pair{"col_snail_body", &styler_stub::col_snail_body},
                                    std::pair{"col_snail_outline", &styler_stub::col_snail_outline},
                                    std::pair{"col_snail_shell", &styler_stub::col_snail_shell},
                                    std::pair{"col_snail_eye", &styler_stub::col_snail_eye},
                                    std::pair{"col_bubbles", &styler_stub::col_bubbles}})
                    r.g.kinds.field(n, m);
            }
            r.g.create_by_name("levelstyler", 0, 0, "Instances");
        }
        // This is a copy taken before the frames run, so the styler must keep its colours until
        // the drawing is compared with it.
        const SnailPalette pal = snail_palette(r.g);
        if (styler) {
            EXPECT_EQ(pal.col_snail_body, field_real(*first_named(r.g, "levelstyler"), "col_snail_body"));
        }
        r.frames(2);
        Draw& d = r.g.draw();
        d.record(true);
        // Recording spans this one frame, which is run with the drawing flag that the plain
        // frames() leaves out.
        r.h.frames(1, true);
        d.record(false);
        // Sprite, frame and colour must match in the same record. The frame is cut to a whole
        // number, so an animation position of 0.4 still counts as frame 0.
        auto drawn = [&](const char* sprite, int frame, uint32_t colour) {
            for (const DrawRecord& rec : d.records())
                if (rec.name == sprite && static_cast<int>(rec.frame) == frame && rec.colour == colour) return true;
            return false;
        };
        EXPECT_TRUE(drawn("spr_snail_shell", 0, pal.col_snail_shell));
        EXPECT_TRUE(drawn("spr_snail_shell", 1, pal.col_snail_outline));
        EXPECT_TRUE(drawn("spr_snail_body", 0, pal.col_snail_body));
        EXPECT_TRUE(drawn("spr_snail_body", 1, pal.col_snail_outline));
        // Frame 0 of shell and body is the fill and frame 1 the outline. Stalk and pupil have no
        // colour of their own: they borrow the body's and the outline's.
        EXPECT_TRUE(drawn("spr_snail_stalk", 0, pal.col_snail_body));
        EXPECT_TRUE(drawn("spr_snail_eye", 0, pal.col_snail_eye));
        EXPECT_TRUE(drawn("spr_snail_pupil", 0, pal.col_snail_outline));
    }
}

// A second styler stand-in, of another kind derived from the first, with a trap colour of its own.
class styler_child : public styler_stub {
public:
    double col_traps = 0x0A0B0C;
};

// The palette follows the styler as it stands at each read: its values, a field declared after the
// first read, the styler gone, and a styler of another kind in its place.
TEST(SnailLook, ThePaletteFollowsTheStylersKindFieldsAndValuesBetweenReads) {
    // The harness runs without the game's setup here, so the name is free and the test decides
    // which fields are declared, and when.
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<styler_stub>("levelstyler");
    // Naming the parent makes the child count as a levelstyler, so the palette can find it under
    // the parent's name.
    g.kinds.add<styler_child, styler_stub>("levelstyler_child");
    g.kinds.field("col_snail_body", &styler_stub::col_snail_body);
    RoomDef room;
    room.name = "room";
    g.add_room(room);
    g.start(0);
    const SnailPalette defaults;
    EXPECT_EQ(snail_palette(g).col_snail_body, defaults.col_snail_body);
    EXPECT_FALSE(styler_palette_ready(g));

    auto* s = g.create<styler_stub>(0, 0, "Instances");
    EXPECT_EQ(snail_palette(g).col_snail_body, 0x112233u);
    // The object does hold 0x00FF00, but the field is not declared yet, so the default stands.
    EXPECT_EQ(snail_palette(g).col_snail, defaults.col_snail);
    s->col_snail_body = 0x445566;
    EXPECT_EQ(snail_palette(g).col_snail_body, 0x445566u);
    EXPECT_TRUE(styler_palette_ready(g));
    // A body colour of 0 means that the styler has not set its colours yet, though one exists.
    s->col_snail_body = 0;
    EXPECT_FALSE(styler_palette_ready(g));

    // Declared after several reads: anything remembered about the kind's fields must be looked up
    // again, or the default would stay.
    g.kinds.field("col_snail", &styler_stub::col_snail);
    EXPECT_EQ(snail_palette(g).col_snail, 0x00FF00u);

    g.destroy(s);
    EXPECT_EQ(snail_palette(g).col_snail, defaults.col_snail);
    // Declared for the child alone. The read below must combine it with the two fields declared
    // for the parent, and must not reuse what it knew of the destroyed styler's kind.
    g.kinds.field("col_traps", &styler_child::col_traps);
    g.create<styler_child>(0, 0, "Instances");
    const SnailPalette child = snail_palette(g);
    EXPECT_EQ(child.col_traps, 0x0A0B0Cu);
    EXPECT_EQ(child.col_snail, 0x00FF00u);
    EXPECT_EQ(child.col_snail_body, 0x112233u);
}

TEST(SnailLook, TheShellSquashesWithTheMotion) {
    SnailRoom r("test_big");
    r.frames(2);
    player* p = r.p();
    // Falling fast stretches the house toward 1.6 high and 0.8 wide.
    p->y = 600;
    r.frames(20);
    EXPECT_NEAR(p->house_height, 1.6, 0.01);
    // The inverse of the height would be 0.625, but the width stops at 0.8. Together the two
    // checks leave only 0.8 to 0.825.
    EXPECT_NEAR(p->house_width, 1 / 1.6, 0.2);
    EXPECT_GE(p->house_width, 0.8);
}

TEST(SnailEyes, TurningSwingsTheEyesAcrossAndThePupilsFollowIn22Frames) {
    SnailRoom r("test_flat");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    snaili_eye* e1 = p->eye(1);
    snaili_eye* e2 = p->eye(2);
    ASSERT_TRUE(e1 && e2);
    // The pupils need time to settle at 1, because the easing formula below starts from there.
    r.frames(60);
    EXPECT_NEAR(e1->xconnection, p->x + 8, 1e-9);
    EXPECT_NEAR(e2->xconnection, p->x + 20, 1e-9);
    EXPECT_NEAR(e1->look_lerp_x, 1, 0.01);
    r.down(vkey::left);
    // The stalks' roots change sides within this frame, while the pupils only begin to move. With
    // the one frame here, the 21 below make 22.
    r.frames();
    r.up(vkey::left);
    EXPECT_DOUBLE_EQ(p->lookdir, -1);
    EXPECT_NEAR(e1->xconnection, p->x - 8, 1e-9);
    EXPECT_NEAR(e2->xconnection, p->x - 20, 1e-9);
    r.frames(21);
    // Eased by 0.1 a frame: after 22 frames 90% of the way from 1 to -1.
    EXPECT_NEAR(e1->look_lerp_x, -1 + 2 * std::pow(0.9, 22), 1e-3);
    EXPECT_LT(e1->x, p->x) << "the eyeball swung over to the new front";
}

TEST(GunVolleys, GunThreeFiresDownwardOnlyWithTheLastAirJump) {
    SnailRoom r("test_big");
    KindId shot = test::ensure_box_kind<20>(r.g, "sh_projectile");
    r.frames(2);
    r.unlock();
    player* p = r.p();
    p->gun_equipped = 3;
    p->gun_cooldown = 1000;  // keeps the automatic shots out of the count
    r.down(vkey::up);
    r.frames();
    // The key must go up in between, so that the second press counts as a new jump.
    r.up(vkey::up);
    EXPECT_EQ(r.g.count(shot), 0) << "a ground jump fires nothing";
    r.frames(5);
    p->gun_cooldown = 1000;
    r.down(vkey::up);
    r.frames();
    r.up(vkey::up);
    ASSERT_EQ(p->airjumps, 0);
    // The volley needs the air jump that brings the count to 0, and it fires although the cooldown
    // was just set to 1000: jump shots do not wait for it.
    ASSERT_EQ(r.g.count(shot), 4);
    for (Instance* s : r.g.all(shot)) EXPECT_GT(s->vspeed, 0) << "downward";
    EXPECT_DOUBLE_EQ(p->gun_cooldown, 5 - 1) << "the volley sets the rhythm to 5 (one step gone since)";
}

TEST(GunVolleys, GunFourWithoutTheBossFiresNothingButKeepsItsRhythm) {
    SnailRoom r("test_flat");
    KindId shot = test::ensure_box_kind<21>(r.g, "sh_projectile");
    r.frames(2);
    player* p = r.p();
    p->gun_equipped = 4;
    // The movement lock is still on and no key is pressed, so the automatic gun depends on
    // neither. The cooldown runs out in the next frame and is set to 5; five frames later it has
    // run out and been set again.
    p->gun_cooldown = 1;
    r.frames();
    EXPECT_DOUBLE_EQ(p->gun_cooldown, 5);
    r.frames(5);
    EXPECT_DOUBLE_EQ(p->gun_cooldown, 5);
    EXPECT_EQ(r.g.count(shot), 0);
}

}  // namespace
}  // namespace vk
