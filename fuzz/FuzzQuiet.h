#pragma once
// Included by a fuzz target: the log stays off the console, so millions of rejected inputs don't
// bury libFuzzer's own output.

#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::SetConsoleEnabled(false);
    return 0;
}
