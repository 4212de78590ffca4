#pragma once
// A stored call target: a component and a method name (or a dotted path to one), resolved once by name.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rttr/type>

#include "engine/core/Component.h"
#include "ui_framework/MGReflection.h"

namespace MGGUI {

class MGEventDelegate {
public:
    // A callable with the identity the list operations compare: a component's method by name, or a
    // code callback compared by its own identity.
    struct Callback {
        std::function<void()> fn;
        eng::Ref<eng::Component> target;
        std::string method;
        std::shared_ptr<const int> identity;

        Callback() = default;
        // A code callback without a component target.
        static Callback Of(std::function<void()> f);
        // A component's method, compared by target and name.
        template <typename T>
        static Callback Method(T* target, void (T::*m)(), std::string name) {
            Callback c;
            c.fn = [ref = eng::Ref<T>(target), m] {
                if (T* t = ref.Get()) (t->*m)();
            };
            c.target = target;
            c.method = std::move(name);
            return c;
        }
        bool HasMethod() const { return static_cast<bool>(fn); }
        bool operator==(const Callback& o) const;
    };

    struct Parameter {
        eng::Object* obj = nullptr;
        std::string field;
        rttr::variant mValue;
        rttr::type expectedType = rttr::type::get<void>();
        bool cached = false;

        Parameter() = default;
        Parameter(eng::Object* o, std::string f) : obj(o), field(std::move(f)) {}
        explicit Parameter(rttr::variant v) : mValue(std::move(v)) {}

        rttr::variant value();
        void SetValue(rttr::variant v) { mValue = std::move(v); }
        rttr::type type() const;

    private:
        eng::Ref<eng::Component> memberOwner_;
        const eng::FieldInfo* member_ = nullptr;
    };

    struct MethodMetadata {
        MGReflectedObject target;
        std::string functionName;
    };

    std::string description;
    bool oneShot = false;

    MGEventDelegate();
    MGEventDelegate(eng::Component* target, std::string methodName);
    explicit MGEventDelegate(Callback call);

    eng::Component* target() const { return mTarget.Get(); }
    void SetTarget(eng::Component* t);
    const std::string& methodName() const { return mMethodName; }
    void SetMethodName(std::string name);
    std::vector<std::shared_ptr<Parameter>>& parameters();
    bool isValid();
    bool isEnabled();

    void Set(Callback call);
    void Set(eng::Component* target, std::string methodName);
    bool Execute();
    void Clear();

    bool Equals(const MGEventDelegate* other) const;
    bool Equals(const Callback& call) const;
    bool EqualsNull();
    std::string ToString() const;
    static int32_t GetHashCode();

    // Static operations on lists (a null list is allowed where noted).
    static void Execute(std::vector<MGEventDelegate>* list);
    static bool IsValid(std::vector<MGEventDelegate>* list);
    static MGEventDelegate* Set(std::vector<MGEventDelegate>* list, Callback call);
    static void Set(std::vector<MGEventDelegate>* list, const MGEventDelegate& del);
    static MGEventDelegate* Add(std::vector<MGEventDelegate>* list, Callback call, bool oneShot = false);
    static MGEventDelegate* Add(std::vector<MGEventDelegate>* list, MGEventDelegate& ev);
    static MGEventDelegate* Add(std::vector<MGEventDelegate>* list, MGEventDelegate& ev, bool oneShot);
    static bool Remove(std::vector<MGEventDelegate>* list, const Callback& call);
    static bool Remove(std::vector<MGEventDelegate>* list, const MGEventDelegate& ev);
    static std::string GetMethodName(const Callback& call) { return call.method; }
    static bool IsValid(const Callback& call) { return call.HasMethod(); }
    static MethodMetadata FindType(const MGReflectedObject& targetObject, const std::string& name);

    // Scene-file form of the parameters.
    std::vector<Parameter> GetParameterRecords() const;
    void SetParameterRecords(std::vector<Parameter> records);

    uint64_t uid() const { return uid_; }
    bool resolved() const { return mCached; }

    // Fields read from scene files.
    eng::Ref<eng::Component> mTarget;
    std::string mMethodName;

private:
    void Cache();
    void ClearResolution();
    bool CallMethod();

    std::vector<std::shared_ptr<Parameter>> mParameters;
    std::optional<Callback> mCachedCallback;
    bool mRawDelegate = false;
    bool mCached = false;
    std::optional<rttr::method> mMethod;
    eng::Ref<eng::Object> mMethodObject;
    const eng::TypeInfo* mMethodOwner = nullptr;
    std::vector<rttr::variant> mArgs;
    uint64_t uid_ = 0;
};

}  // namespace MGGUI
