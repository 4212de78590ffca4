#pragma once
// The rider as its seated character sees it; the race's rider (Player) and the daily challenge's
// ghost implement it.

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
