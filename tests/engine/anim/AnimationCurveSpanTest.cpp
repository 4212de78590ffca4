// Curves with the same key times share where a time falls: a curve evaluated from a span located on
// another curve must give, bit for bit, what it gives by itself; and a clip sampled that way must
// give every bone of the riders' own clips what the full walk gives, frame after frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationPose.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {
namespace {

void ExpectSameBits(const AnimationPose& a, const AnimationPose& b, const std::string& what) {
    ASSERT_EQ(a.values.size(), b.values.size()) << what;
    for (size_t i = 0; i < a.values.size(); ++i) {
        ASSERT_TRUE(a.values[i].channel == b.values[i].channel) << what << " entry " << i;
        ASSERT_TRUE(SameBits(a.values[i].value, b.values[i].value)) << what << " entry " << i;
    }
}

AnimationPose Sampled(const AnimationClip& clip, SceneObject& root, float time) {
    AnimationPose out;
    clip.Sample(root, time, out, [](Transform* t) { return t->localRotation(); });
    return out;
}

// What a fresh copy of the clip gives: no binding yet, so every curve evaluated by itself.
AnimationPose Walked(const AnimationClip& clip, SceneObject& root, float time) {
    AnimationClip fresh = clip;
    return Sampled(fresh, root, time);
}

TEST(AnimationCurveSpanTest, SharedSpansGiveEachCurvesOwnValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> times = {-0.3f, 0.0f, 0.4f, 0.75f, 1.0f};
    // Curves on the same key times: smooth, flat at a value that is no power of two, stepped, with
    // negative zero values and huge tangents.
    std::vector<std::vector<Keyframe>> shapes;
    shapes.push_back({{-0.3f, 0.2f, 0.0f, 1.5f}, {0.0f, -0.7f, 2.0f, -1.0f}, {0.4f, 0.24192f}, {0.75f, 0.9703f, 0.3f, 0.3f}, {1.0f, 0.1f}});
    shapes.push_back({{-0.3f, 0.24192f}, {0.0f, 0.24192f}, {0.4f, 0.24192f}, {0.75f, 0.24192f}, {1.0f, 0.24192f}});
    shapes.push_back({{-0.3f, 1.0f, 0.0f, inf}, {0.0f, 2.0f, inf, 0.0f}, {0.4f, 3.0f}, {0.75f, -4.0f, 0.0f, inf}, {1.0f, 5.0f, inf, inf}});
    shapes.push_back({{-0.3f, -0.0f}, {0.0f, -0.0f}, {0.4f, 0.0f, -0.0f, 0.0f}, {0.75f, -0.0f}, {1.0f, 0.0f}});
    shapes.push_back({{-0.3f, 0.5f, 1e30f, -1e30f}, {0.0f, 0.25f, -3e38f, 3e38f}, {0.4f, 7.0f}, {0.75f, 0.3f}, {1.0f, 0.0f}});
    const WrapMode modes[] = {WrapMode::Clamp, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever};
    std::vector<float> probes = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, -1e9f, 1e9f};
    for (float t : times) probes.insert(probes.end(), {t, std::nextafter(t, -2.0f), std::nextafter(t, 2.0f)});
    for (int i = -400; i <= 900; ++i) probes.push_back(0.00371f * static_cast<float>(i));
    for (WrapMode pre : modes) {
        for (WrapMode post : modes) {
            // The first curve's wraps are the span's; the others' vary.
            std::vector<AnimationCurve> curves;
            for (size_t c = 0; c < shapes.size(); ++c) {
                curves.emplace_back(shapes[c]);
                curves.back().preWrapMode = c % 2 ? pre : modes[c % 4];
                curves.back().postWrapMode = c % 3 ? post : modes[(c + 1) % 4];
            }
            curves[0].preWrapMode = pre;
            curves[0].postWrapMode = post;
            for (size_t c = 0; c < curves.size(); ++c) {
                if (!curves[c].spans()) continue;
                ASSERT_TRUE(curves[0].SameTimes(curves[c]));
            }
            // Twins of the curves, evaluated alone, keep their own search.
            const std::vector<AnimationCurve> alone = curves;
            for (float t : probes) {
                CurveSpan span;
                curves[0].Locate(t, span);
                for (size_t c = 0; c < curves.size(); ++c) {
                    if (!curves[c].spans() || (span.wrapped && !curves[c].SameWraps(curves[0]))) continue;
                    float shared = curves[c].EvaluateAt(span);
                    float own = alone[c].Evaluate(t);
                    ASSERT_TRUE(SameBits(shared, own)) << "curve " << c << " at " << t << " wraps "
                                                       << static_cast<int>(pre) << "/" << static_cast<int>(post);
                }
            }
        }
    }
    AnimationCurve a(shapes[0]), b(shapes[0]);
    EXPECT_TRUE(a.SameTimes(b));
    b.postWrapMode = WrapMode::Loop;
    EXPECT_FALSE(a.SameWraps(b));
    b = a;
    b.MoveKey(2, Keyframe(0.41f, 0.24192f));
    EXPECT_FALSE(a.SameTimes(b));
    EXPECT_NE(a.revision(), b.revision());
}

// A rig holding every path a clip names, under a rider root.
SceneObject* BuildRig(Engine& engine, const AnimationClip& clip) {
    SceneObject* root = engine.CreateObject("Rider");
    for (const CurveBinding& c : clip.curves) {
        Transform* at = root->transform();
        size_t start = 0;
        while (start < c.path.size()) {
            size_t slash = c.path.find('/', start);
            std::string name = c.path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Transform* next = at->Find(name);
            if (!next) next = engine.CreateObject(name, at)->transform();
            at = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    return root;
}

// The riders' own clips, sampled the way a race does (60 frames a second, a loop and more, poses
// written back) against the full walk at every frame.
TEST(AnimationCurveSpanTest, RidersClipsMatchTheFullWalk) {
    const std::filesystem::path dir = std::filesystem::path(SP_RESOURCES_DIR) / "IPSpecific/Player/Animators/Clips";
    int clips = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        auto clip = AnimationClip::LoadFile(entry.path().string());
        ASSERT_TRUE(clip) << entry.path();
        ++clips;
        Engine engine;
        SceneObject* root = BuildRig(engine, *clip);
        const float length = std::max(clip->length(), 0.1f);
        const int frames = static_cast<int>(length * 60.0f * 1.5f) + 2;
        float time = 0.0f;
        for (int f = 0; f < frames; ++f) {
            // A looping state's time as the animator wraps it; a clip played once runs past its end.
            float t = clip->isLooping() ? std::fmod(time, length) : time;
            AnimationPose mine = Sampled(*clip, *root, t);
            ExpectSameBits(mine, Walked(*clip, *root, t), entry.path().filename().string() + " frame " + std::to_string(f));
            if (HasFatalFailure()) return;
            mine.Apply();
            time += 1.0f / 60.0f;
        }
    }
    EXPECT_GE(clips, 20);
}

// Times before, inside and past the keys of curves that share their key times but not their wrap
// modes: a bound sample gives what each curve gives by itself.
TEST(AnimationCurveSpanTest, BoundSamplesOutsideTheKeysFollowEachCurvesWrapModes) {
    Engine engine;
    AnimationClip clip;
    const char* axes = "xyzw";
    const WrapMode modes[] = {WrapMode::Clamp, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever};
    for (int a = 0; a < 4; ++a) {
        AnimationCurve c({{0.0f, 0.1f * a}, {0.5f, 0.3f + 0.1f * a, 0.2f, 0.2f}, {1.0f, 0.2f}});
        c.preWrapMode = modes[(a + 1) % 4];
        c.postWrapMode = modes[a];
        clip.curves.push_back({"Hips", "Transform", std::string("localRotation.") + axes[a], c});
    }
    AnimationCurve y = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    y.postWrapMode = WrapMode::PingPong;
    clip.curves.push_back({"Hips", "Transform", "localPosition.y", y});
    SceneObject* root = BuildRig(engine, clip);
    for (float t : {0.3f, -0.4f, 0.7f, 1.6f, 2.3f, 0.0f, 1.0f, -1.2f, 0.45f})
        for (int i = 0; i < 2; ++i)  // the first may bind; the second is sampled bound
            ExpectSameBits(Sampled(clip, *root, t), Walked(clip, *root, t), "time " + std::to_string(t));
}

// Every curve of `clip` (whole rotations and positions only) evaluated by itself, looked up in `pose`.
// Makes no curve, so that nothing but the edit under test tells the clip that curves changed.
void ExpectEachCurve(const AnimationClip& clip, SceneObject& root, float time, const AnimationPose& pose,
                     const std::string& what) {
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const CurveBinding& c = clip.curves[i];
        Transform* t = root.transform()->Find(c.path);
        ASSERT_TRUE(t) << c.path;
        if (c.property == "localPosition.y") {
            const Vector4* v = pose.Find(PoseChannel::Of(t, PoseChannel::PositionY));
            ASSERT_TRUE(v) << what;
            EXPECT_TRUE(SameBits(v->x, c.curve.Evaluate(time))) << what << " " << c.path;
        } else if (c.property == "localRotation.x") {
            // The clip lists x, y, z and w of a path three curves apart.
            Quaternion q;
            q.x = c.curve.Evaluate(time);
            q.y = clip.curves[i + 3].curve.Evaluate(time);
            q.z = clip.curves[i + 6].curve.Evaluate(time);
            q.w = clip.curves[i + 9].curve.Evaluate(time);
            q = Quat::Normalize(q);
            const Vector4* v = pose.Find(PoseChannel::Of(t, PoseChannel::Rotation));
            ASSERT_TRUE(v) << what;
            EXPECT_TRUE(SameBits(*v, Vector4(q.x, q.y, q.z, q.w))) << what << " " << c.path << " at " << time;
        }
    }
}

// Keys or wrap modes changed after the clip was bound: the next sample follows the curves.
TEST(AnimationCurveSpanTest, EditedCurvesAreFollowed) {
    Engine engine;
    AnimationClip clip;
    const char* axes = "xyzw";
    for (int a = 0; a < 4; ++a) {
        clip.curves.push_back({"Hips", "Transform", std::string("localRotation.") + axes[a],
                               AnimationCurve({{0.0f, 0.1f * a}, {0.5f, 0.3f + 0.1f * a, 0.2f, 0.2f}, {1.0f, 0.2f}})});
        // Keys of one value: the hand's exactly constant (so normalised once), the foot's not quite.
        clip.curves.push_back({"Hips/Hand", "Transform", std::string("localRotation.") + axes[a],
                               AnimationCurve({{0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}})});
        clip.curves.push_back({"Hips/Foot", "Transform", std::string("localRotation.") + axes[a],
                               a == 3 ? AnimationCurve({{0.0f, 0.9703f}, {0.5f, 0.9703f}, {1.0f, 0.9703f}})
                                      : AnimationCurve::Constant(0.0f, 1.0f, 0.0f)});
    }
    clip.curves.push_back({"Hips", "Transform", "localPosition.y", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f)});
    SceneObject* root = BuildRig(engine, clip);
    struct Edit {
        const char* what;
        void (*apply)(AnimationClip&);
    };
    const Edit edits[] = {
        {"a key moved", [](AnimationClip& c) { c.curves[0].curve.MoveKey(1, Keyframe(0.6f, 0.5f)); }},
        {"a key added", [](AnimationClip& c) { c.curves[3].curve.AddKey(0.25f, -0.4f); }},
        {"keys replaced", [](AnimationClip& c) { c.curves[6].curve.SetKeys({{0.0f, 0.5f}, {1.0f, -0.5f, 1.0f, 1.0f}}); }},
        {"a constant curve made to move", [](AnimationClip& c) { c.curves[2].curve.AddKey(0.7f, 0.25f); }},
        {"a moving curve made constant", [](AnimationClip& c) { c.curves[0].curve.SetKeys({{0.0f, 0.5f}, {1.0f, 0.5f}}); }},
        {"a wrap mode changed", [](AnimationClip& c) { c.curves[9].curve.postWrapMode = WrapMode::PingPong; }},
        {"a curve replaced by another", [](AnimationClip& c) { c.curves[4].curve = c.curves[12].curve; }},
        {"tangents smoothed", [](AnimationClip& c) { c.curves[3].curve.SmoothTangents(1, 0.0f); }},
    };
    float time = 0.05f;
    for (const Edit& e : edits) {
        for (int i = 0; i < 3; ++i, time += 0.19f)
            ExpectEachCurve(clip, *root, time, Sampled(clip, *root, time), std::string("before: ") + e.what);
        e.apply(clip);
        for (int i = 0; i < 3; ++i, time += 0.19f) ExpectEachCurve(clip, *root, time, Sampled(clip, *root, time), e.what);
    }
}

}  // namespace
}  // namespace eng
