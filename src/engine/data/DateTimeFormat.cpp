// Text forms of DateTime: custom patterns written and read, invariant culture.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/data/DateTime.h"
#include "engine/data/WallClock.h"

namespace eng {

namespace {

// 'T' is not in this list, so the T in "yyyy-MM-ddTHH" passes as literal text without quotes.
bool IsPatternLetter(char c) {
    switch (c) {
        case 'y': case 'M': case 'd': case 'H': case 'h': case 'm': case 's':
        case 'f': case 'F': case 't': case 'z': case 'K': return true;
        default: return false;
    }
}

// Either a run of one pattern letter, where count is its length, or a stretch of literal text,
// where count stays 0.
struct Token {
    char letter = 0;    // 0 for a literal
    int count = 0;
    std::string literal;
};

// ToString and TryParseExact both work from these tokens, so a change here alters what is written
// and what is read together. "yyyy-MM" gives y with count 4, the literal "-", then M with count 2.
// The shorthands are matched against the whole pattern, so "s" alone is the sortable form and not
// the seconds.
std::vector<Token> Tokenize(std::string_view f) {
    if (f.empty()) f = "MM/dd/yyyy HH:mm:ss";
    if (f == "o" || f == "O") f = "yyyy-MM-ddTHH:mm:ss.fffffffK";
    if (f == "s") f = "yyyy-MM-ddTHH:mm:ss";
    std::vector<Token> out;
    // Neighbouring literals join into one token. In "ss'x'.FFF" the token before F is "x.", so
    // TryParseExact looks for the point at the literal's end and does not expect "." alone.
    auto lit = [&](std::string_view s) {
        if (out.empty() || out.back().letter != 0) out.push_back(Token{});
        out.back().literal.append(s);
    };
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        if (IsPatternLetter(c)) {
            size_t j = i;
            while (j < f.size() && f[j] == c) ++j;
            out.push_back(Token{c, static_cast<int>(j - i), {}});
            i = j;
        } else if (c == '\'' || c == '"') {
            size_t end = f.find(c, i + 1);
            // A quote that is not closed takes the rest of the pattern; i then ends one past the
            // size, which also stops the loop.
            if (end == std::string_view::npos) end = f.size();
            lit(f.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '\\' && i + 1 < f.size()) {
            lit(f.substr(i + 1, 1));
            i += 2;
        } else {
            // A backslash that ends the pattern lands here too, as it has nothing to escape.
            lit(f.substr(i, 1));
            ++i;
        }
    }
    return out;
}

// The sign is split off first, because / and % on a negative number would put a minus into both
// parts: -210 minutes must give "-03:30". Counts 1 and 2 drop the minutes, so an offset of 5:30
// becomes "+5" or "+05".
std::string OffsetText(int64_t offsetTicks, int count, bool colon) {
    int64_t minutes = offsetTicks / TimeSpan::TicksPerMinute;
    char sign = minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    if (count == 1) return fmt::format("{}{}", sign, minutes / 60);
    if (count == 2) return fmt::format("{}{:02}", sign, minutes / 60);
    return colon ? fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60)
                 : fmt::format("{}{:02}{:02}", sign, minutes / 60, minutes % 60);
}

}  // namespace

std::string DateTime::ToString(std::string_view format) const {
    std::string out;
    int y, mo, d;
    Civil(y, mo, d);
    for (const Token& t : Tokenize(format)) {
        int n = t.count;
        switch (t.letter) {
            case 0: out += t.literal; break;
            case 'y':
                // Short runs keep the last two digits of the year, so 2005 gives "5" or "05".
                // Longer runs pad the whole year and do not cut it: year 33 under "yyyy" is
                // "0033".
                if (n <= 2) {
                    out += n == 1 ? fmt::format("{}", y % 100) : fmt::format("{:02}", y % 100);
                } else {
                    out += fmt::format("{:0{}}", y, n);
                }
                break;
            // Runs longer than two act like two here and in the fields below, so "MMM" gives
            // digits, not a month name.
            case 'M': out += n == 1 ? fmt::format("{}", mo) : fmt::format("{:02}", mo); break;
            case 'd': out += n == 1 ? fmt::format("{}", d) : fmt::format("{:02}", d); break;
            case 'H': out += n == 1 ? fmt::format("{}", Hour()) : fmt::format("{:02}", Hour()); break;
            case 'h': {
                // A 12-hour clock has no zero: hours 0 and 12 both show 12, and 13 shows 1.
                int h12 = Hour() % 12 == 0 ? 12 : Hour() % 12;
                out += n == 1 ? fmt::format("{}", h12) : fmt::format("{:02}", h12);
                break;
            }
            case 'm': out += n == 1 ? fmt::format("{}", Minute()) : fmt::format("{:02}", Minute()); break;
            case 's': out += n == 1 ? fmt::format("{}", Second()) : fmt::format("{:02}", Second()); break;
            case 'f':
            case 'F': {
                int digits = std::min(n, 7);
                // Padding to seven digits before the cut keeps leading zeros: 5 ms is 50000 ticks,
                // "0050000", and "fff" gives "005". The cut truncates, so a fraction of .9999999
                // under "f" is "9" and the seconds need no carry.
                std::string frac = fmt::format("{:07}", ticks_ % TimeSpan::TicksPerSecond).substr(0, static_cast<size_t>(digits));
                if (t.letter == 'F') {
                    while (!frac.empty() && frac.back() == '0') frac.pop_back();
                    // "ss.FFF" with no fraction also drops the point written before it.
                    if (frac.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += frac;
                break;
            }
            case 't': {
                const char* ampm = Hour() < 12 ? "AM" : "PM";
                out += n == 1 ? std::string(1, ampm[0]) : std::string(ampm);
                break;
            }
            case 'z': out += OffsetText(LocalOffset(), n, true); break;
            // An unspecified time gets no suffix, and TryParseExact reads a missing suffix back as
            // unspecified.
            case 'K':
                if (kind_ == DateTimeKind::Utc) {
                    out += 'Z';
                } else if (kind_ == DateTimeKind::Local) {
                    out += OffsetText(LocalOffset(), 3, true);
                }
                break;
        }
    }
    return out;
}

namespace {

// Takes at most maxN digits and succeeds from minN on; minN 0 lets an optional field be absent. On
// failure i may already have moved, so callers give up instead of trying again from it.
bool ReadDigits(std::string_view s, size_t& i, int minN, int maxN, int64_t& v, int* count = nullptr) {
    int n = 0;
    v = 0;
    while (n < maxN && i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        ++i;
        ++n;
    }
    if (count) *count = n;
    return n >= minN;
}

// Count 1 takes one or two hour digits, count 2 exactly two, and 3 or more adds minutes with or
// without the colon. The offset is set only on success.
bool ReadOffset(std::string_view s, size_t& i, int count, int64_t& offset) {
    if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
    bool neg = s[i] == '-';
    ++i;
    int64_t h = 0, m = 0;
    if (!ReadDigits(s, i, count == 1 ? 1 : 2, 2, h)) return false;
    if (count >= 3) {
        if (i < s.size() && s[i] == ':') ++i;
        if (!ReadDigits(s, i, 2, 2, m)) return false;
    }
    if (h > 14 || m > 59) return false;
    offset = (h * 60 + m) * TimeSpan::TicksPerMinute * (neg ? -1 : 1);
    return true;
}

}  // namespace

// Walks the tokens with i as the position in the text. Fields the pattern lacks keep their
// defaults, so "HH:mm" gives a time on 0001-01-01. The result is assigned only after every check,
// so a failure leaves out as it was.
bool DateTime::TryParseExact(std::string_view s, std::string_view format, DateTime& out) {
    int64_t year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, fraction = 0;
    // -1 until an AM/PM field is read, then 0 for AM and 1 for PM.
    int pm = -1;
    bool hasOffset = false, isUtc = false;
    int64_t offset = 0;
    size_t i = 0;
    const std::vector<Token> tokens = Tokenize(format);
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        int n = t.count;
        int64_t v = 0;
        switch (t.letter) {
            case 0:
                if (s.substr(i, t.literal.size()) != t.literal) {
                    // "ss.FFF" writes a whole second without the point: read it back that way.
                    std::string_view lit = t.literal;
                    // An empty literal would have matched above, so lit has a last character here.
                    bool pointBeforeF = lit.back() == '.' && k + 1 < tokens.size() && tokens[k + 1].letter == 'F';
                    lit.remove_suffix(1);
                    if (!pointBeforeF || s.substr(i, lit.size()) != lit) return false;
                    i += lit.size();
                    ++k;  // no fraction
                    break;
                }
                i += t.literal.size();
                break;
            case 'y':
                if (n <= 2) {
                    if (!ReadDigits(s, i, n, 2, v)) return false;
                    // Two-digit years turn at 29: "29" is 2029 and "30" is 1930. A year such as
                    // 1925 written with "yy" therefore comes back as 2025.
                    year = v + (v <= 29 ? 2000 : 1900);
                } else {
                    // Exactly n digits, so the next field can follow without a separator, as in
                    // "yyyyMMdd".
                    if (!ReadDigits(s, i, n, n, year)) return false;
                }
                break;
            case 'M':
                if (!ReadDigits(s, i, n == 1 ? 1 : 2, 2, month)) return false;
                break;
            case 'd':
                if (!ReadDigits(s, i, n == 1 ? 1 : 2, 2, day)) return false;
                break;
            case 'H':
            case 'h':
                if (!ReadDigits(s, i, n == 1 ? 1 : 2, 2, hour)) return false;
                if (t.letter == 'h' && (hour < 1 || hour > 12)) return false;
                break;
            case 'm':
                if (!ReadDigits(s, i, n == 1 ? 1 : 2, 2, minute)) return false;
                break;
            case 's':
                if (!ReadDigits(s, i, n == 1 ? 1 : 2, 2, second)) return false;
                break;
            case 'f':
            case 'F': {
                if (n > 7) return false;
                int got = 0;
                if (!ReadDigits(s, i, t.letter == 'f' ? n : 0, n, v, &got)) return false;
                // Scales the digits read up to ticks: "25" is v = 25 with got = 2, and five more
                // zeros make 2500000 ticks, a quarter of a second.
                for (int k = got; k < 7; ++k) v *= 10;
                fraction = v;
                break;
            }
            case 't': {
                std::string_view w = s.substr(i, n == 1 ? 1 : 2);
                if (w == "AM" || w == "A") {
                    pm = 0;
                } else if (w == "PM" || w == "P") {
                    pm = 1;
                } else {
                    return false;
                }
                i += w.size();
                break;
            }
            case 'z':
                if (!ReadOffset(s, i, n, offset)) return false;
                hasOffset = true;
                break;
            case 'K':
                // The suffix is optional: with neither Z nor a sign nothing is consumed, and the
                // time stays unspecified.
                if (i < s.size() && s[i] == 'Z') {
                    isUtc = true;
                    ++i;
                } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
                    if (!ReadOffset(s, i, 3, offset)) return false;
                    hasOffset = true;
                }
                break;
        }
    }
    // Text left over after the last token is a failure.
    if (i != s.size()) return false;
    if (pm >= 0) {
        if (hour > 12) return false;
        // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12, 1
        // PM is 13.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // The year and month ranges are tested before DaysInMonth is asked, and DaysFromCivil below
    // relies on a valid date.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)) || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    int64_t ticks = DaysFromCivil(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)) *
                        TimeSpan::TicksPerDay +
                    hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                    second * TimeSpan::TicksPerSecond + fraction;
    // With an offset, the clock time minus the offset is the UTC instant: 10:00+02:00 is 08:00
    // UTC.
    if (isUtc) {
        out = DateTime(ticks, DateTimeKind::Utc);
    } else if (hasOffset) {
        // An instant with its offset: read back as local time of this machine, as the platform does.
        out = DateTime(ticks - offset, DateTimeKind::Utc).ToLocalTime();
    } else {
        out = DateTime(ticks, DateTimeKind::Unspecified);
    }
    return true;
}

// The first pattern that fits wins. Each must use up the whole text, so "yyyy-MM-dd" cannot accept
// the front of a longer date and time. The slash forms put the month first: 03/04/2024 is March 4.
bool DateTime::TryParse(std::string_view text, DateTime& out) {
    static const char* const kPatterns[] = {
        "yyyy-MM-ddTHH:mm:ss.FFFFFFFK", "yyyy-MM-ddTHH:mm:ssK", "yyyy-MM-ddTHH:mmK", "yyyy-MM-dd",
        "yyyy-MM-dd HH:mm:ss",          "MM/dd/yyyy HH:mm:ss",  "MM/dd/yyyy",
    };
    for (const char* p : kPatterns) {
        if (TryParseExact(text, p, out)) return true;
    }
    return false;
}

}  // namespace eng
