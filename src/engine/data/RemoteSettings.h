#pragma once
// The remote-settings service: text values by key, read from "remote_settings.json" in the data
// folder (a flat JSON object; numbers and flags are kept as their text), with an event raised
// after every update. Values can also be set in code (tests, a future server fetch).

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace eng {

class RemoteSettings {
public:
    static constexpr const char* kFileName = "remote_settings.json";

    // Reads the file again (missing file: no values) and raises Updated. False, with the values
    // kept, when the file is present but unreadable.
    static bool Refresh();
    // Reads a given text (the same format) and raises Updated.
    static bool LoadFromText(std::string_view json);

    static std::string GetString(std::string_view key, std::string_view fallback = {});
    // Parsed with the platform's TryParse rules; the fallback when absent or not a number.
    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0);
    // "true"/"false" in any letter case (surrounding white space ignored); else the fallback.
    static bool GetBool(std::string_view key, bool fallback = false);
    static bool HasKey(std::string_view key);
    static int Count();

    // Sets or removes values and raises Updated once.
    static void Set(std::string_view key, std::string_view value);
    static void Clear();

    // Raised on the thread that refreshed, after the values changed.
    static Event<>& Updated();
};

}  // namespace eng
