#pragma once
// What every level creator tab does with a downloaded level: the app-version check, the checks of
// what the server sent, the profile's choice, the file "ucl_downloaded", the ride selection.

#include <string>

#include "profile/NavigateToType.h"
#include "tracks/creator/SharedLevelRecords.h"

class LevelCreatorViewController;

enum class DownloadOutcome { Continued, NeedsAppUpdate, Refused };

class SharedLevelDownload {
public:
    // `requestedCode` is the "UCL_" code that was asked for. A refused level changes neither the
    // profile nor the stored download and shows "error_generic".
    static DownloadOutcome Apply(const UCLDownloadResponse& reply, const std::string& requestedCode,
                                 NavigateToType source, LevelCreatorViewController* screen);
    static bool InternetReachable();
};
