#pragma once
// Where the desktop "device" keeps the app's persistent data (the --data-dir of the executable).

#include <string>

namespace platform {
const std::string& DataFolder();
void SetDataFolder(std::string folder);
}  // namespace platform
