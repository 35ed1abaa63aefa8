/*
 * Shows one save slot on the start screen and lets the player delete it by holding. user(0) loads
 * the slot's save into counters and a percentage, so saveslot_nr has to be set before it; from
 * then on step moves the card and runs the deletion charge, and draw paints from the same fields.
 * The global active_save_slot decides which card is lifted, drawn bright and open to deletion.
 * Loading borrows that global and puts it back, because the save functions work on the slot it
 * names.
 */
#include "frontend/save_slot_card.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/level_table.hpp"
#include "core/save_game.hpp"
#include "core/save_slots.hpp"
#include "core/services.hpp"
#include "core/speedrun.hpp"
#include "frontend/frontend_fonts.hpp"
#include "frontend/frontend_palette.hpp"
#include "frontend/start_screen.hpp"
#include "player/player_fx.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {
double share_of(double a, double b) { return b > 0 ? a / b : 0; }
}  // namespace

// The weights add up to 1, so a full save gives 1. With everything but difficulty_underw complete
// the share is 0.95.
double completion_share(const CompletionCounts& c) {
    return 0.32 * share_of(c.difficulty_collected, c.difficulty_available) +
           0.32 * share_of(c.exploration_collected, c.exploration_available) +
           0.31 * share_of(c.levels_discovered, c.levels_total) +
           0.05 * share_of(c.difficulty_underw, c.difficulty_available);
}

// Rounds up as far as the half and down above it, so a share from 0.005 on shows at least 1 and
// 100 is kept for a finished save: 0.006 gives 1, 0.491 gives 50, 0.999 gives 99.
int completion_percentage(double c) {
    if (c < 0.005) return 0;
    // A hair of rounding error must not push a share like 0.506 past its whole percent.
    const double p = std::round(c * 100 * 1e9) / 1e9;
    if (c > 0.5) return static_cast<int>(std::floor(p));
    return static_cast<int>(std::ceil(p));
}

void start_screen_save_slot::create() {
    // Runs at gain 0 until deletion_frame turns it up, so charging needs no sound start of its
    // own; clean_up has to stop it.
    charge_sound = play_fx(game(), "snd_slot_charge", 0, 0.5, true);
}

void start_screen_save_slot::user(int n) {
    if (n == 0) load_card();
}

// Fills the card from its save; without one the card stays empty. The counters are added to, not
// set, so a second call on the same card would count everything twice.
void start_screen_save_slot::load_card() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    x = xstart = xtarget = 100 + (saveslot_nr - 1) * 610;
    y = ystart = ytarget = 400;
    const int active = gl.active_save_slot;
    // save_game_exists and load_game go by this global, so it names this slot until they are done,
    // and both ways out restore it. The save_ globals keep this slot's data afterwards.
    gl.active_save_slot = saveslot_nr;
    if (!save_game_exists(g)) {
        gl.active_save_slot = active;
        return;
    }
    load_game(g);
    gl.active_save_slot = active;
    const bool timers = gl.setting_speedrun_timer_game || gl.setting_speedrun_timer_chapter || gl.setting_speedrun_timer_level;
    // At speed 1 the charge of 0.005 a step takes 200 steps, at speed 3 it takes 67. The faster
    // one needs a timer setting that is on and a game time of at most 3600.
    deletion_speed = timers && gl.save_speedrun_timer_game <= 3600 ? 3 : 1;
    deaths = gl.save_deaths;
    playtime = gl.save_speedrun_timer_game;
    playtime_string = return_timer_string(playtime);
    slot_is_filled = true;

    LevelTable& t = level_table(g);
    const auto& collected = gl.save_collected_exploration_points;
    for (size_t row = 0; row < t.rows(); ++row) {
        const RoomId room = t.li_lvldat_ids[row];
        ttotal_levels += 1;
        if (level_dat_get_unlocked(g, room)) ttotal_levels_discovered += 1;
        const int type = level_dat_get_type(g, room);
        // Levels of types 2 and 5 carry four difficulty points. One is added to the stored value,
        // so 3 counts as all four and -1 as none.
        if (type == 2 || type == 5) {
            available_difficulty_points += 4;
            collected_difficulty_points += level_dat_get_beaten_on_diff(g, room) + 1;
            collected_difficulty_points_underw += level_dat_get_beaten_on_diff_underw(g, room) + 1;
        }
        for (const std::string& p : level_dat_get_exploration_points(g, room)) {
            available_exploration_points += 1;
            if (std::find(collected.begin(), collected.end(), p) != collected.end()) collected_exploration_points += 1;
        }
    }
    // The three exploration points that lie outside the level table's rooms.
    available_exploration_points += 3;
    // Found ones are the collected names that no row lists.
    int outside = 0;
    for (const std::string& p : collected) {
        bool in_table = false;
        for (size_t row = 0; row < t.rows() && !in_table; ++row)
            for (const std::string& q : t.li_lvldat_exploration_points[row]) in_table = in_table || q == p;
        if (!in_table) outside += 1;
    }
    // The cap keeps the exploration share from passing 1 when a save holds more unlisted names:
    // five of them count as 3.
    collected_exploration_points += std::min(outside, 3);

    CompletionCounts c;
    c.difficulty_collected = collected_difficulty_points;
    c.difficulty_available = available_difficulty_points;
    c.difficulty_underw = collected_difficulty_points_underw;
    c.exploration_collected = collected_exploration_points;
    c.exploration_available = available_exploration_points;
    c.levels_discovered = ttotal_levels_discovered;
    c.levels_total = ttotal_levels;
    percentage_completed = completion_percentage(completion_share(c));
}

void start_screen_save_slot::step() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    time += 1;
    // Before a choice the card covers a quarter of the remaining way per step: from 400 towards
    // 100 it goes to 325 first.
    if (selected_state == 0) {
        xtarget = 100 + (saveslot_nr - 1) * 610;
        ytarget = gl.active_save_slot == saveslot_nr ? 100 : 250;
        x += (xtarget - x) / 4;
        y += (ytarget - y) / 4;
    } else if (selected_state == -1) {
        ytarget += 30;
        x += (xtarget - x) / 10;
        y += (ytarget - y) / 10;
    } else {
        const double t = selected_time;
        // The target moves sideways only after the lower arms have closed, towards the middle
        // slot's 710 by at most 25 per step. The clamp lets it land on 710 without overshoot.
        if (grip_arm_bot >= 1) xtarget += std::clamp(710 - xtarget, -25.0, 25.0);
        // The sway keeps full strength up to t 220 and fades out by 260. From 175 on the squared
        // term takes over and drops the card: at 275 it adds 3000.
        ytarget = 180 + 190 * std::sin(t / 15) * std::clamp(5 * (260 - t) / 200, 0.0, 1.0) +
                  0.3 * std::pow(std::max(0.0, t - 175), 2);
        x += (xtarget - x) * 0.03;
        y += (ytarget - y) * 0.05;
        garbage_can_alpha *= 0.9;
        selected_time += 1;
        grip_arm_top = std::min(1.0, grip_arm_top + 0.025);
        if (grip_arm_top >= 0.4) grip_arm_bot = std::min(1.0, grip_arm_bot + 0.025);
        if (selected_time == 200) {
            g.each<VRK_letter>([](VRK_letter& l) { l.active = true; });
            g.each<draw_logo_for_check>([](draw_logo_for_check& l) { l.active = true; });
        }
    }
    // Turns a held touch into a single edge. deletion_frame sets the second flag when it uses the
    // edge, and that flag blocks a new one until the touch is released.
    if (bTouchStartDelete && !bTouchStartDeleteOnce && !bTouchStartDeleteOnceFlg) bTouchStartDeleteOnce = true;
    if (!bTouchStartDelete) bTouchStartDeleteOnceFlg = false;
    deletion_frame();
}

void start_screen_save_slot::deletion_frame() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    const bool mine = gl.active_save_slot == saveslot_nr && slot_is_filled && selected_state == 0;
    const bool touch_edge = bTouchStartDeleteOnce && !bTouchStartDeleteOnceFlg;
    if (mine && (gl.input_down_pressed || touch_edge)) {
        play_fx(g, "snd_click", 0.6, 1.8 + g.fx_rng.random(0.4));
        // A short tap still charges for a moment: at speed 1 the timer holds for 29 steps and
        // brings an empty charge to 0.145.
        min_delete_timer = 30;
        bTouchStartDeleteOnce = false;
        bTouchStartDeleteOnceFlg = true;
    }
    min_delete_timer -= deletion_speed;
    // Past a quarter the player has to keep holding; a leftover timer no longer charges.
    if (deletion_progress > 0.25) min_delete_timer = 0;
    if (mine && (gl.input_down || min_delete_timer > 0 || bTouchStartDelete)) {
        deletion_progress += 0.005 * deletion_speed;
        g.each<start_screen>([this](start_screen& s) { s.rumble = std::max(s.rumble, deletion_progress); });
    } else {
        deletion_progress = std::max(0.0, deletion_progress - 0.01);
    }
    // A whole number of steps reaches 1 exactly; the tolerance keeps the sum's rounding from costing a frame.
    if (deletion_progress >= 1 - 1e-9) {
        // The charge grows only for the active slot, so both save calls here act on this card's
        // slot. With slot_is_filled false, a button still held cannot start charging again.
        slot_is_filled = false;
        deletion_progress = 0;
        save_game_archive(g);
        load_empty_game(g);
        play_fx(g, "snd_jump", 0.2, 0.75);
        play_fx(g, "snd_jump", 1, 1);
        play_fx(g, "snd_slot_teleport", 0.15, 1.5);
        flash_deletion = 1;
    }
    if (charge_sound >= 0) {
        // Volume is full at a third of the charge, while pitch climbs from 0.5 to 1 over the whole
        // of it. At zero charge the loop is silent again.
        audio_sound_gain_fx(g, charge_sound, std::min(3 * deletion_progress, 1.0) * 0.5, 0);
        audio_sound_pitch(g, charge_sound, (1 + deletion_progress) * 0.5);
    }
}

void start_screen_save_slot::clean_up() {
    // A negative handle means no sound, and resetting it keeps a second clean_up from stopping
    // anything. There may be no audio device.
    if (charge_sound >= 0)
        if (AudioDevice* d = game().sounds().device()) d->stop(charge_sound);
    charge_sound = -1;
    bTouchStartDelete = bTouchStartDeleteOnce = bTouchStartDeleteOnceFlg = false;
}

void start_screen_save_slot::draw() {
    // The flash fades by drawn frames, as a cosmetic value; play state is not touched here.
    flash_deletion *= 0.95;
    draw_card();
}

void start_screen_save_slot::draw_card() {
    Game& g = game();
    Draw& d = g.draw();
    const Globals& gl = g.state<Globals>();
    const FrontendPalette pal = frontend_palette(g);
    const bool active = gl.active_save_slot == saveslot_nr;
    const uint32_t card = active ? 0xffffff : hex(0x404040);
    d.set_font(d.default_font());
    d.set_alpha(1);
    d.set_colour(card);
    d.roundrect_ext(x, y, x + bgWidth, y + bgHeight, 28, 28, false);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    const uint32_t ink = active ? hex(0x202020) : hex(0xa0a0a0);
    if (slot_is_filled) {
        d.set_colour(ink);
        d.text_transformed(x + 250, y + 43, std::to_string(percentage_completed) + "%", 2, 2, 0);
        // The snail icon: a shell filled from the bottom up to the completion share, under its outline.
        const uint32_t fill = active ? darken(pal.col_snail, 0.3) : darken(hex(0x404040), 0.3);
        const double cx = x + 250, cy = y + 275, rad = 35 * 3;
        d.set_colour(active ? hex(0xe8e8e8) : hex(0x505050));
        d.circle(cx, cy, rad, false);
        // At 50 percent the fill line lies at the circle's centre. Strips of 3 units are stacked
        // up to it from the bottom, each as wide as the circle at its lower edge, and the last one
        // is cut off at the line.
        const double top = cy + rad - 2 * rad * percentage_completed / 100.0;
        d.set_colour(fill);
        for (double yy = cy + rad; yy > top; yy -= 3) {
            const double hw = std::sqrt(std::max(0.0, rad * rad - (yy - cy) * (yy - cy)));
            d.rectangle(cx - hw, std::max(top, yy - 3), cx + hw, yy, false);
        }
        d.set_colour(ink);
        for (int k = 0; k < 3; ++k) d.circle(cx, cy, rad - k * 32, true);
        d.rectangle(cx - rad - 40, cy + rad - 12, cx + rad + 50, cy + rad + 6, false);
        d.circle(cx + rad + 30, cy + rad - 40, 14, false);
        d.text(x + 250, y + 460, playtime_string);
        const bool underw = collected_difficulty_points_underw > 0;
        struct Column { double cx; int got; int of; const char* icon; };
        // The outer columns move apart to make room for the middle one, which appears with the
        // first underw point.
        Column cols[3] = {{underw ? x + 110 : x + 135, collected_difficulty_points, available_difficulty_points, "D"},
                          {x + 250, collected_difficulty_points_underw, available_difficulty_points, "W"},
                          {underw ? x + 390 : x + 365, collected_exploration_points, available_exploration_points, "E"}};
        for (int k = 0; k < 3; ++k) {
            if (k == 1 && !underw) continue;
            const Column& c = cols[k];
            const double cy0 = y + 560;
            d.set_colour(k == 1 ? hex(0x3080d0) : (k == 0 ? hex(0xd04040) : hex(0x40a040)));
            d.circle(c.cx, cy0, 18, false);
            d.set_colour(0xffffff);
            d.text_transformed(c.cx, cy0, c.icon, 0.7, 0.7, 0);
            d.set_colour(ink);
            d.text_transformed(c.cx, cy0 + 40, std::to_string(c.got), 0.8, 0.8, 0);
            d.rectangle(c.cx - 44, cy0 + 71, c.cx + 44, cy0 + 73, false);
            d.text_transformed(c.cx, cy0 + 80 + 12, std::to_string(c.of), 0.8, 0.8, 0);
        }
    } else {
        const double s = active ? 1 + 0.1 * std::sin(static_cast<double>(time) / 20) : 1;
        d.set_colour(ink);
        d.rectangle(x + 250 - 70 * s, y + 355 - 14 * s, x + 250 + 70 * s, y + 355 + 14 * s, false);
        d.rectangle(x + 250 - 14 * s, y + 355 - 70 * s, x + 250 + 14 * s, y + 355 + 70 * s, false);
        if (active) {
            const FontId f = services(g).font_aiTalk(g);
            d.set_font(f == no_font ? d.default_font() : f);
            d.set_alpha(garbage_can_alpha);
            d.set_colour(0xffffff);
            const std::string text = frontend_text(g, "menu_new-game", "New game");
            d.text(x + 250, y + 790, text);
            d.set_alpha(1);
            d.set_font(d.default_font());
        }
    }
    if (deletion_progress > 0) {
        // At a charge of 0.5 the cover reaches 355 units down from the card's top, the lowest 35.5
        // of them in the trap colour.
        const double h = 710 * deletion_progress;
        d.set_colour(0x000000);
        d.rectangle(x, y, x + bgWidth, y + h, false);
        d.set_colour(pal.col_traps);
        d.rectangle(x, y + std::max(0.0, h - 710 * 0.05), x + bgWidth, y + h, false);
    }
    if (active && slot_is_filled) {
        const bool deleting = gl.input_down || bTouchStartDelete;
        // The sine's argument grows from about 6.7 to 73 as the charge fills, so the bin throbs
        // faster and faster.
        const double s = deleting ? 1 + 0.1 * std::sin(std::pow(1.1, 20 + 25 * deletion_progress)) : 0.75;
        d.set_alpha(garbage_can_alpha);
        d.set_colour(deleting ? pal.col_traps : 0xffffff);
        const double bx = x + 150, by = y + 820;
        d.rectangle(bx - 30 * s, by - 30 * s, bx + 30 * s, by + 40 * s, false);
        d.rectangle(bx - 40 * s, by - 42 * s, bx + 40 * s, by - 34 * s, false);
        // Beside the bin, within the card, the way this player deletes.
        const char* key = frontend_touch_wording(g) ? "start_slot_delete_touch" : "start_slot_delete_desktop";
        frontend_text_in_box(g, frontend_loca(g, key), bx + 190, by, 260, 60, 0.7, 0xffffff, garbage_can_alpha);
        d.set_font(d.default_font());
        d.set_halign(HAlign::center);
        d.set_valign(VAlign::middle);
        d.set_alpha(1);
    }
    if (flash_deletion > 0.01) {
        d.set_alpha(flash_deletion);
        d.set_colour(0xffffff);
        d.rectangle(x, y, x + bgWidth, y + bgHeight, false);
        d.set_alpha(1);
    }
    d.set_colour(0xffffff);
    auto arms = [&](double yy, double grip) {
        // At grip 0 the arms wait 1510 units out on both sides; at 1 the claws meet the card's
        // edges.
        const double off = 1510 * (1 - grip);
        d.rectangle(x - off - 120, yy - 12, x - off + 10, yy + 12, false);
        d.rectangle(x - off, yy - 30, x - off + 24, yy + 30, false);
        d.rectangle(x + bgWidth + off - 10, yy - 12, x + bgWidth + off + 120, yy + 12, false);
        d.rectangle(x + bgWidth + off - 24, yy - 30, x + bgWidth + off, yy + 30, false);
    };
    if (grip_arm_top > 0) arms(y + 100, grip_arm_top);
    if (grip_arm_bot > 0) arms(y + 610, grip_arm_bot);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

void register_save_slot_cards(Game& g) { g.kinds.add<start_screen_save_slot>("start_screen_save_slot"); }

}  // namespace vk
