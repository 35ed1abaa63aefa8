// The catalogue's build, preparation, reset and lookups, and the fitted previews of tool buttons and
// of the property window's title.
#include "editor_catalogue/database.hpp"

#include <algorithm>
#include <cmath>

#include "editor_catalogue/catalogue_showcase.hpp"
#include "editor_catalogue/catalogue_sprites.hpp"
#include "loca/loca.hpp"
#include "runtime/random.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth.hpp"
#include "runtime/synth_parts.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

// Converts the records' angles, which are in degrees, to the radians std::cos and std::sin take:
// 90 * deg is half of pi.
constexpr double deg = 3.14159265358979323846 / 180.0;

// The modding interface's hooks: empty in this game, called where a modification would add entries.
void modhelper_preiconbase_override_me(Game&) {}
void modhelper_predatabase_override_me(Game&) {}

// The sprite is looked up at once, so register_catalogue_sprites must have run before a build. The
// colour stays a palette field's name until leveleditor_database_prepare resolves it.
std::unique_ptr<leveleditor_database_icon> icon(Game& g, const char* name, const char* sprite, const char* colour) {
    auto i = std::make_unique<leveleditor_database_icon>();
    i->name = name;
    i->sprite = g.sprites.find(sprite);
    i->preview_color.field = colour;
    return i;
}

// Resolves one colour in place; a colour already resolved is a value of an unsupported type.
void prepare_colour(Game& g, PreviewColour& c) {
    // Reached when prepare runs twice without a build between: the earlier colour is kept and a
    // message is shown.
    if (c.resolved) {
        g.message("Unsupported color variable type:number");
        return;
    }
    // A function wins over a field name when both are set.
    if (c.fn) {
        c.resolved = c.fn(g);
        return;
    }
    // An unknown field leaves `resolved` empty, so record_colour answers white and a later prepare
    // tries the name again.
    if (!c.field.empty()) {
        if (auto v = levelstyler_palette_value(g, c.field)) c.resolved = static_cast<uint32_t>(*v);
        else g.message("Color variable does not exist in level styler: " + c.field);
        return;
    }
    g.message("Unsupported color variable type:undefined");
}

}  // namespace

// The pointer goes into tool_properties, so adding a property can invalidate it. key_map is filled
// at the end of a build; before that a lookup finds nothing.
Property* leveleditor_database_element::property(const std::string& key) {
    auto it = key_map.find(key);
    return it == key_map.end() ? nullptr : &tool_properties[it->second];
}
const Property* leveleditor_database_element::property(const std::string& key) const {
    auto it = key_map.find(key);
    return it == key_map.end() ? nullptr : &tool_properties[it->second];
}
double leveleditor_database_element::value(const std::string& key, double fallback) const {
    const Property* p = property(key);
    return p ? p->value : fallback;
}

// The lists own the records and the maps only point into them. Clearing the lists leaves the maps
// with stale pointers until they are cleared too, so nothing in between, the two hooks included,
// may look a record up by id.
void leveleditor_database_ini(Game& g) {
    EditorCatalogue& cat = editor_catalogue(g);
    cat.li_level_editor_database.clear();
    cat.li_level_editor_icons.clear();
    cat.li_level_editor_icons.push_back(icon(g, "wireable", "spr_lvled_mark_wireable", "col_snail"));
    cat.li_level_editor_icons.push_back(icon(g, "pathable", "spr_lvled_mark_pathable", "col_wall_B"));
    cat.li_level_editor_icons.push_back(icon(g, "modded", "spr_lvled_mark_modded", "col_ai"));
    modhelper_preiconbase_override_me(g);
    leveleditor_database_add_entries(g, cat.li_level_editor_database);
    modhelper_predatabase_override_me(g);
    cat.map_level_editor_database.clear();
    cat.map_level_editor_icons.clear();
    // Runs after both hooks, so records they append get the same start state, key map and id
    // lookup as the built-in ones.
    for (auto& r : cat.li_level_editor_database) {
        r->image_angle = 0;
        r->image_xscale = r->image_yscale = 1;
        r->li_placed_instances.clear();
        r->selected_property = 0;
        r->index_of_top_property_in_wndw = 0;
        r->key_map.clear();
        for (size_t i = 0; i < r->tool_properties.size(); ++i) {
            // try_emplace keeps the first index of a repeated key; a later property with that key
            // can be reached by position only.
            r->key_map.try_emplace(r->tool_properties[i].key, i);
            r->tool_properties[i].UpdateLocalization(g);
        }
        // The first record of a repeated id wins here as well. The stored pointer survives growth
        // of the list, because the list holds owning pointers and not the records themselves.
        cat.map_level_editor_database.try_emplace(r->custom_tool_or_object_id, r.get());
    }
    for (auto& i : cat.li_level_editor_icons) cat.map_level_editor_icons.try_emplace(i->name, i.get());
    cat.built = true;
}

void leveleditor_database_prepare(Game& g) {
    EditorCatalogue& cat = editor_catalogue(g);
    for (auto& r : cat.li_level_editor_database) {
        prepare_colour(g, r->preview_color);
        // The flag is set whatever find_layer returns, so a layer is looked up once per build and
        // a second prepare keeps the first id. Records with an empty name keep -1.
        if (!r->preview_layer.empty() && !r->layer_resolved) {
            r->preview_layer_id = g.find_layer(r->preview_layer);
            r->layer_resolved = true;
        }
    }
    for (auto& i : cat.li_level_editor_icons) prepare_colour(g, i->preview_color);
}

void leveleditor_database_reset_properties(Game& g) {
    EditorCatalogue& cat = editor_catalogue(g);
    if (!cat.built) return;
    for (auto& r : cat.li_level_editor_database)
        for (Property& p : r->tool_properties) {
            p.value = p.def_value;
            // The preview reads image_angle and not the property, so both must go back together;
            // otherwise the image would stay turned while "rot" shows its default.
            if (p.key == "rot") r->image_angle = p.def_value;
        }
}

// Does nothing before the first build, which localises every property itself.
void leveleditor_database_relocalize_properties(Game& g) {
    EditorCatalogue& cat = editor_catalogue(g);
    if (!cat.built) return;
    for (auto& r : cat.li_level_editor_database)
        for (Property& p : r->tool_properties) p.UpdateLocalization(g);
}

// The pointer is good until the next leveleditor_database_ini, which destroys the records.
leveleditor_database_element* get_leveleditor_database_element(Game& g, const std::string& id) {
    auto& m = editor_catalogue(g).map_level_editor_database;
    auto it = m.find(id);
    return it == m.end() ? nullptr : it->second;
}

// The function is asked on each call, so an image that depends on a property follows its value
// without a rebuild.
SpriteId get_tool_sprite(Game& g, const leveleditor_database_element& r) {
    return r.preview_sprite_fn ? r.preview_sprite_fn(g, r) : r.preview_sprite_index;
}

double get_tool_image_index(const leveleditor_database_element& r) {
    return r.preview_image_fn ? r.preview_image_fn(r) : r.preview_image_index;
}

uint32_t record_colour(const leveleditor_database_element& r) { return r.preview_color.resolved.value_or(0xFFFFFF); }

SpriteId get_decal_sprite(Game& g, double index) {
    const double i = std::isfinite(index) ? std::round(index) : 0;
    // Only whole numbers from 0 to 9 pass: 3 gives decal 3, while 3.4, 12 and a NaN give 0. The
    // finite check above keeps the cast to int defined.
    const int n = i >= 0 && i <= 9 && i == index ? static_cast<int>(i) : 0;
    return g.sprites.find("spr_lvled_decal_" + std::to_string(n));
}

// Scales the sprite so that its longer side, turned by the angle, fits into `size`, and places the
// origin so that the image's centre lands on x, y. A 100 by 50 sprite with its origin at the top
// left, size 60 and angle 0 gets scale 0.6 and is drawn at x - 30, y - 15.
FittedPreview fit_preview(const SpriteDef& s, double x, double y, double size, double angle, double sx, double sy) {
    const double w = s.width * sx, h = s.height * sy;
    const double px = s.xorigin * sx, py = s.yorigin * sy;
    const double a = angle * deg;
    // Equals |cos a| + |sin a|, the width of a unit square's bounding box after the turn: 1 at 0
    // degrees, about 1.414 at 45.
    const double turn = std::max(std::abs(1.4142135 * std::cos(a + 45 * deg)), std::abs(1.4142135 * std::sin(a + 45 * deg)));
    const double big = std::max(std::abs(w), std::abs(h));
    // An image without extent gets scale 0 instead of a division by zero.
    const double d = big > 0 && turn > 0 ? size / big / turn : 0;
    const double ox = -d * w / 2 + d * px, oy = -d * h / 2 + d * py;
    FittedPreview f;
    // Turns the offset from centre to origin with y pointing down, so a positive angle is
    // counterclockwise on screen.
    f.x = x + ox * std::cos(a) + oy * std::sin(a);
    f.y = y - ox * std::sin(a) + oy * std::cos(a);
    // The sign of sx survives, so a mirrored record gives a mirrored preview.
    f.xscale = d * sx;
    f.yscale = d * sy;
    f.angle = angle;
    return f;
}

void draw_tool_with_size(Game& g, const leveleditor_database_element& r, double x, double y, double size) {
    SpriteId s = get_tool_sprite(g, r);
    if (!g.sprites.valid(s)) return;
    FittedPreview f = fit_preview(g.sprites.get(s), x, y, size, r.image_angle, r.image_xscale, r.image_yscale);
    g.draw().sprite_ext(s, get_tool_image_index(r), f.x, f.y, f.xscale, f.yscale, f.angle, record_colour(r), 1);
}

void draw_sprite_with_size(Game& g, SpriteId s, uint32_t colour, double x, double y, double size) {
    if (!g.sprites.valid(s)) return;
    FittedPreview f = fit_preview(g.sprites.get(s), x, y, size, 0, 1, 1);
    g.draw().sprite_ext(s, 0, f.x, f.y, f.xscale, f.yscale, 0, colour, 1);
}

void draw_tool_button(Game& g, const leveleditor_database_element& r, double x, double y, int frame) {
    EditorCatalogue& cat = editor_catalogue(g);
    if (g.sprites.valid(cat.tool_button)) g.draw().sprite_ext(cat.tool_button, frame, x, y, 1, 1, 0, 0xFFFFFF, 1);
    draw_tool_with_size(g, r, x, y, 60);
    if (!r.icons) return;
    for (size_t i = 0; i < r.icons->size(); ++i) {
        auto it = cat.map_level_editor_icons.find((*r.icons)[i]);
        // An unknown or imageless mark is skipped but still uses up its slot, since the position
        // comes from i: the first mark sits 25 above y, the second 10 above.
        if (it == cat.map_level_editor_icons.end() || !g.sprites.valid(it->second->sprite)) continue;
        const auto& ic = *it->second;
        g.draw().sprite_ext(ic.sprite, 0, std::ceil(x) - 38, std::floor(y) - 25 + 15.0 * static_cast<double>(i), 1, 1, 0,
                            ic.preview_color.resolved.value_or(0xFFFFFF), 0.9);
    }
}

void leveleditor_database_antenna_draw(Game& g, const leveleditor_database_element& r, const PreviewContext& pc) {
    Draw& d = g.draw();
    const SpriteId s = get_tool_sprite(g, r);
    const double frame = get_tool_image_index(r);
    uint32_t colour = record_colour(r);
    // The image is drawn here in the normal colour and again below in the final one, each at a
    // quarter of the alpha, so a corrupted antenna shows a mixture of both colours.
    d.sprite_ext(s, frame, pc.x, pc.y, r.image_xscale, r.image_yscale, r.image_angle, colour, 0.25 * pc.alpha);
    const double coru = r.value("coru");
    const bool corrupted = std::isfinite(coru) && std::round(coru) != 0;
    // The floating antenna's wire point is its origin; the others' stands 110 px above it.
    const double yo = s == g.sprites.find("spr_lvled_fantenna") ? 0 : -110 * r.image_yscale;
    if (corrupted)
        colour = static_cast<uint32_t>(levelstyler_palette_value(g, "col_currupted_antenna").value_or(colour));
    d.sprite_ext(s, frame, pc.x, pc.y, r.image_xscale, r.image_yscale, r.image_angle, colour, 0.25 * pc.alpha);
    const SpriteId ring = g.sprites.find("spr_lvled_wire_ring");
    d.sprite_ext(ring, 0, pc.x, pc.y + yo, 0.5, 0.5, 0, colour, 0.15 * pc.alpha);
    if (corrupted) {
        const SpriteId anim = g.sprites.find("spr_lvled_corruption");
        const int frames = g.sprites.valid(anim) ? g.sprites.get(anim).frames : 1;
        // One frame per 100 ms: with 8 frames, 1250 ms gives 12 % 8 = 4. Negative times count as
        // 0, which keeps the frame from going negative.
        const double f = static_cast<double>((std::max<int64_t>(pc.run_time_ms, 0) / 100) % frames);
        d.sprite_ext(anim, f, pc.x, pc.y + yo, 1, 1, 0, colour, pc.alpha);
    }
}

void modhelper_mark_object_as_modded(Game& g, leveleditor_database_element& r) {
    editor_catalogue(g).isEditorModded = true;
    if (!r.icons) r.icons = std::vector<std::string>{};
    // Placed first so that the mark takes the top slot on the tool button. Each call inserts
    // another one, so call it once per record and build.
    r.icons->insert(r.icons->begin(), "modded");
    r.modded = true;
}

std::unique_ptr<leveleditor_database_element> modhelper_create_struct() {
    return std::make_unique<leveleditor_database_element>();
}
// A step of 2 from -1 to 1 leaves just the two mirror states. The flip, the x scale and the
// uniform scale share the key "xsc", so a record takes one of them.
Property modhelper_createprop_xflip() {
    return TP_xscale("xsc", -1, 1, 2, "editor_prop_xflip", PropIcon::instance, "editor_prop_xflip_tip");
}
Property modhelper_createprop_yflip() {
    return TP_yscale("ysc", -1, 1, 2, "editor_prop_yflip", PropIcon::instance, "editor_prop_yflip_tip");
}
Property modhelper_createprop_xscale(double min, double max, double step) {
    return TP_xscale("xsc", min, max, step, "editor_prop_xscale", PropIcon::instance, "editor_prop_xscale_tip");
}
Property modhelper_createprop_yscale(double min, double max, double step) {
    return TP_yscale("ysc", min, max, step, "editor_prop_yscale", PropIcon::instance, "editor_prop_yscale_tip");
}
Property modhelper_createprop_scale(double min, double max, double step) {
    return TP_scale("xsc", min, max, step, "editor_prop_scale", PropIcon::instance, "editor_prop_scale_tip");
}
Property modhelper_createprop_rotation() {
    return TP_rotation("rot", false, 1, "editor_prop_rotation", PropIcon::instance, "editor_prop_rotation_any_tip");
}
Property modhelper_createprop_rotation_90() {
    return TP_rotation("rot", false, 90, "editor_prop_rotation", PropIcon::instance, "editor_prop_rotation_90_tip");
}
Property modhelper_createprop_xoff() {
    return TP_int("xoff", false, -30, 30, "editor_prop_xoff", PropIcon::tool, 0, "editor_prop_xoff_tip");
}
Property modhelper_createprop_yoff() {
    return TP_int("yoff", false, -30, 30, "editor_prop_yoff", PropIcon::tool, 0, "editor_prop_yoff_tip");
}

void register_editor_catalogue(Game& g) {
    // Must come first: the lookups below, and those of every later build, search for the sprites
    // registered here.
    register_catalogue_sprites(g);
    register_catalogue_showcase(g);
    EditorCatalogue& cat = editor_catalogue(g);
    const char* icons[4] = {"spr_lvled_prop_instance", "spr_lvled_prop_tool", "spr_lvled_prop_level", "spr_lvled_prop_help"};
    for (int i = 0; i < 4; ++i) cat.property_icons[i] = g.sprites.find(icons[i]);
    cat.tool_button = g.sprites.find("spr_lvled_tool_button");
    // The change chime: two short bell partials a fifth apart; the window raises its pitch with the value.
    g.sounds().add_generated("snd_editor_chime", [] {
        using namespace synth;
        Bus b(0.35, synth_rate, false);
        bell(b, 0, 0.3, 1046.5, 0.8);
        bell(b, 0.04, 0.28, 1568.0, 0.5);
        return finish(b.s, synth_rate, 0.12, 0.8);
    });
    // From here a change of text language reaches leveleditor_database_relocalize_properties
    // through the seam.
    seams(g).editor = std::make_unique<CatalogueEditorSeam>();
}

}  // namespace vk
