// The difficulty objects in rooms: the display's frame, the selection, the switch and the marker.
#include <gtest/gtest.h>

#include "core/difficulty_objects.hpp"
#include "player/difficulty_shower.hpp"
#include "core/globals.hpp"
#include "core/services.hpp"
#include "harness.hpp"

namespace vk {
namespace {

// Stands for the player when the setup has registered no kind of that name. It starts without a
// sprite, so it has no body to touch anything with until a test assigns one.
class toucher : public Instance {
public:
    toucher() { sprite_index = no_sprite; }
};
class squid : public Instance {
public:
    double difficulty_multi = 1;
};

// One running room with the setup applied but without the player part. The kinds have to exist
// before the tests create them by name, so the constructor registers them ahead of starting the
// room.
struct DiffRoom {
    test::Harness h;
    Game& g = h.g();
    DiffRoom() {
        SetupOptions o;
        o.player = false;
        setup_game(g, o);
        // The names are looked up first, so a kind that the setup has already registered stays in
        // use and is not added twice.
        if (g.kinds.find("player") == no_kind) g.kinds.add<toucher>("player");
        if (g.kinds.find("ai_general") == no_kind) {
            g.kinds.add<squid>("ai_general");
            // The field is registered by name as well, because the switch test reads and writes
            // the multiplier through its field description and not through the C++ type.
            g.kinds.field<squid>("difficulty_multi", &squid::difficulty_multi);
        }
        RoomDef r;
        r.name = "diff_room";
        r.layers = {{"Instances", 0}};
        g.add_room(r);
        g.start(g.room_id("diff_room"));
    }
    Globals& gl() { return g.state<Globals>(); }
};

// Each of the eight combinations gets a fresh world, so no frame or blend is left from the one
// before. Automatic with difficulty 2, for example, must show frame 4 * 1 + 2 = 6, and the highest
// is 4 + 3 = 7, which fits the sprite's eight frames.
TEST(DifficultyObjects, TheDisplayShowsFourTimesAutoPlusTheDifficulty) {
    for (bool automatic : {false, true})
        for (int d = 0; d < 4; ++d) {
            DiffRoom w;
            auto* s = w.g.create<difficulty_shower>(0, 0, "Instances");
            EXPECT_EQ(s->image_blend, 0xFFFFFFu);
            w.gl().save_auto_difficulty = automatic;
            w.gl().save_difficulty = d;
            w.h.frames(1);
            EXPECT_EQ(s->image_index, 4 * automatic + d);
            EXPECT_EQ(s->image_blend, 0x0000FFu);  // red, a frame after creation
            EXPECT_TRUE(s->solid);
        }
    DiffRoom w;
    auto* s = w.g.create<difficulty_shower>(0, 0, "Instances");
    const SpriteDef& d = w.g.sprites.get(s->sprite_index);
    EXPECT_EQ(d.width, 120);
    EXPECT_EQ(d.height, 240);
    EXPECT_EQ(d.frames, 8);
}

TEST(DifficultyObjects, TheSelectionWrapsAndSetsTheDifficulty) {
    struct Case {
        std::vector<int> keys;
        int selected;
    };
    // The selection starts at 0 and has four options. W twice goes 0, 3, 2, while S, G, S, S goes
    // 1, 2, 3 and wraps to 0, so T and G act as up and down too.
    const Case cases[] = {{{vkey::up}, 3}, {{'W', 'W'}, 2}, {{'T'}, 3}, {{vkey::down}, 1},
                          {{'S', 'G', 'S', 'S'}, 0}, {{vkey::up, vkey::down}, 0}};
    for (const Case& c : cases) {
        DiffRoom w;
        auto* sel = w.g.create<difficulty_selection>(0, 0, "Instances");
        for (int key : c.keys) {
            w.h.input->key_down(w.h.next_frame(), key);
            // The release lands one frame after the press, and both frames are run before the next
            // key. Without it a repeated key, as in W, W, would stay held and give no second
            // press.
            w.h.input->key_up(w.h.next_frame() + 1, key);
            w.h.frames(2);
        }
        EXPECT_EQ(sel->selected_option, c.selected);
        w.h.input->key_down(w.h.next_frame(), vkey::enter);
        w.h.frames(1);
        EXPECT_EQ(w.gl().save_difficulty, c.selected);
    }
}

TEST(DifficultyObjects, TheSwitchDoublesSquidsMultiplierOncePerLife) {
    DiffRoom w;
    auto* sw = w.g.create<difficulty_switch>(300, 300, "Instances");
    Instance* ai = w.g.create_by_name("ai_general", 0, 0, "Instances");
    const FieldDesc* multi = w.g.kinds.find_field(ai->kind(), "difficulty_multi");
    multi->set(*ai, Value(0.66));
    w.h.frames(1);
    EXPECT_FALSE(sw->switched);
    Instance* p = w.g.create_by_name("player", 310, 310, "Instances");
    p->sprite_index = sw->sprite_index;  // a body to touch with
    w.h.frames(1);
    EXPECT_TRUE(sw->switched);
    EXPECT_DOUBLE_EQ(multi->get(*ai).real(), 1.32);
    // The two still overlap for these frames. Doubling on each frame of contact would already give
    // 2.64 after the first of them.
    w.h.frames(5);
    EXPECT_DOUBLE_EQ(multi->get(*ai).real(), 1.32);
}

TEST(DifficultyObjects, TheMarkerLooksItsTextUpAndShowsTheMissingKey) {
    DiffRoom w;
    auto* m = w.g.create<big_diff_marker>(0, 0, "Instances");
    m->lloca_key = "no_such_key_here";
    EXPECT_EQ(m->text, "");
    w.h.frames(1);
    EXPECT_EQ(m->text, missing_text("no_such_key_here", w.gl().setting_loca_text));
    // The lookup is replaced after the text was fetched once. The old text must last 59 more
    // frames and change on the 60th, which shows that the marker refreshes at intervals and not
    // each frame.
    services(w.g).loca_text = [](Game&, const std::string& k) { return "<" + k + ">"; };
    w.h.frames(59);
    EXPECT_NE(m->text, "<no_such_key_here>");
    w.h.frames(1);
    EXPECT_EQ(m->text, "<no_such_key_here>");
}

}  // namespace
}  // namespace vk
