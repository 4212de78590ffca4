/*
 * Resolves a dotted member path on a component and reads, writes or converts values through it.
 * Two walks are involved: Cache follows the declared types to find the last member and keeps it in
 * mField, while PropertyReferenceObj follows the live objects to find the one holding that member.
 * Get and Set need both, and run Cache themselves when no member is known yet. Set also passes the
 * value through Convert, so text and numbers can be bound to members of another type.
 */
#include "ui_framework/MGPropertyReference.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

#include "ui_framework/MGGUIDebug.h"

namespace MGGUI {

namespace {
// "a.b" gives two segments and an empty string none. A trailing dot adds no segment, but "a..b"
// yields an empty one in the middle.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, '.')) out.push_back(cur);
    return out;
}

const eng::TypeInfo* InfoFor(const rttr::type& t) {
    rttr::type raw = t.is_pointer() ? t.get_raw_type() : t;
    for (const eng::TypeInfo* info : eng::Reflection::AllTypes())
        if (info->type == raw) return info;
    // Tried after the direct search, so a wrapper type that is itself registered is used as it is.
    if (t.is_wrapper()) return InfoFor(t.get_wrapped_type());
    return nullptr;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}
}  // namespace

MGPropertyReference::MGPropertyReference(eng::Component* t, std::string fieldName)
    : mTarget(t), mName(std::move(fieldName)) {}

void MGPropertyReference::SetTarget(eng::Component* t) {
    mTarget = t;
    // The member belongs to the old target's type; dropping it makes the next Get or Set look it
    // up again.
    mField = nullptr;
}

void MGPropertyReference::SetName(std::string n) {
    mName = std::move(n);
    mField = nullptr;
}

void MGPropertyReference::Set(eng::Component* t, std::string n) {
    // A member found earlier stays in use until Cache or Reset is called, because Get and Set look
    // one up only when mField is null.
    mTarget = t;
    mName = std::move(n);
}

void MGPropertyReference::Clear() {
    mTarget.Reset();
    mName.clear();
}

void MGPropertyReference::Reset() { mField = nullptr; }

bool MGPropertyReference::isEnabled() const {
    eng::Component* t = mTarget.Get();
    return t && t->enabled();
}

void MGPropertyReference::UpdateFieldAndProperty(const eng::TypeInfo& type, const std::string& n) {
    mField = MGReflection::FindMember(type, n, nullptr);
}

bool MGPropertyReference::Cache() {
    eng::Component* t = mTarget.Get();
    if (!t || mName.empty()) {
        mField = nullptr;
        return false;
    }
    // Starts from the object's actual type, so members of a derived component are found through a
    // base pointer.
    const eng::TypeInfo* type = eng::Reflection::DynamicType(*t);
    mField = nullptr;
    for (const std::string& seg : Split(mName)) {
        // For "a.b", the first pass finds a on the component and the second looks for b in the
        // declared type of a. If any segment is not found, mField ends up null and the whole path
        // counts as unresolved.
        if (mField) type = InfoFor(mField->type);
        if (!type) {
            mField = nullptr;
            break;
        }
        UpdateFieldAndProperty(*type, seg);
        if (!mField) break;
    }
    return mField != nullptr;
}

MGReflectedObject MGPropertyReference::PropertyReferenceObj() {
    eng::Component* t = mTarget.Get();
    // Without a dot the component itself holds the member, so there is nothing to walk or cache.
    if (mName.find('.') == std::string::npos) return MGReflectedObject::Of(t);
    // The holder is worked out again when the target changed, so writes follow the new target.
    if (mName == cachedName && cachedFor.Get() == t && t && cachedTarget && cachedTargetRef) return cachedTarget;
    MGReflectedObject cur = MGReflectedObject::Of(t);
    const eng::FieldInfo* member = nullptr;
    for (const std::string& seg : Split(mName)) {
        // The member found in one pass is read in the next, so the last one is looked up but not
        // read. For "a.b.c" the values of a and b are fetched, and the object returned is the one
        // that has c.
        if (member) {
            if (!cur) break;
            void* self = cur.self;
            // The lookup gets the address of self and may move it, so the getter must use self
            // afterwards, not cur.self.
            eng::Reflection::FindField(*cur.type, member->name, &self);
            cur = MGReflectedObject::Of(MGReflection::ObjectOf(member->get(self)));
        }
        if (!cur) break;
        member = MGReflection::FindMember(*cur.type, seg, nullptr);
    }
    cachedName = mName;
    cachedFor = t;
    cachedTarget = cur;
    // Tested along with cachedTarget before the stored holder is reused, as the holder may be
    // destroyed while the component lives on.
    cachedTargetRef = cur.object;
    return cur;
}

rttr::variant MGPropertyReference::Get() {
    // Resolved on first use; an unresolved path or a missing holder gives an empty variant.
    if (!mField && isValid()) Cache();
    if (!mField) return {};
    MGReflectedObject holder = PropertyReferenceObj();
    if (!holder) return {};
    void* self = holder.self;
    // Looked up again by name on the holder's own type, which may differ from the declared type
    // that mField came from; this also sets self for the getter.
    const eng::FieldInfo* f = eng::Reflection::FindField(*holder.type, mField->name, &self);
    return f && f->get ? f->get(self) : rttr::variant();
}

bool MGPropertyReference::Set(const rttr::variant& value) {
    if (!mField && isValid()) Cache();
    if (!mField) return false;
    MGReflectedObject holder = PropertyReferenceObj();
    if (!holder) return false;
    void* self = holder.self;
    const eng::FieldInfo* f = eng::Reflection::FindField(*holder.type, mField->name, &self);
    if (!f || !f->set) return false;
    if (!value.is_valid()) {
        // Null: a text field becomes empty; other kinds take their default value.
        rttr::variant empty = f->type == rttr::type::get<std::string>() ? rttr::variant(std::string())
                                                                         : f->type.create();
        return empty.is_valid() && f->set(self, empty);
    }
    // Convert rewrites its argument, so it works on a copy and the caller's value stays unchanged.
    rttr::variant v = value;
    if (!Convert(v)) {
        MGGUIDebug::LogError("Unable to convert " + MGReflection::TypeLabel(value.get_type()) + " to " +
                             MGReflection::TypeLabel(GetPropertyType()));
        return false;
    }
    return f->set(self, v);
}

rttr::type MGPropertyReference::GetPropertyType() {
    if (!mField && isValid()) Cache();
    return mField ? mField->type : rttr::type::get<void>();
}

bool MGPropertyReference::Convert(rttr::variant& value) {
    if (!mTarget) return false;
    const rttr::type to = GetPropertyType();
    // Null is accepted for class and pointer members and refused for plain numbers.
    if (!value.is_valid()) return to.is_class() || to.is_pointer();
    return Convert(value, value.get_type(), to);
}

// Converts in place and returns whether the result fits `to`. The cheap cases come first:
// identical types, then a registered type that derives from the target one, both leaving the value
// untouched.
bool MGPropertyReference::Convert(rttr::variant& value, const rttr::type& from, const rttr::type& to) {
    if (from == to) return true;
    const eng::TypeInfo* fi = InfoFor(from);
    const eng::TypeInfo* ti = InfoFor(to);
    if (fi && ti && from.is_pointer() == to.is_pointer() && eng::Reflection::IsA(*fi, ti->name)) return true;
    if (to == rttr::type::get<std::string>()) {
        // Also reached by the overload that passes types alone, so any type reports as convertible
        // to a string.
        if (!value.is_valid()) {
            value = std::string("null");
            return true;
        }
        bool ok = false;
        // When the value has no text form, the label of its type is used instead of failing.
        std::string text = value.to_string(&ok);
        if (!ok) text = MGReflection::TypeLabel(from);
        value = text;
        return true;
    }
    // From here on the outcome depends on the content, so a query by types alone, such as string
    // to int, is answered with false.
    if (!value.is_valid()) return false;
    if (to == rttr::type::get<int>()) {
        if (from == rttr::type::get<std::string>()) {
            const std::string s = Trim(value.get_value<std::string>());
            int out = 0;
            const char* b = s.data();
            // from_chars does not accept a leading plus, so it is stepped over here.
            if (!s.empty() && s[0] == '+') ++b;
            auto [p, ec] = std::from_chars(b, s.data() + s.size(), out);
            // The whole text must be a number in range: " 42 " passes after trimming, while "42px"
            // and values too large for int fail.
            if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return false;
            value = out;
            return true;
        }
        if (from == rttr::type::get<float>()) {
            const float f = value.get_value<float>();
            // The limit is the largest float below 2^31; the next one up, 2147483648, no longer
            // fits an int, and casting it would be undefined.
            if (!std::isfinite(f) || std::fabs(f) > 2147483520.0f) return false;
            // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
            value = static_cast<int>(std::nearbyint(f));  // halves to even
            return true;
        }
        return false;
    }
    if (to == rttr::type::get<float>() && from == rttr::type::get<std::string>()) {
        const std::string s = Trim(value.get_value<std::string>());
        if (s.empty()) return false;
        char* end = nullptr;
        const float f = std::strtof(s.c_str(), &end);
        // Text left over after the number is refused, so "1.5" converts and "1.5f" does not.
        if (end != s.c_str() + s.size()) return false;
        value = f;
        return true;
    }
    // Pairs without a rule end here, int to float among them.
    return false;
}

bool MGPropertyReference::Convert(const rttr::type& from, const rttr::type& to) {
    rttr::variant none;
    return Convert(none, from, to);
}

bool MGPropertyReference::Convert(const rttr::variant& value, const rttr::type& to) {
    rttr::variant copy = value;
    return Convert(copy, value.is_valid() ? value.get_type() : rttr::type::get<void>(), to);
}

bool MGPropertyReference::Equals(const MGPropertyReference* other) const {
    // A null reference equals one that lacks a target or a name.
    if (!other) return !isValid();
    return mTarget.Get() == other->mTarget.Get() && mName == other->mName;
}

int32_t MGPropertyReference::GetHashCode() {
    // The same value for every instance. Equal references therefore hash alike, but a hash table
    // keyed on it puts them all in one bucket.
    static const int32_t hash = static_cast<int32_t>(std::hash<std::string>{}("PropertyBinding"));
    return hash;
}

std::string MGPropertyReference::ToString(const eng::Component* comp, const std::string& property) {
    if (!comp) return "";
    std::string s = MGReflection::ShortName(eng::Reflection::TypeNameOf(*comp));
    // Gives "Type.name", with "[property]" standing in while no name has been chosen.
    return s + (property.empty() ? ".[property]" : "." + property);
}

// Target and name are all that is registered; the member and the cached holder are worked out
// again from them.
ENG_REFLECT {
    eng::Reflect<MGPropertyReference>("MGPropertyReference")
        .Field("mTarget", &MGPropertyReference::mTarget)
        .Field("mName", &MGPropertyReference::mName);
}

}  // namespace MGGUI
