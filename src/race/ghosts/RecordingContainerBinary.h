#pragma once
// The stored ghost: the samples and the character and ride that raced, as one MS-NRBF object graph.
// Ghost bytes come from other players through the server, so reading is bounded and checked: a
// broken or foreign graph is refused with the reason, never half-read.

#include <optional>
#include <string>
#include <vector>

#include "race/ghosts/GhostInterfaces.h"
#include "race/ghosts/GhostRecords.h"

struct RecordingContainerBinary {
    // Written empty; a reader that finds samples here takes them instead of recordingArray.
    std::vector<RecordObjectBinary> recording;
    std::vector<RecordObjectBinary> recordingArray;
    std::optional<std::string> characterId;
    std::optional<std::string> rideId;

    // Limits for untrusted ghosts: far above any race (5 samples a second), far below harm.
    static constexpr size_t kMaxBytes = 8u * 1024u * 1024u;
    static constexpr size_t kMaxSamples = 200000;
    static constexpr size_t kMaxStringBytes = 4096;

    // The container's bytes; none for no container.
    static GhostBytes ToByteArray(const RecordingContainerBinary& container);
    static std::optional<GhostBytes> ToByteArray(const RecordingContainerBinary* container);
    // The container read from the bytes, recordingArray filled from a non-empty recording list.
    // None when the bytes are no graph of this format; the reason is logged and given in error.
    static std::optional<RecordingContainerBinary> ToObject(const GhostBytes& bytes, std::string* error = nullptr);
};

// The names the format binds its records by; every writer and reader of ghosts uses these.
namespace ghostformat {
inline constexpr const char* kLibraryName = "Slidepark.Ghosts, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kContainerClass = "RecordingContainerBinary";
inline constexpr const char* kSampleClass = "RecordObjectBinary";
inline constexpr const char* kSampleArrayClass = "RecordObjectBinary[]";
inline constexpr const char* kListClass =
    "System.Collections.Generic.List`1[[RecordObjectBinary, Slidepark.Ghosts, Version=1.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";
}  // namespace ghostformat
