// A showcase of the catalogue: every entry's tool button, and the property window of a few entries
// as the editor will show them, so that the catalogue can be looked at (the render test draws it)
// before the editor exists, and the entries' own placement previews. The shown pair changes every
// 60 frames.
#include "editor_catalogue/catalogue_showcase.hpp"

#include <string>
#include <utility>

#include "editor_catalogue/database.hpp"
#include "loca/loca.hpp"

namespace vk {

namespace {

struct Shown {
    const char* id;
    const char* key;
};
// Pairs of (entry, property): a number, an option kind, a flag, a mirror, a help row, a texture;
// an entry of none shows the placement previews instead.
const Shown shown[][2] = {
    {{"playergun", "gun_speed"}, {"player", "lmsc"}},
    {{"trigg_player", "collideflags"}, {"spike", "rot"}},
    {{"wall_cr", "tex"}, {"glass", "hlp"}},
    {{"trigg_zoom", "cam_off_x"}, {"path_tool", "path_round_7"}},
    // The right half shows the placement previews drawn by the entries themselves.
    {{"fish", "basic_speed"}, {nullptr, nullptr}},
};

// The entries' own placement previews in a row across the box, at the opacity of the preview's
// brightest pulse; the path tool's with a last point up to its left. Each entry's placed image below.
void draw_placement_previews(Game& g, double x1, double y1, double x2, double y2) {
    const char* ids[] = {"fish", "jellyfish", "target", "path_tool", "antenna"};
    const double step = (x2 - x1) / static_cast<double>(std::size(ids));
    const double y = (y1 + y2) / 2 + 40;
    for (size_t i = 0; i < std::size(ids); ++i) {
        auto* r = get_leveleditor_database_element(g, ids[i]);
        if (!r) continue;
        const double x = x1 + step * (static_cast<double>(i) + 0.5);
        PreviewContext pc{x, y, 4, 0};
        pc.cursor_x = x;
        pc.cursor_y = y;
        pc.path_last_point = std::make_pair(x - 100, y - 160);
        leveleditor_database_custom_draw(g, *r, pc);
        // Below it, the image a placed object of the entry shows.
        g.draw().sprite_ext(r->preview_sprite_index_once_placed, 0, x, y + 170, 1, 1, 0, record_colour(*r), 1);
    }
}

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
        if (!pair[i].id) {
            draw_placement_previews(g, lefts[i], 40, lefts[i] + 820, 650);
            continue;
        }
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
