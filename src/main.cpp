// slidepark: options, engine boot, first scene.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    eng::Engine engine;
    eng::Log::Info("main", "slidepark starting");
    engine.RunFrames(10);
    return 0;
}
