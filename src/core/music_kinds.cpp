// The music controller kinds' configurations (user operation 0 of each), the manual controller,
// the stop trigger, and the registration of everything sound-related in core.
#include <algorithm>

#include "runtime/by_name.hpp"
#include "core/music.hpp"
#include "core/music_tracks.hpp"
#include "core/services.hpp"
#include "core/sound_gain.hpp"
#include "runtime/sprites.hpp"

namespace vk {

namespace {

// The track of a configuration, with its multiplier.
void set_track(music_parent& m, const char* name, double multi) {
    // Only the fields are filled here; the sound starts later, in take_over_and_start(), so the
    // track must be settled by the time configuration returns.
    m.play_music = music_track(m.game(), name);
    m.play_music_volume_multi = multi;
}

}  // namespace

// Mirror image of music_underwater: the water run swaps the two themes, and create() then flips
// the ambience flag, so the underwater theme gains its ambience here too. In the rooms that skip
// the flip it plays without it.
void music_main::configure() {
    if (water_run()) set_track(*this, track::underwater_theme, 0.9);
    else set_track(*this, track::main_theme, 0.75);
}

void music_underwater::configure() {
    if (water_run()) set_track(*this, track::main_theme, 0.75);
    else set_track(*this, track::underwater_theme, 0.9);
    // Inverted by the water run, so the main theme then plays without it.
    play_underwater_ambience = true;
}

void music_underwater_dark::configure() {
    set_track(*this, track::quiet_theme, 0.6);
    // Set as a flag rather than by take_underwater_ambience(), because create() may still invert
    // it: in the water run the quiet theme loses its ambience.
    play_underwater_ambience = true;
}

void music_underwater_NoHope::configure() {
    set_track(*this, track::no_hope_theme, 1);
    play_underwater_ambience = true;
}

void music_underwater_shooter::configure() {
    set_track(*this, track::combat_theme, 1);
    // Fills the ambience fields directly and leaves the flag false. The water run then flips the
    // flag to true and takes the same loop again, so this kind has the ambience in both runs.
    take_underwater_ambience();
}

void music_LightOceanUnderw::configure() {
    set_track(*this, track::light_ocean_theme, 1);
    play_underwater_ambience = true;
}

void music_MamaSquid::configure() {
    set_track(*this, track::mama_squid_theme, 1.2);
    play_underwater_ambience = true;
    // The controller's own pitch, multiplied each frame by the global one: with the global at 1.5
    // the track plays at 1.8. same_music() ignores pitch, so a change here does not make two
    // controllers differ.
    if (water_run()) music_pitch = 1.2;
}

void music_helpy::configure() {
    set_track(*this, track::helpy_theme, 1.25);
    if (water_run()) music_pitch = 0.7;
}

void music_MrDance::configure() { set_track(*this, track::mr_dance_theme, 1.4); }

void music_BlockyBoss::configure() {
    set_track(*this, track::blocky_boss_theme, 1);
    if (water_run()) music_pitch = 0.5;
}

void music_final_boss::configure() {
    set_track(*this, track::final_boss_theme, 1);
    if (water_run()) music_pitch = 0.85;
}

void music_silent::configure() { set_track(*this, track::quiet_theme, 0.6); }
// music_LightPain inherits this configuration, so the two count as the same music and the track
// runs on when one follows the other.
void music_crazy::configure() { set_track(*this, track::light_suffering_theme, 1); }
void music_LightOcean::configure() { set_track(*this, track::light_ocean_theme, 1); }
void music_NoHope::configure() { set_track(*this, track::no_hope_theme, 0.7); }
void music_disco::configure() { set_track(*this, track::disco_theme, 0.95); }
void music_disco_silent::configure() { set_track(*this, track::quiet_disco_theme, 0.7); }

void music_bubble_gum::configure() {
    set_track(*this, track::nanobot_theme, 0.9);
    if (water_run()) music_pitch = 0.85;
}

void music_shooter::configure() {
    set_track(*this, track::combat_theme, 1);
    if (water_run()) music_pitch = 0.85;
}

void music_WaitingForHorizon::configure() { set_track(*this, track::horizon_theme, 1.2); }

void music_winter::configure() {
    set_track(*this, track::winter_theme, 0.75);
    if (water_run()) music_pitch = 0.75;
}

void music_tension::configure() { set_track(*this, track::tension_theme, 1); }
void music_level_editor::configure() { set_track(*this, track::level_editor_theme, 1); }

void music_ArtificialFun::configure() {
    set_track(*this, track::artificial_fun_theme, 1);
    // Skips the fade-in: the voice starts at gain 0, and the first step, capped at 1, already
    // gives it full gain.
    current_volume = 1;
}

void music_InBrainSoundscape::configure() {
    play_music = no_sound_asset;
    play_ambience = music_track(game(), track::in_brain_ambience);
    play_ambience_volume_multi = 0.5;
}

void music_nothing::configure() {
    play_music = no_sound_asset;
    // With no track and no ambience it matches only a controller that is equally silent, so the
    // take-over disables those that play something. In the water run create() still gives it the
    // underwater ambience, outside the excepted rooms.
    play_ambience = no_sound_asset;
}

namespace {

// Configuration runs before the take-over, so the speeds set here are the ones the disabled
// controllers fade out with.
void victory_jingle(music_parent& m, const char* name, double multi) {
    set_track(m, name, multi);
    // Makes the sounds start without looping and keeps step() from restarting them; the end of the
    // track then removes the controller.
    m.is_jingle = true;
    m.fade_in_speed = 1;
    m.game().each<music_parent>([](music_parent& c) { c.fade_out_speed = 0.5; });
    // Must follow the loop, which visits this controller too and would leave it at 0.5. At 0.001 a
    // disabled jingle takes about 1000 frames to fade from full volume.
    m.fade_out_speed = 0.001;
}

}  // namespace

void music_BossVictory::configure() { victory_jingle(*this, track::boss_victory_jingle, 1.6); }
void music_SquidKill::configure() { victory_jingle(*this, track::squid_kill_jingle, 1.89); }

void music_GameStart::configure() {
    set_track(*this, track::logo_theme, 1.15);
    // Played once, like the track. The track's end removes the controller, which also cuts off
    // whatever is left of this effect.
    play_ambience = music_track(game(), track::logo_effect);
    is_jingle = true;
    fade_in_speed = 1;
    // Scales each speed instead of replacing it: the default 0.01 becomes 0.005, a fade of 200
    // frames from full volume.
    game().each<music_parent>([](music_parent& c) { c.fade_out_speed *= 0.5; });
    fade_out_speed = 0.001;
}

void music_credits::configure() {
    set_track(*this, track::credits_track, 2.5);
    is_jingle = true;
    // The fade-in speed stays at 0.01, so full volume comes after 25 steps.
    current_volume = 0.75;
}

void CreditsMusicController::apply_track_gain() {
    AudioDevice* dev = game().sounds().device();
    if (!dev || playing_music < 0) return;
    // The multiplier is squared along with the volume, unlike in the base: at full volume 2.5
    // gives a gain of 6.25, and 1.4 gives 1.96.
    const double g = current_volume * play_music_volume_multi;
    dev->set_gain(playing_music, g * g, 0);
}

void music_FINALcredits::configure() {
    set_track(*this, track::horizon_theme, 1.4);
    is_jingle = true;
    current_volume = 1;
}

// ---------------------------------------------------------------- music_manual

void music_manual::create() { music_globals(game()).music_pitch = 1; }

void music_manual::user(int n) {
    // Operation 0 is ignored, so the base configuration never overwrites the creator's settings. A
    // second start would replace the voice ids while the first voices still played.
    if (n != 1 || started) return;
    Game& g = game();
    // Has to come before the take-over, which compares ambiences as well as tracks.
    if (play_underwater_ambience || exists_named(g, "levelstyler_underwater") ||
        exists_named(g, "levelstyler_underwater_glitchy"))
        take_underwater_ambience();
    take_over_and_start();
}

void music_manual::step() {
    if (started && music_pitch_target > 0) {
        // Bends toward the target a little each frame rather than jumping, so a trigger that
        // keeps the track changes its pitch audibly but smoothly.
        constexpr double bend_per_frame = 0.02;
        // The clamp lands exactly on the target: from 1 to 1.05 the pitch goes 1.02, 1.04, 1.05
        // and stays there.
        music_pitch += std::clamp(music_pitch_target - music_pitch, -bend_per_frame, bend_per_frame);
    }
    // Runs after the bend so that this frame's pitch is already the new one. It also handles the
    // time before the start, waiting while enabled and removing the controller once disabled.
    music_parent::step();
}

// ---------------------------------------------------------------- stop_playing_music_trigger

void stop_playing_music_trigger::create() { sprite_index = game().sprites.find("spr_stop_playing_music_trigger"); }

void stop_playing_music_trigger::step() {
    Game& g = game();
    KindId player = g.kinds.find("player");
    // Without the existence check, every frame of contact would create another controller.
    if (player == no_kind || g.exists<music_nothing>()) return;
    if (place_meeting(x, y, player)) g.create_depth<music_nothing>(x, y, depth);
}

// ---------------------------------------------------------------- registration

void register_sound(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<conveyor_belt_sound_handler>("conveyor_belt_sound_handler");
    k.add<stop_playing_music_trigger>("stop_playing_music_trigger");

    // Naming music_parent as the parent of the kinds below is what lets each<music_parent> reach
    // them all, which the take-over and the fade-out helpers rely on.
    k.add<music_parent>("music_parent");
    k.add<music_main, music_parent>("music_main");
    k.add<music_underwater, music_parent>("music_underwater");
    k.add<music_underwater_dark, music_parent>("music_underwater_dark");
    k.add<music_underwater_NoHope, music_parent>("music_underwater_NoHope");
    k.add<music_underwater_shooter, music_parent>("music_underwater_shooter");
    k.add<music_LightOceanUnderw, music_parent>("music_LightOceanUnderw");
    k.add<music_MamaSquid, music_parent>("music_MamaSquid");
    k.add<music_helpy, music_parent>("music_helpy");
    k.add<music_MrDance, music_parent>("music_MrDance");
    k.add<music_BlockyBoss, music_parent>("music_BlockyBoss");
    k.add<music_final_boss, music_parent>("music_final_boss");
    k.add<music_silent, music_parent>("music_silent");
    k.add<music_crazy, music_parent>("music_crazy");
    k.add<music_LightPain, music_crazy>("music_LightPain");
    k.add<music_LightOcean, music_parent>("music_LightOcean");
    k.add<music_NoHope, music_parent>("music_NoHope");
    k.add<music_disco, music_parent>("music_disco");
    k.add<music_disco_silent, music_parent>("music_disco_silent");
    k.add<music_bubble_gum, music_parent>("music_bubble_gum");
    k.add<music_shooter, music_parent>("music_shooter");
    k.add<music_WaitingForHorizon, music_parent>("music_WaitingForHorizon");
    k.add<music_winter, music_parent>("music_winter");
    k.add<music_tension, music_parent>("music_tension");
    k.add<music_level_editor, music_parent>("music_level_editor");
    k.add<music_ArtificialFun, music_parent>("music_ArtificialFun");
    k.add<music_InBrainSoundscape, music_parent>("music_InBrainSoundscape");
    k.add<music_nothing, music_parent>("music_nothing");
    k.add<music_BossVictory, music_parent>("music_BossVictory");
    k.add<music_SquidKill, music_parent>("music_SquidKill");
    k.add<music_GameStart, music_parent>("music_GameStart");
    k.add<music_credits, music_parent>("music_credits");
    k.add<music_FINALcredits, music_parent>("music_FINALcredits");
    k.add<music_manual, music_parent>("music_manual");

    // The stop trigger is a 60-pixel cell that rooms stretch over the area it guards; it is
    // never drawn.
    SpriteDef trigger;
    // Must match the name that the trigger's create() looks up.
    trigger.name = "spr_stop_playing_music_trigger";
    trigger.width = trigger.height = 60;
    g.sprites.add(trigger);

    // This hook sets every fade-out speed to 0.01, so it also replaces the slow 0.001 of a playing
    // jingle.
    services(g).music_fade_out_all = music_fade_out_all;
}

}  // namespace vk
