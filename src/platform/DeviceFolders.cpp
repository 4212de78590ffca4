#include "platform/DeviceFolders.h"

#include <cstdlib>

namespace platform {
namespace {
std::string& Folder() {
    static std::string folder = [] {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg) return std::string(xdg) + "/slidepark";
        if (home && *home) return std::string(home) + "/.local/share/slidepark";
        return std::string("slidepark-data");
    }();
    return folder;
}
}  // namespace

const std::string& DataFolder() { return Folder(); }

void SetDataFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    Folder() = std::move(folder);
}
}  // namespace platform
