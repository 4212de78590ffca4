/*
 * Forwards the data folder's getter and setter to the engine, keeping no copy.
 */
#include "platform/DeviceFolders.h"

#include "engine/data/Files.h"

namespace platform {
std::string DataFolder() { return eng::Files::DataFolder(); }
void SetDataFolder(std::string folder) { eng::Files::SetDataFolder(std::move(folder)); }
}  // namespace platform
