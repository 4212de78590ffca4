#pragma once
// One track of a level to load: its name and place, the loaded track, and the spawned pieces
// counted per template.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "tracks/Track.h"

class Piece;

class TrackLoadData {
public:
    std::string levelName;
    TrackFileLocation trackFileLocation = TrackFileLocation::InternalFolder;
    std::optional<Track> trackData;
    std::vector<eng::Ref<Piece>> buildingBlocks;
    std::map<std::string, int> buildingBlockCounter;
    int totalBlockCounter = 0;

    TrackLoadData() = default;
    TrackLoadData(std::string name, TrackFileLocation location) : levelName(std::move(name)), trackFileLocation(location) {}

    void AddPiece(Piece* piece);
    void RemovePiece(Piece* piece);
};
