#pragma once
// JSON records: a record lists its public fields once and is written and read by name.
//
//   struct Reward { int gold = 0; std::string id; };
//   SP_JSON_FIELDS(Reward, gold, id)                  // at namespace scope, in the record's namespace
//   struct Chest : Reward { std::vector<Reward> items; int64_t openedTicks = 0; };
//   SP_JSON_FIELDS_DERIVED(Chest, Reward, items, openedTicks)   // base fields are written first
//
//   std::string text = eng::Json::ToJson(chest);      // {"gold":0,"id":"","items":[],"openedTicks":0}
//   Chest back;
//   std::string err;
//   if (!eng::Json::FromJson(text, back, &err)) ...   // err: "$.items[2].gold: expected a number..."
//
// Writing: fields in declaration order, no white space, floats shortest round-trip, int64 exact, enums
// as their integer, std::optional empty as null. Reading: missing keys keep the value already in `out`
// (the defaults), unknown keys are ignored, null keeps the value, a wrong type fails with a path in
// the message. On failure `out` is left unchanged. Without an error pointer the failure is logged.
// Supported fields: bool, integers, enums, float, double, std::string, records, std::vector<T>,
// std::map<std::string, T>, std::optional<T>, std::shared_ptr<T> (null when empty), Json::Tree, glm vectors and quaternions ({"x","y",...}).
// Other types: specialise eng::JsonCodec<T> with static Write(JsonWriter&, const T&) and
// Read(JsonReader&, T&). Inside a class body (e.g. for nested types) use SP_JSON_MEMBER_FIELDS.

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// glm fixes its configuration at its first include: the engine's vectors are value-initialised
// (engine/core/Math.h), and every file must see them alike, whichever header comes first.
#ifndef GLM_FORCE_CTOR_INIT
#define GLM_FORCE_CTOR_INIT
#endif
#include <glm/fwd.hpp>

#include "engine/data/JsonMacros.h"
#include "engine/data/JsonReader.h"
#include "engine/data/JsonTree.h"
#include "engine/data/JsonWriter.h"

namespace eng {

template <typename T, typename Enable = void>
struct JsonCodec;

namespace json_detail {

template <typename C, typename M>
struct Field {
    std::string_view name;
    M C::*ptr;
};
template <typename C, typename M>
constexpr Field<C, M> MakeField(std::string_view name, M C::*ptr) {
    return {name, ptr};
}

template <typename T>
concept Record = requires(const T* p) { SpJsonFieldList(p); };

template <typename T>
concept HandlesNull = requires { JsonCodec<T>::kHandlesNull; };

template <typename T>
inline void Write(JsonWriter& w, const T& v) {
    JsonCodec<T>::Write(w, v);
}

// Null keeps the current value, except for types that give null a meaning (std::optional).
template <typename T>
inline bool Read(JsonReader& r, T& v) {
    if constexpr (!HandlesNull<T>) {
        if (r.Peek() == JsonReader::Kind::Null) return r.ReadNull();
    }
    return JsonCodec<T>::Read(r, v);
}

void PrependIndex(JsonReader& r, size_t index);
void PrependKey(JsonReader& r, std::string_view key);
void Report(const JsonReader& r, std::string* error);

}  // namespace json_detail

// Public-field records declared with SP_JSON_FIELDS.
template <json_detail::Record T>
struct JsonCodec<T> {
    static constexpr auto kFields = SpJsonFieldList(static_cast<const T*>(nullptr));
    static constexpr size_t kCount = std::tuple_size_v<std::remove_const_t<decltype(kFields)>>;
    static constexpr auto kNames = std::apply(
        [](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; }, kFields);

    static void Write(JsonWriter& w, const T& v) {
        w.Raw('{');
        bool first = true;
        std::apply(
            [&](const auto&... f) {
                ((first ? (void)(first = false) : w.Raw(','), w.PlainKey(f.name), json_detail::Write(w, v.*(f.ptr))),
                 ...);
            },
            kFields);
        w.Raw('}');
    }

    static bool Read(JsonReader& r, T& v) {
        if (!r.BeginObject()) return false;
        bool first = true;
        std::string_view key;
        size_t hint = 0;  // keys usually come in declaration order
        while (r.NextMember(first, key)) {
            size_t idx = kCount;
            if (hint < kCount && kNames[hint] == key) {
                idx = hint;
            } else {
                for (size_t i = 0; i < kCount; ++i) {
                    if (kNames[i] == key) {
                        idx = i;
                        break;
                    }
                }
            }
            if (idx == kCount) {
                if (!r.SkipValue()) return false;
                continue;
            }
            hint = idx + 1;
            if (!ReadAt(r, v, idx, std::make_index_sequence<kCount>{})) {
                json_detail::PrependKey(r, kNames[idx]);
                return false;
            }
        }
        return r.Ok();
    }

private:
    template <size_t... I>
    static bool ReadAt(JsonReader& r, T& v, size_t idx, std::index_sequence<I...>) {
        bool ok = false;
        (void)((idx == I ? (ok = json_detail::Read(r, v.*(std::get<I>(kFields).ptr)), true) : false) || ...);
        return ok;
    }
};

template <>
struct JsonCodec<bool> {
    static void Write(JsonWriter& w, bool v) { w.Bool(v); }
    static bool Read(JsonReader& r, bool& v) { return r.ReadBool(v); }
};

template <typename T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Write(JsonWriter& w, T v) {
        if constexpr (std::is_signed_v<T>) {
            w.Int(static_cast<int64_t>(v));
        } else {
            w.UInt(static_cast<uint64_t>(v));
        }
    }
    static bool Read(JsonReader& r, T& v) {
        if constexpr (std::is_signed_v<T>) {
            int64_t x = 0;
            if (!r.ReadInt64(x)) return false;
            if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                x > static_cast<int64_t>(std::numeric_limits<T>::max())) {
                return r.Fail("integer out of range for the field");
            }
            v = static_cast<T>(x);
        } else {
            uint64_t x = 0;
            if (!r.ReadUInt64(x)) return false;
            if (x > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                return r.Fail("integer out of range for the field");
            }
            v = static_cast<T>(x);
        }
        return true;
    }
};

template <typename T>
struct JsonCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Write(JsonWriter& w, T v) { JsonCodec<U>::Write(w, static_cast<U>(v)); }
    static bool Read(JsonReader& r, T& v) {
        U u{};
        if (!JsonCodec<U>::Read(r, u)) return false;
        v = static_cast<T>(u);
        return true;
    }
};

template <>
struct JsonCodec<float> {
    static void Write(JsonWriter& w, float v) { w.Float(v); }
    static bool Read(JsonReader& r, float& v) { return r.ReadFloat(v); }
};

template <>
struct JsonCodec<double> {
    static void Write(JsonWriter& w, double v) { w.Double(v); }
    static bool Read(JsonReader& r, double& v) { return r.ReadDouble(v); }
};

template <>
struct JsonCodec<std::string> {
    static void Write(JsonWriter& w, const std::string& v) { w.String(v); }
    static bool Read(JsonReader& r, std::string& v) { return r.ReadString(v); }
};

template <>
struct JsonCodec<Json::Tree> {
    static constexpr bool kHandlesNull = true;
    static void Write(JsonWriter& w, const Json::Tree& v) { Json::WriteTree(w, v); }
    static bool Read(JsonReader& r, Json::Tree& v) { return Json::ReadTree(r, v); }
};

template <typename T, typename A>
struct JsonCodec<std::vector<T, A>> {
    static void Write(JsonWriter& w, const std::vector<T, A>& v) {
        w.Raw('[');
        bool first = true;
        for (const auto& item : v) {
            if (!first) w.Raw(',');
            first = false;
            json_detail::Write(w, static_cast<const T&>(item));
        }
        w.Raw(']');
    }
    static bool Read(JsonReader& r, std::vector<T, A>& v) {
        if (!r.BeginArray()) return false;
        v.clear();
        bool first = true;
        while (r.NextElement(first)) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                if (!json_detail::Read(r, b)) return json_detail::PrependIndex(r, v.size()), false;
                v.push_back(b);
            } else {
                v.emplace_back();
                if (!json_detail::Read(r, v.back())) return json_detail::PrependIndex(r, v.size() - 1), false;
            }
        }
        return r.Ok();
    }
};

template <typename T, typename C, typename A>
struct JsonCodec<std::map<std::string, T, C, A>> {
    static void Write(JsonWriter& w, const std::map<std::string, T, C, A>& m) {
        w.Raw('{');
        bool first = true;
        for (const auto& [k, item] : m) {
            if (!first) w.Raw(',');
            first = false;
            w.Key(k);
            json_detail::Write(w, item);
        }
        w.Raw('}');
    }
    static bool Read(JsonReader& r, std::map<std::string, T, C, A>& m) {
        if (!r.BeginObject()) return false;
        m.clear();
        bool first = true;
        std::string_view key;
        while (r.NextMember(first, key)) {
            std::string k(key);
            T item{};
            if (!json_detail::Read(r, item)) return json_detail::PrependKey(r, k), false;
            m[std::move(k)] = std::move(item);
        }
        return r.Ok();
    }
};

template <typename T>
struct JsonCodec<std::optional<T>> {
    static constexpr bool kHandlesNull = true;
    static void Write(JsonWriter& w, const std::optional<T>& v) {
        if (v) {
            json_detail::Write(w, *v);
        } else {
            w.Null();
        }
    }
    static bool Read(JsonReader& r, std::optional<T>& v) {
        if (r.Peek() == JsonReader::Kind::Null) {
            v.reset();
            return r.ReadNull();
        }
        T item{};
        if (!json_detail::Read(r, item)) return false;
        v = std::move(item);
        return true;
    }
};

// A shared value (an optional table, a shared list): null when empty, a fresh object when read.
template <typename T>
struct JsonCodec<std::shared_ptr<T>> {
    static constexpr bool kHandlesNull = true;
    static void Write(JsonWriter& w, const std::shared_ptr<T>& v) {
        if (v) {
            json_detail::Write(w, *v);
        } else {
            w.Null();
        }
    }
    static bool Read(JsonReader& r, std::shared_ptr<T>& v) {
        if (r.Peek() == JsonReader::Kind::Null) {
            v.reset();
            return r.ReadNull();
        }
        auto item = std::make_shared<T>();
        if (!json_detail::Read(r, *item)) return false;
        v = std::move(item);
        return true;
    }
};

// glm vectors and quaternions as {"x":..,"y":..,"z":..,"w":..}.
template <typename V, int N>
struct JsonXyzwCodec {
    static constexpr std::string_view kNames[4] = {"x", "y", "z", "w"};
    static void Write(JsonWriter& w, const V& v) {
        w.Raw('{');
        for (int i = 0; i < N; ++i) {
            if (i) w.Raw(',');
            w.PlainKey(kNames[i]);
            json_detail::Write(w, Get(v, i));
        }
        w.Raw('}');
    }
    static bool Read(JsonReader& r, V& v) {
        if (!r.BeginObject()) return false;
        bool first = true;
        std::string_view key;
        while (r.NextMember(first, key)) {
            int idx = -1;
            for (int i = 0; i < N; ++i) {
                if (kNames[i] == key) idx = i;
            }
            if (idx < 0) {
                if (!r.SkipValue()) return false;
                continue;
            }
            if (!json_detail::Read(r, Get(v, idx))) return json_detail::PrependKey(r, kNames[idx]), false;
        }
        return r.Ok();
    }
    static auto& Get(V& v, int i) { return v[static_cast<glm::length_t>(i)]; }
    static const auto& Get(const V& v, int i) { return v[static_cast<glm::length_t>(i)]; }
};
template <typename T, glm::qualifier Q>
struct JsonCodec<glm::vec<2, T, Q>> : JsonXyzwCodec<glm::vec<2, T, Q>, 2> {};
template <typename T, glm::qualifier Q>
struct JsonCodec<glm::vec<3, T, Q>> : JsonXyzwCodec<glm::vec<3, T, Q>, 3> {};
template <typename T, glm::qualifier Q>
struct JsonCodec<glm::vec<4, T, Q>> : JsonXyzwCodec<glm::vec<4, T, Q>, 4> {};
template <typename T, glm::qualifier Q>
struct JsonCodec<glm::qua<T, Q>> : JsonXyzwCodec<glm::qua<T, Q>, 4> {};

namespace Json {

template <typename T>
void AppendJson(std::string& out, const T& value) {
    JsonWriter w(out);
    json_detail::Write(w, value);
}

template <typename T>
std::string ToJson(const T& value) {
    std::string out;
    AppendJson(out, value);
    return out;
}

// Reads over the values already in `out` (keys that are missing keep them). See the header comment.
template <typename T>
bool FromJson(std::string_view text, T& out, std::string* error = nullptr, const JsonLimits& limits = {}) {
    JsonReader r(text, limits);
    T tmp = out;
    if (r.Start() && json_detail::Read(r, tmp) && r.Finish()) {
        out = std::move(tmp);
        return true;
    }
    json_detail::Report(r, error);
    return false;
}

// A record read from a tree node (e.g. one member of a larger document).
template <typename T>
bool FromTree(const Tree& node, T& out, std::string* error = nullptr) {
    return FromJson(Dump(node), out, error);
}

}  // namespace Json
}  // namespace eng

#define SP_JSON_FIELD_ENTRY_(f) ::eng::json_detail::MakeField(#f, &SpJsonSelf::f)

// Lists a record's public fields, at namespace scope in the record's namespace.
#define SP_JSON_FIELDS(Type, ...)                                                     \
    [[maybe_unused]] constexpr auto SpJsonFieldList(const Type*) {                    \
        using SpJsonSelf = Type;                                                      \
        return std::make_tuple(SP_JSON_PP_FOR_EACH(SP_JSON_FIELD_ENTRY_, __VA_ARGS__)); \
    }

// As SP_JSON_FIELDS, with the fields of a base record (declared with SP_JSON_FIELDS) first.
#define SP_JSON_FIELDS_DERIVED(Type, Base, ...)                                                   \
    [[maybe_unused]] constexpr auto SpJsonFieldList(const Type*) {                                \
        using SpJsonSelf = Type;                                                                  \
        return std::tuple_cat(SpJsonFieldList(static_cast<const Base*>(nullptr)),                 \
                              std::make_tuple(SP_JSON_PP_FOR_EACH(SP_JSON_FIELD_ENTRY_, __VA_ARGS__))); \
    }

// Inside the class body, after the fields (for types nested in a class).
#define SP_JSON_MEMBER_FIELDS(Type, ...)                                              \
    friend constexpr auto SpJsonFieldList(const Type*) {                              \
        using SpJsonSelf = Type;                                                      \
        return std::make_tuple(SP_JSON_PP_FOR_EACH(SP_JSON_FIELD_ENTRY_, __VA_ARGS__)); \
    }
