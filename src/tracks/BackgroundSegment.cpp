/*
 * Works out which repeat of a tile each copy should show, and places the copy there. A tile's
 * length is the distance between its two end markers, and the origin marker shifts the whole row.
 */
#include "tracks/BackgroundSegment.h"

#include <cmath>

#include "engine/core/Reflection.h"

namespace {
// An unset marker counts as the zero point.
eng::Vector3 Local(const eng::Ref<eng::Transform>& t) { return t ? t->localPosition() : eng::Vector3(0.0f); }
}  // namespace

float BackgroundSegment::GroundCoord() const { return Local(Start).y - Local(TrackSpaceOrigin).y; }

int BackgroundSegment::TileFor(const eng::Vector3& c, int n, int i) const {
    float L = Local(End).x - Local(Start).x;
    // Markers with no distance along x would divide by zero below, so the copy stays on tile 0.
    if (n <= 0 || !(std::fabs(L) > 0.0f)) return 0;
    eng::Vector3 r = c - (Local(Start) - Local(TrackSpaceOrigin));
    float fn = static_cast<float>(n), fi = static_cast<float>(i);
    // Rounds to the nearest tile number that this copy may take. With n = 3, L = 10 and r.x = 42,
    // r.x / L - 0.5 is 3.7, and copies 0, 1 and 2 take tiles 3, 5 and 4, so they surround the
    // camera without overlapping.
    float k = fn * std::floor((fi + r.x / L - 0.5f) / fn + 0.5f) - fi;
    if (!std::isfinite(k) || std::fabs(k) > 1e6f) return 0;
    return static_cast<int>(k);
}

void BackgroundSegment::SetPosition(const eng::Vector3& c, int n, int i) { SetPosition(TileFor(c, n, i)); }

void BackgroundSegment::SetPosition(int k) {
    // The step is the full vector from Start to End, so a tile whose ends differ in height climbs
    // with each repeat.
    eng::Vector3 target = static_cast<float>(k) * (Local(End) - Local(Start)) - Local(TrackSpaceOrigin);
    if (transform()->localPosition() != target) transform()->SetLocalPosition(target);
}

ENG_REFLECT {
    eng::Reflect<BackgroundSegment>("BackgroundSegment")
        .Field("Start", &BackgroundSegment::Start)
        .Field("End", &BackgroundSegment::End)
        .Field("TrackSpaceOrigin", &BackgroundSegment::TrackSpaceOrigin);
}
