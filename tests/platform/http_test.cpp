/*
 * Tests the HTTP client from its URL rule up to replies delivered through the running game. A
 * small server on the loopback address answers fixed paths, so the client works over real sockets.
 * Sending gives back an id at once and the reply comes out of a later poll, so tests can hand that
 * id to a helper that polls until its reply arrives and keeps the others. Each server is told how
 * many connections to take before it stops accepting. The last test runs game frames in place of
 * the helper and checks which instance receives a reply.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "harness.hpp"
#include "platform/curl_http.hpp"

namespace vk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A small HTTP server on 127.0.0.1 for the tests: it answers at most max_connections requests
// (one per connection), each on its own thread, and stops then or when it goes, whichever comes
// first. Paths:
//   /hello            200 "hello world"
//   /echo             200 "METHOD\nX-Test header\nbody"
//   /slow             no answer; waits until the client gives up
//   /big, /big-stream 200 with 100000 bytes, with and without a Content-Length
//   /file             200 with 3000 patterned bytes
//   /missing          404
//   /to-hello         302 to /hello;   /to-outside  302 to an address that is not allowed
class TestServer {
public:
    // When a socket call fails, port_ stays 0 and no thread starts, which a test can check through
    // port(). The thread is started last because run() reads fd_ and max_ without a lock, so both
    // must be settled by then.
    explicit TestServer(int max_connections) : max_(max_connections) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so test runs side by side do not collide.
        // getsockname below reads back which one it was.
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // The order matters: stop_ ends run() and its workers early, the join waits for them, and only
    // then may fd_ be closed, since run() polls it until it returns. joinable() is false when the
    // constructor gave up.
    ~TestServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int served() const { return served_; }

private:
    // Joins its workers before it returns, so once thread_ has been joined nothing uses this
    // object or its sockets any more. The 20 second deadline ends accepting even if a test never
    // sends all the requests it announced.
    void run() {
        std::vector<std::thread> workers;
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!stop_ && served_ < max_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit brings the loop back to its stop and deadline checks even when
            // nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            // Counts accepted connections, not finished replies: it goes up before the worker has
            // read anything.
            ++served_;
            // c is captured by value because it is gone when this turn of the loop ends. The
            // worker closes it after serve() returns, so the early returns in serve() need no
            // cleanup of their own.
            workers.emplace_back([this, c] {
                serve(c);
                ::close(c);
            });
        }
        for (auto& w : workers) w.join();
    }

    // Waits for readable data, the client's close or the server's stop, up to ms.
    bool wait_readable(int c, int ms) {
        // Waits in slices of 10 ms so that a stop is noticed within about one slice; a wait of
        // 5000 ms is up to 500 of them. After a close by the client the next recv returns 0, which
        // callers take as the end.
        for (int waited = 0; waited < ms && !stop_; waited += 10) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) return true;
        }
        return false;
    }

    // send may accept only part of the data, so off moves on by what was taken. MSG_NOSIGNAL turns
    // a client that hangs up midway, as the size limit tests provoke, into an error return;
    // without it SIGPIPE could end the whole test process.
    void send_all(int c, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
    }

    // name must be given in lower case, since only the head is lowered for the search. The value
    // is cut from the untouched head and keeps its case. The line break in front of the key ties a
    // match to the start of a header line, and a missing header gives an empty string.
    static std::string header_value(const std::string& head, const std::string& name) {
        std::string lower_head = head;
        for (char& ch : lower_head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        std::string key = "\r\n" + name + ":";
        size_t at = lower_head.find(key);
        if (at == std::string::npos) return "";
        size_t start = at + key.size();
        size_t end = head.find("\r\n", start);
        // The head comes without its closing blank line, so for the last header end is npos. The
        // difference is then still larger than what remains, and substr takes the rest.
        std::string v = head.substr(start, end - start);
        while (!v.empty() && v.front() == ' ') v.erase(v.begin());
        return v;
    }

    // extra holds whole header lines, each with its own line break. With length false, only the
    // closing of the connection tells the client that the body is over.
    void reply(int c, const std::string& status, const std::string& body, const std::string& extra = "",
               bool length = true) {
        std::string head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extra;
        if (length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        send_all(c, head + "\r\n" + body);
    }

    // Handles one request and leaves the closing to the caller. Five seconds of silence, a hang-up
    // or a server stop during reading ends it without an answer.
    void serve(int c) {
        std::string in;
        char buf[4096];
        size_t head_end;
        // One recv may bring part of the head, or the head and the start of the body, so bytes
        // pile up until the blank line shows. The size is checked before each read, so the buffer
        // can grow to 65536 + 4096 = 69632 bytes at most.
        while ((head_end = in.find("\r\n\r\n")) == std::string::npos) {
            if (in.size() > 65536 || !wait_readable(c, 5000)) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<size_t>(n));
        }
        std::string head = in.substr(0, head_end);
        // Without a Content-Length the text is empty and atol gives 0, so a plain GET is answered
        // without waiting for a body.
        size_t want = static_cast<size_t>(std::atol(header_value(head, "content-length").c_str()));
        std::string body = in.substr(head_end + 4);
        while (body.size() < want) {
            if (!wait_readable(c, 5000)) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            body.append(buf, static_cast<size_t>(n));
        }
        // For "GET /hello HTTP/1.1" the first space is at 3, so the method is 3 characters long
        // and p0 is 4. The next space is at 10, which leaves 6 characters, "/hello".
        std::string method = head.substr(0, head.find(' '));
        size_t p0 = head.find(' ') + 1;
        std::string path = head.substr(p0, head.find(' ', p0) - p0);

        if (path == "/hello") {
            reply(c, "200 OK", "hello world");
        } else if (path == "/echo") {
            reply(c, "200 OK", method + "\n" + header_value(head, "x-test") + "\n" + body);
        } else if (path == "/slow") {
            // Holds the request until the client closes the connection.
            while (wait_readable(c, 5000) && ::recv(c, buf, sizeof buf, 0) > 0) {
            }
        } else if (path == "/big") {
            reply(c, "200 OK", std::string(100000, 'b'));
        } else if (path == "/big-stream") {
            // Here the client can only learn the size as the bytes arrive, while /big announces
            // 100000 up front.
            reply(c, "200 OK", std::string(100000, 'b'), "", false);
        } else if (path == "/file") {
            std::string data;
            // The alphabet repeats every 26 bytes: byte 25 is 'z', byte 26 is 'a' again and the
            // last one, 2999, is 'j'.
            for (int i = 0; i < 3000; ++i) data += static_cast<char>('a' + i % 26);
            reply(c, "200 OK", data);
        } else if (path == "/to-hello") {
            reply(c, "302 Found", "", "Location: /hello\r\n");
        } else if (path == "/to-outside") {
            // The host of this address is example.com; the loopback address before the @ is only a
            // user name.
            reply(c, "302 Found", "", "Location: http://127.0.0.1@example.com/\r\n");
        } else {
            reply(c, "404 Not Found", "no such thing");
        }
    }

    int fd_ = -1, port_ = 0, max_;
    // Set by the destructor and read by run() and the workers, hence atomic. served_ likewise is
    // read by tests while run() may still be counting.
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

// Polls until the reply of id comes (or about 15 seconds pass); replies of other requests that
// come meanwhile are kept for their own wait.
struct Replies {
    HttpClient& http;
    std::map<int, HttpReply> early;

    // Takes the reply out of early, so an id can be waited for once; a second wait would run into
    // the time limit. Running out of time records a failure and returns a default reply, so the
    // test goes on to its own checks.
    HttpReply wait(int id) {
        auto until = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < until) {
            if (auto it = early.find(id); it != early.end()) {
                HttpReply r = it->second;
                early.erase(it);
                return r;
            }
            std::vector<HttpReply> got;
            http.poll(got);
            // The wanted reply goes through the map too and is picked up on the next turn, so
            // nothing that came in the same batch is lost.
            for (auto& r : got) early[r.id] = r;
            if (got.empty()) std::this_thread::sleep_for(2ms);
        }
        ADD_FAILURE() << "no reply for request " << id;
        return {};
    }
};

HttpRequest get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

TEST(HttpUrl, OnlySecureOrLoopback) {
    struct Case {
        // A std::string because one case holds a zero byte; its explicit length of 27 keeps the
        // text after the zero.
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.com/x", true},
        {"HTTPS://api.test.example:443/v1/games?api_key=1", true},
        {"https://[2001:db8::1]/", true},
        {"https://10.0.0.1/", true},
        {"http://127.0.0.1:8080/a", true},
        {"http://127.5.6.7/", true},
        {"http://localhost/", true},
        {"http://LOCALHOST:1/x", true},
        {"http://[::1]:99/", true},
        {"http://127.0.0.1", true},
        {"http://127.0.0.1?q", true},
        {"", false},
        {"example.com", false},
        {"http://example.com/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://127.0.0.1@evil.com/", false},
        {"http://evil.com@127.0.0.1/", false},
        {"https://user:pw@example.com/", false},
        {"http://127.0.0.1\\@evil.com/", false},
        {"http://127.0.0.1 .evil.com/", false},
        {"http://127.0.0.1\t/", false},
        {"http://127.0.0.1\n/", false},
        {std::string("http://127.0.0.1\0.evil.com/", 27), false},
        {"http://127.0.0.1.evil.com/", false},
        {"http://localhost.evil.com/", false},
        {"http://[::1].evil.com/", false},
        {"http://0x7f.0.0.1/", false},
        {"http://127.1/", false},
        {"http://2130706433/", false},
        {"http://0177.0.0.1/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://127.0.0.1:99999/", false},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:/", false},
        {"http://127.0.0.1:80x/", false},
        {"https:///path", false},
        {"https://", false},
        {"https://ex%61mple.com/", false},
        {"https://exa mple.com/", false},
        {"https://ex\xc3\xa4mple.com/", false},
    };
    // PrintToString escapes control bytes, so a failing case stays readable.
    for (const auto& c : cases) EXPECT_EQ(http_url_allowed(c.url), c.ok) << testing::PrintToString(c.url);
}

// Gives each test its own temporary directory, client and reply store, so no request or early
// reply carries over from one test to the next.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir("varnok-http");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::set<std::string> entries() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }
    std::string dir;
    CurlHttp http;
    Replies replies{http};
};

// All five requests are sent before the first wait, so replies may finish in another order than
// they are waited for, and each body must still match its id.
TEST_F(HttpClientTest, GetPostPutDeleteAndHeaders) {
    TestServer server(5);
    ASSERT_NE(server.port(), 0);
    int a = http.send(get(server.url("/hello")));
    HttpRequest post = get(server.url("/echo"));
    post.method = "POST";
    // The explicit length of 19 counts the zero byte; without it the string would stop after
    // "payload".
    post.body = std::string("payload\0with a zero", 19);
    post.headers = {{"X-Test", "header value"}, {"Content-Type", "application/octet-stream"}};
    int b = http.send(post);
    // The copy keeps the headers, so the PUT echo repeats the X-Test value as well.
    HttpRequest put = post;
    put.method = "PUT";
    put.body = "put body";
    int c = http.send(put);
    HttpRequest del = get(server.url("/echo"));
    del.method = "DELETE";
    int d = http.send(del);
    int e = http.send(get(server.url("/missing")));
    EXPECT_EQ(std::set<int>({a, b, c, d, e}).size(), 5u);

    HttpReply ra = replies.wait(a);
    EXPECT_TRUE(ra.ok()) << ra.error;
    EXPECT_EQ(ra.status, 200);
    EXPECT_EQ(ra.body, "hello world");
    EXPECT_EQ(replies.wait(b).body, "POST\nheader value\n" + post.body);
    EXPECT_EQ(replies.wait(c).body, "PUT\nheader value\nput body");
    // No X-Test header and no body, so both lines after the method are empty.
    EXPECT_EQ(replies.wait(d).body, "DELETE\n\n");
    // A 404 is a complete answer: it has its status and body, and only ok() is false. Requests
    // that fail on the way have status 0 instead.
    HttpReply re = replies.wait(e);
    EXPECT_EQ(re.status, 404);
    EXPECT_FALSE(re.ok());
    EXPECT_EQ(re.body, "no such thing");
    EXPECT_EQ(http.in_flight(), 0);
}

TEST_F(HttpClientTest, MultipartFormWithAFile) {
    TestServer server(1);
    std::ofstream(dir + "/Thumbnail.png", std::ios::binary) << "PNGDATA\x01\x02";
    HttpRequest r = get(server.url("/echo"));
    r.method = "POST";
    // When the last field is true, the second one is a path and the file's content is sent;
    // otherwise it is the value itself.
    r.form = {{"name", "Ab12Cd34Ef56Gh78", "", "", false},
              {"summary", "a campaign", "", "text/plain", false},
              {"logo", dir + "/Thumbnail.png", "logo.png", "image/png", true}};
    HttpReply rep = replies.wait(http.send(r));
    ASSERT_TRUE(rep.ok()) << rep.error;
    // The echoed body also holds the boundary lines the client chose, so the test looks for the
    // pieces and not for one exact text.
    for (const char* want : {"name=\"name\"", "Ab12Cd34Ef56Gh78", "name=\"summary\"", "a campaign", "text/plain",
                             "name=\"logo\"", "filename=\"logo.png\"", "image/png", "PNGDATA\x01\x02"})
        EXPECT_NE(rep.body.find(want), std::string::npos) << want;

    // A form file that cannot be read is an error reply, sent nowhere.
    r.form = {{"logo", dir + "/missing.png", "", "", true}};
    HttpReply missing = replies.wait(http.send(r));
    EXPECT_FALSE(missing.error.empty());
    EXPECT_EQ(server.served(), 1);
}

TEST_F(HttpClientTest, TimeoutAndSizeLimit) {
    TestServer server(3);
    HttpRequest slow = get(server.url("/slow"));
    // Far below the 5 seconds the server holds /slow, so it is the client's own limit that ends
    // this request.
    slow.timeout_ms = 200;
    HttpRequest big = get(server.url("/big"));
    big.max_bytes = 1000;
    HttpRequest stream = get(server.url("/big-stream"));
    stream.max_bytes = 1000;
    int s = http.send(slow), b = http.send(big), t = http.send(stream);

    HttpReply rs = replies.wait(s);
    EXPECT_EQ(rs.status, 0);
    EXPECT_NE(rs.error.find("timed out"), std::string::npos) << rs.error;
    for (int id : {b, t}) {
        HttpReply r = replies.wait(id);
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("larger than 1000"), std::string::npos) << r.error;
        EXPECT_LE(r.body.size(), 1000u);
    }
}

TEST_F(HttpClientTest, DownloadsAreWholeOrNothing) {
    TestServer server(4);
    // The test never creates modData itself, so the first download also relies on the client to
    // make it.
    std::string path = dir + "/modData/c.zip";
    HttpRequest ok = get(server.url("/file"));
    ok.download_path = path;
    HttpReply r = replies.wait(http.send(ok));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.saved_path, path);
    EXPECT_TRUE(r.body.empty());
    std::string data = slurp(path);
    ASSERT_EQ(data.size(), 3000u);
    EXPECT_EQ(data.substr(0, 5), "abcde");

    // Failures leave the file that was there, and no partial file beside it.
    HttpRequest missing = get(server.url("/missing"));
    missing.download_path = path;
    HttpRequest big = get(server.url("/big"));
    big.download_path = path;
    big.max_bytes = 1000;
    HttpRequest stream = get(server.url("/big-stream"));
    // No other.zip exists beforehand, so this failure must leave nothing at all, while the two
    // aimed at path must leave the earlier c.zip as it was.
    stream.download_path = dir + "/modData/other.zip";
    stream.max_bytes = 1000;
    HttpReply rm = replies.wait(http.send(missing));
    EXPECT_EQ(rm.status, 404);
    EXPECT_EQ(rm.saved_path, "");
    HttpReply rb = replies.wait(http.send(big));
    EXPECT_FALSE(rb.error.empty());
    HttpReply rt = replies.wait(http.send(stream));
    EXPECT_FALSE(rt.error.empty());
    EXPECT_EQ(slurp(path), data);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir + "/modData")) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"c.zip"}));
}

TEST_F(HttpClientTest, RedirectsOnlyToAllowedAddresses) {
    // Every reply closes its connection, so /to-hello takes two connections and /to-outside one,
    // three in all.
    TestServer server(3);
    HttpReply in = replies.wait(http.send(get(server.url("/to-hello"))));
    EXPECT_EQ(in.status, 200);
    EXPECT_EQ(in.body, "hello world");
    HttpReply out = replies.wait(http.send(get(server.url("/to-outside"))));
    EXPECT_EQ(out.status, 0);
    EXPECT_NE(out.error.find("not allowed"), std::string::npos) << out.error;
    EXPECT_EQ(server.served(), 3);  // the refused hop was never asked for
}

// No server is needed, since a refusal comes from the client itself. It still gets a usable id,
// and exactly one poll must deliver it.
TEST_F(HttpClientTest, RefusedRequestsAnswerOnTheNextPoll) {
    struct Case {
        HttpRequest r;
        const char* what;
    };
    std::vector<Case> cases;
    cases.push_back({get("http://example.com/"), "plain http elsewhere"});
    cases.push_back({get("http://127.0.0.1@example.com/"), "user part"});
    // This address passes the URL rule, so the header alone has to cause the refusal; the bad
    // method below works the same way.
    HttpRequest bad_header = get("https://127.0.0.1:1/");
    bad_header.headers = {{"X-Test", "a\r\nInjected: yes"}};
    cases.push_back({bad_header, "line break in a header"});
    HttpRequest bad_method = get("https://127.0.0.1:1/");
    bad_method.method = "GET /x HTTP/1.1\r\n";
    cases.push_back({bad_method, "bad method"});
    for (const auto& c : cases) {
        int id = http.send(c.r);
        EXPECT_GE(id, 0) << c.what;
        std::vector<HttpReply> got;
        http.poll(got);
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0].id, id);
        EXPECT_EQ(got[0].status, 0);
        EXPECT_FALSE(got[0].error.empty()) << c.what;
        EXPECT_EQ(got[0].error.find("example.com"), std::string::npos) << "the address is not repeated";
    }
}

TEST_F(HttpClientTest, CancelledRequestNeverAnswers) {
    TestServer server(1);
    int id = http.send(get(server.url("/slow")));
    int refused = http.send(get("http://example.com/"));
    std::vector<HttpReply> got;
    http.poll(got);  // the refused reply goes out, the slow one is under way
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, refused);
    http.cancel(id);
    EXPECT_EQ(http.in_flight(), 0);
    // got still holds the refused reply, which would spoil the check for emptiness.
    got.clear();
    for (int i = 0; i < 20; ++i) http.poll(got);
    EXPECT_TRUE(got.empty());
}

// ---------------------------------------------------------------- replies through the game

struct HttpLog {
    std::vector<std::pair<std::string, HttpReply>> replies;
};

// Logs each reply with its tag in state kept by the game, so the log can still be read after an
// instance is gone.
class http_probe : public Instance {
public:
    std::string tag;
    void on_http(const HttpReply& reply) override { game().state<HttpLog>().replies.emplace_back(tag, reply); }
};

// Three requests go out but only one reply may be logged: b is destroyed before the first frame,
// so both its answered and its refused request must be dropped without calling on_http.
TEST(HttpThroughGame, RepliesReachTheirInstanceAndRemovedOnesAreDropped) {
    TestServer server(3);
    test::Harness h;
    Game& g = h.g();
    g.kinds.add<http_probe>("http_probe");
    RoomDef room;
    room.name = "r";
    g.add_room(room);
    g.start(0);
    auto* a = g.create_depth<http_probe>(0, 0, 0);
    auto* b = g.create_depth<http_probe>(0, 0, 0);
    a->tag = "a";
    b->tag = "b";
    int ida = g.http_send(*a, get(server.url("/hello")));
    g.http_send(*b, get(server.url("/hello")));
    g.http_send(*b, get("http://example.com/"));  // refused: its reply would come next frame
    b->instance_destroy();

    auto* http = dynamic_cast<CurlHttp*>(g.backend.http.get());
    ASSERT_NE(http, nullptr);
    auto until = std::chrono::steady_clock::now() + 15s;
    // The frames drive the polling here, so the wait runs them one by one, with the deadline as a
    // way out if a request never ends.
    while (http->in_flight() > 0 && std::chrono::steady_clock::now() < until) {
        h.frames(1);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(http->in_flight(), 0);
    const auto& log = g.state<HttpLog>().replies;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, "a");
    EXPECT_EQ(log[0].second.id, ida);
    EXPECT_EQ(log[0].second.body, "hello world");
}

}  // namespace
}  // namespace vk
