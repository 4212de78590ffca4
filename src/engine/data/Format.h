#pragma once
// The platform's composite formatting ("{0}", "{1:N0}", "{0,-10:F2}") and number-to-text rules,
// invariant culture: "." decimal point, "," group separator, "Infinity"/"NaN".
//
//   Str::Format("{0} of {1:N0}", name, 12345)   -> "Bob of 12,345"
//   Str::ToString(0.1f)                           -> "0.1"       (float: up to 7 significant digits)
//   Str::ToString(2.5, "F0")                      -> "3"         (half away from zero, as the platform)
//
// Number formats: D[n] (integers), F[n], N[n], P[n] (" %" suffix), E[n], G[n], R, X[n]/x[n] (integers),
// and simple custom patterns ("0", "00.0", "#,##0", "0.##", "0%"). A float is first taken to 7
// significant digits and a double to 15 (9 and 17 for E and G asking for more), a tie going away
// from zero, then rounded half away from zero again to the format's decimals.
// A bad pattern is logged and returned as it stands; a missing argument leaves its "{n}" in place.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

// One argument of a composite format: a number, a flag or a text (viewed, not copied).
class FormatArg {
public:
    enum class Kind { Int, UInt, Float, Double, Bool, String };

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T v) : bits_(static_cast<int>(sizeof(T) * 8)) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            i_ = v;
        } else {
            kind_ = Kind::UInt;
            u_ = v;
        }
    }
    template <typename E>
        requires std::is_enum_v<E>
    FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
    FormatArg(bool v) : kind_(Kind::Bool), b_(v) {}
    FormatArg(float v) : kind_(Kind::Float), f_(v) {}
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}
    FormatArg(const char* s) : kind_(Kind::String), s_(s ? s : "") {}
    FormatArg(std::string_view s) : kind_(Kind::String), s_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::String), s_(s) {}

    Kind kind() const { return kind_; }
    int64_t AsInt() const { return i_; }
    uint64_t AsUInt() const { return u_; }
    float AsFloat() const { return f_; }
    double AsDouble() const { return d_; }
    bool AsBool() const { return b_; }
    std::string_view AsString() const { return s_; }
    int bits() const { return bits_; }

private:
    Kind kind_ = Kind::Int;
    int bits_ = 64;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    float f_ = 0;
    double d_ = 0;
    bool b_ = false;
    std::string_view s_;
};

namespace Str {

std::string FormatArgs(std::string_view pattern, const FormatArg* args, size_t count);

template <typename... A>
std::string Format(std::string_view pattern, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs(pattern, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(pattern, list, sizeof...(A));
    }
}

// One value with a number format ("" is the general format; texts and flags ignore the format).
std::string FormatValue(const FormatArg& value, std::string_view format);

template <typename T>
std::string ToString(const T& value, std::string_view format = {}) {
    return FormatValue(FormatArg(value), format);
}

}  // namespace Str
}  // namespace eng
