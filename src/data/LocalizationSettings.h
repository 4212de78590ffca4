#pragma once
// The language list asset ("Localization/LocalizationSettings") and the text-table file form.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

namespace eng {
class Font;
}

struct LanguageSetting {
    std::string name;
    std::string languageString;        // "en-US"; names the text file ("enus")
    std::string tesselRepresentative;  // the device language it serves, as the engine names it
    std::vector<std::string> useDefaultAndroidFonts;
    std::vector<std::string> useDefaultiOSFonts;
    std::vector<std::string> useDefaultStandard;
    std::string font;  // fallback font by name or resource path
    // Chosen per text size at run time; not part of the asset.
    std::map<int, std::shared_ptr<eng::Font>> loadedFonts;
};

struct LocalizationSettings {
    std::vector<LanguageSetting> languageSettings;  // the first is the fallback
};

struct ParsedLocalizationRow {
    std::string translationKey;
    int32_t lengthRestriction = 0;  // 0 or less: no limit
    std::string value;
};

struct NubraLocalizationData {
    std::vector<ParsedLocalizationRow> CONTENT;
};

SP_JSON_FIELDS(LanguageSetting, name, languageString, tesselRepresentative, useDefaultAndroidFonts, useDefaultiOSFonts,
               useDefaultStandard, font)
SP_JSON_FIELDS(LocalizationSettings, languageSettings)
SP_JSON_FIELDS(ParsedLocalizationRow, translationKey, lengthRestriction, value)
SP_JSON_FIELDS(NubraLocalizationData, CONTENT)
