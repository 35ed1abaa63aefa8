// The placeholder kinds. Each draws from its record's placed image and its per-object values every
// frame, so a changed value shows from the next frame on. The trigger areas, glass, the gate, the
// counters and the spawner's countdown are drawn as their rows in the catalogue's table say; the evil
// snail and the protector draw their game object's parts at rest; the fish, jellyfish and target
// show the record's placed image, which paints those parts at rest.
#include "editor/placeholders.hpp"
#include "loca/loca.hpp"

#include <algorithm>
#include <cmath>

#include "core/draw_helpers.hpp"
#include "core/services.hpp"
#include "editor/editor_world.hpp"
#include "editor/level_file.hpp"
#include "editor_catalogue/catalogue_sprites.hpp"
#include "runtime/draw.hpp"
#include "runtime/game.hpp"
#include "runtime/sprites.hpp"
#include "styling/colour.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

// Looks a colour up by name in the level styler's palette. When the palette has no such name the
// caller's fallback is used, white unless it passes another; the snail outline passes 0.
uint32_t pal(Game& g, const char* name, uint32_t fallback = 0xFFFFFF) {
    auto v = levelstyler_palette_value(g, name);
    return v ? static_cast<uint32_t>(*v) : fallback;
}

// Run time in milliseconds, counted from frames at 60 a second, so animations follow the frame
// count and not a clock. Multiplying before the whole-number division keeps the precision: frame
// 90 gives 90000 / 60 = 1500, frame 1 gives 16.
int64_t run_ms(Game& g) { return g.frame_number() * 1000 / 60; }

// Draws one line of text centred on (x, y) in both directions. Alignment and alpha are put back to
// left, top and 1 afterwards, because later drawing shares the same state; the font and the colour
// stay as set here, so a caller that needs others must set them itself. With no font available the
// one already set is used.
void text_centred(Game& g, double x, double y, const std::string& s, double scale, uint32_t colour, double alpha) {
    Draw& d = g.draw();
    const FontId f = services(g).font_aiTalk(g);
    if (f != no_font) d.set_font(f);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.set_colour(colour);
    d.set_alpha(alpha);
    d.text_transformed(x, y, s, scale, scale, 0);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.set_alpha(1);
}

// A block measured in cells: position at its top-left corner, scales in cells.
void make_cell_block(lvlobj_parent& p, bool wall) {
    p.is_wall_like = true;
    p.is_wall = wall;
    p.mask_index = cell_mask_sprite(p.game());
}

// The border runs from the top-left corner at (x, y) over the scaled cells, so an xscale of 2 puts
// the right edge at x + 120.
void draw_cell_outline(lvlobj_parent& p) {
    draw_rectangle_border_fromto(p.game(), p.x, p.y, p.x + 60 * p.image_xscale, p.y + 60 * p.image_yscale, 3, p.image_blend);
}

// ---- the kinds ----

struct lvlobj_player : lvlobj_parent {};
struct lvlobj_smiley : lvlobj_parent {};
struct lvlobj_bubble : lvlobj_parent {};

struct lvlobj_wall : lvlobj_parent {
    void create() override {
        lvlobj_parent::create();
        make_cell_block(*this, true);
    }
    void draw() override {
        // The scales count cells here, so the size is passed in pixels: an xscale of 4 draws the
        // sprite 240 pixels wide, whatever the sprite's own size.
        game().draw().sprite_stretched_ext(sprite_index, image_index, x, y, 60 * image_xscale, 60 * image_yscale,
                                           image_blend, image_alpha);
    }
};

struct lvlobj_glass : lvlobj_parent {
    void create() override {
        lvlobj_parent::create();
        make_cell_block(*this, true);
    }
    void draw() override {
        draw_cell_outline(*this);
        Game& g = game();
        const double x2 = x + 60 * image_xscale, y2 = y + 60 * image_yscale;
        // The two corner marks: short diagonal strokes inside the top-left and bottom-right corners.
        draw_line_sprite(g, x + 10, y + 20, x + 20, y + 10, 3, image_blend);
        // Mirrors the first stroke from the opposite corner. For one cell at (0, 0) the first runs
        // from (10, 20) to (20, 10) and this one from (41, 51) to (51, 41).
        draw_line_sprite(g, x2 - 19, y2 - 9, x2 - 9, y2 - 19, 3, image_blend);
    }
};

struct lvlobj_lava : lvlobj_parent {
    void create() override {
        lvlobj_parent::create();
        // Lava has the cell size and mask of a wall and is wall-like, but is not flagged as a wall
        // itself.
        make_cell_block(*this, false);
    }
    void draw() override {
        game().draw().sprite_stretched_ext(sprite_index, image_index, x, y, 60 * image_xscale, 60 * image_yscale,
                                           image_blend, image_alpha);
    }
};

struct lvlobj_destructable_wall : lvlobj_parent {
    bool straightonly = false;
    // Read again every step, so a changed value reaches the mark that draw() adds.
    void step() override { straightonly = prop("strs") != 0; }
    void draw() override {
        draw_self();
        if (straightonly) {
            // The one-way mark: a bar across the block.
            draw_line_sprite(game(), x - 20, y, x + 20, y, 6, image_blend);
        }
    }
};

struct lvlobj_conveyor : lvlobj_parent {
    // Draws frame 0 at scale 1, angle 0 and full alpha, so the instance's own scale, angle and
    // alpha have no effect on the picture; only its sprite, position and blend colour do.
    void draw() override { game().draw().sprite_ext(sprite_index, 0, x, y, 1, 1, 0, image_blend, 1); }
};

struct current_editor : lvlobj_parent {
    // A random head start in milliseconds, taken once at creation, so that currents placed side by
    // side do not all animate in step.
    int64_t offset = 0;
    void create() override {
        lvlobj_parent::create();
        offset = game().fx_rng.irandom(1000);
    }
    void draw() override {
        draw_self();
        // Advances one frame per 60 ms: at 1500 ms with an offset of 300 the index is 1800 / 60 =
        // 30. It is set after draw_self(), so the base sprite uses the index of the previous draw
        // and the arrow laid over it uses the new one.
        image_index = static_cast<double>((run_ms(game()) + offset) / 60);
        const SpriteId arrow = catalogue_named_sprite(game(), "spr_lvled_current_placed");
        if (arrow != no_sprite)
            game().draw().sprite_ext(arrow, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, 0.4);
    }
};

struct lvlobj_gun : lvlobj_parent {
    // Both colours are read from the palette once, in create(); a gun already placed keeps them
    // when the palette changes.
    uint32_t shell = 0xFFFFFF, outline = 0;
    void create() override {
        lvlobj_parent::create();
        shell = pal(game(), "col_snail_shell");
        outline = pal(game(), "col_snail_outline", 0);
    }
    void draw() override {
        Game& g = game();
        // A record without a "guntype" value becomes -1, which selects the sprite for no gun
        // below; 0 and above are passed on as gun types.
        const double t = has_prop("guntype") ? prop("guntype") : -1;
        const SpriteId s = t < 0 ? catalogue_named_sprite(g, "spr_lvled_playergun_none_placed") : catalogue_gun_preview(g, t);
        if (s == no_sprite) return;
        // The shell in the kept shell colour, its outline (frame 1) in the kept outline colour.
        g.draw().sprite_ext(s, 0, x, y, 1, 1, 0, shell, image_alpha);
        g.draw().sprite_ext(s, 1, x, y, 1, 1, 0, outline, image_alpha);
    }
};

// The evil snail as it stands: its body in the trap colour under its shell in the outline colour.
struct lvlobj_evilsnail : lvlobj_parent {
    void draw() override {
        Game& g = game();
        Draw& d = g.draw();
        const SpriteId body = g.sprites.find("spr_evil_snail_body"), shell = g.sprites.find("spr_evil_snail_shell");
        // The two parts are drawn only as a pair. If either sprite is missing, the record's placed
        // image stands in for the whole snail.
        if (body == no_sprite || shell == no_sprite) {
            draw_self();
            return;
        }
        // The horizontal scale is fixed at 1 for both parts, while the vertical scale and the
        // angle follow the instance. The body must come first, since the shell is painted over it.
        d.sprite_ext(body, image_index, x, y, 1, image_yscale, image_angle, pal(g, "col_traps"), image_alpha);
        d.sprite_ext(shell, image_index, x, y, 1, image_yscale, image_angle, pal(g, "col_wall_outline"), image_alpha);
    }
};
// The protector at rest: its booster housing, its body and its eye drifting to the right.
struct lvlobj_protector : lvlobj_parent {
    double eye_time = 0;
    void create() override {
        lvlobj_parent::create();
        image_blend = pal(game(), "col_traps");
        eye_time = game().fx_rng.random(1000);
    }
    void draw() override {
        Game& g = game();
        Draw& d = g.draw();
        const SpriteId body = g.sprites.find("spr_protector"), housing = g.sprites.find("spr_protector_housing");
        if (body == no_sprite) {
            draw_self();
            return;
        }
        // The housing is optional and goes under the body; without the body sprite the method has
        // already fallen back to the placed image.
        if (housing != no_sprite) d.sprite_ext(housing, 0, x, y, 1, 1, 0, image_blend, image_alpha);
        d.sprite_ext(body, 0, x, y, 1, 1, 0, image_blend, image_alpha);
        // The even power keeps the offset between 0 and 8 pixels, so the eye never moves left of
        // the centre, and holds it near 0 for much of the cycle. An eye_time of 15 gives sin(0.5)
        // to the fourth, about 0.05, so roughly 0.4 pixels; an eye_time near 47 gives the full 8.
        const double reach = 8 * std::pow(std::sin(eye_time / 30), 4);
        d.sprite_ext(body, 1, x + reach, y, 1, 1, 0, 0xFFFFFF, image_alpha);
    }
};
struct lvlobj_fish : lvlobj_parent {};
struct lvlobj_jellyfish : lvlobj_parent {};

// Shows the hit points in two ways: the damage frame falls in quarters below 100, and the colour
// of the inner part changes only above 100. step() turns the value into hp and image_index, and
// draw() uses both.
struct lvlobj_tdcore : lvlobj_parent {
    double hp = 100;
    uint32_t core = 0xFFFFFF;
    void create() override {
        lvlobj_parent::create();
        core = colour_mix(0xFFFFFF, pal(game(), "col_snail"), 0.75);
    }
    void step() override {
        hp = prop("hp", 100);
        image_index = tdcore_frame(hp);
    }
    // Frame 0 at 75 hit points and more, then one more per quarter lost.
    static int tdcore_frame(double hp) { return hp < 25 ? 3 : hp < 50 ? 2 : hp < 75 ? 1 : 0; }
    void draw() override {
        draw_self();
        // At 0 hit points or fewer the inner part is left out and only the damaged shape remains.
        if (hp > 0) {
            const uint32_t half = colour_mix(image_blend, 0xFFFFFF, 0.5);
            // The mixing weight is 0 up to 100 hit points, 0.5 at 150 and 1 from 200 on; the clamp
            // keeps lower and higher values inside that range.
            const uint32_t c = colour_mix(half, core, std::clamp((hp - 100) / 100, 0.0, 1.0));
            // Each damage frame has its inner part four frames later in the same sprite, so frames
            // 0 to 3 pair with 4 to 7.
            game().draw().sprite_ext(sprite_index, image_index + 4, x, y, 1, 1, 0, c, 1);
        }
    }
};

struct lvlobj_turret : lvlobj_parent {
    // Sprite and colour are chosen again every step, so they replace whatever the record gave at
    // placement. The palette numbers do not follow the type numbers: type 0 uses colour 1, type 1
    // uses colour 3 and every other type uses the sniper sprite with colour 2.
    void step() override {
        Game& g = game();
        const double t = prop("turret_type", 0);
        if (t == 0) {
            sprite_index = catalogue_named_sprite(g, "spr_lvled_td_turret");
            image_blend = pal(g, "col_td_turret_1");
        } else if (t == 1) {
            sprite_index = catalogue_named_sprite(g, "spr_lvled_turret_splash");
            image_blend = pal(g, "col_td_turret_3");
        } else {
            sprite_index = catalogue_named_sprite(g, "spr_lvled_turret_sniper");
            image_blend = pal(g, "col_td_turret_2");
        }
    }
};

struct lvlobj_decal : lvlobj_parent {
    void step() override {
        const double v = prop("decal_sprite", -1);
        // Only whole numbers from 0 to 9 choose a decal. Anything else, including a missing value
        // (-1) or 2.5, leaves the sprite as it was.
        if (v >= 0 && v <= 9 && v == std::floor(v)) sprite_index = get_decal_sprite(game(), v);
    }
};

struct lvlobj_wireable_parent_invisible : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        // Has to follow the base create(), which turns the connections on.
        connections_visible = false;
    }
};

struct lvlobj_wireable_parent_invisible_visible : lvlobj_wireable_parent_invisible {
    // Only the image is dimmed by "visible"; the connections stay hidden either way, as the parent
    // kind set them.
    void step() override { image_alpha = (!map_properties || prop("visible", 1) != 0) ? 1 : 0.6; }
};

struct target_editor : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        // Puts the wire's end 100 pixels above the position at angle 0 and scale 1; wire_end_x and
        // wire_end_y turn and scale it with the instance. The other wireable kinds set their
        // offsets in the same way, after the base create() has cleared them.
        wire_connection_yoff = -100;
    }
    void step() override { image_blend = pal(game(), "col_ai_inback"); }
};

struct lvlobj_door : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        wire_connection_xoff = 30;
    }
    void step() override {
        sprite_index = catalogue_named_sprite(game(), prop("glass", 0) != 0 ? "spr_lvled_door_glass" : "spr_lvled_door");
    }
};

struct lvlobj_antenna : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        wire_connection_yoff = -110;
    }
    void draw() override {
        Game& g = game();
        const bool corrupted = map_properties && prop("coru") != 0;
        // Overwrites the blend colour on every draw, so the record's own colour does not show on
        // an antenna.
        image_blend = corrupted ? pal(g, "col_currupted_antenna") : pal(g, "col_snail");
        draw_self();
        if (corrupted) {
            const SpriteId c = catalogue_named_sprite(g, "spr_lvled_corruption");
            if (c != no_sprite) {
                const double f = static_cast<double>(run_ms(g) / 100);
                // The antenna is told apart by its sprite: with the one placed for "fantenna" the
                // corruption is drawn at the position itself, otherwise 110 pixels higher times
                // the vertical scale, which at angle 0 is where the wire ends. Its animation moves
                // one frame per 100 ms.
                const bool floating = sprite_index == catalogue_placed_sprite(g, "fantenna");
                g.draw().sprite_ext(c, f, x, floating ? y : y - 110 * image_yscale, 1, 1, 0, image_blend, 1);
            }
        }
    }
};

struct lvlobj_antenna_no_offset : lvlobj_antenna {
    void create() override {
        lvlobj_antenna::create();
        // Undoes the offset that lvlobj_antenna::create() has just set, so the wire ends at the
        // position; the drawing is inherited unchanged.
        wire_connection_yoff = 0;
    }
};

struct lvlobj_timer : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        wire_connection_yoff = -54;
    }
    void step() override {
        // One property drives both: a timer with "visible" at 0 hides its connections and is drawn
        // at 0.6 alpha, so it can still be seen in the editor.
        connections_visible = prop("visible", 1) != 0;
        image_alpha = connections_visible ? 1 : 0.6;
    }
};

struct lvlobj_and : lvlobj_wireable_parent {
    void draw() override {
        draw_self();
        text_centred(game(), x + 29, y, "0/" + format_int(prop("required_power", 1)), 0.35, 0xFFFFFF, image_alpha);
    }
    // Number text shared by the gate, the smiley counter and the zoom area. Whole values print
    // without a fraction, so 3 gives "3", while 2.5 gives "2.500000". The 1e15 limit keeps the
    // cast to a 64-bit integer in range; larger values and infinities take the second form.
    static std::string format_int(double v) {
        if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
        return std::to_string(v);
    }
};

struct lvlobj_anchor : lvlobj_wireable_parent {
    // A hidden anchor is shown by frame 1 and a dimmed image, and its connections go with it; a
    // missing "visible" counts as visible.
    void step() override {
        const bool vis = prop("visible", 1) != 0;
        image_alpha = vis ? 1 : 0.7;
        image_index = vis ? 0 : 1;
        connections_visible = vis;
    }
};

struct lvlobj_fuse : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        wire_connection_xoff = 30;
        wire_connection_yoff = 90;
    }
};

struct lvlobj_basket : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        wire_connection_xoff = 60;
        wire_connection_yoff = -56;
    }
};

struct lvlobj_smiley_counter : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        wire_connection_yoff = 66;
    }
    void draw() override {
        draw_self();
        text_centred(game(), x, y - 10, lvlobj_and::format_int(prop("smiley_goal", 0)), 0.5, 0xFFFFFF, image_alpha);
    }
};

struct lvlobj_enemy_spawner : lvlobj_wireable_parent {
    double preview_time = 0;
    double enemy_type = 0;
    void create() override {
        lvlobj_wireable_parent::create();
        connections_visible = false;
    }
    void step() override {
        // Kept in frames, 60 to the second; draw() divides by 60 again to get the seconds shown.
        preview_time = prop("act_time", 0) * 60;
        enemy_type = prop("enemy_type", 0);
    }
    void draw() override {
        Game& g = game();
        const uint32_t col = pal(g, "col_wall_outline");
        draw_rectangle_with_border(g, x, y, 107, 140, 0, 1, 2, col);
        g.draw().sprite_ext(sprite_index, 0, x, y - 20, 1, 1, 0, col, 1);
        // Negative times count as 0 and parts of a second are dropped: an "act_time" of 7.5
        // becomes 450 frames, then 7, and is shown as "0:07". A single digit gets the extra zero
        // and 42 gives "0:42".
        const int64_t s = static_cast<int64_t>(std::floor(std::max(0.0, preview_time) / 60));
        const std::string n = std::to_string(s);
        text_centred(g, x, y + 40, (n.size() == 1 ? "0:0" : "0:") + n, 0.7, col, 1);
    }
};

// The six trigger areas: the outline of their cells and the kind's icon in the middle.
struct trigger_area : lvlobj_parent {
    void create() override {
        lvlobj_parent::create();
        make_cell_block(*this, false);
    }
    virtual double icon_frame() const { return 0; }
    void draw() override {
        draw_cell_outline(*this);
        leveleditor_database_element* r = toolStruct();
        if (!r) return;
        // Half a cell is 30 pixels, so 30 times the scale is the middle of the area: with an
        // xscale of 3 the icon sits at x + 90.
        game().draw().sprite_ext(r->preview_sprite_index, icon_frame(), x + 30 * image_xscale, y + 30 * image_yscale, 1, 1,
                                 0, image_blend, icon_alpha());
    }
    virtual double icon_alpha() const { return 1; }
};

// Repeats the look of trigger_area on the wireable parent, because it needs a wire end as well as
// a cell area. A change to the common trigger drawing has to be made here too.
struct lvlobj_playerTrigger : lvlobj_wireable_parent {
    void create() override {
        lvlobj_wireable_parent::create();
        connections_visible = false;
        make_cell_block(*this, false);
    }
    void draw() override {
        draw_cell_outline(*this);
        if (leveleditor_database_element* r = toolStruct())
            game().draw().sprite_ext(r->preview_sprite_index, 0, x + 30 * image_xscale, y + 30 * image_yscale, 1, 1, 0,
                                     image_blend, 1);
    }
};
struct lvlobj_noSpikeTrigger : trigger_area {};
struct lvlobj_musicTrigger : trigger_area {};
struct lvlobj_AITrigger : trigger_area {
    // The crossed-out form: the icon dimmed while "onoff" is 0.
    double icon_alpha() const override { return prop("onoff", 1) != 0 ? 1 : 0.35; }
};
struct lvlobj_actionTrigger : trigger_area {
    // A missing "enabled" counts as off and shows frame 0.
    double icon_frame() const override { return prop("enabled", 0) != 0 ? 1 : 0; }
};
struct lvlobj_ZoomTrigger : trigger_area {
    void draw() override {
        draw_cell_outline(*this);
        const double zoom = prop("zoom", 100);
        const double cx = x + 30 * image_xscale, cy = y + 30 * image_yscale;
        double ty = cy;
        // An area one cell high has room for the percentage only, which is then centred. A higher
        // one shows the icon in the middle and the text 20 pixels below it.
        if (image_yscale != 1) {
            if (leveleditor_database_element* r = toolStruct())
                game().draw().sprite_ext(r->preview_sprite_index, 0, cx, cy, 1, 1, 0, image_blend, 1);
            ty = cy + 20;
        }
        // The text is smaller in an area one cell wide, to fit its 60 pixels.
        text_centred(game(), cx, ty, lvlobj_and::format_int(zoom) + "%", image_xscale == 1 ? 0.4 : 0.5, image_blend, 1);
    }
};

// A point of an editor path: registers in its path one frame after creation, when its creator has
// given it its values.
struct lvlobj_path_part : lvlobj_wireable_parent {
    int path_id = -1;
    int index = -1;
    bool registered = false;
    void create() override {
        lvlobj_wireable_parent::create();
        connections_visible = false;
        // The three alarms have separate jobs: 0 registers the point once, 1 refreshes the end
        // marks after the path has changed, and 2 checks the smooth setting again and again.
        alarm[0] = 1;
    }
    void on_alarm(int n) override {
        if (n == 0) {
            path_id = static_cast<int>(prop("path_id", 0));
            // Points join the end of the list in the order in which their alarms run, and that
            // order is the path's order. The position is copied at this moment, and the handle is
            // what refresh_end_mark() and destroy() later find the point by.
            editor_world(game()).lvl_paths[path_id].push_back(lvlpath{x, y, handle()});
            registered = true;
            image_index = 1;
            // The new point may take over the role of last point, so the earlier ones have to work
            // out their size again.
            refresh_all(game());
            alarm[2] = 1;
        } else if (n == 1) {
            refresh_end_mark();
        } else if (n == 2) {
            check_smoothness();
            // Sets itself again, so a change of the path tool's setting shows on placed points
            // within 60 frames.
            alarm[2] = 60;
        }
    }
    // Frame 0 marks a smooth path, frame 1 a straight one, as the path tool's setting for this
    // path says ("path_round_" and the path's number).
    void check_smoothness() {
        if (const leveleditor_database_element* tool = get_leveleditor_database_element(game(), "path_tool"))
            image_index = 1 - tool->value("path_round_" + std::to_string(path_id), 0);
    }
    // Finds the point's place in its path and marks it by size: the first is drawn at 2, the last
    // at 0.6 and those between at 1. The first is tested before the last, so a path of a single
    // point shows it at 2. Unregistered points are in no list and are left alone.
    void refresh_end_mark() {
        if (!registered) return;
        auto& pts = editor_world(game()).lvl_paths[path_id];
        index = -1;
        for (size_t i = 0; i < pts.size(); ++i)
            if (pts[i].obj == handle()) index = static_cast<int>(i);
        const double s = index == 0 ? 2 : (index == static_cast<int>(pts.size()) - 1 ? 0.6 : 1);
        image_xscale = image_yscale = s;
    }
    // Sets an alarm on every path point, of all paths, instead of refreshing at once. The sizes
    // are then worked out after the list has settled, and several changes in one frame lead to a
    // single refresh.
    static void refresh_all(Game& g) {
        g.each<lvlobj_path_part>([](lvlobj_path_part& p) { p.alarm[1] = 1; });
    }
    void destroy() override {
        lvlobj_wireable_parent::destroy();
        // A point removed before its first alarm never entered a list, and its path_id is still
        // -1, so there is nothing to take out.
        if (!registered) return;
        auto& pts = editor_world(game()).lvl_paths[path_id];
        pts.erase(std::remove_if(pts.begin(), pts.end(), [this](const lvlpath& p) { return p.obj == handle(); }), pts.end());
        refresh_all(game());
    }
};

}  // namespace

// Reads a property as a number; a value of another type gives the fallback and is not converted.
double property_number(const PropertyValue& v, double fallback) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    return fallback;
}

// Looks the catalogue record up by id on each call instead of keeping a pointer. The result is
// null while tool_id is empty, which it is until create_placeholder has filled it in, so callers
// test it.
leveleditor_database_element* lvlobj_parent::toolStruct() const {
    if (tool_id.empty()) return nullptr;
    return get_leveleditor_database_element(game(), tool_id);
}

// The fallback covers three cases: no property map, no such key, and a value that is not a number.
double lvlobj_parent::prop(const std::string& key, double fallback) const {
    if (!map_properties) return fallback;
    auto it = map_properties->find(key);
    return it == map_properties->end() ? fallback : property_number(it->second, fallback);
}

// Tests only that the key is there. A text value counts as present, although prop() would still
// give its fallback for it.
bool lvlobj_parent::has_prop(const std::string& key) const { return map_properties && map_properties->count(key) > 0; }

// Stops the automatic animation, so the image index changes only where code sets it.
void lvlobj_parent::create() { image_speed = 0; }

// Takes the instance off its record's list of placed instances, the one create_placeholder adds to
// and counts for the limits. An override must call this, or the record would keep a dead handle
// that still uses up room.
void lvlobj_parent::destroy() {
    if (leveleditor_database_element* r = toolStruct()) {
        auto& l = r->li_placed_instances;
        l.erase(std::remove(l.begin(), l.end(), handle()), l.end());
    }
}

void lvlobj_parent::draw() { draw_self(); }

// Starting values for every wireable kind: the wire ends at the position and the connections show.
// Derived kinds call this first and then change what they need.
void lvlobj_wireable_parent::create() {
    lvlobj_parent::create();
    wire_connection_xoff = wire_connection_yoff = 0;
    connections_visible = true;
}

// Scales the wire offset and turns it by the image angle, in degrees counter-clockwise with y
// pointing down. A target with an offset of -100 upwards, turned by 90, has its wire end at x -
// 100 and at its own y. wire_end_y is the other half of the same rotation and must keep matching
// signs.
double wire_end_x(const lvlobj_wireable_parent& p) {
    const double a = p.image_angle * 3.14159265358979323846 / 180;
    return p.x + p.wire_connection_xoff * p.image_xscale * std::cos(a) + p.wire_connection_yoff * p.image_yscale * std::sin(a);
}
double wire_end_y(const lvlobj_wireable_parent& p) {
    const double a = p.image_angle * 3.14159265358979323846 / 180;
    return p.y - p.wire_connection_xoff * p.image_xscale * std::sin(a) + p.wire_connection_yoff * p.image_yscale * std::cos(a);
}

// Compares exact names, so a kind derived from one of these does not count by itself. The list has
// to match the kinds whose create() calls make_cell_block.
bool is_cell_block_kind(Game&, const std::string& kind) {
    static const char* const kinds[] = {"lvlobj_wall", "lvlobj_glass", "lvlobj_lava", "lvlobj_playerTrigger",
                                        "lvlobj_noSpikeTrigger", "lvlobj_musicTrigger", "lvlobj_AITrigger",
                                        "lvlobj_actionTrigger", "lvlobj_ZoomTrigger"};
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}

// Finds the 60 by 60 mask sprite or adds it on first use. The second lookup is needed to get the
// id of the sprite just added; later calls return at the first one.
SpriteId cell_mask_sprite(Game& g) {
    SpriteId s = g.sprites.find("spr_lvled_cell_mask");
    if (s != no_sprite) return s;
    SpriteDef d;
    d.name = "spr_lvled_cell_mask";
    d.width = d.height = 60;
    g.sprites.add(std::move(d));
    return g.sprites.find("spr_lvled_cell_mask");
}

// Places one instance of a catalogue record and returns it, or null when it cannot be placed. The
// caller must handle null, both for a record with no usable editor kind and for a full level.
lvlobj_parent* create_placeholder(Game& g, leveleditor_database_element& r, double x, double y, double angle,
                                  double xscale, double yscale) {
    if (r.object_index_in_editor.empty()) return nullptr;
    const KindId k = g.kinds.find(r.object_index_in_editor);
    const KindId base = g.kinds.find("lvlobj_parent");
    // This check is what makes the cast to lvlobj_parent further down valid: a kind that does not
    // descend from it is refused before anything is created.
    if (k == no_kind || base == no_kind || !g.kinds.is_a(k, base)) return nullptr;
    // A level holds no more than its file can carry: a placement past that is refused, with one
    // message a frame however many cells a drag covers.
    size_t total = 0;
    // Counted afresh over all records on each placement, so there is no separate total to keep in
    // step with the lists.
    for (const auto& rec : editor_catalogue(g).li_level_editor_database) total += rec->li_placed_instances.size();
    if (r.li_placed_instances.size() >= level_max_objects_per_record || total >= level_max_objects) {
        EditorWorld& w = editor_world(g);
        if (w.placement_refused_frame != g.frame_number()) {
            w.placement_refused_frame = g.frame_number();
            // When both limits are reached, the message about the single kind is the one shown.
            g.message(r.li_placed_instances.size() >= level_max_objects_per_record
                          ? loca_format(g, "editor_placed_kind_full", {std::to_string(level_max_objects_per_record)})
                          : loca_format(g, "editor_placed_level_full", {std::to_string(level_max_objects)}));
        }
        return nullptr;
    }
    // The layer is taken from the record's id if it has one, then from its layer name, and last
    // from "Instances".
    LayerId layer = r.preview_layer_id >= 0 ? r.preview_layer_id : g.find_layer(r.preview_layer);
    if (layer < 0) layer = g.find_layer("Instances");
    Instance* i = g.create_kind(k, x, y, layer, 0, layer >= 0);
    auto* p = static_cast<lvlobj_parent*>(i);
    // The record's values are assigned only after create_kind has returned, which is why the kinds
    // read properties and their record in step, draw or an alarm and not in create().
    p->tool_id = r.custom_tool_or_object_id;
    p->sprite_index = r.preview_sprite_index_once_placed;
    p->image_index = r.preview_image_index;
    p->image_speed = 0;
    p->image_blend = record_colour(r);
    p->image_angle = angle;
    p->image_xscale = xscale;
    p->image_yscale = yscale;
    // Adds the instance to the list that the limits above count; lvlobj_parent::destroy() takes it
    // out again.
    r.li_placed_instances.push_back(p->handle());
    return p;
}

// Registers the kinds under the names that catalogue records refer to. A parent is added before
// the kinds built on it, and the chain up to lvlobj_parent is what create_placeholder checks, so a
// new kind must join it.
void register_placeholders(Game& g) {
    cell_mask_sprite(g);
    auto& k = g.kinds;
    k.add<lvlobj_parent, Instance>("lvlobj_parent");
    k.add<lvlobj_player, lvlobj_parent>("lvlobj_player");
    k.add<lvlobj_smiley, lvlobj_parent>("lvlobj_smiley");
    k.add<lvlobj_bubble, lvlobj_parent>("lvlobj_bubble");
    k.add<lvlobj_wall, lvlobj_parent>("lvlobj_wall");
    k.add<lvlobj_glass, lvlobj_parent>("lvlobj_glass");
    k.add<lvlobj_lava, lvlobj_parent>("lvlobj_lava");
    k.add<lvlobj_destructable_wall, lvlobj_parent>("lvlobj_destructable_wall");
    k.add<lvlobj_conveyor, lvlobj_parent>("lvlobj_conveyor");
    k.add<current_editor, lvlobj_parent>("current_editor");
    k.add<lvlobj_gun, lvlobj_parent>("lvlobj_gun");
    k.add<lvlobj_evilsnail, lvlobj_parent>("lvlobj_evilsnail");
    k.add<lvlobj_protector, lvlobj_parent>("lvlobj_protector");
    k.add<lvlobj_fish, lvlobj_parent>("lvlobj_fish");
    k.add<lvlobj_jellyfish, lvlobj_parent>("lvlobj_jellyfish");
    k.add<lvlobj_tdcore, lvlobj_parent>("lvlobj_tdcore");
    k.add<lvlobj_turret, lvlobj_parent>("lvlobj_turret");
    k.add<lvlobj_decal, lvlobj_parent>("lvlobj_decal");
    k.add<lvlobj_wireable_parent, lvlobj_parent>("lvlobj_wireable_parent");
    k.add<lvlobj_wireable_parent_invisible, lvlobj_wireable_parent>("lvlobj_wireable_parent_invisible");
    k.add<lvlobj_wireable_parent_invisible_visible, lvlobj_wireable_parent_invisible>(
        "lvlobj_wireable_parent_invisible_visible");
    k.add<target_editor, lvlobj_wireable_parent>("target_editor");
    k.add<lvlobj_door, lvlobj_wireable_parent>("lvlobj_door");
    k.add<lvlobj_antenna, lvlobj_wireable_parent>("lvlobj_antenna");
    k.add<lvlobj_antenna_no_offset, lvlobj_antenna>("lvlobj_antenna_no_offset");
    k.add<lvlobj_timer, lvlobj_wireable_parent>("lvlobj_timer");
    k.add<lvlobj_and, lvlobj_wireable_parent>("lvlobj_and");
    k.add<lvlobj_anchor, lvlobj_wireable_parent>("lvlobj_anchor");
    k.add<lvlobj_fuse, lvlobj_wireable_parent>("lvlobj_fuse");
    k.add<lvlobj_basket, lvlobj_wireable_parent>("lvlobj_basket");
    k.add<lvlobj_smiley_counter, lvlobj_wireable_parent>("lvlobj_smiley_counter");
    k.add<lvlobj_enemy_spawner, lvlobj_wireable_parent>("lvlobj_enemy_spawner");
    k.add<lvlobj_playerTrigger, lvlobj_wireable_parent>("lvlobj_playerTrigger");
    // These five name lvlobj_parent as their parent because trigger_area, their C++ base, is not
    // registered as a kind itself.
    k.add<lvlobj_noSpikeTrigger, lvlobj_parent>("lvlobj_noSpikeTrigger");
    k.add<lvlobj_musicTrigger, lvlobj_parent>("lvlobj_musicTrigger");
    k.add<lvlobj_AITrigger, lvlobj_parent>("lvlobj_AITrigger");
    k.add<lvlobj_actionTrigger, lvlobj_parent>("lvlobj_actionTrigger");
    k.add<lvlobj_ZoomTrigger, lvlobj_parent>("lvlobj_ZoomTrigger");
    k.add<lvlobj_path_part, lvlobj_wireable_parent>("lvlobj_path_part");
}

}  // namespace vk
