#pragma once
// The picture file of the thumbnail tools: the screen, captured at the end of the frame, as
// "<name>.png" in the persistent data folder.

#include <string>

namespace SnapShot {
// The file a name is written to, or "" when the name would leave the data folder (a separator, "..",
// a control character, or nothing at all).
std::string PathFor(const std::string& name);
// Captures the screen into PathFor(name) and logs "Screenshot saved at \"<path>\"". A refused name,
// or a run that draws nothing (headless), logs an error and writes nothing.
void Make(const std::string& tool, const std::string& name);
}  // namespace SnapShot
