#pragma once
// A stored reference to a field or property of a component by (dotted) name: read, write, convert.

#include <cstdint>
#include <string>

#include <rttr/type>

#include "engine/core/Component.h"
#include "ui_framework/MGReflection.h"

namespace MGGUI {

class MGPropertyReference {
public:
    MGPropertyReference() = default;
    MGPropertyReference(eng::Component* target, std::string fieldName);

    eng::Component* target() const { return mTarget.Get(); }
    void SetTarget(eng::Component* t);
    const std::string& name() const { return mName; }
    void SetName(std::string n);

    bool isValid() const { return mTarget && !mName.empty(); }
    bool isEnabled() const;
    rttr::type GetPropertyType();
    bool Cache();
    rttr::variant Get();
    bool Set(const rttr::variant& value);
    // Stores both without dropping the member found.
    void Set(eng::Component* target, std::string methodName);
    void Clear();
    void Reset();
    // The object on which the last member of the path lives.
    MGReflectedObject PropertyReferenceObj();
    void UpdateFieldAndProperty(const eng::TypeInfo& type, const std::string& name);

    static bool Convert(rttr::variant& value, const rttr::type& from, const rttr::type& to);
    static bool Convert(const rttr::type& from, const rttr::type& to);
    static bool Convert(const rttr::variant& value, const rttr::type& to);
    bool Convert(rttr::variant& value);

    bool Equals(const MGPropertyReference* other) const;
    bool EqualsNull() const { return !isValid(); }
    static int32_t GetHashCode();
    std::string ToString() const { return ToString(mTarget.Get(), mName); }
    static std::string ToString(const eng::Component* comp, const std::string& property);

    bool hasMember() const { return mField != nullptr; }

    // Fields read from scene files.
    eng::Ref<eng::Component> mTarget;
    std::string mName;

private:
    const eng::FieldInfo* mField = nullptr;
    std::string cachedName;
    eng::Ref<eng::Component> cachedFor;
    MGReflectedObject cachedTarget;
    eng::Ref<eng::Object> cachedTargetRef;
};

}  // namespace MGGUI
