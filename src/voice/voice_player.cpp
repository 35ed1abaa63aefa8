/*
 * Decides whether a voice line may be spoken and, if so, builds the `aivl_parent` object that
 * speaks it. The short play functions and the random families end in `aivl_play_ext`, which passes
 * its gates before it creates anything. It then fills the object's part lists, lets `user(0)`
 * settle it against live lines and reads the outcome from shared flags. Played keys go into a list
 * in `Globals` that later calls check, so one success changes what the next call may do.
 */
#include "voice/voice_player.hpp"

#include "ai/squid_face.hpp"

#include <algorithm>

#include "core/globals.hpp"
#include "runtime/by_name.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "core/sound_gain.hpp"
#include "loca/loca.hpp"
#include "voice/aivl_parent.hpp"

namespace vk {

namespace {

bool has_text(Game& g, const std::string& key) { return loca(g).loca_map_text_translations.count(key) > 0; }

int mood_of(Game& g, const std::string& key) { return loca_mood_to_macro(loca_text_mood(g, key)); }

// Once `save_heart_fixed` is set, lines of every importance are refused, except in
// S_15_after_final_boss until `save_final_final_credits_reached` is set too.
bool heart_gate_refuses(Game& g) {
    const Globals& gl = g.state<Globals>();
    if (!gl.save_heart_fixed) return false;
    return !(in_room(g, "S_15_after_final_boss") && !gl.save_final_final_credits_reached);
}

bool in_played_list(const Globals& gl, const std::string& key) {
    return std::find(gl.save_played_locakeys.begin(), gl.save_played_locakeys.end(), key) !=
           gl.save_played_locakeys.end();
}

bool rate_gate_refuses(Game& g, int importance) {
    if (importance != 1 && importance != 2) return false;
    const std::vector<double>& t = voice_timings(g);
    const double now = voice_time(g);
    // A missing entry counts as a line at -10000, so a short or empty list does not hold back
    // early lines.
    auto back = [&t](size_t k) { return t.size() > k ? t[t.size() - 1 - k] : -10000.0; };
    const double since_last = now - back(0);
    if (importance == 1) return since_last < vl_rate_limit_since_last;
    const double since_last_three = since_last + (now - back(1)) + (now - back(2));
    return since_last_three < vl_rate_limit_since_last_three;
}

void fill_parts(Game& g, aivl_parent& line, const std::string& key, VoiceScript start, VoiceScript end) {
    auto add = [&line](const std::string& k, int mood, VoiceScript s, VoiceScript e) {
        line.li_loca_keywords.push_back(k);
        line.li_moods.push_back(mood);
        line.li_script_start.push_back(std::move(s));
        line.li_script_end.push_back(std::move(e));
    };
    if (has_text(g, key)) {
        add(key, mood_of(g, key), std::move(start), std::move(end));
        return;
    }
    static constexpr const char* suffixes[] = {"_A", "_B", "_C", "_D", "_E", "_F", "_G"};
    // A key with neither its own text nor an `_A` part still becomes a one-part line with mood 0,
    // so missing text alone does not make the call fail.
    if (!has_text(g, key + suffixes[0])) {
        add(key, 0, std::move(start), std::move(end));
        return;
    }
    for (int k = 0; k < 7; ++k) {
        std::string part = key + suffixes[k];
        if (!has_text(g, part)) break;
        // Only the first part gets the start script, so it is moved once; the end script is copied
        // because each part holds it. The loop stops at the first gap in the letters.
        add(part, mood_of(g, part), k == 0 ? std::move(start) : VoiceScript{}, end);
    }
}

aivl_parent* create_line(Game& g) {
    KindId k = g.kinds.id_of<aivl_parent>();
    LayerId l = g.find_layer("FadeOutIn");
    Instance* i = g.create_kind(k, 0, 0, l, -1500, l >= 0);
    return i && i->alive() ? static_cast<aivl_parent*>(i) : nullptr;
}

bool random_family(Game& g, const std::string& key, int count, int digits, int first_importance,
                   int later_importance, int interrupt, bool repeat) {
    // Nothing to choose from: no draw and no try.
    if (count <= 0) return false;
    // With count 3 and a draw of 3 the tries run 3, 1, 2. Each try passes the gates anew, so a
    // variant already played gives way to the next.
    int number = 1 + static_cast<int>(g.fx_rng.irandom(count - 1));
    for (int n = 0; n < count; ++n) {
        int importance = n == 0 ? first_importance : later_importance;
        if (aivl_play_ext(g, voice_variant_key(key, number, digits), {}, {}, importance, interrupt, repeat))
            return true;
        number = number % count + 1;
    }
    return false;
}

}  // namespace

bool voice_face_present(Game& g) {
    if (auto& f = voice_hooks(g).face_exists) return f(g);
    if (g.kinds.find("ai_representation") != no_kind) return squid_face_exists(g);
    return !exists_named(g, "no_squid_in_this_level");
}

// Picks its source by the same controller test as `voice_time`. Change both together, or start
// times from one clock would be compared with another.
std::vector<double>& voice_timings(Game& g) {
    if (persistent* c = controller(g)) return c->list_last_aivl_timings;
    return voice_run(g).fallback_timings;
}

double voice_time(Game& g) {
    if (persistent* c = controller(g)) return static_cast<double>(c->time);
    return static_cast<double>(g.frame_number());
}

std::string voice_variant_key(const std::string& key, int number, int digits) {
    std::string n = std::to_string(number);
    if (static_cast<int>(n.size()) < digits) n.insert(0, static_cast<size_t>(digits) - n.size(), '0');
    return key + "_" + n;
}

bool aivl_play_ext(Game& g, const std::string& key, VoiceScript start_script, VoiceScript end_script, int importance,
                   int interrupt, bool allow_repeat) {
    Globals& gl = g.state<Globals>();
    if (heart_gate_refuses(g)) return false;
    if (!allow_repeat && in_played_list(gl, key)) return false;
    if (!voice_face_present(g)) return false;
    if (rate_gate_refuses(g, importance)) return false;
    // Mode 0 is dropped by any live line; knowing it before a line object is made keeps the objects
    // that try their lines every frame cheap while Squid talks.
    if (interrupt == vl_interrupt_drop && g.exists<aivl_parent>()) return false;

    aivl_parent* line = create_line(g);
    if (!line) return false;
    fill_parts(g, *line, key, std::move(start_script), std::move(end_script));
    line->importance = importance;
    line->interrupt = interrupt;
    line->allow_more_than_once = allow_repeat;
    VoiceRunState& run = voice_run(g);
    // Cleared before `user(0)`, because a value left by an earlier line would make a refused one
    // count as played. An appended line may leave no live object of its own, so the flag counts as
    // success beside `alive()`.
    run.has_successfully_been_queued = false;
    line->user(0);
    if (gl.destroy_this_obj) line->instance_destroy();
    if (line->alive() || run.has_successfully_been_queued) {
        if (!allow_repeat) gl.save_played_locakeys.push_back(key);
        return true;
    }
    return false;
}

bool aivl_play(Game& g, const std::string& key, int importance) {
    return aivl_play_ext(g, key, {}, {}, importance, vl_interrupt_drop, false);
}
bool aivl_play_interrupt(Game& g, const std::string& key, int importance) {
    return aivl_play_ext(g, key, {}, {}, importance, vl_interrupt_replace, false);
}
bool aivl_play_queue(Game& g, const std::string& key, int importance) {
    return aivl_play_ext(g, key, {}, {}, importance, vl_interrupt_queue, false);
}

bool aivl_play_random(Game& g, const std::string& key, int importance, int count) {
    return random_family(g, key, count, 3, importance, importance, vl_interrupt_drop, false);
}
bool aivl_play_random_short(Game& g, const std::string& key, int importance, int count) {
    return random_family(g, key, count, 2, importance, importance, vl_interrupt_drop, false);
}
bool aivl_play_random_can_repeat(Game& g, const std::string& key, int importance, int count) {
    return random_family(g, key, count, 3, importance, importance, vl_interrupt_drop, true);
}
bool aivl_play_random_can_repeat_queue(Game& g, const std::string& key, int importance, int count) {
    return random_family(g, key, count, 3, importance, importance, vl_interrupt_queue, true);
}
bool aivl_play_random_interrupt(Game& g, const std::string& key, int importance, int count) {
    return random_family(g, key, count, 3, importance, importance, vl_interrupt_replace, false);
}
bool aivl_play_random_queue(Game& g, const std::string& key, int importance, int count) {
    return random_family(g, key, count, 3, importance, importance, vl_interrupt_queue, false);
}
bool aivl_play_random_automanage(Game& g, const std::string& key, int count) {
    // The limits differ, so a later try can fare better or worse: with ages 2000, 2100 and 2200
    // importance 2 fails at 6300 but 1 passes, while with 1500, 3000 and 4000 only the first try
    // can pass.
    return random_family(g, key, count, 3, 2, 1, vl_interrupt_drop, false);
}
bool aivl_play_random_automanage_short(Game& g, const std::string& key, int count) {
    return random_family(g, key, count, 2, 2, 1, vl_interrupt_drop, false);
}

bool aivl_has_played(Game& g, const std::string& key) {
    const Globals& gl = g.state<Globals>();
    // Variants are recorded under their numbered keys, so asking for a random family's bare name
    // does not find them.
    return in_played_list(gl, key) || in_played_list(gl, key + "_A");
}

void reset_squids_voice_lines(Game& g) {
    // The start times of earlier lines stay, so the rate limits still hold after the reset.
    g.state<Globals>().save_played_locakeys.clear();
    play_fx_with_priority(g, "snd_game_start", 1, 1);
}

}  // namespace vk
