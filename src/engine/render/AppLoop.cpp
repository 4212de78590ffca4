#include "engine/render/AppLoop.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/FramePacer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"

namespace eng {

namespace {

std::map<int, SdlEventHandler>& Handlers() {
    static std::map<int, SdlEventHandler> handlers;
    return handlers;
}
int nextHandlerId = 1;

bool LimitReached(const AppLoopOptions& o, long frames, double seconds) {
    if (o.frames >= 0 && frames >= o.frames) return true;
    if (o.seconds >= 0 && seconds >= o.seconds - 1e-9) return true;
    return false;
}

RenderSystem* EnsureRenderSystem(Engine& engine) {
    if (auto* rs = engine.GetSystem<RenderSystem>()) return rs;
    return engine.AddOwnedSystem<RenderSystem>();
}

int RunHeadless(Engine& engine, const AppLoopOptions& o) {
    RenderSystem* rs = EnsureRenderSystem(engine);
    rs->SetScreenSize(o.width, o.height);
    const double dt = engine.config().virtualDelta;
    long frames = 0;
    double seconds = 0.0;
    bool warned = false;
    while (!engine.quitRequested() && !LimitReached(o, frames, seconds)) {
        // The virtual clock runs far ahead of real time; let worker reads land first so the run repeats.
        if (!engine.routines().WaitForWorkers(10.0) && !warned) {
            Log::Warn("AppLoop", "a worker task took over 10 s; the headless run goes on without it");
            warned = true;
        }
        engine.Frame(dt);
        ++frames;
        seconds += dt;
    }
    if (!o.screenshotPath.empty()) {
        // No pixels without a GL context; a headless run has nothing to capture.
        Log::Warnf("AppLoop", "headless run: no screenshot written to {}", o.screenshotPath);
    }
    return 0;
}

int RunWindowed(Engine& engine, const AppLoopOptions& o) {
    Window window;
    if (!window.Open(o.title, o.width, o.height)) return 1;
    RenderSystem* rs = EnsureRenderSystem(engine);
    if (!rs->UseOpenGL()) {
        Log::Error("AppLoop", "the OpenGL renderer failed to start");
        return 1;
    }
    rs->SetScreenSize(window.width(), window.height());
    rs->SetPresenter([&window] { window.SwapBuffers(); });

    using Clock = FramePacer::Clock;
    FramePacer pacer;
    auto last = Clock::now();
    long frames = 0;
    double seconds = 0.0;
    bool closed = false;
    int code = 0;
    while (!engine.quitRequested() && !closed && !LimitReached(o, frames, seconds)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) closed = true;
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                window.RefreshSize();
                rs->SetScreenSize(window.width(), window.height());
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                engine.SendApplicationFocus(false);
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                engine.SendApplicationFocus(true);
            Input::HandleSdlEvent(e);
            for (auto& [id, h] : std::map<int, SdlEventHandler>(Handlers())) h(e);
        }
        if (closed) break;
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // The first frame measures nothing useful; give it one virtual step.
        if (frames == 0) dt = engine.config().virtualDelta;
        engine.Frame(dt);
        ++frames;
        seconds += dt;
        if (!o.screenshotPath.empty() && (engine.quitRequested() || LimitReached(o, frames, seconds))) {
            // Read the back buffer before the swap: it holds the frame just drawn.
            if (!WriteFramebufferPng(o.screenshotPath, window.width(), window.height())) code = 1;
        }
        // A frame done before its successor is due is shown at once, and the loop waits for that turn
        // (a swap that waits for the display paces the loop by itself; under Xvfb or without vertical
        // sync it returns at once). A loop running behind shows it as the next frame draws, so that
        // the next update runs while the rasterizer finishes this one.
        auto next = pacer.NextFrameAt(Clock::now(), Time::targetFrameRate());
        if (next > Clock::now()) {
            rs->Present();
            std::this_thread::sleep_until(next);
        }
    }
    if (!o.screenshotPath.empty() && closed && frames > 0) {
        // The back buffer is undefined after a swap: draw the scene once more to capture it.
        engine.Frame(0.0);
        if (!WriteFramebufferPng(o.screenshotPath, window.width(), window.height())) code = 1;
    }
    rs->Present();
    rs->SetPresenter(nullptr);
    rs->ReleaseGraphics();
    window.Close();
    return code;
}

}  // namespace

int AddSdlEventHandler(SdlEventHandler handler) {
    int id = nextHandlerId++;
    Handlers()[id] = std::move(handler);
    return id;
}

void RemoveSdlEventHandler(int id) { Handlers().erase(id); }

int RunAppLoop(Engine& engine, const AppLoopOptions& options) {
    int code = options.headless ? RunHeadless(engine, options) : RunWindowed(engine, options);
    return code;
}

}  // namespace eng
