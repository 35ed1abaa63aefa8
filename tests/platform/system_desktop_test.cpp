/*
 * Checks which addresses the desktop layer agrees to open, how it hands them to a launcher
 * program, and what it reports about language, time and messages. An address goes through
 * is_web_url or is_file_url, then open_url_argv builds the argument list, and
 * DesktopSystem::open_url starts the program. Harmless command names stand in for the real
 * launcher, so no browser opens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/system_desktop.hpp"

namespace vk {
namespace {

// The scheme may be in any case, but it must come first and be followed by two slashes and a host.
// Spaces and control bytes are refused wherever they stand.
TEST(DesktopSystem, OnlyWebAddressesAreOpened) {
    struct { const char* url; bool ok; } cases[] = {
        {"https://example.org", true},
        {"http://example.org/a/b?c=d&e=f#g", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"https://example.org/$(touch${IFS}x)", true},  // harmless: one argument, no shell
        {"https://example.org/;rm", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"http:/example.org", false},
        {" https://example.org", false},
        {"-https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\x7F", false},
    };
    for (auto c : cases) EXPECT_EQ(is_web_url(c.url), c.ok) << c.url;
}

// Three things are checked together: an absolute local path, no step to a parent folder even when
// written as %2e%2E, and a document ending such as .html or .txt in any case.
TEST(DesktopSystem, FileAddressesAreTakenOnlyForPlainDocuments) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"file:///opt/varnok/docs/agreements/privacy.en.html", true},
        {"FILE:///opt/varnok/docs/agreements/terms.ar.HTML", true},
        {"file:///home/a%20b/notes.txt", true},
        {"file:///etc/passwd", false},                          // not a document
        {"file:///usr/share/applications/x.desktop", false},   // a launcher entry
        {"file:///tmp/run.sh", false},
        {"file://host/share/a.html", false},                    // not a local absolute path
        {"file:///opt/docs/../../etc/x.html", false},
        {"file:///opt/docs/%2e%2E/x.html", false},
        {"file:///opt/docs/a b.html", false},
        {"file:///opt/docs/a.html\n--help", false},
        {"/opt/docs/a.html", false},
    };
    for (auto c : cases) EXPECT_EQ(is_file_url(c.url), c.ok) << c.url;
    EXPECT_EQ(open_url_argv("xdg-open", "file:///opt/d/privacy.en.html"),
              (std::vector<std::string>{"xdg-open", "file:///opt/d/privacy.en.html"}));
}

TEST(DesktopSystem, LauncherGetsTheAddressAsOneArgumentWithoutAShell) {
    std::vector<std::string> argv = open_url_argv("xdg-open", "https://example.org/$(id);ls|cat");
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    EXPECT_EQ(argv[1], "https://example.org/$(id);ls|cat");
    // An empty list is the refusal, for an address that isn't allowed as well as for a missing
    // launcher name.
    EXPECT_TRUE(open_url_argv("xdg-open", "file:///etc/passwd").empty());
    EXPECT_TRUE(open_url_argv("", "https://example.org").empty());
}

TEST(DesktopSystem, OpenUrlStartsTheLauncherAndReapsIt) {
    // `true` stands in for the browser launcher: it takes the address and exits at once.
    DesktopSystem sys("true");
    EXPECT_TRUE(sys.open_url("https://example.org"));
    EXPECT_FALSE(sys.open_url("file:///etc/passwd"));
    int left = 1;
    // The launcher ends in its own time, so this asks again every 10 ms, up to 200 times or about
    // two seconds, until none is left.
    for (int k = 0; k < 200 && left > 0; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = sys.running_launchers();
    }
    EXPECT_EQ(left, 0);

    DesktopSystem missing("varnok-no-such-launcher");
    // The address is fine here, so false can only come from the program failing to start.
    EXPECT_FALSE(missing.open_url("https://example.org"));
}

// A bad language gives an empty code, while a bad or missing country is only left off: "U;S" turns
// en into plain en. Case is put right, so DE and de become de-DE.
TEST(DesktopSystem, LocaleCodes) {
    struct { const char* lang; const char* country; const char* want; } cases[] = {
        {"en", "US", "en-US"}, {"pt", "BR", "pt-BR"}, {"es", "419", "es-419"}, {"ru", nullptr, "ru"},
        {"zh", "CN", "zh-CN"}, {"DE", "de", "de-DE"}, {"fr", "", "fr"}, {"", "US", ""}, {nullptr, nullptr, ""},
        {"e n", "US", ""}, {"en", "U;S", "en"},
    };
    // Streaming a null char pointer is undefined, so the null case prints a word instead.
    for (auto c : cases) EXPECT_EQ(locale_code(c.lang, c.country), c.want) << (c.lang ? c.lang : "null");
}

TEST(DesktopSystem, LanguageTimeAndMessages) {
    DesktopSystem sys("true");
    EXPECT_FALSE(sys.os_language().empty());
    DateTime t = sys.local_time();
    EXPECT_GE(t.year, 2024);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12);
    EXPECT_TRUE(t.day >= 1 && t.day <= 31);
    EXPECT_TRUE(t.weekday >= 0 && t.weekday <= 6);
    // Days of the year count from 0, so 365 is the last day of a leap year.
    EXPECT_TRUE(t.day_of_year >= 0 && t.day_of_year <= 365);
    sys.message("hello");
    ASSERT_EQ(sys.messages().size(), 1u);
    EXPECT_EQ(sys.messages()[0], "hello");
}

}  // namespace
}  // namespace vk
