#pragma once
// One row of the level editor's piece list: a template with its icon, name and allowance.

#include <memory>
#include <string>

#include "tracks/Piece.h"

struct TrackPieceViewData {
    std::string id;
    std::shared_ptr<eng::Sprite> icon;
    std::string name;
    int maxAmount = -1;  // -1: unlimited
    Piece* pieceRef = nullptr;

    TrackPieceViewData(Piece* piece, int max)
        : id(piece && piece->gameObject() ? piece->gameObject()->name() : std::string()),
          icon(piece ? piece->Icon : nullptr), name(piece ? piece->UIName : std::string()), maxAmount(max),
          pieceRef(piece) {}
};
