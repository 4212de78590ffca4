/*
 * The constructor does the work: it picks a display, points DISPLAY at it and records the outcome,
 * which ok() and why() report. The object has to outlive the window under test, because the
 * destructor ends the server before it restores an earlier DISPLAY.
 */
#pragma once
// Starts a private Xvfb server for a window test and stops it afterwards; tests skip when none starts.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace eng::testing {

class XvfbDisplay {
public:
    // Uses an existing DISPLAY when SP_TEST_USE_DISPLAY is set; otherwise starts Xvfb on a free number.
    XvfbDisplay() {
        // Here pid_ stays 0 and previous_ empty, so the destructor neither stops a server nor
        // touches DISPLAY.
        if (std::getenv("SP_TEST_USE_DISPLAY") && std::getenv("DISPLAY")) {
            ok_ = true;
            return;
        }
        // The process id spreads the first number over 90 to 139, so tests run side by side seldom
        // collide: id 1234 tries 124, then 131, 138 and so on.
        for (int n = 90 + static_cast<int>(getpid() % 50); n < 300 && !ok_; n += 7) {
            std::string sock = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (std::filesystem::exists(sock) || std::filesystem::exists(lock)) continue;
            std::string disp = ":" + std::to_string(n);
            const char* argv[] = {"Xvfb", disp.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 1, 0);
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
            int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
            posix_spawn_file_actions_destroy(&fa);
            if (rc != 0) {
                pid_ = 0;
                why_ = "Xvfb is not installed";
                return;
            }
            // Ready once its socket exists; give up after 5 s.
            for (int i = 0; i < 100 && !ok_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                int status = 0;
                // A server that exits early is reaped here; clearing pid_ keeps Stop() from
                // signalling a dead process, and the next number is tried.
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = 0;
                    break;
                }
                ok_ = std::filesystem::exists(sock);
            }
            if (ok_) {
                previous_ = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
                setenv("DISPLAY", disp.c_str(), 1);
            } else {
                Stop();
            }
        }
        if (!ok_ && why_.empty()) why_ = "no Xvfb display could start";
    }
    ~XvfbDisplay() {
        Stop();
        if (ok_ && !previous_.empty()) setenv("DISPLAY", previous_.c_str(), 1);
    }
    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }

private:
    void Stop() {
        // The guard matters: kill() with pid 0 would signal this whole process group. The wait
        // reaps the child.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }
    pid_t pid_ = 0;
    bool ok_ = false;
    std::string why_;
    std::string previous_;
};

}  // namespace eng::testing
