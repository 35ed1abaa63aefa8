/*
 * Plays sounds through OpenAL, either from one fully loaded buffer or by decoding a file piece by
 * piece while it plays. A sound id is an index into the sound table. Starting a sound takes a
 * source from a fixed pool, if need be by stopping another voice, and records the voice under one
 * id both in the shared book and in a map of OpenAL objects. The book holds gains, pause flags and
 * emitters, and the methods push changes from there to the source. update() has to run regularly,
 * since it refills streams, moves gain ramps and frees finished voices.
 */
#include "platform/al_audio.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <vector>

#include "platform/audio_book.hpp"
#include "platform/sound_file.hpp"

namespace vk {
namespace {

ALenum format_of(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// One streaming voice's decoder and its queue of buffers. Buffers never span the end of the
// file, so each queued buffer knows the file frame it starts at and positions read back exactly,
// loops included.
struct Stream {
    struct Queued {
        ALuint buffer;
        int64_t start;   // file frame of the buffer's first frame
        int64_t frames;
    };
    SoundFileReader reader;
    // Every buffer name made for this stream. Between calls each one is either in free or in
    // queued, so a name taken from one list must go into the other.
    std::vector<ALuint> owned;
    std::vector<ALuint> free;
    std::deque<Queued> queued;
    std::vector<int16_t> scratch;
    int64_t cursor = 0;  // file frame of the next read
    int64_t chunk_frames = 0;
    bool ended = false;  // the end of a non-looping file was reached

    ~Stream() {
        if (!owned.empty()) alDeleteBuffers(static_cast<ALsizei>(owned.size()), owned.data());
    }
};

// One slot of sounds_. A loaded sound has a buffer that all its voices share; a stream has only a
// path, and each voice opens its own reader on it.
struct Sound {
    bool live = false;
    bool stream = false;
    ALuint buffer = 0;
    std::string path;
    double length_s = -1;  // streams: -1 until the header is read
};

struct AlVoice {
    ALuint source = 0;
    std::unique_ptr<Stream> stream;
};

class AlAudio : public AudioDevice {
public:
    AlAudio(ALCdevice* dev, ALCcontext* ctx, const AlAudioOptions& o) : dev_(dev), ctx_(ctx), opt_(o) {
        opt_.stream_buffers = std::clamp(opt_.stream_buffers, 2, 16);
        opt_.stream_chunk_s = std::clamp(opt_.stream_chunk_s, 0.02, 2.0);
        for (size_t i = 0; i < std::max<size_t>(1, o.max_sources); ++i) {
            ALuint s = 0;
            // Clears any earlier error, so the check below speaks only for this source. The first
            // refusal ends the loop, and the pool keeps the sources made so far.
            alGetError();
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) break;
            sources_.push_back(s);
        }
        free_sources_ = sources_;
        // Full gain within the reference distance and no end to the falloff beyond it: the clamped
        // exponential model with an unreachable maximum distance gives exactly that.
        alDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED);
        alDopplerFactor(0);
        const ALfloat orientation[6] = {0, 0, 1, 0, -1, 0};  // into the screen, up toward -y
        alListenerfv(AL_ORIENTATION, orientation);
        alListener3f(AL_POSITION, 0, 0, 0);
        alListenerf(AL_GAIN, 1);
    }

    ~AlAudio() override {
        // The order matters: voices let go of their buffers, then the sources go, then the loaded
        // buffers, and the context last, since the al calls need it current. stop_all() also
        // empties al_, so no Stream destructor runs after the context is gone.
        stop_all();
        if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        for (auto& s : sounds_)
            if (s.buffer) alDeleteBuffers(1, &s.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx_);
        alcCloseDevice(dev_);
    }

    bool usable() const { return !sources_.empty(); }

    SoundId load_pcm(const std::vector<int16_t>& samples, int channels, int rate) override {
        if (channels < 1 || channels > 2 || rate <= 0) return -1;
        Sound s;
        s.live = true;
        alGetError();
        alGenBuffers(1, &s.buffer);
        if (alGetError() != AL_NO_ERROR) return -1;
        alBufferData(s.buffer, format_of(channels), samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &s.buffer);
            return -1;
        }
        s.length_s = static_cast<double>(samples.size() / static_cast<size_t>(channels)) / rate;
        sounds_.push_back(std::move(s));
        return static_cast<SoundId>(sounds_.size() - 1);
    }

    SoundId open_stream(const std::string& path) override {
        if (!sound_file_looks_readable(path)) return -1;
        Sound s;
        s.live = true;
        s.stream = true;
        s.path = path;
        sounds_.push_back(std::move(s));
        return static_cast<SoundId>(sounds_.size() - 1);
    }

    // Voices are stopped first because OpenAL refuses to delete a buffer still attached to a
    // source. The slot is blanked and not removed: ids are indices, and removing it would shift
    // every later sound.
    void release(SoundId s) override {
        Sound* snd = sound(s);
        if (!snd) return;
        for (VoiceId v : voices_of(s)) stop(v);
        if (snd->buffer) alDeleteBuffers(1, &snd->buffer);
        *snd = Sound{};
    }

    double length_seconds(SoundId s) override {
        Sound* snd = sound(s);
        if (!snd) return 0;
        if (snd->length_s < 0) snd->length_s = sound_file_length(snd->path);
        return snd->length_s;
    }

    VoiceId play(SoundId s, double priority, bool loop, SoundGroup g) override {
        return start(s, priority, loop, g, nullptr);
    }
    VoiceId play_at(SoundId s, const Emitter& e, double priority, bool loop, SoundGroup g) override {
        return start(s, priority, loop, g, &e);
    }

    void move_voice(VoiceId v, double x, double y) override {
        VoiceState* vs = book_.find(v);
        if (!vs || !vs->positional || !finite_number(x) || !finite_number(y)) return;
        vs->emitter.x = x;
        vs->emitter.y = y;
        alSource3f(al_.at(v).source, AL_POSITION, static_cast<ALfloat>(x), static_cast<ALfloat>(y),
                   static_cast<ALfloat>(vs->emitter.z));
    }

    void set_gain(VoiceId v, double gain, double ramp_ms) override {
        VoiceState* vs = book_.find(v);
        if (!vs) return;
        vs->gain.set(gain, ramp_ms);
        apply_gain(*vs);
    }
    double gain(VoiceId v) const override {
        const VoiceState* vs = book_.find(v);
        return vs ? vs->gain.value : 0;
    }
    void set_pitch(VoiceId v, double p) override {
        VoiceState* vs = book_.find(v);
        if (!vs || !finite_number(p)) return;
        vs->pitch = clamp_pitch(p);
        alSourcef(al_.at(v).source, AL_PITCH, static_cast<ALfloat>(vs->pitch));
    }
    double pitch(VoiceId v) const override {
        const VoiceState* vs = book_.find(v);
        return vs ? vs->pitch : 1;
    }

    double position(VoiceId v) const override {
        const VoiceState* vs = book_.find(v);
        if (!vs) return 0;
        const AlVoice& av = al_.at(v);
        if (!av.stream) {
            ALfloat sec = 0;
            alGetSourcef(av.source, AL_SEC_OFFSET, &sec);
            return sec;
        }
        const Stream& st = *av.stream;
        int rate = std::max(1, st.reader.rate());
        ALint off = 0;
        alGetSourcei(av.source, AL_SAMPLE_OFFSET, &off);
        // The offset counts from the first buffer still queued, so the walk looks for the buffer
        // it falls in. Take queued buffers of 11025, 11025 and 7950 frames that end a file, then a
        // looped one starting at frame 0: offset 31000 leaves 1000 in the fourth, so the position
        // is frame 1000, about 0.023 s at 44100 Hz.
        int64_t rest = off;
        for (const auto& q : st.queued) {
            if (rest < q.frames) return static_cast<double>(q.start + rest) / rate;
            rest -= q.frames;
        }
        return static_cast<double>(st.cursor) / rate;
    }

    void set_position(VoiceId v, double seconds) override {
        VoiceState* vs = book_.find(v);
        if (!vs || !finite_number(seconds)) return;
        double len = length_seconds(vs->sound);
        seconds = std::max(0.0, seconds);
        // Past the end, a non-looping voice is stopped and its id is gone, while a looping one
        // wraps: 23 s in a 10 s sound becomes 3 s. A length of 0 skips this test.
        if (len > 0 && seconds >= len) {
            if (!vs->loop) {
                stop(v);
                return;
            }
            seconds = std::fmod(seconds, len);
        }
        AlVoice& av = al_.at(v);
        if (!av.stream) {
            alSourcef(av.source, AL_SEC_OFFSET, static_cast<ALfloat>(seconds));
            return;
        }
        Stream& st = *av.stream;
        // Only processed buffers can be unqueued, and stopping marks the whole queue processed, so
        // the stop has to come before unqueue_all().
        alSourceStop(av.source);
        unqueue_all(av);
        auto frame = static_cast<int64_t>(seconds * st.reader.rate());
        if (!st.reader.seek(frame)) {
            frame = 0;
            st.reader.seek(0);
        }
        st.cursor = frame;
        // Without this reset a stream that had reached its end would stay silent, as fill() does
        // nothing once ended is set.
        st.ended = false;
        fill(st, av.source, vs->loop);
        if (!vs->paused) alSourcePlay(av.source);
    }

    bool is_playing(VoiceId v) const override { return book_.find(v) != nullptr; }
    bool is_paused(VoiceId v) const override {
        const VoiceState* vs = book_.find(v);
        return vs && vs->paused;
    }
    SoundId sound_of(VoiceId v) const override {
        const VoiceState* vs = book_.find(v);
        return vs ? vs->sound : -1;
    }
    void pause(VoiceId v) override {
        VoiceState* vs = book_.find(v);
        if (!vs || vs->paused) return;
        vs->paused = true;
        alSourcePause(al_.at(v).source);
    }
    void resume(VoiceId v) override {
        VoiceState* vs = book_.find(v);
        if (!vs || !vs->paused) return;
        vs->paused = false;
        alSourcePlay(al_.at(v).source);
    }
    // Ends a voice and gives its source back; an unknown id does nothing. The buffers are detached
    // before the erase, since erasing destroys the Stream, which deletes them. The entries in al_
    // and the book go together, because other methods call al_.at() for ids found in the book.
    void stop(VoiceId v) override {
        auto it = al_.find(v);
        if (it == al_.end()) return;
        AlVoice& av = it->second;
        alSourceStop(av.source);
        unqueue_all(av);
        alSourcei(av.source, AL_BUFFER, 0);
        free_sources_.push_back(av.source);
        al_.erase(it);
        book_.voices.erase(v);
    }
    void pause_all() override {
        for (auto& [id, v] : book_.voices) {
            if (v.paused) continue;
            v.paused = true;
            alSourcePause(al_.at(id).source);
        }
    }
    void resume_all() override {
        for (auto& [id, v] : book_.voices) {
            if (!v.paused) continue;
            v.paused = false;
            alSourcePlay(al_.at(id).source);
        }
    }
    void stop_all() override {
        // The ids are collected first because stop() erases from the map being walked.
        std::vector<VoiceId> ids;
        for (const auto& [id, v] : book_.voices) ids.push_back(id);
        for (VoiceId id : ids) stop(id);
    }
    std::vector<VoiceId> voices_of(SoundId s) const override {
        std::vector<VoiceId> out;
        for (const auto& [id, v] : book_.voices)
            if (v.sound == s) out.push_back(id);
        return out;
    }

    void set_group_gain(SoundGroup g, double gain, double ramp_ms) override {
        book_.group(g).set(gain, ramp_ms);
        for (auto& [id, v] : book_.voices)
            if (v.group == g) apply_gain(v);
    }
    double group_gain(SoundGroup g) const override { return book_.group(g).value; }
    void set_master_gain(double gain) override {
        if (!finite_number(gain)) return;
        book_.master = std::max(0.0, gain);
        // OpenAL applies the listener's gain to every source, so the master gain is left out of
        // what apply_gain() sends.
        alListenerf(AL_GAIN, static_cast<ALfloat>(book_.master));
    }
    double master_gain() const override { return book_.master; }
    void set_listener(double x, double y) override {
        if (!finite_number(x) || !finite_number(y)) return;
        book_.listener_x = x;
        book_.listener_y = y;
        alListener3f(AL_POSITION, static_cast<ALfloat>(x), static_cast<ALfloat>(y), 0);
    }

    // Once per frame: streams are refilled, ended voices freed, ramps moved and applied.
    void update(double seconds) override {
        if (finite_number(seconds) && seconds > 0) book_.advance_ramps(seconds);
        // Ended voices are only noted during the walk and stopped after it, as stop() would
        // invalidate the loop's position.
        std::vector<VoiceId> ended;
        for (auto& [id, vs] : book_.voices) {
            AlVoice& av = al_.at(id);
            if (av.stream) {
                ALint done = 0;
                alGetSourcei(av.source, AL_BUFFERS_PROCESSED, &done);
                for (ALint k = 0; k < done && !av.stream->queued.empty(); ++k) {
                    ALuint b = 0;
                    alSourceUnqueueBuffers(av.source, 1, &b);
                    av.stream->queued.pop_front();
                    av.stream->free.push_back(b);
                }
                fill(*av.stream, av.source, vs.loop);
            }
            ALint state = AL_STOPPED;
            alGetSourcei(av.source, AL_SOURCE_STATE, &state);
            // The paused test protects a paused stream moved by set_position(): its source is
            // stopped, yet the voice is waiting for resume().
            if (state == AL_STOPPED && !vs.paused) {
                // A stream that ran dry before the refill (a long frame) starts again where it was.
                if (av.stream && !av.stream->queued.empty()) alSourcePlay(av.source);
                else ended.push_back(id);
                continue;
            }
            apply_gain(vs);
        }
        for (VoiceId id : ended) stop(id);
    }

    double heard_gain(VoiceId v) const override {
        const VoiceState* vs = book_.find(v);
        return vs ? book_.heard_gain(*vs) : 0;
    }

private:
    Sound* sound(SoundId s) {
        if (s < 0 || static_cast<size_t>(s) >= sounds_.size() || !sounds_[static_cast<size_t>(s)].live) return nullptr;
        return &sounds_[static_cast<size_t>(s)];
    }

    // The voice must already be in al_, as at() throws otherwise; start() adds it before calling
    // this.
    void apply_gain(const VoiceState& v) {
        alSourcef(al_.at(v.id).source, AL_GAIN, static_cast<ALfloat>(book_.source_gain(v)));
    }

    void unqueue_all(AlVoice& av) {
        if (!av.stream) return;
        Stream& st = *av.stream;
        // Stopped sources have every queued buffer processed.
        for (const auto& q : st.queued) {
            ALuint b = 0;
            alSourceUnqueueBuffers(av.source, 1, &b);
            st.free.push_back(q.buffer);
        }
        st.queued.clear();
        alGetError();
    }

    // Decodes into every free buffer and queues it. A looping stream seeks back to the start at
    // the end of the file; a non-looping one stops queueing there.
    void fill(Stream& st, ALuint source, bool loop) {
        int ch = st.reader.channels();
        while (!st.free.empty() && !st.ended) {
            st.scratch.resize(static_cast<size_t>(st.chunk_frames * ch));
            int64_t got = st.reader.read(st.scratch.data(), st.chunk_frames);
            // The cursor test ends a looping file that yields no frames at all; without it the
            // loop would seek to 0 and read nothing forever.
            if (got <= 0) {
                if (!loop || st.cursor == 0 || !st.reader.seek(0)) {
                    st.ended = true;
                    break;
                }
                st.cursor = 0;
                continue;
            }
            ALuint b = st.free.back();
            st.free.pop_back();
            // alBufferData copies the samples, so scratch can hold the next chunk at once. The
            // size is in bytes: 11025 stereo frames are 11025 x 2 x 2 = 44100.
            alBufferData(b, format_of(ch), st.scratch.data(), static_cast<ALsizei>(got * ch * sizeof(int16_t)),
                         st.reader.rate());
            alSourceQueueBuffers(source, 1, &b);
            st.queued.push_back({b, st.cursor, got});
            st.cursor += got;
        }
    }

    // Returns the new voice's id, or -1 when the sound is unknown, the priority is too low or a
    // stream cannot be set up. A stream is opened and given its buffers before the victim is
    // stopped, so a failure there leaves the other voices playing.
    VoiceId start(SoundId s, double priority, bool loop, SoundGroup g, const Emitter* e) {
        Sound* snd = sound(s);
        if (!snd) return -1;
        VoiceId victim = book_.victim_for(priority, sources_.size());
        if (victim == -1) return -1;
        std::unique_ptr<Stream> st;
        if (snd->stream) {
            st = std::make_unique<Stream>();
            std::string err;
            if (!st->reader.open(snd->path, err)) {
                std::fprintf(stderr, "audio: %s\n", err.c_str());
                return -1;
            }
            if (snd->length_s < 0)
                snd->length_s = st->reader.frames() > 0 ? static_cast<double>(st->reader.frames()) / st->reader.rate() : 0;
            // 0.25 s at 44100 Hz gives 11025 frames. The floor acts on small products: 0.02 s at
            // 8000 Hz would be 160 frames and becomes 256.
            st->chunk_frames = std::max<int64_t>(256, static_cast<int64_t>(opt_.stream_chunk_s * st->reader.rate()));
            st->owned.resize(static_cast<size_t>(opt_.stream_buffers));
            alGetError();
            alGenBuffers(static_cast<ALsizei>(st->owned.size()), st->owned.data());
            if (alGetError() != AL_NO_ERROR) {
                // No names were made, so the list is emptied to keep the destructor from deleting
                // any.
                st->owned.clear();
                return -1;
            }
            st->free = st->owned;
        }
        // A victim of -2 means a source is free and no voice has to go. Stopping a victim puts its
        // source at the back of the free list, where it is picked up just below.
        if (victim >= 0) stop(victim);
        if (free_sources_.empty()) return -1;
        ALuint src = free_sources_.back();
        free_sources_.pop_back();

        VoiceState& v = book_.add(s, priority, loop, g);
        AlVoice& av = al_[v.id];
        av.source = src;
        av.stream = std::move(st);

        // Sources are reused, so whatever the last voice left on this one is set anew here:
        // buffer, pitch, position, rolloff and looping.
        alSourceStop(src);
        alSourcei(src, AL_BUFFER, 0);
        alSourcef(src, AL_PITCH, 1);
        alSourcef(src, AL_MAX_GAIN, 16);
        alSourcef(src, AL_MAX_DISTANCE, FLT_MAX);
        if (e) {
            v.positional = true;
            v.emitter = *e;
            // Beyond the reference distance the gain is (distance / reference) to the power of
            // -rolloff: with reference 100 and factor 1, a distance of 200 gives 0.5. Without
            // falloff the rolloff of 0 gives 1 at every distance, and the reference of 1 avoids a
            // division by zero.
            bool falloff = e->reference > 0 && e->factor > 0;
            alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(src, AL_POSITION, static_cast<ALfloat>(e->x), static_cast<ALfloat>(e->y),
                       static_cast<ALfloat>(e->z));
            alSourcef(src, AL_REFERENCE_DISTANCE, falloff ? static_cast<ALfloat>(e->reference) : 1);
            alSourcef(src, AL_ROLLOFF_FACTOR, falloff ? static_cast<ALfloat>(e->factor) : 0);
        } else {
            // Placed at the listener itself, the sound stays the same when set_listener() moves
            // the listener.
            alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(src, AL_POSITION, 0, 0, 0);
            alSourcef(src, AL_ROLLOFF_FACTOR, 0);
        }
        if (av.stream) {
            // fill() does the looping. A looping source would repeat its queue and never report a
            // buffer as processed, so no new data could follow.
            alSourcei(src, AL_LOOPING, AL_FALSE);
            fill(*av.stream, src, loop);
        } else {
            alSourcei(src, AL_BUFFER, static_cast<ALint>(snd->buffer));
            alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
        apply_gain(v);
        alSourcePlay(src);
        return v.id;
    }

    ALCdevice* dev_;
    ALCcontext* ctx_;
    AlAudioOptions opt_;
    std::vector<ALuint> sources_, free_sources_;
    std::vector<Sound> sounds_;
    AudioBook book_;
    std::unordered_map<VoiceId, AlVoice> al_;
};

}  // namespace

// Until AlAudio exists, failures close the context and device by hand. From then on it owns both,
// so when no source could be made, dropping the pointer runs the destructor, which closes them.
std::shared_ptr<AudioDevice> make_al_audio(const AlAudioOptions& o) {
    ALCdevice* dev = alcOpenDevice(o.device.empty() ? nullptr : o.device.c_str());
    if (!dev) return nullptr;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return nullptr;
    }
    auto a = std::make_shared<AlAudio>(dev, ctx, o);
    if (!a->usable()) return nullptr;
    return a;
}

}  // namespace vk
