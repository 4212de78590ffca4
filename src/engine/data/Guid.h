#pragma once
// 128-bit identifiers in the platform's layout: text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower
// case and the platform's 32-bit hash of the value.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Guid {
public:
    Guid() = default;  // all zero (the empty identifier)
    // A random version-4 identifier.
    static Guid New();
    // Accepts the 36-character form, also in upper case, with or without braces; false otherwise.
    static bool TryParse(std::string_view text, Guid& out);

    std::string ToString() const;
    int32_t GetHashCode() const;
    bool IsEmpty() const;

    // Bytes in text order.
    const std::array<uint8_t, 16>& bytes() const { return bytes_; }
    static Guid FromBytes(const std::array<uint8_t, 16>& bytes);

    bool operator==(const Guid&) const = default;
    auto operator<=>(const Guid&) const = default;

private:
    std::array<uint8_t, 16> bytes_{};
};

}  // namespace eng
