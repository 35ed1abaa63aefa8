// Destructible and explosive walls with their falling blocks, the manual door, the gun head and
// the cash cow, in the test rooms.
#include <gtest/gtest.h>

#include <cmath>

#include "../player/snail_support.hpp"
#include "elements/destructibles.hpp"
#include "runtime/by_name.hpp"
#include "player/snail_palette.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"
#include "styling/levelstyler.hpp"

namespace vk {
namespace {

// A broken wall waits at this x, far outside any room, instead of being destroyed; that way the
// reset can bring it back.
constexpr double parked = -10000000;

// Stand-ins for kinds of later subsystems, with the fields the walls and blocks write.
class explosion_standin : public Instance {
public:
    // The direction in degrees, reached by its name through the field registered in
    // BlockRoom::explosions.
    double dir = 0;
};
class bomb_standin : public Instance {
public:
    // Without a mask the bomb would have no shape for the falling block to hit.
    void create() override { mask_index = game().sprites.find("spr_test_box"); }
};

// A test room with a chosen difficulty and short ways to place walls, damage them and find their
// blocks. The difficulty has to be set before a wall is created, since the wall takes its hit
// points from it.
struct BlockRoom : test::SnailRoom {
    explicit BlockRoom(const std::string& room = "test_flat", int difficulty = 0) : SnailRoom(room) {
        set_difficulty(difficulty);
    }
    // After the room started (the persistent controller starts an empty game), and without the
    // styler taking it for a change that restarts the room.
    void set_difficulty(int d) {
        gl().save_difficulty = d;
        // A room may have no styler, in which case there is no backup to keep in step.
        if (levelstyler* s = find_levelstyler(g)) s->difficulty_backup = d;
    }
    destructable_wall* wall_at(double x, double y) { return g.create<destructable_wall>(x, y, "Walls"); }
    std::vector<destructable_block_drop*> blocks() { return g.all<destructable_block_drop>(); }
    // The last block in the list, or null when there is none. Most tests have a single block in
    // the air, so it is the one just dropped.
    destructable_block_drop* block() {
        auto b = blocks();
        return b.empty() ? nullptr : b.back();
    }
    KindId explosions() {
        KindId k = g.kinds.find("explosion");
        if (k != no_kind) return k;
        k = g.kinds.add<explosion_standin>("explosion");
        g.kinds.field("dir", &explosion_standin::dir);
        return k;
    }
    void shoot(Instance& w, double hs, double vs, bool wet = false) { damage_destructable_wall_by_shot(w, hs, vs, wet); }
};

// What breaking leaves behind: the wall is out of the room, lets things through and has hit points
// no ordinary damage would use up.
bool broken(const destructable_wall& w) { return w.x == parked && !w.solid && w.hp == 10000; }

// ---------------------------------------------------------------- hit points

TEST(DestructibleWalls, StraightShotsToBreakByDifficultyAndUnderWater) {
    struct Case {
        int difficulty;
        bool wet_shots;
        int shots;
    };
    // On dry land the shots equal the hit points, 8 down to 3. Under water a shot takes less than
    // one point: 8 points need 11 shots and 3 points need 4, which fits a loss of at least 0.75
    // and less than 0.8 a shot.
    for (Case c : {Case{0, false, 8}, Case{1, false, 6}, Case{2, false, 4}, Case{3, false, 3}, Case{0, true, 11},
                   Case{3, true, 4}}) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << (c.wet_shots ? " under water" : ""));
        BlockRoom r("test_flat", c.difficulty);
        destructable_wall* w = r.wall_at(900, 600);
        EXPECT_DOUBLE_EQ(w->hp_max, w->hp);
        double frame = w->image_index;
        // Stops one shot short of breaking, so that the checks after the loop see the wall at its
        // last moment in place.
        for (int k = 1; k < c.shots; ++k) {
            r.shoot(*w, -12, 0, c.wet_shots);
            EXPECT_GT(w->image_index, frame) << "each hit cracks it further";
            frame = w->image_index;
        }
        EXPECT_TRUE(w->solid);
        EXPECT_DOUBLE_EQ(w->x, 900);
        EXPECT_TRUE(r.blocks().empty());
        r.shoot(*w, -12, 0, c.wet_shots);
        EXPECT_TRUE(broken(*w));
        // One block, at the wall's own corner, although the wall itself has already moved away.
        ASSERT_EQ(r.blocks().size(), 1u);
        EXPECT_DOUBLE_EQ(r.block()->x, 900);
        EXPECT_DOUBLE_EQ(r.block()->y, 600);
        // A broken wall is out of play: further damage finds nothing.
        r.shoot(*w, -12, 0);
        damage_destructable_wall_by_explosion(*w, 0);
        EXPECT_EQ(r.blocks().size(), 1u);
        // Damage to a broken wall must leave this value alone; otherwise enough late hits could
        // break it a second time and drop another block.
        EXPECT_DOUBLE_EQ(w->hp, 10000);
    }
}

TEST(DestructibleWalls, StraightOnlyWallsIgnoreDiagonalShotsButNotSpikesOrExplosions) {
    BlockRoom r("test_flat", 3);
    destructable_wall* w = r.wall_at(900, 600);
    w->only_react_to_straight_shots = true;
    // Both speeds are non-zero, which makes the shot diagonal; ten of them would be more than
    // enough for three hit points.
    for (int k = 0; k < 10; ++k) r.shoot(*w, 8, -6);
    EXPECT_DOUBLE_EQ(w->hp, 3);
    r.shoot(*w, 0, 12);
    EXPECT_DOUBLE_EQ(w->hp, 2);

    destructable_wall* iced = r.wall_at(1200, 600);
    iced->only_react_to_straight_shots = true;
    // An ice spike takes two points, so the wall goes from 3 to 1 and the second spike breaks it.
    damage_destructable_wall_by_ice_spike(*iced);
    EXPECT_DOUBLE_EQ(iced->hp, 1);
    damage_destructable_wall_by_ice_spike(*iced);
    EXPECT_TRUE(broken(*iced));

    destructable_wall* blown = r.wall_at(1500, 600);
    blown->only_react_to_straight_shots = true;
    // One explosion is enough, whatever hit points are left.
    damage_destructable_wall_by_explosion(*blown, 90);
    EXPECT_TRUE(broken(*blown));

    // A wall that takes any shot breaks to diagonal ones too.
    destructable_wall* any = r.wall_at(600, 300);
    for (int k = 0; k < 3; ++k) r.shoot(*any, 8, -6);
    EXPECT_TRUE(broken(*any));
}

TEST(DestructibleWalls, TheBlockFliesBackTowardTheShooterDownForIceAlongTheExplosion) {
    struct Case {
        const char* source;
        // For an explosion `hs` is a direction in degrees and `vs` is not used.
        double hs, vs;  // the shot's speeds
        double ice;     // 1: an ice spike; 2: an explosion with direction `hs`
        // Degrees with 0 to the right, 90 up and 270 down, while y grows downwards on the screen.
        double drop_dir;
    };
    // The larger of the two speeds decides the axis: 10 to the right against 3 up counts as a shot
    // to the right, so the block flies left at 180.
    const Case cases[] = {
        {"shot flying right", 12, 0, 0, 180}, {"shot flying left", -12, 0, 0, 0},
        {"shot flying down", 0, 12, 0, 90},   {"shot flying up", 0, -12, 0, 270},
        {"mostly rightward shot", 10, -3, 0, 180}, {"ice spike", 0, 0, 1, 270},
        {"explosion", 45, 0, 2, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        BlockRoom r("test_flat", 3);
        destructable_wall* w = r.wall_at(900, 480);
        if (c.ice == 1) {
            damage_destructable_wall_by_ice_spike(*w);
            damage_destructable_wall_by_ice_spike(*w);
        } else if (c.ice == 2) {
            damage_destructable_wall_by_explosion(*w, c.hs);
        } else {
            // Difficulty 3 gives the wall three hit points, one for each shot.
            for (int k = 0; k < 3; ++k) r.shoot(*w, c.hs, c.vs);
        }
        ASSERT_TRUE(broken(*w));
        EXPECT_DOUBLE_EQ(w->drop_dir, c.drop_dir);
        destructable_block_drop* b = r.block();
        ASSERT_NE(b, nullptr);
        EXPECT_NEAR(b->direction(), c.drop_dir, 1e-9);
        r.frames(5);
        const double moved = std::hypot(b->x - 900, b->y - 480);
        // The checks below divide by this distance.
        ASSERT_GT(moved, 0);
        // The cosine and sine of the expected direction are compared with the path really flown.
        // The sine is negated because y grows downwards.
        EXPECT_NEAR(std::cos(c.drop_dir * 3.14159265358979 / 180), (b->x - 900) / moved, 1e-9);
        EXPECT_NEAR(-std::sin(c.drop_dir * 3.14159265358979 / 180), (b->y - 480) / moved, 1e-9);
    }
}

// ---------------------------------------------------------------- chains

TEST(DestructibleWalls, RowsAndColumnsBreakInAChainAlongTheLineOfFlight) {
    BlockRoom r("test_flat", 0);
    // A column over the floor (which ends the chain) and a row in the air, each wall taking only
    // straight shots: a falling block breaks it all the same.
    std::vector<destructable_wall*> column, row;
    // Walls are 60 px wide and high, so with this spacing each one touches the next.
    for (int k = 0; k < 3; ++k) column.push_back(r.wall_at(600, 780 + 60 * k));
    for (int k = 0; k < 4; ++k) row.push_back(r.wall_at(1080 + 60 * k, 300));
    for (auto* w : column) w->only_react_to_straight_shots = true;
    for (auto* w : row) w->only_react_to_straight_shots = true;
    // Difficulty 0 gives 8 hit points and a spike takes 2, so the fourth one breaks the first
    // wall.
    for (int k = 0; k < 4; ++k) damage_destructable_wall_by_ice_spike(*column[0]);
    damage_destructable_wall_by_explosion(*row[0], 0);
    ASSERT_TRUE(broken(*column[0]));
    ASSERT_TRUE(broken(*row[0]));
    // The chain does not run inside the damage call; it is the falling block that breaks the next
    // wall, in a later frame.
    EXPECT_FALSE(broken(*column[1]));
    r.frames(3);
    EXPECT_TRUE(broken(*column[1]) && broken(*column[2])) << "one wall a frame: each block starts touching the next";
    EXPECT_TRUE(broken(*row[3]));
    // The direction passes from wall to wall: the whole column breaks downwards and the whole row
    // to the right.
    for (auto* w : column) EXPECT_DOUBLE_EQ(w->drop_dir, 270);
    for (auto* w : row) EXPECT_DOUBLE_EQ(w->drop_dir, 0);
    // The column's last block falls onto the floor and breaks there; the row's flies on.
    ASSERT_TRUE(r.until([&] { return r.blocks().size() == 1; }, 120));
    EXPECT_DOUBLE_EQ(r.block()->y, 300);
    // Beyond the place of the row's last wall, so this is that wall's block and not one stuck on
    // the way.
    EXPECT_GT(r.block()->x, 1260);
}

TEST(DestructibleWalls, AnExplosiveWallSetsOffAnExplosionAndItsBlockStartsAFrameLater) {
    BlockRoom r("test_flat", 0);
    // Asked for before the wall breaks, because the kind has to exist by then.
    const KindId explosion = r.explosions();
    explosive_wall* w = r.g.create<explosive_wall>(900, 480, "Walls");
    EXPECT_EQ(w->sprite_index, r.g.sprites.find("spr_explosive_block"));
    for (int k = 0; k < 8; ++k) r.shoot(*w, 12, 0);
    ASSERT_TRUE(broken(*w));
    Instance* e = r.g.first(explosion);
    ASSERT_NE(e, nullptr);
    // The middle of the 60 px wall, 30 px in from its corner at 900, 480.
    EXPECT_DOUBLE_EQ(e->x, 930);
    EXPECT_DOUBLE_EQ(e->y, 510);
    EXPECT_EQ(e->layer, r.g.find_layer("Spots"));
    // The explosion gets the same direction as the block, back toward the shooter on the
    // right-flying shot.
    EXPECT_DOUBLE_EQ(field_real(*e, "dir"), 180);
    destructable_block_drop* b = r.block();
    ASSERT_NE(b, nullptr);
    // The delay holds the block in place for one frame, and the second frame moves it.
    EXPECT_DOUBLE_EQ(b->delay, 1);
    r.frames();
    EXPECT_DOUBLE_EQ(b->x, 900) << "a plain wall's block would be moving now";
    r.frames();
    EXPECT_LT(b->x, 900);
}

// ---------------------------------------------------------------- the block

TEST(FallingBlocks, UnderWaterTheBlockHangsSolidByDifficulty) {
    struct Case {
        int difficulty;
        int frames_hanging;
    };
    // The hanging time falls with the difficulty until at 3 the block moves on its first frame.
    for (Case c : {Case{0, 25}, Case{1, 10}, Case{3, 0}}) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
        BlockRoom r("test_water", c.difficulty);
        destructable_wall* w = r.wall_at(900, 300);
        damage_destructable_wall_by_explosion(*w, 270);
        destructable_block_drop* b = r.block();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->underwater);
        // While it hangs the block is solid, so things can stand on it or be stopped by it; that
        // ends when it starts to fall.
        EXPECT_TRUE(b->solid);
        EXPECT_DOUBLE_EQ(b->speedup, 0.5);
        for (int f = 0; f < c.frames_hanging; ++f) {
            r.frames();
            ASSERT_DOUBLE_EQ(b->y, 300) << "frame " << f + 1;
            ASSERT_TRUE(b->solid);
        }
        r.frames();
        // The speed is (0 + 0.5) times 0.9, which is 0.45, and it moves the block in the same
        // frame.
        EXPECT_DOUBLE_EQ(b->y, 300 + 0.45) << "0.5 gained, then slowed by the water";
        EXPECT_FALSE(b->solid);
        // It settles where the gain and the drag balance: 4.5 px a frame.
        r.frames(99);
        // The speed stops changing where v = (v + 0.5) times 0.9, that is at 4.5. After 100 moving
        // frames the rest is 4.5 times 0.9 to the power of 100, about 0.0001 and within the
        // tolerance.
        EXPECT_NEAR(b->vspeed, 4.5, 1e-3);
    }
}

TEST(FallingBlocks, InCampaignRoomsTheBlockGainsSpeedAtOnceByDifficulty) {
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        BlockRoom r("test_flat", d);
        destructable_wall* w = r.wall_at(900, 120);
        damage_destructable_wall_by_explosion(*w, 270);
        destructable_block_drop* b = r.block();
        // Out of the water there is no hanging time, so the block is not solid even before its
        // first frame.
        EXPECT_FALSE(b->solid);
        r.frames();
        // The speed gained in each frame, by difficulty.
        const double gain[4] = {0.1, 0.266, 0.433, 0.6};
        EXPECT_DOUBLE_EQ(b->vspeed, gain[d]);
        // Enough for the slowest block: at 0.1 a frame it needs about 130 frames for the 840 px
        // down to the floor.
        r.frames(200);
        EXPECT_TRUE(r.blocks().empty()) << "broken on the floor";
    }
}

TEST(FallingBlocks, ThePathFlashEndsAtTheNearFaceOfTheFirstBlockedCellAndGoesOutOncePassed) {
    BlockRoom r("test_flat", 0);
    // Down: the floor's top is at 1020, the block's centre line ends 30 px above the first blocked
    // cell (the cell whose top-left corner is at 1020).
    destructable_wall* down = r.wall_at(1500, 600);
    damage_destructable_wall_by_explosion(*down, 270);
    destructable_block_drop* falling = r.block();
    EXPECT_DOUBLE_EQ(falling->xendup, 1500);
    // The floor's top at 1020 less half a block. The flash's end is kept as a position for the
    // block's corner, so x stays the wall's own 1500.
    EXPECT_DOUBLE_EQ(falling->yendup, 990);
    EXPECT_DOUBLE_EQ(falling->checkdir, 270);
    // Removed so that block() and the lines counted below belong to the next wall alone.
    falling->instance_destroy();
    // Right, with nothing in the way: 25 cells ahead at most.
    destructable_wall* w = r.wall_at(600, 300);
    damage_destructable_wall_by_explosion(*w, 0);
    destructable_block_drop* b = r.block();
    ASSERT_NE(b, nullptr);
    // 600 plus 1500 less 30 gives 2070, the limit when no blocked cell is found.
    EXPECT_DOUBLE_EQ(b->xendup, 600 + 25 * 60 - 30);
    EXPECT_DOUBLE_EQ(b->yendup, 300);

    Draw& d = r.g.draw();
    // Draws one frame and returns the flash's lines, told from other lines by an xscale of 5. Each
    // call also moves the game on by a frame, and the old records are cleared first so that lines
    // do not add up.
    auto path_lines = [&] {
        d.clear_records();
        d.record(true);
        r.h.frames(1, true);
        d.record(false);
        std::vector<DrawRecord> lines;
        for (const DrawRecord& rec : d.records())
            if (rec.kind == DrawCall::line && rec.xscale == 5) lines.push_back(rec);
        return lines;
    };
    std::vector<DrawRecord> first = path_lines();
    ASSERT_EQ(first.size(), 2u);
    for (const DrawRecord& l : first) {
        // Drawn to the centre line: half a block is added to the corner position, which gives
        // 2100.
        EXPECT_DOUBLE_EQ(l.x2, b->xendup + 30);
        // The block's centre is at y 330, and one line runs 22 px above it and one 22 px below.
        EXPECT_DOUBLE_EQ(std::abs(l.y - 330), 22) << "beside the line of flight";
        EXPECT_EQ(l.colour, snail_palette(r.g).col_traps);
        EXPECT_NEAR(l.alpha, 0.99, 1e-9);
    }
    // Stops shortly before the end, so that the loop below sees the frame in which the block
    // passes it.
    ASSERT_TRUE(r.until([&] { return b->x > b->xendup - 40; }, 400));
    bool passed = false;
    for (int k = 0; k < 40 && !passed; ++k) {
        std::vector<DrawRecord> lines = path_lines();
        passed = b->x > b->xendup;
        // The lines must go in the very frame in which the block's x exceeds the end, not one
        // later.
        EXPECT_EQ(lines.size(), passed ? 0u : 2u) << "at x " << b->x;
    }
    EXPECT_TRUE(passed);
    // The flash's strength is still well above zero here, so fading cannot be the reason why the
    // lines are gone.
    EXPECT_GT(b->dropwarningflash, 0.005) << "gone because passed, not faded";
    EXPECT_TRUE(path_lines().empty());
}

TEST(FallingBlocks, BlocksBreakEnemiesAndSetOffBombsOnceThoseKindsAreBound) {
    BlockRoom r("test_flat", 3);
    test::ensure_box_sprite(r.g);
    const KindId explosion = r.explosions();
    // The game's own jumping enemy, asleep: the snail is far beyond its range.
    const KindId enemy = r.g.kinds.find("enemy");
    ASSERT_NE(enemy, no_kind);
    KindId bomb = r.g.kinds.find("bomb");
    if (bomb == no_kind) bomb = r.g.kinds.add<bomb_standin>("bomb");
    // Binding looks for the kinds, so it comes after they have been registered.
    bind_destructable_block_drop_collisions(r.g);
    bind_destructable_block_drop_collisions(r.g);  // binding again adds nothing

    // Centred under the wall at 900, whose block comes down between x 900 and 960.
    Instance* e = r.g.create_kind(enemy, 930, 760, r.g.find_layer("Traps"), 0, true);
    // A handle can be asked after the instance is gone, when the raw pointer may not be used any
    // more.
    const Handle eh = e->handle();
    destructable_wall* over_enemy = r.wall_at(900, 300);
    damage_destructable_wall_by_explosion(*over_enemy, 270);
    ASSERT_TRUE(r.until([&] { return r.blocks().empty(); }, 120));
    // Checked before the pointer is read below: the enemy has to have survived the hit.
    ASSERT_NE(r.g.get(eh), nullptr);
    EXPECT_DOUBLE_EQ(field_real(*e, "hp"), 31) << "5 for an enemy in standby, once: the block is gone after it";
    EXPECT_DOUBLE_EQ(field_real(*e, "flash"), 0.2);
    EXPECT_FALSE(field_bool(*e, "dead"));

    Instance* bm = r.g.create_kind(bomb, 1530, 760, r.g.find_layer("Traps"), 0, true);
    set_field(*bm, "setting_gravity", 0.0);  // a real bomb hangs where the block will meet it
    const Handle bh = bm->handle();
    destructable_wall* over_bomb = r.wall_at(1500, 300);
    damage_destructable_wall_by_explosion(*over_bomb, 270);
    ASSERT_TRUE(r.until([&] { return r.blocks().empty(); }, 120));
    EXPECT_EQ(r.g.get(bh), nullptr);
    Instance* ex = r.g.first(explosion);
    ASSERT_NE(ex, nullptr);
    EXPECT_DOUBLE_EQ(field_real(*ex, "dir"), 180);
    // A bomb hit by a block goes off at half the usual image scale.
    EXPECT_DOUBLE_EQ(ex->image_xscale, 0.5);
    EXPECT_NEAR(ex->x, 1530, 1e-9) << "halfway between the block's centre and the bomb";
    // The block comes from above and its centre is higher than the bomb, so the middle between
    // them lies above 760.
    EXPECT_GT(ex->y, 700);
    EXPECT_LT(ex->y, 760);
}

TEST(FallingBlocks, InEditorLevelsTheWallHandsOverItsFallSpeedAndDelay) {
    BlockRoom r("test_flat", 3);
    KindId marker = test::ensure_box_kind<7>(r.g, "in_community_level");
    // The marker stands far outside the room where nothing can touch it; that it exists is what
    // makes the room count as an editor level. It has to be there before the wall is created.
    r.g.create_kind(marker, -500, -500, r.g.find_layer("Instances"), 0, true);
    destructable_wall* w = r.wall_at(900, 300);
    // In a campaign room the same difficulty would give 3.
    EXPECT_DOUBLE_EQ(w->hp, 1) << "until the editor's preparation sets the level's value";
    // Set on the wall by name, as each wall of an editor level can have its own values. The block
    // takes them over when the wall breaks.
    set_field(*w, "speedup", 0.3);
    set_field(*w, "delay", 12.0);
    damage_destructable_wall_by_explosion(*w, 270);
    destructable_block_drop* b = r.block();
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->speedup, 0.3);
    EXPECT_DOUBLE_EQ(b->delay, 12);
    EXPECT_TRUE(b->solid);
    EXPECT_DOUBLE_EQ(b->dropwarningflash_fade, 0.96);
    r.frames(12);
    // Twelve frames of delay pass without movement, and the thirteenth gains the first 0.3.
    EXPECT_DOUBLE_EQ(b->y, 300);
    r.frames();
    EXPECT_DOUBLE_EQ(b->vspeed, 0.3);
}

// ---------------------------------------------------------------- reset

TEST(DestructibleWalls, TheResetAfterADeathPutsWallsBackAndRemovesBlocks) {
    BlockRoom r("test_flat", 0);
    // The reset makes a new snail, so this handle going null is the sign that the reset has
    // happened.
    const Handle first = r.p()->handle();
    // Right above the snail: its block kills it.
    destructable_wall* killer = r.wall_at(270, 840);
    destructable_wall* damaged = r.wall_at(1200, 300);
    destructable_wall* flown = r.wall_at(1500, 300);
    // Two shots leave 6 of 8 points and visible cracks, to show that the reset also mends walls
    // that were not broken.
    r.shoot(*damaged, 12, 0);
    r.shoot(*damaged, 12, 0);
    // Up and away: still flying when the reset comes.
    damage_destructable_wall_by_explosion(*flown, 90);
    damage_destructable_wall_by_explosion(*killer, 270);
    ASSERT_TRUE(r.until([&] { return r.p()->dead >= 0; }, 200));
    // The cause of death is stored as the kind's id.
    EXPECT_DOUBLE_EQ(r.gl().last_death_by, r.g.kinds.id_of<destructable_block_drop>());
    // Without a block still in the air the check after the reset would prove nothing.
    ASSERT_FALSE(r.blocks().empty());
    ASSERT_TRUE(r.until([&] { return r.g.get(first) == nullptr; }, 60));
    EXPECT_TRUE(r.blocks().empty());
    for (destructable_wall* w : {killer, damaged, flown}) {
        // The parked walls return to their starting place and the damaged one has not left it, so
        // one check serves all three.
        EXPECT_DOUBLE_EQ(w->x, w->xstart);
        EXPECT_DOUBLE_EQ(w->hp, 8);
        EXPECT_TRUE(w->solid);
        EXPECT_DOUBLE_EQ(w->image_index, 0) << "no cracks left";
    }
    // Back in play: it breaks again.
    damage_destructable_wall_by_explosion(*killer, 0);
    // The wall must be fully usable again and not merely look whole.
    EXPECT_TRUE(broken(*killer));
}

// ---------------------------------------------------------------- glass

TEST(Glass, SolidFrameInTheDoorColour) {
    BlockRoom r("test_flat");
    glass* pane = r.g.create<glass>(900, 840, "Walls");
    // Three cells of 60 px: the pane reaches from y 840 to the floor at 1020.
    pane->image_yscale = 3;
    r.frames();
    EXPECT_EQ(pane->image_blend, col_doors(r.g));
    player* p = r.p();
    EXPECT_FALSE(r.g.collision().place_free(*p, 930, 1000)) << "in its lowest cell";
    EXPECT_TRUE(r.g.collision().place_free(*p, 990, 1000));
    Draw& d = r.g.draw();
    d.record(true);
    r.h.frames(1, true);
    d.record(false);
    int corners = 0;
    for (const DrawRecord& rec : d.records())
        if (rec.name == "spr_glass_corner") {
            ++corners;
            // One corner lies 10 px in from the top left at 900, 840, the other 19 px in from the
            // bottom right at 960, 1020.
            EXPECT_TRUE((rec.x == 910 && rec.y == 850) || (rec.x == 941 && rec.y == 1001)) << rec.x << " " << rec.y;
        }
    EXPECT_EQ(corners, 2);
}

// ---------------------------------------------------------------- manual door

struct DoorRoom : BlockRoom {
    manual_door* door;
    DoorRoom() : BlockRoom("test_flat") {
        // Hanging from y 780 down to the floor, across the snail's way.
        // As a room places it: its scale in place before its creation.
        door = static_cast<manual_door*>(
            g.create_kind(g.kinds.id_of<manual_door>(), 930, 780, g.find_layer("Walls"), 0, true, false));
        // Creation is held back until the scale is set, since the door keeps the scale it is
        // created with as its closed length. Four cells of 60 px reach from 780 to 1020.
        door->image_yscale = 4;
        g.run_create(door);
        frames();
    }
    // Tests the snail's own shape at its height on the floor without moving it.
    bool blocks_snail_at(double x) { return !g.collision().place_free(*p(), x, 1000); }
};

TEST(ManualDoor, AScaleFourDoorOpensInFortyFramesWithItsGrindAndClosesInOne) {
    DoorRoom r;
    manual_door* d = r.door;
    EXPECT_DOUBLE_EQ(d->yscale, 4);
    EXPECT_TRUE(r.blocks_snail_at(930));
    d->open = true;
    r.frames(8);
    // The door loses 0.1 of scale a frame, so eight frames take 4 to 3.2. It is then 192 px long
    // and ends at y 972.
    EXPECT_NEAR(d->image_yscale, 3.2, 1e-9);
    EXPECT_FALSE(r.blocks_snail_at(930)) << "48 px up from the floor: the snail passes under it";
    r.frames(31);
    EXPECT_NEAR(d->image_yscale, 0.1, 1e-9);
    ASSERT_NE(d->opening_sound, -1);
    AudioDevice* dev = r.g.sounds().device();
    ASSERT_NE(dev, nullptr);
    // The pitch rises as the door gets shorter: 0.55 at a scale of 4 and about 0.582 at 0.1.
    EXPECT_NEAR(dev->pitch(d->opening_sound), 0.5 + 0.5 / (d->image_yscale + 6), 1e-9);
    r.frames();
    EXPECT_DOUBLE_EQ(d->image_yscale, 0);
    EXPECT_FALSE(r.blocks_snail_at(930));
    // With no length left the far end falls together with the hinge.
    EXPECT_DOUBLE_EQ(d->far_end_y(), 780);
    // Open and still: the grind fades out over ten frames and stops.
    r.frames(8);
    EXPECT_NE(d->opening_sound, -1);
    r.frames();
    EXPECT_EQ(d->opening_sound, -1);
    d->open = false;
    r.frames();
    // Opening takes 40 frames, but closing jumps from 0 to the full length in a single one.
    EXPECT_DOUBLE_EQ(d->image_yscale, 4);
    EXPECT_TRUE(r.blocks_snail_at(930));
}

TEST(ManualDoor, ADoorToldToCloseOnTheSnailWaitsUntilItHasLeft) {
    DoorRoom r;
    manual_door* d = r.door;
    d->open = true;
    r.frames(40);
    player* p = r.p();
    // Keeps the snail still for longer than the test runs, so that it stays in the doorway until
    // it is moved by hand.
    p->lockmovement = 1000;
    p->x = 930;  // standing in the doorway
    r.frames();
    d->open = false;
    r.frames(20);
    // The order to close stays in force all this time; it takes effect when the doorway is free.
    EXPECT_DOUBLE_EQ(d->image_yscale, 0) << "held open over the snail";
    p->x = 1100;
    r.frames();
    EXPECT_DOUBLE_EQ(d->image_yscale, 4) << "shut in one frame once the way is clear";
}

TEST(ManualDoor, TheDoorExtendsAlongItsAngleMinusNinety) {
    struct Case {
        double angle, end_x, end_y;
    };
    // The length is 3 times 60 px, so the end lies 180 px from the hinge: below it at angle 0, to
    // the right at 90, above at 180 and to the left at -90.
    for (Case c : {Case{0, 930, 420}, Case{180, 930, 60}, Case{90, 1110, 240}, Case{-90, 750, 240}}) {
        SCOPED_TRACE(c.angle);
        BlockRoom r("test_flat");
        manual_door* d = r.g.create<manual_door>(930, 240, "Walls");
        d->image_angle = c.angle;
        d->image_yscale = 3;
        EXPECT_NEAR(d->far_end_x(), c.end_x, 1e-9);
        EXPECT_NEAR(d->far_end_y(), c.end_y, 1e-9);
        // Solid along its whole length, just short of the far end.
        const double mx = (930 + c.end_x) / 2, my = (240 + c.end_y) / 2;
        EXPECT_NE(r.g.collision().collision_point(mx, my, r.g.kinds.id_of<manual_door>(), true), nullptr);
        // Five per cent back from the far end, 9 px. At the end itself a point could fall just
        // outside the mask.
        const double nx = c.end_x + (930 - c.end_x) * 0.05, ny = c.end_y + (240 - c.end_y) * 0.05;
        EXPECT_NE(r.g.collision().collision_point(nx, ny, r.g.kinds.id_of<manual_door>(), true), nullptr);
    }
}

// ---------------------------------------------------------------- gun

TEST(Gun, PointsAlongItsShotForThirtyStepsThenAtTheSnail) {
    BlockRoom r("test_flat");
    gun* gn = r.g.create<gun>(900, 400, "Traps");
    r.frames();
    player* p = r.p();
    auto toward_player = [&] {
        // The y difference is negated because y grows downwards while angles turn upwards, and a
        // negative result gets a full turn: -30 becomes 330.
        double d = std::atan2(-(p->y - gn->y), p->x - gn->x) * 180 / 3.14159265358979323846;
        return d < 0 ? d + 360 : d;
    };
    EXPECT_NEAR(gn->image_angle, toward_player(), 1e-9);
    EXPECT_EQ(gn->image_blend, snail_palette(r.g).col_wall_outline);
    gn->override_image_angle = 45;
    // The timer counts the steps in which the gun keeps the given angle; the 31st step turns it
    // back to the snail.
    gn->override_image_angle_timer = 30;
    for (int k = 0; k < 30; ++k) {
        r.frames();
        ASSERT_DOUBLE_EQ(gn->image_angle, 45) << "step " << k + 1;
    }
    r.frames();
    EXPECT_NEAR(gn->image_angle, toward_player(), 1e-9);
}

// ---------------------------------------------------------------- cash cow

TEST(CashCow, ShowsAfterThreeThousandFramesAndIsCollectedFromItsFiftyThirdVisibleFrame) {
    BlockRoom r("test_flat");
    // The bonuses the cow gives need a kind of this name before it is collected.
    KindId bonus = test::ensure_box_kind<8>(r.g, "smily_collictible_bonus");
    r.gl().save_anger_game_level = 40;
    player* p = r.p();
    // The snail stays where the cow appears, so touching it is a matter of time alone.
    p->lockmovement = 100000;
    cashcow_powerup* cow = r.g.create<cashcow_powerup>(p->x, p->y, "MiniGames");
    EXPECT_FALSE(cow->visible);
    r.frames(2999);
    EXPECT_FALSE(cow->visible);
    r.frames();
    EXPECT_TRUE(cow->visible);
    EXPECT_EQ(cow->image_blend, snail_palette(r.g).col_wall_outline);
    // One visible frame has passed, and these make it 52. The cow is still growing and cannot be
    // collected yet.
    r.frames(51);
    EXPECT_EQ(r.g.count(bonus), 0);
    EXPECT_LT(cow->image_xscale, 0.8);
    r.frames();
    // Nothing was there the frame before, so the whole lot comes at once.
    EXPECT_EQ(r.g.count(bonus), 21);
    // Collecting starts the same wait again; the image shrinks to nothing at once, and the cow
    // turns invisible one frame later.
    EXPECT_DOUBLE_EQ(cow->cooldown, 3000);
    EXPECT_DOUBLE_EQ(cow->image_xscale, 0);
    r.frames();
    EXPECT_FALSE(cow->visible) << "hidden again for the next 3000 frames";
}

TEST(CashCow, StaysHiddenBelowItsUnlockLevel) {
    BlockRoom r("test_flat");
    r.gl().save_anger_game_level = 39;
    cashcow_powerup* cow = r.g.create<cashcow_powerup>(900, 600, "MiniGames");
    // Longer than the 3000 frames of waiting, so the level is the only thing that still holds the
    // cow back.
    r.frames(3100);
    EXPECT_FALSE(cow->visible);
    r.gl().save_anger_game_level = 40;
    // One frame is enough: the wait has already run out while the level was too low and does not
    // start over.
    r.frames();
    EXPECT_TRUE(cow->visible);
}

}  // namespace
}  // namespace vk
