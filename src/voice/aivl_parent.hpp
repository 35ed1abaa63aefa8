#pragma once
#include <string>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/game.hpp"
#include "voice/voice_player.hpp"

namespace vk {

// One live voice line: Squid is talking exactly while one exists. Persistent, so it plays on
// through fades, room restarts and the pause room. Made only by aivl_play_ext, which fills the four
// part lists and runs user operation 0 (the decision) at once.
//
// Step: the part's countdown (held in the pause room `menu`, where the recording is paused), the
// skip input, the next part; the voice gain is set again every frame. GUI draw: the subtitle while
// the part's recording plays. Removal stops the recording; no end script runs then.
class aivl_parent : public Instance {
public:
    aivl_parent();

    std::vector<std::string> li_loca_keywords;
    std::vector<int> li_moods;
    std::vector<VoiceScript> li_script_start;
    std::vector<VoiceScript> li_script_end;
    int importance = 3;
    int interrupt = 0;
    bool allow_more_than_once = false;
    int line_end_delay = 25;
    int current_index = 0;
    std::string current_keyword;
    VoiceId sound_playing = -1;  // -1 until a first recording started, then never reset
    SoundId sound_stream = -1;   // the current part's recording, -1 once the part ended
    std::string subtitle = "XXX";
    int mood = 0;
    int enddelay = -1;
    int yypos = 0;  // subtitle edge while drawn: 0 top, 1 bottom

    // Decision: applies the interrupt mode, records the start time, then appends the parts to a
    // live line or starts the first part. The verdict is left in `destroy_this_obj` (the caller
    // removes this line) and `has_successfully_been_queued`.
    void user(int n) override;
    void step() override;
    void draw_gui() override;
    void clean_up() override;

    // The part's recording is playing (paused counts).
    bool recording_playing() const;

private:
    void start_part(bool first);
    bool paused_here_ = false;  // this line paused its recording in the pause room
};

// The key spoken for a first part: "hat_popcorn" and "hat_star" speak the cylinder hat's line.
std::string aivl_spoken_key(const std::string& key);

// `has_successfully_been_queued`: set false by aivl_play_ext before the decision, true by a line
// that appended its parts to a live one.
struct VoiceRunState {
    bool has_successfully_been_queued = false;
    std::vector<double> fallback_timings = std::vector<double>(5, -10000.0);
};
inline VoiceRunState& voice_run(Game& g) { return g.state<VoiceRunState>(); }

}  // namespace vk
