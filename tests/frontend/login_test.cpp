/*
 * Drives the login screen from the consent dialog to the room after it, mostly against a scripted
 * platform that records each call by name. LoginWorld owns the game and installs that platform,
 * and ReadyWorld builds on it by storing the consent and login flags before the room is entered.
 * The tests then tap or press keys at places taken from the current layout, run frames, and
 * compare the recorded calls with the flags in the ini files. Order matters throughout: platform
 * and flags must be in place before entry, since the screen acts on them in its first frames. One
 * test uses the desktop platform instead, and the last checks a room fade outside the login
 * screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/globals.hpp"
#include "core/persistent.hpp"
#include "core/room_transition.hpp"
#include "frontend/login_control.hpp"
#include "frontend/platform_services.hpp"
#include "loca/loca.hpp"
#include "runtime/files.hpp"
#include "../harness.hpp"

namespace vk {
namespace {

// The login room under the scripted platform, with presses of touch point 0 at GUI positions.
struct LoginWorld {
    // The harness must be declared before g, which is bound to the game inside it.
    test::Harness h{true};
    Game& g = h.g();
    // Not owned: the game holds the platform object, so this pointer is good only as long as the
    // game keeps that one installed.
    ScriptedPlatformServices* ps = nullptr;
    // Where the screen places its parts now (the agreement line follows the language's texts).
    LoginLayout lay() {
        // The layout is asked anew at each call because it can move with the texts; the 1 x 1
        // layout only stands in when no login screen exists.
        if (loginControl* s = screen()) return s->layout();
        return LoginLayout(1, 1);
    }

    // Pass false to change flags or the platform's script first, then call enter().
    explicit LoginWorld(bool start = true) {
        auto s = std::make_unique<ScriptedPlatformServices>();
        // The raw pointer must be taken before the move, which leaves s empty.
        ps = s.get();
        set_platform_services(g, std::move(s));
        if (start) enter();
    }
    void enter() { g.start(g.room_id("login_room")); }
    loginControl* screen() { return g.first<loginControl>(); }
    void tap(const GuiBox& b) {
        // Press and release fall in successive frames, and both are run here, so a tap is complete
        // on return and has cost two frames.
        const int f = h.next_frame();
        h.input->add({f, ScriptedInput::Event::touch_down, 0, b.cx(), b.cy()});
        h.input->add({f + 1, ScriptedInput::Event::touch_up, 0, b.cx(), b.cy()});
        h.frames(2);
    }
    void key(int code) {
        h.input->key_down(h.next_frame(), code);
        h.input->key_up(h.next_frame() + 1, code);
        h.frames(2);
    }
    // Gives -1 both when the file is missing and when the key is, so -1 means that nothing was
    // stored, unlike a stored 0.
    double flag(const char* file, const char* section, const char* key) {
        auto ini = g.files().read_ini(file);
        return ini ? ini->get_real(section, key, -1) : -1;
    }
};

TEST(Login, FirstStartAsksConsentThenStartsTheServicesThenOpensTheBoardOnce) {
    LoginWorld w;
    w.h.frames(3);
    // Nothing but the controller's full-screen request reaches the platform before consent.
    EXPECT_EQ(w.ps->calls, (std::vector<std::string>{"LaunchFullScreen"}));
    ASSERT_TRUE(w.screen()->bDrawUserInfoSave);
    w.tap(w.lay().confirm);
    EXPECT_EQ(w.flag(user_info_file, "login", "checkDialogFlg"), 1);
    w.h.frames(3);
    // The list is compared as a whole, so the order counts too: both services start after the
    // consent, and the board comes last.
    EXPECT_EQ(w.ps->calls, (std::vector<std::string>{"LaunchFullScreen", "auxSdkInit", "umengSdkInit", "openBBoard"}));
    EXPECT_EQ(w.flag(first_start_file, "gamestart", "flg"), 1);
    // A later visit starts the services at once and opens no board.
    w.ps->calls.clear();
    // The restart makes the room begin afresh, although the game is already in it.
    w.g.goto_room(w.g.room_id("login_room"));
    w.g.restart_room();
    w.h.frames(3);
    EXPECT_EQ(w.ps->calls, (std::vector<std::string>{"auxSdkInit", "umengSdkInit"}));
}

TEST(Login, RefusingConsentStoresNoAndEndsTheGame) {
    LoginWorld w;
    w.tap(w.lay().refuse);
    // A refusal is stored as 0, which differs from the -1 of a question not yet answered.
    EXPECT_EQ(w.flag(user_info_file, "login", "checkDialogFlg"), 0);
    EXPECT_EQ(w.ps->calls, (std::vector<std::string>{"LaunchFullScreen", "exitApp"}));
    EXPECT_TRUE(w.g.ended());
}

struct ReadyWorld : LoginWorld {
    // The base is told not to start, so that the script in before and the four flags are set when
    // the screen first reads them. An empty before is skipped.
    ReadyWorld(bool ticked, bool auto_login, std::function<void(ScriptedPlatformServices&)> before = {})
        : LoginWorld(false) {
        if (before) before(*ps);
        set_game_user_info_save_dialog(g, 1);
        set_first_start(g);
        set_game_user_info_save(g, ticked ? 1 : 0);
        set_auto_login_succeed(g, auto_login ? 1 : 0);
        enter();
        h.frames(2);
    }
};

TEST(Login, TheAgreementMustBeTickedBeforeLoginOrEntry) {
    ReadyWorld w(false, false);
    w.tap(w.lay().login_button);
    // Without the tick the tap only brings up the platform's hint; no login is requested.
    EXPECT_EQ(w.ps->calls.back(), "auxPolicyTips");
    w.tap(w.lay().tick_zone);
    EXPECT_TRUE(w.screen()->bCheckFlg);
    EXPECT_EQ(w.flag(user_info_file, "login", "checkFlg"), 1);
    w.ps->calls.clear();
    // Taps on the zones never lead on.
    const LoginLayout l = w.lay();
    // The pointers lead into the local copy l, which outlives the loop. Where a tap opens the age
    // notice, the tap on the login button is used up by closing it, so no login appears in the
    // calls below.
    for (const GuiBox* b : {&l.badge_zone, &l.line_privacy, &l.line_user, &l.reserve_zone}) {
        w.tap(*b);
        if (w.screen()->bDrawAgeText) w.tap(w.lay().login_button);  // any press closes the age notice
    }
    EXPECT_EQ(w.ps->calls, (std::vector<std::string>{"auxSdkOpenPageDetail 1"}));
    w.tap(w.lay().login_button);
    w.h.frames(2);
    EXPECT_EQ(w.ps->calls, (std::vector<std::string>{"auxSdkOpenPageDetail 1", "auxSdkLogin", "fcmSdkInit"}));
    EXPECT_EQ(w.flag(auto_login_file, "auto", "login"), 1);
    EXPECT_TRUE(w.screen()->isLogined);
    // The first press on the button logged in; this second one enters, and the 60 frames give the
    // change of room time to finish.
    w.tap(w.lay().login_button);
    w.h.frames(60);
    EXPECT_EQ(w.g.room_name(), "disclaimer_photoepilepsy");
}

TEST(Login, AutomaticLoginRunsOncePerVisit) {
    // The platform's login stays open.
    ReadyWorld w(true, true, [](ScriptedPlatformServices& p) { p.login_after_polls = -1; });
    w.h.frames(3);
    const auto logins = [&] { return std::count(w.ps->calls.begin(), w.ps->calls.end(), "auxSdkLogin"); };
    EXPECT_EQ(logins(), 1);
    // Two taps take the tick away and set it again; the return of the tick must not set off
    // another automatic login.
    w.tap(w.lay().tick_zone);
    w.tap(w.lay().tick_zone);
    w.h.frames(3);
    EXPECT_EQ(logins(), 1);
}

TEST(Login, TheAutoLoginFlagIsWrittenAtTheTapAndACancelledLoginLeavesTheButtonWorking) {
    ReadyWorld w(true, false, [](ScriptedPlatformServices& p) { p.login_cancels = true; });
    w.h.frames(3);
    // The 0 was stored by ReadyWorld; a flag that had not been written would read -1.
    EXPECT_EQ(w.flag(auto_login_file, "auto", "login"), 0) << "no automatic login without the flag";
    w.tap(w.lay().login_button);
    w.h.frames(3);
    EXPECT_EQ(w.flag(auto_login_file, "auto", "login"), 1) << "written at the tap, though the login was cancelled";
    EXPECT_FALSE(w.screen()->isLogined);
    // The button can be tapped again; the flag is never cleared.
    w.ps->login_cancels = false;
    w.tap(w.lay().login_button);
    w.h.frames(2);
    // Both requests count: the cancelled one and the one that succeeded.
    EXPECT_EQ(std::count(w.ps->calls.begin(), w.ps->calls.end(), "auxSdkLogin"), 2);
    EXPECT_EQ(w.flag(auto_login_file, "auto", "login"), 1);
    EXPECT_TRUE(w.screen()->isLogined);
}

TEST(Login, TheScreenWaitsOnThePlatformWithoutATimeLimit) {
    // A platform that never starts: the screen keeps waiting and starts it only once.
    LoginWorld w(false);
    set_game_user_info_save_dialog(w.g, 1);
    // A poll count of -1 means that the start does not complete, however often the screen asks.
    w.ps->init_after_polls = -1;
    w.enter();
    w.h.frames(2000);
    w.tap(w.lay().login_button);
    EXPECT_EQ(std::count(w.ps->calls.begin(), w.ps->calls.end(), "auxSdkInit"), 1);
    EXPECT_EQ(std::count(w.ps->calls.begin(), w.ps->calls.end(), "auxSdkLogin"), 0);

    // A board that stays open holds the ready screen back, however long.
    ReadyWorld b(true, false, [](ScriptedPlatformServices& p) { p.board_closed = false; });
    b.h.frames(2000);
    // This tap comes while the board is open and is dropped, not kept for later: after the board
    // closes, one new tap gives exactly one login.
    b.tap(b.lay().login_button);
    EXPECT_EQ(std::count(b.ps->calls.begin(), b.ps->calls.end(), "auxSdkLogin"), 0);
    b.ps->board_closed = true;
    b.tap(b.lay().login_button);
    EXPECT_EQ(std::count(b.ps->calls.begin(), b.ps->calls.end(), "auxSdkLogin"), 1);
}

TEST(Login, ThePauseKeysNeverRefuseTheConsent) {
    LoginWorld w;
    w.h.frames(2);
    ASSERT_TRUE(w.screen()->bDrawUserInfoSave);
    // The keys that pause elsewhere must not count as an answer, since a refusal would end the
    // game.
    for (int code : {vkey::escape, vkey::backspace}) w.key(code);
    EXPECT_FALSE(w.g.ended());
    EXPECT_TRUE(w.screen()->bDrawUserInfoSave);
    EXPECT_EQ(w.flag(user_info_file, "login", "checkDialogFlg"), -1) << "nothing stored";
}

TEST(Login, TheScreenDrawsWithTheColourPassAndGivesTheTunedLevelBack) {
    LoginWorld w(false);
    w.g.start(w.g.room_id("qelt_room"));
    ensure_controller(w.g);
    w.g.state<Globals>().setting_post_processing = 3;
    w.g.goto_room(w.g.room_id("login_room"));
    w.h.frames(2);
    // The login room forces level 1 while it runs. The player's 3 has to be kept aside and put
    // back on leaving, or a visit would overwrite the setting.
    EXPECT_EQ(w.g.state<Globals>().setting_post_processing, 1);
    w.g.goto_room(w.g.room_id("main_menu_dark"));
    w.h.frames(1);
    EXPECT_EQ(w.g.state<Globals>().setting_post_processing, 3);
}

TEST(Login, TheAgreementLinksOpenTheShippedPagesInTheTextLanguage) {
    LoginWorld w;
    w.tap(w.lay().dialog_privacy);
    w.tap(w.lay().dialog_user);
    ASSERT_EQ(w.h.system->opened.size(), 2u);
    const std::string privacy = w.h.system->opened[0], terms = w.h.system->opened[1];
    // rfind with position 0 tests the prefix only: it gives 0 if the address starts with the text
    // and npos otherwise.
    EXPECT_EQ(privacy.rfind("file:///", 0), 0u) << privacy;
    EXPECT_NE(privacy.find("/docs/agreements/privacy.en.html"), std::string::npos) << privacy;
    EXPECT_NE(terms.find("/docs/agreements/terms.en.html"), std::string::npos) << terms;
    // Each of the eight languages has both pages of its own.
    for (const char* language : {"English", "Simplified Chinese", "Russian", "French", "Portuguese (Brazil)",
                                 "Spanish (Spain)", "Arabic", "Persian"}) {
        SCOPED_TRACE(language);
        w.g.state<Globals>().setting_loca_text = language;
        // The texts must be loaded after the language is set, because language_code is read from
        // the loaded table and chooses the page file.
        loca_text_load(w.g);
        const std::string code = loca_text(w.g, "language_code");
        for (const char* page : {privacy_agreement_page, user_agreement_page}) {
            const std::string url = agreement_page_url(w.g, page);
            EXPECT_NE(url.find(std::string("/") + page + "." + code + ".html"), std::string::npos) << url;
            const std::string path = url.substr(7);
            EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        }
    }
}

TEST(Login, AgreementPageAddressesAreEncodedAndAMissingPageIsLogged) {
    EXPECT_EQ(file_url("/opt/my games/varnok/docs/a.en.html"), "file:///opt/my%20games/varnok/docs/a.en.html");
    // The percent sign is encoded as well, or d%e would read as the start of an escape; the
    // slashes stay as separators.
    EXPECT_EQ(file_url("/a/b#c?d%e"), "file:///a/b%23c%3Fd%25e");
    LoginWorld w;
    // A page no language has is not opened, and the log says which.
    open_agreement_page(w.g, "no_such_page", "test page");
    EXPECT_TRUE(w.h.system->opened.empty());
    const auto& log = w.g.log_lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("the test page is not shipped") != std::string::npos;
    }));
}

TEST(Login, TheDesktopStandInSignsInThroughItsOverlay) {
    test::Harness h(true);
    Game& g = h.g();
    set_game_user_info_save_dialog(g, 1);
    set_first_start(g);
    set_game_user_info_save(g, 1);
    g.start(g.room_id("login_room"));
    // No scripted platform is installed here, so the game has its desktop one, on which the cast
    // below relies. It reports ready after init_frames; two more frames let the screen follow.
    h.frames(DesktopPlatformServices::init_frames + 2);
    auto& ps = static_cast<DesktopPlatformServices&>(platform_services(g));
    ASSERT_TRUE(ps.ready);
    h.input->key_down(h.next_frame(), vkey::enter);
    h.input->key_up(h.next_frame() + 1, vkey::enter);
    h.frames(2);
    ASSERT_TRUE(ps.login_open);
    // Cancel leaves the screen ready; the flag was written by the request.
    h.input->key_down(h.next_frame(), vkey::escape);
    // Escape closes the overlay without a login, yet the auto-login flag stays at 1.
    h.input->key_up(h.next_frame() + 1, vkey::escape);
    h.frames(3);
    EXPECT_FALSE(ps.login_open);
    EXPECT_FALSE(ps.logged_in);
    auto flag = g.files().read_ini(auto_login_file);
    EXPECT_TRUE(flag && flag->get_real("auto", "login", 0) == 1);
    // Each press needs the state left by the one before: the first opens the overlay, the second
    // confirms it, the third enters. The frames after each press let the screen catch up.
    for (int k = 0; k < 3; ++k) {  // login, OK, enter
        h.input->key_down(h.next_frame(), vkey::enter);
        h.input->key_up(h.next_frame() + 1, vkey::enter);
        h.frames(3);
    }
    h.frames(60);
    EXPECT_TRUE(ps.logged_in);
    EXPECT_EQ(g.room_name(), "disclaimer_photoepilepsy");
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

TEST(PlatformWiring, TheFadeIntoTheFirstLightsRoomOpensTheCommentDialog) {
    LoginWorld w(false);
    w.g.start(w.g.room_id("qelt_room"));
    ensure_controller(w.g);
    // The dialog is requested on the way through the fade, so the test runs 60 frames and looks
    // for the call anywhere in the list, whatever else was recorded.
    fade_to_room(w.g, w.g.room_id("S_01_lights"));
    w.h.frames(60);
    EXPECT_NE(std::find(w.ps->calls.begin(), w.ps->calls.end(), "openCommentDialog"), w.ps->calls.end());
}

}  // namespace
}  // namespace vk
