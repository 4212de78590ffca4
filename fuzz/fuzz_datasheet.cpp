// The sheet document parser on any bytes: reading the raw document and building the typed sheet
// must end in a sheet or a refusal, never a crash; the stored-copy reader likewise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RawDataSheet raw;
    std::string error;
    if (RawDataSheet::FromJson(text, raw, &error)) {
        auto sheet = ParsedDataSheet::FromRaw(raw, &error);
        if (sheet) {
            // A built sheet must survive its own stored copy.
            auto restored = ParsedDataSheet::FromStoredJson(sheet->ToStoredJson(), &error);
            if (!restored) __builtin_trap();
        }
    }
    ParsedDataSheet::FromStoredJson(text, &error);
    return 0;
}
