#pragma once
// A typed attachment point carried by track pieces, to which other pieces snap in the editor.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

enum class FixtureType { None = 0, Support = 1, Ornament = 2, Pickup = 3, TrackEnd = 4 };

class Fixture : public eng::Component {
public:
    static constexpr float snapDistance = 1.0f;
    // Every enabled fixture, in the order they were enabled.
    static std::vector<Fixture*>& Fixtures();

    FixtureType Type = FixtureType::None;
    // Made on a track piece only while the level editor runs.
    bool InEditorOnly = false;

    // The nearest enabled fixture of the kind strictly closer than snapDistance, or null.
    static Fixture* GetNearestFixture(const eng::Vector3& worldPos, FixtureType type);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
