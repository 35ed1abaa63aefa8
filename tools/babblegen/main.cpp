// varnok-babblegen: writes the babble clips of the dialog reader, one Ogg Vorbis file per row of
// the babble table and clip number, into the localisation folder:
//
//   varnok-babblegen [DATA_FOLDER]     (default: data)
//
// writes DATA_FOLDER/VARNOK LOCA/SFX_Unicorn/Unicorn_Happy_01.ogg and the rest, 140 files. The
// clips are made by the synthesiser, so the same build always writes the same sounds.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/sound_file.hpp"
#include "runtime/synth.hpp"
#include "voice/dialog_files.hpp"
#include "voice/voice_sounds.hpp"

int main(int argc, char** argv) {
    const std::filesystem::path data = argc > 1 ? argv[1] : "data";
    int written = 0, failures = 0;
    const auto& rows = vk::babble_rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const vk::BabbleRow& row = rows[r];
        std::error_code ec;
        std::filesystem::create_directories(data / "VARNOK LOCA" / row.folder, ec);
        for (int clip = 1; clip <= row.clips; ++clip) {
            const std::string path = (data / vk::babble_clip_path(row.folder, row.base, clip)).string();
            const vk::Pcm pcm = vk::make_babble_clip(static_cast<int>(r), clip, 22050);
            std::string err;
            if (!vk::write_ogg(path, pcm, 0.3, err)) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), err.c_str());
                ++failures;
                continue;
            }
            ++written;
        }
    }
    std::printf("%d babble clips written\n", written);
    return failures ? 1 : 0;
}
