/*
 * Carries the game from one room to another behind a black rectangle. A request creates one
 * persistent instance, which counts its steps up to black, switches the room, counts back down and
 * destroys itself. Chapter, timer and death-count globals change at the switch, not at the
 * request. The instance therefore keeps its own copies of the timers to draw during the whole
 * fade.
 */
#include "core/room_transition.hpp"

#include <algorithm>
#include <cmath>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/level_table.hpp"
#include "core/persistent.hpp"
#include "core/rooms_with_files.hpp"
#include "core/seams.hpp"
#include "core/services.hpp"
#include "core/speedrun.hpp"
#include "runtime/draw.hpp"
#include "runtime/sounds.hpp"

namespace vk {

namespace {

constexpr double fade_layer_depth = -1500;

// An id without a definition matches no name, so callers need not check the room first.
bool room_is(Game& g, RoomId r, std::string_view name) {
    const RoomDef* d = g.room_def(r);
    return d && d->name == name;
}

std::string text_of(Game& g, const char* key) { return services(g).loca_text(g, key); }

}  // namespace

// The gain belongs to a started voice, so the sound plays first; a negative id skips the gain and
// goes back to the caller as it is.
VoiceId play_fx_with_priority(Game& g, const std::string& name, double priority, double gain) {
    VoiceId v = g.sounds().play(name, priority, false);
    if (v >= 0)
        if (AudioDevice* a = g.sounds().device()) a->set_gain(v, gain, 0);
    return v;
}

bool is_chapter_start_room(Game& g, RoomId room) {
    for (const char* r : {"T_01_first_contact", "A_12_puzzle_tutorial", "B_13_disco_puzzle_01", "C_16_underw_puzzle_01",
                          "D_16_puzzle_intro"})
        if (room_is(g, room, r)) return true;
    return false;
}

level_transition::level_transition() {
    Instance::persistent = true;
}

// Runs during creation, before fade_to_room_ext fills in the target and the banner flags, so what
// is set here are starting values that the request then overwrites.
void level_transition::create() {
    Game& g = game();
    target_room = no_room;
    startedin_room = g.room();
    blend_speed = 0.02;
    // Only one fade at a time: a second one leaves the first alone.
    if (g.count<level_transition>() > 1) {
        // The count includes this instance. Destroying it does not leave the function, so the
        // return is needed to keep the sound from playing; the requester notices through
        // `removed()`.
        instance_destroy();
        return;
    }
    play_fx_with_priority(g, snd_level_transition, 0.92, 0.2);
    blend = 0;
    steps_ = 0;
    went_to_next_room = false;
    show_speedrun_timers = exists_named(g, "player");
    const Globals& gl = g.state<Globals>();
    // switch_room may zero the live timers halfway through, while these copies keep the old times
    // on view.
    sr_game = gl.save_speedrun_timer_game;
    sr_chapter = gl.save_speedrun_timer_chapter;
    sr_level = gl.save_speedrun_timer_level;
    bUsingShortcut = bEnteringSecret = bEnteringBonusLvl = false;
    txtUsingShortcut = text_of(g, "lvltrans_shortcut");
    txtEnteringSecret = text_of(g, "lvltrans_secret");
    txtEnteringBonusLvl = text_of(g, "lvltrans_bonus");
}

void level_transition::switch_room() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    // Leaving the start screen keeps the level timer; leaving any other room starts it at 0.
    if (!in_room(g, "main_menu_dark")) gl.save_speedrun_timer_level = 0;
    int chapter = level_dat_get_chapter(g, target_room);
    // A target without a chapter changes neither value. Going from chapter 2 to such a room and
    // back to 2 therefore lets the chapter timer run on, unless the room returned to is a
    // chapter's first.
    if (chapter >= 0) {
        if (gl.save_speedrun_current_chapter != chapter) gl.save_speedrun_timer_chapter = 0;
        gl.save_speedrun_current_chapter = chapter;
    }
    // The first room of a chapter starts its timer afresh, even from inside the same chapter.
    if (is_chapter_start_room(g, target_room)) gl.save_speedrun_timer_chapter = 0;
    gl.room_before = g.room();
    if (room_is(g, target_room, "S_01_lights") || room_is(g, target_room, "B_12_after_boss"))
        menu_seam(g).openCommentDialog(g);
    if (g.room_def(target_room)) g.goto_room(target_room);
    else g.log("a fade reached black with no room to enter");
    gl.deathCountInLevel = 0;
    gl.deathCountDisable = false;
    if (room_is(g, startedin_room, "EndGameCredits"))
        font_seam(g).load_correct_font(g);
    // Set even when there was no room to enter, so the screen lightens again instead of staying
    // black and repeating the switch every frame.
    went_to_next_room = true;
}

void level_transition::step() {
    Game& g = game();
    // Whole steps, so 50 frames are exactly black whatever the fractions add up to. A `blend` set
    // from outside (to 1 right after the request) is taken over first.
    if (std::fabs(blend - steps_ / double(transition_steps)) > 1e-9)
        steps_ = static_cast<int>(std::lround(std::clamp(blend, 0.0, 1.0) * transition_steps));
    // Untouched, the count goes from 0 to 50 and the room switches on the 50th step; the next step
    // brings it to 49. A `blend` of 0.5 set from outside becomes 25 and moves on to 26 in the same
    // step.
    if (!went_to_next_room) {
        steps_ = std::min(steps_ + 1, transition_steps);
        blend = steps_ / double(transition_steps);
        if (steps_ >= transition_steps) switch_room();
    } else {
        steps_ = std::max(steps_ - 1, 0);
        blend = steps_ / double(transition_steps);
        if (steps_ <= 0) {
            if (exists_named(g, "player"))
                voice_lines(g).aivl_event_level_start(g);
            instance_destroy();
        }
    }
    // Called on every step, the switching and the last one included, with `blend` already at its
    // new value.
    speedrun_transition_adjust(g, *this);
}

void level_transition::draw() {
    if (blend <= 0) return;
    Game& g = game();
    Draw& d = g.draw();
    d.set_colour(0);
    d.set_alpha(blend);
    // The rectangle reaches 10 units past each edge of the room.
    d.rectangle(-10, -10, g.room_width() + 10, g.room_height() + 10, false);
    d.set_alpha(1);
}

void level_transition::draw_gui() {
    if (!show_speedrun_timers) return;
    Game& g = game();
    // Rises fast and then levels off: a `blend` of 0.1 gives about 0.34, and 0.5 gives about 0.94.
    // On the way back the text stays readable until the screen is nearly clear.
    const double a = 1 - std::pow(1 - blend, 4);
    // Inside an Instance the plain name `persistent` means the flag, so the controller's class
    // needs its namespace.
    if (vk::persistent* c = controller(g)) {
        for (const SpeedrunRow& r : speedrun_timer_rows(g)) {
            double width = 0, value = 0;
            switch (r.timer) {
            case SpeedrunTimer::game: width = c->speedrun_timer_game_width, value = sr_game; break;
            case SpeedrunTimer::chapter: width = c->speedrun_timer_chapter_width, value = sr_chapter; break;
            case SpeedrunTimer::level: width = c->speedrun_timer_level_width, value = sr_level; break;
            }
            // The split slides out from behind the live timer as the screen darkens.
            draw_timer(g, 20 + (width + 30) * a, r.y, value, r.size, a, speedrun_blue);
        }
    }

    // Only one banner shows, the shortcut first. A shortcut into a secret room sets both flags and
    // plays both sounds, but displays the shortcut text.
    const std::string* banner = bUsingShortcut      ? &txtUsingShortcut
                                : bEnteringSecret   ? &txtEnteringSecret
                                : bEnteringBonusLvl ? &txtEnteringBonusLvl
                                                    : nullptr;
    if (!banner) return;
    Draw& d = g.draw();
    // Font and alignment are kept here and put back at the end, so that later drawing is not
    // affected by the banner.
    FontId font = d.font();
    HAlign h = d.halign();
    VAlign v = d.valign();
    font_seam(g).use_text_font(g);
    d.set_halign(HAlign::center);
    d.set_valign(VAlign::middle);
    d.set_colour(0xFFFFFF);
    d.set_alpha(a);
    d.text_transformed(960, 540, *banner, 1.5, 1.5, 0);
    d.set_alpha(1);
    d.set_font(font);
    d.set_halign(h);
    d.set_valign(v);
}

level_transition* fade_to_room(Game& g, RoomId room) { return fade_to_room_ext(g, room, false); }

level_transition* fade_to_room_ext(Game& g, RoomId room, bool is_shortcut) {
    // A request while a fade runs has no effect at all: no sound, no banner, no `coming_from_room`.
    if (g.exists<level_transition>()) return nullptr;
    // The existence check, the target and the level type below all use the id returned here, not
    // the one the caller passed.
    room = room_to_enter(g, room);
    if (!g.room_def(room)) {
        g.log("a fade to room " + std::to_string(room) + " was asked for, but the game has no such room");
        return nullptr;
    }
    LayerId layer = g.find_layer("FadeOutIn");
    const Layer* l = layer >= 0 ? g.layer(layer) : nullptr;
    // At the layer's depth rather than on it: the fade outlives the room whose layers it would name.
    auto* t = g.create_depth<level_transition>(0, 0, l ? l->depth : fade_layer_depth);
    // Nothing global has been written yet, so a failed creation leaves `coming_from_room` as it
    // was.
    if (!t || t->removed()) return nullptr;
    Globals& gl = g.state<Globals>();
    // Recorded at the request, whereas `room_before` is written only at the switch.
    gl.coming_from_room = g.room();
    t->target_room = room;
    int type = level_dat_get_type(g, room);
    if (type == level_type_secret) {
        t->bEnteringSecret = true;
        VoiceId v = play_fx_with_priority(g, snd_entering_secret, 0.9, 0.85);
        // The pitch is drawn only when a voice started and a device exists, so the state of
        // `fx_rng` depends on whether sound is running.
        if (v >= 0)
            if (AudioDevice* a = g.sounds().device()) a->set_pitch(v, g.fx_rng.random_range(0.9, 1.1));
    } else if (type == level_type_tower_defence || type == level_type_bonus_puzzle) {
        t->bEnteringBonusLvl = true;
    }
    t->bUsingShortcut = is_shortcut;
    if (is_shortcut) play_fx_with_priority(g, snd_shortcut, 0.9, 0.8);
    return t;
}

}  // namespace vk
