// Shared main for every test program.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture the log themselves; keep the console to errors.
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    return RUN_ALL_TESTS();
}
