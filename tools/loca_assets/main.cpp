// Writes the voice-language marker "basic_placeholder.ogg": one second of silence, Ogg Vorbis, mono
// 22050 Hz. The localisation lists a folder of "VARNOK LOCA" as a voice language when it holds this
// file, and the same file serves as the placeholder sound of lines without a recording.
//
//   varnok-loca_assets [output.ogg]     (default: data/VARNOK LOCA/English/basic_placeholder.ogg)
//   varnok-loca_assets --icons [DIR]    paints the language icons (default: data/VARNOK LOCA/ICONS)
#include <sndfile.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vk {
int paint_language_icons(const std::string& out_dir);
}

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--icons")
        return vk::paint_language_icons(argc > 2 ? argv[2] : "data/VARNOK LOCA/ICONS");
    std::string out = argc > 1 ? argv[1] : "data/VARNOK LOCA/English/basic_placeholder.ogg";
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(out.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), sf_strerror(nullptr));
        return 1;
    }
    double quality = 0.1;  // silence compresses to almost nothing at any quality
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    std::vector<short> silence(static_cast<size_t>(info.samplerate), 0);
    sf_count_t written = sf_write_short(f, silence.data(), static_cast<sf_count_t>(silence.size()));
    sf_close(f);
    if (written != static_cast<sf_count_t>(silence.size())) {
        std::fprintf(stderr, "short write to %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
