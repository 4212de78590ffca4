/*
 * Builds animator controllers either from code, through the Add methods, or from JSON, through
 * LoadFile and FromJson. LoadFile reads and parses the file, then hands the document to FromJson
 * with the file's directory for finding clips and its path for log messages. FromJson fills a
 * fresh controller layer by layer and returns it only once everything has been accepted, so a
 * failure never hands out a half-built one. Absent or wrongly typed scalar fields mostly fall back
 * to defaults, while unknown enum names, non-object entries and bad clips reject the whole
 * controller.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {

namespace {
// 4 MiB, that is 4,194,304 bytes; a file of exactly this size still passes.
constexpr size_t kMaxControllerBytes = 4u << 20;

// A value of another type counts as absent: "name": 5 gives the default, not "5" and not an error.
std::string Str(const nlohmann::json& j, const char* key, std::string def = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}
// Numbers a float cannot hold keep the default rather than turning into infinities.
float Num(const nlohmann::json& j, const char* key, float def) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return def;
    // Read as double first so the range can be tested before narrowing: 1e39 is finite here but
    // beyond a float, so it yields the default.
    double d = it->get<double>();
    return std::isfinite(d) && std::fabs(d) <= 3.0e38 ? static_cast<float>(d) : def;
}
bool Bool(const nlohmann::json& j, const char* key, bool def) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}

// Matching is exact and case-sensitive. The empty result lets FromJson reject an unknown name
// instead of silently picking a type.
std::optional<AnimatorControllerParameterType> ParamType(const std::string& s) {
    if (s == "Float") return AnimatorControllerParameterType::Float;
    if (s == "Int") return AnimatorControllerParameterType::Int;
    if (s == "Bool") return AnimatorControllerParameterType::Bool;
    if (s == "Trigger") return AnimatorControllerParameterType::Trigger;
    return std::nullopt;
}

std::optional<AnimatorConditionMode> CondMode(const std::string& s) {
    if (s == "If") return AnimatorConditionMode::If;
    if (s == "IfNot") return AnimatorConditionMode::IfNot;
    if (s == "Greater") return AnimatorConditionMode::Greater;
    if (s == "Less") return AnimatorConditionMode::Less;
    if (s == "Equals") return AnimatorConditionMode::Equals;
    if (s == "NotEqual") return AnimatorConditionMode::NotEqual;
    return std::nullopt;
}
}  // namespace

// The returned reference points into the vector, so adding another layer may invalidate it.
AnimatorControllerLayer& AnimatorController::AddLayer(std::string layerName) {
    layers.emplace_back();
    layers.back().name = std::move(layerName);
    return layers.back();
}

void AnimatorController::AddParameter(std::string paramName, AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = std::move(paramName);
    p.type = type;
    parameters.push_back(std::move(p));
}

// The returned reference holds only until the next state is added to layer 0 or the layer list
// grows.
AnimatorState& AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip) {
    if (layers.empty()) AddLayer("Base Layer");
    AnimatorState s;
    s.name = std::move(stateName);
    // Has to come before the move below, which leaves the local pointer empty. Without a clip the
    // state keeps its default of looping.
    if (clip) s.loop = clip->wrapMode != WrapMode::Once;
    s.clip = std::move(clip);
    layers.front().states.push_back(std::move(s));
    return layers.front().states.back();
}

// Names are stored as given and not checked against the states. Pass an empty `from` for any
// state: the "Any" spellings are translated only in FromJson.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
    if (layers.empty()) AddLayer("Base Layer");
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    layers.front().transitions.push_back(std::move(t));
    return layers.front().transitions.back();
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& baseDir,
                                                                 const std::string& source) {
    // Logs the reason under the source's name and gives the null result, so each check can reject
    // in a single return.
    auto fail = [&](const std::string& why) {
        Log::Errorf("AnimatorController", "{}: {}", source, why);
        return std::shared_ptr<AnimatorController>();
    };
    if (!j.is_object()) return fail("not an object");
    auto c = std::make_shared<AnimatorController>();
    c->name = Str(j, "name");
    if (auto it = j.find("parameters"); it != j.end() && it->is_array()) {
        for (const auto& p : *it) {
            if (!p.is_object()) return fail("a parameter is not an object");
            // A missing type means Float, but a misspelt one is an error.
            auto type = ParamType(Str(p, "type", "Float"));
            if (!type) return fail("unknown parameter type \"" + Str(p, "type") + "\"");
            AnimatorControllerParameter param;
            param.name = Str(p, "name");
            param.type = *type;
            // One "default" key feeds all three fields by its JSON type: 2.7 gives float 2.7, int
            // 2 and bool false, while true gives 0, 0 and true.
            param.defaultFloat = Num(p, "default", 0.0f);
            param.defaultInt = static_cast<int>(Num(p, "default", 0.0f));
            param.defaultBool = Bool(p, "default", false);
            c->parameters.push_back(std::move(param));
        }
    }
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) return fail("needs at least one layer");
    for (const auto& l : *layers) {
        if (!l.is_object()) return fail("a layer is not an object");
        AnimatorControllerLayer layer;
        layer.name = Str(l, "name", "Base Layer");
        // The layer is appended only at the end of the loop body, so the list is still empty for
        // the first one: it defaults to full weight, later ones to 0.
        layer.defaultWeight = Num(l, "weight", c->layers.empty() ? 1.0f : 0.0f);
        layer.ikPass = Bool(l, "ikPass", false);
        std::string blending = Str(l, "blendingMode", "Override");
        if (blending == "Additive") layer.blendingMode = AnimatorLayerBlendingMode::Additive;
        else if (blending != "Override") return fail("unknown blending mode \"" + blending + "\"");
        layer.defaultState = Str(l, "defaultState");
        if (auto st = l.find("states"); st != l.end() && st->is_array()) {
            for (const auto& s : *st) {
                if (!s.is_object()) return fail("a state is not an object");
                AnimatorState state;
                state.name = Str(s, "name");
                state.tag = Str(s, "tag");
                state.speed = Num(s, "speed", 1.0f);
                state.emptyLength = Num(s, "length", 1.0f);
                // Leaving the key out makes a state without a clip. Once it is present it must
                // produce one: null or a number leaves the pointer empty and fails below, just
                // like a clip that does not load.
                if (auto cl = s.find("clip"); cl != s.end()) {
                    if (cl->is_object()) state.clip = AnimationClip::FromJson(*cl, source + ":" + state.name);
                    else if (cl->is_string())
                        state.clip = AnimationClip::LoadFile(baseDir.empty() ? cl->get<std::string>()
                                                                             : baseDir + "/" + cl->get<std::string>());
                    if (!state.clip) return fail("state \"" + state.name + "\" has a bad clip");
                }
                // Needs the clip loaded above, since its wrap mode supplies the default; an
                // explicit "loop" wins over it.
                state.loop = Bool(s, "loop", state.clip ? state.clip->wrapMode != WrapMode::Once : true);
                layer.states.push_back(std::move(state));
            }
        }
        if (auto tr = l.find("transitions"); tr != l.end() && tr->is_array()) {
            for (const auto& t : *tr) {
                if (!t.is_object()) return fail("a transition is not an object");
                AnimatorTransition tran;
                tran.from = Str(t, "from");
                // Both spellings become the empty name that stands for any state, so a state
                // actually called "Any" cannot be named as a source here.
                if (tran.from == "Any" || tran.from == "Any State") tran.from.clear();
                tran.to = Str(t, "to");
                tran.hasExitTime = Bool(t, "hasExitTime", false);
                tran.exitTime = Num(t, "exitTime", 1.0f);
                tran.duration = Num(t, "duration", 0.0f);
                tran.hasFixedDuration = Bool(t, "hasFixedDuration", true);
                tran.offset = Num(t, "offset", 0.0f);
                tran.canTransitionToSelf = Bool(t, "canTransitionToSelf", false);
                if (tran.duration < 0.0f) return fail("transition to \"" + tran.to + "\" has a negative duration");
                if (auto cs = t.find("conditions"); cs != t.end() && cs->is_array()) {
                    for (const auto& cond : *cs) {
                        if (!cond.is_object()) return fail("a condition is not an object");
                        auto mode = CondMode(Str(cond, "mode", "If"));
                        if (!mode) return fail("unknown condition mode \"" + Str(cond, "mode") + "\"");
                        // Filled by position, so this depends on mode, parameter and threshold
                        // staying the first three fields of AnimatorCondition, in that order.
                        tran.conditions.push_back({*mode, Str(cond, "parameter"), Num(cond, "threshold", 0.0f)});
                    }
                }
                layer.transitions.push_back(std::move(tran));
            }
        }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path) {
    // Binary mode avoids newline translation, so the size checked below is that of the file's
    // bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Errorf("AnimatorController", "cannot open {}", path);
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (ss.str().size() > kMaxControllerBytes) {
        Log::Errorf("AnimatorController", "{}: file too large", path);
        return nullptr;
    }
    // The last argument turns parse exceptions off; bad input comes back as a discarded value,
    // tested next.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        Log::Errorf("AnimatorController", "{}: not valid JSON", path);
        return nullptr;
    }
    // "anim/hero.json" gives the base directory "anim". A bare "hero.json" gives an empty one, and
    // FromJson then uses clip paths unchanged.
    auto slash = path.find_last_of('/');
    return FromJson(j, slash == std::string::npos ? "" : path.substr(0, slash), path);
}

}  // namespace eng
