#include "styling/styling_setup.hpp"

#include "core/music.hpp"
#include "styling/backgrounds.hpp"
#include "styling/dark_level.hpp"
#include "styling/decoration.hpp"
#include "styling/effects.hpp"
#include "styling/disco_lights.hpp"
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
    // The beat clock follows the music that plays; without a music controller there is none.
    g.state<StylingHooks>().music_track_position = [](Game& game) {
        return music_first(game) ? music_track_position(game) : -1.0;
    };
}

}  // namespace vk
