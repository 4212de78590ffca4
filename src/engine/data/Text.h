#pragma once
// String helpers with the platform's rules. Texts are UTF-8 in std::string; where the game counts
// "characters" (lengths, cuts, padding) it counts UTF-16 code units, as the platform's strings do.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::Str {

// --- Unicode ---
// Decodes one code point at s[i]; advances i. A malformed byte reads as U+FFFD and advances one byte.
char32_t DecodeUtf8(std::string_view s, size_t& i);
void AppendUtf8(std::string& out, char32_t cp);
// Length in UTF-16 code units (a code point above U+FFFF counts two; a malformed byte counts one).
size_t Utf16Length(std::string_view s);
// The first `units` UTF-16 code units. A surrogate pair that the cut would split is dropped whole,
// because half a pair has no UTF-8 form.
std::string Utf16Left(std::string_view s, size_t units);
// Code units [start, start + count) with the same rule; out-of-range parts are clipped.
std::string Utf16Substring(std::string_view s, size_t start, size_t count = std::string_view::npos);
// Upper and lower case with the full Unicode case table (one code point to one, like the platform;
// "ß" stays). Malformed bytes pass through unchanged.
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
char32_t ToUpper(char32_t cp);
char32_t ToLower(char32_t cp);
// Reverses by code point (a surrogate pair stays a pair).
std::string Reverse(std::string_view s);

// --- Platform string helpers ---
// White space as the platform trims it (ASCII space and controls 9-13, U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool IsWhiteSpace(char32_t cp);
std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);
// Trims the given ASCII characters only.
std::string Trim(std::string_view s, std::string_view chars);

bool StartsWith(std::string_view s, std::string_view prefix, bool ignoreCase = false);
bool EndsWith(std::string_view s, std::string_view suffix, bool ignoreCase = false);
bool Contains(std::string_view s, std::string_view part);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Byte offset of `part` or -1 (ordinal).
long IndexOf(std::string_view s, std::string_view part, size_t from = 0);

enum class SplitOptions { None, RemoveEmpty };
std::vector<std::string> Split(std::string_view s, char separator, SplitOptions options = SplitOptions::None);
std::vector<std::string> Split(std::string_view s, std::string_view separator,
                               SplitOptions options = SplitOptions::None);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
// Every occurrence of `from` (ordinal, non-empty) becomes `to`.
std::string Replace(std::string_view s, std::string_view from, std::string_view to);
// The platform's null-or-empty test; our texts are never null, so an empty text is the only case.
inline bool IsNullOrEmpty(std::string_view s) { return s.empty(); }
bool IsNullOrWhiteSpace(std::string_view s);
// Pads to `width` UTF-16 units with `pad` (on the left for PadLeft).
std::string PadLeft(std::string_view s, size_t width, char pad = ' ');
std::string PadRight(std::string_view s, size_t width, char pad = ' ');

}  // namespace eng::Str
