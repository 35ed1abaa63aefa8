#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/headless.hpp"
#include "runtime/backend.hpp"

namespace vk {

// An OpenGL 3.3 core context with no display: EGL on Mesa, surfaceless where the driver offers it
// (llvmpipe does), else with a 1x1 pbuffer. Tests and the headless tool render through it with the
// real GL renderer.
class OffscreenContext {
public:
    // nullptr and a reason in error when no such context can be made on this machine.
    static std::shared_ptr<OffscreenContext> create(std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    // Makes this context current on the calling thread (a no-op when it already is).
    bool make_current();
    // "vendor | renderer | version" of the GL behind it.
    std::string describe() const;

private:
    OffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

// The GL renderer on a fresh offscreen context; frames are drawn into its own framebuffer.
std::shared_ptr<Renderer> make_offscreen_renderer(std::string& error);

// The headless backends with the GL renderer on an offscreen context and a frame of w x h pixels
// (the headless window takes that size). Empty, with a reason in error, when EGL cannot make a
// context here.
std::optional<Backends> make_offscreen_backends(const HeadlessOptions& o, int frame_w, int frame_h,
                                                std::string& error);

// Saves the frame drawn so far (read_pixels(0)) as a PNG file; false with a reason when the
// renderer cannot read it or the file cannot be written.
bool save_frame_png(Renderer& r, const std::string& path, std::string& error);

}  // namespace vk
