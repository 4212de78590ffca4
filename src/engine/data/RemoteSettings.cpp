/*
 * Keeps settings as text by key in one process-wide map, filled from a JSON object or set one at a
 * time. The typed getters copy the text out under the mutex and parse it on each call, giving the
 * fallback when it is absent or does not fit. Writers change the map under the mutex, release it
 * and only then raise Updated, so a handler may call the getters.
 */
#include "engine/data/RemoteSettings.h"

#include <mutex>
#include <optional>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/JsonTree.h"
#include "engine/data/NumberParse.h"
#include "engine/data/Text.h"

namespace eng {

namespace {

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}

// Returns a copy, because a reference into the map could be invalidated by a writer once the lock
// is released.
std::optional<std::string> Lookup(std::string_view key) {
    std::lock_guard<std::mutex> lock(Mutex());
    auto it = Values().find(key);
    if (it == Values().end()) return std::nullopt;
    return it->second;
}

}  // namespace

Event<>& RemoteSettings::Updated() {
    static Event<> e;
    return e;
}

// Replaces the whole set, including values made by Set. On bad input the old values stay and no
// event is raised.
bool RemoteSettings::LoadFromText(std::string_view json) {
    Json::Tree tree;
    std::string err;
    if (!Json::Parse(json, tree, &err, JsonLimits{4u << 20, 16})) {
        Log::Errorf("RemoteSettings", "settings are unreadable: {}", err);
        return false;
    }
    if (!tree.is_object()) {
        Log::Error("RemoteSettings", "settings are not a JSON object");
        return false;
    }
    // Built apart from the live map, so readers see the old set or the new one, never a mixture. A
    // null member is left out and reads as absent.
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [k, v] : tree.items()) {
        if (v.is_string()) {
            values[k] = v.get<std::string>();
        } else if (v.is_boolean()) {
            values[k] = v.get<bool>() ? "true" : "false";
        } else if (v.is_number()) {
            values[k] = Json::Dump(v);
        } else if (!v.is_null()) {
            values[k] = Json::Dump(v);  // nested values stay JSON text for the reader to parse
        }
    }
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Values() = std::move(values);
    }
    Updated().Invoke();
    return true;
}

// Returns false when no path can be formed or the text is rejected. When no text can be read, the
// settings are emptied and that counts as success.
bool RemoteSettings::Refresh() {
    std::string path;
    if (!Files::DataPath(kFileName, path)) return false;
    auto text = Files::ReadText(path);
    if (!text) {
        {
            // The inner block ends the lock before the event; std::mutex is not recursive, so a
            // handler reading a setting would otherwise lock it twice.
            std::lock_guard<std::mutex> lock(Mutex());
            Values().clear();
        }
        Updated().Invoke();
        return true;
    }
    return LoadFromText(*text);
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view fallback) {
    auto v = Lookup(key);
    return v ? *v : std::string(fallback);
}

int RemoteSettings::GetInt(std::string_view key, int fallback) {
    auto v = Lookup(key);
    int out = 0;
    // The lookup is tested first, so *v is never read when empty. A stored "1.5" is no integer and
    // gives the fallback here, though GetFloat reads it.
    return v && Str::TryParseInt(*v, out) ? out : fallback;
}

float RemoteSettings::GetFloat(std::string_view key, float fallback) {
    auto v = Lookup(key);
    float out = 0;
    return v && Str::TryParseFloat(*v, out) ? out : fallback;
}

bool RemoteSettings::GetBool(std::string_view key, bool fallback) {
    auto v = Lookup(key);
    if (!v) return fallback;
    std::string t = Str::Trim(*v);
    if (Str::EqualsIgnoreCase(t, "true")) return true;
    if (Str::EqualsIgnoreCase(t, "false")) return false;
    // Other text, "1" and "yes" included, counts as no answer and not as false.
    return fallback;
}

bool RemoteSettings::HasKey(std::string_view key) { return Lookup(key).has_value(); }

int RemoteSettings::Count() {
    std::lock_guard<std::mutex> lock(Mutex());
    return static_cast<int>(Values().size());
}

// Raises the event even when the value is unchanged. An empty value still counts as present for
// HasKey.
void RemoteSettings::Set(std::string_view key, std::string_view value) {
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Values()[std::string(key)] = std::string(value);
    }
    Updated().Invoke();
}

void RemoteSettings::Clear() {
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Values().clear();
    }
    Updated().Invoke();
}

}  // namespace eng
