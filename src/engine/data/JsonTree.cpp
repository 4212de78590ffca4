/*
 * Turns JSON text into a tree and a tree back into text. Parse drives a JsonReader through
 * ReadTree, which picks a branch by the kind of the next value and calls itself for array elements
 * and object members. Dump drives a JsonWriter through WriteTree, which walks the nodes the same
 * way. Both work on a reader or writer handed in by the caller, so a tree can also sit as one
 * field inside a record.
 */
#include "engine/data/JsonTree.h"

#include <charconv>

#include "engine/core/Log.h"

namespace eng::Json {

bool ReadTree(JsonReader& r, Tree& out) {
    switch (r.Peek()) {
        case JsonReader::Kind::Null:
            out = nullptr;
            return r.ReadNull();
        case JsonReader::Kind::Bool: {
            bool b = false;
            if (!r.ReadBool(b)) return false;
            out = b;
            return true;
        }
        case JsonReader::Kind::Number: {
            std::string_view tok;
            if (!r.ReadNumberToken(tok)) return false;
            const char* end = tok.data() + tok.size();
            // A token without a point or exponent is tried as int64, then uint64, then double:
            // 9223372036854775808 is one past int64 and lands in uint64, 18446744073709551616 fits
            // neither and becomes a double. 2.0 goes straight to double.
            if (tok.find_first_of(".eE") == std::string_view::npos) {
                int64_t i = 0;
                auto ri = std::from_chars(tok.data(), end, i);
                if (ri.ec == std::errc() && ri.ptr == end) {
                    // "-0" keeps its sign as a double, so it writes back the same.
                    if (i == 0 && tok[0] == '-') {
                        out = -0.0;
                        return true;
                    }
                    out = i;
                    return true;
                }
                uint64_t u = 0;
                auto ru = std::from_chars(tok.data(), end, u);
                if (ru.ec == std::errc() && ru.ptr == end) {
                    out = u;
                    return true;
                }
            }
            double d = 0;
            auto rd = std::from_chars(tok.data(), end, d);
            // Overflow and underflow come back as the same error code, so the exponent's sign
            // tells them apart: 1e400 fails, 1e-400 becomes 0.
            if (rd.ec == std::errc::result_out_of_range) {
                // Huge magnitudes have no double; tiny ones read as zero.
                if (tok.find("e-") == std::string_view::npos && tok.find("E-") == std::string_view::npos) {
                    return r.Fail("number out of range");
                }
                d = 0;
            } else if (rd.ec != std::errc()) {
                return r.Fail("invalid number");
            }
            out = d;
            return true;
        }
        case JsonReader::Kind::String: {
            std::string s;
            if (!r.ReadString(s)) return false;
            out = std::move(s);
            return true;
        }
        case JsonReader::Kind::Array: {
            out = Tree::array();
            if (!r.BeginArray()) return false;
            bool first = true;
            size_t i = 0;
            while (r.NextElement(first)) {
                Tree item;
                // The path grows from the inside out while the calls unwind: a failure at element
                // 2 of member a adds [2] first, then .a in front of it.
                if (!ReadTree(r, item)) {
                    r.PrependPath("[" + std::to_string(i) + "]");
                    return false;
                }
                out.push_back(std::move(item));
                ++i;
            }
            // NextElement returns false both at the closing bracket and on an error, so Ok()
            // decides which it was.
            return r.Ok();
        }
        case JsonReader::Kind::Object: {
            out = Tree::object();
            if (!r.BeginObject()) return false;
            bool first = true;
            std::string_view key;
            while (r.NextMember(first, key)) {
                // The key view is valid until the next read, and reading the value is one, so the
                // name is copied first.
                std::string k(key);
                Tree item;
                if (!ReadTree(r, item)) {
                    r.PrependPath("." + k);
                    return false;
                }
                out[k] = std::move(item);  // a repeated key keeps its first place and the last value
            }
            return r.Ok();
        }
        default:
            return r.SkipValue();  // reports the error
    }
}

void WriteTree(JsonWriter& w, const Tree& t) {
    switch (t.type()) {
        case Tree::value_t::null:
        case Tree::value_t::discarded: w.Null(); break;
        case Tree::value_t::boolean: w.Bool(t.get<bool>()); break;
        case Tree::value_t::number_integer: w.Int(t.get<int64_t>()); break;
        case Tree::value_t::number_unsigned: w.UInt(t.get<uint64_t>()); break;
        case Tree::value_t::number_float: w.Double(t.get<double>()); break;
        case Tree::value_t::string: w.String(t.get_ref<const std::string&>()); break;
        // JSON has no binary type, so such a node is written as null.
        case Tree::value_t::binary: w.Null(); break;
        case Tree::value_t::array: {
            w.Raw('[');
            bool first = true;
            for (const auto& item : t) {
                if (!first) w.Raw(',');
                first = false;
                WriteTree(w, item);
            }
            w.Raw(']');
            break;
        }
        case Tree::value_t::object: {
            w.Raw('{');
            bool first = true;
            for (const auto& [k, v] : t.items()) {
                if (!first) w.Raw(',');
                first = false;
                w.Key(k);
                WriteTree(w, v);
            }
            w.Raw('}');
            break;
        }
    }
}

bool Parse(std::string_view text, Tree& out, std::string* error, const JsonLimits& limits) {
    JsonReader r(text, limits);
    // Reads into a local tree, so a failure half way leaves out as it was. Finish refuses text
    // that follows the value.
    Tree t;
    if (r.Start() && ReadTree(r, t) && r.Finish()) {
        out = std::move(t);
        return true;
    }
    if (error) {
        *error = r.Error();
    } else {
        Log::Warn("Json", r.Error());
    }
    return false;
}

std::string Dump(const Tree& tree) {
    std::string s;
    JsonWriter w(s);
    WriteTree(w, tree);
    return s;
}

}  // namespace eng::Json
