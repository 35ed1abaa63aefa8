#pragma once
#include <memory>
#include <vector>

#include "runtime/http.hpp"

namespace vk {

// HttpClient on libcurl's multi interface. Nothing runs in the background: send() queues a
// transfer and returns its id at once, and poll(), called once a frame, moves every transfer on
// without blocking and hands back the replies that finished. A request the client refuses (an
// address http_url_allowed rejects, a header with a line break) still gets its id, and its reply
// with the error comes with the next poll.
//
// Redirects are followed by the client itself, at most 10, and only to allowed addresses. TLS
// certificates and host names are always verified. A reply over max_bytes is cut off and comes
// back as an error; a download goes to a temporary beside download_path and is renamed into place
// only when the whole body arrived with a 2xx status, so a partial file is never left behind.
class CurlHttp : public HttpClient {
public:
    CurlHttp();
    ~CurlHttp() override;
    int send(const HttpRequest& r) override;
    void poll(std::vector<HttpReply>& replies) override;
    // Drops a request; its reply never comes.
    void cancel(int id) override;
    // Requests whose replies have not yet been handed out by poll.
    int in_flight() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

std::shared_ptr<HttpClient> make_curl_http();

}  // namespace vk
