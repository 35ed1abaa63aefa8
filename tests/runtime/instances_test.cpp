// Instances of the runtime core: creation and removal while iterating, handles with generations,
// iteration order, kinds with descendants, named fields and countdown timers.
#include <gtest/gtest.h>

#include <functional>

#include "harness.hpp"

namespace vk {
namespace {

struct Log {
    std::vector<std::string> v;
};

// Base of the test kinds. The tag tells instances apart in results, since pointers and slots would
// not show which one was visited.
class node : public Instance {
public:
    std::string tag;
    void note(const std::string& what) { game().state<Log>().v.push_back(tag + ":" + what); }
};
class cat : public node {};
class lion : public cat {};

// Creates a child in its create operation, which creates nothing itself.
class leaf : public node {
public:
    void create() override { game().state<Log>().v.push_back("leaf:create"); }
};
// Keeps what a creator can see straight after a nested create returns, so the test can check it
// once both creates are over.
class parent_maker : public node {
public:
    // A handle rather than a pointer, so the test also proves that a handle taken inside create()
    // still resolves later.
    Handle child;
    bool child_seen_alive = false;
    void create() override {
        game().state<Log>().v.push_back("maker:create begins");
        leaf* l = game().create<leaf>(x, y, "Instances");
        child = l->handle();
        child_seen_alive = l->alive();
        game().state<Log>().v.push_back("maker:create ends");
    }
};
// Removes itself in its own create operation.
class vanisher : public node {
public:
    // Removal runs destroy() and clean_up() before create() returns, so both log entries exist by
    // the time the creator gets the pointer.
    void create() override { instance_destroy(); }
    void destroy() override { game().state<Log>().v.push_back("vanisher:destroy"); }
    void clean_up() override { game().state<Log>().v.push_back("vanisher:clean_up"); }
};

// A started game with the whole family of kinds registered. h must be declared before g, because
// members are initialised in declaration order and g refers to the game inside h.
struct Fixture {
    test::Harness h;
    Game& g = h.g();
    Fixture() {
        g.kinds.add<node>("node");
        // The second template argument names the parent, which gives the chain node, cat, lion.
        // The three kinds below hang directly under node.
        g.kinds.add<cat, node>("cat");
        g.kinds.add<lion, cat>("lion");
        g.kinds.add<leaf, node>("leaf");
        g.kinds.add<parent_maker, node>("parent_maker");
        g.kinds.add<vanisher, node>("vanisher");
        RoomDef r;
        r.name = "r";
        g.add_room(r);
        g.start(0);
    }
    // Returns a tagged instance at the origin. The tag is set after create() has run, so a create
    // operation can't read it.
    template <class K = node>
    K* make(const std::string& tag) {
        K* k = g.create<K>(0, 0, "Instances");
        k->tag = tag;
        return k;
    }
    std::vector<std::string>& log() { return g.state<Log>().v; }
};

// The cast is unchecked, so the list must hold nothing but node and its descendants.
std::vector<std::string> tags(const std::vector<Instance*>& v) {
    std::vector<std::string> out;
    for (Instance* i : v) out.push_back(static_cast<node*>(i)->tag);
    return out;
}

// Both paths of Game::each: one kind without descendants (cat has lion below it, node has all).
TEST(InstancesIteration, RemovedAreSkippedAtOnceAndNewcomersWaitForTheNextPass) {
    for (bool over_parent : {false, true}) {
        SCOPED_TRACE(over_parent ? "over a kind with descendants" : "over a leaf kind");
        // A new game for each path, so the second round starts with no instances left from the
        // first.
        Fixture f;
        KindId k = over_parent ? f.g.kinds.id_of<node>() : f.g.kinds.id_of<lion>();
        std::vector<lion*> v;
        for (const char* t : {"a", "b", "c", "d", "e"}) v.push_back(f.make<lion>(t));
        std::vector<std::string> visited;
        f.g.each(k, [&](Instance& i) {
            auto& n = static_cast<node&>(i);
            visited.push_back(n.tag);
            // The changes happen in the middle of the pass. a is already in visited and stays
            // there, d is dropped before its turn, and f is created too late to be reached, which
            // leaves a, b, c, e.
            if (n.tag == "b") {
                f.g.destroy(v[3]);       // d: later in the pass, skipped
                f.g.destroy(v[0]);       // a: already visited
                f.make<lion>("f");       // not visited in this pass
            }
        });
        EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c", "e"}));
        visited.clear();
        // No frame runs between the two passes, so a and d must be passed over without waiting for
        // a sweep, and f now takes its place at the end.
        f.g.each(k, [&](Instance& i) { visited.push_back(static_cast<node&>(i).tag); });
        EXPECT_EQ(visited, (std::vector<std::string>{"b", "c", "e", "f"}));
    }
}

// An iteration over a kind with descendants from inside a frame phase, nested twice.
TEST(InstancesIteration, NestedIterationsInsideAPhaseEachSeeEveryInstance) {
    // Its step walks all nodes once for each node, itself included, so a nested pass that
    // disturbed the outer one would change the total.
    struct Counter : node {
        int seen = 0;
        void step() override {
            game().each<node>([&](node&) {
                game().each<node>([&](node&) { ++seen; });
            });
        }
    };
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<node>("node");
    g.kinds.add<cat, node>("cat");
    g.kinds.add<Counter, node>("counter");
    RoomDef r;
    r.name = "r";
    g.add_room(r);
    g.start(0);
    auto* c = g.create<Counter>(0, 0, "Instances");
    g.create<cat>(0, 0, "Instances");
    g.create<node>(0, 0, "Instances");
    h.frames(1);
    // The counter, the cat and the plain node make three, so the inner pass runs three times over
    // three instances: 9.
    EXPECT_EQ(c->seen, 9);
}

TEST(InstancesCreation, CreateInsideCreateRunsTheInnerCreateFirst) {
    Fixture f;
    auto* m = f.g.create<parent_maker>(5, 6, "Instances");
    EXPECT_EQ(f.log(), (std::vector<std::string>{"maker:create begins", "leaf:create", "maker:create ends"}));
    ASSERT_TRUE(m->child_seen_alive);
    leaf* l = f.g.get<leaf>(m->child);
    ASSERT_NE(l, nullptr);
    // The maker passes its own x on while still in create(), so 5 here shows that the position is
    // set before create() runs.
    EXPECT_EQ(l->x, 5);
    // The inner instance was created second and comes second.
    EXPECT_EQ(f.g.instances(), (std::vector<Instance*>{m, l}));
}

TEST(InstancesCreation, RemovalInsideCreateIsVisibleToTheCreator) {
    Fixture f;
    vanisher* v = f.g.create<vanisher>(0, 0, "Instances");
    ASSERT_NE(v, nullptr);  // the pointer stays valid until the next commit point
    // Removed but still readable: the object can be asked for its state and handle, while lookups,
    // counts and first() already leave it out.
    EXPECT_TRUE(v->removed());
    EXPECT_EQ(f.g.get(v->handle()), nullptr);
    EXPECT_EQ(f.g.count<vanisher>(), 0);
    EXPECT_EQ(f.g.first<vanisher>(), nullptr);
    EXPECT_EQ(f.log(), (std::vector<std::string>{"vanisher:destroy", "vanisher:clean_up"}));
}

TEST(InstancesHandles, AHandleToARemovedInstanceReadsAsNoneEvenAfterItsSlotIsReused) {
    Fixture f;
    node* a = f.make("a");
    Handle h = a->handle();
    EXPECT_EQ(f.g.get(h), a);
    f.g.destroy(a);
    EXPECT_EQ(f.g.get(h), nullptr);  // at once, before the sweep
    f.h.frames(1);                    // sweeps; the slot is free
    node* b = f.make("b");
    // An assertion, because the generation check below proves something only if the new instance
    // really took the old slot.
    ASSERT_EQ(b->handle().slot, h.slot);
    EXPECT_NE(b->handle().generation, h.generation);
    EXPECT_EQ(f.g.get(h), nullptr);
    EXPECT_EQ(f.g.get(b->handle()), b);
    EXPECT_EQ(f.g.get(no_handle), nullptr);
    // A typed lookup of the wrong kind is none as well.
    EXPECT_EQ(f.g.get<cat>(b->handle()), nullptr);
    EXPECT_EQ(f.g.get<node>(b->handle()), b);
}

TEST(InstancesOrder, CreationOrderIsKeptThroughRemovalsAndSlotReuse) {
    Fixture f;
    std::vector<node*> v;
    // Three kinds interleaved, so "all of node" merges several lists.
    v.push_back(f.make<node>("n1"));
    v.push_back(f.make<cat>("c2"));
    v.push_back(f.make<lion>("l3"));
    v.push_back(f.make<node>("n4"));
    v.push_back(f.make<cat>("c5"));
    f.g.destroy(v[1]);
    f.g.destroy(v[3]);
    // A frame is needed here so that the sweep frees the slots of c2 and n4 before l6 and n7 are
    // made.
    f.h.frames(1);
    f.make<lion>("l6");  // takes a freed slot, but comes last
    f.make<node>("n7");
    // The surviving lists are n1, n7 for node, c5 for cat and l3, l6 for lion. Joining them one
    // after another would give the wrong order, so they have to be merged by creation.
    EXPECT_EQ(tags(f.g.all(f.g.kinds.id_of<node>())), (std::vector<std::string>{"n1", "l3", "c5", "l6", "n7"}));
    EXPECT_EQ(tags(f.g.instances()), (std::vector<std::string>{"n1", "l3", "c5", "l6", "n7"}));
    std::vector<std::string> stepped;
    f.g.each<node>([&](node& n) { stepped.push_back(n.tag); });
    EXPECT_EQ(stepped, (std::vector<std::string>{"n1", "l3", "c5", "l6", "n7"}));
    // Ids must rise strictly along the list, so a reused slot must not bring back an older id.
    // Starting at 1 gives each instance a predecessor to compare with.
    for (size_t k = 1; k < f.g.instances().size(); ++k)
        EXPECT_LT(f.g.instances()[k - 1]->id(), f.g.instances()[k]->id());
}

TEST(InstancesKinds, AllOfAKindIncludesItsDescendants) {
    Fixture f;
    node* n = f.make<node>("n");
    cat* c = f.make<cat>("c");
    lion* l = f.make<lion>("l");
    const KindId kn = f.g.kinds.id_of<node>(), kc = f.g.kinds.id_of<cat>(), kl = f.g.kinds.id_of<lion>();
    // Counts add up down the chain: node covers n, c and l, cat covers c and l, lion only l. The
    // exact count leaves descendants out, so cat gives 1.
    EXPECT_EQ(f.g.count(kn), 3);
    EXPECT_EQ(f.g.count(kc), 2);
    EXPECT_EQ(f.g.count(kl), 1);
    EXPECT_EQ(f.g.count_exact(kc), 1);
    EXPECT_EQ(f.g.all<cat>(), (std::vector<cat*>{c, l}));
    EXPECT_EQ(f.g.first<cat>(), c);
    EXPECT_TRUE(l->is<node>());
    EXPECT_TRUE(l->is<cat>());
    EXPECT_FALSE(c->is<lion>());
    // A failed conversion gives null instead of a wrongly typed pointer. Going from a lion up to
    // cat keeps the same address.
    EXPECT_EQ(n->as<cat>(), nullptr);
    EXPECT_EQ(l->as<cat>(), l);
    f.g.destroy(c);
    // The lion takes over as first cat at once, with no frame in between.
    EXPECT_EQ(f.g.first<cat>(), l);
    EXPECT_FALSE(f.g.exists<leaf>());
    // Instance is the root of every kind.
    EXPECT_EQ(f.g.count(f.g.kinds.root()), 2);
}

// ---- named fields ----

class beast : public Instance {
public:
    double hp = 10;
    int lives = 3;
    bool angry = false;
    std::string name = "x";
};
class dragon : public beast {
public:
    double wings = 2;
};

TEST(InstancesFields, FieldsAreSetAndReadByNameAndInheritedFromTheParent) {
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<beast>("beast");
    g.kinds.add<dragon, beast>("dragon");
    // The member pointer's class decides which kind owns the field, so hp belongs to beast and
    // wings to dragon.
    g.kinds.field("hp", &beast::hp);
    g.kinds.field("lives", &beast::lives);
    g.kinds.field("angry", &beast::angry);
    g.kinds.field("name", &beast::name);
    g.kinds.field("wings", &dragon::wings);
    RoomDef r;
    r.name = "r";
    g.add_room(r);
    g.start(0);
    dragon* d = g.create<dragon>(0, 0, "Instances");
    const KindId kd = g.kinds.id_of<dragon>(), kb = g.kinds.id_of<beast>();

    const FieldDesc* hp = g.kinds.find_field(kd, "hp");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp, g.kinds.find_field(kb, "hp"));  // the parent's own field
    // Lookup climbs from a kind to its parent and never goes down, so beast doesn't see a field of
    // dragon.
    EXPECT_EQ(g.kinds.find_field(kb, "wings"), nullptr);
    EXPECT_EQ(g.kinds.find_field(kd, "nothing"), nullptr);
    EXPECT_EQ(hp->get(*d).real(), 10);

    // One write through a descriptor: the value given, the value expected back after conversion to
    // the field's type, and that type.
    struct Case {
        const char* field;
        Value in;
        Value out;
        FieldType type;
    };
    const Case cases[] = {
        {"hp", Value(2.5), Value(2.5), FieldType::real},
        {"lives", Value(2.9), Value(2.0), FieldType::integer},  // whole numbers drop the fraction
        {"angry", Value(0.7), Value(1.0), FieldType::boolean},  // above 0.5 reads as true
        {"angry", Value(0.5), Value(0.0), FieldType::boolean},
        {"name", Value("Smaug"), Value("Smaug"), FieldType::text},
        {"wings", Value("4"), Value(4.0), FieldType::real},     // a text reads as its number
    };
    // The cases share one dragon and run in order, so angry goes to true at 0.7 and back to false
    // at 0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldDesc* f = g.kinds.find_field(kd, c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type, c.type);
        f->set(*d, c.in);
        EXPECT_EQ(f->get(*d), c.out);
    }
    // Reads the members directly, to show that set() wrote to the object itself and not to a copy
    // kept by name.
    EXPECT_EQ(d->lives, 2);
    EXPECT_FALSE(d->angry);
    EXPECT_EQ(d->name, "Smaug");
}

// ---- countdown timers ----

class timed : public Instance {
public:
    std::vector<std::pair<int, int64_t>> fired;  // (timer, frame)
    int rearm = -1;                               // re-arms timer 2 with this many frames
    bool die_on_first = false;
    void on_alarm(int n) override {
        fired.push_back({n, game().frame_number()});
        game().state<Log>().v.push_back("alarm" + std::to_string(n));
        // The timer must already be cleared when the handler is called, or the value written here
        // would be lost afterwards.
        if (n == 2 && rearm > 0) alarm[2] = rearm;
        if (die_on_first) instance_destroy();
    }
};

TEST(InstancesAlarms, PositiveTimersFireAtZeroAndZeroOrMinusOneNever) {
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<timed>("timed");
    RoomDef r;
    r.name = "r";
    g.add_room(r);
    g.start(0);
    struct Case {
        int start;
        std::vector<int64_t> frames;
    };
    // Twelve frames outlast the longest start, 5, so an empty list means the timer never fired
    // rather than that it had not fired yet.
    const Case cases[] = {{1, {1}}, {5, {5}}, {0, {}}, {-1, {}}, {-7, {}}};
    std::vector<timed*> inst;
    for (const Case& c : cases) {
        timed* t = g.create<timed>(0, 0, "Instances");
        t->alarm[4] = c.start;
        inst.push_back(t);
    }
    h.frames(12);
    for (size_t k = 0; k < inst.size(); ++k) {
        SCOPED_TRACE("start " + std::to_string(cases[k].start));
        std::vector<int64_t> got;
        for (auto [n, frame] : inst[k]->fired) {
            EXPECT_EQ(n, 4);
            got.push_back(frame);
        }
        EXPECT_EQ(got, cases[k].frames);
        // A timer that has fired rests at -1. One started at zero or below isn't counted down, so
        // 0 stays 0 and -7 stays -7.
        EXPECT_EQ(inst[k]->alarm[4], cases[k].start > 0 ? -1 : cases[k].start);
    }
}

TEST(InstancesAlarms, AHandlerReArmsItsOwnTimerAndTimersFireInNumberOrder) {
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<timed>("timed");
    RoomDef r;
    r.name = "r";
    g.add_room(r);
    g.start(0);
    timed* t = g.create<timed>(0, 0, "Instances");
    t->rearm = 3;
    t->alarm[2] = 3;
    t->alarm[0] = 6;
    t->alarm[11] = 6;
    h.frames(10);
    // Timer 2 fires at 3, is re-armed with 3, and so fires again at 6 and 9. In frame 6 three
    // timers are due and run as 0, 2, 11, whatever order they were set in.
    EXPECT_EQ(t->fired, (std::vector<std::pair<int, int64_t>>{{2, 3}, {0, 6}, {2, 6}, {11, 6}, {2, 9}}));
    // Re-armed with 3 in frame 9 and counted down once in frame 10. The frame that re-arms it
    // doesn't count.
    EXPECT_EQ(t->alarm[2], 2);

    // A handler that removes its instance stops the timers that would fire after it.
    g.state<Log>().v.clear();
    timed* d = g.create<timed>(0, 0, "Instances");
    d->die_on_first = true;
    d->alarm[1] = 1;
    d->alarm[3] = 1;
    h.frames(1);
    // The older instance is still alive, but its timer 2 only drops from 2 to 1 in this frame, so
    // it adds nothing to the log.
    EXPECT_EQ(g.state<Log>().v, (std::vector<std::string>{"alarm1"}));
}

}  // namespace
}  // namespace vk
