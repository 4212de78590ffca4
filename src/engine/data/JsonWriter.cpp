/*
 * Writes a string as a quoted JSON literal, copying stretches that need no escape in one append
 * and escaping the characters between them.
 */
#include "engine/data/JsonWriter.h"

namespace eng {

void JsonWriter::String(std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out_ += '"';
    const char* d = s.data();
    size_t n = s.size();
    size_t runStart = 0;
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and are copied
        // unescaped.
        unsigned char c = static_cast<unsigned char>(d[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out_.append(d + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
            case '"': out_.append("\\\"", 2); break;
            case '\\': out_.append("\\\\", 2); break;
            case '\n': out_.append("\\n", 2); break;
            case '\r': out_.append("\\r", 2); break;
            case '\t': out_.append("\\t", 2); break;
            case '\b': out_.append("\\b", 2); break;
            case '\f': out_.append("\\f", 2); break;
            default: {
                char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out_.append(esc, 6);
            }
        }
    }
    out_.append(d + runStart, n - runStart);
    out_ += '"';
}

}  // namespace eng
