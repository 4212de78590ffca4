#include "data/DataHttp.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>

namespace {

size_t OnData(char* ptr, size_t size, size_t nmemb, void* user) {
    auto* out = static_cast<std::string*>(user);
    size_t n = size * nmemb;
    if (out->size() + n > DataHttpRequest::kMaxReplyBytes) return 0;  // refuse oversized replies
    out->append(ptr, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::shared_ptr<DataHttpRequest> DataHttpRequest::Post(const std::string& baseUrl, const std::string& subUrlPath,
                                                       std::string jsonBody) {
    auto req = std::make_shared<DataHttpRequest>();
    if (baseUrl.empty()) {
        req->error_ = "no_internet";
        req->done_ = true;
        return req;
    }
    std::string url = baseUrl;
    if (url.back() != '/') url += '/';
    url += subUrlPath;
    GlobalInit();
    std::thread(Run, req, std::move(url), std::move(jsonBody)).detach();
    return req;
}

void DataHttpRequest::Run(std::shared_ptr<DataHttpRequest> self, std::string url, std::string body) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        self->error_ = "could not start the request";
        self->done_ = true;
        return;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &self->body_);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &self->abort_);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
        self->error_ = curl_easy_strerror(rc);
    } else {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &self->status_);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    self->done_ = true;
}
