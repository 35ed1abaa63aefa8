/*
 * Checks how the active save slot chooses the save file names, how the slot index file is read and
 * written, and how deleting a slot turns its files into dated backups. The slot number in the
 * globals is the state the calls share: a test sets it, and the save, load and archive calls then
 * act on that slot's files. The archive tests also set the system clock, because the backup names
 * are built from it.
 */
#include "core/save_slots.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/save_game.hpp"
#include "progress_world.hpp"

namespace vk {
namespace {

using test::ProgressWorld;

TEST(SaveSlots, PrefixesAndFileNames) {
    // Slots arrive as doubles and go to the nearest whole number: 0.6 counts as slot 1 and 2.2 as
    // slot 2. Slot 1 has no prefix, and neither has NaN, while -1 still gets one.
    struct Case {
        double slot;
        const char* prefix;
    } cases[] = {{1, ""}, {2, "S2-"}, {3, "S3-"}, {2.2, "S2-"}, {0.6, ""}, {7, "S7-"}, {-1, "S-1-"}, {NAN, ""}};
    for (const Case& c : cases) EXPECT_EQ(get_save_slot_prefix(c.slot), c.prefix) << c.slot;

    ProgressWorld w;
    w.gl().active_save_slot = 1;
    EXPECT_EQ(save_file_primary(w.g), "DudezGame23-2.sav");
    EXPECT_EQ(save_file_alternate(w.g), "_alt_DudezGame23-2.sav");
    w.gl().active_save_slot = 3;
    EXPECT_EQ(save_file_alternate(w.g), "S3-_alt_DudezGame23-2.sav");
}

TEST(SaveSlots, TheIndexFileRemembersTheActiveSlotAndKeepsItsOtherKeys) {
    struct Case {
        const char* text;  // nullptr: no file
        int slot;
    } cases[] = {
        {nullptr, 1},
        {"[MAIN]\nActiveSaveSlot=3\n", 3},
        {"[MAIN]\nActiveSaveSlot=2.0\nSwitchSaveSlotTiming=99\n", 2},
        {"[MAIN]\nActiveSaveSlot=two\n", 1},
        {"[MAIN]\nActiveSaveSlot=1e30\n", 1},
        {"[OTHER]\nActiveSaveSlot=3\n", 1},
        {"\x01\x02[MAIN\nActiveSaveSlot\n", 1},
        {"[MAIN]\nActiveSaveSlot=5\n", 5},  // used as it is: its files carry "S5-"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        ProgressWorld w;
        if (c.text) w.g.files().write(save_slots_file, c.text);
        // 9 is no expected result, so a 1 after loading shows that the load set the default and
        // did not just leave the old value.
        w.gl().active_save_slot = 9;
        load_save_slot_data(w.g);
        EXPECT_EQ(w.gl().active_save_slot, c.slot);
    }

    ProgressWorld w;
    w.g.files().write(save_slots_file, "[MAIN]\nActiveSaveSlot=1\nSwitchSaveSlotTiming=1234\n");
    w.gl().active_save_slot = 2;
    // Saving has to merge into the existing file: the slot goes from 1 to 2 while the unrelated
    // timing key keeps its 1234.
    ASSERT_TRUE(save_save_slot_data(w.g));
    auto ini = w.g.files().read_ini(save_slots_file);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->get("MAIN", "ActiveSaveSlot"), "2");
    EXPECT_EQ(ini->get("MAIN", "SwitchSaveSlotTiming"), "1234");
    // The controller reads it at start.
    w.start("T_02_first_jumpies");
    EXPECT_EQ(w.gl().active_save_slot, 2);
}

// The clock is set after the start, so backup names are known in advance. Their parts are not
// padded: second 8 appears as 8, not 08.
struct ArchiveWorld : ProgressWorld {
    ArchiveWorld() {
        start("T_02_first_jumpies");
        h.system->time = DateTime{2025, 11, 30, 23, 59, 8};
    }
    std::vector<std::string> files() { return g.files().list(""); }
};

TEST(SaveSlots, ADeletedSlotsFilesBecomeDatedBackupsAndTheSlotIsEmpty) {
    ArchiveWorld w;
    w.gl().active_save_slot = 2;
    // The alternate file alone is enough for the slot to count as used, and it gives a single
    // backup.
    w.g.files().write("S2-_alt_DudezGame23-2.sav", "4\n");
    ASSERT_TRUE(save_game_exists(w.g));
    EXPECT_TRUE(save_game_archive(w.g));
    EXPECT_FALSE(save_game_exists(w.g));
    EXPECT_EQ(w.files(), std::vector<std::string>{"S2-SaveFileBackup_alt_-2025-11-30-23-59-8.sav"});
    // An empty slot makes nothing.
    EXPECT_TRUE(save_game_archive(w.g));
    EXPECT_EQ(w.files().size(), 1u);
}

TEST(SaveSlots, TwoDeletionsInOneSecondKeepBothBackups) {
    ArchiveWorld w;
    w.h.system->time = DateTime{2025, 3, 7, 9, 5, 4};
    for (int round = 0; round < 3; ++round) {
        // Two saves fill both the primary and the alternate file, so each round archives a pair.
        save_game(w.g);
        save_game(w.g);
        ASSERT_TRUE(save_game_archive(w.g));
    }
    // The pair of each deletion shares its suffix; nothing was replaced.
    std::vector<std::string> want = {"SaveFileBackup-2025-3-7-9-5-4.sav",         "SaveFileBackup-2025-3-7-9-5-4_2.sav",
                                     "SaveFileBackup-2025-3-7-9-5-4_3.sav",       "SaveFileBackup_alt_-2025-3-7-9-5-4.sav",
                                     "SaveFileBackup_alt_-2025-3-7-9-5-4_2.sav",  "SaveFileBackup_alt_-2025-3-7-9-5-4_3.sav"};
    EXPECT_EQ(w.files(), want);
    // A folder in the way of a name counts as taken.
    w.g.files().make_dir("SaveFileBackup-2025-3-7-9-5-4_4.sav");
    // Three rounds took the plain name, _2 and _3, and the folder takes _4, so this backup must
    // land on _5.
    save_game(w.g);
    ASSERT_TRUE(save_game_archive(w.g));
    EXPECT_TRUE(w.g.files().exists("SaveFileBackup-2025-3-7-9-5-4_5.sav"));
}

TEST(SaveSlots, ABackupThatCannotBeMadeStillEmptiesTheSlot) {
    ArchiveWorld w;
    w.gl().save_deaths = 40;
    save_game(w.g);
    // The backup's name is a link to a folder outside the user folder, which the files refuse to
    // write through: neither a move nor a copy can make the backup.
    std::string outside = make_temp_dir("varnok-outside");
    // The link must carry exactly the name that the clock in ArchiveWorld gives the primary file's
    // backup, or the archive would succeed in the ordinary way.
    std::filesystem::create_symlink(outside, w.g.files().user_dir() + "/SaveFileBackup-2025-11-30-23-59-8.sav");
    EXPECT_TRUE(save_game_archive(w.g));
    EXPECT_FALSE(save_game_exists(w.g));
    load_empty_game(w.g);
    save_game(w.g);
    load_game(w.g);
    // A 40 here would mean that the deleted save had come back.
    EXPECT_EQ(w.gl().save_deaths, 0);
    std::error_code ec;
    std::filesystem::remove_all(outside, ec);
}

TEST(SaveSlots, AnOldSaveThatCannotBeRemovedNeverOutranksTheNewGame) {
    // The old save lies where the game cannot remove it (the read-only shipped folder), with a high id.
    std::string data = make_temp_dir("varnok-data");
    {
        // The inner block closes the stream, so the whole file is on disk before the game starts.
        // Its first line, 50, is the save id.
        std::ofstream f(data + "/_alt_DudezGame23-2.sav");
        f << "50\n\nGame Version\n2.08\n\nDeaths\n999\n\n";
    }
    HeadlessOptions o;
    o.data_dir = data;
    test::Harness h(true, o);
    Game& g = h.g();
    ASSERT_TRUE(save_game_exists(g));
    // The result is false because a save still exists afterwards.
    EXPECT_FALSE(save_game_archive(g));
    EXPECT_TRUE(save_game_exists(g));
    load_empty_game(g);
    g.state<Globals>().save_deaths = 3;
    ASSERT_TRUE(save_game(g));
    load_game(g);
    EXPECT_EQ(g.state<Globals>().save_deaths, 3);
    // The new id is one above the old save's 50, which is why loading picks the game with 3 deaths
    // over the one with 999.
    EXPECT_EQ(g.state<Globals>().save_id, 51);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace
}  // namespace vk
