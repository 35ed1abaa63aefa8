// The editor's shaping tools beyond the box fills: stripes, the path tool and the paths in play,
// the quick-rotation scripts, the move tool, copy and paste, the property picker and the wire tool.
// All run as tool scripts of the editor object (phases 4 hover, 0 press, 1 held, 2 release, 3
// cancel) and draw their previews in room coordinates.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/draw_helpers.hpp"
#include "core/globals.hpp"
#include "core/services.hpp"
#include "editor/editor_world.hpp"
#include "editor/level_editor.hpp"
#include "editor/level_file.hpp"
#include "editor/placeholders.hpp"
#include "editor/tools.hpp"
#include "editor/tools_window.hpp"
#include "elements/power_grid.hpp"
#include "player/player_fx.hpp"
#include "runtime/collision.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/paths.hpp"
#include "runtime/sprites.hpp"
#include "styling/effects.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;
// Path ids run from 0 to 15, one slot each in `EditorPlayPaths`. The play load tests the same
// bound with a literal 16, so both have to change together.
constexpr int path_count = 16;

Globals& gl_of(Game& g) { return g.state<Globals>(); }

// The colour of the current styler's palette, or the fallback (white unless given) when the
// palette has no such name.
uint32_t pal(Game& g, const char* name, uint32_t fallback = 0xFFFFFF) {
    auto v = levelstyler_palette_value(g, name);
    return v ? static_cast<uint32_t>(*v) : fallback;
}

KindId kind_of(Game& g, const std::string& name) { return g.kinds.find(name); }

// An unknown kind gives an empty list, so callers can loop over the result without a test.
std::vector<Instance*> in_rect(Game& g, KindId k, double x1, double y1, double x2, double y2) {
    std::vector<Instance*> out;
    if (k == no_kind) return out;
    g.collision().collision_rectangle_list(x1, y1, x2, y2, k, true, nullptr, out, true);
    return out;
}

// Brings an angle into the range from 0 up to but not including 360. `fmod` keeps the sign, so -90
// stays -90 and the first correction makes it 270. The second is for tiny negative values, where
// adding 360 rounds to exactly 360.
double wrap360(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    if (a >= 360) a -= 360;
    return a;
}

// Time counted in frames at 60 per second, so pulsing previews follow the game's frames and not
// the clock: frame 60 is 1000 ms.
double run_ms(Game& g) { return static_cast<double>(g.frame_number()) * 1000.0 / 60.0; }

// The room point of (dx, dy) in an instance's image space turned by `angle` degrees.
void turn(double dx, double dy, double angle, double& ox, double& oy) {
    // The y axis points down and angles run counter-clockwise, hence the signs: (1, 0) turned by
    // 90 degrees becomes (0, -1), which is up on the screen.
    const double a = angle * pi / 180;
    ox = dx * std::cos(a) + dy * std::sin(a);
    oy = -dx * std::sin(a) + dy * std::cos(a);
}

// Where a sprite's anchor goes for a cell centre with explicit scales and angle.
void anchor_at(Game& g, const leveleditor_database_element& r, SpriteId s, double px, double py, double sx, double sy,
               double angle, double xoff, double yoff, double& x, double& y) {
    // Without a valid sprite the image counts as one 60 px cell with its origin in the middle.
    double w = 60, h = 60, ox = 30, oy = 30;
    if (g.sprites.valid(s)) {
        const SpriteDef& d = g.sprites.get(s);
        w = d.width, h = d.height, ox = d.xorigin, oy = d.yorigin;
    }
    // Steps from the image's centre to its top-left corner and from there to the anchor. A 60 px
    // high image scaled by 3 has its anchor at the centre when the origin is 30 (-90 + 90), and 90
    // px above it when the origin is 0. Turning this vector, not the image, keeps the centre on
    // the given point.
    const double dx = -w * sx / 2 + (ox - r.placement_offset_x) * sx;
    const double dy = -h * sy / 2 + (oy - r.placement_offset_y) * sy;
    double tx = 0, ty = 0;
    turn(dx, dy, angle, tx, ty);
    x = px + tx + xoff;
    y = py + ty + yoff;
}

void sound(Game& g, const char* name, double priority, double gain, double pitch) {
    editor_ui_sound(g, name, priority, gain, pitch);
}

// Wall-like records are recognised by their placement script, not by id. Copy and paste use this
// because such blocks are turned by swapping their scales instead of by an angle.
bool is_wall_fill(const leveleditor_database_element& r) {
    return r.placement_script == "toolplace_fill_with_wall_blocks";
}

// Null when nothing of the kind lies under the cursor. The callers cast the result to the class of
// the kind they asked for, so kind and cast must match.
Instance* placeholder_at_cursor(Game& g, const char* kind = "lvlobj_parent") {
    Globals& gl = gl_of(g);
    return hlp_collision_point_search(g, gl.cursor_in_level_x, gl.cursor_in_level_y, kind_of(g, kind));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// stripes

bool toolplace_fill_with_stripes(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    switch (phase) {
    case 4: hlp_show_placement_preview(g, ed, r); break;
    case 0: hlp_toolplace_start_dragging_box(g, ed, r); break;
    case 1: hlp_toolplace_drag_box_step(g, ed, r, 4, 0xFFFFFF, "snd_laser", 1.3, 0.1); break;
    case 2: {
        const CellBox b = drag_box_cells(ed);
        // The bounds grow by the cells of the box, before the tool's offset is read, so an offset
        // does not widen the level.
        grow_level_bounds(ed, b.xmin * editor_cell, b.ymin * editor_cell, b.xmax * editor_cell, b.ymax * editor_cell);
        read_tool_offset(ed, r);
        const double ox = ed.xoffseet, oy = ed.yoffseet;
        on_area_spawn_fx(g, b.xmin * editor_cell + ox, b.ymin * editor_cell + oy, b.xmax * editor_cell + ox,
                         b.ymax * editor_cell + oy);
        // Collected before the first new stripe is made. The rectangle is 2 px smaller on each
        // side, so neighbours that only touch the box are left out.
        const std::vector<Instance*> cands =
            in_rect(g, kind_of(g, r.object_index_in_editor), b.xmin * editor_cell + 2 + ox, b.ymin * editor_cell + 2 + oy,
                    b.xmax * editor_cell - 2 + ox, b.ymax * editor_cell - 2 + oy);
        // Centre in room pixels, length in cells; the length becomes the vertical scale of the
        // placeholder.
        struct Stripe {
            double cx, cy, length;
        };
        std::vector<Stripe> stripes;
        const double a = wrap360(r.image_angle);
        // Upright stripes, one per column. A box from cell (2, 1) to (5, 4), upper ends excluded,
        // gives three with centres at x = 150, 210 and 270, y = 150 and length 3. At 90 or 270
        // degrees there is one per row instead, and at other angles none.
        if (a == 0 || a == 180) {
            for (int x = b.xmin; x < b.xmax; ++x)
                stripes.push_back({x * editor_cell + 30, (b.ymin + b.ymax) * 30.0, static_cast<double>(b.ymax - b.ymin)});
        } else if (a == 90 || a == 270) {
            for (int y = b.ymin; y < b.ymax; ++y)
                stripes.push_back({(b.xmin + b.xmax) * 30.0, y * editor_cell + 30, static_cast<double>(b.xmax - b.xmin)});
        }
        const SpriteId s = r.preview_sprite_index_once_placed;
        for (const Stripe& st : stripes) {
            double x = 0, y = 0;
            anchor_at(g, r, s, st.cx, st.cy, 1, st.length, r.image_angle, ox, oy, x, y);
            // Dragging the same box twice must not stack identical stripes. Exact comparison works
            // because an earlier stripe got its position from the same arithmetic; a stripe that
            // differs in length or angle is not a duplicate.
            const bool dup = std::any_of(cands.begin(), cands.end(), [&](Instance* i) {
                auto* p = static_cast<lvlobj_parent*>(i);
                return p->alive() && p->tool_id == r.custom_tool_or_object_id && p->sprite_index == s && p->x == x &&
                       p->y == y && p->image_angle == r.image_angle && p->image_xscale == 1 && p->image_yscale == st.length;
            });
            if (dup) continue;
            if (lvlobj_parent* p = create_placeholder(g, r, x, y, r.image_angle, 1, st.length))
                hlp_copy_tool_properties_to_newly_created_obj(r, *p);
        }
        break;
    }
    default: break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// paths

namespace {

// The runtime paths built for play, by path id, with -1 for an empty slot. The record of which
// paths are ours lets `ini_leveleditor_paths` spare the others.
struct EditorPlayPaths {
    std::array<PathId, path_count> ids;
    EditorPlayPaths() { ids.fill(-1); }
};

// The id now chosen in the path tool, used to highlight that path; 0 when the record is not in the
// catalogue.
int tool_path_id(Game& g) {
    const leveleditor_database_element* t = get_leveleditor_database_element(g, "path_tool");
    return t ? static_cast<int>(std::lround(t->value("path_id", 0))) : 0;
}

void point_position(Game& g, const lvlpath& p, double& x, double& y) {
    // While the point's object lives its position counts, so a drawn path follows a point that is
    // moved. The stored coordinates serve once the object is gone.
    if (Instance* i = g.get(p.obj); i && i->alive()) {
        x = i->x;
        y = i->y;
    } else {
        x = p.x;
        y = p.y;
    }
}

SpriteId path_arrow_sprite(Game& g) {
    // Found by name after the first call, so the sprite is built once and asking for it while
    // drawing costs only a lookup.
    SpriteId s = g.sprites.find("spr_lvled_path_arrow");
    if (s != no_sprite) return s;
    SpriteDef d;
    d.name = "spr_lvled_path_arrow";
    d.width = d.height = 32;
    d.xorigin = d.yorigin = 16;
    // A chevron pointing right, white with a dark rim, for the palette to tint.
    d.paint = [](Canvas& c, int) {
        c.triangle(4, 3, 30, 16, 4, 29, rgba(25, 25, 25));
        c.triangle(7, 7, 25, 16, 7, 25, rgba(255, 255, 255));
        c.triangle(6, 11, 14, 16, 6, 21, rgba(25, 25, 25));
    };
    return g.sprites.add(std::move(d));
}

}  // namespace

void ini_leveleditor_paths(Game& g) {
    editor_world(g).lvl_paths.clear();
    EditorPlayPaths& pp = g.state<EditorPlayPaths>();
    // Only the play paths built here go; the game's own paths stay.
    for (PathId& id : pp.ids) {
        // The existence test covers a path that was removed elsewhere in the meantime; its slot is
        // emptied in either case.
        if (id >= 0 && g.paths().exists(id)) g.paths().remove(id);
        id = -1;
    }
}

bool toolplace_path_placement(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    Globals& gl = gl_of(g);
    read_tool_offset(ed, r);
    const int p = static_cast<int>(std::lround(r.value("path_id", 0)));
    const double ccx = std::floor(gl.cursor_in_level_x / editor_cell) * editor_cell + 30;
    const double ccy = std::floor(gl.cursor_in_level_y / editor_cell) * editor_cell + 30;
    // While the button is held, a line from the last point of the chosen path to the cell under
    // the cursor shows the stretch the new point would add. An empty path has no last point and
    // gets no line.
    if (phase == 1) {
        auto& paths = editor_world(g).lvl_paths;
        auto it = paths.find(p);
        if (it != paths.end() && !it->second.empty()) {
            double ex = 0, ey = 0;
            point_position(g, it->second.back(), ex, ey);
            draw_line_sprite(g, ex, ey, ccx + ed.xoffseet, ccy + ed.yoffseet, 4, 0xFFFFFF);
        }
    }
    switch (phase) {
    case 4: hlp_show_placement_preview(g, ed, r); break;
    case 0: hlp_toolplace_start_dragging_box(g, ed, r); break;
    case 1: hlp_toolplace_drag_box_step_one_by_one(g, ed, r, 4, 0xFFFFFF, "snd_laser", 1.3, 0.1); break;
    case 2: {
        // Places a single point, in the cell where the drag ended; the start of the drag plays no
        // part.
        const int cx = ed.mouse_drag_box_current_x, cy = ed.mouse_drag_box_current_y;
        read_tool_offset(ed, r);
        double x = 0, y = 0;
        anchor_position(g, r, r.preview_sprite_index_once_placed, cx * editor_cell + 30, cy * editor_cell + 30, ed.xoffseet,
                        ed.yoffseet, x, y);
        on_area_spawn_fx(g, cx * editor_cell + ed.xoffseet, cy * editor_cell + ed.yoffseet,
                         cx * editor_cell + 60 + ed.xoffseet, cy * editor_cell + 60 + ed.yoffseet);
        // Without a placeholder there is nothing to give the tool's values to, so they are copied
        // only on success.
        if (lvlobj_parent* n = create_placeholder(g, r, x, y, r.image_angle, r.image_xscale, r.image_yscale))
            hlp_copy_tool_properties_to_newly_created_obj(r, *n);
        break;
    }
    default: break;
    }
    return true;
}

void lvl_drawpaths(Game& g) {
    const uint32_t c = pal(g, "col_wall_B");
    const int selected = tool_path_id(g);
    const SpriteId arrow = path_arrow_sprite(g);
    // Lines and arrows of the paths come first and the id labels in a second pass, so a label is
    // not covered by another path's line.
    for (const auto& [id, pts] : editor_world(g).lvl_paths) {
        // One point makes no segment; such a path shows only its label.
        if (pts.size() < 2) continue;
        const double alpha = id == selected ? 1 : 0.5;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            point_position(g, pts[i], x1, y1);
            point_position(g, pts[i + 1], x2, y2);
            draw_puzzle_laser(g, x1, y1, x2, y2, 20, c, alpha);
            // The y difference is negated because the screen's y axis points down: a segment
            // running straight down gives -90 degrees. The arrow sprite points right at angle 0,
            // so this is directly its angle.
            const double dir = std::atan2(-(y2 - y1), x2 - x1) * 180 / pi;
            g.draw().sprite_ext(arrow, 0, (x1 + x2) / 2, (y1 + y2) / 2, 1, 1, dir, c, alpha);
        }
    }
    Draw& d = g.draw();
    const FontId f = services(g).font_aiTalk(g);
    for (const auto& [id, pts] : editor_world(g).lvl_paths)
        for (const lvlpath& p : pts) {
            Instance* i = g.get(p.obj);
            if (!i || !i->alive()) continue;
            const uint32_t b = i->image_blend;
            // Moves a colour channel 45% of the way to white, so labels of dark points stay
            // readable: 0 becomes 115 and 255 stays 255. The three channels are unpacked, mixed
            // and packed again in the same order.
            auto mix = [](uint32_t ch) { return static_cast<uint32_t>(std::lround(ch + 0.45 * (255.0 - ch))); };
            const uint32_t col = mix(b & 0xFF) | (mix((b >> 8) & 0xFF) << 8) | (mix((b >> 16) & 0xFF) << 16);
            if (f != no_font) d.set_font(f);
            d.set_halign(HAlign::center);
            d.set_valign(VAlign::middle);
            d.set_colour(col);
            d.set_alpha(1);
            d.text_transformed(i->x, i->y - 24, std::to_string(id), 0.5, 0.5, 0);
            // Alignment is drawing state that outlasts this call, so it goes back to left and top
            // for whatever draws text next.
            d.set_halign(HAlign::left);
            d.set_valign(VAlign::top);
        }
}

void lvl_convertpaths(Game& g) {
    EditorPlayPaths& pp = g.state<EditorPlayPaths>();
    const leveleditor_database_element* t = get_leveleditor_database_element(g, "path_tool");
    for (const auto& [j, pts] : editor_world(g).lvl_paths) {
        // Ids outside the slots and paths without points are skipped, so their slots stay as they
        // are.
        if (j < 0 || j >= path_count || pts.empty()) continue;
        // Removes the path built earlier for this slot, so converting again without a reset does
        // not leave the old one behind.
        if (pp.ids[static_cast<size_t>(j)] >= 0 && g.paths().exists(pp.ids[static_cast<size_t>(j)]))
            g.paths().remove(pp.ids[static_cast<size_t>(j)]);
        const PathId id = g.paths().add();
        g.paths().set_closed(id, false);
        // Rounding is a separate property for each path, named `path_round_` plus the id; without
        // the path tool's record the path has sharp corners.
        g.paths().set_smooth(id, t && t->value("path_round_" + std::to_string(j), 0) != 0);
        // Takes the stored coordinates and not the objects' present ones, unlike the drawing in
        // the editor.
        for (const lvlpath& p : pts) g.paths().add_point(id, p.x, p.y, 100);
        pp.ids[static_cast<size_t>(j)] = id;
    }
}

// Gives -1 for an id out of range, for a slot never filled and for a path that no longer exists,
// so a result of 0 or more can be followed at once.
PathId lvl_get_ingame_path(Game& g, int id) {
    if (id < 0 || id >= path_count) return -1;
    const PathId p = g.state<EditorPlayPaths>().ids[static_cast<size_t>(id)];
    return p >= 0 && g.paths().exists(p) ? p : -1;
}

bool lvl_run_path_events(Game& g, Instance& mover) {
    if (mover.path_index < 0) return false;
    const EditorPlayPaths& pp = g.state<EditorPlayPaths>();
    int j = -1;
    // Goes from the runtime path back to the path id, because the anchors are listed by id. The
    // loop stops at the first slot that matches.
    for (int k = 0; k < path_count && j < 0; ++k)
        if (pp.ids[static_cast<size_t>(k)] == mover.path_index) j = k;
    // The mover follows a path that was not built from the level, so it has no anchors to fire.
    if (j < 0) {
        g.log("No path index was found for object " + std::to_string(mover.kind()) + "!\nInvalid path?");
        return false;
    }
    bool fired = false;
    auto& paths = editor_world(g).lvl_paths;
    auto it = paths.find(j);
    if (it == paths.end()) return false;
    // Runs over a copy, because an anchor's event may change the list or destroy objects while the
    // loop is going.
    for (const lvlpath& p : std::vector<lvlpath>(it->second)) {
        Instance* a = g.get(p.obj);
        if (!a || !a->alive()) continue;
        const Instance::Box b = a->bbox();
        // Distance from the mover to the anchor's box along one axis, 0 when it lies within. For a
        // box from 100 to 160, a mover at 130 gives 0, at 99 gives 1 and at 97 gives 3, which is
        // beyond the 2 px limit.
        const double dx = std::max({b.left - mover.x, 0.0, mover.x - b.right});
        const double dy = std::max({b.top - mover.y, 0.0, mover.y - b.bottom});
        if (std::sqrt(dx * dx + dy * dy) > 2) continue;
        a->user(2);
        fired = true;
    }
    return fired;
}

// ---------------------------------------------------------------------------------------------
// quick rotation

void register_quick_rotations(Game& g) {
    auto& s = editor_rotations(g).scripts;
    auto chirp = [](Game& game, int input, bool directed) {
        // Turning scripts pass `directed`, so both ways can be told apart by ear: pitch 4.8 to 5.3
        // for a positive input and 3.2 to 3.7 for a negative one. Flips and property steps stay at
        // 4 to 4.5.
        const double sign = input > 0 ? 1 : -1;
        sound(game, "snd_slot_teleport", 0.9, 0.15, 4 + game.fx_rng.random(0.5) + (directed ? 0.8 * sign : 0));
    };
    // Builds a script for a fixed step. The step and the sound are captured by value because the
    // script lives on after this function returns.
    auto step_angle = [chirp](double by) {
        return [chirp, by](Game& game, leveleditor_database_element& r, int input, const std::string&) {
            if (input == 0) return;
            // A positive input turns clockwise: from 0 with a step of 90 the angle becomes -90,
            // which wraps to 270.
            r.image_angle = wrap360(r.image_angle - by * input);
            chirp(game, input, true);
        };
    };
    s["toolrotate_90degrees"] = step_angle(90);
    s["toolrotate_30degrees"] = step_angle(30);
    s["toolrotate_90exclusive"] = [chirp](Game& game, leveleditor_database_element& r, int input, const std::string&) {
        if (input == 0) return;
        // Knows two angles only, so the direction of the input does not matter except for the
        // sound. An angle other than 0 goes back to 0.
        r.image_angle = r.image_angle == 0 ? 90 : 0;
        chirp(game, input, true);
    };
    s["toolrotate_flip_horizontal"] = [chirp](Game& game, leveleditor_database_element& r, int input, const std::string&) {
        if (input == 0) return;
        r.image_xscale = -r.image_xscale;
        chirp(game, input, false);
    };
    s["toolrotate_flip_vertical"] = [chirp](Game& game, leveleditor_database_element& r, int input, const std::string&) {
        if (input == 0) return;
        r.image_yscale = -r.image_yscale;
        chirp(game, input, false);
    };
    // Returns whether a step was made, which the sprite script needs to know before it touches the
    // image.
    auto step_property = [chirp](Game& game, leveleditor_database_element& r, int input, const std::string& key) {
        if (input == 0) return false;
        Property* p = r.property(key);
        if (!p) return false;
        double v = p->value + input * p->step();
        // A step beyond one end lands exactly on the other, with the overshoot dropped: in a range
        // of 0 to 10 with step 4, going up from 8 gives 12 and so 0, and going down from 0 gives
        // 10.
        if (v > p->value_max) v = p->value_min;
        else if (v < p->value_min) v = p->value_max;
        p->value = v;
        chirp(game, input, false);
        return true;
    };
    s["toolrotate_property"] = step_property;
    s["toolrotate_sprite"] = [step_property](Game& game, leveleditor_database_element& r, int input, const std::string&) {
        // Success also proves that the record has a `tex` property, so the pointer fetched next is
        // not null.
        if (!step_property(game, r, input, "tex")) return;
        const Property* p = r.property("tex");
        const SpriteId sp = p->CurrentPreviewSprite(game);
        // Both the tool's preview and the image given to new placeholders change together. If the
        // value has no picture, the old one stays.
        if (sp != no_sprite) r.preview_sprite_index = r.preview_sprite_index_once_placed = sp;
    };
    s["toolrotate_impossible"] = [](Game& game, leveleditor_database_element&, int input, const std::string&) {
        if (input == 0) return;
        sound(game, "snd_beep", 0.7, 0.6, 1 + game.fx_rng.random(0.2));
    };
}

// ---------------------------------------------------------------------------------------------
// the move tool

namespace {

// Grab margins in room pixels: the top and bottom edges are caught within 16 px above or below,
// the left and right ones within 8 px to either side. `edge_w` is also the thickness of the drawn
// edge.
constexpr double edge_w = 16, edge_half = 8;

// The horizontal edges are tested first, so a corner grabs the top or bottom edge. 0 stands for no
// edge, and the move tool relies on that when it tests `drag_edge`.
int edge_zone(const level_editor& ed, double x, double y) {
    const double x1 = ed.level_bound_x1, y1 = ed.level_bound_y1, x2 = ed.level_bound_x2, y2 = ed.level_bound_y2;
    auto in = [](double v, double a, double b) { return v >= a && v <= b; };
    if (in(x, x1 - edge_half, x2 + edge_half) && in(y, y1 - edge_w, y1 + edge_w)) return move_edge_top;
    if (in(x, x1 - edge_half, x2 + edge_half) && in(y, y2 - edge_w, y2 + edge_w)) return move_edge_bottom;
    if (in(x, x1 - edge_half, x1 + edge_half) && in(y, y1, y2)) return move_edge_left;
    if (in(x, x2 - edge_half, x2 + edge_half) && in(y, y1, y2)) return move_edge_right;
    return 0;
}

void draw_edge(Game& g, const level_editor& ed, int edge, double width, uint32_t colour) {
    // The top and bottom lines reach 8 px past the corners, like their grab zones, while the side
    // lines end at the bounds.
    const double x1 = ed.level_bound_x1, y1 = ed.level_bound_y1, x2 = ed.level_bound_x2, y2 = ed.level_bound_y2;
    switch (edge) {
    case move_edge_top: draw_line_sprite(g, x1 - edge_half, y1, x2 + edge_half, y1, width, colour); break;
    case move_edge_bottom: draw_line_sprite(g, x1 - edge_half, y2, x2 + edge_half, y2, width, colour); break;
    case move_edge_left: draw_line_sprite(g, x1, y1, x1, y2, width, colour); break;
    case move_edge_right: draw_line_sprite(g, x2, y1, x2, y2, width, colour); break;
    default: break;
    }
}

// Halves round away from zero: with a step of 60, 89 gives 60 and 90 gives 120. The step must not
// be 0, as it divides.
double round_to(double v, double step) { return std::round(v / step) * step; }

bool draggable(const lvlobj_parent& p) {
    // Only a record that forbids dragging outright blocks it; an unset mark, or a placeholder
    // whose record is not found, may be dragged.
    const leveleditor_database_element* r = p.toolStruct();
    return !(r && r->disallow_drag.value_or(false));
}

}  // namespace

bool toolplace_move_thing(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    Globals& gl = gl_of(g);
    const double cx = gl.cursor_in_level_x, cy = gl.cursor_in_level_y;
    switch (phase) {
    case 0: {
        // Clears what an earlier drag left, so a press on empty ground does not go on moving the
        // last object.
        ed.drag_collision = {};
        ed.drag_edge = 0;
        ed.prev_final_x = ed.prev_final_y = 0;
        // Placeholders come before edges, so an object standing on the level's border can still be
        // picked up.
        if (Instance* i = placeholder_at_cursor(g)) {
            auto* p = static_cast<lvlobj_parent*>(i);
            ed.drag_current_toolstruct = p->tool_id;
            // The press ends with neither object nor edge held, so the held and release phases do
            // nothing.
            if (!draggable(*p)) break;
            ed.drag_collision = p->handle();
            // Keeps the point where the object was grabbed under the cursor: an object at 130
            // grabbed at 140 stores -10, and with the cursor at 200 it goes to 190 before
            // snapping.
            ed.drag_xoff = p->x - cx;
            ed.drag_yoff = p->y - cy;
        } else {
            ed.drag_edge = edge_zone(ed, cx, cy);
        }
        break;
    }
    case 1: {
        double px = 0, py = 0;
        if (ed.drag_edge != 0) {
            const double gx = round_to(cx, editor_cell), gy = round_to(cy, editor_cell);
            // The coordinate the edge does not move along keeps its old value, so only a real move
            // of the edge triggers the sound below.
            px = ed.prev_final_x;
            py = ed.prev_final_y;
            // An edge stays 1920 by 1080 from the opposite one and never lets the level outgrow
            // what its file may hold.
            switch (ed.drag_edge) {
            case move_edge_top:
                py = std::clamp(gy, ed.level_bound_y2 - level_max_size, ed.level_bound_y2 - editor_min_height);
                ed.level_bound_y1 = py;
                break;
            case move_edge_bottom:
                py = std::clamp(gy, ed.level_bound_y1 + editor_min_height, ed.level_bound_y1 + level_max_size);
                ed.level_bound_y2 = py;
                break;
            case move_edge_left:
                px = std::clamp(gx, ed.level_bound_x2 - level_max_size, ed.level_bound_x2 - editor_min_width);
                ed.level_bound_x1 = px;
                break;
            case move_edge_right:
                px = std::clamp(gx, ed.level_bound_x1 + editor_min_width, ed.level_bound_x1 + level_max_size);
                ed.level_bound_x2 = px;
                break;
            default: break;
            }
            draw_edge(g, ed, ed.drag_edge, edge_w, 0xFFFFFF);
        } else if (auto* p = g.get<lvlobj_parent>(ed.drag_collision)) {
            px = cx + ed.drag_xoff;
            py = cy + ed.drag_yoff;
            // The property is in tenths of a cell step of 100 px in effect: 1.5 means a grid of 15
            // px. 0 turns this grid off and also avoids a division by zero.
            const double s = std::round(r.value("gridsnap", 0) * 10);
            if (s != 0) {
                px = round_to(px, s);
                py = round_to(py, s);
            }
            const leveleditor_database_element* pr = p->toolStruct();
            // Records without an offset property stand on whole cells, whatever the finer grid
            // above gave.
            if (!pr || !pr->property("xoff")) {
                px = round_to(px, editor_cell);
                py = round_to(py, editor_cell);
            }
            px = std::round(px);
            py = std::round(py);
            p->x = px;
            p->y = py;
            hlp_draw_bounding_box_around_obj(g, ed, *p, 2, 0xFFFFFF, false);
        } else {
            // Nothing is held, so the phase ends before the sound and the stored position are
            // touched.
            break;
        }
        // Compares snapped positions, so the sound marks each jump to a new place and is silent
        // while the cursor moves within one grid step.
        if (px != ed.prev_final_x || py != ed.prev_final_y)
            sound(g, "snd_smiley_boink", 0.6, 0.1, 0.85 + g.fx_rng.random(0.3));
        ed.prev_final_x = px;
        ed.prev_final_y = py;
        break;
    }
    case 2: {
        // Looked up before the handle is cleared, and by handle, so an object destroyed during the
        // drag counts as not held.
        const bool placeholder = g.get<lvlobj_parent>(ed.drag_collision) != nullptr;
        if (placeholder || ed.drag_edge != 0) sound(g, "snd_plop", 0.6, 0.3, 0.96);
        if (placeholder) {
            const double gx = round_to(cx, editor_cell), gy = round_to(cy, editor_cell);
            // Only the grid corner nearest to the cursor is added to the bounds, not the object's
            // whole box.
            grow_level_bounds(ed, gx, gy, gx, gy);
        }
        ed.drag_collision = {};
        ed.drag_edge = 0;
        break;
    }
    case 3:
        // Cancelling does not move anything back: the held phase writes straight into the
        // placeholder or the bound, so the last position stays.
        ed.drag_collision = {};
        ed.drag_edge = 0;
        break;
    case 4: {
        const uint32_t c = pal(g, "col_td_turret_3");
        if (Instance* i = placeholder_at_cursor(g)) {
            if (draggable(*static_cast<lvlobj_parent*>(i))) hlp_draw_bounding_box_around_obj(g, ed, *i, 4, c, true);
        } else if (const int e = edge_zone(ed, cx, cy)) {
            // The thickness swings between 12 and 20 px to show that the edge can be grabbed.
            draw_edge(g, ed, e, edge_w + 4 * std::sin(run_ms(g) / 100), c);
        }
        break;
    }
    default: break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// copy and paste

ClipboardEntry create_clipboard_struct_from_object(double ax, double ay, const lvlobj_parent& p) {
    ClipboardEntry e;
    e.tool_id = p.tool_id;
    // The values are copied, so the entry stays as it was when the original is changed or deleted
    // later. A placeholder without a map gives an empty one.
    if (p.map_properties) e.properties = *p.map_properties;
    e.scaleX = p.image_xscale;
    e.scaleY = p.image_yscale;
    e.angle = p.image_angle;
    // Positions are kept relative to the copy anchor, so a paste only has to turn them and add its
    // own anchor.
    e.x = p.x - ax;
    e.y = p.y - ay;
    return e;
}

PastedForm hlp_rotate_object_data(Game& g, double ax, double ay, const ClipboardEntry& e, double angle, double xoff,
                                  double yoff) {
    PastedForm f;
    const leveleditor_database_element* r = get_leveleditor_database_element(g, e.tool_id);
    double tx = 0, ty = 0;
    turn(e.x, e.y, angle, tx, ty);
    // The offset is added after turning, so it shifts the pasted group in room directions whatever
    // the paste angle is.
    f.x = std::round(ax + tx) + xoff;
    f.y = std::round(ay + ty) + yoff;
    // An offset of 75 loses its remainder of 15 and moves the object by 60; -75 likewise moves it
    // by -60, because `fmod` keeps the sign.
    if (!r || !r->property("xoff")) {
        // Records without an offset of their own move by whole cells only.
        f.x -= std::fmod(xoff, editor_cell);
        f.y -= std::fmod(yoff, editor_cell);
    }
    f.image_xscale = e.scaleX;
    f.image_yscale = e.scaleY;
    f.image_angle = e.angle;
    // With no record there is nothing to say how the object may turn, so it keeps its stored angle
    // and scales.
    if (!r) return f;
    if (const Property* rot = r->property("rot")) {
        // The sum of both angles snaps to the record's own step: 30 plus 45 with a step of 90
        // gives 90. A step of 0 is replaced by 1, as it divides.
        const double step = rot->step() > 0 ? rot->step() : 1;
        f.image_angle = wrap360(std::round((e.angle + angle) / step) * step);
    } else if (is_wall_fill(*r)) {
        const double k = wrap360(std::round(angle / 90) * 90);
        // A block keeps angle 0 and is anchored at its top-left corner, so after the turn that
        // corner must be found again. A block 2 cells wide and 1 high becomes 1 wide and 2 high
        // and reaches upwards from the turned anchor, hence the shift by 120 px. The shifts come
        // after the swap because they use the new scales; 180 and 270 degrees work alike.
        if (k == 90) {
            std::swap(f.image_xscale, f.image_yscale);
            f.y -= f.image_yscale * editor_cell;
        } else if (k == 180) {
            f.x -= f.image_xscale * editor_cell;
            f.y -= f.image_yscale * editor_cell;
        } else if (k == 270) {
            std::swap(f.image_xscale, f.image_yscale);
            f.x -= f.image_xscale * editor_cell;
        }
    }
    return f;
}

void toolplace_delete_similar(Game& g, lvlobj_parent& p) {
    const Instance::Box b = p.bbox();
    // Searches only the placeholder's own kind within its own box, then demands the same sprite,
    // position and scales; the angle is not compared. At most one twin goes per call, and the one
    // passed in survives, so a paste replaces what was there.
    for (Instance* i : in_rect(g, p.kind(), b.left, b.top, b.right, b.bottom)) {
        if (i == &p || !i->alive()) continue;
        if (i->sprite_index == p.sprite_index && i->x == p.x && i->y == p.y && i->image_xscale == p.image_xscale &&
            i->image_yscale == p.image_yscale) {
            i->instance_destroy();  // leaves its record's list as it goes
            return;
        }
    }
}

namespace {

bool singleton_record(const leveleditor_database_element& r) {
    // Records with this placement script are left out when copying, so a paste cannot make a
    // second one.
    return r.placement_script == "toolplace_singleton_placement";
}

// Whether an entry shows in the hover preview / is pasted at the paste angle.
bool angle_allows(const leveleditor_database_element& r, double a, bool hover, const ClipboardEntry& e) {
    // A wall block can be turned by swapping its scales, which works for quarter turns only.
    const bool quarter = std::fmod(a, 90) == 0;
    if (is_wall_fill(r) && !quarter) return false;
    // An unset code counts as -1 and restricts nothing here. Code 2 needs an unturned paste, and
    // code 4 hides scaled objects from the hover preview of a turned one. Codes 0 and 3 are dealt
    // with at copying.
    const int code = r.can_be_copied.value_or(-1);
    if (code == 2 && a != 0) return false;
    if (hover && code == 4 && (e.scaleX != 1 || e.scaleY != 1) && a != 0) return false;
    return true;
}

void hlp_show_copy_preview(Game& g, level_editor& ed, double ax, double ay, const ClipboardEntry& e, double a, double ox,
                           double oy) {
    leveleditor_database_element* r = get_leveleditor_database_element(g, e.tool_id);
    if (!r || r->custom_tool_or_object_id == "path_tool") return;
    const PastedForm f = hlp_rotate_object_data(g, ax, ay, e, a, ox, oy);
    // Starts from the tool's present image; the entry's own texture or turret type then replaces
    // it, so the preview shows what was copied and not what the tool is set to now.
    SpriteId s = get_tool_sprite(g, *r);
    if (auto tex = e.properties.find("tex"); tex != e.properties.end() && is_wall_fill(*r))
        if (const Property* p = r->property("tex"); p && p->kind == PropKind::TP_sprite)
            s = p->IntToPreviewSprite(g, property_number(tex->second));
    if (auto tt = e.properties.find("turret_type"); tt != e.properties.end() && r->custom_tool_or_object_id == "td_turret") {
        // 1 is the splash and 2 the sniper turret; other numbers, and a text value, which reads as
        // 0, show the standard one.
        const double n = property_number(tt->second);
        const char* name = n == 1 ? "spr_lvled_turret_splash" : n == 2 ? "spr_lvled_turret_sniper" : "spr_lvled_td_turret";
        if (SpriteId t = g.sprites.find(name); t != no_sprite) s = t;
    }
    if (r->custom_tool_or_object_id == "door")
        if (SpriteId d = g.sprites.find("spr_lvled_door"); d != no_sprite) s = d;
    // The drawing helper is passed no position or scale, so the form goes to it through these
    // editor fields, which must be set before the call.
    ed.created_inst_x = f.x;
    ed.created_inst_y = f.y;
    ed.img_angle = f.image_angle;
    ed.img_xscale = f.image_xscale;
    ed.img_yscale = f.image_yscale;
    ed.sprite_preview_color = record_colour(*r);
    ed.preview_sprite_index_once_placed = s;
    const double t = run_ms(g);
    // Swings between 0.4 and 1, which makes the preview pulse.
    const double pulse = 0.7 + 0.3 * std::sin(t / 100);
    if (!r->custom_draw.empty() && r->custom_tool_or_object_id != "door") {
        PreviewContext pc{f.x, f.y, pulse, static_cast<int64_t>(t)};
        pc.cursor_x = gl_of(g).cursor_in_level_x;
        pc.cursor_y = gl_of(g).cursor_in_level_y;
        // A record that draws itself needs no plain sprite as well; when its drawing reports
        // false, the sprite below takes over.
        if (leveleditor_database_custom_draw(g, *r, pc)) return;
    }
    hlp_draw_regular_sprite(g, ed, *r, pulse);
}

}  // namespace

bool toolplace_copy_blocks_all_in_rect(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    switch (phase) {
    case 0: hlp_toolplace_start_dragging_box(g, ed, r); break;
    case 1: hlp_toolplace_drag_box_step(g, ed, r, 4, pal(g, "col_snail"), "snd_jump", 0.7, 0.1); break;
    case 2: {
        const CellBox b = drag_box_cells(ed);
        // The search area is 2 px smaller on each side, so objects that merely touch the box from
        // outside are not copied.
        const std::vector<Instance*> cands =
            in_rect(g, kind_of(g, "lvlobj_parent"), b.xmin * editor_cell + 2, b.ymin * editor_cell + 2,
                    b.xmax * editor_cell - 2, b.ymax * editor_cell - 2);
        // Emptied even if the box turns out to hold nothing, so a copy always replaces the last
        // one.
        ed.clipboard.clear();
        // The anchor is the cell where the drag began, not the box's top-left corner. With the
        // start in cell (4, 2) the anchor is (240, 120), and an object at (300, 120) is stored as
        // (60, 0).
        const double ax = ed.mouse_drag_box_start_x * editor_cell, ay = ed.mouse_drag_box_start_y * editor_cell;
        for (Instance* i : cands) {
            auto* p = static_cast<lvlobj_parent*>(i);
            const leveleditor_database_element* pr = p->toolStruct();
            if (!pr || singleton_record(*pr)) continue;
            const int code = pr->can_be_copied.value_or(-1);
            // Code 0 forbids copying, and code 3 allows it only for objects at their natural
            // scale.
            if (code == 0 || (code == 3 && (p->image_xscale != 1 || p->image_yscale != 1))) continue;
            ed.clipboard.push_back(create_clipboard_struct_from_object(ax, ay, *p));
        }
        break;
    }
    default: break;
    }
    return true;
}

bool toolplace_copy_paste(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    Globals& gl = gl_of(g);
    const double a = r.image_angle, ox = r.value("copyxoff", 0), oy = r.value("copyyoff", 0);
    switch (phase) {
    case 0: hlp_toolplace_start_dragging_box(g, ed, r); break;
    case 1: {
        hlp_toolplace_drag_box_step_one_by_one(g, ed, r, 4, 0xFFFFFF, "snd_laser", 1.3, 0.1);
        const double ax = ed.mouse_drag_box_current_x * editor_cell, ay = ed.mouse_drag_box_current_y * editor_cell;
        for (const ClipboardEntry& e : ed.clipboard) hlp_show_copy_preview(g, ed, ax, ay, e, a, ox, oy);
        break;
    }
    case 4: {
        // No drag is running while hovering, so the anchor comes from the cell under the cursor;
        // once the button is down it comes from the drag's current cell.
        const double ax = std::floor(gl.cursor_in_level_x / editor_cell) * editor_cell;
        const double ay = std::floor(gl.cursor_in_level_y / editor_cell) * editor_cell;
        for (const ClipboardEntry& e : ed.clipboard) {
            const leveleditor_database_element* er = get_leveleditor_database_element(g, e.tool_id);
            if (er && angle_allows(*er, a, true, e)) hlp_show_copy_preview(g, ed, ax, ay, e, a, ox, oy);
        }
        break;
    }
    case 2: {
        const double ax = ed.mouse_drag_box_current_x * editor_cell, ay = ed.mouse_drag_box_current_y * editor_cell;
        for (const ClipboardEntry& e : ed.clipboard) {
            leveleditor_database_element* er = get_leveleditor_database_element(g, e.tool_id);
            // Decided entry by entry: one that does not allow the paste angle is left out and the
            // others are still pasted.
            if (!er || !angle_allows(*er, a, false, e)) continue;
            const PastedForm f = hlp_rotate_object_data(g, ax, ay, e, a, ox, oy);
            lvlobj_parent* p = create_placeholder(g, *er, f.x, f.y, f.image_angle, f.image_xscale, f.image_yscale);
            // A failed creation ends the paste here; the objects already made stay.
            if (!p) break;
            p->map_properties = e.properties;
            // The new placeholder carries the record's present image, so the one belonging to the
            // copied texture is set by hand. This has to come before the search for a twin, which
            // compares sprites.
            if (auto tex = e.properties.find("tex"); tex != e.properties.end())
                if (const Property* tp = er->property("tex"); tp && tp->kind == PropKind::TP_sprite)
                    p->sprite_index = tp->IntToPreviewSprite(g, property_number(tex->second));
            toolplace_delete_similar(g, *p);
            // Called with width 0 for the extents it leaves in the editor's fields, which the next
            // lines read.
            hlp_draw_bounding_box_around_obj(g, ed, *p, 0, 0, false);
            // Rounded outwards to whole cells: an object reaching from 70 to 130 extends the
            // bounds to 60 and 180.
            grow_level_bounds(ed, std::floor((p->x + ed.xx_left) / editor_cell) * editor_cell,
                              std::floor((p->y + ed.yy_up) / editor_cell) * editor_cell,
                              std::ceil((p->x + ed.xx_right) / editor_cell) * editor_cell,
                              std::ceil((p->y + ed.yy_down) / editor_cell) * editor_cell);
        }
        // Replacing a twin may have removed an object that had wires, so those wires are cleared
        // once the loop is done.
        lvlwire_delete_non_valids(g);
        break;
    }
    default: break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// the property picker

namespace {

void outline_effect(Game& g, level_editor& ed, lvlobj_parent& p, bool to_mouse) {
    // Fills the extents in the editor's fields for the rectangle computed next.
    hlp_draw_bounding_box_around_obj(g, ed, p, 0, 0, false);
    const double x1 = p.x + ed.xx_left, y1 = p.y + ed.yy_up, x2 = p.x + ed.xx_right, y2 = p.y + ed.yy_down;
    LayerId layer = g.find_layer("Fx");
    const KindId k = kind_of(g, to_mouse ? "fx_square_to_mouse" : "fx_mouse_to_square");
    if (k == no_kind) return;
    Instance* i = g.create_kind(k, x1, y1, layer, 0, layer >= 0);
    if (to_mouse) {
        // The cast gives null if the object could not be made or is of another class, and then the
        // corners are simply not set.
        if (auto* fx = dynamic_cast<fx_square_to_mouse*>(i)) fx->x1 = x1, fx->y1 = y1, fx->x2 = x2, fx->y2 = y2;
    } else if (auto* fx = dynamic_cast<fx_mouse_to_square*>(i)) {
        fx->x1_target = x1, fx->y1_target = y1, fx->x2_target = x2, fx->y2_target = y2;
    }
}

}  // namespace

bool toolspecial_pick_properties(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    if (phase != 0) return true;
    Instance* i = placeholder_at_cursor(g);
    if (!i) return true;
    auto* p = static_cast<lvlobj_parent*>(i);
    leveleditor_database_element* pr = p->toolStruct();
    if (!pr) return true;
    r.last_tool_this_interacted_with = pr;
    sound(g, "snd_pickup", 0.9, 0.6, 0.8 + g.fx_rng.random(0.4));
    outline_effect(g, ed, *p, true);
    // The picked values go into the record of the object's own tool, so the next object placed
    // with that tool repeats them. `r` is the picker's record and only notes which tool was
    // picked.
    pr->image_angle = p->image_angle;
    if (p->map_properties)
        for (const auto& [key, v] : *p->map_properties) {
            Property* prop = pr->property(key);
            // A key the record does not have is ignored.
            if (!prop) continue;
            // A placeholder's values may come from a file: the record keeps to its ranges.
            const double n = property_number(v, prop->value);
            // In a range of 0 to 100 a value of 500 becomes 100. A text value reads as the
            // record's present one and changes nothing, while an infinite value or a NaN gives the
            // default.
            prop->value = std::isfinite(n) ? std::clamp(n, prop->value_min, prop->value_max) : prop->def_value;
        }
    return true;
}

bool toolspecial_place_properties(Game& g, level_editor& ed, leveleditor_database_element& r, int phase) {
    if (phase == 4) {
        if (Instance* i = placeholder_at_cursor(g)) hlp_draw_bounding_box_around_obj(g, ed, *i, 4, 0xFFFFFF, true);
        return true;
    }
    if (phase != 0) return true;
    Instance* i = placeholder_at_cursor(g);
    if (!i) return true;
    auto* p = static_cast<lvlobj_parent*>(i);
    leveleditor_database_element* pr = p->toolStruct();
    if (!pr) return true;
    r.last_tool_this_interacted_with = pr;
    sound(g, "snd_spit", 0.9, 0.6, 0.8 + g.fx_rng.random(0.4));
    // Turned about its visual centre, which stays where it was.
    double w = 60, h = 60, sox = 30, soy = 30;
    if (g.sprites.valid(p->sprite_index)) {
        const SpriteDef& d = g.sprites.get(p->sprite_index);
        w = d.width, h = d.height, sox = d.xorigin, soy = d.yorigin;
    }
    // The vector from the anchor to the image's centre, before turning. It uses the placeholder's
    // scales but the record's placement offset.
    const double cx = (w / 2 - sox + pr->placement_offset_x) * p->image_xscale;
    const double cy = (h / 2 - soy + pr->placement_offset_y) * p->image_yscale;
    double ox = 0, oy = 0, nx = 0, ny = 0;
    turn(cx, cy, p->image_angle, ox, oy);
    turn(cx, cy, pr->image_angle, nx, ny);
    // Adding the old turned vector and taking off the new one keeps the centre in place. For a
    // vector of (0, -60) going from 0 to 90 degrees the anchor moves by (60, -60), and the centre
    // stays 60 px above the old anchor.
    p->x = p->x + ox - nx;
    p->y = p->y + oy - ny;
    p->image_angle = pr->image_angle;
    outline_effect(g, ed, *p, false);
    for (const Property& prop : pr->tool_properties) {
        // Only properties marked for placed objects are written; the others belong to the tool
        // itself. Keys already in the map that are not written here keep their values.
        if (!prop.copy_property_to_placed_obj) continue;
        if (!p->map_properties) p->map_properties.emplace();
        (*p->map_properties)[prop.key] = prop.value;
    }
    // Sent last, when angle and values are complete, so that the placeholder can react to them.
    p->user(1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// wires

bool lvlwire_destroy(Game& g, Handle a, Handle b) {
    // A wire has no direction here: it matches whichever end is named first. Only the first match
    // goes, and the return follows at once because erasing invalidates the iterator.
    auto& w = editor_world(g).lvl_wires;
    for (auto it = w.begin(); it != w.end(); ++it)
        if ((it->from_obj == a && it->to_obj == b) || (it->from_obj == b && it->to_obj == a)) {
            w.erase(it);
            return true;
        }
    return false;
}

void lvlwire_destroy_every_wire_connected_to(Game& g, Handle p) {
    // Removes in one pass the wires that have the object at either end, and leaves the order of
    // the others unchanged.
    auto& w = editor_world(g).lvl_wires;
    w.erase(std::remove_if(w.begin(), w.end(), [p](const lvlwire& x) { return x.from_obj == p || x.to_obj == p; }),
            w.end());
}

namespace {

void wire_press(Game& g, level_editor& ed) {
    // Shared by both wire tools. The old start is cleared first, so a press on empty ground leaves
    // no start and the later phases do nothing.
    ed.wire_start_collision = {};
    ed.wire_start_x = ed.wire_start_y = -100;
    if (auto* p = static_cast<lvlobj_wireable_parent*>(placeholder_at_cursor(g, "lvlobj_wireable_parent"))) {
        sound(g, "snd_pickup", 0.9, 0.6, 1.8 + g.fx_rng.random(0.4));
        ed.wire_start_collision = p->handle();
        // The attachment point is taken once at the press and used for the line until release.
        ed.wire_start_x = wire_end_x(*p);
        ed.wire_start_y = wire_end_y(*p);
    }
}

}  // namespace

bool toolspecial_wire_maker(Game& g, level_editor& ed, leveleditor_database_element&, int phase) {
    Globals& gl = gl_of(g);
    auto* under = static_cast<lvlobj_wireable_parent*>(placeholder_at_cursor(g, "lvlobj_wireable_parent"));
    // Looked up by handle in each phase, so a start object destroyed during the drag stops the
    // tool instead of being wired.
    const bool started = g.get(ed.wire_start_collision) != nullptr;
    switch (phase) {
    case 0: wire_press(g, ed); break;
    case 1:
        if (!started) break;
        // The start object is not a target for itself. Over another wireable object the line snaps
        // to its attachment point, as the finished wire would.
        if (under && under->handle() != ed.wire_start_collision) {
            hlp_draw_bounding_box_around_obj(g, ed, *under, 4, 0xFFFFFF, true);
            draw_line_sprite(g, ed.wire_start_x, ed.wire_start_y, wire_end_x(*under), wire_end_y(*under), 4, 0xFFFFFF);
        } else {
            draw_line_sprite(g, ed.wire_start_x, ed.wire_start_y, gl.cursor_in_level_x, gl.cursor_in_level_y, 4, 0xFFFFFF);
        }
        break;
    case 2:
        // Repeats the test of the held phase, so a wire is made only where the preview showed one.
        if (started && under && under->handle() != ed.wire_start_collision) {
            sound(g, "snd_spit", 0.9, 0.6, 1.8 + g.fx_rng.random(0.4));
            lvlwire_create(g, ed.wire_start_collision, under->handle());
        }
        break;
    case 4:
        if (under) hlp_draw_bounding_box_around_obj(g, ed, *under, 4, 0xFFFFFF, true);
        break;
    default: break;
    }
    return true;
}

bool toolspecial_wire_destroyer(Game& g, level_editor& ed, leveleditor_database_element&, int phase) {
    Globals& gl = gl_of(g);
    auto* under = static_cast<lvlobj_wireable_parent*>(placeholder_at_cursor(g, "lvlobj_wireable_parent"));
    const bool started = g.get(ed.wire_start_collision) != nullptr;
    const uint32_t c = pal(g, "col_traps");
    switch (phase) {
    case 0: wire_press(g, ed); break;
    case 1:
        if (!started) break;
        // Unlike in the wire maker the start object counts as a target here, because releasing on
        // it has a meaning of its own.
        if (under) {
            hlp_draw_bounding_box_around_obj(g, ed, *under, 4, c, true);
            draw_line_sprite(g, ed.wire_start_x, ed.wire_start_y, wire_end_x(*under), wire_end_y(*under), 6, c);
        } else {
            draw_line_sprite(g, ed.wire_start_x, ed.wire_start_y, gl.cursor_in_level_x, gl.cursor_in_level_y, 6, c);
        }
        break;
    case 2:
        if (started && under) {
            play_fx(g, "snd_explosion", 0.5, 1 + g.fx_rng.random(0.4));
            // Pressing and releasing on the same object removes its wires altogether; releasing on
            // another one removes only the wire between the two.
            if (under->handle() == ed.wire_start_collision) lvlwire_destroy_every_wire_connected_to(g, ed.wire_start_collision);
            else lvlwire_destroy(g, ed.wire_start_collision, under->handle());
        }
        break;
    default: break;
    }
    return true;
}

void register_shaping_tools(Game& g) {
    // The keys are the script names that catalogue records refer to, as in their
    // `placement_script`, so a changed key would cut its tool off.
    auto& s = editor_tools(g).scripts;
    s["toolplace_fill_with_stripes"] = toolplace_fill_with_stripes;
    s["toolplace_path_placement"] = toolplace_path_placement;
    s["toolplace_move_thing"] = toolplace_move_thing;
    s["toolplace_copy_blocks_all_in_rect"] = toolplace_copy_blocks_all_in_rect;
    s["toolplace_copy_paste"] = toolplace_copy_paste;
    s["toolspecial_pick_properties"] = toolspecial_pick_properties;
    s["toolspecial_place_properties"] = toolspecial_place_properties;
    s["toolspecial_wire_maker"] = toolspecial_wire_maker;
    s["toolspecial_wire_destroyer"] = toolspecial_wire_destroyer;
    register_quick_rotations(g);
    // Made at registration, so the sprite exists before the first path is drawn.
    path_arrow_sprite(g);
    // Moving objects of a community level find their paths and fire the anchors they pass.
    PowerGridHooks& hooks = power_grid_hooks(g);
    // The power grid reaches the editor's paths through these hooks and needs no knowledge of the
    // editor. The second one drops the result that tells whether an anchor fired.
    hooks.lvl_get_ingame_path = [](Game& game, int id) { return lvl_get_ingame_path(game, id); };
    hooks.lvl_run_path_events = [](Game& game, Instance& i) { lvl_run_path_events(game, i); };
}

}  // namespace vk
