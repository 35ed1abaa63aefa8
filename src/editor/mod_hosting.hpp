#pragma once
// The exchange of community campaigns with the mod hosting service (its REST API, version 1).
//
// One `mod_service_manager` exists at a time: made when the editor room or the elevator hub starts
// and kept across rooms (it is persistent), so a running upload or download survives a room change.
// It logs in with a security code the service sends by e-mail, keeps the access token between runs
// in "usertoken.txt" (readable by the user only, never shown or logged), uploads and updates the
// current campaign, and downloads the game's most recently updated mod as a new campaign (F7 in the
// editor and in the hub).
//
// Everything about the service comes from the settings file "modhosting.ini" in the user folder
// (section [exchange]: base_url, environment, game_id, api_key, timeouts and size limits). Without a
// base URL the exchange is off: it says so and sends nothing. Only https addresses are used, and
// plain http to the loopback host only.
//
// Each upload, update and download is a chain bound at its start to its own campaign and to its own
// requests: every step checks its reply, and the first failure ends the chain and is shown. Their
// temporary files (the campaign archive, the downloaded archive and its staging folder) are removed
// however the chain ends. A download is unpacked into a staging folder, only top-level ".lvl",
// ".nlkvp" and ".png" files with checked names are kept, its record and every listed level must read
// back with the game's own readers, and only then is it moved to "modData/<id>" under a checked id
// that no local campaign holds.
//
// Dialogs (messages, yes/no questions, text inputs) are drawn by the manager over the game, which
// goes on running meanwhile.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "runtime/http.hpp"
#include "runtime/instance.hpp"
#include "runtime/json.hpp"

namespace vk {

inline constexpr const char* mod_hosting_settings_file = "modhosting.ini";
inline constexpr const char* mod_hosting_token_file = "usertoken.txt";

struct ModHostingSettings {
    std::string base_url;            // "https://host/v1"; empty: the exchange is off
    std::string environment = "test";
    int64_t game_id = 962;
    std::string api_key = "a0d7c3e9b1f5d2c8e4a6b0f3d9c1e7b5";  // a placeholder for the game's key
    int64_t request_timeout_ms = 30000;
    int64_t download_timeout_ms = 600000;
    int64_t max_reply_bytes = 4ll << 20;
    int64_t max_download_bytes = 512ll << 20;
    // Why the exchange is off (a text key), empty when it is on.
    std::string off_reason;
    bool enabled() const { return off_reason.empty(); }
};
ModHostingSettings read_mod_hosting_settings(Game& g);

// The error text of a reply: the service's `error.message`, else "HTTP <status>" for a status of 400
// or more, else the transport's reason; empty for a good reply.
std::string mod_hosting_error_text(const HttpReply& r);

// What the manager keeps of the service's REST API: the requests it builds.
struct ModHostingClient {
    ModHostingSettings settings;
    std::string token;

    HttpRequest email_request(const std::string& email) const;
    HttpRequest email_exchange(const std::string& code) const;
    HttpRequest current_user() const;
    HttpRequest game_info() const;
    HttpRequest newest_mods() const;
    HttpRequest add_mod(const std::string& logo_path, const std::string& name, const std::string& summary) const;
    HttpRequest add_media(int64_t mod, const std::string& logo_path) const;
    HttpRequest edit_mod(int64_t mod, const std::string& summary) const;
    HttpRequest add_file(int64_t mod, const std::string& zip_path) const;
    HttpRequest download(const std::string& url, const std::string& path) const;

private:
    HttpRequest base(const std::string& method, const std::string& path, bool with_token) const;
    std::string read_url(const std::string& path, const std::string& query = "") const;
};

// Percent-encoding of a form value (application/x-www-form-urlencoded).
std::string form_encode(const std::string& v);

// The checks a downloaded archive's staging folder must pass; false with a text key in *why.
bool check_downloaded_campaign(Game& g, const std::string& staging, std::string* why);

class mod_service_manager : public Instance {
public:
    struct Dialog {
        enum class Kind { message, question, text } kind = Kind::message;
        std::string text;
        std::string input;
        std::function<void(Game&, bool yes, const std::string& input)> done;
        // A "please wait" message that goes by itself once its chain hears back or ends.
        int waits_for_chain = -1;
    };
    enum class Step {
        email_sent, code_exchanged, user, tags, mod_created, mod_file, media, edit, update_file, listed, download
    };
    enum class ChainKind { login, upload, update, download };
    struct Chain {
        ChainKind kind = ChainKind::login;
        std::string campaign;   // the campaign the chain was started for (upload, update)
        int64_t mod_id = -1;    // the mod of this chain's own listing or upload
        std::string mod_name;
        std::string binary_url;
        std::string zip;        // user-folder names of the chain's temporaries
        std::string staging;
        bool thumbnail_pending = false;
        bool counted = false;   // counts in currentlyDownloadingCampaigns
    };

    ModHostingClient client;
    bool mod_service_authenticated = false;
    std::deque<Dialog> dialogs;
    std::map<int, std::pair<Step, int>> requests;  // request id to its step and chain
    std::map<int, Chain> chains;
    int next_chain = 1;

    mod_service_manager() { persistent = true; }
    void create() override;
    void step() override;
    void draw_gui() override;
    void on_http(const HttpReply& reply) override;
    void clean_up() override;

    // The current campaign's first upload, or its update when it has an `uploadId`.
    void upload_current_campaign();
    void upload_campaign(const std::string& campaign);
    void update_campaign(const std::string& campaign);
    void download_newest_campaign();
    void offer_login();
    // Shows a text (by its key, or as it stands) in a dialog and among the game's messages.
    void show(const std::string& text);
    // Takes away the waiting message of a chain, open or queued.
    void drop_waiting(int chain);
    void ask(const std::string& text, std::function<void(Game&, bool, const std::string&)> done);
    void ask_text(const std::string& text, std::function<void(Game&, bool, const std::string&)> done);
    bool busy_with(const std::string& campaign) const;

private:
    int send(Step s, int chain, const HttpRequest& r);
    int new_chain(ChainKind k);
    void end_chain(int chain, const std::string& failure_key = "", const std::string& detail = "");
    bool make_thumbnail(Chain& c);
    bool make_archive(Chain& c, std::string& why);
    void continue_upload(int chain);
    void finish_download(int chain, const HttpReply& r);
    void held_input(bool held);
    bool holding_input_ = false;
    int64_t dialog_closed_frame_ = -1;  // the frame a dialog was last answered in

public:
    // Whether a dialog is open or was answered this frame: its key is not the game's then.
    bool takes_input() const;
};

mod_service_manager* the_mod_service_manager(Game& g);
// Makes the manager when there is none (and the exchange's settings are read then).
mod_service_manager* ensure_mod_service_manager(Game& g);
// Starts the upload or update of the current campaign (the editor's Upload and the tags screen).
void start_campaign_upload(Game& g);

// The rooms that make the manager and where F7 downloads.
bool mod_hosting_room(const std::string& room);
void register_mod_hosting(Game& g);
// Installs the room starts that make the manager; after every other room code, which it keeps.
void install_mod_hosting_rooms(Game& g);

}  // namespace vk
