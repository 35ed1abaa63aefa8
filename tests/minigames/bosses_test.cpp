// The gun's shots, the splitting boss, the defeat sequence and the health bars, in rooms built by
// the test with the whole game set up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../elements/enemy_rooms.hpp"
#include "core/level_table.hpp"
#include "minigames/minigames.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"
#include "player/room_reset.hpp"
#include "voice/voice_player.hpp"

namespace vk {
namespace {

using test::EnemyRoom;
using test::placed;

// ---------------------------------------------------------------- the splitting arithmetic

TEST(SplittingBoss, OneFightHasSixtyThreeBlobsAndTwentyPointSevenEightTimesTheFirstBlobsHitPoints) {
    // One entry of the work list below: a blob still to be counted, with the hit points it starts
    // with and how many splits lie between it and the first blob.
    struct Blob {
        double hp_max;
        int generation;
    };
    // Every later size is a power of 0.75 times this value, so the blob count and the ratio total
    // / first depend on the split rule alone; only the total of 727 needs the 35.
    const double first = splitty_tuning(0, false).hp;
    ASSERT_EQ(first, 35);
    std::vector<Blob> open{{first, 0}};
    int blobs = 0, last_generation = 0;
    double total = 0;
    // The list is a stack, so one branch is followed to its end before the next. The order does
    // not matter, since only sums and a maximum are kept. The loop ends because each split shrinks
    // hp_max by a quarter until splitty_splits refuses it.
    while (!open.empty()) {
        Blob b = open.back();
        open.pop_back();
        ++blobs;
        total += b.hp_max;
        if (splitty_splits(b.hp_max, first)) {
            open.push_back({0.75 * b.hp_max, b.generation + 1});
            open.push_back({0.75 * b.hp_max, b.generation + 1});
        } else {
            // Only blobs that do not split reach this branch, so this is the depth at which the
            // last branch ends.
            last_generation = std::max(last_generation, b.generation);
        }
    }
    // Generation 4 has 0.75^4 = 0.316 of the first blob's hit points and still splits; generation
    // 5 has 0.237 and does not. That gives 1 + 2 + 4 + 8 + 16 + 32 = 63 blobs.
    EXPECT_EQ(blobs, 63);
    EXPECT_EQ(last_generation, 5);
    // Each generation has twice the blobs at 0.75 of the size, so its sum is 1.5 times the one
    // before: 1 + 1.5 + 2.25 + 3.375 + 5.0625 + 7.59375 = 20.78125, and 35 times that is about
    // 727.3.
    EXPECT_NEAR(total / first, 20.78, 0.005);
    EXPECT_NEAR(total, 727, 1);
}

TEST(SplittingBoss, APieceOfExactlyThreeTenthsOfTheBiggestDoesNotSplit) {
    // The first two rows pin the limit as strict: 10.5 of 35 stays whole, and a billionth more
    // splits. The last two are the fourth and fifth generations of a real fight, about 11.07 and
    // 8.31 hit points.
    const struct {
        double hp_max, biggest;
        bool splits;
    } cases[] = {{0.3 * 35, 35, false}, {0.3 * 35 + 1e-9, 35, true}, {35 * std::pow(0.75, 4), 35, true},
                 {35 * std::pow(0.75, 5), 35, false}};
    for (const auto& c : cases) EXPECT_EQ(splitty_splits(c.hp_max, c.biggest), c.splits) << c.hp_max;
}

TEST(SplittingBoss, TuningByDifficultyAndWaterRun) {
    // In the water run the speed is 0.3125 at both difficulties tested, while the hit points still
    // depend on difficulty: 20 instead of 35 at difficulty 0, but an unchanged 75 at difficulty 3.
    const struct {
        int d;
        bool water;
        double hp, speed;
    } cases[] = {{0, false, 35, 0.4}, {1, false, 55, 0.7}, {2, false, 65, 1}, {3, false, 75, 1.25},
                 {0, true, 20, 0.3125}, {3, true, 75, 0.3125}};
    for (const auto& c : cases) {
        const BlobTuning t = splitty_tuning(c.d, c.water);
        EXPECT_EQ(t.hp, c.hp) << c.d << c.water;
        EXPECT_EQ(t.total_speed, c.speed) << c.d << c.water;
    }
    EXPECT_EQ(normy_tuning(3, true).hp, 135);
    // Compared exactly, which works because 1.875 / 3 = 0.625 has an exact binary form.
    EXPECT_EQ(3 * normy_tuning(3, true).total_speed, 1.875);
}

// A room with the blob's spawn point high up and the player in a corner.
struct BossRoom : EnemyRoom {
    // The player's corner is far from the spawn point, so a test can handle the blob without the
    // two meeting first. The tests expect the blob to exist as soon as the room is built.
    explicit BossRoom(int difficulty = 0)
        : EnemyRoom({placed("sh_enemy_spawnpoint", 960, 300, 1, 1, 0, "Traps"), placed("player", 150, 1000, 1, 1, 0, "Player")},
                    difficulty) {}
    // A snapshot of the blobs alive at the call. A hit that bursts a blob makes the list stale, so
    // take a new one after it.
    std::vector<sh_enemy_splitty*> blobs() {
        std::vector<sh_enemy_splitty*> v;
        g.each<sh_enemy_splitty>([&](sh_enemy_splitty& b) { v.push_back(&b); });
        return v;
    }
};

TEST(SplittingBoss, FourShotsBurstTheFirstBlobIntoTwoOfThreeQuartersItsHitPoints) {
    BossRoom r(0);
    ASSERT_EQ(r.blobs().size(), 1u);
    sh_enemy_splitty* b = r.blobs()[0];
    // The shots are made outside the room and handed straight to the blob, with no frame run in
    // between, so neither aim nor movement plays a part. The fourth one bursts the blob, and `b`
    // must not be used after that.
    for (int i = 0; i < 4; ++i) b->hit_by_shot(*r.shoot(-100, -100, 0, -20));
    const auto pieces = r.blobs();
    ASSERT_EQ(pieces.size(), 2u);
    for (sh_enemy_splitty* p : pieces) {
        // 0.75 * 35 = 26.25. The pieces keep the first blob's 35 as their reference, so the split
        // limit stays at 10.5 throughout the fight instead of shrinking with each generation.
        EXPECT_DOUBLE_EQ(p->hp, 26.25);
        EXPECT_DOUBLE_EQ(p->hp_of_biggest, 35);
        EXPECT_DOUBLE_EQ(p->portion_of_total, 0.5);
        EXPECT_DOUBLE_EQ(p->image_xscale, 0.8);
    }
    // A negative product means opposite signs, and it also rules out a piece with no sideways
    // speed at all.
    EXPECT_LT(pieces[0]->hspeed * pieces[1]->hspeed, 0) << "the pieces fly apart";
    // A victory of -1 means that none has begun; the burst of a blob that leaves pieces must not
    // start one.
    EXPECT_EQ(r.p()->victory, -1);
}

TEST(SplittingBoss, TheLastPieceStartsTheDefeatAndOnlyTheLast) {
    BossRoom r(0);
    sh_enemy_splitty* b = r.blobs()[0];
    // Exactly 0.3 of the biggest is on the side of the limit that does not split, so the next
    // fatal hit removes this blob without leaving pieces.
    b->hp_max = 0.3 * b->hp_of_biggest;  // too small to split
    b->hp = 5;
    // A second small blob: while it lives the fight goes on.
    auto* other = static_cast<sh_enemy_splitty*>(r.g.create_kind(r.g.kinds.find("sh_enemy_splitty"), 1500, 300,
                                                                 r.g.find_layer("Traps"), 0, true));
    // Five hit points are few enough for a single shot to finish the blob, as the first blob's hp
    // of 5 is.
    other->hp_max = other->hp = 5;
    b->hit_by_shot(*r.shoot(-100, -100, 0, -20));
    // One blob is gone and one is left, so the defeat sequence must not exist yet.
    EXPECT_EQ(r.count("sh_enemy_splitty"), 1);
    EXPECT_EQ(r.count("destroyed_boss_parent"), 0);
    EXPECT_EQ(r.p()->victory, -1);
    other->hit_by_shot(*r.shoot(-100, -100, 0, -20));
    EXPECT_EQ(r.count("sh_enemy_splitty"), 0);
    EXPECT_EQ(r.count("destroyed_boss_parent"), 1);
    // The sequence throws out its debris at once: the four parts are there without a frame having
    // run.
    EXPECT_EQ(r.count("destroyed_boss_part"), 4);
    EXPECT_GE(r.p()->victory, 0);
}

TEST(SplittingBoss, ThePlayersDeathBringsBackOneFreshBlob) {
    BossRoom r(0);
    // The four hits that burst the first blob, as in the test above. The list is fetched again for
    // each hit, so no pointer is kept across one.
    r.blobs()[0]->hit_by_shot(*r.shoot(-100, -100, 0, -20));
    for (int i = 0; i < 3; ++i) r.blobs()[0]->hit_by_shot(*r.shoot(-100, -100, 0, -20));
    ASSERT_EQ(r.blobs().size(), 2u);
    // A value of 0 or more marks the snail as dead (-1 is alive). The reset is then called
    // directly rather than waiting for the death to run its course.
    r.p()->dead = 0;
    room_reset(r.g);
    // Both pieces must be gone as well: a reset that only added the fresh blob would leave three.
    ASSERT_EQ(r.blobs().size(), 1u);
    EXPECT_EQ(r.blobs()[0]->hp, 35);
}

// The room itself, played by a plain rule at each difficulty: take the gun, then stay under the
// lowest blob. The trench under the glass roof keeps the snail safe, so every difficulty is won.
TEST(SplittingBoss, ItsRoomIsWonAtEveryDifficulty) {
    for (int d = 0; d <= 3; ++d) {
        test::Harness h(true);
        Game& g = h.g();
        // Set before the room starts, so that the first blob is made at this difficulty. The check
        // of first_hp after the loop confirms that it was.
        g.state<Globals>().save_difficulty = d;
        g.start(g.room_id("A_10_boss_fight"));
        h.frames(2);
        const int64_t first = g.frame_number();
        bool left = false, right = false, won = false;
        double first_hp = 0;
        // The limit turns a fight that never ends into a failed `won` check instead of a hanging
        // test.
        for (int f = 0; f < 20000 && !won; ++f) {
            player* p = find_player(g);
            ASSERT_NE(p, nullptr);
            ASSERT_LT(p->dead, 0) << "difficulty " << d << " frame " << f;
            // Taken once, from the first blob seen; 0 stands for not seen yet.
            if (auto* b = g.first<sh_enemy_splitty>(); b && first_hp == 0) first_hp = b->hp_of_biggest;
            // An x position, used until the gun is held and again in any frame in which no blob is
            // found.
            double target = 420;  // the gun
            if (p->gun_equipped == 1) {
                double lowest = -1e9;
                g.each<sh_enemy_splitty>([&](sh_enemy_splitty& b) {
                    // y grows downwards, so the greatest y is the lowest blob. The comma keeps
                    // both assignments under the `if`.
                    if (b.y > lowest) lowest = b.y, target = b.x;
                });
            }
            // A dead zone of 15 px on each side keeps the snail from jittering: with the target at
            // 500, it presses nothing while it is between 485 and 515.
            const bool want_left = target < p->x - 15, want_right = target > p->x + 15;
            // Keys are scheduled by frame number, and the frame about to run is the one after the
            // current number.
            const int next = static_cast<int>(g.frame_number()) + 1;
            // An event is sent only when the wish changes; a key stays down until its key_up. 37
            // and 39 are the key codes of the left and right arrows.
            if (want_left != left) (want_left ? h.input->key_down(next, 37) : h.input->key_up(next, 37));
            if (want_right != right) (want_right ? h.input->key_down(next, 39) : h.input->key_up(next, 39));
            left = want_left;
            right = want_right;
            h.frames(1);
            // The defeat sequence appears only after the last blob is gone, so its presence is the
            // win.
            won = exists_named(g, "destroyed_boss_parent");
        }
        EXPECT_TRUE(won) << "difficulty " << d;
        EXPECT_EQ(first_hp, splitty_tuning(d, false).hp) << d;
        EXPECT_EQ(g.room_name(), "A_10_boss_fight");
        EXPECT_GT(g.frame_number() - first, 0);
    }
}

// ---------------------------------------------------------------- the shots

TEST(Shots, StraightOnlyWallsIgnoreDiagonalVolleyShotsAndGlassLetsShotsThrough) {
    EnemyRoom r({placed("player", 150, 1000, 1, 1, 0, "Player")});
    Game& g = r.g;
    // Puts up a fresh wall with a shot on it, runs one frame and returns the hit points the wall
    // lost.
    auto wall_hp_after = [&](bool straight_only, double hs, double vs) {
        Instance* w = g.create_kind(g.kinds.find("destructable_wall"), 900, 300, g.find_layer("Walls"), 0, true);
        set_field(*w, "only_react_to_straight_shots", straight_only);
        const double before = field_real(*w, "hp");
        Instance* s = g.create_kind(g.kinds.find("sh_projectile"), 930, 330, g.find_layer("Player"), 0, true);
        s->hspeed = hs;
        s->vspeed = vs;
        // The shot is expected to be destroyed during the frame, so it is looked up again by
        // handle instead of through `s`.
        const Handle sh = s->handle();
        r.frames(1);
        const double lost = before - field_real(*w, "hp");
        // The wall uses up the shot in every case, even when it ignores the damage.
        EXPECT_EQ(g.get(sh), nullptr);
        // The wall is removed and a frame is run so that the next call, which builds at the same
        // place, meets only its own wall.
        w->instance_destroy();
        r.frames(1);
        return lost;
    };
    EXPECT_EQ(wall_hp_after(true, 2, -20), 0);   // a gun-1 volley shot
    EXPECT_EQ(wall_hp_after(true, 26, 0), 1);    // a gun-2 shot
    EXPECT_EQ(wall_hp_after(false, 2, -20), 1);  // a wall that reacts to every shot

    // A shot inside a glass block passes where the block is solid; beside the glass a wall stops it.
    g.create_kind(g.kinds.find("glass"), 600, 600, g.find_layer("Walls"), 0, true);
    // This wall lies exactly over the glass, while the next one stands alone. Both shots are
    // placed 30 px into their wall, so the glass is the only difference between them.
    g.create_kind(g.kinds.find("wall"), 600, 600, g.find_layer("Walls"), 0, true);
    g.create_kind(g.kinds.find("wall"), 1200, 600, g.find_layer("Walls"), 0, true);
    Instance* in_glass = g.create_kind(g.kinds.find("sh_projectile"), 630, 630, g.find_layer("Player"), 0, true);
    Instance* in_wall = g.create_kind(g.kinds.find("sh_projectile"), 1230, 630, g.find_layer("Player"), 0, true);
    const Handle glass_shot = in_glass->handle(), wall_shot = in_wall->handle();
    r.frames(1);
    EXPECT_NE(g.get(glass_shot), nullptr);
    EXPECT_EQ(g.get(wall_shot), nullptr);
}

// The game's own setup binds the hazards' and enemies' answers to the real shot: the snail's gun
// hits them in a room, with no test binding of its own.
TEST(Shots, TheGamesSetupLetsTheGunsShotsHitTheEnemies) {
    EnemyRoom r({placed("player", 150, 1000, 1, 1, 0, "Player")}, 0);
    Game& g = r.g;
    // The cast tells the real shot class from a plain instance that merely has the kind's name.
    // The shot is made far outside the room, where it meets nothing.
    ASSERT_NE(dynamic_cast<sh_projectile*>(g.create_kind(g.kinds.find("sh_projectile"), -500, -500,
                                                          g.find_layer("Player"), 0, true)),
              nullptr)
        << "the setup registers the real shot";
    // One real shot flown at each kind: the kind's own answer takes the shot and shows on it.
    const struct {
        const char* kind;
        // The first three kinds answer by losing hit points. The evil snail answers by being
        // pushed the way the shot flies, so its start hp is ignored.
        std::function<bool(Instance&, double)> answered;  // given the instance and its start hp
    } cases[] = {
        {"enemy_drone", [](Instance& i, double hp) { return !i.alive() || field_real(i, "hp") < hp; }},
        {"enemy_piranha", [](Instance& i, double hp) { return !i.alive() || field_real(i, "hp") < hp; }},
        {"glitchy_projectile", [](Instance& i, double hp) { return !i.alive() || field_real(i, "hp") < hp; }},
        {"evil_snail", [](Instance& i, double) { return i.alive() && i.hspeed > 0; }},
    };
    for (const auto& c : cases) {
        Instance* e = g.create_kind(g.kinds.find(c.kind), 1000, 500, g.find_layer("Traps"), 0, true);
        ASSERT_NE(e, nullptr) << c.kind;
        const Handle h = e->handle();
        const double hp = field_real(*e, "hp");
        // Starting at rest means that a rightward speed after the frame can be put down to the
        // shot.
        e->hspeed = e->vspeed = 0;
        // The shot starts 40 px to the left of the target and flies right at 26 px per frame, so
        // they meet within the single frame that is run.
        Instance* s = g.create_kind(g.kinds.find("sh_projectile"), 960, 500, g.find_layer("Player"), 0, true);
        s->hspeed = 26;
        const Handle sh = s->handle();
        r.frames(1);
        Instance* after = g.get(h);
        EXPECT_EQ(g.get(sh), nullptr) << c.kind << ": the shot is taken";
        // A target destroyed by the shot no longer resolves from its handle. That counts as an
        // answer, so only survivors are examined.
        if (after) {
            EXPECT_TRUE(c.answered(*after, hp)) << c.kind;
            after->instance_destroy();
        }
        r.frames(1);
    }
    // And the snail's own gun: gun 2 fires forward into a drone until it is gone.
    player* p = r.p();
    ASSERT_NE(p, nullptr);
    p->gun_equipped = 2;
    Instance* drone = g.create_kind(g.kinds.find("enemy_drone"), 700, 990, g.find_layer("Traps"), 0, true);
    const Handle dh = drone->handle();
    const double start_hp = field_real(*drone, "hp");
    // The wait ends at the first hit point lost or when the drone is gone, whichever comes first,
    // and fails after 60 frames. The drone is looked up by handle each time because a shot may
    // destroy it.
    EXPECT_TRUE(r.until([&] {
        Instance* d = g.get(dh);
        return !d || field_real(*d, "hp") < start_hp;
    }, 60));
}

// The editor's gun: its properties handed over, then the snail's touch gives `guntype` + 1 (the
// no-gun entry takes the gun away); a pickup that does not despawn stays where it is.
TEST(Shots, TheEditorsGunGivesItsGunTypePlusOne) {
    // Types 0 to 2 give guns 1 to 3, but type 3 is expected to give gun 5, not 4. A despawn of 0
    // is the case in which the pickup stays.
    const struct {
        bool none;
        double guntype, despawn;
        int gun_after;
        bool stays;
    } cases[] = {{false, 0, 1, 1, false}, {false, 1, 0, 2, true}, {false, 2, 1, 3, false},
                 {false, 3, 0, 5, true},  {true, 0, 1, 0, false}};
    for (const auto& c : cases) {
        EnemyRoom r({placed("player", 150, 1000, 1, 1, 0, "Player")}, 0);
        Game& g = r.g;
        r.frames(2);
        player* p = r.p();
        ASSERT_NE(p, nullptr);
        // The no-gun entry starts with a gun in hand, since otherwise its result of 0 would prove
        // nothing; the others start empty-handed for the same reason.
        p->gun_equipped = c.none ? 2 : 0;
        auto* gun = dynamic_cast<sh_guneditor*>(
            g.create_kind(g.kinds.find("sh_guneditor"), 600, 990, g.find_layer("Instances"), 0, true));
        ASSERT_NE(gun, nullptr);
        const std::map<std::string, double> props{{"guntype", c.guntype}, {"despawn", c.despawn}};
        // The properties must be handed over before the touch, because they decide both the gun
        // given and whether the pickup stays.
        if (c.none) prepforplay_gun_none(*gun, props);
        else prepforplay_gun(*gun, props);
        EXPECT_EQ(gun->dont_despawn, c.stays);
        // The pickup is moved onto the snail, so the next frame brings the touch without any
        // walking.
        gun->x = p->x;
        gun->y = p->y;
        r.frames(1);
        EXPECT_EQ(r.p()->gun_equipped, c.gun_after) << c.guntype << (c.none ? " none" : "");
        // A pickup that stays is still within a pixel of the snail's x; one that despawns must no
        // longer be there.
        EXPECT_EQ(std::fabs(gun->x - r.p()->x) < 1, c.stays) << c.guntype;
    }
}

TEST(Shots, UnderwaterDampingByDifficulty) {
    // The first argument runs from 0 to 0.05 and gives the two ends of the range. Difficulties 3
    // and 2 share a span of 0.05; it narrows to 0.04 at 1 and 0.03 at 0, while the lower end
    // rises.
    const struct {
        int d;
        double lo, hi;
    } cases[] = {{3, 0.90, 0.95}, {2, 0.90, 0.95}, {1, 0.92, 0.96}, {0, 0.94, 0.97}};
    for (const auto& c : cases) {
        EXPECT_NEAR(shot_udw_damping(0, c.d), c.lo, 1e-12) << c.d;
        EXPECT_NEAR(shot_udw_damping(0.05, c.d), c.hi, 1e-12) << c.d;
    }
}

TEST(Shots, TheSnailsGunFiresRealShotsThatTheBlobsTake) {
    BossRoom r(0);
    r.p()->gun_equipped = 1;
    // Enough frames for the gun to have fired without any key being pressed.
    r.frames(12);
    EXPECT_GT(r.count("sh_projectile"), 0);
    Instance* s = r.first("sh_projectile");
    ASSERT_NE(s, nullptr);
    // Negative vspeed is upwards: gun 1 shoots at what is above the snail.
    EXPECT_LT(s->vspeed, 0);
    EXPECT_DOUBLE_EQ(s->image_xscale, 0.1);
}

// ---------------------------------------------------------------- the defeat sequence

TEST(DefeatSequence, SavesTheNextRoomAndHoldsTheExitWhileALineSpeaks) {
    test::Harness h(true);
    Game& g = h.g();
    // The level must then be recorded as beaten on difficulty 1, which is what the check after the
    // defeat reads.
    g.state<Globals>().save_difficulty = 1;
    g.start(g.room_id("A_10_boss_fight"));
    h.frames(2);
    const RoomId room = g.room_id("A_10_boss_fight"), next = g.room_id("A_11_after_boss");
    ASSERT_EQ(level_dat_get_next_level(g, room), next);
    const int64_t saves = g.state<Globals>().save_id;
    // Set before the sequence starts, so that its victory line is not turned down for want of a
    // face.
    voice_hooks(g).face_exists = [](Game&) { return true; };
    destroyed_boss_parent* d = start_boss_defeat(g, 960, 500);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(level_dat_get_beaten_on_diff(g, room), 1);
    EXPECT_TRUE(level_dat_get_unlocked(g, next));
    // The count rises by exactly one: the defeat saves once, and does so at its start rather than
    // at the exit.
    EXPECT_EQ(g.state<Globals>().save_id, saves + 1);
    // No second sequence while the victory runs.
    EXPECT_EQ(start_boss_defeat(g, 960, 500), nullptr);

    const Handle seq = d->handle();
    h.frames(300);
    EXPECT_TRUE(aivl_has_played(g, "boss_splitty_victory"));
    // Keep a line speaking past frame 450: the sequence stays until it ends.
    h.frames(140);
    // Played at frame 440 of the sequence (300 + 140). The 20 frames that follow reach 460, past
    // the point where it would otherwise have ended.
    aivl_play_ext(g, "death_shooternormy_001", {}, {}, 3, vl_interrupt_replace, true);
    ASSERT_TRUE(exists_named(g, "aivl_parent"));
    h.frames(20);
    EXPECT_NE(g.get(seq), nullptr) << "the exit is held while the line speaks";
    EXPECT_EQ(g.room(), room);
    int waited = 0;
    while (exists_named(g, "aivl_parent") && waited < 3000) {
        h.frames(1);
        ++waited;
        // Checked after every frame, so a sequence that ends even one frame before the line does
        // is caught.
        if (exists_named(g, "aivl_parent")) ASSERT_NE(g.get(seq), nullptr);
    }
    // The sequence gets one more frame after the line's end to notice the silence and finish.
    h.frames(1);
    EXPECT_EQ(g.get(seq), nullptr);
    player* p = find_player(g);
    ASSERT_NE(p, nullptr);
    // The boss fight's gun is taken away when the sequence ends.
    EXPECT_EQ(p->gun_equipped, 0);
}

// Debris: a plain piece explodes after 150 to 250 frames and never breaks; a piece with a break
// sprite becomes one piece per frame of it after 60 to 75 frames; none leaves the room.
TEST(DefeatSequence, DebrisBreaksAndExplodesInItsWindowsAndStaysInTheRoom) {
    EnemyRoom r({}, 0, false);
    Game& g = r.g;
    const SpriteId breaks = g.sprites.find("spr_final_boss_broken");
    ASSERT_GE(breaks, 0);
    const int frames_of_break = g.sprites.get(breaks).frames;
    // Speed, spin and lifetime differ from piece to piece, so each is checked against a range,
    // over 20 trials.
    for (int trial = 0; trial < 20; ++trial) {
        auto* plain = dynamic_cast<destroyed_boss_part*>(
            g.create_kind(g.kinds.find("destroyed_boss_part"), 960, 540, g.find_layer("Fx"), 0, true));
        ASSERT_NE(plain, nullptr);
        EXPECT_GE(plain->speed(), 5);
        EXPECT_LT(plain->speed(), 10);
        EXPECT_LE(std::fabs(plain->rot), 2);
        const Handle ph = plain->handle();
        int lived = 0;
        // The cap of 400 lies well above the longest life allowed, so a piece that never explodes
        // fails the check below instead of hanging the test.
        while (g.get(ph) && lived < 400) {
            r.frames(1);
            ++lived;
            if (Instance* p = g.get(ph)) {
                // Up to 20 px beyond x 0 and x 1920 is tolerated.
                EXPECT_GT(p->x, -20);
                EXPECT_LT(p->x, 1940);
            }
        }
        EXPECT_GE(lived, 150);
        EXPECT_LE(lived, 250);
        // This also leaves the room empty of debris, which the exact count after the break below
        // relies on.
        EXPECT_EQ(r.count("destroyed_boss_part"), 0) << "a plain piece never breaks into more";

        auto* breaking = dynamic_cast<destroyed_boss_part*>(
            g.create_kind(g.kinds.find("destroyed_boss_part"), 960, 540, g.find_layer("Fx"), 0, true));
        // Set after creation but before the first frame, so the piece runs its whole life as a
        // breaking one.
        breaking->spr_break_into = breaks;
        const Handle bh = breaking->handle();
        int until_break = 0;
        while (g.get(bh) && until_break < 400) {
            r.frames(1);
            ++until_break;
        }
        EXPECT_GE(until_break, 60);
        EXPECT_LE(until_break, 75);
        EXPECT_EQ(r.count("destroyed_boss_part"), frames_of_break);
        // The pieces are cleared and a frame is run, so that the next trial again starts with no
        // debris.
        g.each<destroyed_boss_part>([](destroyed_boss_part& d) {
            EXPECT_EQ(d.spr_break_into, -1) << "the pieces of a break do not break again";
            d.instance_destroy();
        });
        r.frames(1);
    }
}

TEST(DefeatSequence, VictoryLinesFallThroughToTheGeneralOnesAndThenSilence) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("X_11_boss_P1"));
    h.frames(1);
    voice_hooks(g).face_exists = [](Game&) { return true; };
    const char* expected[] = {"boss_drone_victory", "boss_drone_victory_2nd_time", "boss_victory_general_001",
                              "boss_victory_general_002", "boss_victory_general_003"};
    for (const char* key : expected) {
        // The line still speaking and the voice timings are cleared, so neither can hold back the
        // next choice. The record of played lines is kept, and it is what moves the choice on to
        // the next key.
        destroy_all_named(g, "aivl_parent");
        voice_timings(g).clear();
        EXPECT_TRUE(play_boss_victory_line(g)) << key;
        EXPECT_TRUE(aivl_has_played(g, key)) << key;
    }
    destroy_all_named(g, "aivl_parent");
    // All five lines have been played by now, so no candidate is left and the call reports that
    // nothing was started.
    EXPECT_FALSE(play_boss_victory_line(g));
}

TEST(DefeatSequence, TheBallBossesFirstLineEndsTheChoiceWhenBothQueuedLinesAreRefused) {
    test::Harness h(true);
    Game& g = h.g();
    g.start(g.room_id("D_14_ball_boss"));
    h.frames(1);
    voice_hooks(g).face_exists = [](Game&) { return true; };
    // Both follow-ups were heard in this save already, so each is refused.
    g.state<Globals>().save_played_locakeys = {"helpy_destroyed", "helpy_destroyed_again"};
    EXPECT_TRUE(play_boss_victory_line(g));
    EXPECT_TRUE(aivl_has_played(g, "helpy_destroyed_skillshot"));
    // The refusal of both follow-ups must not be taken as a failure of the whole choice, since the
    // first line is already speaking.
    EXPECT_FALSE(aivl_has_played(g, "boss_victory_general_001")) << "no general line cuts the accepted one off";
    // Once that one is refused as well, the general lines take over.
    destroy_all_named(g, "aivl_parent");
    // Only the timings and the speaking line are cleared; the first line still counts as played,
    // which is why it is refused now.
    voice_timings(g).clear();
    EXPECT_TRUE(play_boss_victory_line(g));
    EXPECT_TRUE(aivl_has_played(g, "boss_victory_general_001"));
}

// ---------------------------------------------------------------- the bars

TEST(BossBars, TheGhostShowsOnlyAfterAResetAndTheTintOnlyAfterTheGhost) {
    // The timer as draw_boss_hp leaves it: a boss made with the room starts at 0, one recreated by
    // the reset at 200.
    const struct {
        // The rows fit a blink of four frames on and four off. The ghost shows at 199 and 196 but
        // not at 195, and still at 4 but not at 0; the tint shows from -4 to -7, but not at -1 or
        // -8.
        double timer_after;
        bool ghost, tint;
    } cases[] = {{-1, false, false}, {-4, false, true}, {-7, false, true}, {-8, false, false},
                 {199, true, false}, {196, true, false}, {195, false, false}, {4, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(boss_hp_ghost_shown(c.timer_after), c.ghost) << c.timer_after;
        EXPECT_EQ(boss_hp_tint_phase(c.timer_after), c.tint) << c.timer_after;
    }
    // A boss created normally never shows the ghost over 400 frames.
    double fresh = 0;
    test::Harness h(true);
    for (int i = 0; i < 400; ++i) {
        // The bar holds a pointer to the caller's timer, and draw_boss_hp steps it on each call.
        // The variable must therefore outlive the loop, while the BossBar itself can be made anew
        // each time.
        draw_boss_hp(h.g(), 1, BossBar{10, 10, 0, &fresh});
        EXPECT_FALSE(boss_hp_ghost_shown(fresh));
    }
    double reset = 200;
    int ghost_frames = 0;
    // 400 calls are twice the 200 the timer starts from, so the count covers the whole ghost phase
    // and would also catch a ghost that came back later.
    for (int i = 0; i < 400; ++i) {
        draw_boss_hp(h.g(), 1, BossBar{10, 10, 0, &reset});
        ghost_frames += boss_hp_ghost_shown(reset);
    }
    // The timer passes through 200 values, 199 down to 0. That is 25 blinks of eight frames with
    // four shown in each, so 100.
    EXPECT_EQ(ghost_frames, 100);
}

}  // namespace
}  // namespace vk
