#include "online/ingame/IngameLinks.h"

#include "online/ingame/GhostIndicator.h"
#include "online/ingame/IngameDailyChallengeViewController.h"
#include "race/RaceLinks.h"

void IngameLinks::Install() {
    RaceLinks& race = RaceLinks::Get();
    race.online.ShowGhostIndicator = [](eng::Component* indicator, bool show) {
        auto* g = dynamic_cast<GhostIndicator*>(indicator);
        if (!g) return;
        if (show) g->ShowIndicator();
        else g->HideIndicator();
    };
    race.online.SetGhostTarget = [](eng::Component* indicator, eng::Component* ghost) {
        if (auto* g = dynamic_cast<GhostIndicator*>(indicator)) g->SetGhostTarget(ghost);
    };
    race.online.PrepareDailyChallengeScreen = [](eng::Component* screen, bool isResultsScreen,
                                                 std::function<void()> onClickedStartButton) {
        auto* s = dynamic_cast<IngameDailyChallengeViewController*>(screen);
        if (!s) return false;
        s->SetIsResultsScreen(isResultsScreen);
        if (!isResultsScreen) s->OnClickedStartButtonCallback = std::move(onClickedStartButton);
        return true;
    };
}
