// The dialog files: the pedestal's landing and completion, the reader's paging and its end, and
// the babble clips' choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "runtime/input_state.hpp"
#include "styling/post_processing.hpp"
#include "voice/dialog_files.hpp"
#include "voice/voice_triggers.hpp"
#include "voice_support.hpp"

namespace vk {
namespace {

using test::VoiceRoom;

constexpr double floor_y = 1020;
constexpr double ped_x = 800;

// A voice room with one pedestal whose dialog is already in the tables. The snail waits 500 px to
// the left of it, so nothing is pressed until a test moves it.
struct PedestalRoom : VoiceRoom {
    dialog_file_pedestal* ped = nullptr;
    explicit PedestalRoom(const std::string& kind = "dialog_file_pedestal", const std::string& key = "test_dialog",
                          int pages = 2) {
        auto& list = loca(g).loca_map_dialog_translations[key];
        // The list holds the number and the title, then a mood and a text for each page. Two pages
        // give "7", "A title", "Unicorn_Happy", "Page 0", "Zezevi", "Page 1".
        list = {"7", "A title"};
        for (int i = 0; i < pages; ++i) {
            list.push_back(i % 2 ? "Zezevi" : "Unicorn_Happy");
            list.push_back("Page " + std::to_string(i));
        }
        for (const char* k : {"readdialog_first_time", "readdialog_2nd_time", "memories_reading_first_file"}) text(k);
        ped = static_cast<dialog_file_pedestal*>(g.create_by_name(kind, ped_x, floor_y, "Goal"));
        // The key is set between the creation and the first frame, so that the pedestal's set-up
        // already finds it.
        ped->dialog_file = key;
        h.frames(2);  // set-up one frame after creation
        p()->x = 300;
        p()->y = 1000;
    }
    Handle reader() {
        auto* d = g.first<dialog_drawer>();
        return d ? d->handle() : Handle{};
    }
    bool reading() { return g.exists<dialog_drawer>(); }
    // Drops the snail from high above the pedestal and runs until the reader opens (or limit).
    bool drop_until_open(int limit = 200) {
        p()->x = ped_x;
        p()->y = 500;
        p()->vspeed = 0;
        for (int i = 0; i < limit; ++i) {
            // The loop stops on the first frame that has a reader, so a test takes over while the
            // reader is still new and on its title page.
            h.frames(1);
            if (reading()) return true;
        }
        return false;
    }
    // Presses a key on the next frame and runs as many frames as it is held. The release falls on
    // the frame after these, so a caller that wants to press the same key again runs one more
    // frame first.
    void press(int code, int hold = 1) {
        const int f = h.next_frame();
        h.input->key_down(f, code);
        h.input->key_up(f + hold, code);
        h.frames(hold);
    }
    // Lands on the pedestal and presses Next until the reader has gone. Two pages take three
    // presses: title to page 0, page 0 to page 1, and one past the end. The limit of 20 stops a
    // reader that never closes from hanging the test. A failed ASSERT here leaves this helper, not
    // the calling test.
    void read_to_end() {
        ASSERT_TRUE(drop_until_open());
        h.frames(2);
        for (int i = 0; i < 20 && reading(); ++i) {
            press(vkey::down);
            h.frames(1);
        }
        ASSERT_FALSE(reading());
        h.frames(1);  // the completion runs on the pedestal's next frame
    }
};

TEST(DialogPedestal, LandingTakesOnlyAFallingSnailCloseAboveAnOpenHead) {
    // The first row is the landing that counts, and each later row changes one value of it, so a
    // failure points at the one condition that broke. Negative dy is above the head and positive
    // vspeed is downwards.
    struct Case {
        const char* what;
        double dy;      // snail's y relative to the head's y
        double dx;      // snail's x relative to the pedestal's
        double vspeed;  // before the frame
        bool locked;
        bool lands;
    } cases[] = {
            {"falling just above the head", -64, 0, 4, false, true},
            {"falling 150 px above", -150, 0, 4, false, false},
            {"rising through it", -64, 0, -6, false, false},
            {"beside it", -64, 250, 4, false, false},
            {"already below the limit", -30, 0, 4, false, false},
            {"a locked library file", -64, 0, 4, true, false},
    };
    for (const Case& c : cases) {
        // Each case gets a room of its own, so a head pressed down by one row cannot reach the
        // next.
        PedestalRoom r;
        r.ped->library_mode = c.locked;
        r.ped->head_height = dialog_file_pedestal::rest_height;
        player* p = r.p();
        // Hold the snail in the air at the case's point for one frame.
        p->x = ped_x + c.dx;
        p->y = r.ped->head_y() + c.dy;
        p->vspeed = c.vspeed;
        r.h.frames(1);
        // One frame is enough to tell: a landing pushes the head more than 9 px below its rest
        // height within that frame, while a refused one leaves it near the top.
        const bool pressed = r.ped->head_height < dialog_file_pedestal::rest_height - 9;
        EXPECT_EQ(pressed, c.lands) << c.what << ": head at " << r.ped->head_height;
    }
}

TEST(DialogPedestal, ASnailThatRidesTheHeadDownOpensTheReaderAndJumpingOffEarlyOpensNothing) {
    PedestalRoom r;
    ASSERT_TRUE(r.drop_until_open()) << "landing and riding the head down opens the reader";
    // While a file is read the snail carries the pedestal's id as a double; -1 stands for no file.
    EXPECT_EQ(r.p()->reading_file, static_cast<double>(r.ped->id()));
    // The flag is checked when the room has a post-processing drawer; a room without one passes.
    EXPECT_TRUE(r.g.first<post_processing_draw>() == nullptr || r.g.first<post_processing_draw>()->currently_reading_dialog_file);
    EXPECT_EQ(r.ped->head_height, 0);

    // A second room for the early jump, since the reader is already open in the first.
    PedestalRoom early;
    early.p()->x = ped_x;
    early.p()->y = 500;
    bool landed = false;
    for (int i = 0; i < 200 && !landed; ++i) {
        early.h.frames(1);
        // A head below 100 shows that the snail is on it and riding down. The loop ends on that
        // frame, before the head reaches 0, where the reader would open.
        landed = early.ped->head_height < 100;
    }
    ASSERT_TRUE(landed);
    early.p()->vspeed = -15;  // off it again
    // The height is kept before the three frames, as the rise is measured from it: at 4 px a frame
    // it may be 12 px at most, and the 0.001 allows for rounding.
    const double low = early.ped->head_height;
    early.h.frames(3);
    EXPECT_FALSE(early.reading());
    EXPECT_GT(early.ped->head_height, low) << "the head rises back";
    EXPECT_LE(early.ped->head_height - low, 3 * 4 + 0.001) << "at most 4 px a frame";
}

TEST(DialogPedestal, AnEmptyKeyOrOneMissingFromTheTablesIsABareBaseThatNeverOpens) {
    for (const char* key : {"", "no_such_dialog"}) {
        PedestalRoom r;
        // The bare pedestal stands at 1400, well away from the working one at 800, so a reader
        // that opened would have to come from the bare one.
        auto* bare = static_cast<dialog_file_pedestal*>(r.g.create_by_name("dialog_file_pedestal", 1400, floor_y, "Goal"));
        // As in PedestalRoom, the key is given before the first frame, because the set-up looks it
        // up then and leaves has_dialog false.
        bare->dialog_file = key;
        r.h.frames(2);
        EXPECT_FALSE(bare->has_dialog);
        r.p()->x = 1400;
        r.p()->y = 500;
        // 120 frames are time enough to fall onto the base and stay there, so a late opening would
        // be caught as well.
        r.h.frames(120);
        EXPECT_FALSE(r.reading()) << "key '" << key << "'";
        EXPECT_EQ(r.p()->reading_file, -1);
        // The room has run more than 120 frames since the bare pedestal was created, so a message
        // written on each frame would show up as a count far above one.
        int logged = 0;
        for (const std::string& l : r.g.log_lines())
            if (l.find("no dialog \"" + std::string(key) + "\"") != std::string::npos) ++logged;
        EXPECT_EQ(logged, 1) << "logged once";
    }
}

TEST(DialogPedestal, CompletionUnlocksAndSavesOnceAndSpeaksUnlessClaimed) {
    // A package that answers user event 2 by setting voice_lines_override. The completion must
    // raise that event before it picks the generic line, or the claim would come too late.
    struct claiming_package : aivl_package_parent {
        void user(int n) override {
            if (n == 2) player_globals(game()).voice_lines_override = true;
        }
    };
    // A first read: the generic line, the unlock, one save, the flash.
    {
        PedestalRoom r;
        // The save counter is read before the reading, so the test does not depend on how many
        // saves the room's start made.
        const auto saves = r.gl().save_id;
        r.read_to_end();
        EXPECT_TRUE(r.played("readdialog_first_time"));
        ASSERT_EQ(r.gl().save_unlocked_dialogs, std::vector<std::string>{"test_dialog"});
        EXPECT_EQ(r.gl().save_id, saves + 1) << "one save";
        EXPECT_TRUE(r.ped->discovered);
        EXPECT_GT(r.ped->discovered_fx, 1) << "the flash runs after a first discovery";
        // Reading it again neither saves nor flashes; the second line is tried at importance 2.
        r.silence();
        r.h.frames(60);
        r.read_to_end();
        EXPECT_EQ(r.gl().save_id, saves + 1);
        EXPECT_EQ(r.ped->discovered_fx, 0);
        EXPECT_TRUE(r.played("readdialog_2nd_time"));
    }
    // A package that claims the moment silences the generic comment; the unlock still happens.
    {
        PedestalRoom r;
        // The kind has to be registered with this room before create_by_name can find it by its
        // name.
        r.g.kinds.add<claiming_package, aivl_package_parent>("claiming_package");
        r.g.create_by_name("claiming_package", 0, 0, "Instances");
        r.read_to_end();
        EXPECT_FALSE(r.played("readdialog_first_time"));
        EXPECT_EQ(r.gl().save_unlocked_dialogs.size(), 1u);
    }
    // A blocking variant speaks its own line instead.
    {
        PedestalRoom r("dialog_file_memories");
        r.read_to_end();
        EXPECT_TRUE(r.played("memories_reading_first_file"));
        EXPECT_FALSE(r.played("readdialog_first_time"));
    }
    // The second line is rate-limited: right after another line it is not heard.
    {
        PedestalRoom r;
        // With the first line marked as heard, the reading turns to the second line, which is the
        // one under test.
        r.gl().save_played_locakeys.push_back("readdialog_first_time");
        // Three lines timed at this very moment make the recent past look busy, which is enough to
        // refuse the second line.
        for (int i = 0; i < 3; ++i) r.ctl().list_last_aivl_timings.push_back(voice_time(r.g));
        r.read_to_end();
        EXPECT_FALSE(r.played("readdialog_2nd_time"));
        EXPECT_EQ(r.gl().save_unlocked_dialogs.size(), 1u) << "the unlock happens regardless";
    }
}

// Closing with the pause key frees the snail as a normal end does, but skips the completion: no
// flash, no unlocked dialog. The same press must not reach the pause code as well, which is why
// the room is compared with the menu at the end.
TEST(DialogPedestal, ThePauseKeyClosesTheReaderWithoutCountingTheFileAsRead) {
    PedestalRoom r;
    ASSERT_TRUE(r.drop_until_open());
    r.h.frames(80);  // the snail has come down to the floor beside the head
    r.press(vkey::escape);
    r.h.frames(2);
    EXPECT_FALSE(r.reading());
    EXPECT_EQ(r.p()->reading_file, -1);
    EXPECT_EQ(r.ped->discovered_fx, 0);
    EXPECT_TRUE(r.gl().save_unlocked_dialogs.empty());
    EXPECT_FALSE(r.g.room_name() == "menu") << "the pause key closed the reader instead of pausing";
}

TEST(DialogPedestal, TheEnableButtonRevealsMissingPedestals) {
    PedestalRoom r;
    // The flag is set after the set-up, so the pedestal has its dialog and being missing is the
    // one thing that keeps it shut.
    r.ped->simply_missing = true;
    r.p()->x = ped_x;
    r.p()->y = 500;
    r.h.frames(120);
    EXPECT_FALSE(r.reading()) << "a missing pedestal cannot be pressed";
    Instance* b = r.g.create_by_name("button_enable_dialog_files", 1500, 990, "Instances");
    // User event 0 is the button's press. It clears the flag and puts the head at its rest height,
    // so the pedestal can be landed on at once.
    b->user(0);
    EXPECT_FALSE(r.ped->simply_missing);
    EXPECT_EQ(r.ped->head_height, dialog_file_pedestal::rest_height);
    // The snail fell during the first half, so it is lifted and dropped again instead of waiting
    // where it is.
    EXPECT_TRUE(r.drop_until_open());
}

// ---------------------------------------------------------------- the reader

struct ReaderRoom : VoiceRoom {
    // A room with a reader and no pedestal, so that paging is tested without the landing and
    // without the completion.
    dialog_drawer* d = nullptr;
    explicit ReaderRoom(int pages, const std::string& number = "3") {
        std::vector<std::string> items{number, "Title"};
        for (int i = 0; i < pages; ++i) {
            items.push_back("Zezevi");
            items.push_back("Text " + std::to_string(i));
        }
        d = r_create(items);
    }
    dialog_drawer* r_create(const std::vector<std::string>& items) {
        auto* dd = g.create_depth<dialog_drawer>(0, 0, 150);
        // The items are handed over before any frame has run, in the order the pedestal's tables
        // use: number, title, then mood and text for each page.
        dd->items = items;
        return dd;
    }
    // Runs both the frame of the press and the frame of the release, so the next call makes a
    // fresh press even with the same key. PedestalRoom's press leaves the release to the caller.
    void press(int code) {
        const int f = h.next_frame();
        h.input->key_down(f, code);
        h.input->key_up(f + 1, code);
        h.frames(2);
    }
    bool open() { return g.exists<dialog_drawer>(); }
};

TEST(DialogReader, PagingTable) {
    // Page -1 is the title page and 0 the first spoken one. "Next and Back" thus goes from -1 to
    // 0, to 1 and back to 0. The move keys act after 60 frames, so that a direction still held
    // from the landing does not turn a page; up, down and confirm act at once.
    struct Case {
        const char* what;
        int pages;
        int wait;  // frames before the presses
        std::vector<int> keys;
        int page;  // iDialogPos afterwards, or -2 when the reader has gone
    } cases[] = {
            {"no pages: the first Next ends it", 0, 0, {vkey::down}, -2},
            {"Back on the title page does nothing", 2, 0, {vkey::up}, -1},
            {"Next and Back", 3, 0, {vkey::down, vkey::down, vkey::up}, 0},
            {"move right does nothing in the first 60 frames", 2, 0, {vkey::right}, -1},
            {"move right pages once the reader is 60 frames old", 2, 61, {vkey::right}, 0},
            {"move left goes back after 60 frames", 2, 61, {vkey::down, vkey::left}, -1},
            {"confirm pages at once", 2, 0, {vkey::enter}, 0},
            {"past the last page ends it", 2, 0, {vkey::down, vkey::down, vkey::down}, -2},
    };
    for (const Case& c : cases) {
        ReaderRoom r(c.pages);
        // One frame runs in every case before the first press; a wait of 61 then makes the reader
        // 62 frames old, past the limit for the move keys.
        r.h.frames(1 + c.wait);
        for (int k : c.keys) r.press(k);
        // A reader that has ended is destroyed, so its page is read through the pointer only after
        // open() has said that it still exists.
        if (c.page == -2) {
            EXPECT_FALSE(r.open()) << c.what;
        } else {
            ASSERT_TRUE(r.open()) << c.what;
            EXPECT_EQ(r.d->iDialogPos, c.page) << c.what;
        }
    }
}

TEST(DialogReader, TheNumberDecidesTheOtherUnicorn) {
    // The border lies between 39 and 40. From 40 on the other unicorn speaks, and the babble plays
    // at a pitch of 0.933 instead of 1.
    for (auto [number, other] : {std::pair{"39", false}, std::pair{"40", true}, std::pair{"56", true}}) {
        ReaderRoom r(2, number);
        r.h.frames(1);
        EXPECT_EQ(r.d->is_other_unicorn, other) << number;
        r.press(vkey::down);
        const auto audio = r.g.all<dialog_file_audio>();
        for (auto* a : audio) EXPECT_DOUBLE_EQ(a->ppitch, other ? 0.933 : 1.0) << number;
    }
}

TEST(DialogReader, TheEndPressNeitherJumpsNorPausesWhileHeld) {
    // A single page keeps it short: the first confirm goes from the title to the page, the second
    // one ends the reading.
    PedestalRoom r("dialog_file_pedestal", "test_dialog", 1);
    ASSERT_TRUE(r.drop_until_open());
    r.h.frames(80);  // the snail has settled on the floor
    ASSERT_TRUE(r.reading());
    r.press(vkey::space);  // confirm: the one spoken page
    ASSERT_TRUE(r.reading());
    // The first press is released on this same frame, and that release was queued before the new
    // key_down, so the second press counts as a new one.
    const int f = r.h.next_frame();
    r.h.input->key_down(f, vkey::space);  // ends the reading; held for 40 frames
    r.h.input->key_up(f + 40, vkey::space);
    // A jump shows as a negative vspeed. The lowest value is kept over all 40 held frames, because
    // a jump could start and be over before the last of them.
    double lowest_vspeed = 0;
    for (int i = 0; i < 40; ++i) {
        r.h.frames(1);
        lowest_vspeed = std::min(lowest_vspeed, r.p()->vspeed);
    }
    EXPECT_FALSE(r.reading());
    EXPECT_EQ(r.p()->reading_file, -1);
    EXPECT_GE(lowest_vspeed, 0) << "the snail did not jump while the end press was held";
    EXPECT_NE(r.g.room_name(), "menu");
}

// ---------------------------------------------------------------- babble

struct BabbleRoom : VoiceRoom {
    DialogBabbleState& s() { return g.state<DialogBabbleState>(); }
    SoundId take(const char* folder, const char* base, int clips) {
        return get_dialog_audiostream_sound(g, folder, base, clips);
    }
    double now() { return static_cast<double>(ctl().time); }
};

TEST(DialogBabble, ChoiceTable) {
    // The 30-frame gap.
    {
        BabbleRoom r;
        // A clip 10 frames ago blocks the next one, while one exactly 30 frames ago no longer
        // does. The refusal leaves the list empty; a choice adds its key and moves the time to
        // now.
        r.s().li_last_dialog_sounds_played_at = r.now() - 10;
        EXPECT_EQ(r.take("SFX_Zezevi", "Zezevi_Happy", 18), -1);
        EXPECT_TRUE(r.s().li_last_dialog_sounds_played.empty());
        r.s().li_last_dialog_sounds_played_at = r.now() - 30;
        r.take("SFX_Zezevi", "Zezevi_Happy", 18);
        ASSERT_EQ(r.s().li_last_dialog_sounds_played.size(), 1u);
        EXPECT_EQ(r.s().li_last_dialog_sounds_played_at, r.now());
    }
    // All three laughing clips recent: nothing until other clips push them out.
    {
        BabbleRoom r;
        r.s().li_last_dialog_sounds_played = {"Zezevi_Laughing1", "Zezevi_Laughing2", "Zezevi_Laughing3"};
        // A refusal must not touch the time of the last clip either: the next take follows with no
        // frame between and would otherwise run into the 30-frame gap.
        EXPECT_EQ(r.take("SFX_Zezevi", "Zezevi_Laughing", 3), -1);
        EXPECT_EQ(r.s().li_last_dialog_sounds_played.size(), 3u);
        // Laughing3 is the oldest of five entries and still counts as recent, which leaves clips 1
        // and 2. The chosen key goes to the back and Laughing3 drops off the front, so the list
        // ends as a, b, c, d and the new key.
        r.s().li_last_dialog_sounds_played = {"Zezevi_Laughing3", "a", "b", "c", "d"};
        r.take("SFX_Zezevi", "Zezevi_Laughing", 3);
        ASSERT_EQ(r.s().li_last_dialog_sounds_played.size(), 5u) << "at most five, the oldest dropped";
        const std::string key = r.s().li_last_dialog_sounds_played.back();
        EXPECT_TRUE(key == "Zezevi_Laughing1" || key == "Zezevi_Laughing2") << key;
    }
    // A missing clip: the message, no sound, and the next page tries again at once.
    {
        BabbleRoom r;
        const size_t before = r.g.messages().size();
        EXPECT_EQ(r.take("SFX_Nobody", "Nobody_Neutral", 1), -1);
        ASSERT_EQ(r.g.messages().size(), before + 1);
        const std::string& m = r.g.messages().back();
        // rfind from position 0 finds the text at the very start or not at all, so this tests how
        // the message begins.
        EXPECT_EQ(m.rfind("Error: Missing sound file: ", 0), 0u) << m;
        EXPECT_NE(m.find("SFX_Nobody/Nobody_Neutral_01.ogg"), std::string::npos) << m;
        EXPECT_TRUE(r.s().li_last_dialog_sounds_played.empty()) << "not counted as chosen";
        EXPECT_EQ(r.take("SFX_Nobody", "Nobody_Neutral", 1), -1);
        EXPECT_EQ(r.g.messages().size(), before + 2) << "tried again without the gap";
    }
}

TEST(DialogBabble, ClipPathsAndTheTable) {
    // The file name carries the number with two digits: 7 becomes 07 and 13 stays as it is.
    EXPECT_EQ(babble_clip_path("SFX_Zezevi", "Zezevi_Happy", 7), "VARNOK LOCA/SFX_Zezevi/Zezevi_Happy_07.ogg");
    EXPECT_EQ(babble_clip_path("SFX_Unicorn", "Unicorn_Kawai", 13), "VARNOK LOCA/SFX_Unicorn/Unicorn_Kawai_13.ogg");
    // The mood has two i's at its end and the clips' base name has one, so a base name cannot be
    // derived from the mood; the table has to map it. Angry likewise uses the Annoyed clips.
    EXPECT_STREQ(babble_for_mood("Unicorn_Kawaii").base, "Unicorn_Kawai");
    EXPECT_STREQ(babble_for_mood("Zezevi_Angry").base, "Zezevi_Annoyed");
    EXPECT_EQ(babble_for_mood("Unicorn_Difficulty").folder, nullptr) << "a portrait but no babble";
    EXPECT_EQ(babble_for_mood("unicorn").folder, nullptr) << "moods match exactly";
    EXPECT_EQ(portrait_for_mood("Unicorn_Difficulty").frame, 6);
    EXPECT_EQ(portrait_for_mood("Zezevi_Tired").frame, 9) << "the neutral portrait serves other moods";
    EXPECT_TRUE(portrait_for_mood("Unicorn_Broken").glitchy);
    EXPECT_EQ(portrait_for_mood("Narrator").speaker, Speaker::none);
    int clips = 0;
    for (const BabbleRow& row : babble_rows()) clips += row.clips;
    // The same total as the clips that the content test finds on disk; a change to the table has
    // to change both numbers.
    EXPECT_EQ(clips, 140);
}

// The keys in the memory are written differently from the file names: clip 7 is remembered as
// Zezevi_Happy7 but lies in Zezevi_Happy_07.ogg. The recent-clip check compares these keys, so a
// padded number would never match.
TEST(DialogBabble, TheKeyOfAChosenClipIsTheBaseNameAndTheNumber) {
    BabbleRoom r;
    r.take("SFX_Zezevi", "Zezevi_Happy", 18);
    ASSERT_EQ(r.s().li_last_dialog_sounds_played.size(), 1u);
    const std::string key = r.s().li_last_dialog_sounds_played[0];
    ASSERT_EQ(key.rfind("Zezevi_Happy", 0), 0u);
    // 12 is the length of "Zezevi_Happy"; the assertion above makes sure the key begins with it
    // before it is cut.
    const std::string number = key.substr(12);
    EXPECT_TRUE(!number.empty() && number[0] != '0') << key << ": no leading zero";
}

}  // namespace
}  // namespace vk
