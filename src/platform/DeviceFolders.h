#pragma once
// Where the desktop "device" keeps the app's persistent data: the engine's data folder (--data-dir).

#include <string>

namespace platform {
std::string DataFolder();
void SetDataFolder(std::string folder);
}  // namespace platform
