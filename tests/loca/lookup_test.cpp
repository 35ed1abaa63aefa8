// Text lookup, moods and the voice recordings of text keys.
#include <gtest/gtest.h>

#include "loca_support.hpp"

namespace vk {
namespace {

using test::LocaFixture;
using test::tsv;

// Checks the way from a text key to a text, a mood number, a voice file name and at last a
// playable stream. The plain tests call the lookup functions directly. The fixture
// LocaVoiceStreams writes a table and voice folders, loads English and prepares the voice lines
// before each of its tests. Its audio double records which paths were opened and which ids are
// live, which tells preparing a key from opening its stream. A changed voice language reaches the
// sounds through apply_audio_language or a new loca_load_all_audio_into_memory.
TEST(LocaLookup, MissText) {
    test::Harness h;
    LocaState& s = loca(h.g());
    loca_globals(h.g()).setting_loca_text = "German";
    EXPECT_EQ(loca_text(h.g(), "no_such_key"), "!!! no_such_key (German) !!!");
    EXPECT_EQ(loca_text(h.g(), ""), "!!!  (German) !!!");
    EXPECT_TRUE(s.loca_map_text_translations.empty()) << "a miss stores nothing";
    s.loca_map_text_translations["k"] = "text";
    EXPECT_EQ(loca_text(h.g(), "k"), "text");
    EXPECT_EQ(loca_text(h.g(), "K"), "!!! K (German) !!!") << "keys are case-sensitive";
}

TEST(LocaLookup, MoodNames) {
    struct Case { const char* name; int number; };
    // Names are matched exactly: "Happy" gives 1 but "happy" gives 0. An unknown name gives the
    // same 0 as "Neutral", so a caller cannot tell the two apart by the number.
    const Case cases[] = {
        {"Neutral", 0}, {"Happy", 1}, {"happy", 0}, {"Sad", 3}, {"Mean", 5}, {"Bored", 6}, {"Annoyed", 6},
        {"Angry", 7}, {"Evil", 8}, {"Sceptical", 9}, {"Pitty", 10}, {"Pity", 10}, {"Worried", 11},
        {"Crazy", 12}, {"Cheeky", 13}, {"Horrified", 14}, {"Shocked", 14}, {"", 0}, {"Unicorn_Happy", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(loca_mood_to_macro(c.name), c.number) << c.name;
}

// An empty answer is a refusal of the whole key. Nothing is stripped to rescue it, so "a..b" gives
// no name at all and not "ab".
TEST(LocaVoice, FileNames) {
    struct Case { const char* key; const char* file; };
    const Case cases[] = {
        {"hello", "hello.ogg"},
        {"part:1", "part_1.ogg"},        // the first colon becomes an underscore
        {"a:b:c", ""},                   // only the first becomes one; a colon left is no file name
        {"../secret", ""},               // nothing that could leave the voice folder
        {"a/b", ""},
        {"a\\b", ""},
        {"a..b", ""},
        {"bell\x07", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(loca_voice_file_name(c.key), c.file) << c.key;
}

struct LocaVoiceStreams : ::testing::Test {
    LocaFixture f;
    // Held by the fixture as well as by the backend, so that the tests can read its lists
    // directly.
    std::shared_ptr<test::CountingAudio> audio = std::make_shared<test::CountingAudio>();
    static constexpr int key_count = 3000;

    // The order matters: the table and the folders must be on disk before the load, and the audio
    // double must be in place before the voice lines are prepared.
    void SetUp() override {
        auto rows = test::head_rows({"English"}, {"OFFICIAL_TRANSLATION"});
        rows.push_back({"hello", "", "Happy", "Hello"});
        rows.push_back({"part:1", "", "", "Part one"});
        rows.push_back({"quiet", "", "", "No recording"});
        rows.push_back({"../escape", "", "", "Hostile key"});
        for (int i = 0; i < key_count; ++i) rows.push_back({"line_" + std::to_string(i), "", "", "Line"});
        f.main_table(tsv(rows));
        f.voice_folder("English", {"hello.ogg", "part_1.ogg", "line_7.ogg", "font_path.ogg"});
        f.voice_folder("French", {"hello.ogg"});
        // This is where "../escape" would lead from the English folder. The file really exists, so
        // a lookup that simply joined folder and key would find it and the test would notice.
        test::write_file(f.loca_dir() / "escape.ogg", "outside the voice folder");
        // A folder counts as a voice language through its placeholder file. This one has a
        // recording but no placeholder, and so must not appear in loca_list_available_audio.
        test::write_file(f.loca_dir() / "NoMarker" / "hello.ogg", "no basic_placeholder here");
        f.game().backend.audio = audio;
        f.load("English");
        loca_load_all_audio_into_memory(f.game());
    }
    std::string voice(const std::string& lang, const std::string& file) {
        return (f.loca_dir() / lang / file).string();
    }
};

TEST_F(LocaVoiceStreams, StreamsOpenOnFirstUseOnly) {
    Game& g = f.game();
    EXPECT_TRUE(audio->opened.empty()) << "preparing thousands of keys opens nothing";
    EXPECT_EQ(f.s().loca_list_available_audio, (std::vector<std::string>{"English", "French"}));
    SoundId hello = loca_sound(g, "hello");
    ASSERT_GE(hello, 0);
    // The second request gives back the same id, and the list of opened paths checked next still
    // has one entry.
    EXPECT_EQ(loca_sound(g, "hello"), hello);
    EXPECT_EQ(audio->opened, (std::vector<std::string>{voice("English", "hello.ogg")}));
    EXPECT_GE(loca_sound(g, "part:1"), 0);
    EXPECT_EQ(audio->opened.back(), voice("English", "part_1.ogg"));
    // Without a recording: the placeholder sound, opened once.
    SoundId placeholder = loca_sound(g, "quiet");
    EXPECT_EQ(audio->opened.back(), voice("English", "basic_placeholder.ogg"));
    EXPECT_EQ(loca_sound(g, "line_9"), placeholder);
    EXPECT_EQ(loca_sound(g, "../escape"), placeholder);
    // A head-row key has a sound too: its recording when the folder holds one.
    EXPECT_NE(loca_sound(g, "font_path"), placeholder);
    EXPECT_EQ(loca_sound(g, "import_method"), placeholder);
    // Not a text key: no sound.
    EXPECT_EQ(loca_sound(g, "no_such_key"), -1);
    // The four are hello, part_1, basic_placeholder and font_path. The keys line_9, ../escape and
    // import_method shared the placeholder's stream, and no_such_key opened nothing.
    EXPECT_EQ(audio->opened.size(), 4u);
    EXPECT_TRUE(loca_sound_exists(g, "line_7"));
    // This asks for a recording of the key's own, not for something playable: a key without one is
    // answered false here although loca_sound gives it the placeholder.
    EXPECT_FALSE(loca_sound_exists(g, "line_8"));
    EXPECT_FALSE(loca_sound_exists(g, "../escape"));
}

TEST_F(LocaVoiceStreams, VoiceChoiceStaysPendingUntilApplied) {
    Game& g = f.game();
    SoundId english_hello = loca_sound(g, "hello");
    LanguagePage page;
    page.pending = f.gl().setting_loca_voice;
    // With two languages, ten entries round the list would end on English again. Reaching French
    // shows that +10 is not counted that way.
    change_voice_language(g, page, +10);
    EXPECT_EQ(page.pending, "French");
    EXPECT_EQ(f.gl().setting_loca_voice, "English") << "moving does not change the language in force";
    EXPECT_EQ(loca_sound(g, "hello"), english_hello);
    EXPECT_TRUE(loca_sound_exists(g, "part:1"));
    int saved = 0;
    f.s().hooks.save_settings = [&saved](Game&) { ++saved; };
    LanguagePage parent;
    apply_audio_language(g, page, &parent);
    EXPECT_EQ(f.gl().setting_loca_voice, "French");
    EXPECT_EQ(parent.pending, "French");
    // One call of apply saves once, although it updates the setting and the parent page as well.
    EXPECT_EQ(saved, 1);
    // The English stream is released; French has its own recording and no other.
    EXPECT_EQ(audio->live.count(english_hello), 0u);
    SoundId french_hello = loca_sound(g, "hello");
    EXPECT_EQ(audio->opened.back(), voice("French", "hello.ogg"));
    EXPECT_NE(french_hello, english_hello);
    EXPECT_FALSE(loca_sound_exists(g, "part:1"));
    // Applying again reopens, even for the same language.
    apply_audio_language(g, page, &parent);
    // The stream is released although the language stays French, so a SoundId must not be kept
    // across an apply.
    EXPECT_EQ(audio->live.count(french_hello), 0u);
    // Moving wraps at both ends.
    change_voice_language(g, page, +10);
    EXPECT_EQ(page.pending, "English");
    change_voice_language(g, page, -10);
    EXPECT_EQ(page.pending, "French");
}

TEST_F(LocaVoiceStreams, OpenStreamsAreReleasedEvenAfterTheGlobalMapWasEmptied) {
    // A new start of the game gives `loca_map_all_audio_voice_lines` a new, empty map before the
    // voice streams are prepared again; the streams the old map held must not stay open.
    Game& g = f.game();
    SoundId hello = loca_sound(g, "hello");
    ASSERT_GE(hello, 0);
    // Clearing the map drops the ids without closing a stream. The release checked below therefore
    // cannot rely on what this map still holds.
    f.gl().loca_map_all_audio_voice_lines.clear();
    loca_load_all_audio_into_memory(g);
    EXPECT_EQ(audio->live.count(hello), 0u);
    EXPECT_EQ(f.gl().loca_map_all_audio_voice_lines.count("hello"), 1u);
    EXPECT_GE(loca_sound(g, "hello"), 0);
}

TEST_F(LocaVoiceStreams, UnknownVoiceLanguageGivesThePlaceholder) {
    Game& g = f.game();
    SoundId placeholder = loca_sound(g, "quiet");
    f.gl().setting_loca_voice = "Klingon";
    loca_load_all_audio_into_memory(g);
    // The English folder has recordings for both keys, but they are no second choice for an
    // unknown language. The id taken before the reload must still be the answer after it.
    EXPECT_EQ(loca_sound(g, "hello"), placeholder);
    EXPECT_EQ(loca_sound(g, "line_7"), placeholder);
    EXPECT_FALSE(loca_sound_exists(g, "hello"));
}

TEST(LocaVoice, NoAudioDeviceNoSound) {
    LocaFixture f;
    auto rows = test::head_rows({"English"}, {"OFFICIAL_TRANSLATION"});
    rows.push_back({"hello", "", "", "Hello"});
    f.main_table(tsv(rows));
    f.voice_folder("English", {"hello.ogg"});
    f.load("English");
    loca_load_all_audio_into_memory(f.game());
    // No audio backend is set here, so no stream can be opened. The next check still succeeds
    // because it depends on the recording and not on a device.
    EXPECT_EQ(loca_sound(f.game(), "hello"), -1);
    EXPECT_TRUE(loca_sound_exists(f.game(), "hello"));
}

}  // namespace
}  // namespace vk
