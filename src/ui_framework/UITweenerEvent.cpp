/*
 * Keeps finish listeners in the order they were added and calls them in that order. Add and Remove
 * find a listener by its (target, method) pair, since a std::function cannot be compared with
 * another. Invoke walks a copy and asks Contains before each call, so a new key added by a handler
 * is not called in that pass.
 */
#include "ui_framework/UITweenerEvent.h"

#include <algorithm>

namespace MGGUI {

void UITweenerEvent::Add(const void* target, std::string method, Handler handler) {
    // A repeated key keeps the handler it already has; the new one is dropped.
    if (Contains(target, method)) return;
    listeners_.push_back({target, std::move(method), std::move(handler)});
    ++generation_;
}

bool UITweenerEvent::Remove(const void* target, const std::string& method) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Listener& l) { return l.target == target && l.method == method; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    ++generation_;
    return true;
}

bool UITweenerEvent::Contains(const void* target, const std::string& method) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.target == target && l.method == method; });
}

void UITweenerEvent::Invoke(UITweener* tweener) {
    // Work on a copy so handlers can change the list; re-check membership before each call.
    std::vector<Listener> snapshot = listeners_;
    for (auto& l : snapshot) {
        if (!Contains(l.target, l.method)) continue;
        // Calling an empty std::function would throw, so a listener without a handler is passed
        // over.
        if (l.handler) l.handler(tweener);
    }
}

}  // namespace MGGUI
