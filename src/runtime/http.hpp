#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vk {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Multipart form parts (name, file path or text, is_file); sent instead of body when set.
    struct Part { std::string name, value, filename, content_type; bool is_file = false; };
    std::vector<Part> form;
    // When set, the reply body is written there (atomically) instead of kept in memory.
    std::string download_path;
    int64_t timeout_ms = 30000;
    int64_t max_bytes = 256ll << 20;
};

struct HttpReply {
    int id = -1;
    int status = 0;        // the HTTP status, or 0 when no answer came
    std::string body;
    std::string error;     // why no answer came
    std::string saved_path;
    bool ok() const { return status >= 200 && status < 300 && error.empty(); }
};

// Asynchronous HTTP: send returns at once with an id; replies are collected by poll once a frame.
// Only https addresses are sent, and plain http to the loopback host only.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual int send(const HttpRequest& r) = 0;
    virtual void poll(std::vector<HttpReply>& replies) = 0;
    virtual void cancel(int id) = 0;
};

// Checks an address before it is sent: https, or http to 127.0.0.0/8, localhost or [::1].
bool http_url_allowed(const std::string& url);

}  // namespace vk
