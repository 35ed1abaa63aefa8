// The editor's screens driven by scripted input on a headless GUI pass: the quick slots and the
// tools window, the property list's scrolling, the side bar with its pages, delete confirmation and
// keyboard screen, the action buttons and the upload tags screen.
#include <gtest/gtest.h>

#include "editor_catalogue/database.hpp"

#include <algorithm>

#include "core/seams.hpp"
#include "core/services.hpp"
#include "editor/action_buttons.hpp"
#include "editor/side_bar.hpp"
#include "editor/mod_hosting.hpp"
#include "editor/tags_screen.hpp"
#include "loca/loca.hpp"
#include "editor/tools_window.hpp"
#include "editor_fixture.hpp"
#include "runtime/files.hpp"

namespace vk {
namespace {

// This frame's editor input; everything not named is 0.
struct In {
    // The default cursor stands well below the quick bar's band, so a pass that names no position
    // does not touch a slot.
    double x = 960, y = 600;
    bool lp = false, rp = false;
    // sx, sy and rotate are steps of 1 or -1. number is the key counted from 1, so key 4 means
    // slot 3 and key 10 means slot 9.
    int sx = 0, sy = 0, number = 0, rotate = 0;
    bool catalogue_key = false, settings_key = false;
};

// gtest builds a new object for each TEST_F, so every test starts from its own constructor run.
// The editor (ed), the harness (h) and helpers such as rec, live and place come from EditorRoom.
struct Screens : ::testing::Test, test::EditorRoom {
    // The shipped campaign's first level, loaded.
    Screens() {
        // The order matters: the list has to be loaded before its first id can be made current,
        // and the level load works from the current campaign and level index.
        load_leveleditor_campaignlist(g());
        if (!gl().campaignList.campaigns.empty()) gl().currentCampaign = gl().campaignList.campaigns.front();
        gl().campaignLevelIndex = 0;
        leveleditor_load_current_level(g());
        // The load runs as a job over several frames. The limit of ten keeps a stuck job from
        // hanging the test.
        for (int i = 0; i < 10 && level_job_running(g()); ++i) h.frames(1);
        // EXPECT rather than ASSERT, as gtest's fatal checks return from the function and cannot
        // be used in a constructor.
        EXPECT_NE(current_level_record(g()), nullptr);
    }
    // One GUI pass with exactly this input: each field listed here is overwritten, so a key or
    // press from the pass before does not carry over. It runs no game frame; jobs only move on
    // with h.frames.
    void pass(const In& in = {}) {
        Globals& x = gl();
        x.cursor_on_gui_x = in.x;
        x.cursor_on_gui_y = in.y;
        // A press sets both the pressed flag and the held flag, as in the first frame of a real
        // click.
        x.input_virtualmouse_lbutton_pressed = x.input_virtualmouse_lbutton = in.lp;
        x.input_virtualmouse_rbutton_pressed = x.input_virtualmouse_rbutton = in.rp;
        // pass never reports a release. A test that needs one sets the flag itself and calls
        // tool_dispatch.
        x.input_virtualmouse_lbutton_released = x.input_virtualmouse_rbutton_released = false;
        x.input_lvledit_select_x_pressed = in.sx;
        x.input_lvledit_select_y_pressed = in.sy;
        x.input_lvledit_quick_select_pressed = in.number;
        x.input_tool_rotation_pressed = in.rotate;
        x.input_lvledit_tool_selection_pressed = in.catalogue_key;
        x.input_lvledit_tool_settings_pressed = in.settings_key;
        editor_gui_pass(g(), *ed);
    }
    // The pressed flags stay set after this returns, until the next pass overwrites them.
    void click(double x, double y) { pass({.x = x, .y = y, .lp = true}); }
    // Runs frames until no level job is left.
    void finish_jobs() {
        // At most twenty frames, so a job that never ends fails the check below instead of looping
        // forever. That ASSERT leaves only this helper; the calling test goes on.
        for (int i = 0; i < 20 && level_job_running(g()); ++i) h.frames(1);
        ASSERT_FALSE(level_job_running(g()));
    }
    // Packs slot, window and tab into one text such as "3 open tab 0", so a table row can check
    // all three at once. Slot -1 means that none is selected.
    std::string state() {
        return std::to_string(ed->selected_quicktool_slot) + (ed->tools_widnow_open ? " open" : " closed") + " tab " +
               std::to_string(ed->tools_window_tab);
    }
};

TEST_F(Screens, QuickSlotsStepsNumberKeysAndTabKeys) {
    struct Case {
        const char* name;
        int start_slot;
        bool start_open;
        // One entry per GUI pass, in order, so a row can press the same key in two successive
        // frames.
        std::vector<In> frames;
        const char* after;
    };
    // Traced rows: from slot 3 the steps 1, 1, -1 go 4, 5, 4. Stepping past either end gives -1
    // rather than wrapping, and from -1 a right step enters at 0 and a left step at 9. The window
    // needs a slot, so opening it from -1 picks slot 0.
    const Case cases[] = {
        {"right with no slot picks the first", -1, false, {{.sx = 1}}, "0 closed tab 0"},
        {"left with no slot picks the last", -1, false, {{.sx = -1}}, "9 closed tab 0"},
        {"right past the last deselects", 9, false, {{.sx = 1}}, "-1 closed tab 0"},
        {"left past the first deselects", 0, false, {{.sx = -1}}, "-1 closed tab 0"},
        {"steps walk the slots", 3, false, {{.sx = 1}, {.sx = 1}, {.sx = -1}}, "4 closed tab 0"},
        {"the selected slot's number key opens the window", 3, false, {{.number = 4}}, "3 open tab 0"},
        {"and closes it again", 3, false, {{.number = 4}, {.number = 4}}, "3 closed tab 0"},
        {"another number key only selects", 3, false, {{.number = 6}}, "5 closed tab 0"},
        {"key 10 is the tenth slot", 3, false, {{.number = 10}}, "9 closed tab 0"},
        {"a down step opens the window with a slot chosen", -1, false, {{.sy = 1}}, "0 open tab 0"},
        {"the settings key opens the properties tab", -1, false, {{.settings_key = true}}, "0 open tab 1"},
        {"the catalogue key on its own tab closes", 2, false, {{.catalogue_key = true}, {.catalogue_key = true}}, "2 closed tab 0"},
        {"the other tab's key switches tabs", 2, false, {{.catalogue_key = true}, {.settings_key = true}}, "2 open tab 1"},
        {"slot steps wait while the window is open", 2, true, {{.sx = 1}, {.sy = 1}}, "2 open tab 0"},
        {"a right click off the quick bar closes the window", 2, true, {{.x = 900, .y = 700, .rp = true}}, "2 closed tab 0"},
    };
    for (const Case& c : cases) {
        // The rows share one editor, so slot, window and tab are all set again before each row.
        ed->select_quick_slot(c.start_slot);
        ed->tools_widnow_open = c.start_open;
        ed->tools_window_tab = 0;
        for (const In& in : c.frames) pass(in);
        EXPECT_EQ(state(), c.after) << c.name;
    }
}

TEST_F(Screens, QuickBarClicks) {
    struct Case {
        const char* name;
        int start_slot;
        bool start_open;
        In click;
        const char* after;
    };
    // The same right click has two meanings by place: on the bar it chooses the slot and leaves
    // the window open, while elsewhere, as in the test above, it closes the window. The band rows
    // probe its right edge from both sides, at x 1009 and x 1012.
    const Case cases[] = {
        {"a left click selects", 1, false, {.x = quick_slot_x(4), .y = 60, .lp = true}, "4 closed tab 0"},
        {"a right click selects and opens", 1, false, {.x = quick_slot_x(4), .y = 60, .rp = true}, "4 open tab 0"},
        {"a click on the selected slot opens", 4, false, {.x = quick_slot_x(4), .y = 60, .lp = true}, "4 open tab 0"},
        {"and closes", 4, true, {.x = quick_slot_x(4), .y = 60, .lp = true}, "4 closed tab 0"},
        {"a right click on the bar with the window open is a slot click", 1, true,
         {.x = quick_slot_x(7), .y = 60, .rp = true}, "7 open tab 0"},
        {"the band above y 110 reaches x 1010", 1, false, {.x = 1009, .y = 108, .lp = true}, "9 closed tab 0"},
        {"right of it no slot", 1, false, {.x = 1012, .y = 60, .lp = true}, "1 closed tab 0"},
    };
    for (const Case& c : cases) {
        ed->select_quick_slot(c.start_slot);
        ed->tools_widnow_open = c.start_open;
        ed->tools_window_tab = 0;
        pass(c.click);
        EXPECT_EQ(state(), c.after) << c.name;
        // A click on the bar must also claim the hover, which keeps the level's tool from taking
        // the same press. Only the row at x 1012 is excused, as it lies outside the band.
        EXPECT_TRUE(ed->mouse_is_over_button || c.click.x > 1010) << c.name;
    }
}

TEST_F(Screens, AQuickBarClickInTheFrameAToolStartsIsIgnored) {
    // The cursor was in the level last frame, so nothing kept the tool from starting; in this
    // frame it reached the bar together with the press, which the dispatch took first.
    ed->select_quick_slot(3);
    // A pass in the open room first, so the editor's hover state says that the cursor is on no
    // button when the tool is dispatched.
    pass({.x = 700, .y = 600});
    cursor_cell(5, 5);
    // Only the GUI position moves to the bar; the level position stays at the cell set above,
    // where the tool will start.
    gl().cursor_on_gui_x = quick_slot_x(6);
    gl().cursor_on_gui_y = 60;
    gl().input_virtualmouse_lbutton_pressed = gl().input_virtualmouse_lbutton = true;
    // The dispatch runs before the GUI pass and takes the press. The flag checked next marks this
    // frame as the one in which the drag began.
    ed->tool_dispatch();
    ASSERT_TRUE(ed->started_dragging_box_this_frame);
    // The same press now reaches the bar over slot 6. Taking it would change the tool in the
    // middle of its drag, so slot 3 and the running drag must both survive.
    pass({.x = quick_slot_x(6), .y = 60, .lp = true});
    EXPECT_EQ(ed->selected_quicktool_slot, 3);
    EXPECT_TRUE(ed->currently_using_placement_tool);
    // The next press on the bar, with no tool starting, selects.
    ed->cancel_running_tool();
    // No further dispatch runs in this test, so the flag is cleared by hand; left set, it would
    // make the bar ignore the next press too.
    ed->started_dragging_box_this_frame = false;
    pass({.x = quick_slot_x(6), .y = 60, .lp = true});
    EXPECT_EQ(ed->selected_quicktool_slot, 6);
}

TEST_F(Screens, OpeningTheWindowCancelsARunningTool) {
    ed->select_quick_slot(3);
    // Counted before the drag, so spikes already in the shipped level do not matter.
    const int spikes = live("spike");
    cursor_cell(5, 5);
    gl().input_virtualmouse_lbutton_pressed = gl().input_virtualmouse_lbutton = true;
    ed->tool_dispatch();
    ASSERT_TRUE(ed->currently_using_placement_tool);
    // The key opens the window during the drag, and that has to end the drag.
    pass({.catalogue_key = true});
    EXPECT_FALSE(ed->currently_using_placement_tool);
    gl().input_virtualmouse_lbutton_pressed = gl().input_virtualmouse_lbutton = false;
    // The release that would have finished the drag comes after the cancel, so the dispatch must
    // find nothing left to place.
    gl().input_virtualmouse_lbutton_released = true;
    ed->tool_dispatch();
    g().commit();
    EXPECT_EQ(live("spike"), spikes) << "a cancelled drag places nothing";
}

TEST_F(Screens, TheCatalogueTabWrapsAndFillsTheSelectedSlot) {
    auto& list = editor_catalogue(g()).li_level_editor_database;
    // The cells clicked below, 20 and 30, and the wrap from last to first depend on the
    // catalogue's length and order.
    ASSERT_EQ(list.size(), 72u);
    ed->select_quick_slot(2);
    ed->tools_widnow_open = true;
    ed->tools_window_tab = 0;
    // The list owns the records and the slots hold plain pointers to them, so the checks compare
    // addresses, not contents.
    ed->li_quicktool_slots[2] = list.back().get();
    // With the window open on this tab a sideways step changes the record in the selected slot,
    // not the slot itself.
    pass({.sx = 1});
    EXPECT_EQ(ed->li_quicktool_slots[2], list.front().get()) << "from the last to the first";
    pass({.sx = -1});
    EXPECT_EQ(ed->li_quicktool_slots[2], list.back().get()) << "and back";
    // A click on the grid: the record of cell 20 (second row) into the slot; the slot keeps its place
    // and the same record may stand in two slots.
    for (int i = 0; i < 8; ++i) pass();  // the window slides into place
    // Read only after the slide has settled, because the cells' places on screen shift with this
    // offset.
    const double o = ed->tools_widnow_offset;
    // A point away from the cell's reference position, to show that the cell takes clicks over an
    // area and not at one spot.
    click(catalogue_cell_x(20) + 40, catalogue_cell_y(20, o) - 40);
    EXPECT_EQ(ed->li_quicktool_slots[2], list[20].get());
    ed->li_quicktool_slots[5] = list[30].get();
    click(catalogue_cell_x(30), catalogue_cell_y(30, o));
    EXPECT_EQ(ed->li_quicktool_slots[2], list[30].get());
    EXPECT_EQ(ed->li_quicktool_slots[5], list[30].get());
    EXPECT_EQ(ed->selected_quicktool_slot, 2);
    // The tool in use follows the slot's new record at once, without the slot being selected
    // again.
    EXPECT_EQ(ed->selectedToolStruct, list[30].get());
}

TEST_F(Screens, TwentyThreePropertiesScrollByTenAndTheSelectionMovesTheRows) {
    // The record with the longest list, made 23 properties long with copies of its first ones.
    leveleditor_database_element* r = nullptr;
    // The comparison is strict, so the first of several equally long lists is taken.
    for (auto& e : editor_catalogue(g()).li_level_editor_database)
        if (!r || e->tool_properties.size() > r->tool_properties.size()) r = e.get();
    ASSERT_GE(r->tool_properties.size(), 12u);
    // i only names the property to copy, while the list's own size ends the loop. With at least 12
    // to begin with, at most 11 copies are needed.
    for (size_t i = 0; r->tool_properties.size() < 23; ++i) r->tool_properties.push_back(r->tool_properties[i]);
    ed->li_quicktool_slots[0] = r;
    ed->select_quick_slot(0);
    pass({.settings_key = true});
    for (int i = 0; i < 30; ++i) pass();
    // The passes above let the window finish sliding, so both arrows can be placed from the final
    // offset.
    const double o = ed->tools_widnow_offset;
    const double down_y = 980 + o, up_y = 260 + o;
    // Starts with the top row before any click and then gains one entry per click, seven in all.
    std::vector<int> tops{r->index_of_top_property_in_wndw};
    for (int i = 0; i < 3; ++i) {
        click(515, down_y);
        tops.push_back(r->index_of_top_property_in_wndw);
    }
    for (int i = 0; i < 3; ++i) {
        click(515, up_y);
        tops.push_back(r->index_of_top_property_in_wndw);
    }
    // Ten rows show at once, so the last possible top is 23 - 10 = 13. Down: 0, 10, then 20 held
    // at 13, and 13 again. Up: 3, then -7 held at 0, and 0 again.
    EXPECT_EQ(tops, (std::vector<int>{0, 10, 13, 13, 3, 0, 0}));
    EXPECT_EQ(r->selected_property, 0) << "the arrows move the rows only";
    // Stepping down the list: the first row follows once the selection passes the tenth row.
    for (int i = 0; i < 12; ++i) pass({.sy = 1});
    // Twelve steps from 0 reach property 12. To show it as the tenth row the top must be 12 - 9 =
    // 3.
    EXPECT_EQ(r->selected_property, 12);
    EXPECT_EQ(r->index_of_top_property_in_wndw, 3);
    // Thirty more steps would give 42; the selection stops at 22, the last of 23, and does not
    // wrap as the catalogue tab does.
    for (int i = 0; i < 30; ++i) pass({.sy = 1});
    EXPECT_EQ(r->selected_property, 22) << "clamped to the last";
    for (int i = 0; i < 30; ++i) pass({.sy = -1});
    EXPECT_EQ(r->selected_property, 0);
    EXPECT_EQ(r->index_of_top_property_in_wndw, 0);
    // A click on the fourth shown row selects it; each record keeps its own place.
    click(500, property_row_top(3, o) + 20);
    EXPECT_EQ(r->selected_property, 3);
}

TEST_F(Screens, AShortPropertyListHasNoArrows) {
    leveleditor_database_element& spike = rec("spike");
    // Ten rows fit in the window, so a list of up to ten has nothing to scroll to.
    ASSERT_LE(spike.tool_properties.size(), 10u);
    ed->li_quicktool_slots[0] = &spike;
    ed->select_quick_slot(0);
    pass({.settings_key = true});
    for (int i = 0; i < 30; ++i) pass();
    // The place where a long list has its down arrow; here the press must leave the top row at 0.
    click(515, 980 + ed->tools_widnow_offset);
    EXPECT_EQ(spike.index_of_top_property_in_wndw, 0);
}

TEST(PropertyBar, FillFollowsTheValueInItsRange) {
    struct Case {
        // Columns are value, minimum, maximum and expected width. The full bar is 870 wide: 5 in
        // 0..10 gives 435 and 1 in 0..3 gives 290. Values outside the range are held at its ends,
        // and the empty range 4..4 gives 0 instead of dividing by zero.
        double v, lo, hi, width;
    } cases[] = {{0, 0, 10, 0}, {10, 0, 10, 870}, {5, 0, 10, 435}, {1, 0, 3, 290},
                 {-5, 0, 10, 0}, {50, 0, 10, 870}, {4, 4, 4, 0}};
    for (const Case& c : cases) {
        Property p;
        p.value = c.v;
        p.value_min = c.lo;
        p.value_max = c.hi;
        // An exact comparison of doubles, so the width has to come out as precisely these whole
        // numbers.
        EXPECT_EQ(property_bar_width(p), c.width) << c.v << " in " << c.lo << ".." << c.hi;
    }
}

TEST_F(Screens, ThePropertyPickerListsThePickedRecord) {
    leveleditor_database_element& picker = rec("property_picker_tool");
    ed->li_quicktool_slots[0] = &picker;
    ed->select_quick_slot(0);
    EXPECT_EQ(properties_tab_record(g(), *ed), &picker) << "before any pick, its own";
    // Stands in for a pick made in the level: from now on the tab shows the picked record's
    // properties while the picker stays in the slot.
    picker.last_tool_this_interacted_with = &rec("laser");
    EXPECT_EQ(properties_tab_record(g(), *ed), &rec("laser"));
}

TEST_F(Screens, TheRotationKeyCallsTheSelectedRecordsScript) {
    std::vector<std::string> calls;
    // Replaces the script registered under the playergun's script name with one that only notes
    // its arguments, so the test sees the calls without the real rotation happening.
    editor_rotations(g()).scripts[rec("playergun").quickrotation_script] =
        [&calls](Game&, leveleditor_database_element& r, int dir, const std::string& param) {
            calls.push_back(r.custom_tool_or_object_id + " " + std::to_string(dir) + " " + param);
        };
    ed->li_quicktool_slots[1] = &rec("playergun");
    ed->select_quick_slot(1);
    pass({.rotate = 1});
    ed->tools_widnow_open = true;
    // The window is open now, and unlike the slot steps the rotation key still works.
    pass({.rotate = -1});
    pass();
    ed->select_quick_slot(-1);
    pass({.rotate = 1});
    // Four passes but two calls: the pass without the key and the pass with no slot selected add
    // nothing. The last word of each entry is the parameter handed over for the playergun.
    EXPECT_EQ(calls, (std::vector<std::string>{"playergun 1 guntype", "playergun -1 guntype"}));
}

// ---- the side bar ----

TEST(SideBarPages, ArrowsAndRowsOfAPage) {
    struct Case {
        int page, n, first, end;
        bool up, down;
    } cases[] = {
        {0, 5, 0, 5, false, false},   {0, 19, 0, 19, false, true}, {0, 20, 0, 19, false, true},
        {1, 20, 19, 20, true, false}, {1, 38, 19, 38, true, true}, {0, 0, 0, 0, false, false},
    };
    // A page holds 19 rows, from 19 * page up to but not including end, which is cut at n. The up
    // arrow shows on any page after the first. The down arrow shows when the page is full, even if
    // nothing follows: 19 of 19 and 38 of 38 have it.
    for (const Case& c : cases) {
        const SideBarPage p = side_bar_page(c.page, c.n);
        EXPECT_EQ(p.first, c.first) << c.page << "/" << c.n;
        EXPECT_EQ(p.end, c.end) << c.page << "/" << c.n;
        EXPECT_EQ(p.up_arrow, c.up) << c.page << "/" << c.n;
        EXPECT_EQ(p.down_arrow, c.down) << c.page << "/" << c.n;
    }
}

TEST(SideBarNames, ControlCharactersAreStripped) {
    // The third row gives its length, as a plain literal would end at the NUL. Of the escape
    // sequence only the ESC byte goes, and its printable rest "[2J" stays. The last bytes of the
    // fourth row show that the filter must work on UTF-8 characters: both bytes of NEL go, while
    // other multi-byte characters stay whole.
    const std::pair<std::string, std::string> cases[] = {
        {"Level 1", "Level 1"},
        {"Le\tvel\n 1\r", "Level 1"},
        {std::string("a\0b", 3) + "\x1b[2J\x7f", "ab[2J"},
        {"caf\xc3\xa9 \xc2\x85x\xc2\xa0y", "caf\xc3\xa9 x\xc2\xa0y"},  // NEL goes, no-break space stays
        {"  blanks kept  ", "  blanks kept  "},
    };
    // Blanks at the ends are not trimmed here; refusing a name made only of blanks is left to the
    // keyboard screen.
    for (const auto& [in, out] : cases) EXPECT_EQ(strip_control_characters(in), out);
}

// Adds campaigns of a chosen length and the bar's click positions to the loaded editor of Screens.
struct SideBar : Screens {
    // A campaign of n levels made current.
    void campaign_of(int n) {
        Globals& x = gl();
        CampaignRecord* c = current_campaign(g());
        ASSERT_NE(c, nullptr);
        // Replaces the levels in the record and stores it, but leaves the list on screen alone.
        // Call this before open_side_bar, or refill the list afterwards.
        c->levels.clear();
        for (int i = 0; i < n; ++i)
            c->levels.push_back(leveleditor_create_level_struct("L" + std::to_string(i), "Level " + std::to_string(i + 1)));
        // Back to the first level, as the old index could lie beyond the end of a shorter
        // campaign.
        x.campaignLevelIndex = 0;
        save_leveleditor_campaign(g(), x.currentCampaign);
    }
    void open_side_bar() {
        // A real click on the bar's button instead of setting the flag, so that opening also fills
        // list_to_display, which the tests read next.
        click(1400, 40);
        ASSERT_TRUE(ed->level_select_window_open);
    }
    // The side button at place k (0 up, 1 down, 2 rename, 3 new, 4 delete, 5 duplicate on a level).
    static double button_y(int k) { return 165.5 + 57 * k; }
};

TEST_F(SideBar, ExactlyNineteenRowsStillShowADownArrowThatStaysOnThePage) {
    campaign_of(19);
    open_side_bar();
    ASSERT_EQ(ed->list_to_display.size(), 19u);
    // Rows start at y 158 and are 45 high, so the arrow begins under the nineteenth, at 158 + 855
    // = 1013.
    const double down_top = 158 + 19 * 45;
    click(1400, down_top + 17);
    // The arrow is there because the page is full, but a second page would start at row 19 of 19
    // and be empty, so the press must not turn it. It still claims the hover.
    EXPECT_EQ(ed->current_campaign_scroll, 0);
    EXPECT_TRUE(ed->mouse_is_over_button);
    // With a twentieth level the same press turns the page, and the up arrow turns it back.
    campaign_of(20);
    // campaign_of changed only the record, so the shown list has to be refilled before the bar
    // knows of the twentieth level.
    level_editor_populate_level_list(g(), *ed);
    click(1400, down_top + 17);
    EXPECT_EQ(ed->current_campaign_scroll, 1);
    click(1400, 160);
    EXPECT_EQ(ed->current_campaign_scroll, 0);
}

// The save job's follow-ups that make a level or a campaign refill the list the side bar shows,
// through the hooks the game's setup installs.
TEST_F(SideBar, AJobsNewLevelOrDuplicatedCampaignRefillsTheShownList) {
    campaign_of(3);
    open_side_bar();
    ASSERT_EQ(ed->list_to_display.size(), 3u);
    // The second argument is the level to go to afterwards, -1 for none, and the third picks the
    // follow-up: here 1 adds a level, and further down 4 duplicates a campaign.
    ASSERT_NE(leveleditor_save_current_level(g(), -1, 1), nullptr);
    finish_jobs();
    EXPECT_EQ(ed->list_to_display.size(), 4u);

    // Switches the shown list from levels to campaigns, so the same refill can be checked for the
    // other kind.
    level_editor_populate_campaign_list(g(), *ed);
    const size_t campaigns = gl().campaignList.campaigns.size();
    ASSERT_EQ(ed->list_to_display.size(), campaigns);
    lvledit_save_loader* job = leveleditor_save_current_level(g(), -1, 4);
    ASSERT_NE(job, nullptr);
    // Set after the job is made and before its first frame, so the follow-up finds it when the
    // save is done.
    job->AfterPostParam = 0;
    finish_jobs();
    EXPECT_EQ(gl().campaignList.campaigns.size(), campaigns + 1);
    EXPECT_EQ(ed->list_to_display.size(), campaigns + 1);
}

TEST_F(SideBar, OnAModdedLevelTheSaveIsSkippedAndItsFollowUpsStillRun) {
    campaign_of(3);
    // The level is marked modded while the catalogue is not, the combination in which the editor
    // must not overwrite the level's file.
    current_campaign(g())->levels[0].isModded = true;
    ASSERT_FALSE(editor_catalogue(g()).isEditorModded);
    open_side_bar();
    // Switching level: the refused save still leads to level 2.
    ASSERT_NE(leveleditor_save_current_level(g(), 2, 0), nullptr);
    finish_jobs();
    EXPECT_EQ(gl().campaignLevelIndex, 2);
    // Adding a level from a modded one.
    gl().campaignLevelIndex = 0;
    // The index was put back to 0 first, so the current level is the modded one again; level 2
    // would have taken the ordinary save.
    ASSERT_NE(leveleditor_save_current_level(g(), -1, 1), nullptr);
    finish_jobs();
    EXPECT_EQ(current_campaign(g())->levels.size(), 4u);
    EXPECT_EQ(ed->list_to_display.size(), 4u);
}

TEST_F(SideBar, DuplicatingALevelSavesItsUnsavedEditsFirst) {
    // A campaign of the player's own (the shipped one is read-only).
    start_level_job(g(), leveleditor_new_campaign(g(), true));
    finish_jobs();
    ASSERT_FALSE(is_current_campaign_readonly(g()));
    campaign_of(2);
    open_side_bar();
    const std::string first = leveleditor_get_filepath(gl().currentCampaign, current_campaign(g())->levels[0].fileName);
    const std::string before = g().files().read(first).value_or("");
    // The object must be missing from the stored file now, or finding it later would not prove
    // that the edit was saved.
    ASSERT_EQ(before.find("evil_snail"), std::string::npos);
    place("evil_snail", 600, 600);  // an edit not yet saved
    click(1000, button_y(5));
    // The save, the load of the stored level, then the copy (started from the editor's GUI pass).
    for (int k = 0; k < 60; ++k) {
        // Both are needed in turn: the game's frames move the jobs on, and the GUI pass starts the
        // copy once they are done. finish_jobs alone would stop before the copy begins.
        h.frames(1);
        pass();
    }
    ASSERT_EQ(current_campaign(g())->levels.size(), 3u);
    EXPECT_NE(g().files().read(first).value_or("").find("evil_snail"), std::string::npos) << "the edit was saved";
    // The copy is added at the end, index 2 after the two original levels, and has a file of its
    // own.
    const std::string copy = leveleditor_get_filepath(gl().currentCampaign, current_campaign(g())->levels[2].fileName);
    EXPECT_NE(g().files().read(copy).value_or("").find("evil_snail"), std::string::npos) << "and copied";
}

TEST_F(SideBar, DeleteIsArmedByOnePressAndDisarmedByLeaving) {
    campaign_of(3);
    open_side_bar();
    const double y = button_y(4);
    // The first press only arms the button. It takes a second one, without the cursor leaving in
    // between, to delete.
    click(1000, y);
    EXPECT_TRUE(ed->waiting_for_delete_confirmation);
    pass({.x = 1000, .y = y});
    EXPECT_TRUE(ed->waiting_for_delete_confirmation) << "hovering keeps it armed";
    // Arming is dropped in a pass that finds the cursor elsewhere; no press is needed for that.
    pass({.x = 1200, .y = 600});
    EXPECT_FALSE(ed->waiting_for_delete_confirmation) << "leaving disarms";
    click(1000, y);
    EXPECT_TRUE(ed->waiting_for_delete_confirmation) << "the press after coming back only arms again";
    // Three presses would be enough if arming outlasted the cursor's leaving. The count still
    // being 3 shows that it does not.
    EXPECT_EQ(current_campaign(g())->levels.size(), 3u);
    click(1000, y);
    EXPECT_FALSE(ed->waiting_for_delete_confirmation);
    EXPECT_EQ(current_campaign(g())->levels.size(), 2u);
    // The shown list shrinks in the same pass as the record, so the bar does not draw a row for a
    // level that is gone.
    EXPECT_EQ(ed->list_to_display.size(), 2u);
    // Lets a job that the deletion may have started come to its end before the fixture is torn
    // down.
    finish_jobs();
}

TEST_F(SideBar, TheOnlyLevelCannotBeDeleted) {
    campaign_of(1);
    open_side_bar();
    click(1000, button_y(4));
    // In a longer campaign these two presses delete. Here the button must not even stay armed, as
    // a campaign without levels would leave the editor with no current level.
    click(1000, button_y(4));
    EXPECT_FALSE(ed->waiting_for_delete_confirmation);
    EXPECT_EQ(current_campaign(g())->levels.size(), 1u);
}

TEST_F(SideBar, RenamingRefusesAnEmptyNameAndStoresNoControlCharacters) {
    campaign_of(2);
    open_side_bar();
    click(1000, button_y(2));
    ASSERT_TRUE(gl().onscreen_keyboard_enabled);
    EXPECT_EQ(ed->keyboard_open_reason, "rename_level");
    // The keyboard opens with the present name, so Enter without typing keeps it.
    EXPECT_EQ(ed->keyboard.onscreen_keyboard_text, "Level 1");
    const double enter_x = 1420, enter_y = 799;
    // Nothing, blanks only, and control characters only are all refused. The last would pass a
    // plain check for length but leaves nothing once stripped.
    for (const char* blank : {"", "   ", "\t\n"}) {
        // The text is put straight into the keyboard's state; only Enter goes through the GUI.
        ed->keyboard.onscreen_keyboard_text = blank;
        click(enter_x, enter_y);
        EXPECT_TRUE(gl().onscreen_keyboard_enabled) << "refused: \"" << blank << "\"";
        EXPECT_EQ(ed->keyboard_last_error, ed->locas["loca_kb_empty"]);
        // The error's timer starts in full at each refusal. click runs no game frame, so it has
        // not begun to count down.
        EXPECT_EQ(ed->alarm[1], 240);
    }
    EXPECT_EQ(current_level_record(g())->levelName, "Level 1");
    // The tab and the newline are dropped without a blank in their place, so "Sp\tiky\n Start"
    // joins to "Spiky Start".
    ed->keyboard.onscreen_keyboard_text = " Sp\tiky\n Start ";
    click(enter_x, enter_y);
    EXPECT_FALSE(gl().onscreen_keyboard_enabled);
    EXPECT_EQ(current_level_record(g())->levelName, " Spiky Start ") << "blanks around are kept";
    // The record file holds the stripped name and reads back.
    const std::string id = gl().currentCampaign;
    // Reads the record back from its file, so the next check covers what was stored and not only
    // the name in memory.
    ASSERT_TRUE(load_leveleditor_campaign(g(), id));
    // The record is looked up anew after the load instead of through a pointer taken before it.
    EXPECT_EQ(campaign_record(g(), id)->levels[0].levelName, " Spiky Start ");
    EXPECT_EQ(ed->list_to_display[0].first, " Spiky Start ");
}

TEST_F(SideBar, ANewCampaignHasItsRecordBeforeTheTopBarOrTheSaveReadIt) {
    open_side_bar();
    click(1700, 111);  // the campaigns tab
    ASSERT_EQ(ed->level_select_tab, 1);
    // Counted before the press, as the campaign is added only when the save of the current level
    // has ended.
    const size_t before = gl().campaignList.campaigns.size();
    click(1000, button_y(3));  // new
    finish_jobs();  // the current level is saved first
    ASSERT_EQ(gl().campaignList.campaigns.size(), before + 1);
    const std::string id = gl().currentCampaign;
    CampaignRecord* c = campaign_record(g(), id);
    // The screens read the current campaign's record as soon as its id is set, so the record must
    // already exist at this point, together with its file.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->campName, new_campaign_name);
    EXPECT_EQ(c->levels.size(), 1u);
    EXPECT_TRUE(std::all_of(c->tags.begin(), c->tags.end(), [](const std::string& t) { return t.empty(); }));
    EXPECT_TRUE(g().files().exists(campaign_info_path(id)));
    EXPECT_TRUE(gl().onscreen_keyboard_enabled);
    EXPECT_EQ(ed->keyboard.onscreen_keyboard_text, new_campaign_name);
    // The keyboard opens for naming the new campaign, filled with the default name and with a
    // character limit of its own.
    EXPECT_EQ(ed->keyboard.onscreen_keyboard_character_limit, new_campaign_character_limit);
    // The keyboard screen and the save job read the record while the job runs.
    for (int i = 0; i < 5; ++i) pass();
    finish_jobs();
    // The level's file is checked only after the jobs have ended, as it is the job that writes it;
    // the campaign's record file was there before.
    EXPECT_TRUE(g().files().exists(leveleditor_get_filepath(id, c->levels[0].fileName)));
    ed->keyboard.onscreen_keyboard_text = "Spike Gardens";
    click(1420, 799);
    EXPECT_EQ(campaign_record(g(), id)->campName, "Spike Gardens");
}

// ---- the action buttons ----

TEST_F(Screens, ActionButtonsClaimTheHoverAndStartJobs) {
    // Hover without a press: the button must claim the cursor already now, so that no tool starts
    // in the level beneath it.
    pass({.x = action_button_x + 40, .y = action_button_y(1) + 40});
    EXPECT_TRUE(ed->mouse_is_over_button);
    click(action_button_x + 40, action_button_y(1) + 40);
    EXPECT_TRUE(level_job_running(g())) << "Save";
    // A second press while the job runs starts nothing new.
    click(action_button_x + 40, action_button_y(2) + 40);
    int jobs = 0;
    // Counts the live job objects. level_job_running alone could not tell one job from two.
    g().each(g().kinds.find("lvledit_save_loader"), [&jobs](Instance&) { ++jobs; });
    EXPECT_EQ(jobs, 1);
    finish_jobs();
    // Hidden with the side bar open or on a modded level.
    ed->level_select_window_open = true;
    // The position that started a save above must do nothing while the side bar is open.
    click(action_button_x + 40, action_button_y(1) + 40);
    EXPECT_FALSE(level_job_running(g()));
    ed->level_select_window_open = false;
    ed->is_on_modded_level = true;
    // Calls the buttons' step alone rather than a whole pass, with the cursor still over Save from
    // the last click.
    editor_action_buttons(g(), *ed);
    // Cleared by hand, since no full pass runs here to reset it and a true left from earlier would
    // spoil the last check.
    ed->mouse_is_over_button = false;
    gl().input_virtualmouse_lbutton_pressed = true;
    editor_action_buttons(g(), *ed);
    EXPECT_FALSE(level_job_running(g()));
    EXPECT_FALSE(ed->mouse_is_over_button);
}

TEST_F(Screens, PlayGoesToTheEditorsPlayEntry) {
    struct Seam : CatalogueEditorSeam {
        int plays = 0;
        bool built() const override { return true; }
        // Adds 1 for a call that saves first and 100 for one that does not, so a total of 1 proves
        // both that there was one call and that it asked for the save.
        void leveleditor_play_current_level(Game&, bool save_first) override { plays += save_first ? 1 : 100; }
    };
    auto seam = std::make_unique<Seam>();
    // The raw pointer is taken before the move, as the game's seams own the object from then on
    // and the test still has to read its counter.
    Seam* s = seam.get();
    seams(g()).editor = std::move(seam);
    click(action_button_x + 40, action_button_y(0) + 40);
    EXPECT_EQ(s->plays, 1);
}

// ---- the tags screen ----

TEST(UploadTags, ARecordsTagsFillTheFiveGroups) {
    const auto groups = upload_tag_groups();
    // The number of groups is also the number of stored tags; the rows below and the record's tag
    // array rely on five.
    ASSERT_EQ(groups.size(), 5u);
    const std::vector<std::string> none(5);
    struct Case {
        // A stored tag is shown only if it belongs to the group at its own place. "Fun" in second
        // place is dropped, while the same word in fifth place stays. Short lists are filled up
        // with empty entries and a sixth entry is ignored.
        std::vector<std::string> stored, shown;
    } cases[] = {
        {{}, none},
        {{"Experts", "Puzzle Solving"}, {"Experts", "Puzzle Solving", "", "", ""}},
        {{"Experts", "Fun", "Small (1-3 Screens)", "", "Fun"}, {"Experts", "", "Small (1-3 Screens)", "", "Fun"}},
        {{"Beginners", "All Skills", "It May Roast Your PC", "Long (3 Hours or More)", "Experimental", "extra"},
         {"Beginners", "All Skills", "It May Roast Your PC", "Long (3 Hours or More)", "Experimental"}},
    };
    for (const Case& c : cases) EXPECT_EQ(upload_tags_from_record(c.stored), c.shown);
}

TEST_F(Screens, ARecordWithTwoTagsIsPaddedAndUploadNeedsAllFive) {
    // A hand-edited record file with only two tags.
    const std::string id = gl().currentCampaign;
    CampaignRecord* c = current_campaign(g());
    ASSERT_NE(c, nullptr);
    // The short list has to go in through the file: the record in memory has five places, so two
    // tags can only come from stored text.
    KvStruct kv = campaign_to_kv(*c);
    kv_set(kv, "tags", KvArray{KvValue("Experts"), KvValue("Puzzle Solving")});
    ASSERT_TRUE(nlkvp_write_file(g().files(), campaign_info_path(id), kv, nullptr));
    // The load is what pads the list, so the record must be read back before the screen opens and
    // takes its tags from it.
    ASSERT_TRUE(load_leveleditor_campaign(g(), id));

    click(action_button_x + 40, action_button_y(3) + 40);
    ASSERT_EQ(ed->menu_mode, 1);
    EXPECT_EQ(upload_tags(g()).current_upload_tags,
              (std::vector<std::string>{"Experts", "Puzzle Solving", "", "", ""}));
    // A pass with the screen open blocks the editor's other input, so clicks on the tags do not
    // reach the level behind them.
    pass();
    EXPECT_TRUE(gl().editor_input_disabled);
    // Three groups are still empty, so the press only shows the error: the screen stays open and
    // no job starts.
    click(confirm_button_x() + 100, upload_button_y + 60);
    EXPECT_EQ(ed->keyboard_last_error, loca_text(g(), incomplete_tags_key));
    EXPECT_EQ(ed->alarm[1], 120);
    EXPECT_EQ(ed->menu_mode, 1);
    EXPECT_FALSE(level_job_running(g()));
    // One tag in each of the missing groups; a second choice in a group replaces the first.
    click(tag_column_x(2) + 100, tag_button_y(1) + 50);
    click(tag_column_x(3) + 100, tag_button_y(3) + 50);
    click(tag_column_x(4) + 100, tag_button_y(6) + 50);
    click(tag_column_x(0) + 100, tag_button_y(2) + 50);
    // The same press as before now goes through: it closes the screen, gives the input back,
    // writes the tags into the record and starts the save.
    click(confirm_button_x() + 100, upload_button_y + 60);
    EXPECT_EQ(ed->menu_mode, 0);
    EXPECT_FALSE(gl().editor_input_disabled);
    EXPECT_TRUE(level_job_running(g()));
    const std::array<std::string, 5> want{"Casual Players", "Puzzle Solving", "Small (1-3 Screens)",
                                          "Long (3 Hours or More)", "Experimental"};
    EXPECT_EQ(current_campaign(g())->tags, want);
    finish_jobs();
    // Loaded again from the file after the job, to show that the tags were stored and not just
    // held in memory.
    ASSERT_TRUE(load_leveleditor_campaign(g(), id));
    EXPECT_EQ(campaign_record(g(), id)->tags, want) << "stored";
    // The saved campaign goes to the mod hosting exchange, which says that no service is set up.
    ASSERT_NE(the_mod_service_manager(g()), nullptr);
    ASSERT_FALSE(g().messages().empty());
    // The exchange is reached only after the save, and with no address set up it ends in a message
    // to the player.
    EXPECT_EQ(g().messages().back(), loca_text(g(), "modhosting_off_no_url"));
}

TEST_F(Screens, CancelLeavesTheTagsAsTheyWere) {
    // A copy of the tags, since the record itself is what must not change.
    const auto before = current_campaign(g())->tags;
    click(action_button_x + 40, action_button_y(3) + 40);
    // The choice goes into the screen's own list. The record takes it over only on upload, so
    // cancelling needs nothing undone.
    click(tag_column_x(0) + 100, tag_button_y(1) + 50);
    click(confirm_button_x() + 100, cancel_button_y + 60);
    EXPECT_EQ(ed->menu_mode, 0);
    EXPECT_FALSE(gl().editor_input_disabled);
    EXPECT_EQ(current_campaign(g())->tags, before);
    EXPECT_FALSE(level_job_running(g()));
}

TEST_F(Screens, InArabicTheTagsScreenReadsFromTheRight) {
    // The setting alone changes nothing yet; the texts have to be loaded again before the Arabic
    // mode checked below is on.
    gl().setting_loca_text = "Arabic";
    services(g()).loca_text_load(g());
    ASSERT_TRUE(loca(g()).arabLineBreakModeEnabled);
    click(action_button_x + 40, action_button_y(3) + 40);
    ASSERT_EQ(ed->menu_mode, 1);
    const auto none = std::vector<std::string>(5);
    // Where the first group stands left to right, nothing is chosen; it stands rightmost.
    EXPECT_GT(tag_column_x(0, true), tag_column_x(4, true));
    click(tag_column_x(0) + 100, tag_button_y(1) + 50);
    EXPECT_EQ(upload_tags(g()).current_upload_tags, none);
    // Only the columns' places are mirrored. The group numbers stay, so the rightmost column still
    // fills entry 0 and the leftmost entry 4, and the stored order does not depend on the
    // language.
    click(tag_column_x(0, true) + 100, tag_button_y(1) + 50);
    click(tag_column_x(4, true) + 100, tag_button_y(6) + 50);
    EXPECT_EQ(upload_tags(g()).current_upload_tags,
              (std::vector<std::string>{"Beginners", "", "", "", "Experimental"}));
    // Upload and cancel sit on the left, clear of every column.
    EXPECT_LT(confirm_button_x(true) + confirm_button_w, tag_column_x(4, true));
    // The place of Cancel in the left-to-right layout must be dead here, otherwise the screen
    // would close on a click that shows no button.
    click(confirm_button_x() + 100, cancel_button_y + 60);
    EXPECT_EQ(ed->menu_mode, 1);
    click(confirm_button_x(true) + 100, cancel_button_y + 60);
    EXPECT_EQ(ed->menu_mode, 0);
}

}  // namespace
}  // namespace vk
