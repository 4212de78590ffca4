#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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

namespace {
// Where each axis goes among a transform's 13 values: position x-z, scale x-z, Euler x-z, rotation x-w.
constexpr int kPos = 0, kScale = 3, kEuler = 6, kRot = 9;
// A binding writes positions and scales by their value slots, which are their channel kinds.
static_assert(kPos == PoseChannel::PositionX && kScale == PoseChannel::ScaleX && PoseChannel::ScaleZ == 5);
}  // namespace

const AnimationClip::Plan& AnimationClip::GetPlan() const {
    if (planFor_ == curves.data() && planCount_ == curves.size()) return plan_;
    plan_.slots.assign(curves.size(), Slot{});
    plan_.groups.clear();
    plan_.steps.clear();
    plan_.curveGroup.assign(curves.size(), 0);
    // Paths that later paths may be looked up from: the groups of paths not ending in '/'.
    std::unordered_map<std::string_view, std::uint32_t> found;
    for (size_t i = 0; i < curves.size(); ++i) {
        const CurveBinding& b = curves[i];
        Slot& s = plan_.slots[i];
        if (b.type == "Transform") {
            const std::string& p = b.property;
            if (p.size() >= 3 && p[p.size() - 2] == '.') {
                char axis = p.back();
                int a = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : axis == 'w' ? 3 : -1;
                std::string_view base(p.data(), p.size() - 2);
                if (a >= 0) {
                    s.axis = static_cast<std::int8_t>(a);
                    if (base == "localPosition" && a < 3) s.kind = Slot::Position, s.value = static_cast<std::int8_t>(kPos + a);
                    else if (base == "localScale" && a < 3) s.kind = Slot::Scale, s.value = static_cast<std::int8_t>(kScale + a);
                    else if (base == "localEulerAngles" && a < 3) s.kind = Slot::Euler, s.value = static_cast<std::int8_t>(kEuler + a);
                    else if (base == "localRotation") s.kind = Slot::Rotation, s.value = static_cast<std::int8_t>(kRot + a);
                }
            }
        } else if (AnimatedProperty::IsKnown(b.type, b.property)) {
            s.kind = Slot::Property;
            s.property = PoseChannel::InternProperty(b.type, b.property);
        } else {
            // A component type may register its properties later.
            s.kind = Slot::CheckProperty;
        }
        // A clip lists the axes of one path next to each other: the path is looked up once for them.
        // Paths come parent first ("Hips", "Hips/Spine", ...): a path under one looked up before is
        // looked up from the longest such, which finds what the whole path would, segment by segment.
        if (plan_.groups.empty() || b.path != curves[plan_.groups.back().first].path) {
            Group g;
            g.first = static_cast<std::uint32_t>(i);
            if (b.path.empty()) {
                g.from = Group::kRoot;
            } else {
                g.from = Group::kSearch;
                const std::string_view path(b.path);
                for (size_t cut = path.rfind('/'); cut != std::string_view::npos && cut > 0; cut = path.rfind('/', cut - 1)) {
                    auto it = found.find(path.substr(0, cut));
                    if (it == found.end()) continue;
                    g.from = static_cast<std::int32_t>(it->second);
                    g.skip = static_cast<std::uint32_t>(cut + 1);
                    break;
                }
                // A path ending in '/' has its last segment consumed differently: never a prefix.
                if (b.path.back() != '/') found.emplace(path, static_cast<std::uint32_t>(plan_.groups.size()));
            }
            g.firstStep = static_cast<std::uint32_t>(plan_.steps.size());
            if (g.from != Group::kRoot) {
                std::string_view rest = std::string_view(b.path).substr(g.skip);
                while (!rest.empty()) {
                    size_t slash = rest.find('/');
                    plan_.steps.emplace_back(rest.substr(0, slash));
                    if (slash == std::string_view::npos) break;
                    rest.remove_prefix(slash + 1);
                }
            }
            g.endStep = static_cast<std::uint32_t>(plan_.steps.size());
            plan_.groups.push_back(std::move(g));
        }
        plan_.curveGroup[i] = static_cast<std::uint32_t>(plan_.groups.size() - 1);
    }
    planFor_ = curves.data();
    planCount_ = curves.size();
    static std::uint64_t plansMade = 0;
    planId_ = ++plansMade;
    transformOnly_ = std::all_of(plan_.slots.begin(), plan_.slots.end(), [](const Slot& s) {
        return s.kind != Slot::Property && s.kind != Slot::CheckProperty;
    });
    return plan_;
}

namespace {
// What one path's curves give its transform this sample: bit k of `has` for values[k], which hold
// position x-z, scale x-z, Euler x-z, then rotation x-w.
struct GroupWrite {
    Transform* target = nullptr;
    std::uint32_t group = 0;
    std::uint32_t has = 0;
    float values[13];
};
constexpr std::uint32_t kEulerBits = 7u << kEuler, kRotBits = 15u << kRot;

// The channels one transform's values give, in channel order.
void EmitTransform(Transform* t, std::uint32_t has, const float* values, AnimationPose& out,
                   const AnimationClip::RotationBase& rotationBase) {
    for (int i = 0; i < 3; ++i)
        if (has & (1u << (kPos + i)))
            out.Append(PoseChannel::Of(t, static_cast<PoseChannel::Kind>(PoseChannel::PositionX + i)), Vector4(values[kPos + i], 0, 0, 0));
    for (int i = 0; i < 3; ++i)
        if (has & (1u << (kScale + i)))
            out.Append(PoseChannel::Of(t, static_cast<PoseChannel::Kind>(PoseChannel::ScaleX + i)), Vector4(values[kScale + i], 0, 0, 0));
    if (!(has & (kEulerBits | kRotBits))) return;
    Quaternion q;
    if ((has & kRotBits) == kRotBits && !(has & kEulerBits)) {
        // Every axis given: the base would be overwritten whole, so it is not asked for.
        q.x = values[kRot + 0];
        q.y = values[kRot + 1];
        q.z = values[kRot + 2];
        q.w = values[kRot + 3];
        q = Quat::Normalize(q);
        out.Append(PoseChannel::Of(t, PoseChannel::Rotation), Vector4(q.x, q.y, q.z, q.w));
        return;
    }
    Quaternion base = rotationBase(t);
    if (has & kEulerBits) {
        Vector3 e = Quat::EulerAngles(base);
        for (int i = 0; i < 3; ++i)
            if (has & (1u << (kEuler + i))) e[i] = values[kEuler + i];
        q = Quat::Euler(e);
    } else {
        q = base;
        if (has & (1u << (kRot + 0))) q.x = values[kRot + 0];
        if (has & (1u << (kRot + 1))) q.y = values[kRot + 1];
        if (has & (1u << (kRot + 2))) q.z = values[kRot + 2];
        if (has & (1u << (kRot + 3))) q.w = values[kRot + 3];
        q = Quat::Normalize(q);
    }
    out.Append(PoseChannel::Of(t, PoseChannel::Rotation), Vector4(q.x, q.y, q.z, q.w));
}

// a == b for the short names of bones, without a call: two overlapping loads from each end.
inline bool SameName(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8 && n <= 16) {
        std::uint64_t x0, x1, y0, y1;
        std::memcpy(&x0, x, 8);
        std::memcpy(&y0, y, 8);
        std::memcpy(&x1, x + n - 8, 8);
        std::memcpy(&y1, y + n - 8, 8);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    if (n >= 4 && n < 8) {
        std::uint32_t x0, x1, y0, y1;
        std::memcpy(&x0, x, 4);
        std::memcpy(&y0, y, 4);
        std::memcpy(&x1, x + n - 4, 4);
        std::memcpy(&y1, y + n - 4, 4);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    return std::memcmp(x, y, n) == 0;
}

// Scratch kept from call to call; a sample inside a sample (a rotation base that samples) takes its own.
struct SampleScratch {
    std::vector<Transform*> targets;
    std::vector<GroupWrite> writes;
    std::vector<std::uint32_t> order;
};
// One scratch for each depth of samples under way, each where it was made (a deeper one may be added
// while a shallower one is in use).
struct ScratchLease {
    struct Pool {
        std::vector<std::unique_ptr<SampleScratch>> items;
        size_t used = 0;
    };
    static Pool& Scratches() {
        static Pool pool;
        return pool;
    }
    Pool& pool = Scratches();
    SampleScratch& scratch = Take(pool);
    static SampleScratch& Take(Pool& p) {
        if (p.used == p.items.size()) p.items.push_back(std::make_unique<SampleScratch>());
        return *p.items[p.used++];
    }
    ~ScratchLease() { --pool.used; }
};
}  // namespace

void AnimationClip::Sample(SceneObject& root, float time, AnimationPose& out, const RotationBase& rotationBase) const {
    const Plan& plan = GetPlan();
    ScratchLease lease;
    SampleScratch& scratch = lease.scratch;
    std::vector<Transform*>& targets = scratch.targets;
    std::vector<GroupWrite>& writes = scratch.writes;
    const size_t groupCount = plan.groups.size();
    targets.resize(groupCount);
    writes.clear();
    Transform* const rootTransform = root.transform();
    const Group* const groups = plan.groups.data();
    const std::string* const steps = plan.steps.data();
    Transform** const found = targets.data();
    static_assert(Group::kRoot < 0 && Group::kSearch < 0);
    for (size_t g = 0; g < groupCount; ++g) {
        const Group& gr = groups[g];
        // The animated object itself, or the whole path from it, or on from an earlier group's.
        Transform* at = gr.from < 0 ? rootTransform : found[gr.from];
        // Transform::Find's walk over the names split once: the first child of each name.
        for (std::uint32_t k = gr.firstStep; at && k != gr.endStep; ++k) {
            const std::string& name = steps[k];
            Transform* next = nullptr;
            for (Transform* ch : at->children()) {
                if (SameName(ch->gameObject()->name(), name)) {
                    next = ch;
                    break;
                }
            }
            at = next;
        }
        found[g] = at;
    }
    // The transforms a binding was made for: its channels come out in channel order with no
    // sort, one curve evaluated for each value the full walk would keep.
    if (transformOnly_ && out.empty() && sampling_ == 0) {
        Binding* bound = nullptr;
        for (Binding& b : bindings_) {
            if (b.plan == planId_ && b.targets == targets) {
                bound = &b;
                break;
            }
        }
        if (bound) {
            struct Depth {
                int& n;
                ~Depth() { --n; }
            } depth{++sampling_};
            out.values.reserve(bound->entries);
            if (!SpansHold(*bound)) MakeSpans(*bound);
            const std::vector<CurveUse>& uses = bound->uses;
            spanScratch_.resize(bound->spanCurves.size());
            bool plain = true;
            for (size_t k = 0; k < bound->spanCurves.size(); ++k) {
                CurveSpan& span = spanScratch_[k];
                curves[bound->spanCurves[k]].curve.Locate(time, span);
                plain = plain && !span.wrapped && span.where == CurveSpan::Inside;
            }
            auto value = [&](std::uint32_t c) __attribute__((always_inline)) {
                const CurveUse& u = uses[c];
                if (u.span == CurveUse::kFixed) return u.value;
                const CurveSpan& span = spanScratch_[u.span];
                const AnimationCurve& curve = curves[c].curve;
                // A wrapped time is shared only under the same wrap modes.
                if (span.wrapped && !curve.SameWraps(curves[bound->spanCurves[u.span]].curve)) [[unlikely]]
                    return curve.Evaluate(time);
                return curve.EvaluateAt(span);
            };
            if (!bound->layout.empty()) {
                // Only the values that move are worked out; the rest of the pose was laid out once.
                out.values.assign(bound->layout.begin(), bound->layout.end());
                AnimationPose::Entry* const entries = out.values.data();
                const CurveSpan* const spans = spanScratch_.data();
                // What value() gives, with the curve's use looked up at layout. Mostly no time was
                // wrapped and every one lies inside its keys: then no span needs its wrap modes
                // compared or its place among the keys asked.
                auto fill = [&](auto plain) __attribute__((always_inline)) {
                    auto lane = [&](const Binding::Op::Lane& l) __attribute__((always_inline)) {
                        if (l.span == CurveUse::kFixed) return l.value;
                        const CurveSpan& span = spans[l.span];
                        if constexpr (decltype(plain)::value) {
                            return l.curve->EvaluateInside(span);
                        } else {
                            if (span.wrapped && !l.curve->SameWraps(curves[bound->spanCurves[l.span]].curve)) [[unlikely]]
                                return l.curve->Evaluate(time);
                            return l.curve->EvaluateAt(span);
                        }
                    };
                    for (const Binding::Op& op : bound->ops) {
                        Vector4& v = entries[op.entry].value;
                        if (!op.rotation) {
                            v.x = lane(op.lanes[0]);
                            continue;
                        }
                        Quaternion q;
                        q.x = lane(op.lanes[0]);
                        q.y = lane(op.lanes[1]);
                        q.z = lane(op.lanes[2]);
                        q.w = lane(op.lanes[3]);
                        q = Quat::Normalize(q);
                        v = Vector4(q.x, q.y, q.z, q.w);
                    }
                };
                if (plain) fill(std::true_type{});
                else fill(std::false_type{});
                return;
            }
            for (const BoundTarget& bt : bound->emits) {
                const std::uint32_t rot = bt.has & kRotBits;
                if (!(bt.has & kEulerBits) && (rot == 0 || rot == kRotBits)) {
                    // Positions and scales (their value slots are their channel kinds), then a whole
                    // rotation: what EmitTransform writes for them, with no base to ask for.
                    for (std::uint32_t bits = bt.has & ~kRotBits; bits; bits &= bits - 1) {
                        int k = std::countr_zero(bits);
                        out.values.push_back({PoseChannel::Of(bt.target, static_cast<PoseChannel::Kind>(k)),
                                              Vector4(value(bt.curve[k]), 0.0f, 0.0f, 0.0f)});
                    }
                    if (rot) {
                        Quaternion q = bt.rotation;
                        if (!bt.fixedRotation) {
                            q.x = value(bt.curve[kRot + 0]);
                            q.y = value(bt.curve[kRot + 1]);
                            q.z = value(bt.curve[kRot + 2]);
                            q.w = value(bt.curve[kRot + 3]);
                            q = Quat::Normalize(q);
                        }
                        out.values.push_back({PoseChannel::Of(bt.target, PoseChannel::Rotation), Vector4(q.x, q.y, q.z, q.w)});
                    }
                    continue;
                }
                float values[13];
                for (std::uint32_t bits = bt.has; bits; bits &= bits - 1) {
                    int k = std::countr_zero(bits);
                    values[k] = value(bt.curve[k]);
                }
                EmitTransform(bt.target, bt.has, values, out, rotationBase);
            }
            return;
        }
        // Bound now; this sample takes the full walk.
        Binding& b = bindings_[nextBinding_];
        nextBinding_ = (nextBinding_ + 1) % kBindings;
        Bind(targets, b);
    }
    for (size_t g = 0; g < groupCount; ++g) {
        Transform* t = targets[g];
        if (!t) continue;
        const size_t first = plan.groups[g].first;
        const size_t end = g + 1 < groupCount ? plan.groups[g + 1].first : curves.size();
        GroupWrite* gw = nullptr;
        for (size_t i = first; i < end; ++i) {
            const Slot& slot = plan.slots[i];
            if (slot.value >= 0) {
                float v = curves[i].curve.Evaluate(time);
                if (!gw) {
                    gw = &writes.emplace_back();
                    gw->target = t;
                    gw->group = static_cast<std::uint32_t>(g);
                }
                gw->values[slot.value] = v;
                gw->has |= 1u << slot.value;
            } else if (slot.kind == Slot::Property) {
                out.Append(PoseChannel::Prop(t, slot.property), Vector4(curves[i].curve.Evaluate(time), 0.0f, 0.0f, 0.0f));
            } else if (slot.kind == Slot::CheckProperty) {
                const CurveBinding& b = curves[i];
                float v = b.curve.Evaluate(time);
                if (AnimatedProperty::IsKnown(b.type, b.property))
                    out.Append(PoseChannel::Prop(t, b.type, b.property), Vector4(v, 0.0f, 0.0f, 0.0f));
            }
        }
    }
    // In transform order, so that the pose comes out sorted; of two paths that name one transform,
    // the later one's axes win, as they would written one after the other. The order is mostly the
    // one of the last sample: insertion sort from it costs a pass.
    std::vector<std::uint32_t>& order = scratch.order;
    if (orderHint_.size() == writes.size()) {
        order.assign(orderHint_.begin(), orderHint_.end());
    } else {
        order.resize(writes.size());
        for (std::uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    }
    auto before = [&](std::uint32_t a, std::uint32_t b) {
        const GroupWrite& x = writes[a];
        const GroupWrite& y = writes[b];
        if (x.target != y.target) return std::less<Transform*>()(x.target, y.target);
        return x.group < y.group;
    };
    for (size_t i = 1; i < order.size(); ++i) {
        std::uint32_t e = order[i];
        size_t j = i;
        for (; j > 0 && before(e, order[j - 1]); --j) order[j] = order[j - 1];
        order[j] = e;
    }
    orderHint_.assign(order.begin(), order.end());
    for (size_t n = 0; n < order.size();) {
        Transform* t = writes[order[n]].target;
        std::uint32_t has = 0;
        float values[13];
        for (; n < order.size() && writes[order[n]].target == t; ++n) {
            const GroupWrite& gw = writes[order[n]];
            for (std::uint32_t bits = gw.has; bits; bits &= bits - 1) {
                int k = std::countr_zero(bits);
                values[k] = gw.values[k];
            }
            has |= gw.has;
        }
        EmitTransform(t, has, values, out, rotationBase);
    }
    out.Sort();
}

void AnimationClip::Bind(const std::vector<Transform*>& targets, Binding& b) const {
    const Plan& plan = plan_;
    const size_t groupCount = plan.groups.size();
    b.plan = planId_;
    b.targets = targets;
    b.emits.clear();
    b.entries = 0;
    b.uses.clear();
    b.layout.clear();
    b.ops.clear();
    // The groups that write a value, in the full walk's order: by transform, then group.
    auto groupEnd = [&](size_t g) { return g + 1 < groupCount ? plan.groups[g + 1].first : curves.size(); };
    std::vector<std::uint32_t> order;
    for (size_t g = 0; g < groupCount; ++g) {
        if (!targets[g]) continue;
        for (size_t i = plan.groups[g].first; i < groupEnd(g); ++i) {
            if (plan.slots[i].value >= 0) {
                order.push_back(static_cast<std::uint32_t>(g));
                break;
            }
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        return std::less<Transform*>()(targets[x], targets[y]);
    });
    // Of one transform's values the later group's win, and in a group the later curve's.
    for (size_t n = 0; n < order.size();) {
        BoundTarget bt;
        bt.target = targets[order[n]];
        for (; n < order.size() && targets[order[n]] == bt.target; ++n) {
            const size_t g = order[n];
            for (size_t i = plan.groups[g].first; i < groupEnd(g); ++i) {
                const Slot& slot = plan.slots[i];
                if (slot.value < 0) continue;
                bt.curve[slot.value] = static_cast<std::uint32_t>(i);
                bt.has |= 1u << slot.value;
            }
        }
        b.emits.push_back(bt);
        b.entries += static_cast<size_t>(std::popcount(bt.has & ~(kEulerBits | kRotBits))) +
                     ((bt.has & (kEulerBits | kRotBits)) ? 1 : 0);
    }
}

bool AnimationClip::SpansHold(Binding& b) const {
    if (b.uses.size() != curves.size()) return false;
    if (b.edits == AnimationCurve::edits()) return true;
    // Curves were made or changed somewhere: these still hold if each one's keys are as they were.
    for (size_t i = 0; i < curves.size(); ++i)
        if (b.uses[i].revision != curves[i].curve.revision()) return false;
    b.edits = AnimationCurve::edits();
    return true;
}

void AnimationClip::MakeSpans(Binding& b) const {
    b.uses.assign(curves.size(), CurveUse{});
    b.spanCurves.clear();
    for (size_t i = 0; i < curves.size(); ++i) {
        const AnimationCurve& c = curves[i].curve;
        CurveUse& u = b.uses[i];
        u.revision = c.revision();
        if (!c.spans()) {
            // No keys, one key or keys that give exactly one value: the same at every time.
            u.value = c.Evaluate(0.0f);
            continue;
        }
        for (size_t k = 0; k < b.spanCurves.size(); ++k) {
            if (curves[b.spanCurves[k]].curve.SameTimes(c)) {
                u.span = static_cast<std::uint32_t>(k);
                break;
            }
        }
        if (u.span == CurveUse::kFixed) {
            u.span = static_cast<std::uint32_t>(b.spanCurves.size());
            b.spanCurves.push_back(static_cast<std::uint32_t>(i));
        }
    }
    for (BoundTarget& bt : b.emits) {
        bt.fixedRotation = false;
        if ((bt.has & kRotBits) != kRotBits || (bt.has & kEulerBits)) continue;
        bool fixed = true;
        for (int a = 0; a < 4; ++a) fixed = fixed && b.uses[bt.curve[kRot + a]].span == CurveUse::kFixed;
        if (!fixed) continue;
        Quaternion q;
        q.x = b.uses[bt.curve[kRot + 0]].value;
        q.y = b.uses[bt.curve[kRot + 1]].value;
        q.z = b.uses[bt.curve[kRot + 2]].value;
        q.w = b.uses[bt.curve[kRot + 3]].value;
        bt.rotation = Quat::Normalize(q);
        bt.fixedRotation = true;
    }
    // The same entries the emits push, in their order, with what never changes filled in.
    b.layout.clear();
    b.ops.clear();
    for (const BoundTarget& bt : b.emits) {
        const std::uint32_t rot = bt.has & kRotBits;
        if ((bt.has & kEulerBits) || (rot != 0 && rot != kRotBits)) {
            b.layout.clear();
            b.ops.clear();
            break;
        }
        for (std::uint32_t bits = bt.has & ~kRotBits; bits; bits &= bits - 1) {
            int k = std::countr_zero(bits);
            const CurveUse& u = b.uses[bt.curve[k]];
            if (u.span != CurveUse::kFixed) {
                Binding::Op op;
                op.entry = static_cast<std::uint32_t>(b.layout.size());
                op.lanes[0] = {&curves[bt.curve[k]].curve, u.span, u.value};
                b.ops.push_back(op);
            }
            b.layout.push_back({PoseChannel::Of(bt.target, static_cast<PoseChannel::Kind>(k)),
                                Vector4(u.span == CurveUse::kFixed ? u.value : 0.0f, 0.0f, 0.0f, 0.0f)});
        }
        if (!rot) continue;
        const Quaternion& q = bt.rotation;
        if (!bt.fixedRotation) {
            Binding::Op op;
            op.entry = static_cast<std::uint32_t>(b.layout.size());
            op.rotation = true;
            for (int a = 0; a < 4; ++a) {
                const std::uint32_t c = bt.curve[kRot + a];
                op.lanes[a] = {&curves[c].curve, b.uses[c].span, b.uses[c].value};
            }
            b.ops.push_back(op);
        }
        b.layout.push_back({PoseChannel::Of(bt.target, PoseChannel::Rotation),
                            bt.fixedRotation ? Vector4(q.x, q.y, q.z, q.w) : Vector4(0.0f)});
    }
    b.edits = AnimationCurve::edits();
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
