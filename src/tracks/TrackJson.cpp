/*
 * Turns either JSON version of a track into a Track and writes a Track back as version 1. Both
 * readers share ToTrack and add only a lambda for their own placement fields. In JSON, blocks and
 * links are ints with -1 for no neighbor; in memory they are strings, empty for none.
 */
#include "tracks/TrackJson.h"

#include "tracks/Track.h"

namespace {
// Numbers ids in the order they are first met: "a", "b", "a" gives 0, 1, 0, and an empty id gives
// -1 without using up a number.
template <typename State>
int IdToInt(const std::string& neighbor, State& replacements, int& counter) {
    if (neighbor.empty()) return -1;
    auto it = replacements.find(neighbor);
    if (it != replacements.end()) return it->second;
    int v = counter++;
    replacements.emplace(neighbor, v);
    return v;
}

std::string IntToId(int value) { return value == -1 ? std::string() : std::to_string(value); }

// One block without a neighbor list rejects the whole track, as does a file without blocks.
template <typename Json, typename Block, typename Convert>
std::optional<Track> ToTrack(const Json& json, Convert&& convertBlock) {
    if (!json.Blocks) return std::nullopt;
    // Checked before the reserve, so an oversized list allocates no pieces.
    if (json.Blocks->size() > Track::kMaxBlocks) return std::nullopt;
    Track t;
    t.WorldIndex = Track::SanitizeWorld(json.World);
    t.Offset = json.Offset;
    t.Orientation = json.Orientation;
    t.Blocks.reserve(json.Blocks->size());
    for (const Block& b : *json.Blocks) {
        if (!b.N) return std::nullopt;
        PieceData d;
        d.ID = IntToId(b.ID);
        d.Neighbors.clear();
        for (int n : *b.N) d.Neighbors.push_back(IntToId(n));
        d.Source = b.Source;
        convertBlock(b, d);
        t.Blocks.push_back(std::move(d));
    }
    return t;
}
}  // namespace

int TrackConverter::ConvertIdToInt(const std::string& neighbor) { return IdToInt(neighbor, existingReplacements, pieceCounter); }
std::string TrackConverter::ConvertIntToId(int value) { return IntToId(value); }
int TrackConverterNew::ConvertIdToInt(const std::string& neighbor) {
    return IdToInt(neighbor, existingReplacements, pieceCounter);
}
std::string TrackConverterNew::ConvertIntToId(int value) { return IntToId(value); }

std::optional<Track> TrackConverter::JsonTrackToTrack(const JsonTrack& json) {
    return ToTrack<JsonTrack, JsonTrack::B>(json, [](const JsonTrack::B& b, PieceData& d) {
        d.Position = b.P;
        d.Rotation = b.R;
        d.Scale = b.S;
    });
}

std::optional<Track> TrackConverterNew::JsonTrackToTrack(const JsonTrackNew& json) {
    return ToTrack<JsonTrackNew, JsonTrackNew::B>(json, [](const JsonTrackNew::B& b, PieceData& d) {
        d.Position = eng::Vector3(b.P.x, b.P.y, 0.0f);
        d.Rotation = eng::Quat::Euler(0.0f, 0.0f, b.R);
        d.Scale = eng::Vector3(1.0f);
    });
}

// The shared id map and counter start afresh for each track. Blocks "7" (neighbors "" and "9") and
// "9" become 0 with [-1, 1] and 1. Depth, scale and tilt off the build plane are not written.
JsonTrackNew TrackConverterNew::TrackToJsonTrack(const Track& track) {
    existingReplacements.clear();
    pieceCounter = 0;
    JsonTrackNew j;
    j.trackVersion = 1;
    j.World = track.WorldIndex == 0 ? 1 : track.WorldIndex;
    j.Offset = track.Offset;
    j.Orientation = track.Orientation;
    j.Blocks.emplace();
    for (const PieceData& d : track.Blocks) {
        JsonTrackNew::B b;
        b.ID = ConvertIdToInt(d.ID);
        b.N.emplace();
        for (const std::string& n : d.Neighbors) b.N->push_back(ConvertIdToInt(n));
        b.Source = d.Source;
        b.P = eng::Vector2(d.Position.x, d.Position.y);
        b.R = eng::Quat::EulerAngles(d.Rotation).z;
        j.Blocks->push_back(std::move(b));
    }
    return j;
}
