#pragma once
// A tracking event's payload: an ordered map from text keys to values (texts, numbers, flags, JSON
// nodes, lists and nested maps), turned into JSON by JsonHelper::DictToJSONObject.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DateTime.h"

using SdkText = std::optional<std::string>;

class SdkPayload;
using SdkPayloadPtr = std::shared_ptr<const SdkPayload>;

// One payload value. The last three kinds are not accepted by DictToJSONObject: a value of such a kind
// costs its key (and an error line), as an unexpected object would on the device.
using SdkValue = std::variant<std::monostate, std::string, int, float, double, bool, nlohmann::ordered_json,
                              SdkPayloadPtr, std::vector<std::string>, std::vector<bool>, std::vector<float>,
                              std::vector<int>, long long, char, eng::DateTime>;

// Ordered map from text keys to payload values: keys stay in the order they were first added.
class SdkPayload {
public:
    using Entry = std::pair<std::string, SdkValue>;

    // A key added again keeps its place and takes the new value.
    SdkPayload& Add(const std::string& key, SdkValue value);
    // A text literal (an array, so that a literal 0 still means the number).
    template <size_t N>
    SdkPayload& Add(const std::string& key, const char (&text)[N]) {
        return Add(key, SdkValue(std::string(text)));
    }
    const SdkValue* Find(const std::string& key) const;
    SdkValue* Find(const std::string& key);
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

