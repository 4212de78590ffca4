#pragma once
// A pull parser over JSON text: reads values straight into records without building a tree, with
// size and depth limits so outside data can never exhaust the stack or memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// Bounds for JSON that comes from outside (files, the network).
struct JsonLimits {
    size_t maxBytes = 64u * 1024u * 1024u;
    int maxDepth = 64;
};

class JsonReader {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object, End, Invalid };

    JsonReader(std::string_view text, const JsonLimits& limits = {});

    // Checks the size limit and skips a leading UTF-8 byte-order mark; false when the text is refused.
    bool Start();
    // Fails unless only white space remains.
    bool Finish();

    // Kind of the next value (skips white space); Invalid on a character that starts no value.
    Kind Peek();

    bool ReadNull();
    bool ReadBool(bool& out);
    // Integers must be integral JSON numbers within range; "2.0" and "1e3" are accepted, "2.5" is not.
    bool ReadInt64(int64_t& out);
    bool ReadUInt64(uint64_t& out);
    bool ReadDouble(double& out);
    bool ReadFloat(float& out);
    bool ReadString(std::string& out);
    // The raw number token, validated (for trees that keep integers apart from doubles).
    bool ReadNumberToken(std::string_view& out);

    // Objects: `bool first = true; std::string_view key; while (r.NextMember(first, key)) { read value }`,
    // then check Ok(). The key view is valid until the next read.
    bool BeginObject();
    bool NextMember(bool& first, std::string_view& key);
    // Arrays: `bool first = true; while (r.NextElement(first)) { read value }`, then check Ok().
    bool BeginArray();
    bool NextElement(bool& first);

    // Skips one value of any kind, still checking its syntax and depth.
    bool SkipValue();

    bool Ok() const { return error_.empty(); }
    bool Fail(std::string_view message);
    // Adds a path step ("field", "[3]") in front of the error's location; called while unwinding.
    void PrependPath(std::string_view step);
    // "where: message at offset N".
    std::string Error() const;
    size_t Offset() const { return pos_; }

private:
    void SkipWhite();
    bool Expect(char c);
    bool ScanNumber(std::string_view& token, bool& integral);
    bool ReadStringView(std::string_view& out, std::string& scratch);
    bool Enter();

    std::string_view text_;
    JsonLimits limits_;
    size_t pos_ = 0;
    int depth_ = 0;
    std::string error_;
    size_t errorPos_ = 0;
    std::string path_;
    std::string keyScratch_;
};

}  // namespace eng
