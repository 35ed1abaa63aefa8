#include "styling/styling_setup.hpp"

#include "core/music.hpp"
#include "core/room_reset_steps.hpp"
#include "runtime/by_name.hpp"
#include "loca/loca.hpp"
#include "styling/backgrounds.hpp"
#include "styling/dark_level.hpp"
#include "styling/decoration.hpp"
#include "styling/effects.hpp"
#include "styling/disco_lights.hpp"
#include "styling/level_start_sound.hpp"
#include "styling/levelstyler_disco.hpp"
#include "styling/levelstyler_variants.hpp"
#include "styling/post_processing.hpp"
#include "styling/levelstyler.hpp"
#include "styling/lights.hpp"
#include "styling/shared_particles.hpp"
#include "styling/wall_shader.hpp"

namespace vk {

void register_styling_sprites(Game& g);

void register_styling(Game& g) {
    register_styling_sprites(g);
    register_particle_sprites(g);
    register_levelstyler(g);
    register_levelstyler_variants(g);
    register_levelstyler_disco(g);
    register_disco_lights(g);
    register_post_processing(g);
    register_backgrounds(g);
    register_effects(g);
    register_decoration(g);
    register_wall_shader(g);
    warm_styling_shaders(g);
    register_dark_level(g);
    register_lights(g);
    register_level_start_sound(g);
    // The styler's step of the in-place reset: the laser switch is ready again, and a glitchy
    // room jolts a third of the time.
    add_room_reset_each(g, 6, "levelstyler", [](Instance& i, RoomResetContext& c) {
        set_field(i, "laser_switch_cooldown", 0.0);
        if (field_bool(i, "glitchy") && c.game.fx_rng.random(1) < 0.33)
            if (auto& glitch = c.game.state<StylingHooks>().glitch) glitch(c.game, 0.5);
    });
    // The brain writings take the AI colour of the room's palette.
    loca(g).hooks.col_ai = [](Game& game) -> uint32_t {
        const levelstyler* s = find_levelstyler(game);
        return s ? s->col_ai : 0xFFFFFF;
    };
}

}  // namespace vk
