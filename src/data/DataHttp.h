#pragma once
// A JSON POST to the game server for the sheet's two requests, on the engine's shared HTTP client
// (whose limits end a request that stalls or trickles), checked by a routine and abortable.

#include <memory>
#include <string>

namespace eng {
class HttpRequest;
}

class DataHttpRequest {
public:
    // Starts at once. An empty base URL fails with "no_internet" without touching the network.
    static std::shared_ptr<DataHttpRequest> Post(const std::string& baseUrl, const std::string& subUrlPath,
                                                 std::string jsonBody);
    // Moves the shared client on (the sheet's routines ask every frame) and tells whether it is done.
    bool IsDone();
    void Abort();
    // Valid once done: the transport's error ("" when an answer arrived), the HTTP status and body.
    const std::string& TransportError() const { return error_; }
    long Status() const { return status_; }
    const std::string& Body() const { return body_; }

    // Replies larger than this are refused.
    static constexpr size_t kMaxReplyBytes = 16u * 1024u * 1024u;

private:
    void Take();
    std::shared_ptr<eng::HttpRequest> request_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::string body_;
};
