// Shared main for every test program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests capture the log themselves; keep the console to errors.
    eng::Log::SetConsoleLevel(std::getenv("SP_TEST_LOG_INFO") ? eng::LogLevel::Info : eng::LogLevel::Error);
    return RUN_ALL_TESTS();
}
