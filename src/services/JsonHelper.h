#pragma once
// The SDK's JSON reader and writer: records, lists and maps from and to JSON text, and tracking payload
// maps turned into JSON objects for the native SDK.

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/data/JsonReader.h"
#include "engine/data/JsonRecord.h"
#include "engine/data/JsonTree.h"
#include "services/NubraRecordsJson.h"
#include "services/NubraTesselImplementationBase.h"
#include "services/SdkPayload.h"

// Thrown by the helper after it logged why; carries no message of its own.
struct JsonHelperError : std::exception {
    const char* what() const noexcept override { return "JsonHelper failure"; }
};

class JsonHelper {
public:
    // Log texts of a failed read or write; the reader's own message follows.
    static constexpr const char* kLibraryLoadFailed = "JsonHelper: the JSON library could not be loaded: ";
    static constexpr const char* kReadFailed = "JsonHelper: could not load the JSON library or parse the JSON: ";

    // Reads the text into a new T (a record declared with SP_JSON_FIELDS, a list or a map). Missing keys
    // keep the defaults, unknown keys are ignored. The literal null gives no value. Absent or bad text,
    // or a value of the wrong type: one log line, then JsonHelperError.
    template <typename T>
    static std::optional<T> getObjectFromJson(const SdkText& jsonString) {
        if (!jsonString) Fail("no JSON text");
        std::string_view text = *jsonString;
        if (IsNullLiteral(text)) return std::nullopt;
        T value{};
        std::string error;
        if (!eng::Json::FromJson(text, value, &error)) Fail(error);
        return value;
    }

    // As getObjectFromJson, without the exception: false (logged) on failure and for the literal null.
    template <typename T>
    static bool TryGetObjectFromJson(const SdkText& jsonString, T& out) {
        try {
            auto v = getObjectFromJson<T>(jsonString);
            if (!v) return false;
            out = std::move(*v);
            return true;
        } catch (const JsonHelperError&) {
            return false;
        }
    }

    // Compact JSON of a record, list or map: fields in declaration order, absent texts as null.
    template <typename T>
    static std::string getJSONFromObject(const T& object) {
        return eng::Json::ToJson(object);
    }

    // The payload map as a JSON object, recursively (nested maps become nested objects, lists become
    // strings holding their JSON text, absent values empty strings). Unaccepted kinds lose their key.
    static eng::Json::Tree DictToJSONObject(const SdkPayload& dict);

    // Parses, sorts the keys of every object and writes the text back.
    static std::string SortJSONAlphabetically(const SdkText& jsonString);
    // Every object's keys in ascending order, at every level; arrays keep their element order.
    static eng::Json::Tree SortJsonNodesAlphabetically(eng::Json::Tree node);

    // Parses outside text into a tree; absent or bad text is logged and throws JsonHelperError.
    static eng::Json::Tree ParseTree(const SdkText& jsonString);

private:
    [[noreturn]] static void Fail(const std::string& message);
    static bool IsNullLiteral(std::string_view text);
};

template <typename T>
T NubraTesselImplementationBase::GetConfig() {
    auto v = JsonHelper::getObjectFromJson<T>(GetConfigAll());
    return v ? std::move(*v) : T{};
}
