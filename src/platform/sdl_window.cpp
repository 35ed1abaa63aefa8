/*
 * Opens an OpenGL window through SDL and handles its size, place, full screen, swap timing and
 * frame presentation. open builds the window, then its context, makes the context current and
 * applies the first swap interval; a renderer from make_window_renderer relies on that current
 * context. The size and position setters first ask SDL for the present value and send a request
 * only on a difference. A full-screen switch asked for before the first present is held in
 * pending_fullscreen_ and carried out by the second present call.
 */
#include "platform/sdl_window.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

#include "platform/gl_renderer.hpp"
#include "platform/headless.hpp"

namespace vk {

WindowSize initial_window_size(int usable_w, int usable_h) {
    // An unknown area takes the same exit as a large one. Otherwise the width is tried first: a
    // usable 1366 by 728 gives w = 1092 and h = 614, but 80 % of the height is only 582, so h
    // becomes 582 and w is recomputed as 1034.
    if (usable_w <= 0 || usable_h <= 0 || (usable_w >= 1600 && usable_h >= 900)) return {1600, 900};
    int w = usable_w * 8 / 10;
    int h = w * 9 / 16;
    if (h > usable_h * 8 / 10) {
        h = usable_h * 8 / 10;
        w = h * 16 / 9;
    }
    return {std::max(w, 160), std::max(h, 90)};
}

std::shared_ptr<SdlWindow> SdlWindow::open(int w, int h, const std::string& caption, std::string& error) {
    // SDL reads these attributes while it creates the window and the context, so they have to be
    // set before SDL_CreateWindow; set later, they would not shape this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The constructor is private, so std::make_shared cannot be used here. From this point each
    // failing return drops win, and the destructor frees whichever of the window and context
    // already exist.
    std::shared_ptr<SdlWindow> win(new SdlWindow());
    win->window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(w, 1),
                                    std::max(h, 1), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (!win->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(win->window_, win->context_) != 0) {
        error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval belongs to the current context, so this comes after SDL_GL_MakeCurrent;
    // interval_ starts at -2, so the first request is not skipped.
    win->set_vsync(true);
    return win;
}

SdlWindow::~SdlWindow() {
    // The context goes before the window it was made for; either may be null after a failed open.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

int SdlWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// A size or place that is already the window's is not asked for again: the window system's answer
// to each request is waited for, which costs frames for nothing.
void SdlWindow::set_size(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    int cw = 0, ch = 0;
    SDL_GetWindowSize(window_, &cw, &ch);
    if (cw != w || ch != h) SDL_SetWindowSize(window_, w, h);
}

int SdlWindow::x() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return x;
}

int SdlWindow::y() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return y;
}

void SdlWindow::set_position(int x, int y) {
    int cx = 0, cy = 0;
    SDL_GetWindowPosition(window_, &cx, &cy);
    if (cx != x || cy != y) SDL_SetWindowPosition(window_, x, y);
}

bool SdlWindow::fullscreen() const {
    if (pending_fullscreen_ >= 0) return pending_fullscreen_ == 1;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::set_fullscreen(bool on) {
    if (!presented_) {
        pending_fullscreen_ = on ? 1 : 0;
        return;
    }
    if (on == fullscreen()) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        std::fprintf(stderr, "varnok: full screen not changed: %s\n", SDL_GetError());
}

std::string SdlWindow::caption() const {
    const char* t = SDL_GetWindowTitle(window_);
    return t ? t : "";
}

void SdlWindow::set_caption(const std::string& c) { SDL_SetWindowTitle(window_, c.c_str()); }

int SdlWindow::display_width() const {
    SDL_DisplayMode m{};
    int d = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    return SDL_GetCurrentDisplayMode(d, &m) == 0 ? m.w : width();
}

int SdlWindow::display_height() const {
    SDL_DisplayMode m{};
    int d = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    return SDL_GetCurrentDisplayMode(d, &m) == 0 ? m.h : height();
}

double SdlWindow::refresh_hz() const {
    SDL_DisplayMode m{};
    int d = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    return SDL_GetCurrentDisplayMode(d, &m) == 0 ? m.refresh_rate : 0;
}

WindowSize SdlWindow::drawable_size() const {
    WindowSize s;
    SDL_GL_GetDrawableSize(window_, &s.w, &s.h);
    return s;
}

void SdlWindow::set_vsync(bool on) {
    vsync_ = on;
    set_swap_interval(on ? 1 : 0);
}

void SdlWindow::set_swap_interval(int interval) {
    if (interval == interval_) return;
    // Recorded before the call, so an interval the driver refuses is reported once and not asked
    // for again on each repeat.
    interval_ = interval;
    // A driver that cannot sync keeps swapping at once; the frame pacer then waits itself.
    if (SDL_GL_SetSwapInterval(interval) != 0)
        std::fprintf(stderr, "varnok: swap interval %d not available: %s\n", interval, SDL_GetError());
}

void SdlWindow::present() {
    // On the first call presented_ is still false, so a noted switch waits for the second.
    // pending_fullscreen_ must be cleared before set_fullscreen: otherwise fullscreen() would
    // answer with the noted value, match on, and the switch would be skipped.
    if (presented_ && pending_fullscreen_ >= 0) {
        const bool on = pending_fullscreen_ == 1;
        pending_fullscreen_ = -1;
        set_fullscreen(on);
    }
    SDL_GL_SwapWindow(window_);
    presented_ = true;
}

// ---- The renderer of the window: OpenGL on the window's context ----
std::shared_ptr<Renderer> make_window_renderer() {
    std::string error;
    auto r = make_gl_renderer({}, &error);
    if (!r) std::fprintf(stderr, "varnok: no OpenGL renderer (%s); drawing nothing\n", error.c_str());
    return r ? r : std::make_shared<NullRenderer>();
}

}  // namespace vk
