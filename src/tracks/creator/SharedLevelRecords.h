/*
 * Holds plain data whose JSON form is tied to the field macro after each record, so a new member
 * that should travel has to be named there too.
 */
#pragma once
// The game server's records of shared levels: the "ucl/list" request and its rows, the
// "ucl/download" reply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/WebRequest.h"

struct ListLevelRequest : BaseRequest {
    enum class ListRequestType { Unknown = 0, New = 1, TopRated = 2 };
    static constexpr const char* kPath = "ucl/list";
    int Page = 0;
    ListRequestType ListType = ListRequestType::Unknown;
    std::string AppVersion;
    // Virtual, so code that knows only the base request still gets the list fields in the text.
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(ListLevelRequest, BaseRequest, Page, ListType, AppVersion)

struct UCLViewResponse {
    std::string UclId;
    std::string CreatorId;
    int RatingScore = 0;
    int64_t TimeStampUTC = 0;
    std::string AppVersion;
};
SP_JSON_FIELDS(UCLViewResponse, UclId, CreatorId, RatingScore, TimeStampUTC, AppVersion)

struct UCLViewsResponse {
    std::vector<UCLViewResponse> views;
};
SP_JSON_FIELDS(UCLViewsResponse, views)

struct UCLDownloadResponse {
    static constexpr const char* kPath = "ucl/download";
    std::string data;
    // Stays empty until a value is given, so check it before reading the view.
    std::optional<UCLViewResponse> uclViewData;
};
SP_JSON_FIELDS(UCLDownloadResponse, data, uclViewData)
