// The level-select hub: its portals, chapter separators, the end of the line, the totals, and the
// barriers of level rooms that open once their room was beaten.
#include "world/level_select.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/level_table.hpp"
#include "core/progress_globals.hpp"
#include "core/room_transition.hpp"
#include "core/seams.hpp"
#include "elements/destructibles.hpp"
#include "player/camera.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "player/snail_palette.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/kind.hpp"
#include "runtime/sprites.hpp"
#include "styling/levelstyler.hpp"
#include "voice/dialog_files.hpp"
#include "world/collectibles.hpp"
#include "world/world_sprites.hpp"

namespace vk {

namespace {

using world_art::grey;
using world_art::sprite;

constexpr double pi = 3.14159265358979323846;

// The hub's palette: front and back of a portal by its kind.
constexpr uint32_t col_normal_front = 0xF0E0C0, col_normal_back = 0x806040;   // challenges (BGR)
// These values are BGR, so the red byte comes last: 0xFFE8A0 is red A0, green E8, blue FF, a light
// blue, not the pale orange it would be if read as RGB.
constexpr uint32_t col_story_front = 0xFFE8A0, col_story_back = 0xB06020;     // tutorials, story, puzzles
constexpr uint32_t col_secret_front = 0xC0A0FF, col_secret_back = 0x6030C0;   // secrets, bonus
constexpr uint32_t col_locked_front = 0x707070, col_locked_back = 0x303030;
constexpr uint32_t col_more_arrow = 0x40C0FF, col_more_arrow_selected = 0xFFFFFF;
constexpr uint32_t col_separator = 0x404040;

// Creates an instance of K, or nothing when this game was set up without that kind.
template <class K>
K* make(Game& g, double x, double y, const char* layer) {
    // The kind is looked up first, so a null result means "not registered here" and the callers
    // test for it: the hub leaves out its door or pedestal, while a missing portal kind ends its
    // row loop.
    return g.kinds.id_of<K>() == no_kind ? nullptr : g.create<K>(x, y, layer);
}

// Zero gives 0, so a portal or separator exactly level with the snail in x gets no sideways
// offset.
double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// These types stay masked while locked: the hub gives them the question icon and no name, and
// exploration mode does not open them. Tower defence is in both this set and the scored one, so it
// has secret colours and difficulty pips.
bool hidden_type(int type) { return type == level_type_secret || type == level_type_tower_defence || type == level_type_bonus_puzzle; }
bool scored_type(int type) { return type == level_type_challenge || type == level_type_tower_defence; }



// A level icon: a rounded plate with a glyph chosen by the icon's name, so each name has a picture
// of its own and the same name always looks the same.
void paint_icon(Canvas& c, const std::string& icon) {
    // An FNV-1a hash: xor in a byte, then multiply, with the 32-bit wraparound being part of the
    // method. The cast to an unsigned byte keeps the result the same whether or not the platform's
    // char is signed.
    uint32_t h = 2166136261u;
    for (char ch : icon) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    c.round_rect(4, 4, 156, 156, 22, grey(255));
    c.round_rect(12, 12, 148, 148, 16, grey(205));
    const uint32_t ink = grey(255), dark = grey(120);
    // The low three bits pick one of 8 glyphs and bits 8 and 9 the number of dots, which makes 32
    // possible pictures. Changing the hash or either modulus gives existing icon names new
    // pictures.
    const int glyph = static_cast<int>(h % 8), detail = static_cast<int>((h >> 8) % 4);
    switch (glyph) {
        case 0: c.circle(80, 80, 42, ink); c.circle(80, 80, 24, dark); break;
        case 1: c.triangle(80, 30, 130, 122, 30, 122, ink); break;
        case 2: for (int i = 0; i < 4; ++i) c.triangle(30 + 25 * i, 122, 42 + 25 * i, 52, 55 + 25 * i, 122, ink); break;
        case 3: c.rect(38, 38, 122, 122, ink); c.rect(56, 56, 104, 104, dark); break;
        case 4: c.ring(80, 80, 44, 12, ink); c.circle(80, 80, 12, ink); break;
        case 5: c.triangle(80, 26, 134, 80, 80, 134, ink); c.triangle(80, 26, 26, 80, 80, 134, ink); break;
        case 6: c.ellipse(80, 92, 48, 30, ink); c.circle(104, 60, 18, ink); break;
        default: c.line(34, 126, 80, 34, 14, ink); c.line(80, 34, 126, 126, 14, ink); break;
    }
    // A detail of 0 still draws one dot; a detail of 3 draws four, at x 30, 44, 58 and 72.
    for (int i = 0; i <= detail; ++i) c.circle(30 + 14 * i, 138, 4, dark);
}

void paint_question(Canvas& c, int) {
    c.round_rect(4, 4, 156, 156, 22, grey(255));
    c.round_rect(12, 12, 148, 148, 16, grey(190));
    c.ring(80, 62, 26, 12, grey(255));
    // Covers the lower left quarter of the ring with the plate's own grey, which leaves the hook
    // of the question mark. It has to come after the ring and before the stem, whose left edge
    // lies inside this rectangle.
    c.rect(40, 62, 80, 92, grey(190));
    c.rect(74, 82, 86, 106, grey(255));
    c.circle(80, 126, 8, grey(255));
}

// Squid's face crossed out: the final boss after the heart was fixed.
void paint_squid_gone(Canvas& c, int) {
    c.round_rect(4, 4, 156, 156, 22, grey(255));
    c.round_rect(12, 12, 148, 148, 16, grey(200));
    c.ellipse(80, 70, 44, 36, grey(255));
    for (int i = 0; i < 4; ++i) c.line(48 + 21 * i, 96, 44 + 24 * i, 136, 8, grey(255));
    c.circle(64, 66, 7, grey(110));
    c.circle(96, 66, 7, grey(110));
    c.line(28, 28, 132, 132, 10, grey(90));
}

// Frame 0 hollow, frame 1 filled; the underwater pips are drops.
void paint_pip(Canvas& c, int frame, bool drop) {
    if (drop) c.triangle(20, 2, 34, 22, 6, 22, grey(255));
    if (frame == 1) c.circle(20, 24, 14, grey(255));
    else c.ring(20, 24, 14, 4, grey(255));
}

// Frame 1 is a solid diamond built from two triangles that share the edge at y 16; the other frame
// traces its outline with four lines.
void paint_explo_pip(Canvas& c, int frame) {
    if (frame == 1) {
        c.triangle(20, 2, 38, 16, 2, 16, grey(255));
        c.triangle(2, 16, 38, 16, 20, 38, grey(255));
    } else {
        c.line(20, 3, 37, 16, 4, grey(255));
        c.line(37, 16, 20, 37, 4, grey(255));
        c.line(20, 37, 3, 16, 4, grey(255));
        c.line(3, 16, 20, 3, 4, grey(255));
    }
}

// An arrow pointing up out of the icon's corner: there is more to find behind this level.
void paint_more(Canvas& c, int) {
    // Painted on the same 160 by 160 canvas and origin as the level icons, so drawing it at the
    // icon's position and scale puts the arrow in the upper right corner without any offset.
    c.triangle(132, 8, 156, 36, 108, 36, grey(255));
    c.rect(124, 34, 140, 58, grey(255));
}

void paint_blockage(Canvas& c, int) {
    c.rect(0, 0, 60, 60, grey(255));
    for (int i = 0; i < 3; ++i) c.line(0, 20.0f * i + 10, 60, 20.0f * i + 10, 3, grey(200));
}

// ---- the table's icon names ----

const char* const final_boss_icons[] = {"final_boss", "final_boss_second_phase"};

bool is_final_boss_icon(const std::string& icon) {
    // Each array element is compared with a std::string, so the text is compared and not the
    // pointers.
    return std::find(std::begin(final_boss_icons), std::end(final_boss_icons), icon) != std::end(final_boss_icons);
}

}  // namespace

std::string level_icon_sprite(const std::string& icon) { return "spr_lvlicon_" + icon; }

// The picture of an icon name, painted the first time the name is met (the table is built after
// the kinds are registered, so its names are known only at play).
SpriteId level_icon(Game& g, const std::string& icon) {
    // The prefixed name doubles as the cache key: a second portal with the same icon finds the
    // sprite the first one added. The question and crossed-out Squid sprites are registered under
    // the same prefix, so those icon names find the ready pictures.
    const std::string name = level_icon_sprite(icon);
    if (SpriteId s = g.sprites.find(name); s != no_sprite) return s;
    SpriteDef s = sprite(name, 160, 160, 80, 80);
    // The icon name is captured by value, so the painter stays valid after the caller's string is
    // gone.
    s.paint = [icon](Canvas& c, int) { paint_icon(c, icon); };
    return g.sprites.add(std::move(s));
}

// ---------------------------------------------------------------- portal

level_select_portal::level_select_portal() { depth = 0; }

void level_select_portal::create() {
    showx = x;
    showy = y;
    image_speed = 0;
    // 0.4 is the resting size that the step computes, (0.8 + 0) / 2, so the portal does not change
    // size on its first frame.
    image_xscale = image_yscale = 0.4;
}

bool level_select_portal::selected_for(double px, double py) const {
    // The reach is measured from the starting x and excludes 70 itself. Portals stand 60 apart
    // within a chapter, so a snail can be in reach of two, and the search below settles which one
    // counts.
    if (std::abs(px - xstart) >= 70) return false;
    Game& g = game();
    const level_select_portal* best = nullptr;
    double bd = std::numeric_limits<double>::infinity();
    for (const level_select_portal* o : g.all<level_select_portal>()) {
        const double d = std::hypot(o->x - px, o->y - py);
        // Strictly smaller, so on an exact tie the portal visited first stays selected and two are
        // never selected at once. With portals at x 600 and 660 on the snail's height and the
        // snail at 640, both are in reach, but distance 20 beats 40.
        if (d < bd) {
            bd = d;
            best = o;
        }
    }
    return best == this;
}

void level_select_portal::step() {
    Game& g = game();
    time += 1;
    // This runs before the view test below, so a chosen portal that has risen out of view still
    // asks for its room.
    if (active) {
        // In a community campaign's level select `level` is the level's index in the campaign.
        if (in_room(g, "community_campaign_lvlselect")) editor_seam(g).community_portal_entered(g, static_cast<int>(level));
        else fade_to_room(g, level);
    }
    const camera_control* cam = camera(g);
    // Without a camera the portal counts as in view. Outside the view plus its margin of 60, the
    // easing here, the selection in the end step and the drawing are all skipped.
    inview = !cam || cam->is_point_in_view(x, y, 60);
    if (!inview) return;
    player* p = find_player(g);
    // Once the selection ends, the highlight loses 5% per frame; while selected it is put back to
    // 1 just below. The draw uses it to blend the colour of the more-to-explore arrow.
    afterflash *= 0.95;
    // The portals that are not selected slide up to 100 px away from the snail to make room, and
    // the selected one returns to its own place. Only the drawn position moves; x stays put, so
    // selection and collision are not affected.
    double target = xstart;
    if (hoverover) afterflash = 1;
    else if (p) target = xstart + 100 * sign(x - p->x);
    // Covers a fifth of the remaining way each frame: from 0 toward 100 it goes 20, 36, 48.8 and
    // so on.
    showx += (target - showx) * 0.2;
    scalevar += ((hoverover ? 1.0 : 0.0) - scalevar) * 0.2;
    // Maps the eased selection from 0 to 1 onto a scale from 0.4 to 0.9.
    image_xscale = image_yscale = (0.8 + scalevar) / 2;
    if (active) {
        // The upward speed grows by 0.2 each frame. The snail closes half of its remaining
        // distance to the portal per frame and its own vertical speed is damped, so it is carried
        // along.
        vspeed -= 0.2;
        if (p) {
            p->x += (x - p->x) / 2;
            p->y += (y - p->y) / 2;
            p->vspeed *= 0.8;
        }
        showy = y;
    } else {
        // A triangle wave that floats the icon between 0 and 25 px below its start, repeating
        // about every 333 frames. The x term shifts the phase, so neighbours do not bob in unison.
        // At time 0 and x 600 it gives |60 - 50| * 0.5 = 5 px.
        showy = ystart + std::abs(std::fmod(time * 0.3 + x * 0.1, 100) - 50) * 0.5;
    }
}

void level_select_portal::end_step() {
    if (!inview) return;
    Game& g = game();
    const player* p = find_player(g);
    // The previous value is kept so that the sounds below play only on the frame the selection
    // begins, not on each frame it lasts.
    const bool was = hoverover;
    hoverover = p && selected_for(p->x, p->y);
    if (!hoverover || was) return;
    // The frame it becomes selected: a note, higher for challenges; a dull one when locked.
    const bool story = type == level_type_tutorial || type == level_type_story || type == level_type_puzzle ||
                       type == level_type_bonus_puzzle;
    // The base pitch: 3 for story-like types and 4 for the rest. A locked portal uses it as it is;
    // for an open one it is halved under water.
    const double base = story ? 3 : 4;
    const bool wet = progress_globals(g).underwater;
    // A locked portal can still be selected, so it grows and sounds a note; it is the touch that
    // refuses it.
    if (locked_level) {
        play_fx(g, "snd_portal_locked", 0.3, base + fx_random(g, 0.2));
        return;
    }
    const double pitch = base + fx_random(g, 0.2);
    play_fx(g, "snd_jump", wet ? 0.3 : 0.5, wet ? pitch / 2 : pitch);
    if (more_to_explore) play_fx(g, "snd_smiley_boink", 0.3, 1.1 + fx_random(g, 0.3));
}

void level_select_portal::touch(Instance&) {
    // Relies on the selection made in the last end step, so brushing a neighbour of the selected
    // portal does nothing.
    if (locked_level || !enabled || !hoverover) return;
    Game& g = game();
    active = true;
    // Disables every portal, this one included, so no later touch can choose again. The chosen one
    // goes on through its active flag, which nothing here clears.
    g.each<level_select_portal>([](level_select_portal& o) { o.enabled = false; });
    if (player* p = find_player(g)) p->allow_restarts = false;
    // Entering a level that is open only thanks to exploration mode ends the legitimacy of the
    // speedrun. The community room is left out because there the level field is a campaign index
    // and not a room to look up.
    if (!in_room(g, "community_campaign_lvlselect") && !level_dat_get_unlocked_ignore_exploration_mode(g, level))
        progress_globals(g).save_speedrun_is_still_legit = false;
}

void level_select_portal::draw() {
    if (!inview) return;
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = progress_globals(g);
    uint32_t front = col_normal_front, back = col_normal_back;
    // The locked colours are tested first, so a locked level looks the same whatever its type.
    if (locked_level) {
        front = col_locked_front;
        back = col_locked_back;
    } else if (type == level_type_tutorial || type == level_type_story || type == level_type_puzzle) {
        front = col_story_front;
        back = col_story_back;
    } else if (hidden_type(type)) {
        front = col_secret_front;
        back = col_secret_back;
    }
    const bool water = gl.save_pump_is_inverted;
    // The pips are drawn at half size at rest and grow to full size with selection. The stack
    // starts 75 px above the icon at rest and 140 px above it when selected.
    const double ds = 0.5 + 0.5 * scalevar;
    double py = showy - 130 * ds - 10;
    if (scored_type(type)) {
        const SpriteId pip = g.sprites.find(water ? "spr_lvlselect_pip_underw" : "spr_lvlselect_pip");
        const int beaten = water ? beaten_on_diff_underw : beaten_on_diff;
        for (int i = 0; i < 4; ++i) {
            // The difficulty value is a zero-based index with -1 for not beaten, so a value of 2
            // fills the three lowest pips. The hub's totals count the same way by adding 1.
            const bool filled = beaten >= i;
            const double a = filled ? 1 : (hoverover ? 0.35 : (water ? 0.31 : 0.15));
            d.sprite_ext(pip, filled ? 1 : 0, showx, py, ds, ds, 0, front, a);
            py -= 50 * ds;
        }
        // Leaves a gap before the exploration pips; a level without difficulty pips starts them
        // right at the bottom of the stack.
        py -= 25 * ds;
    }
    const SpriteId ep = g.sprites.find("spr_lvlselect_explo_pip");
    for (int i = 0; i < exploration_points; ++i) {
        const bool filled = i < exploration_points_collected;
        const double a = hoverover ? (filled ? 1 : 0.4) : (filled ? 0.8 : (water ? 0.35 : 0.25));
        d.sprite_ext(ep, filled ? 1 : 0, showx, py, ds, ds, 0, front, a);
        py -= 60 * ds;
    }
    // The highlighted portal swells and shrinks by 10% with a period of about 63 frames.
    const double k = main_story_highlight ? 1 + 0.1 * std::sin(time / 10) : 1;
    // A tilt between 0 and 5 degrees. The two translucent back copies take it with opposite signs
    // and so sway against each other behind the steady front.
    const double wobble = std::abs(std::fmod(time * 0.3 + x * 0.1, 50) - 25) * 0.2;
    // At rest the icon is turned by -90 degrees, and it rolls upright as the selection eases in.
    const double base = image_angle + 90 * scalevar - 90;
    d.sprite_ext(sprite_index, image_index, showx, showy, image_xscale * 1.1 * k, image_yscale * 1.1 * k, base + wobble,
                 back, 0.25);
    d.sprite_ext(sprite_index, image_index, showx, showy, image_xscale * 1.2 * k, image_yscale * 1.2 * k, base - wobble,
                 back, 0.25);
    d.sprite_ext(sprite_index, image_index, showx, showy, image_xscale * k, image_yscale * k, base, front, 1);
    if (more_to_explore && !locked_level)
        d.sprite_ext(g.sprites.find("spr_lvlselect_moretoexplore"), image_index, showx, showy, image_xscale * k,
                     image_yscale * k, 0, merge_colour(col_more_arrow, col_more_arrow_selected, afterflash), 1);
    // The name fades in with the selection. It is centred on the real x and not on the drawn one,
    // so it does not slide with the icon. A masked secret level has an empty name and draws none.
    if (scalevar > 0 && !name.empty()) {
        d.set_font(d.default_font());
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.set_colour(front);
        d.set_alpha(scalevar);
        d.text(x, showy + 100 * ds, name);
        d.set_alpha(1);
        d.set_halign(HAlign::left);
        d.set_valign(VAlign::top);
    }
}

void level_select_portal::clean_up() {
    // The loop is started by the hub for the pump's portal, but the portal owns it and must stop
    // it here. Resetting to -1 keeps a second clean-up from stopping it again.
    if (playsound >= 0) stop_voice(game(), playsound);
    playsound = -1;
}

// ---------------------------------------------------------------- separator

level_select_seperator::level_select_seperator() { depth = 5; }

void level_select_seperator::create() { showx = x; }

void level_select_seperator::end_step() {
    Game& g = game();
    const player* p = find_player(g);
    double target = xstart;
    // The cast relies on the reference naming a portal, which is what the hub stores in it. If it
    // resolves to null, the separator only steps aside from the snail.
    const auto* ref = static_cast<const level_select_portal*>(g.get(reference));
    // The separator stands 45 px before its portal, so moving another 100 leaves 145 px free for
    // the enlarged icon.
    if (ref && ref->hoverover) target = xstart - 100;
    else if (p) target = xstart + 100 * sign(x - p->x);
    showx += (target - showx) * 0.2;
}

void level_select_seperator::draw() {
    Draw& d = game().draw();
    d.set_colour(col_separator);
    d.set_alpha(1);
    d.line_width(showx, 330, showx, 600, 3);
    d.set_font(d.default_font());
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    d.text(showx + 16, 330, text);
}

// ---------------------------------------------------------------- blockage

level_select_blockage::level_select_blockage() { solid = true; }

void level_select_blockage::create() {
    Game& g = game();
    sprite_index = g.sprites.find("spr_level_select_blockage");
    image_speed = 0;
    // Read once: beating the room while this instance exists does not open the barrier until it is
    // created again. Any difficulty from 0 up counts and -1 means not beaten.
    lvl_beaten = level_dat_get_beaten_on_diff(g, g.room()) >= 0;
    // The tint waits for the alarm because it needs the level styler, and one created after this
    // instance could not be found yet.
    alarm[0] = 1;
}

void level_select_blockage::on_alarm(int n) {
    if (n != 0) return;
    const levelstyler* s = find_levelstyler(game());
    // The wall colour darkened by 40%, or a darkened mid grey in a room without a styler.
    image_blend = merge_colour(s ? s->col_wall_A : 0x808080, 0x000000, 0.4);
}

void level_select_blockage::step() {
    Game& g = game();
    // Worked out anew each step, so switching exploration mode opens or closes the barrier during
    // play. A barrier that does not accept that mode depends only on the beaten room.
    const bool open = (progress_globals(g).save_exploration_mode && accept_exploration_mode) || lvl_beaten;
    if (open) {
        visible = false;
        solid = false;
        return;
    }
    if (visible && solid) return;
    const player* p = find_player(g);
    // While the snail overlaps the opening, the barrier stays open and tries again next step;
    // turning solid here would enclose the snail.
    if (p && place_meeting(x, y, g.kinds.id_of<player>())) return;
    visible = true;
    solid = true;
}

// ---------------------------------------------------------------- the hub

level_selection::level_selection() { depth = -100; }

void level_selection::create() {
    Game& g = game();
    Globals& gl = progress_globals(g);
    destroy_all_named(g, "aivl_parent");
    // The end step compares against this copy, so it has to be taken before that step first runs.
    exploration_mode_remember = gl.save_exploration_mode;
    const LevelTable& t = level_table(g);
    player* snail = find_player(g);
    const RoomId after_boss = g.room_id("S_15_after_final_boss");
    const RoomId credits = g.room_id("EndGameCredits");
    const RoomId pump = g.room_id("SecretPump");
    double pos = x;
    // No chapter is expected to be -1, so the first row also counts as a chapter start and gets a
    // separator.
    int previous_chapter = -1;
    level_select_portal* candidate = nullptr;
    for (size_t i = 0; i < t.rows(); ++i) {
        const RoomId room = t.li_lvldat_ids[i];
        const int type = t.li_lvldat_types[i];
        const int chapter = t.li_lvldat_chapter[i];
        if (scored_type(type)) {
            // A scored level is worth four points, one per difficulty. Beaten on index 2 it gives
            // 3 of them; at -1 it adds nothing. The normal and water runs are collected separately
            // but share this one maximum.
            available_difficulty_points += 4;
            if (t.li_lvldat_beaten_on_difficulty[i] >= 0) collected_difficulty_points += t.li_lvldat_beaten_on_difficulty[i] + 1;
            if (t.li_lvldat_beaten_on_difficulty_underwater[i] >= 0)
                collected_difficulty_points_underw += t.li_lvldat_beaten_on_difficulty_underwater[i] + 1;
        }
        // Counts the row's own points and looks each up in the save, so names saved for other
        // levels do not affect this portal.
        int points = 0, found = 0;
        for (const std::string& n : t.li_lvldat_exploration_points[i]) {
            ++points;
            if (std::find(gl.save_collected_exploration_points.begin(), gl.save_collected_exploration_points.end(), n) !=
                gl.save_collected_exploration_points.end())
                ++found;
        }
        available_exploration_points += points;
        collected_exploration_points += found;
        // Exploration mode lifts the lock for ordinary types only. A locked challenge opens in
        // that mode, while a locked secret stays locked.
        const bool locked = !level_dat_get_unlocked(g, room) && (!gl.save_exploration_mode || hidden_type(type));

        // Each row advances 60 px and each chapter adds a lasting 30. If chapter 1 has two portals
        // at 0 and 60, the first of chapter 2 stands at 120 + 30 = 150, a gap of 90 that holds the
        // separator.
        auto* p = make<level_select_portal>(g, pos + 30 * (chapter - 1), y, "Goal");
        if (!p) break;
        p->level = room;
        p->type = type;
        p->beaten_on_diff = t.li_lvldat_beaten_on_difficulty[i];
        p->beaten_on_diff_underw = t.li_lvldat_beaten_on_difficulty_underwater[i];
        p->deaths = t.li_lvldat_deaths[i];
        p->playtime = t.li_lvldat_playtime[i];
        p->autodiff_difficulty = t.li_lvldat_autodiff_difficulty[i];
        p->autodiff_playtime = t.li_lvldat_autodiff_playtime[i];
        p->is_boss = t.li_lvldat_is_boss[i];
        std::string icon = t.li_lvldat_icons[i];
        if (gl.save_heart_fixed && is_final_boss_icon(icon)) icon = "squid_gone";
        p->name = t.li_lvldat_name[i];
        p->more_to_explore = level_dat_get_moretoexplore(g, room);
        p->exploration_points = points;
        p->exploration_points_collected = found;
        // The first row is open whatever the save says, so a fresh game has a level to enter.
        p->locked_level = i == 0 ? false : locked;
        // Runs before the name of a masked level is cleared below, so a chapter that begins with a
        // locked secret still shows its first character on the separator.
        if (chapter != previous_chapter) {
            if (auto* s = make<level_select_seperator>(g, p->x - 45, y, "MiniGames")) {
                s->text = p->name.empty() ? "" : p->name.substr(0, 1);
                s->reference = p->handle();
            }
        }
        previous_chapter = chapter;
        // Hides what the level is: its icon, its name and how many exploration points it has. The
        // points were already added to the hub's totals, so those do not change when the level is
        // unlocked.
        if (locked && hidden_type(type)) {
            icon = "question";
            p->name.clear();
            p->exploration_points = 0;
            p->exploration_points_collected = 0;
        }
        p->sprite_index = icon == "question"     ? g.sprites.find("spr_lvlicon_question")
                          : icon == "squid_gone" ? g.sprites.find("spr_lvlicon_squid_gone")
                                                 : level_icon(g, icon);
        // Picks a random frame, which stays because the portal's image speed is 0. The lower bound
        // of 1 covers a sprite that reports no frames.
        p->image_index = std::floor(fx_random(g, std::max(1, p->image_number())));
        // Overwritten on each match, so the last unlocked main level in table order wins. The
        // comparison depends on the numeric order of the type constants: a new type numbered up to
        // puzzle would become eligible too.
        if (!locked && type <= level_type_puzzle) candidate = p;
        // The snail is put at the portal of the room it left. Coming from the credits it goes to
        // the room after the final boss, but only if the credits ran in a nonzero mode. The
        // previous x is set along with x so that the two agree.
        if (snail && (gl.coming_from_room == room ||
                      (room == after_boss && gl.coming_from_room == credits && gl.credits_mode != 0))) {
            snail->x = p->x;
            snail->xlast = p->x;
        }
        if (room == pump && !locked && gl.save_pump_is_inverted)
            p->playsound = play_fx(g, "snd_protector_thruster", 0.5, 0.25, true);
        pos += 60;
    }
    // From here the position runs past the last portal: the loop has already added its 60, then
    // come 300 to the door and another 300 to the pedestal.
    pos += 300;
    // A game set up without the elements or the dialog files builds the line alone.
    if (auto* door = make<manual_door>(g, pos, 780, "Goal")) {
        door->image_angle = 180;
        door->image_yscale = 11;
        door->yscale = 11;
        // Any one of three opens the end door: that boss room beaten, the room after the boss
        // unlocked, or exploration mode on. It is read here only, and a change of mode rebuilds
        // the hub anyway.
        door->open = level_dat_get_beaten_on_diff(g, g.room_id("X_12_boss_P2")) >= 0 ||
                     level_dat_get_unlocked(g, after_boss) || gl.save_exploration_mode;
        end_door = door->handle();
    }
    pos += 300;
    if (auto* ped = make<dialog_file_pedestal>(g, pos, 780, "Goal")) ped->dialog_file = "finished_the_game";
    add_exploration_pints_that_are_not_in_main_levels(g, available_exploration_points, collected_exploration_points);
    // Only the furthest open main level is considered. If it has nothing more to explore, no
    // portal is highlighted, even when an earlier one has.
    if (candidate && candidate->more_to_explore) {
        candidate->main_story_highlight = true;
        levelselect_main_story_highlight = candidate->handle();
    }
}

void level_selection::end_step() {
    Game& g = game();
    if (progress_globals(g).save_exploration_mode != exploration_mode_remember) {
        // Stored before the restart is requested, so one change asks for one restart even if this
        // instance runs another end step. The restart builds the line again with the new locks.
        exploration_mode_remember = progress_globals(g).save_exploration_mode;
        g.restart_room();
    }
}

void level_selection::draw() {
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = progress_globals(g);
    const View& v = g.view();
    double off = 0;
    if (const Instance* t = first_named(g, "level_transition")) {
        // Slides the totals up as the transition blends in, slowly at first: a blend of 0.5 moves
        // them 30 px and 1 moves them 120, past the top edge, since they rest 55 px below it.
        const double b = std::clamp(field_real(*t, "blend"), 0.0, 1.0);
        off = -(b * b) * 120;
    }
    // Positions are in room coordinates, so the view's origin is added to keep the totals fixed on
    // screen.
    const double px = v.x + v.w / 2, py = v.y + 55 + off;
    d.set_font(d.default_font());
    d.set_colour(0xFFFFFF);
    d.set_alpha(1);
    d.set_halign(HAlign::right);
    d.set_valign(VAlign::middle);
    d.text(px + 200, py, format_real(collected_exploration_points) + "/" + format_real(available_exploration_points));
    const int diff = gl.save_pump_is_inverted ? collected_difficulty_points_underw : collected_difficulty_points;
    d.text(px - 200, py, format_real(diff) + "/" + format_real(available_difficulty_points));
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
    // Both pictures use the filled frame and sit 40 px to the right of their text, which is
    // right-aligned and so grows to the left.
    d.sprite_ext(g.sprites.find("spr_lvlselect_explo_pip"), 1, px + 240, py, 0.8, 0.8, 0, 0xFFFFFF, 1);
    d.sprite_ext(g.sprites.find(gl.save_pump_is_inverted ? "spr_lvlselect_pip_underw" : "spr_lvlselect_pip"), 1,
                 px - 160, py, 0.8, 0.8, 0, 0xFFFFFF, 1);
}

// ---------------------------------------------------------------- registration

void register_level_select(Game& g) {
    {
        SpriteDef s = sprite("spr_lvlicon_question", 160, 160, 80, 80);
        s.paint = paint_question;
        g.sprites.add(std::move(s));
        SpriteDef q = sprite("spr_lvlicon_squid_gone", 160, 160, 80, 80);
        q.paint = paint_squid_gone;
        g.sprites.add(std::move(q));
        // The origin (20, 24) is the centre of the painted disc, so scaling a pip keeps the disc
        // in place. Frame 0 is the hollow one and frame 1 the filled one.
        SpriteDef pip = sprite("spr_lvlselect_pip", 40, 40, 20, 24, 2);
        pip.paint = [](Canvas& c, int f) { paint_pip(c, f, false); };
        g.sprites.add(std::move(pip));
        SpriteDef wet = sprite("spr_lvlselect_pip_underw", 40, 40, 20, 24, 2);
        wet.paint = [](Canvas& c, int f) { paint_pip(c, f, true); };
        g.sprites.add(std::move(wet));
        SpriteDef ep = sprite("spr_lvlselect_explo_pip", 40, 40, 20, 20, 2);
        ep.paint = paint_explo_pip;
        g.sprites.add(std::move(ep));
        SpriteDef more = sprite("spr_lvlselect_moretoexplore", 160, 160, 80, 80);
        more.paint = paint_more;
        g.sprites.add(std::move(more));
        SpriteDef b = sprite("spr_level_select_blockage", 60, 60, 0, 0);
        b.paint = paint_blockage;
        g.sprites.add(std::move(b));
    }
    auto& k = g.kinds;
    k.add<level_select_portal>("level_select_portal");
    k.field("type", &level_select_portal::type);
    k.field("name", &level_select_portal::name);
    k.field("locked_level", &level_select_portal::locked_level);
    k.field("main_story_highlight", &level_select_portal::main_story_highlight);
    k.field("enabled", &level_select_portal::enabled);
    k.field("active", &level_select_portal::active);
    k.field("hoverover", &level_select_portal::hoverover);
    k.field("showx", &level_select_portal::showx);
    k.field("showy", &level_select_portal::showy);
    k.field("scalevar", &level_select_portal::scalevar);
    k.field("time", &level_select_portal::time);
    k.field("inview", &level_select_portal::inview);
    k.add<level_select_seperator>("level_select_seperator");
    k.field("text", &level_select_seperator::text);
    k.field("showx", &level_select_seperator::showx);
    k.add<level_select_blockage>("level_select_blockage");
    k.field("lvl_beaten", &level_select_blockage::lvl_beaten);
    k.field("accept_exploration_mode", &level_select_blockage::accept_exploration_mode);
    k.add<level_selection>("level_selection");
    k.field("collected_difficulty_points", &level_selection::collected_difficulty_points);
    k.field("collected_difficulty_points_underw", &level_selection::collected_difficulty_points_underw);
    k.field("available_difficulty_points", &level_selection::available_difficulty_points);
    k.field("collected_exploration_points", &level_selection::collected_exploration_points);
    k.field("available_exploration_points", &level_selection::available_exploration_points);
    k.field("exploration_mode_remember", &level_selection::exploration_mode_remember);
    // The kind is looked up now, so the player must be registered before this function runs;
    // otherwise no collision is set up and portals cannot be chosen by touch.
    if (KindId pk = k.id_of<player>(); pk != no_kind)
        k.on_collision(k.id_of<level_select_portal>(), pk,
                       [](Instance& a, Instance& p) { static_cast<level_select_portal&>(a).touch(p); });
}

}  // namespace vk
