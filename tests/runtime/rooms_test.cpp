// Rooms of the runtime core: rooms set aside and resumed, persistent instances, room restart,
// game restart, room configuration and the end-of-frame room change.
#include <gtest/gtest.h>

#include "harness.hpp"

namespace vk {
namespace {

struct Log {
    std::vector<std::string> v;
    int creates = 0, room_starts = 0, room_ends = 0, clean_ups = 0;
};

// Counts its lifecycle operations in the game's log.
class actor : public Instance {
public:
    double charge = 0;
    int alarm_hits = 0;
    Log& log() { return game().state<Log>(); }
    void create() override {
        ++log().creates;
        charge = 1;
    }
    void room_start() override { ++log().room_starts; }
    void room_end() override { ++log().room_ends; }
    void clean_up() override { ++log().clean_ups; }
    void on_alarm(int) override { ++alarm_hits; }
};
class keeper : public actor {
public:
    keeper() { persistent = true; }
};
// A persistent kind that removes a newcomer of its own kind when one already exists.
class only_keeper : public actor {
public:
    only_keeper() { persistent = true; }
    void create() override {
        actor::create();
        for (Instance* i : game().all(kind()))
            if (i != this) {
                instance_destroy();
                return;
            }
    }
};
class marker : public Instance {};

PlacedInstance place(const std::string& kind, double x, double y, int config = -1) {
    PlacedInstance p;
    p.kind = kind;
    p.x = x;
    p.y = y;
    p.config = config;
    return p;
}

RoomDef room(const std::string& name, std::vector<PlacedInstance> placed, bool set_aside = false) {
    RoomDef r;
    r.name = name;
    r.layers = {{"Walls", 300}, {"Instances", 0}};
    r.instances = std::move(placed);
    r.set_aside = set_aside;
    return r;
}

struct Fixture {
    test::Harness h;
    Game& g = h.g();
    Fixture() {
        g.kinds.add<actor>("actor");
        g.kinds.add<keeper, actor>("keeper");
        g.kinds.add<only_keeper, actor>("only_keeper");
        g.kinds.add<marker>("marker");
    }
    Log& log() { return g.state<Log>(); }
    void go(const std::string& r) {
        g.goto_room(r);
        h.frames(1);
        ASSERT_EQ(g.room_name(), r);
    }
};

TEST(RoomsSetAside, ARoomLeftAndResumedIsAsItWasLeft) {
    Fixture f;
    Game& g = f.g;
    g.add_room(room("aside", {place("actor", 100, 200), place("actor", 300, 400)}, true));
    g.add_room(room("other", {place("marker", 0, 0)}));
    g.start(0);
    auto placed = g.all<actor>();
    ASSERT_EQ(placed.size(), 2u);
    actor* a = placed[0];
    Handle ha = a->handle(), hb = placed[1]->handle();
    a->x = 123;
    a->charge = 7;
    a->alarm[0] = 10;
    g.destroy(placed[1]);
    actor* extra = g.create<actor>(5, 5, "Walls");
    Handle he = extra->handle();
    f.h.frames(2);  // the timer stands at 8
    ASSERT_EQ(a->alarm[0], 8);
    const int creates = f.log().creates, starts = f.log().room_starts;

    f.go("other");
    EXPECT_EQ(g.count<actor>(), 0);
    EXPECT_EQ(g.get(ha), nullptr);  // away: its handle reads as none
    EXPECT_TRUE(g.room_is_set_aside(g.room_id("aside")));
    f.h.frames(20);  // its timers do not run while it is away

    f.go("aside");
    EXPECT_EQ(g.get(ha), a);
    EXPECT_EQ(g.get(hb), nullptr);
    EXPECT_EQ(g.get(he), extra);
    EXPECT_EQ(g.all<actor>(), (std::vector<actor*>{a, extra}));
    EXPECT_EQ(a->x, 123);
    EXPECT_EQ(a->y, 200);
    EXPECT_EQ(a->charge, 7);
    EXPECT_EQ(a->alarm[0], 7);  // it counted in the frame that left the room, then stood still
    EXPECT_EQ(extra->layer, g.find_layer("Walls"));
    EXPECT_EQ(f.log().creates, creates);          // no create runs again
    EXPECT_EQ(f.log().room_starts, starts + 2);   // room start runs again for both
    EXPECT_EQ(g.count<marker>(), 0);
    f.h.frames(6);
    EXPECT_EQ(a->alarm_hits, 0);
    f.h.frames(1);
    EXPECT_EQ(a->alarm_hits, 1);
}

TEST(RoomsSetAside, RestartingASetAsideRoomStartsItFresh) {
    Fixture f;
    Game& g = f.g;
    g.add_room(room("aside", {place("actor", 100, 200)}, true));
    g.start(0);
    actor* a = g.first<actor>();
    Handle ha = a->handle();
    a->x = 999;
    g.create<actor>(0, 0, "Instances");
    g.restart_room();
    f.h.frames(1);
    ASSERT_EQ(g.count<actor>(), 1);
    EXPECT_EQ(g.get(ha), nullptr);
    EXPECT_EQ(g.first<actor>()->x, 100);
}

TEST(RoomsPersistent, PersistentInstancesSurviveRoomChangesWithRoomEndAndRoomStart) {
    Fixture f;
    Game& g = f.g;
    g.add_room(room("a", {place("actor", 0, 0)}));
    g.add_room(room("b", {place("actor", 0, 0)}));
    g.start(0);
    keeper* k = g.create<keeper>(10, 20, "Walls");
    k->depth = 300;
    Handle hk = k->handle();
    const int ends = f.log().room_ends, starts = f.log().room_starts;
    f.go("b");
    EXPECT_EQ(g.get(hk), k);
    EXPECT_EQ(g.count<keeper>(), 1);
    EXPECT_EQ(g.count<actor>(), 2);        // b's placed actor and the keeper
    EXPECT_EQ(f.log().room_ends, ends + 2);      // a's actor and the keeper
    EXPECT_EQ(f.log().room_starts, starts + 2);  // b's actor and the keeper
    EXPECT_EQ(k->layer, -1);               // off the old room's layers, at the depth it had
    EXPECT_EQ(k->depth, 300);
    EXPECT_EQ(k->x, 10);
    f.go("a");
    EXPECT_EQ(g.get(hk), k);
    EXPECT_EQ(g.count<keeper>(), 1);
}

// A persistent kind placed in a room is created again each time that room is entered: the core
// does not know it is already there. A kind that must stay single removes its own duplicate.
TEST(RoomsPersistent, APlacedPersistentKindIsCreatedAgainUnlessItRemovesItsDuplicate) {
    Fixture f;
    Game& g = f.g;
    g.add_room(room("a", {place("keeper", 0, 0), place("only_keeper", 0, 0)}));
    g.add_room(room("b", {}));
    g.start(0);
    only_keeper* first = g.first<only_keeper>();
    f.go("b");
    f.go("a");
    EXPECT_EQ(g.count<keeper>(), 2);
    EXPECT_EQ(g.count<only_keeper>(), 1);
    EXPECT_EQ(g.first<only_keeper>(), first);
    f.go("b");
    f.go("a");
    EXPECT_EQ(g.count<keeper>(), 3);
    EXPECT_EQ(g.count<only_keeper>(), 1);
}

TEST(RoomsRestart, RestartRecreatesPlacedInstancesAndKeepsPersistentOnes) {
    Fixture f;
    Game& g = f.g;
    int configured = 0;
    g.set_room_config(4, [&](Instance& i) {
        ++configured;
        static_cast<actor&>(i).charge = 50;
    });
    g.add_room(room("a", {place("actor", 10, 10, 4), place("actor", 20, 20)}));
    g.start(0);
    ASSERT_EQ(configured, 1);
    keeper* k = g.create<keeper>(0, 0, "Instances");
    Handle hk = k->handle();
    std::vector<actor*> before = g.all<actor>();
    Handle h0 = before[0]->handle();
    before[0]->x = 500;
    g.create<actor>(1, 1, "Instances");
    const int creates = f.log().creates;
    g.restart_room();
    f.h.frames(1);
    EXPECT_EQ(g.get(h0), nullptr);
    EXPECT_EQ(g.get(hk), k);
    EXPECT_EQ(g.count<actor>(), 3);  // two placed and the keeper; the extra one is gone
    EXPECT_EQ(f.log().creates, creates + 2);
    EXPECT_EQ(configured, 2);        // configuration runs again on restart
    std::vector<actor*> after = g.all<actor>();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], k);          // oldest first
    EXPECT_EQ(after[1]->x, 10);
    EXPECT_EQ(after[1]->charge, 50);
    EXPECT_EQ(after[2]->charge, 1);
}

TEST(RoomsGameRestart, EverythingGoesAndTheFirstRoomStartsAgain) {
    Fixture f;
    Game& g = f.g;
    g.add_room(room("first", {place("actor", 1, 1)}));
    g.add_room(room("aside", {place("actor", 2, 2)}, true));
    g.start(0);
    keeper* k = g.create<keeper>(0, 0, "Instances");
    Handle hk = k->handle();
    f.go("aside");
    Handle ha = g.all<actor>().back()->handle();
    f.go("first");
    const int clean_ups = f.log().clean_ups;
    g.game_restart();
    EXPECT_EQ(g.room_name(), "first");
    EXPECT_EQ(g.get(hk), nullptr);
    EXPECT_EQ(g.count<keeper>(), 0);
    EXPECT_EQ(g.count<actor>(), 1);
    // The first room's actor and the keeper, and the set-aside room's actor, left memory.
    EXPECT_EQ(f.log().clean_ups, clean_ups + 3);
    EXPECT_FALSE(g.room_is_set_aside(g.room_id("aside")));
    f.go("aside");
    EXPECT_EQ(g.get(ha), nullptr);
    ASSERT_EQ(g.count<actor>(), 1);
    EXPECT_EQ(g.first<actor>()->x, 2);  // a fresh room, not the kept one
}

// room_end and clean_up that create instances while everything is being removed.
TEST(RoomsGameRestart, InstancesCreatedWhileLeavingDoNotBreakTheRestart) {
    struct spawner_at_end : actor {
        void room_end() override {
            actor::room_end();
            for (int k = 0; k < 40; ++k) game().create<marker>(0, 0, "Instances");
        }
        void clean_up() override {
            actor::clean_up();
            for (int k = 0; k < 40; ++k) game().create<marker>(0, 0, "Instances");
        }
    };
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<actor>("actor");
    g.kinds.add<spawner_at_end, actor>("spawner_at_end");
    g.kinds.add<marker>("marker");
    // Two of them: the first one's creations move the instance list while the second is ahead.
    g.add_room(room("first", {place("spawner_at_end", 0, 0), place("spawner_at_end", 0, 0)}));
    g.start(0);
    g.game_restart();
    EXPECT_EQ(g.count<marker>(), 0);
    EXPECT_EQ(g.count<spawner_at_end>(), 2);
    EXPECT_EQ(g.state<Log>().room_ends, 2);
    g.restart_room();
    h.frames(1);
    EXPECT_EQ(g.count<marker>(), 0);
}

// ---- room configuration ----

class configured : public Instance {
public:
    double power = 0;
    double power_at_config = -1;
    double power_at_first_step = -1;
    void create() override {
        power = 1;
        game().state<Log>().v.push_back("create " + format_real(x));
    }
    void room_start() override { game().state<Log>().v.push_back("room start " + format_real(x)); }
    void step() override {
        if (power_at_first_step < 0) power_at_first_step = power;
    }
};
class self_removing : public Instance {
public:
    void create() override { instance_destroy(); }
};

TEST(RoomsConfig, ConfigurationRunsAfterCreateBeforeTheFirstStepAndARoomsOwnEntryWins) {
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<configured>("configured");
    g.kinds.add<self_removing>("self_removing");
    auto log = [&g](const std::string& s) { g.state<Log>().v.push_back(s); };
    g.set_room_config(0, [&](Instance& i) {
        auto& c = static_cast<configured&>(i);
        c.power_at_config = c.power;
        c.power = 5;
        log("shared 0 " + format_real(i.x));
    });
    g.set_room_config("r", 1, [&](Instance& i) {
        static_cast<configured&>(i).power *= 3;  // relative to what create gave
        log("r's 1 " + format_real(i.x));
    });
    g.set_room_config(1, [&](Instance& i) { log("shared 1 " + format_real(i.x)); });
    g.set_room_config(2, [&](Instance&) { log("never: its instance removed itself"); });
    g.set_room_code("r", [&](Game&) { log("room code"); });
    g.add_room(room("r", {place("configured", 1, 0, 0), place("configured", 2, 0, 1), place("configured", 3, 0),
                          place("self_removing", 4, 0, 2)}));
    g.add_room(room("s", {place("configured", 9, 0, 1)}));
    g.start(0);
    std::vector<std::string> want = {"create 1", "shared 0 1", "create 2", "r's 1 2", "create 3",
                                     "room code", "room start 1", "room start 2", "room start 3"};
    EXPECT_EQ(g.state<Log>().v, want);
    auto c = g.all<configured>();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0]->power_at_config, 1);
    EXPECT_EQ(c[0]->config, 0);
    EXPECT_EQ(c[1]->config, 1);
    EXPECT_EQ(c[2]->config, -1);
    h.frames(1);
    EXPECT_EQ(c[0]->power_at_first_step, 5);
    EXPECT_EQ(c[1]->power_at_first_step, 3);
    EXPECT_EQ(c[2]->power_at_first_step, 1);

    // Another room with entry 1 takes the shared entry.
    g.state<Log>().v.clear();
    g.goto_room("s");
    h.frames(1);
    EXPECT_EQ(g.state<Log>().v, (std::vector<std::string>{"create 9", "shared 1 9", "room start 9"}));
}

TEST(RoomsChange, TheRoomChangesAtTheEndOfTheFrameAndTheLastAskWins) {
    struct asker : Instance {
        std::vector<std::string> seen;
        void step() override {
            if (game().frame_number() == 1) {
                game().goto_room("b");
                game().goto_room("c");
            }
        }
        void end_step() override { seen.push_back(game().room_name()); }
    };
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<asker>("asker");
    g.add_room(room("a", {}));
    g.add_room(room("b", {}));
    g.add_room(room("c", {}));
    g.start(0);
    auto* k = g.create<asker>(0, 0, "Instances");
    k->persistent = true;
    h.frames(1);
    EXPECT_EQ(k->seen, (std::vector<std::string>{"a"}));  // the rest of the frame ran in a
    EXPECT_EQ(g.room_name(), "c");
    EXPECT_FALSE(g.room_change_pending());
    g.goto_room("no such room");  // ignored, with a log line
    h.frames(1);
    EXPECT_EQ(g.room_name(), "c");
}

}  // namespace
}  // namespace vk
