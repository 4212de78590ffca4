#pragma once
// Little-endian writing of MS-NRBF primitives.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class NrbfWriter {
public:
    std::vector<unsigned char> bytes;

    void Byte(uint8_t v) { bytes.push_back(v); }
    void Int32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void Single(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        Int32(static_cast<int32_t>(u));
    }
    // The length as 7-bit groups, low group first, then the UTF-8 bytes.
    void String(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            Byte(n ? (b | 0x80) : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};
