#pragma once
// Multicast handler list of one SDK event: handlers run in subscription order; a handler that throws
// is logged and the ones after it still run.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

template <typename... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    // The id is what Unsubscribe takes; the same callable added twice runs twice.
    int Subscribe(Handler h) {
        handlers_.push_back({++nextId_, std::make_shared<Handler>(std::move(h))});
        return nextId_;
    }
    void Unsubscribe(int id) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->id == id) {
                handlers_.erase(std::next(it).base());
                return;
            }
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }

    // Runs the handlers subscribed now; changes made by a handler take effect on the next raise.
    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (auto& e : snapshot) {
            try {
                (*e.fn)(args...);
            } catch (const std::exception& ex) {
                eng::Log::Errorf("NubraSDK", "NubraSDK-Tessel handler failed: {}", ex.what());
            } catch (...) {
                eng::Log::Error("NubraSDK", "NubraSDK-Tessel handler failed");
            }
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> fn;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 0;
};
