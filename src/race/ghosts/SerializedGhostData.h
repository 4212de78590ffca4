#pragma once
// A ghost on the game server's wire: its bytes as the JSON object {"Data": [0..255, ...]}.
// Downloaded text is checked whole: anything but that shape, or beyond the ghost size limit, is
// refused with a logged reason.

#include <optional>
#include <string>
#include <string_view>

#include "race/ghosts/GhostInterfaces.h"
#include "race/ghosts/RecordingContainerBinary.h"

struct SerializedGhostData {
    GhostBytes Data;

    // "255," is the longest byte; room for the spaces and line breaks a server may add.
    static constexpr size_t kMaxTextBytes = RecordingContainerBinary::kMaxBytes * 8;

    std::string ToJson() const;
    static std::optional<SerializedGhostData> FromJson(std::string_view text, std::string* error = nullptr);
};
