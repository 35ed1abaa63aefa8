// The list menu's page tree: the root page, the settings pages, the colour, language, subtitle
// and font pages, and key rebinding.
#include "menu/list_menu_pages.hpp"

#include <algorithm>
#include <cmath>

#include "ai/ai_general.hpp"
#include "core/auto_difficulty.hpp"
#include "core/exit_markers.hpp"
#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/services.hpp"
#include "core/sound_gain.hpp"
#include "frontend/login_control.hpp"
#include "input/keybindings.hpp"
#include "loca/loca.hpp"
#include "menu/pause_menu.hpp"
#include "menu/settings_scripts.hpp"
#include "player/player_fx.hpp"
#include "runtime/draw.hpp"
#include "runtime/files.hpp"
#include "styling/levelstyler.hpp"
#include "styling/quality.hpp"
#include "voice/voice_player.hpp"

namespace vk {

namespace {

Globals& gl_of(Game& g) { return g.state<Globals>(); }

template <class K>
KindId kind_id(Game& g) {
    return g.kinds.id_of<K>();
}

// Returns the text as it stands at the call. A label built from it keeps that string, so a page
// shows a newly applied language only after its lists are built again.
std::string T(Game& g, const char* key) { return loca_text(g, key); }

// The paused room's name, empty when there is none.
std::string room_before(Game& g) {
    // Both lookups may come back null: no controller, or a stored room that has no definition.
    // Either way the name is empty, and since an empty name differs from every room name tested
    // below, the menu falls back to its unrestricted form.
    const vk::persistent* c = controller(g);
    const RoomDef* d = c ? g.room_def(c->roomBeforeMenu) : nullptr;
    return d ? d->name : std::string();
}

// Exits are barred in the room SecretPump alone, and there until the optional flag is both set and
// true. An unset flag counts as barred; in every other room the flag is not looked at.
bool level_exits_allowed(Game& g) {
    const Globals& gl = gl_of(g);
    return room_before(g) != "SecretPump" ||
           (gl.exits_in_this_level_are_available.has_value() && *gl.exits_in_this_level_are_available);
}

// Entry actions and tooltips from plain operations.
MenuScript run(std::function<void(Game&)> f) {
    // Drops the entry's argument and takes the game from the page at call time, so one plain
    // operation can serve any page without capturing a Game reference.
    return [f](menu_instance& p, const Value*) { f(p.game()); };
}
// The text is captured when the page is built and stays the same until the next build. Use `live`
// for a value that can change while the page is open.
MenuTooltip fixed(std::string s) {
    return [s](menu_instance&, const Value*) { return MenuLabel(s); };
}
// Calls the reader each time the tooltip is asked for, so a value changed by a child page shows
// without rebuilding this one.
MenuTooltip live(std::function<std::string(Game&)> f) {
    return [f](menu_instance& p, const Value*) { return MenuLabel(f(p.game())); };
}
// The label is copied, but a picture label holds just a sprite id. If that sprite is deleted, the
// page must be built again before the tooltip is next shown.
MenuTooltip fixed_label(MenuLabel l) {
    return [l](menu_instance&, const Value*) { return l; };
}

SpriteId spr(Game& g, const char* name) { return g.sprites.find(name); }

void beep(Game& g) { play_beep_sound(g); }

}  // namespace

// ---------------------------------------------------------------- pattern pages

template <class Tag>
void choice_page<Tag>::build() {
    // Turns the tag's table into entries. Moving onto a row applies its value at once, so
    // confirming has nothing left to run and only closes the page.
    Game& g = game();
    const ChoiceSpec sp = Tag::spec();
    bExecuteScriptsOnSwitch = true;
    bExitSumbenuAfterConfirm = true;
    bExecuteScriptsOnConfirm = false;
    // `pre` and `set` are copied out of the spec because the lambdas below outlive this call,
    // while `sp` is a local that ends with it.
    auto pre = sp.preselect;
    // The preselect function has to return a row index, not the setting's value; the two differ on
    // several pages. On the difficulty page, for instance, value 3 stands on row 0.
    scrExecuteScriptOnStart = [pre](menu_instance& p) { p.selectedItem = pre(p.game()); };
    auto set = sp.set;
    const std::string tip = sp.tooltip_key ? T(g, sp.tooltip_key) : std::string();
    for (size_t i = 0; i < sp.entries.size(); ++i) {
        const ChoiceEntry& e = sp.entries[i];
        MenuTooltip t;
        // A tooltip per row wins over the shared key, and with neither the entry gets an empty
        // function, which means no tooltip. Both kinds are evaluated now, so they do not follow
        // later changes.
        if (sp.tooltip_of) t = fixed(sp.tooltip_of(g, i));
        else if (sp.tooltip_key) t = fixed(tip);
        // With `plain` set, the label is shown as written; otherwise it is a key into the text
        // tables.
        add(sp.plain ? MenuLabel(e.label) : MenuLabel(T(g, e.label)), no_kind,
            [set](menu_instance& p, const Value* v) {
                // The argument arrives as null when the entry's value is -1, the mark for "none".
                // A row of a choice page therefore cannot use -1 as its real value: selecting it
                // would set nothing.
                if (v) set(p.game(), *v);
            },
            e.value, t);
    }
}

template <class Tag>
void stepper_page<Tag>::build() {
    // Builds two rows that share one action and differ in the sign of their argument. Unlike a
    // choice page it leaves `bExecuteScriptsOnConfirm` at its default of true, so confirming a row
    // steps the value as well.
    const StepperSpec sp = Tag::spec();
    bAllowLoopingUpDown = false;
    bExecuteScriptsOnSwitch = true;
    bEnableUISounds = sp.sounds;
    auto change = sp.change;
    // The null test covers the "none" argument. It also means a step of exactly 1 cannot be used:
    // the minus row would carry -1, be taken for "none" and do nothing.
    MenuScript act = [change](menu_instance& p, const Value* v) {
        if (v) change(p.game(), v->real());
    };
    // A step of 0.05 gives this row the argument 0.05 and the next one -0.05. Both show the
    // current value as their tooltip, read afresh each time, so no rebuild is needed after a step.
    add(MenuLabel("[+]"), no_kind, act, Value(sp.step), live(sp.value));
    add(MenuLabel("[-]"), no_kind, act, Value(-sp.step), live(sp.value));
}

// ---- the tables of the choice and stepper pages ----

namespace {

// Off is row 0 and on is row 1, so a preselect function that returns 0 or 1 for the setting also
// names the right row. Keep this order. A null `tip` leaves both rows without a tooltip.
ChoiceSpec onoff(std::function<int(Game&)> pre, std::function<void(Game&, bool)> set, const char* tip = nullptr) {
    ChoiceSpec s;
    s.entries = {{"menu_off", Value(false)}, {"menu_on", Value(true)}};
    s.preselect = std::move(pre);
    s.set = [set](Game& g, const Value& v) { set(g, v.truthy()); };
    s.tooltip_key = tip;
    return s;
}

// Each value equals its row index, from 0 for off to 3 for ultra, so the preselect function may
// return the stored level unchanged.
ChoiceSpec levels(std::function<int(Game&)> pre, std::function<void(Game&, int)> set) {
    ChoiceSpec s;
    s.entries = {{"menu_off", Value(0)}, {"menu_low", Value(1)}, {"menu_medium", Value(2)}, {"menu_ultra", Value(3)}};
    s.preselect = std::move(pre);
    s.set = [set](Game& g, const Value& v) { set(g, static_cast<int>(v.real())); };
    return s;
}

// The page's own sounds are off unless asked for. `change_squid_alpha`, for one, plays a click
// itself, and with the page sounds on, a step there could be heard twice.
StepperSpec stepper(std::function<void(Game&, double)> change, double step, std::function<std::string(Game&)> value,
                    bool sounds = false) {
    // This is aggregate initialisation, so the order must follow the field order of `StepperSpec`:
    // change, step, value, sounds.
    return {std::move(change), step, std::move(value), sounds};
}

}  // namespace

// The rows run from the highest value down, so row = 3 - value: a stored difficulty of 1 belongs
// on row 2. The number in each text key is the value plus one.
struct tDifficulty {
    static constexpr bool difficulty_markers = true;
    static ChoiceSpec spec() {
        ChoiceSpec s;
        s.entries = {{"menu_difficulty-4", Value(3)},
                     {"menu_difficulty-3", Value(2)},
                     {"menu_difficulty-2", Value(1)},
                     {"menu_difficulty-1", Value(0)}};
        s.preselect = preselect_difficulty;
        s.set = [](Game& g, const Value& v) { set_difficulty(g, static_cast<int>(v.real())); };
        // Receives the row index, not the difficulty value. The table covers rows 0 to 2; the test
        // on `i` keeps row 3, which is value 0, out of it and sends it to the function that may
        // pick an alternative text.
        s.tooltip_of = [](Game& g, size_t i) {
            static constexpr const char* keys[] = {"menu_difficulty-4-description", "menu_difficulty-3-description",
                                                   "menu_difficulty-2-description"};
            return i < 3 ? T(g, keys[i]) : return_diff_1_description(g);
        };
        return s;
    }
};
// The preselect and set functions are passed by name, with the four rows and their values coming
// from `levels`.
struct tPostProcessing {
    static ChoiceSpec spec() { return levels(preselect_postprocessing, set_post_processing); }
};
struct tParticles {
    static ChoiceSpec spec() { return levels(preselect_partilces, set_particles); }
};
struct tStayInBack {
    static ChoiceSpec spec() {
        // There is no separate settings function for this switch: both lambdas work on the global
        // directly, with the bool mapped to row 0 or 1.
        return onoff([](Game& g) { return gl_of(g).setting_squid_stay_in_background ? 1 : 0; },
                     [](Game& g, bool v) { gl_of(g).setting_squid_stay_in_background = v; });
    }
};
struct tFacialExpressions {
    static ChoiceSpec spec() {
        return onoff([](Game& g) { return gl_of(g).setting_squid_facial_expressions ? 1 : 0; },
                     [](Game& g, bool v) { gl_of(g).setting_squid_facial_expressions = v; });
    }
};
struct tTimingMethod {
    static ChoiceSpec spec() {
        ChoiceSpec s;
        // The values are not in row order: 1, 0 and 2 stand on rows 0, 1 and 2. Value 0 therefore
        // has to be preselected as row 1, and reordering the rows means changing
        // `preselect_timingmethod` with them.
        s.entries = {{"menu_tm_vsync", Value(1)}, {"menu_tm_sleep", Value(0)}, {"menu_automatic", Value(2)}};
        s.preselect = preselect_timingmethod;
        s.set = [](Game& g, const Value& v) { set_timing_method(g, static_cast<int>(v.real())); };
        return s;
    }
};
struct tMobileControls {
    static ChoiceSpec spec() {
        ChoiceSpec s;
        // Values and rows agree here, 0 on row 0 and 1 on row 1. A new row put between them would
        // break that match.
        s.entries = {{"menu_mobile_controls_fixed_joystick", Value(0)}, {"menu_mobile_controls_move_joystick", Value(1)}};
        s.preselect = preselect_mobile_control;
        s.set = [](Game& g, const Value& v) { set_mobile_control(g, static_cast<int>(v.real())); };
        return s;
    }
};
struct tAutoDifficulty {
    // The third argument is a text key shown on both rows alike, so it should describe the option
    // as a whole and not one of its two states.
    static ChoiceSpec spec() { return onoff(preselect_autodifficulty, set_autodifficulty, "menu_auto-difficulty-description"); }
};
struct tSrTimerGame {
    static ChoiceSpec spec() { return onoff(preselect_sr_timer_game, set_sr_timer_game); }
};
struct tSrTimerChapter {
    static ChoiceSpec spec() { return onoff(preselect_sr_timer_chapter, set_sr_timer_chapter); }
};
struct tSrTimerLevel {
    static ChoiceSpec spec() { return onoff(preselect_sr_timer_level, set_sr_timer_level); }
};
struct tSrFpsCounter {
    static ChoiceSpec spec() { return onoff(preselect_sr_fps_counter, set_sr_fps_counter); }
};
struct tTrainingMode {
    static ChoiceSpec spec() { return onoff(preselect_sr_training_mode, set_sr_training_mode, "menu_speedrun_tm_tooltip"); }
};
struct tFixedJumpHeight {
    static ChoiceSpec spec() {
        return onoff([](Game& g) { return gl_of(g).save_fixed_jump_height ? 1 : 0; },
                     [](Game& g, bool v) { gl_of(g).save_fixed_jump_height = v; });
    }
};
struct tAiPredictions {
    static ChoiceSpec spec() { return onoff(preselect_ai_predictions, set_ai_predictions); }
};
struct tWindowMode {
    static ChoiceSpec spec() {
        ChoiceSpec s;
        // Only two rows exist, yet their values are 0 and 3. The preselect function has to turn
        // windowed into row 1, as the raw value 3 would point past the end of the lists.
        s.entries = {{"menu_fullscreen", Value(0)}, {"menu_windowed", Value(3)}};
        s.preselect = preselect_window_mode;
        s.set = [](Game& g, const Value& v) { set_window_mode(g, static_cast<int>(v.real())); };
        return s;
    }
};
struct tVSync {
    static ChoiceSpec spec() { return onoff(preselect_vsync, set_vsync); }
};
struct tExplorationMode {
    static ChoiceSpec spec() { return onoff(preselect_explore_mode, set_explore_mode, "menu_exploration_mode_tooltip"); }
};
struct tSubtitles {
    static ChoiceSpec spec() {
        ChoiceSpec s;
        // Values 0 to 3 match rows 0 to 3, so the stored subtitle mode can serve as the row index.
        s.entries = {{"menu_off", Value(0)},
                     {"menu_show-at-bottom", Value(1)},
                     {"menu_show-at-top", Value(2)},
                     {"menu_show-automatic", Value(3)}};
        s.preselect = preselect_subtitle;
        s.set = [](Game& g, const Value& v) { set_subtitle(g, static_cast<int>(v.real())); };
        return s;
    }
};

struct tVolumeMaster {
    // The four volume pages step by 0.05, so twenty presses cover a range of 1. Any limits are up
    // to the change function, since the page passes on the signed step and nothing else.
    static StepperSpec spec() { return stepper(change_volume_master, 0.05, return_volume_master); }
};
struct tVolumeMusic {
    static StepperSpec spec() { return stepper(change_volume_music, 0.05, return_volume_music); }
};
struct tVolumeFx {
    static StepperSpec spec() { return stepper(change_volume_fx, 0.05, return_volume_fx); }
};
struct tVolumeVoice {
    static StepperSpec spec() { return stepper(change_volume_voice, 0.05, return_volume_voice); }
};
struct tScreenshake {
    static StepperSpec spec() { return stepper(change_screenshake, 0.1, return_screenshake); }
};
struct tSquidOpacity {
    static StepperSpec spec() {
        // The reader is written out here because it formats a global directly.
        // `change_squid_alpha` keeps that number between 0 and 2, so the tooltip has a bounded
        // range to show.
        return stepper(change_squid_alpha, 0.1, [](Game& g) { return return_percentage(gl_of(g).setting_squid_opacity); });
    }
};
struct tSleepMargin {
    // The step is a whole 10 here, not a fraction as on the other steppers. This page and the
    // subtitle size page are the two that turn the page sounds on.
    static StepperSpec spec() { return stepper(change_sleep_margin, 10, return_sleep_margin, true); }
};
struct tGameSpeed {
    static StepperSpec spec() { return stepper(change_gamespeed, 0.1, return_gamespeed); }
};
struct tRumble {
    static StepperSpec spec() { return stepper(change_rumble, 0.1, return_rumble); }
};
struct tDeadZones {
    static StepperSpec spec() { return stepper(change_dead_zones, 0.1, return_dead_zones); }
};
struct tSubtitleSize {
    static StepperSpec spec() { return stepper(change_subtitle_size, 0.1, return_subtitle_size, true); }
};

using menu_Difficulty = choice_page<tDifficulty>;
using menu_PostProcessing = choice_page<tPostProcessing>;
using menu_Particles = choice_page<tParticles>;
using menu_StayInBack = choice_page<tStayInBack>;
using menu_FacialExpressions = choice_page<tFacialExpressions>;
using menu_TimingMethod = choice_page<tTimingMethod>;
using menu_Mobile_Controls = choice_page<tMobileControls>;
using menu_AutoDifficulty = choice_page<tAutoDifficulty>;
using menu_SrTimerGame = choice_page<tSrTimerGame>;
using menu_SrTimerChapter = choice_page<tSrTimerChapter>;
using menu_SrTimerLevel = choice_page<tSrTimerLevel>;
using menu_SrFpsCounter = choice_page<tSrFpsCounter>;
using menu_TrainingMode = choice_page<tTrainingMode>;
using menu_FixedJumpHeight = choice_page<tFixedJumpHeight>;
using menu_AiPredictions = choice_page<tAiPredictions>;
using menu_WindowMode = choice_page<tWindowMode>;
using menu_VSync = choice_page<tVSync>;
using menu_ExplorationMode = choice_page<tExplorationMode>;
using menu_Subtitles = choice_page<tSubtitles>;
using menu_VolumeMaster = stepper_page<tVolumeMaster>;
using menu_VolumeMusic = stepper_page<tVolumeMusic>;
using menu_VolumeFx = stepper_page<tVolumeFx>;
using menu_VolumeVoice = stepper_page<tVolumeVoice>;
using menu_Screenshake = stepper_page<tScreenshake>;
using menu_SquidOpacity = stepper_page<tSquidOpacity>;
using menu_SleepMargin = stepper_page<tSleepMargin>;
using menu_GameSpeed = stepper_page<tGameSpeed>;
using menu_Rumble = stepper_page<tRumble>;
using menu_DeadZones = stepper_page<tDeadZones>;
using menu_SubtitleSize = stepper_page<tSubtitleSize>;

// ---------------------------------------------------------------- list pages

namespace {

// A list page given by its build alone.
template <class Tag>
class list_page : public menu_instance {
public:
    // Forwards to a static function of the tag, so a page without state of its own needs no class.
    // The tag may be merely declared where the page is named, as long as it is defined later in
    // this file.
    void build() override { Tag::build(*this); }
};

// Declared ahead because the pages refer to one another: the settings page needs the kind of the
// sound page, for example. The aliases below can then be written before any of the build
// functions.
struct tSettings;
struct tSound;
struct tGraphics;
struct tSquidVisuals;
struct tGraphicsAdv;
struct tGameplay;
struct tSpeedrun;
struct tHacks;
struct tExtras;
struct tMore;
struct tResetAll;
struct tUnicornPower;
struct tExit;

}  // namespace

using menu_Settings = list_page<tSettings>;
using menu_Sound = list_page<tSound>;
using menu_Graphics = list_page<tGraphics>;
using menu_SquidVisuals = list_page<tSquidVisuals>;
using menu_GraphicsAdv = list_page<tGraphicsAdv>;
using menu_Gameplay = list_page<tGameplay>;
using menu_Speedrun = list_page<tSpeedrun>;
using menu_Hacks = list_page<tHacks>;
using menu_Extras = list_page<tExtras>;
using menu_More = list_page<tMore>;
using menu_ResetAll = list_page<tResetAll>;
using menu_UnicornPower = list_page<tUnicornPower>;
using menu_Exit = list_page<tExit>;

namespace {

// The bool is turned into text at build time. The tooltip therefore shows the state from the
// page's last build, not the state at the moment it is drawn.
MenuTooltip onoff_tip(Game& g, bool value) { return fixed(return_onofftext(g, value ? 1 : 0)); }

// Every entry here opens a child page and none has an action of its own. The empty script and
// `menu_none()` in the controls entry are there only to reach the tooltip parameter.
struct tSettings {
    static void build(menu_instance& p) {
        Game& g = p.game();
        p.add(T(g, "menu_sound"), kind_id<menu_Sound>(g));
        p.add(T(g, "menu_graphics"), kind_id<menu_Graphics>(g));
        p.add(T(g, "menu_gameplay"), kind_id<menu_Gameplay>(g));
        p.add(T(g, "menu_controls"), kind_id<menu_Controls>(g), {}, menu_none(),
              fixed(T(g, "menu_controls_tooltip")));
        p.add(T(g, "menu_language"), kind_id<menu_Language>(g));
        p.add(T(g, "menu_more"), kind_id<menu_More>(g));
    }
};
// The tooltips read the volume on demand, so they are right after a step on the child page even
// though this page, still visible on its left, has not been rebuilt.
struct tSound {
    static void build(menu_instance& p) {
        Game& g = p.game();
        p.add(T(g, "menu_master"), kind_id<menu_VolumeMaster>(g), {}, menu_none(), live(return_volume_master));
        p.add(T(g, "menu_music"), kind_id<menu_VolumeMusic>(g), {}, menu_none(), live(return_volume_music));
        p.add(T(g, "menu_sound-fx"), kind_id<menu_VolumeFx>(g), {}, menu_none(), live(return_volume_fx));
        p.add(T(g, "menu_voice"), kind_id<menu_VolumeVoice>(g), {}, menu_none(), live(return_volume_voice));
    }
};
struct tGraphics {
    static void build(menu_instance& p) {
        Game& g = p.game();
        p.add(T(g, "menu_colors"), kind_id<menu_Colors>(g));
        p.add(T(g, "menu_post-processing"), kind_id<menu_PostProcessing>(g), {}, menu_none(), live(return_postprocessing));
        p.add(T(g, "menu_visual_detail"), kind_id<menu_Particles>(g), {}, menu_none(), live(return_particles));
        p.add(T(g, "menu_screenshake"), kind_id<menu_Screenshake>(g), {}, menu_none(), live(return_screenshake));
        p.add(T(g, "menu_squid_visuals"), kind_id<menu_SquidVisuals>(g));
        p.add(T(g, "menu_advanced"), kind_id<menu_GraphicsAdv>(g));
    }
};
struct tSquidVisuals {
    static void build(menu_instance& p) {
        Game& g = p.game();
        const Globals& gl = gl_of(g);
        // The three tooltips of this page are texts made from the globals now. A page opened anew,
        // or rebuilt, picks up values changed in the meantime.
        p.add(T(g, "menu_opacity"), kind_id<menu_SquidOpacity>(g), {}, menu_none(),
              fixed(return_percentage(gl.setting_squid_opacity)));
        p.add(T(g, "menu_stay_in_back"), kind_id<menu_StayInBack>(g), {}, menu_none(),
              onoff_tip(g, gl.setting_squid_stay_in_background));
        p.add(T(g, "menu_facial_express"), kind_id<menu_FacialExpressions>(g), {}, menu_none(),
              onoff_tip(g, gl.setting_squid_facial_expressions));
    }
};
struct tGraphicsAdv {
    static void build(menu_instance& p) {
        Game& g = p.game();
        // The first two tooltips explain the option, while the last two show its present value;
        // that is why one pair is fixed and the other live.
        p.add(T(g, "menu_timing_method"), kind_id<menu_TimingMethod>(g), {}, menu_none(),
              fixed(T(g, "menu_timing_method_tooltip")));
        p.add(T(g, "meno_sleep_margin"), kind_id<menu_SleepMargin>(g), {}, menu_none(),
              fixed(T(g, "meno_sleep_margin_tooltip")));
        p.add(T(g, "menu_window_mode"), kind_id<menu_WindowMode>(g), {}, menu_none(), live(return_window_mode));
        p.add(T(g, "menu_vsync"), kind_id<menu_VSync>(g), {}, menu_none(), live(return_vsync));
    }
};
struct tGameplay {
    static void build(menu_instance& p) {
        Game& g = p.game();
        const Globals& gl = gl_of(g);
        p.add(T(g, "menu_mobile_controls"), kind_id<menu_Mobile_Controls>(g), {}, menu_none(), live(return_mobile_control));
        // The on/off state is read once here, whereas the mobile control, rumble and dead zone
        // tooltips around it call their readers each time.
        p.add(T(g, "menu_auto-difficulty"), kind_id<menu_AutoDifficulty>(g), {}, menu_none(),
              onoff_tip(g, gl.save_auto_difficulty));
        p.add(T(g, "menu_speedrun_features"), kind_id<menu_Speedrun>(g));
        p.add(T(g, "menu_hacks"), kind_id<menu_Hacks>(g), {}, menu_none(), fixed(T(g, "menu_hacks_tooltip")));
        p.add(T(g, "menu_extras"), kind_id<menu_Extras>(g), {}, menu_none(), fixed(T(g, "menu_hacks_tooltip")));
        p.add(T(g, "menu_rumble"), kind_id<menu_Rumble>(g), {}, menu_none(), live(return_rumble));
        p.add(T(g, "menu_dead_zones"), kind_id<menu_DeadZones>(g), {}, menu_none(), live(return_dead_zones));
    }
};
struct tSpeedrun {
    static void build(menu_instance& p) {
        Game& g = p.game();
        const Globals& gl = gl_of(g);
        // The three timers are independent switches, each with a page of its own, so any
        // combination of game, chapter and level timer can be on.
        p.add(T(g, "menu_speedrun_game_timer"), kind_id<menu_SrTimerGame>(g), {}, menu_none(),
              onoff_tip(g, gl.setting_speedrun_timer_game));
        p.add(T(g, "menu_speedrun_chapter_timer"), kind_id<menu_SrTimerChapter>(g), {}, menu_none(),
              onoff_tip(g, gl.setting_speedrun_timer_chapter));
        p.add(T(g, "menu_speedrun_level_timer"), kind_id<menu_SrTimerLevel>(g), {}, menu_none(),
              onoff_tip(g, gl.setting_speedrun_timer_level));
        p.add(T(g, "menu_speedrun_fps_counter"), kind_id<menu_SrFpsCounter>(g), {}, menu_none(),
              onoff_tip(g, gl.setting_speedrun_show_fps));
        p.add(T(g, "menu_speedrun_tm"), kind_id<menu_TrainingMode>(g), {}, menu_none(),
              onoff_tip(g, gl.save_speedrun_training_mode));
    }
};
struct tHacks {
    static void build(menu_instance& p) {
        Game& g = p.game();
        const Globals& gl = gl_of(g);
        p.add(T(g, "menu_fixed_jump_height"), kind_id<menu_FixedJumpHeight>(g), {}, menu_none(),
              onoff_tip(g, gl.save_fixed_jump_height));
        // Takes the speed as a text at build time, like the on/off tooltip above it, although the
        // page it opens shows the same setting live.
        p.add(T(g, "menu_gamespeed"), kind_id<menu_GameSpeed>(g), {}, menu_none(), fixed(return_percentage(gl.save_game_speed)));
    }
};
struct tExtras {
    static void build(menu_instance& p) {
        Game& g = p.game();
        p.add(T(g, "menu_ai_predictions"), kind_id<menu_AiPredictions>(g), {}, menu_none(),
              onoff_tip(g, gl_of(g).setting_show_ai_predictions));
        // The kind `no_kind` makes this a plain action: confirming it resets the voice lines
        // without opening a further column. There is no question in between.
        p.add(T(g, "menu_reset_voice_lines"), no_kind, run(reset_squids_voice_lines), menu_none(),
              fixed(T(g, "menu_reset_voice_lines_tooltip")));
    }
};
struct tMore {
    static void build(menu_instance& p) {
        Game& g = p.game();
        // Opens a page instead of resetting straight away, so wiping the settings takes a second
        // confirmation. The two agreements below it run directly.
        p.add(T(g, "menu_reset_all"), kind_id<menu_ResetAll>(g));
        p.add(T(g, "menu_user_agreement"), no_kind, run(url_to_user_agreement));
        p.add(T(g, "menu_privacy_agreement"), no_kind, run(url_to_privacy_agreement));
    }
};
struct tResetAll {
    static void build(menu_instance& p) {
        Game& g = p.game();
        p.add(T(g, "menu_confirm"), no_kind, run(reset_all_settings));
        // Cancel only closes this page and makes its parent active again, the same as leaving it
        // by hand. No setting is touched on this way out.
        p.add(T(g, "menu_cancel"), no_kind, [](menu_instance& page, const Value*) { page.exit_submenu(); });
    }
};
// The four entries that the root page shows before the final boss all open this page. It has a
// single entry, so whichever of them is chosen leads to the same action.
struct tUnicornPower {
    static void build(menu_instance& p) {
        Game& g = p.game();
        p.add(T(g, "menu_sqsubmenu"), no_kind, run(continue_with_unicorn_power));
    }
};
struct tExit {
    static void build(menu_instance& p) {
        Game& g = p.game();
        // Read once, so that all the tests below speak of the same room. When there is no paused
        // room the name is empty, both comparisons succeed and the full list is offered.
        const std::string r = room_before(g);
        p.add(T(g, "menu_exit"), no_kind, run(end_game));
        if (r != "main_menu_dark") p.add(T(g, "menu_switch_account"), no_kind, run(switch_save_slot));
        if (r != "main_menu_dark" && r != "AngerManagementRoom") {
            // Where exits are barred the entry stays in its place but only beeps, and its tooltip
            // tells why. In SecretPump with the flag unset the page thus still has three entries,
            // the last of them inert.
            if (level_exits_allowed(g)) p.add(T(g, "menu_frustrated"), no_kind, run(go_to_frustration_room));
            else
                p.add(T(g, "menu_frustrated"), no_kind, run(beep), menu_none(), fixed(T(g, "menu_option_no_exit_tooltip")));
        }
    }
};

}  // namespace

// ---------------------------------------------------------------- the root page

void menu_MAIN::build() {
    // The entries depend on the paused room and on the saved progress, so row numbers are not
    // fixed. Code that relies on a row, such as `draw_before_entries`, must repeat the conditions
    // used here.
    Game& g = game();
    Globals& gl = gl_of(g);
    startx = 0;
    const std::string r = room_before(g);
    const bool editor_play = r == "level_editor_play_mode";
    // The editor entry is added at most once, and its place depends on the mode. In a plain test
    // run it comes before "continue" and takes row 0; in a custom campaign the second test puts it
    // after "continue", on row 1.
    if (editor_play && !gl.inCustomCampaignPlayMode) add(T(g, "menu_editor"), no_kind, run(go_to_editor));
    add(T(g, "menu_continue"), no_kind, run(continue_game));
    if (editor_play && gl.inCustomCampaignPlayMode) add(T(g, "menu_editor"), no_kind, run(go_to_editor));
    // Before the final boss, as long as the light has not been collected, the whole middle of the
    // menu is swapped for four special entries. Difficulty, level select and settings cannot be
    // reached from there.
    if (r != "S_BeforeFinalBoss" || gl.collected_light_with_unicorn_power) {
        const bool no_difficulty_room = r == "level_select_side" || r == "level_editor" || r == "level_editor_play_mode" ||
                                        r == "community_campaign_lvlselect" || r == "the_elevator";
        // Needs either the unlocked selection or exploration mode, and also a room where the
        // difficulty may be changed. The entry is left out otherwise, not greyed, so the rows
        // after it move up by one.
        if ((gl.save_difficulty_selection_unlocked || gl.save_exploration_mode) && !no_difficulty_room)
            add(T(g, "menu_difficulty"), kind_id<menu_Difficulty>(g), {}, menu_none(), live(return_difficulty_as_text));
        if (r != "level_select" && r != "main_menu_dark") {
            // Handled as on the exit page: a barred exit keeps its row, beeps when confirmed and
            // explains itself in the tooltip.
            if (level_exits_allowed(g)) add(T(g, "menu_level_select"), no_kind, run(go_to_level_select));
            else
                add(T(g, "menu_level_select"), no_kind, run(beep), menu_none(), fixed(T(g, "menu_option_no_exit_tooltip")));
        }
        add(T(g, "menu_settings"), kind_id<menu_Settings>(g));
    } else {
        // In this room the editor entries cannot have been added, so "continue" is row 0 and these
        // four are rows 1 to 4. `draw_before_entries` counts on exactly those numbers.
        for (const char* k : {"menu_sqoption_01", "menu_sqoption_02", "menu_sqoption_03", "menu_sqoption_04"})
            add(T(g, k), kind_id<menu_UnicornPower>(g));
    }
    add(T(g, "menu_exit"), kind_id<menu_Exit>(g));
    // The links have pictures instead of text. `MenuLabel::pic` turns `no_sprite` into an empty
    // label, so an entry without its picture still takes up a row and still runs its action.
    add(MenuLabel::pic(spr(g, list_sprite::link_reserve)), no_kind, run(move_to_reserve));
    add(MenuLabel::pic(spr(g, list_sprite::link_discussion)), no_kind, run(move_to_discussion));
    add(MenuLabel::pic(spr(g, list_sprite::link_qq)), no_kind, run(join_qq_group));
}

void menu_MAIN::draw_before_entries() {
    Game& g = game();
    const Globals& gl = gl_of(g);
    // The exact opposite of the test in `build` that chooses the normal entries. The two must be
    // changed together, or the picture would appear beside ordinary entries or be absent beside
    // the special ones.
    if (room_before(g) != "S_BeforeFinalBoss" || gl.collected_light_with_unicorn_power) return;
    // Rows 1 to 4 are the special entries. On "continue", on exit and on the links nothing is
    // drawn.
    if (selectedItem < 1 || selectedItem > 4) return;
    const SpriteId u = spr(g, list_sprite::unicorn);
    const levelstyler* st = g.first<levelstyler>();
    // Stands at x = 1550, y = 540 and faint, at an alpha of 0.3, since it is drawn before the
    // entries and must leave them legible. The tint comes from the level's styler, with a constant
    // in its place when the room has none.
    if (u != no_sprite) g.draw().sprite_ext(u, 0, 1920 - 370, 1080 / 2.0, 40, 40, 0, st ? st->col_ai : 0xFF64FF, 0.3);
}

// ---------------------------------------------------------------- operations of the pages

void change_squid_alpha(Game& g, double step) {
    // The result is held between 0 and 2: from 1.95 a step of 0.1 ends at 2, not 2.05. The click
    // sounds even at a limit. It is played here because the opacity page has its own sounds turned
    // off.
    Globals& gl = gl_of(g);
    gl.setting_squid_opacity = std::clamp(gl.setting_squid_opacity + step, 0.0, 2.0);
    play_fx(g, "snd_click", 1, 1);
}

std::string return_diff_1_description(Game& g) {
    // An alternative text that the tables lack or leave empty does not count.
    const auto& m = loca(g).loca_map_text_translations;
    // Searches the map directly instead of going through `T`, so that a missing entry can be told
    // from a present one and the ordinary description used in its place.
    auto it = m.find("menu_difficulty-1-description-alt");
    if (it != m.end() && !it->second.empty()) return it->second;
    return T(g, "menu_difficulty-1-description");
}

// Schemes are numbered from 1, so 0 and below are refused without touching the disk. Either file
// is enough: a scheme with colours but no preview picture can still be selected.
bool color_scheme_exists(Game& g, int n) {
    if (n < 1) return false;
    const std::string dir = "Colors/" + std::to_string(n);
    return g.files().exists(dir + "/Preview.png") || g.files().exists(dir + "/Normal.txt");
}

// The label refers to the page's icon without owning it. Load the icon before calling this, and
// build the label again whenever the icon is replaced or freed.
MenuLabel language_icon_label(const LanguagePage& p) {
    if (p.icon != no_sprite) return MenuLabel::pic(p.icon);
    return MenuLabel(p.icon_missing_text);
}

// ---------------------------------------------------------------- arrow pages

namespace {
// Shared by the pages with arrows, where row 0 is the up arrow and row 1 the current value. Moving
// onto an arrow runs its action, and the rebuild that follows calls this again and puts the cursor
// back on row 1, ready for the next step.
void arrow_flags(menu_instance& p) {
    p.selectedItem = 1;
    p.bAllowLoopingUpDown = false;
    p.bExecuteScriptsOnSwitch = true;
    p.bExitSumbenuAfterConfirm = true;
}
// Resetting the field to `no_sprite` makes a second call do nothing, so the same icon is never
// deleted twice.
void free_icon(Game& g, LanguagePage& p) {
    if (p.icon != no_sprite) g.draw().sprite_delete(p.icon);
    p.icon = no_sprite;
}
// The language page that holds a pending language of this kind: the parent when it is the
// language page, else none.
menu_Language* language_parent(menu_instance& p) { return dynamic_cast<menu_Language*>(p.parent()); }
}  // namespace

void menu_Colors::build() {
    Game& g = game();
    // On the first build no picture is owned yet, and the loader called below deletes whatever the
    // field holds. On later builds the field must be left alone, or the old picture would never be
    // freed.
    if (!built_once) preview_sprite = no_sprite;
    arrow_flags(*this);
    bExecuteScriptsOnExit = false;
    // Called for its effect on `preview_sprite`, which `draw_after_entries` reads; the returned id
    // is not needed here. It runs on every build, so the picture follows the scheme number.
    return_color_preview_image();
    // The cast is sound because this action is only ever added to a colour page. Of the -10 just
    // the sign matters: `change_color_scheme` always moves by one scheme.
    add(MenuLabel::pic(spr(g, list_sprite::arrow_up)), no_kind,
        [](menu_instance& p, const Value*) { static_cast<menu_Colors&>(p).change_color_scheme(-10); });
    // The middle row shows the number and has no action, since each step has already put its
    // scheme into the global.
    add(MenuLabel(std::to_string(gl_of(g).setting_color_scheme)));
    add(MenuLabel::pic(spr(g, list_sprite::arrow_down)), no_kind,
        [](menu_instance& p, const Value*) { static_cast<menu_Colors&>(p).change_color_scheme(10); });
}

// Moves one scheme up or down and wraps at both ends. With schemes 1 to 5 present, up from 5 finds
// no 6 and goes to 1; down from 1 tries 0, which is refused, and the search below ends at 5.
void menu_Colors::change_color_scheme(int step) {
    Game& g = game();
    Globals& gl = gl_of(g);
    const int s = step < 0 ? -1 : 1;
    const int candidate = gl.setting_color_scheme + s;
    if (color_scheme_exists(g, candidate)) {
        gl.setting_color_scheme = candidate;
    } else if (s > 0) {
        // Going up, any missing number counts as the end, so schemes have to be numbered without
        // gaps. One that follows a gap is not reached by stepping up.
        gl.setting_color_scheme = 1;
    } else {
        // Finds the last folder of the unbroken run that starts at 1, stopping at the first
        // missing number. The limit of 1000 bounds the loop, and with no second folder the result
        // is 1.
        int n = 1;
        while (n < 1000 && g.files().dir_exists("Colors/" + std::to_string(n + 1))) ++n;
        gl.setting_color_scheme = n;
    }
    // Builds the page again to show the new number and load its preview, which also returns the
    // cursor to the middle row.
    rebuild();
}

SpriteId menu_Colors::return_color_preview_image() {
    Game& g = game();
    // The old preview goes before a new one is loaded, so the page owns one picture at most
    // however long the player leafs through the schemes.
    if (preview_sprite != no_sprite) g.draw().sprite_delete(preview_sprite);
    preview_sprite = no_sprite;
    const std::string file = "Colors/" + std::to_string(gl_of(g).setting_color_scheme) + "/Preview.png";
    // The question mark is a shared, registered sprite. It is returned but not stored in
    // `preview_sprite`, because this function and `clean_up` delete whatever is stored there.
    if (!g.files().exists(file)) return spr(g, list_sprite::question);
    preview_sprite = g.draw().sprite_add(file, 1, 0, 0);
    return preview_sprite;
}

void menu_Colors::draw_after_entries() {
    Game& g = game();
    Draw& d = g.draw();
    // A loaded picture wins. The field is `no_sprite` when the scheme has no preview file, and
    // then the painted one is tried in the same rectangle.
    if (preview_sprite != no_sprite) {
        d.sprite_stretched(preview_sprite, 0, 880, 210, 960, 640);
        return;
    }
    // Without a preview file the scheme's preview is painted from its colour file.
    const int n = gl_of(g).setting_color_scheme;
    const SpriteId painted = spr(g, menu_sprite::previews);
    // The painted previews cover schemes 1 to 5 as frames 0 to 4, so scheme 3 uses frame 2. For
    // any other number nothing is drawn.
    if (painted != no_sprite && n >= 1 && n <= 5) d.sprite_stretched(painted, n - 1, 880, 210, 960, 640);
}

// Frees the picture this page loaded, then lets the base class finish. A page closed without a
// loaded preview skips the deletion.
void menu_Colors::clean_up() {
    if (preview_sprite != no_sprite) game().draw().sprite_delete(preview_sprite);
    preview_sprite = no_sprite;
    menu_instance::clean_up();
}

void menu_Language::build() {
    Game& g = game();
    Globals& gl = gl_of(g);
    // The pending languages are taken from the settings on the first build only. Stepping the
    // voice language on the child page rebuilds this page too, and reading them again each time
    // would discard what is pending.
    if (!built_once) {
        text.pending = gl.setting_loca_text;
        voice.pending = gl.setting_loca_voice;
        text.icon = voice.icon = no_sprite;
    }
    // Has to come before the label is made in the next line, which uses either the loaded icon or
    // the text for a missing one.
    return_language_image(g, text);
    add(T(g, "menu_text-language"), kind_id<menu_LanguageText>(g), {}, menu_none(), fixed_label(language_icon_label(text)));
    // With one voice language or none there is nothing to choose, so the entry is dropped and the
    // rows below it move up. The voice icon is then not loaded either.
    if (loca(g).loca_list_available_audio.size() > 1) {
        return_language_image(g, voice);
        add(T(g, "menu_audio-language"), kind_id<menu_LanguageVoice>(g), {}, menu_none(),
            fixed_label(language_icon_label(voice)));
    }
    add(T(g, "menu_subtitles"), kind_id<menu_Subtitles>(g), {}, menu_none(), live(return_subtitle));
    add(T(g, "menu_subtitle-size"), kind_id<menu_SubtitleSize>(g), {}, menu_none(), live(return_subtitle_size));
    add(T(g, "menu_font"), kind_id<menu_Font>(g));
}

// Both icons can be freed without asking whether the voice entry was shown: the first build set
// them to `no_sprite`, which `free_icon` passes over.
void menu_Language::clean_up() {
    free_icon(game(), text);
    free_icon(game(), voice);
    menu_instance::clean_up();
}

void menu_LanguageVoice::build() {
    Game& g = game();
    arrow_flags(*this);
    // Switched on here but off on the colour page. Here the middle row has an action, the one that
    // applies the pending language; there it has none, as each step is already final.
    bExecuteScriptsOnExit = true;
    // This page keeps a pending language and an icon of its own, apart from those of the language
    // page. They are set up once, so the rebuild after each step keeps the language just stepped
    // to.
    if (!built_once) {
        voice.pending = gl_of(g).setting_loca_voice;
        voice.icon = no_sprite;
    }
    return_language_image(g, voice);
    // Makes the action for either arrow; the amount is captured by value, as the parameter is gone
    // by the time the action runs.
    auto step = [](int s) {
        return [s](menu_instance& p, const Value*) {
            auto& page = static_cast<menu_LanguageVoice&>(p);
            Game& game = p.game();
            change_voice_language(game, page.voice, s);
            // The voice language in force follows at once; the streams follow when it is applied.
            gl_of(game).setting_loca_voice = page.voice.pending;
            // Rebuilds every open page, not just this one, so the icon and the middle label here
            // are made anew and the cursor returns to row 1. The pages are not measured again by
            // this call.
            list_menu_rebuild_all(game);
        };
    };
    add(MenuLabel::pic(spr(g, list_sprite::arrow_up)), no_kind, step(-10));
    add(language_icon_label(voice), no_kind, [](menu_instance& p, const Value*) {
        auto& page = static_cast<menu_LanguageVoice&>(p);
        // The parent's copy of the voice state is handed over as well when the parent is the
        // language page. Under any other parent the pointer is null.
        menu_Language* lp = language_parent(p);
        apply_audio_language(p.game(), page.voice, lp ? &lp->voice : nullptr);
    });
    add(MenuLabel::pic(spr(g, list_sprite::arrow_down)), no_kind, step(10));
}

void menu_LanguageVoice::clean_up() {
    free_icon(game(), voice);
    menu_instance::clean_up();
}

// The state text of the language in force has to be stored before the page is first built, because
// `build` picks the badge from it. The unlock counters start over each time the page is opened.
void menu_LanguageText::create() {
    img_draw_language_state = T(game(), "language_state");
    menu_instance::create();
    text.unlock_count = 0;
    text.last_direction = 0;
    text.unlocked = false;
}

void menu_LanguageText::build() {
    Game& g = game();
    arrow_flags(*this);
    bExecuteScriptsOnExit = true;
    // Only the first build reads the setting. The steps below rebuild this page, and a fresh read
    // would throw the player back to the language in force.
    if (!built_once) {
        text.pending = gl_of(g).setting_loca_text;
        text.icon = no_sprite;
    }
    return_language_image(g, text);
    auto step = [](int s) {
        return [s](menu_instance& p, const Value*) {
            auto& page = static_cast<menu_LanguageText&>(p);
            change_text_language(p.game(), page.text, s);
            // Must be set before the rebuild, which chooses the badge from it; after it, the badge
            // would lag one language behind.
            page.img_draw_language_state = page.text.shown_state;
            // Rebuilds this page alone, unlike the voice page. The text language in force is not
            // changed by a step, so the labels of the other pages stay valid until the middle row
            // applies it.
            page.rebuild();
        };
    };
    add(MenuLabel::pic(spr(g, list_sprite::arrow_up)), no_kind, step(-10));
    add(language_icon_label(text), no_kind, [](menu_instance& p, const Value*) {
        auto& page = static_cast<menu_LanguageText&>(p);
        menu_Language* lp = language_parent(p);
        apply_text_language(p.game(), page.text, lp ? &lp->text : nullptr);
    });
    // Two states have a badge of their own; every other text, the empty one included, gets the
    // hidden badge. The row exists in all cases, which keeps the down arrow on row 3.
    const char* badge = img_draw_language_state == "OFFICIAL_TRANSLATION"    ? list_sprite::badge_official
                        : img_draw_language_state == "COMMUNITY_TRANSLATION" ? list_sprite::badge_community
                                                                             : list_sprite::badge_hidden;
    // The badge sits on row 2, between the language and the down arrow, so moving down from row 1
    // lands here first. It therefore carries the same step as the arrow; without it, that move
    // would change nothing.
    add(MenuLabel::pic(spr(g, badge)), no_kind, step(10));
    add(MenuLabel::pic(spr(g, list_sprite::arrow_down)), no_kind, step(10));
}

void menu_LanguageText::clean_up() {
    free_icon(game(), text);
    menu_instance::clean_up();
}

// ---------------------------------------------------------------- the font page

void menu_Font::build() {
    Game& g = game();
    bExecuteScriptsOnSwitch = true;
    bExitSumbenuAfterConfirm = true;
    bExecuteScriptsOnConfirm = false;
    // The font number counts from 0 and is used as the row index as well as the entry's value. The
    // labels are one higher, so font 0 is shown as "1".
    scrExecuteScriptOnStart = [](menu_instance& p) { p.selectedItem = gl_of(p.game()).setting_font_nr; };
    MenuScript set_font = [](menu_instance& p, const Value* v) {
        if (!v) return;
        Game& game = p.game();
        gl_of(game).setting_font_nr = static_cast<int>(v->real());
        // The order matters: the loader needs the new number in the global, and the measuring in
        // the rebuild needs the new font, whose letters may differ in width.
        load_correct_font(game);
        services(game).save_settings(game);
        // Measures this page with the new font; the relayout after it does the same for the pages
        // to the left and lines the columns up again. The build leaves `selectedItem` alone, so
        // the cursor stays on the chosen font.
        p.rebuild();
        list_menu_relayout(game);
    };
    add(MenuLabel("1"), no_kind, set_font, Value(0));
    add(MenuLabel("2"), no_kind, set_font, Value(1));
}

// ---------------------------------------------------------------- key rebinding

namespace {
// One line of the rebinding page: a text key, and a member pointer that picks the action out of
// whichever `InputGlobals` the running game holds.
struct RebindRow {
    const char* label;
    InputAction InputGlobals::*action;
};
// The position in this table ties three places together: row N belongs to `tRow<N>` and to entry N
// of `kinds` in `menu_Controls::build`. Row 3, for example, is the restart key, `tRow<3>` and
// `menu_cRestart`. Insert or move a line in all three at once.
const RebindRow rebind_rows[] = {
    {"keybinding_jump", &InputGlobals::inputaction_jump},
    {"keybinding_move_left", &InputGlobals::inputaction_move_left},
    {"keybinding_move_right", &InputGlobals::inputaction_move_right},
    {"keybinding_restart", &InputGlobals::inputaction_self_destruct},
    {"keybinding_skip_vl", &InputGlobals::inputaction_skip_voiceline},
    {"keybinding_pause", &InputGlobals::inputaction_pause_menu},
    {"keybinding_menu_up", &InputGlobals::inputaction_navigate_up},
    {"keybinding_menu_down", &InputGlobals::inputaction_navigate_down},
    {"keybinding_menu_confirm", &InputGlobals::inputaction_navigate_confirm},
};
}  // namespace

template <class Tag>
InputAction* control_page<Tag>::action() {
    // Gives the address of the action inside the game's own state, not a copy, so what the page
    // adds or removes changes the binding in force.
    return &(game().template state<InputGlobals>().*rebind_rows[Tag::row].action);
}

namespace {
// Carries nothing but a row number as a type, which makes each rebinding page a distinct class and
// so a distinct kind to register.
template <int N>
struct tRow {
    static constexpr int row = N;
};
}  // namespace

using menu_cJump = control_page<tRow<0>>;
using menu_cMoveLeft = control_page<tRow<1>>;
using menu_cMoveRight = control_page<tRow<2>>;
using menu_cRestart = control_page<tRow<3>>;
using menu_cSkipVL = control_page<tRow<4>>;
using menu_cPause = control_page<tRow<5>>;
using menu_cNavUp = control_page<tRow<6>>;
using menu_cNavDown = control_page<tRow<7>>;
using menu_cNavConfirm = control_page<tRow<8>>;

void menu_Controls::build() {
    Game& g = game();
    // Must have one kind for each line of `rebind_rows` and in the same order, because the loop
    // below uses one index for both and takes its limit from the other table.
    const KindId kinds[] = {kind_id<menu_cJump>(g),    kind_id<menu_cMoveLeft>(g), kind_id<menu_cMoveRight>(g),
                            kind_id<menu_cRestart>(g), kind_id<menu_cSkipVL>(g),   kind_id<menu_cPause>(g),
                            kind_id<menu_cNavUp>(g),   kind_id<menu_cNavDown>(g),  kind_id<menu_cNavConfirm>(g)};
    for (size_t i = 0; i < std::size(rebind_rows); ++i) {
        // The pointer is captured by the tooltip, which reads the bindings each time it is asked.
        // A key added on the child page shows here without a rebuild.
        InputAction* a = &(g.state<InputGlobals>().*rebind_rows[i].action);
        add(T(g, rebind_rows[i].label), kinds[i], {}, menu_none(),
            [a](menu_instance& p, const Value*) { return MenuLabel(input_action_to_string(p.game(), *a)); });
    }
}

void menu_ControlAddRemove::create() {
    // `action()` is virtual, so each page kind supplies its own binding. The result may be null,
    // and the tooltip and `page_step` both test for that.
    my_input_action = action();
    output_struct = {false, -1, -1};
    waiting_for_buttonInput = false;
    add_or_remove_button = 0;
    waiting_for_buttonInput_time = 0;
    menu_instance::create();
}

void menu_ControlAddRemove::build() {
    Game& g = game();
    // Both entries share this tooltip: the list of bound keys and, above it on a separate line,
    // the last notice if there is one. It is read afresh on every call, so a new binding appears
    // at once.
    MenuTooltip tip = [](menu_instance& p, const Value*) {
        auto& page = static_cast<menu_ControlAddRemove&>(p);
        std::string list = page.my_input_action ? input_action_to_string(p.game(), *page.my_input_action) : std::string();
        return MenuLabel(page.notice.empty() ? list : page.notice + "\n" + list);
    };
    add(T(g, "keybinding_add_key"), no_kind,
        [](menu_instance& p, const Value*) { static_cast<menu_ControlAddRemove&>(p).StartAddButton(); }, menu_none(), tip);
    add(T(g, "keybinding_remove_key"), no_kind,
        [](menu_instance& p, const Value*) { static_cast<menu_ControlAddRemove&>(p).StartRemoveButton(); }, menu_none(),
        tip);
}

// Puts the page into listening mode; `page_step` does the rest over the following frames. The
// count starts from zero and an earlier notice is cleared, so neither carries over from the last
// attempt.
void menu_ControlAddRemove::start(int mode) {
    tooltip_selected = true;
    waiting_for_buttonInput = true;
    add_or_remove_button = mode;
    waiting_for_buttonInput_time = 0;
    notice.clear();
    // Locks the whole menu while a key is awaited. Otherwise the key meant for binding could also
    // move the cursor or close the menu.
    if (menu_manager* m = manager()) m->menu_not_interactable_or_quittable = true;
}

// The mode is 1 for adding and -1 for removing. `page_step` tests for 1 alone and treats anything
// else as removing.
void menu_ControlAddRemove::StartAddButton() { start(1); }
void menu_ControlAddRemove::StartRemoveButton() { start(-1); }

void menu_ControlAddRemove::page_step() {
    if (!waiting_for_buttonInput || !my_input_action) return;
    Game& g = game();
    keybinding_listen(g, output_struct);
    if (!output_struct.keybinding_found) {
        // Counts only the frames in which no key was found, so the count stands still for as long
        // as a key is being reported.
        waiting_for_buttonInput_time += 1;
        return;
    }
    // A key is accepted after six frames without one. This keeps the press that confirmed the
    // entry from being bound itself: a key reported during the first frames is ignored, and the
    // page goes on listening.
    if (waiting_for_buttonInput_time <= 5) return;
    tooltip_selected = false;
    // The lock is not lifted here but two steps later, by `on_alarm`, so that the key just caught
    // does not also act on the menu. It is set before the branches below, so a refused removal
    // unlocks the menu too.
    alarm[0] = 2;
    waiting_for_buttonInput_time = 0;
    waiting_for_buttonInput = false;
    // Copied out of the shared result before the action is changed. The type goes along with the
    // trigger in each call below, as the two together identify a binding.
    const Value trigger(output_struct.trigger);
    const int type = output_struct.trigger_type;
    InputAction& a = *my_input_action;
    if (add_or_remove_button == 1) {
        a.AddTrigger(trigger, type);
        play_fx(g, "snd_pickup", 0.6, 0.9 + g.fx_rng.random(0.2));
    } else {
        // The last binding of the pause and confirm actions stays: without it a keyboard or pad
        // player could neither open the menu nor confirm a way back to rebinding.
        const bool bound = a.FindTriggerIndex(trigger, type) >= 0;
        // Only a key that is really bound can be refused. With one trigger left, pressing that key
        // is turned down with a notice, while with two left either may go, bringing the list to
        // one.
        if (bound && a.keep_last_trigger && a.li_triggers.size() <= 1) {
            play_beep_sound(g);
            notice = T(g, "keybinding_last_binding_refused");
            // Leaves before the save, since no binding has changed.
            return;
        }
        a.RemoveTrigger(trigger, type);
        play_fx(g, "snd_jump", 0.2, 0.75);
        play_fx(g, "snd_jump", 1, 1);
        play_fx(g, "snd_slot_teleport", 0.15, 1.5);
    }
    // Reached after an addition or a removal, so each change is written at once and not when the
    // menu closes.
    if (!keybinding_save(g)) {
        // The bindings in force stay as they are; only the file is behind.
        play_beep_sound(g);
        notice = T(g, "keybinding_save_failed");
    }
}

// Ends the delay started in `page_step`. Other alarm numbers have no meaning on this page and are
// ignored.
void menu_ControlAddRemove::on_alarm(int n) {
    if (n != 0) return;
    if (menu_manager* m = manager()) m->menu_not_interactable_or_quittable = false;
}

void menu_ControlAddRemove::clean_up() {
    // The alarm goes away with the page, so a page removed while listening, or within the two
    // steps after, would otherwise leave the whole menu locked.
    if (menu_manager* m = manager()) m->menu_not_interactable_or_quittable = false;
    menu_instance::clean_up();
}

// ---------------------------------------------------------------- registration

void register_list_menu_pages(Game& g) {
    // Every page named by `kind_id` in a build function must be registered here, under the base
    // kind given as the second type. All of this has to run before the first page is built.
    KindRegistry& k = g.kinds;
    k.add<menu_MAIN, menu_instance>("menu_MAIN");
    k.add<menu_Settings, menu_instance>("menu_Settings");
    k.add<menu_Sound, menu_instance>("menu_Sound");
    k.add<menu_Graphics, menu_instance>("menu_Graphics");
    k.add<menu_SquidVisuals, menu_instance>("menu_SquidVisuals");
    k.add<menu_GraphicsAdv, menu_instance>("menu_GraphicsAdv");
    k.add<menu_Gameplay, menu_instance>("menu_Gameplay");
    k.add<menu_Speedrun, menu_instance>("menu_Speedrun");
    k.add<menu_Hacks, menu_instance>("menu_Hacks");
    k.add<menu_Extras, menu_instance>("menu_Extras");
    k.add<menu_More, menu_instance>("menu_More");
    k.add<menu_ResetAll, menu_instance>("menu_ResetAll");
    k.add<menu_UnicornPower, menu_instance>("menu_UnicornPower");
    k.add<menu_Exit, menu_instance>("menu_Exit");
    k.add<menu_Difficulty, menu_instance>("menu_Difficulty");
    k.add<menu_PostProcessing, menu_instance>("menu_PostProcessing");
    k.add<menu_Particles, menu_instance>("menu_Particles");
    k.add<menu_StayInBack, menu_instance>("menu_StayInBack");
    k.add<menu_FacialExpressions, menu_instance>("menu_FacialExpressions");
    k.add<menu_TimingMethod, menu_instance>("menu_TimingMethod");
    k.add<menu_Mobile_Controls, menu_instance>("menu_Mobile_Controls");
    k.add<menu_AutoDifficulty, menu_instance>("menu_AutoDifficulty");
    k.add<menu_SrTimerGame, menu_instance>("menu_SrTimerGame");
    k.add<menu_SrTimerChapter, menu_instance>("menu_SrTimerChapter");
    k.add<menu_SrTimerLevel, menu_instance>("menu_SrTimerLevel");
    k.add<menu_SrFpsCounter, menu_instance>("menu_SrFpsCounter");
    k.add<menu_TrainingMode, menu_instance>("menu_TrainingMode");
    k.add<menu_FixedJumpHeight, menu_instance>("menu_FixedJumpHeight");
    k.add<menu_AiPredictions, menu_instance>("menu_AiPredictions");
    k.add<menu_WindowMode, menu_instance>("menu_WindowMode");
    k.add<menu_VSync, menu_instance>("menu_VSync");
    k.add<menu_ExplorationMode, menu_instance>("menu_ExplorationMode");
    k.add<menu_Subtitles, menu_instance>("menu_Subtitles");
    k.add<menu_VolumeMaster, menu_instance>("menu_VolumeMaster");
    k.add<menu_VolumeMusic, menu_instance>("menu_VolumeMusic");
    k.add<menu_VolumeFx, menu_instance>("menu_VolumeFx");
    k.add<menu_VolumeVoice, menu_instance>("menu_VolumeVoice");
    k.add<menu_Screenshake, menu_instance>("menu_Screenshake");
    k.add<menu_SquidOpacity, menu_instance>("menu_SquidOpacity");
    k.add<menu_SleepMargin, menu_instance>("menu_SleepMargin");
    k.add<menu_GameSpeed, menu_instance>("menu_GameSpeed");
    k.add<menu_Rumble, menu_instance>("menu_Rumble");
    k.add<menu_DeadZones, menu_instance>("menu_DeadZones");
    k.add<menu_SubtitleSize, menu_instance>("menu_SubtitleSize");
    k.add<menu_Colors, menu_instance>("menu_Colors");
    k.add<menu_Language, menu_instance>("menu_Language");
    k.add<menu_LanguageVoice, menu_instance>("menu_LanguageVoice");
    k.add<menu_LanguageText, menu_instance>("menu_LanguageText");
    k.add<menu_Font, menu_instance>("menu_Font");
    k.add<menu_Controls, menu_instance>("menu_Controls");
    // The shared rebinding page comes first, since the nine key pages below name it, not
    // `menu_instance`, as their base. A new line in `rebind_rows` needs a registration here as
    // well.
    k.add<menu_ControlAddRemove, menu_instance>("menu_ControlAddRemove");
    k.add<menu_cJump, menu_ControlAddRemove>("menu_cJump");
    k.add<menu_cMoveLeft, menu_ControlAddRemove>("menu_cMoveLeft");
    k.add<menu_cMoveRight, menu_ControlAddRemove>("menu_cMoveRight");
    k.add<menu_cRestart, menu_ControlAddRemove>("menu_cRestart");
    k.add<menu_cSkipVL, menu_ControlAddRemove>("menu_cSkipVL");
    k.add<menu_cPause, menu_ControlAddRemove>("menu_cPause");
    k.add<menu_cNavUp, menu_ControlAddRemove>("menu_cNavUp");
    k.add<menu_cNavDown, menu_ControlAddRemove>("menu_cNavDown");
    k.add<menu_cNavConfirm, menu_ControlAddRemove>("menu_cNavConfirm");
}

}  // namespace vk
