// The box tools: the drag box and its preview, block placement, the wall and trigger blocks, the
// singleton placement, the five deletion scripts with the bounds shrink, the block cut, and the
// editor's wires and paths as the level file and the deletions need them.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>
#include <unordered_set>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "editor/editor_world.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "editor/placeholders.hpp"
#include "editor/tools.hpp"
#include "player/player_fx.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/particles.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

Globals& gl_of(Game& g) { return g.state<Globals>(); }

// Looks the colour up by name in the current style's palette on each call, so a style change shows
// at the next draw. A name without a palette value gives the fallback, white unless the caller
// passes another.
uint32_t pal(Game& g, const char* name, uint32_t fallback = 0xFFFFFF) {
    auto v = levelstyler_palette_value(g, name);
    return v ? static_cast<uint32_t>(*v) : fallback;
}

KindId kind_of(Game& g, const std::string& name) { return g.kinds.find(name); }

// The particles of the two area effects.
struct EditorFx {
    // The ids start at -1, and area_fx makes the system and both types at its first use.
    PartSystemId system = -1;
    PartTypeId create = -1, destroy = -1;
    int last_count = 0;  // particles of the last area effect (for tests)
};

// Scatters particles along the four edges of the rectangle, about one per 10 px of a side's length
// for each pair of sides. A 60 by 60 box gets 6 on its vertical edges and 6 on its horizontal
// ones, 12 in all. The corners may come in either order, as lengths are taken absolute and ranges
// through min and max.
void area_fx(Game& g, double x1, double y1, double x2, double y2, bool spawn) {
    EditorFx& fx = g.state<EditorFx>();
    Particles& p = g.particles();
    // The system and its types are made together, so both types are made again if the system no
    // longer exists. Without this test each effect would add another system.
    if (!p.system_exists(fx.system)) {
        fx.system = p.system_create("Fx");
        for (int k = 0; k < 2; ++k) {
            PartTypeId t = p.type_create();
            p.type_shape(t, PartShape::square);
            p.type_size(t, 0.08, 0.16, -0.002, 0);
            p.type_speed(t, 0.5, 2, -0.03, 0);
            p.type_direction(t, 0, 360, 0, 0);
            p.type_colour2(t, 0xFFFFFF, k == 0 ? 0x80FF80 : 0x4040FF);
            p.type_alpha2(t, 1, 0);
            p.type_life(t, 20, 40);
            (k == 0 ? fx.create : fx.destroy) = t;
        }
    }
    const PartTypeId t = spawn ? fx.create : fx.destroy;
    const int nv = static_cast<int>(std::lround(std::fabs(y2 - y1) / 10));
    const int nh = static_cast<int>(std::lround(std::fabs(x2 - x1) / 10));
    for (int i = 0; i < nv; ++i) {
        // Each particle picks one of the two opposite edges at random, so the count is shared
        // between them and not doubled.
        const double x = g.fx_rng.irandom(1) ? x2 : x1;
        p.particles_create(fx.system, x, g.fx_rng.random_range(std::min(y1, y2), std::max(y1, y2)), t, 1);
    }
    for (int i = 0; i < nh; ++i) {
        const double y = g.fx_rng.irandom(1) ? y2 : y1;
        p.particles_create(fx.system, g.fx_rng.random_range(std::min(x1, x2), std::max(x1, x2)), y, t, 1);
    }
    fx.last_count = nv + nh;
}

// Moves each side of the drawn outline 60% of the way to its target per call. A side 100 px off is
// 40 px off after one call and 16 px after two, so the outline glides while the box itself jumps
// from cell to cell.
void ease_outline(level_editor& ed, double x1, double y1, double x2, double y2) {
    ed.mouse_crag_box_draw_x1 += 0.6 * (x1 - ed.mouse_crag_box_draw_x1);
    ed.mouse_crag_box_draw_y1 += 0.6 * (y1 - ed.mouse_crag_box_draw_y1);
    ed.mouse_crag_box_draw_x2 += 0.6 * (x2 - ed.mouse_crag_box_draw_x2);
    ed.mouse_crag_box_draw_y2 += 0.6 * (y2 - ed.mouse_crag_box_draw_y2);
}

// Collects the instances of a kind that touch the rectangle. A kind name that was not found
// arrives here as no_kind and gives an empty list, so callers can loop over the result without a
// test of their own.
std::vector<Instance*> in_rect(Game& g, KindId k, double x1, double y1, double x2, double y2) {
    std::vector<Instance*> out;
    if (k == no_kind) return out;
    g.collision().collision_rectangle_list(x1, y1, x2, y2, k, true, nullptr, out, true);
    return out;
}

}  // namespace

int editor_fx_last_count(Game& g) { return g.state<EditorFx>().last_count; }

void grow_level_bounds(level_editor& ed, double x1, double y1, double x2, double y2) {
    // Growth stops where the level file's reader would refuse the level's width or height.
    ed.level_bound_x2 = std::min(std::max(ed.level_bound_x2, x2), ed.level_bound_x1 + level_max_size);
    // The left edge is limited against the right edge as just updated. When a box reaches past
    // both sides and the size limit binds, the right side therefore gets the room first and the
    // left side what remains. The bottom and top edges work the same way.
    ed.level_bound_x1 = std::max(std::min(ed.level_bound_x1, x1), ed.level_bound_x2 - level_max_size);
    ed.level_bound_y2 = std::min(std::max(ed.level_bound_y2, y2), ed.level_bound_y1 + level_max_size);
    ed.level_bound_y1 = std::max(std::min(ed.level_bound_y1, y1), ed.level_bound_y2 - level_max_size);
}

// ---------------------------------------------------------------------------------------------
// wires and paths

void ini_leveleditor_wires(Game& g) { editor_world(g).lvl_wires.clear(); }

// Joins two wireable objects and reports whether a wire was added. It refuses an object joined to
// itself, a handle that finds nothing, an end that is not wireable, and a pair already joined in
// either direction: with a wire from A to B, asking for B to A returns false.
bool lvlwire_create(Game& g, Handle a, Handle b) {
    if (a == b) return false;
    Instance* ia = g.get(a);
    Instance* ib = g.get(b);
    const KindId w = kind_of(g, "lvlobj_wireable_parent");
    if (!ia || !ib || w == no_kind || !ia->is(w) || !ib->is(w)) return false;
    for (const lvlwire& x : editor_world(g).lvl_wires)
        if ((x.from_obj == a && x.to_obj == b) || (x.from_obj == b && x.to_obj == a)) return false;
    // No more wires than a level file carries.
    if (editor_world(g).lvl_wires.size() >= level_max_wires) return false;
    editor_world(g).lvl_wires.push_back({a, b});
    return true;
}

// Drops each wire that has lost an end. An end counts as lost when its handle finds nothing or
// finds an instance already marked as removed, so both are tested. run_deletion calls this after
// its removals.
void lvlwire_delete_non_valids(Game& g) {
    auto& w = editor_world(g).lvl_wires;
    w.erase(std::remove_if(w.begin(), w.end(),
                           [&g](const lvlwire& x) {
                               Instance* a = g.get(x.from_obj);
                               Instance* b = g.get(x.to_obj);
                               return !a || !b || a->removed() || b->removed();
                           }),
            w.end());
}

void lvlwire_draw_all(Game& g) {
    const uint32_t lit = pal(g, "col_snail");
    // A wire to an end that hides its connections is drawn dimmed: the outline colour 40% toward
    // dark grey.
    const uint32_t o = pal(g, "col_snail_outline", 0x202020);
    // Mixes one 8-bit channel with 64, the dark grey: 0x20 is 32, and 0.6 * 32 + 0.4 * 64 = 44.8
    // gives 45. The colour is split into its three channels first, since scaling the packed number
    // would let one channel spill into the next.
    auto dim_channel = [](uint32_t c) { return static_cast<uint32_t>(std::lround(0.6 * c + 0.4 * 64)); };
    const uint32_t dimmed = dim_channel(o & 0xFF) | (dim_channel((o >> 8) & 0xFF) << 8) | (dim_channel((o >> 16) & 0xFF) << 16);
    for (const lvlwire& x : editor_world(g).lvl_wires) {
        auto* a = g.get<lvlobj_wireable_parent>(x.from_obj);
        auto* b = g.get<lvlobj_wireable_parent>(x.to_obj);
        // A wire with a missing or dead end is only skipped here. Taking it off the list is the
        // work of lvlwire_delete_non_valids.
        if (!a || !b || !a->alive() || !b->alive()) continue;
        // One end that hides its connections is enough to dim the wire.
        const bool dim = !a->connections_visible || !b->connections_visible;
        draw_puzzle_laser(g, wire_end_x(*a), wire_end_y(*a), wire_end_x(*b), wire_end_y(*b), 12, dim ? dimmed : lit, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// the drag box

int cell_of(double v) { return static_cast<int>(std::floor(v / editor_cell)); }

// Reads the shift of this tool's grid in pixels, 0 where the record has none. The box code
// subtracts it from the cursor to find a cell and adds it back to draw, so it must be read before
// either.
void read_tool_offset(level_editor& ed, const leveleditor_database_element& r) {
    ed.xoffseet = r.value("xoff", 0);
    ed.yoffseet = r.value("yoff", 0);
}

// Phase 0 of the tools: puts both the start and the current cell under the cursor, so a click
// without a drag is a box of one cell. cell_of rounds down, so a cursor at -1 px lies in cell -1
// and not in cell 0.
void hlp_toolplace_start_dragging_box(Game& g, level_editor& ed, leveleditor_database_element& r) {
    Globals& gl = gl_of(g);
    read_tool_offset(ed, r);
    ed.mouse_drag_box_start_x = ed.mouse_drag_box_current_x = cell_of(gl.cursor_in_level_x - ed.xoffseet);
    ed.mouse_drag_box_start_y = ed.mouse_drag_box_current_y = cell_of(gl.cursor_in_level_y - ed.yoffseet);
    // The drawn outline starts exactly on the first cell; otherwise it would glide in from where
    // the previous drag ended.
    ed.mouse_crag_box_draw_x1 = ed.mouse_drag_box_start_x * editor_cell;
    ed.mouse_crag_box_draw_y1 = ed.mouse_drag_box_start_y * editor_cell;
    ed.mouse_crag_box_draw_x2 = ed.mouse_crag_box_draw_x1 + editor_cell;
    ed.mouse_crag_box_draw_y2 = ed.mouse_crag_box_draw_y1 + editor_cell;
    // A box size is at least 1, so 0 makes the first step differ and play its sound.
    ed.mouse_drag_boxes_last = 0;
}

// Phase 1 of the box tools: moves the current cell with the cursor, plays the sound when the size
// changes, and draws the eased outline. The min and max fields hold the exact box without the
// tool's shift, while the mouse_crag_box_draw fields lag behind it and serve only for drawing.
void hlp_toolplace_drag_box_step(Game& g, level_editor& ed, leveleditor_database_element& r, double border,
                                 uint32_t colour, const std::string& sound, double base_pitch, double gain) {
    Globals& gl = gl_of(g);
    read_tool_offset(ed, r);
    ed.mouse_drag_box_current_x = cell_of(gl.cursor_in_level_x - ed.xoffseet);
    ed.mouse_drag_box_current_y = cell_of(gl.cursor_in_level_y - ed.yoffseet);
    // The size is the number of cell steps from start to current plus one, not the area: from cell
    // (2, 3) to (5, 1) it is 3 + 2 + 1 = 6, which raises the pitch by 1.025^6, about 1.16 times. A
    // move that leaves this sum unchanged is silent.
    const int n = std::abs(ed.mouse_drag_box_current_x - ed.mouse_drag_box_start_x) +
                  std::abs(ed.mouse_drag_box_current_y - ed.mouse_drag_box_start_y) + 1;
    if (n != ed.mouse_drag_boxes_last) {
        // The exponent is capped at 400, so the pitch of a huge box stays finite.
        play_fx(g, sound.c_str(), gain, base_pitch * std::pow(1.025, std::min(n, 400)));
        ed.mouse_drag_boxes_last = n;
    }
    ed.mouse_drag_box_xmin = std::min(ed.mouse_drag_box_start_x, ed.mouse_drag_box_current_x) * editor_cell;
    // The far edge takes one cell more, because the start and the current cell both belong to the
    // box. With 60 px cells, a drag from column 5 back to column 2 spans 120 to 360, which is four
    // columns.
    ed.mouse_drag_box_xmax = std::max(ed.mouse_drag_box_start_x, ed.mouse_drag_box_current_x) * editor_cell + editor_cell;
    ed.mouse_drag_box_ymin = std::min(ed.mouse_drag_box_start_y, ed.mouse_drag_box_current_y) * editor_cell;
    ed.mouse_drag_box_ymax = std::max(ed.mouse_drag_box_start_y, ed.mouse_drag_box_current_y) * editor_cell + editor_cell;
    ease_outline(ed, ed.mouse_drag_box_xmin, ed.mouse_drag_box_ymin, ed.mouse_drag_box_xmax, ed.mouse_drag_box_ymax);
    draw_rectangle_border_fromto(g, ed.mouse_crag_box_draw_x1 + ed.xoffseet, ed.mouse_crag_box_draw_y1 + ed.yoffseet,
                                 ed.mouse_crag_box_draw_x2 + ed.xoffseet, ed.mouse_crag_box_draw_y2 + ed.yoffseet, border,
                                 colour);
}

// Phase 1 for tools that place a single object: the outline follows the one cell under the cursor
// instead of stretching from the start cell. The start fields stay as they were, and the placement
// in phase 2 reads only the current cell.
void hlp_toolplace_drag_box_step_one_by_one(Game& g, level_editor& ed, leveleditor_database_element& r,
                                            double border, uint32_t colour, const std::string& sound,
                                            double base_pitch, double gain) {
    Globals& gl = gl_of(g);
    const int cx = cell_of(gl.cursor_in_level_x), cy = cell_of(gl.cursor_in_level_y);
    if (cx != ed.mouse_drag_box_current_x || cy != ed.mouse_drag_box_current_y)
        play_fx(g, sound.c_str(), gain, base_pitch * (0.85 + g.fx_rng.random(0.3)));
    // The current cell is stored after the comparison above; stored earlier, the cell would never
    // seem to change and the sound would not play.
    ed.mouse_drag_box_current_x = cx;
    ed.mouse_drag_box_current_y = cy;
    ed.mouse_drag_box_xmin = cx * editor_cell;
    ed.mouse_drag_box_xmax = ed.mouse_drag_box_xmin + editor_cell;
    ed.mouse_drag_box_ymin = cy * editor_cell;
    ed.mouse_drag_box_ymax = ed.mouse_drag_box_ymin + editor_cell;
    ease_outline(ed, ed.mouse_drag_box_xmin, ed.mouse_drag_box_ymin, ed.mouse_drag_box_xmax, ed.mouse_drag_box_ymax);
    read_tool_offset(ed, r);
    draw_rectangle_border_fromto(g, ed.mouse_crag_box_draw_x1 + ed.xoffseet, ed.mouse_crag_box_draw_y1 + ed.yoffseet,
                                 ed.mouse_crag_box_draw_x2 + ed.xoffseet, ed.mouse_crag_box_draw_y2 + ed.yoffseet, border,
                                 colour);
}

// Turns the drag into a cell box whose minimum is inside and whose maximum is outside, whichever
// way the drag went. Columns 5 and 2 give xmin 2 and xmax 6, so the width is xmax - xmin = 4 and
// loops run while cx < xmax.
CellBox drag_box_cells(const level_editor& ed) {
    const int sx = ed.mouse_drag_box_start_x, sy = ed.mouse_drag_box_start_y;
    const int cx = ed.mouse_drag_box_current_x, cy = ed.mouse_drag_box_current_y;
    CellBox b{std::min(sx, cx), std::max(sx, cx) + 1, std::min(sy, cy), std::max(sy, cy) + 1};
    return b;
}

// Finds where an object's origin must stand so that its scaled and rotated sprite is centred on
// (px, py). An unscaled 60 by 60 sprite with its origin at the top left has dx = dy = -30: at
// angle 0 the origin goes to (px - 30, py - 30), at 90 degrees to (px - 30, py + 30). The record's
// placement offset shifts this in unscaled sprite pixels, and the grid shift is added last,
// unrotated.
void anchor_position(Game& g, const leveleditor_database_element& r, SpriteId s, double px, double py, double xoff,
                     double yoff, double& x, double& y) {
    // Without a valid sprite it reckons with a 60 by 60 one with its origin in the middle, which
    // puts the anchor on the point itself when the record has no placement offset.
    double w = 60, h = 60, ox = 30, oy = 30;
    if (g.sprites.valid(s)) {
        const SpriteDef& d = g.sprites.get(s);
        w = d.width;
        h = d.height;
        ox = d.xorigin;
        oy = d.yorigin;
    }
    const double sx = r.image_xscale, sy = r.image_yscale;
    const double dx = -w * sx / 2 + (ox - r.placement_offset_x) * sx;
    const double dy = -h * sy / 2 + (oy - r.placement_offset_y) * sy;
    const double a = r.image_angle * pi / 180;
    // The signs belong to a y axis that points down with angles counted counter-clockwise.
    // hlp_draw_bounding_box_around_obj turns its corners with the same formula, so the two must
    // change together.
    x = px + dx * std::cos(a) + dy * std::sin(a) + xoff;
    y = py - dx * std::sin(a) + dy * std::cos(a) + yoff;
}

// Draws the sprite from the fields that hlp_show_placement_preview fills, so those must be set
// first. The opacity is a quarter of the alpha given: a pulse between 0.4 and 1 shows as 0.1 to
// 0.25.
void hlp_draw_regular_sprite(Game& g, level_editor& ed, const leveleditor_database_element& r, double alpha) {
    if (ed.preview_sprite_index_once_placed == no_sprite) return;
    g.draw().sprite_ext(ed.preview_sprite_index_once_placed, r.preview_image_index, ed.created_inst_x, ed.created_inst_y,
                        ed.img_xscale, ed.img_yscale, ed.img_angle, ed.sprite_preview_color, 0.25 * alpha);
}

// Phase 4 of the placement tools: shows what would be placed at the cursor's cell. The position
// comes from anchor_position, as in the placement itself, so preview and object agree. A record
// with its own drawing takes over, and the plain sprite is drawn only when
// leveleditor_database_custom_draw returns false.
void hlp_show_placement_preview(Game& g, level_editor& ed, leveleditor_database_element& r) {
    Globals& gl = gl_of(g);
    read_tool_offset(ed, r);
    ed.mouse_drag_box_current_x = cell_of(gl.cursor_in_level_x - ed.xoffseet);
    ed.mouse_drag_box_current_y = cell_of(gl.cursor_in_level_y - ed.yoffseet);
    const SpriteId s = get_tool_sprite(g, r);
    ed.img_angle = r.image_angle;
    ed.img_xscale = r.image_xscale;
    ed.img_yscale = r.image_yscale;
    ed.sprite_preview_color = record_colour(r);
    anchor_position(g, r, s, ed.mouse_drag_box_current_x * editor_cell + 30, ed.mouse_drag_box_current_y * editor_cell + 30,
                    ed.xoffseet, ed.yoffseet, ed.created_inst_x, ed.created_inst_y);
    // The time in milliseconds is reckoned from the frame number at 60 frames a second, so the
    // pulse follows frames and not the clock. It swings between 0.4 and 1 about once in 628 ms, or
    // some 38 frames.
    const double t = static_cast<double>(g.frame_number()) * 1000.0 / 60.0;
    const double pulse = 0.7 + 0.3 * std::sin(t / 100);
    ed.preview_sprite_index_once_placed = s;
    PreviewContext pc{ed.created_inst_x, ed.created_inst_y, pulse, static_cast<int64_t>(t)};
    pc.cursor_x = gl.cursor_in_level_x;
    pc.cursor_y = gl.cursor_in_level_y;
    // The path being laid: the last point of the path of the record's number.
    if (const Property* id = r.property("path_id")) {
        const auto& paths = editor_world(g).lvl_paths;
        auto it = paths.find(static_cast<int>(std::lround(id->value)));
        // The path may not exist yet or may hold no points, and back() needs at least one. In both
        // cases the preview gets no last point.
        if (it != paths.end() && !it->second.empty()) pc.path_last_point = {{it->second.back().x, it->second.back().y}};
    }
    if (!leveleditor_database_custom_draw(g, r, pc)) hlp_draw_regular_sprite(g, ed, r, pulse);
}

// Hands the record's marked values over to a placed object, replacing values with the same key.
// The object's map is made only when there is something to copy, so an object without such values
// keeps none.
void hlp_copy_tool_properties_to_newly_created_obj(const leveleditor_database_element& r, lvlobj_parent& p) {
    for (const Property& prop : r.tool_properties) {
        if (!prop.copy_property_to_placed_obj) continue;
        if (!p.map_properties) p.map_properties.emplace();
        (*p.map_properties)[prop.key] = prop.value;
    }
}

void on_area_spawn_fx(Game& g, double x1, double y1, double x2, double y2) { area_fx(g, x1, y1, x2, y2, true); }
void on_area_delete_fx(Game& g, double x1, double y1, double x2, double y2) { area_fx(g, x1, y1, x2, y2, false); }

// Looks for an object at the point itself, then in squares that grow by 3 px on each side up to
// 30. A direct hit therefore wins over a neighbour, and a small object can be picked with the
// cursor slightly beside it. It returns null when nothing lies within the last square.
Instance* hlp_collision_point_search(Game& g, double x, double y, KindId k) {
    if (k == no_kind) return nullptr;
    if (Instance* i = g.collision().collision_point(x, y, k, true)) return i;
    for (double r = 3; r <= 30; r += 3)
        if (Instance* i = g.collision().collision_rectangle(x - r, y - r, x + r, y + r, k, true)) return i;
    return nullptr;
}

// Measures the upright box around a scaled and rotated object and leaves it in the xx and yy
// fields, relative to the object's position. With a border of 0 or less it only measures. A
// centred 60 by 60 sprite turned by 45 degrees reaches about 42.4 px to each side instead of 30.
void hlp_draw_bounding_box_around_obj(Game& g, level_editor& ed, Instance& i, double border, uint32_t colour, bool pulse) {
    double w = 60, h = 60, ox = 30, oy = 30;
    if (g.sprites.valid(i.sprite_index)) {
        const SpriteDef& d = g.sprites.get(i.sprite_index);
        w = d.width;
        h = d.height;
        ox = d.xorigin;
        oy = d.yorigin;
    }
    const double sx = i.image_xscale, sy = i.image_yscale;
    // A negative scale mirrors the sprite and swaps its sides, so min and max put them back in
    // order.
    const double l = std::min(-ox * sx, (w - ox) * sx), rr = std::max(-ox * sx, (w - ox) * sx);
    const double u = std::min(-oy * sy, (h - oy) * sy), dn = std::max(-oy * sy, (h - oy) * sy);
    const double a = i.image_angle * pi / 180;
    double xs[4], ys[4];
    const double cxs[4] = {l, rr, l, rr}, cys[4] = {u, u, dn, dn};
    for (int k = 0; k < 4; ++k) {
        xs[k] = cxs[k] * std::cos(a) + cys[k] * std::sin(a);
        ys[k] = -cxs[k] * std::sin(a) + cys[k] * std::cos(a);
    }
    ed.xx_left = *std::min_element(xs, xs + 4);
    ed.xx_right = *std::max_element(xs, xs + 4);
    ed.yy_up = *std::min_element(ys, ys + 4);
    ed.yy_down = *std::max_element(ys, ys + 4);
    const double t = static_cast<double>(g.frame_number()) * 1000.0 / 60.0;
    // The drawn box stands 8 px outside the object; with the pulse on, this margin swings between
    // 2 and 14 px.
    const double m = 8 + (pulse ? 6 * std::sin(t / 100) : 0);
    if (border > 0)
        draw_rectangle_border_fromto(g, i.x + ed.xx_left - m, i.y + ed.yy_up - m, i.x + ed.xx_right + m, i.y + ed.yy_down + m,
                                     border, colour);
}

// ---------------------------------------------------------------------------------------------
// placement

namespace {

// Compares exactly, without a tolerance: an object counts as the same only if its sprite and all
// its numbers match those worked out for the cell. One shifted by a fraction of a pixel is a
// different object.
bool same_transform(const Instance& a, SpriteId s, double x, double y, double angle, double xs, double ys) {
    return a.sprite_index == s && a.x == x && a.y == y && a.image_angle == angle && a.image_xscale == xs &&
           a.image_yscale == ys;
}

}  // namespace

// Fills the drag box with one object per cell. The phases are shared by the tools here: 4
// previews, 0 starts the drag, 1 follows it and 2 carries it out; other numbers do nothing.
bool toolplace_fill_with_blocks(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    switch (phase) {
    case 4: hlp_show_placement_preview(g, ed, r); break;
    case 0: hlp_toolplace_start_dragging_box(g, ed, r); break;
    case 1: hlp_toolplace_drag_box_step(g, ed, r, 4, 0xFFFFFF, "snd_laser", 1.3, 0.1); break;
    case 2: {
        const CellBox b = drag_box_cells(ed);
        grow_level_bounds(ed, b.xmin * editor_cell, b.ymin * editor_cell, b.xmax * editor_cell, b.ymax * editor_cell);
        const bool jitter = r.value("pl_dorng", 0) != 0;
        read_tool_offset(ed, r);
        const double ox = ed.xoffseet, oy = ed.yoffseet;
        const KindId k = kind_of(g, r.object_index_in_editor);
        // The search area is 2 px smaller on each side, so objects that merely touch the box from
        // a neighbouring cell are not gathered.
        std::vector<Instance*> cands = in_rect(g, k, b.xmin * editor_cell + 2 + ox, b.ymin * editor_cell + 2 + oy,
                                               b.xmax * editor_cell - 2 + ox, b.ymax * editor_cell - 2 + oy);
        // The objects already there by position, so a box of thousands of cells over as many
        // objects looks each cell up at once instead of walking them all.
        std::map<std::pair<double, double>, std::vector<lvlobj_parent*>> at;
        // The map is built before anything is placed, so the duplicate test sees only what stood
        // there before this fill.
        for (Instance* c : cands) at[{c->x, c->y}].push_back(static_cast<lvlobj_parent*>(c));
        on_area_spawn_fx(g, b.xmin * editor_cell + ox, b.ymin * editor_cell + oy, b.xmax * editor_cell + ox,
                         b.ymax * editor_cell + oy);
        const SpriteId s = r.preview_sprite_index_once_placed;
        const double a = r.image_angle * pi / 180;
        // Lava is a block measured in cells: it stands at its cell's corner.
        const bool cell_block = is_cell_block_kind(g, r.object_index_in_editor);
        for (int cx = b.xmin; cx < b.xmax; ++cx)
            for (int cy = b.ymin; cy < b.ymax; ++cy) {
                int d_prev = 0;
                // A cell gets one object, or two when its first one was jittered far to one side;
                // the second visit then fills the gap on the other side.
                for (int visit = 0; visit < 2; ++visit) {
                    double px = cx * editor_cell + 30, py = cy * editor_cell + 30;
                    int d = 0;
                    bool again = false;
                    if (jitter) {
                        // The first shift lies between -16 and 16 px along the record's angle. The
                        // second goes the opposite way and a little further: after 14 it is -1.1 *
                        // 14 = -15.4, rounded to -15.
                        d = visit == 0 ? static_cast<int>(g.fx_rng.irandom(32)) - 16 : static_cast<int>(std::lround(-1.1 * d_prev));
                        px += d * std::cos(a);
                        py -= d * std::sin(a);
                        // A second object needs a first shift of at least 13 px and then a chance
                        // of one in three. The test for visit 0 keeps it at two.
                        again = visit == 0 && std::abs(d) >= 13 && g.fx_rng.irandom(2) + 1 == 2;
                    }
                    double x = 0, y = 0;
                    anchor_position(g, r, s, px, py, ox, oy, x, y);
                    if (cell_block) {
                        x = px - 30 + ox;
                        y = py - 30 + oy;
                    }
                    // An object of the same tool with the same sprite, position, angle and scale
                    // makes the cell count as filled, so dragging twice over an area without
                    // jitter does not stack copies. An object of another tool at the same spot
                    // does not stop the placement.
                    bool dup = false;
                    if (auto here = at.find({x, y}); here != at.end())
                        for (lvlobj_parent* p : here->second)
                            if (p->alive() && p->tool_id == r.custom_tool_or_object_id &&
                                same_transform(*p, s, x, y, r.image_angle, r.image_xscale, r.image_yscale))
                                dup = true;
                    if (!dup) {
                        if (lvlobj_parent* p = create_placeholder(g, r, x, y, r.image_angle, r.image_xscale, r.image_yscale))
                            hlp_copy_tool_properties_to_newly_created_obj(r, *p);
                    }
                    d_prev = d;
                    if (!again) break;
                }
            }
        break;
    }
    default: break;
    }
    return true;
}

// Keeps at most one object of this record in the level: phase 2 destroys those placed before and
// then places one at the current cell.
bool toolplace_singleton_placement(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    switch (phase) {
    case 4: hlp_show_placement_preview(g, ed, r); break;
    case 0: hlp_toolplace_start_dragging_box(g, ed, r); break;
    case 1: hlp_toolplace_drag_box_step_one_by_one(g, ed, r, 4, 0xFFFFFF, "snd_laser", 1.3, 0.1); break;
    case 2: {
        // The loop runs over a copy of the handles, so it stays valid even if destroying an
        // instance changes the list. Handles that no longer find an instance are passed over.
        for (Handle h : std::vector<Handle>(r.li_placed_instances))
            if (Instance* i = g.get(h)) i->instance_destroy();
        r.li_placed_instances.clear();
        const int cx = ed.mouse_drag_box_current_x, cy = ed.mouse_drag_box_current_y;
        read_tool_offset(ed, r);
        double x = 0, y = 0;
        anchor_position(g, r, r.preview_sprite_index_once_placed, cx * editor_cell + 30, cy * editor_cell + 30, ed.xoffseet,
                        ed.yoffseet, x, y);
        on_area_spawn_fx(g, cx * editor_cell + ed.xoffseet, cy * editor_cell + ed.yoffseet,
                         cx * editor_cell + 60 + ed.xoffseet, cy * editor_cell + 60 + ed.yoffseet);
        if (lvlobj_parent* p = create_placeholder(g, r, x, y, r.image_angle, r.image_xscale, r.image_yscale))
            hlp_copy_tool_properties_to_newly_created_obj(r, *p);
        grow_level_bounds(ed, cx * editor_cell, cy * editor_cell, cx * editor_cell + 60, cy * editor_cell + 60);
        break;
    }
    default: break;
    }
    return true;
}

// Walls, glass and trigger areas: the box's old blocks of the same kind are cut out and the box
// filled with one block, split at random until no side is longer than the maximum side. The split
// stops once the fill has made `editor_max_blocks_per_fill` blocks, so a one-cell maximum over a
// huge box cannot make a block per cell; what is left then keeps its longer sides.
bool toolplace_fill_with_wall_blocks_hlp(Game& g, level_editor& ed, leveleditor_database_element& r, int phase,
                                         int max_side) {
    switch (phase) {
    case 4: hlp_show_placement_preview(g, ed, r); break;
    case 0: hlp_toolplace_start_dragging_box(g, ed, r); break;
    case 1: hlp_toolplace_drag_box_step(g, ed, r, 4, 0xFFFFFF, "snd_laser", 1.3, 0.1); break;
    case 2: {
        const CellBox b = drag_box_cells(ed);
        const double x1 = b.xmin * editor_cell, y1 = b.ymin * editor_cell, x2 = b.xmax * editor_cell, y2 = b.ymax * editor_cell;
        grow_level_bounds(ed, x1, y1, x2, y2);
        on_area_spawn_fx(g, x1, y1, x2, y2);
        const KindId k = kind_of(g, r.object_index_in_editor);
        // The old blocks are cut before the new one is made; in the other order the fill would
        // find its own block and cut it away. The list is complete before the first cut, so pieces
        // left by a cut are not visited again.
        for (Instance* i : in_rect(g, k, x1 + 2, y1 + 2, x2 - 2, y2 - 2)) {
            auto* p = static_cast<lvlobj_parent*>(i);
            if (p->is_wall_like) hlp_destoy_wall_block_full_or_partially(g, *p, x1, y1, x2, y2);
        }
        wall_fill_blocks(g, r, b, max_side);
        break;
    }
    default: break;
    }
    return true;
}

// Covers the cell box with one block and then halves oversized blocks at random places until they
// fit, returning the blocks made. A block's scale is its size in cells, so cutting means lowering
// one scale and creating a second block for the rest. The result is empty if even the first block
// cannot be created.
std::vector<lvlobj_parent*> wall_fill_blocks(Game& g, leveleditor_database_element& r, const CellBox& b, int max_side) {
    std::vector<lvlobj_parent*> made;
    // The maximum side is brought into the range 1 to editor_max_block_side. This is where the
    // callers' 1000000, meaning no limit, becomes a real one.
    const int m = std::max(1, std::min(max_side, editor_max_block_side));
    lvlobj_parent* first = create_placeholder(g, r, b.xmin * editor_cell, b.ymin * editor_cell, 0, b.xmax - b.xmin,
                                              b.ymax - b.ymin);
    if (!first) return made;
    hlp_copy_tool_properties_to_newly_created_obj(r, *first);
    made.push_back(first);
    auto fits = [m](const lvlobj_parent& p) { return p.image_xscale <= m && p.image_yscale <= m; };
    std::vector<lvlobj_parent*> too_big;
    if (!fits(*first)) too_big.push_back(first);
    // too_big works as a queue read at head, and each entry at or after head still has a side that
    // is too long.
    size_t head = 0;
    while (head < too_big.size() && made.size() < editor_max_blocks_per_fill) {
        lvlobj_parent& B = *too_big[head];
        const int w = static_cast<int>(B.image_xscale), h = static_cast<int>(B.image_yscale);
        // The direction is random only while both sides are too long. If the height already fits,
        // the width must be the long side, and the other way round, so a cut never falls on a side
        // that needs none.
        bool cut_width = g.fx_rng.irandom(1) == 0;
        if (h <= m) cut_width = true;
        else if (w <= m) cut_width = false;
        lvlobj_parent* n = nullptr;
        if (cut_width) {
            // The cut lies between 1 and w - 1, so both parts keep at least one cell; w is above m
            // and so at least 2. For a 7 by 2 block with a maximum of 3, a cut at 4 leaves 4 by 2
            // and makes 3 by 2, and the first part is cut again.
            const int kk = 1 + static_cast<int>(g.fx_rng.irandom(w - 2));
            B.image_xscale = kk;
            n = create_placeholder(g, r, B.x + kk * editor_cell, B.y, 0, w - kk, h);
        } else {
            const int kk = 1 + static_cast<int>(g.fx_rng.irandom(h - 2));
            B.image_yscale = kk;
            n = create_placeholder(g, r, B.x, B.y + kk * editor_cell, 0, w, h - kk);
        }
        if (!n) {  // the level is full: give the cut part back
            if (cut_width) B.image_xscale = w;
            else B.image_yscale = h;
            break;
        }
        // The block stays at the head until it fits, and may be cut several times before the next
        // one has its turn.
        if (fits(B)) ++head;
        hlp_copy_tool_properties_to_newly_created_obj(r, *n);
        made.push_back(n);
        if (!fits(*n)) too_big.push_back(n);
    }
    return made;
}

// Takes the longest side allowed from the record's blsi value, rounded, or 3 if the record has
// none. Zero or less means no limit of its own, and the fill then applies the general maximum.
bool toolplace_fill_with_wall_blocks(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    const Property* p = r.property("blsi");
    int m = p ? static_cast<int>(std::lround(p->value)) : 3;
    if (m <= 0) m = 1000000;
    return toolplace_fill_with_wall_blocks_hlp(g, ed, r, phase, m);
}

bool toolplace_fill_with_wall_blocks_noszielimit(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    return toolplace_fill_with_wall_blocks_hlp(g, ed, r, phase, 1000000);
}

// The cut lists the block's cells outside the rectangle and grows pieces over them from random
// seeds: each pass starts in a random direction and tries right, up, left and down once each, and
// passes repeat while one of them grew. The pieces keep the block's record, values and any shift
// off the grid (cells are counted from the block's own corner).
void hlp_destoy_wall_block_full_or_partially(Game& g, lvlobj_parent& block, double x1, double y1, double x2, double y2) {
    if (!block.alive()) return;
    // Positions are turned into cells but not rounded, so a block shifted off the grid keeps its
    // fraction here. The size is rounded and clamped, which also bounds the tables allocated
    // below.
    const double bx1 = block.x / editor_cell, by1 = block.y / editor_cell;
    const int bw = std::clamp(static_cast<int>(std::lround(block.image_xscale)), 1, editor_max_block_side);
    const int bh = std::clamp(static_cast<int>(std::lround(block.image_yscale)), 1, editor_max_block_side);
    const double bx2 = bx1 + bw, by2 = by1 + bh;
    const double rx1 = x1 / editor_cell, ry1 = y1 / editor_cell, rx2 = x2 / editor_cell, ry2 = y2 / editor_cell;
    // A block wholly inside the rectangle leaves no cells over, so it goes at once.
    if (bx1 >= rx1 && bx2 <= rx2 && by1 >= ry1 && by2 <= ry2) {
        block.instance_destroy();
        return;
    }
    leveleditor_database_element* r = block.toolStruct();
    // listed[i + j * bw]: cell (i, j) of the block lies outside the rectangle and is not yet taken.
    std::vector<char> listed(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
    std::vector<int> cells;  // the listed cells, for a uniform pick; pos[] finds a cell in it
    std::vector<int> pos(listed.size(), -1);
    for (int i = 0; i < bw; ++i)
        for (int j = 0; j < bh; ++j) {
            const double cx = bx1 + i, cy = by1 + j;
            // A cell is cut when its top-left corner lies inside the rectangle, with the right and
            // bottom edges not counted. For a block starting at 0.5 and a rectangle from 0 to 2,
            // the cells at 0.5 and 1.5 are cut and the one at 2.5 stays.
            if (cx < rx1 || cy < ry1 || cx >= rx2 || cy >= ry2) {
                const int c = i + j * bw;
                listed[static_cast<size_t>(c)] = 1;
                pos[static_cast<size_t>(c)] = static_cast<int>(cells.size());
                cells.push_back(c);
            }
        }
    // Takes a cell off the list at once by moving the last entry into its place: from 4, 7, 9,
    // removing 4 leaves 9, 7. Clearing pos[c] must come after setting pos[last], because the two
    // are the same when c is the last entry. A cell already taken is ignored.
    auto unlist = [&](int c) {
        const int at = pos[static_cast<size_t>(c)];
        if (at < 0) return;
        const int last = cells.back();
        cells[static_cast<size_t>(at)] = last;
        pos[static_cast<size_t>(last)] = at;
        cells.pop_back();
        pos[static_cast<size_t>(c)] = -1;
        listed[static_cast<size_t>(c)] = 0;
    };
    // The bounds are checked before the table is read, so a piece at the block's edge can ask for
    // the strip beyond it and simply gets false.
    auto free_span = [&](int i0, int j0, int i1, int j1) {  // inclusive cell span, all listed
        if (i0 < 0 || j0 < 0 || i1 >= bw || j1 >= bh) return false;
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                if (!listed[static_cast<size_t>(i + j * bw)]) return false;
        return true;
    };
    const double tex_value = block.map_properties && block.map_properties->count("tex")
                                 ? property_number(block.map_properties->at("tex"))
                                 : 0;
    // Kept apart from the value, since a stored 0 is a real choice and differs from no value at
    // all.
    const bool has_tex = block.map_properties && block.map_properties->count("tex");
    // Each round takes at least its seed off the list, so the loop ends, and the pieces cover the
    // remaining cells without overlap.
    while (!cells.empty()) {
        const int seed = cells[static_cast<size_t>(g.fx_rng.irandom(static_cast<int64_t>(cells.size()) - 1))];
        unlist(seed);
        // Undoes the index i + j * bw: in a block 5 cells wide, 13 is column 3 of row 2.
        int px = seed % bw, py = seed / bw, pw = 1, ph = 1;
        bool grew = true;
        while (grew) {
            grew = false;
            const int start = static_cast<int>(g.fx_rng.irandom(3));
            for (int t = 0; t < 4; ++t) {
                switch ((start + t) % 4) {
                case 0:  // right
                    // Growth adds a whole strip along one side or nothing, so the piece stays a
                    // rectangle. Growing up or left must also move the piece's corner, or the
                    // opposite edge would shift.
                    if (free_span(px + pw, py, px + pw, py + ph - 1)) ++pw, grew = true;
                    break;
                case 1:  // up
                    if (free_span(px, py - 1, px + pw - 1, py - 1)) --py, ++ph, grew = true;
                    break;
                case 2:  // left
                    if (free_span(px - 1, py, px - 1, py + ph - 1)) --px, ++pw, grew = true;
                    break;
                default:  // down
                    if (free_span(px, py + ph, px + pw - 1, py + ph)) ++ph, grew = true;
                    break;
                }
            }
        }
        for (int i = px; i < px + pw; ++i)
            for (int j = py; j < py + ph; ++j) unlist(i + j * bw);
        if (!r) continue;
        // The pieces are placed from the block's own corner in pixels, which keeps its shift off
        // the grid, and their size in cells becomes their scale.
        lvlobj_parent* n = create_placeholder(g, *r, block.x + px * editor_cell, block.y + py * editor_cell, 0, pw, ph);
        if (!n) continue;
        // The record's preview sprite is the default; a stored tex value replaces it below, so the
        // pieces look like the block they came from.
        n->sprite_index = r->preview_sprite_index;
        if (block.map_properties) {
            n->map_properties = block.map_properties;
            const Property* tex = r->property("tex");
            if (has_tex && tex && tex->kind == PropKind::TP_sprite) n->sprite_index = tex->IntToPreviewSprite(g, tex_value);
        }
    }
    // The block goes last, because the loop above still reads its position and values.
    block.instance_destroy();
}

// ---------------------------------------------------------------------------------------------
// deletion

namespace {

enum class Select { same_type, same_path, walls, triggers, all };

// Carries out the five deletions, which differ only in what they gather and what they do with each
// object found. Phase 4 does nothing here.
bool run_deletion(Game& g, level_editor& ed, leveleditor_database_element& r, int phase, Select sel) {
    switch (phase) {
    case 0: hlp_toolplace_start_dragging_box(g, ed, r); break;
    case 1: hlp_toolplace_drag_box_step(g, ed, r, 4, pal(g, "col_traps"), "snd_land", 0.7, 0.05); break;
    case 2: {
        const int sx = ed.mouse_drag_box_start_x, sy = ed.mouse_drag_box_start_y;
        const int cx = ed.mouse_drag_box_current_x, cy = ed.mouse_drag_box_current_y;
        const double bl = std::min(sx, cx) * editor_cell, br = std::max(sx, cx) * editor_cell + editor_cell;
        const double bt = std::min(sy, cy) * editor_cell, bb = std::max(sy, cy) * editor_cell + editor_cell;
        // Only the two deletions by tool follow that tool's shifted grid when they search; the
        // others search the plain cells of the box.
        double ox = 0, oy = 0;
        if (sel == Select::same_type || sel == Select::same_path) {
            ox = r.value("xoff", 0);
            oy = r.value("yoff", 0);
        }
        std::vector<Instance*> cands;
        auto gather = [&](const std::string& kind) {
            // The candidates are gathered before anything is removed, so pieces created by a cut
            // are not treated in the same run.
            for (Instance* i : in_rect(g, kind_of(g, kind), bl + 2 + ox, bt + 2 + oy, br - 2 + ox, bb - 2 + oy))
                cands.push_back(i);
        };
        switch (sel) {
        case Select::same_type:
        case Select::same_path:
        case Select::triggers: gather(r.object_index_in_editor); break;
        case Select::walls:
            gather("lvlobj_wall");
            gather("lvlobj_glass");
            break;
        case Select::all: gather("lvlobj_parent"); break;
        }
        on_area_delete_fx(g, bl, bt, br, bb);
        const double path_id = r.value("path_id", 0);
        bool removed = false;
        for (Instance* i : cands) {
            auto* p = static_cast<lvlobj_parent*>(i);
            if (!p->alive()) continue;
            const bool own = p->tool_id == r.custom_tool_or_object_id;
            switch (sel) {
            case Select::same_type:
                if (!own) continue;
                p->instance_destroy();
                break;
            case Select::same_path:
                // A missing path number counts as 0 on both sides, so a record without one matches
                // this tool's objects that have none either.
                if (!own || p->prop("path_id", 0) != path_id) continue;
                p->instance_destroy();
                break;
            case Select::walls:
            case Select::triggers: hlp_destoy_wall_block_full_or_partially(g, *p, bl, bt, br, bb); break;
            case Select::all:
                // Blocks lose only the part inside the box, while other objects go whole even if
                // the box just touches them.
                if (p->is_wall_like) hlp_destoy_wall_block_full_or_partially(g, *p, bl, bt, br, bb);
                else p->instance_destroy();
                break;
            }
            // Each continue above goes on to the next candidate and skips this line, so the sound
            // plays only if some object was really treated.
            removed = true;
        }
        if (removed) play_fx(g, "snd_explosion", 0.5, 1 + g.fx_rng.random(0.4));
        // The order matters: the bounds and the wires are judged by which objects are still there,
        // so both steps must follow the removals.
        shrink_level_bounds(g, ed, bl, bt, br, bb);
        lvlwire_delete_non_valids(g);
        break;
    }
    default: break;
    }
    return true;
}

}  // namespace

// Pulls each side of the level in to the deleted box if no living object is left between the box's
// far edge and that side. With a level from 0 to 3000 and a box from 2400 to 2700, an empty area
// from 2402 on moves the right side to 2400, unless the minimum width holds it further out.
void shrink_level_bounds(Game& g, level_editor& ed, double bl, double bt, double br, double bb) {
    const KindId base = kind_of(g, "lvlobj_parent");
    auto empty = [&](double x1, double y1, double x2, double y2) {
        // Objects that are no longer alive do not hold an edge, even if the search still finds
        // them.
        for (Instance* i : in_rect(g, base, x1, y1, x2, y2))
            if (i->alive()) return false;
        return true;
    };
    double& x1 = ed.level_bound_x1;
    double& y1 = ed.level_bound_y1;
    double& x2 = ed.level_bound_x2;
    double& y2 = ed.level_bound_y2;
    // The inner limit keeps the minimum width and the outer one keeps the side from moving
    // outward. The bounds are references, so the left side is then judged against the right side
    // as just moved, and the two together cannot go below the minimum.
    if (empty(bl + 2, y1 - 100, x2 + 100, y2 + 100)) x2 = std::min(std::max(x1 + editor_min_width, bl), x2);
    if (empty(x1 - 100, y1 - 100, br - 2, y2 + 100)) x1 = std::max(std::min(x2 - editor_min_width, br), x1);
    if (empty(x1 - 100, bt + 2, x2 + 100, y2 + 100)) y2 = std::min(std::max(y1 + editor_min_height, bt), y2);
    if (empty(x1 - 100, y1 - 100, x2 + 100, bb - 2)) y1 = std::max(std::min(y2 - editor_min_height, bb), y1);
}

// Matches by tool id and not only by kind, so objects of the same kind placed with another tool
// stay.
bool toolplace_delete_blocks_of_same_type(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    return run_deletion(g, ed, r, phase, Select::same_type);
}
bool toolplace_delete_paths_of_same_path_id(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    return run_deletion(g, ed, r, phase, Select::same_path);
}
// Cuts walls and glass alike, whichever record the tool belongs to.
bool toolplace_delete_wall_blocks(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    return run_deletion(g, ed, r, phase, Select::walls);
}
// Finds blocks by the record's kind alone, without comparing the tool id, and cuts out just the
// part inside the box.
bool toolplace_delete_trigger_blocks_of_same_type(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    return run_deletion(g, ed, r, phase, Select::triggers);
}
// Phase 4 is handled before run_deletion, which has no preview: it frames the object at or within
// 30 px of the cursor with a pulsing border.
bool toolplace_delete_blocks_all_in_rect(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    if (phase == 4) {
        Globals& gl = gl_of(g);
        if (Instance* i = hlp_collision_point_search(g, gl.cursor_in_level_x, gl.cursor_in_level_y, kind_of(g, "lvlobj_parent")))
            hlp_draw_bounding_box_around_obj(g, ed, *i, 4, pal(g, "col_traps"), true);
        return true;
    }
    return run_deletion(g, ed, r, phase, Select::all);
}
// The only tool here that returns false, and it does so in every phase.
bool toolplace_nothing_happens(Game&, level_editor&, leveleditor_database_element&, int) { return false; }

// Fills the table through which tools are found by name, so a key changed here must change
// wherever that name is looked up. Running it again just stores the same entries once more.
void register_editor_tools(Game& g) {
    auto& s = editor_tools(g).scripts;
    s["toolplace_fill_with_blocks"] = toolplace_fill_with_blocks;
    s["toolplace_singleton_placement"] = toolplace_singleton_placement;
    s["toolplace_fill_with_wall_blocks"] = toolplace_fill_with_wall_blocks;
    s["toolplace_fill_with_wall_blocks_noszielimit"] = toolplace_fill_with_wall_blocks_noszielimit;
    s["toolplace_delete_blocks_of_same_type"] = toolplace_delete_blocks_of_same_type;
    s["toolplace_delete_paths_of_same_path_id"] = toolplace_delete_paths_of_same_path_id;
    s["toolplace_delete_wall_blocks"] = toolplace_delete_wall_blocks;
    s["toolplace_delete_trigger_blocks_of_same_type"] = toolplace_delete_trigger_blocks_of_same_type;
    s["toolplace_delete_blocks_all_in_rect"] = toolplace_delete_blocks_all_in_rect;
    s["toolplace_nothing_happens"] = toolplace_nothing_happens;
    register_shaping_tools(g);
}

}  // namespace vk
