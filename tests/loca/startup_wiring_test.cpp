// The localisation installed into the persistent controller's start-up: the system's language
// presets the text language, a stored one wins, and the tables load once, in that language, with
// its font, through the controller's hooks.
#include <gtest/gtest.h>

#include "core/controller_world.hpp"
#include "loca/loca.hpp"
#include "runtime/draw.hpp"

namespace vk {
namespace {

using test::ControllerWorld;

TEST(LocaStartup, SystemLanguagePresetsTheTablesAndAStoredLanguageWins) {
    struct Case {
        const char* system;
        const char* stored;  // the settings file's text language, or nullptr when there is no file
        const char* language;
        bool rtl;
    };
    const Case cases[] = {
        {"fr-FR", nullptr, "French", false},
        {"ru_RU.UTF-8", nullptr, "Russian", false},
        {"pt-BR", nullptr, "Portuguese (Brazil)", false},
        // No storefront on the desktop: the system's own row.
        {"en-US", nullptr, "English", false},
        {"ar-EG", nullptr, "Arabic", true},
        // A language the walk knows but the tables do not ship.
        {"de-AT", nullptr, "English", false},
        {"fr-FR", "Arabic", "Arabic", true},
        {"ru", "Persian", "Persian", true},
        // A stored language the tables do not have falls back to English at the load.
        {"fr", "Klingon", "English", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " / " + (c.stored ? c.stored : "no settings file"));
        ControllerWorld w;
        w.h.system->language = c.system;
        CoreServices& s = w.services();
        const std::string stored = c.stored ? c.stored : "";
        s.save_settings_exists = [&stored](Game&) { return !stored.empty(); };
        s.load_settings = [&stored](Game& g) { g.state<Globals>().setting_loca_text = stored; };
        w.start("T_01_first_contact");

        Game& g = w.g;
        EXPECT_EQ(w.gl().setting_loca_text, c.language);
        EXPECT_EQ(w.gl().setting_loca_voice, "English");
        LocaState& l = loca(g);
        EXPECT_EQ(l.loads, 1) << "the tables load once, after the settings file";
        EXPECT_FALSE(l.loca_list_available_text.empty());
        // The controller's hooks are the localisation's own.
        EXPECT_EQ(s.loca_text(g, "menu_on"), loca_text(g, "menu_on"));
        EXPECT_EQ(s.loca_text(g, "menu_on").rfind("!!!", 0), std::string::npos);
        EXPECT_EQ(s.arabLineBreakModeEnabled(g), c.rtl);
        EXPECT_TRUE(g.draw().font_exists(s.font_aiTalk(g)));
        EXPECT_EQ(l.voice_streams_language, "English");
    }
}

TEST(LocaStartup, TextsOfTheLanguageInForceAndItsSavedChoice) {
    ControllerWorld w;
    w.h.system->language = "fr";
    int saved = 0;
    w.services().save_settings = [&saved](Game&) { ++saved; };
    w.start("T_01_first_contact");
    Game& g = w.g;
    EXPECT_EQ(loca_text(g, "menu_on"), "Activé");
    // A language applied on a language page is written with the settings, by the core's writer.
    LanguagePage page;
    page.pending = "Russian";
    ASSERT_TRUE(apply_text_language(g, page));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(w.gl().setting_loca_text, "Russian");
    EXPECT_EQ(w.services().loca_text(g, "menu_on"), "Вкл.");
}

TEST(LocaStartup, AGameRestartLoadsAgainAndKeepsOneFont) {
    ControllerWorld w;
    w.h.system->language = "ru";
    w.start("T_01_first_contact");
    Game& g = w.g;
    FontId first = loca_font(g);
    w.gl().setting_loca_text = "French";  // changed during the run; a restart presets it again
    g.game_restart();
    ASSERT_EQ(g.count<persistent>(), 1);
    EXPECT_EQ(w.gl().setting_loca_text, "Russian");
    EXPECT_EQ(loca(g).loads, 2);
    EXPECT_FALSE(g.draw().font_exists(first)) << "the previous font was freed";
    EXPECT_TRUE(g.draw().font_exists(loca_font(g)));
}

}  // namespace
}  // namespace vk
