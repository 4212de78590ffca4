#pragma once
// Base of every placed building block of a track: its editor settings, the app-wide registry of
// placed pieces, the editor's selection, the pivot, clamping into the build area and fixture snapping.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/ui/Sprite.h"
#include "tracks/Fixture.h"
#include "tracks/PieceData.h"
#include "tracks/TrackComponentLinks.h"

class TrackContainer;

class Piece : public eng::Component {
public:
    Piece();

    // The piece selected in the level editor; setting it shows or hides the editor's handles.
    static Piece* Selected();
    static void SetSelected(Piece* piece);
    // Every enabled piece, in the order they were enabled (app-wide; the scene owns the pieces).
    static std::vector<Piece*>& Blocks();

    std::string UIName;
    eng::Ref<eng::Transform> _pivot;
    bool rotatable = true;
    FixtureType fixtureType = FixtureType::None;
    bool fixtureRotation = true;
    std::shared_ptr<eng::Sprite> Icon;
    std::vector<InterfaceRef<IResettable>> ResettableComponents;
    bool AvailableInEditor = false;
    bool Persistent = false;
    eng::Ref<TrackContainer> trackContainer;
    PieceData Data;

    eng::Vector3 LocalPivotPosition() const;
    eng::Vector3 PivotPosition() const;
    bool IntersectsRay(const eng::Ray& ray) const;
    static void DeleteSelected();
    // After an editor move: keeps the pivot inside the build area, then snaps.
    void PostTransform();
    void UpdateTransformData();

    virtual void Rebuild() {}
    virtual void Disconnect() {}
    virtual void Snap();
    virtual void ResetInstance() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
