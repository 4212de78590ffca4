#pragma once
// Base of everything the engine owns, and Ref<T>: a weak handle that reads null once its object is destroyed.

#include <memory>
#include <string>

namespace eng {

class Object;

struct ObjectHandle {
    Object* ptr = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }
    // True once Destroy was asked for (the object lives to the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

protected:
    friend class Engine;
    bool destroyPending_ = false;

private:
    int instanceId_;
    std::shared_ptr<ObjectHandle> handle_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : h_(p ? static_cast<const Object*>(p)->Handle() : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const {
        if (!h_ || !h_->ptr) return nullptr;
        return static_cast<T*>(h_->ptr);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { h_.reset(); }

private:
    std::shared_ptr<ObjectHandle> h_;
};

}  // namespace eng
