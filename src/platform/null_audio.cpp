/*
 * Plays sounds as pure bookkeeping. Loading appends to sounds_, whose index becomes the SoundId;
 * starting adds a voice to book_, which also holds the gains and the listener that the setters
 * change. A voice ends by being erased from book_, whether by a stop, a release, a steal in start
 * or update running past its end, and queries on its id then return defaults. update and
 * set_position read lengths straight from sounds_, so start settles the length before it adds a
 * voice.
 */
#include "platform/null_audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/sound_file.hpp"

namespace vk {

// A limit of 0 becomes 1.
NullAudio::NullAudio(size_t max_voices) : max_voices_(std::max<size_t>(1, max_voices)) {}

SoundId NullAudio::load_pcm(const std::vector<int16_t>& samples, int channels, int rate) {
    if (channels < 1 || channels > 2 || rate <= 0) return -1;
    Sound s;
    s.live = true;
    // Samples are interleaved, so they are divided by channels first: 88200 stereo samples at
    // 44100 Hz make 44100 frames, or 1 s. The integer division drops an incomplete last frame.
    s.length_s = static_cast<double>(samples.size() / static_cast<size_t>(channels)) / rate;
    sounds_.push_back(std::move(s));
    return static_cast<SoundId>(sounds_.size() - 1);
}

SoundId NullAudio::open_stream(const std::string& path) {
    if (!sound_file_looks_readable(path)) return -1;
    Sound s;
    s.live = true;
    s.stream = true;
    s.path = path;
    sounds_.push_back(std::move(s));
    return static_cast<SoundId>(sounds_.size() - 1);
}

// The pointer goes into a vector: loading another sound may move the entries and leave it
// dangling.
NullAudio::Sound* NullAudio::sound(SoundId s) {
    if (s < 0 || static_cast<size_t>(s) >= sounds_.size() || !sounds_[static_cast<size_t>(s)].live) return nullptr;
    return &sounds_[static_cast<size_t>(s)];
}

// The voices go first, because update looks up their sound without checking live. The slot is
// blanked and not erased, so other ids keep their index.
void NullAudio::release(SoundId s) {
    Sound* snd = sound(s);
    if (!snd) return;
    for (VoiceId v : voices_of(s)) stop(v);
    *snd = Sound{};
}

double NullAudio::length_seconds(SoundId s) {
    Sound* snd = sound(s);
    if (!snd) return 0;
    // PCM sounds skip this, as load_pcm has already stored a length of 0 or more.
    if (snd->length_s < 0) {
        ++header_reads_;
        snd->length_s = sound_file_length(snd->path);
    }
    return snd->length_s;
}

VoiceId NullAudio::start(SoundId s, double priority, bool loop, SoundGroup g, const Emitter* e) {
    if (!sound(s)) return -1;
    length_seconds(s);  // a stream's header is read when it first plays
    // -1 refuses the new voice, an id names the voice to stop for it, and any other negative value
    // lets it start with nothing stopped.
    VoiceId victim = book_.victim_for(priority, max_voices_);
    if (victim == -1) return -1;
    if (victim >= 0) stop(victim);
    VoiceState& v = book_.add(s, priority, loop, g);
    if (e) {
        v.positional = true;
        v.emitter = *e;
    }
    return v.id;
}

VoiceId NullAudio::play(SoundId s, double priority, bool loop, SoundGroup g) {
    return start(s, priority, loop, g, nullptr);
}

VoiceId NullAudio::play_at(SoundId s, const Emitter& e, double priority, bool loop, SoundGroup g) {
    return start(s, priority, loop, g, &e);
}

void NullAudio::move_voice(VoiceId v, double x, double y) {
    VoiceState* vs = book_.find(v);
    if (!vs || !finite_number(x) || !finite_number(y)) return;
    vs->emitter.x = x;
    vs->emitter.y = y;
}

void NullAudio::set_gain(VoiceId v, double gain, double ramp_ms) {
    if (VoiceState* vs = book_.find(v)) vs->gain.set(gain, ramp_ms);
}

double NullAudio::gain(VoiceId v) const {
    const VoiceState* vs = book_.find(v);
    return vs ? vs->gain.value : 0;
}

void NullAudio::set_pitch(VoiceId v, double p) {
    VoiceState* vs = book_.find(v);
    if (vs && finite_number(p)) vs->pitch = clamp_pitch(p);
}

// An ended voice reports pitch 1, while its gain and position read as 0.
double NullAudio::pitch(VoiceId v) const {
    const VoiceState* vs = book_.find(v);
    return vs ? vs->pitch : 1;
}

double NullAudio::position(VoiceId v) const {
    const VoiceState* vs = book_.find(v);
    return vs ? vs->position_s : 0;
}

void NullAudio::set_position(VoiceId v, double seconds) {
    VoiceState* vs = book_.find(v);
    if (!vs || !finite_number(seconds)) return;
    double len = sounds_[static_cast<size_t>(vs->sound)].length_s;
    seconds = std::max(0.0, seconds);
    // With a 4 s loop, 9.5 becomes 1.5. A voice that does not loop may be put past its end; the
    // next update ends it unless it is paused.
    if (vs->loop && len > 0) seconds = std::fmod(seconds, len);
    vs->position_s = seconds;
}

bool NullAudio::is_playing(VoiceId v) const { return book_.find(v) != nullptr; }

bool NullAudio::is_paused(VoiceId v) const {
    const VoiceState* vs = book_.find(v);
    return vs && vs->paused;
}

SoundId NullAudio::sound_of(VoiceId v) const {
    const VoiceState* vs = book_.find(v);
    return vs ? vs->sound : -1;
}

void NullAudio::pause(VoiceId v) {
    if (VoiceState* vs = book_.find(v)) vs->paused = true;
}

void NullAudio::resume(VoiceId v) {
    if (VoiceState* vs = book_.find(v)) vs->paused = false;
}

void NullAudio::stop(VoiceId v) { book_.voices.erase(v); }

void NullAudio::pause_all() {
    for (auto& [id, v] : book_.voices) v.paused = true;
}

// There is one pause flag per voice, so this also resumes voices that were paused singly before
// pause_all.
void NullAudio::resume_all() {
    for (auto& [id, v] : book_.voices) v.paused = false;
}

void NullAudio::stop_all() { book_.voices.clear(); }

std::vector<VoiceId> NullAudio::voices_of(SoundId s) const {
    std::vector<VoiceId> out;
    for (const auto& [id, v] : book_.voices)
        if (v.sound == s) out.push_back(id);
    return out;
}

void NullAudio::set_group_gain(SoundGroup g, double gain, double ramp_ms) { book_.group(g).set(gain, ramp_ms); }

double NullAudio::group_gain(SoundGroup g) const { return book_.group(g).value; }

void NullAudio::set_master_gain(double gain) {
    if (finite_number(gain)) book_.master = std::max(0.0, gain);
}

double NullAudio::master_gain() const { return book_.master; }

void NullAudio::set_listener(double x, double y) {
    if (!finite_number(x) || !finite_number(y)) return;
    book_.listener_x = x;
    book_.listener_y = y;
}

void NullAudio::update(double seconds) {
    if (!(seconds > 0) || !finite_number(seconds)) return;
    book_.advance_ramps(seconds);
    // The iterator advances at the bottom or by erase, which returns the next voice; hence the
    // continue after each erase.
    for (auto it = book_.voices.begin(); it != book_.voices.end();) {
        VoiceState& v = it->second;
        if (!v.paused) {
            double len = sounds_[static_cast<size_t>(v.sound)].length_s;
            v.position_s += seconds * v.pitch;
            if (len <= 0) {
                // Nothing to play (an empty sound or an unreadable stream): it ends at once.
                it = book_.voices.erase(it);
                continue;
            }
            // With a 2 s sound at 1.5, a step of 0.5 s at pitch 2 gives 2.5: a loop goes on at
            // 0.5, other voices end. fmod also copes with a step that spans several loops.
            if (v.position_s >= len) {
                if (!v.loop) {
                    it = book_.voices.erase(it);
                    continue;
                }
                v.position_s = std::fmod(v.position_s, len);
            }
        }
        ++it;
    }
}

double NullAudio::heard_gain(VoiceId v) const {
    const VoiceState* vs = book_.find(v);
    return vs ? book_.heard_gain(*vs) : 0;
}

}  // namespace vk
