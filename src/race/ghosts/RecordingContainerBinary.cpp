/*
 * Converts a ghost between its container struct and MS-NRBF bytes. GhostWriter emits the records
 * in one pass, handing out object ids as it goes. For reading, nrbf::Read builds a graph under the
 * given limits, then Bind checks names and kinds and copies the values out. The binding helpers
 * throw BindError on a mismatch, and ToObject turns that into an empty result with a reason.
 * kSampleMembers sets the member order for both directions, so it must stay in step with the float
 * order in both Samples functions.
 */
#include "race/ghosts/RecordingContainerBinary.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/data/NrbfReader.h"
#include "engine/data/NrbfWriter.h"

namespace {
constexpr const char* kSrc = "RecordingContainerBinary";
constexpr int32_t kLibraryId = 2;
constexpr const char* kSampleMembers[8] = {"pX", "pY", "pZ", "rX", "rY", "rZ", "rW", "timestamp"};

// Writes the graph as a standard writer lays it out: the root with its strings inline, then the
// list, the sample array and the list's item array, each sample inline, the first with its class
// metadata and the others pointing back at it.
class GhostWriter {
public:
    // One writer makes one stream: the buffer is moved out at the end and the id counters are not
    // reset, so ToByteArray creates a new writer for each container.
    GhostBytes Write(const RecordingContainerBinary& c) {
        using namespace ghostformat;
        w_.Byte(0);  // stream header: root 1, header -1, version 1.0
        w_.Int32(1);
        w_.Int32(-1);
        w_.Int32(1);
        w_.Int32(0);
        w_.Byte(12);  // library
        w_.Int32(kLibraryId);
        w_.String(kLibraryName);

        w_.Byte(5);  // root class with members and types
        w_.Int32(1);
        w_.String(kContainerClass);
        w_.Int32(4);
        for (const char* n : {"recording", "recordingArray", "characterId", "rideId"}) w_.String(n);
        for (uint8_t t : {3, 4, 1, 1}) w_.Byte(t);  // system class, class, string, string
        w_.String(kListClass);
        w_.String(kSampleArrayClass);
        // The first id completes the type entry of the sample array; the second names the library
        // of the root class itself.
        w_.Int32(kLibraryId);
        w_.Int32(kLibraryId);
        // Ids are taken before their objects are written, so the root can point forward to them.
        // With both strings set, the list is 3, the array 4, the strings 5 and 6, the item array 7
        // and the first sample 8. A null string takes no id, which moves the later ones down.
        int32_t listId = nextId_++, arrayId = nextId_++;
        // Values carry no names in the stream, so these four must follow the order of the member
        // names written above.
        Reference(listId);
        Reference(arrayId);
        Text(c.characterId);
        Text(c.rideId);

        // A system class record has no library id of its own; the single one below belongs to the
        // type of _items.
        w_.Byte(4);  // the list: system class with members and types
        w_.Int32(listId);
        w_.String(kListClass);
        w_.Int32(3);
        for (const char* n : {"_items", "_size", "_version"}) w_.String(n);
        for (uint8_t t : {4, 0, 0}) w_.Byte(t);  // class, primitive, primitive
        w_.String(kSampleArrayClass);
        w_.Int32(kLibraryId);
        w_.Byte(8);  // Int32
        w_.Byte(8);
        int32_t itemsId = nextId_++;
        Reference(itemsId);
        // Written as _size and then _version. The item array gets the same length, which satisfies
        // the reader's check of _size against the items.
        w_.Int32(static_cast<int32_t>(c.recording.size()));
        w_.Int32(0);

        Samples(arrayId, c.recordingArray);
        Samples(itemsId, c.recording);
        w_.Byte(11);  // message end
        return std::move(w_.bytes);
    }

private:
    NrbfWriter w_;
    int32_t nextId_ = 3;  // 1 is the root, 2 the library
    // Id of the first sample written in either array, or 0 while no class metadata has been
    // emitted. Zero is free as a marker because nextId_ starts at 3.
    int32_t sampleMetaId_ = 0;

    void Reference(int32_t id) {
        w_.Byte(9);
        w_.Int32(id);
    }
    // An unset string becomes a null record and an empty one a string record, so the two stay
    // distinct when read back.
    void Text(const std::optional<std::string>& s) {
        if (!s) {
            w_.Byte(10);  // null
            return;
        }
        w_.Byte(6);
        w_.Int32(nextId_++);
        w_.String(*s);
    }
    // An empty list still gets its full header with length 0, so the reference to it resolves when
    // the bytes are read.
    void Samples(int32_t id, const std::vector<RecordObjectBinary>& samples) {
        w_.Byte(7);  // binary array: single, rank 1, of the class
        w_.Int32(id);
        w_.Byte(0);
        w_.Int32(1);
        w_.Int32(static_cast<int32_t>(samples.size()));
        w_.Byte(4);
        w_.String(ghostformat::kSampleClass);
        w_.Int32(kLibraryId);
        for (const RecordObjectBinary& s : samples) {
            int32_t sampleId = nextId_++;
            if (sampleMetaId_ == 0) {
                sampleMetaId_ = sampleId;
                w_.Byte(5);
                w_.Int32(sampleId);
                w_.String(ghostformat::kSampleClass);
                w_.Int32(8);
                for (const char* n : kSampleMembers) w_.String(n);
                for (int i = 0; i < 8; ++i) w_.Byte(0);   // primitive
                for (int i = 0; i < 8; ++i) w_.Byte(11);  // Single
                w_.Int32(kLibraryId);
            } else {
                w_.Byte(1);  // class with id, reusing the first sample's metadata
                w_.Int32(sampleId);
                w_.Int32(sampleMetaId_);
            }
            for (float f : {s.pX, s.pY, s.pZ, s.rX, s.rY, s.rZ, s.rW, s.timestamp}) w_.Single(f);
        }
    }
};

struct BindError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Has three outcomes: null for an absent member or a null value, the object when the reference
// leads to one of the wanted kind, and a BindError for everything else, including a reference to
// an unknown id. Callers decide whether null is acceptable: Text passes it on as unset, while a
// null sample is refused.
const nrbf::Object* Deref(const nrbf::Graph& g, const nrbf::Value* v, nrbf::Object::Kind kind, const char* what) {
    if (!v || v->kind == nrbf::Value::Kind::Null) return nullptr;
    const nrbf::Object* o = v->kind == nrbf::Value::Kind::Ref ? g.Find(v->ref) : nullptr;
    if (!o || o->kind != kind) throw BindError(std::string(what) + " has the wrong type");
    return o;
}

std::vector<RecordObjectBinary> Samples(const nrbf::Graph& g, const nrbf::Object* array, size_t count) {
    std::vector<RecordObjectBinary> out;
    if (!array) return out;
    // A list's item array may have spare slots, so the count is passed separately: _size 3 with 4
    // items reads three and never looks at the fourth. Checking before the reserve keeps a huge
    // _size from causing a huge allocation.
    if (count > array->elements.size()) throw BindError("a sample list is longer than its items");
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const nrbf::Object* s = Deref(g, &array->elements[i], nrbf::Object::Kind::Class, "a sample");
        if (!s || s->name != ghostformat::kSampleClass) throw BindError("a sample is missing or of another class");
        float f[8];
        for (int m = 0; m < 8; ++m) {
            const nrbf::Value* v = s->Member(kSampleMembers[m]);
            // Other numeric kinds are refused, not converted.
            if (!v || v->kind != nrbf::Value::Kind::Single)
                throw BindError(std::string("a sample has no float ") + kSampleMembers[m]);
            f[m] = v->single;
        }
        out.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    }
    return out;
}

std::optional<std::string> Text(const nrbf::Graph& g, const nrbf::Object& root, const char* member) {
    const nrbf::Object* s = Deref(g, root.Member(member), nrbf::Object::Kind::String, member);
    // For a string object, name holds the text itself.
    return s ? std::optional<std::string>(s->name) : std::nullopt;
}

RecordingContainerBinary Bind(const nrbf::Graph& g) {
    const nrbf::Object* root = g.Find(g.rootId);
    if (!root || root->kind != nrbf::Object::Kind::Class || root->name != ghostformat::kContainerClass)
        throw BindError("the root is not a " + std::string(ghostformat::kContainerClass));
    // Deref gives null for both an absent and a null member, so absence is tested here first. A
    // null recordingArray is accepted and yields no samples.
    if (!root->Member("recordingArray")) throw BindError("the container has no recordingArray");
    RecordingContainerBinary c;
    const nrbf::Object* array = Deref(g, root->Member("recordingArray"), nrbf::Object::Kind::Array, "recordingArray");
    c.recordingArray = Samples(g, array, array ? array->elements.size() : 0);
    if (const nrbf::Object* list = Deref(g, root->Member("recording"), nrbf::Object::Kind::Class, "recording")) {
        const nrbf::Value* size = list->Member("_size");
        // The sign is tested before the cast to size_t, where -1 would become the largest possible
        // count.
        if (!size || size->kind != nrbf::Value::Kind::Integer || size->integer < 0)
            throw BindError("the sample list has no valid _size");
        const nrbf::Object* items = Deref(g, list->Member("_items"), nrbf::Object::Kind::Array, "_items");
        c.recording = Samples(g, items, static_cast<size_t>(size->integer));
    }
    c.characterId = Text(g, *root, "characterId");
    c.rideId = Text(g, *root, "rideId");
    if (!c.recording.empty()) c.recordingArray = c.recording;
    return c;
}
}  // namespace

GhostBytes RecordingContainerBinary::ToByteArray(const RecordingContainerBinary& container) {
    GhostWriter w;
    return w.Write(container);
}

std::optional<GhostBytes> RecordingContainerBinary::ToByteArray(const RecordingContainerBinary* container) {
    if (!container) return std::nullopt;
    return ToByteArray(*container);
}

std::optional<RecordingContainerBinary> RecordingContainerBinary::ToObject(const GhostBytes& bytes, std::string* error) {
    std::string why;
    std::optional<RecordingContainerBinary> out;
    nrbf::Limits limits{kMaxBytes, kMaxSamples, kMaxStringBytes};
    if (std::optional<nrbf::Graph> g = nrbf::Read(bytes, limits, why)) {
        try {
            // The result is assigned only once Bind has returned, so a throw midway leaves it
            // empty. The reason then comes from the exception; when Read fails, it comes from
            // Read.
            out = Bind(*g);
        } catch (const BindError& e) {
            why = e.what();
        }
    }
    if (!out) {
        eng::Log::Errorf(kSrc, "Unreadable ghost recording ({} bytes): {}", bytes.size(), why);
        if (error) *error = why;
    }
    return out;
}
