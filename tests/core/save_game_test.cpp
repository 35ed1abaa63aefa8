/*
 * Checks what a save writes, which of a slot's two files a load takes, and how a load copes with
 * damaged, edited or older files. The tests set progress in Globals and the level table, save it,
 * often change or replace the files, then load and compare. Saves go in turn to a primary and an
 * alternate file under a rising id, and a load takes the larger id, so a good state outlasts a
 * failed write. A load also picks the room to resume in, seen as the target of a fade or, with a
 * start screen up, as a stored room.
 */
#include "core/save_game.hpp"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/progress_hooks.hpp"
#include "core/save_slots.hpp"
#include "core/save_text.hpp"
#include "runtime/room_loader.hpp"
#include "progress_world.hpp"

namespace vk {
namespace {

using test::ProgressWorld;

struct SaveWorld : ProgressWorld {
    SaveWorld() { start("T_02_first_jumpies"); }
    LevelTable& table() { return level_table(g); }
    // A file that is not there reads as "<missing>", so a comparison fails with a readable text
    // instead of on an empty optional.
    std::string file(const std::string& name) { return g.files().read(name).value_or("<missing>"); }
    bool said(const std::string& part) {
        for (const std::string& l : g.log_lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // The id is the number the file opens with. A missing file gives -1 as well, because
    // "<missing>" starts with no number.
    int64_t file_id(const std::string& name) {
        auto v = parse_leading_number(file(name));
        return v ? static_cast<int64_t>(*v) : -1;
    }
    // Where the last load sent the game: the fade's target, or no_room.
    RoomId resumed_in() {
        level_transition* t = fade();
        return t ? t->target_room : no_room;
    }
    // Loads the slot afresh, as the start screen does, with no fade left from before.
    void load() {
        // resumed_in reads whatever fade exists, so one left by an earlier load could pass for the
        // result of this one. The commit makes the removal take effect before the load starts.
        if (level_transition* t = fade()) {
            t->instance_destroy();
            g.commit();
        }
        load_game(g);
    }
};

// Every stored value set to something other than its new-game value.
void fill_progress(SaveWorld& w) {
    Globals& gl = w.gl();
    gl.save_deaths = 321;
    gl.EasterEggsLevelEnable = true;
    gl.save_difficulty = 2;
    // The second key has two blanks in a row, which shows that a list entry comes back exactly as
    // it was and not with its blanks squeezed.
    gl.save_played_locakeys = {"aivl_intro_01", "with inner blanks  kept"};
    gl.save_difficulty_selection_unlocked = true;
    gl.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again = 4;
    gl.save_speedrun_timer_game = 3723.0625;
    gl.save_speedrun_timer_chapter = 123.456789012345;
    gl.save_speedrun_current_chapter = 3;
    // 1/60 has no exact binary form, and expect_progress compares with ==, so the writer has to
    // store enough digits to give back the same double.
    gl.save_speedrun_timer_level = 1.0 / 60;
    gl.save_exploration_mode = true;
    gl.save_collected_exploration_points = {"SecretPassage", "DianasStory"};
    gl.save_game_speed = 1.5;
    gl.save_speedrun_training_mode = true;
    gl.save_unlocked_dialogs = {"dialog_03"};
    gl.save_equipped_hat = 11;
    gl.save_heart_fixed = true;
    gl.save_final_final_credits_reached = true;
    gl.save_pump_is_inverted = true;
    gl.save_speedrun_is_still_legit = false;
    gl.save_anger_game_level = 7;
    gl.save_anger_game_xp = 250.5;
    gl.save_auto_difficulty = false;
    gl.save_fixed_jump_height = true;
    gl.easter_eggs_dialog_draw_level = "!A_04_parcour!B_05_bomb_mania";
    LevelTable& t = w.table();
    // Each list gets its own formula, so values stored under the wrong header or shifted by a row
    // would show. The three difficulty lists run through -1..3 with different offsets: row 0 holds
    // -1, 1 and 0.
    for (size_t i = 0; i < t.rows(); ++i) {
        t.li_lvldat_deaths[i] = static_cast<int64_t>(i * 3 + 1);
        t.li_lvldat_playtime[i] = static_cast<int64_t>(i * 600 + 17);
        t.li_lvldat_unlocked[i] = i % 3 == 0;
        t.li_lvldat_beaten_on_difficulty[i] = static_cast<int>(i % 5) - 1;
        t.li_lvldat_beaten_on_difficulty_underwater[i] = static_cast<int>((i + 2) % 5) - 1;
        t.li_lvldat_autodiff_playtime[i] = static_cast<int64_t>(i * 7);
        t.li_lvldat_autodiff_difficulty[i] = static_cast<int>((i + 1) % 5) - 1;
    }
}

// Must mirror fill_progress value for value; a new saved field needs a line in both. The ASSERTs
// in the loop leave this function at the first wrong row, so one shifted list does not print a
// failure for each row after it, but the calling test goes on.
void expect_progress(SaveWorld& w) {
    Globals& gl = w.gl();
    EXPECT_EQ(gl.save_deaths, 321);
    EXPECT_TRUE(gl.EasterEggsLevelEnable);
    EXPECT_EQ(gl.save_difficulty, 2);
    EXPECT_EQ(gl.save_played_locakeys, (std::vector<std::string>{"aivl_intro_01", "with inner blanks  kept"}));
    EXPECT_TRUE(gl.save_difficulty_selection_unlocked);
    EXPECT_EQ(gl.save_levels_you_have_to_beat_till_difficulty_can_be_increased_again, 4);
    EXPECT_EQ(gl.save_speedrun_timer_game, 3723.0625);
    EXPECT_EQ(gl.save_speedrun_timer_chapter, 123.456789012345);
    EXPECT_EQ(gl.save_speedrun_current_chapter, 3);
    EXPECT_EQ(gl.save_speedrun_timer_level, 1.0 / 60);
    EXPECT_TRUE(gl.save_exploration_mode);
    EXPECT_EQ(gl.save_collected_exploration_points, (std::vector<std::string>{"SecretPassage", "DianasStory"}));
    EXPECT_EQ(gl.save_game_speed, 1.5);
    // The stored speed has to be applied and not just read: 60 frames a second times 1.5 is 90.
    EXPECT_EQ(w.g.frame_rate(), 90);
    EXPECT_TRUE(gl.save_speedrun_training_mode);
    EXPECT_EQ(gl.save_unlocked_dialogs, std::vector<std::string>{"dialog_03"});
    EXPECT_EQ(gl.save_equipped_hat, 11);
    EXPECT_TRUE(gl.save_heart_fixed);
    EXPECT_TRUE(gl.save_final_final_credits_reached);
    EXPECT_TRUE(gl.save_pump_is_inverted);
    EXPECT_FALSE(gl.save_speedrun_is_still_legit);
    EXPECT_EQ(gl.save_anger_game_level, 7);
    EXPECT_EQ(gl.save_anger_game_xp, 250.5);
    EXPECT_FALSE(gl.save_auto_difficulty);
    EXPECT_TRUE(gl.save_fixed_jump_height);
    EXPECT_EQ(gl.easter_eggs_dialog_draw_level, "!A_04_parcour!B_05_bomb_mania");
    LevelTable& t = w.table();
    // The size is fixed here on purpose: the lists are stored by row, so a changed table changes
    // what the stored rows mean.
    ASSERT_EQ(t.rows(), 127u);
    for (size_t i = 0; i < t.rows(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(t.li_lvldat_deaths[i], static_cast<int64_t>(i * 3 + 1));
        ASSERT_EQ(t.li_lvldat_playtime[i], static_cast<int64_t>(i * 600 + 17));
        ASSERT_EQ(t.li_lvldat_unlocked[i], i % 3 == 0);
        ASSERT_EQ(t.li_lvldat_beaten_on_difficulty[i], static_cast<int>(i % 5) - 1);
        ASSERT_EQ(t.li_lvldat_beaten_on_difficulty_underwater[i], static_cast<int>((i + 2) % 5) - 1);
        ASSERT_EQ(t.li_lvldat_autodiff_playtime[i], static_cast<int64_t>(i * 7));
        ASSERT_EQ(t.li_lvldat_autodiff_difficulty[i], static_cast<int>((i + 1) % 5) - 1);
    }
}

TEST(SaveGame, EverySlotRoundTripsEverySectionUnderItsOwnNames) {
    const char* primaries[] = {"DudezGame23-2.sav", "S2-DudezGame23-2.sav", "S3-DudezGame23-2.sav"};
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        SaveWorld w;
        // The slot number alone picks the file names, so it has to be set before the save and stay
        // the same for the load.
        w.gl().active_save_slot = slot;
        fill_progress(w);
        ASSERT_TRUE(save_game_with_level(w.g, w.id("A_05_parcour")));
        EXPECT_TRUE(w.g.files().exists(primaries[slot - 1]));
        // Wiping the progress first means that what expect_progress finds afterwards came from the
        // file and was not simply left in memory.
        load_empty_game(w.g);
        EXPECT_EQ(w.gl().save_deaths, 0);
        w.load();
        expect_progress(w);
        EXPECT_EQ(w.resumed_in(), w.id("A_05_parcour"));
        // The empty game starts from id 0 and this world saved once, so the loaded id is 1.
        EXPECT_EQ(w.gl().save_id, 1);
        // The other slots are untouched.
        for (int other = 1; other <= 3; ++other) {
            if (other == slot) continue;
            EXPECT_FALSE(w.g.files().exists(primaries[other - 1]));
        }
    }
}

TEST(SaveGame, TheFileOpensWithItsIdAndFixedLinesAndAnEmptyListIsACountOfZero) {
    SaveWorld w;
    save_game_with_level(w.g, w.id("T_02_first_jumpies"));
    std::vector<std::string> lines = split_lines(w.file(save_file_name));
    ASSERT_GT(lines.size(), 20u);
    const std::vector<std::string> head = {"1",
                                           "",
                                           "Hello, human. Cheating isn't really fun when it's that easy, is it?",
                                           "Change whatever you want if it helps to make you feel good.",
                                           "",
                                           "!! Edit at your own risk !!",
                                           "",
                                           "Game Version",
                                           "2.08",
                                           "",
                                           "Room",
                                           std::to_string(w.id("T_02_first_jumpies")),
                                           ""};
    // The room's id stands at index 11, right below its header; the pause menu test further down
    // reads it there by that index.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 13), head);
    auto at = std::find(lines.begin(), lines.end(), "Played Voice Lines");
    ASSERT_NE(at, lines.end());
    // An empty list still takes its count line and its blank line, so the next header follows
    // three lines after this one.
    EXPECT_EQ(*(at + 1), "0");
    EXPECT_EQ(*(at + 2), "");
    EXPECT_EQ(*(at + 3), "Difficulty Settings Unlocked");
    // 34 sections, each ending with its blank line, and the file with the last one.
    EXPECT_EQ(lines.back(), "");
    // The last section is a header, its value and a blank line, which puts the header third from
    // the end.
    EXPECT_EQ(lines[lines.size() - 3], "Easter Eggs Dialog Draw Level");
}

TEST(SaveGame, SavesAlternateAndTheLoaderTakesTheLargerIdTheAlternateOnATie) {
    SaveWorld w;
    Globals& gl = w.gl();
    // Three saves give ids 1, 2 and 3 with 10, 20 and 30 deaths. The third goes over the first in
    // the primary, so the alternate is left with id 2 and 20 deaths.
    for (int k = 1; k <= 3; ++k) {
        gl.save_deaths = k * 10;
        save_game(w.g);
    }
    // Primary, alternate, primary.
    EXPECT_EQ(w.file_id(save_file_name), 3);
    EXPECT_EQ(w.file_id("_alt_DudezGame23-2.sav"), 2);
    w.load();
    EXPECT_EQ(gl.save_deaths, 30);
    EXPECT_EQ(gl.save_id, 3);

    // Equal ids: the alternate is read.
    std::string primary = w.file(save_file_name);
    std::string alt = primary;
    // The alternate becomes a copy of the primary, id 3 included, that differs in its deaths
    // alone; the 9 characters replaced are "Deaths", the line break and "30". The value loaded
    // then tells which file was read.
    alt.replace(alt.find("Deaths\n30"), 9, "Deaths\n44");
    w.g.files().write("_alt_DudezGame23-2.sav", alt);
    w.load();
    EXPECT_EQ(gl.save_deaths, 44);

    // Only one file: that one.
    w.g.files().remove("_alt_DudezGame23-2.sav");
    w.load();
    EXPECT_EQ(gl.save_deaths, 30);
    // Now the alternate is the file that stands alone. It must be found both by the load and by
    // save_game_exists.
    w.g.files().rename(save_file_name, "_alt_DudezGame23-2.sav");
    w.load();
    EXPECT_EQ(gl.save_deaths, 30);
    EXPECT_TRUE(save_game_exists(w.g));
}

TEST(SaveGame, TheFirstSaveOfARunWritesThePrimaryWithTheIdAfterTheOneLoaded) {
    HeadlessOptions o;
    o.user_dir = make_temp_dir("varnok-save-run");
    // Both rounds share one user folder but build a new Harness each, so the second run knows of
    // the first just what the files tell it.
    for (int run = 0; run < 2; ++run) {
        test::Harness h(true, o);
        // A room with nothing in it, so that only the test saves.
        h.g().add_room(shell_room(h.g(), "save_run_room"));
        // The empty room has no controller of its own, so its code makes one.
        h.g().set_room_code("save_run_room", [](Game& g) { ensure_controller(g); });
        h.g().start(h.g().room_id("save_run_room"));
        if (run == 0) {
            for (int k = 0; k < 4; ++k) save_game(h.g());  // primary 1, alt 2, primary 3, alt 4
            continue;
        }
        load_game(h.g());
        // The alternate from the fourth save holds the highest id, 4, and is the one loaded.
        EXPECT_EQ(h.g().state<Globals>().save_id, 4);
        save_game(h.g());
        auto p = h.g().files().read(save_file_name);
        ASSERT_TRUE(p);
        // The primary still held id 3, so writing there replaces the older file and leaves the
        // newest state, id 4 in the alternate, in place until the new one is complete.
        EXPECT_EQ(p->substr(0, 2), "5\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(o.user_dir, ec);
}

TEST(SaveGame, AnInterruptedSaveKeepsTheLastGoodState) {
    SaveWorld w;
    Globals& gl = w.gl();
    gl.save_deaths = 5;
    ASSERT_TRUE(save_game(w.g));  // primary, id 1
    gl.save_deaths = 6;
    ASSERT_TRUE(save_game(w.g));  // alternate, id 2
    const std::string primary_before = w.file(save_file_name);
    gl.save_deaths = 7;
    // The limit of 100 bytes lets the write start and then stops it partway. It has to be lifted
    // with -1 before the next save, or that one would fail as well.
    w.g.files().fail_writes_after(100);
    EXPECT_FALSE(save_game(w.g));  // the primary's write breaks off
    w.g.files().fail_writes_after(-1);
    // The broken write must not touch the file it was meant to replace, not even by shortening it.
    EXPECT_EQ(w.file(save_file_name), primary_before);
    EXPECT_EQ(save_file_state(w.g).failed_writes, 1);
    EXPECT_TRUE(w.said("could not write the save file"));
    w.load();
    // 7 was not stored, so the load falls back on the newest complete save, the alternate with id
    // 2 and 6 deaths.
    EXPECT_EQ(gl.save_deaths, 6);
    // The next save still goes on and outranks everything before it.
    gl.save_deaths = 8;
    ASSERT_TRUE(save_game(w.g));
    w.load();
    EXPECT_EQ(gl.save_deaths, 8);
}

// With the file system's writes behind, as the game's executable runs it: a save returns before
// the disk work, what is read next is the new file, and a failed write is counted and said by the
// game's next frame.
TEST(SaveGame, SavesWrittenBehindReadBackAndReportAFailureByTheNextFrame) {
    SaveWorld w;
    Globals& gl = w.gl();
    w.g.files().set_writes_behind(true);
    gl.save_deaths = 5;
    ASSERT_TRUE(save_game(w.g));
    gl.save_deaths = 6;
    ASSERT_TRUE(save_game(w.g));
    // Reading right after the save must already see the new file, even if the disk work is not
    // done yet.
    w.load();
    EXPECT_EQ(gl.save_deaths, 6);
    gl.save_deaths = 7;
    w.g.files().fail_writes_after(100);
    EXPECT_TRUE(save_game(w.g));  // handed over; the write breaks off later
    w.g.files().fail_writes_after(-1);
    // The third save was meant for the primary, so the id found there is still that of the first
    // save.
    EXPECT_EQ(w.file_id(save_file_name), 1);  // waits for the write, which kept the old file
    EXPECT_EQ(save_file_state(w.g).failed_writes, 0);  // not said yet: the next frame says it
    // Failures are gathered by the frame, so the count and the log line appear here and not when
    // save_game returns.
    w.g.frame(false);
    EXPECT_EQ(save_file_state(w.g).failed_writes, 1);
    EXPECT_TRUE(w.said("could not write the save file"));
    w.load();
    EXPECT_EQ(gl.save_deaths, 6);
}

// The save made as the game quits is still written behind; a failure of it is told (to the log,
// which the game sends to standard error) as the game ends, not dropped with the game.
TEST(SaveGame, AFailedLastSaveAtQuitIsReportedAsTheGameEnds) {
    // Held by pointer so that the test can end the game in the middle of its scope and look at the
    // log afterwards.
    auto h = std::make_unique<test::Harness>(true);
    Game& g = h->g();
    g.start(g.room_id("T_02_first_jumpies"));
    g.files().set_writes_behind(true);
    std::vector<std::string> told;
    // The sink writes into a local of this test, so the game has to end while told still exists;
    // h.reset below sees to that.
    g.set_log_sink([&told](const std::string& line) { told.push_back(line); });
    ASSERT_TRUE(save_game(g));
    g.files().fail_writes_after(10);
    ASSERT_TRUE(save_game(g));  // handed over, as the quit does; nothing is said yet
    for (const std::string& l : told) EXPECT_EQ(l.find("could not write the save file"), std::string::npos) << l;
    // Ending the game finishes the write that is still pending and reports its failure. From here
    // on g refers to nothing and must not be used.
    h.reset();
    size_t said = 0;
    // Each comparison adds 0 or 1, so said counts the lines with the message; one failed save has
    // to be told once, not twice.
    for (const std::string& l : told) said += l.find("could not write the save file") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

// One damaged file: the name shown when a check fails, the text written as the primary, and the
// check run after the load.
struct BadFile {
    const char* name;
    std::string text;
    std::function<void(SaveWorld&)> check;
};

TEST(SaveGame, DamagedFilesLoadWhatTheyCanAndKeepTheNewGameValuesForTheRest) {
    // The version comes before the other sections because per-level lists are taken only once a
    // version has been read.
    const std::string head = "9\n\nGame Version\n2.08\n\n";
    const std::vector<BadFile> cases = {
        {"empty", "", [](SaveWorld& w) { EXPECT_EQ(w.gl().save_id, 0); }},
        {"only an id", "12", [](SaveWorld& w) { EXPECT_EQ(w.gl().save_id, 12); }},
        {"an id with text after it", "12 and more\nDeaths\n4\n",
         [](SaveWorld& w) {
             // The id is read from the number its line starts with, so the text after 12 does no
             // harm. Values are stricter: further down, "2x" is not taken as 2.
             EXPECT_EQ(w.gl().save_id, 12);
             EXPECT_EQ(w.gl().save_deaths, 4);
         }},
        {"text where numbers belong", head + "Deaths\nmany\nDifficulty\n2x\nTimer Game\n1e999\nHat\nnan\n",
         [](SaveWorld& w) {
             // Each bad line leaves the new-game value standing: 1e999 is too large for a double,
             // nan is no usable number, and -1 is the hat a new game has.
             EXPECT_EQ(w.gl().save_deaths, 0);
             EXPECT_EQ(w.gl().save_difficulty, 0);
             EXPECT_EQ(w.gl().save_speedrun_timer_game, 0);
             EXPECT_EQ(w.gl().save_equipped_hat, -1);
         }},
        {"values out of range", head + "Difficulty\n7\nGame Speed\n40\nDeaths\n-3\nTimer Level\n-60\n",
         [](SaveWorld& w) {
             // Numbers out of range are pulled to the nearest limit instead of dropped: 7 becomes
             // 3, 40 becomes 2 and the negative ones become 0. The frame rate follows the limited
             // speed, 60 * 2 = 120.
             EXPECT_EQ(w.gl().save_difficulty, 3);
             EXPECT_EQ(w.gl().save_game_speed, 2);
             EXPECT_EQ(w.g.frame_rate(), 120);
             EXPECT_EQ(w.gl().save_deaths, 0);
             EXPECT_EQ(w.gl().save_speedrun_timer_level, 0);
         }},
        {"a huge list count", head + "Played Voice Lines\n99999999999999\nkey_a\nkey_b\n",
         [](SaveWorld& w) { EXPECT_EQ(w.gl().save_played_locakeys, (std::vector<std::string>{"key_a", "key_b"})); }},
        {"a huge per-level count", head + "Level Data: Deaths\n1e300\n4\n5\n",
         [](SaveWorld& w) {
             // The count is no more than an upper bound, so reading ends with the lines there are,
             // and 1e300 must not be used as a size to reserve.
             EXPECT_EQ(w.table().li_lvldat_deaths[0], 4);
             EXPECT_EQ(w.table().li_lvldat_deaths[1], 5);
             EXPECT_EQ(w.table().li_lvldat_deaths[2], 0);
         }},
        {"a count that is text", head + "Unlocked Dialogs\nsome\nDeaths\n3\n",
         [](SaveWorld& w) {
             // A count that cannot be read leaves the list empty, and the sections after it are
             // still found.
             EXPECT_TRUE(w.gl().save_unlocked_dialogs.empty());
             EXPECT_EQ(w.gl().save_deaths, 3);
         }},
        {"truncated inside a list", head + "Level Data: Playtime\n127\n60\n120",
         [](SaveWorld& w) {
             // The text ends without a line break, and its last line still counts as row 1; the
             // rows after it keep the new game's 0.
             EXPECT_EQ(w.table().li_lvldat_playtime[1], 120);
             EXPECT_EQ(w.table().li_lvldat_playtime[2], 0);
         }},
        {"per-level values with holes", head + "Level Data: Unlocked\n3\n0\nyes\n1\n",
         [](SaveWorld& w) {
             EXPECT_FALSE(w.table().li_lvldat_unlocked[0]);  // T_01_first_contact: 0 read over the new game's 1
             // "yes" is skipped but uses up its row, so the 1 after it lands on row 2 and not on
             // row 1.
             EXPECT_FALSE(w.table().li_lvldat_unlocked[1]);
             EXPECT_TRUE(w.table().li_lvldat_unlocked[2]);
         }},
        // A room that cannot be read resumes in the level select.
        {"a room that names no room", head + "Room\n99999\n",
         [](SaveWorld& w) { EXPECT_EQ(w.resumed_in(), w.id("level_select")); }},
        {"a room that is text", head + "Room\nT_02_first_jumpies\n",
         [](SaveWorld& w) { EXPECT_EQ(w.resumed_in(), w.id("level_select")); }},
        {"a negative room", head + "Room\n-1\n",
         [](SaveWorld& w) { EXPECT_EQ(w.resumed_in(), w.id("level_select")); }},
        {"carriage returns and blanks after headers", "4\r\n\r\nGame Version\r\n2.08\r\n\r\nDeaths  \r\n 17 \r\n",
         [](SaveWorld& w) {
             EXPECT_EQ(w.gl().save_id, 4);
             EXPECT_EQ(w.gl().save_deaths, 17);
         }},
        {"bytes that are no text", std::string("\x01\xff\x00\x7f\n\x80" "Deaths\n\0\0", 14),
         [](SaveWorld& w) { EXPECT_EQ(w.gl().save_deaths, 0); }},
        {"a text with a line break cannot shift the lines: the writer flattens it", "",
         [](SaveWorld& w) {
             // This case makes its own file. Written as it is, the text would put a "Deaths"
             // header with 999 below it into the file, and a later load could take that for the
             // real count.
             w.gl().easter_eggs_dialog_draw_level = "!a\nDeaths\n999";
             save_game_with_level(w.g, w.id("T_02_first_jumpies"));
             w.load();
             EXPECT_EQ(w.gl().easter_eggs_dialog_draw_level, "!a Deaths 999");
             EXPECT_EQ(w.gl().save_deaths, 0);
         }},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so that nothing one damaged file left behind can help or
        // spoil the next check.
        SaveWorld w;
        w.g.files().write(save_file_name, c.text);
        w.load();
        c.check(w);
    }
}

// A hand-edited id beyond the highest one must not outrank the saves that follow it.
TEST(SaveGame, TheSaveJustWrittenIsTheOneLoadedWhateverIdsTheFilesHold) {
    struct Case {
        const char* primary;
        const char* alternate;
    };
    // The pairs put an id that is too large into either file or both, go right up to 9e15, and use
    // a negative number or text where an id belongs.
    const Case cases[] = {
        {"5", "1e20"}, {"1e20", "5"}, {"1e20", "1e20"}, {"9000000000000000", "3"},
        {"8999999999999999", "8999999999999998"}, {"-4", "abc"}, {"7", "9e15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.primary) + " / " + c.alternate);
        SaveWorld w;
        w.g.files().write(save_file_name, std::string(c.primary) + "\n\nDeaths\n1\n\n");
        w.g.files().write("_alt_DudezGame23-2.sav", std::string(c.alternate) + "\n\nDeaths\n2\n\n");
        w.load();
        // Three saves in a row reach both files of the slot, so each of the odd ids gets replaced
        // along the way.
        for (int k = 0; k < 3; ++k) {
            w.gl().save_deaths = 100 + k;
            ASSERT_TRUE(save_game(w.g));
            EXPECT_LE(w.gl().save_id, save_id_max);  // the id the file was just written with
            w.load();
            // The files start with 1 and 2 deaths, so 100 + k can come from nothing but the save
            // just made.
            EXPECT_EQ(w.gl().save_deaths, 100 + k);
        }
    }
}

TEST(SaveGame, AFileTooLargeToBeASaveIsNotRead) {
    SaveWorld w;
    std::string big = "3\n\nGame Version\n2.08\n\nDeaths\n12\n";
    // The start of the file is a good save with 12 deaths, and the line breaks push it over the
    // limit. Reading 0 and id 0 shows that it was passed over whole and not cut to size.
    big.append(save_text_max_bytes, '\n');
    w.g.files().write(save_file_name, big);
    w.load();
    EXPECT_EQ(w.gl().save_deaths, 0);
    EXPECT_EQ(w.gl().save_id, 0);
}

TEST(SaveGame, RoomRulesWhenLoading) {
    struct Case {
        const char* name;
        std::string version;  // empty: no version section
        const char* stored;
        const char* resumed;
    } cases[] = {
        {"the current version", "2.08", "A_05_parcour", "A_05_parcour"},
        {"another version", "2.07", "A_05_parcour", "level_select"},
        {"no version before the room", "", "A_05_parcour", "level_select"},
        {"the anger room", "2.08", "AngerManagementRoom", "level_select"},
        {"the editor's play room", "2.08", "level_editor_play_mode", "T_01_first_contact"},
        {"a room without its file yet", "2.08", "C_03_fish_mania", "T_01_first_contact"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveWorld w;
        std::string text = "2\n\n";
        if (!c.version.empty()) text += "Game Version\n" + c.version + "\n\n";
        // The per-level list has a count of 1 and the value 9, which belongs to row 0.
        text += "Room\n" + std::to_string(w.id(c.stored)) + "\n\nDeaths\n5\n\nLevel Data: Deaths\n1\n9\n\n";
        w.g.files().write(save_file_name, text);
        w.load();
        EXPECT_EQ(w.resumed_in(), w.id(c.resumed));
        // Every version keeps its values; per-level values need the version read first.
        EXPECT_EQ(w.gl().save_deaths, 5);
        // With no version there is no telling which rooms the rows stood for, so the 9 is dropped,
        // while the plain death count of 5 above is kept.
        EXPECT_EQ(w.table().li_lvldat_deaths[0], c.version.empty() ? 0 : 9);
    }
}

class start_screen : public Instance {};

TEST(SaveGame, WithAStartScreenTheStoredRoomWaitsForTheStart) {
    SaveWorld w;
    // The game's own start screen when the setup registered it.
    if (w.g.kinds.find("start_screen") == no_kind) w.g.kinds.add<start_screen>("start_screen");
    w.g.create_by_name("start_screen", 0, 0, "Instances");
    // Nothing has been saved yet, so this load sets up a new game. It calls load_game directly
    // because no fade may come from it.
    load_game(w.g);
    // A new game starts in the disclaimer.
    EXPECT_EQ(w.gl().gotolevel_after_start_screen, w.id("disclaimer_playtest"));
    save_game_with_level(w.g, w.id("A_05_parcour"));
    load_game(w.g);
    EXPECT_EQ(w.gl().gotolevel_after_start_screen, w.id("A_05_parcour"));
    // The start screen leaves by itself later, so the load must not send the game away from under
    // it.
    EXPECT_EQ(w.fade(), nullptr);
}

TEST(SaveGame, InThePauseMenuTheRoomStoredIsThePausedOne) {
    SaveWorld w;
    persistent& c = *controller(w.g);
    c.roomBeforeMenu = w.id("B_05_bomb_mania");
    w.g.goto_room(w.id("menu"));
    // The room change takes effect within a frame; before it, the current room would still be the
    // one the world started in.
    w.frames(1);
    save_game(w.g);
    std::vector<std::string> lines = split_lines(w.file(save_file_name));
    // Index 11 is the line below the "Room" header. Storing the menu itself would bring the player
    // back into the menu on the next load.
    EXPECT_EQ(lines[11], std::to_string(w.id("B_05_bomb_mania")));
    // Opened over the start screen: the room the start would lead to.
    c.roomBeforeMenu = w.id("main_menu_dark");
    w.gl().gotolevel_after_start_screen = w.id("disclaimer_playtest");
    save_game(w.g);
    // The second save of this world goes to the alternate file.
    lines = split_lines(w.file("_alt_DudezGame23-2.sav"));
    EXPECT_EQ(lines[11], std::to_string(w.id("disclaimer_playtest")));
}

TEST(SaveGame, OlderVersionsMapTheirPerLevelValuesPastTheRoomsTheyLacked) {
    // Counts of the table rows each version had no room for. Names are matched whole: Beta_2.35
    // gets an empty list, though it begins like Beta_2.3.
    EXPECT_EQ(rooms_missing_in_version("Beta_2.3").size(), 24u);
    EXPECT_EQ(rooms_missing_in_version("Beta_2.4").size(), 20u);
    EXPECT_EQ(rooms_missing_in_version("Beta_3.1").size(), 17u);
    EXPECT_EQ(rooms_missing_in_version("Beta_4.2b").size(), 1u);
    EXPECT_EQ(rooms_missing_in_version("Beta_4").size(), 1u);
    EXPECT_TRUE(rooms_missing_in_version("2.08").empty());
    EXPECT_TRUE(rooms_missing_in_version("Beta_2.35").empty());

    struct Case {
        const char* version;
        std::vector<std::pair<const char*, int64_t>> deaths;  // room, value expected
    } cases[] = {
        // Today's rows: value i on row i, RoomOfHaha (no row) in between taking nothing.
        {"2.08", {{"T_01_first_contact", 1000}, {"RoomOfHats", 1003}, {"A_04_parcour", 1018}, {"A_05_parcour", 1019}}},
        {"2.07", {{"T_03_first_lowjump", 1004}, {"A_05_parcour", 1019}}},
        // A Beta_3 save lacks RoomOfHats and DianasStory among others: they take nothing, and the
        // value after each gap goes to the room after it.
        {"Beta_3.1",
         {{"T_01_first_contact", 1000},
          {"T_01_secret_shortcut", 1001},
          {"T_02_first_jumpies", 1002},
          {"RoomOfHats", 0},
          {"T_03_first_lowjump", 1003},
          {"DianasStory", 0},
          {"T_04_before_test", 1004}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SaveWorld w;
        // The count of 200 is larger than the table's 127 rows, so the values left over must be
        // ignored too.
        std::string text = std::string("2\n\nGame Version\n") + c.version + "\n\nLevel Data: Deaths\n200\n";
        // Value i is 1000 + i, so a result names the line it came from. In the Beta_3.1 case
        // RoomOfHats takes nothing, and 1003, which is on its row today, goes to
        // T_03_first_lowjump instead.
        for (int i = 0; i < 200; ++i) text += std::to_string(1000 + i) + "\n";
        w.g.files().write(save_file_name, text);
        w.load();
        for (const auto& [room, want] : c.deaths) EXPECT_EQ(level_dat_get_deaths(w.g, w.id(room)), want) << room;
    }
}

TEST(SaveGame, TheNewGameKeepsTheFrustrationOfferAndTheLevelTableSavesThroughTheHook) {
    SaveWorld w;
    Globals& gl = w.gl();
    gl.EasterEggsLevelEnable = true;
    gl.save_game_speed = 0.5;
    gl.save_deaths = 3;
    gl.save_id = 9;
    load_empty_game(w.g);
    // This switch outlives a new game, while the death count, the id and the speed set above go
    // back to their starting values.
    EXPECT_TRUE(gl.EasterEggsLevelEnable);
    EXPECT_EQ(gl.save_deaths, 0);
    EXPECT_EQ(gl.save_id, 0);
    // At the speed of 0.5 set above, the rate would be 30; a new game runs at the full 60.
    EXPECT_EQ(w.g.frame_rate(), 60);
    EXPECT_TRUE(level_dat_get_unlocked(w.g, w.id("T_01_first_contact")));
    // Unlocking past the skill test's results opens the difficulty menu and saves at once.
    EXPECT_FALSE(save_game_exists(w.g));
    // No save is asked for here. Unlocking this room calls the save through the hook, and the
    // check before it makes sure that the file does not come from the new game.
    level_dat_set_unlocked(w.g, w.id("S_01_lights"));
    EXPECT_TRUE(save_game_exists(w.g));
    w.load();
    EXPECT_TRUE(gl.save_difficulty_selection_unlocked);
    EXPECT_TRUE(level_dat_get_unlocked(w.g, w.id("S_01_lights")));
}

}  // namespace
}  // namespace vk
