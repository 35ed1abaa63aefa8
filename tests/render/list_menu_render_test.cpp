// Render check of the list menu: its pages drawn by the real GL renderer offscreen in English,
// Simplified Chinese, Arabic and Persian, saved as render/list_menu_*.png beside the test
// executable for a person to look at; each frame is checked to hold the active page's labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "game_setup.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "menu/list_menu.hpp"
#include "platform/egl_offscreen.hpp"

namespace vk {
namespace {

// Every combination of language and page gets its own game with an offscreen renderer, so no menu
// state carries over from one picture to the next. The test opens the pause menu, switches its
// root to the list and follows the shot's path, each step starting from the page that the previous
// one made active. Once the columns are still it records the drawn texts, saves the picture and
// looks for the active page's labels among them. An empty path pictures the root itself.
struct Shot {
    const char* name;
    std::vector<const char*> path;  // page kinds opened from the root, in order
};

// Pages that are frozen or not enabled are passed over. If several qualify the last in the list
// wins, and the result is null when none does, so callers check it.
menu_instance* active_page(Game& g) {
    menu_instance* out = nullptr;
    for (menu_instance* p : list_menu_pages(g))
        if (!p->frozen && p->currEnable) out = p;
    return out;
}

// Opens the child of the active page whose entry names `kind`, as a tap on it does.
bool open_child(Game& g, const char* kind) {
    menu_instance* p = active_page(g);
    if (!p) return false;
    const KindId k = g.kinds.find(kind);
    for (size_t i = 0; i < p->count(); ++i)
        if (p->liMenuItemInstances[i] == k) {
            // Selection and tap are set to the same entry, and two frames let the menu act on
            // them.
            p->selectedItem = static_cast<int>(i);
            p->tapItemNum = static_cast<int>(i);
            for (int f = 0; f < 2; ++f) g.frame(false);
            // The active page is looked up again because p still points to the parent; success
            // means that the new page is of the requested kind, not merely that something opened.
            return active_page(g) && g.kinds.info(active_page(g)->kind()).name == kind;
        }
    return false;
}

TEST(ListMenuRender, PagesInFourLanguages) {
    const std::vector<Shot> shots = {
        {"root", {}},
        {"settings", {"menu_Settings"}},
        {"sound_volume", {"menu_Settings", "menu_Sound", "menu_VolumeMaster"}},
        {"graphics", {"menu_Settings", "menu_Graphics"}},
        {"colors", {"menu_Settings", "menu_Graphics", "menu_Colors"}},
        {"advanced", {"menu_Settings", "menu_Graphics", "menu_GraphicsAdv"}},
        {"gameplay", {"menu_Settings", "menu_Gameplay"}},
        {"language", {"menu_Settings", "menu_Language"}},
        {"text_language", {"menu_Settings", "menu_Language", "menu_LanguageText"}},
        {"voice_language", {"menu_Settings", "menu_Language", "menu_LanguageVoice"}},
        {"font", {"menu_Settings", "menu_Language", "menu_Font"}},
        {"controls", {"menu_Settings", "menu_Controls"}},
        {"rebind_jump", {"menu_Settings", "menu_Controls", "menu_cJump"}},
        {"difficulty", {"menu_Difficulty"}},
        {"exit", {"menu_Exit"}},
    };
    const std::pair<const char*, const char*> languages[] = {
        {"English", "english"}, {"Simplified Chinese", "chinese"}, {"Arabic", "arabic"}, {"Persian", "persian"}};
    for (const auto& [language, tag] : languages) {
        for (const Shot& s : shots) {
            SCOPED_TRACE(std::string(tag) + " " + s.name);
            std::string error;
            HeadlessOptions o;
            auto b = make_offscreen_backends(o, 1920, 1080, error);
            // Skipping leaves the whole test, not just this picture.
            if (!b) GTEST_SKIP() << "no offscreen OpenGL 3.3 context on this machine: " << error;
            // The renderer is shared out before the backends are moved into the game, because
            // saving the picture needs it later.
            std::shared_ptr<Renderer> renderer = b->renderer;
            Game g(std::move(*b));
            setup_game(g);
            Globals& gl = g.state<Globals>();
            start_run(g, g.room_id("demo_room"));
            // The language is set after the run has started and the texts are then reloaded, since
            // starting a run reads the settings.
            gl.setting_loca_text = language;
            services(g).loca_text_load(g);
            gl.save_difficulty_selection_unlocked = true;
            gl.save_difficulty = 2;
            for (int f = 0; f < 5; ++f) g.frame(false);
            // As the pause key opens it.
            menu_seam(g).open_close_pause_menu(g);
            set_pause_menu_root(g, MenuRoot::list);
            for (int f = 0; f < 2; ++f) g.frame(false);
            ASSERT_NE(active_page(g), nullptr);
            // A failed step ends the test here, as the later steps would look for their entries on
            // the wrong page.
            for (const char* k : s.path) ASSERT_TRUE(open_child(g, k)) << k;
            for (int f = 0; f < 40; ++f) g.frame(false);  // the columns come to rest
            g.frame(true);
            loca(g).record_drawn = true;
            g.frame(true);
            const std::string path = test::render_output_dir() + "/list_menu_" + tag + "_" + s.name + ".png";
            ASSERT_TRUE(save_frame_png(*renderer, path, error)) << error;
            menu_instance* p = active_page(g);
            ASSERT_NE(p, nullptr);
            bool label = false;
            // One exact match is enough, as a page may have more labels than fit on the screen;
            // labels that aren't text are left out.
            for (const MenuLabel& l : p->liMenuItemNames)
                if (l.is_text())
                    for (const auto& d : loca(g).drawn) label = label || d.text == l.str;
            // A page without any text label can't produce a match, so the expected result is then
            // false.
            const bool any_text = std::any_of(p->liMenuItemNames.begin(), p->liMenuItemNames.end(),
                                              [](const MenuLabel& l) { return l.is_text(); });
            EXPECT_EQ(label, any_text) << "the active page's labels were drawn";
        }
    }
}

}  // namespace
}  // namespace vk
