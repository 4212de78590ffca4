/*
 * Holds one shared set of hooks, built with do-nothing defaults on first use. Reset assigns over
 * that same object, so references obtained from Get stay valid.
 */
#include "online/screens/DailyChallengeScreenLinks.h"

namespace {
DailyChallengeScreenLinks MakeStandIns() {
    DailyChallengeScreenLinks l;
    l.UpdateStatBlocks = [](eng::SceneObject*, const std::string&, int, int, bool, int) {};
    l.PopToRootAndNavigate = [](eng::SceneObject*) { return false; };
    return l;
}
}  // namespace

DailyChallengeScreenLinks& DailyChallengeScreenLinks::Get() {
    static DailyChallengeScreenLinks links = MakeStandIns();
    return links;
}

void DailyChallengeScreenLinks::Reset() { Get() = MakeStandIns(); }
