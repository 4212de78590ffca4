// Spinning props far from every rider only count their turns, and apply them when the rider comes
// near: the prop then stands exactly, bit for bit, as a twin that turned every frame.

#include "race/DirectorFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "race/UpdatableManager.h"
#include "race/props/SpitRoast.h"

namespace {

class SpinRestTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        engine->CreateObject("Updater")->AddComponent<UpdatableManager>();
    }
    void TearDown() override {
        eng::Time::SetTimeScale(1.0f);
        DirectorFixture::TearDown();
    }

    // A prop under a holder placed at `at`; the holder tilted so that world and local turns differ.
    SpitRoast_02* Prop(const eng::Vector3& at, bool withHolder, ::Space space) {
        eng::Transform* holder = nullptr;
        if (withHolder) {
            holder = engine->CreateObject("Holder")->transform();
            holder->SetPosition(at);
            holder->SetRotation(eng::Quat::AngleAxis(33.0f, eng::Vector3(1.0f, 0.2f, 0.0f)));
        }
        eng::SceneObject* o = engine->CreateObject("Prop", holder);
        if (!holder) o->transform()->SetPosition(at);
        o->transform()->SetLocalRotation(eng::Quat::AngleAxis(10.0f, eng::Vector3(0.0f, 0.0f, 1.0f)));
        auto* spin = o->AddComponent<SpitRoast_02>();
        spin->RPS = 0.7f;
        spin->Axis = eng::Vector3(0.0f, 1.0f, 0.3f);
        spin->Space = space;
        return spin;
    }
};

TEST_F(SpinRestTest, AFarPropStandsAsATwinThatTurnedEveryFrameOnceTheRiderComesNear) {
    struct Case {
        const char* name;
        bool withHolder;
        ::Space space;
        // Something that happens to both holders, and the time scale, at frame 20 of the rest.
        bool turnHolders;
        float timeScale;
        // A frame time that changes every frame, as a window's clock gives.
        bool varying = false;
    } cases[] = {
        {"world space under a tilted holder", true, ::Space::World, false, 1.0f},
        {"own space under a tilted holder", true, ::Space::Self, false, 1.0f},
        {"world space at the root", false, ::Space::World, false, 1.0f},
        {"the holders turn while it rests", true, ::Space::World, true, 1.0f},
        {"slow motion while it rests", true, ::Space::World, false, 0.5f},
        {"a pause while it rests", true, ::Space::Self, false, 0.0f},
        {"a frame time that changes every frame", true, ::Space::World, false, 1.0f, true},
    };
    // The twin stays within reach of the rider at both of its places.
    const float reach = SpitRoast_02::kRestDistance;
    const eng::Vector3 near(0.8f * reach, 0.0f, 0.0f), far(1.6f * reach, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpitRoast_02* eager = Prop(near, c.withHolder, c.space);
        SpitRoast_02* resting = Prop(far, c.withHolder, c.space);
        eng::Transform* e = eager->transform();
        eng::Transform* r = resting->transform();
        ASSERT_EQ(e->localRotation(), r->localRotation());
        const eng::Quaternion before = r->localRotation();
        engine->RunFrames(20);
        EXPECT_TRUE(resting->resting());
        EXPECT_FALSE(eager->resting());
        EXPECT_EQ(r->localRotation(), before) << "nothing written while it rests";
        EXPECT_NE(e->localRotation(), before);
        if (c.turnHolders) {
            const eng::Quaternion turn = eng::Quat::AngleAxis(-50.0f, eng::Vector3(0.0f, 0.0f, 1.0f));
            for (eng::Transform* t : {e->parent(), r->parent()}) t->SetRotation(turn * t->rotation());
        }
        eng::Time::SetTimeScale(c.timeScale);
        engine->RunFrames(25);
        for (int f = 0; c.varying && f < 3 * static_cast<int>(SpitRoast_02::kMaxOwedRuns); ++f) {
            eng::Time::SetTimeScale(0.5f + 0.01f * static_cast<float>(f % 7));
            engine->RunFrames(1);
        }
        eng::Time::SetTimeScale(1.0f);
        engine->RunFrames(5);
        // The rider arrives: the next frame applies every owed turn, then that frame's own.
        physical->transform()->SetPosition(r->position() + eng::Vector3(0.0f, 0.0f, 0.2f * reach));
        engine->RunFrames(1);
        EXPECT_FALSE(resting->resting());
        EXPECT_EQ(r->localRotation(), e->localRotation()) << "bit for bit";
        EXPECT_EQ(r->rotation(), e->rotation());
        physical->transform()->SetPosition(eng::Vector3(0.0f));
        engine->Destroy(eager->transform()->root()->gameObject());
        engine->Destroy(resting->transform()->root()->gameObject());
        engine->RunFrames(1);
    }
}

TEST_F(SpinRestTest, PropsPlacedAlikeComingNearInTurnEachStandAsIfTheyTurnedEveryFrame) {
    const float reach = SpitRoast_02::kRestDistance;
    // Props placed alike share the working out of their owed turns; the later ones owe fewer.
    struct Placed {
        SpitRoast_02* spin;
        int frames;
    };
    std::vector<Placed> props;
    auto run = [&](int frames) {
        engine->RunFrames(frames);
        for (Placed& p : props) p.frames += frames;
    };
    props.push_back({Prop(eng::Vector3(3.0f * reach, 0.0f, 0.0f), true, ::Space::World), 0});
    run(100);
    props.push_back({Prop(eng::Vector3(0.0f, 0.0f, 3.0f * reach), true, ::Space::World), 0});
    props.push_back({Prop(eng::Vector3(-3.0f * reach, 0.0f, 0.0f), true, ::Space::World), 0});
    run(200);
    // What each frame's turn makes of the rotation, worked out through the transform itself.
    SpitRoast_02* model = props.front().spin;
    eng::Transform* scratch = engine->CreateObject("Scratch", model->transform()->parent())->transform();
    const eng::Quaternion turn = eng::Quat::AngleAxis(model->RPS * eng::Time::deltaTime() * 360.0f, model->Axis);
    const eng::Quaternion start = eng::Quat::AngleAxis(10.0f, eng::Vector3(0.0f, 0.0f, 1.0f));
    for (size_t i = 0; i < props.size(); ++i) {
        SCOPED_TRACE(i);
        eng::Transform* t = props[i].spin->transform();
        EXPECT_TRUE(props[i].spin->resting());
        physical->transform()->SetPosition(t->position() + eng::Vector3(0.0f, 0.2f * reach, 0.0f));
        run(1);
        EXPECT_FALSE(props[i].spin->resting());
        scratch->SetLocalRotation(start);
        for (int f = 0; f < props[i].frames; ++f) scratch->SetRotation(turn * scratch->rotation());
        EXPECT_EQ(t->localRotation(), scratch->localRotation()) << "after " << props[i].frames << " frames";
    }
}

TEST_F(SpinRestTest, PropsTurnEveryFrameWithoutARaceAndWheelsAlways) {
    SpitRoast_02* prop = Prop(eng::Vector3(400.0f, 0.0f, 0.0f), true, ::Space::World);
    eng::SceneObject* wheel = engine->CreateObject("Wheel", prop->transform()->parent());
    auto* velocity = wheel->AddComponent<VelocityBasedSpitRoast>();
    engine->RunFrames(3);
    EXPECT_TRUE(prop->resting());
    EXPECT_FALSE(velocity->resting()) << "its rate follows the rider's speed";
    SpitRoast_02* paddles = Prop(eng::Vector3(-400.0f, 0.0f, 0.0f), true, ::Space::Self);
    engine->CreateObject("Paddle", paddles->transform())->AddComponent<eng::BoxCollider>();
    SpitRoast_02* coin = Prop(eng::Vector3(0.0f, 0.0f, 400.0f), true, ::Space::World);
    coin->gameObject()->AddComponent<eng::SphereCollider>()->SetIsTrigger(true);
    engine->RunFrames(2);
    EXPECT_FALSE(paddles->resting()) << "something solid turns with it";
    EXPECT_TRUE(coin->resting()) << "only riders' bodies meet a trigger";
    // Watching a ghost race or editing: nothing rests, and what was owed is applied.
    GameController::Instance()->SetObserverMode(true);
    const eng::Quaternion before = prop->transform()->localRotation();
    engine->RunFrames(1);
    EXPECT_FALSE(prop->resting());
    EXPECT_NE(prop->transform()->localRotation(), before);
    GameController::Instance()->SetObserverMode(false);
    level->IsLevelEditor = true;
    engine->RunFrames(1);
    EXPECT_FALSE(prop->resting());
}

// With something to draw on, a camera about to draw makes the props it may see apply their turns.
class SpinRestDrawnTest : public SpinRestTest {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
};

TEST_F(SpinRestDrawnTest, ACameraAboutToDrawBringsUpTheRestingPropsItMaySee) {
    eng::SceneObject* rig = engine->CreateObject("Race Camera");
    auto* camera = rig->AddComponent<eng::Camera>();
    SpitRoast_02* ahead = Prop(eng::Vector3(0.0f, 0.0f, 100.0f), true, ::Space::World);
    SpitRoast_02* behind = Prop(eng::Vector3(0.0f, 0.0f, -100.0f), true, ::Space::World);
    engine->RunFrames(30);
    ASSERT_TRUE(ahead->resting());
    ASSERT_TRUE(behind->resting());
    // A camera that draws other layers only (the scenery's) sees neither.
    camera->SetCullingMask(1 << 14);
    eng::Camera::onPreRenderAny().Invoke(camera);
    EXPECT_TRUE(ahead->resting());
    camera->SetCullingMask(~0);
    eng::Camera::onPreRenderAny().Invoke(camera);
    EXPECT_FALSE(ahead->resting()) << "in view";
    EXPECT_TRUE(behind->resting()) << "behind the camera";
    eng::Transform* scratch = engine->CreateObject("Scratch", ahead->transform()->parent())->transform();
    scratch->SetLocalRotation(eng::Quat::AngleAxis(10.0f, eng::Vector3(0.0f, 0.0f, 1.0f)));
    const eng::Quaternion turn = eng::Quat::AngleAxis(ahead->RPS * eng::Time::deltaTime() * 360.0f, ahead->Axis);
    for (int f = 0; f < 30; ++f) scratch->SetRotation(turn * scratch->rotation());
    EXPECT_EQ(ahead->transform()->localRotation(), scratch->localRotation());
    // Resting again and seen again, frame after frame.
    for (int f = 0; f < 3; ++f) {
        engine->RunFrames(1);
        EXPECT_TRUE(ahead->resting());
        eng::Camera::onPreRenderAny().Invoke(camera);
        EXPECT_FALSE(ahead->resting());
    }
}

}  // namespace
