#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio.hpp"

namespace vk {

// Sound files through libsndfile: Ogg Vorbis above all, WAV and FLAC as well.

// True when the file can be read and begins like a sound file (Ogg, RIFF/WAVE or FLAC). Reads the
// first bytes only, so it is cheap enough to run for thousands of streams at start-up.
bool sound_file_looks_readable(const std::string& path);

// The length in seconds from the file's header, 0 when the file cannot be read as sound.
double sound_file_length(const std::string& path);

// Decodes a whole file into 16-bit PCM. False (and a message in error) when it cannot be read.
bool read_sound_file(const std::string& path, Pcm& out, std::string& error);

// Writes PCM as Ogg Vorbis; quality 0 (smallest) to 1 (best). Atomic: a temporary file is written
// and renamed over the target, so a failed write leaves the old file.
bool write_ogg(const std::string& path, const Pcm& pcm, double quality, std::string& error);

// Decodes a file piece by piece, for streaming voices.
class SoundFileReader {
public:
    SoundFileReader();
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    bool open(const std::string& path, std::string& error);
    bool is_open() const;
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }  // 0 when the header does not say
    // Reads up to `frames` frames into out (interleaved); returns the frames read, 0 at the end.
    int64_t read(int16_t* out, int64_t frames);
    // Seeks to a frame from the start; false when the file cannot seek there.
    bool seek(int64_t frame);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int channels_ = 0, rate_ = 0;
    int64_t frames_ = 0;
};

}  // namespace vk
