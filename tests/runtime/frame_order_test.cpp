/*
 * Runs whole frames over instances that log their operations, then compares the log with the
 * expected order. The log is a Recorder held as the game's shared state, so it is emptied after
 * set-up and before the frames being judged. One test pins the order of phases and of instances
 * within them, the other which undrawn catch-up frames turn into drawn ones.
 */
#include <gtest/gtest.h>

#include "harness.hpp"

namespace vk {
namespace {

struct Recorder {
    std::vector<std::string> calls;
};

class probe : public Instance {
public:
    // Assigned after create() has already run, so the create note carries no tag. Clearing the log
    // before the checked frames keeps that entry out.
    std::string tag;
    void note(const std::string& what) { game().state<Recorder>().calls.push_back(tag + ":" + what); }
    void create() override { note("create"); }
    void begin_step() override { note("begin"); }
    void on_alarm(int n) override { note("alarm" + std::to_string(n)); }
    void step() override { note("step"); }
    void end_step() override { note("end"); }
    void draw() override { note("draw"); }
    void draw_gui_begin() override { note("guib"); }
    void draw_gui() override { note("gui"); }
    void draw_gui_end() override { note("guie"); }
    void room_start() override { note("roomstart"); }
};

TEST(FrameOrder, PhasesRunInOrderForEveryInstance) {
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<probe>("probe");
    RoomDef r;
    r.name = "r";
    g.add_room(r);
    g.start(0);
    auto* a = g.create<probe>(0, 0, "Instances");
    a->tag = "a";
    auto* b = g.create<probe>(0, 0, "Instances");
    b->tag = "b";
    b->depth = 10;  // deeper: drawn first
    a->alarm[3] = 1;
    g.state<Recorder>().calls.clear();
    h.frames(1, true);
    // Update phases follow creation order, a then b. The drawing phases, GUI included, follow
    // depth, so b at depth 10 comes first.
    std::vector<std::string> want = {"a:begin", "b:begin", "a:alarm3", "a:step", "b:step", "a:end", "b:end",
                                     "b:draw",  "a:draw",  "b:guib",   "a:guib", "b:gui",  "a:gui", "b:guie",
                                     "a:guie"};
    EXPECT_EQ(g.state<Recorder>().calls, want);
}

// A stalled window catches up on frames it does not draw; one that brings a press or a release is
// drawn, so an interface that reads its buttons while drawing never misses one.
TEST(FrameOrder, CatchUpFramesAreDrawnWhenTheyBringInput) {
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<probe>("probe");
    RoomDef r;
    r.name = "r";
    g.add_room(r);
    g.start(0);
    g.create<probe>(0, 0, "Instances")->tag = "p";
    // Eight frames run, so offsets 2 and 5 leave undrawn frames before, between and after the two
    // events.
    const int press = h.next_frame() + 2, release = press + 3;
    h.input->add({press, ScriptedInput::Event::mouse_down, 1});
    h.input->add({release, ScriptedInput::Event::mouse_up, 1});
    std::vector<int> drawn;
    for (int k = 0; k < 8; ++k) {
        g.state<Recorder>().calls.clear();
        g.frame_drawn_on_input();
        for (const std::string& c : g.state<Recorder>().calls)
            if (c == "p:gui") drawn.push_back(static_cast<int>(g.frame_number()));
    }
    EXPECT_EQ(drawn, (std::vector<int>{press, release}));
}

}  // namespace
}  // namespace vk
