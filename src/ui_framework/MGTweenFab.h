#pragma once
// A reusable template of tweeners, instantiated under the object it animates and played as one.

#include <vector>

#include "engine/core/Component.h"
#include "ui_framework/AnimationOrTween.h"

namespace MGGUI {

class UITweener;
class MGEffectsGroup;

enum class TweenAction : int {
    None = 0,
    Play = 1,
    Stop = 2,
    ResetToBeginning = 3,
    SetStartToCurrentValue = 4,
    SetEndToCurrentValue = 5,
};

class MGTweenFab : public eng::Component {
public:
    struct TweenObject {
        UITweener* tween = nullptr;
        bool isPlaying = false;
        bool isFinished = false;
        TweenObject() = default;
        // Gives the tweener a finish event and subscribes a handler that logs "OnTweenFinished".
        explicit TweenObject(UITweener* t);
    };

    std::vector<TweenObject> tweeners;
    bool resetOnDisable = true;
    bool resetOnInit = true;
    bool sampleOnReset = true;
    MGEffectsGroup* owner = nullptr;
    AnimationOrTween::Direction playDirection = AnimationOrTween::Direction::Forward;
    int playingTweensCounter = 0;

    void PlayInternal(TweenAction tweenAction, bool forward);
    bool IsFinished() const;
    // Whether any of its tweeners is still playing.
    bool IsRunning() const;
    void ResetTween();
    void Init(MGEffectsGroup* newOwner, AnimationOrTween::Direction direction);
    void OnFinished(UITweener* tweener);

    void OnDisable() override;

    static constexpr const char* kFinishKey = "MGTweenFab.OnFinished";
};

}  // namespace MGGUI
