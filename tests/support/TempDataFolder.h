#pragma once
// The game's data folder for one test: a fresh temporary folder (see TempDir) that the engine uses as
// its data folder for as long as this lives; the earlier data folder comes back after.

#include <string>

#include "engine/data/Files.h"
#include "support/TempDir.h"

namespace test {

class TempDataFolder : public TempDir {
public:
    explicit TempDataFolder(const std::string& prefix = "sp-data") : TempDir(prefix), previous_(eng::Files::DataFolder()) {
        eng::Files::SetDataFolder(path());
    }
    // Gives the data folder back only while it is still this one: a fixture that makes the next
    // folder before dropping this one keeps the next.
    ~TempDataFolder() {
        if (eng::Files::DataFolder() == path()) eng::Files::SetDataFolder(previous_);
    }

private:
    std::string previous_;
};

}  // namespace test
