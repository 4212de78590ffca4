/*
 * Starts a POST, moves it forward whenever IsDone is asked, and copies the outcome into the object
 * once it ends.
 */
#include "data/DataHttp.h"

#include "engine/data/Http.h"

std::shared_ptr<DataHttpRequest> DataHttpRequest::Post(const std::string& baseUrl, const std::string& subUrlPath,
                                                       std::string jsonBody) {
    auto req = std::make_shared<DataHttpRequest>();
    if (baseUrl.empty()) {
        // The request is returned already finished and request_ stays null, so the other methods
        // must test done_ before using it.
        req->error_ = "no_internet";
        req->done_ = true;
        return req;
    }
    std::string url = baseUrl;
    // The base is known not to be empty here, so back() is valid. "host/api" and "host/api/" lead
    // to the same URL.
    if (url.back() != '/') url += '/';
    url += subUrlPath;
    eng::HttpRequestSpec spec(eng::HttpMethod::Post, std::move(url), {{"Content-Type", "application/json"}},
                              std::move(jsonBody));
    spec.maxResponseBytes = kMaxReplyBytes;
    req->request_ = eng::HttpClient::Shared().Send(std::move(spec));
    return req;
}

bool DataHttpRequest::IsDone() {
    if (done_) return true;
    if (!request_->IsDone()) eng::HttpClient::Shared().Poll();
    // Asked again after Poll, so an answer that arrives during this call is taken at once.
    if (request_->IsDone()) Take();
    return done_;
}

void DataHttpRequest::Abort() {
    if (done_) return;
    request_->Abort();
    Take();
}

void DataHttpRequest::Take() {
    done_ = true;
    // On a transport error the status stays 0 and the body empty.
    if (request_->transportError() != eng::HttpTransport::None) {
        error_ = request_->error();
        return;
    }
    status_ = request_->status();
    body_ = request_->body();
}
