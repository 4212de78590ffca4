/*
 * Turns numbers, flags and texts into text and fills "{n}" patterns with the results. FormatArgs
 * scans a pattern, picks the argument each placeholder names and passes it to FormatValue, which
 * chooses between the one-letter formats and CustomFormat. Numbers first become a Decimal, a
 * string of digits with a power of ten, so that rounding, scaling and grouping work on characters
 * and add no binary error. The text builders produce an unsigned magnitude, and the sign is joined
 * last, once it is known whether rounding left zero. Nothing is shared between calls.
 */
#include "engine/data/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/data/Text.h"

namespace eng::Str {

namespace {

// A number as decimal digits: value = 0.d1d2d3... x 10^exp. No leading zeros; empty digits is zero.
struct Decimal {
    // Kept apart from the digits; the functions that build the magnitude never read it.
    bool negative = false;
    std::string digits;
    // Also the number of digits before the decimal point when positive: 12.5 is "125" with exp 2,
    // and 0.05 is "5" with exp -1.
    int exp = 0;
    bool nan = false;
    bool inf = false;
};

// Restores the form the other helpers rely on. Each leading zero removed lowers exp by one, while
// trailing zeros go without changing it: "00120" with exp 3 becomes "12" with exp 1, still 1.2.
// All zeros become empty digits with exp 0.
void TrimZeros(Decimal& d) {
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.exp = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.exp -= static_cast<int>(lead);
    size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last + 1);
}

Decimal FromUnsigned(uint64_t v, bool negative) {
    Decimal d;
    d.negative = negative;
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    d.digits.assign(buf, r.ptr);
    // exp is taken before trimming, so 1200 becomes "12" with exp 4 and keeps its size.
    d.exp = static_cast<int>(d.digits.size());
    TrimZeros(d);
    return d;
}

// Digits and exponent of a positive number written as "d.ddde[+-]x" (printf or to_chars scientific).
void ReadScientific(std::string_view s, Decimal& d) {
    // Digits are appended to d, so d.digits must be empty on entry.
    size_t e = s.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (s[i] != '.') d.digits += s[i];
    }
    size_t x = e + 1;
    if (x < s.size() && s[x] == '+') ++x;  // printf writes "e+05"; from_chars takes no '+'
    int exp = 0;
    std::from_chars(s.data() + x, s.data() + s.size(), exp);
    // One is added because Decimal puts the point before the first digit: "1.25e+02" gives "125"
    // with exp 3.
    d.exp = exp + 1;
    TrimZeros(d);
}

// Keeps `keep` leading digits, rounding half away from zero (the platform's rule for number texts).
void RoundDigits(Decimal& d, int keep);

// Whether the digits from `keep` on read "5" and nothing more: a tie, or too close to one to tell.
bool AtTie(const Decimal& d, int keep) {
    // Trailing zeros are already trimmed, so a lone '5' past the cut means that nothing else was
    // seen after it.
    return keep >= 0 && static_cast<int>(d.digits.size()) == keep + 1 && d.digits.back() == '5';
}

// `significant` digits of a binary floating value, rounded from its exact value with a tie going
// away from zero, as the platform writes them (printf would round a tie to even).
Decimal FromFloating(double v, int significant) {
    Decimal d;
    if (std::isnan(v)) {
        d.nan = true;
        return d;
    }
    d.negative = std::signbit(v);
    if (std::isinf(v)) {
        d.inf = true;
        return d;
    }
    if (v == 0) return d;
    // Twenty digits past the cut decide it, unless they read as a tie; then the exact expansion
    // (at most 767 significant digits for a double) does.
    char buf[832];
    // The precision of %e counts digits after the first one, hence the minus one.
    int n = std::snprintf(buf, sizeof buf, "%.*e", significant - 1 + 20, std::fabs(v));
    ReadScientific(std::string_view(buf, static_cast<size_t>(n)), d);
    if (AtTie(d, significant)) {
        // ReadScientific appends, so the digits of the first attempt must go before the longer
        // expansion is read.
        d.digits.clear();
        n = std::snprintf(buf, sizeof buf, "%.*e", 800, std::fabs(v));
        ReadScientific(std::string_view(buf, static_cast<size_t>(n)), d);
    }
    RoundDigits(d, significant);
    return d;
}

// Shortest digits that read back to the same value.
Decimal FromShortest(const FormatArg& a) {
    char buf[64];
    // A float must use the float overload: 0.1f is then "1e-01", whereas widened to double it
    // would need many more digits to read back. NaN and infinity must not come here; FormatValue
    // returns for them earlier.
    std::to_chars_result r = a.kind() == FormatArg::Kind::Float
                                 ? std::to_chars(buf, buf + sizeof buf, std::fabs(a.AsFloat()), std::chars_format::scientific)
                                 : std::to_chars(buf, buf + sizeof buf, std::fabs(a.AsDouble()), std::chars_format::scientific);
    Decimal d;
    d.negative = a.kind() == FormatArg::Kind::Float ? std::signbit(a.AsFloat()) : std::signbit(a.AsDouble());
    ReadScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), d);
    return d;
}

// Rounds on the first dropped digit alone. A carry runs left through nines and may add a digit in
// front: "999" with exp 1 kept to 2 digits becomes "1" with exp 2, so 9.99 turns into 10.
void RoundDigits(Decimal& d, int keep) {
    // A negative count means the value is below a tenth of the last place kept, so it is zero:
    // 0.004 with one decimal has exp -2 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exp = 0;
        return;
    }
    // Short numbers are not padded here; DigitAt supplies the missing zeros.
    if (static_cast<int>(d.digits.size()) <= keep) return;
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    // keep may be 0 and can still round up: 0.05 to one decimal has exp -1, loses its '5' and
    // gains a '1' with exp 0, giving 0.1.
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exp += 1;
        } else {
            d.digits[static_cast<size_t>(i)] += 1;
        }
    }
    TrimZeros(d);
}

// Reads '0' outside the stored digits on both sides. This restores the trimmed end of 1200 and the
// zeros after the point in 0.05, where the index starts at -1.
char DigitAt(const Decimal& d, int i) {
    return (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(i)] : '0';
}

std::string Group(const std::string& intPart) {
    std::string out;
    size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
        out += intPart[i];
        // Counts the digits still to come, so groups are measured from the right: in "12345" three
        // remain after the '2', which gives "12,345".
        size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// Fixed-point text of the magnitude; sign added by the caller.
std::string FixedText(Decimal d, int decimals, bool group, int minIntDigits = 1, int minDecimals = -1) {
    // exp digits stand before the point, so exp + decimals is the count to keep: 12.345 with two
    // decimals keeps 4 digits and gives "12.35". Rounding can raise exp, so the loops below must
    // run after it. d is a copy, and the caller's value stays unrounded.
    RoundDigits(d, d.exp + decimals);
    std::string ip;
    for (int i = 0; i < d.exp; ++i) ip += DigitAt(d, i);
    // A value below 1 yields no integer digits, and the default minimum of 1 turns that into "0".
    // With a minimum of 0 it stays empty, as in ".5". Padding comes before grouping, so added
    // zeros are grouped too.
    if (static_cast<int>(ip.size()) < minIntDigits) ip.insert(0, static_cast<size_t>(minIntDigits) - ip.size(), '0');
    if (group) ip = Group(ip);
    std::string fp;
    for (int i = 0; i < decimals; ++i) fp += DigitAt(d, d.exp + i);
    // A negative minDecimals keeps all the decimals; otherwise trailing zeros are dropped down to
    // that minimum.
    if (minDecimals >= 0) {
        while (static_cast<int>(fp.size()) > minDecimals && fp.back() == '0') fp.pop_back();
    }
    return fp.empty() ? ip : ip + "." + fp;
}

std::string ExpText(int e, int minDigits) {
    std::string s = std::to_string(e < 0 ? -e : e);
    if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
    return (e < 0 ? "-" : "+") + s;
}

std::string ScientificText(Decimal d, int decimals, bool trimZeros, char e, int expDigits) {
    RoundDigits(d, decimals + 1);
    // Read after rounding, since a carry can raise it: 9.96 with one decimal becomes 1.0 with
    // exponent 1. Zero has no digits and takes exponent 0 rather than -1.
    int exp10 = d.digits.empty() ? 0 : d.exp - 1;
    std::string out(1, DigitAt(d, 0));
    std::string frac;
    for (int i = 1; i <= decimals; ++i) frac += DigitAt(d, i);
    if (trimZeros) {
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
    }
    if (!frac.empty()) out += "." + frac;
    return out + e + ExpText(exp10, expDigits);
}

// The general format with `precision` significant digits.
std::string GeneralText(Decimal d, int precision, char e) {
    RoundDigits(d, precision);
    if (d.digits.empty()) return "0";
    int exp10 = d.exp - 1;
    // Exponents from -4 up to precision - 1 are written plainly, the rest scientifically. At 7
    // digits, 0.0001 stays "0.0001", while 123456789 becomes "1.234568E+08".
    if (exp10 > -5 && exp10 < precision) {
        // Only the digits that exist are shown: "12" with exp 4 gives no decimals, "1" with exp -3
        // gives four.
        int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exp);
        return FixedText(d, decimals, false);
    }
    return ScientificText(d, precision - 1, true, e, 2);
}

bool IsZero(const Decimal& d) { return d.digits.empty(); }

std::string WithSign(const Decimal& d, const std::string& magnitude, bool zeroAfterRounding) {
    // "-0.00" is not written: a value that rounds to zero loses its sign.
    if (d.negative && !zeroAfterRounding) return "-" + magnitude;
    return magnitude;
}

// Looks at the finished text, so commas, points and zeros all count as nothing.
bool AllZero(const std::string& s) {
    for (char c : s) {
        if (c >= '1' && c <= '9') return false;
    }
    return true;
}

// With two decimals, -0.004 gives "0.00" without a sign, and -0.006 gives "-0.01".
std::string Signed(const Decimal& d, const std::string& magnitude) { return WithSign(d, magnitude, AllZero(magnitude)); }

bool IsIntegerArg(const FormatArg& a) { return a.kind() == FormatArg::Kind::Int || a.kind() == FormatArg::Kind::UInt; }

Decimal ToDecimal(const FormatArg& a, int floatDigits, int doubleDigits) {
    switch (a.kind()) {
        case FormatArg::Kind::Int: {
            int64_t v = a.AsInt();
            // Negated as unsigned, because the smallest int64_t has no positive counterpart and
            // negating it as signed would overflow.
            uint64_t mag = v < 0 ? static_cast<uint64_t>(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            return FromUnsigned(mag, v < 0);
        }
        case FormatArg::Kind::UInt: return FromUnsigned(a.AsUInt(), false);
        case FormatArg::Kind::Float: return FromFloating(static_cast<double>(a.AsFloat()), floatDigits);
        case FormatArg::Kind::Double: return FromFloating(a.AsDouble(), doubleDigits);
        default: return {};
    }
}

std::string CustomFormat(const FormatArg& a, std::string_view fmt);

}  // namespace

std::string FormatValue(const FormatArg& a, std::string_view format) {
    switch (a.kind()) {
        case FormatArg::Kind::String: return std::string(a.AsString());
        case FormatArg::Kind::Bool: return a.AsBool() ? "True" : "False";
        default: break;
    }
    const bool isFloat = a.kind() == FormatArg::Kind::Float;
    const bool isInt = IsIntegerArg(a);
    char letter = format.empty() ? 'G' : format[0];
    int precision = -1;
    // A standard format is one letter with at most two digits, so precision never exceeds 99.
    // Anything else is read as a custom pattern.
    bool standard = format.size() <= 3;
    if (!format.empty()) {
        standard = standard && ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
        if (standard && format.size() > 1) {
            int p = 0;
            for (size_t i = 1; i < format.size(); ++i) {
                if (format[i] < '0' || format[i] > '9') standard = false;
                p = p * 10 + (format[i] - '0');
            }
            precision = p;
        }
    }
    if (!standard) return CustomFormat(a, format);

    // Integers stay exact here; the digit limits apply to float and double only. NaN and infinity
    // return at once, so the cases below see finite values.
    Decimal probe = ToDecimal(a, 7, 15);
    if (probe.nan) return "NaN";
    if (probe.inf) return probe.negative ? "-Infinity" : "Infinity";

    char upper = static_cast<char>(letter >= 'a' ? letter - 32 : letter);
    switch (upper) {
        case 'G': {
            if (isInt) {
                // Without a precision an integer is written in full; with one it may turn
                // scientific, as 123 with G2 gives "1.2E+02".
                if (precision <= 0) return Signed(probe, FixedText(probe, 0, false));
                return Signed(probe, GeneralText(probe, precision, letter == 'g' ? 'e' : 'E'));
            }
            // More digits than 7 (float) or 15 (double) start from 9 or 17, then round again.
            int digits = precision <= 0 ? (isFloat ? 7 : 15) : precision;
            Decimal d = ToDecimal(a, digits > 7 ? 9 : 7, digits > 15 ? 17 : 15);
            return Signed(d, GeneralText(d, digits, letter == 'g' ? 'e' : 'E'));
        }
        case 'R': {
            if (isInt) return Signed(probe, FixedText(probe, 0, false));
            Decimal d = FromShortest(a);
            // The shortest form never needs more than 9 or 17 digits, so this precision drops none
            // and only decides when to turn scientific.
            return Signed(d, GeneralText(d, isFloat ? 9 : 17, 'E'));
        }
        // Starts from the limited digits of the probe, so a float of 16777216 with F0 gives
        // "16777220".
        case 'F': return Signed(probe, FixedText(probe, precision < 0 ? 2 : precision, false));
        case 'N': return Signed(probe, FixedText(probe, precision < 0 ? 2 : precision, true));
        case 'P': {
            Decimal d = probe;
            // Raising exp by two multiplies by 100 exactly. Zero is skipped because its exp of 2
            // would print "00".
            if (!IsZero(d)) d.exp += 2;
            return Signed(d, FixedText(d, precision < 0 ? 2 : precision, true)) + " %";
        }
        case 'E': {
            // As G: more decimals than the 7 or 15 digits hold start from 9 or 17 digits.
            int decimals = precision < 0 ? 6 : precision;
            Decimal d = isInt ? probe : ToDecimal(a, decimals > 6 ? 9 : 7, decimals > 14 ? 17 : 15);
            std::string m = ScientificText(d, decimals, false, letter, 3);
            // At least one significant digit is kept, so a nonzero value cannot round to zero and
            // testing d itself is enough.
            return (d.negative && !IsZero(d) ? "-" : "") + m;
        }
        case 'D':
            if (isInt) {
                // The minimum counts digits only, not the sign: -7 with D3 gives "-007".
                std::string m = FixedText(probe, 0, false, std::max(1, precision));
                return (probe.negative ? "-" : "") + m;
            }
            break;
        case 'X':
            if (isInt) {
                // A signed value is held widened to 64 bits, so it is cut back to its own width:
                // an 8-bit -1 gives "FF", not sixteen digits. Width 64 is handled apart because a
                // shift by 64 is undefined.
                uint64_t bitsMask = a.bits() >= 64 ? ~0ull : ((1ull << a.bits()) - 1);
                uint64_t v = a.kind() == FormatArg::Kind::Int ? static_cast<uint64_t>(a.AsInt()) & bitsMask : a.AsUInt();
                char buf[24];
                auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
                std::string s(buf, r.ptr);
                if (letter == 'X') s = ToUpper(s);
                if (precision > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(precision) - s.size(), '0');
                return s;
            }
            break;
        default: break;
    }
    // Reached by unknown letters and by D or X on a float or double. The retry with an empty
    // format takes the G case, which returns for every number, so it goes no deeper.
    Log::Warnf("Text", "number format \"{}\" does not apply to this value", format);
    return FormatValue(a, {});
}

namespace {

// Custom numeric patterns: literals before and after one run of '0', '#', ',' and '.'; '%' scales by 100.
std::string CustomFormat(const FormatArg& a, std::string_view fmt) {
    // Only the section before the first ';' is used, for negative and zero values as well.
    size_t semi = fmt.find(';');
    if (semi != std::string_view::npos) fmt = fmt.substr(0, semi);
    std::string prefix, suffix;
    int intZeros = 0, fracCount = 0, fracMin = 0;
    bool group = false, percent = false, seenPoint = false, inNumber = false, afterNumber = false;
    bool sawPlaceholder = false;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        bool placeholder = c == '0' || c == '#' || ((c == ',' || c == '.') && !afterNumber);
        // Once a literal has ended the run, later '0', '#', ',' and '.' are copied as plain text.
        if (placeholder && !afterNumber) {
            inNumber = true;
            if (c == '0' || c == '#') sawPlaceholder = true;
            if (c == '.') {
                seenPoint = true;
            } else if (c == ',') {
                // A comma anywhere before the point turns on grouping by threes; its position does
                // not matter.
                if (!seenPoint) group = true;
            } else if (seenPoint) {
                ++fracCount;
                if (c == '0') fracMin = fracCount;  // a '0' after '#' forces the digits before it too
            } else if (c == '0') {
                ++intZeros;
            }
            continue;
        }
        if (inNumber) afterNumber = true;
        std::string& lit = afterNumber ? suffix : prefix;
        if (c == '%') {
            percent = true;
            lit += '%';
        } else if (c == '\\' && i + 1 < fmt.size()) {
            lit += fmt[++i];
        } else if (c == '\'' || c == '"') {
            // Quoted text is copied as it is, up to the same quote character or the end of the
            // pattern. i is left on the closing quote, and the loop then steps over it.
            size_t end = fmt.find(c, i + 1);
            if (end == std::string_view::npos) end = fmt.size();
            lit.append(fmt.substr(i + 1, end - i - 1));
            i = end;
        } else {
            lit += c;
        }
    }
    // With no place for digits, the value is left out and only the literals are returned.
    if (!sawPlaceholder) {
        Log::Warnf("Text", "number format \"{}\" has no digit placeholder", fmt);
        return prefix + suffix;
    }
    Decimal d = ToDecimal(a, 7, 15);
    if (d.nan) return "NaN";
    if (d.inf) return d.negative ? "-Infinity" : "Infinity";
    if (percent && !IsZero(d)) d.exp += 2;
    // "#,##0.0#" asks for at least one integer digit, at most two decimals and at least one, so
    // 1234.5 gives "1,234.5".
    std::string m = FixedText(d, fracCount, group, intZeros, fracMin);
    if (intZeros == 0 && m.size() >= 1 && m[0] == '0' && (m.size() == 1 || m[1] == '.')) {
        m.erase(0, 1);  // "#.##" writes 0.5 as ".5" and 0 as ""
    }
    // The sign goes before the prefix: -5 with "$0" gives "-$5".
    bool neg = d.negative && !AllZero(m);
    return (neg ? "-" : "") + prefix + m + suffix;
}

}  // namespace

std::string FormatArgs(std::string_view pattern, const FormatArg* args, size_t count) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t i = 0;
    const size_t n = pattern.size();
    // Any syntax error abandons the output built so far and returns the whole pattern unchanged.
    auto bad = [&](const char* why) {
        Log::Errorf("Text", "invalid format text \"{}\": {}", pattern, why);
        return std::string(pattern);
    };
    while (i < n) {
        char c = pattern[i];
        if (c == '}') {
            if (i + 1 < n && pattern[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            return bad("lone '}'");
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // Remembered so that a placeholder without an argument can be copied out whole.
        size_t start = i;
        ++i;
        size_t index = 0;
        bool anyDigit = false;
        while (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
            index = index * 10 + static_cast<size_t>(pattern[i] - '0');
            anyDigit = true;
            // Checked at each digit, so a long run of digits stops before index can overflow.
            if (index > 1000000) return bad("argument index too large");
            ++i;
        }
        if (!anyDigit) return bad("missing argument index");
        while (i < n && pattern[i] == ' ') ++i;
        int align = 0;
        if (i < n && pattern[i] == ',') {
            ++i;
            while (i < n && pattern[i] == ' ') ++i;
            bool left = false;
            if (i < n && pattern[i] == '-') {
                left = true;
                ++i;
            }
            bool alignDigit = false;
            while (i < n && pattern[i] >= '0' && pattern[i] <= '9') {
                align = align * 10 + (pattern[i] - '0');
                alignDigit = true;
                if (align > 100000) return bad("alignment too large");
                ++i;
            }
            if (!alignDigit) return bad("missing alignment");
            // The sign carries the side: a positive width pads on the left, a negative one on the
            // right.
            if (left) align = -align;
            while (i < n && pattern[i] == ' ') ++i;
        }
        std::string_view spec;
        if (i < n && pattern[i] == ':') {
            size_t s = ++i;
            while (i < n && pattern[i] != '}') ++i;
            // The format runs to the first '}', so it cannot contain that character itself.
            spec = pattern.substr(s, i - s);
        }
        if (i >= n || pattern[i] != '}') return bad("unclosed '{'");
        ++i;
        // A missing argument spoils only its own placeholder; the rest of the pattern is still
        // filled in.
        if (index >= count) {
            Log::Warnf("Text", "format text \"{}\" asks for argument {} of {}", pattern, index, count);
            out.append(pattern.substr(start, i - start));
            continue;
        }
        std::string value = FormatValue(args[index], spec);
        if (align > 0) {
            out += PadLeft(value, static_cast<size_t>(align));
        } else if (align < 0) {
            out += PadRight(value, static_cast<size_t>(-align));
        } else {
            out += value;
        }
    }
    return out;
}

}  // namespace eng::Str
