#pragma once
// A POST to the game server on a background thread, polled by a routine and abortable.
// (The sheet's only network use; it moves onto the shared request client once that exists.)

#include <atomic>
#include <memory>
#include <string>

class DataHttpRequest {
public:
    // Starts at once. An empty base URL fails with "no_internet" without touching the network.
    static std::shared_ptr<DataHttpRequest> Post(const std::string& baseUrl, const std::string& subUrlPath,
                                                 std::string jsonBody);
    bool IsDone() const { return done_.load(); }
    void Abort() { abort_.store(true); }
    // Valid once done: the transport's error ("" when an answer arrived), the HTTP status and body.
    const std::string& TransportError() const { return error_; }
    long Status() const { return status_; }
    const std::string& Body() const { return body_; }

    // Replies larger than this are refused.
    static constexpr size_t kMaxReplyBytes = 16u * 1024u * 1024u;

private:
    static void Run(std::shared_ptr<DataHttpRequest> self, std::string url, std::string body);
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::string error_;
    long status_ = 0;
    std::string body_;
};
