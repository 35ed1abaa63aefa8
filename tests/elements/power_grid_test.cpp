// The power grid's update: distances, propagation, the and-gates' counts, the exact gates' order,
// the activation sound, the set-up, the queued update and links to removed nodes.
#include <functional>

#include "core/maths.hpp"
#include "core/persistent.hpp"
#include "power_support.hpp"

namespace vk {
namespace {

using test::chain;
using test::PowerRoom;

// An and-gate that notes the order in which it is counted.
std::vector<int64_t> count_order;
// Counts are noted in count_order, which lives outside any room and so outlasts the game of each
// case. A case that compares it has to clear it just before its update, or ids from an earlier
// count would still be in front.
class recording_gate : public and_gate {
public:
    void user(int n) override {
        // The id goes in before the base class does its counting, so the list shows the order in
        // which gates are entered, whatever the count itself sets off.
        if (n == 13) count_order.push_back(id());
        and_gate::user(n);
    }
};

// Kinds are registered per game and each case has a game of its own, so this runs at the start of
// every case that makes a recording_gate. The lookup first makes a repeated call return the same
// id. Naming and_gate as the second type registers the kind as a child of and_gate.
KindId ensure_recording_gate(Game& g) {
    KindId k = g.kinds.id_of<recording_gate>();
    return k != no_kind ? k : g.kinds.add<recording_gate, and_gate>("recording_gate");
}

struct GateCase {
    const char* name;
    std::function<void(PowerRoom&)> run;
};

// The rows cover two rules: a gate that requires 1 is exact and fails at 2/1, while a higher
// requirement is a threshold that may be exceeded, as 4/3 shows.
TEST(PowerGrid, GateCases) {
    const std::vector<GateCase> cases = {
        {"an exact gate with one powered neighbour switches on, powers its other links and ends off but passing",
         [](PowerRoom& r) {
             auto* gen = r.make<power_generator>(100, 300);
             auto* a = r.make<antenna>(300, 300);
             auto* e = r.gate(400, 200, 1);
             auto* out = r.make<antenna>(500, 300);
             chain({gen, a, e, out});
             r.update();
             EXPECT_TRUE(out->powered);
             // The gate's own power and its pass-through are separate flags: out is lit through a
             // gate that reads as unpowered. The label still says 1/1 although out, also a
             // neighbour, is powered by now, so it keeps the count made before the gate passed
             // power on.
             EXPECT_FALSE(e->powered);
             EXPECT_TRUE(e->power_may_flow_through);
             EXPECT_EQ(e->label(), "1/1");
         }},
        {"an exact gate with two powered neighbours stays off and shows 2/1", [](PowerRoom& r) {
             auto* gen = r.make<power_generator>(100, 300);
             auto* a = r.make<antenna>(300, 300);
             auto* b = r.make<antenna>(300, 400);
             auto* e = r.gate(400, 200, 1);
             auto* out = r.make<antenna>(500, 300);
             chain({gen, a, e, out});
             // The second chain adds only gen to b and b to e, so e ends with three links: a, out
             // and b. Both a and b are one link from the generator and powered before e settles,
             // which gives 2 against a requirement of 1.
             chain({gen, b, e});
             r.update();
             EXPECT_FALSE(out->powered);
             EXPECT_FALSE(e->power_may_flow_through);
             EXPECT_FALSE(e->rule_met());
             EXPECT_EQ(e->label(), "2/1");
         }},
        {"a threshold gate counted too early is appended again by its second neighbour and switches on",
         [](PowerRoom& r) {
             auto* gen = r.make<power_generator>(100, 300);
             auto* a = r.make<antenna>(300, 300);
             auto* b1 = r.make<antenna>(300, 400);
             auto* b2 = r.make<antenna>(400, 400);
             auto* t = r.gate(500, 200, 2);
             auto* out = r.make<antenna>(600, 300);
             chain({gen, a, t, out});
             // Through a the gate is two links from the generator, through b1 and b2 it is three.
             // A first count made on the short path can find only a, 1/2; the visit from b2 then
             // brings it to 2/2.
             chain({gen, b1, b2, t});
             r.update();
             EXPECT_TRUE(t->powered);
             EXPECT_EQ(t->label(), "2/2");
             EXPECT_TRUE(out->powered);
         }},
        {"a powered corrupted antenna counts for a gate it does not append", [](PowerRoom& r) {
             auto* gen = r.make<power_generator>(100, 300);
             auto* c = r.make<antenna>(300, 300);
             c->corrupted = true;
             auto* b1 = r.make<antenna>(300, 400);
             auto* b2 = r.make<antenna>(400, 400);
             auto* t = r.gate(500, 200, 2);
             // The corrupted antenna takes power but hands none on, so only b2 brings the update
             // to t. By then c is lit as well and the count is c plus b2, 2 of 2.
             chain({gen, c, t});
             chain({gen, b1, b2, t});
             r.update();
             EXPECT_TRUE(c->powered);
             EXPECT_TRUE(t->powered);
             EXPECT_EQ(t->powered_connections, 2);
         }},
        {"a threshold gate with one of two stays off and passes nothing", [](PowerRoom& r) {
             auto* gen = r.make<power_generator>(100, 300);
             auto* t = r.gate(300, 200, 2);
             auto* out = r.make<antenna>(400, 300);
             // The gate's neighbours are gen and out, and out could get power only through the
             // gate itself, so the count cannot rise above 1.
             chain({gen, t, out});
             r.update();
             EXPECT_EQ(t->label(), "1/2");
             EXPECT_FALSE(t->powered);
             EXPECT_FALSE(out->powered);
         }},
        {"a gate of three with four powered neighbours is on", [](PowerRoom& r) {
             auto* t = r.gate(500, 200, 3);
             for (int k = 0; k < 4; ++k) chain({r.make<power_generator>(100 + 100 * k, 300), t});
             r.update();
             EXPECT_TRUE(t->powered);
             EXPECT_EQ(t->label(), "4/3");
         }},
        {"exact gates settle nearest first, not in creation order", [](PowerRoom& r) {
             ensure_recording_gate(r.g);
             // The far gate is made first on purpose: settling in creation order would put it
             // ahead of the near one and fail the last check.
             auto* far = r.make<recording_gate>(700, 200);
             far->required_power = 1;
             auto* near = r.make<recording_gate>(300, 200);
             near->required_power = 1;
             auto* gen = r.make<power_generator>(100, 300);
             chain({gen, near});
             // The two antennas put far three links from the generator, against one link for near.
             chain({gen, r.make<antenna>(400, 300), r.make<antenna>(500, 300), far});
             count_order.clear();
             r.update();
             EXPECT_EQ(near->distance_to_generator, 1);
             EXPECT_EQ(far->distance_to_generator, 3);
             // The whole list is compared, so this also requires that each gate gets event 13
             // exactly once in the update.
             EXPECT_EQ(count_order, (std::vector<int64_t>{near->id(), far->id()}));
         }},
        {"at equal distance the exact gate with fewer links settles first", [](PowerRoom& r) {
             ensure_recording_gate(r.g);
             auto* many = r.make<recording_gate>(300, 200);
             many->required_power = 1;
             auto* few = r.make<recording_gate>(300, 400);
             few->required_power = 1;
             auto* gen = r.make<power_generator>(100, 300);
             chain({gen, many, r.make<antenna>(500, 200)});
             // This is the third link of many, after gen and the first antenna; few has just the
             // one to gen. Both gates are one link from the generator, and many was made and
             // linked first, so only the number of links can put few ahead.
             chain({many, r.make<antenna>(500, 100)});
             chain({gen, few});
             count_order.clear();
             r.update();
             EXPECT_EQ(count_order, (std::vector<int64_t>{few->id(), many->id()}));
         }},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh room per row keeps nodes, links and grid state of one case out of the next.
        PowerRoom r;
        c.run(r);
    }
}

TEST(PowerGrid, DistancesAndReach) {
    PowerRoom r;
    // Without a generator nothing is powered, every distance is 0 and no sound plays.
    auto* a = r.make<antenna>(100, 300);
    auto* b = r.make<antenna>(200, 300);
    chain({a, b});
    // The counter is read before the first update, so the checks below compare increases and do
    // not depend on what the set-up of the room counted.
    const int64_t sounds = r.grid().activation_sounds;
    r.update();
    EXPECT_FALSE(a->powered || b->powered);
    EXPECT_EQ(a->distance_to_generator + b->distance_to_generator, 0);
    EXPECT_EQ(r.grid().activation_sounds, sounds);

    // A node linked to two generators is reached twice and ends powered; one sound per update.
    auto* g1 = r.make<power_generator>(300, 300);
    auto* g2 = r.make<power_generator>(400, 300);
    auto* c = r.make<antenna>(350, 400);
    chain({g1, c, g2});
    // The link between a and b still stands from the first part, so power now runs c, a, b at
    // distances 1, 2 and 3.
    chain({c, a});
    r.update();
    EXPECT_TRUE(c->powered && a->powered && b->powered);
    EXPECT_EQ(c->distance_to_generator, 1);
    EXPECT_EQ(b->distance_to_generator, 3);
    EXPECT_EQ(r.grid().activation_sounds, sounds + 1);
    r.update();
    EXPECT_EQ(r.grid().activation_sounds, sounds + 1) << "nothing newly powered";
}

TEST(PowerGrid, ACorruptedGeneratorIsPoweredAndPowersNothing) {
    PowerRoom r;
    auto* gen = r.make<power_generator>(100, 300);
    gen->corrupted = true;
    auto* a = r.make<antenna>(300, 300);
    auto* t = r.gate(400, 200, 2);
    auto* b = r.make<button>(500, 300);
    chain({gen, a});
    chain({gen, t});
    chain({gen, b});
    r.update();
    EXPECT_TRUE(gen->powered);
    EXPECT_FALSE(a->powered);
    EXPECT_FALSE(b->powered);
    // The generator is powered and linked to t, so a count would have given 1. Zero shows that the
    // gate was not counted at all, because a corrupted generator leads the update nowhere.
    EXPECT_EQ(t->powered_connections, 0) << "never reached, never counted";
    EXPECT_TRUE(is_corrupted(*gen));
    EXPECT_FALSE(is_corrupted(*a));
    EXPECT_FALSE(is_corrupted(*r.p())) << "no corrupted field";
}

TEST(PowerGrid, ARemovedNodeUnlinksItselfAndADanglingLinkIsDropped) {
    PowerRoom r;
    auto* gen = r.make<power_generator>(100, 300);
    auto* a = r.make<antenna>(300, 300);
    auto* t = r.gate(400, 200, 1);
    chain({gen, a, t});
    // The antenna sits between gen and t, so its removal must empty both lists, and at once: no
    // frame runs before the checks.
    a->instance_destroy();
    EXPECT_EQ(gen->li_power_connections.size(), 0u);
    EXPECT_EQ(t->li_power_connections.size(), 0u);

    // A list edited from outside that still names a removed node: dropped and logged, no stop.
    auto* b = r.make<antenna>(500, 300);
    chain({gen, b});
    // The handle is taken while b still exists. Both sides are then unlinked by hand so that the
    // removal has nothing to clean up, and the stale handle can be pushed into the lists
    // afterwards.
    Handle gone = b->handle();
    b->li_power_connections.clear();
    list_remove_value(gen->li_power_connections, gone);
    b->instance_destroy();
    r.frames(1);
    gen->li_power_connections.push_back(gone);
    t->li_power_connections.push_back(gone);
    const size_t logs = r.g.log_lines().size();
    // Event 13 makes the gate count by itself, which drops its stale link without a grid update.
    // The update below does the same for the generator's list, hence at least two new log lines.
    t->user(13);
    EXPECT_EQ(t->li_power_connections.size(), 0u);
    r.update();
    EXPECT_EQ(gen->li_power_connections.size(), 0u);
    EXPECT_GE(r.g.log_lines().size(), logs + 2);
}

TEST(PowerGrid, SetUpClearsLinksRestoresCorruptionAndEndsDrags) {
    PowerRoom r;
    auto* gen = r.make<power_generator>(100, 300);
    auto* a = r.make<antenna>(300, 300);
    a->corrupted = true;
    r.frames(2);  // countdown 1 takes corrupted_at_start
    EXPECT_TRUE(a->corrupted_at_start);
    // Corruption is lifted so that the antenna can differ from its starting state; the set-up has
    // to bring it back from corrupted_at_start.
    a->corrupted = false;
    a->dragging_connection = true;
    chain({gen, a});
    r.update();
    // Without this, the later check that the antenna is unpowered could pass on a node that never
    // had power.
    ASSERT_TRUE(a->powered);
    set_up_or_reset_power_grid(r.g);
    EXPECT_TRUE(a->li_power_connections.empty());
    EXPECT_TRUE(a->corrupted);
    EXPECT_FALSE(a->dragging_connection);
    EXPECT_FALSE(a->powered);
    // The generator is powered without any link, while the antenna lost its only source along with
    // its link.
    EXPECT_TRUE(gen->powered);
}

TEST(PowerGrid, TheControllersEndStepRunsOneQueuedUpdate) {
    // The game's own setup installs the controller's part.
    PowerRoom r;
    auto* gen = r.make<power_generator>(100, 300);
    auto* a = r.make<antenna>(300, 300);
    chain({gen, a});
    auto* ctl = r.g.first<persistent>();
    ASSERT_NE(ctl, nullptr);
    const int64_t before = r.grid().updates;
    queue_update_power_grid(r.g);
    // Both requests set the same flag, so they merge: the frame below raises the update count by
    // one, not by two.
    queue_update_power_grid(r.g);
    EXPECT_TRUE(ctl->power_grid_queued);
    EXPECT_FALSE(a->powered) << "queuing alone updates nothing";
    r.frames(1);
    EXPECT_FALSE(ctl->power_grid_queued);
    EXPECT_TRUE(a->powered);
    EXPECT_EQ(r.grid().updates, before + 1);
    // The flag was cleared when the queued update ran, so a further frame without a new request
    // updates nothing.
    r.frames(1);
    EXPECT_EQ(r.grid().updates, before + 1);
}

}  // namespace
}  // namespace vk
