#pragma once
// Put before every fuzz target's source by the build: the log stays off the console, so millions of
// rejected inputs don't bury libFuzzer's own output (nor fill a disk), and whatever the code under
// test writes to the data folder (the desktop stand-ins' JSON-lines files) goes to a folder of its
// own, removed at exit, never to the player's.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/Files.h"

namespace fuzz_quiet {

struct Quiet {
    std::string folder;
    Quiet() {
        eng::Log::SetConsoleEnabled(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "sp-fuzz-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) {
            folder = tmpl;
            eng::Files::SetDataFolder(folder);
        }
    }
    ~Quiet() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

inline Quiet quiet;

}  // namespace fuzz_quiet
