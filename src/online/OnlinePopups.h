#pragma once
// The popups the online screens show by identifier (animated, no callback), remembered in order
// ("show:<id>", "hide:<id>", the newest kRecordLimit) so that a test can read what a player saw.

#include <string>
#include <vector>

namespace OnlinePopups {
inline constexpr size_t kRecordLimit = 64;
void Show(const std::string& identifier);
void Hide(const std::string& identifier);
std::vector<std::string>& Record();
}  // namespace OnlinePopups
