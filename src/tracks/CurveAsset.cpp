// Curve assets: "<path>.curve.json" files, prepared (validated and tabled) when loaded.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "tracks/CubicBSpline3D.h"
#include "tracks/ParametricCurves.h"

namespace Topology {

namespace {
constexpr const char* kSrc = "Curve3D";
constexpr size_t kMaxNodes = 1024;

// An absent key counts as success and leaves out at the default the caller put there. Magnitudes
// above 1e6 are refused along with non-numbers.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || std::fabs(it->get<double>()) > 1e6) {
        eng::Log::Errorf(kSrc, "{}: \"{}\" must be a finite number", where, key);
        return false;
    }
    out = it->get<float>();
    return true;
}

// Appends to out, so the vector should arrive empty. The size limit is tested before the entries
// are read; after a bad entry the earlier ones stay in out, and CurveFromJson then drops the whole
// curve.
bool ReadVectors(const nlohmann::json& j, const char* key, std::vector<Vector3>& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() > kMaxNodes) {
        eng::Log::Errorf(kSrc, "{}: \"{}\" must be an array of at most {} vectors", where, key, kMaxNodes);
        return false;
    }
    for (const auto& v : *it) {
        if (!v.is_array() || v.size() != 3) {
            eng::Log::Errorf(kSrc, "{}: \"{}\" holds an entry that is not [x, y, z]", where, key);
            return false;
        }
        Vector3 p;
        for (int k = 0; k < 3; ++k) {
            const auto& c = v[static_cast<size_t>(k)];
            // The type test has to come first, because get<double> throws on a value that is not a
            // number.
            if (!c.is_number() || !std::isfinite(c.get<double>()) || std::fabs(c.get<double>()) > 1e6) {
                eng::Log::Errorf(kSrc, "{}: \"{}\" holds a number that is not finite", where, key);
                return false;
            }
            p[k] = c.get<float>();
        }
        out.push_back(p);
    }
    return true;
}
}  // namespace

// Picks the class by "type", fills its fields and enables it last, because OnEnable derives the
// frame table from those fields.
std::shared_ptr<Curve3D> CurveFromJson(const std::string& text, const std::string& where) {
    // The false argument turns parse exceptions off; malformed text gives a discarded value,
    // caught by the next test.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        eng::Log::Errorf(kSrc, "{}: not a JSON object", where);
        return nullptr;
    }
    std::string type = j.value("type", std::string());
    std::shared_ptr<Curve3D> curve;
    bool ok = true;
    if (type == "CubicBSpline3D") {
        auto c = std::make_shared<CubicBSpline3D>();
        // The && stops at the first bad array, so a broken file logs one error.
        ok = ReadVectors(j, "Positions", c->Positions, where) && ReadVectors(j, "UpVectors", c->UpVectors, where);
        curve = c;
    } else if (type == "Arc3D") {
        auto c = std::make_shared<Arc3D>();
        ok = ReadNumber(j, "Radius", c->Radius, where) && ReadNumber(j, "Arc", c->Arc, where);
        curve = c;
    } else if (type == "Circle3D") {
        auto c = std::make_shared<Circle3D>();
        ok = ReadNumber(j, "Radius", c->Radius, where);
        curve = c;
    } else if (type == "Knot3D") {
        auto c = std::make_shared<Knot3D>();
        // These defaults apply when the file omits the keys. Both go through the float reader and
        // are cut toward zero, so 3.9 becomes 3.
        float p = 3.0f, q = 5.0f;
        ok = ReadNumber(j, "Radius", c->Radius, where) && ReadNumber(j, "p", p, where) && ReadNumber(j, "q", q, where);
        c->p = static_cast<int>(p);
        c->q = static_cast<int>(q);
        curve = c;
    } else {
        eng::Log::Errorf(kSrc, "{}: unknown curve type '{}'", where, type);
        return nullptr;
    }
    // A curve with a bad field is dropped before OnEnable can table it.
    if (!ok) return nullptr;
    curve->OnEnable();
    return curve;
}

}  // namespace Topology

ENG_REFLECT {
    eng::Resources::RegisterLoader<Topology::Curve3D>(
        "Curve3D", {".curve.json"},
        [](const eng::AssetSource& s) { return Topology::CurveFromJson(s.bytes, s.path); });
}
