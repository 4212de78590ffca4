#pragma once
// Number parsing with the platform's TryParse rules, invariant culture. On failure the output is 0.
//
// Integers: optional surrounding white space and one leading '+' or '-', then decimal digits only;
// overflow, a fraction, a group separator or trailing letters fail.
// Floating: white space, sign, digits with optional "," groups in the integer part, ".", an exponent;
// "Infinity", "-Infinity" and "NaN" are accepted; a value too large for the type fails.

#include <cstdint>
#include <string_view>

namespace eng::Str {

bool TryParseInt(std::string_view s, int32_t& out);
bool TryParseLong(std::string_view s, int64_t& out);
bool TryParseFloat(std::string_view s, float& out);
bool TryParseDouble(std::string_view s, double& out);

// Shorthands that give `fallback` when the text is not such a number.
int32_t ParseIntOr(std::string_view s, int32_t fallback = 0);
int64_t ParseLongOr(std::string_view s, int64_t fallback = 0);
float ParseFloatOr(std::string_view s, float fallback = 0);

}  // namespace eng::Str
