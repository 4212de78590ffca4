// Linking track pieces end to start, editor snapping and unlinking.
#include <algorithm>

#include "tracks/TrackPiece.h"

using eng::Vector3;

// Joins pieces node 1 to node 0 and keeps both sides of each link in agreement. Snap sorts the
// shared registry by gap to find a candidate for each end, moves the piece with SnapToPiece if a
// gap is small enough, and records the outcome through SetNeighbor. Each link exists twice, as a
// reference in Neighbors and as an ID in Data, on both pieces. Changing one requires a Rebuild of
// the pieces involved, because end knots and segment counts depend on it.
Vector3 TrackPiece::GetSnapVector(const TrackPiece* other, bool start) const {
    if (!other) return Vector3(0.0f);
    Vector3 v = start ? other->GetWorldNode(1) - GetWorldNode(0) : other->GetWorldNode(0) - GetWorldNode(1);
    // Depth is ignored when measuring gaps, although SnapToPiece does adopt the target's z.
    v.z = 0.0f;
    return v;
}

void TrackPiece::SnapToPiece(const TrackPiece& other, bool start) {
    Vector3 target = other.GetWorldNode(start ? 1 : 0);
    // MultiplyVector rotates and scales the node without translating it, giving its offset from
    // the origin. A node at (10, 0, 0) on a piece turned 90 degrees about z gives (0, 10, 0), so a
    // target of (50, 20, 0) puts the piece at (50, 10, 0).
    Vector3 d = eng::Mat::MultiplyVector(transform()->localToWorldMatrix(), Nodes[start ? 0 : 1]);
    transform()->SetPosition(target - d);
}

// Passing null unlinks that end, and an unchanged link costs no rebuild. The end of other being
// linked must be free or already joined to this piece, because any different partner there is not
// informed; Snap chooses its candidates accordingly.
void TrackPiece::SetNeighbor(TrackPiece* other, bool start) {
    int i = start ? 0 : 1, j = 1 - i;
    if (Neighbors[static_cast<size_t>(i)].Get() == other) return;
    if (TrackPiece* old = Neighbors[static_cast<size_t>(i)].Get()) {
        old->Neighbors[static_cast<size_t>(j)] = nullptr;
        old->Data.SetNeighbor(j, "");
        old->Rebuild();
    }
    Neighbors[static_cast<size_t>(i)] = eng::Ref<TrackPiece>(other);
    Data.SetNeighbor(i, other ? other->Data.ID : std::string());
    Rebuild();
    if (other) {
        other->Neighbors[static_cast<size_t>(j)] = eng::Ref<TrackPiece>(this);
        other->Data.SetNeighbor(j, Data.ID);
        other->Rebuild();
    }
}

namespace {
// Compared with squared lengths, so it stands for a gap of about 0.00001.
constexpr float kZero = 9.99999944e-11f;
float Sq(const Vector3& v) { return eng::Vec::SqrMagnitude(v); }

// Orders the registry by the squared gap to each piece. The values themselves are compared, which
// is a strict weak ordering (truncated differences are not, and would leave std::sort undefined).
void SortByGap(std::vector<TrackPiece*>& pieces, const TrackPiece& self, bool start) {
    std::vector<std::pair<float, TrackPiece*>> keyed;
    keyed.reserve(pieces.size());
    for (TrackPiece* q : pieces) keyed.emplace_back(Sq(self.GetSnapVector(q, start)), q);
    // Equal gaps keep their registry order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) pieces[i] = keyed[i].second;
}
}  // namespace

void TrackPiece::Snap() {
    auto& pieces = Pieces();
    // The dragged piece never links to itself.
    SortByGap(pieces, *this, true);
    TrackPiece* P = nullptr;
    for (TrackPiece* q : pieces)
        if (q != this && (!q->Neighbors[1] || q->Neighbors[1].Get() == this)) {
            P = q;
            break;
        }
    // Reorders the registry again; P is a copied pointer and stays valid.
    SortByGap(pieces, *this, false);
    TrackPiece* N = nullptr;
    for (TrackPiece* q : pieces)
        if (q != this && (!q->Neighbors[0] || q->Neighbors[0].Get() == this)) {
            N = q;
            break;
        }
    // A missing candidate yields a zero vector, so a nonzero a or b also proves that P or N can be
    // dereferenced below.
    Vector3 a = GetSnapVector(P, true), b = GetSnapVector(N, false);
    const float s = SnapDistance * SnapDistance;
    bool aZero = Sq(a) < kZero, bZero = Sq(b) < kZero;
    // When both vectors differ by less than 0.1, a single move closes both ends.
    if (Sq(a - b) < 0.01f) {
        if (!aZero && Sq(a) < s) {
            SnapToPiece(*P, true);
            SetNeighbor(P, true);
            SetNeighbor(N, false);
        } else {
            SetNeighbor(nullptr, true);
            SetNeighbor(nullptr, false);
        }
    } else if (!aZero && Sq(a) < Sq(b)) {
        if (Sq(a) < s) {
            SnapToPiece(*P, true);
            SetNeighbor(P, true);
            SetNeighbor(nullptr, false);
        } else {
            SetNeighbor(nullptr, true);
        }
    } else {
        if (!bZero && Sq(b) < s) {
            SnapToPiece(*N, false);
            SetNeighbor(N, false);
            SetNeighbor(nullptr, true);
        } else {
            // Only the end link is dropped here; a link at the start is kept.
            SetNeighbor(nullptr, false);
        }
    }
}

void TrackPiece::Disconnect() {
    for (int i = 0; i < 2; ++i) {
        TrackPiece* n = Neighbors[static_cast<size_t>(i)].Get();
        if (!n) continue;
        int j = 1 - i;
        n->Data.SetNeighbor(j, "");
        // Cleared before the neighbour rebuilds, so that it closes its end with a None cap.
        n->Neighbors[static_cast<size_t>(j)] = nullptr;
        n->Rebuild();
        Data.SetNeighbor(i, "");
        Neighbors[static_cast<size_t>(i)] = nullptr;
    }
    Rebuild();
}
