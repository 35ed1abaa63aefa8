// The level file: a golden file of a small level and its round trip, the reader's rules (the
// "spike_rusty" alias, duplicate wires, marked out-of-range values, unknown ids skipped by their
// counts, refused wire positions), malformed files refused whole, and saves that are refused or
// interrupted leaving the stored level as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/globals.hpp"
#include "core/services.hpp"
#include "editor/editor_world.hpp"
#include "editor/nlkvp.hpp"
#include "editor_fixture.hpp"
#include "runtime/files.hpp"

namespace vk {
namespace {

// The path lies in the source tree, so a run that rewrites the golden file changes the file kept
// with the sources.
std::string golden_path() { return std::string(VARNOK_SOURCE_DIR) + "/tests/editor/data/small_level.lvl"; }

struct LevelFile : ::testing::Test, test::EditorRoom {
    // The name of the campaign made by the constructor. The file paths and the direct save and
    // load calls below take it together with level number 0.
    std::string camp;

    LevelFile() {
        leveleditor_new_campaign(g(), false, false);
        camp = gl().currentCampaign;
    }
    // The small fixture: a player, a wall block, spikes, two antennas and a battery with wires (one
    // of them twice), a gun without its map and a value of the level's theme.
    void build_small_level() {
        place("player", 150, 930);
        // A right bound other than the default 1920, so that the round trip shows whether the
        // bounds are stored.
        ed->level_bound_x2 = 2400;
        lvlobj_parent* w = place("wall", 0, 960);
        w->image_xscale = 5;
        place("spike", 330, 930);
        place("spike", 390, 930)->image_angle = 90;
        lvlobj_parent* a = place("antenna", 600, 900);
        lvlobj_parent* b = place("antenna", 900, 900);
        lvlobj_parent* c = place("battery", 1200, 900);
        (*b->map_properties)["coru"] = 1.0;
        // Both wires end at the second antenna and start at objects of different records, so the
        // file must name a record and a position for each end.
        lvlwire_create(g(), a->handle(), b->handle());
        lvlwire_create(g(), c->handle(), b->handle());
        rec("player").property("ltyp")->value = 4;
        // This turns the tool's own angle, which is stored apart from the angles of the spikes
        // already placed.
        rec("spike").image_angle = 180;
        ed->li_quicktool_slots[9] = &rec("spike");
    }
    // A refused text fails the test but returns an empty string, so the caller goes on and may
    // report further failures.
    std::string text() {
        std::string error;
        auto t = leveleditor_level_text(g(), *ed, &error);
        EXPECT_TRUE(t.has_value()) << error;
        return t.value_or("");
    }
    std::string level_path() { return leveleditor_get_filepath(camp, campaign_record(g(), camp)->levels[0].fileName); }
    // Puts the text in place of the campaign's first level and loads it the way the editor does.
    // The outcome is returned unchecked, because some callers expect a refusal; commit() runs
    // before they count instances.
    LevelLoadOutcome load_text(const std::string& t) {
        EXPECT_TRUE(g().files().write(level_path(), t));
        LevelLoadOutcome o = leveleditor_load_level_now(g(), camp, 0);
        g().commit();
        return o;
    }
};

TEST_F(LevelFile, ASmallLevelMatchesItsGoldenFileAndReadsBackTheSame) {
    build_small_level();
    const std::string t = text();
    // Read and written in binary, so that line endings are compared exactly and not translated by
    // the platform.
    std::ifstream in(golden_path(), std::ios::binary);
    // With no golden file, or with the environment variable set, the current text becomes the
    // golden file. The test is then skipped and not passed, so such a run does not count as a
    // comparison.
    if (!in || std::getenv("VARNOK_UPDATE_GOLDEN")) {
        std::ofstream(golden_path(), std::ios::binary) << t;
        GTEST_SKIP() << "golden file written: " << golden_path();
    }
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(t, ss.str());

    ASSERT_TRUE(leveleditor_save_level_now(g(), camp, 0));
    // The room is emptied and checked before loading, so what is found afterwards can only have
    // come from the file.
    clear_existing_level(g());
    g().commit();
    EXPECT_EQ(count_kind("lvlobj_parent"), 0);
    EXPECT_EQ(rec("player").value("ltyp"), 0);
    LevelLoadOutcome o = leveleditor_load_level_now(g(), camp, 0);
    g().commit();
    ASSERT_TRUE(o.parsed) << o.error;
    EXPECT_FALSE(o.report.hacked);
    EXPECT_EQ(editor_world(g()).lvl_wires.size(), 2u);
    EXPECT_EQ(live("spike"), 2);
    EXPECT_EQ(ed->level_bound_x2, 2400);
    // Writing the loaded level again and comparing the whole text covers what the single checks
    // above leave out, such as angles, scales, tool data and slots.
    EXPECT_EQ(text(), t);
    // The save noted the level's icon in its record: the winter theme.
    EXPECT_EQ(campaign_record(g(), camp)->levels[0].levelIcon, "puzzle");
}

TEST_F(LevelFile, AnEmptyLevelStillWritesEveryRecord) {
    const std::string t = text();
    std::vector<std::string> lines = split_lines(t);
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "2.08");
    EXPECT_EQ(lines[3], "1920");
    EXPECT_EQ(lines[4], "1080");
    EXPECT_EQ(lines[7], "72");
    EXPECT_EQ(lines[lines.size() - 2], "WIRES:");
    EXPECT_EQ(lines.back(), "0");
    LevelParseResult p = parse_level_text(t);
    ASSERT_TRUE(p.ok) << p.error;
    // A record without objects is still written with a count of 0, so all 72 appear in an empty
    // level.
    EXPECT_EQ(p.level.placed.size(), 72u);
    for (const auto& r : p.level.placed) EXPECT_TRUE(r.objects.empty());
}

TEST_F(LevelFile, ObjectsLeftOfTheOriginAreStoredRelativeToTheLevelCorner) {
    // With the corner at (-120, -60), the spike at (-90, -30) is stored as (30, 30). The left
    // bound then becomes 0 and the right one grows by the same 120, to 2040.
    ed->level_bound_x1 = -120;
    ed->level_bound_y1 = -60;
    place("spike", -90, -30);
    LevelLoadOutcome o = load_text(text());
    ASSERT_TRUE(o.parsed);
    EXPECT_EQ(ed->level_bound_x1, 0);
    EXPECT_EQ(ed->level_bound_x2, 1920 + 120);
    Instance* s = g().get(rec("spike").li_placed_instances.at(0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 30);
    EXPECT_EQ(s->y, 30);
}

// A file built from the editor's text with some lines replaced.
std::string edit(std::string t, const std::string& from, const std::string& to) {
    // Only the first match is replaced, so the text to find must include enough of its
    // neighbouring lines to hit the intended section. A missing match fails the test and leaves
    // the text as it was.
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
}

TEST_F(LevelFile, TheReadersRulesForIdsValuesAndWires) {
    place("spike", 330, 930);
    lvlobj_parent* a = place("antenna", 600, 900);
    lvlobj_parent* b = place("antenna", 900, 900);
    lvlwire_create(g(), a->handle(), b->handle());
    std::string t = text();
    // spike_rusty in all three sections, CR endings on ids, the same wire twice the other way
    // round, a value above its range and a record id nobody knows with objects and values.
    t = edit(t, "\nspike\n0\n1\n1\n", "\nspike_rusty\r\n0\n1\n1\n");
    t = edit(t, "QUICK SLOTS:\nplayer\n", "QUICK SLOTS:\nspike_rusty\n");
    // The unknown record has two objects. The first has position, angle, two scales and one value,
    // foo = 3; the second has the same five numbers and no values. The reader must use these
    // counts to pass over exactly this much, or the records after it would be read out of step.
    t = edit(t, "PLACED OBJECTS:\n72\n", "PLACED OBJECTS:\n73\nmystery_thing\n2\n1\n2\n0\n1\n1\n1\nfoo\n3\n4\n5\n0\n1\n1\n0\n");
    t = edit(t, "\nspike\n1\n", "\nspike_rusty\n1\n");
    // The count goes up to 2 along with the added lines. The second wire joins the same two
    // antennas the other way round and must not become a wire of its own.
    t = edit(t, "WIRES:\n1\nantenna\n0\nantenna\n1\n", "WIRES:\n2\nantenna\n0\nantenna\n1\nantenna\n1\nantenna\n0\n");
    // Only the first antenna's value is changed, which is why position 0 is the one looked at
    // below.
    t = edit(t, "\n1\n1\n1\ncoru\n0\n", "\n1\n1\n1\ncoru\n7\n");
    LevelLoadOutcome o = load_text(t);
    ASSERT_TRUE(o.parsed) << o.error;
    EXPECT_TRUE(o.report.hacked);
    // The objects of the unknown record do not count one by one: the whole record is one skip.
    EXPECT_EQ(o.report.skipped_records, 1);
    EXPECT_EQ(live("spike"), 1);
    // The alias is resolved to the spike's own record, so the slot holds the same record that the
    // tool uses.
    EXPECT_EQ(ed->li_quicktool_slots[0], &rec("spike"));
    EXPECT_EQ(editor_world(g()).lvl_wires.size(), 1u);
    auto* first = static_cast<lvlobj_parent*>(g().get(rec("antenna").li_placed_instances.at(0)));
    EXPECT_EQ(first->prop("coru"), 7);  // loaded unchanged, only marked
    EXPECT_EQ(rec("player").property("ltyp")->value, 0);
}

TEST_F(LevelFile, WiresWithPositionsThatNameNoWireablePairAreDropped) {
    place("spike", 330, 930);
    place("antenna", 600, 900);
    place("antenna", 900, 900);
    const std::string t = text();
    // The level has two antennas, at positions 0 and 1, so 2 is the first position past the end.
    // Each case has one bad wire and is otherwise a valid level.
    const struct {
        const char* name;
        const char* wires;
    } cases[] = {
        {"past the end", "WIRES:\n1\nantenna\n0\nantenna\n2\n"},
        {"negative", "WIRES:\n1\nantenna\n-1\nantenna\n1\n"},
        {"fractional", "WIRES:\n1\nantenna\n0.5\nantenna\n1\n"},
        {"one object with itself", "WIRES:\n1\nantenna\n1\nantenna\n1\n"},
        {"a spike is not wireable", "WIRES:\n1\nspike\n0\nantenna\n1\n"},
        {"an unknown record", "WIRES:\n1\nnothing\n0\nantenna\n1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelLoadOutcome o = load_text(edit(t, "WIRES:\n0\n", c.wires));
        ASSERT_TRUE(o.parsed) << o.error;
        // A bad wire costs only itself: the level still counts as parsed and both antennas are
        // there.
        EXPECT_EQ(o.report.refused_wires, 1);
        EXPECT_TRUE(editor_world(g()).lvl_wires.empty());
        EXPECT_EQ(live("antenna"), 2);
    }
}

TEST_F(LevelFile, MalformedFilesAreRefusedWholeAndKeptBesideTheLevel) {
    place("spike", 330, 930);
    const std::string t = text();
    // Most cases change one line of a valid text, so a refusal can be traced to that line. 1e400
    // is written as a number but is too large for a double.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated in the objects", t.substr(0, t.find("PLACED OBJECTS:") + 40)},
        {"no wires section", t.substr(0, t.find("WIRES:"))},
        {"a word for a number", edit(t, "LEVEL DIMENSIONS:\n1920\n", "LEVEL DIMENSIONS:\nwide\n")},
        {"trailing junk after a number", edit(t, "LEVEL DIMENSIONS:\n1920\n", "LEVEL DIMENSIONS:\n1920px\n")},
        {"an infinite width", edit(t, "LEVEL DIMENSIONS:\n1920\n", "LEVEL DIMENSIONS:\n1e400\n")},
        {"a width over the limit", edit(t, "LEVEL DIMENSIONS:\n1920\n", "LEVEL DIMENSIONS:\n999999\n")},
        {"a huge record count", edit(t, "TOOL DATA:\n72\n", "TOOL DATA:\n1000000000\n")},
        {"a fractional count", edit(t, "TOOL DATA:\n72\n", "TOOL DATA:\n71.5\n")},
        {"a huge object count", edit(t, "\nspike\n1\n", "\nspike\n99999\n")},
        {"a huge wire count", edit(t, "WIRES:\n0\n", "WIRES:\n50000\n")},
        {"nan for a position", edit(t, "\nspike\n1\n330\n", "\nspike\n1\nnan\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser is asked first on its own, so a failure shows whether the parser or the
        // loading around it let the text through.
        EXPECT_FALSE(parse_level_text(c.text).ok);
        // A spike is put into the room so that the empty room after the load proves something: a
        // refused file leaves a cleared level of default width, not the one open before.
        place("spike", 30, 30);
        LevelLoadOutcome o = load_text(c.text);
        EXPECT_FALSE(o.parsed);
        EXPECT_EQ(count_kind("lvlobj_parent"), 0);
        EXPECT_EQ(ed->level_bound_x2, 1920);
        // The refused text is kept unchanged beside the level, even when it is empty.
        EXPECT_EQ(*g().files().read(level_path() + ".damaged"), c.text);
    }
}

// The writer keeps to the reader's limits: a level at them is written and read back whole, a
// placement past them is refused with one message, and a level pushed past them some other way
// is not saved, so the stored file stays loadable.
TEST_F(LevelFile, ALevelAtTheLimitsIsWrittenAndReadBackAndNothingPastThemIsSaved) {
    // Spikes at the per-kind limit and walls filling the level's total.
    const size_t walls = level_max_objects - level_max_objects_per_record;
    // Rows of 1000 at a spacing of 60: object 1001, with k = 1000, starts the second row at (0,
    // 60). The 100000 spikes fill 100 rows down to y 5940, so the walls can start at 6000 without
    // sharing a position.
    for (size_t k = 0; k < level_max_objects_per_record; ++k)
        ASSERT_NE(place("spike", static_cast<double>(k % 1000) * 60, static_cast<double>(k / 1000) * 60), nullptr) << k;
    for (size_t k = 0; k < walls; ++k)
        ASSERT_NE(place("wall", static_cast<double>(k % 1000) * 60, 6000 + static_cast<double>(k / 1000) * 60), nullptr) << k;
    // The bounds are widened to cover the grid, as 1000 columns of 60 reach 60000.
    ed->level_bound_x2 = 60000;
    ed->level_bound_y2 = 12000;
    g().commit();
    // One more of either kind, or of a third, is refused, with one message for the frame.
    const size_t said = g().messages().size();
    // The three attempts fall in the same frame and must add one message between them, so a brush
    // dragged over a full level does not flood the player with notices.
    EXPECT_EQ(place("spike", 0, 0), nullptr);
    EXPECT_EQ(place("wall", 0, 0), nullptr);
    EXPECT_EQ(place("antenna", 0, 0), nullptr);
    ASSERT_EQ(g().messages().size(), said + 1);
    EXPECT_NE(g().messages().back().find("at most"), std::string::npos) << g().messages().back();
    EXPECT_EQ(live("spike"), static_cast<int>(level_max_objects_per_record));

    std::string error;
    ASSERT_TRUE(leveleditor_save_level_now(g(), camp, 0, &error)) << error;
    // The limit is passed to read() because a level of this size needs the level file's own
    // maximum.
    const std::string stored = *g().files().read(level_path(), level_max_file_bytes);
    LevelParseResult pr = parse_level_text(stored);
    ASSERT_TRUE(pr.ok) << pr.error;
    LevelLoadOutcome o = leveleditor_load_level_now(g(), camp, 0);
    g().commit();
    ASSERT_TRUE(o.parsed) << o.error;
    EXPECT_EQ(live("spike"), static_cast<int>(level_max_objects_per_record));
    EXPECT_EQ(live("wall"), static_cast<int>(walls));

    // A spike more, made past the placement check: the save is refused and the file kept.
    leveleditor_database_element& r = rec("spike");
    // Creating the instance directly and adding its handle to the record goes round the limit in
    // place(), so only the check in the save can stop it.
    Instance* extra = g().create_kind(g().kinds.find(r.object_index_in_editor), 0, 0, -1, 0, false, false);
    static_cast<lvlobj_parent*>(extra)->tool_id = "spike";
    r.li_placed_instances.push_back(extra->handle());
    EXPECT_FALSE(leveleditor_save_level_now(g(), camp, 0, &error));
    EXPECT_NE(error.find("at most 100000 of one kind"), std::string::npos) << error;
    // The refused save must leave the stored file identical, byte for byte.
    EXPECT_EQ(*g().files().read(level_path(), level_max_file_bytes), stored);
}

TEST_F(LevelFile, ALevelTooLargeToReadIsReportedAsSuch) {
    // The file is made through the standard library at its real path, outside the game's own file
    // layer, because its content does not matter here.
    const std::string path = g().files().user_dir() + "/" + level_path();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).flush();
    // Resizing sets the length to 3 GiB without writing that much data. The reader has to refuse
    // by size before it tries to take the content into memory.
    std::filesystem::resize_file(path, 3ull << 30);
    LevelLoadOutcome o = leveleditor_load_level_now(g(), camp, 0);
    // Found but not parsed: the player is told that the file is too large, which is different from
    // a level that is missing.
    EXPECT_TRUE(o.file_found);
    EXPECT_FALSE(o.parsed);
    EXPECT_NE(o.error.find("the level file is larger than"), std::string::npos) << o.error;
    std::filesystem::remove(path);
}

TEST_F(LevelFile, ATextValueRefusesTheSaveBeforeAnythingIsWritten) {
    place("spike", 330, 930);
    ASSERT_TRUE(leveleditor_save_level_now(g(), camp, 0));
    const std::string stored = *g().files().read(level_path());
    lvlobj_parent* a = place("antenna", 600, 900);
    (*a->map_properties)["coru"] = std::string("corrupt");
    std::string error;
    EXPECT_FALSE(leveleditor_save_level_now(g(), camp, 0, &error));
    // The message names the key, the record and the offending value, so the object at fault can be
    // found.
    EXPECT_NE(error.find("string where number should be! \nkey:coru\nstruct:antenna\nvalue:corrupt"), std::string::npos);
    EXPECT_EQ(*g().files().read(level_path()), stored);
    EXPECT_FALSE(g().messages().empty());
    // Through a job: the follow-up of a refused save does not run.
    bool followed = false;
    // The callback stands for what would follow a save, such as leaving the editor; running it
    // after a refusal would lose the unsaved work.
    lvledit_save_loader* j = leveleditor_save_current_level(g(), [&followed](Game&) { followed = true; });
    ASSERT_NE(j, nullptr);
    h.frames(3);
    EXPECT_FALSE(followed);
    EXPECT_FALSE(level_job_running(g()));
    (*a->map_properties)["coru"] = 1.0;
    // The same job with the value made a number again shows that a refused save does not block the
    // next one.
    leveleditor_save_current_level(g(), [&followed](Game&) { followed = true; });
    h.frames(3);
    EXPECT_TRUE(followed);
    EXPECT_NE(*g().files().read(level_path()), stored);
}

TEST_F(LevelFile, AnInterruptedSaveKeepsTheStoredLevel) {
    place("spike", 330, 930);
    ASSERT_TRUE(leveleditor_save_level_now(g(), camp, 0));
    const std::string stored = *g().files().read(level_path());
    place("spike", 390, 930);
    // Makes writing fail partway through, after the save has begun. The stored level survives only
    // if the new text does not go straight over it.
    g().files().fail_writes_after(100);
    bool followed = false;
    leveleditor_save_current_level(g(), [&followed](Game&) { followed = true; });
    h.frames(3);
    // Switched off again at once, so that nothing after this point is affected by the simulated
    // failure.
    g().files().fail_writes_after(-1);
    EXPECT_FALSE(followed);
    ASSERT_FALSE(g().messages().empty());
    // rfind with position 0 tests for a beginning: the message must start with this text, and the
    // reason after it is left open.
    EXPECT_EQ(g().messages().back().rfind("The level was not saved", 0), 0u);
    EXPECT_EQ(*g().files().read(level_path()), stored);
    EXPECT_EQ(g().files().list("modData/" + camp).size(), 2u);  // the record and the level, no temporary
}

TEST_F(LevelFile, TheSaveNoticeIsWrittenInTheTextLanguage) {
    place("spike", 330, 930);
    ASSERT_TRUE(leveleditor_save_level_now(g(), camp, 0));
    g().state<Globals>().setting_loca_text = "Russian";
    // The texts are loaded again after the setting is changed, so that the notice is looked up in
    // the new language.
    services(g()).loca_text_load(g());
    place("spike", 390, 930);
    g().files().fail_writes_after(100);
    // A save without a follow-up is allowed, so the job must cope with an empty callback.
    leveleditor_save_current_level(g(), nullptr);
    h.frames(3);
    g().files().fail_writes_after(-1);
    ASSERT_FALSE(g().messages().empty());
    EXPECT_EQ(g().messages().back(), "Уровень не сохранён: файл уровня не записывается; сохранённый уровень не тронут");
}

TEST_F(LevelFile, AModdedLevelIsNeitherSavedNorLoaded) {
    place("spike", 330, 930);
    ASSERT_TRUE(leveleditor_save_level_now(g(), camp, 0));
    const std::string stored = *g().files().read(level_path());
    // Marked after a good save, so the file on disk is valid and only the flag in the campaign's
    // record can be the cause of the refusals.
    campaign_record(g(), camp)->levels[0].isModded = true;
    EXPECT_FALSE(leveleditor_save_level_now(g(), camp, 0));
    EXPECT_EQ(*g().files().read(level_path()), stored);
    LevelLoadOutcome o = leveleditor_load_level_now(g(), camp, 0);
    g().commit();
    EXPECT_TRUE(o.refused_modded);
    // A refused modded level leaves the width at 0, unlike a malformed file, which leaves the
    // default 1920.
    EXPECT_EQ(ed->level_bound_x2, 0);
    EXPECT_EQ(count_kind("lvlobj_parent"), 0);
}

TEST_F(LevelFile, LoadingFillsMissingCopiedValuesWithTheirDefaults) {
    place("antenna", 600, 900);
    // The number of values goes from 1 to 0 and the coru pair is dropped with it, which keeps the
    // text well formed but without the key.
    const std::string t =
        edit(text(), "\nantenna\n1\n600\n900\n0\n1\n1\n1\ncoru\n0\n", "\nantenna\n1\n600\n900\n0\n1\n1\n0\n");
    LevelLoadOutcome o = load_text(t);
    ASSERT_TRUE(o.parsed) << o.error;
    auto* a = static_cast<lvlobj_parent*>(g().get(rec("antenna").li_placed_instances.at(0)));
    ASSERT_TRUE(a->map_properties.has_value());
    // The key must be back after loading, so code that reads it from the map finds an entry.
    EXPECT_EQ(a->map_properties->count("coru"), 1u);
}

TEST(LevelIcon, TheLastRuleThatHoldsWins) {
    test::EditorRoom room;
    leveleditor_database_element& player = room.rec("player");
    // Several cases meet more than one rule on purpose. A theme of 4 gives winter even with 40
    // spikes, but 16 thin spikes win over it, and three lasers win over the stars background.
    const struct {
        std::map<std::string, int> counts;
        double ltyp, bgvis;
        const char* icon;
    } cases[] = {
        {{}, 0, 1, "normal"},
        {{{"spike", 40}}, 4, 1, "winter"},
        {{{"spike_thn", 16}}, 4, 1, "thin_spike"},
        {{}, 0, 4, "stars"},
        {{{"laser", 3}}, 0, 4, "laser"},
        {{{"td_core", 1}, {"ball", 1}, {"antenna", 3}}, 4, 3, "tower_defense"},
        {{{"deadly_bubble", 5}}, 0, 1, "bubble"},
    };
    for (const auto& c : cases) {
        // Both values are set anew for each case because the record is shared by the whole loop.
        player.property("ltyp")->value = c.ltyp;
        player.property("bgvis")->value = c.bgvis;
        EXPECT_EQ(leveleditor_determine_level_icon(c.counts, &player), c.icon);
    }
}

TEST(EditorEntry, EnteringTheEditorLoadsTheCurrentLevel) {
    test::Harness h(true);
    Game& g = h.g();
    Globals& gl = g.state<Globals>();
    leveleditor_new_campaign(g, false, false);
    const std::string camp = gl.currentCampaign;
    // A stored level with one spike in it.
    const std::string file = campaign_record(g, camp)->levels[0].fileName;
    g.start(g.room_id("level_editor"));
    // Entering the room starts a load job by itself, and it needs a few frames to end. Placing
    // anything before that could be undone by the load.
    h.frames(6);
    EXPECT_FALSE(level_job_running(g));
    level_editor* ed = the_level_editor(g);
    ASSERT_NE(ed, nullptr);
    // The spike is placed and saved directly, so the stored level differs from the empty one that
    // the first entry loaded.
    create_placeholder(g, *get_leveleditor_database_element(g, "spike"), 330, 930, 0, 1, 1);
    ASSERT_TRUE(leveleditor_save_level_now(g, camp, 0));
    // Entering the room anew: the level comes back through a load job.
    g.restart_room();
    // After a single frame the room is still empty and the job is running. This shows that the
    // spike seen later was loaded from the file and did not survive the restart.
    h.frames(1);
    EXPECT_EQ(g.count(g.kinds.find("lvlobj_parent")), 0);
    EXPECT_TRUE(level_job_running(g));
    h.frames(5);
    EXPECT_FALSE(level_job_running(g));
    EXPECT_EQ(g.count(g.kinds.find("lvlobj_parent")), 1);
    EXPECT_TRUE(g.files().exists(leveleditor_get_filepath(camp, file)));
}

}  // namespace
}  // namespace vk
