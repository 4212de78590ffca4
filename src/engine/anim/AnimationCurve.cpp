/*
 * Evaluates a keyed curve over time by cubic Hermite segments, with wrapping outside the key
 * range. The methods that edit keys keep them sorted by distinct times and end in KeysChanged,
 * which refreshes what is derived from the keys: the revision, the search cursor, and the constant
 * and stepped flags. Evaluate answers trivial curves at once; otherwise Locate wraps the time and
 * LocateInside turns it into a segment with four weights, which EvaluateAt applies to the values
 * and tangents. Because a span depends on key times and not on values, one span can serve several
 * curves that pass SameTimes.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve::AnimationCurve(const AnimationCurve& o)
    : preWrapMode(o.preWrapMode), postWrapMode(o.postWrapMode), keys_(o.keys_), cursor_(o.cursor_),
      constant_(o.constant_), constantValue_(o.constantValue_), revision_(o.revision_), stepped_(o.stepped_) {
    // A new curve counts as an edit too, so a holder comparing edits() with a remembered count
    // looks at its curves again.
    ++edits_;
}

AnimationCurve::AnimationCurve(AnimationCurve&& o) noexcept
    : preWrapMode(o.preWrapMode), postWrapMode(o.postWrapMode), keys_(std::move(o.keys_)), cursor_(o.cursor_),
      constant_(o.constant_), constantValue_(o.constantValue_), revision_(o.revision_), stepped_(o.stepped_) {
    ++edits_;
    // What is left holds no keys: a curve of its own.
    o.KeysChanged();
}

// Everything but the keys, which a copy copies and a move takes.
void AnimationCurve::TakeState(const AnimationCurve& o) {
    preWrapMode = o.preWrapMode;
    postWrapMode = o.postWrapMode;
    cursor_ = o.cursor_;
    constant_ = o.constant_;
    constantValue_ = o.constantValue_;
    // The revision travels with the keys: equal revisions stand for equal keys, so an assigned
    // curve takes the source's number rather than a fresh one.
    revision_ = o.revision_;
    stepped_ = o.stepped_;
    ++edits_;
}

AnimationCurve& AnimationCurve::operator=(const AnimationCurve& o) {
    if (this == &o) return *this;
    keys_ = o.keys_;
    TakeState(o);
    return *this;
}

AnimationCurve& AnimationCurve::operator=(AnimationCurve&& o) noexcept {
    if (this == &o) return *this;
    keys_ = std::move(o.keys_);
    TakeState(o);
    // Must follow TakeState, which still reads the source's flags and revision that this resets.
    o.KeysChanged();
    return *this;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    // The slope goes on the two tangents facing each other, which makes the cubic a straight line.
    // From (0, 0) to (2, 10) it is 5; at time 1 the weights are 0.5, 0.25, 0.5 and -0.25, giving
    // 1.25 + 5 - 1.25 = 5.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    return AnimationCurve({Keyframe(t0, v0, 0.0f, 0.0f), Keyframe(t1, v1, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // Stability decides which duplicate survives: of keys given at times 1, 0, 1, the first one at
    // time 1 is kept.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Keys share no time: the later duplicate is dropped, as AddKey would refuse it.
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    keys_ = std::move(keys);
    KeysChanged();
}

void AnimationCurve::KeysChanged() {
    // Shared by all curves, so no two key changes get the same revision, even on different curves.
    static std::uint64_t revisions = 0;
    revision_ = ++revisions;
    ++edits_;
    cursor_ = 0;
    constant_ = false;
    stepped_ = std::any_of(keys_.begin(), keys_.end(),
                           [](const Keyframe& k) { return std::isinf(k.inTangent) || std::isinf(k.outTangent); });
    if (keys_.size() < 2) return;  // Evaluate answers these without the segment maths anyway
    // Keys of one value v give h00*v + h01*v between them, which is v to the bit only when the products
    // are exact: v is +0 or a power of two well inside the normal range (h00 is 1 - h01 rounded, and
    // that sum rounds to exactly 1). Each segment must also add nothing through its tangents.
    const float v = keys_.front().value;
    int exp = 0;
    // frexp returns a magnitude of 0.5 just for powers of two: -4 is -0.5 with exponent 3 and
    // passes, while 3 is 0.75 with exponent 2 and fails.
    bool exact = (v == 0.0f && !std::signbit(v)) ||
                 (std::isfinite(v) && std::fabs(std::frexp(v, &exp)) == 0.5f && exp > -60 && exp < 60);
    if (!exact) return;
    for (size_t i = 0; i < keys_.size(); ++i) {
        // Compared by bits, since == would let -0 pass for +0.
        if (std::bit_cast<std::uint32_t>(keys_[i].value) != std::bit_cast<std::uint32_t>(v)) return;
        if (i + 1 == keys_.size()) break;
        const Keyframe& k0 = keys_[i];
        const Keyframe& k1 = keys_[i + 1];
        bool stepped = std::isinf(k0.outTangent) || std::isinf(k1.inTangent);
        if (!stepped && !(k0.outTangent == 0.0f && k1.inTangent == 0.0f)) return;
    }
    constant_ = true;
    constantValue_ = v;
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    int at = static_cast<int>(it - keys_.begin());
    KeysChanged();
    return at;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // A clash is found before anything is erased, so a refused move leaves the curve as it was.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    // The index may change: with times 0, 1, 2, moving key 0 to 1.5 returns 1.
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
    KeysChanged();
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (index < 0 || index >= length() || length() < 2) return;
    size_t i = static_cast<size_t>(index);
    // An end key stands in for its missing neighbour, giving a one-sided slope. For (0, 0), (1,
    // 4), (2, 6), the middle key gets 6 / 2 = 3 and the first gets 4; a weight of 0.5 halves
    // these, and 1 flattens them.
    const Keyframe& a = keys_[i == 0 ? 0 : i - 1];
    const Keyframe& b = keys_[i + 1 < keys_.size() ? i + 1 : i];
    float dt = b.time - a.time;
    float slope = dt != 0.0f ? (b.value - a.value) / dt : 0.0f;
    slope *= (1.0f - weight);
    keys_[i].inTangent = keys_[i].outTangent = slope;
    KeysChanged();
}

void AnimationCurve::LocateInside(float t, CurveSpan& out) const {
    // The segment whose start is the last key at or before t: the one used last time or the next
    // one, else a search (which a NaN time always takes, as it fits no segment).
    const size_t n = keys_.size();
    // The cursor is only a hint; fits checks it against the key count before reading any key.
    size_t i = cursor_;
    auto fits = [&](size_t k) { return k + 1 < n && keys_[k].time <= t && t < keys_[k + 1].time; };
    if (!fits(i)) {
        if (fits(i + 1)) {
            ++i;
        } else {
            auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
            if (it == keys_.begin()) return void(out.where = CurveSpan::Before);
            // The last key's own time also lands here, as no segment starts at it.
            if (it == keys_.end()) return void(out.where = CurveSpan::After);
            i = static_cast<size_t>(it - keys_.begin()) - 1;
        }
        cursor_ = i;
    }
    const Keyframe& k0 = keys_[i];
    const Keyframe& k1 = keys_[i + 1];
    float dt = k1.time - k0.time;
    // Distinct sorted times keep dt above zero. With keys at 0, 1, 3 and t = 2, the segment is 1,
    // dt is 2 and s is 0.5.
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    out.where = CurveSpan::Inside;
    out.segment = static_cast<unsigned>(i);
    out.h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    // Tangents are in value per unit of time while s runs from 0 to 1, so their weights carry dt.
    out.h10dt = (s3 - 2.0f * s2 + s) * dt;
    out.h01 = -2.0f * s3 + 3.0f * s2;
    out.h11dt = (s3 - s2) * dt;
}

bool AnimationCurve::SameTimes(const AnimationCurve& other) const {
    if (keys_.size() != other.keys_.size()) return false;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (std::bit_cast<std::uint32_t>(keys_[i].time) != std::bit_cast<std::uint32_t>(other.keys_[i].time)) return false;
    return true;
}

namespace {
// Expects a time outside the range: the default case returns end for anything not before start.
// For a range of 1 to 3, time 6 loops to 1 + fmod(5, 2) = 2, and time 4.5 ping-pongs to 1 + (4 -
// 3.5) = 1.5.
float Wrap(float t, float start, float end, WrapMode mode) {
    float len = end - start;
    if (len <= 0.0f) return start;
    switch (mode) {
        case WrapMode::Loop: {
            float r = std::fmod(t - start, len);
            // fmod keeps the sign of its first argument: time 0 in a range of 1 to 3 gives -1,
            // lifted to 1, hence 2.
            if (r < 0.0f) r += len;
            return start + r;
        }
        case WrapMode::PingPong: {
            float r = std::fmod(t - start, 2.0f * len);
            if (r < 0.0f) r += 2.0f * len;
            return start + (r <= len ? r : 2.0f * len - r);
        }
        default: return t < start ? start : end;
    }
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    if (constant_) return constantValue_;
    CurveSpan span;
    Locate(time, span);
    return EvaluateAt(span);
}

// Needs at least one key, which Evaluate makes sure of before calling.
void AnimationCurve::Locate(float time, CurveSpan& out) const {
    float start = keys_.front().time, end = keys_.back().time;
    // Taken before time is overwritten. When it is false, neither wrap mode had a part in the
    // span.
    out.wrapped = time < start || time > end;
    if (time < start) time = Wrap(time, start, end, preWrapMode);
    else if (time > end) time = Wrap(time, start, end, postWrapMode);
    LocateInside(time, out);
}

}  // namespace eng
