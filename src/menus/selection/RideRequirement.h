#pragma once
// A ride picture with its ride identifier; a plain holder for scenes.

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng

class RideRequirement : public eng::Component {
public:
    eng::Ref<eng::Image> rideImageGraphic;
    std::string Identifier;

    std::shared_ptr<eng::Sprite> Sprite() const;
    void SetSprite(std::shared_ptr<eng::Sprite> sprite);
};
