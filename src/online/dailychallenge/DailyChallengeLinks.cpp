/*
 * Keeps one shared set of hooks, built on first use with each hook already filled, so callers need
 * no test for an empty function.
 */
#include "online/dailychallenge/DailyChallengeLinks.h"

namespace {
void FillStandIns(DailyChallengeLinks& l) {
    l.SetDailyChallengeRideSelection = [](eng::Component*) { return false; };
    l.GetCurrentBackAction = []() -> std::function<void()>* { return nullptr; };
    l.SetCurrentBackAction = [](std::function<void()>*) {};
}
DailyChallengeLinks Make() {
    DailyChallengeLinks l;
    FillStandIns(l);
    return l;
}
}  // namespace

DailyChallengeLinks& DailyChallengeLinks::Get() {
    static DailyChallengeLinks l = Make();
    return l;
}

// Refills the same object, so references from Get() stay valid.
void DailyChallengeLinks::Reset() { FillStandIns(Get()); }
