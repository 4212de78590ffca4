/*
 * Parses text into numbers through two templates, one for integers and one for floating types,
 * with the named entry points as thin wrappers that fix the type. Both clear the output, strip
 * white space and take the sign by hand, then leave the digits to std::from_chars, which accepts
 * neither a leading plus nor group commas. A result is stored only after the whole text has been
 * accepted. The forms with a fallback turn a failed parse into the caller's value.
 */
#include "engine/data/NumberParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/data/Text.h"

namespace eng::Str {

namespace {

// The platform's number white space: space and the controls 9 to 13.
bool IsNumberWhite(char c) { return c == ' ' || (c >= 9 && c <= 13); }

std::string_view StripWhite(std::string_view s) {
    while (!s.empty() && IsNumberWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberWhite(s.back())) s.remove_suffix(1);
    return s;
}

template <typename T>
bool ParseInteger(std::string_view s, T& out) {
    out = 0;
    s = StripWhite(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Blank text and a lone sign both end up here.
    if (s.empty()) return false;
    // from_chars stops at the first odd character and still reports success, so "12a" has to be
    // refused beforehand.
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    // Magnitude in unsigned, so that the most negative value parses.
    uint64_t mag = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), mag);
    if (r.ec != std::errc()) return false;
    using U = std::make_unsigned_t<T>;
    const uint64_t maxPos = static_cast<uint64_t>(std::numeric_limits<T>::max());
    // The negative side reaches one further. For int32_t, "-2147483648" has magnitude 2147483648,
    // equal to maxNeg, and the unsigned subtraction from 0 wraps to the bit pattern of the
    // minimum.
    const uint64_t maxNeg = maxPos + 1;
    if (negative) {
        if (mag > maxNeg) return false;
        out = static_cast<T>(static_cast<U>(0) - static_cast<U>(mag));
    } else {
        if (mag > maxPos) return false;
        out = static_cast<T>(mag);
    }
    return true;
}

template <typename T>
bool ParseFloating(std::string_view s, T& out) {
    out = 0;
    s = StripWhite(s);
    if (s.empty()) return false;
    bool negative = false;
    std::string_view body = s;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    // Compared with the sign still on, so "-NaN" finds no digits below and fails, while
    // "+Infinity" passes above.
    if (s == "NaN") {
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    // Rebuild a plain token: digits (groups dropped), point, exponent; anything else fails.
    std::string tok;
    tok.reserve(body.size() + 1);
    if (negative) tok += '-';
    size_t i = 0;
    bool intDigits = false, fracDigits = false;
    // A comma counts only after a digit, and group sizes are not checked: "1,234" becomes 1234,
    // but ",5" fails.
    while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || (body[i] == ',' && intDigits))) {
        if (body[i] != ',') {
            tok += body[i];
            intDigits = true;
        }
        ++i;
    }
    if (i < body.size() && body[i] == '.') {
        tok += '.';
        ++i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            tok += body[i++];
            fracDigits = true;
        }
    }
    if (!intDigits && !fracDigits) return false;
    // ".5" becomes "0.5" and "-.5" becomes "-0.5", the zero going in behind the sign.
    if (!intDigits) tok.insert(negative ? 1 : 0, "0");
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        tok += 'e';
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) tok += body[i++];
        bool expDigits = false;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            tok += body[i++];
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    if (i != body.size()) return false;
    T v = 0;
    auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small reads as zero; too large has no value of the type.
        double d = std::strtod(tok.c_str(), nullptr);
        // from_chars gives the same error for both extremes, so the size decides. As a float,
        // "1e-50" is below 1 and reads as zero, while "1e39" is finite as a double yet fails.
        if (std::isfinite(d) && std::fabs(d) < 1.0) {
            out = negative ? -T(0) : T(0);
            return true;
        }
        return false;
    }
    if (r.ec != std::errc() || r.ptr != tok.data() + tok.size()) return false;
    out = v;
    return true;
}

}  // namespace

bool TryParseInt(std::string_view s, int32_t& out) { return ParseInteger(s, out); }
bool TryParseLong(std::string_view s, int64_t& out) { return ParseInteger(s, out); }
bool TryParseFloat(std::string_view s, float& out) { return ParseFloating(s, out); }
bool TryParseDouble(std::string_view s, double& out) { return ParseFloating(s, out); }

int32_t ParseIntOr(std::string_view s, int32_t fallback) {
    int32_t v = 0;
    return TryParseInt(s, v) ? v : fallback;
}
int64_t ParseLongOr(std::string_view s, int64_t fallback) {
    int64_t v = 0;
    return TryParseLong(s, v) ? v : fallback;
}
float ParseFloatOr(std::string_view s, float fallback) {
    float v = 0;
    return TryParseFloat(s, v) ? v : fallback;
}

}  // namespace eng::Str
