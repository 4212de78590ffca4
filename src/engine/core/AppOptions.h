#pragma once
// The command-line options of slidepark, parsed once in main and readable by the game afterwards.

#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AppOptions {
    bool headless = false;
    int frames = -1;       // stop after this many frames (-1: no limit)
    double seconds = -1;   // stop after this long (-1: no limit)
    std::string dataDir;   // the save folder; default: the XDG data folder + "/slidepark"
    std::string serverUrl; // empty: play offline
    std::string logFile;
    std::string scene;     // empty: the first scene of the build list
    std::string screenshot;
    bool help = false;

    // Parses argv[1..]; on a wrong option or value, returns nothing and says why in `error`.
    static std::optional<AppOptions> Parse(const std::vector<std::string>& args, std::string& error);
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error);
    static std::string Usage();
    // The XDG data folder + "/slidepark" ($XDG_DATA_HOME, else ~/.local/share).
    static std::string DefaultDataDir();

    // The options the program started with (defaults until main sets them).
    static const AppOptions& Current();
    static void SetCurrent(AppOptions options);
};

}  // namespace eng
