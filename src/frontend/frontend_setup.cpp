/*
 * Plugs the front end into a Game: it registers the object kinds, supplies three synthesised
 * sounds, sets up the title letters and installs the service and menu hooks. The sounds are
 * computed as doubles and converted to PCM inside the lambdas given to the sound table.
 */
#include "frontend/frontend_setup.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/seams.hpp"
#include "core/services.hpp"
#include "frontend/easter_eggs_dialog.hpp"
#include "frontend/login_control.hpp"
#include "frontend/platform_services.hpp"
#include "frontend/save_slot_card.hpp"
#include "frontend/start_screen.hpp"
#include "frontend/startup_route.hpp"
#include "runtime/audio.hpp"
#include "runtime/sounds.hpp"
#include "runtime/synth_parts.hpp"

namespace vk {

namespace {

constexpr double pi = 3.14159265358979323846;

Pcm to_pcm(const std::vector<double>& s) { return synth::clipped(s, 44100, 30000); }

// A one-second hum that loops without a seam: whole cycles of 110 Hz and 220 Hz.
Pcm charge_hum() {
    // 44100 samples are exactly one second, so the 330 Hz part closes its cycle too. Another
    // length or a fractional frequency would make the loop click. The amplitudes add up to 0.63,
    // below full scale.
    std::vector<double> s(44100);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / 44100;
        s[i] = 0.35 * std::sin(2 * pi * 110 * t) + 0.2 * std::sin(2 * pi * 220 * t) + 0.08 * std::sin(2 * pi * 330 * t);
    }
    return to_pcm(s);
}

// A falling or rising sweep with a quick decay.
Pcm sweep(double f0, double f1, double seconds) {
    std::vector<double> s(static_cast<size_t>(seconds * 44100));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double k = static_cast<double>(i) / static_cast<double>(s.size());
        // The phase is summed from the momentary frequency, which keeps the wave continuous while
        // the pitch slides.
        phase += 2 * pi * (f0 + (f1 - f0) * k) / 44100;
        // The gain falls linearly to silence, and k * 50 fades in over the first 2 %, about 7 ms
        // of a 0.35 s sweep, so the start does not click.
        s[i] = 0.5 * std::sin(phase) * (1 - k) * std::min(1.0, k * 50);
    }
    return to_pcm(s);
}

}  // namespace

bool FrontendMenus::start_screen_game_starting(Game& g) {
    const start_screen* ss = g.first<start_screen>();
    return ss && ss->game_starting;
}

void FrontendMenus::openCommentDialog(Game& g) { platform_services(g).openCommentDialog(g); }

void register_frontend(Game& g) {
    register_startup_route(g);
    register_login(g);
    register_start_screen(g);
    register_save_slot_cards(g);
    register_easter_eggs_dialog(g);

    Sounds& snd = g.sounds();
    snd.add_generated("snd_slot_charge", [] { return charge_hum(); });
    snd.add_generated("snd_slot_teleport", [] { return sweep(300, 1800, 0.35); });
    snd.add_generated("snd_respawn", [] { return sweep(900, 300, 0.3); });

    // The room's own code: the four title letters fly in from these directions.
    g.set_room_code("main_menu_dark", [](Game& game) {
        static constexpr double dirs[4] = {270, 90, 270, 270};
        int k = 0;
        game.each<VRK_letter>([&](VRK_letter& l) {
            // Directions go out in the order each() visits the letters; a fifth letter would keep
            // its own.
            if (k < 4) l.setting_offset_dir = dirs[k++];
        });
    });

    services(g).LaunchFullScreen = [](Game& game) { platform_services(game).LaunchFullScreen(game); };
    // This replaces the seam set before, so a class derived from FrontendMenus has to be installed
    // after this call.
    seams(g).menus = std::make_unique<FrontendMenus>();
}

}  // namespace vk
