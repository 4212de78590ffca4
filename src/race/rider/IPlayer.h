#pragma once
// The rider as its seated character sees it; the race's rider (Player) and the daily challenge's
// ghost implement it.

#include "engine/core/Component.h"

namespace eng {
class Transform;
class Rigidbody;
}  // namespace eng
class SpringDynamics;

class IPlayer {
public:
    virtual ~IPlayer() = default;
    virtual eng::Transform* characterContainer() const = 0;
    virtual eng::Rigidbody* Rigidbody() const = 0;
    virtual ::SpringDynamics* SpringDynamics() const = 0;
    virtual bool IsMenuPlayer() const = 0;
    virtual void SetCollisionBetweenCharacterAndRide(bool enabled) = 0;
};

// A character's rider: a weak handle that reads as null once the rider's component is gone.
class RiderRef {
public:
    RiderRef() = default;
    RiderRef(IPlayer* p) { *this = p; }  // NOLINT: assigned from a rider like a pointer
    RiderRef& operator=(IPlayer* p) {
        component_ = dynamic_cast<eng::Component*>(p);
        player_ = component_ ? p : nullptr;
        return *this;
    }
    // The rider is its component's own other half: kept beside the handle, it is read every step
    // without a cast across the component's deep hierarchy.
    IPlayer* Get() const { return component_.Get() ? player_ : nullptr; }
    IPlayer* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    eng::Ref<eng::Component> component_;
    IPlayer* player_ = nullptr;
};
