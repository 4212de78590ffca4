/*
 * Keeps the piece list, the count per template and the total in step as pieces come and go.
 */
#include "tracks/TrackLoadData.h"

#include <algorithm>

#include "tracks/Piece.h"

void TrackLoadData::AddPiece(Piece* piece) {
    if (!piece) return;
    buildingBlocks.emplace_back(piece);
    buildingBlockCounter[piece->Data.Source] += 1;
    ++totalBlockCounter;
}

void TrackLoadData::RemovePiece(Piece* piece) {
    auto it = std::find_if(buildingBlocks.begin(), buildingBlocks.end(), [&](const eng::Ref<Piece>& p) { return p.Get() == piece; });
    if (!piece || it == buildingBlocks.end()) return;
    buildingBlocks.erase(it);
    auto c = buildingBlockCounter.find(piece->Data.Source);
    if (c != buildingBlockCounter.end()) {
        // The last piece of a template takes its entry with it, so no zero counts stay behind.
        if (c->second <= 1) buildingBlockCounter.erase(c);
        else --c->second;
    }
    --totalBlockCounter;
}
