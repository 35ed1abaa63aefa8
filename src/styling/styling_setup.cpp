#include "styling/styling_setup.hpp"

#include "core/music.hpp"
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
    register_dark_level(g);
    register_lights(g);
    register_level_start_sound(g);
    // The brain writings take the AI colour of the room's palette.
    loca(g).hooks.col_ai = [](Game& game) -> uint32_t {
        const levelstyler* s = find_levelstyler(game);
        return s ? s->col_ai : 0xFFFFFF;
    };
}

}  // namespace vk
