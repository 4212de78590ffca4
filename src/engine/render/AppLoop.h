#pragma once
// The application's main loop: headless on the virtual clock, or a window with OpenGL and real time
// held to the target frame rate (60 unless the game sets one).

#include <functional>
#include <string>

#include <SDL2/SDL_events.h>

namespace eng {

class Engine;

struct AppLoopOptions {
    bool headless = true;
    int frames = -1;      // stop after this many frames (-1: no limit)
    double seconds = -1;  // stop after this much time (-1: no limit); virtual time when headless
    std::string screenshotPath;  // the last frame is written here as PNG before exit
    int width = 1280;
    int height = 720;
    std::string title = "slidepark";
};

// Runs frames until the engine asks to quit, the window closes or a limit is reached.
// Returns the process exit code.
int RunAppLoop(Engine& engine, const AppLoopOptions& options);

// Extra receivers of window events (input, UI); called for every SDL event the loop polls.
using SdlEventHandler = std::function<void(const SDL_Event&)>;
int AddSdlEventHandler(SdlEventHandler handler);
void RemoveSdlEventHandler(int id);

}  // namespace eng
