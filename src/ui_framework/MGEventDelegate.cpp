#include "ui_framework/MGEventDelegate.h"

#include <atomic>
#include <exception>
#include <functional>

#include "engine/core/SceneObject.h"
#include "ui_framework/MGGUIDebug.h"

namespace MGGUI {

namespace {
std::atomic<uint64_t> g_nextUid{1};

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    return out;
}

std::string TypeNameOf(const eng::Component* c) { return c ? eng::Reflection::TypeNameOf(*c) : std::string(); }
}  // namespace

// Callback ---------------------------------------------------------------------------------------

MGEventDelegate::Callback MGEventDelegate::Callback::Of(std::function<void()> f) {
    Callback c;
    c.fn = std::move(f);
    c.identity = std::make_shared<const int>(0);
    return c;
}

bool MGEventDelegate::Callback::operator==(const Callback& o) const {
    if (!method.empty() || !o.method.empty()) return target.Get() == o.target.Get() && method == o.method;
    return identity && identity == o.identity;
}

// Parameter --------------------------------------------------------------------------------------

rttr::variant MGEventDelegate::Parameter::value() {
    if (mValue.is_valid()) return mValue;
    if (!cached) {
        cached = true;
        if (obj && !field.empty()) {
            // A field of the object itself, or of the first of its components that has one of that name.
            std::vector<eng::Component*> candidates;
            if (auto* c = dynamic_cast<eng::Component*>(obj)) candidates.push_back(c);
            if (auto* go = dynamic_cast<eng::SceneObject*>(obj))
                for (auto& c : go->components()) candidates.push_back(c.get());
            for (eng::Component* c : candidates) {
                const eng::TypeInfo* t = eng::Reflection::DynamicType(*c);
                void* self = t && t->fromComponent ? t->fromComponent(c) : nullptr;
                if (!t || !self) continue;
                if (const eng::FieldInfo* f = MGReflection::FindMember(*t, field, &self)) {
                    member_ = f;
                    memberOwner_ = c;
                    break;
                }
            }
        }
    }
    if (member_ && memberOwner_) {
        eng::Component* c = memberOwner_.Get();
        const eng::TypeInfo* t = eng::Reflection::DynamicType(*c);
        void* self = t->fromComponent(c);
        MGReflection::FindMember(*t, field, &self);
        return member_->get(self);
    }
    if (obj) return rttr::variant(obj);
    return {};
}

rttr::type MGEventDelegate::Parameter::type() const {
    if (mValue.is_valid()) return mValue.get_type();
    if (!obj) return rttr::type::get<void>();
    return rttr::type::get<eng::Object*>();
}

// Delegate ---------------------------------------------------------------------------------------

MGEventDelegate::MGEventDelegate() : uid_(g_nextUid++) {}

MGEventDelegate::MGEventDelegate(eng::Component* t, std::string name) : MGEventDelegate() {
    mTarget = t;
    mMethodName = std::move(name);
}

MGEventDelegate::MGEventDelegate(Callback call) : MGEventDelegate() { Set(std::move(call)); }

void MGEventDelegate::ClearResolution() {
    mCachedCallback.reset();
    mRawDelegate = false;
    mCached = false;
    mMethod.reset();
    mMethodObject.Reset();
    mMethodOwner = nullptr;
}

void MGEventDelegate::SetTarget(eng::Component* t) {
    mTarget = t;
    ClearResolution();
    mParameters.clear();
}

void MGEventDelegate::SetMethodName(std::string name) {
    mMethodName = std::move(name);
    ClearResolution();
    mParameters.clear();
}

void MGEventDelegate::Set(Callback call) {
    mTarget.Reset();
    mMethodName.clear();
    mParameters.clear();
    mArgs.clear();
    ClearResolution();
    if (!call.HasMethod()) return;
    if (call.target && !call.method.empty()) {
        mTarget = call.target.Get();
        mMethodName = call.method;
        // Keep the callable: it already is the resolution of this target and name.
        mCachedCallback = std::move(call);
    } else {
        mRawDelegate = true;
        mCachedCallback = std::move(call);
    }
}

void MGEventDelegate::Set(eng::Component* t, std::string name) {
    ClearResolution();
    mArgs.clear();
    mTarget = t;
    mMethodName = std::move(name);
}

void MGEventDelegate::Clear() {
    mTarget.Reset();
    mMethodName.clear();
    mParameters.clear();
    mArgs.clear();
    ClearResolution();
}

std::vector<std::shared_ptr<MGEventDelegate::Parameter>>& MGEventDelegate::parameters() {
    if (!mCached) Cache();
    return mParameters;
}

bool MGEventDelegate::isValid() {
    if (!mCached) Cache();
    if (mRawDelegate) return mCachedCallback && mCachedCallback->HasMethod();
    return mTarget && !mMethodName.empty();
}

bool MGEventDelegate::isEnabled() {
    if (!mCached) Cache();
    if (mRawDelegate) return mCachedCallback && mCachedCallback->HasMethod();
    eng::Component* t = mTarget.Get();
    return t && t->enabled();
}

MGEventDelegate::MethodMetadata MGEventDelegate::FindType(const MGReflectedObject& targetObject,
                                                          const std::string& name) {
    const auto dot = name.find('.');
    const std::string head = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string rest = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    MethodMetadata answer{targetObject, head};
    if (!targetObject) return answer;
    void* self = targetObject.self;
    const eng::FieldInfo* f = MGReflection::FindMember(*targetObject.type, head, &self);
    if (!f || !f->get) return answer;
    eng::Object* value = MGReflection::ObjectOf(f->get(self));
    MGReflectedObject next = MGReflectedObject::Of(value);
    if (!rest.empty()) return FindType(next, rest);
    answer.target = next;
    return answer;
}

void MGEventDelegate::Cache() {
    mCached = true;
    if (mRawDelegate) return;
    eng::Component* t = mTarget.Get();
    if (mCachedCallback && mCachedCallback->target.Get() == t && mCachedCallback->method == mMethodName && t) return;
    mCachedCallback.reset();
    if (!t || mMethodName.empty()) return;

    // A scene file names an object; the delegate then aims at its first component that knows the
    // name (its first path segment), not at its transform.
    if (dynamic_cast<eng::Transform*>(t) && t->gameObject()) {
        const std::string head = mMethodName.substr(0, mMethodName.find('.'));
        for (auto& c : t->gameObject()->components()) {
            MGReflectedObject o = MGReflectedObject::Of(c.get());
            std::optional<rttr::method> m;
            MGReflectedObject owner;
            void* self = o.self;
            if (o && (MGReflection::FindMethod(o, head, m, owner) || MGReflection::FindMember(*o.type, head, &self))) {
                t = c.get();
                mTarget = t;
                break;
            }
        }
    }

    MethodMetadata meta = FindType(MGReflectedObject::Of(t), mMethodName);
    const auto dot = mMethodName.rfind('.');
    const std::string name = dot == std::string::npos ? mMethodName : mMethodName.substr(dot + 1);

    std::optional<rttr::method> found;
    MGReflectedObject owner;
    if (!MGReflection::FindMethod(meta.target, name, found, owner)) {
        const std::string where = meta.target.type ? meta.target.type->name : TypeNameOf(t);
        MGGUIDebug::LogError("Could not find method '" + name + "' on " + where, t->gameObject());
        mMethod.reset();
        return;
    }
    mMethod = found;
    mMethodObject = meta.target.object;
    mMethodOwner = owner.type;
    if (found->get_return_type() != rttr::type::get<void>()) {
        MGGUIDebug::LogError(TypeNameOf(t) + "." + name + " must have a 'void' return type.", t->gameObject());
        return;
    }
    auto infos = found->get_parameter_infos();
    if (infos.size() > 0) {
        mCachedCallback.reset();
        if (mParameters.size() != infos.size()) {
            mParameters.clear();
            for (size_t i = 0; i < infos.size(); ++i) mParameters.push_back(std::make_shared<Parameter>());
        }
        size_t i = 0;
        for (const auto& p : infos) mParameters[i++]->expectedType = p.get_type();
        return;
    }
    // No arguments: keep a callable bound to the walked object and the method.
    Callback cb;
    cb.target = t;
    cb.method = mMethodName;
    cb.fn = [obj = eng::Ref<eng::Object>(meta.target.object), ownerType = owner.type, m = *found] {
        auto* c = dynamic_cast<eng::Component*>(obj.Get());
        if (!c || !ownerType || !ownerType->fromComponent) return;
        void* self = ownerType->fromComponent(c);
        if (self) m.invoke(ownerType->instance(self));
    };
    mCachedCallback = std::move(cb);
    mArgs.clear();
    mParameters.clear();
}

bool MGEventDelegate::CallMethod() {
    auto* c = dynamic_cast<eng::Component*>(mMethodObject.Get());
    if (!c || !mMethodOwner || !mMethodOwner->fromComponent) return false;
    void* self = mMethodOwner->fromComponent(c);
    if (!self) return false;
    rttr::instance inst = mMethodOwner->instance(self);
    auto infos = mMethod->get_parameter_infos();

    if (mParameters.empty()) {
        mMethod->invoke(inst);
        return true;
    }
    if (mArgs.size() != mParameters.size()) mArgs.assign(mParameters.size(), rttr::variant());
    for (size_t i = 0; i < mParameters.size(); ++i) mArgs[i] = mParameters[i] ? mParameters[i]->value() : rttr::variant();

    std::string failure;
    std::vector<rttr::variant> converted = mArgs;
    size_t i = 0;
    for (const auto& p : infos) {
        if (i >= converted.size()) break;
        rttr::variant& a = converted[i];
        const rttr::type want = p.get_type();
        if (a.get_type() != want) {
            bool ok = false;
            if (eng::Object* o = a.is_valid() ? MGReflection::ObjectOf(a) : nullptr) {
                rttr::variant made = MGReflection::MakePointer(o, want);
                if (!made.is_valid())
                    if (auto* go = dynamic_cast<eng::SceneObject*>(o))
                        for (auto& comp : go->components())
                            if ((made = MGReflection::MakePointer(comp.get(), want)).is_valid()) break;
                if (made.is_valid()) {
                    a = made;
                    ok = true;
                }
            }
            if (!ok && a.is_valid()) ok = a.convert(static_cast<const rttr::type&>(want));
            if (!ok) {
                failure = "Object of type " + (a.is_valid() ? MGReflection::TypeLabel(a.get_type()) : "null") +
                          " cannot be converted to type " + MGReflection::TypeLabel(want);
                break;
            }
        }
        ++i;
    }
    if (failure.empty()) {
        std::vector<rttr::argument> argv(converted.begin(), converted.end());
        if (!mMethod->invoke_variadic(inst, argv).is_valid()) failure = "the call was rejected";
    }
    if (!failure.empty()) {
        std::vector<std::string> expected, received;
        for (const auto& p : infos) {
            const std::string paramName = p.get_name().to_string();
            expected.push_back(MGReflection::TypeLabel(p.get_type()) + (paramName.empty() ? "" : " " + paramName));
        }
        // An object argument is named by what it is, not by the handle type it is carried in.
        for (auto& p : mParameters) {
            if (p && !p->mValue.is_valid() && p->obj) {
                if (auto* c = dynamic_cast<eng::Component*>(p->obj)) {
                    received.push_back(TypeNameOf(c));
                    continue;
                }
                if (dynamic_cast<eng::SceneObject*>(p->obj)) {
                    received.push_back("SceneObject");
                    continue;
                }
            }
            received.push_back(MGReflection::TypeLabel(p ? p->type() : rttr::type::get<void>()));
        }
        std::string text = mTarget ? "Error calling " + TypeNameOf(mTarget.Get()) + "." + mMethodName
                                   : "Error calling " + mMethodName;
        text += ": " + failure;
        text += "\n  Expected: " + (expected.empty() ? std::string("no arguments") : Join(expected));
        text += "\n  Received: " + (received.empty() ? std::string("no arguments") : Join(received));
        text += "\n";
        MGGUIDebug::LogError(text, mTarget ? mTarget->gameObject() : nullptr);
    }
    for (auto& a : mArgs) a = rttr::variant();
    return true;
}

bool MGEventDelegate::Execute() {
    if (!mCached) Cache();
    if (mCachedCallback && mCachedCallback->HasMethod()) {
        mCachedCallback->fn();
        return true;
    }
    if (!mMethod) return false;
    return CallMethod();
}

bool MGEventDelegate::Equals(const MGEventDelegate* other) const {
    if (!other) return false;
    return mTarget.Get() == other->mTarget.Get() && mMethodName == other->mMethodName &&
           (mTarget || !mMethodName.empty() || (mCachedCallback && other->mCachedCallback &&
                                                *mCachedCallback == *other->mCachedCallback));
}

bool MGEventDelegate::Equals(const Callback& call) const {
    if (mCachedCallback && *mCachedCallback == call) return true;
    return call.target && call.target.Get() == mTarget.Get() && call.method == mMethodName;
}

bool MGEventDelegate::EqualsNull() { return !isValid(); }

int32_t MGEventDelegate::GetHashCode() {
    static const int32_t hash = static_cast<int32_t>(std::hash<std::string>{}("MGEventDelegate"));
    return hash;
}

std::string MGEventDelegate::ToString() const {
    eng::Component* t = mTarget.Get();
    if (!t) return mRawDelegate ? "[delegate]" : "";
    std::string s = MGReflection::ShortName(TypeNameOf(t));
    if (mMethodName.empty()) return s + "/[delegate]";
    return s + "/" + (description.empty() ? mMethodName : description);
}

std::vector<MGEventDelegate::Parameter> MGEventDelegate::GetParameterRecords() const {
    std::vector<Parameter> out;
    for (auto& p : mParameters)
        if (p) out.push_back(*p);
    return out;
}

void MGEventDelegate::SetParameterRecords(std::vector<Parameter> records) {
    mParameters.clear();
    for (auto& r : records) mParameters.push_back(std::make_shared<Parameter>(std::move(r)));
}

// Lists ------------------------------------------------------------------------------------------

void MGEventDelegate::Execute(std::vector<MGEventDelegate>* list) {
    if (!list || list->empty()) return;
    size_t i = 0;
    while (i < list->size()) {
        // Run a copy: the handler may change the list (and so move or free the entry).
        MGEventDelegate running = (*list)[i];
        const uint64_t id = running.uid();
        try {
            running.Execute();
        } catch (const std::exception& e) {
            MGGUIDebug::LogError(e.what());
        } catch (...) {
            MGGUIDebug::LogError("unknown failure in an event delegate");
        }
        if (i >= list->size()) break;
        if ((*list)[i].uid() == id) {
            if (!(*list)[i].mCached) (*list)[i] = running;  // keep the resolution for the next run
            if ((*list)[i].oneShot)
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
}

bool MGEventDelegate::IsValid(std::vector<MGEventDelegate>* list) {
    if (!list) return false;
    for (auto& d : *list)
        if (d.isValid()) return true;
    return false;
}

MGEventDelegate* MGEventDelegate::Set(std::vector<MGEventDelegate>* list, Callback call) {
    if (!list) return nullptr;
    list->clear();
    list->emplace_back(std::move(call));
    return &list->back();
}

void MGEventDelegate::Set(std::vector<MGEventDelegate>* list, const MGEventDelegate& del) {
    if (!list) return;
    list->clear();
    list->push_back(del);
}

MGEventDelegate* MGEventDelegate::Add(std::vector<MGEventDelegate>* list, Callback call, bool oneShot) {
    if (!list) {
        MGGUIDebug::Log("MGEventDelegate.Add: the list is null");
        return nullptr;
    }
    for (auto& d : *list)
        if (d.Equals(call)) return &d;
    list->emplace_back(std::move(call));
    list->back().oneShot = oneShot;
    return &list->back();
}

MGEventDelegate* MGEventDelegate::Add(std::vector<MGEventDelegate>* list, MGEventDelegate& ev) {
    return Add(list, ev, ev.oneShot);
}

MGEventDelegate* MGEventDelegate::Add(std::vector<MGEventDelegate>* list, MGEventDelegate& ev, bool oneShot) {
    if (ev.mRawDelegate || !ev.mTarget || ev.mMethodName.empty())
        return Add(list, ev.mCachedCallback ? *ev.mCachedCallback : Callback{}, oneShot);
    if (!list) {
        MGGUIDebug::Log("MGEventDelegate.Add: the list is null");
        return nullptr;
    }
    for (auto& d : *list)
        if (d.Equals(&ev)) return &d;
    MGEventDelegate copy(ev.mTarget.Get(), ev.mMethodName);
    copy.oneShot = oneShot;
    copy.mParameters = ev.mParameters;  // the entries are shared, not copied
    list->push_back(std::move(copy));
    return &list->back();
}

bool MGEventDelegate::Remove(std::vector<MGEventDelegate>* list, const Callback& call) {
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].Equals(call)) {
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

bool MGEventDelegate::Remove(std::vector<MGEventDelegate>* list, const MGEventDelegate& ev) {
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].Equals(&ev)) {
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

ENG_REFLECT {
    using D = MGEventDelegate;
    eng::Reflect<D::Parameter>("MGEventDelegate.Parameter")
        .Field("obj", &D::Parameter::obj)
        .Field("field", &D::Parameter::field);
    eng::Reflect<D>("MGEventDelegate")
        .Field("description", &D::description)
        .Field("mTarget", &D::mTarget)
        .Field("mMethodName", &D::mMethodName)
        .Field("oneShot", &D::oneShot)
        .Property("mParameters", &D::GetParameterRecords, &D::SetParameterRecords);
}

}  // namespace MGGUI
