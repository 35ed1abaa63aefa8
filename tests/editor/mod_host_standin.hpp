/*
 * Accepts HTTP connections on the loopback interface, turns each into a StandinRequest, logs it
 * and sends back what the test's handler returns. One thread accepts and gives every connection to
 * a worker, which handles a single request and then closes. Workers and the test share the log and
 * the handler under one mutex, while an atomic stop flag ends all the waiting loops. Tests set the
 * handler before sending requests and read the log afterwards.
 */
#pragma once
// A hostile stand-in for the mod hosting service, for the exchange's tests: an HTTP server on
// 127.0.0.1 on a port the system picks, each connection on its own thread. It records every
// request (method, path, query, headers, form fields and multipart parts) and answers from a
// handler the test sets; a reply can also stall after its headers or be cut off by a reset.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vk::test {

struct StandinRequest {
    std::string method, path, query, body;
    std::map<std::string, std::string> headers;  // lower-case names
    std::map<std::string, std::string> fields;   // form fields and multipart text parts
    std::map<std::string, std::string> files;    // multipart file parts: name to file name
    std::map<std::string, size_t> file_sizes;
    // The name must be given in lower case, as the keys are stored that way. A missing header and
    // an empty one both give an empty string.
    std::string header(const std::string& k) const {
        auto it = headers.find(k);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct StandinReply {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    // Stall and reset both announce a longer body than they send, so the client is left in the
    // middle of a reply.
    enum class Mode { whole, stall, reset } mode = Mode::whole;
};

// A plus becomes a space and "%41" becomes "A", with the index skipping the two digits. A percent
// sign with fewer than two characters after it is kept as it is.
inline std::string url_decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size()) out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)), i += 2;
        else out += s[i];
    }
    return out;
}

// Splits at "&" and at the first "=" before decoding, so encoded separators stay inside the value:
// "a=1&b=x%26y" gives a = "1" and b = "x&y". Parts without "=" are dropped, and a repeated name
// keeps its last value.
inline std::map<std::string, std::string> parse_form(const std::string& s) {
    std::map<std::string, std::string> out;
    size_t at = 0;
    while (at <= s.size() && !s.empty()) {
        size_t amp = s.find('&', at);
        std::string part = s.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
        size_t eq = part.find('=');
        if (eq != std::string::npos) out[url_decode(part.substr(0, eq))] = url_decode(part.substr(eq + 1));
        if (amp == std::string::npos) break;
        at = amp + 1;
    }
    return out;
}

class ModHostStandin {
public:
    using Handler = std::function<StandinReply(const StandinRequest&)>;

    // The port is left at 0 for the system to choose and read back with getsockname. Listening
    // begins before the thread does, so a client may connect as soon as the constructor returns.
    // If a step fails, port_ stays 0 and no thread runs.
    ModHostStandin() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 32) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    // The order matters: the flag ends the loops, the join waits for the accept thread and through
    // it for the workers, and only then is the socket they used closed.
    ~ModHostStandin() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
    // The path must begin with a slash and is added without the "/v1" that base() carries.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void set_handler(Handler h) {
        std::lock_guard<std::mutex> l(m_);
        handler_ = std::move(h);
    }
    // Returns a copy made under the lock, so a test can go through it while more requests arrive.
    std::vector<StandinRequest> requests() const {
        std::lock_guard<std::mutex> l(m_);
        return log_;
    }
    void clear() {
        std::lock_guard<std::mutex> l(m_);
        log_.clear();
    }

private:
    void run() {
        std::vector<std::thread> workers;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // Waits in slices of 10 ms, so a stop is noticed soon even when no client connects.
            if (::poll(&p, 1, 10) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            workers.emplace_back([this, c] { serve(c); });
        }
        // Workers use this object's members, so they must all end before the destructor goes on.
        for (auto& w : workers) w.join();
    }

    // Adds whatever arrives next to the buffer. Gives false after about 5 seconds of silence, on a
    // stop, on an error or when the client closes; the wait starts afresh with each call.
    bool read_more(int c, std::string& in) {
        for (int waited = 0; waited < 5000 && !stop_; waited += 10) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                char buf[65536];
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) return false;
                in.append(buf, static_cast<size_t>(n));
                return true;
            }
        }
        return false;
    }

    void send_all(int c, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            // A send may take just part of the data, so the loop goes on from the offset.
            // MSG_NOSIGNAL makes a client that has gone an error return instead of a signal that
            // would end the test process.
            ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
    }

    static void parse_multipart(StandinRequest& r) {
        const std::string ct = r.header("content-type");
        size_t b = ct.find("boundary=");
        if (b == std::string::npos) return;
        // Takes everything after "boundary=" (9 characters) as it stands, so the boundary must be
        // unquoted and the header's last parameter.
        std::string boundary = "--" + ct.substr(b + 9);
        size_t at = r.body.find(boundary);
        while (at != std::string::npos) {
            size_t start = at + boundary.size();
            // Two dashes right after a boundary mark the end of the whole body.
            if (r.body.compare(start, 2, "--") == 0) break;
            size_t head_end = r.body.find("\r\n\r\n", start);
            size_t next = r.body.find("\r\n" + boundary, start);
            if (head_end == std::string::npos || next == std::string::npos) break;
            std::string head = r.body.substr(start, head_end - start);
            // The content starts after the 4 characters of the blank line and stops before the
            // line break that belongs to the next boundary, so sizes count the file's own bytes.
            std::string content = r.body.substr(head_end + 4, next - head_end - 4);
            auto attr = [&](const std::string& k) {
                size_t p = head.find(k + "=\"");
                if (p == std::string::npos) return std::string();
                p += k.size() + 2;
                return head.substr(p, head.find('"', p) - p);
            };
            std::string name = attr("name"), filename = attr("filename");
            // Tests for the attribute and not for its value, so a file part with an empty file
            // name still counts as a file.
            if (head.find("filename=") != std::string::npos) {
                r.files[name] = filename;
                r.file_sizes[name] = content.size();
            } else {
                r.fields[name] = content;
            }
            // Skips the line break, so the next round starts exactly at a boundary.
            at = next + 2;
        }
    }

    void serve(int c) {
        std::string in;
        size_t head_end;
        // The head may come in several pieces, so reading goes on until its closing blank line; a
        // client that gives up before that is neither logged nor answered.
        while ((head_end = in.find("\r\n\r\n")) == std::string::npos)
            if (!read_more(c, in)) return (void)::close(c);
        StandinRequest r;
        std::string head = in.substr(0, head_end);
        size_t line_end = head.find("\r\n");
        std::string first = head.substr(0, line_end);
        // The target lies between the first and the last space: "GET /v1/mods?page=2 HTTP/1.1"
        // gives the path "/v1/mods" and the query "page=2".
        size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
        r.method = first.substr(0, sp1);
        std::string target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t q = target.find('?');
        r.path = target.substr(0, q);
        if (q != std::string::npos) r.query = target.substr(q + 1);
        size_t at = line_end + 2;
        while (at < head.size()) {
            size_t e = head.find("\r\n", at);
            if (e == std::string::npos) e = head.size();
            std::string h = head.substr(at, e - at);
            size_t colon = h.find(':');
            if (colon != std::string::npos) {
                std::string k = h.substr(0, colon), v = h.substr(colon + 1);
                for (char& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                while (!v.empty() && v.front() == ' ') v.erase(v.begin());
                r.headers[k] = v;
            }
            at = e + 2;
        }
        size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
        // Bytes read beyond the head already belong to the body, so only the rest is waited for.
        // If the client stops early, the request is still logged with what came.
        r.body = in.substr(head_end + 4);
        while (r.body.size() < length)
            if (!read_more(c, r.body)) break;
        if (r.header("content-type").find("multipart/form-data") != std::string::npos) parse_multipart(r);
        else if (r.header("content-type").find("x-www-form-urlencoded") != std::string::npos) r.fields = parse_form(r.body);
        StandinReply rep;
        {
            std::lock_guard<std::mutex> l(m_);
            // Logged before any reply is sent, so a test that has its answer finds the request in
            // the log.
            log_.push_back(r);
            // The handler runs with the mutex held: it must not call requests(), clear() or
            // set_handler() on this object, or it would wait for itself.
            rep = handler_ ? handler_(r) : StandinReply{404, "{}"};
        }
        std::string out = "HTTP/1.1 " + std::to_string(rep.status) + " X\r\nConnection: close\r\nContent-Type: " +
                          rep.content_type + "\r\n";
        if (rep.mode == StandinReply::Mode::whole) {
            send_all(c, out + "Content-Length: " + std::to_string(rep.body.size()) + "\r\n\r\n" + rep.body);
        } else {
            // A body of 50 bytes is announced as 1500, so the client keeps waiting for bytes that
            // never come.
            send_all(c, out + "Content-Length: " + std::to_string(rep.body.size() * 10 + 1000) + "\r\n\r\n" + rep.body);
            if (rep.mode == StandinReply::Mode::stall) {
                // Holds the connection open and throws away what arrives, until the client closes
                // it or the server stops.
                while (!stop_) {
                    pollfd p{c, POLLIN, 0};
                    if (::poll(&p, 1, 10) > 0) {
                        char buf[256];
                        if (::recv(c, buf, sizeof buf, 0) <= 0) break;
                    }
                }
            } else {
                linger lg{1, 0};  // a reset, not an orderly close
                ::setsockopt(c, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
            }
        }
        ::close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards handler_ and log_; mutable so that the const requests() can lock it.
    mutable std::mutex m_;
    Handler handler_;
    std::vector<StandinRequest> log_;
};

}  // namespace vk::test
