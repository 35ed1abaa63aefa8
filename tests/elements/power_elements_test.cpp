// Buttons and their pressers, the power timer, targets and their pieces, the story door and the
// puzzle reset button.
#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "power_support.hpp"
#include "runtime/paths.hpp"

namespace vk {
namespace {

using test::chain;
using test::PowerRoom;

// A momentary button follows its presser, a latch stays on after the first press, and a toggle
// changes on presses only, at k = 0 and k = 2, never on a release.
TEST(PowerButton, TypesOverFourPresses) {
    struct Case {
        const char* name;
        int btype;
        std::vector<bool> on;  // after press, release, press, release
    } cases[] = {
        {"momentary", 0, {true, false, true, false}},
        {"latch", 1, {true, true, true, true}},
        {"toggle", 2, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowerRoom r;
        // A bomb stands in for every presser kind: they are found by name.
        const KindId bomb = test::ensure_box_kind<1>(r.g, "bomb");
        auto* b = r.make<button>(1000, 500);
        b->btype = c.btype;
        auto* out = r.make<antenna>(1200, 500);
        chain({b, out});
        Instance* weight = r.g.create_kind(bomb, 1000, 200, r.g.find_layer("Traps"), 0, true);
        std::vector<bool> seen;
        for (int k = 0; k < 4; ++k) {
            // At y 490 the weight rests on the button at y 500, and at 200 it is clear of it, so
            // even values of k press and odd ones release.
            weight->y = k % 2 == 0 ? 490 : 200;
            r.frames(1);
            seen.push_back(b->power_generator);
            EXPECT_EQ(out->powered, b->power_generator) << "the grid follows inside the button's step";
            EXPECT_EQ(b->image_index, b->power_generator ? 1 : 0);
        }
        EXPECT_EQ(seen, c.on);
        // This event clears the button whatever its type, even a latch that no release can switch
        // off.
        b->user(1);
        EXPECT_FALSE(b->power_generator || b->touching_player || b->power_may_flow_through);
    }
}

TEST(PowerButton, PresserKindsToComeAreAddedByRegistration) {
    PowerRoom r;
    const KindId later = test::ensure_box_kind<2>(r.g, "pusher_from_later");
    auto* b = r.make<button>(1000, 500);
    r.g.create_kind(later, 1000, 490, r.g.find_layer("Traps"), 0, true);
    r.frames(1);
    EXPECT_FALSE(b->power_generator);
    add_button_presser(r.g, "pusher_from_later");
    // Registering the same name twice must leave one entry, so setup code may run more than once
    // for a room.
    add_button_presser(r.g, "pusher_from_later");
    EXPECT_EQ(std::count(button_pressers(r.g).begin(), button_pressers(r.g).end(), "pusher_from_later"), 1);
    // The box has lain on the button all along. A name added later takes effect in the next frame
    // without creating either of them again.
    r.frames(1);
    EXPECT_TRUE(b->power_generator);
    // The snail itself is a presser of the shipped list.
    auto* under_snail = r.make<button>(r.p()->x, r.p()->y + 20);
    r.frames(1);
    EXPECT_TRUE(under_snail->power_generator);
}

TEST(PowerTimer, PassesAfterItsDelayAndStartsOverWhenPowerIsLost) {
    PowerRoom r;
    auto* gen = r.make<power_generator>(400, 500);
    auto* t = r.make<power_timer>(600, 500);
    auto* out = r.make<antenna>(800, 500);
    chain({t, out});
    r.frames(1);
    EXPECT_DOUBLE_EQ(t->yoffset, -54);
    // The delay of 60 frames is split over 16 parts: 60 / 16 = 3.75 for the first threshold and 16
    // x 3.75 = 60 for the last.
    EXPECT_DOUBLE_EQ(t->timer_indicator_updates[0], 3.75);
    EXPECT_DOUBLE_EQ(t->timer_indicator_updates[15], 60);

    auto power = [&](bool on) {
        if (on) link_nodes(*gen, *t);
        else unlink_nodes(*gen, *t);
        // The update runs at once, so the timer's powered flag can be read before its next step
        // has started the count.
        r.update();
    };
    power(true);
    EXPECT_TRUE(t->powered);
    EXPECT_FALSE(out->powered) << "a counting timer stops power";
    r.frames(1);
    ASSERT_TRUE(t->counting()) << "counting from its first step after the update";
    EXPECT_EQ(t->lit_steps(), 1) << "the last part lights first";
    // In the 59th frame of counting the power goes: back to idle.
    r.frames(58);
    EXPECT_FALSE(t->power_may_flow_through);
    // Up to here 1 + 58 = 59 frames have been counted, one short of the delay, so any progress
    // kept after the loss would let the second run pass too early.
    power(false);
    r.frames(1);
    EXPECT_FALSE(t->counting());
    EXPECT_EQ(t->lit_steps(), 0);
    // Powered again, it waits the whole delay again: 60 frames of counting.
    power(true);
    r.frames(1);
    ASSERT_TRUE(t->counting());
    // The frame before this one starts the count and these 59 leave it one short. Power passes in
    // the next frame, the 61st after the timer was powered.
    r.frames(59);
    EXPECT_FALSE(t->power_may_flow_through);
    EXPECT_FALSE(out->powered);
    r.frames(1);
    EXPECT_TRUE(t->power_may_flow_through);
    EXPECT_TRUE(out->powered);
    EXPECT_EQ(t->lit_steps(), 16);
}

TEST(PowerTimer, HalfASecondHasThirtyFramesAndSixteenThresholds) {
    PowerRoom r;
    auto* t = r.make<power_timer>(600, 500);
    // The delay is held in frames, and both fields are set before the first frame so that the
    // thresholds and the wire point are worked out from them. Here 30 / 16 = 1.875, and the 16th
    // threshold is 30.
    t->timer_delay = 0.5 * 60;
    t->image_yscale = -1;
    r.frames(1);
    EXPECT_DOUBLE_EQ(t->yoffset, 54) << "flipped, its wire point is below";
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(t->timer_indicator_updates[i], 1.875 * (i + 1));
}

// A stand-in for the snail's shot, which the player's gun fires once it exists.
KindId shots(Game& g) {
    // The shot kind is created first so that it is there when the target's collisions are bound. A
    // test must call this before it fires.
    const KindId k = test::ensure_box_kind<3>(g, "sh_projectile");
    bind_target_collisions(g);
    return k;
}

TEST(PowerTarget, TwoShotsBreakATargetOfTwoHitPoints) {
    PowerRoom r;
    const KindId shot = shots(r.g);
    auto* t = r.make<target>(1000, 400);
    t->hp_max = t->hp = 2;
    auto* out = r.make<antenna>(1300, 500);
    chain({t, out});
    r.frames(3);  // the path is looked up and the visible wire noted
    EXPECT_TRUE(t->has_a_visible_connection);
    // A shot is removed when it hits, so the caller gets a handle, which can still be asked
    // afterwards, and not a pointer.
    auto fire = [&] { return r.g.create_kind(shot, t->x, t->y, r.g.find_layer("Player"), 0, true)->handle(); };
    Handle first = fire();
    r.frames(1);
    EXPECT_DOUBLE_EQ(t->hp, 1);
    EXPECT_DOUBLE_EQ(t->flash, 0.33);
    EXPECT_EQ(r.g.get(first), nullptr) << "the shot is removed";
    fire();
    r.frames(1);
    EXPECT_DOUBLE_EQ(t->hp, 0);
    EXPECT_FALSE(t->destroyed) << "it breaks in its next step";
    // Damage only lowers the hit points; the break, the pieces and the power all come from the
    // target's own next step.
    r.frames(1);
    EXPECT_TRUE(t->destroyed && t->power_generator && t->power_may_flow_through);
    EXPECT_TRUE(out->powered);
    // The tip counts as a shard too: 4 + 2 + 1 = 7. That is why one shard is still found later,
    // when only the tip is left.
    EXPECT_EQ(r.g.count<target_shard>(), 7) << "four quarters, two propellers and the tip";
    EXPECT_EQ(r.g.count<target_tip>(), 1);
    // A third shot passes through; nothing hurts a broken target.
    Handle third = fire();
    r.frames(1);
    EXPECT_NE(r.g.get(third), nullptr);
    // Damage to a broken target is ignored, so the hit points stay at 0 and do not go negative.
    t->target_damage(50);
    EXPECT_DOUBLE_EQ(t->hp, 0);
    EXPECT_FALSE(td_see_if_target_target_valid(*t));
    // The tip carries the wire and stays.
    r.frames(150);
    EXPECT_EQ(r.g.count<target_tip>(), 1);
    EXPECT_EQ(r.g.count<target_shard>(), 1) << "the pieces vanished";
    r.h.frames(1, true);
    EXPECT_NE(t->yoffset, -100) << "the wire point follows the tip";

    // The reset: whole, unpowered, at its start, its wire 100 px above it.
    reset_powerables(r.g);
    // The objects are put back first and the grid is set up after them, so that the power is
    // worked out from whole targets and not from broken ones.
    set_up_or_reset_power_grid(r.g);
    EXPECT_TRUE(td_see_if_target_target_valid(*t));
    EXPECT_DOUBLE_EQ(t->hp, 2);
    EXPECT_EQ(r.g.count<target_shard>(), 0);
    EXPECT_DOUBLE_EQ(t->yoffset, -100);
    EXPECT_FALSE(t->powered || t->power_generator);
}

TEST(PowerTarget, ATipWithoutADrawnWireVanishes) {
    PowerRoom r;
    auto* t = r.make<target>(1000, 400);
    auto* hidden = r.gate(1200, 400, 2);
    // The gate is hidden before the three frames in which the target notes whether it has a drawn
    // wire. The link still exists, but there is nothing for the tip to hold up.
    hidden->visible_gate = false;
    chain({t, hidden});
    r.frames(3);
    EXPECT_FALSE(t->has_a_visible_connection);
    t->target_damage(t->hp);
    r.frames(1);
    ASSERT_TRUE(t->destroyed);
    // After 80 frames the tip must still be there, one frame before the earliest time it can
    // vanish. The 20 more make 100, past the latest, which is 96.
    r.frames(80);
    EXPECT_EQ(r.g.count<target_tip>(), 1);
    r.frames(20);
    EXPECT_EQ(r.g.count<target_tip>(), 0) << "gone 81 to 96 frames after the break";
}

TEST(PowerTarget, TheKillEndActionKillsOnceAndOnlyWhileWhole) {
    for (bool shot_on_the_way : {false, true}) {
        SCOPED_TRACE(shot_on_the_way);
        PowerRoom r;
        PathDef def;
        def.points = {{1000, 300}, {1100, 300}};
        const PathId path = r.g.paths().add(def);
        // The target names its path by a level id that this hook turns into a room path. Only 4 is
        // known here; other ids give -1.
        power_grid_hooks(r.g).lvl_get_ingame_path = [path](Game&, int id) { return id == 4 ? path : PathId{-1}; };
        auto* t = r.make<target>(1000, 300);
        t->path_id = 4;
        t->end_action = 3;
        t->pspeed = 10;
        r.frames(2);
        EXPECT_FALSE(t->on_path) << "waits for the snail's first move";
        r.p()->started_playing = true;
        r.frames(3);
        if (shot_on_the_way) t->target_damage(t->hp);
        // The path is 100 px long at 10 px a step, so it takes 10 steps. With the 3 frames before,
        // 15 have run and the end is surely reached.
        r.frames(12);
        // A broken target still travels to the end of its path; only the kill is left out.
        EXPECT_DOUBLE_EQ(t->x, 1100);
        if (shot_on_the_way) {
            EXPECT_EQ(r.p()->dead, -1);
            continue;
        }
        EXPECT_GE(r.p()->dead, 0);
        const double dead = r.p()->dead;
        r.frames(5);
        // While the snail is dead this value counts frames. Five more after five frames means that
        // the count was not started again.
        EXPECT_DOUBLE_EQ(r.p()->dead, dead + 5) << "one death, not one a step";
        EXPECT_DOUBLE_EQ(r.g.state<Globals>().last_death_by, -1);
    }
}

TEST(PowerDoor, OpensInTwentyStepsAndSlamsWhenThePowerGoes) {
    PowerRoom r;
    auto* gen = r.make<power_generator>(300, 500);
    auto* a = r.make<antenna>(700, 500);
    auto* b = r.make<antenna>(1200, 500);
    door* d = r.g.create<door>(900, 300, "Walls");
    r.frames(2);
    ASSERT_EQ(d->antenna_of(), a) << "the nearest antenna to its middle";
    chain({gen, a});
    chain({a, b});  // a wire across the door's full height
    r.update();
    // The door loses 0.05 of height per step, so after 19 steps 0.05 is left and the 20th brings
    // it to 0. A door of height 3 would need 60.
    for (int k = 0; k < 19; ++k) r.frames(1);
    EXPECT_GT(d->image_yscale, 0);
    EXPECT_TRUE(d->opening);
    r.frames(1);
    EXPECT_DOUBLE_EQ(d->image_yscale, 0);
    r.frames(1);
    EXPECT_DOUBLE_EQ(d->image_yscale, 0) << "held open";

    // Closed again, then opening half way when the power goes.
    unlink_nodes(*gen, *a);
    r.update();
    r.frames(1);
    EXPECT_DOUBLE_EQ(d->image_yscale, 1);
    EXPECT_FALSE(d->opening);
    EXPECT_TRUE(are_linked(*a, *b)) << "the wire passes under a door of height 1";
    // The field yscale is the full height and image_yscale the current one. Both are set, so the
    // door counts as closed at its new height.
    d->yscale = d->image_yscale = 3;
    chain({gen, a});
    r.update();
    r.frames(10);
    // Ten steps of 0.05 take 0.5 off the height of 3.
    EXPECT_NEAR(d->image_yscale, 2.5, 1e-9);
    unlink_nodes(*gen, *a);
    r.update();
    r.frames(1);
    EXPECT_DOUBLE_EQ(d->image_yscale, 3) << "back to full height in one step";
    EXPECT_FALSE(are_linked(*a, *b)) << "the slam cut the wire that now crosses it";
}

TEST(PowerDoor, FindsItsAntennaFromItsOffsetsAndStaysClosedWithout) {
    PowerRoom r;
    door* lonely = r.g.create<door>(900, 300, "Walls");
    // Thirty frames are more than the 20 a door of height 1 needs to open, so one that opened
    // without an antenna would show it.
    r.frames(30);
    EXPECT_EQ(lonely->antenna_of(), nullptr);
    EXPECT_DOUBLE_EQ(lonely->image_yscale, 1);

    auto* near = r.make<antenna>(1000, 400);
    auto* other = r.make<antenna>(1500, 400);
    door* d = r.g.create<door>(900, 300, "Walls");
    // The search point is an offset from the door: 900 + 560 = 1460, which is 40 px short of the
    // antenna at 1500 but 460 px past the one at 1000. It is set before the first frame, when the
    // lookup has yet to happen.
    d->connectionfinder_x = 560;
    r.frames(2);
    EXPECT_EQ(d->antenna_of(), other);
    (void)near;
}

TEST(PowerResetButton, PuttingThePuzzleBackWithoutADeath) {
    PowerRoom r;
    auto* gen = r.make<power_generator>(300, 500);
    auto* a = r.make<antenna>(700, 500);
    auto* b = r.make<button>(900, 500);
    // A latch stays on by itself, so finding it off at the end proves that the puzzle reset
    // cleared it.
    b->btype = 1;
    auto* t = r.make<target>(1100, 400);
    chain({gen, a});
    chain({b, t});
    // The pressed state is written directly, with no presser in the room that could press the
    // button again after the reset.
    b->power_generator = b->power_may_flow_through = b->touching_player = true;
    t->target_damage(t->hp);
    r.frames(1);
    ASSERT_TRUE(t->destroyed);
    r.p()->dragging_power_connection = static_cast<double>(a->id());
    // Created on top of the snail, it is pressed without any movement.
    auto* rb = r.make<button_reset_puzzle>(r.p()->x, r.p()->y);
    r.frames(2);
    EXPECT_EQ(rb->image_index, 1);
    EXPECT_EQ(r.p()->dragging_power_connection, -1);
    EXPECT_TRUE(gen->li_power_connections.empty() && b->li_power_connections.empty());
    EXPECT_FALSE(b->power_generator);
    EXPECT_FALSE(t->destroyed);
    EXPECT_EQ(r.g.count<target_shard>(), 0);
    // Ready again 31 frames after the press.
    rb->x = rb->xstart = 100;
    rb->y = 100;
    // The button now lies away from the snail and cannot be pressed again. The press came in the
    // first of the two frames above, so one frame and these 30 make the 31.
    r.frames(30);
    EXPECT_EQ(rb->image_index, 0);
}

}  // namespace
}  // namespace vk
