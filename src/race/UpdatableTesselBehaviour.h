#pragma once
// A track component stepped once per frame by the scene's UpdatableManager instead of the engine.

#include "engine/core/Component.h"

class UpdatableTesselBehaviour : public eng::Component {
public:
    // Derived classes that extend it call it first.
    void OnEnable() override;
    void OnDisable() final;
    virtual void OnUpdate(float deltaTime) = 0;

protected:
    // Just before the disable handler unregisters the component (a sleeper settles its account).
    virtual void BeforeUnregister() {}
};
