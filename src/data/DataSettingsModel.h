#pragma once
// The sheet's key/value settings: text values looked up by exact key, read as text, int, bool or list.

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/DataEnums.h"
#include "engine/data/JsonRecord.h"

struct DataSetting {
    std::string key;
    std::string value;
};

class DataSettingsModel {
public:
    std::vector<DataSetting> data;

    DataSettingsModel() = default;
    // Fills the key cache; a repeated key throws DataSheetBuildError.
    explicit DataSettingsModel(std::vector<DataSetting> rows);

    // "" for an empty key; none for a key the table lacks.
    std::optional<std::string> Get(std::string_view key) const;
    // The smallest int (and an error log) for a missing or empty value; 0 for text that is no number.
    int32_t GetInt(std::string_view key) const;
    // GetInt for callers that compute with the value: a missing value gives `fallback`, with a warning.
    int32_t GetIntOr(std::string_view key, int32_t fallback) const;
    bool GetBool(std::string_view key) const;

    static std::optional<std::vector<std::string>> SeparateStringByComma(const std::optional<std::string>& text);
    int32_t GetNumberInCommaSeparatedString(std::string_view key, int index) const;
    static std::optional<std::string> GetRandomCommaSeparatedString(const std::optional<std::string>& text);
    std::optional<std::string> GetRandomOverrideGhostCharacter() const;
    std::optional<std::string> GetRandomOverrideGhostRide() const;
    PromoType GetPromotypeForIndex(int index) const;
    struct StarRequirements {
        int64_t star1 = 0, star2 = 0, star3 = 0;
    };
    StarRequirements GetUCLStarRequirements() const;

    // Decimal 32-bit integer with optional surrounding white space and sign (the platform's int parse).
    static bool TryParseInt(std::string_view text, int32_t& out);
    static bool TryParseLong(std::string_view text, int64_t& out);

private:
    mutable std::unordered_map<std::string, std::string> cachedSettingsDict;
};

SP_JSON_FIELDS(DataSetting, key, value)
SP_JSON_FIELDS(DataSettingsModel, data)
