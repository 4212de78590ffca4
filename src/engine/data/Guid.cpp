#include "engine/data/Guid.h"

#include <mutex>
#include <random>

namespace eng {

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Guid Guid::New() {
    // Seeded once from the system; guarded because identifiers are made on workers too.
    static std::mutex mutex;
    static std::mt19937_64 engine{[] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }()};
    Guid g;
    {
        std::lock_guard<std::mutex> lock(mutex);
        uint64_t a = engine();
        uint64_t b = engine();
        for (int i = 0; i < 8; ++i) {
            g.bytes_[static_cast<size_t>(i)] = static_cast<uint8_t>(a >> (i * 8));
            g.bytes_[static_cast<size_t>(i + 8)] = static_cast<uint8_t>(b >> (i * 8));
        }
    }
    g.bytes_[6] = static_cast<uint8_t>((g.bytes_[6] & 0x0F) | 0x40);  // version 4
    g.bytes_[8] = static_cast<uint8_t>((g.bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return g;
}

bool Guid::TryParse(std::string_view t, Guid& out) {
    if (t.size() == 38 && t.front() == '{' && t.back() == '}') t = t.substr(1, 36);
    if (t.size() != 36) return false;
    Guid g;
    size_t b = 0;
    for (size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (t[i] != '-') return false;
            ++i;
            continue;
        }
        int hi = Hex(t[i]);
        int lo = Hex(t[i + 1]);
        if (hi < 0 || lo < 0) return false;
        g.bytes_[b++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    out = g;
    return true;
}

std::string Guid::ToString() const {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    s.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += kHex[bytes_[i] >> 4];
        s += kHex[bytes_[i] & 15];
    }
    return s;
}

// The platform keeps the first three groups as an int and two shorts and hashes
// a ^ ((b << 16) | c) ^ ((f << 24) | k), where f and k are the 6th and 11th of the last 8 bytes.
int32_t Guid::GetHashCode() const {
    uint32_t a = (uint32_t{bytes_[0]} << 24) | (uint32_t{bytes_[1]} << 16) | (uint32_t{bytes_[2]} << 8) | bytes_[3];
    uint32_t b = (uint32_t{bytes_[4]} << 8) | bytes_[5];
    uint32_t c = (uint32_t{bytes_[6]} << 8) | bytes_[7];
    uint32_t f = bytes_[10];
    uint32_t k = bytes_[15];
    uint32_t h = a ^ ((b << 16) | c) ^ ((f << 24) | k);
    return static_cast<int32_t>(h);
}

bool Guid::IsEmpty() const {
    for (uint8_t v : bytes_) {
        if (v) return false;
    }
    return true;
}

Guid Guid::FromBytes(const std::array<uint8_t, 16>& bytes) {
    Guid g;
    g.bytes_ = bytes;
    return g;
}

}  // namespace eng
