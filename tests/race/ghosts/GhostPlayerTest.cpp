// Ghost playback against a race director without tracks: the pose for a playback time, the wait at
// the start, the fade by distance, the rubber band, the end slide, the knock-away, a restart, and
// recordings that cannot be played.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "race/DirectorFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Random.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "race/GameController.h"
#include "race/ghosts/GhostPlayer.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/tutorial/Tutorial.h"

namespace {

// Tests read the playback from x, and now and then y, so the samples differ only in these and in
// their time.
RecordObject Sample(float x, float t, float y = 0.0f) {
    RecordObjectBinary b;
    b.pX = x;
    b.pY = y;
    b.rW = 1.0f;
    b.timestamp = t;
    return RecordObject(b);
}

// Each test gets a ghost with its trigger as a child, linked both ways. The trigger's collider
// starts switched off, as it is armed only when the ghost finishes. The race time starts at 1.0,
// past the half second for which a ghost waits, so a loaded ghost begins to follow the race at
// once unless a test turns the time back.
class GhostPlayback : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        eng::SceneObject* o = engine->CreateObject("Ghost");
        ghost = o->AddComponent<GhostPlayer>();
        eng::SceneObject* t = engine->CreateObject("GhostTrigger");
        t->transform()->SetParent(o->transform(), false);
        auto* sphere = t->AddComponent<eng::SphereCollider>();
        sphere->SetIsTrigger(true);
        sphere->SetEnabled(false);
        trigger = t->AddComponent<GhostPlayerTrigger>();
        trigger->ghostCollider = sphere;
        trigger->ghostPlayer = ghost;
        ghost->ghostPlayerTrigger = trigger;
        score->currentGameTime = 1.0f;
    }

    // A ghost loaded with these samples and started, as the race director leaves it.
    void Load(std::vector<RecordObject> samples) {
        // This skips LoadRecording and sets by hand the fields that playback reads. Both pointers
        // share one vector, and the last index is taken from that vector because the parameter has
        // already been moved from.
        ghost->loadedRecording = std::make_shared<std::vector<RecordObject>>(std::move(samples));
        ghost->cachedRecording = ghost->loadedRecording;
        ghost->maxLoadedRecordingIndexNr = static_cast<int>(ghost->loadedRecording->size()) - 1;
        ghost->didFinishLoading = true;
        ghost->PlayRecording();
    }
    // A ghost that stands at x for the whole race.
    void LoadStanding(float x) { Load({Sample(x, 0.0f), Sample(x, 1000.0f)}); }

    float GhostX() const { return ghost->transform()->position().x; }

    GhostPlayer* ghost = nullptr;
    GhostPlayerTrigger* trigger = nullptr;
};

TEST_F(GhostPlayback, ThePoseForAPlaybackTimeInterpolatesBetweenTheSamplesAround) {
    Load({Sample(0.0f, 0.0f), Sample(2.0f, 0.2f), Sample(4.0f, 0.4f)});
    struct Case {
        float time, x;
        bool last;
    };
    // The time 0.3 lies halfway between 0.2 and 0.4, so x is 2 + 0.5 x 2 = 3. A time before the
    // first sample gives the first pose, and a time equal to the last timestamp already counts as
    // the end.
    for (const Case& c : {Case{0.3f, 3.0f, false}, Case{0.1f, 1.0f, false}, Case{0.0f, 0.0f, false},
                          Case{-1.0f, 0.0f, false}, Case{0.5f, 4.0f, true}, Case{0.4f, 4.0f, true}}) {
        const RecordObject& s = ghost->GetPositionForGameTime(c.time);
        EXPECT_NEAR(s.position.x, c.x, 1e-5f) << "time " << c.time;
        // The addresses are compared because the end is reported by returning the last sample
        // itself; an interpolated pose is a different object even where its values agree.
        EXPECT_EQ(&s == &ghost->loadedRecording->back(), c.last) << "time " << c.time;
    }
    // Equal timestamps are passed over unless the time lies below them.
    Load({Sample(0.0f, 0.0f), Sample(5.0f, 0.2f), Sample(7.0f, 0.2f), Sample(9.0f, 0.4f)});
    // At 0.3 the search has passed both samples stamped 0.2 and blends 7 and 9 into 8. At 0.1 it
    // stops before them and blends 0 and 5 into 2.5.
    EXPECT_NEAR(ghost->GetPositionForGameTime(0.3f).position.x, 8.0f, 1e-5f);
    EXPECT_NEAR(ghost->GetPositionForGameTime(0.1f).position.x, 2.5f, 1e-5f);
}

TEST_F(GhostPlayback, ASearchFromWhereTheLastOneEndedFindsWhatASearchFromTheStartFinds) {
    // Timestamps out of order and repeated, times forward, back and in between: each answer must be
    // the first sample whose successor lies after the time, as a search from the first sample finds.
    const std::vector<float> stamps{0.0f, 0.2f, 0.1f, 0.3f, 0.3f, 0.25f, 0.6f, 0.5f, 0.9f};
    std::vector<RecordObject> samples;
    // The x of a sample is its index, so the result names the segment: for 0.22 the search stops
    // at index 2, as 0.3 is the first later stamp to exceed it, and (0.22 - 0.1) / 0.2 = 0.6 gives
    // x = 2.6.
    for (size_t i = 0; i < stamps.size(); ++i) samples.push_back(Sample(static_cast<float>(i), stamps[i]));
    Load(samples);
    const std::vector<RecordObject>& r = *ghost->loadedRecording;
    for (float t : {0.05f, 0.15f, 0.22f, 0.3f, 0.31f, 0.2f, 0.55f, 0.61f, 0.7f, 0.0f, 0.95f, 0.26f, 1.5f, 0.4f}) {
        size_t i = 0;
        while (i + 1 < r.size() && !(t < r[i + 1].timestamp)) ++i;
        const RecordObject& s = ghost->GetPositionForGameTime(t);
        if (i + 1 == r.size()) {
            EXPECT_EQ(&s, &r.back()) << "time " << t;
            continue;
        }
        // Beyond the first segment the loop has already passed r[i], so its stamp is at or before
        // the time and the next one after it: the span is positive. The guards matter only for a
        // time or a stamp that breaks this at the first sample.
        float span = r[i + 1].timestamp - r[i].timestamp;
        float f = span > 0.0f ? std::clamp((t - r[i].timestamp) / span, 0.0f, 1.0f) : 0.0f;
        EXPECT_EQ(s.position.x, eng::Vec::Lerp(r[i].position, r[i + 1].position, f).x) << "time " << t;
    }
    // A new recording is searched from its start.
    LoadStanding(3.0f);
    // The search before ended deep in nine samples; the new recording has two, so a position kept
    // from the old one would point past its end.
    EXPECT_EQ(ghost->GetPositionForGameTime(0.5f).position.x, 3.0f);
}

TEST_F(GhostPlayback, PlaybackWaitsAtHalfASecondThenFollowsTheRaceTimeAndFinishesAtTheLastSample) {
    // The samples lie on x = 10 x time, so the ghost's x divided by ten is the playback time it
    // shows.
    Load({Sample(0.0f, 0.0f), Sample(2.0f, 0.2f), Sample(4.0f, 0.4f), Sample(10.0f, 1.0f), Sample(20.0f, 2.0f)});
    score->currentGameTime = 0.3f;
    engine->RunFrames(3);
    EXPECT_NEAR(GhostX(), 5.0f, 1e-4f) << "before the race time reaches 0.5 s the ghost shows its pose at 0.5 s";
    EXPECT_FALSE(ghost->didStart);

    score->currentGameTime = 1.5f;
    // One frame makes the start and the next one is given to move the ghost to the pose for 1.5 s.
    engine->RunFrames(1);
    EXPECT_TRUE(ghost->didStart);
    engine->RunFrames(1);
    EXPECT_NEAR(GhostX(), 15.0f, 0.05f) << "race time plus an offset that started at 0";
    EXPECT_FLOAT_EQ(ghost->FurthestDistance(), GhostX());

    // Never back in time.
    score->currentGameTime = 1.2f;
    // A race time of 1.2 would mean x = 12. The ghost holds its place instead; a small step back
    // is not taken for a restart, unlike the drop to the very start in the restart test.
    float before = GhostX();
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(GhostX(), before);

    score->currentGameTime = 3.0f;
    engine->RunFrames(2);
    EXPECT_TRUE(ghost->didFinishGhost);
    EXPECT_TRUE(trigger->GetColliderState()) << "the finished ghost arms its trigger";
    EXPECT_FLOAT_EQ(ghost->FurthestDistance(), 20.0f);
}

TEST_F(GhostPlayback, OneSampleStandsFinishedAndTheEndSlideStopsItAfterASecond) {
    // The curve carries the ghost 3 units on within a second, so the slide may end at 10 at the
    // most.
    ghost->ghostBreakCurve = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 3.0f);
    int finished = 0;
    ghost->OnDidFinishGhost = [&finished] { ++finished; };
    Load({Sample(7.0f, 0.0f, 2.0f)});
    engine->RunFrames(1);
    EXPECT_TRUE(ghost->didFinishGhost);
    EXPECT_TRUE(trigger->GetColliderState());
    EXPECT_FLOAT_EQ(ghost->transform()->position().y, 2.0f);
    engine->RunFrames(30);
    EXPECT_GT(GhostX(), 7.5f) << "the slide moves it on by the break curve";
    EXPECT_TRUE(ghost->isPlaying);
    // With the first 31 frames this makes 71, more than a second at 60 frames a second, so the
    // slide has ended. The callback must have come once, not once per frame of the slide.
    engine->RunFrames(40);
    EXPECT_FALSE(ghost->isPlaying);
    EXPECT_EQ(finished, 1);
    EXPECT_LE(GhostX(), 7.0f + 3.0f);
}

TEST_F(GhostPlayback, TheFadeFollowsTheDistanceToTheRider) {
    auto* renderer = ghost->gameObject()->AddComponent<eng::MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<eng::Material>("Ghost", "Custom/Ghost"));
    ghost->ghostRenderers.emplace_back(renderer);
    LoadStanding(10.0f);
    engine->RunFrames(1);
    struct Case {
        float riderX, fade;
    };
    // The ghost stands still at 10, so the rider's place alone sets the distance. It has no sign:
    // 9 and 11 both give 0.75. The values fit 0.5 plus 0.25 per unit, held just below 1 for a
    // rider 3 units away.
    for (const Case& c : {Case{10.0f, 0.5f}, Case{9.0f, 0.75f}, Case{11.0f, 0.75f}, Case{7.0f, 0.999f}}) {
        physical->transform()->SetPosition({c.riderX, 0.0f, 0.0f});
        engine->RunFrames(1);
        EXPECT_NEAR(renderer->GetMaterials()[0]->GetFloat("_GhostFade", -1.0f), c.fade, 0.001f) << "rider at " << c.riderX;
    }
    // A material set on the renderer meanwhile is a shared asset: the fade goes to the renderer's
    // own copy of it, never into the asset.
    auto shared = std::make_shared<eng::Material>("Shared", "Custom/Ghost");
    renderer->SetSharedMaterial(shared);
    physical->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    engine->RunFrames(1);
    // The default of -1 is returned when the material has no such value, so reading it back proves
    // that nothing was written to the shared asset.
    EXPECT_FLOAT_EQ(shared->GetFloat("_GhostFade", -1.0f), -1.0f);
    ASSERT_NE(renderer->sharedMaterials()[0], shared);
    EXPECT_NEAR(renderer->sharedMaterials()[0]->GetFloat("_GhostFade", -1.0f), 0.5f, 0.001f);
    Flow().SetObserverMode(true);
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(renderer->GetMaterials()[0]->GetFloat("_GhostFade", -1.0f), 1.0f) << "a watched ghost is solid";
    Flow().SetObserverMode(false);
    physical->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    // The rider is back on the ghost's spot, where the distance alone would give 0.5. A single
    // sample finishes at once, so the 1 must come from the finished state.
    Load({Sample(10.0f, 0.0f)});
    ghost->ResetGhost();
    engine->RunFrames(2);
    EXPECT_FLOAT_EQ(renderer->GetMaterials()[0]->GetFloat("_GhostFade", -1.0f), 1.0f) << "a finished ghost is solid";
}

// The rubber band updates every second frame at 60 frames a second (0.01 s cooldown).
TEST_F(GhostPlayback, TheRubberBandPullsAGhostThatDriftsMoreThanThreeUnitsAway) {
    // A standing ghost keeps the gap free of the time offset: the correction can never close it,
    // so the strength runs on until its limit. A positive gap, with the ghost ahead, is what sets
    // timeOffsetState.
    LoadStanding(3.0f);
    physical->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    engine->RunFrames(8);
    EXPECT_FLOAT_EQ(ghost->timeOffsetStrength, -1.0f) << "exactly 3 units apart changes nothing";
    EXPECT_FALSE(ghost->timeOffsetState);

    // 3.01 ahead: the first update sets the side, then each loses 0.05.
    physical->transform()->SetPosition({-0.01f, 0.0f, 0.0f});
    engine->RunFrames(2);
    EXPECT_TRUE(ghost->timeOffsetState);
    EXPECT_FLOAT_EQ(ghost->timeOffsetStrength, -1.0f);
    // Four frames hold two updates, so the strength goes from -1 by 2 x 0.05 to -1.1.
    engine->RunFrames(4);
    EXPECT_NEAR(ghost->timeOffsetStrength, -1.1f, 1e-5f);

    // 3.01 behind: the first update after a phase ahead only clears the side, then each gains 0.02.
    physical->transform()->SetPosition({6.01f, 0.0f, 0.0f});
    engine->RunFrames(2);
    EXPECT_FALSE(ghost->timeOffsetState);
    EXPECT_NEAR(ghost->timeOffsetStrength, -1.1f, 1e-5f);
    // Again two updates, now upwards: -1.1 + 2 x 0.02 = -1.06. The pull back is stronger per
    // update than the push forward.
    engine->RunFrames(4);
    EXPECT_NEAR(ghost->timeOffsetStrength, -1.06f, 1e-5f);

    // Far behind for long: the strength stops at 5, and the offset then grows by 0.5 x frame time.
    engine->RunFrames(800);
    EXPECT_FLOAT_EQ(ghost->timeOffsetStrength, 5.0f);
    float offset = ghost->timeOffset;
    engine->RunFrames(2);
    EXPECT_NEAR(ghost->timeOffset - offset, 0.5f * eng::Time::deltaTime(), 1e-5f);
    physical->transform()->SetPosition({-100.0f, 0.0f, 0.0f});
    engine->RunFrames(2000);
    EXPECT_FLOAT_EQ(ghost->timeOffsetStrength, -5.0f);
}

TEST_F(GhostPlayback, ARestartReturnsAFinishedGhostToTheStartOfItsRecording) {
    ghost->ghostBreakCurve = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    Load({Sample(0.0f, 0.0f), Sample(10.0f, 1.0f)});
    score->currentGameTime = 2.0f;
    // The recording ends at 1.0, so the ghost finishes at once; 90 frames are 1.5 s, enough for
    // the slide of one second to run out and stop it.
    engine->RunFrames(90);
    ASSERT_TRUE(ghost->didFinishGhost);
    ASSERT_FALSE(ghost->isPlaying) << "the end slide has stopped it";
    // Set by hand, so that the check after the restart can tell a value that was kept from one
    // that was cleared.
    ghost->timeOffsetState = true;

    // Nothing calls ResetGhost here: the fall of the race time to near zero is itself what the
    // ghost takes as a restart. Playback has to be started again separately, as the slide had
    // ended it.
    score->currentGameTime = 0.05f;
    engine->RunFrames(1);
    EXPECT_FALSE(ghost->didFinishGhost);
    EXPECT_FALSE(ghost->didStart);
    EXPECT_FALSE(trigger->GetColliderState());
    EXPECT_FLOAT_EQ(ghost->FurthestDistance(), 0.0f);
    EXPECT_FLOAT_EQ(ghost->timeOffsetStrength, -1.0f);
    EXPECT_TRUE(ghost->timeOffsetState) << "the side of the last correction is kept";
    ghost->PlayRecording();
    engine->RunFrames(2);
    EXPECT_NEAR(GhostX(), 5.0f, 1e-4f) << "waiting again at its pose for 0.5 s";
}

TEST_F(GhostPlayback, TheRiderKnocksTheWaitingGhostAwayWithAnyOfItsDeathCurves) {
    // Each curve holds its own constant x, so the x after a knock-away names the curve that was
    // drawn.
    for (float x : {1.0f, 2.0f, 3.0f}) {
        GhostPlayer::DeathCurves c;
        c.posX = eng::AnimationCurve::Constant(0.0f, 1.0f, x);
        c.posY = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 4.0f);
        ghost->ghostDeathCurves.push_back(c);
    }
    LoadStanding(0.0f);
    // Playback is off so that it cannot write the recorded pose over the flight.
    ghost->isPlaying = false;
    eng::Random::InitState(7);
    std::set<int> drawn;
    for (int i = 0; i < 60; ++i) {
        ghost->transform()->SetPosition({0.0f, 0.0f, 0.0f});
        // The first pose of the curve is applied within this call, which is why x can be read
        // without running a frame.
        ghost->TriggerDeath();
        drawn.insert(eng::Mathf::RoundToInt(GhostX()));
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3})) << "every curve can play, the last one too";
    // The curve is one unit long but is played over two seconds; 130 frames are about 2.17 s, so
    // it has reached its end value of 4.
    engine->RunFrames(130);
    EXPECT_NEAR(ghost->transform()->position().y, 4.0f, 0.1f) << "two seconds along the curve";

    // The rider's body entering the armed trigger disarms it and starts a knock-away; anything else does not.
    auto* riderSphere = physical->gameObject()->AddComponent<eng::SphereCollider>();
    auto* stranger = engine->CreateObject("Stranger")->AddComponent<eng::SphereCollider>();
    ghost->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    trigger->SetCollider(true);
    trigger->OnTriggerEnter(stranger);
    EXPECT_TRUE(trigger->GetColliderState());
    trigger->OnTriggerEnter(riderSphere);
    EXPECT_FALSE(trigger->GetColliderState());
    EXPECT_GE(GhostX(), 1.0f);

    // With one curve the draw has a single possible result, which must be index 0 and not one past
    // the end.
    ghost->ghostDeathCurves.resize(1);
    for (int i = 0; i < 5; ++i) {
        ghost->transform()->SetPosition({0.0f, 0.0f, 0.0f});
        ghost->TriggerDeath();
        EXPECT_NEAR(GhostX(), 1.0f, 1e-5f) << "one curve: that one";
    }
}

// A knocked-away ghost flies along a drawn curve: out of the physics world it cannot change what the
// race computes. A reset brings back what the knock-away took out, and only that.
TEST_F(GhostPlayback, AKnockAwayTakesTheGhostOutOfThePhysicsWorldUntilItsReset) {
    GhostPlayer::DeathCurves c;
    c.posY = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 40.0f);
    ghost->ghostDeathCurves.push_back(c);
    LoadStanding(0.0f);
    // The test needs bodies of both kinds: the rigidbody, limb and trigger are on before the
    // knock-away and must go off, while the ride's collider is off from the start and must not be
    // switched on by the reset.
    auto* body = ghost->gameObject()->AddComponent<eng::Rigidbody>();
    body->SetIsKinematic(true);
    eng::SceneObject* limb = engine->CreateObject("Limb");
    limb->transform()->SetParent(ghost->transform(), false);
    auto* limbCollider = limb->AddComponent<eng::SphereCollider>();
    eng::SceneObject* ride = engine->CreateObject("RideSeat");
    ride->transform()->SetParent(ghost->transform(), false);
    auto* rideCollider = ride->AddComponent<eng::SphereCollider>();
    rideCollider->SetEnabled(false);  // as a ghost's ride is set up
    trigger->SetCollider(true);
    engine->RunFrames(2);
    ASSERT_TRUE(body->enabled());

    trigger->OnTriggerEnter(physical->gameObject()->AddComponent<eng::SphereCollider>());
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(limbCollider->enabled());
    EXPECT_FALSE(trigger->GetColliderState());
    engine->RunFrames(60);
    // Halfway through the two seconds the curve stands near 20, so the limit of 10 leaves room and
    // still proves that the flight moves the transform without a body.
    EXPECT_GT(ghost->transform()->position().y, 10.0f) << "the flight goes on without its bodies";

    // The reset has to know what the knock-away switched off. The trigger is the exception: it was
    // on before, yet it stays off.
    ghost->ResetGhost();
    EXPECT_TRUE(body->enabled());
    EXPECT_TRUE(limbCollider->enabled());
    EXPECT_FALSE(rideCollider->enabled()) << "what was off before the knock-away stays off";
    EXPECT_FALSE(trigger->GetColliderState()) << "the trigger arms again only at the end of the recording";
}

// Recordings that can never be played leave a ghost that reports loaded and stays still, so the
// race director never waits for it.
TEST_F(GhostPlayback, UnplayableRecordingsLoadAsAGhostWithoutRecording) {
    // Two equal samples make a recording that is sound apart from the one part a case spoils. The
    // ids can be absent or empty, and both count as missing.
    auto Bytes = [](std::optional<std::string> character, std::optional<std::string> ride, float x) {
        RecordingContainerBinary c;
        RecordObjectBinary s;
        s.pX = x;
        s.rW = 1.0f;
        c.recordingArray = {s, s};
        c.characterId = std::move(character);
        c.rideId = std::move(ride);
        return RecordingContainerBinary::ToByteArray(c);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<GhostBytes> bytes;
    };
    const std::vector<Case> cases = {
        {"garbage", GhostBytes{1, 2, 3, 4, 5}},
        {"empty bytes", GhostBytes{}},
        {"no character", Bytes(std::nullopt, "RI_Tube", 1.0f)},
        {"no ride", Bytes("CH_Mia", "", 1.0f)},
        {"not a number", Bytes("CH_Mia", "RI_Tube", nan)},
        {"no bytes in the daily challenge", std::nullopt},
    };
    // In this mode the bytes have to come from the caller; a campaign race without bytes looks for
    // the level's stored recording instead, so the last case would mean something else there.
    Flow().InitializeDailyChallengeGameMode();
    for (const Case& c : cases) {
        GhostPlayer* g = engine->CreateObject(c.what)->AddComponent<GhostPlayer>();
        g->LoadRecording(c.bytes);
        engine->RunFrames(5);
        EXPECT_TRUE(g->IsFullyInitialized()) << c.what;
        g->PlayRecording();
        EXPECT_FALSE(g->isPlaying) << c.what;
        EXPECT_FALSE(g->CharInstance) << c.what;
    }

    Flow().InitializeNormalGameMode();
    Tutorial::CurrentStep = 2;
    GhostPlayer* g = engine->CreateObject("tutorial")->AddComponent<GhostPlayer>();
    // These bytes name a character and a ride and hold finite numbers, so only the tutorial step
    // can be the reason that the ghost does not play.
    g->LoadRecording(Bytes("CH_Mia", "RI_Tube", 1.0f));
    EXPECT_TRUE(g->IsFullyInitialized());
    g->PlayRecording();
    EXPECT_FALSE(g->isPlaying) << "the tutorial races without a ghost";
}

TEST_F(GhostPlayback, ADailyGhostAssemblesItsNamedRiderOnTheGhostLayerWithTheGhostShader) {
    Flow().InitializeDailyChallengeGameMode();
    eng::SceneObject* o = engine->CreateObject("DailyGhost");
    GhostPlayer* g = o->AddComponent<GhostPlayer>();
    eng::SceneObject* chars = engine->CreateObject("CharacterContainer");
    chars->transform()->SetParent(o->transform(), false);
    eng::SceneObject* rides = engine->CreateObject("RideContainer");
    rides->transform()->SetParent(o->transform(), false);
    // The containers are set before loading, as the character and the ride are put together during
    // it.
    g->characterContainer_ = chars->transform();
    g->rideContainer = rides->transform();

    RecordingContainerBinary c;
    RecordObjectBinary a, b;
    a.rW = b.rW = 1.0f;
    b.pX = 30.0f;
    b.timestamp = 3.0f;
    c.recordingArray = {a, b};
    c.characterId = "CH_Ava";
    c.rideId = "RI_NoSuchRide";
    g->LoadRecording(RecordingContainerBinary::ToByteArray(c));
    // Loading ends only after some real time, so the test runs frames until the ghost reports
    // ready instead of counting a fixed number.
    ASSERT_TRUE(RunRealUntil([g] { return g->IsFullyInitialized(); }));
    ASSERT_TRUE(g->CharInstance);
    ASSERT_TRUE(g->RideInstance()) << "a missing ride is replaced by the fallback ride";
    EXPECT_EQ(g->characterIdentifier, "CH_Ava");
    // The cast matters for the comparison: the IPlayer part of the ghost may lie at another
    // address than the ghost itself.
    EXPECT_EQ(g->CharInstance->Player.Get(), static_cast<IPlayer*>(g));
    EXPECT_TRUE(g->CharInstance->IsInvincible);
    EXPECT_EQ(o->layer(), eng::LayerMask::NameToLayer("Ghost"));
    EXPECT_EQ(g->CharInstance->gameObject()->layer(), eng::LayerMask::NameToLayer("Ghost"));
    ASSERT_FALSE(g->ghostRenderers.empty());
    for (auto& r : g->ghostRenderers)
        for (const auto& m : r->GetMaterials())
            if (m->name.rfind("NULL", 0) != 0) {
                EXPECT_EQ(m->shader, g->ghostShader);
            }
    g->PlayRecording();
    EXPECT_TRUE(g->isPlaying);
}

}  // namespace

namespace {

// A campaign race finds its level's stored ghost and rides it with the level's ghost rider.
TEST_F(GhostPlayback, ACampaignGhostIsTheLevelsStoredRecording) {
    struct Case {
        int world, level;
        bool stored;
    };
    // Level 999 has no stored recording. Its ghost must still report ready, or the race would wait
    // for it, but it holds nothing to play.
    for (const Case& c : {Case{1, 1, true}, Case{3, 60, true}, Case{1, 999, false}}) {
        PlayerData* p = GameController::PlayerData();
        p->selectedWorldIndex = c.world;
        p->selectedLevelIndex = c.level;
        eng::SceneObject* o = engine->CreateObject("CampaignGhost");
        GhostPlayer* g = o->AddComponent<GhostPlayer>();
        for (const char* name : {"CharacterContainer", "RideContainer"}) {
            eng::SceneObject* child = engine->CreateObject(name);
            child->transform()->SetParent(o->transform(), false);
        }
        g->characterContainer_ = o->transform()->Find("CharacterContainer");
        g->rideContainer = o->transform()->Find("RideContainer");
        g->LoadRecording(std::nullopt);
        ASSERT_TRUE(RunRealUntil([g] { return g->IsFullyInitialized(); })) << c.level;
        // More than ten samples tells a real recording from a mere stub, and the pointer is tested
        // first because a ghost without a recording may have none.
        EXPECT_EQ(g->loadedRecording && g->loadedRecording->size() > 10, c.stored) << "Level_" << c.world << "_" << c.level;
        if (!c.stored) continue;
        auto sheet = GameController::DataSheet();
        // If the sheet names no ride for the level, the question mark makes the comparison fail
        // with a readable message instead of throwing.
        EXPECT_EQ(g->rideIdentifier, sheet->Levels->GetGhostRideIdForLevel(c.level).value_or("?"));
        g->PlayRecording();
        EXPECT_TRUE(g->isPlaying);
        engine->Destroy(o);
    }
}

}  // namespace
