#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "runtime/window.hpp"

namespace vk {

// True for an absolute web address: "http://" or "https://" (scheme in any case) followed by a
// host, with no spaces or control characters anywhere.
bool is_web_url(const std::string& url);

// True for a local document's address: "file:///" and an absolute path to an ".html" or ".txt"
// file, with no spaces or control characters (they are percent-encoded) and no ".." step, plain
// or encoded.
bool is_file_url(const std::string& url);

// The argument vector that opens url (a web address or a file address) with `launcher`:
// {launcher, url}, or empty when the url is refused. The address is one argument of its own and no shell ever sees it.
std::vector<std::string> open_url_argv(const std::string& launcher, const std::string& url);

// "language-COUNTRY" from a locale's parts ("pt" + "BR" -> "pt-BR", "es" + "419" -> "es-419"),
// just the language when there is no country, empty when the language is missing or malformed.
std::string locale_code(const char* language, const char* country);

// Operating-system services on a desktop. The language comes from SDL's preferred locales (which
// read the desktop's settings and LANG/LANGUAGE); "en-US" when none is known.
//
// Messages: SDL's message box blocks the caller until it is closed, and the game must go on
// running, while a second thread may not touch SDL's video. So a message is written to standard
// error and kept in `messages()`, where the game's own screens can show it.
class DesktopSystem : public System {
public:
    // `launcher`: the program that opens web addresses, found on PATH.
    explicit DesktopSystem(std::string launcher = "xdg-open");
    ~DesktopSystem() override;
    DesktopSystem(const DesktopSystem&) = delete;
    DesktopSystem& operator=(const DesktopSystem&) = delete;

    std::string os_language() const override;
    // The desktop edition is sold through no storefront: the system's language alone decides.
    std::string store_language() const override { return {}; }
    DateTime local_time() const override;
    // Starts the launcher with posix_spawnp and returns without waiting for it; false when the
    // address is refused or the launcher cannot be started. Finished launchers are reaped at the
    // next call and at destruction.
    bool open_url(const std::string& url) override;
    void message(const std::string& text) override;
    const std::vector<std::string>& messages() const { return messages_; }
    // Launchers started and not yet reaped.
    int running_launchers();

private:
    void reap();

    std::string launcher_;
    std::vector<pid_t> children_;
    std::vector<std::string> messages_;
};

}  // namespace vk
