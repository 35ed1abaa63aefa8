#pragma once
#include <string>
#include <vector>

#include "platform/audio_book.hpp"
#include "runtime/audio.hpp"

namespace vk {

// The headless audio device: no sound is made, but every voice is kept as the real device keeps
// it. update(seconds) is the voices' clock: each playing voice's position advances by seconds x
// pitch, a looping voice wraps at its sound's length, a non-looping one ends there; ramps move on.
// Beat-driven objects read the same track positions here as with a sound card.
class NullAudio : public AudioDevice {
public:
    explicit NullAudio(size_t max_voices = 128);

    SoundId load_pcm(const std::vector<int16_t>& samples, int channels, int rate) override;
    SoundId open_stream(const std::string& path) override;
    void release(SoundId s) override;
    double length_seconds(SoundId s) override;

    VoiceId play(SoundId s, double priority, bool loop, SoundGroup g) override;
    VoiceId play_at(SoundId s, const Emitter& e, double priority, bool loop, SoundGroup g) override;
    void move_voice(VoiceId v, double x, double y) override;

    void set_gain(VoiceId v, double gain, double ramp_ms) override;
    double gain(VoiceId v) const override;
    void set_pitch(VoiceId v, double pitch) override;
    double pitch(VoiceId v) const override;
    double position(VoiceId v) const override;
    void set_position(VoiceId v, double seconds) override;
    bool is_playing(VoiceId v) const override;
    bool is_paused(VoiceId v) const override;
    SoundId sound_of(VoiceId v) const override;
    void pause(VoiceId v) override;
    void resume(VoiceId v) override;
    void stop(VoiceId v) override;
    void pause_all() override;
    void resume_all() override;
    void stop_all() override;
    std::vector<VoiceId> voices_of(SoundId s) const override;

    void set_group_gain(SoundGroup g, double gain, double ramp_ms) override;
    double group_gain(SoundGroup g) const override;
    void set_master_gain(double gain) override;
    double master_gain() const override;
    void set_listener(double x, double y) override;

    void update(double seconds) override;
    double heard_gain(VoiceId v) const override;

    // ---- for tests ----
    size_t voice_count() const { return book_.voices.size(); }
    // How many stream headers were read so far (streams are read lazily).
    int header_reads() const { return header_reads_; }
    double listener_x() const { return book_.listener_x; }
    double listener_y() const { return book_.listener_y; }

private:
    struct Sound {
        bool live = false;
        bool stream = false;
        std::string path;
        double length_s = -1;  // streams: -1 until the header is read
    };
    Sound* sound(SoundId s);
    VoiceId start(SoundId s, double priority, bool loop, SoundGroup g, const Emitter* e);

    std::vector<Sound> sounds_;
    AudioBook book_;
    size_t max_voices_;
    int header_reads_ = 0;
};

}  // namespace vk
