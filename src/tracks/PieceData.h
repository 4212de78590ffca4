#pragma once
// The placement record of one piece of a track, as a track file stores it.

#include <string>
#include <vector>

#include "engine/core/Math.h"

struct PieceData {
    // Empty for a default record; a constructed one gets a new GUID text.
    std::string ID;
    // Ids of the previous (0) and next (1) piece; empty or absent: none.
    std::vector<std::string> Neighbors = std::vector<std::string>(2);
    std::string Source;
    eng::Vector3 Position{0.0f};
    eng::Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    eng::Vector3 Scale{1.0f};

    PieceData() = default;
    PieceData(std::string source, const eng::Vector3& position, const eng::Quaternion& rotation,
              const eng::Vector3& scale);

    bool IsStart() const { return Source == "Start" || Source == "Circle"; }
    bool IsCheckpoint() const { return Source == "CheckPoint" || Source == "CheckPoint_10m"; }

    // Neighbours[i], or "" when the list is shorter (a version 0 file may hold any count).
    const std::string& Neighbor(int i) const;
    // Sets Neighbours[i], growing the list to two entries when needed.
    void SetNeighbor(int i, std::string id);
};
