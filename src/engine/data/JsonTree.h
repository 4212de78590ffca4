#pragma once
// The small JSON tree: a node that is an object with ordered keys, an array, a string, a number, a flag
// or null. Parsed with the same limits and errors as records; written compactly.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/JsonReader.h"
#include "engine/data/JsonWriter.h"

namespace eng::Json {

using Tree = nlohmann::ordered_json;

// Parses outside text into a tree; false with a message in *error (or a logged warning when error is
// null) on bad or oversized input. Integers stay exact (int64, or uint64 above it).
bool Parse(std::string_view text, Tree& out, std::string* error = nullptr, const JsonLimits& limits = {});
// Compact text of a tree: keys in their order, no white space. Never throws (bad UTF-8 passes through).
std::string Dump(const Tree& tree);

// Building blocks for codecs.
bool ReadTree(JsonReader& r, Tree& out);
void WriteTree(JsonWriter& w, const Tree& tree);

}  // namespace eng::Json
