/*
 * Connects the game to the desktop: language, local time, messages and opening an address in an
 * outside launcher. open_url passes the address through open_url_argv, which accepts only what
 * is_web_url or is_file_url allow, then spawns the launcher without a shell and without waiting
 * for it. Started process ids stay in children_, and reap drops the finished ones on each
 * open_url, on each count and at destruction.
 */
#include "platform/system_desktop.hpp"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <ctime>

extern char** environ;

namespace vk {

namespace {

// Only s is lowered, so prefix has to be written in lower case.
bool starts_with_nocase(const std::string& s, const char* prefix) {
    size_t n = 0;
    for (; prefix[n]; ++n)
        if (n >= s.size() || std::tolower(static_cast<unsigned char>(s[n])) != prefix[n]) return false;
    return true;
}

// An empty string passes, so locale_code tests for emptiness itself.
bool all_alnum(const char* s) {
    for (; *s; ++s)
        if (!std::isalnum(static_cast<unsigned char>(*s))) return false;
    return true;
}

}  // namespace

bool is_web_url(const std::string& url) {
    size_t rest;
    if (starts_with_nocase(url, "https://")) rest = 8;
    else if (starts_with_nocase(url, "http://")) rest = 7;
    else return false;
    // The host: at least one character before any path, query or fragment.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool is_file_url(const std::string& url) {
    if (!starts_with_nocase(url, "file:///")) return false;
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    // No step up out of the folder named, written plainly or percent-encoded.
    std::string path = url.substr(7);
    for (size_t at = 0; (at = path.find("%2", at)) != std::string::npos;) {
        if (at + 2 < path.size() && (path[at + 2] == 'e' || path[at + 2] == 'E')) path.replace(at, 3, ".");
        else ++at;
    }
    if (path.find("/../") != std::string::npos) return false;
    // Only documents: what the desktop opens for any other file (a program, a launcher entry, a
    // script) is not for the game to start.
    auto ends_with = [&](const char* tail) {
        const size_t n = std::char_traits<char>::length(tail);
        if (path.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != tail[i]) return false;
        return true;
    };
    return ends_with(".html") || ends_with(".txt");
}

// An empty vector is the refusal. The address stays one argument of its own, so no shell splits or
// expands it.
std::vector<std::string> open_url_argv(const std::string& launcher, const std::string& url) {
    if (launcher.empty() || (!is_web_url(url) && !is_file_url(url))) return {};
    return {launcher, url};
}

std::string locale_code(const char* language, const char* country) {
    // Without a usable language there is no code; a bad country is merely left off: EN with us
    // gives en-US, EN with u_s gives en.
    if (!language || !*language || !all_alnum(language)) return {};
    std::string out;
    for (const char* p = language; *p; ++p) out += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (country && *country && all_alnum(country)) {
        out += '-';
        for (const char* p = country; *p; ++p) out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    return out;
}

DesktopSystem::DesktopSystem(std::string launcher) : launcher_(std::move(launcher)) {}

DesktopSystem::~DesktopSystem() { reap(); }

std::string DesktopSystem::os_language() const {
    std::string code;
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = list; l->language && code.empty(); ++l) code = locale_code(l->language, l->country);
        SDL_free(list);
    }
    return code.empty() ? "en-US" : code;
}

DateTime DesktopSystem::local_time() const {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    DateTime d;
    if (!localtime_r(&now, &tm)) return d;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1; weekday (0 is
    // Sunday) and day of year stay zero-based.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as the one before it
    d.weekday = tm.tm_wday;
    d.day_of_year = tm.tm_yday;
    return d;
}

bool DesktopSystem::open_url(const std::string& url) {
    reap();
    std::vector<std::string> args = open_url_argv(launcher_, url);
    if (args.empty()) {
        std::fprintf(stderr, "varnok: not opening an address that is neither a web page nor a plain file\n");
        return false;
    }
    std::vector<char*> argv;
    // argv only points into args, so args must stay unchanged until the spawn; the list has to end
    // with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The launcher reads nothing from the game's standard input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error code; 0 means only that the launcher started, not that the
    // page opened.
    if (rc != 0) {
        std::fprintf(stderr, "varnok: cannot start %s to open a page\n", launcher_.c_str());
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopSystem::message(const std::string& text) {
    std::fprintf(stderr, "varnok: %s\n", text.c_str());
    messages_.push_back(text);
}

int DesktopSystem::running_launchers() {
    reap();
    return static_cast<int>(children_.size());
}

void DesktopSystem::reap() {
    std::vector<pid_t> left;
    for (pid_t p : children_) {
        int status = 0;
        // WNOHANG returns at once: 0 for a child still running, its id once it has ended, which
        // also frees its process entry.
        pid_t r = waitpid(p, &status, WNOHANG);
        if (r == 0) left.push_back(p);  // still running; a failed wait means it is gone
    }
    children_ = std::move(left);
}

}  // namespace vk
