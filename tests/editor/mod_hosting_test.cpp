// The mod hosting exchange against a hostile stand-in service on 127.0.0.1: the login by e-mail
// code, the stored token, upload and update chains, and downloads of good and hostile campaigns.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/globals.hpp"
#include "editor/campaigns.hpp"
#include "editor/level_file.hpp"
#include "editor/level_jobs.hpp"
#include "editor/mod_hosting.hpp"
#include "editor/nlkvp.hpp"
#include "harness.hpp"
#include "loca/loca.hpp"
#include "mod_host_standin.hpp"
#include "platform/zip_archiver.hpp"
#include "runtime/draw.hpp"
#include "runtime/json.hpp"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

// The test service hands this value out on a good login and demands it back as the bearer token.
// expect_token_hidden then searches for the same value, so both sides must keep using this one
// constant.
const std::string secret_token = "tok-5ecret-0a9f7e";

// A file that is missing or can't be opened gives an empty string and no error, so callers that
// must tell missing from empty check fs::exists themselves. Binary mode keeps the bytes as they
// are on disk.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The parent folders are made first because an ofstream doesn't create them. An existing file is
// overwritten, and the temporary stream closes at the end of its statement, so the bytes can be
// read back as soon as this returns.
void spit(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

// Every file of a folder with its bytes, by its path inside the folder.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // A map is sorted by path, so two snapshots compare equal whatever order the file system lists
    // its entries in. Folders count too, with a trailing slash and an empty value. Only modData
    // itself is left out, so the mere making of that folder isn't a difference.
    std::map<std::string, std::string> out;
    std::error_code ec;
    // With the error code forms nothing throws: a root that can't be opened gives an empty map,
    // and an error on the way ends the walk early.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), root);
        // The link test has to come first, because is_regular_file follows links and would record
        // a link to a file as the contents of its target.
        if (fs::is_symlink(it->symlink_status())) out[rel.string()] = "<link>";
        else if (it->is_regular_file()) out[rel.string()] = std::to_string(std::hash<std::string>{}(slurp(it->path())));
        else if (rel != "modData") out[rel.string() + "/"] = "";
    }
    return out;
}

// A ZIP written with libzip from (name, bytes) entries; a name ending in '/' is a folder entry.
std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries, bool link_last = false) {
    // The process id keeps test programs running side by side apart. Within one process each call
    // uses the same path, so the file is removed before and after, and calls must not overlap.
    const fs::path p = fs::temp_directory_path() / ("vk-mh-zip-" + std::to_string(::getpid()) + ".zip");
    fs::remove(p);
    int err = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    std::vector<std::string> keep;
    // libzip is given pointers into these strings and reads them only at zip_close. The reserve
    // keeps push_back from moving the strings, which would leave the earlier pointers dangling,
    // above all for short strings that hold their bytes inside themselves.
    keep.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [name, bytes] = entries[i];
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        keep.push_back(bytes);
        zip_source_t* s = zip_source_buffer(z, keep.back().data(), keep.back().size(), 0);
        zip_int64_t at = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // For Unix entries the upper 16 bits of the attributes hold the file mode, and 0120777 is
        // a symbolic link with full permissions. The bytes of such an entry are the link's target.
        // A folder as the last entry is never marked, since the loop has already moved on.
        if (link_last && i + 1 == entries.size())
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    // This is where the archive is written, so the buffers in keep must live until here and the
    // file can be read only afterwards.
    zip_close(z);
    std::string out = slurp(p);
    fs::remove(p);
    return out;
}

// Rewrites the declared uncompressed size of every entry (local and central headers).
std::string with_declared_size(std::string zip, uint32_t size) {
    // Writes the four bytes lowest first, as ZIP stores its numbers. For example 1000 is 0x3E8 and
    // becomes E8 03 00 00.
    auto put = [&](size_t at) {
        for (int k = 0; k < 4; ++k) zip[at + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
    };
    // The scan goes byte by byte for the two header signatures. The size sits 22 bytes into a
    // local header and 24 into a central one. Stopping 30 bytes before the end keeps those writes
    // inside the string, and writing the test as a sum keeps a very short string from wrapping
    // below zero. Compressed sizes and checksums stay, so only the declared size lies.
    for (size_t i = 0; i + 30 < zip.size(); ++i) {
        if (zip.compare(i, 4, std::string("PK\x03\x04", 4)) == 0) put(i + 22);
        else if (zip.compare(i, 4, std::string("PK\x01\x02", 4)) == 0) put(i + 24);
    }
    return zip;
}

// A level file from the source tree, so that the good archives carry a level the editor really
// parses.
std::string level_text() { return slurp(fs::path(VARNOK_SOURCE_DIR) / "data" / "levels" / "fallback.lvl"); }

// Goes through the editor's own record functions, so the text has the form the editor reads. The
// levels are only named here and their files are up to the caller, which is how the "missing
// level" case comes about.
std::string record_text(const std::string& name, const std::vector<std::string>& levels) {
    std::vector<LevelRecord> ls;
    for (const auto& l : levels) ls.push_back(leveleditor_create_level_struct(l, "Level " + l));
    return nlkvp_serialise(campaign_to_kv(leveleditor_create_campaign_struct(name, "A shared one", {}, ls))).text;
}

// The record's campaign name differs from the mod name in the listing. A test can thus tell the
// folder id, which follows the listing, from campName, which follows the record.
std::string good_zip() {
    return make_zip({{"_CampaignInfo.nlkvp", record_text("Shared Caves", {"lvlA"})},
                     {"lvlA.lvl", level_text()},
                     {"Thumbnail.png", "not really a png"},
                     {"notes.txt", "dropped"}});
}

// The id and the URL go in as they are, so the id must be valid JSON by itself and the URL free of
// quotes and backslashes. The name is serialised, so one such as a\b arrives intact and tests the
// name check, not the JSON reader.
std::string mods_list(const std::string& id, const std::string& name, const std::string& url) {
    return "{\"data\":[{\"id\":" + id + ",\"name\":" + json_serialise(JsonValue{JsonValue::Type::string, false, 0, name}) +
           ",\"modfile\":{\"id\":9,\"download\":{\"binary_url\":\"" + url + "\"}}}],\"result_count\":1}";
}

// The service as it should answer, with a table of replies that replace its own.
struct Service {
    ModHostStandin server;
    // Held by both answer and set, so a reply is never looked up while the table is being changed.
    std::mutex m;
    // The key holds no query string: "GET /v1/games/962/mods" matches whatever parameters the game
    // adds.
    std::map<std::string, StandinReply> override_reply;  // "METHOD /path" to a reply
    std::string listing, archive;
    // Each mod creation answers with this same id. It isn't counted up, and the upload tests
    // expect 77.
    int64_t next_mod = 77;

    Service() {
        archive = good_zip();
        listing = mods_list("41", "Zq7Kx2Lm9Np4Rt6V", server.url("/files/camp.zip"));
        // Set last, when the archive and the listing are filled, so the first request already
        // finds both. The handler keeps this pointer, so a Service must stay where it was built.
        server.set_handler([this](const StandinRequest& r) { return answer(r); });
    }
    StandinReply answer(const StandinRequest& r) {
        std::lock_guard<std::mutex> l(m);
        const std::string key = r.method + " " + r.path;
        // The table comes before the login check and the normal replies, so a test can force any
        // status on any path, whether or not the request carries the token.
        if (auto it = override_reply.find(key); it != override_reply.end()) return it->second;
        auto ok = [](std::string b) { return StandinReply{200, std::move(b)}; };
        const bool bearer = r.header("authorization") == "Bearer " + secret_token;
        if (key == "POST /v1/oauth/emailrequest") return ok("{\"code\":200,\"message\":\"sent\"}");
        if (key == "POST /v1/oauth/emailexchange")
            return r.fields.count("security_code") && r.fields.at("security_code") == "QX7P2"
                       ? ok("{\"code\":200,\"access_token\":\"" + secret_token + "\",\"date_expires\":1900000000}")
                       : StandinReply{401, "{\"error\":{\"code\":401,\"message\":\"The security code is wrong.\"}}"};
        // Every request under /v1/ that isn't a GET needs the token, apart from the login calls.
        // The listing stays open, which lets the download tests run without logging in.
        if (r.path.rfind("/v1/", 0) == 0 && r.path.find("/oauth/") == std::string::npos && r.method != "GET" && !bearer)
            return {401, "{\"error\":{\"code\":401,\"message\":\"Log in first.\"}}"};
        if (key == "GET /v1/me")
            return bearer ? ok("{\"id\":5,\"username\":\"snail\"}") : StandinReply{401, "{\"error\":{\"code\":401,\"message\":\"No.\"}}"};
        if (key == "GET /v1/games/962") return ok("{\"id\":962,\"tag_options\":[]}");
        if (key == "GET /v1/games/962/mods") return ok(listing);
        if (key == "POST /v1/games/962/mods") return {201, "{\"id\":" + std::to_string(next_mod) + ",\"name\":\"x\"}"};
        // The order matters from here: POST /v1/games/962/mods/12/files also begins with the
        // prefix tested two lines on, and would be answered as a plain edit if that test came
        // first.
        if (r.method == "POST" && r.path.find("/media") != std::string::npos) return {201, "{\"success\":true}"};
        if (r.method == "POST" && r.path.find("/files") != std::string::npos) return {201, "{\"id\":3}"};
        if (r.method == "POST" && r.path.rfind("/v1/games/962/mods/", 0) == 0) return ok("{\"id\":77}");
        if (key == "GET /files/camp.zip") return {200, archive, "application/zip"};
        // Whatever no rule above took ends here, which is what the "404 at file" case relies on
        // with /files/missing.zip.
        return {404, "{\"error\":{\"code\":404,\"message\":\"Not here.\"}}"};
    }
    void set(const std::string& key, StandinReply r) {
        std::lock_guard<std::mutex> l(m);
        override_reply[key] = std::move(r);
    }
    std::vector<StandinRequest> requests() { return server.requests(); }
    // The path is matched by part and not as a whole. Asking for /v1/games/962/mods also returns
    // /v1/games/962/mods/77/files, and the counts in the tests include such requests.
    std::vector<StandinRequest> requests_to(const std::string& method, const std::string& part) {
        std::vector<StandinRequest> out;
        for (auto& r : server.requests())
            if (r.method == method && r.path.find(part) != std::string::npos) out.push_back(r);
        return out;
    }
};

// A game with a user folder of its own that outlives restarts, standing in the editor room.
struct Exchange {
    // Declared before the harness, and the destructor drops the harness first, so the service
    // outlives every game that may still be talking to it.
    Service svc;
    std::string user = make_temp_dir("vk-modhost");
    std::unique_ptr<Harness> h;
    // Gathers the drawn texts across restarts too, so a token drawn by an earlier game of the same
    // test is still found.
    std::vector<std::string> drawn;

    explicit Exchange(bool with_url = true, bool with_token = false, std::string extra = "") {
        // The files are written before start(), so the first game already finds them. The download
        // timeout of 1.5 s is well under the 10 s that until() waits, so a stalled download ends
        // inside one wait. The extra text lands in the same section.
        if (with_url)
            spit(fs::path(user) / mod_hosting_settings_file,
                 "[exchange]\nbase_url=" + svc.server.base() + "\nrequest_timeout_ms=3000\ndownload_timeout_ms=1500\n" + extra);
        // The trailing newline matches what a login stores, as the login test checks.
        if (with_token) spit(fs::path(user) / mod_hosting_token_file, secret_token + "\n");
        start();
    }
    ~Exchange() {
        h.reset();
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(user, ec);
    }
    void start() {
        // The old game must be gone before the new one is built. A plain assignment would build
        // the new one first, and two games would then share the user folder.
        h.reset();
        HeadlessOptions o;
        o.user_dir = user;
        h = std::make_unique<Harness>(true, o);
        // Recording is switched on before the first frame, so no early text misses the later
        // search for the token.
        g().draw().record(true);
        // The campaigns as the persistent controller's start reads them.
        load_leveleditor_campaignlist(g());
        // After each start the first campaign in the list is current, so a test that works on
        // another one has to select it again.
        if (!gl().campaignList.campaigns.empty()) gl().currentCampaign = gl().campaignList.campaigns.front();
        g().start(g().room_id("level_editor"));
        frame();
    }
    Game& g() { return h->g(); }
    Globals& gl() { return g().state<Globals>(); }
    mod_service_manager* m() { return the_mod_service_manager(g()); }
    void frame() {
        // The records are cleared after each frame, so a text is taken once for each time it was
        // drawn and the list of records doesn't grow over thousands of frames.
        h->frames(1, true);
        for (const DrawRecord& r : g().draw().records())
            if (r.kind == DrawCall::text) drawn.push_back(r.name);
        g().draw().clear_records();
    }
    // Drawn frames until the condition holds (or 10 s went by).
    bool until(const std::function<bool()>& done) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // 2 ms pause gives the service real time to answer; 5000 rounds of it make the 10 s.
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool dialog_open() { return m() && !m()->dialogs.empty(); }
    bool until_dialog() { return until([&] { return dialog_open(); }); }
    void press(int key) {
        // The key goes down in the next frame and up in the one after, so two frames have to run
        // before the press is over.
        const int f = h->next_frame();
        h->input->key_down(f, key);
        h->input->key_up(f + 1, key);
        frame();
        frame();
    }
    void type(const std::u32string& s) {
        ScriptedInput::Event e{h->next_frame(), ScriptedInput::Event::text};
        e.chars = s;
        h->input->add(e);
        frame();
    }
    // The front dialog's text, then it is closed: yes (Enter) or no (Escape).
    std::string answer(bool yes, const std::u32string& typed = U"") {
        // EXPECT doesn't end the function, so the check below keeps front() from being called on
        // an empty list. The text is copied before the key press, since closing the dialog removes
        // it.
        EXPECT_TRUE(until_dialog());
        if (!dialog_open()) return {};
        std::string t = m()->dialogs.front().text;
        if (!typed.empty()) type(typed);
        press(yes ? vkey::enter : vkey::escape);
        return t;
    }
    // Closes every message box shown so far; the texts of the ones closed.
    std::vector<std::string> close_messages() {
        // Stops at the first dialog that isn't a plain message, so it can't agree to a question by
        // accident. With nothing open it returns at once and doesn't wait for a box to appear.
        std::vector<std::string> out;
        while (dialog_open() && m()->dialogs.front().kind == mod_service_manager::Dialog::Kind::message) out.push_back(answer(true));
        return out;
    }
    // Waits for the open requests as well as the flag, so no login traffic is left to mix with the
    // requests a test counts next.
    bool logged_in() { return until([&] { return m() && m()->mod_service_authenticated && m()->requests.empty(); }); }
    // Says only that the work has ended, not that it went well. Callers look for the success or
    // failure text afterwards.
    bool idle() { return until([&] { return m() && m()->requests.empty() && m()->chains.empty(); }); }
    bool shown(const std::string& key) {
        // Only the part before the first %s is compared, so inserted names and reasons don't
        // matter. The text needs some words before its %s, since an empty part would match any
        // message. The search covers the game's message list and not the open dialogs.
        const std::string text = loca_text_of(key);
        for (const auto& s : g().messages())
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    std::string loca_text_of(const std::string& key) {
        std::string t = vk::loca_text(g(), key);
        return t.substr(0, t.find("%s"));
    }
    // Every place the token must never reach.
    void expect_token_hidden() {
        for (const auto& s : g().messages()) EXPECT_EQ(s.find(secret_token), std::string::npos) << s;
        for (const auto& s : g().log_lines()) EXPECT_EQ(s.find(secret_token), std::string::npos) << s;
        for (const auto& s : drawn) EXPECT_EQ(s.find(secret_token), std::string::npos) << s;
        // The path, query and body of each request are searched but not its headers, because the
        // Authorization header is where the token belongs.
        for (const auto& r : svc.requests()) {
            EXPECT_EQ(r.path.find(secret_token), std::string::npos);
            EXPECT_EQ(r.query.find(secret_token), std::string::npos);
            EXPECT_EQ(r.body.find(secret_token), std::string::npos) << r.path;
        }
    }
    std::string campaign() { return gl().currentCampaign; }
    CampaignRecord* record(const std::string& id) { return campaign_record(g(), id); }
};

TEST(ModHosting, WithoutABaseUrlTheExchangeIsOffAndSendsNothing) {
    // The empty entry stands for no settings file at all. The others are present but must be
    // turned down: plain http to another host, a file address, and an https address paired with
    // the key ABC.
    for (const std::string settings : {"", "[exchange]\nbase_url=http://example.com/v1\n", "[exchange]\nbase_url=file:///etc\n",
                                       "[exchange]\napi_key=ABC\nbase_url=https://x.test/v1\n"}) {
        Exchange x(false);
        if (!settings.empty()) {
            // The constructor has already started a game without settings, so a restart is needed
            // for the new file to be read.
            spit(fs::path(x.user) / mod_hosting_settings_file, settings);
            x.start();
        }
        ASSERT_NE(x.m(), nullptr) << "the editor room makes the manager";
        EXPECT_FALSE(x.m()->client.settings.enabled()) << settings;
        EXPECT_FALSE(x.dialog_open()) << "no login is offered while the exchange is off";
        x.press(118);  // F7
        x.close_messages();
        start_campaign_upload(x.g());
        x.close_messages();
        // Thirty more frames give a request that was merely late the chance to show up before the
        // list is checked.
        for (int i = 0; i < 30; ++i) x.frame();
        EXPECT_TRUE(x.svc.requests().empty()) << settings;
        EXPECT_TRUE(x.m()->requests.empty());
        bool status_off = false;
        for (const auto& s : x.drawn) status_off |= s == x.loca_text_of("modhosting_status_off");
        EXPECT_TRUE(status_off);
    }
}

TEST(ModHosting, LoginByEmailCodeKeepsTheTokenPrivate) {
    Exchange x;
    EXPECT_FALSE(x.m()->mod_service_authenticated);
    // answer returns the text of the dialog it closes, so these three checks also pin the order:
    // privacy question, e-mail address, code.
    EXPECT_EQ(x.answer(true), x.loca_text_of("modhosting_privacy_question"));
    EXPECT_EQ(x.answer(true, U"snail@example.org"), x.loca_text_of("modhosting_enter_email"));
    // A wrong code first: refused, and the manager stays logged out.
    EXPECT_EQ(x.answer(true, U"WRONG"), x.loca_text_of("modhosting_enter_code"));
    ASSERT_TRUE(x.until([&] { return x.shown("modhosting_code_refused"); }));
    EXPECT_FALSE(fs::exists(fs::path(x.user) / mod_hosting_token_file));
    x.close_messages();
    // The second try begins again at the privacy question and asks for a new code, which is why
    // two e-mail requests are expected below.
    x.m()->offer_login();
    x.answer(true);
    x.answer(true, U"snail@example.org");
    x.answer(true, U"QX7P2");
    ASSERT_TRUE(x.logged_in());
    x.close_messages();

    auto req = x.svc.requests_to("POST", "/oauth/emailrequest");
    ASSERT_EQ(req.size(), 2u);
    EXPECT_EQ(req[0].fields["email"], "snail@example.org");
    EXPECT_EQ(req[0].fields["api_key"], "a0033f66aa6412ca0bb769062010dba9");
    EXPECT_EQ(req[0].header("authorization"), "");
    EXPECT_EQ(req[0].header("accept"), "application/json");
    auto me = x.svc.requests_to("GET", "/v1/me");
    // The user is asked for once only, so the refused code led to no such request.
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].header("authorization"), "Bearer " + secret_token);
    auto game = x.svc.requests_to("GET", "/v1/games/962");
    ASSERT_EQ(game.size(), 1u);
    // A GET carries the key in its query, while the e-mail request above sent it as a form field.
    EXPECT_NE(game[0].query.find("api_key=a0033f66aa6412ca0bb769062010dba9"), std::string::npos);

    const fs::path token = fs::path(x.user) / mod_hosting_token_file;
    EXPECT_EQ(slurp(token), secret_token + "\n");
    struct stat st{};
    ASSERT_EQ(::stat(token.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    bool logged_in_drawn = false;
    for (const auto& s : x.drawn) logged_in_drawn |= s == x.loca_text_of("modhosting_status_in");
    EXPECT_TRUE(logged_in_drawn);
    x.expect_token_hidden();

    // The next start reuses the token and asks nothing.
    x.start();
    ASSERT_TRUE(x.logged_in());
    EXPECT_FALSE(x.dialog_open());
    x.expect_token_hidden();
}

TEST(ModHosting, ARefusedTokenGoesAndOtherFailuresKeepIt) {
    struct Case { int status; bool token_kept; bool login_offered; };
    for (const Case c : {Case{401, false, true}, Case{500, true, false}, Case{503, true, false}}) {
        Exchange x(true, true);
        // The first start had the normal reply. The override is set before the restart, so the
        // second game is the one that meets the refusal with a stored token.
        x.svc.set("GET /v1/me", {c.status, "{\"error\":{\"code\":" + std::to_string(c.status) + ",\"message\":\"Refused here.\"}}"});
        x.start();
        ASSERT_TRUE(x.until([&] { return x.m()->requests.empty() && x.dialog_open(); })) << c.status;
        EXPECT_FALSE(x.m()->mod_service_authenticated);
        EXPECT_EQ(fs::exists(fs::path(x.user) / mod_hosting_token_file), c.token_kept) << c.status;
        bool offered = false;
        // The whole queue is searched, since a message about the failure may stand in front of the
        // login question.
        for (const auto& d : x.m()->dialogs) offered |= d.text == x.loca_text_of("modhosting_privacy_question");
        EXPECT_EQ(offered, c.login_offered) << c.status;
        if (!c.login_offered) {
            EXPECT_TRUE(x.shown("modhosting_user_failed"));
        }
        x.expect_token_hidden();
    }
}

TEST(ModHosting, UploadKeepsTheModIdAndTheNextUploadIsAnUpdate) {
    Exchange x(true, true);
    ASSERT_TRUE(x.logged_in());
    const std::string camp = x.campaign();
    ASSERT_NE(x.record(camp), nullptr);
    // The ampersand would split a field in a form sent without encoding. Comparing the summary on
    // the service's side shows that it arrives whole.
    x.record(camp)->description = "Caves & spikes";
    // A folder inside the campaign must not stop the upload, which is expected to complete with it
    // in place.
    fs::create_directories(fs::path(x.user) / "modData" / camp / "sub");
    spit(fs::path(x.user) / "modData" / camp / "sub" / "inner.txt", "never packed");
    ASSERT_TRUE(save_leveleditor_campaign(x.g(), camp));
    start_campaign_upload(x.g());
    ASSERT_TRUE(x.idle());
    EXPECT_TRUE(x.shown("modhosting_upload_complete"));
    auto add = x.svc.requests_to("POST", "/v1/games/962/mods");
    ASSERT_EQ(add.size(), 2u);  // the mod, then its file
    EXPECT_EQ(add[0].path, "/v1/games/962/mods");
    EXPECT_EQ(add[0].fields["name"], camp);
    EXPECT_EQ(add[0].fields["summary"], "Caves & spikes");
    EXPECT_EQ(add[0].files.count("logo"), 1u);
    EXPECT_EQ(add[0].header("authorization"), "Bearer " + secret_token);
    EXPECT_EQ(add[1].path, "/v1/games/962/mods/77/files");
    ASSERT_EQ(add[1].files.count("filedata"), 1u);
    EXPECT_GT(add[1].file_sizes["filedata"], 0u);
    EXPECT_FALSE(fs::exists(fs::path(x.user) / "modData" / (camp + ".zip"))) << "the archive goes";
    // The thumbnail is a 960 x 540 picture kept in the campaign folder.
    Image img;
    std::string err;
    ASSERT_TRUE(x.g().backend.images->decode_png(slurp(fs::path(x.user) / "modData" / camp / "Thumbnail.png"), img, err)) << err;
    EXPECT_EQ(img.width, 960);
    EXPECT_EQ(img.height, 540);
    x.close_messages();

    // After a restart the id is still there, and the second upload updates the same mod.
    x.start();
    ASSERT_TRUE(x.logged_in());
    ASSERT_NE(x.record(camp), nullptr);
    EXPECT_EQ(x.record(camp)->uploadId, 77);
    // Reads the file itself, since the record checked above is the one held in memory.
    KvReadResult onfile = nlkvp_read_file(x.g().files(), campaign_info_path(camp));
    ASSERT_TRUE(onfile.ok);
    EXPECT_EQ(campaign_from_kv(onfile.record)->uploadId, 77);
    // Forgets the first upload, so the counts below cover the update alone.
    x.svc.server.clear();
    x.gl().currentCampaign = camp;
    start_campaign_upload(x.g());
    ASSERT_TRUE(x.idle());
    EXPECT_TRUE(x.shown("modhosting_update_complete"));
    // The three are the picture, the edit and the new file, whose paths all contain this part.
    EXPECT_TRUE(x.svc.requests_to("POST", "/v1/games/962/mods").size() == 3u);
    EXPECT_EQ(x.svc.requests_to("POST", "/mods/77/media").size(), 1u);
    EXPECT_EQ(x.svc.requests_to("POST", "/mods/77/files").size(), 1u);
    auto edit = x.svc.requests_to("POST", "/v1/games/962/mods/77");
    bool edited = false;
    // requests_to also returned the media and files requests of mod 77, so the edit is picked out
    // by its full path.
    for (auto& r : edit) edited |= r.path == "/v1/games/962/mods/77" && r.fields["summary"] == "Caves & spikes";
    EXPECT_TRUE(edited);
    for (auto& r : x.svc.requests()) EXPECT_NE(r.path, "/v1/games/962/mods") << "no second mod";
    x.expect_token_hidden();
}

TEST(ModHosting, EveryUploadStepChecksItsReply) {
    // id_after is the mod id the record must hold afterwards, with -1 for none. When the mod was
    // made but its file was refused, 77 has to stay, so that the next upload updates that mod and
    // doesn't make a second one.
    struct Case { bool update; std::string key; StandinReply reply; double id_after; };
    // One of the replies repeats the token in its error message, so the check at the end of the
    // loop also covers text that the service sends back.
    const std::vector<Case> cases = {
        {false, "POST /v1/games/962/mods", {401, "{\"error\":{\"code\":401,\"message\":\"Token gone.\"}}"}, -1},
        {false, "POST /v1/games/962/mods", {500, "oops"}, -1},
        {false, "POST /v1/games/962/mods", {500, "{\"error\":{\"message\":\"Refused " + secret_token + "\"}}"}, -1},
        {false, "POST /v1/games/962/mods", {201, "{\"name\":\"no id\"}"}, -1},
        {false, "POST /v1/games/962/mods", {201, "{\"id\":-4}"}, -1},
        {false, "POST /v1/games/962/mods/77/files", {500, "{\"error\":{\"code\":500,\"message\":\"Disk full.\"}}"}, 77},
        {true, "POST /v1/games/962/mods/12/media", {401, "{}"}, 12},
        {true, "POST /v1/games/962/mods/12", {500, "{}"}, 12},
        {true, "POST /v1/games/962/mods/12/files", {401, "{}"}, 12},
    };
    for (const Case& c : cases) {
        Exchange x(true, true);
        ASSERT_TRUE(x.logged_in());
        const std::string camp = x.campaign();
        // A stored id is what turns the upload into an update, and 12 then appears in the paths of
        // the override keys.
        if (c.update) x.record(camp)->uploadId = 12;
        x.svc.set(c.key, c.reply);
        start_campaign_upload(x.g());
        ASSERT_TRUE(x.idle()) << c.key;
        EXPECT_TRUE(x.shown("modhosting_upload_failed")) << c.key << " " << c.reply.status;
        EXPECT_FALSE(x.shown("modhosting_upload_complete"));
        EXPECT_FALSE(x.shown("modhosting_update_complete"));
        EXPECT_EQ(x.record(camp)->uploadId, c.id_after) << c.key;
        // The packed archive has to go after a failure just as it does after a success.
        EXPECT_FALSE(fs::exists(fs::path(x.user) / "modData" / (camp + ".zip")));
        x.expect_token_hidden();
    }
}

TEST(ModHosting, AChainKeepsItsOwnCampaignWhenTheCurrentOneChanges) {
    Exchange x(true, true);
    ASSERT_TRUE(x.logged_in());
    const std::string first = x.campaign();
    // The job runs over the following frames and makes its new campaign the current one, which is
    // what the wait below looks for.
    start_level_job(x.g(), leveleditor_new_campaign(x.g(), false));
    x.until([&] { return x.campaign() != first; });
    const std::string second = x.campaign();
    ASSERT_NE(first, second);
    x.gl().currentCampaign = first;
    start_campaign_upload(x.g());
    // One frame lets the chain get going with the first campaign before the current one is
    // switched.
    x.frame();
    x.gl().currentCampaign = second;  // switched while the chain runs
    ASSERT_TRUE(x.idle());
    EXPECT_EQ(x.record(first)->uploadId, 77);
    EXPECT_EQ(x.record(second)->uploadId, -1);
    auto add = x.svc.requests_to("POST", "/v1/games/962/mods");
    ASSERT_FALSE(add.empty());
    EXPECT_EQ(add[0].fields["name"], first);
}

// A download of the newest mod: F7, the question naming it, yes.
void download(Exchange& x) {
    x.press(118);
    x.close_messages();
    // A listing that fails ends the chain without a question, so either outcome ends the wait. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(x.until([&] { return x.dialog_open() || x.m()->chains.empty(); }));
    // Only a question is agreed to; a failure message is left open.
    if (x.dialog_open() && x.m()->dialogs.front().kind == mod_service_manager::Dialog::Kind::question) x.answer(true);
    x.until([&] { return x.m()->chains.empty(); });
}

TEST(ModHosting, DownloadsOnlyACheckedCampaignUnderACheckedId) {
    struct Case {
        std::string what, id, name, url, archive;
        // The status of the listing reply only. The archive has its own failure case, with a path
        // the service doesn't know.
        int status = 200;
        // A star means the download is accepted, but under a valid folder name other than the one
        // the service gave.
        std::string expected_folder;  // empty: refused
        std::string failure_key;
    };
    const std::string good = good_zip();
    const std::string zip_url = "/files/camp.zip";
    // Odd names are accepted under another folder name, while bad addresses and archives are
    // refused outright. Two archives lie about sizes in opposite ways: 4000 bytes declared as
    // 0x80000000, which is 2,147,483,648, and 80 << 20, which is 83,886,080 zeros, declared as
    // 1000. A check of the declared size alone would pass the second.
    std::vector<Case> cases = {
        {"success", "41", "Zq7Kx2Lm9Np4Rt6V", zip_url, good, 200, "Zq7Kx2Lm9Np4Rt6V", ""},
        {"name ../x", "41", "../x", zip_url, good, 200, "*", ""},
        {"name a/b", "41", "a/b", zip_url, good, 200, "*", ""},
        {"name a\\b", "41", "a\\b", zip_url, good, 200, "*", ""},
        {"empty name", "41", "", zip_url, good, 200, "*", ""},
        {"name .", "41", ".", zip_url, good, 200, "*", ""},
        {"long name", "41", std::string(200, 'a'), zip_url, good, 200, "*", ""},
        {"local name", "41", "@local", zip_url, good, 200, "*", ""},
        {"no id", "", "Abc", zip_url, good, 200, "", "modhosting_download_no_file"},
        {"file url", "41", "Abc", "file:///etc/passwd", good, 200, "", "modhosting_download_bad_url"},
        {"other host http", "41", "Abc", "http://example.com/c.zip", good, 200, "", "modhosting_download_bad_url"},
        {"../evil", "41", "Abc", zip_url, make_zip({{"../evil.lvl", "x"}}), 200, "", "modhosting_download_bad_archive"},
        {"absolute", "41", "Abc", zip_url, make_zip({{"/tmp/evil.lvl", "x"}}), 200, "", "modhosting_download_bad_archive"},
        {"link", "41", "Abc", zip_url,
         make_zip({{"_CampaignInfo.nlkvp", record_text("L", {"lvlA"})}, {"lvlA.lvl", "/etc/passwd"}}, true), 200, "",
         "modhosting_download_bad_archive"},
        {"folder", "41", "Abc", zip_url,
         make_zip({{"_CampaignInfo.nlkvp", record_text("L", {"lvlA"})}, {"lvlA.lvl", level_text()}, {"sub/", ""}}), 200, "",
         "modhosting_download_bad_archive"},
        {"2 GB entry", "41", "Abc", zip_url, with_declared_size(make_zip({{"big.lvl", std::string(4000, 'x')}}), 0x80000000u), 200,
         "", "modhosting_download_bad_archive"},
        {"bomb", "41", "Abc", zip_url, with_declared_size(make_zip({{"bomb.lvl", std::string(80u << 20, '\0')}}), 1000), 200, "",
         "modhosting_download_bad_archive"},
        {"no record", "41", "Abc", zip_url, make_zip({{"lvlA.lvl", level_text()}}), 200, "", "modhosting_download_bad_record"},
        {"bad level", "41", "Abc", zip_url,
         make_zip({{"_CampaignInfo.nlkvp", record_text("L", {"lvlA"})}, {"lvlA.lvl", "garbage\n"}}), 200, "",
         "modhosting_download_bad_level"},
        {"missing level", "41", "Abc", zip_url, make_zip({{"_CampaignInfo.nlkvp", record_text("L", {"lvlA"})}}), 200, "",
         "modhosting_download_bad_level"},
        {"500 at listing", "41", "Abc", zip_url, good, 500, "", "modhosting_download_failed"},
        {"404 at file", "41", "Abc", "/files/missing.zip", good, 200, "", "modhosting_download_failed"},
    };
    for (Case& c : cases) {
        Exchange x;
        x.answer(false);  // no login: downloads need none
        // The name of a local campaign is known only once the game has started, so it is filled in
        // here. The download must not take over that campaign's folder.
        if (c.name == "@local") c.name = x.campaign();
        const std::string url = c.url.rfind("/", 0) == 0 ? x.svc.server.url(c.url) : c.url;
        x.svc.listing = c.id.empty() ? "{\"data\":[{\"name\":\"Abc\",\"modfile\":{\"download\":{\"binary_url\":\"" + url + "\"}}}]}"
                                     : mods_list(c.id, c.name, url);
        x.svc.archive = c.archive;
        if (c.status != 200) x.svc.set("GET /v1/games/962/mods", {c.status, "{}"});
        // Taken after the start and the closed login offer, so whatever those wrote counts as
        // already there.
        const auto before = snapshot(x.user);
        const size_t listed = x.gl().campaignList.campaigns.size();
        download(x);
        EXPECT_EQ(x.gl().currentlyDownloadingCampaigns, 0) << c.what;
        const auto after = snapshot(x.user);
        if (c.expected_folder.empty()) {
            EXPECT_EQ(before, after) << c.what << ": the user folder is as it was";
            EXPECT_TRUE(x.shown(c.failure_key)) << c.what;
            EXPECT_EQ(x.gl().campaignList.campaigns.size(), listed);
            continue;
        }
        ASSERT_EQ(x.gl().campaignList.campaigns.size(), listed + 1) << c.what;
        const std::string id = x.gl().campaignList.campaigns.back();
        EXPECT_TRUE(valid_storage_name(id)) << c.what;
        if (c.expected_folder != "*") EXPECT_EQ(id, c.expected_folder);
        else EXPECT_NE(id, c.name) << c.what;
        EXPECT_TRUE(x.shown("modhosting_download_complete")) << c.what;
        // Only the new folder and the list changed; the dropped file never arrived.
        for (const auto& [path, bytes] : after) {
            // Entries that are the same as before are skipped. What is new or changed must belong
            // to the new campaign or be the campaign list.
            if (before.count(path) && before.at(path) == bytes) continue;
            const bool in_new = path.rfind("modData/" + id, 0) == 0;
            EXPECT_TRUE(in_new || path == "modData/_CampaignList.nlkvp") << c.what << ": " << path;
        }
        // The loop above can't see files that have vanished, so the old entries are looked up in
        // the new snapshot as well.
        for (const auto& [path, bytes] : before) EXPECT_TRUE(after.count(path)) << c.what << ": " << path << " went";
        EXPECT_FALSE(after.count("modData/" + id + "/notes.txt"));
        EXPECT_TRUE(after.count("modData/" + id + "/lvlA.lvl"));
        ASSERT_NE(x.record(id), nullptr);
        EXPECT_EQ(x.record(id)->uploadId, 41);
        EXPECT_EQ(x.record(id)->campName, "Shared Caves");
        KvReadResult onfile = nlkvp_read_file(x.g().files(), campaign_info_path(id));
        ASSERT_TRUE(onfile.ok);
        EXPECT_EQ(campaign_from_kv(onfile.record)->uploadId, 41) << "the record is saved with its mod id";
        // The new campaign is one the editor opens and plays.
        if (c.what == "success") {
            x.gl().currentCampaign = id;
            x.gl().campaignLevelIndex = 0;
            LevelLoadOutcome load = leveleditor_load_level_now(x.g(), id, 0);
            EXPECT_TRUE(load.file_found && load.parsed) << load.error;
            ASSERT_NE(leveleditor_play_current_level(x.g(), false), nullptr);
            EXPECT_TRUE(x.until([&] { return x.g().room_name() == "level_editor_play_mode"; })) << "the downloaded level plays";
        }
    }
}

// The waiting box goes by itself when the listing answers, so the question (or the failure) is what
// the player meets, not a box that has to be closed first.
TEST(ModHosting, TheLookingBoxGivesWayToTheAnswer) {
    for (const int status : {200, 500}) {
        Exchange x;
        // The login offer has to be closed first, or it would be the front dialog in the checks
        // below.
        x.answer(false);
        x.svc.listing = mods_list("41", "Abc", x.svc.server.url("/files/camp.zip"));
        if (status != 200) x.svc.set("GET /v1/games/962/mods", {status, "{}"});
        x.press(118);
        EXPECT_TRUE(x.shown("modhosting_download_looking"));  // shown at once (the reply may already be in)
        ASSERT_TRUE(x.until([&] { return x.m()->requests.empty(); })) << status;
        // One more frame after the last reply, so that the dialogs are looked at in their settled
        // state.
        x.frame();
        ASSERT_TRUE(x.dialog_open()) << status;
        for (const auto& d : x.m()->dialogs) EXPECT_NE(d.text, x.loca_text_of("modhosting_download_looking")) << status;
        const auto& front = x.m()->dialogs.front();
        if (status == 200) {
            EXPECT_EQ(front.kind, mod_service_manager::Dialog::Kind::question);
            EXPECT_NE(front.text.find("Abc"), std::string::npos);
        } else {
            EXPECT_EQ(front.kind, mod_service_manager::Dialog::Kind::message);
            EXPECT_TRUE(x.shown("modhosting_download_failed"));
        }
    }
}

TEST(ModHosting, AStalledOrCutDownloadLeavesNothingAndTheGameRuns) {
    for (const auto mode : {StandinReply::Mode::stall, StandinReply::Mode::reset}) {
        Exchange x;
        x.answer(false);
        x.svc.set("GET /files/camp.zip", {200, std::string(5000, 'P'), "application/zip", mode});
        const auto before = snapshot(x.user);
        x.press(118);
        x.close_messages();
        ASSERT_TRUE(x.until_dialog());
        x.answer(true);
        EXPECT_EQ(x.gl().currentlyDownloadingCampaigns, 1) << "the running download counts";
        const int64_t started = x.g().frame_number();
        ASSERT_TRUE(x.until([&] { return x.m()->chains.empty(); }));
        // Only the stall lasts long enough to count frames, as a reset may end the download almost
        // at once. The timeout is 1500 ms and the pause 2 ms, so hundreds of frames can fit, while
        // a download that blocked the game would allow hardly any.
        if (mode == StandinReply::Mode::stall) {
            EXPECT_GT(x.g().frame_number() - started, 20) << "frames went on meanwhile";
        }
        EXPECT_EQ(x.gl().currentlyDownloadingCampaigns, 0);
        EXPECT_TRUE(x.shown("modhosting_download_failed"));
        EXPECT_EQ(before, snapshot(x.user)) << "no partial file";
    }
}

TEST(ModHosting, TheEditorRoomMakesOneManagerThatOutlivesRooms) {
    Exchange x;
    // Left over from a run that ended mid-chain: gone at the next start, the campaigns untouched.
    spit(fs::path(x.user) / "modData" / ".staging-1" / "lvlA.lvl", "half");
    spit(fs::path(x.user) / "modData" / ".staging-1.zip", "half");
    // A copy, because the restart destroys the game that owns this list.
    const auto campaigns = x.gl().campaignList.campaigns;
    x.start();
    EXPECT_FALSE(fs::exists(fs::path(x.user) / "modData" / ".staging-1"));
    EXPECT_FALSE(fs::exists(fs::path(x.user) / "modData" / ".staging-1.zip"));
    EXPECT_EQ(x.gl().campaignList.campaigns, campaigns);
    ASSERT_NE(x.m(), nullptr);
    x.answer(false);
    // The pointer is taken after the restart, and no other restart follows, so comparing it later
    // is meaningful.
    mod_service_manager* first = x.m();
    EXPECT_TRUE(first->persistent);
    // A second one made by hand goes at once.
    x.g().create_depth<mod_service_manager>(0, 0, 0);
    x.g().commit();
    EXPECT_EQ(x.g().count(x.g().kinds.id_of<mod_service_manager>()), 1);
    x.g().goto_room(start_room_name());
    x.frame();
    x.frame();
    EXPECT_EQ(x.m(), first) << "kept across rooms";
    x.press(118);  // no download outside the editor and the hub
    for (int i = 0; i < 10; ++i) x.frame();
    // Any listing request would contain this part, so an empty result means that the key did
    // nothing in this room.
    EXPECT_TRUE(x.svc.requests_to("GET", "/mods").empty());
    x.g().goto_room("level_editor");
    x.frame();
    x.frame();
    EXPECT_EQ(x.m(), first);
    x.press(118);
    // The same key works again back in the editor, which shows that the silence before came from
    // the room and not from a dead key.
    EXPECT_TRUE(x.until([&] { return !x.svc.requests_to("GET", "/v1/games/962/mods").empty(); }));
    EXPECT_TRUE(mod_hosting_room("the_elevator"));
}

// In the hub the dialog's keys are the cabin's too (Enter, Space and Y also jump): answering one
// neither rides the cabin up nor, at the first floor, out of the shaft.
TEST(ModHosting, AnsweringADialogInTheElevatorDoesNotRideTheCabin) {
    Exchange x;
    x.answer(false);  // the login offer of the editor room
    x.g().goto_room("the_elevator");
    for (int i = 0; i < 30; ++i) x.frame();
    ASSERT_EQ(x.g().room_name(), "the_elevator");
    const auto* e = static_cast<const Instance*>(x.g().first(x.g().kinds.find("elevator")));
    ASSERT_NE(e, nullptr);
    x.press(118);  // F7: the newest campaign is asked for, and a message box shows meanwhile
    ASSERT_TRUE(x.until_dialog());
    for (int key : {int(vkey::enter), int(vkey::space)}) {
        // Enter may already have closed the last dialog. Space is then not sent, since with no
        // dialog open it would be an ordinary jump and could start the ride.
        if (!x.dialog_open()) break;
        x.press(key);
    }
    // Leaving the shaft takes time, so the room is checked only after 120 frames, when a ride
    // started by one of the keys would have had time to show.
    for (int i = 0; i < 120; ++i) x.frame();
    EXPECT_EQ(x.g().room_name(), "the_elevator") << "a key that closed a dialog left the shaft";
}

}  // namespace
}  // namespace vk::test
