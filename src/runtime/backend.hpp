#pragma once
#include <memory>

#include "runtime/archive.hpp"
#include "runtime/audio.hpp"
#include "runtime/font_raster.hpp"
#include "runtime/http.hpp"
#include "runtime/image.hpp"
#include "runtime/input_state.hpp"
#include "runtime/renderer.hpp"
#include "runtime/window.hpp"

namespace vk {

// What a platform must provide. The runtime talks to these interfaces only; src/platform/ holds the
// real adapters (SDL2, OpenGL, OpenAL, FreeType, libcurl, libzip) and a headless twin of each, so the
// whole game runs with no window, no GPU and no sound card.
//
// | interface       | real adapter                 | headless twin                         |
// |-----------------|------------------------------|---------------------------------------|
// | Renderer        | OpenGL 3.3 core (epoxy)      | NullRenderer: sizes only              |
// | Window          | SDL2 window                  | NullWindow: keeps the values set      |
// | InputSource     | SDL2 keyboard/mouse/pads     | ScriptedInput: replays frame events   |
// | AudioDevice     | OpenAL Soft + libsndfile     | NullAudio: bookkeeping, track clocks  |
// | Clock           | steady clock                 | FakeClock: one frame period per frame |
// | System          | SDL2 + OS                    | NullSystem: fixed language and date   |
// | FontRasterizer  | FreeType                     | (FreeType too: text measures the same)|
// | HttpClient      | libcurl multi                | (libcurl too, loopback in tests)      |
// | Archiver        | libzip                       | (libzip too)                          |
// | ImageCodec      | stb_image / stb_image_write  | (stb too)                             |
struct Backends {
    std::shared_ptr<Renderer> renderer;
    std::shared_ptr<Window> window;
    std::shared_ptr<InputSource> input;
    std::shared_ptr<AudioDevice> audio;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<System> system;
    std::shared_ptr<FontRasterizer> fonts;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<Archiver> archiver;
    std::shared_ptr<ImageCodec> images;
    // Folders: shipped data and the user's data folder.
    std::string data_dir;
    std::string user_dir;
};

}  // namespace vk
