// The water run: a styler replaces itself by its counterpart at creation, except in a few rooms.
#include <gtest/gtest.h>

#include "styling/levelstyler_underwater.hpp"
#include "styling_rooms.hpp"

namespace vk {
namespace {

using test::StylingGame;

// Stand-ins for the snail and Squid: only their `underwater` flag matters here.
class fake_player : public Instance {
public:
    // The two fakes share no base class that holds this flag, so each one registers its own copy
    // by name.
    bool underwater = false;
};
class fake_ai : public Instance {
public:
    bool underwater = false;
};

// Gives the fakes the kind names and the field name under which the styler's swap can find them,
// as it cannot know these classes. Call it before the room starts, since the room places them by
// those names.
void register_fakes(Game& g) {
    g.kinds.add<fake_player>("player");
    g.kinds.field<fake_player>("underwater", &fake_player::underwater);
    g.kinds.add<fake_ai>("ai_general");
    g.kinds.field<fake_ai>("underwater", &fake_ai::underwater);
}

TEST(WaterRun, SwapRulesByRoomAndKind) {
    struct Case {
        const char* room;
        const char* placed;
        bool water_run;
        const char* result;  // the kind of the one styler left
        // A swapped styler is known by its place: the replacement stands at x = -10000 on the
        // layer Fx, while an untouched one stays at cell 1, which is 60 px.
        bool swapped;
    };
    const Case cases[] = {
        {"A_01", "levelstyler", true, "levelstyler_underwater", true},
        {"A_01", "levelstyler", false, "levelstyler", false},
        {"A_01", "levelstyler_underwater", true, "levelstyler", true},
        {"A_01", "levelstyler_underwater", false, "levelstyler_underwater", false},
        // Rooms where a plain styler never swaps.
        {"SecretPump", "levelstyler", true, "levelstyler", false},
        {"menu", "levelstyler", true, "levelstyler", false},
        {"main_menu_dark", "levelstyler", true, "levelstyler", false},
        {"EndGameCredits", "levelstyler", true, "levelstyler", false},
        {"disclaimer_photoepilepsy", "levelstyler", true, "levelstyler", false},
        {"disclaimer_playtest", "levelstyler", true, "levelstyler", false},
        {"level_editor", "levelstyler", true, "levelstyler", false},
        {"level_editor_play_mode", "levelstyler", true, "levelstyler", false},
        // The underwater styler keeps only four rooms: an underwater editor level plays dry.
        {"level_editor_play_mode", "levelstyler_underwater", true, "levelstyler", true},
        {"disclaimer_playtest", "levelstyler_underwater", true, "levelstyler", true},
        {"SecretPump", "levelstyler_underwater", true, "levelstyler_underwater", false},
        {"menu", "levelstyler_underwater", true, "levelstyler_underwater", false},
        {"main_menu_dark", "levelstyler_underwater", true, "levelstyler_underwater", false},
        {"EndGameCredits", "levelstyler_underwater", true, "levelstyler_underwater", false},
    };
    for (const Case& c : cases) {
        StylingGame sg;
        // Has to be set before the start, because the swap happens while the styler is being
        // created.
        sg.globals().save_pump_is_inverted = c.water_run;
        RoomDef r = test::styled_room(c.room, 4, 4);
        test::place(r, c.placed, 1, 1);
        sg.start(r);
        std::string where = std::string(c.room) + " " + c.placed;
        // This count includes the derived underwater kind, so 1 also shows that the replaced
        // styler is gone. The exact kind is then checked by name.
        ASSERT_EQ(sg.g().count<levelstyler>(), 1) << where;
        levelstyler* s = sg.styler();
        EXPECT_EQ(sg.g().kinds.info(s->kind()).name, c.result) << where;
        EXPECT_EQ(s->x, c.swapped ? -10000.0 : 60.0) << where;
        EXPECT_EQ(s->underwater, std::string(c.result) == "levelstyler_underwater") << where;
        if (c.swapped) {
            EXPECT_EQ(s->layer, sg.g().find_layer("Fx")) << where;
        }
    }
}

// The replacement is itself a styler created during a water run. Without this rule each one would
// replace itself by the other kind without end. The rule covers both kinds and is not tied to the
// exact value -10000.
TEST(WaterRun, AStylerLeftOfTheRoomNeverSwapsAgain) {
    StylingGame sg;
    sg.globals().save_pump_is_inverted = true;
    sg.start(test::styled_room("A_01", 4, 4));
    sg.g().create<levelstyler>(-10000, 0, "Fx");
    sg.g().create<levelstyler_underwater>(-5000, 0, "Fx");
    // count_exact leaves derived kinds out; a plain count of levelstyler would include the
    // underwater one and give 2.
    EXPECT_EQ(sg.g().count_exact(sg.g().kinds.id_of<levelstyler>()), 1);
    EXPECT_EQ(sg.g().count_exact(sg.g().kinds.id_of<levelstyler_underwater>()), 1);
}

TEST(WaterRun, TheSnailAndSquidCreatedBeforeTheStylerSwimOrWalkWithIt) {
    for (bool to_water : {true, false}) {
        StylingGame sg;
        register_fakes(sg.g());
        sg.globals().save_pump_is_inverted = true;
        // Placed before the styler, each starts in the state the swap must change.
        sg.g().set_room_config(1, [to_water](Instance& i) {
            // The cast gives null for the other kind, so one callback serves both fakes.
            if (auto* p = i.as<fake_player>()) p->underwater = !to_water;
            if (auto* a = i.as<fake_ai>()) a->underwater = !to_water;
        });
        RoomDef r = test::styled_room("A_01", 4, 4);
        test::place(r, "player", 1, 1);
        test::place(r, "ai_general", 2, 1);
        // Only the snail and Squid get the callback; the styler is added afterwards and keeps no
        // config of its own.
        r.instances[0].config = r.instances[1].config = 1;
        test::place(r, to_water ? "levelstyler" : "levelstyler_underwater", 0, 0);
        sg.start(r);
        // Checked before any frame has run: the swap itself must have set both flags during the
        // start.
        EXPECT_EQ(sg.g().first<fake_player>()->underwater, to_water);
        EXPECT_EQ(sg.g().first<fake_ai>()->underwater, to_water);
        sg.h->frames(1);
        EXPECT_EQ(sg.globals().underwater, to_water) << "the styler copies its flag every frame";
    }
}

TEST(WaterRun, TheUnderwaterStyleReadsItsOwnFileAndPalette) {
    StylingGame sg;
    // Both files define the same entry with different values, so reading the wrong one would show
    // up as 9, 9, 9.
    sg.write("Colors/2/Underwater.txt", "Bubbles\nRGB: 1, 2, 3\n");
    sg.write("Colors/2/Normal.txt", "Bubbles\nRGB: 9, 9, 9\n");
    sg.globals().save_pump_is_inverted = true;
    RoomDef r = test::styled_room("A_01", 4, 4);
    test::place(r, "levelstyler", 0, 0);
    sg.start(r);
    levelstyler* s = sg.styler();
    EXPECT_EQ(s->str_load_colors, "Underwater.txt");
    EXPECT_EQ(s->col_bubbles, test::rgb(1, 2, 3));
    // Neither file names this colour, so it comes from the underwater style's built-in palette.
    EXPECT_EQ(s->col_wall_outline, test::rgb(19, 102, 236));
    EXPECT_EQ(s->col_spike_warning, s->col_wall_outline) << "derived from the style's own outline";
    EXPECT_EQ(s->col_traps, test::rgb(69, 132, 255));
    EXPECT_TRUE(s->rythmic_changes_enabled);
    // True straight after the start, without waiting for the first frame to copy the flag.
    EXPECT_TRUE(sg.globals().underwater);
}

}  // namespace
}  // namespace vk
