/*
 * Hands out long-lived wait objects that callers share by reference. Each is a function-local
 * static built on first use, and the timed waits sit in two maps that gain an entry per new
 * length.
 */
#include "app/CoroutineUtil.h"

eng::EndOfFrame& CoroutineUtil::WaitForEndOfFrame() {
    static eng::EndOfFrame endOfFrame;
    return endOfFrame;
}

eng::NextFixedStep& CoroutineUtil::WaitForFixedUpdate() {
    static eng::NextFixedStep fixedUpdate;
    return fixedUpdate;
}

std::map<int, eng::WaitSeconds>& CoroutineUtil::WaitForSecondsICache() {
    static std::map<int, eng::WaitSeconds> cache;
    return cache;
}

std::map<float, eng::WaitSeconds>& CoroutineUtil::WaitForSecondsFCache() {
    static std::map<float, eng::WaitSeconds> cache;
    return cache;
}

eng::WaitSeconds& CoroutineUtil::WaitForSeconds(float seconds) {
    auto& cache = WaitForSecondsFCache();
    auto it = cache.find(seconds);
    // Inserting into a std::map leaves references to its other entries valid, so waits handed out
    // earlier survive later insertions.
    if (it == cache.end()) it = cache.emplace(seconds, eng::WaitSeconds{seconds}).first;
    return it->second;
}

eng::WaitSeconds& CoroutineUtil::WaitForSeconds(int seconds) {
    auto& cache = WaitForSecondsICache();
    auto it = cache.find(seconds);
    if (it == cache.end()) it = cache.emplace(seconds, eng::WaitSeconds{static_cast<float>(seconds)}).first;
    return it->second;
}
