#pragma once
// Finish event of a tweener: listeners keyed by (target, method) so they can be removed by value.

#include <functional>
#include <string>
#include <vector>

namespace MGGUI {

class UITweener;

class UITweenerEvent {
public:
    using Handler = std::function<void(UITweener*)>;
    struct Listener {
        const void* target = nullptr;
        std::string method;
        Handler handler;
    };

    // Adds unless a listener with the same key is present.
    void Add(const void* target, std::string method, Handler handler);
    // Removes the listener with that key; true when one was there.
    bool Remove(const void* target, const std::string& method);
    bool Contains(const void* target, const std::string& method) const;
    size_t Count() const { return listeners_.size(); }
    bool Empty() const { return listeners_.empty(); }
    void Clear() { listeners_.clear(); }

    // Listeners removed while raising are skipped when their turn comes.
    void Invoke(UITweener* tweener);

private:
    std::vector<Listener> listeners_;
    unsigned generation_ = 0;
};

}  // namespace MGGUI
