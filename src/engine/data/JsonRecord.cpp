/*
 * Shared helpers for the JSON codecs: they put an array index or a key into a failing reader's
 * path and deliver its error to the caller.
 */
#include "engine/data/JsonRecord.h"

#include "engine/core/Log.h"

namespace eng::json_detail {

void PrependIndex(JsonReader& r, size_t index) { r.PrependPath("[" + std::to_string(index) + "]"); }

void PrependKey(JsonReader& r, std::string_view key) {
    std::string step;
    step.reserve(key.size() + 1);
    step += '.';
    step += key;
    r.PrependPath(step);
}

void Report(const JsonReader& r, std::string* error) {
    if (error) {
        *error = r.Error();
    } else {
        Log::Warn("Json", r.Error());
    }
}

}  // namespace eng::json_detail
