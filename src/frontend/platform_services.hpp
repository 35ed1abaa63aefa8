#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/game.hpp"

namespace vk {

// The platform's services as the start-up screens and menus call them: each call takes effect in
// the frame it is made; each query is polled once per frame and answers from what the service
// knows now. Nothing here contacts a machine outside this one.
//
// `poll` runs once per frame from the screen that waits on a service (before it asks its
// queries); `draw_gui` runs from that screen's GUI drawing, after its own, so the service's
// overlays lie on top. Neither may change the room.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    virtual void auxSdkInit(Game& g) = 0;
    // The analytics service: a sink that stores and sends nothing.
    virtual void umengSdkInit(Game& g) = 0;
    virtual bool isAuxInit(Game& g) = 0;
    virtual void auxSdkLogin(Game& g) = 0;
    virtual bool isLoginSucceed(Game& g) = 0;
    virtual void fcmSdkInit(Game& g) = 0;
    virtual bool isFcmInit(Game& g) = 0;
    virtual void openBBoard(Game& g) = 0;
    virtual bool isBBClosed(Game& g) = 0;
    virtual bool isBBUnread(Game& g) = 0;
    virtual void auxPolicyTips(Game& g) = 0;
    // 1 the reservation page, 2 the discussion page.
    virtual void auxSdkOpenPageDetail(Game& g, int page) = 0;
    virtual void joinQQGroup(Game& g) = 0;
    virtual void openCommentDialog(Game& g) = 0;
    // Ends the app in an orderly way: the frame finishes, then the loop stops.
    virtual void exitApp(Game& g) = 0;
    virtual void LaunchFullScreen(Game& g) = 0;

    // True while the platform's own login screen is open (a login asked for and not yet done).
    virtual bool isLoginPending(Game&) { return false; }

    virtual void poll(Game&) {}
    virtual void draw_gui(Game&) {}
    // True while an overlay of the service takes the player's input (the screen below ignores it).
    virtual bool overlay_open(Game&) { return false; }
};

// The desktop's own stand-in: the service is ready a few frames after it is started; the login asks
// through an OK/Cancel overlay whether to sign in to the local account (the system's user name);
// the age check passes; the board is a local notice that any press or confirm dismisses; the policy
// tips are a toast; the pages and the chat group show a local note that any press dismisses (and a
// line in game.log), the comment dialog is written to game.log; full
// screen is the window's. The sign-in is remembered in the user folder, as a session.
class DesktopPlatformServices : public PlatformServices {
public:
    static constexpr int init_frames = 5;      // frames from auxSdkInit to ready
    static constexpr int toast_frames = 150;   // how long the policy toast stays
    // The local session in the user folder: a sign-in holds across runs.
    static constexpr const char* session_file = "platform_session.ini";

    void auxSdkInit(Game& g) override;
    void umengSdkInit(Game& g) override;
    bool isAuxInit(Game& g) override;
    void auxSdkLogin(Game& g) override;
    bool isLoginSucceed(Game& g) override;
    void fcmSdkInit(Game& g) override;
    bool isFcmInit(Game& g) override;
    void openBBoard(Game& g) override;
    bool isBBClosed(Game& g) override;
    bool isBBUnread(Game& g) override;
    void auxPolicyTips(Game& g) override;
    void auxSdkOpenPageDetail(Game& g, int page) override;
    void joinQQGroup(Game& g) override;
    void openCommentDialog(Game& g) override;
    void exitApp(Game& g) override;
    void LaunchFullScreen(Game& g) override;
    void poll(Game& g) override;
    void draw_gui(Game& g) override;
    bool overlay_open(Game&) override { return login_open || board_open || info_open; }
    bool isLoginPending(Game&) override { return login_open; }

    // What the overlays show and where their buttons lie (GUI units).
    std::string account;
    bool started = false, ready = false, logged_in = false, fcm_started = false;
    int init_countdown = 0;
    bool login_open = false, board_open = false, board_read = false;
    // The stand-in's page: what the reserve, discussion and chat-group links would open.
    bool info_open = false;
    std::string info_title, info_text;  // text keys
    int toast_frames_left = 0;
    int64_t polled_frame = -1;
    static constexpr double ok_x1 = 700, ok_x2 = 940, cancel_x1 = 980, cancel_x2 = 1220, btn_y1 = 600, btn_y2 = 680;
};

// A scripted service for tests: every call is recorded by name in order; the queries answer what
// the test sets (or, for readiness and login, turn true a set number of polls after the call; -1
// never).
class ScriptedPlatformServices : public PlatformServices {
public:
    std::vector<std::string> calls;
    int init_after_polls = 0;   // isAuxInit true this many polls after auxSdkInit; -1 never
    int login_after_polls = 0;  // isLoginSucceed true this many polls after auxSdkLogin; -1 never
    bool login_already = false; // an account from an earlier run
    bool fcm_passes = true;
    bool board_closed = true;
    bool board_unread = false;

    void auxSdkInit(Game&) override { calls.push_back("auxSdkInit"); init_started_ = true; }
    void umengSdkInit(Game&) override { calls.push_back("umengSdkInit"); }
    bool isAuxInit(Game&) override { return init_started_ && init_after_polls >= 0 && init_polls_++ >= init_after_polls; }
    void auxSdkLogin(Game&) override {
        calls.push_back("auxSdkLogin");
        login_started_ = true;
        login_polls_ = 0;
    }
    bool isLoginSucceed(Game&) override {
        if (login_already) return true;
        if (!login_started_ || login_after_polls < 0 || login_cancels) return false;
        return login_polls_++ >= login_after_polls;
    }
    // The player cancels the platform's login: it stops being pending without success.
    bool login_cancels = false;
    bool isLoginPending(Game&) override {
        return login_started_ && !login_already && !login_cancels && (login_after_polls < 0 || login_polls_ <= login_after_polls);
    }
    void fcmSdkInit(Game&) override { calls.push_back("fcmSdkInit"); fcm_started_ = true; }
    bool isFcmInit(Game&) override { return fcm_started_ && fcm_passes; }
    void openBBoard(Game&) override { calls.push_back("openBBoard"); }
    bool isBBClosed(Game&) override { return board_closed; }
    bool isBBUnread(Game&) override { return board_unread; }
    void auxPolicyTips(Game&) override { calls.push_back("auxPolicyTips"); }
    void auxSdkOpenPageDetail(Game&, int page) override { calls.push_back("auxSdkOpenPageDetail " + std::to_string(page)); }
    void joinQQGroup(Game&) override { calls.push_back("joinQQGroup"); }
    void openCommentDialog(Game&) override { calls.push_back("openCommentDialog"); }
    void exitApp(Game& g) override { calls.push_back("exitApp"); g.game_end(); }
    void LaunchFullScreen(Game&) override { calls.push_back("LaunchFullScreen"); }

private:
    bool init_started_ = false, login_started_ = false, fcm_started_ = false;
    int init_polls_ = 0, login_polls_ = 0;
};

struct PlatformServicesHolder {
    std::unique_ptr<PlatformServices> impl;
};
// The installed service (the desktop stand-in unless setup or a test put another).
PlatformServices& platform_services(Game& g);
void set_platform_services(Game& g, std::unique_ptr<PlatformServices> s);

}  // namespace vk
