#pragma once
// The marker on the selection screen's start face: the selected character's or ride's icon with a
// thumbs-up or thumbs-down for whether its stats reach the level's recommendation.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "menus/selection/SelectionTypes.h"

namespace eng {
class Image;
}

class SelectionRecommendedDisplay : public eng::Component {
public:
    eng::Ref<eng::Image> selectedImage;
    eng::Ref<eng::SceneObject> objectThumbsUp, objectThumbsDown;

    void UpdateDisplay(SelectionType selectionType, LevelSelectionType levelType, const std::string& identifier,
                       bool forced, bool disableThumbs);
    // Whether the last update found the item recommended.
    bool lastRecommended() const { return recommended_; }

private:
    bool recommended_ = false;
    // The icon last asked for; shared with the loads in flight, so a late one is dropped.
    std::shared_ptr<std::string> pendingIcon_ = std::make_shared<std::string>();
};
