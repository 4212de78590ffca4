/*
 * Turns a picture name into a path in the persistent data folder and asks the render system to
 * capture the screen to it. Make sends every name through PathFor first, so a refused name stops
 * before the renderer is reached.
 */
#include "menus/tools/SnapShot.h"

#include "app/IOUtil.h"
#include "engine/core/Log.h"
#include "engine/data/Format.h"
#include "engine/render/RenderSystem.h"

namespace SnapShot {

std::string PathFor(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return "";
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return "";
    std::string folder = IOUtil::PersistentDataPath();
    // The separator is added only when it is missing: "data" and "data/" both give "data/ride.png"
    // for the name "ride".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + eng::Str::Format("{0}.png", name);
}

void Make(const std::string& tool, const std::string& name) {
    std::string path = PathFor(name);
    if (path.empty()) {
        eng::Log::Error(tool, "No picture is written for \"" + name + "\": the name would leave the data folder");
        return;
    }
    eng::RenderSystem* rs = eng::RenderSystem::Get();
    if (!rs) {
        eng::Log::Error(tool, "Nothing is drawn here; no screenshot for \"" + name + "\"");
        return;
    }
    // The callback holds its own copies of tool and path, so it does not depend on this call's
    // locals.
    rs->CaptureScreenshot(path, [tool, path](bool written) {
        if (!written) eng::Log::Error(tool, "The screenshot \"" + path + "\" could not be written");
    });
    eng::Log::Info(tool, "Screenshot saved at \"" + path + "\"");
}

}  // namespace SnapShot
