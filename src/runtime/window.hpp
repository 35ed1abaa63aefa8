#pragma once
#include <cstdint>
#include <string>

namespace vk {

// How frames are paced: by sleeping until the next frame is due, or by counting vertical syncs.
enum class FrameTiming { sleep = 0, vsync = 1 };

// The window and the display. The headless twin keeps the values it is given.
class Window {
public:
    virtual ~Window() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void set_size(int w, int h) = 0;
    virtual int x() const = 0;
    virtual int y() const = 0;
    virtual void set_position(int x, int y) = 0;
    virtual bool fullscreen() const = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual std::string caption() const = 0;
    virtual void set_caption(const std::string& c) = 0;
    // The size of the frame buffer in pixels, which the frame is drawn at: the window's own size
    // unless the display has a pixel density of its own.
    virtual int frame_width() const { return width(); }
    virtual int frame_height() const { return height(); }
    virtual int display_width() const = 0;
    virtual int display_height() const = 0;
    virtual void set_vsync(bool on) = 0;
    virtual bool vsync() const = 0;
    // Shows the frame that the renderer finished.
    virtual void present() = 0;
};

// Real time, read only where the game needs it (frame pacing, speedrun timers, measurement).
// The headless twin advances one nominal frame period per frame, or as a test drives it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t now_us() const = 0;
    virtual void sleep_us(int64_t us) = 0;
};

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int weekday = 0;     // 0 Sunday
    int day_of_year = 0; // 0-based
};

// Operating-system services that are not the window.
class System {
public:
    virtual ~System() = default;
    // Language code with region, such as "en-US", "pt-BR", "zh-Hans-CN".
    virtual std::string os_language() const = 0;
    // The storefront's language code ("schinese", "russian"), which picks the text language for
    // every system language it does not list; empty where the game is sold through no storefront.
    virtual std::string store_language() const { return {}; }
    virtual DateTime local_time() const = 0;
    // Opens a web page in the user's browser; only http(s) addresses are passed on, never to a shell.
    virtual bool open_url(const std::string& url) = 0;
    // Shows a message without stopping the game.
    virtual void message(const std::string& text) = 0;
};

}  // namespace vk
