#pragma once
// Multicast event: handlers may subscribe or unsubscribe (themselves or others) while it is raised.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    // Returns an id for Unsubscribe. `owner` lets a subscriber drop all its handlers at once.
    Id Subscribe(Handler h, const void* owner = nullptr) {
        Id id = ++state_->nextId;
        state_->entries.push_back({id, owner, std::make_shared<Handler>(std::move(h))});
        return id;
    }
    void Unsubscribe(Id id) {
        auto& e = state_->entries;
        for (size_t i = 0; i < e.size(); ++i) {
            if (e[i].id == id) {
                e.erase(e.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    void UnsubscribeOwner(const void* owner) {
        auto& e = state_->entries;
        std::erase_if(e, [owner](const Entry& x) { return x.owner == owner; });
    }
    void Clear() { state_->entries.clear(); }
    bool Empty() const { return state_->entries.empty(); }
    size_t Count() const { return state_->entries.size(); }

    // Handlers present when raising starts are called unless removed before their turn;
    // handlers added during the raise wait for the next one.
    void Invoke(Args... args) const {
        if (state_->entries.empty()) return;
        auto keep = state_;
        std::vector<std::pair<Id, std::shared_ptr<Handler>>> snapshot;
        snapshot.reserve(keep->entries.size());
        for (const auto& e : keep->entries) snapshot.emplace_back(e.id, e.handler);
        for (auto& [id, h] : snapshot) {
            if (!keep->Has(id)) continue;
            (*h)(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        Id id;
        const void* owner;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        Id nextId = 0;
        std::vector<Entry> entries;
        bool Has(Id id) const {
            for (const auto& e : entries)
                if (e.id == id) return true;
            return false;
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace eng
