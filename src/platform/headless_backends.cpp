/*
 * Wires null, scripted or fake objects in for screen, input, clock and system, next to working
 * HTTP, zip, font and image backends.
 */
#include "platform/curl_http.hpp"
#include "platform/headless.hpp"
#include "platform/zip_archiver.hpp"

#include "platform/freetype_fonts.hpp"
#include "platform/stb_images.hpp"
#include "platform/null_audio.hpp"

namespace vk {

Backends make_headless_backends(const HeadlessOptions& o) {
    Backends b;
    b.renderer = std::make_shared<NullRenderer>();
    b.window = std::make_shared<NullWindow>();
    b.input = std::make_shared<ScriptedInput>();
    b.clock = std::make_shared<FakeClock>();
    b.system = std::make_shared<NullSystem>();
    b.http = make_curl_http();
    b.archiver = make_zip_archiver();
    b.fonts = make_freetype_rasterizer();
    b.images = make_stb_image_codec();
    // Unless o.audio is set, b.audio stays as Backends leaves it.
    if (o.audio) b.audio = std::make_shared<NullAudio>();
    // An empty path picks the fallback; a given one is used as it stands.
    b.data_dir = o.data_dir.empty() ? find_data_dir() : o.data_dir;
    b.user_dir = o.user_dir.empty() ? make_temp_dir("varnok-user") : o.user_dir;
    return b;
}

}  // namespace vk
