// The in-level notes: the typed notes and the mechanism of the branching notes.
#include "voice/notes.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "loca/loca.hpp"
#include "loca/utf8.hpp"
#include "player/player.hpp"
#include "player/player_fx.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "styling/levelstyler.hpp"

namespace vk {

namespace {

// Measured from the note's origin, whereas the picture fades around a point offset from it.
constexpr double open_range = 80;

uint32_t mix_white(uint32_t c) {
    uint32_t out = 0;
    // Averages each of the three bytes with 255, so the byte order does not matter: 0x00 becomes
    // 0x7F and 0xFF stays.
    for (int s = 0; s < 24; s += 8) out |= ((((c >> s) & 0xFF) + 255) / 2) << s;
    return out;
}

uint32_t outline_colour(Game& g) {
    const levelstyler* s = find_levelstyler(g);
    return s ? s->col_wall_outline : 0xFFFFFF;
}

bool snail_within(Game& g, const Instance& i, double range) {
    const player* p = find_player(g);
    // Without a player the answer is false, and an open note runs back.
    return p && std::hypot(p->x - i.x, p->y - i.y) <= range;
}

void tick(Game& g, double gain, double pitch) { play_fx(g, "snd_text_typing", gain, pitch); }

// Code points of a UTF-8 text, each as its bytes.
std::vector<std::string> code_points(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length. A stray continuation byte counts as one, so the loop
        // still advances.
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        // A sequence cut off at the end of the string yields the bytes that are left.
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

void draw_note_text(Game& g, double cy, const std::string& header, const std::string& body, uint32_t col) {
    loca_use_font(g);
    loca_set_colour(g, col);
    loca_set_alpha(g, 1);
    loca_set_halign(g, HAlign::left);
    loca_set_valign(g, VAlign::middle);
    arab_draw_text_ext_transformed(g, 200, cy, body, 30, 1200, 1, 1, 0);
    // Font, line spacing and width must match the drawing above, or the header would miss the
    // body's top edge. With cy 540 and a height of 200 it ends at 540 - 100 - 50 = 390.
    const double h = arab_string_height_ext(g, body, 30, 1200);
    loca_set_valign(g, VAlign::bottom);
    arab_draw_text_ext_transformed(g, 200, cy - h / 2 - 50, header, 30, 2000, 1, 1, 0);
    // Leaves the alignment at top for whatever draws next.
    loca_set_valign(g, VAlign::top);
}

}  // namespace

std::string note_prepare_text(const std::string& text) {
    std::string out;
    // Line-break marks, the curly apostrophe and the ellipsis character are replaced; other
    // characters pass through.
    for (const std::string& cp : code_points(text)) {
        if (cp == "#") out += "\n";
        else if (cp == "\xE2\x80\x99") out += "'";
        else if (cp == "\xE2\x80\xA6") out += "...";
        else out += cp;
    }
    return out;
}

std::string note_visible_text(const std::string& text, double fraction) {
    const auto cps = code_points(text);
    // Rounds to the nearest count, halves upwards: 10 code points at 0.25 show 3.
    const auto n = static_cast<size_t>(std::lround(static_cast<double>(cps.size()) * std::clamp(fraction, 0.0, 1.0)));
    std::string cut;
    for (size_t i = 0; i < n && i < cps.size(); ++i) cut += cps[i];
    // Cut first, replaced afterwards, so an ellipsis counts as one character and its three dots
    // appear together.
    return note_prepare_text(cut);
}

double note_picture_alpha(const Instance& note, double range) {
    const player* p = find_player(note.game());
    if (!p || range <= 0) return 0;
    // Full at the offset point, falling evenly to 0 at range: at distance 50 of 200 it is 0.75.
    // The test above keeps a range of 0 out of the division.
    return std::clamp((range - std::hypot(note.x + 30 - p->x, note.y + 90 - p->y)) / range, 0.0, 1.0);
}

// ---------------------------------------------------------------- secret_file_parent

secret_file_parent::secret_file_parent() { depth = 20; }

void secret_file_parent::create() { sprite_index = game().sprites.find("spr_secret_file"); }

void secret_file_parent::step() {
    Game& g = game();
    alpha = note_picture_alpha(*this, vision_range);
    colour = outline_colour(g);
    show_text_timer -= 1;
    // Refilled while the snail is near, so the text stays for nine more steps after it leaves.
    if (snail_within(g, *this, open_range)) show_text_timer = 10;
    if (show_text_timer > 0) {
        if (brrrt_percentage < 1) {
            // About 100 steps to type the text in, about 20 to take it back. The ticks stop when
            // the fraction reaches its end.
            brrrt_percentage = std::min(1.0, brrrt_percentage + 0.01);
            tick(g, 0.1, 7);
        }
    } else if (brrrt_percentage > 0) {
        brrrt_percentage = std::max(0.0, brrrt_percentage - 0.05);
        tick(g, 0.1, 2);
    }
}

void secret_file_parent::draw() {
    if (sprite_index != no_sprite && alpha > 0)
        game().draw().sprite_ext(sprite_index, 0, x, y, 1, 1, 0, colour, alpha);
}

void secret_file_parent::draw_gui() {
    if (brrrt_percentage <= 0) return;
    Game& g = game();
    Draw& d = g.draw();
    d.set_colour(0);
    d.set_alpha(0.5 * brrrt_percentage);
    d.rectangle(0, 0, 1920, 1080, false);
    d.set_alpha(1);
    draw_note_text(g, 575, note_prepare_text(text_date), note_visible_text(text, brrrt_percentage), colour);
}

// ---------------------------------------------------------------- secret_file_reworked

secret_file_reworked::secret_file_reworked() { depth = 20; }

void secret_file_reworked::create() { sprite_index = game().sprites.find("spr_secret_file"); }

bool secret_file_reworked::being_read() const {
    const player* p = find_player(game());
    // reading_file holds the id of the note being read, or -1 for none.
    return p && p->reading_file == static_cast<double>(id());
}

bool secret_file_reworked::visited(int node) const {
    return std::find(li_visited_menus.begin(), li_visited_menus.end(), node) != li_visited_menus.end();
}

void secret_file_reworked::secret_file_option(const std::string& label, int target) {
    li_player_options.emplace_back(label, target);
}
void secret_file_reworked::secret_file_option_once(const std::string& label, int target) {
    // Tested when the list is built, so a visit shows its effect at the next rebuild.
    if (!visited(target)) li_player_options.emplace_back(label, target);
}
void secret_file_reworked::secret_file_option_exit() { li_player_options.emplace_back("Exit", -1); }

void secret_file_reworked::user(int n) {
    if (n == 0) build_node();
}

void secret_file_reworked::close() {
    if (player* p = find_player(game()); p && p->reading_file == static_cast<double>(id())) p->reading_file = -1;
    // The press that chose Exit does not make the snail jump as well.
    game().state<Globals>().inputaction_jump.MakeInvalidTillReleased();
    // Keeps the note from reopening at once. Near the note, step() adds back what it subtracts, so
    // the count runs down only after the snail has moved away.
    close_file_cooldown = 60;
    selected_option = 0;
    file_area = 0;
    // The next reading offers the once options again.
    li_visited_menus.clear();
}

void secret_file_reworked::clean_up() {
    // A claim left behind by a destroyed note would block the others, which can take reading_file
    // only while it is -1.
    if (player* p = find_player(game()); p && p->reading_file == static_cast<double>(id())) p->reading_file = -1;
}

void secret_file_reworked::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    player* p = find_player(g);
    alpha = note_picture_alpha(*this, vision_range);
    colour = outline_colour(g);
    // 2. Near: open, or hold the cooldown still while it runs.
    show_text_timer -= 1;
    if (snail_within(g, *this, open_range)) {
        // One step's worth: the next step takes it away again unless the snail is still near.
        if (close_file_cooldown <= 0) show_text_timer = 1;
        else close_file_cooldown += 1;
    }
    // 3. Typing in or running back.
    if (show_text_timer > 0 && close_file_cooldown <= 0) {
        if (brrrt_percentage < 1) {
            brrrt_percentage = std::min(1.0, brrrt_percentage + brrrt_up_speed);
            tick(g, 0.1, 7);
        }
        // Reading starts once the text is complete and no other note is being read.
        if (brrrt_percentage >= 1 && p && p->reading_file == -1) p->reading_file = static_cast<double>(id());
    } else if (brrrt_percentage > 0 && !being_read()) {
        brrrt_percentage = std::max(0.0, brrrt_percentage - brrrt_down_speed);
        tick(g, 0.1, 2);
    }
    // 4. The node's texts and options.
    const bool reading = being_read();
    if (reading || brrrt_percentage > 0) {
        // The builders append, so without this the options would pile up step by step.
        li_player_options.clear();
        user(0);
    }
    // 5. Choosing.
    if (reading) {
        if (vk::persistent* c = controller(g)) c->sample_gameplay_menu_dead_zones();
        // No null test is needed: being_read() is true only with a player. Clearing both speeds in
        // every step holds the snail in place.
        p->hspeed = 0;
        p->vspeed = 0;
        const int count = static_cast<int>(li_player_options.size());
        if (gl.input_jump_pressed) {
            play_fx(g, "snd_text_typing", 0.3, 1.2);
            // The clamp guards against a selection beyond a shorter list; an empty list acts like
            // Exit.
            const int target = count > 0 ? li_player_options[static_cast<size_t>(std::clamp(selected_option, 0, count - 1))].second : -1;
            if (target != -1) {
                file_area = target;
                selected_option = 0;
                // The new page is typed from the start. The note remains claimed meanwhile, so a
                // choice can be made before the typing ends.
                brrrt_percentage = 0;
                if (!visited(target)) li_visited_menus.push_back(target);
            } else {
                close();
            }
        } else if (gl.input_x_pressed != 0) {
            play_fx(g, "snd_text_typing", 0.2, 1);
            selected_option += gl.input_x_pressed;
            // Wraps both ways. A negative % stays negative in C++, hence the added count: with 3
            // options, -1 becomes 2.
            selected_option = count > 0 ? ((selected_option % count) + count) % count : 0;
        }
    }
    close_file_cooldown -= 1;
}

void secret_file_reworked::draw() {
    if (sprite_index != no_sprite && alpha > 0)
        game().draw().sprite_ext(sprite_index, 0, x, y, 1, 1, 0, colour, alpha);
}

void secret_file_reworked::draw_gui() {
    time += 1;
    const bool reading = being_read();
    if (!reading && brrrt_percentage <= 0) return;
    Game& g = game();
    Draw& d = g.draw();
    d.set_colour(0);
    // Constant while reading, so the background does not flash when a new page restarts the typing
    // at 0.
    d.set_alpha(reading ? 0.75 : 0.75 * brrrt_percentage);
    d.rectangle(0, 0, 1920, 1080, false);
    d.set_alpha(1);
    const std::string body = note_visible_text(text, brrrt_percentage);
    draw_note_text(g, 540, note_visible_text(text_title, brrrt_percentage), body, colour);
    loca_use_font(g);
    const double h = arab_string_height_ext(g, body, 30, 1200);
    // The row of options moves down with the typed body: at a height of 200 it lies at 540 + 100 +
    // 75 = 715.
    const double oy = 540 + h / 2 + 75;
    double ox = 200;
    loca_set_colour(g, mix_white(colour));
    loca_set_valign(g, VAlign::middle);
    for (size_t i = 0; i < li_player_options.size(); ++i) {
        const std::string label = note_visible_text(li_player_options[i].first, brrrt_percentage);
        loca_draw_text_plain(g, ox, oy, label);
        const double w = loca_string_width(g, label);
        // Skips the underline while the label is too narrow for it; the right edge would otherwise
        // fall left of the start.
        if (static_cast<int>(i) == selected_option && w > 5) {
            d.set_colour(mix_white(colour));
            // Pulses between 0.6 and 1.
            d.set_alpha(0.8 + 0.2 * std::sin(time * 0.1));
            d.rectangle(ox, oy + 20, ox + w - 5, oy + 23, false);
            d.set_alpha(1);
        }
        ox += w + 50;
    }
    loca_set_valign(g, VAlign::top);
}

}  // namespace vk
