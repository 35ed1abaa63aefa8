// The shipped localisation folder: every language loads with every key the game asks for, its fonts
// and its icon; the English voice folder exists; right-to-left texts come out fully shaped.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "loca_support.hpp"

namespace vk {
namespace {

// Loads the real tables from the source tree and checks what each language ends up with. The
// fixture points a Harness at the shipped data folder and lists the languages; tests that need
// texts then write the settings, call loca_text_load and read the outcome from LocaState or
// loca_text. The cell check reads the raw table bytes instead, because the loader would hide an
// empty cell behind the English text. The voice check needs no game and opens its file with
// libsndfile.
const std::string shipped_data = std::string(VARNOK_SOURCE_DIR) + "/data";

// The order counts: this list is compared whole with loca_list_available_text, so it has to follow
// the language columns of the main table's header.
const std::vector<std::string> languages = {"English", "Simplified Chinese", "Russian", "French",
                                            "Portuguese (Brazil)", "Spanish (Spain)", "Arabic", "Persian"};

// Keys the game's code names so far.
std::vector<std::string> required_keys() {
    std::vector<std::string> keys = {
        "import_method", "font_path", "font_path_accessibility", "font_texture_size", "language_state",
        "menu_difficulty-1", "menu_difficulty-2", "menu_difficulty-3", "menu_difficulty-4", "menu_difficulty",
        "menu_auto-difficulty", "menu_gamespeed", "menu_on", "menu_off", "menu_custom_btn", "menu_custom_btn_scale",
        "menu_custom_btn_trans", "editor_save", "lvltrans_shortcut", "lvltrans_secret", "lvltrans_bonus",
        "key_space", "key_enter", "key_shift", "key_backspace", "key_escape", "key_rcontrol", "key_lcontrol",
        "key_tab", "key_leftalt", "key_rightalt", "key_arrowup", "key_arrowdown", "key_arrowleft",
        "key_arrowright", "key_pause", "key_add", "key_substract", "key_delete", "key_end", "key_pageup",
        "key_pagedown", "key_print", "key_insert", "key_dot", "key_comma", "key_divide", "key_multiply",
        "keyboard_key_unknown", "mouse_left", "mouse_right", "mouse_middle", "mouse_special", "mouse_wheel_up",
        "mouse_wheel_down", "controller_ltrigger", "controller_rtrigger", "controller_unknown_trigger",
        "controller_lstickh", "controller_lstickv", "controller_rstickh", "controller_rstickv",
        "controller_action1", "controller_action2", "controller_action3", "controller_action4",
        "controller_lshoulder", "controller_rshoulder", "controller_select", "controller_start",
        "controller_leftstick_press", "controller_rightstick_press", "controller_padup", "controller_paddown",
        "controller_padleft", "controller_padright", "controller_button_unknown", "color_palette_change_001",
        "color_palette_change_002", "squid_when_muted", "too_much_time_in_menu", "name_unicorn", "name_zezevi",
        "demo_greeting", "demo_hint", "demo_language", "demo_story",
    };
    for (int i = 1; i <= 5; ++i) keys.push_back("story_timeline_event_0" + std::to_string(i));
    return keys;
}

struct LocaShipped : ::testing::Test {
    std::unique_ptr<test::Harness> h;
    void SetUp() override {
        HeadlessOptions o;
        o.data_dir = shipped_data;
        h = std::make_unique<test::Harness>(false, o);
        loca_find_available(h->g());
    }
    Game& g() { return h->g(); }
};

TEST_F(LocaShipped, ListsEveryLanguageAndTheEnglishVoice) {
    LocaState& s = loca(g());
    EXPECT_EQ(s.loca_list_available_text, languages);
    ASSERT_EQ(s.loca_list_available_text_states.size(), languages.size());
    for (const auto& st : s.loca_list_available_text_states)
        EXPECT_TRUE(st == "OFFICIAL_TRANSLATION" || st == "COMMUNITY_TRANSLATION") << st;
    // English ships; the build adds the Chinese voice where the speech synthesiser is installed.
    ASSERT_FALSE(s.loca_list_available_audio.empty());
    EXPECT_EQ(s.loca_list_available_audio.front(), "English");
    for (const std::string& v : s.loca_list_available_audio)
        EXPECT_TRUE(v == "English" || v == "Simplified Chinese") << v;
    EXPECT_TRUE(g().messages().empty());
}

TEST_F(LocaShipped, EveryLanguageHasEveryKeyFontAndIcon) {
    LocaState& s = loca(g());
    for (const std::string& lang : languages) {
        // The font is picked during loca_text_load, so each font number needs its own load. The
        // key checks below run on the tables of the second load, with font 1.
        for (int font_nr : {0, 1}) {
            loca_globals(g()).setting_loca_text = lang;
            loca_globals(g()).setting_font_nr = font_nr;
            loca_text_load(g());
            // A language the tables lack is reset to English by the load. Without this stop the
            // checks below would pass on English texts under another language's name.
            ASSERT_EQ(loca_globals(g()).setting_loca_text, lang);
            EXPECT_FALSE(s.font_aiTalk.path.empty()) << lang << " font " << font_nr << ": " << s.font_aiTalk.setting;
            EXPECT_EQ(s.font_aiTalk.size_px, font_nr ? 30 : 25) << lang;
        }
        for (const std::string& key : required_keys()) {
            std::string text = loca_text(g(), key);
            // rfind with position 0 matches at the start only, so this fails just for a miss text
            // such as !!! menu_on (English) !!!.
            EXPECT_EQ(text.rfind("!!! ", 0), std::string::npos) << lang << ": " << key;
            if (key != "font_path_accessibility") {
                EXPECT_FALSE(text.empty()) << lang << ": " << key;
            }
        }
        EXPECT_TRUE(loca_language_icon(g(), lang).found) << lang;
        ASSERT_EQ(s.loca_map_dialog_translations.size(), 56u) << lang;
        for (const auto& [key, list] : s.loca_map_dialog_translations) {
            // A list holds the number, the title and then two entries for each page. One page
            // gives 4 entries, two give 6, so an odd size means a broken pair.
            EXPECT_GE(list.size(), 4u) << key;
            EXPECT_EQ(list.size() % 2, 0u) << key;
        }
        EXPECT_EQ(s.arabLineBreakModeEnabled, lang == "Arabic" || lang == "Persian") << lang;
    }
}

TEST_F(LocaShipped, EveryDataCellIsTranslated) {
    for (const char* table : {loca_main_table, loca_dialog_table}) {
        std::string bytes = test::read_file(std::filesystem::path(shipped_data) / loca_folder / table);
        // The rows before the data are the header plus 10 head rows in the main table, or plus 2
        // in the dialog table. With row counted from 1, the checks start at row 12 and at row 4.
        size_t row = 0, head = std::string(table) == loca_main_table ? 10 : 2;
        for (const std::string& line : split_lines(bytes)) {
            ++row;
            if (row <= head + 1) continue;
            std::vector<std::string> cells;
            std::string rest = line;
            // text_ln_tsv takes one cell off the front of rest. Going on to 11 cells even when
            // rest is used up makes cells[10] valid for a short row; the break below stops a long
            // one at 21.
            while (!rest.empty() || cells.size() < 11) {
                cells.push_back(text_ln_tsv(rest));
                if (cells.size() > 20) break;
            }
            if (cells[0] == "DIALOGS_START" || cells[0] == "DIALOGS_END") continue;
            for (size_t c = 3; c < 11; ++c) EXPECT_FALSE(cells[c].empty()) << table << " line " << row << " column " << c + 1;
        }
    }
}

TEST_F(LocaShipped, RightToLeftTextsAreFullyShaped) {
    LocaState& s = loca(g());
    for (const char* lang : {"Arabic", "Persian"}) {
        loca_globals(g()).setting_loca_text = lang;
        loca_text_load(g());
        // Shaped letters lie in the presentation forms from U+FB50 up, so a base letter from
        // U+0621 to U+064A means that a text missed its shaping. U+0625 is let through, and
        // Persian letters such as U+06A9 fall outside the range.
        auto check = [&](const std::string& key, const std::string& text) {
            for (char32_t c : test::u32(text))
                EXPECT_FALSE(c >= 0x0621 && c <= 0x064A && c != 0x0625)
                    << lang << " " << key << " keeps U+" << std::hex << static_cast<uint32_t>(c);
        };
        for (const auto& [key, text] : s.loca_map_text_translations)
            if (key != "decimal_separator" && key != "language_code") check(key, text);
        for (const auto& [key, list] : s.loca_map_dialog_translations)
            for (size_t i = 1; i < list.size(); i += 2) check(key, list[i]);  // the title, then each page text
    }
}

TEST(LocaShippedVoice, PlaceholderIsAnOggStream) {
    std::string path = shipped_data + "/" + loca_folder + "/English/basic_placeholder.ogg";
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // format packs the container type and the sample encoding into one number; the mask leaves the
    // container.
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    EXPECT_GT(info.frames, 0);
    sf_close(f);
}

}  // namespace
}  // namespace vk
