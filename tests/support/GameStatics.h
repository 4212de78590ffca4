#pragma once
// Clears the game's app-wide state between two whole-game boots in one test program: the SDK's
// events, singletons, hooks, the scene switch, the tutorial and the store's purchase flags. Only
// programs that link the whole game (up to the economy) may call it.

namespace sptest {

void ResetGameStatics();

}  // namespace sptest
