/*
 * Loads, checks, saves and lists track files. Text comes from the app's resources or the local
 * folder, and InternalLoadTrack turns it into a Track by first reading the version and then
 * parsing the whole text in that version's shape. LoadASyncRoutine does the same work over several
 * frames, with the parsing on a worker thread. Failures come back as an empty optional, so callers
 * must test the result before using it.
 */
#include "tracks/Track.h"

#include "app/IOUtil.h"
#include "app/VLResources.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tracks/TrackJson.h"

namespace {
constexpr const char* kSrc = "Track";
}

bool Track::IsPlainPieceName(const std::string& source) {
    if (source.empty() || source.size() > 128) return false;
    if (source.find('/') != std::string::npos || source.find('\\') != std::string::npos) return false;
    if (source.find("..") != std::string::npos) return false;
    // The unsigned type matters: bytes of 0x80 and above would be negative in a signed char and be
    // refused as control characters.
    for (unsigned char c : source)
        if (c < 0x20) return false;
    return true;
}

int Track::SanitizeWorld(int world) {
    if (world >= 1 && world <= 3) return world;
    // World 0 becomes 1 silently; other values outside the range, such as 7, also log a warning.
    if (world != 0) eng::Log::Warnf(kSrc, "track world {} is not one of 1 to 3; world 1 is used", world);
    return 1;
}

std::optional<std::string> Track::LoadJson(const std::string& fileName, TrackFileLocation location) {
    if (location == TrackFileLocation::LocalFolder) return IOUtil::LoadText(fileName + fileExtension, fileSubPath);
    // The resource name carries no extension, unlike the local file name.
    auto text = VLResources::Load<eng::TextAsset>(ResourceType::IP_SPECIFIC, std::string(resourceSubPath) + fileName);
    if (!text) return std::nullopt;
    return text->text;
}

std::optional<Track> Track::InternalLoadTrack(const std::string& json) {
    if (json.size() > kMaxTextBytes) {
        eng::Log::Errorf(kSrc, "track text of {} bytes is larger than {} bytes and is refused", json.size(),
                         kMaxTextBytes);
        return std::nullopt;
    }
    eng::JsonLimits limits;
    limits.maxBytes = kMaxTextBytes;
    limits.maxDepth = 16;
    std::string error;
    JsonTrackVersion v;
    // This first pass reads only the version, because the two versions need different structures
    // for the full parse.
    if (!eng::Json::FromJson(json, v, &error, limits)) return std::nullopt;
    std::optional<Track> track;
    if (v.trackVersion == 0) {
        JsonTrack j;
        if (!eng::Json::FromJson(json, j, &error, limits)) return std::nullopt;
        track = TrackConverter::JsonTrackToTrack(j);
    } else if (v.trackVersion == 1) {
        JsonTrackNew j;
        if (!eng::Json::FromJson(json, j, &error, limits)) return std::nullopt;
        track = TrackConverterNew::JsonTrackToTrack(j);
    } else {
        eng::Log::Error(kSrc, "Unknown track version used! " + std::to_string(v.trackVersion));
        return std::nullopt;
    }
    // The byte limit does not bound the number of pieces, so the count is checked once the track
    // is converted.
    if (track && track->Blocks.size() > kMaxBlocks) return std::nullopt;
    return track;
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first wait. Each way out of the routine calls the callback
// once, if there is one.
eng::Routine Track::LoadASyncRoutine(std::string fileName, TrackFileLocation location,
                                     std::function<void(std::optional<Track>)> callback) {
    std::optional<std::string> json;
    if (location == TrackFileLocation::InternalFolder) {
        auto request = VLResources::LoadAsync<eng::TextAsset>(ResourceType::IP_SPECIFIC,
                                                              std::string(resourceSubPath) + fileName);
        while (!request.isDone()) co_await eng::NextFrame{};
        auto asset = request.asset();
        if (!asset) {
            eng::Log::Error(kSrc, "Failed to load track resource!");
            if (callback) callback(std::nullopt);
            co_return;
        }
        json = asset->text;
    } else {
        // The flag and the text are shared with the loader's callback, so it can still write to
        // them even if this routine is gone by then.
        auto delivered = std::make_shared<bool>(false);
        auto text = std::make_shared<std::optional<std::string>>();
        IOUtil* io = IOUtil::Instance();
        if (io) {
            io->LoadTextAsync(fileName + fileExtension, fileSubPath, [delivered, text](std::optional<std::string> t) {
                *text = std::move(t);
                *delivered = true;
            });
        } else {
            *delivered = true;
        }
        while (!*delivered) co_await eng::NextFrame{};
        // Without an IOUtil instance the text is still empty here, and the next check reports it
        // as a failed load.
        json = std::move(*text);
    }
    if (!json || json->empty()) {
        if (callback) callback(std::nullopt);
        co_return;
    }
    auto parsed = std::make_shared<std::optional<Track>>();
    auto source = std::make_shared<std::string>(std::move(*json));
    // From here to ToMain the code runs on a worker, so only the text and the result are touched.
    // The callback must stay below the switch back.
    co_await eng::ToWorker{};
    *parsed = InternalLoadTrack(*source);
    co_await eng::ToMain{};
    if (callback) callback(std::move(*parsed));
}

std::string Track::ToJson() const { return eng::Json::ToJson(TrackConverterNew::TrackToJsonTrack(*this)); }

void Track::SaveAs(const std::string& fileName) const { IOUtil::SaveText(ToJson(), fileName + fileExtension, fileSubPath, false); }

void Track::SaveJson(const std::string& fileName, const std::string& json) {
    IOUtil::SaveText(json, fileName + fileExtension, fileSubPath, false);
}

bool Track::RenameFile(const std::string& oldName, const std::string& newName) {
    return IOUtil::RenameFile(oldName + fileExtension, newName + fileExtension, fileSubPath, true);
}

std::vector<std::string> Track::GetAllLocalTrackNames() {
    // Leaves out the downloaded track's working file; names that start with "UCL_" are dropped
    // below.
    std::vector<std::string> names = IOUtil::GetFilesIn(fileSubPath, std::string(fileExtension), true, {"ucl_downloaded"});
    std::erase_if(names, [](const std::string& n) { return n.rfind("UCL_", 0) == 0; });
    return names;
}

// Falls back to world 1 when the file is missing, empty or unreadable.
int Track::GetWorldIndexForLocalTrack(const std::string& trackName) {
    std::string name = trackName;
    for (int pass = 0; pass < 2; ++pass) {
        if (name.empty()) return 1;
        auto json = LoadJson(name, TrackFileLocation::LocalFolder);
        // A missing "UCL_" track gets a second try under the shared download name. For example,
        // "UCL_abc" without a file reads "ucl_downloaded", and if that is missing too the result
        // is 1.
        if ((!json || json->empty()) && name.rfind("UCL_", 0) == 0 && pass == 0) {
            name = "ucl_downloaded";
            continue;
        }
        if (!json || json->empty()) return 1;
        // Both versions keep the world under the same key.
        JsonTrackWorld probe;
        // The depth limit stays at its default here, while the size limit matches the full load.
        eng::JsonLimits limits;
        limits.maxBytes = kMaxTextBytes;
        std::string error;
        if (!eng::Json::FromJson(*json, probe, &error, limits)) return 1;
        return SanitizeWorld(probe.World);
    }
    return 1;
}
