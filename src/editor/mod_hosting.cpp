// The exchange of community campaigns with the mod hosting service.
#include "editor/mod_hosting.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/level_file.hpp"
#include "editor/level_jobs.hpp"
#include "editor/nlkvp.hpp"
#include "loca/loca.hpp"
#include "player/player_fx.hpp"
#include "runtime/by_name.hpp"
#include "runtime/draw.hpp"
#include "runtime/files.hpp"

namespace vk {

namespace {

namespace fs = std::filesystem;

constexpr int key_f7 = 118;

Globals& globals(Game& g) { return g.state<Globals>(); }
constexpr int64_t largest_id = 9007199254740991;  // 2^53 - 1: every id a double holds exactly
// Upper bound on a token both when it is read from its file and when the service hands one out, as
// token_ok checks it in both places.
constexpr size_t max_token_bytes = 4096;
// Compared with the size of the UTF-8 text in bytes, before a character is added. Accented letters
// therefore use up more than one unit of it.
constexpr size_t max_input_chars = 254;
constexpr size_t max_shown_error = 300;
constexpr int64_t max_level_bytes = 64ll << 20;

// Accepts only printable ASCII from 0x21 to 0x7e. The token goes into a single header line and a
// one-line file, so a space, a line break or a control byte inside it would break both.
bool token_ok(const std::string& t) {
    if (t.empty() || t.size() > max_token_bytes) return false;
    for (unsigned char c : t)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

// Exactly 32 lowercase hex digits; an uppercase digit makes the key fail and turns the exchange
// off with modhosting_off_bad_key.
bool api_key_ok(const std::string& k) {
    if (k.size() != 32) return false;
    return std::all_of(k.begin(), k.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A text of the service for a dialog: control bytes dropped, cut to a length.
std::string shown_text(const std::string& s, size_t limit) {
    std::string out;
    for (unsigned char c : s)
        if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    if (out.size() > limit) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so that no character is split. With
        // limit 64 and a two-byte character at bytes 63 and 64, byte 64 is a continuation, so the
        // cut moves to 63 and the whole character is left out.
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out = out.substr(0, cut) + "...";
    }
    return out;
}

// The search goes on behind the inserted text, so a value that itself contains the searched text
// is not replaced again and the loop ends. The searched text must not be empty, since an empty one
// is found at each position and the loop would not finish.
std::string replace_all(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
    return s;
}

// The text of a key with its "%s" filled in.
std::string text_of(Game& g, const std::string& key, const std::string& value = "") {
    return replace_all(loca_text(g, key), "%s", value);
}

}  // namespace

// ---- settings and requests ----

ModHostingSettings read_mod_hosting_settings(Game& g) {
    // Starts from the struct's defaults and overrides them only when the settings file exists and
    // parses. The checks at the end run in either case, and the first one that fails sets
    // off_reason.
    ModHostingSettings s;
    FileSystem& files = g.files();
    // Only the user's own folder holds the exchange's settings.
    const std::string full = files.user_path(mod_hosting_settings_file);
    if (!full.empty() && fs::is_regular_file(full)) {
        ReadResult r = read_capped(full, 64 << 10);
        Ini ini;
        if (r.ok() && ini.parse(r.bytes)) {
            const char* sec = "exchange";
            s.base_url = ini.get(sec, "base_url", "");
            s.environment = ini.get(sec, "environment", s.environment);
            const double id = ini.get_real(sec, "game_id", static_cast<double>(s.game_id));
            // The id is read as a double, so it must be finite, whole and in range before the
            // cast. A value such as 12.5 or -3 becomes 0, which the last check below turns into
            // modhosting_off_bad_game.
            s.game_id = std::isfinite(id) && id >= 1 && id <= static_cast<double>(largest_id) && std::floor(id) == id
                            ? static_cast<int64_t>(id)
                            : 0;
            s.api_key = ini.get(sec, "api_key", s.api_key);
            // Clamps a number into its range and keeps the default when it is not finite. A
            // request_timeout_ms of 50 becomes 100, and one of 900000 becomes 600000.
            auto num = [&](const char* k, int64_t& v, int64_t lo, int64_t hi) {
                const double d = ini.get_real(sec, k, static_cast<double>(v));
                if (std::isfinite(d)) v = static_cast<int64_t>(std::clamp(d, static_cast<double>(lo), static_cast<double>(hi)));
            };
            num("request_timeout_ms", s.request_timeout_ms, 100, 600000);
            num("download_timeout_ms", s.download_timeout_ms, 100, 3600000);
            num("max_reply_bytes", s.max_reply_bytes, 1024, 64ll << 20);
            num("max_download_bytes", s.max_download_bytes, 1024, 4ll << 30);
        }
    }
    while (!s.base_url.empty() && s.base_url.back() == '/') s.base_url.pop_back();
    // Trailing slashes are already gone, because the request paths begin with their own slash; a
    // URL made only of slashes counts as none. A '?' or '#' in the base is refused since paths and
    // a query are appended to it.
    if (s.base_url.empty()) s.off_reason = "modhosting_off_no_url";
    else if (!http_url_allowed(s.base_url) || s.base_url.find_first_of("?#") != std::string::npos)
        s.off_reason = "modhosting_off_bad_url";
    else if (!api_key_ok(s.api_key)) s.off_reason = "modhosting_off_bad_key";
    else if (s.game_id < 1 || s.game_id > largest_id) s.off_reason = "modhosting_off_bad_game";
    return s;
}

// Percent-encodes byte by byte, leaving only letters, digits and "-._~". "a b@c" becomes
// "a%20b%40c", and a UTF-8 letter of two bytes becomes two escapes. A space is written as %20, not
// as a plus.
std::string form_encode(const std::string& v) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : v) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Empty for a good reply, which on_http uses as its test for success. From status 400 up, the
// service's own error.message is preferred and the bare status, such as "HTTP 404", is the
// fallback; below that the transport's error text comes first.
std::string mod_hosting_error_text(const HttpReply& r) {
    if (r.ok()) return {};
    if (r.status >= 400) {
        JsonReadResult j = json_parse(r.body);
        if (j.ok)
            if (const JsonValue* e = j.value.get("error"))
                if (auto m = e->string_at("message"); m && !m->empty()) return shown_text(*m, max_shown_error);
        return "HTTP " + std::to_string(r.status);
    }
    if (!r.error.empty()) return shown_text(r.error, max_shown_error);
    return "HTTP " + std::to_string(r.status);
}

// Common start of the service's requests. The token is added only when the caller asks for it and
// one is held, so the login requests and the reads by key go out without it.
HttpRequest ModHostingClient::base(const std::string& method, const std::string& path, bool with_token) const {
    HttpRequest r;
    r.method = method;
    r.url = settings.base_url + path;
    r.headers.emplace_back("Accept", "application/json");
    if (with_token && !token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    r.timeout_ms = settings.request_timeout_ms;
    r.max_bytes = settings.max_reply_bytes;
    return r;
}

// For the reads that identify themselves by the key in the query instead of by the token. The
// extra query must already be encoded, as it is appended unchanged. This query is why send logs a
// URL only up to its '?'.
std::string ModHostingClient::read_url(const std::string& path, const std::string& query) const {
    return settings.base_url + path + "?api_key=" + form_encode(settings.api_key) + (query.empty() ? "" : "&" + query);
}

HttpRequest ModHostingClient::email_request(const std::string& email) const {
    HttpRequest r = base("POST", "/oauth/emailrequest", false);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    r.body = "api_key=" + form_encode(settings.api_key) + "&email=" + form_encode(email);
    return r;
}

// Second half of the email login: trades the code the user typed for an access token, which
// on_http picks up in Step::code_exchanged.
HttpRequest ModHostingClient::email_exchange(const std::string& code) const {
    HttpRequest r = base("POST", "/oauth/emailexchange", false);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    r.body = "api_key=" + form_encode(settings.api_key) + "&security_code=" + form_encode(code);
    return r;
}

HttpRequest ModHostingClient::current_user() const { return base("GET", "/me", true); }

// Builds on base for the headers and limits and then replaces the URL, because the key has to be
// in the query.
HttpRequest ModHostingClient::game_info() const {
    HttpRequest r = base("GET", "", false);
    r.url = read_url("/games/" + std::to_string(settings.game_id));
    return r;
}

// Sorted by update date with the newest first, which the download relies on: on_http takes the
// first item of the reply and looks at no other.
HttpRequest ModHostingClient::newest_mods() const {
    HttpRequest r = base("GET", "", false);
    r.url = read_url("/games/" + std::to_string(settings.game_id) + "/mods", "_sort=-date_updated");
    return r;
}

// The logo entry carries a path on disk with a file name and type, while the other two carry their
// text. continue_upload passes the campaign's id as the name, and finish_download later tries that
// same name as the folder id.
HttpRequest ModHostingClient::add_mod(const std::string& logo_path, const std::string& name,
                                      const std::string& summary) const {
    HttpRequest r = base("POST", "/games/" + std::to_string(settings.game_id) + "/mods", true);
    r.form.push_back({"logo", logo_path, "Thumbnail.png", "image/png", true});
    r.form.push_back({"name", name, "", "", false});
    r.form.push_back({"summary", summary, "", "", false});
    return r;
}

HttpRequest ModHostingClient::add_media(int64_t mod, const std::string& logo_path) const {
    HttpRequest r = base("POST", "/games/" + std::to_string(settings.game_id) + "/mods/" + std::to_string(mod) + "/media", true);
    r.form.push_back({"logo", logo_path, "Thumbnail.png", "image/png", true});
    return r;
}

// Sends the summary alone, so the other details of the mod are not part of the request.
HttpRequest ModHostingClient::edit_mod(int64_t mod, const std::string& summary) const {
    HttpRequest r = base("POST", "/games/" + std::to_string(settings.game_id) + "/mods/" + std::to_string(mod), true);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    r.body = "summary=" + form_encode(summary);
    return r;
}

HttpRequest ModHostingClient::add_file(int64_t mod, const std::string& zip_path) const {
    HttpRequest r = base("POST", "/games/" + std::to_string(settings.game_id) + "/mods/" + std::to_string(mod) + "/files", true);
    r.form.push_back({"filedata", zip_path, "campaign.zip", "application/zip", true});
    // An archive takes longer than a small request.
    r.timeout_ms = settings.download_timeout_ms;
    return r;
}

// Does not go through base: the URL comes from the service's reply and may lie on another host, so
// neither the token nor the JSON headers are sent along. The body goes to the given path, under
// the larger download limits.
HttpRequest ModHostingClient::download(const std::string& url, const std::string& path) const {
    HttpRequest r;
    r.url = url;
    r.download_path = path;
    r.timeout_ms = settings.download_timeout_ms;
    r.max_bytes = settings.max_download_bytes;
    return r;
}

// ---- the downloaded campaign's checks ----

bool check_downloaded_campaign(Game& g, const std::string& staging, std::string* why) {
    // Stores the text key of the refusal, which finish_download hands to end_chain as the message.
    // A null pointer is allowed when only the result matters.
    auto refuse = [&](const char* key) {
        if (why) *why = key;
        return false;
    };
    FileSystem& files = g.files();
    const std::string root = files.user_path(staging);
    std::error_code ec;
    if (root.empty() || !fs::is_directory(fs::symlink_status(root, ec))) return refuse("modhosting_download_bad_archive");
    // Only plain top-level files are kept, and of them only levels, records and images with checked
    // names; a folder or a link anywhere refuses the whole archive.
    std::vector<fs::path> drop;
    for (const auto& e : fs::directory_iterator(root, ec)) {
        // The status of the entry itself, without following links, so a link to a regular file is
        // not taken for one.
        const fs::file_status st = fs::symlink_status(e.path(), ec);
        if (!fs::is_regular_file(st)) return refuse("modhosting_download_bad_archive");
        const std::string name = e.path().filename().string();
        const std::string stem = e.path().stem().string(), ext = e.path().extension().string();
        const bool wanted = (ext == ".lvl" || ext == ".nlkvp" || ext == ".png") && valid_storage_name(stem);
        // Unwanted files are only noted here and removed after the loop, since deleting entries
        // while the folder is being iterated leaves it unspecified whether the iterator notices.
        if (!wanted) drop.push_back(e.path());
    }
    if (ec) return refuse("modhosting_download_bad_archive");
    for (const fs::path& p : drop) fs::remove(p, ec);
    KvReadResult r = nlkvp_read_file(files, staging + "/_CampaignInfo.nlkvp");
    if (!r.ok) return refuse("modhosting_download_bad_record");
    // The record file being readable is not enough: its content must also form a campaign, because
    // the level names checked below come from it.
    std::optional<CampaignRecord> c = campaign_from_kv(r.record);
    if (!c) return refuse("modhosting_download_bad_record");
    // Each level the record lists must exist, stay within max_level_bytes and parse. One bad level
    // refuses the whole campaign, so a half-playable one does not reach the campaign list.
    for (const LevelRecord& l : c->levels) {
        ReadResult lr = files.read_bounded(staging + "/" + l.fileName + ".lvl", static_cast<size_t>(max_level_bytes));
        if (!lr.ok() || !parse_level_text(lr.bytes).ok) return refuse("modhosting_download_bad_level");
    }
    return true;
}

// ---- the manager ----

mod_service_manager* the_mod_service_manager(Game& g) { return g.first<mod_service_manager>(); }

// Reuses the running manager, so a second call does not disturb its open chains, dialogs and
// login.
mod_service_manager* ensure_mod_service_manager(Game& g) {
    if (mod_service_manager* m = the_mod_service_manager(g)) return m;
    return g.create_depth<mod_service_manager>(0, 0, -15000);
}

bool mod_hosting_room(const std::string& room) { return room == "level_editor" || room == "the_elevator"; }

void start_campaign_upload(Game& g) {
    if (mod_service_manager* m = ensure_mod_service_manager(g)) m->upload_current_campaign();
}

void mod_service_manager::create() {
    Game& g = game();
    // One manager at a time: a second one goes at once.
    for (mod_service_manager* other : g.all<mod_service_manager>())
        if (other != this && !other->removed()) {
            // Leaves before the settings are read, the leftovers are swept or a login starts.
            // Going on would delete the staging folders and archives that the first manager may be
            // using.
            instance_destroy();
            return;
        }
    client.settings = read_mod_hosting_settings(g);
    mod_service_authenticated = false;
    // What a run that ended in the middle of a chain left behind: staging folders, downloads and
    // upload packs, never a campaign.
    FileSystem& here = g.files();
    // Chains name their files ".staging-" plus their number and uploads name theirs ".upload-"
    // plus the campaign. ".staging-3" is removed as a tree and ".staging-3.zip" as a file; names
    // with other beginnings are left alone.
    for (const std::string& name : here.list("modData", true, true)) {
        if (name.rfind(".staging-", 0) != 0 && name.rfind(".upload-", 0) != 0) continue;
        const std::string path = "modData/" + name;
        if (here.dir_exists(path)) here.remove_tree(path);
        else here.remove(path);
    }
    if (!client.settings.enabled()) {
        g.log("mod hosting: off (" + client.settings.off_reason + ")");
        return;
    }
    FileSystem& files = g.files();
    const std::string token_path = files.user_path(mod_hosting_token_file);
    if (!token_path.empty() && fs::is_regular_file(fs::symlink_status(token_path))) {
        // Two bytes more than the longest token, to leave room for a CR LF line ending. Only the
        // first line is used, and a trailing CR is cut from it.
        ReadResult r = read_capped(token_path, max_token_bytes + 2);
        std::string line = r.ok() ? r.bytes.substr(0, r.bytes.find('\n')) : std::string();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (token_ok(line)) {
            client.token = line;
            // A stored token does not count as a login yet. mod_service_authenticated stays false
            // until the service answers this request without an error.
            send(Step::user, new_chain(ChainKind::login), client.current_user());
            return;
        }
        // A token file that holds no usable token is of no use to anyone.
        files.remove(mod_hosting_token_file);
    }
    offer_login();
}

// Asks for consent first, then for the email address. The chain is made only when an address was
// entered, so cancelling either dialog leaves nothing to clean up.
void mod_service_manager::offer_login() {
    ask("modhosting_privacy_question", [this](Game&, bool yes, const std::string&) {
        if (!yes) return;
        ask_text("modhosting_enter_email", [this](Game&, bool ok, const std::string& email) {
            if (!ok || email.empty()) return;
            send(Step::email_sent, new_chain(ChainKind::login), client.email_request(email));
        });
    });
}

// Registers the chain under a number not given out before by this manager. A reply or a dialog
// answer that comes late can thus look up its number and find that its chain is gone, instead of
// meeting a newer one.
int mod_service_manager::new_chain(ChainKind k) {
    const int id = next_chain++;
    chains[id].kind = k;
    return id;
}

// Logs, sends and books a request under its chain, and on_http uses that booking to find the next
// step. When the request cannot be sent, the chain is ended here and -1 returned, so callers must
// not use a reference to the chain after this call.
int mod_service_manager::send(Step s, int chain, const HttpRequest& r) {
    Game& g = game();
    // The path only: the query may hold the key and the headers the token.
    std::string path = r.url.substr(0, r.url.find('?'));
    // The base URL is cut off, so the log shows "/me" for the user request. A URL elsewhere, such
    // as a download, is logged only as "(file)".
    if (path.rfind(client.settings.base_url, 0) == 0) path = path.substr(client.settings.base_url.size());
    else path = "(file)";
    g.log("mod hosting: " + r.method + " " + path);
    const int id = g.http_send(*this, r);
    if (id < 0) {
        end_chain(chain, "modhosting_no_network");
        return -1;
    }
    requests[id] = {s, chain};
    return id;
}

// An upload and an update of one campaign write the same thumbnail, pack folder and archive, so
// only one of them may run at a time. Different campaigns do not block each other.
bool mod_service_manager::busy_with(const std::string& campaign) const {
    for (const auto& [id, c] : chains)
        if ((c.kind == ChainKind::upload || c.kind == ChainKind::update) && c.campaign == campaign) return true;
    return false;
}

// The one way out of a chain, for success, failure and cancelling: it removes the temporary files,
// undoes the download count, cancels open requests and closes waiting dialogs. Any reference to
// the chain is dead afterwards. Without a failure key nothing is shown.
void mod_service_manager::end_chain(int chain, const std::string& failure_key, const std::string& detail) {
    Game& g = game();
    auto it = chains.find(chain);
    // Ending a chain twice does nothing the second time, not even show the message.
    if (it == chains.end()) return;
    Chain& c = it->second;
    FileSystem& files = g.files();
    if (!c.zip.empty()) files.remove(c.zip);
    if (!c.staging.empty() && files.dir_exists(c.staging)) files.remove_tree(c.staging);
    // Only a chain that raised the counter lowers it again. A download that fails while listing,
    // or that the user declines, never raised it.
    if (c.counted) {
        int& n = globals(g).currentlyDownloadingCampaigns;
        n = std::max(0, n - 1);
    }
    for (auto r = requests.begin(); r != requests.end();)
        if (r->second.second == chain) {
            // The booking is erased along with the cancelling, so a reply that still arrives is
            // not found by on_http and is ignored.
            if (g.backend.http) g.backend.http->cancel(r->first);
            r = requests.erase(r);
        } else {
            ++r;
        }
    chains.erase(it);
    // Comes before the failure message, so a notice such as "looking for campaigns" is gone when
    // the result appears.
    drop_waiting(chain);
    if (!failure_key.empty()) show(detail.empty() ? loca_text(g, failure_key) : text_of(g, failure_key, detail));
}

void mod_service_manager::clean_up() {
    // The numbers are copied first, because end_chain erases from chains and would break a loop
    // running over it.
    std::vector<int> ids;
    for (const auto& [id, c] : chains) ids.push_back(id);
    for (int id : ids) end_chain(id);
    held_input(false);
}

// Takes either a text key or finished text, told apart by the "modhosting_" prefix. The dialog
// joins the end of the queue and appears once those before it are answered.
void mod_service_manager::show(const std::string& text) {
    Dialog d;
    d.kind = Dialog::Kind::message;
    d.text = text.rfind("modhosting_", 0) == 0 ? loca_text(game(), text) : text;
    // A service that echoes the token back in an error text does not get it onto the screen.
    if (!client.token.empty()) d.text = replace_all(d.text, client.token, "***");
    game().message(d.text);
    dialogs.push_back(std::move(d));
}

// Closes the notices tied to a chain. The input hold is touched only when something was removed,
// and it stays while other dialogs remain.
void mod_service_manager::drop_waiting(int chain) {
    const size_t before = dialogs.size();
    std::erase_if(dialogs, [chain](const Dialog& d) { return d.waits_for_chain == chain; });
    if (dialogs.size() != before) held_input(!dialogs.empty());
}

// Queues a yes/no question. The callback runs once, from step, with true for yes; its text
// argument is empty for this kind. As the answer comes frames later, a callback that works on a
// chain has to keep its number, not a reference.
void mod_service_manager::ask(const std::string& text, std::function<void(Game&, bool, const std::string&)> done) {
    Dialog d;
    d.kind = Dialog::Kind::question;
    d.text = text.rfind("modhosting_", 0) == 0 ? loca_text(game(), text) : text;
    d.done = std::move(done);
    game().message(d.text);
    dialogs.push_back(std::move(d));
}

// Unlike ask, this takes only a text key and looks it up without testing the prefix. The callback
// gets the typed text, which may be empty even when confirmed.
void mod_service_manager::ask_text(const std::string& text, std::function<void(Game&, bool, const std::string&)> done) {
    Dialog d;
    d.kind = Dialog::Kind::text;
    d.text = loca_text(game(), text);
    d.done = std::move(done);
    game().message(d.text);
    dialogs.push_back(std::move(d));
}

// Takes or releases the editor's input lock and remembers whether this manager is the one holding
// it. If something else set the lock first, holding_input_ stays false, so closing the dialogs
// later does not release a lock that is not ours.
void mod_service_manager::held_input(bool held) {
    if (held == holding_input_) return;
    Globals& gl = globals(game());
    if (held) {
        if (gl.editor_input_disabled) return;  // someone else holds it; leave it to them
        gl.editor_input_disabled = true;
    } else {
        gl.editor_input_disabled = false;
    }
    holding_input_ = held;
}

// ---- the frame ----

namespace {

// The dialog is centred on a 1920 x 1080 screen: its left edge is 960 - 550 = 410, its top is 540
// - 190 = 350, and the buttons start at 350 + 380 - 80 - 30 = 620.
constexpr double dialog_w = 1100, dialog_h = 380, dialog_x = 960 - dialog_w / 2, dialog_y = 540 - dialog_h / 2;
constexpr double button_w = 260, button_h = 80, button_y = dialog_y + dialog_h - button_h - 30;
// A single button is centred at x = 830. Of two, the first starts at 670 and the second at 990,
// which leaves a gap of 60 px around the middle. step and draw_gui both use this, so the clickable
// area matches the picture.
inline double button_x(int k, int n) { return n == 1 ? 960 - button_w / 2 : (k == 0 ? 960 - button_w - 30 : 960 + 30); }

bool over_button(const InputState& in, int k, int n) {
    const double x = button_x(k, n);
    return in.mouse_gui_x >= x && in.mouse_gui_x <= x + button_w && in.mouse_gui_y >= button_y &&
           in.mouse_gui_y <= button_y + button_h;
}

// Encodes one code point in one to four bytes. U+00E9 is below 0x800, so it gives 0xC0 | 3 = 0xC3
// and 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) out += static_cast<char>(0xC0 | (c >> 6)), out += static_cast<char>(0x80 | (c & 0x3F));
    else if (c < 0x10000)
        out += static_cast<char>(0xE0 | (c >> 12)), out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            out += static_cast<char>(0x80 | (c & 0x3F));
    else
        out += static_cast<char>(0xF0 | (c >> 18)), out += static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)), out += static_cast<char>(0x80 | (c & 0x3F));
}

// Removes a whole character: first its continuation bytes, then its lead byte. Popping a single
// byte would leave broken UTF-8 after an accented letter. An empty string stays empty.
void drop_last_utf8(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
}

}  // namespace

// Still true for the rest of the frame in which a dialog was closed, so the key press that
// answered it can be kept from acting on something else as well.
bool mod_service_manager::takes_input() const {
    return !dialogs.empty() || dialog_closed_frame_ == game().frame_number();
}

void mod_service_manager::step() {
    Game& g = game();
    const InputState& in = g.input();
    // Repeated each frame because show and ask only queue a dialog and do not take the input. It
    // also takes the lock later on, if another holder has since let go of it.
    held_input(!dialogs.empty());
    if (!dialogs.empty()) {
        Dialog& d = dialogs.front();
        const bool enter = in.keys[vkey::enter].pressed, escape = in.keys[vkey::escape].pressed;
        const bool click = in.mouse[0].pressed;
        int answer = -1;  // 1 yes/ok, 0 no/cancel
        // A message has nothing to decline, so Escape confirms it just like Enter, Space or a
        // click on its one button.
        if (d.kind == Dialog::Kind::message) {
            if (enter || escape || in.keys[vkey::space].pressed || (click && over_button(in, 0, 1))) answer = 1;
        } else {
            if (d.kind == Dialog::Kind::text) {
                for (char32_t c : in.typed)
                    if (c >= 0x20 && c != 0x7f && d.input.size() < max_input_chars) append_utf8(d.input, c);
                if (in.keys[vkey::backspace].pressed) drop_last_utf8(d.input);
            } else {
                // Y and N answer only questions; in a text dialog they are letters of the input.
                if (in.keys['Y'].pressed) answer = 1;
                if (in.keys['N'].pressed) answer = 0;
            }
            // No is tested after yes, so it wins when both are pressed in the same frame.
            if (enter || (click && over_button(in, 0, 2))) answer = 1;
            if (escape || (click && over_button(in, 1, 2))) answer = 0;
        }
        if (answer >= 0) {
            dialog_closed_frame_ = g.frame_number();
            // The dialog is moved out and removed before its callback runs. The callback may queue
            // new dialogs or drop waiting ones, which would invalidate a reference into the queue.
            Dialog done = std::move(d);
            dialogs.pop_front();
            if (done.done) done.done(g, answer == 1, done.input);
            // Checked again because the callback may have opened the next dialog, in which case
            // the lock is kept without a gap.
            held_input(!dialogs.empty());
        }
        return;
    }
    // Reached only with no dialog open, so F7 cannot start a second download while a question or
    // notice is on the screen.
    if (client.settings.enabled() && mod_hosting_room(g.room_name()) && in.keys[key_f7].pressed)
        download_newest_campaign();
}

void mod_service_manager::draw_gui() {
    Game& g = game();
    Draw& d = g.draw();
    // Thumbnails wait for a drawn frame: the screen is whole only once the room has been drawn.
    std::vector<int> waiting;
    // The numbers are gathered first because continue_upload can end a chain and so erase it from
    // the map being looped over.
    for (auto& [id, c] : chains)
        if (c.thumbnail_pending) waiting.push_back(id);
    for (int id : waiting) continue_upload(id);

    loca_use_font(g);
    loca_set_alpha(g, 1);
    // The login state is shown where the exchange is used, not over the game's own rooms.
    if (mod_hosting_room(g.room_name())) {
        loca_set_halign(g, TextHAlign::left);
        loca_set_valign(g, TextVAlign::bottom);
        std::string status;
        if (!client.settings.enabled()) loca_set_colour(g, 0x808080), status = loca_text(g, "modhosting_status_off");
        else if (mod_service_authenticated) loca_set_colour(g, 0x64FF14), status = loca_text(g, "modhosting_status_in");
        else loca_set_colour(g, 0x808080), status = loca_text(g, "modhosting_status_out");
        loca_draw_text_plain(g, 4, 1076, status, 0.4, 0.4);
        loca_set_colour(g, 0xFFFFFF);
    }
    // The alignments are put back before leaving, here and at the end, so that text drawn later
    // does not inherit the centred or bottom setting.
    if (dialogs.empty()) {
        loca_set_valign(g, TextVAlign::top);
        return;
    }
    const Dialog& dl = dialogs.front();
    const InputState& in = g.input();
    d.set_alpha(0.55);
    d.set_colour(0);
    d.rectangle(0, 0, 1920, 1080, false);
    d.set_alpha(1);
    d.set_colour(0xFFFFFF);
    d.rectangle(dialog_x - 6, dialog_y - 6, dialog_x + dialog_w + 6, dialog_y + dialog_h + 6, false);
    d.set_colour(0x16161C);
    d.rectangle(dialog_x, dialog_y, dialog_x + dialog_w, dialog_y + dialog_h, false);
    loca_set_halign(g, TextHAlign::center);
    loca_set_valign(g, TextVAlign::middle);
    const bool text = dl.kind == Dialog::Kind::text;
    loca_set_colour(g, 0xFFFFFF);
    // With an input field, the prompt gets less height and moves up from 120 to 80 px below the
    // dialog's top, which keeps it clear of the field that begins at 150.
    draw_text_in_box(g, dl.text, dialog_w - 80, text ? 120 : 200, 0.8, -1, 960, dialog_y + (text ? 80 : 120), false);
    if (text) {
        d.set_colour(0x000000);
        d.rectangle(dialog_x + 60, dialog_y + 150, dialog_x + dialog_w - 60, dialog_y + 230, false);
        // The caret changes every 30 frames. A space takes its place while it is hidden, because
        // the text is centred and would shift more if nothing stood there.
        const bool caret = (g.frame_number() / 30) % 2 == 0;
        loca_set_colour(g, 0xFFFFFF);
        draw_text_in_box(g, dl.input + (caret ? "_" : " "), dialog_w - 160, 70, 0.7, -1, 960, dialog_y + 190, false);
    }
    const int n = dl.kind == Dialog::Kind::message ? 1 : 2;
    for (int k = 0; k < n; ++k) {
        const double x = button_x(k, n);
        d.set_colour(over_button(in, k, n) ? 0x707070 : 0x505050);
        d.rectangle(x, button_y, x + button_w, button_y + button_h, false);
        d.set_colour(0x262626);
        d.rectangle(x + 5, button_y + 5, x + button_w - 5, button_y + button_h - 5, false);
        // One button reads OK. Of two, the first is the accepting one, in the order step expects:
        // button 0 answers yes and button 1 answers no.
        std::string label = n == 1 ? "modhosting_ok" : (k == 0 ? (text ? "modhosting_ok" : "modhosting_yes")
                                                               : (text ? "modhosting_cancel" : "modhosting_no"));
        loca_set_colour(g, 0xFFFFFF);
        draw_text_in_box(g, loca_text(g, label), button_w - 30, button_h - 20, 0.7, -1, x + button_w / 2,
                         button_y + button_h / 2, false);
    }
    loca_set_halign(g, TextHAlign::left);
    loca_set_valign(g, TextVAlign::top);
}

// ---- upload and update ----

void mod_service_manager::upload_current_campaign() {
    // Chooses by the record: a campaign that already has a mod id of at least 1 is updated, and
    // any other, including one without a record, goes to upload_campaign, which does its own
    // checks.
    const std::string c = globals(game()).currentCampaign;
    const CampaignRecord* r = campaign_record(game(), c);
    if (r && r->uploadId >= 1) update_campaign(c);
    else upload_campaign(c);
}

void mod_service_manager::upload_campaign(const std::string& campaign) {
    Game& g = game();
    if (!client.settings.enabled()) return show(client.settings.off_reason);
    if (!mod_service_authenticated) {
        show("modhosting_login_first");
        // A login is offered only without a token. One that is held may still be waiting for the
        // service's answer, and then a second login would run beside it.
        if (client.token.empty()) offer_login();
        return;
    }
    if (!valid_storage_name(campaign) || !campaign_record(g, campaign) || campaign_is_readonly(g, campaign))
        return show("modhosting_upload_no_campaign");
    if (busy_with(campaign)) return show("modhosting_upload_busy");
    const int id = new_chain(ChainKind::upload);
    Chain& c = chains[id];
    c.campaign = campaign;
    // Nothing is sent yet. The flag makes the next draw_gui call continue_upload, which takes the
    // picture, packs the archive and sends the first request.
    c.thumbnail_pending = true;
    show("modhosting_upload_started");
}

void mod_service_manager::update_campaign(const std::string& campaign) {
    Game& g = game();
    if (!client.settings.enabled()) return show(client.settings.off_reason);
    if (!mod_service_authenticated) {
        show("modhosting_login_first");
        if (client.token.empty()) offer_login();
        return;
    }
    const CampaignRecord* r = campaign_record(g, campaign);
    if (!valid_storage_name(campaign) || !r || campaign_is_readonly(g, campaign)) return show("modhosting_upload_no_campaign");
    // The stored id is a double and must be a whole number in range before it is cast below. A
    // value such as 7.5 names no mod, so the campaign is uploaded as a new one.
    if (r->uploadId < 1 || r->uploadId > static_cast<double>(largest_id) || std::floor(r->uploadId) != r->uploadId)
        return upload_campaign(campaign);
    if (busy_with(campaign)) return show("modhosting_upload_busy");
    const int id = new_chain(ChainKind::update);
    Chain& c = chains[id];
    c.campaign = campaign;
    c.mod_id = static_cast<int64_t>(r->uploadId);
    c.thumbnail_pending = true;
    show("modhosting_upload_started");
}

// Writes Thumbnail.png into the campaign's own folder, replacing an earlier one. It serves as the
// logo of the request and also ends up in the archive.
bool mod_service_manager::make_thumbnail(Chain& c) {
    Game& g = game();
    Draw& d = g.draw();
    const std::string file = campaign_folder(c.campaign) + "/Thumbnail.png";
    bool saved = false;
    const SurfaceId s = d.surface_create(960, 540);
    if (s != no_surface && d.surface_set_target(s)) {
        // An opaque picture: the screen over black, whatever alpha the room's drawing left.
        d.set_colour(0);
        d.set_alpha(1);
        d.rectangle(0, 0, 960, 540, false);
        d.surface_stretched(application_surface, 0, 0, 960, 540);
        d.set_colour(0xFFFFFF);
        // Drawing goes back to the former target before the surface is saved. The surface is then
        // freed whether or not the saving worked.
        d.surface_reset_target();
        saved = d.surface_save(s, file);
    }
    if (s != no_surface) d.surface_free(s);
    if (saved) return true;
    // Where the screen cannot be read (no window), the thumbnail is the editor's dark backdrop.
    if (!g.backend.images) return false;
    // Four bytes per pixel, 960 * 540 * 4 = 2073600 in all. The alpha byte is set to 255 in the
    // loop, since a zeroed buffer would give a fully transparent picture.
    Image img{960, 540, std::vector<uint8_t>(960 * 540 * 4)};
    for (size_t k = 0; k < img.rgba.size(); k += 4) {
        img.rgba[k] = 0x1E, img.rgba[k + 1] = 0x1E, img.rgba[k + 2] = 0x26, img.rgba[k + 3] = 255;
    }
    const std::string png = g.backend.images->encode_png(img);
    return !png.empty() && g.files().write(file, png);
}

// Copies the campaign's files into a pack folder and zips that, because the zip call needs one
// real folder with just the wanted files. On failure it returns false with the reason in why, and
// the caller ends the chain.
bool mod_service_manager::make_archive(Chain& c, std::string& why) {
    Game& g = game();
    FileSystem& files = g.files();
    if (!g.backend.archiver) return why = "no archiver", false;
    const std::string folder = campaign_folder(c.campaign);
    const std::string pack = "modData/.upload-" + c.campaign;
    // Set before anything is packed, so that end_chain also removes an archive left half written
    // by a failure.
    c.zip = folder + ".zip";
    // Clears what an earlier attempt may have left, since stale files in the pack would go into
    // the new archive.
    files.remove_tree(pack);
    if (!files.make_dir(pack)) return why = "cannot make a folder", false;
    // The archive holds the campaign folder's own files, never its subfolders or links.
    bool ok = true;
    for (const std::string& name : files.list(folder, true, false)) {
        const std::string from = files.resolve_read(folder + "/" + name);
        std::error_code ec;
        if (from.empty() || !fs::is_regular_file(fs::symlink_status(from, ec))) continue;
        // A failed copy does not stop the loop, but it prevents the zipping below, so an
        // incomplete campaign is not uploaded.
        if (!files.copy(folder + "/" + name, pack + "/" + name)) ok = false;
    }
    std::string err;
    if (ok) ok = g.backend.archiver->zip_folder(files.user_path(pack), files.user_path(c.zip), err);
    files.remove_tree(pack);
    if (!ok) why = err.empty() ? "cannot pack the campaign" : err;
    return ok;
}

void mod_service_manager::continue_upload(int chain) {
    Game& g = game();
    auto it = chains.find(chain);
    if (it == chains.end()) return;
    Chain& c = it->second;
    // Cleared before the work starts; otherwise a chain waiting for its reply would be packed and
    // sent again on the next drawn frame.
    c.thumbnail_pending = false;
    if (!make_thumbnail(c)) return end_chain(chain, "modhosting_upload_failed", "thumbnail");
    std::string why;
    // Must follow the thumbnail, which the archive includes as a file of the campaign folder.
    if (!make_archive(c, why)) return end_chain(chain, "modhosting_upload_failed", why);
    FileSystem& files = g.files();
    const std::string logo = files.user_path(campaign_folder(c.campaign) + "/Thumbnail.png");
    const CampaignRecord* r = campaign_record(g, c.campaign);
    const std::string summary = r ? r->description : std::string();
    // The two kinds part here. A new mod goes through mod_created and mod_file; an existing one
    // goes through media, edit and update_file, each sent by on_http when the one before it
    // succeeded.
    if (c.kind == ChainKind::upload) send(Step::mod_created, chain, client.add_mod(logo, c.campaign, summary));
    else send(Step::media, chain, client.add_media(c.mod_id, logo));
}

// ---- download ----

void mod_service_manager::download_newest_campaign() {
    if (!client.settings.enabled()) return show(client.settings.off_reason);
    const int chain = new_chain(ChainKind::download);
    show("modhosting_download_looking");
    // Ties the notice queued just above to the chain, so that it closes by itself when the reply
    // arrives. This has to come before send, which ends the chain at once if the request cannot go
    // out.
    dialogs.back().waits_for_chain = chain;
    send(Step::listed, chain, client.newest_mods());
}

// Turns the saved archive into a local campaign: unpack into the staging folder, check, pick an
// id, move into place, register. Until the move, a failure leaves the campaign list untouched and
// end_chain removes the staging folder.
void mod_service_manager::finish_download(int chain, const HttpReply& rep) {
    Game& g = game();
    FileSystem& files = g.files();
    Chain& c = chains[chain];
    if (!rep.ok() || rep.saved_path.empty())
        return end_chain(chain, "modhosting_download_failed", mod_hosting_error_text(rep));
    // Bounds what unpacking may write, as a small archive can expand to a very large size: 500
    // entries, 64 MiB for one of them and 256 MiB in total.
    ExtractLimits limits;
    limits.max_entries = 500;
    limits.max_entry_bytes = 64ll << 20;
    limits.max_total_bytes = 256ll << 20;
    std::string err;
    const bool unpacked =
        g.backend.archiver && g.backend.archiver->unzip(files.user_path(c.zip), files.user_path(c.staging), err, limits);
    // The archive has served its purpose whether or not it unpacked. Clearing the path tells
    // end_chain that nothing is left to remove.
    files.remove(c.zip);
    c.zip.clear();
    if (!unpacked) {
        g.log("mod hosting: archive refused: " + err);
        return end_chain(chain, "modhosting_download_bad_archive");
    }
    std::string why;
    if (!check_downloaded_campaign(g, c.staging, &why)) return end_chain(chain, why);
    // The folder takes the mod's name when that is a campaign id no local campaign holds; otherwise
    // a fresh id, so nothing local is ever replaced.
    Globals& gl = globals(g);
    // Looks at the records, the folders on disk and the list, because an id may be present in just
    // one of them, for example a folder that has no record.
    auto taken = [&](const std::string& id) {
        return campaign_record(g, id) || files.dir_exists(campaign_folder(id)) ||
               std::find(gl.campaignList.campaigns.begin(), gl.campaignList.campaigns.end(), id) !=
                   gl.campaignList.campaigns.end();
    };
    std::string id = c.mod_name;
    // Up to 21 fresh ids are tried after the mod's name. When the last is also unusable, the
    // download fails instead of looping on.
    for (int tries = 0; !valid_storage_name(id) || taken(id); ++tries) {
        if (tries > 20) return end_chain(chain, "modhosting_download_failed", "id");
        id = createcampaignname(g);
    }
    // The campaign appears under its final folder in one move, after the checks have passed. From
    // here on the folder belongs to the campaign, so staging is cleared to keep end_chain away
    // from it.
    if (!files.rename(c.staging, campaign_folder(id))) return end_chain(chain, "modhosting_download_failed", "move");
    c.staging.clear();
    KvReadResult rec = nlkvp_read_file(files, campaign_info_path(id));
    std::optional<CampaignRecord> record = rec.ok ? campaign_from_kv(rec.record) : std::nullopt;
    CampaignRecord cr = record ? *record : leveleditor_create_campaign_struct("", "", {}, {});
    // Links the local copy to its mod. The double holds the id exactly, since on_http accepted it
    // only up to largest_id.
    cr.uploadId = static_cast<double>(c.mod_id);
    gl.campaignList.campaigns.push_back(id);
    gl.campaignMap[id] = cr;
    save_leveleditor_campaign(g, id);
    save_leveleditor_campaignlist(g);
    level_job_hooks(g).level_editor_populate_campaign_list(g);
    const std::string shown = cr.campName.empty() ? id : shown_text(cr.campName, 64);
    // The chain is ended before the message is shown, which also lowers the download count. The
    // name was worked out beforehand from a copy of the record, so nothing from the erased chain
    // is needed.
    end_chain(chain);
    show(text_of(g, "modhosting_download_complete", shown));
}

// ---- replies ----

void mod_service_manager::on_http(const HttpReply& rep) {
    Game& g = game();
    auto it = requests.find(rep.id);
    if (it == requests.end()) return;
    const Step step = it->second.first;
    const int chain = it->second.second;
    // Erased before the step is handled, so that end_chain does not try to cancel a request that
    // has already finished. The step and chain number are copied out for this reason.
    requests.erase(it);
    if (!chains.count(chain)) return;
    drop_waiting(chain);
    const std::string error = mod_hosting_error_text(rep);
    JsonValue body;
    bool parsed = false;
    // A download's body was written to its file, so there is no JSON to read. For the other steps,
    // a reply that is not a JSON object counts as not parsed, and each case decides whether that
    // matters.
    if (error.empty() && step != Step::download) {
        JsonReadResult j = json_parse(rep.body, JsonLimits{static_cast<size_t>(client.settings.max_reply_bytes), 64, 200000});
        parsed = j.ok && j.value.is_object();
        if (parsed) body = std::move(j.value);
    }
    // Ends the chain with the service's error text, or with "reply" when the request went through
    // but its content was unusable.
    auto fail = [&](const char* key) { end_chain(chain, key, error.empty() ? std::string("reply") : error); };
    switch (step) {
    case Step::email_sent:
        if (!error.empty()) return fail("modhosting_login_failed");
        // The chain stays open without a request while the user fetches the code from the email.
        // Cancelling or confirming an empty code ends it quietly.
        ask_text("modhosting_enter_code", [this, chain](Game&, bool ok, const std::string& code) {
            if (!ok || code.empty()) return end_chain(chain);
            send(Step::code_exchanged, chain, client.email_exchange(code));
        });
        return;
    case Step::code_exchanged: {
        std::optional<std::string> token = parsed ? body.string_at("access_token") : std::nullopt;
        std::optional<int64_t> code = parsed ? body.integer_at("code", 0, 999) : std::nullopt;
        // The reply's own code is optional, but when present it must be 200. The token is checked
        // before it is stored, because it is sent in a header afterwards.
        if (!error.empty() || !token || !token_ok(*token) || (code && *code != 200)) {
            end_chain(chain);
            return show("modhosting_code_refused");
        }
        // Failing to write the file is only logged: the login still works for this run, and the
        // next start finds no new token and asks again. create strips the line break when reading
        // it back.
        if (!g.files().write_private(mod_hosting_token_file, *token + "\n")) g.log("mod hosting: the token could not be kept");
        client.token = *token;
        show("modhosting_code_checked");
        send(Step::user, chain, client.current_user());
        return;
    }
    case Step::user:
        if (!error.empty()) {
            // Only a 401 throws the token away. Other failures, such as a lost connection, say
            // nothing about the token, so it is kept for the next start.
            if (rep.status == 401) {
                // The service no longer takes the token: it goes, and a new login is offered.
                g.files().remove(mod_hosting_token_file);
                client.token.clear();
                mod_service_authenticated = false;
                end_chain(chain);
                show("modhosting_token_refused");
                return offer_login();
            }
            return fail("modhosting_user_failed");
        }
        // The sound marks the change to logged in, so it is tested before the flag is set.
        if (!mod_service_authenticated) play_fx(g, "snd_game_start", 1, 1);
        mod_service_authenticated = true;
        send(Step::tags, chain, client.game_info());
        return;
    case Step::tags:
        // The game's tag options are asked for once logged in; nothing more is done with them.
        if (!error.empty() || !parsed || !body.get("tag_options")) g.log("mod hosting: the game has no tag options");
        return end_chain(chain);
    case Step::mod_created: {
        if (!error.empty()) return fail("modhosting_upload_failed");
        std::optional<int64_t> mod = parsed ? body.integer_at("id", 1, largest_id) : std::nullopt;
        // Without a usable id there is no mod to attach the archive to, and nothing could be kept
        // for later updates.
        if (!mod) return fail("modhosting_upload_failed");
        Chain& c = chains[chain];
        c.mod_id = *mod;
        // The id is kept with the campaign at once, so the next upload is an update, even when
        // the file step below fails.
        if (CampaignRecord* r = campaign_record(g, c.campaign)) {
            r->uploadId = static_cast<double>(*mod);
            save_leveleditor_campaign(g, c.campaign);
        }
        send(Step::mod_file, chain, client.add_file(c.mod_id, g.files().user_path(c.zip)));
        return;
    }
    case Step::media: {
        if (!error.empty()) return fail("modhosting_upload_failed");
        Chain& c = chains[chain];
        const CampaignRecord* r = campaign_record(g, c.campaign);
        send(Step::edit, chain, client.edit_mod(c.mod_id, r ? r->description : std::string()));
        return;
    }
    case Step::edit: {
        if (!error.empty()) return fail("modhosting_upload_failed");
        Chain& c = chains[chain];
        // The archive packed in continue_upload is still there, because only end_chain removes it.
        send(Step::update_file, chain, client.add_file(c.mod_id, g.files().user_path(c.zip)));
        return;
    }
    case Step::mod_file:
    case Step::update_file: {
        if (!error.empty()) return fail("modhosting_upload_failed");
        save_leveleditor_campaignlist(g);
        const bool update = step == Step::update_file;
        // Removes the local archive, now that the service has answered the file upload without an
        // error.
        end_chain(chain);
        return show(update ? "modhosting_update_complete" : "modhosting_upload_complete");
    }
    case Step::listed: {
        if (!error.empty()) return fail("modhosting_download_failed");
        const JsonValue* data = parsed ? body.get("data") : nullptr;
        if (!data || !data->is_array()) return fail("modhosting_download_failed");
        // An empty list is a proper answer and not a failure, so it gets its own message.
        if (data->items.empty()) {
            end_chain(chain);
            return show("modhosting_download_none");
        }
        const JsonValue& mod = data->items.front();
        std::optional<int64_t> mod_id = mod.integer_at("id", 1, largest_id);
        std::optional<std::string> name = mod.string_at("name");
        const JsonValue* file = mod.get("modfile");
        const JsonValue* dl = file ? file->get("download") : nullptr;
        std::optional<std::string> url = dl ? dl->string_at("binary_url") : std::nullopt;
        // Id, name and file address are all needed. A mod without an uploaded file has no download
        // entry, so url stays empty and the chain ends here.
        if (!mod_id || !name || !url) return end_chain(chain, "modhosting_download_no_file");
        if (!http_url_allowed(*url)) return end_chain(chain, "modhosting_download_bad_url");
        Chain& c = chains[chain];
        c.mod_id = *mod_id;
        c.mod_name = *name;
        c.binary_url = *url;
        ask(text_of(g, "modhosting_download_question", shown_text(*name, 64)), [this, chain](Game& game, bool yes, const std::string&) {
            // The question may stay open for many frames, so the chain is looked up again instead
            // of captured by reference.
            auto at = chains.find(chain);
            if (at == chains.end()) return;
            if (!yes) return end_chain(chain);
            Chain& ch = at->second;
            // Named after the chain's number and not after the mod, so text from the service does
            // not become part of a path here, and two downloads do not share a folder.
            ch.staging = "modData/.staging-" + std::to_string(chain);
            ch.zip = ch.staging + ".zip";
            FileSystem& files = game.files();
            files.remove(ch.zip);
            if (files.dir_exists(ch.staging)) files.remove_tree(ch.staging);
            // Flag and counter are raised together before sending, because a send that fails calls
            // end_chain, which lowers the counter only for a counted chain.
            ch.counted = true;
            ++globals(game).currentlyDownloadingCampaigns;
            send(Step::download, chain, client.download(ch.binary_url, files.user_path(ch.zip)));
        });
        return;
    }
    case Step::download: return finish_download(chain, rep);
    }
}

// ---- setup ----

void register_mod_hosting(Game& g) { g.kinds.add<mod_service_manager, Instance>("mod_service_manager"); }

// The two names must match mod_hosting_room, which decides where F7 and the status line work. A
// manager that already exists is kept when one of these rooms runs its code.
void install_mod_hosting_rooms(Game& g) {
    for (const char* room : {"level_editor", "the_elevator"})
        g.add_room_code(room, [](Game& game) { ensure_mod_service_manager(game); });
}

}  // namespace vk
