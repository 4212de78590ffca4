#pragma once
// An animator's state machine asset: parameters, layers, states with clips, and transitions.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace eng {

// Numbers as the platform gives them.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
enum class AnimatorLayerBlendingMode { Override = 0, Additive = 1 };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    // Animator::StringToHash(parameter), worked out again only when the name changed.
    int parameterHash() const;
    mutable std::string hashedName_{};
    mutable int hash_ = 0;
    mutable bool hashed_ = false;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Normalized time of the source state. Below 1 on a looping state it is reached again every loop.
    float exitTime = 1.0f;
    // The blend: seconds, or a share of the source state's length without a fixed duration. 0 switches at once.
    float duration = 0.0f;
    bool hasFixedDuration = true;
    float offset = 0.0f;  // normalized time at which the target starts
    // Any-state transitions only: whether one may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;
    // Loops unless the clip plays once; a state without a clip lasts `length` seconds.
    bool loop = true;
    float emptyLength = 1.0f;
    float length() const { return clip ? clip->length() : emptyLength; }
};

struct AnimatorControllerLayer {
    std::string name = "Base Layer";
    float defaultWeight = 1.0f;
    // Override replaces the layers below by the layer's weight; Additive adds the difference of its
    // clips from their first frame.
    AnimatorLayerBlendingMode blendingMode = AnimatorLayerBlendingMode::Override;
    bool ikPass = false;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    AnimatorControllerLayer& AddLayer(std::string layerName);
    void AddParameter(std::string paramName, AnimatorControllerParameterType type);
    // Adds to layer 0 (made on demand).
    AnimatorState& AddState(std::string stateName, std::shared_ptr<AnimationClip> clip = nullptr);
    AnimatorTransition& AddTransition(std::string from, std::string to);

    // {"name", "parameters": [{"name","type": "Float|Int|Bool|Trigger","default"}],
    //  "layers": [{"name","weight","blendingMode": "Override|Additive","ikPass","defaultState",
    //              "states": [{"name","tag","clip": <clip object or file path>,"speed","loop","length"}],
    //              "transitions": [{"from","to","hasExitTime","exitTime","duration","hasFixedDuration",
    //                               "offset","canTransitionToSelf",
    //                               "conditions": [{"parameter","mode": "If|IfNot|Greater|Less|Equals|NotEqual",
    //                                               "threshold"}]}]}]}
    // Clip paths are relative to `baseDir`. Null (logged) on malformed input.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& baseDir = "",
                                                        const std::string& source = "controller");
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& path);
};

}  // namespace eng
