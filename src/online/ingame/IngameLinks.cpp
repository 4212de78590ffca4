/*
 * Fills three hooks of the race's online links with handlers that take plain engine components, so
 * the calling side needs no knowledge of the concrete online classes. Each handler finds the
 * concrete type at call time and does nothing when the component is of another kind. The handlers
 * capture nothing, so Install can run before those components exist.
 */
#include "online/ingame/IngameLinks.h"

#include "online/ingame/GhostIndicator.h"
#include "online/ingame/IngameDailyChallengeViewController.h"
#include "engine/core/SceneObject.h"
#include "race/RaceLinks.h"

namespace {
// The display holds the indicator's object; any of its components stands for it.
GhostIndicator* IndicatorOf(eng::Component* c) {
    if (auto* g = dynamic_cast<GhostIndicator*>(c)) return g;
    return c && c->gameObject() ? c->gameObject()->GetComponent<GhostIndicator>() : nullptr;
}
}  // namespace

void IngameLinks::Install() {
    RaceLinks& race = RaceLinks::Get();
    race.online.ShowGhostIndicator = [](eng::Component* indicator, bool show) {
        GhostIndicator* g = IndicatorOf(indicator);
        if (!g) return;
        if (show) g->ShowIndicator();
        else g->HideIndicator();
    };
    race.online.SetGhostTarget = [](eng::Component* indicator, eng::Component* ghost) {
        if (GhostIndicator* g = IndicatorOf(indicator)) g->SetGhostTarget(ghost);
    };
    race.online.PrepareDailyChallengeScreen = [](eng::Component* screen, bool isResultsScreen,
                                                 std::function<void()> onClickedStartButton) {
        auto* s = dynamic_cast<IngameDailyChallengeViewController*>(screen);
        if (!s) return false;
        s->SetIsResultsScreen(isResultsScreen);
        // The start action belongs to the push before the race; a results push leaves the stored
        // callback untouched.
        if (!isResultsScreen) s->OnClickedStartButtonCallback = std::move(onClickedStartButton);
        return true;
    };
}
