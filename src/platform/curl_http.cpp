/*
 * Runs HTTP requests side by side on one thread through a libcurl multi handle. send() checks a
 * request, gives it an id and hands it to curl; poll() then moves all transfers forward and
 * collects the replies, so nothing progresses unless it is called. Data arrives through a callback
 * that fills either a string or a download file. A redirect is treated as a finished transfer that
 * is started again at the new address under the same id. Requests refused early also get an id,
 * and their error comes out of the next poll().
 */
#include "platform/curl_http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "runtime/files.hpp"

namespace vk {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int max_redirects = 10;

// A line break inside a name or value would begin a new header line. The explicit length of 3 is
// needed to get the zero byte into the search set, as a plain literal would end there.
bool header_text_ok(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

bool method_ok(const std::string& m) {
    if (m.empty() || m.size() > 16) return false;
    for (char c : m)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

}  // namespace

// One request over all its redirects. curl keeps raw pointers to this object, its error buffer and
// its request body, so it must not move while a handle exists; the map therefore holds it by
// unique_ptr.
struct CurlTransfer {
    int id = 0;
    HttpRequest req;
    std::string url, method;
    bool send_body = true;  // false once a redirect turned the request into a GET
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    std::string body;
    // Set only for downloads. on_data() writes to it when present and otherwise appends to body.
    std::unique_ptr<AtomicFile> file;
    int64_t received = 0;
    bool too_big = false, write_failed = false;
    int redirects = 0;
    // A fixed point in time and not a duration, so redirects share one time limit.
    SteadyClock::time_point deadline;
    bool has_deadline = false;
    char errbuf[CURL_ERROR_SIZE] = {};
};

struct CurlHttp::Impl {
    CURLM* multi = nullptr;
    bool global_init = false;
    int next_id = 1;
    std::map<int, std::unique_ptr<CurlTransfer>> live;
    std::vector<HttpReply> ready;

    // Handles are taken out of the multi handle before it is cleaned up, and curl's global state
    // goes last.
    ~Impl() {
        for (auto& [id, t] : live) stop(*t);
        live.clear();
        if (multi) curl_multi_cleanup(multi);
        if (global_init) curl_global_cleanup();
    }

    // Sets curl up on the first request that passes the checks. After a failure the next send()
    // tries again, without repeating a global init that worked.
    bool ensure_multi() {
        if (multi) return true;
        if (!global_init) {
            if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
            global_init = true;
        }
        multi = curl_multi_init();
        return multi != nullptr;
    }

    void refuse(int id, std::string why) {
        HttpReply r;
        r.id = id;
        r.error = std::move(why);
        ready.push_back(std::move(r));
    }

    // Returning fewer bytes than given makes curl end the transfer with a write error; the flags
    // tell finish() the real cause. With max_bytes 1000 and 900 received, a block of 200 is
    // refused whole, since 1100 is over the limit. A negative max_bytes means no limit.
    static size_t on_data(char* p, size_t size, size_t n, void* user) {
        auto* t = static_cast<CurlTransfer*>(user);
        size_t bytes = size * n;
        if (t->req.max_bytes >= 0 && t->received + static_cast<int64_t>(bytes) > t->req.max_bytes) {
            t->too_big = true;
            return 0;  // aborts the transfer
        }
        t->received += static_cast<int64_t>(bytes);
        if (t->file) {
            if (!t->file->write(p, bytes)) {
                t->write_failed = true;
                return 0;
            }
        } else {
            t->body.append(p, bytes);
        }
        return bytes;
    }

    // Makes the easy handle for the transfer's current address and adds it; false with the error
    // in err when that fails.
    bool start(CurlTransfer& t, std::string& err) {
        // After a redirect this drops what the previous hop sent, so its page neither ends up in
        // the reply nor counts towards the limit.
        t.body.clear();
        t.received = 0;
        if (!t.req.download_path.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(t.req.download_path).parent_path(), ec);
            t.file = std::make_unique<AtomicFile>(t.req.download_path);
            if (!t.file->open()) {
                err = t.file->error();
                return false;
            }
        }
        t.easy = curl_easy_init();
        if (!t.easy) {
            err = "cannot start a transfer";
            return false;
        }
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are checked and followed in finish(), so each hop passes http_url_allowed.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Loopback requests never go through a proxy from the environment.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "varnok");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::on_data);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        // Lets curl give up as soon as the server announces too large a size; on_data() still
        // counts what really arrives.
        if (t.req.max_bytes >= 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.req.max_bytes));
        if (t.has_deadline) {
            // Only the time left is granted: with a 5000 ms limit and 1200 ms spent on an earlier
            // hop, this one gets 3800. The minimum of 1 is needed because curl reads 0 as no
            // timeout.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - SteadyClock::now()).count();
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, left)));
        }
        // No "Expect: 100-continue" wait before a body.
        t.headers = curl_slist_append(t.headers, "Expect:");
        for (const auto& [k, v] : t.req.headers) t.headers = curl_slist_append(t.headers, (k + ": " + v).c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

        bool post_like = t.send_body && (t.method != "GET" && t.method != "HEAD");
        if (t.method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (!post_like) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (!t.req.form.empty()) {
            t.mime = curl_mime_init(e);
            for (const auto& part : t.req.form) {
                curl_mimepart* mp = curl_mime_addpart(t.mime);
                curl_mime_name(mp, part.name.c_str());
                if (part.is_file) {
                    if (curl_mime_filedata(mp, part.value.c_str()) != CURLE_OK) {
                        err = "cannot read the file of form part " + part.name;
                        return false;
                    }
                } else {
                    curl_mime_data(mp, part.value.data(), part.value.size());
                }
                if (!part.filename.empty()) curl_mime_filename(mp, part.filename.c_str());
                if (!part.content_type.empty()) curl_mime_type(mp, part.content_type.c_str());
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
            // A form makes curl send POST, so another method has to replace the word in the
            // request.
            if (t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        } else {
            if (t.method == "POST" || !t.req.body.empty() || t.method == "PUT") {
                // The explicit size allows zero bytes in the body. curl does not copy the data,
                // which is why it points into the transfer's own request. An empty POST or PUT
                // still sends a length of 0, while other methods without a body send none.
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.req.body.size()));
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.req.body.data());
            }
            if (t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            err = "cannot start a transfer";
            return false;
        }
        return true;
    }

    // Takes the easy handle out and frees it; a download's temporary is removed unless committed.
    void stop(CurlTransfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.mime) {
            curl_mime_free(t.mime);
            t.mime = nullptr;
        }
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
        if (t.file) {
            t.file->abort();
            t.file.reset();
        }
    }

    // Turns a completed transfer into one reply in out, or restarts it for a redirect and adds
    // none.
    void finish(CurlTransfer& t, CURLcode code, std::vector<HttpReply>& out) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        HttpReply r;
        r.id = t.id;
        if (code == CURLE_OK && status >= 300 && status < 400) {
            char* location = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
            if (location) {
                // The string belongs to the easy handle, so it is copied before stop() frees that
                // handle.
                std::string next = location;
                // The tenth redirect is still followed and the eleventh is refused.
                if (++t.redirects > max_redirects) {
                    r.error = "too many redirects";
                } else if (!http_url_allowed(next)) {
                    r.error = "redirected to an address that is not allowed";
                } else {
                    // 303 always, and 301/302 after a POST, continue as GET, as browsers do.
                    if (status == 303 || ((status == 301 || status == 302) && t.method == "POST")) {
                        t.method = "GET";
                        t.send_body = false;
                    }
                    stop(t);
                    t.url = std::move(next);
                    std::string err;
                    // The new handle is running, so the reply comes from a later finish(). On
                    // failure the code below cleans up the half-made transfer and reports the
                    // error.
                    if (start(t, err)) return;
                    r.error = err;
                }
                stop(t);
                out.push_back(std::move(r));
                return;
            }
        }
        // Both flags are tested before the general case, because curl itself only reports a write
        // error for them.
        if (t.too_big || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply larger than " + std::to_string(t.req.max_bytes) + " bytes";
        } else if (t.write_failed) {
            r.error = "cannot save the download: " + (t.file ? t.file->error() : std::string());
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = "timed out after " + std::to_string(t.req.timeout_ms) + " ms";
        } else if (code != CURLE_OK) {
            r.error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(code);
        } else {
            r.status = static_cast<int>(status);
            r.body = std::move(t.body);
            // The file is put in place only for a reply that is ok(); for any other, stop()
            // discards what was written.
            if (t.file && r.ok()) {
                if (t.file->commit()) {
                    r.saved_path = t.req.download_path;
                } else {
                    r.status = 0;
                    r.error = "cannot save the download: " + t.file->error();
                }
            }
        }
        stop(t);
        out.push_back(std::move(r));
    }
};

CurlHttp::CurlHttp() : impl_(std::make_unique<Impl>()) {}

CurlHttp::~CurlHttp() = default;

// Always returns a new id, even for a refused request, so the caller learns of every failure in
// the same way, through poll().
int CurlHttp::send(const HttpRequest& r) {
    Impl& m = *impl_;
    int id = m.next_id++;
    if (!http_url_allowed(r.url)) {
        // The address is left out of the message: it may carry a key in its query.
        m.refuse(id, "address not allowed");
        return id;
    }
    if (!method_ok(r.method)) {
        m.refuse(id, "bad method");
        return id;
    }
    for (const auto& [k, v] : r.headers)
        if (k.empty() || k.find(':') != std::string::npos || !header_text_ok(k) || !header_text_ok(v)) {
            m.refuse(id, "bad header");
            return id;
        }
    if (!m.ensure_multi()) {
        m.refuse(id, "HTTP is not available");
        return id;
    }
    auto t = std::make_unique<CurlTransfer>();
    t->id = id;
    t->req = r;
    t->url = r.url;
    t->method = r.method;
    if (r.timeout_ms > 0) {
        t->has_deadline = true;
        t->deadline = SteadyClock::now() + std::chrono::milliseconds(r.timeout_ms);
    }
    std::string err;
    // start() may fail with the handle, headers or file already made, and stop() frees whichever
    // exist.
    if (!m.start(*t, err)) {
        m.stop(*t);
        m.refuse(id, err);
        return id;
    }
    m.live.emplace(id, std::move(t));
    return id;
}

void CurlHttp::poll(std::vector<HttpReply>& replies) {
    Impl& m = *impl_;
    for (auto& r : m.ready) replies.push_back(std::move(r));
    m.ready.clear();
    if (!m.multi || m.live.empty()) return;
    int running = 0;
    curl_multi_perform(m.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Both values are read out before finish(), because removing the handle from the multi
        // handle makes msg invalid.
        CURLcode code = msg->data.result;
        CurlTransfer* t = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        int id = t->id;
        m.finish(*t, code, replies);
        // A redirect restarts the transfer with a new handle; otherwise it is done.
        if (!t->easy) m.live.erase(id);
    }
}

// Drops the transfer or its waiting refusal, so no reply with this id follows. An unknown id does
// nothing.
void CurlHttp::cancel(int id) {
    Impl& m = *impl_;
    std::erase_if(m.ready, [id](const HttpReply& r) { return r.id == id; });
    auto it = m.live.find(id);
    if (it == m.live.end()) return;
    m.stop(*it->second);
    m.live.erase(it);
}

// Refusals not yet collected count too, so a caller that polls until this is 0 receives them as
// well.
int CurlHttp::in_flight() const { return static_cast<int>(impl_->live.size() + impl_->ready.size()); }

std::shared_ptr<HttpClient> make_curl_http() { return std::make_shared<CurlHttp>(); }

}  // namespace vk
