/*
 * Reads an NRBF byte stream into a flat graph of objects keyed by id. Read checks the size and
 * runs a Parser, whose Run takes the header and then one record after another up to the end
 * record. ReadRecord dispatches on the record type; classes and arrays read their contents through
 * ReadMember and Elements, which call ReadRecord again for nested records. Objects are stored in
 * the graph and passed around as Ref values holding an id, so shared and circular links need no
 * special handling. Malformed input throws Fail, which Read turns into an error text.
 */
#include "engine/data/NrbfReader.h"

#include <cstring>
#include <stdexcept>

namespace nrbf {
namespace {

// The values are the bytes that open each record in the stream, so they must not be renumbered.
enum Record : uint8_t {
    SerializedStreamHeader = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, BinaryObjectString = 6, BinaryArray = 7,
    MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10, MessageEnd = 11, BinaryLibrary = 12,
    ObjectNullMultiple256 = 13, ObjectNullMultiple = 14, ArraySinglePrimitive = 15, ArraySingleObject = 16,
    ArraySingleString = 17
};
enum BinaryType : uint8_t { Primitive = 0, String = 1, ObjectType = 2, SystemClass = 3, Class = 4,
                            ObjectArray = 5, StringArray = 6, PrimitiveArray = 7 };
enum PrimitiveType : uint8_t { Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8,
                               Int64 = 9, SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14,
                               UInt32 = 15, UInt64 = 16, PrimitiveString = 18 };

// Bounds the recursion through ReadRecord: top-level records have depth 0, and a record at depth
// 33 is refused.
constexpr int kMaxDepth = 32;
constexpr int32_t kMaxMembers = 256;

struct Fail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The primitive field is filled for Primitive and PrimitiveArray and stays 0 for the other binary
// types.
struct MemberType {
    uint8_t binaryType = 0;
    uint8_t primitive = 0;
};

// The layout of a class: names[i] and types[i] describe the same member, so both lists must have
// equal length before ClassValues runs.
struct ClassMeta {
    std::string name;
    std::vector<std::string> names;
    std::vector<MemberType> types;
};

class Parser {
public:
    Parser(const Bytes& b, const Limits& l) : bytes_(b), limits_(l) {}

    // Works once per Parser, because the finished graph is moved out at the end.
    Graph Run() {
        if (ReadByte() != SerializedStreamHeader) throw Fail("no stream header");
        graph_.rootId = ReadInt32();
        ReadInt32();  // header id
        int32_t major = ReadInt32(), minor = ReadInt32();
        if (major != 1 || minor != 0) throw Fail("unknown format version");
        for (;;) {
            uint8_t r = ReadByte();
            if (r == MessageEnd) break;
            Value v = ReadRecord(r, 0);
            // Objects, arrays and strings come back as Ref. A bare primitive has no id to be found
            // by, so it is refused at this level.
            if (v.kind != Value::Kind::Ref && v.kind != Value::Kind::Null)
                throw Fail("a top-level record is no object");
        }
        if (pos_ != bytes_.size()) throw Fail("bytes after the end record");
        if (!graph_.Find(graph_.rootId)) throw Fail("the root object is missing");
        // References are checked only now because a record may point to an id that is defined
        // later in the stream.
        for (const auto& [id, o] : graph_.objects) {
            for (const auto& [n, v] : o.members) Check(v);
            for (const auto& v : o.elements) Check(v);
        }
        return std::move(graph_);
    }

private:
    // Both are held by reference, so the bytes and the limits must outlive the parser.
    const Bytes& bytes_;
    const Limits& limits_;
    size_t pos_ = 0;
    Graph graph_;
    // Keyed by the id of the object whose record first spelled out the class; ClassWithId records
    // name that id to reuse the layout.
    std::map<int32_t, ClassMeta> metas_;
    std::map<int32_t, bool> libraries_;
    std::vector<Value> pendingNulls_;

    void Check(const Value& v) const {
        if (v.kind == Value::Kind::Ref && !graph_.Find(v.ref)) throw Fail("a reference to a missing object");
    }
    void Need(size_t n) const {
        // Comparing with the bytes left, rather than adding n to pos_, cannot overflow. The
        // subtraction holds because pos_ moves only after a Need call and so stays within the
        // size.
        if (bytes_.size() - pos_ < n) throw Fail("the bytes end inside a record");
    }
    uint8_t ReadByte() {
        Need(1);
        return bytes_[pos_++];
    }
    // Assembles n bytes, at most 8, lowest first: 34 12 gives 0x1234. With n = 0 it reads nothing
    // and returns 0, which the Char case relies on.
    uint64_t Raw(int n) {
        Need(static_cast<size_t>(n));
        uint64_t u = 0;
        for (int i = 0; i < n; ++i) u |= static_cast<uint64_t>(bytes_[pos_++]) << (8 * i);
        return u;
    }
    int32_t ReadInt32() { return static_cast<int32_t>(static_cast<uint32_t>(Raw(4))); }
    // Bounds a length before Elements reserves memory for it.
    int32_t Count(const char* what) {
        int32_t n = ReadInt32();
        if (n < 0 || static_cast<size_t>(n) > limits_.maxElements) throw Fail(std::string("bad ") + what);
        return n;
    }
    // The length comes in groups of seven bits, lowest first, and a set high bit means another
    // byte follows: AC 02 is 44 + (2 << 7) = 300. A fifth byte that still asks for more is
    // refused.
    std::string ReadString() {
        uint32_t n = 0;
        for (int i = 0;; ++i) {
            if (i == 5) throw Fail("bad string length");
            uint8_t b = ReadByte();
            n |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (n > limits_.maxStringBytes) throw Fail("a string is too long");
        Need(n);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    Value ReadPrimitive(uint8_t type) {
        Value v;
        v.kind = Value::Kind::Integer;
        switch (type) {
            case Boolean: case Byte: v.integer = static_cast<int64_t>(Raw(1)); break;
            // Narrowing to the exact type first gives the right sign: byte FF is -1 as SByte but
            // 255 as Byte.
            case SByte: v.integer = static_cast<int8_t>(Raw(1)); break;
            case Int16: v.integer = static_cast<int16_t>(Raw(2)); break;
            case UInt16: v.integer = static_cast<int64_t>(Raw(2)); break;
            case Int32: v.integer = static_cast<int32_t>(Raw(4)); break;
            case UInt32: v.integer = static_cast<int64_t>(Raw(4)); break;
            case Int64: case UInt64: case TimeSpan: case DateTime: v.integer = static_cast<int64_t>(Raw(8)); break;
            case Single: {
                uint32_t u = static_cast<uint32_t>(Raw(4));
                std::memcpy(&v.single, &u, 4);
                v.kind = Value::Kind::Single;
                break;
            }
            // For kinds marked Other the value is dropped, but its bytes must still be consumed or
            // the next read would start in the wrong place.
            case Double: Raw(8); v.kind = Value::Kind::Other; break;
            case Decimal: case PrimitiveString: ReadString(); v.kind = Value::Kind::Other; break;
            case Char: {
                uint8_t lead = ReadByte();
                // The UTF-8 lead byte tells how many bytes follow: E2 has two more, a plain ASCII
                // byte none.
                int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
                Raw(extra);
                v.kind = Value::Kind::Other;
                break;
            }
            default: throw Fail("unknown primitive type");
        }
        return v;
    }
    // Type information is stored in two passes: first the type byte of every member, then the
    // extra data of those that have some. TypeInfoHead reads the first part and TypeInfoTail the
    // second, so a class must finish all heads before its first tail.
    MemberType TypeInfoHead() {
        MemberType t;
        t.binaryType = ReadByte();
        if (t.binaryType > PrimitiveArray) throw Fail("unknown member type");
        return t;
    }
    void TypeInfoTail(MemberType& t) {
        switch (t.binaryType) {
            case Primitive: case PrimitiveArray: t.primitive = ReadByte(); break;
            case SystemClass: ReadString(); break;
            case Class: ReadString(); ReadInt32(); break;
            default: break;
        }
    }
    // Every object enters the graph here, which is where the total count is limited and a repeated
    // id refused.
    Object& NewObject(int32_t id, Object::Kind kind) {
        if (graph_.objects.size() >= limits_.maxElements) throw Fail("too many objects");
        auto [it, fresh] = graph_.objects.try_emplace(id);
        if (!fresh) throw Fail("an object id is used twice");
        it->second.kind = kind;
        return it->second;
    }
    static Value Ref(int32_t id) {
        Value v;
        v.kind = Value::Kind::Ref;
        v.ref = id;
        return v;
    }
    // Leaves types empty; the caller has to fill it from the bytes that follow.
    ClassMeta ClassInfo(int32_t& id) {
        id = ReadInt32();
        ClassMeta m;
        m.name = ReadString();
        int32_t n = ReadInt32();
        if (n < 0 || n > kMaxMembers) throw Fail("bad member count");
        for (int32_t i = 0; i < n; ++i) m.names.push_back(ReadString());
        return m;
    }
    // The object is registered before its members are read, so a nested record that claims the
    // same id is refused.
    Value ClassValues(int32_t id, const ClassMeta& m, int depth) {
        Object& o = NewObject(id, Object::Kind::Class);
        o.name = m.name;
        std::vector<std::pair<std::string, Value>> members;
        for (size_t i = 0; i < m.names.size(); ++i) members.emplace_back(m.names[i], ReadMember(m.types[i], depth));
        graph_.objects[id].members = std::move(members);  // the reference may have moved while nesting
        return Ref(id);
    }
    Value ReadMember(const MemberType& t, int depth) {
        // Primitive members are stored bare, without a record byte, so the declared type alone
        // says how many bytes to take.
        if (t.binaryType == Primitive) return ReadPrimitive(t.primitive);
        uint8_t r = ReadByte();
        // Library records may stand in front of the value; they are noted and skipped.
        while (r == BinaryLibrary) {
            Library();
            r = ReadByte();
        }
        // One member takes exactly one value, while a run can stand for several.
        if (r == ObjectNullMultiple || r == ObjectNullMultiple256) throw Fail("a run of nulls outside an array");
        return ReadRecord(r, depth + 1);
    }
    void Library() {
        int32_t id = ReadInt32();
        ReadString();
        libraries_[id] = true;
    }
    void Elements(int32_t id, int32_t length, const MemberType& t, int depth) {
        std::vector<Value> out;
        out.reserve(static_cast<size_t>(length));
        while (out.size() < static_cast<size_t>(length)) {
            if (t.binaryType == Primitive || t.binaryType == PrimitiveArray) {
                out.push_back(ReadPrimitive(t.primitive));
                continue;
            }
            uint8_t r = ReadByte();
            if (r == BinaryLibrary) {
                Library();
                continue;
            }
            if (r == ObjectNullMultiple || r == ObjectNullMultiple256) {
                int64_t n = r == ObjectNullMultiple ? ReadInt32() : ReadByte();
                // The run must fit the slots still open: with length 5 and 2 elements read, a run
                // of 3 fills the array and a run of 4 throws. The sign is tested before the cast,
                // which would turn a negative count into a huge one.
                if (n < 0 || static_cast<size_t>(n) > static_cast<size_t>(length) - out.size())
                    throw Fail("a run of nulls beyond the array's end");
                out.insert(out.end(), static_cast<size_t>(n), Value());
                continue;
            }
            out.push_back(ReadRecord(r, depth + 1));
        }
        graph_.objects[id].elements = std::move(out);
    }
    // The caller has already consumed the record byte and passes it as r. Objects come back as a
    // Ref to their id, primitives as the value itself.
    Value ReadRecord(uint8_t r, int depth) {
        if (depth > kMaxDepth) throw Fail("objects nest too deeply");
        switch (r) {
            case BinaryLibrary: Library(); return Value();
            case ClassWithMembersAndTypes: case SystemClassWithMembersAndTypes: {
                int32_t id;
                ClassMeta m = ClassInfo(id);
                for (size_t i = 0; i < m.names.size(); ++i) m.types.push_back(TypeInfoHead());
                for (auto& t : m.types) TypeInfoTail(t);
                if (r == ClassWithMembersAndTypes) {
                    int32_t lib = ReadInt32();
                    // The library must have been declared by an earlier record.
                    if (!libraries_.count(lib)) throw Fail("a class of an unknown library");
                }
                // The layout is stored before the values are read, so a member holding another
                // object of the same class can already refer to it.
                if (!metas_.try_emplace(id, m).second) throw Fail("an object id is used twice");
                return ClassValues(id, m, depth);
            }
            case ClassWithId: {
                int32_t id = ReadInt32(), metaId = ReadInt32();
                auto it = metas_.find(metaId);
                if (it == metas_.end()) throw Fail("a class record reuses unknown metadata");
                ClassMeta m = it->second;
                return ClassValues(id, m, depth);
            }
            case ClassWithMembers: case SystemClassWithMembers:
                // Without types the bare primitive members could not be measured, so the rest of
                // the stream would be unreadable.
                throw Fail("class records without member types are not supported");
            case BinaryObjectString: {
                int32_t id = ReadInt32();
                // A string object keeps its text in name.
                NewObject(id, Object::Kind::String).name = ReadString();
                return Ref(id);
            }
            case MemberReference: return Ref(ReadInt32());
            case ObjectNull: return Value();
            case MemberPrimitiveTyped: return ReadPrimitive(ReadByte());
            case BinaryArray: {
                int32_t id = ReadInt32();
                uint8_t shape = ReadByte();
                int32_t rank = ReadInt32();
                if ((shape != 0 && shape != 3) || rank != 1) throw Fail("only single-dimension arrays are supported");
                int32_t length = Count("array length");
                // Consumed but not kept: elements are stored from index 0 whatever the bound.
                if (shape == 3) ReadInt32();  // lower bound
                MemberType t = TypeInfoHead();
                TypeInfoTail(t);
                NewObject(id, Object::Kind::Array);
                Elements(id, length, t, depth);
                return Ref(id);
            }
            case ArraySinglePrimitive: case ArraySingleObject: case ArraySingleString: {
                int32_t id = ReadInt32();
                int32_t length = Count("array length");
                MemberType t;
                if (r == ArraySinglePrimitive) {
                    t.binaryType = Primitive;
                    t.primitive = ReadByte();
                } else {
                    // For these two the record byte itself implies the element type, so no type
                    // byte follows.
                    t.binaryType = r == ArraySingleObject ? ObjectType : String;
                }
                NewObject(id, Object::Kind::Array);
                Elements(id, length, t, depth);
                return Ref(id);
            }
            default: throw Fail("unsupported record type " + std::to_string(r));
        }
    }
};

}  // namespace

// With repeated names the first one wins; null when there is none. The pointer refers into members
// and lasts only while that list is unchanged.
const Value* Object::Member(const std::string& member) const {
    for (const auto& [n, v] : members)
        if (n == member) return &v;
    return nullptr;
}

const Object* Graph::Find(int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

// Sets error only on failure. Exceptions other than Fail, such as running out of memory, pass
// through to the caller.
std::optional<Graph> Read(const Bytes& bytes, const Limits& limits, std::string& error) {
    if (bytes.size() > limits.maxBytes) {
        error = "too large (" + std::to_string(bytes.size()) + " bytes)";
        return std::nullopt;
    }
    try {
        Parser p(bytes, limits);
        return p.Run();
    } catch (const Fail& f) {
        error = f.what();
    }
    return std::nullopt;
}

}  // namespace nrbf
