// A field of sleeping props with a rider crossing it: each prop the rider comes near is turned at
// once, bit for bit as a twin that never rests, whatever its place along the way, and the far ones
// sleep.

#include <cmath>
#include <limits>

#include "race/DirectorFixture.h"
#include "race/UpdatableManager.h"
#include "race/props/SpitRoast.h"

namespace {

// The same spin, never resting.
class EagerSpin : public SpitRoast_02 {
public:
    EagerSpin() { mayRest_ = false; }
};

class SpinSleepFieldTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        engine->CreateObject("Updater")->AddComponent<UpdatableManager>();
    }
    template <typename T>
    T* Prop(const eng::Vector3& at, float rps) {
        eng::Transform* holder = engine->CreateObject("Holder")->transform();
        holder->SetPosition(at);
        holder->SetRotation(eng::Quat::AngleAxis(21.0f, eng::Vector3(0.3f, 1.0f, 0.0f)));
        auto* spin = engine->CreateObject("Prop", holder)->AddComponent<T>();
        spin->RPS = rps;
        spin->Axis = eng::Vector3(0.2f, 1.0f, 0.0f);
        spin->Space = ::Space::World;
        return spin;
    }
};

TEST_F(SpinSleepFieldTest, ARiderCrossingTheFieldFindsEveryPropTurnedAsItsTwin) {
    struct Pair {
        eng::Vector3 at;
        SpitRoast_02* sleeper;
        SpitRoast_02* twin;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float reach = SpitRoast_02::kRestDistance;
    // The field long along each axis in turn (the rider crosses it along that axis).
    for (int along : {0, 2, 1}) {
        SCOPED_TRACE(along);
        // A place `a` along the field, `b` and `c` across it.
        auto place = [along](float a, float b, float c) {
            eng::Vector3 p;
            p[along] = a;
            p[(along + 1) % 3] = b;
            p[(along + 2) % 3] = c;
            return p;
        };
        std::vector<Pair> field;
        int k = 0;
        for (float a = -48.0f; a <= 48.0f; a += 6.0f)
            for (float b : {0.0f, 14.0f})
                for (float c : {-18.0f, 0.0f, 18.0f}) {
                    const eng::Vector3 at = place(a, b, c);
                    const float rps = 0.3f + 0.1f * static_cast<float>(k++ % 7);
                    field.push_back({at, Prop<SpitRoast_02>(at, rps), Prop<EagerSpin>(at, rps)});
                }
        // Places that order before and after all the others along the field.
        for (const eng::Vector3& at : {place(nan, 0.0f, 0.0f), place(-0.0f, 30.0f, 0.0f)})
            field.push_back({at, Prop<SpitRoast_02>(at, 0.45f), Prop<EagerSpin>(at, 0.45f)});
        int near = 0, slept = 0;
        for (int f = 0; f < 520; ++f) {
            // Along the field and back, weaving across it.
            const float t = static_cast<float>(f);
            const float a = f < 260 ? -66.0f + 0.5f * t : 64.0f - 0.5f * (t - 260.0f);
            const eng::Vector3 rider = place(a, 7.0f + 7.0f * std::sin(t * 0.031f), 20.0f * std::sin(t * 0.047f));
            physical->transform()->SetPosition(rider);
            engine->RunFrames(1);
            for (const Pair& p : field) {
                const float d = eng::Vec::Magnitude(p.at - rider);
                if (d < reach - 0.5f) {
                    ++near;
                    ASSERT_FALSE(p.sleeper->resting()) << "frame " << f << " at " << p.at.x << "," << p.at.y << "," << p.at.z;
                    ASSERT_EQ(p.sleeper->transform()->localRotation(), p.twin->transform()->localRotation())
                        << "frame " << f << ": bit for bit";
                } else if (d > reach + 0.5f && p.sleeper->asleep()) {
                    ++slept;
                }
            }
        }
        EXPECT_GT(near, 300);
        EXPECT_GT(slept, 20000);
        // What the far ones owe, applied, stands as their twins.
        for (const Pair& p : field) {
            p.sleeper->CatchUp();
            EXPECT_EQ(p.sleeper->transform()->localRotation(), p.twin->transform()->localRotation());
            engine->Destroy(p.sleeper->transform()->root()->gameObject());
            engine->Destroy(p.twin->transform()->root()->gameObject());
        }
        physical->transform()->SetPosition(eng::Vector3(0.0f));
        engine->RunFrames(1);
        if (HasFailure()) return;
    }
}

}  // namespace
