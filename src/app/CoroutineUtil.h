#pragma once
// Shared wait objects for routines, so repeated waits of one length allocate nothing.

#include <map>

#include "engine/core/Routine.h"

class CoroutineUtil {
public:
    static eng::EndOfFrame& WaitForEndOfFrame();
    static eng::NextFixedStep& WaitForFixedUpdate();
    // Cached per exact value; the int and float caches are separate.
    static eng::WaitSeconds& WaitForSeconds(float seconds);
    static eng::WaitSeconds& WaitForSeconds(int seconds);
    // Never cached: a new wait on every call.
    static eng::WaitRealSeconds WaitForSecondsRealtime(float seconds) { return eng::WaitRealSeconds{seconds}; }
    static eng::WaitRealSeconds WaitForSecondsRealtime(int seconds) {
        return eng::WaitRealSeconds{static_cast<float>(seconds)};
    }

private:
    static std::map<int, eng::WaitSeconds>& WaitForSecondsICache();
    static std::map<float, eng::WaitSeconds>& WaitForSecondsFCache();
};
