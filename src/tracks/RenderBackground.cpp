/*
 * Captures the screen to a PNG in the app's persistent data folder and logs the path.
 */
#include "tracks/RenderBackground.h"

#include <filesystem>

#include "app/IOUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderSystem.h"

void RenderBackground::MakeSnapShot(const std::string& name) {
    // The extension is added here, and the same name always gives the same path.
    std::string path = (std::filesystem::path(IOUtil::PersistentDataPath()) / (name + ".png")).string();
    eng::RenderSystem::Ensure().CaptureScreenshot(path, nullptr);
    eng::Log::Infof("RenderBackground", "Screenshot saved at \"{0}\"", path);
}

ENG_REFLECT { eng::Reflect<RenderBackground>("RenderBackground"); }
