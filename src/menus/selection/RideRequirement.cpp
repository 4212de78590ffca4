/*
 * Reads and replaces the sprite of one ride image, working on the image itself and keeping no
 * copy; an unset image gives null and ignores a new sprite.
 */
#include "menus/selection/RideRequirement.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

std::shared_ptr<eng::Sprite> RideRequirement::Sprite() const {
    eng::Image* i = rideImageGraphic.Get();
    return i ? i->sprite() : nullptr;
}

void RideRequirement::SetSprite(std::shared_ptr<eng::Sprite> sprite) {
    if (eng::Image* i = rideImageGraphic.Get()) i->SetSprite(std::move(sprite));
}

ENG_REFLECT {
    eng::Reflect<RideRequirement>("RideRequirement")
        .Field("rideImageGraphic", &RideRequirement::rideImageGraphic)
        .Field("Identifier", &RideRequirement::Identifier);
}
