/*
 * Wraps the services fixture so that the desktop game data is reset inside the base set-up and
 * tear-down. Tests write data files into the temporary folder and search the recorded SDK calls.
 */
#pragma once
// The services fixture with the desktop SDK's data files written by the test.

#include <string>

#include "ServicesFixture.h"
#include "engine/data/Files.h"
#include "platform/DesktopSdkGameData.h"

class SdkDataTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        platform::DesktopSdkGameData::Reset();
    }
    void TearDown() override {
        platform::DesktopSdkGameData::Reset();
        ServicesTest::TearDown();
    }
    void WriteData(const char* name, const std::string& text) {
        ASSERT_TRUE(eng::Files::WriteText((folder_ / name).string(), text, eng::Files::Bom::Without));
    }
    // Compares the whole recorded text, arguments included.
    bool Called(const std::string& call) const {
        for (const auto& c : platform::DesktopServicesSdk::Calls())
            if (c == call) return true;
        return false;
    }
};
