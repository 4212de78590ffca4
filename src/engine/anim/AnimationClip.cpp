#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/AnimationPose.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {
// Clip files are small; anything larger is a mistake or hostile.
constexpr size_t kMaxClipBytes = 4u << 20;
constexpr size_t kMaxKeys = 100000;

std::optional<WrapMode> ParseWrap(const std::string& s) {
    if (s == "Default") return WrapMode::Default;
    if (s == "Once" || s == "Clamp") return WrapMode::Once;
    if (s == "Loop") return WrapMode::Loop;
    if (s == "PingPong") return WrapMode::PingPong;
    if (s == "ClampForever") return WrapMode::ClampForever;
    return std::nullopt;
}

float Num(const nlohmann::json& j, const char* key, float def) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return def;
    float v = it->get<float>();
    return std::isfinite(v) ? v : def;
}

std::string Str(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Axis values a clip writes onto one transform this sample.
struct TransformWrite {
    std::optional<float> pos[3], scale[3], euler[3], rot[4];
};
}  // namespace

float AnimationClip::length() const {
    if (length_ >= 0.0f) return length_;
    float l = 0.0f;
    for (auto& c : curves) l = std::max(l, c.curve.lastTime());
    return l;
}

void AnimationClip::SetCurve(std::string path, std::string type, std::string property, AnimationCurve curve) {
    for (auto& c : curves) {
        if (c.path == path && c.type == type && c.property == property) {
            c.curve = std::move(curve);
            return;
        }
    }
    curves.push_back({std::move(path), std::move(type), std::move(property), std::move(curve)});
}

void AnimationClip::SampleAnimation(SceneObject& root, float time) const {
    AnimationPose pose;
    Sample(root, time, pose, [](Transform* t) { return t->localRotation(); });
    pose.Apply();
}

const std::vector<AnimationClip::Slot>& AnimationClip::Slots() const {
    if (slotsFor_ == curves.data() && slotsCount_ == curves.size()) return slots_;
    slots_.assign(curves.size(), Slot{});
    for (size_t i = 0; i < curves.size(); ++i) {
        const CurveBinding& b = curves[i];
        Slot& s = slots_[i];
        if (b.type == "Transform") {
            const std::string& p = b.property;
            if (p.size() < 3 || p[p.size() - 2] != '.') continue;
            char axis = p.back();
            int a = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : axis == 'w' ? 3 : -1;
            if (a < 0) continue;
            std::string_view base(p.data(), p.size() - 2);
            s.axis = static_cast<std::int8_t>(a);
            if (base == "localPosition" && a < 3) s.kind = Slot::Position;
            else if (base == "localScale" && a < 3) s.kind = Slot::Scale;
            else if (base == "localEulerAngles" && a < 3) s.kind = Slot::Euler;
            else if (base == "localRotation") s.kind = Slot::Rotation;
            else s.kind = Slot::Skip;
        } else if (AnimatedProperty::IsKnown(b.type, b.property)) {
            s.kind = Slot::Property;
            s.property = PoseChannel::InternProperty(b.type, b.property);
        } else {
            // A component type may register its properties later.
            s.kind = Slot::CheckProperty;
        }
    }
    slotsFor_ = curves.data();
    slotsCount_ = curves.size();
    return slots_;
}

void AnimationClip::Sample(SceneObject& root, float time, AnimationPose& out, const RotationBase& rotationBase) const {
    const std::vector<Slot>& slots = Slots();
    // Axes of one transform are gathered first: a rotation given as some Euler axes only needs the
    // others before it can become a quaternion. Few transforms per clip, mostly in one block each: a
    // flat list searched from the back, kept from call to call (taken out while in use).
    static std::vector<std::pair<Transform*, TransformWrite>> spare;
    std::vector<std::pair<Transform*, TransformWrite>> writes;
    writes.swap(spare);
    writes.clear();
    writes.reserve(curves.size() / 3 + 1);
    // A clip lists the axes of one path next to each other: the path is looked up once for them.
    // Paths come parent first ("Hips", "Hips/Spine", ...): a path under one looked up just before is
    // looked up from there, which finds what the whole path would, segment by segment.
    static std::vector<std::pair<const std::string*, Transform*>> spareFound;
    std::vector<std::pair<const std::string*, Transform*>> found;
    found.swap(spareFound);
    found.clear();
    const std::string* lastPath = nullptr;
    Transform* lastFound = nullptr;
    TransformWrite* lastWrite = nullptr;
    for (size_t i = 0; i < curves.size(); ++i) {
        const CurveBinding& b = curves[i];
        if (!lastPath || b.path != *lastPath) {
            lastPath = &b.path;
            lastWrite = nullptr;
            if (b.path.empty()) {
                lastFound = root.transform();
            } else {
                const std::pair<const std::string*, Transform*>* from = nullptr;
                for (size_t k = found.size(), seen = 0; k-- > 0 && seen < 8; ++seen) {
                    const std::string& q = *found[k].first;
                    if (b.path.size() > q.size() && b.path[q.size()] == '/' && b.path.compare(0, q.size(), q) == 0) {
                        from = &found[k];
                        break;
                    }
                }
                if (!from) lastFound = root.transform()->Find(b.path);
                else if (!from->second) lastFound = nullptr;
                else lastFound = from->second->Find(std::string_view(b.path).substr(from->first->size() + 1));
                // A path ending in '/' has its last segment consumed differently: never a prefix.
                if (b.path.back() != '/') found.emplace_back(&b.path, lastFound);
            }
        }
        Transform* t = lastFound;
        if (!t) continue;
        const Slot& slot = slots[i];
        if (slot.kind == Slot::Skip) continue;
        float v = b.curve.Evaluate(time);
        switch (slot.kind) {
            case Slot::Position:
            case Slot::Scale:
            case Slot::Euler:
            case Slot::Rotation: {
                if (!lastWrite) {
                    auto it = std::find_if(writes.rbegin(), writes.rend(), [t](const auto& w) { return w.first == t; });
                    lastWrite = it != writes.rend() ? &it->second : &writes.emplace_back(t, TransformWrite{}).second;
                }
                TransformWrite& w = *lastWrite;
                if (slot.kind == Slot::Position) w.pos[slot.axis] = v;
                else if (slot.kind == Slot::Scale) w.scale[slot.axis] = v;
                else if (slot.kind == Slot::Euler) w.euler[slot.axis] = v;
                else w.rot[slot.axis] = v;
                break;
            }
            case Slot::Property: out.Append(PoseChannel::Prop(t, slot.property), Vector4(v, 0.0f, 0.0f, 0.0f)); break;
            case Slot::CheckProperty:
                if (AnimatedProperty::IsKnown(b.type, b.property))
                    out.Append(PoseChannel::Prop(t, b.type, b.property), Vector4(v, 0.0f, 0.0f, 0.0f));
                break;
            case Slot::Skip: break;
        }
    }
    // In transform order, so that the pose comes out sorted (properties aside) and Sort() has
    // nothing to move.
    static std::vector<std::uint32_t> spareOrder;
    std::vector<std::uint32_t> order;
    order.swap(spareOrder);
    order.clear();
    for (std::uint32_t k = 0; k < writes.size(); ++k) {
        order.push_back(k);
        size_t j = order.size() - 1;
        for (; j > 0 && std::less<Transform*>()(writes[k].first, writes[order[j - 1]].first); --j) order[j] = order[j - 1];
        order[j] = k;
    }
    for (std::uint32_t k : order) {
        auto& [t, w] = writes[k];
        bool anyEuler = false, anyRot = false;
        for (int i = 0; i < 3; ++i) {
            if (w.pos[i]) out.Append(PoseChannel::Of(t, static_cast<PoseChannel::Kind>(PoseChannel::PositionX + i)), Vector4(*w.pos[i], 0, 0, 0));
        }
        for (int i = 0; i < 3; ++i) {
            if (w.scale[i]) out.Append(PoseChannel::Of(t, static_cast<PoseChannel::Kind>(PoseChannel::ScaleX + i)), Vector4(*w.scale[i], 0, 0, 0));
            if (w.euler[i]) anyEuler = true;
        }
        for (int i = 0; i < 4; ++i)
            if (w.rot[i]) anyRot = true;
        if (!anyEuler && !anyRot) continue;
        Quaternion base = rotationBase(t);
        Quaternion q;
        if (anyEuler) {
            Vector3 e = Quat::EulerAngles(base);
            for (int i = 0; i < 3; ++i)
                if (w.euler[i]) e[i] = *w.euler[i];
            q = Quat::Euler(e);
        } else {
            q = base;
            if (w.rot[0]) q.x = *w.rot[0];
            if (w.rot[1]) q.y = *w.rot[1];
            if (w.rot[2]) q.z = *w.rot[2];
            if (w.rot[3]) q.w = *w.rot[3];
            q = Quat::Normalize(q);
        }
        out.Append(PoseChannel::Of(t, PoseChannel::Rotation), Vector4(q.x, q.y, q.z, q.w));
    }
    out.Sort();
    writes.clear();
    if (writes.capacity() > spare.capacity()) writes.swap(spare);
    found.clear();
    if (found.capacity() > spareFound.capacity()) found.swap(spareFound);
    order.clear();
    if (order.capacity() > spareOrder.capacity()) order.swap(spareOrder);
}

void AnimationClip::FireEvents(SceneObject& root, float from, float to, float loopLength) const {
    if (events.empty() || from == to) return;
    float lo = std::min(from, to), hi = std::max(from, to);
    for (const AnimationEvent& e : events) {
        int hits = 0;
        if (loopLength > 0.0f) {
            // The first pass of the event's time after lo, in any loop; a long step crosses several.
            float first = e.time + std::ceil((lo - e.time) / loopLength) * loopLength;
            if (first == lo) first += loopLength;
            if (first <= hi) hits = 1 + static_cast<int>(std::min(15.0f, std::floor((hi - first) / loopLength)));
        } else {
            hits = e.time > lo && e.time <= hi ? 1 : 0;
        }
        for (int k = 0; k < hits; ++k) root.SendMessage(e.functionName, e.stringParameter);
    }
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object()) {
        Log::Errorf("AnimationClip", "{}: not an object", source);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = Str(j, "name");
    clip->frameRate = Num(j, "frameRate", 60.0f);
    if (j.contains("length")) clip->length_ = std::max(0.0f, Num(j, "length", 0.0f));
    std::string wrap = Str(j, "wrapMode");
    if (!wrap.empty()) {
        auto w = ParseWrap(wrap);
        if (!w) {
            Log::Errorf("AnimationClip", "{}: unknown wrap mode \"{}\"", source, wrap);
            return nullptr;
        }
        clip->wrapMode = *w;
    }
    size_t totalKeys = 0;
    if (auto it = j.find("curves"); it != j.end()) {
        if (!it->is_array()) {
            Log::Errorf("AnimationClip", "{}: curves must be a list", source);
            return nullptr;
        }
        for (const auto& c : *it) {
            if (!c.is_object() || !c.contains("keys") || !c["keys"].is_array()) {
                Log::Errorf("AnimationClip", "{}: a curve needs a list of keys", source);
                return nullptr;
            }
            CurveBinding b{Str(c, "path"), Str(c, "type"), Str(c, "property"), {}};
            if (b.type.empty()) b.type = "Transform";
            if (b.property.empty()) {
                Log::Errorf("AnimationClip", "{}: a curve has no property", source);
                return nullptr;
            }
            std::vector<Keyframe> keys;
            for (const auto& k : c["keys"]) {
                if (++totalKeys > kMaxKeys || !k.is_object()) {
                    Log::Errorf("AnimationClip", "{}: bad or too many keys", source);
                    return nullptr;
                }
                keys.emplace_back(Num(k, "time", 0.0f), Num(k, "value", 0.0f), Num(k, "inTangent", 0.0f),
                                  Num(k, "outTangent", 0.0f));
            }
            b.curve.SetKeys(std::move(keys));
            clip->curves.push_back(std::move(b));
        }
    }
    if (auto it = j.find("events"); it != j.end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            clip->events.push_back({Num(e, "time", 0.0f), Str(e, "function"), Str(e, "parameter")});
        }
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& text, const std::string& source) {
    if (text.size() > kMaxClipBytes) {
        Log::Errorf("AnimationClip", "{}: file too large", source);
        return nullptr;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Errorf("AnimationClip", "{}: not valid JSON", source);
        return nullptr;
    }
    return FromJson(j, source);
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Errorf("AnimationClip", "cannot open {}", path);
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path);
}

}  // namespace eng
