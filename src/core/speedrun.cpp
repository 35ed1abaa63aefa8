/*
 * Measures the real length of each frame, adds it to the game, chapter and level timers in
 * Globals, and formats and draws them. The measurement is cached per frame, so the fade adjustment
 * and the advance that follows it work with the same number and their real-time parts cancel out.
 * The drawing takes its rows from speedrun_timer_rows, and keeps its alpha and the drawn widths in
 * the persistent controller, without which nothing is drawn.
 */
#include "core/speedrun.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "input/touch_controls.hpp"
#include "runtime/draw.hpp"

namespace vk {

namespace {

constexpr uint32_t white = 0xFFFFFF;
// Texts stop growing at a billion hours; a damaged save cannot make them absurdly long.
constexpr double longest_time_s = 3.6e12;

// The clock reading of the last measured frame.
struct SpeedrunClock {
    // -1 means that no frame has been measured yet.
    int64_t frame = -1;
    int64_t last_us = 0;
    double seconds = 0;
};

// Runs before any conversion to an integer, because casting a NaN or an infinity would be
// undefined. Infinity becomes 0, not the upper limit.
double clean_time(double t) {
    if (!std::isfinite(t) || t < 0) return 0;
    return std::min(t, longest_time_s);
}

// Pads to two digits but never cuts a longer number; 24 bytes hold any 64-bit value with its sign.
std::string two_digits(int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

// Draws with the packaged default font, left and bottom aligned, and puts the drawing state back.
struct TimerFont {
    Draw& d;
    FontId font;
    HAlign h;
    VAlign v;
    // The old state is read in the initialiser list, before the body changes it.
    explicit TimerFont(Draw& draw) : d(draw), font(draw.font()), h(draw.halign()), v(draw.valign()) {
        d.set_font(d.default_font());
        d.set_halign(HAlign::left);
        d.set_valign(VAlign::bottom);
    }
    ~TimerFont() {
        d.set_font(font);
        d.set_halign(h);
        d.set_valign(v);
        // Alpha goes to 1 whatever it was before, and the colour stays as last set, so later
        // drawing has to set its own.
        d.set_alpha(1);
    }
    // A copy would restore the state a second time, at the end of its own life.
    TimerFont(const TimerFont&) = delete;
    TimerFont& operator=(const TimerFont&) = delete;
};

double timer_value(const Globals& gl, SpeedrunTimer t) {
    switch (t) {
    case SpeedrunTimer::game: return gl.save_speedrun_timer_game;
    case SpeedrunTimer::chapter: return gl.save_speedrun_timer_chapter;
    case SpeedrunTimer::level: return gl.save_speedrun_timer_level;
    }
    return 0;
}

void add_to_timers(Globals& gl, double dt) {
    gl.save_speedrun_timer_game += dt;
    gl.save_speedrun_timer_chapter += dt;
    gl.save_speedrun_timer_level += dt;
}

}  // namespace

std::string return_timer_string(double seconds) {
    double t = clean_time(seconds);
    // Each unit is taken from what the larger ones leave. For 3725.5: h = 1, 125.5 seconds remain,
    // m = 2, s = 5, which reads "1:02:05".
    auto h = static_cast<int64_t>(std::floor(t / 3600));
    auto m = static_cast<int64_t>(std::floor((t - 3600.0 * static_cast<double>(h)) / 60));
    auto s = static_cast<int64_t>(std::floor(t - 3600.0 * static_cast<double>(h) - 60.0 * static_cast<double>(m)));
    if (t >= 3600) return std::to_string(h) + ":" + two_digits(m) + ":" + two_digits(s);
    return two_digits(m) + ":" + two_digits(s);
}

std::string return_timer_string_ms(double seconds) {
    double t = clean_time(seconds);
    // The small lift keeps hundredths that a binary fraction stores just below (3599.99) whole.
    auto c = static_cast<int64_t>(std::floor((t - std::floor(t)) * 100 + 1e-6));
    // The lift can push a fraction such as 0.999999995 to 100, which would print three digits; the
    // clamp keeps it at 99.
    return "." + two_digits(std::clamp<int64_t>(c, 0, 99));
}

double speedrun_real_frame_seconds(Game& g) {
    SpeedrunClock& c = g.state<SpeedrunClock>();
    const int64_t frame = g.frame_number();
    // A second clock reading in the same frame would measure almost nothing and move the start of
    // the next interval.
    if (c.frame == frame) return c.seconds;
    const double nominal = 1.0 / g.frame_rate();
    if (!g.backend.clock) {
        c.frame = frame;
        c.seconds = nominal;
        return nominal;
    }
    int64_t now = g.backend.clock->now_us();
    // Only a directly preceding measurement gives the length of one frame. After frame 100, frame
    // 101 uses the clock difference, while frame 105 would count five frames at once and takes the
    // nominal period. The test for c.frame >= 0 keeps frame 0 from taking the initial -1 as its
    // predecessor. A clock that steps back gives 0.
    if (c.frame >= 0 && c.frame == frame - 1) c.seconds = std::max<int64_t>(0, now - c.last_us) / 1e6;
    else c.seconds = nominal;
    c.frame = frame;
    c.last_us = now;
    return c.seconds;
}

double draw_timer(Game& g, double x, double y, double seconds, double size, double alpha, uint32_t colour) {
    Draw& d = g.draw();
    // Has to come before the width and height calls, which measure in the current font.
    TimerFont font(d);
    const std::string a = return_timer_string(seconds), b = return_timer_string_ms(seconds);
    double wa = d.string_width(a) * size;
    double h = d.string_height(a) * size;
    double w = wa + d.string_width(b) * size * 0.7;
    d.set_colour(0);
    d.set_alpha(0.8 * alpha);
    d.rectangle(0, y - h - 9, x + w + 7, y + 6, false);
    d.set_colour(colour);
    d.set_alpha(alpha);
    d.text_transformed(x, y, a, size, size, 0);
    d.text_transformed(x + wa, y, b, 0.7 * size, 0.7 * size, 0);
    return w;
}

void speedrun_advance(Game& g) {
    Globals& gl = g.state<Globals>();
    double dt = speedrun_real_frame_seconds(g);
    if (gl.save_speedrun_timer_game > 0) {
        add_to_timers(gl, dt);
        return;
    }
    const Instance* pl = first_named(g, "player");
    // The first frame of movement is itself counted; once the game timer is above 0, the branch
    // above takes over and the player may stand still.
    if (pl && pl->hspeed != 0) add_to_timers(gl, dt);
}

void speedrun_transition_adjust(Game& g, const level_transition& t) {
    Globals& gl = g.state<Globals>();
    if (!(gl.save_speedrun_timer_game > 0)) return;
    // At 60 frames per second and a real frame of 0.020 s the change is 0.0167 - 0.020 = -0.0033;
    // speedrun_advance then adds 0.020, which leaves 0.0167.
    double change = 1.0 / g.frame_rate() - speedrun_real_frame_seconds(g);
    for (double* v : {&gl.save_speedrun_timer_game, &gl.save_speedrun_timer_chapter, &gl.save_speedrun_timer_level})
        *v = std::max(0.0, *v + change);
    const RoomDef* target = g.room_def(t.target_room);
    if (target && target->name == "EndGameCredits") {
        gl.save_speedrun_timer_game = t.sr_game;
        gl.save_speedrun_timer_chapter = t.sr_chapter;
        gl.save_speedrun_timer_level = t.sr_level;
    }
}

double speedrun_rows_top(Game& g) {
    const Globals& gl = g.state<Globals>();
    double y = in_room(g, "EndGameCredits") ? 42 : 20;
    double menu_key_h = 0;
    // Without a KeyMap, or with its edges the wrong way round, the key's height counts as 0.
    if (const KeyMap* k = g.first<KeyMap>()) menu_key_h = std::max(0.0, k->menuKeyY2 - k->menuKeyY1);
    return y + (menu_key_h + 20) * gl.ScreenAndGuiRate.Y;
}

std::vector<SpeedrunRow> speedrun_timer_rows(Game& g) {
    const Globals& gl = g.state<Globals>();
    std::vector<SpeedrunRow> rows;
    double y = speedrun_rows_top(g), size = 1.2;
    const std::pair<bool, SpeedrunTimer> on[] = {{gl.setting_speedrun_timer_game, SpeedrunTimer::game},
                                                 {gl.setting_speedrun_timer_chapter, SpeedrunTimer::chapter},
                                                 {gl.setting_speedrun_timer_level, SpeedrunTimer::level}};
    for (const auto& [shown, which] : on) {
        if (!shown) continue;
        // The steps are 67, 60 and 53, so from a top of 100 the rows lie at 167, 227 and 280.
        // Position and size depend on how many rows came before: a level timer shown alone gets
        // the first place at size 1.2.
        y += 35 * size + 25;
        rows.push_back({which, y, size});
        size -= 0.2;
    }
    return rows;
}

void speedrun_draw_gui(Game& g) {
    Globals& gl = g.state<Globals>();
    persistent* c = controller(g);
    if (!c) return;
    const Instance* pl = first_named(g, "player");
    bool credits = in_room(g, "EndGameCredits") && gl.credits_mode != 0;
    if (!pl && !credits && !in_room(g, "menu")) return;

    uint32_t colour = speedrun_blue;
    if (pl) {
        const View& v = g.view();
        // At or below 0 only while the player is both in the top quarter and the left fifth of the
        // view, near the timers; 100 units past either border gives 1. Halfway, 0.5 becomes an
        // alpha of 0.3 + 0.35 = 0.65.
        double t = std::max((pl->y - (v.y + 0.25 * v.h)) / 100, (pl->x - (v.x + 0.2 * v.w)) / 100);
        t = 0.3 + 0.7 * std::clamp(t, 0.0, 1.0);
        // Covers a fifth of the remaining distance per draw: from 1 towards 0.3 the first step
        // gives 0.86.
        c->speed_run_alpha += (t - c->speed_run_alpha) * 0.2;
        colour = white;
    } else {
        c->speed_run_alpha = 0.5;
    }

    double y = speedrun_rows_top(g), size = 1.2;
    for (const SpeedrunRow& r : speedrun_timer_rows(g)) {
        double w = draw_timer(g, 20, r.y, timer_value(gl, r.timer), r.size, c->speed_run_alpha, colour);
        switch (r.timer) {
        case SpeedrunTimer::game: c->speedrun_timer_game_width = w; break;
        case SpeedrunTimer::chapter: c->speedrun_timer_chapter_width = w; break;
        case SpeedrunTimer::level: c->speedrun_timer_level_width = w; break;
        }
        // Carries the last row's place on to the frame-rate line, which then follows as one more
        // row; with no timers it takes the first place.
        y = r.y;
        size = r.size - 0.2;
    }

    if (!gl.setting_speedrun_show_fps) return;
    // With all three timers shown the line stays readable at 0.8 rather than 0.6.
    if (gl.setting_speedrun_timer_game && gl.setting_speedrun_timer_chapter && gl.setting_speedrun_timer_level)
        size += 0.2;
    y += 35 * size + 25;
    Draw& d = g.draw();
    TimerFont font(d);
    const std::string text = std::to_string(g.fps()) + " FPS";
    double h = d.string_height("60") * size, w = d.string_width(text) * size;
    d.set_colour(0);
    d.set_alpha(0.8 * c->speed_run_alpha);
    d.rectangle(0, y - h - 9, 20 + w + 7, y + 6, false);
    d.set_colour(colour);
    d.set_alpha(c->speed_run_alpha);
    d.text_transformed(20, y + 1, text, size, size, 0);
}

}  // namespace vk
