/*
 * Reads document text into a RawDataSheet under fixed limits, filling a local sheet first so that
 * the caller's object stays unchanged on failure.
 */
#include "data/RawDataSheet.h"

bool RawDataSheet::IsJsonObjectText(std::string_view text) {
    size_t i = 0;
    // A three-byte UTF-8 byte order mark may precede the object; JSON's four whitespace characters
    // are skipped after it.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i < text.size() && text[i] == '{';
}

bool RawDataSheet::FromJson(std::string_view text, RawDataSheet& out, std::string* error) {
    eng::JsonLimits limits;
    limits.maxBytes = kMaxDocumentBytes;
    limits.maxDepth = kMaxDepth;
    if (!IsJsonObjectText(text)) {
        if (error) *error = "the data sheet is not a JSON object";
        return false;
    }
    RawDataSheet sheet;
    std::string err;
    if (!eng::Json::FromJson(text, sheet, &err, limits)) {
        if (error) *error = err;
        return false;
    }
    out = std::move(sheet);
    return true;
}
