#pragma once
// Text identifiers on enumeration values, and parsing sheet texts into them in any letter case.
//
// An enumeration opts in by specialising EnumMembers:
//   template <> struct EnumMembers<QuestType> {
//       static std::span<const EnumMember<QuestType>> Get();  // declaration order
//   };
// A member's `identifier` stands for the attribute; nullptr when the value has none.

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

template <typename E>
struct EnumMember {
    E value;
    const char* name;
    const char* identifier = nullptr;
};

template <typename E>
struct EnumMembers;  // specialised per enumeration

// The text by which the data sheet names a value.
struct Identifier {
    std::string identifier;
};

class EnumExtensions {
public:
    // The Identifier of the member that bears this value; none for an unnamed value or one without it.
    template <typename T, typename E>
    static std::optional<T> GetAttribute(E value) {
        static_assert(std::is_same_v<T, Identifier>, "only the Identifier attribute exists");
        for (const auto& m : EnumMembers<E>::Get())
            if (m.value == value) {
                if (!m.identifier) return std::nullopt;
                return Identifier{m.identifier};
            }
        return std::nullopt;
    }

    // The Identifier text, else the value's name ("" for a value no member bears).
    template <typename E>
    static std::string GetIdentifier(E typeItem) {
        for (const auto& m : EnumMembers<E>::Get())
            if (m.value == typeItem) return m.identifier ? m.identifier : m.name;
        return std::to_string(static_cast<long long>(typeItem));
    }

    template <typename T>
    static bool TryParseIdentifierEnum(std::string_view value, T& enumValue) {
        static_assert(std::is_enum_v<T>, "T must be an enumerated type");
        enumValue = static_cast<T>(0);
        if (value.empty()) return false;
        const auto& table = TypeIdentifiers<T>();
        auto it = table.find(Lower(value));
        if (it == table.end()) return false;
        enumValue = it->second;
        return true;
    }

private:
    static std::string Lower(std::string_view s) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return out;
    }
    // Built on first need; filled by the sheet reader from one thread at a time.
    template <typename T>
    static const std::map<std::string, T>& TypeIdentifiers() {
        static const std::map<std::string, T> table = [] {
            std::map<std::string, T> t;
            for (const auto& m : EnumMembers<T>::Get()) {
                std::string key = Lower(m.identifier ? m.identifier : m.name);
                if (!t.emplace(key, m.value).second)
                    throw std::logic_error("duplicate enum identifier: " + key);
            }
            return t;
        }();
        return table;
    }
};
