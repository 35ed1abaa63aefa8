// The boss rooms' own settings: Squid's intro line, its resting mood and, in the final fight's
// second room, a longer look ahead for its mortars.
#include "ai/ai_general.hpp"
#include "core/globals.hpp"
#include "minigames/minigames.hpp"
#include "runtime/by_name.hpp"
#include "player/player.hpp"

namespace vk {

namespace {

// The placed voice package and mood marker of these rooms take configuration entry 0.
constexpr int room_config = 0;
// The heart hat turns Squid's greeting in the final fight.
constexpr int heart_hat = 7;

void intro(Game& g, const char* room, const char* key, bool heart_variant) {
    g.set_room_config(room, room_config, [key, heart_variant](Instance& i) {
        if (!i.game().kinds.find_field(i.kind(), "vl_intro")) {
            // The mood marker shares the entry: Squid rests mean in the final fight.
            if (i.game().kinds.find_field(i.kind(), "mood")) set_field(i, "mood", 5.0);
            return;
        }
        const bool heart = heart_variant && i.game().state<Globals>().save_equipped_hat == heart_hat;
        set_field(i, "vl_intro", Value(std::string(heart ? "enter_final_boss_with_heart" : key)));
    });
}

}  // namespace

void register_boss_rooms(Game& g) {
    intro(g, "A_10_boss_fight", "levelstart_A10_boss", false);
    intro(g, "X_11_boss_P1", "levelstart_X11_bossP1intro", true);
    intro(g, "X_12_boss_P2", "levelstart_X12_bossP2intro", true);
    for (const char* room : {"A_10_boss_fight", "X_11_boss_P1", "X_12_boss_P2"})
        g.set_room_code(room, [room](Game& game) {
            if (player* p = find_player(game)) p->lookdir = p->lookdir_start = 1;
            if (std::string(room) != "X_12_boss_P2") return;
            // The mortars fall where Squid looks: 10 frames further ahead, 15 more in the water run.
            game.each<ai_general>([&](ai_general& ai) {
                ai.setting_calculate_frames_ahead += 10 + (mg_water_run(game) ? 15 : 0);
            });
        });
}

}  // namespace vk
