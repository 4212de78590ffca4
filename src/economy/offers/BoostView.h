#pragma once
// A small popup of a menu screen that shows and hides itself with effects groups. Its rows describe
// one attribute of a stat: the value now and what the next level adds.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class Text;
}
namespace MGGUI {
class MGEffectsGroup;
}

class BoostView : public eng::Component {
public:
    struct StatUpgradeDescription {
        eng::Ref<eng::SceneObject> container;
        eng::Ref<eng::Text> textTitle, textCurrentValue, textAddedValue;
        // The row shows only with a title.
        void SetTitle(const std::string& newTitle);
        // An added value of exactly 0 leaves its text empty.
        void SetValues(float currentValue, float addedValue);
        static std::string Format(float value);
    };

    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> inEffects, outEffects;

    bool IsShowing() const { return isShowing_; }
    virtual eng::Routine ShowRoutine();
    virtual void Hide();
    // Gone at once, without effects: the owning screen went away.
    void HideImmediate();

protected:
    bool isShowing_ = false;
};
