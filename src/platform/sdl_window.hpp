#pragma once
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "runtime/renderer.hpp"
#include "runtime/window.hpp"

namespace vk {

struct WindowSize {
    int w = 0, h = 0;
};

// The window size at start: 1600 by 900 when that fits the display's usable area, else 80 % of
// that area at 16:9; never below 160 by 90. An unknown area (0) gives 1600 by 900.
WindowSize initial_window_size(int usable_w, int usable_h);

// A resizable SDL2 window with an OpenGL 3.3 core context, double-buffered, without depth or
// stencil buffers (render targets have none either). The context is current on the thread that
// opened the window, which is the thread that draws. Needs SDL's video subsystem.
class SdlWindow : public Window {
public:
    // Opens the window centred on the first display; nullptr with `error` filled when the window
    // or its context cannot be made.
    static std::shared_ptr<SdlWindow> open(int w, int h, const std::string& caption, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Sizes and positions in window coordinates (what mouse events use).
    int width() const override;
    int height() const override;
    void set_size(int w, int h) override;
    int x() const override;
    int y() const override;
    void set_position(int x, int y) override;
    // Full screen is the desktop's full screen: the display keeps its mode, the window covers it.
    // Before the first frame is shown a switch is only noted (and read back as made) and is made
    // as the second frame is shown: the window system's answer to it is waited for, up to a tenth
    // of a second where no window manager answers, and the first frame does not wait for it.
    bool fullscreen() const override;
    void set_fullscreen(bool on) override;
    std::string caption() const override;
    void set_caption(const std::string& c) override;
    // The size of the display that shows the window, in its current mode.
    int display_width() const override;
    int display_height() const override;
    // The player's vertical-sync choice. The loop may still ask for a swap interval of 1 while it
    // counts vertical syncs (set_swap_interval).
    void set_vsync(bool on) override;
    bool vsync() const override { return vsync_; }
    void present() override;

    // The display's refresh rate in Hz, 0 when unknown.
    double refresh_hz() const;
    // The frame buffer's size in pixels (differs from width() by the display's pixel density).
    WindowSize drawable_size() const;
    // The drawable as it stands at the call, so a frame after a switch to or from full screen is
    // drawn at the size the window has now.
    int frame_width() const override { return drawable_size().w; }
    int frame_height() const override { return drawable_size().h; }
    // Applies 0 (no sync) or 1 (one vertical sync per swap) when it differs from the last applied.
    void set_swap_interval(int interval);
    SDL_Window* sdl() const { return window_; }

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = true;
    int interval_ = -2;  // none applied yet
    bool presented_ = false;
    int pending_fullscreen_ = -1;  // 0 or 1: a switch noted before the first frame
};

// The renderer that draws into the window; needs the window's context current.
std::shared_ptr<Renderer> make_window_renderer();

}  // namespace vk
