/*
 * Reads UTF-8 text one code point at a time and builds the platform's string operations on that.
 * DecodeUtf8 is the shared step: it moves an index forward by at least one byte, so the loops that
 * count, cut, reverse, trim and change case come to an end even on malformed input. Comparisons
 * that ignore letter case go through ToUpper, which uses one shared locale for characters beyond
 * ASCII. Searching, splitting and replacing work on plain bytes instead.
 */
#include "engine/data/Text.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace eng::Str {

namespace {

// One locale object for case mapping, made once; the *_l functions never touch the global locale.
locale_t CaseLocale() {
    // Built on the first call and then kept for the life of the process. It stays null when
    // neither spelling of the locale name is known; callers then return characters beyond ASCII
    // unchanged.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

// Takes the sequence length from the top bits of the lead byte: 0xC3 >> 5 is 6, so two bytes.
// Continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up give 0, which the decoder treats as
// malformed.
size_t Utf8Length(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    return len;
}

template <typename Map>
std::string MapCase(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(map(static_cast<char32_t>(c)));
            ++i;
            continue;
        }
        size_t start = i;
        char32_t cp = DecodeUtf8(s, i);
        // A real U+FFFD in the text takes three bytes, so a step of just one byte marks a decoding
        // failure.
        if (cp == 0xFFFD && i - start == 1) {
            out += s[start];  // malformed: keep the byte
        } else {
            AppendUtf8(out, map(cp));
        }
    }
    return out;
}

bool AsciiLowerEq(char a, char b) {
    auto l = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return l(a) == l(b);
}

}  // namespace

// The caller must keep i below s.size(), since the lead byte is read without a check. On failure
// just one byte is passed over, so decoding can pick up again at the next valid lead byte.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = Utf8Length(s, i);
    if (len == 1) {
        ++i;
        return c;
    }
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask strips the length bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. For C3 A9
    // this leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the 0x80 minimum for two bytes, so they are refused as
    // overlong.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t Utf16Length(std::string_view s) {
    size_t n = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            ++n;
            continue;
        }
        char32_t cp = DecodeUtf8(s, i);
        n += cp >= 0x10000 ? 2 : 1;
    }
    return n;
}

std::string Utf16Substring(std::string_view s, size_t start, size_t count) {
    std::string out;
    size_t unit = 0;
    // npos is kept as it is, because adding a start above zero to it would wrap round to a small
    // end.
    size_t end = count == std::string_view::npos ? std::string_view::npos : start + count;
    size_t i = 0;
    while (i < s.size() && unit < end) {
        size_t at = i;
        char32_t cp = DecodeUtf8(s, i);
        size_t w = cp >= 0x10000 ? 2 : 1;
        // A character is copied only when all its units lie in the range. For "a", a surrogate
        // pair and "b" with start 0 and count 2, the pair would end at unit 3, so just "a" is
        // kept.
        if (unit >= start && unit + w <= end) out.append(s.substr(at, i - at));
        unit += w;
    }
    return out;
}

std::string Utf16Left(std::string_view s, size_t units) { return Utf16Substring(s, 0, units); }

char32_t ToUpper(char32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    locale_t l = CaseLocale();
    if (!l) return cp;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), l));
}

char32_t ToLower(char32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    locale_t l = CaseLocale();
    if (!l) return cp;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), l));
}

std::string ToUpper(std::string_view s) { return MapCase(s, [](char32_t c) { return ToUpper(c); }); }
std::string ToLower(std::string_view s) { return MapCase(s, [](char32_t c) { return ToLower(c); }); }

std::string Reverse(std::string_view s) {
    // The pieces are views into s, so malformed bytes are copied back unchanged, each as a piece
    // of its own.
    std::vector<std::string_view> pieces;
    size_t i = 0;
    while (i < s.size()) {
        size_t at = i;
        DecodeUtf8(s, i);
        pieces.push_back(s.substr(at, i - at));
    }
    std::string out;
    out.reserve(s.size());
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out.append(*it);
    return out;
}

bool IsWhiteSpace(char32_t c) {
    return c == ' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string TrimStart(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        size_t at = i;
        if (!IsWhiteSpace(DecodeUtf8(s, i))) return std::string(s.substr(at));
    }
    return {};
}

// Scans forward because sequences are decoded from their lead byte; keep ends up just past the
// last character that is not white space, or 0 if there is none.
std::string TrimEnd(std::string_view s) {
    size_t keep = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (!IsWhiteSpace(DecodeUtf8(s, i))) keep = i;
    }
    return std::string(s.substr(0, keep));
}

// The string from TrimStart lives until the whole expression is done, so the view TrimEnd takes of
// it stays valid.
std::string Trim(std::string_view s) { return TrimEnd(TrimStart(s)); }

// Matches byte by byte, which is why chars must be ASCII: the bytes of a longer character would be
// matched one at a time.
std::string Trim(std::string_view s, std::string_view chars) {
    size_t b = s.find_first_not_of(chars);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(chars);
    return std::string(s.substr(b, e - b + 1));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Equal sizes allow a pass without allocation. Different sizes prove nothing, since a
    // character's other case may take a different number of bytes.
    if (a.size() == b.size()) {
        bool ascii = true;
        for (size_t i = 0; i < a.size(); ++i) {
            if (static_cast<unsigned char>(a[i]) >= 0x80 || static_cast<unsigned char>(b[i]) >= 0x80) {
                ascii = false;
                break;
            }
            // Everything before this point was ASCII and equal, so two different ASCII letters
            // here already settle the answer.
            if (!AsciiLowerEq(a[i], b[i])) return false;
        }
        if (ascii) return true;
    }
    return ToUpper(a) == ToUpper(b);
}

bool StartsWith(std::string_view s, std::string_view prefix, bool ignoreCase) {
    if (!ignoreCase) return s.substr(0, prefix.size()) == prefix;
    std::string us = ToUpper(s);
    std::string up = ToUpper(prefix);
    return us.size() >= up.size() && us.compare(0, up.size(), up) == 0;
}

bool EndsWith(std::string_view s, std::string_view suffix, bool ignoreCase) {
    // The size test must come first, or the subtraction would wrap for a suffix longer than s.
    if (!ignoreCase) return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
    std::string us = ToUpper(s);
    std::string uf = ToUpper(suffix);
    return us.size() >= uf.size() && us.compare(us.size() - uf.size(), uf.size(), uf) == 0;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

long IndexOf(std::string_view s, std::string_view part, size_t from) {
    size_t p = s.find(part, from);
    return p == std::string_view::npos ? -1 : static_cast<long>(p);
}

std::vector<std::string> Split(std::string_view s, std::string_view sep, SplitOptions options) {
    std::vector<std::string> out;
    if (sep.empty()) {
        // An empty separator would match at the same place for ever, so the text comes back as one
        // piece.
        if (!(options == SplitOptions::RemoveEmpty && s.empty())) out.emplace_back(s);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        std::string_view piece = s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
        // The last piece is added before the loop ends, so "a,,b," gives "a", "", "b", "" with
        // None and just "a", "b" with RemoveEmpty.
        if (!(options == SplitOptions::RemoveEmpty && piece.empty())) out.emplace_back(piece);
        if (p == std::string_view::npos) break;
        start = p + sep.size();
    }
    return out;
}

std::vector<std::string> Split(std::string_view s, char separator, SplitOptions options) {
    return Split(s, std::string_view(&separator, 1), options);
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string Replace(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(from, start);
        if (p == std::string_view::npos) break;
        out.append(s.substr(start, p - start));
        out.append(to);
        // The search goes on after the match in the source, so inserted text is not searched
        // again: "aaa" with "aa" to "b" gives "ba".
        start = p + from.size();
    }
    out.append(s.substr(start));
    return out;
}

bool IsNullOrWhiteSpace(std::string_view s) { return Trim(s).empty(); }

std::string PadLeft(std::string_view s, size_t width, char pad) {
    size_t n = Utf16Length(s);
    std::string out;
    // Text already at or over the width is not cut, and the test keeps the unsigned subtraction
    // from wrapping.
    if (n < width) out.assign(width - n, pad);
    out.append(s);
    return out;
}

std::string PadRight(std::string_view s, size_t width, char pad) {
    std::string out(s);
    size_t n = Utf16Length(s);
    if (n < width) out.append(width - n, pad);
    return out;
}

}  // namespace eng::Str
