#pragma once
// Appends compact JSON to a string: no white space, shortest round-trip floats, exact 64-bit integers.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void Raw(char c) { out_ += c; }
    void Raw(std::string_view s) { out_.append(s.data(), s.size()); }
    void Null() { out_.append("null", 4); }
    void Bool(bool b) { b ? out_.append("true", 4) : out_.append("false", 5); }

    void Int(int64_t v) { AppendChars(v); }
    void UInt(uint64_t v) { AppendChars(v); }
    // NaN and infinity have no JSON form; they are written as null, which reads back as the default.
    void Float(float v) {
        if (!std::isfinite(v)) return Null();
        AppendChars(v);
    }
    void Double(double v) {
        if (!std::isfinite(v)) return Null();
        AppendChars(v);
    }

    void String(std::string_view s);
    // A key with its quotes and colon; names from SP_JSON_FIELDS never need escaping.
    void PlainKey(std::string_view name) {
        out_ += '"';
        out_.append(name.data(), name.size());
        out_.append("\":", 2);
    }
    void Key(std::string_view name) {
        String(name);
        out_ += ':';
    }

    std::string& Out() { return out_; }

private:
    template <typename V>
    void AppendChars(V v) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, static_cast<size_t>(r.ptr - buf));
    }

    std::string& out_;
};

}  // namespace eng
