/*
 * Passes popup requests on to PopupUtil, noting each one in a shared record before the call is
 * made.
 */
#include "online/OnlinePopups.h"

#include "app/PopupUtil.h"

namespace {
void Remember(std::string entry) {
    auto& r = OnlinePopups::Record();
    r.push_back(std::move(entry));
    // The limit holds after each entry: the 65th pushes out the oldest, leaving 64.
    if (r.size() > OnlinePopups::kRecordLimit) r.erase(r.begin());
}
}  // namespace

std::vector<std::string>& OnlinePopups::Record() {
    static std::vector<std::string> record;
    return record;
}

void OnlinePopups::Show(const std::string& identifier) {
    Remember("show:" + identifier);
    PopupUtil::Show(identifier, true, PopupUtil::Action{});
}

void OnlinePopups::Hide(const std::string& identifier) {
    Remember("hide:" + identifier);
    PopupUtil::Hide(identifier, true, PopupActionType::Close);
}
