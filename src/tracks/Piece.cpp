/*
 * Keeps the app-wide list of enabled pieces and the editor's one selected piece, and places a
 * piece after it is moved. PostTransform clamps the pivot into the build area and then lets Snap
 * pull the piece onto a fixture. The pivot is the `_pivot` transform if set, else the midpoint of
 * a track piece's two nodes, else the piece's own position. UpdateTransformData copies the
 * resulting local pose into Data, and neither PostTransform nor Snap calls it.
 */
#include "tracks/Piece.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/mesh/Renderer.h"
#include "tracks/TrackContainer.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackPiece.h"

namespace {
eng::Ref<Piece>& SelectedRef() {
    static eng::Ref<Piece> selected;
    return selected;
}
}  // namespace

Piece::Piece() : Data("", eng::Vector3(0.0f), eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), eng::Vector3(1.0f)) {}

Piece* Piece::Selected() { return SelectedRef().Get(); }

// Null clears the selection and hides the handles. The hook runs before the reference changes, so
// a hook that reads Selected() still sees the previous piece.
void Piece::SetSelected(Piece* piece) {
    TrackHooks::Get().showManipulator(piece != nullptr);
    SelectedRef() = eng::Ref<Piece>(piece);
}

std::vector<Piece*>& Piece::Blocks() {
    static std::vector<Piece*> list;
    return list;
}

void Piece::OnEnable() { Blocks().push_back(this); }

void Piece::OnDisable() { std::erase(Blocks(), this); }

// Finds nothing if OnDisable has already removed the piece, so running both is harmless.
void Piece::OnDestroy() { std::erase(Blocks(), this); }

// Nodes are in the piece's own space, so their midpoint is used as it is; PivotPosition puts the
// same point through the piece's matrix.
eng::Vector3 Piece::LocalPivotPosition() const {
    if (_pivot) return _pivot->localPosition();
    if (auto* t = dynamic_cast<const TrackPiece*>(this)) return (t->Nodes[0] + t->Nodes[1]) / 2.0f;
    return transform()->localPosition();
}

eng::Vector3 Piece::PivotPosition() const {
    if (_pivot) return _pivot->position();
    if (auto* t = dynamic_cast<const TrackPiece*>(this))
        return eng::Mat::MultiplyPoint3x4(transform()->localToWorldMatrix(), (t->Nodes[0] + t->Nodes[1]) / 2.0f);
    return transform()->position();
}

// Tests the renderers' bounding boxes, not their triangles, so a ray can hit a piece without
// touching its mesh.
bool Piece::IntersectsRay(const eng::Ray& ray) const {
    for (eng::Renderer* r : gameObject()->GetComponentsInChildren<eng::Renderer>(false))
        if (r->bounds().IntersectRay(ray)) return true;
    return false;
}

void Piece::DeleteSelected() {
    Piece* s = Selected();
    if (!s) return;
    // Disconnect has to run while the piece still exists, so it comes before Destroy.
    s->Disconnect();
    if (eng::Engine* e = eng::Engine::Get()) e->Destroy(s->gameObject());
    SetSelected(nullptr);
}

void Piece::PostTransform() {
    eng::Vector3 p = PivotPosition();
    eng::Rect R = TrackHooks::Get().levelEditorBounds();
    float cx = eng::Mathf::Clamp(p.x, R.x, R.x + R.width);
    float cy = eng::Mathf::Clamp(p.y, R.y, R.y + R.height);
    // Moves by the pivot's correction, which keeps the offset between pivot and origin. With a
    // right edge at 100, a pivot at 104 and an origin at 102, the piece shifts by -4 to 98. Depth
    // is left alone.
    transform()->SetPosition(transform()->position() + (eng::Vector3(cx, cy, p.z) - PivotPosition()));
    // Snapping comes last, so a fixture's position wins over the clamp.
    Snap();
}

void Piece::Snap() {
    if (fixtureType == FixtureType::None) return;
    // The search starts from the piece's origin, not its pivot, and the origin is what lands on
    // the fixture.
    Fixture* f = Fixture::GetNearestFixture(transform()->position(), fixtureType);
    if (!f) return;
    transform()->SetPosition(f->transform()->position());
    if (fixtureRotation) transform()->SetRotation(f->transform()->rotation());
}

void Piece::UpdateTransformData() {
    Data.Position = transform()->localPosition();
    Data.Rotation = transform()->localRotation();
    Data.Scale = transform()->localScale();
}

ENG_REFLECT {
    eng::Reflect<Piece>("Piece")
        .Field("UIName", &Piece::UIName)
        .Field("_pivot", &Piece::_pivot)
        .Field("rotatable", &Piece::rotatable)
        .Field("fixtureType", &Piece::fixtureType)
        .Field("fixtureRotation", &Piece::fixtureRotation)
        .Field("Icon", &Piece::Icon)
        .Field("ResettableComponents", &Piece::ResettableComponents)
        .Field("AvailableInEditor", &Piece::AvailableInEditor)
        .Field("Persistent", &Piece::Persistent);
}
