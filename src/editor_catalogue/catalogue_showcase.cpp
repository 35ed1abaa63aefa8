// A showcase of the catalogue: every entry's tool button, and the property window of a few entries
// as the editor will show them, so that the catalogue can be looked at (the render test draws it)
// before the editor exists. The shown pair changes every 60 frames.
#include "editor_catalogue/catalogue_showcase.hpp"

#include <string>

#include "editor_catalogue/database.hpp"
#include "loca/loca.hpp"

namespace vk {

namespace {

struct Shown {
    const char* id;
    const char* key;
};
// Pairs of (entry, property): a number, an option kind, a flag, a mirror, a help row, a texture.
const Shown shown[][2] = {
    {{"playergun", "gun_speed"}, {"player", "lmsc"}},
    {{"trigg_player", "collideflags"}, {"spike", "rot"}},
    {{"wall_cr", "tex"}, {"glass", "hlp"}},
    {{"trigg_zoom", "cam_off_x"}, {"path_tool", "path_round_7"}},
};

}  // namespace

void catalogue_showcase::create() {
    Game& g = game();
    // A room started directly has no start-up to load the texts.
    if (loca(g).loads == 0) {
        loca_find_available(g);
        loca_text_load(g);
    }
    leveleditor_database_ini(g);
}

void catalogue_showcase::step() {
    // Colours and layers resolve once the room's level styler exists, as in the editor's first step.
    if (!prepared) {
        leveleditor_database_prepare(game());
        prepared = true;
    }
    ++frames;
}

void catalogue_showcase::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    d.set_alpha(0.85);
    d.set_colour(0x141414);
    d.rectangle(80, 20, 1840, 670, false);
    d.set_alpha(1);
    const auto& pair = shown[(frames / 60) % std::size(shown)];
    const double lefts[2] = {100, 995};
    for (int i = 0; i < 2; ++i) {
        auto* r = get_leveleditor_database_element(g, pair[i].id);
        Property* p = r ? r->property(pair[i].key) : nullptr;
        if (p) p->DrawPropertyWindow(g, *r, lefts[i], 40, lefts[i] + 820, 650);
    }
    auto& list = editor_catalogue(g).li_level_editor_database;
    for (size_t i = 0; i < list.size(); ++i) {
        const double x = 150 + static_cast<double>(i % 18) * 90, y = 730 + static_cast<double>(i / 18) * 88;
        draw_tool_button(g, *list[i], x, y, i == 0 ? 1 : 2);
    }
}

void register_catalogue_showcase(Game& g) { g.kinds.add<catalogue_showcase, Instance>("catalogue_showcase"); }

}  // namespace vk
