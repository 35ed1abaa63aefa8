// What keeps a frame's cost to what the view and the busy instances hold: the per-kind operation
// lists, the kept boxes, the view's culling of plain drawings and sprites found by name without a
// hash. Each must leave what the frame does exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"

namespace vk {
namespace {

struct Log {
    std::vector<std::string> v;
};

class plain_block : public Instance {};
class own_drawer : public Instance {
public:
    void draw() override { game().draw().text(x, y, "own"); }
};
class gui_teller : public Instance {
public:
    void draw_gui() override { game().state<Log>().v.push_back("gui " + std::to_string(static_cast<int>(x))); }
};
class late_stepper : public Instance {
public:
    void step() override { game().state<Log>().v.push_back("step " + std::to_string(static_cast<int>(x))); }
};
class spawner : public Instance {
public:
    void begin_step() override {
        if (!made_in_begin) made_in_begin = game().create<late_stepper>(1, 0, "Instances");
    }
    void step() override {
        game().state<Log>().v.push_back("spawner step");
        if (!made_in_step) made_in_step = game().create<late_stepper>(2, 0, "Instances");
    }
    Instance* made_in_begin = nullptr;
    Instance* made_in_step = nullptr;
};
class toucher : public Instance {
public:
    void touch(plain_block&) { game().state<Log>().v.push_back("touch"); }
};

static_assert(kind_ops_of<plain_block>() == 0, "a kind with nothing of its own has no operations");
static_assert(kind_ops_of<own_drawer>() == kind_ops::draw);
static_assert(kind_ops_of<gui_teller>() == kind_ops::gui);
static_assert(kind_ops_of<spawner>() == (kind_ops::begin_step | kind_ops::step));

SpriteDef square(const std::string& name, int size) {
    SpriteDef d;
    d.name = name;
    d.width = d.height = size;
    d.paint = [](Canvas& c, int) { c.fill(rgba(255, 255, 255)); };
    return d;
}

struct FrameCost : ::testing::Test {
    test::Harness h;
    Game& g = *h.game;
    SpriteId near_s = no_sprite, far_s = no_sprite, edge_s = no_sprite, gui_s = no_sprite;
    void SetUp() override {
        near_s = g.sprites.add(square("spr_near", 60));
        far_s = g.sprites.add(square("spr_far", 60));
        edge_s = g.sprites.add(square("spr_edge", 60));
        gui_s = g.sprites.add(square("spr_gui", 60));
        g.kinds.add<plain_block>("plain_block");
        g.kinds.add<own_drawer>("own_drawer");
        g.kinds.add<gui_teller>("gui_teller");
        g.kinds.add<late_stepper>("late_stepper");
        g.kinds.add<spawner>("spawner");
        g.kinds.add<toucher>("toucher");
        RoomDef r;
        r.name = "big";
        r.width = 6000;
        r.height = 6000;
        r.layers = {{"Instances", 0}};
        g.add_room(r);
        g.start(g.room_id("big"));
    }
    std::vector<std::string> world_sprites() {
        g.draw().record(true);
        g.draw().clear_records();
        g.frame(true);
        std::vector<std::string> out;
        for (const auto& rec : g.draw().records())
            if (!rec.gui) out.push_back(rec.kind == DrawCall::text ? "text " + rec.name : rec.name);
        g.draw().record(false);
        return out;
    }
};

TEST_F(FrameCost, PlainDrawingsOutsideTheViewAreLeftOutAndOwnDrawingsAndGuiDrawsStay) {
    g.create<plain_block>(100, 100, "Instances")->sprite_index = near_s;
    g.create<plain_block>(3000, 3000, "Instances")->sprite_index = far_s;
    // Outside the view by less than the margin: still drawn, for effects that sample around it.
    g.create<plain_block>(1920 + 100, 200, "Instances")->sprite_index = edge_s;
    g.create<own_drawer>(3000, 3000, "Instances");
    auto* teller = g.create<gui_teller>(5000, 4000, "Instances");
    teller->sprite_index = gui_s;
    g.view() = View{};
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"spr_near", "spr_edge", "text own"}));
    EXPECT_EQ(g.state<Log>().v, std::vector<std::string>{"gui 5000"}) << "the GUI draw runs off the view too";
    // The view moves: what it reaches now is drawn, what it left is not.
    g.view().x = 2500;
    g.view().y = 2500;
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"spr_far", "text own"}));
    g.view().x = 3500;
    g.view().y = 3500;
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"text own", "spr_gui"}));
    // A turned or disabled view shows what it shows without culling.
    g.view().angle = 10;
    EXPECT_EQ(world_sprites().size(), 5u);
    g.view().angle = 0;
    g.view().enabled = false;
    EXPECT_EQ(world_sprites().size(), 5u);
}

TEST_F(FrameCost, TheDrawOrderFollowsDepthChangesBetweenFrames) {
    auto* a = g.create<plain_block>(100, 100, "Instances");
    a->sprite_index = near_s;
    auto* b = g.create<plain_block>(200, 100, "Instances");
    b->sprite_index = far_s;
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"spr_near", "spr_far"}));
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"spr_near", "spr_far"}));
    a->depth = -5;  // in front now
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"spr_far", "spr_near"}));
    b->depth = -5;  // equal depth: creation order
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"spr_near", "spr_far"}));
    b->visible = false;
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"spr_near"}));
    b->visible = true;
    a->instance_destroy();
    EXPECT_EQ(world_sprites(), (std::vector<std::string>{"spr_far"}));
}

TEST_F(FrameCost, OnlyKindsWithAnOperationAreCalledAndNewcomersJoinTheNextPhase) {
    g.create<plain_block>(0, 600, "Instances")->sprite_index = near_s;
    for (int k = 1; k < 50; ++k) g.create<plain_block>(k * 60.0, 600, "Instances");
    auto* s = g.create<spawner>(0, 0, "Instances");
    g.frame(false);
    // Made in begin step: steps in the same frame after the spawner; made in step: not yet.
    EXPECT_EQ(g.state<Log>().v, (std::vector<std::string>{"spawner step", "step 1"}));
    g.state<Log>().v.clear();
    g.frame(false);
    EXPECT_EQ(g.state<Log>().v, (std::vector<std::string>{"spawner step", "step 1", "step 2"}));
    // Removed ones leave the lists; a collision operation registered after the instances exist
    // runs from the next frame.
    g.state<Log>().v.clear();
    s->made_in_begin->instance_destroy();
    g.kinds.on_collision<toucher, plain_block>(&toucher::touch);
    auto* t = g.create<toucher>(10, 610, "Instances");
    t->sprite_index = near_s;
    g.frame(false);
    EXPECT_EQ(g.state<Log>().v, (std::vector<std::string>{"spawner step", "step 2", "touch"}));
}

TEST_F(FrameCost, KeptBoxesFollowEveryChangeThatMovesThem) {
    SpriteId mask = g.sprites.add(square("spr_mask", 20));
    auto* i = g.create<plain_block>(100, 100, "Instances");
    i->sprite_index = near_s;
    // The box a new instance with the same fields computes afresh.
    auto fresh = [&](bool draw) {
        auto* f = g.create<plain_block>(i->x, i->y, "Instances");
        f->sprite_index = i->sprite_index.get();
        f->mask_index = i->mask_index.get();
        f->image_xscale = i->image_xscale.get();
        f->image_yscale = i->image_yscale.get();
        f->image_angle = i->image_angle.get();
        Instance::Box b = draw ? f->draw_box() : f->bbox();
        f->instance_destroy();
        return b;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"moved", [&] { i->x += 7.5; }},
        {"moved down", [&] { i->y = 333; }},
        {"turned", [&] { i->image_angle = 30; }},
        {"scaled", [&] { i->image_xscale = -2; }},
        {"sprite", [&] { i->sprite_index = far_s; }},
        {"mask", [&] { i->mask_index = mask; }},
        {"mask quietly", [&] { i->mask_index.set_quietly(no_sprite); }},
        {"sprite reshaped", [&] { g.sprites.get_mut(far_s).width = 90; }},
        {"origin moved", [&] { g.sprites.get_mut(far_s).xorigin = 45; }},
    };
    for (const Change& c : changes) {
        (void)i->bbox();
        (void)i->draw_box();
        c.apply();
        const Instance::Box want = fresh(false), got = i->bbox();
        EXPECT_EQ(got.left, want.left) << c.what;
        EXPECT_EQ(got.top, want.top) << c.what;
        EXPECT_EQ(got.right, want.right) << c.what;
        EXPECT_EQ(got.bottom, want.bottom) << c.what;
        const Instance::Box dw = fresh(true), dg = i->draw_box();
        EXPECT_EQ(dg.left, dw.left) << c.what;
        EXPECT_EQ(dg.right, dw.right) << c.what;
        EXPECT_EQ(dg.top, dw.top) << c.what;
        EXPECT_EQ(dg.bottom, dw.bottom) << c.what;
    }
    // Unturned, the draw box is the image: origin 45, width 90, scale -2 about x.
    i->image_angle = 0;
    EXPECT_EQ(i->draw_box().left, i->x - 90);
    EXPECT_EQ(i->draw_box().right, i->x + 90);
}

TEST_F(FrameCost, SpritesFoundByAnAddressAreCheckedByTheirText) {
    char name[16];
    std::strcpy(name, "spr_near");
    EXPECT_EQ(g.sprites.find(static_cast<const char*>(name)), near_s);
    EXPECT_EQ(g.sprites.find(static_cast<const char*>(name)), near_s);
    std::strcpy(name, "spr_far");  // the same address now names another sprite
    EXPECT_EQ(g.sprites.find(static_cast<const char*>(name)), far_s);
    std::strcpy(name, "spr_none");
    EXPECT_EQ(g.sprites.find(static_cast<const char*>(name)), no_sprite);
    EXPECT_EQ(g.sprites.find("spr_edge"), edge_s);
    // A sprite added under a known name is the one found from then on.
    const SpriteId again = g.sprites.add(square("spr_edge", 10));
    EXPECT_EQ(g.sprites.find("spr_edge"), again);
    EXPECT_EQ(g.sprites.find(std::string("spr_edge")), again);
}

}  // namespace
}  // namespace vk
