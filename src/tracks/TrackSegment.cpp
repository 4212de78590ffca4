/*
 * Loads a world's segment set from JSON and answers lookups in it: a pair of knot types picks a
 * segment, then a material index picks one of its meshes. The block at the end registers FromJson
 * with the resource system for the set's file suffix. Material order matters, because a segment's
 * SubMeshes share their index with the set's Materials. A set is handed out whole or not at all: a
 * missing mesh, material or fixture ends in null, while a null segment or mesh in the file is a
 * valid empty slot.
 */
#include "tracks/TrackSegment.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

const eng::Color TrackSegmentKnot::Gray4{0.5f, 0.5f, 0.5f, 0.5f};

// Hands out a fresh copy on each call, so a caller may change its knot without altering the
// default for others.
std::shared_ptr<TrackSegmentKnot> TrackSegmentKnot::Default() {
    static const TrackSegmentKnot knot(KnotType::Open, Gray4, 0.0f, 0.0f);
    return knot.Copy();
}

std::shared_ptr<eng::Mesh> TrackSegment::GetMesh(int materialID) const {
    if (materialID == -1) return ColliderMesh;
    if (materialID < 0 || static_cast<size_t>(materialID) >= SubMeshes.size()) return nullptr;
    return SubMeshes[static_cast<size_t>(materialID)];
}

// Rows are start types and columns end types: Open (1) to Closed (2) is 1 * 4 + 2 = 6, while
// Closed to Open is 9. Without the range test an end type of 4 would land in the next row.
const TrackSegment* TrackSegmentSet::GetSegment(KnotType start, KnotType end) const {
    int s = static_cast<int>(start), e = static_cast<int>(end);
    if (s < 0 || s >= TrackSegmentKnot::typeCount || e < 0 || e >= TrackSegmentKnot::typeCount) return nullptr;
    size_t i = static_cast<size_t>(s * TrackSegmentKnot::typeCount + e);
    return i < Segments.size() ? Segments[i].get() : nullptr;
}

namespace {
constexpr const char* kSrc = "TrackSegmentSet";

// Null in the file means no mesh and leaves ok alone; a wrong type or a failed load clears it.
// Nothing here sets ok back to true, so one flag can gather the failures of many calls.
std::shared_ptr<eng::Mesh> MeshAt(const nlohmann::json& j, const std::string& where, bool& ok) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        eng::Log::Errorf(kSrc, "{}: a mesh must be a resource path or null", where);
        ok = false;
        return nullptr;
    }
    auto m = eng::Resources::Load<eng::Mesh>(j.get<std::string>());
    if (!m) {
        eng::Log::Errorf(kSrc, "{}: missing mesh '{}'", where, j.get<std::string>());
        ok = false;
    }
    return m;
}

// The template's Fixture component decides whether it is made outside the editor.
bool FixtureInEditorOnly(const eng::TemplateAsset& t) {
    // The first Fixture component with an object of fields decides; a flag that is absent or not a
    // boolean counts as false.
    for (const auto& c : t.root.components) {
        if (c.type != "Fixture" || !c.fields.is_object()) continue;
        auto it = c.fields.find("InEditorOnly");
        return it != c.fields.end() && it->is_boolean() && it->get<bool>();
    }
    return false;
}
}  // namespace

std::shared_ptr<TrackSegmentSet> TrackSegmentSet::FromJson(const std::string& text, const std::string& where) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        eng::Log::Errorf(kSrc, "{}: not a JSON object", where);
        return nullptr;
    }
    auto set = std::make_shared<TrackSegmentSet>();
    set->Name = j.value("Name", std::string());
    if (auto it = j.find("SegmentLength"); it != j.end()) {
        if (!it->is_number() || !(it->get<double>() > 0.0) || !std::isfinite(it->get<double>())) {
            eng::Log::Errorf(kSrc, "{}: \"SegmentLength\" must be a positive number", where);
            return nullptr;
        }
        set->SegmentLength = it->get<float>();
    }
    // From here a missing resource only clears this flag and loading goes on, so one run can log
    // several missing ones.
    bool ok = true;
    if (auto it = j.find("Materials"); it != j.end() && it->is_array()) {
        for (const auto& m : *it) {
            std::shared_ptr<eng::Material> mat;
            if (m.is_string()) mat = eng::Resources::Load<eng::Material>(m.get<std::string>());
            if (!mat) {
                eng::Log::Errorf(kSrc, "{}: missing material {}", where, m.dump());
                ok = false;
            }
            set->Materials.push_back(mat);
        }
    }
    auto segs = j.find("Segments");
    // Sixteen is four start types times four end types, the size Segments already has; the loop
    // below writes by index and does not grow it.
    if (segs == j.end() || !segs->is_array() || segs->size() > 16) {
        eng::Log::Errorf(kSrc, "{}: \"Segments\" must be an array of at most 16 entries", where);
        return nullptr;
    }
    for (size_t i = 0; i < segs->size(); ++i) {
        const auto& s = (*segs)[i];
        if (s.is_null()) continue;
        if (!s.is_object()) {
            ok = false;
            continue;
        }
        auto seg = std::make_shared<TrackSegment>();
        if (auto c = s.find("ColliderMesh"); c != s.end()) seg->ColliderMesh = MeshAt(*c, where, ok);
        // Sized to the materials: with three of them, a file listing two meshes leaves the third
        // null, and a fourth mesh would be ignored.
        seg->SubMeshes.resize(set->Materials.size());
        if (auto sm = s.find("SubMeshes"); sm != s.end() && sm->is_array())
            for (size_t m = 0; m < sm->size() && m < seg->SubMeshes.size(); ++m) seg->SubMeshes[m] = MeshAt((*sm)[m], where, ok);
        if (auto fx = s.find("Fixtures"); fx != s.end() && fx->is_array()) {
            for (const auto& f : *fx) {
                SegmentFixture sf;
                if (f.is_string()) {
                    sf.path = f.get<std::string>();
                    sf.asset = eng::Templates::Load(sf.path);
                }
                if (!sf.asset) {
                    eng::Log::Errorf(kSrc, "{}: missing fixture template {}", where, f.dump());
                    ok = false;
                    continue;
                }
                sf.InEditorOnly = FixtureInEditorOnly(*sf.asset);
                seg->Fixtures.push_back(std::move(sf));
            }
        }
        set->Segments[i] = std::move(seg);
    }
    if (!ok) return nullptr;
    return set;
}

ENG_REFLECT {
    eng::Resources::RegisterLoader<TrackSegmentSet>(
        "TrackSegmentSet", {".segmentset.json"},
        [](const eng::AssetSource& s) { return TrackSegmentSet::FromJson(s.bytes, s.path); });
}
