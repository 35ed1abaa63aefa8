#include "styling/styling_setup.hpp"

#include "styling/dark_level.hpp"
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
    register_wall_shader(g);
    register_dark_level(g);
    register_lights(g);
}

}  // namespace vk
