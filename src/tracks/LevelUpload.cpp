/*
 * Posts a level as JSON and turns the reply into a code or an error text. The constructor builds
 * the request, which then holds the record; Result reads the response.
 */
#include "tracks/LevelUpload.h"

#include <cctype>

#include "engine/data/Application.h"

std::string UploadLevelRequest::ToJsonText() const { return eng::Json::ToJson(*this); }

bool LevelUpload::IsLevelCode(std::string_view text) {
    if (text.size() != 12 || text.substr(0, 4) != "UCL_") return false;
    // The cast matters because isalnum is undefined for negative char values.
    for (char c : text.substr(4))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

LevelUpload::LevelUpload(std::string levelJson, std::string creatorId, int timeoutSeconds) {
    auto record = std::make_shared<UploadLevelRequest>();
    record->LevelData = std::move(levelJson);
    record->CreatorId = std::move(creatorId);
    record->AppVersion = eng::Application::version();
    request = std::make_shared<WebRequest<StringResponse>>(kPath, HttpRequestMethod::POST, record, false,
                                                           timeoutSeconds);
}

std::string LevelUpload::Result() {
    auto response = request->GetResponse();
    if (!response) return kUnknownError;
    // A success with an empty body is reported as kUnknownError, so it cannot pass for a code.
    if (response->IsSuccess() && !response->content.data.empty()) return response->content.data;
    return response->IsSuccess() ? std::string(kUnknownError) : response->Error();
}
