/*
 * Reads and writes sound files as interleaved 16-bit samples through libsndfile. SoundFileReader
 * holds one open libsndfile handle behind Impl; open has to succeed before read or seek do
 * anything, and read_sound_file loops over the same reader until it gives no more frames.
 * write_ogg works on its own handle, and sound_file_looks_readable compares leading bytes with
 * plain stdio, without libsndfile.
 */
#include "platform/sound_file.hpp"

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>


namespace vk {

struct SoundFileReader::Impl {
    SNDFILE* file = nullptr;
    ~Impl() {
        if (file) sf_close(file);
    }
};

bool sound_file_looks_readable(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[12] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // Ogg and FLAC are known by 4 bytes, but WAV needs 12: RIFF at 0 and WAVE at 8, with the size
    // field between them. A 4-byte file holding just OggS therefore passes.
    if (n < 4) return false;
    if (std::memcmp(head, "OggS", 4) == 0 || std::memcmp(head, "fLaC", 4) == 0) return true;
    return n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

double sound_file_length(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return 0;
    sf_close(f);
    if (info.samplerate <= 0 || info.frames <= 0) return 0;
    return static_cast<double>(info.frames) / info.samplerate;
}

bool read_sound_file(const std::string& path, Pcm& out, std::string& error) {
    SoundFileReader r;
    if (!r.open(path, error)) return false;
    out.channels = r.channels();
    out.rate = r.rate();
    out.samples.clear();
    // Counts are in frames while the vector holds samples: for stereo the chunk has 8192 values,
    // and a last read of 1000 frames appends 2000 of them.
    std::vector<int16_t> chunk(static_cast<size_t>(4096 * r.channels()));
    for (;;) {
        int64_t got = r.read(chunk.data(), 4096);
        if (got <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * r.channels());
    }
    return true;
}

bool write_ogg(const std::string& path, const Pcm& pcm, double quality, std::string& error) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0) {
        error = "write_ogg: unsupported channel count or rate";
        return false;
    }
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    if (!sf_format_check(&info)) {
        error = "write_ogg: this libsndfile cannot write Ogg Vorbis";
        return false;
    }
    // Placed beside the target, so that the rename stays within one directory and replaces the old
    // file in one step.
    std::string tmp = path + ".tmp";
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) {
        error = "write_ogg: cannot create " + tmp + ": " + sf_strerror(nullptr);
        return false;
    }
    double q = quality < 0 ? 0 : quality > 1 ? 1 : quality;
    // The encoder settles its quality with the first data written, so this has to come before
    // sf_writef_short.
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof q);
    sf_count_t frames = static_cast<sf_count_t>(pcm.frames());
    sf_count_t wrote = sf_writef_short(f, pcm.samples.data(), frames);
    // Closing writes out what the encoder still holds, so a full disk may show only here; both
    // results count.
    int close_err = sf_close(f);
    std::error_code ec;
    if (wrote != frames || close_err != 0) {
        error = "write_ogg: writing " + tmp + " failed";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "write_ogg: cannot rename to " + path + ": " + ec.message();
        // The message is built first because remove overwrites ec.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

SoundFileReader::SoundFileReader() : impl_(std::make_unique<Impl>()) {}
SoundFileReader::~SoundFileReader() = default;

bool SoundFileReader::open(const std::string& path, std::string& error) {
    // Reopening drops the old file first, so after a failed open the reader is closed, not still
    // on the previous file.
    if (impl_->file) {
        sf_close(impl_->file);
        impl_->file = nullptr;
    }
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = "cannot open sound file " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
        sf_close(f);
        error = "sound file " + path + ": only mono or stereo files are played";
        return false;
    }
    impl_->file = f;
    channels_ = info.channels;
    rate_ = info.samplerate;
    frames_ = info.frames > 0 ? info.frames : 0;
    return true;
}

bool SoundFileReader::is_open() const { return impl_->file != nullptr; }

int64_t SoundFileReader::read(int16_t* out, int64_t frames) {
    if (!impl_->file || frames <= 0) return 0;
    sf_count_t got = sf_readf_short(impl_->file, out, frames);
    return got > 0 ? got : 0;
}

bool SoundFileReader::seek(int64_t frame) {
    if (!impl_->file) return false;
    return sf_seek(impl_->file, frame, SEEK_SET) >= 0;
}

}  // namespace vk
