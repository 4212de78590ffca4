#pragma once
// A track: a world number and the placed pieces, read from the app's resources or the local folder
// "Tracks/" in either file version and written in version 1.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "tracks/PieceData.h"

enum class TrackFileLocation { InternalFolder = 0, LocalFolder = 1 };

class Track {
public:
    static constexpr const char* resourceSubPath = "Track Data/Tracks/";
    static constexpr const char* fileSubPath = "Tracks/";
    static constexpr const char* fileExtension = ".json";
    // Track texts are outside data: larger texts or more blocks are refused.
    static constexpr size_t kMaxTextBytes = 1u << 20;
    static constexpr size_t kMaxBlocks = 1000;

    int WorldIndex = 1;
    eng::Vector3 Offset{0.0f};
    eng::Vector3 Orientation{0.0f};
    std::vector<PieceData> Blocks;

    static std::optional<std::string> LoadJson(const std::string& fileName, TrackFileLocation location);
    // Loads, parses on a worker and calls back on the main thread with the track or none.
    static eng::Routine LoadASyncRoutine(std::string fileName, TrackFileLocation location,
                                         std::function<void(std::optional<Track>)> callback);
    // A text of either version; none for anything unreadable.
    static std::optional<Track> InternalLoadTrack(const std::string& json);
    // The version 1 text of this track.
    std::string ToJson() const;
    void SaveAs(const std::string& fileName) const;
    static void SaveJson(const std::string& fileName, const std::string& json);
    static bool RenameFile(const std::string& oldName, const std::string& newName);
    static std::vector<std::string> GetAllLocalTrackNames();
    static int GetWorldIndexForLocalTrack(const std::string& trackName);

    // A piece source that can only name a template file: no folders, no "..".
    static bool IsPlainPieceName(const std::string& source);
    // Worlds are counted 1 to 3; anything else reads as world 1.
    static int SanitizeWorld(int world);
};
