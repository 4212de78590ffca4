// The shipped riders in their poses: every ride of the sheet with both body types plays a clip for
// its pose that bends the body away from the bind pose, while the IK pass still puts the hands and
// feet on their goals (the ride's anchors where it has them), also when the rider is jolted; the
// pose breathes, the face blinks, and the rides' own animations (the kayak's paddle, the jeep's
// belts, the banana's wobble) are in place.

#include <algorithm>
#include <cmath>
#include <string>

#include "race/RaceFixture.h"
#include "data/DataRideModel.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneFile.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "race/props/SpitRoast.h"
#include "race/rider/BicycleAnimationController.h"
#include "race/rider/Character.h"
#include "race/rider/CharacterScriptable.h"
#include "race/rider/Dance.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"
#include "race/rider/Ride.h"
#include "race/rider/RideIKController.h"
#include "race/rider/TankTracks.h"
#include "race/UpdatableManager.h"

namespace {

constexpr float kReach = 0.01f;  // how near a hand or foot must come to its goal

class RiderPoses : public RaceFixture {
protected:
    void Assemble(const std::string& characterId, const std::string& rideId) {
        eng::SceneObject* o = eng::Templates::Instantiate("Templates/Race/Player");
        ASSERT_TRUE(o);
        rider = o->GetComponent<Player>();
        ASSERT_TRUE(rider);
        engine->RunFrames(1);
        rider->InitByIds(characterId, rideId);
        ASSERT_TRUE(RunRealUntil([&] { return rider->IsFullyInitialized(); }));
        character = rider->CharInstance.Get();
        ASSERT_TRUE(character);
        engine->RunFrames(30);
        ASSERT_TRUE(character->IsAlive);
        ASSERT_FALSE(character->IsIKInitializing);
        ik = character->RideIK.Get();
        ASSERT_TRUE(ik);
    }
    void TearDownRider() {
        if (rider) rider->Cleanup();
        engine->RunFrames(1);
        rider = nullptr;
        character = nullptr;
        ik = nullptr;
    }
    eng::Animator* Anim() const { return character->animator.Get(); }
    eng::Transform* Bone(eng::HumanBodyBones b) const { return Anim()->GetBoneTransform(b); }
    bool Male() const { return character->CharData && character->CharData->BodyType == BodyType::Male; }
    // The ride's anchor for goal g of this body, or null when the goal is left to the pose.
    eng::Transform* RideAnchor(size_t g) const {
        size_t slot = (Male() ? 4 : 0) + g;
        return slot < ik->DynamicIKAnchors.size() ? ik->DynamicIKAnchors[slot].Get() : nullptr;
    }
    // The largest turn of any bone away from where the mesh was bound, in the character's space.
    float LargestTurnFromBind() const {
        eng::SkinnedMeshRenderer* skin = character->Skin.Get();
        if (!skin || !skin->sharedMesh()) return 0.0f;
        const auto& binds = skin->sharedMesh()->bindposes();
        eng::Matrix4x4 toCharacter = character->transform()->worldToLocalMatrix();
        float largest = 0.0f;
        for (size_t i = 0; i < skin->bones.size() && i < binds.size(); ++i) {
            eng::Transform* bone = skin->bones[i].Get();
            if (!bone) continue;
            eng::Quaternion now = eng::Mat::Rotation(toCharacter * bone->localToWorldMatrix());
            eng::Quaternion bound = eng::Mat::Rotation(glm::inverse(binds[i]));
            largest = std::max(largest, eng::Quat::Angle(now, bound));
        }
        return largest;
    }
    // Every goal's marker within reach of where the IK was asked to put it, and of the ride's anchor.
    void ExpectLimbsOnTheirGoals(const std::string& what) {
        for (size_t g = 0; g < 4; ++g) {
            eng::Transform* marker = character->IKAnchors[g].Get();
            ASSERT_TRUE(marker);
            auto goal = static_cast<eng::AvatarIKGoal>(g);
            EXPECT_EQ(Anim()->GetIKPositionWeight(goal), 1.0f) << what << " goal " << g;
            EXPECT_LT(eng::Vec::Distance(marker->position(), Anim()->GetIKPosition(goal)), kReach) << what << " goal " << g;
            if (eng::Transform* anchor = RideAnchor(g)) {
                EXPECT_LT(eng::Vec::Distance(marker->position(), anchor->position()), kReach)
                    << what << " goal " << g << " on the ride's anchor";
            }
        }
    }

    Player* rider = nullptr;
    Character* character = nullptr;
    RideIKController* ik = nullptr;
};

TEST_F(RiderPoses, EveryRideSeatsBothBodiesInItsPoseWithHandsAndFeetOnTheirGoals) {
    auto sheet = DataManager::DataSheet();
    ASSERT_TRUE(sheet && sheet->Rides);
    ASSERT_FALSE(sheet->Rides->rides.empty());
    for (const DataRide& ride : sheet->Rides->rides) {
        for (const char* characterId : {"CH_Mia", "CH_Leo"}) {
            std::string what = ride.identifier + " with " + characterId;
            SCOPED_TRACE(what);
            Assemble(characterId, ride.identifier);
            if (HasFatalFailure()) return;
            EXPECT_EQ(Male(), std::string(characterId) == "CH_Leo");
            const std::string pose = RideIKController::GetCharacterPoseFromEnum(ik->Pose);
            EXPECT_TRUE(Anim()->GetCurrentAnimatorStateInfo(0).IsName(pose)) << "plays " << pose;
            const auto& states = Anim()->runtimeAnimatorController()->layers[0].states;
            auto state = std::find_if(states.begin(), states.end(), [&](const eng::AnimatorState& s) { return s.name == pose; });
            ASSERT_NE(state, states.end());
            EXPECT_TRUE(state->clip) << pose << " has a clip";
            EXPECT_GT(LargestTurnFromBind(), 45.0f) << pose << " bends the body away from the bind pose";

            size_t held = 0;
            for (size_t g = 0; g < 4; ++g) held += RideAnchor(g) ? 1 : 0;
            EXPECT_GE(held, 2u) << "the ride holds hands or feet";
            ExpectLimbsOnTheirGoals(what);

            // A jolt: the spring lags, the body moves with it, the held limbs stay on the ride.
            eng::Rigidbody* body = rider->PhysicalPlayer->Rigidbody.Get();
            body->SetPosition(body->position() + eng::Vector3(0.0f, 0.12f, 0.0f));
            engine->RunFrames(1);
            ASSERT_GT(eng::Vec::Magnitude(rider->SpringDynamics()->LocalPosition), 0.01f);
            ExpectLimbsOnTheirGoals(what + " jolted");
            TearDownRider();
        }
    }
}

TEST_F(RiderPoses, TheSeatedRiderBreathesWhileItsHandsStayOnTheRide) {
    Assemble("CH_Mia", "RI_Tube");
    eng::Transform* chest = Bone(eng::HumanBodyBones::Chest);
    eng::Transform* hand = character->IKAnchors[2].Get();
    float turned = 0.0f, handMoved = 0.0f;
    const eng::Quaternion chestAt = chest->localRotation();
    const eng::Vector3 handAt = ik->transform()->InverseTransformPoint(hand->position());
    for (int i = 0; i < 120; ++i) {
        engine->RunFrames(1);
        turned = std::max(turned, eng::Quat::Angle(chest->localRotation(), chestAt));
        handMoved = std::max(handMoved, eng::Vec::Distance(ik->transform()->InverseTransformPoint(hand->position()), handAt));
    }
    EXPECT_GT(turned, 0.8f) << "the chest rises and falls";
    EXPECT_LT(handMoved, kReach) << "the hand holds the rim meanwhile";
}

TEST_F(RiderPoses, TheFaceClosesItsEyesOnBlinkAndOpensThemAgain) {
    Assemble("CH_Leo", "RI_Tube");
    eng::Transform* eyes = Bone(eng::HumanBodyBones::Head)->Find("Eyes");
    ASSERT_TRUE(eyes);
    ASSERT_FLOAT_EQ(eyes->localScale().y, 1.0f);
    // The head fires "Blink" every 0.5 to 4 s: within 5 s the eyes close and open again.
    float least = 1.0f;
    bool reopened = false;
    for (int i = 0; i < 300 && !reopened; ++i) {
        engine->RunFrames(1);
        least = std::min(least, eyes->localScale().y);
        reopened = least < 0.3f && eyes->localScale().y > 0.99f;
    }
    EXPECT_LT(least, 0.3f) << "the eyes close";
    EXPECT_TRUE(reopened) << "and open again";
}

TEST_F(RiderPoses, TheKayaksPaddleStrokesAndTheHandsGoWithIt) {
    Assemble("CH_Leo", "RI_Kayak");
    auto* paddle = ik->gameObject()->GetComponentInChildren<BicycleAnimationController>();
    ASSERT_TRUE(paddle);
    EXPECT_EQ(paddle->physicalPlayer.Get(), rider->PhysicalPlayer.Get()) << "it measures the rider's speed";
    eng::Animation* anim = paddle->animationComponent.Get();
    ASSERT_TRUE(anim && anim->clip);
    eng::AnimationState* stroke = (*anim)[anim->clip->name];
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->speed, 0.0f) << "only the distance moves it";
    eng::Transform* anchor = RideAnchor(2);
    ASSERT_TRUE(anchor);
    const eng::Vector3 before = ik->transform()->InverseTransformPoint(anchor->position());
    stroke->SetNormalizedTime(0.25f);  // a quarter stroke: the left blade dips
    engine->RunFrames(2);
    EXPECT_GT(eng::Vec::Distance(ik->transform()->InverseTransformPoint(anchor->position()), before), 0.05f);
    ExpectLimbsOnTheirGoals("mid-stroke");
}

TEST_F(RiderPoses, TheJeepsBeltsRollWithItsWheelAndTheBananaWobbles) {
    engine->CreateObject("Updates")->AddComponent<UpdatableManager>();
    Assemble("CH_Mia", "RI_ArmyJeep");
    auto* belts = ik->gameObject()->GetComponentInChildren<TankTracks>();
    ASSERT_TRUE(belts);
    ASSERT_TRUE(belts->wheel);
    ASSERT_TRUE(belts->Material);
    EXPECT_FALSE(belts->Material->mainTexture.empty()) << "a tread to scroll";
    std::shared_ptr<eng::Material> belt = belts->Material;
    // Driving forwards turns the front wheel forwards and runs the belt's tread the other way on the texture.
    eng::Rigidbody* body = rider->PhysicalPlayer->Rigidbody.Get();
    for (int i = 0; i < 10; ++i) {
        body->SetPosition(body->position() + eng::Vector3(0.2f, 0.0f, 0.0f));
        engine->RunFrames(1);
    }
    EXPECT_GT(belts->wheel->RPS, 0.0f);
    EXPECT_LT(belt->GetTextureOffset("_MainTex").y, 0.0f);
    EXPECT_EQ(belt->GetTextureOffset("_Normal"), belt->GetTextureOffset("_MainTex"));
    TearDownRider();
    EXPECT_EQ(belt->GetTextureOffset("_MainTex"), eng::Vector2(0.0f)) << "a destroyed jeep leaves its belt at rest";

    Assemble("CH_Mia", "RI_Banana");
    auto* wobble = ik->gameObject()->GetComponentInChildren<Dance>();
    ASSERT_TRUE(wobble);
    eng::SkinnedMeshRenderer* mesh = wobble->skinnedMeshRenderer.Get();
    ASSERT_TRUE(mesh && mesh->sharedMesh());
    ASSERT_GE(mesh->sharedMesh()->blendShapeCount(), 1);
    const float w0 = mesh->GetBlendShapeWeight(0);
    engine->RunFrames(20);
    EXPECT_NE(mesh->GetBlendShapeWeight(0), w0) << "the banana's shape moves";
}

}  // namespace
