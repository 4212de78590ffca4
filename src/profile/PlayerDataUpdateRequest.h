#pragma once
// The upload of the profile's server copy: {"LoginToken", "json"}, the profile's JSON text as a string
// ("" asks the server to forget its copy).

#include <string>

#include "app/WebRequest.h"

struct PlayerDataUpdateRequest : BaseRequest {
    std::string json;
    std::string ToJsonText() const override { return eng::Json::ToJson(*this); }
};
SP_JSON_FIELDS_DERIVED(PlayerDataUpdateRequest, BaseRequest, json)
