#include "core/play_state_hash.hpp"

#include "core/globals.hpp"
#include "runtime/state_hash.hpp"

namespace vk {

void register_play_state_hash(Game& g) {
    // The globals that steer play, so two runs that differ only in them do not hash alike. Cosmetic
    // ones (shake, glitch, flicker, the colours) stay out, as drawing state does.
    g.state<StateHashParts>().parts.push_back([](const Game& game, StateHashWriter& w) {
        const Globals* gl = game.find_state<Globals>();
        if (!gl) return;
        auto flag = [&w](bool b) { w.word(b ? 1 : 0); };
        auto whole = [&w](int64_t v) { w.word(static_cast<uint64_t>(v)); };
        whole(gl->save_difficulty);
        whole(gl->save_deaths);
        flag(gl->save_pump_is_inverted);
        flag(gl->save_fixed_jump_height);
        flag(gl->save_exploration_mode);
        flag(gl->save_heart_fixed);
        whole(gl->deathCountInLevel);
        flag(gl->deathCountDisable);
        whole(gl->conveyor_belt_direction);
        w.real(gl->conveyor_belt_speed);
        whole(gl->last_changed_conveyor_belt_before);
        flag(gl->destroy_this_obj);
        w.real(gl->reduce_difficulty_after);
        // The killer as a kind is named, so that the hash does not follow the order kinds were
        // registered in; the codes below 0 (self-destruct and the like) stand as they are.
        const double by = gl->last_death_by;
        const KindId killer = static_cast<KindId>(by);
        if (by >= 0 && by == killer && static_cast<size_t>(killer) < game.kinds.size())
            w.text(game.kinds.info(killer).name);
        else
            w.real(by);
        w.real(gl->last_death_pos_x);
        w.real(gl->last_death_pos_y);
        w.real(gl->deaths_per_second);
        flag(gl->difficulty_was_last_changed_by_human);
        flag(gl->difficulty_was_last_changed_by_ai);
        w.real(gl->difficulty_was_last_changed_before);
        whole(gl->difficulty_was_last_changed_in_direction);
        whole(gl->measured_difficulty);
        for (double t : {gl->input_analysis_idle_timer, gl->input_analysis_one_button_timer,
                         gl->input_analysis_hectic_button_smashing, gl->input_analysis_performing_jump_timer,
                         gl->input_analysis_performing_fall_timer, gl->player_on_conveyor_timer,
                         gl->player_underwater_current_timer, gl->player_using_glitch_timer})
            w.real(t);
        flag(gl->underwater);
        w.real(gl->save_speedrun_timer_game);
        w.real(gl->save_speedrun_timer_chapter);
        w.real(gl->save_speedrun_timer_level);
    });
}

}  // namespace vk
