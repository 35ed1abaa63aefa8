// Language choice: the preselection table, language pages, applying, icons.
#include <gtest/gtest.h>

#include "loca_support.hpp"
#include "game_setup.hpp"
#include "seam_fakes.hpp"

namespace vk {
namespace {

using test::LocaFixture;
using test::tsv;

TEST(LocaPreselect, SystemLanguageTable) {
    struct Case { const char* os; const char* store; const char* want; };
    const Case cases[] = {
        // The shipped store code: four system languages get their own, every other Chinese.
        {"ru", "schinese", "Russian"},
        {"ru-RU", "schinese", "Russian"},
        {"fr-CA", "schinese", "French"},
        {"pt-BR", "schinese", "Portuguese (Brazil)"},
        {"pt_BR.UTF-8", "schinese", "Portuguese (Brazil)"},
        {"pt-PT", "schinese", "Simplified Chinese"},
        {"es", "schinese", "Spanish (Spain)"},
        {"es-419", "schinese", "Spanish (Spain)"},
        {"de", "schinese", "Simplified Chinese"},
        {"en-US", "schinese", "Simplified Chinese"},
        {"zh-TW", "schinese", "Simplified Chinese"},
        {"", "schinese", "Simplified Chinese"},
        // Another store code reaches the other rows; a full code wins over its language.
        {"de-AT", "", "German"},
        {"es-419", "", "Spanish (Latin)"},
        {"es-MX", "", "Spanish (Spain)"},
        {"zh-TW", "", "Traditional Chinese"},
        {"zh-Hans-CN", "", "Simplified Chinese"},
        {"pt-PT", "", "Portuguese (Portugal)"},
        {"fa-IR", "", "Persian"},
        {"en-US", "", "English"},
        {"xx", "", "English"},
        // A store row stops the system search at itself.
        {"fr", "russian", "Russian"},
    };
    for (const Case& c : cases) EXPECT_EQ(preselect_text_language(c.os, c.store), c.want) << c.os << " / " << c.store;
}

TEST(LocaPreselect, SetsBothLanguages) {
    test::Harness h;
    Globals& s = loca_globals(h.g());
    s.setting_loca_voice = "French";
    h.system->language = "ru";
    preselect_correct_languages(h.g());
    EXPECT_EQ(s.setting_loca_text, "Russian");
    EXPECT_EQ(s.setting_loca_voice, "English");
    // A storefront's code ends the walk at its own row; "de" comes after Chinese's.
    h.system->store = "schinese";
    h.system->language = "de";
    preselect_correct_languages(h.g());
    EXPECT_EQ(s.setting_loca_text, "Simplified Chinese");
    EXPECT_EQ(s.setting_loca_voice, "English");
}

TEST(LocaIcons, ApplyingALanguageShowsItsIconAsAnImage) {
    test::Harness h(true);
    Game& g = h.g();
    start_run(g, g.room_id("demo_room"));
    LanguagePage page;
    page.pending = "Russian";
    ASSERT_TRUE(apply_text_language(g, page));
    ASSERT_NE(page.icon, no_sprite) << page.icon_missing_text;
    const SpriteDef& d = g.sprites.get(page.icon);
    EXPECT_EQ(d.xorigin, 0);
    EXPECT_EQ(d.yorigin, 29);
    EXPECT_EQ(d.frames, 1);
    EXPECT_GT(d.width, 1);
    // The list menu's relayout is provided by the pause menu, so nothing is logged as missing.
    EXPECT_EQ(std::count(g.log_lines().begin(), g.log_lines().end(), "not built: menus: list_menu_relayout"), 0);
    // A language without an icon shows the missing-icon text and no image.
    page.pending = "Klingon";
    return_language_image(g, page);
    EXPECT_EQ(page.icon, no_sprite);
    EXPECT_EQ(page.icon_missing_text, "Klingon: Icon Missing!");
}

TEST(LocaPreselect, TheDesktopGameTakesTheSystemsLanguageOrEnglish) {
    // The game's own start-up on a desktop (no storefront), with the shipped tables.
    struct Case {
        const char* system;
        const char* text;
    };
    for (Case c : {Case{"en-US", "English"}, Case{"en_GB.UTF-8", "English"}, Case{"de-DE", "English"},
                   Case{"ru_RU.UTF-8", "Russian"}, Case{"fr-CA", "French"}, Case{"", "English"}}) {
        test::Harness h(true);
        h.system->language = c.system;
        start_run(h.g(), h.g().room_id("demo_room"));
        EXPECT_EQ(loca_globals(h.g()).setting_loca_text, c.text) << c.system;
        EXPECT_EQ(loca_text(h.g(), "language_code").find("!!!"), std::string::npos) << "its tables loaded";
    }
}

TEST(LocaIcons, FileNamesAndMissingIcon) {
    EXPECT_EQ(loca_icon_file_name("Portuguese (Brazil)"), "L_PortugueseBrazil.png");
    EXPECT_EQ(loca_icon_file_name("../x/y"), "L_xy.png");
    LocaFixture f;
    test::write_file(f.loca_dir() / "ICONS" / "L_French.png", "png");
    LanguageIcon icon = loca_language_icon(f.game(), "French");
    EXPECT_TRUE(icon.found);
    EXPECT_EQ(icon.path, (f.loca_dir() / "ICONS" / "L_French.png").string());
    EXPECT_EQ(icon.yorigin, 29);
    LanguageIcon missing = loca_language_icon(f.game(), "Klingon");
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.missing_text, "Klingon: Icon Missing!");
}

struct LocaTextPage : ::testing::Test {
    LocaFixture f;
    LanguagePage page;
    void SetUp() override {
        auto rows = test::head_rows({"First", "Middle", "Last"}, {"OFFICIAL_TRANSLATION", "HIDDEN", "COMMUNITY_TRANSLATION"});
        rows.push_back({"hello", "", "", "one", "two", "three"});
        f.main_table(tsv(rows));
        f.load("First");
        page.pending = "First";
    }
};

TEST_F(LocaTextPage, HiddenLanguagesArePassedOverAndWrap) {
    Game& g = f.game();
    change_text_language(g, page, +10);
    EXPECT_EQ(page.pending, "Last");
    EXPECT_EQ(page.shown_state, "COMMUNITY_TRANSLATION");
    change_text_language(g, page, +10);
    EXPECT_EQ(page.pending, "First");  // down from the last wraps to the first
    page.last_direction = 0;
    change_text_language(g, page, -10);
    EXPECT_EQ(page.pending, "Last");  // up from the first wraps to the last
    // A pending language that is not listed starts before the first entry.
    page.pending = "Klingon";
    page.last_direction = 0;
    change_text_language(g, page, +10);
    EXPECT_EQ(page.pending, "First");
    page.pending = "Klingon";
    change_text_language(g, page, -10);
    EXPECT_EQ(page.pending, "Last");
}

TEST_F(LocaTextPage, AlternatingPressesUnlockHiddenLanguages) {
    Game& g = f.game();
    int sounds = 0;
    f.s().hooks.unlock_sound = [&sounds](Game&) { ++sounds; };
    int presses = 0;
    while (!page.unlocked && presses < 50) {
        change_text_language(g, page, presses % 2 ? -10 : +10);
        ++presses;
    }
    EXPECT_TRUE(page.unlocked);
    EXPECT_EQ(presses, f.s().unlock_run_length + 1);
    EXPECT_EQ(sounds, 1);
    // Two presses the same way break the run, but the unlock stays.
    change_text_language(g, page, -10);
    change_text_language(g, page, -10);
    EXPECT_EQ(page.unlock_count, 0);
    EXPECT_EQ(sounds, 1);
    page.pending = "First";
    change_text_language(g, page, +10);
    EXPECT_EQ(page.pending, "Middle");
    EXPECT_EQ(page.shown_state, "HIDDEN");
}

TEST_F(LocaTextPage, ApplyingReloadsOnlyAChange) {
    Game& g = f.game();
    int saved = 0, relocalised = 0;
    f.s().hooks.save_settings = [&saved](Game&) { ++saved; };
    test::install_fake<test::FakeEditor>(g).relocalize = [&relocalised](Game&) { ++relocalised; };
    int loads = f.s().loads;
    EXPECT_FALSE(apply_text_language(g, page));
    EXPECT_EQ(f.s().loads, loads);
    EXPECT_EQ(saved, 0);
    page.pending = "Last";
    LanguagePage parent;
    EXPECT_TRUE(apply_text_language(g, page, &parent));
    EXPECT_EQ(f.gl().setting_loca_text, "Last");
    EXPECT_EQ(loca_text(g, "hello"), "three");
    EXPECT_EQ(parent.pending, "Last");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(relocalised, 1);
}

}  // namespace
}  // namespace vk
