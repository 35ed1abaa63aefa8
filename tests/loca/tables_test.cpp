// Text tables: parsing, first-wins, dialog blocks across both tables, English fallback, the cache,
// missing tables and hostile content.
#include <gtest/gtest.h>

#include "loca_support.hpp"

namespace vk {
namespace {

using test::LocaFixture;
using test::tsv;
namespace fs = std::filesystem;

// Writes small TSV tables into a LocaFixture's folders, loads them in a chosen language and reads
// the results back through loca_text, loca_dialog and LocaState. The two base tables form one data
// set: the dialog block opened in the main one runs on into the dialog table, so rows a test
// appends to the main table belong to that block until it adds DIALOGS_END. Tests patch cells by
// index and so depend on the row order, with the header at 0 and the first hello row at 11. A
// second load of unchanged tables is served from the user cache.
std::vector<std::vector<std::string>> base_main() {
    auto rows = test::head_rows({"English", "French", "Arabic"},
                                {"OFFICIAL_TRANSLATION", "COMMUNITY_TRANSLATION", "OFFICIAL_TRANSLATION"},
                                {"None", "None", "Arabic"});
    std::vector<std::vector<std::string>> data = {
        {"hello", "", "Happy", "Hello", "Bonjour", "\u0628\u062A"},
        {"only_en", "", "", "Only English", "", ""},
        {"fmt", "", "", "%2 of %1 (%3%)", "%2 sur %1", ""},
        {"hello", "", "Sad", "Second", "Deuxieme", ""},
        {"", "", "", "stray row outside a block"},
        {"DIALOGS_START"},
        {"dlg_a", "", "not read", "Title A", "Titre A"},
        {"", "", "Unicorn", "Page 1", "Page 1 fr"},
        {"", "", "Zezevi", "", ""},  // no text in French nor English: no page
        // the block stays open into the dialog table
    };
    rows.insert(rows.end(), data.begin(), data.end());
    return rows;
}

// The first three rows are read as header and head rows although the dialog block is still open;
// the page after them goes to dlg_a from the main table. Dialog numbers run on across both tables:
// dlg_b is 2, the repeated dlg_a takes 3 and dlg_c gets 4. After DIALOGS_END a first cell is a
// text key again.
std::vector<std::vector<std::string>> base_dialogs() {
    return {
        {"header", "not", "read"},
        {"dlg_head_1", "", "", "h1"},
        {"dlg_head_2", "", "", "h2"},
        {"", "", "Unicorn_Happy", "Page 2", "Page 2 fr"},
        {"dlg_b", "", "", "Title B"},
        {"", "", "Zezevi", "Page B1"},
        {"dlg_a", "", "", "Repeated dialog"},  // dropped with its pages; the counter still advances
        {"", "", "Zezevi", "Dropped page"},
        {"dlg_c", "", "", "Title C"},
        {"DIALOGS_END"},
        {"hello", "", "", "From the dialog table"},
        {"story_only", "", "Angry", "Story text", "Texte"},
    };
}

// Writes both base tables but loads nothing, so each test picks its language or replaces a table
// first.
struct LocaTables : ::testing::Test {
    LocaFixture f;
    void SetUp() override {
        f.main_table(tsv(base_main()));
        f.dialog_table(tsv(base_dialogs()));
    }
};

TEST_F(LocaTables, FirstRowWinsAndEmptyCellsFallBack) {
    f.load("French");
    Game& g = f.game();
    EXPECT_EQ(loca_text(g, "hello"), "Bonjour");           // the first row of the key, Main over dialogs
    EXPECT_EQ(loca_text_mood(g, "hello"), "Happy");
    EXPECT_EQ(loca_text(g, "only_en"), "Only English");    // empty French cell: English
    EXPECT_EQ(loca_text(g, "story_only"), "Texte");
    EXPECT_EQ(loca_text(g, "font_path_accessibility"), "");  // a head row's empty cell stays empty
    EXPECT_EQ(loca_text(g, "font_texture_size"), "1024");
    EXPECT_EQ(loca_text(g, "dlg_head_1"), "");  // French cell of a dialog-table head row
    EXPECT_EQ(f.s().loca_map_text_translations.count("stray row outside a block"), 0u);
}

TEST_F(LocaTables, FormattedTextsFillTheirPlacesInTheLanguage) {
    f.load("French");
    Game& g = f.game();
    struct Case {
        const char* key;
        std::vector<std::string> args;
        std::string want;
    } cases[] = {
        {"fmt", {"10", "3"}, "3 sur 10"},
        {"fmt", {"10"}, " sur 10"},                     // a missing value leaves its place empty
        {"fmt", {"%2", "%1"}, "%1 sur %2"},               // values are not read again
        {"hello", {"x"}, "Bonjour"},                      // a text without places ignores the values
        {"nope", {"a", "b"}, "!!! nope (French) !!! a b"},  // a missing key keeps the values
    };
    for (const Case& c : cases) EXPECT_EQ(loca_format(g, c.key, c.args), c.want) << c.key;
    // The English cell is the one with a %3, followed by a plain percent sign: %3% with 30 gives
    // 30%.
    f.load("English");
    EXPECT_EQ(loca_format(g, "fmt", {"10", "3", "30"}), "3 of 10 (30%)");  // a lone % stays
}

TEST_F(LocaTables, DialogBlockContinuesIntoTheDialogTable) {
    f.load("French");
    Game& g = f.game();
    const auto* a = loca_dialog(g, "dlg_a");
    ASSERT_NE(a, nullptr);
    // Number, title, then a pair for each page. The Zezevi row gives no pair because its French
    // and English cells are both empty, so Page 2 from the dialog table follows Page 1 directly.
    EXPECT_EQ(*a, (std::vector<std::string>{"1", "Titre A", "Unicorn", "Page 1 fr", "Unicorn_Happy", "Page 2 fr"}));
    const auto* b = loca_dialog(g, "dlg_b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*b, (std::vector<std::string>{"2", "Title B", "Zezevi", "Page B1"}));
    // The repeated dlg_a took number 3 and was dropped with its page.
    ASSERT_NE(loca_dialog(g, "dlg_c"), nullptr);
    EXPECT_EQ(loca_dialog(g, "dlg_c")->at(0), "4");
    EXPECT_EQ(loca_dialog(g, "nope"), nullptr);
    // Dialog keys are not text keys.
    EXPECT_EQ(f.s().loca_map_text_translations.count("dlg_a"), 0u);
}

TEST_F(LocaTables, LanguageListsAndUnknownLanguage) {
    f.load("Klingon");
    LocaState& s = f.s();
    EXPECT_EQ(s.loca_list_available_text, (std::vector<std::string>{"English", "French", "Arabic"}));
    EXPECT_EQ(s.loca_list_available_text_states[1], "COMMUNITY_TRANSLATION");
    EXPECT_EQ(f.gl().setting_loca_text, "English");
    EXPECT_EQ(loca_text(f.game(), "hello"), "Hello");
}

TEST_F(LocaTables, HeaderEndsAtFirstEmptyCell) {
    auto rows = base_main();
    // Names are read from index 3 up to the first empty cell: L1 to L5 count, L7 and L8 behind the
    // gap do not. The state row below has two cells, so the state list comes out shorter than the
    // language list.
    rows[0] = {"key", "note", "mood", "L1", "L2", "L3", "L4", "L5", "", "L7", "L8"};
    rows[7] = {"language_state", "", "", "OFFICIAL_TRANSLATION", "OFFICIAL_TRANSLATION"};
    f.main_table(tsv(rows));
    loca_find_available(f.game());
    EXPECT_EQ(f.s().loca_list_available_text.size(), 5u);
    EXPECT_EQ(f.s().loca_list_available_text_states.size(), 2u);
}

TEST_F(LocaTables, RightToLeftLanguageIsPreparedAtLoad) {
    f.load("Arabic");
    Game& g = f.game();
    EXPECT_TRUE(f.s().arabLineBreakModeEnabled);
    EXPECT_EQ(loca_text(g, "hello"), test::u8({0xFE96, 0xFE91}));  // beh teh, shaped and reversed
    EXPECT_EQ(loca_text(g, "only_en"), "Only English");              // the fallback is prepared too
    EXPECT_EQ(loca_text(g, "font_path"), "fonts/DejaVuSans.ttf");    // head rows stay as written
    f.gl().setting_loca_text = "English";
    loca_text_load(g);
    EXPECT_FALSE(f.s().arabLineBreakModeEnabled);
}

TEST(LocaTablesMissing, MainTableMissingGivesMessageAndPlayGoesOn) {
    LocaFixture f;
    Game& g = f.game();
    loca_find_available(g);
    std::string folder = g.files().data_path(loca_folder);
    ASSERT_EQ(g.messages().size(), 1u);
    EXPECT_EQ(g.messages()[0], "Error! 'Legal VRK Loca - Main.tsv' was not found here: " + folder);
    loca_text_load(g);
    ASSERT_EQ(g.messages().size(), 2u);
    EXPECT_EQ(g.messages()[1],
              "Error! 'Legal VRK Loca - Main.tsv' was not found here: " + folder + "/Legal VRK Loca - Main.tsv");
    EXPECT_TRUE(f.s().loca_list_available_text.empty());
    EXPECT_EQ(loca_text(g, "menu_on"), "!!! menu_on (English) !!!");
    // The game runs on: a room with a localised label draws its miss text.
    register_loca(g);
    f.s().record_drawn = true;
    RoomDef r;
    r.name = "room";
    r.instances.push_back({"timeline_text", 100, 100});
    g.add_room(r);
    g.start(0);
    g.first<timeline_text>()->keyword = "story_timeline_event_01";
    f.h->frames(3, true);
    ASSERT_FALSE(f.s().drawn.empty());
    EXPECT_EQ(f.s().drawn.back().text, "!!! story_timeline_event_01 (English) !!!");
}

TEST(LocaTablesMissing, DialogTableMissingIsSilent) {
    LocaFixture f;
    f.main_table(tsv(base_main()));
    f.load("English");
    EXPECT_TRUE(f.game().messages().empty());
    ASSERT_NE(loca_dialog(f.game(), "dlg_a"), nullptr);
    // The block left open at the end of the main table is still kept: number, title and one pair
    // make 4.
    EXPECT_EQ(loca_dialog(f.game(), "dlg_a")->size(), 4u);  // only the Main table's page
}

// ---------------------------------------------------------------- cache

TEST_F(LocaTables, CacheRoundTripGivesTheSameMaps) {
    f.load("French");
    EXPECT_FALSE(f.s().loaded_from_cache);
    fs::path cache = f.user / loca_folder / "Cache" / "French-Cache.txt";
    ASSERT_TRUE(fs::exists(cache));
    // Copies, not references: the second load fills the same maps again, and comparing them with
    // themselves would prove nothing.
    auto texts = f.s().loca_map_text_translations;
    auto moods = f.s().loca_map_text_moods;
    auto dialogs = f.s().loca_map_dialog_translations;
    loca_text_load(f.game());
    EXPECT_TRUE(f.s().loaded_from_cache);
    EXPECT_EQ(f.s().loca_map_text_translations, texts);
    EXPECT_EQ(f.s().loca_map_text_moods, moods);
    EXPECT_EQ(f.s().loca_map_dialog_translations, dialogs);
}

TEST_F(LocaTables, EditedTablesReplaceAnOlderUserCache) {
    f.load("English");
    auto rows = base_main();
    rows[11][3] = "Hello again";
    f.main_table(tsv(rows));
    // The changed table no longer matches the user cache, so this load parses again and writes a
    // new cache, which serves the next load.
    loca_text_load(f.game());
    EXPECT_FALSE(f.s().loaded_from_cache);
    EXPECT_EQ(loca_text(f.game(), "hello"), "Hello again");
    loca_text_load(f.game());
    EXPECT_TRUE(f.s().loaded_from_cache);
    EXPECT_EQ(loca_text(f.game(), "hello"), "Hello again");
    // A user cache without its stamp (a write cut short) is not trusted.
    fs::remove(f.user / loca_folder / "Cache" / "English-Cache.stamp");
    loca_text_load(f.game());
    EXPECT_FALSE(f.s().loaded_from_cache);
}

TEST_F(LocaTables, AUserCacheOfAnotherBuildIsNotServed) {
    f.load("English");
    loca_text_load(f.game());
    ASSERT_TRUE(f.s().loaded_from_cache) << "this build's own cache serves";
    // The same tables, the same language, but texts prepared by another build of the program.
    const fs::path stamp = f.user / loca_folder / "Cache" / "English-Cache.stamp";
    std::string text = *f.game().files().read(std::string(loca_folder) + "/Cache/English-Cache.stamp");
    const size_t at = text.find("\nbuild ");
    ASSERT_NE(at, std::string::npos) << text;
    // at + 7 skips the newline and the word build with its space, so the insertion goes in front
    // of the build's value. The rest of the stamp stays as the load wrote it.
    text.insert(at + 7, "another-");
    test::write_file(stamp, text);
    test::write_file(f.user / loca_folder / "Cache" / "English-Cache.txt", "hello\nStale text\nHappy\nDIALOGS_START\n");
    loca_text_load(f.game());
    EXPECT_FALSE(f.s().loaded_from_cache);
    EXPECT_NE(loca_text(f.game(), "hello"), "Stale text");
}

TEST_F(LocaTables, ShippedCacheReplacesTheTables) {
    // A cache in the data folder is used without a stamp, even though both tables exist. Its lines
    // are key, text and mood for each text, then after DIALOGS_START the key and entries of each
    // dialog, closed by an end marker line.
    test::write_file(f.loca_dir() / "Cache" / "English-Cache.txt",
                     "hello\nFrom the cache\nHappy\nDIALOGS_START\nd1\n7\nTitle\nUnicorn\nPage\n<e>\n");
    f.load("English");
    EXPECT_TRUE(f.s().loaded_from_cache);
    EXPECT_EQ(loca_text(f.game(), "hello"), "From the cache");
    EXPECT_EQ(loca_text(f.game(), "only_en"), "!!! only_en (English) !!!");
    EXPECT_EQ(*loca_dialog(f.game(), "d1"), (std::vector<std::string>{"7", "Title", "Unicorn", "Page"}));
}

TEST(LocaCache, MarkerTextsInPagesSurviveTheCache) {
    // Page texts and keys that read like the cache's own markers are escaped, not lost.
    LocaFixture f;
    auto rows = base_main();
    // base_main leaves its dialog block open, so this key names a dialog with the title x, not a
    // text.
    rows.push_back({"\\starts_with_escape", "", "", "x"});
    rows.push_back({"DIALOGS_END"});
    rows.push_back({"DIALOGS_START"});
    rows.push_back({"dlg_marks", "", "", "<e>"});
    rows.push_back({"", "", "<e>", "<e>"});
    rows.push_back({"", "", "Unicorn", "\\<e>"});
    rows.push_back({"", "", "Unicorn", "DIALOGS_START"});
    rows.push_back({"", "", "Unicorn", "after"});
    rows.push_back({"DIALOGS_END"});
    f.main_table(tsv(rows));
    f.load("English");
    auto dialogs = f.s().loca_map_dialog_translations;
    auto texts = f.s().loca_map_text_translations;
    ASSERT_EQ(dialogs.count("dlg_marks"), 1u);
    loca_text_load(f.game());
    ASSERT_TRUE(f.s().loaded_from_cache);
    EXPECT_EQ(f.s().loca_map_dialog_translations, dialogs);
    EXPECT_EQ(f.s().loca_map_text_translations, texts);
    // This is the last page; if an earlier page text had been taken for a marker, the list would
    // have ended before it.
    EXPECT_EQ(loca_dialog(f.game(), "dlg_marks")->back(), "after");
}

TEST(LocaCache, DamagedCachesLoadWithoutCrashing) {
    const char* caches[] = {
        "",
        "only_a_key",
        "k\ntext",
        "DIALOGS_START",
        "DIALOGS_START\nd",
        "DIALOGS_START\nd\n1\ntitle",         // no end marker
        "a\nb\nc\nDIALOGS_START\n<e>\n<e>\n",
        "\xFF\xFE\nbroken\x80\n\xC3\n",
    };
    // A new fixture for each text keeps the caches apart. Broken content still counts as a loaded
    // cache, even the empty file, so the load does not go back to the tables.
    for (const char* c : caches) {
        LocaFixture f;
        f.main_table(tsv(base_main()));
        test::write_file(f.loca_dir() / "Cache" / "English-Cache.txt", c);
        f.load("English");
        EXPECT_TRUE(f.s().loaded_from_cache) << c;
        // utf8_sanitise leaves valid UTF-8 as it is, so a text equal to its sanitised form has no
        // broken bytes left.
        for (const auto& [k, v] : f.s().loca_map_text_translations) EXPECT_EQ(utf8_sanitise(v), v);
    }
}

// ---------------------------------------------------------------- hostile tables

TEST(LocaHostile, BrokenUtf8HugeCellsAndCrlf) {
    LocaFixture f;
    // Lowered before the load so that the 5002 bytes of the huge cell go over it.
    f.s().max_cell_bytes = 1000;
    auto rows = base_main();
    // Closes the block that base_main leaves open. Without it the rows below would start dialogs
    // and loca_text would not find them.
    rows.push_back({"DIALOGS_END"});
    rows.push_back({"broken", "", "", "ok \xC3(\xFF\xE2\x82 end"});
    rows.push_back({"huge", "", "", std::string(5000, 'x') + "\xC3\xA9"});
    rows.push_back({"cr_inside", "", "", "a\rb"});
    std::string bytes = "\xEF\xBB\xBF" + tsv(rows);
    // CRLF line ends throughout.
    std::string crlf;
    // Turns each line feed into a CR LF pair. The lone CR in the cr_inside cell has no line feed
    // after it, so it does not end the row; the load drops it and the text becomes ab.
    for (char c : bytes) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    f.main_table(crlf);
    f.load("English");
    Game& g = f.game();
    EXPECT_EQ(f.s().loca_list_available_text.front(), "English");
    EXPECT_EQ(loca_text(g, "hello"), "Hello");
    std::string broken = loca_text(g, "broken");
    EXPECT_EQ(utf8_sanitise(broken), broken);
    EXPECT_EQ(broken.substr(0, 3), "ok ");
    EXPECT_LE(loca_text(g, "huge").size(), 1000u);
    EXPECT_EQ(loca_text(g, "cr_inside"), "ab");
}

TEST(LocaHostile, LanguageNamesThatArePathsNeverBecomePaths) {
    // The length is given because the const char* constructor would stop at the zero byte and
    // leave just nul.
    const std::string nul("nul\0x", 5);
    for (const std::string& evil : std::vector<std::string>{"../../escape", "a/b", "..", "x\\y", nul, "tab\x01"}) {
        LocaFixture f;
        auto rows = base_main();
        rows[0][4] = evil;  // the second language's name
        f.main_table(tsv(rows));
        // The same name stands in the header, so it is a listed language and the load keeps it;
        // the setting is not reset to English.
        f.load(evil);
        EXPECT_EQ(f.gl().setting_loca_text, evil);
        // Texts load; no file or folder was made anywhere but below the user's localisation folder.
        EXPECT_EQ(loca_text(f.game(), "hello").empty(), false);
        // Whatever the load wrote, its cache included, has to start with the localisation folder's
        // name when taken relative to the user folder.
        for (auto& e : fs::recursive_directory_iterator(f.user)) {
            std::string rel = fs::relative(e.path(), f.user).string();
            EXPECT_EQ(rel.rfind(loca_folder, 0), 0u) << rel;
        }
        EXPECT_FALSE(fs::exists(f.user.parent_path() / "escape-Cache.txt"));
        // The same names as voice languages reach no folder either.
        f.gl().setting_loca_voice = evil;
        loca_load_all_audio_into_memory(f.game());
        EXPECT_TRUE(f.s().voice_files.empty());
    }
}

TEST(LocaHostile, FontPathsAreConfined) {
    LocaFixture f;
    // The content is no font, yet the case below expects it to be found: the load judges the path
    // and not what the file holds.
    test::write_file(f.data / "fonts_here" / "mine.ttf", "not really a font");
    test::write_file(f.user.parent_path() / "outside.ttf", "x");
    struct Case { std::string cell; bool found; };
    // The cases that expect DejaVuSans to be found count on that font being installed on the
    // machine that runs the test; the absolute path names the place. Without it they fail although
    // the path rules hold.
    const Case cases[] = {
        {"fonts/truetype/dejavu/DejaVuSans.ttf", true},
        {"fonts/DejaVuSans.ttf", true},  // a bare name is searched for below the font folders
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true},
        {"fonts_here/mine.ttf", true},   // among the game's own files
        {"fonts/../../../etc/passwd", false},
        {"/etc/passwd", false},
        {"/usr/share/fonts/../../../etc/passwd", false},
        {"../outside.ttf", false},
        {"fonts_here\\mine.ttf", false},
        {"fonts/nope.ttf", false},
        {"", false},
    };
    for (const Case& c : cases) {
        auto rows = base_main();
        rows[3][3] = c.cell;  // English "font_path"
        f.main_table(tsv(rows));
        fs::remove_all(f.user / loca_folder / "Cache");
        f.load("English");
        // An empty path is the sign that no font was accepted. The size is set either way, so it
        // is 25 for the refused cells too.
        EXPECT_EQ(!f.s().font_aiTalk.path.empty(), c.found) << c.cell << " -> " << f.s().font_aiTalk.path;
        EXPECT_EQ(f.s().font_aiTalk.size_px, 25);
    }
    fs::remove(f.user.parent_path() / "outside.ttf");
}

}  // namespace
}  // namespace vk
