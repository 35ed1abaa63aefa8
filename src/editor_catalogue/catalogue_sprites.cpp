// The catalogue's images, painted at setup. Each preview is a 60 px glyph in white and greys on a
// clear ground, with a dark outline wherever shapes meet the ground, so that it reads at the tool
// buttons' 60 px and in the property window's 100 px title after the palette colour tints it.
#include "editor_catalogue/catalogue_sprites.hpp"

#include <cmath>
#include <functional>
#include <map>

#include "runtime/sprites.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;
// Five neutral greys carry all the shading here, so a tint applied later sets the hue while the
// difference between face, shade and outline remains. W is the main face, LG and MG the shaded
// parts, DG the marks laid on a light face, INK the outline.
constexpr uint32_t W = rgba(255, 255, 255);
constexpr uint32_t LG = rgba(205, 205, 205);
constexpr uint32_t MG = rgba(150, 150, 150);
constexpr uint32_t DG = rgba(70, 70, 70);
constexpr uint32_t INK = rgba(25, 25, 25);

using Paint = std::function<void(Canvas&, int)>;

// Registers one painted sprite under a full name. The paint receives the canvas and the frame
// number, counted from 0, so a sprite with one frame can ignore the number. The function object is
// moved into the definition and outlives this call, which is why the paints passed in capture
// their values by copy and hold no references to a caller's locals.
void add(Game& g, const std::string& name, int w, int h, Paint paint, int frames = 1) {
    // The first registration of a name wins. Running the setup twice adds nothing, and an image
    // already registered under the same name keeps its place instead of the glyph painted here.
    if (g.sprites.find(name) != no_sprite) return;
    SpriteDef d;
    d.name = name;
    d.width = w;
    d.height = h;
    // The origin is the middle of the image, so a draw at (x, y) centres the glyph there: (30, 30)
    // for the 60 px images, (30, 20) for the 60 by 40 fish. Code that rotates or stacks these
    // sprites depends on this point.
    d.xorigin = w / 2.0;
    d.yorigin = h / 2.0;
    d.frames = frames;
    d.paint = std::move(paint);
    g.sprites.add(std::move(d));
}

// ---- shared glyph pieces (60 by 60 unless said) ----
void block(Canvas& c, uint32_t fill = W) {
    // The dark square goes down first and the smaller fill over it, which leaves a 3 px rim. Marks
    // added by callers should stay within 5..55 to keep that rim visible.
    c.round_rect(2, 2, 58, 58, 6, INK);
    c.round_rect(5, 5, 55, 55, 4, fill);
}
// Shared by the player, the evil snail and the two placed player guns, so a change of shape here
// alters all four. Callers add eyes or a barrel after it, because later shapes cover earlier ones.
void snail(Canvas& c) {
    c.ellipse(30, 48, 26, 8, INK);
    c.ellipse(30, 48, 23, 5.5f, LG);
    c.circle(27, 31, 17, INK);
    c.circle(27, 31, 14, W);
    c.ring(27, 31, 7, 3, MG);
    c.line(44, 44, 52, 22, 4, INK);
    c.circle(52, 20, 4, W);
}
// x0 and x1 are the corners of the base, base and top are heights on the canvas, with y growing
// downward. A top greater than base therefore makes the spike hang down, as spike_thn does with 8
// and 56. For an upright spike the dark triangle reaches 2 px past either corner, 1 px under the
// base and 3 px above the tip.
void spike_shape(Canvas& c, float x0, float x1, float base, float top, uint32_t col = W) {
    c.triangle(x0 - 2, base + 1, x1 + 2, base + 1, (x0 + x1) / 2, top - 3, INK);
    c.triangle(x0, base, x1, base, (x0 + x1) / 2, top, col);
}
// r is the radius of the filled part, and the outline adds 3 px around it. A radius of 22 at (30,
// 30) thus covers 5..55, and one above 27 would be cut off by a 60 px canvas.
void circle_outlined(Canvas& c, float x, float y, float r, uint32_t col = W) {
    c.circle(x, y, r + 3, INK);
    c.circle(x, y, r, col);
}
// Drawn without an outline, in a colour the caller picks to suit the ground: dark on the
// squasher's white block, white on the clear ground of the decal. The shaft runs 2 px into the
// head so that no seam shows between them.
void arrow_right(Canvas& c, float y, uint32_t col = W) {
    c.rect(8, y - 5, 40, y + 5, col);
    c.triangle(38, y - 14, 54, y, 38, y + 14, col);
}
void gun(Canvas& c, int barrels) {
    c.circle(24, 34, 16, INK);
    c.circle(24, 34, 13, W);
    for (int i = 0; i < barrels; ++i) {
        // Spreads the barrels evenly about height 30 in steps of 8 px. One barrel lies at 30, two
        // at 26 and 34, five at 14, 22, 30, 38 and 46. A barrel is 6 px high, so neighbours keep a
        // gap of 2 px; many more than five would leave the canvas.
        const float y = 30 - (barrels - 1) * 4.0f + i * 8.0f;
        c.rect(30, y - 3, 56, y + 3, INK);
        c.rect(31, y - 1.5f, 55, y + 1.5f, LG);
    }
}
// Four catalogue images come from the two flags: big widens the head from 7 to 10 px and gives it
// a dark ring, battery adds a box with a plus sign. The box is painted last because it has to
// cover the foot of the mast.
void antenna(Canvas& c, bool big, bool battery) {
    c.rect(26, 20, 34, 58, INK);
    c.rect(28, 20, 32, 57, W);
    circle_outlined(c, 30, 14, big ? 10 : 7);
    if (big) c.ring(30, 14, 4, 2, DG);
    if (battery) {
        c.round_rect(16, 38, 44, 58, 3, INK);
        c.round_rect(19, 41, 41, 55, 2, LG);
        c.rect(28, 43, 32, 53, DG);
        c.rect(25, 46, 35, 50, DG);
    }
}
// Frames a mark with a dashed border over a faint white field. The mark is called at once, on the
// same canvas and after the frame, so it uses the full 60 px coordinates and lies on top. It gets
// frame 0 regardless of the sprite's own frame, so a mark cannot be animated through this helper.
void trigger(Canvas& c, Paint mark) {
    c.rect(2, 2, 58, 58, rgba(255, 255, 255, 90));
    for (int i = 0; i < 4; ++i) {
        // The dashes are 7 px long with gaps of 7, starting at 2, 16, 30 and 44 along a side. One
        // offset serves the four sides, which keeps them in step.
        const float o = i * 14.0f;
        c.rect(2 + o, 2, 9 + o, 5, W);
        c.rect(2 + o, 55, 9 + o, 58, W);
        c.rect(2, 2 + o, 5, 9 + o, W);
        c.rect(55, 2 + o, 58, 9 + o, W);
    }
    mark(c, 0);
}
// A two-tone kite whose widest point lies at height mid: the protector's shield, the core's gem.
void kite(Canvas& c, float mid) {
    c.triangle(30, 2, 56, mid, 30, 58, INK);
    c.triangle(30, 2, 4, mid, 30, 58, INK);
    // The comparisons count as 0 or 1 and shift the inner kite to keep its rim even. With mid 16
    // the widest point drops to 18 and the lower tip is at 52; with mid 30 the widest point stays
    // at 30 and the tip is at 53. The left half repeats the same numbers in grey, so the two lines
    // must change together.
    c.triangle(30, 7, 51, mid + 2 * (mid < 30), 30, 52 + (mid >= 30), W);
    c.triangle(30, 7, 9, mid + 2 * (mid < 30), 30, 52 + (mid >= 30), LG);
}
void turret_base(Canvas& c) {
    c.rect(14, 40, 46, 58, INK);
    c.rect(17, 43, 43, 55, LG);
}
void digit_bars(Canvas& c, int n) {
    // Bars stand on a common foot at 48 and rise by 6 px from left to right. For n = 4 the tops
    // are 40, 34, 28 and 22 and the last bar ends at x 47, which still fits inside the face of a
    // block.
    for (int i = 0; i < n; ++i) c.rect(14 + i * 9, 40 - i * 6, 20 + i * 9, 48, W);
}

// Maps the part of a sprite name after "spr_lvled_" to its paint. catalogue_preview_sprite builds
// the same name from an entry's id, so a key has to match the id letter for letter, odd spellings
// such as td_enemy_spwaner included. A mismatch raises no error: the lookup falls back to the
// plain wall block. Images with several frames, or with a loop of their own, are registered in
// register_catalogue_sprites instead.
std::map<std::string, Paint> previews() {
    std::map<std::string, Paint> m;
    m["player"] = [](Canvas& c, int) { snail(c); };
    m["playergun_none"] = [](Canvas& c, int) {
        gun(c, 1);
        // Two strokes along the same line make an outlined bar: 9 px dark below 5 px white leaves
        // 2 px of edge on either side. It has to follow the gun, which it strikes out.
        c.line(8, 8, 52, 52, 9, INK);
        c.line(8, 8, 52, 52, 5, W);
    };
    m["bubble"] = [](Canvas& c, int) {
        c.ring(30, 30, 24, 4, W);
        c.circle(22, 21, 6, LG);
    };
    m["diff_display"] = [](Canvas& c, int) {
        block(c, DG);
        digit_bars(c, 4);
    };
    m["glass"] = [](Canvas& c, int) {
        c.rect(3, 3, 57, 57, INK);
        c.rect(6, 6, 54, 54, rgba(255, 255, 255, 70));
        c.rect(6, 6, 54, 10, W);
        c.rect(6, 50, 54, 54, W);
        c.rect(6, 6, 10, 54, W);
        c.rect(50, 6, 54, 54, W);
        c.line(18, 40, 38, 20, 3, W);
    };
    m["destruct_wall"] = [](Canvas& c, int) {
        block(c);
        c.line(14, 12, 28, 30, 3, DG);
        c.line(28, 30, 22, 48, 3, DG);
        c.line(28, 30, 46, 38, 3, DG);
    };
    m["explode_wall"] = [](Canvas& c, int) {
        block(c);
        for (int i = 0; i < 8; ++i) {
            const double a = i * pi / 4;
            // Eight rays, 45 degrees apart and 18 px long; ray 1, for example, ends near (42.7,
            // 42.7). The disc painted after the loop hides the point where they meet.
            c.line(30, 30, 30 + 18 * std::cos(a), 30 + 18 * std::sin(a), 4, DG);
        }
        c.circle(30, 30, 8, MG);
    };
    m["bouncy_enemy"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 32, 20);
        c.circle(23, 28, 4, INK);
        c.circle(37, 28, 4, INK);
        c.rect(36, 38, 56, 44, DG);
    };
    m["conveyor"] = [](Canvas& c, int) {
        c.round_rect(2, 16, 58, 44, 14, INK);
        c.round_rect(5, 19, 55, 41, 11, W);
        for (int i = 0; i < 3; ++i) c.triangle(14 + i * 13, 23, 22 + i * 13, 30, 14 + i * 13, 37, DG);
    };
    m["bomb_spawner"] = [](Canvas& c, int) {
        circle_outlined(c, 28, 36, 18);
        c.line(38, 20, 48, 8, 4, INK);
        c.circle(50, 7, 4, MG);
        c.circle(22, 30, 5, LG);
    };
    m["spike"] = [](Canvas& c, int) {
        spike_shape(c, 6, 54, 56, 6);
        // Shades the right half of the spike. The triangle shares the centre line x 30 with the
        // white one and starts 4 px below its tip, so it stays within the white face.
        c.triangle(30, 10, 30, 56, 50, 56, LG);
    };
    m["spike_thn"] = [](Canvas& c, int) {
        c.rect(14, 2, 46, 10, INK);
        spike_shape(c, 20, 40, 8, 56, LG);
    };
    m["laser"] = [](Canvas& c, int) {
        c.round_rect(4, 22, 24, 38, 3, INK);
        c.round_rect(6, 24, 22, 36, 2, W);
        c.rect(24, 27, 58, 33, LG);
        c.rect(24, 29, 58, 31, W);
    };
    m["lava"] = [](Canvas& c, int) {
        c.rect(2, 20, 58, 58, INK);
        c.rect(4, 24, 56, 56, W);
        // Bumps along the surface, centred at x 10, 24, 38 and 52. Their radius of 7 is half the
        // step, so they just touch and hide the dark top edge of the pool.
        for (int i = 0; i < 4; ++i) c.circle(10 + i * 14, 22, 7, W);
        c.circle(20, 40, 4, MG);
        c.circle(40, 46, 3, MG);
    };
    m["squasher"] = [](Canvas& c, int) {
        block(c);
        arrow_right(c, 30, DG);
    };
    m["enemy"] = [](Canvas& c, int) {
        c.round_rect(8, 14, 52, 54, 10, INK);
        c.round_rect(11, 17, 49, 51, 8, W);
        c.triangle(16, 24, 28, 30, 16, 32, INK);
        c.triangle(44, 24, 32, 30, 44, 32, INK);
        c.rect(20, 40, 40, 44, INK);
    };
    m["mounted_gun"] = [](Canvas& c, int) {
        c.rect(14, 44, 46, 58, INK);
        c.rect(17, 46, 43, 56, LG);
        gun(c, 1);
    };
    m["evil_snail"] = [](Canvas& c, int) {
        snail(c);
        c.triangle(14, 22, 24, 28, 14, 28, INK);
        c.triangle(40, 22, 30, 28, 40, 28, INK);
    };
    m["protector"] = [](Canvas& c, int) { kite(c, 16); };
    m["fish"] = [](Canvas& c, int) {
        c.ellipse(34, 30, 20, 13, INK);
        c.ellipse(34, 30, 17, 10, W);
        c.triangle(4, 16, 18, 30, 4, 44, LG);
        c.circle(44, 27, 3, INK);
    };
    m["jellyfish"] = [](Canvas& c, int) {
        c.ellipse(30, 22, 22, 16, INK);
        c.ellipse(30, 22, 19, 13, W);
        for (int i = 0; i < 4; ++i) c.line(15 + i * 10, 32, 13 + i * 10, 56, 3, LG);
    };
    m["piranha"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 30, 20);
        for (int i = 0; i < 4; ++i) c.triangle(16 + i * 8, 34, 24 + i * 8, 34, 20 + i * 8, 42, INK);
        c.circle(36, 22, 3, INK);
    };
    m["baby_squid"] = [](Canvas& c, int) {
        c.ellipse(30, 22, 16, 16, INK);
        c.ellipse(30, 22, 13, 13, W);
        for (int i = 0; i < 4; ++i) c.line(20 + i * 7, 34, 18 + i * 7, 54, 4, LG);
        c.circle(25, 22, 3, INK);
        c.circle(35, 22, 3, INK);
    };
    m["finish_line"] = [](Canvas& c, int) {
        // A chequered post of six rows and two columns. The parity of x + y alternates the shade
        // in both directions, and rows are 9 px high at a step of 9.5, so the post ends at about
        // 58.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 2; ++x)
                c.rect(20 + x * 10, 2 + y * 9.5f, 30 + x * 10, 11 + y * 9.5f, (x + y) % 2 ? W : DG);
    };
    m["drone"] = [](Canvas& c, int) {
        c.round_rect(16, 22, 44, 42, 6, INK);
        c.round_rect(19, 25, 41, 39, 4, W);
        c.rect(4, 14, 24, 18, LG);
        c.rect(36, 14, 56, 18, LG);
        c.rect(12, 18, 16, 26, DG);
        c.rect(44, 18, 48, 26, DG);
    };
    m["deadly_bubble"] = [](Canvas& c, int) {
        c.circle(30, 30, 25, INK);
        c.circle(30, 30, 22, W);
        c.line(20, 20, 40, 40, 5, INK);
        c.line(40, 20, 20, 40, 5, INK);
    };
    m["snowman_mafia"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 42, 14);
        circle_outlined(c, 30, 20, 10);
        c.rect(16, 6, 44, 10, INK);
        c.rect(22, 0, 38, 7, INK);
    };
    m["target"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 30, 22);
        c.ring(30, 30, 14, 4, DG);
        c.circle(30, 30, 6, DG);
    };
    m["antenna"] = [](Canvas& c, int) { antenna(c, false, false); };
    m["rantenna"] = [](Canvas& c, int) { antenna(c, true, false); };
    m["fantenna"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 30, 12);
        c.ring(30, 30, 20, 3, LG);
    };
    m["battery"] = [](Canvas& c, int) { antenna(c, false, true); };
    m["battery_far"] = [](Canvas& c, int) { antenna(c, true, true); };
    m["power_timer"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 30, 22);
        c.line(30, 30, 30, 14, 4, DG);
        c.line(30, 30, 42, 36, 4, DG);
    };
    m["reg_button"] = [](Canvas& c, int) {
        c.rect(6, 44, 54, 58, INK);
        c.rect(8, 46, 52, 56, LG);
        c.round_rect(16, 32, 44, 46, 4, INK);
        c.round_rect(18, 34, 42, 46, 3, W);
    };
    m["and_gate"] = [](Canvas& c, int) {
        c.round_rect(10, 10, 50, 50, 18, INK);
        c.round_rect(13, 13, 47, 47, 15, W);
        c.rect(2, 20, 13, 24, W);
        c.rect(2, 36, 13, 40, W);
        c.rect(47, 28, 58, 32, W);
    };
    m["anchor"] = [](Canvas& c, int) {
        c.ring(30, 12, 6, 3, W);
        c.rect(28, 18, 32, 50, W);
        c.rect(18, 24, 42, 28, W);
        c.line(12, 40, 30, 52, 4, W);
        c.line(48, 40, 30, 52, 4, W);
    };
    m["puzzle_reset_but"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 30, 20);
        c.ring(30, 30, 11, 4, DG);
        c.triangle(36, 14, 46, 20, 36, 26, DG);
    };
    m["fuse"] = [](Canvas& c, int) {
        c.round_rect(10, 20, 50, 40, 8, INK);
        c.round_rect(13, 23, 47, 37, 6, LG);
        c.line(14, 30, 46, 30, 3, W);
        c.rect(2, 28, 10, 32, W);
        c.rect(50, 28, 58, 32, W);
    };
    m["ball"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 30, 22);
        c.line(10, 30, 50, 30, 3, DG);
        c.line(30, 8, 30, 52, 3, DG);
    };
    m["basket"] = [](Canvas& c, int) {
        c.rect(6, 18, 54, 24, W);
        // The strings start 10 px apart at the rim and end 7 px apart at the bottom, from x 10..50
        // to 16..44, which gives the net its taper.
        for (int i = 0; i < 5; ++i) c.line(10 + i * 10, 24, 16 + i * 7, 52, 2, LG);
        c.line(10, 52, 46, 52, 3, LG);
    };
    m["tiny_spike"] = [](Canvas& c, int) {
        for (int i = 0; i < 4; ++i) spike_shape(c, 4 + i * 13, 16 + i * 13, 56, 38);
    };
    m["td_core"] = [](Canvas& c, int) { kite(c, 30); };
    m["td_enemy_spwaner"] = [](Canvas& c, int) {
        c.ring(30, 30, 22, 5, W);
        c.ring(30, 30, 12, 4, LG);
        c.circle(30, 30, 4, W);
    };
    m["smiley"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 30, 22);
        c.circle(22, 25, 3, INK);
        c.circle(38, 25, 3, INK);
        c.line(20, 38, 30, 44, 3, INK);
        c.line(30, 44, 40, 38, 3, INK);
    };
    m["cashcow"] = [](Canvas& c, int) {
        circle_outlined(c, 30, 30, 22, LG);
        c.circle(30, 30, 12, W);
        c.rect(28, 14, 32, 46, DG);
    };
    m["speed_booster"] = [](Canvas& c, int) {
        c.rect(2, 46, 58, 58, INK);
        c.rect(4, 48, 56, 56, LG);
        for (int i = 0; i < 2; ++i) c.triangle(12 + i * 18, 18, 30 + i * 18, 30, 12 + i * 18, 42, W);
    };
    m["uplifter"] = [](Canvas& c, int) {
        c.rect(2, 46, 58, 58, INK);
        c.rect(4, 48, 56, 56, LG);
        // Two stacked arrowheads pointing up: the first has its base at 22 and its tip at 6, the
        // second its base at 38 and its tip at 22. The lower tip therefore meets the middle of the
        // upper base.
        for (int i = 0; i < 2; ++i) c.triangle(14, 26 + i * 16 - 4, 30, 6 + i * 16, 46, 26 + i * 16 - 4, W);
    };
    m["smiley_counter"] = [](Canvas& c, int) {
        block(c, DG);
        c.circle(30, 24, 10, W);
        c.rect(16, 40, 44, 46, W);
    };
    m["victory_item"] = [](Canvas& c, int) {
        c.rect(12, 12, 48, 48, INK);
        c.rect(15, 15, 45, 45, W);
        for (int i = 0; i < 3; ++i) {
            c.rect(4, 18 + i * 10, 12, 22 + i * 10, W);
            c.rect(48, 18 + i * 10, 56, 22 + i * 10, W);
        }
        c.rect(24, 24, 36, 36, DG);
    };
    m["exploration_point"] = [](Canvas& c, int) {
        c.rect(14, 18, 44, 48, INK);
        c.rect(17, 21, 41, 45, W);
        c.circle(30, 15, 7, W);
        c.circle(47, 33, 7, W);
    };
    m["trigg_ai"] = [](Canvas& c, int) {
        // k is the canvas that trigger was given, passed on after the frame is drawn. The mark
        // uses the same coordinates as the border, so it should keep inside about 5..55.
        trigger(c, [](Canvas& k, int) {
            k.ellipse(30, 30, 18, 11, W);
            k.circle(30, 30, 6, INK);
        });
    };
    m["trigg_nospike"] = [](Canvas& c, int) {
        trigger(c, [](Canvas& k, int) {
            spike_shape(k, 16, 44, 46, 14);
            k.line(12, 12, 48, 48, 5, DG);
        });
    };
    m["trigg_player"] = [](Canvas& c, int) {
        trigger(c, [](Canvas& k, int) {
            k.circle(30, 24, 9, W);
            k.rect(20, 34, 40, 46, W);
        });
    };
    m["trigg_music"] = [](Canvas& c, int) {
        trigger(c, [](Canvas& k, int) {
            k.ellipse(22, 42, 8, 6, W);
            k.rect(27, 14, 31, 42, W);
            k.rect(27, 14, 44, 19, W);
        });
    };
    m["trigg_arrow"] = [](Canvas& c, int) {
        trigger(c, [](Canvas& k, int) {
            k.triangle(10, 30, 26, 18, 26, 42, W);
            k.triangle(50, 30, 34, 18, 34, 42, W);
        });
    };
    m["trigg_zoom"] = [](Canvas& c, int) {
        trigger(c, [](Canvas& k, int) {
            k.ring(26, 26, 11, 4, W);
            k.line(34, 34, 46, 46, 6, W);
        });
    };
    m["property_picker_tool"] = [](Canvas& c, int) {
        c.line(14, 46, 40, 20, 8, INK);
        c.line(14, 46, 40, 20, 4, W);
        circle_outlined(c, 44, 16, 8);
    };
    m["path_tool"] = [](Canvas& c, int) {
        circle_outlined(c, 12, 46, 6);
        circle_outlined(c, 48, 14, 6);
        c.line(12, 46, 30, 24, 3, LG);
        c.line(30, 24, 48, 14, 3, LG);
    };
    m["wire_tool"] = [](Canvas& c, int) {
        c.line(8, 50, 22, 20, 4, W);
        c.line(22, 20, 38, 40, 4, W);
        c.line(38, 40, 52, 10, 4, W);
        // The end points come after the wire so that their discs cover its blunt ends. The path
        // tool above does it the other way round, and there the lines run on to the centres of the
        // points.
        circle_outlined(c, 8, 50, 4);
        circle_outlined(c, 52, 10, 4);
    };
    m["copy_tool"] = [](Canvas& c, int) {
        c.rect(6, 6, 38, 38, INK);
        c.rect(9, 9, 35, 35, LG);
        // The second sheet is painted over the first, with its dark edge cutting into it, which
        // makes the white one read as lying in front.
        c.rect(22, 22, 54, 54, INK);
        c.rect(25, 25, 51, 51, W);
    };
    m["delete_tool"] = [](Canvas& c, int) {
        c.rect(14, 18, 46, 56, INK);
        c.rect(17, 21, 43, 53, W);
        c.rect(10, 10, 50, 16, W);
        c.rect(24, 4, 36, 10, W);
        for (int i = 0; i < 3; ++i) c.rect(22 + i * 7, 26, 25 + i * 7, 48, DG);
    };
    return m;
}

// The wall styles' editor blocks: 0..5 normal, bridge, vertical, horizontal, white, grey; the brain
// blocks 0..3 brain, brain top, black, brain bottom.
void wall_style(Canvas& c, int style) {
    // A style outside 0..5 matches no case and leaves the canvas blank. The numbers are also the
    // suffixes of the sprite names and the positions in wallspr_collection_normal, so adding a
    // style means extending this switch and both loops that count to 6.
    switch (style) {
        case 0:
            block(c);
            c.rect(10, 10, 50, 14, LG);
            break;
        case 1:
            // The bridge does not use block, because its ground has to stay clear below the deck;
            // just the four short posts reach down, to y 34.
            c.rect(2, 2, 58, 22, INK);
            c.rect(4, 4, 56, 20, W);
            for (int i = 0; i < 4; ++i) c.rect(8 + i * 13, 20, 12 + i * 13, 34, LG);
            break;
        case 2:
            block(c);
            for (int i = 0; i < 3; ++i) c.rect(14 + i * 13, 8, 18 + i * 13, 52, MG);
            break;
        case 3:
            block(c);
            for (int i = 0; i < 3; ++i) c.rect(8, 14 + i * 13, 52, 18 + i * 13, MG);
            break;
        case 4:
            block(c, W);
            break;
        case 5:
            block(c, MG);
            break;
    }
}
void brain_style(Canvas& c, int style) {
    // The black style ends here, before the rings and edge bars that would otherwise be laid over
    // the dark block.
    if (style == 2) return block(c, INK);
    block(c, LG);
    // The three rings move towards the side the style belongs to: height 20 for the top piece, 40
    // for the bottom piece, 30 for the plain one. The two lines below add a white bar along that
    // same edge.
    for (int i = 0; i < 3; ++i) c.ring(16 + i * 14, style == 1 ? 20 : style == 3 ? 40 : 30, 7, 3, W);
    if (style == 1) c.rect(5, 5, 55, 10, W);
    if (style == 3) c.rect(5, 50, 55, 55, W);
}

}  // namespace

// Takes the complete sprite name, without adding the prefix, and has no fallback: an unknown name
// gives no_sprite, which the caller has to expect.
SpriteId catalogue_named_sprite(Game& g, const std::string& name) {
    return g.sprites.find(name);
}

// An id without an image of its own gets the standard wall block, so its button still shows
// something. That block must itself be registered; before register_catalogue_sprites has run, this
// can return no_sprite.
SpriteId catalogue_preview_sprite(Game& g, const std::string& id) {
    SpriteId s = g.sprites.find("spr_lvled_" + id);
    return s != no_sprite ? s : g.sprites.find("spr_lvled_wall_style_0");
}

// Looks in three steps: the placed image, then the preview, then the wall block that
// catalogue_preview_sprite falls back to. An entry needs a "_placed" image just where it looks
// different in the level; trigg_ai, for example, has none registered here and uses its preview.
SpriteId catalogue_placed_sprite(Game& g, const std::string& id) {
    SpriteId s = g.sprites.find("spr_lvled_" + id + "_placed");
    return s != no_sprite ? s : catalogue_preview_sprite(g, id);
}

SpriteId catalogue_gun_preview(Game& g, double guntype) {
    // The position is the gun type while the name carries the number of barrels, so type 3 is the
    // gun with five. The order has to agree with the two arrays in register_catalogue_sprites.
    static const char* const names[4] = {"spr_lvled_gun1", "spr_lvled_gun2", "spr_lvled_gun3", "spr_lvled_gun5"};
    // Rounds to the nearest type, so 1.6 becomes 2 and shows the gun with three barrels. NaN and
    // infinity become 0.
    const double t = std::isfinite(guntype) ? std::round(guntype) : 0;
    // The range is tested while the value is still a double, since converting one that does not
    // fit into an int is undefined. Types below 0 or above 3 show the single barrel.
    const int i = t >= 0 && t <= 3 ? static_cast<int>(t) : 0;
    return g.sprites.find(names[i]);
}

// Returns one picker per wall style, with the position in the list as the style number. A picker
// is asked for a sprite with a flag telling whether the editor is asking, and answers with the
// editor block or, for the standard style in play, with a tile.
std::vector<SpritePicker> wallspr_collection_normal(Game& g) {
    std::vector<SpritePicker> out;
    for (int style = 0; style < 6; ++style) {
        // The id is looked up once and kept in the picker. The sprites have to be registered
        // before this list is built; a picker made too early would keep no_sprite and not look
        // again.
        const SpriteId editor = g.sprites.find("spr_lvled_wall_style_" + std::to_string(style));
        out.push_back([editor, style](Game& game, bool in_editor) {
            // The standard style's tiles come in four variants, chosen freely per block.
            if (!in_editor && style == 0) {
                // The tile is looked up at the time of the call, in the game passed in. A number
                // is drawn from the game's random generator even if the tile turns out not to
                // exist, so calls outside the editor move the random sequence on.
                SpriteId tile = game.sprites.find("spr_wall_" + std::to_string(game.rng.irandom(3) + 1));
                if (tile != no_sprite) return tile;
            }
            return editor;
        });
    }
    return out;
}

// Works like the normal collection, but with the tile rule turned round: styles 0, 1 and 3 share
// one set of random brain tiles in play, so the top and bottom pieces differ just in the editor.
// Style 2 keeps its black block in both cases and draws no random number.
std::vector<SpritePicker> wallspr_collection_brain(Game& g) {
    std::vector<SpritePicker> out;
    for (int style = 0; style < 4; ++style) {
        const SpriteId editor = g.sprites.find("spr_lvled_brain_style_" + std::to_string(style));
        out.push_back([editor, style](Game& game, bool in_editor) {
            if (!in_editor && style != 2) {
                SpriteId tile = game.sprites.find("spr_wall_brain_" + std::to_string(game.rng.irandom(3) + 1));
                // Without a registered tile the picker falls through to the editor block, so the
                // wall remains visible.
                if (tile != no_sprite) return tile;
            }
            return editor;
        });
    }
    return out;
}

// Must run before the wall collections are built and before the lookups above are used, as they
// find sprites by the names given here. A second call is harmless, because add skips names it
// finds.
void register_catalogue_sprites(Game& g) {
    // The temporary map lives until the loop ends, and add receives a copy of the paint, so the
    // definitions do not depend on the map afterwards.
    for (auto& [id, paint] : previews()) add(g, "spr_lvled_" + id, 60, 60, paint);
    for (int s = 0; s < 6; ++s)
        add(g, "spr_lvled_wall_style_" + std::to_string(s), 60, 60, [s](Canvas& c, int) { wall_style(c, s); });
    // The style is captured by value: the paint is kept in the sprite definition, where a
    // reference to the loop variable would be left dangling.
    for (int s = 0; s < 4; ++s)
        add(g, "spr_lvled_brain_style_" + std::to_string(s), 60, 60, [s](Canvas& c, int) { brain_style(c, s); });
    // Barrel counts and names run in parallel, so the third gun is painted with 3 barrels and the
    // fourth with 5. A new gun needs an entry in both arrays, in the loop bound and in
    // catalogue_gun_preview.
    const int barrels[4] = {1, 2, 3, 5};
    const char* guns[4] = {"spr_lvled_gun1", "spr_lvled_gun2", "spr_lvled_gun3", "spr_lvled_gun5"};
    for (int i = 0; i < 4; ++i) add(g, guns[i], 60, 60, [n = barrels[i]](Canvas& c, int) { gun(c, n); });
    // The current: frame 0 a plain arrow, frame 1 (the one the entry shows) the arrow over its field.
    for (const char* name : {"spr_lvled_current", "spr_lvled_current_placed"}) {
        // "spr_lvled_current" is 17 characters long, so index 17 is its terminating zero, while in
        // the longer name it is the underscore of "_placed". Renaming either sprite breaks this
        // test, and a shorter name would be read past its end.
        const bool field = name[17] == '_';
        add(
            g, name, 60, 60,
            [field](Canvas& c, int f) {
                // The field lies under the arrow in both frames of the placed image; the streaks
                // below depend on the frame and appear in both sprites. The arrow comes last and
                // covers part of the middle streak.
                if (field) c.rect(2, 2, 58, 58, rgba(255, 255, 255, 70));
                if (f == 1)
                    for (int i = 0; i < 3; ++i) c.line(6, 12 + i * 18, 20, 12 + i * 18, 3, LG);
                arrow_right(c, 30);
            },
            2);
    }
    // The body is the player's glyph with a short barrel in front. The "none" variant after it
    // leaves the barrel out, so once placed it looks like the bare snail, although its preview is
    // a gun struck through.
    add(g, "spr_lvled_playergun_placed", 60, 60, [](Canvas& c, int) {
        snail(c);
        c.rect(40, 24, 58, 30, DG);
    });
    add(g, "spr_lvled_playergun_none_placed", 60, 60, [](Canvas& c, int) { snail(c); });
    add(g, "spr_lvled_door", 60, 60, [](Canvas& c, int) {
        c.rect(20, 2, 40, 58, INK);
        c.rect(23, 4, 37, 56, W);
        c.rect(26, 24, 34, 36, DG);
    });
    add(g, "spr_lvled_door_glass", 60, 60, [](Canvas& c, int) {
        c.rect(20, 2, 40, 58, INK);
        c.rect(23, 4, 37, 56, rgba(255, 255, 255, 90));
        c.rect(23, 4, 37, 8, W);
        c.rect(23, 52, 37, 56, W);
        c.line(26, 36, 34, 20, 2, W);
    });
    // The three turrets share the base and differ in head and barrel: a thick barrel here, a
    // widening cone for splash, a long thin one with a sight ring for sniper. The base goes first
    // because the head overlaps its upper edge.
    add(g, "spr_lvled_td_turret", 60, 60, [](Canvas& c, int) {
        turret_base(c);
        circle_outlined(c, 30, 30, 12);
        c.rect(30, 26, 56, 34, W);
    });
    add(g, "spr_lvled_turret_splash", 60, 60, [](Canvas& c, int) {
        turret_base(c);
        circle_outlined(c, 30, 30, 12);
        c.triangle(36, 30, 56, 18, 56, 42, W);
    });
    add(g, "spr_lvled_turret_sniper", 60, 60, [](Canvas& c, int) {
        turret_base(c);
        circle_outlined(c, 30, 30, 10);
        c.rect(30, 28, 58, 32, W);
        c.ring(52, 30, 4, 2, W);
    });
    // Decals: 0 arrow, 1 difficulty, 2 heart, 3 check, 4 cross, 5 cat, 6 gear, 7 dash, 8 lock, 9 key.
    const std::vector<Paint> decals = {
        [](Canvas& c, int) { arrow_right(c, 30); },
        [](Canvas& c, int) { digit_bars(c, 4); },
        [](Canvas& c, int) {
            // Two discs form the lobes of the heart, and the triangle from x 11 to 49 closes it to
            // a point at y 52.
            c.circle(21, 24, 11, W);
            c.circle(39, 24, 11, W);
            c.triangle(11, 29, 49, 29, 30, 52, W);
        },
        [](Canvas& c, int) {
            c.line(10, 32, 24, 46, 8, W);
            c.line(24, 46, 50, 14, 8, W);
        },
        [](Canvas& c, int) {
            c.line(12, 12, 48, 48, 8, W);
            c.line(48, 12, 12, 48, 8, W);
        },
        [](Canvas& c, int) {
            c.circle(30, 34, 18, W);
            c.triangle(13, 26, 16, 6, 28, 18, W);
            c.triangle(47, 26, 44, 6, 32, 18, W);
        },
        [](Canvas& c, int) {
            for (int i = 0; i < 8; ++i) {
                double a = i * pi / 4;
                // The spokes reach 24 px out and the disc laid over them has a radius of 16, so 8
                // px of each remain as teeth. The dark centre is painted last as the hole.
                c.line(30, 30, 30 + 24 * std::cos(a), 30 + 24 * std::sin(a), 8, W);
            }
            c.circle(30, 30, 16, W);
            c.circle(30, 30, 6, DG);
        },
        [](Canvas& c, int) { c.rect(8, 26, 52, 34, W); },
        [](Canvas& c, int) {
            c.ring(30, 22, 11, 5, W);
            c.rect(12, 28, 48, 54, W);
        },
        [](Canvas& c, int) {
            c.ring(18, 30, 10, 5, W);
            c.rect(26, 27, 54, 33, W);
            c.rect(44, 33, 48, 42, W);
            c.rect(50, 33, 54, 40, W);
        },
    };
    // The position in the list becomes the number in the sprite name. Inserting or reordering
    // decals would give existing numbers a different picture, so new ones belong at the end.
    for (size_t i = 0; i < decals.size(); ++i) add(g, "spr_lvled_decal_" + std::to_string(i), 60, 60, decals[i]);
    add(g, "spr_lvled_race_arrow_placed", 60, 60, decals[0]);
    // The fish once placed, in three frames over one origin (the body's centre): 0 the body, facing
    // right; 1 the tail fin, which the placement preview draws 30 px behind the body, so that its
    // tip meets the body's back; 2 a side fin reaching back from the origin, which the preview turns
    // outward on either side.
    add(
        g, "spr_lvled_fish_placed", 60, 40,
        [](Canvas& c, int f) {
            if (f == 0) {
                c.ellipse(30, 20, 23, 13, INK);
                c.ellipse(30, 20, 20, 10, W);
                c.ellipse(24, 23, 12, 4, LG);
                c.line(38, 12, 36, 28, 2, MG);
                c.circle(44, 17, 3, INK);
            } else if (f == 1) {
                // The tip lies at x 42, 12 px right of the origin. Drawn 30 px behind the body it
                // lands at x 12 of the body's image, just inside the outline that starts at x 7,
                // so no gap opens. Moving the tip or the body's back calls for the same check.
                c.triangle(42, 20, 13, 3, 13, 37, INK);
                c.triangle(39, 20, 16, 7, 16, 33, LG);
                c.triangle(16, 14, 24, 20, 16, 26, MG);
            } else {
                // The fin covers x 14..32, with its front end 2 px past the origin at x 30.
                // Turning the frame about the origin therefore swings the far end and keeps the
                // root in place.
                c.ellipse(23, 20, 9, 5, INK);
                c.ellipse(23, 20, 7, 3, MG);
            }
        },
        3);
    add(g, "spr_lvled_jellyfish_placed", 60, 60, [](Canvas& c, int) {
        // A dome: the bell's ellipse with its lower half cleared, closed by a frill of scallops.
        c.ellipse(30, 26, 24, 22, INK);
        c.ellipse(30, 26, 21, 19, W);
        // Writes zero pixels over everything from row 27 down. This has to come before the frill
        // and the tentacles, which lie in those rows and would be wiped out too.
        for (int y = 27; y < 60; ++y)
            for (int x = 0; x < 60; ++x) c.set(x, y, 0);
        // A dark band over the cut edge, on which the five scallops sit at x 11 to 49, alternating
        // white and grey.
        c.rect(7, 24, 53, 29, INK);
        for (int i = 0; i < 5; ++i) c.circle(11 + i * 9.5f, 27, 5, i % 2 ? LG : W);
        c.ellipse(30, 16, 10, 5, LG);
        for (int i = 0; i < 4; ++i) {
            // A tentacle is a zigzag of three strokes, each starting where the last one ended. The
            // first goes from (15, 32) through (12, 42) and (17, 50) to (14, 58).
            const float x = 15 + i * 10.0f;
            c.line(x, 32, x - 3, 42, 3, LG);
            c.line(x - 3, 42, x + 2, 50, 3, LG);
            c.line(x + 2, 50, x - 1, 58, 3, LG);
        }
    });
    // The shootable target once placed, one layer per frame, each tinted apart by the placement
    // preview: 0 the disc with its two posts up to the propellers, 1 the ring, 2 the bull's eye.
    add(
        g, "spr_lvled_target_placed", 60, 60,
        [](Canvas& c, int f) {
            if (f == 0) {
                c.line(13, 17, 8, 0, 5, INK);
                c.line(47, 17, 52, 0, 5, INK);
                c.line(13, 17, 8, 1, 2, MG);
                c.line(47, 17, 52, 1, 2, MG);
                // The disc follows the posts and hides their lower ends, which lie about 23 px
                // from its centre, inside the radius of 26. The ring and the bull's eye use the
                // same centre (30, 32), so the three frames fit when drawn at one position.
                c.circle(30, 32, 26, INK);
                c.circle(30, 32, 23, W);
            } else if (f == 1) {
                c.ring(30, 32, 16, 5, W);
            } else {
                c.circle(30, 32, 7, W);
            }
        },
        3);
    // A rotor on its mast, the mast's foot at the image's lower right; drawn mirrored on the right.
    add(g, "spr_lvled_target_propeller", 40, 40, [](Canvas& c, int) {
        c.line(28, 40, 20, 9, 5, INK);
        c.line(28, 40, 20, 9, 2, LG);
        c.ellipse(20, 8, 19, 5, INK);
        c.ellipse(20, 8, 17, 3, W);
        c.circle(20, 8, 4, INK);
        c.circle(20, 8, 2, MG);
    });
    // The path point once placed: 0 an anchor ring, 1 the same with the marks of the next point,
    // which the path tool's placement preview shows at twice its size.
    add(
        g, "spr_lvled_path_tool_placed", 30, 30,
        [](Canvas& c, int f) {
            c.circle(15, 15, 9, INK);
            c.ring(15, 15, 7, 3, W);
            c.circle(15, 15, 3, W);
            // Diagonal marks, leaving room above the point for the path number.
            if (f == 1)
                for (int i = 0; i < 4; ++i) {
                    // Turns i into the four diagonal directions: i % 2 picks left or right, i / 2
                    // picks up or down. For i = 3 the mark runs from (25, 25) to (29, 29), just
                    // within the 30 px image.
                    const float sx = i % 2 ? 1.f : -1.f, sy = i / 2 ? 1.f : -1.f;
                    c.line(15 + sx * 10, 15 + sy * 10, 15 + sx * 14, 15 + sy * 14, 2, W);
                }
        },
        2);
    // The move tool: frame n shows a grid snap of n / 2 (0 a free hand, then ever finer dots).
    add(
        g, "spr_lvled_move_tool", 60, 60,
        [](Canvas& c, int f) {
            c.line(30, 6, 30, 54, 4, W);
            c.line(6, 30, 54, 30, 4, W);
            c.triangle(30, 2, 22, 12, 38, 12, W);
            c.triangle(30, 58, 22, 48, 38, 48, W);
            c.triangle(2, 30, 12, 22, 12, 38, W);
            c.triangle(58, 30, 48, 22, 48, 38, W);
            // As many dots as the frame number, four to a row and 14 px apart. Frame 5 fills the
            // first row and puts one dot at (8, 22); the last frame, 12, fills three rows.
            for (int i = 0; i < f; ++i) c.circle(8 + (i % 4) * 14.0f, 8 + (i / 4) * 14.0f, 2.5f, LG);
        },
        13);
    // The antennas' wire ring (drawn at half size) and the corruption over a corrupted one.
    add(g, "spr_lvled_wire_ring", 200, 200, [](Canvas& c, int) { c.ring(100, 100, 94, 6, W); });
    add(
        g, "spr_lvled_corruption", 60, 60,
        [](Canvas& c, int f) {
            for (int i = 0; i < 6; ++i) {
                // Six rays 60 degrees apart, turned by 15 degrees per frame. Eight frames make 120
                // degrees, and since the colours alternate, the picture repeats after exactly that
                // turn, so the animation loops without a jump. Changing the step or the number of
                // frames has to keep their product at a multiple of 120.
                const double a = (i * 60 + f * 15) * pi / 180;
                c.line(30, 30, 30 + 24 * std::cos(a), 30 + 24 * std::sin(a), 3, i % 2 ? LG : W);
            }
            c.circle(30, 30, 7, W);
        },
        8);
    // Property icons: instance, tool, level, help.
    add(g, "spr_lvled_prop_instance", 60, 60, [](Canvas& c, int) {
        c.rect(10, 10, 50, 50, W);
        c.rect(15, 15, 45, 45, DG);
        c.circle(30, 30, 9, W);
    });
    add(g, "spr_lvled_prop_tool", 60, 60, [](Canvas& c, int) {
        c.line(12, 48, 40, 20, 9, W);
        c.ring(42, 18, 10, 5, W);
    });
    add(g, "spr_lvled_prop_level", 60, 60, [](Canvas& c, int) {
        c.rect(6, 14, 54, 46, W);
        c.rect(10, 18, 50, 42, DG);
        c.rect(14, 34, 46, 38, W);
    });
    add(g, "spr_lvled_prop_help", 60, 60, [](Canvas& c, int) {
        // Four strokes and a dot make a question mark. The strokes share their end points, so the
        // thick line reads as one bent piece.
        c.line(19, 20, 30, 10, 6, W);
        c.line(30, 10, 41, 20, 6, W);
        c.line(41, 20, 30, 32, 6, W);
        c.line(30, 32, 30, 41, 6, W);
        c.circle(30, 51, 4, W);
    });
    // Icon marks drawn on tool buttons.
    add(g, "spr_lvled_mark_wireable", 14, 14, [](Canvas& c, int) {
        c.line(2, 12, 7, 3, 2, W);
        c.line(7, 3, 12, 12, 2, W);
    });
    add(g, "spr_lvled_mark_pathable", 14, 14, [](Canvas& c, int) {
        c.circle(3, 11, 2.5f, W);
        c.circle(11, 3, 2.5f, W);
        c.line(3, 11, 11, 3, 1.5f, W);
    });
    add(g, "spr_lvled_mark_modded", 14, 14, [](Canvas& c, int) {
        c.circle(7, 7, 6, W);
        c.circle(7, 7, 2.5f, DG);
    });
    // The tool button: 0 a quick slot, 1 the selected entry, 2 a tools-window entry.
    add(
        g, "spr_lvled_tool_button", 80, 80,
        [](Canvas& c, int f) {
            // Frame 1 stands out through a lighter face and a white rim. Frames 0 and 2 are
            // painted alike; they exist as separate numbers so that the two kinds of button can be
            // told apart by frame.
            const uint32_t fill = f == 1 ? rgba(90, 90, 90, 230) : rgba(40, 40, 40, 210);
            c.round_rect(2, 2, 78, 78, 10, f == 1 ? W : MG);
            c.round_rect(5, 5, 75, 75, 8, fill);
        },
        3);
}

}  // namespace vk
