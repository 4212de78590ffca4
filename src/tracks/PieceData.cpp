/*
 * Gives each constructed placement record a fresh ID and guards access to its list of neighbours.
 */
#include "tracks/PieceData.h"

#include "engine/data/Guid.h"

PieceData::PieceData(std::string source, const eng::Vector3& position, const eng::Quaternion& rotation,
                     const eng::Vector3& scale)
    : ID(eng::Guid::New().ToString()), Source(std::move(source)), Position(position), Rotation(rotation), Scale(scale) {}

// Returns a reference, so a bad index needs the static empty string, which outlives the call.
const std::string& PieceData::Neighbor(int i) const {
    static const std::string none;
    if (i < 0 || static_cast<size_t>(i) >= Neighbors.size()) return none;
    return Neighbors[static_cast<size_t>(i)];
}

void PieceData::SetNeighbor(int i, std::string id) {
    // Indexes other than 0 and 1 are ignored, so the list never grows past two here.
    if (i < 0 || i > 1) return;
    if (Neighbors.size() < 2) Neighbors.resize(2);
    Neighbors[static_cast<size_t>(i)] = std::move(id);
}
