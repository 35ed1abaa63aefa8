#include "ai/ai_sounds.hpp"

#include "runtime/sound_recipes.hpp"
#include "runtime/synth_parts.hpp"

namespace vk {

using namespace synth;

namespace {

Pcm recipe_badball_shot(Take& tk) {
    // A hollow pop: a fast downward sweep over a short burst of filtered noise.
    OnePole f1;
    Bus b(0.3, tk.rate, false);
    f1.cutoff(3500, tk.rate);
    double ph = 0;
    for (size_t i = 0; i < b.s.size(); ++i) {
        double t = tk.time(i);
        double f = tk.vary * (140 + 520 * std::exp(-t * 40));
        ph += two_pi * f / tk.rate;
        double env = std::min(1.0, t / 0.002) * std::exp(-t * 16);
        double hiss = f1.lp(white(tk.rng)) * std::exp(-t * 30);
        b.s[i] = (std::sin(ph) * 0.9 + hiss * 0.5) * env;
    }
    return finish(b.s, tk.rate, 0.2, 0.8);
}


}  // namespace

namespace ai_sounds {
const Effect badball_shot{28, recipe_badball_shot};
}  // namespace ai_sounds

void register_ai_sounds(Game& g) {
    using namespace ai_sounds;
    add_effect_sounds(g, {
            {"snd_badball_shot", badball_shot, false},
    });
}

}  // namespace vk
