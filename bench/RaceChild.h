#pragma once
// What the race benchmarks share: a data folder holding a returning player, and a run of the game in a
// child process (a fresh process for each race, as the game starts) whose figures come back through a pipe.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace benchrace {

// A fresh data folder whose profile is a returning player on Mia and the Swim Tube, at the given level.
inline std::filesystem::path ReturningPlayerFolder(const std::string& name, int world, int level) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("sp-bench-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Player");
    std::ofstream(dir / "Player" / "PlayerData.txt")
        << R"({"didPlayTutorial": true,
 "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
 "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
 "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
 "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]},
 "selectedWorldIndex": )"
        << world << R"(, "selectedLevelIndex": )" << level << "}";
    return dir;
}

// Runs play(dir) in a child process and returns what it returned (a plain record), or a default one when
// the child died; the folder is removed afterwards.
template <typename Figures, typename Play>
Figures InChild(const std::filesystem::path& dir, Play play) {
    Figures figures{};
    int fds[2];
    if (::pipe(fds) == 0) {
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            Figures f = play(dir);
            ssize_t n = ::write(fds[1], &f, sizeof f);
            ::_exit(n == static_cast<ssize_t>(sizeof f) ? 0 : 1);
        }
        ::close(fds[1]);
        if (pid > 0) {
            if (::read(fds[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) figures = {};
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        ::close(fds[0]);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return figures;
}

}  // namespace benchrace
