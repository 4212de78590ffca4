// The ghost indicator: the distance to the ghost in whole metres, the arrow of the screen edge that
// holds it, the opponent's name, and when it hides itself.

#include <string>

#include "race/DirectorFixture.h"
#include "data/MGLocalization.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "online/ingame/GhostIndicator.h"
#include "online/ingame/IngameDailyChallengeData.h"
#include "online/ingame/IngameLinks.h"
#include "race/RaceLinks.h"

namespace {

// Drives the indicator frame by frame against a stub ghost whose reported distance the tests set
// by hand. The stub is both a component, so it has a transform to follow, and a ghost player, so
// it can be asked for its distance. The fixture wires the indicator on an inactive root, and the
// opponent reaches it through the static override of the challenge data. Game mode and opponent
// therefore have to be set before the root is activated, because activation writes the name and
// decides whether the indicator stays.
class StandingGhost : public eng::Component, public IGhostPlayer {
public:
    float distance = 0.0f;
    bool IsFullyInitialized() const override { return true; }
    void LoadRecording(const std::optional<GhostBytes>&) override {}
    void PlayRecording() override {}
    void ResetGhost() override {}
    float FurthestDistance() const override { return distance; }
    eng::Camera* FollowingCamera() const override { return nullptr; }
};

DailyChallengeRacer Racer(const std::string& name) {
    DailyChallengeRacer r;
    r.PlayerName = name;
    return r;
}

// No value means there is no opponent at all, while an empty string is an opponent with an empty
// name, and the naming test tells the two apart. The lambda captures the name by value because it
// is called after this function has returned.
void SetOpponent(std::optional<std::string> name) {
    IngameDailyChallengeData::Source s;
    s.otherPlayer = [name] { return name ? std::optional<DailyChallengeRacer>(Racer(*name)) : std::nullopt; };
    IngameDailyChallengeData::override = s;
}

class GhostMarker : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        IngameDailyChallengeData::override.reset();
        ghost = engine->CreateObject("Ghost")->AddComponent<StandingGhost>();
        root = engine->CreateObject("GhostIndicator");
        // The root stays inactive while its parts are wired, so each test chooses the moment of
        // activation.
        root->SetActive(false);
        indicator = root->AddComponent<GhostIndicator>();
        follower = root->AddComponent<GUIObjectFollower>();
        indicator->objectFollowerScript = follower;
        indicator->distanceText = Child("Distance")->AddComponent<eng::Text>();
        indicator->playernameText = Child("Name")->AddComponent<eng::Text>();
        indicator->noPictureObject = Child("NoPicture");
        for (auto d : {GUIObjectFollower::Direction::Left, GUIObjectFollower::Direction::Right}) {
            GhostIndicator::Arrow a;
            a.direction = d;
            a.objects.emplace_back(Child(d == GUIObjectFollower::Direction::Left ? "ArrowLeft" : "ArrowRight"));
            indicator->arrows.push_back(a);
        }
    }
    void TearDown() override {
        // The override is static and outlives the fixture, so without this reset the next test
        // would still see this opponent.
        IngameDailyChallengeData::override.reset();
        DirectorFixture::TearDown();
    }
    eng::SceneObject* Child(const std::string& name) {
        eng::SceneObject* o = engine->CreateObject(name);
        o->transform()->SetParent(root->transform(), false);
        return o;
    }
    std::string Label() const { return indicator->distanceText->text(); }

    StandingGhost* ghost = nullptr;
    eng::SceneObject* root = nullptr;
    GhostIndicator* indicator = nullptr;
    GUIObjectFollower* follower = nullptr;
};

TEST_F(GhostMarker, ShowsTheGhostsLeadInWholeMetresAndTheArrowOfItsEdge) {
    Flow().InitializeDailyChallengeGameMode();
    SetOpponent("Rita");
    root->SetActive(true);
    ASSERT_TRUE(root->activeSelf());
    indicator->SetGhostTarget(ghost);
    EXPECT_EQ(follower->Target.Get(), ghost->transform());
    struct Case {
        float ghostX, riderX;
        const char* label;
    };
    // The label is the ghost's distance minus the rider's, rounded with halves going to the even
    // number: 10.0 - 12.6 = -2.6 gives -3, 2.5 gives 2 and 3.5 gives 4.
    for (const Case& c : {Case{12.4f, 0.0f, "12m"}, Case{10.0f, 12.6f, "-3m"}, Case{2.5f, 0.0f, "2m"},
                          Case{3.5f, 0.0f, "4m"}, Case{0.0f, 0.0f, "0m"}}) {
        ghost->distance = c.ghostX;
        // The rider's half of the difference is read from its transform, the ghost's from the
        // distance it reports.
        physical->transform()->SetPosition({c.riderX, 0.0f, 0.0f});
        engine->RunFrames(1);
        EXPECT_EQ(Label(), c.label) << c.ghostX << " against " << c.riderX;
    }
    // The label is written only when the whole number changes.
    indicator->distanceText->SetText("kept");
    // The last case left the whole number at 0 with the rider at 0, and 0.3 rounds to 0 again, so
    // the planted text has to survive this frame.
    ghost->distance = 0.3f;
    engine->RunFrames(1);
    EXPECT_EQ(Label(), "kept");

    auto Active = [this](const char* name) { return root->transform()->Find(name)->gameObject()->activeSelf(); };
    // The direction is set by hand here, and the indicator picks it up on its next update, so a
    // frame must run before each check.
    follower->ClampDirection = GUIObjectFollower::Direction::Left;
    engine->RunFrames(1);
    EXPECT_TRUE(Active("Distance"));
    EXPECT_TRUE(Active("ArrowLeft"));
    EXPECT_FALSE(Active("ArrowRight"));
    follower->ClampDirection = GUIObjectFollower::Direction::Right;
    engine->RunFrames(1);
    EXPECT_FALSE(Active("ArrowLeft"));
    EXPECT_TRUE(Active("ArrowRight"));
    follower->ClampDirection = GUIObjectFollower::Direction::None;
    engine->RunFrames(1);
    EXPECT_FALSE(Active("Distance")) << "on screen the ghost itself is the marker";
    EXPECT_FALSE(Active("ArrowLeft"));
    EXPECT_FALSE(Active("ArrowRight"));
}

TEST_F(GhostMarker, NamesTheOpponentAndHidesItselfWithoutOne) {
    struct Case {
        GameMode mode;
        std::optional<std::string> opponent;
        bool stays;
        std::string name;
    };
    const std::string generic = MGLocalization::GetTranslation("generic_ghost_name_txt");
    // With an empty translation the checks below would also pass on a label that was never
    // written.
    ASSERT_FALSE(generic.empty());
    // An empty name falls back to the generic one and the indicator stays. Without an opponent it
    // switches itself off during activation, so the flag already reads false after
    // SetActive(true), yet the generic name has still been written.
    for (const Case& c : {Case{GameMode::DailyChallenge, "Rita", true, "Rita"},
                          Case{GameMode::DailyChallenge, "", true, generic},
                          Case{GameMode::DailyChallenge, std::nullopt, false, generic},
                          Case{GameMode::Normal, std::nullopt, false, generic}}) {
        Flow().GameMode = c.mode;
        SetOpponent(c.opponent);
        // Clears the name left by the previous case, since three cases in a row expect the same
        // generic text.
        indicator->playernameText->SetText("");
        root->SetActive(true);
        EXPECT_EQ(root->activeSelf(), c.stays) << c.opponent.value_or("(none)");
        EXPECT_EQ(indicator->playernameText->text(), c.name);
        EXPECT_TRUE(indicator->noPictureObject->activeSelf()) << "no picture: the no-picture sign";
        // Only a change from inactive to active runs the activation again for the next case.
        root->SetActive(false);
    }
}

TEST_F(GhostMarker, TheDisplaysHooksReachTheIndicator) {
    IngameLinks::Install();
    // The root is still inactive and no frame runs, so the hook has to set both targets within the
    // call itself.
    RaceLinks::Get().online.SetGhostTarget(indicator, ghost);
    EXPECT_EQ(indicator->ghost.Get(), ghost);
    EXPECT_EQ(follower->Target.Get(), ghost->transform());
    RaceLinks::Get().online.ShowGhostIndicator(ghost, true);  // not an indicator: nothing happens
}

}  // namespace
