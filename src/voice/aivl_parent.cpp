/*
 * Carries one voice line from the decision whether it may speak to the end of its last part. User
 * operation 0 refuses the line, hands its parts to a live line or starts part 0; step then waits
 * out each recording and its end delay, runs the end script and starts the next part. The four
 * part lists run in parallel under current_index, so they must have equal lengths. Scripts may
 * remove the line while it is running, which is why alive() is asked after each one.
 */
#include "voice/aivl_parent.hpp"

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/sound_gain.hpp"
#include "loca/loca.hpp"
#include "voice/subtitles.hpp"

namespace vk {

namespace {

constexpr double voice_priority = 0.99;

// May be null. A line then still runs its countdown and its scripts, only without sound.
AudioDevice* audio(Game& g) { return g.backend.audio.get(); }

void write_face_mood(Game& g, int mood) {
    if (Instance* face = first_named(g, "ai_representation")) set_field(*face, "mood", static_cast<double>(mood));
}

}  // namespace

std::string aivl_spoken_key(const std::string& key) {
    if (key == "hat_popcorn" || key == "hat_star") return "hat_cylinder";
    return key;
}

aivl_parent::aivl_parent() {
    persistent = true;
    visible = true;
}

// Both ids are needed: sound_playing keeps its last value after a part has ended, while
// sound_stream is -1 between parts and for a part without a recording.
bool aivl_parent::recording_playing() const {
    AudioDevice* d = game().backend.audio.get();
    return d && sound_playing >= 0 && sound_stream >= 0 && d->is_playing(sound_playing);
}

void aivl_parent::user(int n) {
    if (n != 0) return;
    Game& g = game();
    Globals& gl = g.state<Globals>();
    gl.destroy_this_obj = false;
    if (li_loca_keywords.empty()) {
        gl.destroy_this_obj = true;
        return;
    }
    current_keyword = li_loca_keywords.front();

    aivl_parent* target = nullptr;
    bool refused = false;
    g.each<aivl_parent>([&](aivl_parent& other) {
        if (refused || &other == this) return;
        if (interrupt == vl_interrupt_drop) {
            refused = true;
        } else if (interrupt == vl_interrupt_replace) {
            // A tie goes to the new line: importance 3 replaces a live 3, but a new 2 is refused.
            if (other.importance <= importance) other.instance_destroy();
            else refused = true;
        } else if (interrupt == vl_interrupt_queue && other.sound_playing != -1) {
            // Only a line that has started a recording can take the parts. If none is found, this
            // line starts by itself.
            target = &other;
        }
    });
    if (refused) {
        gl.destroy_this_obj = true;
        return;
    }

    // Comes after the refusal, so a refused line leaves no start time, while one that is about to
    // be queued does.
    voice_timings(g).push_back(voice_time(g));

    if (interrupt == vl_interrupt_queue && target) {
        for (size_t k = 0; k < li_loca_keywords.size(); ++k) {
            target->li_loca_keywords.push_back(li_loca_keywords[k]);
            target->li_moods.push_back(li_moods[k]);
            target->li_script_start.push_back(li_script_start[k]);
            target->li_script_end.push_back(li_script_end[k]);
        }
        // destroy_this_obj is set for a refused line as well; this flag tells the caller that the
        // parts live on in another line.
        voice_run(g).has_successfully_been_queued = true;
        gl.destroy_this_obj = true;
        return;
    }
    start_part(true);
}

void aivl_parent::start_part(bool first) {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    const size_t k = static_cast<size_t>(current_index);
    current_keyword = li_loca_keywords[k];
    // The substitution applies to the first part only; the played-key list keeps the asked key.
    const std::string spoken = first ? aivl_spoken_key(current_keyword) : current_keyword;
    subtitle = loca_text(g, spoken);
    sound_stream = loca_sound(g, spoken);
    VoiceId started = -1;
    if (sound_stream >= 0)
        if (AudioDevice* d = audio(g)) started = d->play(sound_stream, voice_priority, false, SoundGroup::voice);
    // If playback did not start, the old id stays.
    if (started >= 0) sound_playing = started;
    if (li_script_start[k]) {
        // Called through a copy, which stays valid if the script queues parts onto this line and
        // the lists move in memory.
        VoiceScript s = li_script_start[k];
        s(g);
        if (!alive()) return;
    }
    if (started >= 0) audio_sound_gain_voice(g, started, 1, 0);
    mood = li_moods[k];
    write_face_mood(g, mood);
    // Death rules compare this value, for instance with "basketball_intro", so it must hold the
    // spoken key.
    gl.last_called_voice_line = spoken;
    enddelay = line_end_delay;
}

void aivl_parent::step() {
    Game& g = game();
    Globals& gl = g.state<Globals>();
    AudioDevice* d = audio(g);
    const bool playing = recording_playing();
    if (in_room(g, "menu")) {
        if (playing && d && !d->is_paused(sound_playing)) {
            d->pause(sound_playing);
            paused_here_ = true;
        }
    } else {
        // The pause menu resumes all audio when it closes; a recording this line paused itself
        // must not wait for that.
        if (paused_here_ && playing && d && d->is_paused(sound_playing)) d->resume(sound_playing);
        paused_here_ = false;
        // Counts only outside the pause room and after the recording has ended. With a delay of
        // 25, the 25th such step reaches 0 and ends the part.
        if (!playing) enddelay -= 1;
    }

    if (enddelay <= 0 || gl.input_skipvoice_pressed) {
        if (gl.input_skipvoice_pressed) {
            gl.skipped_voice_lines_in_this_playsession += 1;
            // Asked before this line moves on, so the remark can still be appended here and follow
            // as a later part.
            if (gl.skipped_voice_lines_in_this_playsession >= 10) aivl_play_queue(g, "squid_when_skipped", 3);
        }
        gl.input_skipvoice_pressed = false;
        if (playing && d) d->stop(sound_playing);
        sound_stream = -1;
        const size_t k = static_cast<size_t>(current_index);
        // A line object made without its parts (by name, from a room) has nothing to end.
        if (k >= li_script_end.size() || k >= li_loca_keywords.size()) {
            instance_destroy();
            return;
        }
        if (li_script_end[k]) {
            VoiceScript s = li_script_end[k];
            s(g);
            if (!alive()) return;
        }
        current_index += 1;
        // The size is read again after the end script, so parts which that script appended are
        // still played.
        if (static_cast<size_t>(current_index) >= li_loca_keywords.size()) {
            instance_destroy();
            return;
        }
        start_part(false);
        return;
    }
    // The ramp of 1000 / 60, about 16.7 ms, is one frame at 60 frames a second.
    if (playing) audio_sound_gain_voice(g, sound_playing, 1, 1000.0 / 60.0);
}

void aivl_parent::draw_gui() {
    Game& g = game();
    const Globals& gl = g.state<Globals>();
    // An unchanged enddelay means that the countdown has not begun, so the subtitle goes away with
    // the first step after the recording.
    if (enddelay != line_end_delay || gl.setting_subtitles <= 0 || in_room(g, "menu")) return;
    if (!recording_playing()) return;
    AudioDevice* d = audio(g);
    if (!d || d->position(sound_playing) <= 0.05) return;
    draw_subtitle(g, *this, subtitle, 0xFFFFFF);
}

void aivl_parent::clean_up() {
    if (AudioDevice* d = audio(game()); d && recording_playing()) d->stop(sound_playing);
}

}  // namespace vk
