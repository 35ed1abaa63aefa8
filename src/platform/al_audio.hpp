#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/audio.hpp"

namespace vk {

struct AlAudioOptions {
    std::string device;         // empty: the system's default output
    size_t max_sources = 128;   // voices at once; fewer when the device offers fewer
    double stream_chunk_s = 0.25;  // decoded per streaming buffer
    int stream_buffers = 4;     // queued per streaming voice
};

// The sound card through OpenAL Soft, with .ogg streams decoded by libsndfile. Returns nullptr when
// no output device can be opened; callers then use NullAudio.
std::shared_ptr<AudioDevice> make_al_audio(const AlAudioOptions& o = {});

}  // namespace vk
