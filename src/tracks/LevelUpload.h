#pragma once
// The one "ucl/upload" call: a level's track JSON goes to the game server, which answers the shared
// level's code ("UCL_" and 8 letters or digits). Used by the test-complete screen and the level creator.

#include <memory>
#include <string>

#include "app/WebRequest.h"

struct UploadLevelRequest : BaseRequest {
    std::string LevelData;
    std::string CreatorId;
    std::string AppVersion;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(UploadLevelRequest, BaseRequest, LevelData, CreatorId, AppVersion)

class LevelUpload {
public:
    static constexpr const char* kPath = "ucl/upload";
    // A share that hears nothing back fails after this long instead of spinning for ever.
    static constexpr int kDefaultTimeoutSeconds = 30;
    static constexpr const char* kUnknownError = "unknown_error";

    // A shared level's code: "UCL_" followed by exactly 8 letters or digits. The code becomes a
    // file name, so nothing else is taken from the server.
    static bool IsLevelCode(std::string_view text);

    // Sends at once, without a login.
    LevelUpload(std::string levelJson, std::string creatorId, int timeoutSeconds);

    bool IsDone() const { return request->IsDone(); }
    void Abort() { request->Abort(); }
    // Once done: the reply's content (the code) on success, else the error text.
    std::string Result();
    const WebRequest<StringResponse>& Request() const { return *request; }

private:
    std::shared_ptr<WebRequest<StringResponse>> request;
};
