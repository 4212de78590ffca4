#pragma once
// The JSON forms of a track file: the version probe, version 0 (read only, full 3D placements) and
// version 1 (the form written, placements on the build plane), with their converters.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/JsonRecord.h"

class Track;

struct JsonTrackVersion {
    int trackVersion = 0;
};
SP_JSON_FIELDS(JsonTrackVersion, trackVersion)

// The world of a track file of either version.
struct JsonTrackWorld {
    int World = 0;
};
SP_JSON_FIELDS(JsonTrackWorld, World)

struct JsonTrack {
    struct B {
        int ID = 0;
        std::optional<std::vector<int>> N;
        std::string Source;
        eng::Vector3 P{0.0f};
        eng::Quaternion R{1.0f, 0.0f, 0.0f, 0.0f};
        eng::Vector3 S{1.0f};
        SP_JSON_MEMBER_FIELDS(B, ID, N, Source, P, R, S)
    };
    int trackVersion = 0;
    int World = 0;
    eng::Vector3 Offset{0.0f};
    eng::Vector3 Orientation{0.0f};
    std::optional<std::vector<B>> Blocks;
};
SP_JSON_FIELDS(JsonTrack, trackVersion, World, Offset, Orientation, Blocks)

struct JsonTrackNew {
    struct B {
        int ID = 0;
        std::optional<std::vector<int>> N;
        std::string Source;
        eng::Vector2 P{0.0f};
        float R = 0.0f;
        SP_JSON_MEMBER_FIELDS(B, ID, N, Source, P, R)
    };
    int trackVersion = 1;
    int World = 0;
    eng::Vector3 Offset{0.0f};
    eng::Vector3 Orientation{0.0f};
    std::optional<std::vector<B>> Blocks;
};
SP_JSON_FIELDS(JsonTrackNew, trackVersion, World, Offset, Orientation, Blocks)

// Version 0 to memory.
class TrackConverter {
public:
    static inline std::map<std::string, int> existingReplacements;
    static inline int pieceCounter = 0;
    static std::optional<Track> JsonTrackToTrack(const JsonTrack& json);
    static int ConvertIdToInt(const std::string& neighbor);
    static std::string ConvertIntToId(int value);
};

// Version 1 to memory and back.
class TrackConverterNew {
public:
    static inline std::map<std::string, int> existingReplacements;
    static inline int pieceCounter = 0;
    static std::optional<Track> JsonTrackToTrack(const JsonTrackNew& json);
    static JsonTrackNew TrackToJsonTrack(const Track& track);
    static int ConvertIdToInt(const std::string& neighbor);
    static std::string ConvertIntToId(int value);
};
