#include "loca/loca_setup.hpp"

#include "core/seams.hpp"
#include "core/services.hpp"
#include "input/input_text.hpp"
#include "loca/loca.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

// The fonts of the text language, for the drawers below the localisation.
class LocaFonts : public FontSeam {
public:
    bool built() const override { return true; }
    void use_text_font(Game& g) override { g.draw().set_font(loca_font(g)); }
    void load_correct_font(Game& g) override { vk::load_correct_font(g); }
};

constexpr const char* snd_game_start = "snd_game_start";

}  // namespace

void install_loca_services(Game& g) {
    CoreServices& cs = services(g);
    // The controller's start-up calls these in its order: listing, preselection, (the settings
    // file), the tables with their font, the voice streams.
    cs.loca_find_available = loca_find_available;
    cs.preselect_correct_languages = preselect_correct_languages;
    cs.loca_text_load = loca_text_load;
    cs.loca_load_all_audio_into_memory = loca_load_all_audio_into_memory;
    cs.loca_text = loca_text;

    cs.font_aiTalk = loca_font;
    cs.arabLineBreakModeEnabled = [](Game& game) { return loca(game).arabLineBreakModeEnabled; };
    cs.arab_draw_text_ext_transformed = arab_draw_text_ext_transformed;
    cs.arab_string_width_ext = arab_string_width_ext;
    cs.arab_string_height_ext = arab_string_height_ext;
    cs.draw_text_in_box = draw_text_in_box;

    // A language applied on a language page is saved with the other settings. The hook reads the
    // controller's services at the time of the call, so a settings writer installed later serves.
    LocaState& s = loca(g);
    if (!s.hooks.save_settings) s.hooks.save_settings = [](Game& game) { services(game).save_settings(game); };
    // The hidden languages' unlock plays the game's start-up chord, high.
    if (!s.hooks.unlock_sound)
        s.hooks.unlock_sound = [](Game& game) {
            const VoiceId v = game.sounds().play(snd_game_start, 1, false);
            if (AudioDevice* a = game.sounds().device(); a && v >= 0) {
                a->set_gain(v, 0.8, 0);
                a->set_pitch(v, 2);
            }
        };
    seams(g).fonts = std::make_unique<LocaFonts>();

    // Input's trigger names and on-screen editors read their labels through these.
    InputTextHooks& ih = g.state<InputTextHooks>();
    ih.text = loca_text;
    ih.use_talk_font = [](Game& game) { game.draw().set_font(loca(game).font_aiTalk.font); };
    ih.right_to_left = [](Game& game) { return loca(game).arabLineBreakModeEnabled; };
}

}  // namespace vk
