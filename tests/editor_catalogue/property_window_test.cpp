// The property window's value row: snapping and clamping, the arrows' hold repeat, the bar, the
// texts it shows, toggles, the reset; and the texts of every property in every language.
#include <gtest/gtest.h>

#include <cmath>

#include "../harness.hpp"
#include "core/globals.hpp"
#include "editor_catalogue/catalogue_sprites.hpp"
#include "editor_catalogue/database.hpp"
#include "input/keybindings.hpp"
#include "loca/loca.hpp"

namespace vk {
namespace {

using test::Harness;

// The editor's layout: the box spans x 995 to 1815; the value row's top lies under the title.
constexpr double x1 = 995, x2 = 1815, row_y = 120;
// The bar starts at x 1055 and is 700 px long, with 60 px left free at either end of the box for
// the arrows. A share of 0.37 therefore lies at x 1314.
constexpr double bar_x1 = x1 + 60, bar_w = x2 - x1 - 120;

// The builders below start from this one and switch on just the input they are about; the other
// fields keep their defaults. With no y given the cursor is at 220, inside the row, while at(0, 0)
// puts it left of and above the row, so neither arrow nor bar is under it.
PropertyRowInput at(double x, double y = row_y + 100) {
    PropertyRowInput in;
    in.cursor_x = x;
    in.cursor_y = y;
    return in;
}
// The first frame of a click on the bar: the button is down and has just gone down. Rows with two
// values react to this edge.
PropertyRowInput bar_press(double share) {
    PropertyRowInput in = at(bar_x1 + share * bar_w);
    in.lbutton = in.lbutton_pressed = true;
    return in;
}
// A later frame of the same click: the button is still down but the press edge is gone. Dragging
// along the bar looks like this.
PropertyRowInput bar_hold(double share) {
    PropertyRowInput in = bar_press(share);
    in.lbutton_pressed = false;
    return in;
}
// A tick of the click action's hold repeat. The arrows are driven by the tick, so no mouse button
// is set here.
PropertyRowInput tick_at(double x) {
    PropertyRowInput in = at(x);
    in.click_tick = true;
    return in;
}
// A step by the select input, -1 or 1, with the cursor away from the row so that it alone can
// change the value.
PropertyRowInput select(int dx) {
    PropertyRowInput in = at(0, 0);
    in.select_x = dx;
    return in;
}
PropertyRowInput reset() {
    PropertyRowInput in = at(0, 0);
    in.reset_pressed = true;
    return in;
}

TEST(PropertyRow, EditsOfTheValueRow) {
    // One frame of input on one row: `start` is the value before it, `want` the value after it,
    // and `chime` tells whether the row asks for its sound.
    struct Case {
        const char* name;
        Property p;
        double start;
        PropertyRowInput in;
        double want;
        bool chime;
    };
    // Some cases by numbers: 1.2 plus a step of 0.5 is 1.7, and the nearest point on the grid 0.5,
    // 1, 1.5 is 1.5. 0.9 plus 0.3 passes the bound and ends at 1. 40 minus 1 is still above the
    // range and ends at 10. With three options the bar spans 0 to 2, so a share of 0.2 gives 0.4
    // and rounds to 0, 0.3 gives 0.6 and rounds to 1, and 0.8 gives 1.6 and rounds to 2; the outer
    // options get a quarter of the bar each.
    const Case cases[] = {
        {"increase arrow adds a step", TP_int("k", true, 0, 10, "", PropIcon::instance, 5, ""), 5, tick_at(x2 - 55), 6, true},
        {"zone is 10 px wider than the box", TP_int("k", true, 0, 10, "", PropIcon::instance, 5, ""), 5, tick_at(x2 - 58), 6, true},
        {"outside the zone nothing", TP_int("k", true, 0, 10, "", PropIcon::instance, 5, ""), 5, tick_at(x2 - 61), 5, false},
        {"decrease arrow", TP_int("k", true, 0, 10, "", PropIcon::instance, 5, ""), 5, tick_at(x1 + 20), 4, true},
        {"no wrap at the top", TP_rotation("rot", false, 90, "", PropIcon::instance, ""), 270, select(1), 270, false},
        {"no wrap at the bottom", TP_rotation("rot", false, 90, "", PropIcon::instance, ""), 0, select(-1), 0, false},
        {"90-degree steps", TP_rotation("rot", false, 90, "", PropIcon::instance, ""), 90, select(1), 180, true},
        {"off-grid value snaps on a step", TP_float("f", true, 0.5, 59, 0.5, 1, "", PropIcon::instance, 1, ""), 1.2,
         select(1), 1.5, true},
        {"step past the bound clamps", TP_float("f", true, 0, 1, 0.3, 1, "", PropIcon::instance, 0, ""), 0.9, select(1), 1,
         true},
        {"file value above the range comes down", TP_int("k", true, 0, 10, "", PropIcon::instance, 5, ""), 40, select(-1),
         10, true},
        {"bar at 37 %", TP_float("f", true, 0, 1, 0.01, 100, "", PropIcon::instance, 0, ""), 0, bar_hold(0.37), 0.37, true},
        {"bar held at the right end", TP_float("f", true, 0, 1, 0.01, 100, "", PropIcon::instance, 0, ""), 0.2,
         bar_hold(0.999), 1, true},
        {"three options, left quarter", TP_int_as_string("o", true, "", PropIcon::instance, 1, "", {"a", "b", "c"}), 1,
         bar_hold(0.2), 0, true},
        {"three options, middle half low", TP_int_as_string("o", true, "", PropIcon::instance, 0, "", {"a", "b", "c"}), 0,
         bar_hold(0.3), 1, true},
        {"three options, middle half high", TP_int_as_string("o", true, "", PropIcon::instance, 0, "", {"a", "b", "c"}), 0,
         bar_hold(0.7), 1, true},
        {"three options, right quarter", TP_int_as_string("o", true, "", PropIcon::instance, 0, "", {"a", "b", "c"}), 0,
         bar_hold(0.8), 2, true},
        {"two options toggle on the press", TP_int_as_string("o", true, "", PropIcon::instance, 0, "", {"a", "b"}), 0,
         bar_press(0.1), 1, true},
        {"two options toggle back", TP_int_as_string("o", true, "", PropIcon::instance, 0, "", {"a", "b"}), 1,
         bar_press(0.9), 0, true},
        {"two options hold does not toggle", TP_int_as_string("o", true, "", PropIcon::instance, 0, "", {"a", "b"}), 0,
         bar_hold(0.9), 0, false},
        {"mirror switch flips on a tap", TP_xscale("xsc", -1, 1, 2, "", PropIcon::instance, ""), 1, bar_press(0.9), -1, true},
        {"reset sets the default", TP_int("k", true, 0, 10, "", PropIcon::instance, 5, ""), 8, reset(), 5, false},
        {"reset at the default", TP_int("k", true, 0, 10, "", PropIcon::instance, 5, ""), 5, reset(), 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Property p = c.p;
        // The start value goes in by hand because the factories only take a default, and several
        // cases must begin elsewhere, even outside the range.
        p.value = c.start;
        // The row edits the property in place; the result only reports what the frame did.
        PropertyRowResult r = numeric_row_edit(p, c.in, x1, row_y, x2, p.step());
        EXPECT_NEAR(p.value, c.want, 1e-9);
        EXPECT_EQ(r.chime, c.chime);
        // The reset is reported whenever it is pressed, even if the value already was the default.
        // It brings no chime, not even when it moves 8 to 5.
        EXPECT_EQ(r.reset, c.in.reset_pressed);
        // The pitch rises from 1 at the minimum to 2 at the maximum: a value of 6 in a range of 0
        // to 10 sounds at 1.6.
        if (r.chime) EXPECT_NEAR(r.chime_pitch, 1 + (p.value - p.value_min) / (p.value_max - p.value_min), 1e-9);
    }
}

TEST(PropertyRow, ArrowsShowOnlyWhereTheyCanMove) {
    // With a range of -1 to 1 and a step of 2 there are just two values, so one arrow at a time
    // has somewhere to go.
    Property flip = TP_yscale("ysc", -1, 1, 2, "", PropIcon::instance, "");
    // Each entry is the value, then whether the decrease and the increase arrow are shown.
    const std::pair<double, std::pair<bool, bool>> cases[] = {{1, {true, false}}, {-1, {false, true}}};
    for (auto [v, shown] : cases) {
        flip.value = v;
        PropertyRowResult r = numeric_row_edit(flip, at(0, 0), x1, row_y, x2, 2);
        EXPECT_EQ(r.decrease_shown, shown.first) << v;
        EXPECT_EQ(r.increase_shown, shown.second) << v;
    }
}

TEST(PropertyRow, DisplayStrings) {
    struct Case {
        Property p;
        double value;
        const char* text;
    };
    // Built outside the table because its shown texts must be filled in by hand; no language is
    // loaded in this test.
    Property opts = TP_int_as_string("o", true, "", PropIcon::instance, 0, "", {"a", "b"});
    opts.array_loca_values = {"Off", "On"};
    // The text is the value times the display factor: 0.05 times 100 shows "5", 0.01 times 10000
    // shows "100". Stepped integers divide instead, so 120 in units of 60 shows "2". Rows whose
    // shown step is a fraction get two decimals, which is why the same scale property reads "-1"
    // with a step of 2 but "1.00" with a step of 0.1.
    const Case cases[] = {
        {TP_float("t", true, 0.5, 59, 0.5, 1, "", PropIcon::instance, 1, ""), 0.5, "0.50"},
        {TP_float("t", true, 0.5, 59, 0.5, 1, "", PropIcon::instance, 1, ""), 1, "1.00"},
        {TP_float("t", true, 0.5, 59, 0.5, 1, "", PropIcon::instance, 1, ""), 59, "59.00"},
        {TP_float("f", true, 0.01, 1, 0.01, 100, "", PropIcon::instance, 1, ""), 0.01, "1"},
        {TP_float("f", true, 0.01, 1, 0.01, 100, "", PropIcon::instance, 1, ""), 1, "100"},
        {TP_float("f", true, 0.05, 15, 0.05, 100, "", PropIcon::instance, 1, ""), 0.05, "5"},
        {TP_float("e", true, 0.25, 3, 0.25, 4, "", PropIcon::instance, 1, ""), 1, "4"},
        {TP_float("c", true, 0.0025, 0.025, 0.0025, 10000, "", PropIcon::instance, 0.01, ""), 0.01, "100"},
        {TP_steppedint("cam", true, -1920, 1920, 30, 60, "", PropIcon::instance, 0, ""), 120, "2"},
        {TP_steppedint("cam", true, -1920, 1920, 30, 60, "", PropIcon::instance, 0, ""), -60, "-1"},
        {TP_xscale("xsc", -1, 1, 2, "", PropIcon::instance, ""), -1, "-1"},
        {TP_rotation("rot", false, 90, "", PropIcon::instance, ""), 90, "90"},
        {TP_xscale("xsc", 0.4, 2, 0.1, "", PropIcon::instance, ""), 1, "1.00"},
        {TP_int("k", true, 0, 10, "", PropIcon::instance, 0, ""), 7, "7"},
        {opts, 1, "On"},
        {opts, 7, "On"},    // a file value past the options shows the last
        {opts, -3, "Off"},  // and one below them the first
        {opts, 0.6, "On"},  // a fraction rounds
    };
    for (const Case& c : cases) {
        Property p = c.p;
        p.value = c.value;
        EXPECT_EQ(property_value_text(p, p.step(), p.display_factor()), c.text) << p.key << " " << c.value;
    }
}

// Holding the increase arrow for one second, the press frame included, steps 11 times: on the press
// frame, then 30, 33, ... 57 frames after it. Driven through the game's own click action.
TEST(PropertyRow, HoldingTheArrowSteps11TimesInASecond) {
    Harness h(true);
    Game& g = h.g();
    Globals& gl = g.state<Globals>();
    // The click action needs its default bindings before the scripted mouse button can reach it.
    keybinding_ini_defaults(g);
    Property p = TP_int("k", true, 0, 1000, "", PropIcon::instance, 0, "");
    // The button goes down on the first frame of the loop and no release is scripted, so it stays
    // held throughout.
    h.input->add({h.next_frame(), ScriptedInput::Event::mouse_down, 1});
    int steps = 0;
    for (int f = 0; f < 60; ++f) {
        const int64_t frame_before = gl.current_frame;
        h.frames(1);
        // Without a controller in the room nothing advances the actions' frame count.
        if (gl.current_frame == frame_before) ++gl.current_frame;
        // The cursor is placed after the frame has run and right before the row reads it, 30 px
        // inside the right edge and so on the increase arrow.
        gl.cursor_on_gui_x = x2 - 30;
        gl.cursor_on_gui_y = row_y + 100;
        const double before = p.value;
        numeric_row_edit(p, property_row_input(g), x1, row_y, x2, 1);
        // Adds one for a frame that changed the value, however large the change was.
        steps += p.value != before;
    }
    // One step on the press and ten from 30 to 57 make 11. The loop ends 59 frames after the
    // press, just before the repeat at 60 would add another.
    EXPECT_EQ(steps, 11);
    // Equal to the number of steps, so no step moved the value by more than one.
    EXPECT_EQ(p.value, 11);
}

TEST(PropertyRow, FlagRowsSwitchOneBitEach) {
    Property p = TP_flag("collideflags", true, "", PropIcon::instance, 1, "", {"a", "b", "c", "d"});
    // Four options are four bits, so the highest value is 1 + 2 + 4 + 8.
    EXPECT_EQ(p.value_max, 15);
    // Flag rows are stacked, one for each bit, so the caller passes the top of the bit's own row
    // along with the bit number.
    const double y_bit2 = row_y + 2 * property_flag_row_px;
    PropertyRowInput tap = at(x1 + 200, y_bit2 + 40);
    tap.lbutton = tap.lbutton_pressed = true;
    flag_row_edit(p, tap, x1, y_bit2, x2, 2);
    // Bit 2 is worth 4 and joins the 1 that was already set; the tap must leave the other bits
    // alone.
    EXPECT_EQ(p.value, 5);  // players and ball
    flag_row_edit(p, at(x1 + 200, y_bit2 + 40), x1, y_bit2, x2, 2);
    EXPECT_EQ(p.value, 5);  // no press, no change
    flag_row_edit(p, tap, x1, y_bit2, x2, 2);
    // The second tap takes the 4 away again and bit 0 survives.
    EXPECT_EQ(p.value, 1);
    p.value = 99;  // from a file: kept within the bits
    // No tap is needed for this: handling the row is enough to bring the value into the range of
    // its four bits.
    flag_row_edit(p, at(0, 0), x1, y_bit2, x2, 0);
    EXPECT_LE(p.value, 15);
}

// The window writes the mirror kinds back into the record and TP_sprite into its preview images.
TEST(PropertyWindow, MirrorsAndSpritesWriteBack) {
    Harness h(true);
    Game& g = h.g();
    leveleditor_database_ini(g);
    Globals& gl = g.state<Globals>();
    auto* ball = get_leveleditor_database_element(g, "ball");
    // The two scales differ so that the result shows which one the property took.
    ball->image_xscale = 1.5;
    ball->image_yscale = 0.8;
    ball->property("xsc")->DrawPropertyWindow(g, *ball, x1, 0, x2, 710);
    EXPECT_DOUBLE_EQ(ball->image_xscale, 0.8);  // a TP_scale takes the y scale for both
    EXPECT_DOUBLE_EQ(ball->image_yscale, 0.8);

    auto* spike = get_leveleditor_database_element(g, "spike");
    // The angle is set on the record and not on the property. The window has to load it from there
    // first, or the step below would start from the property's old value.
    spike->image_angle = 45;
    gl.input_lvledit_select_x_pressed = 1;
    spike->property("rot")->DrawPropertyWindow(g, *spike, x1, 0, x2, 710);
    EXPECT_DOUBLE_EQ(spike->image_angle, 46);
    // Cleared because the windows drawn below would otherwise take the same step.
    gl.input_lvledit_select_x_pressed = 0;

    auto* wall = get_leveleditor_database_element(g, "wall");
    Property& tex = *wall->property("tex");
    // For the wall the direction is reversed: the property holds the value and the record's
    // preview follows it.
    tex.value = 3;
    tex.DrawPropertyWindow(g, *wall, x1, 0, x2, 710);
    EXPECT_EQ(wall->preview_sprite_index, g.sprites.find("spr_lvled_wall_style_3"));
    EXPECT_EQ(wall->preview_sprite_index_once_placed, wall->preview_sprite_index);
    tex.value = 17.4;  // from a file: never past the styles
    tex.DrawPropertyWindow(g, *wall, x1, 0, x2, 710);
    EXPECT_EQ(wall->preview_sprite_index, g.sprites.find("spr_lvled_wall_style_5"));
    tex.value = -2;
    // Asks the property directly, without drawing the window, so the lower bound must hold in this
    // function too.
    EXPECT_EQ(tex.CurrentPreviewSprite(g), g.sprites.find("spr_lvled_wall_style_0"));
    // NaN compares false with every number, so a plain pair of bound checks would let it through;
    // it has to end at the first style.
    EXPECT_EQ(tex.IntToPreviewSprite(g, std::nan("")), g.sprites.find("spr_lvled_wall_style_0"));
}

// Out-of-range values as a level file may hold them, where each reader uses them.
TEST(PropertyWindow, FileValuesOutOfRangeAreClampedWhereUsed) {
    Harness h(true);
    Game& g = h.g();
    leveleditor_database_ini(g);
    auto* gun = get_leveleditor_database_element(g, "playergun");
    auto* turret = get_leveleditor_database_element(g, "td_turret");
    auto* move = get_leveleditor_database_element(g, "move_tool");
    auto* trig = get_leveleditor_database_element(g, "trigg_music");
    // Values below and above the range, a fraction, NaN and infinity. Converting a double that
    // does not fit to an integer is undefined in C++, so a reader has to bound the value before it
    // uses it as an index.
    for (double bad : {-1e9, -1.0, 2.5, 99.0, 1e9, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(bad);
        // The bad value is written straight into the property, past the row editing that would
        // have clamped it.
        gun->tool_properties[0].value = bad;
        EXPECT_NE(get_tool_sprite(g, *gun), no_sprite);
        turret->tool_properties[0].value = bad;
        EXPECT_NE(get_tool_sprite(g, *turret), no_sprite);
        move->tool_properties[1].value = bad;
        // Comparisons with NaN are false, so the two checks also fail if NaN comes through as the
        // frame.
        const double frame = get_tool_image_index(*move);
        EXPECT_GE(frame, 0);
        EXPECT_LE(frame, 12);
        Property& music = *trig->property("music_to_change");
        music.value = bad;
        EXPECT_FALSE(property_value_text(music, 1, 1).empty());
        // This reader takes the bare number rather than a property, so it cannot lean on the
        // property's range.
        EXPECT_NE(get_decal_sprite(g, bad), no_sprite);
        // Drawing the whole window with the bad value crashes nothing and leaves a value in range
        // only once the user edits it.
        music.DrawPropertyWindow(g, *trig, x1, 0, x2, 710);
    }
}

// The title preview of a turned record is smaller by |cos a| + |sin a|; a flipped one fills the same size.
TEST(PropertyWindow, TurnedPreviewsStillFit) {
    Harness h(true);
    Game& g = h.g();
    const SpriteDef& s = g.sprites.get(catalogue_preview_sprite(g, "spike"));
    // The arguments after the sprite are the centre, the size to fit, the angle and the two
    // scales.
    const FittedPreview flat = fit_preview(s, 100, 100, 60, 0, 1, 1);
    const FittedPreview turned = fit_preview(s, 100, 100, 60, 45, 1, 1);
    // At 45 degrees the sum is about 1.414, so the turned image is drawn at about 0.707 of the
    // flat one's scale.
    EXPECT_NEAR(flat.xscale / turned.xscale, std::cos(M_PI / 4) + std::sin(M_PI / 4), 1e-6);
    const FittedPreview flipped = fit_preview(s, 100, 100, 60, 0, -1, 1);
    // A mirrored image has a negative scale; its size is the absolute value.
    EXPECT_NEAR(std::abs(flipped.xscale) * s.width, 60, 1e-4);
    // The image's box, not its origin, lies at the centre: a centred 60 px image lands on the point.
    EXPECT_NEAR(flat.x, 100, 1e-9);
    EXPECT_NEAR(flipped.x, 100, 1e-9);
    // At 90 degrees the sum is 1 again, so the 60 px sprite fits at full size. The cosine is not
    // exactly 0 in floating point, hence the tolerance.
    const FittedPreview quarter = fit_preview(s, 100, 100, 60, 90, 1, 1);
    EXPECT_NEAR(quarter.xscale, 1, 1e-6);
}

// Every label, tooltip and option of the catalogue has a text in each of the eight languages, and a
// change of language relabels every property, the paths with their own numbers.
TEST(PropertyTexts, EveryPropertyHasItsTextsInEveryLanguage) {
    Harness h(true);
    Game& g = h.g();
    loca_find_available(g);
    // A copy, so that loading texts inside the loop cannot disturb the list being walked.
    const auto languages = loca(g).loca_list_available_text;
    ASSERT_EQ(languages.size(), 8u);
    loca_text_load(g);
    leveleditor_database_ini(g);
    std::string english_label;
    for (const std::string& lang : languages) {
        SCOPED_TRACE(lang);
        // The order matters: the language is chosen, its texts are loaded, and only then can the
        // properties fetch their labels again. The catalogue itself is built once, before the
        // loop.
        g.state<Globals>().setting_loca_text = lang;
        loca_text_load(g);
        leveleditor_database_relocalize_properties(g);
        for (auto& r : editor_catalogue(g).li_level_editor_database)
            for (const Property& p : r->tool_properties) {
                // A label containing "!!!" counts as a missing text; the message names the key
                // that has none.
                EXPECT_EQ(p.loca_string.find("!!!"), std::string::npos) << p.unloca_string;
                EXPECT_EQ(p.looltip_loca_string.find("!!!"), std::string::npos) << p.looltip_unloca_string;
                for (size_t i = 0; i < p.array_loca_values.size(); ++i)
                    EXPECT_EQ(p.array_loca_values[i].find("!!!"), std::string::npos) << p.array_unloca_values[i];
            }
        // The path labels share a text with a placeholder for the number. The 7 must have been put
        // in, and a remaining percent sign would mean that the placeholder was not replaced.
        const Property* round7 = get_leveleditor_database_element(g, "path_tool")->property("path_round_7");
        EXPECT_NE(round7->loca_string.find('7'), std::string::npos);
        EXPECT_EQ(round7->loca_string.find('%'), std::string::npos);
        if (lang == "English") english_label = round7->loca_string;
        else EXPECT_NE(round7->loca_string, english_label);
    }
}


// The game's setup installs the relocalisation that a change of text language runs.
TEST(PropertyTexts, TheLanguageChangeHookOfTheSetupRelabels) {
    Harness h(true);
    Game& g = h.g();
    loca_find_available(g);
    loca_text_load(g);
    leveleditor_database_ini(g);
    // The pointer is kept across the change of language, so the relabelling has to work on the
    // existing property and not on a rebuilt catalogue.
    const Property* speed = get_leveleditor_database_element(g, "squasher")->property("mspeed");
    EXPECT_EQ(speed->loca_string, "Speed");
    g.state<Globals>().setting_loca_text = "French";
    loca_text_load(g);
    // Called through the seam and not by the function's own name, so the test fails if the setup
    // has not installed it.
    editor_seam(g).relocalize_properties(g);
    EXPECT_EQ(speed->loca_string, "Vitesse");
}

}  // namespace
}  // namespace vk
