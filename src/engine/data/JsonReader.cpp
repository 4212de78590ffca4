/*
 * Reads JSON as a stream: the caller pulls one value after another and no tree is built. Start
 * comes first, then Peek, the Read methods and the Begin/Next pairs move pos_ through the text,
 * and Finish checks that nothing follows. Fail keeps the first error with its offset, after which
 * Peek answers Invalid and the reads fail in turn. keyScratch_ is shared by member names and
 * strings, and depth_ counts the open arrays and objects.
 */
#include "engine/data/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "engine/data/Text.h"

namespace eng {

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* KindName(JsonReader::Kind k) {
    switch (k) {
        case JsonReader::Kind::Null: return "null";
        case JsonReader::Kind::Bool: return "a boolean";
        case JsonReader::Kind::Number: return "a number";
        case JsonReader::Kind::String: return "a string";
        case JsonReader::Kind::Array: return "an array";
        case JsonReader::Kind::Object: return "an object";
        case JsonReader::Kind::End: return "the end of the text";
        case JsonReader::Kind::Invalid: break;
    }
    return "an invalid character";
}

}  // namespace

JsonReader::JsonReader(std::string_view text, const JsonLimits& limits) : text_(text), limits_(limits) {}

bool JsonReader::Start() {
    // The size is checked before any parsing, so an oversized text costs nothing more.
    if (text_.size() > limits_.maxBytes) {
        return Fail(fmt::format("text of {} bytes exceeds the limit of {} bytes", text_.size(), limits_.maxBytes));
    }
    // A UTF-8 byte order mark is not JSON white space, so it is stepped over here, and only at the
    // very start.
    if (text_.size() >= 3 && std::memcmp(text_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
    SkipWhite();
    if (pos_ >= text_.size()) return Fail("empty text");
    return true;
}

bool JsonReader::Finish() {
    if (!Ok()) return false;
    SkipWhite();
    if (pos_ != text_.size()) return Fail("unexpected text after the value");
    return true;
}

void JsonReader::SkipWhite() {
    while (pos_ < text_.size() && IsWhite(text_[pos_])) ++pos_;
}

// Consumes white space but not the value, so it can be called repeatedly. It judges by the first
// character alone: "txt" counts as a boolean here and is refused by ReadBool.
JsonReader::Kind JsonReader::Peek() {
    if (!Ok()) return Kind::Invalid;
    SkipWhite();
    if (pos_ >= text_.size()) return Kind::End;
    char c = text_[pos_];
    switch (c) {
        case 'n': return Kind::Null;
        case 't':
        case 'f': return Kind::Bool;
        case '"': return Kind::String;
        case '[': return Kind::Array;
        case '{': return Kind::Object;
        default: break;
    }
    if (c == '-' || IsDigit(c)) return Kind::Number;
    return Kind::Invalid;
}

bool JsonReader::Fail(std::string_view message) {
    if (error_.empty()) {
        error_ = message.empty() ? std::string("invalid JSON") : std::string(message);
        errorPos_ = pos_;
    }
    return false;
}

// Steps are put in front, so they are added from the innermost value outward: "[2]" and then
// ".items" make Error begin with "$.items[2]".
void JsonReader::PrependPath(std::string_view step) { path_.insert(0, step); }

std::string JsonReader::Error() const {
    if (error_.empty()) return {};
    return fmt::format("${}: {} (offset {})", path_, error_, errorPos_);
}

bool JsonReader::Expect(char c) {
    SkipWhite();
    if (pos_ < text_.size() && text_[pos_] == c) {
        ++pos_;
        return true;
    }
    if (pos_ >= text_.size()) return Fail(fmt::format("expected '{}', found the end of the text", c));
    return Fail(fmt::format("expected '{}', found '{}'", c, text_[pos_]));
}

bool JsonReader::ReadNull() {
    if (Peek() != Kind::Null) return Fail(fmt::format("expected null, found {}", KindName(Peek())));
    // substr is cut short at the end of the text, so a truncated "nu" compares unequal instead of
    // reading past the end.
    if (text_.substr(pos_, 4) != "null") return Fail("invalid literal");
    pos_ += 4;
    return true;
}

bool JsonReader::ReadBool(bool& out) {
    Kind k = Peek();
    if (k != Kind::Bool) return Fail(fmt::format("expected a boolean, found {}", KindName(k)));
    if (text_.substr(pos_, 4) == "true") {
        pos_ += 4;
        out = true;
        return true;
    }
    if (text_.substr(pos_, 5) == "false") {
        pos_ += 5;
        out = false;
        return true;
    }
    return Fail("invalid literal");
}

// Finds the extent of a number by the JSON grammar without converting it. integral is true only
// without fraction and exponent: "-12" is, "12.0" and "1e3" are not. On failure pos_ stays at the
// number's start.
bool JsonReader::ScanNumber(std::string_view& token, bool& integral) {
    Kind k = Peek();
    if (k != Kind::Number) return Fail(fmt::format("expected a number, found {}", KindName(k)));
    size_t start = pos_;
    size_t i = pos_;
    const size_t n = text_.size();
    integral = true;
    if (text_[i] == '-') ++i;
    if (i >= n || !IsDigit(text_[i])) return Fail("invalid number");
    // A leading zero stands alone: "01" gives the token "0" and leaves the "1", which the next
    // structural check or Finish refuses.
    if (text_[i] == '0') {
        ++i;
    } else {
        while (i < n && IsDigit(text_[i])) ++i;
    }
    if (i < n && text_[i] == '.') {
        integral = false;
        ++i;
        if (i >= n || !IsDigit(text_[i])) return Fail("invalid number");
        while (i < n && IsDigit(text_[i])) ++i;
    }
    if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
        integral = false;
        ++i;
        if (i < n && (text_[i] == '+' || text_[i] == '-')) ++i;
        if (i >= n || !IsDigit(text_[i])) return Fail("invalid number");
        while (i < n && IsDigit(text_[i])) ++i;
    }
    token = text_.substr(start, i - start);
    pos_ = i;
    return true;
}

bool JsonReader::ReadNumberToken(std::string_view& out) {
    bool integral = false;
    return ScanNumber(out, integral);
}

bool JsonReader::ReadInt64(int64_t& out) {
    std::string_view tok;
    bool integral = false;
    size_t at = pos_;
    if (!ScanNumber(tok, integral)) return false;
    if (integral) {
        // Plain integers are converted directly, not through a double, so all 64 bits stay exact.
        auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), out);
        if (ec != std::errc() || p != tok.data() + tok.size()) {
            // Going back in front of the token makes the reported offset show where the number is,
            // not where it ends.
            pos_ = at;
            return Fail(fmt::format("integer {} is out of range", tok));
        }
        return true;
    }
    // Writers that only know doubles send "3.0" or "1e3"; those are still whole numbers.
    double d = std::strtod(std::string(tok).c_str(), nullptr);
    // Beyond this bound neighbouring doubles are more than 1 apart, so a whole number may not be
    // the one written. "1e3" gives 1000 and "2.5" is refused; "1e17" is refused as well, though
    // the same value in plain digits is accepted.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0) {
        pos_ = at;
        return Fail(fmt::format("expected an integer, found {}", tok));
    }
    out = static_cast<int64_t>(d);
    return true;
}

bool JsonReader::ReadUInt64(uint64_t& out) {
    size_t at = pos_;
    SkipWhite();
    // from_chars takes no minus sign for an unsigned type, so negative input goes through
    // ReadInt64: "-0" is accepted as 0, and "-5" is refused with its value in the message.
    if (pos_ < text_.size() && text_[pos_] == '-') {
        int64_t v = 0;
        if (!ReadInt64(v)) return false;
        if (v != 0) {
            pos_ = at;
            return Fail(fmt::format("expected an unsigned integer, found {}", v));
        }
        out = 0;
        return true;
    }
    std::string_view tok;
    bool integral = false;
    if (!ScanNumber(tok, integral)) return false;
    if (integral) {
        // Converted as unsigned, so the upper half of the range, up to 18446744073709551615, is
        // read too.
        auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), out);
        if (ec != std::errc() || p != tok.data() + tok.size()) {
            pos_ = at;
            return Fail(fmt::format("integer {} is out of range", tok));
        }
        return true;
    }
    double d = std::strtod(std::string(tok).c_str(), nullptr);
    if (!std::isfinite(d) || d != std::trunc(d) || d < 0 || d > 9007199254740992.0) {
        pos_ = at;
        return Fail(fmt::format("expected an integer, found {}", tok));
    }
    out = static_cast<uint64_t>(d);
    return true;
}

bool JsonReader::ReadDouble(double& out) {
    std::string_view tok;
    bool integral = false;
    size_t at = pos_;
    if (!ScanNumber(tok, integral)) return false;
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), out);
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow has no double and is refused.
        double d = std::strtod(std::string(tok).c_str(), nullptr);
        // from_chars reports both directions with the same code, and strtod tells them apart:
        // "1e400" gives infinity and is refused, "-1e-400" gives a tiny or zero value and becomes
        // -0.0.
        if (std::isfinite(d) && std::fabs(d) < 1.0) {
            out = std::signbit(d) ? -0.0 : 0.0;
            return true;
        }
        pos_ = at;
        return Fail(fmt::format("number {} is out of range", tok));
    }
    if (ec != std::errc() || p != tok.data() + tok.size()) {
        pos_ = at;
        return Fail("invalid number");
    }
    return true;
}

bool JsonReader::ReadFloat(float& out) {
    std::string_view tok;
    bool integral = false;
    size_t at = pos_;
    if (!ScanNumber(tok, integral)) return false;
    // Parsed as float directly: going through double could round twice and miss the written float.
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), out);
    if (ec == std::errc::result_out_of_range) {
        double d = std::strtod(std::string(tok).c_str(), nullptr);
        // Being finite as a double is not enough here: "1e39" is finite but too large for a float,
        // and only the test against 1.0 separates it from "1e-60", which reads as zero.
        if (std::isfinite(d) && std::fabs(d) < 1.0) {
            out = std::signbit(d) ? -0.0f : 0.0f;
            return true;
        }
        pos_ = at;
        return Fail(fmt::format("number {} is out of range for a float", tok));
    }
    if (ec != std::errc() || p != tok.data() + tok.size()) {
        pos_ = at;
        return Fail("invalid number");
    }
    return true;
}

// Returns the string without its quotes, as a view into the text when it has no escapes, otherwise
// into scratch. The view is therefore valid only while the text lives and scratch is unchanged.
bool JsonReader::ReadStringView(std::string_view& out, std::string& scratch) {
    Kind k = Peek();
    if (k != Kind::String) return Fail(fmt::format("expected a string, found {}", KindName(k)));
    size_t i = pos_ + 1;
    const size_t n = text_.size();
    const char* d = text_.data();
    // Fast path: no escapes, the view points into the text.
    size_t j = i;
    while (j < n) {
        unsigned char c = static_cast<unsigned char>(d[j]);
        // A control character also leaves this loop; the slow path below then reports it at its
        // exact offset.
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++j;
    }
    if (j >= n) return Fail("unterminated string");
    if (d[j] == '"') {
        out = text_.substr(i, j - i);
        pos_ = j + 1;
        return true;
    }
    // The part before the first escape is copied once, and the loop goes on from there. For ab\ncd
    // this puts "ab" into scratch, then the line feed, then "cd" as one run.
    scratch.assign(d + i, j - i);
    while (true) {
        if (j >= n) {
            pos_ = j;
            return Fail("unterminated string");
        }
        unsigned char c = static_cast<unsigned char>(d[j]);
        if (c == '"') break;
        if (c < 0x20) {
            pos_ = j;
            return Fail("control character in string");
        }
        if (c != '\\') {
            size_t run = j;
            while (run < n) {
                unsigned char r = static_cast<unsigned char>(d[run]);
                if (r == '"' || r == '\\' || r < 0x20) break;
                ++run;
            }
            scratch.append(d + j, run - j);
            j = run;
            continue;
        }
        // A backslash as the last character has no escape letter to read.
        if (j + 1 >= n) {
            pos_ = j;
            return Fail("unterminated string");
        }
        char e = d[j + 1];
        j += 2;
        switch (e) {
            case '"': scratch += '"'; break;
            case '\\': scratch += '\\'; break;
            case '/': scratch += '/'; break;
            case 'b': scratch += '\b'; break;
            case 'f': scratch += '\f'; break;
            case 'n': scratch += '\n'; break;
            case 'r': scratch += '\r'; break;
            case 't': scratch += '\t'; break;
            case 'u': {
                auto hex4 = [&](size_t at, uint32_t& v) {
                    if (at + 4 > n) return false;
                    v = 0;
                    for (size_t q = 0; q < 4; ++q) {
                        int h = HexValue(d[at + q]);
                        if (h < 0) return false;
                        v = v * 16 + static_cast<uint32_t>(h);
                    }
                    return true;
                };
                uint32_t cp = 0;
                if (!hex4(j, cp)) {
                    pos_ = j;
                    return Fail("invalid \\u escape");
                }
                j += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t lo = 0;
                    if (j + 1 < n && d[j] == '\\' && d[j + 1] == 'u' && hex4(j + 2, lo) && lo >= 0xDC00 &&
                        lo <= 0xDFFF) {
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        j += 6;
                    } else {
                        cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                Str::AppendUtf8(scratch, static_cast<char32_t>(cp));
                break;
            }
            default:
                // j is already past the escape, so j - 1 is the letter after the backslash.
                pos_ = j - 1;
                return Fail("invalid escape in string");
        }
    }
    out = scratch;
    pos_ = j + 1;
    return true;
}

// The copy makes the result independent of keyScratch_. A string with escapes overwrites that
// buffer, and with it a key from NextMember that had escapes, so such a key must be used or copied
// first.
bool JsonReader::ReadString(std::string& out) {
    std::string_view v;
    if (!ReadStringView(v, keyScratch_)) return false;
    out.assign(v.data(), v.size());
    return true;
}

bool JsonReader::Enter() {
    // With maxDepth 2 the third nested opening fails. This also bounds the recursion in SkipValue.
    if (++depth_ > limits_.maxDepth) {
        return Fail(fmt::format("nesting deeper than {} levels", limits_.maxDepth));
    }
    return true;
}

bool JsonReader::BeginObject() {
    Kind k = Peek();
    if (k != Kind::Object) return Fail(fmt::format("expected an object, found {}", KindName(k)));
    if (!Enter()) return false;
    ++pos_;
    return true;
}

// Call with first set to true after BeginObject, and read exactly one value after each true. False
// means either the closing brace or an error, so the caller must check Ok() after the loop.
bool JsonReader::NextMember(bool& first, std::string_view& key) {
    if (!Ok()) return false;
    SkipWhite();
    // Looked for before the comma, so "{}" and the end after a member both close here. After a
    // comma a name is required, which refuses {"a":1,}.
    if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        --depth_;
        return false;
    }
    if (!first && !Expect(',')) return false;
    first = false;
    if (!ReadStringView(key, keyScratch_)) return false;
    return Expect(':');
}

bool JsonReader::BeginArray() {
    Kind k = Peek();
    if (k != Kind::Array) return Fail(fmt::format("expected an array, found {}", KindName(k)));
    if (!Enter()) return false;
    ++pos_;
    return true;
}

// Works as NextMember does, with the same double meaning of false.
bool JsonReader::NextElement(bool& first) {
    if (!Ok()) return false;
    SkipWhite();
    if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        --depth_;
        return false;
    }
    if (!first && !Expect(',')) return false;
    first = false;
    SkipWhite();
    // A ']' in first place was handled above, so one found here can only follow a comma, as in
    // "[1,]".
    if (pos_ < text_.size() && text_[pos_] == ']') return Fail("trailing comma in array");
    return true;
}

// Skipped values go through the same readers as wanted ones, so malformed JSON inside them still
// fails. Numbers are only scanned, so one too large for any type passes.
bool JsonReader::SkipValue() {
    switch (Peek()) {
        case Kind::Null: return ReadNull();
        case Kind::Bool: {
            bool b;
            return ReadBool(b);
        }
        case Kind::Number: {
            std::string_view t;
            return ReadNumberToken(t);
        }
        case Kind::String: {
            std::string_view v;
            return ReadStringView(v, keyScratch_);
        }
        case Kind::Array: {
            if (!BeginArray()) return false;
            bool first = true;
            while (NextElement(first)) {
                if (!SkipValue()) return false;
            }
            // The loop ends on the closing bracket and on an error alike; Ok() tells which it was.
            return Ok();
        }
        case Kind::Object: {
            if (!BeginObject()) return false;
            bool first = true;
            std::string_view key;
            while (NextMember(first, key)) {
                if (!SkipValue()) return false;
            }
            return Ok();
        }
        case Kind::End: return Fail("unexpected end of the text");
        case Kind::Invalid: break;
    }
    // Also reached when an earlier error makes Peek answer Invalid; Fail then keeps the earlier
    // message.
    return Fail("unexpected character");
}

}  // namespace eng
