#include "frontend/startup_route.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "core/save_slots.hpp"
#include "core/settings_file.hpp"
#include "core/services.hpp"
#include "frontend/frontend_palette.hpp"
#include "frontend/frontend_fonts.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/files.hpp"

namespace vk {

int64_t seconds_of_year(Game& g) {
    if (!g.backend.system) return 0;
    DateTime t = g.backend.system->local_time();
    return int64_t{t.day_of_year} * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

bool switch_save_slot_stamp_fresh(int64_t stamp, int64_t now) {
    int64_t diff = now - stamp;
    return diff >= 0 && diff < 2;
}

performance_optimizer::performance_optimizer() { Instance::persistent = true; }

void performance_optimizer::create() {
    // The controller reads the settings file in its create, before the route is decided.
    ensure_controller(game());
}

void performance_optimizer::step() {
    Game& g = game();
    const bool in_check = g.room_name() == "performance_check";
    if (in_check) g.set_timing(FrameTiming::sleep);
    if (!in_check && g.room_name() != "empty_start_room") {
        instance_destroy();
        return;
    }
    if (!enabled) return;

    const int64_t now = g.backend.clock ? g.backend.clock->now_us() : 0;
    const int64_t frame_us = last_step_us_ < 0 ? 0 : now - last_step_us_;
    last_step_us_ = now;

    event_timer += 1;
    if (frames_measured >= 2 && event_timer >= 2) {
        time_measured += frame_us;
        time_measured_total += frame_us;
    }
    frames_measured += 1;
    fps_measured = frames_measured >= 3 ? (frames_measured - 2) * 1000000.0 / static_cast<double>(time_measured + 1) : 0;

    if (event == 0) {
        if (event_timer > 3) decide_route();
        return;
    }
    if (event == 1) {
        if (event_timer > 120) {
            event = 2;
            event_timer = frames_measured = 0;
            time_measured = 0;
            quality_setting_presets(g, 0);
            burst();
        }
        return;
    }
    // A clock that barely moves (or stands still) would keep a pass open for ever: once twice the
    // frames of a pass at 60 frames per second are timed, the pass ends with what was measured,
    // which can only be more than 120 frames per second.
    const bool pass_over = time_measured > int64_t{measure_for_sec} * 1000000 || frames_measured - 2 >= 120 * measure_for_sec;
    if (event < 6 && pass_over) {
        if (fps_measured >= target_fps_minimum) {
            save_settings(g);
            event += 1;
            quality_setting_presets(g, event - 2);
            event_timer = frames_measured = 0;
            time_measured = 0;
            if (event < 6) burst();
        } else {
            load_settings(g);
            hand_over();
            return;
        }
    }
    if (event >= 6) hand_over();
}

void performance_optimizer::decide_route() {
    Game& g = game();
    Ini ini;
    if (auto idx = g.files().read_ini(save_slots_file)) ini = *idx;
    const auto stamp = static_cast<int64_t>(ini.get_real(save_slots_section, "SwitchSaveSlotTiming", 0));
    ini.set_real(save_slots_section, "SwitchSaveSlotTiming", 0);
    g.files().write_ini(save_slots_file, ini);

    if (save_settings_exists(g)) {
        g.goto_room(switch_save_slot_stamp_fresh(stamp, seconds_of_year(g)) ? "main_menu_dark" : "qelt_room");
        instance_destroy();
        return;
    }
    quality_setting_presets(g, -1);
    save_settings(g);
    event = 1;
    event_timer = 0;
    g.goto_room("performance_check");
}

void performance_optimizer::burst() {
    // The room's death-particle spawners burst the gibs of a snail's death, as many as the preset's
    // detail level gives, so each preset is timed drawing the load a death puts on screen; the gibs
    // of the last burst go first. A room without spawners falls back to tumbling squares in place.
    Game& g = game();
    each_named(g, "fx_death", [](Instance& gib) { gib.instance_destroy(); });
    bool spawned = false;
    each_named(g, "detath_particle_spawner", [&](Instance& s) {
        s.user(0);
        spawned = true;
    });
    static constexpr int counts[4] = {0, 5, 25, 75};
    const int lvl = std::clamp(g.state<Globals>().setting_visual_details, 0, 3);
    gibs_.clear();
    if (spawned) return;
    for (int i = 0; i < counts[lvl] * 8; ++i) {
        gibs_.push_back(g.fx_rng.random(1920));
        gibs_.push_back(g.fx_rng.random(1080));
    }
}

void performance_optimizer::hand_over() {
    fade_to_room(game(), game().room_id("qelt_room"));
    Instance::persistent = false;
    enabled = false;
}

void performance_optimizer::draw() {
    Game& g = game();
    if (g.room_name() != "performance_check") return;
    Draw& d = g.draw();
    // The measured load: gibs tumbling in place, their number set by the preset's detail level.
    const double t = static_cast<double>(event_timer);
    d.set_colour(hex(0x5a3048));
    for (size_t i = 0; i + 1 < gibs_.size(); i += 2) {
        double a = t * 0.05 + static_cast<double>(i);
        double x = gibs_[i] + std::cos(a) * 40, y = gibs_[i + 1] + std::sin(a * 1.3) * 40;
        d.rectangle(x - 6, y - 6, x + 6, y + 6, false);
    }
    d.set_font(d.default_font());
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    auto shadowed = [&](double y, const std::string& key, const char* fallback, double scale) {
        const std::string text = frontend_text(g, key, fallback);
        d.set_colour(0x000000);
        d.text_transformed(960 - 4, y - 4, text, scale, scale, 0);
        d.set_colour(0xffffff);
        d.text_transformed(960, y, text, scale, scale, 0);
    };
    shadowed(504, "gamestart_optimizing_graphics_A", "Tuning the graphics for this device", 1.2);
    shadowed(564, "gamestart_optimizing_graphics_B", "This happens once, on the first start.", 0.8);
    d.set_colour(0xffffff);
    d.rectangle(458, 608, 1462, 632, false);
    d.set_colour(0x000000);
    d.rectangle(460, 610, 1460, 630, false);
    const double share = std::clamp(static_cast<double>(time_measured_total) / static_cast<double>(time_measured_total_max), 0.0, 1.0);
    d.set_colour(0xffffff);
    if (share > 0) d.rectangle(460, 610, 460 + 1000 * share, 630, false);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

void GameStartControl::step() {
    if (drawTimes >= 0) {
        drawTimes -= 1;
        return;
    }
    instance_destroy();
    game().goto_room("login_room");
}

void GameStartControl::draw_gui() {
    // The loading image: a snail shell's spiral turning at the centre, scaled 0.6 by the GUI rate.
    Game& g = game();
    Draw& d = g.draw();
    const GuiRate r = g.state<Globals>().ScreenAndGuiRate;
    const double s = 0.6 * r.X, cx = 960, cy = 540;
    const double spin = (180 - drawTimes) * 0.06;
    d.set_colour(hex(0xf0c070));
    for (int i = 0; i < 60; ++i) {
        double a = spin + i * 0.25, rad = (20 + i * 3.2) * s;
        d.circle(cx + std::cos(a) * rad, cy + std::sin(a) * rad, (4 + i * 0.18) * s, false);
    }
    d.set_colour(0xffffff);
    d.set_font(d.default_font());
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.text_transformed(cx, cy + 300 * s, "VARNOK", 2 * s, 2 * s, 0);
    d.set_halign(HAlign::left);
    d.set_valign(VAlign::top);
}

void epilepsy_warning::begin_step() {
    Game& g = game();
    if (vk::persistent* c = controller(g)) c->user(1);
    timer -= 1;
    minimum_wait_timer -= 1;
    if (timer <= 0 && minimum_wait_timer <= 0) fade_to_room(g, g.room_id("main_menu_dark"));
}

void register_startup_route(Game& g) {
    g.kinds.add<performance_optimizer>("performance_optimizer");
    g.kinds.add<GameStartControl>("GameStartControl");
    g.kinds.add<epilepsy_warning>("epilepsy_warning");
}

}  // namespace vk
